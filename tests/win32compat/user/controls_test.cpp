// The buttons against what Wine's buttons send their parent and answer:
// clicks, Space, double clicks and focus changes with and without
// BS_NOTIFY, the state and check, dialog codes and images.
#include "ControlsTestSupport.h"

namespace {

using namespace kwtest;

// ---------------------------------------------------------------------------
// Buttons

constexpr int kPush = 100, kCheck = 101, kUseView = 102, kDisabled = 103;

// Six controls: a push button, an auto check box, a push-like BS_NOTIFY button, a disabled push
// button, the default OK button and a group box (id 200); the test cases and dialog codes below
// depend on these styles.
Template ButtonDialog() {
  return Template("Buttons", 200, 120,
                  {{"Button", "Push", kPush, 0x50010000, 10, 10, 50, 14},
                   {"Button", "Check", kCheck, 0x50010003, 10, 30, 50, 10},
                   {"Button", "Use view", kUseView, 0x50015083, 10, 45, 14, 14},
                   {"Button", "Disabled", kDisabled, 0x58010000, 10, 65, 50, 14},
                   {"Button", "OK", IDOK, 0x50010001, 100, 10, 50, 14},
                   {"Button", "", 200, 0x50000007, 90, 40, 100, 60}});
}

// One case: the control's id, the action run on its window, the parent's expected WM_COMMAND log
// lines in order, and what BM_GETCHECK must return afterwards.
struct ButtonCase {
  const char* name;
  int control;
  std::function<void(HWND)> act;
  std::vector<std::string> expected;
  LRESULT checkAfter;
};

// The client centre as a mouse lParam, so a press always lands inside the button; a 75 x 23 client
// area gives (37, 11).
LPARAM Middle(HWND wnd) {
  RECT rc;
  GetClientRect(wnd, &rc);
  return MAKELPARAM(rc.right / 2, rc.bottom / 2);
}

TEST_F(ControlsTest, ButtonsNotifyTheirParentAsWineDoes) {
  // Builds an action that sends one fixed message to the control it is given.
  auto send = [](UINT msg, WPARAM w, LPARAM l) {
    return [=](HWND wnd) { SendMessageA(wnd, msg, w, l); };
  };
  // Down and up both at the centre, so the button counts a full click.
  auto click = [](HWND wnd) {
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, Middle(wnd));
    SendMessageA(wnd, WM_LBUTTONUP, 0, Middle(wnd));
  };
  const std::vector<ButtonCase> cases = {
      {"BM_CLICK on a push button", kPush, send(BM_CLICK, 0, 0), {"WM_COMMAND id=100 code=0"}, 0},
      {"BM_CLICK on an auto check box", kCheck, send(BM_CLICK, 0, 0), {"WM_COMMAND id=101 code=0"}, 1},
      {"BM_CLICK on a push-like bitmap button with BS_NOTIFY", kUseView, send(BM_CLICK, 0, 0),
       {"WM_COMMAND id=102 code=6", "WM_COMMAND id=102 code=0"}, 1},
      {"BM_CLICK on a disabled button", kDisabled, send(BM_CLICK, 0, 0), {"WM_COMMAND id=103 code=0"}, 0},
      {"BM_SETCHECK", kCheck, send(BM_SETCHECK, BST_CHECKED, 0), {}, 1},
      {"mouse down and up", kCheck, click, {"WM_COMMAND id=101 code=0"}, 1},
      {"mouse down, up outside", kCheck,
       [](HWND wnd) {
         SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, Middle(wnd));
         // The release falls far outside the button, so no click is reported and the check box
         // stays unchecked.
         SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
       },
       {}, 0},
      {"Space down and up", kCheck,
       [](HWND wnd) {
         SetFocus(wnd);
         // Keyboard lParam with a repeat count of 1 and scan code 0x39; the key-up at 170 also
         // sets the previous-state and transition bits.
         SendMessageA(wnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
         SendMessageA(wnd, WM_CHAR, ' ', 0x00390001);
         SendMessageA(wnd, WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {"WM_COMMAND id=101 code=0"}, 1},
      {"Space up alone", kCheck,
       [](HWND wnd) {
         SetFocus(wnd);
         // A release with no press before it must neither notify nor toggle.
         SendMessageA(wnd, WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {}, 0},
      {"double click with BS_NOTIFY", kUseView,
       [](HWND wnd) {
         // With BS_NOTIFY the double click reports code 5 alone and leaves the button unchecked.
         SendMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
         SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
       },
       {"WM_COMMAND id=102 code=5"}, 0},
      {"double click without BS_NOTIFY", kCheck,
       [](HWND wnd) {
         // Without BS_NOTIFY the double click acts as a plain click and toggles the box.
         SendMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Middle(wnd));
         SendMessageA(wnd, WM_LBUTTONUP, 0, Middle(wnd));
       },
       {"WM_COMMAND id=101 code=0"}, 1},
      {"focus leaving a BS_NOTIFY button", kUseView,
       [](HWND wnd) {
         SetFocus(wnd);
         // Moving the focus to the push button makes the BS_NOTIFY button report losing it (code
         // 7) after gaining it (code 6).
         SetFocus(GetDlgItem(GetParent(wnd), kPush));
       },
       {"WM_COMMAND id=102 code=6", "WM_COMMAND id=102 code=7"}, 0},
  };
  Open(ButtonDialog());
  for (const ButtonCase& c : cases) {
    Quietly([&] {
      for (int id : {kCheck, kUseView}) Send(id, BM_SETCHECK, BST_UNCHECKED);
      SetFocus(Item(kPush));
    });
    // Cleared after the reset so only the case's own action is compared.
    g_log.clear();
    c.act(Item(c.control));
    ExpectLog(c.expected, c.name);
    EXPECT_EQ(Send(c.control, BM_GETCHECK), c.checkAfter) << c.name;
  }
}

TEST_F(ControlsTest, ButtonStateCheckAndDialogCodes) {
  Open(ButtonDialog());
  g_logging = false;
  SetFocus(Item(kPush));
  HWND check = Item(kCheck);
  // Pressed but not released, to read the state while held.
  SendMessageA(check, WM_LBUTTONDOWN, MK_LBUTTON, Middle(check));
  // Pushed, focused and held (Wine's 0x40), not checked.
  EXPECT_EQ(Send(kCheck, BM_GETSTATE), BST_PUSHED | BST_FOCUS | 0x40);
  // The button captures the mouse while pressed and releases it on the button-up.
  EXPECT_EQ(GetCapture(), check);
  SendMessageA(check, WM_LBUTTONUP, 0, Middle(check));
  // Releasing inside toggles the auto check box; it keeps the focus, and the held and pushed bits
  // are gone.
  EXPECT_EQ(Send(kCheck, BM_GETSTATE), BST_CHECKED | BST_FOCUS);
  EXPECT_EQ(GetCapture(), nullptr);

  struct SetCheckCase {
    int id;
    WPARAM value;
    LRESULT check;
  };
  // BM_SETCHECK always answers 0; on the check box 2 and 5 read back as 1, a push button keeps 0,
  // and the push-like button keeps 2 as 1.
  for (const SetCheckCase& c : std::vector<SetCheckCase>{
           {kCheck, 1, 1}, {kCheck, 2, 1}, {kCheck, 5, 1}, {kCheck, 0, 0}, {kPush, 1, 0}, {kUseView, 2, 1}}) {
    EXPECT_EQ(Send(c.id, BM_SETCHECK, c.value), 0);
    EXPECT_EQ(Send(c.id, BM_GETCHECK), c.check) << "control " << c.id << " set to " << c.value;
  }

  struct CodeCase {
    int id;
    LRESULT code;
  };
  for (const CodeCase& c : std::vector<CodeCase>{{kPush, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                                                 {IDOK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                                                 {kCheck, DLGC_BUTTON},
                                                 {kUseView, DLGC_BUTTON},
                                                 {200, DLGC_STATIC}})
    EXPECT_EQ(Send(c.id, WM_GETDLGCODE), c.code) << "control " << c.id;

  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  // BM_SETIMAGE answers the image it replaces: 0 the first time, then the bitmap when it is
  // cleared.
  EXPECT_EQ(Send(kUseView, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(Send(kUseView, BM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LRESULT>(bitmap));
  EXPECT_EQ(Send(kUseView, BM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  DeleteObject(bitmap);
}


}  // namespace
