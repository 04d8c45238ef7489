// The tool's platform pieces on Windows (see ToolPlatform.h).
#include "ToolPlatform.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The system's text for code in the default language, with its trailing newline, blanks and full
// stop removed, or "error N" when there is none.
std::string SystemMessage(DWORD code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, sizeof(text), nullptr);
  // FormatMessageA returns the characters written, 0 when it fails, which leaves s empty.
  std::string s(text, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  return s.empty() ? "error " + std::to_string(code) : s;
}

// A name beside path that no other file has yet.
std::string TempName(const std::string& path, unsigned attempt) {
  // The process id and tick count make a clash unlikely but not impossible, so callers retry with
  // a new attempt number.
  return path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(attempt);
}

}  // namespace

void PrepareStandardStreams() {
  // In binary mode "\n" is written as is, not turned into "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::string ProgramPath() {
  char exe[MAX_PATH + 1] = {};
  // A truncated path fills the buffer and returns MAX_PATH, so only a shorter n is taken as the
  // whole path.
  DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(exe, n) : "";
}

std::string MakePrivateTempFolder() {
  char base[MAX_PATH + 1] = {};
  // A result above MAX_PATH is the size the buffer would need; the path ends with a backslash, so
  // a name is appended directly.
  DWORD n = GetTempPathA(MAX_PATH, base);
  if (n == 0 || n > MAX_PATH) return "";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string dir = TempName(std::string(base) + "maskschedule", attempt);
    if (CreateDirectoryA(dir.c_str(), nullptr)) return dir;
    // Only a name already taken is worth another attempt; any other error ends the search.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

// ':' ends a drive's part, as in "C:name".
const char* const kPathSeparators = "\\/:";
const char kPathSeparator = '\\';

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }

// GetLocalTime cannot fail, so the date is always given.
bool LocalDate(int* year, int* month, int* day) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
  *day = now.wDay;
  return true;
}

bool SelectTimeZone(const std::string& name, std::string* why) {
  if (name.empty()) return true;  // the zone set in Windows
  *why = "Windows has no time zone database to look the name up in; use local (the zone "
         "set in Windows) or none";
  return false;
}

bool ZoneOffsetAt(long long utc, int* offset) {
  // FILETIME counts 100 ns from 1601-01-01 UTC.
  const long long kEpochDifference = 11644473600LL;
  // The lower bound is FILETIME's start, 1601-01-01; earlier times have no tick count.
  if (utc < -kEpochDifference || utc > 253402300799LL) return false;
  ULARGE_INTEGER ticks;
  // FILETIME counts 10,000,000 ticks per second.
  ticks.QuadPart = (ULONGLONG)(utc + kEpochDifference) * 10000000ULL;
  FILETIME when;
  when.dwLowDateTime = ticks.LowPart;
  when.dwHighDateTime = ticks.HighPart;
  SYSTEMTIME universal, local;
  FILETIME localFile;
  // A null zone converts with the zone currently set in Windows.
  if (!FileTimeToSystemTime(&when, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) ||
      !SystemTimeToFileTime(&local, &localFile))
    return false;
  ULARGE_INTEGER localTicks;
  localTicks.LowPart = localFile.dwLowDateTime;
  localTicks.HighPart = localFile.dwHighDateTime;
  *offset = (int)(((long long)localTicks.QuadPart - (long long)ticks.QuadPart) / 10000000LL);
  return true;
}

bool CanShowWindows(std::string*) { return true; }

bool CanDrawText(std::string*) { return true; }

bool RegularFileSize(FILE* file, long long* size, int* error) {
  struct _stat64 st;
  if (_fstat64(_fileno(file), &st) != 0) {
    *error = errno;
    return false;
  }
  // A file that is not regular sets *error to 0, telling it apart from a failed _fstat64.
  if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    *error = 0;
    return false;
  }
  *size = (long long)st.st_size;
  return true;
}

bool SeekFile(FILE* file, long long offset) { return _fseeki64(file, offset, SEEK_SET) == 0; }

std::string SystemErrorText(int code) { return SystemMessage((DWORD)code); }

KeptFileFacts ReadKeptFileFacts(const std::string& path) {
  KeptFileFacts facts;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // Directories and devices leave the facts unknown, so nothing is later restored to them.
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return facts;
  facts.known = true;
  // Only the read-only, hidden and system attributes are kept; RestoreKeptFileFacts sets no
  // others.
  facts.mode = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  facts.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return facts;
}

bool AllowReplacing(const std::string& path, const KeptFileFacts& facts, std::string* why) {
  // Only a file that had the read-only attribute needs changing.
  if (!facts.known || !(facts.mode & FILE_ATTRIBUTE_READONLY)) return true;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The attributes are read again so that clearing read-only leaves every other attribute as it is
  // now.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      SetFileAttributesA(path.c_str(), attributes & ~(DWORD)FILE_ATTRIBUTE_READONLY))
    return true;
  *why = SystemMessage(GetLastError());
  return false;
}

void RestoreKeptFileFacts(const std::string& path, const KeptFileFacts& facts) {
  if (!facts.known) return;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  // The new file keeps its other attributes and takes the three kept ones from the old: ARCHIVE on
  // the new and READONLY|HIDDEN on the old give ARCHIVE|READONLY|HIDDEN.
  const DWORD wanted = (attributes & ~kept) | ((DWORD)facts.mode & kept);
  // The call is skipped when nothing changes, and its failure is ignored.
  if (wanted != attributes) SetFileAttributesA(path.c_str(), wanted);
}

SaveAnswer AskToSaveChanges(const std::string& path) {
  const std::string text = "Save changes to " + path + "?";
  // No owner: the list dialog has closed. MB_SETFOREGROUND brings the box to
  // the front, where the list was.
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
