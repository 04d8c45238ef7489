// The non-client area: the frame's layout and hit testing (behaviour:
// WinUser.h). The frame is drawn in Painting.cpp.
//
// Checklist:
// - The frame's insets for a style: thick, dialog or thin border, client
//   and static edges, the caption (small for tool windows).
// - The client area WM_NCCALCSIZE gives by default: inside the frame, less
//   the scroll bars the style asks for.
// - The caption bar and its close box.
// - WM_NCHITTEST by default: HTCLIENT, HTVSCROLL, HTHSCROLL, HTCLOSE,
//   HTCAPTION, HTBORDER, or HTNOWHERE outside the window.
// - The close box held by the mouse: drawn pushed while the pointer is on
//   it; released there, WM_SYSCOMMAND SC_CLOSE.
#include "WindowManager.h"

namespace win32compat {

RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME)
    edge = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  RECT insets = {edge, edge, edge, edge};
  if ((style & WS_CAPTION) == WS_CAPTION)
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return insets;
}

RECT StandardClient(const Window* w, const RECT& rect) {
  RECT insets = FrameInsets(w->style, w->exStyle);
  RECT c = {insets.left, insets.top, (rect.right - rect.left) - insets.right,
            (rect.bottom - rect.top) - insets.bottom};
  if (w->style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

bool CaptionRect(const Window* w, RECT* caption) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return false;
  RECT insets = FrameInsets(w->style & ~WS_CAPTION, w->exStyle & ~WS_EX_CLIENTEDGE);
  if ((w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_THICKFRAME) &&
      !(w->exStyle & WS_EX_DLGMODALFRAME))
    insets = RECT{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME), 0, 0};
  int width = w->rect.right - w->rect.left;
  int h = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // The caption's last row is a line of the frame colour.
  *caption = RECT{insets.left, insets.top, width - insets.left, insets.top + h - 1};
  return true;
}

bool CloseBoxRect(const Window* w, RECT* box) {
  RECT caption;
  if (!(w->style & WS_SYSMENU) || !CaptionRect(w, &caption)) return false;
  int cx = GetSystemMetrics(SM_CXSIZE) - 2;
  int cy = GetSystemMetrics(SM_CYSIZE) - 4;
  *box = RECT{caption.right - 2 - cx, caption.top + 2, caption.right - 2, caption.top + 2 + cy};
  return true;
}

LRESULT HitTest(Window* w, POINT screen) {
  RECT r = ScreenRect(w);
  if (!PtInRect(&r, screen)) return HTNOWHERE;
  POINT p = {screen.x - r.left, screen.y - r.top};
  if (PtInRect(&w->client, p)) return HTCLIENT;
  ScrollLayout bar;
  if (ScrollBarLayout(w, SB_VERT, &bar) && PtInRect(&bar.bar, p)) return HTVSCROLL;
  if (ScrollBarLayout(w, SB_HORZ, &bar) && PtInRect(&bar.bar, p)) return HTHSCROLL;
  RECT box;
  if (CloseBoxRect(w, &box) && PtInRect(&box, p)) return HTCLOSE;
  RECT caption;
  if (CaptionRect(w, &caption) && PtInRect(&caption, p)) return HTCAPTION;
  return HTBORDER;
}

void TrackCloseBox(Window* w, LPARAM at) {
  RECT box;
  if (!CloseBoxRect(w, &box)) return;
  HWND handle = w->handle;
  auto show = [&](bool pushed) {
    if (w->closeBoxPushed == pushed) return;
    w->closeBoxPushed = pushed;
    InvalidateFrame(w);
  };
  bool over = true;
  show(true);
  TrackEnd end = TrackMouse(
      w,
      [&](UINT, POINT screen) {
        if (!HoldWindow(handle)) return;
        RECT r = ScreenRect(w);
        POINT p = {screen.x - r.left, screen.y - r.top};
        over = PtInRect(&box, p) != FALSE;
        show(over);
      },
      nullptr, false);
  if (!HoldWindow(handle)) return;
  show(false);
  if (GetCapture() == handle) ReleaseCapture();
  if (end == TrackEnd::kReleased && over && HoldWindow(handle))
    Call(w, WM_SYSCOMMAND, SC_CLOSE, at);
}

}  // namespace win32compat
