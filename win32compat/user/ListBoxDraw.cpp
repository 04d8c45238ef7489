// Drawing of the "ListBox" class (ListBox.h): rows of strings, or owner-
// drawn rows through the parent's WM_DRAWITEM, and the focus rectangle.
//
// As Wine's list box paints:
// - WM_ERASEBKGND and the background of string rows use the brush of the
//   parent's WM_CTLCOLORLISTBOX answer.
// - Painting sends one WM_DRAWITEM (ODA_DRAWENTIRE) per visible row, top to
//   bottom, partly visible rows included, then ODA_FOCUS for the caret row
//   while the list has the focus.
// - A string row is the highlight colour when selected, its text one pixel
//   in, vertically centred; the focus rectangle is drawn over the row.
#include "ControlSupport.h"
#include "ListBox.h"

namespace win32compat::listbox {

bool DrawRow(Info* info, HDC dc, int index, UINT action, UINT state) {
  RECT rc = RowRect(*info, index);
  HWND wnd = info->self;
  if (OwnerDrawn(*info)) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = wnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = info->items[static_cast<size_t>(index)].data;
    SendToParent(wnd, WM_DRAWITEM, dis.CtlID, &dis);
    return Alive(wnd, info);
  }
  if (action == ODA_FOCUS) {
    DrawFocusRect(dc, &rc);
    return true;
  }
  bool selected = (state & ODS_SELECTED) != 0;
  FillRect(dc, &rc, selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                             : ParentBrush(wnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  if (!Alive(wnd, info)) return false;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT
                               : selected             ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_WINDOWTEXT));
  RECT text = rc;
  text.left += 1;
  const std::string& s = info->items[static_cast<size_t>(index)].text;
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return true;
}

bool RedrawRow(Info* info, int index, UINT action, UINT state) {
  if (!Valid(*info, index) || !IsWindowVisible(info->self)) return true;
  if (index < info->top || index > info->top + PageRows(*info)) return true;
  HWND wnd = info->self;
  HDC dc = GetDC(wnd);
  if (!dc) return true;
  bool alive;
  {
    FontScope font(dc, info->font);
    alive = DrawRow(info, dc, index, action, state);
  }
  ReleaseDC(wnd, dc);
  return alive;
}

bool Paint(Info* info, HDC dc) {
  FontScope font(dc, info->font);
  RECT rc;
  GetClientRect(info->self, &rc);
  for (int i = info->top; i < Count(*info); ++i) {
    if (RowRect(*info, i).top >= rc.bottom) break;
    if (!DrawRow(info, dc, i, ODA_DRAWENTIRE, StateOf(*info, i))) return false;
  }
  if (info->focused && Valid(*info, info->caret))
    return DrawRow(info, dc, info->caret, ODA_FOCUS, StateOf(*info, info->caret) | ODS_FOCUS);
  return true;
}

void EraseBackground(const Info& info, HDC dc) {
  RECT rc;
  GetClientRect(info.self, &rc);
  FillRect(dc, &rc, ParentBrush(info.self, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
}

}  // namespace win32compat::listbox
