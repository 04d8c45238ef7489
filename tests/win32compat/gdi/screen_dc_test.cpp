// The screen's device context and the device contexts made from it, against
// what Wine answers: one source, run under Wine and natively.
//
// A host that draws off screen makes a bitmap compatible with the screen
// (CreateCompatibleBitmap(GetDC(NULL), ...)) and expects colours in it; a
// memory DC starts with a 1x1 monochrome bitmap until one is selected, so a
// bitmap compatible with a fresh memory DC is monochrome. The device's
// capabilities are the display's (32 bits per pixel) for every DC.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct BitmapShape {
  LONG width, height;
  WORD bitsPixel;
};

BitmapShape ShapeOf(HGDIOBJ bitmap) {
  BITMAP bm = {};
  if (GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm)) return BitmapShape{0, 0, 0};
  return BitmapShape{bm.bmWidth, bm.bmHeight, bm.bmBitsPixel};
}

TEST(ScreenDc, TheScreenHasTheDisplaysDepth) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(ScreenDc, ABitmapCompatibleWithTheScreenKeepsColours) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
  ASSERT_NE(bitmap, nullptr);
  BitmapShape shape = ShapeOf(bitmap);
  EXPECT_EQ(shape.width, 8);
  EXPECT_EQ(shape.height, 4);
  EXPECT_EQ(shape.bitsPixel, 32);

  // Drawn into through a memory DC made from the screen's.
  HDC memory = CreateCompatibleDC(screen);
  ASSERT_NE(memory, nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const COLORREF kColours[] = {RGB(10, 200, 30), RGB(255, 0, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
  for (int i = 0; i < 4; ++i) {
    SetPixel(memory, i, 1, kColours[i]);
    EXPECT_EQ(GetPixel(memory, i, 1), kColours[i]) << "pixel " << i;
  }
  RECT all = {0, 0, 8, 4};
  HBRUSH brush = CreateSolidBrush(RGB(40, 90, 160));
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  EXPECT_EQ(GetPixel(memory, 7, 3), RGB(40, 90, 160));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

TEST(ScreenDc, MemoryDcsKeepTheirMonochromeBitmapUntilOneIsSelected) {
  HDC screen = GetDC(nullptr);
  struct Case {
    const char* name;
    HDC from;
  };
  for (const Case& c : {Case{"CreateCompatibleDC(NULL)", nullptr}, Case{"CreateCompatibleDC(screen)", screen}}) {
    HDC memory = CreateCompatibleDC(c.from);
    ASSERT_NE(memory, nullptr) << c.name;
    EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC)) << c.name;
    BitmapShape held = ShapeOf(GetCurrentObject(memory, OBJ_BITMAP));
    EXPECT_EQ(held.width, 1) << c.name;
    EXPECT_EQ(held.height, 1) << c.name;
    EXPECT_EQ(held.bitsPixel, 1) << c.name;
    // The device is still the display.
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32) << c.name;
    // A bitmap compatible with it is as deep as the bitmap it holds.
    HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);
    EXPECT_EQ(ShapeOf(mono).bitsPixel, 1) << c.name;
    DeleteObject(mono);
    // With a colour bitmap selected, compatible bitmaps are colour ones.
    HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = SelectObject(memory, colour);
    HBITMAP second = CreateCompatibleBitmap(memory, 4, 4);
    EXPECT_EQ(ShapeOf(second).bitsPixel, 32) << c.name;
    DeleteObject(second);
    SelectObject(memory, old);
    DeleteObject(colour);
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace
