// The default window procedure (behaviour: WinUser.h): what every window
// gets for the messages its own procedure hands on. DefWindowProcA only
// decodes and dispatches; each message has a handler named for it.
//
// Checklist:
// - WM_NCCREATE keeps the window text; WM_NCCALCSIZE the standard frame.
// - Text: WM_SETTEXT (the caption painted again, the presenter told),
//   WM_GETTEXT, WM_GETTEXTLENGTH.
// - Painting: WM_PAINT validates, WM_NCPAINT paints the frame,
//   WM_NCACTIVATE repaints it, WM_ERASEBKGND fills with the class brush,
//   WM_CTLCOLOR* answer the system colours.
// - WM_CLOSE destroys the window; WM_SYSCOMMAND: SC_CLOSE sends WM_CLOSE,
//   SC_MOVE runs the move loop (WindowPos.cpp), SC_VSCROLL and SC_HSCROLL
//   the scroll bar's tracking (ScrollBar.cpp).
// - Mouse: WM_NCHITTEST (NonClient.cpp); a press on the caption, a scroll
//   bar or the close box asks for the system command; WM_MOUSEACTIVATE
//   asks the parent, else activates; a child hands WM_MOUSEWHEEL to its
//   parent.
// - WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; WM_CANCELMODE lets the
//   capture go; WM_NOTIFYFORMAT answers ANSI.
#include <string.h>

#include <algorithm>

#include "WindowManager.h"

namespace win32compat {
namespace {

LRESULT OnNcCreate(Window* w, LPARAM lParam) {
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
  return TRUE;
}

LRESULT OnNcCalcSize(Window* w, LPARAM lParam) {
  RECT* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  RECT c = StandardClient(w, *r);
  OffsetRect(&c, r->left, r->top);
  *r = c;
  return 0;
}

LRESULT OnSetText(Window* w, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  w->text = text ? text : "";
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    InvalidateFrame(w);
    if (!w->parent) Presenter::TextChanged(w);
  }
  return TRUE;
}

LRESULT OnGetText(Window* w, WPARAM wParam, LPARAM lParam) {
  char* text = reinterpret_cast<char*>(lParam);
  int size = (int)wParam;
  if (!text || size <= 0) return 0;
  int n = std::min((int)w->text.size(), size - 1);
  memcpy(text, w->text.data(), n);
  text[n] = '\0';
  return n;
}

LRESULT OnGetTextLength(Window* w) { return (LRESULT)w->text.size(); }

LRESULT OnPaint(Window* w) {
  PAINTSTRUCT ps;
  BeginPaint(w->handle, &ps);
  EndPaint(w->handle, &ps);
  return 0;
}

LRESULT OnNcPaint(Window* w) {
  PaintFrame(w);
  return 0;
}

LRESULT OnNcActivate(Window* w) {
  InvalidateFrame(w);
  return TRUE;
}

LRESULT OnEraseBackground(Window* w, WPARAM wParam) {
  HBRUSH brush = w->cls->wc.hbrBackground;
  if (!brush) return 0;
  RECT r;
  GetClientRect(w->handle, &r);
  FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
  return 1;
}

LRESULT OnCtlColor(UINT message, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
}

LRESULT OnClose(Window* w) {
  DestroyWindow(w->handle);
  return 0;
}

LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
  POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      Call(w, WM_CLOSE, 0, 0);
      break;
    case SC_MOVE:
      // The mouse's move (the caption held); the keyboard's is not kept.
      if ((wParam & 0x000F) == HTCAPTION) MoveLoop(w, at);
      break;
    case SC_VSCROLL:
      TrackScrollBar(w, SB_VERT, at);
      break;
    case SC_HSCROLL:
      TrackScrollBar(w, SB_HORZ, at);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT OnNcHitTest(Window* w, LPARAM lParam) {
  POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return HitTest(w, p);
}

// A press on the frame: the caption moves the window, the scroll bars
// scroll, the close box closes (WM_SYSCOMMAND, as Windows asks).
LRESULT OnNcLeftButtonDown(Window* w, WPARAM hit, LPARAM lParam) {
  switch (hit) {
    case HTCAPTION:
      return Call(w, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
    case HTVSCROLL:
      return Call(w, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam);
    case HTHSCROLL:
      return Call(w, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam);
    case HTCLOSE:
      TrackCloseBox(w, lParam);
      return 0;
    default:
      return 0;
  }
}

// A second press on a scroll bar counts as a press; on the close box it is
// nothing (Wine returns at once: the first press already closed, or was
// refused).
LRESULT OnNcLeftButtonDoubleClick(Window* w, WPARAM hit, LPARAM lParam) {
  if (hit == HTVSCROLL || hit == HTHSCROLL) return OnNcLeftButtonDown(w, hit, lParam);
  return 0;
}

// A child asks its parent first (WM_MOUSEACTIVATE) or passes the wheel on.
LRESULT OnMouseActivate(Window* w, WPARAM wParam, LPARAM lParam) {
  if ((w->style & WS_CHILD) && w->parent) {
    LRESULT answer = Call(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
    if (answer) return answer;
  }
  return MA_ACTIVATE;
}

LRESULT OnMouseWheel(Window* w, WPARAM wParam, LPARAM lParam) {
  if ((w->style & WS_CHILD) && w->parent) return Call(w->parent, WM_MOUSEWHEEL, wParam, lParam);
  return 0;
}

LRESULT OnWindowPosChanged(Window* w, LPARAM lParam) {
  const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!pos) return 0;
  if (!(pos->flags & SWP_NOMOVE))
    Call(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!(pos->flags & SWP_NOSIZE))
    Call(w, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  return 0;
}

LRESULT OnCancelMode(Window* w) {
  if (GetCapture() == w->handle) ReleaseCapture();
  return 0;
}

LRESULT OnNotifyFormat(LPARAM lParam) {
  return lParam == 3 ? 1 : 0;  // NF_QUERY: NFR_ANSI
}

}  // namespace
}  // namespace win32compat

using namespace win32compat;

namespace win32compat {

LRESULT DefaultWindowProc(WindowRef& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return OnNcCreate(w.Held(), lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(w.Held(), lParam);
    case WM_SETTEXT: return OnSetText(w.Held(), lParam);
    case WM_GETTEXT: return OnGetText(w.Held(), wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(w.Held());
    case WM_PAINT: return OnPaint(w.Held());
    case WM_NCPAINT: return OnNcPaint(w.Held());
    case WM_NCACTIVATE: return OnNcActivate(w.Held());
    case WM_ERASEBKGND: return OnEraseBackground(w.Held(), wParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return OnCtlColor(message, wParam);
    case WM_CLOSE: return OnClose(w.Held());
    case WM_SYSCOMMAND: return OnSysCommand(w.Held(), wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(w.Held(), lParam);
    case WM_NCLBUTTONDOWN: return OnNcLeftButtonDown(w.Held(), wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnNcLeftButtonDoubleClick(w.Held(), wParam, lParam);
    case WM_MOUSEACTIVATE: return OnMouseActivate(w.Held(), wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(w.Held(), wParam, lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(w.Held(), lParam);
    case WM_CANCELMODE: return OnCancelMode(w.Held());
    case WM_NOTIFYFORMAT: return OnNotifyFormat(lParam);
    default: return 0;
  }
}

}  // namespace win32compat

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRef w = BorrowWindow(window);
  return w ? DefaultWindowProc(w, message, wParam, lParam) : 0;
}
