// The library's resources as the build embeds them (cmake/EmbedResources.cmake
// generates the definitions from resources/MaskSchedule.rc): the resource
// script's text and the files it names, in the form the window layer takes
// them (Win32CompatHost.h); WindowLayerLink.cpp hands them over.
#ifndef KW_EMBEDDED_RESOURCES_H
#define KW_EMBEDDED_RESOURCES_H

#include "Win32CompatHost.h"

namespace kwres {

typedef win32compat::ResourceFile EmbeddedFile;

extern const EmbeddedFile kScript;
// kFileCount files, then an entry with a null name.
extern const EmbeddedFile kFiles[];
extern const int kFileCount;

}  // namespace kwres

#endif
