/*
 * Takes one broker payload through a fixed sequence: a size limit, the signature opened with the
 * key when one is set (else StripSignature gives the file bytes), an early success when the
 * SHA-256 matches the schedule in force, a check of the bytes in a side file, a write over the
 * schedule file and a reload of the service. Every failure goes through Refuse, which logs and
 * returns the reason. ScheduleReport turns the service's facts and the last refusal into the JSON
 * report.
 */
#include "FleetSchedule.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "FileCheck.h"
#include "RunLog.h"
#include "ScheduleSignature.h"

namespace {

std::string Refuse(const std::string& why) {
  LogWarning("schedule from the broker refused: " + why + "; the schedule in force stays");
  return why;
}

}  // namespace

std::string TakeFleetSchedule(const std::string& payload, const FleetSettings& settings,
                              RunService& service) {
  if (payload.size() > settings.maxBytes)
    return Refuse(Format("%zu bytes, more than the limit of %zu", payload.size(),
                         settings.maxBytes));
  std::string file;
  if (!settings.publicKey.empty()) {
    std::string why;
    if (!OpenSignedSchedule(payload, settings.publicKey, &file, &why)) return Refuse(why);
  } else {
    file = StripSignature(payload);
  }
  const std::string sha = Sha256Hex(file);
  // An identical payload returns before any file is touched, so a repeated message causes no
  // rewrite and no reload.
  if (sha == service.Facts().sha256) return std::string();

  // The bytes are checked in a file of their own beside the schedule, as
  // 'check' reads a file, before they replace it.
  const std::string incoming = service.Path() + ".incoming";
  try {
    WriteFileReplacing(incoming, file);
    const FileDiagnosis d = DiagnoseScheduleFile(incoming);
    // The side file is removed whether the check passed or not; the schedule file is replaced only
    // after a valid diagnosis.
    unlink(incoming.c_str());
    if (!d.valid) return Refuse("not a valid schedule file: " + d.problem);
    WriteFileReplacing(service.Path(), file);
  } catch (const ToolError& e) {
    unlink(incoming.c_str());
    return Refuse(e.message);
  }
  std::string why;
  if (!service.Reload(LocalNow(), "taken from the broker", false, &why)) return Refuse(why);
  return std::string();
}

std::string ScheduleReport(const ScheduleFacts& facts, const std::string& refused) {
  nlohmann::ordered_json report = {{"sha256", facts.sha256}, {"rules", facts.rules}};
  if (!refused.empty()) report["refused"] = refused;
  // The replace handler turns invalid UTF-8 in a string (such as a refusal reason) into U+FFFD
  // instead of throwing from dump.
  return report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
