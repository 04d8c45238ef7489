// Resource and control identifiers of the two dialog templates
// (resources/MaskSchedule.rc).
#ifndef KW_DIALOG_IDS_H
#define KW_DIALOG_IDS_H

// The list of rules.
#define IDD_KW_SCHEDULE_LIST 183
#define IDC_KW_SCHEDULE_LIST 1295  // owner-drawn list box, one row per rule
#define IDC_KW_ADD 1312
#define IDC_KW_DELETE 1313
#define IDC_KW_EDIT 1314

// The properties of one rule.
#define IDD_KW_SCHEDULE_EDIT 184
#define IDC_KW_TIME 1299          // time picker
#define IDC_KW_ENABLE 1300        // "enable" check box of view v: 1300 + v
#define IDC_KW_WEEKDAY 1305       // weekday check box of day d: 1305 + d
#define IDC_KW_USE_VIEW 1315      // "Use view" bitmap button of view v: 1315 + v
#define IDC_KW_DATE 1320          // date picker
#define IDC_KW_SPECIAL_DAY 1325
#define IDC_KW_UNITS 1543         // list view of the host's units

// The view icons: masked (hidden zone on) 123 + v, unmasked 129 + v.
#define IDB_KW_VIEW_MASKED 123
#define IDB_KW_VIEW_UNMASKED 129

#endif
