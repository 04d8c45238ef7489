// The "SysDateTimePick32" class: a date (short format, M/d/yyyy, with a
// drop-down month calendar) or a time (DTS_TIMEFORMAT, h:mm:ss tt, with spin
// buttons), edited field by field. The fields' editing rules are in
// DateTimeFields.cpp, the drawing in DateTimePickerDraw.cpp, the calendar
// in MonthCal.cpp.
//
// Behaviour, as Wine's picker does it (English, United States formats):
// - It starts at the current local date and time (milliseconds included)
//   and its window text is always the text it shows; WM_SETTEXT is refused
//   with -1.
// - DTM_SETSYSTEMTIME with GDT_VALID refuses (0, value kept) a record that
//   is no date and time: month outside 1-12, day outside the month
//   (Gregorian leap years), hour 24 or more, minute or second 60 or more,
//   milliseconds 1000 or more. A valid record outside the picker's range
//   (DTM_SETRANGE's, else 14 September 1752 to 30 December 9999) answers 1
//   but is not taken. Otherwise it takes the record with the weekday
//   recomputed, answers 1 and notifies nobody. GDT_NONE (without
//   DTS_SHOWNONE), other flags and a null record answer 0.
// - DTM_GETSYSTEMTIME copies the value and answers GDT_VALID (GDT_NONE for
//   a null record). DTM_SETRANGE and DTM_GETRANGE set and tell the range,
//   GDTR_MIN and GDTR_MAX saying which ends are set.
// - Editing: no field is selected until Right (or a click on a field)
//   selects one; Right goes round the fields, Left goes back and from the
//   first field to none; the focus going unselects it. Typing, Up, Down,
//   Home, End and the spin buttons edit the selected field and send
//   DTN_DATETIMECHANGE as DateTimeFields.cpp says. The focus comes and goes
//   with NM_SETFOCUS and NM_KILLFOCUS.
// - The drop-down: a click on the button shows the month calendar
//   (DTM_GETMONTHCAL: a popup the picker made at its creation) under the
//   picker, its right edge at the button's left edge with DTS_RIGHTALIGN,
//   its selection the picker's value, and gives it the focus; then
//   DTN_DROPDOWN. A day chosen in it (a click, or Enter) becomes the value
//   (a clicked day at midnight, as in Wine): the calendar hides, the picker
//   takes the focus back, DTN_DATETIMECHANGE, DTN_CLOSEUP. A click on the button again, the
//   focus going elsewhere, or Escape hides it with the value unchanged and
//   DTN_CLOSEUP. F4 and Alt+Down open it too, as on Windows (Wine's picker
//   has no key for it).
// - The spin buttons work as Wine's up-down control: every press steps,
//   the second press of a double click too; held down, an arrow steps
//   again after 500 ms and then every 50 ms while the pointer stays on it,
//   until the button comes up.
// - WS_EX_CLIENTEDGE is added to the window (two pixels of frame), which
//   Wine 8 paints flat.
#include "DateTimePicker.h"

#include <cstdio>

#include "CalendarMath.h"
#include "ControlDrawing.h"
#include "ControlSupport.h"
#include "Controls.h"
#include "MonthCal.h"
#include "WinBase.h"

namespace win32compat {

namespace datetimepicker {

DWORD StyleOf(const Info& info) { return static_cast<DWORD>(GetWindowLongA(info.self, GWL_STYLE)); }
bool IsTime(const Info& info) { return (StyleOf(info) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

const std::vector<Field>& Layout(const Info& info) {
  static const std::vector<Field> kTime = {{kHour12, ""}, {kSeparator, ":"}, {kMinute, ""},
                                           {kSeparator, ":"}, {kSecond, ""}, {kSeparator, " "},
                                           {kAmPm, ""}};
  static const std::vector<Field> kDate = {
      {kMonth, ""}, {kSeparator, "/"}, {kDay, ""}, {kSeparator, "/"}, {kYear, ""}};
  return IsTime(info) ? kTime : kDate;
}

std::string FieldText(const Field& f, const SYSTEMTIME& st) {
  char buf[16];
  switch (f.kind) {
    case kMonth: snprintf(buf, sizeof(buf), "%d", st.wMonth); break;
    case kDay: snprintf(buf, sizeof(buf), "%d", st.wDay); break;
    case kYear: snprintf(buf, sizeof(buf), "%04d", st.wYear); break;
    case kHour12: snprintf(buf, sizeof(buf), "%d", st.wHour % 12 == 0 ? 12 : st.wHour % 12); break;
    case kMinute: snprintf(buf, sizeof(buf), "%02d", st.wMinute); break;
    case kSecond: snprintf(buf, sizeof(buf), "%02d", st.wSecond); break;
    case kAmPm: return st.wHour < 12 ? "AM" : "PM";
    case kSeparator: return f.text;
  }
  return buf;
}

std::string DisplayText(const Info& info, const SYSTEMTIME& st) {
  std::string text;
  for (const Field& f : Layout(info)) text += FieldText(f, st);
  return text;
}

const char* WidestText(FieldKind kind) {
  switch (kind) {
    case kYear: return "0000";
    case kAmPm: return "AM";
    default: return "00";
  }
}

}  // namespace datetimepicker

namespace {

using datetimepicker::Info;

// ---------------------------------------------------------------------------
// Notifications: DTN_DATETIMECHANGE with the value, the others a header.

void NotifyChange(HWND wnd, const SYSTEMTIME& st) {
  NMDATETIMECHANGE nm = {};
  nm.dwFlags = GDT_VALID;
  nm.st = st;
  NotifyParent(wnd, DTN_DATETIMECHANGE, &nm.nmhdr);
}

void Notify(HWND wnd, UINT code) {
  NMHDR nm = {};
  NotifyParent(wnd, code, &nm);
}

// ---------------------------------------------------------------------------
// The value and its fields

void Store(Info* info, const SYSTEMTIME& st) {
  info->value = WithWeekday(st);
  std::string text = datetimepicker::DisplayText(*info, info->value);
  DefWindowProcA(info->self, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(info->self, nullptr, TRUE);
}

// Carries out an edit of DateTimeFields.cpp.
void Apply(Info* info, const datetimepicker::Edit& edit) {
  HWND wnd = info->self;
  if (edit.changed) Store(info, edit.value);
  InvalidateRect(wnd, nullptr, TRUE);
  if (edit.notify) NotifyChange(wnd, info->value);
}

// Leaves the selected field for another (-1: none), applying what was typed.
void SelectField(Info* info, int field) {
  HWND wnd = info->self;
  datetimepicker::Edit edit = datetimepicker::Commit(info);
  info->selected = field;
  Apply(info, edit);
  if (Alive(wnd, info)) InvalidateRect(wnd, nullptr, TRUE);
}

// Right goes to the next field, from the last back to the first; Left to
// the one before, and from the first to none (Wine).
void MoveSelection(Info* info, int direction) {
  const std::vector<datetimepicker::Field>& fields = datetimepicker::Layout(*info);
  int n = static_cast<int>(fields.size());
  int i = info->selected;
  do {
    if (direction > 0) {
      i = (i + 1) % n;
    } else if (--i < 0) {
      i = -1;
      break;
    }
  } while (fields[static_cast<size_t>(i)].kind == datetimepicker::kSeparator);
  SelectField(info, i);
}

void Step(Info* info, int delta) {
  info->typed.clear();
  Apply(info, datetimepicker::Step(*info, delta));
}

// ---------------------------------------------------------------------------
// The spin buttons held down

constexpr UINT_PTR kSpinTimer = 1;
constexpr UINT kSpinFirstDelay = 500;  // ms before a held arrow repeats
constexpr UINT kSpinRepeatDelay = 50;  // ms between repeats

// The spin arrow under a client point: 1 up, -1 down, 0 neither.
int SpinArrowAt(const Info& info, POINT pt) {
  RECT button = datetimepicker::ButtonRect(info);
  if (!datetimepicker::IsTime(info) || !PtInRect(&button, pt)) return 0;
  return pt.y < button.top + (button.bottom - button.top) / 2 ? 1 : -1;
}

void StopSpinning(Info* info) {
  if (!info->spinning) return;
  info->spinning = 0;
  KillTimer(info->self, kSpinTimer);
  if (GetCapture() == info->self) ReleaseCapture();
}

void StartSpinning(Info* info, int arrow) {
  HWND wnd = info->self;
  if (info->selected < 0) MoveSelection(info, 1);
  if (!Alive(wnd, info)) return;
  Step(info, arrow);
  if (!Alive(wnd, info)) return;
  info->spinning = arrow;
  info->spinRepeating = false;
  info->spinInside = true;
  SetCapture(wnd);
  SetTimer(wnd, kSpinTimer, kSpinFirstDelay, nullptr);
}

LRESULT Picker_OnTimer(Info* info, WPARAM id) {
  if (id != kSpinTimer || !info->spinning) return 0;
  if (!info->spinRepeating) {
    info->spinRepeating = true;
    SetTimer(info->self, kSpinTimer, kSpinRepeatDelay, nullptr);
  }
  if (info->spinInside) Step(info, info->spinning);
  return 0;
}

LRESULT Picker_OnMouseMove(Info* info, LPARAM lParam) {
  if (info->spinning) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    info->spinInside = SpinArrowAt(*info, pt) == info->spinning;
  }
  return 0;
}

LRESULT Picker_OnLButtonUp(Info* info) {
  StopSpinning(info);
  return 0;
}

LRESULT Picker_OnCaptureChanged(Info* info, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != info->self) StopSpinning(info);
  return 0;
}

// ---------------------------------------------------------------------------
// The drop-down calendar

LRESULT CALLBACK CalendarHook(HWND calendar, UINT msg, WPARAM wParam, LPARAM lParam);

void CreateCalendar(Info* info) {
  if (datetimepicker::IsTime(*info) || (datetimepicker::StyleOf(*info) & DTS_UPDOWN)) return;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(info->self, GWLP_HINSTANCE));
  info->calendar = CreateWindowExA(0, "SysMonthCal32", "", WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 0,
                                   0, info->self, nullptr, instance, nullptr);
  if (!info->calendar) return;
  // The picker watches its calendar for Escape and for the focus leaving.
  SetWindowLongPtrA(info->calendar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(info->self));
  info->calendarProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(info->calendar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CalendarHook)));
}

void DropDown(Info* info) {
  HWND wnd = info->self;
  if (!info->calendar || info->dropped) return;
  RECT size = {};
  SendMessageA(info->calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&size));
  SendMessageA(info->calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&info->value));
  RECT client;
  GetClientRect(wnd, &client);
  RECT button = datetimepicker::ButtonRect(*info);
  POINT at = {(datetimepicker::StyleOf(*info) & DTS_RIGHTALIGN) ? button.left - size.right : client.left, client.bottom};
  ClientToScreen(wnd, &at);
  info->dropped = true;
  SetWindowPos(info->calendar, HWND_TOP, at.x, at.y, size.right, size.bottom, SWP_SHOWWINDOW);
  SetFocus(info->calendar);
  if (Alive(wnd, info)) Notify(wnd, DTN_DROPDOWN);
}

// Hides the calendar; the picker takes the focus back when it had it.
void CloseUp(Info* info, bool refocus) {
  HWND wnd = info->self;
  if (!info->dropped) return;
  info->dropped = false;
  ShowWindow(info->calendar, SW_HIDE);
  if (refocus) SetFocus(wnd);
  if (Alive(wnd, info)) Notify(wnd, DTN_CLOSEUP);
}

// The day chosen in the calendar becomes the value, with the calendar's
// time of day (midnight for a day clicked, as in Wine).
void TakeCalendarDay(Info* info) {
  HWND wnd = info->self;
  SYSTEMTIME day = {};
  SendMessageA(info->calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
  info->dropped = false;
  ShowWindow(info->calendar, SW_HIDE);
  SetFocus(wnd);
  if (!Alive(wnd, info)) return;
  if (!IsValidSystemTime(day)) day = KwMidnightOf<SYSTEMTIME>(KwDateOf(day));
  Store(info, day);
  NotifyChange(wnd, info->value);
  if (Alive(wnd, info)) Notify(wnd, DTN_CLOSEUP);
}

LRESULT CALLBACK CalendarHook(HWND calendar, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND picker = reinterpret_cast<HWND>(GetWindowLongPtrA(calendar, GWLP_USERDATA));
  Info* info = InfoOf<Info>(picker);
  WNDPROC proc = info ? info->calendarProc : nullptr;
  if (info && info->dropped) {
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
      CloseUp(info, true);
      return 0;
    }
    // The focus going back to the picker (its dialog activated again by a
    // click) leaves the closing to the picker: a click on its button must
    // not open the calendar again.
    if (msg == WM_KILLFOCUS && reinterpret_cast<HWND>(wParam) != picker) CloseUp(info, false);
  }
  if (!proc) return DefWindowProcA(calendar, msg, wParam, lParam);
  return CallWindowProcA(proc, calendar, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Message handlers

LRESULT Picker_OnNcCreate(HWND wnd, WPARAM wParam, LPARAM lParam) {
  Info* info = new Info();
  info->self = wnd;
  SetInfo(wnd, info);
  SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  return DefWindowProcA(wnd, WM_NCCREATE, wParam, lParam);
}

LRESULT Picker_OnCreate(Info* info) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  Store(info, now);
  CreateCalendar(info);
  return 0;
}

LRESULT Picker_OnDestroy(Info* info, WPARAM wParam, LPARAM lParam) {
  HWND wnd = info->self;
  HWND calendar = info->calendar;
  info->calendar = nullptr;
  info->dropped = false;
  if (calendar) DestroyWindow(calendar);
  return DefWindowProcA(wnd, WM_DESTROY, wParam, lParam);
}

LRESULT Picker_OnNcPaint(Info* info, WPARAM wParam, LPARAM lParam) {
  if (!(GetWindowLongA(info->self, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    return DefWindowProcA(info->self, WM_NCPAINT, wParam, lParam);
  PaintFlatClientEdge(info->self);
  return 0;
}

LRESULT Picker_OnPaint(const Info& info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info.self, &ps);
  if (dc) datetimepicker::Paint(info, dc);
  EndPaint(info.self, &ps);
  return 0;
}

LRESULT Picker_OnPrintClient(const Info& info, WPARAM wParam) {
  if (wParam) datetimepicker::Paint(info, reinterpret_cast<HDC>(wParam));
  return 0;
}

LRESULT Picker_OnEnable(Info* info) {
  InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT Picker_OnSetFont(Info* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(info->self, nullptr, TRUE);
  return 0;
}

LRESULT Picker_OnSetFocus(Info* info) {
  HWND wnd = info->self;
  info->focused = true;
  Notify(wnd, NM_SETFOCUS);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT Picker_OnKillFocus(Info* info, WPARAM wParam) {
  HWND wnd = info->self;
  info->focused = false;
  Notify(wnd, NM_KILLFOCUS);
  if (!Alive(wnd, info)) return 0;
  SelectField(info, -1);
  // The focus going anywhere but into the calendar closes it.
  if (Alive(wnd, info) && info->dropped && reinterpret_cast<HWND>(wParam) != info->calendar)
    CloseUp(info, false);
  return 0;
}

LRESULT Picker_OnLButtonDown(Info* info, LPARAM lParam) {
  HWND wnd = info->self;
  if (GetFocus() != wnd && !info->dropped) SetFocus(wnd);
  if (!Alive(wnd, info)) return 0;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT button = datetimepicker::ButtonRect(*info);
  if (PtInRect(&button, pt)) {
    if (datetimepicker::IsTime(*info)) {
      StartSpinning(info, SpinArrowAt(*info, pt));
    } else if (info->dropped) {
      CloseUp(info, true);
    } else {
      DropDown(info);
    }
    return 0;
  }
  if (info->dropped) CloseUp(info, false);
  if (!Alive(wnd, info)) return 0;
  int field = datetimepicker::FieldAt(*info, pt.x);
  if (field >= 0) SelectField(info, field);
  return 0;
}

// The spin buttons take the second press of a double click as a press, as
// Wine's up-down control (a class without double clicks) does.
LRESULT Picker_OnLButtonDblClk(Info* info, LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (SpinArrowAt(*info, pt)) return Picker_OnLButtonDown(info, lParam);
  return DefWindowProcA(info->self, WM_LBUTTONDBLCLK, MK_LBUTTON, lParam);
}

LRESULT Picker_OnKeyDown(Info* info, WPARAM key, LPARAM lParam) {
  switch (key) {
    case VK_LEFT: MoveSelection(info, -1); return 0;
    case VK_RIGHT: MoveSelection(info, 1); return 0;
    case VK_UP:
    case VK_DOWN:
      if (key == VK_DOWN && GetKeyState(VK_MENU) < 0) {
        DropDown(info);
        return 0;
      }
      Step(info, key == VK_UP ? 1 : -1);
      return 0;
    case VK_HOME: Step(info, datetimepicker::kHome); return 0;
    case VK_END: Step(info, datetimepicker::kEnd); return 0;
    case VK_F4: DropDown(info); return 0;
    default: return DefWindowProcA(info->self, WM_KEYDOWN, key, lParam);
  }
}

LRESULT Picker_OnSysKeyDown(Info* info, WPARAM key, LPARAM lParam) {
  if (key == VK_DOWN) {
    DropDown(info);
    return 0;
  }
  return DefWindowProcA(info->self, WM_SYSKEYDOWN, key, lParam);
}

LRESULT Picker_OnChar(Info* info, WPARAM c) {
  if (c > 0xFF) return 0;
  Apply(info, datetimepicker::Type(info, static_cast<char>(c)));
  return 0;
}

LRESULT Picker_OnNotify(Info* info, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->hwndFrom == info->calendar && header->code == MCN_SELECT && info->dropped)
    TakeCalendarDay(info);
  return 0;
}

LRESULT Picker_OnGetSystemTime(const Info& info, LPARAM lParam) {
  SYSTEMTIME* st = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!st) return GDT_NONE;
  *st = info.value;
  return GDT_VALID;
}

LRESULT Picker_OnSetSystemTime(Info* info, WPARAM flag, LPARAM lParam) {
  const SYSTEMTIME* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
  if (flag != GDT_VALID || !st) return 0;
  if (!IsValidSystemTime(*st)) return 0;
  if (datetimepicker::Settable(*info, *st)) Store(info, *st);
  return 1;
}

LRESULT Picker_OnGetRange(const Info& info, LPARAM lParam) {
  SYSTEMTIME* range = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (range) {
    range[0] = (info.rangeFlags & GDTR_MIN) ? info.range[0] : SYSTEMTIME{};
    range[1] = (info.rangeFlags & GDTR_MAX) ? info.range[1] : SYSTEMTIME{};
  }
  return static_cast<LRESULT>(info.rangeFlags);
}

LRESULT Picker_OnSetRange(Info* info, WPARAM flags, LPARAM lParam) {
  const SYSTEMTIME* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
  flags &= GDTR_MIN | GDTR_MAX;
  if (flags && !range) return FALSE;
  if ((flags & GDTR_MIN) && !IsValidSystemTime(range[0])) return FALSE;
  if ((flags & GDTR_MAX) && !IsValidSystemTime(range[1])) return FALSE;
  info->rangeFlags = static_cast<DWORD>(flags);
  if (flags & GDTR_MIN) info->range[0] = WithWeekday(range[0]);
  if (flags & GDTR_MAX) info->range[1] = WithWeekday(range[1]);
  if (info->calendar) SendMessageA(info->calendar, MCM_SETRANGE, flags, lParam);
  return TRUE;
}

LRESULT CALLBACK PickerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Info* info = InfoOf<Info>(wnd);
  if (!info) {
    if (msg == WM_NCCREATE) return Picker_OnNcCreate(wnd, wParam, lParam);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE: return Picker_OnCreate(info);
    case WM_DESTROY: return Picker_OnDestroy(info, wParam, lParam);
    case WM_NCDESTROY: return FreeInfo(info->self, info, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETTEXT: return -1;
    case WM_NCPAINT: return Picker_OnNcPaint(info, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return Picker_OnPaint(*info);
    case WM_PRINTCLIENT: return Picker_OnPrintClient(*info, wParam);
    case WM_ENABLE: return Picker_OnEnable(info);
    case WM_SETFONT: return Picker_OnSetFont(info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_SETFOCUS: return Picker_OnSetFocus(info);
    case WM_KILLFOCUS: return Picker_OnKillFocus(info, wParam);
    case WM_LBUTTONDOWN: return Picker_OnLButtonDown(info, lParam);
    case WM_LBUTTONDBLCLK: return Picker_OnLButtonDblClk(info, lParam);
    case WM_LBUTTONUP: return Picker_OnLButtonUp(info);
    case WM_MOUSEMOVE: return Picker_OnMouseMove(info, lParam);
    case WM_CAPTURECHANGED: return Picker_OnCaptureChanged(info, lParam);
    case WM_TIMER: return Picker_OnTimer(info, wParam);
    case WM_KEYDOWN: return Picker_OnKeyDown(info, wParam, lParam);
    case WM_SYSKEYDOWN: return Picker_OnSysKeyDown(info, wParam, lParam);
    case WM_CHAR: return Picker_OnChar(info, wParam);
    case WM_NOTIFY: return Picker_OnNotify(info, lParam);
    case DTM_GETSYSTEMTIME: return Picker_OnGetSystemTime(*info, lParam);
    case DTM_SETSYSTEMTIME: return Picker_OnSetSystemTime(info, wParam, lParam);
    case DTM_GETRANGE: return Picker_OnGetRange(*info, lParam);
    case DTM_SETRANGE: return Picker_OnSetRange(info, wParam, lParam);
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(info->calendar);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterDateTimePickerClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = PickerProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "SysDateTimePick32";
  RegisterClassA(&wc);
}

}  // namespace win32compat
