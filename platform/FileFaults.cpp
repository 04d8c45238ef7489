// Fault injection for the file seam: counts the calls of every step and makes
// the one a test chose fail or throw.
#include <stdexcept>

#include "DurableFile.h"
#include "KwFileTestSeam.h"
#include "KwSeamState.h"

namespace kwseam {

FileFault g_fileFaults[KW_FILE_STEP_COUNT];
std::atomic<bool> g_fileFaultsArmed(false);

}  // namespace kwseam

int KwFileFault(KwFileStep step) {
  if (!kwseam::g_fileFaultsArmed.load(std::memory_order_acquire)) return 0;
  if (step < 0 || step >= KW_FILE_STEP_COUNT) return 0;
  kwseam::FileFault& f = kwseam::g_fileFaults[step];
  int left = f.remaining.load(std::memory_order_relaxed);
  while (left > 0 && !f.remaining.compare_exchange_weak(left, left - 1)) {
  }
  if (left != 1) return 0;
  if (f.mode.load(std::memory_order_relaxed) == KW_TEST_FILE_THROW)
    throw std::runtime_error("injected file fault");
  return 1;
}
