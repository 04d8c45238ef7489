// The "Button" class: push buttons, check boxes (push-like and bitmap ones
// too), radio buttons and group boxes, with the messages and notifications
// Windows sends.
//
// Behaviour, as Wine's button does it:
// - A click is a press (WM_LBUTTONDOWN: capture, focus, BM_SETSTATE TRUE)
//   and a release inside the button (WM_LBUTTONUP: BM_SETSTATE FALSE, the
//   automatic types change their check through BM_SETCHECK, then
//   BN_CLICKED). Space pressed and released does the same. BM_CLICK sends
//   the two mouse messages to the button itself, so it clicks disabled
//   buttons too.
// - BM_SETCHECK notifies nobody. BN_SETFOCUS, BN_KILLFOCUS and
//   BN_DOUBLECLICKED go out only with BS_NOTIFY (double clicks always for
//   radio, user and owner-drawn buttons); without it a double click is a
//   press.
// - BM_GETSTATE answers the check, BST_PUSHED, BST_FOCUS and, while the
//   mouse or Space holds the button, 0x40.
// - Push buttons and push-like check boxes paint on the WM_CTLCOLORBTN
//   brush, the others on WM_CTLCOLORSTATIC's.
#include <string>

#include "ControlSupport.h"
#include "Controls.h"

namespace {

// Held down by the mouse or the Space key (shows in BM_GETSTATE, as in Wine).
constexpr UINT kTracking = 0x40;

struct ButtonInfo {
  UINT state = 0;  // check (low two bits), BST_PUSHED, BST_FOCUS, kTracking
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

UINT TypeOf(HWND wnd) { return static_cast<UINT>(GetWindowLongA(wnd, GWL_STYLE)) & BS_TYPEMASK; }
DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE)); }

bool HasCheck(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return true;
    default:
      return false;
  }
}

bool DrawnAsPush(HWND wnd) {
  UINT type = TypeOf(wnd);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
         (HasCheck(type) && (StyleOf(wnd) & BS_PUSHLIKE));
}

// ---------------------------------------------------------------------------
// Drawing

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

void DrawLabel(HDC dc, const std::string& text, RECT area, UINT format, bool disabled) {
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void PaintPush(HWND wnd, HDC dc, const ButtonInfo& info) {
  RECT rc;
  GetClientRect(wnd, &rc);
  DWORD style = StyleOf(wnd);
  bool disabled = !IsWindowEnabled(wnd);
  bool pushed = (info.state & BST_PUSHED) != 0;
  bool checked = HasCheck(style & BS_TYPEMASK) && (info.state & 3) != 0;
  HBRUSH brush = kwctl::ParentBrush(wnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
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
    DrawImage(dc, info.image, client, (pushed || checked) ? 1 : 0, disabled);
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

void PaintCheck(HWND wnd, HDC dc, const ButtonInfo& info) {
  RECT rc;
  GetClientRect(wnd, &rc);
  DWORD style = StyleOf(wnd);
  UINT type = style & BS_TYPEMASK;
  bool disabled = !IsWindowEnabled(wnd);
  HBRUSH brush = kwctl::ParentBrush(wnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(dc, &rc, brush);
  bool leftText = (style & BS_LEFTTEXT) != 0;
  RECT box = rc;
  box.top = rc.top + (rc.bottom - rc.top - kCheckSize) / 2;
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
  DrawLabel(dc, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, disabled);
  if ((info.state & BST_FOCUS) && !text.empty()) {
    RECT extent = label;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
    int height = extent.bottom - extent.top;
    RECT focus = {label.left - 1, rc.top + (rc.bottom - rc.top - height) / 2 - 1,
                  label.left + (extent.right - extent.left) + 1, 0};
    focus.bottom = focus.top + height + 2;
    IntersectRect(&focus, &focus, &rc);
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(HWND wnd, HDC dc, const ButtonInfo& info) {
  RECT rc;
  GetClientRect(wnd, &rc);
  HBRUSH brush = kwctl::ParentBrush(wnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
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
  (void)info;
}

void Paint(HWND wnd, HDC dc, const ButtonInfo& info) {
  kwctl::FontScope font(dc, info.font);
  int oldMode = GetBkMode(dc);
  COLORREF oldColor = GetTextColor(dc);
  UINT type = TypeOf(wnd);
  if (type == BS_GROUPBOX) {
    PaintGroup(wnd, dc, info);
  } else if (DrawnAsPush(wnd)) {
    PaintPush(wnd, dc, info);
  } else if (HasCheck(type)) {
    PaintCheck(wnd, dc, info);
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
    HWND parent = kwctl::NotifyTarget(wnd);
    if (parent) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    PaintPush(wnd, dc, info);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

// ---------------------------------------------------------------------------
// Behaviour

void SetCheck(HWND wnd, ButtonInfo* info, WPARAM value) {
  UINT type = TypeOf(wnd);
  if (!HasCheck(type)) return;
  UINT check;
  if (type == BS_3STATE || type == BS_AUTO3STATE)
    check = value == BST_INDETERMINATE ? BST_INDETERMINATE : (value ? BST_CHECKED : 0);
  else
    check = value ? BST_CHECKED : 0;
  if ((info->state & 3) == check) return;
  info->state = (info->state & ~3u) | check;
  InvalidateRect(wnd, nullptr, FALSE);
}

// The check an automatic button takes when it is clicked.
void ToggleOnClick(HWND wnd, const ButtonInfo& info) {
  UINT type = TypeOf(wnd);
  UINT check = info.state & 3;
  switch (type) {
    case BS_AUTOCHECKBOX:
      SendMessageA(wnd, BM_SETCHECK, check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageA(wnd, BM_SETCHECK, (check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(wnd, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
}

void Press(HWND wnd, ButtonInfo* info) {
  SetCapture(wnd);
  SetFocus(wnd);
  info = kwctl::InfoOf<ButtonInfo>(wnd);  // focus handlers may have run
  if (!info) return;
  info->state |= kTracking;
  SendMessageA(wnd, BM_SETSTATE, TRUE, 0);
}

// Ends a press; clicked says whether it counts as a click.
void Release(HWND wnd, ButtonInfo* info, bool clicked) {
  info->state &= ~kTracking;
  SendMessageA(wnd, BM_SETSTATE, FALSE, 0);
  if (GetCapture() == wnd) ReleaseCapture();
  if (!clicked) return;
  info = kwctl::InfoOf<ButtonInfo>(wnd);
  if (!info) return;
  ToggleOnClick(wnd, *info);
  kwctl::CommandNotify(wnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonInfo* info = kwctl::InfoOf<ButtonInfo>(wnd);
  if (msg == WM_NCCREATE) {
    if (!info) {
      info = new ButtonInfo();
      kwctl::SetInfo(wnd, info);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  if (!info) return DefWindowProcA(wnd, msg, wParam, lParam);

  UINT type = TypeOf(wnd);
  switch (msg) {
    case WM_NCDESTROY:
      kwctl::SetInfo(wnd, nullptr);
      delete info;
      return DefWindowProcA(wnd, msg, wParam, lParam);

    case WM_GETDLGCODE:
      switch (type) {
        case BS_PUSHBUTTON:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }

    case WM_NCHITTEST:
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(wnd, msg, wParam, lParam);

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

    case WM_SETFONT:
      info->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(info->font);

    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(wnd, msg, wParam, lParam);
      InvalidateRect(wnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;

    case WM_SETFOCUS:
      info->state |= BST_FOCUS;
      InvalidateRect(wnd, nullptr, FALSE);
      if (StyleOf(wnd) & BS_NOTIFY) kwctl::CommandNotify(wnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      info->state &= ~BST_FOCUS;
      if (StyleOf(wnd) & BS_NOTIFY) kwctl::CommandNotify(wnd, BN_KILLFOCUS);
      info = kwctl::InfoOf<ButtonInfo>(wnd);
      if (info && (info->state & kTracking)) Release(wnd, info, false);
      InvalidateRect(wnd, nullptr, FALSE);
      return 0;

    case WM_LBUTTONDBLCLK:
      if ((StyleOf(wnd) & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_USERBUTTON ||
          type == BS_OWNERDRAW) {
        kwctl::CommandNotify(wnd, BN_DOUBLECLICKED);
        return 0;
      }
      Press(wnd, info);
      return 0;
    case WM_LBUTTONDOWN:
      Press(wnd, info);
      return 0;
    case WM_LBUTTONUP:
      if (info->state & kTracking) Release(wnd, info, kwctl::Inside(wnd, lParam));
      return 0;
    case WM_MOUSEMOVE:
      if ((info->state & kTracking) && GetCapture() == wnd) {
        bool inside = kwctl::Inside(wnd, lParam);
        if (inside != ((info->state & BST_PUSHED) != 0))
          SendMessageA(wnd, BM_SETSTATE, inside ? TRUE : FALSE, 0);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if ((info->state & kTracking) && reinterpret_cast<HWND>(lParam) != wnd) {
        info->state &= ~kTracking;
        SendMessageA(wnd, BM_SETSTATE, FALSE, 0);
      }
      return 0;

    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !(info->state & kTracking)) {
        info->state |= kTracking;
        SendMessageA(wnd, BM_SETSTATE, TRUE, 0);
        SetCapture(wnd);
        return 0;
      }
      return DefWindowProcA(wnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && (info->state & kTracking)) {
        Release(wnd, info, true);
        return 0;
      }
      return DefWindowProcA(wnd, msg, wParam, lParam);

    case BM_GETCHECK:
      return info->state & 3;
    case BM_SETCHECK:
      SetCheck(wnd, info, wParam);
      return 0;
    case BM_GETSTATE:
      return info->state;
    case BM_SETSTATE: {
      UINT pushed = wParam ? BST_PUSHED : 0;
      if ((info->state & BST_PUSHED) != pushed) {
        info->state = (info->state & ~static_cast<UINT>(BST_PUSHED)) | pushed;
        InvalidateRect(wnd, nullptr, FALSE);
      }
      return 0;
    }
    case BM_SETSTYLE: {
      DWORD style = (StyleOf(wnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
      SetWindowLongA(wnd, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lParam)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      SendMessageA(wnd, WM_LBUTTONDOWN, 0, 0);
      SendMessageA(wnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      HANDLE old = info->image;
      info->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(wnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(info->image);

    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void KwRegisterButtonClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ButtonProc;
  wc.cbWndExtra = kwctl::kInfoBytes;
  wc.lpszClassName = "Button";
  RegisterClassA(&wc);
}
