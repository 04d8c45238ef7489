// Shared helpers of the maskschedule tool (see Tool.h).
#include "Tool.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "DurableFile.h"
#include "FileCheck.h"
#include "ScheduleRecord.h"
#include "ToolPlatform.h"

// ---------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------

const char* const kWeekdayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The shape and the digits are checked first, so each atoi sees only digits; "2024-02-30" then
// fails the calendar check.
bool ParseDate(const std::string& text, KwCivilDate* out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  KwCivilDate d;
  d.year = atoi(text.substr(0, 4).c_str());
  d.month = atoi(text.substr(5, 2).c_str());
  d.day = atoi(text.substr(8, 2).c_str());
  // Four digits cap the year at 9999, so only the lower bound needs a test.
  if (d.year < 1601 || !KwIsCalendarDate(d.year, d.month, d.day)) return false;
  *out = d;
  return true;
}

std::string DateText(const KwCivilDate& d) {
  return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

// ---------------------------------------------------------------------------
// Rules and units
// ---------------------------------------------------------------------------

std::string RuleTimeText(const MASK_SCHEDULE& rule) {
  return Format("%02d:%02d:%02d", rule.stTime.wHour, rule.stTime.wMinute, rule.stTime.wSecond);
}

std::string RuleDaysText(const MASK_SCHEDULE& rule) {
  // A special-day rule shows only its date; its weekday flags are not read.
  if (rule.bSpecialDay)
    return Format("%02d/%02d/%04d", rule.stDate.wDay, rule.stDate.wMonth, rule.stDate.wYear);
  std::string days;
  // Index 0 is Sunday, matching kWeekdayNames.
  for (int k = 0; k < 7; ++k) {
    if (!rule.bWeekDay[k]) continue;
    if (!days.empty()) days += ",";
    days += kWeekdayNames[k];
  }
  return days;
}

int RuleSecondsOfDay(const MASK_SCHEDULE& rule) { return KwSecondsOfDay(rule.stTime); }

std::string NameBytes(const CKwMaskScheduleKws& unit) {
  // The search is bounded by KW_NAME_SIZE because a name may fill the whole field with no zero
  // byte.
  const void* zero = memchr(unit.szName, 0, KW_NAME_SIZE);
  size_t n = zero ? (size_t)((const char*)zero - unit.szName) : (size_t)KW_NAME_SIZE;
  return std::string(unit.szName, n);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

void LoadChecked(CKwMaskSchedule& schedule, const std::string& path) {
  // The diagnosis comes first, so a damaged file ends the command with its problem before the
  // library reads it.
  FileDiagnosis d = DiagnoseScheduleFile(path);
  if (!d.valid) Fail(kExitInvalid, path + ": " + d.problem);
  for (const std::string& note : d.notes)
    fprintf(stderr, "maskschedule: note: %s: %s\n", path.c_str(), note.c_str());
  // The schedule may already hold rules, so only the rules this Load adds are counted against the
  // diagnosis.
  const int before = schedule.GetScheduleArray().GetSize();
  if (!schedule.Load(path.c_str()) ||
      schedule.GetScheduleArray().GetSize() - before != d.completeRules)
    Fail(kExitInvalid, Format("%s: the library could not load the file's %d rules", path.c_str(),
                              d.completeRules));
}

const std::string* UnitNames::Find(int id) const {
  // A linear search returning the first entry with the id; ReadUnitNames keeps ids unique.
  for (const auto& entry : names)
    if (entry.first == id) return &entry.second;
  return nullptr;
}

std::string ReadAll(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) Fail(kExitIo, Format("cannot open %s: %s", path.c_str(), strerror(errno)));
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
  bool bad = ferror(f) != 0;
  fclose(f);
  if (bad) Fail(kExitIo, Format("cannot read %s", path.c_str()));
  return text;
}

UnitNames ReadUnitNames(const std::string& path) {
  std::string text = ReadAll(path);

  UnitNames result;
  size_t pos = 0;
  int lineNo = 0;
  // Each '\n' ends a line; a last line without one is still read, and an empty file gives no
  // names.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // CRLF line ends are accepted by dropping the '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t b = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is '#' are skipped.
    if (b == std::string::npos || line[b] == '#') continue;
    // The id is the first word; the name is the rest of the line, with inner blanks kept and
    // trailing ones trimmed: "7  Front door " gives 7 and "Front door".
    size_t idEnd = line.find_first_of(" \t", b);
    size_t nameStart = idEnd == std::string::npos ? std::string::npos
                                                  : line.find_first_not_of(" \t", idEnd);
    long long id = 0;
    // A line holding only an id has no name start and fails here too.
    if (nameStart == std::string::npos ||
        !ParseInt(line.substr(b, idEnd - b), INT32_MIN, INT32_MAX, &id))
      Fail(kExitInvalid, Format("%s line %d: expected a unit id and a name (\"ID NAME\")",
                                path.c_str(), lineNo));
    std::string name = line.substr(nameStart);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    // A duplicate id fails rather than replacing the earlier name.
    if (result.Find((int)id))
      Fail(kExitInvalid, Format("%s line %d: unit %lld is named twice", path.c_str(), lineNo, id));
    result.names.emplace_back((int)id, name);
  }
  return result;
}

void WriteFileReplacing(const std::string& path, const std::string& text) {
  KwDurableFile file;
  // The steps stop at the first failure, and the error text comes from that step's code.
  if (!file.Open(path.c_str()) || !file.Write(text.data(), text.size()) || !file.Commit())
    Fail(kExitIo,
         Format("cannot write %s: %s", path.c_str(), SystemErrorText(file.Error()).c_str()));
}
