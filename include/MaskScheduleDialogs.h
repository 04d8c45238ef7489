// The editing dialogs: CKwMaskScheduleDlg lists every rule of a schedule
// ("Hidden zones schedule plan") and CKwMaskScheduleEditDlg edits one rule
// ("Hidden zone schedule property"). Included by MaskSchedule.h.
//
// Contracts common to both classes:
// - Layout: the host reserves the storage of a dialog object, so the members,
//   their order and their widths (the 120-byte block included) are part of
//   the interface. On 32-bit Windows every pointer, handle and message
//   parameter is 32 bits wide; on 64-bit builds they are 64 bits wide.
// - Ownership: the host owns the dialog object, the schedule, the rule and
//   the unit array; the dialog owns only its window (while DoModal runs) and
//   its ten view icons (from the first DoModal until Destroy).
// - Copies copy every member one for one; the view icons are then shared by
//   the copies, not duplicated. Each object's Destroy gives up its own hold
//   on them, and an icon is deleted only when the last object holding it
//   lets go, so no handle is ever deleted twice. A copy of a running dialog
//   also holds its window handle, and its Destroy destroys that window.
// - DoModal runs a modal dialog on the calling thread and returns when the
//   user closes it: the value the dialog ended with, or (unsigned int)-1 when
//   the dialog could not be created (or a required pointer was null; that is
//   logged as an ERROR). While it runs, the schedule, rule and unit array
//   must stay valid, and nothing else may use them on another thread.
// - The dialogs never save the schedule; the host calls Save.
#ifndef MASKSCHEDULE_DIALOGS_H
#define MASKSCHEDULE_DIALOGS_H

#include "MaskSchedule.h"

#define KW_DIALOG_RESERVED_SIZE 120

// The shared body behind both classes' frame operations (library-internal).
template <class Dialog>
struct KwDialogFrame;
// Compile-time layout checks of the library's tests.
struct KwDialogLayout;

// The list of all rules of a schedule: one owner-drawn row per rule (view
// icons, time of day, special date or weekdays), with Add, Delete, Edit and
// Exit. Every change goes to the schedule at once:
// - Add opens the property dialog on a new empty rule and, on OK, stores a
//   copy with CKwMaskSchedule::Add (armed at once); the new rule is the last
//   row, selected and scrolled into view.
// - Edit, or a double click on a row, opens the property dialog on the
//   selected stored rule itself and, on OK, calls UpdateSchedule for it; the
//   selection stays.
// - Delete removes the selected rule without asking; the next rule (after
//   the last one: the new last rule) is selected.
// - Edit and Delete without a selected row do nothing. The list keeps its
//   scroll position through every change.
// - While a property dialog is open, the list takes no command, whatever
//   input reaches it: there is never more than one property dialog, and
//   the rule it edits stays until it closes.
// - Exit, Escape and the close box end the dialog with 2; Enter does
//   nothing (no button is the default).
// - The same object run again on the same schedule (a host that asks
//   whether to save, and the person cancels) opens where the person left
//   the list: the same row selected and the same row at the top, as far as
//   the rows still exist. A new object opens at the top with no row
//   selected. The place is kept in the reserved block.
class KW_API CKwMaskScheduleDlg {
 public:
  CKwMaskScheduleDlg();
  CKwMaskScheduleDlg(const CKwMaskScheduleDlg& other);
  CKwMaskScheduleDlg& operator=(const CKwMaskScheduleDlg& other);
  virtual ~CKwMaskScheduleDlg();  // calls Destroy

  // Shows the rules of schedule (template 183) with units handed on to the
  // property dialog (may be null: the property dialog then lists no units
  // and logs an ERROR). Returns 2 when the user closes the dialog.
  // schedule null: logs an ERROR and returns (unsigned int)-1 at once.
  unsigned int DoModal(CKwMaskSchedule* schedule, CKwMaskScheduleKwsArray* units, HWND parent);
  // Destroys the window if it still exists and releases the view icons.
  // Safe to call any number of times.
  void Destroy();

 private:
  friend struct KwDialogFrame<CKwMaskScheduleDlg>;
  friend struct KwDialogLayout;

  static INT_PTR CALLBACK WindowProc_(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
  void OnButtonAdd();
  void OnButtonEdit();
  void OnButtonDelete();
  void OnButtonCancel();
  // Brings the list box in line with the stored rules, one row per rule in
  // their order, keeping its scroll position; repaint also repaints it.
  void FillList(bool repaint);

  HWND m_hWnd;
  HBITMAP m_hBitmap[2][KW_VIEW_COUNT];  // [0]: masked icons, [1]: unmasked
  unsigned char m_Reserved[KW_DIALOG_RESERVED_SIZE];
  CKwMaskSchedule* m_pSchedule;
  CKwMaskScheduleKwsArray* m_pKwsArray;
};

// The properties of one rule: per view whether the rule controls it and
// whether it switches the hidden zone on or off, the time of day, either the
// weekdays or one special date, and the units it applies to (picked from the
// host's units, matched by nId). The rule is written only when the user
// presses OK. OK checks nothing; a rule without views, days or units is
// stored as it is. bActive of a stored rule is left alone: re-arming it is
// the caller's job.
//
// What OK writes:
// - bEnable and bMask from the check boxes (0 or 1; bMask 0 for a view the
//   rule does not control), and the weekdays or the special day.
// - The time: the time picker shows the rule's time of day; when stTime
//   carries no valid date (a rule built by a program often sets only the
//   time), it shows that time on today's date. OK writes only wHour,
//   wMinute and wSecond into the rule's own stTime, and only when the
//   person changed the time: its date fields and milliseconds stay as they
//   were. Likewise a special day's stDate gets a new wYear, wMonth, wDay and
//   wDayOfWeek only when the person changed the date; a rule that becomes a
//   special day gets the date picker's whole value.
// - The units: the ticked units, in the host's order and under the host's
//   names (a ticked unit that the rule holds under the same name keeps the
//   rule's own record, all 260 bytes of it), then every unit of the rule
//   whose nId the host's array does not list, in the rule's order. Those
//   are not shown, so no one can untick them; they are kept. Without a
//   host array (units null) every unit of the rule is kept.
// It opens centred on its owner window (the list dialog), within the work
// area; without an owner, centred on the screen.
//
// So OK without a change leaves the rule byte for byte as it was, provided
// its flags are 0 or 1 and its listed units stand in the host's order under
// the host's names, before any unit the host does not list.
class KW_API CKwMaskScheduleEditDlg {
 public:
  CKwMaskScheduleEditDlg();
  CKwMaskScheduleEditDlg(const CKwMaskScheduleEditDlg& other);
  CKwMaskScheduleEditDlg& operator=(const CKwMaskScheduleEditDlg& other);
  virtual ~CKwMaskScheduleEditDlg();  // calls Destroy

  // Edits rule (template 184). schedule is only stored; units are the host's
  // units (null: the unit list stays empty, an ERROR is logged, and OK
  // keeps the rule's units). Returns 1 after OK (rule written), 2 after
  // Cancel, Escape or the close box (rule untouched). rule null: logs an
  // ERROR and returns (unsigned int)-1 at once.
  unsigned int DoModal(CKwMaskSchedule* schedule, CKwMaskScheduleKwsArray* units, HWND parent,
                       MASK_SCHEDULE* rule);
  // Destroys the window if it still exists and releases the view icons.
  // Safe to call any number of times.
  void Destroy();

 private:
  friend struct KwDialogFrame<CKwMaskScheduleEditDlg>;
  friend struct KwDialogLayout;

  static INT_PTR CALLBACK WindowProc_(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnLvnItemChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
  void OnButtonOk();
  void OnButtonCancel();
  void OnCheckHzEnable();
  void OnCheckSpecialDay();
  void OnCheckButtonMask(UINT id);
  void InitListControl();

  HWND m_hWnd;
  HBITMAP m_hBitmap[2][KW_VIEW_COUNT];  // [0]: masked icons, [1]: unmasked
  unsigned char m_Reserved[KW_DIALOG_RESERVED_SIZE];
  CKwMaskSchedule* m_pSchedule;
  MASK_SCHEDULE* m_pMaskSchedule;
  CKwMaskScheduleKwsArray* m_pKwsArray;
};

#endif  // MASKSCHEDULE_DIALOGS_H
