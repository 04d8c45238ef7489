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
//
// The question "Save changes to FILE?" is a message box (caption
// "maskschedule"), a real X11 window too, answered with the keyboard.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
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

// An X server resets when its last client leaves, and a program that
// connects meanwhile is refused or hangs: Wine then ends with 1 at once, or
// never shows a window. Between two sessions here no client may be left, so
// one stays connected for the whole run: an xdotool waiting for a window
// that never comes.
class DisplayKeeper : public ::testing::Environment {
 public:
  void SetUp() override {
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(KW_XDOTOOL, KW_XDOTOOL, "search", "--sync", "--name", "^no window has this name$",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};
::testing::Environment* const kKeeper = ::testing::AddGlobalTestEnvironment(new DisplayKeeper);

const fs::path kWork = KW_WORK_DIR;
const char kList[] = "Hidden zones schedule plan";
const char kProperty[] = "Hidden zone schedule property";
const char kPrompt[] = "maskschedule";

// Whether it is the Windows build under Wine.
bool UnderWine() { return getenv("MASKSCHEDULE_EDIT_PROGRAM") != nullptr; }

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
  // A program that opens a dialog here would wait for a person forever.
  return kwtest::RunIn(kWork, env + " timeout 120 " + program + " " + args);
}

// 'maskschedule edit ARGS' running in the background while a person works,
// in a process group of its own, as a terminal starts a command. env: more
// environment for it, "NAME=VALUE" each.
class EditSession {
 public:
  explicit EditSession(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (chdir(kWork.c_str()) != 0) _exit(126);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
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
    setpgid(pid_, pid_);
  }
  ~EditSession() {
    if (pid_ > 0) Finish();
  }

  // Whether the program has ended (without waiting).
  bool Ended() {
    if (!ended_ && pid_ > 0) ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return ended_;
  }
  // Ctrl+C in the terminal: SIGINT to the whole process group.
  void Interrupt() { kill(-pid_, SIGINT); }
  // The program's process.
  pid_t Pid() const { return pid_; }

  // Waits for the program to end. One that is still running after a minute
  // is stuck: it is killed and the result says so.
  Result Finish() {
    for (int i = 0; i < 3000 && !Ended(); ++i) usleep(20000);
    const bool ended = Ended();
    if (!ended) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
    pid_ = 0;
    return Result{ended && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1,
                  Read(kWork / "edit-stdout.txt"),
                  ended ? Read(kWork / "edit-stderr.txt") : "still running: killed"};
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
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
// The close box: the caption's right end (the client area is 482 pixels wide).
const Spot kCloseBox = {3 + 482 - 9, 3 + 9};
Spot Row(int index) { return Spot{3 + 70, 22 + 24 + 25 * index}; }  // rows 25 pixels high
// The property dialog.
const Spot kEnableView0 = {3 + 55, 22 + 37};
const Spot kUseView0 = {3 + 30, 22 + 34};
const Spot kSunday = {3 + 140, 22 + 185};
const Spot kSaturday = {3 + 140, 22 + 284};
const Spot kFirstUnit = {3 + 129, 22 + 21};
Spot Unit(int index) { return Spot{kFirstUnit.x, kFirstUnit.y + 14 * index}; }  // rows 14 high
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
  // Presses keys (xdotool names: "Escape", "Return", "n") in the window
  // that has the keyboard.
  void Key(const std::string& keys) { Do("press " + keys, "key --delay 20 " + keys); }

  // The answers to "Save changes to FILE?": Enter takes the default, Yes.
  enum Answer { kYes, kNo, kCancel };
  // Answers the question. The person clicks the box's caption first, as
  // the box may come up before the keyboard is its, and presses a key once
  // keys go to it.
  void AnswerSave(Answer answer) {
    const std::string box = Find(kPrompt);
    Click(box, Spot{40, 10}, "the question's caption");
    WaitFocus(box);
    Key(answer == kYes ? "Return" : answer == kNo ? "n" : "Escape");
    WaitGone(kPrompt);
  }
  // Answers the question if it comes before the program ends; false when
  // the program ended without asking.
  bool AnswerSaveIfAsked(EditSession& session, Answer answer) {
    if (!failed_.empty()) return false;
    const std::string search = "search --onlyvisible --name '^" + std::string(kPrompt) + "$'";
    for (int i = 0; i < 3000 && !session.Ended(); ++i) {
      if (Xdo(search)) {
        AnswerSave(answer);
        return true;
      }
      usleep(20000);
    }
    return false;
  }

  // Waits until keys go to the window: the X focus is on it, or on the root
  // window or none (PointerRoot), as Wine leaves it for windows it manages
  // itself, when keys go to the window under the pointer.
  void WaitFocus(const std::string& window) {
    if (!failed_.empty()) return;
    const std::string root = Output("search --maxdepth 0 --name ''");
    std::string focused;
    for (int i = 0; i < 500; ++i) {
      focused = Output("getwindowfocus");
      if (focused == window || focused == root || focused.empty()) return;
      usleep(20000);
    }
    failed_ = "see window " + window + " take the keyboard (it is with " + focused + ")";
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
  // The first line xdotool prints, without its end.
  static std::string Output(const std::string& args) {
    std::string line;
    FILE* p = popen(("timeout 20 " KW_XDOTOOL " " + args + " 2>/dev/null").c_str(), "r");
    char text[64] = {};
    if (p && fgets(text, sizeof(text), p)) line = std::string(text, strcspn(text, "\n"));
    if (p) pclose(p);
    return line;
  }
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
  {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "12:30:00", "date": "2099-03-05",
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

  // A fresh copy of the sample (or of another file in the work folder) with
  // an old modification time, so that a write shows even within the same
  // second.
  static fs::path FreshCopy(const std::string& name, const char* from = "sample.kws") {
    const fs::path file = kWork / name;
    fs::create_directories(file.parent_path());
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(file)) fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    fs::copy_file(kWork / from, file, fs::copy_options::overwrite_existing);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 400));
    return file;
  }
};

// Whether file holds exactly bytes; else where it first differs.
::testing::AssertionResult Holds(const fs::path& file, const std::string& bytes) {
  const std::string now = Read(file);
  if (now == bytes) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < now.size() && at < bytes.size() && now[at] == bytes[at]) ++at;
  return ::testing::AssertionFailure() << file.filename() << " changed: " << now.size()
                                       << " bytes, was " << bytes.size()
                                       << "; the first difference at byte " << at;
}

// What 'show' prints for a file.
std::string Shown(const std::string& file) { return Tool("show '" + file + "'").out; }
// The number of rules 'show' lists (its table has a heading and a legend).
long RuleCount(const std::string& file) {
  const std::string shown = Shown(file);
  return (long)std::count(shown.begin(), shown.end(), '\n') - 2;
}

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
  person.AnswerSave(Person::kYes);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("edited.kws: saved, 3 rules\n", r.out);
  EXPECT_EQ("", r.err);

  Result show = Tool("show edited.kws");
  EXPECT_EQ(0, show.code) << show.err;
  EXPECT_EQ(std::string("#  V0  V1   V2  V3  V4  time      days         units\n"
                        "0  on  off  -   -   -   07:05:00  MON,FRI,SAT  1 Gate, 2 Yard\n"
                        "1  -   -    on  -   -   12:30:00  05/03/2099   3 Dock\n"
                        "2  on  -    -   -   -   07:00:00  SUN          1 Gate\n") +
                kLegend,
            show.out);
  EXPECT_EQ(0, Tool("check edited.kws --today 2024-03-04").code);
}

// After saving, the tool prints what 'check' warns about, and still exits
// with 0: here a rule added without a view and without a unit.
TEST_F(MaskScheduleEdit, AfterSavingTheWarningsOfCheckArePrinted) {
  fs::remove(kWork / "warned.kws");
  Write(kWork / "units.txt", "7 Lobby\n8 Roof\n");
  EditSession session({"warned.kws", "--units", "units.txt"});
  Person person;
  const std::string list = person.Find(kList);
  person.Click(list, kAdd, "Add");
  const std::string property = person.Find(kProperty);
  person.Click(property, kSunday, "Sunday");
  person.Click(property, kOk, "OK");
  person.WaitGone(kProperty);
  person.Click(list, kExit, "Exit");
  person.AnswerSave(Person::kYes);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;

  Result check = Tool("check warned.kws");
  ASSERT_EQ(0, check.code) << check.err;
  const std::string warnings = check.out.substr(check.out.find('\n') + 1);
  EXPECT_NE(std::string::npos, warnings.find("warning: rule 0: switches nothing: no view"))
      << warnings;
  EXPECT_NE(std::string::npos, warnings.find("warning: rule 0: switches nothing: it has no unit"))
      << warnings;
  EXPECT_EQ("warned.kws: saved, 1 rule\n" + warnings, r.out);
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
  EXPECT_TRUE(Holds(file, bytes));
  EXPECT_EQ(modified, fs::last_write_time(file));
}

// OK in the property dialog without touching anything changes nothing
// either: every rule of the sample opened with Edit and closed with OK, the
// special-day rule and the rule whose unit 1 has another name ("North
// gate") than the one offered ("Gate") among them. The rules keep their
// time records, date fields included, and their own unit names.
TEST_F(MaskScheduleEdit, OkWithoutAChangeLeavesTheFileUntouched) {
  const fs::path file = FreshCopy("unchanged.kws");
  const std::string bytes = Read(file);
  const auto modified = fs::last_write_time(file);

  EditSession session({"unchanged.kws"});
  Person person;
  const std::string list = person.Find(kList);
  for (int row = 0; row < 3; ++row) {
    person.Click(list, Row(row), "row " + std::to_string(row));
    person.Click(list, kEdit, "Edit");
    person.Click(person.Find(kProperty), kOk, "OK");
    person.WaitGone(kProperty);
  }
  person.Click(list, kExit, "Exit");
  // Asked although nothing changed, the person would not save.
  const bool asked = person.AnswerSaveIfAsked(session, Person::kNo);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_FALSE(asked) << "asked to save rules nobody changed";
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("unchanged.kws: unchanged, not written\n", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(Holds(file, bytes));
  EXPECT_EQ(modified, fs::last_write_time(file));
}

// Units the units file does not list are offered too, under a marked name;
// the tool says how many there are. A rule that names them keeps them, under
// its own names, and a rule that newly names one stores the name the rules
// gave it, not the marked one.
TEST_F(MaskScheduleEdit, UnitsTheUnitsFileDoesNotListAreOfferedAndKept) {
  Write(kWork / "units-sample.json",
        R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "07:00:00", "weekdays": ["MON"],
   "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}, {"id": 3, "name": "Dock"},
             {"id": 4, "name": "Pier"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "18:00:00", "weekdays": ["MON"],
   "units": [{"id": 1, "name": "Gate"}]}]})");
  ASSERT_EQ(0, Tool("import units-sample.json units-sample.kws").code);
  FreshCopy("units-kept.kws", "units-sample.kws");
  Write(kWork / "two-units.txt", "1 Gate\n2 Yard\n");

  // Offered: Gate, Yard, "Dock (not in two-units.txt)", "Pier (not in ...)".
  EditSession session({"units-kept.kws", "--units", "two-units.txt"});
  Person person;
  const std::string list = person.Find(kList);
  person.Click(list, Row(0), "row 0");
  person.Click(list, kEdit, "Edit");
  person.Click(person.Find(kProperty), kOk, "OK");
  person.WaitGone(kProperty);
  person.Click(list, Row(1), "row 1");
  person.Click(list, kEdit, "Edit");
  person.Click(person.Find(kProperty), Unit(2), "Dock");
  person.Click(person.Find(kProperty), kOk, "OK");
  person.WaitGone(kProperty);
  person.Click(list, kExit, "Exit");
  person.AnswerSave(Person::kYes);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("units-kept.kws: saved, 2 rules\n", r.out);
  EXPECT_EQ("maskschedule edit: note: 2 units the rules name are not in two-units.txt (ids 3, "
            "4): offered as \"NAME (not in two-units.txt)\"; rules keep their own names\n",
            r.err);
  EXPECT_EQ(std::string("#  V0   V1  V2  V3  V4  time      days  units\n"
                        "0  on   -   -   -   -   07:00:00  MON   1 Gate, 2 Yard, 3 Dock, 4 Pier\n"
                        "1  off  -   -   -   -   18:00:00  MON   1 Gate, 3 Dock\n") +
                kLegend,
            Shown("units-kept.kws"));
}

// With no unit to offer, the tool says so before the dialogs open, and how
// to pass the host's units.
TEST_F(MaskScheduleEdit, WithNoUnitsKnownTheToolSaysHowToPassThem) {
  fs::remove(kWork / "no-units.kws");
  EditSession session({"no-units.kws"});
  Person person;
  person.Click(person.Find(kList), kExit, "Exit");
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("no-units.kws: no rule added, not created\n", r.out);
  EXPECT_EQ("maskschedule edit: note: no units to offer (no-units.kws is new and no --units was "
            "given); pass the host's units with --units UNITS, a text file with one \"ID NAME\" "
            "per line\n",
            r.err);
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
    person.AnswerSave(Person::kYes);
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

// Changed rules are saved only when the person says so. Exit, Escape and
// the close box all ask "Save changes to FILE?": No leaves the file as it
// was, Cancel goes back to the list with the edits still there, Yes saves.
TEST_F(MaskScheduleEdit, ChangedRulesAreSavedOnlyWhenThePersonSaysYes) {
  struct Way {
    const char* name;
    void (*close)(Person&, const std::string& list);
  };
  const Way exitButton = {"Exit", [](Person& p, const std::string& l) { p.Click(l, kExit, "Exit"); }};
  const Way escape = {"Escape", [](Person& p, const std::string&) { p.Key("Escape"); }};
  const Way closeBox = {"close box",
                        [](Person& p, const std::string& l) { p.Click(l, kCloseBox, "close box"); }};
  struct Case {
    Way first;
    Person::Answer answer;  // kCancel: then Exit and Yes
    bool saved;
  } cases[] = {
      {exitButton, Person::kNo, false},
      {escape, Person::kNo, false},
      {closeBox, Person::kNo, false},
      {exitButton, Person::kYes, true},
      {escape, Person::kYes, true},
      {closeBox, Person::kYes, true},
      {escape, Person::kCancel, true},
      {closeBox, Person::kCancel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first.name) + ", answer " + std::to_string(c.answer));
    const fs::path file = FreshCopy("asked.kws");
    const std::string bytes = Read(file);
    const auto modified = fs::last_write_time(file);
    EditSession session({"asked.kws"});
    Person person;
    std::string list = person.Find(kList);
    person.Click(list, Row(0), "row 0");
    person.Click(list, kDelete, "Delete");
    c.first.close(person, list);
    person.AnswerSave(c.answer);
    if (c.answer == Person::kCancel) {
      // The list again, without rule 0: one more deletion, then Exit, Yes.
      list = person.Find(kList);
      person.Click(list, Row(0), "row 0");
      person.Click(list, kDelete, "Delete");
      person.Click(list, kExit, "Exit");
      person.AnswerSave(Person::kYes);
    }
    Result r = session.Finish();
    EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.err);
    if (!c.saved) {
      EXPECT_EQ("asked.kws: changes discarded, not written\n", r.out);
      EXPECT_TRUE(Holds(file, bytes));
      EXPECT_EQ(modified, fs::last_write_time(file));
      continue;
    }
    const int left = c.answer == Person::kCancel ? 1 : 2;
    EXPECT_EQ(left == 1 ? "asked.kws: saved, 1 rule\n" : "asked.kws: saved, 2 rules\n", r.out);
    EXPECT_EQ(left, RuleCount("asked.kws"));
  }
}

// Cancel at the question goes back to the list where the person left it:
// the row selected before is selected again, so Delete at once deletes it.
TEST_F(MaskScheduleEdit, CancelAtTheQuestionKeepsThePersonsPlaceInTheList) {
  FreshCopy("place.kws");
  EditSession session({"place.kws"});
  Person person;
  std::string list = person.Find(kList);
  person.Click(list, Row(1), "row 1");
  person.Click(list, kDelete, "Delete");  // 18:00:00 goes; 12:30:00 is selected
  person.Click(list, kExit, "Exit");
  person.AnswerSave(Person::kCancel);
  list = person.Find(kList);
  person.Click(list, kDelete, "Delete");  // the selected row, without a click on it
  person.Click(list, kExit, "Exit");
  person.AnswerSave(Person::kYes);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("place.kws: saved, 1 rule\n", r.out);
  const std::string shown = Shown("place.kws");
  EXPECT_NE(std::string::npos, shown.find("07:05:00")) << shown;
  EXPECT_EQ(std::string::npos, shown.find("12:30:00")) << shown;
}

// The connections a process has to the X server: its sockets (from
// /proc/PID/fd) whose peer is a socket of the server's (ss lists each Unix
// socket with its peer; the server's end bears the address
// /tmp/.X11-unix/X<display>). -1 when ss cannot be run.
int XConnections(pid_t pid) {
  std::set<std::string> sockets;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (!error && target.rfind("socket:[", 0) == 0)
      sockets.insert(target.substr(8, target.size() - 9));
  }
  FILE* p = popen("ss -x -a -n 2>/dev/null", "r");
  if (!p) return -1;
  int connections = 0;
  bool listed = false;
  char line[1024];
  while (fgets(line, sizeof(line), p)) {
    // Netid State Recv-Q Send-Q Local-Address Inode Peer-Address Inode
    std::istringstream words(line);
    std::string netid, state, received, sent, local, inode, peer, peerInode;
    if (!(words >> netid >> state >> received >> sent >> local >> inode >> peer >> peerInode)) continue;
    listed = true;
    if (local.find("/.X11-unix/X") != std::string::npos && sockets.count(peerInode)) ++connections;
  }
  const bool ran = pclose(p) == 0;
  return ran && listed ? connections : -1;
}

// The dialogs (the library's) and the question "Save changes?" (the tool's)
// run on one window layer: while the question is up, after the dialogs, the
// program has one connection to the X server.
TEST_F(MaskScheduleEdit, TheDialogsAndTheQuestionShareOneWindowLayer) {
  if (UnderWine()) GTEST_SKIP() << "the Windows build's window system is Wine's";
  FreshCopy("one-layer.kws");
  EditSession session({"one-layer.kws"});
  Person person;
  const std::string list = person.Find(kList);
  person.Click(list, Row(0), "row 0");
  person.Click(list, kDelete, "Delete");
  person.Click(list, kExit, "Exit");
  person.Find(kPrompt);
  const int connections = XConnections(session.Pid());
  person.AnswerSave(Person::kNo);
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ(1, connections) << "X connections of 'maskschedule edit' (-1: ss failed)";
}

// Ctrl+C in the terminal ends the session and leaves the file untouched,
// whatever was changed in the dialogs.
TEST_F(MaskScheduleEdit, CtrlCLeavesTheFileUntouched) {
  const fs::path file = FreshCopy("interrupted.kws");
  const std::string bytes = Read(file);
  const auto modified = fs::last_write_time(file);
  EditSession session({"interrupted.kws"});
  Person person;
  const std::string list = person.Find(kList);
  person.Click(list, Row(0), "row 0");
  person.Click(list, kDelete, "Delete");
  session.Interrupt();
  Result r = session.Finish();
  EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
  EXPECT_NE("still running: killed", r.err);
  EXPECT_EQ("", r.out);
  EXPECT_TRUE(Holds(file, bytes));
  EXPECT_EQ(modified, fs::last_write_time(file));
}

// A read-only file is refused before any dialog opens, as editors refuse
// it; --force replaces it, and the new file is read-only too and keeps its
// owner (where the tool may set it: root may).
TEST_F(MaskScheduleEdit, AReadOnlyFileIsReplacedOnlyWithForce) {
  const fs::path file = FreshCopy("read-only.kws");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const bool root = geteuid() == 0;
  if (root && !UnderWine()) {
    ASSERT_EQ(0, chown(file.c_str(), 4321, 4322));
  }
  const std::string bytes = Read(file);
  const auto modified = fs::last_write_time(file);
  {
    SCOPED_TRACE("without --force");
    Result r = Tool("read-only.kws", "", EditProgramLine() + " edit");
    EXPECT_EQ(3, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("maskschedule edit: read-only.kws is read-only; use --force to replace it\n", r.err);
    EXPECT_TRUE(Holds(file, bytes));
    EXPECT_EQ(modified, fs::last_write_time(file));
  }
  {
    SCOPED_TRACE("with --force");
    EditSession session({"read-only.kws", "--force"});
    Person person;
    const std::string list = person.Find(kList);
    person.Click(list, Row(0), "row 0");
    person.Click(list, kDelete, "Delete");
    person.Click(list, kExit, "Exit");
    person.AnswerSave(Person::kYes);
    Result r = session.Finish();
    EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("read-only.kws: saved, 2 rules\n", r.out);
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 0777u);
    if (root && !UnderWine()) {
      EXPECT_EQ(4321u, st.st_uid);
      EXPECT_EQ(4322u, st.st_gid);
    }
    EXPECT_EQ(2, RuleCount("read-only.kws"));
  }
}

// Refusals before any dialog opens: the file is left exactly as it was, and
// nothing is created.
TEST_F(MaskScheduleEdit, RefusesWithoutTouchingTheFile) {
  const std::string sample = Read(kWork / "sample.kws");
  std::string cut = sample;
  cut.resize(1000);  // rule 2 of 3 ends beyond the end
  Write(kWork / "badunits.txt", "1 Gate\nGate 2\n");
  Write(kWork / "a-file", "not a folder");
  fs::create_directories(kWork / "locked");
  fs::create_directories(kWork / "no-fonts");
  fs::permissions(kWork / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // The system's reasons, as the tool names them.
  const bool wine = UnderWine();
  const std::string missingFolder = wine ? "Path not found" : "No such file or directory";
  const std::string notAFolder = wine ? "Path not found" : "Not a directory";
  struct Case {
    const char* name;
    const char* file;  // copied from bytes first when bytes is set
    const std::string* bytes;
    std::string args;
    std::string env;
    int code;
    std::string message;
  } cases[] = {
      {"damaged file", "damaged.kws", &cut, "damaged.kws", "", 1,
       "maskschedule edit: damaged.kws: rule 2 of 3 (index 1, 1 unit) ends at byte 1240"},
      {"no display", "missing.kws", nullptr, "missing.kws", "env -u DISPLAY", 3,
       "maskschedule edit: no display to show the editing dialogs on (DISPLAY is not set)"},
      {"empty DISPLAY, valid file", "kept.kws", &sample, "kept.kws", "env DISPLAY=", 3,
       "maskschedule edit: no display to show the editing dialogs on (DISPLAY is not set)"},
      // Without Wine's fonts the dialogs would show no text.
      {"no fonts", "kept.kws", &sample, "kept.kws",
       "env MASKSCHEDULE_FONT_DIR='" + (kWork / "no-fonts").string() + "'", 3,
       "maskschedule edit: the editing dialogs cannot show text: the font \"MS Sans Serif\" "
       "cannot be read: " + (kWork / "no-fonts").string() + "/sserife.fon is missing or damaged "
       "(the package fonts-wine has it"},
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
      // A file that could not be saved is refused before anyone edits it,
      // with the system's reason.
      {"folder missing", "nodir/new.kws", nullptr, "nodir/new.kws", "", 3,
       "maskschedule edit: cannot write nodir/new.kws: " + missingFolder +
           " (nothing was opened or changed)\n"},
      {"folder is a file", "a-file/new.kws", nullptr, "a-file/new.kws", "", 3,
       "maskschedule edit: cannot write a-file/new.kws: " + notAFolder +
           " (nothing was opened or changed)\n"},
      // Permissions do not stop root: this case is for other users.
      {"read-only folder", "locked/new.kws", nullptr, "locked/new.kws", "", 3,
       std::string("maskschedule edit: cannot write locked/new.kws: ") +
           (wine ? "Access denied" : "Permission denied") + " (nothing was opened or changed)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = kWork / c.file;
    std::error_code error;
    fs::remove(file, error);
    if (c.bytes) Write(file, *c.bytes);
    // Without a display is a Linux case: on Windows there is always one.
    const bool linuxOnly = !c.env.empty();
    if (linuxOnly && wine) continue;
    if (std::string(c.name) == "read-only folder" && geteuid() == 0) continue;
    Result r = Tool(c.args, c.env, EditProgramLine() + " edit");
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find(c.message)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    if (c.bytes)
      EXPECT_TRUE(Holds(file, *c.bytes));
    else
      EXPECT_FALSE(fs::exists(file));
  }
  fs::permissions(kWork / "locked", fs::perms::owner_all);
}

// When saving fails at the end although the file could be written at the
// start, nothing is lost: the rules go to a recovery file beside the file,
// or, when its folder is gone, in the temporary folder; the tool names it
// and the system's reason, and exits with 3. Faults that stop root too:
// the file replaced by a folder, and its folder moved away, during the
// session.
TEST_F(MaskScheduleEdit, WhenSavingFailsTheEditsGoToARecoveryFile) {
  struct Case {
    const char* name;
    const char* folder;
    void (*fault)(const fs::path& folder);
    const char* reason;  // as the tool names it natively; Wine's words differ
    bool beside;         // the recovery file beside the file
  } cases[] = {
      {"the file became a folder", "became-folder",
       [](const fs::path& folder) {
         fs::remove(folder / "plan.kws");
         fs::create_directories(folder / "plan.kws" / "inside");
       },
       "replace: Is a directory", true},
      {"the folder was moved away", "moved-away",
       [](const fs::path& folder) {
         fs::remove_all(folder.string() + "-moved");
         fs::rename(folder, folder.string() + "-moved");
       },
       "create temporary file: No such file or directory", false},
  };
  const fs::path temp = kWork / "temp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = kWork / c.folder;
    fs::remove_all(folder);
    fs::remove_all(temp);
    fs::create_directories(temp);
    FreshCopy(std::string(c.folder) + "/plan.kws");
    const std::string path = std::string(c.folder) + "/plan.kws";

    EditSession session({path}, {"TMPDIR=" + temp.string()});
    Person person;
    const std::string list = person.Find(kList);
    person.Click(list, Row(0), "row 0");
    person.Click(list, kDelete, "Delete");
    if (person.Failed().empty()) c.fault(folder);
    person.Click(list, kExit, "Exit");
    person.AnswerSave(Person::kYes);
    Result r = session.Finish();
    EXPECT_EQ("", person.Failed()) << "xdotool failed to " << person.Failed();
    EXPECT_EQ(3, r.code);
    EXPECT_EQ("", r.out);

    // "maskschedule edit: cannot write F (REASON); it is unchanged; the
    // edited rules (2) are in RECOVERY"
    const std::string head = "maskschedule edit: cannot write " + path + " (";
    ASSERT_EQ(0u, r.err.find(head)) << r.err;
    const std::string middle = "); it is unchanged; the edited rules (2) are in ";
    const size_t at = r.err.find(middle);
    ASSERT_NE(std::string::npos, at) << r.err;
    const std::string reason = r.err.substr(head.size(), at - head.size());
    if (UnderWine())
      EXPECT_NE(std::string::npos, reason.find(": ")) << reason;  // step: the system's words
    else
      EXPECT_EQ(c.reason, reason);
    std::string recovery = r.err.substr(at + middle.size());
    ASSERT_FALSE(recovery.empty());
    EXPECT_EQ('\n', recovery.back());
    recovery.pop_back();
    if (c.beside) {
      std::replace(recovery.begin(), recovery.end(), '\\', '/');
      EXPECT_EQ(std::string(c.folder) + "/plan.recovered.kws", recovery);
    } else if (!UnderWine()) {
      EXPECT_EQ(0u, recovery.find(temp.string() + "/")) << recovery;
    }
    // The recovery file holds the edited rules: two of three are left.
    const std::string shown =
        UnderWine() && !c.beside ? Tool("show '" + recovery + "'", "", EditProgramLine()).out
                                 : Shown(recovery);
    EXPECT_EQ(std::string("#  V0   V1  V2  V3  V4  time      days                 units\n"
                          "0  off  -   -   -   -   18:00:00  MON,TUE,WED,THU,FRI  1 North gate\n"
                          "1  -    -   on  -   -   12:30:00  05/03/2099           3 Dock\n") +
                  kLegend,
              shown);
  }
}

}  // namespace
