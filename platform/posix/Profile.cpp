// INI profile functions, Linux stand-in (rules in Profile.h).
//
// Each call reads the whole file into one block and parses it into a table
// of lines that point into that block; a write then streams the file out
// again from the table, with the one change made on the way.
#include "Profile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

// A piece of the file's text: start and length, not terminated.
struct Span {
  const char* p;
  size_t n;
};

struct Line {
  Span raw;  // the line as in the file, without its line end
  enum Kind { kOther, kSection, kKey } kind;
  Span name;   // section or key name, trimmed
  Span value;  // key value, trimmed
};

// The file's text and its lines. Everything is freed by the destructor.
class IniText {
 public:
  IniText() : m_text(nullptr), m_lines(nullptr), m_count(0), m_eol("\r\n") {}
  ~IniText() {
    free(m_text);
    free(m_lines);
  }
  IniText(const IniText&) = delete;
  IniText& operator=(const IniText&) = delete;

  // Reads and parses the file; a missing or unreadable file gives no lines.
  // False only when there is no memory for it.
  bool Parse(const char* file);

  size_t Count() const { return m_count; }
  const Line& At(size_t i) const { return m_lines[i]; }
  const char* Eol() const { return m_eol; }

 private:
  char* m_text;
  Line* m_lines;
  size_t m_count;
  const char* m_eol;  // "\r\n", or "\n" for a file that has no "\r\n"
};

Span Trim(Span s) {
  while (s.n > 0 && (s.p[0] == ' ' || s.p[0] == '\t')) {
    ++s.p;
    --s.n;
  }
  while (s.n > 0 && (s.p[s.n - 1] == ' ' || s.p[s.n - 1] == '\t')) --s.n;
  return s;
}

bool SameName(Span a, const char* b) { return strlen(b) == a.n && strncasecmp(a.p, b, a.n) == 0; }

bool IniText::Parse(const char* file) {
  FILE* f = fopen(file, "rb");
  if (!f) return true;
  size_t size = 0, capacity = 0;
  for (;;) {
    if (capacity - size < 4096) {
      size_t grown = capacity ? 2 * capacity : 8192;
      char* text = static_cast<char*>(realloc(m_text, grown));
      if (!text) {
        fclose(f);
        return false;
      }
      m_text = text;
      capacity = grown;
    }
    size_t n = fread(m_text + size, 1, capacity - size, f);
    if (n == 0) break;
    size += n;
  }
  fclose(f);
  if (size == 0) return true;

  size_t lines = 1;
  bool crlf = false;
  for (size_t i = 0; i < size; ++i) {
    if (m_text[i] != '\n') continue;
    ++lines;
    if (i > 0 && m_text[i - 1] == '\r') crlf = true;
  }
  if (!crlf) m_eol = "\n";
  m_lines = static_cast<Line*>(malloc(lines * sizeof(Line)));
  if (!m_lines) return false;

  size_t pos = 0;
  while (pos < size) {
    const char* start = m_text + pos;
    const char* nl = static_cast<const char*>(memchr(start, '\n', size - pos));
    size_t end = nl ? (size_t)(nl - m_text) : size;
    Line& line = m_lines[m_count++];
    line.raw.p = start;
    line.raw.n = end - pos;
    if (line.raw.n > 0 && start[line.raw.n - 1] == '\r') --line.raw.n;
    line.name.p = line.value.p = start;
    line.name.n = line.value.n = 0;
    pos = end + 1;
    Span t = Trim(line.raw);
    if (t.n == 0 || t.p[0] == ';') {
      line.kind = Line::kOther;
    } else if (t.p[0] == '[') {
      const char* close = static_cast<const char*>(memchr(t.p, ']', t.n));
      line.kind = Line::kSection;
      Span inside = {t.p + 1, close ? (size_t)(close - t.p) - 1 : t.n - 1};
      line.name = Trim(inside);
    } else {
      const char* eq = static_cast<const char*>(memchr(t.p, '=', t.n));
      line.kind = Line::kKey;
      Span name = {t.p, eq ? (size_t)(eq - t.p) : t.n};
      line.name = Trim(name);
      if (eq) {
        Span value = {eq + 1, t.n - (size_t)(eq + 1 - t.p)};
        line.value = Trim(value);
      }
    }
  }
  return true;
}

// Index of the first line of section (its header), or -1.
long FindSection(const IniText& ini, const char* section) {
  for (size_t i = 0; i < ini.Count(); ++i)
    if (ini.At(i).kind == Line::kSection && SameName(ini.At(i).name, section)) return (long)i;
  return -1;
}

// One past the last line belonging to the section that starts at header.
size_t SectionEnd(const IniText& ini, size_t header) {
  size_t i = header + 1;
  while (i < ini.Count() && ini.At(i).kind != Line::kSection) ++i;
  return i;
}

long FindKey(const IniText& ini, size_t header, const char* key) {
  size_t end = SectionEnd(ini, header);
  for (size_t i = header + 1; i < end; ++i)
    if (ini.At(i).kind == Line::kKey && SameName(ini.At(i).name, key)) return (long)i;
  return -1;
}

Span Unquote(Span v) {
  if (v.n >= 2 && (v.p[0] == '"' || v.p[0] == '\'') && v.p[v.n - 1] == v.p[0]) {
    Span inner = {v.p + 1, v.n - 2};
    return inner;
  }
  return v;
}

// Writes the new file: the parsed lines from..to, each with the file's line
// end, through one stream.
class Writer {
 public:
  Writer(const char* file, const char* eol) : m_file(fopen(file, "wb")), m_eol(eol), m_ok(m_file != nullptr) {}
  ~Writer() {
    if (m_file) fclose(m_file);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Put(const char* p, size_t n) {
    if (m_ok && n && fwrite(p, 1, n, m_file) != n) m_ok = false;
  }
  void Put(const char* s) { Put(s, strlen(s)); }
  void EndLine() { Put(m_eol); }
  void Lines(const IniText& ini, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      Put(ini.At(i).raw.p, ini.At(i).raw.n);
      EndLine();
    }
  }
  void KeyLine(Span name, const char* value) {
    Put(name.p, name.n);
    Put("=");
    Put(value);
    EndLine();
  }
  // True when every byte was written and the file closed cleanly.
  bool Close() {
    if (!m_file) return false;
    bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    return m_ok && closed;
  }

 private:
  FILE* m_file;
  const char* m_eol;
  bool m_ok;
};

Span SpanOf(const char* s) {
  Span span = {s, strlen(s)};
  return span;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                               char* buffer, DWORD size, const char* file) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!section || !key || !file) return 0;
  IniText ini;
  ini.Parse(file);  // without memory for it the file reads as empty
  Span value = {"", 0};
  long header = FindSection(ini, section);
  long at = header < 0 ? -1 : FindKey(ini, (size_t)header, key);
  if (at >= 0)
    value = Unquote(ini.At((size_t)at).value);
  else if (def)
    value = Trim(SpanOf(def));
  size_t n = value.n < size - 1 ? value.n : size - 1;
  memcpy(buffer, value.p, n);
  buffer[n] = '\0';
  return (DWORD)n;
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
  if (!section || !file) return 0;
  IniText ini;
  if (!ini.Parse(file)) return 0;  // rewriting it would lose what could not be read
  const size_t count = ini.Count();
  long header = FindSection(ini, section);
  if (!key) {  // remove the whole section
    Writer out(file, ini.Eol());
    if (header < 0) {
      out.Lines(ini, 0, count);
    } else {
      out.Lines(ini, 0, (size_t)header);
      out.Lines(ini, SectionEnd(ini, (size_t)header), count);
    }
    return out.Close();
  }
  if (header < 0) {
    if (!value) return 1;  // nothing to remove
    Writer out(file, ini.Eol());
    out.Lines(ini, 0, count);
    out.Put("[");
    out.Put(section);
    out.Put("]");
    out.EndLine();
    out.KeyLine(SpanOf(key), value);
    return out.Close();
  }
  long at = FindKey(ini, (size_t)header, key);
  if (at >= 0) {
    Writer out(file, ini.Eol());
    out.Lines(ini, 0, (size_t)at);
    if (value) out.KeyLine(ini.At((size_t)at).name, value);  // the name as the file spells it
    out.Lines(ini, (size_t)at + 1, count);
    return out.Close();
  }
  if (!value) return 1;
  // Append after the section's last non-blank line.
  size_t end = SectionEnd(ini, (size_t)header);
  while (end > (size_t)header + 1 && Trim(ini.At(end - 1).raw).n == 0) --end;
  Writer out(file, ini.Eol());
  out.Lines(ini, 0, end);
  out.KeyLine(SpanOf(key), value);
  out.Lines(ini, end, count);
  return out.Close();
}
