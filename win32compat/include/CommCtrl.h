// The controls' messages, notifications and records (buttons, list boxes,
// list views, date and time pickers), Linux build: our own declarations,
// with the names and values of the Windows API.
#ifndef KW_COMMCTRL_H
#define KW_COMMCTRL_H

#include "WinTypes.h"

// A list view item (comctl32 6 layout).
typedef struct tagLVITEMA {
  // Says which of the other members a get or set uses, as LVIF_* bits; members left out of the
  // mask are neither read nor written. In the Windows API, iSubItem 0 is the item itself and
  // higher values are its columns.
  UINT mask;
  int iItem;
  int iSubItem;
  // Only the bits set in stateMask are taken from or reported in state. By the masks below, bits 8
  // to 11 hold the overlay image and bits 12 to 15 the state image, which INDEXTOSTATEIMAGEMASK
  // fills.
  UINT state;
  UINT stateMask;
  // On a get, pszText is the caller's buffer and cchTextMax its size in characters.
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  // A value the program keeps with the item, used when LVIF_PARAM is in mask.
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  PUINT puColumns;
  int* piColFmt;
  int iGroup;
} LVITEMA;

// A list view column (comctl32 6 layout).
typedef struct tagLVCOLUMNA {
  // Says which members count, as LVCF_* bits; cx is the column width.
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
  int cxMin;
  int cxDefault;
  int cxIdeal;
} LVCOLUMNA;


// ---------------------------------------------------------------------------
// Buttons (user32 "Button"; Button.cpp)

#define BS_PUSHBUTTON 0x00000000L
// The button types are numbers in the low four bits, not flags, so read them with BS_TYPEMASK: a
// style of 0x00004009 masks to 9, BS_AUTORADIOBUTTON, with BS_NOTIFY beside it.
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
// BS_TEXT is 0, so a text button is one with neither BS_ICON nor BS_BITMAP set.
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
// BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM, so test
// (style & BS_CENTER) == BS_CENTER rather than any single bit.
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

// The first three are check values for BM_SETCHECK and BM_GETCHECK; BST_PUSHED and BST_FOCUS are
// extra bits in what BM_GETSTATE returns.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Notification codes (high word of WM_COMMAND's wParam).
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
// BN_PUSHED equals BN_HILITE (and likewise for the other aliases), so one switch cannot carry both
// as case labels.
#define BN_PUSHED BN_HILITE
#define BN_UNHILITE 3
#define BN_UNPUSHED BN_UNHILITE
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Which kind of image BM_SETIMAGE and BM_GETIMAGE take in wParam.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// ---------------------------------------------------------------------------
// List boxes (user32 "ListBox"; ListBox.cpp)

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_ITEMFROMPOINT 0x01A9
// Return values of the LB_ messages. Being negative, they never clash with a valid item index.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Notification codes (high word of WM_COMMAND's wParam), with LBS_NOTIFY.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---------------------------------------------------------------------------
// Owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM)

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5

// Why an item is being drawn (ODA_*) and its state (ODS_*); both are bit sets that may combine.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// WM_DELETEITEM's lParam: an owner-drawn item that is going away.
typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // itemData is the value the program stored with the item, returned so it can release what that
  // value refers to.
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
} DELETEITEMSTRUCT;

// ---------------------------------------------------------------------------
// Common notifications (WM_NOTIFY codes shared by the common controls)

#define NM_FIRST (0U - 0U)
// The codes are unsigned and wrap below zero: NM_FIRST is 0, so NM_CLICK is 0U - 2, which is
// 0xFFFFFFFE with a 32-bit unsigned int.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)

// ---------------------------------------------------------------------------
// List views ("SysListView32"; ListView.cpp)

#define LVS_ICON 0x0000
// The view is a number in the low two bits. LVS_ICON is 0, so test (style & LVS_TYPEMASK) ==
// LVS_REPORT, never a single bit.
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended styles go through LVM_SETEXTENDEDLISTVIEWSTYLE, not the window style, so their bits may
// overlap ordinary LVS_* bits.
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_FULLROWSELECT 0x00000020

// Each message is an offset from 0x1000: LVM_INSERTITEMA is 0x1007.
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010

// LVIS_* bits for state and stateMask; the last two masks pick out the overlay and state image
// indexes.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008

// Which part of an item LVM_GETITEMRECT measures.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

// Flags for LVM_GETNEXTITEM: which neighbour of the starting item is sought.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// LVHT_ONITEM is three bits together, so a hit on any part of an item shows as (flags &
// LVHT_ONITEM) != 0, not as equality.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)

// State image i of an item, in the state bits: 1 unchecked, 2 checked.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)

// LVN_ITEMCHANGED is 0U - 101U; like the NM_ codes, these wrap as unsigned values.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)

// LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM,
// LVN_DELETEALLITEMS.
typedef struct tagNMLISTVIEW {
  // hdr comes first, so the NMHDR pointer of a WM_NOTIFY can be cast to this record when the code
  // is one of those above. uChanged gives LVIF_* bits for what changed.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE.
typedef struct tagNMITEMACTIVATE {
  // The members up to lParam match NMLISTVIEW in order and type, so either record reads those
  // members the same way; uKeyFlags is the only extra one.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

// LVN_KEYDOWN (byte-packed, as on Windows).
#pragma pack(push, 1)
typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;
#pragma pack(pop)

typedef struct tagLVHITTESTINFO {
  // The caller sets pt; the hit test fills flags with LVHT_* bits and iItem with the item found.
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
  int iGroup;
} LVHITTESTINFO, *LPLVHITTESTINFO;

// ---------------------------------------------------------------------------
// Date and time pickers ("SysDateTimePick32"; DateTimePicker.cpp)

#define DTS_SHORTDATEFORMAT 0x0000
// DTS_TIMEFORMAT is 0x0009, which includes DTS_UPDOWN's bit 0x0001, so a time picker always tests
// positive for DTS_UPDOWN.
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_TIMEFORMAT 0x0009
#define DTS_APPCANPARSE 0x0010
#define DTS_RIGHTALIGN 0x0020

// DTM_FIRST, MCM_FIRST and LVM_FIRST are all 0x1000, so DTM_GETSYSTEMTIME and MCM_GETCURSEL are
// both 0x1001; what a number means depends on the class of the window it is sent to.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)
#define DTM_GETMONTHCAL (DTM_FIRST + 8)
#define DTM_SETMCFONT (DTM_FIRST + 9)
#define DTM_GETMCFONT (DTM_FIRST + 10)
// DTM_SETRANGE and DTM_GETRANGE: which ends of the range are set.
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002

// GDT_VALID or GDT_NONE say whether the picker holds a date; GDT_NONE applies with DTS_SHOWNONE.
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

#define DTN_FIRST (0U - 740U)
#define DTN_FIRST2 (0U - 753U)
// These count down from DTN_FIRST2: DTN_DATETIMECHANGE is 0U - 759U.
#define DTN_CLOSEUP (DTN_FIRST2)
#define DTN_DROPDOWN (DTN_FIRST2 - 1)
#define DTN_DATETIMECHANGE (DTN_FIRST2 - 6)

// DTN_DATETIMECHANGE.
typedef struct tagNMDATETIMECHANGE {
  NMHDR nmhdr;
  // Holds GDT_VALID or GDT_NONE; st counts only when it is GDT_VALID.
  DWORD dwFlags;
  SYSTEMTIME st;
} NMDATETIMECHANGE, *LPNMDATETIMECHANGE;

// ---------------------------------------------------------------------------
// Month calendars ("SysMonthCal32"; MonthCal.cpp), the date picker's
// drop-down

#define MCS_DAYSTATE 0x0001
#define MCS_MULTISELECT 0x0002
#define MCS_WEEKNUMBERS 0x0004
#define MCS_NOTODAYCIRCLE 0x0008
#define MCS_NOTODAY 0x0010

#define MCM_FIRST 0x1000
#define MCM_GETCURSEL (MCM_FIRST + 1)
#define MCM_SETCURSEL (MCM_FIRST + 2)
#define MCM_GETMINREQRECT (MCM_FIRST + 9)
#define MCM_SETTODAY (MCM_FIRST + 12)
#define MCM_GETTODAY (MCM_FIRST + 13)
#define MCM_GETRANGE (MCM_FIRST + 17)
#define MCM_SETRANGE (MCM_FIRST + 18)

#define MCN_FIRST (0U - 746U)
// MCN_SELCHANGE is 0U - 749U, three below MCN_SELECT.
#define MCN_SELECT (MCN_FIRST)
#define MCN_SELCHANGE (MCN_FIRST - 3)

// MCN_SELCHANGE, MCN_SELECT.
typedef struct tagNMSELCHANGE {
  NMHDR nmhdr;
  // The first and last day of the selection.
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
} NMSELCHANGE, *LPNMSELCHANGE;

// Registers the common control classes.
void InitCommonControls();

#endif
