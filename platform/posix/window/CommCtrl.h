// The controls' messages, notifications and records (buttons, list boxes,
// list views, date and time pickers), Linux build: our own declarations,
// with the names and values of the Windows API.
#ifndef KW_COMMCTRL_H
#define KW_COMMCTRL_H

#include "WinTypes.h"

// A list view item (comctl32 6 layout).
typedef struct tagLVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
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


// Buttons.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BN_CLICKED 0
#define IMAGE_BITMAP 0

// List boxes.
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_GETCURSEL 0x0188
#define LB_GETCOUNT 0x018B
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_ERR (-1)

// Owner-drawn items.
#define ODS_SELECTED 0x0001

// List views.
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVS_EX_CHECKBOXES 0x00000004
#define LVIF_TEXT 0x0001
#define LVIF_PARAM 0x0004
#define LVIS_STATEIMAGEMASK 0xF000
#define LVCF_WIDTH 0x0002
// State image i of an item, in the state bits: 1 unchecked, 2 checked.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

// Date and time pickers.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define GDT_VALID 0

// Registers the common control classes.
void InitCommonControls();

#endif
