// The Win32 window, control and drawing declarations the dialogs compile
// against (KwWindowApi.h) have the Windows values, member order and widths.
// Compiled on every build: on Windows this checks the expectations against
// the real headers, elsewhere our own declarations against the same
// expectations, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "KwWindowApi.h"

namespace {

// Members that follow a pointer or handle sit on word boundaries, so their expected offsets differ
// between 32-bit and 64-bit builds.
constexpr size_t P = sizeof(void*);  // one machine word: 4 or 8

// Messages, notifications and flags, by value.
static_assert(WM_DESTROY == 0x0002 && WM_DRAWITEM == 0x002B && WM_MEASUREITEM == 0x002C &&
                  WM_NOTIFY == 0x004E && WM_INITDIALOG == 0x0110 && WM_COMMAND == 0x0111,
              "window messages");
static_assert(BM_GETCHECK == 0x00F0 && BM_SETCHECK == 0x00F1 && BM_SETIMAGE == 0x00F7 &&
                  BST_UNCHECKED == 0 && BST_CHECKED == 1 && BN_CLICKED == 0 && IMAGE_BITMAP == 0,
              "buttons");
static_assert(LB_ADDSTRING == 0x0180 && LB_RESETCONTENT == 0x0184 && LB_GETCURSEL == 0x0188 &&
                  LB_GETCOUNT == 0x018B && LB_SETITEMDATA == 0x019A &&
                  LB_SETITEMHEIGHT == 0x01A0 && LB_ERR == -1,
              "list boxes");
static_assert(LVM_GETITEMCOUNT == 0x1004 && LVM_GETITEMA == 0x1005 && LVM_INSERTITEMA == 0x1007 &&
                  LVM_INSERTCOLUMNA == 0x101B && LVM_SETITEMSTATE == 0x102B &&
                  LVM_GETITEMSTATE == 0x102C && LVM_SETEXTENDEDLISTVIEWSTYLE == 0x1036,
              "list view messages");
// INDEXTOSTATEIMAGEMASK moves a state image index into bits 12 to 15: 2 << 12 = 0x2000.
// LVN_ITEMCHANGED is compared as an int so that a definition of unsigned type still matches -101.
static_assert(LVS_EX_CHECKBOXES == 0x0004 && LVIF_TEXT == 0x0001 && LVIF_PARAM == 0x0004 &&
                  LVIS_STATEIMAGEMASK == 0xF000 && LVCF_WIDTH == 0x0002 &&
                  INDEXTOSTATEIMAGEMASK(2) == 0x2000 &&
                  static_cast<int>(LVN_ITEMCHANGED) == -101,
              "list view flags and notification");
static_assert(DTM_GETSYSTEMTIME == 0x1001 && DTM_SETSYSTEMTIME == 0x1002 && GDT_VALID == 0,
              "date and time picker");
static_assert(IDOK == 1 && IDCANCEL == 2 && GWLP_USERDATA == -21 && SM_CYBORDER == 6 &&
                  COLOR_WINDOWTEXT == 8 && COLOR_HIGHLIGHT == 13 && COLOR_HIGHLIGHTTEXT == 14 &&
                  ODS_SELECTED == 0x0001,
              "dialog, window and colour indexes");
// The combination the dialogs use is 0x20 | 0x04 | 0x01 = 0x25.
static_assert(DT_SINGLELINE == 0x20 && DT_VCENTER == 0x04 && DT_CENTER == 0x01 && DT_CALCRECT == 0x400 && DT_END_ELLIPSIS == 0x8000 &&
                  (DT_SINGLELINE | DT_VCENTER | DT_CENTER) == 0x25 && TRANSPARENT == 1 &&
                  SRCCOPY == 0x00CC0020,
              "drawing");

// Structures: member order and widths.
static_assert(sizeof(LONG) == 4 && sizeof(COLORREF) == 4, "32-bit LONG and COLORREF");
// Four 32-bit LONGs in the order left, top, right, bottom, at 0, 4, 8 and 12.
static_assert(sizeof(RECT) == 16 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
                  offsetof(RECT, bottom) == 12,
              "RECT");
// The two 16-bit members at 16 and 18 end at 20. A 32-bit build puts bmBits there, while a 64-bit
// build pads it to 24 and rounds the size up to 32.
static_assert(offsetof(BITMAP, bmWidth) == 4 && offsetof(BITMAP, bmHeight) == 8 &&
                  offsetof(BITMAP, bmPlanes) == 16 && offsetof(BITMAP, bmBitsPixel) == 18 &&
                  offsetof(BITMAP, bmBits) == (P == 8 ? 24 : 20) &&
                  sizeof(BITMAP) == (P == 8 ? 32 : 24),
              "BITMAP");
// A window handle, then a pointer-wide id, then the code. Each takes one word, so the code is
// padded out on 64-bit builds.
static_assert(offsetof(NMHDR, idFrom) == P && offsetof(NMHDR, code) == 2 * P &&
                  sizeof(NMHDR) == 3 * P,
              "NMHDR");
// itemState is the fifth 32-bit member, at 16. The window handle after it sits at 20 on 32-bit
// builds and is padded to 24 on 64-bit builds. The 16-byte rcItem follows hDC, and the
// pointer-wide itemData ends the struct.
static_assert(offsetof(DRAWITEMSTRUCT, itemState) == 16 &&
                  offsetof(DRAWITEMSTRUCT, hwndItem) == (P == 8 ? 24 : 20) &&
                  offsetof(DRAWITEMSTRUCT, hDC) == (P == 8 ? 32 : 24) &&
                  offsetof(DRAWITEMSTRUCT, rcItem) == (P == 8 ? 40 : 28) &&
                  offsetof(DRAWITEMSTRUCT, itemData) == (P == 8 ? 56 : 44) &&
                  sizeof(DRAWITEMSTRUCT) == (P == 8 ? 64 : 48),
              "DRAWITEMSTRUCT");
// Pointer-wide members (pszText, lParam) push everything after them. For example, lParam is at 32
// on 32-bit builds but at 40 on 64-bit builds, since cchTextMax at 32 leaves 36 unaligned.
static_assert(offsetof(LVITEMA, iItem) == 4 && offsetof(LVITEMA, stateMask) == 16 &&
                  offsetof(LVITEMA, pszText) == (P == 8 ? 24 : 20) &&
                  offsetof(LVITEMA, cchTextMax) == (P == 8 ? 32 : 24) &&
                  offsetof(LVITEMA, lParam) == (P == 8 ? 40 : 32) &&
                  offsetof(LVITEMA, iIndent) == (P == 8 ? 48 : 36) &&
                  offsetof(LVITEMA, iGroup) == (P == 8 ? 80 : 56) &&
                  sizeof(LVITEMA) == (P == 8 ? 88 : 60),
              "LVITEMA");
static_assert(offsetof(LVCOLUMNA, cx) == 8 && offsetof(LVCOLUMNA, pszText) == (P == 8 ? 16 : 12) &&
                  offsetof(LVCOLUMNA, iSubItem) == (P == 8 ? 28 : 20) &&
                  offsetof(LVCOLUMNA, cxIdeal) == (P == 8 ? 48 : 40) &&
                  sizeof(LVCOLUMNA) == (P == 8 ? 56 : 44),
              "LVCOLUMNA");
// These integers must hold a pointer or handle, as messages carry them through WPARAM and LPARAM.
static_assert(sizeof(LONG_PTR) == P && sizeof(UINT_PTR) == P && sizeof(ULONG_PTR) == P,
              "pointer-wide integers");
static_assert(std::is_same<DLGPROC, INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM)>::value,
              "dialog procedure");

// The macros, on the values the dialogs feed them (a command's wParam, a
// negative row height, an 8-bit colour).
TEST(WindowApi, MacrosPackAndUnpackAsWindows) {
  // A WM_COMMAND wParam holds the notification code in its high word and the control id in its low
  // word. Here (0 + 5) << 16 | 1317, so LOWORD gives 1317 and HIWORD gives 5.
  WPARAM command = (static_cast<WPARAM>(BN_CLICKED + 5) << 16) | 1317;
  EXPECT_EQ(LOWORD(command), 1317);
  EXPECT_EQ(HIWORD(command), 5);
  EXPECT_EQ(HIWORD(static_cast<WPARAM>(-1)), 0xFFFF);  // only the 16 bits above the low word
  EXPECT_EQ(MAKELPARAM(29, 0), 29);
  EXPECT_EQ(MAKELPARAM(-1, 0), 0xFFFF);  // the low word alone
  // The first argument fills the low word and the second the high word: (1, 2) gives 0x00020001.
  EXPECT_EQ(MAKELPARAM(1, 2), 0x00020001);
  EXPECT_EQ(RGB(223, 223, 223), 0xDFDFDFu);
  // Red goes in the lowest byte and blue in the third, so 0x12, 0x34, 0x56 packs as 0x563412.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(RGB(256 + 1, 0, 0), 1u);  // each component cut to 8 bits
  // Only the low 16 bits of the id survive, so 0x10000 + 184 yields the same resource as 184.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(MAKEINTRESOURCEA(183)), 183u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(MAKEINTRESOURCEA(0x10000 + 184)), 184u);
}

}  // namespace
