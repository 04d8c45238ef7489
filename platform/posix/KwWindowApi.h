// The window, control and drawing calls the dialogs make, Linux build: our
// own declarations of exactly the subset dialogs/ uses, with the names,
// values, structure members and member order of the Windows API, so the
// dialog sources compile unchanged on both builds.
//
// What is here:
// - Types and macros: LONG, the pointer-wide integers, handles (HDC,
//   HBRUSH, HGDIOBJ), COLORREF, RECT, BITMAP, NMHDR, DRAWITEMSTRUCT,
//   LVITEMA, LVCOLUMNA, DLGPROC; MAKEINTRESOURCEA, LOWORD, HIWORD,
//   MAKELPARAM, RGB, INDEXTOSTATEIMAGEMASK.
// - Window manager (user32): the messages the dialogs handle, the modal
//   dialog box, the window calls, system metrics and colours.
// - Controls (user32 and comctl32): button, list box, list view and date and
//   time picker messages and flags.
// - Drawing (gdi32): brushes, memory device contexts, bit block copies and
//   text.
//
// How it behaves: there is no window system behind these calls yet; the
// backend (HeadlessWindowStandIn.cpp) is headless and deterministic, and no
// argument makes it crash:
// - DialogBoxParamA logs one ERROR ("DialogBoxParamA"), sets the last error
//   to ERROR_CALL_NOT_IMPLEMENTED and returns -1, as Windows does when it
//   cannot create the dialog; the dialog procedure is never called.
// - Every call that takes a window names no window that exists, so it fails
//   as Windows documents for an invalid window handle: it returns 0, FALSE
//   or null, leaves its output untouched and sets the last error to
//   ERROR_INVALID_WINDOW_HANDLE (SendMessageA and SendDlgItemMessageA
//   answer 0).
// - Drawing calls have no device to draw on: creating a brush or a device
//   context and loading a bitmap give null; calls on a device context or a
//   drawing object fail with their documented failure value (0, FALSE,
//   null; SetTextColor CLR_INVALID) and draw nothing.
// - Pure functions work as on Windows: the macros, SetRect (FALSE for a null
//   rectangle), GetSysColor (the classic Windows colours for
//   COLOR_WINDOWTEXT, COLOR_HIGHLIGHT and COLOR_HIGHLIGHTTEXT; 0, as for an
//   index out of range, for every other index), GetSystemMetrics (1, the
//   classic border height, for SM_CYBORDER; 0, as on failure, for every
//   other index) and InitCommonControls (nothing to register).
#ifndef KW_WINDOW_API_H
#define KW_WINDOW_API_H

#include "MaskSchedulePlatform.h"

// ---------------------------------------------------------------------------
// Types and macros

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// Windows' LONG is 32 bits wide on 32- and 64-bit builds alike.
typedef int32_t LONG;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t LONG_PTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef UINT* PUINT;

typedef struct KwDeviceContext_* HDC;
typedef struct KwBrush_* HBRUSH;
// Any drawing object (bitmap, brush): untyped, as on Windows.
typedef void* HGDIOBJ;

// 0x00BBGGRR.
typedef DWORD COLORREF;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

// The header of every WM_NOTIFY message.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR;

// WM_DRAWITEM's lParam: one owner-drawn item to paint.
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT;

// A list view item (comctl32 6 layout).
typedef struct tagLVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  PUINT puColumns;
  int* piColFmt;
  int iGroup;
} LVITEMA;

// A list view column (comctl32 6 layout).
typedef struct tagLVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
  int cxMin;
  int cxDefault;
  int cxIdeal;
} LVCOLUMNA;

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// A resource named by number rather than by string.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b) \
  ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

// ---------------------------------------------------------------------------
// Window manager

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

// ---------------------------------------------------------------------------
// Controls

// Buttons.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BN_CLICKED 0
#define IMAGE_BITMAP 0

// List boxes.
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_GETCURSEL 0x0188
#define LB_GETCOUNT 0x018B
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_ERR (-1)

// Owner-drawn items.
#define ODS_SELECTED 0x0001

// List views.
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVS_EX_CHECKBOXES 0x00000004
#define LVIF_TEXT 0x0001
#define LVIF_PARAM 0x0004
#define LVIS_STATEIMAGEMASK 0xF000
#define LVCF_WIDTH 0x0002
// State image i of an item, in the state bits: 1 unchecked, 2 checked.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

// Date and time pickers.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define GDT_VALID 0

// Registers the common control classes.
void InitCommonControls();

// ---------------------------------------------------------------------------
// Drawing

#define SRCCOPY 0x00CC0020
#define TRANSPARENT 1
#define CLR_INVALID 0xFFFFFFFF
#define DT_CENTER 0x00000001
#define DT_VCENTER 0x00000004
#define DT_SINGLELINE 0x00000020
#define DT_CALCRECT 0x00000400
#define DT_END_ELLIPSIS 0x00008000

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
HDC CreateCompatibleDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL BitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop);
BOOL DeleteDC(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

#endif
