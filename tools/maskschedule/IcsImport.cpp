// import --format ics: the rules a calendar written by export carries, in
// their order (IcsEvent.h).
#include <stdlib.h>

#include <algorithm>
#include <set>

#include "Base64.h"
#include "Ics.h"
#include "IcsEvent.h"
#include "IcsReader.h"
#include "RuleRecord.h"
#include "ScheduleRecord.h"

namespace {

// The largest rule count a calendar may announce in its count property; an index is then limited
// to one less than the count.
const int kMaxRules = KwScheduleLayout::kMaxRules;

}  // namespace

// Fills slots by index, requires every index to be covered exactly once, and only then appends the
// rules to schedule. Any failure returns false with problem set, before schedule is touched,
// except for the out-of-memory paths. notes may be null.
bool IcsToSchedule(const std::string& bytes, CKwMaskSchedule* schedule,
                   std::vector<std::string>* notes, IcsProblem* problem) {
  IcsDocument document;
  if (!ReadIcs(bytes, &document, problem)) return false;
  // Records the line and the reason in problem and returns false, so each check can end with
  // return bad(...).
  auto bad = [&](int line, const std::string& reason) {
    problem->line = line;
    problem->reason = reason;
    return false;
  };
  // ReadIcs fails when it finds no calendar, so a size other than 1 here means at least two, and
  // calendars[1] exists.
  if (document.calendars.size() != 1)
    return bad(document.LineOf(document.calendars[1]),
               "a second calendar: a schedule is one calendar");
  icalcomponent* calendar = document.calendars[0];
  const int calendarLine = document.LineOf(calendar);

  icalproperty* countProperty = IcsFindX(calendar, kCountProperty);
  if (!countProperty)
    return bad(calendarLine, Format("not a schedule: the calendar has no %s (write one with "
                                    "'maskschedule export FILE --format ics')",
                                    kCountProperty));
  long long count = 0;
  // A count of 0 is accepted; the calendar then holds no rules, and any event that carries an
  // index is refused below.
  if (!ParseInt(IcsValueText(countProperty), 0, kMaxRules, &count))
    return bad(document.LineOf(calendar, kCountProperty),
               Format("%s is not a number of rules from 0 to %d", kCountProperty, kMaxRules));

  struct Slot {
    MASK_SCHEDULE rule;
    icalcomponent* event = nullptr;
    int line = 0;
  };
  // One slot per announced rule. A slot's event stays null until every check on its event has
  // passed, so a null event marks a missing rule.
  std::vector<Slot> slots((size_t)count);
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const int line = document.LineOf(event);
    icalproperty* ruleProperty = IcsFindX(event, kRuleProperty);
    icalproperty* indexProperty = IcsFindX(event, kIndexProperty);
    // An event with neither property is treated as a foreign event, such as one added in a
    // calendar program, and is skipped rather than refused.
    if (!ruleProperty && !indexProperty) {
      const char* summary = icalcomponent_get_summary(event);
      if (notes)
        notes->push_back(Format("line %d: the event '%s' is not one of the schedule's rules "
                                "(it has no %s): skipped",
                                line, Printable(summary ? summary : "").c_str(), kRuleProperty));
      continue;
    }
    // Having exactly one of the two properties counts as a damaged rule and is an error.
    if (!ruleProperty || !indexProperty)
      return bad(line, Format("the event has %s but no %s",
                              ruleProperty ? kRuleProperty : kIndexProperty,
                              ruleProperty ? kIndexProperty : kRuleProperty));
    long long index = 0;
    // With count 0 the allowed range is 0 to -1, so every index fails, and the message says the
    // calendar has no rules.
    if (!ParseInt(IcsValueText(indexProperty), 0, count - 1, &index))
      return bad(document.LineOf(event, kIndexProperty), count == 0 ? Format("%s: the calendar says it has no rules",
                                           kIndexProperty)
                                  : Format("%s is not a rule index from 0 to %lld",
                                           kIndexProperty, count - 1));
    Slot& slot = slots[(size_t)index];
    // A duplicate index is caught only when the earlier event passed every check, because
    // slot.event is set last.
    if (slot.event)
      return bad(document.LineOf(event, kIndexProperty), Format("a second event for rule %lld (the first is on line %d)", index,
                              slot.line));
    std::string record, why;
    if (!Base64Decode(IcsValueText(ruleProperty), &record))
      return bad(document.LineOf(event, kRuleProperty),
                 Format("%s is not base64", kRuleProperty));
    if (!DecodeRule(record, &slot.rule, &why))
      return bad(document.LineOf(event, kRuleProperty),
                 Format("%s: %s", kRuleProperty, why.c_str()));
    // The UID export wrote carries the index and a hash of the bytes: a rule
    // damaged or edited in the calendar is refused, not written.
    const char* uid = icalcomponent_get_uid(event);
    const char* summary = icalcomponent_get_summary(event);
    const std::string named =
        Format("the event '%s' (UID %s)", Printable(summary ? summary : "").c_str(),
               uid ? Printable(uid).c_str() : "none");
    long long uidIndex = 0;
    uint64_t hash = 0;
    // Without a readable UID the hash cannot be checked, so the rule is refused rather than
    // trusted.
    if (!uid || !ParseRuleUid(uid, &uidIndex, &hash))
      return bad(document.LineOf(event, "UID"),
                 Format("%s of rule %lld: its UID is not the rule-%lld-HASH@maskschedule that "
                        "export writes, so its %s cannot be checked",
                        named.c_str(), index, index, kRuleProperty));
    if (uidIndex != index)
      return bad(document.LineOf(event, kIndexProperty),
                 Format("%s: %s says rule %lld, its UID rule %lld", named.c_str(),
                        kIndexProperty, index, uidIndex));
    // The hash covers the decoded record bytes, not the base64 text.
    if (hash != RuleHash(record))
      return bad(document.LineOf(event, kRuleProperty),
                 Format("%s: the rule in %s is not the rule exported as rule %lld (its "
                        "bytes do not match the hash in the UID): it was changed or damaged "
                        "after export",
                        named.c_str(), kRuleProperty, index));
    slot.event = event;
    slot.line = line;
  }
  // Any empty slot fails the import. The message counts the filled slots, for example 3 of 5
  // announced rules.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].event)
      return bad(document.LineOf(calendar, kCountProperty), Format("rule %zu has no event: the calendar holds %zu of "
                                      "the %lld rules it announces (%s)",
                                      i,
                                      (size_t)std::count_if(slots.begin(), slots.end(),
                                                            [](const Slot& s) { return s.event; }),
                                      count, kCountProperty));
  }

  // The rules are added after any that the schedule already held.
  const int before = schedule->GetScheduleArray().GetSize();
  for (Slot& slot : slots)
    if (!schedule->Add(&slot.rule)) return bad(0, "out of memory");

  // An event moved or changed in a calendar program does not change its rule:
  // say so rather than silently keep the old time.
  CKwMaskScheduleArray& rules = schedule->GetScheduleArray();
  // Timing is checked only when the schedule started empty, so that events[i] is paired by
  // position with slots[i].
  if (before == 0 && notes) {
    const std::vector<RuleEvent> events = CollectRuleEvents(rules);
    const std::set<int64_t> specialDays = SpecialDays(events);
    for (size_t i = 0; i < slots.size(); ++i) {
      // The event export writes, as libical reads it back.
      icalcomponent* event = icalcomponent_new_vevent();
      // specialDays is computed over all the rules' events, as export does, so the rebuilt timing
      // matches what export would have written.
      AddTiming(event, events[i].facts, specialDays);
      char* text = icalcomponent_as_ical_string_r(event);
      icalcomponent_free(event);
      // The rebuilt event is printed and parsed again, so it is compared in the same form libical
      // gives for the event read from the file.
      icalcomponent* expected = text ? icalparser_parse_string(text) : nullptr;
      free(text);
      if (!expected) return bad(0, "out of memory");
      // A difference is only a note: the rule stays as decoded from its rule property.
      if (Timing(expected) != Timing(slots[i].event))
        notes->push_back(Format("line %d: the event of rule %zu was changed after export (its "
                                "time, days or status); the rule is read from %s as it was",
                                slots[i].line, i, kRuleProperty));
      icalcomponent_free(expected);
    }
  }
  return true;
}
