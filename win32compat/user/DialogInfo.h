// Inside the dialog manager: what a dialog window keeps besides its window
// record, shared by Dialog.cpp (building dialogs, the modal loop, the dialog
// keyboard), DefDlgProc.cpp and MessageBox.cpp. Not part of the window API.
#ifndef KW_DIALOG_INFO_H
#define KW_DIALOG_INFO_H

#include "WindowManager.h"

namespace win32compat {

struct DialogInfo {
  HFONT font = nullptr;
  bool ownFont = false;
  int baseX = 8;
  int baseY = 16;
  int defId = 0;
  HWND defLook = nullptr;  // the push button drawn as the default one
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner DialogBox disabled
};

// The first control Tab reaches.
HWND FirstTabStop(HWND dialog);
// Draws button as the default push button (and the previous one as an
// ordinary one).
void SetDefaultLook(Window* dlg, DialogInfo* info, HWND button);
bool IsPushButton(HWND control);
// Gives the focus back to the control that had it, else the first tab stop.
void RestoreFocus(Window* dlg);
// Moves the focus as the dialog keyboard does (the default button's look
// follows it).
void MoveFocus(Window* dialog, HWND to);
// The headless rule: with no display and no timer on the thread to drive a
// dialog, what logs one error and is true.
bool Headless(const char* what, LPCSTR name);

}  // namespace win32compat

#endif
