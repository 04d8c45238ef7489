// Where the window layer and drawing meet: every top-level window keeps its
// pixels in a surface, and the device contexts a window paints through
// (BeginPaint, GetDC, GetWindowDC) draw into its top-level window's surface.
// Pictures of windows and of the screen are taken from these pixels (PNG
// files of them: png/PngWriter.h, outside the layer).
//
// Pixels are 32 bits, 0x00RRGGBB (the byte order of a 32-bit Windows DIB),
// rows top-down, no padding.
#ifndef KW_SURFACE_H
#define KW_SURFACE_H

#include <stdint.h>

#include "WinGdi.h"

namespace win32compat {

struct Pixels {
  uint32_t* bits;  // row y starts at bits + y * width
  int width;
  int height;
};

// A new surface of width x height pixels (a bitmap object: DeleteObject
// releases it, SelectObject puts it into a memory device context), filled
// with 0. Null when the size is not positive or there is no memory.
HBITMAP CreateSurface(int width, int height);
// The pixels of a surface or of any 32-bit bitmap the drawing layer made
// (CreateDIBSection included). False for anything else.
bool SurfacePixels(HBITMAP surface, Pixels* pixels);

// A device context onto a part of a surface: drawing at logical (0, 0)
// lands on surface pixel (originX, originY), and nothing outside clip
// (surface coordinates, intersected with the surface) is touched. It starts
// with the defaults of a fresh device context (white brush, black pen, the
// system font, opaque background mode, black text). DeleteDC releases it;
// the surface stays.
HDC CreateSurfaceDC(HBITMAP surface, int originX, int originY, const RECT* clip);

// A device context of the screen (GetDC(NULL)): 32 bits deep, so that
// CreateCompatibleBitmap on it gives a colour bitmap, as on Windows; what is
// drawn through it lands nowhere. DeleteDC releases it.
HDC CreateScreenDC();

// Paints a top-level window (or the top-level window of a child), frame
// included, and gives its pixels: those of its surface, valid until the
// window is resized or destroyed (user/Painting.cpp). False when the window
// is unknown or has no pixels.
bool WindowPixels(HWND window, Pixels* pixels);

// Paints a part of the screen (screen coordinates) into canvas, which holds
// its width x height pixels: every visible top-level window painted, frames
// included, the younger over the older, on the desktop colour
// (user/ScreenPicture.cpp). False for an empty area or a null canvas.
bool ScreenPixels(const RECT* area, uint32_t* canvas);

// A solid brush that DeleteObject leaves alone, as the system colour
// brushes are (GetSysColorBrush).
HBRUSH CreateSystemBrush(COLORREF color);

}  // namespace win32compat

#endif
