// Rules and units for the dialog tests, and a full description of a rule
// (every field, the raw weekday/date storage and the units) for comparing
// a rule before and after a dialog ran on it.
#ifndef KW_DIALOG_TEST_SUPPORT_H
#define KW_DIALOG_TEST_SUPPORT_H

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "MaskSchedule.h"

namespace kwtest {

inline CKwMaskScheduleKws MakeUnit(int id, const std::string& name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  strncpy(unit.szName, name.c_str(), sizeof(unit.szName) - 1);
  return unit;
}

inline void AddUnit(CKwMaskScheduleKwsArray& list, int id, const std::string& name) {
  CKwMaskScheduleKws unit = MakeUnit(id, name);
  list.Add(unit);
}

// (id, name) of every unit, in order.
inline std::vector<std::pair<int, std::string>> UnitsOf(const CKwMaskScheduleKwsArray& list) {
  auto& l = const_cast<CKwMaskScheduleKwsArray&>(list);
  std::vector<std::pair<int, std::string>> units;
  for (int i = 0; i < l.GetSize(); ++i) units.emplace_back(l.GetAt(i).nId, l.GetAt(i).szName);
  return units;
}

inline SYSTEMTIME TimeOfDay(int hour, int minute, int second) {
  SYSTEMTIME t = {};
  t.wHour = (WORD)hour;
  t.wMinute = (WORD)minute;
  t.wSecond = (WORD)second;
  return t;
}

inline SYSTEMTIME Date(int year, int month, int day) {
  SYSTEMTIME t = {};
  t.wYear = (WORD)year;
  t.wMonth = (WORD)month;
  t.wDay = (WORD)day;
  return t;
}

inline std::string HMS(const SYSTEMTIME& t) {
  char text[32];
  snprintf(text, sizeof(text), "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
  return text;
}
inline std::string YMD(const SYSTEMTIME& t) {
  char text[32];
  snprintf(text, sizeof(text), "%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
  return text;
}

inline std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return YMD(now);
}

// Every field of a rule, the whole weekday/date storage as raw values and
// every unit: equal descriptions mean equal rules.
inline std::string Describe(const MASK_SCHEDULE& r) {
  std::string s = "mask";
  for (int v : r.bMask) s += " " + std::to_string(v);
  s += " | enable";
  for (int v : r.bEnable) s += " " + std::to_string(v);
  const WORD* t = &r.stTime.wYear;
  s += " | time";
  for (int i = 0; i < 8; ++i) s += " " + std::to_string(t[i]);
  s += " | special " + std::to_string(r.bSpecialDay) + " | days";
  for (int v : r.bWeekDay) s += " " + std::to_string(v);
  s += " | units";
  for (const auto& u : UnitsOf(r.arKws)) s += " " + std::to_string(u.first) + ":" + u.second;
  return s;
}

// Every byte of a rule as the schedule file keeps it, in hex, a field to a
// group: the flags, the time record, the whole weekday/date storage, and
// each unit's identifier and all 260 bytes of its name (those after a
// terminator included). Equal texts mean byte-identical rules.
inline std::string Bytes(const MASK_SCHEDULE& r) {
  std::string s;
  auto add = [&s](const void* data, size_t size) {
    static const char kHex[] = "0123456789abcdef";
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      s += kHex[p[i] >> 4];
      s += kHex[p[i] & 15];
    }
    s += ' ';
  };
  add(r.bMask, sizeof(r.bMask));
  add(r.bEnable, sizeof(r.bEnable));
  add(&r.stTime, sizeof(r.stTime));
  add(&r.bSpecialDay, sizeof(r.bSpecialDay));
  add(r.bWeekDay, sizeof(r.bWeekDay));
  auto& units = const_cast<CKwMaskScheduleKwsArray&>(r.arKws);
  for (int i = 0; i < units.GetSize(); ++i) {
    s += "| ";
    add(&units.GetAt(i).nId, sizeof(int));
    add(units.GetAt(i).szName, sizeof(units.GetAt(i).szName));
  }
  return s;
}

// A weekday rule with some views, a time and units.
inline MASK_SCHEDULE MakeRule(SYSTEMTIME time, std::initializer_list<int> days,
                              std::initializer_list<std::pair<int, const char*>> units = {}) {
  MASK_SCHEDULE rule;
  rule.stTime = time;
  for (int d : days) rule.bWeekDay[d] = 1;
  for (const auto& u : units) AddUnit(rule.arKws, u.first, u.second);
  return rule;
}

}  // namespace kwtest

#endif
