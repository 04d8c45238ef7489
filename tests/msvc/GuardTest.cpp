// The structured guard of the MSVC-ABI build (platform/win32/msvc), linked
// from the library's own object: what it returns for each kind of exception
// the guarded code leaves unhandled, nesting, and that the thread goes on
// normally afterwards. Runs under Wine (run-host-test.sh); prints one line
// per failed check and exits 0 only when every check held.
#include <stdio.h>
#include <windows.h>

#include "KwSeams.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what, int line) {
  if (!ok) {
    printf("FAILED line %d: %s\n", line, what);
    ++g_failures;
  }
}
#define CHECK(cond) Expect((cond), #cond, __LINE__)

volatile int g_zero = 0;
volatile int g_ran = 0;

void Returns(void*) { g_ran = 1; }
void WritesThroughNull(void*) {
  volatile int* nowhere = 0;
  *nowhere = 1;
}
void DividesByZero(void*) { g_ran = 10 / g_zero; }
void Raises(void* code) { RaiseException(*static_cast<DWORD*>(code), 0, 0, 0); }
void Throws(void*) { throw 42; }
void GuardsAFault(void* inner) { *static_cast<unsigned*>(inner) = KwStructuredCall(&WritesThroughNull, 0); }

struct Case {
  const char* name;
  void (*fn)(void*);
  unsigned expected;
};

}  // namespace

int main() {
  DWORD custom = 0xE0001234u;
  const Case cases[] = {
      {"returns", &Returns, 0},
      {"access violation", &WritesThroughNull, 0xC0000005u},
      {"integer division by zero", &DividesByZero, 0xC0000094u},
      {"RaiseException", &Raises, 0xE0001234u},
      {"C++ exception", &Throws, KW_CPP_EXCEPTION_CODE},
  };
  // Twice over: a caught exception leaves the guard and the thread usable.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      g_ran = 0;
      unsigned code = KwStructuredCall(c.fn, &custom);
      if (code != c.expected) printf("%s: got 0x%08X, expected 0x%08X\n", c.name, code, c.expected);
      CHECK(code == c.expected);
    }
  }
  // The innermost guard catches; the outer one sees a normal return.
  unsigned inner = 0;
  CHECK(KwStructuredCall(&GuardsAFault, &inner) == 0);
  CHECK(inner == 0xC0000005u);
  // The templated form the library calls through.
  int touched = 0;
  CHECK(KwStructuredGuard([&] { touched = 1; }) == 0 && touched == 1);
  CHECK(KwStructuredGuard([&] { WritesThroughNull(0); }) == 0xC0000005u);

  printf("%s: %d failed check(s)\n", g_failures ? "FAILED" : "PASSED", g_failures);
  return g_failures ? 1 : 0;
}

// The test throws an int: its type descriptor names type_info's table, which
// the library's own C++ runtime part provides for the DLL; this program
// brings one the same way.
extern "C" void __cdecl guard_test_type_info_destructor() {}
extern "C" void (*const guard_test_type_info_vftable[1])() = {&guard_test_type_info_destructor};
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=guard_test_type_info_vftable")
