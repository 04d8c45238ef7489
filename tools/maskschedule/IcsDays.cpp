// The days on which an all-day event recurs (see IcsDays.h).
#include "IcsDays.h"

#include <algorithm>

#include "Tool.h"

namespace {

bool Leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

int Weekday(int64_t day) { return (int)(((day % 7) + 7 + 4) % 7); }  // 0 Sunday

int64_t FirstOfYear(int64_t y) { return KwDaysFromCivil(KwCivilDate{(int)y, 1, 1}); }

// The first day of week 1 of year y: the week (starting on weekStart) that
// holds at least four days of the year (RFC 5545 3.3.10, BYWEEKNO).
int64_t WeekOneStart(int64_t y, int weekStart) {
  const int64_t jan1 = FirstOfYear(y);
  const int offset = (Weekday(jan1) - weekStart + 7) % 7;
  return offset <= 3 ? jan1 - offset : jan1 - offset + 7;
}

// A BY list of libical's rule as values, up to its end marker.
std::vector<int> List(const short* values, size_t size) {
  std::vector<int> list;
  for (size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    list.push_back(values[i]);
  return list;
}

bool Has(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// n counted from the start (1..) or, negative, from the end (-1 the last) of
// count items: does it name item (1-based)?
bool Names(int n, int item, int count) {
  return n > 0 ? n == item : n < 0 && count + 1 + n == item;
}

struct Rule {
  icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
  int64_t interval = 1;
  int weekStart = 1;  // 0 Sunday
  std::vector<int> months, weekNos, yearDays, monthDays, setPos;
  std::vector<std::pair<int, int>> days;  // weekday (0 Sunday), ordinal (0: every)
  bool ordinalsInMonth = false, ordinalsInYear = false;

  bool Matches(int64_t day) const {
    const KwCivilDate d = KwCivilFromDays(day);
    if (!months.empty() && !Has(months, d.month)) return false;
    const int dim = DaysInMonth(d.year, d.month);
    const int diy = Leap(d.year) ? 366 : 365;
    const int yd = (int)(day - FirstOfYear(d.year)) + 1;
    if (!weekNos.empty()) {
      const int64_t one = WeekOneStart(d.year, weekStart), next = WeekOneStart(d.year + 1, weekStart);
      const int weeks = (int)((next - one) / 7);
      int week;
      if (day < one)
        week = (int)((one - WeekOneStart(d.year - 1, weekStart)) / 7);  // last of the year before
      else if (day >= next)
        week = 1;
      else
        week = (int)((day - one) / 7) + 1;
      bool any = false;
      for (int n : weekNos) any = any || Names(n, week, weeks);
      if (!any) return false;
    }
    if (!yearDays.empty()) {
      bool any = false;
      for (int n : yearDays) any = any || Names(n, yd, diy);
      if (!any) return false;
    }
    if (!monthDays.empty()) {
      bool any = false;
      for (int n : monthDays) any = any || Names(n, d.day, dim);
      if (!any) return false;
    }
    if (!days.empty()) {
      const int wd = Weekday(day);
      bool any = false;
      for (const auto& entry : days) {
        if (entry.first != wd) continue;
        if (entry.second == 0 || (!ordinalsInMonth && !ordinalsInYear)) {
          any = true;
        } else if (ordinalsInMonth) {
          any = any || Names(entry.second, (d.day - 1) / 7 + 1, (d.day - 1) / 7 + 1 + (dim - d.day) / 7);
        } else {
          any = any || Names(entry.second, (yd - 1) / 7 + 1, (yd - 1) / 7 + 1 + (diy - yd) / 7);
        }
      }
      if (!any) return false;
    }
    return true;
  }
};

// The period (a day, week, month or year) number k counts from that of the
// day start: its first and last day.
void Period(const Rule& rule, int64_t start, int64_t k, int64_t* first, int64_t* last) {
  const KwCivilDate s = KwCivilFromDays(start);
  switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
      *first = *last = start + k;
      return;
    case ICAL_WEEKLY_RECURRENCE:
      *first = start - (Weekday(start) - rule.weekStart + 7) % 7 + 7 * k;
      *last = *first + 6;
      return;
    case ICAL_MONTHLY_RECURRENCE: {
      const int64_t month = (int64_t)s.year * 12 + (s.month - 1) + k;
      const int64_t y = month >= 0 ? month / 12 : -((-month + 11) / 12);
      const int m = (int)(month - y * 12) + 1;
      *first = KwDaysFromCivil(KwCivilDate{(int)y, m, 1});
      *last = *first + DaysInMonth(y, m) - 1;
      return;
    }
    default:
      *first = FirstOfYear(s.year + k);
      *last = FirstOfYear(s.year + k + 1) - 1;
      return;
  }
}

// How many periods lie between that of start and that of day (at least 0).
int64_t PeriodsBetween(const Rule& rule, int64_t start, int64_t day) {
  if (day <= start) return 0;
  const KwCivilDate s = KwCivilFromDays(start), d = KwCivilFromDays(day);
  switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
      return day - start;
    case ICAL_WEEKLY_RECURRENCE:
      return (day - (start - (Weekday(start) - rule.weekStart + 7) % 7)) / 7;
    case ICAL_MONTHLY_RECURRENCE:
      return ((int64_t)d.year * 12 + d.month) - ((int64_t)s.year * 12 + s.month);
    default:
      return (int64_t)d.year - s.year;
  }
}

}  // namespace

DayRuleFault ExpandDays(const struct icalrecurrencetype& r, const DayRecurrence& range,
                        int64_t* steps, std::vector<int64_t>* out) {
  if (r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE ||
      r.freq == ICAL_HOURLY_RECURRENCE || r.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
      r.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX)
    return DayRuleFault::kSubDaily;
  if (r.freq != ICAL_DAILY_RECURRENCE && r.freq != ICAL_WEEKLY_RECURRENCE &&
      r.freq != ICAL_MONTHLY_RECURRENCE && r.freq != ICAL_YEARLY_RECURRENCE)
    return DayRuleFault::kNoFreq;

  Rule rule;
  rule.freq = r.freq;
  rule.interval = r.interval > 0 ? r.interval : 1;
  if (r.week_start >= ICAL_SUNDAY_WEEKDAY && r.week_start <= ICAL_SATURDAY_WEEKDAY)
    rule.weekStart = (int)r.week_start - 1;
  for (int m : List(r.by_month, ICAL_BY_MONTH_SIZE))
    rule.months.push_back(icalrecurrencetype_month_month((short)m));
  rule.weekNos = List(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
  rule.yearDays = List(r.by_year_day, ICAL_BY_YEARDAY_SIZE);
  rule.monthDays = List(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  rule.setPos = List(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
  for (int v : List(r.by_day, ICAL_BY_DAY_SIZE)) {
    const int wd = (int)icalrecurrencetype_day_day_of_week((short)v) - 1;
    if (wd >= 0 && wd < 7) rule.days.emplace_back(wd, icalrecurrencetype_day_position((short)v));
  }
  if (rule.freq == ICAL_WEEKLY_RECURRENCE || rule.freq == ICAL_DAILY_RECURRENCE) {
    rule.weekNos.clear();  // not defined for these frequencies
    if (rule.freq == ICAL_WEEKLY_RECURRENCE) rule.monthDays.clear();
  }
  if (rule.freq != ICAL_YEARLY_RECURRENCE) rule.weekNos.clear();

  // What DTSTART gives when the rule does not say (RFC 5545 3.3.10: the
  // information missing from the rule is taken from DTSTART).
  const KwCivilDate s = KwCivilFromDays(range.start);
  const bool byDate = !rule.monthDays.empty() || !rule.yearDays.empty();
  switch (rule.freq) {
    case ICAL_WEEKLY_RECURRENCE:
      if (rule.days.empty()) rule.days.emplace_back(Weekday(range.start), 0);
      break;
    case ICAL_MONTHLY_RECURRENCE:
      if (rule.monthDays.empty() && rule.days.empty()) rule.monthDays.push_back(s.day);
      rule.ordinalsInMonth = rule.monthDays.empty();
      break;
    case ICAL_YEARLY_RECURRENCE:
      if (!byDate && rule.days.empty()) {
        if (!rule.weekNos.empty()) {
          rule.days.emplace_back(Weekday(range.start), 0);
        } else {
          if (rule.months.empty()) rule.months.push_back(s.month);
          rule.monthDays.push_back(s.day);
        }
      }
      if (!byDate && rule.weekNos.empty()) {
        rule.ordinalsInMonth = !rule.months.empty();
        rule.ordinalsInYear = rule.months.empty();
      }
      break;
    default:
      break;
  }

  const bool counted = r.count > 0;
  const int64_t until =
      icaltime_is_null_time(r.until) ? range.last
                                     : std::min(range.last, KwDaysFromCivil(KwCivilDate{
                                                                r.until.year, r.until.month,
                                                                r.until.day}));
  std::vector<int64_t> found;
  if (range.start >= range.from && range.start <= range.last) found.push_back(range.start);
  int64_t occurrences = 1;  // DTSTART is the first, counted or not
  // Without COUNT nothing before the window matters: begin at the period
  // of the interval's cycle that holds the window's first day.
  int64_t k = counted ? 0 : PeriodsBetween(rule, range.start, range.from) / rule.interval * rule.interval;
  std::vector<int64_t> set;
  for (bool done = counted && occurrences >= r.count; !done; k += rule.interval) {
    int64_t first = 0, last = 0;
    Period(rule, range.start, k, &first, &last);
    if (first > until) break;
    set.clear();
    for (int64_t day = first; day <= last; ++day) {
      // Only the days of the months BYMONTH names can match: a yearly rule
      // looks at those months only.
      if (!rule.months.empty()) {
        const KwCivilDate d = KwCivilFromDays(day);
        if (!Has(rule.months, d.month)) {
          day += DaysInMonth(d.year, d.month) - d.day;  // to the month's last day
          continue;
        }
      }
      if (--*steps < 0) {
        *steps = 0;
        return DayRuleFault::kBudget;
      }
      if (rule.Matches(day)) set.push_back(day);
    }
    if (!rule.setPos.empty()) {
      std::vector<int64_t> chosen;
      const int n = (int)set.size();
      for (int p : rule.setPos) {
        const int at = p > 0 ? p - 1 : n + p;
        if (p != 0 && at >= 0 && at < n) chosen.push_back(set[(size_t)at]);
      }
      std::sort(chosen.begin(), chosen.end());
      chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
      set.swap(chosen);
    }
    for (int64_t day : set) {
      if (day <= range.start) continue;  // DTSTART and before: not occurrences
      if (day > until) {
        done = true;
        break;
      }
      if (day >= range.from) found.push_back(day);
      if (counted && ++occurrences >= r.count) {
        done = true;
        break;
      }
    }
    if (k > INT64_MAX / 2) break;
  }
  out->insert(out->end(), found.begin(), found.end());
  return DayRuleFault::kNone;
}
