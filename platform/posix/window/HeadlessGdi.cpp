// Linux stand-in for the drawing calls the dialogs make: headless, with no
// device behind them (behaviour: KwWindowApi.h). Creation gives null and
// every other call fails with its documented value; GetSysColor gives the
// classic colours.
#include "KwPlatformApi.h"
#include "KwWindowApi.h"

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Drawing

int GetObjectA(HGDIOBJ, int, LPVOID) { return 0; }
BOOL DeleteObject(HGDIOBJ) { return FALSE; }
HBRUSH CreateSolidBrush(COLORREF) { return nullptr; }
int FillRect(HDC, const RECT*, HBRUSH) { return 0; }
HDC CreateCompatibleDC(HDC) { return nullptr; }
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return nullptr; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
BOOL DeleteDC(HDC) { return FALSE; }
int SetBkMode(HDC, int) { return 0; }
COLORREF SetTextColor(HDC, COLORREF) { return CLR_INVALID; }
int DrawTextA(HDC, LPCSTR, int, LPRECT, UINT) { return 0; }
