// What the pickers' tests share: the property dialog's two pickers built in
// memory, and date records.
#ifndef KW_PICKER_TEST_SUPPORT_H
#define KW_PICKER_TEST_SUPPORT_H

#include "ControlsTestSupport.h"

namespace kwtest {

// Control ids of the time and date pickers, used by the tests through Item and Send.
constexpr int kTime = 1299, kDate = 1320;

// The two pickers share a caption and differ only in id, style and position.
inline Template PickerDialog() {
  return Template("Property", 157, 217,
                  {{"Button", "OK", IDOK, 0x50010001, 46, 196, 50, 14},
                   {"SysDateTimePick32", "DateTimePicker1", kTime, 0x50010029, 15, 111, 55, 12},
                   {"SysDateTimePick32", "DateTimePicker1", kDate, 0x50010020, 15, 141, 55, 12}});
}

// dow defaults to 0. Same ignores wDayOfWeek, so expected values need not give it.
inline SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms = 0, int dow = 0) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDayOfWeek = static_cast<WORD>(dow);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  st.wMilliseconds = static_cast<WORD>(ms);
  return st;
}

// wDayOfWeek is left out, so a value returned with its weekday filled in still matches a Time
// built without one.
inline bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Month and day are zero-padded but the hour is not. For example, Time(2024, 2, 15, 0, 0, 0) gives
// "2024-02-15 0:00:00.000".
inline std::string Text(const SYSTEMTIME& st) {
  return Format("%d-%02d-%02d %d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond, st.wMilliseconds);
}

}  // namespace kwtest

#endif
