// How the list dialog paints one row, checked on pixels: the test sends the
// running dialog an owner-draw request for a DC of its own and compares the
// row with one it paints itself from the layout the row must have: the
// library's icon bitmaps in the view cells, the time and the days drawn with
// the list box's font, the background and text colours of the row's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "PixelSupport.h"

using namespace kwtest;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 100;
constexpr uint32_t kUntouched = 0x123456;  // never a colour of a row
constexpr uint32_t kRowGrey = 0xDFDFDF;

struct DrawCase {
  const char* name;
  MASK_SCHEDULE rule;
  UINT state;   // owner-draw item state
  UINT action;  // owner-draw item action
  RECT row;
  const char* time;
  const char* days;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// The row as it must look, painted by the test, and which of its pixels the
// layout leaves open: an icon is copied as a block as large as the row is
// high, so beside and below the icon's own pixels the block holds whatever
// the platform's copy yields for a source smaller than the block.
struct ExpectedRow {
  explicit ExpectedRow(const DrawCase& c, HFONT font)
      : image(kWidth, kHeight, kUntouched), open(kWidth * kHeight, false) {
    const RECT& r = c.row;
    int h = r.bottom - r.top;
    bool selected = (c.state & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(223, 223, 223));
    FillRect(image.dc(), &r, brush);
    DeleteObject(brush);

    HDC iconDc = CreateCompatibleDC(image.dc());
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      if (!c.rule.bEnable[v]) continue;
      HBITMAP icon = LoadLibraryBitmap(IconResource(v, c.rule.bMask[v] != 0));
      BITMAP bm = {};
      GetObjectA(icon, sizeof(bm), &bm);
      int x = r.left + v * h + (h - bm.bmWidth) / 2;
      int y = r.top + (h - bm.bmHeight) / 2;
      Mark(x, y, h, h, true);
      Mark(x, y, bm.bmWidth, bm.bmHeight, false);
      HGDIOBJ old = SelectObject(iconDc, icon);
      BitBlt(image.dc(), x, y, bm.bmWidth, bm.bmHeight, iconDc, 0, 0, SRCCOPY);
      SelectObject(iconDc, old);
      DeleteObject(icon);
    }
    DeleteDC(iconDc);

    HGDIOBJ oldFont = SelectObject(image.dc(), font);
    SetBkMode(image.dc(), TRANSPARENT);
    SetTextColor(image.dc(), GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT time = {r.left + 5 * h, r.top, r.left + 10 * h, r.bottom};
    RECT days = {r.left + 10 * h, r.top, r.right, r.bottom};
    DrawTextA(image.dc(), c.time, -1, &time, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    DrawTextA(image.dc(), c.days, -1, &days, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SelectObject(image.dc(), oldFont);
  }

  void Mark(int x, int y, int w, int h, bool isOpen) {
    for (int j = std::max(y, 0); j < std::min(y + h, kHeight); ++j)
      for (int i = std::max(x, 0); i < std::min(x + w, kWidth); ++i) open[j * kWidth + i] = isOpen;
  }
  bool Open(int x, int y) const { return open[y * kWidth + x]; }

  Dib image;
  std::vector<bool> open;
};

// Which area of the row a pixel lies in, for failure messages.
std::string Area(const RECT& r, int x) {
  int h = r.bottom - r.top;
  int cell = (x - r.left) / h;
  if (cell < 5) return "view " + std::to_string(cell) + " cell";
  return cell < 10 ? "time area" : "days area";
}

// What the DC carries before the request: a text colour and an opaque
// background of its own, which the row must not use and must give back.
const COLORREF kCallerText = RGB(200, 0, 200);
const COLORREF kCallerBack = RGB(0, 200, 200);

// Sends the running dialog an owner-draw request for the case's row into a
// DC of the test's own, with the list box's font selected.
void DrawRow(HWND dlg, const DrawCase& c, Dib& target) {
  HWND list = Item(dlg, ids::kRuleList);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(target.dc(), font);
  SetTextColor(target.dc(), kCallerText);
  SetBkColor(target.dc(), kCallerBack);
  SetBkMode(target.dc(), OPAQUE);
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = ids::kRuleList;
  draw.itemID = 0;
  draw.itemAction = c.action;
  draw.itemState = c.state;
  draw.hwndItem = list;
  draw.hDC = target.dc();
  draw.rcItem = c.row;
  draw.itemData = reinterpret_cast<ULONG_PTR>(&c.rule);
  SendMessageA(dlg, WM_DRAWITEM, ids::kRuleList, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(kCallerText, GetTextColor(target.dc())) << "text colour given back";
  EXPECT_EQ(OPAQUE, GetBkMode(target.dc())) << "background mode given back";
  EXPECT_EQ(static_cast<HGDIOBJ>(font), GetCurrentObject(target.dc(), OBJ_FONT));
  SelectObject(target.dc(), oldFont);
}

class ListDrawing : public ::testing::Test {
 protected:
  // Runs the list dialog (so that its icons are loaded) and calls check
  // with it from inside its modal loop.
  void WithDialog(std::function<void(HWND)> check) {
    CKwMaskSchedule schedule;
    schedule.Create();
    CKwMaskScheduleDlg dialog;
    DialogDriver script;
    script.WaitFor(kListCaption).Do("draw", std::move(check)).Click(ids::kExit);
    EXPECT_EQ(2u, script.Run([&] { return dialog.DoModal(&schedule, nullptr, nullptr); }));
    EXPECT_TRUE(script.Done()) << script.Report();
  }
};

class ListDrawingTest : public ListDrawing, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ListDrawingTest, RowMatchesItsLayout) {
  const DrawCase& c = GetParam();
  WithDialog([&](HWND dlg) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(Item(dlg, ids::kRuleList), WM_GETFONT, 0, 0));
    ExpectedRow expected(c, font);
    Dib actual(kWidth, kHeight, kUntouched);
    ASSERT_TRUE(actual.Valid());
    DrawRow(dlg, c, actual);

    const RECT& r = c.row;
    int h = r.bottom - r.top;
    uint32_t background = (c.state & ODS_SELECTED) ? PixelOf(GetSysColor(COLOR_HIGHLIGHT)) : kRowGrey;
    // The expectation itself must show the texts, or comparing proves little.
    auto inked = [&](int from, int to) {
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = from; x < to; ++x)
          if (!expected.Open(x, y) && expected.image.At(x, y) != background) return true;
      return false;
    };
    EXPECT_TRUE(inked(r.left + 5 * h, r.left + 10 * h)) << "no time text in the expectation";
    EXPECT_EQ(*c.days != 0, inked(r.left + 10 * h, r.right)) << "days text in the expectation";

    int mismatches = 0;
    std::string first;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (expected.Open(x, y) || expected.image.At(x, y) == actual.At(x, y)) continue;
        if (mismatches++ < 5)
          first += "\n  (" + std::to_string(x) + "," + std::to_string(y) + ") in the " +
                   Area(r, x) + ": expected " + Hex(expected.image.At(x, y)) + ", drawn " +
                   Hex(actual.At(x, y));
      }
    }
    EXPECT_EQ(0, mismatches) << "pixels that differ from the expected row:" << first;
  });
}

MASK_SCHEDULE Views(MASK_SCHEDULE rule, std::initializer_list<std::pair<int, int>> enabledMasks) {
  for (const auto& vm : enabledMasks) {
    rule.bEnable[vm.first] = 1;
    rule.bMask[vm.first] = vm.second;
  }
  return rule;
}

MASK_SCHEDULE SpecialDay(SYSTEMTIME time, SYSTEMTIME date) {
  MASK_SCHEDULE rule;
  rule.stTime = time;
  rule.bSpecialDay = 1;
  rule.stDate = date;
  return rule;
}

MASK_SCHEDULE WithStaleMasks(MASK_SCHEDULE rule) {
  for (int& m : rule.bMask) m = 1;  // values of views the rule does not control
  return rule;
}

const RECT kRow = {0, 0, 600, 29};

INSTANTIATE_TEST_SUITE_P(
    Rows, ListDrawingTest,
    ::testing::Values(
        DrawCase{"WeekdaysWithoutViews", WithStaleMasks(MakeRule(TimeOfDay(7, 5, 0), {1, 5})), 0,
                 ODA_DRAWENTIRE, kRow, "07:05:00", "MON,FRI"},
        DrawCase{"EveryDayEveryViewSelected",
                 Views(MakeRule(TimeOfDay(23, 59, 59), {0, 1, 2, 3, 4, 5, 6}),
                       {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}}),
                 ODS_SELECTED, ODA_DRAWENTIRE, kRow, "23:59:59", "SUN,MON,TUE,WED,THU,FRI,SAT"},
        DrawCase{"NoDayOnlyViewTwoMasked", Views(MakeRule(TimeOfDay(0, 0, 0), {}), {{2, 1}}), 0,
                 ODA_DRAWENTIRE, kRow, "00:00:00", ""},
        DrawCase{"SpecialDay", Views(SpecialDay(TimeOfDay(18, 30, 0), Date(2024, 3, 5)),
                                     {{0, 0}, {4, 1}}),
                 0, ODA_DRAWENTIRE, kRow, "18:30:00", "05/03/2024"},
        DrawCase{"RowAwayFromTheOrigin",
                 Views(MakeRule(TimeOfDay(12, 0, 1), {0, 6}), {{0, 1}, {1, 1}, {3, 0}}), 0,
                 ODA_DRAWENTIRE, RECT{10, 30, 610, 59}, "12:00:01", "SUN,SAT"},
        DrawCase{"FocusAddsNothingToSelection",
                 Views(SpecialDay(TimeOfDay(6, 7, 8), Date(1999, 12, 31)), {{1, 1}}),
                 ODS_SELECTED | ODS_FOCUS, ODA_FOCUS, kRow, "06:07:08", "31/12/1999"},
        DrawCase{"TallerRow", Views(MakeRule(TimeOfDay(9, 30, 0), {3}), {{0, 0}, {2, 0}, {4, 0}}),
                 0, ODA_SELECT, RECT{0, 0, 600, 34}, "09:30:00", "WED"}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// Weekdays in a row too narrow for them. The days text may start left of
// the days area, in the free part of the time area; what is drawn there is
// the full list if it fits, else the days in ranges, and only if even those
// do not fit, the ranges cut with an ellipsis. The test places the row's
// right edge a margin beyond or short of the width a text needs, and
// compares the ink of the days text, wherever it stands, with the ink of
// the text it must be.
enum class Fit { kFull, kRanges, kEllipsis };
struct NarrowCase {
  const char* name;
  std::vector<int> days;
  const char* full;
  const char* ranges;
  Fit fit;  // which of the texts the row is made wide enough for
};
void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.name; }

// The bounding box of the pixels in [from, to) x [0, height) that are not
// the background, and those pixels.
Image Ink(const Dib& dib, int from, int to, int height, uint32_t background) {
  int left = to, right = from, top = height, bottom = 0;
  for (int y = 0; y < height; ++y)
    for (int x = from; x < to; ++x)
      if (dib.At(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  Image ink;
  if (left >= right) return ink;
  ink.width = right - left;
  ink.height = bottom - top;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ink.pixels.push_back(dib.At(x, y));
  return ink;
}

// A text alone, drawn as a row draws it, and its ink.
Image TextInk(HFONT font, const std::string& text) {
  Dib dib(kWidth, kHeight, kRowGrey);
  HGDIOBJ old = SelectObject(dib.dc(), font);
  SetBkMode(dib.dc(), TRANSPARENT);
  SetTextColor(dib.dc(), GetSysColor(COLOR_WINDOWTEXT));
  RECT r = {8, 0, kWidth, 29};
  DrawTextA(dib.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  SelectObject(dib.dc(), old);
  return Ink(dib, 0, kWidth, kHeight, kRowGrey);
}

int TextWidth(HFONT font, const std::string& text) {
  Dib dib(8, 8);
  HGDIOBJ old = SelectObject(dib.dc(), font);
  RECT r = {0, 0, 0, 0};
  DrawTextA(dib.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dib.dc(), old);
  return r.right - r.left;
}

class ListDrawingNarrowTest : public ListDrawing,
                              public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(ListDrawingNarrowTest, WeekdaysThatDoNotFitAreWrittenInRangesBeforeBeingCut) {
  const NarrowCase& c = GetParam();
  MASK_SCHEDULE rule = MakeRule(TimeOfDay(7, 5, 0), {});
  for (int d : c.days) rule.bWeekDay[d] = 1;
  WithDialog([&](HWND dlg) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(Item(dlg, ids::kRuleList), WM_GETFONT, 0, 0));
    const int h = 29;
    const int margin = 12;
    // The time is centred in its area; the days may begin a quarter row
    // after it.
    int timeEnd = 5 * h + (5 * h + TextWidth(font, "07:05:00") + 1) / 2;
    int start = timeEnd + h / 4;
    int full = TextWidth(font, c.full);
    int ranges = TextWidth(font, c.ranges);
    int space = c.fit == Fit::kFull     ? full + margin
                : c.fit == Fit::kRanges ? ranges + margin
                                        : ranges - margin;
    if (c.fit != Fit::kFull) {
      ASSERT_GT(full, space + margin) << "the full list would fit";
    }
    DrawCase row{c.name, rule, 0, ODA_DRAWENTIRE, RECT{0, 0, start + space, h}, "", ""};
    Dib drawn(kWidth, kHeight, kUntouched);
    DrawRow(dlg, row, drawn);
    Image days = Ink(drawn, timeEnd + 1, row.row.right, h, kRowGrey);
    ASSERT_GT(days.width, 0) << "no days drawn";
    EXPECT_LE(days.width, row.row.right - start) << "the days reach beyond the row";

    if (c.fit == Fit::kFull) {
      EXPECT_TRUE(days == TextInk(font, c.full)) << "expected " << c.full;
    } else if (c.fit == Fit::kRanges) {
      EXPECT_TRUE(days == TextInk(font, c.ranges)) << "expected " << c.ranges;
    } else {
      // The ranges, cut after some characters, and the ellipsis.
      std::string text = c.ranges;
      bool found = false;
      for (size_t k = 1; k < text.size() && !found; ++k)
        found = days == TextInk(font, text.substr(0, k) + "...");
      EXPECT_TRUE(found) << "expected the start of " << c.ranges << " and an ellipsis";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Narrow, ListDrawingNarrowTest,
    ::testing::Values(
        NarrowCase{"WorkdaysFit", {1, 2, 3, 4, 5}, "MON,TUE,WED,THU,FRI", "MON-FRI", Fit::kFull},
        NarrowCase{"Workdays", {1, 2, 3, 4, 5}, "MON,TUE,WED,THU,FRI", "MON-FRI", Fit::kRanges},
        NarrowCase{"EveryDay", {0, 1, 2, 3, 4, 5, 6}, "SUN,MON,TUE,WED,THU,FRI,SAT", "SUN-SAT",
                   Fit::kRanges},
        NarrowCase{"ARunAndADay", {0, 1, 2, 3, 5}, "SUN,MON,TUE,WED,FRI", "SUN-WED,FRI",
                   Fit::kRanges},
        // Two days in a row are named; the week's end joins Saturday to
        // Sunday.
        NarrowCase{"ARunAndTheWeekend", {0, 2, 3, 4, 6}, "SUN,TUE,WED,THU,SAT", "TUE-THU,SAT,SUN",
                   Fit::kRanges},
        NarrowCase{"ARunOverTheWeeksEnd", {0, 1, 3, 5, 6}, "SUN,MON,WED,FRI,SAT", "WED,FRI-MON",
                   Fit::kRanges},
        NarrowCase{"AllButTuesday", {0, 1, 3, 4, 5, 6}, "SUN,MON,WED,THU,FRI,SAT", "WED-MON",
                   Fit::kRanges},
        NarrowCase{"RangesCut", {1, 2, 4, 5, 6}, "MON,TUE,THU,FRI,SAT", "MON,TUE,THU-SAT",
                   Fit::kEllipsis}),
    [](const ::testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

TEST_F(ListDrawing, RequestWithoutARuleDrawsNothing) {
  WithDialog([](HWND dlg) {
    Dib target(kWidth, kHeight, kUntouched);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = ids::kRuleList;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_SELECTED;
    draw.hwndItem = Item(dlg, ids::kRuleList);
    draw.hDC = target.dc();
    draw.rcItem = kRow;
    draw.itemData = 0;
    SendMessageA(dlg, WM_DRAWITEM, ids::kRuleList, reinterpret_cast<LPARAM>(&draw));
    int touched = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) touched += target.At(x, y) != kUntouched;
    EXPECT_EQ(0, touched);
  });
}

}  // namespace
