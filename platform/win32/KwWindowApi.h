// The window, control and drawing calls the dialogs make, Windows build: the
// real user32, gdi32 and comctl32.
#ifndef KW_WINDOW_API_H
#define KW_WINDOW_API_H

#include "MaskSchedulePlatform.h"

#include <commctrl.h>

#endif
