// The dialog manager (behaviour: WinUser.h).
//
// Checklist:
// - Templates: the registered module's resource script (by number), or a
//   DLGTEMPLATE in memory (DialogBoxIndirectParamA, CreateDialogIndirectParamA).
// - Building a dialog: the template font (DS_SETFONT, point size at 96 dpi)
//   and its base units as Windows computes them (the average width of the
//   52 letters, rounded, and the character height); the client area in
//   dialog units, the frame around it (AdjustWindowRectEx), DS_CENTER on the
//   work area; WS_EX_DLGMODALFRAME, WS_EX_CONTROLPARENT and DS_3DLOOK as
//   Windows adds them; WM_SETFONT to the dialog; the controls in template
//   order with WS_EX_NOPARENTNOTIFY, bordered ones with a client edge
//   instead, each given the font; the default button; WM_INITDIALOG with
//   the first tab stop, which gets the focus when the procedure answers TRUE.
// - The modal loop: the owner disabled, the dialog shown and activated,
//   IsDialogMessageA for its messages, WM_ENTERIDLE to the owner when the
//   queue runs dry, WM_QUIT passed on; EndDialog hides the dialog, enables
//   the owner, and the loop destroys the dialog and returns the result.
// - Headless rule: no display and no timer on the thread: one ERROR, -1.
// - No font: a template font (or, for a caption, Tahoma) the layer cannot
//   read: one ERROR naming it, -1 (FontUsable).
// - The default dialog procedure: DefDlgProc.cpp.
// - IsDialogMessageA: Tab and Shift+Tab, the arrow keys within a group,
//   Enter (the focused push button, else the default button, else IDOK),
//   Escape (IDCANCEL), a control's '&' letter (a button is clicked),
//   WM_GETDLGCODE to let controls keep keys.
// - The default button's look follows the focus the keyboard moves
//   (BM_SETSTYLE).
#include <ctype.h>
#include <string.h>

#include <algorithm>

#include "DialogInfo.h"
#include "Host.h"
#include "RcTemplate.h"
#include "Win32CompatHost.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {

const rc::Script* EmbeddedScript();  // Resources.cpp
bool ResourceIdOf(HINSTANCE instance, LPCSTR name, int* id);

namespace {

// The system font's base units (Wine's default system font).
const int kSystemBaseX = 8;
const int kSystemBaseY = 16;

int MulDivRound(int value, int numerator, int denominator) {
  long long product = (long long)value * numerator;
  long long half = denominator / 2;
  return (int)(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

bool Usable(Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); }

std::string Narrow(const WORD*& p, const WORD* end) {
  std::string s;
  while (p < end && *p) s += (char)(*p < 0x80 ? *p : '?'), ++p;
  if (p < end) ++p;
  return s;
}

// A name or ordinal of a template in memory: 0 (none), 0xFFFF + ordinal, or
// a string.
std::string NameOrOrdinal(const WORD*& p, const WORD* end, int* ordinal) {
  *ordinal = -1;
  if (p >= end) return std::string();
  if (*p == 0) {
    ++p;
    return std::string();
  }
  if (*p == 0xFFFF) {
    *ordinal = p + 1 < end ? p[1] : 0;
    p += 2;
    return std::string();
  }
  return Narrow(p, end);
}

// Reads a classic DLGTEMPLATE; extended templates are not read.
bool FromMemory(const DLGTEMPLATE* t, rc::Dialog* d) {
  if (!t) return false;
  const WORD* p = reinterpret_cast<const WORD*>(t);
  if (p[0] == 1 && p[1] == 0xFFFF) return false;  // DLGTEMPLATEEX
  // Templates are not sized; no template is larger than this.
  const WORD* end = p + 0x8000;
  d->style = t->style;
  d->exStyle = t->dwExtendedStyle;
  d->x = t->x;
  d->y = t->y;
  d->cx = t->cx;
  d->cy = t->cy;
  p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(t) + sizeof(DLGTEMPLATE));
  int ordinal;
  NameOrOrdinal(p, end, &ordinal);  // menu
  d->className = NameOrOrdinal(p, end, &ordinal);
  d->caption = NameOrOrdinal(p, end, &ordinal);
  if (d->style & DS_SETFONT) {
    d->pointSize = *p++;
    d->face = Narrow(p, end);
  }
  static const char* const kAtoms[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar",
                                       "ComboBox"};
  for (int i = 0; i < t->cdit; ++i) {
    p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
    const DLGITEMTEMPLATE* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
    rc::Control c;
    c.style = item->style;
    c.exStyle = item->dwExtendedStyle;
    c.x = item->x;
    c.y = item->y;
    c.cx = item->cx;
    c.cy = item->cy;
    c.id = item->id;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(item) + sizeof(DLGITEMTEMPLATE));
    c.className = NameOrOrdinal(p, end, &ordinal);
    if (ordinal >= 0x80 && ordinal <= 0x85) c.className = kAtoms[ordinal - 0x80];
    c.text = NameOrOrdinal(p, end, &ordinal);
    WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    d->controls.push_back(c);
  }
  return true;
}

const rc::Dialog* FromResources(HINSTANCE instance, LPCSTR name) {
  int id;
  if (!ResourceIdOf(instance, name, &id)) return nullptr;
  const rc::Script* script = EmbeddedScript();
  const rc::Dialog* d = script && id >= 0 ? script->FindDialog(id) : nullptr;
  if (!d) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return d;
}

// The template font and its base units, as Windows measures them.
void MeasureFont(const rc::Dialog& t, DialogInfo* info) {
  info->baseX = kSystemBaseX;
  info->baseY = kSystemBaseY;
  if (!(t.style & DS_SETFONT)) return;
  LOGFONTA lf = {};
  lf.lfHeight = -MulDivRound(t.pointSize, 96, 72);
  lf.lfWeight = FW_DONTCARE;
  lf.lfCharSet = DEFAULT_CHARSET;
  strncpy(lf.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return;
  info->font = font;
  info->ownFont = true;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm = {};
  SIZE size = {0, 0};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, kLetters, 52, &size) && size.cx > 0) {
    info->baseX = (size.cx / 26 + 1) / 2;
    info->baseY = tm.tmHeight;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

HWND Build(HINSTANCE instance, const rc::Dialog& t, HWND owner, DLGPROC proc, LPARAM param,
           bool modal) {
  if (owner) {
    WindowPtr o = HoldWindow(owner, Missing::kSetError);
    if (!o) return nullptr;
    owner = Root(o.get())->handle;
  }
  // Without its font a dialog would show no text at all: no caption, no
  // labels, no values. It is not opened, and the line names the font.
  char why[512];
  const char* face = (t.style & DS_SETFONT) ? t.face.c_str() : "System";
  if (!FontUsable(face, why, sizeof(why)) ||
      ((t.style & WS_CAPTION) == WS_CAPTION && !FontUsable("Tahoma", why, sizeof(why)))) {
    LogError(modal ? "DialogBoxParamA" : "CreateDialogParamA", "%s; the dialog is not opened",
             why);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::unique_ptr<DialogInfo, DialogInfoDeleter> info(new DialogInfo());
  info->modal = modal;
  MeasureFont(t, info.get());

  DWORD style = t.style | DS_3DLOOK;
  DWORD exStyle = t.exStyle | WS_EX_CONTROLPARENT;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  RECT r = {0, 0, MulDivRound(t.cx, info->baseX, 4), MulDivRound(t.cy, info->baseY, 8)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  int x, y;
  if (style & (DS_CENTER | DS_CENTERMOUSE)) {
    x = (ScreenWidth() - width) / 2;
    y = (ScreenHeight() - height) / 2;
  } else {
    x = MulDivRound(t.x, info->baseX, 4) + r.left;
    y = MulDivRound(t.y, info->baseY, 8) + r.top;
    if (owner && !(style & (DS_ABSALIGN | WS_CHILD))) {
      POINT origin = {0, 0};
      ClientToScreen(owner, &origin);
      x += origin.x;
      y += origin.y;
    }
  }
  const char* className = t.className.empty() ? "#32770" : t.className.c_str();
  HWND dlg = CreateWindowExA(exStyle, className, t.caption.c_str(), style & ~WS_VISIBLE, x, y,
                             width, height, owner, nullptr, instance, nullptr);
  if (!dlg) {
    if (info->ownFont) DeleteObject(info->font);
    return nullptr;
  }
  WindowPtr w = HoldWindow(dlg);
  SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  DialogInfo* kept = info.get();
  w->dialog = std::move(info);
  if (kept->font) SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(kept->font), 0);

  for (const rc::Control& c : t.controls) {
    if (!HoldWindow(dlg)) return nullptr;
    DWORD cStyle = c.style;
    DWORD cEx = c.exStyle | WS_EX_NOPARENTNOTIFY;
    if (cStyle & WS_BORDER) {
      // Bordered controls of a 3-D dialog get a sunken client edge instead.
      cStyle &= ~WS_BORDER;
      cEx |= WS_EX_CLIENTEDGE;
    }
    HWND control = CreateWindowExA(
        cEx, c.className.c_str(), c.text.c_str(), cStyle | WS_CHILD,
        MulDivRound(c.x, kept->baseX, 4), MulDivRound(c.y, kept->baseY, 8),
        MulDivRound(c.cx, kept->baseX, 4), MulDivRound(c.cy, kept->baseY, 8), dlg,
        reinterpret_cast<HMENU>((uintptr_t)(WORD)c.id), instance, nullptr);
    if (!control) {
      if (style & DS_NOFAILCREATE) continue;
      LogError("DialogBoxParamA", "Control %d of class %s not created", c.id,
                       c.className.c_str());
      DestroyWindow(dlg);
      return nullptr;
    }
    if (kept->font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(kept->font), FALSE);
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      kept->defId = (WORD)c.id;
      kept->defLook = control;
    }
  }
  if (!HoldWindow(dlg)) return nullptr;
  HWND first = FirstTabStop(dlg);
  if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first &&
      HoldWindow(first)) {
    SetFocus(first);
  }
  if (!HoldWindow(dlg)) return nullptr;
  if (!modal && (style & WS_VISIBLE) && !kept->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

INT_PTR RunModal(HINSTANCE instance, const rc::Dialog& t, HWND owner, DLGPROC proc,
                 LPARAM param) {
  HWND root = nullptr;
  if (owner) {
    WindowPtr o = HoldWindow(owner, Missing::kSetError);
    if (!o) return -1;
    root = Root(o.get())->handle;
  }
  bool disabled = false;
  if (root && IsWindowEnabled(root)) {
    EnableWindow(root, FALSE);
    disabled = true;
  }
  HWND dlg = Build(instance, t, root, proc, param, true);
  if (!dlg) {
    if (disabled) EnableWindow(root, TRUE);
    return -1;
  }
  WindowPtr w = HoldWindow(dlg);
  DialogInfo* info = w->dialog.get();
  if (disabled) info->disabledOwner = root;
  if (!info->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  bool idle = false;
  while (HoldWindow(dlg) && !info->ended) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      idle = false;
      if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        break;
      }
      if (!IsDialogMessageA(dlg, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      continue;
    }
    if (!idle && root && !(t.style & DS_NOIDLEMSG)) {
      idle = true;
      SendMessageA(root, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(dlg));
      continue;
    }
    Presenter::Flush(w.get());
    WaitForWork(-1);
  }
  INT_PTR result = HoldWindow(dlg) ? info->result : 0;
  if (HoldWindow(dlg)) {
    if (info->disabledOwner) {
      EnableWindow(info->disabledOwner, TRUE);
      info->disabledOwner = nullptr;
    }
    DestroyWindow(dlg);
  } else if (disabled && HoldWindow(root)) {
    EnableWindow(root, TRUE);
  }
  if (root && HoldWindow(root) && GetActiveWindow() == nullptr) SetActiveWindow(root);
  return result;
}

// The letter after the first lone '&' of a control's text, or 0.
char Mnemonic(HWND control) {
  char text[256];
  int n = GetWindowTextA(control, text, sizeof(text));
  for (int i = 0; i + 1 < n; ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1];
    ++i;
  }
  return 0;
}

// The dialog keyboard's mnemonics: the visible, enabled control whose '&'
// letter was typed: a button is clicked, a static's mnemonic moves the
// focus to the next tab stop after it. False when no control has it.
bool PressMnemonic(Window* dialog, char typed) {
  if (typed <= ' ') return false;
  std::vector<HWND> controls;
  for (Window* c : dialog->children) controls.push_back(c->handle);
  for (size_t i = 0; i < controls.size(); ++i) {
    HWND c = controls[i];
    char letter = Mnemonic(c);
    if (!letter || tolower((unsigned char)letter) != tolower((unsigned char)typed)) continue;
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // Even a static that shows its '&' as it is (SS_NOPREFIX), as Wine has it.
      HWND next = GetNextDlgTabItem(dialog->handle, c, FALSE);
      if (next) MoveFocus(dialog, next);
      return true;
    }
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessageA(c, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

}  // namespace

void DialogInfoDeleter::operator()(DialogInfo* info) const { delete info; }

bool Headless(const char* what, LPCSTR name) {
  if (Presenter::Available() || ThreadHasTimers()) return false;
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(name);
  if (name && (value >> 16) == 0)
    LogError(what, "Dialog template %u not shown: there is no window system",
                     (unsigned)value);
  else
    LogError(what, "Dialog template not shown: there is no window system");
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return true;
}


HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

void SetDefaultLook(Window* dlg, DialogInfo* info, HWND button) {
  if (info->defLook == button) return;
  HWND old = info->defLook;
  info->defLook = button;
  if (old && HoldWindow(old) && IsChild(dlg->handle, old)) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (button) SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

bool IsPushButton(HWND control) {
  return (SendMessageA(control, WM_GETDLGCODE, 0, 0) &
          (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void RestoreFocus(Window* dlg) {
  DialogInfo* info = dlg->dialog.get();
  HWND target = info && info->savedFocus && IsChild(dlg->handle, info->savedFocus)
                    ? info->savedFocus
                    : FirstTabStop(dlg->handle);
  if (target) SetFocus(target);
}

// Moves the focus as the dialog keyboard does: a push button that gets it
// looks like the default button, and the default button gets its look back
// when the focus goes elsewhere. (Focus that a control or the activation of
// the dialog sets leaves the look alone, as on Windows.)
void MoveFocus(Window* dialog, HWND to) {
  DialogInfo* info = dialog->dialog.get();
  if (!to || !IsChild(dialog->handle, to)) return;
  SetFocus(to);
  if (!info || !HoldWindow(to) || GetFocus() != to) return;
  if (IsPushButton(to)) {
    SetDefaultLook(dialog, info, to);
  } else {
    HWND def = info->defId ? GetDlgItem(dialog->handle, info->defId) : nullptr;
    if (def && !IsPushButton(def)) def = nullptr;
    SetDefaultLook(dialog, info, def);
  }
}

}  // namespace win32compat

using namespace win32compat;

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  if (Headless("DialogBoxParamA", name)) return -1;
  const rc::Dialog* t = FromResources(instance, name);
  if (!t) return -1;
  return RunModal(instance, *t, parent, proc, init);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM init) {
  if (Headless("DialogBoxIndirectParamA", nullptr)) return -1;
  rc::Dialog t;
  if (!FromMemory(dialogTemplate, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return RunModal(instance, t, parent, proc, init);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  const rc::Dialog* t = FromResources(instance, name);
  return t ? Build(instance, *t, parent, proc, init, false) : nullptr;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM init) {
  rc::Dialog t;
  if (!FromMemory(dialogTemplate, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Build(instance, t, parent, proc, init, false);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  WindowPtr w = HoldWindow(dialog, Missing::kSetError);
  if (!w) return FALSE;
  DialogInfo* info = w->dialog.get();
  if (!info) {
    // Not made by the dialog manager: hidden, as Windows does.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
  }
  info->ended = true;
  info->result = result;
  if (info->disabledOwner) {
    EnableWindow(info->disabledOwner, TRUE);
    if (GetActiveWindow() == dialog) SetActiveWindow(info->disabledOwner);
    info->disabledOwner = nullptr;
  }
  if (HoldWindow(dialog))
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!msg || !dialog) return FALSE;
  WindowPtr d = HoldWindow(dialog);
  if (!d) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code =
        SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTMESSAGE) {
      TranslateMessage(msg);
      DispatchMessageA(msg);
      return TRUE;
    }
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        SendMessageA(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
        return TRUE;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND from = GetFocus();
        if (!from || !IsChild(dialog, from)) from = msg->hwnd;
        HWND next = GetNextDlgGroupItem(dialog, from, back);
        if (next && next != from) {
          MoveFocus(d.get(), next);
          if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_ESCAPE:
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      case VK_RETURN: {
        // The push button that has the focus now (a key typed before may
        // have moved it since this one was sent).
        HWND focus = GetFocus();
        LRESULT focusCode =
            focus == msg->hwnd ? code : focus ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
        if (focus && IsChild(dialog, focus) && IsWindowEnabled(focus) &&
            (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                       reinterpret_cast<LPARAM>(focus));
          return TRUE;
        }
        LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) {
          HWND button = GetDlgItem(dialog, LOWORD(def));
          if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        } else {
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        }
        return TRUE;
      }
      default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }
  if (msg->message == WM_CHAR) {
    LRESULT code =
        SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool control = msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B;
    // The keys the dialog took as WM_KEYDOWN do not type.
    if (control && !(code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)) &&
        !(msg->wParam == '\t' && (code & DLGC_WANTTAB)))
      return TRUE;
    // A letter the focus does not want may be a control's '&' mnemonic.
    if (!control && !(code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)) &&
        PressMnemonic(d.get(), (char)msg->wParam))
      return TRUE;
    DispatchMessageA(msg);
    return TRUE;
  }
  DispatchMessageA(msg);
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  WindowPtr w = HoldWindow(dialog, Missing::kSetError);
  if (!w || !rect) return FALSE;
  DialogInfo* info = w->dialog.get();
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  rect->left = MulDivRound(rect->left, info->baseX, 4);
  rect->right = MulDivRound(rect->right, info->baseX, 4);
  rect->top = MulDivRound(rect->top, info->baseY, 8);
  rect->bottom = MulDivRound(rect->bottom, info->baseY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits(void) { return MAKELONG(kSystemBaseX, kSystemBaseY); }

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  WindowPtr d = HoldWindow(dialog, Missing::kSetError);
  if (!d) return nullptr;
  std::vector<Window*> items;
  for (Window* c : d->children)
    if (Usable(c) && (c->style & WS_TABSTOP)) items.push_back(c);
  if (items.empty()) return control;
  WindowPtr from = control ? HoldWindow(control) : nullptr;
  auto& all = d->children;
  if (!from || from->parent != d.get()) return previous ? items.back()->handle : items.front()->handle;
  auto at = std::find(all.begin(), all.end(), from.get());
  size_t n = all.size(), index = at - all.begin();
  for (size_t step = 1; step <= n; ++step) {
    Window* c = all[(index + (previous ? n - step : step)) % n];
    if (Usable(c) && (c->style & WS_TABSTOP)) return c->handle;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  WindowPtr d = HoldWindow(dialog, Missing::kSetError);
  if (!d) return nullptr;
  auto& all = d->children;
  if (all.empty()) return nullptr;
  WindowPtr from = control ? HoldWindow(control) : nullptr;
  if (!from || from->parent != d.get()) return all.front()->handle;
  size_t index = std::find(all.begin(), all.end(), from.get()) - all.begin();
  size_t n = all.size();
  // The group: from the control with WS_GROUP at or before this one up to
  // the next control with WS_GROUP.
  size_t start = index;
  while (start > 0 && !(all[start]->style & WS_GROUP)) --start;
  size_t end = index + 1;
  while (end < n && !(all[end]->style & WS_GROUP)) ++end;
  size_t size = end - start;
  for (size_t step = 1; step < size; ++step) {
    size_t i = start + ((index - start) + (previous ? size - step : step)) % size;
    if (Usable(all[i])) return all[i]->handle;
  }
  return control;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return (UINT)SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  if (text && size > 0) text[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? (UINT)GetWindowTextA(control, text, size) : 0;
}
