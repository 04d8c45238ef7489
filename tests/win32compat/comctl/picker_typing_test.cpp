// Typing into the date and time pickers, case by case against Wine's
// pickers: digits collected per field and what each field takes (25 hours,
// 61 minutes, 31 February, a month before a day only it has), A and P,
// Up, Down, Home and End, and the range (DTM_SETRANGE, and the picker's own
// earliest date, 14 September 1752). One table, run under Wine against the
// real comctl32 and natively against the window layer.
#include "PickerTestSupport.h"

namespace {

using namespace kwtest;

// A script of keys: '>' Right, '<' Left, '^' Up, 'v' Down, 'H' Home, 'E'
// End, '|' the focus leaving and coming back; anything else is typed
// (WM_CHAR).
struct TypingCase {
  const char* name;
  int picker;
  SYSTEMTIME start;
  const char* keys;
  SYSTEMTIME expected;
  int changes;  // DTN_DATETIMECHANGE notifications
};

SYSTEMTIME T(int h, int mi, int s) { return Time(2024, 2, 10, h, mi, s); }
SYSTEMTIME D(int y, int mo, int d) { return Time(y, mo, d, 10, 20, 30); }

const TypingCase kTimeCases[] = {
    // The hour: a first digit 3-9 applies at once, 0-2 waits for a second.
    {"hour 25 in the evening is 5 PM", kTime, T(22, 20, 30), ">25", T(17, 20, 30), 1},
    {"hour 25 in the morning is 5 AM", kTime, T(10, 20, 30), ">25", T(5, 20, 30), 1},
    {"hour 24 is 4", kTime, T(10, 20, 30), ">24", T(4, 20, 30), 1},
    {"hour 13 is 1 PM", kTime, T(10, 20, 30), ">13", T(13, 20, 30), 1},
    {"hour 20 is 8 PM", kTime, T(10, 20, 30), ">20", T(20, 20, 30), 1},
    {"hour 12 in the morning is midnight", kTime, T(10, 20, 30), ">12", T(0, 20, 30), 1},
    {"hour 12 in the evening is noon", kTime, T(22, 20, 30), ">12", T(12, 20, 30), 1},
    {"hour 09 keeps PM", kTime, T(22, 20, 30), ">09", T(21, 20, 30), 1},
    {"hour 00 changes nothing", kTime, T(10, 20, 30), ">00", T(10, 20, 30), 1},
    {"hour 3 applies at once", kTime, T(10, 20, 30), ">3", T(3, 20, 30), 1},
    {"hour 999: each 9 at once", kTime, T(10, 20, 30), ">999", T(9, 20, 30), 3},
    {"hour 2 applies when the focus goes", kTime, T(22, 20, 30), ">2|", T(14, 20, 30), 1},
    {"hour 0 applies nothing when left", kTime, T(10, 20, 30), ">0>", T(10, 20, 30), 1},
    {"a letter in the hour is ignored", kTime, T(15, 20, 30), ">1x|", T(13, 20, 30), 1},
    // Minutes and seconds wait for two digits; more than 59 is dropped.
    {"minute 61 is dropped", kTime, T(10, 20, 30), ">>61", T(10, 20, 30), 0},
    {"minute 61 then 5: 5 when left", kTime, T(10, 20, 30), ">>615|", T(10, 5, 30), 1},
    {"minute 6 applies when left", kTime, T(10, 20, 30), ">>6>", T(10, 6, 30), 1},
    {"minute 59", kTime, T(10, 20, 30), ">>59", T(10, 59, 30), 1},
    {"second 00", kTime, T(10, 20, 30), ">>>00", T(10, 20, 0), 1},
    {"second 77 is dropped", kTime, T(10, 20, 30), ">>>77", T(10, 20, 30), 0},
    // AM/PM: A and P, either case; other keys notify and change nothing.
    {"A in the evening", kTime, T(22, 20, 30), ">>>>A", T(10, 20, 30), 1},
    {"a in the morning", kTime, T(10, 20, 30), ">>>>a", T(10, 20, 30), 1},
    {"P in the morning", kTime, T(10, 20, 30), ">>>>P", T(22, 20, 30), 1},
    {"p then A", kTime, T(10, 20, 30), ">>>>pA", T(10, 20, 30), 2},
    {"x in AM/PM", kTime, T(10, 20, 30), ">>>>x", T(10, 20, 30), 1},
    {"a digit in AM/PM", kTime, T(10, 20, 30), ">>>>1", T(10, 20, 30), 1},
    {"keys with no field selected", kTime, T(10, 20, 30), "5P", T(10, 20, 30), 0},
    // Up and Down drop what was typed; past an end to the other end.
    {"Up drops a typed digit", kTime, T(15, 20, 30), ">1^", T(16, 20, 30), 1},
    {"Up with no field selected", kTime, T(10, 20, 30), "^", T(10, 20, 30), 1},
    {"Up from 11 PM", kTime, T(23, 20, 30), ">^", T(0, 20, 30), 1},
    {"Up on PM", kTime, T(15, 20, 30), ">>>>^", T(0, 20, 30), 1},
    {"Down on AM", kTime, T(3, 20, 30), ">>>>v", T(23, 20, 30), 1},
    // Home and End go to the field's last value.
    {"Home on the hour", kTime, T(10, 20, 30), ">H", T(23, 20, 30), 1},
    {"Home on the hour at midnight", kTime, T(0, 20, 30), ">H", T(23, 20, 30), 1},
    {"End on the minute", kTime, T(10, 20, 30), ">>E", T(10, 59, 30), 1},
    {"Home on the second", kTime, T(10, 20, 30), ">>>H", T(10, 20, 59), 1},
    {"Home on AM/PM changes nothing", kTime, T(15, 20, 30), ">>>>H", T(15, 20, 30), 1},
    {"End on PM goes back twelve hours", kTime, T(22, 20, 30), ">>>>E", T(10, 20, 30), 1},
    {"End on AM goes to 11 PM", kTime, T(3, 20, 30), ">>>>E", T(23, 20, 30), 1},
    {"Home with no field selected", kTime, T(10, 20, 30), "H", T(10, 20, 30), 1},
};

const TypingCase kDateCases[] = {
    // Month and day wait for two digits; what the month lacks is dropped.
    {"day 31 in February is dropped", kDate, D(2023, 2, 10), ">>31", D(2023, 2, 10), 0},
    {"day 29 in February 2023 is dropped", kDate, D(2023, 2, 10), ">>29", D(2023, 2, 10), 0},
    {"day 30 in February 2024 is dropped", kDate, D(2024, 2, 10), ">>30", D(2024, 2, 10), 0},
    {"day 3 applies when the focus goes", kDate, D(2023, 2, 10), ">>3|", D(2023, 2, 3), 1},
    {"day 0 applies nothing when left", kDate, D(2024, 2, 10), ">>0>", D(2024, 2, 10), 0},
    {"month 3 first, then day 31", kDate, D(2023, 2, 10), ">3>31", D(2023, 3, 31), 2},
    {"day 31 first, then month 3", kDate, D(2023, 2, 10), ">>31<3|", D(2023, 3, 10), 1},
    {"month 13 is dropped", kDate, D(2024, 2, 10), ">13", D(2024, 2, 10), 0},
    {"month 19 is dropped", kDate, D(2024, 2, 10), ">19", D(2024, 2, 10), 0},
    {"month 05", kDate, D(2024, 2, 10), ">05", D(2024, 5, 10), 1},
    {"month 1 applies when left", kDate, D(2024, 2, 10), ">1>", D(2024, 1, 10), 1},
    {"month 0 applies nothing when left", kDate, D(2024, 2, 10), ">0>", D(2024, 2, 10), 0},
    {"month 2 shortens 31 January", kDate, D(2023, 1, 31), ">2|", D(2023, 2, 28), 1},
    {"month 4 shortens 31 March", kDate, D(2024, 3, 31), ">4|", D(2024, 4, 30), 1},
    // The year: four digits; never before the picker's earliest date.
    {"year 2025", kDate, D(2024, 2, 10), ">>>2025", D(2025, 2, 10), 1},
    {"year 20251: the fifth digit starts again", kDate, D(2024, 2, 10), ">>>20251", D(2025, 2, 10), 2},
    {"year 0000 is not taken", kDate, D(2024, 2, 10), ">>>0000", D(2024, 2, 10), 1},
    {"year 1 is not taken", kDate, D(2024, 2, 10), ">>>1>", D(2024, 2, 10), 1},
    {"year 999 is not taken", kDate, D(2024, 2, 10), ">>>999>", D(2024, 2, 10), 1},
    {"year 1752 before 14 September is not taken", kDate, D(2024, 2, 10), ">>>1752", D(2024, 2, 10), 1},
    {"year 1900", kDate, D(2024, 2, 10), ">>>1900", D(1900, 2, 10), 1},
    {"year 9999", kDate, D(2024, 2, 10), ">>>9999", D(9999, 2, 10), 1},
    {"year 2023 shortens 29 February", kDate, D(2024, 2, 29), ">>>2023", D(2023, 2, 28), 1},
    // Home and End: the last month, the last day; the year's ends.
    {"Home on the month", kDate, D(2024, 2, 10), ">H", D(2024, 12, 10), 1},
    {"End on the month", kDate, D(2024, 2, 10), ">E", D(2024, 12, 10), 1},
    {"Home on the day", kDate, D(2024, 2, 10), ">>H", D(2024, 2, 29), 1},
    {"End on the year", kDate, D(2024, 2, 29), ">>>E", D(9999, 2, 28), 1},
    {"Home on the year", kDate, D(2024, 2, 10), ">>>H", Time(1752, 9, 14, 0, 0, 0), 1},
    {"a typed digit, then Home", kDate, D(2024, 2, 10), ">1H", D(2024, 12, 10), 1},
    // Right goes round the fields; Left from the first field selects none.
    {"Right four times comes back to the month", kDate, D(2024, 2, 10), ">>>>^", D(2024, 3, 10), 1},
    {"Left with no field selected selects none", kDate, D(2024, 2, 10), "<^", D(2024, 2, 10), 1},
    {"Left from the month selects none", kDate, D(2024, 2, 10), "><^", D(2024, 2, 10), 1},
    {"Left from the day selects the month", kDate, D(2024, 2, 10), ">><^", D(2024, 3, 10), 1},
    // Steps stop at the picker's ends.
    {"Up past 9999", kDate, D(9999, 2, 10), ">>>^", D(9999, 2, 10), 1},
    {"Down to 1752 before 14 September", kDate, D(1753, 2, 10), ">>>v", Time(1752, 9, 14, 0, 0, 0), 1},
    {"Down in 1752", kDate, D(1752, 10, 10), ">>>v", D(1752, 10, 10), 1},
    {"month Down before 14 September 1752", kDate, D(1752, 10, 10), ">v", Time(1752, 9, 14, 0, 0, 0), 1},
    {"day Up to 31 December 9999", kDate, D(9999, 12, 30), ">>^", D(9999, 12, 31), 1},
    {"month Up from December", kDate, D(9999, 12, 30), ">^", D(9999, 1, 30), 1},
};

// Cases under DTM_SETRANGE: from 1 January 2000 (GDTR_MIN), and to 15 June
// 2030 as well (GDTR_MAX).
const TypingCase kFromCases[] = {
    {"year typed before the range", kDate, D(2024, 2, 10), ">>>1999", D(2024, 2, 10), 1},
    {"year typed within", kDate, D(2024, 2, 10), ">>>2035", D(2035, 2, 10), 1},
    {"Home on the year goes to the range's start", kDate, D(2024, 2, 10), ">>>H", Time(2000, 1, 1, 0, 0, 0), 1},
    {"year stepped below the range", kDate, D(2001, 2, 10), ">>>vv", Time(2000, 1, 1, 0, 0, 0), 2},
};
const TypingCase kBetweenCases[] = {
    {"year typed after the range", kDate, D(2024, 2, 10), ">>>2035", D(2024, 2, 10), 1},
    {"year typed within", kDate, D(2024, 2, 10), ">>>2029", D(2029, 2, 10), 1},
};

class PickerTypingTest : public ControlsTest {
 protected:
  void SetUp() override {
    InitCommonControls();
    Open(PickerDialog());
    g_logging = false;
  }

  void SetRange(int id, DWORD flags) {
    SYSTEMTIME range[2] = {Time(2000, 1, 1, 0, 0, 0), Time(2030, 6, 15, 0, 0, 0)};
    EXPECT_TRUE(Send(id, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
  }

  void Run(const TypingCase& c) {
    HWND picker = Item(c.picker);
    SetFocus(Item(IDOK));
    SYSTEMTIME start = c.start;
    ASSERT_EQ(Send(c.picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)), 1) << c.name;
    SetFocus(picker);
    g_log.clear();
    g_logging = true;
    for (const char* k = c.keys; *k; ++k) {
      int key = 0;
      switch (*k) {
        case '>': key = VK_RIGHT; break;
        case '<': key = VK_LEFT; break;
        case '^': key = VK_UP; break;
        case 'v': key = VK_DOWN; break;
        case 'H': key = VK_HOME; break;
        case 'E': key = VK_END; break;
        case '|':
          SetFocus(Item(IDOK));
          SetFocus(picker);
          continue;
        default:
          SendMessageA(picker, WM_CHAR, static_cast<unsigned char>(*k), 1);
          continue;
      }
      SendMessageA(picker, WM_KEYDOWN, key, 1);
      SendMessageA(picker, WM_KEYUP, key, 0xC0000001);
    }
    SetFocus(Item(IDOK));
    g_logging = false;
    int changes = static_cast<int>(std::count(g_log.begin(), g_log.end(), "DTN_DATETIMECHANGE"));
    SYSTEMTIME now = {};
    Send(c.picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_TRUE(Same(now, c.expected)) << c.name << ": " << Text(now) << ", expected " << Text(c.expected);
    EXPECT_EQ(changes, c.changes) << c.name;
  }
};

TEST_F(PickerTypingTest, TimeFieldsTakeWhatWinesPickerTakes) {
  for (const TypingCase& c : kTimeCases) Run(c);
}

TEST_F(PickerTypingTest, DateFieldsTakeWhatWinesPickerTakes) {
  for (const TypingCase& c : kDateCases) Run(c);
}

TEST_F(PickerTypingTest, TheRangeHoldsForTypingAndSteps) {
  SetRange(kDate, GDTR_MIN);
  for (const TypingCase& c : kFromCases) Run(c);
  SetRange(kDate, GDTR_MIN | GDTR_MAX);
  for (const TypingCase& c : kBetweenCases) Run(c);
}

// Digits being collected show in their field only: the window text, and the
// value, stay what they were.
TEST_F(PickerTypingTest, CollectedDigitsChangeNothingYet) {
  HWND time = Item(kTime);
  SYSTEMTIME start = T(10, 20, 30);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
  SetFocus(time);
  SendMessageA(time, WM_KEYDOWN, VK_RIGHT, 1);
  SendMessageA(time, WM_CHAR, '2', 1);
  char text[64] = {};
  GetWindowTextA(time, text, sizeof(text));
  EXPECT_STREQ(text, "10:20:30 AM");
  SYSTEMTIME now = {};
  Send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_TRUE(Same(now, start));
  SendMessageA(time, WM_CHAR, '1', 1);
  GetWindowTextA(time, text, sizeof(text));
  EXPECT_STREQ(text, "9:20:30 PM");
}

// DTM_SETRANGE and DTM_GETRANGE, and DTM_SETSYSTEMTIME within the range:
// every end compares date and time of day.
TEST_F(PickerTypingTest, SetSystemTimeKeepsToTheRange) {
  SYSTEMTIME range[2] = {};
  EXPECT_EQ(Send(kDate, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), 0);
  SetRange(kDate, GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(Send(kDate, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MIN | GDTR_MAX);
  EXPECT_TRUE(Same(range[0], Time(2000, 1, 1, 0, 0, 0)));
  EXPECT_TRUE(Same(range[1], Time(2030, 6, 15, 0, 0, 0)));
  struct Case {
    const char* name;
    SYSTEMTIME value;
    bool taken;
  };
  const Case cases[] = {{"within", D(2024, 2, 10), true},
                        {"the day before", D(1999, 12, 31), false},
                        {"the first moment", Time(2000, 1, 1, 0, 0, 0), true},
                        {"the last day, later that day", Time(2030, 6, 15, 23, 0, 0), false},
                        {"the day after", D(2030, 6, 16), false}};
  for (const Case& c : cases) {
    SYSTEMTIME before = D(2020, 6, 1);
    Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&before));
    SYSTEMTIME value = c.value;
    EXPECT_EQ(Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)), 1) << c.name;
    SYSTEMTIME now = {};
    Send(kDate, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_TRUE(Same(now, c.taken ? c.value : before)) << c.name << ": " << Text(now);
  }
  SetRange(kDate, GDTR_MAX);
  EXPECT_EQ(Send(kDate, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MAX);
  EXPECT_EQ(range[0].wYear, 0);
  SYSTEMTIME early = D(1999, 1, 1);
  Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&early));
  SYSTEMTIME now = {};
  Send(kDate, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_TRUE(Same(now, early)) << "without GDTR_MIN the picker's own earliest date holds";
  SetRange(kDate, 0);
  EXPECT_EQ(Send(kDate, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), 0);
}

}  // namespace
