#include "ViewIcons.h"

#include "DialogIds.h"
#include "KwModule.h"
#include "KwPodArray.h"
#include "KwSync.h"
#include "KwWindowApi.h"

namespace {

// Holders of every icon the library loaded and has not deleted yet. Dialogs
// run on their caller's thread, and two threads may each run one. A few
// dozen icons at most are alive at once, so a table searched in order does.
struct Holders {
  HBITMAP hIcon;
  int nHolders;
};
KwStaticLock g_lock;
// Made at the first load, under the lock, and never freed: a dialog object
// in static storage may release its icons after every static destructor.
KwPodArray<Holders>* g_pHolders;

// The record of icon, or null.
Holders* Find(HBITMAP icon) {
  if (!g_pHolders) return nullptr;
  for (size_t i = 0; i < g_pHolders->Size(); ++i)
    if ((*g_pHolders)[i].hIcon == icon) return &(*g_pHolders)[i];
  return nullptr;
}

HBITMAP Load(int id) {
  HBITMAP icon = LoadBitmapA(g_hDllInstance, MAKEINTRESOURCEA(id));
  if (icon) {
    KwStaticLockHold hold(g_lock);
    if (Holders* known = Find(icon)) {
      ++known->nHolders;
    } else {
      if (!g_pHolders) g_pHolders = new (std::nothrow) KwPodArray<Holders>();
      const Holders fresh = {icon, 1};
      // Without memory to count it, the icon is not shown rather than
      // deleted twice later.
      if (!g_pHolders || !g_pHolders->Append(fresh)) {
        DeleteObject(icon);
        icon = nullptr;
      }
    }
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
  KwStaticLockHold hold(g_lock);
  for (const auto& row : icons)
    for (HBITMAP icon : row) {
      if (!icon) continue;
      if (Holders* known = Find(icon)) ++known->nHolders;
    }
}

void KwReleaseViewIcons(KwViewIcons& icons) {
  for (auto& row : icons)
    for (HBITMAP& icon : row) {
      if (!icon) continue;
      bool last = false;
      {
        KwStaticLockHold hold(g_lock);
        Holders* known = Find(icon);
        if (known && --known->nHolders == 0) {
          g_pHolders->Remove((size_t)(known - g_pHolders->Data()));
          last = true;
        }
      }
      if (last) DeleteObject(icon);
      icon = nullptr;
    }
}
