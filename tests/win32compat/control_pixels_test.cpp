// The controls' pixels where the property dialog once differed from Wine's:
// the list view's flat frame and its check boxes, a check box's place in
// its button, disabled labels embossed, and a checked bitmap button's
// picture. Read back through the window's device context: one source, run
// under Wine against the real controls and natively against ours.
#include "ControlsTestSupport.h"

namespace {

using namespace kwtest;

constexpr int kUnits = 1543, kEnable = 1301, kSunday = 1305, kUseView = 1316, kTime = 1299;

Template PropertyParts() {
  return Template("Property", 157, 217,
                  {{"Button", "OK", IDOK, 0x50010001, 46, 196, 50, 14},
                   {"SysDateTimePick32", "DateTimePicker1", kTime, 0x50010029, 15, 111, 55, 12},
                   {"Button", "enable", kEnable, 0x50010003, 32, 33, 37, 10},
                   {"Button", "Sunday", kSunday, 0x58010003, 89, 109, 55, 10},
                   {"Button", "Use view", kUseView, 0x50015083, 13, 46, 14, 14},
                   {"SysListView32", "List1", kUnits, 0x5081C005, 79, 7, 70, 91}});
}

COLORREF Grey(int level) { return RGB(level, level, level); }

class ControlPixelsTest : public ControlsTest {
 protected:
  void SetUp() override {
    InitCommonControls();
    Open(PropertyParts());
    g_logging = false;
    HWND lv = Item(kUnits);
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    RECT client;
    GetClientRect(lv, &client);
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = client.right;
    SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    const char* names[] = {"Entrance", "Cash desk"};
    for (int i = 0; i < 2; ++i) {
      LVITEMA item = {};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<LPSTR>(names[i]);
      SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMA checked = {};
    checked.stateMask = LVIS_STATEIMAGEMASK;
    checked.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageA(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&checked));
    Show();
    g_logging = false;
  }
  // Repaints a control and reads its pixels through dc (client or window).
  template <class Check>
  void Read(int id, bool window, Check check) {
    HWND control = Item(id);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    HDC dc = window ? GetWindowDC(control) : GetDC(control);
    ASSERT_NE(dc, nullptr);
    check(dc);
    ReleaseDC(control, dc);
  }
};

// Wine 8 paints the list view's client edge flat, like the pickers': grey
// outside, white inside; its check boxes are rounded boxes two pixels in at
// the top of their row, ticked in dark grey.
TEST_F(ControlPixelsTest, ListViewFrameAndCheckBoxesAreWines) {
  Read(kUnits, true, [](HDC dc) {
    EXPECT_EQ(GetPixel(dc, 0, 0), Grey(174));
    EXPECT_EQ(GetPixel(dc, 1, 1), Grey(255));
    EXPECT_EQ(GetPixel(dc, 1, 20), Grey(255));
  });
  Read(kUnits, false, [](HDC dc) {
    const struct {
      int x, y, level;
    } pixels[] = {{2, 0, 0xF5},  {3, 0, 0xC3},  {5, 0, 0xAE},  {2, 3, 0xAE},  {14, 12, 0xF5},
                  {5, 7, 0x35},  {7, 8, 0x17},  {12, 3, 0x55}, {4, 4, 0xFF},  // row 0: checked
                  {2, 14, 0xF5}, {2, 17, 0xAE}, {5, 21, 0xFF}, {8, 22, 0xFF}};  // row 1: unchecked
    for (const auto& p : pixels) EXPECT_EQ(GetPixel(dc, p.x, p.y), Grey(p.level)) << p.x << "," << p.y;
    // The label's text starts five pixels right of the state image.
    for (int y = 0; y < 14; ++y)
      for (int x = 15; x < 20; ++x) EXPECT_EQ(GetPixel(dc, x, y), Grey(255)) << x << "," << y;
  });
}

// In a check box 16 pixels high the box is at the top and the label's
// letters start three rows down; a disabled label is embossed (white one
// pixel down and right of the grey).
TEST_F(ControlPixelsTest, CheckBoxesSitWhereWinesDoAndDisabledLabelsAreEmbossed) {
  for (int id : {kEnable, kSunday}) {
    RECT rc;
    GetClientRect(Item(id), &rc);
    ASSERT_EQ(rc.bottom, 16);
    Read(id, false, [&](HDC dc) {
      EXPECT_EQ(GetPixel(dc, 0, 0), Grey(0xA6)) << id << ": the box's top row";
      EXPECT_EQ(GetPixel(dc, 0, 11), Grey(0xA6)) << id;
      EXPECT_EQ(GetPixel(dc, 0, 12), Grey(0xFF)) << id << ": the box's bottom row";
      EXPECT_EQ(GetPixel(dc, 0, 13), GetSysColor(COLOR_BTNFACE)) << id << ": below the box";
      int firstInkRow = -1, highlights = 0;
      COLORREF ink = id == kSunday ? Grey(0xA6) : Grey(0);
      for (int y = 0; y < rc.bottom; ++y)
        for (int x = 16; x < rc.right; ++x) {
          COLORREF p = GetPixel(dc, x, y);
          if (p == ink && firstInkRow < 0) firstInkRow = y;
          if (p == Grey(255)) ++highlights;
        }
      EXPECT_EQ(firstInkRow, 3) << id;
      if (id == kSunday)
        EXPECT_GT(highlights, 20) << "a disabled label is embossed";
      else
        EXPECT_EQ(highlights, 0);
    });
  }
}

// A checked push-like bitmap button shows its picture centred, not moved
// by the pushed look (Wine): a 21 x 21 picture on a 21 x 23 button starts
// at (0, 1).
TEST_F(ControlPixelsTest, ACheckedBitmapButtonKeepsItsPictureCentred) {
  HWND button = Item(kUseView);
  RECT rc;
  GetClientRect(button, &rc);
  ASSERT_EQ(rc.right, 21);
  ASSERT_EQ(rc.bottom, 23);
  HDC screen = GetDC(button);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 21, 21);
  ReleaseDC(button, screen);
  HGDIOBJ old = SelectObject(memory, picture);
  RECT all = {0, 0, 21, 21};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(memory, &all, red);
  DeleteObject(red);
  RECT corner = {0, 0, 3, 3};
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  FillRect(memory, &corner, green);
  DeleteObject(green);
  SelectObject(memory, old);
  DeleteDC(memory);
  SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
  Read(kUseView, false, [](HDC dc) {
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 21), RGB(255, 0, 0));
  });
  SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, 0);
  DeleteObject(picture);
}

// Focus marks. The list view's focused item: the selection colour and a
// dotted rectangle over the label's text with six pixels either side, the
// dots counted from the top right corner. The time picker's selected field:
// white on the active caption's colour, as high as the text; with no field
// selected, no mark at all.
TEST_F(ControlPixelsTest, FocusMarksAreWines) {
  HWND lv = Item(kUnits);
  SetFocus(lv);
  SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);  // focuses and selects the first unit
  RECT mark = {LVIR_SELECTBOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&mark)));
  EXPECT_EQ(mark.left, 15);
  EXPECT_EQ(mark.top, 0);
  EXPECT_EQ(mark.bottom, 14);
  Read(kUnits, false, [&](HDC dc) {
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF dot = RGB(255 - GetRValue(highlight), 255 - GetGValue(highlight), 255 - GetBValue(highlight));
    int right = mark.right - 1;
    EXPECT_EQ(GetPixel(dc, right, 0), dot) << "the top right corner is a dot";
    EXPECT_EQ(GetPixel(dc, right - 1, 0), highlight);
    EXPECT_EQ(GetPixel(dc, right, 1), highlight);
    EXPECT_EQ(GetPixel(dc, right, 2), dot);
    EXPECT_EQ(GetPixel(dc, mark.left + 1, 3), highlight);
    EXPECT_EQ(GetPixel(dc, mark.right, 3), Grey(255)) << "nothing right of the mark";
    // The text itself starts five pixels into the mark, six from its end.
    int lastInk = -1;
    for (int x = mark.left; x < mark.right; ++x)
      for (int y = 2; y < 12; ++y)
        if (GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT)) lastInk = std::max(lastInk, x);
    EXPECT_GE(lastInk, mark.right - 9);
    EXPECT_LE(lastInk, mark.right - 6);
  });
  HWND time = Item(kTime);
  SYSTEMTIME value = {2024, 2, 6, 10, 10, 20, 30, 0};
  SendMessageA(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  SetFocus(time);
  auto count = [](HDC dc, COLORREF color, int* top, int* bottom) {
    int n = 0;
    *top = 100;
    *bottom = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 60; ++x)
        if (GetPixel(dc, x, y) == color) {
          ++n;
          *top = std::min(*top, y);
          *bottom = std::max(*bottom, y);
        }
    return n;
  };
  COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  Read(kTime, false, [&](HDC dc) {
    int top, bottom;
    EXPECT_EQ(count(dc, caption, &top, &bottom), 0) << "no field selected, no mark";
    EXPECT_EQ(count(dc, GetSysColor(COLOR_HIGHLIGHT), &top, &bottom), 0);
  });
  SendMessageA(time, WM_KEYDOWN, VK_RIGHT, 0);
  Read(kTime, false, [&](HDC dc) {
    int top, bottom;
    EXPECT_GT(count(dc, caption, &top, &bottom), 100) << "the hour is marked";
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 13);
  });
}

}  // namespace
