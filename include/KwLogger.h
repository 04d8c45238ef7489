// The library's logger: one process-wide reporting call configured by an INI
// file. Included by MaskSchedule.h.
#ifndef KW_LOGGER_H
#define KW_LOGGER_H

#include <stdarg.h>

#include "MaskSchedulePlatform.h"  // KW_API

// The kind of a report, Log's kind argument, and the text its log line
// carries: "INFO", "WARNING", "ERROR" (any other value prints "UNKNOWN").
enum KwLogKind {
  KW_LOG_INFO = 0,
  KW_LOG_WARNING = 1,
  KW_LOG_ERROR = 2,
};

// The library's one reporting facility: process-wide, static only.
//
// At the first report of the process it reads section "LOGGER" of the INI
// file named after the host executable (extension ".ini"), keys "FLAGS"
// (sink mask: 1 log file, 2 debugger output, 4 standard output; default 3),
// "LEVEL" (highest level written; default 0) and "FILE" (log path; default
// the INI path with extension ".log"), and writes the values in force back.
// The INI file is not read again during the process.
//
// Each written report is one line:
//   "%08X [%02d/%02d/%02d %02d:%02d:%02d:%03d] %s %p %s: %s\r\n"
// thread id, local day/month/year and time, kind text ("INFO", "WARNING",
// "ERROR", "UNKNOWN"), the object pointer (upper-case hex, one digit per
// nibble of a pointer, so null is all zeros), the function text and the
// message. The message and the whole line are each cut to 1023 characters.
//
// Thread safety: Log may be called from any thread; the one-time
// initialisation is safe when several threads report first at once.
class KW_API CKwLogger {
 public:
  // Writes one report of kind (a KwLogKind) if level <= the configured
  // level. Returns 1 whenever the logger is initialised (whether or not
  // anything was written), 0 when initialisation failed (nothing written; the
  // next report retries). object is only printed, never followed, and may be
  // null.
  static int Log(int level, int kind, const void* object, const char* function,
                 const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 5, 6)))
#endif
      ;
  static int LogV(int level, int kind, const void* object, const char* function,
                  const char* format, va_list args);
  // Initialises once per process. iniPath null: the host executable's path
  // with extension ".ini"; otherwise it names the INI file (shorter than 260
  // characters). Returns 1 when initialised (now or before), 0 on failure.
  static int Init(const char* iniPath);

 private:
  static void ReadSettings(const char* iniPath);
  static void WriteSettings(const char* iniPath);
  static int ReadProfileInt(const char* section, const char* key, int current,
                            const char* iniPath);
  static void WriteProfileInt(const char* section, const char* key, int value,
                              const char* iniPath);
  // The process-wide state (module, initialised flag, flags, level, file)
  // lives in the implementation.
};

#endif  // KW_LOGGER_H
