/*
 * Runs the library's schedule object on the real clock for the service. Load reads and checks the
 * file, hashes it, and builds a fresh Schedule that stays quiet while its first OnTimer arms it;
 * only then does it replace the schedule in force, and SwitchToState delivers the current state.
 * Tick then calls OnTimer once per second. Every switch command reaches Switch, which passes on
 * only the views whose value differs from the last one delivered; m_delivered outlives reloads.
 */
#include "RunService.h"

#include <string.h>
#include <time.h>

#include "FileCheck.h"
#include "RunLog.h"
#include "ScheduleSignature.h"

SYSTEMTIME LocalNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t secs = ts.tv_sec;
  struct tm local;
  localtime_r(&secs, &local);
  SYSTEMTIME st;
  st.wYear = (WORD)(local.tm_year + 1900);
  st.wMonth = (WORD)(local.tm_mon + 1);
  st.wDayOfWeek = (WORD)local.tm_wday;
  st.wDay = (WORD)local.tm_mday;
  st.wHour = (WORD)local.tm_hour;
  st.wMinute = (WORD)local.tm_min;
  // A leap second (tm_sec 60) is read as 59, so the loop sees no new second and does not tick
  // twice.
  st.wSecond = (WORD)(local.tm_sec > 59 ? 59 : local.tm_sec);
  st.wMilliseconds = 0;
  return st;
}

// The library's schedule object: its switch commands go to the service,
// except while it is being armed (the first OnTimer after a load fires the
// day's passed rules merged by index; SwitchToState then delivers what they
// left, which is what counts).
class RunService::Schedule : public CKwMaskSchedule {
 public:
  explicit Schedule(RunService* owner) : m_owner(owner) {}
  bool quiet = false;
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw) override {
    if (!quiet) m_owner->Switch(sw);
  }

 private:
  RunService* m_owner;
};

RunService::RunService(std::string path, UnitNames names)
    : m_path(std::move(path)), m_names(std::move(names)) {}

RunService::~RunService() = default;

bool RunService::Start(const SYSTEMTIME& now, int* code) {
  std::string why;
  // Start always forces, since nothing is in force yet to compare hashes with.
  const bool loaded = Load(now, "loaded", true, &why);
  *code = loaded ? kExitOk : m_failureCode;
  return loaded;
}

bool RunService::Reload(const SYSTEMTIME& now, const char* reason, bool force, std::string* why) {
  return Load(now, reason, force, why);
}

bool RunService::Load(const SYSTEMTIME& now, const char* what, bool force, std::string* why) {
  // The suffix is added only when a schedule is already in force.
  const char* keeping = m_schedule ? "; the schedule in force stays" : "";
  std::string bytes;
  FileDiagnosis d;
  try {
    bytes = ReadAll(m_path);
    d = DiagnoseScheduleFile(m_path);
  } catch (const ToolError& e) {
    *why = e.message;
    m_failureCode = e.code;
    LogWarning(Format("schedule %s refused: %s%s", m_path.c_str(), e.message.c_str(), keeping));
    return false;
  }
  if (!d.valid) {
    *why = d.problem;
    m_failureCode = kExitInvalid;
    LogWarning(Format("schedule %s refused: %s%s", m_path.c_str(), d.problem.c_str(), keeping));
    return false;
  }
  const std::string sha = Sha256Hex(bytes);
  // Same bytes and no force: nothing is rebuilt and true is returned, as after a rewrite that
  // leaves the contents unchanged.
  if (!force && m_schedule && sha == m_facts.sha256) return true;

  std::unique_ptr<Schedule> next(new Schedule(this));
  next->Create();
  next->quiet = true;
  // The file is read more than once; comparing the library's rule count with the diagnosis catches
  // a file replaced between the reads.
  if (!next->Load(m_path.c_str()) || next->GetScheduleArray().GetSize() != d.completeRules) {
    *why = "the library could not load its rules (the file changed while it was read?)";
    m_failureCode = kExitInvalid;
    LogWarning(Format("schedule %s refused: %s%s", m_path.c_str(), why->c_str(), keeping));
    return false;
  }
  SYSTEMTIME at = now;
  // quiet swallows the switches that arming fires for the day's passed rules.
  next->OnTimer(&at);
  next->quiet = false;
  // The old schedule is destroyed only here, so every earlier refusal leaves it in force.
  m_schedule = std::move(next);
  m_facts.sha256 = sha;
  m_facts.rules = d.completeRules;
  LogInfo(Format("schedule %s %s: %d rules, sha256 %s", m_path.c_str(), what, m_facts.rules,
                 sha.c_str()));
  // Runs after quiet is cleared, so its commands reach Switch.
  m_schedule->SwitchToState(&at);
  return true;
}

void RunService::Tick(SYSTEMTIME now) {
  if (m_schedule) m_schedule->OnTimer(&now);
}

void RunService::Switch(const CKwMaskScheduleKwsSwitch& sw) {
  UnitSwitch change;
  change.id = sw.stKws.nId;
  const std::string* given = m_names.Find(change.id);
  // A --units name wins over the name stored in the schedule, which is converted from Latin-1.
  change.name = given ? *given : Latin1ToUtf8(NameBytes(sw.stKws));
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    if (!sw.bSet[v]) continue;
    const bool on = sw.bMask[v] != 0;
    auto it = m_delivered.find(std::make_pair(change.id, v));
    // If unit 3 view 1 was last delivered as on, another on is skipped and a later off is
    // delivered.
    if (it != m_delivered.end() && it->second == on) continue;
    // The value is recorded before the sinks run, so a sink that fails does not cause it to be
    // sent again.
    m_delivered[std::make_pair(change.id, v)] = on;
    change.views.push_back(ViewValue{v, on});
  }
  // Nothing is logged or delivered when every view is unchanged.
  if (change.views.empty()) return;
  std::string line = Format("switch unit %d %s:", change.id, change.name.c_str());
  for (size_t i = 0; i < change.views.size(); ++i)
    line += Format("%s view %d %s", i ? "," : "", change.views[i].view,
                   ValueText(change.views[i].on));
  LogInfo(line);
  for (SwitchSink* sink : m_sinks) sink->Deliver(change);
}
