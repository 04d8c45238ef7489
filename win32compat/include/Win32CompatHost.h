// What the program hosting the window layer hands it: where the layer's
// error lines go, and the resources (dialog templates, bitmaps) of the
// module whose handle DialogBoxParamA and LoadBitmapA are given. Both are
// meant to be set once at start-up, before the first window opens.
#ifndef KW_WIN32_COMPAT_HOST_H
#define KW_WIN32_COMPAT_HOST_H

#include <stdarg.h>
#include <stddef.h>

namespace win32compat {

// Receives each error line of the layer: the Windows call that failed and a
// printf format with its arguments. Until a sink is set, lines go to
// standard error.
typedef void (*LogSink)(const char* function, const char* format, va_list args);
// Sets the sink; null goes back to standard error.
void SetLogSink(LogSink sink);

// One file of a module's resources.
struct ResourceFile {
  const char* name;            // as the script names it (the script: its path)
  const unsigned char* bytes;  // followed by a zero byte not counted in size
  size_t size;
};

// A module's resources, as a resource compiler reads them: the resource
// script (.rc text: DIALOG and BITMAP statements, see user/RcTemplate.h) and
// the files its BITMAP statements name.
struct ResourceModule {
  // The names GetModuleHandleA answers with this module's handle (compared
  // without regard to case), ending with a null entry.
  const char* const* names;
  ResourceFile script;
  const ResourceFile* files;  // fileCount entries
  int fileCount;
};

// Makes module the one module with resources: its own handle
// (GetModuleHandleA of one of its names) and the process's handle (a null
// instance, GetModuleHandleA(NULL)) both hold them. The module and
// everything it points to must outlive the layer's use of them. A script
// that does not parse is logged once (through the sink) and has no
// resources. Null: no module has resources.
void SetResourceModule(const ResourceModule* module);

// Whether the layer can read the font it draws face with (null: every font
// the layer's own windows need: "MS Sans Serif" for dialogs, Tahoma for
// captions and message boxes). When it cannot, why (size bytes; may be
// null) gets a line naming the font and the file that is missing. The
// fonts are Wine's (the package fonts-wine), read from
// /usr/share/wine/fonts or from the folder MASKSCHEDULE_FONT_DIR names.
// Without them a dialog would show no text: DialogBoxParamA refuses to open
// one (an error line and -1).
bool FontUsable(const char* face, char* why, size_t size);

}  // namespace win32compat

#endif
