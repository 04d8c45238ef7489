// Window pictures on Linux: the window layer paints the window, frame
// included, into its own pixels and writes them as a PNG (a window with its
// popup: both, laid over each other on the desktop's colour). Nothing needs
// to settle first, so one tick takes the picture; it is the same with or
// without an X display.
#include "Capture.h"

#include <stdio.h>

#include <utility>

#include "PngWriter.h"

std::string OutputPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

struct Photographer::State {};

Photographer::Photographer(std::string folder)
    : folder_(std::move(folder)), state_(new State()) {}

Photographer::~Photographer() = default;

bool Photographer::Shoot(HWND window, const char* base) {
  std::string path = OutputPath(folder_, std::string(base) + ".png");
  if (!KwSaveWindowPng(window, path.c_str())) {
    fprintf(stderr, "dialog-screenshots: cannot picture the window or write %s\n", path.c_str());
    return Finish(false);
  }
  return Finish(true);
}

bool Photographer::ShootWithPopup(HWND window, HWND popup, const char* base) {
  std::string path = OutputPath(folder_, std::string(base) + ".png");
  RECT area = AreaOf(window, popup);
  if (!KwSaveScreenPng(&area, path.c_str())) {
    fprintf(stderr, "dialog-screenshots: cannot picture the windows or write %s\n", path.c_str());
    return Finish(false);
  }
  return Finish(true);
}

bool Photographer::Finish(bool ok) {
  failed_ = failed_ || !ok;
  return true;
}
