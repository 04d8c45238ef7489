// dialog-screenshots: opens both editing dialogs on a realistic schedule and
// saves a picture of each window, for the README and the parity check. The
// same program on both platforms: on Windows it pictures the real controls
// (scripts/dialog-screenshots.sh runs it under Wine, in a virtual desktop);
// on Linux the library's own window layer, off screen when there is no
// display (its thread timer drives the dialogs).
//
//   dialog-screenshots [--parity] OUTPUT_FOLDER
//
// Writes pictures of the whole window (caption and frame included), as a
// 24-bit BMP on Windows (the screen under the window) and as a PNG on Linux
// (the window layer's rendering, Capture.h):
//   schedule-list.bmp|png      the list of rules, one row selected
//   schedule-property.bmp|png  the property dialog of the special-day rule
//   schedule-calendar.bmp|png  the property dialog of a weekday rule made a
//                              special day, its month calendar dropped down
//                              (the screen under both windows)
//   message-box.bmp|png        the question a tool asks before it saves
//                              (MessageBoxA, Yes, No and Cancel)
// With --parity, also what dialog-parity-compare sets against the other
// platform's (formats in ParityDump.h): schedule-list.layout,
// schedule-property.layout and schedule-calendar.layout (window, client
// area, control and popup rectangles),
// rows.ppm and rows.layout (every rule as the list dialog draws its row),
// message-box.layout.
// Exit status: 0 when everything was written, 1 when a picture or file could
// not be taken or written, 2 on a usage error.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "Capture.h"
#include "MaskSchedule.h"
#include "ParityDump.h"

namespace {

const char kListCaption[] = "Hidden zones schedule plan";
const char kPropertyCaption[] = "Hidden zone schedule property";
// Controls of the list dialog.
const int kRuleList = 1295;
const int kEditButton = 1314;
// Controls of the property dialog.
const int kSpecialDay = 1325;
const int kDatePicker = 1320;

// Rows of the list: the one selected in the list's picture and the
// special-day rule whose property dialog is pictured.
const int kSelectedRow = 2;
const int kSpecialDayRow = 6;
// The weekday rule whose property dialog is pictured with the calendar, the
// date it is given and the day the calendar marks as today (fixed, so that
// the picture is the same on every day).
const int kWeekdayRow = 0;
const SYSTEMTIME kCalendarDate = {2026, 12, 1, 21, 0, 0, 0, 0};
const SYSTEMTIME kCalendarToday = {2026, 12, 5, 18, 0, 0, 0, 0};

const UINT kTickMs = 50;
// Ticks without progress before the program gives up (about 30 s).
const int kPatienceTicks = 600;

CKwMaskScheduleKws Unit(int id, const char* name) {
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = id;
  snprintf(unit.szName, sizeof(unit.szName), "%s", name);
  return unit;
}

struct RulePlan {
  int hour, minute;
  const char* days;  // seven '0'/'1' from Sunday, or null for a special day
  int year, month, day;
  int enable[KW_VIEW_COUNT], mask[KW_VIEW_COUNT];
  int units[4];  // unit ids, 0 ends
};

// A shop's week: day and night switching of the entrance and cash desk
// views, the stock room on delivery days, the car park overnight, and a
// Christmas special day.
const RulePlan kRules[] = {
    {8, 0, "0111110", 0, 0, 0, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 2, 0}},
    {8, 0, "0111110", 0, 0, 0, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}, {2, 0}},
    {18, 30, "0111110", 0, 0, 0, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 2, 3, 0}},
    {7, 5, "0100010", 0, 0, 0, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {3, 0}},
    {22, 0, "1111111", 0, 0, 0, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {4, 0}},
    {6, 0, "1111111", 0, 0, 0, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}, {4, 0}},
    {9, 0, nullptr, 2026, 12, 25, {1, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {1, 4, 0}},
};

void AddRules(CKwMaskSchedule& schedule, CKwMaskScheduleKwsArray& units) {
  for (const RulePlan& plan : kRules) {
    MASK_SCHEDULE rule;
    // A fixed date under the time of day keeps the pictures the same on
    // every run (the time picker shows stTime).
    rule.stTime.wYear = 2026;
    rule.stTime.wMonth = 12;
    rule.stTime.wDayOfWeek = 1;
    rule.stTime.wDay = 21;
    rule.stTime.wHour = (WORD)plan.hour;
    rule.stTime.wMinute = (WORD)plan.minute;
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      rule.bEnable[v] = plan.enable[v];
      rule.bMask[v] = plan.mask[v];
    }
    if (plan.days) {
      for (int d = 0; d < 7; ++d) rule.bWeekDay[d] = plan.days[d] == '1';
    } else {
      rule.bSpecialDay = 1;
      memset(&rule.stDate, 0, sizeof(rule.stDate));
      rule.stDate.wYear = (WORD)plan.year;
      rule.stDate.wMonth = (WORD)plan.month;
      rule.stDate.wDay = (WORD)plan.day;
    }
    for (int u = 0; plan.units[u]; ++u)
      for (int i = 0; i < units.GetSize(); ++i)
        if (units.GetAt(i).nId == plan.units[u]) rule.arKws.Add(units.GetAt(i));
    schedule.Add(&rule);
  }
}

HWND FindDialog(const char* caption) {
  HWND window = FindWindowA("#32770", caption);
  return window && IsWindowVisible(window) ? window : nullptr;
}

Photographer* g_photographer = nullptr;
std::string g_folder;
bool g_parity = false;
bool g_dumpFailed = false;
int g_step = 0;

// The parity files of one dialog (and, for the list, its rows; with a
// popup, of both).
void Dump(HWND dialog, const char* base, bool rows, HWND popup = nullptr) {
  if (!g_parity) return;
  std::string layout = OutputPath(g_folder, std::string(base) + ".layout");
  if (!WriteLayout(dialog, layout, popup)) {
    fprintf(stderr, "dialog-screenshots: cannot write %s\n", layout.c_str());
    g_dumpFailed = true;
  }
  if (rows && !WriteRows(dialog, kRuleList, OutputPath(g_folder, "rows.ppm"),
                         OutputPath(g_folder, "rows.layout"))) {
    fprintf(stderr, "dialog-screenshots: cannot draw or write the rows\n");
    g_dumpFailed = true;
  }
}

const char* const kStepNames[] = {
    "the list dialog appears",
    "the list dialog is pictured",
    "the property dialog appears",
    "the property dialog is pictured",
    "the property dialog closes",
    "the weekday rule's property dialog appears",
    "its date picker drops down",
    "the month calendar appears",
    "the property dialog and its calendar are pictured",
    "the property dialog closes again",
};
const int kSteps = sizeof(kStepNames) / sizeof(kStepNames[0]);

HWND Calendar(HWND property) {
  HWND calendar = reinterpret_cast<HWND>(SendDlgItemMessageA(property, kDatePicker, DTM_GETMONTHCAL, 0, 0));
  return calendar && IsWindowVisible(calendar) ? calendar : nullptr;
}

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
  if (g_step < kSteps && ++idle > kPatienceTicks) {
    fprintf(stderr, "dialog-screenshots: gave up waiting until %s\n", kStepNames[g_step]);
    exit(1);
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
      if (!list || !g_photographer->Shoot(list, "schedule-list")) return;
      Dump(list, "schedule-list", true);
      SendDlgItemMessageA(list, kRuleList, LB_SETCURSEL, kSpecialDayRow, 0);
      PostMessageA(GetDlgItem(list, kEditButton), BM_CLICK, 0, 0);
      ++g_step;
      return;
    case 2:
      if (property) ++g_step;
      return;
    case 3:
      if (!property || !g_photographer->Shoot(property, "schedule-property")) return;
      Dump(property, "schedule-property", false);
      PostMessageA(property, WM_COMMAND, IDCANCEL, 0);
      ++g_step;
      return;
    case 4:
      if (property || !list) return;
      SendDlgItemMessageA(list, kRuleList, LB_SETCURSEL, kWeekdayRow, 0);
      PostMessageA(GetDlgItem(list, kEditButton), BM_CLICK, 0, 0);
      ++g_step;
      return;
    case 5:
      if (property) ++g_step;
      return;
    case 6: {
      if (!property) return;
      // A special day after all: the date picker takes over from the
      // weekdays, and its button drops the calendar down.
      SendDlgItemMessageA(property, kSpecialDay, BM_CLICK, 0, 0);
      SYSTEMTIME date = kCalendarDate;
      SendDlgItemMessageA(property, kDatePicker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&date);
      HWND picker = GetDlgItem(property, kDatePicker);
      RECT client;
      GetClientRect(picker, &client);
      LPARAM button = MAKELPARAM(client.right - 8, client.bottom / 2);
      PostMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, button);
      PostMessageA(picker, WM_LBUTTONUP, 0, button);
      ++g_step;
      return;
    }
    case 7: {
      HWND calendar = property ? Calendar(property) : nullptr;
      if (!calendar) return;
      SYSTEMTIME today = kCalendarToday;
      SendMessageA(calendar, MCM_SETTODAY, 0, (LPARAM)&today);
      ++g_step;
      return;
    }
    case 8: {
      HWND calendar = property ? Calendar(property) : nullptr;
      if (!calendar || !g_photographer->ShootWithPopup(property, calendar, "schedule-calendar")) return;
      Dump(property, "schedule-calendar", false, calendar);
      PostMessageA(property, WM_COMMAND, IDCANCEL, 0);
      ++g_step;
      return;
    }
    case 9:
      if (property || !list) return;
      PostMessageA(list, WM_COMMAND, IDCANCEL, 0);
      ++g_step;
      return;
    default:
      return;
  }
}

// The message box: pictured once it is up, then cancelled.
const char kBoxCaption[] = "maskschedule";
bool g_boxPictured = false;

void CALLBACK BoxTick(HWND, UINT, UINT_PTR, DWORD) {
  static int idle = 0;
  if (++idle > kPatienceTicks) {
    fprintf(stderr, "dialog-screenshots: gave up waiting until the message box is pictured\n");
    exit(1);
  }
  HWND box = FindDialog(kBoxCaption);
  if (!box || g_boxPictured || !g_photographer->Shoot(box, "message-box")) return;
  Dump(box, "message-box", false);
  g_boxPictured = true;
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (arg < argc && strcmp(argv[arg], "--parity") == 0) {
    g_parity = true;
    ++arg;
  }
  if (argc - arg != 1) {
    fprintf(stderr, "usage: dialog-screenshots [--parity] OUTPUT_FOLDER\n");
    return 2;
  }
  g_folder = argv[arg];
  Photographer photographer(g_folder);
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
  if (result != 2 || g_step < kSteps) {
    fprintf(stderr, "dialog-screenshots: the dialog ended with %u before %s\n", result,
            g_step < kSteps ? kStepNames[g_step] : "the end");
    return 1;
  }
  timer = SetTimer(nullptr, 0, kTickMs, &BoxTick);
  int answer = MessageBoxA(nullptr, "Save changes to site.kws?", kBoxCaption,
                           MB_YESNOCANCEL | MB_ICONQUESTION);
  KillTimer(nullptr, timer);
  if (answer != IDCANCEL || !g_boxPictured) {
    fprintf(stderr, "dialog-screenshots: the message box ended with %d before it was pictured\n",
            answer);
    return 1;
  }
  return photographer.failed() || g_dumpFailed ? 1 : 0;
}
