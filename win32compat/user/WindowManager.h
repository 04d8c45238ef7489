// Inside the window manager: the window records behind the handles, shared
// by the files of user/ (as user32 is split: Class.cpp, Window.cpp the
// handle table and the tree, WindowPos.cpp, Focus.cpp, NonClient.cpp,
// DefWindowProc.cpp, ScrollBar.cpp, Input.cpp, SysParams.cpp, Messages.cpp
// the queues and timers, Painting.cpp, Dialog.cpp the dialog manager) and by
// X11Presenter.cpp (the X11 window of a top-level window). Not part of the
// window API.
//
// Threads: a window is used from the thread that created it. Handles are
// looked up from any thread without a lock (HandleTable.h); the class list
// and the message queues are guarded by one lock (Lock()), never held
// while a window procedure runs.
#ifndef KW_WINDOW_MANAGER_H
#define KW_WINDOW_MANAGER_H

#include <stdint.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Win32Compat.h"

namespace win32compat {

struct Class {
  std::string name;
  WNDCLASSA wc = {};
  ATOM atom = 0;
};

struct DialogInfo;  // DialogInfo.h
struct DialogInfoDeleter {
  void operator()(DialogInfo* info) const;
};

// The parts of a scroll bar, from its top (left) end.
enum ScrollPart { kNoPart, kFirstArrow, kPageBefore, kThumb, kPageAfter, kSecondArrow };

struct ScrollBar {
  SCROLLINFO info = {sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  bool enabled = true;
  // While the mouse holds a part: which (drawn pushed), and while it drags
  // the thumb, the position the thumb shows (SIF_TRACKPOS).
  int pressed = kNoPart;
  bool tracking = false;
  int trackPos = 0;
  bool made = false;  // set by a scroll bar call (else only WS_*SCROLL counts)
};

struct Window {
  HWND handle = nullptr;
  uint64_t serial = 0;  // creation order
  std::shared_ptr<Class> cls;
  WNDPROC proc = nullptr;
  DWORD thread = 0;
  Window* parent = nullptr;     // children only
  HWND owner = nullptr;         // top-level windows only
  std::vector<Window*> children;  // z-order, topmost first
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect = {0, 0, 0, 0};     // in the parent's client area (top-level: screen)
  RECT client = {0, 0, 0, 0};   // the client area, relative to rect's top-left
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;
  bool created = false;  // WM_NCCREATE answered
  bool destroying = false;

  // Painting (client coordinates).
  bool updatePending = false;
  RECT update = {0, 0, 0, 0};
  bool erasePending = false;
  bool framePending = false;

  // Top-level windows: the pixels of the whole window and the part changed
  // since the presenter last showed it (window coordinates).
  HBITMAP surface = nullptr;
  RECT changed = {0, 0, 0, 0};
  bool active = false;
  bool closeBoxPushed = false;  // held down by the mouse

  std::unique_ptr<DialogInfo, DialogInfoDeleter> dialog;
  ScrollBar scroll[2];
};

using WindowPtr = std::shared_ptr<Window>;

std::recursive_mutex& Lock();

// Class.cpp: the class of a name or atom (null when none), and the system
// classes registered once.
std::shared_ptr<Class> FindClass(LPCSTR name);
void EnsureSystemClasses();

// Window.cpp. Two ways to look up the live window a handle names, both
// null for anything else (no window, a window destroyed, a stale handle):
// - HoldWindow: the record, held; it stays while the pointer lives, even
//   when the window is destroyed meanwhile. For anything that may send a
//   message or keep the window beyond the call.
// - BorrowWindow: the record for a short use that sends no message, at
//   the cost of a few compares for a window the thread used lately
//   (WindowRef).
// A Win32 call looking up the window it was handed passes kSetError: a null
// answer then also sets ERROR_INVALID_WINDOW_HANDLE, as Windows does.
enum class Missing { kQuiet, kSetError };
WindowPtr HoldWindow(HWND handle, Missing missing = Missing::kQuiet);
class WindowRef;
WindowRef BorrowWindow(HWND handle, Missing missing = Missing::kQuiet);

// A borrowed window (BorrowWindow). A window of the calling thread comes
// as its bare record: only its own thread destroys it (DestroyWindow
// refuses other threads; a child goes with its parent, on the parent's
// thread, which is the child's as long as each window is used from the
// thread that made it), and that thread is busy with this use. Another
// thread's window comes with a reference that keeps the record. Before
// anything that may send a message (the window may be destroyed during
// it), Hold() takes a reference for the calling thread's window too
// (Held(): and answers the record).
class WindowRef {
 public:
  WindowRef() = default;
  explicit operator bool() const { return window_ != nullptr; }
  Window* get() const { return window_; }
  Window* operator->() const { return window_; }
  void Hold() {
    if (window_ && !keep_) keep_ = HoldWindow(window_->handle);
  }
  Window* Held() {
    Hold();
    return window_;
  }

 private:
  friend WindowRef BorrowWindow(HWND handle, Missing missing);
  explicit WindowRef(Window* window) : window_(window) {}
  // BorrowWindow for a handle the thread has not used lately: the table's
  // answer, remembered when it is the thread's own window.
  static WindowRef FromTable(HWND handle);
  Window* window_ = nullptr;
  WindowPtr keep_;
};

// Windows taken out of the table so far (Window.cpp), counted after each
// removal: a thread that sees the new count also sees the handle gone.
extern std::atomic<uint64_t> g_windowRemovals;
// The calling thread's own windows BorrowWindow found last: handle and
// record, valid while no window has been removed since (removals). A handle
// stays out of here once its window is gone, so a stale one is refused by
// the table as before. Plain data, zero until first used.
struct RecentWindows {
  static constexpr int kSize = 4;
  DWORD thread;
  uint64_t removals;
  unsigned next;
  uintptr_t handle[kSize];
  Window* window[kSize];
};
extern __thread RecentWindows t_recentWindows;

inline WindowRef BorrowWindow(HWND handle, Missing missing) {
  const RecentWindows& recent = t_recentWindows;
  int hit = -1;
  if (recent.removals == g_windowRemovals.load(std::memory_order_acquire)) {
    uintptr_t key = reinterpret_cast<uintptr_t>(handle);
    // A null handle meets only empty entries, whose record is null too.
    static_assert(RecentWindows::kSize == 4, "one compare per entry");
    hit = recent.handle[0] == key   ? 0
          : recent.handle[1] == key ? 1
          : recent.handle[2] == key ? 2
          : recent.handle[3] == key ? 3
                                    : -1;
  }
  WindowRef w = hit >= 0 ? WindowRef(recent.window[hit]) : WindowRef::FromTable(handle);
  if (!w && missing == Missing::kSetError) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Every live top-level window, oldest first.
std::vector<WindowPtr> TopLevelWindows();
Window* Root(Window* w);
// Whether w and all its ancestors are visible.
bool Visible(const Window* w);
// Whether w is ancestor or one of its descendants.
bool Inside(const Window* w, const Window* ancestor);
bool AnyWindowOfClass(const Class* cls);
// Calls a window procedure (the lock must not be held); CallHandle does
// nothing for a handle that names no window.
LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallHandle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// DefWindowProc.cpp: DefWindowProcA for a window already looked up; its
// handlers that may send messages hold it.
LRESULT DefaultWindowProc(WindowRef& w, UINT message, WPARAM wParam, LPARAM lParam);

// WindowPos.cpp. Rectangles: the window and its client area in the
// coordinates of its top-level window's surface, and on the screen.
RECT WindowInRoot(const Window* w);
RECT ClientInRoot(const Window* w);
RECT ScreenRect(const Window* w);
// The client area's top-left on the screen.
POINT ClientOrigin(const Window* w);
// Asks the window for its client area (WM_NCCALCSIZE) and keeps it.
void CalcClient(Window* w);

// NonClient.cpp. The standard non-client layout of a style: how far the
// client area lies inside the window on each side.
RECT FrameInsets(DWORD style, DWORD exStyle);
// The client area of a window of rect with the standard frame for its
// style and its scroll bars, relative to rect's top-left.
RECT StandardClient(const Window* w, const RECT& rect);
// The caption bar and its close box, in window coordinates; false when the
// window has no caption.
bool CaptionRect(const Window* w, RECT* caption);
bool CloseBoxRect(const Window* w, RECT* box);
// What is at a point of the screen (the default WM_NCHITTEST).
LRESULT HitTest(Window* w, POINT screen);
// A press on the close box: pushed while the pointer stays on it; released
// there, WM_SYSCOMMAND SC_CLOSE.
void TrackCloseBox(Window* w, LPARAM at);

// ScrollBar.cpp. Where the scroll bar bar (SB_VERT, SB_HORZ) of a window
// lies and its parts, in window coordinates (false: the style shows none).
struct ScrollLayout {
  RECT bar, first, second, track, thumb;
  bool usable;  // enabled, with more range than a page: it has a thumb
};
bool ScrollBarLayout(const Window* w, int bar, ScrollLayout* layout);
// The system's tracking of a press on a scroll bar at a screen point
// (WM_SYSCOMMAND SC_VSCROLL/SC_HSCROLL): WM_VSCROLL/WM_HSCROLL to the window
// until the button comes up.
void TrackScrollBar(Window* w, int bar, POINT screen);

// WindowPos.cpp: the system's move loop (WM_SYSCOMMAND SC_MOVE) from a
// press at a screen point.
void MoveLoop(Window* w, POINT screen);

// Focus.cpp: the calling thread's focus and activation, changed with the
// messages Windows sends; what a window being destroyed holds let go.
void ChangeFocus(HWND to);
void Activate(HWND handle);
void LetGoOfInput(Window* w);

// Input.cpp. Pointer input waits in a thread's queue as a raw entry
// (message kPointerInput, the event in wParam, the wheel's turn in lParam,
// the screen point in pt) until PeekMessageA reaches it and
// TranslatePointerInput makes it a window message (false: nobody takes it).
constexpr UINT kPointerInput = 0x03FF;
enum PointerEvent { kPointerMove, kLeftDown, kLeftUp, kRightDown, kRightUp, kMiddleDown, kMiddleUp, kWheel };
void QueuePointerInput(int event, POINT screen, int wheel, DWORD thread);
bool TranslatePointerInput(const MSG& raw, MSG* out);
// A key pressed or released on root (null: no window takes it): the key
// state, and WM_KEYDOWN/WM_KEYUP for the focus window.
void QueueKeyInput(int vk, bool down, int scanCode, Window* root);
// The screen point of a mouse message (client or non-client).
POINT PointerScreenPoint(const MSG& msg);
// The system's mouse tracking: w holds the capture while the loop hands
// every mouse message's screen point to pointer and dispatches the rest;
// tick runs when the queue is empty and answers how many milliseconds it
// can wait (-1: until something arrives). Ends when the left button comes
// up, on Escape (if escapeCancels), or when the capture or the window goes.
enum class TrackEnd { kReleased, kCancelled, kLost };
TrackEnd TrackMouse(Window* w, const std::function<void(UINT, POINT)>& pointer,
                    const std::function<int()>& tick, bool escapeCancels);

// Messages.cpp: the current thread's queue.
void PostTo(DWORD thread, const MSG& msg);
// Waits until a message may be there: a post, an X event, a due timer, or
// timeoutMs (negative: no limit). Returns at once when something is ready.
void WaitForWork(int timeoutMs);
bool ThreadHasTimers();
void DropTimersOf(HWND window);
// Key state as input arrived (GetKeyState).
void SetKeyState(int vk, bool down);

// Painting.cpp.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children);
void InvalidateFrame(Window* w);
// The window of this thread to send WM_PAINT to next (parents before their
// children), or null.
Window* NextToPaint(DWORD thread, HWND filter);
void PaintFrame(Window* w);
void ResizeSurface(Window* root);
void ReleaseSurface(Window* root);
// Paints everything of root that waits to be painted, frame included.
void PaintNow(Window* root);

// The presenter (X11Presenter.cpp): the windows of the display, if any.
struct Presenter {
  // Whether there is a display to show windows on (opens it on first use).
  static bool Available();
  static void Shown(Window* root);
  static void Hidden(Window* root);
  static void Moved(Window* root);
  // Gives root the display's keyboard focus.
  static void Activated(Window* root);
  static void Destroyed(Window* root);
  static void TextChanged(Window* root);
  // Shows the changed part of root's surface.
  static void Flush(Window* root);
  // The display connection's descriptor, or -1.
  static int Fd();
  // Turns the X events waiting on the connection into messages.
  static void Pump();
  // The screen size, or false without a display.
  static bool ScreenSize(int* width, int* height);
};

// The screen the windows are placed on: the display's, or Wine's default
// desktop (1280 x 1024) without one.
int ScreenWidth();
int ScreenHeight();

}  // namespace win32compat

#endif
