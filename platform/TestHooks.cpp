// The hooks of the library's own tests (KwTestSeam.h, KwFileTestSeam.h): they
// set the state behind the seams (KwSeamState.h). The logger's hook is the
// logger's own (log/LoggerTestHook.cpp). Linked only into what the
// tests link (the internal static variant on Linux, the test DLL on
// Windows), never into a shipped binary.
#include "KwFileTestSeam.h"
#include "KwSeamState.h"
#include "KwTestSeam.h"

void KwTestSetTickCount(DWORD tick) {
  kwseam::g_tick = (LONG)tick;
  KwWriteRelease(&kwseam::g_tickSet, 1);
}

void KwTestSetLocalTime(const SYSTEMTIME* now) {
  KwWriteRelease(&kwseam::g_timeSet, 0);
  kwseam::g_time = *now;
  KwWriteRelease(&kwseam::g_timeSet, 1);
}

void KwTestReleaseClock() {
  KwWriteRelease(&kwseam::g_tickSet, 0);
  KwWriteRelease(&kwseam::g_timeSet, 0);
}

void KwTestFileFault(int step, int nth, int mode) {
  if (step < 0 || step >= KW_FILE_STEP_COUNT) return;
  kwseam::g_fileFaults[step].mode = mode;
  InterlockedExchange(&kwseam::g_fileFaults[step].remaining, nth > 0 ? nth : 0);
  KwWriteRelease(&kwseam::g_fileFaultsArmed, 1);
}

void KwTestReleaseFileFaults() {
  for (kwseam::FileFault& f : kwseam::g_fileFaults) InterlockedExchange(&f.remaining, 0);
  KwWriteRelease(&kwseam::g_fileFaultsArmed, 0);
}
