// Time records (SYSTEMTIME) as the date and time picker and the month
// calendar handle them; the calendar itself is civil/CivilDate.h's. Not
// part of the window API.
#ifndef KW_CALENDAR_MATH_H
#define KW_CALENDAR_MATH_H

#include "CivilDate.h"
#include "Win32Compat.h"

namespace win32compat {

// Whether st names a date and a time of day: month 1-12, a day of that
// month, hour below 24, minute and second below 60, milliseconds below
// 1000.
bool IsValidSystemTime(const SYSTEMTIME& st);
// Orders two records by date and time (the weekday does not count): below
// zero when a is earlier.
int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
// A record with its weekday worked out from its date, the time of day left
// as it is.
SYSTEMTIME WithWeekday(SYSTEMTIME st);
// The date days after st (before, for a negative count), same time of day.
SYSTEMTIME AddDays(SYSTEMTIME st, int days);
// The same day months later (earlier), or the month's last day when it has
// fewer days; same time of day.
SYSTEMTIME AddMonths(SYSTEMTIME st, int months);

}  // namespace win32compat

#endif
