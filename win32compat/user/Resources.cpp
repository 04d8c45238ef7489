// Resources: the resource script and bitmaps of the module the hosting
// program registered (Win32CompatHost.h), module handles, LoadBitmapA.
//
// Checklist:
// - The module's script, parsed once per module (RcTemplate.h); a script
//   that does not parse is logged once and has no resources.
// - Module handles: the process (null or GetModuleHandleA(NULL)) and the
//   registered module (GetModuleHandleA of one of its names) both hold its
//   resources; nothing else does.
// - LoadBitmapA: a BITMAP resource by number (or "#n"), decoded from its
//   BMP file (1, 4, 8, 24 or 32 bits, uncompressed, either row order) into a
//   32-bit bitmap, as Windows gives a screen-compatible bitmap.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <mutex>
#include <vector>

#include "Host.h"
#include "RcTemplate.h"
#include "WinBase.h"
#include "WindowManager.h"

namespace win32compat {
namespace {

// Handles of the two modules: values no pointer of ours ever has.
HMODULE const kProcessModule = reinterpret_cast<HMODULE>(0x400000);
HMODULE const kRegisteredModule = reinterpret_cast<HMODULE>(0x6A000000);

const ResourceFile* FindFile(const std::string& name) {
  const ResourceModule* module = CurrentResourceModule();
  if (!module) return nullptr;
  for (int i = 0; i < module->fileCount; ++i)
    if (module->files[i].name && name == module->files[i].name) return &module->files[i];
  return nullptr;
}

uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t Read16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Decodes a BMP file into a bitmap the drawing layer owns.
HBITMAP DecodeBmp(const unsigned char* data, size_t size) {
  if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
  uint32_t offset = Read32(data + 10);
  const unsigned char* h = data + 14;
  uint32_t headerSize = Read32(h);
  if (headerSize < 40 || 14 + headerSize > size) return nullptr;
  int32_t width = (int32_t)Read32(h + 4);
  int32_t height = (int32_t)Read32(h + 8);
  int bits = Read16(h + 14);
  uint32_t compression = Read32(h + 16);
  uint32_t used = Read32(h + 32);
  if (width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384) return nullptr;
  if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return nullptr;
  int colors = bits <= 8 ? (used ? (int)used : 1 << bits) : 0;
  if (colors > 256 || 14 + headerSize + 4 * (size_t)colors > size) return nullptr;
  int rows = height < 0 ? -height : height;
  size_t stride = (((size_t)width * bits + 31) / 32) * 4;
  if (offset > size || stride * rows > size - offset) return nullptr;
  // The whole DIB: header (as BITMAPINFOHEADER), colour table, pixels.
  std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 4 * (size_t)(colors ? colors : 1));
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = (WORD)bits;
  header.biCompression = BI_RGB;
  header.biClrUsed = (DWORD)colors;
  memcpy(info.data(), &header, sizeof(header));
  if (colors) memcpy(info.data() + sizeof(header), h + headerSize, 4 * (size_t)colors);
  HBITMAP bitmap = CreateBitmap(width, rows, 1, 32, nullptr);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  int done = SetDIBits(dc, bitmap, 0, rows, data + offset,
                       reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  DeleteDC(dc);
  if (done != rows) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

const rc::Script* EmbeddedScript() {
  // The parsed script of the module last asked about; a module registered
  // later is parsed when first asked about. Scripts are never freed: a
  // dialog being built may still hold one.
  static std::mutex lock;
  static const ResourceModule* parsedModule = nullptr;
  static const rc::Script* parsed = nullptr;
  static const rc::Script empty;
  const ResourceModule* module = CurrentResourceModule();
  if (!module) return &empty;
  std::lock_guard<std::mutex> guard(lock);
  if (module != parsedModule || !parsed) {
    auto* s = new rc::Script();
    std::string error;
    if (!rc::Parse(reinterpret_cast<const char*>(module->script.bytes), module->script.size, s,
                     &error)) {
      LogError("Resources", "%s: %s", module->script.name, error.c_str());
      *s = rc::Script();
    }
    parsedModule = module;
    parsed = s;
  }
  return parsed;
}

bool IsOwnModule(HINSTANCE instance) {
  return !instance || instance == kProcessModule || instance == kRegisteredModule;
}

// The number a resource is named by (MAKEINTRESOURCE or "#123"), -1 for a
// name that is neither. False, with the error Windows gives, for a module
// other than ours, whose resources are not here.
bool ResourceIdOf(HINSTANCE instance, LPCSTR name, int* id) {
  *id = -1;
  if (!IsOwnModule(instance)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  if (IS_INTRESOURCE(name))
    *id = (int)(uintptr_t)name;
  else if (name[0] == '#')
    *id = atoi(name + 1);
  return true;
}

}  // namespace win32compat

using namespace win32compat;

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return kProcessModule;
  const ResourceModule* module = CurrentResourceModule();
  for (const char* const* known = module ? module->names : nullptr; known && *known; ++known)
    if (strcasecmp(name, *known) == 0) return kRegisteredModule;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  int id;
  if (!ResourceIdOf(instance, name, &id)) return nullptr;
  const rc::Script* script = EmbeddedScript();
  const rc::Bitmap* entry = id > 0 ? script->FindBitmap(id) : nullptr;
  const ResourceFile* file = entry ? FindFile(entry->file) : nullptr;
  if (!file) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HBITMAP bitmap = DecodeBmp(file->bytes, file->size);
  if (!bitmap) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return bitmap;
}

