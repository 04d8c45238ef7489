// What the control files share (Button, ListBox, ListView, DateTimePicker,
// MonthCal): where a control keeps its record, how it reaches its parent,
// the font and colours it paints with, and the mouse wheel. Not part of the
// window API.
//
// Every control keeps one record per window, made at WM_NCCREATE and freed
// at WM_NCDESTROY, as a pointer in the first extra bytes of the window
// (cbWndExtra = kInfoBytes). Before WM_NCCREATE and after WM_NCDESTROY the
// slot is null and the control hands every message to DefWindowProcA.
//
// A window procedure only decodes and dispatches: one line per message,
// calling a handler named for it. A handler that sends a message out (to
// the parent, or to itself) asks Alive() afterwards before it touches the
// record again: the parent may have destroyed the control meanwhile.
#ifndef KW_CONTROL_SUPPORT_H
#define KW_CONTROL_SUPPORT_H

#include "Win32Compat.h"

namespace win32compat {

constexpr int kInfoBytes = sizeof(void*);

template <class Info>
Info* InfoOf(HWND window) {
  return reinterpret_cast<Info*>(GetWindowLongPtrA(window, 0));
}
inline void SetInfo(HWND window, void* info) {
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(info));
}
// WM_NCDESTROY: the record goes with the window; the default handling
// follows.
template <class Info>
LRESULT FreeInfo(HWND window, Info* info, WPARAM wParam, LPARAM lParam) {
  SetInfo(window, nullptr);
  delete info;
  return DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
}
// Whether window still has the record info (it has not been destroyed).
// Window.cpp: one look-up for both.
bool Alive(HWND window, const void* info);

// The window a control notifies: its parent.
inline HWND NotifyTarget(HWND control) { return GetParent(control); }

// WM_COMMAND from a user32 control: the identifier in the low word, the
// code in the high word, the control in lParam.
inline void CommandNotify(HWND control, int code) {
  HWND parent = NotifyTarget(control);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

// WM_NOTIFY from a common control: fills the header and sends it; the
// parent's answer comes back.
inline LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  HWND parent = NotifyTarget(control);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// A message with a record for the parent (WM_DRAWITEM, WM_MEASUREITEM,
// WM_DELETEITEM); answers the parent's answer, 0 without a parent.
inline LRESULT SendToParent(HWND control, UINT message, WPARAM wParam, void* record) {
  HWND parent = NotifyTarget(control);
  if (!parent) return 0;
  return SendMessageA(parent, message, wParam, reinterpret_cast<LPARAM>(record));
}

// Selects a font into a device context for a scope; a null font leaves the
// context's own.
class FontScope {
 public:
  FontScope(HDC dc, HFONT font) : dc_(dc), old_(font ? SelectObject(dc, font) : nullptr) {}
  ~FontScope() {
    if (old_) SelectObject(dc_, old_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The character cell height of font (null: the system font) on the
// window's device context, or fallback when it cannot be measured.
inline int FontHeight(HWND window, HFONT font, int fallback) {
  HDC dc = GetDC(window);
  if (!dc) return fallback;
  TEXTMETRICA tm = {};
  BOOL ok;
  {
    FontScope scope(dc, font);
    ok = GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(window, dc);
  return ok && tm.tmHeight > 0 ? tm.tmHeight : fallback;
}

// The brush the parent wants behind a control (WM_CTLCOLOR*), or the
// system colour brush of fallback when the parent gives none.
inline HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int fallback) {
  HWND parent = NotifyTarget(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush ? brush : GetSysColorBrush(fallback);
}

// The rows one WM_MOUSEWHEEL scrolls by, as Wine's lists count them: the
// deltas add up in remainder, every WHEEL_DELTA / lines of it is one row
// (the system's wheel lines, three by default), and what is left over waits
// for the next notch. Positive: towards the top.
inline int WheelRows(int* remainder, WPARAM wParam) {
  UINT lines = 3;
  DWORD error = GetLastError();
  if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  SetLastError(error);
  if (lines == 0 || lines == WHEEL_PAGESCROLL) lines = 3;
  *remainder += GET_WHEEL_DELTA_WPARAM(wParam);
  int rows = *remainder * static_cast<int>(lines) / WHEEL_DELTA;
  *remainder -= rows * WHEEL_DELTA / static_cast<int>(lines);
  return rows;
}

// Lists that scroll by whole rows (list box, list view): a record with the
// window (self) and its first shown row (top). The top row stays between 0
// and the last top that still fills a page of rows; a change updates the
// control's scroll bar (updateBar) and repaints it whole.
template <class Info>
void SetTopRow(Info* info, int top, int count, int pageRows, void (*updateBar)(const Info&)) {
  int maxTop = count > pageRows ? count - pageRows : 0;
  top = top < 0 ? 0 : (top > maxTop ? maxTop : top);
  if (top == info->top) return;
  info->top = top;
  updateBar(*info);
  InvalidateRect(info->self, nullptr, TRUE);
}

// The top row that brings row index into a page of pageRows rows that now
// starts at top, scrolling as little as it can.
inline int TopShowing(int top, int index, int pageRows) {
  if (index < top) return index;
  if (index >= top + pageRows) return index - pageRows + 1;
  return top;
}

inline bool Inside(HWND window, LPARAM point) {
  RECT rc;
  if (!GetClientRect(window, &rc)) return false;
  POINT pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  return PtInRect(&rc, pt) != FALSE;
}


// One registration per control file; Controls.h's two calls use them.
void RegisterButtonClass();
void RegisterListBoxClass();
void RegisterListViewClass();
void RegisterDateTimePickerClass();
void RegisterMonthCalClass();

}  // namespace win32compat

#endif
