// The window layer: our own stand-in for the part of the Windows API that
// programs written for user32, gdi32 and comctl32 call, on Linux (a software
// GDI with FreeType text, windows and dialogs, the standard and common
// controls, X11 windows when there is a display). This header declares all
// of it, with the names, values, structure members and member order of the
// Windows API, so that sources written against the real API compile
// unchanged.
//
// - WinTypes.h: the types and macros shared by every part.
// - WinBase.h: the kernel calls the layer needs (last error, thread, clocks).
// - WinUser.h: windows, messages, painting, dialogs, system metrics and
//   colours, rectangles, resources (user32); its values in WinUserValues.h.
// - WinGdi.h: device contexts, drawing objects, pixels, text (gdi32), and
//   the drawing calls of user32 (FillRect, DrawTextA, DrawEdge...).
// - CommCtrl.h: the common controls (comctl32).
//
// What the program hosting the layer hands it (where its error lines go,
// the resources of its modules) is in Win32CompatHost.h; pictures of
// surfaces and windows in Surface.h. No call crashes on a
// bad argument: calls fail as Windows documents.
#ifndef KW_WIN32_COMPAT_H
#define KW_WIN32_COMPAT_H

#include "CommCtrl.h"
#include "WinBase.h"
#include "WinGdi.h"
#include "WinTypes.h"
#include "WinUser.h"

#endif
