// run, publish and keygen in the Windows build: they exist, and say that
// they are not available on this platform (they are a Linux service).
#include "Run.h"
#include "ToolBase.h"

namespace {

[[noreturn]] void NotAvailable(const char* what) {
  Fail(kExitUsage, Format("%s is not available on this platform: it runs as a Linux service "
                          "(the Linux build has it)",
                          what));
}

}  // namespace

int CmdRun(const CommandArgs&) { NotAvailable("run"); }
int CmdPublish(const CommandArgs&) { NotAvailable("publish"); }
int CmdKeygen(const CommandArgs&) { NotAvailable("keygen"); }
