// The calendar commands in a build without libical (the Windows build):
// they exist, and say that this build cannot run them.
#include "Ics.h"

void RequireCalendars(const char* what) {
  Fail(kExitUsage, Format("%s is not available in this build: it reads and writes calendars "
                          "with libical, which this build lacks (the Linux build has it)",
                          what));
}

int CmdHolidays(const CommandArgs&) {
  RequireCalendars("holidays");
  return kExitUsage;
}

// Never reached: export and import ask RequireCalendars before they use a
// calendar.
std::string ScheduleToIcs(CKwMaskScheduleArray&, const IcsExportInput&,
                          std::vector<std::string>*) {
  RequireCalendars("--format ics");
  return std::string();
}

bool IcsToSchedule(const std::string&, CKwMaskSchedule*, std::vector<std::string>*,
                   IcsProblem*) {
  RequireCalendars("--format ics");
  return false;
}
