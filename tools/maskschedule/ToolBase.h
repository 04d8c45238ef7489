// The bottom layer of the maskschedule tool: exit codes, the error that ends
// a command, and text helpers. It includes nothing else of the tool, so every
// other part can build on it.
#ifndef MASKSCHEDULE_TOOL_BASE_H
#define MASKSCHEDULE_TOOL_BASE_H

#include <string>

// Exit codes scripts can rely on (also in --help and README.md).
enum {
  kExitOk = 0,
  kExitInvalid = 1,  // damaged or invalid input file (schedule, JSON, units)
  kExitUsage = 2,    // bad command line: unknown command or option, bad date or number
  kExitIo = 3,       // a file cannot be opened, read or written; edit: no display
};

// Ends the current command: main prints "maskschedule CMD: message" on
// standard error and exits with code.
struct ToolError {
  int code;
  std::string message;
};

[[noreturn]] void Fail(int code, const std::string& message);

// printf into a std::string.
// (MinGW's C library names its C99 printf, which understands %zu and %lld,
// __MINGW_PRINTF_FORMAT.)
std::string Format(const char* format, ...)
#if defined(__MINGW_PRINTF_FORMAT)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Parses a whole decimal number in [low, high].
bool ParseInt(const std::string& text, long long low, long long high, long long* out);

// Bytes shown on a terminal: printable ASCII as is, others as \xNN.
std::string Printable(const std::string& bytes);
// Bytes read as ISO-8859-1 and written as UTF-8 (every byte is kept).
std::string Latin1ToUtf8(const std::string& bytes);
// The reverse; false when a character is above U+00FF or the UTF-8 is bad.
bool Utf8ToLatin1(const std::string& text, std::string* bytes);

#endif  // MASKSCHEDULE_TOOL_BASE_H
