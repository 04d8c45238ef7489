// A host of the MSVC zip's MaskSchedule.dll, built through
// find_package(MaskSchedule): derives its schedule from CKwMaskSchedule,
// loads the schedule file next to it (schedule.bin, the Linux build's),
// saves it again and compares the two byte for byte. Prints
// "package host: ok" and exits 0 when all of that held.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "MaskSchedule.h"

namespace {

// The host's own schedule: counts the switch commands it receives.
class CPackageHostSchedule : public CKwMaskSchedule {
 public:
  void MaskSwitch(CKwMaskScheduleKwsSwitch&) override { ++m_nSwitches; }
  int m_nSwitches = 0;
};

bool ReadWhole(const char* path, char* buffer, size_t capacity, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  *size = fread(buffer, 1, capacity, file);
  fclose(file);
  return *size > 0 && *size < capacity;
}

}  // namespace

int main() {
  char dir[MAX_PATH], fixture[MAX_PATH], saved[MAX_PATH];
  DWORD length = GetModuleFileNameA(0, dir, MAX_PATH);
  char* slash = length ? strrchr(dir, '\\') : 0;
  if (!slash) {
    printf("package host: cannot find its own folder\n");
    return 1;
  }
  slash[1] = 0;
  strcpy(fixture, dir);
  strcat(fixture, "schedule.bin");
  strcpy(saved, dir);
  strcat(saved, "saved.bin");

  CPackageHostSchedule host;
  if (host.Create() != 1 || host.Load(fixture) != 1) {
    printf("package host: cannot load %s\n", fixture);
    return 1;
  }
  int rules = host.GetScheduleArray().GetSize();
  DeleteFileA(saved);
  if (rules <= 0 || host.Save(saved) != 1) {
    printf("package host: %d rules loaded, save failed\n", rules);
    return 1;
  }
  static char expected[65536], actual[65536];
  size_t expectedSize = 0, actualSize = 0;
  if (!ReadWhole(fixture, expected, sizeof(expected), &expectedSize) ||
      !ReadWhole(saved, actual, sizeof(actual), &actualSize) || expectedSize != actualSize ||
      memcmp(expected, actual, expectedSize) != 0) {
    printf("package host: the saved file differs from the loaded one\n");
    return 1;
  }
  host.Destroy();
  printf("package host: ok (%d rules loaded and saved)\n", rules);
  return 0;
}
