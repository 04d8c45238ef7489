// libFuzzer target for the holidays reader of 'maskschedule': every input is
// taken as an .ics file of holidays and read over the widest window the
// command allows (ten years). Whatever the recurrences say, the answer comes
// within a few seconds (scripts/fuzz.sh runs this target with a short
// -timeout): a list of dates in order, or a problem with a line and a
// reason. A hang, a crash, a leak or a problem without a reason is a finding.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "Ics.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "holidays_fuzzer: %s\n", what);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + (int)std::count(bytes.begin(), bytes.end(), '\n');
  HolidayList holidays;
  IcsProblem problem;
  if (ReadHolidays(bytes, KwCivilDate{2026, 1, 1}, KwCivilDate{2035, 12, 31}, &holidays,
                   &problem)) {
    for (size_t i = 1; i < holidays.dates.size(); ++i)
      Check(KwDaysFromCivil(holidays.dates[i - 1].date) < KwDaysFromCivil(holidays.dates[i].date),
            "holiday dates out of order or repeated");
  } else {
    Check(!problem.reason.empty(), "a refused calendar without a reason");
    Check(problem.line >= 0 && problem.line <= lines, "a problem on a line the file does not have");
  }
  return 0;
}
