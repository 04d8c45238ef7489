// Drawing objects and their handles, Linux build (behaviour: WinGdi.h).
//
// Checklist:
// - Handles: a handle table (HandleTable.h); stale and made-up handles
//   fail, also once a stale handle's slot holds a newer object.
//   DeleteObject of a selected object defers until it is deselected; stock
//   objects (and the system colour brushes) ignore it.
// - Stock objects: the white, light grey, grey, dark grey, black and hollow
//   brushes, DC_BRUSH, DC_PEN, the white, black and null pens, the stock
//   fonts (GdiText.cpp), the 1x1 monochrome bitmap of a new memory DC, the
//   32-bit one behind the screen's device contexts.
// - GetObjectA (BITMAP, DIBSECTION, LOGBRUSH, LOGPEN, LOGFONTA),
//   GetObjectType, SelectObject (a bitmap into one memory DC at a time),
//   GetCurrentObject.
// - Brushes and pens: CreateSolidBrush, CreateBrushIndirect (solid and
//   hollow), CreatePen (solid, dashed, dotted, null, inside frame),
//   SetDCBrushColor, SetDCPenColor.
#include <string.h>

#include <algorithm>

#include "GdiObjects.h"
#include "HandleTable.h"
#include "Surface.h"
#include "Win32Compat.h"

namespace win32compat::gdi {
namespace {

// Keeps every drawing object in one process-wide handle table and answers the handle-level calls
// on it. Each public entry point takes the recursive Lock() first, then resolves handles through
// Find, which creates the stock objects on first use through Stocked. Selection is counted:
// SelectInto, Retained and ReleaseState raise or lower an object's selections. DeleteObject only
// marks a selected object pendingDelete, and the Release that brings its count to zero destroys
// it. The DC_BRUSH and DC_PEN stock objects take their drawing colour from each DC's dcBrushColor
// and dcPenColor.
struct Table {
  HandleTable<Object*> objects;
  // Indexed by the stock object numbers up to DC_PEN; a slot no stock object was made for stays
  // null, and GetStockObject returns null for it.
  Object* stock[DC_PEN + 1] = {};
  // Also marks whether the stock objects exist: Stocked builds them while this is null.
  Bitmap* stockBitmap = nullptr;
  Bitmap* screenBitmap = nullptr;
};

// Hands out the table without making stock objects. Register and the colour lookups use it, so
// MakeStockObjects, which registers through Register, does not re-enter Stocked and recurse.
Table& Objects() {
  static Table* table = new Table();  // lives for the whole process
  return *table;
}

// Masks the colour to its low 24 bits (0x01FF0000 becomes 0xFF0000), then registers the brush,
// which gives it its handle.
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

// DC_BRUSH and DC_PEN start white and black, but BrushColor and PenColor draw them in the DC's own
// colours. A stock font that MakeStockFont does not make leaves its slot null.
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
  for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                    DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
    Font* font = MakeStockFont(index);
    if (font) {
      font->stock = true;
      Register(font);
    }
    table.stock[index] = font;
  }
  // Setting stockBitmap marks the stock objects as made; its one pixel starts white.
  table.stockBitmap = NewBitmap(1, 1, 1);
  table.stockBitmap->stock = true;
  table.stockBitmap->owned[0] = 0xFFFFFF;
  // The 32-bit bitmap behind the screen's device contexts is flagged stock too, so DeleteObject
  // leaves it alone.
  table.screenBitmap = NewBitmap(1, 1, 32);
  table.screenBitmap->stock = true;
}

// Builds the stock objects on the first call only; entry points reach it under Lock, so they are
// made once.
Table& Stocked() {
  Table& table = Objects();
  if (!table.stockBitmap) MakeStockObjects(table);
  return table;
}

template <class T>
T* FindAs(const void* handle, Kind kind) {
  Object* object = Find(handle);
  return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// Retain comes before Release, so reselecting the object already in the slot never takes its count
// through zero. The outgoing object is destroyed here if it was deleted while selected and this
// was its last selection.
void SelectInto(Object* object, Object** slot) {
  Retain(object);
  Release(*slot);
  *slot = object;
}

}  // namespace

// Recursive because locked entry points call others that lock: FillRect reaches GetSysColorBrush
// through ResolveBrush while holding it.
std::recursive_mutex& Lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

// Only a DIB section's bits are released here, with free.
Bitmap::~Bitmap() {
  if (dibSection) free(bits);
}

// The table passes the new handle to the callback, which stores it in the object before Add
// returns.
uintptr_t Register(Object* object) {
  return Objects().objects.Add(object, [&](uintptr_t handle) { object->handle = handle; });
}

// Removes the handle from the table before deleting, so later lookups of that handle fail instead
// of reaching freed memory.
void Destroy(Object* object) {
  Objects().objects.Remove(object->handle);
  delete object;
}

void Retain(Object* object) {
  if (object) ++object->selections;
}

// A count at or below zero destroys the object only if DeleteObject marked it; stock objects are
// never marked, so they survive.
void Release(Object* object) {
  if (!object) return;
  --object->selections;
  if (object->selections <= 0 && object->pendingDelete) Destroy(object);
}

// Goes through Stocked, so the first lookup of any handle also creates the stock objects.
Object* Find(const void* handle) {
  return Stocked().objects.Get(reinterpret_cast<uintptr_t>(handle));
}

DC* FindDC(HDC dc) { return FindAs<DC>(dc, Kind::DC); }
Bitmap* FindBitmap(const void* handle) { return FindAs<Bitmap>(handle, Kind::Bitmap); }
Brush* FindBrush(const void* handle) { return FindAs<Brush>(handle, Kind::Brush); }
Font* FindFont(const void* handle) { return FindAs<Font>(handle, Kind::Font); }

Object* StockObject(int index) { return Stocked().stock[index]; }
Bitmap* StockBitmap() { return Stocked().stockBitmap; }
Bitmap* ScreenBitmap() { return Stocked().screenBitmap; }

// A new DC starts with the white brush, black pen and system font. Retained counts the three
// selections and its returned copy is dropped; ReleaseState undoes them.
void SetDefaults(DC* dc) {
  Table& table = Stocked();
  dc->state.brush = static_cast<Brush*>(table.stock[WHITE_BRUSH]);
  dc->state.pen = static_cast<Pen*>(table.stock[BLACK_PEN]);
  dc->state.font = static_cast<Font*>(table.stock[SYSTEM_FONT]);
  Retained(dc->state);
}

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

// Returns false for a null or hollow brush, leaving *color untouched. The DC_BRUSH stock brush
// reports the DC's dcBrushColor instead of its own white.
bool BrushColor(DC* dc, Brush* brush, COLORREF* color) {
  if (!brush || brush->hollow) return false;
  *color = brush == static_cast<Brush*>(Objects().stock[DC_BRUSH]) ? dc->state.dcBrushColor
                                                                   : brush->color;
  return true;
}

// Expects a non-null pen; the DC_PEN stock pen answers with the DC's dcPenColor.
COLORREF PenColor(DC* dc, Pen* pen) {
  return pen == static_cast<Pen*>(Objects().stock[DC_PEN]) ? dc->state.dcPenColor : pen->color;
}

// Values 1 to 255 are read as COLOR_x + 1, so the value 6 fetches GetSysColorBrush(5). An index
// GetSysColorBrush rejects passes its null on to FindBrush.
Brush* ResolveBrush(HBRUSH brush) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 0xFF) return FindBrush(GetSysColorBrush((int)value - 1));
  return FindBrush(brush);
}

}  // namespace win32compat::gdi

using namespace win32compat::gdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

// Flagged stock, so DeleteObject returns TRUE without freeing it.
HBRUSH win32compat::CreateSystemBrush(COLORREF color) {
  KW_GDI_LOCK;
  return reinterpret_cast<HBRUSH>(NewBrush(color, false, true)->handle);
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index) {
  KW_GDI_LOCK;
  Table& table = Stocked();
  // Out-of-range indices and empty slots, such as a stock font that was not made, give null.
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
    // A memory DC answers OBJ_MEMDC, any other DC OBJ_DC.
    case Kind::DC: return static_cast<DC*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  KW_GDI_LOCK;
  Object* object = Find(handle);
  // A negative size fails for every kind, even a size query with a null buffer.
  if (!object || size < 0) return 0;
  switch (object->kind) {
    case Kind::Bitmap: {
      Bitmap* b = static_cast<Bitmap*>(object);
      // The DIBSECTION form is used only for a DIB section with room for it, otherwise the BITMAP
      // form. A null buffer returns that size, so a query with size 0 reports sizeof(BITMAP) even
      // for a DIB section.
      int full = b->dibSection && size >= (int)sizeof(DIBSECTION) ? (int)sizeof(DIBSECTION)
                                                                  : (int)sizeof(BITMAP);
      if (!buffer) return full;
      if (size < (int)sizeof(BITMAP)) return 0;
      DIBSECTION ds;
      memset(&ds, 0, sizeof(ds));
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      // Monochrome rows are padded to 16 bits: a width of 17 gives (32 / 16) * 2 = 4 bytes. Other
      // bitmaps report 4 bytes a pixel.
      ds.dsBm.bmWidthBytes = b->bitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = (WORD)b->bitsPixel;
      ds.dsBm.bmBits = b->dibSection ? b->bits : nullptr;
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = b->width;
      // A negative height marks a top-down bitmap.
      ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = 32;
      ds.dsBmih.biSizeImage = (DWORD)((size_t)b->width * b->height * 4);
      // dsBm is the first member of DIBSECTION, so copying only sizeof(BITMAP) bytes hands over
      // just the BITMAP.
      memcpy(buffer, &ds, full);
      return full;
    }
    case Kind::Brush: {
      Brush* b = static_cast<Brush*>(object);
      if (!buffer) return sizeof(LOGBRUSH);
      LOGBRUSH log = {b->hollow ? (UINT)BS_NULL : (UINT)BS_SOLID, b->color, 0};
      // A brush copies as many bytes as fit, even a partial LOGBRUSH; lbHatch is always 0.
      int n = std::min(size, (int)sizeof(log));
      memcpy(buffer, &log, n);
      return n;
    }
    case Kind::Pen: {
      Pen* p = static_cast<Pen*>(object);
      if (!buffer) return sizeof(LOGPEN);
      // Unlike brushes and fonts, a pen needs room for the whole LOGPEN.
      if (size < (int)sizeof(LOGPEN)) return 0;
      // The width goes in lopnWidth.x, with y zero.
      LOGPEN log = {(UINT)p->style, POINT{p->width, 0}, p->color};
      memcpy(buffer, &log, sizeof(log));
      return sizeof(log);
    }
    case Kind::Font: {
      Font* f = static_cast<Font*>(object);
      if (!buffer) return sizeof(LOGFONTA);
      // The stored LOGFONTA is copied up to size bytes, even partially.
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
  // DC handles are never deleted here.
  if (!object || object->kind == Kind::DC) return FALSE;
  if (object->stock) return TRUE;
  // A selected object stays usable by the DCs holding it. SelectObject refuses it from now on, and
  // its last Release destroys it.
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
  if (!dc || !object || object->pendingDelete) return nullptr;
  Object** slot = nullptr;
  switch (object->kind) {
    case Kind::Brush: slot = reinterpret_cast<Object**>(&dc->state.brush); break;
    case Kind::Pen: slot = reinterpret_cast<Object**>(&dc->state.pen); break;
    case Kind::Font: slot = reinterpret_cast<Object**>(&dc->state.font); break;
    case Kind::Bitmap: {
      Bitmap* bitmap = static_cast<Bitmap*>(object);
      // Bitmaps go only into memory DCs. Reselecting the current bitmap returns its own handle and
      // changes no counts.
      if (!dc->memory) return nullptr;
      if (bitmap == dc->bitmap) return objectHandle;
      // A bitmap lives in one memory DC at a time (the stock one in any).
      if (bitmap->inMemoryDc && !bitmap->stock) return nullptr;
      // The stock bitmap never gets the flag, so any number of memory DCs can hold it. The
      // outgoing bitmap is released for other DCs.
      if (!bitmap->stock) bitmap->inMemoryDc = true;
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

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return nullptr;
  Object* object = nullptr;
  // Any type other than these four returns null.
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
// Brushes and pens

HBRUSH CreateSolidBrush(COLORREF color) {
  KW_GDI_LOCK;
  // Stocked runs first, so the stock objects exist before the new brush is registered.
  Stocked();
  return reinterpret_cast<HBRUSH>(NewBrush(color, false, false)->handle);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
  KW_GDI_LOCK;
  Stocked();
  // Only solid and hollow styles are made; any other style, or a null log, returns null. lbHatch
  // is ignored.
  if (!log || (log->lbStyle != BS_SOLID && log->lbStyle != BS_NULL)) return nullptr;
  return reinterpret_cast<HBRUSH>(NewBrush(log->lbColor, log->lbStyle == BS_NULL, false)->handle);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  KW_GDI_LOCK;
  Stocked();
  // Any style outside solid, dash, dot, null and inside frame returns null. Other widths are
  // clamped to 1..1000, so 0 gives 1 and 5000 gives 1000.
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL &&
      style != PS_INSIDEFRAME) {
    return nullptr;
  }
  // Dashed and dotted pens are one pixel wide.
  int w = style == PS_DASH || style == PS_DOT ? 1 : std::max(1, std::min(width, 1000));
  return reinterpret_cast<HPEN>(NewPen(style, w, color, false)->handle);
}

// An unknown DC gives CLR_INVALID. The masked colour is stored and the previous one returned; it
// only shows in drawing while the DC_BRUSH stock brush is selected.
COLORREF SetDCBrushColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->state.dcBrushColor;
  dc->state.dcBrushColor = color & 0xFFFFFF;
  return previous;
}

// Same as SetDCBrushColor, for the colour PenColor uses while the DC_PEN stock pen is selected.
COLORREF SetDCPenColor(HDC handle, COLORREF color) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->state.dcPenColor;
  dc->state.dcPenColor = color & 0xFFFFFF;
  return previous;
}
