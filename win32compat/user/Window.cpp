// Windows: the handle table and the window tree (behaviour: WinUser.h).
//
// Checklist:
// - Handles: a handle table (HandleTable.h); a stale handle fails as a
//   made-up one does, also once its slot holds a newer window.
// - CreateWindowExA: WM_NCCREATE (CREATESTRUCTA), WM_NCCALCSIZE, WM_CREATE,
//   WM_SIZE, WM_MOVE, WM_PARENTNOTIFY; failure when NCCREATE answers FALSE
//   or CREATE answers -1. Children join the bottom of the z-order.
// - DestroyWindow: owned windows first, WM_DESTROY parent first, then
//   WM_NCDESTROY children first; focus, capture and timers let go.
// - Window longs (styles with WM_STYLECHANGING/WM_STYLECHANGED, procedure,
//   identifier, user data, extra bytes), text, parent and z-order links,
//   FindWindowA, EnumThreadWindows, EnumChildWindows.
// - EnableWindow (WM_CANCELMODE, WM_ENABLE; a disabled child loses the
//   focus), IsWindowEnabled, IsWindowVisible.
// Classes: Class.cpp; positions: WindowPos.cpp; focus, activation and
// capture: Focus.cpp; default processing: DefWindowProc.cpp.
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "ControlSupport.h"
#include "HandleTable.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

// The slots below 0x20 stay unused: their first handles include the
// desktop's fixed one.
using WindowTable = HandleTable<WindowPtr>;

// The one table behind every handle lookup in this file. Adding, reading, walking and removing
// windows all go through it, and removing a window's entry is what makes its handle stale.
WindowTable& Windows() {
  static WindowTable* table = new WindowTable(0x20);  // lives for the whole process
  return *table;
}

// Creation order: top-level windows stack in it, the newest on top.
std::atomic<uint64_t> g_nextSerial{1};

// Only a child sits in a sibling list, so a top-level window has nothing to remove. The parent
// pointer is left as it is; Free clears it, and SetParent overwrites it.
void Unlink(Window* w) {
  if (!w->parent) return;
  auto& siblings = w->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Sends WM_DESTROY to a window before its children, depth first. The children are copied because a
// handler may destroy or reparent windows and change the vector. Each child is checked again with
// HoldWindow because an earlier handler may already have freed it.
void SendDestroy(Window* w) {
  // The handle may go during the call; keep the record.
  WindowPtr keep = HoldWindow(w->handle);
  if (!keep) return;
  Call(w, WM_DESTROY, 0, 0);
  std::vector<Window*> children = w->children;
  for (Window* c : children) {
    if (HoldWindow(c->handle)) SendDestroy(c);
  }
}

// Frees the children before the window itself, so WM_NCDESTROY reaches the deepest windows first
// and the parent last. Calling it again for a window that has already left the table does nothing.
void Free(Window* w) {
  WindowPtr keep = HoldWindow(w->handle);
  if (!keep) return;
  std::vector<Window*> children = w->children;
  for (Window* c : children) Free(c);
  Call(w, WM_NCDESTROY, 0, 0);
  DropTimersOf(w->handle);
  // Only top-level windows have a surface of their own.
  if (!w->parent) ReleaseSurface(w);
  Unlink(w);
  // A record someone still holds must not reach its freed relatives.
  w->parent = nullptr;
  w->children.clear();
  w->dialog.reset();
  Windows().Remove(reinterpret_cast<uintptr_t>(w->handle));
  // Counting removals clears every thread's recent-window ring in FromTable. The release here
  // pairs with the acquire load there.
  g_windowRemovals.fetch_add(1, std::memory_order_release);
}

// Only the thread that created a window may destroy it; any other thread gets ERROR_ACCESS_DENIED.
bool BelongsHere(Window* w) {
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// The slot has to lie wholly inside the class's extra bytes. For example, with cbWndExtra 8, index
// 4 and width 8 give 12 > 8, which fails with ERROR_INVALID_INDEX.
LONG_PTR* ExtraSlot(Window* w, int index, size_t width) {
  if (index < 0 || (size_t)index + width > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  return reinterpret_cast<LONG_PTR*>(&w->extra[index]);
}

// Named indices are handled first; any other index reads and writes the extra bytes. The value
// returned is always the previous one.
LONG_PTR SetLong(HWND handle, int index, LONG_PTR value, size_t width) {
  WindowRef w = BorrowWindow(handle, Missing::kSetError);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // STYLESTRUCT holds the requested style. WM_STYLECHANGING may rewrite styleNew, and the
      // field takes whatever the handler left there.
      w.Hold();  // the window may go during the messages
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
      // A zero procedure is not stored, but the current one is still returned.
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
      // For a child this reparents through SetParent. For a top-level window it sets the owner
      // instead.
      if (w->parent) return reinterpret_cast<LONG_PTR>(SetParent(handle, (HWND)value));
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    default:
      break;
  }
  // The LONG path reads and writes four bytes, so it fits slots that are too narrow for a
  // LONG_PTR. memcpy is used because the offsets need not be aligned.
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

// Named indices come first. Style values are cast through LONG, so the pointer-width read gets
// them sign-extended. For example, a style with its top bit set comes back negative.
LONG_PTR GetLong(HWND handle, int index, size_t width) {
  WindowRef w = BorrowWindow(handle, Missing::kSetError);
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
      // A child answers with its parent, and a top-level window with its owner.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    default:
      break;
  }
  // The same bounds rule as ExtraSlot applies, using the width that was asked for.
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

// Walks children depth first, handing a window to proc before its own children. The handles are
// taken as a snapshot, and each is held before use, so windows destroyed by a callback are
// skipped. A FALSE from proc stops the whole walk, all the way up.
bool EnumChildren(Window* w, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> children;
  for (Window* c : w->children) children.push_back(c->handle);
  for (HWND h : children) {
    WindowPtr c = HoldWindow(h);
    if (!c) continue;
    if (!proc(h, param)) return false;
    if (!EnumChildren(c.get(), proc, param)) return false;
  }
  return true;
}

}  // namespace

// Created once and never destroyed. Because the mutex is recursive, a thread that already holds it
// can lock it again.
std::recursive_mutex& Lock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

// Returns a shared owning pointer, so the record outlives the call even if the window is destroyed
// meanwhile. An error is set only when kSetError is asked for.
WindowPtr HoldWindow(HWND handle, Missing missing) {
  WindowPtr w = Windows().Get(reinterpret_cast<uintptr_t>(handle));
  if (!w && missing == Missing::kSetError) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

std::atomic<uint64_t> g_windowRemovals{0};
__thread RecentWindows t_recentWindows;

// First resets this thread's ring if any window has been removed since the last lookup. A window
// of this thread comes back as a raw pointer only and is noted in the ring, overwriting the oldest
// of its kSize entries. A window of another thread also keeps a shared reference.
WindowRef WindowRef::FromTable(HWND handle) {
  uintptr_t key = reinterpret_cast<uintptr_t>(handle);
  RecentWindows& recent = t_recentWindows;
  uint64_t removals = g_windowRemovals.load(std::memory_order_acquire);
  if (recent.removals != removals) recent = RecentWindows{recent.thread, removals, 0, {}, {}};
  if (!recent.thread) recent.thread = GetCurrentThreadId();
  WindowRef found;
  Windows().Read(key, [&](const WindowPtr& w) {
    found.window_ = w.get();
    if (w->thread != recent.thread) found.keep_ = w;
  });
  if (found.window_ && !found.keep_) {
    unsigned i = recent.next++ % RecentWindows::kSize;
    recent.handle[i] = key;
    recent.window[i] = found.window_;
  }
  return found;
}

}  // namespace win32compat

// The same as IsWindow(window) && GetWindowLongPtrA(window, 0) == info.
bool win32compat::Alive(HWND window, const void* info) {
  // A null info, a dead window, or extra bytes narrower than a pointer all give false. The last
  // case also sets ERROR_INVALID_INDEX.
  if (!info) return false;
  WindowRef w = BorrowWindow(window);
  if (!w) return false;
  if (w->extra.size() < sizeof(LONG_PTR)) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  LONG_PTR held;
  memcpy(&held, &w->extra[0], sizeof(held));
  return held == reinterpret_cast<LONG_PTR>(info);
}

namespace win32compat {

// Leaves out children, and also windows whose WM_NCCREATE has not finished. The list is sorted by
// serial ascending, so the oldest window comes first and the newest last; callers that want the
// top first walk it backwards.
std::vector<WindowPtr> TopLevelWindows() {
  std::vector<WindowPtr> all;
  Windows().ForEach([&](const WindowPtr& w) {
    if (!w->parent && w->created) all.push_back(w);
  });
  std::sort(all.begin(), all.end(),
            [](const WindowPtr& a, const WindowPtr& b) { return a->serial < b->serial; });
  return all;
}

bool AnyWindowOfClass(const Class* cls) {
  bool any = false;
  Windows().ForEach([&](const WindowPtr& w) { any = any || w->cls.get() == cls; });
  return any;
}

Window* Root(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// A window counts as visible only if it and every ancestor carry WS_VISIBLE.
bool Visible(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The window counts as inside itself.
bool Inside(const Window* w, const Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

// The procedure is read at call time, so a new GWLP_WNDPROC takes effect on the next message. A
// window with no procedure answers 0.
LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w->proc;
  if (!proc) return 0;
  return proc(w->handle, message, wParam, lParam);
}

LRESULT CallHandle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = HoldWindow(handle);
  return w ? Call(w.get(), message, wParam, lParam) : 0;
}

}  // namespace win32compat

using namespace win32compat;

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
  // HWND_MESSAGE is treated as having no parent.
  if (parentHandle && parentHandle != HWND_MESSAGE) {
    parent = HoldWindow(parentHandle, Missing::kSetError);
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
  // For a child, the menu argument carries its control identifier.
  if (style & WS_CHILD) {
    w->parent = parent.get();
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // A top-level window is owned by the root of the parent it was given, never by a child.
    w->owner = parent ? Root(parent.get())->handle : nullptr;
    // Overlapped windows always have a caption and clip their siblings.
    if (!(style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->style |= WS_CLIPSIBLINGS;
  }
  if ((w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & (WS_DLGFRAME | WS_THICKFRAME)))
    w->exStyle |= WS_EX_WINDOWEDGE;
  // CW_USEDEFAULT for x places the window at 0,0. CW_USEDEFAULT for width replaces both width and
  // height; a 1280 x 1024 screen gives 960 x 768.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = ScreenWidth() * 3 / 4;
    height = ScreenHeight() * 3 / 4;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->rect = RECT{x, y, x + width, y + height};

  // The serial fixes the window's place in TopLevelWindows' ordering, the newest on top.
  w->serial = g_nextSerial++;
  // The callback stores the handle before any message is sent, so every handler sees a valid
  // handle.
  if (!Windows().Add(w, [&](uintptr_t h) { w->handle = reinterpret_cast<HWND>(h); })) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Appending puts the new child at the bottom of its siblings' z-order, while GW_CHILD answers
  // with the front.
  if (w->parent) w->parent->children.push_back(w.get());
  DWORD visible = w->style & WS_VISIBLE;
  // WS_VISIBLE is held back while the window is created, though CREATESTRUCTA still reports it.
  // ShowWindow applies it at the end.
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
  // On failure, created is set before DestroyWindow runs so the teardown treats the record as a
  // created window.
  if (!Call(w.get(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (HoldWindow(handle)) {
      w->created = true;
      DestroyWindow(handle);
    }
    return nullptr;
  }
  w->created = true;
  // Any handler may destroy the window, so each later step checks the handle again first.
  if (!HoldWindow(handle)) return nullptr;
  CalcClient(w.get());
  if (Call(w.get(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (HoldWindow(handle)) DestroyWindow(handle);
    return nullptr;
  }
  if (!HoldWindow(handle)) return nullptr;
  if (!w->parent) ResizeSurface(w.get());
  Call(w.get(), WM_SIZE, SIZE_RESTORED,
       MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  // WM_MOVE gets the client origin in parent or screen terms. A window at 100,50 with its client
  // area at 4,23 reports 104,73.
  POINT origin = {w->rect.left + w->client.left, w->rect.top + w->client.top};
  Call(w.get(), WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    // Notifies every ancestor, stopping after the first one that has WS_EX_NOPARENTNOTIFY; that
    // ancestor is still told.
    for (Window* p = w->parent; p; p = p->parent) {
      Call(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id),
           reinterpret_cast<LPARAM>(handle));
      if (p->exStyle & WS_EX_NOPARENTNOTIFY) break;
    }
  }
  if (visible && HoldWindow(handle)) ShowWindow(handle, SW_SHOW);
  // Null if the window did not survive showing it.
  return HoldWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  WindowPtr w = HoldWindow(handle, Missing::kSetError);
  if (!w) return FALSE;
  if (!BelongsHere(w.get())) return FALSE;
  // A nested DestroyWindow for a window already being destroyed succeeds without repeating the
  // teardown.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (!w->parent) {
    // Owned windows go first.
    for (WindowPtr& other : TopLevelWindows())
      if (other->owner == handle && !other->destroying) DestroyWindow(other->handle);
  }
  // A visible child has its flag cleared and the area it covered repainted in its parent. A
  // top-level window is hidden through ShowWindow.
  if (w->style & WS_VISIBLE) {
    if (w->parent) {
      w->style &= ~WS_VISIBLE;
      RECT r = w->rect;
      InvalidateWindow(w->parent, &r, true, true);
    } else {
      ShowWindow(handle, SW_HIDE);
    }
  }
  // Input is let go first and the records are freed last, so the WM_DESTROY handlers still find
  // every window.
  LetGoOfInput(w.get());
  if (!w->parent) Presenter::Destroyed(w.get());
  SendDestroy(w.get());
  Free(w.get());
  return TRUE;
}

BOOL IsWindow(HWND handle) { return BorrowWindow(handle) ? TRUE : FALSE; }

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
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  return (BOOL)Call(w.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (text && size > 0) text[0] = '\0';
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w || !text || size <= 0) return 0;
  return (int)Call(w.get(), WM_GETTEXT, (WPARAM)size, reinterpret_cast<LPARAM>(text));
}

int GetWindowTextLengthA(HWND window) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  return w ? (int)Call(w.get(), WM_GETTEXTLENGTH, 0, 0) : 0;
}

// ---------------------------------------------------------------------------
// State

BOOL IsWindowVisible(HWND window) {
  WindowRef w = BorrowWindow(window);
  return w && Visible(w.get());
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return FALSE;
  // The return value reports whether the window was disabled before the call, not whether the call
  // succeeded.
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Call(w.get(), WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // WM_CANCELMODE goes out before the flag changes, and its handler may destroy the window.
    Call(w.get(), WM_CANCELMODE, 0, 0);
    if (!HoldWindow(window)) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled child loses the focus (a disabled top-level window keeps
    // its activation until another window takes it).
    WindowPtr focus = HoldWindow(GetFocus());
    if (w->parent && focus && Inside(focus.get(), w.get())) ChangeFocus(nullptr);
    Call(w.get(), WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  return w && !(w->style & WS_DISABLED);
}

// ---------------------------------------------------------------------------
// Links between windows

HWND GetParent(HWND window) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND window, HWND parentHandle) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  WindowPtr parent;
  if (parentHandle) {
    parent = HoldWindow(parentHandle, Missing::kSetError);
    if (!parent) return nullptr;
    // Inside counts the window itself, so making a window its own parent is refused as well.
    if (Inside(parent.get(), w.get())) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  // A top-level window would report the desktop as its old parent.
  HWND old = w->parent ? w->parent->handle : GetDesktopWindow();
  if (!w->parent || !parent) {
    // Moving windows in and out of the top level is not needed here.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
  }
  Unlink(w.get());
  w->parent = parent.get();
  // A moved child goes to the front of its new siblings, which is the top of their z-order.
  parent->children.insert(parent->children.begin(), w.get());
  InvalidateWindow(parent.get(), nullptr, true, true);
  return old;
}

HWND GetAncestor(HWND window, UINT flags) {
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT:
      return Root(w.get())->handle;
    case GA_ROOTOWNER: {
      Window* r = Root(w.get());
      // Follows owners from root to root and stops at an owner handle that is no longer valid.
      while (r->owner) {
        WindowPtr o = HoldWindow(r->owner);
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
  WindowPtr w = HoldWindow(window, Missing::kSetError);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  // Only a top-level window reports an owner.
  if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (relation == GW_ENABLEDPOPUP) return nullptr;
  std::vector<Window*> top;
  const std::vector<Window*>* siblings = nullptr;
  if (w->parent) {
    siblings = &w->parent->children;
  } else {
    for (WindowPtr& t : TopLevelWindows()) top.push_back(t.get());
    // After the reverse, the front of the list is the newest top-level window, which is the top of
    // the z-order.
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
    // The newest top-level window is the last one in creation order.
    return top.empty() ? nullptr : top.back()->handle;
  }
  return GetWindow(window, GW_CHILD);
}

// The desktop has no record of its own: a fixed handle that names it.
HWND GetDesktopWindow(void) { return reinterpret_cast<HWND>(0x10010); }

BOOL IsChild(HWND parentHandle, HWND window) {
  WindowRef w = BorrowWindow(window);
  WindowRef parent = BorrowWindow(parentHandle);
  if (!w || !parent) return FALSE;
  // The walk starts at the parent, so a window is never its own child. Every ancestor counts, not
  // just the direct parent.
  return Inside(w->parent, parent.get()) ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND window) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  return w && w->parent ? (int)w->id : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  WindowRef d = BorrowWindow(dialog, Missing::kSetError);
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
  // Searched newest first. A null class or null text matches any window.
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
  // Walked newest first, skipping windows destroyed by earlier callbacks. Returns FALSE when
  // nothing matched or proc stopped the walk.
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if ((*it)->thread != thread || !HoldWindow((*it)->handle)) continue;
    any = true;
    if (!proc((*it)->handle, param)) return FALSE;
  }
  return any ? TRUE : FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // A null parent enumerates the calling thread's top-level windows instead.
  if (!parent) return EnumThreadWindows(GetCurrentThreadId(), proc, param);
  WindowPtr w = HoldWindow(parent, Missing::kSetError);
  if (!w) return FALSE;
  return EnumChildren(w.get(), proc, param) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* process) {
  WindowRef w = BorrowWindow(window, Missing::kSetError);
  if (!w) return 0;
  if (process) *process = (DWORD)getpid();
  return w->thread;
}
