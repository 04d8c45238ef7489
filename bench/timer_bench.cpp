// OnTimer between evaluations against a bare tick read, and an evaluation of
// many firing rules at two sizes against a bare walk over the same rules'
// unit references (and the larger size against the smaller: the merge should
// grow linearly).
#include <memory>
#include <random>
#include <time.h>

#include "BenchRatio.h"
#include "KwListNodes.h"
#include "MaskSchedule.h"
#include "EngineTestPeer.h"

namespace {

// What the library's tick counter does on this platform, without the seam.
DWORD BareTickCount() {
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return (DWORD)((unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull);
}

SYSTEMTIME Monday(int hour) {
  SYSTEMTIME t;
  memset(&t, 0, sizeof(t));
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 14;
  t.wDayOfWeek = 1;
  t.wHour = (WORD)hour;
  return t;
}

class CountingHost : public CKwMaskSchedule {
 public:
  CountingHost() { Create(); }
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw) override { sum += sw.stKws.nId; }
  CKwMaskScheduleEngineTestPeer Engine() { return CKwMaskScheduleEngineTestPeer(*m_pEngine); }
  long long sum = 0;
};

void BM_BareTickRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareTickCount());
}
BENCHMARK(BM_BareTickRead);

// 100 rules, one still pending late in the day: every call ends after the
// countdown step.
void BM_OnTimerBetweenEvaluations(benchmark::State& state) {
  CountingHost host;
  for (int i = 0; i < 100; ++i) {
    MASK_SCHEDULE r;
    r.stTime.wHour = (WORD)(i == 0 ? 23 : 1);
    r.bWeekDay[1] = 1;
    r.bEnable[0] = 1;
    CKwMaskScheduleKws u;
    memset(&u, 0, sizeof(u));
    u.nId = i;
    r.arKws.Add(u);
    host.Add(&r);
  }
  SYSTEMTIME now = Monday(9);
  host.OnTimer(&now);  // arms and evaluates once
  for (auto _ : state) host.OnTimer(&now);
  benchmark::DoNotOptimize(host.sum);
}
BENCHMARK(BM_OnTimerBetweenEvaluations);

// range(0) rules at midnight, 8 units each drawn from 10,000 identifiers,
// built once per size and shared by the evaluation and its baseline so that
// both read the same nodes at the same addresses.
CountingHost& FiringHost(int ruleCount) {
  static std::unique_ptr<CountingHost> host;
  static int builtFor = -1;
  if (builtFor == ruleCount) return *host;
  host.reset();  // one schedule at a time: the 256,000-rule one is large
  host.reset(new CountingHost());
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> unitId(0, 9999);
  for (int i = 0; i < ruleCount; ++i) {
    MASK_SCHEDULE r;
    r.bWeekDay[1] = 1;
    r.bEnable[i % KW_VIEW_COUNT] = 1;
    r.bMask[i % KW_VIEW_COUNT] = i & 1;
    for (int k = 0; k < 8; ++k) {
      CKwMaskScheduleKws u;
      memset(&u, 0, sizeof(u));
      u.nId = unitId(rng);
      r.arKws.Add(u);
    }
    host->Add(&r);
  }
  SYSTEMTIME now = Monday(12);
  host->OnTimer(&now);  // arms for the day and fires them once
  builtFor = ruleCount;
  return *host;
}

// Arms every rule again and lets the next OnTimer evaluate at once. Not
// timed, and done the same way before the evaluation and its baseline.
void Rearm(CountingHost& host) {
  CKwMaskScheduleArray& rules = host.GetScheduleArray();
  const int count = rules.GetSize();
  for (int i = 0; i < count; ++i) rules.GetAt(i).bActive = 1;
  host.Engine().SetCountdown(0);
}

// The baseline: what any pass over the firing rules has to do at least,
// reading each armed rule and each of its unit references once, in list
// order, by following the nodes' next pointers.
void BM_BareUnitWalk(benchmark::State& state) {
  typedef KwListNodes<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&> RuleNodes;
  typedef KwListNodes<CKwMaskScheduleKws, CKwMaskScheduleKws&> UnitNodes;
  CountingHost& host = FiringHost((int)state.range(0));
  CKwMaskScheduleArray& rules = host.GetScheduleArray();
  long long sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Rearm(host);
    state.ResumeTiming();
    for (auto* rule = RuleNodes::Head(rules); rule; rule = rule->pNext) {
      if (!rule->item.bActive) continue;
      for (auto* unit = UnitNodes::Head(rule->item.arKws); unit; unit = unit->pNext)
        sum += unit->item.nId;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 8);
}

// Each iteration re-arms the rules (not timed) and times the one evaluation
// that fires them together: arming check, merge and dispatch.
void BM_EvaluateFiringRules(benchmark::State& state) {
  CountingHost& host = FiringHost((int)state.range(0));
  SYSTEMTIME now = Monday(12);
  for (auto _ : state) {
    state.PauseTiming();
    Rearm(host);
    state.ResumeTiming();
    host.OnTimer(&now);
  }
  benchmark::DoNotOptimize(host.sum);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 8);
}

// Baseline and evaluation side by side, one size after the other, each the
// median of five runs: other work on the machine shows up as the odd slow
// run, not as a ratio.
#define KW_FIRING_BENCH(fn, rules)                                                        \
  BENCHMARK(fn)->Arg(rules)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
KW_FIRING_BENCH(BM_BareUnitWalk, 64000);
KW_FIRING_BENCH(BM_EvaluateFiringRules, 64000);
KW_FIRING_BENCH(BM_BareUnitWalk, 256000);
KW_FIRING_BENCH(BM_EvaluateFiringRules, 256000);

}  // namespace

int main(int argc, char** argv) {
  return kwbench::RunWithRatios(
      argc, argv,
      {{"BM_OnTimerBetweenEvaluations", "BM_BareTickRead", 1.5},
       {"BM_EvaluateFiringRules/64000", "BM_BareUnitWalk/64000", 1.5, true},
       {"BM_EvaluateFiringRules/256000", "BM_BareUnitWalk/256000", 1.5, true},
       {"BM_EvaluateFiringRules/256000", "BM_EvaluateFiringRules/64000", 5.0, true}});
}
