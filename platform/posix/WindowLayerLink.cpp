// Connects the window layer to the library: the layer's error lines go to
// the library's logger (as errors), and the library's embedded resources
// (dialog templates and bitmaps) are the resources of the module named
// MaskSchedule, which is also the process's module.
//
// The connection is made by a static initialiser of this file, so that it is
// in place before any dialog opens. This object is linked directly into the
// shared library and into every program that links the library's internal
// static variant (never through an archive, where the linker could drop it).
#include <stdarg.h>

#include "EmbeddedResources.h"
#include "KwLogger.h"
#include "Win32CompatHost.h"

namespace {

void LogToLibrary(const char* function, const char* format, va_list args) {
  CKwLogger::LogV(0, KW_LOG_ERROR, nullptr, function, format, args);
}

const char* const kModuleNames[] = {"MaskSchedule.dll", "MaskSchedule", "libMaskSchedule.so",
                                    nullptr};

const win32compat::ResourceModule kModule = {kModuleNames, kwres::kScript, kwres::kFiles,
                                             kwres::kFileCount};

struct Connect {
  Connect() {
    win32compat::SetLogSink(&LogToLibrary);
    win32compat::SetResourceModule(&kModule);
  }
};
const Connect g_connect;

}  // namespace
