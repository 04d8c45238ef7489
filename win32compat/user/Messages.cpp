// Message queues and timers (behaviour: WinUser.h).
//
// Checklist:
// - One queue per thread: posted messages (PostMessageA, PostThreadMessageA,
//   input from the presenter and SendInput; pointer input becomes its
//   window message when the queue reaches it, Input.cpp), the quit flag,
//   the thread's timers.
// - PeekMessageA/GetMessageA in Windows' order: posted messages, WM_QUIT,
//   WM_PAINT (parents before children), WM_TIMER (made only when nothing
//   else waits); window and range filters.
// - SendMessageA calls the procedure directly; DispatchMessageA runs timer
//   callbacks and validates a window whose WM_PAINT handler painted nothing.
// - SetTimer/KillTimer for windows and for the thread (ids of their own).
// - TranslateMessage: WM_CHAR for the keys that type characters.
// - Waiting: poll on the queue's wake pipe and the display connection until
//   the next timer is due.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  Clock::time_point due;
};

struct Queue {
  DWORD thread = 0;
  std::mutex lock;
  std::deque<MSG> posted;
  int wake[2] = {-1, -1};
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  DWORD lastTime = 0;
  POINT lastPoint = {0, 0};
  BYTE keys[256] = {};
  ~Queue() {
    if (wake[0] >= 0) close(wake[0]);
    if (wake[1] >= 0) close(wake[1]);
  }
};

std::map<DWORD, std::shared_ptr<Queue>>& Queues() {
  static auto* queues = new std::map<DWORD, std::shared_ptr<Queue>>();
  return *queues;
}

UINT_PTR g_nextThreadTimer = 0x7FFF;

// The calling thread's queue, made on first use and dropped when the
// thread ends.
struct Holder {
  std::shared_ptr<Queue> queue;
  ~Holder() {
    if (!queue) return;
    std::lock_guard<std::recursive_mutex> hold(Lock());
    Queues().erase(queue->thread);
  }
};
thread_local Holder t_holder;

Queue& Mine() {
  if (!t_holder.queue) {
    auto q = std::make_shared<Queue>();
    q->thread = GetCurrentThreadId();
    if (pipe(q->wake) == 0) {
      for (int fd : q->wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    }
    std::lock_guard<std::recursive_mutex> hold(Lock());
    Queues()[q->thread] = q;
    t_holder.queue = q;
  }
  return *t_holder.queue;
}

std::shared_ptr<Queue> QueueOf(DWORD thread) {
  if (thread == GetCurrentThreadId()) {
    Mine();
    return t_holder.queue;
  }
  std::lock_guard<std::recursive_mutex> hold(Lock());
  auto it = Queues().find(thread);
  return it == Queues().end() ? nullptr : it->second;
}

bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool ForWindow(HWND filter, HWND target) {
  if (!filter) return true;
  if (filter == (HWND)(LONG_PTR)-1) return target == nullptr;
  return target == filter || IsChild(filter, target);
}

DWORD Now() { return GetTickCount(); }

}  // namespace

void PostTo(DWORD thread, const MSG& msg) {
  std::shared_ptr<Queue> q = QueueOf(thread);
  if (!q) return;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->posted.push_back(msg);
  }
  if (thread != GetCurrentThreadId() && q->wake[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(q->wake[1], &byte, 1);
    (void)ignored;
  }
}

bool ThreadHasTimers() {
  Queue& q = Mine();
  std::lock_guard<std::mutex> hold(q.lock);
  return !q.timers.empty();
}

void DropTimersOf(HWND window) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  for (auto& entry : Queues()) {
    Queue& q = *entry.second;
    std::lock_guard<std::mutex> inner(q.lock);
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                  [&](const Timer& t) { return t.window == window; }),
                   q.timers.end());
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                  [&](const MSG& m) { return m.hwnd == window; }),
                   q.posted.end());
  }
}

void SetKeyState(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  Queue& q = Mine();
  BYTE& k = q.keys[vk];
  if (down) {
    if (!(k & 0x80)) k ^= 1;  // the toggle bit flips on each press
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
}

void WaitForWork(int timeoutMs) {
  Queue& q = Mine();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    if (!q.posted.empty() || q.quit) return;
    Clock::time_point now = Clock::now();
    for (const Timer& t : q.timers) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count();
      if (left <= 0) return;
      if (timeoutMs < 0 || left < timeoutMs) timeoutMs = (int)left;
    }
  }
  if (NextToPaint(q.thread, nullptr)) return;
  struct pollfd fds[2];
  int n = 0;
  if (q.wake[0] >= 0) fds[n++] = {q.wake[0], POLLIN, 0};
  int display = Presenter::Fd();
  if (display >= 0) fds[n++] = {display, POLLIN, 0};
  // Timers due within a millisecond wake a little early rather than late.
  poll(fds, n, timeoutMs);
  char drain[64];
  while (q.wake[0] >= 0 && read(q.wake[0], drain, sizeof(drain)) > 0) {
  }
}

}  // namespace win32compat

using namespace win32compat;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Call reads what it needs before the procedure runs and nothing after,
  // so the procedure may destroy the window.
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return 0;
  return Call(w.get(), message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  MSG msg = {window, message, wParam, lParam, Now(), {0, 0}};
  PostTo(w->thread, msg);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!QueueOf(thread)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  MSG msg = {nullptr, message, wParam, lParam, Now(), {0, 0}};
  PostTo(thread, msg);
  return TRUE;
}

void PostQuitMessage(int code) {
  Queue& q = Mine();
  std::lock_guard<std::mutex> hold(q.lock);
  q.quit = true;
  q.quitCode = code;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  if (window && window != (HWND)(LONG_PTR)-1 && !HoldWindow(window, Missing::kSetError)) return FALSE;
  Presenter::Pump();
  Queue& q = Mine();
  bool take = (remove & PM_REMOVE) != 0;
  for (;;) {
    // Pointer input becomes a window message when the queue reaches it, in
    // its place (making it calls window procedures: not under the lock).
    MSG raw;
    size_t at = 0;
    {
      std::lock_guard<std::mutex> hold(q.lock);
      auto it = q.posted.begin();
      for (; it != q.posted.end(); ++it) {
        if (it->message == kPointerInput) break;
        if (!InRange(it->message, first, last) || !ForWindow(window, it->hwnd)) continue;
        *msg = *it;
        if (take) q.posted.erase(it);
        q.lastTime = msg->time;
        return TRUE;
      }
      if (it == q.posted.end()) {
        if (q.quit && InRange(WM_QUIT, first, last)) {
          *msg = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, Now(), {0, 0}};
          if (take) q.quit = false;
          return TRUE;
        }
        break;
      }
      raw = *it;
      at = (size_t)(it - q.posted.begin());
      q.posted.erase(it);
    }
    MSG made;
    if (TranslatePointerInput(raw, &made)) {
      std::lock_guard<std::mutex> hold(q.lock);
      q.posted.insert(q.posted.begin() + (ptrdiff_t)std::min(at, q.posted.size()), made);
    }
  }
  if (InRange(WM_PAINT, first, last)) {
    Window* w = NextToPaint(q.thread, window == (HWND)(LONG_PTR)-1 ? nullptr : window);
    if (w && window != (HWND)(LONG_PTR)-1) {
      *msg = MSG{w->handle, WM_PAINT, 0, 0, Now(), {0, 0}};
      return TRUE;
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    std::lock_guard<std::mutex> hold(q.lock);
    Clock::time_point now = Clock::now();
    Timer* due = nullptr;
    for (Timer& t : q.timers) {
      if (t.due > now || !ForWindow(window, t.window)) continue;
      if (!due || t.due < due->due) due = &t;
    }
    if (due) {
      *msg = MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), Now(),
                 {0, 0}};
      if (take) due->due = now + std::chrono::milliseconds(due->elapse);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg) return -1;
  if (window && window != (HWND)(LONG_PTR)-1 && !HoldWindow(window, Missing::kSetError)) return -1;
  for (;;) {
    if (PeekMessageA(msg, window, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
    if (window && window != (HWND)(LONG_PTR)-1 && !HoldWindow(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    WaitForWork(-1);
  }
}

BOOL WaitMessage(void) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) WaitForWork(-1);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_SYSKEYDOWN &&
      msg->message != WM_SYSKEYUP)
    return FALSE;
  if (msg->message != WM_KEYDOWN) return TRUE;
  int vk = (int)msg->wParam;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    ch = (shift != caps) ? vk : vk - 'A' + 'a';
  } else if (vk >= '0' && vk <= '9') {
    static const char kShifted[] = ")!@#$%^&*(";
    ch = shift ? kShifted[vk - '0'] : vk;
  } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB ||
             vk == VK_BACK) {
    ch = vk;
  }
  if (ch >= 0 && (GetKeyState(VK_CONTROL) & 0x8000) && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
  if (ch >= 0) {
    MSG typed = *msg;
    typed.message = WM_CHAR;
    typed.wParam = (WPARAM)ch;
    PostTo(GetCurrentThreadId(), typed);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a callback some timer of this thread was given is called.
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    bool known = false;
    {
      Queue& q = Mine();
      std::lock_guard<std::mutex> hold(q.lock);
      for (const Timer& t : q.timers)
        if (t.proc == proc && t.id == msg->wParam && t.window == msg->hwnd) known = true;
    }
    if (!known) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WindowPtr w = HoldWindow(msg->hwnd, Missing::kSetError);
  if (!w) return 0;
  LRESULT result = Call(w.get(), msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT && HoldWindow(msg->hwnd) && w->updatePending) {
    // A handler that did not paint: the window would ask again and again.
    ValidateRect(msg->hwnd, nullptr);
  }
  return result;
}

DWORD GetMessageTime(void) { return Mine().lastTime; }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window) {
    WindowPtr w = HoldWindow(window, Missing::kSetError);
    if (!w) return 0;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  if (elapse < 10) elapse = 10;
  if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
  Queue& q = Mine();
  std::lock_guard<std::mutex> hold(q.lock);
  Clock::time_point due = Clock::now() + std::chrono::milliseconds(elapse);
  for (Timer& t : q.timers) {
    if (t.window == window && t.id == id && (window || id)) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return window ? (id ? id : 1) : id;
    }
  }
  if (!window) {
    // A new thread timer gets an identifier no other thread timer has.
    std::lock_guard<std::recursive_mutex> global(Lock());
    id = g_nextThreadTimer++;
    if (g_nextThreadTimer == 0) g_nextThreadTimer = 0x7FFF;
  }
  q.timers.push_back(Timer{window, id, elapse, proc, due});
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  Queue& q = Mine();
  std::lock_guard<std::mutex> hold(q.lock);
  for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
    if (it->window == window && it->id == id) {
      q.timers.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

short GetKeyState(int key) {
  if (key < 0 || key > 255) return 0;
  Queue& q = Mine();
  BYTE k = q.keys[key];
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
    // The generic keys are down while either of their sides is.
    int left = key == VK_SHIFT ? 0xA0 : key == VK_CONTROL ? 0xA2 : 0xA4;
    k |= (q.keys[left] | q.keys[left + 1]) & 0x80;
  }
  return (short)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}
