// The "Button" class inside the layer: its per-window record and what its
// behaviour (Button.cpp) and its drawing (ButtonDraw.cpp) share. Not part of
// the window API.
#ifndef KW_BUTTON_H
#define KW_BUTTON_H

#include "Win32Compat.h"

namespace win32compat::button {

// Held down by the mouse or the Space key (shows in BM_GETSTATE, as in Wine).
constexpr UINT kTracking = 0x40;

struct Info {
  HWND self = nullptr;
  UINT state = 0;  // check (low two bits), BST_PUSHED, BST_FOCUS, kTracking
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

DWORD StyleOf(const Info& info);
UINT TypeOf(const Info& info);
// Whether a button type has a check (check boxes, radio buttons).
bool HasCheck(UINT type);

// ButtonDraw.cpp: the whole button (WM_PAINT, WM_PRINTCLIENT). An owner-
// drawn button is drawn by its parent (WM_DRAWITEM).
void Paint(const Info& info, HDC dc);

}  // namespace win32compat::button

#endif
