// <windows.h> for the tests, Linux build: the library's own declarations of
// the Windows API subset it stands in for, so that test sources written
// against the real API compile unchanged.
#ifndef KW_TEST_WINDOWS_H
#define KW_TEST_WINDOWS_H

#include "KwPlatformApi.h"
#include "KwWindowApi.h"

#endif
