// Bitmaps, Linux build (behaviour: WinGdi.h, Surface.h).
//
// Checklist:
// - CreateBitmap (1 and 32 bits, device-dependent rows), CreateCompatibleBitmap
//   (the depth of the bitmap in the DC), CreateDIBSection (32 bits,
//   top-down or bottom-up); zero sizes give the stock 1x1 bitmap.
// - GetDIBits (describe, or 24 and 32 bits out) and SetDIBits (1, 4, 8, 24,
//   32 bits in).
// - Surfaces: the 32-bit bitmaps top-level windows keep their pixels in.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "GdiObjects.h"
#include "Surface.h"
#include "Win32Compat.h"

namespace win32compat::gdi {
namespace {

// The largest bitmap made: 2^28 pixels (1 GiB).
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Decodes one DIB row into width pixels of 0x00RRGGBB. Bit counts other than 1, 4, 8, 24 and 32
// give black.
void ReadDibRow(const uint8_t* src, int bitCount, const RGBQUAD* colors, int colorCount,
                int width, uint32_t* out) {
  auto fromTable = [&](unsigned index) -> uint32_t {
    // An index past the colour table gives black rather than reading beyond the table.
    if ((int)index >= colorCount) return 0;
    const RGBQUAD& q = colors[index];
    return ((uint32_t)q.rgbRed << 16) | ((uint32_t)q.rgbGreen << 8) | q.rgbBlue;
  };
  for (int x = 0; x < width; ++x) {
    switch (bitCount) {
      case 32: {
        uint32_t v;
        memcpy(&v, src + x * 4, 4);
        // The top byte, unused in a 32-bit BI_RGB DIB, is dropped.
        out[x] = v & 0xFFFFFF;
        break;
      }
      case 24:
        // The bytes of a 24-bit pixel are stored blue, green, red.
        out[x] = ((uint32_t)src[x * 3 + 2] << 16) | ((uint32_t)src[x * 3 + 1] << 8) | src[x * 3];
        break;
      case 8: out[x] = fromTable(src[x]); break;
      // The high nibble holds the left pixel. For example, x = 3 takes byte 1's low nibble.
      case 4: out[x] = fromTable((src[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF); break;
      // The most significant bit comes first. For example, x = 10 reads byte 1 shifted right by 5.
      case 1: out[x] = fromTable((src[x / 8] >> (7 - (x & 7))) & 1); break;
      default: out[x] = 0; break;
    }
  }
}

// Palette size for 1, 4 and 8 bits. A biClrUsed of 0, or one not below 2^bits, means the full
// table: 8 bits with biClrUsed 16 gives 16 entries, and 4 bits with 0 gives 16.
int ColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int most = 1 << h.biBitCount;
  return h.biClrUsed && (int)h.biClrUsed < most ? (int)h.biClrUsed : most;
}

// DIB rows are padded to 4 bytes. For example, width 5 at 24 bits is (120 + 31) / 32 = 4 words,
// which is 16 bytes.
size_t DibStride(int width, int bitCount) { return (((size_t)width * bitCount + 31) / 32) * 4; }

}  // namespace

// Storage is one uint32_t per pixel at every depth. 16384 x 16384 is exactly 2^28 and is accepted,
// while one pixel more in either direction is refused.
Bitmap* NewBitmap(int width, int height, int bitsPixel) {
  if (width <= 0 || height <= 0 || (int64_t)width * height > kMaxPixels) return nullptr;
  Bitmap* bitmap = new Bitmap();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPixel = bitsPixel;
  // Zero-filled, so a new bitmap is black.
  bitmap->owned.assign((size_t)width * height, 0);
  bitmap->bits = bitmap->owned.data();
  Register(bitmap);
  return bitmap;
}

}  // namespace win32compat::gdi

using namespace win32compat::gdi;

// A recursive mutex, so a thread already holding the GDI lock can take it again in a nested call
// without deadlocking.
#define KW_GDI_LOCK std::lock_guard<std::recursive_mutex> kwGdiGuard(Lock())

HBITMAP win32compat::CreateSurface(int width, int height) {
  KW_GDI_LOCK;
  StockBitmap();
  Bitmap* bitmap = NewBitmap(width, height, 32);
  return bitmap ? reinterpret_cast<HBITMAP>(bitmap->handle) : nullptr;
}

bool win32compat::SurfacePixels(HBITMAP surface, win32compat::Pixels* pixels) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(surface);
  // Only 32-bit top-down bitmaps qualify, because the caller walks the rows from the top. 1-bit
  // bitmaps and bottom-up DIB sections are refused.
  if (!bitmap || !pixels || bitmap->bitsPixel != 32 || bitmap->bottomUp) return false;
  pixels->bits = bitmap->bits;
  pixels->width = bitmap->width;
  pixels->height = bitmap->height;
  return true;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  KW_GDI_LOCK;
  Bitmap* stockBitmap = StockBitmap();
  if (width < 0 || height < 0 || planes > 32 || bitsPerPixel > 32) return nullptr;
  // Every zero-sized request shares the stock bitmap's handle.
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(stockBitmap->handle);
  // Planes of 0 count as 1. Only a total of 1 bit gives a monochrome bitmap, so 8 bits in one
  // plane becomes 32.
  int depth = bitsPerPixel * std::max(1u, planes) == 1 ? 1 : 32;
  Bitmap* bitmap = NewBitmap(width, height, depth);
  if (!bitmap) return nullptr;
  if (bits) {
    // Device-dependent rows, top-down, padded to 16 bits.
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // Monochrome rows are padded to 16 bits: width 20 gives (35 / 16) x 2 = 4 bytes. 32-bit rows
    // are already aligned.
    size_t stride = depth == 1 ? ((size_t)(width + 15) / 16) * 2 : (size_t)width * 4;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + stride * y;
      uint32_t* out = bitmap->Row(y);
      for (int x = 0; x < width; ++x) {
        if (depth == 1) {
          // A set bit becomes white and a clear bit black, stored as full colours even in a 1-bit
          // bitmap.
          out[x] = (row[x / 8] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0;
        } else {
          uint32_t v;
          memcpy(&v, row + x * 4, 4);
          out[x] = v & 0xFFFFFF;
        }
      }
    }
  }
  return reinterpret_cast<HBITMAP>(bitmap->handle);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  KW_GDI_LOCK;
  Bitmap* stockBitmap = StockBitmap();
  DC* dc = FindDC(handle);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(stockBitmap->handle);
  // The new bitmap follows the DC's current bitmap: monochrome stays monochrome, and anything else
  // becomes 32 bits.
  Bitmap* bitmap = NewBitmap(width, height, dc->bitmap->bitsPixel == 1 ? 1 : 32);
  return bitmap ? reinterpret_cast<HBITMAP>(bitmap->handle) : nullptr;
}

HBITMAP CreateDIBSection(HDC handle, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  KW_GDI_LOCK;
  StockBitmap();
  // Cleared first, so every failure below leaves *bits null.
  if (bits) *bits = nullptr;
  if (handle && !FindDC(handle)) return nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return nullptr;
  }
  int width = h.biWidth;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if ((int64_t)width * height > kMaxPixels) return nullptr;
  // The pixels are calloc'd instead of kept in the owned vector, and the caller writes them
  // directly through *bits.
  void* memory = calloc((size_t)width * height, 4);
  if (!memory) return nullptr;
  Bitmap* bitmap = new Bitmap();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bits = static_cast<uint32_t*>(memory);
  bitmap->dibSection = true;
  // A positive height is the bottom-up DIB layout.
  bitmap->bottomUp = h.biHeight > 0;
  Register(bitmap);
  if (bits) *bits = memory;
  return reinterpret_cast<HBITMAP>(bitmap->handle);
}

int GetDIBits(HDC handle, HBITMAP bitmapHandle, UINT start, UINT lines, LPVOID bits,
              LPBITMAPINFO info, UINT usage) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(bitmapHandle);
  if (!FindDC(handle) || !bitmap || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // A biBitCount of 0 asks only for the bitmap's description. Its image size uses the same 4-byte
  // row padding as real DIB rows.
  if (h.biBitCount == 0) {
    // Describe the bitmap only.
    h.biWidth = bitmap->width;
    h.biHeight = bitmap->height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)bitmap->bitsPixel;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(DibStride(bitmap->width, h.biBitCount) * bitmap->height);
    return bitmap->height;
  }
  if (h.biBitCount != 32 && h.biBitCount != 24) return 0;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return 0;
  bool topDown = h.biHeight < 0;
  int height = topDown ? -h.biHeight : h.biHeight;
  int width = h.biWidth;
  size_t stride = DibStride(width, h.biBitCount);
  // With no buffer, only the size is reported.
  if (!bits) {
    h.biSizeImage = (DWORD)(stride * height);
    return height;
  }
  // Lines start..start+lines-1 of the DIB, counted from its bottom for a
  // bottom-up DIB; the bitmap's rows are aligned to the DIB's top.
  int copied = 0;
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    int64_t line = (int64_t)start + i;
    if (line >= height) break;
    int row = topDown ? (int)line : height - 1 - (int)line;  // DIB row from the top
    uint8_t* dst = out + stride * i;
    // DIB rows or columns beyond the bitmap are left zero, black, but they still count as copied.
    memset(dst, 0, stride);
    if (row < bitmap->height) {
      const uint32_t* src = bitmap->Row(row);
      int n = std::min(width, bitmap->width);
      for (int x = 0; x < n; ++x) {
        uint32_t v = src[x] & 0xFFFFFF;
        if (h.biBitCount == 32) {
          memcpy(dst + x * 4, &v, 4);
        } else {
          // 24-bit output uses the DIB byte order of blue, green, red.
          dst[x * 3] = (uint8_t)v;
          dst[x * 3 + 1] = (uint8_t)(v >> 8);
          dst[x * 3 + 2] = (uint8_t)(v >> 16);
        }
      }
    }
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC, HBITMAP bitmapHandle, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  KW_GDI_LOCK;
  Bitmap* bitmap = FindBitmap(bitmapHandle);
  if (!bitmap || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return 0;
  }
  int bitCount = h.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;
  bool topDown = h.biHeight < 0;
  int height = topDown ? -h.biHeight : h.biHeight;
  int width = h.biWidth;
  // The colour table follows the header at biSize bytes, so larger headers are skipped correctly.
  const RGBQUAD* colors =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
  int colorCount = ColorCount(h);
  size_t stride = DibStride(width, bitCount);
  std::vector<uint32_t> row((size_t)width);
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    int64_t line = (int64_t)start + i;
    if (line >= height) break;
    int y = topDown ? (int)line : height - 1 - (int)line;
    // The row is decoded even when it falls below the bitmap, so that line still counts in the
    // result.
    ReadDibRow(src + stride * i, bitCount, colors, colorCount, width, row.data());
    if (y < bitmap->height) {
      uint32_t* out = bitmap->Row(y);
      int n = std::min(width, bitmap->width);
      // Each pixel goes through StorePixel with the target bitmap rather than being copied as
      // decoded.
      for (int x = 0; x < n; ++x) out[x] = StorePixel(bitmap, row[x]);
    }
    ++copied;
  }
  return copied;
}

