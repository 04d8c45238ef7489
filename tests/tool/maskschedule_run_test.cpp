// maskschedule run, installed into a scratch prefix and run as a service:
// the real clock moved by libfaketime, a real mosquitto broker on
// 127.0.0.1, real commands. What it delivers is compared with what
// 'simulate' and 'state' say of the same schedule.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunProcesses.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWork = KW_WORK_DIR;

using kwtest::Broker;
using kwtest::FreePort;
using kwtest::Process;
using kwtest::Read;
using kwtest::Result;
using kwtest::Subscriber;
using kwtest::WaitFor;
using kwtest::Write;

std::string Program() { return kwtest::InstalledProgram(kWork).string(); }

Result Tool(const fs::path& folder, const std::string& args) {
  return kwtest::RunIn(folder, "'" + Program() + "' " + args);
}

// A folder of its own for one test.
fs::path Folder(const std::string& name) {
  const fs::path folder = kWork / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// One rule of a schedule in the JSON form 'import' reads.
std::string Rule(const char* time, const char* days, const std::string& units,
                 const char* mask = "[1,0,0,0,0]", const char* enable = "[1,0,0,0,0]") {
  return std::string("{\"mask\": ") + mask + ", \"enable\": " + enable + ", \"time\": \"" + time +
         "\", \"weekdays\": " + days + ", \"units\": " + units + "}";
}

const char kEveryDay[] = "[\"SUN\",\"MON\",\"TUE\",\"WED\",\"THU\",\"FRI\",\"SAT\"]";

// Writes the schedule of rules to folder/name with 'import'.
void MakeSchedule(const fs::path& folder, const std::string& name,
                  const std::vector<std::string>& rules) {
  std::string json = "{\"format\": \"maskschedule\", \"version\": 1, \"rules\": [";
  for (size_t i = 0; i < rules.size(); ++i) json += (i ? ",\n" : "\n") + rules[i];
  json += "]}";
  Write(folder / (name + ".json"), json);
  Result r = Tool(folder, "import '" + name + ".json' '" + name + "'");
  ASSERT_EQ(0, r.code) << r.err;
}

// A script that appends its arguments, one line per run, to folder/runs.txt.
std::string Recorder(const fs::path& folder) {
  const fs::path script = folder / "record.sh";
  // One write per run, so runs of several units never mix within a line.
  Write(script, "#!/bin/sh\nline=\nfor a in \"$@\"; do line=\"$line$a|\"; done\n"
                "printf '%s%s\\n' \"$line\" \"$MASK_VIEWS\" >>'" +
                    (folder / "runs.txt").string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  return script.string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The service: maskschedule run with args, its clock set by libfaketime
// when faketime is given ("@2024-03-04 23:57:30 x60": from that moment, 60
// times as fast). The library is preloaded as the faketime program does,
// without that program in between, so signals reach the service itself.
class Service {
 public:
  Service(const fs::path& folder, const std::vector<std::string>& args,
          const std::string& faketime = std::string(), std::vector<std::string> env = {})
      : m_log(folder / "service.log") {
    std::vector<std::string> argv = {Program(), "run"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!faketime.empty())
      env.insert(env.end(), {"LD_PRELOAD=" KW_LIBFAKETIME, "FAKETIME=" + faketime});
    m_process.Start(argv, folder / "service.out", m_log, env);
  }
  std::string Log() const { return Read(m_log); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  bool Running() { return m_process.Running(); }
  void Signal(int signal) { m_process.Signal(signal); }
  int Stop(int signal = SIGTERM) { return m_process.Stop(signal); }

 private:
  fs::path m_log;
  Process m_process;
};

// unit id, view -> on
using ViewValues = std::map<std::pair<int, int>, bool>;

ViewValues StateAt(const fs::path& folder, const std::string& file, const std::string& at) {
  Result r = Tool(folder, "state '" + file + "' --json --at '" + at + "'");
  EXPECT_EQ(0, r.code) << r.err;
  ViewValues values;
  const nlohmann::json state = nlohmann::json::parse(r.out);
  for (const auto& unit : state["units"])
    for (const auto& view : unit["views"])
      if (view["set"].get<bool>())
        values[{unit["id"].get<int>(), view["view"].get<int>()}] = view["on"].get<bool>();
  return values;
}

struct Change {
  int id, view;
  bool on;
  bool operator==(const Change& o) const { return id == o.id && view == o.view && on == o.on; }
};
std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << c.id << "/" << c.view << "=" << (c.on ? "on" : "off");
}

// What a service started at `from` (a local time) delivers until `to`, per
// unit in order: the state at from, view by view, then each change
// 'simulate' reports after from.
std::map<int, std::vector<Change>> Expected(const fs::path& folder, const std::string& file,
                                            const std::string& from, const std::string& to) {
  ViewValues now = StateAt(folder, file, from);
  std::map<int, std::vector<Change>> expected;
  for (const auto& v : now) expected[v.first.first].push_back({v.first.first, v.first.second, v.second});
  Result r = Tool(folder, "simulate '" + file + "' --from " + from.substr(0, 10) + " --days 2");
  EXPECT_EQ(0, r.code) << r.err;
  for (const std::string& line : Lines(r.out)) {
    if (line.empty() || line[0] == '#') continue;
    // "2024-03-05 Tue 00:01:00  unit 2 Yard: view 3 off, view 1 on"
    const std::string moment = line.substr(0, 10) + " " + line.substr(15, 8);
    if (moment <= from || moment > to) continue;
    const int id = atoi(line.c_str() + line.find("unit ") + 5);
    std::istringstream views(line.substr(line.rfind(": ") + 2));
    for (std::string word, value; views >> word >> word >> value;) {
      const int view = atoi(word.c_str());
      const bool on = value.rfind("on", 0) == 0;
      auto it = now.find({id, view});
      if (it != now.end() && it->second == on) continue;
      now[{id, view}] = on;
      expected[id].push_back({id, view, on});
    }
  }
  return expected;
}

size_t Count(const std::map<int, std::vector<Change>>& changes) {
  size_t n = 0;
  for (const auto& c : changes) n += c.second.size();
  return n;
}

// The runs the recorder saw, per unit in order ("ID|VIEW|VALUE|VIEWS").
std::map<int, std::vector<Change>> Runs(const fs::path& folder) {
  std::map<int, std::vector<Change>> runs;
  for (const std::string& line : Lines(Read(folder / "runs.txt"))) {
    int id = 0, view = 0;
    char value[8] = "";
    if (sscanf(line.c_str(), "%d|%d|%7[a-z]|", &id, &view, value) == 3)
      runs[id].push_back({id, view, std::string(value) == "on"});
  }
  return runs;
}

// The values the subscriber saw per unit, in order, a value repeated on a
// reconnection counted once.
std::map<int, std::vector<Change>> Published(const std::string& text, const std::string& prefix) {
  std::map<std::pair<int, int>, std::vector<bool>> topics;
  std::map<int, std::vector<Change>> published;
  for (const std::string& line : Lines(text)) {
    int id = 0, view = 0;
    char value[8] = "";
    if (sscanf(line.c_str(), (prefix + "/%d/%d %7s").c_str(), &id, &view, value) != 3) continue;
    std::vector<bool>& seen = topics[{id, view}];
    const bool on = std::string(value) == "on";
    if (!seen.empty() && seen.back() == on) continue;
    seen.push_back(on);
    published[id].push_back({id, view, on});
  }
  return published;
}

// Per unit, the changes of each view in order (the order across views of
// one unit may differ between a command and the broker only in time, not
// per view).
std::map<std::pair<int, int>, std::vector<bool>> PerView(
    const std::map<int, std::vector<Change>>& changes) {
  std::map<std::pair<int, int>, std::vector<bool>> views;
  for (const auto& unit : changes)
    for (const Change& c : unit.second) views[{c.id, c.view}].push_back(c.on);
  return views;
}

class MaskScheduleRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::create_directories(kWork);
    ASSERT_EQ(0, kwtest::InstallInto(kWork)) << Read(kWork / "install.log");
  }
};

// Rules around midnight from Monday to Tuesday 5 March 2024: the service
// runs on the clock libfaketime gives it at 60 times its speed.
std::vector<std::string> MidnightRules() {
  const std::string gate = "[{\"id\": 1, \"name\": \"Gate\"}]";
  const std::string yard = "[{\"id\": 2, \"name\": \"Yard\"}]";
  const std::string both = "[{\"id\": 1, \"name\": \"Gate\"}, {\"id\": 2, \"name\": \"Yard\"}]";
  return {
      Rule("12:00:00", "[\"MON\"]", gate, "[0,0,1,0,0]", "[0,0,1,0,0]"),
      Rule("23:58:00", "[\"MON\"]", both, "[1,1,0,0,0]", "[1,1,0,0,0]"),
      Rule("23:59:00", "[\"MON\"]", gate, "[0,0,0,0,0]", "[1,0,0,0,0]"),
      Rule("23:59:30", "[\"MON\",\"TUE\"]", yard, "[0,0,0,1,0]", "[1,0,0,1,0]"),
      Rule("00:00:00", "[\"TUE\"]", gate, "[1,0,0,0,0]", "[1,0,0,0,0]"),
      Rule("00:01:00", "[\"TUE\"]", both, "[0,0,0,0,0]", "[0,1,0,1,0]"),
      Rule("00:02:00", kEveryDay, "[{\"id\": 1, \"name\": \"Gate\"}, {\"id\": 3, \"name\": \"Back\"}]",
           "[0,0,0,0,1]", "[1,0,0,0,1]"),
  };
}

// Each case starts the service at `from` and lets it run until `to` has
// passed on its clock: through midnight, and a restart in the middle of the
// switches (whose first deliveries are the 'state' at that moment).
TEST_F(MaskScheduleRun, SwitchesAsSimulateSaysThroughACommandAndTheBroker) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
  } cases[] = {
      {"midnight", "2024-03-04 23:57:30", "2024-03-05 00:02:30"},
      {"restart", "2024-03-05 00:00:40", "2024-03-05 00:02:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(std::string("clock-") + c.name);
    MakeSchedule(folder, "site.kws", MidnightRules());
    const auto expected = Expected(folder, "site.kws", c.from, c.to);
    Broker broker(folder / "broker", FreePort());
    ASSERT_TRUE(broker.Start());
    Subscriber sub(folder / "sub.txt", broker.Port(), "site/+/+");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / "sub.txt"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // subscribed
    Service service(folder,
                    {(folder / "site.kws").string(), "--exec", Recorder(folder) + " {id} {view} {value}", "--mqtt",
                     broker.Url(), "--topic-prefix", "site"},
                    std::string("@") + c.from + " x60");
    // Until both have seen every change up to `to`.
    EXPECT_TRUE(WaitFor(
        [&] {
          if (!service.Running()) return true;
          return Count(Runs(folder)) >= Count(expected) &&
                 PerView(Published(sub.Text(), "site")) == PerView(expected);
        },
        120))
        << service.Log();
    EXPECT_EQ(0, service.Stop());
    EXPECT_EQ(expected, Runs(folder)) << service.Log();
    EXPECT_EQ(PerView(expected), PerView(Published(sub.Text(), "site")));
  }
}


// Unit 1's view 0 on (or off) from midnight every day: whatever the clock
// says, the state is that value.
std::vector<std::string> AllDay(bool on) {
  return {Rule("00:00:00", kEveryDay, "[{\"id\": 1, \"name\": \"Gate\"}]",
               on ? "[1,0,0,0,0]" : "[0,0,0,0,0]")};
}

// A file put in place of another by a rename, as 'edit' and 'import' do.
void ReplaceByRename(const fs::path& from, const fs::path& to) {
  const fs::path temporary = to.string() + ".new";
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
  fs::rename(temporary, to);
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A new schedule put in place by a rename, a damaged one (refused, the old
// one stays), SIGHUP; each step converges on the state of the schedule in
// force.
TEST_F(MaskScheduleRun, ReloadsOnReplaceAndSighupAndRefusesADamagedFile) {
  const fs::path folder = Folder("reload");
  MakeSchedule(folder, "on.kws", AllDay(true));
  MakeSchedule(folder, "off.kws", AllDay(false));
  Write(folder / "damaged.kws", "not a schedule file at all");
  fs::copy_file(folder / "on.kws", folder / "site.kws");
  Service service(folder, {(folder / "site.kws").string(), "--exec",
                           Recorder(folder) + " {id} {view} {value}"});
  ASSERT_TRUE(WaitFor([&] { return Read(folder / "runs.txt") == "1|0|on|0=on\n"; }))
      << service.Log();

  struct Step {
    const char* what;
    const char* file;  // put in place by a rename; null: SIGHUP
    const char* runs;  // all runs so far
    const char* log;   // the log line's text, and how often it is there by now
    size_t times;
  } steps[] = {
      {"replaced", "off.kws", "1|0|on|0=on\n1|0|off|0=off\n", "reloaded (file replaced)", 1},
      {"damaged", "damaged.kws", "1|0|on|0=on\n1|0|off|0=off\n", "refused", 1},
      {"SIGHUP on the damaged file", nullptr, "1|0|on|0=on\n1|0|off|0=off\n", "refused", 2},
      {"replaced again", "on.kws", "1|0|on|0=on\n1|0|off|0=off\n1|0|on|0=on\n",
       "reloaded (file replaced)", 2},
      {"SIGHUP", nullptr, "1|0|on|0=on\n1|0|off|0=off\n1|0|on|0=on\n", "reloaded (SIGHUP)", 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.file)
      ReplaceByRename(folder / step.file, folder / "site.kws");
    else
      service.Signal(SIGHUP);
    EXPECT_TRUE(WaitFor([&] { return Occurrences(service.Log(), step.log) == step.times; }))
        << service.Log();
    EXPECT_TRUE(WaitFor([&] { return Read(folder / "runs.txt") == step.runs; }))
        << Read(folder / "runs.txt");
  }
  EXPECT_TRUE(service.Running());
  EXPECT_EQ(0, service.Stop(SIGINT));
}

// The faults of a broker: each case ends with the broker holding the
// state (retained), and the service still running.
TEST_F(MaskScheduleRun, CatchesUpWithTheBroker) {
  const std::vector<std::string> kCases = {"down at start", "restarted", "wrong password", "TLS"};
  for (const std::string& c : kCases) {
    SCOPED_TRACE(c);
    const fs::path folder = Folder("broker-" + std::to_string(&c - &kCases[0]));
    MakeSchedule(folder, "on.kws", AllDay(true));
    MakeSchedule(folder, "off.kws", AllDay(false));
    fs::copy_file(folder / "on.kws", folder / "site.kws");
    Broker broker(folder / "broker", FreePort());
    std::vector<std::string> args = {(folder / "site.kws").string(), "--mqtt", broker.Url(),
                                     "--topic-prefix", "site", "--exec",
                                     Recorder(folder) + " {id} {view} {value}"};
    std::string config = "allow_anonymous true\n";
    std::string subscriberOptions;
    if (c == "wrong password") {
      ASSERT_EQ(0, kwtest::Shell("mosquitto_passwd -c -b '" + (folder / "passwords").string() +
                                 "' camera right >/dev/null 2>&1"));
      config = "allow_anonymous true\npassword_file " + (folder / "passwords").string() + "\n";
      // Anonymous clients may read; the service must log in.
      Write(folder / "acl", "topic read #\nuser camera\ntopic readwrite #\n");
      config += "acl_file " + (folder / "acl").string() + "\n";
      Write(folder / "credentials", "camera\nwrong\n");
      args.insert(args.end(), {"--credentials", (folder / "credentials").string()});
    }
    if (c == "TLS") {
      const std::string d = "'" + folder.string() + "/";
      const std::string make =
          "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=test-ca -keyout " + d +
          "ca.key' -out " + d + "ca.crt' && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
          "-keyout " + d + "server.key' -out " + d + "server.csr' && printf 'subjectAltName=IP:127.0.0.1' >" + d +
          "ext' && openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.crt' -CAkey " + d +
          "ca.key' -CAcreateserial -days 2 -extfile " + d + "ext' -out " + d + "server.crt' && "
          // mosquitto started as root reads them as its own user.
          "chmod a+r " + d + "server.key' " + d + "server.crt' " + d + "ca.crt'";
      ASSERT_EQ(0, kwtest::Shell("(" + make + ") >'" + folder.string() + "/openssl.log' 2>&1"))
          << Read(folder / "openssl.log");
      config += "cafile " + (folder / "ca.crt").string() + "\ncertfile " +
                (folder / "server.crt").string() + "\nkeyfile " + (folder / "server.key").string() +
                "\n";
      args.insert(args.end(), {"--tls-ca", (folder / "ca.crt").string()});
      subscriberOptions = "--cafile '" + (folder / "ca.crt").string() + "'";
    }
    if (c != "down at start") {
      ASSERT_TRUE(broker.Start(config));
    }
    Service service(folder, args);
    auto retained = [&](const char* topic) {
      return kwtest::Retained(folder, broker.Port(), topic, subscriberOptions);
    };
    // The command switches whatever the broker does.
    EXPECT_TRUE(WaitFor([&] { return Read(folder / "runs.txt") == "1|0|on|0=on\n"; }))
        << service.Log();
    if (c == "down at start") {
      ASSERT_TRUE(broker.Start(config));
    } else if (c == "restarted") {
      ASSERT_TRUE(WaitFor([&] { return retained("site/1/0") == "on"; })) << service.Log();
      broker.Stop();
      // A switch while the broker is away.
      ReplaceByRename(folder / "off.kws", folder / "site.kws");
      EXPECT_TRUE(WaitFor([&] { return Read(folder / "runs.txt").find("1|0|off") != std::string::npos; }));
      ASSERT_TRUE(broker.Start(config));
      EXPECT_TRUE(WaitFor([&] { return retained("site/1/0") == "off"; }, 60)) << service.Log();
    } else if (c == "wrong password") {
      EXPECT_TRUE(WaitFor([&] { return service.Logged("refused the connection"); }))
          << service.Log();
      EXPECT_TRUE(service.Logged("<3>")) << service.Log();
      EXPECT_EQ("", retained("site/1/0"));
      // The service keeps trying: once the broker takes its password, it is in.
      ASSERT_EQ(0, kwtest::Shell("mosquitto_passwd -b '" + (folder / "passwords").string() +
                                 "' camera wrong >/dev/null 2>&1"));
      broker.Signal(SIGHUP);
    }
    if (c != "restarted") {
      EXPECT_TRUE(WaitFor([&] { return retained("site/1/0") == "on"; }, 60)) << service.Log();
    }
    EXPECT_EQ("online", retained("site/status"));
    EXPECT_TRUE(service.Running());
    EXPECT_EQ(0, service.Stop());
    EXPECT_EQ("offline", retained("site/status"));
  }
}

std::string Sha256(const fs::path& file) {
  return Read(file).empty() ? std::string()
                            : kwtest::RunIn(file.parent_path(), "sha256sum '" + file.string() + "'")
                                  .out.substr(0, 64);
}

// What a service reports on P/schedule, as JSON.
nlohmann::json Report(const fs::path& folder, int port, const std::string& prefix) {
  const std::string text = kwtest::Retained(folder, port, prefix + "/schedule");
  return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

bool Reports(const fs::path& folder, int port, const std::string& prefix, const std::string& sha,
             bool refused) {
  const nlohmann::json report = Report(folder, port, prefix);
  return report.is_object() && report.value("sha256", "") == sha &&
         report.contains("refused") == refused;
}

// Three recorders take their schedule from one topic: a publish moves them
// all, one that was stopped meanwhile takes it when it starts, garbage is
// refused by all.
TEST_F(MaskScheduleRun, AFleetFollowsOnePublish) {
  const fs::path folder = Folder("fleet");
  MakeSchedule(folder, "on.kws", AllDay(true));
  MakeSchedule(folder, "off.kws", AllDay(false));
  Broker broker(folder / "broker", FreePort());
  ASSERT_TRUE(broker.Start());
  std::vector<std::unique_ptr<Service>> services(3);
  auto start = [&](int i) {
    const fs::path own = folder / ("r" + std::to_string(i));
    fs::create_directories(own);
    services[i].reset(new Service(own, {(own / "site.kws").string(), "--mqtt", broker.Url(),
                                        "--topic-prefix", "r" + std::to_string(i),
                                        "--schedule-topic", "site/schedule"}));
  };
  for (int i = 0; i < 3; ++i) {
    fs::create_directories(folder / ("r" + std::to_string(i)));
    fs::copy_file(folder / "on.kws", folder / ("r" + std::to_string(i)) / "site.kws");
    start(i);
  }
  const std::string on = Sha256(folder / "on.kws"), off = Sha256(folder / "off.kws");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r" + std::to_string(i), on, false); }))
        << services[i]->Log();

  EXPECT_EQ(0, services[2]->Stop());
  Result published = Tool(folder, "publish off.kws --mqtt " + broker.Url() + " --topic site/schedule");
  ASSERT_EQ(0, published.code) << published.err;
  EXPECT_NE(std::string::npos, published.out.find(off)) << published.out;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r" + std::to_string(i), off, false); }))
        << services[i]->Log();
    EXPECT_EQ(Read(folder / "off.kws"), Read(folder / ("r" + std::to_string(i)) / "site.kws"));
  }
  start(2);
  EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r2", off, false); }))
      << services[2]->Log();
  EXPECT_EQ(Read(folder / "off.kws"), Read(folder / "r2" / "site.kws"));

  ASSERT_EQ(0, kwtest::Shell("mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.Port()) +
                             " -r -q 1 -t site/schedule -m 'not a schedule'"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r" + std::to_string(i), off, true); }))
        << services[i]->Log();
    EXPECT_EQ(Read(folder / "off.kws"), Read(folder / ("r" + std::to_string(i)) / "site.kws"));
    EXPECT_EQ(0, services[i]->Stop());
  }
}

// With --schedule-key only schedules signed by that key are taken.
TEST_F(MaskScheduleRun, TakesOnlySchedulesSignedByItsKey) {
  const fs::path folder = Folder("signed");
  MakeSchedule(folder, "on.kws", AllDay(true));
  MakeSchedule(folder, "off.kws", AllDay(false));
  for (const char* key : {"operator", "intruder"}) {
    Result r = Tool(folder, std::string("keygen ") + key + ".key");
    ASSERT_EQ(0, r.code) << r.err;
  }
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
            fs::status(folder / "operator.key").permissions());
  Broker broker(folder / "broker", FreePort());
  ASSERT_TRUE(broker.Start());
  fs::copy_file(folder / "on.kws", folder / "site.kws");
  Service service(folder, {(folder / "site.kws").string(), "--mqtt", broker.Url(),
                           "--topic-prefix", "r", "--schedule-topic", "site/schedule",
                           "--schedule-key", (folder / "operator.key.pub").string()});
  const std::string on = Sha256(folder / "on.kws"), off = Sha256(folder / "off.kws");
  ASSERT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r", on, false); }))
      << service.Log();
  const std::string pub = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.Port()) +
                          " -r -q 1 -t site/schedule ";
  const std::string publish = "publish off.kws --mqtt " + broker.Url() + " --topic site/schedule";
  struct Case {
    const char* what;
    std::string command;  // a shell command in the folder
  } cases[] = {
      {"unsigned", "'" + Program() + "' " + publish},
      {"another key", "'" + Program() + "' " + publish + " --sign intruder.key"},
      // The operator's signature, then one byte of the schedule changed.
      {"a byte changed", "'" + Program() + "' publish off.kws --mqtt " + broker.Url() +
                         " --topic staging --sign operator.key >/dev/null && "
                         "mosquitto_sub -h 127.0.0.1 -p " + std::to_string(broker.Port()) +
                         " -t staging -C 1 -W 3 -N > signed.bin && "
                         "printf 'X' | dd of=signed.bin bs=1 seek=100 conv=notrunc 2>/dev/null && " +
                         pub + "-f signed.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t refusals = Occurrences(service.Log(), "schedule from the broker refused");
    ASSERT_EQ(0, kwtest::Shell("cd '" + folder.string() + "' && " + c.command + " >/dev/null"));
    EXPECT_TRUE(WaitFor([&] {
      return Occurrences(service.Log(), "schedule from the broker refused") > refusals;
    })) << service.Log();
    EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r", on, true); }))
        << Report(folder, broker.Port(), "r");
    EXPECT_EQ(Read(folder / "on.kws"), Read(folder / "site.kws"));
  }
  Result signedPublish = Tool(folder, publish + " --sign operator.key");
  ASSERT_EQ(0, signedPublish.code) << signedPublish.err;
  EXPECT_TRUE(WaitFor([&] { return Reports(folder, broker.Port(), "r", off, false); }))
      << service.Log();
  EXPECT_EQ(Read(folder / "off.kws"), Read(folder / "site.kws"));
  EXPECT_EQ(0, service.Stop());
}

// A command that hangs is killed after 10 s while the other units' go on;
// a failing one is logged; names with blanks and quotes arrive as one
// argument each; one unit's runs keep their order.
TEST_F(MaskScheduleRun, CommandsThatHangOrFailDoNotStopTheOthers) {
  const fs::path folder = Folder("commands");
  MakeSchedule(folder, "site.kws",
               {Rule("00:00:00", kEveryDay,
                     R"([{"id": 1, "name": "Gate \"A\" x"}, {"id": 2, "name": "Yard 'east'"}])",
                     "[1,1,0,0,0]", "[1,1,0,0,0]")});
  const fs::path script = folder / "command.sh";
  Write(script, "#!/bin/sh\n" + Read(Recorder(folder)).substr(10) +
                    "[ \"$1\" = 1 ] && [ \"$3\" = 0 ] && exec sleep 600\n"
                    "[ \"$1\" = 2 ] && exit 3\nexit 0\n");
  fs::permissions(script, fs::perms::owner_all);
  Service service(folder, {(folder / "site.kws").string(), "--exec",
                           script.string() + " {id} {name} {view} {value}"});
  const std::string hung = "1|Gate \"A\" x|0|on|0=on 1=on\n";
  ASSERT_TRUE(WaitFor([&] {
    const std::string runs = Read(folder / "runs.txt");
    return runs.find(hung) != std::string::npos &&
           runs.find("2|Yard 'east'|0|on|0=on 1=on\n") < runs.find("2|Yard 'east'|1|on|") &&
           runs.find("2|Yard 'east'|1|on|0=on 1=on\n") != std::string::npos;
  })) << service.Log();
  // Unit 1's second run waits for its first, which hangs.
  EXPECT_EQ(std::string::npos, Read(folder / "runs.txt").find("1|Gate \"A\" x|1|"));
  EXPECT_TRUE(WaitFor([&] { return service.Logged("exited with status 3"); })) << service.Log();
  EXPECT_TRUE(service.Logged("<3>command for unit 2 Yard 'east' view 0 on: ")) << service.Log();
  EXPECT_TRUE(WaitFor([&] { return service.Logged("still running after 10 s, killed"); }, 60))
      << service.Log();
  EXPECT_TRUE(WaitFor([&] {
    return Read(folder / "runs.txt").find("1|Gate \"A\" x|1|on|0=on 1=on\n") != std::string::npos;
  })) << service.Log();
  EXPECT_TRUE(service.Running());
  EXPECT_EQ(0, service.Stop());
}


// As systemd runs it: the settings from a config file (credentials from
// the folder systemd loads them to), READY=1 and WATCHDOG=1 sent to the
// socket NOTIFY_SOCKET names, and a unit file whose sandbox systemd rates
// as exposed little.
TEST_F(MaskScheduleRun, RunsAsASystemdService) {
  const fs::path folder = Folder("systemd");
  MakeSchedule(folder, "site.kws", AllDay(true));
  Broker broker(folder / "broker", FreePort());
  ASSERT_EQ(0, kwtest::Shell("mosquitto_passwd -c -b '" + (folder / "passwords").string() +
                             "' camera secret >/dev/null 2>&1"));
  Write(folder / "acl", "topic read #\nuser camera\ntopic readwrite #\n");
  ASSERT_TRUE(broker.Start("allow_anonymous true\npassword_file " + (folder / "passwords").string() +
                           "\nacl_file " + (folder / "acl").string() + "\n"));
  fs::create_directories(folder / "credentials");
  Write(folder / "credentials" / "mqtt", "camera\nsecret\n");
  Write(folder / "site.conf", "# the site\nschedule = " + (folder / "site.kws").string() +
                                  "\nexec = " + Recorder(folder) + " {id} {view} {value}\n"
                                  "mqtt = " + broker.Url() + "\ntopic-prefix = site\n"
                                  "credentials = $CREDENTIALS_DIRECTORY/mqtt\n"
                                  "ha-discovery = yes\n");

  const fs::path socketPath = folder / "notify.socket";
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  Service service(folder, {"--config", (folder / "site.conf").string()}, "",
                  {"NOTIFY_SOCKET=" + socketPath.string(), "WATCHDOG_USEC=1000000",
                   "CREDENTIALS_DIRECTORY=" + (folder / "credentials").string()});
  std::set<std::string> told;
  EXPECT_TRUE(WaitFor([&] {
    char buffer[256];
    const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n > 0) told.insert(std::string(buffer, (size_t)n));
    return told.count("READY=1") && told.count("WATCHDOG=1");
  })) << service.Log();
  EXPECT_TRUE(WaitFor([&] { return Read(folder / "runs.txt") == "1|0|on|0=on\n"; }))
      << service.Log();
  EXPECT_TRUE(WaitFor([&] { return kwtest::Retained(folder, broker.Port(), "site/1/0") == "on"; }))
      << service.Log();
  // Home Assistant finds a binary sensor for the view.
  const nlohmann::json discovery = nlohmann::json::parse(
      kwtest::Retained(folder, broker.Port(), "homeassistant/binary_sensor/site/1_0/config"),
      nullptr, false);
  EXPECT_EQ("site/1/0", discovery.value("state_topic", "")) << discovery;
  EXPECT_EQ("site/status", discovery.value("availability_topic", "")) << discovery;
  EXPECT_EQ(0, service.Stop());
  close(fd);

  const fs::path unit = kWork / "prefix" / "lib" / "systemd" / "system" / "maskschedule-run@.service";
  ASSERT_TRUE(fs::exists(unit));
  if (kwtest::Shell("command -v systemd-analyze >/dev/null") == 0) {
    // Exposure 0 (none) to 10 (unprotected); the unit gets 1.2 on Debian 12.
    Result r = kwtest::RunIn(folder, "systemd-analyze security --offline=true --threshold=20 '" +
                                         unit.string() + "'");
    EXPECT_EQ(0, r.code) << r.out << r.err;
  }
}


// What the commands refuse before anything runs, with the exit codes of
// 'maskschedule --help'.
TEST_F(MaskScheduleRun, RefusesWhatItCannotRun) {
  const fs::path folder = Folder("refused");
  MakeSchedule(folder, "site.kws", AllDay(true));
  Write(folder / "damaged.kws", "not a schedule");
  Write(folder / "exists.key", "");
  const std::string noBroker = "mqtt://127.0.0.1:" + std::to_string(FreePort());
  struct Case {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"run missing.kws", 3, "cannot open missing.kws"},
      {"run damaged.kws", 1, "no schedule to run"},
      {"run site.kws --mqtt http://broker", 2, "--mqtt takes mqtt://HOST[:PORT]"},
      {"run site.kws --topic-prefix x", 2, "--topic-prefix goes with --mqtt"},
      {"run site.kws --mqtt " + noBroker + " --schedule-key exists.key", 2,
       "--schedule-key goes with --schedule-topic"},
      {"run site.kws --exec ' '", 2, "--exec needs a program"},
      {"run site.kws --config missing.conf", 3, "cannot open missing.conf"},
      {"publish damaged.kws --mqtt " + noBroker + " --topic t", 1, "damaged.kws: "},
      {"publish site.kws --mqtt " + noBroker + " --topic t", 3, "cannot reach the broker"},
      {"publish site.kws --mqtt " + noBroker, 2, "publish needs --topic T"},
      {"keygen exists.key", 3, "exists.key exists already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(folder, c.args);
    EXPECT_EQ(c.code, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
  }
}

}  // namespace
