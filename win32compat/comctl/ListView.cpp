// The "SysListView32" class in report view: one line per item, text and
// item data, state bits with check boxes as state images
// (LVS_EX_CHECKBOXES), single or multiple selection, with the
// notifications Windows sends. Drawing is in ListViewDraw.cpp.
//
// Behaviour, as Wine's list view does it:
// - Every state change goes through one helper: LVN_ITEMCHANGING first
//   (always, even when nothing changes; a nonzero answer vetoes), then
//   LVN_ITEMCHANGED when a bit did change. uNewState and uOldState carry
//   the item's whole state, uChanged is LVIF_STATE, ptAction is (0, 0) and
//   lParam the item's data. Selecting an item of a single-selection list
//   announces it first, then deselects the others (their own pair each),
//   then reports it changed; taking the focus works the same way.
// - LVM_INSERTITEMA sends LVN_INSERTITEM only; with check boxes on, the
//   item starts with state image 1 (unchecked) without a change
//   notification. Turning check boxes on resets every item to image 1
//   through the helper; turning them off keeps the state bits.
// - A click on an item's check box sends NM_RELEASEDCAPTURE, NM_CLICK, then
//   toggles image 1 and 2; it neither selects nor takes the focus. A click
//   on a label selects and focuses the item, takes the keyboard focus
//   (NM_SETFOCUS) and sends NM_CLICK; a click on no item deselects
//   (NM_CLICK with iItem -1). Space toggles the focused item's check box
//   after LVN_KEYDOWN. A double click sends NM_DBLCLK and LVN_ITEMACTIVATE.
// - Deleting items sends LVN_DELETEALLITEMS first (destruction too); a zero
//   answer asks for one LVN_DELETEITEM per item, last first.
// - Rows are the font height plus one; WS_BORDER becomes WS_EX_CLIENTEDGE,
//   which Wine 8 paints flat.
// - The vertical scroll bar shows when the rows do not fit (range the
//   rows, page the rows that fit, position the top row). WM_VSCROLL moves
//   the top row by a row or a page; SB_THUMBTRACK and SB_THUMBPOSITION both
//   go to the scroll bar's tracking position; SB_TOP and SB_BOTTOM do
//   nothing. WM_MOUSEWHEEL scrolls three rows a notch, parts of a notch
//   adding up (WheelRows).
// - The horizontal scroll bar shows when the columns are wider than the
//   client area (which the vertical bar narrows; the horizontal one then
//   takes its height from the rows). Range the columns' width in pixels,
//   page the client width; WM_HSCROLL moves a pixel or a page, the thumb
//   as above, SB_LEFT and SB_RIGHT do nothing.
// - A list view given no font draws with DEFAULT_GUI_FONT, as Wine's draws
//   with its own (Tahoma, 11 pixels): rows 14 pixels high.
#include "ListView.h"

#include <algorithm>
#include <cstring>

#include "ControlDrawing.h"
#include "ControlSupport.h"
#include "Controls.h"

namespace win32compat {

namespace listview {

DWORD StyleOf(const Info& info) { return static_cast<DWORD>(GetWindowLongA(info.self, GWL_STYLE)); }
int Count(const Info& info) { return static_cast<int>(info.items.size()); }
bool Valid(const Info& info, int index) { return index >= 0 && index < Count(info); }
bool Checkboxes(const Info& info) { return (info.exStyle & LVS_EX_CHECKBOXES) != 0; }

// No header is drawn (the dialogs use LVS_NOCOLUMNHEADER).
constexpr int kHeaderHeight = 0;

int PageRows(const Info& info) {
  RECT rc;
  GetClientRect(info.self, &rc);
  int rows = info.itemHeight > 0 ? (rc.bottom - kHeaderHeight) / info.itemHeight : 1;
  return rows > 0 ? rows : 1;
}

int RowWidth(const Info& info) {
  int width = 0;
  for (int w : info.columns) width += w;
  if (info.columns.empty()) {
    RECT rc;
    GetClientRect(info.self, &rc);
    width = rc.right;
  }
  return width;
}

RECT Bounds(const Info& info, int index) {
  RECT rc;
  rc.left = -info.left;
  rc.top = kHeaderHeight + (index - info.top) * info.itemHeight;
  rc.right = RowWidth(info) - info.left;
  rc.bottom = rc.top + info.itemHeight;
  return rc;
}

int LabelLeft(const Info& info) { return (Checkboxes(info) ? kStateWidth : 0) - info.left; }

int FirstColumnRight(const Info& info) {
  return info.columns.empty() ? RowWidth(info) - info.left : info.columns[0] - info.left;
}

int ColumnsWidth(const Info& info) {
  int width = 0;
  for (int w : info.columns) width += w;
  return width;
}

}  // namespace listview

namespace {

using listview::ColumnsWidth;
using listview::Count;
using listview::Info;
using listview::Item;
using listview::PageRows;
using listview::StyleOf;
using listview::Valid;

// ---------------------------------------------------------------------------
// Notifications: NMLISTVIEW for item changes, NMITEMACTIVATE for clicks.

LRESULT NotifyItem(HWND wnd, UINT code, int index, UINT newState, UINT oldState, UINT changed,
                   LPARAM param) {
  NMLISTVIEW nm = {};
  nm.iItem = index;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  return NotifyParent(wnd, code, &nm.hdr);
}

void NotifyActivate(HWND wnd, UINT code, int index, POINT pt, UINT newState, UINT oldState) {
  NMITEMACTIVATE nm = {};
  nm.iItem = index;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = (newState != oldState) ? LVIF_STATE : 0;
  nm.ptAction = pt;
  NotifyParent(wnd, code, &nm.hdr);
}

// ---------------------------------------------------------------------------
// Scrolling

void SetVerticalInfo(const Info& info) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = Count(info) > 0 ? Count(info) - 1 : 0;
  si.nPage = static_cast<UINT>(PageRows(info));
  si.nPos = info.top;
  SetScrollInfo(info.self, SB_VERT, &si, TRUE);
}

// Which bars the rows and columns need, from the client area without
// either bar: the vertical one when the rows do not fit, the horizontal one
// when the columns are wider than what is left; a horizontal bar can make
// the vertical one needed in turn.
void UpdateScrollBar(const Info& info) {
  const DWORD style = StyleOf(info);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  RECT rc;
  GetClientRect(info.self, &rc);
  const int width = rc.right + ((style & WS_VSCROLL) ? barWidth : 0);
  const int height = rc.bottom + ((style & WS_HSCROLL) ? barHeight : 0) - listview::kHeaderHeight;
  auto fits = [&](int h) { return info.itemHeight <= 0 || Count(info) <= h / info.itemHeight; };
  bool vertical = !fits(height);
  const bool horizontal = ColumnsWidth(info) > width - (vertical ? barWidth : 0);
  if (horizontal && !vertical) vertical = !fits(height - barHeight);
  const bool touchVertical = vertical || info.top != 0 || (style & WS_VSCROLL);
  const bool touchHorizontal = horizontal || info.left != 0 || (style & WS_HSCROLL);
  if (touchVertical) {
    SetVerticalInfo(info);
    ShowScrollBar(info.self, SB_VERT, vertical);
  }
  if (touchHorizontal) {
    ShowScrollBar(info.self, SB_HORZ, horizontal);
    GetClientRect(info.self, &rc);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = std::max(0, ColumnsWidth(info) - 1);
    si.nPage = static_cast<UINT>(rc.right);
    si.nPos = info.left;
    SetScrollInfo(info.self, SB_HORZ, &si, TRUE);
    // The horizontal bar took height from the rows.
    if (touchVertical) SetVerticalInfo(info);
  }
}

void SetLeft(Info* info, int left) {
  RECT rc;
  GetClientRect(info->self, &rc);
  int maxLeft = std::max(0, ColumnsWidth(*info) - static_cast<int>(rc.right));
  left = std::max(0, std::min(left, maxLeft));
  if (left == info->left) return;
  info->left = left;
  UpdateScrollBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
}

void InvalidateItem(const Info& info, int index) {
  RECT rc = listview::Bounds(info, index);
  RECT client;
  GetClientRect(info.self, &client);
  rc.right = client.right;
  InvalidateRect(info.self, &rc, TRUE);
}

void SetTop(Info* info, int top) {
  SetTopRow(info, top, Count(*info), PageRows(*info), &UpdateScrollBar);
}

void EnsureVisible(Info* info, int index) {
  if (Valid(*info, index)) SetTop(info, TopShowing(info->top, index, PageRows(*info)));
}

// ---------------------------------------------------------------------------
// State changes. Each notifies the parent, which may change or destroy the
// list: these helpers take the window and look its record up again.

bool ChangeState(HWND wnd, int index, UINT state, UINT mask);

// Clears bits from every item but keep.
void ClearOthers(HWND wnd, int keep, UINT bits) {
  for (int i = 0;; ++i) {
    Info* info = InfoOf<Info>(wnd);
    if (!info || i >= Count(*info)) return;
    if (i != keep && (info->items[static_cast<size_t>(i)].state & bits)) ChangeState(wnd, i, 0, bits);
  }
}

bool ChangeState(HWND wnd, int index, UINT state, UINT mask) {
  Info* info = InfoOf<Info>(wnd);
  if (!info || !Valid(*info, index)) return false;
  Item& item = info->items[static_cast<size_t>(index)];
  UINT oldState = item.state;
  UINT newState = (oldState & ~mask) | (state & mask);
  LPARAM param = item.param;
  if (NotifyItem(wnd, LVN_ITEMCHANGING, index, newState, oldState, LVIF_STATE, param)) return false;
  if (newState == oldState) return true;
  UINT exclusive = 0;
  if ((newState & LVIS_SELECTED) && !(oldState & LVIS_SELECTED) && (GetWindowLongA(wnd, GWL_STYLE) & LVS_SINGLESEL))
    exclusive |= LVIS_SELECTED;
  if ((newState & LVIS_FOCUSED) && !(oldState & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if (exclusive) ClearOthers(wnd, index, exclusive);
  info = InfoOf<Info>(wnd);
  if (!info || !Valid(*info, index)) return false;
  info->items[static_cast<size_t>(index)].state = newState;
  InvalidateItem(*info, index);
  NotifyItem(wnd, LVN_ITEMCHANGED, index, newState, oldState, LVIF_STATE, param);
  return true;
}

// Changes the state of every item, one after the other.
void ChangeAll(HWND wnd, UINT state, UINT mask, bool onlySelected) {
  for (int i = 0;; ++i) {
    Info* info = InfoOf<Info>(wnd);
    if (!info || i >= Count(*info)) return;
    if (!onlySelected || (info->items[static_cast<size_t>(i)].state & LVIS_SELECTED)) ChangeState(wnd, i, state, mask);
  }
}

void ToggleCheck(HWND wnd, int index) {
  Info* info = InfoOf<Info>(wnd);
  if (!info || !Valid(*info, index) || !listview::Checkboxes(*info)) return;
  UINT image = (info->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(wnd, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1u : 2u), LVIS_STATEIMAGEMASK);
}

int FocusedItem(const Info& info) {
  for (int i = 0; i < Count(info); ++i)
    if (info.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// Focuses and selects index (the keyboard and label clicks).
void SelectAndFocus(HWND wnd, int index) {
  Info* info = InfoOf<Info>(wnd);
  if (!info || !Valid(*info, index)) return;
  if (StyleOf(*info) & LVS_SINGLESEL) {
    // Deselecting the others comes first for a click.
    for (int i = 0;; ++i) {
      info = InfoOf<Info>(wnd);
      if (!info || i >= Count(*info)) break;
      if (i != index && (info->items[static_cast<size_t>(i)].state & LVIS_SELECTED)) ChangeState(wnd, i, 0, LVIS_SELECTED);
    }
  }
  ChangeState(wnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  info = InfoOf<Info>(wnd);
  if (info) EnsureVisible(info, index);
}

int HitTest(const Info& info, POINT pt, UINT* flags) {
  *flags = LVHT_NOWHERE;
  int y = pt.y - listview::kHeaderHeight;
  if (y < 0 || info.itemHeight <= 0) return -1;
  int index = info.top + y / info.itemHeight;
  const int x = pt.x + info.left;  // in the rows, as if not scrolled
  if (!Valid(info, index) || pt.x < 0 || x >= listview::RowWidth(info)) return -1;
  *flags = (listview::Checkboxes(info) && x < listview::kStateWidth) ? LVHT_ONITEMSTATEICON
                                                                        : LVHT_ONITEMLABEL;
  return index;
}

// ---------------------------------------------------------------------------
// Items

// Copies text into a buffer of size characters; a text that does not fit
// fills the whole buffer and gets no terminator, as in Wine.
void CopyText(const std::string& text, LPSTR target, int size) {
  if (!target || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size));
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), target);
  if (n < static_cast<size_t>(size)) target[n] = 0;
}

std::string TextArg(LPCSTR text) {
  if (!text || reinterpret_cast<LONG_PTR>(text) == -1) return std::string();
  return text;
}

void DeleteAll(HWND wnd) {
  Info* info = InfoOf<Info>(wnd);
  if (!info || info->items.empty()) return;
  bool quiet = NotifyItem(wnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
  if (!Alive(wnd, info)) return;
  if (!quiet) {
    for (int i = Count(*info) - 1; i >= 0; --i) {
      NotifyItem(wnd, LVN_DELETEITEM, i, 0, 0, 0, info->items[static_cast<size_t>(i)].param);
      if (!Alive(wnd, info) || i > Count(*info)) return;
    }
  }
  info->items.clear();
  info->top = 0;
  UpdateScrollBar(*info);
  InvalidateRect(wnd, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Message handlers

LRESULT ListView_OnNcCreate(HWND wnd, WPARAM wParam, LPARAM lParam) {
  Info* info = new Info();
  info->self = wnd;
  SetInfo(wnd, info);
  DWORD style = static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE));
  if (style & WS_BORDER) {
    SetWindowLongA(wnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_BORDER)));
    SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  }
  return DefWindowProcA(wnd, WM_NCCREATE, wParam, lParam);
}

LRESULT ListView_OnCreate(Info* info) {
  info->font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  info->itemHeight = FontHeight(info->self, info->font, 13) + 1;
  return 0;
}

LRESULT ListView_OnDestroy(Info* info, WPARAM wParam, LPARAM lParam) {
  HWND wnd = info->self;
  DeleteAll(wnd);
  return DefWindowProcA(wnd, WM_DESTROY, wParam, lParam);
}

LRESULT ListView_OnNcPaint(Info* info, WPARAM wParam, LPARAM lParam) {
  if (!(GetWindowLongA(info->self, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    return DefWindowProcA(info->self, WM_NCPAINT, wParam, lParam);
  // The scroll bar, if any, is the frame's; the edge is drawn over the rest.
  LRESULT result = DefWindowProcA(info->self, WM_NCPAINT, wParam, lParam);
  PaintFlatClientEdge(info->self);
  return result;
}

LRESULT ListView_OnEraseBackground(Info* info, WPARAM wParam) {
  listview::EraseBackground(*info, reinterpret_cast<HDC>(wParam));
  return 1;
}

LRESULT ListView_OnPaint(Info* info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info->self, &ps);
  if (dc) listview::Paint(*info, dc);
  EndPaint(info->self, &ps);
  return 0;
}

LRESULT ListView_OnPrintClient(Info* info, WPARAM wParam) {
  if (!wParam) return 0;
  HWND wnd = info->self;
  SendMessageA(wnd, WM_ERASEBKGND, wParam, 0);
  if (Alive(wnd, info)) listview::Paint(*info, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT ListView_OnSize(Info* info) {
  UpdateScrollBar(*info);
  SetTop(info, info->top);
  SetLeft(info, info->left);
  return 0;
}

LRESULT ListView_OnEnable(Info* info) {
  InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT ListView_OnSetFont(Info* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  info->itemHeight = FontHeight(info->self, info->font, info->itemHeight - 1) + 1;
  UpdateScrollBar(*info);
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT ListView_OnSetFocus(Info* info) {
  HWND wnd = info->self;
  info->focused = true;
  NMHDR nm = {};
  NotifyParent(wnd, NM_SETFOCUS, &nm);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT ListView_OnKillFocus(Info* info) {
  HWND wnd = info->self;
  info->focused = false;
  NMHDR nm = {};
  NotifyParent(wnd, NM_KILLFOCUS, &nm);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT ListView_OnClick(Info* info, LPARAM lParam, bool doubleClick) {
  HWND wnd = info->self;
  // A press beside the rows, on the frame's scroll bar, is not the list's.
  if (!Inside(wnd, lParam)) return 0;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags;
  int index = HitTest(*info, pt, &flags);
  NMHDR released = {};
  NotifyParent(wnd, NM_RELEASEDCAPTURE, &released);
  if (doubleClick) {
    NotifyActivate(wnd, NM_DBLCLK, index, pt, 0, 0);
    if (Alive(wnd, info) && Valid(*info, index)) {
      UINT state = info->items[static_cast<size_t>(index)].state;
      NotifyActivate(wnd, LVN_ITEMACTIVATE, index, pt, state, state);
    }
    return 0;
  }
  if (flags == LVHT_ONITEMSTATEICON) {
    NotifyActivate(wnd, NM_CLICK, index, pt, 0, 0);
    ToggleCheck(wnd, index);
    return 0;
  }
  if (index >= 0)
    SelectAndFocus(wnd, index);
  else
    ChangeAll(wnd, 0, LVIS_SELECTED, true);
  if (!IsWindow(wnd)) return 0;
  if (GetFocus() != wnd) SetFocus(wnd);
  NotifyActivate(wnd, NM_CLICK, index, pt, 0, 0);
  return 0;
}

LRESULT ListView_OnKeyDown(Info* info, WPARAM key) {
  HWND wnd = info->self;
  NMLVKEYDOWN nm = {};
  nm.wVKey = static_cast<WORD>(key);
  NotifyParent(wnd, LVN_KEYDOWN, &nm.hdr);
  if (!Alive(wnd, info) || info->items.empty()) return 0;
  int focused = FocusedItem(*info);
  int count = Count(*info);
  int to;
  switch (key) {
    case VK_SPACE:
      if (focused >= 0) {
        ToggleCheck(wnd, focused);
        ChangeState(wnd, focused, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      return 0;
    case VK_UP: to = focused < 0 ? 0 : focused - 1; break;
    case VK_DOWN: to = focused < 0 ? 0 : focused + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = focused - PageRows(*info); break;
    case VK_NEXT: to = focused + PageRows(*info); break;
    default: return 0;
  }
  to = std::max(0, std::min(to, count - 1));
  if (to != focused) SelectAndFocus(wnd, to);
  return 0;
}

LRESULT ListView_OnVScroll(Info* info, WPARAM wParam) {
  int top = info->top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= PageRows(*info); break;
    case SB_PAGEDOWN: top += PageRows(*info); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si = {};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(info->self, SB_VERT, &si)) return 0;
      top = si.nTrackPos;
      break;
    }
    default: return 0;
  }
  SetTop(info, top);
  return 0;
}

LRESULT ListView_OnHScroll(Info* info, WPARAM wParam) {
  RECT rc;
  GetClientRect(info->self, &rc);
  int left = info->left;
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: --left; break;
    case SB_LINERIGHT: ++left; break;
    case SB_PAGELEFT: left -= rc.right; break;
    case SB_PAGERIGHT: left += rc.right; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si = {};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(info->self, SB_HORZ, &si)) return 0;
      left = si.nTrackPos;
      break;
    }
    default: return 0;
  }
  SetLeft(info, left);
  return 0;
}

// LVM_SCROLL: dx pixels across, dy pixels down in whole rows.
LRESULT ListView_OnScroll(Info* info, WPARAM dx, LPARAM dy) {
  SetLeft(info, info->left + static_cast<int>(dx));
  if (info->itemHeight > 0) SetTop(info, info->top + static_cast<int>(dy) / info->itemHeight);
  return TRUE;
}

LRESULT ListView_OnMouseWheel(Info* info, WPARAM wParam) {
  SetTop(info, info->top - WheelRows(&info->wheelRemainder, wParam));
  return 0;
}

// ---------------------------------------------------------------------------
// LVM_ messages

LRESULT ListView_OnInsertItem(Info* info, const LVITEMA* lvi) {
  if (!lvi || lvi->iItem < 0 || lvi->iSubItem != 0) return -1;
  int index = std::min(lvi->iItem, Count(*info));
  Item item;
  if (lvi->mask & LVIF_TEXT) item.text = TextArg(lvi->pszText);
  if (lvi->mask & LVIF_PARAM) item.param = lvi->lParam;
  if (lvi->mask & LVIF_STATE) item.state = lvi->state & lvi->stateMask;
  if (listview::Checkboxes(*info) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  info->items.insert(info->items.begin() + index, item);
  UpdateScrollBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
  NotifyItem(info->self, LVN_INSERTITEM, index, 0, 0, 0, item.param);
  return index;
}

LRESULT ListView_OnDeleteItem(Info* info, int index) {
  if (!Valid(*info, index)) return FALSE;
  HWND wnd = info->self;
  Item item = info->items[static_cast<size_t>(index)];
  UINT cleared = item.state & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
  NotifyItem(wnd, LVN_ITEMCHANGING, index, cleared, item.state, LVIF_STATE, item.param);
  NotifyItem(wnd, LVN_DELETEITEM, index, 0, 0, 0, item.param);
  if (!Alive(wnd, info) || !Valid(*info, index)) return FALSE;
  info->items.erase(info->items.begin() + index);
  SetTop(info, info->top);
  UpdateScrollBar(*info);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT ListView_OnDeleteAllItems(Info* info) {
  DeleteAll(info->self);
  return TRUE;
}

LRESULT ListView_OnGetItem(const Info& info, LVITEMA* lvi) {
  if (!lvi || !Valid(info, lvi->iItem)) return FALSE;
  const Item& item = info.items[static_cast<size_t>(lvi->iItem)];
  if (lvi->mask & LVIF_TEXT) CopyText(lvi->iSubItem == 0 ? item.text : std::string(), lvi->pszText, lvi->cchTextMax);
  if (lvi->mask & LVIF_PARAM) lvi->lParam = item.param;
  if (lvi->mask & LVIF_STATE) lvi->state = item.state & lvi->stateMask;
  return TRUE;
}

LRESULT ListView_OnSetItem(Info* info, const LVITEMA* lvi) {
  if (!lvi || !Valid(*info, lvi->iItem)) return FALSE;
  Item& item = info->items[static_cast<size_t>(lvi->iItem)];
  if (lvi->iSubItem == 0) {
    if (lvi->mask & LVIF_TEXT) item.text = TextArg(lvi->pszText);
    if (lvi->mask & LVIF_PARAM) item.param = lvi->lParam;
  }
  InvalidateItem(*info, lvi->iItem);
  if (lvi->mask & LVIF_STATE) return ChangeState(info->self, lvi->iItem, lvi->state, lvi->stateMask) ? TRUE : FALSE;
  return TRUE;
}

LRESULT ListView_OnGetItemText(const Info& info, int index, LVITEMA* lvi) {
  if (!lvi || !Valid(info, index) || !lvi->pszText || lvi->cchTextMax <= 0) return 0;
  const std::string text = lvi->iSubItem == 0 ? info.items[static_cast<size_t>(index)].text : std::string();
  CopyText(text, lvi->pszText, lvi->cchTextMax);
  return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(lvi->cchTextMax)));
}

LRESULT ListView_OnSetItemText(Info* info, int index, const LVITEMA* lvi) {
  if (!lvi || !Valid(*info, index)) return FALSE;
  if (lvi->iSubItem == 0) info->items[static_cast<size_t>(index)].text = TextArg(lvi->pszText);
  InvalidateItem(*info, index);
  return TRUE;
}

LRESULT ListView_OnSetItemState(Info* info, int index, const LVITEMA* lvi) {
  if (!lvi) return FALSE;
  if (index == -1) {
    if ((lvi->stateMask & lvi->state & LVIS_SELECTED) && (StyleOf(*info) & LVS_SINGLESEL)) return FALSE;
    ChangeAll(info->self, lvi->state, lvi->stateMask, false);
    return TRUE;
  }
  if (!Valid(*info, index)) return FALSE;
  ChangeState(info->self, index, lvi->state, lvi->stateMask);
  return TRUE;
}

LRESULT ListView_OnGetItemState(const Info& info, int index, LPARAM mask) {
  if (!Valid(info, index)) return 0;
  return info.items[static_cast<size_t>(index)].state & static_cast<UINT>(mask);
}

LRESULT ListView_OnGetNextItem(const Info& info, int start, LPARAM lParam) {
  UINT flags = LOWORD(lParam);
  for (int i = start + 1; i < Count(info); ++i) {
    UINT state = info.items[static_cast<size_t>(i)].state;
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

LRESULT ListView_OnGetSelectedCount(const Info& info) {
  int n = 0;
  for (const Item& item : info.items)
    if (item.state & LVIS_SELECTED) ++n;
  return n;
}

LRESULT ListView_OnGetItemRect(const Info& info, int index, RECT* rc) {
  if (!rc || !Valid(info, index)) return FALSE;
  RECT bounds = listview::Bounds(info, index);
  int labelLeft = listview::LabelLeft(info);
  switch (rc->left) {
    case LVIR_BOUNDS:
      *rc = bounds;
      return TRUE;
    case LVIR_ICON:
      *rc = {labelLeft, bounds.top, labelLeft, bounds.top + listview::kStateImageHeight};
      return TRUE;
    case LVIR_LABEL:
      *rc = bounds;
      rc->left = labelLeft;
      return TRUE;
    case LVIR_SELECTBOUNDS:
      *rc = listview::SelectionBounds(info, index);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT ListView_OnHitTest(const Info& info, LVHITTESTINFO* hit) {
  if (!hit) return -1;
  hit->iItem = HitTest(info, hit->pt, &hit->flags);
  hit->iSubItem = 0;
  return hit->iItem;
}

LRESULT ListView_OnEnsureVisible(Info* info, int index) {
  if (!Valid(*info, index)) return FALSE;
  EnsureVisible(info, index);
  return TRUE;
}

LRESULT ListView_OnInsertColumn(Info* info, WPARAM wParam, const LVCOLUMNA* col) {
  if (!col) return -1;
  int index = std::max(0, std::min(static_cast<int>(wParam), static_cast<int>(info->columns.size())));
  info->columns.insert(info->columns.begin() + index, (col->mask & LVCF_WIDTH) ? col->cx : 0);
  UpdateScrollBar(*info);
  SetLeft(info, info->left);
  InvalidateRect(info->self, nullptr, TRUE);
  return index;
}

LRESULT ListView_OnGetColumnWidth(const Info& info, WPARAM wParam) {
  size_t index = static_cast<size_t>(wParam);
  return index < info.columns.size() ? info.columns[index] : 0;
}

LRESULT ListView_OnSetColumnWidth(Info* info, WPARAM wParam, LPARAM lParam) {
  size_t index = static_cast<size_t>(wParam);
  if (index >= info->columns.size()) return FALSE;
  info->columns[index] = static_cast<short>(LOWORD(lParam));
  UpdateScrollBar(*info);
  SetLeft(info, info->left);
  InvalidateRect(info->self, nullptr, TRUE);
  return TRUE;
}

LRESULT ListView_OnSetExtendedStyle(Info* info, WPARAM wParam, LPARAM lParam) {
  HWND wnd = info->self;
  DWORD old = info->exStyle;
  DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
  info->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
  if ((info->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
    ChangeAll(wnd, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK, false);
  InvalidateRect(wnd, nullptr, TRUE);
  return static_cast<LRESULT>(old);
}

LRESULT CALLBACK ListViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Info* info = InfoOf<Info>(wnd);
  if (!info) {
    if (msg == WM_NCCREATE) return ListView_OnNcCreate(wnd, wParam, lParam);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  int index = static_cast<int>(wParam);
  LVITEMA* item = reinterpret_cast<LVITEMA*>(lParam);
  switch (msg) {
    case WM_CREATE: return ListView_OnCreate(info);
    case WM_DESTROY: return ListView_OnDestroy(info, wParam, lParam);
    case WM_NCDESTROY: return FreeInfo(info->self, info, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCPAINT: return ListView_OnNcPaint(info, wParam, lParam);
    case WM_ERASEBKGND: return ListView_OnEraseBackground(info, wParam);
    case WM_PAINT: return ListView_OnPaint(info);
    case WM_PRINTCLIENT: return ListView_OnPrintClient(info, wParam);
    case WM_SIZE: return ListView_OnSize(info);
    case WM_ENABLE: return ListView_OnEnable(info);
    case WM_SETFONT: return ListView_OnSetFont(info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_SETFOCUS: return ListView_OnSetFocus(info);
    case WM_KILLFOCUS: return ListView_OnKillFocus(info);
    case WM_LBUTTONDOWN: return ListView_OnClick(info, lParam, false);
    case WM_LBUTTONDBLCLK: return ListView_OnClick(info, lParam, true);
    case WM_LBUTTONUP: return 0;
    case WM_KEYDOWN: return ListView_OnKeyDown(info, wParam);
    case WM_VSCROLL: return ListView_OnVScroll(info, wParam);
    case WM_HSCROLL: return ListView_OnHScroll(info, wParam);
    case LVM_SCROLL: return ListView_OnScroll(info, wParam, lParam);
    case WM_MOUSEWHEEL: return ListView_OnMouseWheel(info, wParam);
    case LVM_GETITEMCOUNT: return Count(*info);
    case LVM_INSERTITEMA: return ListView_OnInsertItem(info, item);
    case LVM_DELETEITEM: return ListView_OnDeleteItem(info, index);
    case LVM_DELETEALLITEMS: return ListView_OnDeleteAllItems(info);
    case LVM_GETITEMA: return ListView_OnGetItem(*info, item);
    case LVM_SETITEMA: return ListView_OnSetItem(info, item);
    case LVM_GETITEMTEXTA: return ListView_OnGetItemText(*info, index, item);
    case LVM_SETITEMTEXTA: return ListView_OnSetItemText(info, index, item);
    case LVM_SETITEMSTATE: return ListView_OnSetItemState(info, index, item);
    case LVM_GETITEMSTATE: return ListView_OnGetItemState(*info, index, lParam);
    case LVM_GETNEXTITEM: return ListView_OnGetNextItem(*info, index, lParam);
    case LVM_GETSELECTEDCOUNT: return ListView_OnGetSelectedCount(*info);
    case LVM_GETITEMRECT: return ListView_OnGetItemRect(*info, index, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST: return ListView_OnHitTest(*info, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_ENSUREVISIBLE: return ListView_OnEnsureVisible(info, index);
    case LVM_GETTOPINDEX: return info->top;
    case LVM_GETCOUNTPERPAGE: return PageRows(*info);
    case LVM_INSERTCOLUMNA: return ListView_OnInsertColumn(info, wParam, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_GETCOLUMNWIDTH: return ListView_OnGetColumnWidth(*info, wParam);
    case LVM_SETCOLUMNWIDTH: return ListView_OnSetColumnWidth(info, wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return ListView_OnSetExtendedStyle(info, wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(info->exStyle);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterListViewClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ListViewProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "SysListView32";
  RegisterClassA(&wc);
}

}  // namespace win32compat
