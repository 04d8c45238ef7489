// Random input for both dialogs, from a seed: clicks and double clicks at
// random points of the dialogs and their controls (client and non-client
// areas, enabled or not), keys, picker values, unit ticks, list selections,
// scrolling, paint storms and closes. The input is posted one message per
// tick of the scripted driver, from inside the modal loops (nested property
// dialogs included), and the schedule is checked before every step:
// - every rule is well formed: flags 0 or 1, no view masked that the rule
//   does not control, a time of day and a special date in range, units
//   under the host's names in the host's order, each once, then the units
//   the host does not list, as they were;
// - every change since the step before is one add (a rule appended), one
//   edit (one rule changed in place, keeping the units the host does not
//   list) or one delete (one rule gone, the others in order).
// Each session ends with DoModal's result, no window of the dialogs left,
// and at the end of a run the schedule survives Save and Load byte for byte.
//
// KW_MONKEY_SEED picks the seeds (a list: "7", "1,5,9" or "1-20"),
// KW_MONKEY_STEPS the steps per seed, KW_MONKEY_TRACE=1 prints every action
// as it is taken. A failure names its seed and step and the actions before
// it; scripts/monkey.sh runs many seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"

#ifndef WM_NCLBUTTONDBLCLK
#define WM_NCLBUTTONDBLCLK 0x00A3
#endif
#ifndef WHEEL_DELTA
#define WHEEL_DELTA 120
#endif

using namespace kwtest;

namespace {

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

std::vector<unsigned> SeedsToRun() {
  const char* text = std::getenv("KW_MONKEY_SEED");
  if (!text || !*text) return {1, 2, 3};
  std::vector<unsigned> seeds;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t dash = item.find('-');
    if (dash == std::string::npos) {
      seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    } else {
      unsigned first = static_cast<unsigned>(std::stoul(item.substr(0, dash)));
      unsigned last = static_cast<unsigned>(std::stoul(item.substr(dash + 1)));
      for (unsigned s = first; s <= last; ++s) seeds.push_back(s);
    }
  }
  return seeds;
}

int StepsPerSeed() {
  const char* text = std::getenv("KW_MONKEY_STEPS");
  return text && *text ? std::atoi(text) : 300;
}

bool Tracing() {
  const char* text = std::getenv("KW_MONKEY_TRACE");
  return text && *text && *text != '0';
}

// ---------------------------------------------------------------------------
// The schedule's invariants
// ---------------------------------------------------------------------------

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}
// 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
  static const int kOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kOffset[m - 1] + d) % 7;
}

bool SameUnitBytes(const CKwMaskScheduleKws& a, const CKwMaskScheduleKws& b) {
  return memcmp(&a, &b, sizeof(a)) == 0;
}

// Every byte of a stored rule, its arming flag included.
std::string StoredBytes(MASK_SCHEDULE_EX& r) {
  return Bytes(r) + "| active " + std::to_string(r.bActive);
}

// The rule's units that the host does not list, as raw bytes, in order.
std::string ForeignUnits(MASK_SCHEDULE& r, CKwMaskScheduleKwsArray& host) {
  std::string s;
  for (int k = 0; k < r.arKws.GetSize(); ++k) {
    bool listed = false;
    for (int i = 0; i < host.GetSize(); ++i) listed |= host.GetAt(i).nId == r.arKws.GetAt(k).nId;
    if (!listed)
      s.append(reinterpret_cast<const char*>(&r.arKws.GetAt(k)), sizeof(CKwMaskScheduleKws));
  }
  return s;
}

// What is wrong with a stored rule, or an empty text.
std::string Malformed(MASK_SCHEDULE_EX& r, CKwMaskScheduleKwsArray& host) {
  std::ostringstream why;
  for (int v = 0; v < KW_VIEW_COUNT; ++v) {
    if (r.bEnable[v] != 0 && r.bEnable[v] != 1) why << "bEnable[" << v << "]=" << r.bEnable[v] << " ";
    if (r.bMask[v] != 0 && r.bMask[v] != 1) why << "bMask[" << v << "]=" << r.bMask[v] << " ";
    if (r.bMask[v] && !r.bEnable[v]) why << "view " << v << " masked but not controlled ";
  }
  if (r.stTime.wHour > 23 || r.stTime.wMinute > 59 || r.stTime.wSecond > 59)
    why << "time " << HMS(r.stTime) << " ";
  if (r.bSpecialDay != 0 && r.bSpecialDay != 1) why << "bSpecialDay=" << r.bSpecialDay << " ";
  if (r.bSpecialDay) {
    const SYSTEMTIME& d = r.stDate;
    if (d.wYear < 1601 || d.wYear > 9999 || d.wMonth < 1 || d.wMonth > 12 || d.wDay < 1 ||
        d.wDay > DaysIn(d.wYear, d.wMonth))
      why << "date " << YMD(d) << " ";
    else if (d.wDayOfWeek != DayOfWeek(d.wYear, d.wMonth, d.wDay))
      why << "date " << YMD(d) << " with day of week " << d.wDayOfWeek << " ";
  } else {
    for (int d = 0; d < 7; ++d)
      if (r.bWeekDay[d] != 0 && r.bWeekDay[d] != 1) why << "bWeekDay[" << d << "]=" << r.bWeekDay[d] << " ";
  }
  if (r.bActive != 0 && r.bActive != 1) why << "bActive=" << r.bActive << " ";
  // Listed units: the host's records, in the host's order, each once, before
  // any unit the host does not list.
  int nextHost = 0;
  bool foreignSeen = false;
  for (int k = 0; k < r.arKws.GetSize(); ++k) {
    const CKwMaskScheduleKws& unit = r.arKws.GetAt(k);
    int at = -1;
    for (int i = 0; i < host.GetSize(); ++i)
      if (host.GetAt(i).nId == unit.nId) at = i;
    if (at < 0) {
      foreignSeen = true;
      continue;
    }
    if (foreignSeen) why << "unit " << unit.nId << " after a unit the host does not list ";
    if (at < nextHost) why << "unit " << unit.nId << " twice or out of the host's order ";
    if (!SameUnitBytes(unit, host.GetAt(at)))
      why << "unit " << unit.nId << " not under the host's name (" << strnlen(unit.szName, KW_NAME_SIZE)
          << " of " << strnlen(host.GetAt(at).szName, KW_NAME_SIZE) << " bytes) ";
    nextHost = at + 1;
  }
  return why.str();
}

// ---------------------------------------------------------------------------
// The monkey
// ---------------------------------------------------------------------------

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(wnd);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, &CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

class Monkey {
 public:
  Monkey(unsigned seed, int steps) : seed_(seed), steps_(steps), rng_(seed) {
    schedule_.Create();
    // Enough units for the unit list to scroll; the last one's name fills
    // all of its bytes, with no terminator.
    for (int i = 1; i <= 12; ++i) AddUnit(units_, i, "camera " + std::to_string(i));
    CKwMaskScheduleKws full;
    memset(&full, 0, sizeof(full));
    full.nId = 13;
    memset(full.szName, 'w', sizeof(full.szName));
    units_.Add(full);
    int rules = Pick(0, 11);
    for (int i = 0; i < rules; ++i) {
      MASK_SCHEDULE rule = RandomRule();
      schedule_.Add(&rule);
    }
    Remember(Snapshot());
  }

  void Run() {
    printf("monkey: seed %u, %d steps\n", seed_, steps_);
    fflush(stdout);
    std::string why = Malformed();
    if (!why.empty()) Failure("a starting rule is malformed: " + why);
    while (step_ < steps_ && !failed_) {
      if (Pick(0, 4) == 0)
        EditSession();
      else
        ListSession();
    }
    if (!failed_) RoundTrip();
    printf("monkey: seed %u: %d steps, %d sessions, %d adds, %d edits, %d deletes, %d rules\n",
           seed_, step_, sessions_, adds_, edits_, deletes_, Rules().GetSize());
    fflush(stdout);
  }

 private:
  // A posted message still to be sent, one per step.
  struct Pending {
    HWND wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }
  template <class T>
  const T& OneOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
  }

  CKwMaskScheduleArray& Rules() { return schedule_.GetScheduleArray(); }

  // A well-formed rule: OK without a change leaves it as it is.
  MASK_SCHEDULE RandomRule() {
    MASK_SCHEDULE rule;
    for (int v = 0; v < KW_VIEW_COUNT; ++v) {
      rule.bEnable[v] = Pick(0, 1);
      rule.bMask[v] = rule.bEnable[v] ? Pick(0, 1) : 0;
    }
    rule.stTime = TimeOfDay(Pick(0, 23), Pick(0, 59), Pick(0, 59));
    if (Chance(30)) {
      rule.bSpecialDay = 1;
      int y = Pick(2000, 2040), m = Pick(1, 12), d = Pick(1, DaysIn(y, m));
      rule.stDate = Date(y, m, d);
      rule.stDate.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
    } else {
      for (int d = 0; d < 7; ++d) rule.bWeekDay[d] = Pick(0, 1);
    }
    for (int i = 0; i < units_.GetSize(); ++i)
      if (Chance(25)) rule.arKws.Add(units_.GetAt(i));
    // Units the host does not list (any more): kept as they are.
    if (Chance(30)) AddUnit(rule.arKws, 900 + Pick(0, 9), "retired " + std::to_string(Pick(0, 99)));
    return rule;
  }

  std::vector<std::string> Snapshot() {
    std::vector<std::string> bytes;
    for (int i = 0; i < Rules().GetSize(); ++i) bytes.push_back(StoredBytes(Rules().GetAt(i)));
    return bytes;
  }

  std::string Malformed() {
    for (int i = 0; i < Rules().GetSize(); ++i) {
      std::string why = ::Malformed(Rules().GetAt(i), units_);
      if (!why.empty()) return "rule " + std::to_string(i) + ": " + why;
    }
    return "";
  }

  // Whether the change since the last check is one add, one edit or one
  // delete, and every rule is well formed; counts the change.
  bool CheckSchedule() {
    std::vector<std::string> now = Snapshot();
    std::string why = Malformed();
    if (!why.empty()) return Failure("malformed " + why);
    if (now == before_) return true;
    const std::vector<std::string>& was = before_;
    bool explained = false;
    if (now.size() == was.size() + 1) {
      explained = std::equal(was.begin(), was.end(), now.begin());
      if (explained) ++adds_;
    } else if (now.size() + 1 == was.size()) {
      for (size_t gone = 0; gone < was.size() && !explained; ++gone) {
        std::vector<std::string> left = was;
        left.erase(left.begin() + static_cast<long>(gone));
        explained = left == now;
      }
      if (explained) ++deletes_;
    } else if (now.size() == was.size()) {
      int changed = -1, count = 0;
      for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != was[i]) changed = static_cast<int>(i), ++count;
      explained = count == 1;
      if (explained) {
        // An edit keeps the units the host does not list.
        std::string keptNow = ForeignUnits(Rules().GetAt(changed), units_);
        if (keptNow != foreign_[static_cast<size_t>(changed)])
          return Failure("the edit of rule " + std::to_string(changed) +
                         " lost or changed units the host does not list");
        ++edits_;
      }
    }
    if (!explained)
      return Failure("the rules changed in a way no single add, edit or delete explains (" +
                     std::to_string(was.size()) + " rules before, " + std::to_string(now.size()) +
                     " after)");
    Remember(now);
    return true;
  }

  void Remember(const std::vector<std::string>& now) {
    before_ = now;
    foreign_.clear();
    for (int i = 0; i < Rules().GetSize(); ++i) foreign_.push_back(ForeignUnits(Rules().GetAt(i), units_));
  }

  bool Failure(const std::string& what) {
    if (failed_) return false;
    failed_ = true;
    std::string text = "seed " + std::to_string(seed_) + ", step " + std::to_string(step_) + ": " +
                       what + "\n  replay: KW_MONKEY_SEED=" + std::to_string(seed_) +
                       " KW_MONKEY_STEPS=" + std::to_string(step_) +
                       " KW_MONKEY_TRACE=1\n  the last actions:";
    for (const std::string& a : recent_) text += "\n    " + a;
    ADD_FAILURE() << text;
    return false;
  }

  void Trace(const std::string& what) {
    std::string line = "step " + std::to_string(step_) + ": " + what;
    if (Tracing()) {
      fprintf(stderr, "monkey %u %s\n", seed_, line.c_str());
      fflush(stderr);
    }
    recent_.push_back(line);
    if (recent_.size() > 16) recent_.pop_front();
  }

  // --- The windows -------------------------------------------------------

  // The dialogs of this thread, the topmost usable one (the one a person
  // could use) first.
  std::vector<HWND> Dialogs() {
    std::vector<HWND> all = ThreadDialogs();
    std::vector<HWND> ordered;
    for (HWND d : all)
      if (IsWindowVisible(d) && IsWindowEnabled(d)) ordered.push_back(d);
    for (HWND d : all)
      if (!(IsWindowVisible(d) && IsWindowEnabled(d))) ordered.push_back(d);
    return ordered;
  }

  // Every window of the dialogs, and any window a dialog owns (a drop-down),
  // noted so that the end of a session can check that all are gone.
  std::vector<HWND> AllWindows(const std::vector<HWND>& dialogs) {
    std::vector<HWND> all;
    for (HWND d : dialogs) {
      all.push_back(d);
      for (HWND c : Children(d)) all.push_back(c);
    }
    std::vector<HWND> top;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&top));
    for (HWND w : top) {
      HWND owner = GetWindow(w, GW_OWNER);
      for (HWND d : dialogs)
        if (owner == d && std::find(all.begin(), all.end(), w) == all.end()) {
          all.push_back(w);
          for (HWND c : Children(w)) all.push_back(c);
        }
    }
    for (HWND w : all) seen_.insert(w);
    return all;
  }

  static std::string Name(HWND wnd) {
    char cls[64] = {};
    GetClassNameA(wnd, cls, sizeof(cls));
    std::string s = cls;
    if (GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)
      s += "#" + std::to_string(GetDlgCtrlID(wnd));
    else
      s += " \"" + WindowText(wnd) + "\"";
    return s;
  }

  void Post(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    pending_.push_back(Pending{wnd, message, wParam, lParam});
  }

  // A point of a window in client coordinates: mostly inside the client
  // area, sometimes anywhere in the window (its frame and caption) or just
  // outside it.
  POINT RandomPoint(HWND wnd) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(wnd, &client);
    POINT pt;
    if (Chance(75)) {
      pt.x = Pick(0, std::max(0, static_cast<int>(client.right) - 1));
      pt.y = Pick(0, std::max(0, static_cast<int>(client.bottom) - 1));
    } else {
      RECT frame = {0, 0, 0, 0};
      GetWindowRect(wnd, &frame);
      pt.x = Pick(static_cast<int>(frame.left) - 4, static_cast<int>(frame.right) + 4);
      pt.y = Pick(static_cast<int>(frame.top) - 4, static_cast<int>(frame.bottom) + 4);
      ScreenToClient(wnd, &pt);
    }
    return pt;
  }

  // --- The actions -------------------------------------------------------

  void Click(HWND wnd, POINT pt, bool twice) {
    LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<short>(pt.x)),
                           static_cast<WORD>(static_cast<short>(pt.y)));
    Trace(std::string(twice ? "double click " : "click ") + Name(wnd) + " at " +
          std::to_string(pt.x) + "," + std::to_string(pt.y));
    Post(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Post(wnd, WM_LBUTTONUP, 0, at);
    if (twice) {
      Post(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      Post(wnd, WM_LBUTTONUP, 0, at);
    }
  }

  void Mouse(HWND top, const std::vector<HWND>& all) {
    // Mostly the windows a person can reach; sometimes any window of any
    // dialog, the disabled owner of a property dialog included.
    std::vector<HWND> reach;
    if (top) {
      reach.push_back(top);
      for (HWND c : Children(top))
        if (IsWindowVisible(c)) reach.push_back(c);
    }
    HWND target = Chance(80) && !reach.empty() ? OneOf(reach) : OneOf(all);
    int kind = Pick(0, 9);
    if (kind < 6) {
      // A click, at the centre of a control or at a random point.
      POINT pt = RandomPoint(target);
      if (Chance(40)) {
        RECT r = {0, 0, 0, 0};
        GetClientRect(target, &r);
        pt.x = r.right / 2;
        pt.y = r.bottom / 2;
      }
      Click(target, pt, kind >= 4);
    } else if (kind < 8) {
      // A stray button up or double click with no press before it.
      POINT pt = RandomPoint(target);
      LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<short>(pt.x)),
                             static_cast<WORD>(static_cast<short>(pt.y)));
      UINT message = kind == 6 ? WM_LBUTTONUP : WM_LBUTTONDBLCLK;
      Trace(std::string(kind == 6 ? "stray button up on " : "stray double click on ") + Name(target));
      Post(target, message, kind == 6 ? 0 : MK_LBUTTON, at);
      if (kind == 7) Post(target, WM_LBUTTONUP, 0, at);
    } else {
      // The non-client area of a dialog: a double click on the caption or
      // the system menu, or a button up on the frame.
      HWND dlg = GetAncestor(target, GA_ROOT);
      RECT frame = {0, 0, 0, 0};
      GetWindowRect(dlg, &frame);
      POINT screen = {Pick(static_cast<int>(frame.left), static_cast<int>(frame.right)),
                      Pick(static_cast<int>(frame.top), static_cast<int>(frame.top) + 24)};
      static const int kHits[] = {HTCAPTION, HTSYSMENU, HTBORDER, HTNOWHERE, HTCLOSE};
      int hit = kHits[Pick(0, 4)];
      UINT message = Chance(50) ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONUP;
      Trace("non-client " + std::string(message == WM_NCLBUTTONUP ? "button up" : "double click") +
            " on " + Name(dlg) + ", hit " + std::to_string(hit));
      Post(dlg, message, static_cast<WPARAM>(hit),
           MAKELPARAM(static_cast<WORD>(static_cast<short>(screen.x)),
                      static_cast<WORD>(static_cast<short>(screen.y))));
    }
  }

  void Key(HWND top, const std::vector<HWND>& all) {
    static const std::vector<UINT> kKeys = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_LEFT,  VK_RIGHT,
                                            VK_UP,   VK_DOWN,   VK_SPACE,  VK_HOME,  VK_END,
                                            VK_PRIOR, VK_NEXT,  VK_TAB,    VK_SPACE, VK_DOWN};
    UINT vk;
    char ch = 0;
    int kind = Pick(0, 9);
    if (kind < 6) {
      vk = OneOf(kKeys);
      if (vk == VK_RETURN) ch = '\r';
      if (vk == VK_ESCAPE) ch = 27;
      if (vk == VK_SPACE) ch = ' ';
      if (vk == VK_TAB) ch = '\t';
    } else if (kind < 8) {
      ch = static_cast<char>('0' + Pick(0, 9));
      vk = static_cast<UINT>(ch);
    } else {
      static const char kLetters[] = "APapmxQ";
      ch = kLetters[Pick(0, 6)];
      vk = static_cast<UINT>(ch >= 'a' ? ch - 32 : ch);
    }
    // To the focus (where a person's key goes), or to a random window.
    HWND target = GetFocus();
    bool ours = false;
    for (HWND w : all) ours |= w == target;
    if (!ours) target = top ? top : OneOf(all);
    if (Chance(15)) target = OneOf(all);
    Trace("key " + std::to_string(vk) + " to " + Name(target));
    Post(target, WM_KEYDOWN, vk, 1);
    if (ch) Post(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 1);
    Post(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
  }

  void PickerValue(HWND edit) {
    int id = Chance(50) ? ids::kTime : ids::kDate;
    SYSTEMTIME value = {};
    int y = Chance(90) ? Pick(1990, 2060) : Pick(1601, 9999), m = Pick(1, 12);
    int d = Pick(1, DaysIn(y, m));
    value = Date(y, m, d);
    value.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
    value.wHour = static_cast<WORD>(Pick(0, 23));
    value.wMinute = static_cast<WORD>(Pick(0, 59));
    value.wSecond = static_cast<WORD>(Pick(0, 59));
    if (Chance(20)) {
      // A value no picker takes: it must keep what it had.
      switch (Pick(0, 4)) {
        case 0: value.wHour = static_cast<WORD>(Pick(24, 99)); break;
        case 1: value.wMinute = static_cast<WORD>(Pick(60, 99)); break;
        case 2: value.wMonth = static_cast<WORD>(Chance(50) ? 0 : 13); break;
        case 3: value.wDay = static_cast<WORD>(DaysIn(y, m) + 1); break;
        default: value.wYear = 0; break;
      }
    }
    Trace("picker " + std::to_string(id) + " set to " + YMD(value) + " " + HMS(value));
    SendMessageA(Item(edit, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
  }

  void ListState(HWND list, HWND edit) {
    if (edit && Chance(70)) {
      int count = ListViewCount(edit, ids::kUnits);
      if (count > 0) {
        int index = Pick(0, count - 1);
        bool tick = Chance(50);
        Trace(std::string(tick ? "tick" : "untick") + " unit " + std::to_string(index));
        SetListViewChecked(edit, ids::kUnits, index, tick);
        return;
      }
    }
    if (list) {
      int rows = ListBoxCount(list, ids::kRuleList);
      int row = Pick(-1, rows);
      Trace("select row " + std::to_string(row));
      SelectListBoxRow(list, ids::kRuleList, row);
    }
  }

  void Scroll(HWND list, HWND edit) {
    std::vector<HWND> lists;
    if (list) lists.push_back(Item(list, ids::kRuleList));
    if (edit) lists.push_back(Item(edit, ids::kUnits));
    if (lists.empty()) return;
    HWND target = OneOf(lists);
    if (Chance(50)) {
      int code = Pick(SB_LINEUP, SB_ENDSCROLL);
      int pos = Pick(0, 20);
      Trace("scroll " + Name(target) + " code " + std::to_string(code) + " pos " + std::to_string(pos));
      Post(target, WM_VSCROLL, MAKEWPARAM(code, pos), 0);
    } else {
      RECT r = {0, 0, 0, 0};
      GetWindowRect(target, &r);
      int notches = Pick(-3, 3);
      if (notches == 0) notches = 1;
      Trace("wheel " + Name(target) + " " + std::to_string(notches));
      Post(target, WM_MOUSEWHEEL,
           MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA))),
           MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2), static_cast<WORD>((r.top + r.bottom) / 2)));
    }
  }

  void PaintStorm(const std::vector<HWND>& all, const std::vector<HWND>& dialogs) {
    int rounds = Pick(1, 3);
    Trace("paint storm, " + std::to_string(rounds) + " rounds");
    for (int i = 0; i < rounds; ++i) {
      for (HWND w : all)
        if (IsWindow(w)) InvalidateRect(w, nullptr, Chance(50) ? TRUE : FALSE);
      for (HWND d : dialogs)
        if (IsWindow(d)) UpdateWindow(d);
    }
  }

  void Close(HWND top) {
    bool box = Chance(50);
    Trace(std::string(box ? "close box of " : "WM_CLOSE to ") + WindowText(top));
    if (box)
      Post(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      Post(top, WM_CLOSE, 0, 0);
  }

  // One step: the check, then one message posted, or one synchronous action.
  void Step() {
    if (failed_ || step_ >= steps_) {
      CloseTop();
      return;
    }
    if (!CheckSchedule()) return;
    ++step_;
    std::vector<HWND> dialogs = Dialogs();
    std::vector<HWND> all = AllWindows(dialogs);
    while (!pending_.empty()) {
      Pending p = pending_.front();
      pending_.pop_front();
      if (!IsWindow(p.wnd)) continue;
      PostMessageA(p.wnd, p.message, p.wParam, p.lParam);
      return;
    }
    if (dialogs.empty()) return;
    HWND top = IsWindowEnabled(dialogs[0]) ? dialogs[0] : nullptr;
    HWND list = FindDialog(kListCaption, false);
    HWND edit = FindDialog(kEditCaption, false);
    int kind = Pick(0, 99);
    if (kind < 40)
      Mouse(top, all);
    else if (kind < 65)
      Key(top, all);
    else if (kind < 73 && edit)
      PickerValue(edit);
    else if (kind < 83)
      ListState(list, edit);
    else if (kind < 90)
      Scroll(list, edit);
    else if (kind < 95)
      PaintStorm(all, dialogs);
    else if (top && (top == edit ? kind < 98 : kind == 99))
      Close(top);
    if (!pending_.empty()) {
      Pending p = pending_.front();
      pending_.pop_front();
      PostMessageA(p.wnd, p.message, p.wParam, p.lParam);
    }
  }

  // After the last step or a failure: closes the topmost dialog, one a tick.
  void CloseTop() {
    pending_.clear();
    CheckSchedule();
    std::vector<HWND> dialogs = Dialogs();
    if (!dialogs.empty() && IsWindowEnabled(dialogs[0])) PostMessageA(dialogs[0], WM_CLOSE, 0, 0);
  }

  // Every window seen is gone, and no dialog is left.
  void ExpectNoWindowLeft(const char* session) {
    for (HWND w : seen_)
      if (IsWindow(w)) Failure(std::string("a window is left after the ") + session + ": " + Name(w));
    if (!ThreadDialogs().empty()) Failure(std::string("a dialog is left after the ") + session);
    seen_.clear();
  }

  void ListSession() {
    ++sessions_;
    pending_.clear();
    DialogDriver script;
    script.WaitFor(kListCaption);
    for (int i = step_; i < steps_; ++i) script.Do("monkey", [this](HWND) { Step(); });
    script.WaitUntil("every dialog closed", [this] {
      CloseTop();
      return false;
    });
    CKwMaskScheduleDlg dialog;
    Trace("open the list");
    unsigned result = script.Run([&] { return dialog.DoModal(&schedule_, &units_, nullptr); });
    script.Report();  // the script ends early whenever the list is closed
    if (script.Abandoned()) Failure("the list session hung: " + script.Report());
    if (result != 2) Failure("the list dialog returned " + std::to_string(result));
    ExpectNoWindowLeft("list dialog");
    CheckSchedule();
  }

  // The property dialog on its own, as a host runs it: on a stored rule
  // (re-armed after OK) or on a new one (added after OK).
  void EditSession() {
    ++sessions_;
    pending_.clear();
    int index = Rules().GetSize() > 0 && Chance(70) ? Pick(0, Rules().GetSize() - 1) : -1;
    MASK_SCHEDULE fresh;
    MASK_SCHEDULE* rule = index >= 0 ? &Rules().GetAt(index) : &fresh;
    std::vector<std::string> was = Snapshot();
    DialogDriver script;
    script.WaitFor(kEditCaption);
    for (int i = step_; i < steps_; ++i) script.Do("monkey", [this](HWND) { Step(); });
    script.WaitUntil("every dialog closed", [this] {
      CloseTop();
      return false;
    });
    CKwMaskScheduleEditDlg dialog;
    Trace("open the property dialog on " + (index >= 0 ? "rule " + std::to_string(index) : "a new rule"));
    unsigned result =
        script.Run([&] { return dialog.DoModal(&schedule_, &units_, nullptr, rule); });
    script.Report();
    if (script.Abandoned()) Failure("the property session hung: " + script.Report());
    if (result == 2) {
      if (Snapshot() != was) Failure("the property dialog was cancelled but changed its rule");
      if (index < 0 && Bytes(fresh) != Bytes(MASK_SCHEDULE()))
        Failure("the property dialog was cancelled but changed the new rule");
    } else if (result == 1) {
      if (index >= 0)
        schedule_.UpdateSchedule(index);
      else
        schedule_.Add(&fresh);
    } else {
      Failure("the property dialog returned " + std::to_string(result));
    }
    ExpectNoWindowLeft("property dialog");
    CheckSchedule();
  }

  // Save, Load into a new schedule, and Save again: the same rules and the
  // same file, byte for byte.
  void RoundTrip() {
    TempDir dir;
    std::string first = (dir / "first.dat").string(), second = (dir / "second.dat").string();
    if (schedule_.Save(first.c_str()) != 1) {
      Failure("Save failed");
      return;
    }
    CKwMaskSchedule loaded;
    loaded.Create();
    if (loaded.Load(first.c_str()) != 1) {
      Failure("Load failed");
      return;
    }
    CKwMaskScheduleArray& back = loaded.GetScheduleArray();
    if (back.GetSize() != Rules().GetSize()) {
      Failure("Load gave " + std::to_string(back.GetSize()) + " rules of " +
              std::to_string(Rules().GetSize()));
      return;
    }
    for (int i = 0; i < back.GetSize(); ++i)
      if (Bytes(back.GetAt(i)) != Bytes(Rules().GetAt(i)))
        Failure("rule " + std::to_string(i) + " differs after Save and Load");
    if (loaded.Save(second.c_str()) != 1 || ReadFile(first) != ReadFile(second))
      Failure("the schedule saved again after Load is not the same file");
  }

  unsigned seed_;
  int steps_;
  std::mt19937 rng_;
  CKwMaskSchedule schedule_;
  CKwMaskScheduleKwsArray units_;
  std::vector<std::string> before_;
  std::vector<std::string> foreign_;
  std::deque<Pending> pending_;
  std::deque<std::string> recent_;
  std::set<HWND> seen_;
  int step_ = 0;
  int sessions_ = 0, adds_ = 0, edits_ = 0, deletes_ = 0;
  bool failed_ = false;
};

class DialogMonkeyTest : public ::testing::Test {
 protected:
  DialogMonkeyTest() {
    // A fixed machine clock (re-arming reads it): Monday 14 December 2026.
    SYSTEMTIME monday = kwtest::Time(2026, 12, 14, 1, 10, 0, 0);
    KwTestSetLocalTime(&monday);
  }
  ~DialogMonkeyTest() override { KwTestReleaseClock(); }
};

TEST_F(DialogMonkeyTest, RandomInputKeepsTheScheduleSound) {
  int steps = StepsPerSeed();
  for (unsigned seed : SeedsToRun()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Monkey monkey(seed, steps);
    monkey.Run();
  }
}

}  // namespace
