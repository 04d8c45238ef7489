// Fault injection for the file seam: counts the calls of every step and makes
// the one a test chose fail or throw.
#include "DurableFile.h"
#include "KwFileTestSeam.h"
#include "KwSeamState.h"

namespace kwseam {

FileFault g_fileFaults[KW_FILE_STEP_COUNT];
volatile LONG g_fileFaultsArmed = 0;

}  // namespace kwseam

int KwFileFault(KwFileStep step) {
  if (!KwReadAcquire(&kwseam::g_fileFaultsArmed)) return 0;
  if (step < 0 || step >= KW_FILE_STEP_COUNT) return 0;
  kwseam::FileFault& f = kwseam::g_fileFaults[step];
  // Counts down to 0 and stays there; the call that takes it from 1 to 0
  // is the one that fails.
  LONG left = f.remaining;
  for (;;) {
    if (left <= 0) return 0;
    const LONG seen = InterlockedCompareExchange(&f.remaining, left - 1, left);
    if (seen == left) break;
    left = seen;
  }
  if (left != 1) return 0;
  if (f.mode == KW_TEST_FILE_THROW) throw KwFileFaultException();
  return 1;
}
