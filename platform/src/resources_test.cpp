// Resources and DIBs: drawn pictures registered per instance, found,
// loaded and freed; packed DIBs of every depth drawn against pixel tables;
// headers that lie about their size; the program's icon.
#include <cstring>

#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// Written as 0xRRGGBB, the order that at() returns; a COLORREF has red in its lowest byte.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// A packed DIB in a global block: header, colour table, rows bottom-up.
struct Dib {
    // Owns a locked block for its lifetime; info and bits point into it. It must not be copied,
    // since both copies would free the same handle.
    HGLOBAL h = 0;
    BITMAPINFO *info = nullptr;
    uint8_t *bits = nullptr;
    // The rows in top must number height and hold w values each; nothing here checks that.
    Dib(int32_t w, int32_t height, int bpp, std::vector<uint32_t> table,
        const std::vector<std::vector<uint32_t>> &top) {
        // Five pixels take 4 bytes a row at 1 or 4 bits, 8 at 8 bits and 16 at 24 bits.
        size_t stride = size_t(((w * bpp + 31) / 32) * 4);
        size_t head = 40 + table.size() * 4;
        // The block is just as large as the DIB needs, so a header that later claims more points
        // past its end. GHND clears it, which the ORed pixels below rely on.
        h = GlobalAlloc(GHND, DWORD(head + stride * size_t(height)));
        auto *p = static_cast<uint8_t *>(GlobalLock(h));
        info = reinterpret_cast<BITMAPINFO *>(p);
        BITMAPINFOHEADER &bh = info->bmiHeader;
        bh.biSize = 40;
        bh.biWidth = w;
        bh.biHeight = height;
        bh.biPlanes = 1;
        bh.biBitCount = WORD(bpp);
        bh.biClrUsed = DWORD(table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            // Each table entry is stored blue first, and its fourth byte stays 0.
            p[40 + i * 4] = uint8_t(table[i]);
            p[41 + i * 4] = uint8_t(table[i] >> 8);
            p[42 + i * 4] = uint8_t(table[i] >> 16);
        }
        bits = p + head;
        // top holds, for each row from the top, the colour-table index (or
        // the colour itself for 24 bits) of each pixel
        for (int32_t y = 0; y < height; ++y) {
            // The last row of top goes to the start of the bits.
            uint8_t *row = bits + size_t(height - 1 - y) * stride;
            for (int32_t x = 0; x < w; ++x) {
                uint32_t v = top[size_t(y)][size_t(x)];
                switch (bpp) {
                case 24:
                    row[x * 3] = uint8_t(v);
                    row[x * 3 + 1] = uint8_t(v >> 8);
                    row[x * 3 + 2] = uint8_t(v >> 16);
                    break;
                case 8: row[x] = uint8_t(v); break;
                case 4: row[x / 2] = uint8_t(row[x / 2] | (v << ((x & 1) ? 0 : 4))); break;
                default: row[x / 8] = uint8_t(row[x / 8] | (v << (7 - (x & 7)))); break;
                }
            }
        }
    }
    ~Dib() {
        GlobalUnlock(h);
        GlobalFree(h);
    }
};

class Dibs : public MemoryDcTest {
protected:
    Dibs() : MemoryDcTest(16, 8) {}
    // Turns GetPixel's COLORREF into 0xRRGGBB, so that results compare directly with the constants
    // above.
    uint32_t at(int16_t x, int16_t y) {
        COLORREF c = GetPixel(dc, x, y);
        return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    }
};

TEST_F(Dibs, EveryDepthDrawsItsRowsBottomUpThroughItsColourTable) {
    // 5 x 3, an odd width so that every row has padding
    const std::vector<std::vector<uint32_t>> idx = {{0, 1, 2, 1, 0}, {1, 1, 1, 1, 1}, {2, 0, 0, 0, 2}};
    // Three entries are fewer than 4 or 8 bits could address, so biClrUsed decides where the
    // pixels begin.
    const std::vector<uint32_t> table = {kRed, kGreen, kBlue};
    struct Case {
        int bpp;
        std::vector<uint32_t> table;
        std::vector<std::vector<uint32_t>> top;
    };
    const Case cases[] = {
        {1, {kBlack, kWhite}, {{0, 1, 0, 1, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 1}}},
        {4, table, idx},
        {8, table, idx},
        {24,
         {},
         {{kRed, kGreen, kBlue, kGreen, kRed},
          {kGreen, kGreen, kGreen, kGreen, kGreen},
          {kBlue, kRed, kRed, kRed, kBlue}}},
    };
    for (const Case &c : cases) {
        RECT all{0, 0, 16, 8};
        // Wipes the previous depth's picture, which would otherwise make a case that draws nothing
        // pass.
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        Dib d(5, 3, c.bpp, c.table, c.top);
        // The result is the number of scan lines taken. The picture covers columns 2 to 6 and rows
        // 1 to 3.
        EXPECT_EQ(SetDIBitsToDevice(dc, 2, 1, 5, 3, 0, 0, 0, 3, d.bits, d.info, DIB_RGB_COLORS), 3) << c.bpp;
        for (int16_t y = 0; y < 3; ++y)
            for (int16_t x = 0; x < 5; ++x) {
                uint32_t v = c.top[size_t(y)][size_t(x)];
                uint32_t want = c.bpp == 24 ? v : c.table[v];
                EXPECT_EQ(at(int16_t(2 + x), int16_t(1 + y)), want) << c.bpp << " bits at " << x << "," << y;
            }
        // These three points lie directly beside and below the picture, so row padding drawn as
        // pixels would show.
        EXPECT_EQ(at(1, 1), kWhite) << "nothing left of the picture";
        EXPECT_EQ(at(7, 1), kWhite) << "nothing right of it";
        EXPECT_EQ(at(2, 4), kWhite) << "nothing below it";
        // the same DIB as a bitmap
        HBITMAP bm = CreateDIBitmap(dc, &d.info->bmiHeader, CBM_INIT, d.bits, d.info, DIB_RGB_COLORS);
        ASSERT_NE(bm, 0);
        BITMAP info{};
        EXPECT_EQ(GetObject(bm, sizeof info, &info), int16_t(sizeof info));
        EXPECT_EQ(info.bmWidth, 5);
        EXPECT_EQ(info.bmHeight, 3);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old2 = SelectObject(mem, bm);
        BitBlt(dc, 10, 4, 5, 3, mem, 0, 0, SRCCOPY);
        // The bitmap leaves the memory DC before both are deleted.
        SelectObject(mem, old2);
        DeleteDC(mem);
        DeleteObject(bm);
        // The first and last pixels of the copy, at (10, 4) and (10 + 4, 4 + 2), show that it is
        // neither flipped nor shifted.
        EXPECT_EQ(at(10, 4), c.bpp == 24 ? c.top[0][0] : c.table[c.top[0][0]]);
        EXPECT_EQ(at(14, 6), c.bpp == 24 ? c.top[2][4] : c.table[c.top[2][4]]);
    }
}

TEST_F(Dibs, ASourceRectangleAndABandOfScanLinesDrawOnlyTheirPart) {
    // 4 x 4, row r from the top in colour index r
    const std::vector<std::vector<uint32_t>> top = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    Dib d(4, 4, 8, {kRed, kGreen, kBlue, kBlack}, top);
    // the 2 x 2 square whose lower-left corner is the DIB's (1, 1): rows 1 and 2 from the top
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 1, 1, 0, 4, d.bits, d.info, DIB_RGB_COLORS), 4);
    // Counted from the bottom, source rows 1 and 2 are blue and green, so green lands on top with
    // blue under it. The call still returns 4: it counts the lines supplied, not the lines
    // visible.
    EXPECT_EQ(at(0, 0), kGreen);
    EXPECT_EQ(at(1, 1), kBlue);
    EXPECT_EQ(at(2, 0), kWhite);
    EXPECT_EQ(at(0, 2), kWhite);
    // only the bottom scan line is in the bits given (scan 0 = the bottom row)
    RECT all{0, 0, 16, 8};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    const uint8_t *bottom = d.bits;
    // A band of one line starting at scan 0 holds the black bottom row, which belongs at y = 3 of
    // the 4-row target. The rows above it must stay as they were.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 1, bottom, d.info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(at(0, 3), kBlack);
    EXPECT_EQ(at(0, 2), kWhite);
    EXPECT_EQ(at(0, 0), kWhite);
}

TEST_F(Dibs, PaletteIndicesLookUpTheSelectedPalette) {
    // LOGPALETTE already contains one entry, so room for one more makes two.
    LOGPALETTE *lp = static_cast<LOGPALETTE *>(malloc(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)));
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    lp->palPalEntry[0] = PALETTEENTRY{0, 0, 255, 0};
    lp->palPalEntry[1] = PALETTEENTRY{255, 255, 0, 0};
    HPALETTE pal = CreatePalette(lp);
    free(lp);
    HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
    // a 2 x 1 DIB whose "colour table" holds the palette indices 1 and 0
    HGLOBAL h = GlobalAlloc(GHND, 40 + 4 + 4);
    auto *p = static_cast<uint8_t *>(GlobalLock(h));
    auto *bi = reinterpret_cast<BITMAPINFO *>(p);
    bi->bmiHeader = BITMAPINFOHEADER{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of colours. Pixel value 0
    // reads index 1, which is yellow, and pixel value 1 reads index 0, which is blue.
    WORD idx[2] = {1, 0};
    memcpy(p + 40, idx, 4);
    p[44] = 0;
    p[45] = 1;
    // Two entries of 2 bytes end at 44, so the pixels start there and not at 48.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, p + 44, bi, DIB_PAL_COLORS), 1);
    EXPECT_EQ(at(0, 0), 0xFFFF00u);
    EXPECT_EQ(at(1, 0), 0x0000FFu);
    // The palette is taken out of the DC before it is deleted.
    SelectPalette(dc, oldPal, FALSE);
    DeleteObject(pal);
    GlobalUnlock(h);
    GlobalFree(h);
}

// Every case spoils one field of an otherwise good 2 x 2 DIB of 56 bytes: 40 of header, 8 of table
// and two rows of 4. Drawing and bitmap creation must both refuse it.
TEST_F(Dibs, HeadersThatAreNoDibOrClaimMoreThanTheirBlockFail) {
    const std::vector<std::vector<uint32_t>> top = {{0, 1}, {1, 0}};
    struct Case {
        const char *what;
        void (*spoil)(BITMAPINFOHEADER &);
    };
    const Case cases[] = {
        {"more rows than the block holds", [](BITMAPINFOHEADER &h) { h.biHeight = 2000; }},
        {"wider than the block holds", [](BITMAPINFOHEADER &h) { h.biWidth = 4000; }},
        {"an image size smaller than its rows", [](BITMAPINFOHEADER &h) { h.biSizeImage = 4; }},
        {"more colours than 8 bits", [](BITMAPINFOHEADER &h) { h.biClrUsed = 257; }},
        {"a colour table past the block", [](BITMAPINFOHEADER &h) { h.biClrUsed = 200; }},
        {"16 bits per pixel", [](BITMAPINFOHEADER &h) { h.biBitCount = 16; }},
        {"run-length coded", [](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE8; }},
        {"top-down", [](BITMAPINFOHEADER &h) { h.biHeight = -2; }},
        {"no width", [](BITMAPINFOHEADER &h) { h.biWidth = 0; }},
        {"an old core header", [](BITMAPINFOHEADER &h) { h.biSize = 12; }},
        {"two planes", [](BITMAPINFOHEADER &h) { h.biPlanes = 2; }},
    };
    for (const Case &c : cases) {
        Dib d(2, 2, 8, {kRed, kGreen}, top);
        c.spoil(d.info->bmiHeader);
        // as pictures draw a DIB: all its scan lines, as many as its header says
        UINT scans = UINT(std::max<LONG>(d.info->bmiHeader.biHeight, 1));
        EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, scans, d.bits, d.info, DIB_RGB_COLORS), 0) << c.what;
        EXPECT_EQ(CreateDIBitmap(dc, &d.info->bmiHeader, CBM_INIT, d.bits, d.info, DIB_RGB_COLORS), 0) << c.what;
        // A refused DIB must not have drawn a part of itself first.
        EXPECT_EQ(at(0, 0), kWhite) << c.what;
    }
    // a header that does not fit its block at all
    HGLOBAL tiny = GlobalAlloc(GHND, 20);
    // 20 bytes are fewer than the 40 of the header, so the block's size has to be checked before
    // the header's fields are read.
    auto *bi = static_cast<BITMAPINFO *>(GlobalLock(tiny));
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, bi, bi, DIB_RGB_COLORS), 0);
    GlobalUnlock(tiny);
    GlobalFree(tiny);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, nullptr, nullptr, DIB_RGB_COLORS), 0);
    Dib ok(2, 2, 8, {kRed, kGreen}, top);
    // The DIB itself is good here, so only the last argument, and in the next call the unknown DC
    // handle, can cause the failure.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, ok.bits, ok.info, 7), 0) << "no such colour use";
    EXPECT_EQ(SetDIBitsToDevice(0x7777, 0, 0, 2, 2, 0, 0, 0, 2, ok.bits, ok.info, DIB_RGB_COLORS), 0);
}

// ---- resources

const char *const kArrowRows[] = {
    "..#..",
    ".###.",
    "#####",
};
const host::ArtColor kArrowColors[] = {{'.', 0xC0C0C0}, {'#', 0x000080}};
// Width 5, height 3, 4 bits, then the two colours and the rows.
const host::PixelArt kArrow = {5, 3, 4, kArrowColors, 2, kArrowRows};

const char *const kIconRows[] = {
    "  ##",
    " #RR",
    "#RRR",
    "#RRR",
};
const host::ArtColor kIconColors[] = {{' ', host::kClear}, {'#', 0x000000}, {'R', 0xFF0000}};
// The blank is the transparent colour, so the upper left corner of the icon lets the background
// through.
const host::PixelArt kIcon = {4, 4, 4, kIconColors, 3, kIconRows};

// Registers a bitmap by number, the same bitmap by name, and an icon, all under one arbitrary
// instance value that the tests use as the owner.
class Resources : public Dibs {
protected:
    const HINSTANCE inst = 0x2345;
    void SetUp() override {
        Dibs::SetUp();
        const host::ResourceDef defs[] = {
            {RT_BITMAP, MAKEINTRESOURCE(510), &kArrow, nullptr, 0},
            {RT_BITMAP, "Tbb1027", &kArrow, nullptr, 0},
            {RT_ICON, MAKEINTRESOURCE(1), &kIcon, nullptr, 0},
        };
        ASSERT_EQ(host::add_resources(inst, defs, 3), 1);
    }
};

TEST_F(Resources, ABitmapIsFoundByIdOrNameLoadedOnceAndFreedWithItsLastUse) {
    HRSRC byId = FindResource(inst, MAKEINTRESOURCE(510), RT_BITMAP);
    ASSERT_NE(byId, 0);
    EXPECT_EQ(FindResource(inst, "#510", RT_BITMAP), byId);
    EXPECT_NE(FindResource(inst, "tbb1027", RT_BITMAP), 0) << "names are compared without case";
    EXPECT_EQ(FindResource(inst, MAKEINTRESOURCE(511), RT_BITMAP), 0);
    EXPECT_EQ(FindResource(inst, MAKEINTRESOURCE(510), RT_ICON), 0);
    EXPECT_EQ(FindResource(HINSTANCE(inst + 1), MAKEINTRESOURCE(510), RT_BITMAP), 0) << "another instance's";
    // The header, two colours of 4 bytes and three rows of 4 bytes: 60 in all.
    EXPECT_EQ(SizeofResource(inst, byId), 40u + 2 * 4 + 3 * 4);
    // Taken before the first load, so that the counts below show when the shared block appears and
    // goes.
    int32_t blocks = host::live_global_blocks();
    HGLOBAL g = LoadResource(inst, byId);
    ASSERT_NE(g, 0);
    // The second load returns the same block and raises its use count to 2, which is why two
    // FreeResource calls follow.
    EXPECT_EQ(LoadResource(inst, byId), g);
    auto *bi = static_cast<BITMAPINFO *>(LockResource(g));
    ASSERT_NE(bi, nullptr);
    EXPECT_EQ(bi->bmiHeader.biWidth, 5);
    EXPECT_EQ(bi->bmiHeader.biHeight, 3);
    EXPECT_EQ(bi->bmiHeader.biBitCount, 4);
    EXPECT_EQ(bi->bmiHeader.biClrUsed, 2u);
    // GlobalFree returns the handle itself when it fails.
    EXPECT_EQ(GlobalFree(g), g) << "a resource goes with FreeResource";
    // drawn the way pictures draw their DIBs
    const uint8_t *bits = reinterpret_cast<const uint8_t *>(bi) + 40 + 2 * 4;
    EXPECT_EQ(SetDIBitsToDevice(dc, 3, 2, 5, 3, 0, 0, 0, 3, bits, bi, DIB_RGB_COLORS), 3);
    // The arrow is drawn at (3, 2), so the '#' in the middle of its top row lands at (5, 2) and
    // its full bottom row starts at (3, 4).
    EXPECT_EQ(at(5, 2), 0x000080u);
    EXPECT_EQ(at(3, 2), 0xC0C0C0u);
    EXPECT_EQ(at(3, 4), 0x000080u);
    UnlockResource(g);
    // FALSE means the call succeeded. One use is left, so the block is still counted on the next
    // line.
    EXPECT_FALSE(FreeResource(g));
    EXPECT_EQ(host::live_global_blocks(), blocks + 1);
    EXPECT_FALSE(FreeResource(g));
    EXPECT_EQ(host::live_global_blocks(), blocks);
    EXPECT_TRUE(FreeResource(g)) << "freed already";
    EXPECT_EQ(LockResource(g), nullptr);
    // LoadBitmap gives a bitmap of its own each time
    HBITMAP a = LoadBitmap(inst, "Tbb1027"), b = LoadBitmap(inst, MAKEINTRESOURCE(510));
    ASSERT_NE(a, 0);
    EXPECT_NE(a, b);
    BITMAP info{};
    GetObject(a, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(LoadBitmap(inst, "Tbb9999"), 0);
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(510)), 0);
    DeleteObject(a);
    DeleteObject(b);
}

TEST_F(Resources, DrawingsThatContradictThemselvesAreRefusedWhole) {
    const char *const shortRow[] = {"..#..", ".##", "#####"};
    const char *const strange[] = {"..#..", ".#x#.", "#####"};
    // The rows do not use these keys, but the colour count is checked before the rows are read, so
    // three colours in 1 bit is the reason for the refusal.
    const host::ArtColor many[] = {{'a', 1}, {'b', 2}, {'c', 3}};
    // '#' has no colour here either; the repeated key is found first.
    const host::ArtColor twice[] = {{'.', 1}, {'.', 2}};
    const host::ArtColor clear[] = {{'.', host::kClear}, {'#', 0}};
    struct Case {
        const char *what;
        host::PixelArt art;
        LPCSTR type;
    };
    const Case cases[] = {
        {"a short row", {5, 3, 4, kArrowColors, 2, shortRow}, RT_BITMAP},
        {"a pixel of no colour", {5, 3, 4, kArrowColors, 2, strange}, RT_BITMAP},
        {"three colours in one bit", {5, 3, 1, many, 3, kArrowRows}, RT_BITMAP},
        {"a key twice", {5, 3, 4, twice, 2, kArrowRows}, RT_BITMAP},
        {"transparent in a bitmap", {5, 3, 4, clear, 2, kArrowRows}, RT_BITMAP},
        {"3 bits", {5, 3, 3, kArrowColors, 2, kArrowRows}, RT_BITMAP},
        {"a drawing of a dialog", {5, 3, 4, kArrowColors, 2, kArrowRows}, RT_DIALOG},
    };
    for (const Case &c : cases) {
        // The good entry comes first on purpose: if entries were registered as they are read,
        // "Fine" would be found after the failure.
        const host::ResourceDef defs[] = {
            {RT_BITMAP, "Fine", &kArrow, nullptr, 0},
            {c.type, MAKEINTRESOURCE(700), &c.art, nullptr, 0},
        };
        EXPECT_EQ(host::add_resources(inst, defs, 2), 0) << c.what;
        EXPECT_EQ(FindResource(inst, "Fine", RT_BITMAP), 0) << c.what << ": nothing registered";
    }
}

TEST_F(Resources, ABitmapResourceWhoseHeaderLiesLoadsAsNothing) {
    // the header says 100 x 100 at 8 bits; the bytes hold 2 x 2
    std::vector<uint8_t> bytes(40 + 8 + 8, 0);
    BITMAPINFOHEADER h{40, 100, 100, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    memcpy(bytes.data(), &h, sizeof h);
    const host::ResourceDef def = {RT_BITMAP, MAKEINTRESOURCE(900), nullptr, bytes.data(), DWORD(bytes.size())};
    // Given bytes are registered without a look at their header, so this succeeds and the lie has
    // to be caught at use.
    ASSERT_EQ(host::add_resources(inst, &def, 1), 1);
    EXPECT_EQ(LoadBitmap(inst, MAKEINTRESOURCE(900)), 0);
    HGLOBAL g = LoadResource(inst, FindResource(inst, MAKEINTRESOURCE(900), RT_BITMAP));
    auto *bi = static_cast<BITMAPINFO *>(LockResource(g));
    // The same header drawn straight from the loaded block must fail as well. The pixels start at
    // 48, after the header and two colours.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 100, 100, 0, 0, 0, 100, reinterpret_cast<uint8_t *>(bi) + 48, bi,
                                DIB_RGB_COLORS),
              0);
    UnlockResource(g);
    FreeResource(g);
}

TEST_F(Resources, TheProgramsIconDrawsThroughItsMaskAndIsLoadedOnce) {
    HICON ic = LoadIcon(inst, MAKEINTRESOURCE(1));
    ASSERT_NE(ic, 0);
    // Unlike LoadBitmap, a second LoadIcon returns the same handle.
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(1)), ic);
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(2)), 0);
    EXPECT_NE(LoadIcon(0, IDI_APPLICATION), 0);
    RECT all{0, 0, 16, 8};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Green is no colour of the icon, so a green pixel afterwards can only be background.
    FillRect(dc, &all, green);
    DeleteObject(green);
    EXPECT_TRUE(DrawIcon(dc, 1, 1, ic));
    EXPECT_EQ(at(1, 1), kGreen) << "transparent";
    // With the icon at (1, 1), (3, 1) is its pixel (2, 0), (4, 2) is (3, 1) and (1, 3) is (0, 2).
    // It ends at column 4, so column 5 keeps the background.
    EXPECT_EQ(at(3, 1), kBlack);
    EXPECT_EQ(at(4, 2), kRed);
    EXPECT_EQ(at(1, 3), kBlack);
    EXPECT_EQ(at(5, 1), kGreen) << "right of the icon";
    EXPECT_FALSE(DrawIcon(dc, 0, 0, 0x7777));
}

}  // namespace
