// Input (behaviour: WinUser.h): the pointer and the keys, from the
// presenter (X events) and from SendInput, turned into window messages as
// Windows does.
//
// Checklist:
// - Pointer input waits in the queue of the thread it is for as a raw
//   entry and becomes a window message only when the queue reaches it, so
//   that a capture set while handling an earlier message already counts
//   (a press, a drag and a release sent together behave as a person's).
// - The window: the capture, else the deepest visible window under the
//   point (a disabled child hands the input to its parent; a disabled
//   top-level window gets none). WM_NCHITTEST decides: HTCLIENT gives the
//   client messages with client coordinates, anything else the non-client
//   ones (WM_NCLBUTTONDOWN ...) with the hit code and screen coordinates.
// - A press in a window whose top-level window is not active asks
//   WM_MOUSEACTIVATE and activates it (MA_*ANDEAT drop the press).
// - Double clicks: a second press of the same button on the same window
//   and part within GetDoubleClickTime and SM_CXDOUBLECLK; client double
//   clicks only for CS_DBLCLKS classes, non-client ones always.
// - The wheel: WM_MOUSEWHEEL (WHEEL_DELTA a notch, screen coordinates) to
//   the window under the pointer, as Wine sends it (not to the focus
//   window); a child's default processing hands it to its parent.
// - Keys: WM_KEYDOWN/WM_KEYUP to the focus window, the key state kept for
//   GetKeyState.
// - SendInput (mouse moves, absolute or relative, buttons, the wheel; keys
//   by virtual key), SetCursorPos, GetCursorPos.
// - TrackMouse: the modal loop of the system's mouse tracking (scroll
//   bars, moving a window, the close box).
#include <stdlib.h>

#include <mutex>

#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

std::mutex g_cursorLock;
POINT g_cursor = {0, 0};

// The last press, for double clicks (per thread: input is turned into
// messages on the thread of its window).
struct LastPress {
  HWND window = nullptr;
  UINT message = 0;  // the single-click message it became
  WPARAM hit = 0;
  DWORD time = 0;
  POINT at = {0, 0};
};
thread_local LastPress t_lastPress;

void SetCursor(POINT at) {
  std::lock_guard<std::mutex> hold(g_cursorLock);
  g_cursor = at;
}

bool IsPress(int event) {
  return event == kLeftDown || event == kRightDown || event == kMiddleDown;
}

// The client message of an event (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...).
UINT ClientMessage(int event) {
  switch (event) {
    case kLeftDown: return WM_LBUTTONDOWN;
    case kLeftUp: return WM_LBUTTONUP;
    case kRightDown: return WM_RBUTTONDOWN;
    case kRightUp: return WM_RBUTTONUP;
    case kMiddleDown: return WM_MBUTTONDOWN;
    case kMiddleUp: return WM_MBUTTONUP;
    default: return WM_MOUSEMOVE;
  }
}

// The non-client messages are the client ones moved down by a fixed step
// (WM_MOUSEMOVE 0x200 -> WM_NCMOUSEMOVE 0xA0, WM_LBUTTONDOWN -> ...).
constexpr UINT kNonClientStep = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

void KeepButtonState(int event) {
  switch (event) {
    case kLeftDown: SetKeyState(VK_LBUTTON, true); break;
    case kLeftUp: SetKeyState(VK_LBUTTON, false); break;
    case kRightDown: SetKeyState(VK_RBUTTON, true); break;
    case kRightUp: SetKeyState(VK_RBUTTON, false); break;
    case kMiddleDown: SetKeyState(VK_MBUTTON, true); break;
    case kMiddleUp: SetKeyState(VK_MBUTTON, false); break;
    default: break;
  }
}

WPARAM MouseKeys() {
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) & 0x8000) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) & 0x8000) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  return keys;
}

// The window pointer input at a screen point goes to, and what part of it
// is there; null when nobody takes it.
WindowPtr PointerTarget(POINT screen, LRESULT* hit) {
  if (HWND capture = GetCapture()) {
    *hit = HTCLIENT;
    return HoldWindow(capture);
  }
  WindowPtr w = HoldWindow(WindowFromPoint(screen));
  // A disabled child's input goes to its parent; a disabled top-level
  // window (the owner of a modal dialog) takes none.
  while (w && (w->style & WS_DISABLED) && w->parent) w = HoldWindow(w->parent->handle);
  if (!w || (w->style & WS_DISABLED)) return nullptr;
  for (Window* p = w->parent; p; p = p->parent)
    if (p->style & WS_DISABLED) return nullptr;
  *hit = Call(w.get(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (*hit == HTNOWHERE || *hit == HTERROR || *hit == HTTRANSPARENT || !HoldWindow(w->handle))
    return nullptr;
  return w;
}

// A press activates the window's top-level window unless it says no; false
// when the press is to be dropped.
bool ActivateByPress(Window* w, LRESULT hit, UINT message) {
  Window* root = Root(w);
  if (GetActiveWindow() == root->handle || root->thread != GetCurrentThreadId()) return true;
  HWND handle = w->handle;
  LRESULT answer = Call(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                        MAKELPARAM(hit, message));
  if (!HoldWindow(handle)) return false;
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root->handle);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT && HoldWindow(handle);
}

bool IsDoubleClick(const Window* w, UINT message, WPARAM hit, const MSG& raw) {
  const LastPress& last = t_lastPress;
  if (last.window != w->handle || last.message != message || last.hit != hit) return false;
  if (raw.time - last.time > GetDoubleClickTime()) return false;
  if (abs(raw.pt.x - last.at.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
      abs(raw.pt.y - last.at.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
    return false;
  return hit != HTCLIENT || (w->cls->wc.style & CS_DBLCLKS);
}

// The thread whose queue takes pointer input at a point: the caller's when
// it holds the capture, else that of the window under the point.
DWORD PointerThread(POINT screen) {
  if (GetCapture()) return GetCurrentThreadId();
  WindowPtr w = HoldWindow(WindowFromPoint(screen));
  return w ? w->thread : GetCurrentThreadId();
}

}  // namespace

void QueuePointerInput(int event, POINT screen, int wheel, DWORD thread) {
  SetCursor(screen);
  MSG raw = {nullptr, kPointerInput, (WPARAM)event, (LPARAM)wheel, GetTickCount(), screen};
  PostTo(thread, raw);
}

bool TranslatePointerInput(const MSG& raw, MSG* out) {
  int event = (int)raw.wParam;
  POINT screen = raw.pt;
  KeepButtonState(event);
  WPARAM keys = MouseKeys();
  LRESULT hit = HTNOWHERE;
  WindowPtr w = PointerTarget(screen, &hit);
  if (!w) return false;
  if (event == kWheel) {
    *out = MSG{w->handle, WM_MOUSEWHEEL, MAKEWPARAM(keys, (WORD)(short)raw.lParam),
               MAKELPARAM(screen.x, screen.y), raw.time, screen};
    return true;
  }
  UINT message = ClientMessage(event);
  if (hit != HTCLIENT) message -= kNonClientStep;
  if (IsPress(event)) {
    if (!ActivateByPress(w.get(), hit, message)) return false;
    if (IsDoubleClick(w.get(), message, (WPARAM)hit, raw)) {
      t_lastPress = LastPress();
      message += 2;  // WM_LBUTTONDBLCLK follows WM_LBUTTONDOWN and WM_LBUTTONUP
    } else {
      t_lastPress = LastPress{w->handle, message, (WPARAM)hit, raw.time, screen};
    }
  }
  if (hit == HTCLIENT) {
    POINT origin = ClientOrigin(w.get());
    *out = MSG{w->handle, message, keys, MAKELPARAM(screen.x - origin.x, screen.y - origin.y),
               raw.time, screen};
  } else {
    *out = MSG{w->handle, message, (WPARAM)hit, MAKELPARAM(screen.x, screen.y), raw.time, screen};
  }
  return true;
}

void QueueKeyInput(int vk, bool down, int scanCode, Window* root) {
  SetKeyState(vk, down);
  if (vk == 0xA0 || vk == 0xA1) vk = VK_SHIFT;
  if (vk == 0xA2 || vk == 0xA3) vk = VK_CONTROL;
  if (vk == 0xA4 || vk == 0xA5) vk = VK_MENU;
  SetKeyState(vk, down);
  if (!root || (root->style & WS_DISABLED)) return;
  WindowPtr focus = HoldWindow(GetFocus());
  Window* target = focus && Root(focus.get()) == root ? focus.get() : root;
  LPARAM info = 1 | ((LPARAM)(scanCode & 0xFF) << 16);
  if (!down) info |= (LPARAM)0xC0000000u;
  MSG msg = {target->handle, down ? (UINT)WM_KEYDOWN : (UINT)WM_KEYUP, (WPARAM)vk, info,
             GetTickCount(), {0, 0}};
  PostTo(target->thread, msg);
}

POINT PointerScreenPoint(const MSG& msg) {
  POINT p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL)
    ClientToScreen(msg.hwnd, &p);
  return p;
}

TrackEnd TrackMouse(Window* w, const std::function<void(UINT, POINT)>& pointer,
                    const std::function<int()>& tick, bool escapeCancels) {
  HWND handle = w->handle;
  SetCapture(handle);
  for (;;) {
    if (!HoldWindow(handle) || GetCapture() != handle) return TrackEnd::kLost;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST &&
                    msg.message != WM_MOUSEWHEEL) ||
                   (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
      if (mouse) {
        pointer(msg.message, PointerScreenPoint(msg));
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) return TrackEnd::kReleased;
        continue;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && escapeCancels)
        return TrackEnd::kCancelled;
      if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        return TrackEnd::kLost;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    int wait = tick ? tick() : -1;
    if (!HoldWindow(handle) || GetCapture() != handle) return TrackEnd::kLost;
    Presenter::Flush(Root(w));
    if (wait != 0) WaitForWork(wait);
  }
}

}  // namespace win32compat

using namespace win32compat;

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> hold(g_cursorLock);
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  POINT at = {x, y};
  QueuePointerInput(kPointerMove, at, 0, PointerThread(at));
  return TRUE;
}

UINT GetDoubleClickTime(void) { return 500; }

short GetAsyncKeyState(int key) { return GetKeyState(key); }

UINT SendInput(UINT count, LPINPUT inputs, int size) {
  if (!inputs || size != (int)sizeof(INPUT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  struct Button {
    DWORD flag;
    int event;
  };
  static const Button kButtons[] = {
      {MOUSEEVENTF_LEFTDOWN, kLeftDown},     {MOUSEEVENTF_LEFTUP, kLeftUp},
      {MOUSEEVENTF_RIGHTDOWN, kRightDown},   {MOUSEEVENTF_RIGHTUP, kRightUp},
      {MOUSEEVENTF_MIDDLEDOWN, kMiddleDown}, {MOUSEEVENTF_MIDDLEUP, kMiddleUp}};
  for (UINT i = 0; i < count; ++i) {
    const INPUT& in = inputs[i];
    if (in.type == INPUT_MOUSE) {
      const MOUSEINPUT& m = in.mi;
      POINT at;
      GetCursorPos(&at);
      if (m.dwFlags & MOUSEEVENTF_MOVE) {
        if (m.dwFlags & MOUSEEVENTF_ABSOLUTE) {
          // 0..65535 spans the screen.
          at.x = (LONG)(((long long)m.dx * ScreenWidth()) >> 16);
          at.y = (LONG)(((long long)m.dy * ScreenHeight()) >> 16);
        } else {
          at.x += m.dx;
          at.y += m.dy;
        }
        QueuePointerInput(kPointerMove, at, 0, PointerThread(at));
      }
      for (const Button& b : kButtons)
        if (m.dwFlags & b.flag) QueuePointerInput(b.event, at, 0, PointerThread(at));
      if (m.dwFlags & MOUSEEVENTF_WHEEL)
        QueuePointerInput(kWheel, at, (int)(short)(WORD)m.mouseData, PointerThread(at));
    } else if (in.type == INPUT_KEYBOARD) {
      WindowPtr active = HoldWindow(GetActiveWindow());
      QueueKeyInput(in.ki.wVk, !(in.ki.dwFlags & KEYEVENTF_KEYUP), in.ki.wScan,
                    active ? Root(active.get()) : nullptr);
    }
  }
  return count;
}
