// The rule property dialog, driven from inside its modal loop: how it opens
// on a rule, how its controls depend on each other, what OK writes back and
// that every way of cancelling writes nothing.
#include <gtest/gtest.h>

#include <ostream>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "PixelSupport.h"
#include "TestSupport.h"

using namespace kwtest;

namespace {

// Whether a "Use view" button shows the given icon of its view.
void ExpectIcon(HWND dlg, int view, bool masked) {
  // The button's current bitmap is read back as pixels and compared with the library's icon
  // resource pixel for pixel, so the check is on the picture shown, not on which bitmap handle the
  // button holds.
  Image shown = PixelsOf(ButtonImage(dlg, ids::UseView(view)));
  EXPECT_TRUE(shown == ResourcePixels(IconResource(view, masked)))
      << "view " << view << " should show its " << (masked ? "masked" : "unmasked") << " icon ("
      << shown.width << "x" << shown.height << " shown)";
}

// Fixture for the rule property dialog: each test queues its steps on a DialogDriver, then hands
// it to Run, which opens a fresh edit dialog on the given rule and returns the modal result. Tests
// here expect 1 after OK or Enter, 2 after any cancelling route, and (unsigned)-1 when there is no
// rule.
class EditDialogTest : public ::testing::Test {
 protected:
  // Host units in this order, ids 1 and 2; the tests expect the unit list to show exactly these
  // rows in this order.
  EditDialogTest() {
    AddUnit(hostUnits, 1, "north gate");
    AddUnit(hostUnits, 2, "south gate");
  }

  // A new dialog object per call, so no state carries from one run to the next; DoModal runs
  // inside script.Run so that the queued steps act from within the modal loop.
  unsigned Run(DialogDriver& script, MASK_SCHEDULE* rule, CKwMaskScheduleKwsArray* units) {
    CKwMaskScheduleEditDlg dialog;
    return script.Run([&] { return dialog.DoModal(&schedule, units, nullptr, rule); });
  }
  // Most tests run with the fixture's host units; the three-argument form lets a test pass null
  // instead.
  unsigned Run(DialogDriver& script, MASK_SCHEDULE* rule) { return Run(script, rule, &hostUnits); }

  CKwMaskSchedule schedule;  // only handed through; the dialog never calls it
  CKwMaskScheduleKwsArray hostUnits;
};

// A default-constructed rule must open with every control blank and come back from OK with every
// field zero.
TEST_F(EditDialogTest, NewRuleOpensBlankAndOkStoresItAsShown) {
  MASK_SCHEDULE rule;
  // Read before the dialog opens; blank pickers are expected to show this date.
  std::string today = Today();
  DialogDriver script;
  // Steps only queue here; they run once a window with the edit caption appears.
  script.WaitFor(kEditCaption)
      .Do("initial state", [&](HWND dlg) {
        // An uncontrolled view: its enable box is clear but can be clicked, and its use-view
        // button is clear, disabled and shows the unmasked icon.
        for (int v = 0; v < KW_VIEW_COUNT; ++v) {
          SCOPED_TRACE("view " + std::to_string(v));
          EXPECT_FALSE(Checked(dlg, ids::Enable(v)));
          EXPECT_TRUE(Enabled(dlg, ids::Enable(v)));
          EXPECT_FALSE(Checked(dlg, ids::UseView(v)));
          EXPECT_FALSE(Enabled(dlg, ids::UseView(v)));
          ExpectIcon(dlg, v, false);
        }
        SYSTEMTIME time = Picker(dlg, ids::kTime);
        EXPECT_EQ("00:00:00", HMS(time));
        EXPECT_EQ(today, YMD(time));
        EXPECT_FALSE(Checked(dlg, ids::kSpecialDay));
        for (int d = 0; d < 7; ++d) {
          EXPECT_TRUE(Enabled(dlg, ids::WeekDay(d))) << "day " << d;
          EXPECT_FALSE(Checked(dlg, ids::WeekDay(d))) << "day " << d;
        }
        EXPECT_FALSE(Enabled(dlg, ids::kDate));
        EXPECT_EQ(today, YMD(Picker(dlg, ids::kDate)));
        // ASSERT here returns from this step's lambda only, so the row checks below are skipped
        // but the script still goes on to click OK.
        ASSERT_EQ(2, ListViewCount(dlg, ids::kUnits));
        EXPECT_EQ("north gate", ListViewText(dlg, ids::kUnits, 0));
        EXPECT_EQ("south gate", ListViewText(dlg, ids::kUnits, 1));
        // Each row's item data is the unit's nId, the key the dialog uses to match rule units to
        // host rows.
        EXPECT_EQ(1, ListViewParam(dlg, ids::kUnits, 0));
        EXPECT_EQ(2, ListViewParam(dlg, ids::kUnits, 1));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 0));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 1));
      })
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  // Asserted before the rule is read, because a step that never ran leaves the rule's values
  // meaningless; Report says which step was left.
  ASSERT_TRUE(script.Done()) << script.Report();
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    EXPECT_EQ(0, rule.bEnable[v]);
    EXPECT_EQ(0, rule.bMask[v]);
  }
  EXPECT_EQ("00:00:00", HMS(rule.stTime));
  EXPECT_EQ(today, YMD(rule.stTime));
  EXPECT_EQ(0, rule.bSpecialDay);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(0, rule.bWeekDay[d]) << "day " << d;
  // No unit row was ticked, so OK stores an empty unit array.
  EXPECT_EQ(0, rule.arKws.GetSize());
}

// The time picker shows the rule's time of day, on today's date when the
// rule carries no date of its own, and OK keeps it.
struct TimeCase {
  // Becomes the test name's suffix through the name generator in the instantiation, and is what
  // PrintTo prints.
  const char* name;
  SYSTEMTIME stored;    // the rule's stTime
  const char* shown;    // hh:mm:ss the picker opens with
  const char* date;     // its date; null: today
  SYSTEMTIME set;       // a value the user picks; wYear 0: none
  const char* written;  // hh:mm:ss stored by OK
  const char* writtenDate;  // null: today
};
// gtest calls this to print a parameter in failure output, so only the case name appears instead
// of the struct's raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class EditDialogTimeTest : public EditDialogTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(EditDialogTimeTest, PickerShowsTheRulesTimeAndOkStoresThePickersValue) {
  const TimeCase& c = GetParam();
  MASK_SCHEDULE rule;
  // Only stTime is set; every other field keeps its default from the constructor.
  rule.stTime = c.stored;
  std::string today = Today();
  DialogDriver script;
  script.WaitFor(kEditCaption).Do("time shown", [&](HWND dlg) {
    SYSTEMTIME shown = Picker(dlg, ids::kTime);
    EXPECT_EQ(c.shown, HMS(shown));
    EXPECT_EQ(c.date ? c.date : today, YMD(shown));
    // A year of 0 in set marks "the user picks nothing"; the picker must accept any value that is
    // given.
    if (c.set.wYear) {
      EXPECT_TRUE(SetPicker(dlg, ids::kTime, c.set));
    }
  });
  script.Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(c.written, HMS(rule.stTime));
  EXPECT_EQ(c.writtenDate ? c.writtenDate : today, YMD(rule.stTime));
}

// The date part comes from Date; hour, minute and second are then written over it.
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t = Date(year, month, day);
  t.wHour = (WORD)hour;
  t.wMinute = (WORD)minute;
  t.wSecond = (WORD)second;
  return t;
}

// ZeroFilled shows an all-zero time as midnight on today; DateAndTime keeps 2024-03-05 both on
// opening and after OK; UserPicksATime opens at 07:05:00 on today and stores the picked 2025-06-01
// 13:14:15, date included.
INSTANTIATE_TEST_SUITE_P(
    Time, EditDialogTimeTest,
    ::testing::Values(
        TimeCase{"ZeroFilled", SYSTEMTIME{}, "00:00:00", nullptr, SYSTEMTIME{}, "00:00:00", nullptr},
        TimeCase{"TimeWithoutDate", TimeOfDay(7, 5, 0), "07:05:00", nullptr, SYSTEMTIME{},
                 "07:05:00", nullptr},
        TimeCase{"DateAndTime", At(2024, 3, 5, 18, 30, 15), "18:30:15", "2024-03-05",
                 SYSTEMTIME{}, "18:30:15", "2024-03-05"},
        TimeCase{"UserPicksATime", TimeOfDay(7, 5, 0), "07:05:00", nullptr,
                 At(2025, 6, 1, 13, 14, 15), "13:14:15", "2025-06-01"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST_F(EditDialogTest, UseViewButtonsFollowTheirEnableBoxes) {
  MASK_SCHEDULE rule;
  // View 0 controlled and on; view 1 not controlled, with a stale "on";
  // view 2 controlled and off; views 3 and 4 not controlled.
  int enable[KW_VIEW_COUNT] = {1, 0, 1, 0, 0};
  // View 1 carries mask 1 without being controlled; its button must still open clear and OK must
  // store its mask as 0.
  int mask[KW_VIEW_COUNT] = {1, 1, 0, 0, 0};
  memcpy(rule.bEnable, enable, sizeof(enable));
  memcpy(rule.bMask, mask, sizeof(mask));

  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("opened", [](HWND dlg) {
        // The same enabled array is checked against both the enable box's check and the use-view
        // button's enabled state, because a button is expected to be enabled exactly when its
        // view's enable box is ticked.
        bool checked[] = {true, false, false, false, false};
        bool enabled[] = {true, false, true, false, false};
        for (int v = 0; v < KW_VIEW_COUNT; ++v) {
          SCOPED_TRACE("view " + std::to_string(v));
          EXPECT_EQ(enabled[v], Checked(dlg, ids::Enable(v)));
          EXPECT_EQ(checked[v], Checked(dlg, ids::UseView(v)));
          EXPECT_EQ(enabled[v], Enabled(dlg, ids::UseView(v)));
          // The icon follows the button's check, not the stored mask: view 1 shows the unmasked
          // icon although its mask was 1.
          ExpectIcon(dlg, v, checked[v]);
        }
      })
      .Click(ids::Enable(3))
      .Do("view 3 enabled", [](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, ids::UseView(3)));
        EXPECT_FALSE(Checked(dlg, ids::UseView(3)));
      })
      .Click(ids::UseView(3))
      .Do("view 3 on", [](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, ids::UseView(3)));
        ExpectIcon(dlg, 3, true);
      })
      .Click(ids::Enable(3))
      .Do("view 3 released, keeping its check and icon", [](HWND dlg) {
        // Unticking view 3's enable box disables its button but leaves both the check and the
        // masked icon in place.
        EXPECT_FALSE(Enabled(dlg, ids::UseView(3)));
        EXPECT_TRUE(Checked(dlg, ids::UseView(3)));
        ExpectIcon(dlg, 3, true);
        // The other views did not move.
        EXPECT_TRUE(Enabled(dlg, ids::UseView(0)));
        EXPECT_TRUE(Enabled(dlg, ids::UseView(2)));
        EXPECT_FALSE(Enabled(dlg, ids::UseView(1)));
      })
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  // View 3 ends uncontrolled, so despite its checked button OK stores enable 0 and mask 0, and
  // view 1's stale mask is cleared the same way.
  int enableAfter[KW_VIEW_COUNT] = {1, 0, 1, 0, 0};
  int maskAfter[KW_VIEW_COUNT] = {1, 0, 0, 0, 0};  // views not controlled are stored off
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    EXPECT_EQ(enableAfter[v], rule.bEnable[v]) << "view " << v;
    EXPECT_EQ(maskAfter[v], rule.bMask[v]) << "view " << v;
  }
}

TEST_F(EditDialogTest, ClickingAUseViewButtonSwapsItsIcon) {
  MASK_SCHEDULE rule;
  // Every view is controlled, with masks alternating 1, 0, 1, 0, 1.
  int mask[KW_VIEW_COUNT] = {1, 0, 1, 0, 1};
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    rule.bEnable[v] = 1;
    rule.bMask[v] = mask[v];
  }
  // Bitmap handles from each round: a swap must change the handle, and a second swap must give
  // back the very same handle.
  HBITMAP first[KW_VIEW_COUNT] = {};
  HBITMAP second[KW_VIEW_COUNT] = {};

  DialogDriver script;
  script.WaitFor(kEditCaption).Do("opened", [&](HWND dlg) {
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      EXPECT_EQ(mask[v] != 0, Checked(dlg, ids::UseView(v))) << "view " << v;
      ExpectIcon(dlg, v, mask[v] != 0);
      first[v] = ButtonImage(dlg, ids::UseView(v));
    }
  });
  // One queued click per view, in view order.
  for (int v = 0; v < KW_VIEW_COUNT; ++v) script.Click(ids::UseView(v));
  script.Do("swapped", [&](HWND dlg) {
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      EXPECT_EQ(mask[v] == 0, Checked(dlg, ids::UseView(v))) << "view " << v;
      ExpectIcon(dlg, v, mask[v] == 0);
      second[v] = ButtonImage(dlg, ids::UseView(v));
      EXPECT_NE(first[v], second[v]) << "view " << v;
    }
  });
  for (int v = 0; v < KW_VIEW_COUNT; ++v) script.Click(ids::UseView(v));
  script.Do("swapped back to the same icons", [&](HWND dlg) {
    for (int v = 0; v < KW_VIEW_COUNT; ++v)
      EXPECT_EQ(first[v], ButtonImage(dlg, ids::UseView(v))) << "view " << v;
  });
  // Views 0, 2 and 4 opened checked and are checked again after two rounds; one more click clears
  // them, so OK stores every mask as 0 while all views stay controlled.
  for (int v = 0; v < KW_VIEW_COUNT; v += 2) script.Click(ids::UseView(v));
  script.Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    EXPECT_EQ(1, rule.bEnable[v]) << "view " << v;
    EXPECT_EQ(0, rule.bMask[v]) << "view " << v;  // even views clicked off, odd ones were off
  }
}

TEST_F(EditDialogTest, SpecialDayTakesOverFromTheWeekdays) {
  // Weekday rule with days 1 and 5 ticked and no special day.
  MASK_SCHEDULE rule = MakeRule(TimeOfDay(7, 5, 0), {1, 5});
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("weekday rule", [](HWND dlg) {
        EXPECT_FALSE(Checked(dlg, ids::kSpecialDay));
        EXPECT_FALSE(Enabled(dlg, ids::kDate));
        for (int d = 0; d < 7; ++d) {
          EXPECT_TRUE(Enabled(dlg, ids::WeekDay(d))) << "day " << d;
          EXPECT_EQ(d == 1 || d == 5, Checked(dlg, ids::WeekDay(d))) << "day " << d;
        }
      })
      .Click(ids::kSpecialDay)
      .Do("special day", [](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, ids::kDate));
        for (int d = 0; d < 7; ++d) {
          EXPECT_FALSE(Enabled(dlg, ids::WeekDay(d))) << "day " << d;
          // The weekday boxes are disabled under a special day but keep their checks.
          EXPECT_EQ(d == 1 || d == 5, Checked(dlg, ids::WeekDay(d))) << "day " << d;
        }
        EXPECT_TRUE(SetPicker(dlg, ids::kDate, Date(2024, 3, 5)));
      })
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  // Any nonzero value counts as a special day here.
  EXPECT_NE(0, rule.bSpecialDay);
  EXPECT_EQ("2024-03-05", YMD(rule.stDate));
  // Switching to a special day leaves the time of day untouched.
  EXPECT_EQ("07:05:00", HMS(rule.stTime));
}

TEST_F(EditDialogTest, SpecialDayRuleOpensOnItsDateAndCanGoBackToWeekdays) {
  MASK_SCHEDULE rule;
  rule.stTime = TimeOfDay(22, 0, 0);
  rule.bSpecialDay = 1;
  // The rule has no weekdays set, so every weekday box opens clear.
  rule.stDate = Date(2024, 3, 5);
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("special-day rule", [](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, ids::kSpecialDay));
        EXPECT_TRUE(Enabled(dlg, ids::kDate));
        EXPECT_EQ("2024-03-05", YMD(Picker(dlg, ids::kDate)));
        for (int d = 0; d < 7; ++d) {
          EXPECT_FALSE(Enabled(dlg, ids::WeekDay(d))) << "day " << d;
          EXPECT_FALSE(Checked(dlg, ids::WeekDay(d))) << "day " << d;
        }
      })
      .Click(ids::kSpecialDay)
      .Do("weekdays again", [](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, ids::kDate));
        for (int d = 0; d < 7; ++d) EXPECT_TRUE(Enabled(dlg, ids::WeekDay(d))) << "day " << d;
      })
      .Click(ids::WeekDay(3))
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  // Only day 3 was ticked after going back to weekdays.
  EXPECT_EQ(0, rule.bSpecialDay);
  // All seven flags are written, so nothing of the date is left in them.
  for (int d = 0; d < 7; ++d) EXPECT_EQ(d == 3 ? 1 : 0, rule.bWeekDay[d]) << "day " << d;
}

// Units: listed in the host's order under the host's names, checked by nId.
struct UnitCase {
  const char* name;
  std::vector<std::pair<int, std::string>> ruleUnits;
  std::vector<bool> checked;  // per host unit, as opened
  std::vector<int> toggle;    // host unit rows the user flips
  std::vector<std::pair<int, std::string>> stored;  // after OK
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

// Four host units, the last sharing id 2 with "south gate", so matching by id can check two rows
// for one rule unit.
class EditDialogUnitTest : public EditDialogTest, public ::testing::WithParamInterface<UnitCase> {
 protected:
  EditDialogUnitTest() {
    // Two more host units; the last shares its id with "south gate".
    AddUnit(hostUnits, 3, "east gate");
    AddUnit(hostUnits, 2, "south annex");
  }
};

TEST_P(EditDialogUnitTest, UnitsAreMatchedByIdAndStoredAsTheHostNamesThem) {
  const UnitCase& c = GetParam();
  MASK_SCHEDULE rule;
  // Rule units keep their own names, which may differ from the host's names for the same id.
  for (const auto& u : c.ruleUnits) AddUnit(rule.arKws, u.first, u.second);
  DialogDriver script;
  script.WaitFor(kEditCaption).Do("units", [&](HWND dlg) {
    const char* names[] = {"north gate", "south gate", "east gate", "south annex"};
    int unitIds[] = {1, 2, 3, 2};
    ASSERT_EQ(4, ListViewCount(dlg, ids::kUnits));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(names[i], ListViewText(dlg, ids::kUnits, i));
      EXPECT_EQ(unitIds[i], ListViewParam(dlg, ids::kUnits, i));
      EXPECT_EQ(c.checked[i], ListViewChecked(dlg, ids::kUnits, i));
    }
    // Each listed row is flipped from the state it opened with.
    for (int i : c.toggle) SetListViewChecked(dlg, ids::kUnits, i, !c.checked[i]);
  });
  script.Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(c.stored, UnitsOf(rule.arKws));
}

// HostNamesWinAndUnknownIdsGo: id 2 checks rows 1 and 3 and is stored twice under the host names,
// while id 9 matches no row and is dropped. UserTicksAndClears: id 1 opens row 0 checked; flipping
// rows 0 and 2 leaves only {3, east gate}.
INSTANTIATE_TEST_SUITE_P(
    Units, EditDialogUnitTest,
    ::testing::Values(
        UnitCase{"NoUnits", {}, {false, false, false, false}, {}, {}},
        UnitCase{"HostNamesWinAndUnknownIdsGo",
                 {{2, "old name"}, {9, "gone"}},
                 {false, true, false, true},
                 {},
                 {{2, "south gate"}, {2, "south annex"}}},
        UnitCase{"StoredInTheHostsOrder",
                 {{3, "east"}, {1, "north"}},
                 {true, false, true, false},
                 {},
                 {{1, "north gate"}, {3, "east gate"}}},
        UnitCase{"UserTicksAndClears",
                 {{1, "north"}},
                 {true, false, false, false},
                 {0, 2},
                 {{3, "east gate"}}}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

// Every way of closing the dialog after changing every control: OK and
// Enter write the rule, Cancel, Escape and the close box leave all of it.
struct CloseCase {
  const char* name;
  // Queues the final closing step on the script.
  std::function<void(DialogDriver&)> close;
  // What Run must return for this way of closing.
  unsigned result;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class EditDialogCloseTest : public EditDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EditDialogCloseTest, OnlyOkWritesTheRule) {
  const CloseCase& c = GetParam();
  // Dated 2020-01-02 07:05:00, days 1 and 5, units id 2 under an old name and id 9, which no host
  // unit has.
  MASK_SCHEDULE rule = MakeRule(At(2020, 1, 2, 7, 5, 0), {1, 5}, {{2, "old name"}, {9, "gone"}});
  rule.bEnable[0] = rule.bMask[0] = 1;
  rule.bEnable[4] = 1;
  // A text snapshot of the whole rule, so a cancelled run can be checked field by field in one
  // compare.
  std::string before = Describe(rule);

  DialogDriver script;
  // Unticks view 0, makes view 2 controlled and checked, checks view 4 and ticks day 0; with the
  // time and unit below, every kind of control is changed before closing.
  script.WaitFor(kEditCaption)
      .Click(ids::Enable(0))
      .Click(ids::Enable(2))
      .Click(ids::UseView(2))
      .Click(ids::UseView(4))
      .Click(ids::WeekDay(0))
      .Do("pick a time and units", [](HWND dlg) {
        EXPECT_TRUE(SetPicker(dlg, ids::kTime, At(2021, 2, 3, 16, 17, 18)));
        SetListViewChecked(dlg, ids::kUnits, 0, true);
      });
  c.close(script);

  EXPECT_EQ(c.result, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  // Every cancelling route must leave the rule exactly as it was described before the dialog
  // opened.
  if (c.result == 2) {
    EXPECT_EQ(before, Describe(rule));
  } else {
    // Days 0, 1 and 5; north gate from the tick and south gate from the rule's id 2, while id 9 is
    // dropped; view 0, now uncontrolled, keeps mask 0.
    MASK_SCHEDULE expected = MakeRule(At(2021, 2, 3, 16, 17, 18), {0, 1, 5},
                                      {{1, "north gate"}, {2, "south gate"}});
    expected.bEnable[2] = expected.bMask[2] = 1;
    expected.bEnable[4] = expected.bMask[4] = 1;
    // Weekday and milliseconds are whatever the picker stores, so they are copied from the result
    // rather than predicted.
    expected.stTime.wDayOfWeek = rule.stTime.wDayOfWeek;  // the picker's own
    expected.stTime.wMilliseconds = rule.stTime.wMilliseconds;
    EXPECT_EQ(Describe(expected), Describe(rule));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Close, EditDialogCloseTest,
    ::testing::Values(
        CloseCase{"OkButton", [](DialogDriver& s) { s.Click(ids::kOk); }, 1},
        CloseCase{"EnterKey", [](DialogDriver& s) { s.Key(VK_RETURN); }, 1},
        CloseCase{"CancelButton", [](DialogDriver& s) { s.Click(ids::kCancel); }, 2},
        CloseCase{"EscapeKey", [](DialogDriver& s) { s.Key(VK_ESCAPE); }, 2},
        CloseCase{"CloseBox", [](DialogDriver& s) { s.CloseBox(); }, 2}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(EditDialogTest, WithoutUnitsTheListStaysEmptyAndOneErrorIsLogged) {
  LogCapture log;
  MASK_SCHEDULE rule = MakeRule(TimeOfDay(8, 0, 0), {2}, {{1, "north gate"}});
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("no units listed", [](HWND dlg) { EXPECT_EQ(0, ListViewCount(dlg, ids::kUnits)); })
      .Click(ids::kOk);

  // A null unit array in place of the host units.
  EXPECT_EQ(1u, Run(script, &rule, nullptr));
  ASSERT_TRUE(script.Done()) << script.Report();
  // With nothing to match against, the rule's unit is dropped on OK while its day 2 is kept.
  EXPECT_EQ(0, rule.arKws.GetSize());
  EXPECT_EQ(1, rule.bWeekDay[2]);
  auto lines = log.Lines();
  // Exactly one log line for the whole run.
  ASSERT_EQ(1u, lines.size()) << log.Text();
  EXPECT_NE(std::string::npos, lines[0].find(" ERROR "));
  // Matched by the message's exact prefix as the dialog writes it.
  EXPECT_NE(std::string::npos, lines[0].find("CKwMaskScheduleEditDlg::InitListContro: Pointers "));
}

TEST_F(EditDialogTest, WithoutARuleNothingOpensAndAnErrorIsLogged) {
  LogCapture log;
  DialogDriver script(3000);  // no steps: any dialog that opens is abandoned
  // Without a rule, DoModal is expected to return (unsigned)-1.
  EXPECT_EQ((unsigned)-1, Run(script, nullptr));
  EXPECT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(1, log.Count(" ERROR ")) << log.Text();
}

}  // namespace
