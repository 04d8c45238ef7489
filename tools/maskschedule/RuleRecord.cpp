// One rule as the schedule file stores it (see RuleRecord.h), little-endian,
// no gaps:
//   bMask 5 x int32, bEnable 5 x int32, stTime 8 x uint16, bSpecialDay int32,
//   the 28-byte weekday/date storage (a special day's date in the first 16
//   bytes, weekday flags 4 to 6 after it in both readings), unit count int32,
//   then per unit: nId int32 and the 260 name bytes.
#include "RuleRecord.h"

#include <stdint.h>
#include <string.h>

namespace {

const size_t kRecordSize = 92;  // a rule record without its units
const size_t kUnitSize = 264;   // id and 260 name bytes

void PutI32(std::string& out, int32_t value) {
  const uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; ++i) out += (char)(unsigned char)(v >> (8 * i));
}

void PutU16(std::string& out, uint16_t v) {
  out += (char)(unsigned char)v;
  out += (char)(unsigned char)(v >> 8);
}

void PutTime(std::string& out, const SYSTEMTIME& t) {
  const WORD members[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay,
                           t.wHour, t.wMinute, t.wSecond,   t.wMilliseconds};
  for (WORD w : members) PutU16(out, w);
}

int32_t GetI32(const std::string& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | (unsigned char)in[at + i];
  return (int32_t)v;
}

WORD GetU16(const std::string& in, size_t at) {
  return (WORD)((unsigned char)in[at] | (unsigned char)in[at + 1] << 8);
}

void GetTime(const std::string& in, size_t at, SYSTEMTIME* t) {
  WORD* members[8] = {&t->wYear, &t->wMonth,  &t->wDayOfWeek, &t->wDay,
                      &t->wHour, &t->wMinute, &t->wSecond,    &t->wMilliseconds};
  for (int i = 0; i < 8; ++i) *members[i] = GetU16(in, at + 2 * (size_t)i);
}

}  // namespace

std::string EncodeRule(MASK_SCHEDULE& rule) {
  std::string out;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(out, rule.bMask[v]);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) PutI32(out, rule.bEnable[v]);
  PutTime(out, rule.stTime);
  PutI32(out, rule.bSpecialDay);
  int first = 0;
  if (rule.bSpecialDay) {
    PutTime(out, rule.stDate);
    first = 4;
  }
  for (int d = first; d < 7; ++d) PutI32(out, rule.bWeekDay[d]);
  const int units = rule.arKws.GetSize();
  PutI32(out, units);
  for (int k = 0; k < units; ++k) {
    const CKwMaskScheduleKws& unit = rule.arKws.GetAt(k);
    PutI32(out, unit.nId);
    out.append(unit.szName, KW_NAME_SIZE);
  }
  return out;
}

bool DecodeRule(const std::string& in, MASK_SCHEDULE* rule, std::string* why) {
  if (in.size() < kRecordSize) {
    *why = Format("%zu bytes are too few for a rule (%zu and more)", in.size(), kRecordSize);
    return false;
  }
  const int32_t units = GetI32(in, 88);
  if (units < 0 || (in.size() - kRecordSize) / kUnitSize != (size_t)units ||
      (in.size() - kRecordSize) % kUnitSize != 0) {
    *why = Format("%zu bytes do not make a rule of %d unit%s (%lld bytes)", in.size(), units,
                  units == 1 ? "" : "s",
                  units < 0 ? -1LL : (long long)(kRecordSize + kUnitSize * (size_t)units));
    return false;
  }
  for (int v = 0; v < KW_VIEW_COUNT; ++v) rule->bMask[v] = GetI32(in, 4 * (size_t)v);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) rule->bEnable[v] = GetI32(in, 20 + 4 * (size_t)v);
  GetTime(in, 40, &rule->stTime);
  rule->bSpecialDay = GetI32(in, 56);
  int first = 0;
  if (rule->bSpecialDay) {
    GetTime(in, 60, &rule->stDate);
    first = 4;
  }
  for (int d = first; d < 7; ++d) rule->bWeekDay[d] = GetI32(in, 60 + 4 * (size_t)d);
  for (int32_t k = 0; k < units; ++k) {
    const size_t at = kRecordSize + kUnitSize * (size_t)k;
    CKwMaskScheduleKws unit;
    unit.nId = GetI32(in, at);
    memcpy(unit.szName, in.data() + at + 4, KW_NAME_SIZE);
    if (!rule->arKws.Add(unit)) {
      *why = "out of memory";
      return false;
    }
  }
  return true;
}
