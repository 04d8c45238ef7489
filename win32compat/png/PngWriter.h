// Pictures of surfaces: 32-bit pixels written as PNG files (libpng), for
// screenshots of windows and for tests that compare renderings. Not part of
// the window layer, which has no use for PNG: a small library of its own
// (Win32CompatPng) on the layer's pixels (Surface.h), linked by the
// screenshot program and the tests, so that nothing shipped needs libpng.
//
// Checklist of what it implements:
// - 8-bit RGB, no alpha (the pixels' top byte is ignored), no interlace.
// - Deterministic bytes: the same pixels always give the same file (no time
//   chunk, no text chunks, fixed compression and filter settings).
#ifndef KW_PNG_WRITER_H
#define KW_PNG_WRITER_H

#include <vector>

#include "Surface.h"

// The PNG encoding of pixels into png (replacing its contents). False, with
// png empty, when the pixels are not a valid picture (null bits, a size not
// positive) or libpng fails.
bool KwEncodePng(const win32compat::Pixels& pixels, std::vector<unsigned char>* png);

// Writes pixels to path as a PNG, replacing the file. False when the
// picture cannot be encoded or the file cannot be written completely (a
// partly written file is removed).
bool KwWritePng(const char* path, const win32compat::Pixels& pixels);

// Paints a top-level window (or the top-level window of a child), frame
// included, and writes its pixels to path as a PNG (win32compat::WindowPixels).
// Returns 1 on success, 0 when the window is unknown, has no pixels or the
// file cannot be written.
int KwSaveWindowPng(HWND window, const char* path);

// Writes a part of the screen (screen coordinates) to path as a PNG: every
// visible top-level window painted, frames included, the younger over the
// older, on the desktop colour (win32compat::ScreenPixels). Returns 1 on
// success, 0 for an empty area or when the file cannot be written.
int KwSaveScreenPng(const RECT* area, const char* path);

#endif
