// What both dialog classes share: the ten view icons live from the first run
// until Destroy, copies share them and the last holder deletes them, a run
// again gives up the previous run's icons, Destroy is safe at any time, and
// the library finds its templates whatever threads come and go. Plus the
// script driver's own safety net.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "PixelSupport.h"

using namespace kwtest;

namespace {

using Icons = std::vector<HBITMAP>;  // masked views 0..4, then unmasked 0..4

class DialogFrameTest : public ::testing::Test {
 protected:
  DialogFrameTest() {
    for (int v = 0; v < KW_VIEW_COUNT; ++v) rule.bEnable[v] = rule.bMask[v] = 1;
  }

  // Runs the property dialog on a rule whose five views are on, and reads
  // all ten icons off its "Use view" buttons (clicking each to see the
  // other picture); cancels, so the rule stays as it is.
  Icons RunAndReadIcons(CKwMaskScheduleEditDlg& dialog) {
    Icons icons(2 * KW_VIEW_COUNT);
    DialogDriver script;
    script.WaitFor(kEditCaption).Do("masked icons", [&](HWND dlg) {
      for (int v = 0; v < KW_VIEW_COUNT; ++v) icons[v] = ButtonImage(dlg, ids::UseView(v));
    });
    for (int v = 0; v < KW_VIEW_COUNT; ++v) script.Click(ids::UseView(v));
    script.Do("unmasked icons", [&](HWND dlg) {
      for (int v = 0; v < KW_VIEW_COUNT; ++v)
        icons[KW_VIEW_COUNT + v] = ButtonImage(dlg, ids::UseView(v));
    });
    script.Click(ids::kCancel);
    EXPECT_EQ(2u, script.Run([&] { return dialog.DoModal(&schedule, &units, nullptr, &rule); }));
    EXPECT_TRUE(script.Done()) << script.Report();
    return icons;
  }

  static void ExpectLive(const Icons& icons, bool live) {
    for (size_t i = 0; i < icons.size(); ++i)
      EXPECT_EQ(live, IsLiveBitmap(icons[i]))
          << (i < KW_VIEW_COUNT ? "masked" : "unmasked") << " icon of view " << i % KW_VIEW_COUNT;
  }

  // Runs the list dialog and closes it with Escape.
  static unsigned RunList(CKwMaskScheduleDlg& dialog, CKwMaskSchedule& schedule) {
    DialogDriver script;
    script.WaitFor(kListCaption).Key(VK_ESCAPE);
    unsigned result = script.Run([&] { return dialog.DoModal(&schedule, nullptr, nullptr); });
    EXPECT_TRUE(script.Done()) << script.Report();
    return result;
  }

  CKwMaskSchedule schedule;
  CKwMaskScheduleKwsArray units;
  MASK_SCHEDULE rule;
};

TEST_F(DialogFrameTest, IconsStayAfterTheRunAndGoWithDestroy) {
  CKwMaskScheduleEditDlg dialog;
  Icons icons = RunAndReadIcons(dialog);
  Icons distinct = icons;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(distinct.end(), std::unique(distinct.begin(), distinct.end())) << "ten different icons";
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    EXPECT_TRUE(PixelsOf(icons[v]) == ResourcePixels(IconResource(v, true))) << "view " << v;
    EXPECT_TRUE(PixelsOf(icons[KW_VIEW_COUNT + v]) == ResourcePixels(IconResource(v, false)))
        << "view " << v;
  }
  ExpectLive(icons, true);

  dialog.Destroy();
  ExpectLive(icons, false);
  dialog.Destroy();  // nothing left to release

  // The object runs again after Destroy.
  Icons again = RunAndReadIcons(dialog);
  ExpectLive(again, true);
  dialog.Destroy();
  ExpectLive(again, false);
}

TEST_F(DialogFrameTest, CopiesShareTheIconsUntilTheLastOneLetsGo) {
  CKwMaskScheduleEditDlg original;
  Icons icons = RunAndReadIcons(original);
  {
    CKwMaskScheduleEditDlg copied(original);
    CKwMaskScheduleEditDlg assigned;
    assigned = original;
    original.Destroy();
    ExpectLive(icons, true);
    copied.Destroy();
    ExpectLive(icons, true);
    CKwMaskScheduleEditDlg& self = assigned;
    assigned = self;  // assigning an object to itself keeps its hold
    ExpectLive(icons, true);
  }  // the last holder's destructor lets go
  ExpectLive(icons, false);
}

TEST_F(DialogFrameTest, RunningAgainGivesUpThePreviousRunsIcons) {
  CKwMaskScheduleEditDlg dialog;
  Icons first = RunAndReadIcons(dialog);
  Icons second = RunAndReadIcons(dialog);
  ExpectLive(second, true);
  for (HBITMAP icon : first) {  // deleted, unless its handle was handed out again
    if (std::find(second.begin(), second.end(), icon) == second.end()) {
      EXPECT_FALSE(IsLiveBitmap(icon)) << "icon of the first run leaked";
    }
  }

  // A copy taken after a run keeps that run's icons through a new run.
  CKwMaskScheduleEditDlg copy = dialog;
  Icons third = RunAndReadIcons(dialog);
  ExpectLive(second, true);
  ExpectLive(third, true);
  copy.Destroy();
  ExpectLive(second, false);
  ExpectLive(third, true);
  dialog.Destroy();
  ExpectLive(third, false);
}

TEST_F(DialogFrameTest, DestroyIsHarmlessBeforeAndAfterRuns) {
  CKwMaskScheduleDlg list;
  list.Destroy();
  list.Destroy();
  CKwMaskScheduleDlg listCopy = list;  // a copy of an object that never ran
  listCopy.Destroy();
  schedule.Create();
  EXPECT_EQ(2u, RunList(list, schedule));
  EXPECT_EQ(2u, RunList(list, schedule));  // again, on the same object
  list.Destroy();
  list.Destroy();
  EXPECT_EQ(2u, RunList(list, schedule));

  CKwMaskScheduleEditDlg edit;
  edit.Destroy();
  Icons icons = RunAndReadIcons(edit);
  ExpectLive(icons, true);
}

TEST_F(DialogFrameTest, ThreadsComingAndGoingDoNotLoseTheTemplates) {
  std::thread([] {}).join();
  std::thread([] {}).join();
  CKwMaskScheduleDlg list;
  schedule.Create();
  EXPECT_EQ(2u, RunList(list, schedule));
}

// The driver abandons a script that makes no progress, ending the dialog
// rather than hanging the test run.
TEST(DialogDriverTest, StuckScriptEndsTheDialog) {
  CKwMaskSchedule schedule;
  CKwMaskScheduleKwsArray units;
  CKwMaskScheduleEditDlg dialog;
  MASK_SCHEDULE rule;
  DialogDriver script(500);
  script.WaitFor("a dialog that never opens").Click(ids::kOk);
  DWORD start = GetTickCount();
  EXPECT_EQ((unsigned)kAbandoned,
            script.Run([&] { return dialog.DoModal(&schedule, &units, nullptr, &rule); }));
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_TRUE(script.Abandoned());
  EXPECT_FALSE(script.Done());
  std::string report = script.Report();
  EXPECT_NE(std::string::npos, report.find("a dialog that never opens")) << report;
  EXPECT_TRUE(ThreadDialogs().empty());
}

}  // namespace
