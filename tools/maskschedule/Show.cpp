// show: the rules of a schedule file as a table, as the list dialog shows
// them.
#include <stdio.h>

#include <algorithm>

#include "Tool.h"

namespace {

// A string already at or past the width is returned unchanged, never cut.
std::string Pad(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

int CmdShow(const CommandArgs& args) {
  if (args.Operands().size() != 1) args.Usage("expected one schedule file");
  const std::string& path = args.Operands()[0];
  ScheduleHolder schedule;
  LoadChecked(schedule, path);
  CKwMaskScheduleArray& rules = schedule.GetScheduleArray();
  const int count = rules.GetSize();
  if (count == 0) {
    printf("no rules\n");
    return kExitOk;
  }

  std::vector<std::vector<std::string>> rows;
  rows.push_back({"#", "V0", "V1", "V2", "V3", "V4", "time", "days", "units"});
  for (int i = 0; i < count; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    std::vector<std::string> row;
    row.push_back(Format("%d", i));
    for (int v = 0; v < KW_VIEW_COUNT; ++v)
      row.push_back(!rule.bEnable[v] ? "-" : rule.bMask[v] ? "on" : "off");
    row.push_back(RuleTimeText(rule));
    std::string days = RuleDaysText(rule);
    row.push_back(days.empty() ? "(no day)" : days);
    std::string units;
    const int unitCount = rule.arKws.GetSize();
    for (int k = 0; k < unitCount; ++k) {
      CKwMaskScheduleKws& unit = rule.arKws.GetAt(k);
      if (k) units += ", ";
      units += Format("%d", unit.nId);
      std::string name = NameBytes(unit);
      // The number is always shown; the name follows only when the unit has one, through
      // Printable.
      if (!name.empty()) units += " " + Printable(name);
    }
    row.push_back(unitCount ? units : "(no unit)");
    rows.push_back(row);
  }
  // Each column is as wide as its widest cell, header included.
  std::vector<size_t> width(rows[0].size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c)
      line += c + 1 < row.size() ? Pad(row[c], width[c] + 2) : row[c];
    printf("%s\n", line.c_str());
  }
  printf("views: on = hidden zone switched on, off = switched off, - = not controlled\n");
  return kExitOk;
}
