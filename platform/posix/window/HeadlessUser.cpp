// Linux stand-in for the window manager calls the dialogs make: headless,
// with no window system behind it (behaviour: KwWindowApi.h).
//
// Checklist of what it implements:
// - DialogBoxParamA: logs one ERROR and fails with -1; the dialog procedure
//   is never called.
// - Window calls: every window handle is unknown, so each fails.
// - Pure functions (SetRect, GetSystemMetrics, InitCommonControls): as on
//   Windows. LoadBitmapA: no resources, null.
#include "KwLogger.h"
#include "KwPlatformApi.h"
#include "KwWindowApi.h"

namespace {

// What a window call does with a handle that names no window.
BOOL NoWindow() {
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window manager

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR name, HWND, DLGPROC, LPARAM) {
  // A numbered template (MAKEINTRESOURCEA) is shown by number; a named one
  // is not read, since name may point anywhere.
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(name);
  if ((value >> 16) == 0) {
    CKwLogger::Log(0, 2, nullptr, "DialogBoxParamA",
                   "Dialog template %u not shown: there is no window system", (unsigned)value);
  } else {
    CKwLogger::Log(0, 2, nullptr, "DialogBoxParamA",
                   "Named dialog template not shown: there is no window system");
  }
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return -1;
}

BOOL EndDialog(HWND, INT_PTR) { return NoWindow(); }
BOOL DestroyWindow(HWND) { return NoWindow(); }

HWND GetDlgItem(HWND, int) {
  NoWindow();
  return nullptr;
}

LRESULT SendMessageA(HWND, UINT, WPARAM, LPARAM) { return NoWindow(); }
LRESULT SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM) { return NoWindow(); }
BOOL EnableWindow(HWND, BOOL) { return NoWindow(); }
BOOL InvalidateRect(HWND, const RECT*, BOOL) { return NoWindow(); }
BOOL GetClientRect(HWND, LPRECT) { return NoWindow(); }
LONG_PTR SetWindowLongPtrA(HWND, int, LONG_PTR) { return NoWindow(); }
LONG_PTR GetWindowLongPtrA(HWND, int) { return NoWindow(); }

int GetSystemMetrics(int index) { return index == SM_CYBORDER ? 1 : 0; }

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Controls

void InitCommonControls() {}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR) { return nullptr; }
