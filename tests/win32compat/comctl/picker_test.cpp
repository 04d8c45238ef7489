// The date and time pickers against Wine's: values they take and refuse,
// their text, their flat frame, and editing field by field.
#include "PickerTestSupport.h"

namespace {

using namespace kwtest;

// ---------------------------------------------------------------------------
// Values

struct PickerCase {
  const char* name;
  SYSTEMTIME value;
  // The value DTM_SETSYSTEMTIME is expected to return.
  LRESULT result;
  // Whether the picker holds the value afterwards. The table shows this can differ from result:
  // year 1600, 13 September 1752 and 31 December 9999 are answered with 1 but not taken.
  bool taken;
};

// Each case is sent to both pickers, first the time picker and then the date picker.
TEST_F(ControlsTest, PickersRefuseWhatIsNoDateAndTime) {
  InitCommonControls();
  Open(PickerDialog());
  const std::vector<PickerCase> cases = {
      {"a valid value", Time(2024, 3, 5, 7, 5, 0), 1, true},
      {"all zero", Time(0, 0, 0, 0, 0, 0), 0, false},
      {"month 13", Time(2024, 13, 5, 7, 5, 0), 0, false},
      {"month 0", Time(2024, 0, 5, 7, 5, 0), 0, false},
      {"day 32", Time(2024, 3, 32, 7, 5, 0), 0, false},
      {"day 0", Time(2024, 3, 0, 7, 5, 0), 0, false},
      {"30 February", Time(2024, 2, 30, 7, 5, 0), 0, false},
      {"29 February of a leap year", Time(2024, 2, 29, 7, 5, 0), 1, true},
      {"29 February 2023", Time(2023, 2, 29, 7, 5, 0), 0, false},
      {"29 February 1900", Time(1900, 2, 29, 7, 5, 0), 0, false},
      {"29 February 2000", Time(2000, 2, 29, 7, 5, 0), 1, true},
      {"31 April", Time(2024, 4, 31, 7, 5, 0), 0, false},
      {"hour 24", Time(2024, 3, 5, 24, 5, 0), 0, false},
      {"minute 60", Time(2024, 3, 5, 23, 60, 0), 0, false},
      {"second 60", Time(2024, 3, 5, 23, 59, 60), 0, false},
      {"999 milliseconds", Time(2024, 3, 5, 23, 59, 59, 999), 1, true},
      {"1000 milliseconds", Time(2024, 3, 5, 23, 59, 59, 1000), 0, false},
      {"year 1600", Time(1600, 1, 1, 7, 5, 0), 1, false},
      {"year 1601", Time(1601, 1, 1, 7, 5, 0), 1, false},
      {"13 September 1752", Time(1752, 9, 13, 7, 5, 0), 1, false},
      {"14 September 1752", Time(1752, 9, 14, 7, 5, 0), 1, true},
      {"30 December 9999", Time(9999, 12, 30, 7, 5, 0), 1, true},
      {"31 December 9999", Time(9999, 12, 31, 7, 5, 0), 1, false},
      {"year 30828", Time(30828, 1, 1, 7, 5, 0), 1, false},
      {"a wrong weekday", Time(2024, 3, 5, 7, 5, 0, 0, 6), 1, true},
  };
  const SYSTEMTIME before = Time(2020, 6, 15, 10, 20, 30);
  g_log.clear();
  for (int id : {kTime, kDate}) {
    for (const PickerCase& c : cases) {
      SYSTEMTIME start = before;
      // ASSERT rather than EXPECT, because a failure here would make the case's outcome
      // meaningless.
      ASSERT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)), 1);
      SYSTEMTIME value = c.value;
      EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)), c.result)
          << c.name << " (picker " << id << ")";
      SYSTEMTIME now = {};
      EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now)), GDT_VALID);
      EXPECT_TRUE(Same(now, c.taken ? c.value : before)) << c.name << " (picker " << id << ")";
    }
    SYSTEMTIME value = Time(2024, 3, 5, 7, 5, 0);
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)), 1);
    SYSTEMTIME now = {};
    Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    // The picker fills wDayOfWeek itself. SYSTEMTIME counts Sunday as 0, so Tuesday is 2.
    EXPECT_EQ(now.wDayOfWeek, 2) << "5 March 2024 is a Tuesday";
    // A null SYSTEMTIME pointer with GDT_VALID is refused.
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, 0), 0);
    // GDT_NONE is refused by both pickers as they are created by this dialog.
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&value)), 0);
    // With a null buffer the query answers GDT_NONE rather than GDT_VALID.
    EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, 0), GDT_NONE);
  }
  ExpectLog({}, "setting values");
}

TEST_F(ControlsTest, PickersStartAtTheLocalTimeAndShowTheirValueAsText) {
  InitCommonControls();
  SYSTEMTIME earlier = {};
  GetLocalTime(&earlier);
  Open(PickerDialog());
  SYSTEMTIME later = {};
  GetLocalTime(&later);
  for (int id : {kTime, kDate}) {
    SYSTEMTIME value = {};
    EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value)), GDT_VALID);
    // The local time is read just before and just after the pickers are created. Each field may
    // match either reading, so an hour, day or minute that rolls over during Open still passes.
    // Seconds are not compared.
    bool between = (value.wHour == earlier.wHour || value.wHour == later.wHour) &&
                   (value.wDay == earlier.wDay || value.wDay == later.wDay) &&
                   (value.wMinute == earlier.wMinute || value.wMinute == later.wMinute);
    EXPECT_TRUE(between) << "picker " << id << " does not start at the local time";
  }
  SYSTEMTIME value = Time(2024, 3, 5, 7, 5, 9);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  char text[64] = {};
  GetWindowTextA(Item(kTime), text, sizeof(text));
  // The hour has no leading zero; minutes and seconds are padded to two digits.
  EXPECT_STREQ(text, "7:05:09 AM");
  GetWindowTextA(Item(kDate), text, sizeof(text));
  EXPECT_STREQ(text, "3/5/2024");
  value = Time(2026, 12, 25, 18, 30, 45);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  GetWindowTextA(Item(kTime), text, sizeof(text));
  EXPECT_STREQ(text, "6:30:45 PM");
  // The picker asks the dialog for arrow keys and characters, which the typing tests depend on.
  EXPECT_EQ(Send(kTime, WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
  EXPECT_EQ(GetWindowLongA(Item(kTime), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
}

// Wine 8 keeps WS_EX_CLIENTEDGE on both pickers (two pixels of frame) but
// paints it flat: a grey line, then the window colour; its buttons sit at
// the client's right edge (a spin box 13 wide, a drop-down box 15 wide).
TEST_F(ControlsTest, PickersPaintTheirClientEdgeFlat) {
  InitCommonControls();
  Open(PickerDialog());
  g_logging = false;
  ShowWindow(dlg_, SW_SHOW);
  for (int id : {kTime, kDate}) {
    HWND picker = Item(id);
    EXPECT_EQ(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE) << id;
    RECT window, client;
    GetWindowRect(picker, &window);
    GetClientRect(picker, &client);
    // The client edge takes two pixels on each side, so the window is four pixels wider and four
    // taller than its client area.
    EXPECT_EQ(window.right - window.left, client.right + 4) << id;
    EXPECT_EQ(window.bottom - window.top, client.bottom + 4) << id;
    // RDW_FRAME repaints the non-client frame too, so the window DC read below shows the frame as
    // it is now.
    RedrawWindow(picker, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    HDC dc = GetWindowDC(picker);
    ASSERT_NE(dc, nullptr);
    int w = window.right - window.left, h = window.bottom - window.top;
    const struct {
      int x, y;
      COLORREF color;
    } frame[] = {{0, 0, RGB(174, 174, 174)}, {w - 1, h - 1, RGB(174, 174, 174)},
                 {1, 1, RGB(255, 255, 255)}, {w - 2, h / 2, RGB(255, 255, 255)}};
    for (const auto& p : frame) {
      EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color) << id << " at " << p.x << "," << p.y;
    }
    ReleaseDC(picker, dc);
    // The drop-down box's left border: grey where Wine's is, white left of
    // it. (The time picker's spin box is a child window of its own on
    // Windows, so the picker's own device context does not show it.)
    if (id != kDate) continue;
    dc = GetDC(picker);
    // The drop-down box is 15 pixels wide, flush with the client's right edge, so its left border
    // starts at client.right - 15. Row 7 lies inside the box's height.
    int boxLeft = client.right - 15;
    EXPECT_EQ(GetPixel(dc, boxLeft, 7), RGB(174, 174, 174)) << id;
    EXPECT_EQ(GetPixel(dc, boxLeft - 1, 7), RGB(255, 255, 255)) << id;
    ReleaseDC(picker, dc);
  }
}

TEST_F(ControlsTest, PickerKeysStepTheSelectedField) {
  InitCommonControls();
  Open(PickerDialog());
  HWND time = Item(kTime);
  SYSTEMTIME value = Time(2026, 12, 25, 18, 30, 45);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  Quietly([&] { SetFocus(time); });
  // Cleared so that only the notifications caused by the keys below are counted.
  g_log.clear();
  // No field is selected yet: Up changes nothing but still notifies.
  SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  ExpectLog({"DTN_DATETIMECHANGE"}, "Up with no field selected");
  // Right selects the first field, the hour, so the following Up steps 18 to 19.
  SendMessageA(time, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  ExpectLog({"DTN_DATETIMECHANGE"}, "Right, Up");
  SYSTEMTIME now = {};
  Send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wHour, 19);
  // Twenty more steps from 19 give 39, which wraps modulo 24 to 15. The day stays 25 because the
  // hour does not carry into the date.
  for (int i = 0; i < 20; ++i) SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  Send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wHour, 15) << "the hour wraps around within the day";
  EXPECT_EQ(now.wDay, 25);
  // Focus leaves the picker before the log is cleared, so anything logged while it loses focus is
  // discarded too.
  Quietly([&] { SetFocus(Item(IDOK)); });
  g_log.clear();
}


}  // namespace
