// A person editing a schedule in real X11 windows: xdotool (a child process)
// moves the pointer and clicks and types through the X server, as a user
// would, while this thread runs the list dialog's modal loop. Without a
// DISPLAY the test starts its own Xvfb.
//
// The script: open the list dialog, click Add, tick Sunday and the first
// unit, type 7 into the hour of the time, press OK, then Exit; the schedule
// then holds the new rule.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "XvfbServer.h"

using namespace kwtest;

namespace {

// An Xvfb of the test's own when no display is given.
::testing::Environment* const kServer = ::testing::AddGlobalTestEnvironment(new XvfbServer(KW_XVFB));

// Runs one xdotool command line; true when it succeeded.
bool Xdo(const std::string& args) {
  std::string command = "timeout 20 " KW_XDOTOOL " " + args + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

// Where to click, in window coordinates (frame and caption included): the
// controls' rectangles as Wine places them, plus the frame (3) and caption
// (19) above the client area.
struct Spot {
  int x, y;
};
std::string At(const char* window, Spot s) {
  return std::string("mousemove --window ") + window + " " + std::to_string(s.x) + " " +
         std::to_string(s.y) + " click 1";
}
const Spot kAdd = {3 + 433, 22 + 22};
const Spot kExit = {3 + 433, 22 + 229};
const Spot kSunday = {3 + 140, 22 + 185};
const Spot kFirstUnit = {3 + 129, 22 + 21};
const Spot kHour = {3 + 28, 22 + 190};
const Spot kOk = {3 + 106, 22 + 330};

TEST(X11Dialog, APersonAddsARuleWithTheMouseAndKeyboard) {
  ASSERT_TRUE(getenv("DISPLAY")) << "no X server";
  CKwMaskSchedule schedule;
  schedule.Create();
  CKwMaskScheduleKwsArray units;
  AddUnit(units, 1, "north gate");
  AddUnit(units, 2, "south gate");

  std::string failed;
  std::thread person([&] {
    const char* list = "$(" KW_XDOTOOL " search --sync --onlyvisible --name '^Hidden zones schedule plan$' | head -1)";
    const char* property =
        "$(" KW_XDOTOOL " search --sync --onlyvisible --name '^Hidden zone schedule property$' | head -1)";
    auto step = [&](const std::string& what, const std::string& args) {
      if (failed.empty() && !Xdo(args)) failed = what;
    };
    step("find the list", std::string("search --sync --onlyvisible --name '^Hidden zones schedule plan$'"));
    step("click Add", At(list, kAdd));
    step("find the property dialog",
         std::string("search --sync --onlyvisible --name '^Hidden zone schedule property$'"));
    step("tick Sunday", At(property, kSunday));
    step("tick the first unit", At(property, kFirstUnit));
    step("pick the hour", At(property, kHour));
    step("type 7", "type --delay 20 7");
    step("press OK", At(property, kOk));
    // The list takes clicks again once the property dialog is gone.
    for (int i = 0; i < 200 && Xdo("search --onlyvisible --name '^Hidden zone schedule property$'"); ++i)
      usleep(20000);
    step("click Exit", At(list, kExit));
  });

  // No steps of its own: it only ends the dialogs if the person gets stuck.
  DialogDriver script(60000);
  CKwMaskScheduleDlg dialog;
  unsigned result = script.Run([&] { return dialog.DoModal(&schedule, &units, nullptr); });
  person.join();
  EXPECT_TRUE(failed.empty()) << "xdotool failed to " << failed;
  EXPECT_EQ(2u, result);
  EXPECT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(1, schedule.GetScheduleArray().GetSize());
  MASK_SCHEDULE_EX& rule = schedule.GetScheduleArray().GetAt(0);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(d == 0 ? 1 : 0, rule.bWeekDay[d]) << "day " << d;
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{1, "north gate"}}), UnitsOf(rule.arKws));
  EXPECT_EQ("07:00:00", HMS(rule.stTime));
}

}  // namespace
