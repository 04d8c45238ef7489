// The schedule of 'maskschedule run' on the real clock: the library's engine
// loaded from the schedule file, armed with OnTimer and put right with
// SwitchToState at start and after every reload, then driven by Tick with
// the local time. Every view a switch command changes goes to the sinks;
// a view set again to the value it has is not delivered twice.
//
// One thread (the service's loop) calls every method.
#ifndef MASKSCHEDULE_RUN_SERVICE_H
#define MASKSCHEDULE_RUN_SERVICE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <MaskSchedule.h>

#include "SwitchSink.h"
#include "Tool.h"

// The local time as the C library tells it (so libfaketime can set it).
SYSTEMTIME LocalNow();

// What the schedule in force is: the SHA-256 of its file's bytes (hex) and
// its rule count.
struct ScheduleFacts {
  std::string sha256;
  int rules = 0;
};

class RunService {
 public:
  // path: the schedule file. names: --units, replacing the schedule's names.
  RunService(std::string path, UnitNames names);
  ~RunService();

  void AddSink(SwitchSink* sink) { m_sinks.push_back(sink); }

  // Loads the file and delivers the state at now. False (with a log line)
  // when the file cannot be read (*code kExitIo) or is damaged (*code
  // kExitInvalid); nothing is in force then.
  bool Start(const SYSTEMTIME& now, int* code);

  // Loads the file again. A file that cannot be read or is damaged is
  // refused with a log line and the schedule in force stays (false, *why
  // says why). A file with the bytes in force is left alone unless force.
  bool Reload(const SYSTEMTIME& now, const char* reason, bool force, std::string* why);

  // OnTimer with the local time.
  void Tick(SYSTEMTIME now);

  const ScheduleFacts& Facts() const { return m_facts; }
  const std::string& Path() const { return m_path; }

  // Called by the schedule object for each switch command.
  void Switch(const CKwMaskScheduleKwsSwitch& sw);

 private:
  class Schedule;
  bool Load(const SYSTEMTIME& now, const char* what, bool force, std::string* why);
  int m_failureCode = 0;  // the exit code of the last failed load

  std::string m_path;
  UnitNames m_names;
  std::unique_ptr<Schedule> m_schedule;
  ScheduleFacts m_facts;
  std::vector<SwitchSink*> m_sinks;
  // The value delivered per unit and view; absent: never delivered.
  std::map<std::pair<int, int>, bool> m_delivered;
};

#endif  // MASKSCHEDULE_RUN_SERVICE_H
