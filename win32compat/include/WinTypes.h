// Types and macros of the Windows API shared by the kernel calls, the window
// manager, the controls and drawing: our own declarations, with the names,
// widths and layouts of the Windows API.
#ifndef KW_WIN_TYPES_H
#define KW_WIN_TYPES_H

#include <stdint.h>

// The base types (BYTE, WORD, DWORD, BOOL, UINT, the handles HANDLE,
// HMODULE, HINSTANCE, HWND and HBITMAP, the message parameters WPARAM,
// LPARAM, LRESULT and INT_PTR, CALLBACK, MAX_PATH and SYSTEMTIME) are
// declared once for the layer and the library it serves, in
// wintypes/KwWinBaseTypes.h, which depends on nothing.
#include "KwWinBaseTypes.h"

// ---------------------------------------------------------------------------
// Types of the window manager, the controls and drawing.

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


// Added for drawing: points and sizes (window calls use them too), and the
// other drawing handles.
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct KwFont_* HFONT;
typedef struct KwPen_* HPEN;
typedef struct KwRegion_* HRGN;

#endif
