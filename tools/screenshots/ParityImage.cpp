/*
 * Reads the three picture formats into an Image of 0xRRGGBB pixels with the top row first, and
 * writes an Image out as PNG. ReadPpm and ReadBmp load the whole file through ReadFile and parse
 * its header by hand, while ReadPng and WritePng go through libpng's simplified png_image
 * interface. ReadPicture tries the PNG first and falls back to the BMP. Every reader returns the
 * default Image, which is not Valid(), as soon as a check fails.
 */
#include "ParityImage.h"

#include <ctype.h>
#include <png.h>
#include <string.h>

#include <fstream>
#include <iterator>

namespace parity {

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Assembles n bytes little-endian from at, the last byte most significant: 36 00 00 00 gives 54.
// The caller keeps at + n within the buffer; ReadBmp's 54-byte minimum covers every offset it
// reads.
uint32_t Little(const std::vector<unsigned char>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// A file that exists but cannot be opened for reading counts as missing here.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

Image ReadPpm(const std::string& path) {
  Image image;
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, &bytes) || bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
    return image;
  size_t at = 2;
  int fields[3] = {0, 0, 0};
  for (int& field : fields) {
    // Skips white space and whole '#' comment lines before each of width, height and maxval; a
    // field with no digits stays 0 and fails the check below.
    while (at < bytes.size() && (isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      else
        ++at;
    }
    while (at < bytes.size() && isdigit(bytes[at])) field = field * 10 + (bytes[at++] - '0');
  }
  // Only one byte is skipped, because pixel bytes may themselves have the values of white space.
  ++at;  // the single white space before the pixels
  int w = fields[0], h = fields[1];
  // For example, a 2 by 1 picture needs 6 pixel bytes after the header.
  if (w <= 0 || h <= 0 || fields[2] != 255 || bytes.size() < at + (size_t)w * h * 3) return image;
  image.width = w;
  image.height = h;
  image.pixels.resize((size_t)w * h);
  for (size_t i = 0; i < image.pixels.size(); ++i, at += 3)
    image.pixels[i] = (uint32_t)bytes[at] << 16 | (uint32_t)bytes[at + 1] << 8 | bytes[at + 2];
  return image;
}

Image ReadBmp(const std::string& path) {
  Image image;
  std::vector<unsigned char> b;
  if (!ReadFile(path, &b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return image;
  uint32_t offset = Little(b, 10, 4);
  int w = (int32_t)Little(b, 18, 4);
  int h = (int32_t)Little(b, 22, 4);
  int bits = (int)Little(b, 28, 2);
  uint32_t compression = Little(b, 30, 4);
  // A positive height stores the bottom row first; a negative one stores the top row first.
  bool bottomUp = h > 0;
  h = h < 0 ? -h : h;
  if (w <= 0 || h == 0 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3))
    return image;
  size_t bytesPerPixel = (size_t)bits / 8;
  // Rows are padded to four bytes: 3 pixels at 24 bits take 9 bytes, so the stride is 12.
  size_t stride = ((size_t)w * bytesPerPixel + 3) & ~(size_t)3;
  if (b.size() < offset + stride * h) return image;
  image.width = w;
  image.height = h;
  image.pixels.resize((size_t)w * h);
  for (int y = 0; y < h; ++y) {
    size_t row = offset + stride * (size_t)(bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      size_t p = row + (size_t)x * bytesPerPixel;
      // Bytes are stored blue, green, red; a 32-bit pixel's fourth byte is not read.
      image.pixels[(size_t)y * w + x] = (uint32_t)b[p + 2] << 16 | (uint32_t)b[p + 1] << 8 | b[p];
    }
  }
  return image;
}

Image ReadPng(const std::string& path) {
  Image image;
  png_image png;
  memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // Asks libpng for three bytes a pixel whatever the file's own colour type.
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return image;
  }
  image.width = (int)png.width;
  image.height = (int)png.height;
  image.pixels.resize((size_t)image.width * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return image;
}

Image ReadPicture(const std::string& folder, const std::string& name, std::string* path) {
  *path = folder + "/" + name + ".png";
  // When neither file exists, path is left naming the .bmp.
  if (Exists(*path)) return ReadPng(*path);
  *path = folder + "/" + name + ".bmp";
  return ReadBmp(*path);
}

bool WritePng(const std::string& path, const Image& image) {
  png_image png;
  memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = (png_uint_32)image.width;
  png.height = (png_uint_32)image.height;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(image.pixels.size() * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    rgb[3 * i] = (unsigned char)(image.pixels[i] >> 16);
    rgb[3 * i + 1] = (unsigned char)(image.pixels[i] >> 8);
    rgb[3 * i + 2] = (unsigned char)image.pixels[i];
  }
  // A row stride of 0 lets libpng work the stride out from the width and format.
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace parity
