// The schedule and iCalendar (RFC 5545): export to and import from .ics
// files, and holidays read from a calendar.
//
// Calendars are read and written with libical. Builds without it (the
// Windows build) have the commands but answer that they are not available
// (IcsUnavailable.cpp): a command asks RequireCalendars before it uses a
// calendar function. Where libical is built in, the pieces are:
//   IcsReader      a calendar file read line by line (IcsReader.h)
//   IcsEvent       a rule as an event: when it happens, its UID (IcsEvent.h)
//   IcsDays        the days an all-day event recurs on (IcsDays.h)
//   IcsExport      ScheduleToIcs
//   IcsImport      IcsToSchedule
//   Holidays       the holidays command and ReadHolidays
//
// Each reading function takes the file's bytes and gives a result or one
// problem, prints nothing and ends no command, so it can be run on any input
// (tests, fuzzing).
#ifndef MASKSCHEDULE_ICS_H
#define MASKSCHEDULE_ICS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "Tool.h"

// holidays (Holidays.cpp).
int CmdHolidays(const CommandArgs& args);

// Ends the command (exit 2) in a build without libical, saying that what
// (a command, or an option such as "--format ics") is not available in it;
// does nothing where calendars can be read and written.
void RequireCalendars(const char* what);

// What is wrong with a calendar file: the line (1-based, as an editor counts
// them; 0 for the file as a whole) and why.
struct IcsProblem {
  int line = 0;
  std::string reason;
};

// "holidays.ics line 12: reason" (or "holidays.ics: reason" for line 0).
inline std::string IcsProblemText(const std::string& file, const IcsProblem& problem) {
  if (problem.line <= 0) return file + ": " + problem.reason;
  return Format("%s line %d: %s", file.c_str(), problem.line, problem.reason.c_str());
}

// ---------------------------------------------------------------------------
// A schedule as a calendar
// ---------------------------------------------------------------------------

// Every rule becomes one event, in rule order:
// - a weekday rule: a weekly event (RRULE:FREQ=WEEKLY;BYDAY=...) from a
//   DTSTART in floating local time in the first week of 2000 at the moment
//   the engine fires it, a moment of no length (neither DTEND nor DURATION),
//   with an EXDATE for every date that has a special-day rule and falls on
//   one of its weekdays (no weekday rule runs on such a date);
// - a special-day rule: one event at its date and moment;
// - a rule that never fires: a cancelled event (STATUS:CANCELLED), all day
//   on its special date or in the first week of 2000, its SUMMARY beginning
//   "Never fires: ", with a COMMENT that says why.
// Each event carries the whole rule, as the schedule file stores it, in
// X-MASKSCHEDULE-RULE (base64), its index in X-MASKSCHEDULE-INDEX, and the
// index and a hash of the bytes in its UID (RuleUid); the calendar says how
// many rules there are in X-MASKSCHEDULE-RULES.
struct IcsExportInput {
  std::string name;       // the schedule's name, for the calendar's title
  int64_t stamp = 0;      // DTSTAMP, seconds since 1970 (UTC)
};
// rules is only read (GetAt moves its cursor, hence no const). notes gets
// one line per rule that never fires.
std::string ScheduleToIcs(CKwMaskScheduleArray& rules, const IcsExportInput& input,
                          std::vector<std::string>* notes);

// The rules a calendar written by ScheduleToIcs carries, in their order.
// notes gets a line for each event that is not a rule (skipped) and for each
// rule whose event was moved in a calendar program: its start, recurrence or
// status changed, not its DTEND or DURATION (the rule is taken as it was
// exported). False with *problem when the file is no such calendar, or when
// an event's rule does not match the index and hash its UID carries (changed
// or damaged after export: the problem names the event).
bool IcsToSchedule(const std::string& bytes, CKwMaskSchedule* schedule,
                   std::vector<std::string>* notes, IcsProblem* problem);

// ---------------------------------------------------------------------------
// Holidays
// ---------------------------------------------------------------------------

struct HolidayDate {
  KwCivilDate date;
  std::vector<std::string> names;  // the SUMMARY of each event on it (UTF-8)
};

struct HolidayList {
  std::vector<HolidayDate> dates;  // ascending, each date once
  int timedEvents = 0;             // events with a time of day: not holidays
  int cancelledEvents = 0;         // STATUS:CANCELLED: not holidays
};

// The dates from..to (both included) on which the calendar has an all-day
// event: every day of a multi-day event, every occurrence of a recurring one
// (RRULE, RDATE) except its EXDATEs and the occurrences that a later event
// of the same UID moves (RECURRENCE-ID). False with *problem when the file
// is not a calendar libical reads without error, when an event ends before
// it starts (all day or with a time of day), when an all-day event recurs
// within a day (FREQ=HOURLY and shorter, BYHOUR, BYMINUTE, BYSECOND), or when
// the recurrences together take more steps than a fixed budget (IcsDays.h):
// the answer comes in a bounded time for any input.
bool ReadHolidays(const std::string& bytes, const KwCivilDate& from, const KwCivilDate& to,
                  HolidayList* holidays, IcsProblem* problem);

#endif  // MASKSCHEDULE_ICS_H
