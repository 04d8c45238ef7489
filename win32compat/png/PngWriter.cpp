// PNG files of 32-bit pixels through libpng, and of the window layer's
// windows and screen (behaviour: PngWriter.h).
#include "PngWriter.h"

#include <png.h>
#include <stdio.h>

#include <limits>
#include <vector>

namespace {

// libpng's write callback: each chunk of encoded bytes is appended to the vector handed to
// png_set_write_fn, so the whole file builds up in memory.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp; warnings are not worth a word here.
void Warning(png_structp, png_const_charp) {}

// Writes one RGB row per pixel row. For each pixel, bits 16 to 23 become red, bits 8 to 15 green
// and bits 0 to 7 blue, so 0x00336699 gives the bytes 0x33, 0x66, 0x99.
bool Encode(const win32compat::Pixels& pixels, std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Everything below that libpng may jump out of owns nothing but row.
  std::vector<png_byte> row((size_t)pixels.width * 3);
  // Any libpng error jumps back here: both structs are freed and false is returned. out may then
  // hold part of a stream, which KwEncodePng clears.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  png_set_IHDR(png, info, (png_uint_32)pixels.width, (png_uint_32)pixels.height, 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    const uint32_t* in = pixels.bits + (size_t)y * pixels.width;
    for (int x = 0; x < pixels.width; ++x) {
      row[(size_t)x * 3] = (png_byte)(in[x] >> 16);
      row[(size_t)x * 3 + 1] = (png_byte)(in[x] >> 8);
      row[(size_t)x * 3 + 2] = (png_byte)in[x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool KwEncodePng(const win32compat::Pixels& pixels, std::vector<unsigned char>* png) {
  if (!png) return false;
  png->clear();
  // Sizes are checked before libpng sees them. Width must stay within a quarter of png_uint_32's
  // range, and height within PNG's 31-bit limit.
  if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0 ||
      (size_t)pixels.width > std::numeric_limits<png_uint_32>::max() / 4 ||
      (size_t)pixels.height > PNG_UINT_31_MAX) {
    return false;
  }
  if (!Encode(pixels, png)) {
    // A failed Encode can leave the header and some rows in png.
    png->clear();
    return false;
  }
  return true;
}

bool KwWritePng(const char* path, const win32compat::Pixels& pixels) {
  std::vector<unsigned char> png;
  if (!path || !KwEncodePng(pixels, &png)) return false;
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
  // A failing fclose can mean buffered bytes never reached the file, so it counts as a failed
  // write.
  if (fclose(file) != 0) written = false;
  if (!written) remove(path);
  return written;
}

int KwSaveWindowPng(HWND window, const char* path) {
  win32compat::Pixels pixels;
  if (!path || !win32compat::WindowPixels(window, &pixels)) return 0;
  return KwWritePng(path, pixels) ? 1 : 0;
}

int KwSaveScreenPng(const RECT* area, const char* path) {
  // An empty or inverted area fails before anything is allocated. The area {10, 20, 110, 70} gives
  // a 100 by 50 picture of 5000 pixels.
  if (!area || !path || area->right <= area->left || area->bottom <= area->top) return 0;
  win32compat::Pixels picture = {nullptr, area->right - area->left, area->bottom - area->top};
  std::vector<uint32_t> canvas(static_cast<size_t>(picture.width) * picture.height);
  picture.bits = canvas.data();
  // canvas owns the pixels, and picture.bits only points into it, so canvas must outlive the
  // write.
  if (!win32compat::ScreenPixels(area, picture.bits)) return 0;
  return KwWritePng(path, picture) ? 1 : 0;
}
