// ScreenPixels (Surface.h): a part of the screen as the window layer
// shows it, every visible top-level window painted and laid over the ones
// before it (the oldest lowest, as WindowFromPoint sees them), on the
// desktop's colour.
#include <algorithm>

#include "Surface.h"
#include "WindowManager.h"

using namespace win32compat;

bool win32compat::ScreenPixels(const RECT* area, uint32_t* canvas) {
  if (!area || !canvas || area->right <= area->left || area->bottom <= area->top) return false;
  int width = area->right - area->left, height = area->bottom - area->top;
  COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  uint32_t background = static_cast<uint32_t>(GetRValue(desktop)) << 16 |
                        static_cast<uint32_t>(GetGValue(desktop)) << 8 | GetBValue(desktop);
  std::fill(canvas, canvas + static_cast<size_t>(width) * height, background);
  for (WindowPtr& top : TopLevelWindows()) {
    Window* w = top.get();
    if (!(w->style & WS_VISIBLE)) continue;
    PaintNow(w);
    win32compat::Pixels pixels;
    if (!w->surface || !win32compat::SurfacePixels(w->surface, &pixels)) continue;
    for (int y = 0; y < pixels.height; ++y) {
      int cy = w->rect.top + y - area->top;
      if (cy < 0 || cy >= height) continue;
      for (int x = 0; x < pixels.width; ++x) {
        int cx = w->rect.left + x - area->left;
        if (cx < 0 || cx >= width) continue;
        canvas[static_cast<size_t>(cy) * width + cx] = pixels.bits[static_cast<size_t>(y) * pixels.width + x];
      }
    }
  }
  return true;
}
