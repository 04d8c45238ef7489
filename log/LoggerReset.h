// The logger's way back to its first state, for the test hooks
// (LoggerTestHook.cpp): internal to the library, never exported.
#ifndef KW_LOGGER_RESET_H
#define KW_LOGGER_RESET_H

#include "MaskSchedulePlatform.h"  // HMODULE

// Back to the never-initialised state with the initial settings; the next
// initialisation asks module (null: the executable) for its file name.
void KwResetLogger(HMODULE module);

#endif
