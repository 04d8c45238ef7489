// run: the schedule as a service. Its loop waits on the signals (a
// signalfd), the schedule file's folder (inotify) and the broker's schedule
// messages, and calls OnTimer once a second with the local time.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>

#include "ExecSink.h"
#include "FleetSchedule.h"
#include "MqttSink.h"
#include "Run.h"
#include "RunLog.h"
#include "RunService.h"
#include "ScheduleSignature.h"
#include "ScheduleWatch.h"
#include "SystemdNotify.h"

namespace {

// The options of a run: the command line's, else the config file's.
class RunOptions {
 public:
  // The config file is read once, here, so an unreadable file or an unknown key ends the command
  // before any option is looked up; m_args is kept by reference and must outlive this object.
  explicit RunOptions(const CommandArgs& args) : m_args(args) {
    if (args.Has("--config")) ReadConfig(args.Value("--config"));
  }
  bool Has(const char* option) const {
    // option + 2 skips the leading "--", so Has("--exec") also finds an "exec" line; callers must
    // pass options with their dashes.
    return m_args.Has(option) || m_config.count(option + 2) != 0;
  }
  // A config value may start with $CREDENTIALS_DIRECTORY, the folder where
  // systemd puts the credentials it loads for the service (LoadCredential=).
  std::string Value(const char* option) const {
    // The command line wins over the config file for every option.
    if (m_args.Has(option)) return m_args.Value(option);
    auto it = m_config.find(option + 2);
    if (it == m_config.end()) return std::string();
    static const std::string kCredentials = "$CREDENTIALS_DIRECTORY";
    // Only a value that starts with the literal text is expanded: "$CREDENTIALS_DIRECTORY/mqtt"
    // with the variable set to "/run/credentials/x" gives "/run/credentials/x/mqtt".
    if (it->second.compare(0, kCredentials.size(), kCredentials) == 0) {
      const char* folder = getenv("CREDENTIALS_DIRECTORY");
      if (!folder || !*folder)
        Fail(kExitUsage, "--config: " + it->first + " names $CREDENTIALS_DIRECTORY, which is not "
                         "set (systemd sets it with LoadCredential=)");
      return folder + it->second.substr(kCredentials.size());
    }
    return it->second;
  }
  bool Flag(const char* option) const {
    if (m_args.Has(option)) return true;
    auto it = m_config.find(option + 2);
    // On the command line, presence alone sets a flag; in the config, "yes", "true", "1" or a bare
    // key with no value sets it, and any other value, such as "no", leaves it off.
    return it != m_config.end() && (it->second == "yes" || it->second == "true" ||
                                    it->second == "1" || it->second.empty());
  }
  std::string Schedule() const {
    // An operand beats the config's schedule line, and more than one operand is a usage error.
    if (m_args.Operands().size() > 1) m_args.Usage("run takes one schedule FILE");
    if (!m_args.Operands().empty()) return m_args.Operands()[0];
    auto it = m_config.find("schedule");
    if (it == m_config.end() || it->second.empty())
      m_args.Usage("run needs a schedule FILE (or 'schedule = FILE' in --config)");
    return it->second;
  }

 private:
  // "key = value" lines; keys are the long options without "--", and
  // "schedule" for FILE; blank lines and lines starting with # are skipped.
  void ReadConfig(const std::string& path) {
    // "config" is not among these keys, so a config file cannot name another config file.
    static const char* const kKeys[] = {"schedule",      "units",          "exec",
                                        "mqtt",          "topic-prefix",   "schedule-topic",
                                        "schedule-key",  "schedule-max-bytes", "credentials",
                                        "tls-ca",        "ha-discovery"};
    std::ifstream in(path);
    if (!in) Fail(kExitIo, Format("cannot open %s: %s", path.c_str(), strerror(errno)));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      // Spaces, tabs and carriage returns are trimmed, so a file with CRLF line ends reads the
      // same as one with LF.
      auto trim = [](std::string s) {
        const size_t a = s.find_first_not_of(" \t\r");
        const size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
      };
      line = trim(line);
      if (line.empty() || line[0] == '#') continue;
      // A line without '=' takes the whole line as its key and an empty value, which Flag reads as
      // set; a repeated key keeps its last value.
      const size_t eq = line.find('=');
      const std::string key = trim(line.substr(0, eq));
      bool known = false;
      for (const char* k : kKeys) known = known || key == k;
      if (!known)
        Fail(kExitUsage, Format("%s line %d: unknown setting '%s'", path.c_str(), number,
                                key.c_str()));
      m_config[key] = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
    }
  }

  const CommandArgs& m_args;
  std::map<std::string, std::string> m_config;
};

// Signals read through a signalfd: blocked for the whole process, so the
// connection thread never takes them.
int BlockSignals() {
  // The mask is set on this thread only; threads started after this call inherit it, which is why
  // the broker's connection is started later.
  sigset_t set;
  sigemptyset(&set);
  // SIGCHLD is read and dropped by the loop; it only wakes poll, so exec->Poll runs at the end of
  // that pass.
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // With SIGPIPE ignored, a write to a closed pipe or socket fails with EPIPE instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);
  return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

// Milliseconds until the next whole second of the real-time clock.
int MillisecondsToNextSecond() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // At tv_nsec 250000000 this gives 1000 - 250 + 1 = 751 ms; the extra millisecond lands just past
  // the boundary, so the next LocalNow falls in the new second.
  return (int)(1000 - ts.tv_nsec / 1000000) + 1;
}

// Any difference counts, so a clock set back also makes a new second; wDayOfWeek and wMilliseconds
// are left out.
bool SameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

}  // namespace

int CmdRun(const CommandArgs& args) {
  RunOptions options(args);
  // The schedule path is settled first, so a missing or doubled FILE is reported before any other
  // file is opened.
  const std::string path = options.Schedule();
  UnitNames names;
  if (options.Has("--units")) names = ReadUnitNames(options.Value("--units"));

  std::unique_ptr<ExecSink> exec;
  if (options.Has("--exec")) {
    exec.reset(new ExecSink(options.Value("--exec")));
    if (exec->Words().empty()) args.Usage("--exec needs a program");
  }

  const std::string scheduleTopic = options.Value("--schedule-topic");
  FleetSettings fleet;
  fleet.maxBytes = kDefaultScheduleMaxBytes;
  if (options.Has("--schedule-max-bytes")) {
    long long n = 0;
    // Accepts 1 up to 2^40 bytes; anything outside that range, or not a number, is a usage error.
    if (!ParseInt(options.Value("--schedule-max-bytes"), 1, 1LL << 40, &n))
      args.Usage("--schedule-max-bytes takes a number of bytes");
    fleet.maxBytes = (size_t)n;
  }
  if (options.Has("--schedule-key")) {
    // A key without a topic would never be used, so the pairing is enforced.
    if (scheduleTopic.empty()) args.Usage("--schedule-key goes with --schedule-topic");
    fleet.publicKey = ReadPublicKey(options.Value("--schedule-key"));
  }

  std::unique_ptr<MqttLibrary> mqttLibrary;
  std::unique_ptr<MqttSink> mqtt;
  if (options.Has("--mqtt")) {
    MqttSettings settings;
    settings.caFile = options.Value("--tls-ca");
    ParseMqttUrl(options.Value("--mqtt"), &settings);
    if (options.Has("--credentials")) ReadCredentials(options.Value("--credentials"), &settings);
    std::string prefix = options.Has("--topic-prefix") ? options.Value("--topic-prefix")
                                                       : std::string("maskschedule");
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (prefix.empty()) args.Usage("--topic-prefix must not be empty");
    char host[256] = "";
    // The buffer starts zeroed and gethostname gets one byte less, so a truncated name still ends
    // in NUL; with the pid added, two services on one host get client ids such as
    // "maskschedule-rec1-4242" and "maskschedule-rec1-4243".
    gethostname(host, sizeof(host) - 1);
    settings.clientId = Format("maskschedule-%s-%d", host, (int)getpid());
    mqttLibrary.reset(new MqttLibrary);
    mqtt.reset(new MqttSink(settings, prefix, scheduleTopic, options.Flag("--ha-discovery")));
  } else {
    // Broker-only options without --mqtt are refused rather than silently ignored.
    for (const char* option : {"--topic-prefix", "--schedule-topic", "--credentials", "--tls-ca",
                               "--ha-discovery"})
      if (options.Has(option)) args.Usage(std::string(option) + " goes with --mqtt");
  }

  // Signals are blocked only after every option has been checked, and before mqtt->Start starts
  // its thread.
  const int signals = BlockSignals();
  if (signals < 0) Fail(kExitIo, Format("cannot read signals: %s", strerror(errno)));

  RunService service(path, names);
  if (exec) service.AddSink(exec.get());
  if (mqtt) service.AddSink(mqtt.get());
  std::string refused;
  int failure = kExitOk;
  // Start leaves kExitIo or kExitInvalid in failure; without a schedule topic that code ends the
  // command, with one the loop runs with nothing in force until TakeFleetSchedule loads a
  // schedule.
  if (!service.Start(LocalNow(), &failure)) {
    // A recorder of a fleet may start before its first schedule arrives.
    if (scheduleTopic.empty()) Fail(failure, "no schedule to run (" + path + ")");
    LogWarning("no schedule in force until one comes from the broker");
  }
  if (mqtt) {
    // The first report always goes out before the connection starts, with refused still empty.
    mqtt->ReportSchedule(ScheduleReport(service.Facts(), refused));
    if (!mqtt->Start()) return kExitIo;
  }
  // poll ignores an entry whose fd is negative, so a watch without an fd, or a run without --mqtt,
  // costs nothing in the array below.
  ScheduleWatch watch(path);
  // READY is sent only after the first load and the broker's start, so systemd sees the service up
  // once a schedule is in force or known to be missing.
  SystemdNotify("READY=1");
  LogInfo(Format("running %s%s%s", path.c_str(), exec ? ", --exec" : "", mqtt ? ", --mqtt" : ""));

  // Starting from now keeps the second that Start already delivered from being ticked again.
  SYSTEMTIME last = LocalNow();
  int exitCode = kExitOk;
  for (bool running = true; running;) {
    pollfd fds[3] = {{signals, POLLIN, 0}, {watch.Fd(), POLLIN, 0},
                     {mqtt ? mqtt->WakeFd() : -1, POLLIN, 0}};
    // While an --exec program is running, the loop wakes at least every 100 ms so exec->Poll sees
    // it end; otherwise it wakes once per second.
    const int timeout = exec && exec->Busy() ? std::min(100, MillisecondsToNextSecond())
                                             : MillisecondsToNextSecond();
    // EINTR just goes round the loop again; any other poll error ends the service with kExitIo.
    if (poll(fds, 3, timeout) < 0 && errno != EINTR) {
      LogError(Format("poll: %s", strerror(errno)));
      exitCode = kExitIo;
      break;
    }
    bool reload = false, forced = false;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      // The fd is nonblocking, so the loop drains every queued signal and stops when read fails;
      // three SIGHUPs in one pass make one reload.
      while (read(signals, &info, sizeof(info)) == (ssize_t)sizeof(info)) {
        if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) {
          LogInfo(Format("%s: stopping", strsignal((int)info.ssi_signo)));
          running = false;
        } else if (info.ssi_signo == SIGHUP) {
          // SIGHUP forces the reload, so even identical bytes are loaded again and the state is
          // sent again.
          reload = forced = true;
        }
      }
    }
    // A stop skips this pass's reload and tick.
    if (!running) break;
    // A file change alone is not forced, so a replaced file with the same bytes is left alone by
    // Load's SHA-256 check.
    if (watch.Fd() >= 0 && (fds[1].revents & POLLIN) && watch.Changed()) reload = true;
    if (reload) {
      std::string why;
      // Load logs any refusal itself, so why is not used here.
      service.Reload(LocalNow(), forced ? "reloaded (SIGHUP)" : "reloaded (file replaced)",
                     forced, &why);
      // The report carries the last broker refusal along with the facts of the file reload.
      if (mqtt) mqtt->ReportSchedule(ScheduleReport(service.Facts(), refused));
    }
    if (mqtt && (fds[2].revents & POLLIN)) {
      // Payloads are taken in arrival order, and refused is overwritten each time, so each report
      // carries the outcome of the payload just taken.
      for (const std::string& payload : mqtt->TakeSchedules()) {
        refused = TakeFleetSchedule(payload, fleet, service);
        mqtt->ReportSchedule(ScheduleReport(service.Facts(), refused));
      }
    }
    const SYSTEMTIME now = LocalNow();
    // Only a new second ticks the engine, so extra wakes from signals or the watch do not fire
    // rules twice.
    if (!SameSecond(now, last)) {
      last = now;
      service.Tick(now);
      // The watchdog is fed only when a tick ran, so a loop that stops ticking stops feeding it.
      SystemdWatchdog();
    }
    // Runs on every pass, including the 100 ms wakes.
    if (exec) exec->Poll();
  }
  // STOPPING is sent before the broker is stopped.
  SystemdNotify("STOPPING=1");
  if (mqtt) mqtt->Stop();
  close(signals);
  return exitCode;
}
