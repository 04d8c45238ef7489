// The engine behind a schedule object: the rule list, the timer state and
// the guarded delivery of switch commands. Internal to the library.
#ifndef KW_MASK_SCHEDULE_ENGINE_H
#define KW_MASK_SCHEDULE_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#include "KwPodArray.h"
#include "MaskSchedule.h"

// Receiver of switch commands: (owner, command).
typedef void (*KwSwitchFunction)(void* owner, CKwMaskScheduleKwsSwitch& sw);

// A calendar date (year, month, day) as one comparable value.
inline DWORD KwPackDate(const SYSTEMTIME& t) {
  return ((DWORD)t.wYear << 16) | ((DWORD)(t.wMonth & 0xFF) << 8) | (DWORD)(t.wDay & 0xFF);
}

// Same calendar date: year, month and day; the other members are ignored.
inline bool KwSameDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// The engine owns the rule list and the timer state; every change to them
// goes through its members. Tests observe the private state through one
// declared peer (CKwMaskScheduleEngineTestPeer, defined in the test support).
class CKwMaskScheduleEngine {
 public:
  CKwMaskScheduleEngine();
  ~CKwMaskScheduleEngine();

  // Connects the receiver and makes the next OnTimer arm every rule again.
  int Create(KwSwitchFunction pfnSwitch, void* owner);
  void Destroy();
  int Add(MASK_SCHEDULE* rule);
  int Delete(int index);
  void DeleteAll();
  // Hands one command to the receiver under the structured guard.
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw);

  void OnTimer(SYSTEMTIME* now);
  void UpdateSchedule(int index);
  int Load(const char* path);
  int Save(const char* path);
  // Load and Save on bytes in memory instead of a file: the same reading,
  // checks and reports as Load (name stands for the path in them), and the
  // same bytes as Save would write. Internal to the library (the fuzzing
  // targets compile it in); no host reaches them.
  int LoadBytes(const void* data, size_t size, const char* name);
  int SaveBytes(KwPodArray<unsigned char>* out);

  // Schedule state at a moment (CKwMaskSchedule::GetState, SwitchToState).
  // Read only: no rule flag and no timer field changes.
  int GetState(const SYSTEMTIME* now, MASK_SCHEDULE_UNIT_STATE* states, int capacity);
  int SwitchToState(const SYSTEMTIME* now);

  // The live rule list, lent to the host by GetScheduleArray.
  CKwMaskScheduleArray& Rules() { return m_arSchedule; }

 private:
  friend class CKwMaskScheduleEngineTestPeer;

  CKwMaskScheduleEngine(const CKwMaskScheduleEngine&);
  CKwMaskScheduleEngine& operator=(const CKwMaskScheduleEngine&);

  // Arms every rule for the day of now and clears the countdown.
  void ArmForDay(const SYSTEMTIME& now);
  // Fires the armed rules whose time has come, delivers the merged commands
  // and sets the countdown to the nearest rule still pending.
  void Evaluate(const SYSTEMTIME& now);
  // The next OnTimer arms every rule again.
  void RequestRearm() { m_nLastDayOfWeek = -1; }

  static constexpr int kNoPendingRule = 0x7FFFFFFF;

  CKwMaskScheduleArray m_arSchedule;
  int m_nLastDayOfWeek;         // weekday last armed for; -1: arm at next OnTimer
  KwSwitchFunction m_pfnSwitch;
  void* m_pOwner;
  int64_t m_nCountdown;         // milliseconds to the next evaluation
  DWORD m_dwLastTick;           // tick count read at the last OnTimer
  // Seconds of day of the nearest rule still pending today, or
  // kNoPendingRule. OnTimer evaluates as soon as the host's time of day
  // reaches it, even when the tick countdown has not run out (clock moved
  // forward).
  int m_nPendingRuleSec;
  // Calendar date the rules were last armed for, packed by KwPackDate
  // (0: never). A new date re-arms even on the same weekday.
  DWORD m_dwLastArmedDate;

  // Commands the last evaluation delivered: the next one sizes its tables
  // for as many.
  int m_nLastSwitchCount;

  bool m_bReportedNoReceiver;   // "no receiver" is logged once per engine
};

#endif
