// The "Static" class: text and icons that show something and take no input
// (the message box's text and icon), with the behaviour of Wine's static
// control for the styles kept here.
//
// Checklist:
// - SS_LEFT, SS_CENTER, SS_RIGHT: the window text, word-wrapped, tabs
//   expanded, '&' prefixes unless SS_NOPREFIX, in the font WM_SETFONT gave,
//   on the parent's WM_CTLCOLORSTATIC brush; disabled text is grey.
// - SS_ICON: the icon STM_SETICON (or STM_SETIMAGE IMAGE_ICON) gave, at the
//   top left; setting one sizes the control to it unless SS_CENTERIMAGE or
//   SS_REALSIZEIMAGE; STM_GETICON, STM_GETIMAGE.
// - WM_NCHITTEST: HTTRANSPARENT (clicks go through) unless SS_NOTIFY;
//   WM_GETDLGCODE: DLGC_STATIC.
#include <string>

#include "ControlSupport.h"
#include "Controls.h"

namespace win32compat {

namespace {

struct StaticInfo {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE)); }
DWORD TypeOf(HWND wnd) { return StyleOf(wnd) & SS_TYPEMASK; }

// ---------------------------------------------------------------------------
// Drawing

void PaintText(HWND wnd, HDC dc, const StaticInfo& info, const RECT& client) {
  DWORD style = StyleOf(wnd);
  int length = GetWindowTextLengthA(wnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(wnd, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  UINT format = DT_WORDBREAK | DT_EXPANDTABS;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  DWORD type = style & SS_TYPEMASK;
  if (type == SS_CENTER) format |= DT_CENTER;
  if (type == SS_RIGHT) format |= DT_RIGHT;
  FontScope font(dc, info.font);
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  int mode = SetBkMode(dc, TRANSPARENT);
  RECT r = client;
  DrawTextA(dc, text.c_str(), length, &r, format);
  SetBkMode(dc, mode);
}

void Paint(HWND wnd, HDC dc, const StaticInfo& info) {
  RECT client;
  GetClientRect(wnd, &client);
  FillRect(dc, &client, ParentBrush(wnd, dc, WM_CTLCOLORSTATIC, COLOR_3DFACE));
  if (TypeOf(wnd) == SS_ICON) {
    if (info.icon) DrawIcon(dc, 0, 0, info.icon);
    return;
  }
  PaintText(wnd, dc, info, client);
}

// ---------------------------------------------------------------------------
// Behaviour

LRESULT OnNcHitTest(HWND wnd, WPARAM wParam, LPARAM lParam) {
  if (!(StyleOf(wnd) & SS_NOTIFY)) return HTTRANSPARENT;
  return DefWindowProcA(wnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT OnPaint(HWND wnd, const StaticInfo& info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  if (dc) Paint(wnd, dc, info);
  EndPaint(wnd, &ps);
  return 0;
}

LRESULT OnSetFont(HWND wnd, StaticInfo* info, WPARAM wParam, LPARAM lParam) {
  info->font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetText(HWND wnd, WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProcA(wnd, WM_SETTEXT, wParam, lParam);
  InvalidateRect(wnd, nullptr, TRUE);
  return result;
}

LRESULT OnEnable(HWND wnd) {
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetIcon(HWND wnd, StaticInfo* info, HICON icon) {
  HICON old = info->icon;
  info->icon = icon;
  if (icon && !(StyleOf(wnd) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)))
    SetWindowPos(wnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(wnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnSetImage(HWND wnd, StaticInfo* info, WPARAM type, LPARAM image) {
  if (type != IMAGE_ICON) return 0;
  return OnSetIcon(wnd, info, reinterpret_cast<HICON>(image));
}

LRESULT OnGetImage(const StaticInfo& info, WPARAM type) {
  return type == IMAGE_ICON ? reinterpret_cast<LRESULT>(info.icon) : 0;
}

LRESULT CALLBACK StaticProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StaticInfo* info = InfoOf<StaticInfo>(wnd);
  if (msg == WM_NCCREATE && !info) {
    info = new StaticInfo();
    SetInfo(wnd, info);
  }
  if (!info || msg == WM_NCCREATE) return DefWindowProcA(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeInfo(wnd, info, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(wnd, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(wnd, *info);
    case WM_SETFONT: return OnSetFont(wnd, info, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info->font);
    case WM_SETTEXT: return OnSetText(wnd, wParam, lParam);
    case WM_ENABLE: return OnEnable(wnd);
    case STM_SETICON: return OnSetIcon(wnd, info, reinterpret_cast<HICON>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(info->icon);
    case STM_SETIMAGE: return OnSetImage(wnd, info, wParam, lParam);
    case STM_GETIMAGE: return OnGetImage(*info, wParam);
    default: return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  wc.lpfnWndProc = &StaticProc;
  wc.cbWndExtra = kInfoBytes;
  wc.lpszClassName = "Static";
  RegisterClassA(&wc);
}

}  // namespace win32compat
