/*
 * Wraps libsodium for the fleet's schedule files: hex SHA-256 fingerprints, Ed25519 key files, and
 * the signed form of magic, detached signature and file bytes. Every public function that uses
 * libsodium calls sodium_init first, so callers need no set-up order, and a failed init ends the
 * command. SignSchedule builds the signed form, OpenSignedSchedule checks it against a public key
 * and returns the file, and StripSignature returns the file unchecked.
 */
#include "ScheduleSignature.h"

#include <sodium.h>
#include <string.h>

#include "Tool.h"

namespace {

const char kMagic[] = "MSKSIG1\n";
// This counts the magic's eight characters without the terminating NUL of kMagic.
const size_t kMagicSize = 8;

void InitSodium() {
  if (sodium_init() < 0) Fail(kExitIo, "libsodium could not be initialised");
}

std::string Hex(const unsigned char* p, size_t n) {
  // sodium_bin2hex writes a terminating NUL, so the buffer is one byte longer, and resize then
  // drops that byte.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(&out[0], out.size(), p, n);
  out.resize(n * 2);
  return out;
}

// The key of keyFile: one line of hex, exactly size bytes.
std::string ReadKey(const std::string& keyFile, size_t size, const char* what) {
  std::string text = ReadAll(keyFile);
  // Only trailing newlines, carriage returns and spaces are dropped; the remaining text must
  // decode to exactly size bytes, for example 64 hex digits for a 32-byte public key.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  std::string key(size, '\0');
  size_t length = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(&key[0]), size, text.data(), text.size(),
                     nullptr, &length, nullptr) != 0 ||
      length != size)
    Fail(kExitInvalid, Format("%s holds no %s key (one line of %zu hex digits)", keyFile.c_str(),
                              what, size * 2));
  return key;
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  InitSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return Hex(digest, sizeof(digest));
}

bool IsSignedSchedule(const std::string& payload) {
  return payload.size() >= kMagicSize && payload.compare(0, kMagicSize, kMagic) == 0;
}

std::string SignSchedule(const std::string& file, const std::string& keyFile) {
  InitSodium();
  const std::string secret = ReadKey(keyFile, crypto_sign_SECRETKEYBYTES, "secret");
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(file.data()),
                       file.size(), reinterpret_cast<const unsigned char*>(secret.data()));
  return std::string(kMagic, kMagicSize) +
         std::string(reinterpret_cast<const char*>(signature), sizeof(signature)) + file;
}

std::string ReadPublicKey(const std::string& keyFile) {
  InitSodium();
  return ReadKey(keyFile, crypto_sign_PUBLICKEYBYTES, "public");
}

bool OpenSignedSchedule(const std::string& payload, const std::string& publicKey,
                        std::string* file, std::string* why) {
  InitSodium();
  // A payload without the magic, or shorter than 8 + 64 = 72 bytes, is refused.
  if (!IsSignedSchedule(payload) || payload.size() < kMagicSize + crypto_sign_BYTES) {
    *why = "not signed (a schedule key is required)";
    return false;
  }
  const unsigned char* signature =
      reinterpret_cast<const unsigned char*>(payload.data()) + kMagicSize;
  // The file starts after the magic and the signature, at byte 72.
  const size_t start = kMagicSize + crypto_sign_BYTES;
  if (crypto_sign_verify_detached(
          signature, reinterpret_cast<const unsigned char*>(payload.data()) + start,
          payload.size() - start, reinterpret_cast<const unsigned char*>(publicKey.data())) != 0) {
    *why = "bad signature (another key, or the bytes were changed)";
    return false;
  }
  *file = payload.substr(start);
  return true;
}

std::string StripSignature(const std::string& payload) {
  // A payload that is not in signed form comes back unchanged.
  if (!IsSignedSchedule(payload) || payload.size() < kMagicSize + crypto_sign_BYTES)
    return payload;
  return payload.substr(kMagicSize + crypto_sign_BYTES);
}

void MakeKeyPair(std::string* secretLine, std::string* publicLine) {
  InitSodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  *secretLine = Hex(sk, sizeof(sk)) + "\n";
  *publicLine = Hex(pk, sizeof(pk)) + "\n";
  // Wipes the stack copy of the secret key once its hex line has been made.
  sodium_memzero(sk, sizeof(sk));
}
