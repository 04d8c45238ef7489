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
  Image shown = PixelsOf(ButtonImage(dlg, ids::UseView(view)));
  EXPECT_TRUE(shown == ResourcePixels(IconResource(view, masked)))
      << "view " << view << " should show its " << (masked ? "masked" : "unmasked") << " icon ("
      << shown.width << "x" << shown.height << " shown)";
}

class EditDialogTest : public ::testing::Test {
 protected:
  EditDialogTest() {
    AddUnit(hostUnits, 1, "north gate");
    AddUnit(hostUnits, 2, "south gate");
  }

  unsigned Run(DialogDriver& script, MASK_SCHEDULE* rule, CKwMaskScheduleKwsArray* units) {
    CKwMaskScheduleEditDlg dialog;
    return script.Run([&] { return dialog.DoModal(&schedule, units, nullptr, rule); });
  }
  unsigned Run(DialogDriver& script, MASK_SCHEDULE* rule) { return Run(script, rule, &hostUnits); }

  CKwMaskSchedule schedule;  // only handed through; the dialog never calls it
  CKwMaskScheduleKwsArray hostUnits;
};

TEST_F(EditDialogTest, NewRuleOpensBlankAndOkStoresItAsShown) {
  MASK_SCHEDULE rule;
  std::string today = Today();
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("initial state", [&](HWND dlg) {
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
        ASSERT_EQ(2, ListViewCount(dlg, ids::kUnits));
        EXPECT_EQ("north gate", ListViewText(dlg, ids::kUnits, 0));
        EXPECT_EQ("south gate", ListViewText(dlg, ids::kUnits, 1));
        EXPECT_EQ(1, ListViewParam(dlg, ids::kUnits, 0));
        EXPECT_EQ(2, ListViewParam(dlg, ids::kUnits, 1));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 0));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 1));
      })
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  // Nothing was changed, so the rule is still all zero: the time record
  // keeps its (missing) date rather than taking today's from the picker.
  EXPECT_EQ(Bytes(MASK_SCHEDULE()), Bytes(rule));
}

SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t = Date(year, month, day);
  t.wHour = (WORD)hour;
  t.wMinute = (WORD)minute;
  t.wSecond = (WORD)second;
  return t;
}

// Every field of a time record.
std::string Fields(const SYSTEMTIME& t) {
  return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay) +
         " dow " + std::to_string(t.wDayOfWeek) + " " + HMS(t) + "." +
         std::to_string(t.wMilliseconds);
}

// The time picker shows the rule's time of day, on today's date when the
// rule's time record carries no date (the picker needs one). OK writes the
// hours, minutes and seconds into the rule's own record and nothing else of
// it; a time the person did not change is not written at all.
struct TimeCase {
  const char* name;
  SYSTEMTIME stored;    // the rule's stTime
  const char* shown;    // hh:mm:ss the picker opens with; null: not checked
  const char* date;     // its date; null: today
  SYSTEMTIME set;       // a value the person picks; wYear 0: none
  SYSTEMTIME written;   // stTime after OK, every field
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class EditDialogTimeTest : public EditDialogTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(EditDialogTimeTest, PickerShowsTheRulesTimeAndOkWritesOnlyTheTimeOfDay) {
  const TimeCase& c = GetParam();
  MASK_SCHEDULE rule;
  rule.stTime = c.stored;
  std::string today = Today();
  DialogDriver script;
  script.WaitFor(kEditCaption).Do("time shown", [&](HWND dlg) {
    SYSTEMTIME shown = Picker(dlg, ids::kTime);
    if (c.shown) {
      EXPECT_EQ(c.shown, HMS(shown));
    }
    EXPECT_EQ(c.date ? c.date : today, YMD(shown));
    if (c.set.wYear) {
      EXPECT_TRUE(SetPicker(dlg, ids::kTime, c.set));
    }
  });
  script.Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(Fields(c.written), Fields(rule.stTime));
}

SYSTEMTIME WithDayAndMs(SYSTEMTIME t, int dayOfWeek, int ms) {
  t.wDayOfWeek = (WORD)dayOfWeek;
  t.wMilliseconds = (WORD)ms;
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Time, EditDialogTimeTest,
    ::testing::Values(
        TimeCase{"ZeroFilled", SYSTEMTIME{}, "00:00:00", nullptr, SYSTEMTIME{}, SYSTEMTIME{}},
        TimeCase{"TimeWithoutDate", TimeOfDay(7, 5, 0), "07:05:00", nullptr, SYSTEMTIME{},
                 TimeOfDay(7, 5, 0)},
        TimeCase{"DateAndTime", WithDayAndMs(At(2024, 3, 5, 18, 30, 15), 2, 250), "18:30:15",
                 "2024-03-05", SYSTEMTIME{}, WithDayAndMs(At(2024, 3, 5, 18, 30, 15), 2, 250)},
        // The date and day of the week are not checked against each other.
        TimeCase{"DateWithAnotherWeekday", WithDayAndMs(At(2024, 3, 5, 6, 0, 0), 6, 0), "06:00:00",
                 "2024-03-05", SYSTEMTIME{}, WithDayAndMs(At(2024, 3, 5, 6, 0, 0), 6, 0)},
        // Out of range: the picker shows some valid time; confirmed
        // unchanged, the rule keeps its own.
        TimeCase{"TimeOutOfRange", TimeOfDay(25, 61, 0), nullptr, nullptr, SYSTEMTIME{},
                 TimeOfDay(25, 61, 0)},
        TimeCase{"UserPicksATime", TimeOfDay(7, 5, 0), "07:05:00", nullptr,
                 At(2025, 6, 1, 13, 14, 15), TimeOfDay(13, 14, 15)},
        TimeCase{"UserPicksATimeOnADatedRule", WithDayAndMs(At(2024, 3, 5, 18, 30, 15), 2, 250),
                 "18:30:15", "2024-03-05", WithDayAndMs(At(2025, 6, 1, 6, 7, 8), 0, 0),
                 WithDayAndMs(At(2024, 3, 5, 6, 7, 8), 2, 250)},
        TimeCase{"UserFixesATimeOutOfRange", TimeOfDay(25, 61, 0), nullptr, nullptr,
                 At(2025, 6, 1, 23, 0, 1), TimeOfDay(23, 0, 1)}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST_F(EditDialogTest, UseViewButtonsFollowTheirEnableBoxes) {
  MASK_SCHEDULE rule;
  // View 0 controlled and on; view 1 not controlled, with a stale "on";
  // view 2 controlled and off; views 3 and 4 not controlled.
  int enable[KW_VIEW_COUNT] = {1, 0, 1, 0, 0};
  int mask[KW_VIEW_COUNT] = {1, 1, 0, 0, 0};
  memcpy(rule.bEnable, enable, sizeof(enable));
  memcpy(rule.bMask, mask, sizeof(mask));

  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("opened", [](HWND dlg) {
        bool checked[] = {true, false, false, false, false};
        bool enabled[] = {true, false, true, false, false};
        for (int v = 0; v < KW_VIEW_COUNT; ++v) {
          SCOPED_TRACE("view " + std::to_string(v));
          EXPECT_EQ(enabled[v], Checked(dlg, ids::Enable(v)));
          EXPECT_EQ(checked[v], Checked(dlg, ids::UseView(v)));
          EXPECT_EQ(enabled[v], Enabled(dlg, ids::UseView(v)));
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
  int enableAfter[KW_VIEW_COUNT] = {1, 0, 1, 0, 0};
  int maskAfter[KW_VIEW_COUNT] = {1, 0, 0, 0, 0};  // views not controlled are stored off
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    EXPECT_EQ(enableAfter[v], rule.bEnable[v]) << "view " << v;
    EXPECT_EQ(maskAfter[v], rule.bMask[v]) << "view " << v;
  }
}

TEST_F(EditDialogTest, ClickingAUseViewButtonSwapsItsIcon) {
  MASK_SCHEDULE rule;
  int mask[KW_VIEW_COUNT] = {1, 0, 1, 0, 1};
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    rule.bEnable[v] = 1;
    rule.bMask[v] = mask[v];
  }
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
          EXPECT_EQ(d == 1 || d == 5, Checked(dlg, ids::WeekDay(d))) << "day " << d;
        }
        EXPECT_TRUE(SetPicker(dlg, ids::kDate, Date(2024, 3, 5)));
      })
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_NE(0, rule.bSpecialDay);
  EXPECT_EQ("2024-03-05", YMD(rule.stDate));
  EXPECT_EQ("07:05:00", HMS(rule.stTime));
}

TEST_F(EditDialogTest, SpecialDayRuleOpensOnItsDateAndCanGoBackToWeekdays) {
  MASK_SCHEDULE rule;
  rule.stTime = TimeOfDay(22, 0, 0);
  rule.bSpecialDay = 1;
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
  EXPECT_EQ(0, rule.bSpecialDay);
  // All seven flags are written, so nothing of the date is left in them.
  for (int d = 0; d < 7; ++d) EXPECT_EQ(d == 3 ? 1 : 0, rule.bWeekDay[d]) << "day " << d;
}

// Units: listed in the host's order under the host's names, checked by nId.
// OK stores the ticked ones in the host's order under the host's names, then
// the rule's units that the host does not list, in the rule's order.
struct UnitCase {
  const char* name;
  std::vector<std::pair<int, std::string>> ruleUnits;
  std::vector<bool> checked;  // per host unit, as opened
  std::vector<int> toggle;    // host unit rows the user flips
  std::vector<std::pair<int, std::string>> stored;  // after OK
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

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
    for (int i : c.toggle) SetListViewChecked(dlg, ids::kUnits, i, !c.checked[i]);
  });
  script.Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(c.stored, UnitsOf(rule.arKws));
}

INSTANTIATE_TEST_SUITE_P(
    Units, EditDialogUnitTest,
    ::testing::Values(
        UnitCase{"NoUnits", {}, {false, false, false, false}, {}, {}},
        UnitCase{"HostNamesWinAndUnknownIdsStay",
                 {{2, "old name"}, {9, "elsewhere"}},
                 {false, true, false, true},
                 {},
                 {{2, "south gate"}, {2, "south annex"}, {9, "elsewhere"}}},
        UnitCase{"UnknownIdsFollowTheTickedOnesInTheirOrder",
                 {{9, "nine"}, {3, "east"}, {7, "seven"}, {8, "eight"}},
                 {false, false, true, false},
                 {0},
                 {{1, "north gate"}, {3, "east gate"}, {9, "nine"}, {7, "seven"}, {8, "eight"}}},
        UnitCase{"UnknownIdsStayWhenEveryListedUnitIsCleared",
                 {{1, "north"}, {8, "eight"}},
                 {true, false, false, false},
                 {0},
                 {{8, "eight"}}},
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
  std::function<void(DialogDriver&)> close;
  unsigned result;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class EditDialogCloseTest : public EditDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EditDialogCloseTest, OnlyOkWritesTheRule) {
  const CloseCase& c = GetParam();
  MASK_SCHEDULE rule =
      MakeRule(At(2020, 1, 2, 7, 5, 0), {1, 5}, {{2, "old name"}, {9, "elsewhere"}});
  rule.bEnable[0] = rule.bMask[0] = 1;
  rule.bEnable[4] = 1;
  std::string before = Describe(rule);

  DialogDriver script;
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
  if (c.result == 2) {
    EXPECT_EQ(before, Describe(rule));
  } else {
    // The picked time of day on the rule's own date; the unit the host does
    // not list stays, after the ticked ones.
    MASK_SCHEDULE expected = MakeRule(At(2020, 1, 2, 16, 17, 18), {0, 1, 5},
                                      {{1, "north gate"}, {2, "south gate"}, {9, "elsewhere"}});
    expected.bEnable[2] = expected.bMask[2] = 1;
    expected.bEnable[4] = expected.bMask[4] = 1;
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

// A unit name that fills all 260 bytes, without a terminator.
CKwMaskScheduleKws FullName(int id, char fill) {
  CKwMaskScheduleKws unit;
  unit.nId = id;
  for (int i = 0; i < KW_NAME_SIZE; ++i) unit.szName[i] = (char)(fill + i % 26);
  return unit;
}

// A unit whose name has bytes after its terminator, as a host that does not
// clear its records leaves them.
CKwMaskScheduleKws NameWithTail(int id, const char* name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0x5A, sizeof(unit));
  unit.nId = id;
  memcpy(unit.szName, name, strlen(name) + 1);
  return unit;
}

// OK without a change leaves every byte of the rule as it was: the time
// record without a date, fields the pickers cannot show, a special date's
// other fields, the rest of the weekday/date storage, names with bytes after
// their terminator or none at all, and units the host does not list.
struct UnchangedCase {
  const char* name;
  std::function<MASK_SCHEDULE()> rule;
};
void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }

class EditDialogUnchangedTest : public EditDialogTest,
                                public ::testing::WithParamInterface<UnchangedCase> {
 protected:
  EditDialogUnchangedTest() {
    hostUnits.Add(tail);
    hostUnits.Add(full);
  }
  CKwMaskScheduleKws tail = NameWithTail(5, "loading bay");
  CKwMaskScheduleKws full = FullName(6, 'a');
};

TEST_P(EditDialogUnchangedTest, OkWithoutAChangeLeavesTheRuleByteForByte) {
  MASK_SCHEDULE rule = GetParam().rule();
  std::string before = Bytes(rule);
  DialogDriver script;
  script.WaitFor(kEditCaption).Click(ids::kOk);
  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(before, Bytes(rule));
}

MASK_SCHEDULE Controlled(MASK_SCHEDULE rule) {
  rule.bEnable[0] = rule.bMask[0] = 1;
  rule.bEnable[3] = 1;
  return rule;
}

INSTANTIATE_TEST_SUITE_P(
    Unchanged, EditDialogUnchangedTest,
    ::testing::Values(
        UnchangedCase{"NewRule", [] { return MASK_SCHEDULE(); }},
        UnchangedCase{"TimeWithoutDate",
                      [] { return Controlled(MakeRule(TimeOfDay(7, 5, 9), {1, 2, 3, 4, 5},
                                                      {{1, "north gate"}, {2, "south gate"}})); }},
        UnchangedCase{"DatedTimeWithMilliseconds",
                      [] {
                        MASK_SCHEDULE r = MakeRule(At(2020, 1, 2, 22, 0, 0), {0, 6});
                        r.stTime.wDayOfWeek = 4;
                        r.stTime.wMilliseconds = 999;
                        return r;
                      }},
        UnchangedCase{"TimeOutOfRange", [] { return MakeRule(TimeOfDay(24, 0, 60), {3}); }},
        UnchangedCase{"SpecialDayWithItsOwnFields",
                      [] {
                        MASK_SCHEDULE r;
                        r.stTime = TimeOfDay(9, 0, 0);
                        r.bWeekDay[4] = r.bWeekDay[5] = r.bWeekDay[6] = 1;  // beyond the date
                        r.bSpecialDay = 1;
                        r.stDate = At(2026, 12, 25, 13, 14, 15);
                        r.stDate.wDayOfWeek = 0;  // 25 December 2026 is a Friday
                        r.stDate.wMilliseconds = 7;
                        return Controlled(r);
                      }},
        UnchangedCase{"SpecialDateOutOfRange",
                      [] {
                        MASK_SCHEDULE r;
                        r.bSpecialDay = 1;
                        r.stDate = Date(2026, 13, 40);
                        return r;
                      }},
        UnchangedCase{"NamesWithATailOrWithoutATerminator",
                      [] {
                        MASK_SCHEDULE r = MakeRule(TimeOfDay(6, 0, 0), {1});
                        CKwMaskScheduleKws tail = NameWithTail(5, "loading bay");
                        CKwMaskScheduleKws full = FullName(6, 'a');
                        r.arKws.Add(tail);
                        r.arKws.Add(full);
                        return r;
                      }},
        UnchangedCase{"UnitsTheHostDoesNotList",
                      [] {
                        MASK_SCHEDULE r = MakeRule(TimeOfDay(6, 0, 0), {1});
                        AddUnit(r.arKws, 2, "south gate");
                        AddUnit(r.arKws, 9, "elsewhere");
                        CKwMaskScheduleKws full = FullName(10, 'A');
                        r.arKws.Add(full);
                        return r;
                      }}),
    [](const ::testing::TestParamInfo<UnchangedCase>& info) {
      return std::string(info.param.name);
    });

// A name that fills all 260 bytes is listed whole and stored whole when the
// person ticks it.
TEST_F(EditDialogTest, ANameOfAll260BytesIsStoredWhole) {
  CKwMaskScheduleKws full = FullName(6, 'a');
  hostUnits.Add(full);
  MASK_SCHEDULE rule = MakeRule(TimeOfDay(6, 0, 0), {1});
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("tick the unit", [&](HWND dlg) {
        ASSERT_EQ(3, ListViewCount(dlg, ids::kUnits));
        EXPECT_EQ(std::string(full.szName, KW_NAME_SIZE), ListViewText(dlg, ids::kUnits, 2));
        SetListViewChecked(dlg, ids::kUnits, 2, true);
      })
      .Click(ids::kOk);
  EXPECT_EQ(1u, Run(script, &rule));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(1, rule.arKws.GetSize());
  EXPECT_EQ(6, rule.arKws.GetAt(0).nId);
  EXPECT_EQ(std::string(full.szName, KW_NAME_SIZE),
            std::string(rule.arKws.GetAt(0).szName, KW_NAME_SIZE));
}

TEST_F(EditDialogTest, WithoutUnitsTheListStaysEmptyTheRuleKeepsItsUnitsAndOneErrorIsLogged) {
  LogCapture log;
  MASK_SCHEDULE rule = MakeRule(TimeOfDay(8, 0, 0), {2}, {{1, "north gate"}, {4, "yard"}});
  DialogDriver script;
  script.WaitFor(kEditCaption)
      .Do("no units listed", [](HWND dlg) { EXPECT_EQ(0, ListViewCount(dlg, ids::kUnits)); })
      .Click(ids::WeekDay(3))
      .Click(ids::kOk);

  EXPECT_EQ(1u, Run(script, &rule, nullptr));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{1, "north gate"}, {4, "yard"}}),
            UnitsOf(rule.arKws));
  EXPECT_EQ(1, rule.bWeekDay[2]);
  EXPECT_EQ(1, rule.bWeekDay[3]);
  auto lines = log.Lines();
  ASSERT_EQ(1u, lines.size()) << log.Text();
  EXPECT_NE(std::string::npos, lines[0].find(" ERROR "));
  EXPECT_NE(std::string::npos, lines[0].find("CKwMaskScheduleEditDlg::InitListContro: Pointers "));
}

TEST_F(EditDialogTest, WithoutARuleNothingOpensAndAnErrorIsLogged) {
  LogCapture log;
  DialogDriver script(3000);  // no steps: any dialog that opens is abandoned
  EXPECT_EQ((unsigned)-1, Run(script, nullptr));
  EXPECT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(1, log.Count(" ERROR ")) << log.Text();
}

}  // namespace
