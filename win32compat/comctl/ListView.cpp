// The "SysListView32" class in report view: one line per item, text and
// item data, state bits with check boxes as state images
// (LVS_EX_CHECKBOXES), single or multiple selection, with the
// notifications Windows sends.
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
// - Rows are the font height plus one; WS_BORDER becomes WS_EX_CLIENTEDGE.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "Controls.h"

namespace {

// The width Wine's state images (the check boxes) take before the label.
constexpr int kStateWidth = 15;
constexpr int kStateImageHeight = 16;

struct Item {
  std::string text;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListViewInfo {
  std::vector<Item> items;
  std::vector<int> columns;  // widths
  DWORD exStyle = 0;
  int top = 0;
  int itemHeight = 14;
  HFONT font = nullptr;
  bool focused = false;
};

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE)); }
int Count(const ListViewInfo& info) { return static_cast<int>(info.items.size()); }
bool Valid(const ListViewInfo& info, int index) { return index >= 0 && index < Count(info); }
bool Checkboxes(const ListViewInfo& info) { return (info.exStyle & LVS_EX_CHECKBOXES) != 0; }

// ---------------------------------------------------------------------------
// Notifications

LRESULT NotifyItem(HWND wnd, UINT code, int index, UINT newState, UINT oldState, UINT changed,
                   LPARAM param) {
  NMLISTVIEW nm = {};
  nm.iItem = index;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  return kwctl::NotifyParent(wnd, code, &nm.hdr);
}

void NotifyActivate(HWND wnd, UINT code, int index, POINT pt, UINT newState, UINT oldState) {
  NMITEMACTIVATE nm = {};
  nm.iItem = index;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = (newState != oldState) ? LVIF_STATE : 0;
  nm.ptAction = pt;
  kwctl::NotifyParent(wnd, code, &nm.hdr);
}

void NotifySimple(HWND wnd, UINT code) {
  NMHDR nm = {};
  kwctl::NotifyParent(wnd, code, &nm);
}

// ---------------------------------------------------------------------------
// Geometry

int HeaderHeight(HWND wnd) {
  (void)wnd;
  return 0;  // no header is drawn (the dialogs use LVS_NOCOLUMNHEADER)
}

int RowWidth(HWND wnd, const ListViewInfo& info) {
  int width = 0;
  for (int w : info.columns) width += w;
  if (info.columns.empty()) {
    RECT rc;
    GetClientRect(wnd, &rc);
    width = rc.right;
  }
  return width;
}

int PageRows(HWND wnd, const ListViewInfo& info) {
  RECT rc;
  GetClientRect(wnd, &rc);
  int rows = info.itemHeight > 0 ? (rc.bottom - HeaderHeight(wnd)) / info.itemHeight : 1;
  return rows > 0 ? rows : 1;
}

RECT Bounds(HWND wnd, const ListViewInfo& info, int index) {
  RECT rc;
  rc.left = 0;
  rc.top = HeaderHeight(wnd) + (index - info.top) * info.itemHeight;
  rc.right = RowWidth(wnd, info);
  rc.bottom = rc.top + info.itemHeight;
  return rc;
}

int LabelLeft(const ListViewInfo& info) { return Checkboxes(info) ? kStateWidth : 0; }

void UpdateScrollBar(HWND wnd, const ListViewInfo& info) {
  bool needed = Count(info) > PageRows(wnd, info);
  if (!needed && info.top == 0 && !(StyleOf(wnd) & WS_VSCROLL)) return;
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = Count(info) > 0 ? Count(info) - 1 : 0;
  si.nPage = static_cast<UINT>(PageRows(wnd, info));
  si.nPos = info.top;
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  ShowScrollBar(wnd, SB_VERT, needed);
}

void InvalidateItem(HWND wnd, const ListViewInfo& info, int index) {
  RECT rc = Bounds(wnd, info, index);
  RECT client;
  GetClientRect(wnd, &client);
  rc.right = client.right;
  InvalidateRect(wnd, &rc, TRUE);
}

// ---------------------------------------------------------------------------
// State changes

bool ChangeState(HWND wnd, int index, UINT state, UINT mask);

// Clears bits from every item but keep.
void ClearOthers(HWND wnd, int keep, UINT bits) {
  for (int i = 0;; ++i) {
    ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
    if (!info || i >= Count(*info)) return;
    if (i != keep && (info->items[static_cast<size_t>(i)].state & bits)) ChangeState(wnd, i, 0, bits);
  }
}

bool ChangeState(HWND wnd, int index, UINT state, UINT mask) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index)) return false;
  Item& item = info->items[static_cast<size_t>(index)];
  UINT oldState = item.state;
  UINT newState = (oldState & ~mask) | (state & mask);
  LPARAM param = item.param;
  if (NotifyItem(wnd, LVN_ITEMCHANGING, index, newState, oldState, LVIF_STATE, param)) return false;
  if (newState == oldState) return true;
  UINT exclusive = 0;
  if ((newState & LVIS_SELECTED) && !(oldState & LVIS_SELECTED) && (StyleOf(wnd) & LVS_SINGLESEL))
    exclusive |= LVIS_SELECTED;
  if ((newState & LVIS_FOCUSED) && !(oldState & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if (exclusive) ClearOthers(wnd, index, exclusive);
  info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index)) return false;
  info->items[static_cast<size_t>(index)].state = newState;
  InvalidateItem(wnd, *info, index);
  NotifyItem(wnd, LVN_ITEMCHANGED, index, newState, oldState, LVIF_STATE, param);
  return true;
}

void ToggleCheck(HWND wnd, int index) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index) || !Checkboxes(*info)) return;
  UINT image = (info->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(wnd, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1u : 2u), LVIS_STATEIMAGEMASK);
}

int FocusedItem(const ListViewInfo& info) {
  for (int i = 0; i < Count(info); ++i)
    if (info.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

void SetTop(HWND wnd, ListViewInfo* info, int top) {
  int maxTop = std::max(0, Count(*info) - PageRows(wnd, *info));
  top = std::max(0, std::min(top, maxTop));
  if (top == info->top) return;
  info->top = top;
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
}

void EnsureVisible(HWND wnd, ListViewInfo* info, int index) {
  if (!Valid(*info, index)) return;
  int rows = PageRows(wnd, *info);
  if (index < info->top)
    SetTop(wnd, info, index);
  else if (index >= info->top + rows)
    SetTop(wnd, info, index - rows + 1);
}

// Focuses and selects index (the keyboard and label clicks).
void SelectAndFocus(HWND wnd, int index) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index)) return;
  if (StyleOf(wnd) & LVS_SINGLESEL) {
    // Deselecting the others comes first for a click.
    for (int i = 0; i < Count(*info); ++i) {
      if (i != index && (info->items[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
        ChangeState(wnd, i, 0, LVIS_SELECTED);
        info = kwctl::InfoOf<ListViewInfo>(wnd);
        if (!info) return;
      }
    }
  }
  ChangeState(wnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (info) EnsureVisible(wnd, info, index);
}

int HitTest(HWND wnd, const ListViewInfo& info, POINT pt, UINT* flags) {
  *flags = LVHT_NOWHERE;
  int y = pt.y - HeaderHeight(wnd);
  if (y < 0 || info.itemHeight <= 0) return -1;
  int index = info.top + y / info.itemHeight;
  if (!Valid(info, index) || pt.x < 0 || pt.x >= RowWidth(wnd, info)) return -1;
  *flags = (Checkboxes(info) && pt.x < kStateWidth) ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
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

LRESULT InsertItem(HWND wnd, ListViewInfo* info, const LVITEMA* lvi) {
  if (!lvi || lvi->iItem < 0 || lvi->iSubItem != 0) return -1;
  int index = std::min(lvi->iItem, Count(*info));
  Item item;
  if (lvi->mask & LVIF_TEXT) item.text = TextArg(lvi->pszText);
  if (lvi->mask & LVIF_PARAM) item.param = lvi->lParam;
  if (lvi->mask & LVIF_STATE) item.state = lvi->state & lvi->stateMask;
  if (Checkboxes(*info) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  info->items.insert(info->items.begin() + index, item);
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
  NotifyItem(wnd, LVN_INSERTITEM, index, 0, 0, 0, item.param);
  return index;
}

bool DeleteItem(HWND wnd, int index) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index)) return false;
  Item item = info->items[static_cast<size_t>(index)];
  UINT cleared = item.state & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
  NotifyItem(wnd, LVN_ITEMCHANGING, index, cleared, item.state, LVIF_STATE, item.param);
  NotifyItem(wnd, LVN_DELETEITEM, index, 0, 0, 0, item.param);
  info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || !Valid(*info, index)) return false;
  info->items.erase(info->items.begin() + index);
  SetTop(wnd, info, info->top);
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
  return true;
}

void DeleteAll(HWND wnd) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || info->items.empty()) return;
  bool quiet = NotifyItem(wnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
  info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info) return;
  if (!quiet) {
    for (int i = Count(*info) - 1; i >= 0; --i) {
      NotifyItem(wnd, LVN_DELETEITEM, i, 0, 0, 0, info->items[static_cast<size_t>(i)].param);
      info = kwctl::InfoOf<ListViewInfo>(wnd);
      if (!info || i > Count(*info)) return;
    }
  }
  info->items.clear();
  info->top = 0;
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// Drawing

void Paint(HWND wnd, HDC dc, const ListViewInfo& info) {
  kwctl::FontScope font(dc, info.font);
  RECT client;
  GetClientRect(wnd, &client);
  bool enabled = IsWindowEnabled(wnd) != FALSE;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  for (int i = info.top; i < Count(info); ++i) {
    RECT row = Bounds(wnd, info, i);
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
                       (info.focused || (StyleOf(wnd) & LVS_SHOWSELALWAYS));
    if (highlighted) FillRect(dc, &mark, GetSysColorBrush(info.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(!enabled                         ? COLOR_GRAYTEXT
                                 : highlighted && info.focused ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_WINDOWTEXT));
    DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (info.focused && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &mark);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

void Click(HWND wnd, ListViewInfo* info, LPARAM lParam, bool doubleClick) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags;
  int index = HitTest(wnd, *info, pt, &flags);
  NotifySimple(wnd, NM_RELEASEDCAPTURE);
  if (doubleClick) {
    NotifyActivate(wnd, NM_DBLCLK, index, pt, 0, 0);
    info = kwctl::InfoOf<ListViewInfo>(wnd);
    if (info && Valid(*info, index)) {
      UINT state = info->items[static_cast<size_t>(index)].state;
      NotifyActivate(wnd, LVN_ITEMACTIVATE, index, pt, state, state);
    }
    return;
  }
  if (flags == LVHT_ONITEMSTATEICON) {
    NotifyActivate(wnd, NM_CLICK, index, pt, 0, 0);
    ToggleCheck(wnd, index);
    return;
  }
  if (index >= 0) {
    SelectAndFocus(wnd, index);
  } else {
    for (int i = 0;; ++i) {
      info = kwctl::InfoOf<ListViewInfo>(wnd);
      if (!info || i >= Count(*info)) break;
      if (info->items[static_cast<size_t>(i)].state & LVIS_SELECTED) ChangeState(wnd, i, 0, LVIS_SELECTED);
    }
  }
  if (GetFocus() != wnd) SetFocus(wnd);
  NotifyActivate(wnd, NM_CLICK, index, pt, 0, 0);
}

void KeyDown(HWND wnd, ListViewInfo* info, WPARAM key) {
  NMLVKEYDOWN nm = {};
  nm.wVKey = static_cast<WORD>(key);
  kwctl::NotifyParent(wnd, LVN_KEYDOWN, &nm.hdr);
  info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (!info || info->items.empty()) return;
  int focused = FocusedItem(*info);
  int count = Count(*info);
  int to;
  switch (key) {
    case VK_SPACE:
      if (focused >= 0) {
        ToggleCheck(wnd, focused);
        ChangeState(wnd, focused, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      return;
    case VK_UP: to = focused < 0 ? 0 : focused - 1; break;
    case VK_DOWN: to = focused < 0 ? 0 : focused + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_PRIOR: to = focused - PageRows(wnd, *info); break;
    case VK_NEXT: to = focused + PageRows(wnd, *info); break;
    default: return;
  }
  to = std::max(0, std::min(to, count - 1));
  if (to != focused) SelectAndFocus(wnd, to);
}

LRESULT CALLBACK ListViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListViewInfo* info = kwctl::InfoOf<ListViewInfo>(wnd);
  if (msg == WM_NCCREATE) {
    if (!info) {
      info = new ListViewInfo();
      kwctl::SetInfo(wnd, info);
    }
    DWORD style = StyleOf(wnd);
    if (style & WS_BORDER) {
      SetWindowLongA(wnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_BORDER)));
      SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  if (!info) return DefWindowProcA(wnd, msg, wParam, lParam);

  switch (msg) {
    case WM_CREATE:
      info->itemHeight = kwctl::FontHeight(wnd, nullptr, 13) + 1;
      return 0;
    case WM_DESTROY:
      DeleteAll(wnd);
      return DefWindowProcA(wnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      kwctl::SetInfo(wnd, nullptr);
      delete info;
      return DefWindowProcA(wnd, msg, wParam, lParam);

    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;

    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(wnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_WINDOW));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (dc) Paint(wnd, dc, *info);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (wParam) {
        SendMessageA(wnd, WM_ERASEBKGND, wParam, 0);
        Paint(wnd, reinterpret_cast<HDC>(wParam), *info);
      }
      return 0;
    case WM_SIZE:
      UpdateScrollBar(wnd, *info);
      SetTop(wnd, info, info->top);
      return 0;
    case WM_ENABLE:
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      info->font = reinterpret_cast<HFONT>(wParam);
      info->itemHeight = kwctl::FontHeight(wnd, info->font, info->itemHeight - 1) + 1;
      UpdateScrollBar(wnd, *info);
      if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(info->font);

    case WM_SETFOCUS:
      info->focused = true;
      NotifySimple(wnd, NM_SETFOCUS);
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      info->focused = false;
      NotifySimple(wnd, NM_KILLFOCUS);
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;

    case WM_LBUTTONDOWN:
      Click(wnd, info, lParam, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      Click(wnd, info, lParam, true);
      return 0;
    case WM_LBUTTONUP:
      return 0;
    case WM_KEYDOWN:
      KeyDown(wnd, info, wParam);
      return 0;
    case WM_VSCROLL: {
      int top = info->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= PageRows(wnd, *info); break;
        case SB_PAGEDOWN: top += PageRows(wnd, *info); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count(*info); break;
        default: return 0;
      }
      SetTop(wnd, info, top);
      return 0;
    }
    case WM_MOUSEWHEEL:
      SetTop(wnd, info, info->top - 3 * static_cast<short>(HIWORD(wParam)) / 120);
      return 0;

    case LVM_GETITEMCOUNT:
      return Count(*info);
    case LVM_INSERTITEMA:
      return InsertItem(wnd, info, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return DeleteItem(wnd, static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
      DeleteAll(wnd);
      return TRUE;
    case LVM_GETITEMA: {
      LVITEMA* lvi = reinterpret_cast<LVITEMA*>(lParam);
      if (!lvi || !Valid(*info, lvi->iItem)) return FALSE;
      const Item& item = info->items[static_cast<size_t>(lvi->iItem)];
      if (lvi->mask & LVIF_TEXT) CopyText(lvi->iSubItem == 0 ? item.text : std::string(), lvi->pszText, lvi->cchTextMax);
      if (lvi->mask & LVIF_PARAM) lvi->lParam = item.param;
      if (lvi->mask & LVIF_STATE) lvi->state = item.state & lvi->stateMask;
      return TRUE;
    }
    case LVM_SETITEMA: {
      const LVITEMA* lvi = reinterpret_cast<const LVITEMA*>(lParam);
      if (!lvi || !Valid(*info, lvi->iItem)) return FALSE;
      Item& item = info->items[static_cast<size_t>(lvi->iItem)];
      if (lvi->iSubItem == 0) {
        if (lvi->mask & LVIF_TEXT) item.text = TextArg(lvi->pszText);
        if (lvi->mask & LVIF_PARAM) item.param = lvi->lParam;
      }
      InvalidateItem(wnd, *info, lvi->iItem);
      if (lvi->mask & LVIF_STATE) return ChangeState(wnd, lvi->iItem, lvi->state, lvi->stateMask) ? TRUE : FALSE;
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      LVITEMA* lvi = reinterpret_cast<LVITEMA*>(lParam);
      int index = static_cast<int>(wParam);
      if (!lvi || !Valid(*info, index) || !lvi->pszText || lvi->cchTextMax <= 0) return 0;
      const std::string text = lvi->iSubItem == 0 ? info->items[static_cast<size_t>(index)].text : std::string();
      CopyText(text, lvi->pszText, lvi->cchTextMax);
      return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(lvi->cchTextMax)));
    }
    case LVM_SETITEMTEXTA: {
      const LVITEMA* lvi = reinterpret_cast<const LVITEMA*>(lParam);
      int index = static_cast<int>(wParam);
      if (!lvi || !Valid(*info, index)) return FALSE;
      if (lvi->iSubItem == 0) info->items[static_cast<size_t>(index)].text = TextArg(lvi->pszText);
      InvalidateItem(wnd, *info, index);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      const LVITEMA* lvi = reinterpret_cast<const LVITEMA*>(lParam);
      if (!lvi) return FALSE;
      int index = static_cast<int>(wParam);
      if (index == -1) {
        if ((lvi->stateMask & lvi->state & LVIS_SELECTED) && (StyleOf(wnd) & LVS_SINGLESEL)) return FALSE;
        for (int i = 0;; ++i) {
          info = kwctl::InfoOf<ListViewInfo>(wnd);
          if (!info || i >= Count(*info)) break;
          ChangeState(wnd, i, lvi->state, lvi->stateMask);
        }
        return TRUE;
      }
      if (!Valid(*info, index)) return FALSE;
      ChangeState(wnd, index, lvi->state, lvi->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return 0;
      return info->items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(wParam);
      UINT flags = LOWORD(lParam);
      for (int i = start + 1; i < Count(*info); ++i) {
        UINT state = info->items[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (const Item& item : info->items)
        if (item.state & LVIS_SELECTED) ++n;
      return n;
    }
    case LVM_GETITEMRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lParam);
      int index = static_cast<int>(wParam);
      if (!rc || !Valid(*info, index)) return FALSE;
      RECT bounds = Bounds(wnd, *info, index);
      switch (rc->left) {
        case LVIR_BOUNDS:
          *rc = bounds;
          break;
        case LVIR_ICON:
          *rc = {LabelLeft(*info), bounds.top, LabelLeft(*info), bounds.top + kStateImageHeight};
          break;
        case LVIR_LABEL:
        case LVIR_SELECTBOUNDS:
          *rc = bounds;
          rc->left = LabelLeft(*info);
          break;
        default:
          return FALSE;
      }
      return TRUE;
    }
    case LVM_HITTEST: {
      LVHITTESTINFO* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) return -1;
      hit->iItem = HitTest(wnd, *info, hit->pt, &hit->flags);
      hit->iSubItem = 0;
      return hit->iItem;
    }
    case LVM_ENSUREVISIBLE:
      if (!Valid(*info, static_cast<int>(wParam))) return FALSE;
      EnsureVisible(wnd, info, static_cast<int>(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      return info->top;
    case LVM_GETCOUNTPERPAGE:
      return PageRows(wnd, *info);

    case LVM_INSERTCOLUMNA: {
      const LVCOLUMNA* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!col) return -1;
      int index = std::max(0, std::min(static_cast<int>(wParam), static_cast<int>(info->columns.size())));
      info->columns.insert(info->columns.begin() + index, (col->mask & LVCF_WIDTH) ? col->cx : 0);
      InvalidateRect(wnd, nullptr, TRUE);
      return index;
    }
    case LVM_GETCOLUMNWIDTH: {
      size_t index = static_cast<size_t>(wParam);
      return index < info->columns.size() ? info->columns[index] : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      size_t index = static_cast<size_t>(wParam);
      if (index >= info->columns.size()) return FALSE;
      info->columns[index] = static_cast<short>(LOWORD(lParam));
      InvalidateRect(wnd, nullptr, TRUE);
      return TRUE;
    }

    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = info->exStyle;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      info->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if ((info->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
        for (int i = 0;; ++i) {
          info = kwctl::InfoOf<ListViewInfo>(wnd);
          if (!info || i >= Count(*info)) break;
          ChangeState(wnd, i, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
        }
      }
      InvalidateRect(wnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(info->exStyle);

    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void KwRegisterListViewClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ListViewProc;
  wc.cbWndExtra = kwctl::kInfoBytes;
  wc.lpszClassName = "SysListView32";
  RegisterClassA(&wc);
}
