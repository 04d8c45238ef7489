// Pictures of whole windows for dialog-screenshots. One implementation per
// platform, picked by CMake:
// - CaptureWin32.cpp: the screen under the window, caption and frame as the
//   window system drew them, once it stops changing; a 24-bit BMP.
// - CapturePosix.cpp: the Linux window layer's own rendering of the window,
//   frame included; a PNG.
#ifndef KW_SCREENSHOTS_CAPTURE_H
#define KW_SCREENSHOTS_CAPTURE_H

#include <windows.h>

#include <memory>
#include <string>

// A folder and a file name joined the platform's way.
std::string OutputPath(const std::string& folder, const std::string& name);

// The part of the screen a window and a popup of it (if any) cover
// together, in screen coordinates.
inline RECT AreaOf(HWND window, HWND popup) {
  RECT area = {0, 0, 0, 0};
  GetWindowRect(window, &area);
  RECT other;
  if (popup && GetWindowRect(popup, &other)) {
    if (other.left < area.left) area.left = other.left;
    if (other.top < area.top) area.top = other.top;
    if (other.right > area.right) area.right = other.right;
    if (other.bottom > area.bottom) area.bottom = other.bottom;
  }
  return area;
}

// Takes the picture of one window and writes it to the output folder as
// base plus the platform's extension (".bmp" or ".png"). Called once per
// timer tick, inside the dialog's modal loop, until it returns true: the
// picture is then written, or could not be (failed() tells, and the reason
// is on standard error). A platform may need several ticks (to let the
// window finish painting); the next window starts afresh.
class Photographer {
 public:
  explicit Photographer(std::string folder);
  ~Photographer();
  Photographer(const Photographer&) = delete;
  Photographer& operator=(const Photographer&) = delete;

  bool Shoot(HWND window, const char* base);
  // The same for the part of the screen a window and a popup of it cover
  // (the union of their window rectangles), the popup over the window.
  bool ShootWithPopup(HWND window, HWND popup, const char* base);
  bool failed() const { return failed_; }

 private:
  struct State;  // what a platform keeps between ticks

  bool Finish(bool ok);

  std::string folder_;
  std::unique_ptr<State> state_;
  bool failed_ = false;
};

#endif
