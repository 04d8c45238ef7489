// The parts of the C++ runtime that Microsoft's toolchain links statically
// into every module and msvcrt.dll therefore does not export, for
// MaskSchedule.dll built with Microsoft's C++ ABI:
// - the non-throwing operator new and its delete, and std::nothrow;
// - __std_terminate, which the compiler calls when an exception leaves a
//   noexcept function;
// - the thread-safe initialisation of function-local statics
//   (_Init_thread_header/_footer/_abort and the per-thread epoch);
// - the virtual function table of type_info, which every RTTI type
//   descriptor names (msvcrt.dll exports it only on some versions; the
//   library's own copy is used when it does not).
#include <limits.h>
#include <windows.h>

#include "KwSync.h"

// The library declares these as the language's <new> does (KwArray.h).
namespace std {
struct nothrow_t {
  explicit nothrow_t() = default;
};
extern const nothrow_t nothrow;
const nothrow_t nothrow{};
}  // namespace std

// msvcrt.dll's operator new returns null when there is no memory, which is
// what the non-throwing form promises; blocks from both are freed by its
// operator delete.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return ::operator new(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return ::operator new[](size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  ::operator delete[](block);
}

// msvcrt.dll's terminate (a global function in its ABI).
void __cdecl terminate();

extern "C" __declspec(noreturn) void __cdecl __std_terminate() {
  terminate();
  ExitProcess(3);  // terminate does not return; this only tells the compiler
}

// Function-local statics. A guard is 0 before its object is made, -1 while a
// thread makes it, and afterwards the value of a global epoch that grows with
// each object made. Compiled code checks "guard > this thread's epoch" before
// calling _Init_thread_header: a thread that has seen the epoch at or after
// the object was made skips the call altogether.
extern "C" {
thread_local int _Init_thread_epoch = INT_MIN;
}

namespace {
KwStaticLock g_initLock;
volatile LONG g_initEpoch = INT_MIN;
const int kBeingMade = -1;
}  // namespace

extern "C" void __cdecl _Init_thread_header(int* guard) {
  KwEnterStaticLock(&g_initLock);
  if (*guard == 0) {
    *guard = kBeingMade;  // this thread makes it; the caller runs the constructor
  } else {
    // Another thread is making it: wait until it is made (or abandoned).
    while (*guard == kBeingMade) {
      KwLeaveStaticLock(&g_initLock);
      Sleep(1);
      KwEnterStaticLock(&g_initLock);
    }
    // Made (the caller sees a guard other than -1 and goes on), or
    // abandoned by an exception (0 again): this thread makes it.
    if (*guard == 0) *guard = kBeingMade;
    else _Init_thread_epoch = static_cast<int>(g_initEpoch);
  }
  KwLeaveStaticLock(&g_initLock);
}

extern "C" void __cdecl _Init_thread_footer(int* guard) {
  KwEnterStaticLock(&g_initLock);
  ++g_initEpoch;
  *guard = static_cast<int>(g_initEpoch);
  _Init_thread_epoch = static_cast<int>(g_initEpoch);
  KwLeaveStaticLock(&g_initLock);
}

extern "C" void __cdecl _Init_thread_abort(int* guard) {
  KwEnterStaticLock(&g_initLock);
  *guard = 0;
  KwLeaveStaticLock(&g_initLock);
}

// type_info's virtual function table: its one entry, the destructor, is
// never called through it (type descriptors are static data).
extern "C" void __cdecl kw_type_info_destructor() {}
extern "C" void (*const kw_type_info_vftable[1])() = {&kw_type_info_destructor};
#if defined(_WIN64)
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=kw_type_info_vftable")
#else
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=_kw_type_info_vftable")
#endif
