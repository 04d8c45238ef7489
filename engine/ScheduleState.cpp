// The schedule state at a moment: per unit and view, what the most recent
// rule firing of the window left there.
//
// It is worked out from the rules' days and times, not by replaying the
// timer. Each rule is placed on the latest of the window's eight dates on
// which it fires; only that firing can decide anything, since every unit and
// view the rule touches on an earlier date it touches again then. The rules
// are then merged in index order, a view taking a rule's value when the
// rule's moment is the same as or later than the one that set it so far: a
// later moment wins, and at the same moment the higher index wins, as in an
// evaluation.
#include <string.h>

#include "CivilDate.h"
#include "KwLogger.h"
#include "KwPodArray.h"
#include "MaskScheduleEngine.h"
#include "ScheduleRecord.h"
#include "UnitIndex.h"

namespace {

const char kGetState[] = "CKwMaskScheduleEngine::GetState";
const char kSwitchToState[] = "CKwMaskScheduleEngine::SwitchToState";

const int kSecondsPerDay = 86400;
// Now's date (0) and the seven dates before it (1 to 7).
const int kWindowDates = 8;

// A moment the query can answer for: a real date in the range Windows gives
// SYSTEMTIME, a weekday, and a time of day. Anything else is reported.
bool CheckNow(const void* engine, const char* function, const SYSTEMTIME* now) {
  if (!now) {
    CKwLogger::Log(0, KW_LOG_ERROR, engine, function, "No local time given");
    return false;
  }
  const bool dateOk = now->wYear >= 1601 && now->wYear <= 30827 &&
                      KwIsCalendarDate(now->wYear, now->wMonth, now->wDay);
  if (!dateOk || now->wDayOfWeek > 6 || now->wHour > 23 || now->wMinute > 59 ||
      now->wSecond > 59) {
    CKwLogger::Log(0, KW_LOG_ERROR, engine, function,
                   "Invalid local time (%04u-%02u-%02u, day of week %u, %02u:%02u:%02u)",
                   (unsigned)now->wYear, (unsigned)now->wMonth, (unsigned)now->wDay,
                   (unsigned)now->wDayOfWeek, (unsigned)now->wHour, (unsigned)now->wMinute,
                   (unsigned)now->wSecond);
    return false;
  }
  return true;
}

struct WindowDate {
  SYSTEMTIME date;  // year, month, day and weekday; the time members are 0
  bool special;     // a special-day rule names it: its weekday rules rest
};

// One unit of the state while it is worked out: kept small, so that the
// merge touches little memory. The full records are written at the end.
struct UnitRecord {
  const CKwMaskScheduleKws* unit;  // its first mention, inside the rule list
  int rule[KW_VIEW_COUNT];    // the deciding rule per view, or -1
  int mask[KW_VIEW_COUNT];    // that rule's value
  int moment[KW_VIEW_COUNT];  // its firing, in seconds from the window's start
};

struct StateResult {
  WindowDate dates[kWindowDates];  // [0] is now's date, [7] the window's first
  KwPodArray<UnitRecord> records;
};

// Works out the state at now (already checked). The records point into the
// rule list: they are read before anything can change it. False when memory
// ran out (the records are then incomplete).
bool ComputeState(CKwMaskScheduleArray& rules, const SYSTEMTIME& now, StateResult& result) {
  WindowDate* dates = result.dates;
  for (int k = 0; k < kWindowDates; ++k) {
    SYSTEMTIME& date = dates[k].date;
    memset(&date, 0, sizeof(date));
    date.wYear = now.wYear;
    date.wMonth = now.wMonth;
    date.wDay = now.wDay;
    date.wDayOfWeek = now.wDayOfWeek;  // the host's weekday, as OnTimer trusts it
    KwStepDate(&date, -k);
    dates[k].special = false;
  }

  const int count = rules.GetSize();
  for (int i = 0; i < count; ++i) {
    const MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    if (!rule.bSpecialDay) continue;
    for (int k = 0; k < kWindowDates; ++k)
      if (KwSameDate(rule.stDate, dates[k].date)) dates[k].special = true;
  }

  const int nowSec = KwSecondsOfDay(now);
  KwPodArray<UnitRecord>& records = result.records;
  records.Clear();
  KwUnitIndex index;  // unit identifier to record number + 1

  for (int i = 0; i < count; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    const int ruleSec = KwSecondsOfDay(rule.stTime);
    if (ruleSec >= kSecondsPerDay) continue;  // OnTimer never reaches it

    // The latest date on which it fires; today only once its time has come.
    int k = ruleSec <= nowSec ? 0 : 1;
    for (; k < kWindowDates; ++k) {
      const WindowDate& d = dates[k];
      if (rule.bSpecialDay ? KwSameDate(rule.stDate, d.date)
                           : !d.special && rule.bWeekDay[d.date.wDayOfWeek] != 0)
        break;
    }
    if (k == kWindowDates) continue;
    const int moment = (kWindowDates - 1 - k) * kSecondsPerDay + ruleSec;

    CKwMaskScheduleKwsArray& ruleUnits = rule.arKws;
    const int unitCount = ruleUnits.GetSize();
    for (int u = 0; u < unitCount; ++u) {
      const CKwMaskScheduleKws& unit = ruleUnits.GetAt(u);
      uint32_t number = index.Find(unit.nId);
      if (!number) {
        if (!records.ReserveOneMore()) return false;
        number = index.Add(unit.nId);
        if (!number) return false;
        UnitRecord fresh;
        fresh.unit = &unit;
        for (int v = 0; v < KW_VIEW_COUNT; ++v) {
          fresh.rule[v] = -1;
          fresh.mask[v] = 0;
          fresh.moment[v] = -1;
        }
        records.Append(fresh);  // within capacity: cannot fail
      }
      UnitRecord& record = records[number - 1];
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        if (!rule.bEnable[v] || moment < record.moment[v]) continue;
        record.rule[v] = i;
        record.mask[v] = rule.bMask[v];
        record.moment[v] = moment;
      }
    }
  }
  return true;
}

// The exported record of unit number i.
void WriteUnitState(const StateResult& result, size_t i, MASK_SCHEDULE_UNIT_STATE* out) {
  const UnitRecord& record = result.records[i];
  memset(out, 0, sizeof(*out));
  out->stKws = *record.unit;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    MASK_SCHEDULE_VIEW_STATE& view = out->stView[v];
    view.nRule = record.rule[v];
    if (record.rule[v] < 0) continue;
    const int moment = record.moment[v];
    const int sec = moment % kSecondsPerDay;
    view.bSet = 1;
    view.bMask = record.mask[v];
    view.stFired = result.dates[kWindowDates - 1 - moment / kSecondsPerDay].date;
    view.stFired.wHour = (WORD)(sec / 3600);
    view.stFired.wMinute = (WORD)(sec / 60 % 60);
    view.stFired.wSecond = (WORD)(sec % 60);
  }
}

}  // namespace

int CKwMaskScheduleEngine::GetState(const SYSTEMTIME* now, MASK_SCHEDULE_UNIT_STATE* states,
                                    int capacity) {
  try {
    if (!CheckNow(this, kGetState, now)) return -1;
    if (capacity < 0 || (!states && capacity > 0)) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kGetState, "No room for %d unit records", capacity);
      return -1;
    }
    StateResult result;
    if (!ComputeState(m_arSchedule, *now, result)) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kGetState, "C++ exception");  // no memory
      return -1;
    }
    const int n = (int)result.records.Size();
    for (int i = 0; i < n && i < capacity; ++i) WriteUnitState(result, (size_t)i, &states[i]);
    return n;
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kGetState, "C++ exception");
    return -1;
  }
}

int CKwMaskScheduleEngine::SwitchToState(const SYSTEMTIME* now) {
  // Every command is built before the first is delivered, so a host whose
  // MaskSwitch edits the rules still receives the state as it was asked for.
  KwPodArray<CKwMaskScheduleKwsSwitch> switches;
  try {
    if (!CheckNow(this, kSwitchToState, now)) return 0;
    StateResult result;
    if (!ComputeState(m_arSchedule, *now, result) || !switches.Resize(result.records.Size())) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kSwitchToState, "C++ exception");  // no memory
      return 0;
    }
    for (size_t i = 0; i < result.records.Size(); ++i) {
      MASK_SCHEDULE_UNIT_STATE unit;
      WriteUnitState(result, i, &unit);
      CKwMaskScheduleKwsSwitch& sw = switches[i];
      sw.stKws = unit.stKws;
      for (int v = 0; v < KW_VIEW_COUNT; ++v) {
        sw.bMask[v] = unit.stView[v].bMask;
        sw.bSet[v] = unit.stView[v].bSet;
      }
    }
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kSwitchToState, "C++ exception");
    return 0;
  }
  CKwLogger::Log(4, KW_LOG_INFO, this, kSwitchToState,
                 "state at %04u-%02u-%02u %02u:%02u:%02u: %d units", (unsigned)now->wYear,
                 (unsigned)now->wMonth, (unsigned)now->wDay, (unsigned)now->wHour,
                 (unsigned)now->wMinute, (unsigned)now->wSecond, (int)switches.Size());
  // Delivered like an evaluation's records: each under the engine's guard.
  for (size_t i = 0; i < switches.Size(); ++i) MaskSwitch(switches[i]);
  return 1;
}
