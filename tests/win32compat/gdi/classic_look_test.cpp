// The classic 3-D look (DrawEdge, DrawFrameControl, DrawFocusRect,
// DrawStateA) against Wine 8's pixels: every picture below was read off
// Wine drawing the same call into a 32-bit DIB section (new prefix, default
// colours), one letter per pixel.
#include <gtest/gtest.h>

#include <string>

#include "PixelSupport.h"
#include "Win32Compat.h"

namespace {

// A colour none of the four drawing functions produce, so any pixel they leave alone reads '.' and
// any pixel they paint outside their rectangle stands out. It must differ from every colour listed
// in Letter, since two equal case labels in one switch do not compile.
const uint32_t kBackground = 0x123456;

// 'W' highlight, 'F' face, 'L' light, 'S' shadow, 'D' dark shadow, 'K'
// black, 'I' inverted face, '.' untouched, '?' anything else.
char Letter(uint32_t pixel) {
  // Only the low 24 bits are compared, so whatever the DIB keeps in the top byte of a pixel has no
  // effect on its letter.
  switch (pixel & 0xFFFFFF) {
    case kBackground: return '.';
    case 0xFFFFFF: return 'W';
    case 0xF5F5F5: return 'F';
    case 0xE3E3E3: return 'L';
    case 0xA6A6A6: return 'S';
    case 0x6A6A6A: return 'D';
    case 0x000000: return 'K';
    // The exact bitwise inverse of the face colour: 0xF5F5F5 XOR 0xFFFFFF gives 0x0A0A0A, which is
    // what a face pixel becomes after an inverting draw such as DrawFocusRect.
    case 0x0A0A0A: return 'I';
    // Any colour outside the known set, for example a blended pixel or a background-mode fill,
    // prints as '?', so the picture comparison fails on it.
    default: return '?';
  }
}

// The pixel helper's DIB section, 40 by 30, on the background colour.
class Canvas : public kwtest::Dib {
 public:
  // A fresh canvas per case keeps earlier drawing out of later pictures.
  Canvas() : Dib(40, 30, kBackground) {}
  // Reads rows from the canvas origin, one line per row with a newline after each. A rectangle
  // drawn at (1, 1) with size w by h is therefore read as w + 2 by h + 2, which includes a
  // one-pixel margin on every side. For a 10 by 8 rectangle that is 10 rows of 12 letters.
  std::string Art(int width, int height) const {
    std::string art;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) art += Letter(At(x, y));
      art += '\n';
    }
    return art;
  }
};

// Each row drives one drawing call on a new canvas and is then checked three ways: the return
// value, the picture, and the rectangle passed in and out. The picture height is height + 2 rows.
struct Case {
  const char* name;
  UINT a;  // DrawEdge's edge, DrawFrameControl's type
  UINT b;  // DrawEdge's flags, DrawFrameControl's state
  int width, height;  // of the rectangle, drawn at (1, 1)
  RECT after;         // the rectangle afterwards
  const char* art;    // one pixel around the rectangle too
};

// Rows with a side-limited flag set leave the undrawn sides untouched. In "raised lt" only the
// left and top borders appear, and the right and bottom of the rectangle stay '.'. The adjusting
// rows shrink the rectangle only on the sides they draw. "sunken adjust" turns {1, 1, 11, 9} into
// {3, 3, 9, 7}, two pixels in on each side. "raised rb adjust" turns it into {1, 1, 9, 7}, where
// only the right and bottom move in by two.
const Case kEdges[] = {
    {"sunken soft", 0xa, 0x100f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".DDDDDDDDDW.\n"
     ".DSSSSSSSLW.\n"
     ".DS......LW.\n"
     ".DS......LW.\n"
     ".DS......LW.\n"
     ".DS......LW.\n"
     ".DLLLLLLLLW.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"etched soft", 0x6, 0x100f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".DDDDDDDDDW.\n"
     ".DLLLLLLLSW.\n"
     ".DL......SW.\n"
     ".DL......SW.\n"
     ".DL......SW.\n"
     ".DL......SW.\n"
     ".DSSSSSSSSW.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"raised", 0x5, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".LLLLLLLLLD.\n"
     ".LWWWWWWWSD.\n"
     ".LW......SD.\n"
     ".LW......SD.\n"
     ".LW......SD.\n"
     ".LW......SD.\n"
     ".LSSSSSSSSD.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"sunken", 0xa, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".SSSSSSSSSW.\n"
     ".SDDDDDDDLW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SLLLLLLLLW.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"etched", 0x6, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".SSSSSSSSSW.\n"
     ".SWWWWWWWSW.\n"
     ".SW......SW.\n"
     ".SW......SW.\n"
     ".SW......SW.\n"
     ".SW......SW.\n"
     ".SSSSSSSSSW.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"bump", 0x9, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".LLLLLLLLLD.\n"
     ".LDDDDDDDLD.\n"
     ".LD......LD.\n"
     ".LD......LD.\n"
     ".LD......LD.\n"
     ".LD......LD.\n"
     ".LLLLLLLLLD.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"raised middle", 0x5, 0x80f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".LLLLLLLLLD.\n"
     ".LWWWWWWWSD.\n"
     ".LWFFFFFFSD.\n"
     ".LWFFFFFFSD.\n"
     ".LWFFFFFFSD.\n"
     ".LWFFFFFFSD.\n"
     ".LSSSSSSSSD.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"sunken adjust", 0xa, 0x200f, 10, 8, {3, 3, 9, 7},
     "............\n"
     ".SSSSSSSSSW.\n"
     ".SDDDDDDDLW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SD......LW.\n"
     ".SLLLLLLLLW.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"raised soft", 0x5, 0x100f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".WWWWWWWWWD.\n"
     ".WLLLLLLLSD.\n"
     ".WL......SD.\n"
     ".WL......SD.\n"
     ".WL......SD.\n"
     ".WL......SD.\n"
     ".WSSSSSSSSD.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"sunken flat", 0xa, 0x400f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".SSSSSSSSSS.\n"
     ".SFFFFFFFFS.\n"
     ".SF......FS.\n"
     ".SF......FS.\n"
     ".SF......FS.\n"
     ".SF......FS.\n"
     ".SFFFFFFFFS.\n"
     ".SSSSSSSSSS.\n"
     "............\n"},
    {"raised lt", 0x5, 0x3, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".LLLLLLLLLL.\n"
     ".LWWWWWWWWW.\n"
     ".LW.........\n"
     ".LW.........\n"
     ".LW.........\n"
     ".LW.........\n"
     ".LW.........\n"
     ".LW.........\n"
     "............\n"},
    {"raised rb adjust", 0x5, 0x200c, 10, 8, {1, 1, 9, 7},
     "............\n"
     ".........SD.\n"
     ".........SD.\n"
     ".........SD.\n"
     ".........SD.\n"
     ".........SD.\n"
     ".........SD.\n"
     ".SSSSSSSSSD.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"raisedouter", 0x1, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".LLLLLLLLLD.\n"
     ".L........D.\n"
     ".L........D.\n"
     ".L........D.\n"
     ".L........D.\n"
     ".L........D.\n"
     ".L........D.\n"
     ".DDDDDDDDDD.\n"
     "............\n"},
    {"sunkenouter", 0x2, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".SSSSSSSSSW.\n"
     ".S........W.\n"
     ".S........W.\n"
     ".S........W.\n"
     ".S........W.\n"
     ".S........W.\n"
     ".S........W.\n"
     ".WWWWWWWWWW.\n"
     "............\n"},
    {"raisedinner", 0x4, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".WWWWWWWWWS.\n"
     ".W........S.\n"
     ".W........S.\n"
     ".W........S.\n"
     ".W........S.\n"
     ".W........S.\n"
     ".W........S.\n"
     ".SSSSSSSSSS.\n"
     "............\n"},
    {"sunkeninner", 0x8, 0xf, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".DDDDDDDDDL.\n"
     ".D........L.\n"
     ".D........L.\n"
     ".D........L.\n"
     ".D........L.\n"
     ".D........L.\n"
     ".D........L.\n"
     ".LLLLLLLLLL.\n"
     "............\n"},
    {"etched flat middle", 0x6, 0x480f, 10, 8, {1, 1, 11, 9},
     "............\n"
     ".SSSSSSSSSS.\n"
     ".SFFFFFFFFS.\n"
     ".SFFFFFFFFS.\n"
     ".SFFFFFFFFS.\n"
     ".SFFFFFFFFS.\n"
     ".SFFFFFFFFS.\n"
     ".SFFFFFFFFS.\n"
     ".SSSSSSSSSS.\n"
     "............\n"},
};

// "push adjust" moves each side of {1, 1, 13, 10} inward by two, giving {3, 3, 11, 8}, while the
// picture matches plain "push". The check rows draw a square box whose side is the smaller
// dimension of the rectangle, centred in the other dimension. In "check wide", a 20 by 16
// rectangle gets a 16-pixel box that starts (20 - 16) / 2 = 2 columns in, so columns 1 and 2 stay
// '.'. "scroll down pushed" shows the arrow one pixel right and one pixel down from "scroll down".
// "scroll combobox" draws the same picture as "scroll down".
const Case kFrames[] = {
    {"push checked pushed", 4, 0x610, 12, 9, {1, 1, 13, 10},
     "..............\n"
     ".DDDDDDDDDDDW.\n"
     ".DSSSSSSSSSLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DSWFWFWFWFLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DSWFWFWFWFLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWW.\n"
     "..............\n"},
    {"push", 4, 0x10, 12, 9, {1, 1, 13, 10},
     "..............\n"
     ".WWWWWWWWWWWD.\n"
     ".WLLLLLLLLLSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDD.\n"
     "..............\n"},
    {"push pushed", 4, 0x210, 12, 9, {1, 1, 13, 10},
     "..............\n"
     ".DDDDDDDDDDDW.\n"
     ".DSSSSSSSSSLW.\n"
     ".DSFFFFFFFFLW.\n"
     ".DSFFFFFFFFLW.\n"
     ".DSFFFFFFFFLW.\n"
     ".DSFFFFFFFFLW.\n"
     ".DSFFFFFFFFLW.\n"
     ".DLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWW.\n"
     "..............\n"},
    {"push checked", 4, 0x410, 12, 9, {1, 1, 13, 10},
     "..............\n"
     ".DDDDDDDDDDDW.\n"
     ".DSSSSSSSSSLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DSWFWFWFWFLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DSWFWFWFWFLW.\n"
     ".DSFWFWFWFWLW.\n"
     ".DLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWW.\n"
     "..............\n"},
    {"push flat", 4, 0x4010, 12, 9, {1, 1, 13, 10},
     "..............\n"
     ".SSSSSSSSSSSS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFS.\n"
     ".SSSSSSSSSSSS.\n"
     "..............\n"},
    {"push adjust", 4, 0x2010, 12, 9, {3, 3, 11, 8},
     "..............\n"
     ".WWWWWWWWWWWD.\n"
     ".WLLLLLLLLLSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WLFFFFFFFFSD.\n"
     ".WSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDD.\n"
     "..............\n"},
    {"check", 4, 0x0, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check checked", 4, 0x400, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SDWWWWWWWKWLW.\n"
     ".SDWWWWWWKKWLW.\n"
     ".SDWWWWWKKKWLW.\n"
     ".SDWKWWKKKWWLW.\n"
     ".SDWKKKKKWWWLW.\n"
     ".SDWKKKKWWWWLW.\n"
     ".SDWWKKWWWWWLW.\n"
     ".SDWWWWWWWWWLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check inactive", 4, 0x100, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check checked inactive", 4, 0x500, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFSFLW.\n"
     ".SDFFFFFFSSFLW.\n"
     ".SDFFFFFSSSFLW.\n"
     ".SDFSFFSSSFFLW.\n"
     ".SDFSSSSSFFFLW.\n"
     ".SDFSSSSFFFFLW.\n"
     ".SDFFSSFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check pushed", 4, 0x200, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check checked pushed", 4, 0x600, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SDFFFFFFFKFLW.\n"
     ".SDFFFFFFKKFLW.\n"
     ".SDFFFFFKKKFLW.\n"
     ".SDFKFFKKKFFLW.\n"
     ".SDFKKKKKFFFLW.\n"
     ".SDFKKKKFFFFLW.\n"
     ".SDFFKKFFFFFLW.\n"
     ".SDFFFFFFFFFLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"check wide", 4, 0x400, 20, 16, {1, 1, 21, 17},
     "......................\n"
     "...SSSSSSSSSSSSSSSW...\n"
     "...SDDDDDDDDDDDDDLW...\n"
     "...SDWWWWWWWWWWWWLW...\n"
     "...SDWWWWWWWWWWKWLW...\n"
     "...SDWWWWWWWWWKKWLW...\n"
     "...SDWWWWWWWWKKKWLW...\n"
     "...SDWWWWWWWKKKKWLW...\n"
     "...SDWKWWWWKKKKWWLW...\n"
     "...SDWKKWWKKKKWWWLW...\n"
     "...SDWKKKKKKKWWWWLW...\n"
     "...SDWKKKKKKWWWWWLW...\n"
     "...SDWWKKKKWWWWWWLW...\n"
     "...SDWWWKKWWWWWWWLW...\n"
     "...SDWWWWWWWWWWWWLW...\n"
     "...SLLLLLLLLLLLLLLW...\n"
     "...WWWWWWWWWWWWWWWW...\n"
     "......................\n"},
    {"check small", 4, 0x400, 11, 11, {1, 1, 12, 12},
     ".............\n"
     ".SSSSSSSSSSW.\n"
     ".SDDDDDDDDLW.\n"
     ".SDWWWWWWWLW.\n"
     ".SDWWWWWKWLW.\n"
     ".SDWWWWKKWLW.\n"
     ".SDWWWKKWWLW.\n"
     ".SDWKKKWWWLW.\n"
     ".SDWKKWWWWLW.\n"
     ".SDWWWWWWWLW.\n"
     ".SLLLLLLLLLW.\n"
     ".WWWWWWWWWWW.\n"
     ".............\n"},
    {"check flat", 4, 0x4400, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSS.\n"
     ".SFFFFFFFFFFFS.\n"
     ".SFWWWWWWWWWFS.\n"
     ".SFWWWWWWWKWFS.\n"
     ".SFWWWWWWKKWFS.\n"
     ".SFWWWWWKKKWFS.\n"
     ".SFWKWWKKKWWFS.\n"
     ".SFWKKKKKWWWFS.\n"
     ".SFWKKKKWWWWFS.\n"
     ".SFWWKKWWWWWFS.\n"
     ".SFWWWWWWWWWFS.\n"
     ".SFFFFFFFFFFFS.\n"
     ".SSSSSSSSSSSSS.\n"
     "...............\n"},
    {"check 3state", 4, 0x408, 13, 13, {1, 1, 14, 14},
     "...............\n"
     ".SSSSSSSSSSSSW.\n"
     ".SDDDDDDDDDDLW.\n"
     ".SDFWFWFWFWFLW.\n"
     ".SDWFWFWFWSWLW.\n"
     ".SDFWFWFWSSFLW.\n"
     ".SDWFWFWSSSWLW.\n"
     ".SDFSFWSSSWFLW.\n"
     ".SDWSSSSSWFWLW.\n"
     ".SDFSSSSWFWFLW.\n"
     ".SDWFSSWFWFWLW.\n"
     ".SDFWFWFWFWFLW.\n"
     ".SLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWW.\n"
     "...............\n"},
    {"scroll up", 3, 0x0, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".LLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFKFFFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFKKKKKFFFFSD.\n"
     ".LWFFKKKKKKKFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll down", 3, 0x1, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".LLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFKKKKKKKFFFSD.\n"
     ".LWFFFKKKKKFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFFFKFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll left", 3, 0x2, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".LLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFKFFFFFSD.\n"
     ".LWFFFFFKKFFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFKKKKFFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFFFKKFFFFFSD.\n"
     ".LWFFFFFFKFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll right", 3, 0x3, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".LLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFKFFFFFFFSD.\n"
     ".LWFFFFKKFFFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFFKKKKFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFFKKFFFFFFSD.\n"
     ".LWFFFFKFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll down pushed", 3, 0x201, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".DDDDDDDDDDDDDDDW.\n"
     ".DSSSSSSSSSSSSSLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFKKKKKKKFFLW.\n"
     ".DSFFFFKKKKKFFFLW.\n"
     ".DSFFFFFKKKFFFFLW.\n"
     ".DSFFFFFFKFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DSFFFFFFFFFFFFLW.\n"
     ".DLLLLLLLLLLLLLLW.\n"
     ".WWWWWWWWWWWWWWWW.\n"
     "..................\n"},
    {"scroll down inactive", 3, 0x101, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".WWWWWWWWWWWWWWWD.\n"
     ".WLLLLLLLLLLLLLSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFSSSSSSSFFFSD.\n"
     ".WLFFFSSSSSWWFFSD.\n"
     ".WLFFFFSSSWWFFFSD.\n"
     ".WLFFFFFSWWFFFFSD.\n"
     ".WLFFFFFFWFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WLFFFFFFFFFFFFSD.\n"
     ".WSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll combobox", 3, 0x5, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".LLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFKKKKKKKFFFSD.\n"
     ".LWFFFKKKKKFFFFSD.\n"
     ".LWFFFFKKKFFFFFSD.\n"
     ".LWFFFFFKFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDD.\n"
     "..................\n"},
    {"scroll down 17x21", 3, 0x1, 17, 21, {1, 1, 18, 22},
     "...................\n"
     ".LLLLLLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFKKKKKKKFFFSD.\n"
     ".LWFFFFKKKKKFFFFSD.\n"
     ".LWFFFFFKKKFFFFFSD.\n"
     ".LWFFFFFFKFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDDDDDD.\n"
     "...................\n"},
    {"scroll up 13x10", 3, 0x0, 13, 10, {1, 1, 14, 11},
     "...............\n"
     ".LLLLLLLLLLLLD.\n"
     ".LWWWWWWWWWWSD.\n"
     ".LWFFFFFFFFFSD.\n"
     ".LWFFFKFFFFFSD.\n"
     ".LWFFKKKFFFFSD.\n"
     ".LWFKKKKKFFFSD.\n"
     ".LWFFFFFFFFFSD.\n"
     ".LWFFFFFFFFFSD.\n"
     ".LSSSSSSSSSSSD.\n"
     ".DDDDDDDDDDDDD.\n"
     "...............\n"},
    {"scroll down flat", 3, 0x4001, 16, 16, {1, 1, 17, 17},
     "..................\n"
     ".SSSSSSSSSSSSSSSS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFKKKKKKKFFFFS.\n"
     ".SFFFFKKKKKFFFFFS.\n"
     ".SFFFFFKKKFFFFFFS.\n"
     ".SFFFFFFKFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SFFFFFFFFFFFFFFS.\n"
     ".SSSSSSSSSSSSSSSS.\n"
     "..................\n"},
};

// Each row gets its own canvas, so a failing case cannot spoil the pictures of the cases after it.
TEST(ClassicLook, DrawEdgeMatchesWine) {
  for (const Case& c : kEdges) {
    Canvas canvas;
    // Placing the rectangle at (1, 1) rather than (0, 0) leaves a margin on the top and left, so
    // drawing one pixel outside the rectangle on those sides would show in the picture.
    RECT r = {1, 1, 1 + c.width, 1 + c.height};
    EXPECT_TRUE(DrawEdge(canvas.dc(), &r, c.a, c.b)) << c.name;
    EXPECT_EQ(canvas.Art(c.width + 2, c.height + 2), c.art) << c.name;
    // DrawEdge writes the rectangle back through its pointer. Rows without an adjusting flag
    // expect it unchanged, and adjusting rows expect it shrunk.
    EXPECT_TRUE(EqualRect(&r, &c.after)) << c.name;
  }
  // BF_MONO: the window frame colour outside, the window colour inside.
  Canvas canvas;
  RECT r = {1, 1, 11, 9};
  // The result of this call is not checked. Only its pixels are.
  DrawEdge(canvas.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_MONO);
  // (1, 1) and (10, 8) are the first and last pixels of the outer ring of {1, 1, 11, 9}, because
  // right and bottom are exclusive. Both get the same colour, whereas a two-tone sunken edge
  // colours the top-left and bottom-right of that ring differently.
  EXPECT_EQ(canvas.At(1, 1), 0x9E9E9Eu);
  EXPECT_EQ(canvas.At(10, 8), 0x9E9E9Eu);
  // (2, 2) lies on the second ring from the outside.
  EXPECT_EQ(canvas.At(2, 2), 0xFFFFFFu);
}

// Uses the same loop as the edge test. Only the adjusting push row expects a changed rectangle.
TEST(ClassicLook, DrawFrameControlMatchesWine) {
  for (const Case& c : kFrames) {
    Canvas canvas;
    RECT r = {1, 1, 1 + c.width, 1 + c.height};
    EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, c.a, c.b)) << c.name;
    EXPECT_EQ(canvas.Art(c.width + 2, c.height + 2), c.art) << c.name;
    EXPECT_TRUE(EqualRect(&r, &c.after)) << c.name;
  }
}

TEST(ClassicLook, CaptionCloseCrossHasWinesFringe) {
  // Wine's 16x14 close box (the size of a dialog's), the X's pixels by
  // their blue channel: 00 black, A0 and 63 the antialiased fringe.
  Canvas canvas;
  // This rectangle starts at the canvas origin, so there is no margin here. The close box's own
  // edge pixels are checked directly below.
  RECT r = {0, 0, 16, 14};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
  // Each string is one row of the 8 by 8 area starting at (4, 3), with two characters per pixel.
  // The middle rows hold 00 pixels surrounded by A0 on both sides, and the outermost corners hold
  // 63.
  const char* const wine[8] = {"63A0........A063", "A000A0....A000A0", "..A000A0A000A0..",
                               "....A00000A0....", "....A00000A0....", "..A000A0A000A0..",
                               "A000A0....A000A0", "63A0........A063"};
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      // The 8 by 8 cross sits 4 pixels in from the left and 3 from the top of the 16 by 14 box.
      uint32_t p = canvas.At(4 + x, 3 + y);
      char hex[3];
      snprintf(hex, sizeof(hex), "%02X", (unsigned)(p & 0xFF));
      // Only a pixel of exactly the face colour becomes "..". Any other pixel is written as the
      // two hex digits of its low byte, so a grey fringe pixel and a black one print differently.
      row += p == 0xF5F5F5 ? std::string("..") : std::string(hex);
    }
    EXPECT_EQ(row, wine[y]) << "row " << y;
  }
  // Wine's raised edge: light grey outside, white inside, then the
  // shadows bottom-right.
  EXPECT_EQ(canvas.At(0, 0), 0xE3E3E3u);
  // One pixel in from the top-left corner checked above, so this tests the inner ring of the
  // raised edge.
  EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFu);
  // (14, 12) is one pixel in from the bottom-right corner, on the inner ring. (15, 13) is the
  // outermost corner pixel.
  EXPECT_EQ(canvas.At(14, 12), 0xA6A6A6u);
  EXPECT_EQ(canvas.At(15, 13), 0x6A6A6Au);
}

TEST(ClassicLook, FocusRectInvertsEveryOtherPixelAndUndoes) {
  Canvas canvas;
  // The focus rectangle inverts pixels, so the canvas starts as face colour and each inverted
  // pixel then reads 'I'.
  canvas.Fill(0xF5F5F5);
  // Right and bottom are exclusive, so the dotted outline occupies columns 1 to 11 and rows 1 to
  // 7. In the picture the top and bottom rows have 'I' at columns 1, 3, 5, 7, 9 and 11. The sides
  // are dotted only on rows 3 and 5, so rows 2, 4 and 6 stay plain, and columns 12 and 13 stay
  // untouched.
  RECT r = {1, 1, 12, 8};
  EXPECT_TRUE(DrawFocusRect(canvas.dc(), &r));
  EXPECT_EQ(canvas.Art(14, 10),
      "FFFFFFFFFFFFFF\n"
      "FIFIFIFIFIFIFF\n"
      "FFFFFFFFFFFFFF\n"
      "FIFFFFFFFFFIFF\n"
      "FFFFFFFFFFFFFF\n"
      "FIFFFFFFFFFIFF\n"
      "FFFFFFFFFFFFFF\n"
      "FIFIFIFIFIFIFF\n"
      "FFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFF\n");
  // Drawing the same rectangle again inverts exactly the same pixels back. The check that follows
  // requires the whole 14 by 10 area to return to face colour, which works only if the second call
  // hits every pixel the first one did.
  EXPECT_TRUE(DrawFocusRect(canvas.dc(), &r));
  EXPECT_EQ(canvas.Art(14, 10).find_first_not_of("F\n"), std::string::npos);
  // The dots count from the rectangle's corner, not the device's (Wine).
  RECT odd = {2, 1, 9, 6};
  DrawFocusRect(canvas.dc(), &odd);
  EXPECT_EQ(canvas.Art(10, 7),
            "FFFFFFFFFF\n"
            "FFIFIFIFIF\n"
            "FFFFFFFFFF\n"
            "FFIFFFFFIF\n"
            "FFFFFFFFFF\n"
            "FFIFIFIFIF\n"
            "FFFFFFFFFF\n");
}

TEST(ClassicLook, DisabledTextIsEmbossedAsWineDrawsIt) {
  Canvas canvas;
  // A negative height asks for a character height of 11 pixels. The expected pictures depend on
  // this font and size.
  HFONT font = CreateFontA(-11, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  // The previous font is kept so it can be selected back in before the new font is deleted.
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  struct {
    const char* text;
    UINT flags;
    const char* art;
  } cases[] = {
      {"OK", DST_TEXT | DSS_DISABLED,
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFSSSSFFFSFFFFSFFFF\n"
      "FFSFWWWSFFSWFFSFWFFF\n"
      "FFSWFFFSWFSWFSFWFFFF\n"
      "FFSWFFFSWFSWSFWFFFFF\n"
      "FFSWFFFSWFSSFWFFFFFF\n"
      "FFSWFFFSWFSWSFFFFFFF\n"
      "FFSWFFFSWFSWFSFFFFFF\n"
      "FFSWFFFSWFSWFFSFFFFF\n"
      "FFFSSSSFWFSWFFFSFFFF\n"
      "FFFFWWWWFFFWFFFFWFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"},
      {"&Ab", DST_PREFIXTEXT | DSS_DISABLED,
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"
      "FFFFSFFFFSFFFFFFFFFF\n"
      "FFFFSWFFFSWFFFFFFFFF\n"
      "FFFSFSFFFSWFFFFFFFFF\n"
      "FFFSWSWFFSSSSFFFFFFF\n"
      "FFSFWFSFFSWWWSFFFFFF\n"
      "FFSSSSSWFSWFFSWFFFFF\n"
      "FSFWWWWSFSWFFSWFFFFF\n"
      "FSWFFFFSWSWFFSWFFFFF\n"
      "FSWFFFFSWSSSSFWFFFFF\n"
      "FFWFFFFFWFWWWWFFFFFF\n"
      "FSSSSSSFFFFFFFFFFFFF\n"
      "FFWWWWWWFFFFFFFFFFFF\n"
      "FFFFFFFFFFFFFFFFFFFF\n"},
  };
  for (const auto& c : cases) {
    for (int mode : {TRANSPARENT, OPAQUE}) {  // the background mode does not matter
      canvas.Fill(0xF5F5F5);
      SetBkMode(canvas.dc(), mode);
      // With a yellow background colour, any background fill in OPAQUE mode would appear as '?'
      // pixels. The pictures, which are identical in both modes, contain none.
      SetBkColor(canvas.dc(), RGB(255, 255, 0));
      // The text pointer is passed through the LPARAM data argument, and the text is placed at (1,
      // 1). In the expected art, the disabled look is shadow-coloured text with a white copy one
      // pixel to the right and one pixel below. In the prefix case the '&' is not drawn, and the
      // letter after it is underlined on row 13, with its white copy on row 14.
      EXPECT_TRUE(DrawStateA(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(c.text), 0,
                             1, 1, 0, 0, c.flags));
      EXPECT_EQ(canvas.Art(20, 16), c.art) << c.text << " mode " << mode;
    }
  }
  // Text and DC state are left as they were.
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
  // The old font is restored before the created one is deleted, so the font being deleted is no
  // longer selected in the DC.
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(ClassicLook, BadArgumentsFail) {
  Canvas canvas;
  RECT r = {0, 0, 10, 10};
  // A made-up value that is not a device context created by the test. Every call taking it must
  // return failure.
  HDC noDc = reinterpret_cast<HDC>(0x5678);
  EXPECT_FALSE(DrawEdge(noDc, &r, EDGE_RAISED, BF_RECT));
  // A valid DC with no rectangle must also fail.
  EXPECT_FALSE(DrawEdge(canvas.dc(), nullptr, EDGE_RAISED, BF_RECT));
  EXPECT_FALSE(DrawFrameControl(noDc, &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  // A frame-control type value outside those used above.
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, 99, 0));
  EXPECT_FALSE(DrawFocusRect(noDc, &r));
  EXPECT_FALSE(DrawStateA(noDc, nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_TEXT));
  // A valid DC with zero text data passed as the data argument.
  EXPECT_FALSE(DrawStateA(canvas.dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_TEXT));
  // None of the rejected calls may paint anything. The 12 by 12 area covering the 10 by 10
  // rectangle at the origin, plus a margin, must still be entirely background.
  EXPECT_EQ(canvas.Art(12, 12).find_first_not_of(".\n"), std::string::npos);
}

}  // namespace
