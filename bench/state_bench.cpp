// The state query (GetState) at three sizes: four times the rules, and four
// times the units per rule, should each cost about four times as much, since
// the query is linear in rules plus unit references. A merge that scanned the
// records built so far would cost up to sixteen times as much instead.
//
// Every rule and unit is a heap node of its own, so the query's cost is
// mostly reading them from memory, and a larger schedule reads from slower
// memory: walking the nodes alone grows faster than the node count as the
// schedule outgrows the processor's caches. The smallest size (512,000 unit
// references, about 150 MB of nodes) therefore already lies far beyond them,
// so that the ratios show the query rather than the caches.
#include <limits.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "MaskSchedule.h"

namespace {

class QuietHost : public CKwMaskSchedule {
 public:
  QuietHost() { Create(); }
};

SYSTEMTIME At(int year, int month, int day, int dayOfWeek, int hour) {
  SYSTEMTIME t;
  memset(&t, 0, sizeof(t));
  t.wYear = (WORD)year;
  t.wMonth = (WORD)month;
  t.wDay = (WORD)day;
  t.wDayOfWeek = (WORD)dayOfWeek;
  t.wHour = (WORD)hour;
  return t;
}

// rules x unitsPerRule: weekday rules on about half the days at random
// times, one in twenty a special day on one of four holidays; unit identifiers drawn
// from a pool a quarter the size of all unit references, so the number of
// records grows with the schedule. One schedule is kept at a time, built on
// first use: the benchmark runs its function once per repetition.
CKwMaskSchedule& Schedule(int ruleCount, int unitsPerRule) {
  static std::unique_ptr<QuietHost> host;
  static std::pair<int, int> built;
  if (host && built == std::make_pair(ruleCount, unitsPerRule)) return *host;
  host.reset();
  host.reset(new QuietHost);
  built = std::make_pair(ruleCount, unitsPerRule);
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int idPool = ruleCount * unitsPerRule / 4;
  for (int i = 0; i < ruleCount; ++i) {
    MASK_SCHEDULE r;
    r.stTime.wHour = (WORD)pick(0, 23);
    r.stTime.wMinute = (WORD)pick(0, 59);
    if (pick(0, 19) == 0) {
      // Four holidays; one of them, Thursday 10 December, in the window.
      static const int kHolidays[4][2] = {{1, 1}, {5, 1}, {12, 10}, {12, 25}};
      const int* holiday = kHolidays[pick(0, 3)];
      r.bSpecialDay = 1;
      r.stDate = At(2026, holiday[0], holiday[1], 0, 0);
    } else {
      for (int d = 0; d < 7; ++d) r.bWeekDay[d] = pick(0, 1);
    }
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      r.bEnable[v] = pick(0, 1);
      r.bMask[v] = pick(0, 1);
    }
    for (int k = 0; k < unitsPerRule; ++k) {
      CKwMaskScheduleKws u;
      memset(&u, 0, sizeof(u));
      u.nId = pick(0, idPool - 1);
      r.arKws.Add(u);
    }
    host->Add(&r);
  }
  return *host;
}

// range(0) rules with range(1) units each.
void BM_GetState(benchmark::State& state) {
  const int ruleCount = (int)state.range(0);
  const int unitsPerRule = (int)state.range(1);
  CKwMaskSchedule& host = Schedule(ruleCount, unitsPerRule);
  const SYSTEMTIME now = At(2026, 12, 14, 1, 12);
  std::vector<MASK_SCHEDULE_UNIT_STATE> states((size_t)host.GetState(&now, nullptr, 0));
  for (auto _ : state)
    benchmark::DoNotOptimize(host.GetState(&now, states.data(), (int)states.size()));
  state.SetItemsProcessed(state.iterations() * ruleCount * unitsPerRule);
  state.counters["records"] = (double)states.size();
}
BENCHMARK(BM_GetState)
    ->Args({64000, 8})
    ->Args({256000, 8})
    ->Args({64000, 32})
    ->Unit(benchmark::kMillisecond)
    // The median of five runs: other work on the machine shows up as the
    // odd slow run, not as a ratio.
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The query allocates its working tables on every call. Kept in the heap,
  // that memory is reused by the next call at every size; otherwise the
  // allocator would map and fault in fresh pages for the larger sizes only,
  // and the ratio would measure the allocator's thresholds.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  return kwbench::RunWithRatios(argc, argv,
                                {{"BM_GetState/256000/8", "BM_GetState/64000/8", 5.0},
                                 {"BM_GetState/64000/32", "BM_GetState/64000/8", 5.0}});
}
