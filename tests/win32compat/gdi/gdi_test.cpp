// The software GDI of the Linux window layer against figures read off Wine 8
// (a new prefix, 24-bit Xvfb, Debian's fonts-wine): system colours, fills,
// blits clipped to the source bitmap, DIB round trips, object lifetimes,
// fonts, text extents and DrawTextA layout and pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PixelSupport.h"
#include "PngWriter.h"
#include "Surface.h"
#include "Win32Compat.h"

#include <png.h>

namespace {

const uint32_t kPaper = 0xF5F5F5;

// Windows' MulDiv for positive values: a * b / c, rounded.
int MulDivForTest(int a, int b, int c) { return (a * b + c / 2) / c; }

// The pixel helper's DIB section, on paper, with the measures these tests
// take of what was drawn.
class Canvas : public kwtest::Dib {
 public:
  // Every Canvas starts filled with kPaper unless a caller passes another colour. The blit test
  // does so to tell copied pixels from untouched ones.
  Canvas(int width, int height, uint32_t fill = kPaper) : Dib(width, height, fill) {}

  // The bounding box and count of pixels that are not the paper colour.
  struct Ink {
    // All four bounds are inclusive pixel coordinates, and count is the number of non-paper
    // pixels.
    int left, right, top, bottom, count;
    // An exact comparison of all five fields lets the tables use EXPECT_EQ, with operator<<
    // printing both sides on failure.
    bool operator==(const Ink& o) const {
      return left == o.left && right == o.right && top == o.top && bottom == o.bottom &&
             count == o.count;
    }
  };
  Ink InkBox(uint32_t paper = kPaper) const {
    // The box starts inverted, so a canvas with no ink returns {width, -1, height, -1, 0}. That is
    // why the empty fill case expects {20, -1, 20, -1, 0} on a 20x20 canvas, and why kNoInk is
    // {60, -1, 30, -1, 0}.
    Ink ink = {width(), -1, height(), -1, 0};
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        // Any colour other than the paper counts, including the yellow or white background that
        // opaque mode paints, not only glyph pixels.
        if (At(x, y) == paper) continue;
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    return ink;
  }
  // Rows as text: '.' paper, '#' black, 'y' yellow, '?' anything else.
  std::string Art(int top, int bottom, int left, int right) const {
    // Rows and columns are half-open ranges, and each row ends in '\n', so Art(0, 14, 0, 34) gives
    // 14 lines of 34 characters. Pixels are 0x00RRGGBB, so black is 0 and SetBkColor(RGB(255, 255,
    // 0)) paints 0xFFFF00.
    std::string art;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        uint32_t p = At(x, y);
        art += p == kPaper ? '.' : p == 0 ? '#' : p == 0xFFFF00 ? 'y' : '?';
      }
      art += '\n';
    }
    return art;
  }
};

// Lets gtest print an Ink in a failed EXPECT_EQ as "x=left..right y=top..bottom n=count".
std::ostream& operator<<(std::ostream& out, const Canvas::Ink& ink) {
  return out << "x=" << ink.left << ".." << ink.right << " y=" << ink.top << ".." << ink.bottom
             << " n=" << ink.count;
}

// ---------------------------------------------------------------------------
// System colours

TEST(SystemColors, EveryIndexHasWinesDefaultColour) {
  // GetSysColor(0..30) read off Wine 8 in a new prefix.
  const COLORREF wine[31] = {0xFFFFFF, 0x956F25, 0xFA9632, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x9E9E9E,
                             0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080, 0xFA9630,
                             0xFFFFFF, 0xF5F5F5, 0xA6A6A6, 0xA6A6A6, 0x000000, 0xC8C8C8, 0xFFFFFF,
                             0x6A6A6A, 0xE3E3E3, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xE0E0E0, 0xFA9632,
                             0x808080, 0xFA9630, 0xFFFFFF};
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(GetSysColor(i), wine[i]) << "index " << i;
    HBRUSH brush = GetSysColorBrush(i);
    LOGBRUSH log = {};
    // For a brush, GetObjectA fills a LOGBRUSH and returns the number of bytes written.
    ASSERT_EQ(GetObjectA(brush, sizeof(log), &log), (int)sizeof(log)) << i;
    EXPECT_EQ(log.lbColor, wine[i]) << i;
    // The system brushes ignore DeleteObject, as Wine's do.
    EXPECT_TRUE(DeleteObject(brush));
    // Getting the very same handle back after DeleteObject shows that the brush survived.
    EXPECT_EQ(GetSysColorBrush(i), brush);
  }
  // Indices on both sides of 0..30 give colour 0 and a null brush.
  for (int bad : {-1, 31, 1000}) {
    EXPECT_EQ(GetSysColor(bad), 0u) << bad;
    EXPECT_EQ(GetSysColorBrush(bad), nullptr) << bad;
  }
}

// ---------------------------------------------------------------------------
// Fills

struct FillCase {
  const char* name;
  RECT rect;
  Canvas::Ink ink;  // read off Wine
};

TEST(Fill, RectanglesCoverWhatWineCovers) {
  // Rectangles are {left, top, right, bottom}. In the plain case right and bottom are excluded:
  // {2, 3, 6, 5} inks x 2..5 and y 3..4, which is 4 * 2 = 8 pixels. The inverted {10, 10, 5, 7}
  // inks x 6..10 and y 8..10, which is 5 * 3 = 15. The clipped case keeps x 0..2 and y 0..1, which
  // is 6 pixels.
  const FillCase cases[] = {
      {"plain", {2, 3, 6, 5}, {2, 5, 3, 4, 8}},
      {"inverted counts back from left and top, both included", {10, 10, 5, 7}, {6, 10, 8, 10, 15}},
      {"empty", {4, 4, 4, 9}, {20, -1, 20, -1, 0}},
      {"clipped to the bitmap", {-5, -5, 3, 2}, {0, 2, 0, 1, 6}},
  };
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  for (const FillCase& c : cases) {
    // A fresh canvas per case means each InkBox sees only that case's fill.
    Canvas canvas(20, 20);
    // FillRect answers 1 even for the empty rectangle, which draws nothing.
    EXPECT_EQ(FillRect(canvas.dc(), &c.rect, black), 1) << c.name;
    EXPECT_EQ(canvas.InkBox(), c.ink) << c.name;
  }
  DeleteObject(black);
}

TEST(Fill, PatBltFrameRectAndSystemColourBrushes) {
  Canvas canvas(20, 20);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), black);
  // A negative width and height reach left and up from (10, 10). This gives the same x 6..10, y
  // 8..10 box as the inverted FillRect above.
  EXPECT_TRUE(PatBlt(canvas.dc(), 10, 10, -5, -3, PATCOPY));
  EXPECT_EQ(canvas.InkBox(), (Canvas::Ink{6, 10, 8, 10, 15}));

  canvas.Fill(kPaper);
  RECT frame = {3, 3, 10, 8};
  // A one-pixel outline of {3, 3, 10, 8} covers x 3..9 and y 3..7. That is 7 pixels on the top
  // row, 7 on the bottom row and 3 on each side between them: 20 in all.
  EXPECT_EQ(FrameRect(canvas.dc(), &frame, black), 1);
  EXPECT_EQ(canvas.InkBox(), (Canvas::Ink{3, 9, 3, 7, 20}));
  canvas.Fill(kPaper);
  RECT inverted = {10, 10, 5, 7};
  // An inverted rectangle is normalised by FillRect and PatBlt, but not by FrameRect.
  FrameRect(canvas.dc(), &inverted, black);  // Wine draws nothing
  EXPECT_EQ(canvas.InkBox().count, 0);

  // (HBRUSH)(COLOR_x + 1) paints the system colour.
  RECT r = {2, 2, 4, 4};
  // COLOR_HIGHLIGHT is index 13, whose table entry 0xFA9630 is a COLORREF in 0x00BBGGRR order.
  // Read back as a 0x00RRGGBB pixel, it is 0x3096FA.
  EXPECT_EQ(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)), 1);
  EXPECT_EQ(canvas.At(2, 2), 0x3096FAu);
  // The old brush goes back in before black is deleted, so black is never deleted while selected.
  SelectObject(canvas.dc(), old);
  DeleteObject(black);
}

TEST(Fill, BadHandlesFailAndDrawNothing) {
  Canvas canvas(8, 8);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  RECT r = {0, 0, 8, 8};
  // A handle value that no creation call returned.
  HDC noDc = reinterpret_cast<HDC>(0x5678);
  EXPECT_EQ(FillRect(noDc, &r, brush), 0);
  EXPECT_EQ(FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(0x5678)), 0);
  EXPECT_EQ(FillRect(canvas.dc(), nullptr, brush), 0);
  EXPECT_FALSE(BitBlt(noDc, 0, 0, 5, 5, canvas.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 5, 5, noDc, 0, 0, SRCCOPY));
  EXPECT_EQ(SetPixel(noDc, 0, 0, 0), CLR_INVALID);
  // x = 8 is one past the right edge of the 8-pixel-wide canvas, so GetPixel answers CLR_INVALID
  // even with a valid DC.
  EXPECT_EQ(GetPixel(canvas.dc(), 8, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(noDc, 0), CLR_INVALID);
  EXPECT_EQ(SetBkMode(noDc, TRANSPARENT), 0);
  EXPECT_EQ(DrawTextA(noDc, "x", -1, &r, 0), 0);
  // Null text fails, even with a count, rather than being read.
  EXPECT_EQ(DrawTextA(canvas.dc(), nullptr, 1000, &r, 0), 0);
  EXPECT_FALSE(DeleteDC(noDc));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  // SelectObject signals failure with null, not with the previous object.
  EXPECT_EQ(SelectObject(canvas.dc(), reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  // None of the failing calls above may have touched the canvas.
  EXPECT_EQ(canvas.InkBox().count, 0);
  DeleteObject(brush);
}

// ---------------------------------------------------------------------------
// Blits

struct BlitCase {
  const char* name;
  int x, y, cx, cy, x1, y1;
  // Right and bottom are excluded. An all-zero rectangle means nothing changes.
  RECT changed;  // destination pixels that take source pixels (Wine)
};

TEST(Blit, ClippedToTheSourceBitmapAsWineClipsIt) {
  // A 21x21 source copied onto a 40x40 destination: destination pixels
  // whose source lies outside the source bitmap keep their colour.
  const BlitCase cases[] = {
      {"29x29 block from a 21x21 bitmap", 5, 5, 29, 29, 0, 0, {5, 5, 26, 26}},
      {"source origin before the bitmap", 5, 5, 10, 10, -3, -4, {8, 9, 15, 15}},
      {"source wholly outside", 5, 5, 10, 10, 30, 30, {0, 0, 0, 0}},
      {"destination partly outside", -3, 35, 10, 10, 0, 0, {0, 35, 7, 40}},
  };
  for (const BlitCase& c : cases) {
    Canvas source(21, 21);
    // Each source pixel is 0x112233 plus its column, so a copied value tells which source column
    // it came from. None of these values equals the target's 0xABCDEF.
    for (int i = 0; i < 21 * 21; ++i) source.bits()[i] = 0x112233 + (i % 21);
    Canvas target(40, 40, 0xABCDEF);
    // BitBlt answers TRUE even when the source lies wholly outside the bitmap and nothing is
    // copied.
    EXPECT_TRUE(BitBlt(target.dc(), c.x, c.y, c.cx, c.cy, source.dc(), c.x1, c.y1, SRCCOPY))
        << c.name;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        // Take the second case: destination x reads source x - 5 + (-3), so only x >= 8 lands
        // inside the bitmap. Destination y reads y - 9, so y >= 9. Both ranges stop at 5 + 10 =
        // 15.
        bool inside = x >= c.changed.left && x < c.changed.right && y >= c.changed.top &&
                      y < c.changed.bottom;
        uint32_t expected = inside ? source.At(x - c.x + c.x1, y - c.y + c.y1) : 0xABCDEF;
        // ASSERT stops at the first wrong pixel, rather than reporting up to 1600 of them per
        // case.
        ASSERT_EQ(target.At(x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(Blit, OverlappingCopyWithinOneBitmap) {
  Canvas canvas(10, 1);
  for (int i = 0; i < 10; ++i) canvas.bits()[i] = i;
  // Source pixels 0..5 go to 2..7 of the same row. The expected row shows all source pixels read
  // before any are written. A left-to-right pixel copy would instead repeat 0, 1, 0, 1 across the
  // destination.
  BitBlt(canvas.dc(), 2, 0, 6, 1, canvas.dc(), 0, 0, SRCCOPY);
  const uint32_t expected[10] = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(canvas.At(i, 0), expected[i]) << i;
}

TEST(Blit, MonochromeBitmapsTakeTheTextAndBackgroundColours) {
  // A monochrome mask: white where the source was the background colour.
  Canvas colour(4, 1);
  colour.bits()[0] = 0xFF0000;
  colour.bits()[1] = 0x00FF00;
  HDC maskDc = CreateCompatibleDC(nullptr);
  // A 4x1 bitmap with one plane of one bit per pixel and no initial bits.
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(maskDc, mask);
  // A colour-to-monochrome copy compares each pixel with the source DC's background colour.
  // Matches become white and all other pixels, including the untouched paper at 2 and 3, become
  // black.
  SetBkColor(colour.dc(), RGB(255, 0, 0));
  BitBlt(maskDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(0, 0, 0));
  // And back: black bits take the text colour, white ones the background.
  Canvas out(4, 1);
  // A monochrome-to-colour copy takes the destination DC's colours. The COLORREF RGB(4, 5, 6)
  // reads back as the pixel 0x040506.
  SetTextColor(out.dc(), RGB(1, 2, 3));
  SetBkColor(out.dc(), RGB(4, 5, 6));
  BitBlt(out.dc(), 0, 0, 4, 1, maskDc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), 0x040506u);
  EXPECT_EQ(out.At(1, 0), 0x010203u);
  // The mask is deselected before DeleteObject so that it is freed at once.
  SelectObject(maskDc, old);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

// ---------------------------------------------------------------------------
// Bitmaps and their objects

TEST(Bitmaps, GetObjectDescribesEachKindAsWineDoes) {
  struct Case {
    const char* name;
    HBITMAP bitmap;
    // Only the DIB section fills a whole DIBSECTION. The other kinds answer sizeof(BITMAP), even
    // when the buffer is larger.
    int size;  // what GetObjectA answers for a DIBSECTION-sized buffer
    LONG width, widthBytes;
    WORD bitsPixel;
    bool bits;
  };
  HDC screenLike = CreateCompatibleDC(nullptr);
  Canvas dib(21, 21);
  HBITMAP surface = win32compat::CreateSurface(21, 21);
  HDC surfaceDc = win32compat::CreateSurfaceDC(surface, 0, 0, nullptr);
  // A bitmap compatible with the 32-bit surface DC takes its depth. The one compatible with the
  // bare memory DC, further on, takes the 1-bit depth of that DC's stock bitmap.
  HBITMAP compatible = CreateCompatibleBitmap(surfaceDc, 21, 21);
  HBITMAP mono = CreateBitmap(5, 5, 1, 1, nullptr);
  HBITMAP deep = CreateBitmap(5, 5, 1, 32, nullptr);
  // The widthBytes values follow from the widths: 21 * 4 = 84 at 32 bits, 5 * 4 = 20 at 32 bits,
  // and 5 bits at one bit per pixel rounded up to a 16-bit word, which is 2 bytes.
  const Case cases[] = {
      {"DIB section", dib.bitmap(), (int)sizeof(DIBSECTION), 21, 84, 32, true},
      {"compatible with a 32-bit DC", compatible, (int)sizeof(BITMAP), 21, 84, 32, false},
      {"monochrome", mono, (int)sizeof(BITMAP), 5, 2, 1, false},
      {"32 bits", deep, (int)sizeof(BITMAP), 5, 20, 32, false},
  };
  for (const Case& c : cases) {
    DIBSECTION ds = {};
    EXPECT_EQ(GetObjectA(c.bitmap, sizeof(ds), &ds), c.size) << c.name;
    // A BITMAP-sized request fills just dsBm and answers sizeof(BITMAP) for every kind, DIB
    // section included.
    EXPECT_EQ(GetObjectA(c.bitmap, sizeof(BITMAP), &ds.dsBm), (int)sizeof(BITMAP)) << c.name;
    EXPECT_EQ(ds.dsBm.bmWidth, c.width) << c.name;
    EXPECT_EQ(ds.dsBm.bmWidthBytes, c.widthBytes) << c.name;
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bitsPixel) << c.name;
    EXPECT_EQ(ds.dsBm.bmPlanes, 1) << c.name;
    // Only the DIB section exposes a pointer to its pixel memory through bmBits.
    EXPECT_EQ(ds.dsBm.bmBits != nullptr, c.bits) << c.name;
  }
  // BITMAP ends in a pointer after four LONGs and two WORDs. Aligning that pointer makes the
  // struct 32 bytes with 8-byte pointers and 24 bytes with 4-byte pointers.
  EXPECT_EQ(sizeof(BITMAP), sizeof(void*) == 8 ? 32u : 24u);
  // A new memory DC holds the 1x1 monochrome stock bitmap.
  BITMAP bm = {};
  ASSERT_EQ(GetObjectA(GetCurrentObject(screenLike, OBJ_BITMAP), sizeof(bm), &bm),
            (int)sizeof(bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP monoCompatible = CreateCompatibleBitmap(screenLike, 3, 3);
  GetObjectA(monoCompatible, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // The Canvas's own DIB is left out here, since the Canvas releases it.
  for (HBITMAP b : {compatible, mono, deep, monoCompatible}) EXPECT_TRUE(DeleteObject(b));
  // The surface DC goes before the surface it draws on.
  DeleteDC(surfaceDc);
  DeleteObject(surface);
  DeleteDC(screenLike);
}

TEST(Bitmaps, DeletedWhileSelectedGoesWhenDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  // SelectObject returns the bitmap that was selected before, here the memory DC's stock bitmap.
  // It goes back in later.
  HGDIOBJ stock = SelectObject(dc, bitmap);
  ASSERT_NE(stock, nullptr);
  // One memory DC at a time.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // Wine: DeleteObject succeeds, the bitmap lives on while selected.
  BITMAP bm;
  EXPECT_TRUE(DeleteObject(bitmap));
  // While still selected, the deleted bitmap answers GetObjectA as a live one does.
  EXPECT_EQ(GetObjectA(bitmap, sizeof(bm), &bm), (int)sizeof(bm));
  // Selecting the stock bitmap back returns the deleted bitmap and ends its life, so the next
  // GetObjectA answers 0.
  EXPECT_EQ(SelectObject(dc, stock), bitmap);
  EXPECT_EQ(GetObjectA(bitmap, sizeof(bm), &bm), 0);
  // Stock objects ignore DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), (DWORD)OBJ_BRUSH);
  EXPECT_TRUE(DeleteDC(dc));
  // `other` never held the bitmap, so deleting it is independent of the first DC.
  EXPECT_TRUE(DeleteDC(other));
  // A deleted DC's handle reports object type 0, as an unknown handle does.
  EXPECT_EQ(GetObjectType(dc), 0u);
}

// Objects made and deleted by the thousand (their slots are reused): every
// handle is given out once, and a deleted object's handle fails as a
// made-up one does while newer objects live in its slot.
TEST(Bitmaps, DeletedObjectsStayDeadWhileNewObjectsTakeTheirPlaces) {
  Canvas canvas(4, 4);
  // `given` records every handle returned. insert(...).second is false if a handle repeats.
  std::set<HGDIOBJ> given;
  std::vector<HGDIOBJ> dead;
  HBRUSH kept = nullptr;
  for (int i = 0; i < 2000; ++i) {
    // Even passes make bitmaps and odd passes make brushes, so both kinds cycle through the same
    // reused slots.
    HGDIOBJ made = i % 2 ? static_cast<HGDIOBJ>(CreateSolidBrush(RGB(i & 0xFF, 1, 2)))
                         : static_cast<HGDIOBJ>(CreateBitmap(2, 2, 1, 32, nullptr));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(given.insert(made).second) << "handle given out twice: " << made;
    // 1001 is odd, so `kept` is a brush of colour RGB(1001 & 0xFF, 1, 2), which is RGB(233, 1, 2).
    // It stays alive while the remaining objects are made and deleted around it.
    if (i == 1001) {
      kept = static_cast<HBRUSH>(made);
      continue;
    }
    ASSERT_TRUE(DeleteObject(made));
    dead.push_back(made);
  }
  for (HGDIOBJ h : dead) {
    EXPECT_EQ(GetObjectType(h), 0u);
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_EQ(SelectObject(canvas.dc(), h), nullptr);
    RECT r = {0, 0, 4, 4};
    EXPECT_EQ(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(h)), 0);
    // The loop stops at the first failing handle, rather than reporting four failures for each of
    // up to 1999 handles.
    if (HasFailure()) break;
  }
  // The failed FillRect calls with dead brushes must have drawn nothing.
  EXPECT_EQ(canvas.InkBox().count, 0);
  LOGBRUSH log = {};
  ASSERT_EQ(GetObjectA(kept, sizeof(log), &log), (int)sizeof(log));
  EXPECT_EQ(log.lbColor, RGB(1001 & 0xFF, 1, 2));
  EXPECT_TRUE(DeleteObject(kept));
}

TEST(Bitmaps, DibRoundTrips) {
  // SetPixel lands in the DIB section's memory, top-down or bottom-up.
  for (int direction : {-1, 1}) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 3;
    // A negative height makes the section top-down, with logical row 0 first in memory. A positive
    // height makes it bottom-up, with row 0 last.
    info.bmiHeader.biHeight = 2 * direction;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib =
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    // GdiFlush comes before the pixel memory is read directly, so that any queued drawing has
    // landed.
    GdiFlush();
    // With two rows, logical row 0 is memory row 0 when top-down and memory row 1 when bottom-up.
    // Pixel 1 of that row is index row * 3 + 1.
    int row = direction < 0 ? 0 : 1;
    EXPECT_EQ(bits[row * 3 + 1], 0x010203u) << direction;
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(1, 2, 3));
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }

  // A 4-bit DIB in, 32-bit top-down and bottom-up out.
  struct {
    BITMAPINFOHEADER header;
    // A 16-entry colour table follows the header, as a 4-bit DIB needs. The struct is cast to
    // BITMAPINFO for the call.
    RGBQUAD colors[16];
  } info4 = {};
  info4.header.biSize = sizeof(BITMAPINFOHEADER);
  info4.header.biWidth = 3;
  info4.header.biHeight = 2;  // bottom-up
  info4.header.biPlanes = 1;
  info4.header.biBitCount = 4;
  // RGBQUAD is blue, green, red, reserved. Entry 1 is therefore red 0x10, green 0x20, blue 0x30,
  // read back as 0x102030. Entry 0 stays zero, which is black.
  info4.colors[1] = RGBQUAD{0x30, 0x20, 0x10, 0};
  info4.colors[2] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  // Each byte holds two pixels, high nibble first. Three pixels take 2 bytes, and each row is
  // padded to 4 bytes.
  const uint8_t rows4[8] = {0x12, 0x00, 0, 0,   // bottom row: 1 2 0
                            0x00, 0x20, 0, 0};  // top row: 0 0 2
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
  // SetDIBits answers the number of scan lines it set.
  EXPECT_EQ(SetDIBits(dc, bitmap, 0, 2, rows4, reinterpret_cast<BITMAPINFO*>(&info4),
                      DIB_RGB_COLORS),
            2);
  BITMAPINFO out = {};
  out.bmiHeader.biSize = sizeof(out.bmiHeader);
  out.bmiHeader.biWidth = 3;
  // A negative height asks GetDIBits for top-down rows.
  out.bmiHeader.biHeight = -2;
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 32;
  uint32_t pixels[6] = {};
  EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &out, DIB_RGB_COLORS), 2);
  // The top row (0, 0, 2) comes first, then the bottom row (1, 2, 0), each index replaced by its
  // table colour.
  const uint32_t topDown[6] = {0, 0, 0xFFFFFF, 0x102030, 0xFFFFFF, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], topDown[i]) << i;
  // With a positive height, the same pixels come back with the bottom row first.
  out.bmiHeader.biHeight = 2;
  EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &out, DIB_RGB_COLORS), 2);
  const uint32_t bottomUp[6] = {0x102030, 0xFFFFFF, 0, 0, 0, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], bottomUp[i]) << i;
  // A header-only query describes the bitmap.
  BITMAPINFO query = {};
  query.bmiHeader.biSize = sizeof(query.bmiHeader);
  EXPECT_NE(GetDIBits(dc, bitmap, 0, 2, nullptr, &query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 3);
  EXPECT_EQ(query.bmiHeader.biHeight, 2);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// ---------------------------------------------------------------------------
// Surfaces

TEST(Surface, DeviceContextDrawsAtItsOriginInsideItsClip) {
  // A new surface starts zero-filled, as bits[0] == 0 checks.
  HBITMAP surface = win32compat::CreateSurface(30, 20);
  win32compat::Pixels pixels = {};
  ASSERT_TRUE(win32compat::SurfacePixels(surface, &pixels));
  EXPECT_EQ(pixels.width, 30);
  EXPECT_EQ(pixels.height, 20);
  EXPECT_EQ(pixels.bits[0], 0u);
  RECT clip = {5, 5, 15, 12};
  // Origin (4, 3) maps logical (x, y) to surface (x + 4, y + 3). The clip is given in surface
  // coordinates.
  HDC dc = win32compat::CreateSurfaceDC(surface, 4, 3, &clip);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  RECT all = {-100, -100, 100, 100};
  // The oversized fill tests both the origin and the clip: only the 10 x 7 = 70 clip pixels turn
  // white.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int filled = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      bool inside = x >= 5 && x < 15 && y >= 5 && y < 12;
      EXPECT_EQ(pixels.bits[y * 30 + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
      filled += inside;
    }
  }
  EXPECT_EQ(filled, 70);
  // Logical (1, 2) is surface (5, 5).
  EXPECT_EQ(SetPixel(dc, 1, 2, RGB(0, 0, 255)), RGB(0, 0, 255));
  EXPECT_EQ(pixels.bits[5 * 30 + 5], 0x0000FFu);
  // Logical (0, 0) is surface (4, 3), left of and above the clip.
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);  // outside the clip
  RECT box;
  // The clip box comes back in logical coordinates: {5, 5, 15, 12} less the origin (4, 3) gives
  // {1, 2, 11, 9}.
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 11);
  EXPECT_EQ(box.bottom, 9);
  // A surface can't be swapped out of its DC, and outlives it.
  EXPECT_EQ(SelectObject(dc, CreateBitmap(1, 1, 1, 32, nullptr)), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  // The surface stays readable after its DC is deleted, and stops being readable only after
  // DeleteObject.
  EXPECT_TRUE(win32compat::SurfacePixels(surface, &pixels));
  EXPECT_TRUE(DeleteObject(surface));
  EXPECT_FALSE(win32compat::SurfacePixels(surface, &pixels));
  // A zero-width surface is refused, and so is a DC on a deleted surface.
  EXPECT_EQ(win32compat::CreateSurface(0, 5), nullptr);
  EXPECT_EQ(win32compat::CreateSurfaceDC(surface, 0, 0, nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// Fonts and text

// Advance widths of characters 32..255, read off Wine (GetTextExtentPoint32A
// of each character).
const int kSansSerifWidths[224] = {
    3, 3, 5, 7, 6, 8, 6, 2, 3, 3, 4, 6, 3, 3, 3, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 3,
    6, 6, 6, 6, 11, 7, 7, 7, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9, 8, 8, 7, 8, 8, 7, 7, 8, 7, 11,
    7, 7, 7, 3, 5, 3, 6, 6, 3, 6, 6, 6, 6, 6, 3, 6, 6, 2, 2, 6, 2, 8, 6, 6, 6, 6, 3, 5,
    3, 6, 6, 8, 5, 5, 5, 4, 2, 4, 7, 3, 6, 3, 3, 3, 5, 6, 5, 5, 3, 11, 7, 6, 10, 3, 7, 3,
    3, 3, 3, 4, 4, 6, 5, 6, 3, 9, 5, 6, 10, 3, 5, 7, 3, 3, 6, 6, 6, 6, 2, 6, 3, 9, 4, 6,
    6, 3, 8, 6, 4, 6, 3, 3, 3, 6, 6, 3, 3, 3, 4, 6, 8, 8, 8, 6, 7, 7, 7, 7, 7, 7, 10, 7,
    7, 7, 7, 7, 3, 3, 3, 3, 8, 8, 8, 8, 8, 8, 8, 6, 8, 8, 8, 8, 8, 7, 7, 6, 6, 6, 6, 6,
    6, 6, 10, 6, 6, 6, 6, 6, 2, 4, 4, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 5,
};
// Both tables are indexed by character code minus 32, for codes 32..255, which is 224 entries.
const int kSystemWidths[224] = {
    4, 4, 6, 8, 8, 11, 9, 4, 4, 4, 6, 8, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4,
    8, 8, 8, 8, 14, 8, 10, 9, 10, 9, 8, 10, 10, 4, 7, 9, 8, 12, 10, 10, 9, 10, 10, 9, 8, 10, 8, 14,
    9, 10, 9, 4, 4, 4, 5, 8, 5, 8, 8, 7, 8, 8, 4, 8, 8, 4, 4, 7, 4, 12, 8, 8, 8, 8, 5, 8,
    4, 8, 8, 10, 8, 8, 8, 5, 4, 5, 5, 4, 4, 4, 5, 4, 6, 8, 10, 10, 4, 15, 9, 8, 4, 4, 9, 4,
    4, 4, 4, 7, 7, 7, 6, 9, 4, 9, 8, 7, 4, 4, 8, 4, 9, 4, 8, 8, 8, 8, 4, 8, 5, 10, 5, 7,
    8, 4, 10, 8, 5, 8, 4, 4, 5, 8, 7, 4, 5, 4, 5, 7, 11, 11, 11, 8, 8, 8, 8, 8, 8, 8, 13, 9,
    9, 9, 9, 9, 4, 4, 4, 4, 10, 10, 10, 10, 10, 10, 10, 8, 10, 10, 10, 10, 10, 10, 9, 8, 8, 8, 8, 8,
    8, 8, 12, 7, 8, 8, 8, 8, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 6, 8, 8, 8, 8, 8, 8, 8, 8,
};

// The dialogs' font: FONT 8, "MS Sans Serif" gives lfHeight -11 (Wine's
// WM_GETFONT answer).
HFONT DialogFont(int weight = FW_DONTCARE, int height = -11, BOOL underline = FALSE) {
  // Only weight, height and underline vary. The negative default height asks for a character
  // height of 11, which gives a 13-pixel cell here.
  return CreateFontA(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                     0, "MS Sans Serif");
}

struct FontCase {
  const char* name;
  HFONT font;
  const char* face;
  // Only the members listed in the test are filled. The rest stay zero and are not compared.
  TEXTMETRICA tm;  // the members checked, read off Wine
  const int* widths;
};

TEST(Text, FacesMetricsAndWidthsMatchWine) {
  HFONT dialog = DialogFont();
  TEXTMETRICA sans = {};
  sans.tmHeight = 13;
  sans.tmAscent = 11;
  sans.tmDescent = 2;
  sans.tmInternalLeading = 2;
  sans.tmAveCharWidth = 5;
  sans.tmMaxCharWidth = 11;
  sans.tmWeight = 400;
  sans.tmFirstChar = 32;
  sans.tmLastChar = 255;
  sans.tmDefaultChar = 129;
  sans.tmBreakChar = 32;
  sans.tmPitchAndFamily = 33;
  TEXTMETRICA system = {};
  system.tmHeight = 16;
  system.tmAscent = 13;
  system.tmDescent = 3;
  system.tmInternalLeading = 3;
  system.tmAveCharWidth = 7;
  system.tmMaxCharWidth = 15;
  system.tmWeight = 700;
  system.tmFirstChar = 32;
  system.tmLastChar = 255;
  system.tmDefaultChar = 128;
  system.tmBreakChar = 32;
  system.tmPitchAndFamily = 33;
  // The stock SYSTEM_FONT is selected but never deleted. Only the dialog font is deleted after the
  // loop.
  const FontCase cases[] = {
      {"dialog font", dialog, "MS Sans Serif", sans, kSansSerifWidths},
      {"SYSTEM_FONT", reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), "System", system,
       kSystemWidths},
  };
  Canvas canvas(4, 4);
  for (const FontCase& c : cases) {
    HGDIOBJ old = SelectObject(canvas.dc(), c.font);
    char face[64] = {};
    // GetTextFaceA answers the number of characters copied, including the terminating null, so
    // "System" gives 7.
    EXPECT_EQ(GetTextFaceA(canvas.dc(), sizeof(face), face), (int)strlen(c.face) + 1) << c.name;
    EXPECT_STREQ(face, c.face);
    TEXTMETRICA tm = {};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm)) << c.name;
    EXPECT_EQ(tm.tmHeight, c.tm.tmHeight) << c.name;
    EXPECT_EQ(tm.tmAscent, c.tm.tmAscent) << c.name;
    EXPECT_EQ(tm.tmDescent, c.tm.tmDescent) << c.name;
    EXPECT_EQ(tm.tmInternalLeading, c.tm.tmInternalLeading) << c.name;
    EXPECT_EQ(tm.tmAveCharWidth, c.tm.tmAveCharWidth) << c.name;
    EXPECT_EQ(tm.tmMaxCharWidth, c.tm.tmMaxCharWidth) << c.name;
    EXPECT_EQ(tm.tmWeight, c.tm.tmWeight) << c.name;
    EXPECT_EQ(tm.tmFirstChar, c.tm.tmFirstChar) << c.name;
    EXPECT_EQ(tm.tmLastChar, c.tm.tmLastChar) << c.name;
    EXPECT_EQ(tm.tmDefaultChar, c.tm.tmDefaultChar) << c.name;
    EXPECT_EQ(tm.tmBreakChar, c.tm.tmBreakChar) << c.name;
    EXPECT_EQ(tm.tmPitchAndFamily, c.tm.tmPitchAndFamily) << c.name;
    // Each code from 32 to 255 is measured alone. Its height must equal the cell height for every
    // character.
    for (int ch = 32; ch < 256; ++ch) {
      // The one-character buffer has no terminator, since the count of 1 is passed explicitly.
      char s[1] = {(char)ch};
      SIZE size = {};
      ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), s, 1, &size));
      EXPECT_EQ(size.cx, c.widths[ch - 32]) << c.name << " character " << ch;
      EXPECT_EQ(size.cy, c.tm.tmHeight);
    }
    SelectObject(canvas.dc(), old);
  }
  DeleteObject(dialog);
}

TEST(Text, DialogBaseUnitsOfTheDialogFont) {
  // Windows' base units: the average width of the 52 letters, rounded, and
  // the cell height. Wine: 6 x 13 (MapDialogRect 4x8 -> 6x13), and the
  // list dialog's 321x155 units -> 482x252 pixels.
  Canvas canvas(4, 4);
  HFONT font = DialogFont();
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SIZE size;
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), letters, 52, &size));
  EXPECT_EQ(size.cx, 323);
  // 323 / 26 = 12 (twice the average, truncated), and (12 + 1) / 2 = 6. This rounds the average of
  // 52 letters half up without floating point.
  int baseX = (size.cx / 26 + 1) / 2;
  EXPECT_EQ(baseX, 6);
  EXPECT_EQ(size.cy, 13);
  // Dialog units become pixels at baseX / 4 across and cy / 8 down: (321 * 6 + 2) / 4 = 482 and
  // (155 * 13 + 4) / 8 = 252.
  EXPECT_EQ(MulDivForTest(321, baseX, 4), 482);
  EXPECT_EQ(MulDivForTest(155, size.cy, 8), 252);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

// Wine's Tahoma carries its own bitmaps for the small sizes: Wine draws
// them, stepping by their advances, but measures with the hinted outlines,
// which are wider. A message box is laid out from the measure, so both
// figures matter (read off Wine: GetTextExtentPoint32A, and the ink of the
// message box's text).
TEST(Text, TahomaIsMeasuredByItsOutlinesAndDrawnFromItsBitmaps) {
  Canvas canvas(200, 20);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                           0, "Tahoma");
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  struct {
    const char* text;
    LONG measured, inkWidth;
  } cases[] = {{"Save changes to site.kws?", 136, 126}, {"Cancel", 37, 31}};
  for (const auto& c : cases) {
    SIZE size = {};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), c.text, (int)strlen(c.text), &size));
    EXPECT_EQ(size.cx, c.measured) << c.text;
    EXPECT_EQ(size.cy, 13) << c.text;
    canvas.Fill(kPaper);
    // Transparent mode leaves only glyph pixels off the paper, so the inclusive ink width is right
    // - left + 1.
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 2, 2, c.text, (int)strlen(c.text));
    Canvas::Ink ink = canvas.InkBox();
    EXPECT_EQ(ink.right - ink.left + 1, c.inkWidth) << c.text;
  }
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(Text, ExtentsSizesAndBoldAsWineMeasuresThem) {
  Canvas canvas(4, 4);
  HFONT font = DialogFont();
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  struct {
    const char* text;
    LONG cx;  // read off Wine
  } extents[] = {{"Hidden zones schedule plan", 134}, {"12:00:00", 42}, {"Mon Tue Wed", 69},
                 {"Wednesday", 57}, {"OK", 15}, {"Cancel", 33}, {"&Add", 25}, {"WWWW", 44},
                 {"iiii", 8}, {"enable", 32}, {"Special day", 55}, {"", 0}};
  for (const auto& e : extents) {
    SIZE size = {};
    EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc(), e.text, (int)strlen(e.text), &size));
    EXPECT_EQ(size.cx, e.cx) << e.text;
    EXPECT_EQ(size.cy, 13) << e.text;
  }
  SIZE size;
  // GetTextExtentPoint32A fails on a negative count and on null text. DrawTextA, by contrast,
  // takes -1 as a null-terminated string.
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), "x", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc(), nullptr, 3, &size));

  // The strike Wine picks for each requested height.
  struct {
    int height;
    LONG cell, ascent;
  } sizes[] = {{-11, 13, 11}, {-12, 13, 11}, {-13, 16, 13}, {13, 13, 11}, {0, 13, 11}};
  for (const auto& s : sizes) {
    HFONT f = DialogFont(FW_DONTCARE, s.height);
    SelectObject(canvas.dc(), f);
    TEXTMETRICA tm = {};
    GetTextMetricsA(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight, s.cell) << s.height;
    EXPECT_EQ(tm.tmAscent, s.ascent) << s.height;
    // `font` is selected back before f is deleted, so no font is deleted while selected.
    SelectObject(canvas.dc(), font);
    DeleteObject(f);
  }

  // Bold made from the regular strike: one pixel wider per character.
  HFONT bold = DialogFont(FW_BOLD);
  SelectObject(canvas.dc(), bold);
  TEXTMETRICA tm = {};
  GetTextMetricsA(canvas.dc(), &tm);
  EXPECT_EQ(tm.tmWeight, 700);
  // The regular strike gives an average of 5 and a maximum of 11. Bold adds the 1-pixel overhang
  // to each.
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(tm.tmMaxCharWidth, 12);
  EXPECT_EQ(tm.tmOverhang, 1);
  GetTextExtentPoint32A(canvas.dc(), "Wednesday", 9, &size);
  // "Wednesday" is 57 pixels regular. Its 9 characters add one pixel each, giving 66.
  EXPECT_EQ(size.cx, 66);
  SelectObject(canvas.dc(), old);
  DeleteObject(bold);
  DeleteObject(font);
}

struct DrawCase {
  const char* text;
  UINT format;
  RECT rect;
  int result;        // DrawTextA's answer (Wine)
  RECT after;        // the rectangle afterwards (Wine)
  Canvas::Ink ink;   // what was drawn, transparent black on paper (Wine)
};

// The InkBox of an untouched 60x30 canvas.
const Canvas::Ink kNoInk = {60, -1, 30, -1, 0};

TEST(Text, DrawTextLaysOutAndDrawsAsWine) {
  const UINT centred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  // DrawTextA answers the bottom of the text cell less rect.top. For example, DT_BOTTOM in {5, 2,
  // 55, 28} puts the cell at rows 15..27 and answers 28 - 2 = 26, and plain top alignment answers
  // 13. For the two-line case without DT_SINGLELINE it answers 2 * 13 = 26.
  const DrawCase cases[] = {
      {"OK", centred, {5, 2, 55, 28}, 20, {5, 2, 55, 28}, {23, 36, 11, 19, 40}},
      {"OK", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {5, 2, 55, 28}, 26, {5, 2, 55, 28},
       {41, 54, 17, 25, 40}},
      {"OK", DT_SINGLELINE, {5, 2, 55, 28}, 13, {5, 2, 55, 28}, {6, 19, 4, 12, 40}},
      {"OK", centred, {5, 3, 55, 29}, 20, {5, 3, 55, 29}, {23, 36, 12, 20, 40}},
      {"Cancel", centred, {5, 2, 54, 28}, 20, {5, 2, 54, 28}, {14, 45, 11, 19, 84}},
      {"OK", centred | DT_CALCRECT, {5, 2, 55, 28}, 20, {5, 2, 20, 22}, kNoInk},
      {"Wednesday and more", DT_SINGLELINE | DT_CALCRECT, {5, 2, 55, 28}, 13, {5, 2, 109, 15},
       kNoInk},
      {"", DT_SINGLELINE | DT_CALCRECT, {5, 2, 55, 28}, 13, {5, 2, 5, 15}, kNoInk},
      {"", DT_SINGLELINE, {5, 2, 55, 28}, 13, {5, 2, 55, 28}, kNoInk},
      {"Wednesday and more", DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 40, 13}, 13, {0, 0, 40, 13},
       {0, 36, 2, 10, 78}},
      {"Wednesday and more", DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT, {0, 0, 40, 13}, 13,
       {0, 0, 38, 13}, kNoInk},
      {"Wednesday and more", DT_SINGLELINE | DT_END_ELLIPSIS | DT_CENTER, {0, 0, 40, 13}, 13,
       {0, 0, 40, 13}, {1, 37, 2, 10, 78}},
      {"Wed", DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 8, 13}, 13, {0, 0, 8, 13},
       {1, 7, 10, 10, 3}},
      {"Wednesday", DT_SINGLELINE, {0, 0, 20, 10}, 13, {0, 0, 20, 10}, {0, 19, 2, 9, 42}},
      {"Wednesday", DT_SINGLELINE | DT_NOCLIP, {0, 0, 20, 10}, 13, {0, 0, 20, 10},
       {0, 56, 2, 12, 153}},
      {"&Add &&x", DT_SINGLELINE, {0, 0, 60, 14}, 13, {0, 0, 60, 14}, {0, 32, 2, 12, 91}},
      {"&Add", DT_SINGLELINE | DT_NOPREFIX, {0, 0, 60, 14}, 13, {0, 0, 60, 14},
       {1, 24, 2, 10, 73}},
      {"&Add", DT_SINGLELINE | DT_HIDEPREFIX, {0, 0, 60, 14}, 13, {0, 0, 60, 14},
       {0, 18, 2, 12, 63}},
      {"A&dd", DT_SINGLELINE | DT_CALCRECT, {0, 0, 60, 14}, 13, {0, 0, 19, 13}, kNoInk},
      {"line1\nline2", 0, {0, 0, 45, 30}, 26, {0, 0, 45, 30}, {1, 21, 2, 23, 119}},
      {"OK", centred, {0, 0, 0, 0}, 7, {0, 0, 0, 0}, kNoInk},
  };
  // With DT_CALCRECT, the right edge becomes left plus the text width: "OK" gives 5 + 15 = 20, and
  // "Wednesday and more" gives 5 + 104 = 109. An empty string gives right = left and bottom = top
  // + 13. "A&dd" gives 19, which is the 25 measured for "&Add" less the 6-pixel '&' that the
  // prefix removes.
  Canvas canvas(60, 30);
  HFONT font = DialogFont();
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  // Transparent mode means only glyph and prefix-underline pixels change, and each case starts on
  // fresh paper.
  SetBkMode(canvas.dc(), TRANSPARENT);
  for (const DrawCase& c : cases) {
    canvas.Fill(kPaper);
    // DrawTextA may rewrite the rectangle, as DT_CALCRECT does, so it works on a copy and the
    // table stays intact.
    RECT rect = c.rect;
    std::string label = std::string("'") + c.text + "' format " + std::to_string(c.format);
    // A count of -1 makes DrawTextA take the text as null-terminated.
    EXPECT_EQ(DrawTextA(canvas.dc(), c.text, -1, &rect, c.format), c.result) << label;
    EXPECT_TRUE(EqualRect(&rect, &c.after))
        << label << ": " << rect.left << "," << rect.top << "," << rect.right << ","
        << rect.bottom;
    EXPECT_EQ(canvas.InkBox(), c.ink) << label;
  }
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(Text, GlyphPixelsPrefixUnderlineAndOpaqueBackgroundAsWine) {
  Canvas canvas(60, 30);
  HFONT font = DialogFont();
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT rect = {0, 0, 60, 14};
  // The '&' before A underlines A, and "&&" draws a single '&'. 'A' advances 7 pixels in
  // kSansSerifWidths, while the underline below holds 6.
  DrawTextA(canvas.dc(), "&Add &&x", -1, &rect, DT_SINGLELINE);
  // Read off Wine: the prefix underline runs one row below the baseline,
  // one pixel short of the character's advance.
  EXPECT_EQ(canvas.Art(0, 14, 0, 34),
            "..................................\n"
            "..................................\n"
            "...#........#.....#...............\n"
            "...#........#.....#.....#.........\n"
            "..#.#.......#.....#....#.#........\n"
            "..#.#....####..####....#.#...#..#.\n"
            ".#...#..#...#.#...#....#.#...#..#.\n"
            ".#####..#...#.#...#.....#.....##..\n"
            "#.....#.#...#.#...#....#.#.#..##..\n"
            "#.....#.#...#.#...#....#..#..#..#.\n"
            "#.....#..####..####.....##.#.#..#.\n"
            "..................................\n"
            "######............................\n"
            "..................................\n");

  canvas.Fill(kPaper);
  rect = RECT{0, 0, 40, 13};
  // Rows 2..10 hold the ink. The truncated text ends in three one-pixel dots on the baseline row,
  // inside the 40-pixel width.
  DrawTextA(canvas.dc(), "Wednesday and more", -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(canvas.Art(2, 11, 0, 40),
            "#.........#...........#.................\n"
            "#.........#...........#.................\n"
            ".#...#...#............#.................\n"
            ".#...#...#...###...####.#.##............\n"
            ".#..#.#..#..#...#.#...#.##..#...........\n"
            "..#.#.#.#...#####.#...#.#...#...........\n"
            "..#.#.#.#...#.....#...#.#...#...........\n"
            "...#...#....#...#.#...#.#...#...........\n"
            "...#...#.....###...####.#...#.#..#..#...\n");

  // Opaque: the text's cell box takes the background colour.
  canvas.Fill(kPaper);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(255, 255, 0));
  rect = RECT{5, 2, 55, 28};
  // The yellow box spans columns 22..36, which is 15 pixels, the width of "OK". It spans rows
  // 9..21, which is 13 rows, the cell height. So the centred cell's top is row 9.
  DrawTextA(canvas.dc(), "OK", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  EXPECT_EQ(canvas.Art(8, 22, 20, 40),
            "....................\n"
            "..yyyyyyyyyyyyyyy...\n"
            "..yyyyyyyyyyyyyyy...\n"
            "..yy####yyy#yyyy#...\n"
            "..y#yyyy#yy#yyy#y...\n"
            "..y#yyyy#yy#yy#yy...\n"
            "..y#yyyy#yy#y#yyy...\n"
            "..y#yyyy#yy##yyyy...\n"
            "..y#yyyy#yy#y#yyy...\n"
            "..y#yyyy#yy#yy#yy...\n"
            "..y#yyyy#yy#yyy#y...\n"
            "..yy####yyy#yyyy#...\n"
            "..yyyyyyyyyyyyyyy...\n"
            "..yyyyyyyyyyyyyyy...\n");

  // TextOutA: opaque cell box, and the baseline alignment.
  struct {
    UINT align;
    int y;
    Canvas::Ink ink;  // Wine, white background on paper
  } outs[] = {{TA_TOP, 2, {2, 14, 2, 14, 169}}, {TA_BASELINE, 15, {2, 14, 4, 16, 169}}};
  SetBkColor(canvas.dc(), RGB(255, 255, 255));
  for (const auto& o : outs) {
    canvas.Fill(kPaper);
    SetTextAlign(canvas.dc(), o.align);
    EXPECT_TRUE(TextOutA(canvas.dc(), 2, o.y, "Ag", 2));
    EXPECT_EQ(canvas.InkBox(), o.ink) << o.align;
  }
  // The alignment goes back to TA_TOP, so the next TextOutA treats y as the cell top.
  SetTextAlign(canvas.dc(), TA_TOP);

  // An underlined font: the line under the whole extent, on the row below
  // the ascent's last.
  HFONT underlined = DialogFont(FW_DONTCARE, -11, TRUE);
  SelectObject(canvas.dc(), underlined);
  SetBkMode(canvas.dc(), TRANSPARENT);
  canvas.Fill(kPaper);
  TextOutA(canvas.dc(), 0, 0, "Ag", 2);
  // The underline runs x 0..12, the 13-pixel extent of "Ag", on row 11 just under the ascent's
  // rows 0..10.
  EXPECT_EQ(canvas.InkBox(), (Canvas::Ink{0, 12, 2, 12, 50}));
  EXPECT_EQ(canvas.Art(10, 13, 0, 16),
            "#.....#..####...\n"
            "#############...\n"
            ".........###....\n");
  SelectObject(canvas.dc(), old);
  DeleteObject(underlined);
  DeleteObject(font);
}

TEST(Text, ParityWithWinesRenderingOfASampleLine) {
  // "Wednesday 12:00" in the dialog font, opaque on yellow, clipped to
  // 80x14, as Wine 8 drew it into a DIB section (one letter per pixel).
  const char* wine =
      "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
      "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
      "#yyyyyyyyy#yyyyyyyyyyy#yyyyyyyyyyyyyyyyyyyyyy#yyyyyyyyyyyyyyyyy#yyyy###yyyyyy###\n"
      "#yyyyyyyyy#yyyyyyyyyyy#yyyyyyyyyyyyyyyyyyyyyy#yyyyyyyyyyyyyyy###yyy#yyy#yyyy#yyy\n"
      "y#yyy#yyy#yyyyyyyyyyyy#yyyyyyyyyyyyyyyyyyyyyy#yyyyyyyyyyyyyyyyy#yyyyyyy#yyyy#yyy\n"
      "y#yyy#yyy#yyy###yyy####y#y##yyy###yyy##yyy####yy###yy#yy#yyyyyy#yyyyyyy#y#yy#yyy\n"
      "y#yy#y#yy#yy#yyy#y#yyy#y##yy#y#yyy#y#yy#y#yyy#yyyyy#y#yy#yyyyyy#yyyyyy#yyyyy#yyy\n"
      "yy#y#y#y#yyy#####y#yyy#y#yyy#y#####yy#yyy#yyy#yy####y#yy#yyyyyy#yyyyy#yyyyyy#yyy\n"
      "yy#y#y#y#yyy#yyyyy#yyy#y#yyy#y#yyyyyyy#yy#yyy#y#yyy#y#yy#yyyyyy#yyyy#yyyyyyy#yyy\n"
      "yyy#yyy#yyyy#yyy#y#yyy#y#yyy#y#yyy#y#yy#y#yyy#y#yyy#y#yy#yyyyyy#yyy#yyyyyyyy#yyy\n"
      "yyy#yyy#yyyyy###yyy####y#yyy#yy###yyy##yyy####yy####yy###yyyyyy#yyy#####y#yyy###\n"
      "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy#yyyyyyyyyyyyyyyyyyyyyyy\n"
      "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy###yyyyyyyyyyyyyyyyyyyyyyyy\n"
      "................................................................................\n";
  // With a 13-pixel cell, the 14th row is never painted and stays paper. No SetBkMode call is
  // made, and the yellow rows of the expected picture show opaque drawing.
  Canvas canvas(80, 14);
  HFONT font = DialogFont();
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkColor(canvas.dc(), RGB(255, 255, 0));
  RECT rect = {0, 0, 80, 14};
  EXPECT_EQ(DrawTextA(canvas.dc(), "Wednesday 12:00", -1, &rect,
                      DT_SINGLELINE | DT_LEFT | DT_NOPREFIX),
            13);
  std::string ours = canvas.Art(0, 14, 0, 80);
  // Equal sizes are checked first, so wine[i] stays within its string in the loop.
  ASSERT_EQ(ours.size(), strlen(wine));
  int text = 0, differing = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (wine[i] == '\n') continue;
    // A pixel counts as text when either picture has black there, so both missing and extra ink
    // are counted. Line breaks are skipped.
    bool ink = wine[i] == '#' || ours[i] == '#';
    text += ink;
    differing += ink && wine[i] != ours[i];
  }
  // The share of text pixels that differ from Wine's: none, the glyphs are
  // the same bitmap font's.
  RecordProperty("differing_text_pixels", differing);
  std::printf("text pixels %d, differing from Wine %d (%.1f%%)\n", text, differing,
              text ? 100.0 * differing / text : 0.0);
  EXPECT_EQ(differing, 0);
  // The whole-string comparison also checks the yellow background and the paper row.
  EXPECT_EQ(ours, wine);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

// ---------------------------------------------------------------------------
// PNG pictures

TEST(Png, SamePixelsSameBytesAndTheyDecodeBack) {
  const int w = 7, h = 3;
  std::vector<uint32_t> bits(w * h);
  // i * 0x0A0B0C stays within 24 bits for i up to 20 (it reaches 0xC8DCF0), so each pixel has its
  // own colour under a 0xFF alpha.
  for (int i = 0; i < w * h; ++i) bits[i] = 0xFF000000u | (uint32_t)(i * 0x0A0B0C);
  win32compat::Pixels pixels = {bits.data(), w, h};
  std::vector<unsigned char> first, second;
  ASSERT_TRUE(KwEncodePng(pixels, &first));
  ASSERT_TRUE(KwEncodePng(pixels, &second));
  // Two encodings of the same pixels must produce identical bytes.
  EXPECT_EQ(first, second);
  // No time or text chunk: nothing that changes from run to run.
  std::string bytes(first.begin(), first.end());
  // This searches the raw bytes for each chunk type name anywhere in the file.
  for (const char* chunk : {"tIME", "tEXt", "zTXt", "iTXt"}) {
    EXPECT_EQ(bytes.find(chunk), std::string::npos) << chunk;
  }

  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  // The simplified libpng read API needs the version set before png_image_begin_read_from_memory.
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, first.data(), first.size()));
  EXPECT_EQ(image.width, (png_uint_32)w);
  EXPECT_EQ(image.height, (png_uint_32)h);
  // BGRA bytes read as a uint32 on a little-endian host give 0xAARRGGBB, the same layout as
  // `bits`.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> decoded(w * h);
  // A row stride of 0 means tightly packed rows of width * 4 bytes.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
  for (int i = 0; i < w * h; ++i) {
    // The top byte is not written: the picture is opaque.
    EXPECT_EQ(decoded[i], (bits[i] & 0xFFFFFF) | 0xFF000000u) << i;
  }

  win32compat::Pixels empty = {nullptr, 3, 3};
  // Encoding null pixels fails and leaves the output vector empty, even though it held the earlier
  // PNG.
  EXPECT_FALSE(KwEncodePng(empty, &first));
  EXPECT_TRUE(first.empty());
  win32compat::Pixels flat = {bits.data(), 0, 3};
  EXPECT_FALSE(KwEncodePng(flat, &first));
  // Writing fails into a folder that does not exist, and with a null path.
  EXPECT_FALSE(KwWritePng("/nonexistent-folder/picture.png", pixels));
  EXPECT_FALSE(KwWritePng(nullptr, pixels));
}

}  // namespace
