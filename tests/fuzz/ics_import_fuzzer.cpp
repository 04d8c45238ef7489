// libFuzzer target for the calendar readers of 'maskschedule': every input is
// taken as an .ics file, read once as a calendar of rules (import --format
// ics) and once as a holidays calendar over a year. Both answer with a result
// or a problem (a line and a reason); anything else (a crash, a leak,
// undefined behaviour, a problem without a reason) is a finding.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "Ics.h"
#include "MaskSchedule.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "ics_import_fuzzer: %s\n", what);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  CKwMaskSchedule schedule;
  std::vector<std::string> notes;
  IcsProblem problem;
  if (!IcsToSchedule(bytes, &schedule, &notes, &problem))
    Check(!problem.reason.empty(), "a refused calendar without a reason");

  HolidayList holidays;
  IcsProblem holidayProblem;
  if (ReadHolidays(bytes, KwCivilDate{2026, 1, 1}, KwCivilDate{2026, 12, 31}, &holidays,
                   &holidayProblem)) {
    for (size_t i = 1; i < holidays.dates.size(); ++i)
      Check(KwDaysFromCivil(holidays.dates[i - 1].date) < KwDaysFromCivil(holidays.dates[i].date),
            "holiday dates out of order or repeated");
  } else {
    Check(!holidayProblem.reason.empty(), "a refused holidays calendar without a reason");
  }
  schedule.DeleteAll();
  return 0;
}
