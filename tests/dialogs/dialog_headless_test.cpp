// The dialogs where nothing could show or drive them (no X display, no timer
// on the thread): DoModal fails at once with (unsigned int)-1 and one ERROR,
// nothing of the host's is touched, and objects that never ran (and their
// copies) tear down harmlessly. With a timer to drive it, the same dialog
// runs off screen. Also the window calls on handles that name no window:
// each fails the way Windows documents, and no argument crashes it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "KwPlatformApi.h"
#include "KwWindowApi.h"
#include "Win32CompatHost.h"
#include "TestSupport.h"

namespace {

// No display for this process: the headless rule applies.
class NoDisplay : public ::testing::Environment {
 public:
  void SetUp() override { unsetenv("DISPLAY"); }
};
::testing::Environment* const kNoDisplay = ::testing::AddGlobalTestEnvironment(new NoDisplay);

const unsigned kFailed = static_cast<unsigned>(-1);

class Schedule : public CKwMaskSchedule {
 public:
  void MaskSwitch(CKwMaskScheduleKwsSwitch&) override {}
};

MASK_SCHEDULE SampleRule() {
  MASK_SCHEDULE rule;
  rule.bEnable[1] = rule.bMask[1] = 1;
  rule.stTime.wHour = 7;
  rule.bWeekDay[3] = 1;
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = 42;
  strcpy(unit.szName, "Gate");
  rule.arKws.Add(unit);
  return rule;
}

// One way of opening a dialog, and what the log must then say.
struct OpenCase {
  const char* name;
  std::function<unsigned(Schedule&, CKwMaskScheduleKwsArray&, MASK_SCHEDULE&)> open;
  const char* reporter;  // function text of the one ERROR line
  const char* message;   // and a part of its message
};

class DialogOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(DialogOpen, ReturnsMinusOneWithOneErrorAndTouchesNothing) {
  const OpenCase& c = GetParam();
  kwtest::LogCapture log;
  Schedule schedule;
  ASSERT_TRUE(schedule.Create());
  MASK_SCHEDULE stored = SampleRule();
  ASSERT_TRUE(schedule.Add(&stored));
  CKwMaskScheduleKwsArray units;
  units.Add(stored.arKws.GetAt(0));
  MASK_SCHEDULE rule = SampleRule();

  EXPECT_EQ(c.open(schedule, units, rule), kFailed);

  EXPECT_EQ(log.Count("ERROR"), 1) << log.Text();
  EXPECT_EQ(log.Count(c.reporter), 1) << log.Text();
  EXPECT_EQ(log.Count(c.message), 1) << log.Text();
  // Nothing of the host's changed.
  EXPECT_EQ(schedule.GetScheduleArray().GetSize(), 1);
  EXPECT_EQ(units.GetSize(), 1);
  EXPECT_EQ(rule.stTime.wHour, 7);
  EXPECT_EQ(rule.bMask[1], 1);
  ASSERT_EQ(rule.arKws.GetSize(), 1);
  EXPECT_EQ(rule.arKws.GetAt(0).nId, 42);
  schedule.Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogOpen,
    ::testing::Values(
        OpenCase{"List",
                 [](Schedule& s, CKwMaskScheduleKwsArray& u, MASK_SCHEDULE&) {
                   CKwMaskScheduleDlg dlg;
                   return dlg.DoModal(&s, &u, nullptr);
                 },
                 "DialogBoxParamA", "template 183"},
        OpenCase{"Property",
                 [](Schedule& s, CKwMaskScheduleKwsArray& u, MASK_SCHEDULE& r) {
                   CKwMaskScheduleEditDlg dlg;
                   return dlg.DoModal(&s, &u, nullptr, &r);
                 },
                 "DialogBoxParamA", "template 184"},
        OpenCase{"ListWithoutSchedule",
                 [](Schedule&, CKwMaskScheduleKwsArray& u, MASK_SCHEDULE&) {
                   CKwMaskScheduleDlg dlg;
                   return dlg.DoModal(nullptr, &u, nullptr);
                 },
                 "CKwMaskScheduleDlg::DoModal", "No schedule"},
        OpenCase{"PropertyWithoutRule",
                 [](Schedule& s, CKwMaskScheduleKwsArray& u, MASK_SCHEDULE&) {
                   CKwMaskScheduleEditDlg dlg;
                   return dlg.DoModal(&s, &u, nullptr, nullptr);
                 },
                 "CKwMaskScheduleEditDlg::DoModal", "No rule"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Objects that never ran, ran and failed, and copies of both, destroyed
// explicitly (twice) and by their destructors: nothing is logged and nothing
// is released twice (the sanitizer build would see it).
template <class Dialog, class Open>
void TearDownAfter(Open open) {
  kwtest::LogCapture log;
  {
    Dialog never;
    never.Destroy();
    never.Destroy();
    Dialog copy(never);
    Dialog assigned;
    assigned = never;
    Dialog& same = assigned;
    assigned = same;
    copy.Destroy();
  }
  EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
  {
    Dialog ran;
    EXPECT_EQ(open(ran), kFailed);
    log.Clear();
    Dialog copy(ran);
    Dialog assigned;
    assigned = copy;
    ran.Destroy();
    copy.Destroy();
    copy.Destroy();
  }
  EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
}

TEST(DialogTeardown, ListDialogNeverRunOrFailedTearsDownHarmlessly) {
  Schedule schedule;
  TearDownAfter<CKwMaskScheduleDlg>(
      [&](CKwMaskScheduleDlg& d) { return d.DoModal(&schedule, nullptr, nullptr); });
}

TEST(DialogTeardown, PropertyDialogNeverRunOrFailedTearsDownHarmlessly) {
  MASK_SCHEDULE rule;
  TearDownAfter<CKwMaskScheduleEditDlg>(
      [&](CKwMaskScheduleEditDlg& d) { return d.DoModal(nullptr, nullptr, nullptr, &rule); });
}

// Window calls on handles that name no window.

// A window handle that names no window, and a pointer that must not be
// followed.
HWND const kNoWindow = reinterpret_cast<HWND>(0x1234);
void* const kWild = reinterpret_cast<void*>(0x10);

struct WindowCall {
  const char* name;
  std::function<intptr_t(HWND)> call;
};

TEST(WindowCalls, UnknownHandlesFailWithInvalidWindowHandle) {
  RECT rect = {1, 2, 3, 4};
  const WindowCall calls[] = {
      {"EndDialog", [](HWND w) { return EndDialog(w, IDOK); }},
      {"DestroyWindow", [](HWND w) { return DestroyWindow(w); }},
      {"GetDlgItem", [](HWND w) { return reinterpret_cast<intptr_t>(GetDlgItem(w, 1295)); }},
      {"SendMessageA", [](HWND w) { return SendMessageA(w, LB_GETCURSEL, 0, 0); }},
      {"SendDlgItemMessageA",
       [](HWND w) {
         return SendDlgItemMessageA(w, 1543, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(kWild));
       }},
      {"PostMessageA", [](HWND w) { return w ? PostMessageA(w, WM_COMMAND, 1, 0) : 0; }},
      {"EnableWindow", [](HWND w) { return EnableWindow(w, TRUE); }},
      {"InvalidateRect", [](HWND w) { return w ? InvalidateRect(w, nullptr, FALSE) : 0; }},
      {"GetClientRect", [&](HWND w) { return GetClientRect(w, &rect); }},
      {"GetClientRectNull", [](HWND w) { return GetClientRect(w, nullptr); }},
      {"GetWindowRect", [&](HWND w) { return GetWindowRect(w, &rect); }},
      {"SetWindowLongPtrA", [](HWND w) { return SetWindowLongPtrA(w, GWLP_USERDATA, 99); }},
      {"GetWindowLongPtrA", [](HWND w) { return GetWindowLongPtrA(w, GWLP_USERDATA); }},
      {"SetWindowTextA", [](HWND w) { return SetWindowTextA(w, "x"); }},
      {"ShowWindow", [](HWND w) { return ShowWindow(w, SW_SHOW); }},
      {"SetTimer", [](HWND w) { return w ? (intptr_t)SetTimer(w, 1, 10, nullptr) : 0; }},
      {"BeginPaint", [](HWND w) {
         PAINTSTRUCT ps;
         return reinterpret_cast<intptr_t>(BeginPaint(w, &ps));
       }},
  };
  for (HWND window : {static_cast<HWND>(nullptr), kNoWindow}) {
    for (const WindowCall& c : calls) {
      SetLastError(0);
      EXPECT_EQ(c.call(window), 0) << c.name;
      if (window) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
      }
    }
  }
  EXPECT_EQ(rect.left, 1);  // a failed call leaves its output alone
  EXPECT_EQ(rect.bottom, 4);
}

INT_PTR CALLBACK MustNotRun(HWND, UINT, WPARAM, LPARAM) {
  ADD_FAILURE() << "the dialog procedure ran";
  return 0;
}

TEST(HeadlessRule, DialogBoxFailsWithoutCallingTheProcedure) {
  kwtest::LogCapture log;
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(183), kNoWindow, &MustNotRun, 7), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  // A named template is not read: its pointer may point anywhere.
  EXPECT_EQ(DialogBoxParamA(nullptr, reinterpret_cast<LPCSTR>(0x10000), nullptr, nullptr, 0), -1);
  EXPECT_EQ(log.Count("ERROR"), 2) << log.Text();
  EXPECT_EQ(log.Count("DialogBoxParamA"), 2) << log.Text();
  EXPECT_EQ(log.Count("no window system"), 2) << log.Text();
}

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM init) {
  if (message == WM_INITDIALOG) EndDialog(dialog, init);
  return 0;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {}

TEST(HeadlessRule, ATimerOnTheThreadLetsTheDialogRunOffScreen) {
  kwtest::LogCapture log;
  UINT_PTR timer = SetTimer(nullptr, 0, 1000, &Tick);
  ASSERT_NE(timer, 0u);
  HMODULE library = GetModuleHandleA("MaskSchedule.dll");
  EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(184), nullptr, &EndAtOnce, 42), 42);
  // A template the library does not have fails as on Windows, quietly.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(999), nullptr, &MustNotRun, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  KillTimer(nullptr, timer);
  EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
  // Without the timer the rule applies again.
  EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(184), nullptr, &MustNotRun, 0), -1);
}

// Without the fonts (here: MASKSCHEDULE_FONT_DIR names an empty folder) a
// dialog would show no text at all. Both dialogs refuse to open, with one
// ERROR naming the font and the file, and run again once the fonts are back.
TEST(NoFonts, DoModalFailsWithAnErrorNamingTheFont) {
  char folder[] = "/tmp/kw-no-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  UINT_PTR timer = SetTimer(nullptr, 0, 1000, &Tick);
  ASSERT_NE(timer, 0u);
  Schedule schedule;
  ASSERT_TRUE(schedule.Create());
  CKwMaskScheduleKwsArray units;
  MASK_SCHEDULE rule = SampleRule();
  setenv("MASKSCHEDULE_FONT_DIR", folder, 1);
  {
    kwtest::LogCapture log;
    CKwMaskScheduleDlg list;
    EXPECT_EQ(list.DoModal(&schedule, &units, nullptr), kFailed);
    CKwMaskScheduleEditDlg property;
    EXPECT_EQ(property.DoModal(&schedule, &units, nullptr, &rule), kFailed);
    EXPECT_EQ(log.Count("ERROR"), 2) << log.Text();
    EXPECT_EQ(log.Count("DialogBoxParamA"), 2) << log.Text();
    EXPECT_EQ(log.Count("the font \"MS Sans Serif\" cannot be read: " + std::string(folder) +
                        "/sserife.fon is missing"),
              2)
        << log.Text();
    char why[512] = "";
    EXPECT_FALSE(win32compat::FontUsable(nullptr, why, sizeof(why)));
    EXPECT_NE(strstr(why, "fonts-wine"), nullptr) << why;
  }
  unsetenv("MASKSCHEDULE_FONT_DIR");
  {
    kwtest::LogCapture log;
    HMODULE library = GetModuleHandleA("MaskSchedule.dll");
    EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(184), nullptr, &EndAtOnce, 42), 42);
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
    EXPECT_TRUE(win32compat::FontUsable(nullptr, nullptr, 0));
  }
  KillTimer(nullptr, timer);
  schedule.Destroy();
  rmdir(folder);
}

TEST(PureFunctions, AnswerAsWindows) {
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(-7), 0);

  RECT rect = {9, 9, 9, 9};
  EXPECT_TRUE(SetRect(&rect, -3, 4, 2147483647, -2147483647 - 1));
  EXPECT_EQ(rect.left, -3);
  EXPECT_EQ(rect.top, 4);
  EXPECT_EQ(rect.right, 2147483647);
  EXPECT_EQ(rect.bottom, -2147483647 - 1);
  EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
  InitCommonControls();
}

}  // namespace
