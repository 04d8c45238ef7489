// The tool's bottom layer (see ToolBase.h).
#include "ToolBase.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

// main catches the ToolError, so every caller's code after Fail is skipped.
void Fail(int code, const std::string& message) { throw ToolError{code, message}; }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up its va_list, so it measures on a copy and the second call writes
  // from the original.
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative n, an encoding error, gives an empty string.
  std::string s(n > 0 ? (size_t)n : 0, '\0');
  // n + 1 lets vsnprintf write its terminating zero into the string's own terminator slot.
  if (n > 0) vsnprintf(&s[0], (size_t)n + 1, format, args);
  va_end(args);
  return s;
}

bool ParseInt(const std::string& text, long long low, long long high, long long* out) {
  // A sign and 19 digits cover every long long, so longer text cannot be in range.
  if (text.empty() || text.size() > 20) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  // Only digits after the sign pass, so the blanks strtoll would skip are refused.
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 10);
  // errno catches overflow, ERANGE, which strtoll reports by clamping.
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash itself is escaped, so a literal "\x41" stays distinct from an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\')
      out += (char)c;
    else if (c == '\\')
      out += "\\\\";
    else
      out += Format("\\x%02X", c);
  }
  return out;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += (char)c;
    } else {
      // A byte of 0x80 or above becomes two bytes: 0xE9 gives 0xC3 0xA9.
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool Utf8ToLatin1(const std::string& text, std::string* bytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = (unsigned char)text[i];
    if (c < 0x80) {
      out += (char)c;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               ((unsigned char)text[i + 1] & 0xC0) == 0x80) {
      // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9; on failure *bytes is left as it was.
      out += (char)(((c & 0x03) << 6) | ((unsigned char)text[i + 1] & 0x3F));
      ++i;
    } else {
      return false;
    }
  }
  *bytes = out;
  return true;
}
