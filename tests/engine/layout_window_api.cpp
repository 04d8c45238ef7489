// The base types reach the library's sources by two ways on Linux: through
// its public header (MaskSchedulePlatform.h) and through the window layer's
// (WinTypes.h, by KwWindowApi.h); both take them from the one declaration in
// KwWinBaseTypes.h. Here the window layer's header comes first, in
// layout_test.cpp (and in the dialog tests, through
// tests/support/posix/windows.h) the public one; both get the same checks.
#include <cstddef>

#include "KwWindowApi.h"
#include "MaskSchedule.h"

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit members");
static_assert(offsetof(SYSTEMTIME, wMonth) == 2 && offsetof(SYSTEMTIME, wDayOfWeek) == 4 &&
                  offsetof(SYSTEMTIME, wDay) == 6 && offsetof(SYSTEMTIME, wHour) == 8 &&
                  offsetof(SYSTEMTIME, wSecond) == 12 && offsetof(SYSTEMTIME, wMilliseconds) == 14,
              "SYSTEMTIME member order");
