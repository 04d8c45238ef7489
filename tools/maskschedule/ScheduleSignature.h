// The fingerprints and signatures of schedule files for a fleet: SHA-256
// (what P/schedule reports) and Ed25519 signatures (libsodium), so that
// recorders take schedules from the operator's key only.
//
// A signed schedule, as 'publish --sign' sends it and 'run --schedule-key'
// accepts it: the 8 bytes "MSKSIG1\n", the 64-byte Ed25519 signature of the
// file's bytes, then the file's bytes. Key files are one line of hex: the
// secret key (64 bytes, libsodium's form) or the public key (32 bytes).
#ifndef MASKSCHEDULE_SCHEDULE_SIGNATURE_H
#define MASKSCHEDULE_SCHEDULE_SIGNATURE_H

#include <string>

// The SHA-256 of bytes in lower-case hex.
std::string Sha256Hex(const std::string& bytes);

// Whether payload has the signed form's prefix.
bool IsSignedSchedule(const std::string& payload);

// The signed form of file with the secret key read from keyFile. Ends the
// command when the key file cannot be read or holds no secret key.
std::string SignSchedule(const std::string& file, const std::string& keyFile);

// The public key read from keyFile (32 bytes); ends the command when it
// cannot be read or holds no public key.
std::string ReadPublicKey(const std::string& keyFile);

// The file inside a signed payload when its signature is good for
// publicKey; false with *why otherwise (no signature, another key, bytes
// changed).
bool OpenSignedSchedule(const std::string& payload, const std::string& publicKey,
                        std::string* file, std::string* why);

// The file inside a signed payload, unchecked (a service without a key).
std::string StripSignature(const std::string& payload);

// Makes a new key pair: the secret key and the public key as key files
// hold them (hex lines).
void MakeKeyPair(std::string* secretLine, std::string* publicLine);

#endif  // MASKSCHEDULE_SCHEDULE_SIGNATURE_H
