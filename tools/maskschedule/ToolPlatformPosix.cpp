// The tool's platform pieces on POSIX systems (see ToolPlatform.h).
#include "ToolPlatform.h"

#include <errno.h>
#include <ctype.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <Win32Compat.h>
#include <Win32CompatHost.h>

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

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool LocalDate(int* year, int* month, int* day) {
  const time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local)) return false;
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  return true;
}

// The folder of the zone files: TZDIR, as the C library reads it, or the
// usual place.
static std::string ZoneFolder() {
  const char* dir = getenv("TZDIR");
  return dir && *dir ? dir : "/usr/share/zoneinfo";
}

bool SelectTimeZone(const std::string& name, std::string* why) {
  if (!name.empty()) {
    // A name of the database, which the C library looks up in its folder:
    // letters, digits and "/_+-", no path of its own. The C library takes
    // a name it cannot find for UTC without a word, so the file is looked
    // for here first.
    bool plain = name[0] != '/' && name.find("..") == std::string::npos;
    for (char c : name)
      if (!isalnum((unsigned char)c) && !strchr("/_+-", c)) plain = false;
    const std::string path = ZoneFolder() + "/" + name;
    char magic[4] = {0, 0, 0, 0};
    FILE* f = plain ? fopen(path.c_str(), "rb") : nullptr;
    if (f) {
      if (fread(magic, 1, 4, f) != 4) magic[0] = 0;
      fclose(f);
    }
    if (memcmp(magic, "TZif", 4) != 0) {
      *why = "no such time zone in " + ZoneFolder() +
             " (a name of the time zone database, e.g. Europe/Berlin, or local, or none)";
      return false;
    }
    if (setenv("TZ", name.c_str(), 1) != 0) {
      *why = strerror(errno);
      return false;
    }
  }
  tzset();
  return true;
}

bool ZoneOffsetAt(long long utc, int* offset) {
  const time_t t = (time_t)utc;
  struct tm local;
  if ((long long)t != utc || !localtime_r(&t, &local)) return false;
  *offset = (int)local.tm_gmtoff;
  return true;
}

bool CanShowWindows(std::string* why) {
  const char* display = getenv("DISPLAY");
  if (display && *display) return true;
  *why = "DISPLAY is not set";
  return false;
}

bool CanDrawText(std::string* why) {
  char line[512];
  if (win32compat::FontUsable(nullptr, line, sizeof(line))) return true;
  *why = line;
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

KeptFileFacts ReadKeptFileFacts(const std::string& path) {
  KeptFileFacts facts;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return facts;
  facts.known = true;
  facts.mode = st.st_mode & 07777;
  facts.owner = (long long)st.st_uid;
  facts.group = (long long)st.st_gid;
  // access() lets root write whatever the mode says, so for root the mode
  // alone decides, as editors decide.
  if (geteuid() == 0)
    facts.readOnly = (st.st_mode & 0222) == 0;
  else
    facts.readOnly = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
                     (errno == EACCES || errno == EPERM);
  return facts;
}

bool AllowReplacing(const std::string&, const KeptFileFacts&, std::string*) { return true; }

void RestoreKeptFileFacts(const std::string& path, const KeptFileFacts& facts) {
  if (!facts.known) return;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const uid_t owner = (uid_t)facts.owner;
  const gid_t group = (gid_t)facts.group;
  // Root may give the file back its owner; others at most a group of their
  // own. Whatever cannot be set stays as the new file has it.
  if ((st.st_uid != owner || st.st_gid != group) && ::chown(path.c_str(), owner, group) != 0 &&
      st.st_gid != group) {
    const int groupSet = ::chown(path.c_str(), (uid_t)-1, group);
    (void)groupSet;
  }
  // After chown, which clears the set-user and set-group bits.
  const int modeSet = ::chmod(path.c_str(), (mode_t)facts.mode);
  (void)modeSet;
}

SaveAnswer AskToSaveChanges(const std::string& path) {
  // No owner: the list dialog has closed. MB_SETFOREGROUND brings the box to
  // the front, where the list was.
  const std::string text = "Save changes to " + path + "?";
  switch (MessageBoxA(nullptr, text.c_str(), "maskschedule",
                      MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND)) {
    case IDNO:
      return SaveAnswer::kNo;
    case IDCANCEL:
      return SaveAnswer::kCancel;
    default:  // Yes, or no box could be shown: nothing a person did is lost
      return SaveAnswer::kYes;
  }
}
