// The log of 'maskschedule run': one line per event on standard error, each
// starting with the priority prefix journald reads (sd-daemon(3)): <6> for
// what happens as it should (a switch, a reload, a connection), <4> for what
// the service works around (the broker gone, a file refused), <3> for what
// failed (a command, a broker's refusal). Lines from several threads (the
// broker's) never mix: each is written whole in one call.
#ifndef MASKSCHEDULE_RUN_LOG_H
#define MASKSCHEDULE_RUN_LOG_H

#include <string>

enum class RunLogLevel { kInfo = 6, kWarning = 4, kError = 3 };

void RunLog(RunLogLevel level, const std::string& line);
inline void LogInfo(const std::string& line) { RunLog(RunLogLevel::kInfo, line); }
inline void LogWarning(const std::string& line) { RunLog(RunLogLevel::kWarning, line); }
inline void LogError(const std::string& line) { RunLog(RunLogLevel::kError, line); }

#endif  // MASKSCHEDULE_RUN_LOG_H
