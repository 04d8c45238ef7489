// The civil dates against dates worked out by hand and, over whole
// centuries, against the calendar's own rule of what day follows which.
#include "CivilDate.h"

#include <gtest/gtest.h>

// Beside KwCivilDate, where the assertions look for them.
static bool operator==(const KwCivilDate& a, const KwCivilDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}
static std::ostream& operator<<(std::ostream& out, const KwCivilDate& d) {
  return out << d.year << '-' << d.month << '-' << d.day;
}

namespace {

// A time record with SYSTEMTIME's fields, as the record functions take it.
struct Record {
  unsigned short wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct DayCase {
  KwCivilDate date;
  int64_t days;  // since 1970-01-01
  int weekday;   // 0 Sunday
};

const DayCase kDays[] = {
    {{1970, 1, 1}, 0, 4},          {{1969, 12, 31}, -1, 3},
    {{2000, 3, 1}, 11017, 3},      {{2024, 2, 29}, 19782, 4},
    {{1601, 1, 1}, -134774, 1},    {{1600, 2, 29}, -135081, 2},
    {{9999, 12, 31}, 2932896, 5},  {{1, 1, 1}, -719162, 1},
};

TEST(CivilDate, DaysAndWeekdaysOfKnownDates) {
  for (const DayCase& c : kDays) {
    EXPECT_EQ(c.days, KwDaysFromCivil(c.date)) << c.date;
    EXPECT_EQ(c.date, KwCivilFromDays(c.days)) << c.days;
    EXPECT_EQ(c.weekday, KwDayOfWeek(c.date)) << c.date;
  }
}

// Every day from 1 January 1599 to 31 December 2401, over century years
// that are leap years (1600, 2000, 2400) and that are not: the next day is the next day of
// the month or the first of the next month, the weekday moves on by one,
// and the count comes back to the same date.
TEST(CivilDate, EveryDayFollowsTheOneBefore) {
  const int64_t first = KwDaysFromCivil(KwCivilDate{1599, 1, 1});
  const int64_t last = KwDaysFromCivil(KwCivilDate{2401, 12, 31});
  KwCivilDate expected = {1599, 1, 1};
  for (int64_t n = first; n <= last; ++n) {
    const KwCivilDate d = KwCivilFromDays(n);
    ASSERT_EQ(expected, d) << n;
    ASSERT_EQ(n, KwDaysFromCivil(d)) << d;
    ASSERT_EQ((KwDayOfWeek(d) + 1) % 7, KwDayOfWeek(KwCivilFromDays(n + 1))) << d;
    expected.day++;
    if (expected.day > KwDaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        expected.year++;
      }
    }
  }
  EXPECT_EQ((KwCivilDate{2402, 1, 1}), expected);
}

TEST(CivilDate, LeapYearsAndMonthLengths) {
  struct Case {
    int year, month, days;
  } const cases[] = {
      {2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {1600, 2, 29},
      {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.days, KwDaysInMonth(c.year, c.month)) << c.year << '-' << c.month;
    if (c.month == 2) {
      EXPECT_EQ(c.days == 29, KwIsLeapYear(c.year)) << c.year;
    }
  }
}

TEST(CivilDate, CalendarDatesAreRealDaysOfRealMonths) {
  struct Case {
    KwCivilDate date;
    bool real;
  } const cases[] = {
      {{2024, 2, 29}, true}, {{2023, 2, 29}, false}, {{2023, 4, 31}, false}, {{2023, 12, 31}, true},
      {{2023, 0, 1}, false}, {{2023, 13, 1}, false}, {{2023, 1, 0}, false},  {{2023, 1, -1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.real, KwIsCalendarDate(c.date.year, c.date.month, c.date.day)) << c.date;
}

TEST(CivilDate, AddingMonthsKeepsTheDayOrTakesTheMonthsLast) {
  struct Case {
    KwCivilDate from;
    int months;
    KwCivilDate to;
  } const cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},   {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},  {{2023, 12, 15}, 1, {2024, 1, 15}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 5, 31}, 0, {2024, 5, 31}},
      {{2023, 8, 31}, 13, {2024, 9, 30}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.to, KwAddMonths(c.from, c.months)) << c.from << " " << c.months;
}

TEST(CivilDate, MidnightOfADateCarriesItsWeekday) {
  const Record t = KwMidnightOf<Record>(KwCivilDate{2024, 2, 29});
  EXPECT_EQ((KwCivilDate{2024, 2, 29}), KwDateOf(t));
  EXPECT_EQ(4, t.wDayOfWeek);
  EXPECT_EQ(0, t.wHour + t.wMinute + t.wSecond + t.wMilliseconds);
}

// Stepping keeps the time of day and moves the weekday the record carries
// along with the date, so a caller's own reading of the weekday stays.
TEST(CivilDate, SteppingMovesTheDateAndTheCarriedWeekday) {
  struct Case {
    KwCivilDate from;
    int carried;
    int64_t days;
    KwCivilDate to;
    int weekday;
  } const cases[] = {
      {{2024, 2, 28}, 3, 2, {2024, 3, 1}, 5},    {{2024, 3, 1}, 5, -366, {2023, 3, 1}, 3},
      {{2023, 12, 31}, 0, 1, {2024, 1, 1}, 1},   {{2024, 1, 1}, 1, -8, {2023, 12, 24}, 0},
      {{2024, 1, 1}, 6, 1, {2024, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    Record t = KwMidnightOf<Record>(c.from);
    t.wDayOfWeek = (unsigned short)c.carried;
    t.wHour = 13;
    t.wMinute = 45;
    KwStepDate(&t, c.days);
    EXPECT_EQ(c.to, KwDateOf(t)) << c.from << " " << c.days;
    EXPECT_EQ(c.weekday, t.wDayOfWeek) << c.from << " " << c.days;
    EXPECT_EQ(13, t.wHour);
    EXPECT_EQ(45, t.wMinute);
  }
}

TEST(CivilDate, SettingADateWorksOutItsWeekdayAndKeepsTheTime) {
  Record t = {2000, 1, 6, 1, 9, 30, 15, 250};
  KwSetDate(&t, KwCivilDate{1970, 1, 1});
  EXPECT_EQ((KwCivilDate{1970, 1, 1}), KwDateOf(t));
  EXPECT_EQ(4, t.wDayOfWeek);
  EXPECT_EQ(9, t.wHour);
  EXPECT_EQ(30, t.wMinute);
  EXPECT_EQ(15, t.wSecond);
  EXPECT_EQ(250, t.wMilliseconds);
}

}  // namespace
