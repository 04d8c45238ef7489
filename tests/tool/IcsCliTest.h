// What the tests of the calendar commands share (maskschedule_ics_cli_test.cpp
// and maskschedule_ics_holidays_test.cpp, one test program): the schedules
// and calendars they start from, the scratch installation made once for
// both, and the tool run with a fixed DTSTAMP.
#ifndef KW_ICS_CLI_TEST_H
#define KW_ICS_CLI_TEST_H

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include "ToolRunner.h"

namespace kwics {

namespace fs = std::filesystem;
using nlohmann::json;

inline const fs::path kWork = KW_WORK_DIR;

using kwtest::InstallInto;
using kwtest::Lines;
using kwtest::Overridden;
using kwtest::Read;
using kwtest::Result;
using kwtest::Shell;
using kwtest::Write;

// Runs the program with args (already shell-quoted where needed) in the work
// folder; DTSTAMP is fixed so that exports compare byte for byte.
inline Result Tool(const std::string& args) {
  return kwtest::RunIn(kWork, "SOURCE_DATE_EPOCH=1767225600 " +
                                 kwtest::QuotedLine(kwtest::ProgramWords(kWork)) + " " + args);
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Weekday rules, special days that replace them (one that never fires still
// does), times the engine reads its own way, rules that switch nothing and
// rules that never fire.
inline constexpr char kCalendarJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "08:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"],
   "units": [{"id": 1, "name": "Gate"}, {"id": 2, "name": "Yard"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [0, 1, 0, 0, 0], "time": {"hour": 10, "minute": 60},
   "weekdays": ["MON", "WED"], "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [0, 0, 0, 0, 1], "enable": [0, 0, 0, 0, 1], "time": "00:00:00",
   "weekdays": ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"],
   "units": [{"id": 3, "name": "Dock"}]},
  {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "09:30:00", "date": "2026-12-16",
   "units": [{"id": 2, "name": "Yard"}]},
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": {"hour": 24}, "date": "2026-12-18",
   "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "12:00:00", "weekdays": [],
   "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "12:00:00",
   "date": {"year": 2026, "month": 2, "day": 31}, "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "12:00:00", "weekdays": ["TUE"],
   "units": []},
  {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 0, 0, 0], "time": "12:00:00", "weekdays": ["TUE"],
   "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "08:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"], "units": [{"id": 2, "name": "Yard"}]},
  {"mask": [0, 0, 0, 1, 0], "enable": [0, 0, 0, 1, 0], "time": "09:00:00", "date": "2026-12-25",
   "units": [{"id": 1, "name": "Gate"}, {"id": 4, "name": "Caf\u00e9"}]},
  {"mask": [0, 0, 0, 1, 0], "enable": [0, 0, 0, 1, 0], "time": "09:00:00", "date": "2020-01-01",
   "units": [{"id": 1, "name": "Gate"}]}
]})";

// Every field at values a dialog would not write.
inline constexpr char kOddJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [-1, 2, 0, 0, 7], "enable": [1, 0, 0, 0, -5],
   "time": {"year": 2023, "month": 12, "dayOfWeek": 6, "day": 31, "hour": 23, "minute": 59,
            "second": 58, "milliseconds": 999},
   "specialDay": 5, "days": [65537, 131075, 262149, 458759, 11, -12, 13],
   "units": [{"id": -7, "name": "Gate", "nameHex": "4761746500ff01"},
             {"id": 2147483647, "name": "Caf\u00e9"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 0, 0, 0], "time": "00:00:00",
   "weekdays": ["SUN", "SAT"], "days": [2, 0, 0, 0, 0, 0, -1],
   "units": [{"id": 3, "name": "\u0001;,\\ \u00ff"}]}
]})";

// Sundays: the dock opens at 07:30 and closes at 19:00. A special day on
// Christmas. Nothing runs on Saturdays.
inline constexpr char kSiteJson[] = R"({"format": "maskschedule", "version": 1, "rules": [
  {"mask": [0, 0, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": "07:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"], "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [1, 1, 0, 0, 0], "enable": [1, 1, 0, 0, 0], "time": "19:00:00",
   "weekdays": ["MON", "TUE", "WED", "THU", "FRI"], "units": [{"id": 1, "name": "Gate"}]},
  {"mask": [0, 0, 0, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "07:30:00",
   "weekdays": ["SUN", "MON"], "units": [{"id": 3, "name": "Dock"}]},
  {"mask": [0, 0, 1, 0, 0], "enable": [0, 0, 1, 0, 0], "time": "19:00:00",
   "weekdays": ["SUN"], "units": [{"id": 3, "name": "Dock"}, {"id": 1, "name": "Gate"}]},
  {"mask": [1, 0, 0, 0, 0], "enable": [1, 0, 0, 0, 0], "time": "10:00:00", "date": "2026-12-25",
   "units": [{"id": 1, "name": "Gate"}]}
]})";

// All-day holidays of every kind, and events that are not holidays.
inline constexpr char kHolidays[] =
    "BEGIN:VCALENDAR\r\n"
    "VERSION:2.0\r\n"
    "PRODID:-//Test//Holidays//EN\r\n"
    "BEGIN:VEVENT\r\n"                          // line 4: a single date
    "UID:newyear@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20270101\r\n"
    "SUMMARY:New Year's Day\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // three days, one already special
    "UID:christmas@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20261224\r\n"
    "DTEND;VALUE=DATE:20261227\r\n"
    "SUMMARY:Christmas break\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // yearly since 2019, moved in 2027
    "UID:labour@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20190501\r\n"
    "RRULE:FREQ=YEARLY\r\n"
    "SUMMARY:Labour Day\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:labour@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "RECURRENCE-ID;VALUE=DATE:20270501\r\n"
    "DTSTART;VALUE=DATE:20270503\r\n"
    "SUMMARY:Labour Day (observed)\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // yearly, but not in 2027
    "UID:founders@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20200310\r\n"
    "RRULE:FREQ=YEARLY\r\n"
    "EXDATE;VALUE=DATE:20270310\r\n"
    "SUMMARY:Founders' Day\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // two days by DURATION, folded
    "UID:easter@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20270402\r\n"
    "DURATION:P2D\r\n"
    "SUMMARY:Ea\r\n"
    " ster\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // one more date by RDATE
    "UID:bridge@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20270514\r\n"
    "RDATE;VALUE=DATE:20271004\r\n"
    "SUMMARY:Bridge day\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // outside the window
    "UID:old@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20250601\r\n"
    "SUMMARY:Long ago\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // cancelled
    "UID:cancelled@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20270601\r\n"
    "STATUS:CANCELLED\r\n"
    "SUMMARY:Called off\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"                          // timed: not holidays
    "UID:meeting@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART:20261223T100000\r\n"
    "DTEND:20261223T110000\r\n"
    "SUMMARY:Staff meeting\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:standup@test\r\n"
    "DTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
    "RRULE:FREQ=DAILY\r\n"
    "SUMMARY:Standup\r\n"
    "END:VEVENT\r\n"
    "END:VCALENDAR\r\n";

class MaskScheduleIcs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (prepared_) return;
    prepared_ = true;
    fs::remove_all(kWork);
    fs::create_directories(kWork);
    ASSERT_EQ(0, InstallInto(kWork)) << Read(kWork / "install.log");
    Write(kWork / "calendar.json", kCalendarJson);
    Write(kWork / "odd.json", kOddJson);
    Write(kWork / "site.json", kSiteJson);
    for (const char* name : {"calendar", "odd", "site"}) {
      Result r = Tool(std::string("import ") + name + ".json " + name + ".kws");
      ASSERT_EQ(0, r.code) << r.err;
    }
    ASSERT_EQ(0, Shell("cd '" + kWork.string() + "' && '" +
                       (kWork / "prefix" / "bin" / "maskschedule-demo").string() +
                       "' --save demo.kws >/dev/null"));
    available_ = Tool("export calendar.kws --format ics").code == 0;
  }

  void SetUp() override {
    if (!available_) GTEST_SKIP() << "this build of the tool has no calendar commands";
  }

  inline static bool prepared_ = false;
  inline static bool available_ = false;
};

// The same files, for a build without the calendar commands.
class MaskScheduleIcsMissing : public MaskScheduleIcs {
 protected:
  void SetUp() override {
    if (available_) GTEST_SKIP() << "this build of the tool has the calendar commands";
  }
};

// The lines of simulate over days from a date on plain wall time (each
// calendar carries its own zone), comments left out, sorted.
inline std::vector<std::string> SimulateLines(const std::string& file, const std::string& from,
                                              int days) {
  Result r = Tool("simulate " + file + " --tz none --from " + from + " --days " + std::to_string(days));
  EXPECT_EQ(0, r.code) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A UTF-8 name as simulate prints the 8-bit name it stands for: printable
// ASCII as is, other bytes as \xNN.
inline std::string Printable(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = (unsigned char)utf8[i];
    if (c >= 0xC0 && i + 1 < utf8.size()) c = ((c & 0x1F) << 6) | ((unsigned char)utf8[++i] & 0x3F);
    char hex[8];
    snprintf(hex, sizeof(hex), "\\x%02X", c);
    out += c >= 0x20 && c < 0x7F ? std::string(1, (char)c) : std::string(hex);
  }
  return out;
}

// What the engine delivers at those moments, as simulate prints it: per
// moment one command per unit (first mention gives the name), the views of
// later rules over those of earlier ones.
inline std::vector<std::string> Switches(const std::multimap<std::string, int>& occurrences,
                                  const json& rules) {
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::vector<std::string> lines;
  for (auto it = occurrences.begin(); it != occurrences.end();) {
    const std::string moment = it->first;
    std::vector<int> firing;
    for (; it != occurrences.end() && it->first == moment; ++it) firing.push_back(it->second);
    std::sort(firing.begin(), firing.end());
    struct Command {
      int id;
      std::string name;
      int mask[5];
      int set[5];
    };
    std::vector<Command> commands;
    for (int index : firing) {
      const json& rule = rules[(size_t)index];
      for (const json& unit : rule["units"]) {
        const int id = unit["id"].get<int>();
        auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const Command& c) { return c.id == id; });
        if (found == commands.end()) {
          Command c{id, Printable(unit.value("name", "")), {}, {}};
          for (int v = 0; v < 5; ++v) {
            c.mask[v] = rule["mask"][(size_t)v].get<int>();
            c.set[v] = rule["enable"][(size_t)v].get<int>();
          }
          commands.push_back(c);
          continue;
        }
        for (int v = 0; v < 5; ++v) {
          if (!rule["enable"][(size_t)v].get<int>()) continue;
          found->mask[v] = rule["mask"][(size_t)v].get<int>();
          found->set[v] = 1;
        }
      }
    }
    struct tm day = {};
    day.tm_year = std::stoi(moment.substr(0, 4)) - 1900;
    day.tm_mon = std::stoi(moment.substr(5, 2)) - 1;
    day.tm_mday = std::stoi(moment.substr(8, 2));
    day.tm_hour = 12;
    timegm(&day);
    for (const Command& c : commands) {
      std::string views;
      for (int v = 0; v < 5; ++v) {
        if (!c.set[v]) continue;
        views += (views.empty() ? "view " : ", view ") + std::to_string(v) +
                 (c.mask[v] ? " on" : " off");
      }
      lines.push_back(moment.substr(0, 10) + " " + kDays[day.tm_wday] + " " +
                      moment.substr(11) + "  unit " + std::to_string(c.id) +
                      (c.name.empty() ? "" : " " + c.name) + ": " +
                      (views.empty() ? "(no view set)" : views));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace kwics

#endif
