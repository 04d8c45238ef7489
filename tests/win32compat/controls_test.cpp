// The controls against what Wine's controls send their parent: for buttons,
// the owner-drawn list box, the report list view with check boxes and the
// date and time pickers, each step's messages (WM_COMMAND, WM_NOTIFY with
// its NMLISTVIEW fields, WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM) are
// logged by the dialog that holds the controls and compared with a table
// read off Wine; a mismatch prints both lists. One source for both builds:
// under Wine it checks the tables against the real controls, natively
// against ours. The dialogs are built in memory with the font and control
// styles of the library's templates.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The log

std::vector<std::string> g_log;
// Entries reach the log only while this is true. Open sets it before the dialog is created, so
// messages sent during creation are caught. Show and Quietly switch it off around setup, and
// TearDown switches it off before the dialog is destroyed.
bool g_logging = false;

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed 256-byte buffer, so vsnprintf cuts any longer result to 255 characters. The
// log lines built here, such as a full WM_DRAWITEM line, are well under that.
std::string Format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  return text;
}

// Gives the text for each notification code the tables name. Any other code yields null, and
// Describe then prints it as "notify <number>", so an unexpected notification still shows up in a
// mismatch report.
const char* NotifyName(UINT code) {
  switch (code) {
    case LVN_ITEMCHANGING: return "LVN_ITEMCHANGING";
    case LVN_ITEMCHANGED: return "LVN_ITEMCHANGED";
    case LVN_INSERTITEM: return "LVN_INSERTITEM";
    case LVN_DELETEITEM: return "LVN_DELETEITEM";
    case LVN_DELETEALLITEMS: return "LVN_DELETEALLITEMS";
    case LVN_KEYDOWN: return "LVN_KEYDOWN";
    case NM_CLICK: return "NM_CLICK";
    case NM_DBLCLK: return "NM_DBLCLK";
    case NM_SETFOCUS: return "NM_SETFOCUS";
    case NM_KILLFOCUS: return "NM_KILLFOCUS";
    case NM_RELEASEDCAPTURE: return "NM_RELEASEDCAPTURE";
    case DTN_DATETIMECHANGE: return "DTN_DATETIMECHANGE";
    default: return nullptr;
  }
}

// Turns one message reaching the dialog into the one-line form the tables hold. Messages not
// handled here give an empty string, which LoggingProc drops, so the log holds only these five
// kinds. WM_COMMAND splits wParam into control id (low word) and notification code (high word),
// e.g. "WM_COMMAND id=101 code=0" for BN_CLICKED from the check box.
std::string Describe(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return "WM_INITDIALOG";
    case WM_COMMAND:
      return Format("WM_COMMAND id=%d code=%d", LOWORD(wParam), HIWORD(wParam));
    case WM_MEASUREITEM: {
      const MEASUREITEMSTRUCT* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      return Format("WM_MEASUREITEM type=%u id=%u item=%d width=%u height=%u", m->CtlType, m->CtlID,
                    static_cast<int>(m->itemID), m->itemWidth, m->itemHeight);
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The rectangle and itemData are part of the text, so a row drawn at the wrong place or with
      // the wrong data also shows as a difference. Row builds the expected form of this same line.
      return Format("WM_DRAWITEM item=%d action=%#x state=%#x rc=(%d,%d,%d,%d) data=%#lx",
                    static_cast<int>(d->itemID), d->itemAction, d->itemState,
                    static_cast<int>(d->rcItem.left), static_cast<int>(d->rcItem.top),
                    static_cast<int>(d->rcItem.right), static_cast<int>(d->rcItem.bottom),
                    static_cast<unsigned long>(d->itemData));
    }
    case WM_DELETEITEM: {
      const DELETEITEMSTRUCT* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      return Format("WM_DELETEITEM item=%d data=%#lx", static_cast<int>(d->itemID),
                    static_cast<unsigned long>(d->itemData));
    }
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      const char* name = NotifyName(h->code);
      std::string text = name ? name : Format("notify %d", static_cast<int>(h->code));
      // lParam is read as an NMLISTVIEW only for these five codes; other codes may carry a smaller
      // structure behind the NMHDR. NM_CUSTOMDRAW never gets here, because LoggingProc skips it.
      if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED || h->code == LVN_INSERTITEM ||
          h->code == LVN_DELETEITEM || h->code == LVN_DELETEALLITEMS) {
        const NMLISTVIEW* v = reinterpret_cast<const NMLISTVIEW*>(lParam);
        text += Format(" item=%d new=%#x old=%#x changed=%#x param=%#lx", v->iItem, v->uNewState,
                       v->uOldState, v->uChanged, static_cast<unsigned long>(v->lParam));
      } else if (h->code == NM_CLICK || h->code == NM_DBLCLK) {
        // NMITEMACTIVATE starts with the same fields as NMLISTVIEW. Only iItem is printed, so a
        // click below the items reads "item=-1".
        const NMITEMACTIVATE* a = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        text += Format(" item=%d", a->iItem);
      } else if (h->code == LVN_KEYDOWN) {
        text += Format(" vk=%#x", reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
      }
      return text;
    }
    default:
      return std::string();
  }
}

// Every Template dialog gets this procedure. The message is logged before it is handled, so the
// log keeps arrival order. Returning FALSE from WM_INITDIALOG stops the dialog manager from giving
// a control the default focus, which the list box test relies on. TRUE for the other four kinds
// marks them as handled.
INT_PTR CALLBACK LoggingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Custom drawing is part of painting, which these tables leave out.
  bool customDraw = msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW;
  std::string entry = customDraw ? std::string() : Describe(msg, wParam, lParam);
  if (g_logging && !entry.empty()) g_log.push_back(entry);
  switch (msg) {
    case WM_INITDIALOG:
      return FALSE;
    case WM_COMMAND:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
      return TRUE;
    case WM_NOTIFY:
      // For WM_NOTIFY the answer to the sending control is DWLP_MSGRESULT, not the return value.
      // Zero lets LVN_ITEMCHANGING and the other notifications go ahead; a nonzero answer to
      // LVN_ITEMCHANGING would refuse the change.
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// Compares the log with expected and empties it; prints both on mismatch.
void ExpectLog(const std::vector<std::string>& expected, const std::string& step) {
  std::vector<std::string> actual;
  // Swapping empties the global log even when the lists match, so the next step always starts from
  // an empty log.
  actual.swap(g_log);
  if (actual == expected) return;
  std::string report = "step \"" + step + "\": messages differ\n";
  // The shorter list is padded with "(none)", so extra or missing messages appear at the end.
  // Lines that agree are indented with spaces; lines that differ are marked " !! ".
  size_t n = std::max(actual.size(), expected.size());
  for (size_t i = 0; i < n; ++i) {
    std::string e = i < expected.size() ? expected[i] : "(none)";
    std::string a = i < actual.size() ? actual[i] : "(none)";
    report += (e == a ? "    " : " !! ") + std::string("expected: ") + e + "\n" +
              "       actual:   " + a + "\n";
  }
  ADD_FAILURE() << report;
}

// Dispatches everything queued for this thread, posted input as well as paint, and returns once
// the queue is empty. The list view steps post their input and depend on this to deliver it before
// the log is compared.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// ---------------------------------------------------------------------------
// Dialogs in memory

struct Control {
  const char* cls;
  const char* text;
  int id;
  DWORD style;
  short x, y, cx, cy;
};

// Lays out a DLGTEMPLATE as a vector of 16-bit words: the header, then one DLGITEMTEMPLATE per
// control. Class names, caption and texts are stored as wide strings by widening each byte. The
// point size 8 and the face name after the caption are read only because the header style asks for
// a font.
class Template {
 public:
  Template(const char* caption, short cx, short cy, const std::vector<Control>& controls) {
    Dword(0x80C808C0 & ~static_cast<DWORD>(WS_VISIBLE));  // popup, caption, modal frame, font
    Dword(0);
    // The item count has to equal the number of control records appended below, or the dialog
    // manager reads the wrong amount.
    Word(static_cast<WORD>(controls.size()));
    // Position and size are in dialog units, so the pixel sizes the tests check come from the
    // template font.
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // default class
    String(caption);
    Word(8);
    String("MS Sans Serif");
    for (const Control& c : controls) {
      while (words_.size() % 2) Word(0);
      // The style comes first, then an extended style of 0. Border extras such as WS_EX_CLIENTEDGE
      // on the list and pickers therefore come from the controls or the dialog manager, not from
      // the template.
      Dword(c.style);
      Dword(0);
      Word(static_cast<WORD>(c.x)), Word(static_cast<WORD>(c.y));
      Word(static_cast<WORD>(c.cx)), Word(static_cast<WORD>(c.cy));
      // The id is kept as a 16-bit word; every id used here (up to 1543) fits.
      Word(static_cast<WORD>(c.id));
      // Class and text are written as strings, never as ordinals, so predefined classes are named
      // in full, such as "Button" or "SysListView32".
      String(c.cls);
      String(c.text);
      // Zero words of creation data follow each item.
      Word(0);
    }
  }
  // Creates a modeless dialog with no owner from the test executable's module, with LoggingProc as
  // its procedure. The words are read only during this call, and Open's temporary Template lives
  // until Open returns.
  HWND Create() const {
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                      reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()), nullptr,
                                      &LoggingProc, 0);
  }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  // Each byte is zero-extended through unsigned char into one UTF-16 unit, then a zero word ends
  // the string. An empty text such as "" writes just the zero.
  void String(const char* s) {
    for (; *s; ++s) Word(static_cast<unsigned char>(*s));
    Word(0);
  }
  std::vector<WORD> words_;
};

// The fixture holds one dialog per test. Open creates it with logging on, Show paints it with
// logging off, and TearDown destroys it.
class ControlsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Logging goes off before DestroyWindow, so the WM_DELETEITEM and notifications sent while the
    // controls are destroyed stay out of the log.
    g_logging = false;
    if (dlg_) DestroyWindow(dlg_);
    g_log.clear();
  }
  void Open(const Template& t) {
    // The log is cleared and switched on before creation, so messages sent from inside
    // CreateDialogIndirectParamA are caught. One example is the list box's WM_MEASUREITEM, which
    // comes before WM_INITDIALOG.
    g_log.clear();
    g_logging = true;
    dlg_ = t.Create();
    ASSERT_NE(dlg_, nullptr);
  }
  void Show() {
    // The first show, paint and any queued messages run unlogged. Whatever was logged before is
    // dropped, so the next step's table starts after the dialog is on screen.
    g_logging = false;
    ShowWindow(dlg_, SW_SHOW);
    UpdateWindow(dlg_);
    Pump();
    g_log.clear();
    g_logging = true;
  }
  // Runs action without logging.
  void Quietly(const std::function<void()>& action) {
    // Logging is always switched back on afterwards, even if it was off before the call.
    g_logging = false;
    action();
    g_logging = true;
  }
  // Both helpers look controls up by id inside dlg_, so they work only after Open.
  HWND Item(int id) const { return GetDlgItem(dlg_, id); }
  LRESULT Send(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessageA(Item(id), msg, wParam, lParam);
  }
  HWND dlg_ = nullptr;
};

// ---------------------------------------------------------------------------
// Buttons

constexpr int kPush = 100, kCheck = 101, kUseView = 102, kDisabled = 103;

// The control with id 200 has no constant; it is the one the WM_GETDLGCODE table below expects to
// answer DLGC_STATIC.
Template ButtonDialog() {
  return Template("Buttons", 200, 120,
                  {{"Button", "Push", kPush, 0x50010000, 10, 10, 50, 14},
                   {"Button", "Check", kCheck, 0x50010003, 10, 30, 50, 10},
                   {"Button", "Use view", kUseView, 0x50015083, 10, 45, 14, 14},
                   {"Button", "Disabled", kDisabled, 0x58010000, 10, 65, 50, 14},
                   {"Button", "OK", IDOK, 0x50010001, 100, 10, 50, 14},
                   {"Button", "", 200, 0x50000007, 90, 40, 100, 60}});
}

// One button step: the control to act on, the action, the WM_COMMAND lines the dialog must
// receive, and BM_GETCHECK afterwards. For push buttons BM_GETCHECK is expected to stay 0.
struct ButtonCase {
  const char* name;
  int control;
  std::function<void(HWND)> act;
  std::vector<std::string> expected;
  LRESULT checkAfter;
};

// Returns the centre of the client area as a mouse lParam. The click therefore lands inside the
// button whatever its dialog units come to in pixels.
LPARAM Middle(HWND wnd) {
  RECT rc;
  GetClientRect(wnd, &rc);
  return MAKELPARAM(rc.right / 2, rc.bottom / 2);
}

TEST_F(ControlsTest, ButtonsNotifyTheirParentAsWineDoes) {
  // Returns a closure that copies msg and both parameters, so each case keeps its own message
  // after this lambda returns. Codes in the tables are the BN_ values: 0 clicked, 5
  // double-clicked, 6 set focus, 7 kill focus.
  auto send = [](UINT msg, WPARAM w, LPARAM l) {
    return [=](HWND wnd) { SendMessageA(wnd, msg, w, l); };
  };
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
         // (500,500) lies outside a button this size, so releasing there toggles nothing and sends
         // no BN_CLICKED; the box stays unchecked.
         SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
       },
       {}, 0},
      {"Space down and up", kCheck,
       [](HWND wnd) {
         SetFocus(wnd);
         SendMessageA(wnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
         SendMessageA(wnd, WM_CHAR, ' ', 0x00390001);
         SendMessageA(wnd, WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {"WM_COMMAND id=101 code=0"}, 1},
      {"Space up alone", kCheck,
       [](HWND wnd) {
         SetFocus(wnd);
         // A key-up with no key-down before it finds the button not pushed. Nothing is sent and
         // the check stays 0.
         SendMessageA(wnd, WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {}, 0},
      {"double click with BS_NOTIFY", kUseView,
       [](HWND wnd) {
         // (3,3) is a point inside the 14-by-14 button, given directly rather than through Middle.
         SendMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
         SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
       },
       {"WM_COMMAND id=102 code=5"}, 0},
      {"double click without BS_NOTIFY", kCheck,
       [](HWND wnd) {
         SendMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Middle(wnd));
         SendMessageA(wnd, WM_LBUTTONUP, 0, Middle(wnd));
       },
       {"WM_COMMAND id=101 code=0"}, 1},
      {"focus leaving a BS_NOTIFY button", kUseView,
       [](HWND wnd) {
         SetFocus(wnd);
         // Focus first arrives at kUseView, then leaves it for the push button, giving code 6 and
         // then code 7 in that order.
         SetFocus(GetDlgItem(GetParent(wnd), kPush));
       },
       {"WM_COMMAND id=102 code=6", "WM_COMMAND id=102 code=7"}, 0},
  };
  Open(ButtonDialog());
  for (const ButtonCase& c : cases) {
    // Before each case both check boxes are unchecked and the focus goes back to the push button,
    // all unlogged. Every case then starts from the same state, and the focus change does not put
    // a code 7 from kUseView into the next table.
    Quietly([&] {
      for (int id : {kCheck, kUseView}) Send(id, BM_SETCHECK, BST_UNCHECKED);
      SetFocus(Item(kPush));
    });
    // For the first case this drops the WM_INITDIALOG that Open logged during creation.
    g_log.clear();
    c.act(Item(c.control));
    ExpectLog(c.expected, c.name);
    EXPECT_EQ(Send(c.control, BM_GETCHECK), c.checkAfter) << c.name;
  }
}

TEST_F(ControlsTest, ButtonStateCheckAndDialogCodes) {
  Open(ButtonDialog());
  // This test checks return values only, so nothing is logged for its whole length.
  g_logging = false;
  SetFocus(Item(kPush));
  HWND check = Item(kCheck);
  // The button press is sent while the focus is on the push button. The button then takes the
  // focus and the capture but does not toggle yet.
  SendMessageA(check, WM_LBUTTONDOWN, MK_LBUTTON, Middle(check));
  // Pushed, focused and held (Wine's 0x40), not checked.
  EXPECT_EQ(Send(kCheck, BM_GETSTATE), BST_PUSHED | BST_FOCUS | 0x40);
  EXPECT_EQ(GetCapture(), check);
  // Releasing inside the button toggles it to checked and releases the capture; the pushed bit and
  // the 0x40 bit are gone.
  SendMessageA(check, WM_LBUTTONUP, 0, Middle(check));
  EXPECT_EQ(Send(kCheck, BM_GETSTATE), BST_CHECKED | BST_FOCUS);
  EXPECT_EQ(GetCapture(), nullptr);

  struct SetCheckCase {
    int id;
    WPARAM value;
    LRESULT check;
  };
  // BM_SETCHECK returns 0 in every case. On the auto check box each nonzero value read back here
  // (1, 2 and 5) gives 1 and 0 gives 0. The push button keeps 0, and kUseView set to 2 reads 1.
  for (const SetCheckCase& c : std::vector<SetCheckCase>{
           {kCheck, 1, 1}, {kCheck, 2, 1}, {kCheck, 5, 1}, {kCheck, 0, 0}, {kPush, 1, 0}, {kUseView, 2, 1}}) {
    EXPECT_EQ(Send(c.id, BM_SETCHECK, c.value), 0);
    EXPECT_EQ(Send(c.id, BM_GETCHECK), c.check) << "control " << c.id << " set to " << c.value;
  }

  struct CodeCase {
    int id;
    LRESULT code;
  };
  // Only IDOK, the dialog's default button, answers DLGC_DEFPUSHBUTTON; the other push button
  // answers DLGC_UNDEFPUSHBUTTON.
  for (const CodeCase& c : std::vector<CodeCase>{{kPush, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                                                 {IDOK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                                                 {kCheck, DLGC_BUTTON},
                                                 {kUseView, DLGC_BUTTON},
                                                 {200, DLGC_STATIC}})
    EXPECT_EQ(Send(c.id, WM_GETDLGCODE), c.code) << "control " << c.id;

  // An 8-by-8 bitmap with no initial bits is enough here. BM_SETIMAGE returns the previous image:
  // 0 the first time, then this bitmap when it is replaced by 0. The button no longer holds it
  // when it is deleted.
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  EXPECT_EQ(Send(kUseView, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(Send(kUseView, BM_GETIMAGE, IMAGE_BITMAP), reinterpret_cast<LRESULT>(bitmap));
  EXPECT_EQ(Send(kUseView, BM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------
// The owner-drawn list box

constexpr int kList = 1295;

// Kept owner-drawn list dialog; kList is the list whose messages the tables follow.
Template ListBoxDialog() {
  return Template("List", 321, 155,
                  {{"Button", "Exit", IDCANCEL, 0x50010000, 264, 134, 50, 14},
                   {"ListBox", "", kList, 0x50A10111, 7, 7, 251, 141}});
}

// Expected WM_DRAWITEM line for one row of the 29-pixel rows used below. The row spans y from
// item*29 to (item+1)*29 across the 373-pixel client, with data 0x1000+item as added by
// LB_ADDSTRING. For example, Row(2, ODA_SELECT, ODS_SELECTED) gives "item=2 action=0x2 state=0x1
// rc=(0,58,373,87) data=0x1002". A zero state prints as "0", matching %#x in Describe.
std::string Row(int item, UINT action, UINT state, int width = 373) {
  return Format("WM_DRAWITEM item=%d action=%#x state=%#x rc=(0,%d,%d,%d) data=%#lx", item, action,
                state, item * 29, width, (item + 1) * 29, 0x1000ul + static_cast<unsigned>(item));
}

int SystemFontHeight(HWND wnd) {
  // SYSTEM_FONT is selected into a device context of wnd to read tmHeight, and the old object is
  // put back before the context is released.
  HDC dc = GetDC(wnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  return tm.tmHeight;
}

TEST_F(ControlsTest, ListBoxMeasuresItsRowsOnceBeforeTheDialogInitialises) {
  Open(ListBoxDialog());
  int height = SystemFontHeight(dlg_);
  // Exactly one WM_MEASUREITEM arrives, with item -1 and width 0, before WM_INITDIALOG, and it
  // carries the system font's height.
  ExpectLog({Format("WM_MEASUREITEM type=2 id=1295 item=-1 width=0 height=%d", height), "WM_INITDIALOG"},
            "creation");
  // The dialog font that WM_SETFONT brought changes nothing.
  EXPECT_EQ(Send(kList, LB_GETITEMHEIGHT), height);
  RECT rc;
  GetClientRect(Item(kList), &rc);
  // 373 is the same client width that Row uses as the right edge of every row.
  EXPECT_EQ(rc.right, 373);
  EXPECT_EQ(rc.bottom, 225);
  EXPECT_EQ(GetWindowLongA(Item(kList), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(GetWindowLongA(Item(kList), GWL_STYLE) & WS_BORDER, 0);
}

// What Wine 8 answers for the list dialog's list (32-pixel rows, seven to
// a page): the scroll bar, and WS_VSCROLL with it, only while the rows do
// not fit.
TEST_F(ControlsTest, ListBoxScrollBarOnlyWhenTheRowsDoNotFit) {
  Open(ListBoxDialog());
  g_logging = false;
  HWND list = Item(kList);
  // Rows are 32 pixels high here, so seven fit in the 225-pixel client and an eighth needs the
  // bar.
  Send(kList, LB_SETITEMHEIGHT, 0, 32);
  struct Case {
    int rows;
    bool bar;
    int clientWidth;
  };
  // With the bar shown, the client width drops from 373 to 356.
  const Case cases[] = {{0, false, 373}, {3, false, 373}, {7, false, 373},
                        {8, true, 356},  {30, true, 356}};
  for (const Case& c : cases) {
    Send(kList, LB_RESETCONTENT);
    for (int i = 0; i < c.rows; ++i) Send(kList, LB_ADDSTRING, 0, 0x1000 + i);
    EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0, c.bar) << c.rows << " rows";
    RECT rc;
    GetClientRect(list, &rc);
    EXPECT_EQ(rc.right, c.clientWidth) << c.rows << " rows";
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    // Scroll ranges are checked only if GetScrollInfo succeeds. For 30 rows, nMax is 29 and the
    // page is 7 rows.
    if (c.bar && GetScrollInfo(list, SB_VERT, &si)) {
      EXPECT_EQ(si.nMax, c.rows - 1);
      EXPECT_EQ(si.nPage, 7u);
    }
  }
  // Thirty rows: the selection scrolls into view, and the bar scrolls.
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LRESULT top;
  };
  // Top indexes with 30 rows and seven per page: selecting row 25 scrolls until it is the last
  // visible row, 25-7+1=19. One line up gives 18, a page up gives 18-7=11, and selecting row 2
  // above the top brings the top to 2.
  const Step steps[] = {{"select row 25", LB_SETCURSEL, 25, 19},
                        {"line up", WM_VSCROLL, SB_LINEUP, 18},
                        {"page up", WM_VSCROLL, SB_PAGEUP, 11},
                        {"select row 2", LB_SETCURSEL, 2, 2}};
  for (const Step& step : steps) {
    Send(kList, step.msg, step.wParam);
    EXPECT_EQ(Send(kList, LB_GETTOPINDEX), step.top) << step.name;
  }
  // Emptying the list takes the bar and WS_VSCROLL away again.
  Send(kList, LB_RESETCONTENT);
  EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ControlsTest, ListBoxDrawsRowsAndNotifiesOnlyForTheUser) {
  Open(ListBoxDialog());
  Quietly([&] {
    // Rows become 29 pixels high to match Row. Each LB_ADDSTRING returns the new index 0 to 6, and
    // its lParam becomes the row's itemData.
    EXPECT_EQ(Send(kList, LB_SETITEMHEIGHT, 0, 29), LB_OKAY);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Send(kList, LB_ADDSTRING, 0, 0x1000 + i), i);
  });
  Show();
  // The focus is not on the list, because LoggingProc returned FALSE from WM_INITDIALOG. The first
  // paint therefore shows no focus state.
  ASSERT_NE(GetFocus(), Item(kList));
  // Invalidating and updating paints the list synchronously: seven ODA_DRAWENTIRE rows with state
  // 0, since nothing is selected or focused.
  InvalidateRect(Item(kList), nullptr, FALSE);
  UpdateWindow(Item(kList));
  std::vector<std::string> rows;
  for (int i = 0; i < 7; ++i) rows.push_back(Row(i, ODA_DRAWENTIRE, 0));
  ExpectLog(rows, "painting");

  HWND list = Item(kList);
  // A point 20 pixels in and 10 pixels into the given row. at(7) gives y=213, inside the 225-pixel
  // client but below row 6, which ends at 203.
  auto at = [](int row) { return MAKELPARAM(20, row * 29 + 10); };
  struct Step {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::vector<std::string> expected;
  };
  // Each step's return value and messages are both checked. LB_SETCURSEL and the other LB_
  // messages send no WM_COMMAND; only mouse, key and focus steps do. The codes are the LBN_
  // values: 1 selection change, 2 double click, 4 set focus, 5 kill focus.
  const std::vector<Step> steps = {
      {"LB_SETCURSEL 2", [&] { return Send(kList, LB_SETCURSEL, 2); }, 2, {Row(2, ODA_SELECT, ODS_SELECTED)}},
      {"LB_SETCURSEL 2 again", [&] { return Send(kList, LB_SETCURSEL, 2); }, 2, {}},
      {"LB_SETCURSEL out of range", [&] { return Send(kList, LB_SETCURSEL, 99); }, LB_ERR, {}},
      {"LB_SETCURSEL -1", [&] { return Send(kList, LB_SETCURSEL, static_cast<WPARAM>(-1)); }, LB_ERR,
       {Row(2, ODA_SELECT, 0)}},
      {"press on row 4", [&] { return SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(4)); }, 0,
       {Row(2, ODA_FOCUS, ODS_FOCUS), "WM_COMMAND id=1295 code=4", Row(2, ODA_FOCUS, 0),
        Row(4, ODA_SELECT, ODS_SELECTED), Row(4, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS)}},
      {"release on row 4", [&] { return SendMessageA(list, WM_LBUTTONUP, 0, at(4)); }, 0,
       {"WM_COMMAND id=1295 code=1"}},
      {"click row 4 again",
       [&] {
         // The second click on the already selected row 4 redraws only its focus and still reports
         // a selection change (code 1).
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(4));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(4));
       },
       0,
       {Row(4, ODA_FOCUS, ODS_SELECTED), Row(4, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS),
        "WM_COMMAND id=1295 code=1"}},
      {"double click row 1",
       [&] {
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(1));
         SendMessageA(list, WM_LBUTTONUP, 0, at(1));
         SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(1));
       },
       0,
       {Row(4, ODA_FOCUS, ODS_SELECTED), Row(4, ODA_SELECT, 0), Row(1, ODA_SELECT, ODS_SELECTED),
        Row(1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=1",
        "WM_COMMAND id=1295 code=2"}},
      {"click below the last row",
       [&] {
         // at(7) falls below the last row, so the press and release change nothing and send
         // nothing.
         SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(7));
         return SendMessageA(list, WM_LBUTTONUP, 0, at(7));
       },
       0, {}},
      {"Down key", [&] { return SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0); }, 0,
       {Row(1, ODA_FOCUS, ODS_SELECTED), Row(1, ODA_SELECT, 0), Row(2, ODA_SELECT, ODS_SELECTED),
        Row(2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=1"}},
      {"focus to the Exit button", [&] { return reinterpret_cast<LRESULT>(SetFocus(Item(IDCANCEL))); },
       reinterpret_cast<LRESULT>(list), {Row(2, ODA_FOCUS, ODS_SELECTED), "WM_COMMAND id=1295 code=5"}},
      {"focus back", [&] { return reinterpret_cast<LRESULT>(SetFocus(list)) == 0; }, 0,
       {Row(2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS), "WM_COMMAND id=1295 code=4"}},
      {"LB_SETCURSEL with the focus", [&] { return Send(kList, LB_SETCURSEL, 5); }, 5,
       {Row(2, ODA_FOCUS, ODS_SELECTED), Row(5, ODA_FOCUS, ODS_FOCUS), Row(2, ODA_SELECT, 0),
        Row(5, ODA_SELECT, ODS_SELECTED)}},
      {"LB_SETITEMDATA", [&] { return Send(kList, LB_SETITEMDATA, 1, 0x1001); }, TRUE, {}},
      {"LB_SETITEMDATA out of range", [&] { return Send(kList, LB_SETITEMDATA, 50, 1); }, LB_ERR, {}},
      {"LB_SETITEMHEIGHT over 255", [&] { return Send(kList, LB_SETITEMHEIGHT, 0, 300); }, LB_ERR, {}},
      {"LB_RESETCONTENT", [&] { return Send(kList, LB_RESETCONTENT); }, LB_OKAY,
       {"WM_DELETEITEM item=6 data=0x1006", "WM_DELETEITEM item=5 data=0x1005",
        "WM_DELETEITEM item=4 data=0x1004", "WM_DELETEITEM item=3 data=0x1003",
        "WM_DELETEITEM item=2 data=0x1002", "WM_DELETEITEM item=1 data=0x1001",
        "WM_DELETEITEM item=0 data=0x1000"}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    // The log is cleared before each action, so only that step's messages are compared.
    EXPECT_EQ(s.act(), s.result) << s.name;
    ExpectLog(s.expected, s.name);
  }
  // After the reset the list is empty and has no selection.
  EXPECT_EQ(Send(kList, LB_GETCOUNT), 0);
  EXPECT_EQ(Send(kList, LB_GETCURSEL), LB_ERR);
}

// ---------------------------------------------------------------------------
// The report list view with check boxes

constexpr int kUnits = 1543;

Template ListViewDialog() {
  return Template("Property", 157, 217,
                  {{"Button", "OK", IDOK, 0x50010001, 46, 196, 50, 14},
                   {"SysListView32", "List1", kUnits, 0x5081C005, 79, 7, 70, 91}});
}

// The changed mask is fixed at 0x8 (LVIF_STATE). States combine the state image index in bits 12
// to 15 (0x1000 unchecked, 0x2000 checked) with LVIS_FOCUSED (1) and LVIS_SELECTED (2). For
// example, 0x1003 is unchecked, selected and focused.
std::string Changing(int item, UINT now, UINT was, unsigned long param) {
  return Format("LVN_ITEMCHANGING item=%d new=%#x old=%#x changed=0x8 param=%#lx", item, now, was, param);
}
std::string Changed(int item, UINT now, UINT was, unsigned long param) {
  return Format("LVN_ITEMCHANGED item=%d new=%#x old=%#x changed=0x8 param=%#lx", item, now, was, param);
}
// Insert notifications carry the item and its lParam, with all states 0.
std::string Inserted(int item, unsigned long param) {
  return Format("LVN_INSERTITEM item=%d new=0 old=0 changed=0 param=%#lx", item, param);
}

// Returns the new item's index, or -1 when the list view refuses the insert.
LRESULT InsertItem(HWND lv, int index, const char* text, LPARAM param) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text);
  item.lParam = param;
  return SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// wParam is the item index, and -1 addresses every item. Only the bits in mask are changed. The
// result is TRUE or FALSE.
LRESULT SetState(HWND lv, int index, UINT state, UINT mask) {
  LVITEMA item = {};
  item.state = state;
  item.stateMask = mask;
  return SendMessageA(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

const char* const kUnitNames[] = {"Entrance", "Cash desk", "Stock room", "Parking", "Loading bay"};

TEST_F(ControlsTest, ListViewStateChangesNotifyAsWineDoes) {
  InitCommonControls();
  Open(ListViewDialog());
  // Drops WM_INITDIALOG, so the steps below compare only their own messages.
  g_log.clear();
  HWND lv = Item(kUnits);
  EXPECT_EQ(GetWindowLongA(lv, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  struct Step {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::vector<std::string> expected;
  };
  // Turning check boxes on gives the existing item state image 1, with a changing and changed
  // pair. Turning them on again returns the previous extended style and sends nothing. Deleting
  // sends only LVN_ITEMCHANGING, then LVN_DELETEITEM.
  const std::vector<Step> steps = {
      {"insert before check boxes", [&] { return InsertItem(lv, 0, "Early", 0x77); }, 0, {Inserted(0, 0x77)}},
      {"turn check boxes on",
       [&] { return SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES); },
       0, {Changing(0, 0x1000, 0, 0x77), Changed(0, 0x1000, 0, 0x77)}},
      {"turn them on again",
       [&] { return SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES); },
       LVS_EX_CHECKBOXES, {}},
      {"delete it", [&] { return SendMessageA(lv, LVM_DELETEITEM, 0, 0); }, TRUE,
       {Changing(0, 0x1000, 0x1000, 0x77),
        "LVN_DELETEITEM item=0 new=0 old=0 changed=0 param=0x77"}},
      {"insert the column",
       [&] {
         LVCOLUMNA col = {};
         col.mask = LVCF_WIDTH;
         col.cx = 101;
         return SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
       },
       0, {}},
      {"insert five units",
       [&] {
         for (int i = 0; i < 5; ++i)
           if (InsertItem(lv, i, kUnitNames[i], 100 + i) != i) return FALSE;
         return TRUE;
       },
       TRUE, {Inserted(0, 100), Inserted(1, 101), Inserted(2, 102), Inserted(3, 103), Inserted(4, 104)}},
      {"insert at -1", [&] { return InsertItem(lv, -1, "none", 0); }, -1, {}},
      {"check item 1", [&] { return SetState(lv, 1, 0x2000, LVIS_STATEIMAGEMASK); }, TRUE,
       {Changing(1, 0x2000, 0x1000, 101), Changed(1, 0x2000, 0x1000, 101)}},
      {"check item 1 again", [&] { return SetState(lv, 1, 0x2000, LVIS_STATEIMAGEMASK); }, TRUE,
       {Changing(1, 0x2000, 0x2000, 101)}},
      {"check item 9 (none)", [&] { return SetState(lv, 9, 0x2000, LVIS_STATEIMAGEMASK); }, FALSE, {}},
      {"select all of a single-selection list",
       [&] { return SetState(lv, -1, LVIS_SELECTED, LVIS_SELECTED); }, FALSE, {}},
      {"select and focus item 0",
       [&] { return SetState(lv, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }, TRUE,
       {Changing(0, 0x1003, 0x1000, 100), Changed(0, 0x1003, 0x1000, 100)}},
      {"select item 2", [&] { return SetState(lv, 2, LVIS_SELECTED, LVIS_SELECTED); }, TRUE,
       {Changing(2, 0x1002, 0x1000, 102), Changing(0, 0x1001, 0x1003, 100),
        Changed(0, 0x1001, 0x1003, 100), Changed(2, 0x1002, 0x1000, 102)}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    EXPECT_EQ(s.act(), s.result) << s.name;
    ExpectLog(s.expected, s.name);
  }
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 5);
  // Final states: item 0 focused and unchecked, item 1 checked, item 2 selected, items 3 and 4
  // unchecked only.
  const UINT states[] = {0x1001, 0x2000, 0x1002, 0x1000, 0x1000};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, i, 0xFFFF), static_cast<LRESULT>(states[i])) << i;

  // The buffer is prefilled so the test can see exactly which characters the control writes.
  char text[260] = "unchanged";
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 2;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Stock room");
  EXPECT_EQ(item.lParam, 102);
  // For the missing item 9 the call fails and leaves both the buffer and lParam as they were.
  item.iItem = 9;
  item.lParam = 5;
  strcpy(text, "unchanged");
  EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(item.lParam, 5);
  // A short buffer is filled to the brim, without a terminator (Wine).
  item.iItem = 1;
  // With room for four characters, "Cash" overwrites the first four of "unchanged", giving
  // "Cashanged".
  item.cchTextMax = 4;
  ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Cashanged");
  LVITEMA textOnly = {};
  textOnly.pszText = text;
  textOnly.cchTextMax = sizeof(text);
  // LVM_GETITEMTEXTA returns the copied length, 7 for "Parking".
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMTEXTA, 3, reinterpret_cast<LPARAM>(&textOnly)), 7);
  EXPECT_STREQ(text, "Parking");
}

TEST_F(ControlsTest, ListViewClicksAndSpaceToggleCheckBoxes) {
  InitCommonControls();
  Open(ListViewDialog());
  HWND lv = Item(kUnits);
  // Setup without logging: check boxes, a 101-pixel column, five items, the focus on item 0 and
  // the selection on item 2.
  Quietly([&] {
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 101;
    SendMessageA(lv, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 5; ++i) InsertItem(lv, i, kUnitNames[i], 100 + i);
    SetState(lv, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    SetState(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
  });
  Show();
  // The focus goes to OK without logging, so the first click must bring the focus to the list
  // (NM_SETFOCUS in the second step).
  Quietly([&] { SetFocus(Item(IDOK)); });
  auto middleOf = [&](int index, int x) {
    // LVM_GETITEMRECT reads the kind of rectangle wanted from rc.left on input, so LVIR_BOUNDS
    // goes there. The result is a point at x and the row's vertical centre; x=8 is used for the
    // check box and x=40 for the label.
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(lv, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    return MAKELPARAM(x, (rc.top + rc.bottom) / 2);
  };
  // Input is posted, not sent, so it goes through the queue and reaches the list view only when
  // the step loop pumps.
  auto post = [&](UINT msg, WPARAM w, LPARAM l) { PostMessageA(lv, msg, w, l); };
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const std::vector<Step> steps = {
      {"click item 0's check box",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(0, 8));
         post(WM_LBUTTONUP, 0, middleOf(0, 8));
       },
       {"NM_RELEASEDCAPTURE", "NM_CLICK item=0", Changing(0, 0x2001, 0x1001, 100),
        Changed(0, 0x2001, 0x1001, 100)}},
      {"click item 4's label",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(4, 40));
         post(WM_LBUTTONUP, 0, middleOf(4, 40));
       },
       {"NM_RELEASEDCAPTURE", Changing(2, 0x1000, 0x1002, 102), Changed(2, 0x1000, 0x1002, 102),
        Changing(4, 0x1003, 0x1000, 104), Changing(0, 0x2000, 0x2001, 100),
        Changed(0, 0x2000, 0x2001, 100), Changed(4, 0x1003, 0x1000, 104), "NM_SETFOCUS",
        "NM_CLICK item=4"}},
      {"Space",
       [&] {
         post(WM_KEYDOWN, VK_SPACE, 0x00390001);
         post(WM_KEYUP, VK_SPACE, 0xC0390001);
       },
       {"LVN_KEYDOWN vk=0x20", Changing(4, 0x2003, 0x1003, 104), Changed(4, 0x2003, 0x1003, 104),
        Changing(4, 0x2003, 0x2003, 104)}},
      {"click below the items",
       [&] {
         post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 120));
         post(WM_LBUTTONUP, 0, MAKELPARAM(40, 120));
       },
       {"NM_RELEASEDCAPTURE", Changing(4, 0x2001, 0x2003, 104), Changed(4, 0x2001, 0x2003, 104),
        "NM_CLICK item=-1"}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    s.act();
    // Delivers the posted input, plus anything the list view posts in turn, before the log is
    // compared.
    Pump();
    ExpectLog(s.expected, s.name);
  }
}

// ---------------------------------------------------------------------------
// Date and time pickers

constexpr int kTime = 1299, kDate = 1320;

Template PickerDialog() {
  return Template("Property", 157, 217,
                  {{"Button", "OK", IDOK, 0x50010001, 46, 196, 50, 14},
                   {"SysDateTimePick32", "DateTimePicker1", kTime, 0x50010029, 15, 111, 55, 12},
                   {"SysDateTimePick32", "DateTimePicker1", kDate, 0x50010020, 15, 141, 55, 12}});
}

// One picker step: the value to set, the result DTM_SETSYSTEMTIME must return, and whether the
// value then reads back. When taken is false, the previous value must still be there. For some
// years the call returns 1 yet keeps the old value.
struct PickerCase {
  const char* name;
  SYSTEMTIME value;
  LRESULT result;
  bool taken;
};

// wDayOfWeek defaults to 0; the pickers work out the weekday themselves.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s, int ms = 0, int dow = 0) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDayOfWeek = static_cast<WORD>(dow);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  st.wMilliseconds = static_cast<WORD>(ms);
  return st;
}

// wDayOfWeek is left out of the comparison, so a wrong weekday passed in (the last case) still
// counts as the same value.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

TEST_F(ControlsTest, PickersRefuseWhatIsNoDateAndTime) {
  InitCommonControls();
  Open(PickerDialog());
  const std::vector<PickerCase> cases = {
      {"a valid value", Time(2024, 3, 5, 7, 5, 0), 1, true},
      {"all zero", Time(0, 0, 0, 0, 0, 0), 0, false},
      {"month 13", Time(2024, 13, 5, 7, 5, 0), 0, false},
      {"month 0", Time(2024, 0, 5, 7, 5, 0), 0, false},
      {"day 32", Time(2024, 3, 32, 7, 5, 0), 0, false},
      {"day 0", Time(2024, 3, 0, 7, 5, 0), 0, false},
      {"30 February", Time(2024, 2, 30, 7, 5, 0), 0, false},
      {"29 February of a leap year", Time(2024, 2, 29, 7, 5, 0), 1, true},
      {"29 February 2023", Time(2023, 2, 29, 7, 5, 0), 0, false},
      {"29 February 1900", Time(1900, 2, 29, 7, 5, 0), 0, false},
      {"29 February 2000", Time(2000, 2, 29, 7, 5, 0), 1, true},
      {"31 April", Time(2024, 4, 31, 7, 5, 0), 0, false},
      {"hour 24", Time(2024, 3, 5, 24, 5, 0), 0, false},
      {"minute 60", Time(2024, 3, 5, 23, 60, 0), 0, false},
      {"second 60", Time(2024, 3, 5, 23, 59, 60), 0, false},
      {"999 milliseconds", Time(2024, 3, 5, 23, 59, 59, 999), 1, true},
      {"1000 milliseconds", Time(2024, 3, 5, 23, 59, 59, 1000), 0, false},
      {"year 1600", Time(1600, 1, 1, 7, 5, 0), 1, false},
      {"year 1601", Time(1601, 1, 1, 7, 5, 0), 1, false},
      {"13 September 1752", Time(1752, 9, 13, 7, 5, 0), 1, false},
      {"14 September 1752", Time(1752, 9, 14, 7, 5, 0), 1, true},
      {"30 December 9999", Time(9999, 12, 30, 7, 5, 0), 1, true},
      {"31 December 9999", Time(9999, 12, 31, 7, 5, 0), 1, false},
      {"year 30828", Time(30828, 1, 1, 7, 5, 0), 1, false},
      {"a wrong weekday", Time(2024, 3, 5, 7, 5, 0, 0, 6), 1, true},
  };
  const SYSTEMTIME before = Time(2020, 6, 15, 10, 20, 30);
  g_log.clear();
  for (int id : {kTime, kDate}) {
    for (const PickerCase& c : cases) {
      // Each case starts from `before`, so a refused value can be told apart from an accepted one.
      SYSTEMTIME start = before;
      ASSERT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)), 1);
      SYSTEMTIME value = c.value;
      EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)), c.result)
          << c.name << " (picker " << id << ")";
      SYSTEMTIME now = {};
      EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now)), GDT_VALID);
      EXPECT_TRUE(Same(now, c.taken ? c.value : before)) << c.name << " (picker " << id << ")";
    }
    SYSTEMTIME value = Time(2024, 3, 5, 7, 5, 0);
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)), 1);
    SYSTEMTIME now = {};
    Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_EQ(now.wDayOfWeek, 2) << "5 March 2024 is a Tuesday";
    // A null pointer with GDT_VALID is refused with 0. GDT_NONE returns 0 here, and a
    // DTM_GETSYSTEMTIME with a null pointer then answers GDT_NONE.
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_VALID, 0), 0);
    EXPECT_EQ(Send(id, DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&value)), 0);
    EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, 0), GDT_NONE);
  }
  // Setting values from code sends the dialog no DTN_DATETIMECHANGE or any other notification.
  ExpectLog({}, "setting values");
}

TEST_F(ControlsTest, PickersStartAtTheLocalTimeAndShowTheirValueAsText) {
  InitCommonControls();
  SYSTEMTIME earlier = {};
  GetLocalTime(&earlier);
  Open(PickerDialog());
  SYSTEMTIME later = {};
  GetLocalTime(&later);
  for (int id : {kTime, kDate}) {
    SYSTEMTIME value = {};
    EXPECT_EQ(Send(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value)), GDT_VALID);
    // Hour, day and minute must each equal the local time read either before or after creation. A
    // minute, hour or day that turns over in between still passes; seconds are not compared.
    bool between = (value.wHour == earlier.wHour || value.wHour == later.wHour) &&
                   (value.wDay == earlier.wDay || value.wDay == later.wDay) &&
                   (value.wMinute == earlier.wMinute || value.wMinute == later.wMinute);
    EXPECT_TRUE(between) << "picker " << id << " does not start at the local time";
  }
  SYSTEMTIME value = Time(2024, 3, 5, 7, 5, 9);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  Send(kDate, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  char text[64] = {};
  GetWindowTextA(Item(kTime), text, sizeof(text));
  // The time picker shows hours:minutes:seconds on a 12-hour clock; 18:30:45 reads "6:30:45 PM"
  // below.
  EXPECT_STREQ(text, "7:05:09 AM");
  GetWindowTextA(Item(kDate), text, sizeof(text));
  EXPECT_STREQ(text, "3/5/2024");
  value = Time(2026, 12, 25, 18, 30, 45);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  GetWindowTextA(Item(kTime), text, sizeof(text));
  EXPECT_STREQ(text, "6:30:45 PM");
  // The time picker asks for arrow keys and characters, which the key test relies on.
  EXPECT_EQ(Send(kTime, WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
  EXPECT_EQ(GetWindowLongA(Item(kTime), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
}

// Wine 8 keeps WS_EX_CLIENTEDGE on both pickers (two pixels of frame) but
// paints it flat: a grey line, then the window colour; its buttons sit at
// the client's right edge (a spin box 13 wide, a drop-down box 15 wide).
TEST_F(ControlsTest, PickersPaintTheirClientEdgeFlat) {
  InitCommonControls();
  Open(PickerDialog());
  g_logging = false;
  // The dialog is shown without pumping; RedrawWindow with RDW_UPDATENOW below paints each picker
  // synchronously.
  ShowWindow(dlg_, SW_SHOW);
  for (int id : {kTime, kDate}) {
    HWND picker = Item(id);
    EXPECT_EQ(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE) << id;
    RECT window, client;
    GetWindowRect(picker, &window);
    GetClientRect(picker, &client);
    // The frame is two pixels on each side, so the window is 4 pixels wider and taller than the
    // client.
    EXPECT_EQ(window.right - window.left, client.right + 4) << id;
    EXPECT_EQ(window.bottom - window.top, client.bottom + 4) << id;
    RedrawWindow(picker, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    HDC dc = GetWindowDC(picker);
    ASSERT_NE(dc, nullptr);
    int w = window.right - window.left, h = window.bottom - window.top;
    const struct {
      int x, y;
      COLORREF color;
    } frame[] = {{0, 0, RGB(174, 174, 174)}, {w - 1, h - 1, RGB(174, 174, 174)},
                 {1, 1, RGB(255, 255, 255)}, {w - 2, h / 2, RGB(255, 255, 255)}};
    for (const auto& p : frame) {
      EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color) << id << " at " << p.x << "," << p.y;
    }
    ReleaseDC(picker, dc);
    // The drop-down box's left border: grey where Wine's is, white left of
    // it. (The time picker's spin box is a child window of its own on
    // Windows, so the picker's own device context does not show it.)
    if (id != kDate) continue;
    dc = GetDC(picker);
    // The drop-down box is 15 pixels wide at the client's right edge, so its left border sits at
    // client.right-15. Row 7 is a point inside the 12-unit-high picker.
    int boxLeft = client.right - 15;
    EXPECT_EQ(GetPixel(dc, boxLeft, 7), RGB(174, 174, 174)) << id;
    EXPECT_EQ(GetPixel(dc, boxLeft - 1, 7), RGB(255, 255, 255)) << id;
    ReleaseDC(picker, dc);
  }
}

TEST_F(ControlsTest, PickerKeysStepTheSelectedField) {
  InitCommonControls();
  Open(PickerDialog());
  HWND time = Item(kTime);
  SYSTEMTIME value = Time(2026, 12, 25, 18, 30, 45);
  Send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  Quietly([&] { SetFocus(time); });
  g_log.clear();
  // No field is selected yet: Up changes nothing but still notifies.
  SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  ExpectLog({"DTN_DATETIMECHANGE"}, "Up with no field selected");
  // Right selects a field; from the table this is the hour, which Up then moves from 18 to 19.
  SendMessageA(time, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  ExpectLog({"DTN_DATETIMECHANGE"}, "Right, Up");
  SYSTEMTIME now = {};
  Send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wHour, 19);
  // Twenty more Ups give 19+20=39, which wraps within the day to 39-24=15. The day stays 25, so
  // nothing carries into the date.
  for (int i = 0; i < 20; ++i) SendMessageA(time, WM_KEYDOWN, VK_UP, 0);
  Send(kTime, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&now));
  EXPECT_EQ(now.wHour, 15) << "the hour wraps around within the day";
  EXPECT_EQ(now.wDay, 25);
  // The focus leaves the picker without logging, and the log is emptied, so nothing from the focus
  // change is left behind.
  Quietly([&] { SetFocus(Item(IDOK)); });
  g_log.clear();
}

}  // namespace
