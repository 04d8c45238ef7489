// The layout files dialog-screenshots --parity writes (DIALOG.layout and
// rows.layout; their lines are described in ParityDump.h), read back for
// dialog-parity-compare.
#ifndef KW_SCREENSHOTS_PARITY_LAYOUT_H
#define KW_SCREENSHOTS_PARITY_LAYOUT_H

#include <string>
#include <vector>

namespace parity {

// A rectangle, right and bottom excluded.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // "(left,top)-(right,bottom)"
  std::string Text() const;
};

// A child window or a popup of the pictured dialog (a popup has no id).
struct Control {
  int id = 0;
  std::string cls;
  Rect rect;
  // "CLASS ID"
  std::string Name() const { return cls + " " + std::to_string(id); }
};

struct DialogLayout {
  bool valid = false;
  int width = 0, height = 0;
  Rect client;  // in picture coordinates
  bool hasDialog = false;
  Rect dialog;  // the dialog's window in the picture (with a popup)
  std::vector<Control> controls;
  std::vector<Control> popups;  // over the dialog, in client coordinates
};

// Reads DIALOG.layout. The result is valid when the file has its window and
// client lines and no line it does not understand. Without a dialog line
// the dialog is the whole picture.
DialogLayout ReadLayout(const std::string& path);

// One rule drawn as the list dialog draws its row.
struct Row {
  int rule = 0;
  std::string state;  // normal or selected
  Rect rect;
  bool operator==(const Row& o) const {
    return rule == o.rule && state == o.state && rect == o.rect;
  }
};

struct RowsLayout {
  bool valid = false;
  int width = 0, height = 0;
  std::vector<Row> rows;
};

// Reads rows.layout. The result is valid when the file has its picture line,
// at least one row and no line it does not understand.
RowsLayout ReadRowsLayout(const std::string& path);

}  // namespace parity

#endif
