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
// - Input: ButtonPress/ButtonRelease/MotionNotify become WM_LBUTTONDOWN,
//   WM_LBUTTONUP, WM_LBUTTONDBLCLK (CS_DBLCLKS), WM_RBUTTON*, WM_MOUSEMOVE
//   for the mouse capture or the deepest enabled child under the pointer
//   (group boxes and other HTTRANSPARENT windows let clicks through); a
//   press on the close box is SC_CLOSE; input to a disabled window (a
//   modal dialog's owner) is dropped.
// - KeyPress/KeyRelease become WM_KEYDOWN/WM_KEYUP for the focus window with
//   the virtual key (Tab, Return, Escape, Space, arrows, digits, letters,
//   Shift, Control, editing keys, F1-F12); TranslateMessage makes WM_CHAR.
// - WM_DELETE_WINDOW becomes WM_SYSCOMMAND SC_CLOSE.
// - Fd: the connection's descriptor, which the message wait polls together
//   with the next timer.
#include <errno.h>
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

namespace kwwm {
namespace {

struct XWindow {
  ::Window id = 0;
  HWND window = nullptr;
  GC gc = nullptr;
};

struct XState {
  Display* display = nullptr;
  bool tried = false;
  Atom protocols = 0;
  Atom deleteWindow = 0;
  Atom motifHints = 0;
  std::map<HWND, XWindow> byWindow;
  std::map<::Window, HWND> byId;
  // The last press, for double clicks.
  HWND lastTarget = nullptr;
  Time lastTime = 0;
  int lastX = 0, lastY = 0;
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
// EINTR) is tried again for up to kRetryMs, so a working display is never
// taken for a missing one. Any other failure is final at once.
Display* OpenDisplay(const char* name) {
  constexpr long kRetryMs = 5000;
  long waited = 0, pause = 2;
  for (;;) {
    errno = 0;
    Display* display = XOpenDisplay(name);
    if (display) return display;
    int error = errno;
    if ((error != EAGAIN && error != ECONNRESET && error != EINTR) || waited >= kRetryMs)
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
    default:
      return 0;
  }
}

void Post(Window* target, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {target->handle, message, wParam, lParam, GetTickCount(), {0, 0}};
  PostTo(target->thread, msg);
}

// The window a mouse event at a point of root's surface goes to: the
// capture, else the deepest visible child under the point that does not let
// it through; null when that window is disabled.
Window* MouseTarget(Window* root, POINT screen) {
  HWND capture = GetCapture();
  if (capture) {
    WindowPtr c = Find(capture);
    if (c && Root(c.get()) == root) return c.get();
  }
  HWND under = WindowFromPoint(screen);
  WindowPtr w = Find(under);
  if (!w || Root(w.get()) != root) return nullptr;
  for (Window* p = w.get(); p; p = p->parent)
    if (p->style & WS_DISABLED) return nullptr;
  return w.get();
}

WPARAM MouseKeys(unsigned state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= MK_LBUTTON;
  if (state & Button3Mask) keys |= MK_RBUTTON;
  if (state & Button2Mask) keys |= MK_MBUTTON;
  if (state & ShiftMask) keys |= MK_SHIFT;
  if (state & ControlMask) keys |= MK_CONTROL;
  return keys;
}

void Mouse(Window* root, const XEvent& e) {
  XState& x = X();
  int ex = e.type == MotionNotify ? e.xmotion.x : e.xbutton.x;
  int ey = e.type == MotionNotify ? e.xmotion.y : e.xbutton.y;
  unsigned state = e.type == MotionNotify ? e.xmotion.state : e.xbutton.state;
  POINT screen = {root->rect.left + ex, root->rect.top + ey};
  if (e.type == ButtonPress && !(root->style & WS_DISABLED)) {
    RECT box;
    if (CloseBoxRect(root, &box) && ex >= box.left && ex < box.right && ey >= box.top &&
        ey < box.bottom) {
      if (e.xbutton.button == Button1) Post(root, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
      return;
    }
    if (root->thread == GetCurrentThreadId() && GetActiveWindow() != root->handle)
      SetActiveWindow(root->handle);
  }
  if (root->style & WS_DISABLED) return;
  Window* target = MouseTarget(root, screen);
  if (!target) return;
  POINT origin = ClientOrigin(target);
  LPARAM at = MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
  WPARAM keys = MouseKeys(state);
  if (e.type == MotionNotify) {
    Post(target, WM_MOUSEMOVE, keys, at);
    return;
  }
  unsigned button = e.xbutton.button;
  if (button != Button1 && button != Button3) return;
  bool left = button == Button1;
  if (e.type == ButtonPress) {
    keys |= left ? MK_LBUTTON : MK_RBUTTON;
    bool doubled = target->handle == x.lastTarget && e.xbutton.time - x.lastTime <= GetDoubleClickTime() &&
                   abs(ex - x.lastX) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   abs(ey - x.lastY) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                   (target->cls->wc.style & CS_DBLCLKS);
    UINT message = left ? (doubled ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                        : (doubled ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
    x.lastTarget = doubled ? nullptr : target->handle;
    x.lastTime = e.xbutton.time;
    x.lastX = ex;
    x.lastY = ey;
    Post(target, message, keys, at);
  } else {
    keys &= ~(left ? MK_LBUTTON : MK_RBUTTON);
    Post(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, keys, at);
  }
}

void Key(Window* root, XEvent& e) {
  KeySym key = XLookupKeysym(&e.xkey, 0);
  int vk = VirtualKey(key);
  if (!vk) return;
  bool down = e.type == KeyPress;
  SetKeyState(vk, down);
  if (vk == 0xA0 || vk == 0xA1) vk = VK_SHIFT;
  if (vk == 0xA2 || vk == 0xA3) vk = VK_CONTROL;
  SetKeyState(vk, down);
  if (key == XK_ISO_Left_Tab) SetKeyState(VK_SHIFT, true);
  if (root->style & WS_DISABLED) return;
  WindowPtr focus = Find(GetFocus());
  Window* target = focus && Root(focus.get()) == root ? focus.get() : root;
  LPARAM info = 1 | ((LPARAM)(e.xkey.keycode & 0xFF) << 16);
  if (!down) info |= (LPARAM)0xC0000000u;
  Post(target, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)vk, info);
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
    }
    XStoreName(d, id, root->text.c_str());
  }
  XMapRaised(d, record->id);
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
  KwPixels pixels;
  if (!root->surface || !KwSurfacePixels(root->surface, &pixels)) return;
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
    WindowPtr root = Find(it->second);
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
          Post(root.get(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case FocusIn:
        if (root->thread == GetCurrentThreadId() && !(root->style & WS_DISABLED) &&
            GetActiveWindow() != root->handle)
          SetActiveWindow(root->handle);
        break;
      default:
        break;
    }
  }
}

}  // namespace kwwm
