// The hooks of the library's own tests (KwTestSeam.h, KwFileTestSeam.h): they
// set the state behind the seams (KwSeamState.h). The logger's hook is the
// logger's own (log/LoggerTestHook.cpp). Linked only into what the
// tests link (the internal static variant on Linux, the test DLL on
// Windows), never into a shipped binary.
#include "KwFileTestSeam.h"
#include "KwSeamState.h"
#include "KwTestSeam.h"

void KwTestSetTickCount(DWORD tick) {
  kwseam::g_tick.store(tick, std::memory_order_relaxed);
  kwseam::g_tickSet.store(true, std::memory_order_release);
}

void KwTestSetLocalTime(const SYSTEMTIME* now) {
  kwseam::g_timeSet.store(false, std::memory_order_release);
  kwseam::g_time = *now;
  kwseam::g_timeSet.store(true, std::memory_order_release);
}

void KwTestReleaseClock() {
  kwseam::g_tickSet.store(false, std::memory_order_release);
  kwseam::g_timeSet.store(false, std::memory_order_release);
}

void KwTestFileFault(int step, int nth, int mode) {
  if (step < 0 || step >= KW_FILE_STEP_COUNT) return;
  kwseam::g_fileFaults[step].mode.store(mode, std::memory_order_relaxed);
  kwseam::g_fileFaults[step].remaining.store(nth > 0 ? nth : 0, std::memory_order_relaxed);
  kwseam::g_fileFaultsArmed.store(true, std::memory_order_release);
}

void KwTestReleaseFileFaults() {
  for (kwseam::FileFault& f : kwseam::g_fileFaults) f.remaining.store(0, std::memory_order_relaxed);
  kwseam::g_fileFaultsArmed.store(false, std::memory_order_release);
}
