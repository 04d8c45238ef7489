// libFuzzer target for 'maskschedule import': every input is a JSON document.
// The command runs exactly as the tool runs it, but reads the document from
// an in-memory file (a memfd, opened through /proc/self/fd) and writes to a
// target below that file, which cannot be created: nothing touches the disk,
// and a document that passes every check ends in the failed save.
//
// The only ways out are the command's own errors: 1 (the document is bad)
// and 3 (the save that cannot happen). Anything else (another exception, a
// crash, a leak, undefined behaviour) is a finding.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "Tool.h"

namespace {

int g_document = -1;
std::string g_documentPath, g_target;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    fprintf(stderr, "json_import_fuzzer: %s\n", what.c_str());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_document = memfd_create("kw_json_import_fuzzer", 0);
  Check(g_document >= 0, "cannot make an in-memory file");
  g_documentPath = "/proc/self/fd/" + std::to_string(g_document);
  g_target = g_documentPath + "/schedule.kws";  // below a file: never created

  // The library's logger stays quiet (the failed save reports itself).
  std::string ini = "/proc/self/fd/" + std::to_string(g_document);
  const char kQuiet[] = "[LOGGER]\r\nFLAGS=0\r\nLEVEL=0\r\n";
  Check(pwrite(g_document, kQuiet, sizeof(kQuiet) - 1, 0) == (ssize_t)(sizeof(kQuiet) - 1),
        "cannot write the logger settings");
  CKwLogger::Init(ini.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(ftruncate(g_document, 0) == 0, "cannot empty the in-memory file");
  if (size) Check(pwrite(g_document, data, size, 0) == (ssize_t)size, "cannot fill the in-memory file");
  try {
    CommandArgs args;
    Check(ParseCommandLine("import", {{"--format", true}}, {g_documentPath, g_target}, &args),
          "the command line asked for help");
    CmdImport(args);
    Check(false, "the import wrote a schedule file where none can be written");
  } catch (const ToolError& e) {
    Check(e.code == kExitInvalid || e.code == kExitIo,
          "unexpected exit code " + std::to_string(e.code) + ": " + e.message);
    Check(!e.message.empty(), "an error without a message");
  } catch (const std::exception& e) {
    Check(false, std::string("an exception escaped the command's checks: ") + e.what());
  }
  return 0;
}
