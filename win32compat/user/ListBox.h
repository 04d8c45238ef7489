// The "ListBox" class inside the layer: its per-window record and what its
// behaviour (ListBox.cpp) and its drawing (ListBoxDraw.cpp) share. Not part
// of the window API.
#ifndef KW_LISTBOX_H
#define KW_LISTBOX_H

#include <string>
#include <vector>

#include "Win32Compat.h"

namespace win32compat::listbox {

struct Item {
  ULONG_PTR data = 0;
  std::string text;
};

// One list box. Rows are numbered from 0; top is the first row shown.
struct Info {
  HWND self = nullptr;
  std::vector<Item> items;
  int selected = -1;  // LB_ERR: none
  int caret = 0;      // the row with the focus rectangle
  int top = 0;
  int itemHeight = 16;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;  // the left button went down on a row
  int wheelRemainder = 0;  // WM_MOUSEWHEEL deltas not yet turned into rows
};

DWORD StyleOf(const Info& info);
bool OwnerDrawn(const Info& info);
int Count(const Info& info);
bool Valid(const Info& info, int index);
// Rows that fit wholly in the client area (at least one).
int PageRows(const Info& info);
// A row's rectangle in client coordinates (above the client area when it
// is scrolled out at the top).
RECT RowRect(const Info& info, int index);
// A row's ODS_ state bits (selection, disabled), without the focus.
UINT StateOf(const Info& info, int index);

// ListBoxDraw.cpp. Owner-drawn rows are drawn by the parent (WM_DRAWITEM),
// which may destroy the list: each call answers whether the list is still
// there afterwards.
bool DrawRow(Info* info, HDC dc, int index, UINT action, UINT state);
// Draws one row now through the window's device context, when it is shown.
bool RedrawRow(Info* info, int index, UINT action, UINT state);
// WM_PAINT and WM_PRINTCLIENT: every visible row, then the focus rectangle.
bool Paint(Info* info, HDC dc);
void EraseBackground(const Info& info, HDC dc);

}  // namespace win32compat::listbox

#endif
