// The "ListBox" class, single selection: plain string lists and owner-drawn
// ones (fixed item height), with the messages and notifications Windows
// sends. Drawing is in ListBoxDraw.cpp.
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
// - Selection and focus changes draw only the rows concerned, straight
//   away, while the list is visible.
// - Emptying the list (LB_RESETCONTENT, LB_DELETESTRING, destruction) sends
//   an owner-drawn list's parent WM_DELETEITEM per item, last item first.
// - WS_BORDER becomes WS_EX_CLIENTEDGE; the vertical scroll bar shows when
//   the rows do not fit, its range the rows, its page the rows that fit,
//   its position the top row.
// - Scrolling moves the top row and leaves the selection alone: WM_VSCROLL
//   by a row (SB_LINEUP/DOWN), by the rows that fit (SB_PAGEUP/DOWN), to
//   the ends (SB_TOP/BOTTOM), to the position in the high word of wParam
//   (SB_THUMBPOSITION) or to the scroll bar's tracking position while its
//   thumb is dragged (SB_THUMBTRACK); WM_MOUSEWHEEL by three rows a notch,
//   parts of a notch adding up (WheelRows).
#include "ListBox.h"

#include <algorithm>

#include "ControlSupport.h"
#include "Controls.h"

namespace win32compat {

namespace listbox {

DWORD StyleOf(const Info& info) { return static_cast<DWORD>(GetWindowLongA(info.self, GWL_STYLE)); }
bool OwnerDrawn(const Info& info) {
  return (StyleOf(info) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
int Count(const Info& info) { return static_cast<int>(info.items.size()); }
bool Valid(const Info& info, int index) { return index >= 0 && index < Count(info); }

int PageRows(const Info& info) {
  RECT rc;
  GetClientRect(info.self, &rc);
  int rows = info.itemHeight > 0 ? (rc.bottom - rc.top) / info.itemHeight : 1;
  return rows > 0 ? rows : 1;
}

RECT RowRect(const Info& info, int index) {
  RECT rc;
  GetClientRect(info.self, &rc);
  rc.top = (index - info.top) * info.itemHeight;
  rc.bottom = rc.top + info.itemHeight;
  return rc;
}

UINT StateOf(const Info& info, int index) {
  UINT state = index == info.selected ? ODS_SELECTED : 0;
  if (!IsWindowEnabled(info.self)) state |= ODS_DISABLED;
  return state;
}

}  // namespace listbox

namespace {

using listbox::Count;
using listbox::Info;
using listbox::Item;
using listbox::PageRows;
using listbox::StateOf;
using listbox::StyleOf;
using listbox::Valid;

bool HasStrings(DWORD style) {
  return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}
bool HasStrings(const Info& info) { return HasStrings(StyleOf(info)); }

// ---------------------------------------------------------------------------
// Notifications: WM_COMMAND codes, and the owner-drawn items' records.

void Notify(const Info& info, int code) {
  if (StyleOf(info) & LBS_NOTIFY) CommandNotify(info.self, code);
}

// WM_DELETEITEM for one owner-drawn row; false when the list is gone.
bool NotifyDelete(Info* info, int index) {
  if (!listbox::OwnerDrawn(*info)) return true;
  DELETEITEMSTRUCT dis = {};
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(info->self));
  dis.itemID = static_cast<UINT>(index);
  dis.hwndItem = info->self;
  dis.itemData = info->items[static_cast<size_t>(index)].data;
  HWND wnd = info->self;
  SendToParent(wnd, WM_DELETEITEM, dis.CtlID, &dis);
  return Alive(wnd, info);
}

// ---------------------------------------------------------------------------
// Scrolling and the selection

void UpdateScrollBar(const Info& info) {
  HWND wnd = info.self;
  DWORD style = StyleOf(info);
  if (!(style & WS_VSCROLL) && Count(info) <= PageRows(info) && info.top == 0) {
    ShowScrollBar(wnd, SB_VERT, FALSE);
    return;
  }
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (style & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = Count(info) > 0 ? Count(info) - 1 : 0;
  si.nPage = static_cast<UINT>(PageRows(info));
  si.nPos = info.top;
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  ShowScrollBar(wnd, SB_VERT, Count(info) > PageRows(info));
}

void SetTop(Info* info, int top) {
  SetTopRow(info, top, Count(*info), PageRows(*info), &UpdateScrollBar);
}

void EnsureVisible(Info* info, int index) {
  if (Valid(*info, index)) SetTop(info, TopShowing(info->top, index, PageRows(*info)));
}

bool Select(Info* info, int index) {
  if (index == info->selected) return true;
  int old = info->selected;
  info->selected = index;
  if (Valid(*info, old) && !listbox::RedrawRow(info, old, ODA_SELECT, StateOf(*info, old)))
    return false;
  if (Valid(*info, index))
    return listbox::RedrawRow(info, index, ODA_SELECT, StateOf(*info, index));
  return true;
}

// Draws the focus rectangle of the caret row on or off.
bool DrawCaret(Info* info, bool on) {
  if (!Valid(*info, info->caret)) return true;
  return listbox::RedrawRow(info, info->caret, ODA_FOCUS,
                              StateOf(*info, info->caret) | (on ? ODS_FOCUS : 0));
}

// Moves the caret and the selection to index, drawing as Wine does: the old
// focus rectangle off, the selection over, the focus rectangle on.
bool MoveTo(Info* info, int index) {
  if (info->focused && !DrawCaret(info, false)) return false;
  if (!Select(info, index)) return false;
  info->caret = index;
  EnsureVisible(info, index);
  return !info->focused || DrawCaret(info, true);
}

int ItemAt(const Info& info, int y) {
  if (info.itemHeight <= 0 || y < 0) return -1;
  int index = info.top + y / info.itemHeight;
  return Valid(info, index) ? index : -1;
}

// Empties the list, WM_DELETEITEM for each row, last first; false when the
// list is gone.
bool DeleteAll(Info* info) {
  for (int i = Count(*info) - 1; i >= 0; --i)
    if (!NotifyDelete(info, i)) return false;
  info->items.clear();
  info->selected = -1;
  info->caret = 0;
  info->top = 0;
  return true;
}

LRESULT Insert(Info* info, int index, LPARAM value) {
  if (index < 0 || index > Count(*info)) index = Count(*info);
  Item item;
  DWORD style = StyleOf(*info);
  if (HasStrings(style)) {
    const char* text = reinterpret_cast<const char*>(value);
    item.text = text ? text : "";
    if ((style & LBS_SORT) && index == Count(*info)) {
      index = 0;
      while (index < Count(*info) && info->items[static_cast<size_t>(index)].text <= item.text) ++index;
    }
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  info->items.insert(info->items.begin() + index, item);
  if (info->selected >= index) ++info->selected;
  UpdateScrollBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
  return index;
}

// ---------------------------------------------------------------------------
// Message handlers

LRESULT ListBox_OnNcCreate(HWND wnd, WPARAM wParam, LPARAM lParam) {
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

LRESULT ListBox_OnCreate(Info* info) {
  HWND wnd = info->self;
  info->itemHeight = FontHeight(wnd, nullptr, 16);
  if (StyleOf(*info) & LBS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
    mis.itemID = static_cast<UINT>(-1);
    mis.itemWidth = 0;
    mis.itemHeight = static_cast<UINT>(info->itemHeight);
    SendToParent(wnd, WM_MEASUREITEM, mis.CtlID, &mis);
    if (!Alive(wnd, info)) return -1;
    if (mis.itemHeight > 0 && mis.itemHeight <= 255) info->itemHeight = static_cast<int>(mis.itemHeight);
  }
  UpdateScrollBar(*info);
  return 0;
}

LRESULT ListBox_OnDestroy(Info* info, WPARAM wParam, LPARAM lParam) {
  HWND wnd = info->self;
  DeleteAll(info);
  return DefWindowProcA(wnd, WM_DESTROY, wParam, lParam);
}

LRESULT ListBox_OnEraseBackground(Info* info, WPARAM wParam) {
  listbox::EraseBackground(*info, reinterpret_cast<HDC>(wParam));
  return 1;
}

LRESULT ListBox_OnPaint(Info* info) {
  PAINTSTRUCT ps;
  HWND wnd = info->self;
  HDC dc = BeginPaint(wnd, &ps);
  if (dc) listbox::Paint(info, dc);
  EndPaint(wnd, &ps);
  return 0;
}

LRESULT ListBox_OnPrintClient(Info* info, WPARAM wParam) {
  if (!wParam) return 0;
  HWND wnd = info->self;
  SendMessageA(wnd, WM_ERASEBKGND, wParam, 0);
  if (Alive(wnd, info)) listbox::Paint(info, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT ListBox_OnSize(Info* info) {
  UpdateScrollBar(*info);
  SetTop(info, info->top);
  return 0;
}

LRESULT ListBox_OnEnable(Info* info) {
  InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT ListBox_OnSetFont(Info* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  if (!listbox::OwnerDrawn(*info)) info->itemHeight = FontHeight(info->self, info->font, info->itemHeight);
  UpdateScrollBar(*info);
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT ListBox_OnSetFocus(Info* info) {
  info->focused = true;
  if (!DrawCaret(info, true)) return 0;
  Notify(*info, LBN_SETFOCUS);
  return 0;
}

LRESULT ListBox_OnKillFocus(Info* info) {
  if (info->tracking) {
    info->tracking = false;
    if (GetCapture() == info->self) ReleaseCapture();
  }
  if (!DrawCaret(info, false)) return 0;
  info->focused = false;
  Notify(*info, LBN_KILLFOCUS);
  return 0;
}

LRESULT ListBox_OnLButtonDown(Info* info, LPARAM lParam) {
  HWND wnd = info->self;
  // A press beside the rows, on the frame's scroll bar, selects nothing
  // (that is the scroll bar's, WM_NCLBUTTONDOWN).
  if (!Inside(wnd, lParam)) return 0;
  if (GetFocus() != wnd) SetFocus(wnd);
  if (!Alive(wnd, info)) return 0;
  int index = ItemAt(*info, GET_Y_LPARAM(lParam));
  if (index < 0) return 0;
  info->tracking = true;
  SetCapture(wnd);
  MoveTo(info, index);
  return 0;
}

LRESULT ListBox_OnMouseMove(Info* info, LPARAM lParam) {
  if (!info->tracking || GetCapture() != info->self) return 0;
  RECT rc;
  GetClientRect(info->self, &rc);
  int y = GET_Y_LPARAM(lParam);
  int index = y < 0 ? info->top - 1 : y >= rc.bottom ? info->top + PageRows(*info) : ItemAt(*info, y);
  index = std::min(index, Count(*info) - 1);
  if (Valid(*info, index) && index != info->selected) MoveTo(info, index);
  return 0;
}

LRESULT ListBox_OnLButtonUp(Info* info) {
  if (!info->tracking) return 0;
  info->tracking = false;
  if (GetCapture() == info->self) ReleaseCapture();
  Notify(*info, LBN_SELCHANGE);
  return 0;
}

LRESULT ListBox_OnCaptureChanged(Info* info, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != info->self) info->tracking = false;
  return 0;
}

LRESULT ListBox_OnLButtonDblClk(Info* info) {
  Notify(*info, LBN_DBLCLK);
  return 0;
}

// The row a navigation key moves the selection to from the caret row
// (before clamping), or kNotNavigation for other keys.
constexpr int kNotNavigation = -0x10000;
int ListBox_KeyTarget(const Info& info, int from, WPARAM key) {
  switch (key) {
    case VK_UP: return from - 1;
    case VK_DOWN: return from + 1;
    case VK_HOME: return 0;
    case VK_END: return Count(info) - 1;
    case VK_PRIOR: return from - (PageRows(info) - 1);
    case VK_NEXT: return from + (PageRows(info) - 1);
    default: return kNotNavigation;
  }
}

LRESULT ListBox_OnKeyDown(Info* info, WPARAM key) {
  if (Count(*info) == 0) return 0;
  int from = Valid(*info, info->caret) ? info->caret : 0;
  int to = ListBox_KeyTarget(*info, from, key);
  if (to == kNotNavigation) return 0;
  // With nothing selected, a navigation key selects the caret row itself.
  if (info->selected < 0) to = from;
  to = std::max(0, std::min(to, Count(*info) - 1));
  if (MoveTo(info, to)) Notify(*info, LBN_SELCHANGE);
  return 0;
}

LRESULT ListBox_OnVScroll(Info* info, WPARAM wParam) {
  int top = info->top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= PageRows(*info); break;
    case SB_PAGEDOWN: top += PageRows(*info); break;
    case SB_THUMBPOSITION: top = HIWORD(wParam); break;
    case SB_THUMBTRACK: {
      SCROLLINFO si = {};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(info->self, SB_VERT, &si)) return 0;
      top = si.nTrackPos;
      break;
    }
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = Count(*info); break;
    default: return 0;
  }
  SetTop(info, top);
  return 0;
}

LRESULT ListBox_OnMouseWheel(Info* info, WPARAM wParam) {
  SetTop(info, info->top - WheelRows(&info->wheelRemainder, wParam));
  return 0;
}

// ---------------------------------------------------------------------------
// LB_ messages

LRESULT ListBox_OnDeleteString(Info* info, int index) {
  if (!Valid(*info, index)) return LB_ERR;
  if (!NotifyDelete(info, index) || !Valid(*info, index)) return LB_ERR;
  info->items.erase(info->items.begin() + index);
  if (info->selected == index)
    info->selected = -1;
  else if (info->selected > index)
    --info->selected;
  if (info->caret >= Count(*info)) info->caret = std::max(0, Count(*info) - 1);
  SetTop(info, info->top);
  UpdateScrollBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
  return Count(*info);
}

LRESULT ListBox_OnResetContent(Info* info) {
  if (!DeleteAll(info)) return LB_OKAY;
  UpdateScrollBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT ListBox_OnSetCurSel(Info* info, int index) {
  if (index == -1) {
    Select(info, -1);
    return LB_ERR;
  }
  if (!Valid(*info, index)) return LB_ERR;
  if (index == info->selected) return index;
  // The caret moves first (focus rectangles), then the selection.
  if (info->focused && info->caret != index) {
    if (!DrawCaret(info, false)) return index;
    if (!listbox::RedrawRow(info, index, ODA_FOCUS, StateOf(*info, index) | ODS_FOCUS)) return index;
  }
  info->caret = index;
  if (Select(info, index)) EnsureVisible(info, index);
  return index;
}

LRESULT ListBox_OnGetSel(const Info& info, int index) {
  if (!Valid(info, index)) return LB_ERR;
  return index == info.selected ? 1 : 0;
}

LRESULT ListBox_OnGetItemData(const Info& info, int index) {
  if (!Valid(info, index)) return LB_ERR;
  return static_cast<LRESULT>(info.items[static_cast<size_t>(index)].data);
}

LRESULT ListBox_OnSetItemData(Info* info, int index, LPARAM data) {
  if (!Valid(*info, index)) return LB_ERR;
  info->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(data);
  return TRUE;
}

LRESULT ListBox_OnGetTextLen(const Info& info, int index) {
  if (!Valid(info, index)) return LB_ERR;
  if (!HasStrings(info)) return sizeof(ULONG_PTR);
  return static_cast<LRESULT>(info.items[static_cast<size_t>(index)].text.size());
}

LRESULT ListBox_OnGetText(const Info& info, int index, LPARAM buffer) {
  if (!Valid(info, index) || !buffer) return LB_ERR;
  const Item& item = info.items[static_cast<size_t>(index)];
  if (!HasStrings(info)) {
    *reinterpret_cast<ULONG_PTR*>(buffer) = item.data;
    return sizeof(ULONG_PTR);
  }
  char* target = reinterpret_cast<char*>(buffer);
  std::copy(item.text.begin(), item.text.end(), target);
  target[item.text.size()] = 0;
  return static_cast<LRESULT>(item.text.size());
}

LRESULT ListBox_OnSetItemHeight(Info* info, LPARAM lParam) {
  if (lParam > 255 || LOWORD(lParam) == 0) return LB_ERR;
  info->itemHeight = LOWORD(lParam);
  UpdateScrollBar(*info);
  SetTop(info, info->top);
  InvalidateRect(info->self, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT ListBox_OnGetItemRect(const Info& info, int index, LPARAM rect) {
  if (!rect || !(Valid(info, index) || (index == 0 && Count(info) == 0))) return LB_ERR;
  *reinterpret_cast<RECT*>(rect) = listbox::RowRect(info, index);
  return 1;
}

LRESULT ListBox_OnSetTopIndex(Info* info, WPARAM index) {
  if (!Valid(*info, static_cast<int>(index)) && index != 0) return LB_ERR;
  SetTop(info, static_cast<int>(index));
  return LB_OKAY;
}

LRESULT ListBox_OnSetCaretIndex(Info* info, int index) {
  if (!Valid(*info, index)) return LB_ERR;
  info->caret = index;
  EnsureVisible(info, index);
  return LB_OKAY;
}

LRESULT ListBox_OnItemFromPoint(const Info& info, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  RECT rc;
  GetClientRect(info.self, &rc);
  if (Count(info) == 0) return MAKELONG(0, 1);
  int index = info.itemHeight > 0 ? info.top + (y < 0 ? -1 : y / info.itemHeight) : 0;
  bool outside = x < rc.left || x >= rc.right || y < 0 || index >= Count(info);
  index = std::max(0, std::min(index, Count(info) - 1));
  return MAKELONG(index, outside ? 1 : 0);
}

LRESULT CALLBACK ListBoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Info* info = InfoOf<Info>(wnd);
  if (!info) {
    if (msg == WM_NCCREATE) return ListBox_OnNcCreate(wnd, wParam, lParam);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_CREATE: return ListBox_OnCreate(info);
    case WM_DESTROY: return ListBox_OnDestroy(info, wParam, lParam);
    case WM_NCDESTROY: return FreeInfo(info->self, info, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND: return ListBox_OnEraseBackground(info, wParam);
    case WM_PAINT: return ListBox_OnPaint(info);
    case WM_PRINTCLIENT: return ListBox_OnPrintClient(info, wParam);
    case WM_SIZE: return ListBox_OnSize(info);
    case WM_ENABLE: return ListBox_OnEnable(info);
    case WM_SETFONT: return ListBox_OnSetFont(info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_SETFOCUS: return ListBox_OnSetFocus(info);
    case WM_KILLFOCUS: return ListBox_OnKillFocus(info);
    case WM_LBUTTONDOWN: return ListBox_OnLButtonDown(info, lParam);
    case WM_MOUSEMOVE: return ListBox_OnMouseMove(info, lParam);
    case WM_LBUTTONUP: return ListBox_OnLButtonUp(info);
    case WM_CAPTURECHANGED: return ListBox_OnCaptureChanged(info, lParam);
    case WM_LBUTTONDBLCLK: return ListBox_OnLButtonDblClk(info);
    case WM_KEYDOWN: return ListBox_OnKeyDown(info, wParam);
    case WM_VSCROLL: return ListBox_OnVScroll(info, wParam);
    case WM_MOUSEWHEEL: return ListBox_OnMouseWheel(info, wParam);
    case LB_ADDSTRING: return Insert(info, -1, lParam);
    case LB_INSERTSTRING: return Insert(info, index, lParam);
    case LB_DELETESTRING: return ListBox_OnDeleteString(info, index);
    case LB_RESETCONTENT: return ListBox_OnResetContent(info);
    case LB_GETCOUNT: return Count(*info);
    case LB_GETCURSEL: return info->selected;
    case LB_SETCURSEL: return ListBox_OnSetCurSel(info, index);
    case LB_GETSEL: return ListBox_OnGetSel(*info, index);
    case LB_GETITEMDATA: return ListBox_OnGetItemData(*info, index);
    case LB_SETITEMDATA: return ListBox_OnSetItemData(info, index, lParam);
    case LB_GETTEXTLEN: return ListBox_OnGetTextLen(*info, index);
    case LB_GETTEXT: return ListBox_OnGetText(*info, index, lParam);
    case LB_SETITEMHEIGHT: return ListBox_OnSetItemHeight(info, lParam);
    case LB_GETITEMHEIGHT: return info->itemHeight;
    case LB_GETITEMRECT: return ListBox_OnGetItemRect(*info, index, lParam);
    case LB_GETTOPINDEX: return info->top;
    case LB_SETTOPINDEX: return ListBox_OnSetTopIndex(info, wParam);
    case LB_GETCARETINDEX: return Count(*info) ? info->caret : LB_ERR;
    case LB_SETCARETINDEX: return ListBox_OnSetCaretIndex(info, index);
    case LB_ITEMFROMPOINT: return ListBox_OnItemFromPoint(*info, lParam);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterListBoxClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  wc.lpfnWndProc = ListBoxProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "ListBox";
  RegisterClassA(&wc);
}

}  // namespace win32compat
