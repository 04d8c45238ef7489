// kw_view_icon_generator: draws the twelve view-icon bitmaps of the editing
// dialogs and writes them as 16-colour Windows BMP files.
//
// Usage: kw_view_icon_generator OUTPUT_FOLDER
//
// The .bmp files next to this source are this program's output, committed so
// that the resource script can include them without running anything. The
// view_icons_match_generator test regenerates them and checks that the
// committed files are still byte for byte what this program draws.
//
// Every icon is the same target picture on a background colour that tells the
// views apart: a bright green disc 21 pixels across with a red rim, a red inner
// ring 11 pixels across and red cross-hairs. The "masked" icon (the view's
// hidden zone is on) darkens the sector from twelve o'clock anticlockwise to
// the lower-left diagonal and edges it with a red line along that diagonal.
//
// The output is written byte by byte (little-endian), so it is the same on
// every host and needs no imaging library.
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

// ---- Palette ----------------------------------------------------------------

// The standard 16-colour Windows palette, in its usual order. The pictures
// are drawn directly in these indices.
struct Rgb {
  uint8_t r, g, b;
};

const Rgb kPalette[16] = {
    {0, 0, 0},        // 0  black
    {128, 0, 0},      // 1  dark red
    {0, 128, 0},      // 2  dark green
    {128, 128, 0},    // 3  olive
    {0, 0, 128},      // 4  navy
    {128, 0, 128},    // 5  purple
    {0, 128, 128},    // 6  teal
    {192, 192, 192},  // 7  light grey
    {128, 128, 128},  // 8  grey
    {255, 0, 0},      // 9  red
    {0, 255, 0},      // 10 green
    {255, 255, 0},    // 11 yellow
    {0, 0, 255},      // 12 blue
    {255, 0, 255},    // 13 magenta
    {0, 255, 255},    // 14 cyan
    {255, 255, 255},  // 15 white
};

enum Colour : uint8_t {
  kDarkGreen = 2,
  kNavy = 4,
  kPurple = 5,
  kLightGrey = 7,
  kRed = 9,
  kGreen = 10,
  kBlue = 12,
  kMagenta = 13,
};

// ---- Icon table -------------------------------------------------------------

struct IconSpec {
  int resourceId;  // number of the bitmap in the library's resources
  const char* fileName;
  int size;        // width and height in pixels
  Colour background;
  bool masked;
};

// View 0 is the small 21 x 21 icon the target fills; views 1 to 5 are 25 x 25
// with a 2-pixel margin of background round the target.
const IconSpec kIcons[] = {
    {123, "view0_masked.bmp", 21, kLightGrey, true},
    {124, "view1_masked.bmp", 25, kNavy, true},
    {125, "view2_masked.bmp", 25, kBlue, true},
    {126, "view3_masked.bmp", 25, kPurple, true},
    {127, "view4_masked.bmp", 25, kMagenta, true},
    {128, "view5_masked.bmp", 25, kDarkGreen, true},
    {129, "view0_unmasked.bmp", 21, kLightGrey, false},
    {130, "view1_unmasked.bmp", 25, kNavy, false},
    {131, "view2_unmasked.bmp", 25, kBlue, false},
    {132, "view3_unmasked.bmp", 25, kPurple, false},
    {133, "view4_unmasked.bmp", 25, kMagenta, false},
    {134, "view5_unmasked.bmp", 25, kDarkGreen, false},
};

// ---- Target geometry --------------------------------------------------------

// Everything is measured in whole pixels from the centre pixel, with dx
// growing to the right and dy growing upwards (so angles run anticlockwise
// from three o'clock, as usual).
const int kOuterRadius = 10;  // disc 2 * 10 + 1 = 21 pixels across
const int kInnerRadius = 5;   // inner ring 2 * 5 + 1 = 11 pixels across

// A pixel belongs to the disc of radius r when its centre lies within r + 1/2
// of the centre pixel's: dx^2 + dy^2 < (r + 1/2)^2 = r^2 + r + 1/4, which for
// whole numbers is dx^2 + dy^2 <= r^2 + r. This reaches exactly r pixels out
// along both axes.
bool InDisc(int dx, int dy, int r) { return dx * dx + dy * dy <= r * r + r; }

// The circle of radius r is the disc's outline: the pixels of the disc with a
// side neighbour outside it. Testing only the four side neighbours keeps the
// line one pixel thin (its pixels join at corners on the diagonals, with no
// doubled steps).
bool OnCircle(int dx, int dy, int r) {
  return InDisc(dx, dy, r) &&
         (!InDisc(dx + 1, dy, r) || !InDisc(dx - 1, dy, r) || !InDisc(dx, dy + 1, r) ||
          !InDisc(dx, dy - 1, r));
}

// The masked sector runs from 90 degrees (twelve o'clock) anticlockwise to
// 225 degrees (the lower-left diagonal): the whole left half at or above the
// horizontal, plus the part of the lower-left quarter above its diagonal
// dy = dx. Both come down to dx <= 0 and dy >= dx. The vertical half-line
// above the centre and the diagonal are its two edges.
bool InMaskedSector(int dx, int dy) { return dx <= 0 && dy >= dx; }

// Colour of one pixel of the picture.
Colour PixelColour(int dx, int dy, const IconSpec& icon) {
  if (!InDisc(dx, dy, kOuterRadius)) return icon.background;
  if (OnCircle(dx, dy, kOuterRadius)) return kRed;                   // rim
  if (OnCircle(dx, dy, kInnerRadius)) return kRed;                   // inner ring
  if (dx == 0 || dy == 0) return kRed;                               // cross-hairs
  if (icon.masked && dx == dy && dx < 0) return kRed;                // sector edge
  if (icon.masked && InMaskedSector(dx, dy)) return kDarkGreen;      // hidden zone
  return kGreen;
}

// ---- BMP writer -------------------------------------------------------------

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Builds the complete file: BITMAPFILEHEADER (14 bytes), BITMAPINFOHEADER
// (40 bytes), the 16-entry colour table, then the pixel rows bottom-up, two
// pixels a byte (the left one in the high nibble), each row padded with zeros
// to a multiple of 4 bytes.
std::vector<uint8_t> EncodeIcon(const IconSpec& icon) {
  const uint32_t kFileHeaderSize = 14;
  const uint32_t kInfoHeaderSize = 40;
  const uint32_t kColourCount = 16;
  const uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

  const int size = icon.size;
  const int centre = size / 2;
  const uint32_t rowBytes = ((uint32_t(size) * 4 + 31) / 32) * 4;
  const uint32_t imageBytes = rowBytes * uint32_t(size);
  const uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourCount * 4;

  std::vector<uint8_t> out;
  out.reserve(pixelOffset + imageBytes);

  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelOffset + imageBytes);  // bfSize
  Put16(out, 0);                         // bfReserved1
  Put16(out, 0);                         // bfReserved2
  Put32(out, pixelOffset);               // bfOffBits

  // BITMAPINFOHEADER
  Put32(out, kInfoHeaderSize);  // biSize
  Put32(out, uint32_t(size));   // biWidth
  Put32(out, uint32_t(size));   // biHeight (positive: rows stored bottom-up)
  Put16(out, 1);                // biPlanes
  Put16(out, 4);                // biBitCount
  Put32(out, 0);                // biCompression = BI_RGB
  Put32(out, imageBytes);       // biSizeImage
  Put32(out, kPixelsPerMetre);  // biXPelsPerMeter
  Put32(out, kPixelsPerMetre);  // biYPelsPerMeter
  Put32(out, kColourCount);     // biClrUsed
  Put32(out, 0);                // biClrImportant (0: all of them)

  // Colour table: RGBQUAD entries, blue first.
  for (const Rgb& c : kPalette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }

  // Pixel rows, from the bottom row of the picture up.
  for (int row = size - 1; row >= 0; --row) {
    const int dy = centre - row;
    std::vector<uint8_t> line(rowBytes, 0);
    for (int col = 0; col < size; ++col) {
      const uint8_t index = PixelColour(col - centre, dy, icon);
      line[col / 2] |= (col % 2 == 0) ? uint8_t(index << 4) : index;
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = fclose(f) == 0;
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "kw_view_icon_generator");
    return 2;
  }
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';

  int failures = 0;
  for (const IconSpec& icon : kIcons) {
    const std::string path = folder + icon.fileName;
    if (!WriteFile(path, EncodeIcon(icon))) {
      fprintf(stderr, "kw_view_icon_generator: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
