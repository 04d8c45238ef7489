#include "ViewIcons.h"

#include <map>
#include <mutex>

#include "DialogIds.h"
#include "KwModule.h"
#include "KwWindowApi.h"

namespace {

// Holders of every icon the library loaded and has not deleted yet. Dialogs
// run on their caller's thread, and two threads may each run one.
std::mutex g_lock;
std::map<HBITMAP, int>& Holders() {
  static std::map<HBITMAP, int>* holders = new std::map<HBITMAP, int>();
  return *holders;
}

HBITMAP Load(int id) {
  HBITMAP icon = LoadBitmapA(g_hDllInstance, MAKEINTRESOURCEA(id));
  if (icon) {
    std::lock_guard<std::mutex> hold(g_lock);
    ++Holders()[icon];
  }
  return icon;
}

}  // namespace

void KwLoadViewIcons(KwViewIcons& icons) {
  KwReleaseViewIcons(icons);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    icons[0][v] = Load(IDB_KW_VIEW_MASKED + v);
    icons[1][v] = Load(IDB_KW_VIEW_UNMASKED + v);
  }
}

void KwShareViewIcons(const KwViewIcons& icons) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const auto& row : icons)
    for (HBITMAP icon : row) {
      if (!icon) continue;
      auto it = Holders().find(icon);
      if (it != Holders().end()) ++it->second;
    }
}

void KwReleaseViewIcons(KwViewIcons& icons) {
  for (auto& row : icons)
    for (HBITMAP& icon : row) {
      if (!icon) continue;
      bool last = false;
      {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = Holders().find(icon);
        if (it != Holders().end() && --it->second == 0) {
          Holders().erase(it);
          last = true;
        }
      }
      if (last) DeleteObject(icon);
      icon = nullptr;
    }
}
