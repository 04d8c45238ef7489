// What the engine does with one rule (see RuleFacts.h).
#include "RuleFacts.h"

// Bit k mirrors bWeekDay[k], and any nonzero byte counts, so a stored 2 sets the bit just as 1
// does.
RuleFacts FactsOf(const MASK_SCHEDULE& rule) {
  RuleFacts f;
  f.special = rule.bSpecialDay != 0;
  if (f.special) {
    f.date = KwDateOf(rule.stDate);
    f.realDate = KwIsCalendarDate(f.date.year, f.date.month, f.date.day);
    f.calendarDate = f.realDate && f.date.year >= 1601 && f.date.year <= 9999;
  } else {
    for (int k = 0; k < 7; ++k)
      if (rule.bWeekDay[k]) f.weekdays |= 1 << k;
  }
  f.seconds = RuleSecondsOfDay(rule);
  // A special-day rule needs a real date and a weekday rule at least one bit; either way 23:60:00
  // gives 86400 seconds and never fires.
  f.fires = (f.special ? f.realDate : f.weekdays != 0) && f.seconds < kSecondsPerDay;
  return f;
}
