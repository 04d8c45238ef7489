// The ten view icons a dialog shows: row 0 the masked picture (hidden zone
// on) of views 0 to 4, row 1 the unmasked one (off).
//
// Copies of a dialog object share its icon handles. The library counts the
// holders of every icon it loaded, so an icon is deleted exactly once, when
// its last holder releases it. A handle the library does not know (already
// released by every holder) is forgotten, never deleted.
#ifndef KW_VIEW_ICONS_H
#define KW_VIEW_ICONS_H

#include "MaskSchedule.h"

typedef HBITMAP KwViewIcons[2][KW_VIEW_COUNT];

// Releases what icons holds, then loads the icons from the library's
// resources in the order 123, 129, 124, 130, ... 127, 133 (masked and
// unmasked of each view). An icon that fails to load stays null.
void KwLoadViewIcons(KwViewIcons& icons);
// Another object now holds the non-null handles of icons as well.
void KwShareViewIcons(const KwViewIcons& icons);
// Gives up the hold on every non-null handle, row 0 views 0 to 4 and then
// row 1, deleting each icon no one else holds, and sets the handles to null.
void KwReleaseViewIcons(KwViewIcons& icons);

#endif
