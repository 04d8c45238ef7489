// What dialog-screenshots --parity writes besides the pictures, for
// dialog-parity-compare to set one platform's dialogs against the other's.
// Plain window and drawing calls only: the same source runs on Windows and on
// the Linux window layer. Text files, one record a line, numbers in pixels:
//
// DIALOG.layout, one per picture of a dialog:
//   window WIDTH HEIGHT                        the picture: the dialog's
//                                              window rectangle (with a
//                                              popup, what both cover)
//   client X Y WIDTH HEIGHT                    its client area; X, Y from the
//                                              picture's top left corner
//   dialog X Y WIDTH HEIGHT                    with a popup: the dialog's
//                                              window in the picture
//   control ID CLASS LEFT TOP RIGHT BOTTOM     each child window in Z order
//                                              (GetWindow), its window
//                                              rectangle in client coordinates
//   popup CLASS LEFT TOP RIGHT BOTTOM          the popup's window rectangle,
//                                              in client coordinates
//
// rows.ppm and rows.layout: rules drawn by the list dialog's WM_DRAWITEM
// handler, each once unselected and once selected, one under the other, into
// a 32-bit DIB section (the list box's font selected, the list box's row
// height and client width). rows.ppm is the picture (binary PPM, P6);
// rows.layout:
//   picture WIDTH HEIGHT
//   row RULE STATE LEFT TOP RIGHT BOTTOM       STATE: normal or selected
#ifndef KW_SCREENSHOTS_PARITY_DUMP_H
#define KW_SCREENSHOTS_PARITY_DUMP_H

#include <windows.h>

#include <string>

// Writes DIALOG.layout for dialog to path, for a picture of the dialog and,
// when popup is not null, of that popup over it.
bool WriteLayout(HWND dialog, const std::string& path, HWND popup = nullptr);

// Draws every row of the list box listId of the list dialog into rows.ppm
// and rows.layout at the paths given.
bool WriteRows(HWND dialog, int listId, const std::string& picturePath,
               const std::string& layoutPath);

#endif
