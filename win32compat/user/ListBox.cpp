// The "ListBox" class, single selection: plain string lists and owner-drawn
// ones (fixed item height), with the messages and notifications Windows
// sends.
//
// Behaviour, as Wine's list box does it:
// - At creation an owner-drawn list asks its parent for the item height:
//   WM_MEASUREITEM with itemID -1, itemWidth 0 and itemHeight pre-filled
//   with the height of the font the list has then (the system font: the
//   dialog manager sends WM_SETFONT only afterwards, and WM_SETFONT leaves
//   an owner-drawn list's item height alone).
// - LB_SETCURSEL notifies nobody; it redraws the two rows at once
//   (WM_DRAWITEM, ODA_SELECT) and answers the index, or LB_ERR for -1 and
//   for an index out of range (which changes nothing).
// - A click selects on the press and sends LBN_SELCHANGE on the release,
//   every time; a click below the last row does nothing. A double click
//   sends LBN_DBLCLK (anywhere). Arrow keys, Home, End, Page Up and Page
//   Down move the selection and send LBN_SELCHANGE at once. Notifications
//   need LBS_NOTIFY.
// - Painting erases with the WM_CTLCOLORLISTBOX brush, then sends one
//   WM_DRAWITEM (ODA_DRAWENTIRE) per visible row, top to bottom, partly
//   visible rows included, then ODA_FOCUS for the caret row while the list
//   has the focus. Selection and focus changes draw only the rows
//   concerned, straight away, while the list is visible.
// - Emptying the list (LB_RESETCONTENT, LB_DELETESTRING, destruction) sends
//   an owner-drawn list's parent WM_DELETEITEM per item, last item first.
// - WS_BORDER becomes WS_EX_CLIENTEDGE; the vertical scroll bar shows when
//   the rows do not fit.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "Controls.h"

namespace {

struct Item {
  ULONG_PTR data = 0;
  std::string text;
};

struct ListBoxInfo {
  std::vector<Item> items;
  int selected = -1;
  int caret = 0;
  int top = 0;
  int itemHeight = 16;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;
};

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE)); }
bool OwnerDrawn(HWND wnd) {
  return (StyleOf(wnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool HasStrings(HWND wnd) { return !OwnerDrawn(wnd) || (StyleOf(wnd) & LBS_HASSTRINGS); }
int Count(const ListBoxInfo& info) { return static_cast<int>(info.items.size()); }
bool Valid(const ListBoxInfo& info, int index) { return index >= 0 && index < Count(info); }

void Notify(HWND wnd, int code) {
  if (StyleOf(wnd) & LBS_NOTIFY) kwctl::CommandNotify(wnd, code);
}

// Rows that fit wholly in the client area (at least one).
int PageRows(HWND wnd, const ListBoxInfo& info) {
  RECT rc;
  GetClientRect(wnd, &rc);
  int rows = info.itemHeight > 0 ? (rc.bottom - rc.top) / info.itemHeight : 1;
  return rows > 0 ? rows : 1;
}

RECT RowRect(HWND wnd, const ListBoxInfo& info, int index) {
  RECT rc;
  GetClientRect(wnd, &rc);
  rc.top = (index - info.top) * info.itemHeight;
  rc.bottom = rc.top + info.itemHeight;
  return rc;
}

void UpdateScrollBar(HWND wnd, const ListBoxInfo& info) {
  if (!(StyleOf(wnd) & WS_VSCROLL) && Count(info) <= PageRows(wnd, info) && info.top == 0) {
    ShowScrollBar(wnd, SB_VERT, FALSE);
    return;
  }
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (StyleOf(wnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = Count(info) > 0 ? Count(info) - 1 : 0;
  si.nPage = static_cast<UINT>(PageRows(wnd, info));
  si.nPos = info.top;
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  ShowScrollBar(wnd, SB_VERT, Count(info) > PageRows(wnd, info));
}

// ---------------------------------------------------------------------------
// Drawing

UINT StateOf(HWND wnd, const ListBoxInfo& info, int index) {
  UINT state = index == info.selected ? ODS_SELECTED : 0;
  if (!IsWindowEnabled(wnd)) state |= ODS_DISABLED;
  return state;
}

void DrawRow(HWND wnd, HDC dc, const ListBoxInfo& info, int index, UINT action, UINT state) {
  RECT rc = RowRect(wnd, info, index);
  if (OwnerDrawn(wnd)) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = wnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = info.items[static_cast<size_t>(index)].data;
    HWND parent = kwctl::NotifyTarget(wnd);
    if (parent) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // A string row: highlight when selected, the focus rectangle over it.
  if (action == ODA_FOCUS) {
    DrawFocusRect(dc, &rc);
    return;
  }
  bool selected = (state & ODS_SELECTED) != 0;
  FillRect(dc, &rc, selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                             : kwctl::ParentBrush(wnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT
                               : selected             ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_WINDOWTEXT));
  RECT text = rc;
  text.left += 1;
  const std::string& s = info.items[static_cast<size_t>(index)].text;
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Draws one row now, through the window's device context.
void RedrawRow(HWND wnd, const ListBoxInfo& info, int index, UINT action, UINT state) {
  if (!Valid(info, index) || !IsWindowVisible(wnd)) return;
  int rows = PageRows(wnd, info) + 1;
  if (index < info.top || index >= info.top + rows) return;
  HDC dc = GetDC(wnd);
  if (!dc) return;
  {
    kwctl::FontScope font(dc, info.font);
    DrawRow(wnd, dc, info, index, action, state);
  }
  ReleaseDC(wnd, dc);
}

void Paint(HWND wnd, HDC dc, const ListBoxInfo& info) {
  kwctl::FontScope font(dc, info.font);
  RECT rc;
  GetClientRect(wnd, &rc);
  for (int i = info.top; i < Count(info); ++i) {
    RECT row = RowRect(wnd, info, i);
    if (row.top >= rc.bottom) break;
    DrawRow(wnd, dc, info, i, ODA_DRAWENTIRE, StateOf(wnd, info, i));
  }
  if (info.focused && Valid(info, info.caret))
    DrawRow(wnd, dc, info, info.caret, ODA_FOCUS, StateOf(wnd, info, info.caret) | ODS_FOCUS);
}

// ---------------------------------------------------------------------------
// Behaviour

void SetTop(HWND wnd, ListBoxInfo* info, int top) {
  int maxTop = std::max(0, Count(*info) - PageRows(wnd, *info));
  top = std::max(0, std::min(top, maxTop));
  if (top == info->top) return;
  info->top = top;
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
}

void EnsureVisible(HWND wnd, ListBoxInfo* info, int index) {
  if (!Valid(*info, index)) return;
  int rows = PageRows(wnd, *info);
  if (index < info->top)
    SetTop(wnd, info, index);
  else if (index >= info->top + rows)
    SetTop(wnd, info, index - rows + 1);
}

void Select(HWND wnd, ListBoxInfo* info, int index) {
  if (index == info->selected) return;
  int old = info->selected;
  info->selected = index;
  if (Valid(*info, old)) RedrawRow(wnd, *info, old, ODA_SELECT, StateOf(wnd, *info, old));
  if (Valid(*info, index)) RedrawRow(wnd, *info, index, ODA_SELECT, StateOf(wnd, *info, index));
}

// Moves the caret and the selection to index, drawing as Wine does: the old
// focus rectangle off, the selection over, the focus rectangle on.
void MoveTo(HWND wnd, ListBoxInfo* info, int index) {
  if (info->focused && Valid(*info, info->caret))
    RedrawRow(wnd, *info, info->caret, ODA_FOCUS, StateOf(wnd, *info, info->caret));
  Select(wnd, info, index);
  info->caret = index;
  EnsureVisible(wnd, info, index);
  if (info->focused && Valid(*info, index))
    RedrawRow(wnd, *info, index, ODA_FOCUS, StateOf(wnd, *info, index) | ODS_FOCUS);
}

int ItemAt(HWND wnd, const ListBoxInfo& info, int y) {
  (void)wnd;
  if (info.itemHeight <= 0 || y < 0) return -1;
  int index = info.top + y / info.itemHeight;
  return Valid(info, index) ? index : -1;
}

void DeleteNotify(HWND wnd, const ListBoxInfo& info, int index) {
  if (!OwnerDrawn(wnd)) return;
  DELETEITEMSTRUCT dis = {};
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
  dis.itemID = static_cast<UINT>(index);
  dis.hwndItem = wnd;
  dis.itemData = info.items[static_cast<size_t>(index)].data;
  HWND parent = kwctl::NotifyTarget(wnd);
  if (parent) SendMessageA(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void DeleteAll(HWND wnd, ListBoxInfo* info) {
  for (int i = Count(*info) - 1; i >= 0; --i) {
    DeleteNotify(wnd, *info, i);
    info = kwctl::InfoOf<ListBoxInfo>(wnd);
    if (!info) return;
  }
  info->items.clear();
  info->selected = -1;
  info->caret = 0;
  info->top = 0;
}

LRESULT Insert(HWND wnd, ListBoxInfo* info, int index, LPARAM value) {
  if (index < 0 || index > Count(*info)) index = Count(*info);
  Item item;
  if (HasStrings(wnd)) {
    const char* text = reinterpret_cast<const char*>(value);
    item.text = text ? text : "";
    if ((StyleOf(wnd) & LBS_SORT) && index == Count(*info)) {
      index = 0;
      while (index < Count(*info) && info->items[static_cast<size_t>(index)].text <= item.text) ++index;
    }
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  info->items.insert(info->items.begin() + index, item);
  if (info->selected >= index) ++info->selected;
  UpdateScrollBar(wnd, *info);
  InvalidateRect(wnd, nullptr, TRUE);
  return index;
}

LRESULT CALLBACK ListBoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBoxInfo* info = kwctl::InfoOf<ListBoxInfo>(wnd);
  if (msg == WM_NCCREATE) {
    if (!info) {
      info = new ListBoxInfo();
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
    case WM_CREATE: {
      info->itemHeight = kwctl::FontHeight(wnd, nullptr, 16);
      if (StyleOf(wnd) & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
        mis.itemID = static_cast<UINT>(-1);
        mis.itemWidth = 0;
        mis.itemHeight = static_cast<UINT>(info->itemHeight);
        HWND parent = kwctl::NotifyTarget(wnd);
        if (parent) SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        info = kwctl::InfoOf<ListBoxInfo>(wnd);
        if (!info) return -1;
        if (mis.itemHeight > 0 && mis.itemHeight <= 255) info->itemHeight = static_cast<int>(mis.itemHeight);
      }
      UpdateScrollBar(wnd, *info);
      return 0;
    }
    case WM_DESTROY:
      DeleteAll(wnd, info);
      return DefWindowProcA(wnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      kwctl::SetInfo(wnd, nullptr);
      delete info;
      return DefWindowProcA(wnd, msg, wParam, lParam);

    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;

    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT rc;
      GetClientRect(wnd, &rc);
      FillRect(dc, &rc, kwctl::ParentBrush(wnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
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
      if (!OwnerDrawn(wnd)) info->itemHeight = kwctl::FontHeight(wnd, info->font, info->itemHeight);
      UpdateScrollBar(wnd, *info);
      if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(info->font);

    case WM_SETFOCUS:
      info->focused = true;
      if (Valid(*info, info->caret))
        RedrawRow(wnd, *info, info->caret, ODA_FOCUS, StateOf(wnd, *info, info->caret) | ODS_FOCUS);
      Notify(wnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (info->tracking) {
        info->tracking = false;
        if (GetCapture() == wnd) ReleaseCapture();
      }
      if (Valid(*info, info->caret))
        RedrawRow(wnd, *info, info->caret, ODA_FOCUS, StateOf(wnd, *info, info->caret));
      info->focused = false;
      Notify(wnd, LBN_KILLFOCUS);
      return 0;

    case WM_LBUTTONDOWN: {
      if (GetFocus() != wnd) SetFocus(wnd);
      info = kwctl::InfoOf<ListBoxInfo>(wnd);
      if (!info) return 0;
      int index = ItemAt(wnd, *info, GET_Y_LPARAM(lParam));
      if (index < 0) return 0;
      info->tracking = true;
      SetCapture(wnd);
      MoveTo(wnd, info, index);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (info->tracking && GetCapture() == wnd) {
        RECT rc;
        GetClientRect(wnd, &rc);
        int y = GET_Y_LPARAM(lParam);
        int index = y < 0 ? info->top - 1 : y >= rc.bottom ? info->top + PageRows(wnd, *info) : ItemAt(wnd, *info, y);
        index = std::min(index, Count(*info) - 1);
        if (Valid(*info, index) && index != info->selected) MoveTo(wnd, info, index);
      }
      return 0;
    case WM_LBUTTONUP:
      if (info->tracking) {
        info->tracking = false;
        if (GetCapture() == wnd) ReleaseCapture();
        Notify(wnd, LBN_SELCHANGE);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != wnd) info->tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(wnd, LBN_DBLCLK);
      return 0;

    case WM_KEYDOWN: {
      int count = Count(*info);
      if (count == 0) return 0;
      int from = Valid(*info, info->caret) ? info->caret : 0;
      int to;
      switch (wParam) {
        case VK_UP: to = from - 1; break;
        case VK_DOWN: to = from + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = count - 1; break;
        case VK_PRIOR: to = from - (PageRows(wnd, *info) - 1); break;
        case VK_NEXT: to = from + (PageRows(wnd, *info) - 1); break;
        default: return 0;
      }
      to = std::max(0, std::min(to, count - 1));
      MoveTo(wnd, info, to);
      Notify(wnd, LBN_SELCHANGE);
      return 0;
    }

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

    case LB_ADDSTRING:
      return Insert(wnd, info, -1, lParam);
    case LB_INSERTSTRING:
      return Insert(wnd, info, static_cast<int>(wParam), lParam);
    case LB_DELETESTRING: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return LB_ERR;
      DeleteNotify(wnd, *info, index);
      info = kwctl::InfoOf<ListBoxInfo>(wnd);
      if (!info || !Valid(*info, index)) return LB_ERR;
      info->items.erase(info->items.begin() + index);
      if (info->selected == index) info->selected = -1;
      else if (info->selected > index) --info->selected;
      if (info->caret >= Count(*info)) info->caret = std::max(0, Count(*info) - 1);
      SetTop(wnd, info, info->top);
      UpdateScrollBar(wnd, *info);
      InvalidateRect(wnd, nullptr, TRUE);
      return Count(*info);
    }
    case LB_RESETCONTENT:
      DeleteAll(wnd, info);
      info = kwctl::InfoOf<ListBoxInfo>(wnd);
      if (!info) return LB_OKAY;
      UpdateScrollBar(wnd, *info);
      InvalidateRect(wnd, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETCOUNT:
      return Count(*info);
    case LB_GETCURSEL:
      return info->selected;
    case LB_SETCURSEL: {
      int index = static_cast<int>(wParam);
      if (index == -1) {
        Select(wnd, info, -1);
        return LB_ERR;
      }
      if (!Valid(*info, index)) return LB_ERR;
      if (index != info->selected) {
        // The caret moves first (focus rectangles), then the selection.
        if (info->focused && info->caret != index) {
          if (Valid(*info, info->caret))
            RedrawRow(wnd, *info, info->caret, ODA_FOCUS, StateOf(wnd, *info, info->caret));
          RedrawRow(wnd, *info, index, ODA_FOCUS, StateOf(wnd, *info, index) | ODS_FOCUS);
        }
        info->caret = index;
        Select(wnd, info, index);
        EnsureVisible(wnd, info, index);
      }
      return index;
    }
    case LB_GETSEL: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return LB_ERR;
      return index == info->selected ? 1 : 0;
    }
    case LB_GETITEMDATA: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return LB_ERR;
      return static_cast<LRESULT>(info->items[static_cast<size_t>(index)].data);
    }
    case LB_SETITEMDATA: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return LB_ERR;
      info->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    }
    case LB_GETTEXTLEN: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index)) return LB_ERR;
      if (!HasStrings(wnd)) return sizeof(ULONG_PTR);
      return static_cast<LRESULT>(info->items[static_cast<size_t>(index)].text.size());
    }
    case LB_GETTEXT: {
      int index = static_cast<int>(wParam);
      if (!Valid(*info, index) || !lParam) return LB_ERR;
      const Item& item = info->items[static_cast<size_t>(index)];
      if (!HasStrings(wnd)) {
        *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
        return sizeof(ULONG_PTR);
      }
      std::copy(item.text.begin(), item.text.end(), reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[item.text.size()] = 0;
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_SETITEMHEIGHT:
      if (lParam > 255 || LOWORD(lParam) == 0) return LB_ERR;
      info->itemHeight = LOWORD(lParam);
      UpdateScrollBar(wnd, *info);
      SetTop(wnd, info, info->top);
      InvalidateRect(wnd, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return info->itemHeight;
    case LB_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      if (!lParam || !(Valid(*info, index) || (index == 0 && Count(*info) == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = RowRect(wnd, *info, index);
      return 1;
    }
    case LB_GETTOPINDEX:
      return info->top;
    case LB_SETTOPINDEX:
      if (!Valid(*info, static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
      SetTop(wnd, info, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return Count(*info) ? info->caret : LB_ERR;
    case LB_SETCARETINDEX:
      if (!Valid(*info, static_cast<int>(wParam))) return LB_ERR;
      info->caret = static_cast<int>(wParam);
      EnsureVisible(wnd, info, info->caret);
      return LB_OKAY;
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lParam);
      int x = GET_X_LPARAM(lParam);
      RECT rc;
      GetClientRect(wnd, &rc);
      if (Count(*info) == 0) return MAKELONG(0, 1);
      int index = info->itemHeight > 0 ? info->top + (y < 0 ? -1 : y / info->itemHeight) : 0;
      bool outside = x < rc.left || x >= rc.right || y < 0 || index >= Count(*info);
      index = std::max(0, std::min(index, Count(*info) - 1));
      return MAKELONG(index, outside ? 1 : 0);
    }

    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void KwRegisterListBoxClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  wc.lpfnWndProc = ListBoxProc;
  wc.cbWndExtra = kwctl::kInfoBytes;
  wc.lpszClassName = "ListBox";
  RegisterClassA(&wc);
}
