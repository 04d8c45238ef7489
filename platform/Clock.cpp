// The clock seam: the system clocks unless a test has set its own
// (KwSeamState.h).
#include "KwPlatformApi.h"
#include "KwSeamState.h"
#include "KwSeams.h"

namespace kwseam {

volatile LONG g_tickSet = 0;
volatile LONG g_tick = 0;
volatile LONG g_timeSet = 0;
SYSTEMTIME g_time;

}  // namespace kwseam

DWORD KwTickCount() {
  if (KwReadAcquire(&kwseam::g_tickSet)) return (DWORD)kwseam::g_tick;
  return GetTickCount();
}

void KwLocalTime(SYSTEMTIME* now) {
  if (KwReadAcquire(&kwseam::g_timeSet)) {
    *now = kwseam::g_time;
    return;
  }
  GetLocalTime(now);
}
