// The list of all rules of a schedule: one owner-drawn row per stored rule,
// and the buttons that add, edit and delete rules through the property
// dialog. Every change goes to the schedule object at once.
#include "MaskScheduleDialogs.h"

#include "DialogFrame.h"
#include "DialogIds.h"
#include "KwLogger.h"

namespace {

typedef KwDialogFrame<CKwMaskScheduleDlg> Frame;

}  // namespace

CKwMaskScheduleDlg::CKwMaskScheduleDlg() {
  Frame::Construct(*this);
  m_pKwsArray = nullptr;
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

LRESULT CKwMaskScheduleDlg::OnDestroy(WPARAM, LPARAM) { return Frame::OnDestroy(*this); }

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
  return 0;  // the dialog manager sets no initial focus
}

void CKwMaskScheduleDlg::FillList(bool refill) {
  HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
  if (refill) SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // A row's data is the address of its stored rule; the list box keeps no
  // strings.
  for (int i = 0; i < m_pSchedule->GetScheduleArray().GetSize(); ++i) {
    MASK_SCHEDULE_EX& rule = m_pSchedule->GetScheduleArray().GetAt(i);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&rule));
  }
  if (refill) InvalidateRect(list, nullptr, FALSE);
}

LRESULT CKwMaskScheduleDlg::OnCommand(WPARAM wParam, LPARAM) {
  // Only the control matters; Enter (IDOK) and the list box's own
  // notifications do nothing.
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
  if (editor.DoModal(m_pSchedule, m_pKwsArray, m_hWnd, &rule) == IDOK) {
    m_pSchedule->Add(&rule);
    FillList(true);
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
  if (editor.DoModal(m_pSchedule, m_pKwsArray, m_hWnd, rule) == IDOK) {
    m_pSchedule->UpdateSchedule(index);
    // The rows stay, and with them the selection; only their data is renewed.
    HWND list = GetDlgItem(m_hWnd, IDC_KW_SCHEDULE_LIST);
    int rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i) {
      MASK_SCHEDULE_EX& stored = m_pSchedule->GetScheduleArray().GetAt(i);
      SendMessageA(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&stored));
    }
    InvalidateRect(list, nullptr, FALSE);
  }
  editor.Destroy();
}

void CKwMaskScheduleDlg::OnButtonDelete() {
  int index = static_cast<int>(
      SendDlgItemMessageA(m_hWnd, IDC_KW_SCHEDULE_LIST, LB_GETCURSEL, 0, 0));
  if (index == LB_ERR) return;
  m_pSchedule->Delete(index);
  FillList(true);
}
