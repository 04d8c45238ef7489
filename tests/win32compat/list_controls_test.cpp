// The owner-drawn list box and the report list view with check boxes
// against Wine's: what they send their parent step by step, their scroll
// bars, and scrolling by the scroll bar's messages and the mouse wheel.
#include "ControlsTestSupport.h"

namespace {

using namespace kwtest;

// ---------------------------------------------------------------------------
// The owner-drawn list box

constexpr int kList = 1295;

// The list's 251x141 dialog units give the 373x225 client area that the creation test checks;
// Row's default width and the seven-rows-a-page figures below rest on that size.
Template ListBoxDialog() {
  return Template("List", 321, 155,
                  {{"Button", "Exit", IDCANCEL, 0x50010000, 264, 134, 50, 14},
                   {"ListBox", "", kList, 0x50A10111, 7, 7, 251, 141}});
}

// Builds the WM_DRAWITEM line expected in the log for one row of 29-pixel rows, e.g. item 2 gives
// rc=(0,58,373,87) and data=0x1002, the item data the tests add with LB_ADDSTRING.
std::string Row(int item, UINT action, UINT state, int width = 373) {
  return Format("WM_DRAWITEM item=%d action=%#x state=%#x rc=(0,%d,%d,%d) data=%#lx", item, action,
                state, item * 29, width, (item + 1) * 29, 0x1000ul + static_cast<unsigned>(item));
}

int SystemFontHeight(HWND wnd) {
  HDC dc = GetDC(wnd);
  // The stock system font is selected and then restored before ReleaseDC, so the DC goes back as
  // it came; the height read is what WM_MEASUREITEM is expected to report.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  return tm.tmHeight;
}

TEST_F(ControlsTest, ListBoxMeasuresItsRowsOnceBeforeTheDialogInitialises) {
  Open(ListBoxDialog());
  int height = SystemFontHeight(dlg_);
  // Exactly one WM_MEASUREITEM, for item -1 with width 0, must come before WM_INITDIALOG; any
  // extra measuring would fail the log comparison.
  ExpectLog({Format("WM_MEASUREITEM type=2 id=1295 item=-1 width=0 height=%d", height), "WM_INITDIALOG"},
            "creation");
  // The dialog font that WM_SETFONT brought changes nothing.
  EXPECT_EQ(Send(kList, LB_GETITEMHEIGHT), height);
  RECT rc;
  GetClientRect(Item(kList), &rc);
  // 373 is the full client width with no vertical scroll bar; the list keeps WS_EX_CLIENTEDGE and
  // has no WS_BORDER.
  EXPECT_EQ(rc.right, 373);
  EXPECT_EQ(rc.bottom, 225);
  EXPECT_EQ(GetWindowLongA(Item(kList), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(GetWindowLongA(Item(kList), GWL_STYLE) & WS_BORDER, 0);
}

// What Wine 8 answers for the list dialog's list (32-pixel rows, seven to
// a page): the scroll bar, and WS_VSCROLL with it, only while the rows do
// not fit.
TEST_F(ControlsTest, ListBoxScrollBarOnlyWhenTheRowsDoNotFit) {
  Open(ListBoxDialog());
  // Only styles, client sizes and scroll positions are checked here, so the parent's messages are
  // not logged.
  g_logging = false;
  HWND list = Item(kList);
  // With 32-pixel rows, the 225-pixel client holds 7 whole rows (224 pixels), which gives the page
  // of 7 and the 8-row threshold below.
  Send(kList, LB_SETITEMHEIGHT, 0, 32);
  struct Case {
    int rows;
    bool bar;
    int clientWidth;
  };
  // Up to 7 rows fit and leave no bar; from 8 on, the bar appears and the client width drops by
  // the bar's 17 pixels, from 373 to 356.
  const Case cases[] = {{0, false, 373}, {3, false, 373}, {7, false, 373},
                        {8, true, 356},  {30, true, 356}};
  for (const Case& c : cases) {
    Send(kList, LB_RESETCONTENT);
    for (int i = 0; i < c.rows; ++i) Send(kList, LB_ADDSTRING, 0, 0x1000 + i);
    EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0, c.bar) << c.rows << " rows";
    RECT rc;
    GetClientRect(list, &rc);
    EXPECT_EQ(rc.right, c.clientWidth) << c.rows << " rows";
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    // The range is checked only when a bar is expected and GetScrollInfo succeeds; nMax is the
    // last row index and nPage the 7 visible rows.
    if (c.bar && GetScrollInfo(list, SB_VERT, &si)) {
      EXPECT_EQ(si.nMax, c.rows - 1);
      EXPECT_EQ(si.nPage, 7u);
    }
  }
  // Thirty rows: the selection scrolls into view, and the bar scrolls.
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LRESULT top;
  };
  // Each top follows from the one before: selecting row 25 scrolls it to the bottom of a 7-row
  // page, 25-7+1=19; a line up gives 18, a page up gives 18-7=11, and selecting row 2, above the
  // top, makes it the top row.
  const Step steps[] = {{"select row 25", LB_SETCURSEL, 25, 19},
                        {"line up", WM_VSCROLL, SB_LINEUP, 18},
                        {"page up", WM_VSCROLL, SB_PAGEUP, 11},
                        {"select row 2", LB_SETCURSEL, 2, 2}};
  for (const Step& step : steps) {
    Send(kList, step.msg, step.wParam);
    EXPECT_EQ(Send(kList, LB_GETTOPINDEX), step.top) << step.name;
  }
  Send(kList, LB_RESETCONTENT);
  // Emptying the list takes the bar away again.
  EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ControlsTest, ListBoxDrawsRowsAndNotifiesOnlyForTheUser) {
  Open(ListBoxDialog());
  // The painting log that follows must contain only WM_DRAWITEM rows, so the setup's own messages
  // must not land in it.
  Quietly([&] {
    EXPECT_EQ(Send(kList, LB_SETITEMHEIGHT, 0, 29), LB_OKAY);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Send(kList, LB_ADDSTRING, 0, 0x1000 + i), i);
  });
  Show();
  // The list must not have the focus, so each painted row is expected with state 0, without
  // ODS_FOCUS.
  ASSERT_NE(GetFocus(), Item(kList));
  InvalidateRect(Item(kList), nullptr, FALSE);
  UpdateWindow(Item(kList));
  std::vector<std::string> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(Row(i, ODA_DRAWENTIRE, 0));
  ExpectLog(rows, "painting");

  HWND list = Item(kList);
  // A point 20 pixels in and 10 pixels down into a row, e.g. row 4 gives y=126; row 7 gives y=213,
  // still inside the 225-pixel client but below the seven rows.
  auto at = [](int row) { return MAKELPARAM(20, row * 29 + 10); };
  struct Step {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::vector<std::string> expected;
  };
  // Program calls such as LB_SETCURSEL only redraw, with no WM_COMMAND, while mouse and keys send
  // LBN_ codes: 1 selection change, 2 double click, 4 focus set, 5 focus lost. Re-selecting the
  // same row redraws nothing. -1 returns LB_ERR yet deselects row 2. Clicking the selected row
  // again still sends code 1. A double click sends code 1 then 2. The "focus back" step returns 0
  // only when SetFocus reports a previous focus window.
  const std::vector<Step> steps = {
      {"LB_SETCURSEL 2", [&] { return Send(kList, LB_SETCURSEL, 2); }, 2, {Row(2, ODA_SELECT, ODS_SELECTED)}},
      {"LB_SETCURSEL 2 again", [&] { return Send(kList, LB_SETCURSEL, 2); }, 2, {}},
      {"LB_SETCURSEL out of range", [&] { return Send(kList, LB_SETCURSEL, 99); }, LB_ERR, {}},
      {"LB_SETCURSEL -1", [&] { return Send(kList, LB_SETCURSEL, static_cast<WPARAM>(-1)); }, LB_ERR,
       {Row(2, ODA_SELECT, 0)}},
      {"press on row 4", [&] { return SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(4)); }, 0,
       {Row(2, ODA_FOCUS, ODS_FOCUS), "WM_COMMAND id=1295 code=4", Row(2, ODA_FOCUS, 0),
        Row(4, ODA_SELECT, ODS_SELECTED), Row(4, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS)}},
      {"release on row 4", [&] { return SendMessageA(list, WM_LBUTTONUP, 0, at(4)); }, 0,
       {"WM_COMMAND id=1295 code=1"}},
      {"click row 4 again",
       [&] {
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(4));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(4));
       },
       0,
       {Row(4, ODA_FOCUS, ODS_SELECTED), Row(4, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS),
        "WM_COMMAND id=1295 code=1"}},
      {"double click row 1",
       [&] {
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(1));
         SendMessageA(list, WM_LBUTTONUP, 0, at(1));
         SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(1));
       },
       0,
       {Row(4, ODA_FOCUS, ODS_SELECTED), Row(4, ODA_SELECT, 0), Row(1, ODA_SELECT, ODS_SELECTED),
        Row(1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=1",
        "WM_COMMAND id=1295 code=2"}},
      {"click below the last row",
       [&] {
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(7));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(7));
       },
       0, {}},
      {"Down key", [&] { return SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0); }, 0,
       {Row(1, ODA_FOCUS, ODS_SELECTED), Row(1, ODA_SELECT, 0), Row(2, ODA_SELECT, ODS_SELECTED),
        Row(2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=1"}},
      {"focus to the Exit button", [&] { return reinterpret_cast<LRESULT>(SetFocus(Item(IDCANCEL))); },
       reinterpret_cast<LRESULT>(list), {Row(2, ODA_FOCUS, ODS_SELECTED), "WM_COMMAND id=1295 code=5"}},
      {"focus back", [&] { return reinterpret_cast<LRESULT>(SetFocus(list)) == 0; }, 0,
       {Row(2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=4"}},
      {"LB_SETCURSEL with the focus", [&] { return Send(kList, LB_SETCURSEL, 5); }, 5,
       {Row(2, ODA_FOCUS, ODS_SELECTED), Row(5, ODA_FOCUS, ODS_FOCUS), Row(2, ODA_SELECT, 0),
        Row(5, ODA_SELECT, ODS_SELECTED)}},
      {"LB_SETITEMDATA", [&] { return Send(kList, LB_SETITEMDATA, 1, 0x1001); }, TRUE, {}},
      {"LB_SETITEMDATA out of range", [&] { return Send(kList, LB_SETITEMDATA, 50, 1); }, LB_ERR, {}},
      {"LB_SETITEMHEIGHT over 255", [&] { return Send(kList, LB_SETITEMHEIGHT, 0, 300); }, LB_ERR, {}},
      {"LB_RESETCONTENT", [&] { return Send(kList, LB_RESETCONTENT); }, LB_OKAY,
       {"WM_DELETEITEM item=6 data=0x1006", "WM_DELETEITEM item=5 data=0x1005",
        "WM_DELETEITEM item=4 data=0x1004", "WM_DELETEITEM item=3 data=0x1003",
        "WM_DELETEITEM item=2 data=0x1002", "WM_DELETEITEM item=1 data=0x1001",
        "WM_DELETEITEM item=0 data=0x1000"}},
  };
  // The log is cleared before each step, so each step's result and messages are compared on their
  // own.
  for (const Step& s : steps) {
    g_log.clear();
    EXPECT_EQ(s.act(), s.result) << s.name;
    ExpectLog(s.expected, s.name);
  }
  // After LB_RESETCONTENT, which sent WM_DELETEITEM from the last item down to item 0, no items
  // and no selection remain.
  EXPECT_EQ(Send(kList, LB_GETCOUNT), 0);
  EXPECT_EQ(Send(kList, LB_GETCURSEL), LB_ERR);
}

// ---------------------------------------------------------------------------
// The report list view with check boxes

constexpr int kUnits = 1543;

// The list view's client area is 101 pixels wide; the horizontal-scrolling test asserts this.
Template ListViewDialog() {
  return Template("Property", 157, 217,
                  {{"Button", "OK", IDOK, 0x50010001, 46, 196, 50, 14},
                   {"SysListView32", "List1", kUnits, 0x5081C005, 79, 7, 70, 91}});
}

// changed=0x8 is LVIF_STATE. In the states, 0x1000 is the unchecked state image and 0x2000 the
// checked one, with 0x1 focused and 0x2 selected in the low bits, e.g. 0x1003 is unchecked,
// selected and focused.
std::string Changing(int item, UINT now, UINT was, unsigned long param) {
  return Format("LVN_ITEMCHANGING item=%d new=%#x old=%#x changed=0x8 param=%#lx", item, now, was, param);
}
std::string Changed(int item, UINT now, UINT was, unsigned long param) {
  return Format("LVN_ITEMCHANGED item=%d new=%#x old=%#x changed=0x8 param=%#lx", item, now, was, param);
}
std::string Inserted(int item, unsigned long param) {
  return Format("LVN_INSERTITEM item=%d new=0 old=0 changed=0 param=%#lx", item, param);
}

// Returns the new item's index, or -1 when the insert fails, as the "insert at -1" step expects.
LRESULT InsertItem(HWND lv, int index, const char* text, LPARAM param) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text);
  item.lParam = param;
  return SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Only state and stateMask are set, so the state bits outside the mask stay as they are; index -1
// addresses every item.
LRESULT SetState(HWND lv, int index, UINT state, UINT mask) {
  LVITEMA item = {};
  item.state = state;
  item.stateMask = mask;
  return SendMessageA(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

const char* const kUnitNames[] = {"Entrance", "Cash desk", "Stock room", "Parking", "Loading bay"};

TEST_F(ControlsTest, ListViewStateChangesNotifyAsWineDoes) {
  InitCommonControls();
  Open(ListViewDialog());
  g_log.clear();
  HWND lv = Item(kUnits);
  EXPECT_EQ(GetWindowLongA(lv, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  struct Step {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::vector<std::string> expected;
  };
  // Turning check boxes on gives the existing item its unchecked image with a notification pair
  // and returns the old extended style, 0; a second call returns LVS_EX_CHECKBOXES and sends
  // nothing. Deleting sends only LVN_ITEMCHANGING before LVN_DELETEITEM. Setting a state an item
  // already has sends LVN_ITEMCHANGING without LVN_ITEMCHANGED. Selecting item 2 nests item 0's
  // deselection inside item 2's changing/changed pair.
  const std::vector<Step> steps = {
      {"insert before check boxes", [&] { return InsertItem(lv, 0, "Early", 0x77); }, 0, {Inserted(0, 0x77)}},
      {"turn check boxes on",
       [&] { return SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES); },
       0, {Changing(0, 0x1000, 0, 0x77), Changed(0, 0x1000, 0, 0x77)}},
      {"turn them on again",
       [&] { return SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES); },
       LVS_EX_CHECKBOXES, {}},
      {"delete it", [&] { return SendMessageA(lv, LVM_DELETEITEM, 0, 0); }, TRUE,
       {Changing(0, 0x1000, 0x1000, 0x77),
        "LVN_DELETEITEM item=0 new=0 old=0 changed=0 param=0x77"}},
      {"insert the column",
       [&] {
         LVCOLUMNA col = {};
         col.mask = LVCF_WIDTH;
         col.cx = 101;
         return SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
       },
       0, {}},
      {"insert five units",
       [&] {
         for (int i = 0; i < 5; ++i)
           if (InsertItem(lv, i, kUnitNames[i], 100 + i) != i) return FALSE;
         return TRUE;
       },
       TRUE, {Inserted(0, 100), Inserted(1, 101), Inserted(2, 102), Inserted(3, 103), Inserted(4, 104)}},
      {"insert at -1", [&] { return InsertItem(lv, -1, "none", 0); }, -1, {}},
      {"check item 1", [&] { return SetState(lv, 1, 0x2000, LVIS_STATEIMAGEMASK); }, TRUE,
       {Changing(1, 0x2000, 0x1000, 101), Changed(1, 0x2000, 0x1000, 101)}},
      {"check item 1 again", [&] { return SetState(lv, 1, 0x2000, LVIS_STATEIMAGEMASK); }, TRUE,
       {Changing(1, 0x2000, 0x2000, 101)}},
      {"check item 9 (none)", [&] { return SetState(lv, 9, 0x2000, LVIS_STATEIMAGEMASK); }, FALSE, {}},
      {"select all of a single-selection list",
       [&] { return SetState(lv, -1, LVIS_SELECTED, LVIS_SELECTED); }, FALSE, {}},
      {"select and focus item 0",
       [&] { return SetState(lv, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }, TRUE,
       {Changing(0, 0x1003, 0x1000, 100), Changed(0, 0x1003, 0x1000, 100)}},
      {"select item 2", [&] { return SetState(lv, 2, LVIS_SELECTED, LVIS_SELECTED); }, TRUE,
       {Changing(2, 0x1002, 0x1000, 102), Changing(0, 0x1001, 0x1003, 100),
        Changed(0, 0x1001, 0x1003, 100), Changed(2, 0x1002, 0x1000, 102)}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    EXPECT_EQ(s.act(), s.result) << s.name;
    ExpectLog(s.expected, s.name);
  }
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 5);
  // The end states: item 0 unchecked and focused but no longer selected, item 1 checked, item 2
  // selected, items 3 and 4 unchecked.
  const UINT states[] = {0x1001, 0x2000, 0x1002, 0x1000, 0x1000};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, i, 0xFFFF), static_cast<LRESULT>(states[i])) << i;

  char text[260] = "unchanged";
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 2;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Stock room");
  EXPECT_EQ(item.lParam, 102);
  item.iItem = 9;
  item.lParam = 5;
  strcpy(text, "unchanged");
  // A missing item fails and leaves both the text buffer and lParam untouched.
  EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(item.lParam, 5);
  // A short buffer is filled to the brim, without a terminator (Wine).
  item.iItem = 1;
  item.cchTextMax = 4;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // With room for 4 characters, "Cash" overwrites "unch" with no terminator, so the rest of
  // "unchanged" stays: "Cash" + "anged".
  EXPECT_STREQ(text, "Cashanged");
  LVITEMA textOnly = {};
  textOnly.pszText = text;
  textOnly.cchTextMax = sizeof(text);
  // LVM_GETITEMTEXTA returns the copied length, 7 for "Parking".
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMTEXTA, 3, reinterpret_cast<LPARAM>(&textOnly)), 7);
  EXPECT_STREQ(text, "Parking");
}

TEST_F(ControlsTest, ListViewClicksAndSpaceToggleCheckBoxes) {
  InitCommonControls();
  Open(ListViewDialog());
  HWND lv = Item(kUnits);
  Quietly([&] {
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 101;
    SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 5; ++i) InsertItem(lv, i, kUnitNames[i], 100 + i);
    SetState(lv, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    SetState(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
  });
  Show();
  // The OK button takes the focus, so the first click on the list lands on a list without focus.
  Quietly([&] { SetFocus(Item(IDOK)); });
  // Gives a point at the vertical middle of an item's bounds; x 8 is used for the check box and x
  // 40 for the label.
  auto middleOf = [&](int index, int x) {
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(lv, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    return MAKELPARAM(x, (rc.top + rc.bottom) / 2);
  };
  // Mouse and key messages are posted and then delivered by Pump, so the notifications come from
  // the list's own message handling.
  auto post = [&](UINT msg, WPARAM w, LPARAM l) { PostMessageA(lv, msg, w, l); };
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // Clicking the check box sends NM_CLICK before the check toggles, 0x1001 to 0x2001. Clicking
  // item 4's label deselects 2, selects and focuses 4, and takes the focus bit off item 0, with
  // NM_SETFOCUS before NM_CLICK. Space toggles the focused item's check and then sends one more
  // LVN_ITEMCHANGING that changes nothing. A click below the items deselects item 4 and reports
  // item -1.
  const std::vector<Step> steps = {
      {"click item 0's check box",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(0, 8));
         post(WM_LBUTTONUP, 0, middleOf(0, 8));
       },
       {"NM_RELEASEDCAPTURE", "NM_CLICK item=0", Changing(0, 0x2001, 0x1001, 100),
        Changed(0, 0x2001, 0x1001, 100)}},
      {"click item 4's label",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(4, 40));
         post(WM_LBUTTONUP, 0, middleOf(4, 40));
       },
       {"NM_RELEASEDCAPTURE", Changing(2, 0x1000, 0x1002, 102), Changed(2, 0x1000, 0x1002, 102),
        Changing(4, 0x1003, 0x1000, 104), Changing(0, 0x2000, 0x2001, 100),
        Changed(0, 0x2000, 0x2001, 100), Changed(4, 0x1003, 0x1000, 104), "NM_SETFOCUS",
        "NM_CLICK item=4"}},
      {"Space",
       [&] {
         post(WM_KEYDOWN, VK_SPACE, 0x00390001);
         post(WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {"LVN_KEYDOWN vk=0x20", Changing(4, 0x2003, 0x1003, 104), Changed(4, 0x2003, 0x1003, 104),
        Changing(4, 0x2003, 0x2003, 104)}},
      {"click below the items",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 120));
         post(WM_LBUTTONUP, 0, MAKELPARAM(40, 120));
       },
       {"NM_RELEASEDCAPTURE", Changing(4, 0x2001, 0x2003, 104), Changed(4, 0x2001, 0x2003, 104),
        "NM_CLICK item=-1"}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    s.act();
    Pump();
    ExpectLog(s.expected, s.name);
  }
}


// ---------------------------------------------------------------------------
// Scrolling, by the scroll bar's messages and the wheel, as Wine's list box
// and list view scroll: thirty rows, seven to a page in the list box, ten in
// the list view.

struct ScrollStep {
  // Each step starts where the step before left off, so the order of kScrollSteps matters.
  const char* name;
  UINT msg;
  int code;      // WM_VSCROLL: the request; WM_MOUSEWHEEL: the wheel delta
  int position;  // WM_VSCROLL: the high word
  int listBoxTop;
  int listViewTop;
};

WPARAM ScrollWParam(const ScrollStep& step) {
  // The wheel delta goes into the high word as a signed short, e.g. -120 becomes 0xFF88, with no
  // keys in the low word.
  if (step.msg == WM_MOUSEWHEEL) return MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(step.code)));
  return MAKEWPARAM(step.code, step.position);
}

// The list box's page is 7 rows and the list view's 10, so their lowest tops are 30-7=23 and
// 30-10=20. A page down from 1 gives 8 and 11; a page up clamps at 0 or gives 11-10=1. Wheel
// deltas count 40 per row: -60 moves one row and keeps half, and the next -60 completes three rows
// from 3, giving 6; -119 moves 2 rows (8) and -1 adds the third (9); -1200 clamps at each
// control's lowest top.
const ScrollStep kScrollSteps[] = {
    {"a line down", WM_VSCROLL, SB_LINEDOWN, 0, 1, 1},
    {"a page down", WM_VSCROLL, SB_PAGEDOWN, 0, 8, 11},
    // The list box goes where the high word says; the list view to the
    // scroll bar's tracking position, which is its position when no thumb
    // is dragged.
    {"thumb at 4", WM_VSCROLL, SB_THUMBPOSITION, 4, 4, 11},
    // Both follow a dragged thumb through the tracking position only.
    {"thumb tracked to 9, not dragged", WM_VSCROLL, SB_THUMBTRACK, 9, 4, 11},
    {"a page up", WM_VSCROLL, SB_PAGEUP, 0, 0, 1},
    // The list view leaves the ends to the keyboard.
    {"to the bottom", WM_VSCROLL, SB_BOTTOM, 0, 23, 1},
    {"to the top", WM_VSCROLL, SB_TOP, 0, 0, 1},
    {"a line up", WM_VSCROLL, SB_LINEUP, 0, 0, 0},
    {"end of scrolling", WM_VSCROLL, SB_ENDSCROLL, 0, 0, 0},
    // Three rows a notch; parts of a notch scroll what they are worth and
    // keep the rest for the next.
    {"a notch down", WM_MOUSEWHEEL, -120, 0, 3, 3},
    {"half a notch down", WM_MOUSEWHEEL, -60, 0, 4, 4},
    {"another half", WM_MOUSEWHEEL, -60, 0, 6, 6},
    {"a third of a notch up", WM_MOUSEWHEEL, 40, 0, 5, 5},
    {"two thirds up", WM_MOUSEWHEEL, 80, 0, 3, 3},
    {"a notch up", WM_MOUSEWHEEL, 120, 0, 0, 0},
    {"two notches down", WM_MOUSEWHEEL, -240, 0, 6, 6},
    {"almost a notch down", WM_MOUSEWHEEL, -119, 0, 8, 8},
    {"the rest of it", WM_MOUSEWHEEL, -1, 0, 9, 9},
    {"ten notches down", WM_MOUSEWHEEL, -1200, 0, 23, 20},
    {"a notch up from the end", WM_MOUSEWHEEL, 120, 0, 20, 17},
};

// Checks the top row and that the scroll bar shows it.
void ExpectScrolledTo(HWND list, UINT topMessage, int top, const std::string& step) {
  EXPECT_EQ(SendMessageA(list, topMessage, 0, 0), top) << step;
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  // A failed GetScrollInfo ends only this helper, not the calling test.
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si)) << step;
  EXPECT_EQ(si.nPos, top) << step << ": the scroll bar's position";
  // Thirty rows give a range of 0 to 29.
  EXPECT_EQ(si.nMax, 29) << step;
}

TEST_F(ControlsTest, ListBoxScrollsByTheScrollBarAndTheWheelAndKeepsItsKeyboard) {
  Open(ListBoxDialog());
  g_logging = false;
  HWND list = Item(kList);
  Send(kList, LB_SETITEMHEIGHT, 0, 32);
  for (int i = 0; i < 30; ++i) Send(kList, LB_ADDSTRING, 0, 0x1000 + i);
  for (const ScrollStep& step : kScrollSteps) {
    SendMessageA(list, step.msg, ScrollWParam(step), 0);
    ExpectScrolledTo(list, LB_GETTOPINDEX, step.listBoxTop, step.name);
    // None of the scroll bar or wheel steps may change the selection.
    EXPECT_EQ(Send(kList, LB_GETCURSEL), LB_ERR) << step.name << ": scrolling selects nothing";
  }
  // The keyboard moves the selection from the caret and brings it back
  // into view; with nothing selected, the first key selects the caret row.
  SetFocus(list);
  SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Send(kList, LB_GETCURSEL), 0);
  ExpectScrolledTo(list, LB_GETTOPINDEX, 0, "Down after scrolling away");
  SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Send(kList, LB_GETCURSEL), 1);
  SendMessageA(list, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Send(kList, LB_GETCURSEL), 29);
  // End selects row 29 and puts it at the bottom of the 7-row page: 29-7+1=23.
  ExpectScrolledTo(list, LB_GETTOPINDEX, 23, "End");
}

TEST_F(ControlsTest, ListViewScrollsByTheScrollBarAndTheWheelAndKeepsItsKeyboard) {
  InitCommonControls();
  Open(ListViewDialog());
  g_logging = false;
  HWND lv = Item(kUnits);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // A column narrower than the list, so that no horizontal scroll bar
  // takes rows away once the vertical one shows.
  LVCOLUMNA col = {};
  col.mask = LVCF_WIDTH;
  // A 60-pixel column stays narrower than the client even after the vertical bar takes 17 pixels
  // of the 101.
  col.cx = 60;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < 30; ++i) InsertItem(lv, i, kUnitNames[i % 5], 100 + i);
  // Ten rows a page is what makes the list view's lowest top 20 in the step table.
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0), 10);
  for (const ScrollStep& step : kScrollSteps) {
    SendMessageA(lv, step.msg, ScrollWParam(step), 0);
    ExpectScrolledTo(lv, LVM_GETTOPINDEX, step.listViewTop, step.name);
    EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0) << step.name << ": scrolling selects nothing";
  }
  SetFocus(lv);
  SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);
  // Searching from -1 with LVNI_SELECTED returns the first selected item.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  ExpectScrolledTo(lv, LVM_GETTOPINDEX, 0, "Down after scrolling away");
  SendMessageA(lv, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 29);
  // End selects item 29 and shows it as the last of 10 rows: 29-10+1=20.
  ExpectScrolledTo(lv, LVM_GETTOPINDEX, 20, "End");
}

// The property dialog's list with one column as wide as its client area:
// the eleventh unit brings the vertical scroll bar, which leaves the column
// wider than the list, so the horizontal one follows and takes a row.
TEST_F(ControlsTest, ListViewScrollsAcrossWhenItsColumnIsWiderThanTheList) {
  InitCommonControls();
  Open(ListViewDialog());
  g_logging = false;
  HWND lv = Item(kUnits);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  RECT client;
  GetClientRect(lv, &client);
  ASSERT_EQ(client.right, 101);
  LVCOLUMNA col = {};
  col.mask = LVCF_WIDTH;
  // The column exactly fills the client width, so any vertical bar makes it wider than the client.
  col.cx = client.right;
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  auto bars = [&]() {
    LONG style = GetWindowLongA(lv, GWL_STYLE);
    GetClientRect(lv, &client);
    return Format("v=%d h=%d client %ldx%ld page %ld", (style & WS_VSCROLL) ? 1 : 0,
                  (style & WS_HSCROLL) ? 1 : 0, static_cast<long>(client.right),
                  static_cast<long>(client.bottom),
                  static_cast<long>(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0)));
  };
  for (int i = 0; i < 10; ++i) InsertItem(lv, i, kUnitNames[i % 5], 100 + i);
  // Ten rows fit the 144-pixel client without bars, 10 to a page.
  EXPECT_EQ(bars(), "v=0 h=0 client 101x144 page 10");
  InsertItem(lv, 10, "Camera with a long name", 110);
  // The eleventh row brings the vertical bar (101-17=84 wide), the 101-pixel column then
  // overflows, and the horizontal bar takes 17 pixels of height (144-17=127), leaving 9 rows a
  // page.
  EXPECT_EQ(bars(), "v=1 h=1 client 84x127 page 9");
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lv, SB_HORZ, &si));
  // The range is the column's pixels, 0 to 100, and the page is the 84-pixel client width, so the
  // rightmost position is 101-84=17.
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPage, 84u);

  // A pixel a line, the client width a page, the thumb through the tracking
  // position only, the ends left alone; rows move with the position.
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    int left;
  } const steps[] = {
      {"a line right", WM_HSCROLL, SB_LINERIGHT, 1},
      {"another line right", WM_HSCROLL, SB_LINERIGHT, 2},
      {"a line left", WM_HSCROLL, SB_LINELEFT, 1},
      {"a page right, to the end", WM_HSCROLL, SB_PAGERIGHT, 17},
      {"a page left", WM_HSCROLL, SB_PAGELEFT, 0},
      {"thumb at 7, not dragged", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0},
      {"to the right end", WM_HSCROLL, SB_RIGHT, 0},
      {"LVM_SCROLL by 5", LVM_SCROLL, 5, 5},
  };
  for (const Step& step : steps) {
    SendMessageA(lv, step.msg, step.wParam, 0);
    ASSERT_TRUE(GetScrollInfo(lv, SB_HORZ, &si)) << step.name;
    EXPECT_EQ(si.nPos, step.left) << step.name;
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc))) << step.name;
    // The item's bounds shift left by the scroll position, e.g. at 5 they run from -5 to 96.
    EXPECT_EQ(rc.left, -step.left) << step.name;
    EXPECT_EQ(rc.right, 101 - step.left) << step.name;
  }
}

}  // namespace
