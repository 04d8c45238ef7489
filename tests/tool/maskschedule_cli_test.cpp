// The maskschedule tool, installed into a scratch prefix and run as a user
// runs it: commands, their output, exit codes, and files left behind.
//
// MASKSCHEDULE_PROGRAM, when set, is the command that runs the tool instead
// of the installed program, e.g. the Windows build under Wine:
//   "cmake/wine-run.sh build-win64/bin/maskschedule.exe" (words split at
// spaces). The same commands then give the same output and exit codes.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Every test works in this one folder, which SetUpTestSuite empties and fills once per run. Tests
// that reuse a file name, such as keep.svg, clock.kws or target.kws, write that file themselves
// before they read it.
const fs::path kWork = KW_WORK_DIR;

using kwtest::InstallInto;
using kwtest::Lines;
using kwtest::Overridden;
using kwtest::Read;
using kwtest::Result;
using kwtest::Shell;
using kwtest::Write;

// The words of the command that runs the tool.
std::vector<std::string> ProgramWords() { return kwtest::ProgramWords(kWork); }

// The folder of the program itself (the last word of the command).
fs::path ProgramFolder() { return fs::path(ProgramWords().back()).parent_path(); }

// The files in folder named after the program (a log or settings file the
// library would write is named after its host: maskschedule.log, .ini).
std::vector<std::string> ProgramFiles(const fs::path& folder) {
  // The names are gathered into a vector and sorted, so two listings of the same folder compare
  // equal whatever order directory_iterator yields them in.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The stem drops only the last extension. So maskschedule.exe, MaskSchedule.log and
    // maskschedule.ini all count, but maskschedule-demo does not, because its stem has the suffix.
    std::string stem = entry.path().stem().string();
    // Lower-casing makes the match ignore case, so a settings or log file whose name differs only
    // in letter case is still caught on a Windows build folder.
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    if (stem == "maskschedule") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
// Those files before the tool first ran.
std::vector<std::string> programFilesBefore;

// Runs the program with args (already shell-quoted where needed), in the
// work folder.
Result Tool(const std::string& args) {
  // QuotedLine quotes only the program words. args is pasted unquoted, so the shell splits it into
  // words, and callers quote names such as '2024-03-04 12:00' themselves.
  return kwtest::RunIn(kWork, kwtest::QuotedLine(ProgramWords()) + " " + args);
}

// The same with the environment variable settings env ("TZ=Europe/Berlin").
Result ToolWith(const std::string& env, const std::string& args) {
  // A shell command line may start with NAME=VALUE words. These set the variable for that one
  // command only, so TZ=America/New_York reaches the tool without changing the test's own
  // environment.
  return kwtest::RunIn(kWork, env + " " + kwtest::QuotedLine(ProgramWords()) + " " + args);
}

// After import, this becomes the sample.kws that most tests read. It has 3 rules with 2, 1 and 1
// units, which makes 260 + 4 + (92 + 2·264) + 2·(92 + 264) = 1596 bytes. That is the size check
// reports and the offsets DamagedFilesAreDiagnosedAndRefused uses.
const char kSampleJson[] = R"({
  "format": "maskschedule",
  "version": 1,
  "rules": [
    {"mask": [1, 0, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": "07:05:00",
     "weekdays": ["MON", "FRI"],
     "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}]},
    {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "18:00:00",
     "weekdays": ["MON", "TUE", "WED", "THU", "FRI"],
     "units": [{"id": 1, "name": "Gate"}]},
    {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "12:30:00",
     "date": "2024-03-05",
     "units": [{"id": 2, "name": "Yard"}]}
  ]
})";

// Every field at values a dialog would not write: the whole weekday/date
// storage, all eight time members, names with bytes after the terminator,
// without a terminator, and with an 8-bit character.
std::string OddJson() {
  // The 520 hex digits of "a" give 260 bytes of 0xaa, which fills the whole name field with no
  // zero byte. The round trip test reads those 260 bytes back at the name's offset.
  return R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [-1, 2, 0, 0, 7], "enable": [1, 0, 0, 0, -5],
   "time": {"year": 2023, "month": 12, "dayOfWeek": 6, "day": 31, "hour": 23, "minute": 59,
            "second": 58, "milliseconds": 999},
   "specialDay": 5, "days": [65537, 131075, 262149, 458759, 11, -12, 13],
   "units": [{"id": -7, "name": "Gate", "nameHex": "4761746500ff01"},
             {"id": 2147483647, "name": "Caf\u00e9"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 0, 0, 0], "time": "00:00:00",
   "weekdays": ["SUN", "SAT"], "days": [2, 0, 0, 0, 0, 0, -1],
   "units": [{"id": 3, "nameHex": ")" + std::string(520, 'a') + R"("}]}
]})";
}

// The fixture has no per-test state; it only prepares, once per suite, the work folder, the
// installed program and the sample schedule that all tests share.
class MaskScheduleCli : public ::testing::Test {
 protected:
  // This runs once before the first test. Everything the tests run goes through std::system, which
  // inherits this process's environment, so the settings made here reach every run of the tool.
  static void SetUpTestSuite() {
    // The machine's own zone is the default clock of simulate, state and
    // check: UTC, which never changes its clocks, whatever this machine's
    // zone is. Tests of a zone's clock name it.
    setenv("TZ", "UTC", 1);
    // Removing the folder first means that files from an earlier run, such as an old prefix or a
    // stale keep.svg, cannot make a test pass.
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    // This must come before any Tool call when MASKSCHEDULE_PROGRAM is unset, because ProgramWords
    // then points at the installed prefix/bin/maskschedule.
    ASSERT_EQ(0, InstallInto(kWork)) << Read(kWork / "install.log");
    // This is taken before the first Tool call, so the later check in
    // DamagedFilesAreDiagnosedAndRefused sees any file a run of the tool leaves beside the
    // program.
    programFilesBefore = ProgramFiles(ProgramFolder());
    Write(kWork / "sample.json", kSampleJson);
    // This import is also the tool's first run, and every test reads its output through Sample()
    // or by the name sample.kws.
    Result r = Tool("import sample.json sample.kws");
    ASSERT_EQ(0, r.code) << r.err;
  }

  // Tests that damage or change the bytes work on a copy written under another name, so sample.kws
  // stays as SetUpTestSuite made it.
  static std::string Sample() { return Read(kWork / "sample.kws"); }
};

// Help on any command exits 0 and prints to standard output. Usage errors exit 2 with exactly one
// line on standard error. The help is expected to include the table of exit codes, tested here by
// its I/O line.
TEST_F(MaskScheduleCli, HelpForEveryCommandAndUsageErrors) {
  for (const char* args : {"--help", "show --help", "check --help", "export --help",
                           "import --help", "simulate --help", "state --help", "edit --help"}) {
    SCOPED_TRACE(args);
    Result r = Tool(args);
    EXPECT_EQ(0, r.code);
    EXPECT_NE(std::string::npos, r.out.find("Usage: maskschedule")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("3  I/O failure")) << r.out;
    EXPECT_EQ("", r.err);
  }
  // Each message is searched for anywhere in standard error; the one-line check below is what
  // keeps the message from growing extra lines.
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"frob", "unknown command 'frob'"},
      {"edit", "expected one schedule file"},
      {"show", "expected one schedule file"},
      {"show a.kws b.kws", "expected one schedule file"},
      {"export sample.kws --pretty", "unknown option --pretty"},
      {"export sample.kws -o", "-o/--output needs a value"},
      {"import sample.json", "expected a JSON file and a schedule file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(c.args);
    EXPECT_EQ(2, r.code);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
  }
  // An empty args string leaves only the quoted program on the command line, so this is the tool
  // run with no command at all.
  EXPECT_EQ(2, Tool("").code);
}

TEST_F(MaskScheduleCli, ShowAndCheckASampleSchedule) {
  // Columns V0..V4 are the five mask/enable pairs. For example, rule 0 has enable [1,1,0,0,0] and
  // mask [1,0,0,0,0], so V0 is on, V1 is off and V2..V4 are "-". A special day is shown as
  // DD/MM/YYYY.
  Result show = Tool("show sample.kws");
  EXPECT_EQ(0, show.code) << show.err;
  EXPECT_EQ(
      "#  V0   V1   V2  V3  V4  time      days                 units\n"
      "0  on   off  -   -   -   07:05:00  MON,FRI              1 Gate, 2 Yard\n"
      "1  off  -    -   -   -   18:00:00  MON,TUE,WED,THU,FRI  1 Gate\n"
      "2  -    -    on  -   -   12:30:00  05/03/2024           2 Yard\n"
      "views: on = hidden zone switched on, off = switched off, - = not controlled\n",
      show.out);
  EXPECT_EQ("", show.err);

  // Its special day, 5 March 2024, is still to come.
  Result check = Tool("check sample.kws --today 2024-03-04");
  EXPECT_EQ(0, check.code);
  // The unit count adds each rule's units: 2 + 1 + 1 = 4, even though only ids 1 and 2 appear.
  EXPECT_EQ("sample.kws: valid schedule file: 3 rules, 4 units, 1596 bytes\n", check.out);

  // A weekday rule without days shows no day; a rule may have no unit; bytes
  // a terminal cannot show are escaped.
  Write(kWork / "bare.json", R"({"format": "maskschedule", "version": 1, "rules": [
    {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 0, 0, 0], "time": "23:59:59", "weekdays": [],
     "units": []},
    {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 0, 0, 0], "time": "00:00:00",
     "date": "2025-01-31", "units": [{"id": -1, "name": "A\u0001\u00e9"}]}]})");
  // In this file, U+00E9 is stored as the single byte 0xE9 and U+0001 as byte 0x01, and show
  // prints both as \x escapes, as the expected line below shows.
  ASSERT_EQ(0, Tool("import bare.json bare.kws").code);
  EXPECT_EQ(
      "#  V0  V1  V2  V3  V4  time      days        units\n"
      "0  -   -   -   -   -   23:59:59  (no day)    (no unit)\n"
      "1  -   -   -   -   -   00:00:00  31/01/2025  -1 A\\x01\\xE9\n"
      "views: on = hidden zone switched on, off = switched off, - = not controlled\n",
      Tool("show bare.kws").out);

  Write(kWork / "empty.json", R"({"format": "maskschedule", "version": 1, "rules": []})");
  ASSERT_EQ(0, Tool("import empty.json empty.kws").code);
  // With no rules, the file is only the 260-byte header plus the 4-byte rule count: 264 bytes.
  EXPECT_EQ(264u, fs::file_size(kWork / "empty.kws"));
  EXPECT_EQ("no rules\n", Tool("show empty.kws").out);
}

// Sample layout: header 0..259, count 260..263, rule 0 (two units) 264..883,
// rule 1 (one unit) 884..1239, rule 2 (one unit) 1240..1595.
TEST_F(MaskScheduleCli, DamagedFilesAreDiagnosedAndRefused) {
  // This writes v as four bytes, least significant first. For -1 it writes 0xff four times; for 5
  // it writes 05 00 00 00 at bytes 260..263.
  auto setI32 = [](std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = (char)((uint32_t)v >> (8 * i));
  };
  // Byte positions in the messages follow from 92 bytes per rule plus 264 per unit. A count of 5
  // puts index 3 at 1596 and its end at 1596 + 92 = 1688. A count of 1000000 units at rule 2 ends
  // at 1240 + 92 + 1000000·264 = 264001332.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;
  } cases[] = {
      {"cut in a unit", [](std::string& s) { s.resize(1000); },
       "rule 2 of 3 (index 1, 1 unit) ends at byte 1240, file has 1000 bytes; the library loads "
       "only the first rule"},
      {"cut in a rule", [](std::string& s) { s.resize(1250); },
       "rule 3 of 3 (index 2) ends at byte 1332 or later, file has 1250 bytes; the library loads "
       "only the first 2 rules"},
      {"no count", [](std::string& s) { s.resize(262); },
       "file ends early: no rule count (the count takes bytes 260 to 263, file has 262 bytes)"},
      {"header cut", [](std::string& s) { s.resize(10); }, "the header does not match"},
      {"header version", [](std::string& s) { s[28] = '1'; },
       "the header does not match (expected \"KWS RUDU VEDERERU VERSION 0.0\" and a zero byte "
       "at byte 0, found \"KWS RUDU VEDERERU VERSION 0.1\")"},
      {"header case", [](std::string& s) { s[0] = 'k'; }, "the header does not match"},
      {"count -1", [&](std::string& s) { setI32(s, 260, -1); }, "bad rule count -1 at byte 260"},
      {"count 64001", [&](std::string& s) { setI32(s, 260, 64001); },
       "bad rule count 64001 at byte 260"},
      {"count too high", [&](std::string& s) { setI32(s, 260, 5); },
       "rule 4 of 5 (index 3) ends at byte 1688 or later, file has 1596 bytes; the library "
       "loads only the first 3 rules"},
      {"unit count too high", [&](std::string& s) { setI32(s, 1240 + 88, 1000000); },
       "rule 3 of 3 (index 2, 1000000 units) ends at byte 264001332, file has 1596 bytes"},
  };
  const std::string sample = Sample();
  // simulate is asked to draw into this file for every damaged case, and its content is compared
  // after the loop, so a refused file must leave an existing picture untouched.
  Write(kWork / "keep.svg", "old picture");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = sample;
    c.damage(bytes);
    Write(kWork / "damaged.kws", bytes);
    // The four commands that read a schedule must give the same diagnosis. The message is searched
    // for in each, and the prefix names the command that refused the file.
    for (const char* command : {"check", "show", "export", "simulate"}) {
      SCOPED_TRACE(command);
      // simulate needs --from and --days to get past its argument checks and reach the file, so it
      // gets them together with --svg.
      Result r = Tool(std::string(command) + " damaged.kws" +
                     (std::string(command) == "simulate"
                          ? " --from 2024-03-04 --days 7 --svg keep.svg"
                          : ""));
      // Exit 1 is for data that cannot be used, unlike 2 for usage errors and 3 for files that
      // cannot be opened, as the missing.kws run below shows.
      EXPECT_EQ(1, r.code);
      EXPECT_EQ("", r.out);
      EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
      EXPECT_EQ(0u, r.err.find(std::string("maskschedule ") + command + ": damaged.kws: "))
          << r.err;
      // A single line means the only output on standard error is the tool's own message, as the
      // note on this line says.
      EXPECT_EQ(1, Lines(r.err)) << r.err;  // the library itself stays quiet
    }
  }
  EXPECT_EQ("old picture", Read(kWork / "keep.svg"));
  Result missing = Tool("check missing.kws");
  // The text after the file name is the system's error string for a missing file; the test expects
  // the words that come with ENOENT.
  EXPECT_EQ(3, missing.code);
  EXPECT_EQ("maskschedule check: cannot open missing.kws: No such file or directory\n",
            missing.err);
  // Quiet also means no log or settings files beside the program.
  if (!Overridden()) {
    // Under the installed prefix, every file in bin has no extension, so a file with an extension
    // there, such as a .log or .ini, makes this fail.
    for (const auto& entry : fs::directory_iterator(kWork / "prefix" / "bin"))
      EXPECT_EQ("", entry.path().extension().string()) << entry.path();
  } else {
    // A Windows program has an extension (.exe) and shares its build folder
    // with other programs and their files: no file named after it appears.
    EXPECT_EQ(programFilesBefore, ProgramFiles(ProgramFolder()));
    // The program's own file is one of the files named after it, so the listing before the runs
    // must contain it exactly once.
    const std::string exe = fs::path(ProgramWords().back()).filename().string();
    EXPECT_EQ(1, std::count(programFilesBefore.begin(), programFilesBefore.end(), exe));
  }
}

// What the library loads is valid, even when unusual; the notes say what is
// ignored.
TEST_F(MaskScheduleCli, UnusualFilesTheLibraryLoadsAreValid) {
  // The note is searched for in standard output. An empty note is found in any output, so for that
  // case only the exit code and the summary line are checked.
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
    const char* note;
  } cases[] = {
      {"bytes after the last rule", [](std::string& s) { s += "xyz"; },
       "3 bytes after the last rule (from byte 1596) are ignored"},
      {"bytes after the header text", [](std::string& s) { s.replace(40, 5, "ABCDE"); }, ""},
      {"negative unit count",
       [](std::string& s) { s.replace(1240 + 88, 4, std::string("\xff\xff\xff\xff", 4)); },
       "rule 3 (index 2) at byte 1240 has a negative unit count (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = Sample();
    c.change(bytes);
    Write(kWork / "unusual.kws", bytes);
    Result r = Tool("check unusual.kws");
    EXPECT_EQ(0, r.code) << r.err;
    // The summary line must come first and still count 3 rules; any note follows it.
    EXPECT_EQ(0u, r.out.find("unusual.kws: valid schedule file: 3 rules")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.note)) << r.out;
    // show must also accept each changed file, so check and the library reading agree on what is
    // loadable.
    EXPECT_EQ(0, Tool("show unusual.kws").code);
  }
}

// For each file, export, import and export again must give the same bytes and the same JSON.
// odd.kws comes from OddJson, whose values no dialog writes, so every field must pass through the
// JSON unchanged.
TEST_F(MaskScheduleCli, ExportImportRoundTripKeepsEveryByte) {
  Write(kWork / "odd.json", OddJson());
  for (const char* name : {"sample", "odd"}) {
    SCOPED_TRACE(name);
    const std::string n = name;
    if (n == "odd") {
      ASSERT_EQ(0, Tool("import odd.json odd.kws").code);
    }
    Result first = Tool("export " + n + ".kws");
    ASSERT_EQ(0, first.code) << first.err;
    Write(kWork / (n + "-1.json"), first.out);
    Result imported = Tool("import " + n + "-1.json " + n + "-2.kws");
    ASSERT_EQ(0, imported.code) << imported.err;
    // This compares whole files, so padding after a name's terminator and the unused date or
    // weekday storage must also survive the trip.
    EXPECT_EQ(Read(kWork / (n + ".kws")), Read(kWork / (n + "-2.kws")));
    EXPECT_EQ(first.out, Tool("export " + n + "-2.kws").out);
    // -o writes the same document to a file.
    ASSERT_EQ(0, Tool("export " + n + ".kws -o " + n + "-o.json").code);
    EXPECT_EQ(first.out, Read(kWork / (n + "-o.json")));
  }

  // The odd fields are where the file layout puts them.
  const std::string odd = Read(kWork / "odd.kws");
  // This reads four bytes at at, least significant first, as a signed 32-bit value; the bytes 0xff
  // 0xff 0xff 0xff give -1.
  auto i32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | (unsigned char)odd[at + i];
    return (int32_t)v;
  };
  // This reads a 16-bit little-endian value; the eight time members are 16 bits each, at rule + 40
  // to rule + 55.
  auto u16 = [&](size_t at) { return (int)((unsigned char)odd[at] | (unsigned char)odd[at + 1] << 8); };
  // Rule offsets used below are: mask 0..19, enable 20..39, time 40..55, specialDay 56, seven day
  // words 60..87, unit count 88, then each unit as a 4-byte id and a 260-byte name from 92.
  const size_t rule = 264;
  EXPECT_EQ(2, i32(260));
  EXPECT_EQ(-1, i32(rule + 0));
  // enable[4] is the fifth 4-byte value after the 20 bytes of mask: 264 + 20 + 16 = 300.
  EXPECT_EQ(-5, i32(rule + 20 + 16));
  EXPECT_EQ(2023, u16(rule + 40));
  EXPECT_EQ(999, u16(rule + 54));
  EXPECT_EQ(5, i32(rule + 56));
  const int32_t days[7] = {65537, 131075, 262149, 458759, 11, -12, 13};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(days[k], i32(rule + 60 + 4 * k)) << k;
  EXPECT_EQ(2, i32(rule + 88));
  EXPECT_EQ(-7, i32(rule + 92));
  // The name field holds the bytes that nameHex gives, including those after the zero byte; the
  // remaining 253 of its 260 bytes are zero.
  EXPECT_EQ(std::string("Gate\0\xff\x01", 7), odd.substr(rule + 96, 7));
  EXPECT_EQ(std::string(253, '\0'), odd.substr(rule + 103, 253));
  // The second unit starts 264 bytes after the first, at rule + 92 + 264; its name follows the
  // 4-byte id. The character é is stored as the one byte 0xE9.
  EXPECT_EQ(std::string("Caf\xe9\0", 5), odd.substr(rule + 92 + 264 + 4, 5));
  // Rule 0 of odd has two units, so rule 1 begins at 264 + 92 + 2·264 = 884.
  const size_t rule2 = rule + 92 + 2 * 264;
  EXPECT_EQ(2, i32(rule2 + 60));
  // days[6] sits at 60 + 6·4 = 84 within the rule; -1 is kept even though only a nonzero value
  // marks the weekday.
  EXPECT_EQ(-1, i32(rule2 + 60 + 24));
  // The 260 bytes of 0xaa fill the name with no zero byte, and the round trip above keeps them.
  EXPECT_EQ(std::string(260, '\xaa'), odd.substr(rule2 + 92 + 4, 260));

  // The export spells out the readings a person edits.
  const std::string json = Read(kWork / "odd-1.json");
  // The name byte 0xE9 is exported as the character é, while the full bytes also appear in
  // nameHex.
  EXPECT_NE(std::string::npos, json.find(R"("name": "Café")")) << json;
  EXPECT_NE(std::string::npos, json.find(R"("nameHex": "4761746500ff01")")) << json;
  // In the day words [2, 0, 0, 0, 0, 0, -1], the first and last are nonzero, and they are read as
  // SUN and SAT.
  EXPECT_NE(std::string::npos, json.find(R"("weekdays": ["SUN", "SAT"])")) << json;
  // The first four day words are also read as eight 16-bit halves, low half first. 65537 gives
  // year 1 and month 1, 131075 gives dayOfWeek 3 and day 2, 262149 gives hour 5 and minute 4, and
  // 458759 gives second 7 and milliseconds 7.
  EXPECT_NE(std::string::npos,
            json.find(R"("date": {"year": 1, "month": 1, "dayOfWeek": 3, "day": 2, "hour": 5, )"
                      R"("minute": 4, "second": 7, "milliseconds": 7})"))
      << json;
}

// Each import that fails must leave an existing target byte for byte as it was, exit 1, and print
// one line naming the JSON file.
TEST_F(MaskScheduleCli, FailedImportLeavesTheTargetUnchanged) {
  const std::string rule =
      R"({"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "07:00:00", )"
      R"("weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]})";
  auto doc = [](const std::string& rules) {
    return R"({"format": "maskschedule", "version": 1, "rules": [)" + rules + "]}";
  };
  // The replacement is made only at the first match of from in the valid rule, so each case
  // changes exactly one thing in an otherwise accepted document.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string r = rule;
    r.replace(r.find(from), from.size(), to);
    return doc(r);
  };
  // The error paths point at the faulty member, e.g. rules[0].enable[0]. Some limits come from the
  // field sizes: 4294967296 is 2^32, the hour 65536 is 2^16, the id 2147483648 is one past the
  // largest 32-bit int, and names keep one of their 260 bytes for the terminator.
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {R"({"format": "maskschedule", "version": 1, "rules": [)", "bad JSON: parse error at line 1"},
      {"", "bad JSON"},
      {R"({"format": "other", "version": 1, "rules": []})", "format: expected \"maskschedule\""},
      {R"({"format": "maskschedule", "version": 2, "rules": []})", "version: this tool reads version 1"},
      {R"({"format": "maskschedule", "version": 1, "rule": []})", "unknown member \"rule\""},
      {with("[1, 0, 0, 0, 0], \"enable\"", "[1, 0, 0, 0], \"enable\""),
       "rules[0].mask: expected an array of 5 whole numbers"},
      {with("\"enable\": [1", "\"enable\": [\"x\""), "rules[0].enable[0]: expected a whole number"},
      {with("[1, 0, 0, 0, 0], \"enable\"", "[4294967296, 0, 0, 0, 0], \"enable\""),
       "rules[0].mask[0]"},
      {with("\"07:00:00\"", "\"25:00:00\""), "rules[0].time: expected a time \"HH:MM:SS\""},
      {with("\"07:00:00\"", "{\"hour\": 65536}"), "rules[0].time.hour"},
      {with("\"07:00:00\"", "{\"hours\": 7}"), "rules[0].time: unknown member \"hours\""},
      {with("\"MON\"", "\"MOM\""), "rules[0].weekdays[0]: expected one of SUN"},
      {with("[\"MON\"]", "[\"MON\"], \"days\": [0, 0, 1, 0, 0, 0, 0]"),
       "\"weekdays\" and \"days\" disagree"},
      {with("\"weekdays\": [\"MON\"]", "\"date\": \"2024-02-30\""),
       "rules[0].date: expected a date \"YYYY-MM-DD\""},
      {with("\"weekdays\": [\"MON\"]", "\"specialDay\": 1"), "needs \"date\" or \"days\""},
      {with("\"Gate\"", "\"" + std::string(260, 'x') + "\""),
       "rules[0].units[0].name: longer than 259 bytes"},
      {with("\"Gate\"", "\"\\u0100\""), "rules[0].units[0].name: expected a string of characters U+0000 to U+00FF"},
      {with("\"name\": \"Gate\"", "\"nameHex\": \"abc\""), "rules[0].units[0].nameHex"},
      {with("\"name\": \"Gate\"", "\"name\": \"Gate\", \"nameHex\": \"476174\""),
       "\"name\" differs from the text at the start of \"nameHex\""},
      {with("\"id\": 1", "\"id\": 2147483648"), "rules[0].units[0].id"},
      {with(", \"units\": [{\"id\": 1, \"name\": \"Gate\"}]", ""), "rules[0]: \"units\" is missing"},
      {doc(rule + ", " + rule + ", 7"), "rules[2]: expected an object"},
  };
  const std::string sample = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Rewriting the target before each case means a single failed import that changed it is caught
    // by that case alone.
    Write(kWork / "target.kws", sample);
    Write(kWork / "bad.json", c.json);
    Result r = Tool("import bad.json target.kws");
    EXPECT_EQ(1, r.code);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_EQ(0u, r.err.find("maskschedule import: bad.json: ")) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
    // The target is compared in full, so even a partial write or a truncation before the error
    // shows up.
    EXPECT_EQ(sample, Read(kWork / "target.kws"));
  }
  // The unchanged rule itself is accepted.
  Write(kWork / "good.json", doc(rule));
  // This shows that the cases above fail only because of their one change to the rule.
  EXPECT_EQ(0, Tool("import good.json target.kws").code);
  // 264 + 92 + 264 = 620 bytes for one rule with one unit, and the nouns are singular for a count
  // of 1.
  EXPECT_EQ("target.kws: valid schedule file: 1 rule, 1 unit, 620 bytes\n",
            Tool("check target.kws").out);

  Write(kWork / "target.kws", sample);
  // A JSON file that cannot be opened is an I/O failure, exit 3, and not the exit 1 given for bad
  // content.
  EXPECT_EQ(3, Tool("import missing.json target.kws").code);
  // A target in a folder that does not exist also exits 3, and the sample written just above must
  // be unchanged afterwards.
  Result noFolder = Tool("import good.json no/such/folder/target.kws");
  EXPECT_EQ(3, noFolder.code);
  EXPECT_EQ(1, Lines(noFolder.err)) << noFolder.err;
  EXPECT_EQ(sample, Read(kWork / "target.kws"));
}

// 2024-03-04 is a Monday. Rule 0 switches on Monday and Friday, and rule 1 switches Monday to
// Friday except on Tuesday the 5th. So the week has 3 + 1 + 1 + 1 + 3 = 9 switches, and none at
// the weekend.
TEST_F(MaskScheduleCli, SimulateAWeekPrintsEverySwitchAndDrawsIt) {
  // Tuesday 5 March is a special day: its rule replaces the weekday plan.
  const std::string week =
      "2024-03-04 Mon 07:05:00  unit 1 %1: view 0 on, view 1 off\n"
      "2024-03-04 Mon 07:05:00  unit 2 %2: view 0 on, view 1 off\n"
      "2024-03-04 Mon 18:00:00  unit 1 %1: view 0 off\n"
      "2024-03-05 Tue 12:30:00  unit 2 %2: view 2 on\n"
      "2024-03-06 Wed 18:00:00  unit 1 %1: view 0 off\n"
      "2024-03-07 Thu 18:00:00  unit 1 %1: view 0 off\n"
      "2024-03-08 Fri 07:05:00  unit 1 %1: view 0 on, view 1 off\n"
      "2024-03-08 Fri 07:05:00  unit 2 %2: view 0 on, view 1 off\n"
      "2024-03-08 Fri 18:00:00  unit 1 %1: view 0 off\n"
      "# 9 switches from 2024-03-04 to 2024-03-10 (7 days)\n";
  // %1 and %2 stand for the names of units 1 and 2, so one expected text serves both the names
  // stored in the file and those from --units.
  auto named = [&](const std::string& one, const std::string& two) {
    std::string s = week;
    for (size_t p; (p = s.find("%1")) != std::string::npos;) s.replace(p, 2, one);
    for (size_t p; (p = s.find("%2")) != std::string::npos;) s.replace(p, 2, two);
    return s;
  };

  // When two units switch at the same moment, each gets its own line, in unit order.
  Result plain = Tool("simulate sample.kws --from 2024-03-04 --days 7 --svg week.svg");
  EXPECT_EQ(0, plain.code) << plain.err;
  EXPECT_EQ(named("Gate", "Yard"), plain.out);
  EXPECT_EQ("", plain.err);  // no progress when standard error is not a terminal

  // The drawing starts with the svg element and ends with its closing tag and a newline; rfind
  // checks that the tag is there.
  const std::string svg = Read(kWork / "week.svg");
  EXPECT_EQ(0u, svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_NE(std::string::npos, svg.rfind("</svg>\n"));
  for (const char* text : {"Gate (1) · view 0", "Gate (1) · view 1", "Yard (2) · view 2",
                           "Mon 04 Mar", "Sun 10 Mar", "12:00", "hidden zone on",
                           "hidden zone off", "unknown (before the first switch)"})
    EXPECT_NE(std::string::npos, svg.find(text)) << text;
  // Only views that some rule enables get a lane. The sample enables views 0, 1 and 2, so no label
  // for view 3 may appear.
  EXPECT_EQ(std::string::npos, svg.find("view 3")) << "a lane for a view no rule controls";

  // This units file has a comment line, a blank line, a tab between id and name, and spaces around
  // the name. The expected output shows that only "Yard east" is kept as the name.
  Write(kWork / "units.txt", "# site names\n1 North gate\n\n  2\tYard east  \n");
  Result renamed = Tool("simulate sample.kws --from 2024-03-04 --days 7 --units units.txt");
  EXPECT_EQ(0, renamed.code) << renamed.err;
  EXPECT_EQ(named("North gate", "Yard east"), renamed.out);

  // Across a year's end, from a date whose weekday is computed: 2024-12-30 is a Monday.
  Result newYear = Tool("simulate sample.kws --from 2024-12-30 --days 5");
  // Five days from Monday 2024-12-30 reach Friday 2025-01-03, so both the first and the last day
  // of the span get rule 0 or rule 1.
  EXPECT_EQ(0, newYear.code);
  EXPECT_NE(std::string::npos, newYear.out.find("2024-12-30 Mon 07:05:00  unit 1 Gate"));
  EXPECT_NE(std::string::npos, newYear.out.find("2025-01-03 Fri 18:00:00  unit 1 Gate"));
  // Rule 2's special day is 2024-03-05, outside this span, so its 12:30:00 switch must not appear.
  EXPECT_EQ(std::string::npos, newYear.out.find("12:30:00"));
}

TEST_F(MaskScheduleCli, SimulateRejectsBadArguments) {
  Write(kWork / "keep.svg", "old picture");
  Write(kWork / "badunits.txt", "1 Gate\nGate 2\n");
  Write(kWork / "twice.txt", "1 Gate\n1 Yard\n");
  struct Case {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"--from 2024-02-30 --days 7", 2, "bad date '2024-02-30'"},
      {"--from 2024-3-4 --days 7", 2, "bad date '2024-3-4'"},
      {"--from tomorrow --days 7", 2, "bad date 'tomorrow'"},
      {"--from 2024-03-04 --days 0", 2, "bad --days '0'"},
      {"--from 2024-03-04 --days 3661", 2, "bad --days '3661'"},
      {"--from 2024-03-04 --days 7x", 2, "bad --days '7x'"},
      {"--from 2024-03-04", 2, "expected FILE --from DATE --days N"},
      {"--from 2024-03-04 --days", 2, "--days needs a value"},
      {"--from 2024-03-04 --days 7 --step 1", 2, "unknown option --step"},
      {"--from 2024-03-04 --days 7 --units badunits.txt", 1, "badunits.txt line 2"},
      {"--from 2024-03-04 --days 7 --units twice.txt", 1, "twice.txt line 2: unit 1 is named twice"},
      {"--from 2024-03-04 --days 7 --units nothere.txt", 3, "cannot open nothere.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // --svg keep.svg is added to every case, so an argument that is refused must also stop the
    // drawing.
    Result r = Tool("simulate sample.kws " + c.args + " --svg keep.svg");
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
  }
  // The picture is unchanged after all cases, so no case wrote it before failing.
  EXPECT_EQ("old picture", Read(kWork / "keep.svg"));
}

// Rule 0 at 02:15 and rule 3 at 01:45 on Sundays fall where clocks change:
// 02:15 is skipped in spring in Berlin, New York and Lord Howe (02:00 to
// 02:30 there), and comes twice in autumn in Berlin; 01:45 comes twice in
// autumn in New York (01:00 to 01:59) and Lord Howe (01:30 to 01:59).
const char kClockJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
 {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "02:15:00", "weekdays": ["SUN"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "03:00:00", "weekdays": ["SUN"], "units": [{"id": 2, "name": "Yard"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["SUN"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "01:45:00", "weekdays": ["SUN"], "units": [{"id": 2, "name": "Yard"}]}
]})";

// The Sunday as plain wall time: every rule at its own time.
std::string PlainSunday(const std::string& date) {
  // Lines are in time order, 01:45 before 02:15, even though rule 3 comes after rule 0 in the
  // file.
  return date + " Sun 01:45:00  unit 2 Yard: view 0 on\n" + date +
         " Sun 02:15:00  unit 1 Gate: view 0 on\n" + date +
         " Sun 03:00:00  unit 2 Yard: view 0 off\n" + date +
         " Sun 08:00:00  unit 1 Gate: view 0 off\n# 4 switches from " + date + " to " + date +
         " (1 day)\n";
}

TEST_F(MaskScheduleCli, SimulateFollowsTheZonesClock) {
  Write(kWork / "clock.json", kClockJson);
  ASSERT_EQ(0, Tool("import clock.json clock.kws").code);
  // --tz none, and the machine's zone (UTC here): no clock changes.
  for (const char* tz : {" --tz none", " --tz local", ""}) {
    // SetUpTestSuite set TZ=UTC, so --tz local and no --tz at all use a zone with no clock
    // changes, and the result matches --tz none.
    SCOPED_TRACE(tz);
    Result r = Tool(std::string("simulate clock.kws --from 2027-03-28 --days 1") + tz);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(PlainSunday("2027-03-28"), r.out);
  }
  // With a command override, these tests assume the Windows build, where names of zones are
  // refused with exit 2 and the rest of the test is skipped.
  if (Overridden()) {
    // Windows has no time zone database: a zone's name is refused.
    Result r = Tool("simulate clock.kws --from 2027-03-28 --days 1 --tz Europe/Berlin");
    EXPECT_EQ(2, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("maskschedule simulate: --tz Europe/Berlin: Windows has no time zone database to "
              "look the name up in; use local (the zone set in Windows) or none\n",
              r.err);
    return;
  }
  // Each case is a Sunday on which the zone's clocks change. A skipped time fires at the first
  // time after the jump, 03:00:00 in Berlin and New York and 02:30:00 at Lord Howe. A repeated
  // time fires the first time only.
  struct Case {
    const char* zone;
    const char* date;
    const char* expected;
  } cases[] = {
      // Forward: 02:15 never comes; the engine fires it at the jump.
      {"Europe/Berlin", "2027-03-28",
       "2027-03-28 Sun 01:45:00  unit 2 Yard: view 0 on\n"
       "2027-03-28 Sun 03:00:00  unit 1 Gate: view 0 on  (set for 02:15:00, which the clock "
       "skips)\n"
       "2027-03-28 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-03-28 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
      // Back: 02:15 comes twice and fires the first time only.
      {"Europe/Berlin", "2027-10-31",
       "2027-10-31 Sun 01:45:00  unit 2 Yard: view 0 on\n"
       "2027-10-31 Sun 02:15:00  unit 1 Gate: view 0 on  (first of two 02:15:00s: clocks go "
       "back at 03:00:00)\n"
       "2027-10-31 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-10-31 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
      {"America/New_York", "2027-03-14",
       "2027-03-14 Sun 01:45:00  unit 2 Yard: view 0 on\n"
       "2027-03-14 Sun 03:00:00  unit 1 Gate: view 0 on  (set for 02:15:00, which the clock "
       "skips)\n"
       "2027-03-14 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-03-14 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
      {"America/New_York", "2027-11-07",
       "2027-11-07 Sun 01:45:00  unit 2 Yard: view 0 on  (first of two 01:45:00s: clocks go "
       "back at 02:00:00)\n"
       "2027-11-07 Sun 02:15:00  unit 1 Gate: view 0 on\n"
       "2027-11-07 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-11-07 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
      // Half an hour: 01:59:59, then 02:30:00; in autumn 01:59:59, then 01:30:00.
      {"Australia/Lord_Howe", "2027-10-03",
       "2027-10-03 Sun 01:45:00  unit 2 Yard: view 0 on\n"
       "2027-10-03 Sun 02:30:00  unit 1 Gate: view 0 on  (set for 02:15:00, which the clock "
       "skips)\n"
       "2027-10-03 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-10-03 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
      {"Australia/Lord_Howe", "2027-04-04",
       "2027-04-04 Sun 01:45:00  unit 2 Yard: view 0 on  (first of two 01:45:00s: clocks go "
       "back at 02:00:00)\n"
       "2027-04-04 Sun 02:15:00  unit 1 Gate: view 0 on\n"
       "2027-04-04 Sun 03:00:00  unit 2 Yard: view 0 off\n"
       "2027-04-04 Sun 08:00:00  unit 1 Gate: view 0 off\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.date);
    // Every case still has 4 switches in 1 day; only the times and the notes change.
    const std::string expected = std::string(c.expected) + "# 4 switches from " + c.date +
                                 " to " + c.date + " (1 day)\n";
    const std::string args = std::string("simulate clock.kws --days 1 --from ") + c.date;
    Result r = Tool(args + " --tz " + c.zone);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(expected, r.out);
    // The machine's zone is the default.
    EXPECT_EQ(expected, ToolWith(std::string("TZ=") + c.zone, args).out);
    // --tz none ignores the zone, even one given by TZ, and gives the plain wall-clock Sunday.
    EXPECT_EQ(PlainSunday(c.date), Tool(args + " --tz none").out);
  }
  // Two weeks across the change: the Sunday after it is a plain one.
  Result week = Tool("simulate clock.kws --from 2027-03-22 --days 14 --tz Europe/Berlin");
  EXPECT_EQ(0, week.code);
  EXPECT_NE(std::string::npos,
            week.out.find("2027-03-28 Sun 03:00:00  unit 1 Gate: view 0 on  (set for 02:15:00"));
  EXPECT_NE(std::string::npos, week.out.find("2027-04-04 Sun 02:15:00  unit 1 Gate: view 0 on\n"));
  // 14 days from 2027-03-22 cover the Sundays 2027-03-28 and 2027-04-04, with 4 switches each: 8.
  EXPECT_NE(std::string::npos, week.out.find("# 8 switches from 2027-03-22 to 2027-04-04"));
}

TEST_F(MaskScheduleCli, CheckNamesRulesWhereClocksChange) {
  Write(kWork / "clock.json", kClockJson);
  ASSERT_EQ(0, Tool("import clock.json clock.kws").code);
  // 264 + 4·(92 + 264) = 1688 bytes for four rules with one unit each.
  const std::string valid = "clock.kws: valid schedule file: 4 rules, 4 units, 1688 bytes\n";
  // With no clock changes, check adds no warnings, whether the zone is none, local or the default
  // under TZ=UTC.
  for (const char* tz : {" --tz none", " --tz local", ""})
    EXPECT_EQ(valid, Tool(std::string("check clock.kws --today 2027-01-01") + tz).out) << tz;
  // The Windows build is expected to refuse any zone name with exit 2.
  if (Overridden()) {
    Result r = Tool("check clock.kws --tz America/New_York");
    EXPECT_EQ(2, r.code);
    EXPECT_NE(std::string::npos, r.err.find("Windows has no time zone database")) << r.err;
    return;
  }
  // Each warning gives the date of the change within the year from --today, the time the engine
  // fires the rule at, and the zone. Rule 0 is warned for Berlin and the forward change elsewhere,
  // and rule 3 for the back change in New York and Lord Howe.
  struct Case {
    const char* args;
    const char* warnings;
  } cases[] = {
      {"--today 2027-01-01 --tz Europe/Berlin",
       "warning: rule 0: fires at 03:00:00 on 2027-03-28, when clocks go forward: 02:15:00 does "
       "not come that day in Europe/Berlin\n"
       "warning: rule 0: fires at 02:15:00 on 2027-10-31 only the first time, when clocks go "
       "back: 02:15:00 comes twice that day in Europe/Berlin\n"},
      // Within a year of today: the next spring, not the one that has passed
      // (a rule's warnings come by their kind: forward, then back).
      {"--today 2027-04-01 --tz Europe/Berlin",
       "warning: rule 0: fires at 03:00:00 on 2028-03-26, when clocks go forward: 02:15:00 does "
       "not come that day in Europe/Berlin\n"
       "warning: rule 0: fires at 02:15:00 on 2027-10-31 only the first time, when clocks go "
       "back: 02:15:00 comes twice that day in Europe/Berlin\n"},
      {"--today 2027-01-01 --tz America/New_York",
       "warning: rule 0: fires at 03:00:00 on 2027-03-14, when clocks go forward: 02:15:00 does "
       "not come that day in America/New_York\n"
       "warning: rule 3: fires at 01:45:00 on 2027-11-07 only the first time, when clocks go "
       "back: 01:45:00 comes twice that day in America/New_York\n"},
      {"--today 2027-01-01 --tz Australia/Lord_Howe",
       "warning: rule 0: fires at 02:30:00 on 2027-10-03, when clocks go forward: 02:15:00 does "
       "not come that day in Australia/Lord_Howe\n"
       "warning: rule 3: fires at 01:45:00 on 2027-04-04 only the first time, when clocks go "
       "back: 01:45:00 comes twice that day in Australia/Lord_Howe\n"},
  };
  // The warnings follow the summary line on standard output, and check still exits 0 because
  // --strict is not given.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(std::string("check clock.kws ") + c.args);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(valid + c.warnings, r.out);
  }
  // The machine's zone by default.
  std::string local = cases[2].warnings;
  // 16 is the length of "America/New_York". Every occurrence is replaced, so the expected text for
  // a zone from TZ names it as "the local zone".
  for (size_t p; (p = local.find("America/New_York")) != std::string::npos;)
    local.replace(p, 16, "the local zone");
  EXPECT_EQ(valid + local,
            ToolWith("TZ=America/New_York", "check clock.kws --today 2027-01-01").out);
  // The warning object's members come in a fixed order. ordered_json keeps that order, so dump()
  // can be compared as one string.
  Result json = Tool("check clock.kws --today 2027-01-01 --tz Europe/Berlin --json");
  const nlohmann::ordered_json w = nlohmann::ordered_json::parse(json.out)["warnings"];
  ASSERT_EQ(2u, w.size());
  EXPECT_EQ(R"({"code":"clock-forward","rules":[0],)"
            R"("message":"fires at 03:00:00 on 2027-03-28, when clocks go forward: 02:15:00 does not come that day in Europe/Berlin",)"
            R"("time":"02:15:00","date":"2027-03-28","firesAt":"2027-03-28 03:00:00"})",
            w[0].dump());
  EXPECT_EQ("clock-back", w[1]["code"]);
  EXPECT_EQ("2027-10-31 02:15:00", w[1]["firesAt"]);
  // The same two warnings with --strict make check exit 1.
  Result strict = Tool("check clock.kws --today 2027-01-01 --tz Europe/Berlin --strict");
  EXPECT_EQ(1, strict.code);

  // Without --today, today is the date the zone's clock shows: at any
  // moment Kiritimati (UTC+14) is a day or two ahead of Pago Pago (UTC-11).
  auto today = [&](const char* zone) {
    // Without --today, the "today" member is the date shown in the given zone. Since the strings
    // are YYYY-MM-DD, comparing them as strings compares them as dates.
    Result r = Tool(std::string("check clock.kws --json --tz ") + zone);
    return nlohmann::ordered_json::parse(r.out)["today"].get<std::string>();
  };
  // Kiritimati is at UTC+14 and Pago Pago at UTC-11, 25 hours apart, so the first date is always
  // the later one.
  EXPECT_GT(today("Pacific/Kiritimati"), today("Pacific/Pago_Pago"));
}

// America/Santiago changes at midnight: forward from Saturday 23:59:59 to
// Sunday 01:00:00, back from Saturday 23:59:59 to Saturday 23:00:00. No
// rule is at midnight itself; two rules of one unit move.
TEST_F(MaskScheduleCli, ClocksThatChangeAtMidnight) {
  // This test only uses America/Santiago by name, which the Windows build refuses.
  if (Overridden()) return;  // a zone's name: not on Windows (see above)
  // Rules 0 and 3 are both unit 1 on Sunday after midnight. When the clock skips from midnight to
  // 01:00, both fire at 01:00:00 and are merged into one line with both views.
  Write(kWork / "midnight.json", R"({"format": "maskschedule", "version": 1, "rules": [
   {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "00:10:00", "weekdays": ["SUN"], "units": [{"id": 1, "name": "Gate"}]},
   {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "00:30:00", "weekdays": ["SUN"], "units": [{"id": 2, "name": "Yard"}]},
   {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "23:30:00", "weekdays": ["SAT"], "units": [{"id": 1, "name": "Gate"}]},
   {"mask": [0,0,0,0,0], "enable": [0,1,0,0,0], "time": "00:45:00", "weekdays": ["SUN"], "units": [{"id": 1, "name": "Gate"}]}]})");
  ASSERT_EQ(0, Tool("import midnight.json midnight.kws").code);
  // The forward change is in September, 2027-09-05, and the back change in April, 2027-04-03/04,
  // which is why the simulations start on those Saturdays.
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"simulate midnight.kws --from 2027-09-04 --days 2",
       "2027-09-04 Sat 23:30:00  unit 1 Gate: view 0 off\n"
       "2027-09-05 Sun 01:00:00  unit 1 Gate: view 0 on, view 1 off  (set for 00:10:00 and "
       "00:45:00, which the clock skips)\n"
       "2027-09-05 Sun 01:00:00  unit 2 Yard: view 0 off  (set for 00:30:00, which the clock "
       "skips)\n"
       "# 3 switches from 2027-09-04 to 2027-09-05 (2 days)\n"},
      {"simulate midnight.kws --from 2027-04-03 --days 2",
       "2027-04-03 Sat 23:30:00  unit 1 Gate: view 0 off  (first of two 23:30:00s: clocks go "
       "back at midnight)\n"
       "2027-04-04 Sun 00:10:00  unit 1 Gate: view 0 on\n"
       "2027-04-04 Sun 00:30:00  unit 2 Yard: view 0 off\n"
       "2027-04-04 Sun 00:45:00  unit 1 Gate: view 1 off\n"
       "# 4 switches from 2027-04-03 to 2027-04-04 (2 days)\n"},
      {"check midnight.kws --today 2027-01-01",
       "midnight.kws: valid schedule file: 4 rules, 4 units, 1688 bytes\n"
       "warning: rule 0: fires at 01:00:00 on 2027-09-05, when clocks go forward: 00:10:00 does "
       "not come that day in America/Santiago\n"
       "warning: rule 1: fires at 01:00:00 on 2027-09-05, when clocks go forward: 00:30:00 does "
       "not come that day in America/Santiago\n"
       "warning: rule 2: fires at 23:30:00 on 2027-04-03 only the first time, when clocks go "
       "back: 23:30:00 comes twice that day in America/Santiago\n"
       "warning: rule 3: fires at 01:00:00 on 2027-09-05, when clocks go forward: 00:45:00 does "
       "not come that day in America/Santiago\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The zone is added to every case, including check, whose warnings name America/Santiago.
    Result r = Tool(std::string(c.args) + " --tz America/Santiago");
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(c.out, r.out);
  }
}

// Names that are not zones exit 2 in all three commands that take --tz, with one line that quotes
// the name. This includes relative and absolute paths and a region with no city.
TEST_F(MaskScheduleCli, UnknownZonesAreRefused) {
  for (const char* zone : {"Mars/Olympus_Mons", "../../etc/passwd", "/etc/localtime", "Europe"}) {
    SCOPED_TRACE(zone);
    // The Windows command line takes "/name" for an option.
    if (Overridden() && zone[0] == '/') continue;
    // state gets its --at value in shell quotes, because the date and time are two words.
    for (const std::string& command :
         {std::string("simulate sample.kws --from 2024-03-04 --days 1"),
          std::string("state sample.kws --at '2024-03-04 12:00'"),
          std::string("check sample.kws")}) {
      // The zone is put in single quotes so the shell passes names with slashes or dots as they
      // are.
      Result r = Tool(command + " --tz '" + zone + "'");
      EXPECT_EQ(2, r.code);
      EXPECT_EQ("", r.out);
      EXPECT_NE(std::string::npos, r.err.find(std::string("--tz ") + zone + ": ")) << r.err;
      EXPECT_EQ(1, Lines(r.err)) << r.err;
    }
  }
}

// One rule per lint case, and near misses that must stay quiet: rule 0 meets
// rule 2 on no weekday, rule 3 on no view, rule 4 on no unit, rule 5 (a
// special day on a Monday: no weekday rule runs then) not at all, rule 7 a
// second later, rule 8 with the same value (2 is on as well) and rule 17 on
// another special day than rule 6. Today is Monday 2026-03-02.
const char kLintJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
 {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["MON","WED"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["WED","FRI"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["TUE"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [0,1,0,0,0], "time": "08:00:00", "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["MON"], "units": [{"id": 2, "name": "Yard"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "date": "2026-03-02", "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "date": "2026-03-02", "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:01", "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [2,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "09:00:00", "weekdays": [], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [0,0,0,0,0], "time": "09:00:00", "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "09:00:00", "weekdays": ["MON"], "units": []},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "09:00:00", "date": "2026-03-01", "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "09:00:00", "date": {"year": 2027, "month": 2, "day": 31}, "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": {"hour": 24}, "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": {"hour": 10, "minute": 60}, "weekdays": ["MON"], "units": [{"id": 1, "name": "Gate"}]},
 {"mask": [1,0,0,0,0], "enable": [0,0,1,0,0], "time": "12:00:00", "weekdays": ["MON"], "units": [{"id": 1, "name": "North gate"}]},
 {"mask": [0,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "date": "2026-03-09", "units": [{"id": 1, "name": "Gate"}]}
]})";

// The warnings come in a fixed order: pairs of rules first, then single rules by index. The JSON
// codes at the end of CheckWarnsAboutRulesThatMisfire follow the same order.
const char kLintWarnings[] =
    "warning: rules 0 and 1: both fire at 08:00:00 on WED with opposite values for unit 1 view "
    "0; rule 1 wins only because it comes later\n"
    "warning: rules 0 and 16: unit 1 is named \"Gate\" in rule 0 but \"North gate\" in rule 16\n"
    "warning: rules 5 and 6: both fire at 08:00:00 on 02/03/2026 with opposite values for unit 1 "
    "view 0; rule 6 wins only because it comes later\n"
    "warning: rule 9: never fires: no weekday is set and it is not a special day\n"
    "warning: rule 10: switches nothing: no view is enabled\n"
    "warning: rule 11: switches nothing: it has no unit\n"
    "warning: rule 12: never fires again: its special day 01/03/2026 is before today "
    "(2026-03-02)\n"
    "warning: rule 13: never fires: its special day 31/02/2027 is not a date (Feb 2027 has 28 "
    "days)\n"
    "warning: rule 14: never fires: 24:00:00 is not a time of day\n"
    "warning: rule 15: 10:60:00 is not a time of day; the engine fires it at 11:00:00\n";

// Rule 5 and rule 6 clash only on their special day. The near misses in kLintJson add no warning,
// which is why there are exactly 10 warnings for 18 rules.
TEST_F(MaskScheduleCli, CheckWarnsAboutRulesThatMisfire) {
  Write(kWork / "lint.json", kLintJson);
  ASSERT_EQ(0, Tool("import lint.json lint.kws").code);
  // Rule 11 has no unit and every other rule has one, so there are 17 units, and 264 + 18·92 +
  // 17·264 = 6408 bytes.
  const std::string valid = "lint.kws: valid schedule file: 18 rules, 17 units, 6408 bytes\n";

  Result plain = Tool("check lint.kws --today 2026-03-02");
  EXPECT_EQ(0, plain.code);
  EXPECT_EQ(valid + kLintWarnings, plain.out);
  EXPECT_EQ("", plain.err);
  // --today=DATE, and the file after "--" that ends the options: the same.
  EXPECT_EQ(plain.out, Tool("check --today=2026-03-02 -- lint.kws").out);

  // With --strict, the warnings still go to standard output. The exit code becomes 1, and one line
  // on standard error gives the count.
  Result strict = Tool("check --strict lint.kws --today 2026-03-02");
  EXPECT_EQ(1, strict.code);
  EXPECT_EQ(valid + kLintWarnings, strict.out);
  EXPECT_EQ("maskschedule check: lint.kws: 10 warnings, and --strict makes warnings an error\n",
            strict.err);

  // The same warnings as data: each message is its text line without the
  // rule indexes.
  for (const char* options : {"--json", "--json --strict"}) {
    SCOPED_TRACE(options);
    Result r = Tool(std::string("check lint.kws --today 2026-03-02 ") + options);
    // The JSON output follows the same exit rule as the text: 1 only with --strict.
    EXPECT_EQ(std::string(options).find("--strict") == std::string::npos ? 0 : 1, r.code);
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    // Iterating an ordered_json visits its members in the order they were parsed, so this checks
    // the order of the tool's output.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ((std::vector<std::string>{"file", "ruleCount", "unitCount", "size", "notes", "today",
                                        "warnings"}),
              keys);
    EXPECT_EQ("lint.kws", j["file"]);
    EXPECT_EQ(18, j["ruleCount"]);
    EXPECT_EQ(17, j["unitCount"]);
    EXPECT_EQ(6408, j["size"]);
    EXPECT_EQ(nlohmann::ordered_json::array(), j["notes"]);
    EXPECT_EQ("2026-03-02", j["today"]);
    std::string lines;
    for (const auto& w : j["warnings"]) {
      // A warning about one rule has a rules array of one index, and a warning about a pair has
      // two. Rebuilding the text from this array and the message must give back kLintWarnings
      // exactly.
      const std::vector<int> rules = w["rules"];
      lines += "warning: " +
               (rules.size() == 1 ? "rule " + std::to_string(rules[0])
                                  : "rules " + std::to_string(rules[0]) + " and " +
                                        std::to_string(rules[1])) +
               ": " + w["message"].get<std::string>() + "\n";
    }
    EXPECT_EQ(kLintWarnings, lines);
    const auto& w = j["warnings"];
    ASSERT_EQ(10u, w.size());
    EXPECT_EQ(R"({"code":"opposite-values","rules":[0,1],)"
              R"("message":"both fire at 08:00:00 on WED with opposite values for unit 1 view 0; rule 1 wins only because it comes later",)"
              R"("time":"08:00:00","days":"WED","units":[{"id":1,"views":[0]}]})",
              w[0].dump());
    EXPECT_EQ(R"({"code":"unit-names","rules":[0,16],)"
              R"("message":"unit 1 is named \"Gate\" in rule 0 but \"North gate\" in rule 16",)"
              R"("unit":1,"names":["Gate","North gate"]})",
              w[1].dump());
    EXPECT_EQ("02/03/2026", w[2]["days"]);
    // There are two bad-time codes: rule 14 (hour 24) and rule 15 (minute 60, which the engine
    // fires an hour later at 11:00:00).
    const char* const codes[] = {"opposite-values", "unit-names", "opposite-values", "no-day",
                                 "no-view",         "no-unit",    "past-date",       "bad-date",
                                 "bad-time",        "bad-time"};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(codes[i], w[i]["code"]) << i;
  }

  // A damaged file is still only diagnosed: exit 1, nothing on standard output.
  std::string cut = Read(kWork / "lint.kws");
  // Rules are 356 bytes each, so rule index 2 spans bytes 976..1331. A file of 1000 bytes ends
  // inside the third of the 18 rules.
  cut.resize(1000);
  Write(kWork / "lint-cut.kws", cut);
  for (const char* options : {"", " --json", " --strict"}) {
    SCOPED_TRACE(options);
    Result r = Tool(std::string("check lint-cut.kws --today 2026-03-02") + options);
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("", r.out);
    // The error for a damaged file takes precedence over --json and --strict: no partial report
    // appears on standard output.
    EXPECT_EQ(0u, r.err.find("maskschedule check: lint-cut.kws: rule 3 of 18")) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
  }
}

TEST_F(MaskScheduleCli, CheckSaysNothingOnTheDemoSchedule) {
  // maskschedule-demo is installed beside the tool in prefix/bin. Its saved schedule is a second
  // file made by the library itself, not through import.
  ASSERT_EQ(0, Shell("cd '" + kWork.string() + "' && '" +
                     (kWork / "prefix" / "bin" / "maskschedule-demo").string() +
                     "' --save demo.kws >/dev/null"));
  // The week the demo runs, before its special day (Christmas 2026).
  Result r = Tool("check demo.kws --today 2026-12-21 --strict");
  EXPECT_EQ(0, r.code) << r.err;
  // With --strict, exit 0 here means there are no warnings at all; 264 + 9·92 + 17·264 = 5580
  // bytes.
  EXPECT_EQ("demo.kws: valid schedule file: 9 rules, 17 units, 5580 bytes\n", r.out);
  EXPECT_EQ("", r.err);
  Result json = Tool("check demo.kws --today 2026-12-21 --json");
  EXPECT_EQ(0, json.code);
  // The empty warnings array in the JSON matches the text output having no warning lines.
  EXPECT_EQ(nlohmann::json::array(), nlohmann::json::parse(json.out)["warnings"]);
  // After Christmas its rule is a thing of the past.
  EXPECT_EQ("demo.kws: valid schedule file: 9 rules, 17 units, 5580 bytes\n"
            "warning: rule 8: never fires again: its special day 25/12/2026 is before today "
            "(2027-01-04)\n",
            Tool("check demo.kws --today 2027-01-04").out);
}

// Without --today, special days are compared with the local date.
TEST_F(MaskScheduleCli, CheckComparesWithTodayByDefault) {
  // Rule 0's day has passed on any date this can run, and rule 1's day never does, so exactly one
  // warning appears without --today.
  Write(kWork / "days.json", R"({"format": "maskschedule", "version": 1, "rules": [
    {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "date": "2000-01-01",
     "units": [{"id": 1, "name": "Gate"}]},
    {"mask": [1,0,0,0,0], "enable": [1,0,0,0,0], "time": "08:00:00", "date": "9999-12-31",
     "units": [{"id": 1, "name": "Gate"}]}]})");
  ASSERT_EQ(0, Tool("import days.json days.kws").code);
  Result r = Tool("check days.kws");
  EXPECT_EQ(0, r.code);
  // The first line of the output is the summary, so the lines after it are exactly the one
  // warning.
  EXPECT_EQ(1, Lines(r.out) - 1) << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("warning: rule 0: never fires again: its special day 01/01/2000 is before "
                       "today ("))
      << r.out;
}

// Every case is a usage error: exit 2, nothing on standard output and one line on standard error.
// An option that follows --today is not taken as its value.
TEST_F(MaskScheduleCli, CheckRejectsBadArguments) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"check sample.kws --today 2026-02-30", "bad date '2026-02-30'"},
      {"check sample.kws --today", "--today needs a value"},
      {"check sample.kws --today --strict", "--today needs a value"},
      {"check sample.kws --loose", "unknown option --loose"},
      {"check sample.kws --strict=yes", "--strict takes no value"},
      {"check sample.kws other.kws", "expected one schedule file"},
      {"check --strict", "expected one schedule file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Tool(c.args);
    EXPECT_EQ(2, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, Lines(r.err)) << r.err;
  }
}

}  // namespace
