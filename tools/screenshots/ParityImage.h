// The pictures dialog-parity-compare reads and writes: the window pictures
// of dialog-screenshots (BMP from the Windows build, PNG from the Linux
// build), the row drawing (binary PPM, ParityDump.h) and the pictures of what
// differs (PNG).
#ifndef KW_SCREENSHOTS_PARITY_IMAGE_H
#define KW_SCREENSHOTS_PARITY_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace parity {

// Pixels as 0xRRGGBB, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Valid() const { return width > 0 && height > 0; }
  uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// Each reader returns an image that is not Valid() when the file is missing,
// damaged or in a variant it does not read.

// Binary PPM (P6) with 255 as the largest value.
Image ReadPpm(const std::string& path);

// Uncompressed 24- or 32-bit BMP, bottom-up or top-down.
Image ReadBmp(const std::string& path);

// Any PNG libpng reads, as RGB.
Image ReadPng(const std::string& path);

// A window picture: FOLDER/NAME.png (Linux build) when it exists, else
// FOLDER/NAME.bmp (Windows build). path is set to the file read (or tried
// last).
Image ReadPicture(const std::string& folder, const std::string& name, std::string* path);

// Writes an RGB PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const Image& image);

}  // namespace parity

#endif
