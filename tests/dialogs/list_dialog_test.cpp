// The rule list dialog, driven from inside its modal loop (and the property
// dialog it opens from inside the nested loop): its rows mirror the schedule,
// and Add, Edit and Delete change the schedule at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"

using namespace kwtest;

namespace {

class ListDialogTest : public ::testing::Test {
 protected:
  ListDialogTest() {
    schedule.Create();
    AddUnit(units, 1, "north gate");
    AddUnit(units, 2, "south gate");
    // The machine's clock, which re-arming reads: Monday 14 December 2026.
    SYSTEMTIME monday = kwtest::Time(2026, 12, 14, 1, 10, 0, 0);
    KwTestSetLocalTime(&monday);
  }
  ~ListDialogTest() override { KwTestReleaseClock(); }

  void Store(MASK_SCHEDULE rule) { ASSERT_EQ(1, schedule.Add(&rule)); }
  CKwMaskScheduleArray& Rules() { return schedule.GetScheduleArray(); }
  MASK_SCHEDULE_EX& Rule(int i) { return Rules().GetAt(i); }
  std::vector<std::string> Described() {
    std::vector<std::string> all;
    for (int i = 0; i < Rules().GetSize(); ++i) all.push_back(Describe(Rule(i)));
    return all;
  }

  unsigned Run(DialogDriver& script, CKwMaskSchedule* target, CKwMaskScheduleKwsArray* hostUnits) {
    CKwMaskScheduleDlg dialog;
    return script.Run([&] { return dialog.DoModal(target, hostUnits, nullptr); });
  }
  unsigned Run(DialogDriver& script) { return Run(script, &schedule, &units); }

  // One row per stored rule, in order, each holding its rule's address.
  void ExpectRowsMirrorRules(HWND dlg) {
    ASSERT_EQ(Rules().GetSize(), ListBoxCount(dlg, ids::kRuleList));
    for (int i = 0; i < Rules().GetSize(); ++i)
      EXPECT_EQ(reinterpret_cast<LPARAM>(&Rule(i)), ListBoxData(dlg, ids::kRuleList, i))
          << "row " << i;
  }
  // Nothing but the list dialog is up, and it takes input.
  static void ExpectOnlyTheList() {
    EXPECT_EQ(nullptr, FindDialog(kEditCaption, false)) << "a property dialog is open";
    EXPECT_NE(nullptr, FindDialog(kListCaption)) << "the list dialog is gone or disabled";
  }

  CKwMaskSchedule schedule;
  CKwMaskScheduleKwsArray units;
};

TEST_F(ListDialogTest, RowsHoldTheStoredRulesUnselected) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(7, 0, 0), {2}));
  Store(MakeRule(TimeOfDay(8, 0, 0), {3}));
  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("rows", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(LB_ERR, ListBoxSelection(dlg, ids::kRuleList));
        // The 25-pixel icons plus two borders above and below.
        EXPECT_EQ(25 + 4 * GetSystemMetrics(SM_CYBORDER),
                  (int)SendMessageA(Item(dlg, ids::kRuleList), LB_GETITEMHEIGHT, 0, 0));
      })
      .Click(ids::kExit);
  EXPECT_EQ(2u, Run(script));
  EXPECT_TRUE(script.Done()) << script.Report();
}

TEST_F(ListDialogTest, EditAndDeleteWithoutASelectedRowDoNothing) {
  for (int rules : {0, 2}) {
    SCOPED_TRACE(std::to_string(rules) + " rules");
    for (int i = Rules().GetSize(); i < rules; ++i) Store(MakeRule(TimeOfDay(6 + i, 0, 0), {1}));
    std::vector<std::string> before = Described();
    DialogDriver script;
    script.WaitFor(kListCaption)
        .Click(ids::kEdit)
        .Pause(5)
        .Do("no property dialog", [&](HWND) { ExpectOnlyTheList(); })
        .Click(ids::kDelete)
        .Pause(2)
        .Do("nothing deleted", [&](HWND dlg) { ExpectRowsMirrorRules(dlg); })
        .Click(ids::kExit);
    EXPECT_EQ(2u, Run(script));
    EXPECT_TRUE(script.Done()) << script.Report();
    EXPECT_EQ(before, Described());
  }
}

TEST_F(ListDialogTest, AddWithOkAppendsTheNewRuleArmedAndSelected) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {2}, {{1, "north gate"}}));
  std::string first = Describe(Rule(0));
  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("select the first row", [](HWND dlg) { SelectListBoxRow(dlg, ids::kRuleList, 0); })
      .Click(ids::kAdd)
      .WaitFor(kEditCaption)
      .Do("a blank rule with the host's units", [](HWND dlg) {
        EXPECT_FALSE(Checked(dlg, ids::Enable(0)));
        EXPECT_FALSE(Checked(dlg, ids::kSpecialDay));
        for (int d = 0; d < 7; ++d) EXPECT_FALSE(Checked(dlg, ids::WeekDay(d)));
        ASSERT_EQ(2, ListViewCount(dlg, ids::kUnits));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 0));
        EXPECT_FALSE(ListViewChecked(dlg, ids::kUnits, 1));
      })
      .Click(ids::Enable(0))
      .Click(ids::UseView(0))
      .Click(ids::WeekDay(0))  // Sunday only: not the machine's day
      .Do("time and unit", [](HWND dlg) {
        SYSTEMTIME time;
        GetLocalTime(&time);
        time.wHour = 7;
        time.wMinute = 5;
        time.wSecond = 0;
        EXPECT_TRUE(SetPicker(dlg, ids::kTime, time));
        SetListViewChecked(dlg, ids::kUnits, 1, true);
      })
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Do("appended and selected", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(1, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Click(ids::kExit);

  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(2, Rules().GetSize());
  EXPECT_EQ(first, Describe(Rule(0)));
  MASK_SCHEDULE_EX& added = Rule(1);
  EXPECT_EQ(1, added.bEnable[0]);
  EXPECT_EQ(1, added.bMask[0]);
  EXPECT_EQ("07:05:00", HMS(added.stTime));
  EXPECT_EQ(0, added.bSpecialDay);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(d == 0 ? 1 : 0, added.bWeekDay[d]) << "day " << d;
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{2, "south gate"}}), UnitsOf(added.arKws));
  // Stored armed, as every added rule is; not re-armed from the machine's
  // date (a Sunday rule on a Monday would be disarmed).
  EXPECT_EQ(1, added.bActive);
}

TEST_F(ListDialogTest, AddWithCancelChangesNothing) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {2}));
  std::vector<std::string> before = Described();
  DialogDriver script;
  script.WaitFor(kListCaption)
      .Click(ids::kAdd)
      .WaitFor(kEditCaption)
      .Click(ids::Enable(1))
      .Click(ids::WeekDay(4))
      .Click(ids::kCancel)
      .WaitFor(kListCaption)
      .Do("one row", [&](HWND dlg) { ExpectRowsMirrorRules(dlg); })
      .Click(ids::kExit);
  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(before, Described());
}

TEST_F(ListDialogTest, EditWithOkChangesTheStoredRuleInPlaceAndRearmsIt) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}, {{1, "north gate"}}));  // Monday
  Store(MakeRule(TimeOfDay(8, 0, 0), {2}, {{2, "south gate"}}));  // Tuesday
  Rule(0).bActive = 0;
  Rule(1).bActive = 0;
  std::string first = Describe(Rule(0));
  MASK_SCHEDULE_EX* second = &Rule(1);

  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("select the second row", [](HWND dlg) { SelectListBoxRow(dlg, ids::kRuleList, 1); })
      .Click(ids::kEdit)
      .WaitFor(kEditCaption)
      .Do("shows the second rule", [](HWND dlg) {
        EXPECT_EQ("08:00:00", HMS(Picker(dlg, ids::kTime)));
        EXPECT_TRUE(Checked(dlg, ids::WeekDay(2)));
        EXPECT_FALSE(Checked(dlg, ids::WeekDay(1)));
        EXPECT_TRUE(ListViewChecked(dlg, ids::kUnits, 1));
      })
      .Click(ids::WeekDay(1))  // add Monday, the machine's day
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Do("same rows, still selected", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(1, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Click(ids::kExit);

  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(2, Rules().GetSize());
  EXPECT_EQ(second, &Rule(1));
  EXPECT_EQ(1, Rule(1).bWeekDay[1]);
  EXPECT_EQ(1, Rule(1).bWeekDay[2]);
  EXPECT_EQ(1, Rule(1).bActive) << "the edited rule is re-armed for the machine's Monday";
  EXPECT_EQ(first, Describe(Rule(0)));
  EXPECT_EQ(0, Rule(0).bActive) << "only the edited rule is re-armed";
}

TEST_F(ListDialogTest, EditWithCancelLeavesTheRuleAndItsArming) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(8, 0, 0), {1}));
  Rule(1).bActive = 0;  // a Monday rule that fired already
  std::vector<std::string> before = Described();

  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("select the second row", [](HWND dlg) { SelectListBoxRow(dlg, ids::kRuleList, 1); })
      .Click(ids::kEdit)
      .WaitFor(kEditCaption)
      .Click(ids::WeekDay(3))
      .Click(ids::kCancel)
      .WaitFor(kListCaption)
      .Do("still selected", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(1, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Click(ids::kExit);

  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(before, Described());
  EXPECT_EQ(0, Rule(1).bActive);
}

TEST_F(ListDialogTest, DeleteRemovesTheSelectedRuleAndLaterRowsMoveUp) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(7, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(8, 0, 0), {1}));
  auto times = [this] {
    std::vector<std::string> t;
    for (int i = 0; i < Rules().GetSize(); ++i) t.push_back(HMS(Rule(i).stTime));
    return t;
  };
  using Times = std::vector<std::string>;

  DialogDriver script;
  script.WaitFor(kListCaption);
  struct Deletion {
    int row;
    Times left;
    int selected;  // the row selected afterwards
  };
  for (const Deletion& step :
       {Deletion{1, {"06:00:00", "08:00:00"}, 1},  // a middle row: the next rule
        Deletion{1, {"06:00:00"}, 0},              // the last row: the new last rule
        Deletion{0, {}, LB_ERR}}) {                // the only row
    script.Do("select", [step](HWND dlg) { SelectListBoxRow(dlg, ids::kRuleList, step.row); })
        .Click(ids::kDelete)
        .Do("deleted", [&, step](HWND dlg) {
          EXPECT_EQ(step.left, times());
          ExpectRowsMirrorRules(dlg);
          EXPECT_EQ(step.selected, ListBoxSelection(dlg, ids::kRuleList));
          ExpectOnlyTheList();  // no question asked
        });
  }
  script.Click(ids::kExit);
  EXPECT_EQ(2u, Run(script));
  EXPECT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(0, Rules().GetSize());
}

// The centre of a row of the rule list, in the list box's client area.
POINT RowCentre(HWND dlg, int row) {
  RECT r = {};
  SendMessageA(Item(dlg, ids::kRuleList), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(ListDialogTest, DoubleClickingARowEditsItAndEnterDoesNothing) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(7, 0, 0), {2}));
  Rule(1).bActive = 0;
  std::string first = Describe(Rule(0));
  DialogDriver script;
  script.WaitFor(kListCaption)
      .Focus(ids::kRuleList)
      .Key(VK_RETURN)
      .Pause(5)
      .Do("Enter did nothing", [&](HWND dlg) {
        ExpectOnlyTheList();
        EXPECT_EQ(LB_ERR, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Do("double click the second row", [](HWND dlg) {
        PostDoubleClick(Item(dlg, ids::kRuleList), RowCentre(dlg, 1));
      })
      .WaitFor(kEditCaption)
      .Do("the property dialog shows the second rule", [](HWND dlg) {
        EXPECT_EQ("07:00:00", HMS(Picker(dlg, ids::kTime)));
        EXPECT_TRUE(Checked(dlg, ids::WeekDay(2)));
      })
      .Click(ids::WeekDay(1))  // add Monday, the machine's day
      .Key(VK_RETURN)          // the default button: OK
      .WaitFor(kListCaption)
      .Do("the row stays selected", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(1, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Focus(ids::kRuleList)
      .Key(VK_RETURN)  // again, now with a row selected
      .Pause(5)
      .Do("Enter did nothing", [&](HWND) { ExpectOnlyTheList(); })
      .Click(ids::kExit);
  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(first, Describe(Rule(0)));
  EXPECT_EQ(1, Rule(1).bWeekDay[1]);
  EXPECT_EQ(1, Rule(1).bActive) << "edited like Edit: re-armed for the machine's Monday";
}

// With more rules than the list shows, every change leaves the list where
// the person scrolled it, and the rule concerned is selected and in view.
TEST_F(ListDialogTest, TheListKeepsItsPlaceThroughAddEditAndDelete) {
  for (int i = 0; i < 20; ++i) Store(MakeRule(TimeOfDay(i, 0, 0), {1}));
  auto top = [](HWND dlg) {
    return (int)SendMessageA(Item(dlg, ids::kRuleList), LB_GETTOPINDEX, 0, 0);
  };
  // The row lies wholly inside the list box's client area.
  auto inView = [](HWND dlg, int row) {
    RECT client = {}, r = {};
    GetClientRect(Item(dlg, ids::kRuleList), &client);
    SendMessageA(Item(dlg, ids::kRuleList), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return r.top >= client.top && r.bottom <= client.bottom;
  };
  int scrolled = -1;

  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("scroll down, select a row in view", [&](HWND dlg) {
        SendMessageA(Item(dlg, ids::kRuleList), LB_SETTOPINDEX, 6, 0);
        scrolled = top(dlg);
        EXPECT_EQ(6, scrolled);
        SelectListBoxRow(dlg, ids::kRuleList, 8);
        EXPECT_EQ(scrolled, top(dlg));
      })
      .Click(ids::kEdit)
      .WaitFor(kEditCaption)
      .Click(ids::WeekDay(4))
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Do("after Edit", [&](HWND dlg) {
        EXPECT_EQ(1, Rule(8).bWeekDay[4]);
        EXPECT_EQ(8, ListBoxSelection(dlg, ids::kRuleList));
        EXPECT_EQ(scrolled, top(dlg));
      })
      .Click(ids::kDelete)
      .Do("after Delete: the next rule", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(8, ListBoxSelection(dlg, ids::kRuleList));
        EXPECT_EQ("09:00:00", HMS(Rule(8).stTime));
        EXPECT_EQ(scrolled, top(dlg));
      })
      .Click(ids::kAdd)
      .WaitFor(kEditCaption)
      .Click(ids::WeekDay(3))
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Do("after Add: the new last rule, in view", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        EXPECT_EQ(19, ListBoxSelection(dlg, ids::kRuleList));
        EXPECT_TRUE(inView(dlg, 19)) << "top row " << top(dlg);
      })
      .Click(ids::kExit);
  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(20, Rules().GetSize());
  EXPECT_EQ(1, Rule(19).bWeekDay[3]);
}

// A host runs the same dialog object again after asking whether to save
// and the person cancelling: the list opens where the person left it, with
// the same row selected and the same top row. Another schedule, or a new
// object, opens at the top with nothing selected.
TEST_F(ListDialogTest, RunAgainTheListOpensWhereThePersonLeftIt) {
  for (int i = 0; i < 200; ++i) Store(MakeRule(TimeOfDay(i % 24, i / 24, 0), {1}));
  CKwMaskSchedule other;
  other.Create();
  for (int i = 0; i < 200; ++i) {
    MASK_SCHEDULE rule = MakeRule(TimeOfDay(i % 24, 0, 0), {2});
    ASSERT_EQ(1, other.Add(&rule));
  }
  auto top = [](HWND dlg) {
    return (int)SendMessageA(Item(dlg, ids::kRuleList), LB_GETTOPINDEX, 0, 0);
  };
  struct Place {
    int selected, top;
  };
  auto runOnce = [&](CKwMaskScheduleDlg& dialog, CKwMaskSchedule* target, Place* seen,
                     const Place* leave) {
    DialogDriver script;
    script.WaitFor(kListCaption)
        .Do("where the list opens", [&](HWND dlg) {
          *seen = Place{ListBoxSelection(dlg, ids::kRuleList), top(dlg)};
          if (!leave) return;
          SendMessageA(Item(dlg, ids::kRuleList), LB_SETTOPINDEX, leave->top, 0);
          SelectListBoxRow(dlg, ids::kRuleList, leave->selected);
          EXPECT_EQ(leave->top, top(dlg));
        })
        .Click(ids::kExit);
    EXPECT_EQ(2u, script.Run([&] { return dialog.DoModal(target, &units, nullptr); }));
    EXPECT_TRUE(script.Done()) << script.Report();
  };

  CKwMaskScheduleDlg dialog;
  Place seen = {};
  const Place left = {152, 150};
  runOnce(dialog, &schedule, &seen, &left);
  EXPECT_EQ(LB_ERR, seen.selected);
  EXPECT_EQ(0, seen.top);
  runOnce(dialog, &schedule, &seen, nullptr);
  EXPECT_EQ(152, seen.selected) << "the selected row";
  EXPECT_EQ(150, seen.top) << "the top row";
  // Kept again by the second run.
  runOnce(dialog, &schedule, &seen, nullptr);
  EXPECT_EQ(152, seen.selected);
  EXPECT_EQ(150, seen.top);

  // A copy holds the place too.
  CKwMaskScheduleDlg copy(dialog);
  runOnce(copy, &schedule, &seen, nullptr);
  EXPECT_EQ(152, seen.selected);
  EXPECT_EQ(150, seen.top);

  // Rows gone since: the place shrinks to the rows there are.
  while (Rules().GetSize() > 100) ASSERT_EQ(1, schedule.Delete(Rules().GetSize() - 1));
  runOnce(dialog, &schedule, &seen, nullptr);
  EXPECT_EQ(LB_ERR, seen.selected);
  EXPECT_LE(seen.top, 99);
  EXPECT_LT(0, seen.top);

  CKwMaskScheduleDlg fresh;
  runOnce(fresh, &schedule, &seen, nullptr);
  EXPECT_EQ(LB_ERR, seen.selected);
  EXPECT_EQ(0, seen.top);
  runOnce(dialog, &other, &seen, nullptr);
  EXPECT_EQ(LB_ERR, seen.selected) << "another schedule";
  EXPECT_EQ(0, seen.top);
  other.Destroy();
}

// The property dialog opens centred on its owner, the list, wherever the
// list has been moved to, kept within the work area. (The template's
// DS_CENTER alone centres it on the screen, on Windows as here.)
TEST_F(ListDialogTest, ThePropertyDialogOpensCentredOnTheList) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  struct Case {
    int x, y;  // where the list is moved to, from the work area's centre
  } cases[] = {{-400, -300}, {-100, -150}, {work.right / 2, work.bottom / 2}};
  for (const Case& c : cases) {
    const int x = (work.left + work.right) / 2 + c.x, y = (work.top + work.bottom) / 2 + c.y;
    SCOPED_TRACE("list at " + std::to_string(x) + "," + std::to_string(y));
    RECT list = {}, property = {};
    DialogDriver script;
    script.WaitFor(kListCaption)
        .Do("move the list", [&](HWND dlg) {
          SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          GetWindowRect(dlg, &list);
        })
        .Click(ids::kAdd)
        .WaitFor(kEditCaption)
        .Do("where it is", [&](HWND dlg) { GetWindowRect(dlg, &property); })
        .Click(ids::kCancel)
        .WaitFor(kListCaption)
        .Click(ids::kExit);
    EXPECT_EQ(2u, Run(script));
    ASSERT_TRUE(script.Done()) << script.Report();
    ASSERT_EQ(x, list.left);
    ASSERT_EQ(y, list.top);
    const int width = property.right - property.left, height = property.bottom - property.top;
    int left = list.left + (list.right - list.left - width) / 2;
    int top = list.top + (list.bottom - list.top - height) / 2;
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    EXPECT_EQ(left, property.left);
    EXPECT_EQ(top, property.top);
  }
}

// Every property dialog open on this thread, the outermost (lowest in the
// window order) last.
std::vector<HWND> PropertyDialogs() {
  std::vector<HWND> found;
  for (HWND dlg : ThreadDialogs())
    if (WindowText(dlg) == kEditCaption) found.push_back(dlg);
  return found;
}

// A double click on Edit posts down, up, double click, up. The first click
// opens the property dialog; the second half of the input reaches the Edit
// button through that dialog's modal loop, although the list is disabled.
// It must not open a second property dialog on the same rule: when the
// first one is cancelled the list takes input again, and a rule deleted
// there would still be edited by the second one.
TEST_F(ListDialogTest, InputThatReachesTheListWhileARuleIsEditedOpensNoSecondPropertyDialog) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}, {{1, "north gate"}}));
  Store(MakeRule(TimeOfDay(7, 0, 0), {2}, {{2, "south gate"}}));
  Store(MakeRule(TimeOfDay(8, 0, 0), {3}, {{1, "north gate"}}));
  std::string first = Describe(Rule(0));
  std::string third = Describe(Rule(2));

  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("select the second row, double click Edit", [&](HWND dlg) {
        SelectListBoxRow(dlg, ids::kRuleList, 1);
        RECT r = {};
        GetClientRect(Item(dlg, ids::kEdit), &r);
        PostDoubleClick(Item(dlg, ids::kEdit), POINT{r.right / 2, r.bottom / 2});
      })
      .WaitFor(kEditCaption)
      .Pause(5)
      .Do("one property dialog", [](HWND) { EXPECT_EQ(1u, PropertyDialogs().size()); })
      .Do("cancel the outer property dialog", [](HWND) {
        std::vector<HWND> open = PropertyDialogs();
        if (!open.empty()) PostMessageA(Item(open.back(), ids::kCancel), BM_CLICK, 0, 0);
      })
      .WaitFor(kListCaption)
      .Do("no property dialog left", [](HWND) { EXPECT_TRUE(PropertyDialogs().empty()); })
      .Click(ids::kDelete)
      .Pause(2)
      .Do("OK in any property dialog still open", [](HWND) {
        for (HWND open : PropertyDialogs()) PostMessageA(Item(open, ids::kOk), BM_CLICK, 0, 0);
      })
      .WaitFor(kListCaption)
      .Do("the second rule is gone", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        ExpectOnlyTheList();
      })
      .Click(ids::kExit);

  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(2, Rules().GetSize());
  EXPECT_EQ(first, Describe(Rule(0)));
  EXPECT_EQ(third, Describe(Rule(1)));
  EXPECT_TRUE(ThreadDialogs().empty());
}

// While a property dialog edits a stored rule, commands that still reach
// the list (posted to it, as input can be) change nothing: no rule is added
// or deleted, no second dialog opens and the list does not close under it.
TEST_F(ListDialogTest, CommandsThatReachTheListWhileARuleIsEditedAreIgnored) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}));
  Store(MakeRule(TimeOfDay(7, 0, 0), {2}));
  HWND list = nullptr;
  auto post = [&](int id, int code) {
    PostMessageA(list, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(Item(list, id)));
  };

  DialogDriver script;
  script.WaitFor(kListCaption)
      .Do("select the second row", [&](HWND dlg) {
        list = dlg;
        SelectListBoxRow(dlg, ids::kRuleList, 1);
      })
      .Click(ids::kEdit)
      .WaitFor(kEditCaption)
      .Do("post Delete, Add, Edit, a double click on the rows and Exit", [&](HWND) {
        post(ids::kDelete, BN_CLICKED);
        post(ids::kAdd, BN_CLICKED);
        post(ids::kEdit, BN_CLICKED);
        post(ids::kRuleList, LBN_DBLCLK);
        post(ids::kExit, BN_CLICKED);
      })
      .Pause(5)
      .Do("still one property dialog on both rules", [&](HWND) {
        EXPECT_EQ(1u, PropertyDialogs().size());
        EXPECT_EQ(2, Rules().GetSize());
      })
      .WaitFor(kEditCaption)
      .Click(ids::WeekDay(5))
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Do("the edit is stored and the list still runs", [&](HWND dlg) {
        ExpectRowsMirrorRules(dlg);
        ExpectOnlyTheList();
        EXPECT_EQ(1, ListBoxSelection(dlg, ids::kRuleList));
      })
      .Click(ids::kExit);

  EXPECT_EQ(2u, Run(script));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(2, Rules().GetSize());
  EXPECT_EQ(1, Rule(1).bWeekDay[5]);
  EXPECT_EQ(1, Rule(1).bWeekDay[2]);
}

struct ListCloseCase {
  const char* name;
  std::function<void(DialogDriver&)> close;
};
void PrintTo(const ListCloseCase& c, std::ostream* os) { *os << c.name; }

class ListDialogCloseTest : public ListDialogTest,
                            public ::testing::WithParamInterface<ListCloseCase> {};

TEST_P(ListDialogCloseTest, ClosesWith2AndLeavesTheSchedule) {
  Store(MakeRule(TimeOfDay(6, 0, 0), {1}, {{1, "north gate"}}));
  std::vector<std::string> before = Described();
  DialogDriver script;
  script.WaitFor(kListCaption).Do("select", [](HWND dlg) {
    SelectListBoxRow(dlg, ids::kRuleList, 0);
  });
  GetParam().close(script);
  EXPECT_EQ(2u, Run(script));
  EXPECT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(before, Described());
  EXPECT_TRUE(ThreadDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Close, ListDialogCloseTest,
    ::testing::Values(ListCloseCase{"ExitButton", [](DialogDriver& s) { s.Click(ids::kExit); }},
                      ListCloseCase{"EscapeKey", [](DialogDriver& s) { s.Key(VK_ESCAPE); }},
                      ListCloseCase{"CloseBox", [](DialogDriver& s) { s.CloseBox(); }}),
    [](const ::testing::TestParamInfo<ListCloseCase>& info) { return std::string(info.param.name); });

TEST_F(ListDialogTest, WithoutUnitsRulesAreAddedWithoutUnits) {
  LogCapture log;
  DialogDriver script;
  script.WaitFor(kListCaption)
      .Click(ids::kAdd)
      .WaitFor(kEditCaption)
      .Do("no units listed", [](HWND dlg) { EXPECT_EQ(0, ListViewCount(dlg, ids::kUnits)); })
      .Click(ids::WeekDay(6))
      .Click(ids::kOk)
      .WaitFor(kListCaption)
      .Click(ids::kExit);
  EXPECT_EQ(2u, Run(script, &schedule, nullptr));
  ASSERT_TRUE(script.Done()) << script.Report();
  ASSERT_EQ(1, Rules().GetSize());
  EXPECT_EQ(1, Rule(0).bWeekDay[6]);
  EXPECT_EQ(0, Rule(0).arKws.GetSize());
  EXPECT_EQ(1, log.Count(" ERROR ")) << log.Text();
  EXPECT_EQ(1, log.Count("CKwMaskScheduleEditDlg::InitListContro")) << log.Text();
}

TEST_F(ListDialogTest, WithoutAScheduleNothingOpensAndAnErrorIsLogged) {
  LogCapture log;
  DialogDriver script(3000);  // no steps: any dialog that opens is abandoned
  EXPECT_EQ((unsigned)-1, Run(script, nullptr, &units));
  EXPECT_TRUE(script.Done()) << script.Report();
  EXPECT_EQ(1, log.Count(" ERROR ")) << log.Text();
}

}  // namespace
