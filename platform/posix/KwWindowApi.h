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
// How it behaves: window/WinUser.h (windows, messages, dialogs: the window
// manager, with the headless rule for dialogs nothing could show or drive),
// window/CommCtrl.h (the controls) and window/WinGdi.h (drawing). No
// argument makes a call crash: calls fail as Windows documents.
#ifndef KW_WINDOW_API_H
#define KW_WINDOW_API_H

#include "MaskSchedulePlatform.h"
#include "window/CommCtrl.h"
#include "window/WinGdi.h"
#include "window/WinTypes.h"
#include "window/WinUser.h"

#endif
