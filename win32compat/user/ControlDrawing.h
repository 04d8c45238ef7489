// Drawing the controls share (user/ and comctl/): the flat frame Wine 8
// paints for the common controls' client edge, pictures read off Wine's
// pixels, and embossed text for disabled labels. Not part of the window
// API.
#ifndef KW_CONTROL_DRAWING_H
#define KW_CONTROL_DRAWING_H

#include "Win32Compat.h"

namespace win32compat {

// The grey of the flat frame and of the rounded boxes Wine 8 draws.
constexpr COLORREF kFlatFrameGrey = RGB(174, 174, 174);

// WS_EX_CLIENTEDGE painted flat, as Wine 8 paints it for the list view and
// the date and time picker: a grey line outside, the window colour inside.
void PaintFlatClientEdge(HWND window);

// A picture given as rows of grey levels, two hex digits a pixel ("FF"
// white), drawn with its top left corner at (left, top).
void DrawGreyPicture(HDC dc, int left, int top, const char* const* rows, int height);

// Text of a disabled control as Windows embosses it (DrawState's
// DSS_DISABLED): once in the highlight colour one pixel down and right,
// then in the shadow colour in place. format as for DrawTextA.
void DrawEmbossedText(HDC dc, const char* text, int length, RECT rect, UINT format);

}  // namespace win32compat

#endif
