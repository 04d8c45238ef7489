// The frame both dialog classes stand on: the modal run from a template in
// the library's resources, the dialog procedure that hands every message to
// the object, and the teardown. The classes declare the same frame members
// (m_hWnd, m_hBitmap, m_Reserved, m_pSchedule) and befriend this template,
// so one body serves both.
#ifndef KW_DIALOG_FRAME_H
#define KW_DIALOG_FRAME_H

#include <string.h>

#include "KwModule.h"
#include "KwWindowApi.h"
#include "MaskScheduleDialogs.h"
#include "ViewIcons.h"

template <class Dialog>
struct KwDialogFrame {
  // The frame part of construction: no window, no icons, no schedule. The
  // reserved block is left as it is.
  static void Construct(Dialog& d) {
    d.m_hWnd = nullptr;
    for (auto& row : d.m_hBitmap)
      for (HBITMAP& icon : row) icon = nullptr;
    d.m_pSchedule = nullptr;
  }

  // The frame part of a copy: every member one for one; the icons are then
  // held by both objects.
  static void Copy(Dialog& d, const Dialog& other) {
    KwReleaseViewIcons(d.m_hBitmap);
    d.m_hWnd = other.m_hWnd;
    memcpy(d.m_hBitmap, other.m_hBitmap, sizeof(d.m_hBitmap));
    memcpy(d.m_Reserved, other.m_Reserved, sizeof(d.m_Reserved));
    d.m_pSchedule = other.m_pSchedule;
    KwShareViewIcons(d.m_hBitmap);
  }

  // Runs template templateId as a modal dialog owned by parent and returns
  // what the dialog ended with, or (unsigned int)-1 when it could not be
  // created.
  static unsigned int Run(Dialog& d, int templateId, HWND parent) {
    INT_PTR result = DialogBoxParamA(g_hDllInstance, MAKEINTRESOURCEA(templateId), parent,
                                     &Dialog::WindowProc_, reinterpret_cast<LPARAM>(&d));
    return static_cast<unsigned int>(result);
  }

  // The dialog procedure. WM_INITDIALOG carries the object (DialogBoxParamA's
  // creation parameter): it is kept in the window's user data and learns its
  // window before its own handler runs. Messages that come before it find
  // no object and are answered 1 without further ado.
  static INT_PTR Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(hWnd, GWLP_USERDATA, lParam);
      reinterpret_cast<Dialog*>(lParam)->m_hWnd = hWnd;
    }
    Dialog* d = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!d) return 1;
    return d->WindowProc(message, wParam, lParam);
  }

  static void Destroy(Dialog& d) {
    if (d.m_hWnd) DestroyWindow(d.m_hWnd);
    KwReleaseViewIcons(d.m_hBitmap);
  }

  static LRESULT OnDestroy(Dialog& d) {
    d.m_hWnd = nullptr;
    return 1;
  }

  static void OnButtonCancel(Dialog& d) { EndDialog(d.m_hWnd, IDCANCEL); }
};

#endif
