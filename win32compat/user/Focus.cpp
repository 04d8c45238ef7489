// Focus, activation and the mouse capture (behaviour: WinUser.h).
//
// Checklist:
// - Per thread: the focus window, the active top-level window and the
//   mouse capture.
// - Focus: WM_KILLFOCUS to the window losing it, then WM_SETFOCUS to the
//   one getting it; SetFocus activates the window's top-level window first.
// - Activation: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the window
//   losing it, then WM_NCACTIVATE and WM_ACTIVATE to the new one; a window
//   activated with the focus elsewhere takes the focus itself (what
//   DefWindowProcA's WM_ACTIVATE does on Windows). The presenter gives the
//   active window the display's keyboard focus.
// - Capture: WM_CAPTURECHANGED to the window losing it.
// - A window being destroyed lets go of the focus, the capture and the
//   activation inside it; an owned window that was active hands the
//   activation back to its owner.
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

thread_local HWND t_focus = nullptr;
thread_local HWND t_active = nullptr;
thread_local HWND t_capture = nullptr;

bool HolderInside(HWND holder, const Window* w) {
  if (!holder) return false;
  WindowPtr h = HoldWindow(holder);
  return h && Inside(h.get(), w);
}

}  // namespace

void ChangeFocus(HWND to) {
  HWND from = t_focus;
  if (from == to) return;
  if (from && HoldWindow(from)) CallHandle(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  t_focus = to;
  if (to) {
    WindowPtr w = HoldWindow(to);
    if (!w) {
      t_focus = nullptr;
      return;
    }
    Call(w.get(), WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  }
}

void Activate(HWND handle) {
  if (t_active == handle) return;
  HWND previous = t_active;
  if (previous) {
    WindowPtr old = HoldWindow(previous);
    if (old) {
      old->active = false;
      Call(old.get(), WM_NCACTIVATE, FALSE, 0);
      Call(old.get(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
    }
  }
  t_active = handle;
  WindowPtr w = HoldWindow(handle);
  if (!w) {
    t_active = nullptr;
    if (t_focus) ChangeFocus(nullptr);
    return;
  }
  w->active = true;
  Presenter::Activated(w.get());
  Call(w.get(), WM_NCACTIVATE, TRUE, 0);
  Call(w.get(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  // A window that takes no focus for itself gets it (DefWindowProcA does
  // this in Windows' WM_ACTIVATE handling).
  WindowPtr focus = HoldWindow(t_focus);
  if (!focus || Root(focus.get()) != w.get()) {
    if (t_active == handle) ChangeFocus(handle);
  }
}

void LetGoOfInput(Window* w) {
  if (HolderInside(t_focus, w)) ChangeFocus(nullptr);
  if (HolderInside(t_capture, w)) ReleaseCapture();
  if (t_active == w->handle) {
    w->active = false;
    t_active = nullptr;
    if (w->owner && HoldWindow(w->owner)) Activate(w->owner);
  }
}

}  // namespace win32compat

using namespace win32compat;

HWND SetFocus(HWND window) {
  HWND previous = t_focus;
  if (!window) {
    ChangeFocus(nullptr);
    return previous;
  }
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A window inside a disabled or hidden parent chain can still take the
  // focus on Windows; only its top-level window is activated first.
  Window* root = Root(w.get());
  if (t_active != root->handle) Activate(root->handle);
  if (!HoldWindow(window)) return nullptr;
  if (t_focus != window) ChangeFocus(window);
  return previous;
}

HWND GetFocus(void) {
  if (t_focus && !HoldWindow(t_focus)) t_focus = nullptr;
  return t_focus;
}

HWND SetActiveWindow(HWND window) {
  HWND previous = t_active;
  if (window) {
    WindowPtr w = HoldWindow(window, Missing::kSetError);
    if (!w) return nullptr;
    window = Root(w.get())->handle;
  }
  Activate(window);
  return previous;
}

HWND GetActiveWindow(void) {
  if (t_active && !HoldWindow(t_active)) t_active = nullptr;
  return t_active;
}

BOOL SetForegroundWindow(HWND window) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  Activate(Root(w.get())->handle);
  return TRUE;
}

HWND GetForegroundWindow(void) { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
  HWND previous = t_capture;
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  if (previous == window) return previous;
  t_capture = window;
  if (previous && HoldWindow(previous))
    CallHandle(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture(void) {
  HWND previous = t_capture;
  t_capture = nullptr;
  if (previous && HoldWindow(previous)) CallHandle(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) {
  if (t_capture && !HoldWindow(t_capture)) t_capture = nullptr;
  return t_capture;
}
