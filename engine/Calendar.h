// Calendar arithmetic on the proleptic Gregorian calendar: leap years, month
// lengths, calendar dates, weekdays, and stepping a date by whole days.
//
// Header only and internal: the library, the maskschedule tool and the demo
// host compile the same code, and the shared library exports none of it.
#ifndef KW_CALENDAR_H
#define KW_CALENDAR_H

#include <stdint.h>
#include <string.h>

#include "MaskSchedulePlatform.h"  // SYSTEMTIME, WORD

// A date of the calendar. Any values can be held; KwIsCalendarDate says
// whether they name a real date.
struct KwCivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

inline bool KwIsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of month (1..12) in year.
inline int KwDaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && KwIsLeapYear(year) ? 29 : kDays[month - 1];
}

// Whether month and day name a day of year: month 1..12, day within it. The
// year is not limited; callers bound it as their range requires.
inline bool KwIsCalendarDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= KwDaysInMonth(year, month);
}

// Days since 1970-01-01, and back (Howard Hinnant's days_from_civil and
// civil_from_days; exact for every year, before 1970 as well).
inline int64_t KwDaysFromCivil(const KwCivilDate& d) {
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

inline KwCivilDate KwCivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  KwCivilDate d;
  d.day = (int)(doy - (153 * mp + 2) / 5 + 1);
  d.month = (int)(mp < 10 ? mp + 3 : mp - 9);
  d.year = (int)(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

// The weekday of d, numbered as SYSTEMTIME.wDayOfWeek: 0 is Sunday.
inline int KwDayOfWeek(const KwCivilDate& d) {
  const int64_t days = KwDaysFromCivil(d);  // 1970-01-01 was a Thursday
  return (int)(((days % 7) + 7 + 4) % 7);
}

// The date part of a local time.
inline KwCivilDate KwDateOf(const SYSTEMTIME& t) {
  return KwCivilDate{t.wYear, t.wMonth, t.wDay};
}

// Midnight of d as a local time, its weekday worked out.
inline SYSTEMTIME KwMidnightOf(const KwCivilDate& d) {
  SYSTEMTIME t;
  memset(&t, 0, sizeof(t));
  t.wYear = (WORD)d.year;
  t.wMonth = (WORD)d.month;
  t.wDay = (WORD)d.day;
  t.wDayOfWeek = (WORD)KwDayOfWeek(d);
  return t;
}

// Moves t's date by days (back when negative). The weekday moves along from
// the one t carries, which is kept as the caller's reading of the date; the
// time of day is left as it is.
inline void KwStepDate(SYSTEMTIME* t, int64_t days) {
  const KwCivilDate d = KwCivilFromDays(KwDaysFromCivil(KwDateOf(*t)) + days);
  t->wYear = (WORD)d.year;
  t->wMonth = (WORD)d.month;
  t->wDay = (WORD)d.day;
  t->wDayOfWeek = (WORD)((t->wDayOfWeek + days % 7 + 7) % 7);
}

#endif  // KW_CALENDAR_H
