// The calendar readers and writer of the maskschedule tool, called in
// process on bytes: where a problem is found (the line an editor shows),
// which dates a holiday calendar yields, the round trip of a schedule, and
// inputs cut or damaged anywhere, which must give an answer and never crash.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ics.h"
#include "IcsDays.h"
#include "IcsReader.h"

namespace fs = std::filesystem;

namespace {

// Dates are joined by single spaces. An empty list gives "", which the cases use for "no holiday".
std::string Dates(const HolidayList& list) {
  std::string text;
  for (const HolidayDate& d : list.dates) {
    text += (text.empty() ? "" : " ") + DateText(d.date);
  }
  return text;
}

KwCivilDate Date(int year, int month, int day) { return KwCivilDate{year, month, day}; }

// A calendar around the given events, lines ending in CRLF.
std::string Calendar(const std::string& events) {
  // Events are written with bare line feeds. Each one is then turned into CRLF, so an event text
  // that already held "\r\n" would come out as "\r\r\n".
  std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + events +
                     "END:VCALENDAR\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// An event with a UID of its own unless body gives one.
std::string Event(const std::string& body) {
  // The UID is a hash of the body, so two events with the same body get the same UID. DTSTAMP is
  // fixed so that events differ only in their bodies.
  const std::string uid = body.find("UID:") == std::string::npos
                              ? "UID:" + std::to_string(std::hash<std::string>()(body)) + "@test\n"
                              : "";
  return "BEGIN:VEVENT\n" + uid + "DTSTAMP:20260101T000000Z\n" + body + "END:VEVENT\n";
}

// count dates a day apart from 1 January of year, comma-separated.
std::string DayList(int year, int count) {
  // Counts days from a day number and converts back, so month and year ends roll over. For
  // example, DayList(2025, 3) gives "20250101,20250102,20250103".
  std::string list;
  const int64_t first = KwDaysFromCivil(KwCivilDate{year, 1, 1});
  for (int i = 0; i < count; ++i) {
    const KwCivilDate d = KwCivilFromDays(first + i);
    char text[16];
    // Every value except the first is preceded by a comma.
    snprintf(text, sizeof(text), "%s%04d%02d%02d", i ? "," : "", d.year, d.month, d.day);
    list += text;
  }
  return list;
}

TEST(IcsReader, ProblemsNameTheLineAnEditorShows) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reason;
  } cases[] = {
      {"folded lines count as the lines they take",
       "BEGIN:VCALENDAR\r\nSUMMARY:a long\r\n  text\r\n\tgoes on\r\nFOO BAR\r\nEND:VCALENDAR\r\n", 5,
       "Got a data line, but could not find a property name or component begin tag: FOO BAR"},
      {"line feeds alone", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nEND:VTODO\nEND:VCALENDAR\n", 3,
       "END:VTODO where END:VEVENT belongs (BEGIN:VEVENT is on line 2)"},
      {"names in any case", "begin:vcalendar\nBegin:VEvent\nEND:VTODO\n", 3,
       "END:VTODO where END:VEVENT belongs (BEGIN:VEVENT is on line 2)"},
      {"byte order mark", "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nX\r\n", 2,
       "Got a data line, but could not find a property name or component begin tag: X"},
      {"blank lines", "\r\n\r\nBEGIN:VCALENDAR\r\n\r\nEND:VCALENDAR\r\n\r\nBEGIN:VCARD\r\n", 7,
       "'BEGIN:VCARD' after the end of the calendar (END:VCALENDAR)"},
      {"a zero byte", std::string("BEGIN:VCALENDAR\nSUMMARY:a\nSUMMARY:b\0c\nEND:VCALENDAR\n", 52), 3,
       "a zero byte: this is not a text file, not a calendar"},
      {"cut", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nBEGIN:VALARM\nACTION:DISPLAY\n", 4,
       "the file ends inside VALARM (BEGIN:VALARM on line 3 has no END:VALARM)"},
      {"a begin without a name", "BEGIN:VCALENDAR\nBEGIN:\n", 2, "'BEGIN:' names no component"},
      {"an end first", "END:VEVENT\n", 1, "END:VEVENT without a BEGIN"},
      {"a long first line", std::string(100, 'x'), 1,
       "not a calendar: the file starts with '" + std::string(60, 'x') + "...', not with "
       "BEGIN:VCALENDAR"},
      {"control characters shown", "\x01\x02\n", 1,
       "not a calendar: the file starts with '\\x01\\x02', not with BEGIN:VCALENDAR"},
      {"nothing", "", 0, "not a calendar: the file holds no BEGIN:VCALENDAR"},
      {"only blank lines", "\r\n \r\n", 0, "not a calendar: the file holds no BEGIN:VCALENDAR"},
      {"a value libical cannot read", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:tomorrow\n", 3,
       "Can't parse as DATE-TIME value in DTSTART property: tomorrow"},
      {"a date libical would misread",
       "BEGIN:VCALENDAR\nBEGIN:VEVENT\nEXDATE;VALUE=DATE:20260101,2026122X\n", 3,
       "EXDATE '20260101,2026122X' is not a date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS) "
       "(libical would read '20260101,20261202')"},
      {"a recurrence libical cannot read",
       "BEGIN:VCALENDAR\nBEGIN:VEVENT\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=x\n", 3,
       "Can't parse as RECUR value in RRULE property"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IcsDocument document;
    IcsProblem problem;
    EXPECT_FALSE(ReadIcs(c.text, &document, &problem));
    EXPECT_EQ(c.line, problem.line);
    EXPECT_EQ(0u, problem.reason.find(c.reason)) << problem.reason;
  }

  // Good files: every component knows its line.
  IcsDocument document;
  IcsProblem problem;
  ASSERT_TRUE(ReadIcs("BEGIN:VCALENDAR\nX-A:1\n  2\nBEGIN:VEVENT\nBEGIN:VALARM\nEND:VALARM\n"
                      "END:VEVENT\nEND:VCALENDAR\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nEND:VEVENT\n"
                      "END:VCALENDAR\n",
                      &document, &problem))
      << problem.reason;
  ASSERT_EQ(2u, document.calendars.size());
  icalcomponent* event =
      icalcomponent_get_first_component(document.calendars[0], ICAL_VEVENT_COMPONENT);
  // LineOf gives the line of a component's BEGIN, counted as an editor counts lines.
  EXPECT_EQ(1, document.LineOf(document.calendars[0]));
  EXPECT_EQ(4, document.LineOf(event));
  EXPECT_EQ(5, document.LineOf(icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)));
  EXPECT_EQ(9, document.LineOf(document.calendars[1]));
  EXPECT_EQ(10, document.LineOf(icalcomponent_get_first_component(document.calendars[1],
                                                                  ICAL_VEVENT_COMPONENT)));
  EXPECT_EQ("1 2", IcsValueText(IcsFindX(document.calendars[0], "X-A")));  // one space unfolds
  EXPECT_EQ("tests/x.ics line 4: why", IcsProblemText("tests/x.ics", IcsProblem{4, "why"}));
  EXPECT_EQ("x.ics: why", IcsProblemText("x.ics", IcsProblem{0, "why"}));
}

TEST(Holidays, AllDayEventsInTheWindow) {
  struct Case {
    const char* name;
    std::string events;
    KwCivilDate from, to;
    const char* dates;
  } cases[] = {
      {"one date", Event("DTSTART;VALUE=DATE:20261225\n"), Date(2026, 1, 1), Date(2026, 12, 31),
       "2026-12-25"},
      {"window ends included", Event("DTSTART;VALUE=DATE:20261225\n"), Date(2026, 12, 25),
       Date(2026, 12, 25), "2026-12-25"},
      {"outside", Event("DTSTART;VALUE=DATE:20261225\n"), Date(2026, 12, 26), Date(2027, 12, 24),
       ""},
      {"DTEND is the day after", Event("DTSTART;VALUE=DATE:20261230\nDTEND;VALUE=DATE:20270102\n"),
       Date(2026, 1, 1), Date(2027, 12, 31), "2026-12-30 2026-12-31 2027-01-01"},
      {"DTEND on DTSTART: one day",
       Event("DTSTART;VALUE=DATE:20261230\nDTEND;VALUE=DATE:20261230\n"), Date(2026, 1, 1),
       Date(2027, 12, 31), "2026-12-30"},
      {"a long event cut by the window",
       Event("DTSTART;VALUE=DATE:20250101\nDTEND;VALUE=DATE:20280101\n"), Date(2026, 2, 27),
       Date(2026, 3, 2), "2026-02-27 2026-02-28 2026-03-01 2026-03-02"},
      {"DURATION in days and hours", Event("DTSTART;VALUE=DATE:20260301\nDURATION:P1DT1H\n"),
       Date(2026, 1, 1), Date(2026, 12, 31), "2026-03-01 2026-03-02"},
      {"DURATION in weeks", Event("DTSTART;VALUE=DATE:20260301\nDURATION:P1W\n"),
       Date(2026, 1, 1), Date(2026, 3, 31),
       "2026-03-01 2026-03-02 2026-03-03 2026-03-04 2026-03-05 2026-03-06 2026-03-07"},
      {"yearly since long ago", Event("DTSTART;VALUE=DATE:19000101\nRRULE:FREQ=YEARLY\n"),
       Date(2026, 6, 1), Date(2028, 6, 1), "2027-01-01 2028-01-01"},
      {"yearly until", Event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY;UNTIL=20270101\n"),
       Date(2026, 6, 1), Date(2030, 6, 1), "2027-01-01"},
      {"yearly count", Event("DTSTART;VALUE=DATE:20250101\nRRULE:FREQ=YEARLY;COUNT=3\n"),
       Date(2026, 6, 1), Date(2030, 6, 1), "2027-01-01"},
      {"a multi-day recurrence starting before the window",
       Event("DTSTART;VALUE=DATE:20201231\nDTEND;VALUE=DATE:20210102\nRRULE:FREQ=YEARLY\n"),
       Date(2027, 1, 1), Date(2027, 12, 31), "2027-01-01 2027-12-31"},
      {"the fourth Thursday of November",
       Event("DTSTART;VALUE=DATE:20201126\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\n"),
       Date(2026, 1, 1), Date(2027, 12, 31), "2026-11-26 2027-11-25"},
      {"EXDATE", Event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nEXDATE;VALUE=DATE:"
                       "20270101,20290101\n"),
       Date(2026, 1, 1), Date(2029, 12, 31), "2026-01-01 2028-01-01"},
      {"EXDATE of the first", Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=YEARLY;COUNT=2\n"
                                    "EXDATE;VALUE=DATE:20260101\n"),
       Date(2026, 1, 1), Date(2029, 12, 31), "2027-01-01"},
      {"RDATE", Event("DTSTART;VALUE=DATE:20260101\nRDATE;VALUE=DATE:20260704,20261111\n"),
       Date(2026, 1, 1), Date(2026, 12, 31), "2026-01-01 2026-07-04 2026-11-11"},
      {"a moved occurrence",
       Event("UID:m\nDTSTART;VALUE=DATE:20200501\nRRULE:FREQ=YEARLY\n") +
           "BEGIN:VEVENT\nUID:m\nDTSTAMP:20260101T000000Z\nRECURRENCE-ID;VALUE=DATE:20260501\n"
           "DTSTART;VALUE=DATE:20260504\nEND:VEVENT\n",
       Date(2026, 1, 1), Date(2027, 12, 31), "2026-05-04 2027-05-01"},
      {"a cancelled occurrence",
       Event("UID:c\nDTSTART;VALUE=DATE:20200501\nRRULE:FREQ=YEARLY\n") +
           "BEGIN:VEVENT\nUID:c\nDTSTAMP:20260101T000000Z\nRECURRENCE-ID;VALUE=DATE:20260501\n"
           "DTSTART;VALUE=DATE:20260501\nSTATUS:CANCELLED\nEND:VEVENT\n",
       Date(2026, 1, 1), Date(2027, 12, 31), "2027-05-01"},
      {"two events on one date",
       Event("DTSTART;VALUE=DATE:20261225\nSUMMARY:A\n") +
           Event("DTSTART;VALUE=DATE:20261224\nDTEND;VALUE=DATE:20261226\nSUMMARY:B\n"),
       Date(2026, 1, 1), Date(2026, 12, 31), "2026-12-24 2026-12-25"},
      {"timed and cancelled events are no holidays",
       Event("DTSTART:20261225T100000\n") + Event("DTSTART;VALUE=DATE:20261226\nSTATUS:CANCELLED\n") +
           Event("DTSTART;TZID=Europe/Berlin:20261225T100000\nRRULE:FREQ=DAILY\n"),
       Date(2026, 1, 1), Date(2026, 12, 31), ""},
      // Lists longer than the 500 values libical keeps of one line.
      {"a long RDATE", Event("DTSTART;VALUE=DATE:20250101\nRDATE;VALUE=DATE:" + DayList(2025, 600) +
                             ",20261225\n"),
       Date(2026, 12, 1), Date(2026, 12, 31), "2026-12-25"},
      {"a long EXDATE", Event("DTSTART;VALUE=DATE:20250101\nRRULE:FREQ=DAILY\nEXDATE;VALUE=DATE:" +
                              DayList(2025, 700) + "\n"),
       Date(2026, 11, 30), Date(2026, 12, 3), "2026-12-02 2026-12-03"},
      // Rules that never give a date finish with none.
      {"30 February, daily", Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30\n"),
       Date(2026, 6, 1), Date(2036, 5, 1), ""},
      {"30 February, monthly",
       Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30;COUNT=5\n"),
       Date(2026, 6, 1), Date(2036, 5, 1), ""},
      {"30 February, yearly", Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\n"),
       Date(2026, 6, 1), Date(2036, 5, 1), ""},
      {"not only events", "BEGIN:VTODO\nUID:t\nDTSTAMP:20260101T000000Z\nDUE;VALUE=DATE:20261225\n"
                          "END:VTODO\n",
       Date(2026, 1, 1), Date(2026, 12, 31), ""},
  };
  // The window includes both of its ends. In the long lists, DayList(2025, 600) ends at
  // 2026-08-23, so only the 20261225 written after it falls in December. DayList(2025, 700) ends
  // at 2026-12-01, which leaves 12-02 and 12-03 of the daily rule in the window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HolidayList list;
    IcsProblem problem;
    ASSERT_TRUE(ReadHolidays(Calendar(c.events), c.from, c.to, &list, &problem))
        << problem.line << ": " << problem.reason;
    EXPECT_EQ(c.dates, Dates(list));
  }

  // Names are gathered per date. The second "A" on 2026-12-25 is not listed again, an event
  // without SUMMARY is named "(no SUMMARY)", and timed and cancelled events are only counted.
  HolidayList list;
  IcsProblem problem;
  ASSERT_TRUE(ReadHolidays(Calendar(Event("DTSTART;VALUE=DATE:20261225\nSUMMARY:A\n") +
                                    Event("DTSTART;VALUE=DATE:20261225\nSUMMARY:B\n") +
                                    Event("DTSTART;VALUE=DATE:20261225\nSUMMARY:A\n") +
                                    Event("DTSTART;VALUE=DATE:20261226\n") +
                                    Event("DTSTART:20261225T100000\n") +
                                    Event("DTSTART;VALUE=DATE:20261226\nSTATUS:CANCELLED\n")),
                           Date(2026, 1, 1), Date(2026, 12, 31), &list, &problem));
  // Two dates: 2026-12-25 and 2026-12-26, from the plain event. The cancelled event on the 26th
  // does not add the date a second time.
  ASSERT_EQ(2u, list.dates.size());
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), list.dates[0].names);
  EXPECT_EQ((std::vector<std::string>{"(no SUMMARY)"}), list.dates[1].names);
  EXPECT_EQ(1, list.timedEvents);
  EXPECT_EQ(1, list.cancelledEvents);
}

TEST(Holidays, EventsThatMakeNoSense) {
  struct Case {
    const char* name;
    std::string events;
    int line;
    const char* reason;
  } cases[] = {
      {"no DTSTART", Event("SUMMARY:x\n"), 4, "an event without DTSTART"},
      {"DTEND before DTSTART", Event("DTSTART;VALUE=DATE:20261225\nDTEND;VALUE=DATE:20261224\n"),
       8, "DTEND 2026-12-24 is before DTSTART 2026-12-25"},
      {"negative DURATION", Event("DTSTART;VALUE=DATE:20261225\nDURATION:-P1D\n"), 8,
       "a negative DURATION -P1D"},
      {"a recurrence within a day",
       Event("DTSTART;VALUE=DATE:20000101\nRRULE:FREQ=SECONDLY;COUNT=100000000\n"), 8,
       "the RRULE FREQ=SECONDLY;COUNT=100000000 repeats within a day, but the event is all-day "
       "(DTSTART 2000-01-01 is a date) and holidays are days"},
      // Lines that kept a walk through every second or hour busy for minutes.
      {"every second of Christmas Eve",
       Event("DTSTART;VALUE=DATE:20261201\nRRULE:FREQ=SECONDLY;BYMONTH=12;BYMONTHDAY=24\n"), 8,
       "the RRULE FREQ=SECONDLY;BYMONTHDAY=24;BYMONTH=12 repeats within a day"},
      {"every minute of 30 February",
       Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\n"), 8,
       "the RRULE FREQ=MINUTELY;BYMONTHDAY=30;BYMONTH=2 repeats within a day"},
      {"every hour of 30 February",
       Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30\n"), 8,
       "the RRULE FREQ=HOURLY;BYMONTHDAY=30;BYMONTH=2 repeats within a day"},
      {"daily at hours", Event("DTSTART;VALUE=DATE:20260101\nRRULE:FREQ=DAILY;BYHOUR=9,17\n"), 8,
       "the RRULE FREQ=DAILY;BYHOUR=9,17 repeats within a day"},
      {"too many days to look at",  // a daily walk from the year 1, six times over
       Event("DTSTART;VALUE=DATE:00010101\nRRULE:FREQ=DAILY;COUNT=1000000\n") +
           Event("DTSTART;VALUE=DATE:00010102\nRRULE:FREQ=DAILY;COUNT=1000000\n") +
           Event("DTSTART;VALUE=DATE:00010103\nRRULE:FREQ=DAILY;COUNT=1000000\n") +
           Event("DTSTART;VALUE=DATE:00010104\nRRULE:FREQ=DAILY;COUNT=1000000\n") +
           Event("DTSTART;VALUE=DATE:00010105\nRRULE:FREQ=DAILY;COUNT=1000000\n") +
           Event("DTSTART;VALUE=DATE:00010106\nRRULE:FREQ=DAILY;COUNT=1000000\n"),
       38,
       "the RRULE FREQ=DAILY;COUNT=1000000 is where the budget ran out: the calendar's "
       "recurrences take more than 4000000 steps (days looked at) to expand up to 2026-12-31"},
      // An event with a time of day is no holiday, but it is not nonsense
      // either.
      {"timed DTEND before DTSTART",
       Event("DTSTART:20261223T100000\nDTEND:20261223T090000\n"), 8,
       "DTEND 2026-12-23 09:00:00 is before DTSTART 2026-12-23 10:00:00"},
      {"timed DTEND a day before",
       Event("DTSTART;TZID=Europe/Berlin:20261223T100000\nDTEND;TZID=Europe/Berlin:20261222T100000\n"),
       8, "DTEND 2026-12-22 10:00:00"},
      {"timed negative DURATION", Event("DTSTART:20261223T100000\nDURATION:-PT1H\n"), 8,
       "a negative DURATION -PT1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HolidayList list;
    IcsProblem problem;
    EXPECT_FALSE(
        ReadHolidays(Calendar(c.events), Date(2026, 1, 1), Date(2026, 12, 31), &list, &problem));
    EXPECT_EQ(c.line, problem.line);
    EXPECT_EQ(0u, problem.reason.find(c.reason)) << problem.reason;
  }
}

// The days of a rule as libical's iterator gives them, from DTSTART until
// last: the days ExpandDays must give for rules libical walks quickly (and
// walks right: its BYWEEKNO with a negative week gives days of other
// weekdays, so it is not asked).
TEST(IcsDays, TheDaysLibicalGivesForRulesItWalksQuickly) {
  struct Case {
    const char* start;
    const char* rule;
  } cases[] = {
      {"20200101", "FREQ=YEARLY"},
      {"20200229", "FREQ=YEARLY"},
      {"20201126", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH"},
      {"20200101", "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO"},
      {"20200101", "FREQ=YEARLY;BYDAY=20MO"},
      {"20200101", "FREQ=YEARLY;BYYEARDAY=1,100,-1"},
      {"20200101", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO"},
      {"20200101", "FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=1,-1"},
      {"20200101", "FREQ=YEARLY;INTERVAL=3;COUNT=4"},
      {"20200101", "FREQ=YEARLY;BYMONTH=3,9;BYDAY=MO;BYSETPOS=2,-1"},
      {"20200131", "FREQ=MONTHLY"},
      {"20200101", "FREQ=MONTHLY;BYDAY=-1FR"},
      {"20200101", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
      {"20200101", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13"},
      {"20200115", "FREQ=MONTHLY;INTERVAL=5;BYMONTHDAY=15,-2"},
      {"20200101", "FREQ=MONTHLY;BYDAY=1MO,3MO;UNTIL=20261001"},
      {"20200106", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR"},
      {"20200108", "FREQ=WEEKLY;INTERVAL=3;WKST=SU;BYDAY=SU,WE"},
      {"20200101", "FREQ=WEEKLY;BYMONTH=6"},
      {"20200101", "FREQ=DAILY;INTERVAL=10;COUNT=100"},
      {"20200101", "FREQ=DAILY;BYDAY=SA,SU;BYMONTH=12"},
      {"20200101", "FREQ=DAILY;BYMONTHDAY=1,15"},
  };
  // Both walks stop after 2027-12-31, so the rules without COUNT or UNTIL end as well.
  const int64_t last = KwDaysFromCivil(KwCivilDate{2027, 12, 31});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.rule);
    const struct icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
    icaltimetype start = icaltime_from_string(c.start);
    // Only date-only starts are compared, as holidays are whole days.
    ASSERT_TRUE(start.is_date);
    std::vector<int64_t> theirs;
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    ASSERT_TRUE(it);
    // Takes libical's days until it returns a null time or passes the last day.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
      const int64_t day = KwDaysFromCivil(KwCivilDate{t.year, t.month, t.day});
      if (day > last) break;
      theirs.push_back(day);
    }
    icalrecur_iterator_free(it);
    // DTSTART is the first occurrence even where the rule does not give it
    // (RFC 5545 3.8.5.3); libical leaves it out then.
    DayRecurrence range;
    range.start = KwDaysFromCivil(KwCivilDate{start.year, start.month, start.day});
    range.from = range.start;
    range.last = last;
    if (theirs.empty() || theirs[0] != range.start) theirs.insert(theirs.begin(), range.start);
    // A single budget is passed by pointer to both ExpandDays calls below. Ten million is enough
    // for either walk up to 2027-12-31.
    int64_t steps = 10000000;
    std::vector<int64_t> ours;
    ASSERT_EQ(DayRuleFault::kNone, ExpandDays(rule, range, &steps, &ours));
    // Compared as text, so a failure shows readable dates rather than day numbers.
    std::string theirText, ourText;
    for (int64_t d : theirs) theirText += DateText(KwCivilFromDays(d)) + " ";
    for (int64_t d : ours) ourText += DateText(KwCivilFromDays(d)) + " ";
    EXPECT_EQ(theirText, ourText);

    // From a later day, only the days from then on.
    range.from = KwDaysFromCivil(KwCivilDate{2026, 3, 1});
    std::vector<int64_t> later;
    ASSERT_EQ(DayRuleFault::kNone, ExpandDays(rule, range, &steps, &later));
    std::vector<int64_t> expected;
    for (int64_t d : theirs)
      if (d >= range.from) expected.push_back(d);
    EXPECT_EQ(expected, later);
  }
}

// ---------------------------------------------------------------------------
// A schedule and back
// ---------------------------------------------------------------------------

class ScheduleRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the process id name the directory, so test programs running at the same
    // time do not share files.
    dir_ = fs::temp_directory_path() /
           ("maskschedule_ics_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Save must return 1. The file is read back in binary, so the exact bytes can be compared.
  std::string Saved(CKwMaskSchedule& schedule, const char* name) {
    const fs::path path = dir_ / name;
    EXPECT_EQ(1, schedule.Save(path.string().c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

// Only the time of day is set here. Each test sets the other fields it needs.
MASK_SCHEDULE Rule(int hour, int minute, int second) {
  MASK_SCHEDULE rule;
  rule.stTime.wHour = (WORD)hour;
  rule.stTime.wMinute = (WORD)minute;
  rule.stTime.wSecond = (WORD)second;
  return rule;
}

void AddUnit(MASK_SCHEDULE& rule, int id, const std::string& name) {
  CKwMaskScheduleKws unit;
  // Zeroing the whole unit keeps the bytes after a short name equal in both schedules. The copy
  // stops at the size of szName, so a longer name fills it with no terminator.
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  memcpy(unit.szName, name.data(), std::min(name.size(), sizeof(unit.szName)));
  ASSERT_TRUE(rule.arKws.Add(unit));
}

TEST_F(ScheduleRoundTrip, EveryByteComesBack) {
  ScheduleHolder schedule;
  MASK_SCHEDULE weekly = Rule(7, 5, 0);
  weekly.bMask[0] = 1;
  weekly.bEnable[0] = weekly.bEnable[4] = 1;
  weekly.bWeekDay[1] = weekly.bWeekDay[5] = 1;
  AddUnit(weekly, 1, "Gate");
  // The name holds a zero byte and bytes outside ASCII, which must survive the calendar and come
  // back unchanged.
  AddUnit(weekly, -2, std::string("Caf\xE9\0\xFF", 6));
  ASSERT_TRUE(schedule.Add(&weekly));
  MASK_SCHEDULE special = Rule(23, 59, 59);
  // Values the schedule may not expect, such as this special-day value, month 13, hour 99 and the
  // milliseconds, must still come back byte for byte.
  special.bSpecialDay = 7;
  special.stDate.wYear = 2026;
  special.stDate.wMonth = 12;
  special.stDate.wDay = 25;
  special.stDate.wMilliseconds = 999;
  special.bWeekDay[6] = -3;  // the storage after the date
  special.stTime.wYear = 1999;
  AddUnit(special, 3, std::string(260, 'n'));  // no terminator
  ASSERT_TRUE(schedule.Add(&special));
  MASK_SCHEDULE never = Rule(99, 0, 0);
  never.bSpecialDay = 1;
  never.stDate.wMonth = 13;
  ASSERT_TRUE(schedule.Add(&never));
  MASK_SCHEDULE empty = Rule(0, 0, 0);  // no day, no view, no unit
  ASSERT_TRUE(schedule.Add(&empty));

  IcsExportInput input;
  input.name = "site.kws";
  // A fixed stamp makes the export the same each time, so a second export can be compared with the
  // first.
  input.stamp = 1767225600;
  std::vector<std::string> notes;
  const std::string text = ScheduleToIcs(schedule.GetScheduleArray(), input, &notes);
  // The export gives two notes for this schedule, while the import below gives none.
  EXPECT_EQ(2u, notes.size());
  EXPECT_NE(std::string::npos, text.find("\r\nX-WR-CALNAME:Mask schedule site.kws\r\n"));

  ScheduleHolder back;
  std::vector<std::string> importNotes;
  IcsProblem problem;
  ASSERT_TRUE(IcsToSchedule(text, &back, &importNotes, &problem)) << problem.reason;
  EXPECT_TRUE(importNotes.empty());
  // The saved files of both schedules must be equal, byte for byte.
  EXPECT_EQ(Saved(schedule, "a.kws"), Saved(back, "b.kws"));
  // Exporting the imported schedule again gives exactly the same text.
  EXPECT_EQ(text, ScheduleToIcs(back.GetScheduleArray(), input, nullptr));

  // No rules at all.
  ScheduleHolder none, noneBack;
  // A schedule without rules still exports a calendar that imports to zero rules.
  const std::string noRules = ScheduleToIcs(none.GetScheduleArray(), input, nullptr);
  ASSERT_TRUE(IcsToSchedule(noRules, &noneBack, nullptr, &problem)) << problem.reason;
  EXPECT_EQ(0, noneBack.GetScheduleArray().GetSize());
}

// Cut anywhere, or with a byte changed anywhere, a calendar gives a result
// or a problem on one of its lines; nothing crashes, leaks or hangs.
TEST_F(ScheduleRoundTrip, DamageAnywhereGivesAnAnswer) {
  ScheduleHolder schedule;
  MASK_SCHEDULE weekly = Rule(8, 0, 0);
  weekly.bEnable[2] = 1;
  weekly.bWeekDay[3] = 1;
  AddUnit(weekly, 1, "Gate");
  ASSERT_TRUE(schedule.Add(&weekly));
  MASK_SCHEDULE special = Rule(9, 0, 0);
  special.bSpecialDay = 1;
  special.stDate.wYear = 2026;
  special.stDate.wMonth = 12;
  special.stDate.wDay = 23;
  ASSERT_TRUE(schedule.Add(&special));
  IcsExportInput input;
  // The default export input is used, as this test only needs a valid calendar to damage.
  const std::string exported = ScheduleToIcs(schedule.GetScheduleArray(), input, nullptr);
  const std::string holidays =
      Calendar(Event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nEXDATE;VALUE=DATE:20270101\n"
                     "SUMMARY:New Year\n") +
               Event("DTSTART;VALUE=DATE:20261224\nDTEND;VALUE=DATE:20261227\n"));

  auto answer = [](const std::string& text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    ScheduleHolder back;
    std::vector<std::string> notes;
    IcsProblem problem;
    if (!IcsToSchedule(text, &back, &notes, &problem)) {
      EXPECT_GE(problem.line, 0);
      EXPECT_LE(problem.line, lines);
      EXPECT_FALSE(problem.reason.empty());
    }
    HolidayList list;
    // The problem is reset, so the check on holidays does not pass because of the import's earlier
    // answer.
    problem = IcsProblem();
    if (!ReadHolidays(text, Date(2026, 1, 1), Date(2027, 12, 31), &list, &problem)) {
      EXPECT_GE(problem.line, 0);
      EXPECT_LE(problem.line, lines);
      EXPECT_FALSE(problem.reason.empty());
    }
  };
  for (const std::string& good : {exported, holidays}) {
    // Cuts every seventh byte, starting with the empty text.
    for (size_t n = 0; n < good.size(); n += 7) answer(good.substr(0, n));
    for (size_t at = 0; at < good.size(); at += 5) {
      // Every fifth byte is replaced in turn by a zero byte, a line feed, or one of the characters
      // that separate or end iCalendar values.
      for (char c : {'\0', ':', ';', '\n', ' ', '9', 'Z', ','}) {
        std::string damaged = good;
        damaged[at] = c;
        answer(damaged);
      }
    }
  }
}

}  // namespace
