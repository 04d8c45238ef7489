// The calendar commands in a build without libical (the Windows build):
// they exist, and say that this build cannot run them.
#include "Ics.h"

namespace {

[[noreturn]] void Unavailable(const char* what) {
  Fail(kExitUsage, Format("%s is not available in this build: it reads and writes calendars "
                          "with libical, which this build lacks (the Linux build has it)",
                          what));
}

}  // namespace

int CmdExportIcs(const std::vector<std::string>&) { Unavailable("--format ics"); }
int CmdImportIcs(const std::vector<std::string>&) { Unavailable("--format ics"); }
int CmdHolidays(const std::vector<std::string>&) { Unavailable("holidays"); }
