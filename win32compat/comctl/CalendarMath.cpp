// Time records of the common controls (CalendarMath.h).
#include "CalendarMath.h"

namespace win32compat {

bool IsValidSystemTime(const SYSTEMTIME& st) {
  return KwIsCalendarDate(st.wYear, st.wMonth, st.wDay) && st.wHour < 24 && st.wMinute < 60 &&
         st.wSecond < 60 && st.wMilliseconds < 1000;
}

int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  // Fields run from most to least significant; wDayOfWeek is left out, so records that differ only
  // in weekday compare equal.
  const WORD SYSTEMTIME::*fields[] = {&SYSTEMTIME::wYear,   &SYSTEMTIME::wMonth,
                                      &SYSTEMTIME::wDay,    &SYSTEMTIME::wHour,
                                      &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond,
                                      &SYSTEMTIME::wMilliseconds};
  for (auto field : fields)
    if (a.*field != b.*field) return a.*field < b.*field ? -1 : 1;
  return 0;
}

SYSTEMTIME WithWeekday(SYSTEMTIME st) {
  // Writing the date back through KwSetDate works out its weekday and leaves the time fields as
  // they are.
  KwSetDate(&st, KwDateOf(st));
  return st;
}

SYSTEMTIME AddDays(SYSTEMTIME st, int days) {
  // Counting in days carries across month and year ends: 31 December plus 1 gives 1 January of the
  // next year.
  KwSetDate(&st, KwCivilFromDays(KwDaysFromCivil(KwDateOf(st)) + days));
  return st;
}

SYSTEMTIME AddMonths(SYSTEMTIME st, int months) {
  KwSetDate(&st, KwAddMonths(KwDateOf(st), months));
  return st;
}


}  // namespace win32compat
