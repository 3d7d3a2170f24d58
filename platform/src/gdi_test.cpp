// GDI raster: pixel tests of the primitives, objects and selection,
// regions and clipping, memory DCs and the raster operations.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// The tests compare colours for exact equality, which works because the bitmap holds 32 bits per
// pixel and does not round them.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255);

// A memory DC with a white 64x64 bitmap.
class Gdi : public MemoryDcTest {
protected:
    // GoogleTest builds a new fixture for each test, so a test may end with its own colours, modes
    // or stock objects still selected in dc.
    Gdi() : MemoryDcTest(64, 64) {}
    // The rows of a square as text: '#' for colour c, '.' else.
    std::string picture(int16_t x0, int16_t y0, int16_t w, int16_t h, COLORREF c) {
        // Each row ends with a newline, the last one too, and the expected strings must do the
        // same. A pixel outside the bitmap or the clip reads as 0xFFFFFFFF and so shows as '.'.
        std::string s;
        for (int16_t y = y0; y < y0 + h; ++y) {
            for (int16_t x = x0; x < x0 + w; ++x) s += GetPixel(dc, x, y) == c ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

TEST_F(Gdi, FillAndFrameRectLeaveOutRightAndBottom) {
    HBRUSH red = CreateSolidBrush(kRed);
    // Right and bottom are exclusive: columns 2 to 5 and rows 2 to 4 are filled, four pixels by
    // three.
    RECT r{2, 2, 6, 5};
    EXPECT_EQ(FillRect(dc, &r, red), 1);
    EXPECT_EQ(picture(0, 0, 8, 7, kRed),
              "........\n"
              "........\n"
              "..####..\n"
              "..####..\n"
              "..####..\n"
              "........\n"
              "........\n");
    // The frame is one pixel thick and lies inside the rectangle: its last column is 14 and its
    // last row 3. The picture starts at x = 10, so these show at 4 and 3.
    RECT f{10, 0, 15, 4};
    EXPECT_EQ(FrameRect(dc, &f, red), 1);
    EXPECT_EQ(picture(10, 0, 6, 5, kRed),
              "#####.\n"
              "#...#.\n"
              "#...#.\n"
              "#####.\n"
              "......\n");
    DeleteObject(red);
}

TEST_F(Gdi, LineToLeavesOutTheEndPointAndMovesThePosition) {
    MoveTo(dc, 1, 1);
    EXPECT_TRUE(LineTo(dc, 5, 1));
    EXPECT_EQ(GetCurrentPosition(dc), DWORD(MAKELONG(5, 1)));
    // Each line starts where the last one ended and draws the corner that one left out: (5,1)
    // comes from this line, (5,4) from the next. The slanted line back passes (4,3), (3,2) and
    // (2,2).
    LineTo(dc, 5, 4);
    LineTo(dc, 1, 1);
    EXPECT_EQ(picture(0, 0, 7, 5, kBlack),
              ".......\n"
              ".#####.\n"
              "..##.#.\n"
              "....##.\n"
              ".....#.\n");
    MoveTo(dc, 10, 20);
    LineTo(dc, 14, 20);
    EXPECT_EQ(picture(9, 20, 7, 1, kBlack), ".####..\n");
    // The old position is the end point of the last line, although that pixel was not drawn.
    DWORD prev = MoveTo(dc, 9, 9);
    EXPECT_EQ(prev, DWORD(MAKELONG(14, 20)));
}

TEST_F(Gdi, RectangleDrawsPenOutlineAndBrushInside) {
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ ob = SelectObject(dc, blue);
    // The default black pen draws columns 1 to 5 and rows 1 to 4. That leaves the brush columns 2
    // to 4 and rows 2 to 3, the three by two block checked below.
    EXPECT_TRUE(Rectangle(dc, 1, 1, 6, 5));
    EXPECT_EQ(picture(0, 0, 7, 6, kBlack),
              ".......\n"
              ".#####.\n"
              ".#...#.\n"
              ".#...#.\n"
              ".#####.\n"
              ".......\n");
    EXPECT_EQ(picture(2, 2, 3, 2, kBlue), "###\n###\n");
    // a null pen fills one pixel less
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With a pen this box would reach column 13 and row 12. Without one the fill ends at column 12
    // and row 11.
    Rectangle(dc, 10, 10, 14, 13);
    EXPECT_EQ(picture(10, 10, 4, 3, kBlue), "###.\n###.\n....\n");
    // The old brush goes back first, since DeleteObject refuses a brush that is still selected.
    SelectObject(dc, ob);
    DeleteObject(blue);
}

TEST_F(Gdi, EllipseAndRoundRectStayInsideTheirBoxAndAreSymmetric) {
    // Pen and brush are both black, so outline and inside read as one solid shape against the
    // white ground.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Ellipse(dc, 0, 0, 20, 12));
    // corners untouched, centre and the middles of the edges filled
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 19, 11), kWhite);
    EXPECT_EQ(GetPixel(dc, 10, 6), kBlack);
    EXPECT_EQ(GetPixel(dc, 0, 6), kBlack);
    EXPECT_EQ(GetPixel(dc, 19, 6), kBlack);
    EXPECT_EQ(GetPixel(dc, 10, 0), kBlack);
    EXPECT_EQ(GetPixel(dc, 20, 6), kWhite);
    EXPECT_EQ(GetPixel(dc, 10, 12), kWhite);
    for (int16_t y = 0; y < 12; ++y)
        for (int16_t x = 0; x < 20; ++x) {
            // The box is 20 by 12, so column x mirrors to 19 - x and row y to 11 - y. ASSERT stops
            // at the first difference instead of reporting one for each pixel.
            ASSERT_EQ(GetPixel(dc, x, y), GetPixel(dc, int16_t(19 - x), y)) << x << "," << y;
            ASSERT_EQ(GetPixel(dc, x, y), GetPixel(dc, x, int16_t(11 - y))) << x << "," << y;
        }
    // A white inside tells the black outline apart from the fill.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    RoundRect(dc, 30, 0, 50, 20, 6, 6);
    EXPECT_EQ(GetPixel(dc, 30, 0), kWhite);   // rounded corner
    EXPECT_EQ(GetPixel(dc, 40, 0), kBlack);   // the top edge
    EXPECT_EQ(GetPixel(dc, 30, 10), kBlack);  // the left edge
    EXPECT_EQ(GetPixel(dc, 40, 10), kWhite);  // inside
    EXPECT_EQ(GetPixel(dc, 49, 10), kBlack);
    EXPECT_EQ(GetPixel(dc, 50, 10), kWhite);
}

TEST_F(Gdi, PensOfWidthAndStyle) {
    HPEN wide = CreatePen(PS_SOLID, 3, kRed);
    HGDIOBJ op = SelectObject(dc, wide);
    // A width of 3 covers rows 9 to 11 for a line at y = 10. The pen also reaches one pixel before
    // the start, so column 9 is red while column 8 stays white.
    MoveTo(dc, 10, 10);
    LineTo(dc, 20, 10);
    EXPECT_EQ(picture(8, 8, 4, 5, kRed), "....\n.###\n.###\n.###\n....\n");  // centred on the line
    HPEN dot = CreatePen(PS_DOT, 1, kBlue);
    SelectObject(dc, dot);
    // In this mode the gaps between the dots keep what was there; in OPAQUE mode they would get
    // the background colour. The dots come out as three pixels on and three off.
    SetBkMode(dc, TRANSPARENT);
    MoveTo(dc, 0, 30);
    LineTo(dc, 12, 30);
    EXPECT_EQ(picture(0, 30, 12, 1, kBlue), "###...###...\n");
    // The dotted pen displaced the wide one, and this displaces the dotted one, so that both can
    // be deleted.
    SelectObject(dc, op);
    EXPECT_TRUE(DeleteObject(wide));
    EXPECT_TRUE(DeleteObject(dot));
}

TEST_F(Gdi, PixelsRopsAndTextColours) {
    EXPECT_EQ(SetPixel(dc, 3, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(1, 2, 3));
    // The last column is 63, so x = 64 is the first one outside.
    EXPECT_EQ(GetPixel(dc, 64, 3), 0xFFFFFFFFu);  // outside the bitmap
    EXPECT_EQ(SetPixel(dc, -1, 0, kRed), 0xFFFFFFFFu);
    // Each setter returns the former value, so these checks also pin down the defaults of a new
    // DC.
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
    HPEN white = HPEN(GetStockObject(WHITE_PEN));
    SelectObject(dc, white);
    MoveTo(dc, 0, 40);
    LineTo(dc, 4, 40);
    EXPECT_EQ(GetPixel(dc, 1, 40), kBlack);  // white xor white
    SetROP2(dc, R2_NOT);
    // The position is still (4,40), so this line goes back over pixels 4 to 1 and inverts them:
    // the black left by the xor turns white again. Pixel 0 is the end point and is left out.
    LineTo(dc, 0, 40);
    EXPECT_EQ(GetPixel(dc, 2, 40), kWhite);
    EXPECT_EQ(SetTextColor(dc, kRed), kBlack);
    EXPECT_EQ(SetBkColor(dc, kBlue), kWhite);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode gives 0 and leaves the mode as it was, which the next line checks.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

TEST_F(Gdi, SelectObjectReturnsTheDisplacedAndDeleteObjectRefusesSelectedAndStock) {
    // Counts are compared with this starting value, as other pens may be alive already.
    int32_t pens = host::live_objects(OBJ_PEN);
    HPEN a = CreatePen(PS_SOLID, 1, kRed), b = CreatePen(PS_SOLID, 1, kBlue);
    EXPECT_EQ(host::live_objects(OBJ_PEN), pens + 2);
    EXPECT_EQ(SelectObject(dc, a), GetStockObject(BLACK_PEN));
    // Selecting b hands back a, which is then free to be deleted while b is not.
    EXPECT_EQ(SelectObject(dc, b), a);
    EXPECT_FALSE(DeleteObject(b));  // selected
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_FALSE(DeleteObject(a));  // stale
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
    // Putting the stock pen back displaces b, and only then does its deletion succeed.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(host::live_objects(OBJ_PEN), pens);
    // a bitmap is in one memory DC at a time and not deleted while there
    HDC other = CreateCompatibleDC(dc);
    // The fixture's bitmap is already selected in dc, so a second memory DC gets 0 and keeps the
    // bitmap it had.
    EXPECT_EQ(SelectObject(other, bm), 0);
    EXPECT_FALSE(DeleteObject(bm));
    HBITMAP second = CreateCompatibleBitmap(dc, 4, 4);
    // The DC's first bitmap must be kept, because selecting it again is what frees the second one
    // for deletion.
    HGDIOBJ def = SelectObject(other, second);
    EXPECT_NE(def, 0);
    EXPECT_EQ(SelectObject(other, def), second);
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteDC(other));
    BITMAP info;
    // The return value is the number of bytes written to the structure.
    EXPECT_EQ(GetObject(bm, sizeof info, &info), int16_t(sizeof info));
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmBitsPixel, 32);
    LOGPEN lp;
    HPEN p = CreatePen(PS_DASH, 2, kRed);
    GetObject(p, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, PS_DASH);
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, kRed);
    DeleteObject(p);
}

TEST_F(Gdi, LiveCountersShowLeaksPerKind) {
    // The checks use differences between snapshots, so objects that were alive before the test do
    // not matter.
    host::Counters c0 = host::counters();
    HBRUSH b = CreateSolidBrush(kRed);
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    HFONT f = CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // One entry fits the array inside LOGPALETTE; the palette test further down shows how to pass
    // more.
    LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    host::Counters c1 = host::counters();
    EXPECT_EQ(c1.live_brushes - c0.live_brushes, 1);
    EXPECT_EQ(c1.live_regions - c0.live_regions, 1);
    EXPECT_EQ(c1.live_fonts - c0.live_fonts, 1);
    EXPECT_EQ(c1.live_palettes - c0.live_palettes, 1);
    for (HGDIOBJ o : {HGDIOBJ(b), HGDIOBJ(r), HGDIOBJ(f), HGDIOBJ(pal)}) EXPECT_TRUE(DeleteObject(o));
    host::Counters c2 = host::counters();
    EXPECT_EQ(c2.live_brushes, c0.live_brushes);
    EXPECT_EQ(c2.live_fonts, c0.live_fonts);
    EXPECT_EQ(c2.live_dcs, c0.live_dcs);
}

TEST_F(Gdi, RegionsCombineAndClipDrawing) {
    // The two squares share (5,5,10,10). The points tested below stand for the three areas: (7,7)
    // is in both squares, (2,2) only in a and (12,12) only in b.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int16_t mode, result;
        RECT box;
        bool in77, in22, in1212;
    };
    // The box alone does not tell the modes apart: OR and XOR have the same one, and DIFF, an L
    // shape, keeps the box of a. The three points settle it.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, true, false, false},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, true, true, true},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, false, true, true},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, false, true, false},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, true, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result) << c.mode;
        RECT box;
        GetRgnBox(d, &box);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
        EXPECT_EQ(PtInRegion(d, 7, 7) != 0, c.in77) << c.mode;
        EXPECT_EQ(PtInRegion(d, 2, 2) != 0, c.in22) << c.mode;
        EXPECT_EQ(PtInRegion(d, 12, 12) != 0, c.in1212) << c.mode;
    }
    CombineRgn(d, a, b, RGN_AND);
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // The same handle is destination and source here. CombineRgn reads both sources before it
    // stores the result, so this is allowed.
    EXPECT_EQ(CombineRgn(empty, a, empty, RGN_AND), NULLREGION);
    // Not a region handle: the call fails and d keeps its former content.
    EXPECT_EQ(CombineRgn(d, a, 0x7777, RGN_OR), ERROR);
    // clip to the xor: drawing lands only inside
    CombineRgn(d, a, b, RGN_XOR);
    EXPECT_EQ(SelectClipRgn(dc, d), COMPLEXREGION);
    DeleteObject(d);  // the DC keeps its own copy
    RECT all{0, 0, 64, 64};
    // The fill covers the whole bitmap, so the clip alone decides which pixels change.
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 2, 2), kBlack);
    EXPECT_EQ(GetPixel(dc, 7, 7), 0xFFFFFFFFu);  // clipped away: not visible
    EXPECT_EQ(GetPixel(dc, 20, 20), 0xFFFFFFFFu);
    RECT cb;
    EXPECT_EQ(GetClipBox(dc, &cb), COMPLEXREGION);
    // The clip box is the bounding box of the xor region, so its right edge is that of b.
    EXPECT_EQ(cb.right, 15);
    // A pixel outside the clip cannot be read, so the clip is removed before checking that the
    // fill left those pixels white.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetPixel(dc, 7, 7), kWhite);
    EXPECT_EQ(GetPixel(dc, 20, 20), kWhite);
    // No clip region is set at this point, so the rectangle is cut from the whole coordinate
    // range.
    IntersectClipRect(dc, 30, 30, 32, 32);
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 31, 31), kBlack);
    // Right is exclusive for clips too: column 31 is the last visible one.
    EXPECT_FALSE(PtVisible(dc, 32, 31));
    for (HRGN r : {a, b, empty}) DeleteObject(r);
}

TEST_F(Gdi, BitBltCopiesAndCombinesWithTheRasterOperations) {
    // source: left half black, right half white, 8x2
    HDC src = CreateCompatibleDC(dc);
    HBITMAP sb = CreateCompatibleBitmap(dc, 8, 2);
    HGDIOBJ so = SelectObject(src, sb);
    RECT all{0, 0, 8, 2}, left{0, 0, 4, 2};
    FillRect(src, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    FillRect(src, &left, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // For each operation: the colour laid down first, then the result expected where the source is
    // black and where it is white. SRCINVERT, for example, keeps the ground under black (g ^ 0)
    // and inverts it under white.
    struct Case {
        DWORD rop;
        COLORREF dst, onBlack, onWhite;
    };
    const COLORREF g = RGB(0x30, 0x60, 0x90);
    const Case cases[] = {
        {SRCCOPY, g, kBlack, kWhite},
        {SRCPAINT, g, g, kWhite},
        {SRCAND, g, kBlack, g},
        {SRCINVERT, g, g, g ^ 0xFFFFFF},
        {NOTSRCCOPY, g, kWhite, kBlack},
        {DSTINVERT, g, g ^ 0xFFFFFF, g ^ 0xFFFFFF},
        {BLACKNESS, g, kBlack, kBlack},
        {WHITENESS, g, kWhite, kWhite},
        {SRCERASE, g, kBlack, g ^ 0xFFFFFF},
    };
    int32_t blts = host::counters().bitblts;
    for (const Case &c : cases) {
        // The ground is laid anew for each operation, since the one before has changed it.
        HBRUSH gb = CreateSolidBrush(c.dst);
        RECT d{0, 10, 8, 12};
        FillRect(dc, &d, gb);
        DeleteObject(gb);
        EXPECT_TRUE(BitBlt(dc, 0, 10, 8, 2, src, 0, 0, c.rop));
        // Column 1 lies over the black half of the source, which is columns 0 to 3, and column 6
        // over the white half.
        EXPECT_EQ(GetPixel(dc, 1, 10), c.onBlack) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(dc, 6, 11), c.onWhite) << std::hex << c.rop;
    }
    // The counter goes up by one for each BitBlt; the FillRect calls in the loop do not count.
    EXPECT_EQ(host::counters().bitblts - blts, int32_t(sizeof cases / sizeof cases[0]));
    // PATCOPY uses the destination's brush
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ ob = SelectObject(dc, red);
    EXPECT_TRUE(PatBlt(dc, 0, 20, 3, 3, PATCOPY));
    EXPECT_EQ(GetPixel(dc, 2, 22), kRed);
    EXPECT_FALSE(PatBlt(dc, 0, 20, 3, 3, SRCCOPY));  // needs a source
    SelectObject(dc, ob);
    DeleteObject(red);
    // overlapping copy inside one bitmap
    SetPixel(dc, 40, 40, kRed);
    // Source and destination overlap by all but one column. Copying pixel by pixel from the left
    // without care would read the red just written at 41 and carry it on to 42.
    BitBlt(dc, 41, 40, 10, 1, dc, 40, 40, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 41, 40), kRed);
    EXPECT_EQ(GetPixel(dc, 42, 40), kWhite);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(src, so);
    DeleteObject(sb);
    DeleteDC(src);
}

// A copy from another surface takes the source's pixels where it has them
// and black beyond its edges, inside the destination's clip only.
TEST_F(Gdi, BitBltFromAnotherSurfaceIsBlackBeyondTheSourceAndKeepsToTheClip) {
    HDC src = CreateCompatibleDC(dc);
    HBITMAP sb = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ so = SelectObject(src, sb);
    RECT all{0, 0, 3, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(src, &all, red);
    RECT ground{0, 0, 10, 5};
    FillRect(dc, &ground, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // From (-2, -1): two columns and a row before the source, three
    // columns of it, two after; one row below it.
    EXPECT_TRUE(BitBlt(dc, 1, 1, 7, 4, src, -2, -1, SRCCOPY));
    EXPECT_EQ(picture(0, 0, 9, 6, kRed), ".........\n.........\n...###...\n...###...\n.........\n.........\n");
    EXPECT_EQ(picture(0, 0, 9, 6, kBlack), ".........\n.#######.\n.##...##.\n.##...##.\n.#######.\n.........\n");
    // A clip region selected in the destination keeps the rest as it was.
    FillRect(dc, &ground, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // The clip starts at column 4, so of columns 1 to 7 only 4 to 7 may change.
    HRGN clip = CreateRectRgn(4, 0, 10, 10);
    SelectClipRgn(dc, clip);
    EXPECT_TRUE(BitBlt(dc, 1, 1, 7, 4, src, -2, -1, SRCCOPY));
    // The clip goes before the picture is taken, because pixels outside it would read as invalid
    // instead of white.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(picture(0, 0, 9, 6, kWhite), "#########\n####....#\n####....#\n####....#\n####....#\n#########\n");
    DeleteObject(clip);
    DeleteObject(red);
    SelectObject(src, so);
    DeleteObject(sb);
    DeleteDC(src);
}

TEST_F(Gdi, BitBltFromAWindowReadsWhatTheScreenShows) {
    HWND lower = make_window("lower", 0, 0, 200, 200);
    HWND upper = make_window("upper", 50, 50, 200, 200);
    // Pending messages are handled before the drawing, so that painting still due does not go over
    // it afterwards.
    host::pump_until_idle();
    HDC wdc = GetDC(lower);
    RECT all{0, 0, 300, 300};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(wdc, &all, red);
    // client (100,100) of lower is covered by upper: the copy shows upper
    POINT p{100, 100};
    // The DC works in client coordinates but screen_color takes screen coordinates, so the point
    // is converted.
    ClientToScreen(lower, &p);
    BitBlt(dc, 0, 0, 2, 2, wdc, 100, 100, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), host::screen_color(p.x, p.y));
    EXPECT_NE(GetPixel(dc, 0, 0), kRed);
    // Client (10,10) is not under the upper window, so here the copy does get the red.
    BitBlt(dc, 0, 0, 2, 2, wdc, 10, 10, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    // and from memory onto the window, clipped by the window above
    BitBlt(wdc, 95, 95, 10, 10, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(host::screen_color(p.x + 2, p.y + 2), host::screen_color(p.x + 3, p.y + 3));
    ReleaseDC(lower, wdc);
    DeleteObject(red);
    (void)upper;
}

TEST_F(Gdi, StretchBltScalesAndHugeRequestsStayCheap) {
    HDC src = CreateCompatibleDC(dc);
    HBITMAP sb = CreateCompatibleBitmap(dc, 2, 1);
    HGDIOBJ so = SelectObject(src, sb);
    SetPixel(src, 0, 0, kRed);
    SetPixel(src, 1, 0, kBlue);
    // Each source pixel becomes a block of two by two: red in columns 0 and 1, blue in 2 and 3.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(picture(0, 0, 5, 3, kRed), "##...\n##...\n.....\n");
    EXPECT_EQ(GetPixel(dc, 3, 1), kBlue);
    // mirrored
    StretchBlt(dc, 10, 0, -2, 1, src, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 8, 0), kBlue);
    EXPECT_EQ(GetPixel(dc, 9, 0), kRed);
    // the whole 16-bit range: only the visible part is worked on
    EXPECT_TRUE(BitBlt(dc, -32000, -32000, 32767, 32767, src, 0, 0, SRCCOPY));
    // Each source pixel is stretched over more than 16000 columns, so all 64 visible ones show the
    // first.
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 32767, 32767, src, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 63, 63), kRed);                   // still the left half of the source
    // At 32 bits per pixel this bitmap would need about 4.29 billion bytes.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 32767, 32767), 0);  // too large: fails, as out of memory
    EXPECT_EQ(CreateBitmap(32767, 32767, 1, 32, nullptr), 0);
    SelectObject(src, so);
    DeleteObject(sb);
    DeleteDC(src);
}

TEST_F(Gdi, HatchAndPatternBrushesRepeatEveryEightPixels) {
    HBRUSH h = CreateHatchBrush(HS_VERTICAL, kBlack);
    RECT r{0, 0, 16, 1};
    SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &r, h);
    // The hatch sets the last column of every eight, 7 and 15 here; the others keep the white
    // ground in TRANSPARENT mode.
    EXPECT_EQ(picture(0, 0, 16, 1, kBlack), ".......#.......#\n");
    DeleteObject(h);
    HBITMAP pb = CreateBitmap(8, 8, 1, 1, nullptr);  // all black
    HBRUSH p = CreatePatternBrush(pb);
    ASSERT_NE(p, 0);
    RECT r2{0, 5, 3, 6};
    FillRect(dc, &r2, p);
    EXPECT_EQ(GetPixel(dc, 2, 5), kBlack);
    DeleteObject(p);
    DeleteObject(pb);
}

TEST_F(Gdi, SaveAndRestoreDcAndOrigins) {
    HBRUSH red = CreateSolidBrush(kRed);
    int16_t level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, red);
    SetTextColor(dc, kBlue);
    // With the window origin at -10, logical (0,0) is device (10,10), which is where the pixel is
    // found once the origin is back at 0.
    SetWindowOrg(dc, -10, -10);
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);  // logical (0,0)
    SetWindowOrg(dc, 0, 0);
    EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
    // The brush is still selected; RestoreDC below brings back the former one, and then it can be
    // deleted.
    EXPECT_FALSE(DeleteObject(red));
    // The argument -1 means the latest saved state. That was the only one, so the second RestoreDC
    // fails.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), kBlack);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(RestoreDC(dc, -1));
    POINT pts[1] = {{5, 5}};
    SetViewportOrg(dc, 3, 4);
    // The viewport origin is added, 5 + 3 = 8 for x and 5 + 4 = 9 for y, and DPtoLP takes it off
    // again.
    LPtoDP(dc, pts, 1);
    EXPECT_EQ(pts[0].x, 8);
    DPtoLP(dc, pts, 1);
    EXPECT_EQ(pts[0].y, 5);
}

TEST_F(Gdi, PalettesAreTrueColourStandIns) {
    PALETTEENTRY e[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    // LOGPALETTE has room for one entry only. The member after it continues the array, so that the
    // count of 2 is backed by two entries.
    struct {
        LOGPALETTE lp;
        PALETTEENTRY more;
    } buf{{0x300, 2, {e[0]}}, e[1]};
    HPALETTE pal = CreatePalette(&buf.lp);
    ASSERT_NE(pal, 0);
    HPALETTE def = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(def, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 0);
    EXPECT_EQ(UpdateColors(dc), 1);
    // The index is looked up in the palette selected in the DC: entry 1 is (200,100,50).
    SetPixel(dc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 100, 50));
    // Entry 0, (10,20,30), is off by one in red and in green, much closer than entry 1.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(9, 21, 30)), 0);
    EXPECT_FALSE(DeleteObject(pal));  // selected
    // Selecting the default palette again displaces pal, which makes the deletion below possible.
    EXPECT_EQ(SelectPalette(dc, def, FALSE), pal);
    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
}

TEST_F(Gdi, PngSnapshotOfTheScreen) {
    HWND h = make_window("snap", 0, 0, 100, 80);
    host::pump_until_idle();
    std::string file = ::testing::TempDir() + "plat_snap.png";
    EXPECT_EQ(host::snapshot_png(file), 1);
    FILE *f = fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(fread(sig, 1, 8, f), 8u);
    fclose(f);
    // The letters of a PNG signature start at its second byte.
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    // A folder that does not exist makes the snapshot fail with 0.
    EXPECT_EQ(host::snapshot_png("/nonexistent/dir/x.png"), 0);
    remove(file.c_str());
    (void)h;
}

// A file that cannot be opened gives an empty string, so callers check the size where that
// matters.
std::string file_bytes(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder.
std::vector<std::string> folder_names(const std::string &folder) {
    std::vector<std::string> names;
    std::string out;
    // With -A the list includes names that start with a dot, so a hidden temporary file would show
    // up. The folder name is put in single quotes and must not contain one itself.
    FILE *p = popen(("ls -A1 '" + folder + "'").c_str(), "r");
    char line[512];
    while (p && fgets(line, sizeof line, p)) {
        std::string n = line;
        if (!n.empty() && n.back() == '\n') n.pop_back();
        names.push_back(n);
    }
    if (p) pclose(p);
    // Sorted by byte value, so the result does not depend on the locale ls uses.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Gdi, PngSnapshotReplacesOnlyAWholeFileItMayReplace) {
    // Pipes were opened and waited on before: this ends a hang.
    alarm(20);
    make_window("snap", 0, 0, 100, 80);
    host::pump_until_idle();
    // The process number keeps runs at the same time out of each other's folder.
    std::string dir = ::testing::TempDir() + "plat_snap_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string file = dir + "/snap.png";
    ASSERT_EQ(host::snapshot_png(file), 1);
    const std::string first = file_bytes(file);
    // The file must be larger than the 100 byte limit set below, or that limit would not make the
    // write fail.
    ASSERT_GT(first.size(), 100u);

    // A disk that takes no more than 100 bytes of a file: the snapshot
    // fails and the old one stays whole, without a temporary file left.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old, lim;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    lim = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    lim.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    EXPECT_EQ(host::snapshot_png(file), 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    // Comparing inside EXPECT_TRUE keeps the binary content of the files out of the failure
    // message.
    EXPECT_TRUE(file_bytes(file) == first);
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"snap.png"});

    // Named after something that is no regular file: a pipe, a link to a
    // device, a device node of its own (root only).  Nothing is written,
    // nothing removed.
    ASSERT_EQ(mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/full", (dir + "/full.png").c_str()), 0);
    // Making a device node usually needs root, so when this fails the node's checks are left out.
    bool node = mknod((dir + "/node.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    for (const char *name : {"pipe.png", "full.png", "node.png"}) {
        if (std::string(name) == "node.png" && !node) continue;
        EXPECT_EQ(host::snapshot_png(dir + "/" + name), 0) << name;
    }
    struct stat st;
    EXPECT_EQ(stat((dir + "/pipe.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // lstat looks at the link itself; stat would follow it to the device.
    EXPECT_EQ(lstat((dir + "/full.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (node) {
        EXPECT_EQ(stat((dir + "/node.png").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // Through a link to a file: the file is replaced, the link stays a link.
    ASSERT_EQ(symlink("snap.png", (dir + "/link.png").c_str()), 0);
    // The mode is set to a chosen value so that the check below can tell that the replaced file
    // kept it.
    chmod(file.c_str(), 0640);
    EXPECT_EQ(host::snapshot_png(dir + "/link.png"), 1);
    EXPECT_EQ(lstat((dir + "/link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Cancels the alarm, which would otherwise go off during a later test.
    alarm(0);
    // rmdir takes only an empty folder, so the entries are removed first.
    for (const std::string &n : folder_names(dir)) unlink((dir + "/" + n).c_str());
    rmdir(dir.c_str());
}

TEST_F(Gdi, WidePenOutlineIsTheShapeWornAwayByThePen) {
    // The outline of a pen of width w holds the shape's pixels that lie
    // within w steps (left, right, up, down) of the outside; the rest is
    // the brush.  The shape itself is what a null pen fills.
    struct Case {
        bool ellipse;
        int16_t l, t, r, b, cw, ch, pen;
    } cases[] = {
        {true, 2, 3, 40, 30, 0, 0, 3},       {true, 0, 0, 120, 120, 0, 0, 9}, {false, 5, 5, 60, 50, 20, 14, 4},
        {false, 10, 10, 110, 40, 30, 30, 6}, {true, 1, 1, 119, 90, 0, 0, 40}, {true, 10, 10, 30, 16, 0, 0, 5},
        {false, 3, 3, 100, 100, 0, 0, 60},   {false, 0, 0, 7, 120, 3, 3, 2},
    };
    // All the shapes above fit into 120 by 120, so no part of an outline is cut off by the bitmap.
    const int16_t S = 120;
    HDC mdc = CreateCompatibleDC(dc);
    HBITMAP mbm = CreateCompatibleBitmap(dc, S, S);
    HGDIOBJ obm = SelectObject(mdc, mbm);
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ ob = SelectObject(mdc, blue);
    RECT all{0, 0, S, S};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.l) + "," + std::to_string(c.t) + " pen " + std::to_string(c.pen));
        // Draws the case's shape with whatever pen is selected: first the null pen to record the
        // shape, then the red pen to be checked.
        auto shape = [&] {
            if (c.ellipse)
                Ellipse(mdc, c.l, c.t, c.r, c.b);
            else
                RoundRect(mdc, c.l, c.t, c.r, c.b, c.cw, c.ch);
        };
        FillRect(mdc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ op = SelectObject(mdc, GetStockObject(NULL_PEN));
        shape();
        // One flag per pixel, row by row, for the shape the null pen filled.
        std::vector<char> in(size_t(S) * S);
        for (int16_t y = 0; y < S; ++y)
            for (int16_t x = 0; x < S; ++x) in[size_t(y) * S + size_t(x)] = GetPixel(mdc, x, y) == kBlue;
        // Points beyond the bitmap count as outside, so a shape that touches the bitmap's edge has
        // its outline there too. The range tests must come before the index.
        auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < S && y < S && in[size_t(y) * S + size_t(x)];
        };
        FillRect(mdc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HPEN pen = CreatePen(PS_SOLID, c.pen, kRed);
        SelectObject(mdc, pen);
        shape();
        for (int16_t y = 0; y < S; ++y)
            for (int16_t x = 0; x < S; ++x) {
                if (!inside(x, y)) {
                    ASSERT_EQ(GetPixel(mdc, x, y), kWhite) << x << "," << y;
                    continue;
                }
                bool inner = true;
                // Walks the diamond |d| + |e| <= pen around the pixel and stops at the first point
                // outside the shape. With a pen of 3 on a long straight left edge, the third
                // column still reaches the outside in three steps and is red; the fourth does not
                // and belongs to the brush.
                for (int d = -c.pen; d <= c.pen && inner; ++d)
                    for (int e = -(c.pen - std::abs(d)); e <= c.pen - std::abs(d) && inner; ++e)
                        inner = inside(x + e, y + d);
                ASSERT_EQ(GetPixel(mdc, x, y), inner ? kBlue : kRed) << x << "," << y;
            }
        // The old pen goes back at the end of each case, so that the red one can be deleted and
        // the next case starts as this one did.
        SelectObject(mdc, op);
        DeleteObject(pen);
    }
    SelectObject(mdc, ob);
    SelectObject(mdc, obm);
    DeleteObject(blue);
    DeleteObject(mbm);
    DeleteDC(mdc);
}

TEST_F(Gdi, WidePensOverHugeShapesDrawOnlyWhatTheClipShows) {
    // Each of these took seconds: the guard ends a run that does.
    alarm(10);
    HBRUSH blue = CreateSolidBrush(kBlue);
    HGDIOBJ ob = SelectObject(dc, blue);
    RECT all{0, 0, 64, 64};
    HPEN huge = CreatePen(PS_SOLID, 32767, kRed);
    HPEN wide = CreatePen(PS_SOLID, 1000, kRed);
    std::string full;
    // Laid out like the result of picture: 64 rows of '#', each with its newline.
    for (int i = 0; i < 64; ++i) full += std::string(64, '#') + "\n";
    for (int round = 0; round < 3; ++round) {
        // A pen wider than half the shape: all outline.
        HGDIOBJ op = SelectObject(dc, huge);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // The centre is at (0,0) and 32767 from the edge, no more than the pen's width, so nothing
        // is left to the brush.
        EXPECT_TRUE(Ellipse(dc, -32767, -32767, 32767, 32767));
        EXPECT_EQ(picture(0, 0, 64, 64, kRed), full);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(RoundRect(dc, -32767, -32767, 32767, 32767, 32767, 32767));
        EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
        EXPECT_EQ(GetPixel(dc, 63, 63), kRed);
        // Lines of such pens.
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        MoveTo(dc, -32767, -32767);
        // The line passes through the bitmap along its diagonal, and the pen is wide enough to
        // cover the corner (63,0) as well.
        EXPECT_TRUE(LineTo(dc, 32767, 32767));
        EXPECT_EQ(GetPixel(dc, 63, 0), kRed);
        // A pen of 1000 round the huge shape leaves its middle to the brush.
        SelectObject(dc, wide);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // The bitmap lies near the centre, far more than 1000 from the edge, so only the brush
        // shows.
        EXPECT_TRUE(Ellipse(dc, -32767, -32767, 32767, 32767));
        EXPECT_EQ(picture(0, 0, 64, 64, kBlue), full);
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // The left edge is at -500, so column 0 is 500 pixels in and still belongs to the outline.
        // With the edge at -2000, as in the next call, it belongs to the brush.
        EXPECT_TRUE(RoundRect(dc, -500, -2000, 32000, 32000, 100, 100));
        EXPECT_EQ(GetPixel(dc, 0, 32), kRed);  // within 1000 of its left edge
        EXPECT_TRUE(RoundRect(dc, -2000, -2000, 32000, 32000, 100, 100));
        EXPECT_EQ(GetPixel(dc, 0, 32), kBlue);
        SelectObject(dc, op);
    }
    // Only the clip is drawn.
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HRGN clip = CreateRectRgn(10, 10, 20, 20);
    SelectClipRgn(dc, clip);
    SelectObject(dc, huge);
    Ellipse(dc, -32767, -32767, 32767, 32767);
    // The clip is removed before the pixels outside it are read, as they would not read as white
    // otherwise.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetPixel(dc, 15, 15), kRed);
    // The clip holds columns 10 to 19, so 9 and 20 are its nearest neighbours on either side.
    EXPECT_EQ(GetPixel(dc, 9, 15), kWhite);
    EXPECT_EQ(GetPixel(dc, 20, 15), kWhite);
    DeleteObject(clip);
    // The huge pen is still selected and has to be displaced before it can be deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, ob);
    DeleteObject(huge);
    DeleteObject(wide);
    DeleteObject(blue);
    alarm(0);
}

}  // namespace
