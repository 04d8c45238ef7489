// The schedule file's byte layout, encoded and decoded in one place. The
// library's Save and Load use it, and so do the tools that read or write the
// layout themselves (the file check, the calendar form). Internal: nothing
// of it is exported; the library and each tool link their own copy.
//
// Layout, all integers little-endian, no gaps:
//   header   260 bytes  "KWS RUDU VEDERERU VERSION 0.0", a zero byte, then
//                       zero bytes (written) or anything (read)
//   count      4        number of rules, signed, 0..64000
//   rules             one record each, in list order:
//     bMask 5 x int32, bEnable 5 x int32, stTime 8 x uint16, bSpecialDay
//     int32, weekday/date storage 28 bytes, unit count int32   (92 bytes)
//     then per unit: nId int32, szName 260 bytes               (264 bytes)
// The 28-byte weekday/date storage holds whichever reading bSpecialDay
// selects: a special day's date takes its first 16 bytes, and weekday flags
// 4 to 6 follow in both readings.
//
// Records are encoded field by field, so the bytes are the same whatever the
// compiler does with the in-memory layout. Every function here works on
// bytes the caller has checked are there; none allocates, logs or touches a
// rule's unit list.
#ifndef KW_SCHEDULE_RECORD_H
#define KW_SCHEDULE_RECORD_H

#include <stddef.h>
#include <stdint.h>

#include "MaskSchedule.h"

// Sizes, offsets and limits of the layout.
struct KwScheduleLayout {
  static constexpr char kHeaderText[] = "KWS RUDU VEDERERU VERSION 0.0";
  static constexpr size_t kHeaderTextSize = sizeof(kHeaderText);  // with its zero byte
  static constexpr size_t kHeaderSize = 260;
  static constexpr size_t kCountOffset = 260;  // the rule count
  static constexpr size_t kCountSize = 4;
  static constexpr size_t kRulesOffset = 264;  // the first rule record
  static constexpr size_t kRuleSize = 92;      // a rule record without its units
  static constexpr size_t kUnitCountOffset = 88;  // in a rule record
  static constexpr size_t kUnitSize = 264;
  static constexpr int kMaxRules = 64000;
};

// Writes the header and the rule count: kRulesOffset bytes.
void KwEncodeScheduleHeader(int32_t ruleCount, unsigned char* p);

// Whether the size bytes at p begin with the header text and its zero byte
// (the rest of the header is not examined). False when size is too short.
bool KwScheduleHeaderMatches(const unsigned char* p, size_t size);

// The rule count at p (kCountSize bytes at kCountOffset), as stored; a file
// holds between 0 and kMaxRules (KwRuleCountValid).
int32_t KwDecodeRuleCount(const unsigned char* p);
inline bool KwRuleCountValid(int32_t count) {
  return count >= 0 && count <= KwScheduleLayout::kMaxRules;
}

// Writes the fixed part of a rule (kRuleSize bytes) with unitCount as its
// unit count; the units follow it, each written by KwEncodeUnitRecord.
void KwEncodeRuleRecord(const MASK_SCHEDULE& rule, int32_t unitCount, unsigned char* p);

// Reads the fixed part of a rule (kRuleSize bytes) into every stored field of
// rule (not bActive, not the unit list) and returns the unit count as stored,
// which may be negative (KwUnitsToRead).
int32_t KwDecodeRuleRecord(const unsigned char* p, MASK_SCHEDULE& rule);

// The stored unit count of the rule record at p, without decoding the rest.
int32_t KwRuleRecordUnitCount(const unsigned char* p);

// How many unit records follow a rule whose stored count is stored: a
// negative count reads as a rule without units.
inline int32_t KwUnitsToRead(int32_t stored) { return stored < 0 ? 0 : stored; }

// The bytes of a rule record with units unit records after it.
inline long long KwRuleRecordSize(int32_t units) {
  return (long long)KwScheduleLayout::kRuleSize + (long long)units * (long long)KwScheduleLayout::kUnitSize;
}

// One unit record (kUnitSize bytes): nId, then the 260 name bytes as they are.
void KwEncodeUnitRecord(const CKwMaskScheduleKws& unit, unsigned char* p);
void KwDecodeUnitRecord(const unsigned char* p, CKwMaskScheduleKws& unit);

// A rule's time of day as the engine reads it: (hour * 60 + minute) * 60 +
// second, members taken as they are (10:60:00 is 11:00:00, hour 24 is past
// every day's end). Used to evaluate, to state, and by the tools to show
// when a rule fires.
inline int KwSecondsOfDay(const SYSTEMTIME& t) {
  return ((int)t.wHour * 60 + (int)t.wMinute) * 60 + (int)t.wSecond;
}

#endif  // KW_SCHEDULE_RECORD_H
