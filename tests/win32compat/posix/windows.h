// <windows.h> for the window layer's tests, Linux build: the layer's own
// declarations, so that test sources written against the real API compile
// unchanged.
#ifndef KW_LAYER_TEST_WINDOWS_H
#define KW_LAYER_TEST_WINDOWS_H

#include "Win32Compat.h"

#endif
