// The drawing calls (GDI: device contexts, bitmaps, brushes, fonts, text),
// Linux build: our own declarations, with the names and values of the
// Windows API.
#ifndef KW_WIN_GDI_H
#define KW_WIN_GDI_H

#include "WinTypes.h"

#define SRCCOPY 0x00CC0020
#define TRANSPARENT 1
#define CLR_INVALID 0xFFFFFFFF
#define DT_CENTER 0x00000001
#define DT_VCENTER 0x00000004
#define DT_SINGLELINE 0x00000020
#define DT_CALCRECT 0x00000400
#define DT_END_ELLIPSIS 0x00008000

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
HDC CreateCompatibleDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL BitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop);
BOOL DeleteDC(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

#endif
