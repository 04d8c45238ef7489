// The Windows base types, Linux build: the scalar and handle types, the
// message parameter types and SYSTEMTIME, with the names, widths and layouts
// of the Windows API. The one declaration of them: the library's public
// platform header (MaskSchedulePlatform.h) and the window layer's types
// (win32compat/include/WinTypes.h) both include this header, which depends
// on nothing but <stdint.h>. Installed with the library's public headers.
#ifndef KW_WIN_BASE_TYPES_H
#define KW_WIN_BASE_TYPES_H

#include <stdint.h>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef struct KwModule_* HMODULE;
typedef HMODULE HINSTANCE;
typedef struct KwWindow_* HWND;
typedef struct KwBitmap_* HBITMAP;

// Window message parameters and results: one machine word, as on Windows.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
// The calling convention of callbacks the window system calls (Windows:
// __stdcall on 32-bit); there is only one here.
#define CALLBACK

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Local time as Windows hands it out: wDayOfWeek 0 is Sunday.
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME;

#endif
