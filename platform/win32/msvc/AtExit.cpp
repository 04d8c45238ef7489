// The DLL's own atexit, run at detach by the entry point (DllStartup.cpp):
// the static initialisers register the destructors of static objects with
// it, so that they run when the DLL is unloaded. It includes no header:
// every header of the C runtime declares atexit as imported from it.
typedef void(__cdecl* KwExitFn)(void);

extern "C" {
__declspec(dllimport) void* __stdcall GetProcessHeap(void);
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, __SIZE_TYPE__ bytes);
__declspec(dllimport) void* __stdcall HeapReAlloc(void* heap, unsigned long flags, void* block,
                                                  __SIZE_TYPE__ bytes);
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* block);
}

namespace {
// Kept in the process heap: atexit runs during the static initialisers,
// before anything else of the library is usable.
KwExitFn* g_exitFns = nullptr;
int g_exitCount = 0;
int g_exitCapacity = 0;
}  // namespace

extern "C" int __cdecl atexit(KwExitFn fn) {
  if (g_exitCount == g_exitCapacity) {
    int capacity = g_exitCapacity ? g_exitCapacity * 2 : 32;
    __SIZE_TYPE__ bytes = static_cast<__SIZE_TYPE__>(capacity) * sizeof(KwExitFn);
    void* grown = g_exitFns ? HeapReAlloc(GetProcessHeap(), 0, g_exitFns, bytes)
                            : HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!grown) return -1;
    g_exitFns = static_cast<KwExitFn*>(grown);
    g_exitCapacity = capacity;
  }
  g_exitFns[g_exitCount++] = fn;
  return 0;
}

// Runs the registered functions, last first, and forgets them.
extern "C" void KwRunAtExit() {
  while (g_exitCount > 0) g_exitFns[--g_exitCount]();
  if (g_exitFns) HeapFree(GetProcessHeap(), 0, g_exitFns);
  g_exitFns = nullptr;
  g_exitCapacity = 0;
}
