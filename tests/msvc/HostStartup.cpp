// The host test's entry point. A program built with Microsoft's toolchain
// gets one from its C runtime's static part; this host links msvcrt.dll
// alone, so it brings the little it needs: run main, flush the C runtime's
// streams, end the process with main's result.
#include <stdio.h>
#include <windows.h>

int main();

extern "C" void __cdecl mainCRTStartup() {
  int result = main();
  _flushall();
  ExitProcess(static_cast<UINT>(result));
}
