// MaskSchedule: a weekly schedule of hidden zones (privacy masks) for the
// units (cameras) of a host program.
//
// A host derives from CKwMaskSchedule, overrides MaskSwitch, calls Create,
// usually Load, and then OnTimer periodically with the current local time.
// Whenever rules come due the library calls MaskSwitch once per affected unit.
//
// Contracts that hold for the whole interface:
// - Results: operations that can fail return int, 1 for success and 0 for
//   failure. No operation throws; failures are reported through CKwLogger,
//   except where an operation says otherwise (Load).
// - Ownership: the host owns every object it creates. A schedule object owns
//   its engine; the engine owns the rule list; every rule owns its units.
//   GetScheduleArray lends the live rule list, not a copy.
// - Threads: the library has no thread of its own and takes no lock. One
//   schedule object (and everything reached through it) must be used by one
//   thread at a time. MaskSwitch runs on the thread that called OnTimer.
// - Records below cross the library boundary: their field order and widths
//   are fixed. int is 32 bits. There are five views per unit, 0 to 4.
//
// This is the one header a host includes. Each part's contract sits in its
// own header, included here: KwLogger.h (the logger), KwArray.h (the list
// templates), this file (records and the schedule object) and
// MaskScheduleDialogs.h (the editing dialogs).
#ifndef MASKSCHEDULE_H
#define MASKSCHEDULE_H

#include <string.h>

#include "KwArray.h"               // CKwArray, CKwArrayP: the list templates
#include "KwLogger.h"              // CKwLogger: the reporting call
#include "MaskSchedulePlatform.h"  // SYSTEMTIME, CRITICAL_SECTION, KW_API, KW_HOST_INLINE

#define KW_VIEW_COUNT 5
#define KW_NAME_SIZE 260

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// A unit: identifier and display name. Switch commands are merged by nId
// alone. szName holds 8-bit characters and is meant to end with a zero byte,
// but the library never reads past its 260 bytes, terminated or not.
struct CKwMaskScheduleKws {
  int nId;
  char szName[KW_NAME_SIZE];
};

// The instantiations the library itself uses live in the library, together
// with their default items: the four lists declared extern below are
// exported (and imported by a host) whole, on every platform.
extern template class KW_LIST_API CKwArray<CKwMaskScheduleKws, CKwMaskScheduleKws&>;
typedef CKwArray<CKwMaskScheduleKws, CKwMaskScheduleKws&> CKwMaskScheduleKwsArray;

// A rule: a time of day, either weekdays or one special date, per-view values
// with per-view enable flags, and the units it applies to.
//
// Constructed with every field 0 and no units. Copies are deep: every field
// (the whole weekday/date storage included) and every unit is copied.
struct MASK_SCHEDULE {
  int bMask[KW_VIEW_COUNT];    // per view: nonzero = hidden zone on
  int bEnable[KW_VIEW_COUNT];  // per view: nonzero = the rule controls it
  SYSTEMTIME stTime;           // only wHour, wMinute, wSecond are read
  int bSpecialDay;             // nonzero: stDate; 0: bWeekDay
  union {
    int bWeekDay[7];           // indexed like wDayOfWeek, 0 = Sunday
    SYSTEMTIME stDate;         // only wYear, wMonth, wDay are compared
  };
  CKwMaskScheduleKwsArray arKws;  // the units, in order

  MASK_SCHEDULE() { ClearFields(); }
  MASK_SCHEDULE(const MASK_SCHEDULE& other) : arKws() {
    CopyFields(other);
    arKws = other.arKws;
  }
  MASK_SCHEDULE& operator=(const MASK_SCHEDULE& other) {
    if (this != &other) {
      CopyFields(other);
      arKws = other.arKws;
    }
    return *this;
  }

 private:
  void ClearFields() {
    memset(bMask, 0, sizeof(bMask));
    memset(bEnable, 0, sizeof(bEnable));
    memset(&stTime, 0, sizeof(stTime));
    bSpecialDay = 0;
    memset(bWeekDay, 0, sizeof(bWeekDay));
  }
  void CopyFields(const MASK_SCHEDULE& other) {
    memcpy(bMask, other.bMask, sizeof(bMask));
    memcpy(bEnable, other.bEnable, sizeof(bEnable));
    stTime = other.stTime;
    bSpecialDay = other.bSpecialDay;
    memcpy(bWeekDay, other.bWeekDay, sizeof(bWeekDay));
  }
};

// A stored rule: a rule plus its arming flag. 1: armed for the current day
// and fires when its time comes; 0: not for today, or already fired today.
struct MASK_SCHEDULE_EX : MASK_SCHEDULE {
  int bActive;
  MASK_SCHEDULE_EX() : MASK_SCHEDULE(), bActive(0) {}
};

extern template class KW_LIST_API CKwArray<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
extern template class KW_LIST_API CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
typedef CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&> CKwMaskScheduleArray;

// One switch command for one unit. Per view: bSet nonzero means "switch this
// view to bMask"; bSet 0 means "leave the view alone" (bMask means nothing).
struct CKwMaskScheduleKwsSwitch {
  CKwMaskScheduleKws stKws;
  int bMask[KW_VIEW_COUNT];
  int bSet[KW_VIEW_COUNT];
};

extern template class KW_LIST_API CKwArray<CKwMaskScheduleKwsSwitch, CKwMaskScheduleKwsSwitch&>;

// The state of one view at a moment, as the schedule implies it: what the
// most recent rule firing before that moment left there (see
// CKwMaskSchedule::GetState). 28 bytes.
struct MASK_SCHEDULE_VIEW_STATE {
  int bSet;            // 1: a rule firing set this view; 0: none did
  int bMask;           // the value it left, that rule's bMask as stored; 0 when bSet is 0
  int nRule;           // that rule's index in the rule list; -1 when bSet is 0
  SYSTEMTIME stFired;  // when it fired: date, wDayOfWeek and time of day;
                       // wMilliseconds 0; every member 0 when bSet is 0
};

// The state of one unit at a moment: per view, what the schedule left there.
// 404 bytes.
struct MASK_SCHEDULE_UNIT_STATE {
  CKwMaskScheduleKws stKws;                       // nId, and the name of its first mention
  MASK_SCHEDULE_VIEW_STATE stView[KW_VIEW_COUNT];  // views 0 to 4
};

// ---------------------------------------------------------------------------
// Schedule object
// ---------------------------------------------------------------------------

class CKwMaskScheduleEngine;

// The schedule object a host derives from. It owns one engine for its whole
// life; when that engine could not be allocated the object is inert: every
// operation returns 0 or does nothing, and GetScheduleArray returns one empty
// list owned by the library.
//
// Calling order: construct, Create, usually Load; then OnTimer periodically,
// with edits interleaved (Add, Delete, DeleteAll, or in-place changes through
// GetScheduleArray followed by UpdateSchedule); finally Save, Destroy and
// destruction. After Destroy the object can be used again.
//
// Not copyable: a copy would share the engine and free it twice.
class KW_API CKwMaskSchedule {
 public:
  CKwMaskSchedule();
  virtual ~CKwMaskSchedule();
  // Receives one switch command per affected unit whenever rules fire. The
  // command lives only during the call. The base does nothing. Exceptions
  // thrown here cost only this command: they are caught and logged as
  // "Exception 0x%08X" (0xE06D7363 for a C++ exception). On Windows a
  // processor fault (0xC0000005 and the like) is caught the same way; on
  // Linux processor faults are not caught.
  virtual void MaskSwitch(CKwMaskScheduleKwsSwitch& sw);

  CKwMaskSchedule(const CKwMaskSchedule&) = delete;
  CKwMaskSchedule& operator=(const CKwMaskSchedule&) = delete;

  // Connects MaskSwitch as the receiver of switch commands and makes the
  // next OnTimer arm every rule again. Returns 1 (0 when inert).
  int Create();
  // Removes every rule. The receiver stays connected.
  void Destroy();
  // Appends the rules of a schedule file (the layout Save writes) to the
  // rules held, in the file's order, each armed. Results:
  // - 1, every rule the file announces appended; bytes after the last rule
  //   are ignored. A rule or unit there is no memory for is left out, as Add
  //   leaves it out, without a line.
  // - 1, nothing appended, one ERROR line: the file does not begin with the
  //   schedule header (another file, another version, or shorter than the
  //   header text). Hosts take this as "nothing to load".
  // - 0, nothing appended, no line: the file cannot be opened (it does not
  //   exist, is a folder, may not be read), or the object is inert.
  // - 0, nothing appended, one ERROR line: path is null; a read error before
  //   the rule count; the file ends before the count; the count is outside
  //   0..64000.
  // - 0, one ERROR line: the file ends early or a read fails within the
  //   rules; the rules held in full before that point are appended, the
  //   one cut short is not.
  // - 0, one ERROR line "C++ exception": an unexpected failure (no memory
  //   for the read buffer); rules appended before it stay.
  // Whenever the header and the count were good, the next OnTimer arms every
  // rule again.
  int Load(const char* path);
  // Writes the rules to a schedule file. Returns 1 on success, 0 on failure.
  int Save(const char* path);
  // Call periodically with the current local time, as the host's clock
  // shows it. Rules fire by that wall time, so where the clock changes
  // (daylight saving time):
  // - Forward (Europe/Berlin in spring shows 01:59:59, then 03:00:00): a
  //   rule whose time the clock skips (02:00:00 to 02:59:59) fires at the
  //   first call after the jump, together with the rules due then, as cron
  //   runs jobs of the gap. It is never lost: the engine evaluates as soon as
  //   the host's time reaches or passes the nearest pending rule, whatever
  //   its countdown says. Where clocks go forward at midnight (23:59:59,
  //   then 01:00:00), the first call of the day arms it and fires its
  //   rules of the skipped hour at once.
  // - Back (in autumn 02:59:59, then 02:00:00 again): a rule whose time
  //   comes twice fires the first time only. A rule that has fired stays
  //   disarmed until the date changes (or UpdateSchedule, Add, Load re-arm
  //   it), and the date does not change within the hour, not even where
  //   clocks go back at midnight (America/Santiago shows 23:59:59, then
  //   23:00:00 of the same day).
  void OnTimer(SYSTEMTIME* now);
  // Stores a deep copy of rule, armed at once. The caller keeps rule.
  // Returns 1 if stored, 0 otherwise (null rule, no memory, inert object).
  int Add(MASK_SCHEDULE* rule);
  // Removes the rule at index; later rules move down one. 1 removed, 0 bad
  // index (nothing changes).
  int Delete(int index);
  void DeleteAll();
  // The live rule list (a reference, not a copy).
  CKwMaskScheduleArray& GetScheduleArray();
  // Re-arms the rule at index for the machine's current date after its days
  // or time were changed in place, and makes the next OnTimer evaluate.
  void UpdateSchedule(int index);

  // Schedule state at a moment: for every unit and view, the value that the
  // most recent rule firing up to *now left there. A host that starts (or
  // restarts) between two rules learns at once what its hidden zones should
  // be, instead of waiting for the next rule to fire.
  //
  // The answer is what OnTimer would have delivered to a host that had
  // called it at least once a second through the window below, with the
  // rules as they are now:
  // - Window: from 00:00:00 of the date seven days before now's date through
  //   *now, both ends included. The seventh day back counts in full, so the
  //   last firing of every weekday rule lies inside, even one later in the
  //   day than *now. Nothing before the window counts.
  // - Days: the daily arming's rule. A date that some special-day rule names
  //   (its stDate's year, month and day) runs only the special-day rules for
  //   that date; any other date runs the weekday rules flagged for its
  //   weekday. The weekdays of earlier dates are counted back from
  //   now->wDayOfWeek, which OnTimer trusts as well.
  // - Times: a rule fires on each of its days at its seconds of day,
  //   (wHour * 60 + wMinute) * 60 + wSecond, as OnTimer counts them: 10:75:00
  //   fires at 11:15:00, and a rule at 24:00:00 or later never fires. On now's
  //   date a rule counts when its time is at most now's: a rule at exactly
  //   *now has fired. Milliseconds are ignored on both sides.
  // - Merge: per unit identifier and view, the latest firing moment that
  //   enables the view decides; among rules firing at the same moment, the
  //   higher rule index decides, as in an evaluation.
  // - Units: one record per distinct identifier named by a rule that fired in
  //   the window (even when that rule enables none of its views), in order of
  //   first appearance: rules by index, then units in list order. stKws is a
  //   copy of that first appearance. Units no rule fired for are absent.
  //
  // Arming flags (bActive) are neither read nor changed, nor is any timer
  // state: the next OnTimer behaves exactly as if this call had not been
  // made. The cost is linear in rules plus unit references: every rule is
  // looked at on at most eight dates.
  //
  // now must hold a real calendar date (wYear 1601 to 30827, wMonth 1 to 12,
  // wDay within the month), wDayOfWeek 0 to 6, and a time of day from
  // 00:00:00 to 23:59:59. A null or invalid now, a negative capacity, or a
  // null states with a positive capacity is reported as an ERROR and answered
  // with -1, and so is running out of memory ("C++ exception").
  //
  // Returns the number of unit records n (0 or more) and writes the first
  // min(n, capacity) of them to states; states may be null when capacity is
  // 0. Call once with capacity 0 to learn n, then with room for n records.
  // An inert object answers 0 and writes nothing.
  int GetState(const SYSTEMTIME* now, MASK_SCHEDULE_UNIT_STATE* states, int capacity);

  // The state of GetState delivered through MaskSwitch, once per unit record
  // in the same order, like an evaluation: per view bSet is 1 and bMask the
  // value when a rule set the view, both 0 otherwise. Call it once at
  // start-up, right after the first OnTimer, to put every hidden zone right
  // at once. (That first OnTimer fires today's passed rules together, merged
  // by rule index rather than by time, so what it delivers can differ from
  // what a host running all day would have seen; the state delivered after
  // it is what such a host would have.) Each
  // command is guarded as in an evaluation; an exception in MaskSwitch costs
  // only that command. Returns 1 when the state was delivered (also when it
  // has no unit); 0, with nothing delivered, for a bad now (reported as by
  // GetState), when memory runs out (reported as "C++ exception"), or for an
  // inert object.
  int SwitchToState(const SYSTEMTIME* now);

 protected:
  CKwMaskScheduleEngine* m_pEngine;
};

// The editing dialogs build on everything above.
#include "MaskScheduleDialogs.h"

#endif  // MASKSCHEDULE_H
