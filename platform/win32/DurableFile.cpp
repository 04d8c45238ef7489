// File seam, Windows: write a temporary file beside the target, flush it to
// the disk and move it over the target with a replacing, write-through move;
// plain ReadFile for input.
#include "DurableFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// Shared by every KwDurableFile in the process; with the process id it makes each temporary name
// distinct, and InterlockedIncrement keeps two threads from drawing the same number.
volatile LONG g_tempCounter = 0;

// The length of the folder part of path including its trailing separator
// (0 when none).
size_t FolderPrefixLength(const char* path) {
  // Ends just past the last separator seen, e.g. "C:\data\out.kws" gives 8 and "C:out" gives 2, so
  // the temporary file is made in the target's own folder.
  size_t length = 0;
  for (size_t i = 0; path[i]; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') length = i + 1;
  return length;
}

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

KwDurableFile::KwDurableFile()
    : m_hFile(-1), m_pszTarget(nullptr), m_pszTemp(nullptr), m_pszFailure(""), m_nError(0),
      m_bFailed(false) {}

KwDurableFile::~KwDurableFile() {
  Abort();
  free(m_pszTarget);
}

// Records the step and code and marks the object failed, so later Write and Commit return 0 at
// once, then removes the temporary file; returning 0 lets callers return its result directly.
int KwDurableFile::Fail(const char* step, int error) {
  m_pszFailure = step;
  m_nError = error;
  m_bFailed = true;
  Abort();
  return 0;
}

void KwDurableFile::CloseFile() {
  if (m_hFile != -1) {
    ::CloseHandle(AsHandle(m_hFile));
    m_hFile = -1;
  }
}

// The handle is closed before the delete because the file was opened with no sharing. After a
// successful Commit m_pszTemp is null, so the new target is left alone.
void KwDurableFile::Abort() {
  CloseFile();
  if (m_pszTemp) {
    ::DeleteFileA(m_pszTemp);
    free(m_pszTemp);
    m_pszTemp = nullptr;
  }
}

// Earlier state is cleared first, so one object can be opened again after a failure or a commit.
int KwDurableFile::Open(const char* target) {
  Abort();
  m_bFailed = false;
  m_pszFailure = "";
  m_nError = 0;
  if (!target || !*target) return Fail("create temporary file", ERROR_PATH_NOT_FOUND);
  free(m_pszTarget);
  m_pszTarget = _strdup(target);
  if (!m_pszTarget) return Fail("create temporary file", ERROR_NOT_ENOUGH_MEMORY);
  if (KwFileFault(KW_FILE_CREATE)) return Fail("create temporary file", ERROR_ACCESS_DENIED);

  // FOLDER\~kwsPID-N.tmp
  const size_t folder = FolderPrefixLength(target);
  // The extra 64 bytes cover "~kws", two decimal 32-bit numbers of at most 10 digits each, "-",
  // ".tmp" and the terminator: 30 bytes.
  const size_t size = folder + 64;
  char* name = static_cast<char*>(malloc(size));
  if (!name) return Fail("create temporary file", ERROR_NOT_ENOUGH_MEMORY);
  int error = ERROR_FILE_EXISTS;
  // CREATE_NEW fails on an existing name, so a leftover file moves on to the next counter value,
  // for up to 100 names; any other error stops at once and is the one reported.
  for (int attempt = 0; attempt < 100; ++attempt) {
    snprintf(name, size, "%.*s~kws%lu-%lu.tmp", (int)folder, target,
             (unsigned long)::GetCurrentProcessId(),
             (unsigned long)(DWORD)(InterlockedIncrement(&g_tempCounter) - 1));
    HANDLE h = ::CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
      m_hFile = reinterpret_cast<intptr_t>(h);
      m_pszTemp = name;
      return 1;
    }
    DWORD err = ::GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
      error = (int)err;
      break;
    }
  }
  free(name);
  return Fail("create temporary file", error);
}

int KwDurableFile::Write(const void* data, size_t size) {
  if (m_bFailed || m_hFile == -1) return 0;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    if (KwFileFault(KW_FILE_WRITE)) return Fail("write", ERROR_DISK_FULL);
    // WriteFile takes a DWORD count, so a write goes in pieces of at most 2^30 bytes; a 3 GiB
    // buffer takes three calls.
    DWORD chunk = size < ((size_t)1 << 30) ? (DWORD)size : (DWORD)(1u << 30);
    DWORD written = 0;
    if (!::WriteFile(AsHandle(m_hFile), p, chunk, &written, NULL))
      return Fail("write", (int)::GetLastError());
    // A successful write of zero bytes would never shrink size, so it ends the loop as a fault.
    if (written == 0) return Fail("write", ERROR_WRITE_FAULT);
    p += written;
    size -= written;
  }
  return 1;
}

int KwDurableFile::Commit() {
  if (m_bFailed || m_hFile == -1) return 0;
  if (KwFileFault(KW_FILE_SYNC)) return Fail("sync", ERROR_WRITE_FAULT);
  if (!::FlushFileBuffers(AsHandle(m_hFile))) return Fail("sync", (int)::GetLastError());
  // Clearing m_hFile before CloseHandle keeps a failed close, which goes on to Abort, from closing
  // the handle again.
  HANDLE h = AsHandle(m_hFile);
  m_hFile = -1;
  if (!::CloseHandle(h)) return Fail("close", (int)::GetLastError());
  // The data was flushed before this move, so the target never names a file whose contents are
  // still only in the cache.
  if (KwFileFault(KW_FILE_REPLACE)) return Fail("replace", ERROR_ACCESS_DENIED);
  if (!::MoveFileExA(m_pszTemp, m_pszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail("replace", (int)::GetLastError());
  free(m_pszTemp);  // it is the target now; the write-through move is durable
  m_pszTemp = nullptr;
  return 1;
}

KwInputFile::KwInputFile() : m_hFile(-1), m_nSize(-1), m_nError(0) {}

KwInputFile::~KwInputFile() { Close(); }

int KwInputFile::Open(const char* path) {
  Close();
  m_nError = 0;
  if (KwFileFault(KW_FILE_OPEN)) {
    m_nError = ERROR_FILE_NOT_FOUND;
    return 0;
  }
  HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    m_nError = (int)::GetLastError();
    return 0;
  }
  LARGE_INTEGER size;
  // The file stays open even when its size cannot be read; m_nSize is then -1.
  m_nSize = ::GetFileSizeEx(h, &size) ? (long long)size.QuadPart : -1;
  m_hFile = reinterpret_cast<intptr_t>(h);
  return 1;
}

long long KwInputFile::Read(void* data, size_t size) {
  if (m_hFile == -1) return -1;
  if (KwFileFault(KW_FILE_READ)) {
    m_nError = ERROR_READ_FAULT;
    return -1;
  }
  // Returns the bytes read, 0 at end of file, or -1 with m_nError set; one call reads at most 2^30
  // bytes, so callers loop.
  DWORD chunk = size < ((size_t)1 << 30) ? (DWORD)size : (DWORD)(1u << 30);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(m_hFile), data, chunk, &got, NULL)) {
    m_nError = (int)::GetLastError();
    return -1;
  }
  return (long long)got;
}

void KwInputFile::Close() {
  if (m_hFile != -1) {
    ::CloseHandle(AsHandle(m_hFile));
    m_hFile = -1;
  }
  m_nSize = -1;
}
