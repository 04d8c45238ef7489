// The Win32 calls the library makes, Linux build: our own stand-in.
//
// Only the subset the library uses, with the behaviour the library relies on:
// - GetTickCount, GetLocalTime, GetLastError, SetLastError,
//   GetCurrentThreadId: the window layer's (WinBase.h).
// - Critical sections: real re-entrant mutexes. The lists' sections are
//   only initialised and deleted; the library's own locks (KwSync.h) enter
//   theirs.
// - Interlocked operations on aligned 32-bit values: atomic, full barriers.
// - SwitchToThread: gives up the rest of the time slice.
// - GetModuleFileNameA: a null module names the running executable; any other
//   handle fails with ERROR_MOD_NOT_FOUND.
// - PathRenameExtensionA: replaces or appends the extension of the last path
//   component; fails when the result would not fit in MAX_PATH.
// - Profile (INI) functions: see Profile.h.
// - GetStdHandle/WriteFile: the process's standard output.
// - OutputDebugStringA: there is no debugger channel here; standard error.
#ifndef KW_PLATFORM_API_H
#define KW_PLATFORM_API_H

#include "MaskSchedulePlatform.h"
#include "WinBase.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define STD_OUTPUT_HANDLE ((DWORD)-11)

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
BOOL SwitchToThread(void);

inline LONG InterlockedIncrement(LONG volatile* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Stores exchange when *target equals comparand; returns the value before.
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
BOOL PathRenameExtensionA(char* path, const char* ext);
HANDLE GetStdHandle(DWORD which);
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
void OutputDebugStringA(const char* text);

#include "Profile.h"

#endif
