// maskschedule run, installed into a scratch prefix and run as a service:
// the real clock moved by libfaketime, a real mosquitto broker on
// 127.0.0.1, real commands. What it delivers is compared with what
// 'simulate' and 'state' say of the same schedule.
#include <signal.h>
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
          const std::string& faketime = std::string())
      : m_log(folder / "service.log") {
    std::vector<std::string> argv = {Program(), "run"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    if (!faketime.empty()) env = {"LD_PRELOAD=" KW_LIBFAKETIME, "FAKETIME=" + faketime};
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

}  // namespace
