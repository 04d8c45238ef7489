// The list of all rules of a schedule: one owner-drawn row per stored rule,
// and the buttons that add, edit and delete rules through the property
// dialog. Every change goes to the schedule object at once.
#include "MaskScheduleDialogs.h"

#include "DialogFrame.h"
#include "DialogIds.h"
#include "KwLogger.h"
#include "ThreadChain.h"

namespace {

typedef KwDialogFrame<CKwMaskScheduleDlg> Frame;

// A list window that has a property dialog open. The property dialog
// disables the list, but input posted to the list, or to its buttons, still
// arrives through the nested modal loop, and a list window enabled again
// too early (a second property dialog ending) takes real input. A list that
// is editing therefore takes no command at all: it never opens a second
// property dialog, and never deletes the rule the open one edits or ends
// under it.
struct EditingScope : KwThreadChain<EditingScope, HWND> {
  explicit EditingScope(HWND list) : KwThreadChain(list) {}
  static bool Editing(HWND list) { return Find(list) != nullptr; }
};

// Where the person was in the list when the dialog closed: the selected row
// and the top row, for the schedule shown. It lives in the object's
// reserved block, so that the object run again on the same schedule (as a
// host does after asking whether to save, and the person cancelling) opens
// where the person left it.
struct ListPlace {
  CKwMaskSchedule* schedule;  // null: no place kept
  int selected;               // LB_ERR: none
  int top;
};
static_assert(sizeof(ListPlace) <= KW_DIALOG_RESERVED_SIZE, "the place fits the reserved block");

void KeepPlace(unsigned char* reserved, const ListPlace& place) {
  memcpy(reserved, &place, sizeof(place));
}

ListPlace KeptPlace(const unsigned char* reserved) {
  ListPlace place;
  memcpy(&place, reserved, sizeof(place));
  return place;
}

}  // namespace

CKwMaskScheduleDlg::CKwMaskScheduleDlg() {
  Frame::Construct(*this);
  m_pKwsArray = nullptr;
  KeepPlace(m_Reserved, ListPlace{nullptr, LB_ERR, 0});
  InitCommonControls();
}

CKwMaskScheduleDlg::CKwMaskScheduleDlg(const CKwMaskScheduleDlg& other) {
  Frame::Construct(*this);
  *this = other;
}

CKwMaskScheduleDlg& CKwMaskScheduleDlg::operator=(const CKwMaskScheduleDlg& other) {
  if (this != &other) {
    Frame::Copy(*this, other);
    m_pKwsArray = other.m_pKwsArray;
  }
  return *this;
}

CKwMaskScheduleDlg::~CKwMaskScheduleDlg() { Destroy(); }

unsigned int CKwMaskScheduleDlg::DoModal(CKwMaskSchedule* schedule,
                                         CKwMaskScheduleKwsArray* units, HWND parent) {
  m_pSchedule = schedule;
  m_pKwsArray = units;
  if (!schedule) {
    CKwLogger::Log(0, KW_LOG_ERROR, this, "CKwMaskScheduleDlg::DoModal",
                   "No schedule to show (null); the dialog is not opened");
    return static_cast<unsigned int>(-1);
  }
  return Frame::Run(*this, IDD_KW_SCHEDULE_LIST, parent);
}

void CKwMaskScheduleDlg::Destroy() { Frame::Destroy(*this); }

INT_PTR CALLBACK CKwMaskScheduleDlg::WindowProc_(HWND hWnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Frame::Proc(hWnd, message, wParam, lParam);
}

INT_PTR CKwMaskScheduleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      return OnDestroy(wParam, lParam);
    case WM_DRAWITEM:
      return OnDrawItem(wParam, lParam);
    case WM_MEASUREITEM:
      return OnMeasureItem(wParam, lParam);
    case WM_INITDIALOG:
      return OnInitDialog(wParam, lParam);
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    default:
      return 0;
  }
}

LRESULT CKwMaskScheduleDlg::OnDestroy(WPARAM, LPARAM) {
  // The list box still exists: a window is told of its end before its
  // children are.
  HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
  if (list) {
    ListPlace place = {m_pSchedule, static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)),
                       static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0))};
    KeepPlace(m_Reserved, place);
  }
  return Frame::OnDestroy(*this);
}

void CKwMaskScheduleDlg::OnButtonCancel() { Frame::OnButtonCancel(*this); }

LRESULT CKwMaskScheduleDlg::OnInitDialog(WPARAM, LPARAM) {
  KwLoadViewIcons(m_hBitmap);
  // Rows as high as the largest icon plus a border on each side.
  BITMAP icon;
  memset(&icon, 0, sizeof(icon));
  GetObjectA(m_hBitmap[1][KW_VIEW_COUNT - 1], sizeof(icon), &icon);
  int height = icon.bmHeight + 4 * GetSystemMetrics(SM_CYBORDER);
  SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
  FillList(false);
  // Run again on the same schedule, the list opens where it was left: the
  // same row selected and the same row at the top, as far as they exist.
  ListPlace place = KeptPlace(m_Reserved);
  HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
  int rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (place.schedule == m_pSchedule && rows > 0) {
    if (place.selected >= 0 && place.selected < rows)
      SendMessageA(list, LB_SETCURSEL, place.selected, 0);
    if (place.top > 0) SendMessageA(list, LB_SETTOPINDEX, place.top < rows ? place.top : rows - 1, 0);
  }
  return 0;  // the dialog manager sets no initial focus
}

void CKwMaskScheduleDlg::FillList(bool repaint) {
  HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
  // A row's data is the address of its stored rule; the list box keeps no
  // strings. The rows are brought in line with the rules rather than
  // rebuilt, so that the list keeps its scroll position.
  int rules = m_pSchedule->GetScheduleArray().GetSize();
  int rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (rows == LB_ERR) rows = 0;
  for (; rows > rules; --rows) SendMessageA(list, LB_DELETESTRING, rows - 1, 0);
  for (int i = 0; i < rules; ++i) {
    MASK_SCHEDULE_EX& rule = m_pSchedule->GetScheduleArray().GetAt(i);
    if (i < rows)
      SendMessageA(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&rule));
    else
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&rule));
  }
  if (repaint) InvalidateRect(list, nullptr, FALSE);
}

LRESULT CKwMaskScheduleDlg::OnCommand(WPARAM wParam, LPARAM) {
  if (EditingScope::Editing(m_hWnd)) return 1;
  // A double click on a row edits it, like Edit. Enter (IDOK) and the list
  // box's other notifications do nothing.
  if (LOWORD(wParam) == IDC_KW_SCHEDULE_LIST) {
    if (HIWORD(wParam) == LBN_DBLCLK) OnButtonEdit();
    return 1;
  }
  switch (LOWORD(wParam)) {
    case IDCANCEL:
      OnButtonCancel();
      break;
    case IDC_KW_ADD:
      OnButtonAdd();
      break;
    case IDC_KW_DELETE:
      OnButtonDelete();
      break;
    case IDC_KW_EDIT:
      OnButtonEdit();
      break;
    default:
      break;
  }
  return 1;
}

void CKwMaskScheduleDlg::OnButtonAdd() {
  MASK_SCHEDULE rule;  // every field zero, no units
  CKwMaskScheduleEditDlg editor;
  unsigned int result;
  {
    EditingScope editing(m_hWnd);
    result = editor.DoModal(m_pSchedule, m_pKwsArray, m_hWnd, &rule);
  }
  if (result == IDOK) {
    m_pSchedule->Add(&rule);
    FillList(true);
    // The new rule is the last row: selected, and scrolled into view.
    int rows = static_cast<int>(
        SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_GETCOUNT, 0, 0));
    if (rows > 0) SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_SETCURSEL, rows - 1, 0);
  }
  editor.Destroy();
}

void CKwMaskScheduleDlg::OnButtonEdit() {
  int index = static_cast<int>(
      SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_GETCURSEL, 0, 0));
  if (index == LB_ERR) return;
  // The stored rule itself: OK edits it in place.
  MASK_SCHEDULE* rule = &m_pSchedule->GetScheduleArray().GetAt(index);
  CKwMaskScheduleEditDlg editor;
  unsigned int result;
  {
    // No command reaches the list until the property dialog is gone, so
    // the rule outlives it.
    EditingScope editing(m_hWnd);
    result = editor.DoModal(m_pSchedule, m_pKwsArray, m_hWnd, rule);
  }
  if (result == IDOK) {
    m_pSchedule->UpdateSchedule(index);
    // The rows stay, and with them the selection; only their data is renewed.
    FillList(true);
  }
  editor.Destroy();
}

void CKwMaskScheduleDlg::OnButtonDelete() {
  int index = static_cast<int>(
      SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_GETCURSEL, 0, 0));
  if (index == LB_ERR) return;
  m_pSchedule->Delete(index);
  // The row goes, the later rows move up, and the list stays where it was
  // scrolled to. The next rule (or, after the last one, the new last rule)
  // is selected.
  HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
  SendMessageA(list, LB_DELETESTRING, index, 0);
  FillList(true);
  int rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (rows > 0) SendMessageA(list, LB_SETCURSEL, index < rows ? index : rows - 1, 0);
}
