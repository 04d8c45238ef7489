// Dialog templates in memory for the tests that open dialogs without a
// resource: a DLGTEMPLATE (popup, caption, modal frame, 8-point MS Sans
// Serif, hidden until shown) and one DLGITEMTEMPLATE a control, the names
// widened byte for byte. The same words on Windows and in the layer.
#ifndef KW_TESTS_WIN32COMPAT_DIALOG_TEMPLATE_H
#define KW_TESTS_WIN32COMPAT_DIALOG_TEMPLATE_H

#include <windows.h>

#include <utility>
#include <vector>

struct Control {
  const char* cls;
  const char* text;
  int id;
  DWORD style;
  short x, y, cx, cy;
};

inline std::vector<WORD> DialogTemplate(const char* caption, short cx, short cy,
                                        const std::vector<Control>& controls, DWORD exStyle = 0) {
  std::vector<WORD> t;
  auto word = [&](WORD w) { t.push_back(w); };
  auto dword = [&](DWORD d) {
    word(static_cast<WORD>(d & 0xFFFF));
    word(static_cast<WORD>(d >> 16));
  };
  auto text = [&](const char* s) {
    for (; *s; ++s) word(static_cast<unsigned char>(*s));
    word(0);
  };
  dword(0x80C808C0 & ~static_cast<DWORD>(WS_VISIBLE));  // popup, caption, modal frame, font
  dword(exStyle);
  word(static_cast<WORD>(controls.size()));
  word(0), word(0), word(static_cast<WORD>(cx)), word(static_cast<WORD>(cy));
  word(0);  // no menu
  word(0);  // default class
  text(caption);
  word(8);
  text("MS Sans Serif");
  for (const Control& c : controls) {
    while (t.size() % 2) word(0);
    dword(c.style);
    dword(0);
    word(static_cast<WORD>(c.x)), word(static_cast<WORD>(c.y));
    word(static_cast<WORD>(c.cx)), word(static_cast<WORD>(c.cy));
    word(static_cast<WORD>(c.id));
    text(c.cls);
    text(c.text);
    word(0);  // no creation data
  }
  return t;
}

// A dialog with a row of push buttons (id, text), 45 x 14 units each, from
// the left.
inline std::vector<WORD> ButtonsTemplate(const char* caption,
                                         const std::vector<std::pair<WORD, const char*>>& buttons,
                                         DWORD exStyle = 0) {
  std::vector<Control> controls;
  short x = 5;
  for (const auto& b : buttons) {
    controls.push_back({"Button", b.second, b.first, 0x50010000, x, 10, 45, 14});  // tab stop
    x = static_cast<short>(x + 50);
  }
  return DialogTemplate(caption, 160, 40, controls, exStyle);
}

#endif  // KW_TESTS_WIN32COMPAT_DIALOG_TEMPLATE_H
