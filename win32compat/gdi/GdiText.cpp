// Fonts and text, Linux build: the fonts Wine itself uses (Debian's
// fonts-wine, /usr/share/wine/fonts, or the folder MASKSCHEDULE_FONT_DIR
// names), read through FreeType, so that faces, metrics, advance widths and
// glyph pixels match Wine's (behaviour: WinGdi.h).
//
// Checklist of what it implements:
// - Font resolution: "MS Sans Serif" (the dialogs' font) and "System" are
//   Wine's bitmap fonts (sserife.fon, vgasys.fon): the strike is chosen by
//   character height (negative lfHeight) or cell height (positive), the
//   largest not above the request, else the smallest; metrics come from the
//   font's own header. Bold on a regular bitmap face is made as Wine makes
//   it: each glyph drawn twice, one pixel apart, one pixel wider.
//   "MS Shell Dlg", "Tahoma", "Marlett", "Courier", "Small Fonts", "Symbol"
//   map to their Wine files; an unknown face falls back to Tahoma. A bold
//   request (weight above 550) on Tahoma or "MS Shell Dlg" takes Wine's bold
//   face file (tahomabd.ttf), as Wine does for the caption font.
//   TrueType faces are scaled (ascent and descent from the OS/2 Windows
//   metrics) and drawn antialiased with FreeType's grey levels (their
//   embedded bitmaps where the file has them at that size, measured by
//   their outlines, as Wine does); bitmap faces are drawn without
//   antialiasing, as Wine draws them.
// - Stock fonts: SYSTEM_FONT (System, 16, bold), DEFAULT_GUI_FONT (MS Shell
//   Dlg, -11), ANSI_VAR_FONT, the fixed fonts.
// - CreateFontA, CreateFontIndirectA, GetTextFaceA, GetTextMetricsA,
//   GetTextExtentPoint32A, TextOutA, ExtTextOutA (ETO_OPAQUE, ETO_CLIPPED,
//   per-character advances, text alignment, opaque background mode,
//   underlined and struck-out fonts). DrawTextA lays text out on these
//   calls (user/DrawText.cpp).
// Text is single-byte, Windows-1252.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include "GdiObjects.h"
#include "Win32Compat.h"

namespace win32compat::gdi {

struct FontFace {
  FT_Face ft = nullptr;  // null: the font file is missing (nothing is drawn)
  bool bitmapFont = false;
  bool synthBold = false;
  bool symbol = false;  // a symbol font: characters map to U+F000 + code
  TEXTMETRICA tm = {};
  std::string face;   // what GetTextFaceA answers
  int ppem = 0;  // TrueType: the pixel size glyphs are loaded at
  int underlineRow = 0;  // rows below the cell top
  int strikeRow = 0;
  struct Glyph {
    bool loaded = false;
    int advance = 0;  // where the next glyph is drawn
    int measure = 0;  // the width text measurement counts (see GlyphOf)
    int left = 0;  // bitmap offset from the pen position
    int top = 0;   // bitmap rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // 0..255 per pixel
  };
  Glyph glyphs[256];
};

namespace {

const char kFontDir[] = "/usr/share/wine/fonts/";

// The folder of the font files, ending with a slash: MASKSCHEDULE_FONT_DIR
// when it is set (a system that keeps Wine's fonts elsewhere), else where
// fonts-wine puts them. Read at every use, so that faces are found again
// when it changes.
std::string FontDir() {
  const char* dir = getenv("MASKSCHEDULE_FONT_DIR");
  if (!dir || !*dir) return kFontDir;
  std::string folder = dir;
  if (folder.back() != '/') folder += '/';
  return folder;
}

struct Family {
  const char* name;
  const char* file;
  const char* boldFile;  // the face's bold weight, or null (made bold by drawing twice)
};

// The faces programs ask for and the Wine font file that answers.
const Family kFamilies[] = {
    {"MS Sans Serif", "sserife.fon", nullptr},
    {"System", "vgasys.fon", nullptr},
    {"Small Fonts", "smalle.fon", nullptr},
    {"Courier", "coure.fon", nullptr},
    {"MS Shell Dlg", "tahoma.ttf", "tahomabd.ttf"},
    {"MS Shell Dlg 2", "tahoma.ttf", "tahomabd.ttf"},
    {"Tahoma", "tahoma.ttf", "tahomabd.ttf"},
    {"Marlett", "marlett.ttf", nullptr},
    {"Symbol", "symbol.ttf", nullptr},
    {"Fixedsys", "fixedsys.ttf", nullptr},
};

// Windows-1252 characters 0x80..0x9F in Unicode (0: undefined).
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

FT_Library Library() {
  static FT_Library library = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  return library;
}

// Faces stay open for the life of the process, one per file and index.
FT_Face OpenFace(const std::string& file, int index) {
  static std::map<std::pair<std::string, int>, FT_Face>* faces =
      new std::map<std::pair<std::string, int>, FT_Face>();
  const std::string path = FontDir() + file;
  auto key = std::make_pair(path, index);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  FT_Library library = Library();
  if (!library || FT_New_Face(library, path.c_str(), index, &face) != 0) {
    face = nullptr;
  }
  // A .fon's only charmap has no encoding FreeType picks by itself.
  if (face && !face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  (*faces)[key] = face;
  return face;
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

int Round(double v) { return v < 0 ? -(int)(-v + 0.5) : (int)(v + 0.5); }

// Metrics for when the font file cannot be read: the dialog font's.
void FallbackMetrics(FontFace* f) {
  f->tm.tmHeight = 13;
  f->tm.tmAscent = 11;
  f->tm.tmDescent = 2;
  f->tm.tmInternalLeading = 2;
  f->tm.tmAveCharWidth = 5;
  f->tm.tmMaxCharWidth = 11;
  f->tm.tmWeight = FW_NORMAL;
  f->tm.tmDigitizedAspectX = 96;
  f->tm.tmDigitizedAspectY = 96;
  f->tm.tmFirstChar = 32;
  f->tm.tmLastChar = 255;
  f->tm.tmDefaultChar = 129;
  f->tm.tmBreakChar = 32;
  f->tm.tmPitchAndFamily = FF_SWISS | 1;
  f->underlineRow = 12;
  f->strikeRow = 7;
}

void LoadBitmapFace(FontFace* f, const std::string& file, const LOGFONTA& log) {
  // Each strike of a .fon is a face of its own.
  FT_Face best = nullptr;
  FT_WinFNT_HeaderRec bestHeader = {};
  FT_Face smallest = nullptr;
  FT_WinFNT_HeaderRec smallestHeader = {};
  for (int index = 0; index < 16; ++index) {
    FT_Face face = OpenFace(file, index);
    if (!face) break;
    FT_WinFNT_HeaderRec h;
    if (FT_Get_WinFNT_Header(face, &h) != 0) continue;
    int cell = h.pixel_height;
    int character = h.pixel_height - h.internal_leading;
    if (!smallest || cell < smallestHeader.pixel_height) {
      smallest = face;
      smallestHeader = h;
    }
    bool fits = log.lfHeight < 0 ? character <= -log.lfHeight
                                 : log.lfHeight > 0 && cell <= log.lfHeight;
    if (fits && (!best || cell > bestHeader.pixel_height)) {
      best = face;
      bestHeader = h;
    }
    if (face->num_faces <= index + 1) break;
  }
  if (!best) {
    best = smallest;
    bestHeader = smallestHeader;
  }
  if (!best) return;
  f->ft = best;
  f->bitmapFont = true;
  const FT_WinFNT_HeaderRec& h = bestHeader;
  f->synthBold = log.lfWeight > 550 && h.weight < 550;
  int extra = f->synthBold ? 1 : 0;
  TEXTMETRICA& tm = f->tm;
  tm.tmHeight = h.pixel_height;
  tm.tmAscent = h.ascent;
  tm.tmDescent = h.pixel_height - h.ascent;
  tm.tmInternalLeading = h.internal_leading;
  tm.tmExternalLeading = h.external_leading;
  tm.tmAveCharWidth = h.avg_width + extra;
  tm.tmMaxCharWidth = h.max_width + extra;
  tm.tmWeight = f->synthBold ? FW_BOLD : h.weight;
  tm.tmOverhang = extra;
  tm.tmDigitizedAspectX = h.horizontal_resolution ? h.horizontal_resolution : 96;
  tm.tmDigitizedAspectY = h.vertical_resolution ? h.vertical_resolution : 96;
  tm.tmFirstChar = h.first_char;
  tm.tmLastChar = h.last_char;
  tm.tmDefaultChar = (BYTE)(h.default_char + h.first_char);
  tm.tmBreakChar = (BYTE)(h.break_char + h.first_char);
  tm.tmPitchAndFamily = h.pitch_and_family;
  tm.tmCharSet = h.charset;
  f->underlineRow = h.ascent;
  f->strikeRow = h.ascent - (h.ascent - h.internal_leading) / 2 - 1;
}

void LoadScalableFace(FontFace* f, const std::string& file, const LOGFONTA& log) {
  FT_Face face = OpenFace(file, 0);
  if (!face || !FT_IS_SCALABLE(face)) return;
  f->ft = face;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  TT_Postscript* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  double winAscent = os2 ? os2->usWinAscent : face->ascender;
  double winDescent = os2 ? os2->usWinDescent : -face->descender;
  int ppem;
  if (log.lfHeight < 0) {
    ppem = -log.lfHeight;
  } else {
    int cell = log.lfHeight > 0 ? log.lfHeight : 16;
    ppem = Round(cell * upem / (winAscent + winDescent));
  }
  ppem = std::max(1, std::min(ppem, 1000));
  f->ppem = ppem;
  FT_Set_Pixel_Sizes(face, 0, (FT_UInt)ppem);
  // The face is shared: every glyph is loaded at this size before use.
  TEXTMETRICA& tm = f->tm;
  tm.tmAscent = Round(winAscent * ppem / upem);
  tm.tmDescent = Round(winDescent * ppem / upem);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, (int)tm.tmHeight - ppem);
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = os2 ? std::max(1, Round(os2->xAvgCharWidth * ppem / upem)) : ppem / 2;
  tm.tmMaxCharWidth = Round((face->bbox.xMax - face->bbox.xMin) * ppem / upem);
  tm.tmWeight = log.lfWeight ? log.lfWeight : (os2 ? os2->usWeightClass : FW_NORMAL);
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 30;
  tm.tmLastChar = 255;
  tm.tmDefaultChar = 31;
  tm.tmBreakChar = 32;
  tm.tmPitchAndFamily = 0x07 | FF_SWISS;  // variable pitch, vector, TrueType
  tm.tmCharSet = ANSI_CHARSET;
  f->symbol = FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 &&
              FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
  int underline = post ? Round(-post->underlinePosition * ppem / upem) : 1;
  f->underlineRow = tm.tmAscent + std::max(1, underline) - 1;
  f->strikeRow = tm.tmAscent - Round(ppem * 0.3);
}

// The family that answers a face name: its own, else Tahoma.
const Family* FamilyOf(const char* name) {
  for (const Family& f : kFamilies) {
    if (SameName(f.name, name)) return &f;
  }
  return &kFamilies[6];  // Tahoma
}

// One cache entry per distinct request.
std::shared_ptr<FontFace> Resolve(const LOGFONTA& log) {
  static std::map<std::string, std::shared_ptr<FontFace>>* cache =
      new std::map<std::string, std::shared_ptr<FontFace>>();
  char name[LF_FACESIZE + 1];
  memcpy(name, log.lfFaceName, LF_FACESIZE);
  name[LF_FACESIZE] = 0;
  std::string key = FontDir() + "|" + name + "|" + std::to_string(log.lfHeight) + "|" +
                    std::to_string(log.lfWidth) + "|" + std::to_string(log.lfWeight > 550);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  auto face = std::make_shared<FontFace>();
  const Family* family = FamilyOf(name);
  face->face = SameName(family->name, name) ? family->name : "Tahoma";
  std::string file = family->file;
  // A bold request takes the face's bold file where there is one.
  if (log.lfWeight > 550 && family->boldFile && OpenFace(family->boldFile, 0)) {
    file = family->boldFile;
  }
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".fon") == 0) {
    LoadBitmapFace(face.get(), file, log);
  } else {
    LoadScalableFace(face.get(), file, log);
  }
  if (!face->ft) FallbackMetrics(face.get());
  (*cache)[key] = face;
  return face;
}

FontFace* FaceOf(DC* dc) {
  Font* font = dc->state.font;
  if (!font) return nullptr;
  if (!font->face) font->face = Resolve(font->log);
  return font->face.get();
}

const FontFace::Glyph& GlyphOf(FontFace* f, unsigned char c) {
  FontFace::Glyph& g = f->glyphs[c];
  if (g.loaded) return g;
  g.loaded = true;
  if (!f->ft) {
    g.advance = g.measure = c == ' ' ? 3 : 6;
    return g;
  }
  FT_Face face = f->ft;
  FT_UInt index = 0;
  if (f->bitmapFont) {
    unsigned code = c;
    if (code < f->tm.tmFirstChar || code > f->tm.tmLastChar) code = f->tm.tmDefaultChar;
    index = FT_Get_Char_Index(face, code);
    if (!index) index = FT_Get_Char_Index(face, f->tm.tmDefaultChar);
  } else {
    // The shared face may be at another request's size.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)f->ppem);
    unsigned code = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
    if (f->symbol) {
      index = FT_Get_Char_Index(face, 0xF000 | c);
      if (!index) index = FT_Get_Char_Index(face, c);
    } else if (code) {
      index = FT_Get_Char_Index(face, code);
    }
  }
  // Wine's TrueType files carry hand-made bitmaps for the small sizes
  // (Tahoma: 8 to 16 pixels), which Wine draws and steps by their own
  // advances; but it measures text (GetTextExtentPoint32A and so DrawTextA's
  // layout, a message box's size) with the hinted outlines' advances, which
  // are wider: "Cancel" in Tahoma -11 draws 32 pixels wide and measures 37.
  if (!f->bitmapFont && FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) == 0)
    g.measure = (int)((face->glyph->advance.x + 32) >> 6);
  FT_Int32 flags = FT_LOAD_RENDER | (f->bitmapFont ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face, index, flags) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  g.advance = (int)((slot->advance.x + 32) >> 6);
  if (f->bitmapFont || !g.measure) g.measure = g.advance;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = (int)slot->bitmap.width;
  g.rows = (int)slot->bitmap.rows;
  g.coverage.assign((size_t)g.width * g.rows, 0);
  const FT_Bitmap& bm = slot->bitmap;
  for (int y = 0; y < g.rows; ++y) {
    const uint8_t* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t v;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        v = (row[x / 8] >> (7 - (x & 7))) & 1 ? 255 : 0;
      } else {
        v = row[x];
      }
      g.coverage[(size_t)y * g.width + x] = v;
    }
  }
  if (f->synthBold) {
    // Drawn twice, one pixel apart.
    std::vector<uint8_t> bold((size_t)(g.width + 1) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        uint8_t v = g.coverage[(size_t)y * g.width + x];
        uint8_t& a = bold[(size_t)y * (g.width + 1) + x];
        uint8_t& b = bold[(size_t)y * (g.width + 1) + x + 1];
        a = std::max(a, v);
        b = std::max(b, v);
      }
    }
    g.coverage.swap(bold);
    g.width += 1;
    g.advance += 1;
    g.measure += 1;
  }
  return g;
}

int Advance(FontFace* f, unsigned char c) { return GlyphOf(f, c).advance; }

// The width text measurement gives (GetTextExtentPoint32A).
int TextWidth(FontFace* f, const char* text, int length) {
  int width = 0;
  for (int i = 0; i < length; ++i) width += GlyphOf(f, (unsigned char)text[i]).measure;
  return width;
}

uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
  if (a >= 255) return src;
  unsigned r = (((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * (255 - a) + 127) / 255;
  unsigned g = (((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * (255 - a) + 127) / 255;
  unsigned b = ((src & 0xFF) * a + (dst & 0xFF) * (255 - a) + 127) / 255;
  return (r << 16) | (g << 8) | b;
}

// Fills a logical rectangle with a colour, inside an extra logical clip.
void FillClipped(DC* dc, const Target& t, RECT r, const RECT* clip, COLORREF color) {
  if (clip && !IntersectRect(&r, &r, clip)) return;
  RECT b = {r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy};
  RECT c;
  if (IntersectRect(&c, &b, &t.clip)) FillPixels(t.bitmap, c, StorePixel(t.bitmap, PixelOf(color)));
  (void)dc;
}

// Draws a run of glyphs with the pen at (x, top of the cell).
void DrawGlyphs(DC* dc, const Target& t, FontFace* f, int x, int y, const char* text, int length,
                const int* dx, const RECT* clip) {
  RECT limit = t.clip;
  if (clip) {
    RECT c = {clip->left + t.dx, clip->top + t.dy, clip->right + t.dx, clip->bottom + t.dy};
    if (!IntersectRect(&limit, &limit, &c)) return;
  }
  uint32_t color = PixelOf(dc->state.textColor);
  int baseline = y + f->tm.tmAscent;
  for (int i = 0; i < length; ++i) {
    const FontFace::Glyph& g = GlyphOf(f, (unsigned char)text[i]);
    int left = x + g.left + t.dx;
    int top = baseline - g.top + t.dy;
    for (int row = 0; row < g.rows; ++row) {
      int by = top + row;
      if (by < limit.top || by >= limit.bottom) continue;
      uint32_t* out = t.bitmap->Row(by);
      const uint8_t* cov = &g.coverage[(size_t)row * g.width];
      for (int col = 0; col < g.width; ++col) {
        int bx = left + col;
        if (!cov[col] || bx < limit.left || bx >= limit.right) continue;
        out[bx] = StorePixel(t.bitmap, Blend(out[bx] & 0xFFFFFF, color, cov[col]));
      }
    }
    x += dx ? dx[i] : g.advance;
  }
}

// ExtTextOutA's work, with the DC's alignment; y is what the caller gave.
BOOL TextOut(DC* dc, int x, int y, UINT options, const RECT* rect, const char* text, int length,
             const int* dx) {
  FontFace* f = FaceOf(dc);
  if (!f) return FALSE;
  int width = 0;
  for (int i = 0; i < length; ++i) width += dx ? dx[i] : Advance(f, (unsigned char)text[i]);
  UINT align = dc->state.textAlign;
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= f->tm.tmAscent;
  } else if (align & TA_BOTTOM) {
    y -= f->tm.tmHeight;
  }
  Target t;
  if (!TargetOf(dc, &t)) return TRUE;
  const RECT* clip = rect && (options & ETO_CLIPPED) ? rect : nullptr;
  if (rect && (options & ETO_OPAQUE)) FillClipped(dc, t, *rect, nullptr, dc->state.bkColor);
  if (dc->state.bkMode == OPAQUE) {
    FillClipped(dc, t, RECT{x, y, x + width, y + f->tm.tmHeight}, clip, dc->state.bkColor);
  }
  DrawGlyphs(dc, t, f, x, y, text, length, dx, clip);
  const LOGFONTA& log = dc->state.font->log;
  if (log.lfUnderline) {
    FillClipped(dc, t, RECT{x, y + f->underlineRow, x + width, y + f->underlineRow + 1}, clip,
                dc->state.textColor);
  }
  if (log.lfStrikeOut) {
    FillClipped(dc, t, RECT{x, y + f->strikeRow, x + width, y + f->strikeRow + 1}, clip,
                dc->state.textColor);
  }
  return TRUE;
}

}  // namespace

Font* MakeStockFont(int index) {
  Font* font = new Font();
  LOGFONTA& log = font->log;
  log.lfCharSet = DEFAULT_CHARSET;
  const char* face = "System";
  switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      log.lfHeight = 16;
      log.lfWidth = 7;
      log.lfWeight = FW_BOLD;
      log.lfCharSet = ANSI_CHARSET;
      break;
    case DEFAULT_GUI_FONT:
      log.lfHeight = -11;
      log.lfWeight = FW_NORMAL;
      face = "MS Shell Dlg";
      break;
    case ANSI_VAR_FONT:
      log.lfHeight = 12;
      log.lfWeight = FW_NORMAL;
      face = "MS Sans Serif";
      break;
    default:  // the fixed fonts
      log.lfHeight = 12;
      log.lfWeight = FW_NORMAL;
      face = "Courier";
      break;
  }
  strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

}  // namespace win32compat::gdi

namespace win32compat {

bool FontUsable(const char* face, char* why, size_t size) {
  // The layer's own windows: dialogs in "MS Sans Serif", captions and
  // message boxes in Tahoma.
  static const char* const kLayerFaces[] = {"MS Sans Serif", "Tahoma"};
  const char* const* faces = face ? &face : kLayerFaces;
  const size_t count = face ? 1 : sizeof(kLayerFaces) / sizeof(kLayerFaces[0]);
  for (size_t i = 0; i < count; ++i) {
    const gdi::Family* family = gdi::FamilyOf(faces[i]);
    if (gdi::OpenFace(family->file, 0)) continue;
    if (why && size)
      snprintf(why, size,
               "the font \"%s\" cannot be read: %s%s is missing or damaged (the package "
               "fonts-wine has it; MASKSCHEDULE_FONT_DIR names another folder of Wine's fonts)",
               faces[i], gdi::FontDir().c_str(), family->file);
    return false;
  }
  return true;
}

}  // namespace win32compat

using namespace win32compat::gdi;

#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

HFONT CreateFontIndirectA(const LOGFONTA* log) {
  KW_GDI_LOCK;
  if (!log) return nullptr;
  GetStockObject(SYSTEM_FONT);  // the table and its stock objects exist
  Font* font = new Font();
  font->log = *log;
  font->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(Register(font));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA log;
  memset(&log, 0, sizeof(log));
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = (BYTE)italic;
  log.lfUnderline = (BYTE)underline;
  log.lfStrikeOut = (BYTE)strikeOut;
  log.lfCharSet = (BYTE)charSet;
  log.lfOutPrecision = (BYTE)outPrecision;
  log.lfClipPrecision = (BYTE)clipPrecision;
  log.lfQuality = (BYTE)quality;
  log.lfPitchAndFamily = (BYTE)pitchAndFamily;
  if (face) strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&log);
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  FontFace* f = dc ? FaceOf(dc) : nullptr;
  if (!f || !metrics) return FALSE;
  *metrics = f->tm;
  const LOGFONTA& log = dc->state.font->log;
  metrics->tmItalic = log.lfItalic ? 255 : 0;
  metrics->tmUnderlined = log.lfUnderline ? 255 : 0;
  metrics->tmStruckOut = log.lfStrikeOut ? 255 : 0;
  return TRUE;
}

int GetTextFaceA(HDC handle, int size, LPSTR face) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  FontFace* f = dc ? FaceOf(dc) : nullptr;
  if (!f) return 0;
  int needed = (int)f->face.size() + 1;
  if (!face) return needed;
  if (size <= 0) return 0;
  int n = std::min(size - 1, (int)f->face.size());
  memcpy(face, f->face.data(), n);
  face[n] = 0;
  return n + 1;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  FontFace* f = dc ? FaceOf(dc) : nullptr;
  if (!f || !size || length < 0 || (length > 0 && !text)) return FALSE;
  size->cx = TextWidth(f, text, length);
  size->cy = f->tm.tmHeight;
  return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const int* dx) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || (length > 0 && !text) || length > 0x7FFFFFFF) return FALSE;
  return TextOut(dc, x, y, options, rect, text ? text : "", (int)length, dx);
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
  KW_GDI_LOCK;
  DC* dc = FindDC(handle);
  if (!dc || length < 0 || (length > 0 && !text)) return FALSE;
  return TextOut(dc, x, y, 0, nullptr, text ? text : "", length, nullptr);
}
