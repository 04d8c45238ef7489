// Pixels for the drawing tests: a 32-bit top-down DIB section with its own
// memory device context, the pixels of a bitmap handle, and the library's
// bitmap resources loaded by the test itself.
#ifndef KW_PIXEL_SUPPORT_H
#define KW_PIXEL_SUPPORT_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kwtest {

// 0x00RRGGBB, the order of a 32-bit DIB pixel.
inline uint32_t PixelOf(COLORREF c) {
  return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

inline std::string Hex(uint32_t pixel) {
  char text[16];
  snprintf(text, sizeof(text), "%06X", (unsigned)pixel);
  return text;
}

// A 32-bit top-down DIB section selected into a memory DC of its own.
class Dib {
 public:
  Dib(int width, int height, uint32_t fill = 0) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                               nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  bool Valid() const { return dc_ && bitmap_ && bits_; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint32_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(uint32_t pixel) {
    GdiFlush();
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = pixel;
  }
  uint32_t At(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// The pixels of a bitmap, row by row from the top; empty for a handle that
// is not a bitmap.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const Image& o) const {
    return width == o.width && height == o.height && pixels == o.pixels;
  }
};

inline Image PixelsOf(HBITMAP bitmap) {
  Image image;
  BITMAP bm = {};
  if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) == 0) return image;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels((size_t)bm.bmWidth * bm.bmHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  int rows = GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != bm.bmHeight) return image;
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  image.width = bm.bmWidth;
  image.height = bm.bmHeight;
  image.pixels = std::move(pixels);
  return image;
}

// Whether a handle still names a bitmap (false once it has been deleted).
inline bool IsLiveBitmap(HBITMAP bitmap) {
  BITMAP bm = {};
  return bitmap && GetObjectA(bitmap, sizeof(bm), &bm) == sizeof(bm);
}

// The module with the library's resources (the build names it: the test DLL
// on Windows).
#ifndef KW_LIBRARY_MODULE
#define KW_LIBRARY_MODULE "MaskSchedule.dll"
#endif
inline HMODULE LibraryModule() { return GetModuleHandleA(KW_LIBRARY_MODULE); }

// A bitmap resource of the library, loaded by the caller (who deletes it).
inline HBITMAP LoadLibraryBitmap(int id) {
  return LoadBitmapA(LibraryModule(), MAKEINTRESOURCEA(id));
}

inline Image ResourcePixels(int id) {
  HBITMAP bitmap = LoadLibraryBitmap(id);
  Image image = PixelsOf(bitmap);
  if (bitmap) DeleteObject(bitmap);
  return image;
}

// The view icons: masked (resources 123..127) or unmasked (129..133).
inline int IconResource(int view, bool masked) { return (masked ? 123 : 129) + view; }

}  // namespace kwtest

#endif
