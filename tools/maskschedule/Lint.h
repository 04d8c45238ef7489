// Lint of a schedule that loads: rules that cannot do what their author
// meant, although the file is valid.
//
// The analysis only reads the rules and the date it is given; it prints
// nothing and ends no command, so it can be tested on rules built in memory.
#ifndef MASKSCHEDULE_LINT_H
#define MASKSCHEDULE_LINT_H

#include <string>
#include <vector>

#include "Tool.h"
#include "ZoneClock.h"

// What a warning is about. Among warnings on the same rules they come in this
// order.
enum class LintCode {
  kNoDay,           // a weekday rule without any weekday: it never fires
  kBadDate,         // a special day that is not a calendar date
  kPastDate,        // a special day before today: it never fires again
  kBadTime,         // hour 24+, minute 60+ or second 60+
  kClockForward,    // its time is skipped when the clocks go forward
  kClockBack,       // its time comes twice when the clocks go back
  kNoView,          // no view enabled: its switch commands change nothing
  kNoUnit,          // no unit: it switches nothing
  kUnitNames,       // one unit id, different names in different rules
  kOppositeValues,  // two rules fire together with opposite values for a view
  kTooManyPairs,    // the search for opposite values stopped at kMaxLintPairs
};

// The name scripts see ("no-day", "opposite-values", ...), as --json writes it.
const char* LintCodeName(LintCode code);

// At most this many pairs of rules with opposite values are reported; a
// schedule with more gets one kTooManyPairs warning after them.
const int kMaxLintPairs = 1000;

// One unit of a kOppositeValues warning and the views the two rules disagree on.
struct LintUnitViews {
  int unitId;
  std::vector<int> views;  // ascending
};

struct LintWarning {
  LintCode code;
  // The rule indexes the warning is about: one, or two with the lower first;
  // none for kTooManyPairs.
  std::vector<int> rules;
  // One line, without the rule indexes: "never fires: no weekday is set ...".
  std::string reason;

  // kOppositeValues: the moment ("08:00:00", the time the engine reads, and
  // the shared weekdays "MON,FRI" or the date "25/12/2026") and what differs.
  std::string time;
  std::string days;
  std::vector<LintUnitViews> units;

  // kClockForward, kClockBack: the rule's time of day is in time, the date
  // in date ("2027-03-28"), and when the engine fires it in firesAt
  // ("2027-03-28 03:00:00"; empty when it does not fire that day).
  std::string date;
  std::string firesAt;

  // kUnitNames: the unit id and its name in rules[0] and in the last of
  // rules, as stored (8-bit bytes before the zero byte).
  int unitId = 0;
  std::vector<std::string> names;
};

// The warnings for rules, in a fixed order: by the rule indexes they name
// (lowest first, a rule's own warnings before those it shares with a later
// rule), then by code; kTooManyPairs last. today is the date special days are
// compared with. rules is only read (GetAt moves its cursor, hence no const).
//
// clock: the zone the host's clock follows, covering the year from today
// (ZoneClock::Cover); its changes on the dates from today to a year later
// are looked at: a rule that runs on such a date at a time the clock skips
// or shows twice gets kClockForward or kClockBack. Without one (or a plain
// clock), none.
std::vector<LintWarning> LintSchedule(CKwMaskScheduleArray& rules, const KwCivilDate& today,
                                      const ZoneClock* clock = nullptr);

// A warning as check prints it: "rule 3: reason" or "rules 1 and 4: reason".
std::string LintLine(const LintWarning& warning);

#endif  // MASKSCHEDULE_LINT_H
