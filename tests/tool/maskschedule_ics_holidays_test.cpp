// holidays of the maskschedule tool, installed into a scratch prefix and run
// as a user runs it: the days of a calendar become special days of the
// schedule once, like a day without rules or like another weekday; damaged
// calendars leave the schedule untouched. Part of the calendar commands' test
// program (maskschedule_ics_cli_test).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IcsCliTest.h"

namespace {

using namespace kwics;

// ---------------------------------------------------------------------------
// holidays
// ---------------------------------------------------------------------------

TEST_F(MaskScheduleIcs, HolidaysBecomeSpecialDaysOnce) {
  // The command works on a copy of site.kws, so the fixture's own schedule keeps its rules for the
  // later runs on it.
  Write(kWork / "holidays.ics", kHolidays);
  Write(kWork / "site-h.kws", Read(kWork / "site.kws"));
  // With --from and no --to the window runs a year: the summary below reads 2026-12-01 to
  // 2027-12-01, 365 days, since 2027 is no leap year.
  Result r = Tool("holidays site-h.kws --ics holidays.ics --like SUN --from 2026-12-01");
  ASSERT_EQ(0, r.code) << r.err;
  // Notes about skipped events go to standard output with the report, so a run that succeeds
  // leaves standard error empty.
  EXPECT_EQ("", r.err);
  // Each added date copies the two Sunday rules: 8 dates give 16 rules, and the saved total of 21
  // means site.kws held 5 before. 2026-12-25 already has a special day (rule 4), so it is reported
  // and kept.
  EXPECT_EQ(
      "2026-12-24 Thu  Christmas break: added 2 rules as on SUN\n"
      "2026-12-25 Fri  Christmas break: already a special day (rule 4), left as it is\n"
      "2026-12-26 Sat  Christmas break: added 2 rules as on SUN\n"
      "2027-01-01 Fri  New Year's Day: added 2 rules as on SUN\n"
      "2027-04-02 Fri  Easter: added 2 rules as on SUN\n"
      "2027-04-03 Sat  Easter: added 2 rules as on SUN\n"
      "2027-05-03 Mon  Labour Day (observed): added 2 rules as on SUN\n"
      "2027-05-14 Fri  Bridge day: added 2 rules as on SUN\n"
      "2027-10-04 Mon  Bridge day: added 2 rules as on SUN\n"
      "note: 2 events with a time of day skipped (holidays are all-day events)\n"
      "note: 1 cancelled event skipped\n"
      "site-h.kws: 9 holidays from 2026-12-01 to 2027-12-01: 8 added (16 rules), 1 already a "
      "special day; saved, 21 rules\n",
      r.out);

  // On a holiday the zones behave as on a Sunday: the same switches at the
  // same times (2027-01-03 is a Sunday).
  auto times = [](const std::vector<std::string>& lines) {
    // Drops the first 15 characters of each simulated line, the date and weekday such as
    // "2027-01-03 Sun ", so that switches on different days can be compared by time and unit
    // alone.
    std::vector<std::string> rest;
    for (const std::string& line : lines) rest.push_back(line.substr(15));
    return rest;
  };
  // The Sunday gives three switches, and each holiday must give the same three.
  const std::vector<std::string> sunday = times(SimulateLines("site-h.kws", "2027-01-03", 1));
  EXPECT_EQ(3u, sunday.size());
  EXPECT_EQ(sunday, times(SimulateLines("site-h.kws", "2027-01-01", 1)));
  EXPECT_EQ(sunday, times(SimulateLines("site-h.kws", "2027-05-03", 1)));
  // Labour Day itself moved away: 2027-05-01 is an ordinary Saturday.
  EXPECT_TRUE(SimulateLines("site-h.kws", "2027-05-01", 1).empty());
  // Christmas kept its own rule.
  EXPECT_EQ((std::vector<std::string>{"2026-12-25 Fri 10:00:00  unit 1 Gate: view 0 on"}),
            SimulateLines("site-h.kws", "2026-12-25", 1));

  // Twice changes nothing, not even the file's time.
  const std::string once = Read(kWork / "site-h.kws");
  // The write time is taken before the second run, to show that an unchanged schedule is not
  // written again.
  const auto written = fs::last_write_time(kWork / "site-h.kws");
  r = Tool("holidays site-h.kws --ics holidays.ics --like SUN --from 2026-12-01");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(once, Read(kWork / "site-h.kws"));
  EXPECT_EQ(written, fs::last_write_time(kWork / "site-h.kws"));
  // The second run finds the rules the first run added and counts the day as already special
  // instead of adding two more.
  EXPECT_TRUE(Contains(r.out, "2027-01-01 Fri  New Year's Day: already a special day (rules 9, "
                              "10), left as it is\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "site-h.kws: 9 holidays from 2026-12-01 to 2027-12-01: none added, "
                              "9 already special days; unchanged, not written\n"))
      << r.out;

  // A window with no holiday.
  r = Tool("holidays site-h.kws --ics holidays.ics --like SUN --from 2027-06-02 --to 2027-06-30");
  // Even when no holiday falls in the window, the notes on skipped timed and cancelled events are
  // still printed, and the file is left unwritten.
  EXPECT_EQ(0, r.code);
  EXPECT_EQ("note: 2 events with a time of day skipped (holidays are all-day events)\n"
            "note: 1 cancelled event skipped\n"
            "site-h.kws: no holiday from 2027-06-02 to 2027-06-30 in holidays.ics; unchanged, "
            "not written\n",
            r.out);
}

// Nothing runs on Saturdays: a holiday like a Saturday needs a special day
// that switches nothing, so that the weekday rules stay off.
TEST_F(MaskScheduleIcs, AHolidayLikeADayWithoutRules) {
  Write(kWork / "holidays.ics", kHolidays);
  Write(kWork / "site-s.kws", Read(kWork / "site.kws"));
  // Before the command, the Friday runs two switches from the weekday rules.
  EXPECT_EQ(2u, SimulateLines("site-s.kws", "2027-01-01", 1).size());  // a Friday
  // The weekday name is accepted in lower case.
  Result r = Tool("holidays site-s.kws --ics holidays.ics --like sat --from 2027-01-01 "
                  "--to 2027-01-01");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_TRUE(Contains(r.out, "2027-01-01 Fri  New Year's Day: added 1 rule that switches nothing "
                              "(no rule runs on SAT), so no weekday rule runs\n"))
      << r.out;
  // Once the empty special day exists, the weekday rules stop firing on that date.
  EXPECT_TRUE(SimulateLines("site-s.kws", "2027-01-01", 1).empty());
  Result show = Tool("show site-s.kws");
  // The added rule has no view, no unit and no time of day, only its date, which is the rule that
  // switches nothing.
  EXPECT_TRUE(Contains(show.out, "5  -    -    -    -   -   00:00:00  01/01/2027           (no unit)\n"))
      << show.out;
}

// Without --from the window starts today and runs 365 days.
TEST_F(MaskScheduleIcs, HolidaysDefaultToTheNextYear) {
  const time_t now = time(nullptr);
  // The copy of localtime's result is taken at once, because later library calls may overwrite the
  // static struct it returns.
  struct tm today = *localtime(&now);
  struct tm later = today;
  // Adding 365 days to tm_mday and letting mktime normalise it rolls the month and year: for
  // example, 2026-03-10 becomes 2027-03-10.
  later.tm_mday += 365;
  // Noon keeps a daylight-saving shift of an hour from moving the normalised date to the day
  // before or after.
  later.tm_hour = 12;
  mktime(&later);
  char from[16], to[16];
  strftime(from, sizeof(from), "%Y-%m-%d", &today);
  strftime(to, sizeof(to), "%Y-%m-%d", &later);
  // A calendar with no events, so the report gives only the window it looked at.
  Write(kWork / "none.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nEND:VCALENDAR\r\n");
  Result r = Tool("holidays site.kws --ics none.ics --like SUN");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(std::string("site.kws: no holiday from ") + from + " to " + to +
                " in none.ics; unchanged, not written\n",
            r.out);
}

TEST_F(MaskScheduleIcs, DamagedHolidayCalendarsLeaveTheScheduleUntouched) {
  const std::string good = kHolidays;
  // The text passed as "from" must occur in kHolidays. Only its first occurrence is replaced.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each case gives the text written as h.ics and the start of the only error line expected. The
  // "bad rule" case checks no more than the file and line.
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"cut", good.substr(0, good.find("SUMMARY:Labour Day\r\n")),
       "h.ics line 21: the file ends inside VEVENT (BEGIN:VEVENT on line 17 has no END:VEVENT)"},
      {"bad date", replaced("DTSTART;VALUE=DATE:20270101", "DTSTART;VALUE=DATE:2027-01-01"),
       "h.ics line 7: DTSTART '2027-01-01' is not a date"},
      {"damaged date", replaced("DTEND;VALUE=DATE:20261227", "DTEND;VALUE=DATE:2026122X"),
       "h.ics line 14: DTEND '2026122X' is not a date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS) "
       "(libical would read '20261202')"},
      {"end before start", replaced("DTEND;VALUE=DATE:20261227", "DTEND;VALUE=DATE:20261220"),
       "h.ics line 14: DTEND 2026-12-20 is before DTSTART 2026-12-24"},
      {"end with a time", replaced("DTEND;VALUE=DATE:20261227", "DTEND:20261227T120000"),
       "h.ics line 14: DTSTART is a date but DTEND 20261227T120000 has a time of day"},
      {"no start", replaced("DTSTART;VALUE=DATE:20270101\r\n", ""),
       "h.ics line 4: an event without DTSTART"},
      {"bad rule", replaced("RRULE:FREQ=YEARLY\r\nSUMMARY:Labour", "RRULE:FREQ=SOMETIMES\r\nSUMMARY:Labour"),
       "h.ics line 21: "},
      {"a stray line", replaced("SUMMARY:Bridge day", "Bridge day"),
       "h.ics line 52: Got a data line, but could not find a property name or component begin "
       "tag: Bridge day"},
      {"json", "{\"holidays\": []}", "h.ics line 1: not a calendar"},
      {"schedule file", Read(kWork / "site.kws"), "h.ics line 1: a zero byte"},
  };
  // The schedule is read once, so every case starts from the same bytes.
  const std::string site = Read(kWork / "site.kws");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kWork / "h.ics", c.text);
    Write(kWork / "site-d.kws", site);
    // The write time is taken after each fresh copy, so a changed time can only come from the
    // command.
    const auto written = fs::last_write_time(kWork / "site-d.kws");
    Result r = Tool("holidays site-d.kws --ics h.ics --like SUN --from 2026-12-01");
    // A damaged calendar ends with code 1 and prints nothing on standard output. A file that
    // cannot be opened ends with code 3, as checked below.
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("", r.out);
    // find returning 0 means standard error starts with the command's prefix and the expected
    // message. Any text after that on the same line is allowed.
    EXPECT_EQ(0u, r.err.find(std::string("maskschedule holidays: ") + c.message)) << r.err;
    // Exactly one line of error, whatever the damage.
    EXPECT_EQ(1, Lines(r.err)) << r.err;
    EXPECT_EQ(site, Read(kWork / "site-d.kws"));
    EXPECT_EQ(written, fs::last_write_time(kWork / "site-d.kws"));
  }
  // The message ends with the system's text for the failed open.
  Result missing = Tool("holidays site-d.kws --ics missing.ics --like SUN");
  EXPECT_EQ(3, missing.code);
  EXPECT_EQ("maskschedule holidays: cannot open missing.ics: No such file or directory\n",
            missing.err);
  // A missing schedule file also gives code 3. site-d.kws, left by the last case, must still hold
  // the original bytes.
  Result noFile = Tool("holidays missing.kws --ics h.ics --like SUN");
  EXPECT_EQ(3, noFile.code);
  EXPECT_EQ(site, Read(kWork / "site-d.kws"));
}

}  // namespace
