/*
 * Converts schedule-file headers, rule records and unit records to and from little-endian bytes,
 * whatever the in-memory struct layout. Integers go through the Put/Get helpers, and times are
 * stored as eight 16-bit members. A rule's bSpecialDay, stored before the shared weekday/date
 * storage, decides whether that storage's first 16 bytes hold the date or weekday flags 0 to 3.
 * Encode and decode make the same choice.
 */
#include "ScheduleRecord.h"

#include <string.h>

namespace {

// The value goes through uint32_t so a negative one keeps its bits: -2 is written FE FF FF FF,
// lowest byte first.
void PutI32(unsigned char* p, int32_t value) {
  uint32_t v = (uint32_t)value;
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

void PutU16(unsigned char* p, uint16_t v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
}

int32_t GetI32(const unsigned char* p) {
  uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
               ((uint32_t)p[3] << 24);
  return (int32_t)v;
}

uint16_t GetU16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

void PutTime(unsigned char* p, const SYSTEMTIME& t) {
  PutU16(p + 0, t.wYear);
  PutU16(p + 2, t.wMonth);
  PutU16(p + 4, t.wDayOfWeek);
  PutU16(p + 6, t.wDay);
  PutU16(p + 8, t.wHour);
  PutU16(p + 10, t.wMinute);
  PutU16(p + 12, t.wSecond);
  PutU16(p + 14, t.wMilliseconds);
}

void GetTime(const unsigned char* p, SYSTEMTIME& t) {
  t.wYear = GetU16(p + 0);
  t.wMonth = GetU16(p + 2);
  t.wDayOfWeek = GetU16(p + 4);
  t.wDay = GetU16(p + 6);
  t.wHour = GetU16(p + 8);
  t.wMinute = GetU16(p + 10);
  t.wSecond = GetU16(p + 12);
  t.wMilliseconds = GetU16(p + 14);
}

// Offsets in a rule record.
const size_t kMaskAt = 0;
const size_t kEnableAt = 20;
const size_t kTimeAt = 40;
const size_t kSpecialDayAt = 56;
const size_t kDayAt = 60;            // the weekday/date storage
// The date fills bytes 60 to 75, exactly the slots of flags 0 to 3 at 4 bytes each, so flag 4 at
// byte 76 is the first one kept.
const int kFirstFlagAfterDate = 4;   // weekday flags a date leaves in place

}  // namespace

void KwEncodeScheduleHeader(int32_t ruleCount, unsigned char* p) {
  // Zeroing first leaves every header byte after the text zero; the count at kCountOffset lies
  // just past the header.
  memset(p, 0, KwScheduleLayout::kHeaderSize);
  memcpy(p, KwScheduleLayout::kHeaderText, KwScheduleLayout::kHeaderTextSize);
  PutI32(p + KwScheduleLayout::kCountOffset, ruleCount);
}

bool KwScheduleHeaderMatches(const unsigned char* p, size_t size) {
  return size >= KwScheduleLayout::kHeaderTextSize &&
         memcmp(p, KwScheduleLayout::kHeaderText, KwScheduleLayout::kHeaderTextSize) == 0;
}

int32_t KwDecodeRuleCount(const unsigned char* p) { return GetI32(p); }

void KwEncodeRuleRecord(const MASK_SCHEDULE& r, int32_t unitCount, unsigned char* p) {
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(p + kMaskAt + 4 * v, r.bMask[v]);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(p + kEnableAt + 4 * v, r.bEnable[v]);
  PutTime(p + kTimeAt, r.stTime);
  PutI32(p + kSpecialDayAt, r.bSpecialDay);
  int first = 0;
  if (r.bSpecialDay) {
    PutTime(p + kDayAt, r.stDate);
    first = kFirstFlagAfterDate;
  }
  // For a special day, flags 0 to 3 are not written, since their bytes hold the date.
  for (int d = first; d < 7; ++d) PutI32(p + kDayAt + 4 * d, r.bWeekDay[d]);
  PutI32(p + KwScheduleLayout::kUnitCountOffset, unitCount);
}

int32_t KwDecodeRuleRecord(const unsigned char* p, MASK_SCHEDULE& r) {
  for (int v = 0; v < KW_VIEW_COUNT; ++v) r.bMask[v] = GetI32(p + kMaskAt + 4 * v);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) r.bEnable[v] = GetI32(p + kEnableAt + 4 * v);
  GetTime(p + kTimeAt, r.stTime);
  r.bSpecialDay = GetI32(p + kSpecialDayAt);
  int first = 0;
  if (r.bSpecialDay) {
    GetTime(p + kDayAt, r.stDate);
    first = kFirstFlagAfterDate;
  }
  // With a special day, bWeekDay[0..3] keep whatever r held before the call.
  for (int d = first; d < 7; ++d) r.bWeekDay[d] = GetI32(p + kDayAt + 4 * d);
  return GetI32(p + KwScheduleLayout::kUnitCountOffset);
}

int32_t KwRuleRecordUnitCount(const unsigned char* p) {
  return GetI32(p + KwScheduleLayout::kUnitCountOffset);
}

void KwEncodeUnitRecord(const CKwMaskScheduleKws& u, unsigned char* p) {
  PutI32(p, u.nId);
  // All KW_NAME_SIZE bytes are copied as they are, with no terminator added or checked.
  memcpy(p + 4, u.szName, KW_NAME_SIZE);
}

void KwDecodeUnitRecord(const unsigned char* p, CKwMaskScheduleKws& u) {
  u.nId = GetI32(p);
  memcpy(u.szName, p + 4, KW_NAME_SIZE);
}
