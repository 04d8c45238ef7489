// Inside the window layer: what the hosting program handed it
// (Win32CompatHost.h). Not part of the window API.
#ifndef KW_WIN32_COMPAT_HOST_INTERNAL_H
#define KW_WIN32_COMPAT_HOST_INTERNAL_H

#include "Win32CompatHost.h"

namespace win32compat {

// Writes one error line through the log sink.
void LogError(const char* function, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The module with resources, or null.
const ResourceModule* CurrentResourceModule();

}  // namespace win32compat

#endif
