// Registration of the control classes (Controls.h) and InitCommonControls.
#include "ControlSupport.h"
#include "Controls.h"

void KwRegisterSystemControls() {
  KwRegisterButtonClass();
  KwRegisterListBoxClass();
}

void KwRegisterCommonControls() {
  KwRegisterListViewClass();
  KwRegisterDateTimePickerClass();
  KwRegisterMonthCalClass();
}

// Registering again is harmless: RegisterClassA refuses a class that
// exists, and the first registration stays.
void InitCommonControls() { KwRegisterCommonControls(); }
