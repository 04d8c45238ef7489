// The built-in control classes and who registers them. The window manager
// registers the system controls ("Button", "ListBox") before it creates the
// first window; InitCommonControls registers the common controls
// ("SysListView32", "SysDateTimePick32", "SysMonthCal32"). Each control is
// a file pair: a window procedure that decodes and dispatches the messages
// of its class and notifies its parent as Windows does, and its drawing
// (ControlSupport.h says what they share).
#ifndef KW_CONTROLS_H
#define KW_CONTROLS_H

namespace win32compat {

void RegisterSystemControls();
void RegisterCommonControls();
// "Static" (Static.cpp), registered with the dialog class.
void RegisterStaticClass();

}  // namespace win32compat

#endif
