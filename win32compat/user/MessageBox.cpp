// The message box (behaviour: WinUser.h): a modal dialog made from a
// template in memory and laid out as Wine lays its message box out.
//
// Checklist (every figure read off Wine 8 with its message font, Tahoma
// 8 pt, on a 1280 x 1024 screen; what Wine measures in pixels is measured
// here the same way):
// - The buttons of MB_OK ... MB_CANCELTRYCONTINUE (and MB_HELP's), in
//   Wine's order with its labels ("OK", "Cancel", "&Yes", "&No", ...); the
//   first in a group of its own, the default one (MB_DEFBUTTONn, else the
//   first) a default push button with the focus.
// - The controls in Wine's order: the icon (a "Static" with SS_ICON, id
//   1088), the buttons, the text (a "Static" with SS_NOPREFIX, id 0xFFFF).
// - The text wraps at 177 dialog units (266 pixels in that font), tabs
//   expanded, and is measured with DrawTextA.
// - The buttons: each twice as wide as the widest label (at least twice as
//   wide as high), twice the font's height high, a third of their width
//   apart; a row centred on the window's width (frame included, as Wine
//   does).
// - Margins: 12 pixels left and right, 8 above the text, between the text
//   and the buttons and below them; an icon (32 x 32) is followed by a
//   12-pixel gap; text and icon are centred on each other. Without an icon
//   the icon control keeps its template size (16 x 16 dialog units) at the
//   text's left.
// - The window: wide enough for the text or the buttons, centred on the
//   screen; MB_SYSTEMMODAL and MB_TOPMOST make it topmost.
// - Answers: the identifier of the button pressed (mouse, Enter, Space,
//   its '&' letter); Escape and the close box answer IDCANCEL whatever the
//   buttons (as Wine does); Help answers nothing.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogInfo.h"
#include "WinBase.h"

namespace win32compat {
namespace {

constexpr int kIconId = 1088;
constexpr int kTextId = 0xFFFF;
// Wine's wrapping width of the text, in dialog units.
constexpr int kWrapUnits = 177;
constexpr int kMargin = 12;
constexpr int kGap = 8;

struct ButtonPlan {
  WORD id;
  const char* label;
};

std::vector<ButtonPlan> ButtonsOf(UINT type) {
  static const ButtonPlan kOk = {IDOK, "OK"}, kCancel = {IDCANCEL, "Cancel"},
                          kAbort = {IDABORT, "&Abort"}, kRetry = {IDRETRY, "&Retry"},
                          kIgnore = {IDIGNORE, "&Ignore"}, kYes = {IDYES, "&Yes"},
                          kNo = {IDNO, "&No"}, kAgain = {IDTRYAGAIN, "&Try Again"},
                          kContinue = {IDCONTINUE, "&Continue"};
  struct Row {
    UINT type;
    const ButtonPlan* buttons[3];
  };
  static const Row kRows[] = {
      {MB_OKCANCEL, {&kOk, &kCancel, nullptr}},
      {MB_ABORTRETRYIGNORE, {&kAbort, &kRetry, &kIgnore}},
      {MB_YESNOCANCEL, {&kYes, &kNo, &kCancel}},
      {MB_YESNO, {&kYes, &kNo, nullptr}},
      {MB_RETRYCANCEL, {&kRetry, &kCancel, nullptr}},
      {MB_CANCELTRYCONTINUE, {&kCancel, &kAgain, &kContinue}},
  };
  std::vector<ButtonPlan> buttons;
  for (const Row& row : kRows)
    if (row.type == (type & MB_TYPEMASK))
      for (const ButtonPlan* b : row.buttons)
        if (b) buttons.push_back(*b);
  if (buttons.empty()) buttons.push_back(kOk);
  if (type & MB_HELP) buttons.push_back({IDHELP, "Help"});
  return buttons;
}

LPCSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// A dialog template in memory (DLGTEMPLATE and its items).
class Template {
 public:
  void Header(DWORD style, DWORD exStyle, WORD count, const char* caption) {
    Dword(style);
    Dword(exStyle);
    Word(count);
    for (int i = 0; i < 4; ++i) Word(0);  // place and size: laid out later
    Word(0);                              // no menu
    Word(0);                              // the dialog class
    String(caption);
    Word(8);  // the message font: Tahoma, 8 points
    String("Tahoma");
  }
  void Item(DWORD style, short cx, short cy, WORD id, const char* cls, const char* text) {
    while (words_.size() % 2) Word(0);
    Dword(style);
    Dword(0);
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    String(cls);
    String(text);
    Word(0);
  }
  LPCDLGTEMPLATEA Data() const { return reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  void String(const char* s) {
    for (; *s; ++s) Word(static_cast<unsigned char>(*s));
    Word(0);
  }
  std::vector<WORD> words_;
};

struct Request {
  const char* text;
  const char* caption;
  UINT type;
  std::vector<ButtonPlan> buttons;
  int defaultIndex;
};

void SetPlace(HWND box, int id, int x, int y, int cx, int cy, UINT flags = 0) {
  SetWindowPos(GetDlgItem(box, id), nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

// Places the controls and the box as Wine does (see the checklist).
void LayOut(HWND box, const Request& r) {
  HDC dc = GetDC(box);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  RECT wrap = {0, 0, kWrapUnits, 0};
  MapDialogRect(box, &wrap);
  RECT text = {0, 0, 0, 0};
  if (*r.text) {
    text.right = wrap.right;
    DrawTextA(dc, r.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  int labels = 0;
  for (const ButtonPlan& b : r.buttons) {
    RECT label = {0, 0, 0, 0};
    DrawTextA(dc, b.label, -1, &label, DT_CALCRECT | DT_SINGLELINE);
    labels = std::max(labels, (int)label.right);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(box, dc);

  const int textWidth = text.right, textHeight = text.bottom;
  const bool icon = IconOf(r.type) != nullptr;
  const int iconWidth = icon ? GetSystemMetrics(SM_CXICON) : 0;
  const int iconHeight = icon ? GetSystemMetrics(SM_CYICON) : 0;
  const int buttonHeight = 2 * tm.tmHeight;
  const int buttonWidth = std::max(2 * labels, 2 * buttonHeight);
  const int buttonSpace = buttonWidth / 3;
  const int n = (int)r.buttons.size();

  const int textLeft = kMargin + (icon ? iconWidth + kMargin : 0);
  const int content = std::max(textHeight, iconHeight);
  const int clientWidth = std::max(textLeft + textWidth + kMargin,
                                   n * buttonWidth + (n + 1) * buttonSpace + kMargin);
  const int clientHeight = kGap + content + kGap + buttonHeight + kGap;
  RECT window = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&window, (DWORD)GetWindowLongA(box, GWL_STYLE), FALSE,
                     (DWORD)GetWindowLongA(box, GWL_EXSTYLE));
  const int windowWidth = window.right - window.left, windowHeight = window.bottom - window.top;

  int iconTop = kGap + std::max(0, (textHeight - iconHeight) / 2);
  if (icon)
    SetPlace(box, kIconId, kMargin, iconTop, iconWidth, iconHeight);
  else
    SetPlace(box, kIconId, kMargin, iconTop, 0, 0, SWP_NOSIZE);
  SetPlace(box, kTextId, textLeft, kGap + std::max(0, (iconHeight - textHeight) / 2),
           clientWidth - textLeft - kMargin, textHeight);
  // The row of buttons is centred on the window's width, frame included.
  int x = (windowWidth - (n * buttonWidth + (n - 1) * buttonSpace)) / 2;
  const int y = kGap + content + kGap;
  for (const ButtonPlan& b : r.buttons) {
    SetPlace(box, b.id, x, y, buttonWidth, buttonHeight);
    x += buttonWidth + buttonSpace;
  }
  SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2, windowWidth, windowHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR OnInitDialog(HWND box, const Request* r) {
  SetWindowLongPtrA(box, DWLP_USER, reinterpret_cast<LONG_PTR>(r));
  SetWindowTextA(box, r->caption);
  SetDlgItemTextA(box, kTextId, r->text);
  if (LPCSTR icon = IconOf(r->type))
    SendDlgItemMessageA(box, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
  LayOut(box, *r);
  SetFocus(GetDlgItem(box, r->buttons[r->defaultIndex].id));
  return FALSE;  // the focus is set
}

INT_PTR OnCommand(HWND box, WPARAM wParam) {
  WORD id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || id == IDHELP) return TRUE;
  const Request* r = reinterpret_cast<const Request*>(GetWindowLongPtrA(box, DWLP_USER));
  bool known = id == IDCANCEL;
  for (const ButtonPlan& b : r->buttons) known = known || b.id == id;
  if (known) EndDialog(box, id);
  return TRUE;
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(box, reinterpret_cast<const Request*>(lParam));
    case WM_COMMAND: return OnCommand(box, wParam);
    default: return FALSE;
  }
}

}  // namespace
}  // namespace win32compat

using namespace win32compat;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (Headless("MessageBoxA", nullptr)) return 0;
  Request r;
  r.text = text ? text : "";
  r.caption = caption ? caption : "Error";
  r.type = type;
  r.buttons = ButtonsOf(type);
  r.defaultIndex = (int)((type & MB_DEFMASK) >> 8);
  if (r.defaultIndex >= (int)r.buttons.size()) r.defaultIndex = 0;

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG | DS_SETFONT;
  const DWORD exStyle = (type & (MB_SYSTEMMODAL | MB_TOPMOST)) ? WS_EX_TOPMOST : 0;
  Template t;
  t.Header(style, exStyle, (WORD)(r.buttons.size() + 2), "");
  t.Item(WS_CHILD | WS_VISIBLE | SS_ICON, 16, 16, kIconId, "Static", "");
  for (size_t i = 0; i < r.buttons.size(); ++i) {
    DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   ((int)i == r.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.Item(button, 50, 14, r.buttons[i].id, "Button", r.buttons[i].label);
  }
  t.Item(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX, 100, 8, kTextId, "Static", "");
  // The caption and the text go in once the windows are made (a template
  // holds UTF-16; they are the caller's bytes).
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Data(), owner,
                                           &MessageBoxProc, reinterpret_cast<LPARAM>(&r));
  return result == -1 ? 0 : (int)result;
}
