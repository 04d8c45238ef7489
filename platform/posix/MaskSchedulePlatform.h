// Platform types named by the public header, Linux build.
//
// This is our own small stand-in for the few Win32 types the library's public
// records carry, and the two clock calls a host drives the library with.
// Field order and widths follow the Windows records, so a schedule record has
// the same layout on both builds (apart from pointer and CRITICAL_SECTION
// width).
//
// The base types (BYTE to SYSTEMTIME) come from KwWinBaseTypes.h, which the
// library's window layer (win32compat/) declares its own types on as well.
#ifndef MASKSCHEDULE_PLATFORM_H
#define MASKSCHEDULE_PLATFORM_H

#include "KwWinBaseTypes.h"

// Symbols a host links against; everything else stays hidden.
#define KW_API __attribute__((visibility("default")))
// The list instantiations the interface names: the extern declarations in
// the public header (KW_LIST_API) give them their visibility; the
// library's explicit instantiation definitions (KW_LIST_INSTANCE_API) need
// nothing more.
#define KW_LIST_API KW_API
#define KW_LIST_INSTANCE_API
// Inline members of the library's list instantiations that hosts compile into
// their own code (the shared object exports them as well).
#define KW_HOST_INLINE inline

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
