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
#include "window/CommCtrl.h"
#include "window/WinGdi.h"
#include "window/WinTypes.h"
#include "window/WinUser.h"

#endif
