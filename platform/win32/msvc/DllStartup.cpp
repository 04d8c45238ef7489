// The start-up code of MaskSchedule.dll built with Microsoft's C++ ABI
// against msvcrt.dll. A DLL made by Microsoft's toolchain gets this from the
// static part of its C runtime; msvcrt.dll does not export it, so the library
// brings its own:
// - the entry point, which runs the static constructors before DllMain sees
//   the process attach, and the functions registered with atexit (the static
//   destructors among them) after DllMain sees the detach;
// - an atexit of the DLL's own (AtExit.cpp), so that those functions run
//   when the DLL is unloaded, not when the process ends;
// - the TLS directory that thread_local data needs;
// - _fltused, which the compiler references from code using floating point.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

typedef void(__cdecl* KwStartupFn)(void);

extern "C" {

// Floating-point code references it so that the linker pulls in the
// runtime's floating-point support; nothing is needed here beyond the name.
int _fltused = 0x9875;

// The compiler puts a pointer to each static initialiser in .CRT$XCU; the
// linker sorts the .CRT$XC* sections by name, so these two bracket them.
__attribute__((section(".CRT$XCA"), used)) KwStartupFn kwStaticInitFirst = nullptr;
__attribute__((section(".CRT$XCZ"), used)) KwStartupFn kwStaticInitLast = nullptr;

// Thread-local storage: the .tls$ sections hold the initial image of each
// thread's block; the loader finds them through _tls_used and stores the
// block's slot in _tls_index. .CRT$XL* would hold TLS callbacks (none).
ULONG _tls_index = 0;
__attribute__((section(".tls"), used)) char _tls_start = 0;
__attribute__((section(".tls$ZZZ"), used)) char _tls_end = 0;
__attribute__((section(".CRT$XLA"), used)) PIMAGE_TLS_CALLBACK kwTlsCallbackFirst = nullptr;
__attribute__((section(".CRT$XLZ"), used)) PIMAGE_TLS_CALLBACK kwTlsCallbackLast = nullptr;
#if defined(_WIN64)
__attribute__((section(".rdata$T"), used)) extern const IMAGE_TLS_DIRECTORY64 _tls_used = {
    reinterpret_cast<ULONGLONG>(&_tls_start), reinterpret_cast<ULONGLONG>(&_tls_end),
    reinterpret_cast<ULONGLONG>(&_tls_index), reinterpret_cast<ULONGLONG>(&kwTlsCallbackFirst + 1),
    0, 0};
#else
__attribute__((section(".rdata$T"), used)) extern const IMAGE_TLS_DIRECTORY32 _tls_used = {
    reinterpret_cast<DWORD>(&_tls_start), reinterpret_cast<DWORD>(&_tls_end),
    reinterpret_cast<DWORD>(&_tls_index), reinterpret_cast<DWORD>(&kwTlsCallbackFirst + 1), 0,
    0};
// 32-bit code reaches the thread's TLS array at fs:[_tls_array]: the
// symbol's value is the array's offset in the thread information block.
__asm__(".globl __tls_array\n.set __tls_array, 44");
#endif

}  // extern "C"

extern "C" void KwRunAtExit();  // AtExit.cpp

namespace {

void RunStaticInitialisers() {
  for (KwStartupFn* fn = &kwStaticInitFirst + 1; fn < &kwStaticInitLast; ++fn)
    if (*fn) (*fn)();
}

}  // namespace

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    RunStaticInitialisers();
    if (!DllMain(instance, reason, reserved)) {
      KwRunAtExit();
      return FALSE;
    }
    return TRUE;
  }
  BOOL result = DllMain(instance, reason, reserved);
  if (reason == DLL_PROCESS_DETACH) KwRunAtExit();
  return result;
}
