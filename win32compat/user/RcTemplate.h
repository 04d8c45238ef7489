// Resource scripts (.rc), read the way the resource compiler reads them:
// dialog templates and bitmap statements. Internal to the
// window layer; the dialog manager builds dialogs from these templates.
//
// What it reads:
// - // and /* */ comments; LANGUAGE statements (ignored);
// - "<id> DIALOG x, y, cx, cy" with STYLE, EXSTYLE, CAPTION and FONT lines,
//   then BEGIN (or {) ... END (or }) holding
//   CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle] lines;
// - "<id> BITMAP "file"".
// Numbers are decimal or 0x hexadecimal, may be negative, and may be joined
// with | (and NOT n, as the resource compiler allows). Anything else is an
// error naming the line.
#ifndef KW_RC_TEMPLATE_H
#define KW_RC_TEMPLATE_H

#include <stdint.h>

#include <string>
#include <vector>

namespace win32compat::rc {

struct Control {
  std::string text;
  int id = 0;
  std::string className;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct Dialog {
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
  uint32_t exStyle = 0;
  bool hasStyle = false;
  std::string caption;
  std::string className;  // empty: the dialog class
  int pointSize = 0;      // with DS_SETFONT
  std::string face;
  std::vector<Control> controls;
};

struct Bitmap {
  int id = 0;
  std::string file;
};

struct Script {
  std::vector<Dialog> dialogs;
  std::vector<Bitmap> bitmaps;
  const Dialog* FindDialog(int id) const;
  const Bitmap* FindBitmap(int id) const;
};

// Parses text (length bytes). On error returns false with *error saying
// what and on which line.
bool Parse(const char* text, size_t length, Script* script, std::string* error);

}  // namespace win32compat::rc

#endif
