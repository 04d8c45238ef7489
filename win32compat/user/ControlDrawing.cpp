// Drawing the controls share (ControlDrawing.h).
#include "ControlDrawing.h"

#include <cstdlib>

namespace win32compat {

void PaintFlatClientEdge(HWND window) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r;
  GetWindowRect(window, &r);
  // Window DC coordinates start at the window's top left corner, so the screen rectangle is moved
  // to (0, 0).
  OffsetRect(&r, -r.left, -r.top);
  // This brush is made here and deleted after use; the inner line uses a system brush, which is
  // not deleted.
  HBRUSH grey = CreateSolidBrush(kFlatFrameGrey);
  FrameRect(dc, &r, grey);
  DeleteObject(grey);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  ReleaseDC(window, dc);
}

void DrawGreyPicture(HDC dc, int left, int top, const char* const* rows, int height) {
  for (int y = 0; y < height; ++y) {
    const char* row = rows[y];
    // A row ends at its terminator or at a lone trailing digit; "FF80" gives two pixels, of levels
    // 255 and 128.
    for (int x = 0; row[2 * x] && row[2 * x + 1]; ++x) {
      char hex[3] = {row[2 * x], row[2 * x + 1], 0};
      int level = static_cast<int>(strtol(hex, nullptr, 16));
      SetPixel(dc, left + x, top + y, RGB(level, level, level));
    }
  }
}

void DrawEmbossedText(HDC dc, const char* text, int length, RECT rect, UINT format) {
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
  RECT shifted = rect;
  // The highlight copy goes first, so the shadow copy drawn after it lies on top where they
  // overlap.
  OffsetRect(&shifted, 1, 1);
  DrawTextA(dc, text, length, &shifted, format);
  SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  DrawTextA(dc, text, length, &rect, format);
  // The mode and colour are put back so the caller's context is unchanged.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

}  // namespace win32compat
