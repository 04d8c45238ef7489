// The rule list dialog opened and painted on 16,000, 64,000 and 256,000
// rules, off screen: a thread timer, set before DoModal, finds the dialog
// once it is up, forces a full paint of it (InvalidateRect and UpdateWindow
// of the dialog, which repaints the list box's visible rows too) and closes
// it with Exit. One iteration is one DoModal, from its call to its return:
// building the list box (one LB_ADDSTRING per rule), the first paint, the
// forced paint, and destroying the list (one WM_DELETEITEM per rule). Four
// times the rules should cost at most 4.5 times as much.
//
// The timer cannot fire sooner than 10 ms after it is set, and fires only
// once nothing else is waiting: the dialog has been built and painted. A
// small list can be ready before the timer is due, and the modal loop then
// sleeps until it is; that sleep is not the dialog's work, and counted it
// would swell the smaller size's time and so flatter the ratio. So the
// dialog gets an owner window, to which the modal loop sends WM_ENTERIDLE
// when it first runs out of messages: from then to the timer's tick the
// dialog was idle, and that stretch is left out of the iteration's time
// (manual timing; the idle_ms column). A list that takes longer than 10 ms
// to build is never idle before the tick, and nothing is left out.
//
// Rules above 64,000 cannot be saved, but a schedule held in memory takes
// them, and the dialog lists whatever the schedule holds. DISPLAY is
// cleared first, so the dialog is off screen on a desktop too.
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <windows.h>

#include "BenchRatio.h"
#include "MaskSchedule.h"

namespace {

const char kListCaption[] = "Hidden zones schedule plan";
const int kRuleList = 1295;

long PageFaults() {
  rusage usage;
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

class QuietHost : public CKwMaskSchedule {
 public:
  QuietHost() { Create(); }
};

// ruleCount rules as a host would have them: every row draws icons, a time
// and either weekdays or a date. Each size is built once and kept (about
// 190 MB for all three), since the repetitions of the sizes interleave.
CKwMaskSchedule& Schedule(int ruleCount) {
  static std::map<int, std::unique_ptr<QuietHost>> built;
  std::unique_ptr<QuietHost>& host = built[ruleCount];
  if (host) return *host;
  host.reset(new QuietHost);
  std::mt19937 rng(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < ruleCount; ++i) {
    MASK_SCHEDULE r;
    r.stTime.wHour = (WORD)pick(0, 23);
    r.stTime.wMinute = (WORD)pick(0, 59);
    r.stTime.wSecond = (WORD)pick(0, 59);
    if (pick(0, 19) == 0) {
      r.bSpecialDay = 1;
      r.stDate.wYear = 2026;
      r.stDate.wMonth = (WORD)pick(1, 12);
      r.stDate.wDay = (WORD)pick(1, 28);
    } else {
      for (int d = 0; d < 7; ++d) r.bWeekDay[d] = pick(0, 1);
    }
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      r.bEnable[v] = pick(0, 3) != 0;
      r.bMask[v] = pick(0, 1);
    }
    CKwMaskScheduleKws u;
    memset(&u, 0, sizeof(u));
    u.nId = pick(0, 999);
    r.arKws.Add(u);
    host->Add(&r);
  }
  return *host;
}

// What one DoModal saw.
struct Run {
  double start = 0;
  double idle = 0;  // first WM_ENTERIDLE before the tick, or 0
  double tick = 0;  // the timer's tick that closed the dialog, or 0
  int rows = -1;    // rows of the list box when the tick came
};
Run g_run;

BOOL CALLBACK FindList(HWND wnd, LPARAM found) {
  char cls[32] = {}, text[64] = {};
  GetClassNameA(wnd, cls, sizeof(cls));
  GetWindowTextA(wnd, text, sizeof(text));
  if (strcmp(cls, "#32770") == 0 && strcmp(text, kListCaption) == 0)
    *reinterpret_cast<HWND*>(found) = wnd;
  return TRUE;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_run.tick != 0) return;
  HWND dlg = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindList, reinterpret_cast<LPARAM>(&dlg));
  if (!dlg || !IsWindowVisible(dlg)) return;
  g_run.tick = Seconds();
  g_run.rows = (int)SendDlgItemMessageA(dlg, kRuleList, LB_GETCOUNT, 0, 0);
  // Everything again: the dialog's face, its buttons and the list's rows.
  InvalidateRect(dlg, nullptr, TRUE);
  UpdateWindow(dlg);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && g_run.idle == 0 && g_run.tick == 0) g_run.idle = Seconds();
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

HWND Owner() {
  static HWND owner = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "KwDialogBenchOwner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
  }();
  return owner;
}

// range(0) rules; the time of an iteration is DoModal's, less any idle wait
// for the timer.
void BM_OpenAndPaintList(benchmark::State& state) {
  const int ruleCount = (int)state.range(0);
  CKwMaskSchedule& schedule = Schedule(ruleCount);
  CKwMaskScheduleKwsArray units;
  HWND owner = Owner();
  double idleTotal = 0;
  long faults = 0;
  for (auto _ : state) {
    g_run = Run();
    CKwMaskScheduleDlg dialog;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, &OnTick);
    long faultsBefore = PageFaults();
    g_run.start = Seconds();
    unsigned result = dialog.DoModal(&schedule, &units, owner);
    double end = Seconds();
    faults += PageFaults() - faultsBefore;
    KillTimer(nullptr, timer);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    dialog.Destroy();
    if (result != IDCANCEL || g_run.tick == 0 || g_run.rows != ruleCount) {
      state.SkipWithError("the dialog did not open, list every rule and close");
      break;
    }
    double idle = g_run.idle != 0 ? g_run.tick - g_run.idle : 0;
    idleTotal += idle;
    state.SetIterationTime(end - g_run.start - idle);
  }
  state.SetItemsProcessed(state.iterations() * ruleCount);
  // The mean wait for the timer left out of each iteration.
  double runs = (double)(state.iterations() ? state.iterations() : 1);
  state.counters["idle_ms"] = idleTotal * 1e3 / runs;
  // Pages the process touched for the first time during a DoModal.
  state.counters["faults"] = (double)faults / runs;
}
BENCHMARK(BM_OpenAndPaintList)
    ->Arg(16000)
    ->Arg(64000)
    ->Arg(256000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    // The median of five runs, the runs of all sizes in random order: other
    // work on the machine shows up as the odd slow run, and a change in that
    // work part way through slows every size alike, not as a ratio.
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Off screen even on a desktop: no X11 window to map, flush and repaint.
  unsetenv("DISPLAY");
  // The list box's rows live in one block that grows as rows are added,
  // to about 10 MB at the largest size. Left to itself, the allocator keeps
  // the freed blocks of the smaller sizes for the next iteration but hands
  // those of the largest back to the system, so that only the largest size
  // faults its pages in afresh on every open, and the ratio would measure
  // the allocator's thresholds. With a fixed threshold every block above
  // it is mapped fresh and faulted in at every size, as on a first open.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Interleaved repetitions unless the command line says otherwise (a later
  // flag wins).
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
  args.push_back(nullptr);
  return kwbench::RunWithRatios(
      (int)args.size() - 1, args.data(),
      {{"BM_OpenAndPaintList/64000", "BM_OpenAndPaintList/16000", 4.5},
       {"BM_OpenAndPaintList/256000", "BM_OpenAndPaintList/64000", 4.5}});
}
