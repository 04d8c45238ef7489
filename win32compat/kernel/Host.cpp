// What the hosting program hands the window layer (Win32CompatHost.h): the
// log sink and the module with resources.
#include "Host.h"

#include <stdio.h>

#include <atomic>

namespace win32compat {
namespace {

std::atomic<LogSink> g_sink(nullptr);
std::atomic<const ResourceModule*> g_module(nullptr);

// Without a sink: one line on standard error.
void LogToStandardError(const char* function, const char* format, va_list args) {
  char text[1024];
  vsnprintf(text, sizeof(text), format, args);
  fprintf(stderr, "ERROR %s: %s\n", function ? function : "", text);
}

}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink, std::memory_order_release); }

void SetResourceModule(const ResourceModule* module) {
  g_module.store(module, std::memory_order_release);
}

void LogError(const char* function, const char* format, ...) {
  LogSink sink = g_sink.load(std::memory_order_acquire);
  va_list args;
  va_start(args, format);
  (sink ? sink : &LogToStandardError)(function, format, args);
  va_end(args);
}

const ResourceModule* CurrentResourceModule() {
  return g_module.load(std::memory_order_acquire);
}

}  // namespace win32compat
