// edit: a schedule file in the library's own editing dialogs.
//
// Before any dialog opens, the file is read with the same check as 'check'
// (a damaged file is never opened, so a schedule read only in part is never
// saved) and it is made sure that the file can be replaced, so that nobody
// spends work on edits that cannot be saved. Then the list dialog runs on its
// rules. When the rules differ afterwards, the person is asked whether to
// save them; Cancel opens the list again where the person left it. The file is written only when the
// answer is Yes, as a whole, with the library's own file code; when that
// fails, the rules go to a recovery file instead, so no edit is ever lost.
#include <stdio.h>
#include <string.h>

#include <map>
#include <set>

#include "DurableFile.h"
#include "Lint.h"
#include "ToolPlatform.h"
#include "Tool.h"

namespace {

struct EditOptions {
  std::string path;
  std::string unitsFile;  // empty: no --units
  bool force = false;     // --force: replace a read-only file
};

EditOptions ParseOptions(const CommandArgs& args) {
  if (args.Operands().size() != 1) args.Usage("expected one schedule file");
  EditOptions options;
  options.path = args.Operands()[0];
  options.unitsFile = args.Value("--units");
  options.force = args.Has("--force");
  return options;
}

// Where the name in a path starts: after its folder part, if any.
size_t NameStart(const std::string& path) {
  const size_t at = path.find_last_of(kPathSeparators);
  return at == std::string::npos ? 0 : at + 1;
}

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

// ---------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------

// The units the property dialog offers: those of the units file, in its
// order, then every other unit id the rules name, once, in the order the
// rules first name them. Without a units file the rules' units are offered
// as they are; with one, those it does not list are offered under a marked
// name ("Dock (not in units.txt)"), so that a person sees where they come
// from.
struct OfferedUnits {
  CKwMaskScheduleKwsArray list;  // handed to the dialogs
  // The units offered under a marked name, as the rules first name them:
  // what a rule that newly names one of them stores.
  std::map<int, CKwMaskScheduleKws> unlisted;
  std::vector<int> unlistedOrder;
  std::string mark;  // what their names end with: " (not in units.txt)"
};

CKwMaskScheduleKws NamedUnit(int id, const std::string& name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  memcpy(unit.szName, name.data(), name.size() < KW_NAME_SIZE ? name.size() : KW_NAME_SIZE - 1);
  return unit;
}

OfferedUnits CollectUnits(CKwMaskScheduleArray& rules, const std::string& unitsFile) {
  OfferedUnits offered;
  std::set<int> known;
  if (!unitsFile.empty()) {
    for (const auto& entry : ReadUnitNames(unitsFile).names) {
      if (entry.second.size() >= KW_NAME_SIZE)
        Fail(kExitInvalid, Format("%s: the name of unit %d is longer than %d bytes",
                                  unitsFile.c_str(), entry.first, KW_NAME_SIZE - 1));
      CKwMaskScheduleKws unit = NamedUnit(entry.first, entry.second);
      if (!offered.list.Add(unit)) Fail(kExitIo, "out of memory");
      known.insert(entry.first);
    }
  }
  std::string& mark = offered.mark;
  mark = " (not in " + unitsFile.substr(NameStart(unitsFile)) + ")";
  if (mark.size() > 64) mark = " (not in the units file)";
  for (int i = 0; i < rules.GetSize(); ++i) {
    CKwMaskScheduleKwsArray& named = rules.GetAt(i).arKws;
    for (int k = 0; k < named.GetSize(); ++k) {
      CKwMaskScheduleKws& unit = named.GetAt(k);
      if (!known.insert(unit.nId).second) continue;
      if (unitsFile.empty()) {
        if (!offered.list.Add(unit)) Fail(kExitIo, "out of memory");
        continue;
      }
      offered.unlisted[unit.nId] = unit;
      offered.unlistedOrder.push_back(unit.nId);
      std::string name = NameBytes(unit);
      if (name.empty()) name = Format("unit %d", unit.nId);
      if (name.size() + mark.size() >= KW_NAME_SIZE) name.resize(KW_NAME_SIZE - 1 - mark.size());
      CKwMaskScheduleKws shown = NamedUnit(unit.nId, name + mark);
      if (!offered.list.Add(shown)) Fail(kExitIo, "out of memory");
    }
  }
  return offered;
}

// What the person is told about the units before the dialogs open.
void NoteUnits(const OfferedUnits& offered, const EditOptions& options, bool exists) {
  if (!offered.unlistedOrder.empty()) {
    const size_t n = offered.unlistedOrder.size();
    std::string ids;
    for (size_t i = 0; i < n && i < 10; ++i)
      ids += (i ? ", " : "") + std::to_string(offered.unlistedOrder[i]);
    if (n > 10) ids += ", ...";
    fprintf(stderr,
            "maskschedule edit: note: %zu unit%s the rules name %s not in %s (%s %s): offered as "
            "\"NAME%s\"; rules keep their own names\n",
            n, n == 1 ? "" : "s", n == 1 ? "is" : "are", options.unitsFile.c_str(),
            n == 1 ? "id" : "ids", ids.c_str(), offered.mark.c_str());
  }
  if (offered.list.GetSize() == 0) {
    const std::string where = exists ? options.path + " names none" : options.path + " is new";
    const std::string given =
        options.unitsFile.empty() ? "no --units was given" : options.unitsFile + " lists none";
    fprintf(stderr,
            "maskschedule edit: note: no units to offer (%s and %s); pass the host's units "
            "with --units UNITS, a text file with one \"ID NAME\" per line\n",
            where.c_str(), given.c_str());
  }
}

// The units each rule names before the session, by the rule's address: the
// list dialog edits stored rules in place, so a rule keeps its address.
typedef std::map<const MASK_SCHEDULE_EX*, std::vector<CKwMaskScheduleKws>> UnitSnapshot;

std::vector<CKwMaskScheduleKws> UnitsOf(MASK_SCHEDULE_EX& rule) {
  std::vector<CKwMaskScheduleKws> units;
  for (int k = 0; k < rule.arKws.GetSize(); ++k) units.push_back(rule.arKws.GetAt(k));
  return units;
}

UnitSnapshot SnapshotUnits(CKwMaskScheduleArray& rules) {
  UnitSnapshot snapshot;
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    snapshot[&rule] = UnitsOf(rule);
  }
  return snapshot;
}

bool SameUnits(const std::vector<CKwMaskScheduleKws>& a, const std::vector<CKwMaskScheduleKws>& b) {
  return a.size() == b.size() &&
         (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// The property dialog stores a rule's units anew on OK: the ticked ones, in
// the order offered, under the names offered. Afterwards each rule gets back
// what it named itself: the units it already named and still names keep
// their own names and order (the bytes of an unchanged rule stay as they
// were), and the units newly ticked follow, a marked one under the name the
// rules first gave it. A new rule that happens to reuse a deleted rule's
// address takes that rule's names for the units both name: names the
// schedule had for those units.
void RestoreOwnUnits(CKwMaskScheduleArray& rules, const UnitSnapshot& snapshot,
                     const OfferedUnits& offered) {
  for (int i = 0; i < rules.GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const std::vector<CKwMaskScheduleKws> now = UnitsOf(rule);
    std::set<int> ticked, had;
    for (const CKwMaskScheduleKws& unit : now) ticked.insert(unit.nId);
    std::vector<CKwMaskScheduleKws> result;
    const auto own = snapshot.find(&rule);
    if (own != snapshot.end()) {
      for (const CKwMaskScheduleKws& unit : own->second) {
        had.insert(unit.nId);
        if (ticked.count(unit.nId)) result.push_back(unit);
      }
    }
    for (const CKwMaskScheduleKws& unit : now) {
      if (had.count(unit.nId)) continue;
      const auto first = offered.unlisted.find(unit.nId);
      result.push_back(first != offered.unlisted.end() ? first->second : unit);
    }
    if (SameUnits(result, now)) continue;
    rule.arKws.DeleteAll();
    for (CKwMaskScheduleKws& unit : result)
      if (!rule.arKws.Add(unit)) Fail(kExitIo, "out of memory");
  }
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

// Makes sure, before anyone spends work, that the file can be replaced: a
// new file can be made in its folder (the folder exists and takes new
// files: the library's own file code tries, and removes its file again),
// and the file, when it exists, is not read-only unless --force says so.
KeptFileFacts CheckReplaceable(const EditOptions& options) {
  const std::string& path = options.path;
  KeptFileFacts facts = ReadKeptFileFacts(path);
  if (facts.readOnly && !options.force)
    Fail(kExitIo, path + " is read-only; use --force to replace it");
  KwDurableFile probe;
  if (!probe.Open(path.c_str()))
    Fail(kExitIo, Format("cannot write %s: %s (nothing was opened or changed)", path.c_str(),
                         SystemErrorText(probe.Error()).c_str()));
  probe.Abort();
  return facts;
}

// The schedule file's bytes for the rules, as the library's Save writes
// them: saved into a private temporary folder and read back. False when the
// temporary folder cannot take them.
bool ScheduleFileBytes(CKwMaskSchedule& schedule, std::string* bytes) {
  const std::string folder = MakePrivateTempFolder();
  if (folder.empty()) return false;
  const std::string file = folder + kPathSeparator + "rules.kws";
  bool ok = schedule.Save(file.c_str()) != 0;
  if (ok) {
    KwInputFile in;
    ok = in.Open(file.c_str()) != 0;
    char buffer[65536];
    long long n = 0;
    while (ok && (n = in.Read(buffer, sizeof(buffer))) > 0) bytes->append(buffer, (size_t)n);
    ok = ok && n == 0;
  }
  RemoveFile(file);
  RemoveEmptyFolder(folder);
  return ok;
}

// Writes the rules to path, replacing it as a whole or not at all; *why
// says why not ("replace: Is a directory").
bool WriteRules(const std::string& path, CKwMaskSchedule& schedule, const std::string* bytes,
                std::string* why) {
  if (!bytes) {
    if (schedule.Save(path.c_str())) return true;
    *why = "the library could not save it";
    return false;
  }
  KwDurableFile out;
  if (out.Open(path.c_str()) && out.Write(bytes->data(), bytes->size()) && out.Commit())
    return true;
  *why = std::string(out.Failure()) + ": " + SystemErrorText(out.Error());
  return false;
}

// A name for the recovery file in folder (a folder part of a path, its
// separator included; empty: the current folder) that nothing has yet:
// "plan.recovered.kws", then "plan.recovered-2.kws" and so on.
std::string RecoveryPath(const std::string& folder, const std::string& path) {
  const std::string name = path.substr(NameStart(path));
  const size_t dot = name.rfind('.');
  const bool extended = dot != std::string::npos && dot > 0;
  const std::string stem = extended ? name.substr(0, dot) : name;
  const std::string extension = extended ? name.substr(dot) : ".kws";
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = folder + stem + ".recovered" +
                                  (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
    if (!PathExists(candidate)) return candidate;
  }
  return "";
}

// The rules could not be saved to FILE: they go to a recovery file beside
// it, or else in the user's temporary folder, and the command fails with
// failed ("cannot write FILE (reason); it is unchanged"), naming the
// recovery file.
[[noreturn]] void Recover(const std::string& failed, const std::string& path,
                          CKwMaskSchedule& schedule, const std::string* bytes) {
  const int count = schedule.GetScheduleArray().GetSize();
  std::string why;
  std::string recovery = RecoveryPath(path.substr(0, NameStart(path)), path);
  if (recovery.empty() || !WriteRules(recovery, schedule, bytes, &why)) {
    const std::string folder = MakePrivateTempFolder();
    recovery = folder.empty() ? "" : RecoveryPath(folder + kPathSeparator, path);
    if (recovery.empty() || !WriteRules(recovery, schedule, bytes, &why)) {
      if (!folder.empty()) RemoveEmptyFolder(folder);
      Fail(kExitIo, failed + "; no recovery file could be written either (" + why +
                        "): the edits are lost");
    }
  }
  Fail(kExitIo, Format("%s; the edited rules (%d) are in %s", failed.c_str(), count,
                       recovery.c_str()));
}

// After a save: the warnings 'check' gives for the rules as saved.
void PrintWarnings(CKwMaskScheduleArray& rules) {
  KwCivilDate today;
  if (!LocalDate(&today.year, &today.month, &today.day)) return;
  for (const LintWarning& w : LintSchedule(rules, today))
    printf("warning: %s\n", LintLine(w).c_str());
}

}  // namespace

int CmdEdit(const CommandArgs& args) {
  const EditOptions options = ParseOptions(args);
  const std::string& path = options.path;

  ScheduleHolder schedule;
  schedule.Create();
  const bool exists = PathExists(path);
  if (exists) LoadChecked(schedule, path);
  const KeptFileFacts facts = CheckReplaceable(options);
  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  OfferedUnits offered = CollectUnits(rules, options.unitsFile);

  std::string why;
  if (!CanShowWindows(&why))
    Fail(kExitIo, "no display to show the editing dialogs on (" + why + "); nothing was written");
  if (!CanDrawText(&why))
    Fail(kExitIo, "the editing dialogs cannot show text: " + why + "; nothing was written");
  NoteUnits(offered, options, exists);

  const std::string before = RuleBytes(rules);
  const UnitSnapshot snapshot = SnapshotUnits(rules);
  const char* const notChanged = exists ? "it is unchanged" : "it was not created";
  // One list dialog for the session: run again after Cancel, it opens where
  // the person left it (the same row selected, scrolled as it was).
  CKwMaskScheduleDlg dialog;
  for (bool again = false;; again = true) {
    if (dialog.DoModal(&schedule, &offered.list, nullptr) == (unsigned int)-1) {
      // After Cancel the rules hold the session's edits: they are not lost.
      if (again) {
        std::string bytes;
        Recover(Format("the editing dialogs could not be opened again; %s is not saved and %s",
                       path.c_str(), notChanged),
                path, schedule, ScheduleFileBytes(schedule, &bytes) ? &bytes : nullptr);
      }
      Fail(kExitIo, "the editing dialogs could not be opened (no usable display); nothing was "
                    "written");
    }
    RestoreOwnUnits(rules, snapshot, offered);
    if (RuleBytes(rules) == before) {
      printf("%s: %s\n", path.c_str(),
             exists ? "unchanged, not written" : "no rule added, not created");
      return kExitOk;
    }
    const SaveAnswer answer = AskToSaveChanges(path);
    if (answer == SaveAnswer::kCancel) continue;  // back to the list, edits and all
    if (answer == SaveAnswer::kNo) {
      printf("%s: changes discarded, %s\n", path.c_str(), exists ? "not written" : "not created");
      return kExitOk;
    }
    break;
  }

  std::string bytes;
  const std::string* fileBytes = ScheduleFileBytes(schedule, &bytes) ? &bytes : nullptr;
  if (facts.readOnly && !AllowReplacing(path, facts, &why))
    Recover(Format("cannot write %s (%s); %s", path.c_str(), why.c_str(), notChanged), path,
            schedule, fileBytes);
  if (!WriteRules(path, schedule, fileBytes, &why)) {
    RestoreKeptFileFacts(path, facts);  // the old file, as it was
    Recover(Format("cannot write %s (%s); %s", path.c_str(), why.c_str(), notChanged), path,
            schedule, fileBytes);
  }
  RestoreKeptFileFacts(path, facts);
  const int count = rules.GetSize();
  printf("%s: saved, %d rule%s\n", path.c_str(), count, count == 1 ? "" : "s");
  PrintWarnings(rules);
  return kExitOk;
}
