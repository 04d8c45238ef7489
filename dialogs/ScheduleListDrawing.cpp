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

  SetRect(&area, row.left + 10 * h, row.top, row.right, row.bottom);
  length = 0;
  text[0] = '\0';
  if (rule->bSpecialDay) {
    length = Written(snprintf(text, kTextSize, "%02d/%02d/%04d", rule->stDate.wDay,
                              rule->stDate.wMonth, rule->stDate.wYear),
                     kTextSize);
  } else {
    for (int k = 0; k < 7; ++k) {
      if (!rule->bWeekDay[k]) continue;
      length += Written(snprintf(text + length, kTextSize - length, length ? ",%s" : "%s",
                                 kWeekDays[k]),
                        kTextSize - length);
    }
  }
  // A list of weekdays can be wider than the days area, and the centred text
  // would then lose its first and last days, so that every day from Sunday
  // to Saturday would read like Monday to Friday. Such a text starts further
  // left, in the free part of the time area, and if it still does not fit
  // it ends in an ellipsis rather than being cut at both ends.
  UINT format = kTextFormat;
  SetRect(&extent, 0, 0, 0, 0);
  DrawTextA(dc, text, length, &extent, kMeasureFormat);
  int width = extent.right - extent.left;
  if (width > area.right - area.left) {
    int left = area.right - width - h / 4;
    if (left < timeEnd + h / 4) left = timeEnd + h / 4;
    if (left < area.left) area.left = left;
    if (width > area.right - area.left) format |= DT_END_ELLIPSIS;
  }
  DrawTextA(dc, text, length, &area, format);

  SetTextColor(dc, previousColor);
  SetBkMode(dc, previousMode);
  return 0;
}
