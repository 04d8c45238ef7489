// Civil dates: the proleptic Gregorian calendar's leap years, month lengths,
// weekdays, and dates counted as days since 1970-01-01.
//
// Header only and depending on nothing but the C++ library, so that the
// library, its tools and the window layer (which includes nothing of the
// library) share one copy. The functions that read or write a time record
// are templates over it: SYSTEMTIME, or any struct with its wYear, wMonth,
// wDay and wDayOfWeek fields, whichever header declares it.
#ifndef KW_CIVIL_DATE_H
#define KW_CIVIL_DATE_H

#include <stdint.h>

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

// Days of month (1..12) in year; 0 for a month outside 1..12.
inline int KwDaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && KwIsLeapYear(year) ? 29 : kDays[month - 1];
}

// Whether month and day name a day of year: month 1..12, day within it. The
// year is not limited; callers bound it as their range requires.
inline bool KwIsCalendarDate(int year, int month, int day) {
  return day >= 1 && day <= KwDaysInMonth(year, month);
}

// Days since 1970-01-01 (negative before it), and back. Exact for every
// year: the count runs in 400-year eras of 146097 days, each year taken from
// 1 March so that the leap day comes last (Howard Hinnant's
// days_from_civil and civil_from_days).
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

// The same day of the month months later (earlier when negative), or that
// month's last day when it has fewer days.
inline KwCivilDate KwAddMonths(const KwCivilDate& d, int months) {
  const int64_t index = (int64_t)d.year * 12 + (d.month - 1) + months;
  const int64_t year = (index >= 0 ? index : index - 11) / 12;
  KwCivilDate out;
  out.year = (int)year;
  out.month = (int)(index - year * 12 + 1);
  const int last = KwDaysInMonth(out.year, out.month);
  out.day = d.day > last ? last : d.day;
  return out;
}

// The date part of a time record.
template <class Time>
KwCivilDate KwDateOf(const Time& t) {
  return KwCivilDate{t.wYear, t.wMonth, t.wDay};
}

// Puts d into a time record with its weekday; the time of day is left as it
// is.
template <class Time>
void KwSetDate(Time* t, const KwCivilDate& d) {
  t->wYear = static_cast<decltype(t->wYear)>(d.year);
  t->wMonth = static_cast<decltype(t->wMonth)>(d.month);
  t->wDay = static_cast<decltype(t->wDay)>(d.day);
  t->wDayOfWeek = static_cast<decltype(t->wDayOfWeek)>(KwDayOfWeek(d));
}

// Midnight of d as a time record, its weekday worked out:
// KwMidnightOf<SYSTEMTIME>(d).
template <class Time>
Time KwMidnightOf(const KwCivilDate& d) {
  Time t = {};
  KwSetDate(&t, d);
  return t;
}

// Moves t's date by days (back when negative). The weekday moves along from
// the one t carries, which is kept as the caller's reading of the date; the
// time of day is left as it is.
template <class Time>
void KwStepDate(Time* t, int64_t days) {
  const KwCivilDate d = KwCivilFromDays(KwDaysFromCivil(KwDateOf(*t)) + days);
  const auto weekday = (t->wDayOfWeek + days % 7 + 7) % 7;
  KwSetDate(t, d);
  t->wDayOfWeek = static_cast<decltype(t->wDayOfWeek)>(weekday);
}

#endif  // KW_CIVIL_DATE_H
