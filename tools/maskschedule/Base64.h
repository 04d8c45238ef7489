// Base64 (RFC 4648, with '=' padding): how a calendar carries a rule's bytes
// in a text property.
#ifndef MASKSCHEDULE_BASE64_H
#define MASKSCHEDULE_BASE64_H

#include <string>

std::string Base64Encode(const std::string& bytes);

// False when text is not base64: a length that is not a multiple of four, a
// character outside the alphabet, or padding anywhere but at the end.
bool Base64Decode(const std::string& text, std::string* bytes);

#endif  // MASKSCHEDULE_BASE64_H
