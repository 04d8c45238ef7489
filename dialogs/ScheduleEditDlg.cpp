// The property dialog of one rule: loads the controls from the rule, keeps
// the dependent controls in step, and writes the rule back on OK.
#include "MaskScheduleDialogs.h"

#include <string.h>

#include "DialogFrame.h"
#include "DialogIds.h"
#include "KwLogger.h"
#include "KwSeams.h"
#include "ThreadChain.h"

namespace {

typedef KwDialogFrame<CKwMaskScheduleEditDlg> Frame;

// The checked state image of a list view item (index 2 in the state bits).
const UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);

int IsChecked(HWND dlg, int id) {
  return SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void SetCheck(HWND dlg, int id, int checked) {
  SendDlgItemMessageA(dlg, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Centres the dialog on its owner, kept within the work area: the template's
// DS_CENTER centres it on the screen, and a person who moved the list
// expects the rule's properties where the list is. Without an owner the
// dialog stays where DS_CENTER put it.
void CentreOnOwner(HWND dlg) {
  HWND owner = GetWindow(dlg, GW_OWNER);
  RECT around, own, work;
  if (!owner || !GetWindowRect(owner, &around) || !GetWindowRect(dlg, &own)) return;
  const int width = own.right - own.left, height = own.bottom - own.top;
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    if (x + width > work.right) x = work.right - width;
    if (y + height > work.bottom) y = work.bottom - height;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
  }
  SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the time picker to the rule's time. A program that builds a rule
// often sets only the time of day, leaving a date the picker refuses; then
// the picker gets that time on today's date (OK writes back only the time
// of day, so the rule keeps its own date fields).
void SetTimePicker(HWND picker, const SYSTEMTIME& time) {
  SYSTEMTIME value = time;
  if (SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)))
    return;
  if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59) return;
  KwLocalTime(&value);
  value.wHour = time.wHour;
  value.wMinute = time.wMinute;
  value.wSecond = time.wSecond;
  value.wMilliseconds = 0;
  SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

bool GetPicker(HWND dlg, int id, SYSTEMTIME* value) {
  memset(value, 0, sizeof(*value));
  return SendDlgItemMessageA(dlg, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(value)) ==
         GDT_VALID;
}

bool SameTimeOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// What the two pickers showed when a property dialog opened. A picker can
// show only a valid date and time, so it may show something other than the
// rule holds (a time record without a date, a time or date out of range);
// OK writes a picker's value only when the person changed it, so that a
// rule confirmed unchanged stays as it was, byte for byte.
struct Opened : KwThreadChain<Opened, const CKwMaskScheduleEditDlg*> {
  explicit Opened(const CKwMaskScheduleEditDlg* dialog) : KwThreadChain(dialog) {
    memset(&time, 0, sizeof(time));
    memset(&date, 0, sizeof(date));
  }
  bool timeShown = false;
  SYSTEMTIME time;
  bool dateShown = false;
  SYSTEMTIME date;
};

// Whether any unit of the host's array has this identifier.
bool HostLists(CKwMaskScheduleKwsArray* units, int id) {
  if (!units) return false;
  for (int i = 0; i < units->GetSize(); ++i)
    if (units->GetAt(i).nId == id) return true;
  return false;
}

}  // namespace

CKwMaskScheduleEditDlg::CKwMaskScheduleEditDlg() {
  Frame::Construct(*this);
  m_pMaskSchedule = nullptr;
  m_pKwsArray = nullptr;
  InitCommonControls();
}

CKwMaskScheduleEditDlg::CKwMaskScheduleEditDlg(const CKwMaskScheduleEditDlg& other) {
  Frame::Construct(*this);
  *this = other;
}

CKwMaskScheduleEditDlg& CKwMaskScheduleEditDlg::operator=(const CKwMaskScheduleEditDlg& other) {
  if (this != &other) {
    Frame::Copy(*this, other);
    m_pMaskSchedule = other.m_pMaskSchedule;
    m_pKwsArray = other.m_pKwsArray;
  }
  return *this;
}

CKwMaskScheduleEditDlg::~CKwMaskScheduleEditDlg() { Destroy(); }

unsigned int CKwMaskScheduleEditDlg::DoModal(CKwMaskSchedule* schedule,
                                             CKwMaskScheduleKwsArray* units, HWND parent,
                                             MASK_SCHEDULE* rule) {
  m_pSchedule = schedule;
  m_pMaskSchedule = rule;
  m_pKwsArray = units;
  if (!rule) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEditDlg::DoModal",
                   "No rule to edit (null); the dialog is not opened");
    return static_cast<unsigned int>(-1);
  }
  Opened opened(this);
  return Frame::Run(*this, IDD_KW_SCHEDULE_EDIT, parent);
}

void CKwMaskScheduleEditDlg::Destroy() { Frame::Destroy(*this); }

INT_PTR CALLBACK CKwMaskScheduleEditDlg::WindowProc_(HWND hWnd, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  return Frame::Proc(hWnd, message, wParam, lParam);
}

INT_PTR CKwMaskScheduleEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      return OnDestroy(wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(wParam, lParam);
    case WM_INITDIALOG:
      return OnInitDialog(wParam, lParam);
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    default:
      return 0;
  }
}

LRESULT CKwMaskScheduleEditDlg::OnDestroy(WPARAM, LPARAM) { return Frame::OnDestroy(*this); }

void CKwMaskScheduleEditDlg::OnButtonCancel() { Frame::OnButtonCancel(*this); }

LRESULT CKwMaskScheduleEditDlg::OnInitDialog(WPARAM, LPARAM) {
  const MASK_SCHEDULE& r = *m_pMaskSchedule;
  CentreOnOwner(m_hWnd);
  KwLoadViewIcons(m_hBitmap);
  for (int v = 0; v < KW_VIEW_COUNT; ++v) SetCheck(m_hWnd, IDC_KW_ENABLE + v, r.bEnable[v]);
  // A view the rule does not control opens unchecked.
  for (int v = 0; v < KW_VIEW_COUNT; ++v)
    SetCheck(m_hWnd, IDC_KW_USE_VIEW + v, r.bEnable[v] ? r.bMask[v] : 0);
  SetTimePicker(GetDlgItem(m_hWnd, IDC_KW_TIME), r.stTime);
  SetCheck(m_hWnd, IDC_KW_SPECIAL_DAY, r.bSpecialDay);
  if (r.bSpecialDay) {
    SYSTEMTIME date = r.stDate;
    SendDlgItemMessageA(m_hWnd, IDC_KW_DATE, DTM_SETSYSTEMTIME, GDT_VALID,
                        reinterpret_cast<LPARAM>(&date));
  } else {
    for (int d = 0; d < 7; ++d) SetCheck(m_hWnd, IDC_KW_WEEKDAY + d, r.bWeekDay[d]);
  }
  if (Opened* opened = Opened::Find(this)) {
    opened->timeShown = GetPicker(m_hWnd, IDC_KW_TIME, &opened->time);
    opened->dateShown = GetPicker(m_hWnd, IDC_KW_DATE, &opened->date);
  }
  InitListControl();
  for (int v = 0; v < KW_VIEW_COUNT; ++v) OnCheckButtonMask(IDC_KW_USE_VIEW + v);
  OnCheckSpecialDay();
  OnCheckHzEnable();
  return 0;  // the dialog manager sets no initial focus
}

void CKwMaskScheduleEditDlg::InitListControl() {
  HWND list = GetDlgItem(m_hWnd, IDC_KW_UNITS);
  RECT client = {0, 0, 0, 0};
  GetClientRect(list, &client);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVCOLUMNA column;
  memset(&column, 0, sizeof(column));
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

  if (!m_pKwsArray || !m_pMaskSchedule) {
    // The function text is one letter short of the method's name on purpose:
    // it is the text this report carries in the log, and readers of the log
    // match it letter for letter. Nothing shortens it on the way: the logger
    // writes a function text whole (only the message and the line have a
    // length limit).
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleEditDlg::InitListContro",
                   "Pointers %p,%p", static_cast<void*>(m_pKwsArray),
                   static_cast<void*>(m_pMaskSchedule));
    return;
  }
  CKwMaskScheduleKwsArray& ruleUnits = m_pMaskSchedule->arKws;
  for (int i = 0; i < m_pKwsArray->GetSize(); ++i) {
    const CKwMaskScheduleKws& unit = m_pKwsArray->GetAt(i);
    // A name fills all of its bytes when it has no terminator.
    char name[KW_NAME_SIZE + 1];
    memcpy(name, unit.szName, KW_NAME_SIZE);
    name[KW_NAME_SIZE] = '\0';
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name;
    item.lParam = unit.nId;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (int k = 0; k < ruleUnits.GetSize(); ++k) {
      if (ruleUnits.GetAt(k).nId != unit.nId) continue;
      LVITEMA state;
      memset(&state, 0, sizeof(state));
      state.stateMask = LVIS_STATEIMAGEMASK;
      state.state = kCheckedImage;
      SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
      break;
    }
  }
}

LRESULT CKwMaskScheduleEditDlg::OnCommand(WPARAM wParam, LPARAM) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (id == IDOK) {
    OnButtonOk();
  } else if (id == IDCANCEL) {
    OnButtonCancel();
  } else if (id >= IDC_KW_ENABLE && id < IDC_KW_ENABLE + KW_VIEW_COUNT) {
    if (code == BN_CLICKED) OnCheckHzEnable();
  } else if (id >= IDC_KW_USE_VIEW && id < IDC_KW_USE_VIEW + KW_VIEW_COUNT) {
    // The buttons also notify focus changes and double clicks.
    if (code == BN_CLICKED) OnCheckButtonMask(id);
  } else if (id == IDC_KW_SPECIAL_DAY) {
    OnCheckSpecialDay();
  }
  return 1;
}

LRESULT CKwMaskScheduleEditDlg::OnNotify(WPARAM wParam, LPARAM lParam) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == static_cast<UINT>(LVN_ITEMCHANGED))
    OnLvnItemChanged(wParam, lParam);
  return 1;
}

// Ticking a unit changes only the list; OK reads it.
LRESULT CKwMaskScheduleEditDlg::OnLvnItemChanged(WPARAM, LPARAM) { return 1; }

void CKwMaskScheduleEditDlg::OnCheckButtonMask(UINT id) {
  int v = static_cast<int>(id) - IDC_KW_USE_VIEW;
  HBITMAP icon = m_hBitmap[IsChecked(m_hWnd, id) ? 0 : 1][v];
  SendDlgItemMessageA(m_hWnd, id, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(icon));
}

void CKwMaskScheduleEditDlg::OnCheckHzEnable() {
  int enabled[KW_VIEW_COUNT];
  for (int v = 0; v < KW_VIEW_COUNT; ++v) enabled[v] = IsChecked(m_hWnd, IDC_KW_ENABLE + v);
  for (int v = 0; v < KW_VIEW_COUNT; ++v)
    EnableWindow(GetDlgItem(m_hWnd, IDC_KW_USE_VIEW + v), enabled[v]);
}

void CKwMaskScheduleEditDlg::OnCheckSpecialDay() {
  int special = IsChecked(m_hWnd, IDC_KW_SPECIAL_DAY);
  EnableWindow(GetDlgItem(m_hWnd, IDC_KW_DATE), special);
  for (int d = 0; d < 7; ++d) EnableWindow(GetDlgItem(m_hWnd, IDC_KW_WEEKDAY + d), !special);
}

void CKwMaskScheduleEditDlg::OnButtonOk() {
  MASK_SCHEDULE& r = *m_pMaskSchedule;
  const Opened* opened = Opened::Find(this);
  int wasSpecialDay = r.bSpecialDay;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) r.bEnable[v] = IsChecked(m_hWnd, IDC_KW_ENABLE + v);
  // A view the rule does not control is stored unmasked.
  for (int v = 0; v < KW_VIEW_COUNT; ++v)
    r.bMask[v] = r.bEnable[v] ? IsChecked(m_hWnd, IDC_KW_USE_VIEW + v) : 0;

  // The time of day goes into the rule's own time record; its date fields
  // (which the picker had to fill in, perhaps with today) and milliseconds
  // stay as they were.
  SYSTEMTIME picked;
  if (GetPicker(m_hWnd, IDC_KW_TIME, &picked) &&
      !(opened && opened->timeShown && SameTimeOfDay(picked, opened->time))) {
    r.stTime.wHour = picked.wHour;
    r.stTime.wMinute = picked.wMinute;
    r.stTime.wSecond = picked.wSecond;
  }

  r.bSpecialDay = IsChecked(m_hWnd, IDC_KW_SPECIAL_DAY);
  if (r.bSpecialDay) {
    if (GetPicker(m_hWnd, IDC_KW_DATE, &picked)) {
      if (!wasSpecialDay) {
        // The storage held weekday flags: it becomes the picker's value.
        r.stDate = picked;
      } else if (!(opened && opened->dateShown && SameDate(picked, opened->date))) {
        r.stDate.wYear = picked.wYear;
        r.stDate.wMonth = picked.wMonth;
        r.stDate.wDayOfWeek = picked.wDayOfWeek;
        r.stDate.wDay = picked.wDay;
      }
    }
  } else {
    for (int d = 0; d < 7; ++d) r.bWeekDay[d] = IsChecked(m_hWnd, IDC_KW_WEEKDAY + d);
  }

  // The ticked units in the host's order and under the host's names, then
  // the rule's units that the host does not list, in their order: no one
  // could see or untick those, so they stay. A ticked unit that the rule
  // holds under the same name keeps the rule's own record, every byte of it.
  CKwMaskScheduleKwsArray units;
  HWND list = GetDlgItem(m_hWnd, IDC_KW_UNITS);
  for (int i = 0; i < static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
    UINT image = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
    if ((image >> 12) == 1) continue;  // unchecked
    // Room for a name that fills all of its bytes, and the terminator.
    char text[KW_NAME_SIZE + 1];
    text[0] = '\0';
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The control may answer with a pointer to its own copy of the text.
    const char* name = item.pszText ? item.pszText : "";
    size_t length = strnlen(name, KW_NAME_SIZE);
    CKwMaskScheduleKws unit;
    memset(&unit, 0, sizeof(unit));
    unit.nId = static_cast<int>(item.lParam);
    memcpy(unit.szName, name, length);
    for (int k = 0; k < r.arKws.GetSize(); ++k) {
      const CKwMaskScheduleKws& own = r.arKws.GetAt(k);
      if (own.nId == unit.nId && strnlen(own.szName, KW_NAME_SIZE) == length &&
          memcmp(own.szName, name, length) == 0) {
        unit = own;
        break;
      }
    }
    units.Add(unit);
  }
  for (int k = 0; k < r.arKws.GetSize(); ++k) {
    CKwMaskScheduleKws& own = r.arKws.GetAt(k);
    if (!HostLists(m_pKwsArray, own.nId)) units.Add(own);
  }
  r.arKws = units;
  EndDialog(m_hWnd, IDOK);
}
