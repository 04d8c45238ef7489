// The system's icons (behaviour: WinUser.h): LoadIconA with no module gives
// the application, error, question, warning and information icons, which
// the layer draws itself, 32 x 32, in the classic colours (its own drawings:
// the pixels are not Wine's).
//
// Checklist:
// - LoadIconA(NULL, IDI_*): one shared handle per icon; any other name, or
//   a module's icon, is not found (ERROR_RESOURCE_NAME_NOT_FOUND).
// - DrawIcon at a point of a device context; DestroyIcon leaves the shared
//   icons alone.
#include <string.h>

#include "WinBase.h"
#include "Win32Compat.h"

struct KwIcon_ {
  int kind;
};

namespace {

enum Kind { kApplication, kError, kQuestion, kWarning, kInformation, kKinds };

KwIcon_ g_icons[kKinds] = {{kApplication}, {kError}, {kQuestion}, {kWarning}, {kInformation}};

constexpr int kSize = 32;

const KwIcon_* Known(HICON icon) {
  for (const KwIcon_& i : g_icons)
    if (&i == icon) return &i;
  return nullptr;
}

// A disc of radius 14 centred in the icon, with a darker rim.
void Disc(HDC dc, int x0, int y0, COLORREF fill, COLORREF rim) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;  // twice the distance from the centre
      int d2 = dx * dx + dy * dy;
      if (d2 > 29 * 29) continue;
      SetPixel(dc, x0 + x, y0 + y, d2 > 26 * 26 ? rim : fill);
    }
}

// A triangle standing on the icon's bottom, with a darker rim.
void Triangle(HDC dc, int x0, int y0, COLORREF fill, COLORREF rim) {
  const int top = 2, bottom = 29;
  for (int y = top; y <= bottom; ++y) {
    int half = (y - top) * 15 / (bottom - top);
    for (int x = 16 - half; x <= 15 + half; ++x) {
      bool edge = y == bottom || x <= 16 - half + 1 || x >= 15 + half - 1;
      SetPixel(dc, x0 + x, y0 + y, edge ? rim : fill);
    }
  }
}

// A symbol in the middle of the icon, in a bold face.
void Symbol(HDC dc, int x0, int y0, const char* text, COLORREF color, int top) {
  static HFONT font = [] {
    LOGFONTA lf = {};
    lf.lfHeight = -22;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    strcpy(lf.lfFaceName, "Tahoma");
    return CreateFontIndirectA(&lf);
  }();
  HGDIOBJ old = SelectObject(dc, font);
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  RECT r = {x0, y0 + top, x0 + kSize, y0 + kSize};
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

void Cross(HDC dc, int x0, int y0) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0 + 10, y0 + 10, nullptr);
  LineTo(dc, x0 + 22, y0 + 22);
  MoveToEx(dc, x0 + 21, y0 + 10, nullptr);
  LineTo(dc, x0 + 9, y0 + 22);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Application(HDC dc, int x0, int y0) {
  RECT frame = {x0 + 2, y0 + 4, x0 + 30, y0 + 28};
  FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT inside = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  FillRect(dc, &inside, GetSysColorBrush(COLOR_WINDOW));
  RECT title = {inside.left, inside.top, inside.right, inside.top + 5};
  FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!instance && IS_INTRESOURCE(name)) {
    switch ((ULONG_PTR)name) {
      case 32512: return &g_icons[kApplication];
      case 32513: return &g_icons[kError];
      case 32514: return &g_icons[kQuestion];
      case 32515: return &g_icons[kWarning];
      case 32516: return &g_icons[kInformation];
      default: break;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const KwIcon_* i = Known(icon);
  if (!i || !dc) return FALSE;
  switch (i->kind) {
    case kError:
      Disc(dc, x, y, RGB(204, 36, 24), RGB(128, 16, 8));
      Cross(dc, x, y);
      break;
    case kQuestion:
      Disc(dc, x, y, RGB(44, 96, 176), RGB(20, 52, 112));
      Symbol(dc, x, y, "?", RGB(255, 255, 255), 4);
      break;
    case kWarning:
      Triangle(dc, x, y, RGB(252, 164, 36), RGB(168, 88, 8));
      Symbol(dc, x, y, "!", RGB(0, 0, 0), 7);
      break;
    case kInformation:
      Disc(dc, x, y, RGB(44, 96, 176), RGB(20, 52, 112));
      Symbol(dc, x, y, "i", RGB(255, 255, 255), 4);
      break;
    default:
      Application(dc, x, y);
      break;
  }
  return TRUE;
}

BOOL DestroyIcon(HICON icon) { return Known(icon) ? TRUE : FALSE; }
