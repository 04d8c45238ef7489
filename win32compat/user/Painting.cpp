// Painting: update regions, WM_PAINT, device contexts onto a window's
// surface, and the classic non-client frame (behaviour: WinUser.h).
//
// Checklist:
// - InvalidateRect/ValidateRect/GetUpdateRect/RedrawWindow/UpdateWindow: an
//   update rectangle per window (the bounding box of what was invalidated);
//   invalidating a window also invalidates the parts of its children and of
//   the siblings above it that overlap, so that painting parents before
//   children and lower windows before higher ones rebuilds every pixel.
// - BeginPaint/EndPaint: WM_NCPAINT for a pending frame, WM_ERASEBKGND,
//   a device context clipped to the update rectangle and every ancestor's
//   client area.
// - GetDC/GetWindowDC/ReleaseDC on the top-level window's surface; the
//   screen's device context (32 bits) for no window.
// - The frame: dialog frame (raised edge and face), border, client and
//   static edges, the caption bar in the active or inactive caption colours
//   (a gradient when the gradient colour differs) with the bold caption font
//   and the close box (DrawFrameControl DFC_CAPTION), and scroll bars.
// - WindowPixels: a top-level window, frame included, as pixels.
#include <string.h>

#include <algorithm>
#include <set>

#include "Surface.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

// Gives the client area's size as a rectangle at the origin, in client coordinates: a client of
// {4, 23, 204, 123} in the window becomes {0, 0, 200, 100}.
RECT ClientBounds(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Device contexts GetDC and GetWindowDC handed out, by window.
std::mutex g_dcLock;
// Each pair is a device context from GetDC or GetWindowDC and the window it was asked for, which
// may be null. ReleaseDC looks the pair up here, and g_dcLock guards every access.
std::set<std::pair<HDC, HWND>>& WindowDcs() {
  static auto* dcs = new std::set<std::pair<HDC, HWND>>();
  return *dcs;
}

// Clips the rectangle to the window's place in its root, then grows the root's changed rectangle
// to cover what is left.
void MarkChanged(Window* root, const RECT& rect) {
  RECT all = WindowInRoot(root), part;
  IntersectRect(&part, &rect, &all);
  UnionRect(&root->changed, &root->changed, &part);
}

// The context's origin is the top left of the window (whole) or of its client area, both in root
// coordinates. Drawing is clipped to each ancestor's client area and to clip, which is in root
// coordinates too. Null when the root has no surface yet. The visible part counts as changed at
// once, whether or not anything is drawn.
HDC SurfaceDC(Window* w, bool whole, const RECT* clip) {
  Window* root = Root(w);
  if (!root->surface) return nullptr;
  RECT area = whole ? WindowInRoot(w) : ClientInRoot(w);
  RECT visible = area;
  for (const Window* p = w->parent; p; p = p->parent) {
    RECT client = ClientInRoot(p);
    IntersectRect(&visible, &visible, &client);
  }
  if (clip) IntersectRect(&visible, &visible, clip);
  MarkChanged(root, visible);
  return CreateSurfaceDC(root->surface, area.left, area.top, &visible);
}

// GetDC and GetWindowDC: a device context onto the window's client area
// (whole: the whole window) until ReleaseDC; the screen's for no window. A
// window without pixels of its own yet gets one that draws nowhere.
HDC WindowDC(HWND window, bool whole) {
  // The screen's context is used both for no window and for a window whose root has no surface.
  // Either way it is recorded with the window handle so that ReleaseDC can find it.
  HDC dc = nullptr;
  if (window) {
    WindowPtr w = HoldWindow(window, Missing::kSetError);
    if (!w) return nullptr;
    dc = SurfaceDC(w.get(), whole, nullptr);
  }
  if (!dc) dc = CreateScreenDC();
  if (!dc) return nullptr;
  std::lock_guard<std::mutex> hold(g_dcLock);
  WindowDcs().insert({dc, window});
  return dc;
}

// The caption font: Wine's caption font (Tahoma, 11 pixels, bold).
HFONT CaptionFont() {
  // Made once, on the first call, and kept for the life of the process. A negative lfHeight asks
  // for a character height of 11 pixels.
  static HFONT font = [] {
    LOGFONTA lf = {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    strcpy(lf.lfFaceName, "Tahoma");
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

void FillColor(HDC dc, const RECT& r, int index) { FillRect(dc, &r, GetSysColorBrush(index)); }

// The arrows are drawn inactive when the bar is not usable. The pressed arrow is drawn pushed and
// flat. The thumb is drawn only when the bar is usable.
void PaintScrollBar(HDC dc, const Window* w, int bar) {
  ScrollLayout g;
  if (!ScrollBarLayout(w, bar, &g)) return;
  const ScrollBar& sb = w->scroll[bar];
  bool vertical = bar == SB_VERT;
  UINT inactive = g.usable ? 0 : DFCS_INACTIVE;
  auto pushed = [&](int part) { return sb.pressed == part ? DFCS_PUSHED | DFCS_FLAT : 0u; };
  DrawFrameControl(dc, &g.first, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | pushed(kFirstArrow));
  DrawFrameControl(dc, &g.second, DFC_SCROLL,
                   (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive | pushed(kSecondArrow));
  // The track: the classic checker of face and highlight.
  const RECT& track = g.track;
  // Each pixel picks its colour by the parity of x + y: (3, 4) sums to 7, which is odd, so it gets
  // the face colour; (3, 3) gets the highlight.
  for (int y = track.top; y < track.bottom; ++y)
    for (int x = track.left; x < track.right; ++x)
      SetPixel(dc, x, y, GetSysColor(((x + y) & 1) ? COLOR_3DFACE : COLOR_3DHILIGHT));
  if (!g.usable) return;
  DrawEdge(dc, &g.thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// When the two caption colours differ, each column gets its own brush, with every channel moved
// linearly from one colour toward the other. With a width of 100, column t = 50, a channel going
// from 0 to 200 gets 0 + 200 * 50 / 100 = 100. The last column uses t = width - 1, so it stops
// just short of the gradient colour.
void PaintCaption(HDC dc, Window* w) {
  RECT caption;
  if (!CaptionRect(w, &caption)) return;
  int color = w->active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
  int gradient = w->active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION;
  COLORREF from = GetSysColor(color), to = GetSysColor(gradient);
  if (from == to) {
    FillColor(dc, caption, color);
  } else {
    int width = std::max(1, (int)(caption.right - caption.left));
    for (int x = caption.left; x < caption.right; ++x) {
      int t = x - caption.left;
      auto mix = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return a + (b - a) * t / width;
      };
      HBRUSH brush = CreateSolidBrush(RGB(mix(0), mix(8), mix(16)));
      RECT column = {x, caption.top, x + 1, caption.bottom};
      FillRect(dc, &column, brush);
      DeleteObject(brush);
    }
  }
  // The caption's last row belongs to the frame.
  RECT line = {caption.left, caption.bottom, caption.right, caption.bottom + 1};
  // CaptionRect stops one row short of the caption's height, so that row is filled here with the
  // face colour.
  FillColor(dc, line, COLOR_3DFACE);

  RECT box;
  bool hasBox = CloseBoxRect(w, &box);
  // The title starts 2 pixels in and ends 2 pixels before the close box, and is cut with an
  // ellipsis when too long.
  RECT text = caption;
  text.left += 2;
  if (hasBox) text.right = box.left - 2;
  HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor =
      SetTextColor(dc, GetSysColor(w->active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextA(dc, w->text.c_str(), (int)w->text.size(), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The font, background mode and text colour are put back as they were, since the context is also
  // used for the rest of the frame.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (hasBox)
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | (w->closeBoxPushed ? DFCS_PUSHED : 0));
}

}  // namespace

// Clips clientRect to the client area and adds it to the update rectangle as a bounding box.
// Visible children that overlap are invalidated too, in their own client coordinates. A child
// whose overlap reaches past its client area also gets its frame marked. For example, a child at
// {10, 10, 110, 60} with client {2, 2, 98, 48} has its inner rectangle at {12, 12, 108, 58}. A hit
// of {10, 10, 50, 50} is not inside that, so the frame is marked. The hit becomes {-2, -2, 38,
// 38}, which the recursive call clips to {0, 0, 38, 38}.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children) {
  if (!Visible(w)) return;
  RECT r = ClientBounds(w);
  if (clientRect) IntersectRect(&r, &r, clientRect);
  if (IsRectEmpty(&r)) return;
  if (w->updatePending)
    UnionRect(&w->update, &w->update, &r);
  else
    w->update = r;
  w->updatePending = true;
  w->erasePending = w->erasePending || erase;
  if (children) {
    for (Window* c : w->children) {
      if (!(c->style & WS_VISIBLE)) continue;
      RECT hit;
      if (!IntersectRect(&hit, &c->rect, &r)) continue;
      RECT inner = c->client;
      OffsetRect(&inner, c->rect.left, c->rect.top);
      if (!EqualRect(&inner, &c->rect) && !(hit.left >= inner.left && hit.right <= inner.right &&
                                            hit.top >= inner.top && hit.bottom <= inner.bottom))
        c->framePending = true;
      OffsetRect(&hit, -inner.left, -inner.top);
      InvalidateWindow(c, &hit, true, true);
    }
  }
  // Siblings above the window that overlap what it will paint.
  if (w->parent) {
    // Converts the invalidated part to the parent's client coordinates. Only the siblings listed
    // before this window are checked, since the loop stops at the window itself. Each sibling that
    // overlaps gets its frame and overlapping client part invalidated, but not its children.
    RECT inParent = r;
    OffsetRect(&inParent, w->rect.left + w->client.left, w->rect.top + w->client.top);
    for (Window* s : w->parent->children) {
      if (s == w) break;
      if (!(s->style & WS_VISIBLE)) continue;
      RECT hit;
      if (!IntersectRect(&hit, &s->rect, &inParent)) continue;
      s->framePending = true;
      OffsetRect(&hit, -(s->rect.left + s->client.left), -(s->rect.top + s->client.top));
      InvalidateWindow(s, &hit, true, false);
    }
  }
}

// A hidden window gets nothing marked, so its frame is not redrawn when it is shown unless
// something invalidates it again.
void InvalidateFrame(Window* w) {
  if (Visible(w)) w->framePending = true;
}

// Walks depth-first, parent before children, and returns the first visible window with a pending
// update or frame. A hidden window hides its whole subtree. With a filter, only that window's
// subtree is searched, and only if it is visible. Otherwise the search covers the thread's
// top-level windows in the order TopLevelWindows gives them.
Window* NextToPaint(DWORD thread, HWND filter) {
  struct Walk {
    static Window* FirstToPaint(Window* w) {
      if (!(w->style & WS_VISIBLE)) return nullptr;
      if (w->updatePending || w->framePending) return w;
      for (Window* child : w->children)  // topmost first, as Wine paints them
        if (Window* found = FirstToPaint(child)) return found;
      return nullptr;
    }
  };
  if (filter) {
    WindowPtr w = HoldWindow(filter);
    return w && Visible(w.get()) ? Walk::FirstToPaint(w.get()) : nullptr;
  }
  for (WindowPtr& top : TopLevelWindows()) {
    if (top->thread != thread) continue;
    if (Window* found = Walk::FirstToPaint(top.get())) return found;
  }
  return nullptr;
}

void PaintFrame(Window* w) {
  // Cleared before anything is drawn, so a root without a surface also loses its pending frame.
  w->framePending = false;
  HDC dc = SurfaceDC(w, true, nullptr);
  if (!dc) return;
  RECT r = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  int dlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
  if (w->style & WS_THICKFRAME) {
    // Each layer shrinks r (BF_ADJUST or InflateRect), so the next layer is drawn inside the last.
    // The raised edge takes 2 pixels and the loop adds the remaining rings. For example, a dialog
    // frame metric of 3 adds a single ring of face colour.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 2; i < GetSystemMetrics(SM_CXFRAME); ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_ACTIVEBORDER));
      InflateRect(&r, -1, -1);
    }
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 2; i < dlgFrame; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
      InflateRect(&r, -1, -1);
    }
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    PaintCaption(dc, w);
    r.top += GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // The client rectangle is in window coordinates, so the box between two scroll bars starts at
  // its bottom-right corner.
  const RECT& c = w->client;
  PaintScrollBar(dc, w, SB_VERT);
  PaintScrollBar(dc, w, SB_HORZ);
  if ((w->style & WS_HSCROLL) && (w->style & WS_VSCROLL)) {
    RECT corner = {c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL),
                   c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillColor(dc, corner, COLOR_3DFACE);
  }
  DeleteDC(dc);
}

// A surface that already matches the window's size is kept. Otherwise it is replaced, and a zero
// width or height leaves the root without one. The whole window is then counted as changed and
// invalidated, frame and client, so the next paint rebuilds every pixel.
void ResizeSurface(Window* root) {
  int width = root->rect.right - root->rect.left;
  int height = root->rect.bottom - root->rect.top;
  Pixels pixels;
  if (root->surface && SurfacePixels(root->surface, &pixels) && pixels.width == width &&
      pixels.height == height)
    return;
  ReleaseSurface(root);
  if (width > 0 && height > 0) root->surface = CreateSurface(width, height);
  root->changed = RECT{0, 0, width, height};
  InvalidateFrame(root);
  InvalidateWindow(root, nullptr, true, true);
}

void ReleaseSurface(Window* root) {
  if (root->surface) DeleteObject(root->surface);
  root->surface = nullptr;
}

// Each round sends WM_PAINT to the next window in the root's tree that needs it. A window left
// pending afterwards is validated, which also paints a pending frame, so the walk moves on instead
// of repeating. The result is pushed to the presenter at the end.
void PaintNow(Window* root) {
  // Bounded: a window that asks to be painted again while painting stops
  // after a round for each of its windows.
  for (int round = 0; round < 10000; ++round) {
    Window* w = NextToPaint(root->thread, root->handle);
    if (!w) break;
    HWND handle = w->handle;
    SendMessageA(handle, WM_PAINT, 0, 0);
    WindowPtr still = HoldWindow(handle);
    if (still && (still->updatePending || still->framePending)) ValidateRect(handle, nullptr);
  }
  Presenter::Flush(root);
}

}  // namespace win32compat

using namespace win32compat;

// With no window, every top-level window is invalidated, frame and client, and rect is not used.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (WindowPtr& top : TopLevelWindows()) {
      InvalidateFrame(top.get());
      InvalidateWindow(top.get(), nullptr, erase != FALSE, true);
    }
    return TRUE;
  }
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  InvalidateWindow(w.get(), rect, erase != FALSE, true);
  return TRUE;
}

// Paints a pending frame first. The update is cleared only when rect covers the whole update
// rectangle. An update of {0, 0, 100, 50} stays pending after validating {0, 0, 100, 40}.
BOOL ValidateRect(HWND window, const RECT* rect) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  if (w->framePending) PaintFrame(w.get());
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->updatePending = false;
    w->erasePending = false;
    w->update = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  if (rect) *rect = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  // A nonzero answer to WM_ERASEBKGND marks the background as erased. A zero answer leaves it
  // pending for BeginPaint.
  if (erase && w->updatePending && w->erasePending) {
    HDC dc = GetDC(window);
    w->erasePending = !SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(window, dc);
  }
  return w->updatePending ? TRUE : FALSE;
}

// Works like PaintNow, but only over this window's subtree, and then pushes the whole root to the
// presenter.
BOOL UpdateWindow(HWND window) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  // The window and its children, parents first.
  for (int round = 0; round < 10000; ++round) {
    Window* next = NextToPaint(w->thread, window);
    if (!next) break;
    HWND handle = next->handle;
    SendMessageA(handle, WM_PAINT, 0, 0);
    WindowPtr still = HoldWindow(handle);
    if (still && (still->updatePending || still->framePending)) ValidateRect(handle, nullptr);
  }
  Presenter::Flush(Root(w.get()));
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  WindowPtr w = window ? HoldWindow(window, Missing::kSetError) : nullptr;
  if (window && !w) return FALSE;
  if (!w) return InvalidateRect(nullptr, rect, (flags & RDW_ERASE) != 0);
  // Children are included unless RDW_NOCHILDREN is given without RDW_ALLCHILDREN. The steps run in
  // a fixed order: invalidate, then validate, then update.
  bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
  if (flags & RDW_INVALIDATE) {
    InvalidateWindow(w.get(), rect, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_FRAME) InvalidateFrame(w.get());
  }
  if (flags & RDW_VALIDATE) ValidateRect(window, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !paint) return nullptr;
  memset(paint, 0, sizeof(*paint));
  // The frame is painted through WM_NCPAINT before the client, and a window destroyed by that
  // handler gets no context.
  if (w->framePending) {
    w->framePending = false;
    SendMessageA(window, WM_NCPAINT, 1, 0);
    if (!HoldWindow(window)) return nullptr;
  }
  // The update state is taken and cleared before the handler draws, so anything invalidated while
  // painting becomes a new pending update.
  RECT update = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->erasePending;
  w->updatePending = false;
  w->erasePending = false;
  w->update = RECT{0, 0, 0, 0};
  RECT clip = update;
  RECT client = ClientInRoot(w.get());
  OffsetRect(&clip, client.left, client.top);
  HDC dc = SurfaceDC(w.get(), false, &clip);
  if (!dc) dc = CreateScreenDC();
  paint->hdc = dc;
  paint->rcPaint = update;
  // fErase means the background still needs erasing. It becomes FALSE when WM_ERASEBKGND answers
  // nonzero or no erase was pending. It stays TRUE when an erase is pending but the update
  // rectangle is empty.
  paint->fErase = TRUE;
  if (erase && !IsRectEmpty(&update))
    paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE
                                                                                          : TRUE;
  else if (!erase)
    paint->fErase = FALSE;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  if (paint->hdc) DeleteDC(paint->hdc);
  WindowPtr w = HoldWindow(window);
  if (w) Presenter::Flush(Root(w.get()));
  return TRUE;
}

HDC GetDC(HWND window) { return WindowDC(window, false); }

HDC GetWindowDC(HWND window) { return WindowDC(window, true); }

// Answers 0 for a context not handed out by GetDC or GetWindowDC. The context is deleted outside
// the lock, then the owning window's root is pushed to the presenter if the window still exists.
int ReleaseDC(HWND window, HDC dc) {
  HWND owner;
  {
    std::lock_guard<std::mutex> hold(g_dcLock);
    auto& dcs = WindowDcs();
    auto it = dcs.find({dc, window});
    // A device context GetDC gave out may come back without its window.
    if (it == dcs.end() && !window)
      it = std::find_if(dcs.begin(), dcs.end(), [&](const std::pair<HDC, HWND>& e) { return e.first == dc; });
    if (it == dcs.end()) return 0;
    owner = it->second;
    dcs.erase(it);
  }
  DeleteDC(dc);
  WindowPtr w = HoldWindow(owner);
  if (w) Presenter::Flush(Root(w.get()));
  return 1;
}

// Paints everything pending in the root first, so the pixels returned are up to date.
bool win32compat::WindowPixels(HWND window, Pixels* pixels) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !pixels) return false;
  Window* root = Root(w.get());
  PaintNow(root);
  return root->surface && SurfacePixels(root->surface, pixels);
}
