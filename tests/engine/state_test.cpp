// The schedule state at a moment (GetState, SwitchToState): worked cases at
// the edges of the window, the days and the times; a randomized comparison
// with the real engine driven through the same weeks; and proof that asking
// for the state leaves the timer alone.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "ScheduleTestHost.h"

using namespace kwtest;

namespace {

const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// December 2026: the 14th is a Monday.
SYSTEMTIME Dec(int day, int h, int m, int s) { return Time(2026, 12, day, (day + 1) % 7, h, m, s); }

// A rule's views as five characters: '-' not controlled, '0' off, '1' on.
void SetViews(MASK_SCHEDULE& r, const char* views) {
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    r.bEnable[v] = views[v] != '-';
    r.bMask[v] = views[v] == '1';
  }
}

MASK_SCHEDULE W(int h, int m, int s, std::initializer_list<int> days,
                std::initializer_list<int> ids, const char* views) {
  MASK_SCHEDULE r = WeekdayRule(h, m, s, days, ids);
  SetViews(r, views);
  return r;
}

MASK_SCHEDULE S(int h, int m, int s, int year, int month, int day, std::initializer_list<int> ids,
                const char* views) {
  MASK_SCHEDULE r = SpecialDayRule(h, m, s, year, month, day, ids);
  SetViews(r, views);
  return r;
}

std::vector<MASK_SCHEDULE_UNIT_STATE> StateOf(CKwMaskSchedule& schedule, const SYSTEMTIME& now) {
  const int n = schedule.GetState(&now, nullptr, 0);
  EXPECT_GE(n, 0);
  std::vector<MASK_SCHEDULE_UNIT_STATE> units(n > 0 ? n : 0);
  if (n > 0) {
    EXPECT_EQ(n, schedule.GetState(&now, units.data(), n));
  }
  return units;
}

// "1 v0=1#0@Fri 12-18 18:00:00 v1=... | 2 ...": per unit its id, then every
// set view with its value, the deciding rule and the firing moment.
std::string Text(const std::vector<MASK_SCHEDULE_UNIT_STATE>& units) {
  std::string s;
  for (const MASK_SCHEDULE_UNIT_STATE& u : units) {
    if (!s.empty()) s += " | ";
    s += std::to_string(u.stKws.nId);
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      const MASK_SCHEDULE_VIEW_STATE& view = u.stView[v];
      if (!view.bSet) continue;
      const SYSTEMTIME& t = view.stFired;
      char buf[80];
      snprintf(buf, sizeof(buf), " v%d=%d#%d@%s %02u-%02u %02u:%02u:%02u", v, view.bMask,
               view.nRule, t.wDayOfWeek < 7 ? kDays[t.wDayOfWeek] : "???", t.wMonth, t.wDay,
               t.wHour, t.wMinute, t.wSecond);
      s += buf;
    }
  }
  return s;
}

// --- Worked cases -------------------------------------------------------------

struct StateCase {
  const char* name;
  std::vector<MASK_SCHEDULE> rules;
  SYSTEMTIME now;
  const char* expected;  // Text() of the state
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class StateCaseTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateCaseTest, MostRecentFiringDecides) {
  const StateCase& c = GetParam();
  RecordingHost host;
  for (MASK_SCHEDULE rule : c.rules) ASSERT_EQ(1, host.Add(&rule));
  std::vector<MASK_SCHEDULE_UNIT_STATE> units = StateOf(host, c.now);
  EXPECT_EQ(c.expected, Text(units));
  for (const MASK_SCHEDULE_UNIT_STATE& u : units)
    for (const MASK_SCHEDULE_VIEW_STATE& view : u.stView) {
      if (view.bSet) continue;
      // An untouched view is all zeros but for its rule index.
      MASK_SCHEDULE_VIEW_STATE unset;
      memset(&unset, 0, sizeof(unset));
      unset.nRule = -1;
      EXPECT_EQ(0, memcmp(&unset, &view, sizeof(view))) << "unit " << u.stKws.nId;
    }
}

INSTANTIATE_TEST_SUITE_P(
    State, StateCaseTest,
    ::testing::Values(
        // A host that starts on Saturday at noon: Friday's evening rule holds.
        StateCase{"FridayEveningRuleHoldsOnSaturdayNoon",
                  {W(18, 0, 0, {5}, {1}, "1----"), W(8, 0, 0, {1, 2, 3, 4, 5}, {1}, "01---")},
                  Dec(19, 12, 0, 0),
                  "1 v0=1#0@Fri 12-18 18:00:00 v1=1#1@Fri 12-18 08:00:00"},
        StateCase{"RuleAtExactlyNowHasFired",
                  {W(9, 30, 15, {1}, {1}, "1----")},
                  Dec(14, 9, 30, 15),
                  "1 v0=1#0@Mon 12-14 09:30:15"},
        StateCase{"RuleOneSecondAfterNowCountsFromLastWeek",
                  {W(9, 30, 15, {1}, {1}, "1----")},
                  Dec(14, 9, 30, 14),
                  "1 v0=1#0@Mon 12-07 09:30:15"},
        // The seventh date back counts from its midnight; the eighth not at all.
        StateCase{"SeventhDayBackCountsInFull",
                  {S(23, 59, 59, 2026, 12, 6, {3}, "1----"), S(8, 0, 0, 2026, 12, 7, {2}, "1----")},
                  Dec(14, 9, 0, 0),
                  "2 v0=1#1@Mon 12-07 08:00:00"},
        // At midnight a rule at 00:00:00 has fired, one at 00:00:01 last fired
        // a week ago, at the very start of the window.
        StateCase{"AtMidnight",
                  {W(0, 0, 0, {1}, {1}, "1----"), W(0, 0, 1, {1}, {2}, "1----"),
                   W(0, 0, 0, {0}, {3}, "1----")},
                  Dec(14, 0, 0, 0),
                  "1 v0=1#0@Mon 12-14 00:00:00 | 2 v0=1#1@Mon 12-07 00:00:01 | "
                  "3 v0=1#2@Sun 12-13 00:00:00"},
        // Wednesday is a special day even though its rule never fires, and
        // Tuesday's special rule rests the weekday plan: the daily rule last
        // ran on Monday.
        StateCase{"SpecialDayRestsTheWeekdayPlan",
                  {W(10, 0, 0, {0, 1, 2, 3, 4, 5, 6}, {1}, "1----"),
                   S(24, 0, 0, 2026, 12, 16, {1}, "0----"), S(9, 0, 0, 2026, 12, 15, {1}, "-1---")},
                  Dec(16, 12, 0, 0),
                  "1 v0=1#0@Mon 12-14 10:00:00 v1=1#2@Tue 12-15 09:00:00"},
        // Unit 1: the later moment wins over the higher index. Unit 2: at one
        // moment the higher index wins. Unit 3: Monday 01:00 is later than
        // Sunday 23:00.
        StateCase{"LaterMomentThenHigherIndexDecides",
                  {W(11, 0, 0, {1}, {1}, "1----"), W(10, 0, 0, {1}, {1}, "0----"),
                   W(10, 0, 0, {1}, {2}, "1----"), W(10, 0, 0, {1}, {2}, "0----"),
                   W(1, 0, 0, {1}, {3}, "0----"), W(23, 0, 0, {0}, {3}, "1----")},
                  Dec(14, 12, 0, 0),
                  "1 v0=1#0@Mon 12-14 11:00:00 | 2 v0=0#3@Mon 12-14 10:00:00 | "
                  "3 v0=0#4@Mon 12-14 01:00:00"},
        StateCase{"ViewsOfDifferentRulesCombine",
                  {W(8, 0, 0, {1}, {1}, "11---"), W(9, 0, 0, {0}, {1}, "-0-1-"),
                   W(7, 0, 0, {1}, {1}, "----0")},
                  Dec(14, 12, 0, 0),
                  "1 v0=1#0@Mon 12-14 08:00:00 v1=1#0@Mon 12-14 08:00:00 "
                  "v3=1#1@Sun 12-13 09:00:00 v4=0#2@Mon 12-14 07:00:00"},
        // Seconds of day as OnTimer counts them: 10:75:00 is 11:15:00, and
        // 23:59:60 or 24:00:00 never comes.
        StateCase{"ImpossibleTimesAsOnTimerCountsThem",
                  {W(10, 75, 0, {1}, {1}, "1----"), W(23, 59, 60, {0, 1}, {2}, "1----"),
                   W(24, 0, 0, {0, 1}, {3}, "1----"), W(0, 0, 75, {1}, {4}, "1----")},
                  Dec(14, 12, 0, 0),
                  "1 v0=1#0@Mon 12-14 11:15:00 | 4 v0=1#3@Mon 12-14 00:01:15"},
        StateCase{"NoFiringInTheWindow",
                  {S(9, 0, 0, 2026, 2, 31, {1}, "1----"), S(9, 0, 0, 2025, 12, 14, {2}, "1----"),
                   S(9, 0, 0, 2026, 12, 15, {3}, "1----"), W(9, 0, 0, {}, {4}, "1----")},
                  Dec(14, 12, 0, 0),
                  ""},
        StateCase{"EmptySchedule", {}, Dec(14, 12, 0, 0), ""},
        // Units in order of first appearance among the rules that fired;
        // unit 7's rule did not fire, unit 4's rule enables no view.
        StateCase{"UnitsInOrderOfFirstAppearanceAmongFiredRules",
                  {S(9, 0, 0, 2025, 1, 1, {7}, "1----"), W(10, 0, 0, {1}, {5, 3}, "1----"),
                   W(8, 0, 0, {1}, {3, 9, 5}, "-1---"), W(8, 0, 0, {1}, {4}, "-----")},
                  Dec(14, 12, 0, 0),
                  "5 v0=1#1@Mon 12-14 10:00:00 v1=1#2@Mon 12-14 08:00:00 | "
                  "3 v0=1#1@Mon 12-14 10:00:00 v1=1#2@Mon 12-14 08:00:00 | "
                  "9 v1=1#2@Mon 12-14 08:00:00 | 4"},
        // Back across a month's end; Thursday 26 November is a special day, so
        // the Thursday rule did not run then either.
        StateCase{"AcrossTheMonthsEnd",
                  {S(7, 0, 0, 2026, 11, 26, {1}, "1----"), W(7, 0, 0, {4}, {2}, "1----"),
                   W(5, 0, 0, {5}, {3}, "0----")},
                  Dec(3, 6, 0, 0),
                  "1 v0=1#0@Thu 11-26 07:00:00 | 3 v0=0#2@Fri 11-27 05:00:00"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The record keeps the first mention's name and the values as stored; the
// set flag is 1 whatever the enable flag held.
TEST(State, RecordsKeepFirstNameAndStoredValues) {
  RecordingHost host;
  MASK_SCHEDULE r0 = W(8, 0, 0, {1}, {}, "-----");
  CKwMaskScheduleKws first = Unit(3, "Gate north"), second = Unit(3, "Gate");
  r0.arKws.Add(first);
  r0.bEnable[2] = 7;
  r0.bMask[2] = 5;
  r0.bMask[4] = 9;  // not enabled: not part of the state
  MASK_SCHEDULE r1 = W(9, 0, 0, {1}, {}, "0----");
  r1.arKws.Add(second);
  host.Add(&r0);
  host.Add(&r1);

  std::vector<MASK_SCHEDULE_UNIT_STATE> units = StateOf(host, Dec(14, 12, 0, 0));
  ASSERT_EQ(1u, units.size());
  EXPECT_EQ(0, memcmp(&first, &units[0].stKws, sizeof(first)));
  EXPECT_EQ(1, units[0].stView[2].bSet);
  EXPECT_EQ(5, units[0].stView[2].bMask);
  EXPECT_EQ(0, units[0].stView[4].bSet);
  EXPECT_EQ(0, units[0].stView[4].bMask);
  EXPECT_EQ(1, units[0].stView[0].nRule);
}

// --- Delivery through MaskSwitch -------------------------------------------

TEST(State, SwitchToStateDeliversEveryRecordInOrder) {
  RecordingHost host;
  for (MASK_SCHEDULE r : {W(10, 0, 0, {1}, {5, 3}, "1----"), W(8, 0, 0, {1}, {3, 9, 5}, "-1--0"),
                          W(8, 0, 0, {1}, {4}, "-----")})
    host.Add(&r);
  const SYSTEMTIME now = Dec(14, 12, 0, 0);
  std::vector<MASK_SCHEDULE_UNIT_STATE> units = StateOf(host, now);

  EXPECT_EQ(1, host.SwitchToState(&now));
  ASSERT_EQ(units.size(), host.received.size());
  EXPECT_EQ("5,3,9,4", host.Ids());
  for (size_t i = 0; i < units.size(); ++i) {
    const CKwMaskScheduleKwsSwitch& sw = host.received[i];
    EXPECT_EQ(0, memcmp(&units[i].stKws, &sw.stKws, sizeof(sw.stKws)));
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      EXPECT_EQ(units[i].stView[v].bSet, sw.bSet[v]) << i << " view " << v;
      EXPECT_EQ(units[i].stView[v].bMask, sw.bMask[v]) << i << " view " << v;
    }
  }
}

TEST(State, NothingToDeliverCallsNoMaskSwitch) {
  RecordingHost host;
  const SYSTEMTIME now = Dec(14, 12, 0, 0);
  EXPECT_EQ(1, host.SwitchToState(&now));
  MASK_SCHEDULE farAway = S(9, 0, 0, 2025, 1, 1, {1}, "1----");
  host.Add(&farAway);
  EXPECT_EQ(1, host.SwitchToState(&now));
  EXPECT_EQ(0, host.calls);
}

// At start-up the first OnTimer fires the day's passed rules together, and
// the higher index wins although the other rule came later; the state
// delivered after it gives the view the value of the later rule.
TEST(State, AfterTheFirstOnTimerPutsTheCatchUpRight) {
  RecordingHost host;
  for (MASK_SCHEDULE r : {W(10, 0, 0, {1}, {1}, "0----"), W(8, 0, 0, {1}, {1}, "1----")})
    host.Add(&r);
  const SYSTEMTIME now = Dec(14, 12, 0, 0);
  host.Tick(0, now);
  ASSERT_EQ(1u, host.received.size());
  EXPECT_EQ(1, host.received[0].bMask[0]);
  EXPECT_EQ(1, host.SwitchToState(&now));
  ASSERT_EQ(2u, host.received.size());
  EXPECT_EQ(1, host.received[1].bSet[0]);
  EXPECT_EQ(0, host.received[1].bMask[0]);
  KwTestReleaseClock();
}

// A host that throws for one unit loses only that unit's command.
TEST(State, ThrowingHostLosesOnlyThatCommand) {
  LogCapture log;
  RecordingHost host;
  host.throwOnCall = 2;
  MASK_SCHEDULE r = W(8, 0, 0, {1}, {1, 2, 3}, "1----");
  host.Add(&r);
  const SYSTEMTIME now = Dec(14, 12, 0, 0);
  EXPECT_EQ(1, host.SwitchToState(&now));
  EXPECT_EQ("1,3", host.Ids());
  EXPECT_EQ(1, log.Count("CKwMaskScheduleEngine::MaskSwitch: Exception 0xE06D7363"));
}

// Only the first min(n, capacity) records are written.
TEST(State, WritesNoMoreThanTheCapacity) {
  RecordingHost host;
  MASK_SCHEDULE r = W(8, 0, 0, {1}, {1, 2, 3}, "1----");
  host.Add(&r);
  const SYSTEMTIME now = Dec(14, 12, 0, 0);
  MASK_SCHEDULE_UNIT_STATE buffer[3];
  memset(buffer, 0xAB, sizeof(buffer));
  EXPECT_EQ(3, host.GetState(&now, buffer, 2));
  EXPECT_EQ(1, buffer[0].stKws.nId);
  EXPECT_EQ(2, buffer[1].stKws.nId);
  MASK_SCHEDULE_UNIT_STATE untouched;
  memset(&untouched, 0xAB, sizeof(untouched));
  EXPECT_EQ(0, memcmp(&untouched, &buffer[2], sizeof(untouched)));
}

// --- Bad arguments ------------------------------------------------------------

struct BadCall {
  const char* name;
  bool nullTime;
  SYSTEMTIME now;
  int capacity;
  bool nullBuffer;
};

void PrintTo(const BadCall& b, std::ostream* os) { *os << b.name; }

class StateBadCallTest : public ::testing::TestWithParam<BadCall> {};

TEST_P(StateBadCallTest, IsReportedAndChangesNothing) {
  const BadCall& b = GetParam();
  LogCapture log;
  RecordingHost host;
  MASK_SCHEDULE r = W(0, 0, 0, {0, 1, 2, 3, 4, 5, 6}, {1}, "1----");
  host.Add(&r);
  SYSTEMTIME now = b.now;
  MASK_SCHEDULE_UNIT_STATE buffer[1];
  const SYSTEMTIME* time = b.nullTime ? nullptr : &now;
  EXPECT_EQ(-1, host.GetState(time, b.nullBuffer ? nullptr : buffer, b.capacity));
  EXPECT_EQ(1, log.Count("ERROR"));
  EXPECT_EQ(1, log.Count("CKwMaskScheduleEngine::GetState: "));
  if (b.capacity >= 0 && !b.nullBuffer) {
    EXPECT_EQ(0, host.SwitchToState(time));
    EXPECT_EQ(1, log.Count("CKwMaskScheduleEngine::SwitchToState: "));
  }
  EXPECT_EQ(0, host.calls);
}

INSTANTIATE_TEST_SUITE_P(
    State, StateBadCallTest,
    ::testing::Values(BadCall{"NullTime", true, Dec(14, 9, 0, 0), 1, false},
                      BadCall{"Hour24", false, Dec(14, 24, 0, 0), 1, false},
                      BadCall{"Minute60", false, Dec(14, 9, 60, 0), 1, false},
                      BadCall{"Second60", false, Dec(14, 9, 0, 60), 1, false},
                      BadCall{"DayOfWeek7", false, Time(2026, 12, 14, 7, 9, 0, 0), 1, false},
                      BadCall{"Month0", false, Time(2026, 0, 14, 1, 9, 0, 0), 1, false},
                      BadCall{"Month13", false, Time(2026, 13, 14, 1, 9, 0, 0), 1, false},
                      BadCall{"Day0", false, Time(2026, 12, 0, 1, 9, 0, 0), 1, false},
                      BadCall{"February29InACommonYear", false, Time(2027, 2, 29, 1, 9, 0, 0), 1,
                              false},
                      BadCall{"Year1600", false, Time(1600, 12, 14, 1, 9, 0, 0), 1, false},
                      BadCall{"NegativeCapacity", false, Dec(14, 9, 0, 0), -1, false},
                      BadCall{"NoBufferForTheCapacity", false, Dec(14, 9, 0, 0), 1, true}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST(State, LeapDayIsARealDate) {
  RecordingHost host;
  MASK_SCHEDULE r = S(9, 0, 0, 2028, 2, 29, {1}, "1----");
  host.Add(&r);
  // Wednesday 1 March 2028 looks back over the leap day.
  EXPECT_EQ("1 v0=1#0@Tue 02-29 09:00:00", Text(StateOf(host, Time(2028, 3, 1, 3, 8, 0, 0))));
  EXPECT_EQ("1 v0=1#0@Tue 02-29 09:00:00", Text(StateOf(host, Time(2028, 2, 29, 2, 9, 0, 0))));
}

// --- The timer is left alone ------------------------------------------------

struct TimerFields {
  int lastDayOfWeek;
  int64_t countdown;
  DWORD lastTick;
  int pendingRuleSec;
  DWORD lastArmedDate;
  std::vector<int> active;
  bool operator==(const TimerFields& o) const {
    return lastDayOfWeek == o.lastDayOfWeek && countdown == o.countdown &&
           lastTick == o.lastTick && pendingRuleSec == o.pendingRuleSec &&
           lastArmedDate == o.lastArmedDate && active == o.active;
  }
};

TimerFields FieldsOf(RecordingHost& host) {
  const CKwMaskScheduleEngineTestPeer e = host.Engine();
  TimerFields f{e.LastDayOfWeek(), e.Countdown(), e.LastTick(), e.PendingRuleSec(),
                e.LastArmedDate(), {}};
  CKwMaskScheduleArray& rules = host.GetScheduleArray();
  for (int i = 0; i < rules.GetSize(); ++i) f.active.push_back(rules.GetAt(i).bActive);
  return f;
}

// Two hosts with the same rules get the same calls; one of them is also asked
// for the state before, between and after its evaluations, on the same and on
// other days. Both receive the same commands from OnTimer, and their timer
// fields and arming flags stay equal.
TEST(State, NextOnTimerBehavesAsIfNoStateWasAsked) {
  RecordingHost asked, quiet;
  for (RecordingHost* host : {&asked, &quiet})
    for (MASK_SCHEDULE r :
         {W(8, 0, 0, {1}, {1}, "1----"), W(12, 0, 0, {1, 2}, {2}, "-1---"),
          W(16, 0, 0, {1}, {1, 3}, "0----"), S(9, 0, 0, 2026, 12, 15, {3}, "--1--")})
      host->Add(&r);

  struct Call {
    DWORD tick;
    SYSTEMTIME now;
  } calls[] = {{1000, Dec(14, 14, 0, 0)},  {1000 + 3600000, Dec(14, 15, 0, 0)},
               {1000 + 7200000, Dec(14, 16, 0, 0)}, {90000000, Dec(15, 1, 0, 0)},
               {120000000, Dec(15, 9, 0, 0)},       {130000000, Dec(15, 12, 0, 0)}};
  const SYSTEMTIME probes[] = {Dec(14, 15, 30, 0), Dec(20, 23, 0, 0), Dec(15, 9, 0, 0)};
  for (const Call& c : calls) {
    for (const SYSTEMTIME& p : probes) {
      EXPECT_EQ(1, asked.SwitchToState(&p));
      StateOf(asked, p);
    }
    asked.received.clear();
    asked.calls = 0;
    quiet.calls = 0;
    asked.Tick(c.tick, c.now);
    quiet.Tick(c.tick, c.now);
    EXPECT_EQ(quiet.TakeIds(), asked.TakeIds());
    EXPECT_TRUE(FieldsOf(quiet) == FieldsOf(asked));
  }
  KwTestReleaseClock();
}

// --- Randomized comparison with the engine -------------------------------------

// Day arithmetic of the test's own: the next calendar date.
SYSTEMTIME NextDay(SYSTEMTIME d) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (d.wYear % 4 == 0 && d.wYear % 100 != 0) || d.wYear % 400 == 0;
  const int days = d.wMonth == 2 && leap ? 29 : kMonthDays[d.wMonth - 1];
  d.wDayOfWeek = (WORD)((d.wDayOfWeek + 1) % 7);
  if (++d.wDay > days) {
    d.wDay = 1;
    if (++d.wMonth > 12) {
      d.wMonth = 1;
      ++d.wYear;
    }
  }
  return d;
}

int SecondsOfDay(const SYSTEMTIME& t) { return (t.wHour * 60 + t.wMinute) * 60 + t.wSecond; }
int DateKey(int y, int m, int d) { return (y * 100 + m) * 100 + d; }

const int kRunDays = 14;  // the engine runs 14 days; the state is asked on days 7 to 13
const int kDay = 86400;

class RandomSchedule {
 public:
  explicit RandomSchedule(int seed) : rng_(seed) {}
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Rules whose times collide often, whose days fall inside and outside the
  // weeks that are run (and on impossible dates), sharing units under
  // several names.
  std::vector<MASK_SCHEDULE> Rules(const std::vector<SYSTEMTIME>& runDates) {
    std::vector<SYSTEMTIME> times;
    for (int k = Pick(1, 8); k > 0; --k) {
      switch (Pick(0, 9)) {
        case 6: times.push_back(Time(0, 0, 0, 0, Pick(0, 23), Pick(0, 59), Pick(0, 59))); break;
        case 7: times.push_back(Time(0, 0, 0, 0, 0, 0, 0)); break;
        case 8: times.push_back(Time(0, 0, 0, 0, 23, 59, Pick(0, 59))); break;
        case 9: {
          static const int kOdd[][3] = {{24, 0, 0}, {10, 60, 0}, {23, 59, 60}, {0, 0, 75},
                                        {25, 61, 61}, {65535, 0, 0}, {11, 75, 30}};
          const int* t = kOdd[Pick(0, 6)];
          times.push_back(Time(0, 0, 0, 0, t[0], t[1], t[2]));
          break;
        }
        default: times.push_back(Time(0, 0, 0, 0, Pick(0, 23), Pick(0, 59), 0));
      }
    }
    const int idPool = Pick(1, 6);
    std::vector<MASK_SCHEDULE> rules(Pick(0, 24));
    for (MASK_SCHEDULE& r : rules) {
      r.stTime = times[Pick(0, (int)times.size() - 1)];
      r.stTime.wMilliseconds = (WORD)Pick(0, 999);
      if (Pick(0, 9) < 3) {
        r.bSpecialDay = Pick(0, 3) ? 1 : -4;
        const int where = Pick(0, 9);
        if (where < 6) {
          r.stDate = runDates[Pick(0, kRunDays - 1)];
        } else if (where == 6) {
          r.stDate = runDates[0];
          r.stDate.wYear = (WORD)(r.stDate.wYear - 1);
        } else if (where == 7) {
          r.stDate = runDates[kRunDays - 1];
          r.stDate.wMonth = (WORD)(r.stDate.wMonth % 12 + 1);
        } else {
          static const int kImpossible[][3] = {{2027, 2, 30}, {2026, 13, 1}, {2026, 12, 0}};
          const int* d = kImpossible[Pick(0, 2)];
          r.stDate = Time(d[0], d[1], d[2], 0, 0, 0, 0);
        }
        // Members the date is not compared by, and the rest of the storage.
        r.stDate.wDayOfWeek = (WORD)Pick(0, 9);
        r.stDate.wHour = (WORD)Pick(0, 30);
        r.bWeekDay[5] = Pick(-1, 1);
      } else {
        for (int d = 0; d < 7; ++d) r.bWeekDay[d] = Pick(0, 9) < 4 ? Pick(-1, 2) | 1 : 0;
      }
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        static const int kEnable[] = {0, 0, 1, 2};
        static const int kMask[] = {0, 1, 1, 5};
        r.bEnable[v] = kEnable[Pick(0, 3)];
        r.bMask[v] = kMask[Pick(0, 3)];
      }
      for (int k = Pick(0, 4); k > 0; --k) {
        const int id = Pick(-1, idPool);
        CKwMaskScheduleKws u = Unit(id, "unit " + std::to_string(id) + "/" + std::to_string(Pick(0, 2)));
        r.arKws.Add(u);
      }
    }
    return rules;
  }

 private:
  std::mt19937 rng_;
};

// What the engine did in the run: every command with its moment, and every
// rule firing (from the engine's own "rule #%d" lines) with its moment.
// Moments are seconds from midnight of the first day.
struct Delivery {
  int moment;
  CKwMaskScheduleKwsSwitch sw;
};

class RunHost : public RecordingHost {
 public:
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw) override {
    if (inState)
      stateCommands.push_back(sw);
    else
      RecordingHost::MaskSwitch(sw);
  }
  bool inState = false;
  std::vector<CKwMaskScheduleKwsSwitch> stateCommands;
};

// The state the engine's run implies at moment q: per unit and view the last
// command that set it within [window start, q], the rule that decided it
// (the highest-indexed rule firing at that moment that names the unit and
// enables the view), and the units of the rules that fired in the window,
// in order of first appearance.
std::vector<MASK_SCHEDULE_UNIT_STATE> EngineState(
    CKwMaskScheduleArray& rules, const std::vector<Delivery>& deliveries,
    const std::multimap<int, int>& firings, const std::vector<SYSTEMTIME>& runDates, int q) {
  const int start = (q / kDay - 7) * kDay;
  std::vector<MASK_SCHEDULE_UNIT_STATE> units;
  std::map<int, size_t> byId;
  std::vector<bool> fired(rules.GetSize(), false);
  for (auto it = firings.lower_bound(start); it != firings.end() && it->first <= q; ++it)
    fired[it->second] = true;
  for (int i = 0; i < rules.GetSize(); ++i) {
    if (!fired[i]) continue;
    MASK_SCHEDULE_EX& r = rules.GetAt(i);
    for (int k = 0; k < r.arKws.GetSize(); ++k) {
      const CKwMaskScheduleKws& u = r.arKws.GetAt(k);
      if (byId.count(u.nId)) continue;
      byId[u.nId] = units.size();
      MASK_SCHEDULE_UNIT_STATE s;
      memset(&s, 0, sizeof(s));
      s.stKws = u;
      for (auto& v : s.stView) v.nRule = -1;
      units.push_back(s);
    }
  }
  auto first = std::lower_bound(deliveries.begin(), deliveries.end(), start,
                                [](const Delivery& d, int m) { return d.moment < m; });
  for (auto d = first; d != deliveries.end() && d->moment <= q; ++d) {
    auto found = byId.find(d->sw.stKws.nId);
    if (found == byId.end()) {
      ADD_FAILURE() << "a command for unit " << d->sw.stKws.nId << " at " << d->moment
                    << " without a firing rule";
      continue;
    }
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      if (!d->sw.bSet[v]) continue;
      MASK_SCHEDULE_VIEW_STATE& view = units[found->second].stView[v];
      view.bSet = 1;
      view.bMask = d->sw.bMask[v];
      view.nRule = -1;
      auto range = firings.equal_range(d->moment);
      for (auto it = range.first; it != range.second; ++it) {
        MASK_SCHEDULE_EX& r = rules.GetAt(it->second);
        if (!r.bEnable[v] || it->second < view.nRule) continue;
        for (int k = 0; k < r.arKws.GetSize(); ++k)
          if (r.arKws.GetAt(k).nId == d->sw.stKws.nId) view.nRule = it->second;
      }
      view.stFired = runDates[d->moment / kDay];
      view.stFired.wHour = (WORD)(d->moment % kDay / 3600);
      view.stFired.wMinute = (WORD)(d->moment % 3600 / 60);
      view.stFired.wSecond = (WORD)(d->moment % 60);
    }
  }
  return units;
}

std::string Describe(const std::vector<MASK_SCHEDULE_UNIT_STATE>& units) {
  std::string s = Text(units);
  for (const MASK_SCHEDULE_UNIT_STATE& u : units) s += std::string(" [") + u.stKws.szName + "]";
  return s;
}

TEST(State, MatchesTheEngineMinuteByMinuteOnRandomSchedules) {
  struct Start {
    int year, month, day, dayOfWeek;
  } const kStarts[] = {{2026, 12, 21, 1}, {2028, 2, 20, 0}, {2027, 2, 22, 1},
                       {2030, 12, 28, 6}, {2026, 3, 26, 4}};
  int queries = 0, setViews = 0, differences = 0;
  for (int seed = 1; seed <= 120 && differences < 5; ++seed) {
    RandomSchedule random(seed);
    const Start& st = kStarts[seed % 5];
    std::vector<SYSTEMTIME> runDates{Time(st.year, st.month, st.day, st.dayOfWeek, 0, 0, 0)};
    std::map<int, int> dayOf;  // DateKey -> day of the run
    for (int d = 1; d < kRunDays; ++d) runDates.push_back(NextDay(runDates.back()));
    for (int d = 0; d < kRunDays; ++d)
      dayOf[DateKey(runDates[d].wYear, runDates[d].wMonth, runDates[d].wDay)] = d;

    LogCapture log;  // level 8: the engine names every rule it fires
    RunHost asked;
    RecordingHost quiet;
    for (MASK_SCHEDULE& r : random.Rules(runDates)) {
      ASSERT_EQ(1, asked.Add(&r));
      ASSERT_EQ(1, quiet.Add(&r));
    }
    CKwMaskScheduleArray& rules = asked.GetScheduleArray();

    // Every minute, plus every second of day a rule names: the engine fires
    // each rule at its own second, as for a host that calls once a second.
    std::vector<int> steps;
    for (int s = 0; s < kDay; s += 60) steps.push_back(s);
    for (int i = 0; i < rules.GetSize(); ++i) {
      const int sec = SecondsOfDay(rules.GetAt(i).stTime);
      if (sec < kDay && sec % 60) steps.push_back(sec);
    }
    std::sort(steps.begin(), steps.end());

    std::vector<Delivery> deliveries;
    const DWORD tickBase = 0xF0000000u + (DWORD)random.Pick(0, 1000);  // wraps on day 3
    for (int d = 0; d < kRunDays; ++d) {
      for (int sec : steps) {
        SYSTEMTIME now = runDates[d];
        now.wHour = (WORD)(sec / 3600);
        now.wMinute = (WORD)(sec / 60 % 60);
        now.wSecond = (WORD)(sec % 60);
        KwTestSetLocalTime(&now);  // stamps the engine's log lines
        const int moment = d * kDay + sec;
        const DWORD tick = tickBase + (DWORD)moment * 1000u;

        // Now and then the state is asked for, by both calls, before the tick.
        if (random.Pick(0, 199) == 0) {
          asked.inState = true;
          EXPECT_EQ(1, asked.SwitchToState(&now));
          asked.inState = false;
          std::vector<MASK_SCHEDULE_UNIT_STATE> units = StateOf(asked, now);
          ASSERT_EQ(units.size(), asked.stateCommands.size()) << "seed " << seed;
          for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].stKws.nId, asked.stateCommands[i].stKws.nId) << "seed " << seed;
            for (int v = 0; v < KW_VIEW_COUNT; ++v)
              EXPECT_EQ(units[i].stView[v].bSet, asked.stateCommands[i].bSet[v]) << "seed " << seed;
          }
          asked.stateCommands.clear();
        }

        asked.Tick(tick, now);
        quiet.Tick(tick, now);
        ASSERT_EQ(quiet.received.size(), asked.received.size()) << "seed " << seed << " at " << moment;
        for (size_t i = 0; i < asked.received.size(); ++i) {
          ASSERT_EQ(0, memcmp(&quiet.received[i], &asked.received[i], sizeof(asked.received[i])))
              << "seed " << seed << " at " << moment;
          deliveries.push_back(Delivery{moment, asked.received[i]});
        }
        asked.received.clear();
        quiet.received.clear();
      }
    }
    KwTestReleaseClock();

    // The firings, from the engine's own log lines (both hosts log them).
    std::multimap<int, int> firings;
    std::set<std::pair<int, int>> seen;
    for (const std::string& line : log.Lines()) {
      const size_t at = line.find("OnTimer: rule #");
      if (at == std::string::npos) continue;
      unsigned day, month, year, h, m, s;
      ASSERT_EQ(6, sscanf(line.c_str() + line.find('[') + 1, "%u/%u/%u %u:%u:%u", &day, &month,
                          &year, &h, &m, &s))
          << line;
      const int moment = dayOf.at(DateKey(year, month, day)) * kDay + (h * 60 + m) * 60 + s;
      const int rule = atoi(line.c_str() + at + 15);
      if (seen.insert(std::make_pair(moment, rule)).second) firings.emplace(moment, rule);
    }

    // The state at every step of the second week, against the engine's.
    for (int d = 7; d < kRunDays; ++d) {
      for (int sec : steps) {
        const int q = d * kDay + sec;
        SYSTEMTIME now = runDates[d];
        now.wHour = (WORD)(sec / 3600);
        now.wMinute = (WORD)(sec / 60 % 60);
        now.wSecond = (WORD)(sec % 60);
        std::vector<MASK_SCHEDULE_UNIT_STATE> expected =
            EngineState(rules, deliveries, firings, runDates, q);
        std::vector<MASK_SCHEDULE_UNIT_STATE> actual = StateOf(asked, now);
        ++queries;
        for (const auto& u : expected)
          for (const auto& v : u.stView) setViews += v.bSet;
        const bool same = expected.size() == actual.size() &&
                          (expected.empty() || memcmp(expected.data(), actual.data(),
                                                      expected.size() * sizeof(expected[0])) == 0);
        if (!same) {
          ++differences;
          ADD_FAILURE() << "seed " << seed << ", day " << d << " at " << sec << " s\n  engine: "
                        << Describe(expected) << "\n  state:  " << Describe(actual);
          break;
        }
      }
    }
  }
  EXPECT_EQ(0, differences);
  // The comparison is not vacuous: many views were set along the way.
  EXPECT_GT(setViews, queries);
  printf("%d state queries compared, %d set views, %d differences\n", queries, setViews,
         differences);
}

}  // namespace
