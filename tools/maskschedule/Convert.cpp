// export and import: a schedule file to and from the form --format names,
// json (the default, JsonForm.h) or ics (Ics.h).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "Ics.h"
#include "JsonForm.h"

namespace {

enum class Form { kJson, kIcs };

// The form --format names; json when it is not given. A build without
// libical stops here for ics.
Form FormOf(const CommandArgs& args) {
  // Repeating --format is allowed only with the same value: "--format json --format json" passes,
  // while json followed by ics is a usage error.
  const std::vector<std::string>& given = args.Values("--format");
  if (given.empty()) return Form::kJson;
  for (const std::string& value : given)
    if (value != given[0]) args.Usage("--format given twice");
  if (given[0] != "json" && given[0] != "ics")
    args.Usage("unknown format '" + given[0] + "': expected json or ics");
  if (given[0] == "json") return Form::kJson;
  RequireCalendars("--format ics");
  return Form::kIcs;
}

// DTSTAMP: now, or SOURCE_DATE_EPOCH for output that is the same every time.
int64_t StampSeconds() {
  // Used only when it parses as an integer within 0 to 253402300799; otherwise the current time is
  // used.
  const char* fixed = getenv("SOURCE_DATE_EPOCH");
  long long seconds = 0;
  if (fixed && ParseInt(fixed, 0, 253402300799LL, &seconds)) return seconds;
  return (int64_t)time(nullptr);
}

std::string BaseName(const std::string& path) {
  // Both separators count, so "dir\\a.sch" and "dir/a.sch" both give "a.sch".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The format is checked before the operand count, so a bad --format is reported first. ics notes
// go to stderr, and the text goes to --output or to standard output.
int CmdExport(const CommandArgs& args) {
  const Form form = FormOf(args);
  if (args.Operands().size() != 1) args.Usage("expected one schedule file");
  const std::string& input = args.Operands()[0];
  const std::string output = args.Value("--output");

  ScheduleHolder schedule;
  LoadChecked(schedule, input);
  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  std::string text;
  if (form == Form::kIcs) {
    IcsExportInput what;
    what.name = BaseName(input);
    what.stamp = StampSeconds();
    std::vector<std::string> notes;
    text = ScheduleToIcs(rules, what, &notes);
    for (const std::string& note : notes)
      fprintf(stderr, "maskschedule: note: %s: %s\n", input.c_str(), note.c_str());
  } else {
    text = ScheduleToJson(rules);
  }
  if (!output.empty()) {
    WriteFileReplacing(output, text);
  } else if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
    Fail(kExitIo, Format("cannot write to standard output: %s", strerror(errno)));
  }
  return kExitOk;
}

// The first operand is read and converted by the chosen form; the schedule file named second is
// written only after that succeeds.
int CmdImport(const CommandArgs& args) {
  const Form form = FormOf(args);
  if (args.Operands().size() != 2)
    args.Usage(form == Form::kIcs ? "expected a calendar file and a schedule file"
                                  : "expected a JSON file and a schedule file");
  const std::string& source = args.Operands()[0];
  const std::string& target = args.Operands()[1];

  // Everything is read and checked before the target is touched.
  ScheduleHolder schedule;
  if (form == Form::kIcs) {
    std::vector<std::string> notes;
    IcsProblem problem;
    if (!IcsToSchedule(ReadAll(source), &schedule, &notes, &problem))
      Fail(kExitInvalid, IcsProblemText(source, problem));
    for (const std::string& note : notes)
      fprintf(stderr, "maskschedule: note: %s %s\n", source.c_str(), note.c_str());
  } else {
    JsonToSchedule(ReadAll(source), source, &schedule);
  }
  // The count is taken before Save, so the report states the rules that were converted.
  const int count = schedule.GetScheduleArray().GetSize();
  if (!schedule.Save(target.c_str()))
    Fail(kExitIo, Format("cannot write %s (it is unchanged)", target.c_str()));
  printf("%s: %d rule%s written\n", target.c_str(), count, count == 1 ? "" : "s");
  return kExitOk;
}
