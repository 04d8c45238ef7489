// The Linux window manager against what Wine does: the library's dialog
// templates land on the pixel rectangles Wine gives them (measured under
// Wine 8 on a 1280 x 1024 desktop with the template font), messages come in
// Windows' order, timers come after posted messages, and the dialog keyboard
// moves the focus and ends dialogs as Windows does.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScriptModule.h"
#include "Win32Compat.h"

namespace {

// Off screen, with the common controls the property dialog uses, and the
// library's resource script as the resources of a module named as the
// library.
class NoDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    unsetenv("DISPLAY");
    InitCommonControls();
    ASSERT_TRUE(library_.Load(KW_RC_FILE, "MaskSchedule.dll")) << library_.Error();
  }

 private:
  kwtest::ScriptModule library_;
};
::testing::Environment* const kNoDisplay = ::testing::AddGlobalTestEnvironment(new NoDisplay);

HMODULE Library() { return GetModuleHandleA("MaskSchedule.dll"); }

INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return 0; }

struct Rect {
  int id;
  RECT rect;  // in the dialog's client area
};

// GetWindowRect of every control mapped into the dialog's client area, in
// template order, as Wine reports them.
const Rect kList[] = {
    {2, {396, 218, 471, 241}},    {1295, {11, 11, 388, 240}}, {1312, {396, 11, 471, 34}},
    {1313, {396, 41, 471, 64}},   {1314, {396, 70, 471, 93}},
};
const Rect kProperty[] = {
    {1, {69, 319, 144, 342}},     {2, {150, 319, 225, 342}},    {1299, {23, 180, 106, 200}},
    {1301, {48, 54, 104, 70}},    {1302, {48, 80, 104, 96}},    {1303, {48, 106, 104, 122}},
    {1304, {48, 132, 104, 148}},  {1317, {20, 75, 41, 98}},     {1318, {20, 101, 41, 124}},
    {1319, {20, 127, 41, 150}},   {1316, {20, 49, 41, 72}},     {1305, {134, 177, 217, 193}},
    {1306, {134, 193, 217, 209}}, {1307, {134, 211, 217, 227}}, {1308, {134, 228, 217, 244}},
    {1309, {134, 242, 217, 258}}, {1310, {134, 258, 217, 274}}, {1311, {134, 276, 217, 292}},
    {0xFFFF, {11, 5, 110, 161}},  {0xFFFF, {11, 163, 226, 298}}, {1320, {23, 229, 106, 249}},
    {1325, {23, 206, 101, 222}},  {1543, {119, 11, 224, 159}},  {1300, {48, 29, 104, 45}},
    {1315, {20, 23, 41, 46}},
};

struct Layout {
  const char* name;
  int id;
  RECT window;  // on the screen (DS_CENTER)
  RECT client;
  const Rect* controls;
  size_t count;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class TemplateLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(TemplateLayout, ControlsFrameAndPlaceMatchWine) {
  const Layout& l = GetParam();
  HWND dlg = CreateDialogParamA(Library(), MAKEINTRESOURCEA(l.id), nullptr, &Quiet, 0);
  ASSERT_NE(dlg, nullptr);
  RECT r;
  GetWindowRect(dlg, &r);
  EXPECT_EQ(Text(l.window), Text(r)) << "dialog window";
  GetClientRect(dlg, &r);
  EXPECT_EQ(Text(l.client), Text(r)) << "dialog client area";
  RECT units = {0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dlg, &units));
  EXPECT_EQ(6, units.right) << "horizontal base unit";
  EXPECT_EQ(13, units.bottom) << "vertical base unit";
  // Windows adds these to a modal-frame dialog with a font.
  EXPECT_EQ((DWORD)0x84C808C4, (DWORD)GetWindowLongA(dlg, GWL_STYLE));
  EXPECT_EQ((DWORD)0x00010101, (DWORD)GetWindowLongA(dlg, GWL_EXSTYLE));

  HWND child = GetWindow(dlg, GW_CHILD);
  for (size_t i = 0; i < l.count; ++i, child = GetWindow(child, GW_HWNDNEXT)) {
    ASSERT_NE(child, nullptr) << "control " << i;
    EXPECT_EQ(l.controls[i].id, GetDlgCtrlID(child)) << "control " << i;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(Text(l.controls[i].rect), Text(r)) << "control " << l.controls[i].id;
    EXPECT_TRUE(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
    EXPECT_FALSE(GetWindowLongA(child, GWL_STYLE) & WS_BORDER) << "a client edge instead";
  }
  EXPECT_EQ(child, nullptr) << "more controls than the template has";
  EXPECT_TRUE(DestroyWindow(dlg));
  EXPECT_FALSE(IsWindow(dlg));
}

INSTANTIATE_TEST_SUITE_P(
    Wine, TemplateLayout,
    ::testing::Values(Layout{"List", 183, {396, 373, 884, 650}, {0, 0, 482, 252}, kList,
                             sizeof(kList) / sizeof(kList[0])},
                      Layout{"Property", 184, {519, 323, 761, 701}, {0, 0, 236, 353}, kProperty,
                             sizeof(kProperty) / sizeof(kProperty[0])}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Message order

std::vector<std::string>* g_log = nullptr;

std::string Name(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "NCCREATE";
    case WM_NCCALCSIZE: return "NCCALCSIZE";
    case WM_CREATE: return "CREATE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVE";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_SETFONT: return "SETFONT";
    case WM_INITDIALOG: return "INITDIALOG";
    case WM_TIMER: return "TIMER";
    case WM_USER: return "USER";
    case WM_COMMAND: return "COMMAND";
    default: return "";
  }
}

LRESULT CALLBACK Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  std::string n = Name(m);
  if (g_log && !n.empty()) {
    char id[16];
    snprintf(id, sizeof(id), "%d:", (int)GetWindowLongPtrA(w, GWLP_ID));
    g_log->push_back(id + n);
  }
  return DefWindowProcA(w, m, wp, lp);
}

TEST(MessageOrder, CreateAndDestroyAsWindowsSendsThem) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &Recorder;
  wc.cbWndExtra = 8;
  wc.lpszClassName = "KwRecorder";
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0) << "a class registers once";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  std::vector<std::string> log;
  g_log = &log;
  HWND top = CreateWindowExA(0, "KwRecorder", "top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  HWND child = CreateWindowExA(0, "kwrecorder", "", WS_CHILD, 1, 2, 10, 10, top,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(top && child);
  EXPECT_EQ((std::vector<std::string>{"0:NCCREATE", "0:NCCALCSIZE", "0:CREATE", "0:SIZE",
                                      "0:MOVE", "7:NCCREATE", "7:NCCALCSIZE", "7:CREATE",
                                      "7:SIZE", "7:MOVE"}),
            log);
  // Extra bytes: inside they work, past them the index is invalid.
  EXPECT_EQ(0, SetWindowLongPtrA(child, 0, 99));
  EXPECT_EQ(99, GetWindowLongPtrA(child, 0));
  SetLastError(0);
  EXPECT_EQ(0, GetWindowLongPtrA(child, 4));
  EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError());

  log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ((std::vector<std::string>{"0:DESTROY", "7:DESTROY", "7:NCDESTROY", "0:NCDESTROY"}),
            log);
  EXPECT_FALSE(IsWindow(child));
  g_log = nullptr;
  EXPECT_TRUE(UnregisterClassA("KwRecorder", nullptr));
}

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_log) g_log->push_back("tick");
}

TEST(MessageOrder, PostedMessagesComeBeforeADueTimer) {
  std::vector<std::string> log;
  g_log = &log;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, &CountTick);
  ASSERT_NE(timer, 0u);
  DWORD start = GetTickCount();
  while (log.empty() && GetTickCount() - start < 5000) {
    // Post while the timer is due: the posts still come first.
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_USER) {
        log.push_back("post");
        continue;
      }
      DispatchMessageA(&msg);
      break;
    }
  }
  KillTimer(nullptr, timer);
  g_log = nullptr;
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ("tick", log.back());
  for (size_t i = 0; i + 1 < log.size(); ++i) EXPECT_EQ("post", log[i]);
}

// ---------------------------------------------------------------------------
// Handles

// Windows made and destroyed by the hundred (their slots are reused):
// every handle is given out once, a destroyed window's handle fails as a
// made-up one does while newer windows live in its slot, and the windows
// kept alive keep working.
TEST(Handles, DestroyedWindowsStayDeadWhileNewWindowsTakeTheirPlaces) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "KwHandleChurn";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "parent", WS_POPUP, 0, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  std::set<HWND> given;
  std::vector<HWND> kept, dead;
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 200; ++i) {
      HWND w = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD, 0, 0, 5, 5, parent,
                               reinterpret_cast<HMENU>((INT_PTR)(round * 1000 + i)), nullptr,
                               nullptr);
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(given.insert(w).second) << "handle given out twice: " << w;
      if (i == 0) {
        kept.push_back(w);
        continue;
      }
      ASSERT_TRUE(DestroyWindow(w));
      dead.push_back(w);
    }
  }
  for (HWND w : dead) {
    SetLastError(0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(0, GetWindowLongPtrA(w, GWLP_ID));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_EQ(0, SendMessageA(w, WM_GETTEXTLENGTH, 0, 0));
    if (HasFailure()) break;
  }
  for (size_t round = 0; round < kept.size(); ++round) {
    EXPECT_EQ((int)round * 1000, GetDlgCtrlID(kept[round]));
    EXPECT_EQ(parent, GetParent(kept[round]));
  }
  EXPECT_EQ(kept.front(), GetWindow(parent, GW_CHILD)) << "the first child made is on top";
  EXPECT_TRUE(DestroyWindow(parent));
  for (HWND w : kept) EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(UnregisterClassA(wc.lpszClassName, nullptr));
}

// Top-level windows stack in the order they were made, the newest on top,
// also when the newer one takes a slot freed before the older was made.
TEST(Handles, TopLevelWindowsStackNewestFirstWhicheverSlotTheyTake) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "KwStackOrder";
  ASSERT_NE(RegisterClassA(&wc), 0);
  auto make = [&](const char* text) {
    return CreateWindowExA(0, wc.lpszClassName, text, WS_POPUP, 0, 0, 4, 4, nullptr, nullptr,
                           nullptr, nullptr);
  };
  std::vector<HWND> fillers;
  for (int i = 0; i < 1000; ++i) fillers.push_back(make("filler"));
  HWND older = make("older");
  for (HWND f : fillers) DestroyWindow(f);
  HWND newer = make("newer");
  ASSERT_TRUE(older && newer);
  EXPECT_EQ(newer, GetTopWindow(nullptr));
  EXPECT_EQ(older, GetWindow(newer, GW_HWNDNEXT));
  EXPECT_EQ(newer, FindWindowA(wc.lpszClassName, nullptr));
  DestroyWindow(newer);
  DestroyWindow(older);
  EXPECT_TRUE(UnregisterClassA(wc.lpszClassName, nullptr));
}

// A dialog procedure that destroys its dialog on the message under test
// and answers g_destroyAnswer for it.
UINT g_destroyOn = 0;
INT_PTR g_destroyAnswer = 0;
INT_PTR CALLBACK DestroyOnMessage(HWND dlg, UINT m, WPARAM, LPARAM) {
  if (m != g_destroyOn) return FALSE;
  DestroyWindow(dlg);
  return g_destroyAnswer;
}

// A window destroyed by a procedure while a message to it (or to its list
// box) is on its way: the caller gets the procedure's answer, nothing
// touches the window afterwards, and its handles are refused from then on.
TEST(Handles, AWindowDestroyedDuringAMessageIsLetGoOf) {
  const int kListId = 1295;  // an owner-drawn list box: WM_DELETEITEM to the dialog
  struct Case {
    const char* name;
    UINT destroyOn;
    INT_PTR answer;
    HWND (*target)(HWND dlg);
    UINT message;
    LRESULT expected;
  } cases[] = {
      {"handled by the dialog procedure", WM_USER + 7, 1234, [](HWND d) { return d; }, WM_USER + 7, 1234},
      {"left to DefDlgProcA", WM_USER + 7, FALSE, [](HWND d) { return d; }, WM_USER + 7, 0},
      {"a list box row deleted", WM_DELETEITEM, TRUE,
       [](HWND d) { return GetDlgItem(d, 1295); }, LB_DELETESTRING, LB_ERR},
      {"a list box emptied", WM_DELETEITEM, TRUE,
       [](HWND d) { return GetDlgItem(d, 1295); }, LB_RESETCONTENT, LB_OKAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_destroyOn = 0;
    HWND dlg = CreateDialogParamA(Library(), MAKEINTRESOURCEA(183), nullptr, &DestroyOnMessage, 0);
    ASSERT_NE(dlg, nullptr);
    HWND list = GetDlgItem(dlg, kListId);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) SendMessageA(list, LB_ADDSTRING, 0, 0x100 + i);
    g_destroyOn = c.destroyOn;
    g_destroyAnswer = c.answer;
    EXPECT_EQ(c.expected, SendMessageA(c.target(dlg), c.message, 1, 0));
    g_destroyOn = 0;
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_FALSE(IsWindow(list));
    SetLastError(0);
    EXPECT_EQ(0, GetWindowLongPtrA(list, GWLP_ID));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_EQ(0, SendMessageA(dlg, WM_USER + 7, 0, 0));
  }
}

// Another thread reads this thread's windows as they are, and once they
// are destroyed, refuses their handles too.
TEST(Handles, AnotherThreadSeesTheWindowsOfThisOneAndTheirEnd) {
  HWND dlg = CreateDialogParamA(Library(), MAKEINTRESOURCEA(183), nullptr, &Quiet, 0);
  ASSERT_NE(dlg, nullptr);
  HWND list = GetDlgItem(dlg, 1295);
  ASSERT_NE(list, nullptr);
  struct Seen {
    BOOL alive;
    HWND parent;
    int id;
    DWORD error;
  };
  auto look = [&]() {
    Seen seen = {};
    std::thread other([&]() {
      // Both windows are looked up here before and after, so that they
      // could be remembered by this thread.
      seen.alive = IsWindow(list) && IsWindow(dlg);
      SetLastError(0);
      seen.parent = GetParent(list);
      seen.id = GetDlgCtrlID(list);
      seen.error = GetLastError();
    });
    other.join();
    return seen;
  };
  Seen before = look();
  EXPECT_TRUE(before.alive);
  EXPECT_EQ(dlg, before.parent);
  EXPECT_EQ(1295, before.id);
  EXPECT_EQ(0u, before.error);
  EXPECT_TRUE(DestroyWindow(dlg));
  Seen after = look();
  EXPECT_FALSE(after.alive);
  EXPECT_EQ(nullptr, after.parent);
  EXPECT_EQ(0, after.id);
  EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, after.error);
}

// ---------------------------------------------------------------------------
// The modal loop and the dialog keyboard

struct Keys {
  std::vector<std::string> seen;  // dialog procedure messages, in order
  std::vector<int> focus;         // focused control after each key
  std::vector<UINT> keys;
  size_t next = 0;
  INT_PTR ended = 0;
};
Keys* g_keys = nullptr;

INT_PTR CALLBACK KeyDialog(HWND dlg, UINT m, WPARAM wp, LPARAM) {
  std::string n = Name(m);
  if (!n.empty() && n != "TIMER") g_keys->seen.push_back(n);
  if (m == WM_COMMAND) {
    g_keys->seen.back() += " " + std::to_string(LOWORD(wp));
    if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
  }
  return 0;
}

void CALLBACK PressNext(HWND, UINT, UINT_PTR, DWORD) {
  Keys& k = *g_keys;
  HWND focus = GetFocus();
  if (k.next > 0 && k.focus.size() < k.next) k.focus.push_back(focus ? GetDlgCtrlID(focus) : 0);
  if (k.next < k.keys.size() && focus) PostMessageA(focus, WM_KEYDOWN, k.keys[k.next++], 1);
}

TEST(DialogKeyboard, TabWalksTheTabStopsAndEnterPressesTheFocusedButton) {
  Keys keys;
  // Tab from OK (the first tab stop, focused on activation) to Cancel, the
  // time picker and the first check box; Enter on a check box presses the
  // default button (OK).
  keys.keys = {VK_TAB, VK_TAB, VK_TAB, VK_RETURN};
  g_keys = &keys;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, &PressNext);
  INT_PTR result =
      DialogBoxParamA(Library(), MAKEINTRESOURCEA(184), nullptr, &KeyDialog, 0);
  KillTimer(nullptr, timer);
  g_keys = nullptr;
  EXPECT_EQ(IDOK, result);
  ASSERT_GE(keys.seen.size(), 2u);
  EXPECT_EQ("SETFONT", keys.seen[0]) << "the font comes before WM_INITDIALOG";
  EXPECT_EQ("INITDIALOG", keys.seen[1]);
  EXPECT_EQ((std::vector<int>{2, 1299, 1301}), keys.focus);
  std::vector<std::string> commands;
  for (const std::string& m : keys.seen)
    if (m.compare(0, 7, "COMMAND") == 0) commands.push_back(m);
  EXPECT_EQ((std::vector<std::string>{"COMMAND 1"}), commands);
}

TEST(DialogKeyboard, EscapeEndsWithCancelAndEnterOnAButtonPressesIt) {
  for (UINT key : {VK_ESCAPE, VK_RETURN}) {
    Keys keys;
    keys.keys = {VK_TAB, key};  // OK -> Cancel, then the key
    g_keys = &keys;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, &PressNext);
    INT_PTR result = DialogBoxParamA(Library(), MAKEINTRESOURCEA(184), nullptr, &KeyDialog, 0);
    KillTimer(nullptr, timer);
    g_keys = nullptr;
    EXPECT_EQ(IDCANCEL, result) << "key " << key;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The resource script reader

#include "RcTemplate.h"

namespace {

TEST(ResourceScript, TheLibrarysScriptReadsAsTheResourceCompilerReadsIt) {
  FILE* f = fopen(KW_RC_FILE, "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;) text.append(buffer, n);
  fclose(f);
  win32compat::rc::Script script;
  std::string error;
  ASSERT_TRUE(win32compat::rc::Parse(text.data(), text.size(), &script, &error)) << error;
  ASSERT_EQ(2u, script.dialogs.size());
  const win32compat::rc::Dialog* list = script.FindDialog(183);
  const win32compat::rc::Dialog* property = script.FindDialog(184);
  ASSERT_TRUE(list && property);
  EXPECT_EQ(5u, list->controls.size());
  EXPECT_EQ(25u, property->controls.size());
  EXPECT_EQ(0x80C808C0u, list->style);
  EXPECT_EQ("Hidden zone schedule property", property->caption);
  EXPECT_EQ(8, property->pointSize);
  EXPECT_EQ("MS Sans Serif", property->face);
  const win32compat::rc::Control& box = property->controls[18];
  EXPECT_EQ(-1, box.id);
  EXPECT_EQ("Button", box.className);
  EXPECT_EQ(0x50000007u, box.style);
  EXPECT_EQ(7, box.x);
  EXPECT_EQ(96, box.cy);
  EXPECT_EQ(12u, script.bitmaps.size());
  ASSERT_NE(script.FindBitmap(134), nullptr);
  EXPECT_EQ("bitmaps/view5_unmasked.bmp", script.FindBitmap(134)->file);
}

struct BadScript {
  const char* text;
  const char* error;  // part of the message
};

TEST(ResourceScript, WhatItCannotReadIsAnErrorNamingTheLine) {
  const BadScript cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nCAPTION \"open", "unterminated string"},
      {"\n\n1 MENU\n", "line 3: unsupported resource type"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"a\", 1, \"Button\", 0, 1, 2, 3\n",
       "line 4: expected a number"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n PUSHBUTTON \"a\", 1, 1, 2, 3, 4\nEND\n",
       "line 3: only CONTROL lines"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n", "dialog without END"},
      {"DIALOG 0, 0, 10, 10", "expected a resource identifier"},
  };
  for (const BadScript& c : cases) {
    win32compat::rc::Script script;
    std::string error;
    EXPECT_FALSE(win32compat::rc::Parse(c.text, strlen(c.text), &script, &error)) << c.text;
    EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " -> " << error;
  }
  // Options the resource compiler adds and numbers it accepts.
  const char* good = "/* c */ 7 DIALOG 1, 2, 3, 4\nSTYLE 0x80000000L | 0x40 | NOT 0x40\n"
                     "FONT 8, \"X\"\nBEGIN\nCONTROL \"\"\"q\"\"\", -1, \"Static\", 1, 2, 3, 4, 5, 6\nEND";
  win32compat::rc::Script script;
  std::string error;
  ASSERT_TRUE(win32compat::rc::Parse(good, strlen(good), &script, &error)) << error;
  EXPECT_EQ(0x80000040u, script.dialogs[0].style) << "FONT adds DS_SETFONT";
  EXPECT_EQ("\"q\"", script.dialogs[0].controls[0].text);
  EXPECT_EQ(6u, script.dialogs[0].controls[0].exStyle);
}

}  // namespace
