// Drives a modal dialog from inside its own modal loop, for the dialog tests.
//
// A test queues the steps of a script, then runs the call that shows the
// dialog through Run. A thread timer ticks every few milliseconds inside the
// dialog's modal loop (and inside any dialog nested in it) and runs one step
// per tick: wait until a dialog with some caption is up, click a control,
// press a key, read or set controls, close the dialog. Only documented window
// calls are used, so the same script runs wherever the window API does.
//
// Rules a script follows:
// - Clicks and keys are posted, never sent: a click that opens a nested modal
//   dialog must not block the timer callback.
// - A step that reads controls runs synchronously inside the tick, so what it
//   sees is the state after every message posted by earlier steps has been
//   handled (timer messages come last in a thread's queue).
// - A control that is disabled or hidden cannot be clicked, as for a user;
//   the attempt fails the script.
//
// A script that stops making progress (a dialog that never appears, or
// dialogs still open after the last step) is abandoned after a time limit:
// every dialog of the thread is ended with kAbandoned, and the test fails
// with the step the script was stuck at. A broken dialog never hangs a run.
#ifndef KW_DIALOG_DRIVER_H
#define KW_DIALOG_DRIVER_H

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kwtest {

// Captions of the library's two dialogs.
constexpr const char* kListCaption = "Hidden zones schedule plan";
constexpr const char* kEditCaption = "Hidden zone schedule property";

// Control identifiers of the two dialogs.
namespace ids {
// List dialog.
constexpr int kExit = IDCANCEL;
constexpr int kRuleList = 1295;
constexpr int kAdd = 1312;
constexpr int kDelete = 1313;
constexpr int kEdit = 1314;
// Property dialog; v is the view (0 to 4), d the day of the week (0 = Sunday).
constexpr int kOk = IDOK;
constexpr int kCancel = IDCANCEL;
constexpr int kTime = 1299;
inline constexpr int Enable(int v) { return 1300 + v; }
inline constexpr int UseView(int v) { return 1315 + v; }
inline constexpr int WeekDay(int d) { return 1305 + d; }
constexpr int kSpecialDay = 1325;
constexpr int kDate = 1320;
constexpr int kUnits = 1543;
}  // namespace ids

// The value every open dialog is ended with when a script is abandoned.
constexpr INT_PTR kAbandoned = 0x4B57;

// ---------------------------------------------------------------------------
// Finding dialogs
// ---------------------------------------------------------------------------

inline BOOL CALLBACK CollectDialog(HWND wnd, LPARAM found) {
  char cls[32] = {};
  GetClassNameA(wnd, cls, sizeof(cls));
  if (strcmp(cls, "#32770") == 0) reinterpret_cast<std::vector<HWND>*>(found)->push_back(wnd);
  return TRUE;
}

// Every dialog window (class "#32770") of the calling thread.
inline std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::string WindowText(HWND wnd) {
  char text[512] = {};
  GetWindowTextA(wnd, text, sizeof(text));
  return text;
}

// The dialog of this thread with this caption, or null. With usable set,
// only one that is visible and enabled (a modal dialog's owner is disabled
// while the nested dialog runs).
inline HWND FindDialog(const char* caption, bool usable = true) {
  for (HWND wnd : ThreadDialogs()) {
    if (WindowText(wnd) != caption) continue;
    if (usable && (!IsWindowVisible(wnd) || !IsWindowEnabled(wnd))) continue;
    return wnd;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading and setting controls
// ---------------------------------------------------------------------------

inline HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }

inline bool Checked(HWND dlg, int id) {
  return SendMessageA(Item(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline bool Enabled(HWND dlg, int id) { return IsWindowEnabled(Item(dlg, id)) != FALSE; }
inline HBITMAP ButtonImage(HWND dlg, int id) {
  return reinterpret_cast<HBITMAP>(SendMessageA(Item(dlg, id), BM_GETIMAGE, IMAGE_BITMAP, 0));
}

// A date and time picker's value; false when it holds none.
inline bool GetPicker(HWND dlg, int id, SYSTEMTIME* value) {
  *value = SYSTEMTIME();
  return SendMessageA(Item(dlg, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(value)) ==
         GDT_VALID;
}
inline SYSTEMTIME Picker(HWND dlg, int id) {
  SYSTEMTIME value;
  EXPECT_TRUE(GetPicker(dlg, id, &value)) << "picker " << id << " holds no value";
  return value;
}
inline bool SetPicker(HWND dlg, int id, SYSTEMTIME value) {
  return SendMessageA(Item(dlg, id), DTM_SETSYSTEMTIME, GDT_VALID,
                      reinterpret_cast<LPARAM>(&value)) != 0;
}

// List view items.
inline int ListViewCount(HWND dlg, int id) {
  return (int)SendMessageA(Item(dlg, id), LVM_GETITEMCOUNT, 0, 0);
}
inline std::string ListViewText(HWND dlg, int id, int index) {
  char text[300] = {};
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(Item(dlg, id), LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
  return text;
}
inline LPARAM ListViewParam(HWND dlg, int id, int index) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  SendMessageA(Item(dlg, id), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}
// The item's check box: state image 2 is checked, 1 unchecked.
inline bool ListViewChecked(HWND dlg, int id, int index) {
  LRESULT state = SendMessageA(Item(dlg, id), LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK);
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}
inline void SetListViewChecked(HWND dlg, int id, int index, bool checked) {
  LVITEMA item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = checked ? 0x2000 : 0x1000;
  SendMessageA(Item(dlg, id), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

// List box rows.
inline int ListBoxCount(HWND dlg, int id) {
  return (int)SendMessageA(Item(dlg, id), LB_GETCOUNT, 0, 0);
}
inline int ListBoxSelection(HWND dlg, int id) {
  return (int)SendMessageA(Item(dlg, id), LB_GETCURSEL, 0, 0);
}
inline LPARAM ListBoxData(HWND dlg, int id, int row) {
  return (LPARAM)SendMessageA(Item(dlg, id), LB_GETITEMDATA, row, 0);
}
inline void SelectListBoxRow(HWND dlg, int id, int row) {
  SendMessageA(Item(dlg, id), LB_SETCURSEL, row, 0);
}

// Posts the mouse messages of a double click on a point of a window's client
// area: down, up, double click, up.
inline void PostDoubleClick(HWND wnd, POINT pt) {
  LPARAM at = MAKELPARAM(pt.x, pt.y);
  PostMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(wnd, WM_LBUTTONUP, 0, at);
  PostMessageA(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageA(wnd, WM_LBUTTONUP, 0, at);
}

// ---------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------

class DialogDriver {
 public:
  // What a step does with the current dialog (the one the last WaitFor found).
  using Action = std::function<void(HWND dlg)>;

  // stuckMs: how long the script may go without progress before it is
  // abandoned.
  explicit DialogDriver(DWORD stuckMs = 15000) : stuckMs_(stuckMs) {}
  ~DialogDriver() {
    if (!Done() && !reported_) ADD_FAILURE() << "dialog script: " << Report();
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // Waits until a visible, enabled dialog with this caption exists on this
  // thread; it becomes the current dialog of the following steps.
  DialogDriver& WaitFor(const char* caption) {
    std::string text = caption;
    return Add("wait for \"" + text + "\"", [this, text] {
      HWND dlg = FindDialog(text.c_str());
      if (dlg) dialog_ = dlg;
      return dlg != nullptr;
    }, nullptr);
  }
  // Waits until cond holds.
  DialogDriver& WaitUntil(const std::string& what, std::function<bool()> cond) {
    return Add("wait until " + what, std::move(cond), nullptr);
  }
  // Lets some ticks pass (room for anything a previous step set off).
  DialogDriver& Pause(int ticks) {
    auto left = std::make_shared<int>(ticks);
    return Add("pause", [left] { return (*left)-- <= 0; }, nullptr);
  }
  // Runs action on the current dialog, synchronously.
  DialogDriver& Do(const std::string& what, Action action) {
    return Add(what, nullptr, std::move(action));
  }
  DialogDriver& Do(Action action) { return Do("step", std::move(action)); }

  // Clicks a button of the current dialog (BM_CLICK, posted).
  DialogDriver& Click(int id) {
    return Do("click " + std::to_string(id), [this, id](HWND dlg) {
      HWND control = Item(dlg, id);
      if (!control)
        Fail("click: no control " + std::to_string(id));
      else if (!IsWindowEnabled(control) || !IsWindowVisible(control))
        Fail("click: control " + std::to_string(id) + " is disabled or hidden");
      else
        PostMessageA(control, BM_CLICK, 0, 0);
    });
  }
  // Presses a key: WM_KEYDOWN posted to the control that has the focus, or
  // to the dialog when the focus is elsewhere; the modal loop's dialog
  // message handling turns Enter and Escape into commands.
  DialogDriver& Key(UINT vk) {
    return Do("key " + std::to_string(vk), [vk](HWND dlg) {
      HWND target = GetFocus();
      if (!target || (target != dlg && !IsChild(dlg, target))) target = dlg;
      PostMessageA(target, WM_KEYDOWN, vk, 1);
    });
  }
  // Gives a control the keyboard focus.
  DialogDriver& Focus(int id) {
    return Do("focus " + std::to_string(id), [id](HWND dlg) { SetFocus(Item(dlg, id)); });
  }
  // The close box of the caption (the system menu's Close command).
  DialogDriver& CloseBox() {
    return Do("close box", [](HWND dlg) { PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); });
  }

  // Runs body (the call that shows the dialog) with the script ticking, and
  // returns its result.
  template <class Body>
  auto Run(Body body) -> decltype(body()) {
    if (active_) ADD_FAILURE() << "dialog script: another driver is running";
    active_ = this;
    progress_ = GetTickCount();
    UINT_PTR timer = SetTimer(nullptr, 0, 10, &DialogDriver::OnTick);
    if (!timer) Fail("SetTimer failed");
    auto result = body();
    KillTimer(nullptr, timer);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    active_ = nullptr;
    return result;
  }

  // Every step ran, none failed, nothing was abandoned.
  bool Done() const { return next_ == steps_.size() && errors_.empty(); }
  bool Abandoned() const { return abandoned_; }
  // Where the script stands and what went wrong; the test takes over the
  // failure (the destructor then reports nothing).
  std::string Report() const {
    reported_ = true;
    std::string text;
    if (next_ < steps_.size())
      text += "stopped at step " + std::to_string(next_ + 1) + " of " +
              std::to_string(steps_.size()) + " (" + steps_[next_].what + ")";
    for (const std::string& e : errors_) text += (text.empty() ? "" : "; ") + e;
    return text.empty() ? "complete" : text;
  }
  // Marks a failure of the script; the test fails through Done.
  void Fail(const std::string& what) { errors_.push_back(what); }

 private:
  struct Step {
    std::string what;
    std::function<bool()> ready;  // null: ready at once
    Action act;                   // null: nothing to do once ready
  };

  DialogDriver& Add(const std::string& what, std::function<bool()> ready, Action act) {
    steps_.push_back(Step{what, std::move(ready), std::move(act)});
    return *this;
  }

  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (active_) active_->Tick();
  }

  // One step per tick. A step may open a nested modal dialog whose loop
  // ticks again before the step returns, so the step index moves on before
  // the step acts.
  void Tick() {
    DWORD now = GetTickCount();
    if (abandoned_) {
      EndAll();  // also anything a handler opened after the first attempt
      return;
    }
    if (next_ < steps_.size()) {
      if (steps_[next_].ready && !steps_[next_].ready()) {
        if (now - progress_ > stuckMs_) Abandon("no progress while waiting");
        return;
      }
      size_t index = next_++;
      progress_ = now;
      if (steps_[index].act) steps_[index].act(dialog_);
      return;
    }
    if (!ThreadDialogs().empty() && now - progress_ > stuckMs_)
      Abandon("dialog still open after the last step");
  }

  void Abandon(const std::string& why) {
    abandoned_ = true;
    Fail("abandoned after " + std::to_string(stuckMs_) + " ms: " + why);
    EndAll();
  }
  static void EndAll() {
    for (HWND dlg : ThreadDialogs()) EndDialog(dlg, kAbandoned);
  }

  static inline DialogDriver* active_ = nullptr;

  DWORD stuckMs_;
  DWORD progress_ = 0;
  std::vector<Step> steps_;
  size_t next_ = 0;
  HWND dialog_ = nullptr;
  bool abandoned_ = false;
  std::vector<std::string> errors_;
  mutable bool reported_ = false;
};

}  // namespace kwtest

#endif
