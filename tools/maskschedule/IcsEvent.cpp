// A rule as a calendar event (see IcsEvent.h).
#include "IcsEvent.h"

#include <stdlib.h>

#include <algorithm>

#include "Lint.h"

const char kRuleProperty[] = "X-MASKSCHEDULE-RULE";
const char kIndexProperty[] = "X-MASKSCHEDULE-INDEX";
const char kCountProperty[] = "X-MASKSCHEDULE-RULES";

namespace {

// Weekly events start in the week of Sunday 2 January 2000: long enough ago
// for any week a person looks at.
const KwCivilDate kFirstWeek = {2000, 1, 2};

icaltimetype LocalTime(const KwCivilDate& d, int seconds) {
  icaltimetype t = icaltime_null_time();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  t.hour = seconds / 3600;
  t.minute = seconds / 60 % 60;
  t.second = seconds % 60;
  return t;  // no zone: floating, the host's local time
}

icaltimetype DateOnly(const KwCivilDate& d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  return t;
}

}  // namespace

std::vector<RuleEvent> CollectRuleEvents(CKwMaskScheduleArray& rules) {
  std::vector<RuleEvent> events((size_t)rules.GetSize());
  for (int i = 0; i < rules.GetSize(); ++i) events[(size_t)i].facts = FactsOf(rules.GetAt(i));
  // The lint's words for each rule's own flaws. Its date for "before today"
  // is the first one a host's clock can show, so no date counts as past: a
  // past special day did fire, and the calendar shows it there.
  const KwCivilDate earliest = {1601, 1, 1};
  for (const LintWarning& w : LintSchedule(rules, earliest)) {
    if (w.rules.size() != 1) continue;
    switch (w.code) {
      case LintCode::kNoDay:
      case LintCode::kBadDate:
      case LintCode::kBadTime:
      case LintCode::kNoView:
      case LintCode::kNoUnit:
        events[(size_t)w.rules[0]].comments.push_back(w.reason);
        break;
      default:
        break;
    }
  }
  for (RuleEvent& e : events) {
    const RuleFacts& f = e.facts;
    if (f.special && f.realDate && !f.calendarDate)
      e.comments.insert(e.comments.begin(),
                        Format("never fires: its special day %02d/%02d/%04d is outside the "
                               "years 1601 to 9999 that a host's clock and a calendar share",
                               f.date.day, f.date.month, f.date.year));
  }
  return events;
}

std::set<int64_t> SpecialDays(const std::vector<RuleEvent>& events) {
  std::set<int64_t> days;
  for (const RuleEvent& e : events)
    if (e.facts.special && e.facts.calendarDate) days.insert(KwDaysFromCivil(e.facts.date));
  return days;
}

KwCivilDate FirstDay(int weekdays) {
  const int64_t sunday = KwDaysFromCivil(kFirstWeek);
  for (int k = 0; k < 7; ++k)
    if (weekdays & (1 << k)) return KwCivilFromDays(sunday + k);
  return kFirstWeek;
}

void AddTiming(icalcomponent* event, const RuleFacts& f, const std::set<int64_t>& specialDays) {
  if (!f.FiresInCalendar()) {
    // All day on its date, or in the first week: no occurrence at a moment
    // it does not fire.
    const KwCivilDate day = f.special && f.calendarDate ? f.date : FirstDay(f.weekdays);
    icalcomponent_add_property(event, icalproperty_new_dtstart(DateOnly(day)));
    icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    return;
  }
  const KwCivilDate start = f.special ? f.date : FirstDay(f.weekdays);
  const icaltimetype moment = LocalTime(start, f.seconds);
  // A moment: a DATE-TIME DTSTART with neither DTEND nor DURATION lasts no
  // time at all (RFC 5545 3.6.1). A DTEND equal to DTSTART would break the
  // rule that DTEND is later, and programs refuse it or make it an hour.
  icalcomponent_add_property(event, icalproperty_new_dtstart(moment));
  if (f.special) return;

  struct icalrecurrencetype recur;
  icalrecurrencetype_clear(&recur);
  recur.freq = ICAL_WEEKLY_RECURRENCE;
  // Monday first, as calendars write them (and as libical reads them back).
  int n = 0;
  for (int i = 1; i <= 7; ++i) {
    const int k = i % 7;
    if (f.weekdays & (1 << k)) recur.by_day[n++] = (short)(ICAL_SUNDAY_WEEKDAY + k);
  }
  recur.by_day[n] = ICAL_RECURRENCE_ARRAY_MAX;
  icalcomponent_add_property(event, icalproperty_new_rrule(recur));
  const int64_t first = KwDaysFromCivil(start);
  for (int64_t day : specialDays) {
    const KwCivilDate d = KwCivilFromDays(day);
    if (day >= first && (f.weekdays & (1 << KwDayOfWeek(d))))
      icalcomponent_add_property(event, icalproperty_new_exdate(LocalTime(d, f.seconds)));
  }
}

std::string Timing(icalcomponent* event) {
  // DTEND and DURATION say how long the moment lasts, which the engine does
  // not know: programs add or change them when they store an event.
  const icalproperty_kind kinds[] = {ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY,
                                     ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                     ICAL_STATUS_PROPERTY};
  std::vector<std::string> lines;
  for (icalproperty_kind kind : kinds) {
    for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
         p = icalcomponent_get_next_property(event, kind)) {
      // The value and its zone; not how it is written (VALUE=DATE-TIME, the
      // case of the name, the folding).
      std::string line = icalproperty_kind_to_string(kind);
      if (icalparameter* zone = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        const char* tzid = icalparameter_get_tzid(zone);
        line += std::string(";TZID=") + (tzid ? tzid : "");
      }
      char* value = icalproperty_get_value_as_string_r(p);
      line += ":" + std::string(value ? value : "") + "\n";
      free(value);
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

uint64_t RuleHash(const std::string& record) {
  uint64_t h = 14695981039346656037ULL;  // 64-bit FNV-1a
  for (unsigned char c : record) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

std::string RuleUid(int index, const std::string& record) {
  return Format("rule-%d-%016llx@maskschedule", index, (unsigned long long)RuleHash(record));
}

bool ParseRuleUid(const std::string& uid, long long* index, uint64_t* hash) {
  static const char kPrefix[] = "rule-", kSuffix[] = "@maskschedule";
  const size_t prefix = sizeof(kPrefix) - 1, suffix = sizeof(kSuffix) - 1;
  if (uid.size() <= prefix + suffix || uid.compare(0, prefix, kPrefix) != 0 ||
      uid.compare(uid.size() - suffix, suffix, kSuffix) != 0)
    return false;
  const std::string middle = uid.substr(prefix, uid.size() - prefix - suffix);
  const size_t dash = middle.find('-');
  if (dash == std::string::npos || middle.size() - dash - 1 != 16) return false;
  if (!ParseInt(middle.substr(0, dash), 0, 1LL << 30, index)) return false;
  uint64_t h = 0;
  for (size_t i = dash + 1; i < middle.size(); ++i) {
    const char c = middle[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    h = h << 4 | (uint64_t)digit;
  }
  *hash = h;
  return true;
}
