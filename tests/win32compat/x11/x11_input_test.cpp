// The window layer's windows on a real X display, driven as a person
// drives them: xdotool (a child process) moves the X pointer, presses
// buttons and types through the X server while this thread handles the
// windows' messages. A private Xvfb without a window manager.
//
// - Dragging the caption moves the window and its X window.
// - A press on a scroll bar's arrow scrolls; the wheel reaches the window.
// - When a modal dialog is closed with the mouse, the keyboard works in its
//   owner at once: Tab and Escape reach it although the pointer is not
//   over it (the owner's X window has the keyboard focus again).
// - A click on the owner of a modal dialog activates the dialog, with or
//   without a window manager (openbox, where installed): the keyboard then
//   works in the dialog. Its X window is marked _NET_WM_STATE_MODAL.
// - Alt held on the X keyboard is Alt for the windows: Alt+Down in a date
//   picker drops its calendar down, as F4 does, and leaves the date.
#include <gtest/gtest.h>

#include <stdio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "DialogTemplate.h"
#include "PrivateXServer.h"

namespace {

kwtest::PrivateXServer* g_server = nullptr;

class Display : public ::testing::Environment {
 public:
  void SetUp() override {
    g_server = new kwtest::PrivateXServer(KW_XVFB, 1280, 1024);
    if (!g_server->Name().empty()) setenv("DISPLAY", g_server->Name().c_str(), 1);
  }
  void TearDown() override {
    delete g_server;
    g_server = nullptr;
  }
};
::testing::Environment* const kDisplay = ::testing::AddGlobalTestEnvironment(new Display);

// One xdotool command line on the private display; true when it succeeded.
bool Xdo(const std::string& args) {
  std::string command = "timeout 20 " KW_XDOTOOL " " + args + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

// What an xdotool command prints.
std::string XdoOutput(const std::string& args) {
  std::string command = "timeout 20 " KW_XDOTOOL " " + args + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
  pclose(pipe);
  return out;
}

std::string Point(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Runs person on a thread of its own while this thread handles messages
// (and runs main, if given, e.g. a modal dialog; the keyboard of dialog, if
// given, as a modeless dialog's loop does), until the person is done.
void WithAPerson(const std::function<void()>& person, const std::function<void()>& main = nullptr,
                 HWND dialog = nullptr) {
  std::atomic<bool> done(false);
  std::thread hand([&] {
    person();
    done = true;
  });
  // A timer keeps the loop turning while the person works.
  UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr);
  if (main) main();
  MSG msg;
  while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (dialog && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, tick);
  hand.join();
  Pump();
}

std::vector<std::string> g_log;

LRESULT CALLBACK LoggingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  char line[64];
  switch (msg) {
    case WM_VSCROLL:
      snprintf(line, sizeof(line), "WM_VSCROLL %d", LOWORD(wParam));
      g_log.push_back(line);
      if (LOWORD(wParam) == SB_LINEDOWN) SetScrollPos(wnd, SB_VERT, GetScrollPos(wnd, SB_VERT) + 1, TRUE);
      return 0;
    case WM_MOUSEWHEEL:
      snprintf(line, sizeof(line), "WM_MOUSEWHEEL %d", static_cast<short>(HIWORD(wParam)));
      g_log.push_back(line);
      return 0;
    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

HWND MakeWindow(const char* caption, DWORD style, int x, int y) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &LoggingProc;
    wc.lpszClassName = "KwX11InputTest";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    registered = RegisterClassA(&wc) != 0;
  }
  HWND w = CreateWindowExA(0, "KwX11InputTest", caption, style | WS_VISIBLE, x, y, 300, 200, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(w);
  Pump();
  return w;
}

// The X window of a caption, as the X server places it.
bool XPosition(const char* caption, int* x, int* y) {
  std::string out = XdoOutput(std::string("search --onlyvisible --name '^") + caption + "$' getwindowgeometry");
  size_t at = out.find("Position: ");
  return at != std::string::npos && sscanf(out.c_str() + at, "Position: %d,%d", x, y) == 2;
}

TEST(X11Input, DraggingTheCaptionMovesTheWindowAndItsXWindow) {
  ASSERT_NE(g_server, nullptr);
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  HWND w = MakeWindow("Moved", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 200, 200);
  ASSERT_NE(w, nullptr);
  POINT grip = {0, 0};
  ClientToScreen(w, &grip);
  grip.x += 60;
  grip.y -= GetSystemMetrics(SM_CYCAPTION) / 2;
  std::string failed;
  WithAPerson([&] {
    if (!Xdo("search --sync --onlyvisible --name '^Moved$'")) failed = "find the window";
    POINT to = {grip.x + 40, grip.y + 30};
    if (failed.empty() && !Xdo("mousemove " + Point(grip) + " mousedown 1 mousemove " + Point(to) + " mouseup 1"))
      failed = "drag the caption";
  });
  EXPECT_EQ(failed, "");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 230);
  int x = 0, y = 0;
  ASSERT_TRUE(XPosition("Moved", &x, &y));
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 230);
  DestroyWindow(w);
  Pump();
}

TEST(X11Input, TheScrollBarAndTheWheel) {
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  HWND w = MakeWindow("Scrolled", WS_OVERLAPPED | WS_CAPTION | WS_VSCROLL, 500, 300);
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  RECT c;
  GetClientRect(w, &c);
  POINT arrow = {c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, c.bottom - 5};
  ClientToScreen(w, &arrow);
  POINT inside = {50, 50};
  ClientToScreen(w, &inside);
  g_log.clear();
  std::string failed;
  WithAPerson([&] {
    if (!Xdo("search --sync --onlyvisible --name '^Scrolled$'")) failed = "find the window";
    if (failed.empty() && !Xdo("mousemove " + Point(arrow) + " click 1")) failed = "click the arrow";
    if (failed.empty() && !Xdo("mousemove " + Point(inside) + " click 5")) failed = "turn the wheel";
  });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(g_log, (std::vector<std::string>{"WM_VSCROLL 1", "WM_VSCROLL 8", "WM_MOUSEWHEEL -120"}));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
  DestroyWindow(w);
  Pump();
}

// ---------------------------------------------------------------------------
// The owner after a modal dialog

std::vector<int> g_ownerCommands;
std::atomic<int> g_okX(0), g_okY(0);

INT_PTR CALLBACK OwnerProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    g_ownerCommands.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ModalProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Beside the owner, so that the pointer is not over the owner once
      // the dialog is gone.
      SetWindowPos(dlg, nullptr, 700, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      RECT ok;
      GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
      g_okX = (ok.left + ok.right) / 2;
      g_okY = (ok.top + ok.bottom) / 2;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// The owner dialog of the modal tests, shown at (200, 200): buttons First,
// Second and Cancel.
constexpr int kFirst = 10, kSecond = 11;
HWND ShowOwner() {
  std::vector<WORD> t =
      ButtonsTemplate("Owner", {{kFirst, "First"}, {kSecond, "Second"}, {IDCANCEL, "Cancel"}});
  HWND owner = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                          reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                          &OwnerProc, 0);
  if (!owner) return nullptr;
  SetWindowPos(owner, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(owner, SW_SHOW);
  UpdateWindow(owner);
  Pump();
  return owner;
}

TEST(X11Input, AfterAModalDialogClosedWithTheMouseTheKeyboardWorksInItsOwner) {
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  HWND owner = ShowOwner();
  ASSERT_NE(owner, nullptr);
  SetFocus(GetDlgItem(owner, kSecond));
  g_ownerCommands.clear();

  std::vector<WORD> modalTemplate = ButtonsTemplate("Modal", {{IDOK, "OK"}, {IDCANCEL, "Cancel"}});
  INT_PTR result = 0;
  std::string failed;
  auto step = [&](const std::string& what, const std::string& args) {
    if (failed.empty() && !Xdo(args)) failed = what;
  };
  WithAPerson(
      [&] {
        step("find the modal dialog", "search --sync --onlyvisible --name '^Modal$'");
        step("click OK", "mousemove " + std::to_string(g_okX) + " " + std::to_string(g_okY) + " click 1");
        // The keys once the dialog is gone.
        for (int i = 0; i < 500 && Xdo("search --onlyvisible --name '^Modal$'"); ++i) {
        }
        step("press Tab", "key Tab");
        step("press Escape", "key Escape");
      },
      [&] {
        result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEA>(modalTemplate.data()), owner,
                                         &ModalProc, 0);
      },
      owner);
  EXPECT_EQ(failed, "");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(GetActiveWindow(), owner);
  // Tab moved the focus from Second to Cancel, and Escape cancelled: the
  // owner heard the keys.
  EXPECT_EQ(GetFocus(), GetDlgItem(owner, IDCANCEL));
  EXPECT_EQ(g_ownerCommands, std::vector<int>{IDCANCEL});
  DestroyWindow(owner);
  Pump();
}

TEST(X11Input, AltDownInADatePickerDropsItsCalendar) {
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  InitCommonControls();
  HWND owner = MakeWindow("Picker", WS_OVERLAPPED | WS_CAPTION, 300, 300);
  HWND date = CreateWindowExA(0, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                              10, 120, 20, owner, reinterpret_cast<HMENU>(1320),
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(date, nullptr);
  SYSTEMTIME value = {2026, 12, 5, 25, 6, 30, 45, 0};
  SendMessageA(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  UpdateWindow(owner);
  Pump();
  std::string failed;
  auto step = [&](const std::string& what, const std::string& args) {
    if (failed.empty() && !Xdo(args)) failed = what;
  };
  RECT r;
  GetWindowRect(date, &r);
  // A click on the first field gives the picker the focus (and the X
  // window the keyboard); then Alt+Down.
  WithAPerson([&] {
    step("click the month", "mousemove " + std::to_string(r.left + 6) + " " +
                                std::to_string((r.top + r.bottom) / 2) + " click 1");
    step("press Alt+Down", "key alt+Down");
  });
  EXPECT_EQ(failed, "");
  HWND calendar = reinterpret_cast<HWND>(SendMessageA(date, DTM_GETMONTHCAL, 0, 0));
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(IsWindowVisible(calendar)) << "the calendar did not drop down";
  SYSTEMTIME now = {};
  SendMessageA(date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 25);
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0) << "Alt is up again";
  DestroyWindow(owner);
  Pump();
}

// A window manager on the private display for one test: openbox, when it is
// installed; Running() tells whether it runs.
class WindowManager {
 public:
  WindowManager() {
    if (system("command -v openbox >/dev/null 2>&1") != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it has claimed the screen.
    for (int i = 0; i < 500 && !running_; ++i) {
      running_ = system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
      if (!running_) usleep(20000);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

// Set by the person when done: a dialog still open a second later is ended
// with IDOK, so that a failing run fails instead of waiting forever.
std::atomic<DWORD> g_personDone(0);
void CALLBACK EndAStuckDialog(HWND, UINT, UINT_PTR, DWORD) {
  const DWORD done = g_personDone;
  if (!done || GetTickCount() - done < 1000) return;
  HWND modal = FindWindowA(nullptr, "Modal");
  if (modal) EndDialog(modal, IDOK);
}

void ClickOnTheOwnerThenEscape(bool withWindowManager) {
  std::unique_ptr<WindowManager> manager;
  if (withWindowManager) {
    manager.reset(new WindowManager());
    if (!manager->Running()) GTEST_SKIP() << "no window manager (openbox) to run";
  }
  HWND owner = ShowOwner();
  ASSERT_NE(owner, nullptr);
  g_ownerCommands.clear();
  std::vector<WORD> modalTemplate = ButtonsTemplate("Modal", {{IDOK, "OK"}, {IDCANCEL, "Cancel"}});
  INT_PTR result = 0;
  std::string failed, state;
  auto step = [&](const std::string& what, const std::string& args) {
    if (failed.empty() && !Xdo(args)) failed = what;
  };
  WithAPerson(
      [&] {
        step("find the modal dialog", "search --sync --onlyvisible --name '^Modal$'");
        const std::string modal = XdoOutput("search --onlyvisible --name '^Modal$'");
        FILE* p = popen(("xprop -id " + modal.substr(0, modal.find('\n')) + " _NET_WM_STATE 2>/dev/null").c_str(), "r");
        char line[256] = "";
        if (p && fgets(line, sizeof(line), p)) state = line;
        if (p) pclose(p);
        // A click on the owner's client area, beside its buttons.
        step("click the owner", "mousemove 260 270 click 1");
        // The keyboard goes to the dialog.
        bool focused = false;
        for (int i = 0; i < 250 && !focused; ++i) {
          focused = XdoOutput("getwindowfocus") == modal;
          if (!focused) usleep(20000);
        }
        if (!focused && failed.empty()) failed = "see the dialog take the keyboard";
        step("press Escape", "key Escape");
        g_personDone = GetTickCount();
      },
      [&] {
        g_personDone = 0;
        UINT_PTR guard = SetTimer(nullptr, 0, 100, &EndAStuckDialog);
        result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEA>(modalTemplate.data()),
                                         owner, &ModalProc, 0);
        KillTimer(nullptr, guard);
      },
      owner);
  EXPECT_EQ(failed, "");
  EXPECT_EQ(result, IDCANCEL) << "Escape did not reach the dialog";
  EXPECT_EQ(g_ownerCommands, std::vector<int>{});
  EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
  DestroyWindow(owner);
  Pump();
}

TEST(X11Input, AClickOnAModalDialogsOwnerActivatesTheDialog) {
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  ClickOnTheOwnerThenEscape(false);
}

TEST(X11Input, AClickOnAModalDialogsOwnerActivatesTheDialogUnderAWindowManager) {
  ASSERT_FALSE(g_server->Name().empty()) << "Xvfb did not start";
  ClickOnTheOwnerThenEscape(true);
}

}  // namespace
