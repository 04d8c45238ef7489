// The clock seam: the system clocks unless a test has set its own
// (KwSeamState.h).
#include "KwPlatformApi.h"
#include "KwSeamState.h"
#include "KwSeams.h"

namespace kwseam {

std::atomic<bool> g_tickSet(false);
std::atomic<DWORD> g_tick(0);
std::atomic<bool> g_timeSet(false);
SYSTEMTIME g_time;

}  // namespace kwseam

DWORD KwTickCount() {
  if (kwseam::g_tickSet.load(std::memory_order_acquire))
    return kwseam::g_tick.load(std::memory_order_relaxed);
  return GetTickCount();
}

void KwLocalTime(SYSTEMTIME* now) {
  if (kwseam::g_timeSet.load(std::memory_order_acquire)) {
    *now = kwseam::g_time;
    return;
  }
  GetLocalTime(now);
}
