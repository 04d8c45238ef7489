// The window manager calls (windows, messages, dialogs), Linux build: our
// own declarations, with the names and values of the Windows API.
#ifndef KW_WIN_USER_H
#define KW_WIN_USER_H

#include "WinTypes.h"

#define WM_DESTROY 0x0002
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_NOTIFY 0x004E
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

// Command identifiers of the standard buttons (and Enter, Escape, close box).
#define IDOK 1
#define IDCANCEL 2

#define GWLP_USERDATA (-21)
#define SM_CYBORDER 6
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14

#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INVALID_WINDOW_HANDLE 1400L

// Runs a modal dialog from template name of module instance, owned by
// parent; proc gets init as WM_INITDIALOG's lParam. Returns what EndDialog
// was given, or -1 when the dialog cannot be created.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL DestroyWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL GetClientRect(HWND window, LPRECT rect);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
// A bitmap resource of the module instance.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

#endif
