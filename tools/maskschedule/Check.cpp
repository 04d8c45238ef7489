// check: is a file a valid schedule file, and do its rules do what they seem
// to? The layout is diagnosed by FileCheck.cpp, the rules by Lint.cpp.
#include <stdio.h>

#include <nlohmann/json.hpp>

#include "FileCheck.h"
#include "Lint.h"
#include "Tool.h"
#include "ToolPlatform.h"
#include "ZoneClock.h"

using nlohmann::ordered_json;

namespace {

// Ends the command with kExitIo when the platform cannot give the local date.
KwCivilDate LocalToday() {
  KwCivilDate today;
  if (!LocalDate(&today.year, &today.month, &today.day))
    Fail(kExitIo, "cannot read the local date");
  return today;
}

// Every warning carries code, rules and message. Opposite-value warnings add time, days and
// per-unit views. Clock warnings add time, date and firesAt, which is null when empty. Unit-name
// warnings add the unit and its names converted from Latin-1 to UTF-8. Other codes carry only the
// common fields.
ordered_json WarningToJson(const LintWarning& w) {
  ordered_json j = ordered_json::object();
  j["code"] = LintCodeName(w.code);
  j["rules"] = w.rules;
  j["message"] = w.reason;
  if (w.code == LintCode::kOppositeValues) {
    j["time"] = w.time;
    j["days"] = w.days;
    j["units"] = ordered_json::array();
    for (const LintUnitViews& u : w.units)
      j["units"].push_back(ordered_json{{"id", u.unitId}, {"views", u.views}});
  } else if (w.code == LintCode::kClockForward || w.code == LintCode::kClockBack) {
    j["time"] = w.time;
    j["date"] = w.date;
    j["firesAt"] = w.firesAt.empty() ? ordered_json() : ordered_json(w.firesAt);
  } else if (w.code == LintCode::kUnitNames) {
    j["unit"] = w.unitId;
    j["names"] = ordered_json::array();
    for (const std::string& name : w.names) j["names"].push_back(Latin1ToUtf8(name));
  }
  return j;
}

}  // namespace

// Reads the file's layout first, then loads it with the library and requires the same rule count.
// It then lints the rules against a year of the zone's clock from today, and prints the result as
// JSON or text.
int CmdCheck(const CommandArgs& args) {
  if (args.Operands().size() != 1) args.Usage("expected one schedule file");
  const std::string& path = args.Operands()[0];
  const std::string todayText = args.Value("--today");
  const bool strict = args.Has("--strict"), json = args.Has("--json");
  // The zone first: today is the date its clock shows.
  ZoneClock clock = ZoneClock::Open(args.Value("--tz"));
  KwCivilDate today;
  if (todayText.empty())
    today = LocalToday();
  else if (!ParseDate(todayText, &today))
    Fail(kExitUsage, "bad date '" + todayText + "': expected a calendar date YYYY-MM-DD");

  // An invalid layout ends the command before the library ever reads the file.
  FileDiagnosis d = DiagnoseScheduleFile(path);
  if (!d.valid) Fail(kExitInvalid, path + ": " + d.problem);
  // The library must agree with the layout: it loads exactly these rules.
  ScheduleHolder schedule;
  // Load must return 1, and the library's rule count must equal the one the layout diagnosis
  // counted.
  if (schedule.Load(path.c_str()) != 1 || schedule.GetScheduleArray().GetSize() != d.ruleCount)
    Fail(kExitInvalid, Format("%s: the layout is valid but the library does not load its %d rules",
                              path.c_str(), d.ruleCount));
  // The clock's changes over the year from today.
  clock.Cover(WallSeconds(today, 0), WallSeconds(KwAddMonths(today, 12), 0));
  const std::vector<LintWarning> warnings =
      LintSchedule(schedule.GetScheduleArray(), today, &clock);

  if (json) {
    ordered_json j = ordered_json::object();
    j["file"] = path;
    j["ruleCount"] = d.ruleCount;
    j["unitCount"] = d.unitCount;
    j["size"] = d.size;
    j["notes"] = d.notes;
    j["today"] = DateText(today);
    j["warnings"] = ordered_json::array();
    for (const LintWarning& w : warnings) j["warnings"].push_back(WarningToJson(w));
    // Indent of 2; invalid UTF-8 in a string is replaced instead of making dump throw.
    printf("%s\n", j.dump(2, ' ', false, ordered_json::error_handler_t::replace).c_str());
  } else {
    printf("%s: valid schedule file: %d rule%s, %lld unit%s, %lld bytes\n", path.c_str(),
           d.ruleCount, d.ruleCount == 1 ? "" : "s", d.unitCount, d.unitCount == 1 ? "" : "s",
           d.size);
    for (const std::string& note : d.notes) printf("note: %s\n", note.c_str());
    for (const LintWarning& w : warnings) printf("warning: %s\n", LintLine(w).c_str());
  }
  // Runs after the output is printed, so a strict failure still shows every warning.
  if (strict && !warnings.empty())
    Fail(kExitInvalid, Format("%s: %zu warning%s, and --strict makes warnings an error",
                              path.c_str(), warnings.size(), warnings.size() == 1 ? "" : "s"));
  return kExitOk;
}
