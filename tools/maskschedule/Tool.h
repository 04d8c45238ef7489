// Shared pieces of the maskschedule command-line tool: dates, rules and units
// as text, loading a schedule, reading and writing files, and the commands.
// Exit codes, Fail, Format and the text helpers are the bottom layer,
// ToolBase.h.
//
// The tool is a host like any other: it reaches the schedule only through
// MaskSchedule.h. Besides, it uses three internal pieces of the library: the
// civil date arithmetic (CivilDate.h), the file code that replaces a file
// durably (DurableFile.h) and the codec of the schedule file's records
// (ScheduleRecord.h). The byte layout is known only to that codec; the tool
// reads bytes through it in two places: FileCheck.cpp, to diagnose a file,
// and RuleRecord.cpp, for a rule's bytes in the calendar form.
#ifndef MASKSCHEDULE_TOOL_H
#define MASKSCHEDULE_TOOL_H

#include <stdint.h>

#include <string>
#include <vector>

#include <MaskSchedule.h>

#include "CivilDate.h"
#include "CommandLine.h"
#include "ToolBase.h"

// ---------------------------------------------------------------------------
// Dates (the arithmetic is civil/CivilDate.h)
// ---------------------------------------------------------------------------

// Parses "YYYY-MM-DD" (a real calendar date, year 1601..9999).
bool ParseDate(const std::string& text, KwCivilDate* out);
std::string DateText(const KwCivilDate& d);  // "2024-03-05"

extern const char* const kWeekdayNames[7];  // "SUN".."SAT", as the list dialog shows them
extern const char* const kDayNames[7];      // "Sun".."Sat"
extern const char* const kMonthNames[12];   // "Jan".."Dec"

// ---------------------------------------------------------------------------
// Rules and units as the list dialog shows them
// ---------------------------------------------------------------------------

// "07:05:00": hour, minute, second of stTime.
std::string RuleTimeText(const MASK_SCHEDULE& rule);
// The special date as "05/03/2024" (day/month/year) or the weekdays as
// "MON,FRI"; empty when no weekday is set.
std::string RuleDaysText(const MASK_SCHEDULE& rule);
// Seconds of day of stTime, as the engine counts them.
int RuleSecondsOfDay(const MASK_SCHEDULE& rule);

// A unit name's bytes before its first zero byte (all 260 without one).
std::string NameBytes(const CKwMaskScheduleKws& unit);

// ---------------------------------------------------------------------------
// Loading a schedule
// ---------------------------------------------------------------------------

// A schedule object used only to hold rules read from a file.
class ScheduleHolder : public CKwMaskSchedule {};

// Checks the file's layout (exit 1 with the diagnosis when damaged, 3 when it
// cannot be read) and loads it with the library. Notes about files that load
// but are unusual go to standard error.
void LoadChecked(CKwMaskSchedule& schedule, const std::string& path);

// Unit names given on the command line (--units FILE): "ID NAME" per line.
struct UnitNames {
  std::vector<std::pair<int, std::string>> names;
  const std::string* Find(int id) const;
};
UnitNames ReadUnitNames(const std::string& path);

// The whole content of a file; fails with kExitIo when it cannot be read.
std::string ReadAll(const std::string& path);

// Writes text to path as the library saves a schedule (DurableFile.h): a
// temporary file beside it, synced and renamed over it, so an existing file
// is replaced only by a complete new one; fails with kExitIo.
void WriteFileReplacing(const std::string& path, const std::string& text);

// Command entry points: each gets its options and operands as main's table
// of commands declares them (CommandLine.h).
int CmdShow(const CommandArgs& args);
int CmdCheck(const CommandArgs& args);
int CmdExport(const CommandArgs& args);  // both forms (Convert.cpp)
int CmdImport(const CommandArgs& args);
int CmdSimulate(const CommandArgs& args);
int CmdState(const CommandArgs& args);
int CmdEdit(const CommandArgs& args);

#endif  // MASKSCHEDULE_TOOL_H
