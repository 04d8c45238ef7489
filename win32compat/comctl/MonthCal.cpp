// The "SysMonthCal32" class: one month at a time, one selected day, today
// marked; the date picker's drop-down (DateTimePicker.cpp). Drawing is in
// MonthCalDraw.cpp, the layout in MonthCal.h.
//
// Behaviour, as Wine's month calendar has it where Wine has it:
// - It starts on today (the local date), which is also the selection;
//   MCM_SETCURSEL selects a valid date and shows its month, MCM_SETTODAY
//   changes the date marked as today. Notifications go to the window it
//   was created for (CREATESTRUCT's hwndParent), even when it is a popup.
// - A click on an arrow button shows the month before or after, the
//   selected day moving along (the month's last day when it has fewer),
//   with MCN_SELCHANGE. A press on a day selects it (MCN_SELCHANGE), the
//   release reports the choice (MCN_SELECT); "Today:" chooses today.
// - The keyboard, as on Windows (Wine's calendar has none): the arrow keys
//   move the selection by a day or a week, Page Up and Page Down by a
//   month, Home and End to the month's first and last day (MCN_SELCHANGE);
//   Enter chooses the selected day (MCN_SELECT).
// - A date outside MCM_SETRANGE's range is never selected.
#include "MonthCal.h"

#include "CalendarMath.h"
#include "ControlSupport.h"
#include "Controls.h"
#include "WinBase.h"

namespace win32compat {

namespace monthcal {

const char* MonthName(int month) {
  static const char* const kNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

SYSTEMTIME DayInCell(const Info& info, int cell) {
  SYSTEMTIME first = KwMidnightOf<SYSTEMTIME>(KwCivilDate{info.year, info.month, 1});
  // The first row always holds some days of the month before.
  int lead = first.wDayOfWeek == 0 ? kColumns : first.wDayOfWeek;
  return AddDays(first, cell - lead);
}

RECT CellRect(int cell) {
  int column = cell % kColumns, row = cell / kColumns;
  int left = column * kCellWidth, top = kGridTop + row * kCellHeight;
  return RECT{left, top, left + kCellWidth, top + kCellHeight};
}

}  // namespace monthcal

namespace {

using monthcal::Info;

// Notifications: NMSELCHANGE with the selection, to the window the
// calendar works for.
void Notify(const Info& info, UINT code) {
  NMSELCHANGE nm = {};
  nm.nmhdr.hwndFrom = info.self;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(info.self));
  nm.nmhdr.code = code;
  nm.stSelStart = info.selected;
  nm.stSelEnd = info.selected;
  if (info.notify)
    SendMessageA(info.notify, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

bool InRange(const Info& info, const SYSTEMTIME& day) {
  // The range's ends count by their dates.
  if ((info.rangeFlags & GDTR_MIN) &&
      CompareSystemTimes(day, KwMidnightOf<SYSTEMTIME>(KwDateOf(info.range[0]))) < 0)
    return false;
  if ((info.rangeFlags & GDTR_MAX) &&
      CompareSystemTimes(day, KwMidnightOf<SYSTEMTIME>(KwDateOf(info.range[1]))) > 0)
    return false;
  return true;
}

// Shows the month of day, without selecting anything.
void ShowMonth(Info* info, int year, int month) {
  if (year == info->year && month == info->month) return;
  info->year = year;
  info->month = month;
  InvalidateRect(info->self, nullptr, FALSE);
}

// Selects day and shows its month; false when the day is outside the
// range or the year is one the calendar cannot show. The record keeps its
// time of day, as Wine's does (a day clicked is at midnight).
bool SelectDay(Info* info, SYSTEMTIME day) {
  day = WithWeekday(day);
  SYSTEMTIME date = KwMidnightOf<SYSTEMTIME>(KwDateOf(day));
  if (day.wYear < 1601 || day.wYear > 9999 || !InRange(*info, date)) return false;
  info->selected = day;
  ShowMonth(info, day.wYear, day.wMonth);
  InvalidateRect(info->self, nullptr, FALSE);
  return true;
}

// Selects day and says so (MCN_SELCHANGE); false when it could not.
bool MoveSelection(Info* info, const SYSTEMTIME& day) {
  if (!SelectDay(info, day)) return false;
  Notify(*info, MCN_SELCHANGE);
  return true;
}

// What a point of the client area is: a day cell (0 .. 41), an arrow,
// "Today:", or nothing.
enum Hit { kNothing = -1, kPrev = -2, kNext = -3, kToday = -4 };
int HitTest(LPARAM point) {
  POINT pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  if (PtInRect(&monthcal::kPrevButton, pt)) return kPrev;
  if (PtInRect(&monthcal::kNextButton, pt)) return kNext;
  if (pt.x < 0 || pt.x >= monthcal::kClientWidth) return kNothing;
  if (pt.y >= monthcal::kTodayTop && pt.y < monthcal::kClientHeight) return kToday;
  if (pt.y < monthcal::kGridTop || pt.y >= monthcal::kTodayTop) return kNothing;
  int row = (pt.y - monthcal::kGridTop) / monthcal::kCellHeight;
  return row * monthcal::kColumns + pt.x / monthcal::kCellWidth;
}

// ---------------------------------------------------------------------------
// Message handlers

LRESULT MonthCal_OnNcCreate(HWND wnd, WPARAM wParam, LPARAM lParam) {
  Info* info = new Info();
  info->self = wnd;
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  info->notify = cs ? cs->hwndParent : nullptr;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  info->today = KwMidnightOf<SYSTEMTIME>(KwDateOf(now));
  info->selected = info->today;
  info->year = now.wYear;
  info->month = now.wMonth;
  SetInfo(wnd, info);
  return DefWindowProcA(wnd, WM_NCCREATE, wParam, lParam);
}

LRESULT MonthCal_OnPaint(const Info& info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info.self, &ps);
  if (dc) monthcal::Paint(info, dc);
  EndPaint(info.self, &ps);
  return 0;
}

LRESULT MonthCal_OnPrintClient(const Info& info, WPARAM wParam) {
  if (wParam) monthcal::Paint(info, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT MonthCal_OnSetFont(Info* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT MonthCal_OnLButtonDown(Info* info, LPARAM lParam) {
  int hit = HitTest(lParam);
  if (hit == kPrev || hit == kNext) {
    MoveSelection(info, AddMonths(info->selected, hit == kPrev ? -1 : 1));
    return 0;
  }
  if (hit == kToday) {
    MoveSelection(info, info->today);
    return 0;
  }
  if (hit >= 0) MoveSelection(info, monthcal::DayInCell(*info, hit));
  return 0;
}

LRESULT MonthCal_OnLButtonUp(Info* info, LPARAM lParam) {
  int hit = HitTest(lParam);
  if (hit >= 0 || hit == kToday) Notify(*info, MCN_SELECT);
  return 0;
}

LRESULT MonthCal_OnKeyDown(Info* info, WPARAM key, LPARAM lParam) {
  const SYSTEMTIME& at = info->selected;
  switch (key) {
    case VK_LEFT: MoveSelection(info, AddDays(at, -1)); return 0;
    case VK_RIGHT: MoveSelection(info, AddDays(at, 1)); return 0;
    case VK_UP: MoveSelection(info, AddDays(at, -monthcal::kColumns)); return 0;
    case VK_DOWN: MoveSelection(info, AddDays(at, monthcal::kColumns)); return 0;
    case VK_PRIOR: MoveSelection(info, AddMonths(at, -1)); return 0;
    case VK_NEXT: MoveSelection(info, AddMonths(at, 1)); return 0;
    case VK_HOME: MoveSelection(info, AddDays(at, 1 - at.wDay)); return 0;
    case VK_END: MoveSelection(info, AddDays(at, KwDaysInMonth(at.wYear, at.wMonth) - at.wDay)); return 0;
    case VK_RETURN: Notify(*info, MCN_SELECT); return 0;
    default: return DefWindowProcA(info->self, WM_KEYDOWN, key, lParam);
  }
}

LRESULT MonthCal_OnGetCurSel(const Info& info, LPARAM lParam) {
  SYSTEMTIME* st = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!st) return FALSE;
  *st = info.selected;
  return TRUE;
}

LRESULT MonthCal_OnSetCurSel(Info* info, LPARAM lParam) {
  const SYSTEMTIME* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
  if (!st || !IsValidSystemTime(*st)) return FALSE;
  return SelectDay(info, *st) ? TRUE : FALSE;
}

LRESULT MonthCal_OnGetToday(const Info& info, LPARAM lParam) {
  SYSTEMTIME* st = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!st) return FALSE;
  *st = info.today;
  return TRUE;
}

LRESULT MonthCal_OnSetToday(Info* info, LPARAM lParam) {
  const SYSTEMTIME* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
  if (!st) return 0;
  info->today = KwMidnightOf<SYSTEMTIME>(KwDateOf(*st));
  InvalidateRect(info->self, nullptr, FALSE);
  return 0;
}

// The smallest rectangle that shows a whole month, border included.
LRESULT MonthCal_OnGetMinReqRect(const Info& info, LPARAM lParam) {
  RECT* rc = reinterpret_cast<RECT*>(lParam);
  if (!rc) return FALSE;
  RECT r = {0, 0, monthcal::kClientWidth, monthcal::kClientHeight};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(info.self, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(info.self, GWL_EXSTYLE)));
  *rc = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  return TRUE;
}

LRESULT MonthCal_OnGetRange(const Info& info, LPARAM lParam) {
  SYSTEMTIME* range = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (range) {
    range[0] = (info.rangeFlags & GDTR_MIN) ? info.range[0] : SYSTEMTIME{};
    range[1] = (info.rangeFlags & GDTR_MAX) ? info.range[1] : SYSTEMTIME{};
  }
  return static_cast<LRESULT>(info.rangeFlags);
}

LRESULT MonthCal_OnSetRange(Info* info, WPARAM flags, LPARAM lParam) {
  const SYSTEMTIME* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
  if (!range && flags) return FALSE;
  info->rangeFlags = static_cast<DWORD>(flags) & (GDTR_MIN | GDTR_MAX);
  if (info->rangeFlags & GDTR_MIN) info->range[0] = range[0];
  if (info->rangeFlags & GDTR_MAX) info->range[1] = range[1];
  return TRUE;
}

LRESULT CALLBACK MonthCalProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Info* info = InfoOf<Info>(wnd);
  if (!info) {
    if (msg == WM_NCCREATE) return MonthCal_OnNcCreate(wnd, wParam, lParam);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_NCDESTROY: return FreeInfo(info->self, info, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return MonthCal_OnPaint(*info);
    case WM_PRINTCLIENT: return MonthCal_OnPrintClient(*info, wParam);
    case WM_SETFONT: return MonthCal_OnSetFont(info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_LBUTTONDOWN: return MonthCal_OnLButtonDown(info, lParam);
    case WM_LBUTTONUP: return MonthCal_OnLButtonUp(info, lParam);
    case WM_KEYDOWN: return MonthCal_OnKeyDown(info, wParam, lParam);
    case MCM_GETCURSEL: return MonthCal_OnGetCurSel(*info, lParam);
    case MCM_SETCURSEL: return MonthCal_OnSetCurSel(info, lParam);
    case MCM_GETTODAY: return MonthCal_OnGetToday(*info, lParam);
    case MCM_SETTODAY: return MonthCal_OnSetToday(info, lParam);
    case MCM_GETMINREQRECT: return MonthCal_OnGetMinReqRect(*info, lParam);
    case MCM_GETRANGE: return MonthCal_OnGetRange(*info, lParam);
    case MCM_SETRANGE: return MonthCal_OnSetRange(info, wParam, lParam);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterMonthCalClass() {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = MonthCalProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "SysMonthCal32";
  RegisterClassA(&wc);
}

}  // namespace win32compat
