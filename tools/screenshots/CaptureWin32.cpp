// Window pictures on Windows: the screen under the window (or under a window
// and its popup), under Wine in a virtual desktop where Wine draws captions
// and frames itself, taken once the window has finished painting, written
// as a 24-bit BMP.
#include "Capture.h"

#include <stdio.h>
#include <string.h>

#include <utility>
#include <vector>

namespace {

// A window counts as painted once this many captures in a row, one tick
// apart, are identical.
const int kStableCaptures = 4;

// The pixels of a window as it is on screen, bottom-up 24-bit rows padded to
// four bytes, as a BMP file stores them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bits;

  bool operator==(const Picture& other) const {
    return width == other.width && height == other.height && bits == other.bits;
  }
};

BITMAPINFOHEADER PictureHeader(int width, int height) {
  BITMAPINFOHEADER header;
  memset(&header, 0, sizeof(header));
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;  // positive: bottom-up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

size_t Stride(int width) { return ((size_t)width * 3 + 3) & ~(size_t)3; }

bool Capture(const RECT& r, Picture* picture) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  int width = r.right - r.left, height = r.bottom - r.top;
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader = PictureHeader(width, height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (memory && dib && bits) {
    HGDIOBJ old = SelectObject(memory, dib);
    ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, old);
  }
  if (ok) {
    const unsigned char* begin = static_cast<const unsigned char*>(bits);
    picture->width = width;
    picture->height = height;
    picture->bits.assign(begin, begin + Stride(width) * (size_t)height);
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool WriteBmp(const Picture& picture, const std::string& path) {
  BITMAPINFOHEADER header = PictureHeader(picture.width, picture.height);
  BITMAPFILEHEADER file;
  memset(&file, 0, sizeof(file));
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + (DWORD)picture.bits.size();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = fwrite(&file, sizeof(file), 1, f) == 1 &&
                 fwrite(&header, sizeof(header), 1, f) == 1 &&
                 fwrite(picture.bits.data(), 1, picture.bits.size(), f) == picture.bits.size();
  return fclose(f) == 0 && written;
}

}  // namespace

std::string OutputPath(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// The first call repaints the whole window (frame, client area, every
// control) at once; later calls capture it until the picture stops
// changing, then write it.
struct Photographer::State {
  bool started = false;
  int stable = 0;
  Picture last;
};

Photographer::Photographer(std::string folder)
    : folder_(std::move(folder)), state_(new State()) {}

Photographer::~Photographer() = default;

bool Photographer::Shoot(HWND window, const char* base) { return ShootWithPopup(window, nullptr, base); }

bool Photographer::ShootWithPopup(HWND window, HWND popup, const char* base) {
  State& s = *state_;
  std::string file = std::string(base) + ".bmp";
  if (!s.started) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (popup)
      RedrawWindow(popup, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    s.started = true;
    s.stable = 0;
    s.last = Picture();
    return false;
  }
  Picture now;
  if (!Capture(AreaOf(window, popup), &now)) {
    fprintf(stderr, "dialog-screenshots: cannot capture the window for %s\n", file.c_str());
    return Finish(false);
  }
  s.stable = now == s.last ? s.stable + 1 : 0;
  s.last = std::move(now);
  if (s.stable + 1 < kStableCaptures) return false;
  std::string path = OutputPath(folder_, file);
  if (!WriteBmp(s.last, path)) {
    fprintf(stderr, "dialog-screenshots: cannot write %s\n", path.c_str());
    return Finish(false);
  }
  return Finish(true);
}

bool Photographer::Finish(bool ok) {
  failed_ = failed_ || !ok;
  state_->started = false;
  return true;
}
