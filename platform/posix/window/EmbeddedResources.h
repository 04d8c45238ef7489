// The library's resources as the build embeds them (cmake/EmbedResources.cmake
// generates the definitions from resources/MaskSchedule.rc): the resource
// script's text and the files it names.
#ifndef KW_EMBEDDED_RESOURCES_H
#define KW_EMBEDDED_RESOURCES_H

#include <stddef.h>

namespace kwres {

struct EmbeddedFile {
  const char* name;            // as the script names it (the script: its path)
  const unsigned char* bytes;  // followed by a zero byte not counted in size
  size_t size;
};

extern const EmbeddedFile kScript;
// kFileCount files, then an entry with a null name.
extern const EmbeddedFile kFiles[];
extern const int kFileCount;

}  // namespace kwres

#endif
