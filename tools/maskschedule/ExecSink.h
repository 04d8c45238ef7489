// --exec: each changed view of a unit runs a program, without a shell.
//
// The command is one string split on blanks into the program and its
// arguments; {id}, {name}, {view} and {value} (on/off) are filled in inside
// each word, so a name with blanks or quotes stays one argument. The
// environment adds MASK_UNIT_ID, MASK_UNIT_NAME and MASK_VIEWS ("0=on 3=off",
// every view of that switch).
//
// Runs for one unit keep their order: the next starts when the one before
// has ended. Units run side by side, at most kMaxRunning programs at once.
// A program still running after kTimeout seconds is killed (with the
// processes it started: each run is a process group of its own). A program
// that fails or cannot be started is logged with its status; nothing stops
// the service.
#ifndef MASKSCHEDULE_EXEC_SINK_H
#define MASKSCHEDULE_EXEC_SINK_H

#include <sys/types.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "SwitchSink.h"

class ExecSink : public SwitchSink {
 public:
  static const int kTimeoutSeconds = 10;
  static const size_t kMaxRunning = 32;

  explicit ExecSink(const std::string& command);
  // The words of the command; empty when it has none.
  const std::vector<std::string>& Words() const { return m_words; }

  void Deliver(const UnitSwitch& change) override;
  // Reaps the programs that ended, kills those past their time and starts
  // the runs that may start. Call after SIGCHLD and once a second.
  void Poll();
  // Whether a run is waiting or running.
  bool Busy() const { return !m_running.empty() || !m_queued.empty(); }

 private:
  struct Run {
    int unit;
    std::vector<std::string> argv;
    std::vector<std::string> env;  // the added variables, NAME=VALUE
    std::string what;              // for the log: "unit 1 Gate view 0 on"
  };
  struct Running {
    Run run;
    double started;  // monotonic seconds
  };
  void StartRuns();
  bool Spawn(Run& run, pid_t* pid);

  std::vector<std::string> m_words;
  std::map<int, std::deque<Run>> m_queued;  // per unit, in order
  std::map<pid_t, Running> m_running;
  std::map<int, pid_t> m_unitRunning;  // unit -> its running program
};

#endif  // MASKSCHEDULE_EXEC_SINK_H
