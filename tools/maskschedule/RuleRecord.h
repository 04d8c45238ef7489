// One rule as the schedule file stores it, whole: the rule record and its
// unit records, as one string of bytes. The calendar form carries each rule
// this way, so that import gives back the same file byte for byte.
#ifndef MASKSCHEDULE_RULE_RECORD_H
#define MASKSCHEDULE_RULE_RECORD_H

#include <string>

#include "Tool.h"

// The bytes of rule and its units. Not const: GetAt moves the unit list's
// cursor.
std::string EncodeRule(MASK_SCHEDULE& rule);

// Reads the bytes EncodeRule wrote into *rule (every stored field, and its
// units added to its unit list). False with *why when the bytes are not one
// whole rule: too few, or not as many as its unit count says.
bool DecodeRule(const std::string& bytes, MASK_SCHEDULE* rule, std::string* why);

#endif  // MASKSCHEDULE_RULE_RECORD_H
