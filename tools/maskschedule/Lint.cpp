// Lint of a schedule: what each rule does when the engine runs it (how the
// engine reads a rule: RuleFacts.h). Within one moment the rule with the
// higher index decides a view.
#include "Lint.h"

#include <limits.h>
#include <stdint.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "RuleFacts.h"

namespace {

std::string SpecialDateText(const KwCivilDate& d) {
  return Format("%02d/%02d/%04d", d.day, d.month, d.year);
}

std::string ClockText(int seconds) {
  return Format("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string WeekdaysText(int mask) {
  std::string text;
  for (int k = 0; k < 7; ++k) {
    if (!(mask & (1 << k))) continue;
    if (!text.empty()) text += ",";
    text += kWeekdayNames[k];
  }
  return text;
}

// Why a stored date is not a calendar date; empty when it is one.
std::string DateFlaw(const KwCivilDate& d) {
  if (d.month < 1 || d.month > 12) return Format("there is no month %d", d.month);
  if (d.day < 1) return "there is no day 0";
  const int days = KwDaysInMonth(d.year, d.month);
  if (d.day > days)
    return Format("%s %d has %d days", kMonthNames[d.month - 1], d.year, days);
  return "";
}

bool Before(const KwCivilDate& a, const KwCivilDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// A special day that has passed: the rule never fires again.
bool PastDate(const RuleFacts& f, const KwCivilDate& today) {
  return f.special && f.realDate && Before(f.date, today);
}

// A special-day rule that switches nothing still has an effect: on its date
// the weekday rules do not run.
std::string StillStopsWeekdays(const RuleFacts& f, const KwCivilDate& today) {
  if (!f.special || !f.realDate || PastDate(f, today)) return "";
  return "; on " + SpecialDateText(f.date) + " it still keeps the weekday rules from running";
}

LintWarning OneRule(LintCode code, int index, const std::string& reason) {
  LintWarning w;
  w.code = code;
  w.rules = {index};
  w.reason = reason;
  return w;
}

void RuleWarnings(const MASK_SCHEDULE& rule, const RuleFacts& f, int index,
                  const KwCivilDate& today, std::vector<LintWarning>& out) {
  if (!f.special && f.weekdays == 0)
    out.push_back(OneRule(LintCode::kNoDay, index,
                          "never fires: no weekday is set and it is not a special day"));
  if (f.special && !f.realDate)
    out.push_back(OneRule(LintCode::kBadDate, index,
                          Format("never fires: its special day %s is not a date (%s)",
                                 SpecialDateText(f.date).c_str(), DateFlaw(f.date).c_str())));
  if (PastDate(f, today))
    out.push_back(OneRule(LintCode::kPastDate, index,
                          Format("never fires again: its special day %s is before today (%s)",
                                 SpecialDateText(f.date).c_str(), DateText(today).c_str())));
  const SYSTEMTIME& t = rule.stTime;
  if (t.wHour >= 24 || t.wMinute >= 60 || t.wSecond >= 60) {
    const std::string written = RuleTimeText(rule);
    out.push_back(OneRule(
        LintCode::kBadTime, index,
        f.seconds >= kSecondsPerDay
            ? Format("never fires: %s is not a time of day", written.c_str()) +
                  StillStopsWeekdays(f, today)
            : Format("%s is not a time of day; the engine fires it at %s", written.c_str(),
                     ClockText(f.seconds).c_str())));
  }
  bool anyView = false;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) anyView = anyView || rule.bEnable[v] != 0;
  if (!anyView)
    out.push_back(OneRule(LintCode::kNoView, index,
                          "switches nothing: no view is enabled" + StillStopsWeekdays(f, today)));
  if (rule.arKws.GetSize() == 0)
    out.push_back(OneRule(LintCode::kNoUnit, index,
                          "switches nothing: it has no unit" + StillStopsWeekdays(f, today)));
}

// ---------------------------------------------------------------------------
// Unit names
// ---------------------------------------------------------------------------

// Every rule that names a unit differently from the unit's first appearance.
void NameWarnings(CKwMaskScheduleArray& rules, std::vector<LintWarning>& out) {
  struct First {
    int rule;
    std::string name;
  };
  std::map<int, First> first;
  std::set<std::pair<int, int>> reported;  // (rule, unit id)
  for (int i = 0; i < rules.GetSize(); ++i) {
    CKwMaskScheduleKwsArray& units = rules.GetAt(i).arKws;
    for (int k = 0; k < units.GetSize(); ++k) {
      CKwMaskScheduleKws& unit = units.GetAt(k);
      const std::string name = NameBytes(unit);
      auto found = first.find(unit.nId);
      if (found == first.end()) {
        first.emplace(unit.nId, First{i, name});
        continue;
      }
      const First& f = found->second;
      if (name == f.name || !reported.insert(std::make_pair(i, unit.nId)).second) continue;
      LintWarning w;
      w.code = LintCode::kUnitNames;
      w.unitId = unit.nId;
      w.names = {f.name, name};
      if (f.rule == i) {
        w.rules = {i};
        w.reason = Format("unit %d is named \"%s\" and \"%s\" in this rule", unit.nId,
                          Printable(f.name).c_str(), Printable(name).c_str());
      } else {
        w.rules = {f.rule, i};
        w.reason = Format("unit %d is named \"%s\" in rule %d but \"%s\" in rule %d", unit.nId,
                          Printable(f.name).c_str(), f.rule, Printable(name).c_str(), i);
      }
      out.push_back(w);
    }
  }
}

// ---------------------------------------------------------------------------
// Opposite values at one moment
// ---------------------------------------------------------------------------

// One enabled view of one unit in one rule that can fire.
struct Setting {
  int seconds;
  int64_t day;   // 0 for weekday rules, else the special date
  int unitId;
  int view;
  int rule;
  bool on;
  int weekdays;  // weekday rules: their days
};

bool SettingLess(const Setting& a, const Setting& b) {
  return std::tie(a.seconds, a.day, a.unitId, a.view, a.rule) <
         std::tie(b.seconds, b.day, b.unitId, b.view, b.rule);
}

bool SameGroup(const Setting& a, const Setting& b) {
  return a.seconds == b.seconds && a.day == b.day && a.unitId == b.unitId && a.view == b.view;
}

struct PairFacts {
  int seconds = 0;
  int weekdays = 0;     // the weekdays on which both fire
  KwCivilDate date{};   // or their special day
  bool special = false;
  std::map<int, int> views;  // unit id -> bit per view they disagree on
};

class PairSearch {
 public:
  // Records that rules a < b disagree on a unit's view, on a weekday (or, at
  // -1, on their special day). False once the limit of pairs is reached and
  // the pair is a new one.
  bool Add(int a, int b, const Setting& s, int weekday, const RuleFacts& facts) {
    auto key = std::make_pair(a, b);
    auto found = m_pairs.find(key);
    if (found == m_pairs.end()) {
      if ((int)m_pairs.size() >= kMaxLintPairs) {
        m_stopped = true;
        return false;
      }
      found = m_pairs.emplace(key, PairFacts()).first;
      found->second.seconds = s.seconds;
      found->second.special = facts.special;
      found->second.date = facts.date;
    }
    found->second.views[s.unitId] |= 1 << s.view;
    if (weekday >= 0) found->second.weekdays |= 1 << weekday;
    return true;
  }

  // Pairs between the on and off settings of one group; false when stopped.
  bool Cross(const std::vector<const Setting*>& on, const std::vector<const Setting*>& off,
             int weekday, const std::vector<RuleFacts>& facts) {
    for (const Setting* x : on) {
      for (const Setting* y : off) {
        const int a = std::min(x->rule, y->rule), b = std::max(x->rule, y->rule);
        if (!Add(a, b, *x, weekday, facts[(size_t)a])) return false;
      }
    }
    return true;
  }

  const std::map<std::pair<int, int>, PairFacts>& Pairs() const { return m_pairs; }
  bool Stopped() const { return m_stopped; }

 private:
  std::map<std::pair<int, int>, PairFacts> m_pairs;
  bool m_stopped = false;
};

void PairWarnings(CKwMaskScheduleArray& rules, const std::vector<RuleFacts>& facts,
                  std::vector<LintWarning>& out) {
  std::vector<Setting> settings;
  for (int i = 0; i < rules.GetSize(); ++i) {
    const RuleFacts& f = facts[(size_t)i];
    if (!f.fires) continue;
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const int64_t day =
        f.special ? ((int64_t)1 << 40) | ((int64_t)f.date.year << 16) | (f.date.month << 8) |
                        f.date.day
                  : 0;
    for (int k = 0; k < rule.arKws.GetSize(); ++k) {
      const int id = rule.arKws.GetAt(k).nId;
      for (int v = 0; v < KW_VIEW_COUNT; ++v)
        if (rule.bEnable[v])
          settings.push_back(Setting{f.seconds, day, id, v, i, rule.bMask[v] != 0, f.weekdays});
    }
  }
  std::sort(settings.begin(), settings.end(), SettingLess);

  PairSearch search;
  std::vector<const Setting*> on, off;
  for (size_t begin = 0, end; begin < settings.size() && !search.Stopped(); begin = end) {
    for (end = begin + 1; end < settings.size() && SameGroup(settings[begin], settings[end]);)
      ++end;
    if (end - begin < 2) continue;
    const bool special = settings[begin].day != 0;
    for (int weekday = special ? -1 : 0; weekday < (special ? 0 : 7); ++weekday) {
      on.clear();
      off.clear();
      for (size_t s = begin; s < end; ++s) {
        if (weekday >= 0 && !(settings[s].weekdays & (1 << weekday))) continue;
        // A rule naming the unit twice counts once.
        std::vector<const Setting*>& side = settings[s].on ? on : off;
        if (side.empty() || side.back()->rule != settings[s].rule) side.push_back(&settings[s]);
      }
      if (!search.Cross(on, off, weekday, facts)) break;
    }
  }

  for (const auto& entry : search.Pairs()) {
    const int a = entry.first.first, b = entry.first.second;
    const PairFacts& p = entry.second;
    LintWarning w;
    w.code = LintCode::kOppositeValues;
    w.rules = {a, b};
    w.time = ClockText(p.seconds);
    w.days = p.special ? SpecialDateText(p.date) : WeekdaysText(p.weekdays);
    std::string what;
    for (const auto& unit : p.views) {
      LintUnitViews uv;
      uv.unitId = unit.first;
      std::string views;
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        if (!(unit.second & (1 << v))) continue;
        uv.views.push_back(v);
        views += Format(views.empty() ? "%d" : ",%d", v);
      }
      what += Format("%sunit %d view%s %s", what.empty() ? "" : ", ", unit.first,
                     uv.views.size() > 1 ? "s" : "", views.c_str());
      w.units.push_back(uv);
    }
    w.reason = Format("both fire at %s on %s with opposite values for %s; rule %d wins only "
                      "because it comes later",
                      w.time.c_str(), w.days.c_str(), what.c_str(), b);
    out.push_back(w);
  }
  if (search.Stopped()) {
    LintWarning w;
    w.code = LintCode::kTooManyPairs;
    w.reason = Format("more than %d pairs of rules fire together with opposite values; the "
                      "search stopped there, so the pairs above may be incomplete",
                      kMaxLintPairs);
    out.push_back(w);
  }
}

// ---------------------------------------------------------------------------
// The zone's clock changes
// ---------------------------------------------------------------------------

// Rules whose time falls where the clock jumps, on a date they run from today
// to a year later. The engine fires a skipped time at the jump (its clock
// reaches and passes the rule's time there); a time that comes twice fires
// the first time only, since a rule that has fired stays disarmed until the
// next day.
void ClockWarnings(const std::vector<RuleFacts>& facts, const KwCivilDate& today,
                   const ZoneClock& clock, std::vector<LintWarning>& out) {
  const int64_t first = KwDaysFromCivil(today);
  const int64_t end = KwDaysFromCivil(KwAddMonths(today, 12));
  std::set<int64_t> specialDates;
  for (const RuleFacts& f : facts)
    if (f.special && f.realDate) specialDates.insert(KwDaysFromCivil(f.date));
  const std::string where = clock.Name() == "the local zone" ? " in the local zone"
                                                              : " in " + clock.Name();
  for (const ClockChange& c : clock.Changes()) {
    const int64_t from = c.SkipOrRepeatStart(), to = c.SkipOrRepeatEnd();
    for (int64_t day = WallDay(from); day <= WallDay(to - 1); ++day) {
      if (day < first || day >= end) continue;
      const KwCivilDate date = KwCivilFromDays(day);
      const std::string dateText = DateText(date);
      for (size_t i = 0; i < facts.size(); ++i) {
        const RuleFacts& f = facts[i];
        if (!f.fires || !RunsOn(f, date, specialDates.count(day) != 0)) continue;
        const int64_t wall = WallSeconds(date, f.seconds);
        if (wall < from || wall >= to) continue;
        const std::string time = ClockText(f.seconds);
        LintWarning w = OneRule(c.Forward() ? LintCode::kClockForward : LintCode::kClockBack,
                                (int)i, "");
        w.time = time;
        w.date = dateText;
        if (!c.Forward() && WallDay(c.WallTo()) != WallDay(c.WallFrom() - 1)) {
          // The clock goes back across midnight (from 00:30 to 23:30, say;
          // no zone does so today, those that change at midnight go from
          // 23:59:59 to 23:00:00): the host's date goes back a day, and the
          // engine arms that day's rules again.
          w.firesAt = dateText + " " + time;
          w.reason = Format("fires at %s on %s twice, when clocks go back past midnight: the "
                            "date goes back to %s and its rules are armed again%s",
                            time.c_str(), dateText.c_str(), dateText.c_str(), where.c_str());
        } else if (!c.Forward()) {
          w.firesAt = dateText + " " + time;
          w.reason = Format("fires at %s on %s only the first time, when clocks go back: %s "
                            "comes twice that day%s",
                            time.c_str(), dateText.c_str(), time.c_str(), where.c_str());
        } else if (WallDay(c.WallTo()) == day) {
          const std::string jump = ClockText(WallSecondOfDay(c.WallTo()));
          w.firesAt = dateText + " " + jump;
          w.reason = Format("fires at %s on %s, when clocks go forward: %s does not come "
                            "that day%s",
                            jump.c_str(), dateText.c_str(), time.c_str(), where.c_str());
        } else {
          // The clock passes midnight in the jump: the next day re-arms the
          // rules before any call sees this time.
          w.reason = Format("does not fire on %s, when clocks go forward past midnight: %s "
                            "does not come that day%s",
                            dateText.c_str(), time.c_str(), where.c_str());
        }
        out.push_back(w);
      }
    }
  }
}

}  // namespace

const char* LintCodeName(LintCode code) {
  switch (code) {
    case LintCode::kNoDay: return "no-day";
    case LintCode::kBadDate: return "bad-date";
    case LintCode::kPastDate: return "past-date";
    case LintCode::kBadTime: return "bad-time";
    case LintCode::kClockForward: return "clock-forward";
    case LintCode::kClockBack: return "clock-back";
    case LintCode::kNoView: return "no-view";
    case LintCode::kNoUnit: return "no-unit";
    case LintCode::kUnitNames: return "unit-names";
    case LintCode::kOppositeValues: return "opposite-values";
    case LintCode::kTooManyPairs: return "too-many-pairs";
  }
  return "?";
}

std::vector<LintWarning> LintSchedule(CKwMaskScheduleArray& rules, const KwCivilDate& today,
                                      const ZoneClock* clock) {
  std::vector<LintWarning> warnings;
  std::vector<RuleFacts> facts;
  facts.reserve((size_t)rules.GetSize());
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    facts.push_back(FactsOf(rule));
    RuleWarnings(rule, facts.back(), i, today, warnings);
  }
  NameWarnings(rules, warnings);
  PairWarnings(rules, facts, warnings);
  if (clock && !clock->Plain()) ClockWarnings(facts, today, *clock, warnings);

  auto key = [](const LintWarning& w) {
    return std::make_tuple(w.rules.empty() ? INT_MAX : w.rules[0],
                           w.rules.size() < 2 ? -1 : w.rules[1], (int)w.code);
  };
  std::stable_sort(warnings.begin(), warnings.end(),
                   [&](const LintWarning& a, const LintWarning& b) { return key(a) < key(b); });
  return warnings;
}

std::string LintLine(const LintWarning& w) {
  if (w.rules.empty()) return w.reason;
  if (w.rules.size() == 1) return Format("rule %d: %s", w.rules[0], w.reason.c_str());
  return Format("rules %d and %d: %s", w.rules[0], w.rules[1], w.reason.c_str());
}
