/*
 * Turns each switch change into queued program runs and drives them to their end. Deliver queues
 * one Run per view under the unit's id and calls StartRuns; Poll reaps ended children, kills those
 * past kTimeoutSeconds and calls StartRuns again. m_queued holds waiting runs per unit, m_running
 * holds launched ones by pid, and m_unitRunning marks a unit busy until Poll reaps its program, so
 * one unit's runs never overlap.
 */
#include "ExecSink.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

#include "RunLog.h"
#include "ToolBase.h"

extern char** environ;

namespace {

double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// At each '{' the first key that matches is replaced by its value, and a '{' that starts no key is
// copied as it is. Inserted values are not scanned again, so a name holding "{id}" stays literal.
// Example: "--unit={id}" with id 7 gives "--unit=7".
std::string Fill(const std::string& word, const std::map<std::string, std::string>& values) {
  std::string out;
  for (size_t i = 0; i < word.size();) {
    bool replaced = false;
    if (word[i] == '{') {
      for (const auto& v : values) {
        if (word.compare(i, v.first.size(), v.first) == 0) {
          out += v.second;
          i += v.first.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += word[i++];
  }
  return out;
}

std::string StatusText(int status) {
  if (WIFEXITED(status)) return Format("exited with status %d", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return Format("ended by signal %d", WTERMSIG(status));
  return "ended";
}

}  // namespace

// Runs of blanks make no empty word, and quotes are ordinary characters: "notify  {id} {value}"
// gives three words.
ExecSink::ExecSink(const std::string& command) {
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!word.empty()) m_words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) m_words.push_back(word);
}

void ExecSink::Deliver(const UnitSwitch& change) {
  // Built once from every view, so each run of this change gets the same MASK_VIEWS, such as "0=on
  // 3=off" for views 0 and 3.
  std::string views;
  for (const ViewValue& v : change.views)
    views += Format("%s%d=%s", views.empty() ? "" : " ", v.view, ValueText(v.on));
  for (const ViewValue& v : change.views) {
    const std::map<std::string, std::string> values = {
        {"{id}", std::to_string(change.id)},
        {"{name}", change.name},
        {"{view}", std::to_string(v.view)},
        {"{value}", ValueText(v.on)}};
    Run run;
    run.unit = change.id;
    for (const std::string& w : m_words) run.argv.push_back(Fill(w, values));
    run.env = {"MASK_UNIT_ID=" + std::to_string(change.id), "MASK_UNIT_NAME=" + change.name,
               "MASK_VIEWS=" + views};
    run.what = Format("unit %d %s view %d %s", change.id, change.name.c_str(), v.view,
                      ValueText(v.on));
    m_queued[change.id].push_back(std::move(run));
  }
  StartRuns();
}

void ExecSink::Poll() {
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while no child has ended and a negative value when there are none; either
    // ends the loop. A child not in m_running is still reaped, then skipped.
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) break;
    auto it = m_running.find(pid);
    if (it == m_running.end()) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      LogError(Format("command for %s: %s %s", it->second.run.what.c_str(),
                      it->second.run.argv[0].c_str(), StatusText(status).c_str()));
    m_unitRunning.erase(it->second.run.unit);
    m_running.erase(it);
  }
  const double now = MonotonicSeconds();
  for (auto& entry : m_running) {
    // started becomes -1 after the kill, so each program is killed once and stays in m_running
    // until a later Poll reaps it.
    if (now - entry.second.started >= kTimeoutSeconds && entry.second.started > 0) {
      LogError(Format("command for %s: %s still running after %d s, killed",
                      entry.second.run.what.c_str(), entry.second.run.argv[0].c_str(),
                      kTimeoutSeconds));
      // setpgroup 0 makes each run a process group whose id is its pid, so -pid also reaches the
      // programs it started.
      kill(-entry.first, SIGKILL);
      kill(entry.first, SIGKILL);
      entry.second.started = -1;  // killed: reaped by a later Poll
    }
  }
  StartRuns();
}

void ExecSink::StartRuns() {
  // Units are visited in id order, and each gives at most its front run per pass; the pass stops
  // once kMaxRunning programs run.
  for (auto it = m_queued.begin(); it != m_queued.end() && m_running.size() < kMaxRunning;) {
    if (m_unitRunning.count(it->first)) {
      ++it;
      continue;
    }
    Run run = std::move(it->second.front());
    it->second.pop_front();
    pid_t pid = 0;
    // The run is already popped, so one that cannot be spawned is dropped after Spawn logs it; the
    // unit's later runs wait for a later pass.
    if (Spawn(run, &pid)) {
      m_unitRunning[run.unit] = pid;
      m_running[pid] = Running{std::move(run), MonotonicSeconds()};
    }
    if (it->second.empty())
      it = m_queued.erase(it);
    else
      ++it;
  }
}

bool ExecSink::Spawn(Run& run, pid_t* pid) {
  std::vector<char*> argv;
  for (std::string& a : run.argv) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  // Inherited MASK_UNIT_ID, MASK_UNIT_NAME and MASK_VIEWS are left out, so the values in run.env
  // are the only ones the program sees.
  for (char** e = environ; *e; ++e) {
    const char* eq = strchr(*e, '=');
    const std::string name(*e, eq ? (size_t)(eq - *e) : strlen(*e));
    if (name == "MASK_UNIT_ID" || name == "MASK_UNIT_NAME" || name == "MASK_VIEWS") continue;
    envText.push_back(*e);
  }
  for (const std::string& e : run.env) envText.push_back(e);
  // envText is complete before pointers into its strings are taken; growing it afterwards could
  // move them.
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  // The service blocks the signals it reads through a signalfd: the
  // program gets them back, with their default actions.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                      POSIX_SPAWN_SETPGROUP);
  const int error = posix_spawnp(pid, argv[0], nullptr, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    LogError(Format("command for %s: cannot run %s: %s", run.what.c_str(), argv[0],
                    strerror(error)));
    return false;
  }
  return true;
}
