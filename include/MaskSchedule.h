// MaskSchedule: a weekly schedule of hidden zones (privacy masks) for the
// units (cameras) of a host program.
//
// A host derives from CKwMaskSchedule, overrides MaskSwitch, calls Create,
// usually Load, and then OnTimer periodically with the current local time.
// Whenever rules come due the library calls MaskSwitch once per affected unit.
//
// Contracts that hold for the whole interface:
// - Results: operations that can fail return int, 1 for success and 0 for
//   failure. No operation throws; failures are reported through CKwLogger.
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
// with their default items.
extern template class KW_API CKwArray<CKwMaskScheduleKws, CKwMaskScheduleKws&>;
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

extern template class KW_API CKwArray<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
extern template class KW_API CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&>;
typedef CKwArrayP<MASK_SCHEDULE_EX, MASK_SCHEDULE_EX&> CKwMaskScheduleArray;

// One switch command for one unit. Per view: bSet nonzero means "switch this
// view to bMask"; bSet 0 means "leave the view alone" (bMask means nothing).
struct CKwMaskScheduleKwsSwitch {
  CKwMaskScheduleKws stKws;
  int bMask[KW_VIEW_COUNT];
  int bSet[KW_VIEW_COUNT];
};

extern template class KW_API CKwArray<CKwMaskScheduleKwsSwitch, CKwMaskScheduleKwsSwitch&>;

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
  // Appends the rules of a schedule file to the rules held. See Save.
  int Load(const char* path);
  // Writes the rules to a schedule file. Returns 1 on success, 0 on failure.
  int Save(const char* path);
  // Call periodically with the current local time.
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

 protected:
  CKwMaskScheduleEngine* m_pEngine;
};

// The editing dialogs build on everything above.
#include "MaskScheduleDialogs.h"

#endif  // MASKSCHEDULE_H
