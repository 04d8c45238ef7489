// maskschedule state, installed into a scratch prefix and run as a user runs
// it: the state of every unit and view at a moment, with the rule that set
// each, as a table and as JSON; the edges of the window; usage errors.
//
// MASKSCHEDULE_PROGRAM, when set, is the command that runs the tool instead
// of the installed program, e.g. the Windows build under Wine:
//   "cmake/wine-run.sh build-win64/bin/maskschedule.exe" (words split at
// spaces). The same commands then give the same output and exit codes.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWork = KW_WORK_DIR;

using kwtest::InstallInto;
using kwtest::Lines;
using kwtest::Read;
using kwtest::Result;
using kwtest::Shell;
using kwtest::Write;

// Runs the program with args (already shell-quoted where needed), in the
// work folder.
Result Tool(const std::string& args) {
  return kwtest::RunIn(kWork, kwtest::QuotedLine(kwtest::ProgramWords(kWork)) + " " + args);
}

// Rule 0 at 07:05 on Mondays and Fridays, rule 1 at 18:00 on weekdays, and
// rule 2 on Tuesday 5 March 2024, a special day: rule 1 does not run then.
const char kSampleJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": "07:05:00",
   "weekdays": ["MON", "FRI"], "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "18:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"], "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "12:30:00", "date": "2024-03-05",
   "units": [{"id": 2, "name": "Yard"}]}]})";

const char kLegend[] =
    "zone: on = hidden zone switched on, off = switched off, not set = no rule set the\n"
    "view since then; rule: the index of the rule that set it; fired: when it fired\n";

class MaskScheduleState : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The machine's zone is the default clock: UTC, which never changes its
    // clocks. Tests of a zone's clock name it.
    setenv("TZ", "UTC", 1);
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    ASSERT_EQ(0, InstallInto(kWork)) << Read(kWork / "install.log");
    Write(kWork / "sample.json", kSampleJson);
    Result r = Tool("import sample.json sample.kws");
    ASSERT_EQ(0, r.code) << r.err;
  }
};

// A host starting on Saturday at noon: Friday's rules hold, and Tuesday's
// special-day rule still holds for view 2 of the yard.
TEST_F(MaskScheduleState, EveryViewWithTheRuleThatSetIt) {
  Result r = Tool("state sample.kws --at '2024-03-09 12:00'");
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ(std::string("state at 2024-03-09 Sat 12:00:00, left by the rules fired since "
                        "2024-03-02 Sat 00:00:00\n"
                        "unit    view  zone     rule  fired\n"
                        "1 Gate  0     off      1     2024-03-08 Fri 18:00:00\n"
                        "1 Gate  1     off      0     2024-03-08 Fri 07:05:00\n"
                        "1 Gate  2     not set\n"
                        "1 Gate  3     not set\n"
                        "1 Gate  4     not set\n"
                        "2 Yard  0     on       0     2024-03-08 Fri 07:05:00\n"
                        "2 Yard  1     off      0     2024-03-08 Fri 07:05:00\n"
                        "2 Yard  2     on       2     2024-03-05 Tue 12:30:00\n"
                        "2 Yard  3     not set\n"
                        "2 Yard  4     not set\n") +
                kLegend,
            r.out);
  EXPECT_EQ("", r.err);

  Write(kWork / "units.txt", "1 North gate\n2 Yard east\n");
  Result renamed = Tool("state sample.kws --at 2024-03-09T12:00:00 --units units.txt");
  EXPECT_EQ(0, renamed.code) << renamed.err;
  EXPECT_NE(std::string::npos,
            renamed.out.find("1 North gate  0     off      1     2024-03-08 Fri 18:00:00\n"))
      << renamed.out;
  EXPECT_NE(std::string::npos, renamed.out.find("2 Yard east   4     not set\n")) << renamed.out;
}

// The edges: a rule at exactly the given time has fired; the seventh day back
// counts from its midnight; a special day rests the weekday rules.
TEST_F(MaskScheduleState, EdgesOfTheWindow) {
  struct Case {
    const char* at;
    const char* line;  // expected somewhere in the output
  } cases[] = {
      {"2024-03-05 12:30", "2 Yard  2     on       2     2024-03-05 Tue 12:30:00\n"},
      {"2024-03-05 12:29:59", "2 Yard  2     not set\n"},
      {"2024-03-12 23:59:59", "2 Yard  2     on       2     2024-03-05 Tue 12:30:00\n"},
      {"2024-03-13 00:00", "2 Yard  2     not set\n"},
      {"2024-03-06 12:00", "1 Gate  0     off      1     2024-03-04 Mon 18:00:00\n"},
      {"2024-03-04 07:05:00", "1 Gate  0     on       0     2024-03-04 Mon 07:05:00\n"},
      {"2024-03-04 07:04:59", "1 Gate  0     off      1     2024-03-01 Fri 18:00:00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    Result r = Tool(std::string("state sample.kws --at '") + c.at + "'");
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.line)) << r.out;
  }
}

// The JSON form, and a unit no rule fired for: listed with nothing set, and
// not delivered by the library.
TEST_F(MaskScheduleState, JsonGivesTheSameAsData) {
  Write(kWork / "dock.json", R"({"format": "maskschedule", "version": 1, "rules": [
    {"mask": [5, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "06:00:00", "weekdays": ["MON"],
     "units": [{"id": 5, "name": "Dock"}]},
    {"mask": [0, 0, 0, 0, 0], "enable": [0, 1, 0, 0, 0], "time": "07:00:00", "date": "2030-01-01",
     "units": [{"id": 6, "name": "Caf\u00e9"}]}]})");
  ASSERT_EQ(0, Tool("import dock.json dock.kws").code);
  Result r = Tool("state dock.kws --at '2024-03-04 06:00' --json");
  EXPECT_EQ(0, r.code) << r.err;
  std::string unset;
  for (int v = 1; v < 5; ++v)
    unset += ",\n        {\n          \"view\": " + std::to_string(v) +
             ",\n          \"set\": false\n        }";
  std::string allUnset = "        {\n          \"view\": 0,\n          \"set\": false\n        }" + unset;
  EXPECT_EQ(
      "{\n"
      "  \"file\": \"dock.kws\",\n"
      "  \"at\": \"2024-03-04 06:00:00\",\n"
      "  \"dayOfWeek\": \"MON\",\n"
      "  \"since\": \"2024-02-26 00:00:00\",\n"
      "  \"units\": [\n"
      "    {\n"
      "      \"id\": 5,\n"
      "      \"name\": \"Dock\",\n"
      "      \"delivered\": true,\n"
      "      \"views\": [\n"
      "        {\n"
      "          \"view\": 0,\n"
      "          \"set\": true,\n"
      "          \"on\": true,\n"
      "          \"mask\": 5,\n"
      "          \"rule\": 0,\n"
      "          \"fired\": \"2024-03-04 06:00:00\",\n"
      "          \"firedDay\": \"MON\"\n"
      "        }" + unset + "\n"
      "      ]\n"
      "    },\n"
      "    {\n"
      "      \"id\": 6,\n"
      "      \"name\": \"Café\",\n"
      "      \"delivered\": false,\n"
      "      \"views\": [\n" + allUnset + "\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}\n",
      r.out);

  // The table shows the same, with the name's byte escaped.
  Result table = Tool("state dock.kws --at '2024-03-04 06:00'");
  EXPECT_NE(std::string::npos, table.out.find("5 Dock     0     on       0     2024-03-04 Mon 06:00:00\n"))
      << table.out;
  EXPECT_NE(std::string::npos, table.out.find("6 Caf\\xE9  1     not set\n")) << table.out;

  Write(kWork / "empty.json", R"({"format": "maskschedule", "version": 1, "rules": []})");
  ASSERT_EQ(0, Tool("import empty.json empty.kws").code);
  EXPECT_EQ("state at 2024-03-04 Mon 06:00:00, left by the rules fired since 2024-02-26 Mon "
            "00:00:00\nno units: the schedule names none\n",
            Tool("state empty.kws --at '2024-03-04 06:00'").out);
}

TEST_F(MaskScheduleState, HelpAndBadArguments) {
  Result help = Tool("state --help");
  EXPECT_EQ(0, help.code);
  EXPECT_EQ(0u, help.out.find("Usage: maskschedule state FILE --at \"YYYY-MM-DD HH:MM[:SS]\""))
      << help.out;
  EXPECT_NE(std::string::npos, Tool("--help").out.find("  state FILE --at TIME"));

  std::string cut = Read(kWork / "sample.kws");
  cut.resize(1000);
  Write(kWork / "cut.kws", cut);
  struct Case {
    const char* args;
    int code;
    const char* message;
  } cases[] = {
      {"sample.kws", 2, "expected FILE --at \"YYYY-MM-DD HH:MM[:SS]\""},
      {"--at '2024-03-09 12:00'", 2, "expected FILE --at"},
      {"sample.kws --at", 2, "--at needs a value"},
      {"sample.kws --at 2024-03-09", 2, "bad --at '2024-03-09'"},
      {"sample.kws --at '2024-02-30 10:00'", 2, "bad --at '2024-02-30 10:00'"},
      {"sample.kws --at '2024-03-09 24:00'", 2, "bad --at"},
      {"sample.kws --at '2024-03-09 12:60'", 2, "bad --at"},
      {"sample.kws --at '2024-03-09 12:00:60'", 2, "bad --at"},
      {"sample.kws --at '2024-03-09 +1:00'", 2, "bad --at"},
      {"sample.kws --at '2024-03-09 12:00:0'", 2, "bad --at"},
      {"sample.kws --at '2024-03-09 12:00' --days 7", 2, "unknown option --days"},
      {"sample.kws other.kws --at '2024-03-09 12:00'", 2, "expected one schedule file"},
      {"cut.kws --at '2024-03-09 12:00'", 1, "cut.kws: rule 2 of 3"},
      {"missing.kws --at '2024-03-09 12:00'", 3, "cannot open missing.kws"},
      {"sample.kws --at '2024-03-09 12:00' --units nothere.txt", 3, "cannot open nothere.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(std::string("state ") + c.args);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find("maskschedule state: ")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
  }
}

// On a zone's clock: a rule whose time the clock skipped fired at the jump,
// a time the clock skips is no moment, one it shows twice is taken the
// first time.
TEST_F(MaskScheduleState, OnAZonesClock) {
  Write(kWork / "clock.json", R"({"format": "maskschedule", "version": 1, "rules": [
    {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "02:15:00", "weekdays": ["SUN"],
     "units": [{"id": 1, "name": "Gate"}]}]})");
  ASSERT_EQ(0, Tool("import clock.json clock.kws").code);
  const std::string views =
      "1 Gate  1     not set\n"
      "1 Gate  2     not set\n"
      "1 Gate  3     not set\n"
      "1 Gate  4     not set\n" +
      std::string(kLegend);
  const std::string head =
      "state at 2027-03-28 Sun 03:00:00, left by the rules fired since 2027-03-21 Sun 00:00:00\n"
      "unit    view  zone     rule  fired\n";
  // Plain wall time, and the machine's zone (UTC here): the rule's own time.
  for (const char* tz : {" --tz none", ""}) {
    SCOPED_TRACE(tz);
    Result r = Tool(std::string("state clock.kws --at '2027-03-28 03:00'") + tz);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(head + "1 Gate  0     on       0     2027-03-28 Sun 02:15:00\n" + views, r.out);
    EXPECT_EQ(0, Tool(std::string("state clock.kws --at '2027-03-28 02:30'") + tz).code);
  }
  if (kwtest::Overridden()) {
    Result r = Tool("state clock.kws --at '2027-03-28 03:00' --tz Europe/Berlin");
    EXPECT_EQ(2, r.code);
    EXPECT_NE(std::string::npos, r.err.find("Windows has no time zone database")) << r.err;
    return;
  }
  Result moved = Tool("state clock.kws --at '2027-03-28 03:00' --tz Europe/Berlin");
  EXPECT_EQ(0, moved.code) << moved.err;
  EXPECT_EQ(head + "1 Gate  0     on       0     2027-03-28 Sun 03:00:00 (set for 02:15:00)\n" + views,
            moved.out);
  Result json = Tool("state clock.kws --at '2027-03-28 03:00' --tz Europe/Berlin --json");
  EXPECT_NE(std::string::npos, json.out.find("\"fired\": \"2027-03-28 03:00:00\",\n"
                                             "          \"firedDay\": \"SUN\",\n"
                                             "          \"setFor\": \"02:15:00\"\n"))
      << json.out;

  struct Case {
    const char* args;
    int code;
    const char* err;
  } cases[] = {
      {"--at '2027-03-28 02:30' --tz Europe/Berlin", 2,
       "maskschedule state: 2027-03-28 02:30:00 does not come in Europe/Berlin: clocks go "
       "forward from 02:00:00 to 03:00:00 that day\n"},
      {"--at '2027-10-03 02:15' --tz Australia/Lord_Howe", 2,
       "maskschedule state: 2027-10-03 02:15:00 does not come in Australia/Lord_Howe: clocks go "
       "forward from 02:00:00 to 02:30:00 that day\n"},
      {"--at '2027-10-31 02:30' --tz Europe/Berlin", 0,
       "maskschedule state: note: 2027-10-31 02:30:00 comes twice in Europe/Berlin; this is the "
       "first time\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(std::string("state clock.kws ") + c.args);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.code == 0, !r.out.empty());
  }
}

}  // namespace
