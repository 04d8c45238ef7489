// What the engine does with one rule: on which days and at which moment of
// the day it fires. The lint and the calendar form read rules through it.
//
// The engine reads a rule's time as (hour * 60 + minute) * 60 + second, so
// 10:60:00 fires at 11:00:00 and anything at or past 24:00:00 never fires. A
// special day is compared field by field with the host's date, so a date
// that does not exist never comes. On a date with a special-day rule no
// weekday rule runs.
#ifndef MASKSCHEDULE_RULE_FACTS_H
#define MASKSCHEDULE_RULE_FACTS_H

#include "Tool.h"

const int kSecondsPerDay = 86400;

struct RuleFacts {
  bool special = false;       // a special-day rule
  int weekdays = 0;           // weekday rules: bit k set when bWeekDay[k] is nonzero
  KwCivilDate date{};         // special-day rules: the date as stored
  bool realDate = false;      // the date exists (in any year)
  bool calendarDate = false;  // it exists in 1601..9999, the years a host's
                              // clock and a calendar program share
  int seconds = 0;            // the moment of the day, as the engine counts it
  bool fires = false;         // a day comes on which the engine fires it

  // Whether a calendar shows it firing: it fires, and on a date of a year
  // the calendar has.
  bool FiresInCalendar() const { return fires && (!special || calendarDate); }
};

RuleFacts FactsOf(const MASK_SCHEDULE& rule);

// Whether the engine arms the rule on date d; specialDate: some special-day
// rule names d (then no weekday rule runs).
inline bool RunsOn(const RuleFacts& f, const KwCivilDate& d, bool specialDate) {
  if (f.special)
    return f.realDate && f.date.year == d.year && f.date.month == d.month && f.date.day == d.day;
  return !specialDate && (f.weekdays & (1 << KwDayOfWeek(d))) != 0;
}

#endif  // MASKSCHEDULE_RULE_FACTS_H
