// The lint behind 'maskschedule check', on rules built in memory: one small
// schedule per case with the exact lines it must give, then its claims
// about what fires together held against the real engine.
#include <stdio.h>
#include <string.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Lint.h"

namespace {

// Checks the lint behind the schedule check command by building each rule from a one-line plan.
// MakeRule turns a plan into a MASK_SCHEDULE. Lint adds the rules to a ScheduleHolder and runs
// LintSchedule against a fixed today, and Lines renders each warning with LintLine so cases can
// compare exact text. Separate tests check warning fields and code names, where "past" is measured
// from, and the cap on listed pairs. The last test builds random schedules and drives them through
// the host's OnTimer over two weeks in RunEngine. It requires the lint's opposite-value pairs and
// never-firing rules to match what the engine actually did.
struct UnitPlan {
  int id;
  std::string name;
};

// A rule in one line.
struct RulePlan {
  // "MON,WED 08:00:00", "- 08:00:00" (no weekday) or "2026-12-25 08:00:00"
  // (a special day). Fields are stored as written, impossible ones included.
  std::string when;
  // Per view: '1' on, '2' on (another nonzero value), '0' off, '-' not enabled.
  std::string views;
  // Kept in order and with duplicates, so a unit written twice appears twice in the rule's arKws.
  std::vector<UnitPlan> units;
};

// Splits when at its first space. If the part before parses as three dash-separated numbers, the
// rule becomes a special day. Otherwise each weekday whose name occurs anywhere in that part is
// set, so "MON,WED" sets two days and "-" sets none. Numbers are cast to WORD unchecked, which
// keeps impossible values such as hour 24 or 31 February for the lint to report.
MASK_SCHEDULE MakeRule(const RulePlan& plan) {
  MASK_SCHEDULE r;
  const size_t space = plan.when.find(' ');
  const std::string days = plan.when.substr(0, space);
  int h = 0, m = 0, s = 0;
  // With no space, space is npos and space + 1 wraps to 0, so the whole string is read as the
  // time. A failed parse is recorded, but the rule is still built with whatever was read.
  EXPECT_EQ(3, sscanf(plan.when.c_str() + space + 1, "%d:%d:%d", &h, &m, &s)) << plan.when;
  r.stTime.wHour = (WORD)h;
  r.stTime.wMinute = (WORD)m;
  r.stTime.wSecond = (WORD)s;
  int y = 0, mo = 0, d = 0;
  if (sscanf(days.c_str(), "%d-%d-%d", &y, &mo, &d) == 3) {
    r.bSpecialDay = 1;
    r.stDate.wYear = (WORD)y;
    r.stDate.wMonth = (WORD)mo;
    r.stDate.wDay = (WORD)d;
  } else {
    // A substring search, so the order of names in the plan does not matter and a repeated name
    // changes nothing.
    for (int k = 0; k < 7; ++k) r.bWeekDay[k] = days.find(kWeekdayNames[k]) != std::string::npos;
  }
  // Reads one character per view, so views must have at least KW_VIEW_COUNT characters. "11-1-"
  // enables views 0, 1 and 3 with value 1 and leaves views 2 and 4 disabled with value 0.
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    r.bEnable[v] = plan.views[(size_t)v] != '-';
    // '-' gives 0 and a digit gives its value, so '2' stores 2: on, but not equal to 1.
    r.bMask[v] = plan.views[(size_t)v] == '-' ? 0 : plan.views[(size_t)v] - '0';
  }
  for (const UnitPlan& u : plan.units) {
    CKwMaskScheduleKws unit;
    // Zeroing first supplies the terminator that memcpy leaves out, so names must be shorter than
    // szName.
    memset(&unit, 0, sizeof(unit));
    unit.nId = u.id;
    memcpy(unit.szName, u.name.data(), u.name.size());
    r.arKws.Add(unit);
  }
  return r;
}

// The default today for Lint. RunEngine also starts its two weeks here, so special days in March
// 2026 fall inside its run.
const KwCivilDate kToday = {2026, 3, 2};  // a Monday

// The lint runs on the holder's stored array, not on the plans. Each Add must return 1, or the
// case fails before its lines are compared.
std::vector<LintWarning> Lint(const std::vector<RulePlan>& plans,
                              const KwCivilDate& today = kToday) {
  ScheduleHolder schedule;
  for (const RulePlan& plan : plans) {
    MASK_SCHEDULE r = MakeRule(plan);
    EXPECT_EQ(1, schedule.Add(&r));
  }
  return LintSchedule(schedule.GetScheduleArray(), today);
}

// Keeps the lint's order, so the cases check order and count as well as text.
std::vector<std::string> Lines(const std::vector<LintWarning>& warnings) {
  std::vector<std::string> lines;
  for (const LintWarning& w : warnings) lines.push_back(LintLine(w));
  return lines;
}

const UnitPlan kGate = {1, "Gate"};
const UnitPlan kYard = {2, "Yard"};

struct LintCase {
  const char* name;
  std::vector<RulePlan> rules;
  std::vector<std::string> lines;
};

// Lets gtest print a failing parameter by its case name rather than its bytes.
std::ostream& operator<<(std::ostream& out, const LintCase& c) { return out << c.name; }

class LintLines : public ::testing::TestWithParam<LintCase> {};

// Compares whole vectors: an empty expected list means no warning at all, and the order must
// match.
TEST_P(LintLines, AreExactlyTheExpectedOnes) {
  EXPECT_EQ(GetParam().lines, Lines(Lint(GetParam().rules)));
}

// Rules that cannot fire or switch anything, and impossible dates and times.
INSTANTIATE_TEST_SUITE_P(
    OneRule, LintLines,
    ::testing::Values(
        LintCase{"a plain rule says nothing", {{"MON 08:00:00", "1----", {kGate}}}, {}},
        LintCase{"no weekday",
                 {{"- 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: no weekday is set and it is not a special day"}},
        LintCase{"no view", {{"MON 08:00:00", "-----", {kGate}}},
                 {"rule 0: switches nothing: no view is enabled"}},
        LintCase{"no unit", {{"MON 08:00:00", "1----", {}}},
                 {"rule 0: switches nothing: it has no unit"}},
        LintCase{"all three, in a fixed order",
                 {{"- 08:00:00", "-----", {}}},
                 {"rule 0: never fires: no weekday is set and it is not a special day",
                  "rule 0: switches nothing: no view is enabled",
                  "rule 0: switches nothing: it has no unit"}},
        LintCase{"a special day that switches nothing still stops the weekday rules",
                 {{"2026-12-25 08:00:00", "-----", {}}},
                 {"rule 0: switches nothing: no view is enabled; on 25/12/2026 it still keeps "
                  "the weekday rules from running",
                  "rule 0: switches nothing: it has no unit; on 25/12/2026 it still keeps the "
                  "weekday rules from running"}},
        LintCase{"31 February",
                 {{"2027-02-31 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 31/02/2027 is not a date (Feb 2027 has "
                  "28 days)"}},
        LintCase{"29 February of a common year",
                 {{"2027-02-29 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 29/02/2027 is not a date (Feb 2027 has "
                  "28 days)"}},
        LintCase{"29 February of a leap year", {{"2028-02-29 08:00:00", "1----", {kGate}}}, {}},
        LintCase{"31 April",
                 {{"2027-04-31 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 31/04/2027 is not a date (Apr 2027 has "
                  "30 days)"}},
        LintCase{"month 13",
                 {{"2027-13-01 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 01/13/2027 is not a date (there is no "
                  "month 13)"}},
        LintCase{"month 0",
                 {{"2027-00-10 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 10/00/2027 is not a date (there is no "
                  "month 0)"}},
        LintCase{"day 0",
                 {{"2027-01-00 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 00/01/2027 is not a date (there is no "
                  "day 0)"}},
        LintCase{"yesterday",
                 {{"2026-03-01 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires again: its special day 01/03/2026 is before today "
                  "(2026-03-02)"}},
        LintCase{"today is not past", {{"2026-03-02 08:00:00", "1----", {kGate}}}, {}},
        LintCase{"a past impossible date is only impossible",
                 {{"2020-02-30 08:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: its special day 30/02/2020 is not a date (Feb 2020 has "
                  "29 days)"}},
        LintCase{"23:59:59 is the last second", {{"MON 23:59:59", "1----", {kGate}}}, {}},
        LintCase{"hour 24",
                 {{"MON 24:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: 24:00:00 is not a time of day"}},
        LintCase{"minute 60 runs into the next hour",
                 {{"MON 10:60:00", "1----", {kGate}}},
                 {"rule 0: 10:60:00 is not a time of day; the engine fires it at 11:00:00"}},
        LintCase{"second 60 runs into the next minute",
                 {{"MON 10:00:60", "1----", {kGate}}},
                 {"rule 0: 10:00:60 is not a time of day; the engine fires it at 10:01:00"}},
        LintCase{"second 60 of the last minute runs past the day",
                 {{"MON 23:59:60", "1----", {kGate}}},
                 {"rule 0: never fires: 23:59:60 is not a time of day"}},
        LintCase{"a special day at hour 24 still stops the weekday rules",
                 {{"2026-12-25 24:00:00", "1----", {kGate}}},
                 {"rule 0: never fires: 24:00:00 is not a time of day; on 25/12/2026 it still "
                  "keeps the weekday rules from running"}}));

// Rules that fire at the same moment with opposite values, and the ones that
// look alike but do not.
INSTANTIATE_TEST_SUITE_P(
    TwoRules, LintLines,
    ::testing::Values(
        LintCase{"a shared weekday",
                 {{"MON,WED 08:00:00", "1----", {kGate}}, {"WED,FRI 08:00:00", "0----", {kGate}}},
                 {"rules 0 and 1: both fire at 08:00:00 on WED with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later"}},
        LintCase{"several weekdays, views and units in one line",
                 {{"MON,TUE,WED 08:00:00", "11-1-", {kGate, kYard}},
                  {"TUE,WED,THU 08:00:00", "00-1-", {kYard, kGate}}},
                 {"rules 0 and 1: both fire at 08:00:00 on TUE,WED with opposite values for "
                  "unit 1 views 0,1, unit 2 views 0,1; rule 1 wins only because it comes later"}},
        LintCase{"the same special day",
                 {{"2026-12-25 09:00:00", "1----", {kGate}},
                  {"2026-12-25 09:00:00", "0----", {kGate}}},
                 {"rules 0 and 1: both fire at 09:00:00 on 25/12/2026 with opposite values for "
                  "unit 1 view 0; rule 1 wins only because it comes later"}},
        LintCase{"one on against two off: two pairs",
                 {{"MON 08:00:00", "1----", {kGate}},
                  {"MON 08:00:00", "0----", {kGate}},
                  {"MON 08:00:00", "0----", {kGate}}},
                 {"rules 0 and 1: both fire at 08:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later",
                  "rules 0 and 2: both fire at 08:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 2 wins only because it comes later"}},
        LintCase{"10:60:00 fires with 11:00:00",
                 {{"MON 10:60:00", "1----", {kGate}}, {"MON 11:00:00", "0----", {kGate}}},
                 {"rule 0: 10:60:00 is not a time of day; the engine fires it at 11:00:00",
                  "rules 0 and 1: both fire at 11:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later"}},
        LintCase{"units are matched by id, whatever their names",
                 {{"MON 08:00:00", "1----", {kGate}}, {"MON 08:00:00", "0----", {{1, "Yard"}}}},
                 {"rules 0 and 1: unit 1 is named \"Gate\" in rule 0 but \"Yard\" in rule 1",
                  "rules 0 and 1: both fire at 08:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later"}},
        LintCase{"a unit named twice in a rule counts once",
                 {{"MON 08:00:00", "1----", {kGate, kGate}}, {"MON 08:00:00", "0----", {kGate}}},
                 {"rules 0 and 1: both fire at 08:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later"}},
        LintCase{"a rule's own warnings come before those it shares with a later rule",
                 {{"MON 08:00:00", "1----", {kGate}},
                  {"MON 08:00:00", "0----", {kGate}},
                  {"- 08:00:00", "1----", {kGate}}},
                 {"rules 0 and 1: both fire at 08:00:00 on MON with opposite values for unit 1 "
                  "view 0; rule 1 wins only because it comes later",
                  "rule 2: never fires: no weekday is set and it is not a special day"}},
        LintCase{"different weekdays",
                 {{"MON,WED 08:00:00", "1----", {kGate}}, {"TUE,THU 08:00:00", "0----", {kGate}}},
                 {}},
        LintCase{"different views",
                 {{"MON 08:00:00", "1----", {kGate}}, {"MON 08:00:00", "-0---", {kGate}}}, {}},
        LintCase{"different units of the same name",
                 {{"MON 08:00:00", "1----", {kGate}}, {"MON 08:00:00", "0----", {{3, "Gate"}}}},
                 {}},
        LintCase{"different seconds",
                 {{"MON 08:00:00", "1----", {kGate}}, {"MON 08:00:01", "0----", {kGate}}}, {}},
        LintCase{"values that are both on",
                 {{"MON 08:00:00", "1----", {kGate}}, {"MON 08:00:00", "2----", {kGate}}}, {}},
        LintCase{"special days on different dates",
                 {{"2026-12-25 09:00:00", "1----", {kGate}},
                  {"2026-12-26 09:00:00", "0----", {kGate}}},
                 {}},
        LintCase{"a weekday rule and a special day on that weekday",
                 {{"MON 08:00:00", "1----", {kGate}}, {"2026-03-02 08:00:00", "0----", {kGate}}},
                 {}},
        LintCase{"rules that never fire do not meet",
                 {{"MON 24:00:00", "1----", {kGate}},
                  {"MON 24:00:00", "0----", {kGate}},
                  {"2027-02-31 08:00:00", "1----", {kGate}},
                  {"2027-02-31 08:00:00", "0----", {kGate}}},
                 {"rule 0: never fires: 24:00:00 is not a time of day",
                  "rule 1: never fires: 24:00:00 is not a time of day",
                  "rule 2: never fires: its special day 31/02/2027 is not a date (Feb 2027 has "
                  "28 days)",
                  "rule 3: never fires: its special day 31/02/2027 is not a date (Feb 2027 has "
                  "28 days)"}}));

// The first name seen for an id is the reference. Rules 1 and 2 each differ from it and get one
// line against rule 0. Rule 2 names the unit twice but still gets one line, and rule 3 matches
// "Gate" and gets none.
INSTANTIATE_TEST_SUITE_P(
    UnitNames, LintLines,
    ::testing::Values(
        LintCase{"each rule that differs from the first name",
                 {{"MON 08:00:00", "1----", {kGate}},
                  {"TUE 08:00:00", "1----", {{1, "North gate"}}},
                  {"WED 08:00:00", "1----", {{1, "North gate"}, {1, "North gate"}}},
                  {"THU 08:00:00", "1----", {kGate}}},
                 {"rules 0 and 1: unit 1 is named \"Gate\" in rule 0 but \"North gate\" in rule 1",
                  "rules 0 and 2: unit 1 is named \"Gate\" in rule 0 but \"North gate\" in rule "
                  "2"}},
        LintCase{"within one rule",
                 {{"MON 08:00:00", "1----", {kGate, {1, "Yard"}}}},
                 {"rule 0: unit 1 is named \"Gate\" and \"Yard\" in this rule"}},
        LintCase{"bytes a terminal cannot show are escaped",
                 {{"MON 08:00:00", "1----", {kGate}}, {"TUE 08:00:00", "1----", {{1, "Gate\x01"}}}},
                 {"rules 0 and 1: unit 1 is named \"Gate\" in rule 0 but \"Gate\\x01\" in rule "
                  "1"}},
        LintCase{"the same name, or another id",
                 {{"MON 08:00:00", "1----", {kGate}},
                  {"TUE 08:00:00", "1----", {kGate, {2, "Gate"}}}},
                 {}}));

// Unit 1 is named "G\xe9" in rule 1, so a name warning comes before the opposite-values one. Views
// 0 and 1 are on against off for both units. View 3 is '1' in both rules, so it is not listed.
TEST(Lint, WarningsCarryTheirDataAndCodes) {
  std::vector<LintWarning> w = Lint({{"MON,TUE,WED 08:00:00", "11-1-", {kGate, kYard}},
                                     {"TUE,WED,THU 08:00:00", "00-1-", {kYard, {1, "G\xe9"}}}});
  // Names are checked raw here, unlike LintLine, which escapes bytes a terminal cannot show.
  ASSERT_EQ(2u, w.size());
  EXPECT_STREQ("unit-names", LintCodeName(w[0].code));
  EXPECT_EQ((std::vector<int>{0, 1}), w[0].rules);
  EXPECT_EQ(1, w[0].unitId);
  EXPECT_EQ((std::vector<std::string>{"Gate", "G\xe9"}), w[0].names);
  EXPECT_STREQ("opposite-values", LintCodeName(w[1].code));
  EXPECT_EQ((std::vector<int>{0, 1}), w[1].rules);
  // The warning's time and days strings are the same ones the random test joins to compare against
  // RunEngine.
  EXPECT_EQ("08:00:00", w[1].time);
  EXPECT_EQ("TUE,WED", w[1].days);
  ASSERT_EQ(2u, w[1].units.size());
  EXPECT_EQ(1, w[1].units[0].unitId);
  EXPECT_EQ((std::vector<int>{0, 1}), w[1].units[0].views);
  EXPECT_EQ(2, w[1].units[1].unitId);
  EXPECT_EQ((std::vector<int>{0, 1}), w[1].units[1].views);

  // Indexed by LintCode value, so the table must follow the enum order from 0 to kTooManyPairs.
  const char* const names[] = {"no-day",         "bad-date",   "past-date", "bad-time",
                               "clock-forward",  "clock-back", "no-view",   "no-unit",
                               "unit-names",     "opposite-values", "too-many-pairs"};
  for (int c = 0; c <= (int)LintCode::kTooManyPairs; ++c)
    EXPECT_STREQ(names[c], LintCodeName((LintCode)c));
}

// A special day equal to today is not past, the day after it is, and a later year still gives the
// one warning.
TEST(Lint, PastIsMeasuredFromTheGivenDay) {
  const std::vector<RulePlan> christmas = {{"2026-12-25 09:00:00", "1----", {kGate}}};
  EXPECT_TRUE(Lint(christmas, KwCivilDate{2026, 12, 25}).empty());
  EXPECT_EQ((std::vector<std::string>{"rule 0: never fires again: its special day 25/12/2026 is "
                                      "before today (2026-12-26)"}),
            Lines(Lint(christmas, KwCivilDate{2026, 12, 26})));
  EXPECT_EQ(1u, Lint(christmas, KwCivilDate{2027, 1, 1}).size());
}

// A schedule with more conflicting pairs than are listed ends with one line
// that says so, instead of growing with the square of its rules.
TEST(Lint, StopsAfterTheMostPairsItLists) {
  // Alternating on and off: 32 on against 32 off makes 32 × 32 = 1024 opposite pairs, more than
  // kMaxLintPairs. So the lint lists that many and then appends one kTooManyPairs warning.
  std::vector<RulePlan> rules;
  for (int i = 0; i < 64; ++i)
    rules.push_back({"MON 08:00:00", i % 2 ? "0----" : "1----", {kGate}});
  std::vector<LintWarning> w = Lint(rules);
  ASSERT_EQ((size_t)kMaxLintPairs + 1, w.size());
  // The first listed pair is rules 0 and 1, so the search runs in rule order.
  EXPECT_EQ((std::vector<int>{0, 1}), w[0].rules);
  for (int i = 0; i < kMaxLintPairs; ++i) EXPECT_EQ(LintCode::kOppositeValues, w[(size_t)i].code);
  EXPECT_EQ(LintCode::kTooManyPairs, w.back().code);
  EXPECT_EQ("more than 1000 pairs of rules fire together with opposite values; the search "
            "stopped there, so the pairs above may be incomplete",
            LintLine(w.back()));
  // 32 × 31 = 992 pairs. The size is exactly 992, so no extra line is added below the cap.
  rules.pop_back();  // 32 on and 31 off: 992 pairs, all listed
  EXPECT_EQ(992u, Lint(rules).size());
}

// ---------------------------------------------------------------------------
// Against the engine
// ---------------------------------------------------------------------------

// What the engine does with a schedule over two weeks from Monday 2026-03-02,
// the special days all in the first: which rules ever fire, and for each pair
// of rules that fire in one evaluation with opposite values, the moment and
// the units and views. The host calls OnTimer at midnight (which arms the
// day) and at each time of day a rule names, so every evaluation fires the
// rules of exactly one moment.
struct EngineRun {
  // Indices of rules seen going from active to inactive during any evaluation.
  std::set<int> fired;
  // Keyed by (lower index, higher index), because fired lists indices in ascending order.
  std::map<std::pair<int, int>, std::string> pairs;  // -> "08:00:00 WED: 1/0 1/3"
};

// The holder's array is read back by index, so its order is assumed to match rules. The time list
// is a set, so rules whose RuleSecondsOfDay values coincide are evaluated in one call. Only values
// strictly between 0 and 86400 are visited, so a time past the day, such as 24:00:00, never gets a
// call.
EngineRun RunEngine(std::vector<MASK_SCHEDULE> rules) {
  ScheduleHolder host;
  host.Create();
  for (MASK_SCHEDULE& r : rules) host.Add(&r);
  CKwMaskScheduleArray& stored = host.GetScheduleArray();
  std::set<int> times;
  for (const MASK_SCHEDULE& r : rules)
    if (RuleSecondsOfDay(r) > 0 && RuleSecondsOfDay(r) < 86400) times.insert(RuleSecondsOfDay(r));

  EngineRun run;
  // Collects per pair the second they met, a bitmask of weekdays for weekday rules, the date for
  // special days, and the sorted set of (unit id, view) pairs.
  struct Seen {
    int seconds;
    int weekdays = 0;
    std::string date;
    std::set<std::pair<int, int>> views;
  };
  std::map<std::pair<int, int>, Seen> seen;
  // Walks 14 consecutive days by day count, so month ends need no special handling.
  const int64_t first = KwDaysFromCivil(kToday);
  for (int d = 0; d < 14; ++d) {
    const KwCivilDate c = KwCivilFromDays(first + d);
    SYSTEMTIME now = KwMidnightOf<SYSTEMTIME>(c);
    // The midnight call comes before the day's times because, per the struct comment, it arms the
    // day.
    host.OnTimer(&now);
    for (int sec : times) {
      std::vector<int> before;
      // Snapshots bActive before each call. A rule counts as fired only if it was active before
      // and inactive after, so each rule is seen at most once per armed day.
      for (int i = 0; i < stored.GetSize(); ++i) before.push_back(stored.GetAt(i).bActive);
      now.wHour = (WORD)(sec / 3600);
      now.wMinute = (WORD)(sec / 60 % 60);
      now.wSecond = (WORD)(sec % 60);
      host.OnTimer(&now);
      std::vector<int> fired;
      for (int i = 0; i < stored.GetSize(); ++i)
        if (before[(size_t)i] && !stored.GetAt(i).bActive) fired.push_back(i);
      for (size_t x = 0; x < fired.size(); ++x) {
        run.fired.insert(fired[x]);
        for (size_t y = x + 1; y < fired.size(); ++y) {
          MASK_SCHEDULE& a = rules[(size_t)fired[x]];
          MASK_SCHEDULE& b = rules[(size_t)fired[y]];
          for (int ua = 0; ua < a.arKws.GetSize(); ++ua)
            for (int ub = 0; ub < b.arKws.GetSize(); ++ub) {
              const int id = a.arKws.GetAt(ua).nId;
              if (id != b.arKws.GetAt(ub).nId) continue;
              for (int v = 0; v < KW_VIEW_COUNT; ++v) {
                // Opposite means both rules enable the view and exactly one value is zero.
                // Comparing !a with !b treats 1 and 2 as both on, matching the "values that are
                // both on" case.
                if (!a.bEnable[v] || !b.bEnable[v] || !a.bMask[v] == !b.bMask[v]) continue;
                Seen& s = seen[std::make_pair(fired[x], fired[y])];
                // Overwritten on each meeting. The test expects one time per pair, since its text
                // has room for only one.
                s.seconds = sec;
                // Decided by the first rule of the pair. A special-day rule records its date,
                // while a weekday rule ORs in the day's bit, so a pair meeting on TUE and WED
                // gathers both.
                if (a.bSpecialDay)
                  s.date = Format("%02d/%02d/%04d", c.day, c.month, c.year);
                else
                  s.weekdays |= 1 << KwDayOfWeek(c);
                s.views.insert(std::make_pair(id, v));
              }
            }
        }
      }
    }
  }
  // Builds the same text the random test builds from a warning: time, a space, the date or
  // comma-joined weekdays, a colon, then " id/view" for each entry in ascending order, as in
  // "08:00:00 WED: 1/0 1/3".
  for (const auto& entry : seen) {
    const Seen& s = entry.second;
    std::string text = Format("%02d:%02d:%02d ", s.seconds / 3600, s.seconds / 60 % 60,
                              s.seconds % 60);
    if (!s.date.empty()) text += s.date;
    for (int k = 0; k < 7; ++k)
      if (s.weekdays & (1 << k))
        text += std::string(text.back() == ' ' ? "" : ",") + kWeekdayNames[k];
    text += ":";
    for (const auto& uv : s.views) text += Format(" %d/%d", uv.first, uv.second);
    run.pairs[entry.first] = text;
  }
  return run;
}

TEST(Lint, AgreesWithTheEngineOnRandomSchedules) {
  // Fixed seeds make each failure reproducible, and the seed is printed with it.
  for (int seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Few times, days and units, so that rules often meet; 07:60:00 is
    // 08:00:00 to the engine, 24:00:00 never comes, 30/02 neither.
    static const int kTimes[][3] = {{8, 0, 0}, {8, 0, 1}, {7, 60, 0}, {24, 0, 0}, {12, 0, 0}};
    // 2 to 12 rules.
    std::vector<MASK_SCHEDULE> rules((size_t)pick(2, 12));
    for (MASK_SCHEDULE& r : rules) {
      const int* t = kTimes[pick(0, 4)];
      r.stTime.wHour = (WORD)t[0];
      r.stTime.wMinute = (WORD)t[1];
      r.stTime.wSecond = (WORD)t[2];
      // One rule in four is a special day.
      if (pick(0, 3) == 0) {
        r.bSpecialDay = 1;
        // Values 0 to 6 give 2 to 8 March 2026, the first week of the run, and 7 gives 30
        // February.
        const int day = pick(0, 7);  // 2 to 8 March, or 30 February
        r.stDate.wYear = 2026;
        r.stDate.wMonth = (WORD)(day == 7 ? 2 : 3);
        r.stDate.wDay = (WORD)(day == 7 ? 30 : 2 + day);
      } else {
        // Each weekday is set with probability 1/3, so some rules get no weekday and should be
        // reported as never firing.
        for (int k = 0; k < 7; ++k) r.bWeekDay[k] = pick(0, 2) == 0;
      }
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        // Values 0 to 2, so both on values appear and rules often agree without conflicting.
        r.bEnable[v] = pick(0, 1);
        r.bMask[v] = pick(0, 2);
      }
      // 0 to 3 units with ids 1 to 3 and zeroed names. All names are empty, so no unit-name
      // warnings arise and only rule timing and values are compared.
      for (int k = pick(0, 3); k > 0; --k) {
        CKwMaskScheduleKws unit;
        memset(&unit, 0, sizeof(unit));
        unit.nId = pick(1, 3);
        r.arKws.Add(unit);
      }
    }

    ScheduleHolder schedule;
    for (MASK_SCHEDULE& r : rules) schedule.Add(&r);
    std::vector<LintWarning> warnings = LintSchedule(schedule.GetScheduleArray(), kToday);
    std::map<std::pair<int, int>, std::string> pairs;
    std::set<int> neverFires;
    for (const LintWarning& w : warnings) {
      if (w.code == LintCode::kOppositeValues) {
        // Same shape as RunEngine's text, so the two maps can be compared directly.
        std::string text = w.time + " " + w.days + ":";
        for (const LintUnitViews& u : w.units)
          for (int v : u.views) text += Format(" %d/%d", u.unitId, v);
        pairs[std::make_pair(w.rules[0], w.rules[1])] = text;
      }
      // The 11-character prefix also matches "never fires again". Warnings such as "switches
      // nothing" do not count, because those rules still fire.
      if (w.reason.compare(0, 11, "never fires") == 0) neverFires.insert(w.rules[0]);
    }

    const EngineRun run = RunEngine(rules);
    // Compares whole maps: every pair found by either side must be present with the same moment,
    // units and views on the other.
    EXPECT_EQ(run.pairs, pairs) << "seed " << seed;
    for (int i = 0; i < (int)rules.size(); ++i)
      EXPECT_NE(run.fired.count(i), neverFires.count(i)) << "seed " << seed << ", rule " << i;
  }
}

}  // namespace
