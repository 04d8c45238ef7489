// The scroll bars of a window's frame (behaviour: WinUser.h): their state,
// their layout and the mouse on them. The frame painting draws them.
//
// Checklist:
// - SetScrollInfo/GetScrollInfo (SIF_RANGE, SIF_PAGE, SIF_POS,
//   SIF_TRACKPOS: where the dragged thumb is), SetScrollPos/GetScrollPos,
//   SetScrollRange: the page is kept within the range and the position
//   within what the page leaves. As Wine does, a new range or page shows
//   the bar when there is more range than a page and hides it otherwise
//   (SIF_DISABLENOSCROLL: disables a bar that shows); GetScrollInfo fails
//   for a window that never had the bar.
// - ShowScrollBar: WS_VSCROLL/WS_HSCROLL and the frame recalculated.
// - EnableScrollBar.
// - The layout: two arrows of the bar's thickness (half the length each
//   when the bar is short), the track between them, a thumb as long as the
//   page is of the range; a bar with no more range than a page has none.
// - A press (WM_SYSCOMMAND SC_VSCROLL/SC_HSCROLL, from WM_NCLBUTTONDOWN on
//   HTVSCROLL/HTHSCROLL) as Wine answers it, with the window's WM_VSCROLL
//   (WM_HSCROLL): on an arrow SB_LINEUP/SB_LINEDOWN, on the track
//   SB_PAGEUP/SB_PAGEDOWN, each repeated while the button is held on the
//   part (after 200 ms, every 50 ms); on the thumb SB_THUMBTRACK with the
//   position under the pointer as it moves, then SB_THUMBPOSITION; then
//   the capture goes and SB_ENDSCROLL ends it. The window sets the
//   position itself.
#include <algorithm>

#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

// Repeats of a held arrow or page: the first after kFirstRepeatMs, then
// every kRepeatMs.
constexpr DWORD kFirstRepeatMs = 200;
constexpr DWORD kRepeatMs = 50;

int PartAt(const ScrollLayout& g, bool vertical, POINT p) {
  if (PtInRect(&g.first, p)) return kFirstArrow;
  if (PtInRect(&g.second, p)) return kSecondArrow;
  if (!PtInRect(&g.track, p) || !g.usable) return kNoPart;
  if (PtInRect(&g.thumb, p)) return kThumb;
  bool before = vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
  return before ? kPageBefore : kPageAfter;
}

int CodeOf(int part) {
  switch (part) {
    case kFirstArrow: return SB_LINEUP;
    case kSecondArrow: return SB_LINEDOWN;
    case kPageBefore: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

// A screen point in w's window coordinates.
POINT InWindow(const Window* w, POINT screen) {
  RECT r = ScreenRect(w);
  return POINT{screen.x - r.left, screen.y - r.top};
}

// The position that puts the thumb's leading edge offset pixels into the
// track (the inverse of the layout's placing).
int PositionAt(const SCROLLINFO& s, const ScrollLayout& g, bool vertical, int offset) {
  int length = vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
  int thumb = vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
  int room = length - thumb;
  int span = (s.nMax - s.nMin + 1) - std::max((int)s.nPage, 1);
  if (room <= 0 || span <= 0) return s.nMin;
  offset = std::max(0, std::min(offset, room));
  return s.nMin + (int)(((long long)offset * span + room / 2) / room);
}

void TrackThumb(Window* w, int bar, POINT start, const ScrollLayout& g) {
  bool vertical = bar == SB_VERT;
  HWND handle = w->handle;
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  ScrollBar& sb = w->scroll[bar];
  POINT p = InWindow(w, start);
  // Where on the thumb the pointer holds it.
  int grab = vertical ? p.y - g.thumb.top : p.x - g.thumb.left;
  sb.pressed = kThumb;
  sb.tracking = true;
  sb.trackPos = sb.info.nPos;
  InvalidateFrame(w);
  CallHandle(handle, message, MAKEWPARAM(SB_THUMBTRACK, sb.trackPos), 0);
  TrackMouse(
      w,
      [&](UINT, POINT at) {
        ScrollLayout now;
        if (!HoldWindow(handle) || !ScrollBarLayout(w, bar, &now)) return;
        POINT q = InWindow(w, at);
        int offset = (vertical ? q.y - now.track.top : q.x - now.track.left) - grab;
        int pos = PositionAt(sb.info, now, vertical, offset);
        if (pos == sb.trackPos) return;
        sb.trackPos = pos;
        InvalidateFrame(w);
        CallHandle(handle, message, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
      },
      nullptr, false);
  if (!HoldWindow(handle)) return;
  if (GetCapture() == handle) ReleaseCapture();
  if (!HoldWindow(handle)) return;
  sb.pressed = kNoPart;
  CallHandle(handle, message, MAKEWPARAM(SB_THUMBPOSITION, sb.trackPos), 0);
  if (!HoldWindow(handle)) return;
  sb.tracking = false;
  InvalidateFrame(w);
  CallHandle(handle, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void TrackRepeating(Window* w, int bar, int part, POINT start) {
  bool vertical = bar == SB_VERT;
  HWND handle = w->handle;
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  ScrollBar& sb = w->scroll[bar];
  const int code = CodeOf(part);
  bool over = true;
  sb.pressed = part;
  InvalidateFrame(w);
  CallHandle(handle, message, MAKEWPARAM(code, 0), 0);
  DWORD next = GetTickCount() + kFirstRepeatMs;
  POINT pointer = start;
  // Whether the pointer is on the part (a page part ends where the thumb
  // has come to).
  auto onPart = [&]() {
    ScrollLayout now;
    if (!ScrollBarLayout(w, bar, &now)) return false;
    return PartAt(now, vertical, InWindow(w, pointer)) == part;
  };
  auto show = [&](bool pushed) {
    int shown = pushed ? part : kNoPart;
    if (sb.pressed == shown) return;
    sb.pressed = shown;
    InvalidateFrame(w);
  };
  TrackMouse(
      w,
      [&](UINT, POINT at) {
        if (!HoldWindow(handle)) return;
        pointer = at;
        over = onPart();
        show(over);
      },
      [&]() -> int {
        if (!HoldWindow(handle)) return 0;
        DWORD now = GetTickCount();
        if ((int)(next - now) > 0) return (int)(next - now);
        next = now + kRepeatMs;
        over = onPart();
        show(over);
        if (over) CallHandle(handle, message, MAKEWPARAM(code, 0), 0);
        return (int)kRepeatMs;
      },
      false);
  if (!HoldWindow(handle)) return;
  sb.pressed = kNoPart;
  InvalidateFrame(w);
  if (GetCapture() == handle) ReleaseCapture();
  if (HoldWindow(handle)) CallHandle(handle, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace

bool ScrollBarLayout(const Window* w, int bar, ScrollLayout* g) {
  const RECT& c = w->client;
  bool vertical = bar == SB_VERT;
  if (vertical) {
    if (!(w->style & WS_VSCROLL)) return false;
    g->bar = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  } else {
    if (bar != SB_HORZ || !(w->style & WS_HSCROLL)) return false;
    g->bar = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  }
  const ScrollBar& sb = w->scroll[bar];
  const SCROLLINFO& s = sb.info;
  const RECT& area = g->bar;
  int arrow = vertical ? std::min(GetSystemMetrics(SM_CYVSCROLL), (int)(area.bottom - area.top) / 2)
                       : std::min(GetSystemMetrics(SM_CXHSCROLL), (int)(area.right - area.left) / 2);
  int range = s.nMax - s.nMin + 1;
  g->usable = sb.enabled && range > (int)s.nPage && range > 0;
  g->first = g->second = g->track = area;
  if (vertical) {
    g->first.bottom = area.top + arrow;
    g->second.top = area.bottom - arrow;
    g->track.top = g->first.bottom;
    g->track.bottom = g->second.top;
  } else {
    g->first.right = area.left + arrow;
    g->second.left = area.right - arrow;
    g->track.left = g->first.right;
    g->track.right = g->second.left;
  }
  const RECT& track = g->track;
  g->thumb = RECT{track.left, track.top, track.left, track.top};
  if (!g->usable) return true;
  int length = vertical ? track.bottom - track.top : track.right - track.left;
  int thumb = s.nPage ? (int)((long long)length * s.nPage / range) : arrow;
  thumb = std::max(thumb, std::min(arrow / 2 + 1, length));
  int span = range - std::max((int)s.nPage, 1);
  int pos = sb.tracking ? sb.trackPos : s.nPos;
  int offset = span > 0 ? (int)((long long)(length - thumb) * (pos - s.nMin) / span) : 0;
  g->thumb = track;
  if (vertical) {
    g->thumb.top += offset;
    g->thumb.bottom = g->thumb.top + thumb;
  } else {
    g->thumb.left += offset;
    g->thumb.right = g->thumb.left + thumb;
  }
  return true;
}

void TrackScrollBar(Window* w, int bar, POINT screen) {
  ScrollLayout g;
  if (!ScrollBarLayout(w, bar, &g) || !g.usable) return;
  int part = PartAt(g, bar == SB_VERT, InWindow(w, screen));
  if (part == kThumb)
    TrackThumb(w, bar, screen, g);
  else if (part != kNoPart)
    TrackRepeating(w, bar, part, screen);
}

}  // namespace win32compat

using namespace win32compat;

namespace {

ScrollBar* BarOf(HWND window, int bar, WindowRef* keep) {
  *keep = BorrowWindow(window, Missing::kSetError);
  if (!*keep) return nullptr;
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &(*keep)->scroll[bar];
}

void ClampScroll(SCROLLINFO& s) {
  int range = s.nMax - s.nMin + 1;
  if (range < 0) range = 0;
  if ((int)s.nPage > range) s.nPage = range;
  int top = s.nMax - std::max((int)s.nPage - 1, 0);
  if (s.nPos > top) s.nPos = top;
  if (s.nPos < s.nMin) s.nPos = s.nMin;
}

DWORD StyleBits(int bar) {
  return bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL
                                     : bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : 0;
}

// Sends the frame change; the caller's w holds the window from then on.
void ShowBars(WindowRef& w, DWORD bits, bool show) {
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return;
  w.Hold();
  w->style = style;
  SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// After the range or the page changed: a bar with more range than a page
// shows (and works again), one without goes, or with SIF_DISABLENOSCROLL
// stays disabled if it showed.
void ShowAsNeeded(WindowRef& w, int bar, bool disableNoScroll) {
  ScrollBar& b = w->scroll[bar];
  const SCROLLINFO& s = b.info;
  bool needed = s.nMin < s.nMax && (int)s.nPage < s.nMax - s.nMin + 1;
  if (disableNoScroll) {
    b.enabled = needed;
    if (needed) ShowBars(w, StyleBits(bar), true);
    return;
  }
  ShowBars(w, StyleBits(bar), needed);
}

}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  WindowRef keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return 0;
  SCROLLINFO& s = b->info;
  b->made = true;
  if (info->fMask & SIF_RANGE) {
    s.nMin = info->nMin;
    s.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
  if (info->fMask & SIF_POS) s.nPos = info->nPos;
  ClampScroll(s);
  if (info->fMask & (SIF_RANGE | SIF_PAGE))
    ShowAsNeeded(keep, bar, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  if (redraw) InvalidateFrame(keep.get());
  return s.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  WindowRef keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return FALSE;
  // A window that never had this bar has nothing to tell.
  if (!b->made && !(keep->style & StyleBits(bar))) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    info->nMin = b->info.nMin;
    info->nMax = b->info.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = b->info.nPage;
  if (mask & SIF_POS) info->nPos = b->info.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = b->tracking ? b->trackPos : b->info.nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  WindowRef keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return 0;
  b->made = true;
  int old = b->info.nPos;
  b->info.nPos = pos;
  ClampScroll(b->info);
  if (redraw) InvalidateFrame(keep.get());
  return old;
}

int GetScrollPos(HWND window, int bar) {
  WindowRef keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  return b ? b->info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  WindowRef keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return FALSE;
  b->made = true;
  b->info.nMin = minPos;
  b->info.nMax = maxPos;
  ClampScroll(b->info);
  ShowAsNeeded(keep, bar, false);
  if (redraw) InvalidateFrame(keep.get());
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  DWORD bits = StyleBits(bar);
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bits & WS_VSCROLL) w->scroll[SB_VERT].made = true;
  if (bits & WS_HSCROLL) w->scroll[SB_HORZ].made = true;
  ShowBars(w, bits, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  for (int b = 0; b < 2; ++b)
    if (bar == SB_BOTH || (int)bar == b) w->scroll[b].enabled = arrows == ESB_ENABLE_BOTH;
  InvalidateFrame(w.get());
  return TRUE;
}
