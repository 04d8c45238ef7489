// Linux stand-in for the kernel, shell and console calls the library makes,
// beyond those the window layer brings (last error, thread id, clocks:
// WinBase.h).
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "KwPlatformApi.h"

// Each section call treats the opaque bytes as a mutex, so the build stops if a mutex would not
// fit in them.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque),
              "CRITICAL_SECTION too small for a mutex");

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);  // Windows sections are re-entrant
  pthread_mutex_init(reinterpret_cast<pthread_mutex_t*>(cs->opaque), &attr);
  pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutex_destroy(reinterpret_cast<pthread_mutex_t*>(cs->opaque));
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(cs->opaque));
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(cs->opaque));
}

BOOL SwitchToThread(void) { return sched_yield() == 0; }

// Only the null module, the running executable, is known; its path is read from the /proc/self/exe
// link.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (module != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  char path[4096];
  // readlink writes no terminator, so one byte is kept free for the one added below.
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) {
    SetLastError((DWORD)errno);
    return 0;
  }
  path[n] = '\0';
  // Example: size 10 and a 15-character path copy 9 characters plus the terminator and return 10.
  if ((DWORD)n >= size) {
    // As Windows does: cut to the buffer, zero-terminated, and say so.
    memcpy(buffer, path, size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, path, (size_t)n + 1);
  return (DWORD)n;
}

BOOL PathRenameExtensionA(char* path, const char* ext) {
  if (!path || !ext) return 0;
  size_t len = strnlen(path, MAX_PATH);
  if (len >= MAX_PATH) return 0;
  // The extension starts at the last '.' of the last path component.
  size_t start = 0;
  for (size_t i = 0; i < len; ++i)
    if (path[i] == '/' || path[i] == '\\') start = i + 1;
  // Example: "logs.d/app" has no dot after its last slash, so cut stays at the end and ".ini"
  // gives "logs.d/app.ini"; "a/b.txt" gives "a/b.ini".
  size_t cut = len;
  for (size_t i = len; i > start; --i) {
    if (path[i - 1] == '.') {
      cut = i - 1;
      break;
    }
  }
  size_t extLen = strlen(ext);
  // The >= keeps a byte for the terminator, which the memcpy copies along with the extension.
  if (cut + extLen >= MAX_PATH) return 0;
  memcpy(path + cut, ext, extLen + 1);
  return 1;
}

HANDLE GetStdHandle(DWORD which) {
  if (which != STD_OUTPUT_HANDLE) return INVALID_HANDLE_VALUE;
  return (HANDLE)(intptr_t)STDOUT_FILENO;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void*) {
  int fd = (int)(intptr_t)file;
  const char* p = static_cast<const char*>(data);
  DWORD done = 0;
  // write may take only part of the data; the loop goes on from where it stopped, retries EINTR,
  // and on an early stop leaves *written at what did go out.
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (DWORD)n;
  }
  if (written) *written = done;
  return done == size;
}

void OutputDebugStringA(const char* text) {
  if (!text) return;
  size_t len = strlen(text);
  while (len > 0) {
    // The text goes out as is, with no line end added; a partial write resumes after the bytes
    // already taken.
    ssize_t n = write(STDERR_FILENO, text, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text += n;
    len -= (size_t)n;
  }
}
