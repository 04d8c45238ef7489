// Registration of the control classes (Controls.h) and InitCommonControls.
#include "ControlSupport.h"
#include "Controls.h"

namespace win32compat {

void RegisterSystemControls() {
  RegisterButtonClass();
  RegisterListBoxClass();
}

void RegisterCommonControls() {
  RegisterListViewClass();
  RegisterDateTimePickerClass();
  RegisterMonthCalClass();
}

}  // namespace win32compat

// Registering again is harmless: RegisterClassA refuses a class that
// exists, and the first registration stays.
void InitCommonControls() { win32compat::RegisterCommonControls(); }
