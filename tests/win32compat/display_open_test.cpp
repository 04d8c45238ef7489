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

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include <windows.h>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// A private Xvfb; it picks a free display number and reports it (-displayfd).
class PrivateServer {
 public:
  PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp(KW_XVFB, KW_XVFB, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    size_t got = 0;
    while (got + 1 < sizeof(number)) {
      ssize_t n = read(fds[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      ++got;
    }
    close(fds[0]);
    number[got] = '\0';
    if (got > 0) name_ = std::string(":") + number;
  }
  ~PrivateServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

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
// code (0 when it is the display's, 1 otherwise).
int ScreenSeenByANewProcess(const std::string& display) {
  pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    bool onDisplay = GetSystemMetrics(SM_CXSCREEN) == kWidth && GetSystemMetrics(SM_CYSCREEN) == kHeight;
    _exit(onDisplay ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
  return WEXITSTATUS(status);
}

TEST(DisplayOpening, AServerResettingAfterItsLastClientLeftIsStillUsed) {
  PrivateServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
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
