// Diagnosis of a schedule file from its byte layout, read with the library's
// codec of it (ScheduleRecord.h). The verdict follows what the library's Load
// accepts: every announced rule must be held in full; bytes after the last
// rule are ignored; a negative unit count reads as no units.
#include "FileCheck.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "ScheduleRecord.h"
#include "ToolBase.h"
#include "ToolPlatform.h"

namespace {

const long long kHeaderTextSize = KwScheduleLayout::kHeaderTextSize;  // with its zero byte
const long long kCountOffset = KwScheduleLayout::kCountOffset;
const long long kRulesStart = KwScheduleLayout::kRulesOffset;
const long long kRuleSize = KwScheduleLayout::kRuleSize;

// Owns the open file for one diagnosis. Construction calls Fail when the path cannot be opened or
// is not a regular file, and the stream is closed on destruction.
class File {
 public:
  explicit File(const std::string& path) : m_path(path), m_f(fopen(path.c_str(), "rb")) {
    if (!m_f) Fail(kExitIo, Format("cannot open %s: %s", path.c_str(), strerror(errno)));
    int error = 0;
    // The stream is closed here because a destructor does not run for an object whose constructor
    // did not finish.
    if (!RegularFileSize(m_f, &m_size, &error)) {
      fclose(m_f);
      Fail(kExitIo, Format("cannot read %s: %s", path.c_str(),
                           error ? strerror(error) : "not a regular file"));
    }
  }
  ~File() { fclose(m_f); }
  long long Size() const { return m_size; }
  // Reads n bytes at offset; the caller has made sure the file holds them.
  void ReadAt(long long offset, unsigned char* p, size_t n) {
    // A short read is either a stream error or a file that shrank after its size was taken; the
    // message tells which.
    if (!SeekFile(m_f, offset) || fread(p, 1, n, m_f) != n)
      Fail(kExitIo, Format("cannot read %s at byte %lld: %s", m_path.c_str(), offset,
                           ferror(m_f) ? strerror(errno) : "the file became shorter"));
  }

 private:
  std::string m_path;
  FILE* m_f;
  long long m_size;
};

// Called with the failing rule's index, which equals the number of rules before it that fit in
// full: rule 3 (index 2) short gives "the library loads only the first 2 rules".
std::string Keeps(int complete) {
  if (complete == 0) return "the library loads no rule from it";
  if (complete == 1) return "the library loads only the first rule";
  return Format("the library loads only the first %d rules", complete);
}

}  // namespace

FileDiagnosis DiagnoseScheduleFile(const std::string& path) {
  FileDiagnosis d;
  File file(path);
  d.size = file.Size();

  unsigned char header[kHeaderTextSize];
  // Reading at most the file's size keeps ReadAt inside the file; a 5-byte file hands only its 5
  // bytes to the header match.
  const long long headerBytes = d.size < kHeaderTextSize ? d.size : kHeaderTextSize;
  file.ReadAt(0, header, (size_t)headerBytes);
  if (!KwScheduleHeaderMatches(header, (size_t)headerBytes)) {
    std::string found((const char*)header, (size_t)headerBytes);
    size_t zero = found.find('\0');
    if (zero != std::string::npos) found.resize(zero);
    if (found.size() > 40) found.resize(40);
    d.problem = Format(
        "not a schedule file: the header does not match (expected \"%s\" and a zero byte at "
        "byte 0, found \"%s\"%s)",
        KwScheduleLayout::kHeaderText, Printable(found).c_str(),
        d.size < kHeaderTextSize ? Format(" in a file of %lld bytes", d.size).c_str() : "");
    return d;
  }
  // The count takes bytes kCountOffset to kRulesStart - 1, so a file shorter than kRulesStart
  // cannot hold all of it.
  if (d.size < kRulesStart) {
    d.problem = Format(
        "file ends early: no rule count (the count takes bytes %lld to %lld, file has %lld "
        "bytes)",
        kCountOffset, kRulesStart - 1, d.size);
    return d;
  }
  unsigned char count[KwScheduleLayout::kCountSize];
  file.ReadAt(kCountOffset, count, sizeof(count));
  const int32_t rules = KwDecodeRuleCount(count);
  // The count is checked before the loop, so a bad count never decides how many records are read.
  if (!KwRuleCountValid(rules)) {
    d.problem = Format("bad rule count %d at byte %lld (a schedule file holds 0 to %d rules)",
                       (int)rules, kCountOffset, KwScheduleLayout::kMaxRules);
    return d;
  }
  // Set from the header even when a later rule turns out short; completeRules tells how many were
  // held in full.
  d.ruleCount = rules;

  long long pos = kRulesStart;
  for (int i = 0; i < rules; ++i) {
    // The fixed-size part of a record must fit before its unit count can be read from it.
    if (d.size - pos < kRuleSize) {
      d.problem = Format("rule %d of %d (index %d) ends at byte %lld or later, file has %lld "
                         "bytes; %s",
                         i + 1, (int)rules, i, pos + kRuleSize, d.size, Keeps(i).c_str());
      return d;
    }
    unsigned char record[kRuleSize];
    file.ReadAt(pos, record, (size_t)kRuleSize);
    const int32_t stored = KwRuleRecordUnitCount(record);
    if (stored < 0)
      d.notes.push_back(Format("rule %d (index %d) at byte %lld has a negative unit count (%d); "
                               "it is read as a rule without units",
                               i + 1, i, pos, (int)stored));
    const int32_t units = KwUnitsToRead(stored);
    // The record's length depends on the units read, so end is the first byte after this rule and
    // where the next one starts.
    const long long end = pos + KwRuleRecordSize(units);
    if (end > d.size) {
      d.problem = Format("rule %d of %d (index %d, %d unit%s) ends at byte %lld, file has %lld "
                         "bytes; %s",
                         i + 1, (int)rules, i, (int)units, units == 1 ? "" : "s", end, d.size,
                         Keeps(i).c_str());
      return d;
    }
    d.unitCount += units;
    d.completeRules = i + 1;
    pos = end;
  }
  // Trailing bytes are only a note: the file stays valid, matching what Load accepts.
  if (pos < d.size)
    d.notes.push_back(Format("%lld byte%s after the last rule (from byte %lld) are ignored",
                             d.size - pos, d.size - pos == 1 ? "" : "s", pos));
  // Reached only when every announced rule was held in full.
  d.valid = true;
  return d;
}
