// MessageBoxA against Wine's: the same controls in the same places, and the
// same answers to the keyboard and the mouse. One source, run under Wine and
// natively; the layouts below were read off Wine 8 (its message font,
// Tahoma 8 pt).
//
// A thread timer ticks inside the message box's modal loop: it records the
// box (window, client area, focus, each control's identifier, class, style
// and rectangle in client coordinates) and then acts on it as a person
// would.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  return text;
}

// The box as the layout tables describe it.
std::vector<std::string> Describe(HWND box) {
  std::vector<std::string> lines;
  RECT w, c;
  GetWindowRect(box, &w);
  GetClientRect(box, &c);
  POINT origin = {0, 0};
  ClientToScreen(box, &origin);
  lines.push_back(Format("window %ldx%ld style %08lx ex %08lx", static_cast<long>(w.right - w.left),
                         static_cast<long>(w.bottom - w.top),
                         static_cast<unsigned long>(static_cast<DWORD>(GetWindowLongA(box, GWL_STYLE))),
                         static_cast<unsigned long>(static_cast<DWORD>(GetWindowLongA(box, GWL_EXSTYLE)))));
  lines.push_back(Format("client %ld,%ld %ldx%ld", static_cast<long>(origin.x - w.left),
                         static_cast<long>(origin.y - w.top), static_cast<long>(c.right),
                         static_cast<long>(c.bottom)));
  lines.push_back(Format("at %ld,%ld", static_cast<long>(w.left), static_cast<long>(w.top)));
  lines.push_back(Format("focus %d", GetDlgCtrlID(GetFocus())));
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    ScreenToClient(box, &a);
    ScreenToClient(box, &b);
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof(cls));
    char text[64] = {};
    GetWindowTextA(child, text, sizeof(text));
    lines.push_back(Format("%d %s %08lx %ld,%ld,%ld,%ld '%s'", GetDlgCtrlID(child), cls,
                           static_cast<unsigned long>(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE))),
                           static_cast<long>(a.x), static_cast<long>(a.y), static_cast<long>(b.x),
                           static_cast<long>(b.y), text));
  }
  return lines;
}

// What the timer does once the box is up.
std::function<void(HWND)> g_act;
std::vector<std::string> g_seen;
const char* g_caption = nullptr;
UINT_PTR g_timer = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowA("#32770", g_caption);
  if (!box || !IsWindowVisible(box) || GetActiveWindow() != box) return;
  KillTimer(nullptr, g_timer);
  g_seen = Describe(box);
  if (g_act) g_act(box);
}

// Shows a message box, records it and acts on it; its answer.
int Show(HWND owner, const char* text, const char* caption, UINT type, std::function<void(HWND)> act) {
  g_caption = caption;
  g_act = std::move(act);
  g_seen.clear();
  g_timer = SetTimer(nullptr, 0, 20, &Tick);
  int answer = MessageBoxA(owner, text, caption, type);
  KillTimer(nullptr, g_timer);
  return answer;
}

void Key(HWND, WPARAM vk) {
  PostMessageA(GetFocus(), WM_KEYDOWN, vk, 1);
  PostMessageA(GetFocus(), WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
}

void Escape(HWND box) { Key(box, VK_ESCAPE); }

// Keys one a tick, each to the control that has the focus then.
std::vector<WPARAM> g_keys;
size_t g_nextKey = 0;
void CALLBACK NextKey(HWND, UINT, UINT_PTR, DWORD) {
  if (g_nextKey < g_keys.size()) Key(nullptr, g_keys[g_nextKey++]);
}

// ---------------------------------------------------------------------------
// The layout

struct Button {
  int id;
  const char* label;
};

struct LayoutCase {
  const char* name;
  const char* text;
  const char* caption;
  UINT type;
  std::vector<Button> buttons;
  int defaultIndex;
  bool icon;
};

// The box Wine makes for a case, worked out from the box's own font as Wine
// works it out. Read off Wine 8 (Tahoma 8 pt, where "Cancel" is 37 pixels
// wide and a line 13 high): "Save changes to site.kws?" with Yes, No, Cancel
// and a question is 336 x 107, its buttons 74 x 26 at x 33, 131 and 229,
// y 48; its icon 12,8-44,40; its text 56,17-318,30. The rules:
// - the text wraps at 177 dialog units, 12 pixels from the left (or 12
//   right of the 32-pixel icon) and from the right; text and icon are
//   centred on each other, 8 pixels from the top;
// - buttons are twice as wide as their widest label (at least twice as wide
//   as high), twice a line high, a third of their width apart, 8 pixels
//   below the text (or icon) and above the bottom; their row is centred on
//   the width of the window, frame included;
// - the client area is as wide as the text or the buttons need (the buttons
//   with a third of their width before, between and after them and 12
//   pixels more), and the box is centred on the screen;
// - without an icon, the icon control keeps its 16 x 16 dialog units at the
//   text's left.
std::vector<std::string> WineLayout(HWND box, const LayoutCase& c) {
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  RECT wrap = {0, 0, 177, 0};
  MapDialogRect(box, &wrap);
  RECT text = {0, 0, 0, 0};
  if (*c.text) {
    text.right = wrap.right;
    DrawTextA(dc, c.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  LONG label = 0;
  for (const Button& b : c.buttons) {
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, b.label, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    label = std::max(label, r.right);
  }
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  RECT units = {0, 0, 16, 16};
  MapDialogRect(box, &units);

  const int icon = c.icon ? 32 : 0;
  const int height = 2 * tm.tmHeight, width = std::max(2 * static_cast<int>(label), 2 * height);
  const int space = width / 3, n = static_cast<int>(c.buttons.size());
  const int left = c.icon ? 12 + 32 + 12 : 12;
  const int clientWidth = std::max(left + static_cast<int>(text.right) + 12, n * width + (n + 1) * space + 12);
  const int content = std::max(static_cast<int>(text.bottom), icon);
  const int clientHeight = 8 + content + 8 + height + 8;
  const int windowWidth = clientWidth + 6, windowHeight = clientHeight + 25;
  std::vector<std::string> lines = {
      Format("window %dx%d style 94c801c4 ex 00010101", windowWidth, windowHeight),
      Format("client 3,22 %dx%d", clientWidth, clientHeight),
      Format("at %d,%d", (GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2,
             (GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2),
      Format("focus %d", c.buttons[c.defaultIndex].id)};
  const int iconTop = 8 + std::max(0, (static_cast<int>(text.bottom) - icon) / 2);
  if (c.icon)
    lines.push_back(Format("1088 Static 50000003 12,%d,44,%d ''", iconTop, iconTop + 32));
  else
    lines.push_back(Format("1088 Static 50000003 12,%d,%d,%d ''", iconTop, 12 + static_cast<int>(units.right),
                           iconTop + static_cast<int>(units.bottom)));
  int x = (windowWidth - (n * width + (n - 1) * space)) / 2;
  const int y = 8 + content + 8;
  for (int i = 0; i < n; ++i) {
    unsigned style = 0x50010000u | (i == 0 ? 0x20000u : 0u) | (i == c.defaultIndex ? 1u : 0u);
    lines.push_back(Format("%d Button %08x %d,%d,%d,%d '%s'", c.buttons[i].id, style, x, y, x + width,
                           y + height, c.buttons[i].label));
    x += width + space;
  }
  const int textTop = 8 + std::max(0, (icon - static_cast<int>(text.bottom)) / 2);
  lines.push_back(Format("65535 Static 50020080 %d,%d,%d,%d '%s'", left, textTop, clientWidth - 12,
                         textTop + static_cast<int>(text.bottom), std::string(c.text).substr(0, 63).c_str()));
  return lines;
}

const char kSave[] = "Save changes to site.kws?";
const char kLong[] =
    "A rather long line of text that goes on and on to see how wide the box gets before it wraps the "
    "words onto a second line or more lines";

const LayoutCase* g_layoutCase = nullptr;
std::vector<std::string> g_expected;

TEST(MessageBoxTest, IsLaidOutAsWineLaysItOut) {
  const Button ok = {IDOK, "OK"}, cancel = {IDCANCEL, "Cancel"}, yes = {IDYES, "&Yes"}, no = {IDNO, "&No"},
               abort = {IDABORT, "&Abort"}, retry = {IDRETRY, "&Retry"}, ignore = {IDIGNORE, "&Ignore"};
  const std::vector<LayoutCase> cases = {
      {"Yes, No, Cancel and a question", kSave, "maskschedule", MB_YESNOCANCEL | MB_ICONQUESTION,
       {yes, no, cancel}, 0, true},
      {"Yes, No, Cancel without an icon", kSave, "maskschedule", MB_YESNOCANCEL, {yes, no, cancel}, 0, false},
      {"Yes and No", kSave, "maskschedule", MB_YESNO, {yes, no}, 0, false},
      {"OK alone", "Hi", "t", MB_OK, {ok}, 0, false},
      {"OK and Cancel with a warning under a long caption", "Hello",
       "A much longer caption for the message box here", MB_OKCANCEL | MB_ICONWARNING, {ok, cancel}, 0, true},
      {"a long text wraps", kLong, "wide", MB_OK | MB_ICONERROR, {ok}, 0, true},
      {"three lines, the second button by default", "Line one\nLine two is longer\nThree", "lines",
       MB_YESNOCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2, {yes, no, cancel}, 1, true},
      {"Abort, Retry and Ignore", "Abort?", "ari", MB_ABORTRETRYIGNORE, {abort, retry, ignore}, 0, false},
      {"a tab in the text", "Tab\there", "tab", MB_OK, {ok}, 0, false},
      {"no text", "", "empty", MB_OK, {ok}, 0, false},
  };
  for (const LayoutCase& c : cases) {
    g_layoutCase = &c;
    g_expected.clear();
    int answer = Show(nullptr, c.text, c.caption, c.type, [](HWND box) {
      g_expected = WineLayout(box, *g_layoutCase);
      Escape(box);
    });
    EXPECT_EQ(answer, IDCANCEL) << c.name;
    EXPECT_EQ(g_seen, g_expected) << c.name;
  }
}

// ---------------------------------------------------------------------------
// The answers

struct AnswerCase {
  const char* name;
  UINT type;
  std::function<void(HWND)> act;
  int answer;
};

void Post(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST(MessageBoxTest, AnswersTheKeyboardAndTheMouseAsWineDoes) {
  const std::vector<AnswerCase> cases = {
      {"Escape with Cancel", MB_YESNOCANCEL, &Escape, IDCANCEL},
      {"Escape without Cancel", MB_YESNO, &Escape, IDCANCEL},
      {"Escape with OK alone", MB_OK, &Escape, IDCANCEL},
      {"the close box", MB_YESNOCANCEL, [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"Enter on the default button", MB_YESNOCANCEL, [](HWND box) { Key(box, VK_RETURN); }, IDYES},
      {"Enter on the second button by default", MB_YESNOCANCEL | MB_DEFBUTTON2,
       [](HWND box) { Key(box, VK_RETURN); }, IDNO},
      {"the letter of No", MB_YESNOCANCEL, [](HWND) { PostMessageA(GetFocus(), WM_CHAR, 'n', 1); }, IDNO},
      {"the letter of Yes in capitals", MB_YESNO, [](HWND) { PostMessageA(GetFocus(), WM_CHAR, 'Y', 1); }, IDYES},
      {"a letter of no button", MB_YESNOCANCEL,
       [](HWND box) {
         PostMessageA(GetFocus(), WM_CHAR, 'q', 1);
         Key(box, VK_ESCAPE);
       },
       IDCANCEL},
      {"a click on No", MB_YESNOCANCEL, [](HWND box) { Post(box, IDNO); }, IDNO},
      {"a click on Cancel", MB_OKCANCEL | MB_ICONWARNING, [](HWND box) { Post(box, IDCANCEL); }, IDCANCEL},
      {"a click on Retry", MB_RETRYCANCEL, [](HWND box) { Post(box, IDRETRY); }, IDRETRY},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(Show(nullptr, "Question?", "answers", c.type, c.act), c.answer) << c.name;
  }
  // The text shows its '&' as it is, yet as in Wine its letter is the
  // text's mnemonic: the focus moves on from the text to the first button,
  // away from No, the default one.
  EXPECT_EQ(Show(nullptr, "Keep a&b?", "prefix", MB_YESNOCANCEL | MB_DEFBUTTON2,
                 [](HWND box) {
                   PostMessageA(GetFocus(), WM_CHAR, 'b', 1);
                   Key(box, VK_RETURN);
                 }),
            IDYES);
  // The focus moves as the dialog keyboard moves it: Tab and the arrows
  // within the row, then Enter or Space presses the button that has it.
  struct FocusCase {
    const char* name;
    std::vector<WPARAM> keys;
    int answer;
  };
  for (const FocusCase& c : std::vector<FocusCase>{{"Tab, Enter", {VK_TAB, VK_RETURN}, IDNO},
                                                   {"Tab, Tab, Enter", {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
                                                   {"right arrow, Enter", {VK_RIGHT, VK_RETURN}, IDNO},
                                                   {"left arrow, Enter", {VK_LEFT, VK_RETURN}, IDCANCEL},
                                                   {"Tab, Space", {VK_TAB, VK_SPACE}, IDNO}}) {
    g_keys = c.keys;
    g_nextKey = 0;
    int answer = Show(nullptr, "Question?", "focus", MB_YESNOCANCEL,
                      [](HWND) { g_timer = SetTimer(nullptr, 0, 20, &NextKey); });
    EXPECT_EQ(answer, c.answer) << c.name;
  }
}

TEST(MessageBoxTest, IsModalToItsOwner) {
  HWND owner = CreateWindowExA(0, "#32770", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  BOOL enabledDuring = TRUE;
  HWND ownerSeen = nullptr;
  RECT placed = {0, 0, 0, 0};
  int answer = Show(owner, "With owner", "owned", MB_OK, [&](HWND box) {
    enabledDuring = IsWindowEnabled(owner);
    ownerSeen = GetWindow(box, GW_OWNER);
    GetWindowRect(box, &placed);
    Escape(box);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(ownerSeen, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // Centred on the screen, not on the owner.
  EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) / 2);
  EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) / 2);
  DestroyWindow(owner);
}

}  // namespace
