// The "SysListView32" class inside the layer: its per-window record and
// what its behaviour (ListView.cpp) and its drawing (ListViewDraw.cpp)
// share. Not part of the window API.
#ifndef KW_LISTVIEW_H
#define KW_LISTVIEW_H

#include <string>
#include <vector>

#include "Win32Compat.h"

namespace win32compat::listview {

// The width the state images (the check boxes) take before the label, and
// their height, as in Wine.
constexpr int kStateWidth = 15;
constexpr int kStateImageHeight = 16;

struct Item {
  std::string text;
  LPARAM param = 0;
  UINT state = 0;
};

// One list view in report view. Rows are numbered from 0; top is the
// first row shown.
struct Info {
  HWND self = nullptr;
  std::vector<Item> items;
  std::vector<int> columns;  // widths
  DWORD exStyle = 0;
  int top = 0;
  int left = 0;  // pixels the rows are scrolled to the left
  int itemHeight = 14;
  HFONT font = nullptr;
  bool focused = false;
  int wheelRemainder = 0;  // WM_MOUSEWHEEL deltas not yet turned into rows
};

DWORD StyleOf(const Info& info);
int Count(const Info& info);
bool Valid(const Info& info, int index);
bool Checkboxes(const Info& info);
// Rows that fit wholly in the client area (at least one).
int PageRows(const Info& info);
// A row's rectangle in client coordinates, as wide as its columns.
RECT Bounds(const Info& info, int index);
// Where the label starts, right of the check box.
int LabelLeft(const Info& info);
// Where the first column ends.
int FirstColumnRight(const Info& info);
// The columns' width together.
int ColumnsWidth(const Info& info);

// ListViewDraw.cpp: the visible rows (WM_PAINT, WM_PRINTCLIENT) and the
// background.
void Paint(const Info& info, HDC dc);
void EraseBackground(const Info& info, HDC dc);
// What a row's selection covers: its label's text with its margins
// (LVIR_SELECTBOUNDS).
RECT SelectionBounds(const Info& info, int index);

}  // namespace win32compat::listview

#endif
