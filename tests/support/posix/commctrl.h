// <commctrl.h> for the tests, Linux build: the common controls come with
// the library's window API declarations.
#ifndef KW_TEST_COMMCTRL_H
#define KW_TEST_COMMCTRL_H

#include "windows.h"

#endif
