// Windows and window classes (behaviour: WinUser.h).
//
// Checklist:
// - Classes: RegisterClassA (cbWndExtra, cbClsExtra, case-insensitive names,
//   atoms), UnregisterClassA, GetClassInfoA, GetClassNameA; the dialog class
//   "#32770"; the system controls registered before the first window.
// - CreateWindowExA: WM_NCCREATE (CREATESTRUCTA), WM_NCCALCSIZE, WM_CREATE,
//   WM_SIZE, WM_MOVE, WM_PARENTNOTIFY; failure when NCCREATE answers FALSE
//   or CREATE answers -1. Children join the bottom of the z-order.
// - DestroyWindow: owned windows first, WM_DESTROY parent first, then
//   WM_NCDESTROY children first; focus, capture and timers let go.
// - Window longs (styles with WM_STYLECHANGING/WM_STYLECHANGED, procedure,
//   identifier, user data, extra bytes), text, parent and z-order links,
//   FindWindowA, EnumThreadWindows, EnumChildWindows.
// - Position: SetWindowPos/MoveWindow (WM_WINDOWPOSCHANGING/CHANGED, then
//   WM_MOVE/WM_SIZE from DefWindowProcA), rectangles, point mapping,
//   AdjustWindowRectEx, hit testing.
// - State: ShowWindow (WM_SHOWWINDOW, activation), EnableWindow
//   (WM_CANCELMODE, WM_ENABLE), focus (WM_KILLFOCUS, WM_SETFOCUS),
//   activation (WM_NCACTIVATE, WM_ACTIVATE), capture (WM_CAPTURECHANGED).
// - DefWindowProcA for the messages every window gets.
// - GetSystemMetrics with the values Wine reports for its default desktop.
// - Scroll bar state of a window's frame.
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "Controls.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace kwwm {
namespace {

struct State {
  std::map<uintptr_t, WindowPtr> windows;
  std::vector<std::shared_ptr<Class>> classes;
  uintptr_t nextHandle = 0x10020;
  ATOM nextAtom = 0xC000;
};

State& Global() {
  static State* state = new State();
  return *state;
}

// Per thread: the focus, the active window and the mouse capture.
thread_local HWND t_focus = nullptr;
thread_local HWND t_active = nullptr;
thread_local HWND t_capture = nullptr;

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::shared_ptr<Class> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  for (auto& c : Global().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : SameName(c->name, name))
      return c;
  }
  return nullptr;
}

void EnsureSystemClasses();

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = Find(handle);
  return w ? Call(w.get(), message, wParam, lParam) : 0;
}

RECT Offset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The client area of a window of rect with the standard frame for its style,
// relative to rect's top-left.
RECT StandardClient(const Window* w, const RECT& rect) {
  RECT insets = FrameInsets(w->style, w->exStyle);
  RECT c = {insets.left, insets.top, (rect.right - rect.left) - insets.right,
            (rect.bottom - rect.top) - insets.bottom};
  if (w->style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Asks the window for its client area (WM_NCCALCSIZE) and keeps it.
void CalcClient(Window* w) {
  NCCALCSIZE_PARAMS params = {};
  params.rgrc[0] = w->rect;
  Call(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
  RECT c = params.rgrc[0];
  w->client = Offset(c, -w->rect.left, -w->rect.top);
  if (w->client.right < w->client.left) w->client.right = w->client.left;
  if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
}

void Unlink(Window* w) {
  if (!w->parent) return;
  auto& siblings = w->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

void SendDestroy(Window* w) {
  // The handle may go during the call; keep the record.
  WindowPtr keep = Find(w->handle);
  if (!keep) return;
  Call(w, WM_DESTROY, 0, 0);
  std::vector<Window*> children = w->children;
  for (Window* c : children) {
    if (Find(c->handle)) SendDestroy(c);
  }
}

void Free(Window* w) {
  WindowPtr keep = Find(w->handle);
  if (!keep) return;
  std::vector<Window*> children = w->children;
  for (Window* c : children) Free(c);
  Call(w, WM_NCDESTROY, 0, 0);
  DropTimersOf(w->handle);
  if (!w->parent) ReleaseSurface(w);
  Unlink(w);
  // A record someone still holds must not reach its freed relatives.
  w->parent = nullptr;
  w->children.clear();
  w->dialog.reset();
  std::lock_guard<std::recursive_mutex> hold(Lock());
  Global().windows.erase(reinterpret_cast<uintptr_t>(w->handle));
}

bool BelongsHere(Window* w) {
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

void Activate(HWND handle);

LONG_PTR* ExtraSlot(Window* w, int index, size_t width) {
  if (index < 0 || (size_t)index + width > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  return reinterpret_cast<LONG_PTR*>(&w->extra[index]);
}

LONG_PTR SetLong(HWND handle, int index, LONG_PTR value, size_t width) {
  WindowPtr w = Check(handle);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      STYLESTRUCT change = {field, (DWORD)value};
      Call(w.get(), WM_STYLECHANGING, (WPARAM)index, reinterpret_cast<LPARAM>(&change));
      old = (LONG)field;
      field = change.styleNew;
      Call(w.get(), WM_STYLECHANGED, (WPARAM)index, reinterpret_cast<LPARAM>(&change));
      return old;
    }
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_HWNDPARENT:
      if (w->parent) return reinterpret_cast<LONG_PTR>(SetParent(handle, (HWND)value));
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    default:
      break;
  }
  if (width == sizeof(LONG)) {
    if (index < 0 || (size_t)index + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG previous;
    LONG v = (LONG)value;
    memcpy(&previous, &w->extra[index], sizeof(LONG));
    memcpy(&w->extra[index], &v, sizeof(LONG));
    return previous;
  }
  if (!ExtraSlot(w.get(), index, width)) return 0;
  memcpy(&old, &w->extra[index], sizeof(LONG_PTR));
  memcpy(&w->extra[index], &value, sizeof(LONG_PTR));
  return old;
}

LONG_PTR GetLong(HWND handle, int index, size_t width) {
  WindowPtr w = Check(handle);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return width == sizeof(LONG) ? (LONG)w->style : (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE:
      return (LONG)w->exStyle;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    default:
      break;
  }
  if (index < 0 || (size_t)index + width > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (width == sizeof(LONG)) {
    LONG v;
    memcpy(&v, &w->extra[index], sizeof(LONG));
    return v;
  }
  LONG_PTR v;
  memcpy(&v, &w->extra[index], sizeof(LONG_PTR));
  return v;
}

void ChangeFocus(HWND to) {
  HWND from = t_focus;
  if (from == to) return;
  if (from && Find(from)) Send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  t_focus = to;
  if (to) {
    WindowPtr w = Find(to);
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
    WindowPtr old = Find(previous);
    if (old) {
      old->active = false;
      Call(old.get(), WM_NCACTIVATE, FALSE, 0);
      Call(old.get(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
    }
  }
  t_active = handle;
  WindowPtr w = Find(handle);
  if (!w) {
    t_active = nullptr;
    if (t_focus) ChangeFocus(nullptr);
    return;
  }
  w->active = true;
  Call(w.get(), WM_NCACTIVATE, TRUE, 0);
  Call(w.get(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  // A window that takes no focus for itself gets it (DefWindowProcA does
  // this in Windows' WM_ACTIVATE handling).
  WindowPtr focus = Find(t_focus);
  if (!focus || Root(focus.get()) != w.get()) {
    if (t_active == handle) ChangeFocus(handle);
  }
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
    KwRegisterSystemControls();
  });
}

LRESULT HitTest(Window* w, POINT screen) {
  RECT r = w->rect;
  if (w->parent) {
    POINT o = ClientOrigin(w->parent);
    r = Offset(r, o.x, o.y);
  }
  if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
    return HTNOWHERE;
  POINT p = {screen.x - r.left, screen.y - r.top};
  const RECT& c = w->client;
  if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) return HTCLIENT;
  RECT box;
  if (CloseBoxRect(w, &box) && p.x >= box.left && p.x < box.right && p.y >= box.top &&
      p.y < box.bottom)
    return HTCLOSE;
  RECT caption;
  if (CaptionRect(w, &caption) && p.x >= caption.left && p.x < caption.right &&
      p.y >= caption.top && p.y < caption.bottom)
    return HTCAPTION;
  return HTBORDER;
}

}  // namespace

std::recursive_mutex& Lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

WindowPtr Find(HWND handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  auto it = Global().windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == Global().windows.end() ? nullptr : it->second;
}

WindowPtr Check(HWND handle) {
  WindowPtr w = Find(handle);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

std::vector<WindowPtr> TopLevelWindows() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  std::vector<WindowPtr> all;
  for (auto& entry : Global().windows)
    if (!entry.second->parent && entry.second->created) all.push_back(entry.second);
  return all;
}

Window* Root(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

bool Visible(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

RECT WindowInRoot(const Window* w) {
  if (!w->parent) return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  RECT parentClient = ClientInRoot(w->parent);
  return Offset(w->rect, parentClient.left, parentClient.top);
}

RECT ClientInRoot(const Window* w) {
  RECT r = WindowInRoot(w);
  return Offset(w->client, r.left, r.top);
}

RECT VisibleClientInRoot(const Window* w) {
  RECT r = ClientInRoot(w);
  for (const Window* p = w->parent; p; p = p->parent) r = Intersection(r, ClientInRoot(p));
  return r;
}

POINT ClientOrigin(const Window* w) {
  const Window* root = w;
  while (root->parent) root = root->parent;
  RECT c = ClientInRoot(w);
  return POINT{root->rect.left + c.left, root->rect.top + c.top};
}

RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME)
    edge = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  RECT insets = {edge, edge, edge, edge};
  if ((style & WS_CAPTION) == WS_CAPTION)
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return insets;
}

bool CaptionRect(const Window* w, RECT* caption) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return false;
  RECT insets = FrameInsets(w->style & ~WS_CAPTION, w->exStyle & ~WS_EX_CLIENTEDGE);
  if ((w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_THICKFRAME) &&
      !(w->exStyle & WS_EX_DLGMODALFRAME))
    insets = RECT{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME), 0, 0};
  int width = w->rect.right - w->rect.left;
  int h = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // The caption's last row is a line of the frame colour.
  *caption = RECT{insets.left, insets.top, width - insets.left, insets.top + h - 1};
  return true;
}

bool CloseBoxRect(const Window* w, RECT* box) {
  RECT caption;
  if (!(w->style & WS_SYSMENU) || !CaptionRect(w, &caption)) return false;
  int cx = GetSystemMetrics(SM_CXSIZE) - 2;
  int cy = GetSystemMetrics(SM_CYSIZE) - 4;
  *box = RECT{caption.right - 2 - cx, caption.top + 2, caption.right - 2, caption.top + 2 + cy};
  return true;
}

LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w->proc;
  if (!proc) return 0;
  return proc(w->handle, message, wParam, lParam);
}

int ScreenWidth() {
  int width, height;
  return Presenter::ScreenSize(&width, &height) ? width : 1280;
}

int ScreenHeight() {
  int width, height;
  return Presenter::ScreenSize(&width, &height) ? height : 1024;
}

}  // namespace kwwm

using namespace kwwm;

// ---------------------------------------------------------------------------
// Classes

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
  c->atom = Global().nextAtom++;
  Global().classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  std::shared_ptr<Class> c = FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& entry : Global().windows)
    if (entry.second->cls == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  auto& all = Global().classes;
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
  WindowPtr w = Check(handle);
  if (!w || !name || size <= 0) return 0;
  int n = std::min((int)w->cls->name.size(), size - 1);
  memcpy(name, w->cls->name.data(), n);
  name[n] = '\0';
  return n;
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  EnsureSystemClasses();
  std::shared_ptr<Class> cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowPtr parent;
  if (parentHandle && parentHandle != HWND_MESSAGE) {
    parent = Check(parentHandle);
    if (!parent) return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->thread = GetCurrentThreadId();
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(cls->wc.cbWndExtra, 0);
  if (style & WS_CHILD) {
    w->parent = parent.get();
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent ? Root(parent.get())->handle : nullptr;
    // Overlapped windows always have a caption and clip their siblings.
    if (!(style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->style |= WS_CLIPSIBLINGS;
  }
  if ((w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & (WS_DLGFRAME | WS_THICKFRAME)))
    w->exStyle |= WS_EX_WINDOWEDGE;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = ScreenWidth() * 3 / 4;
    height = ScreenHeight() * 3 / 4;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->rect = RECT{x, y, x + width, y + height};

  {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    w->handle = reinterpret_cast<HWND>(Global().nextHandle);
    Global().nextHandle += 2;
    Global().windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  }
  if (w->parent) w->parent->children.push_back(w.get());
  DWORD visible = w->style & WS_VISIBLE;
  w->style &= ~WS_VISIBLE;

  CREATESTRUCTA cs = {};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent ? parent->handle : nullptr;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = (LONG)(w->style | visible);
  cs.lpszName = text;
  cs.lpszClass = className;
  cs.dwExStyle = w->exStyle;
  HWND handle = w->handle;
  if (!Call(w.get(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Find(handle)) {
      w->created = true;
      DestroyWindow(handle);
    }
    return nullptr;
  }
  w->created = true;
  if (!Find(handle)) return nullptr;
  CalcClient(w.get());
  if (Call(w.get(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(handle)) DestroyWindow(handle);
    return nullptr;
  }
  if (!Find(handle)) return nullptr;
  if (!w->parent) ResizeSurface(w.get());
  Call(w.get(), WM_SIZE, SIZE_RESTORED,
       MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  POINT origin = {w->rect.left + w->client.left, w->rect.top + w->client.top};
  Call(w.get(), WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    for (Window* p = w->parent; p; p = p->parent) {
      Call(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id),
           reinterpret_cast<LPARAM>(handle));
      if (p->exStyle & WS_EX_NOPARENTNOTIFY) break;
    }
  }
  if (visible && Find(handle)) ShowWindow(handle, SW_SHOW);
  return Find(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  WindowPtr w = Check(handle);
  if (!w) return FALSE;
  if (!BelongsHere(w.get())) return FALSE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (!w->parent) {
    // Owned windows go first.
    for (WindowPtr& other : TopLevelWindows())
      if (other->owner == handle && !other->destroying) DestroyWindow(other->handle);
  }
  if (w->style & WS_VISIBLE) {
    if (w->parent) {
      w->style &= ~WS_VISIBLE;
      RECT r = w->rect;
      InvalidateWindow(w->parent, &r, true, true);
    } else {
      ShowWindow(handle, SW_HIDE);
    }
  }
  // Focus and capture inside the window let go.
  if (t_focus) {
    WindowPtr focus = Find(t_focus);
    for (Window* f = focus.get(); f; f = f->parent)
      if (f == w.get()) {
        ChangeFocus(nullptr);
        break;
      }
  }
  if (t_capture) {
    WindowPtr capture = Find(t_capture);
    for (Window* c = capture.get(); c; c = c->parent)
      if (c == w.get()) {
        ReleaseCapture();
        break;
      }
  }
  if (t_active == handle) {
    w->active = false;
    t_active = nullptr;
    if (w->owner && Find(w->owner)) Activate(w->owner);
  }
  if (!w->parent) Presenter::Destroyed(w.get());
  SendDestroy(w.get());
  Free(w.get());
  return TRUE;
}

BOOL IsWindow(HWND handle) { return Find(handle) != nullptr; }

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// Window data

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, value, sizeof(LONG_PTR));
}
LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  return GetLong(window, index, sizeof(LONG_PTR));
}
LONG SetWindowLongA(HWND window, int index, LONG value) {
  return (LONG)SetLong(window, index, value, sizeof(LONG));
}
LONG GetWindowLongA(HWND window, int index) {
  return (LONG)GetLong(window, index, sizeof(LONG));
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  return (BOOL)Call(w.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (text && size > 0) text[0] = '\0';
  WindowPtr w = Check(window);
  if (!w || !text || size <= 0) return 0;
  return (int)Call(w.get(), WM_GETTEXT, (WPARAM)size, reinterpret_cast<LPARAM>(text));
}

int GetWindowTextLengthA(HWND window) {
  WindowPtr w = Check(window);
  return w ? (int)Call(w.get(), WM_GETTEXTLENGTH, 0, 0) : 0;
}

// ---------------------------------------------------------------------------
// Links between windows

HWND GetParent(HWND window) {
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND window, HWND parentHandle) {
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  WindowPtr parent;
  if (parentHandle) {
    parent = Check(parentHandle);
    if (!parent) return nullptr;
    for (Window* p = parent.get(); p; p = p->parent)
      if (p == w.get()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
  }
  HWND old = w->parent ? w->parent->handle : GetDesktopWindow();
  if (!w->parent || !parent) {
    // Moving windows in and out of the top level is not needed here.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
  }
  Unlink(w.get());
  w->parent = parent.get();
  parent->children.insert(parent->children.begin(), w.get());
  InvalidateWindow(parent.get(), nullptr, true, true);
  return old;
}

HWND GetAncestor(HWND window, UINT flags) {
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT:
      return Root(w.get())->handle;
    case GA_ROOTOWNER: {
      Window* r = Root(w.get());
      while (r->owner) {
        WindowPtr o = Find(r->owner);
        if (!o) break;
        r = Root(o.get());
      }
      return r->handle;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetWindow(HWND window, UINT relation) {
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (relation == GW_ENABLEDPOPUP) return nullptr;
  std::vector<Window*> top;
  const std::vector<Window*>* siblings = nullptr;
  if (w->parent) {
    siblings = &w->parent->children;
  } else {
    for (WindowPtr& t : TopLevelWindows()) top.push_back(t.get());
    std::reverse(top.begin(), top.end());  // the newest on top
    siblings = &top;
  }
  auto it = std::find(siblings->begin(), siblings->end(), w.get());
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings->front()->handle;
    case GW_HWNDLAST:
      return siblings->back()->handle;
    case GW_HWNDNEXT:
      return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return (it == siblings->begin() || it == siblings->end()) ? nullptr : (*(it - 1))->handle;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  if (!window) {
    std::vector<WindowPtr> top = TopLevelWindows();
    return top.empty() ? nullptr : top.back()->handle;
  }
  return GetWindow(window, GW_CHILD);
}

// The desktop has no record of its own: a fixed handle that names it.
HWND GetDesktopWindow(void) { return reinterpret_cast<HWND>(0x10010); }

BOOL IsChild(HWND parentHandle, HWND window) {
  WindowPtr w = Find(window);
  WindowPtr parent = Find(parentHandle);
  if (!w || !parent) return FALSE;
  for (Window* p = w->parent; p; p = p->parent)
    if (p == parent.get()) return TRUE;
  return FALSE;
}

int GetDlgCtrlID(HWND window) {
  WindowPtr w = Check(window);
  return w && w->parent ? (int)w->id : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  WindowPtr d = Check(dialog);
  if (!d) return nullptr;
  for (Window* c : d->children)
    if ((int)(short)c->id == (int)(short)id || c->id == id) return c->handle;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR text) {
  std::shared_ptr<Class> cls;
  if (className) {
    cls = FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
  }
  std::vector<WindowPtr> top = TopLevelWindows();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (cls && (*it)->cls != cls) continue;
    if (text && (*it)->text != text) continue;
    return (*it)->handle;
  }
  return nullptr;
}

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<WindowPtr> top = TopLevelWindows();
  bool any = false;
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if ((*it)->thread != thread || !Find((*it)->handle)) continue;
    any = true;
    if (!proc((*it)->handle, param)) return FALSE;
  }
  return any ? TRUE : FALSE;
}

namespace {
bool EnumChildren(Window* w, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> children;
  for (Window* c : w->children) children.push_back(c->handle);
  for (HWND h : children) {
    WindowPtr c = Find(h);
    if (!c) continue;
    if (!proc(h, param)) return false;
    if (!EnumChildren(c.get(), proc, param)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  if (!parent) return EnumThreadWindows(GetCurrentThreadId(), proc, param);
  WindowPtr w = Check(parent);
  if (!w) return FALSE;
  return EnumChildren(w.get(), proc, param) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process) {
  WindowPtr w = Check(window);
  if (!w) return 0;
  if (process) *process = (DWORD)getpid();
  return w->thread;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  WindowPtr w = Check(parent);
  if (!w) return nullptr;
  if (point.x < 0 || point.y < 0 || point.x >= w->client.right - w->client.left ||
      point.y >= w->client.bottom - w->client.top)
    return nullptr;
  for (Window* c : w->children) {
    const RECT& r = c->rect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return c->handle;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  std::vector<WindowPtr> top = TopLevelWindows();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    Window* w = it->get();
    if (!(w->style & WS_VISIBLE) || HitTest(w, point) == HTNOWHERE) continue;
    // The deepest visible child under the point that does not let it through.
    for (;;) {
      Window* next = nullptr;
      for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || HitTest(c, point) == HTNOWHERE) continue;
        POINT p = point;
        LRESULT hit = Call(c, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        if (hit == HTTRANSPARENT) continue;
        next = c;
        break;
      }
      if (!next) break;
      w = next;
    }
    return w->handle;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Visibility, enabled state and position

BOOL ShowWindow(HWND window, int command) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE && command != SW_MINIMIZE;
  if (show != was) {
    Call(w.get(), WM_SHOWWINDOW, show, 0);
    if (!Find(window)) return was;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                 (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE)
      flags |= SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
  }
  if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
      !(w->style & WS_DISABLED))
    Activate(window);
  return was;
}

BOOL IsWindowVisible(HWND window) {
  WindowPtr w = Find(window);
  return w && Visible(w.get());
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Call(w.get(), WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    Call(w.get(), WM_CANCELMODE, 0, 0);
    if (!Find(window)) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled window loses the focus, and a disabled top-level window
    // its activation.
    WindowPtr focus = Find(t_focus);
    for (Window* f = focus.get(); f; f = f->parent)
      if (f == w.get()) {
        if (w->parent)
          ChangeFocus(nullptr);
        break;
      }
    Call(w.get(), WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  WindowPtr w = Check(window);
  return w && !(w->style & WS_DISABLED);
}

BOOL SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  WINDOWPOS pos = {window, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING))
    Call(w.get(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!Find(window)) return FALSE;
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  RECT old = w->rect;
  RECT now = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = (now.right - now.left) != (old.right - old.left) ||
               (now.bottom - now.top) != (old.bottom - old.top);
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (w->parent && wasVisible && (moved || sized || (flags & SWP_HIDEWINDOW)))
    InvalidateWindow(w->parent, &old, true, true);
  w->rect = now;
  if (sized || moved || (flags & SWP_FRAMECHANGED)) CalcClient(w.get());
  if (!w->parent && (sized || !w->surface)) ResizeSurface(w.get());
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (!(flags & SWP_NOZORDER) && w->parent && after) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w.get()), siblings.end());
    if (after == HWND_BOTTOM) {
      siblings.push_back(w.get());
    } else {
      WindowPtr a = Find(after);
      auto it = a ? std::find(siblings.begin(), siblings.end(), a.get()) : siblings.end();
      siblings.insert(it == siblings.end() ? siblings.end() : it + 1, w.get());
    }
  } else if (!(flags & SWP_NOZORDER) && w->parent && !after) {
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w.get()), siblings.end());
    siblings.insert(siblings.begin(), w.get());
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || !wasVisible)) {
    InvalidateFrame(w.get());
    InvalidateWindow(w.get(), nullptr, true, true);
  }
  if (!w->parent) {
    if (visible && !wasVisible) Presenter::Shown(w.get());
    if (!visible && wasVisible) Presenter::Hidden(w.get());
  }
  pos.x = now.left;
  pos.y = now.top;
  pos.cx = now.right - now.left;
  pos.cy = now.bottom - now.top;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  Call(w.get(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  WindowPtr w = Check(window);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  if (w->parent) {
    POINT o = ClientOrigin(w->parent);
    r = Offset(r, o.x, o.y);
  }
  *rect = r;
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  WindowPtr w = Check(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME)))
    exStyle |= WS_EX_WINDOWEDGE;
  RECT insets = FrameInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  WindowPtr w = Check(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w.get());
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  WindowPtr w = Check(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w.get());
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a = {0, 0}, b = {0, 0};
  if (from && from != GetDesktopWindow()) {
    WindowPtr w = Check(from);
    if (!w) return 0;
    a = ClientOrigin(w.get());
  }
  if (to && to != GetDesktopWindow()) {
    WindowPtr w = Check(to);
    if (!w) return 0;
    b = ClientOrigin(w.get());
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  if (points)
    for (UINT i = 0; i < count; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
  SetLastError(0);
  return MAKELONG((WORD)(short)dx, (WORD)(short)dy);
}

// ---------------------------------------------------------------------------
// Focus, activation, capture, input state

HWND SetFocus(HWND window) {
  HWND previous = t_focus;
  if (!window) {
    ChangeFocus(nullptr);
    return previous;
  }
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A window inside a disabled or hidden parent chain can still take the
  // focus on Windows; only its top-level window is activated first.
  Window* root = Root(w.get());
  if (t_active != root->handle) Activate(root->handle);
  if (!Find(window)) return nullptr;
  if (t_focus != window) ChangeFocus(window);
  return previous;
}

HWND GetFocus(void) {
  if (t_focus && !Find(t_focus)) t_focus = nullptr;
  return t_focus;
}

HWND SetActiveWindow(HWND window) {
  HWND previous = t_active;
  if (window) {
    WindowPtr w = Check(window);
    if (!w) return nullptr;
    window = Root(w.get())->handle;
  }
  Activate(window);
  return previous;
}

HWND GetActiveWindow(void) {
  if (t_active && !Find(t_active)) t_active = nullptr;
  return t_active;
}

BOOL SetForegroundWindow(HWND window) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  Activate(Root(w.get())->handle);
  return TRUE;
}

HWND GetForegroundWindow(void) { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
  HWND previous = t_capture;
  WindowPtr w = Check(window);
  if (!w) return nullptr;
  if (previous == window) return previous;
  t_capture = window;
  if (previous && Find(previous))
    Send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture(void) {
  HWND previous = t_capture;
  t_capture = nullptr;
  if (previous && Find(previous)) Send(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) {
  if (t_capture && !Find(t_capture)) t_capture = nullptr;
  return t_capture;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = POINT{0, 0};
  return TRUE;
}

UINT GetDoubleClickTime(void) { return 500; }

// ---------------------------------------------------------------------------
// Default processing

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      RECT c = StandardClient(w.get(), *r);
      *r = Offset(c, r->left, r->top);
      return 0;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text ? text : "";
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        InvalidateFrame(w.get());
        if (!w->parent) Presenter::TextChanged(w.get());
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      char* text = reinterpret_cast<char*>(lParam);
      int size = (int)wParam;
      if (!text || size <= 0) return 0;
      int n = std::min((int)w->text.size(), size - 1);
      memcpy(text, w->text.data(), n);
      text[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH:
      return (LRESULT)w->text.size();
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCPAINT:
      PaintFrame(w.get());
      return 0;
    case WM_NCACTIVATE:
      InvalidateFrame(w.get());
      return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->wc.hbrBackground;
      if (!brush) return 0;
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_3DFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) Call(w.get(), WM_CLOSE, 0, 0);
      return 0;
    case WM_NCHITTEST: {
      POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return HitTest(w.get(), p);
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCLOSE) PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_SETCURSOR:
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) {
        Call(w.get(), WM_MOVE, 0,
             MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        Call(w.get(), WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_NOTIFYFORMAT:
      return lParam == 3 ? 1 : 0;  // NF_QUERY: NFR_ANSI
    case WM_PARENTNOTIFY:
    case WM_GETDLGCODE:
    case WM_SHOWWINDOW:
    case WM_QUERYUISTATE:
    case WM_GETFONT:
    case WM_GETICON:
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// System metrics

int GetSystemMetrics(int index) {
  // Wine's values for its default desktop (measured under Wine 8).
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return ScreenWidth();
    case SM_CYSCREEN:
      return ScreenHeight();
    case SM_CYFULLSCREEN:
      return ScreenHeight() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYSMCAPTION:
      return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 15;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXPADDEDBORDER:
      return 0;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT) {
  if (action == SPI_GETWORKAREA && data) {
    *static_cast<RECT*>(data) = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL MessageBeep(UINT) { return TRUE; }

short GetKeyState(int key);  // Messages.cpp
short GetAsyncKeyState(int key) { return GetKeyState(key); }

// ---------------------------------------------------------------------------
// Scroll bars of the frame

namespace {
ScrollBar* BarOf(HWND window, int bar, WindowPtr* keep) {
  *keep = Check(window);
  if (!*keep) return nullptr;
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &(*keep)->scroll[bar];
}

void ClampScroll(SCROLLINFO& s) {
  int range = s.nMax - s.nMin + 1;
  if (range < 0) range = 0;
  if ((int)s.nPage > range) s.nPage = range;
  int top = s.nMax - std::max((int)s.nPage - 1, 0);
  if (s.nPos > top) s.nPos = top;
  if (s.nPos < s.nMin) s.nPos = s.nMin;
}
}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return 0;
  SCROLLINFO& s = b->info;
  if (info->fMask & SIF_RANGE) {
    s.nMin = info->nMin;
    s.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
  if (info->fMask & SIF_POS) s.nPos = info->nPos;
  ClampScroll(s);
  if (redraw) InvalidateFrame(keep.get());
  return s.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b || !info) return FALSE;
  UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    info->nMin = b->info.nMin;
    info->nMax = b->info.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = b->info.nPage;
  if (mask & SIF_POS) info->nPos = b->info.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = b->info.nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return 0;
  int old = b->info.nPos;
  b->info.nPos = pos;
  ClampScroll(b->info);
  if (redraw) InvalidateFrame(keep.get());
  return old;
}

int GetScrollPos(HWND window, int bar) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  return b ? b->info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  WindowPtr keep;
  ScrollBar* b = BarOf(window, bar, &keep);
  if (!b) return FALSE;
  b->info.nMin = minPos;
  b->info.nMax = maxPos;
  ClampScroll(b->info);
  if (redraw) InvalidateFrame(keep.get());
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL
                                             : bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL)
                                                              : 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style != w->style) {
    w->style = style;
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  WindowPtr w = Check(window);
  if (!w) return FALSE;
  for (int b = 0; b < 2; ++b)
    if (bar == SB_BOTH || (int)bar == b) w->scroll[b].enabled = arrows == ESB_ENABLE_BOTH;
  InvalidateFrame(w.get());
  return TRUE;
}
