// Device contexts, Linux build (behaviour: WinGdi.h, Surface.h).
//
// Checklist:
// - CreateCompatibleDC: a memory DC holding the stock 1x1 monochrome bitmap
//   until one is selected; DeleteDC; surface DCs onto part of a top-level
//   window's surface, and the screen's DCs, 32 bits deep (Surface.h).
// - SaveDC/RestoreDC (objects stay selected while a saved state holds
//   them), GetDeviceCaps (the display's: 32 bits, the screen's size, 96
//   dots per inch), GdiFlush.
// - One clip rectangle (IntersectClipRect, GetClipBox) inside what the DC
//   may touch; the viewport origin.
// - Attributes: background mode and colour, text colour and alignment, the
//   ROP2 mix, the pen position (MoveToEx).
#include <algorithm>

#include "GdiObjects.h"
#include "Surface.h"
#include "Win32Compat.h"

namespace win32compat::gdi {

// Gives the pixels a DC may touch, in bitmap coordinates, before any user clip. A memory DC
// reaches its whole bitmap; any other DC reaches only the part inside baseClip. When baseClip
// misses the bitmap, IntersectRect leaves an empty rectangle, and TargetOf then refuses to draw.
RECT VisibleOf(const DC* dc) {
  RECT all = {0, 0, dc->bitmap->width, dc->bitmap->height};
  RECT visible = all;
  if (!dc->memory) IntersectRect(&visible, &all, &dc->baseClip);
  return visible;
}

// Fills target with the bitmap, the logical-to-bitmap offset and the clip in bitmap coordinates.
// The offset is the DC's base origin plus its viewport origin. It returns false when there is no
// DC or bitmap, or when the clip is empty, and drawing callers then return without touching any
// pixel.
bool TargetOf(DC* dc, Target* target) {
  if (!dc || !dc->bitmap) return false;
  RECT clip = VisibleOf(dc);
  if (dc->state.hasUserClip && !IntersectRect(&clip, &clip, &dc->state.userClip)) return false;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return false;
  target->bitmap = dc->bitmap;
  target->dx = dc->base.x + dc->state.viewport.x;
  target->dy = dc->base.y + dc->state.viewport.y;
  target->clip = clip;
  return true;
}

}  // namespace win32compat::gdi

using namespace win32compat::gdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

// Logical (0,0) of the new DC lands at (originX, originY) on the surface bitmap. A bitmap already
// waiting for deletion is refused. Retain keeps the bitmap alive until DeleteDC releases it, even
// if DeleteObject is called on it first.
HDC win32compat::CreateSurfaceDC(HBITMAP surface, int originX, int originY, const RECT* clip) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(surface);
  if (!bitmap || bitmap->pendingDelete) return nullptr;
  DC* dc = new DC();
  dc->memory = false;
  dc->bitmap = bitmap;
  Retain(bitmap);
  dc->base = POINT{originX, originY};
  // With no clip rectangle the DC may touch the whole surface.
  dc->baseClip = clip ? *clip : RECT{0, 0, bitmap->width, bitmap->height};
  SetDefaults(dc);
  return reinterpret_cast<HDC>(Register(dc));
}

// The screen DC holds the screen bitmap with one count of its own, balanced by the Release in
// DeleteDC.
HDC win32compat::CreateScreenDC() {
  KW_GDI_LOCK;
  DC* dc = new DC();
  dc->memory = false;
  dc->bitmap = ScreenBitmap();
  Retain(dc->bitmap);
  dc->baseClip = RECT{0, 0, 0, 0};
  SetDefaults(dc);
  return reinterpret_cast<HDC>(Register(dc));
}

// A null handle is accepted, and so is any live DC; a handle that names no DC fails. The new DC
// starts on the stock 1x1 bitmap, retained like any selected bitmap.
HDC CreateCompatibleDC(HDC handle) {
  KW_GDI_LOCK;
  Bitmap* stockBitmap = StockBitmap();
  if (handle && !FindDC(handle)) return nullptr;
  DC* dc = new DC();
  dc->memory = true;
  dc->bitmap = stockBitmap;
  Retain(dc->bitmap);
  SetDefaults(dc);
  return reinterpret_cast<HDC>(Register(dc));
}

// Releases the objects held by every saved state and by the current state. It then clears
// inMemoryDc so the bitmap can go into another memory DC. Releasing the bitmap last may destroy it
// if DeleteObject deferred its deletion.
BOOL DeleteDC(HDC handle) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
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
  // Retained adds one count to each selected object, so the saved state keeps them alive through a
  // later DeleteObject. The return value is the new depth, 1 for the first save.
  dc->saved.push_back(Retained(dc->state));
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC handle, int saved) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  int count = (int)dc->saved.size();
  // A negative argument counts back from the newest save. For example, with 3 saves, -1 gives
  // level 3 and -2 gives level 2; 0 or anything past the count fails.
  int level = saved < 0 ? count + saved + 1 : saved;
  if (level < 1 || level > count) return FALSE;
  DcState restored = dc->saved[level - 1];
  // Saves above the chosen level are dropped, and their counts go with them.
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
  // The display's capabilities, whatever bitmap a memory DC holds (as
  // Wine answers: a memory DC with its monochrome 1x1 bitmap reports 32 bits).
  switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    // The screen size comes from the system metrics, not from the bitmap the DC holds.
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    default: return 0;
  }
}

BOOL GdiFlush(void) { return TRUE; }

// ---------------------------------------------------------------------------
// Clipping and the viewport

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return 0;
  // The offset turns the logical rectangle into bitmap coordinates. min and max sort the corners,
  // so reversed arguments give the same rectangle.
  int dx = dc->base.x + dc->state.viewport.x;
  int dy = dc->base.y + dc->state.viewport.y;
  RECT r = {std::min(left, right) + dx, std::min(top, bottom) + dy, std::max(left, right) + dx,
            std::max(top, bottom) + dy};
  // Each call narrows the previous user clip, and the first call starts from the visible part.
  // When the two don't overlap, IntersectRect stores an empty rectangle and every later draw is
  // clipped away.
  RECT current = dc->state.hasUserClip ? dc->state.userClip : VisibleOf(dc);
  IntersectRect(&dc->state.userClip, &current, &r);
  dc->state.hasUserClip = true;
  Target t;
  // The answer is SIMPLEREGION when any pixel remains drawable, otherwise NULLREGION.
  return TargetOf(dc, &t) ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC handle, LPRECT rect) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || !rect) return 0;
  Target t;
  // The clip is turned back into logical coordinates by taking off the same offset TargetOf uses.
  if (!TargetOf(dc, &t)) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  *rect = RECT{t.clip.left - t.dx, t.clip.top - t.dy, t.clip.right - t.dx, t.clip.bottom - t.dy};
  return SIMPLEREGION;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewport;
  // The viewport origin lives in the state, so SaveDC and RestoreDC carry it too.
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
// Attributes

int SetROP2(HDC handle, int mode) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  // A mode outside 1..16 returns 0 and leaves the state as it was.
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

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

int SetBkMode(HDC handle, int mode) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  // Only TRANSPARENT and OPAQUE are accepted; any other value returns 0 and changes nothing.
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
