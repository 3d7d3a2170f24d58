// The program icon of the layer's own programs, drawn here: a window with
// its caption bar and a red K.
#include "app_icon.h"

namespace {
// 32 rows of 32 characters, top row first. Rows 1 to 6 are the caption bar, row 7 the line below
// it, and rows 11 to 27 hold the K. add_resources refuses a drawing whose rows do not match the
// size or use a character missing from kColors.
const char *const kRows[] = {
    " ############################## ", "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#", "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#",
    "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#", "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#", "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#",
    "#BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB#", "################################", "#..............................#",
    "#..............................#", "#..............................#", "#........RRRR.........RR.......#",
    "#........RRRR.......RRRR.......#", "#........RRRR......RRRR........#", "#........RRRR.....RRRR.........#",
    "#........RRRR....RRRR..........#", "#........RRRR..RRRR............#", "#........RRRR.RRRR.............#",
    "#........RRRRRRRR..............#", "#........RRRRRRR...............#", "#........RRRRRRRR..............#",
    "#........RRRR.RRRR.............#", "#........RRRR..RRRR............#", "#........RRRR....RRRR..........#",
    "#........RRRR.....RRRR.........#", "#........RRRR......RRRR........#", "#........RRRR.......RRRR.......#",
    "#........RRRR.........RR.......#", "#..............................#", "#..............................#",
    "#..............................#", " ############################## ",
};
// Values are 0xRRGGBB, the reverse of a COLORREF's byte order. The blank occurs only in the four
// corners, which it leaves transparent.
const win::host::ArtColor kColors[] = {{' ', win::host::kClear},
                                       {'#', 0x000000},
                                       {'B', 0x000080},
                                       {'.', 0xFFFFFF},
                                       {'R', 0xC00000}};
}  // namespace

// The 5 must follow the number of entries in kColors, and 4 bits a pixel leave room for 16. The
// extern declaration in app_icon.h gives this const object external linkage, so that include has
// to stay.
const win::host::PixelArt kAppIcon = {32, 32, 4, kColors, 5, kRows};
