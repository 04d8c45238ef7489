// A host of MaskSchedule.dll as a program built with Microsoft's compiler
// uses it: the Microsoft C++ ABI, the installed headers and the import
// library MaskSchedule.lib, on the C runtime alone (msvcrt.dll; no C++
// standard library, no test framework). Run under Wine by run-host-test.sh;
// prints one line per failed check and exits 0 only when every check held.
//
// It finds its files next to itself: schedule.bin (written by the Linux
// build, see WriteFixture.cpp), and writes saved.bin and its log (its own
// name, extension .log) there.
// The dialogs need a display (DISPLAY; a virtual one in the scripts).
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "FixtureRules.h"
#include "MaskSchedule.h"

// The lists carry a table pointer, so the records holding them are not
// standard-layout types; the compiler still gives their members' offsets
// exactly, which is what is checked.
#pragma clang diagnostic ignored "-Winvalid-offsetof"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what, int line) {
  if (!ok) {
    printf("FAILED line %d: %s\n", line, what);
    ++g_failures;
  }
}
#define CHECK(cond) Expect((cond), #cond, __LINE__)

char g_dir[MAX_PATH];  // the folder of this program, with its separator
char g_log[MAX_PATH];  // the library's log: this program's path, extension .log

void PathNextToMe(const char* name, char* out) {
  strcpy(out, g_dir);
  strcat(out, name);
}

// One switch command as MaskSwitch received it.
struct Received {
  int nId;
  int bMask[KW_VIEW_COUNT];
  int bSet[KW_VIEW_COUNT];
  WORD wHour;
  WORD wMinute;
};

// The host's schedule: records each command with the time of the OnTimer
// call that delivered it. With nFaultId set, MaskSwitch faults (writes
// through a null pointer) for that unit instead.
class CHostSchedule : public CKwMaskSchedule {
 public:
  CHostSchedule() : m_nCount(0), m_nFaultId(0), m_pNow(0) {}
  void MaskSwitch(CKwMaskScheduleKwsSwitch& sw) override {
    if (sw.stKws.nId == m_nFaultId) {
      volatile int* nowhere = 0;
      *nowhere = 1;
    }
    if (m_nCount == kMax) return;
    Received& r = m_received[m_nCount++];
    r.nId = sw.stKws.nId;
    memcpy(r.bMask, sw.bMask, sizeof(r.bMask));
    memcpy(r.bSet, sw.bSet, sizeof(r.bSet));
    r.wHour = m_pNow ? m_pNow->wHour : 0;
    r.wMinute = m_pNow ? m_pNow->wMinute : 0;
  }

  static const int kMax = 32;
  Received m_received[kMax];
  int m_nCount;
  int m_nFaultId;
  const SYSTEMTIME* m_pNow;
};

// Monday 14 December 2026, every minute from 00:00 to 23:59.
void RunThroughADay(CHostSchedule& host) {
  SYSTEMTIME now;
  memset(&now, 0, sizeof(now));
  now.wYear = 2026;
  now.wMonth = 12;
  now.wDay = 14;
  now.wDayOfWeek = 1;
  host.m_pNow = &now;
  for (int minute = 0; minute < 24 * 60; ++minute) {
    now.wHour = static_cast<WORD>(minute / 60);
    now.wMinute = static_cast<WORD>(minute % 60);
    host.OnTimer(&now);
  }
  host.m_pNow = 0;
}

const Received* Find(const CHostSchedule& host, int id, int hour) {
  for (int i = 0; i < host.m_nCount; ++i)
    if (host.m_received[i].nId == id && host.m_received[i].wHour == hour) return &host.m_received[i];
  return 0;
}

bool ReadWhole(const char* path, char* buffer, size_t capacity, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  *size = fread(buffer, 1, capacity, f);
  fclose(f);
  return *size < capacity;
}

// The records and objects the host allocates, as the header states them.
#define KW_P sizeof(void*)
#define KW_ROUND(n, to) (((n) + (to)-1) / (to) * (to))
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME");
static_assert(sizeof(CKwMaskScheduleKws) == 264 && offsetof(CKwMaskScheduleKws, szName) == 4, "unit");
static_assert(offsetof(MASK_SCHEDULE, bEnable) == 20 && offsetof(MASK_SCHEDULE, stTime) == 40 &&
                  offsetof(MASK_SCHEDULE, bSpecialDay) == 56 && offsetof(MASK_SCHEDULE, bWeekDay) == 60 &&
                  offsetof(MASK_SCHEDULE, stDate) == 60,
              "rule fields");
static_assert(sizeof(CKwMaskScheduleKwsArray) == KW_ROUND(4 * KW_P + 4, KW_P), "list");
static_assert(offsetof(MASK_SCHEDULE, arKws) == KW_ROUND(88, KW_P), "rule: units");
static_assert(sizeof(MASK_SCHEDULE) == KW_ROUND(88, KW_P) + KW_ROUND(4 * KW_P + 4, KW_P), "rule");
static_assert(offsetof(MASK_SCHEDULE_EX, bActive) == sizeof(MASK_SCHEDULE), "stored rule");
static_assert(offsetof(CKwMaskScheduleKwsSwitch, bMask) == 264 &&
                  offsetof(CKwMaskScheduleKwsSwitch, bSet) == 284 &&
                  sizeof(CKwMaskScheduleKwsSwitch) == 304,
              "switch command");
static_assert(sizeof(MASK_SCHEDULE_VIEW_STATE) == 28 && sizeof(MASK_SCHEDULE_UNIT_STATE) == 404,
              "state records");
static_assert(offsetof(CKwMaskScheduleKwsArray::CNode, item) == 2 * KW_P &&
                  offsetof(CKwMaskScheduleKwsArray::CNode, nIndex) == 2 * KW_P + 264,
              "list node");
static_assert(sizeof(CKwMaskSchedule) == 2 * KW_P, "schedule object: table and engine");
static_assert(sizeof(CKwMaskScheduleArray) ==
                  KW_ROUND(KW_ROUND(4 * KW_P + 4, KW_P), alignof(CRITICAL_SECTION)) +
                      sizeof(CRITICAL_SECTION),
              "rule list: the list and its section");
static_assert(sizeof(CKwMaskScheduleDlg) == 12 * KW_P + 120 + 2 * KW_P &&
                  sizeof(CKwMaskScheduleEditDlg) == 12 * KW_P + 120 + 3 * KW_P,
              "dialog objects");

// The list fields behind the table pointer, as the inline GetAt reads them.
struct ListView : CKwMaskScheduleKwsArray {
  static void Check() {
    ListView v;
    const char* base = reinterpret_cast<const char*>(&v);
    CHECK(reinterpret_cast<const char*>(&v.m_pHead) - base == (ptrdiff_t)KW_P);
    CHECK(reinterpret_cast<const char*>(&v.m_pCursor) - base == (ptrdiff_t)(3 * KW_P));
    CHECK(reinterpret_cast<const char*>(&v.m_nCount) - base == (ptrdiff_t)(4 * KW_P));
  }
};

void TestLoadSaveAndList() {
  char fixture[MAX_PATH], saved[MAX_PATH];
  PathNextToMe("schedule.bin", fixture);
  PathNextToMe("saved.bin", saved);
  CHostSchedule host;
  CHECK(host.Create() == 1);
  CHECK(host.Load(fixture) == 1);

  // The live list, read through the inline GetAt and GetSize the host
  // compiled itself.
  CKwMaskScheduleArray& rules = host.GetScheduleArray();
  CHECK(rules.GetSize() == 4);
  if (rules.GetSize() == 4) {
    CHECK(rules.GetAt(0).stTime.wHour == 8 && rules.GetAt(0).arKws.GetSize() == 2);
    CHECK(rules.GetAt(0).arKws.GetAt(1).nId == 2 && strcmp(rules.GetAt(0).arKws.GetAt(1).szName, "Lobby") == 0);
    CHECK(rules.GetAt(1).bEnable[1] == 1 && rules.GetAt(1).arKws.GetAt(1).nId == 3);
    CHECK(rules.GetAt(2).stTime.wMinute == 30 && rules.GetAt(2).bMask[0] == 0);
    CHECK(rules.GetAt(3).bSpecialDay == 1 && rules.GetAt(3).stDate.wDay == 25 &&
          strcmp(rules.GetAt(3).arKws.GetAt(0).szName, "Yard") == 0);
    CHECK(rules.GetAt(3).bActive == 1);
  }

  // Saved again, the file is the Linux build's byte for byte.
  DeleteFileA(saved);
  CHECK(host.Save(saved) == 1);
  static char expected[65536], actual[65536];
  size_t expectedSize = 0, actualSize = 0;
  CHECK(ReadWhole(fixture, expected, sizeof(expected), &expectedSize));
  CHECK(ReadWhole(saved, actual, sizeof(actual), &actualSize));
  CHECK(expectedSize == actualSize && expectedSize > 0 && memcmp(expected, actual, expectedSize) == 0);

  // Rules the host adds itself (its own copies of the records, deep-copied
  // by the library) are saved the same way.
  CHostSchedule built;
  built.Create();
  CHECK(KwAddFixtureRules(built) == 4);
  DeleteFileA(saved);
  CHECK(built.Save(saved) == 1);
  CHECK(ReadWhole(saved, actual, sizeof(actual), &actualSize));
  CHECK(expectedSize == actualSize && memcmp(expected, actual, expectedSize) == 0);
  built.Destroy();
  host.Destroy();
}

void TestOnTimerThroughADay() {
  char fixture[MAX_PATH];
  PathNextToMe("schedule.bin", fixture);
  CHostSchedule* host = new CHostSchedule;  // the host allocates the object
  CHECK(host->Create() == 1);
  CHECK(host->Load(fixture) == 1);
  RunThroughADay(*host);

  // 08:00: units 1, 2, 3, unit 2's commands of both rules merged into one;
  // 18:30: unit 1. The special day is another date.
  CHECK(host->m_nCount == 4);
  const Received* gate = Find(*host, 1, 8);
  const Received* lobby = Find(*host, 2, 8);
  const Received* yard = Find(*host, 3, 8);
  const Received* evening = Find(*host, 1, 18);
  CHECK(gate && gate->wMinute == 0 && gate->bSet[0] && gate->bMask[0] == 1 && gate->bSet[2] &&
        gate->bMask[2] == 0 && !gate->bSet[1] && !gate->bSet[4]);
  CHECK(lobby && lobby->bSet[0] && lobby->bSet[1] && lobby->bSet[2] && lobby->bMask[1] == 1);
  CHECK(yard && yard->bSet[1] && yard->bMask[1] == 1 && !yard->bSet[0] && !yard->bSet[4]);
  CHECK(evening && evening->wMinute == 30 && evening->bSet[0] && evening->bMask[0] == 0);
  delete host;  // through the exported virtual destructor
}

void TestGuardCatchesAFaultInMaskSwitch() {
  char fixture[MAX_PATH];
  PathNextToMe("schedule.bin", fixture);
  CHostSchedule host;
  host.m_nFaultId = 2;  // Lobby's command faults
  CHECK(host.Create() == 1);
  CHECK(host.Load(fixture) == 1);
  RunThroughADay(host);
  // The fault cost only that command: the others arrived, and the day went on.
  CHECK(host.m_nCount == 3);
  CHECK(Find(host, 1, 8) && Find(host, 3, 8) && Find(host, 1, 18));
  CHECK(!Find(host, 2, 8));

  static char text[65536];
  size_t size = 0;
  CHECK(ReadWhole(g_log, text, sizeof(text) - 1, &size));
  text[size] = 0;
  CHECK(strstr(text, "CKwMaskScheduleEngine::MaskSwitch: Exception 0xC0000005") != 0);
}

// Lists the host owns, filled and emptied by the library's exported members:
// the nodes are the library's (its C runtime's), the list objects the
// host's. With the host on the universal C runtime this is the path where
// memory of two runtimes meets.
void TestHostOwnedLists() {
  CKwMaskScheduleKwsArray* units = new CKwMaskScheduleKwsArray;
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  for (int id = 1; id <= 3; ++id) {
    unit.nId = id;
    CHECK(units->Add(unit) == 1);
  }
  unit.nId = 9;
  CHECK(units->Insert(1, unit) == 1);
  CHECK(units->GetSize() == 4 && units->GetAt(1).nId == 9 && units->GetAt(3).nId == 3);
  CHECK(units->Delete(0) == 1 && units->GetAt(0).nId == 9);

  CKwMaskScheduleKwsArray copy;  // deep copy: nodes of its own
  copy = *units;
  CHECK(copy.GetSize() == 3 && copy.GetAt(2).nId == 3);
  delete units;  // the library frees the nodes, the host the object
  CHECK(copy.GetAt(0).nId == 9);

  MASK_SCHEDULE* rule = new MASK_SCHEDULE;  // a record with a list inside
  rule->arKws = copy;
  MASK_SCHEDULE duplicate(*rule);
  delete rule;
  CHECK(duplicate.arKws.GetSize() == 3);
  CHECK(copy.DeleteAll() == 1 && copy.GetSize() == 0);
}

// The dialogs, driven as a user would from a second thread: the list's Add
// button opens the property dialog on a new rule, OK stores it, Exit closes
// the list. The host allocates the dialog object and the unit array.
const int kAddButton = 1312;  // the list dialog's Add (MaskSchedule.rc)

HWND WaitForWindow(const char* caption) {
  for (int tries = 0; tries < 600; ++tries) {  // up to a minute
    HWND wnd = FindWindowA(0, caption);
    if (wnd && IsWindowVisible(wnd)) return wnd;
    Sleep(100);
  }
  return 0;
}

bool WaitUntilGone(HWND wnd) {
  for (int tries = 0; tries < 600 && IsWindow(wnd); ++tries) Sleep(100);
  return !IsWindow(wnd);
}

struct DriveResult {
  bool listShown, propertyShown, propertyClosed;
};

DWORD WINAPI DriveDialogs(void* param) {
  DriveResult* result = static_cast<DriveResult*>(param);
  HWND list = WaitForWindow("Hidden zones schedule plan");
  result->listShown = list != 0;
  if (!list) return 1;
  PostMessageA(list, WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(list, kAddButton)));
  HWND property = WaitForWindow("Hidden zone schedule property");
  result->propertyShown = property != 0;
  if (property) {
    PostMessageA(property, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(property, IDOK)));
    result->propertyClosed = WaitUntilGone(property);
  }
  PostMessageA(list, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return 0;
}

void TestDialogs() {
  char fixture[MAX_PATH];
  PathNextToMe("schedule.bin", fixture);
  CHostSchedule host;
  CHECK(host.Create() == 1);
  CHECK(host.Load(fixture) == 1);
  CKwMaskScheduleKwsArray* units = new CKwMaskScheduleKwsArray;
  CKwMaskScheduleKws unit;
  memset(&unit, 0, sizeof(unit));
  unit.nId = 7;
  strcpy(unit.szName, "Dock");
  CHECK(units->Add(unit) == 1);

  DriveResult result = {false, false, false};
  HANDLE driver = CreateThread(0, 0, &DriveDialogs, &result, 0, 0);
  CHECK(driver != 0);
  CKwMaskScheduleDlg* dialog = new CKwMaskScheduleDlg;
  unsigned ended = dialog->DoModal(&host, units, 0);
  if (driver) {
    WaitForSingleObject(driver, INFINITE);
    CloseHandle(driver);
  }
  CHECK(result.listShown && result.propertyShown && result.propertyClosed);
  CHECK(ended == 2);
  // OK stored the new rule, after the four loaded ones.
  CHECK(host.GetScheduleArray().GetSize() == 5);
  delete dialog;
  delete units;
}

}  // namespace

int main() {
  DWORD length = GetModuleFileNameA(0, g_dir, MAX_PATH);
  strcpy(g_log, g_dir);
  char* dot = strrchr(g_log, '.');
  if (dot) strcpy(dot, ".log");
  DeleteFileA(g_log);
  while (length > 0 && g_dir[length - 1] != '\\' && g_dir[length - 1] != '/') --length;
  g_dir[length] = 0;

  ListView::Check();
  TestLoadSaveAndList();
  TestOnTimerThroughADay();
  TestGuardCatchesAFaultInMaskSwitch();
  TestHostOwnedLists();
  TestDialogs();
  printf("%s: %d failed check(s)\n", g_failures ? "FAILED" : "PASSED", g_failures);
  return g_failures ? 1 : 0;
}
