// The mouse on the frame of a window, as Wine answers it: one source, run
// under Wine (real input through SendInput on its display) and natively
// (the window layer's SendInput feeds the same path as the X11 presenter).
//
// - A window's own scroll bar: hit testing, the arrows (SB_LINEUP and
//   SB_LINEDOWN), the track (SB_PAGEUP and SB_PAGEDOWN) and the thumb
//   (SB_THUMBTRACK, SB_THUMBPOSITION, the tracked position), each ended by
//   SB_ENDSCROLL, with the messages of the system's tracking around them;
//   no click on a scroll bar reaches the client area.
// - The scroll bar calls (SetScrollInfo, GetScrollInfo, SetScrollPos,
//   SetScrollRange, ShowScrollBar) with the answers Wine gives.
// - A list box's scroll bar scrolls it and never selects a row; the wheel
//   scrolls the window under the pointer, three rows a notch.
// - Dragging the caption moves the window (Escape puts it back).
// - When a modal dialog closed with the mouse ends, its owner is active
//   and its focus is back where it was.
// - The time picker's spin buttons count every click (no double clicks)
//   and repeat while held.
//
// The windows sit at the bottom right of the screen, topmost, away from the
// dialogs other tests centre on the same display.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogTemplate.h"

namespace {

// Where the test windows go, from the screen's size: near its lower right
// corner, 400 pixels in from the right edge and 464 up from the bottom
// (880, 560 on Wine's 1280 x 1024 desktop), room enough for the 300 x 200
// window and for the modal dialog placed 40, 60 further on.
POINT Place() {
  return POINT{GetSystemMetrics(SM_CXSCREEN) - 400, GetSystemMetrics(SM_CYSCREEN) - 464};
}

std::vector<std::string> g_log;
bool g_logging = false;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  return text;
}

void Log(const std::string& entry) {
  if (g_logging) g_log.push_back(entry);
}

const char* ScrollCode(int code) {
  switch (code) {
    case SB_LINEUP: return "SB_LINEUP";
    case SB_LINEDOWN: return "SB_LINEDOWN";
    case SB_PAGEUP: return "SB_PAGEUP";
    case SB_PAGEDOWN: return "SB_PAGEDOWN";
    case SB_THUMBPOSITION: return "SB_THUMBPOSITION";
    case SB_THUMBTRACK: return "SB_THUMBTRACK";
    case SB_ENDSCROLL: return "SB_ENDSCROLL";
    default: return "?";
  }
}

// A window with a vertical scroll bar of its own that logs what the mouse
// on its frame makes, and scrolls as a program would.
LRESULT CALLBACK ScrollingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_VSCROLL: {
      int code = LOWORD(wParam);
      SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(wnd, SB_VERT, &si);
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
        Log(Format("WM_VSCROLL %s pos=%d track=%d", ScrollCode(code), HIWORD(wParam), si.nTrackPos));
      else
        Log(Format("WM_VSCROLL %s", ScrollCode(code)));
      int pos = si.nPos;
      switch (code) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
        default: break;
      }
      SetScrollPos(wnd, SB_VERT, pos, TRUE);
      return 0;
    }
    case WM_NCLBUTTONDOWN: Log(Format("WM_NCLBUTTONDOWN hit=%d", static_cast<int>(wParam))); break;
    case WM_SYSCOMMAND: Log(Format("WM_SYSCOMMAND %#x", static_cast<unsigned>(wParam))); break;
    case WM_CAPTURECHANGED: Log("WM_CAPTURECHANGED"); break;
    case WM_LBUTTONDOWN: Log("WM_LBUTTONDOWN"); break;
    case WM_LBUTTONUP: Log("WM_LBUTTONUP"); break;
    case WM_LBUTTONDBLCLK: Log("WM_LBUTTONDBLCLK"); break;
    case WM_ENTERSIZEMOVE: Log("WM_ENTERSIZEMOVE"); break;
    case WM_EXITSIZEMOVE: Log("WM_EXITSIZEMOVE"); break;
    case WM_MOVING: Log("WM_MOVING"); break;
    case WM_MOVE: Log(Format("WM_MOVE %d,%d", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))); break;
    default: break;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

// A modeless dialog that takes keys as a dialog does (Tab, arrows within
// controls), or null.
HWND g_keysDialog = nullptr;

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (g_keysDialog && IsDialogMessageA(g_keysDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pointer and key input, one event a tick of a thread timer, as a hand
// gives it: each event reaches the queue after the previous one was
// handled, also from inside the system's modal loops (tracking a scroll
// bar, moving a window), which dispatch timer messages. (Sent in one go,
// a release over no window would be lost: Wine routes input by the pointer
// when it arrives, before a press takes the capture.)
class Pointer;
Pointer* g_script = nullptr;

class Pointer {
 public:
  Pointer& MoveTo(POINT p) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (p.x * 65536 + width - 1) / width;
    in.mi.dy = (p.y * 65536 + height - 1) / height;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs_.push_back(in);
    return *this;
  }
  Pointer& Button(DWORD flags, DWORD data = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    inputs_.push_back(in);
    return *this;
  }
  Pointer& Key(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs_.push_back(in);
    return *this;
  }
  Pointer& Click(POINT p) { return MoveTo(p).Button(MOUSEEVENTF_LEFTDOWN).Button(MOUSEEVENTF_LEFTUP); }
  Pointer& Drag(POINT from, POINT to) {
    return MoveTo(from).Button(MOUSEEVENTF_LEFTDOWN).MoveTo(to).Button(MOUSEEVENTF_LEFTUP);
  }
  Pointer& Wheel(POINT at, int notches) {
    return MoveTo(at).Button(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
  }
  // Sends the events and handles the messages until the last one was sent
  // and every message it made was handled.
  void Send() {
    Pointer* outer = g_script;
    g_script = this;
    next_ = 0;
    SendNext();
    UINT_PTR timer = SetTimer(nullptr, 0, 10, &Tick);
    MSG msg;
    while (next_ < inputs_.size() && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (g_keysDialog && IsDialogMessageA(g_keysDialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    g_script = outer;
    inputs_.clear();
    Pump();
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_script) g_script->SendNext();
  }
  void SendNext() {
    if (next_ >= inputs_.size()) return;
    EXPECT_EQ(SendInput(1, &inputs_[next_], sizeof(INPUT)), 1u);
    ++next_;
  }
  std::vector<INPUT> inputs_;
  size_t next_ = 0;
};

// Compares the log with expected and empties it; prints both on mismatch.
void ExpectLog(const std::vector<std::string>& expected, const std::string& step) {
  std::vector<std::string> actual;
  actual.swap(g_log);
  if (actual == expected) return;
  std::string report = "step \"" + step + "\": messages differ\n";
  size_t n = std::max(actual.size(), expected.size());
  for (size_t i = 0; i < n; ++i) {
    std::string e = i < expected.size() ? expected[i] : "(none)";
    std::string a = i < actual.size() ? actual[i] : "(none)";
    report += (e == a ? "    " : " !! ") + std::string("expected: ") + e + "\n" +
              "       actual:   " + a + "\n";
  }
  ADD_FAILURE() << report;
}

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &ScrollingProc;
    wc.lpszClassName = "KwInputTest";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    g_log.clear();
  }
  void TearDown() override {
    g_logging = false;
    for (HWND w : windows_) DestroyWindow(w);
    Pump();
    UnregisterClassA("KwInputTest", GetModuleHandleA(nullptr));
  }
  HWND Window(DWORD style) {
    const POINT at = Place();
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "KwInputTest", "Input", style | WS_VISIBLE, at.x, at.y,
                             300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    UpdateWindow(w);
    Pump();
    return w;
  }
  // A dialog from a template in memory, shown at the test's place.
  HWND Dialog(const std::vector<WORD>& t, DLGPROC proc) {
    HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                          reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                          proc, 0);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return nullptr;
    windows_.push_back(dlg);
    SetWindowPos(dlg, nullptr, Place().x, Place().y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    Pump();
    return dlg;
  }
  std::vector<HWND> windows_;
};

// Points of the window's frame and client area, on the screen.
struct Frame {
  explicit Frame(HWND w) {
    GetClientRect(w, &client);
    POINT o = {0, 0};
    ClientToScreen(w, &o);
    origin = o;
  }
  // A point in the vertical scroll bar, y from the client area's top.
  POINT Bar(int y) const { return POINT{origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, origin.y + y}; }
  POINT BarFromBottom(int y) const { return Bar(client.bottom - y); }
  POINT Client(int x, int y) const { return POINT{origin.x + x, origin.y + y}; }
  POINT Caption() const { return POINT{origin.x + 60, origin.y - GetSystemMetrics(SM_CYCAPTION) / 2}; }
  RECT client;
  POINT origin;
};

TEST_F(WindowInputTest, TheMouseOnAWindowsScrollBar) {
  HWND w = Window(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VSCROLL);
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  Frame f(w);
  auto hit = [&](POINT p) { return SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); };
  EXPECT_EQ(hit(f.Bar(5)), HTVSCROLL);
  EXPECT_EQ(hit(f.BarFromBottom(5)), HTVSCROLL);
  EXPECT_EQ(hit(f.Client(20, 20)), HTCLIENT);
  EXPECT_EQ(hit(f.Caption()), HTCAPTION);

  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  const std::string press = "WM_NCLBUTTONDOWN hit=7";  // HTVSCROLL
  const std::string command = "WM_SYSCOMMAND 0xf077";   // SC_VSCROLL + HTVSCROLL
  struct Case {
    const char* name;
    POINT from, to;  // a click where they are equal, else a drag
    std::vector<std::string> expected;
    int position;
  };
  const std::vector<Case> cases = {
      {"the down arrow", f.BarFromBottom(5), f.BarFromBottom(5),
       {press, command, "WM_VSCROLL SB_LINEDOWN", "WM_CAPTURECHANGED", "WM_VSCROLL SB_ENDSCROLL"}, 1},
      {"the up arrow", f.Bar(5), f.Bar(5),
       {press, command, "WM_VSCROLL SB_LINEUP", "WM_CAPTURECHANGED", "WM_VSCROLL SB_ENDSCROLL"}, 0},
      {"the track below the thumb", f.BarFromBottom(arrow + 10), f.BarFromBottom(arrow + 10),
       {press, command, "WM_VSCROLL SB_PAGEDOWN", "WM_CAPTURECHANGED", "WM_VSCROLL SB_ENDSCROLL"}, 10},
      {"the track above the thumb", f.Bar(arrow + 3), f.Bar(arrow + 3),
       {press, command, "WM_VSCROLL SB_PAGEUP", "WM_CAPTURECHANGED", "WM_VSCROLL SB_ENDSCROLL"}, 0},
      // The thumb (page 10 of 100: a tenth of the track) dragged past the
      // track's end: the last position, tracked, then set by the window.
      {"the thumb dragged to the end", f.Bar(arrow + 4), f.BarFromBottom(5),
       {press, command, "WM_VSCROLL SB_THUMBTRACK pos=0 track=0", "WM_VSCROLL SB_THUMBTRACK pos=90 track=90",
        "WM_CAPTURECHANGED", "WM_VSCROLL SB_THUMBPOSITION pos=90 track=90", "WM_VSCROLL SB_ENDSCROLL"},
       90},
  };
  for (const Case& c : cases) {
    g_logging = true;
    Pointer pointer;
    if (c.from.x == c.to.x && c.from.y == c.to.y)
      pointer.Click(c.from).Send();
    else
      pointer.Drag(c.from, c.to).Send();
    g_logging = false;
    ExpectLog(c.expected, c.name);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), c.position) << c.name;
    // A click elsewhere, so that the next press is not a double click.
    Pointer().Click(f.Client(150, 150)).Send();
  }
}

TEST_F(WindowInputTest, TheScrollBarCallsAnswerAsWineDoes) {
  HWND w = Window(WS_OVERLAPPED | WS_CAPTION);
  RECT c;
  GetClientRect(w, &c);
  const LONG wide = c.right, narrow = c.right - GetSystemMetrics(SM_CXVSCROLL);
  struct State {
    bool shown;
    int min, max;
    UINT page;
    int pos;
  };
  auto state = [&]() {
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(w, SB_VERT, &si));
    RECT now;
    GetClientRect(w, &now);
    bool shown = (GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL) != 0;
    EXPECT_EQ(now.right, shown ? narrow : wide);
    return State{shown, si.nMin, si.nMax, si.nPage, si.nPos};
  };
  auto expect = [&](const char* step, State want) {
    State got = state();
    EXPECT_EQ(got.shown, want.shown) << step;
    EXPECT_EQ(got.min, want.min) << step;
    EXPECT_EQ(got.max, want.max) << step;
    EXPECT_EQ(got.page, want.page) << step;
    EXPECT_EQ(got.pos, want.pos) << step;
  };
  SCROLLINFO none = {sizeof(none), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(w, SB_VERT, &none)) << "a window that never had the bar";

  auto set = [&](UINT mask, int min, int max, UINT page, int pos) {
    SCROLLINFO si = {sizeof(si), mask, min, max, page, pos, 0};
    return SetScrollInfo(w, SB_VERT, &si, TRUE);
  };
  EXPECT_EQ(set(SIF_RANGE | SIF_PAGE, 0, 99, 10, 0), 0);
  expect("more range than a page shows the bar", {true, 0, 99, 10, 0});
  EXPECT_EQ(set(SIF_RANGE | SIF_PAGE, 0, 5, 10, 0), 0);
  expect("a page over the whole range hides it (the page is cut to the range)", {false, 0, 5, 6, 0});
  set(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 10, 0);
  expect("SIF_DISABLENOSCROLL does not show a hidden bar", {false, 0, 5, 6, 0});
  EXPECT_EQ(set(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95), 90);
  expect("the position stops where the page ends", {true, 0, 99, 10, 90});
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 200, TRUE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, TRUE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  EXPECT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
  expect("ShowScrollBar hides it and keeps its state", {false, 0, 99, 10, 0});
  EXPECT_TRUE(ShowScrollBar(w, SB_VERT, TRUE));
  expect("and shows it again", {true, 0, 99, 10, 0});
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 0, TRUE));
  expect("an empty range hides it", {false, 0, 0, 1, 0});
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 50, TRUE));
  expect("a range shows it", {true, 0, 50, 1, 0});
  set(SIF_PAGE, 0, 0, 1000, 0);
  expect("a page larger than the range", {false, 0, 50, 51, 0});
}

// ---------------------------------------------------------------------------
// A list box's scroll bar and the wheel

constexpr int kList = 100;
constexpr int kOther = 101;
constexpr int kRowHeight = 16;
constexpr int kRows = 30;

std::vector<std::string> g_dialogLog;

INT_PTR CALLBACK ListDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight;
      return TRUE;
    case WM_DRAWITEM:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kList) g_dialogLog.push_back(Format("list notification %d", HIWORD(wParam)));
      return TRUE;
    default:
      return FALSE;
  }
}

// A dialog in memory: a list box as the library's list dialog has it
// (owner-drawn rows, LBS_NOTIFY, a scroll bar, a border) and a button.
std::vector<WORD> ListDialogTemplate() {
  return DialogTemplate("List", 200, 120,
                        {{"ListBox", "", kList, 0x50A10111, 7, 7, 120, 100},
                         {"Button", "", kOther, 0x50010000, 140, 7, 50, 14}},
                        WS_EX_TOPMOST);
}

TEST_F(WindowInputTest, AListBoxScrollsFromItsScrollBarAndTheWheelWithoutSelecting) {
  std::vector<WORD> t = ListDialogTemplate();
  HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                        reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                        &ListDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  windows_.push_back(dlg);
  SetWindowPos(dlg, nullptr, Place().x, Place().y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND list = GetDlgItem(dlg, kList);
  for (int i = 0; i < kRows; ++i) SendMessageA(list, LB_ADDSTRING, 0, 0x1000 + i);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  Pump();
  SetFocus(GetDlgItem(dlg, kOther));
  g_dialogLog.clear();

  RECT r, c;
  GetWindowRect(list, &r);
  GetClientRect(list, &c);
  const int page = c.bottom / kRowHeight;
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // The bar: inside the list's right border.
  const int barX = r.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  auto top = [&]() { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); };
  // A click on the dialog beside the list, so that the next press is not a
  // double click.
  auto rest = [&]() { Pointer().Click(POINT{r.right + 20, r.bottom - 5}).Send(); };
  // The thumb's middle with the list's top at row `at` (the thumb is page
  // rows of the track long).
  const int track = c.bottom - 2 * arrow;
  auto thumbMiddle = [&](int at) {
    return r.top + 2 + arrow + (track - track * page / kRows) * at / (kRows - page) + track * page / kRows / 2;
  };
  struct Case {
    const char* name;
    Pointer input;
    int top;
  };
  std::vector<Case> cases;
  cases.push_back({"the down arrow", Pointer().Click(POINT{barX, r.bottom - 2 - arrow / 2}), 1});
  cases.push_back({"the track below the thumb", Pointer().Click(POINT{barX, r.bottom - 2 - arrow - 4}), 1 + page});
  cases.push_back({"the up arrow", Pointer().Click(POINT{barX, r.top + 2 + arrow / 2}), page});
  cases.push_back({"the thumb dragged to the end",
                   Pointer().Drag(POINT{barX, thumbMiddle(page)}, POINT{barX, r.bottom - 2}),
                   kRows - page});
  // The wheel scrolls the list under the pointer although the button has
  // the focus: three rows a notch.
  cases.push_back({"the wheel up a notch", Pointer().Wheel(POINT{r.left + 20, r.top + 20}, 1), kRows - page - 3});
  cases.push_back({"the wheel down two notches", Pointer().Wheel(POINT{r.left + 20, r.top + 20}, -2), kRows - page});
  for (Case& step : cases) {
    step.input.Send();
    EXPECT_EQ(top(), step.top) << step.name;
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << step.name << ": no row is selected";
    rest();
  }
  EXPECT_EQ(g_dialogLog, std::vector<std::string>()) << "the list told its parent of a selection";
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kOther)) << "the scroll bar takes no focus";
}

// ---------------------------------------------------------------------------
// The caption

TEST_F(WindowInputTest, DraggingTheCaptionMovesTheWindow) {
  HWND w = Window(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  Frame f(w);
  RECT before;
  GetWindowRect(w, &before);
  g_logging = true;
  POINT grip = f.Caption();
  Pointer().Drag(grip, POINT{grip.x - 30, grip.y - 20}).Send();
  g_logging = false;
  RECT after;
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left - 30);
  EXPECT_EQ(after.top, before.top - 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  ExpectLog({"WM_NCLBUTTONDOWN hit=2", "WM_SYSCOMMAND 0xf012", "WM_ENTERSIZEMOVE", "WM_MOVING",
             Format("WM_MOVE %d,%d", static_cast<int>(f.origin.x - 30), static_cast<int>(f.origin.y - 20)),
             "WM_CAPTURECHANGED", "WM_EXITSIZEMOVE"},
            "drag");

  // Escape while dragging puts it back.
  Frame moved(w);
  grip = moved.Caption();
  Pointer()
      .MoveTo(grip)
      .Button(MOUSEEVENTF_LEFTDOWN)
      .MoveTo(POINT{grip.x + 40, grip.y + 10})
      .Key(VK_ESCAPE, false)
      .Key(VK_ESCAPE, true)
      .Button(MOUSEEVENTF_LEFTUP)
      .Send();
  RECT back;
  GetWindowRect(w, &back);
  EXPECT_EQ(back.left, after.left);
  EXPECT_EQ(back.top, after.top);
}

// ---------------------------------------------------------------------------
// The end of a modal dialog

constexpr int kFirst = 10;
constexpr int kSecond = 11;

std::vector<std::string> g_ownerLog;

INT_PTR CALLBACK OwnerProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    g_ownerLog.push_back(Format("owner command %d", LOWORD(wParam)));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ModalProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowPos(dlg, nullptr, Place().x + 40, Place().y + 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// A thread timer ticking inside the modal loop: once the modal dialog is up
// and active, it is closed with the mouse, a click on its OK button.
UINT_PTR g_closer = 0;
void CALLBACK CloseWithTheMouse(HWND, UINT, UINT_PTR, DWORD) {
  HWND modal = FindWindowA(nullptr, "Modal");
  if (!modal || GetActiveWindow() != modal || !IsWindowVisible(modal)) return;
  KillTimer(nullptr, g_closer);
  RECT ok;
  GetWindowRect(GetDlgItem(modal, IDOK), &ok);
  Pointer().Click(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2}).Send();
}

// A double click on the frame that is not a scroll bar starts no tracking:
// Wine answers it at once, even on the close box, where a press would wait
// for the button to come up. A timer stands by to release a tracking loop
// (ours dispatches it): it must not have been needed.
HWND g_released = nullptr;
int g_releases = 0;
void CALLBACK Release(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ++g_releases;
  PostMessageA(g_released, WM_LBUTTONUP, 0, 0);
}

TEST_F(WindowInputTest, ADoubleClickOnTheCloseBoxOrCaptionStartsNoTracking) {
  HWND w = Window(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  RECT r;
  GetWindowRect(w, &r);
  const LPARAM at = MAKELPARAM(r.right - 10, r.top + 8);
  g_released = w;
  for (WPARAM hit : {static_cast<WPARAM>(HTCLOSE), static_cast<WPARAM>(HTCAPTION)}) {
    g_releases = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 200, &Release);
    EXPECT_EQ(SendMessageA(w, WM_NCLBUTTONDBLCLK, hit, at), 0) << hit;
    EXPECT_EQ(g_releases, 0) << "hit " << hit << " was tracked";
    KillTimer(nullptr, timer);
    EXPECT_TRUE(IsWindow(w)) << hit;
    EXPECT_EQ(GetCapture(), nullptr) << hit;
    Pump();
  }
}

TEST_F(WindowInputTest, WhenAModalDialogEndsItsOwnerIsActiveAndFocusedAgain) {
  std::vector<WORD> ownerTemplate =
      ButtonsTemplate("Owner", {{kFirst, "First"}, {kSecond, "Second"}, {IDCANCEL, "Cancel"}},
                      WS_EX_TOPMOST);
  HWND owner = Dialog(ownerTemplate, &OwnerProc);
  ASSERT_NE(owner, nullptr);
  SetFocus(GetDlgItem(owner, kSecond));
  g_ownerLog.clear();

  std::vector<WORD> modalTemplate = ButtonsTemplate("Modal", {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, WS_EX_TOPMOST);
  g_closer = SetTimer(nullptr, 0, 10, &CloseWithTheMouse);
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEA>(modalTemplate.data()),
                                           owner, &ModalProc, 0);
  EXPECT_EQ(result, IDOK);
  Pump();
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), GetDlgItem(owner, kSecond));
  EXPECT_TRUE(IsWindowEnabled(owner));

  // The keyboard works in the owner at once: Tab moves on, Escape cancels.
  auto key = [&](WORD vk) {
    for (UINT message : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_KEYUP)}) {
      MSG msg = {GetFocus(), message, vk, message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1,
                 0, {0, 0}};
      if (!IsDialogMessageA(owner, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    Pump();
  };
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(owner, IDCANCEL));
  key(VK_ESCAPE);
  EXPECT_EQ(g_ownerLog, std::vector<std::string>{"owner command 2"});
}

}  // namespace

namespace {

// The time picker's spin buttons: each step's time, from the picker's
// notifications.
std::vector<DWORD> g_steps;

INT_PTR CALLBACK SpinDialogProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return FALSE;
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == DTN_DATETIMECHANGE)
    g_steps.push_back(GetTickCount());
  return FALSE;
}

std::vector<WORD> PickerTemplate() {
  // The property dialog's time picker.
  return DialogTemplate("Spin", 100, 40,
                        {{"SysDateTimePick32", "", 1299, 0x50010029, 10, 10, 55, 12}},
                        WS_EX_TOPMOST);
}

void CALLBACK Wake(HWND, UINT, UINT_PTR, DWORD) {}

// Handles messages until done() holds or limitMs have passed.
template <class Done>
void PumpUntil(Done done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  UINT_PTR timer = SetTimer(nullptr, 0, 10, &Wake);
  MSG msg;
  while (!done() && GetTickCount() - start < limitMs && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, timer);
}

int HourOf(HWND picker) {
  SYSTEMTIME now = {};
  SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  return now.wHour;
}

}  // namespace

// The spin buttons of the time picker step the selected field once for
// every click, also for a click that follows the last one as closely as a
// double click does, and, held down, step again and again after a delay,
// as Wine's up-down control does.
TEST_F(WindowInputTest, ThePickersSpinButtonsCountEveryClickAndRepeatWhenHeld) {
  InitCommonControls();
  HWND dlg = Dialog(PickerTemplate(), &SpinDialogProc);
  ASSERT_NE(dlg, nullptr);
  HWND picker = GetDlgItem(dlg, 1299);
  SYSTEMTIME value = {2026, 12, 5, 25, 6, 30, 45, 0};
  SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  SetFocus(picker);
  SendMessageA(picker, WM_KEYDOWN, VK_RIGHT, 0);  // the hour
  Pump();
  RECT client;
  GetClientRect(picker, &client);
  POINT up = {client.right - 6, client.top + 4};
  ClientToScreen(picker, &up);

  g_steps.clear();
  Pointer clicks;
  for (int i = 0; i < 6; ++i) clicks.Click(up);
  clicks.Send();
  EXPECT_EQ(6u, g_steps.size());
  EXPECT_EQ(12, HourOf(picker)) << "six clicks, six hours";

  // Held: one step at once, then more after the delay, until released.
  g_steps.clear();
  Pointer().MoveTo(up).Button(MOUSEEVENTF_LEFTDOWN).Send();
  PumpUntil([] { return g_steps.size() >= 4; }, 10000);
  Pointer().Button(MOUSEEVENTF_LEFTUP).Send();
  ASSERT_LE(4u, g_steps.size()) << "held for 10 s, stepped " << g_steps.size() << " times";
  // The first repeat waits for the delay (500 ms on Wine); a timer never
  // fires early, so this holds however slow the machine is.
  EXPECT_LE(400u, g_steps[1] - g_steps[0]) << "repeated without a delay";
  const size_t held = g_steps.size();
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(held, g_steps.size()) << "it stops when released";
  EXPECT_EQ((12 + static_cast<int>(held)) % 24, HourOf(picker));
}

namespace {

std::vector<WORD> KeyboardTemplate() {
  return DialogTemplate("Keys", 150, 80,
                        {{"Button", "", IDOK, 0x50010001, 5, 5, 50, 14},
                         {"SysDateTimePick32", "", 1299, 0x50010029, 5, 25, 55, 12},
                         {"SysDateTimePick32", "", 1320, 0x50010020, 5, 45, 55, 12},
                         {"SysListView32", "", 1543, 0x5081C005, 70, 5, 70, 60}},
                        WS_EX_TOPMOST);
}

INT_PTR CALLBACK KeyboardDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

SYSTEMTIME PickerValue(HWND picker) {
  SYSTEMTIME now = {};
  SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  return now;
}

}  // namespace

// The keyboard and the mouse on the property dialog's controls, as Wine 8
// answers them (where Windows may differ, Wine's answer is the one kept):
// - Tab into the time picker selects no field: Up changes nothing until
//   Left or Right selects one.
// - Tab into a list view with checked items and none focused shows no focus
//   rectangle: the rows are drawn as before.
// - A click on an item's check box toggles it and leaves the focus where
//   it was.
// (Alt+Down and F4 in the date picker, which Wine's picker ignores, drop
// its calendar down as on Windows: x11_input_test, calendar_keyboard_test.)
TEST_F(WindowInputTest, TheKeyboardOnThePropertyControlsAnswersAsWine) {
  InitCommonControls();
  HWND dlg = Dialog(KeyboardTemplate(), &KeyboardDialogProc);
  ASSERT_NE(dlg, nullptr);
  g_keysDialog = dlg;
  SetForegroundWindow(dlg);
  Pump();
  HWND ok = GetDlgItem(dlg, IDOK), time = GetDlgItem(dlg, 1299);
  HWND list = GetDlgItem(dlg, 1543);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 2; ++i) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<char*>(i ? "south" : "north");
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SYSTEMTIME value = {2026, 12, 5, 25, 6, 30, 45, 0};
  SendMessageA(time, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  SetFocus(ok);
  Pump();

  Pointer().Key(VK_TAB, false).Key(VK_TAB, true).Key(VK_UP, false).Key(VK_UP, true).Send();
  EXPECT_EQ(time, GetFocus());
  SYSTEMTIME now = PickerValue(time);
  EXPECT_EQ(6, now.wHour) << "Up changed the time with no field selected";
  EXPECT_EQ(30, now.wMinute);
  EXPECT_EQ(45, now.wSecond);

  Pointer().Key(VK_TAB, false).Key(VK_TAB, true).Key(VK_TAB, false).Key(VK_TAB, true).Send();
  EXPECT_EQ(list, GetFocus());
  EXPECT_EQ(-1, (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED));
  UpdateWindow(list);
  RECT row = {};
  row.left = LVIR_BOUNDS;
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  RECT label = {};
  label.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
  HDC dc = GetDC(list);
  for (int x = label.left + 1; x < row.right - 1; x += 3)
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, x, row.top)) << "a focus mark at " << x;
  ReleaseDC(list, dc);

  SetFocus(ok);
  Pump();
  POINT box = {label.left - 8, label.top + (label.bottom - label.top) * 3 / 2};  // row 1's box
  ClientToScreen(list, &box);
  Pointer().Click(box).Send();
  EXPECT_EQ(0x2000, (int)SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK));
  EXPECT_EQ(ok, GetFocus());
  g_keysDialog = nullptr;
}
