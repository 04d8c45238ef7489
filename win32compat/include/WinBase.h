// The kernel calls the window layer itself needs and offers (the last
// error, thread identity, the clocks): our own declarations, with the names
// and values of the Windows API.
//
// How they behave (kernel/Kernel.cpp):
// - GetLastError/SetLastError: one value per thread, 0 at the thread's start.
// - GetCurrentThreadId: the system's thread id, unique among live threads.
// - GetTickCount: milliseconds since boot, time spent suspended included,
//   wrapping at 32 bits.
// - GetLocalTime: the local wall clock; a leap second reads as second 59.
#ifndef KW_WIN_BASE_H
#define KW_WIN_BASE_H

#include "WinTypes.h"

// The clocks stay visible outside a shared object that links the layer, so
// that a library built on the layer can hand them on to its host (that
// library's list of exports decides whether it does); every other call of
// the layer is hidden there.
#define KW_WIN_CLOCK_VISIBLE __attribute__((visibility("default")))

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L

DWORD GetLastError(void);
void SetLastError(DWORD code);
DWORD GetCurrentThreadId(void);
KW_WIN_CLOCK_VISIBLE DWORD GetTickCount(void);
KW_WIN_CLOCK_VISIBLE void GetLocalTime(SYSTEMTIME* st);

#endif
