// What the controls' tests share: the log of what a dialog's controls send
// their parent (WM_COMMAND, WM_NOTIFY with its NMLISTVIEW fields,
// WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM), compared with tables read off
// Wine; dialogs built in memory with the font and control styles of the
// library's templates; and the fixture that opens them. One source for both
// builds: under Wine the tests check the tables against the real controls,
// natively against ours.
#ifndef KW_CONTROLS_TEST_SUPPORT_H
#define KW_CONTROLS_TEST_SUPPORT_H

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

#include "DialogTemplate.h"

namespace kwtest {

// ---------------------------------------------------------------------------
// The log

inline std::vector<std::string> g_log;
// LoggingProc adds entries to g_log only while this is true, and g_log keeps them in the order
// they arrive. Show, Quietly and TearDown switch it off, so the messages of painting, preparation
// and destruction stay out of the compared log.
inline bool g_logging = false;

// The text is cut at 255 characters because vsnprintf writes into the fixed buffer and always ends
// it with a nul. Longer entries would therefore compare on their first 255 characters only.
inline std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  return text;
}

// Returns nullptr for any code not listed. Describe then writes it as "notify N" with the code as
// a signed int.
inline const char* NotifyName(UINT code) {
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
    case DTN_DROPDOWN: return "DTN_DROPDOWN";
    case DTN_CLOSEUP: return "DTN_CLOSEUP";
    default: return nullptr;
  }
}

// Returns an empty string for every message other than these six kinds. LoggingProc drops empty
// entries, so only these kinds reach the log.
inline std::string Describe(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return "WM_INITDIALOG";
    case WM_COMMAND:
      // The low word of wParam is the control id and the high word is the notification code.
      return Format("WM_COMMAND id=%d code=%d", LOWORD(wParam), HIWORD(wParam));
    case WM_MEASUREITEM: {
      const MEASUREITEMSTRUCT* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      return Format("WM_MEASUREITEM type=%u id=%u item=%d width=%u height=%u", m->CtlType, m->CtlID,
                    static_cast<int>(m->itemID), m->itemWidth, m->itemHeight);
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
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
      // Only these five codes are read as NMLISTVIEW. The other codes are read as NMITEMACTIVATE
      // or NMLVKEYDOWN, or as the bare NMHDR, each matching the structure that code sends.
      if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED || h->code == LVN_INSERTITEM ||
          h->code == LVN_DELETEITEM || h->code == LVN_DELETEALLITEMS) {
        const NMLISTVIEW* v = reinterpret_cast<const NMLISTVIEW*>(lParam);
        text += Format(" item=%d new=%#x old=%#x changed=%#x param=%#lx", v->iItem, v->uNewState,
                       v->uOldState, v->uChanged, static_cast<unsigned long>(v->lParam));
      } else if (h->code == NM_CLICK || h->code == NM_DBLCLK) {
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

// Dialog procedure of every Template dialog. It logs each described message first, then answers it
// the same way whether or not logging is on, so both builds see the same replies.
inline INT_PTR CALLBACK LoggingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Custom drawing is part of painting, which these tables leave out.
  bool customDraw = msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW;
  std::string entry = customDraw ? std::string() : Describe(msg, wParam, lParam);
  if (g_logging && !entry.empty()) g_log.push_back(entry);
  switch (msg) {
    case WM_INITDIALOG:
      // FALSE keeps the dialog manager from setting the default keyboard focus.
      return FALSE;
    case WM_COMMAND:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
      return TRUE;
    case WM_NOTIFY:
      // A dialog procedure returns a WM_NOTIFY result through DWLP_MSGRESULT. Zero lets the
      // control go on, so, for example, LVN_ITEMCHANGING does not veto the change.
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// Compares the log with expected and empties it; prints both on mismatch.
inline void ExpectLog(const std::vector<std::string>& expected, const std::string& step) {
  // The swap empties g_log even when the logs match, so each step is checked against only what
  // arrived since the previous check.
  std::vector<std::string> actual;
  actual.swap(g_log);
  if (actual == expected) return;
  std::string report = "step \"" + step + "\": messages differ\n";
  // Rows are paired by index, and the shorter list is padded with "(none)". For example, 2
  // expected and 3 actual entries give a third row of expected "(none)", marked " !! ".
  size_t n = std::max(actual.size(), expected.size());
  for (size_t i = 0; i < n; ++i) {
    std::string e = i < expected.size() ? expected[i] : "(none)";
    std::string a = i < actual.size() ? actual[i] : "(none)";
    report += (e == a ? "    " : " !! ") + std::string("expected: ") + e + "\n" +
              "       actual:   " + a + "\n";
  }
  // Non-fatal: the test goes on to its next steps.
  ADD_FAILURE() << report;
}

// Dispatches queued messages without waiting until the queue is empty. Messages posted while
// dispatching are also handled before it returns, as Click relies on.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// ---------------------------------------------------------------------------
// Dialogs in memory

class Template {
 public:
  // The words are built once, so Create can open the same dialog again.
  Template(const char* caption, short cx, short cy, const std::vector<Control>& controls)
      : words_(DialogTemplate(caption, cx, cy, controls)) {}
  // Modeless, and hidden because the template leaves out WS_VISIBLE. Returns null on failure.
  HWND Create() const {
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                      reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()), nullptr,
                                      &LoggingProc, 0);
  }

 private:
  std::vector<WORD> words_;
};

class ControlsTest : public ::testing::Test {
 protected:
  // Logging stops before DestroyWindow so that destruction's messages never reach a log. dlg_ is
  // still null when Open was not called or failed.
  void TearDown() override {
    g_logging = false;
    if (dlg_) DestroyWindow(dlg_);
    g_log.clear();
  }
  // Logging starts before creation, so WM_INITDIALOG and what the controls send while being
  // created (e.g. WM_MEASUREITEM) are logged. A failed ASSERT_NE here returns only from Open, not
  // from the test.
  void Open(const Template& t) {
    g_log.clear();
    g_logging = true;
    dlg_ = t.Create();
    ASSERT_NE(dlg_, nullptr);
  }
  // Showing and painting run unlogged, and the log is cleared afterwards. Tests therefore start
  // from an empty log that records only what they do.
  void Show() {
    g_logging = false;
    ShowWindow(dlg_, SW_SHOW);
    UpdateWindow(dlg_);
    Pump();
    g_log.clear();
    g_logging = true;
  }
  // Runs action without logging.
  void Quietly(const std::function<void()>& action) {
    g_logging = false;
    action();
    g_logging = true;
  }
  HWND Item(int id) const { return GetDlgItem(dlg_, id); }
  // An unknown id gives a null window, and SendMessageA then returns 0.
  LRESULT Send(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessageA(Item(id), msg, wParam, lParam);
  }
  HWND dlg_ = nullptr;
};

}  // namespace kwtest

#endif
