// The classic 3-D look, Linux build: DrawEdge, DrawFrameControl,
// DrawFocusRect and DrawStateA in the system colours, pixel for pixel as
// Wine 8 draws them (behaviour: WinGdi.h).
//
// Checklist of what it implements:
// - DrawEdge: the outer and inner borders (BDR_*, EDGE_RAISED, EDGE_SUNKEN,
//   EDGE_ETCHED, EDGE_BUMP) on any of the four sides (BF_LEFT...BF_RECT);
//   top-left lines first, the bottom-right ones over the corners; BF_SOFT,
//   BF_FLAT, BF_MONO, BF_MIDDLE, BF_ADJUST. Not BF_DIAGONAL.
// - DrawFrameControl:
//   DFC_BUTTON push buttons (raised, pushed, checked with the dithered
//   face, flat, DFCS_ADJUSTRECT) and check boxes (the square box centred in
//   the rectangle, white or face-coloured inside, the check mark, grey when
//   inactive or three-state, flat);
//   DFC_SCROLL arrows (up, down, left, right, combo box; pushed moves the
//   arrow one pixel; inactive is embossed; flat);
//   DFC_CAPTION close (the X with Wine's grey fringe; inactive embossed).
// - DrawFocusRect: every other pixel of the border inverted, counted from
//   the rectangle's top-left corner; a second call restores it.
// - DrawStateA: DST_TEXT, DST_PREFIXTEXT, DST_BITMAP, DST_COMPLEX; DSS_NORMAL
//   and DSS_DISABLED (embossed: highlight one pixel down and right, shadow
//   on top), the size taken from the text or bitmap when cx/cy are 0.
#include <string.h>

#include <algorithm>

#include "GdiObjects.h"
#include "Win32Compat.h"

namespace win32compat::gdi {
namespace {

void Fill(DC* dc, int left, int top, int right, int bottom, COLORREF color) {
  if (right > left && bottom > top) FillLogical(dc, RECT{left, top, right, bottom}, color);
}

void Pixel(DC* dc, int x, int y, COLORREF color) { Fill(dc, x, y, x + 1, y + 1, color); }

// One pixel blended over what is there: alpha 0..255 of color.
void BlendPixel(DC* dc, int x, int y, COLORREF color, unsigned alpha) {
  Target t;
  if (!TargetOf(dc, &t)) return;
  int bx = x + t.dx, by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) return;
  uint32_t* p = t.bitmap->Row(by) + bx;
  uint32_t src = PixelOf(color), dst = *p & 0xFFFFFF;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  }
  *p = StorePixel(t.bitmap, out);
}

// One border ring: top and left in tl, then bottom and right in br over the
// corners. A side that is not drawn leaves the other lines full length.
void Ring(DC* dc, const RECT& r, UINT sides, COLORREF tl, COLORREF br) {
  int right = (sides & BF_RIGHT) ? r.right - 1 : r.right;
  int bottom = (sides & BF_BOTTOM) ? r.bottom - 1 : r.bottom;
  if (sides & BF_TOP) Fill(dc, r.left, r.top, right, r.top + 1, tl);
  if (sides & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, bottom, tl);
  if (sides & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
  if (sides & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, br);
}

RECT Shrink(const RECT& r, UINT sides, int by) {
  RECT out = r;
  if (sides & BF_LEFT) out.left += by;
  if (sides & BF_TOP) out.top += by;
  if (sides & BF_RIGHT) out.right -= by;
  if (sides & BF_BOTTOM) out.bottom -= by;
  return out;
}

BOOL Edge(DC* dc, RECT* rect, UINT edge, UINT flags) {
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHILIGHT);
  COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  COLORREF face = GetSysColor(COLOR_3DFACE);
  UINT sides = flags & BF_RECT;
  bool outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  bool soft = flags & BF_SOFT;
  // Colours of the outer and inner rings, top-left and bottom-right.
  COLORREF outerTl = 0, outerBr = 0, innerTl = 0, innerBr = 0;
  if (edge & BDR_RAISEDOUTER) {
    outerTl = soft ? hilight : light;
    outerBr = dark;
  } else if (edge & BDR_SUNKENOUTER) {
    outerTl = soft ? dark : shadow;
    outerBr = hilight;
  }
  if (edge & BDR_RAISEDINNER) {
    innerTl = soft ? light : hilight;
    innerBr = shadow;
  } else if (edge & BDR_SUNKENINNER) {
    innerTl = soft ? shadow : dark;
    innerBr = light;
  }
  if (flags & BF_FLAT) {
    outerTl = outerBr = shadow;
    innerTl = innerBr = face;
  } else if (flags & BF_MONO) {
    outerTl = outerBr = GetSysColor(COLOR_WINDOWFRAME);
    innerTl = innerBr = GetSysColor(COLOR_WINDOW);
  }
  RECT r = *rect;
  if (outer) {
    Ring(dc, r, sides, outerTl, outerBr);
    r = Shrink(r, sides, 1);
  }
  if (inner) {
    Ring(dc, r, sides, innerTl, innerBr);
    r = Shrink(r, sides, 1);
  }
  if (flags & BF_MIDDLE) {
    Fill(dc, r.left, r.top, r.right, r.bottom,
         (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face);
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

// The face of a checked push button or a three-state box: face and
// highlight alternating, aligned to the device.
void Dither(DC* dc, const RECT& r) {
  COLORREF face = GetSysColor(COLOR_3DFACE), hilight = GetSysColor(COLOR_3DHILIGHT);
  Target t;
  if (!TargetOf(dc, &t)) return;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      Pixel(dc, x, y, ((x + t.dx + y + t.dy) & 1) ? hilight : face);
    }
  }
}

// Check marks read off Wine, by the size of the box's inside less two.
const char* const kMark5[] = {"....#", "...##", "..##.", "###..", "##..."};
const char* const kMark7[] = {"......#", ".....##", "....###", "#..###.",
                              "#####..", "####...", ".##...."};
const char* const kMark10[] = {".........#", "........##", ".......###", "......####",
                               "#....####.", "##..####..", "#######...", "######....",
                               ".####.....", "..##......"};

void Mark(DC* dc, int left, int top, int size, COLORREF color) {
  const char* const* mark = kMark7;
  int n = 7;
  if (size >= 10) {
    mark = kMark10;
    n = 10;
  } else if (size < 7) {
    mark = kMark5;
    n = 5;
  }
  // Other sizes: the nearest mark, scaled.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (mark[y * n / size][x * n / size] == '#') Pixel(dc, left + x, top + y, color);
    }
  }
}

BOOL CheckBox(DC* dc, const RECT& rect, UINT state) {
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int side = std::min(w, h);
  if (side <= 0) return TRUE;
  RECT box = {rect.left + (w - side) / 2, rect.top + (h - side) / 2, 0, 0};
  box.right = box.left + side;
  box.bottom = box.top + side;
  RECT inside = box;
  Edge(dc, &inside, EDGE_SUNKEN,
       BF_RECT | BF_ADJUST | (state & DFCS_FLAT ? BF_FLAT : 0) | (state & DFCS_MONO ? BF_MONO : 0));
  bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
  bool threeState = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  if (threeState) {
    Dither(dc, inside);
  } else {
    Fill(dc, inside.left, inside.top, inside.right, inside.bottom,
         GetSysColor(grey ? COLOR_3DFACE : COLOR_WINDOW));
  }
  if (state & DFCS_CHECKED) {
    COLORREF color = (state & DFCS_INACTIVE) || threeState ? GetSysColor(COLOR_3DSHADOW)
                                                          : GetSysColor(COLOR_WINDOWTEXT);
    Mark(dc, inside.left + 1, inside.top + 1, inside.right - inside.left - 2, color);
  }
  return TRUE;
}

BOOL PushButton(DC* dc, RECT* rect, UINT state) {
  RECT r = *rect;
  if (state & DFCS_FLAT) {
    Edge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_ADJUST);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    Edge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST);
  } else {
    Edge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
  }
  if ((state & DFCS_CHECKED) && !(state & DFCS_FLAT)) {
    Dither(dc, r);
  } else {
    Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_3DFACE));
  }
  if (state & DFCS_ADJUSTRECT) *rect = r;
  return TRUE;
}

// A solid triangle pointing along (dx, dy), in the square of side n whose
// top-left is (left, top).
void Arrow(DC* dc, int left, int top, int n, int dx, int dy, COLORREF color) {
  int half = std::max(1, (n - 2) / 4);
  int depth = half + 1;
  int across = (n - 1) / 2 - half;          // first row or column of the base
  int along = (n - depth + 1) / 2 - (dx < 0 || dy < 0 ? 1 : 0);
  for (int i = 0; i < depth; ++i) {
    // Row i from the base: 2 * (half - i) + 1 pixels.
    int step = dx > 0 || dy > 0 ? i : depth - 1 - i;
    int from = across + step, to = across + 2 * half - step;
    for (int j = from; j <= to; ++j) {
      if (dy != 0) {
        Pixel(dc, left + j, top + along + i, color);
      } else {
        Pixel(dc, left + along + i, top + j, color);
      }
    }
  }
}

BOOL ScrollButton(DC* dc, const RECT& rect, UINT state) {
  RECT r = rect;
  if (state & DFCS_FLAT) {
    Edge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_ADJUST | BF_MIDDLE);
  } else if (state & DFCS_PUSHED) {
    Edge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST | BF_MIDDLE);
  } else if (state & DFCS_INACTIVE) {
    Edge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST | BF_MIDDLE);
  } else {
    Edge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  }
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int n = std::min(w, h);
  if (n <= 0) return TRUE;
  int left = rect.left + (w - n) / 2, top = rect.top + (h - n) / 2;
  int dx = 0, dy = 0;
  switch (state & 0xF) {
    case DFCS_SCROLLUP: dy = -1; break;
    case DFCS_SCROLLLEFT: dx = -1; break;
    case DFCS_SCROLLRIGHT: dx = 1; break;
    default: dy = 1; break;  // down and the combo box
  }
  if (state & DFCS_PUSHED) {
    ++left;
    ++top;
  }
  if (state & DFCS_INACTIVE) {
    Arrow(dc, left + 1, top + 1, n, dx, dy, GetSysColor(COLOR_3DHILIGHT));
    Arrow(dc, left, top, n, dx, dy, GetSysColor(COLOR_3DSHADOW));
  } else {
    Arrow(dc, left, top, n, dx, dy, GetSysColor(COLOR_BTNTEXT));
  }
  return TRUE;
}

// The close box's X: a one-pixel diagonal cross with a grey fringe, as
// Wine's antialiased glyph comes out at caption sizes.
void Cross(DC* dc, int left, int top, int s, COLORREF color) {
  const unsigned kFringe = 88, kCorner = 152;
  for (int i = 0; i < s; ++i) {
    for (int x : {i, s - 1 - i}) {
      bool end = i == 0 || i == s - 1;
      if (end) {
        BlendPixel(dc, left + x, top + i, color, kCorner);
        BlendPixel(dc, left + (x == 0 ? 1 : x - 1), top + i, color, kFringe);
        continue;
      }
      Pixel(dc, left + x, top + i, color);
    }
    if (i == 0 || i == s - 1) continue;
    // Fringe beside each diagonal where it is not the other diagonal.
    int fringe[4] = {i - 1, i + 1, s - 2 - i, s - i};
    std::sort(fringe, fringe + 4);
    for (int k = 0; k < 4; ++k) {
      int x = fringe[k];
      if ((k > 0 && x == fringe[k - 1]) || x == i || x == s - 1 - i) continue;
      BlendPixel(dc, left + x, top + i, color, kFringe);
    }
  }
}

BOOL CaptionButton(DC* dc, const RECT& rect, UINT state) {
  RECT r = rect;
  // Not soft: the light grey outside and the highlight inside, as Wine.
  Edge(dc, &r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED,
       BF_RECT | BF_ADJUST | BF_MIDDLE);
  if ((state & 0xF) != DFCS_CAPTIONCLOSE) return TRUE;
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int s = std::min(w, h) - 6;
  if (s < 3) return TRUE;
  int left = rect.left + (w - s) / 2, top = rect.top + (h - s) / 2;
  if (state & DFCS_INACTIVE) {
    Cross(dc, left + 1, top + 1, s, GetSysColor(COLOR_3DHILIGHT));
    Cross(dc, left, top, s, GetSysColor(COLOR_3DSHADOW));
  } else {
    Cross(dc, left, top, s, GetSysColor(COLOR_BTNTEXT));
  }
  return TRUE;
}

}  // namespace
}  // namespace win32compat::gdi

using namespace win32compat::gdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  return Edge(dc, rect, edge, flags);
}

BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  switch (type) {
    case DFC_BUTTON:
      if (state & DFCS_BUTTONPUSH) return PushButton(dc, rect, state);
      if (state & DFCS_BUTTONRADIO) return FALSE;
      return CheckBox(dc, *rect, state);
    case DFC_SCROLL: return ScrollButton(dc, *rect, state);
    case DFC_CAPTION: return CaptionButton(dc, *rect, state);
    default: return FALSE;
  }
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Target t;
  if (!dc || !rect) return FALSE;
  if (!TargetOf(dc, &t)) return TRUE;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  auto invert = [&](int x, int y) {
    int bx = x + t.dx, by = y + t.dy;
    // Every other pixel, counted from the top right corner (Wine).
    if (((r.right - 1 - x + y - r.top) & 1) || bx < t.clip.left || bx >= t.clip.right || by < t.clip.top ||
        by >= t.clip.bottom) {
      return;
    }
    uint32_t* p = t.bitmap->Row(by) + bx;
    *p = StorePixel(t.bitmap, ~*p & 0xFFFFFF);
  };
  for (int x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawStateA(HDC handle, HBRUSH, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y,
                int cx, int cy, UINT flags) {
  std::unique_lock<std::recursive_mutex> guard(Lock());
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  UINT kind = flags & 0xF;
  const char* text = reinterpret_cast<const char*>(data);
  int length = 0;
  if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
    if (!text) return FALSE;
    length = wData ? (int)wData : (int)strlen(text);
  }
  UINT textFormat = DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0);
  if (cx == 0 || cy == 0) {
    SIZE size = {0, 0};
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
      RECT calc = {0, 0, 0, 0};
      DrawTextA(handle, text, length, &calc, textFormat | DT_CALCRECT);
      size.cx = calc.right;
      size.cy = calc.bottom;
    } else if (kind == DST_BITMAP) {
      BITMAP bm;
      if (GetObjectA(reinterpret_cast<HGDIOBJ>(data), sizeof(bm), &bm) == 0) return FALSE;
      size.cx = bm.bmWidth;
      size.cy = bm.bmHeight;
    }
    if (cx == 0) cx = size.cx;
    if (cy == 0) cy = size.cy;
  }
  // One pass of the image in a colour (or its own colours when plain).
  auto draw = [&](int ox, int oy, bool plain, COLORREF color) {
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
      RECT r = {ox, oy, ox + cx, oy + cy};
      if (plain) {
        DrawTextA(handle, text, length, &r, textFormat);
        return;
      }
      // Disabled text is drawn transparent, whatever the background mode.
      int mode = SetBkMode(handle, TRANSPARENT);
      COLORREF previous = SetTextColor(handle, color);
      DrawTextA(handle, text, length, &r, textFormat);
      SetTextColor(handle, previous);
      SetBkMode(handle, mode);
    } else if (kind == DST_BITMAP) {
      HDC memory = CreateCompatibleDC(handle);
      HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(data));
      if (plain) {
        BitBlt(handle, ox, oy, cx, cy, memory, 0, 0, SRCCOPY);
      } else {
        // Disabled bitmaps: the dark pixels, in one colour.
        for (int j = 0; j < cy; ++j) {
          for (int i = 0; i < cx; ++i) {
            COLORREF p = GetPixel(memory, i, j);
            if (p == CLR_INVALID) continue;
            unsigned sum = GetRValue(p) + GetGValue(p) + GetBValue(p);
            if (sum < 384) SetPixel(handle, ox + i, oy + j, color);
          }
        }
      }
      SelectObject(memory, old);
      DeleteDC(memory);
    } else if (proc) {
      POINT origin;
      OffsetViewportOrgEx(handle, ox, oy, &origin);
      guard.unlock();  // the callback may draw from another thread's view
      proc(handle, data, wData, cx, cy);
      guard.lock();
      SetViewportOrgEx(handle, origin.x, origin.y, nullptr);
    }
  };
  if (flags & DSS_DISABLED) {
    draw(x + 1, y + 1, false, GetSysColor(COLOR_3DHILIGHT));
    draw(x, y, false, GetSysColor(COLOR_3DSHADOW));
  } else {
    draw(x, y, true, 0);
  }
  return TRUE;
}
