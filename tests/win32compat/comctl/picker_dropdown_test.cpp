// The date picker's drop-down month calendar against Wine's: where it opens,
// what the picker sends its parent when it opens and closes, a day chosen
// with the mouse, month navigation, and the focus leaving. One source for
// both builds.
#include "PickerTestSupport.h"

namespace {

using namespace kwtest;

// The calendar's layout (Wine's, with the system font): 36 x 19 cells from
// y = 47, the arrows in the title band, "Today:" in the last row.
POINT DayCell(int cell) { return POINT{(cell % 7) * 36 + 18, 47 + (cell / 7) * 19 + 9}; }
const POINT kPrevArrow = {18, 14};
const POINT kNextArrow = {234, 14};
const POINT kTodayRow = {100, 170};

LPARAM At(POINT pt) { return MAKELPARAM(pt.x, pt.y); }

class PickerDropDownTest : public ControlsTest {
 protected:
  void SetUp() override {
    InitCommonControls();
    Open(PickerDialog());
    Show();
    g_logging = false;
    picker_ = Item(kDate);
    SYSTEMTIME value = Time(2024, 2, 10, 10, 20, 30);
    Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    SetFocus(Item(IDOK));
    Pump();
  }
  void Click(HWND window, POINT pt) {
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(pt));
    PostMessageA(window, WM_LBUTTONUP, 0, At(pt));
    Pump();
  }
  POINT Button() const {
    RECT client;
    GetClientRect(picker_, &client);
    return POINT{client.right - 8, client.bottom / 2};
  }
  HWND DropDown() {
    Click(picker_, Button());
    return reinterpret_cast<HWND>(SendMessageA(picker_, DTM_GETMONTHCAL, 0, 0));
  }
  SYSTEMTIME Value() const {
    SYSTEMTIME now = {};
    SendMessageA(picker_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    return now;
  }
  SYSTEMTIME Selection(HWND calendar) const {
    SYSTEMTIME st = {};
    SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return st;
  }
  HWND picker_ = nullptr;
};

TEST_F(PickerDropDownTest, TheButtonOpensTheCalendarUnderThePicker) {
  g_logging = true;
  HWND calendar = DropDown();
  ExpectLog({"NM_SETFOCUS", "NM_KILLFOCUS", "DTN_DROPDOWN"}, "a click on the drop-down button");
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(IsWindowVisible(calendar));
  EXPECT_EQ(GetFocus(), calendar);
  char name[64] = {};
  GetClassNameA(calendar, name, sizeof(name));
  EXPECT_STREQ(name, "SysMonthCal32");
  // Under the picker's client area, its right edge at the button's left
  // edge (DTS_RIGHTALIGN), as large as a month needs.
  RECT window, client, needed = {};
  GetWindowRect(calendar, &window);
  GetClientRect(picker_, &client);
  POINT corner = {client.right - 15, client.bottom};
  ClientToScreen(picker_, &corner);
  EXPECT_EQ(window.right, corner.x);
  EXPECT_EQ(window.top, corner.y);
  ASSERT_TRUE(SendMessageA(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&needed)));
  EXPECT_EQ(window.right - window.left, needed.right);
  EXPECT_EQ(window.bottom - window.top, needed.bottom);
  EXPECT_EQ(needed.right, 254);
  EXPECT_EQ(needed.bottom, 182);
  // Its selection is the picker's value, time of day included.
  SYSTEMTIME selected = Selection(calendar);
  EXPECT_TRUE(Same(selected, Time(2024, 2, 10, 10, 20, 30))) << Text(selected);
  // Today is the local date.
  SYSTEMTIME local = {}, today = {};
  GetLocalTime(&local);
  ASSERT_TRUE(SendMessageA(calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today)));
  EXPECT_EQ(today.wDay, local.wDay);
  EXPECT_EQ(today.wMonth, local.wMonth);
  EXPECT_EQ(today.wYear, local.wYear);
}

TEST_F(PickerDropDownTest, AClickOnADayPicksItAtMidnightAndCloses) {
  HWND calendar = DropDown();
  ASSERT_NE(calendar, nullptr);
  g_log.clear();
  g_logging = true;
  // 1 February 2024 is a Thursday: 15 February is in the third row, fifth
  // column.
  Click(calendar, DayCell(18));
  ExpectLog({"NM_SETFOCUS", "DTN_DATETIMECHANGE", "DTN_CLOSEUP"}, "a click on 15 February");
  SYSTEMTIME now = Value();
  EXPECT_TRUE(Same(now, Time(2024, 2, 15, 0, 0, 0))) << Text(now);
  EXPECT_EQ(now.wDayOfWeek, 4);
  EXPECT_FALSE(IsWindowVisible(calendar));
  EXPECT_EQ(GetFocus(), picker_);
  char text[32] = {};
  GetWindowTextA(picker_, text, sizeof(text));
  EXPECT_STREQ(text, "2/15/2024");
}

TEST_F(PickerDropDownTest, ArrowsShowOtherMonthsAndLeavingClosesUnchanged) {
  HWND calendar = DropDown();
  ASSERT_NE(calendar, nullptr);
  g_log.clear();
  g_logging = true;
  // The selection moves along with the month.
  Click(calendar, kPrevArrow);
  SYSTEMTIME selected = Selection(calendar);
  EXPECT_TRUE(Same(selected, Time(2024, 1, 10, 10, 20, 30))) << Text(selected);
  Click(calendar, kNextArrow);
  Click(calendar, kNextArrow);
  selected = Selection(calendar);
  EXPECT_TRUE(Same(selected, Time(2024, 3, 10, 10, 20, 30))) << Text(selected);
  ExpectLog({}, "the arrows");
  EXPECT_TRUE(IsWindowVisible(calendar));
  // The focus going elsewhere closes it; the value stays. (Whether the
  // picker has the focus for a moment on the way is the dialog manager's
  // matter: only the picker's own notifications count here.)
  SetFocus(Item(IDOK));
  Pump();
  std::vector<std::string> picker;
  for (const std::string& entry : g_log)
    if (entry.compare(0, 4, "DTN_") == 0) picker.push_back(entry);
  g_log = picker;
  ExpectLog({"DTN_CLOSEUP"}, "the focus leaving");
  EXPECT_FALSE(IsWindowVisible(calendar));
  EXPECT_TRUE(Same(Value(), Time(2024, 2, 10, 10, 20, 30))) << Text(Value());
}

TEST_F(PickerDropDownTest, ADayOfTheMonthAfterAndTodayArePicked) {
  HWND calendar = DropDown();
  ASSERT_NE(calendar, nullptr);
  // The last row of February 2024 shows 3 to 9 March.
  Click(calendar, DayCell(40));
  EXPECT_TRUE(Same(Value(), Time(2024, 3, 8, 0, 0, 0))) << Text(Value());
  calendar = DropDown();
  SYSTEMTIME today = Time(2024, 3, 20, 0, 0, 0);
  SendMessageA(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  Click(calendar, kTodayRow);
  EXPECT_TRUE(Same(Value(), today)) << Text(Value());
  EXPECT_FALSE(IsWindowVisible(calendar));
}

}  // namespace
