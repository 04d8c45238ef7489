// state: what every view of every unit should be at a moment, and the rule
// firing that decided it, as the library's GetState works it out.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "Tool.h"
#include "ZoneClock.h"

using nlohmann::ordered_json;

namespace {

// "YYYY-MM-DD HH:MM[:SS]" (or with a T between date and time) as a local
// time with its weekday.
bool ParseMoment(const std::string& text, SYSTEMTIME* out) {
  // Only "YYYY-MM-DD HH:MM" (16 characters) or the same with ":SS" (19) passes.
  if (text.size() != 16 && text.size() != 19) return false;
  if (text[10] != ' ' && text[10] != 'T') return false;
  KwCivilDate date;
  if (!ParseDate(text.substr(0, 10), &date)) return false;
  // The time part is 5 or 8 characters, so the index checks below stay in range.
  const std::string time = text.substr(11);
  long long h = 0, m = 0, s = 0;
  if (time[2] != ':' || !ParseInt(time.substr(0, 2), 0, 23, &h) ||
      !ParseInt(time.substr(3, 2), 0, 59, &m))
    return false;
  if (time.size() == 8 && (time[5] != ':' || !ParseInt(time.substr(6, 2), 0, 59, &s)))
    return false;
  for (char c : time)
    if (c != ':' && (c < '0' || c > '9')) return false;  // no signs
  *out = KwMidnightOf<SYSTEMTIME>(date);
  out->wHour = (WORD)h;
  out->wMinute = (WORD)m;
  out->wSecond = (WORD)s;
  return true;
}

std::string MomentText(const SYSTEMTIME& t) {
  return Format("%04u-%02u-%02u %s %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                kDayNames[t.wDayOfWeek % 7], t.wHour, t.wMinute, t.wSecond);
}

std::string DateTimeText(const SYSTEMTIME& t) {
  return Format("%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
}

// When a rule fired as the zone's clock lives it: a time the clock skipped
// comes at the jump. *setFor is the rule's own time then, else "".
SYSTEMTIME FiredMoment(const SYSTEMTIME& fired, const ZoneClock& clock, std::string* setFor) {
  setFor->clear();
  // Seconds of the day, for example 02:30:00 gives 9000.
  const int sec = (fired.wHour * 60 + fired.wMinute) * 60 + fired.wSecond;
  const ClockChange* jump = nullptr;
  // Returned unchanged when the zone's clock shows this wall time, or when no jump explains its
  // absence. A skipped time is moved to where the clock lands. For example, a rule for 02:30 on a
  // day the clock goes from 02:00 to 03:00 reports 03:00:00, with setFor "02:30:00".
  if (!clock.MomentsOf(WallSeconds(KwDateOf(fired), sec), &jump).empty() || !jump) return fired;
  *setFor = ClockTimeText(sec);
  const int64_t to = jump->WallTo();
  // The landing time is taken with its own date, so a jump that crosses midnight lands on the
  // following day.
  SYSTEMTIME moved = KwMidnightOf<SYSTEMTIME>(WallDate(to));
  const int s = WallSecondOfDay(to);
  moved.wHour = (WORD)(s / 3600);
  moved.wMinute = (WORD)(s / 60 % 60);
  moved.wSecond = (WORD)(s % 60);
  return moved;
}

// The start of the window the library looks back over: midnight seven days
// before now's date.
SYSTEMTIME WindowStart(const SYSTEMTIME& now) {
  // Now on day D at any hour gives D−7 at 00:00.
  return KwMidnightOf<SYSTEMTIME>(KwCivilFromDays(KwDaysFromCivil(KwDateOf(now)) - 7));
}

struct UnitRow {
  MASK_SCHEDULE_UNIT_STATE state;
  bool delivered;  // the library has a record for it (SwitchToState delivers it)
};

// The library's records in its order, then every other unit the schedule
// names, in order of first mention, with no view set.
std::vector<UnitRow> Rows(CKwMaskSchedule& schedule, const SYSTEMTIME& now) {
  // The first call passes no buffer, so it only returns the count; a negative count means the
  // library rejected the time.
  const int n = schedule.GetState(&now, nullptr, 0);
  if (n < 0) Fail(kExitUsage, "the library refused the moment " + DateTimeText(now));
  std::vector<MASK_SCHEDULE_UNIT_STATE> states((size_t)n);
  // The second call fills the buffer and must report the same count, or the two calls disagree.
  if (n > 0 && schedule.GetState(&now, states.data(), n) != n)
    Fail(kExitInvalid, "the library's answer changed between two calls");

  std::vector<UnitRow> rows;
  std::set<int> seen;
  // Delivered units keep the library's order and are marked seen, so the scan below does not list
  // them again.
  for (const MASK_SCHEDULE_UNIT_STATE& s : states) {
    rows.push_back(UnitRow{s, true});
    seen.insert(s.stKws.nId);
  }
  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  for (int i = 0; i < rules.GetSize(); ++i) {
    CKwMaskScheduleKwsArray& units = rules.GetAt(i).arKws;
    for (int k = 0; k < units.GetSize(); ++k) {
      const CKwMaskScheduleKws& unit = units.GetAt(k);
      // A false insert means the id was already delivered or mentioned by an earlier rule.
      if (!seen.insert(unit.nId).second) continue;
      UnitRow row;
      memset(&row.state, 0, sizeof(row.state));
      row.state.stKws = unit;
      // Zeroed memory leaves bSet 0; nRule -1 also marks that no rule applies.
      for (MASK_SCHEDULE_VIEW_STATE& v : row.state.stView) v.nRule = -1;
      row.delivered = false;
      rows.push_back(row);
    }
  }
  return rows;
}

std::string UnitName(const CKwMaskScheduleKws& unit, const UnitNames& names, bool latin1) {
  const std::string* given = names.Find(unit.nId);
  if (given) return *given;
  // JSON output gets UTF-8 converted from Latin-1; the table gets Printable bytes.
  return latin1 ? Latin1ToUtf8(NameBytes(unit)) : Printable(NameBytes(unit));
}

void PrintTable(const SYSTEMTIME& now, const std::vector<UnitRow>& rows, const UnitNames& names,
                const ZoneClock& clock) {
  printf("state at %s, left by the rules fired since %s\n", MomentText(now).c_str(),
         MomentText(WindowStart(now)).c_str());
  if (rows.empty()) {
    printf("no units: the schedule names none\n");
    return;
  }
  std::vector<std::vector<std::string>> table;
  table.push_back({"unit", "view", "zone", "rule", "fired"});
  for (const UnitRow& row : rows) {
    const std::string name = UnitName(row.state.stKws, names, false);
    const std::string unit = Format("%d", row.state.stKws.nId) + (name.empty() ? "" : " " + name);
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      const MASK_SCHEDULE_VIEW_STATE& view = row.state.stView[v];
      // An unset view has no rule or firing time, so those cells stay empty.
      if (!view.bSet) {
        table.push_back({unit, Format("%d", v), "not set", "", ""});
        continue;
      }
      std::string setFor;
      const SYSTEMTIME fired = FiredMoment(view.stFired, clock, &setFor);
      table.push_back({unit, Format("%d", v), view.bMask ? "on" : "off",
                       Format("%d", view.nRule),
                       MomentText(fired) + (setFor.empty() ? "" : " (set for " + setFor + ")")});
    }
  }
  std::vector<size_t> width(table[0].size(), 0);
  for (const auto& line : table)
    for (size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  for (const auto& line : table) {
    std::string text;
    for (size_t c = 0; c < line.size(); ++c) {
      text += line[c];
      if (c + 1 < line.size()) text += std::string(width[c] + 2 - line[c].size(), ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    printf("%s\n", text.c_str());
  }
  printf("zone: on = hidden zone switched on, off = switched off, not set = no rule set the\n"
         "view since then; rule: the index of the rule that set it; fired: when it fired\n");
}

void PrintJson(const std::string& file, const SYSTEMTIME& now, const std::vector<UnitRow>& rows,
               const UnitNames& names, const ZoneClock& clock) {
  ordered_json doc = ordered_json::object();
  doc["file"] = file;
  doc["at"] = DateTimeText(now);
  // The modulo keeps the index inside the seven weekday names.
  doc["dayOfWeek"] = kWeekdayNames[now.wDayOfWeek % 7];
  doc["since"] = DateTimeText(WindowStart(now));
  doc["units"] = ordered_json::array();
  for (const UnitRow& row : rows) {
    ordered_json unit = ordered_json::object();
    unit["id"] = row.state.stKws.nId;
    unit["name"] = UnitName(row.state.stKws, names, true);
    unit["delivered"] = row.delivered;
    unit["views"] = ordered_json::array();
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      const MASK_SCHEDULE_VIEW_STATE& view = row.state.stView[v];
      ordered_json j = ordered_json::object();
      j["view"] = v;
      j["set"] = view.bSet != 0;
      if (view.bSet) {
        j["on"] = view.bMask != 0;
        // Both the boolean and the library's raw mask value are emitted.
        j["mask"] = view.bMask;
        j["rule"] = view.nRule;
        std::string setFor;
        const SYSTEMTIME fired = FiredMoment(view.stFired, clock, &setFor);
        j["fired"] = DateTimeText(fired);
        j["firedDay"] = kWeekdayNames[fired.wDayOfWeek % 7];
        // Present only when FiredMoment moved a firing off a time the clock skips.
        if (!setFor.empty()) j["setFor"] = setFor;
      }
      unit["views"].push_back(j);
    }
    doc["units"].push_back(unit);
  }
  // With the replace handler, invalid UTF-8 in a name is written as U+FFFD instead of making dump
  // throw.
  printf("%s\n", doc.dump(2, ' ', false, ordered_json::error_handler_t::replace).c_str());
}

}  // namespace

int CmdState(const CommandArgs& args) {
  if (args.Operands().size() > 1) args.Usage("expected one schedule file");
  const std::string atText = args.Value("--at"), unitsFile = args.Value("--units");
  const bool json = args.Has("--json");
  if (args.Operands().empty() || !args.Has("--at"))
    args.Usage("expected FILE --at \"YYYY-MM-DD HH:MM[:SS]\"");
  const std::string& file = args.Operands()[0];
  SYSTEMTIME now;
  if (!ParseMoment(atText, &now))
    Fail(kExitUsage, "bad --at '" + atText + "': expected a local time \"YYYY-MM-DD HH:MM[:SS]\"");

  // The moment on the zone's clock: one it skips does not exist, one it
  // shows twice is taken the first time (the state differs only for the
  // rules of that hour, which have all fired by the second time).
  ZoneClock clock = ZoneClock::Open(args.Value("--tz"));
  // The parsed wall time is counted in wall seconds, the same unit the ZoneClock queries use.
  const int64_t wall = WallSeconds(KwDateOf(now), (now.wHour * 60 + now.wMinute) * 60 + now.wSecond);
  // The window starts at most seven days plus 23:59:59 before now, so eight days back covers every
  // firing it can include.
  clock.Cover(wall - 8 * 86400, wall + 86400);
  const ClockChange* jump = nullptr;
  const std::vector<int64_t> moments = clock.MomentsOf(wall, &jump);
  // No moment means the clock skips this time. Without a reported jump, both printed times fall
  // back to the requested time of day.
  if (moments.empty())
    Fail(kExitUsage,
         Format("%s does not come %s: clocks go forward from %s to %s that day",
                DateTimeText(now).c_str(),
                (clock.Name() == "the local zone" ? "in the local zone" : "in " + clock.Name()).c_str(),
                ClockTimeText(WallSecondOfDay(jump ? jump->WallFrom() : wall)).c_str(),
                ClockTimeText(WallSecondOfDay(jump ? jump->WallTo() : wall)).c_str()));
  // The time is still used as given; the notice goes to standard error so JSON on standard output
  // stays valid.
  if (moments.size() > 1)
    fprintf(stderr, "maskschedule state: note: %s comes twice %s; this is the first time\n",
            DateTimeText(now).c_str(),
            (clock.Name() == "the local zone" ? "in the local zone" : "in " + clock.Name()).c_str());

  UnitNames names;
  if (!unitsFile.empty()) names = ReadUnitNames(unitsFile);

  ScheduleHolder schedule;
  LoadChecked(schedule, file);
  // GetState is handed the parsed wall time, not a moment on the zone's clock.
  const std::vector<UnitRow> rows = Rows(schedule, now);
  if (json)
    PrintJson(file, now, rows, names, clock);
  else
    PrintTable(now, rows, names, clock);
  // Flushing here lets a failed write to standard output turn into an exit status.
  if (fflush(stdout) != 0) Fail(kExitIo, "cannot write to standard output");
  return kExitOk;
}
