// The "Button" class: push buttons, check boxes (push-like and bitmap ones
// too), radio buttons and group boxes, with the messages and notifications
// Windows sends. Drawing is in ButtonDraw.cpp.
//
// Behaviour, as Wine's button does it:
// - A click is a press (WM_LBUTTONDOWN: capture, focus, BM_SETSTATE TRUE)
//   and a release inside the button (WM_LBUTTONUP: BM_SETSTATE FALSE, the
//   automatic types change their check through BM_SETCHECK, then
//   BN_CLICKED). Space pressed and released does the same. BM_CLICK sends
//   the two mouse messages to the button itself, so it clicks disabled
//   buttons too.
// - BM_SETCHECK notifies nobody. BN_SETFOCUS, BN_KILLFOCUS and
//   BN_DOUBLECLICKED go out only with BS_NOTIFY (double clicks always for
//   radio, user and owner-drawn buttons); without it a double click is a
//   press.
// - BM_GETSTATE answers the check, BST_PUSHED, BST_FOCUS and, while the
//   mouse or Space holds the button, 0x40.
#include "Button.h"

#include "ControlSupport.h"
#include "Controls.h"

namespace win32compat {

namespace button {

DWORD StyleOf(const Info& info) { return static_cast<DWORD>(GetWindowLongA(info.self, GWL_STYLE)); }
UINT TypeOf(const Info& info) { return StyleOf(info) & BS_TYPEMASK; }

bool HasCheck(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return true;
    default:
      return false;
  }
}

}  // namespace button

namespace {

using button::HasCheck;
using button::Info;
using button::kTracking;
using button::StyleOf;
using button::TypeOf;

// The notifications: WM_COMMAND codes, some only with BS_NOTIFY.
void Notify(const Info& info, int code) { CommandNotify(info.self, code); }
void NotifyIfAsked(const Info& info, int code) {
  if (StyleOf(info) & BS_NOTIFY) Notify(info, code);
}

// Pushed look on or off (BM_SETSTATE, sent as Wine does, so that a
// subclass sees it).
void SetPushed(const Info& info, bool pushed) { SendMessageA(info.self, BM_SETSTATE, pushed ? TRUE : FALSE, 0); }

// The check an automatic button takes when it is clicked.
void ToggleOnClick(const Info& info) {
  UINT check = info.state & 3;
  switch (TypeOf(info)) {
    case BS_AUTOCHECKBOX:
      SendMessageA(info.self, BM_SETCHECK, check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageA(info.self, BM_SETCHECK, (check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(info.self, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
}

void Press(Info* info) {
  HWND wnd = info->self;
  SetCapture(wnd);
  SetFocus(wnd);
  if (!Alive(wnd, info)) return;  // focus handlers may have run
  info->state |= kTracking;
  SetPushed(*info, true);
}

// Ends a press; clicked says whether it counts as a click.
void Release(Info* info, bool clicked) {
  HWND wnd = info->self;
  info->state &= ~kTracking;
  SetPushed(*info, false);
  if (GetCapture() == wnd) ReleaseCapture();
  if (!clicked || !Alive(wnd, info)) return;
  ToggleOnClick(*info);
  if (Alive(wnd, info)) Notify(*info, BN_CLICKED);
}

// ---------------------------------------------------------------------------
// Message handlers

LRESULT Button_OnNcCreate(HWND wnd, WPARAM wParam, LPARAM lParam) {
  Info* info = new Info();
  info->self = wnd;
  SetInfo(wnd, info);
  return DefWindowProcA(wnd, WM_NCCREATE, wParam, lParam);
}

LRESULT Button_OnGetDlgCode(const Info& info) {
  switch (TypeOf(info)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// A group box lets the mouse through to what it surrounds.
LRESULT Button_OnNcHitTest(const Info& info, WPARAM wParam, LPARAM lParam) {
  if (TypeOf(info) == BS_GROUPBOX) return HTTRANSPARENT;
  return DefWindowProcA(info.self, WM_NCHITTEST, wParam, lParam);
}

LRESULT Button_OnPaint(const Info& info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info.self, &ps);
  if (dc) button::Paint(info, dc);
  EndPaint(info.self, &ps);
  return 0;
}

LRESULT Button_OnPrintClient(const Info& info, WPARAM wParam) {
  if (wParam) button::Paint(info, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT Button_OnSetFont(Info* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT Button_OnSetText(Info* info, WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProcA(info->self, WM_SETTEXT, wParam, lParam);
  InvalidateRect(info->self, nullptr, TRUE);
  return result;
}

LRESULT Button_OnEnable(Info* info) {
  InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT Button_OnSetFocus(Info* info) {
  info->state |= BST_FOCUS;
  InvalidateRect(info->self, nullptr, FALSE);
  NotifyIfAsked(*info, BN_SETFOCUS);
  return 0;
}

LRESULT Button_OnKillFocus(Info* info) {
  HWND wnd = info->self;
  info->state &= ~BST_FOCUS;
  NotifyIfAsked(*info, BN_KILLFOCUS);
  if (!Alive(wnd, info)) return 0;
  if (info->state & kTracking) Release(info, false);
  InvalidateRect(wnd, nullptr, FALSE);
  return 0;
}

LRESULT Button_OnLButtonDblClk(Info* info) {
  UINT type = TypeOf(*info);
  if ((StyleOf(*info) & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_USERBUTTON ||
      type == BS_OWNERDRAW) {
    Notify(*info, BN_DOUBLECLICKED);
    return 0;
  }
  Press(info);
  return 0;
}

LRESULT Button_OnLButtonDown(Info* info) {
  Press(info);
  return 0;
}

LRESULT Button_OnLButtonUp(Info* info, LPARAM lParam) {
  if (info->state & kTracking) Release(info, Inside(info->self, lParam));
  return 0;
}

// While the button is held, it looks pushed only with the mouse over it.
LRESULT Button_OnMouseMove(Info* info, LPARAM lParam) {
  if (!(info->state & kTracking) || GetCapture() != info->self) return 0;
  bool inside = Inside(info->self, lParam);
  if (inside != ((info->state & BST_PUSHED) != 0)) SetPushed(*info, inside);
  return 0;
}

LRESULT Button_OnCaptureChanged(Info* info, LPARAM lParam) {
  if ((info->state & kTracking) && reinterpret_cast<HWND>(lParam) != info->self) {
    info->state &= ~kTracking;
    SetPushed(*info, false);
  }
  return 0;
}

LRESULT Button_OnKeyDown(Info* info, WPARAM key, LPARAM lParam) {
  if (key != VK_SPACE || TypeOf(*info) == BS_GROUPBOX || (info->state & kTracking))
    return DefWindowProcA(info->self, WM_KEYDOWN, key, lParam);
  info->state |= kTracking;
  SetPushed(*info, true);
  SetCapture(info->self);
  return 0;
}

LRESULT Button_OnKeyUp(Info* info, WPARAM key, LPARAM lParam) {
  if (key != VK_SPACE || !(info->state & kTracking))
    return DefWindowProcA(info->self, WM_KEYUP, key, lParam);
  Release(info, true);
  return 0;
}

LRESULT Button_OnSetCheck(Info* info, WPARAM value) {
  UINT type = TypeOf(*info);
  if (!HasCheck(type)) return 0;
  UINT check;
  if (type == BS_3STATE || type == BS_AUTO3STATE)
    check = value == BST_INDETERMINATE ? BST_INDETERMINATE : (value ? BST_CHECKED : 0);
  else
    check = value ? BST_CHECKED : 0;
  if ((info->state & 3) == check) return 0;
  info->state = (info->state & ~3u) | check;
  InvalidateRect(info->self, nullptr, FALSE);
  return 0;
}

LRESULT Button_OnSetState(Info* info, WPARAM wParam) {
  UINT pushed = wParam ? BST_PUSHED : 0;
  if ((info->state & BST_PUSHED) == pushed) return 0;
  info->state = (info->state & ~static_cast<UINT>(BST_PUSHED)) | pushed;
  InvalidateRect(info->self, nullptr, FALSE);
  return 0;
}

LRESULT Button_OnSetStyle(Info* info, WPARAM wParam, LPARAM lParam) {
  DWORD style = (StyleOf(*info) & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
  SetWindowLongA(info->self, GWL_STYLE, static_cast<LONG>(style));
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT Button_OnClick(Info* info) {
  HWND wnd = info->self;
  SendMessageA(wnd, WM_LBUTTONDOWN, 0, 0);
  SendMessageA(wnd, WM_LBUTTONUP, 0, 0);
  return 0;
}

LRESULT Button_OnSetImage(Info* info, WPARAM type, LPARAM image) {
  if (type != IMAGE_BITMAP && type != IMAGE_ICON) return 0;
  HANDLE old = info->image;
  info->image = reinterpret_cast<HANDLE>(image);
  InvalidateRect(info->self, nullptr, FALSE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT CALLBACK ButtonProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Info* info = InfoOf<Info>(wnd);
  if (!info) {
    if (msg == WM_NCCREATE) return Button_OnNcCreate(wnd, wParam, lParam);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_NCDESTROY: return FreeInfo(info->self, info, wParam, lParam);
    case WM_GETDLGCODE: return Button_OnGetDlgCode(*info);
    case WM_NCHITTEST: return Button_OnNcHitTest(*info, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return Button_OnPaint(*info);
    case WM_PRINTCLIENT: return Button_OnPrintClient(*info, wParam);
    case WM_SETFONT: return Button_OnSetFont(info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_SETTEXT: return Button_OnSetText(info, wParam, lParam);
    case WM_ENABLE: return Button_OnEnable(info);
    case WM_SETFOCUS: return Button_OnSetFocus(info);
    case WM_KILLFOCUS: return Button_OnKillFocus(info);
    case WM_LBUTTONDBLCLK: return Button_OnLButtonDblClk(info);
    case WM_LBUTTONDOWN: return Button_OnLButtonDown(info);
    case WM_LBUTTONUP: return Button_OnLButtonUp(info, lParam);
    case WM_MOUSEMOVE: return Button_OnMouseMove(info, lParam);
    case WM_CAPTURECHANGED: return Button_OnCaptureChanged(info, lParam);
    case WM_KEYDOWN: return Button_OnKeyDown(info, wParam, lParam);
    case WM_KEYUP: return Button_OnKeyUp(info, wParam, lParam);
    case BM_GETCHECK: return info->state & 3;
    case BM_SETCHECK: return Button_OnSetCheck(info, wParam);
    case BM_GETSTATE: return info->state;
    case BM_SETSTATE: return Button_OnSetState(info, wParam);
    case BM_SETSTYLE: return Button_OnSetStyle(info, wParam, lParam);
    case BM_CLICK: return Button_OnClick(info);
    case BM_SETIMAGE: return Button_OnSetImage(info, wParam, lParam);
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(info->image);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ButtonProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "Button";
  RegisterClassA(&wc);
}

}  // namespace win32compat
