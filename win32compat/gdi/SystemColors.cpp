// The system colours, Linux build: GetSysColor and GetSysColorBrush with the
// colours of a fresh Wine 8 prefix (behaviour: WinUser.h, WinGdi.h).
//
// Checklist of what it implements:
// - GetSysColor: COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30); 0 for any other
//   index, as Windows answers.
// - GetSysColorBrush: one stock brush per colour, made once; DeleteObject
//   leaves it alone. Null for an index out of range.
// - FillRect's (HBRUSH)(COLOR_x + 1) goes through the same brushes
//   (kwgdi::ResolveBrush).
#include "GdiObjects.h"
#include "Win32Compat.h"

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
constexpr int kCount = sizeof(kColors) / sizeof(kColors[0]);

}  // namespace

namespace kwgdi {
bool SysColorValid(int index) { return index >= 0 && index < kCount; }
}  // namespace kwgdi

DWORD GetSysColor(int index) { return kwgdi::SysColorValid(index) ? kColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  if (!kwgdi::SysColorValid(index)) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(kwgdi::Lock());
  static kwgdi::Brush* brushes[kCount] = {};
  if (!brushes[index]) brushes[index] = kwgdi::MakeStockBrush(kColors[index], false);
  return reinterpret_cast<HBRUSH>(brushes[index]->handle);
}
