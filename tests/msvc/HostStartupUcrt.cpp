// The entry point and operator new/delete of the host test built as current
// Microsoft toolchains build programs: on the universal C runtime
// (ucrtbase.dll) and vcruntime140.dll instead of msvcrt.dll. Their static
// parts (entry point, operator new and delete over malloc and free) are
// what such a toolchain links into every program; this host brings its own.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main();

void* operator new(size_t size) { return malloc(size ? size : 1); }
void operator delete(void* block) noexcept { free(block); }

extern "C" void __cdecl mainCRTStartup() {
  int result = main();
  _flushall();
  ExitProcess(static_cast<UINT>(result));
}
