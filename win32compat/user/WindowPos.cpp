// Window positions (behaviour: WinUser.h).
//
// Checklist:
// - Rectangles: a window and its client area in the coordinates of its
//   top-level window's surface and of the screen; WM_NCCALCSIZE asked when
//   the frame or the size changes.
// - ShowWindow (WM_SHOWWINDOW, then SetWindowPos; showing a top-level
//   window activates it unless told not to).
// - SetWindowPos/MoveWindow: WM_WINDOWPOSCHANGING, the new rectangle, the
//   z-order among siblings, what must be painted again, the presenter told
//   of a top-level window shown, hidden or moved, WM_WINDOWPOSCHANGED (whose
//   default processing sends WM_MOVE and WM_SIZE).
// - GetWindowRect, GetClientRect, AdjustWindowRectEx, ClientToScreen,
//   ScreenToClient, MapWindowPoints.
// - WindowFromPoint (the deepest visible child under the point, within its
//   parent's client area, that does not answer HTTRANSPARENT),
//   ChildWindowFromPoint.
// - The move loop (SC_MOVE from a press on the caption): WM_ENTERSIZEMOVE,
//   then for each move of the pointer WM_MOVING (the window may change the
//   rectangle) and the window moved there, until the button comes up
//   (Escape puts it back); then the capture goes and WM_EXITSIZEMOVE.
// - The screen: the display's size, or Wine's default desktop (1280 x 1024)
//   without a display.
#include <algorithm>

#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {

RECT WindowInRoot(const Window* w) {
  if (!w->parent) return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  RECT parentClient = ClientInRoot(w->parent);
  RECT r = w->rect;
  OffsetRect(&r, parentClient.left, parentClient.top);
  return r;
}

RECT ClientInRoot(const Window* w) {
  RECT r = WindowInRoot(w);
  RECT c = w->client;
  OffsetRect(&c, r.left, r.top);
  return c;
}

POINT ClientOrigin(const Window* w) {
  const Window* root = w;
  while (root->parent) root = root->parent;
  RECT c = ClientInRoot(w);
  return POINT{root->rect.left + c.left, root->rect.top + c.top};
}

RECT ScreenRect(const Window* w) {
  RECT r = w->rect;
  if (w->parent) {
    POINT o = ClientOrigin(w->parent);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

void CalcClient(Window* w) {
  NCCALCSIZE_PARAMS params = {};
  params.rgrc[0] = w->rect;
  Call(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
  RECT c = params.rgrc[0];
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

void MoveLoop(Window* w, POINT start) {
  HWND handle = w->handle;
  const RECT origin = w->rect;
  RECT placed = origin;
  auto place = [&](RECT r) {
    if (EqualRect(&r, &placed) || !HoldWindow(handle)) return;
    placed = r;
    SetWindowPos(handle, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  Call(w, WM_ENTERSIZEMOVE, 0, 0);
  TrackEnd end = TrackMouse(
      w,
      [&](UINT, POINT at) {
        if (!HoldWindow(handle)) return;
        RECT r = origin;
        OffsetRect(&r, at.x - start.x, at.y - start.y);
        if (EqualRect(&r, &placed)) return;
        // The window may change where it goes.
        Call(w, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        place(r);
      },
      nullptr, true);
  if (!HoldWindow(handle)) return;
  if (end == TrackEnd::kCancelled) place(origin);
  if (GetCapture() == handle) ReleaseCapture();
  if (HoldWindow(handle)) Call(w, WM_EXITSIZEMOVE, 0, 0);
}

int ScreenWidth() {
  int width, height;
  return Presenter::ScreenSize(&width, &height) ? width : 1280;
}

int ScreenHeight() {
  int width, height;
  return Presenter::ScreenSize(&width, &height) ? height : 1024;
}

}  // namespace win32compat

using namespace win32compat;

BOOL ShowWindow(HWND window, int command) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE && command != SW_MINIMIZE;
  if (show != was) {
    Call(w.get(), WM_SHOWWINDOW, show, 0);
    if (!HoldWindow(window)) return was;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                 (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE)
      flags |= SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
  }
  if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
      !(w->style & WS_DISABLED))
    Activate(window);
  return was;
}

BOOL SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  WINDOWPOS pos = {window, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING))
    Call(w.get(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!HoldWindow(window)) return FALSE;
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  RECT old = w->rect;
  RECT now = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = (now.right - now.left) != (old.right - old.left) ||
               (now.bottom - now.top) != (old.bottom - old.top);
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (w->parent && wasVisible && (moved || sized || (flags & SWP_HIDEWINDOW)))
    InvalidateWindow(w->parent, &old, true, true);
  w->rect = now;
  if (sized || moved || (flags & SWP_FRAMECHANGED)) CalcClient(w.get());
  if (!w->parent && (sized || !w->surface)) ResizeSurface(w.get());
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (!(flags & SWP_NOZORDER) && w->parent && after) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w.get()), siblings.end());
    if (after == HWND_BOTTOM) {
      siblings.push_back(w.get());
    } else {
      WindowPtr a = HoldWindow(after);
      auto it = a ? std::find(siblings.begin(), siblings.end(), a.get()) : siblings.end();
      siblings.insert(it == siblings.end() ? siblings.end() : it + 1, w.get());
    }
  } else if (!(flags & SWP_NOZORDER) && w->parent && !after) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w.get()), siblings.end());
    siblings.insert(siblings.begin(), w.get());
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || !wasVisible)) {
    InvalidateFrame(w.get());
    InvalidateWindow(w.get(), nullptr, true, true);
  }
  if (!w->parent) {
    if (moved) Presenter::Moved(w.get());
    if (visible && !wasVisible) Presenter::Shown(w.get());
    if (!visible && wasVisible) Presenter::Hidden(w.get());
  }
  pos.x = now.left;
  pos.y = now.top;
  pos.cx = now.right - now.left;
  pos.cy = now.bottom - now.top;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  Call(w.get(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(w.get());
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME)))
    exStyle |= WS_EX_WINDOWEDGE;
  RECT insets = FrameInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w.get());
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w.get());
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a = {0, 0}, b = {0, 0};
  if (from && from != GetDesktopWindow()) {
    WindowPtr w = HoldWindow(from, Missing::kSetError);
    if (!w) return 0;
    a = ClientOrigin(w.get());
  }
  if (to && to != GetDesktopWindow()) {
    WindowPtr w = HoldWindow(to, Missing::kSetError);
    if (!w) return 0;
    b = ClientOrigin(w.get());
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  if (points)
    for (UINT i = 0; i < count; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
  SetLastError(0);
  return MAKELONG((WORD)(short)dx, (WORD)(short)dy);
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  WindowPtr w = HoldWindow(parent, Missing::kSetError);
  if (!w) return nullptr;
  if (point.x < 0 || point.y < 0 || point.x >= w->client.right - w->client.left ||
      point.y >= w->client.bottom - w->client.top)
    return nullptr;
  for (Window* c : w->children) {
    if (PtInRect(&c->rect, point)) return c->handle;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  std::vector<WindowPtr> top = TopLevelWindows();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    Window* w = it->get();
    if (!(w->style & WS_VISIBLE) || HitTest(w, point) == HTNOWHERE) continue;
    // The deepest visible child under the point that does not let it through
    // (children show only inside their parent's client area).
    for (;;) {
      RECT client = ClientInRoot(w);
      OffsetRect(&client, ScreenRect(Root(w)).left, ScreenRect(Root(w)).top);
      if (!PtInRect(&client, point)) break;
      Window* next = nullptr;
      for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || HitTest(c, point) == HTNOWHERE) continue;
        LRESULT hit = Call(c, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        if (hit == HTTRANSPARENT) continue;
        next = c;
        break;
      }
      if (!next) break;
      w = next;
    }
    return w->handle;
  }
  return nullptr;
}
