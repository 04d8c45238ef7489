// maskschedule edit, installed into a scratch prefix and used as a person
// uses it: the program runs in the background with its dialogs in real X11
// windows, and xdotool moves the pointer, clicks and types through the X
// server. The file is then read back with 'maskschedule show'. Without a
// DISPLAY the test starts its own Xvfb.
//
// MASKSCHEDULE_EDIT_PROGRAM, when set, is the command that runs 'edit'
// instead of the installed program, e.g. the Windows build under Wine:
//   "cmake/wine-run.sh build-win64/bin/maskschedule.exe" (words split at
// spaces). Wine's dialogs are real X11 windows with the same layout, so the
// same person drives them; 'show' still reads the result back.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"
#include "XvfbServer.h"

namespace fs = std::filesystem;

namespace {

::testing::Environment* const kServer =
    ::testing::AddGlobalTestEnvironment(new kwtest::XvfbServer(KW_XVFB));

const fs::path kWork = KW_WORK_DIR;
const char kList[] = "Hidden zones schedule plan";
const char kProperty[] = "Hidden zone schedule property";

using kwtest::InstallInto;
using kwtest::Read;
using kwtest::Result;
using kwtest::Shell;
using kwtest::Write;

// The words of the command that runs 'edit'.
std::vector<std::string> EditProgram() {
  return kwtest::ProgramWords(kWork, "MASKSCHEDULE_EDIT_PROGRAM");
}
std::string EditProgramLine() { return kwtest::QuotedLine(EditProgram()); }

// Runs the installed program to its end with args (shell-quoted where
// needed), in the work folder; env is put before it (e.g. "env -u DISPLAY").
// program is the shell words of the program (default: the installed one).
Result Tool(const std::string& args, const std::string& env = "", std::string program = "") {
  if (program.empty()) program = "'" + kwtest::InstalledProgram(kWork).string() + "'";
  return kwtest::RunIn(kWork, env + " " + program + " " + args);
}

// 'maskschedule edit ARGS' running in the background while a person works.
class EditSession {
 public:
  explicit EditSession(const std::vector<std::string>& args) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(kWork.c_str()) != 0) _exit(126);
      int in = open("/dev/null", O_RDONLY);
      int out = open("edit-stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open("edit-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<std::string> all = EditProgram();
      all.push_back("edit");
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~EditSession() {
    if (pid_ > 0) Finish();
  }

  // Waits for the program to end. One that is still running after a minute
  // is stuck: it is killed and the result says so.
  Result Finish() {
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) usleep(20000);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
    return Result{ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                  Read(kWork / "edit-stdout.txt"),
                  ended ? Read(kWork / "edit-stderr.txt") : "still running: killed"};
  }

 private:
  pid_t pid_ = -1;
};

// Where to click, in window coordinates (frame and caption included): the
// controls' rectangles from the dialog templates in pixels (6 x 13 dialog
// base units), plus the frame (3) and caption (19) above the client area.
struct Spot {
  int x, y;
};
// The list dialog.
const Spot kAdd = {3 + 433, 22 + 22};
const Spot kDelete = {3 + 433, 22 + 52};
const Spot kEdit = {3 + 433, 22 + 81};
const Spot kExit = {3 + 433, 22 + 229};
Spot Row(int index) { return Spot{3 + 70, 22 + 24 + 25 * index}; }  // rows 25 pixels high
// The property dialog.
const Spot kEnableView0 = {3 + 55, 22 + 37};
const Spot kUseView0 = {3 + 30, 22 + 34};
const Spot kSunday = {3 + 140, 22 + 185};
const Spot kSaturday = {3 + 140, 22 + 284};
const Spot kFirstUnit = {3 + 129, 22 + 21};
const Spot kHour = {3 + 28, 22 + 190};
const Spot kOk = {3 + 106, 22 + 330};
const Spot kCancel = {3 + 187, 22 + 330};

// A person at the display, through xdotool. The first step that fails is
// kept; later steps then do nothing, and the dialogs stay open until the
// session is killed.
class Person {
 public:
  // Waits until the window with this caption is visible, and returns it.
  std::string Find(const char* caption) {
    if (!failed_.empty()) return "";
    std::string id;
    FILE* p = popen(("timeout 60 " KW_XDOTOOL " search --sync --onlyvisible --name '^" +
                     std::string(caption) + "$' 2>/dev/null")
                        .c_str(),
                    "r");
    char line[64] = {};
    if (p && fgets(line, sizeof(line), p)) id = std::string(line, strcspn(line, "\n"));
    if (p) pclose(p);
    if (id.empty()) failed_ = std::string("find \"") + caption + "\"";
    return id;
  }
  void Click(const std::string& window, Spot at, const std::string& what) {
    Do("click " + what, "mousemove --window " + window + " " + std::to_string(at.x) + " " +
                            std::to_string(at.y) + " click 1");
  }
  void Type(const std::string& text) { Do("type " + text, "type --delay 20 '" + text + "'"); }
  // Waits until no visible window has this caption (a closed dialog's owner
  // takes clicks again only then).
  void WaitGone(const char* caption) {
    if (!failed_.empty()) return;
    const std::string search =
        "search --onlyvisible --name '^" + std::string(caption) + "$'";
    for (int i = 0; i < 500 && Xdo(search); ++i) usleep(20000);
    if (Xdo(search)) failed_ = std::string("see \"") + caption + "\" close";
  }
  // The first step that failed; empty when every step ran.
  const std::string& Failed() const { return failed_; }

  // Scripts shared by the tests.
  // Adds a rule: view 0 on, 07:00:00 on Sundays, the first unit offered.
  void AddRule(const std::string& list) {
    Click(list, kAdd, "Add");
    const std::string property = Find(kProperty);
    Click(property, kEnableView0, "enable view 0");
    Click(property, kUseView0, "view 0 on");
    Click(property, kSunday, "Sunday");
    Click(property, kFirstUnit, "the first unit");
    Click(property, kHour, "the hour");
    Type("7");
    Click(property, kOk, "OK");
    WaitGone(kProperty);
  }

 private:
  static bool Xdo(const std::string& args) {
    return system(("timeout 20 " KW_XDOTOOL " " + args + " >/dev/null 2>&1").c_str()) == 0;
  }
  void Do(const std::string& what, const std::string& args) {
    if (failed_.empty() && !Xdo(args)) failed_ = what;
  }

  std::string failed_;
};

// Unit 1 is named "Gate" first and "North gate" later: the dialog offers
// the first name. Units offered: 1 Gate, 2 Yard, 3 Dock.
const char kSampleJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": "07:05:00",
   "weekdays": ["MON", "FRI"], "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "18:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"], "units": [{"id": 1, "name": "North gate"}]},
  {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "12:30:00", "date": "2024-03-05",
   "units": [{"id": 3, "name": "Dock"}]}]})";

const char kLegend[] =
    "views: on = hidden zone switched on, off = switched off, - = not controlled\n";

class MaskScheduleEdit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    ASSERT_EQ(0, InstallInto(kWork)) << Read(kWork / "install.log");
    Write(kWork / "sample.json", kSampleJson);
    Result r = Tool("import sample.json sample.kws");
    ASSERT_EQ(0, r.code) << r.err;
  }

  // A fresh copy of the sample with an old modification time, so that a
  // write shows even within the same second.
  static fs::path FreshCopy(const char* name) {
    const fs::path file = kWork / name;
    fs::copy_file(kWork / "sample.kws", file, fs::copy_options::overwrite_existing);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 400));
    return file;
  }
};

TEST_F(MaskScheduleEdit, APersonAddsEditsAndDeletesRulesAndTheFileIsSaved) {
  const fs::path file = FreshCopy("edited.kws");
  EditSession session({"edited.kws"});
  Person person;
  const std::string list = person.Find(kList);
  person.AddRule(list);
  // Rule 0 also on Saturdays.
  person.Click(list, Row(0), "row 0");
  person.Click(list, kEdit, "Edit");
  person.Click(person.Find(kProperty), kSaturday, "Saturday");
  person.Click(person.Find(kProperty), kOk, "OK");
  person.WaitGone(kProperty);
  // Rule 1 goes.
  person.Click(list, Row(1), "row 1");
  person.Click(list, kDelete, "Delete");
  person.Click(list, kExit, "Exit");
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("edited.kws: saved, 3 rules\n", r.out);
  EXPECT_EQ("", r.err);

  Result show = Tool("show edited.kws");
  EXPECT_EQ(0, show.code) << show.err;
  EXPECT_EQ(std::string("#  V0  V1   V2  V3  V4  time      days         units\n"
                        "0  on  off  -   -   -   07:05:00  MON,FRI,SAT  1 Gate, 2 Yard\n"
                        "1  -   -    on  -   -   12:30:00  05/03/2024   3 Dock\n"
                        "2  on  -    -   -   -   07:00:00  SUN          1 Gate\n") +
                kLegend,
            show.out);
  EXPECT_EQ(0, Tool("check edited.kws --today 2024-03-04").code);
}

// A session that changes nothing leaves the file alone: same bytes, same
// modification time; the property dialog's Cancel writes nothing.
TEST_F(MaskScheduleEdit, CancellingEverythingLeavesTheFileUntouched) {
  const fs::path file = FreshCopy("cancelled.kws");
  const std::string bytes = Read(file);
  const auto modified = fs::last_write_time(file);

  EditSession session({"cancelled.kws"});
  Person person;
  const std::string list = person.Find(kList);
  person.Click(list, kAdd, "Add");
  const std::string property = person.Find(kProperty);
  person.Click(property, kSunday, "Sunday");
  person.Click(property, kCancel, "Cancel");
  person.WaitGone(kProperty);
  person.Click(list, Row(0), "row 0");
  person.Click(list, kEdit, "Edit");
  person.Click(person.Find(kProperty), kCancel, "Cancel");
  person.WaitGone(kProperty);
  person.Click(list, kExit, "Exit");
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("cancelled.kws: unchanged, not written\n", r.out);
  EXPECT_EQ(bytes, Read(file));
  EXPECT_EQ(modified, fs::last_write_time(file));
}

// A file that does not exist yet: created only when a rule is left in it.
// The units come from a units file.
TEST_F(MaskScheduleEdit, AMissingFileIsCreatedOnlyWhenARuleIsAdded) {
  Write(kWork / "units.txt", "# site\n7 Lobby\n8 Roof\n");
  {
    SCOPED_TRACE("nothing added");
    fs::remove(kWork / "new.kws");
    EditSession session({"new.kws", "--units", "units.txt"});
    Person person;
    person.Click(person.Find(kList), kExit, "Exit");
    Result r = session.Finish();
    EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("new.kws: no rule added, not created\n", r.out);
    EXPECT_FALSE(fs::exists(kWork / "new.kws"));
  }
  {
    SCOPED_TRACE("one rule added");
    EditSession session({"new.kws", "--units", "units.txt"});
    Person person;
    const std::string list = person.Find(kList);
    person.AddRule(list);
    person.Click(list, kExit, "Exit");
    Result r = session.Finish();
    EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("new.kws: saved, 1 rule\n", r.out);
    EXPECT_EQ(std::string("#  V0  V1  V2  V3  V4  time      days  units\n"
                          "0  on  -   -   -   -   07:00:00  SUN   7 Lobby\n") +
                  kLegend,
              Tool("show new.kws").out);
  }
}

// Refusals before any dialog opens: the file is left exactly as it was, and
// nothing is created.
TEST_F(MaskScheduleEdit, RefusesWithoutTouchingTheFile) {
  const std::string sample = Read(kWork / "sample.kws");
  std::string cut = sample;
  cut.resize(1000);  // rule 2 of 3 ends beyond the end
  Write(kWork / "badunits.txt", "1 Gate\nGate 2\n");
  struct Case {
    const char* name;
    const char* file;  // copied from bytes first when bytes is set
    const std::string* bytes;
    std::string args;
    std::string env;
    int code;
    const char* message;
  } cases[] = {
      {"damaged file", "damaged.kws", &cut, "damaged.kws", "", 1,
       "maskschedule edit: damaged.kws: rule 2 of 3 (index 1, 1 unit) ends at byte 1240"},
      {"no display", "missing.kws", nullptr, "missing.kws", "env -u DISPLAY", 3,
       "maskschedule edit: no display to show the editing dialogs on (DISPLAY is not set)"},
      {"empty DISPLAY, valid file", "kept.kws", &sample, "kept.kws", "env DISPLAY=", 3,
       "maskschedule edit: no display to show the editing dialogs on (DISPLAY is not set)"},
      {"bad units file", "units.kws", nullptr, "units.kws --units badunits.txt", "", 1,
       "maskschedule edit: badunits.txt line 2"},
      {"units file missing", "units.kws", nullptr, "units.kws --units nothere.txt", "", 3,
       "maskschedule edit: cannot open nothere.txt"},
      {"two files", "units.kws", nullptr, "a.kws b.kws", "", 2,
       "maskschedule edit: expected one schedule file"},
      {"no file", "units.kws", nullptr, "", "", 2,
       "maskschedule edit: expected one schedule file"},
      {"unknown option", "units.kws", nullptr, "a.kws --save", "", 2,
       "maskschedule edit: unknown option --save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = kWork / c.file;
    fs::remove(file);
    if (c.bytes) Write(file, *c.bytes);
    // Without a display is a Linux case: on Windows there is always one.
    const bool linuxOnly = !c.env.empty();
    if (linuxOnly && getenv("MASKSCHEDULE_EDIT_PROGRAM")) continue;
    Result r = Tool(c.args, c.env, EditProgramLine() + " edit");
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    if (c.bytes)
      EXPECT_EQ(*c.bytes, Read(file));
    else
      EXPECT_FALSE(fs::exists(file));
  }
}

}  // namespace
