// A virtual X display for tests that open real X11 windows: when DISPLAY is
// unset, a test environment starts Xvfb on the first free display number
// (:70 to :99) and sets DISPLAY for the process and its children; it stops
// it at the end. With DISPLAY set, that display is used as it is.
//
// Register it once per test program:
//   ::testing::AddGlobalTestEnvironment(new kwtest::XvfbServer(KW_XVFB));
#ifndef KW_XVFB_SERVER_H
#define KW_XVFB_SERVER_H

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kwtest {

class XvfbServer : public ::testing::Environment {
 public:
  explicit XvfbServer(const char* program) : program_(program) {}

  void SetUp() override {
    const char* display = getenv("DISPLAY");
    if (display && *display) return;
    for (int n = 70; n < 100 && pid_ <= 0; ++n) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st;
      if (stat(socket.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
      std::string name = ":" + std::to_string(n);
      pid_t pid = fork();
      if (pid == 0) {
        execlp(program_, program_, name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      // Ready once its socket appears.
      for (int i = 0; i < 200 && stat(socket.c_str(), &st) != 0; ++i) usleep(20000);
      if (stat(socket.c_str(), &st) != 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        continue;
      }
      pid_ = pid;
      setenv("DISPLAY", name.c_str(), 1);
    }
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  const char* program_;
  pid_t pid_ = 0;
};

}  // namespace kwtest

#endif  // KW_XVFB_SERVER_H
