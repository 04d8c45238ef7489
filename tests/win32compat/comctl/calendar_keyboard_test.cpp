// The date picker's drop-down with the keyboard alone, as on Windows: F4
// or Alt+Down opens it, the arrow keys, Page Up, Page Down, Home and End
// move the day, Enter takes it, Escape closes it with the value unchanged.
// Linux only: Wine's picker and month calendar answer none of these keys
// (its calendar opens and closes with the mouse only), so there is no
// reference to run this against there.
#include "PickerTestSupport.h"

namespace {

using namespace kwtest;

class CalendarKeyboardTest : public ControlsTest {
 protected:
  void SetUp() override {
    InitCommonControls();
    Open(PickerDialog());
    Show();
    g_logging = false;
    picker_ = Item(kDate);
    SYSTEMTIME value = Time(2024, 2, 10, 10, 20, 30);
    Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    SetFocus(picker_);
    calendar_ = reinterpret_cast<HWND>(Send(kDate, DTM_GETMONTHCAL));
  }
  void Key(HWND window, int key) {
    SendMessageA(window, WM_KEYDOWN, key, 1);
    SendMessageA(window, WM_KEYUP, key, 0xC0000001);
  }
  SYSTEMTIME Selection() const {
    SYSTEMTIME st = {};
    SendMessageA(calendar_, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return st;
  }
  SYSTEMTIME Value() const {
    SYSTEMTIME st = {};
    SendMessageA(picker_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return st;
  }
  HWND picker_ = nullptr;
  HWND calendar_ = nullptr;
};

TEST_F(CalendarKeyboardTest, F4OpensAndTheKeysMoveTheDayEnterTakesIt) {
  ASSERT_NE(calendar_, nullptr);
  g_log.clear();
  g_logging = true;
  Key(picker_, VK_F4);
  ExpectLog({"NM_KILLFOCUS", "DTN_DROPDOWN"}, "F4");
  ASSERT_TRUE(IsWindowVisible(calendar_));
  ASSERT_EQ(GetFocus(), calendar_);
  struct Step {
    int key;
    SYSTEMTIME selected;
  };
  const Step steps[] = {
      {VK_RIGHT, Time(2024, 2, 11, 10, 20, 30)}, {VK_DOWN, Time(2024, 2, 18, 10, 20, 30)},
      {VK_LEFT, Time(2024, 2, 17, 10, 20, 30)},  {VK_UP, Time(2024, 2, 10, 10, 20, 30)},
      {VK_NEXT, Time(2024, 3, 10, 10, 20, 30)},  {VK_END, Time(2024, 3, 31, 10, 20, 30)},
      {VK_DOWN, Time(2024, 4, 7, 10, 20, 30)},   {VK_HOME, Time(2024, 4, 1, 10, 20, 30)},
      {VK_PRIOR, Time(2024, 3, 1, 10, 20, 30)},  {VK_LEFT, Time(2024, 2, 29, 10, 20, 30)},
  };
  for (const Step& step : steps) {
    Key(calendar_, step.key);
    EXPECT_TRUE(Same(Selection(), step.selected)) << "key " << step.key << ": " << Text(Selection());
  }
  ExpectLog({}, "moving the day");
  Key(calendar_, VK_RETURN);
  ExpectLog({"NM_SETFOCUS", "DTN_DATETIMECHANGE", "DTN_CLOSEUP"}, "Enter");
  EXPECT_TRUE(Same(Value(), Time(2024, 2, 29, 10, 20, 30))) << Text(Value());
  EXPECT_FALSE(IsWindowVisible(calendar_));
  EXPECT_EQ(GetFocus(), picker_);
}

TEST_F(CalendarKeyboardTest, EscapeClosesUnchangedAndAltDownOpens) {
  ASSERT_NE(calendar_, nullptr);
  SendMessageA(picker_, WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
  ASSERT_TRUE(IsWindowVisible(calendar_));
  Key(calendar_, VK_NEXT);
  g_log.clear();
  g_logging = true;
  Key(calendar_, VK_ESCAPE);
  ExpectLog({"NM_SETFOCUS", "DTN_CLOSEUP"}, "Escape");
  EXPECT_FALSE(IsWindowVisible(calendar_));
  EXPECT_EQ(GetFocus(), picker_);
  EXPECT_TRUE(Same(Value(), Time(2024, 2, 10, 10, 20, 30))) << Text(Value());
  // The dialog is still there: Escape went to the calendar, not to it.
  EXPECT_TRUE(IsWindowVisible(dlg_));
  // Opened again, it shows the value, not where it was left.
  Key(picker_, VK_F4);
  EXPECT_TRUE(Same(Selection(), Time(2024, 2, 10, 10, 20, 30))) << Text(Selection());
}

}  // namespace
