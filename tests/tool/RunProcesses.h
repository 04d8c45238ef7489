// Real processes for the tests of 'maskschedule run': the service itself, a
// mosquitto broker on 127.0.0.1 with a configuration the test writes, and
// mosquitto_sub recording what the broker passes on. Each process is started
// with its output in files and stopped by the test (or killed when the test
// ends early).
#ifndef KW_RUN_PROCESSES_H
#define KW_RUN_PROCESSES_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ToolRunner.h"

extern char** environ;

namespace kwtest {

// Waits until done() holds, looking every 50 ms, for at most seconds;
// whether it held. The waits are generous: they bound a failing test, they
// do not measure speed.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A TCP port on 127.0.0.1 that nothing listens on now.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t n = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

inline bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  close(fd);
  return ok;
}

// One program running, its standard output and error in files.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }

  // env: NAME=VALUE settings added to the test's environment.
  void Start(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err,
             const std::vector<std::string>& env = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> args;
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(&a[0]);
    args.push_back(nullptr);
    std::vector<std::string> envCopy;
    for (char** e = environ; *e; ++e) envCopy.push_back(*e);
    envCopy.insert(envCopy.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
      m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_status = status;
      return false;
    }
    return true;
  }
  void Signal(int signal) {
    if (m_pid > 0) kill(m_pid, signal);
  }
  // Sends signal and waits for the end: the exit code, or 128 + the signal
  // that ended it; -1 when it had to be killed after 30 s.
  int Stop(int signal = SIGTERM) {
    if (m_pid > 0) {
      kill(m_pid, signal);
      if (!WaitFor([this] { return !Running(); }, 30)) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return -1;
      }
    }
    if (WIFEXITED(m_status)) return WEXITSTATUS(m_status);
    return WIFSIGNALED(m_status) ? 128 + WTERMSIG(m_status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_status = 0;
};

// A mosquitto broker on 127.0.0.1:port, configured by the lines given plus
// the listener; no persistence, so a restart forgets the retained messages.
class Broker {
 public:
  Broker(fs::path folder, int port) : m_folder(std::move(folder)), m_port(port) {}
  int Port() const { return m_port; }
  bool Start(const std::string& config = "allow_anonymous true\n") {
    fs::create_directories(m_folder);
    const fs::path conf = m_folder / "mosquitto.conf";
    Write(conf, "listener " + std::to_string(m_port) + " 127.0.0.1\npersistence false\n" + config);
    m_process.reset(new Process);
    m_process->Start({"mosquitto", "-c", conf.string()}, m_folder / "broker.out",
                     m_folder / "broker.log");
    return WaitFor([this] { return Listening(m_port); }, 20);
  }
  void Stop() {
    if (m_process) m_process->Stop();
    m_process.reset();
  }
  void Signal(int signal) {
    if (m_process) m_process->Signal(signal);
  }
  std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(m_port); }
  ~Broker() { Stop(); }

 private:
  fs::path m_folder;
  int m_port;
  std::unique_ptr<Process> m_process;
};

// mosquitto_sub recording "TOPIC PAYLOAD" lines of a topic filter.
class Subscriber {
 public:
  Subscriber(const fs::path& file, int port, const std::string& filter,
             const std::vector<std::string>& extra = {})
      : m_file(file) {
    std::vector<std::string> argv = {"mosquitto_sub", "-h", "127.0.0.1", "-p",
                                     std::to_string(port), "-v", "-t", filter};
    argv.insert(argv.end(), extra.begin(), extra.end());
    m_process.Start(argv, file, file.string() + ".err");
  }
  std::string Text() const { return Read(m_file); }
  bool Has(const std::string& line) const {
    return ("\n" + Text()).find("\n" + line + "\n") != std::string::npos;
  }

 private:
  fs::path m_file;
  Process m_process;
};

// The retained message of topic now, "" when it has none (mosquitto_sub's
// output kept in folder).
inline std::string Retained(const fs::path& folder, int port, const std::string& topic,
                            const std::string& extra = std::string()) {
  const Result r = RunIn(folder,
                         "mosquitto_sub -h 127.0.0.1 -p " + std::to_string(port) + " -t '" + topic +
                             "' --retained-only -C 1 -W 2 " + extra);
  std::string text = r.out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace kwtest

#endif  // KW_RUN_PROCESSES_H
