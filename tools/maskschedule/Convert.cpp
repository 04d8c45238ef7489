// export and import in the form --format names: json (the default,
// JsonForm.cpp) or ics (IcsForm.cpp).
#include "Ics.h"

namespace {

// Takes "--format NAME" or "--format=NAME" out of args; "json" when absent.
std::string TakeFormat(std::vector<std::string>* args, const char* command) {
  std::string format;
  bool given = false;
  for (size_t i = 0; i < args->size();) {
    std::string& a = (*args)[i];
    std::string value;
    if (a == "--format") {
      if (i + 1 >= args->size())
        Fail(kExitUsage, Format("--format needs a value (see 'maskschedule %s --help')", command));
      value = (*args)[i + 1];
      args->erase(args->begin() + (long)i, args->begin() + (long)i + 2);
    } else if (a.compare(0, 9, "--format=") == 0) {
      value = a.substr(9);
      args->erase(args->begin() + (long)i);
    } else {
      ++i;
      continue;
    }
    if (given && value != format)
      Fail(kExitUsage, Format("--format given twice (see 'maskschedule %s --help')", command));
    format = value;
    given = true;
  }
  if (!given) return "json";
  if (format != "json" && format != "ics")
    Fail(kExitUsage, Format("unknown format '%s': expected json or ics (see 'maskschedule %s "
                            "--help')",
                            format.c_str(), command));
  return format;
}

}  // namespace

int CmdExportAnyFormat(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  return TakeFormat(&rest, "export") == "ics" ? CmdExportIcs(rest) : CmdExport(rest);
}

int CmdImportAnyFormat(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  return TakeFormat(&rest, "import") == "ics" ? CmdImportIcs(rest) : CmdImport(rest);
}
