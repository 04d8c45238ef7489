// Drawing of the "Button" class (Button.h), in the classic look Wine draws:
// push buttons (push-like check boxes too) with their frame, label or
// picture and focus rectangle; check boxes and radio buttons as a box and a
// label; group boxes as an etched frame with a label; owner-drawn buttons
// through the parent's WM_DRAWITEM.
//
// Push buttons and push-like check boxes paint on the WM_CTLCOLORBTN brush,
// the others on WM_CTLCOLORSTATIC's.
#include <algorithm>
#include <string>

#include "Button.h"
#include "ControlDrawing.h"
#include "ControlSupport.h"

namespace win32compat::button {
namespace {

bool DrawnAsPush(const Info& info) {
  UINT type = TypeOf(info);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
         (HasCheck(type) && (StyleOf(info) & BS_PUSHLIKE));
}

std::string TextOf(HWND wnd) {
  char text[256] = {};
  GetWindowTextA(wnd, text, sizeof(text));
  return text;
}

// Draws image centred on area (moved by shift pixels), clipped to clip:
// like Wine, a picture larger than the button's face covers its frame.
void DrawImage(HDC dc, HANDLE image, const RECT& clip, int shift, bool disabled) {
  BITMAP bm = {};
  if (!image || !GetObjectA(image, sizeof(bm), &bm)) return;
  const RECT& area = clip;
  int x = area.left + (area.right - area.left - bm.bmWidth) / 2 + shift;
  int y = area.top + (area.bottom - area.top - bm.bmHeight) / 2 + shift;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, image);
  int width = bm.bmWidth, height = bm.bmHeight;
  // Only the part inside the button shows.
  int sx = 0, sy = 0;
  if (x < area.left) { sx = area.left - x; width -= sx; x = area.left; }
  if (y < area.top) { sy = area.top - y; height -= sy; y = area.top; }
  if (x + width > area.right) width = area.right - x;
  if (y + height > area.bottom) height = area.bottom - y;
  if (width > 0 && height > 0) {
    if (disabled) {
      // A disabled picture is embossed, as DrawState's DSS_DISABLED does:
      // every pixel but white ones in highlight one pixel down and right,
      // then in shadow (a colour icon becomes a flat shadow square).
      HDC mono = CreateCompatibleDC(dc);
      HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
      HGDIOBJ oldMask = SelectObject(mono, mask);
      SetBkColor(mem, RGB(255, 255, 255));
      BitBlt(mono, 0, 0, width, height, mem, sx, sy, SRCCOPY);
      COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
      HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_3DHILIGHT));
      BitBlt(dc, x + 1, y + 1, width, height, mono, 0, 0, 0x00B8074A);
      SelectObject(dc, GetSysColorBrush(COLOR_3DSHADOW));
      BitBlt(dc, x, y, width, height, mono, 0, 0, 0x00B8074A);
      SelectObject(dc, oldBrush);
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBk);
      SelectObject(mono, oldMask);
      DeleteObject(mask);
      DeleteDC(mono);
    } else {
      BitBlt(dc, x, y, width, height, mem, sx, sy, SRCCOPY);
    }
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

// A label, embossed when the button is disabled (as Wine draws it, through
// DrawState).
void DrawLabel(HDC dc, const std::string& text, RECT area, UINT format, bool disabled) {
  if (text.empty()) return;
  if (disabled) {
    DrawEmbossedText(dc, text.c_str(), static_cast<int>(text.size()), area, format);
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void PaintPush(const Info& info, HDC dc) {
  HWND wnd = info.self;
  RECT rc;
  GetClientRect(wnd, &rc);
  DWORD style = StyleOf(info);
  bool disabled = !IsWindowEnabled(wnd);
  bool pushed = (info.state & BST_PUSHED) != 0;
  bool checked = HasCheck(style & BS_TYPEMASK) && (info.state & 3) != 0;
  HBRUSH brush = ParentBrush(wnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
  FillRect(dc, &rc, brush);
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rc, -1, -1);
  }
  RECT frame = rc;
  if (pushed && !checked && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&frame, -1, -1);
  } else {
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (pushed || checked) state |= DFCS_PUSHED;
    if (checked) state |= DFCS_CHECKED;
    DrawFrameControl(dc, &frame, DFC_BUTTON, state);
  }
  RECT content = rc;
  InflateRect(&content, -2, -2);
  if (pushed || checked) OffsetRect(&content, 1, 1);
  if (style & (BS_BITMAP | BS_ICON)) {
    RECT client;
    GetClientRect(wnd, &client);
    // Centred on the client area; held down it moves by a pixel, checked
    // it stays (Wine).
    DrawImage(dc, info.image, client, pushed ? 1 : 0, disabled);
  } else {
    DrawLabel(dc, TextOf(wnd), content, DT_CENTER | DT_VCENTER | DT_SINGLELINE, disabled);
  }
  if (info.state & BST_FOCUS) {
    RECT focus = rc;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
}

// The square of a check box or radio button: 13 pixels, as the classic
// look draws it.
constexpr int kCheckSize = 13;

// Where a check box's label line starts in a button height high, as Wine
// places it (read off Wine 8 for heights 8 to 30 with a 13-pixel font): the
// free height halved, the halves of odd pixels falling so that the line
// moves by one every other pixel of height, in steps of two every four.
int CheckLabelTop(int height, int textHeight) {
  int free = height - textHeight;
  if (free < 0) return -((-free - 1) / 2);
  return 2 * (free / 4) + (free % 4 ? 1 : 0);
}

void PaintCheck(const Info& info, HDC dc) {
  HWND wnd = info.self;
  RECT rc;
  GetClientRect(wnd, &rc);
  DWORD style = StyleOf(info);
  UINT type = style & BS_TYPEMASK;
  bool disabled = !IsWindowEnabled(wnd);
  HBRUSH brush = ParentBrush(wnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(dc, &rc, brush);
  bool leftText = (style & BS_LEFTTEXT) != 0;
  // The label's line, and the box one pixel above it (not above the top).
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  int textTop = rc.top + CheckLabelTop(rc.bottom - rc.top, tm.tmHeight);
  RECT box = rc;
  box.top = std::max<LONG>(rc.top, textTop + (tm.tmHeight - kCheckSize) / 2 - 1);
  box.bottom = box.top + kCheckSize;
  if (leftText) {
    box.left = rc.right - kCheckSize;
  } else {
    box.right = box.left + kCheckSize;
  }
  UINT state = (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) ? DFCS_BUTTONRADIO
               : (type == BS_3STATE || type == BS_AUTO3STATE) ? DFCS_BUTTON3STATE
                                                                : DFCS_BUTTONCHECK;
  if (info.state & 3) state |= DFCS_CHECKED;
  if (info.state & BST_PUSHED) state |= DFCS_PUSHED;
  if (disabled) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);

  std::string text = TextOf(wnd);
  RECT label = rc;
  if (leftText) {
    label.right = box.left - 4;
  } else {
    label.left = box.right + 4;
  }
  label.top = textTop;
  DrawLabel(dc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, disabled);
  if ((info.state & BST_FOCUS) && !text.empty()) {
    RECT extent = label;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_CALCRECT);
    int height = extent.bottom - extent.top;
    RECT focus = {label.left - 1, textTop - 1, label.left + (extent.right - extent.left) + 1, 0};
    focus.bottom = focus.top + height + 2;
    IntersectRect(&focus, &focus, &rc);
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(const Info& info, HDC dc) {
  HWND wnd = info.self;
  RECT rc;
  GetClientRect(wnd, &rc);
  HBRUSH brush = ParentBrush(wnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  RECT frame = rc;
  frame.top += tm.tmHeight / 2 - 1;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  std::string text = TextOf(wnd);
  if (text.empty()) return;
  RECT label = {rc.left + 7, rc.top, rc.right - 7, rc.top + tm.tmHeight};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
            DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  label.left -= 1;
  label.right += 1;
  FillRect(dc, &label, brush);
  InflateRect(&label, -1, 0);
  DrawLabel(dc, text, label, DT_LEFT | DT_SINGLELINE, !IsWindowEnabled(wnd));
}

}  // namespace

void Paint(const Info& info, HDC dc) {
  HWND wnd = info.self;
  FontScope font(dc, info.font);
  int oldMode = GetBkMode(dc);
  COLORREF oldColor = GetTextColor(dc);
  UINT type = TypeOf(info);
  if (type == BS_GROUPBOX) {
    PaintGroup(info, dc);
  } else if (DrawnAsPush(info)) {
    PaintPush(info, dc);
  } else if (HasCheck(type)) {
    PaintCheck(info, dc);
  } else if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((info.state & BST_PUSHED) ? ODS_SELECTED : 0) |
                    ((info.state & BST_FOCUS) ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(wnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = wnd;
    dis.hDC = dc;
    GetClientRect(wnd, &dis.rcItem);
    SendToParent(wnd, WM_DRAWITEM, dis.CtlID, &dis);
  } else {
    PaintPush(info, dc);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

}  // namespace win32compat::button
