// The rows of the list of rules: five icon cells (one per view the rule
// controls), the time of day, then the special date or the weekdays.
#include "MaskScheduleDialogs.h"

#include <stdio.h>

#include "KwWindowApi.h"

namespace {

const char* const kWeekDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const COLORREF kRowBackground = RGB(223, 223, 223);
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
const UINT kMeasureFormat = DT_SINGLELINE | DT_CALCRECT;
const int kTextSize = 260;

// snprintf's count of what it wrote, cut to what the buffer holds.
int Written(int n, int room) {
  if (n < 0) return 0;
  return n < room ? n : room - 1;
}

// Appends one day, or a range of days, to a comma-separated text.
int AppendDays(char* text, int length, int size, int first, int last) {
  const char* separator = length ? "," : "";
  int room = size - length;
  if (first == last)
    return length + Written(snprintf(text + length, room, "%s%s", separator, kWeekDays[first]),
                            room);
  return length + Written(snprintf(text + length, room, "%s%s-%s", separator, kWeekDays[first],
                                   kWeekDays[last]),
                          room);
}

// Every weekday of a rule, named one by one from Sunday: "MON,TUE,WED".
int WeekDayList(const int* days, char* text, int size) {
  int length = 0;
  text[0] = '\0';
  for (int k = 0; k < 7; ++k)
    if (days[k]) length = AppendDays(text, length, size, k, k);
  return length;
}

// The weekdays of a rule in runs, for a row too narrow for the list: a run
// of three or more days in a row is written as a range, a shorter one day
// by day ("MON-FRI", "SUN-WED,FRI", "MON,TUE,THU"). The week is a circle:
// Sunday follows Saturday, so a run can go over the week's end and is then
// written from its first day ("SAT,SUN", "FRI-MON"). Runs are listed by
// their first day, Sunday first; all seven days read "SUN-SAT".
int WeekDayRanges(const int* days, char* text, int size) {
  int length = 0;
  text[0] = '\0';
  int count = 0;
  for (int k = 0; k < 7; ++k) count += days[k] ? 1 : 0;
  if (count == 7) return AppendDays(text, length, size, 0, 6);
  for (int first = 0; first < 7; ++first) {
    // A run starts on a day whose day before is not set.
    if (!days[first] || days[(first + 6) % 7]) continue;
    int run = 1;
    while (run < 7 && days[(first + run) % 7]) ++run;
    int last = (first + run - 1) % 7;
    if (run >= 3) {
      length = AppendDays(text, length, size, first, last);
    } else {
      length = AppendDays(text, length, size, first, first);
      if (run == 2) length = AppendDays(text, length, size, last, last);
    }
  }
  return length;
}

}  // namespace

LRESULT CKwMaskScheduleDlg::OnMeasureItem(WPARAM, LPARAM) {
  // Fixed-height rows: OnInitDialog sets the height.
  return 0;
}

LRESULT CKwMaskScheduleDlg::OnDrawItem(WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item) return 0;
  const MASK_SCHEDULE* rule = reinterpret_cast<const MASK_SCHEDULE*>(item->itemData);
  if (!rule) return 0;

  HDC dc = item->hDC;
  const RECT& row = item->rcItem;
  int h = row.bottom - row.top;
  bool selected = (item->itemState & ODS_SELECTED) != 0;

  HBRUSH background = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : kRowBackground);
  FillRect(dc, &row, background);
  DeleteObject(background);

  // Each icon is centred in its square cell; the block copied is the whole
  // cell, which the platform clips to the icon.
  HDC icons = CreateCompatibleDC(dc);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    if (!rule->bEnable[v]) continue;
    HBITMAP icon = m_hBitmap[rule->bMask[v] ? 0 : 1][v];
    BITMAP size;
    memset(&size, 0, sizeof(size));
    GetObjectA(icon, sizeof(size), &size);
    HGDIOBJ previous = SelectObject(icons, icon);
    BitBlt(dc, row.left + v * h + (h - size.bmWidth) / 2, row.top + (h - size.bmHeight) / 2, h, h,
           icons, 0, 0, SRCCOPY);
    SelectObject(icons, previous);
  }
  DeleteDC(icons);

  int previousMode = SetBkMode(dc, TRANSPARENT);
  COLORREF previousColor =
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

  char text[kTextSize];
  int length = Written(snprintf(text, kTextSize, "%02d:%02d:%02d", rule->stTime.wHour,
                                rule->stTime.wMinute, rule->stTime.wSecond),
                       kTextSize);
  RECT area;
  SetRect(&area, row.left + 5 * h, row.top, row.left + 10 * h, row.bottom);
  DrawTextA(dc, text, length, &area, kTextFormat);
  // Where the time text ends: the days may use the free space after it.
  RECT extent = {0, 0, 0, 0};
  DrawTextA(dc, text, length, &extent, kMeasureFormat);
  int timeEnd = row.left + 5 * h + (5 * h + (extent.right - extent.left) + 1) / 2;

  // The days area. A text wider than it would, centred, lose its first and
  // last days, so that every day from Sunday to Saturday would read like
  // Monday to Friday: such a text starts further left, in the free part of
  // the time area. If it still does not fit, the weekdays are written in
  // ranges, and only if even those do not fit does the text end in an
  // ellipsis.
  RECT days;
  SetRect(&days, row.left + 10 * h, row.top, row.right, row.bottom);
  auto fit = [&](RECT* where) {
    RECT size = {0, 0, 0, 0};
    DrawTextA(dc, text, length, &size, kMeasureFormat);
    int width = size.right - size.left;
    *where = days;
    if (width <= days.right - days.left) return true;
    int left = days.right - width - h / 4;
    if (left < timeEnd + h / 4) left = timeEnd + h / 4;
    if (left < where->left) where->left = left;
    return width <= where->right - where->left;
  };
  if (rule->bSpecialDay) {
    length = Written(snprintf(text, kTextSize, "%02d/%02d/%04d", rule->stDate.wDay,
                              rule->stDate.wMonth, rule->stDate.wYear),
                     kTextSize);
  } else {
    length = WeekDayList(rule->bWeekDay, text, kTextSize);
  }
  UINT format = kTextFormat;
  bool fits = fit(&area);
  if (!fits && !rule->bSpecialDay) {
    length = WeekDayRanges(rule->bWeekDay, text, kTextSize);
    fits = fit(&area);
  }
  if (!fits) format |= DT_END_ELLIPSIS;
  DrawTextA(dc, text, length, &area, format);

  SetTextColor(dc, previousColor);
  SetBkMode(dc, previousMode);
  return 0;
}
