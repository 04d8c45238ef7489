// Window classes (behaviour: WinUser.h).
//
// Checklist:
// - RegisterClassA: cbWndExtra and cbClsExtra checked, case-insensitive
//   names, an atom per class; a second class of a name fails with
//   ERROR_CLASS_ALREADY_EXISTS.
// - UnregisterClassA: fails while a window of the class lives.
// - GetClassInfoA (the answer is the atom), GetClassNameA.
// - The system classes: the dialog class "#32770", the system controls
//   (Controls.h) and "Static", registered before the first window is made
//   or a class is looked up.
#include <string.h>
#include <strings.h>

#include <algorithm>

#include "Controls.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

struct ClassTable {
  std::vector<std::shared_ptr<Class>> classes;
  ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable();  // lives for the whole process
  return *table;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

std::shared_ptr<Class> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  for (auto& c : Classes().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : SameName(c->name, name))
      return c;
  }
  return nullptr;
}

void EnsureSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA dialog = {};
    dialog.style = CS_DBLCLKS | CS_SAVEBITS;
    dialog.lpfnWndProc = &DefDlgProcA;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = "#32770";
    RegisterClassA(&dialog);
    RegisterSystemControls();
    RegisterStaticClass();
  });
}

}  // namespace win32compat

using namespace win32compat;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 ||
      wc->cbClsExtra < 0 || wc->cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<Class>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  c->wc.lpszClassName = nullptr;  // the copy in name stays valid
  c->wc.lpszMenuName = nullptr;
  c->atom = Classes().nextAtom++;
  Classes().classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  std::shared_ptr<Class> c = FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (AnyWindowOfClass(c.get())) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& all = Classes().classes;
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR name, WNDCLASSA* wc) {
  EnsureSystemClasses();
  std::shared_ptr<Class> c = FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) {
    *wc = c->wc;
    wc->lpszClassName = c->name.c_str();
  }
  return c->atom;
}

int GetClassNameA(HWND handle, LPSTR name, int size) {
  WindowPtr w = HoldWindow(handle, Missing::kSetError);
  if (!w || !name || size <= 0) return 0;
  int n = std::min((int)w->cls->name.size(), size - 1);
  memcpy(name, w->cls->name.data(), n);
  name[n] = '\0';
  return n;
}
