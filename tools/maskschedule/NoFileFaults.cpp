// The library's file code (DurableFile.h) asks before every step whether a
// test wants that step to fail: the library's own tests arm such faults. The
// tool compiles the file code in without that test machinery, so here every
// step goes ahead.
#include "DurableFile.h"

int KwFileFault(KwFileStep) { return 0; }
