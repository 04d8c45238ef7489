// A software GDI on 32-bit pixels, Linux build: drawing objects, device
// contexts, bitmaps and the pixel operations (behaviour: WinGdi.h, Surface.h).
//
// Checklist of what it implements:
// - Handles: a table of live objects; stale and made-up handles fail.
//   DeleteObject of a selected object defers until it is deselected; stock
//   objects ignore it.
// - Stock objects: the white, light grey, grey, dark grey, black and hollow
//   brushes, DC_BRUSH, DC_PEN, the white, black and null pens, the 1x1
//   monochrome bitmap of a new memory DC (fonts: GdiText.cpp).
// - Bitmaps: CreateBitmap (1 and 32 bits), CreateCompatibleBitmap,
//   CreateDIBSection (32 bits, top-down or bottom-up), GetDIBits and
//   SetDIBits (1, 4, 8, 24, 32 bits), GetObjectA (BITMAP, DIBSECTION,
//   LOGBRUSH, LOGPEN, LOGFONTA), GetObjectType; surfaces (Surface.h).
// - Device contexts: CreateCompatibleDC, surface DCs, DeleteDC, SelectObject,
//   GetCurrentObject, SaveDC/RestoreDC, the viewport origin, one clip
//   rectangle (IntersectClipRect, GetClipBox), GetDeviceCaps.
// - Pixels: SetPixel/GetPixel, PatBlt and BitBlt with any ternary raster
//   operation (BitBlt clipped to the source bitmap, monochrome conversions),
//   FillRect, FrameRect, InvertRect, lines (MoveToEx, LineTo, Polyline; solid,
//   dotted and dashed pens, ROP2), Rectangle.
// - Rectangle arithmetic: OffsetRect, InflateRect, IntersectRect, UnionRect,
//   IsRectEmpty, PtInRect, CopyRect, SetRectEmpty, EqualRect.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>

#include "GdiObjects.h"
#include "Surface.h"
#include "Win32Compat.h"

namespace kwgdi {

namespace {

// The largest bitmap made: 2^28 pixels (1 GiB).
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// The process-wide registry of GDI objects. It holds the map from handle to live object, the
// counter for the next handle, the stock objects indexed by the GetStockObject constants up to
// DC_PEN, and the stock bitmap.
struct Table {
  std::unordered_map<uintptr_t, Object*> objects;
  // Handles start at 0x10000 and grow by 0x10, so none falls in 1..0xFF, the range ResolveBrush
  // reads as system colour numbers. No handle is handed out twice, so a deleted object's handle is
  // never found again.
  uintptr_t next = 0x10000;
  Object* stock[DC_PEN + 1] = {};
  // This stays null until MakeStockObjects has run, and Stocked tests it to create the stock
  // objects once.
  Bitmap* stockBitmap = nullptr;
};

Table& Objects() {
  static Table* table = new Table();  // lives for the whole process
  return *table;
}

// The handle is erased from the map before the object is freed, so Find on it fails from then on.
void Destroy(Object* object) {
  Objects().objects.erase(object->handle);
  delete object;
}

void Retain(Object* object) {
  if (object) ++object->selections;
}

// A count reaching zero destroys the object only when DeleteObject was already called on it while
// it was still selected.
void Release(Object* object) {
  if (!object) return;
  --object->selections;
  if (object->selections <= 0 && object->pendingDelete) Destroy(object);
}

// The colour is masked to 24 bits, so flag bits in the high byte of a COLORREF never reach the
// pixels.
Brush* NewBrush(COLORREF color, bool hollow, bool stock) {
  Brush* brush = new Brush();
  brush->color = color & 0xFFFFFF;
  brush->hollow = hollow;
  brush->stock = stock;
  Register(brush);
  return brush;
}

Pen* NewPen(int style, int width, COLORREF color, bool stock) {
  Pen* pen = new Pen();
  pen->style = style;
  pen->width = width;
  pen->color = color & 0xFFFFFF;
  pen->stock = stock;
  Register(pen);
  return pen;
}

// Sizes of zero or less fail, and so do sizes above kMaxPixels. The product is taken in 64 bits,
// so 70000 x 70000 is rejected instead of overflowing. Pixels start at 0, which is black.
Bitmap* NewBitmap(int width, int height, int bitsPixel) {
  if (width <= 0 || height <= 0 || (int64_t)width * height > kMaxPixels) return nullptr;
  Bitmap* bitmap = new Bitmap();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPixel = bitsPixel;
  bitmap->owned.assign((size_t)width * height, 0);
  bitmap->bits = bitmap->owned.data();
  Register(bitmap);
  return bitmap;
}

void MakeStockObjects(Table& table) {
  table.stock[WHITE_BRUSH] = NewBrush(RGB(255, 255, 255), false, true);
  table.stock[LTGRAY_BRUSH] = NewBrush(RGB(192, 192, 192), false, true);
  table.stock[GRAY_BRUSH] = NewBrush(RGB(128, 128, 128), false, true);
  table.stock[DKGRAY_BRUSH] = NewBrush(RGB(64, 64, 64), false, true);
  table.stock[BLACK_BRUSH] = NewBrush(RGB(0, 0, 0), false, true);
  table.stock[NULL_BRUSH] = NewBrush(0, true, true);
  table.stock[WHITE_PEN] = NewPen(PS_SOLID, 1, RGB(255, 255, 255), true);
  table.stock[BLACK_PEN] = NewPen(PS_SOLID, 1, RGB(0, 0, 0), true);
  table.stock[NULL_PEN] = NewPen(PS_NULL, 1, 0, true);
  table.stock[DC_BRUSH] = NewBrush(RGB(255, 255, 255), false, true);
  table.stock[DC_PEN] = NewPen(PS_SOLID, 1, RGB(0, 0, 0), true);
  // MakeStockFont may return null; that slot then stays empty and GetStockObject returns null for
  // it.
  for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                    DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
    Font* font = MakeStockFont(index);
    if (font) {
      font->stock = true;
      Register(font);
    }
    table.stock[index] = font;
  }
  // The bitmap a new memory DC holds: one pixel at depth 1, set to white.
  table.stockBitmap = NewBitmap(1, 1, 1);
  table.stockBitmap->stock = true;
  table.stockBitmap->owned[0] = 0xFFFFFF;
}

// Creates the stock objects on first use. Every call to Find goes through here, so any handle
// lookup sees them.
Table& Stocked() {
  Table& table = Objects();
  if (!table.stockBitmap) MakeStockObjects(table);
  return table;
}

// The kind check makes a handle of the wrong type, such as a pen passed as a brush, give null.
template <class T>
T* FindAs(const void* handle, Kind kind) {
  Object* object = Find(handle);
  return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// The overlap is written even when it is empty. The result tells whether at least one pixel
// remains.
bool Intersect(RECT* out, const RECT& a, const RECT& b) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

// The visible part of a device context in bitmap coordinates, before the
// user's clip rectangle.
RECT VisibleOf(const DC* dc) {
  RECT all = {0, 0, dc->bitmap->width, dc->bitmap->height};
  RECT visible = all;
  // When baseClip misses the bitmap entirely, the visible part becomes the zero rectangle.
  if (!dc->memory && !Intersect(&visible, all, dc->baseClip)) visible = RECT{0, 0, 0, 0};
  return visible;
}

// Computes a ternary raster operation on 24-bit pixels, with the common codes answered directly.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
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
  // Bit i of the code covers the pattern, source and destination combination i = 4*P + 2*S + D.
  // Each set bit adds that minterm for all 24 colour bits at once. For example, 0xC0 sets bits 6
  // and 7 and gives p & s.
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (code & (1 << i)) result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

// The ROP2 mode minus 1 is a 4-bit truth table indexed by 2*P + D. For example, R2_XORPEN (7)
// gives 6, bits 1 and 2, which is p ^ d. A mode outside 1..16 acts as R2_COPYPEN.
uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
  if (mode == R2_COPYPEN) return p;
  int table = (mode >= 1 && mode <= 16 ? mode : R2_COPYPEN) - 1;
  uint32_t result = 0;
  for (int i = 0; i < 4; ++i) {
    if (table & (1 << i)) result |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

// A code uses the source when shifting by 2 bits changes it in the source columns. For example,
// SRCCOPY 0xCC: 0xCC ^ 0x33 masked by 0x33 is non-zero; PATCOPY 0xF0: 0xF0 ^ 0x3C masked by 0x33
// is zero. RopUsesPattern compares 4 bits apart in the same way.
bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// One pixel of a pen or shape, through the DC's ROP2, if inside the clip.
void PlotPixel(const Target& t, int x, int y, uint32_t pixel, int rop2) {
  // Logical coordinates are turned into bitmap coordinates, and the pixel is dropped when it lies
  // outside the clip.
  int bx = x + t.dx;
  int by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) return;
  uint32_t* p = t.bitmap->Row(by) + bx;
  *p = StorePixel(t.bitmap, Rop2(rop2, pixel, *p & 0xFFFFFF));
}

// The new object is retained before the old one is released. Selecting an object that is already
// selected and waiting for deletion therefore never drops its count to zero on the way.
void SelectInto(Object* object, Object** slot) {
  Retain(object);
  Release(*slot);
  *slot = object;
}

// Returns a copy of the state after adding one count to its brush, pen and font. The copy is owned
// by whoever keeps it and is balanced later by ReleaseState.
DcState Retained(const DcState& state) {
  Retain(state.brush);
  Retain(state.pen);
  Retain(state.font);
  return state;
}

void ReleaseState(const DcState& state) {
  Release(state.brush);
  Release(state.pen);
  Release(state.font);
}

// Pens draw line pixels through a dash pattern; gaps get the background
// colour in opaque mode.
struct PenStroke {
  // For a step counted from the line's start: PS_DOT gives 3 pixels on and 3 off, PS_DASH gives 18
  // on and 6 off, and every other style is solid.
  bool on(int step) const {
    if (style == PS_DOT) return (step / 3) % 2 == 0;
    if (style == PS_DASH) return step % 24 < 18;
    return true;
  }
  int style;
};

// Draws a Bresenham line from (x0, y0) up to but not including (x1, y1). Each pixel becomes a
// width x width square passed through the DC's ROP2. The step count drives the dash pattern.
void DrawLine(DC* dc, int x0, int y0, int x1, int y1) {
  Pen* pen = dc->state.pen;
  if (!pen || pen->style == PS_NULL) return;
  Target t;
  if (!TargetOf(dc, &t)) return;
  // The stock DC_PEN draws in the colour set by SetDCPenColor, not in its own colour.
  COLORREF color = pen == static_cast<Pen*>(Objects().stock[DC_PEN]) ? dc->state.dcPenColor
                                                                      : pen->color;
  uint32_t pixel = PixelOf(color);
  uint32_t gap = PixelOf(dc->state.bkColor);
  bool opaqueGaps = dc->state.bkMode == OPAQUE;
  PenStroke stroke{pen->style};
  int width = std::max(1, pen->width);
  // The square spans -half .. width-half-1 around the point. For example, width 3 covers -1..1,
  // and width 4 covers -1..2.
  int half = (width - 1) / 2;
  int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  // The loop stops before plotting the end point, so a line from a point to itself draws nothing,
  // and LineTo chains don't draw shared points twice.
  for (int step = 0; !(x == x1 && y == y1); ++step) {
    bool on = stroke.on(step);
    if (on || opaqueGaps) {
      for (int oy = -half; oy < width - half; ++oy) {
        for (int ox = -half; ox < width - half; ++ox) {
          PlotPixel(t, x + ox, y + oy, on ? pixel : gap, dc->state.rop2);
        }
      }
    }
    // Standard Bresenham error step; on a diagonal, both tests pass and x and y move together.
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
  // Handles a rectangle given by corner and extent. The brush colour is the pattern, and there is
  // no source.
  RECT r = {x, y, x + width, y + height};
  // A negative extent counts back from x (y), x itself included.
  if (width < 0) {
    // For example, x = 10 and width = -3 give left 8 and right 11, so pixels 8, 9 and 10 are
    // covered.
    r.left = x + width + 1;
    r.right = x + 1;
  }
  if (height < 0) {
    r.top = y + height + 1;
    r.bottom = y + 1;
  }
  uint8_t code = (uint8_t)(rop >> 16);
  COLORREF color = 0;
  bool hasPattern = BrushColor(dc, brush, &color);
  // Raster operations that ignore the pattern, such as DSTINVERT, still run with a hollow or null
  // brush.
  if (RopUsesPattern(rop) && !hasPattern) return TRUE;  // a hollow brush paints nothing
  Target t;
  if (!TargetOf(dc, &t)) return TRUE;
  RECT target = {r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy};
  RECT clipped;
  if (!Intersect(&clipped, target, t.clip)) return TRUE;
  // The pattern goes through StorePixel first, so on a 1-bit bitmap it is already black or white.
  uint32_t p = StorePixel(t.bitmap, PixelOf(color));
  // PATCOPY needs no read of the destination, so the clipped area is filled directly.
  if (code == 0xF0) {
    FillPixels(t.bitmap, clipped, p);
    return TRUE;
  }
  for (int by = clipped.top; by < clipped.bottom; ++by) {
    uint32_t* row = t.bitmap->Row(by);
    for (int bx = clipped.left; bx < clipped.right; ++bx) {
      // The source operand is 0 here, since the callers only pass codes that don't use it.
      row[bx] = StorePixel(t.bitmap, Rop3(code, p, 0, row[bx] & 0xFFFFFF));
    }
  }
  return TRUE;
}

// Converts one DIB row of 1, 4, 8, 24 or 32 bits into 0x00RRGGBB pixels. Paletted depths look
// their index up in the colour table.
void ReadDibRow(const uint8_t* src, int bitCount, const RGBQUAD* colors, int colorCount,
                int width, uint32_t* out) {
  auto fromTable = [&](unsigned index) -> uint32_t {
    // An index past the colour table gives black.
    if ((int)index >= colorCount) return 0;
    const RGBQUAD& q = colors[index];
    return ((uint32_t)q.rgbRed << 16) | ((uint32_t)q.rgbGreen << 8) | q.rgbBlue;
  };
  for (int x = 0; x < width; ++x) {
    switch (bitCount) {
      case 32: {
        uint32_t v;
        memcpy(&v, src + x * 4, 4);
        out[x] = v & 0xFFFFFF;
        break;
      }
      case 24:
        out[x] = ((uint32_t)src[x * 3 + 2] << 16) | ((uint32_t)src[x * 3 + 1] << 8) | src[x * 3];
        break;
      case 8: out[x] = fromTable(src[x]); break;
      // Even x reads the high nibble and odd x the low nibble.
      case 4: out[x] = fromTable((src[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF); break;
      // The leftmost pixel is the most significant bit of each byte.
      case 1: out[x] = fromTable((src[x / 8] >> (7 - (x & 7))) & 1); break;
      default: out[x] = 0; break;
    }
  }
}

// Gives the number of colour-table entries. A nonzero biClrUsed below 2^bits wins; otherwise the
// count is the full 2^bits. For example, 8 bits with biClrUsed 16 gives 16, with 0 it gives 256,
// and above 8 bits there is no table.
int ColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int most = 1 << h.biBitCount;
  return h.biClrUsed && (int)h.biClrUsed < most ? (int)h.biClrUsed : most;
}

// Each row is padded to a multiple of 4 bytes. For example, width 3 at 24 bits is 72 bits, which
// rounds to 96 bits, or 12 bytes.
size_t DibStride(int width, int bitCount) { return (((size_t)width * bitCount + 31) / 32) * 4; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::recursive_mutex& Lock() {
  // The lock is recursive, so a function holding it may call other entry points that lock again on
  // the same thread.
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

Bitmap::~Bitmap() {
  // Only a DIB section's pixels come from calloc. Other bitmaps keep their pixels in the owned
  // vector, which frees itself.
  if (dibSection) free(bits);
}

// Gives the object the next handle and records it in the map; it does not create the stock
// objects.
uintptr_t Register(Object* object) {
  Table& table = Objects();
  object->handle = table.next;
  table.next += 0x10;
  table.objects[object->handle] = object;
  return object->handle;
}

Object* Find(const void* handle) {
  // Looking up any handle first creates the stock objects, so their handles are live before a
  // caller can ask for them.
  Table& table = Stocked();
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

DC* FindDC(HDC dc) { return FindAs<DC>(dc, Kind::DC); }
Bitmap* FindBitmap(const void* handle) { return FindAs<Bitmap>(handle, Kind::Bitmap); }
Brush* FindBrush(const void* handle) { return FindAs<Brush>(handle, Kind::Brush); }
Font* FindFont(const void* handle) { return FindAs<Font>(handle, Kind::Font); }

Brush* MakeStockBrush(COLORREF color, bool hollow) { return NewBrush(color, hollow, true); }

// Fills target with the bitmap, the logical-to-bitmap offset (base plus viewport origin) and the
// clip in bitmap coordinates. The clip is the visible part narrowed by the user clip. False means
// nothing can be drawn.
bool TargetOf(DC* dc, Target* target) {
  if (!dc || !dc->bitmap) return false;
  RECT clip = VisibleOf(dc);
  if (dc->state.hasUserClip && !Intersect(&clip, clip, dc->state.userClip)) return false;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return false;
  target->bitmap = dc->bitmap;
  target->dx = dc->base.x + dc->state.viewport.x;
  target->dy = dc->base.y + dc->state.viewport.y;
  target->clip = clip;
  return true;
}

// Plain pixels pass through, masked to 24 bits. On a 1-bit bitmap a pixel becomes white when its
// channel sum is at least 384, otherwise black. For example, 0x808080 (sum 384) is white, and
// 0x7F7F7F (sum 381) is black.
uint32_t StorePixel(const Bitmap* bitmap, uint32_t pixel) {
  pixel &= 0xFFFFFF;
  if (bitmap->bitsPixel != 1) return pixel;
  unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
  return sum >= 384 ? 0xFFFFFF : 0;
}

void FillPixels(Bitmap* bitmap, const RECT& rect, uint32_t pixel) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint32_t* row = bitmap->Row(y);
    std::fill(row + rect.left, row + rect.right, pixel);
  }
}

// Fills a logical rectangle with one colour, translated into bitmap coordinates and clipped; the
// ROP2 is not applied.
void FillLogical(DC* dc, const RECT& rect, COLORREF color) {
  Target t;
  if (!TargetOf(dc, &t)) return;
  RECT target = {rect.left + t.dx, rect.top + t.dy, rect.right + t.dx, rect.bottom + t.dy};
  RECT clipped;
  if (Intersect(&clipped, target, t.clip)) {
    FillPixels(t.bitmap, clipped, StorePixel(t.bitmap, PixelOf(color)));
  }
}

// False for a null or hollow brush, which paints nothing. The stock DC_BRUSH paints in the colour
// set by SetDCBrushColor.
bool BrushColor(DC* dc, Brush* brush, COLORREF* color) {
  if (!brush || brush->hollow) return false;
  *color = brush == static_cast<Brush*>(Objects().stock[DC_BRUSH]) ? dc->state.dcBrushColor
                                                                   : brush->color;
  return true;
}

// Brush arguments from 1 to 0xFF stand for system colour number plus 1. For example, 16 asks for
// the brush of colour 15. An invalid colour number gives null, and anything else must be a live
// brush handle.
Brush* ResolveBrush(HBRUSH brush) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 0xFF) {
    int index = (int)value - 1;
    return SysColorValid(index) ? FindBrush(GetSysColorBrush(index)) : nullptr;
  }
  return FindBrush(brush);
}

}  // namespace kwgdi

using namespace kwgdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

// ---------------------------------------------------------------------------
// Surfaces

HBITMAP KwCreateSurface(int width, int height) {
  KW_GDI_LOCK;
  // The stock objects are registered before the surface takes its handle.
  Stocked();
  Bitmap* bitmap = NewBitmap(width, height, 32);
  return bitmap ? reinterpret_cast<HBITMAP>(bitmap->handle) : nullptr;
}

bool KwSurfacePixels(HBITMAP surface, KwPixels* pixels) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(surface);
  // Only 32-bit top-down bitmaps expose their pixels. A bottom-up DIB section would hand out its
  // rows in reverse order.
  if (!bitmap || !pixels || bitmap->bitsPixel != 32 || bitmap->bottomUp) return false;
  pixels->bits = bitmap->bits;
  pixels->width = bitmap->width;
  pixels->height = bitmap->height;
  return true;
}

HDC KwCreateSurfaceDC(HBITMAP surface, int originX, int originY, const RECT* clip) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(surface);
  // A bitmap waiting for deletion can't get a new DC.
  if (!bitmap || bitmap->pendingDelete) return nullptr;
  DC* dc = new DC();
  dc->memory = false;
  dc->bitmap = bitmap;
  Retain(bitmap);
  dc->base = POINT{originX, originY};
  // With no clip rectangle the DC may touch the whole surface.
  dc->baseClip = clip ? *clip : RECT{0, 0, bitmap->width, bitmap->height};
  Table& table = Stocked();
  dc->state.brush = static_cast<Brush*>(table.stock[WHITE_BRUSH]);
  dc->state.pen = static_cast<Pen*>(table.stock[BLACK_PEN]);
  dc->state.font = static_cast<Font*>(table.stock[SYSTEM_FONT]);
  // The returned copy is discarded; only the counts it adds matter, and DeleteDC releases them.
  Retained(dc->state);
  return reinterpret_cast<HDC>(Register(dc));
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index) {
  KW_GDI_LOCK;
  Table& table = Stocked();
  // A stock slot that was never filled, such as a font that failed to build, gives null like an
  // out-of-range index.
  if (index < 0 || index > DC_PEN || !table.stock[index]) return nullptr;
  return reinterpret_cast<HGDIOBJ>(table.stock[index]->handle);
}

DWORD GetObjectType(HGDIOBJ handle) {
  KW_GDI_LOCK;
  Object* object = Find(handle);
  if (!object) return 0;
  switch (object->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    // A DC reports OBJ_MEMDC when it was made by CreateCompatibleDC, and OBJ_DC otherwise.
    case Kind::DC: return static_cast<DC*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  KW_GDI_LOCK;
  Object* object = Find(handle);
  if (!object || size < 0) return 0;
  switch (object->kind) {
    case Kind::Bitmap: {
      Bitmap* b = static_cast<Bitmap*>(object);
      // A DIB section fills a whole DIBSECTION when the buffer size allows it; every other case
      // gets a BITMAP. The size is chosen before the null-buffer check, so the size argument
      // counts even when only the size is asked.
      int full = b->dibSection && size >= (int)sizeof(DIBSECTION) ? (int)sizeof(DIBSECTION)
                                                                  : (int)sizeof(BITMAP);
      if (!buffer) return full;
      // A buffer smaller than a BITMAP gets nothing.
      if (size < (int)sizeof(BITMAP)) return 0;
      DIBSECTION ds;
      memset(&ds, 0, sizeof(ds));
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      // 1-bit rows are padded to 16 bits, so width 17 gives 4 bytes; other bitmaps report 4 bytes
      // per pixel.
      ds.dsBm.bmWidthBytes = b->bitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = (WORD)b->bitsPixel;
      ds.dsBm.bmBits = b->dibSection ? b->bits : nullptr;
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = b->width;
      ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
      ds.dsBmih.biPlanes = 1;
      // The header part always reports 32 bits per pixel, whatever bmBitsPixel says.
      ds.dsBmih.biBitCount = 32;
      ds.dsBmih.biSizeImage = (DWORD)((size_t)b->width * b->height * 4);
      memcpy(buffer, &ds, full);
      return full;
    }
    case Kind::Brush: {
      Brush* b = static_cast<Brush*>(object);
      if (!buffer) return sizeof(LOGBRUSH);
      LOGBRUSH log = {b->hollow ? (UINT)BS_NULL : (UINT)BS_SOLID, b->color, 0};
      // A short buffer gets the leading bytes of the LOGBRUSH, and the count copied is returned.
      int n = std::min(size, (int)sizeof(log));
      memcpy(buffer, &log, n);
      return n;
    }
    case Kind::Pen: {
      Pen* p = static_cast<Pen*>(object);
      if (!buffer) return sizeof(LOGPEN);
      // A pen needs room for a whole LOGPEN, otherwise nothing is copied.
      if (size < (int)sizeof(LOGPEN)) return 0;
      LOGPEN log = {(UINT)p->style, POINT{p->width, 0}, p->color};
      memcpy(buffer, &log, sizeof(log));
      return sizeof(log);
    }
    case Kind::Font: {
      Font* f = static_cast<Font*>(object);
      if (!buffer) return sizeof(LOGFONTA);
      int n = std::min(size, (int)sizeof(LOGFONTA));
      memcpy(buffer, &f->log, n);
      return n;
    }
    case Kind::DC: return 0;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ handle) {
  KW_GDI_LOCK;
  Object* object = Find(handle);
  // DCs go through DeleteDC, not here. Stock objects report success and stay alive.
  if (!object || object->kind == Kind::DC) return FALSE;
  if (object->stock) return TRUE;
  // While selected into a DC or held by a saved state, the object is only marked; the last Release
  // destroys it.
  if (object->selections > 0) {
    object->pendingDelete = true;
    return TRUE;
  }
  Destroy(object);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Object* object = Find(objectHandle);
  // An object waiting for deletion can't be selected again.
  if (!dc || !object || object->pendingDelete) return nullptr;
  Object** slot = nullptr;
  switch (object->kind) {
    case Kind::Brush: slot = reinterpret_cast<Object**>(&dc->state.brush); break;
    case Kind::Pen: slot = reinterpret_cast<Object**>(&dc->state.pen); break;
    case Kind::Font: slot = reinterpret_cast<Object**>(&dc->state.font); break;
    case Kind::Bitmap: {
      Bitmap* bitmap = static_cast<Bitmap*>(object);
      // Only memory DCs can change their bitmap.
      if (!dc->memory) return nullptr;
      // Reselecting the current bitmap changes no count and returns its own handle.
      if (bitmap == dc->bitmap) return objectHandle;
      // A bitmap lives in one memory DC at a time (the stock one in any).
      if (bitmap->inMemoryDc && !bitmap->stock) return nullptr;
      if (!bitmap->stock) bitmap->inMemoryDc = true;
      // The outgoing bitmap is freed for other memory DCs. The stock bitmap's flag is never set,
      // so it may sit in any number of DCs.
      dc->bitmap->inMemoryDc = false;
      slot = reinterpret_cast<Object**>(&dc->bitmap);
      break;
    }
    case Kind::DC: return nullptr;
  }
  // The previous object may go now (deleted while selected): its handle is
  // still what the caller gets back.
  uintptr_t previous = *slot ? (*slot)->handle : 0;
  SelectInto(object, slot);
  return reinterpret_cast<HGDIOBJ>(previous);
}

// An unsupported type gives null.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return nullptr;
  Object* object = nullptr;
  switch (type) {
    case OBJ_BRUSH: object = dc->state.brush; break;
    case OBJ_PEN: object = dc->state.pen; break;
    case OBJ_FONT: object = dc->state.font; break;
    case OBJ_BITMAP: object = dc->bitmap; break;
    default: break;
  }
  return object ? reinterpret_cast<HGDIOBJ>(object->handle) : nullptr;
}

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC handle) {
  KW_GDI_LOCK;
  Table& table = Stocked();
  // A null handle is accepted; a handle that names no DC fails.
  if (handle && !FindDC(handle)) return nullptr;
  DC* dc = new DC();
  dc->memory = true;
  // Until a bitmap is selected, drawing lands on the 1-pixel monochrome stock bitmap.
  dc->bitmap = table.stockBitmap;
  Retain(dc->bitmap);
  dc->state.brush = static_cast<Brush*>(table.stock[WHITE_BRUSH]);
  dc->state.pen = static_cast<Pen*>(table.stock[BLACK_PEN]);
  dc->state.font = static_cast<Font*>(table.stock[SYSTEM_FONT]);
  // The returned copy is discarded; only the counts on the stock brush, pen and font matter,
  // balanced in DeleteDC.
  Retained(dc->state);
  return reinterpret_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Counts held by every saved state and by the current state are released before the bitmap.
  // Clearing inMemoryDc lets the bitmap go into another memory DC, and its Release may complete a
  // deferred deletion.
  for (const DcState& state : dc->saved) ReleaseState(state);
  ReleaseState(dc->state);
  if (dc->memory) dc->bitmap->inMemoryDc = false;
  Release(dc->bitmap);
  Destroy(dc);
  return TRUE;
}

int SaveDC(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  // The return value is the new depth, 1 for the first save.
  dc->saved.push_back(Retained(dc->state));
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC handle, int saved) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  int count = (int)dc->saved.size();
  // A negative argument counts back from the newest save. With 3 saves, -1 gives level 3 and -2
  // gives level 2; 0 or a level past the count fails.
  int level = saved < 0 ? count + saved + 1 : saved;
  if (level < 1 || level > count) return FALSE;
  DcState restored = dc->saved[level - 1];
  // Saves above the chosen level are dropped with their counts.
  for (int i = level; i < count; ++i) ReleaseState(dc->saved[i]);
  dc->saved.resize(level - 1);
  ReleaseState(dc->state);  // the saved copy's references move to the state
  dc->state = restored;
  return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  switch (index) {
    // Answers come from the DC's current bitmap. A fresh memory DC therefore reports 1 bit and a
    // 1x1 size until a bitmap is selected.
    case BITSPIXEL: return dc->bitmap->bitsPixel;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return dc->bitmap->width;
    case VERTRES: return dc->bitmap->height;
    default: return 0;
  }
}

BOOL GdiFlush(void) { return TRUE; }

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  // The offset turns the logical rectangle into bitmap coordinates, and min and max sort reversed
  // corners.
  int dx = dc->base.x + dc->state.viewport.x;
  int dy = dc->base.y + dc->state.viewport.y;
  RECT r = {std::min(left, right) + dx, std::min(top, bottom) + dy, std::max(left, right) + dx,
            std::max(top, bottom) + dy};
  // Each call narrows the previous user clip; the first starts from the visible part.
  RECT current = dc->state.hasUserClip ? dc->state.userClip : VisibleOf(dc);
  RECT out;
  // With no overlap the clip becomes the zero rectangle. hasUserClip stays set, so nothing draws
  // until RestoreDC brings back an earlier state.
  if (!Intersect(&out, current, r)) out = RECT{0, 0, 0, 0};
  dc->state.userClip = out;
  dc->state.hasUserClip = true;
  Target t;
  return TargetOf(dc, &t) ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC handle, LPRECT rect) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !rect) return 0;
  Target t;
  if (!TargetOf(dc, &t)) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  *rect = RECT{t.clip.left - t.dx, t.clip.top - t.dy, t.clip.right - t.dx, t.clip.bottom - t.dy};
  return SIMPLEREGION;
}

// The origin lives in the state, so SaveDC and RestoreDC carry it too.
BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewport;
  dc->state.viewport = POINT{x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT previous) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewport;
  dc->state.viewport.x += dx;
  dc->state.viewport.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewport;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  KW_GDI_LOCK;
  Table& table = Stocked();
  // Negative sizes fail, and so do more than 32 planes or bits per pixel.
  if (width < 0 || height < 0 || planes > 32 || bitsPerPixel > 32) return nullptr;
  // A zero width or height returns the shared stock bitmap, not a new object.
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(table.stockBitmap->handle);
  // Only exactly 1 bit in 1 plane gives a monochrome bitmap; every other depth, 8 for example, is
  // stored at 32 bits.
  int depth = bitsPerPixel * std::max(1u, planes) == 1 ? 1 : 32;
  Bitmap* bitmap = NewBitmap(width, height, depth);
  if (!bitmap) return nullptr;
  if (bits) {
    // Device-dependent rows, top-down, padded to 16 bits.
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // Monochrome source rows are padded to 16 bits, so width 17 takes 4 bytes; 32-bit rows take 4
    // bytes per pixel.
    size_t stride = depth == 1 ? ((size_t)(width + 15) / 16) * 2 : (size_t)width * 4;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + stride * y;
      uint32_t* out = bitmap->Row(y);
      for (int x = 0; x < width; ++x) {
        if (depth == 1) {
          // A set bit becomes white and a clear bit black; the leftmost pixel is the high bit.
          out[x] = (row[x / 8] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0;
        } else {
          uint32_t v;
          memcpy(&v, row + x * 4, 4);
          out[x] = v & 0xFFFFFF;
        }
      }
    }
  }
  return reinterpret_cast<HBITMAP>(bitmap->handle);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  KW_GDI_LOCK;
  Table& table = Stocked();
  DC* dc = FindDC(handle);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(table.stockBitmap->handle);
  // The depth follows the DC's current bitmap. A fresh memory DC still holding the stock bitmap
  // therefore gives a monochrome bitmap.
  Bitmap* bitmap = NewBitmap(width, height, dc->bitmap->bitsPixel == 1 ? 1 : 32);
  return bitmap ? reinterpret_cast<HBITMAP>(bitmap->handle) : nullptr;
}

HBITMAP CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  KW_GDI_LOCK;
  Stocked();
  if (bits) *bits = nullptr;
  if (handle && !FindDC(handle)) return nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // INT32_MIN is rejected because its negation below would overflow.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return nullptr;
  }
  int width = h.biWidth;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if ((int64_t)width * height > kMaxPixels) return nullptr;
  // The pixels start zeroed. Because dibSection is set, the Bitmap destructor frees them.
  void* memory = calloc((size_t)width * height, 4);
  if (!memory) return nullptr;
  Bitmap* bitmap = new Bitmap();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bits = static_cast<uint32_t*>(memory);
  bitmap->dibSection = true;
  // A positive biHeight means the rows are stored bottom-up.
  bitmap->bottomUp = h.biHeight > 0;
  Register(bitmap);
  if (bits) *bits = memory;
  return reinterpret_cast<HBITMAP>(bitmap->handle);
}

int GetDIBits(HDC handle, HBITMAP bitmapHandle, UINT start, UINT lines, LPVOID bits,
              LPBITMAPINFO info, UINT usage) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(bitmapHandle);
  if (!FindDC(handle) || !bitmap || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // A biBitCount of 0 asks only for a description. The header is filled with the bitmap's size and
  // depth, and the height is returned.
  if (h.biBitCount == 0) {
    // Describe the bitmap only.
    h.biWidth = bitmap->width;
    h.biHeight = bitmap->height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)bitmap->bitsPixel;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(DibStride(bitmap->width, h.biBitCount) * bitmap->height);
    return bitmap->height;
  }
  // Pixels can only be read out at 24 or 32 bits.
  if (h.biBitCount != 32 && h.biBitCount != 24) return 0;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return 0;
  bool topDown = h.biHeight < 0;
  int height = topDown ? -h.biHeight : h.biHeight;
  int width = h.biWidth;
  size_t stride = DibStride(width, h.biBitCount);
  // With no buffer, only biSizeImage is set, to the bytes needed for the whole image.
  if (!bits) {
    h.biSizeImage = (DWORD)(stride * height);
    return height;
  }
  // Lines start..start+lines-1 of the DIB, counted from its bottom for a
  // bottom-up DIB; the bitmap's rows are aligned to the DIB's top.
  int copied = 0;
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    int64_t line = (int64_t)start + i;
    if (line >= height) break;
    int row = topDown ? (int)line : height - 1 - (int)line;  // DIB row from the top
    uint8_t* dst = out + stride * i;
    // The row is zeroed first, so parts past the bitmap's width or height come out black.
    memset(dst, 0, stride);
    if (row < bitmap->height) {
      const uint32_t* src = bitmap->Row(row);
      int n = std::min(width, bitmap->width);
      for (int x = 0; x < n; ++x) {
        uint32_t v = src[x] & 0xFFFFFF;
        if (h.biBitCount == 32) {
          memcpy(dst + x * 4, &v, 4);
        } else {
          // 24-bit DIB pixels are stored blue, green, red.
          dst[x * 3] = (uint8_t)v;
          dst[x * 3 + 1] = (uint8_t)(v >> 8);
          dst[x * 3 + 2] = (uint8_t)(v >> 16);
        }
      }
    }
    // Lines past the bitmap's height still count, as zeroed rows.
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC, HBITMAP bitmapHandle, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return 0;
  }
  int bitCount = h.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;
  bool topDown = h.biHeight < 0;
  int height = topDown ? -h.biHeight : h.biHeight;
  int width = h.biWidth;
  const RGBQUAD* colors =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
  int colorCount = ColorCount(h);
  size_t stride = DibStride(width, bitCount);
  std::vector<uint32_t> row((size_t)width);
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    int64_t line = (int64_t)start + i;
    if (line >= height) break;
    // Bottom-up lines count from the bottom row, as in GetDIBits.
    int y = topDown ? (int)line : height - 1 - (int)line;
    ReadDibRow(src + stride * i, bitCount, colors, colorCount, width, row.data());
    if (y < bitmap->height) {
      uint32_t* out = bitmap->Row(y);
      int n = std::min(width, bitmap->width);
      // StorePixel turns colours into black or white when the bitmap is monochrome.
      for (int x = 0; x < n; ++x) out[x] = StorePixel(bitmap, row[x]);
    }
    // Lines that fall below the bitmap are skipped but still counted.
    ++copied;
  }
  return copied;
}

// ---------------------------------------------------------------------------
// Brushes and pens

HBRUSH CreateSolidBrush(COLORREF color) {
  KW_GDI_LOCK;
  Stocked();
  return reinterpret_cast<HBRUSH>(NewBrush(color, false, false)->handle);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
  KW_GDI_LOCK;
  Stocked();
  // Only solid and null brush styles are accepted; hatched and pattern styles fail.
  if (!log || (log->lbStyle != BS_SOLID && log->lbStyle != BS_NULL)) return nullptr;
  return reinterpret_cast<HBRUSH>(NewBrush(log->lbColor, log->lbStyle == BS_NULL, false)->handle);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  KW_GDI_LOCK;
  Stocked();
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL &&
      style != PS_INSIDEFRAME) {
    return nullptr;
  }
  // Dashed and dotted pens are one pixel wide.
  int w = style == PS_DASH || style == PS_DOT ? 1 : std::max(1, std::min(width, 1000));
  return reinterpret_cast<HPEN>(NewPen(style, w, color, false)->handle);
}

COLORREF SetDCBrushColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  // This colour is used only while the stock DC_BRUSH is selected.
  COLORREF previous = dc->state.dcBrushColor;
  dc->state.dcBrushColor = color & 0xFFFFFF;
  return previous;
}

COLORREF SetDCPenColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->state.dcPenColor;
  dc->state.dcPenColor = color & 0xFFFFFF;
  return previous;
}

// ---------------------------------------------------------------------------
// Pixels and blocks

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Target t;
  if (!dc || !TargetOf(dc, &t)) return CLR_INVALID;
  int bx = x + t.dx, by = y + t.dy;
  if (bx < t.clip.left || bx >= t.clip.right || by < t.clip.top || by >= t.clip.bottom) {
    return CLR_INVALID;
  }
  // The return value is the colour actually stored, so on a monochrome bitmap it is black or
  // white.
  uint32_t stored = StorePixel(t.bitmap, PixelOf(color));
  t.bitmap->Row(by)[bx] = stored;
  return ColorOf(stored);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Target t;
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
  // PatBlt has no source DC, so a ROP that reads a source fails.
  if (!dc || RopUsesSource(rop)) return FALSE;
  return PatternBlt(dc, x, y, width, height, rop, dc->state.brush);
}

BOOL BitBlt(HDC handle, int x, int y, int cx, int cy, HDC sourceHandle, int x1, int y1, DWORD rop) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // A ROP that reads no source takes the PatBlt path, where negative extents count back from (x,
  // y).
  if (!RopUsesSource(rop)) return PatternBlt(dc, x, y, cx, cy, rop, dc->state.brush);
  DC* source = FindDC(sourceHandle);
  if (!source) return FALSE;
  // With a source, zero or negative extents copy nothing and still succeed.
  if (cx <= 0 || cy <= 0) return TRUE;
  Target t;
  if (!TargetOf(dc, &t)) return TRUE;
  Bitmap* sb = source->bitmap;
  // The source rectangle in source bitmap coordinates, clipped to the source
  // DC's visible part (its bitmap); only what survives is copied.
  int sdx = source->base.x + source->state.viewport.x;
  int sdy = source->base.y + source->state.viewport.y;
  // The source rectangle is placed in source bitmap coordinates with the source DC's own base and
  // viewport. Only the source's visible part limits it; its user clip does not.
  RECT src = {x1 + sdx, y1 + sdy, x1 + sdx + cx, y1 + sdy + cy};
  RECT srcClipped;
  if (!Intersect(&srcClipped, src, VisibleOf(source))) return TRUE;
  // Source bitmap (sx, sy) lands on destination bitmap (sx + ox, sy + oy).
  int ox = x + t.dx - src.left;
  int oy = y + t.dy - src.top;
  RECT dst = {srcClipped.left + ox, srcClipped.top + oy, srcClipped.right + ox,
              srcClipped.bottom + oy};
  RECT dstClipped;
  if (!Intersect(&dstClipped, dst, t.clip)) return TRUE;
  int w = dstClipped.right - dstClipped.left;
  int h = dstClipped.bottom - dstClipped.top;
  // Read the source first: it may be the destination bitmap itself.
  std::vector<uint32_t> pixels((size_t)w * h);
  bool toMono = t.bitmap->bitsPixel == 1 && sb->bitsPixel != 1;
  bool fromMono = sb->bitsPixel == 1 && t.bitmap->bitsPixel != 1;
  uint32_t sourceBk = PixelOf(source->state.bkColor);
  uint32_t monoBlack = PixelOf(dc->state.textColor);
  uint32_t monoWhite = PixelOf(dc->state.bkColor);
  for (int row = 0; row < h; ++row) {
    const uint32_t* in = sb->Row(dstClipped.top - oy + row) + (dstClipped.left - ox);
    uint32_t* out = &pixels[(size_t)row * w];
    for (int col = 0; col < w; ++col) {
      uint32_t s = in[col] & 0xFFFFFF;
      // Colour to monochrome: pixels equal to the source DC's background colour become white, and
      // all others become black.
      if (toMono) s = s == sourceBk ? 0xFFFFFF : 0;
      // Monochrome to colour: white takes the destination's background colour, and black takes its
      // text colour.
      if (fromMono) s = s ? monoWhite : monoBlack;
      out[col] = s;
    }
  }
  uint8_t code = (uint8_t)(rop >> 16);
  COLORREF brushColor = 0;
  // A null or hollow brush acts as a black pattern for ROPs that read one.
  uint32_t pattern = BrushColor(dc, dc->state.brush, &brushColor) ? PixelOf(brushColor) : 0;
  for (int row = 0; row < h; ++row) {
    uint32_t* out = t.bitmap->Row(dstClipped.top + row) + dstClipped.left;
    const uint32_t* in = &pixels[(size_t)row * w];
    // SRCCOPY stores the converted pixels directly, since they already have the destination's
    // form.
    if (code == 0xCC && !toMono) {
      std::copy(in, in + w, out);
      continue;
    }
    for (int col = 0; col < w; ++col) {
      out[col] = StorePixel(t.bitmap, Rop3(code, pattern, in[col], out[col] & 0xFFFFFF));
    }
  }
  return TRUE;
}

// PATCOPY with the resolved brush. It returns 1 even when the clip removes every pixel.
int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  Brush* brush = ResolveBrush(brushHandle);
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
  // The frame is four one-pixel strips; the corners are painted twice, which PATCOPY makes
  // harmless.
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
  // DSTINVERT reads no pattern, so the selected brush never matters and a hollow brush still
  // inverts.
  return PatternBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                    DSTINVERT, dc->state.brush);
}

// ---------------------------------------------------------------------------
// Lines and shapes

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  // The end point is left undrawn, and it becomes the current position for the next LineTo.
  DrawLine(dc, dc->state.position.x, dc->state.position.y, x, y);
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  // Each segment leaves out its end point; the last point is never drawn, and the current position
  // does not move.
  for (int i = 1; i < count; ++i) {
    DrawLine(dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Pen* pen = dc->state.pen;
  bool outline = pen && pen->style != PS_NULL;
  // Without an outline the shape is one pixel smaller on the right and bottom.
  RECT inside = outline ? RECT{left + 1, top + 1, right - 1, bottom - 1}
                        : RECT{left, top, right - 1, bottom - 1};
  COLORREF color;
  if (BrushColor(dc, dc->state.brush, &color) && inside.left < inside.right &&
      inside.top < inside.bottom) {
    FillLogical(dc, inside, color);
  }
  // The outline needs at least 2 pixels each way. Each segment leaves out its end point, and the
  // next segment starts there, so every corner is drawn exactly once.
  if (outline && right - left >= 2 && bottom - top >= 2) {
    DrawLine(dc, left, top, right - 1, top);
    DrawLine(dc, right - 1, top, right - 1, bottom - 1);
    DrawLine(dc, right - 1, bottom - 1, left, bottom - 1);
    DrawLine(dc, left, bottom - 1, left, top);
  }
  return TRUE;
}

int SetROP2(HDC handle, int mode) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  // A mode outside 1..16 returns 0 and leaves the state unchanged.
  if (!dc || mode < 1 || mode > 16) return 0;
  int previous = dc->state.rop2;
  dc->state.rop2 = mode;
  return previous;
}

int GetROP2(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  return dc ? dc->state.rop2 : 0;
}

// ---------------------------------------------------------------------------
// Text attributes

int SetBkMode(HDC handle, int mode) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  // Only TRANSPARENT and OPAQUE are accepted; any other value returns 0.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = dc->state.bkMode;
  dc->state.bkMode = mode;
  return previous;
}

int GetBkMode(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  return dc ? dc->state.bkMode : 0;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->state.textColor;
  // The high byte is dropped, so the stored colour is plain 0x00BBGGRR.
  dc->state.textColor = color & 0xFFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->state.bkColor;
  // Masked like the text colour; in opaque mode it also fills the gaps of dotted and dashed pens.
  dc->state.bkColor = color & 0xFFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  return dc ? dc->state.bkColor : CLR_INVALID;
}

UINT SetTextAlign(HDC handle, UINT align) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return GDI_ERROR;
  UINT previous = dc->state.textAlign;
  dc->state.textAlign = align;
  return previous;
}

UINT GetTextAlign(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  return dc ? dc->state.textAlign : GDI_ERROR;
}

// ---------------------------------------------------------------------------
// Rectangle arithmetic

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  // A null pointer counts as empty, as does any rectangle with no width or height.
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  // Empty inputs and rectangles that only touch along an edge both give the zero rectangle and
  // FALSE.
  if (IsRectEmpty(a) || IsRectEmpty(b) || a->left >= b->right || b->left >= a->right ||
      a->top >= b->bottom || b->top >= a->bottom) {
    *result = RECT{0, 0, 0, 0};
    return FALSE;
  }
  Intersect(result, *a, *b);
  return TRUE;
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  // An empty input is ignored, and the other is copied as it stands; two empty inputs give the
  // zero rectangle and FALSE.
  if (IsRectEmpty(a)) {
    if (IsRectEmpty(b)) {
      *result = RECT{0, 0, 0, 0};
      return FALSE;
    }
    *result = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *result = *a;
    return TRUE;
  }
  *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  // The right and bottom edges lie outside, so (right, y) is never in the rectangle.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

BOOL CopyRect(LPRECT target, const RECT* source) {
  if (!target || !source) return FALSE;
  *target = *source;
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
  if (!rect) return FALSE;
  *rect = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
