// The tool's platform pieces on POSIX systems (see ToolPlatform.h).
#include "ToolPlatform.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(2) != 0; }

std::string ProgramPath() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return "";
  return std::string(exe, (size_t)n);
}

std::string MakePrivateTempFolder() {
  const char* tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp && strlen(tmp) < 200 ? tmp : "/tmp") +
                    "/maskschedule-XXXXXX";
  return mkdtemp(&dir[0]) ? dir : "";
}

bool LocalDate(int* year, int* month, int* day) {
  const time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return false;
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  return true;
}

bool CanShowWindows(std::string* why) {
  const char* display = getenv("DISPLAY");
  if (display && *display) return true;
  *why = "DISPLAY is not set";
  return false;
}

bool RegularFileSize(FILE* file, long long* size, int* error) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) {
    *error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = 0;
    return false;
  }
  *size = (long long)st.st_size;
  return true;
}

bool SeekFile(FILE* file, long long offset) { return fseeko(file, (off_t)offset, SEEK_SET) == 0; }

std::string SystemErrorText(int code) { return strerror(code); }
