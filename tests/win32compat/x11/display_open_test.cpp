// The display is used whenever it works: an X server that resets after its
// last client left (Xvfb does, unless started with -noreset) turns new
// connections away for a moment, and a program started in that moment must
// still get its windows on the display instead of running without one.
//
// The test runs a private Xvfb with a screen size the window layer would
// never assume (1000 x 700): a program that got the display reports that
// size through GetSystemMetrics, one that did not reports the 1280 x 1024
// of its off-screen desktop. Each round, a client connects and leaves (the
// server starts resetting) and at once a fresh process starts the window
// layer.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include <windows.h>

#include "PrivateXServer.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// The test's own client: the server may still be resetting after the last
// round's program left, so it is asked again until it answers (at most 20 s).
Display* Connect(const std::string& display) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    Display* client = XOpenDisplay(display.c_str());
    if (client || std::chrono::steady_clock::now() > limit) return client;
    sched_yield();
  }
}

// In a fresh process: the screen size the window layer sees, as an exit
// code (0 when it is the display's, 1 otherwise; a process killed, say by a
// broken pipe, counts as one that missed the display).
int ScreenSeenByANewProcess(const std::string& display) {
  pid_t child = fork();
  if (child == 0) {
    // The layer itself must survive a server closing the socket under it.
    signal(SIGPIPE, SIG_DFL);
    setenv("DISPLAY", display.c_str(), 1);
    bool onDisplay = GetSystemMetrics(SM_CXSCREEN) == kWidth && GetSystemMetrics(SM_CYSCREEN) == kHeight;
    _exit(onDisplay ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
  return WEXITSTATUS(status);
}

TEST(DisplayOpening, AServerResettingAfterItsLastClientLeftIsStillUsed) {
  kwtest::PrivateXServer server(KW_XVFB, kWidth, kHeight);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  // The test's own client may meet the reset half way through its set-up.
  signal(SIGPIPE, SIG_IGN);
  const int kRounds = 40;
  int missed = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The only client connects and leaves: the server resets now.
    Display* client = Connect(server.Name());
    ASSERT_NE(client, nullptr) << "round " << round;
    XSync(client, False);
    XCloseDisplay(client);
    if (ScreenSeenByANewProcess(server.Name()) != 0) ++missed;
  }
  EXPECT_EQ(missed, 0) << "of " << kRounds << " programs started while the server reset";
}

}  // namespace
