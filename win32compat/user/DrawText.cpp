// DrawTextA (behaviour: WinGdi.h), as user32 draws text: laid out in a
// rectangle with the device context's font, measured with
// GetTextMetricsA and GetTextExtentPoint32A and drawn with ExtTextOutA.
//
// Checklist of what it implements:
// - One line (DT_SINGLELINE with DT_VCENTER/DT_BOTTOM) or several (line
//   breaks, DT_WORDBREAK), DT_LEFT/DT_CENTER/DT_RIGHT, DT_CALCRECT,
//   DT_END_ELLIPSIS, DT_NOCLIP, DT_EXPANDTABS, '&' prefixes (underlined;
//   "&&" is '&'; DT_NOPREFIX; DT_HIDEPREFIX underlines as Wine's does,
//   DT_PREFIXONLY draws only the underline). Vertical centring, return value
//   and DT_CALCRECT rectangle follow Wine's arithmetic.
// - Each line is one ExtTextOutA run from its top-left corner (whatever the
//   context's text alignment), clipped to the rectangle unless DT_NOCLIP,
//   on the background colour in opaque background mode; the prefix
//   underline is a one-pixel line in the text colour one row below the
//   baseline, one pixel shorter than the character's advance.
// Text is single-byte, Windows-1252.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Win32Compat.h"

namespace {

struct Line {
  std::string text;    // without prefixes
  int underline = -1;  // index in text of the underlined character
};

// The widths of text in the device context's font.
class Widths {
 public:
  explicit Widths(HDC dc) : dc_(dc) {}
  int Of(const char* text, int length) const {
    SIZE size = {0, 0};
    return GetTextExtentPoint32A(dc_, text, length, &size) ? size.cx : 0;
  }
  int Of(const std::string& text) const { return Of(text.data(), (int)text.size()); }
  int Advance(char c) const { return Of(&c, 1); }

 private:
  HDC dc_;
};

Line StripPrefixes(const char* text, int length, UINT format) {
  Line line;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < length && text[i + 1] == '&') {
        line.text += '&';
        ++i;
        continue;
      }
      if (i + 1 < length && line.underline < 0) line.underline = (int)line.text.size();
      continue;
    }
    line.text += c;
  }
  // DT_HIDEPREFIX still underlines: Wine 8 draws the line all the same.
  return line;
}

std::string ExpandTabs(const std::string& text, const Widths& widths, const TEXTMETRICA& tm,
                       UINT format) {
  if (!(format & DT_EXPANDTABS) || text.find('\t') == std::string::npos) return text;
  int tab = 8 * std::max(1, (int)tm.tmAveCharWidth);
  int space = std::max(1, widths.Advance(' '));
  std::string out;
  int width = 0;
  for (char c : text) {
    if (c == '\t') {
      int next = (width / tab + 1) * tab;
      while (width < next) {
        out += ' ';
        width += space;
      }
    } else {
      out += c;
      width += widths.Advance(c);
    }
  }
  return out;
}

// Splits text into lines: at line breaks unless DT_SINGLELINE, and at
// spaces to fit width with DT_WORDBREAK.
std::vector<std::string> SplitLines(const Widths& widths, const char* text, int length,
                                    UINT format, int width) {
  std::vector<std::string> raw;
  if (format & DT_SINGLELINE) {
    raw.emplace_back(text, length);
  } else {
    std::string current;
    for (int i = 0; i < length; ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        raw.push_back(current);
        current.clear();
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        continue;
      }
      current += c;
    }
    raw.push_back(current);
  }
  if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return raw;
  std::vector<std::string> lines;
  for (const std::string& line : raw) {
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
      size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(i, end - i);
      std::string candidate = current.empty() ? word : current + " " + word;
      Line shown = StripPrefixes(candidate.data(), (int)candidate.size(), format);
      if (!current.empty() && widths.Of(shown.text) > width) {
        lines.push_back(current);
        current = word;
      } else {
        current = candidate;
      }
      i = end + 1;
    }
    lines.push_back(current);
  }
  return lines;
}

// Shortens a line that is too wide to its longest head that fits with
// "..." after it; nothing of it fits: "...".
void EndEllipsis(const Widths& widths, Line* line, int width) {
  int full = widths.Of(line->text);
  if (full <= width) return;
  int dots = widths.Of("...", 3);
  int n = (int)line->text.size();
  while (n > 0 && widths.Of(line->text.data(), n) + dots > width) --n;
  line->text = line->text.substr(0, n) + "...";
  if (line->underline >= n) line->underline = -1;
}

// Fills rect, cut to clip when there is one, with a colour.
void FillClipped(HDC dc, RECT rect, const RECT* clip, COLORREF color) {
  if (clip && !IntersectRect(&rect, &rect, clip)) return;
  if (IsRectEmpty(&rect)) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc, &tm) || !rect || (!text && length != 0)) return 0;
  if (length < 0) length = (int)strlen(text);
  if (!text) text = "";
  Widths widths(dc);
  int width = rect->right - rect->left;
  int lineHeight = tm.tmHeight;
  std::vector<std::string> raw = SplitLines(widths, text, length, format, width);
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = rect->top + (rect->bottom - rect->top) / 2 - lineHeight / 2;
    } else if (format & DT_BOTTOM) {
      y = rect->bottom - lineHeight;
    }
  }
  bool drawing = !(format & DT_CALCRECT);
  // Lines go out from their top-left corner.
  UINT align = drawing ? SetTextAlign(dc, TA_LEFT | TA_TOP) : 0;
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  int widest = 0;
  for (const std::string& rawLine : raw) {
    std::string expanded = ExpandTabs(rawLine, widths, tm, format);
    Line line = StripPrefixes(expanded.data(), (int)expanded.size(), format);
    if (format & DT_END_ELLIPSIS) EndEllipsis(widths, &line, width);
    int lineWidth = widths.Of(line.text);
    widest = std::max(widest, lineWidth);
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (width - lineWidth) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - lineWidth;
    }
    if (drawing && !(format & DT_PREFIXONLY)) {
      ExtTextOutA(dc, x, y, clip ? ETO_CLIPPED : 0, clip, line.text.data(),
                  (UINT)line.text.size(), nullptr);
    }
    if (drawing && line.underline >= 0) {
      int ux = x + widths.Of(line.text.data(), line.underline);
      int advance = widths.Advance(line.text[line.underline]);
      int row = y + tm.tmAscent + 1;
      FillClipped(dc, RECT{ux, row, ux + advance - 1, row + 1}, clip, GetTextColor(dc));
    }
    y += lineHeight;
  }
  if (drawing && align != GDI_ERROR) SetTextAlign(dc, align);
  int result = y - rect->top;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = y;
  }
  return result;
}
