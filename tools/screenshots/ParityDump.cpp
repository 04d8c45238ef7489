// The layout and row pictures of dialog-screenshots --parity (formats in
// ParityDump.h).
#include "ParityDump.h"

#include "Capture.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// Never a colour of a row: a pixel the row drawing left alone keeps it.
const uint32_t kUntouched = 0x123456;

// Owns one stdio file: the destructor closes it unless Close did, so early returns leave no file
// open, and copying is deleted so two objects never close the same FILE.
class File {
 public:
  File(const std::string& path, const char* mode) : f_(fopen(path.c_str(), mode)) {}
  ~File() {
    if (f_) fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  FILE* get() const { return f_; }
  // Closes the file; false when anything written was lost.
  bool Close() {
    // A file that never opened counts as a failure.
    if (!f_) return false;
    // ferror is read before fclose because the writes' own results are not checked; fclose then
    // also reports a failed final flush.
    bool ok = !ferror(f_);
    ok = fclose(f_) == 0 && ok;
    // Cleared so the destructor does not close it again.
    f_ = nullptr;
    return ok;
  }

 private:
  FILE* f_;
};

}  // namespace

bool WriteLayout(HWND dialog, const std::string& path, HWND popup) {
  RECT window;
  RECT client;
  POINT origin = {0, 0};
  if (!GetWindowRect(dialog, &window) || !GetClientRect(dialog, &client) ||
      !ClientToScreen(dialog, &origin))
    return false;
  // The offsets below are relative to the union of dialog and popup: a dialog at screen left 100
  // with a popup reaching to 90 gives a picture left of 90 and a dialog left of 10.
  RECT picture = AreaOf(dialog, popup);
  File f(path, "wb");
  if (!f.get()) return false;
  fprintf(f.get(), "window %ld %ld\n", (long)(picture.right - picture.left),
          (long)(picture.bottom - picture.top));
  // GetClientRect's left and top are 0, so its right and bottom are the client's width and height.
  fprintf(f.get(), "client %ld %ld %ld %ld\n", (long)(origin.x - picture.left),
          (long)(origin.y - picture.top), (long)client.right, (long)client.bottom);
  if (popup)
    fprintf(f.get(), "dialog %ld %ld %ld %ld\n", (long)(window.left - picture.left),
            (long)(window.top - picture.top), (long)(window.right - window.left),
            (long)(window.bottom - window.top));
  // Walks the direct children in z-order, the order Comparison matches controls by.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = "";
    // Longer class names are cut to 63 characters; if the call fails the empty name stays.
    GetClassNameA(child, cls, sizeof(cls));
    RECT r;
    if (!GetWindowRect(child, &r)) return false;
    // Maps both corners from screen into the dialog's client coordinates, the frame Comparison
    // uses for controls and popups.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    fprintf(f.get(), "control %d %s %ld %ld %ld %ld\n", GetDlgCtrlID(child), cls, (long)r.left,
            (long)r.top, (long)r.right, (long)r.bottom);
  }
  if (popup) {
    char cls[64] = "";
    GetClassNameA(popup, cls, sizeof(cls));
    RECT r;
    if (!GetWindowRect(popup, &r)) return false;
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    fprintf(f.get(), "popup %s %ld %ld %ld %ld\n", cls, (long)r.left, (long)r.top, (long)r.right,
            (long)r.bottom);
  }
  return f.Close();
}

bool WriteRows(HWND dialog, int listId, const std::string& picturePath,
               const std::string& layoutPath) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return false;
  int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  int rowHeight = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  RECT listClient;
  if (count <= 0 || rowHeight <= 0 || !GetClientRect(list, &listClient)) return false;
  int width = listClient.right;
  // Two rows per item: unselected, then selected.
  int height = 2 * count * rowHeight;

  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Top-down, so row y starts at bits[y * width].
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  uint32_t* bits = nullptr;
  HBITMAP dib =
      CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  if (!dc || !dib || !bits) {
    if (dib) DeleteObject(dib);
    if (dc) DeleteDC(dc);
    return false;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  // Pixels the drawing never touches keep this colour and stand out in the picture.
  for (int i = 0; i < width * height; ++i) bits[i] = kUntouched;
  // Draws with the list's own font.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));

  File layout(layoutPath, "wb");
  bool ok = layout.get() != nullptr;
  if (ok) fprintf(layout.get(), "picture %d %d\n", width, height);
  for (int rule = 0; ok && rule < count; ++rule) {
    for (int selected = 0; selected < 2; ++selected) {
      DRAWITEMSTRUCT draw;
      memset(&draw, 0, sizeof(draw));
      draw.CtlType = ODT_LISTBOX;
      draw.CtlID = listId;
      draw.itemID = rule;
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = selected ? ODS_SELECTED : 0;
      draw.hwndItem = list;
      draw.hDC = dc;
      // With rows 18 high, item 2 selected is row 5: top 90, bottom 108.
      int top = (2 * rule + selected) * rowHeight;
      SetRect(&draw.rcItem, 0, top, width, top + rowHeight);
      draw.itemData = (ULONG_PTR)SendMessageA(list, LB_GETITEMDATA, rule, 0);
      // The dialog's owner-draw handler gets the memory DC, so it paints each row off screen at
      // rcItem.
      SendMessageA(dialog, WM_DRAWITEM, listId, reinterpret_cast<LPARAM>(&draw));
      fprintf(layout.get(), "row %d %s %d %d %d %d\n", rule, selected ? "selected" : "normal", 0,
              top, width, top + rowHeight);
    }
  }
  // The layout file is closed in any case; the picture is written only when the layout succeeded.
  ok = layout.Close() && ok;
  // Makes sure batched GDI drawing has reached the DIB before its bits are read.
  GdiFlush();

  if (ok) {
    File picture(picturePath, "wb");
    ok = picture.get() != nullptr;
    if (ok) {
      // Binary PPM header, then rows top to bottom of red, green, blue bytes taken from each
      // 32-bit pixel.
      fprintf(picture.get(), "P6\n%d %d\n255\n", width, height);
      std::vector<unsigned char> line((size_t)width * 3);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          uint32_t p = bits[(size_t)y * width + x];
          line[(size_t)x * 3] = (unsigned char)(p >> 16);
          line[(size_t)x * 3 + 1] = (unsigned char)(p >> 8);
          line[(size_t)x * 3 + 2] = (unsigned char)p;
        }
        // Errors here surface through ferror in Close.
        fwrite(line.data(), 1, line.size(), picture.get());
      }
      ok = picture.Close();
    }
  }
  // Font and bitmap are selected back out before the DIB and DC are deleted.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(dib);
  DeleteDC(dc);
  return ok;
}
