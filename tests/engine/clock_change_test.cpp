// The engine on a real zone's clock: a host calls OnTimer once a second with
// the local time its clock shows, read from the system's time zone database
// through the C library, across the days the clocks go forward and back.
// A time the clock skips fires at the jump; a time that comes twice fires
// once.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ScheduleTestHost.h"

using namespace kwtest;

namespace {

struct RuleTime {
  int h, m, s;
};

struct ClockChangeCase {
  const char* name;
  const char* zone;
  int year, month, day;  // the local date of the change
  std::vector<RuleTime> rules;  // rule i switches unit i + 1, every weekday
  // What the host receives, in order: "unit@local time and offset".
  const char* expected;
};

void PrintTo(const ClockChangeCase& c, std::ostream* os) { *os << c.name; }

// Selects a zone of the database for localtime_r, and back to what it was.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

std::string Offset(long seconds) {
  char text[16];
  const int a = (int)(seconds < 0 ? -seconds : seconds) % 86400;
  snprintf(text, sizeof(text), "%c%02d%02d", seconds < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return text;
}

class ClockChangeTest : public ::testing::TestWithParam<ClockChangeCase> {
 protected:
  void TearDown() override { KwTestReleaseClock(); }
};

TEST_P(ClockChangeTest, OnTimerEverySecondOfTheZonesClock) {
  const ClockChangeCase& c = GetParam();
  ZoneScope zone(c.zone);
  // Local midnight of the day (or its first second, where the clock skips
  // midnight).
  struct tm day = {};
  day.tm_year = c.year - 1900;
  day.tm_mon = c.month - 1;
  day.tm_mday = c.day;
  day.tm_isdst = -1;
  const time_t midnight = mktime(&day);
  ASSERT_NE((time_t)-1, midnight);
  ASSERT_EQ(c.day, day.tm_mday);

  // The rules run on the day's weekday only: the host starts an hour
  // before and runs to an hour after the day.
  RecordingHost host;
  for (size_t i = 0; i < c.rules.size(); ++i) {
    const RuleTime& t = c.rules[i];
    MASK_SCHEDULE rule = WeekdayRule(t.h, t.m, t.s, {day.tm_wday}, {(int)i + 1});
    ASSERT_EQ(1, host.Add(&rule));
  }

  std::string received;
  bool jumped = false, repeated = false;
  time_t previousWall = 0;
  for (int i = 0; i < 26 * 3600; ++i) {
    const time_t t = midnight - 3600 + i;
    struct tm local;
    ASSERT_TRUE(localtime_r(&t, &local));
    // The clock's reading as a count of seconds: one more each second,
    // except where the clock changes.
    struct tm reading = local;
    const time_t wall = timegm(&reading);
    if (i > 0 && wall > previousWall + 1) jumped = true;
    if (i > 0 && wall <= previousWall) repeated = true;
    previousWall = wall;

    SYSTEMTIME now = Time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                          local.tm_hour, local.tm_min, local.tm_sec);
    host.Tick((DWORD)i * 1000, now);
    for (const CKwMaskScheduleKwsSwitch& sw : host.received) {
      char at[16];
      snprintf(at, sizeof(at), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
      received += (received.empty() ? "" : " ") + std::to_string(sw.stKws.nId) + "@" + at +
                  Offset(local.tm_gmtoff);
    }
    host.received.clear();
  }
  // The zone's clock did change that day, as the case expects.
  EXPECT_TRUE(jumped || repeated) << "no clock change in " << c.zone;
  EXPECT_EQ(c.expected, received);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ClockChangeTest,
    ::testing::Values(
        // 01:59:59 CET, then 03:00:00 CEST: the skipped hour fires at the
        // jump, in one dispatch with the rule of 03:00:00.
        ClockChangeCase{"BerlinForward",
                        "Europe/Berlin",
                        2027, 3, 28,
                        {{1, 59, 59}, {2, 0, 0}, {2, 30, 0}, {2, 59, 59}, {3, 0, 0}, {3, 0, 1}},
                        "1@01:59:59+0100 2@03:00:00+0200 3@03:00:00+0200 4@03:00:00+0200 "
                        "5@03:00:00+0200 6@03:00:01+0200"},
        // The last evaluation was at midnight: the tick countdown to 02:30
        // would run out only at 03:30, and the jump past 02:30 fires it.
        ClockChangeCase{"BerlinForwardLongAfterTheLastEvaluation",
                        "Europe/Berlin", 2027, 3, 28, {{2, 30, 0}}, "1@03:00:00+0200"},
        // 02:59:59 CEST, then 02:00:00 CET: the hour comes twice, its rules
        // fire the first time only.
        ClockChangeCase{"BerlinBack",
                        "Europe/Berlin",
                        2027, 10, 31,
                        {{1, 59, 59}, {2, 0, 0}, {2, 30, 0}, {2, 59, 59}, {3, 0, 0}},
                        "1@01:59:59+0200 2@02:00:00+0200 3@02:30:00+0200 4@02:59:59+0200 "
                        "5@03:00:00+0100"},
        ClockChangeCase{"NewYorkForward",
                        "America/New_York",
                        2027, 3, 14,
                        {{1, 59, 59}, {2, 0, 0}, {2, 30, 0}, {2, 59, 59}, {3, 0, 0}, {3, 0, 1}},
                        "1@01:59:59-0500 2@03:00:00-0400 3@03:00:00-0400 4@03:00:00-0400 "
                        "5@03:00:00-0400 6@03:00:01-0400"},
        ClockChangeCase{"NewYorkForwardLongAfterTheLastEvaluation",
                        "America/New_York", 2027, 3, 14, {{2, 30, 0}}, "1@03:00:00-0400"},
        // 01:59:59 EDT, then 01:00:00 EST.
        ClockChangeCase{"NewYorkBack",
                        "America/New_York",
                        2027, 11, 7,
                        {{0, 59, 59}, {1, 0, 0}, {1, 30, 0}, {1, 59, 59}, {2, 0, 0}},
                        "1@00:59:59-0400 2@01:00:00-0400 3@01:30:00-0400 4@01:59:59-0400 "
                        "5@02:00:00-0500"},
        // Half an hour: 01:59:59 +1030, then 02:30:00 +11.
        ClockChangeCase{"LordHoweForward",
                        "Australia/Lord_Howe",
                        2027, 10, 3,
                        {{1, 59, 59}, {2, 0, 0}, {2, 15, 0}, {2, 29, 59}, {2, 30, 0}, {2, 30, 1}},
                        "1@01:59:59+1030 2@02:30:00+1100 3@02:30:00+1100 4@02:30:00+1100 "
                        "5@02:30:00+1100 6@02:30:01+1100"},
        ClockChangeCase{"LordHoweForwardLongAfterTheLastEvaluation",
                        "Australia/Lord_Howe", 2027, 10, 3, {{2, 15, 0}}, "1@02:30:00+1100"},
        // 01:59:59 +11, then 01:30:00 +1030.
        ClockChangeCase{"LordHoweBack",
                        "Australia/Lord_Howe",
                        2027, 4, 4,
                        {{1, 29, 59}, {1, 30, 0}, {1, 45, 0}, {1, 59, 59}, {2, 0, 0}},
                        "1@01:29:59+1100 2@01:30:00+1100 3@01:45:00+1100 4@01:59:59+1100 "
                        "5@02:00:00+1030"},
        // Clocks that change at midnight. Forward: 23:59:59, then 01:00:00;
        // the first call of the day arms it and fires the skipped hour.
        ClockChangeCase{"SantiagoForwardAtMidnight",
                        "America/Santiago",
                        2027, 9, 5,
                        {{0, 0, 0}, {0, 30, 0}, {1, 0, 0}, {1, 0, 1}},
                        "1@01:00:00-0300 2@01:00:00-0300 3@01:00:00-0300 4@01:00:01-0300"},
        // Back: 23:59:59, then 23:00:00 of the same day; the date does not
        // change, nothing fires twice.
        ClockChangeCase{"SantiagoBackAtMidnight",
                        "America/Santiago",
                        2027, 4, 3,
                        {{22, 59, 59}, {23, 0, 0}, {23, 30, 0}, {23, 59, 59}},
                        "1@22:59:59-0300 2@23:00:00-0300 3@23:30:00-0300 4@23:59:59-0300"}),
    [](const ::testing::TestParamInfo<ClockChangeCase>& info) { return info.param.name; });

}  // namespace
