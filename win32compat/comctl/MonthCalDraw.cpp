// Drawing of the "SysMonthCal32" class (MonthCal.h), as Wine 8 draws its
// month calendar: a white face; the title band in the active caption colour
// with the month and year in white between two rounded arrow buttons; the
// weekday names in the title colour over a black line; the days in black,
// those of the months before and after in grey; the selected day white on
// the title colour; today framed in red, and "Today:" with its date beside
// a red frame at the bottom.
#include <cstdio>
#include <string>

#include "CalendarMath.h"
#include "ControlDrawing.h"
#include "ControlSupport.h"
#include "MonthCal.h"

namespace win32compat::monthcal {
namespace {

// Wine 8's arrow buttons, grey levels in hex per pixel (FF white).
const char* const kPrevPicture[20] = {
    "F5C3B0AEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEB0C4F5",
    "C3D9FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD8C4",
    "B0FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDB0",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFE4E3FFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFF13DD2FFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFA4CB9FFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFF6997FFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFF8A43FFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFE5EA3FFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFF949BDFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFEE3BD8FFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFDFE7FFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "B0FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDB0",
    "C4D8FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD8C4",
    "F5C4B0AEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEB0C4F5"};
// Drawn by Paint at the top-left corner of kNextButton, in the same format as the previous
// picture: 20 strings for its 20 rows, each with two hex digits per pixel, so 56 characters make
// 28 pixels and fill the button's 28 x 20 rectangle.
const char* const kNextPicture[20] = {
    "F5C3B0AEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEB0C3F5",
    "C3D9FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD8C4",
    "B0FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDB0",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFE3E4FFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFD33DF1FFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFBF47F9FFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFA563FFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFF438AFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFA959FEFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFC245F8FFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFD83BEEFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFE7E0FFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "B0FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDB0",
    "C4D8FDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDD7C4",
    "F5C4B0AEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEAEB0C4F6"};

// Indexed by column, Sunday first, matching DayInCell, whose weeks each start on Sunday.
const char* const kDayNames[kColumns] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const COLORREF kTodayRed = RGB(255, 0, 0);
// Also the colour of the selected day's number, which sits on the title-coloured fill.
const COLORREF kTitleText = RGB(255, 255, 255);

// The rectangle is taken by value so callers can pass const rectangles to DrawTextA. The text
// colour is left set on the DC, and Paint restores the caller's colour at its end.
void Text(HDC dc, const std::string& text, RECT rect, UINT format, COLORREF color) {
  SetTextColor(dc, color);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

// FrameRect draws a one-pixel border just inside rect, so a frame never spills into the
// neighbouring cell. A brush is made and freed on every call.
void Frame(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Compares only the date, because the selection keeps whatever time of day MCM_SETCURSEL gave it,
// while the cells' days are at midnight.
bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// Month/day/year with no zero padding. The 32-byte buffer holds even three five-digit WORD values
// ("65535/65535/65535" is 17 characters).
std::string DateText(const SYSTEMTIME& st) {
  char text[32];
  snprintf(text, sizeof(text), "%d/%d/%d", st.wMonth, st.wDay, st.wYear);
  return text;
}

}  // namespace

// Draws back to front: face, title band, weekday names, cells, the line under the names, then the
// "Today:" row. The sizes come from MonthCal.h's constants and not from the real client rectangle.
void Paint(const Info& info, HDC dc) {
  FontScope font(dc, info.font);
  // Transparent mode lets the text lie over the fills without a background box of its own. The old
  // mode and colour are put back at the end.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  // Used both for the weekday names and for the selected day's fill.
  COLORREF title = GetSysColor(COLOR_ACTIVECAPTION);

  // WM_ERASEBKGND returns 1 in MonthCal.cpp, so this fill is the only background the calendar
  // gets.
  RECT client = {0, 0, kClientWidth, kClientHeight};
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  RECT band = {0, 0, kClientWidth, kTitleHeight};
  FillRect(dc, &band, GetSysColorBrush(COLOR_ACTIVECAPTION));
  DrawGreyPicture(dc, kPrevButton.left, kPrevButton.top, kPrevPicture, 20);
  DrawGreyPicture(dc, kNextButton.left, kNextButton.top, kNextPicture, 20);
  char heading[32];
  snprintf(heading, sizeof(heading), "%s %d", MonthName(info.month), info.year);
  Text(dc, heading, band, DT_CENTER | DT_VCENTER, kTitleText);

  for (int column = 0; column < kColumns; ++column) {
    // The names' row runs from y = 28 to 47, which is kGridTop, so it sits directly above the
    // first week.
    RECT cell = {column * kCellWidth, kDayNamesTop, (column + 1) * kCellWidth, kDayNamesTop + kCellHeight};
    Text(dc, kDayNames[column], cell, DT_CENTER | DT_VCENTER, title);
  }

  // There are 42 cells. For a month whose 1st is a Sunday, DayInCell's lead is 7, so the 1st falls
  // in cell 7 and the whole first row shows the month before. For a Wednesday start (3), the 1st
  // falls in cell 3.
  for (int cell = 0; cell < kColumns * kWeeks; ++cell) {
    SYSTEMTIME day = DayInCell(info, cell);
    RECT rect = CellRect(cell);
    bool selected = SameDate(day, info.selected);
    // The fill goes in before the number so the number stays visible on top of it.
    if (selected) {
      HBRUSH brush = CreateSolidBrush(title);
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
    }
    // The selection overrides the others. After it, only the month is compared, which is enough
    // because the 42 cells span less than three months.
    COLORREF color = selected                  ? kTitleText
                     : day.wMonth == info.month ? GetSysColor(COLOR_WINDOWTEXT)
                                                : GetSysColor(COLOR_GRAYTEXT);
    char number[8];
    snprintf(number, sizeof(number), "%d", day.wDay);
    Text(dc, number, rect, DT_CENTER | DT_VCENTER, color);
    // The frame is drawn after the number and also marks today when it falls in a neighbouring
    // month's cell.
    if (SameDate(day, info.today)) Frame(dc, rect, kTodayRed);
  }
  // The line is at y = 48, inside the first week's cells (47 to 66). It is drawn after them so
  // that a selected first-row cell's fill does not hide it.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 3, kGridTop + 1, nullptr);
  // LineTo stops short of its end point, so the line covers x = 3 to 248.
  LineTo(dc, kClientWidth - 3, kGridTop + 1);
  SelectObject(dc, oldPen);

  // The red box takes the first cell's width, from y = 161 (kTodayTop) to 180, and stands for the
  // frame that today's cell has.
  RECT box = {0, kTodayTop, kCellWidth, kTodayTop + kCellHeight};
  Frame(dc, box, kTodayRed);
  RECT today = {kCellWidth, kTodayTop, kClientWidth, kTodayTop + kCellHeight};
  // The text starts at x = 36, right of the red box, on the same 19-pixel row.
  Text(dc, "Today: " + DateText(info.today), today, DT_LEFT | DT_TOP, GetSysColor(COLOR_WINDOWTEXT));

  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

}  // namespace win32compat::monthcal
