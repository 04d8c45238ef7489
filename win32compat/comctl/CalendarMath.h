// Date arithmetic for the date and time picker and the month calendar
// (Gregorian calendar throughout, as the common controls count). Not part
// of the window API.
#ifndef KW_CALENDAR_MATH_H
#define KW_CALENDAR_MATH_H

#include "Win32Compat.h"

namespace kwdate {

bool LeapYear(int year);
// 0 for a month outside 1-12.
int DaysInMonth(int year, int month);
// 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day);
// Whether st names a date and a time of day: month 1-12, a day of that
// month, hour below 24, minute and second below 60, milliseconds below
// 1000.
bool ValidRecord(const SYSTEMTIME& st);
// Orders two records by date and time (the weekday does not count): below
// zero when a is earlier.
int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b);
// A date with its weekday filled in, the time of day left as it is.
SYSTEMTIME WithWeekday(SYSTEMTIME st);
// The date days after st (before, for a negative count), same time of day.
SYSTEMTIME AddDays(SYSTEMTIME st, int days);
// The same day months later (earlier), or the month's last day when it has
// fewer days.
SYSTEMTIME AddMonths(SYSTEMTIME st, int months);
// A record of a date at midnight.
SYSTEMTIME Date(int year, int month, int day);

}  // namespace kwdate

#endif
