// A schedule taken from the broker (--schedule-topic): the payload is a
// schedule file's bytes, signed when the service has a key. It is checked
// as 'check' checks a file, written durably to the schedule file (so the
// service runs on it offline and after a restart) and loaded. Anything else
// is refused, and the schedule in force stays.
#ifndef MASKSCHEDULE_FLEET_SCHEDULE_H
#define MASKSCHEDULE_FLEET_SCHEDULE_H

#include <stddef.h>

#include <string>

#include "RunService.h"

struct FleetSettings {
  size_t maxBytes = 0;     // larger payloads are refused
  std::string publicKey;   // --schedule-key: only payloads it signed; empty: any
};

// The default of --schedule-max-bytes: 64 MiB, above the largest schedule
// file the library loads with plain unit lists.
const size_t kDefaultScheduleMaxBytes = 64u << 20;

// Takes one payload. Returns "" when it is in force now (or was already),
// else why it was refused (logged too).
std::string TakeFleetSchedule(const std::string& payload, const FleetSettings& settings,
                              RunService& service);

// The retained report of the schedule in force (JSON):
// {"sha256": "...", "rules": N} and "refused": "..." after a refusal.
std::string ScheduleReport(const ScheduleFacts& facts, const std::string& refused);

#endif  // MASKSCHEDULE_FLEET_SCHEDULE_H
