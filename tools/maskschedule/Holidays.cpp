// holidays: special days from a calendar's all-day events.
//
// Every holiday date in the window gets special-day rules that copy the
// rules of one weekday, so that on it the zones behave as on that weekday
// (the engine runs only special-day rules on such a date). A date that is
// already a special day is left as it is, so running the command again
// changes nothing. The calendar is read in full before the schedule file is
// written, and the file is replaced as a whole by the library's Save.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "Ics.h"
#include "IcsDays.h"
#include "IcsReader.h"
#include "ToolPlatform.h"

namespace {

// CmdHolidays refuses a window whose span, to minus from, reaches this many days.
const int kMaxWindowDays = 3660;
// The days a calendar's recurrences may look at in all, each one a step
// (IcsDays.h): ten years of a daily rule for every one of a thousand events,
// a fraction of a second.
const int64_t kMaxRecurrenceSteps = 4000000;

// Takes only the date fields as written, ignoring time of day and zone; day numbers subtract to
// give counts of days.
int64_t DayOf(const icaltimetype& t) { return KwDaysFromCivil(KwCivilDate{t.year, t.month, t.day}); }

// Records where and why, and returns false so a caller can write return Bad(...).
bool Bad(IcsProblem* problem, int line, const std::string& reason) {
  problem->line = line;
  problem->reason = reason;
  return false;
}

std::string DateOf(const icaltimetype& t) {
  return Format("%04d-%02d-%02d", t.year, t.month, t.day);
}

// "2026-12-23 10:00:00", with the zone when it has one.
std::string TimeOf(const icaltimetype& t) {
  std::string text = DateOf(t);
  // A date value (is_date) gets no time part.
  if (!t.is_date) text += Format(" %02d:%02d:%02d", t.hour, t.minute, t.second);
  if (icaltime_is_utc(t)) text += " UTC";
  else if (const char* zone = icaltime_get_tzid(t)) text += Format(" (%s)", zone);
  return text;
}

// Summaries on a terminal: control characters as '?', long ones cut.
std::string Shown(const char* text) {
  // A null or empty summary is shown as "(no SUMMARY)". Bytes from 0x80 up are left as they are; a
  // 100-byte summary becomes its first 77 bytes plus "..." (80).
  std::string s = text && *text ? text : "(no SUMMARY)";
  for (char& c : s)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  if (s.size() > 80) s = s.substr(0, 77) + "...";
  return s;
}

// The start dates of an all-day event's occurrences that can touch the
// window [first, last] given its length in days.
bool Starts(icalcomponent* event, const IcsDocument& document, const icaltimetype& start, int64_t length,
            int64_t first, int64_t last, int64_t* steps, std::set<int64_t>* starts,
            IcsProblem* problem) {
  // DTSTART goes in even outside the window; ReadHolidays clamps every occurrence to [first,
  // last], so such a start adds no day.
  starts->insert(DayOf(start));  // DTSTART is always the first occurrence
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
       p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    const struct icalrecurrencetype recur = icalproperty_get_rrule(p);
    DayRecurrence range;
    range.start = DayOf(start);
    // An occurrence that starts up to length-1 days before the window still covers its first day:
    // with first = 100 and length 3, from is 98, and a start on 98 covers 98..100.
    range.from = first - length + 1;
    range.last = last;
    std::vector<int64_t> days;
    const int line = document.LineOf(event, "RRULE");
    // steps is one budget for the whole calendar; ExpandDays counts it down and reports kBudget
    // when it runs out.
    switch (ExpandDays(recur, range, steps, &days)) {
      case DayRuleFault::kNone:
        break;
      case DayRuleFault::kSubDaily:
        return Bad(problem, line,
                   "the RRULE " + IcsValueText(p) +
                       " repeats within a day, but the event is all-day (DTSTART " +
                       DateOf(start) + " is a date) and holidays are days: FREQ=DAILY or "
                       "longer, without BYHOUR, BYMINUTE or BYSECOND");
      case DayRuleFault::kNoFreq:
        return Bad(problem, line, "the RRULE " + IcsValueText(p) + " has no FREQ");
      case DayRuleFault::kBudget:
        return Bad(problem, line,
                   Format("the RRULE %s is where the budget ran out: the calendar's "
                          "recurrences take more than %lld steps (days looked at) to expand up "
                          "to %s",
                          IcsValueText(p).c_str(), (long long)kMaxRecurrenceSteps,
                          DateText(KwCivilFromDays(last)).c_str()));
    }
    // Keeps only occurrences whose last day, day + length - 1, reaches the window's first day.
    for (int64_t day : days)
      if (day + length - 1 >= first) starts->insert(day);
  }
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
    const struct icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    // An RDATE holds either a date-time or a period; for a period its start is the occurrence. A
    // null time adds nothing.
    const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    if (!icaltime_is_null_time(t)) starts->insert(DayOf(t));
  }
  // EXDATEs are applied after RRULE and RDATE, so they remove DTSTART or an RDATE on the same date
  // too. Only the date part is compared.
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
    starts->erase(DayOf(icalproperty_get_exdate(p)));
  return true;
}

// How many days an all-day event covers: DTEND (exclusive) or DURATION, else 1.
bool Length(icalcomponent* event, const IcsDocument& document, const icaltimetype& start,
            int64_t* length, IcsProblem* problem) {
  const int line = document.LineOf(event, "DTEND");
  *length = 1;
  if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
    const icaltimetype end = icalproperty_get_dtend(p);
    if (!end.is_date)
      return Bad(problem, line, "DTSTART is a date but DTEND " + IcsValueText(p) +
                                    " has a time of day");
    // DTEND is exclusive: DTSTART on day 10 and DTEND on day 12 give 2 days. Equal dates give 0,
    // raised to 1.
    const int64_t days = DayOf(end) - DayOf(start);
    if (days < 0)
      return Bad(problem, line,
                 "DTEND " + DateOf(end) + " is before DTSTART " + DateOf(start));
    *length = std::max<int64_t>(days, 1);
  } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
    const struct icaldurationtype duration = icalproperty_get_duration(d);
    const int seconds = icaldurationtype_as_int(duration);
    if (seconds < 0)
      return Bad(problem, document.LineOf(event, "DURATION"),
                 "a negative DURATION " + IcsValueText(d));
    *length = std::max<int64_t>((seconds + 86399) / 86400, 1);
  }
  return true;
}

// An event with a time of day is no holiday, but it is checked as an
// all-day one is: it ends no earlier than it starts.
bool TimedEventMakesSense(icalcomponent* event, const IcsDocument& document,
                          const icaltimetype& start, IcsProblem* problem) {
  if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
    const icaltimetype end = icalproperty_get_dtend(p);
    // An end equal to the start is accepted; only an earlier one is a problem.
    if (icaltime_compare(end, start) < 0)
      return Bad(problem, document.LineOf(event, "DTEND"),
                 "DTEND " + TimeOf(end) + " is before DTSTART " + TimeOf(start));
  } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
    if (icaldurationtype_as_int(icalproperty_get_duration(d)) < 0)
      return Bad(problem, document.LineOf(event, "DURATION"),
                 "a negative DURATION " + IcsValueText(d));
  }
  return true;
}

}  // namespace

bool ReadHolidays(const std::string& bytes, const KwCivilDate& from, const KwCivilDate& to,
                  HolidayList* holidays, IcsProblem* problem) {
  IcsDocument document;
  if (!ReadIcs(bytes, &document, problem)) return false;
  // Both bounds are inclusive day numbers.
  const int64_t first = KwDaysFromCivil(from), last = KwDaysFromCivil(to);

  std::vector<icalcomponent*> events;
  // Every VEVENT of every calendar is collected first, so the RECURRENCE-ID pass below sees them
  // all before any expansion.
  for (icalcomponent* calendar : document.calendars)
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
      events.push_back(e);

  // Occurrences that another event of the same UID replaces (RECURRENCE-ID).
  std::map<std::string, std::set<int64_t>> replaced;
  for (icalcomponent* event : events) {
    icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    const char* uid = icalcomponent_get_uid(event);
    // Keyed by UID and by the date of the RECURRENCE-ID only; an event without a UID replaces
    // nothing.
    if (id && uid) replaced[uid].insert(DayOf(icalproperty_get_recurrenceid(id)));
  }

  std::map<int64_t, std::vector<std::string>> dates;
  int64_t steps = kMaxRecurrenceSteps;
  for (icalcomponent* event : events) {
    const int line = document.LineOf(event);
    // A cancelled event is counted and skipped before any check, so a malformed cancelled event
    // raises no problem.
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
      ++holidays->cancelledEvents;
      continue;
    }
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) return Bad(problem, line, "an event without DTSTART");
    const icaltimetype start = icalproperty_get_dtstart(dtstart);
    // A timed event is checked, then counted, and never gives a date.
    if (!start.is_date) {
      if (!TimedEventMakesSense(event, document, start, problem)) return false;
      ++holidays->timedEvents;
      continue;
    }
    int64_t length = 1;
    if (!Length(event, document, start, &length, problem)) return false;
    std::set<int64_t> starts;
    if (!Starts(event, document, start, length, first, last, &steps, &starts, problem))
      return false;
    const char* uid = icalcomponent_get_uid(event);
    // Only the master event (no RECURRENCE-ID) loses the replaced start days. The overriding event
    // keeps its own DTSTART, so a moved occurrence lands on its new date.
    if (uid && !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
      auto moved = replaced.find(uid);
      if (moved != replaced.end())
        for (int64_t day : moved->second) starts.erase(day);
    }
    const std::string name = Shown(icalcomponent_get_summary(event));
    for (int64_t s : starts) {
      // Clamps each occurrence to the window: a start at first - 1 with length 3 gives days first
      // and first + 1.
      for (int64_t day = std::max(s, first); day <= std::min(s + length - 1, last); ++day) {
        std::vector<std::string>& names = dates[day];
        // A name is listed once per date, so two events with the same summary on one day show
        // once.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  // The map is ordered by day number, so the dates come out ascending and each date once.
  for (const auto& entry : dates)
    holidays->dates.push_back(HolidayDate{KwCivilFromDays(entry.first), entry.second});
  return true;
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------

namespace {

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  // Joined as "A / B / C".
  for (const std::string& n : names) text += (text.empty() ? "" : " / ") + n;
  return text;
}

std::string Indexes(const std::vector<int>& rules) {
  std::string text;
  for (int r : rules) text += Format(text.empty() ? "%d" : ", %d", r);
  // "rule 3" for one index, "rules 3, 4" for more.
  return Format("rule%s %s", rules.size() == 1 ? "" : "s", text.c_str());
}

const char* Plural(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

}  // namespace

int CmdHolidays(const CommandArgs& args) {
  if (args.Operands().size() > 1) args.Usage("expected one schedule file");
  const std::string icsPath = args.Value("--ics"), likeText = args.Value("--like");
  const std::string fromText = args.Value("--from"), toText = args.Value("--to");
  if (args.Operands().empty() || icsPath.empty() || likeText.empty())
    args.Usage("expected FILE --ics HOLIDAYS.ics --like DAY");
  const std::string& file = args.Operands()[0];
  int like = -1;
  // Compared case-insensitively for ASCII letters only; like becomes the index into kWeekdayNames,
  // which also indexes bWeekDay below.
  for (int k = 0; k < 7; ++k) {
    std::string upper = likeText;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (upper == kWeekdayNames[k]) like = k;
  }
  if (like < 0)
    Fail(kExitUsage, "bad --like '" + likeText +
                         "': expected a weekday, one of SUN MON TUE WED THU FRI SAT");
  KwCivilDate from, to;
  // Without --from the window starts on the local date.
  if (fromText.empty()) {
    if (!LocalDate(&from.year, &from.month, &from.day))
      Fail(kExitIo, "cannot read the local date");
  } else if (!ParseDate(fromText, &from)) {
    Fail(kExitUsage, "bad date '" + fromText + "': expected a calendar date YYYY-MM-DD");
  }
  if (toText.empty()) {
    // Without --to the window is 365 days long, held to the last date with a four-digit year.
    to = KwCivilFromDays(KwDaysFromCivil(from) + 365);
    if (to.year > 9999) to = KwCivilDate{9999, 12, 31};
  } else if (!ParseDate(toText, &to)) {
    Fail(kExitUsage, "bad date '" + toText + "': expected a calendar date YYYY-MM-DD");
  }
  // A span of 0 (from equal to to) is a window of one day.
  const int64_t span = KwDaysFromCivil(to) - KwDaysFromCivil(from);
  if (span < 0)
    Fail(kExitUsage, "--to " + DateText(to) + " is before --from " + DateText(from));
  if (span >= kMaxWindowDays)
    Fail(kExitUsage, Format("from %s to %s is more than %d days", DateText(from).c_str(),
                            DateText(to).c_str(), kMaxWindowDays));

  ScheduleHolder schedule;
  LoadChecked(schedule, file);
  HolidayList holidays;
  IcsProblem problem;
  // The calendar is read in full before any rule changes, so a calendar problem ends the command
  // with the file untouched.
  if (!ReadHolidays(ReadAll(icsPath), from, to, &holidays, &problem))
    Fail(kExitInvalid, IcsProblemText(icsPath, problem));

  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  // Taken before the loop below, so only the rules loaded from the file are scanned, never ones
  // added here.
  const int before = rules.GetSize();
  // The special days there already: their date as stored, and their rules.
  std::map<std::tuple<int, int, int>, std::vector<int>> special;
  std::vector<MASK_SCHEDULE> model;  // the rules of the weekday, in order
  for (int i = 0; i < before; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    // Special days are keyed by the stored year, month and day; wDayOfWeek plays no part. Weekday
    // rules for the chosen day are copied in file order.
    if (rule.bSpecialDay)
      special[std::make_tuple((int)rule.stDate.wYear, (int)rule.stDate.wMonth,
                              (int)rule.stDate.wDay)]
          .push_back(i);
    else if (rule.bWeekDay[like])
      model.push_back(rule);
  }
  // No rule runs on that weekday. On a special day no weekday rule runs
  // either, and a special day exists only through a rule: one that switches
  // nothing (no view, no unit, at midnight).
  const bool nothingRuns = model.empty();
  // model then holds exactly one rule, so addedRules counts one per added date.
  if (nothingRuns) model.push_back(MASK_SCHEDULE());

  // Printed once the file is written: a failed write reports nothing as added.
  std::vector<std::string> report;
  size_t added = 0, kept = 0, addedRules = 0;
  // Each date appears once in holidays.dates, and a date that is already a special day is skipped,
  // so a second run adds nothing.
  for (const HolidayDate& holiday : holidays.dates) {
    const KwCivilDate& d = holiday.date;
    const std::string head = Format("%s %s  %s", DateText(d).c_str(), kDayNames[KwDayOfWeek(d)],
                                    Names(holiday.names).c_str());
    auto existing = special.find(std::make_tuple(d.year, d.month, d.day));
    if (existing != special.end()) {
      report.push_back(Format("%s: already a special day (%s), left as it is", head.c_str(),
                              Indexes(existing->second).c_str()));
      ++kept;
      continue;
    }
    for (const MASK_SCHEDULE& source : model) {
      // The copy keeps the weekday rule's moment and actions; only the day selection changes:
      // every weekday flag is cleared and the date, with its weekday, is set.
      MASK_SCHEDULE rule(source);
      rule.bSpecialDay = 1;
      memset(rule.bWeekDay, 0, sizeof(rule.bWeekDay));
      rule.stDate.wYear = (WORD)d.year;
      rule.stDate.wMonth = (WORD)d.month;
      rule.stDate.wDayOfWeek = (WORD)KwDayOfWeek(d);
      rule.stDate.wDay = (WORD)d.day;
      if (!schedule.Add(&rule)) Fail(kExitIo, "out of memory");
    }
    if (nothingRuns)
      report.push_back(Format("%s: added 1 rule that switches nothing (no rule runs on %s), so "
                              "no weekday rule runs",
                              head.c_str(), kWeekdayNames[like]));
    else
      report.push_back(Format("%s: added %zu %s as on %s", head.c_str(), model.size(),
                              Plural(model.size(), "rule", "rules"), kWeekdayNames[like]));
    ++added;
    addedRules += model.size();
  }

  // Skipped events are reported after the per-date lines.
  if (holidays.timedEvents > 0)
    report.push_back(Format("note: %d %s with a time of day skipped (holidays are all-day events)",
                            holidays.timedEvents,
                            Plural((size_t)holidays.timedEvents, "event", "events")));
  if (holidays.cancelledEvents > 0)
    report.push_back(Format("note: %d cancelled %s skipped", holidays.cancelledEvents,
                            Plural((size_t)holidays.cancelledEvents, "event", "events")));

  std::string total;
  if (holidays.dates.empty()) {
    total = Format("%s: no holiday from %s to %s in %s", file.c_str(), DateText(from).c_str(),
                   DateText(to).c_str(), icsPath.c_str());
  } else {
    total = Format("%s: %zu %s from %s to %s: ", file.c_str(), holidays.dates.size(),
                   Plural(holidays.dates.size(), "holiday", "holidays"), DateText(from).c_str(),
                   DateText(to).c_str());
    total += added ? Format("%zu added (%zu %s)", added, addedRules,
                            Plural(addedRules, "rule", "rules"))
                   : std::string("none added");
    if (kept) total += Format(", %zu already %s", kept, Plural(kept, "a special day", "special days"));
  }
  // Nothing is written when no rule was added, even when every holiday was already a special day.
  if (added == 0) {
    total += "; unchanged, not written";
  } else {
    // Fail ends the command here, so the per-date report lines are never printed after a failed
    // write.
    if (!schedule.Save(file.c_str()))
      Fail(kExitIo, Format("cannot write %s (it is unchanged)", file.c_str()));
    // The count after Save includes the added rules.
    total += Format("; saved, %d rules", rules.GetSize());
  }
  report.push_back(total);
  for (const std::string& line : report) printf("%s\n", line.c_str());
  // A full or closed standard output ends with an I/O exit instead of reporting success.
  if (fflush(stdout) != 0) Fail(kExitIo, "cannot write to standard output");
  return kExitOk;
}
