// edit: a schedule file in the library's own editing dialogs.
//
// The file is read with the same check as 'check' (a damaged file is never
// opened, so a schedule read only in part is never saved), the list dialog
// runs on its rules, and afterwards the file is written with the library's
// durable Save only when the rules differ from what was read.
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "ToolPlatform.h"
#include "Tool.h"

namespace {

// Appends the bytes of one value, as the schedule file holds them.
template <class T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Every field the schedule file keeps of every rule, in file order: the
// rules differ from another set exactly when these bytes do.
std::string RuleBytes(CKwMaskScheduleArray& rules) {
  std::string out;
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    Append(out, rule.bMask);
    Append(out, rule.bEnable);
    Append(out, rule.stTime);
    Append(out, rule.bSpecialDay);
    Append(out, rule.bWeekDay);  // the whole weekday/date storage
    const int units = rule.arKws.GetSize();
    Append(out, units);
    for (int k = 0; k < units; ++k) Append(out, rule.arKws.GetAt(k));
  }
  return out;
}

// The units the property dialog offers: the units file's, or else every
// unit id the rules name, once, with the name of its first mention.
void CollectUnits(CKwMaskScheduleArray& rules, const std::string& unitsFile,
                  CKwMaskScheduleKwsArray* units) {
  if (!unitsFile.empty()) {
    for (const auto& entry : ReadUnitNames(unitsFile).names) {
      if (entry.second.size() >= KW_NAME_SIZE)
        Fail(kExitInvalid, Format("%s: the name of unit %d is longer than %d bytes",
                                  unitsFile.c_str(), entry.first, KW_NAME_SIZE - 1));
      CKwMaskScheduleKws unit;
      memset(&unit, 0, sizeof(unit));
      unit.nId = entry.first;
      memcpy(unit.szName, entry.second.data(), entry.second.size());
      if (!units->Add(unit)) Fail(kExitIo, "out of memory");
    }
    return;
  }
  std::set<int> known;
  for (int i = 0; i < rules.GetSize(); ++i) {
    CKwMaskScheduleKwsArray& named = rules.GetAt(i).arKws;
    for (int k = 0; k < named.GetSize(); ++k) {
      CKwMaskScheduleKws& unit = named.GetAt(k);
      if (known.insert(unit.nId).second && !units->Add(unit)) Fail(kExitIo, "out of memory");
    }
  }
}

}  // namespace

int CmdEdit(const std::vector<std::string>& args) {
  std::string path, unitsFile;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--units") {
      if (i + 1 >= args.size() || args[i + 1].compare(0, 2, "--") == 0)
        Fail(kExitUsage, a + " needs a value (see 'maskschedule edit --help')");
      unitsFile = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      Fail(kExitUsage, "unknown option " + a + " (see 'maskschedule edit --help')");
    } else if (path.empty()) {
      path = a;
    } else {
      Fail(kExitUsage, "expected one schedule file (see 'maskschedule edit --help')");
    }
  }
  if (path.empty()) Fail(kExitUsage, "expected one schedule file (see 'maskschedule edit --help')");

  ScheduleHolder schedule;
  schedule.Create();
  std::error_code error;
  const bool exists =
      std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
  if (exists) LoadChecked(schedule, path);
  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  CKwMaskScheduleKwsArray units;
  CollectUnits(rules, unitsFile, &units);

  std::string why;
  if (!CanShowWindows(&why))
    Fail(kExitIo, "no display to show the editing dialogs on (" + why + "); nothing was written");

  const std::string before = RuleBytes(rules);
  CKwMaskScheduleDlg dialog;
  if (dialog.DoModal(&schedule, &units, nullptr) == (unsigned int)-1)
    Fail(kExitIo, "the editing dialogs could not be opened (no usable display); nothing was "
                  "written");
  const int count = rules.GetSize();
  if (RuleBytes(rules) == before) {
    printf("%s: %s\n", path.c_str(), exists ? "unchanged, not written" : "no rule added, not created");
    return kExitOk;
  }
  if (!schedule.Save(path.c_str()))
    Fail(kExitIo, Format("cannot write %s (%s)", path.c_str(),
                         exists ? "it is unchanged" : "it was not created"));
  printf("%s: saved, %d rule%s\n", path.c_str(), count, count == 1 ? "" : "s");
  return kExitOk;
}
