// Base64 (see Base64.h).
#include "Base64.h"

#include <stdint.h>
#include <string.h>

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Packs each group of three bytes big-endian into 24 bits and emits four 6-bit indexes; a missing
// byte counts as zero and its character becomes '='. Example: "M" (0x4D) gives v = 0x4D0000,
// indexes 19 and 16, so "TQ==".
std::string Base64Encode(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = (uint32_t)(unsigned char)bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= (uint32_t)(unsigned char)bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= (uint32_t)(unsigned char)bytes[i + 2];
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
  }
  return out;
}

// '=' is accepted only in the last group at positions 2 or 3. Each pad still shifts v so the bytes
// stay aligned, and it drops one output byte; a real character after a pad fails.
bool Base64Decode(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // strchr would find the alphabet's terminator for a NUL character, so NUL is rejected
      // explicitly.
      const char* at = c ? strchr(kBase64, c) : nullptr;
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      if (!at || pad) return false;
      v = v << 6 | (uint32_t)(at - kBase64);
    }
    *bytes += (char)(unsigned char)(v >> 16);
    if (pad < 2) *bytes += (char)(unsigned char)(v >> 8);
    if (pad < 1) *bytes += (char)(unsigned char)v;
  }
  return true;
}
