// Drawing of the "SysListView32" class (ListView.h) in report view: per
// row its check box (the state image), its label, the selection and the
// focus rectangle.
#include <algorithm>

#include "ControlSupport.h"
#include "ListView.h"

namespace kwlistview {

void Paint(const Info& info, HDC dc) {
  kwctl::FontScope font(dc, info.font);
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
      RECT box = {row.left + 1, row.top + (row.bottom - row.top - 13) / 2, 0, 0};
      box.right = box.left + 13;
      box.bottom = box.top + 13;
      UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
      if (image == 1 || image == 2)
        DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | DFCS_FLAT | (image == 2 ? DFCS_CHECKED : 0));
    }
    RECT label = row;
    label.left = LabelLeft(info);
    if (!info.columns.empty()) label.right = std::min<LONG>(label.right, info.columns[0]);
    RECT text = label;
    text.left += 2;
    text.right -= 2;
    RECT extent = text;
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    RECT mark = {label.left, row.top, std::min(label.right, extent.right + 2), row.bottom};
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

void EraseBackground(const Info& info, HDC dc) {
  RECT rc;
  GetClientRect(info.self, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace kwlistview
