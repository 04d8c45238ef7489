// A person editing a schedule in real X11 windows: xdotool (a child process)
// moves the pointer and clicks and types through the X server, as a user
// would, while this thread runs the list dialog's modal loop. Without a
// DISPLAY the test starts its own Xvfb.
//
// The scripts: open the list dialog, click Add, tick Sunday and the first
// unit, type 7 into the hour of the time, press OK, then Exit; the schedule
// then holds the new rule. And: click Add, make it a special day, drop the
// date picker's calendar down, go to the next month and click a day in it.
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
const Spot kDelete = {3 + 433, 22 + 52};
// The list box's scroll bar: the last 17 pixels inside its client edge.
const Spot kListScrollBar = {3 + 388 - 2 - 8, 22 + 11 + 100};
const Spot kSpecialDay = {3 + 30, 22 + 214};
const Spot kDropDown = {3 + 97, 22 + 239};
// The drop-down calendar opens under the date picker, its right edge at the
// button's left edge: its client area starts at (-164, 248) of the property
// dialog's client area. Cells are 36 x 19 from y = 47; the next-month
// arrow is at (234, 14).
Spot InCalendar(int x, int y) { return Spot{3 - 164 + x, 22 + 248 + y}; }
const Spot kNextMonth = InCalendar(234, 14);
Spot DayCell(int cell) { return InCalendar((cell % 7) * 36 + 18, 47 + (cell / 7) * 19 + 9); }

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

// A click on the list's scroll bar selects no row beside it: Delete then
// deletes nothing.
TEST(X11Dialog, AClickOnTheListsScrollBarSelectsNoRow) {
  ASSERT_TRUE(getenv("DISPLAY")) << "no X server";
  CKwMaskSchedule schedule;
  schedule.Create();
  CKwMaskScheduleKwsArray units;
  for (int i = 0; i < 12; ++i) {
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 1;
    time.wDay = 5;
    time.wHour = static_cast<WORD>(i + 1);
    MASK_SCHEDULE rule = MakeRule(time, {1});
    schedule.Add(&rule);
  }
  std::string failed;
  std::thread person([&] {
    const char* list = "$(" KW_XDOTOOL " search --sync --onlyvisible --name '^Hidden zones schedule plan$' | head -1)";
    auto step = [&](const std::string& what, const std::string& args) {
      if (failed.empty() && !Xdo(args)) failed = what;
    };
    step("find the list", std::string("search --sync --onlyvisible --name '^Hidden zones schedule plan$'"));
    step("click the scroll bar", At(list, kListScrollBar));
    step("click Delete", At(list, kDelete));
    step("click Exit", At(list, kExit));
  });
  DialogDriver script(60000);
  CKwMaskScheduleDlg dialog;
  unsigned result = script.Run([&] { return dialog.DoModal(&schedule, &units, nullptr); });
  person.join();
  EXPECT_TRUE(failed.empty()) << "xdotool failed to " << failed;
  EXPECT_EQ(2u, result);
  EXPECT_EQ(12, schedule.GetScheduleArray().GetSize()) << "a row was selected and deleted";
}

// The day in a cell of a month's calendar: the first row always starts with
// some days of the month before.
SYSTEMTIME DayInCell(int year, int month, int cell) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  auto days = [](int y, int m) {
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  // Zeller's congruence for the first of the month, 0 = Sunday.
  int m = month < 3 ? month + 12 : month, y = month < 3 ? year - 1 : year;
  int weekday = (1 + 13 * (m + 1) / 5 + y % 100 + (y % 100) / 4 + (y / 100) / 4 + 5 * (y / 100) + 6) % 7;
  int day = cell - (weekday == 0 ? 7 : weekday) + 1;
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  if (day < 1) {
    st.wMonth = static_cast<WORD>(month == 1 ? 12 : month - 1);
    if (month == 1) st.wYear = static_cast<WORD>(year - 1);
    day += days(st.wYear, st.wMonth);
  } else if (day > days(year, month)) {
    day -= days(year, month);
    st.wMonth = static_cast<WORD>(month == 12 ? 1 : month + 1);
    if (month == 12) st.wYear = static_cast<WORD>(year + 1);
  }
  st.wDay = static_cast<WORD>(day);
  return st;
}

TEST(X11Dialog, APersonPicksASpecialDayInTheDropDownCalendar) {
  ASSERT_TRUE(getenv("DISPLAY")) << "no X server";
  CKwMaskSchedule schedule;
  schedule.Create();
  CKwMaskScheduleKwsArray units;
  AddUnit(units, 1, "north gate");
  SYSTEMTIME today = {};
  GetLocalTime(&today);
  int year = today.wMonth == 12 ? today.wYear + 1 : today.wYear;
  int month = today.wMonth == 12 ? 1 : today.wMonth + 1;
  const int cell = 19;  // third row, sixth column: always a day of that month
  SYSTEMTIME expected = DayInCell(year, month, cell);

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
    step("tick Special day", At(property, kSpecialDay));
    step("drop the calendar down", At(property, kDropDown));
    step("go to the next month", At(property, kNextMonth));
    step("click a day", At(property, DayCell(cell)));
    step("press OK", At(property, kOk));
    for (int i = 0; i < 200 && Xdo("search --onlyvisible --name '^Hidden zone schedule property$'"); ++i)
      usleep(20000);
    step("click Exit", At(list, kExit));
  });

  DialogDriver script(60000);
  CKwMaskScheduleDlg dialog;
  unsigned result = script.Run([&] { return dialog.DoModal(&schedule, &units, nullptr); });
  person.join();
  EXPECT_TRUE(failed.empty()) << "xdotool failed to " << failed;
  EXPECT_EQ(2u, result);
  EXPECT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(1, schedule.GetScheduleArray().GetSize());
  MASK_SCHEDULE_EX& rule = schedule.GetScheduleArray().GetAt(0);
  EXPECT_EQ(1, rule.bSpecialDay);
  EXPECT_EQ(expected.wYear, rule.stDate.wYear);
  EXPECT_EQ(expected.wMonth, rule.stDate.wMonth);
  EXPECT_EQ(expected.wDay, rule.stDate.wDay);
}

}  // namespace
