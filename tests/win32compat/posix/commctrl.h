// <commctrl.h> for the window layer's tests, Linux build: the common
// controls come with the layer's declarations.
#ifndef KW_LAYER_TEST_COMMCTRL_H
#define KW_LAYER_TEST_COMMCTRL_H

#include "windows.h"

#endif
