// Platform types named by the public header, Linux build.
//
// This is our own small stand-in for the few Win32 types the library's public
// records carry, and the two clock calls a host drives the library with.
// Field order and widths follow the Windows records, so a schedule record has
// the same layout on both builds (apart from pointer and CRITICAL_SECTION
// width).
//
// The library runs on its window layer (win32compat/), whose WinTypes.h
// declares the same base types: the typedefs below repeat its own word for
// word and SYSTEMTIME sits under the same guard, so that the library's
// sources can include both, while a host needs only this header.
#ifndef MASKSCHEDULE_PLATFORM_H
#define MASKSCHEDULE_PLATFORM_H

#include <stdint.h>

// Symbols a host links against; everything else stays hidden.
#define KW_API __attribute__((visibility("default")))
// Inline members of the library's list instantiations that hosts compile into
// their own code (the shared object exports them as well).
#define KW_HOST_INLINE inline

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef struct KwModule_* HMODULE;
typedef HMODULE HINSTANCE;
typedef struct KwWindow_* HWND;
typedef struct KwBitmap_* HBITMAP;

// Window message parameters and results: one machine word, as on Windows.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
// The calling convention of callbacks the window system calls (Windows:
// __stdcall on 32-bit); there is only one here.
#define CALLBACK

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#ifndef KW_SYSTEMTIME_DEFINED
#define KW_SYSTEMTIME_DEFINED
// Local time as Windows hands it out: wDayOfWeek 0 is Sunday.
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME;
#endif

// Opaque storage for a critical section; only the platform layer looks inside.
typedef struct _CRITICAL_SECTION {
  alignas(16) unsigned char opaque[48];
} CRITICAL_SECTION;

// The clocks, as on Windows: the local wall clock (what OnTimer is given)
// and the milliseconds since boot, time spent suspended included, wrapping
// at 32 bits.
KW_API void GetLocalTime(SYSTEMTIME* st);
KW_API DWORD GetTickCount(void);

#endif
