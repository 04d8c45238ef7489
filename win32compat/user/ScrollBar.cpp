// The scroll bars of a window's frame (behaviour: WinUser.h): their state.
// The frame painting draws them.
//
// Checklist:
// - SetScrollInfo/GetScrollInfo (SIF_RANGE, SIF_PAGE, SIF_POS,
//   SIF_TRACKPOS), SetScrollPos/GetScrollPos, SetScrollRange: the page is
//   kept within the range and the position within what the page leaves.
// - ShowScrollBar: WS_VSCROLL/WS_HSCROLL and the frame recalculated.
// - EnableScrollBar.
#include <algorithm>

#include "WinBase.h"
#include "WindowManager.h"

using namespace kwwm;

namespace {

ScrollBar* BarOf(HWND window, int bar, WindowPtr* keep) {
  *keep = Check(window);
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

}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return 0;
  SCROLLINFO& s = b->info;
  if (info->fMask & SIF_RANGE) {
    s.nMin = info->nMin;
    s.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
  if (info->fMask & SIF_POS) s.nPos = info->nPos;
  ClampScroll(s);
  if (redraw) InvalidateFrame(keep.get());
  return s.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return FALSE;
  UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    info->nMin = b->info.nMin;
    info->nMax = b->info.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = b->info.nPage;
  if (mask & SIF_POS) info->nPos = b->info.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = b->info.nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return 0;
  int old = b->info.nPos;
  b->info.nPos = pos;
  ClampScroll(b->info);
  if (redraw) InvalidateFrame(keep.get());
  return old;
}

int GetScrollPos(HWND window, int bar) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  return b ? b->info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return FALSE;
  b->info.nMin = minPos;
  b->info.nMax = maxPos;
  ClampScroll(b->info);
  if (redraw) InvalidateFrame(keep.get());
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL
                                             : bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL)
                                                              : 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style != w->style) {
    w->style = style;
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  for (int b = 0; b < 2; ++b)
    if (bar == SB_BOTH || (int)bar == b) w->scroll[b].enabled = arrows == ESB_ENABLE_BOTH;
  InvalidateFrame(w.get());
  return TRUE;
}
