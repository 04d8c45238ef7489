// The clocks of the window layer (behaviour: WinBase.h). A file of their own:
// besides the layer, the library built on it compiles them in, since it hands
// them on to its host under these names (they carry no state, so a process
// may hold both copies).
#include <time.h>

#include "WinBase.h"

DWORD GetTickCount() {
  // CLOCK_BOOTTIME keeps counting while the machine sleeps, as Windows' tick
  // count does; CLOCK_MONOTONIC would stop.
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  unsigned long long ms = (unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull;
  return (DWORD)ms;
}

void GetLocalTime(SYSTEMTIME* st) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  struct tm tmv;
  localtime_r(&secs, &tmv);
  st->wYear = (WORD)(tmv.tm_year + 1900);
  st->wMonth = (WORD)(tmv.tm_mon + 1);
  st->wDayOfWeek = (WORD)tmv.tm_wday;
  st->wDay = (WORD)tmv.tm_mday;
  st->wHour = (WORD)tmv.tm_hour;
  st->wMinute = (WORD)tmv.tm_min;
  st->wSecond = (WORD)(tmv.tm_sec > 59 ? 59 : tmv.tm_sec);  // no leap second in SYSTEMTIME
  st->wMilliseconds = (WORD)(ts.tv_nsec / 1000000);
}
