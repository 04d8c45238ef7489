// The dialogs on a platform without a window system: DoModal fails at once
// with (unsigned int)-1 and one ERROR, nothing of the host's is touched, and
// objects that never ran (and their copies) tear down harmlessly. Also the
// headless window stand-in itself, called directly: every call fails the way
// Windows documents, the pure functions work, and no argument crashes it.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "KwPlatformApi.h"
#include "KwWindowApi.h"
#include "TestSupport.h"

namespace {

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

// The stand-in called directly (its sources are compiled into this test).

// A window handle that names no window, and a pointer that must not be
// followed.
HWND const kNoWindow = reinterpret_cast<HWND>(0x1234);
HDC const kNoDc = reinterpret_cast<HDC>(0x5678);
void* const kWild = reinterpret_cast<void*>(0x10);

struct WindowCall {
  const char* name;
  std::function<intptr_t(HWND)> call;
};

TEST(HeadlessWindowStandIn, EveryWindowCallFailsWithInvalidWindowHandle) {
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
      {"EnableWindow", [](HWND w) { return EnableWindow(w, TRUE); }},
      {"InvalidateRect", [](HWND w) { return InvalidateRect(w, nullptr, FALSE); }},
      {"GetClientRect", [&](HWND w) { return GetClientRect(w, &rect); }},
      {"GetClientRectNull", [](HWND w) { return GetClientRect(w, nullptr); }},
      {"SetWindowLongPtrA", [](HWND w) { return SetWindowLongPtrA(w, GWLP_USERDATA, 99); }},
      {"GetWindowLongPtrA", [](HWND w) { return GetWindowLongPtrA(w, GWLP_USERDATA); }},
  };
  for (HWND window : {static_cast<HWND>(nullptr), kNoWindow}) {
    for (const WindowCall& c : calls) {
      SetLastError(0);
      EXPECT_EQ(c.call(window), 0) << c.name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
    }
  }
  EXPECT_EQ(rect.left, 1);  // a failed call leaves its output alone
  EXPECT_EQ(rect.bottom, 4);
}

INT_PTR CALLBACK MustNotRun(HWND, UINT, WPARAM, LPARAM) {
  ADD_FAILURE() << "the dialog procedure ran";
  return 0;
}

TEST(HeadlessWindowStandIn, DialogBoxFailsWithoutCallingTheProcedure) {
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

TEST(HeadlessWindowStandIn, DrawingFailsHarmlessly) {
  RECT rect = {0, 0, 10, 10};
  BITMAP bitmap;
  memset(&bitmap, 0x5A, sizeof(bitmap));
  for (HDC dc : {static_cast<HDC>(nullptr), kNoDc}) {
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(123)), nullptr);
    EXPECT_EQ(CreateSolidBrush(RGB(1, 2, 3)), nullptr);
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
    EXPECT_EQ(GetObjectA(kWild, sizeof(bitmap), &bitmap), 0);
    EXPECT_EQ(GetObjectA(nullptr, -1, nullptr), 0);
    EXPECT_FALSE(DeleteObject(kWild));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(FillRect(dc, &rect, reinterpret_cast<HBRUSH>(kWild)), 0);
    EXPECT_EQ(FillRect(dc, nullptr, nullptr), 0);
    EXPECT_EQ(SelectObject(dc, kWild), nullptr);
    EXPECT_FALSE(BitBlt(dc, 0, 0, -5, 1 << 30, dc, 3, 3, SRCCOPY));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), static_cast<COLORREF>(CLR_INVALID));
    EXPECT_EQ(DrawTextA(dc, "12:00:00", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER), 0);
    EXPECT_EQ(DrawTextA(dc, nullptr, 1000, nullptr, 0), 0);
  }
  EXPECT_EQ(bitmap.bmWidth, 0x5A5A5A5A);  // untouched
  EXPECT_EQ(rect.right, 10);
  InitCommonControls();
}

TEST(HeadlessWindowStandIn, PureFunctionsAnswerAsWindows) {
  // The classic Windows colours; any other index reads as out of range.
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(1000), 0u);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(-7), 0);

  RECT rect = {9, 9, 9, 9};
  EXPECT_TRUE(SetRect(&rect, -3, 4, 2147483647, -2147483647 - 1));
  EXPECT_EQ(rect.left, -3);
  EXPECT_EQ(rect.top, 4);
  EXPECT_EQ(rect.right, 2147483647);
  EXPECT_EQ(rect.bottom, -2147483647 - 1);
  EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
}

}  // namespace
