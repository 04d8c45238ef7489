// The window, control and drawing calls the dialogs make, Linux build: the
// library's window layer (win32compat/), which declares them with the names,
// values, structure members and member order of the Windows API, so the
// dialog sources compile unchanged on both builds. What the layer offers and
// how it behaves: win32compat/include/Win32Compat.h and the headers it
// includes.
#ifndef KW_WINDOW_API_H
#define KW_WINDOW_API_H

#include "Win32Compat.h"

#endif
