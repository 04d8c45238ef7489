// The rules of the schedule file tests/msvc/schedule.bin: written by the
// Linux build (WriteFixture.cpp) and read and written again, byte for byte,
// by the host built with Microsoft's C++ ABI (HostTest.cpp).
//
//   0: every day 08:00:00, units 1 "Gate", 2 "Lobby": view 0 on, view 2 off
//   1: every day 08:00:00, units 2 "Lobby", 3 "Yard": view 1 on
//   2: every day 18:30:00, unit 1 "Gate": view 0 off
//   3: 25 December 2026 12:00:00, unit 3 "Yard": view 4 on
#ifndef KW_FIXTURE_RULES_H
#define KW_FIXTURE_RULES_H

#include <string.h>

#include "MaskSchedule.h"

inline void KwFixtureUnit(MASK_SCHEDULE& rule, int id, const char* name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  strcpy(unit.szName, name);
  rule.arKws.Add(unit);
}

inline void KwFixtureEveryDay(MASK_SCHEDULE& rule, int hour, int minute) {
  rule.stTime.wHour = static_cast<WORD>(hour);
  rule.stTime.wMinute = static_cast<WORD>(minute);
  for (int day = 0; day < 7; ++day) rule.bWeekDay[day] = 1;
}

// Adds the four rules to schedule; returns the number added.
inline int KwAddFixtureRules(CKwMaskSchedule& schedule) {
  int added = 0;
  {
    MASK_SCHEDULE rule;
    KwFixtureEveryDay(rule, 8, 0);
    rule.bEnable[0] = 1;
    rule.bMask[0] = 1;
    rule.bEnable[2] = 1;
    rule.bMask[2] = 0;
    KwFixtureUnit(rule, 1, "Gate");
    KwFixtureUnit(rule, 2, "Lobby");
    added += schedule.Add(&rule);
  }
  {
    MASK_SCHEDULE rule;
    KwFixtureEveryDay(rule, 8, 0);
    rule.bEnable[1] = 1;
    rule.bMask[1] = 1;
    KwFixtureUnit(rule, 2, "Lobby");
    KwFixtureUnit(rule, 3, "Yard");
    added += schedule.Add(&rule);
  }
  {
    MASK_SCHEDULE rule;
    KwFixtureEveryDay(rule, 18, 30);
    rule.bEnable[0] = 1;
    rule.bMask[0] = 0;
    KwFixtureUnit(rule, 1, "Gate");
    added += schedule.Add(&rule);
  }
  {
    MASK_SCHEDULE rule;
    rule.bSpecialDay = 1;
    rule.stDate.wYear = 2026;
    rule.stDate.wMonth = 12;
    rule.stDate.wDay = 25;
    rule.stTime.wHour = 12;
    rule.bEnable[4] = 1;
    rule.bMask[4] = 1;
    KwFixtureUnit(rule, 3, "Yard");
    added += schedule.Add(&rule);
  }
  return added;
}

#endif
