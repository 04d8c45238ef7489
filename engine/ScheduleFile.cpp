// The schedule file: Save and Load, on the layout ScheduleRecord.h encodes.
//
// Save never touches the previous file until the new one is complete on the
// disk (DurableFile.h). Load trusts nothing it reads: a file that ends early
// or cannot be read keeps only the rules it holds in full and says so.
#include <stdint.h>
#include <string.h>

#include "DurableFile.h"
#include "KwListNodes.h"
#include "KwLogger.h"
#include "KwPodArray.h"
#include "MaskScheduleEngine.h"
#include "ScheduleRecord.h"

namespace {

const char* const kLoad = "CKwMaskScheduleEngine::Load";
const char* const kSave = "CKwMaskScheduleEngine::Save";

const size_t kHeaderSize = KwScheduleLayout::kHeaderSize;
const size_t kCountSize = KwScheduleLayout::kCountSize;
const size_t kRuleSize = KwScheduleLayout::kRuleSize;
const size_t kUnitSize = KwScheduleLayout::kUnitSize;
const int kMaxRules = KwScheduleLayout::kMaxRules;
const size_t kBufferSize = 256 * 1024;

// Appends a unit to a loaded rule's list straight from the file's bytes: the
// node is allocated as the list's Add allocates it (one heap block, the
// item not cleared first) and the unit is decoded into it, instead of being
// decoded into a unit of its own and then copied into the node. The lists
// here are the library's own (a rule it has just appended), so no override
// of Add is bypassed. Returns false, with the list unchanged, when there is
// no memory for the node.
bool AppendUnit(CKwMaskScheduleKwsArray& list, const unsigned char* p) {
  typedef KwListNodes<CKwMaskScheduleKws, CKwMaskScheduleKws&> Units;
  Units::Node* node = new (std::nothrow) Units::Node;
  if (!node) return false;
  KwDecodeUnitRecord(p, node->item);
  Units::Append(list, node);
  return true;
}

// Where Save's bytes go: the file (in large writes) or bytes in memory.
// Reserve hands out room for the next record, written in place.
class Sink {
 public:
  virtual ~Sink() {}
  // Room for n <= kBufferSize bytes, or null when writing out failed.
  virtual unsigned char* Reserve(size_t n) = 0;
  // Writes out what is still held; false when that failed.
  virtual bool Finish() = 0;
};

// Collects records in a buffer and hands it to the file in big writes.
class FileSink : public Sink {
 public:
  // total: the bytes Save will write, so that a small schedule does not
  // take a large buffer. Ok() tells whether there was memory for it.
  FileSink(KwDurableFile& file, size_t total)
      : m_file(file), m_size(total < kBufferSize ? (total > kUnitSize ? total : kUnitSize) : kBufferSize),
        m_used(0) {
    m_buffer.Reserve(m_size);
  }
  bool Ok() const { return m_buffer.Capacity() >= m_size; }

  unsigned char* Reserve(size_t n) override {
    if (m_size - m_used < n && !Finish()) return nullptr;
    unsigned char* p = m_buffer.Data() + m_used;
    m_used += n;
    return p;
  }
  bool Finish() override {
    if (m_used == 0) return true;
    size_t n = m_used;
    m_used = 0;
    return m_file.Write(m_buffer.Data(), n) != 0;
  }

 private:
  KwDurableFile& m_file;
  size_t m_size;
  KwPodArray<unsigned char> m_buffer;
  size_t m_used;
};

// Writes the records straight into bytes sized for all of them. Reserve
// fails (null) only when there is no memory.
class BytesSink : public Sink {
 public:
  BytesSink(KwPodArray<unsigned char>& out, size_t total) : m_out(out), m_used(0) {
    m_out.Clear();
    m_out.Reserve(total);
  }
  unsigned char* Reserve(size_t n) override {
    if (m_out.Size() - m_used < n && !m_out.Resize(m_used + n)) return nullptr;
    unsigned char* p = m_out.Data() + m_used;
    m_used += n;
    return p;
  }
  bool Finish() override {
    m_out.Resize(m_used);  // never larger than what was reserved
    return true;
  }

 private:
  KwPodArray<unsigned char>& m_out;
  size_t m_used;
};

// The size of the file the rules make.
size_t FileSize(CKwMaskScheduleArray& rules) {
  size_t total = kHeaderSize + kCountSize;
  const int count = rules.GetSize();
  for (int i = 0; i < count; ++i)
    total += kRuleSize + (size_t)rules.GetAt(i).arKws.GetSize() * kUnitSize;
  return total;
}

// Encodes the header, the count and every rule with its units, in list
// order. False when the sink failed.
bool WriteRules(CKwMaskScheduleArray& rules, Sink& sink) {
  const int count = rules.GetSize();
  unsigned char* p = sink.Reserve(kHeaderSize + kCountSize);
  if (!p) return false;
  KwEncodeScheduleHeader(count, p);
  for (int i = 0; i < count; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const int units = rule.arKws.GetSize();
    p = sink.Reserve(kRuleSize);
    if (!p) return false;
    KwEncodeRuleRecord(rule, units, p);
    for (int j = 0; j < units; ++j) {
      p = sink.Reserve(kUnitSize);
      if (!p) return false;
      KwEncodeUnitRecord(rule.arKws.GetAt(j), p);
    }
  }
  return sink.Finish();
}

// Where Load's bytes come from: the file (read in large chunks into a
// buffer) or bytes in memory (handed out in place, without a copy).
class Source {
 public:
  virtual ~Source() {}
  // Copies up to size bytes; the count copied, 0 at the end, -1 on a read
  // error.
  virtual long long Read(void* data, size_t size) = 0;
  // The total size, or -1 when unknown.
  virtual long long Size() const = 0;
  // The system's error code after a failed Read.
  virtual int Error() const = 0;
  // All the bytes at once, when the source holds them in memory; else null.
  virtual const unsigned char* Bytes() const { return nullptr; }
};

class FileSource : public Source {
 public:
  explicit FileSource(KwInputFile& file) : m_file(file) {}
  long long Read(void* data, size_t size) override { return m_file.Read(data, size); }
  long long Size() const override { return m_file.Size(); }
  int Error() const override { return m_file.Error(); }

 private:
  KwInputFile& m_file;
};

class MemorySource : public Source {
 public:
  MemorySource(const void* data, size_t size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(size), m_pos(0) {}
  long long Read(void* data, size_t size) override {
    size_t n = size < m_size - m_pos ? size : m_size - m_pos;
    if (n) memcpy(data, m_data + m_pos, n);
    m_pos += n;
    return (long long)n;
  }
  long long Size() const override { return (long long)m_size; }
  int Error() const override { return 0; }
  const unsigned char* Bytes() const override { return m_data; }

 private:
  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos;
};

// Hands out the source's records in place: from a buffer refilled in large
// chunks, or straight from the source's bytes when it holds them all. Ok()
// tells whether there was memory for the buffer.
class Reader {
 public:
  explicit Reader(Source& source) : m_source(source), m_pos(0), m_end(0), m_bEof(false), m_bError(false) {
    m_data = source.Bytes();
    if (m_data) {
      m_end = (size_t)source.Size();
      m_bEof = true;
      return;
    }
    // No larger than the file (but room for the largest record), so that
    // a small file does not take a large buffer.
    const long long size = source.Size();
    m_size = size >= 0 && (unsigned long long)size < kBufferSize ? (size_t)size : kBufferSize;
    if (m_size < kHeaderSize + kCountSize) m_size = kHeaderSize + kCountSize;
    m_buffer.Reserve(m_size);
    m_data = m_buffer.Data();
  }
  bool Ok() const { return m_data != nullptr; }

  // The next n bytes (n <= 264), or null when the source ends before them or
  // cannot be read; the bytes that were there stay in Available().
  const unsigned char* Take(size_t n) {
    if (m_end - m_pos < n) {
      if (m_bEof || m_bError) return nullptr;
      memmove(m_buffer.Data(), m_buffer.Data() + m_pos, m_end - m_pos);
      m_end -= m_pos;
      m_pos = 0;
      while (m_end < n) {
        if (m_bEof || m_bError) return nullptr;
        long long got = m_source.Read(m_buffer.Data() + m_end, m_size - m_end);
        if (got < 0)
          m_bError = true;
        else if (got == 0)
          m_bEof = true;
        else
          m_end += (size_t)got;
      }
    }
    const unsigned char* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  const unsigned char* Data() const { return m_data + m_pos; }
  size_t Available() const { return m_end - m_pos; }
  bool Failed() const { return m_bError; }

 private:
  Source& m_source;
  KwPodArray<unsigned char> m_buffer;
  const unsigned char* m_data;  // the buffer, or the source's own bytes
  size_t m_size = 0;            // of the buffer
  size_t m_pos;
  size_t m_end;
  bool m_bEof;
  bool m_bError;
};

// Reads a schedule from source and appends its rules to rules; path names
// the source in the reports, which come from reporter. Load trusts nothing
// it reads. *appended is set once the header and the count were good: from
// then on rules may have been added, and the engine arms them again.
int LoadRules(CKwMaskScheduleArray& rules, Source& source, const char* path, const void* reporter,
              bool* appended) {
  int count = 0;
  int loaded = 0;
  *appended = false;
  bool partial = false;  // the last rule in the list is still being read
  try {
    Reader reader(source);
    if (!reader.Ok()) {
      CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "C++ exception");  // no memory
      return 0;
    }
    const unsigned char* p = reader.Take(kHeaderSize);
    const unsigned char* header = p ? p : reader.Data();
    size_t headerBytes = p ? kHeaderSize : reader.Available();
    if (!KwScheduleHeaderMatches(header, headerBytes)) {
      if (reader.Failed()) {
        CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "Can't read %s (error %d); nothing loaded", path,
                       source.Error());
        return 0;
      }
      // Not a schedule file (or another version): hosts take this as
      // "nothing to load", so it is not a failure.
      CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad,
                     "%s is not a schedule file (header does not match); nothing loaded", path);
      return 1;
    }
    if (p) p = reader.Take(kCountSize);
    if (!p) {
      if (reader.Failed())
        CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "Can't read %s (error %d); nothing loaded", path,
                       source.Error());
      else
        CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad,
                       "%s: file ends early: no rule count; nothing loaded", path);
      return 0;
    }
    count = KwDecodeRuleCount(p);
    if (!KwRuleCountValid(count)) {
      CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad,
                     "%s: rule count %d is outside 0..%d; nothing loaded", path, count, kMaxRules);
      return 0;
    }
    *appended = true;

    // What the rest of the file can hold bounds every unit count, so a
    // damaged count costs no more than the file's own size.
    long long left = source.Size() >= 0 ? source.Size() - (long long)(kHeaderSize + kCountSize) : -1;
    // Every rule is built in place in its own list node, as the engine's Add
    // would store it (a deep copy, armed), so that each rule and each unit
    // costs one allocation and no copy. A rule the file cuts short is taken
    // out again; a rule or unit without memory is dropped, as Add drops it.
    bool complete = true;
    MASK_SCHEDULE_EX dropped;  // read into, and not kept, when a rule has no node
    for (int i = 0; i < count; ++i) {
      p = reader.Take(kRuleSize);
      if (!p) {
        complete = false;
        break;
      }
      if (left >= 0) left -= (long long)kRuleSize;
      MASK_SCHEDULE_EX* rule = &dropped;
      if (rules.AddEmpty()) {
        rule = &rules.GetAt(rules.GetSize() - 1);
        partial = true;
      }
      const int32_t units = KwUnitsToRead(KwDecodeRuleRecord(p, *rule));
      rule->bActive = 1;
      if (left >= 0 && (long long)units > left / (long long)kUnitSize) {
        complete = false;  // the file cannot hold them
      }
      for (int32_t j = 0; j < units && complete; ++j) {
        p = reader.Take(kUnitSize);
        if (!p)
          complete = false;
        else if (partial)
          AppendUnit(rule->arKws, p);  // no memory: the unit is dropped
      }
      if (!complete) {
        if (partial) rules.DeleteLast();
        partial = false;
        break;
      }
      partial = false;
      if (left >= 0) left -= (long long)units * (long long)kUnitSize;
      ++loaded;
    }
    if (!complete) {
      if (reader.Failed())
        CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "Can't read %s (error %d): read %d of %d rules",
                       path, source.Error(), loaded, count);
      else
        CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "%s: file ends early: read %d of %d rules", path,
                       loaded, count);
      return 0;
    }
    return 1;
  } catch (...) {
    if (partial) rules.DeleteLast();
    CKwLogger::Log(0, KW_LOG_ERROR, reporter, kLoad, "C++ exception");
    return 0;
  }
}

}  // namespace

int CKwMaskScheduleEngine::Save(const char* path) {
  if (!path) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSave, "No file name given; nothing saved");
    return 0;
  }
  const int count = m_arSchedule.GetSize();
  if (count > kMaxRules) {
    // Load refuses such a file, so writing it would lose the schedule.
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSave,
                   "%d rules are more than a schedule file holds (%d); %s is unchanged", count,
                   kMaxRules, path);
    return 0;
  }
  try {
    KwDurableFile out;  // removes its temporary file on every way out
    bool ok = out.Open(path) != 0;
    if (ok) {
      FileSink sink(out, FileSize(m_arSchedule));
      if (!sink.Ok()) {
        CKwLogger::Log(0, KW_LOG_ERROR, this, kSave, "C++ exception");  // no memory
        return 0;
      }
      ok = WriteRules(m_arSchedule, sink) && out.Commit();
    }
    if (!ok) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kSave,
                     "Can't save %s: %s failed (error %d); the previous file is unchanged", path,
                     out.Failure(), out.Error());
      return 0;
    }
    return 1;
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSave, "C++ exception");
    return 0;
  }
}

int CKwMaskScheduleEngine::SaveBytes(KwPodArray<unsigned char>* out) {
  if (!out) return 0;
  const int count = m_arSchedule.GetSize();
  if (count > kMaxRules) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSave,
                   "%d rules are more than a schedule file holds (%d); nothing saved", count,
                   kMaxRules);
    return 0;
  }
  try {
    BytesSink sink(*out, FileSize(m_arSchedule));
    if (!WriteRules(m_arSchedule, sink)) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kSave, "C++ exception");  // no memory
      return 0;
    }
    return 1;
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSave, "C++ exception");
    return 0;
  }
}

int CKwMaskScheduleEngine::Load(const char* path) {
  if (!path) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kLoad, "No file name given; nothing loaded");
    return 0;
  }
  KwInputFile in;
  try {
    if (!in.Open(path)) return 0;  // no file yet is normal: not reported
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kLoad, "C++ exception");
    return 0;
  }
  FileSource source(in);
  bool appended = false;
  const int result = LoadRules(m_arSchedule, source, path, this, &appended);
  if (appended) RequestRearm();
  return result;
}

int CKwMaskScheduleEngine::LoadBytes(const void* data, size_t size, const char* name) {
  if (!data && size) return 0;
  MemorySource source(data, size);
  bool appended = false;
  const int result = LoadRules(m_arSchedule, source, name ? name : "(memory)", this, &appended);
  if (appended) RequestRearm();
  return result;
}
