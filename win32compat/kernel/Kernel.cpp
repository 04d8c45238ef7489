// The kernel calls of the window layer (behaviour: WinBase.h).
#include <sys/syscall.h>
#include <unistd.h>

#include "WinBase.h"

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

DWORD GetCurrentThreadId() { return (DWORD)syscall(SYS_gettid); }
