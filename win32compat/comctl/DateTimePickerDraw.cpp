// Drawing of the "SysDateTimePick32" class (DateTimePicker.h), as measured
// from Wine 8:
// - WS_EX_CLIENTEDGE painted flat: a grey line (174,174,174) outside, the
//   window colour inside.
// - Each field's text is centred in a slot as wide as its widest value
//   ("00", "0000", "AM"), the first two pixels in, its cell top at (client
//   height - font height) / 2. The selected field of a focused picker, its
//   focus mark, is white on the active caption's colour, as high as the
//   text; digits being typed show in its place. A focused picker with no
//   field selected shows no mark.
// - The time format has two 13x7 spin buttons at the client's right edge,
//   one pixel from top and bottom; the date format one 15-pixel drop-down
//   button, full height; both are rounded boxes with a grey chevron, drawn
//   from Wine's pixels.
#include "ControlDrawing.h"
#include "ControlSupport.h"
#include "DateTimePicker.h"

namespace win32compat::datetimepicker {

namespace {

constexpr int kSpinWidth = 13;
constexpr int kDropWidth = 15;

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

// The slots of the fields, left to right, starting two pixels in.
std::vector<RECT> Slots(const Info& info, HDC dc) {
  RECT rc;
  GetClientRect(info.self, &rc);
  std::vector<RECT> slots;
  int x = rc.left + 2;
  for (const Field& f : Layout(info)) {
    std::string text = f.kind == kSeparator ? f.text : WidestText(f.kind);
    if (f.kind != kSeparator) {
      std::string actual = FieldText(f, info.value);
      if (actual.size() > text.size()) text = actual;
    }
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    slots.push_back(RECT{x, rc.top, x + size.cx, rc.bottom});
    x += size.cx;
  }
  return slots;
}

}  // namespace

RECT ButtonRect(const Info& info) {
  RECT rc;
  GetClientRect(info.self, &rc);
  rc.left = rc.right - (IsTime(info) ? kSpinWidth : kDropWidth);
  return rc;
}

void Paint(const Info& info, HDC dc) {
  FontScope font(dc, info.font);
  RECT rc;
  GetClientRect(info.self, &rc);
  bool enabled = IsWindowEnabled(info.self) != FALSE;
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  const std::vector<Field>& fields = Layout(info);
  std::vector<RECT> slots = Slots(info, dc);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  int top = rc.top + (rc.bottom - rc.top - static_cast<int>(tm.tmHeight)) / 2;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  for (size_t i = 0; i < fields.size(); ++i) {
    bool selected = info.focused && static_cast<int>(i) == info.selected;
    std::string text = selected && !info.typed.empty() ? info.typed : FieldText(fields[i], info.value);
    RECT slot = slots[i];
    if (selected) {
      // Behind the text only, in the active caption's colour (Wine).
      RECT mark = {slot.left, top, slot.right, top + static_cast<int>(tm.tmHeight)};
      SIZE size = {};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      mark.left += (slot.right - slot.left - size.cx) / 2;
      mark.right = mark.left + size.cx;
      FillRect(dc, &mark, GetSysColorBrush(COLOR_ACTIVECAPTION));
    }
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    slot.top = top;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &slot,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);

  RECT button = ButtonRect(info);
  if (IsTime(info)) {
    DrawGreyPicture(dc, button.left, button.top + 1, kSpinUp, 7);
    DrawGreyPicture(dc, button.left, button.top + 8, kSpinDown, 7);
  } else {
    DrawGreyPicture(dc, button.left, button.top, kDropDown, 16);
  }
}

int FieldAt(const Info& info, int x) {
  HDC dc = GetDC(info.self);
  if (!dc) return -1;
  std::vector<RECT> slots;
  {
    FontScope font(dc, info.font);
    slots = Slots(info, dc);
  }
  ReleaseDC(info.self, dc);
  const std::vector<Field>& fields = Layout(info);
  int found = -1;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].kind == kSeparator) continue;
    if (x >= slots[i].left) found = static_cast<int>(i);
  }
  return found;
}

}  // namespace win32compat::datetimepicker
