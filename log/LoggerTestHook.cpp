// The logger's test hook (KwTestSeam.h). Linked only into what the tests
// link, with the other test hooks (platform/TestHooks.cpp).
#include "KwTestSeam.h"
#include "LoggerReset.h"

void KwTestResetLogger(HMODULE module) { KwResetLogger(module); }
