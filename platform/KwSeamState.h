// The state behind the library's test seams: the clock overrides and the
// armed file faults the library reads. Internal to
// the library. Only the test hooks (TestHooks.cpp, linked into the test
// builds alone) change it; in a shipped binary nothing does, and the seams
// read the system clocks and never fail a file step.
#ifndef KW_SEAM_STATE_H
#define KW_SEAM_STATE_H

#include "DurableFile.h"
#include "KwSync.h"

namespace kwseam {

// Clock.cpp: when a flag is raised (nonzero), KwTickCount/KwLocalTime return
// the value beside it (written before the flag is raised, with release
// order) instead of the system's.
extern volatile LONG g_tickSet;
extern volatile LONG g_tick;  // a DWORD's bits
extern volatile LONG g_timeSet;
extern SYSTEMTIME g_time;

// FileFaults.cpp: per step, the calls left until the fault (0: none armed)
// and what happens then (KW_TEST_FILE_FAIL or KW_TEST_FILE_THROW).
struct FileFault {
  volatile LONG remaining;
  volatile LONG mode;
};
extern FileFault g_fileFaults[KW_FILE_STEP_COUNT];
extern volatile LONG g_fileFaultsArmed;  // fast path: nothing armed anywhere

}  // namespace kwseam

#endif
