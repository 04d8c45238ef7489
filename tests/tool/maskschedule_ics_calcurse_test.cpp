// The exported calendar as Debian's terminal calendar, calcurse, reads it:
// imported into a calcurse of its own (its own configuration and data
// folders), then a week listed with its query mode. The week must be the
// week simulate prints, to the minute (calcurse keeps no seconds). Part of
// the calendar commands' test program (maskschedule_ics_cli_test); it runs
// the native build only, as calcurse reads what libical wrote.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IcsCliTest.h"

namespace {

using namespace kwics;

// Rules at the last second of a day, at 10:60:00 (fired at 11:00:00) and on
// 29 February.
constexpr char kEdgeJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "23:59:59",
   "weekdays": ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"],
   "units": [{"id": 5, "name": "Lobby"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": {"hour": 10, "minute": 60},
   "weekdays": ["TUE", "THU"], "units": [{"id": 5, "name": "Lobby"}]},
  {"mask": [0, 1, 0, 0, 0], "enable": [0, 1, 0, 0, 0], "time": "12:00:00", "date": "2028-02-29",
   "units": [{"id": 5, "name": "Lobby"}, {"id": 6, "name": "Stairs"}]}
]})";

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST_F(MaskScheduleIcs, CalcurseListsTheWeekSimulatePrints) {
  if (Overridden()) GTEST_SKIP() << "calcurse reads the calendars of the native build";
  const std::string calcurse = KW_CALCURSE;
  ASSERT_FALSE(calcurse.empty()) << "calcurse is not installed (scripts/install-deps.sh installs it)";
  Write(kWork / "edge.json", kEdgeJson);
  ASSERT_EQ(0, Tool("import edge.json edge.kws").code);

  // calcurse runs on the clock of a zone: the calendar is in floating local
  // time, as the engine runs, so the wall times it lists are those of the
  // schedule in any zone (but for times in the hour skipped in spring, which
  // these schedules do not have).
  struct Week {
    const char* file;
    const char* from;  // YYYY-MM-DD
    const char* zone;
  } weeks[] = {
      {"demo", "2026-12-21", "UTC"},            // the demo's week with Christmas
      {"calendar", "2026-12-14", "UTC"},        // special days on weekdays, 10:60:00
      {"site", "2027-07-05", "Europe/Berlin"},  // a summer week
      {"site", "2027-03-22", "Europe/Berlin"},  // clocks go forward on the 28th
      {"site", "2027-10-25", "Europe/Berlin"},  // and back on the 31st
      {"edge", "2028-02-27", "UTC"},            // 23:59:59 and 29 February
  };
  for (const Week& w : weeks) {
    const std::string name = w.file, from = w.from;
    SCOPED_TRACE(name + " from " + from + " in " + w.zone);
    Result exported = Tool("export " + name + ".kws --format ics -o " + name + "-cc.ics");
    ASSERT_EQ(0, exported.code) << exported.err;
    Result doc = Tool("export " + name + ".kws");
    const json rules = json::parse(doc.out)["rules"];

    // Weekly events at exactly midnight calcurse refuses, whatever they say
    // ("rrule does not match start day"): its own limit. They are counted,
    // and their moments left out of the comparison.
    const std::string ics = Read(kWork / (name + "-cc.ics"));
    int midnightWeekly = 0;
    for (size_t at = ics.find("\r\nDTSTART:"); at != std::string::npos;
         at = ics.find("\r\nDTSTART:", at + 1)) {
      const size_t end = ics.find("\r\n", at + 2);
      const std::string next = ics.substr(end + 2, 6);
      if (ics.compare(end - 7, 7, "T000000") == 0 && next == "RRULE:") ++midnightWeekly;
    }

    // calcurse in folders of its own.
    const fs::path home = kWork / ("calcurse-" + name + "-" + from);
    fs::remove_all(home);
    fs::create_directories(home / "conf");
    fs::create_directories(home / "data");
    const std::string run = std::string("TZ=") + w.zone + " TMPDIR=" + Quoted(home) + " HOME=" + Quoted(home) + " '" +
                            calcurse + "' -C " + Quoted(home / "conf") + " -D " +
                            Quoted(home / "data");
    Result imported = kwtest::RunIn(home, run + " -i " + Quoted(kWork / (name + "-cc.ics")));
    std::smatch report;
    const std::string importText = imported.out + imported.err;
    ASSERT_TRUE(std::regex_search(importText, report, std::regex("(\\d+) skipped"))) << importText;
    EXPECT_EQ(midnightWeekly, std::stoi(report[1])) << importText;
    // calcurse's exit code says whether it skipped any.
    EXPECT_EQ(midnightWeekly > 0 ? 1 : 0, imported.code) << importText;

    const std::string day = from.substr(5, 2) + "/" + from.substr(8, 2) + "/" + from.substr(0, 4);
    Result listed = kwtest::RunIn(
        home, run + " -Q --from " + day + " --days 7" +
                  " --format-apt '@%(start:%Y-%m-%d %H:%M)|%N\\n'" +
                  " --format-recur-apt '@%(start:%Y-%m-%d %H:%M)|%N\\n'" +
                  " --format-event '!%m\\n' --format-recur-event '!%m\\n'");
    ASSERT_EQ(0, listed.code) << listed.err;

    // Each appointment: its minute, and its rule (the DESCRIPTION, which
    // calcurse keeps as the note, begins "Rule N:").
    std::multimap<std::string, int> occurrences;
    std::istringstream in(listed.out);
    const std::regex appointment("^@(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d)\\|\\s*Rule (\\d+):");
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, appointment)) {
        occurrences.emplace(m[1], std::stoi(m[2]));
      } else if (!line.empty() && line[0] == '!') {
        // All-day events: the cancelled rules that never fire, which
        // calcurse shows as any other; their title says so.
        EXPECT_EQ(0u, line.find("!Never fires: ")) << line;
      }
    }
    std::vector<std::string> shown = Switches(occurrences, rules);

    std::vector<std::string> engine;
    for (std::string line : SimulateLines(name + ".kws", from, 7)) {
      line.erase(20, 3);  // "2026-12-21 Mon 08:00:00" -> "2026-12-21 Mon 08:00"
      engine.push_back(line);
    }
    auto leaveOutMidnight = [&](std::vector<std::string>* lines) {
      if (midnightWeekly == 0) return;
      lines->erase(std::remove_if(lines->begin(), lines->end(),
                                  [](const std::string& l) { return l.compare(15, 5, "00:00") == 0; }),
                   lines->end());
    };
    leaveOutMidnight(&engine);
    leaveOutMidnight(&shown);
    std::sort(engine.begin(), engine.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_FALSE(engine.empty());
    std::string difference;
    for (const std::string& l : engine)
      if (!std::binary_search(shown.begin(), shown.end(), l)) difference += "  engine only:   " + l + "\n";
    for (const std::string& l : shown)
      if (!std::binary_search(engine.begin(), engine.end(), l)) difference += "  calcurse only: " + l + "\n";
    EXPECT_TRUE(engine == shown) << difference << listed.out;
  }
}

}  // namespace
