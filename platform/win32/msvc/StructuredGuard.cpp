// Structured guard, Windows with Microsoft's C++ ABI: __try/__except.
//
// A C++ exception is a structured exception there as well (code 0xE06D7363,
// KW_CPP_EXCEPTION_CODE), so one __except catches C++ exceptions, processor
// faults such as an access violation and exceptions raised with
// RaiseException, whichever the guarded code itself leaves unhandled. This
// file is compiled with -fasync-exceptions: a fault directly in the guarded
// body (fn may be inlined) is caught as well as one in a called function.
// The frames between the guard and the fault are unwound; with asynchronous
// exceptions their destructors run.
#include "KwPlatformApi.h"
#include "KwSeams.h"

// Re-arms the stack's guard page after a stack overflow (msvcrt.dll).
extern "C" int __cdecl _resetstkoflw(void);

namespace {

// The filter reads the code: the code is only reliable while the exception is
// being dispatched, not in the __except body.
LONG TakeCode(const EXCEPTION_POINTERS* pointers, volatile DWORD* code) {
  *code = pointers->ExceptionRecord->ExceptionCode;
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

unsigned KwStructuredCall(void (*fn)(void*), void* context) {
  volatile DWORD code = 0;
  __try {
    fn(context);
  } __except (TakeCode(GetExceptionInformation(), &code)) {
    if (code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    return code;
  }
  return 0;
}
