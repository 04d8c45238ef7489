// The days on which an all-day event recurs: an RRULE (RFC 5545 3.3.10)
// expanded one day at a time, with a budget of steps.
//
// libical's own iterator walks a rule that never matches until the year
// 2582, and from seconds up for a sub-daily one: one line of a calendar can
// keep it busy for minutes. Holidays are days, so here a rule is expanded
// only at day granularity, period by period (a day, a week, a month or a
// year), each day looked at counting as a step against a budget shared by
// the whole file.
#ifndef MASKSCHEDULE_ICS_DAYS_H
#define MASKSCHEDULE_ICS_DAYS_H

#include <stdint.h>

#include <string>
#include <vector>

#include <libical/ical.h>

// Days are counted as KwDaysFromCivil counts them.
struct DayRecurrence {
  int64_t start = 0;  // DTSTART's day: the first occurrence, always
  int64_t from = 0;   // occurrences that start before this day are not wanted
  int64_t last = 0;   // nor those after this day
};

// Why a rule cannot be expanded here.
enum class DayRuleFault {
  kNone,
  kSubDaily,   // FREQ=SECONDLY, MINUTELY, HOURLY, or BYHOUR, BYMINUTE, BYSECOND
  kNoFreq,     // no FREQ libical knows
  kBudget,     // *steps ran out
};

// Adds to *days the start days of the occurrences of rule (DTSTART's
// included) from range.from through range.last, in ascending order (a day
// may already be there). Each day examined takes one of *steps. kNone when
// done; otherwise nothing is added and the fault says why (*steps is 0 for
// kBudget).
DayRuleFault ExpandDays(const struct icalrecurrencetype& rule, const DayRecurrence& range,
                        int64_t* steps, std::vector<int64_t>* days);

#endif  // MASKSCHEDULE_ICS_DAYS_H
