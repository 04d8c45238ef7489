// The X11 window of a top-level window: a thin presenter at the edge of the
// window manager (Xlib). Where DISPLAY names a display that opens, every
// shown top-level window gets an X window of its size; without one nothing
// here does anything and windows live off screen.
//
// Checklist:
// - Opens the display once (XInitThreads first), trying again while a
//   server that is resetting turns connections away; X errors are ignored
//   rather than ending the process.
// - Shown: an X window at the window's place and of its fixed size (size
//   hints), titled with the window text, without the desktop's decorations
//   (the window paints its own frame), transient for its owner's X window;
//   WM_DELETE_WINDOW asked for; mapped and given the input focus.
// - Flush: the changed part of the surface goes to the X window (XPutImage
//   of 32-bit pixels); Expose shows the surface again.
// - Input: ButtonPress/ButtonRelease/MotionNotify are pointer input at
//   their screen points (buttons 4 and 5 the wheel), KeyPress/KeyRelease
//   key input with the virtual key (Tab, Return, Escape, Space, arrows,
//   digits, letters, Shift, Control, Alt, editing keys, F1-F12); Input.cpp makes
//   the window messages.
// - The active window has the display's keyboard focus: activating a
//   window (a modal dialog ending gives its owner the activation back)
//   focuses its X window; FocusIn from the desktop activates the window,
//   or, for a disabled one, its enabled popup (raised, with the keyboard),
//   as Windows does. A modal dialog's X window is marked
//   _NET_WM_STATE_MODAL besides its transient hint.
// - Moving a window moves its X window; ConfigureNotify from a desktop that
//   placed the X window elsewhere moves the window there.
// - WM_DELETE_WINDOW becomes WM_SYSCOMMAND SC_CLOSE.
// - Fd: the connection's descriptor, which the message wait polls together
//   with the next timer.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <map>

#include "Surface.h"
#include "WinBase.h"
#include "WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace win32compat {
namespace {

struct XWindow {
  ::Window id = 0;
  HWND window = nullptr;
  GC gc = nullptr;
  bool mapped = false;
};

struct XState {
  Display* display = nullptr;
  bool tried = false;
  Atom protocols = 0;
  Atom deleteWindow = 0;
  Atom motifHints = 0;
  Atom wmState = 0;       // _NET_WM_STATE
  Atom wmStateModal = 0;  // _NET_WM_STATE_MODAL
  std::map<HWND, XWindow> byWindow;
  std::map<::Window, HWND> byId;
  // Set while the display's own news is passed on (a window the desktop
  // focused or moved), so that it is not sent back to the display.
  bool fromDisplay = false;
};

XState& X() {
  static XState* state = new XState();
  return *state;
}

std::recursive_mutex& XLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Opens the display DISPLAY names. An X server that resets after its last
// client left (Xvfb and Xorg do unless told not to) turns connections away
// for a moment while it does: a refusal of that kind (EAGAIN, ECONNRESET,
// EPIPE, EINTR) is tried again for up to kRetryMs, so a working display is never
// taken for a missing one. Any other failure is final at once.
// A server that resets closes the socket while the connection set-up is
// still being written: the write raises SIGPIPE, which would end the host.
// The signal is held back for this thread during the attempt, and one that
// the attempt raised is taken away again (one that was pending before stays).
Display* OpenWithoutBrokenPipe(const char* name) {
  sigset_t pipeOnly, previous, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigpending(&pending);
  bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  Display* display = XOpenDisplay(name);
  int error = errno;
  sigpending(&pending);
  if (!pendingBefore && sigismember(&pending, SIGPIPE) == 1) {
    struct timespec none = {0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return display;
}

Display* OpenDisplay(const char* name) {
  constexpr long kRetryMs = 5000;
  long waited = 0, pause = 2;
  for (;;) {
    errno = 0;
    Display* display = OpenWithoutBrokenPipe(name);
    if (display) return display;
    int error = errno;
    if ((error != EAGAIN && error != ECONNRESET && error != EINTR && error != EPIPE) ||
        waited >= kRetryMs)
      return nullptr;
    struct timespec step = {0, pause * 1000000L};
    nanosleep(&step, nullptr);
    waited += pause;
    pause = std::min(pause * 2, 50L);
  }
}

bool Open() {
  XState& x = X();
  if (x.tried) return x.display != nullptr;
  x.tried = true;
  const char* name = getenv("DISPLAY");
  if (!name || !*name) return false;
  XInitThreads();
  x.display = OpenDisplay(name);
  if (!x.display) return false;
  XSetErrorHandler(&IgnoreErrors);
  x.protocols = XInternAtom(x.display, "WM_PROTOCOLS", False);
  x.deleteWindow = XInternAtom(x.display, "WM_DELETE_WINDOW", False);
  x.motifHints = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
  x.wmState = XInternAtom(x.display, "_NET_WM_STATE", False);
  x.wmStateModal = XInternAtom(x.display, "_NET_WM_STATE_MODAL", False);
  return true;
}

XWindow* Record(HWND window) {
  auto it = X().byWindow.find(window);
  return it == X().byWindow.end() ? nullptr : &it->second;
}

int VirtualKey(KeySym key) {
  if (key >= XK_a && key <= XK_z) return (int)(key - XK_a) + 'A';
  if (key >= XK_A && key <= XK_Z) return (int)(key - XK_A) + 'A';
  if (key >= XK_0 && key <= XK_9) return (int)(key - XK_0) + '0';
  if (key >= XK_KP_0 && key <= XK_KP_9) return (int)(key - XK_KP_0) + '0';
  if (key >= XK_F1 && key <= XK_F12) return (int)(key - XK_F1) + VK_F1;
  switch (key) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_BackSpace:
      return VK_BACK;
    case XK_Delete:
      return VK_DELETE;
    case XK_Insert:
      return VK_INSERT;
    case XK_Home:
      return VK_HOME;
    case XK_End:
      return VK_END;
    case XK_Prior:
      return VK_PRIOR;
    case XK_Next:
      return VK_NEXT;
    case XK_Left:
      return VK_LEFT;
    case XK_Up:
      return VK_UP;
    case XK_Right:
      return VK_RIGHT;
    case XK_Down:
      return VK_DOWN;
    case XK_Shift_L:
      return 0xA0;  // VK_LSHIFT
    case XK_Shift_R:
      return 0xA1;
    case XK_Control_L:
      return 0xA2;  // VK_LCONTROL
    case XK_Control_R:
      return 0xA3;
    case XK_Alt_L:
    case XK_Meta_L:
      return 0xA4;  // VK_LMENU
    case XK_Alt_R:
    case XK_Meta_R:
      return 0xA5;
    default:
      return 0;
  }
}

// A button or motion event: pointer input at its screen point, for the
// queue of the window's thread (Input.cpp makes the window messages).
// Buttons 4 and 5 are the wheel's notches.
void Mouse(Window* root, const XEvent& e) {
  POINT screen = e.type == MotionNotify ? POINT{e.xmotion.x_root, e.xmotion.y_root}
                                        : POINT{e.xbutton.x_root, e.xbutton.y_root};
  int event = kPointerMove, wheel = 0;
  if (e.type != MotionNotify) {
    bool press = e.type == ButtonPress;
    switch (e.xbutton.button) {
      case Button1: event = press ? kLeftDown : kLeftUp; break;
      case Button2: event = press ? kMiddleDown : kMiddleUp; break;
      case Button3: event = press ? kRightDown : kRightUp; break;
      case Button4:
      case Button5:
        if (!press) return;
        event = kWheel;
        wheel = e.xbutton.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
        break;
      default:
        return;
    }
  }
  QueuePointerInput(event, screen, wheel, root->thread);
}

void Key(Window* root, XEvent& e) {
  KeySym key = XLookupKeysym(&e.xkey, 0);
  int vk = VirtualKey(key);
  if (!vk) return;
  if (key == XK_ISO_Left_Tab) SetKeyState(VK_SHIFT, true);
  QueueKeyInput(vk, e.type == KeyPress, (int)e.xkey.keycode, root);
}

// The window that takes the activation a disabled window is given: the
// visible window it owns, and that one's while it is disabled too (a chain
// of modal dialogs), as Windows activates a disabled owner's enabled popup.
HWND EnabledPopup(HWND owner, DWORD thread, int depth = 0) {
  struct Search {
    HWND owner;
    HWND found;
  } search = {owner, nullptr};
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM data) -> BOOL {
        Search* s = reinterpret_cast<Search*>(data);
        if (GetWindow(w, GW_OWNER) != s->owner || !IsWindowVisible(w)) return TRUE;
        s->found = w;
        return !IsWindowEnabled(w);
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found && !IsWindowEnabled(search.found) && depth < 16)
    return EnabledPopup(search.found, thread, depth + 1);
  return search.found && IsWindowEnabled(search.found) ? search.found : nullptr;
}

// The desktop gave the keyboard to a window: it becomes the active window,
// or, disabled, its enabled popup does, raised and given the keyboard.
void FocusedByDesktop(Window* root) {
  XState& x = X();
  if (root->thread != GetCurrentThreadId()) return;
  if (!(root->style & WS_DISABLED)) {
    if (GetActiveWindow() == root->handle) return;
    x.fromDisplay = true;
    SetActiveWindow(root->handle);
    x.fromDisplay = false;
    return;
  }
  HWND popup = EnabledPopup(root->handle, root->thread);
  if (!popup) return;
  SetActiveWindow(popup);
  XWindow* record = Record(popup);
  if (!record || !record->mapped) return;
  XRaiseWindow(x.display, record->id);
  XSetInputFocus(x.display, record->id, RevertToParent, CurrentTime);
  XFlush(x.display);
}

// The desktop moved the X window (a window manager placing it): the window
// follows, so that screen points mean the same on both sides.
void Configured(Window* root, const XEvent& e) {
  XState& x = X();
  XWindow* record = Record(root->handle);
  if (!record || root->thread != GetCurrentThreadId()) return;
  int left = 0, top = 0;
  ::Window child;
  if (!XTranslateCoordinates(x.display, e.xconfigure.window, DefaultRootWindow(x.display), 0, 0,
                             &left, &top, &child))
    return;
  if (left == root->rect.left && top == root->rect.top) return;
  x.fromDisplay = true;
  SetWindowPos(root->handle, nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  x.fromDisplay = false;
}

}  // namespace

bool Presenter::Available() {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  return Open();
}

bool Presenter::ScreenSize(int* width, int* height) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  if (!Open()) return false;
  int screen = DefaultScreen(X().display);
  *width = DisplayWidth(X().display, screen);
  *height = DisplayHeight(X().display, screen);
  return true;
}

int Presenter::Fd() {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  return X().display ? ConnectionNumber(X().display) : -1;
}

void Presenter::Shown(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  if (!Open()) return;
  XState& x = X();
  Display* d = x.display;
  XWindow* record = Record(root->handle);
  int width = std::max(1, (int)(root->rect.right - root->rect.left));
  int height = std::max(1, (int)(root->rect.bottom - root->rect.top));
  if (!record) {
    int screen = DefaultScreen(d);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(d, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask | FocusChangeMask;
    ::Window id = XCreateWindow(d, RootWindow(d, screen), root->rect.left, root->rect.top, width,
                                height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attributes);
    XWindow made;
    made.id = id;
    made.window = root->handle;
    made.gc = XCreateGC(d, id, 0, nullptr);
    x.byWindow[root->handle] = made;
    x.byId[id] = root->handle;
    record = &x.byWindow[root->handle];

    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition | PMinSize | PMaxSize;
    hints->x = root->rect.left;
    hints->y = root->rect.top;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d, id, hints);
    XFree(hints);
    XSetWMProtocols(d, id, &x.deleteWindow, 1);
    // The window paints its own caption and frame.
    long motif[5] = {2 /* decorations */, 0, 0, 0, 0};
    XChangeProperty(d, id, x.motifHints, x.motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    if (root->owner) {
      XWindow* owner = Record(root->owner);
      if (owner) XSetTransientForHint(d, id, owner->id);
      // A modal dialog (its owner disabled for it) says so to the desktop.
      WindowPtr o = HoldWindow(root->owner);
      if (o && (o->style & WS_DISABLED))
        XChangeProperty(d, id, x.wmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&x.wmStateModal), 1);
    }
    XStoreName(d, id, root->text.c_str());
  }
  XMoveWindow(d, record->id, root->rect.left, root->rect.top);
  XMapRaised(d, record->id);
  record->mapped = true;
  // Wait until it can take the focus and be drawn on.
  XEvent e;
  for (int i = 0; i < 200; ++i) {
    if (XCheckTypedWindowEvent(d, record->id, MapNotify, &e)) break;
    XSync(d, False);
    if (XCheckTypedWindowEvent(d, record->id, MapNotify, &e)) break;
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  XSetInputFocus(d, record->id, RevertToParent, CurrentTime);
  root->changed = RECT{0, 0, width, height};
  XFlush(d);
}

void Presenter::Hidden(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record) return;
  XUnmapWindow(X().display, record->id);
  record->mapped = false;
  XFlush(X().display);
}

void Presenter::Moved(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record || X().fromDisplay) return;
  XMoveWindow(X().display, record->id, root->rect.left, root->rect.top);
  XFlush(X().display);
}

void Presenter::Activated(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record || !record->mapped || X().fromDisplay) return;
  XSetInputFocus(X().display, record->id, RevertToParent, CurrentTime);
  XFlush(X().display);
}

void Presenter::Destroyed(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record) return;
  XFreeGC(X().display, record->gc);
  XDestroyWindow(X().display, record->id);
  X().byId.erase(record->id);
  X().byWindow.erase(root->handle);
  XFlush(X().display);
}

void Presenter::TextChanged(Window* root) {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record) return;
  XStoreName(X().display, record->id, root->text.c_str());
  XFlush(X().display);
}

void Presenter::Flush(Window* root) {
  if (!root) return;
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XWindow* record = X().display ? Record(root->handle) : nullptr;
  if (!record || !(root->style & WS_VISIBLE)) return;
  RECT r = root->changed;
  if (r.right <= r.left || r.bottom <= r.top) return;
  Pixels pixels;
  if (!root->surface || !SurfacePixels(root->surface, &pixels)) return;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, pixels.width);
  r.bottom = std::min<LONG>(r.bottom, pixels.height);
  root->changed = RECT{0, 0, 0, 0};
  if (r.right <= r.left || r.bottom <= r.top) return;
  Display* d = X().display;
  int screen = DefaultScreen(d);
  // 32-bit 0x00RRGGBB pixels are what a 24-bit true-colour visual takes.
  XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.bits), pixels.width, pixels.height,
                               32, pixels.width * 4);
  if (!image) return;
  XPutImage(d, record->id, record->gc, image, r.left, r.top, r.left, r.top, r.right - r.left,
            r.bottom - r.top);
  image->data = nullptr;  // the surface's pixels stay
  XDestroyImage(image);
  XFlush(d);
}

void Presenter::Pump() {
  std::lock_guard<std::recursive_mutex> hold(XLock());
  XState& x = X();
  if (!x.display) return;
  while (XPending(x.display)) {
    XEvent e;
    XNextEvent(x.display, &e);
    auto it = x.byId.find(e.xany.window);
    if (it == x.byId.end()) continue;
    WindowPtr root = HoldWindow(it->second);
    if (!root) continue;
    switch (e.type) {
      case Expose: {
        RECT area = {e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                     e.xexpose.y + e.xexpose.height};
        RECT& c = root->changed;
        c = (c.right <= c.left || c.bottom <= c.top)
                ? area
                : RECT{std::min(c.left, area.left), std::min(c.top, area.top),
                       std::max(c.right, area.right), std::max(c.bottom, area.bottom)};
        if (e.xexpose.count == 0) Flush(root.get());
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        Mouse(root.get(), e);
        break;
      case MotionNotify:
        while (XCheckTypedWindowEvent(x.display, e.xany.window, MotionNotify, &e)) {
        }
        Mouse(root.get(), e);
        break;
      case KeyPress:
      case KeyRelease:
        Key(root.get(), e);
        break;
      case ClientMessage:
        if ((Atom)e.xclient.message_type == x.protocols &&
            (Atom)e.xclient.data.l[0] == x.deleteWindow && !(root->style & WS_DISABLED))
          PostMessageA(root->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case FocusIn:
        FocusedByDesktop(root.get());
        break;
      case ConfigureNotify:
        Configured(root.get(), e);
        break;
      default:
        break;
    }
  }
}

}  // namespace win32compat
