// A rule as a calendar event, what export writes and import reads back.
//
// What a calendar computes from the events is what the engine does: each
// occurrence is a moment at which the engine fires the rule (RuleFacts.h),
// so 10:60:00 is the event at 11:00:00; and on a date with a special-day
// rule no weekday rule runs, so the weekly events leave those dates out
// (EXDATE). The rules themselves travel in X- properties, so import gives
// back the same file.
#ifndef MASKSCHEDULE_ICS_EVENT_H
#define MASKSCHEDULE_ICS_EVENT_H

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "RuleFacts.h"

// The rule whole, as the schedule file stores it, in base64.
extern const char kRuleProperty[];   // "X-MASKSCHEDULE-RULE"
// The rule's index in the schedule.
extern const char kIndexProperty[];  // "X-MASKSCHEDULE-INDEX"
// On the calendar: how many rules the schedule has.
extern const char kCountProperty[];  // "X-MASKSCHEDULE-RULES"

// A rule as its event shows it: what the engine does with it, and the
// COMMENTs that say why it never fires or what is odd about it.
struct RuleEvent {
  RuleFacts facts;
  std::vector<std::string> comments;
};

// One RuleEvent per rule, in rule order. rules is only read (GetAt moves
// its cursor, hence no const).
std::vector<RuleEvent> CollectRuleEvents(CKwMaskScheduleArray& rules);

// Every date (KwDaysFromCivil) that has a special-day rule a calendar shows.
std::set<int64_t> SpecialDays(const std::vector<RuleEvent>& events);

// The first day a weekly event can start on: in the first week of 2000, the
// first of the weekdays (bit k: weekday k), or that week's Sunday without
// any.
KwCivilDate FirstDay(int weekdays);

// Adds the properties that say when the rule's event happens: DTSTART (a
// DATE-TIME with neither DTEND nor DURATION: a moment of no length), RRULE,
// EXDATE (one per date of specialDays on one of its weekdays), or a DATE
// DTSTART and STATUS:CANCELLED for a rule a calendar does not show firing.
void AddTiming(icalcomponent* event, const RuleFacts& facts, const std::set<int64_t>& specialDays);

// When an event happens, as text in a fixed order: the values (and zones) of
// its DTSTART, RRULE, RDATE, EXDATE and STATUS, however they are written.
// Equal for two events that start at the same moments. Import compares them
// to see whether a calendar program moved an event; DTEND and DURATION, which
// programs add or change when they store a moment, do not count.
std::string Timing(icalcomponent* event);

// A hash of a rule's bytes (64-bit FNV-1a), which its event's UID carries.
uint64_t RuleHash(const std::string& record);

// The UID of the event of rule index with these bytes:
// "rule-INDEX-HASH@maskschedule", HASH in 16 hex digits. It changes when the
// rule does.
std::string RuleUid(int index, const std::string& record);

// Reads a UID RuleUid wrote; false for any other UID.
bool ParseRuleUid(const std::string& uid, long long* index, uint64_t* hash);

#endif  // MASKSCHEDULE_ICS_EVENT_H
