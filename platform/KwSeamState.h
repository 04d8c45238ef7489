// The state behind the library's test seams: the clock overrides and the
// armed file faults the library reads. Internal to
// the library. Only the test hooks (TestHooks.cpp, linked into the test
// builds alone) change it; in a shipped binary nothing does, and the seams
// read the system clocks and never fail a file step.
#ifndef KW_SEAM_STATE_H
#define KW_SEAM_STATE_H

#include <atomic>

#include "DurableFile.h"
#include "MaskSchedulePlatform.h"

namespace kwseam {

// Clock.cpp: when a flag is raised, KwTickCount/KwLocalTime return the value
// beside it (written before the flag is raised) instead of the system's.
extern std::atomic<bool> g_tickSet;
extern std::atomic<DWORD> g_tick;
extern std::atomic<bool> g_timeSet;
extern SYSTEMTIME g_time;

// FileFaults.cpp: per step, the calls left until the fault (0: none armed)
// and what happens then (KW_TEST_FILE_FAIL or KW_TEST_FILE_THROW).
struct FileFault {
  std::atomic<int> remaining{0};
  std::atomic<int> mode{0};
};
extern FileFault g_fileFaults[KW_FILE_STEP_COUNT];
extern std::atomic<bool> g_fileFaultsArmed;  // fast path: nothing armed anywhere

}  // namespace kwseam

#endif
