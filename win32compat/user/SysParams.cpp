// System parameters: the metrics and colours of the system (behaviour:
// WinUser.h), with the values of a fresh Wine 8 prefix on its default
// desktop.
//
// Checklist:
// - GetSystemMetrics: the screen (the display's size, else 1280 x 1024),
//   scroll bars, caption, borders and frames, icons, sizes, double-click
//   area, check marks, minimum window size; 0 for anything else.
// - SystemParametersInfoA: SPI_GETWORKAREA (the whole screen),
//   SPI_GETWHEELSCROLLLINES (3).
// - GetSysColor: COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30); 0 for any other
//   index, as Windows answers.
// - GetSysColorBrush: one brush per colour, made once, which DeleteObject
//   leaves alone; null for an index out of range. FillRect's
//   (HBRUSH)(COLOR_x + 1) paints with the same brushes.
// - MessageBeep (silent).
#include <atomic>

#include "Surface.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace {

// Read off Wine 8 (GetSysColor(0..30) in a new prefix, 24-bit Xvfb), as
// COLORREF values 0x00BBGGRR.
constexpr COLORREF kColors[] = {
    0xFFFFFF,  // 0 COLOR_SCROLLBAR
    0x956F25,  // 1 COLOR_BACKGROUND
    0xFA9632,  // 2 COLOR_ACTIVECAPTION
    0x808080,  // 3 COLOR_INACTIVECAPTION
    0xFFFFFF,  // 4 COLOR_MENU
    0xFFFFFF,  // 5 COLOR_WINDOW
    0x9E9E9E,  // 6 COLOR_WINDOWFRAME
    0x000000,  // 7 COLOR_MENUTEXT
    0x000000,  // 8 COLOR_WINDOWTEXT
    0x000000,  // 9 COLOR_CAPTIONTEXT
    0xFFFFFF,  // 10 COLOR_ACTIVEBORDER
    0xFFFFFF,  // 11 COLOR_INACTIVEBORDER
    0x808080,  // 12 COLOR_APPWORKSPACE
    0xFA9630,  // 13 COLOR_HIGHLIGHT
    0xFFFFFF,  // 14 COLOR_HIGHLIGHTTEXT
    0xF5F5F5,  // 15 COLOR_BTNFACE
    0xA6A6A6,  // 16 COLOR_BTNSHADOW
    0xA6A6A6,  // 17 COLOR_GRAYTEXT
    0x000000,  // 18 COLOR_BTNTEXT
    0xC8C8C8,  // 19 COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF,  // 20 COLOR_BTNHIGHLIGHT
    0x6A6A6A,  // 21 COLOR_3DDKSHADOW
    0xE3E3E3,  // 22 COLOR_3DLIGHT
    0x000000,  // 23 COLOR_INFOTEXT
    0xFFFFFF,  // 24 COLOR_INFOBK
    0xFFFFFF,  // 25 (no name)
    0xE0E0E0,  // 26 COLOR_HOTLIGHT
    0xFA9632,  // 27 COLOR_GRADIENTACTIVECAPTION
    0x808080,  // 28 COLOR_GRADIENTINACTIVECAPTION
    0xFA9630,  // 29 COLOR_MENUHILIGHT
    0xFFFFFF,  // 30 COLOR_MENUBAR
};
constexpr int kColorCount = sizeof(kColors) / sizeof(kColors[0]);

bool ColorValid(int index) { return index >= 0 && index < kColorCount; }

}  // namespace

using namespace win32compat;

int GetSystemMetrics(int index) {
  // Wine's values for its default desktop (measured under Wine 8).
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return ScreenWidth();
    case SM_CYSCREEN:
      return ScreenHeight();
    case SM_CYFULLSCREEN:
      return ScreenHeight() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 15;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXPADDEDBORDER:
      return 0;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT) {
  if (action == SPI_GETWORKAREA && data) {
    *static_cast<RECT*>(data) = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    return TRUE;
  }
  if (action == SPI_GETWHEELSCROLLLINES && data) {
    *static_cast<UINT*>(data) = 3;  // lines a wheel notch scrolls, Windows' default
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DWORD GetSysColor(int index) { return ColorValid(index) ? kColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  if (!ColorValid(index)) return nullptr;
  // No lock of its own: the drawing layer calls this under its lock. Two
  // threads that both make the first brush of a colour keep the first one
  // (the other stays unused in the drawing layer's table).
  static std::atomic<HBRUSH> brushes[kColorCount] = {};
  HBRUSH brush = brushes[index].load();
  if (brush) return brush;
  HBRUSH made = CreateSystemBrush(kColors[index]);
  return brushes[index].compare_exchange_strong(brush, made) ? made : brush;
}

BOOL MessageBeep(UINT) { return TRUE; }
