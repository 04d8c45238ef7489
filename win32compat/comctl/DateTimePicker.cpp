// The "SysDateTimePick32" class: a date (short format, M/d/yyyy, with a
// drop-down button) or a time (DTS_TIMEFORMAT, h:mm:ss tt, with spin
// buttons), edited field by field.
//
// Behaviour, as Wine's picker does it (English, United States formats):
// - It starts at the current local date and time (milliseconds included)
//   and its window text is always the text it shows; WM_SETTEXT is refused
//   with -1.
// - DTM_SETSYSTEMTIME with GDT_VALID refuses (0, value kept) a record that
//   is no date and time: month outside 1-12, day outside the month
//   (Gregorian leap years), hour 24 or more, minute or second 60 or more,
//   milliseconds 1000 or more. A valid record outside the picker's range,
//   14 September 1752 to 30 December 9999, answers 1 but is not taken.
//   Otherwise it takes the record with the weekday recomputed, answers 1
//   and notifies nobody. GDT_NONE (without DTS_SHOWNONE), other flags and a
//   null record answer 0.
// - DTM_GETSYSTEMTIME copies the value and answers GDT_VALID (GDT_NONE for
//   a null record).
// - Editing: no field is selected until Left or Right (or a click on a
//   field) selects one; Up and Down step the selected field with
//   wrap-around, digits type it, the spin buttons step it. Each of these
//   sends DTN_DATETIMECHANGE, also when the value stays. The focus comes
//   and goes with NM_SETFOCUS and NM_KILLFOCUS.
// - WS_EX_CLIENTEDGE is added to the window (two pixels of frame), which
//   Wine 8 paints flat: a grey line (174,174,174) outside, the window colour
//   inside.
// - Looks, as measured from Wine 8: each field's text is centred in a slot
//   as wide as its widest value ("00", "0000", "AM"), the first two pixels
//   in, its cell top at (client height - font height) / 2. The time format
//   has two 13x7 spin buttons at the client's right edge, one pixel from top
//   and bottom; the date format one 15-pixel drop-down button, full height;
//   both are rounded boxes with a grey chevron, drawn from Wine's pixels.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "Controls.h"
#include "WinBase.h"

namespace {

enum FieldKind { kMonth, kDay, kYear, kHour12, kMinute, kSecond, kAmPm, kSeparator };

struct Field {
  FieldKind kind;
  std::string text;  // separators only
};

struct PickerInfo {
  SYSTEMTIME value = {};
  HFONT font = nullptr;
  int selected = -1;  // index into the layout's fields, -1: none
  bool focused = false;
  std::string typed;
};

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE)); }
bool IsTime(HWND wnd) { return (StyleOf(wnd) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

std::vector<Field> Layout(HWND wnd) {
  if (IsTime(wnd))
    return {{kHour12, ""}, {kSeparator, ":"}, {kMinute, ""}, {kSeparator, ":"},
            {kSecond, ""}, {kSeparator, " "}, {kAmPm, ""}};
  return {{kMonth, ""}, {kSeparator, "/"}, {kDay, ""}, {kSeparator, "/"}, {kYear, ""}};
}

std::string FieldText(const Field& f, const SYSTEMTIME& st) {
  char buf[16];
  switch (f.kind) {
    case kMonth: snprintf(buf, sizeof(buf), "%d", st.wMonth); break;
    case kDay: snprintf(buf, sizeof(buf), "%d", st.wDay); break;
    case kYear: snprintf(buf, sizeof(buf), "%04d", st.wYear); break;
    case kHour12: snprintf(buf, sizeof(buf), "%d", st.wHour % 12 == 0 ? 12 : st.wHour % 12); break;
    case kMinute: snprintf(buf, sizeof(buf), "%02d", st.wMinute); break;
    case kSecond: snprintf(buf, sizeof(buf), "%02d", st.wSecond); break;
    case kAmPm: return st.wHour < 12 ? "AM" : "PM";
    case kSeparator: return f.text;
  }
  return buf;
}

std::string DisplayText(HWND wnd, const SYSTEMTIME& st) {
  std::string text;
  for (const Field& f : Layout(wnd)) text += FieldText(f, st);
  return text;
}

// The widest text a field can show, which sets its slot's width.
const char* WidestText(FieldKind kind) {
  switch (kind) {
    case kYear: return "0000";
    case kAmPm: return "AM";
    default: return "00";
  }
}

// ---------------------------------------------------------------------------
// Dates

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

int DayOfWeek(int year, int month, int day) {
  // Zeller's congruence, shifted so that 0 is Sunday.
  if (month < 3) {
    month += 12;
    --year;
  }
  int k = year % 100, j = year / 100;
  int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;
  return (h + 6) % 7;
}

bool ValidRecord(const SYSTEMTIME& st) {
  return st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wMonth, st.wYear) && st.wHour < 24 && st.wMinute < 60 &&
         st.wSecond < 60 && st.wMilliseconds < 1000;
}

long DateKey(int year, int month, int day) { return (static_cast<long>(year) * 100 + month) * 100 + day; }

bool InRange(const SYSTEMTIME& st) {
  long key = DateKey(st.wYear, st.wMonth, st.wDay);
  return key >= DateKey(1752, 9, 14) && key <= DateKey(9999, 12, 30);
}

// ---------------------------------------------------------------------------
// Notifications and value changes

void NotifyChange(HWND wnd, const SYSTEMTIME& st) {
  NMDATETIMECHANGE nm = {};
  nm.dwFlags = GDT_VALID;
  nm.st = st;
  kwctl::NotifyParent(wnd, DTN_DATETIMECHANGE, &nm.nmhdr);
}

void NotifyFocus(HWND wnd, UINT code) {
  NMHDR nm = {};
  kwctl::NotifyParent(wnd, code, &nm);
}

void Store(HWND wnd, PickerInfo* info, const SYSTEMTIME& st) {
  info->value = st;
  info->value.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
  std::string text = DisplayText(wnd, info->value);
  DefWindowProcA(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(wnd, nullptr, TRUE);
}

// Sets one field of st to value, keeping the date valid.
void SetField(SYSTEMTIME* st, FieldKind kind, int value) {
  switch (kind) {
    case kMonth: st->wMonth = static_cast<WORD>(value); break;
    case kDay: st->wDay = static_cast<WORD>(value); break;
    case kYear: st->wYear = static_cast<WORD>(value); break;
    case kHour12: st->wHour = static_cast<WORD>(value % 12 + (st->wHour >= 12 ? 12 : 0)); break;
    case kMinute: st->wMinute = static_cast<WORD>(value); break;
    case kSecond: st->wSecond = static_cast<WORD>(value); break;
    case kAmPm: st->wHour = static_cast<WORD>(st->wHour % 12 + (value ? 12 : 0)); break;
    case kSeparator: break;
  }
  int last = DaysInMonth(st->wMonth, st->wYear);
  if (st->wDay > last) st->wDay = static_cast<WORD>(last);
}

void Step(HWND wnd, PickerInfo* info, int delta) {
  std::vector<Field> fields = Layout(wnd);
  SYSTEMTIME st = info->value;
  if (info->selected >= 0 && info->selected < static_cast<int>(fields.size())) {
    FieldKind kind = fields[static_cast<size_t>(info->selected)].kind;
    auto wrap = [delta](int v, int lo, int hi) {
      int span = hi - lo + 1;
      return lo + ((v - lo + delta) % span + span) % span;
    };
    switch (kind) {
      case kMonth: SetField(&st, kind, wrap(st.wMonth, 1, 12)); break;
      case kDay: SetField(&st, kind, wrap(st.wDay, 1, DaysInMonth(st.wMonth, st.wYear))); break;
      case kYear: SetField(&st, kind, wrap(st.wYear, 1753, 9999)); break;
      case kHour12: st.wHour = static_cast<WORD>(wrap(st.wHour, 0, 23)); break;
      case kMinute: SetField(&st, kind, wrap(st.wMinute, 0, 59)); break;
      case kSecond: SetField(&st, kind, wrap(st.wSecond, 0, 59)); break;
      case kAmPm: st.wHour = static_cast<WORD>((st.wHour + 12) % 24); break;
      case kSeparator: break;
    }
    Store(wnd, info, st);
  }
  info->typed.clear();
  NotifyChange(wnd, info->value);
}

void Type(HWND wnd, PickerInfo* info, char digit) {
  std::vector<Field> fields = Layout(wnd);
  if (info->selected < 0 || info->selected >= static_cast<int>(fields.size())) return;
  FieldKind kind = fields[static_cast<size_t>(info->selected)].kind;
  if (kind == kAmPm || kind == kSeparator) return;
  size_t maxDigits = kind == kYear ? 4 : 2;
  std::string typed = info->typed + digit;
  int value = std::stoi(typed);
  int lo = kind == kMonth || kind == kDay || kind == kHour12 ? 1 : 0;
  int hi = kind == kMonth ? 12 : kind == kDay ? DaysInMonth(info->value.wMonth, info->value.wYear)
           : kind == kHour12 ? 12 : kind == kYear ? 9999 : 59;
  if (value > hi) {
    typed = std::string(1, digit);
    value = digit - '0';
  }
  info->typed = typed.size() >= maxDigits ? std::string() : typed;
  if (value >= lo && value <= hi) {
    SYSTEMTIME st = info->value;
    SetField(&st, kind, value);
    Store(wnd, info, st);
  }
  NotifyChange(wnd, info->value);
}

// ---------------------------------------------------------------------------
// Geometry and drawing

constexpr int kSpinWidth = 13;
constexpr int kDropWidth = 15;

int ButtonWidth(HWND wnd) { return IsTime(wnd) ? kSpinWidth : kDropWidth; }

// Wine 8's button pictures, grey levels in hex per pixel (FF white).
const char* const kSpinUp[7] = {
    "F5C3B0B0B0B0B0B0B0B0B0C4F5", "C3D9FDFDFDFDFDFDFDFDFDD8C4",
    "B0FDFFFFFFE24BE5FFFFFFFDB0", "AEFFFFFFE96CEE66E7FFFFFFAE",
    "B0FDFFFF7BF4FFF278FFFFFDB0", "C3D8FDFDFDFDFDFDFDFDFDD8C4",
    "F5C4B0B0B0B0B0B0B0B0B0C4F5"};
const char* const kSpinDown[7] = {
    "F5C3B0B0B0B0B0B0B0B0B0C4F5", "C3D9FDFDFDFDFDFDFDFDFDD8C4",
    "B0FDFFFF7BF4FFF278FFFFFDB0", "AEFFFFFFE96CEE66E7FFFFFFAE",
    "B0FDFFFFFFE24BE5FFFFFFFDB0", "C3D8FDFDFDFDFDFDFDFDFDD8C4",
    "F5C4B0B0B0B0B0B0B0B0B0C4F5"};
const char* const kDropDown[16] = {
    "F5C3B0AEAEAEAEAEAEAEAEAEB0C4F5", "C3D9FDFFFFFFFFFFFFFFFFFFFDD8C4",
    "B0FDFFFFFFFFFFFFFFFFFFFFFFFDB0", "AEFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFE3D3FFFFFFFFFFD8E7FFFFAE", "AEFFFFE53DB6FFFFFFC639DBFFFFAE",
    "AEFFFFFFF34D9AFFAC42EBFFFFFFAE", "AEFFFFFFFFFB674856F6FFFFFFFFAE",
    "AEFFFFFFFFFFFE87FEFFFFFFFFFFAE", "AEFFFFFFFFFFFFFFFFFFFFFFFFFFAE",
    "AEFFFFFFFFFFFFFFFFFFFFFFFFFFAE", "B0FDFFFFFFFFFFFFFFFFFFFFFFFDB0",
    "C4D8FDFFFFFFFFFFFFFFFFFFFDD8C4", "F5C4B0AEAEAEAEAEAEAEAEAEB0C4F5"};
constexpr COLORREF kFrameGrey = RGB(174, 174, 174);

void DrawPicture(HDC dc, int left, int top, const char* const* rows, int height) {
  for (int y = 0; y < height; ++y) {
    const char* row = rows[y];
    for (int x = 0; row[2 * x] && row[2 * x + 1]; ++x) {
      char hex[3] = {row[2 * x], row[2 * x + 1], 0};
      int level = static_cast<int>(strtol(hex, nullptr, 16));
      SetPixel(dc, left + x, top + y, RGB(level, level, level));
    }
  }
}

// The flat frame Wine 8 paints in place of the sunken client edge.
void PaintFlatFrame(HWND wnd) {
  HDC dc = GetWindowDC(wnd);
  if (!dc) return;
  RECT r;
  GetWindowRect(wnd, &r);
  OffsetRect(&r, -r.left, -r.top);
  HBRUSH grey = CreateSolidBrush(kFrameGrey);
  FrameRect(dc, &r, grey);
  DeleteObject(grey);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  ReleaseDC(wnd, dc);
}

RECT ButtonRect(HWND wnd) {
  RECT rc;
  GetClientRect(wnd, &rc);
  rc.left = rc.right - ButtonWidth(wnd);
  return rc;
}

// The slots of the fields, left to right, starting two pixels in.
std::vector<RECT> Slots(HWND wnd, HDC dc, const std::vector<Field>& fields, const SYSTEMTIME& st) {
  RECT rc;
  GetClientRect(wnd, &rc);
  std::vector<RECT> slots;
  int x = rc.left + 2;
  for (const Field& f : fields) {
    std::string text = f.kind == kSeparator ? f.text : WidestText(f.kind);
    if (f.kind != kSeparator) {
      std::string actual = FieldText(f, st);
      if (actual.size() > text.size()) text = actual;
    }
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    slots.push_back(RECT{x, rc.top, x + size.cx, rc.bottom});
    x += size.cx;
  }
  return slots;
}

void Paint(HWND wnd, HDC dc, const PickerInfo& info) {
  kwctl::FontScope font(dc, info.font);
  RECT rc;
  GetClientRect(wnd, &rc);
  bool enabled = IsWindowEnabled(wnd) != FALSE;
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  std::vector<Field> fields = Layout(wnd);
  std::vector<RECT> slots = Slots(wnd, dc, fields, info.value);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  int top = rc.top + (rc.bottom - rc.top - static_cast<int>(tm.tmHeight)) / 2;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string text = FieldText(fields[i], info.value);
    RECT slot = slots[i];
    bool selected = info.focused && static_cast<int>(i) == info.selected;
    if (selected) {
      RECT mark = slot;
      SIZE size = {};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      mark.left += (slot.right - slot.left - size.cx) / 2;
      mark.right = mark.left + size.cx;
      FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    slot.top = top;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &slot,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);

  RECT button = ButtonRect(wnd);
  if (IsTime(wnd)) {
    DrawPicture(dc, button.left, button.top + 1, kSpinUp, 7);
    DrawPicture(dc, button.left, button.top + 8, kSpinDown, 7);
  } else {
    DrawPicture(dc, button.left, button.top, kDropDown, 16);
  }
}

int FieldAt(HWND wnd, const PickerInfo& info, int x) {
  HDC dc = GetDC(wnd);
  if (!dc) return -1;
  std::vector<Field> fields = Layout(wnd);
  std::vector<RECT> slots;
  {
    kwctl::FontScope font(dc, info.font);
    slots = Slots(wnd, dc, fields, info.value);
  }
  ReleaseDC(wnd, dc);
  int found = -1;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].kind == kSeparator) continue;
    if (x >= slots[i].left) found = static_cast<int>(i);
  }
  return found;
}

void MoveSelection(HWND wnd, PickerInfo* info, int direction) {
  std::vector<Field> fields = Layout(wnd);
  int n = static_cast<int>(fields.size());
  int i = info->selected;
  if (i < 0) {
    i = direction > 0 ? 0 : n - 1;
  } else {
    do {
      i = (i + direction + n) % n;
    } while (fields[static_cast<size_t>(i)].kind == kSeparator);
  }
  info->selected = i;
  info->typed.clear();
  InvalidateRect(wnd, nullptr, TRUE);
}

LRESULT CALLBACK PickerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PickerInfo* info = kwctl::InfoOf<PickerInfo>(wnd);
  if (msg == WM_NCCREATE) {
    if (!info) {
      info = new PickerInfo();
      kwctl::SetInfo(wnd, info);
    }
    SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  if (!info) return DefWindowProcA(wnd, msg, wParam, lParam);

  switch (msg) {
    case WM_CREATE: {
      SYSTEMTIME now = {};
      GetLocalTime(&now);
      Store(wnd, info, now);
      return 0;
    }
    case WM_NCDESTROY:
      kwctl::SetInfo(wnd, nullptr);
      delete info;
      return DefWindowProcA(wnd, msg, wParam, lParam);

    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETTEXT:
      return -1;

    case WM_NCPAINT:
      if (!(GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        return DefWindowProcA(wnd, msg, wParam, lParam);
      PaintFlatFrame(wnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (dc) Paint(wnd, dc, *info);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (wParam) Paint(wnd, reinterpret_cast<HDC>(wParam), *info);
      return 0;
    case WM_ENABLE:
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      info->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(info->font);

    case WM_SETFOCUS:
      info->focused = true;
      NotifyFocus(wnd, NM_SETFOCUS);
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      info->focused = false;
      info->typed.clear();
      NotifyFocus(wnd, NM_KILLFOCUS);
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;

    case WM_LBUTTONDOWN: {
      if (GetFocus() != wnd) SetFocus(wnd);
      info = kwctl::InfoOf<PickerInfo>(wnd);
      if (!info) return 0;
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT button = ButtonRect(wnd);
      if (PtInRect(&button, pt)) {
        if (IsTime(wnd)) {
          if (info->selected < 0) MoveSelection(wnd, info, 1);
          Step(wnd, info, pt.y < button.top + (button.bottom - button.top) / 2 ? 1 : -1);
        }
        return 0;
      }
      int field = FieldAt(wnd, *info, pt.x);
      if (field >= 0) {
        info->selected = field;
        info->typed.clear();
        InvalidateRect(wnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: MoveSelection(wnd, info, -1); return 0;
        case VK_RIGHT: MoveSelection(wnd, info, 1); return 0;
        case VK_UP: Step(wnd, info, 1); return 0;
        case VK_DOWN: Step(wnd, info, -1); return 0;
        default: return DefWindowProcA(wnd, msg, wParam, lParam);
      }
    case WM_CHAR:
      if (wParam >= '0' && wParam <= '9') Type(wnd, info, static_cast<char>(wParam));
      return 0;

    case DTM_GETSYSTEMTIME: {
      SYSTEMTIME* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st) return GDT_NONE;
      *st = info->value;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      const SYSTEMTIME* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (wParam != GDT_VALID || !st) return 0;
      if (!ValidRecord(*st)) return 0;
      if (InRange(*st)) Store(wnd, info, *st);
      return 1;
    }

    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void KwRegisterDateTimePickerClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = PickerProc;
  wc.cbWndExtra = kwctl::kInfoBytes;
  wc.lpszClassName = "SysDateTimePick32";
  RegisterClassA(&wc);
}
