// The "SysDateTimePick32" class inside the layer: its per-window record, its
// fields, and what its behaviour (DateTimePicker.cpp), its fields' editing
// rules (DateTimeFields.cpp) and its drawing (DateTimePickerDraw.cpp)
// share. Not part of the window API.
#ifndef KW_DATE_TIME_PICKER_H
#define KW_DATE_TIME_PICKER_H

#include <string>
#include <vector>

#include "Win32Compat.h"

namespace win32compat::datetimepicker {

// The fields of the English (United States) formats: M/d/yyyy and
// h:mm:ss tt.
enum FieldKind { kMonth, kDay, kYear, kHour12, kMinute, kSecond, kAmPm, kSeparator };

struct Field {
  FieldKind kind;
  const char* text;  // separators only
};

struct Info {
  HWND self = nullptr;
  SYSTEMTIME value = {};
  HFONT font = nullptr;
  int selected = -1;  // index into the layout's fields, -1: none
  bool focused = false;
  std::string typed;  // digits typed into the selected field, not yet applied
  DWORD rangeFlags = 0;  // DTM_SETRANGE: GDT_MIN, GDT_MAX
  SYSTEMTIME range[2] = {};
  HWND calendar = nullptr;  // the drop-down month calendar (date format)
  bool dropped = false;     // the calendar is showing
  WNDPROC calendarProc = nullptr;  // the calendar's own procedure
  int spinning = 0;         // the spin arrow held down: 1 up, -1 down, 0 none
  bool spinRepeating = false;  // past the first delay: stepping at the repeat rate
  bool spinInside = false;  // the pointer is over the held arrow
};

DWORD StyleOf(const Info& info);
bool IsTime(const Info& info);
const std::vector<Field>& Layout(const Info& info);
// The text a field shows for st (separators: their text).
std::string FieldText(const Field& field, const SYSTEMTIME& st);
// What the picker shows for st, also its window text.
std::string DisplayText(const Info& info, const SYSTEMTIME& st);
// The widest text a field can show, which sets its slot's width.
const char* WidestText(FieldKind kind);

// DateTimeFields.cpp: editing a field, as Wine's picker edits it. Each
// answers what happens: whether the value changes (and to what) and
// whether DTN_DATETIMECHANGE goes out.
struct Edit {
  bool notify = false;
  bool changed = false;
  SYSTEMTIME value = {};
};
// The earliest and latest values stepping may reach (DTM_SETRANGE's, or
// the picker's own limits).
struct Limits {
  SYSTEMTIME earliest;
  SYSTEMTIME latest;
};
Limits StepLimits(const Info& info);
// Whether DTM_SETSYSTEMTIME takes a valid record.
bool Settable(const Info& info, const SYSTEMTIME& st);
// Steps of the Up and Down keys and the spin buttons, and Home and End.
constexpr int kHome = -0x7FFFFFFF - 1;
constexpr int kEnd = 0x7FFFFFFF;
Edit Step(const Info& info, int delta);
// A character typed into the selected field; typing digits collects them
// in info->typed until the field is full (or, for the hour, until no
// second digit could follow).
Edit Type(Info* info, char c);
// The digits collected so far, applied when the field is left.
Edit Commit(Info* info);

// DateTimePickerDraw.cpp.
void Paint(const Info& info, HDC dc);
// The drop-down or spin buttons at the client's right edge.
RECT ButtonRect(const Info& info);
// The field under client x, or -1.
int FieldAt(const Info& info, int x);

}  // namespace win32compat::datetimepicker

#endif
