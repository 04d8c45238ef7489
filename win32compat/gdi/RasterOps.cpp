// Pixels and raster operations, Linux build (behaviour: WinGdi.h).
//
// Checklist:
// - SetPixel/GetPixel; a monochrome bitmap stores black or white.
// - PatBlt and BitBlt with any ternary raster operation (BitBlt clipped to
//   the source bitmap, colour to monochrome through the source's background
//   colour and back through the destination's text and background colours).
// - FillRect, FrameRect, InvertRect (brush handles or COLOR_x + 1).
// - Lines: LineTo, Polyline; solid, dotted and dashed pens (opaque gaps in
//   the background colour), pen widths, the ROP2 mix; Rectangle.
#include <stdlib.h>

#include <algorithm>

#include "GdiObjects.h"
#include "Win32Compat.h"

namespace win32compat::gdi {
namespace {

// Draws pixels into a DC's target bitmap, shifting logical coordinates by the target's dx and dy
// and clipping to its clip rectangle. Every path that writes a pixel through StorePixel stores
// black or white on a monochrome bitmap. Rop3 and Rop2 evaluate any ternary or binary raster code
// bit by bit. PatternBlt serves PatBlt, FillRect, FrameRect, InvertRect and BitBlt codes without a
// source, while DrawLine walks each pen segment pixel by pixel under the pen's dash pattern. Each
// public entry point holds the recursive Lock() throughout.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // The listed codes are shortcuts for what the loop computes. For example, 0xCC sets bits 2, 3, 6
  // and 7, exactly the indices with the source bit, so the result is s.
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s & 0xFFFFFF;
    case 0xAA: return d;
    default: break;
  }
  // Bit i of the code is the output where the pattern, source and destination bits equal bits 4, 2
  // and 1 of i. For example, 0x5A sets i = 1, 3, 4 and 6, which combine to p ^ d. The complements
  // set high bits, hence the final mask.
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (code & (1 << i)) result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
  if (mode == R2_COPYPEN) return p;
  // Modes 1 to 16 become a 4-bit table, mode - 1, whose bit i is the output for pen bit i & 2 and
  // destination bit i & 1. R2_COPYPEN (13) gives 0b1100, the pen itself. Any mode outside 1..16
  // acts as R2_COPYPEN.
  int table = (mode >= 1 && mode <= 16 ? mode : R2_COPYPEN) - 1;
  uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    if (table & (1 << i)) result |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

// The source matters when some pair of code bits differing only in the source bit (i and i + 2)
// differ. SRCCOPY's 0xCC ^ 0x33 = 0xFF, masked 0x33, so yes; PATCOPY's 0xF0 ^ 0x3C = 0xCC, masked
// 0, so no.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
// Same test for the pattern bit (i and i + 4). DSTINVERT's 0x55 ^ 0x05 = 0x50 masks to 0, so it
// needs no pattern, which lets InvertRect run with a hollow brush.
bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// One pixel of a pen or shape, through the DC's ROP2, if inside the clip.
void PlotPixel(const Target& t, int x, int y, uint32_t pixel, int rop2) {
  // Logical coordinates shift into bitmap coordinates; the mix reads only the destination's low 24
  // bits.
  int bx = x + t.dx;
  int by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) return;
  uint32_t* p = t.bitmap->Row(by) + bx;
  *p = StorePixel(t.bitmap, Rop2(rop2, pixel, *p & 0xFFFFFF));
}

// Pens draw line pixels through a dash pattern; gaps get the background
// colour in opaque mode.
struct PenStroke {
  // PS_DOT alternates three pixels on and three off, and PS_DASH draws 18 of every 24 steps; any
  // other style is solid. Steps count from each DrawLine call, so the pattern restarts per
  // segment.
  bool on(int step) const {
    if (style == PS_DOT) return (step / 3) % 2 == 0;
    if (style == PS_DASH) return step % 24 < 18;
    return true;
  }
  int style;
};

void DrawLine(DC* dc, int x0, int y0, int x1, int y1) {
  Pen* pen = dc->state.pen;
  // A null pen, or a DC without a target, draws nothing.
  if (!pen || pen->style == PS_NULL) return;
  Target t;
  if (!TargetOf(dc, &t)) return;
  uint32_t pixel = PixelOf(PenColor(dc, pen));
  uint32_t gap = PixelOf(dc->state.bkColor);
  bool opaqueGaps = dc->state.bkMode == OPAQUE;
  PenStroke stroke{pen->style};
  int width = std::max(1, pen->width);
  // A width-by-width square is centred on each line pixel, with the extra pixel right and below:
  // width 4 gives half 1 and offsets -1 to 2.
  int half = (width - 1) / 2;
  // Bresenham's walk: err tracks the distance from the true line, and each step moves x, y or
  // both.
  int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  // The loop stops on reaching (x1, y1) without plotting it, so the end point is left out and a
  // zero-length line draws nothing.
  for (int step = 0; !(x == x1 && y == y1); ++step) {
    bool on = stroke.on(step);
    // Gaps are drawn only in OPAQUE mode, in the background colour.
    if (on || opaqueGaps) {
      for (int oy = -half; oy < width - half; ++oy) {
        for (int ox = -half; ox < width - half; ++ox) {
          PlotPixel(t, x + ox, y + oy, on ? pixel : gap, dc->state.rop2);
        }
      }
    }
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// PatBlt/FillRect over a logical rectangle with the DC's brush.
BOOL PatternBlt(DC* dc, int x, int y, int width, int height, DWORD rop, Brush* brush) {
  RECT r = {x, y, x + width, y + height};
  // A negative extent counts back from x (y), x itself included.
  if (width < 0) {
    // For example, x 10 with width -3 covers 8 to 10.
    r.left = x + width + 1;
    r.right = x + 1;
  }
  if (height < 0) {
    r.top = y + height + 1;
    r.bottom = y + 1;
  }
  uint8_t code = (uint8_t)(rop >> 16);
  COLORREF color = 0;
  // A hollow or null brush leaves color at 0, which is then used only by codes that ignore the
  // pattern.
  bool hasPattern = BrushColor(dc, brush, &color);
  if (RopUsesPattern(rop) && !hasPattern) return TRUE;  // a hollow brush paints nothing
  Target t;
  if (!TargetOf(dc, &t)) return TRUE;
  RECT target = {r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy};
  RECT clipped;
  if (!IntersectRect(&clipped, &target, &t.clip)) return TRUE;
  // The brush colour becomes black or white first on a monochrome target. PATCOPY then fills
  // directly; other codes mix per pixel with a zero source.
  uint32_t p = StorePixel(t.bitmap, PixelOf(color));
  if (code == 0xF0) {
    FillPixels(t.bitmap, clipped, p);
    return TRUE;
  }
  for (int by = clipped.top; by < clipped.bottom; ++by) {
    uint32_t* row = t.bitmap->Row(by);
    for (int bx = clipped.left; bx < clipped.right; ++bx) {
      row[bx] = StorePixel(t.bitmap, Rop3(code, p, 0, row[bx] & 0xFFFFFF));
    }
  }
  return TRUE;
}

}  // namespace

// The top byte is dropped. On a monochrome bitmap a channel sum of 384 or more stores white:
// RGB(128, 128, 128) sums to 384 and is white, RGB(127, 127, 127) sums to 381 and is black.
uint32_t StorePixel(const Bitmap* bitmap, uint32_t pixel) {
  pixel &= 0xFFFFFF;
  if (bitmap->bitsPixel != 1) return pixel;
  unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
  return sum >= 384 ? 0xFFFFFF : 0;
}

// rect is in bitmap coordinates and must already lie inside the bitmap; nothing is clipped here.
void FillPixels(Bitmap* bitmap, const RECT& rect, uint32_t pixel) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint32_t* row = bitmap->Row(y);
    std::fill(row + rect.left, row + rect.right, pixel);
  }
}

// Paints a plain colour with no raster operation, after moving the logical rectangle into bitmap
// coordinates and clipping it.
void FillLogical(DC* dc, const RECT& rect, COLORREF color) {
  Target t;
  if (!TargetOf(dc, &t)) return;
  RECT target = {rect.left + t.dx, rect.top + t.dy, rect.right + t.dx, rect.bottom + t.dy};
  RECT clipped;
  if (IntersectRect(&clipped, &target, &t.clip)) {
    FillPixels(t.bitmap, clipped, StorePixel(t.bitmap, PixelOf(color)));
  }
}

}  // namespace win32compat::gdi

using namespace win32compat::gdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Target t;
  // Returns the colour actually stored, so a monochrome target reports black or white; a point
  // outside the clip gives CLR_INVALID.
  if (!dc || !TargetOf(dc, &t)) return CLR_INVALID;
  int bx = x + t.dx, by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) {
    return CLR_INVALID;
  }
  uint32_t stored = StorePixel(t.bitmap, PixelOf(color));
  t.bitmap->Row(by)[bx] = stored;
  return ColorOf(stored);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Target t;
  // A pixel outside the clip gives CLR_INVALID even when it lies inside the bitmap.
  if (!dc || !TargetOf(dc, &t)) return CLR_INVALID;
  int bx = x + t.dx, by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) {
    return CLR_INVALID;
  }
  return ColorOf(t.bitmap->Row(by)[bx]);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  // Codes that read a source are refused; PatBlt has no source DC.
  if (!dc || RopUsesSource(rop)) return FALSE;
  return PatternBlt(dc, x, y, width, height, rop, dc->state.brush);
}

BOOL BitBlt(HDC handle, int x, int y, int cx, int cy, HDC sourceHandle, int x1, int y1, DWORD rop) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // A code without a source needs no source DC and goes through PatternBlt, where negative extents
  // count back. With a source, a non-positive extent draws nothing yet returns TRUE.
  if (!RopUsesSource(rop)) return PatternBlt(dc, x, y, cx, cy, rop, dc->state.brush);
  DC* source = FindDC(sourceHandle);
  if (!source) return FALSE;
  if (cx <= 0 || cy <= 0) return TRUE;
  Target t;
  if (!TargetOf(dc, &t)) return TRUE;
  Bitmap* sb = source->bitmap;
  // The source rectangle in source bitmap coordinates, clipped to the source
  // DC's visible part (its bitmap); only what survives is copied.
  int sdx = source->base.x + source->state.viewport.x;
  int sdy = source->base.y + source->state.viewport.y;
  RECT src = {x1 + sdx, y1 + sdy, x1 + sdx + cx, y1 + sdy + cy};
  RECT srcClipped;
  RECT sourceVisible = VisibleOf(source);
  if (!IntersectRect(&srcClipped, &src, &sourceVisible)) return TRUE;
  // Source bitmap (sx, sy) lands on destination bitmap (sx + ox, sy + oy).
  int ox = x + t.dx - src.left;
  int oy = y + t.dy - src.top;
  // Example: x 5, dx 0, x1 10 and sdx 2 give src.left 12 and ox -7, so source column 12 lands on
  // destination column 5.
  RECT dst = {srcClipped.left + ox, srcClipped.top + oy, srcClipped.right + ox,
              srcClipped.bottom + oy};
  RECT dstClipped;
  if (!IntersectRect(&dstClipped, &dst, &t.clip)) return TRUE;
  int w = dstClipped.right - dstClipped.left;
  int h = dstClipped.bottom - dstClipped.top;
  // Read the source first: it may be the destination bitmap itself.
  std::vector<uint32_t> pixels((size_t)w * h);
  // Colour to monochrome: a source pixel equal to the source DC's background colour becomes white,
  // anything else black. Monochrome to colour: white becomes the destination's background colour
  // and black its text colour.
  bool toMono = t.bitmap->bitsPixel == 1 && sb->bitsPixel != 1;
  bool fromMono = sb->bitsPixel == 1 && t.bitmap->bitsPixel != 1;
  uint32_t sourceBk = PixelOf(source->state.bkColor);
  uint32_t monoBlack = PixelOf(dc->state.textColor);
  uint32_t monoWhite = PixelOf(dc->state.bkColor);
  for (int row = 0; row < h; ++row) {
    // Subtracting the offsets gives the source bitmap position of each destination pixel.
    const uint32_t* in = sb->Row(dstClipped.top - oy + row) + (dstClipped.left - ox);
    uint32_t* out = &pixels[(size_t)row * w];
    for (int col = 0; col < w; ++col) {
      uint32_t s = in[col] & 0xFFFFFF;
      if (toMono) s = s == sourceBk ? 0xFFFFFF : 0;
      if (fromMono) s = s ? monoWhite : monoBlack;
      out[col] = s;
    }
  }
  uint8_t code = (uint8_t)(rop >> 16);
  COLORREF brushColor = 0;
  // With a hollow brush the pattern is 0, black.
  uint32_t pattern = BrushColor(dc, dc->state.brush, &brushColor) ? PixelOf(brushColor) : 0;
  for (int row = 0; row < h; ++row) {
    uint32_t* out = t.bitmap->Row(dstClipped.top + row) + dstClipped.left;
    const uint32_t* in = &pixels[(size_t)row * w];
    // A plain source copy skips the per-pixel mix, except into a monochrome destination filled
    // from colour, which takes the loop below.
    if (code == 0xCC && !toMono) {
      std::copy(in, in + w, out);
      continue;
    }
    for (int col = 0; col < w; ++col) {
      // StorePixel keeps a monochrome destination black or white after the mix.
      out[col] = StorePixel(t.bitmap, Rop3(code, pattern, in[col], out[col] & 0xFFFFFF));
    }
  }
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Brush* brush = ResolveBrush(brushHandle);
  // Accepts a brush handle or COLOR_x + 1, and returns 1 even when clipping leaves nothing to
  // paint.
  if (!dc || !rect || !brush) return 0;
  PatternBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
             PATCOPY, brush);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Brush* brush = ResolveBrush(brushHandle);
  if (!dc || !rect || !brush) return 0;
  RECT r = *rect;
  // An empty or inverted rectangle draws nothing but still succeeds.
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  int w = r.right - r.left, h = r.bottom - r.top;
  // Four one-pixel strips: top, bottom, left, right. The corners are painted twice, which PATCOPY
  // leaves unchanged.
  PatternBlt(dc, r.left, r.top, w, 1, PATCOPY, brush);
  PatternBlt(dc, r.left, r.bottom - 1, w, 1, PATCOPY, brush);
  PatternBlt(dc, r.left, r.top, 1, h, PATCOPY, brush);
  PatternBlt(dc, r.right - 1, r.top, 1, h, PATCOPY, brush);
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  // DSTINVERT ignores the pattern, so any selected brush, hollow included, inverts.
  return PatternBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                    DSTINVERT, dc->state.brush);
}


// ---------------------------------------------------------------------------
// Lines and shapes

BOOL LineTo(HDC handle, int x, int y) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // The end point is not drawn. The current position moves to it even when the pen is null or
  // nothing is drawn.
  DrawLine(dc, dc->state.position.x, dc->state.position.y, x, y);
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  // Each segment starts at the previous one's end, so inner vertices are drawn while the final
  // point is not. The dash pattern restarts each segment, and the current position is left alone.
  for (int i = 1; i < count; ++i) {
    DrawLine(dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Swapping lets the corners come in either order.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Pen* pen = dc->state.pen;
  bool outline = pen && pen->style != PS_NULL;
  // Without an outline the shape is one pixel smaller on the right and bottom.
  RECT inside = outline ? RECT{left + 1, top + 1, right - 1, bottom - 1}
                        : RECT{left, top, right - 1, bottom - 1};
  // Example: Rectangle(0, 0, 4, 3) with a pen fills x 1..2 at y 1 and outlines x 0..3, y 0..2.
  // Without a pen it fills x 0..2, y 0..1.
  COLORREF color;
  if (BrushColor(dc, dc->state.brush, &color) && inside.left < inside.right &&
      inside.top < inside.bottom) {
    FillLogical(dc, inside, color);
  }
  // Each side ends where the next begins, so the four lines, each missing its end point, still
  // close the outline. The outline needs at least 2 by 2.
  if (outline && right - left >= 2 && bottom - top >= 2) {
    DrawLine(dc, left, top, right - 1, top);
    DrawLine(dc, right - 1, top, right - 1, bottom - 1);
    DrawLine(dc, right - 1, bottom - 1, left, bottom - 1);
    DrawLine(dc, left, bottom - 1, left, top);
  }
  return TRUE;
}

