// The "SysMonthCal32" class inside the layer: its per-window record, its
// layout, and what its behaviour (MonthCal.cpp) and its drawing
// (MonthCalDraw.cpp) share. Not part of the window API.
//
// The layout is Wine's, in client pixels with the system font (16 pixels):
// a title band 28 high with the month and year between two arrow buttons
// (28 x 20, four pixels in), the weekday names in a row of cells, a line
// under them, six weeks of seven cells 36 x 19 from y = 47 (each week
// starting on Sunday; the first row always shows some days of the month
// before), and a row of the same height for "Today:" at the bottom: 252 x
// 180 in all, 254 x 182 with its border.
#ifndef KW_MONTHCAL_H
#define KW_MONTHCAL_H

#include "Win32Compat.h"

namespace win32compat::monthcal {

constexpr int kCellWidth = 36;
constexpr int kCellHeight = 19;
constexpr int kColumns = 7;
constexpr int kWeeks = 6;
constexpr int kTitleHeight = 28;
constexpr int kDayNamesTop = 28;
constexpr int kGridTop = 47;
constexpr int kTodayTop = kGridTop + kWeeks * kCellHeight;
constexpr int kClientWidth = kColumns * kCellWidth;
constexpr int kClientHeight = kTodayTop + kCellHeight;
constexpr RECT kPrevButton = {4, 4, 32, 24};
constexpr RECT kNextButton = {kClientWidth - 32, 4, kClientWidth - 4, 24};

struct Info {
  HWND self = nullptr;
  HWND notify = nullptr;  // the window it was created for (its notifications)
  SYSTEMTIME selected = {};  // MCM_GETCURSEL
  SYSTEMTIME today = {};
  int year = 0, month = 0;   // the month shown
  HFONT font = nullptr;      // null: the system font
  DWORD rangeFlags = 0;      // GDTR_MIN, GDTR_MAX
  SYSTEMTIME range[2] = {};
};

// The date in cell index (0 .. 41, row by row) of the month shown.
SYSTEMTIME DayInCell(const Info& info, int cell);
RECT CellRect(int cell);
// The month name ("February") of month 1-12.
const char* MonthName(int month);

// MonthCalDraw.cpp.
void Paint(const Info& info, HDC dc);

}  // namespace win32compat::monthcal

#endif
