// Input state (behaviour: WinUser.h): the pointer's position, the
// double-click time, the keys.
#include "WindowManager.h"

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = POINT{0, 0};
  return TRUE;
}

UINT GetDoubleClickTime(void) { return 500; }

short GetAsyncKeyState(int key) { return GetKeyState(key); }
