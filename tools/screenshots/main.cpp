// dialog-screenshots: opens both editing dialogs on a realistic schedule and
// saves a picture of each window as it appears on screen, for the README.
// Windows only: it shows the real controls (scripts/dialog-screenshots.sh runs
// it under Wine, in a virtual desktop).
//
//   dialog-screenshots OUTPUT_FOLDER
//
// Writes, as 24-bit BMPs of the whole window (caption and frame included):
//   schedule-list.bmp      the list of rules, one row selected
//   schedule-property.bmp  the property dialog of the special-day rule
// Exit status: 0 when both pictures were written, 1 when a picture could not
// be taken or written, 2 on a usage error.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "MaskSchedule.h"

namespace {

const char kListCaption[] = "Hidden zones schedule plan";
const char kPropertyCaption[] = "Hidden zone schedule property";
// Controls of the list dialog.
const int kRuleList = 1295;
const int kEditButton = 1314;

// Rows of the list: the one selected in the list's picture and the
// special-day rule whose property dialog is pictured.
const int kSelectedRow = 2;
const int kSpecialDayRow = 6;

const UINT kTickMs = 50;
// A window counts as painted once this many captures in a row, one tick
// apart, are identical.
const int kStableCaptures = 4;
// Ticks without progress before the program gives up (about 30 s).
const int kPatienceTicks = 600;

CKwMaskScheduleKws Unit(int id, const char* name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  snprintf(unit.szName, sizeof(unit.szName), "%s", name);
  return unit;
}

struct RuleSpec {
  int hour, minute;
  const char* days;  // seven '0'/'1' from Sunday, or null for a special day
  int year, month, day;
  int enable[KW_VIEW_COUNT], mask[KW_VIEW_COUNT];
  int units[4];  // unit ids, 0 ends
};

// A shop's week: day and night switching of the entrance and cash desk
// views, the stock room on delivery days, the car park overnight, and a
// Christmas special day.
const RuleSpec kRules[] = {
    {8, 0, "0111110", 0, 0, 0, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 2, 0}},
    {8, 0, "0111110", 0, 0, 0, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {2, 0}},
    {18, 30, "0111110", 0, 0, 0, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 2, 3, 0}},
    {7, 5, "0100010", 0, 0, 0, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {3, 0}},
    {22, 0, "1111111", 0, 0, 0, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {4, 0}},
    {6, 0, "1111111", 0, 0, 0, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {4, 0}},
    {9, 0, nullptr, 2026, 12, 25, {1, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {1, 4, 0}},
};

void AddRules(CKwMaskSchedule& schedule, CKwMaskScheduleKwsArray& units) {
  for (const RuleSpec& spec : kRules) {
    MASK_SCHEDULE rule;
    // A fixed date under the time of day keeps the pictures the same on
    // every run (the time picker shows stTime).
    rule.stTime.wYear = 2026;
    rule.stTime.wMonth = 12;
    rule.stTime.wDayOfWeek = 1;
    rule.stTime.wDay = 21;
    rule.stTime.wHour = (WORD)spec.hour;
    rule.stTime.wMinute = (WORD)spec.minute;
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      rule.bEnable[v] = spec.enable[v];
      rule.bMask[v] = spec.mask[v];
    }
    if (spec.days) {
      for (int d = 0; d < 7; ++d) rule.bWeekDay[d] = spec.days[d] == '1';
    } else {
      rule.bSpecialDay = 1;
      memset(&rule.stDate, 0, sizeof(rule.stDate));
      rule.stDate.wYear = (WORD)spec.year;
      rule.stDate.wMonth = (WORD)spec.month;
      rule.stDate.wDay = (WORD)spec.day;
    }
    for (int u = 0; spec.units[u]; ++u)
      for (int i = 0; i < units.GetSize(); ++i)
        if (units.GetAt(i).nId == spec.units[u]) rule.arKws.Add(units.GetAt(i));
    schedule.Add(&rule);
  }
}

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

bool Capture(HWND window, Picture* picture) {
  RECT r;
  if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return false;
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

HWND FindDialog(const char* caption) {
  HWND window = FindWindowA("#32770", caption);
  return window && IsWindowVisible(window) ? window : nullptr;
}

// Takes the picture of one window once it has finished painting: the first
// call repaints the whole window (frame, client area, every control) at
// once, later calls capture it until the picture stops changing, then write
// it. Returns true when the picture is written (or could not be).
class Photographer {
 public:
  explicit Photographer(std::string folder) : folder_(std::move(folder)) {}

  bool Shoot(HWND window, const char* file) {
    if (!started_) {
      RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      started_ = true;
      stable_ = 0;
      last_ = Picture();
      return false;
    }
    Picture now;
    if (!Capture(window, &now)) {
      fprintf(stderr, "dialog-screenshots: cannot capture the window for %s\n", file);
      return Finish(false);
    }
    stable_ = now == last_ ? stable_ + 1 : 0;
    last_ = std::move(now);
    if (stable_ + 1 < kStableCaptures) return false;
    std::string path = folder_ + "\\" + file;
    if (!WriteBmp(last_, path)) {
      fprintf(stderr, "dialog-screenshots: cannot write %s\n", path.c_str());
      return Finish(false);
    }
    return Finish(true);
  }

  bool failed() const { return failed_; }

 private:
  bool Finish(bool ok) {
    failed_ = failed_ || !ok;
    started_ = false;
    return true;
  }

  std::string folder_;
  bool started_ = false;
  bool failed_ = false;
  int stable_ = 0;
  Picture last_;
};

Photographer* g_photographer = nullptr;
int g_step = 0;

const char* const kStepNames[] = {
    "the list dialog appears",
    "the list dialog is pictured",
    "the property dialog appears",
    "the property dialog is pictured",
    "the property dialog closes",
};

// One step per timer tick, inside the dialogs' own modal loops. Clicks and
// commands are posted, never sent: Edit opens a nested modal dialog, which
// must not block this callback.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  static int idle = 0;
  static int seen_step = -1;
  if (g_step != seen_step) {
    seen_step = g_step;
    idle = 0;
  }
  if (g_step < 5 && ++idle > kPatienceTicks) {
    fprintf(stderr, "dialog-screenshots: gave up waiting until %s\n", kStepNames[g_step]);
    ExitProcess(1);
  }
  HWND list = FindDialog(kListCaption);
  HWND property = FindDialog(kPropertyCaption);
  switch (g_step) {
    case 0:
      if (!list) return;
      SendDlgItemMessageA(list, kRuleList, LB_SETCURSEL, kSelectedRow, 0);
      ++g_step;
      return;
    case 1:
      if (!list || !g_photographer->Shoot(list, "schedule-list.bmp")) return;
      SendDlgItemMessageA(list, kRuleList, LB_SETCURSEL, kSpecialDayRow, 0);
      PostMessageA(GetDlgItem(list, kEditButton), BM_CLICK, 0, 0);
      ++g_step;
      return;
    case 2:
      if (property) ++g_step;
      return;
    case 3:
      if (!property || !g_photographer->Shoot(property, "schedule-property.bmp")) return;
      PostMessageA(property, WM_COMMAND, IDCANCEL, 0);
      ++g_step;
      return;
    case 4:
      if (property || !list) return;
      PostMessageA(list, WM_COMMAND, IDCANCEL, 0);
      ++g_step;
      return;
    default:
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: dialog-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  Photographer photographer(argv[1]);
  g_photographer = &photographer;

  CKwMaskScheduleKwsArray units;
  const CKwMaskScheduleKws all[] = {Unit(1, "Entrance"), Unit(2, "Cash desk"),
                                    Unit(3, "Stock room"), Unit(4, "Parking"),
                                    Unit(5, "Loading bay")};
  for (CKwMaskScheduleKws unit : all) units.Add(unit);

  CKwMaskSchedule schedule;
  schedule.Create();
  AddRules(schedule, units);

  UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, &Tick);
  CKwMaskScheduleDlg dialog;
  unsigned int result = dialog.DoModal(&schedule, &units, nullptr);
  KillTimer(nullptr, timer);
  if (result != 2 || g_step < 5) {
    fprintf(stderr, "dialog-screenshots: the dialog ended with %u before %s\n", result,
            g_step < 5 ? kStepNames[g_step] : "the end");
    return 1;
  }
  return photographer.failed() ? 1 : 0;
}
