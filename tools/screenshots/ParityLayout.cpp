/*
 * Parses the line-based layout files into DialogLayout and RowsLayout. Each line is split into a
 * kind word and its fields; blank lines are skipped. An unknown kind, or a dialog, control, popup
 * or row line whose fields do not parse, returns an empty, invalid result at once. Validity is
 * decided only after every line is read.
 */
#include "ParityLayout.h"

#include <fstream>
#include <sstream>

namespace parity {

std::string Rect::Text() const {
  return "(" + std::to_string(left) + "," + std::to_string(top) + ")-(" + std::to_string(right) +
         "," + std::to_string(bottom) + ")";
}

DialogLayout ReadLayout(const std::string& path) {
  DialogLayout layout;
  std::ifstream in(path);
  std::string line;
  // The window and client flags reflect the last such line, so a later line that fails to parse
  // clears them again.
  bool window = false, client = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "window") {
      window = static_cast<bool>(fields >> layout.width >> layout.height);
    } else if (kind == "client") {
      int x, y, w, h;
      client = static_cast<bool>(fields >> x >> y >> w >> h);
      layout.client = Rect{x, y, x + w, y + h};
    } else if (kind == "dialog") {
      int x, y, w, h;
      if (!(fields >> x >> y >> w >> h)) return DialogLayout();
      // The file gives width and height, while Rect keeps an excluded corner: 10 20 300 200
      // becomes (10,20)-(310,220).
      layout.dialog = Rect{x, y, x + w, y + h};
      layout.hasDialog = true;
    } else if (kind == "control") {
      Control c;
      if (!(fields >> c.id >> c.cls >> c.rect.left >> c.rect.top >> c.rect.right >> c.rect.bottom))
        return DialogLayout();
      layout.controls.push_back(c);
    } else if (kind == "popup") {
      Control c;
      if (!(fields >> c.cls >> c.rect.left >> c.rect.top >> c.rect.right >> c.rect.bottom))
        return DialogLayout();
      layout.popups.push_back(c);
    } else if (!kind.empty()) {
      return DialogLayout();
    }
  }
  // A missing file yields no lines, so both flags stay false and the result is invalid.
  layout.valid = window && client;
  // Without a dialog line, the dialog spans the whole picture.
  if (!layout.hasDialog) layout.dialog = Rect{0, 0, layout.width, layout.height};
  return layout;
}

RowsLayout ReadRowsLayout(const std::string& path) {
  RowsLayout layout;
  std::ifstream in(path);
  std::string line;
  bool picture = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "picture") {
      picture = static_cast<bool>(fields >> layout.width >> layout.height);
    } else if (kind == "row") {
      Row r;
      if (!(fields >> r.rule >> r.state >> r.rect.left >> r.rect.top >> r.rect.right >>
            r.rect.bottom))
        return RowsLayout();
      layout.rows.push_back(r);
    } else if (!kind.empty()) {
      return RowsLayout();
    }
  }
  layout.valid = picture && !layout.rows.empty();
  return layout;
}

}  // namespace parity
