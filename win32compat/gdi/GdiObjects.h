// Inside the drawing layer: the drawing objects behind the handles, shared
// by Objects.cpp (the handle table, stock objects, brushes and pens),
// DeviceContext.cpp, Bitmap.cpp, RasterOps.cpp (pixels, blits, lines),
// GdiText.cpp (fonts and text) and ClassicLook.cpp. Not part of the window
// API.
//
// Every call takes the one drawing lock (gdi::Lock) for its whole run; the
// helpers here expect it to be held.
#ifndef KW_GDI_OBJECTS_H
#define KW_GDI_OBJECTS_H

#include <stdint.h>

#include <memory>
#include <mutex>
#include <vector>

#include "WinGdi.h"

namespace win32compat::gdi {

enum class Kind { Bitmap, Brush, Pen, Font, DC };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  uintptr_t handle = 0;
  bool stock = false;          // ignores DeleteObject
  bool pendingDelete = false;  // deleted while selected: goes when deselected
  int selections = 0;          // device contexts (and saved states) holding it
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  int bitsPixel = 32;       // 1: only 0x000000 and 0xFFFFFF pixels
  uint32_t* bits = nullptr;
  std::vector<uint32_t> owned;  // the pixels unless a DIB section
  bool dibSection = false;      // bits were allocated for the caller
  bool bottomUp = false;        // DIB section with a positive biHeight
  bool inMemoryDc = false;      // selected into a memory device context
  uint32_t* Row(int y) const { return bits + (size_t)(bottomUp ? height - 1 - y : y) * width; }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  bool hollow = false;
  COLORREF color = 0;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontFace;  // GdiText.cpp: a FreeType face at one size

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA log = {};
  std::shared_ptr<FontFace> face;  // resolved on first use
};

// What a device context keeps across SaveDC/RestoreDC.
struct DcState {
  Brush* brush = nullptr;
  Pen* pen = nullptr;
  Font* font = nullptr;
  int bkMode = 2;  // OPAQUE
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int rop2 = R2_COPYPEN;
  UINT textAlign = 0;
  POINT viewport = {0, 0};  // logical (0, 0) in device coordinates
  POINT position = {0, 0};  // MoveToEx
  bool hasUserClip = false;
  RECT userClip = {0, 0, 0, 0};  // bitmap coordinates
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  bool memory = true;   // a memory DC (else a DC onto part of a surface)
  Bitmap* bitmap = nullptr;
  POINT base = {0, 0};  // device (0, 0) in bitmap coordinates
  RECT baseClip = {0, 0, 0, 0};  // bitmap coordinates (surface DCs)
  DcState state;
  std::vector<DcState> saved;
};

// Where a device context's drawing lands: logical (x, y) is bitmap pixel
// (x + dx, y + dy), and only pixels inside clip (bitmap coordinates, never
// empty when TargetOf answers true) may change.
struct Target {
  Bitmap* bitmap;
  int dx;
  int dy;
  RECT clip;
};

std::recursive_mutex& Lock();

// Objects.cpp.
// The live object a handle names, of that kind; null otherwise.
Object* Find(const void* handle);
DC* FindDC(HDC dc);
Bitmap* FindBitmap(const void* handle);
Brush* FindBrush(const void* handle);
Font* FindFont(const void* handle);
// Registers a new object and gives it a handle (0, and the object left
// unreachable, once 65,536 objects live); Destroy drops and frees it.
uintptr_t Register(Object* object);
void Destroy(Object* object);
// Selections: an object deleted while selected goes with its last release.
void Retain(Object* object);
void Release(Object* object);
// The stock objects (made on first use), the 1x1 monochrome bitmap of a new
// memory DC, and the 1x1 32-bit bitmap that stands for the screen in the
// screen's device contexts (which draw nowhere).
Object* StockObject(int index);
Bitmap* StockBitmap();
Bitmap* ScreenBitmap();
// A new device context's objects: the white brush, the black pen, the
// system font.
void SetDefaults(DC* dc);
// A state's objects retained (for a copy that keeps them) or released.
DcState Retained(const DcState& state);
void ReleaseState(const DcState& state);
// The colour a pen draws in a device context (DC_PEN: the DC's colour).
COLORREF PenColor(DC* dc, Pen* pen);

// Bitmap.cpp: a new bitmap filled with 0 (bitsPixel 1 or 32), registered;
// null when the size is not positive or too large.
Bitmap* NewBitmap(int width, int height, int bitsPixel);

// DeviceContext.cpp.
// The visible part of a device context in bitmap coordinates, before the
// user's clip rectangle.
RECT VisibleOf(const DC* dc);
// False when nothing of the device context can be drawn on.
bool TargetOf(DC* dc, Target* target);

inline uint32_t PixelOf(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorOf(uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}
// RasterOps.cpp.
// The pixel a colour becomes in a bitmap (black or white in a monochrome one).
uint32_t StorePixel(const Bitmap* bitmap, uint32_t pixel);

// Fills a rectangle (bitmap coordinates, already clipped) with a pixel.
void FillPixels(Bitmap* bitmap, const RECT& rect, uint32_t pixel);
// Fills a logical rectangle of a device context, clipped, with a colour.
void FillLogical(DC* dc, const RECT& rect, COLORREF color);
// Objects.cpp: the colour a brush paints in a device context (DC_BRUSH: the
// DC's colour); false for a hollow brush.
bool BrushColor(DC* dc, Brush* brush, COLORREF* color);

// A brush for FillRect's brush argument: a brush handle, or a system colour
// index + 1. Null for anything else.
Brush* ResolveBrush(HBRUSH brush);

// Fonts (GdiText.cpp): the stock fonts, made once.
Font* MakeStockFont(int index);

}  // namespace win32compat::gdi

#endif
