#include "RunLog.h"

#include <unistd.h>

void RunLog(RunLogLevel level, const std::string& line) {
  std::string text = "<" + std::to_string(static_cast<int>(level)) + ">";
  for (char c : line) text += (c == '\n' || c == '\r') ? ' ' : c;
  text += '\n';
  // One write per line: whole lines even when threads log at once.
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= (size_t)n;
  }
}
