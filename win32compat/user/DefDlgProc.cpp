// The default dialog procedure (behaviour: WinUser.h): the window procedure
// of the dialog class "#32770". It calls the dialog procedure first; what
// that leaves, DefDlgProcA decodes and dispatches, one handler per message.
//
// Checklist:
// - The dialog procedure's answer: DWLP_MSGRESULT, except for the messages
//   whose answer is the value itself (WM_CTLCOLOR*, WM_INITDIALOG, ...).
// - WM_ERASEBKGND with WM_CTLCOLORDLG's brush.
// - The focus saved when the dialog is deactivated or hidden and given back
//   when it is activated or focused.
// - WM_CLOSE as IDCANCEL (a beep when Cancel is disabled).
// - DM_GETDEFID and DM_SETDEFID (the default button's look), WM_NEXTDLGCTL,
//   WM_GETFONT and WM_SETFONT (a template font the dialog made goes with it).
#include <string.h>

#include "DialogInfo.h"

namespace win32compat {
namespace {

// Whether the dialog procedure's own answer is the message's result (for
// the others it is DWLP_MSGRESULT).
bool AnswersItself(UINT message) {
  switch (message) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
    case WM_QUERYUISTATE:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

// The dialog's window long at index (DWLP_*), which its extra bytes hold.
LONG_PTR DialogLong(const Window* w, size_t index) {
  LONG_PTR value;
  memcpy(&value, &w->extra[index], sizeof(value));
  return value;
}

// Calls the dialog procedure; true when it handled the message, with the
// result in *result. The procedure may destroy the dialog: *w is looked up
// again after it when it may have.
bool CallDialogProc(WindowRef* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND dialog = (*w)->handle;
  if ((*w)->extra.size() < DWLP_DLGPROC + sizeof(LONG_PTR)) return false;
  DLGPROC proc = reinterpret_cast<DLGPROC>(DialogLong(w->get(), DWLP_DLGPROC));
  if (!proc) return false;
  LONG_PTR cleared = 0;
  memcpy(&(*w)->extra[DWLP_MSGRESULT], &cleared, sizeof(cleared));
  uint64_t removals = g_windowRemovals.load(std::memory_order_acquire);
  INT_PTR handled = proc(dialog, message, wParam, lParam);
  // Unless some window went meanwhile, the dialog is still there.
  if (g_windowRemovals.load(std::memory_order_acquire) != removals) *w = BorrowWindow(dialog);
  if (!*w) {
    *result = handled;
    return true;
  }
  if (!handled) return false;
  *result = AnswersItself(message) ? handled : DialogLong(w->get(), DWLP_MSGRESULT);
  return true;
}

void SaveFocus(Window* w) {
  DialogInfo* info = w->dialog.get();
  HWND focus = GetFocus();
  if (info && focus && IsChild(w->handle, focus)) info->savedFocus = focus;
}

LRESULT OnEraseBackground(Window* w, WPARAM wParam) {
  HWND dialog = w->handle;
  HDC dc = reinterpret_cast<HDC>(wParam);
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
  if (!brush)
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT OnActivate(Window* w, WPARAM wParam) {
  if (LOWORD(wParam) != WA_INACTIVE)
    RestoreFocus(w);
  else
    SaveFocus(w);
  return 0;
}

LRESULT OnSetFocus(Window* w) {
  RestoreFocus(w);
  return 0;
}

LRESULT OnShowWindow(Window* w, WPARAM wParam, LPARAM lParam) {
  if (!wParam) SaveFocus(w);
  return DefWindowProcA(w->handle, WM_SHOWWINDOW, wParam, lParam);
}

LRESULT OnClose(Window* w) {
  HWND cancel = GetDlgItem(w->handle, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return 0;
  }
  PostMessageA(w->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(cancel));
  return 0;
}

LRESULT OnGetDefId(Window* w) {
  DialogInfo* info = w->dialog.get();
  if (info && info->defId) return MAKELONG(info->defId, DC_HASDEFID);
  return 0;
}

LRESULT OnSetDefId(Window* w, WPARAM wParam) {
  DialogInfo* info = w->dialog.get();
  if (!info) return TRUE;
  info->defId = (int)wParam;
  HWND def = GetDlgItem(w->handle, (int)wParam);
  HWND focus = GetFocus();
  if (!(focus && IsChild(w->handle, focus) && IsPushButton(focus)))
    SetDefaultLook(w, info, def && IsPushButton(def) ? def : nullptr);
  return TRUE;
}

LRESULT OnNextDlgCtl(Window* w, WPARAM wParam, LPARAM lParam) {
  HWND dialog = w->handle;
  HWND target;
  if (LOWORD(lParam))
    target = reinterpret_cast<HWND>(wParam);
  else
    target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
  if (target && IsChild(dialog, target)) MoveFocus(w, target);
  return 0;
}

LRESULT OnGetFont(Window* w) {
  DialogInfo* info = w->dialog.get();
  return info ? reinterpret_cast<LRESULT>(info->font) : 0;
}

LRESULT OnSetFont(Window* w, WPARAM wParam) {
  DialogInfo* info = w->dialog.get();
  if (!info) return 0;
  HFONT font = reinterpret_cast<HFONT>(wParam);
  if (info->ownFont && info->font != font) {
    DeleteObject(info->font);
    info->ownFont = false;
  }
  info->font = font;
  return 0;
}

LRESULT OnNcDestroy(Window* w, WPARAM wParam, LPARAM lParam) {
  DialogInfo* info = w->dialog.get();
  if (info && info->ownFont) {
    DeleteObject(info->font);
    info->ownFont = false;
    info->font = nullptr;
  }
  return DefWindowProcA(w->handle, WM_NCDESTROY, wParam, lParam);
}

}  // namespace
}  // namespace win32compat

using namespace win32compat;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRef w = BorrowWindow(dialog);
  if (!w) return 0;
  LRESULT answer;
  if (CallDialogProc(&w, message, wParam, lParam, &answer)) return answer;
  switch (message) {
    case WM_ERASEBKGND: return OnEraseBackground(w.Held(), wParam);
    case WM_ACTIVATE: return OnActivate(w.Held(), wParam);
    case WM_SETFOCUS: return OnSetFocus(w.Held());
    case WM_SHOWWINDOW: return OnShowWindow(w.Held(), wParam, lParam);
    case WM_CLOSE: return OnClose(w.Held());
    case DM_GETDEFID: return OnGetDefId(w.Held());
    case DM_SETDEFID: return OnSetDefId(w.Held(), wParam);
    case WM_NEXTDLGCTL: return OnNextDlgCtl(w.Held(), wParam, lParam);
    case WM_GETFONT: return OnGetFont(w.Held());
    case WM_SETFONT: return OnSetFont(w.Held(), wParam);
    case WM_NCDESTROY: return OnNcDestroy(w.Held(), wParam, lParam);
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG: return 0;
    default: return DefaultWindowProc(w, message, wParam, lParam);
  }
}
