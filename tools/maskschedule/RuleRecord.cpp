// One rule as the schedule file stores it (see RuleRecord.h): the library's
// codec of the layout (ScheduleRecord.h) for the record and each unit, and
// here only what a rule travelling on its own needs besides: its units in
// one string with it, and the check that the string is one whole rule.
#include "RuleRecord.h"

#include "ScheduleRecord.h"

namespace {

const size_t kRuleSize = KwScheduleLayout::kRuleSize;
const size_t kUnitSize = KwScheduleLayout::kUnitSize;

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string EncodeRule(MASK_SCHEDULE& rule) {
  const int units = rule.arKws.GetSize();
  std::string out((size_t)KwRuleRecordSize(units), '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(&out[0]);
  KwEncodeRuleRecord(rule, units, p);
  for (int k = 0; k < units; ++k)
    KwEncodeUnitRecord(rule.arKws.GetAt(k), p + kRuleSize + kUnitSize * (size_t)k);
  return out;
}

bool DecodeRule(const std::string& in, MASK_SCHEDULE* rule, std::string* why) {
  if (in.size() < kRuleSize) {
    *why = Format("%zu bytes are too few for a rule (%zu and more)", in.size(), kRuleSize);
    return false;
  }
  const int32_t units = KwRuleRecordUnitCount(Bytes(in));
  if (units < 0 || (in.size() - kRuleSize) / kUnitSize != (size_t)units ||
      (in.size() - kRuleSize) % kUnitSize != 0) {
    *why = Format("%zu bytes do not make a rule of %d unit%s (%lld bytes)", in.size(), units,
                  units == 1 ? "" : "s", units < 0 ? -1LL : KwRuleRecordSize(units));
    return false;
  }
  KwDecodeRuleRecord(Bytes(in), *rule);
  for (int32_t k = 0; k < units; ++k) {
    CKwMaskScheduleKws unit;
    KwDecodeUnitRecord(Bytes(in) + kRuleSize + kUnitSize * (size_t)k, unit);
    if (!rule->arKws.Add(unit)) {
      *why = "out of memory";
      return false;
    }
  }
  return true;
}
