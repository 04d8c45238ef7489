// Drawing of the "SysListView32" class (ListView.h) in report view, as
// Wine 8 draws it: per row its check box (the state image, a rounded box
// read off Wine's pixels, two pixels in, at the row's top), its label (the
// text five pixels right of the state image), the selection and the focus
// rectangle. The client edge is painted flat (ControlDrawing.h).
#include <algorithm>

#include "ControlDrawing.h"
#include "ControlSupport.h"
#include "ListView.h"

namespace win32compat::listview {

namespace {

// Wine 8's state images 1 (unchecked) and 2 (checked), 13 x 13, grey levels.
const char* const kUnchecked[13] = {
    "F5C3B0AEAEAEAEAEAEAEB0C4F5", "C3D9FDFFFFFFFFFFFFFFFDD8C4", "B0FDFFFFFFFFFFFFFFFFFFFDB0",
    "AEFFFFFFFFFFFFFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFAE", "B0FDFFFFFFFFFFFFFFFFFFFDB0", "C4D8FDFFFFFFFFFFFFFFFDD8C4",
    "F5C4B0AEAEAEAEAEAEAEB0C4F5"};
const char* const kChecked[13] = {
    "F5C3B0AEAEAEAEAEAEAEB0C4F5", "C3D9FDFFFFFFFFFFFFFFFDD8C4", "B0FDFFFFFFFFFFFFFFFFFFFDB0",
    "AEFFFFFFFFFFFFFFFFBF55FFAE", "AEFFFFFFFFFFFFFFC513B3FFAE", "AEFFFFFFFFFFFFC613B1FFFFAE",
    "AEFFA3EEFFFFCA15AFFFFFFFAE", "AEFF6B35F0CD16ABFFFFFFFFAE", "AEFFFE653317A6FFFFFFFFFFAE",
    "AEFFFFFD63A2FFFFFFFFFFFFAE", "B0FDFFFFFFFFFFFFFFFFFFFDB0", "C4D8FDFFFFFFFFFFFFFFFDD8C4",
    "F5C4B0AEAEAEAEAEAEAEB0C4F5"};
constexpr int kCheckLeft = 2;
// The label's text starts this far right of the state image; its
// selection is as wide as the text with this margin on each side.
constexpr int kLabelPadding = 5;
constexpr int kLabelMargin = 6;

}  // namespace

void Paint(const Info& info, HDC dc) {
  FontScope font(dc, info.font);
  RECT client;
  GetClientRect(info.self, &client);
  bool enabled = IsWindowEnabled(info.self) != FALSE;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  for (int i = info.top; i < Count(info); ++i) {
    RECT row = Bounds(info, i);
    if (row.top >= client.bottom) break;
    const Item& item = info.items[static_cast<size_t>(i)];
    if (Checkboxes(info)) {
      UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
      if (image == 1 || image == 2)
        DrawGreyPicture(dc, row.left + kCheckLeft, row.top, image == 2 ? kChecked : kUnchecked, 13);
    }
    RECT label = row;
    label.left = LabelLeft(info);
    label.right = std::min<LONG>(label.right, FirstColumnRight(info));
    RECT text = label;
    text.left += kLabelPadding;
    text.right -= 2;
    RECT extent = text;
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The selection and the focus rectangle cover the text and six pixels
    // either side of it from the state image on (Wine's label padding).
    RECT mark = {label.left, row.top,
                 std::min<LONG>(label.right, label.left + (extent.right - extent.left) + 2 * kLabelMargin),
                 row.bottom};
    bool highlighted = (item.state & LVIS_SELECTED) &&
                       (info.focused || (StyleOf(info) & LVS_SHOWSELALWAYS));
    if (highlighted) FillRect(dc, &mark, GetSysColorBrush(info.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(!enabled                      ? COLOR_GRAYTEXT
                                 : highlighted && info.focused ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_WINDOWTEXT));
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (info.focused && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &mark);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

RECT SelectionBounds(const Info& info, int index) {
  RECT row = Bounds(info, index);
  RECT mark = row;
  mark.left = LabelLeft(info);
  HDC dc = GetDC(info.self);
  if (!dc) return mark;
  const std::string& text = info.items[static_cast<size_t>(index)].text;
  SIZE size = {};
  {
    FontScope font(dc, info.font);
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  ReleaseDC(info.self, dc);
  LONG right = std::min<LONG>(row.right, FirstColumnRight(info));
  mark.right = std::min<LONG>(right, mark.left + size.cx + 2 * kLabelMargin);
  return mark;
}

void EraseBackground(const Info& info, HDC dc) {
  RECT rc;
  GetClientRect(info.self, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace win32compat::listview
