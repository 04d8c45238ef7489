// The base types reach the library's sources twice on Linux: from its public
// header (MaskSchedulePlatform.h) and from the window layer's (WinTypes.h,
// through KwWindowApi.h). The scalar and handle typedefs must be word for
// word the same, or this file does not compile; SYSTEMTIME is defined by
// whichever comes first: the public header's in layout_test.cpp (and in the
// dialog tests, through tests/support/posix/windows.h), the window layer's here,
// which gets the same checks.
#include <cstddef>

#include "KwWindowApi.h"
#include "MaskSchedule.h"

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit members");
static_assert(offsetof(SYSTEMTIME, wMonth) == 2 && offsetof(SYSTEMTIME, wDayOfWeek) == 4 &&
                  offsetof(SYSTEMTIME, wDay) == 6 && offsetof(SYSTEMTIME, wHour) == 8 &&
                  offsetof(SYSTEMTIME, wSecond) == 12 && offsetof(SYSTEMTIME, wMilliseconds) == 14,
              "SYSTEMTIME member order");
