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

bool ReplaceFileWith(const std::string& path, const std::string& text, std::string* message) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    *message = strerror(errno);
    return false;
  }
  // mkstemp makes the file private; give it the mode a new file would get,
  // or keep the mode of the file it replaces.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat old;
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
  const char* p = text.data();
  size_t left = text.size();
  int error = 0;
  while (left > 0 && !error) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    left -= (size_t)n;
  }
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    unlink(temp.c_str());
    *message = strerror(error);
    return false;
  }
  return true;
}
