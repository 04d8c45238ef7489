// Date arithmetic (CalendarMath.h).
#include "CalendarMath.h"

namespace kwdate {

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 March of year 0 (proleptic Gregorian) to the date; counting
// years from March puts the leap day last.
long DayNumber(int year, int month, int day) {
  long y = month <= 2 ? year - 1 : year;
  long m = month <= 2 ? month + 9 : month - 3;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yearOfEra = y - era * 400;
  long dayOfYear = (153 * m + 2) / 5 + day - 1;
  long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

void FromDayNumber(long n, int* year, int* month, int* day) {
  long era = (n >= 0 ? n : n - 146096) / 146097;
  long dayOfEra = n - era * 146097;
  long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long m = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * m + 2) / 5 + 1);
  *month = static_cast<int>(m < 10 ? m + 3 : m - 9);
  *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

int DayOfWeek(int year, int month, int day) {
  // 1 March of year 0 was a Wednesday.
  long n = DayNumber(year, month, day) + 3;
  return static_cast<int>(((n % 7) + 7) % 7);
}

bool ValidRecord(const SYSTEMTIME& st) {
  return st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 &&
         st.wSecond < 60 && st.wMilliseconds < 1000;
}

int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const WORD SYSTEMTIME::*fields[] = {&SYSTEMTIME::wYear,   &SYSTEMTIME::wMonth,
                                      &SYSTEMTIME::wDay,    &SYSTEMTIME::wHour,
                                      &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond,
                                      &SYSTEMTIME::wMilliseconds};
  for (auto field : fields)
    if (a.*field != b.*field) return a.*field < b.*field ? -1 : 1;
  return 0;
}

SYSTEMTIME WithWeekday(SYSTEMTIME st) {
  st.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
  return st;
}

SYSTEMTIME AddDays(SYSTEMTIME st, int days) {
  int year, month, day;
  FromDayNumber(DayNumber(st.wYear, st.wMonth, st.wDay) + days, &year, &month, &day);
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return WithWeekday(st);
}

SYSTEMTIME AddMonths(SYSTEMTIME st, int months) {
  int index = st.wYear * 12 + (st.wMonth - 1) + months;
  st.wYear = static_cast<WORD>(index / 12);
  st.wMonth = static_cast<WORD>(index % 12 + 1);
  int last = DaysInMonth(st.wYear, st.wMonth);
  if (st.wDay > last) st.wDay = static_cast<WORD>(last);
  return WithWeekday(st);
}

SYSTEMTIME Date(int year, int month, int day) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return WithWeekday(st);
}

}  // namespace kwdate
