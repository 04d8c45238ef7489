// Daily arming, the tick countdown and the evaluation of due rules.
//
// OnTimer is called often; most calls end after the countdown step, having
// read no rule: a few comparisons on the host's time, one tick read and one
// 64-bit subtraction. The rule list is walked only when the day changes and
// when an evaluation is due.
#include <stdint.h>
#include <string.h>

#include "KwListNodes.h"
#include "KwLogger.h"
#include "KwPodArray.h"
#include "KwSeams.h"
#include "MaskScheduleEngine.h"
#include "ScheduleRecord.h"
#include "UnitIndex.h"

namespace {

const char kFunction[] = "CKwMaskScheduleEngine::OnTimer";

// Countdown, in seconds, when no armed rule is pending for the rest of the day.
const int64_t kNoRuleSeconds = 4294967295LL;

typedef KwListNodes<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&> RuleNodes;
typedef RuleNodes::Node RuleNode;

// A hint to fetch the cache line at p; no effect on what the program does.
inline void KwPrefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Builds the switch commands of one evaluation: one record per distinct unit
// identifier, in order of first appearance. A unit met again takes the
// values of the views the later rule enables; the others keep theirs.
//
// An evaluation reads every unit reference of every firing rule: that walk
// over the unit nodes is the cost that cannot be avoided, and the merge is
// laid out so that little else competes with it for the processor's caches.
// Per reference it reads one small entry from the identifier index
// (UnitIndex.h) and updates 24 bytes of merged values: the five values and
// the views a later rule set. What only the first appearance decides (identity,
// name, the first rule's enable flags) goes into the record, written once;
// the merged values are copied in before delivery.
//
// Running out of memory for a new unit leaves that unit without a command in
// this evaluation: nothing is recorded for it, so a later reference may still
// create it.
class CKwSwitchMerger {
 public:
  explicit CKwSwitchMerger(size_t expectedUnits) {
    // Room for as many commands as the previous evaluation delivered, so
    // that the same schedule evaluated again does not grow its tables; a
    // wrong guess costs only the growth.
    if (expectedUnits) {
      m_records.Reserve(expectedUnits);
      m_values.Reserve(expectedUnits);
    }
  }

  // Merges every unit of a firing rule, in list order, and leaves the unit
  // list's cursor where a walk by GetAt would.
  void MergeRule(MASK_SCHEDULE_EX& rule) {
    UnitNode* node = Units::Head(rule.arKws);
    if (!node) return;
    // What the rule does to a unit met before: an enabled view takes the
    // rule's value (and-ed with 0, or-ed with the value), the others keep
    // theirs (and-ed with all ones, or-ed with 0).
    int keep[KW_VIEW_COUNT], put[KW_VIEW_COUNT];
    uint32_t enabled = 0;
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      const bool on = rule.bEnable[v] != 0;
      keep[v] = on ? 0 : -1;
      put[v] = on ? rule.bMask[v] : 0;
      enabled |= on ? 1u << v : 0u;
    }
    for (; node; node = node->pNext) {
      // Nodes allocated one after the other lie one after the other, so
      // the end of this node shares a cache line with the start of the
      // next one more often than not: asking for it now overlaps the two
      // fetches of the walk.
      KwPrefetch(&node->nIndex);
      const CKwMaskScheduleKws& unit = node->item;
      const uint32_t record = m_index.Find(unit.nId);
      if (!record) {
        AddRecord(unit, rule);
      } else if (enabled) {
        Values& values = m_values[record - 1];
        for (int v = 0; v < KW_VIEW_COUNT; ++v) values.bMask[v] = (values.bMask[v] & keep[v]) | put[v];
        values.nSetLater |= enabled;
      }
    }
    Units::CursorToTail(rule.arKws);
  }

  // Copies the merged values into the records. Returns the number of
  // records, in order of first appearance.
  size_t Finish() {
    for (size_t i = 0; i < m_records.Size(); ++i) {
      CKwMaskScheduleKwsSwitch& record = m_records[i];
      const Values& values = m_values[i];
      memcpy(record.bMask, values.bMask, sizeof(record.bMask));
      for (int v = 0; v < KW_VIEW_COUNT; ++v)
        if (values.nSetLater & (1u << v)) record.bSet[v] = 1;
    }
    return m_records.Size();
  }

  CKwMaskScheduleKwsSwitch& Command(size_t i) { return m_records[i]; }

 private:
  typedef KwListNodes<CKwMaskScheduleKws, CKwMaskScheduleKws&> Units;
  typedef Units::Node UnitNode;

  // What later references change. bSet is 1 for a view a later reference
  // set, and the first rule's enable flag (as stored) otherwise.
  struct Values {
    int bMask[KW_VIEW_COUNT];
    uint32_t nSetLater;  // bit v: a later reference set view v
  };

  // A new unit: its record with the rule's values and enable flags exactly
  // as stored. Every allocation comes first, so that running out of memory
  // changes nothing that a later reference would see.
  void AddRecord(const CKwMaskScheduleKws& unit, const MASK_SCHEDULE_EX& rule) {
    const size_t count = m_records.Size() + 1;
    // No memory: no command for this unit now.
    if (m_records.Capacity() < count && !m_records.Reserve(2 * count)) return;
    if (m_values.Capacity() < count && !m_values.Reserve(2 * count)) return;
    if (!m_index.Add(unit.nId)) return;  // numbers the records 1, 2, ... as they are added
    // Within capacity: cannot fail. Every member is written here or in Finish.
    CKwMaskScheduleKwsSwitch& record = m_records.AppendReserved();
    record.stKws = unit;
    memcpy(record.bSet, rule.bEnable, sizeof(record.bSet));
    Values& values = m_values.AppendReserved();
    memcpy(values.bMask, rule.bMask, sizeof(values.bMask));
    values.nSetLater = 0;
  }

  KwUnitIndex m_index;
  KwPodArray<Values> m_values;
  KwPodArray<CKwMaskScheduleKwsSwitch> m_records;
};

}  // namespace

// Arms every rule for the day of now. Special-day rules for today's date
// replace the weekday plan for the whole day: when at least one matches, no
// weekday rule is armed. The countdown is cleared so that an evaluation
// follows in the same call.
void CKwMaskScheduleEngine::ArmForDay(const SYSTEMTIME& now) {
  CKwMaskScheduleArray& rules = m_arSchedule;
  const int count = rules.GetSize();

  bool specialDay = false;
  for (int i = 0; i < count; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    if (!rule.bSpecialDay) continue;
    if (KwSameDate(rule.stDate, now)) {
      rule.bActive = 1;
      specialDay = true;
      CKwLogger::Log(8, KW_LOG_INFO, this, kFunction, "found special day rule #%d", i);
    } else {
      rule.bActive = 0;
    }
  }

  for (int i = 0; i < count; ++i) {
    MASK_SCHEDULE_EX& rule = rules.GetAt(i);
    if (rule.bSpecialDay) continue;
    if (rule.bWeekDay[now.wDayOfWeek] && !specialDay) {
      rule.bActive = 1;
      CKwLogger::Log(8, KW_LOG_INFO, this, kFunction, "found week day rule #%d", i);
    } else {
      rule.bActive = 0;
    }
  }

  m_nLastDayOfWeek = now.wDayOfWeek;
  m_dwLastArmedDate = KwPackDate(now);
  m_nCountdown = 0;
}

// Fires every armed rule whose time of day has come, delivers the merged
// commands and sets the countdown to the nearest rule still pending.
void CKwMaskScheduleEngine::Evaluate(const SYSTEMTIME& now) {
  CKwLogger::Log(4, KW_LOG_INFO, this, kFunction, "Next switch task time comes");

  const int nowSec = KwSecondsOfDay(now);
  // Seconds until the evaluation ends, then milliseconds.
  m_nCountdown = kNoRuleSeconds;
  m_nPendingRuleSec = kNoPendingRule;

  CKwSwitchMerger merger((size_t)m_nLastSwitchCount);

  // One pass over the rule nodes; afterwards the list's cursor is where a
  // walk by GetAt over every position would have left it.
  CKwMaskScheduleArray& rules = m_arSchedule;
  int i = 0;
  for (RuleNode* node = RuleNodes::Head(rules); node; node = node->pNext, ++i) {
    MASK_SCHEDULE_EX& rule = node->item;
    if (!rule.bActive) continue;
    const int ruleSec = KwSecondsOfDay(rule.stTime);
    if (nowSec < ruleSec) {
      // Pending: it stays armed; the nearest one sets the countdown.
      if ((int64_t)(ruleSec - nowSec) < m_nCountdown) {
        m_nCountdown = ruleSec - nowSec;
        m_nPendingRuleSec = ruleSec;
      }
    } else {
      CKwLogger::Log(8, KW_LOG_INFO, this, kFunction, "rule #%d", i);
      rule.bActive = 0;
      merger.MergeRule(rule);
    }
  }
  RuleNodes::CursorToTail(rules);

  // Each command is delivered under the engine's guard: a host that throws
  // loses only that command.
  const size_t switchCount = merger.Finish();
  m_nLastSwitchCount = (int)switchCount;
  for (size_t k = 0; k < switchCount; ++k) MaskSwitch(merger.Command(k));

  m_nCountdown *= 1000;
  // Time spent in the host's MaskSwitch does not count against the new
  // countdown.
  m_dwLastTick = KwTickCount();
}

void CKwMaskScheduleEngine::OnTimer(SYSTEMTIME* now) {
  try {
    if (!now) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kFunction, "No local time given, call ignored");
      return;
    }
    // A weekday outside 0..6 would index past the weekday flags, and a time
    // of day out of range would make rules fire at the wrong moment.
    if (now->wDayOfWeek > 6 || now->wHour > 23 || now->wMinute > 59 || now->wSecond > 59) {
      CKwLogger::Log(0, KW_LOG_ERROR, this, kFunction,
                     "Invalid local time (day of week %u, %02u:%02u:%02u), call ignored",
                     (unsigned)now->wDayOfWeek, (unsigned)now->wHour, (unsigned)now->wMinute,
                     (unsigned)now->wSecond);
      return;
    }

    // A new day: the weekday differs from the one armed for (-1 forces it),
    // or the calendar date does, which also catches a host that slept for
    // whole weeks.
    if (now->wDayOfWeek != m_nLastDayOfWeek || KwPackDate(*now) != m_dwLastArmedDate)
      ArmForDay(*now);

    // The unsigned difference is the true elapsed time across a wrap of the
    // tick counter.
    const DWORD tick = KwTickCount();
    const DWORD elapsed = tick - m_dwLastTick;
    m_dwLastTick = tick;
    m_nCountdown -= (int64_t)elapsed;

    // Due when the countdown has run out, or when the host's clock has
    // reached the nearest pending rule sooner than the ticks (the clock was
    // moved forward). Neither makes a rule fire before its time of day.
    if (m_nCountdown > 0 && KwSecondsOfDay(*now) < m_nPendingRuleSec) return;

    Evaluate(*now);
  } catch (...) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, kFunction, "C++ exception");
  }
}
