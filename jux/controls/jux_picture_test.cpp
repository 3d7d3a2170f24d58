// Pictures: the packed-DIB helpers on made-up headers, loading and
// releasing resources, the picture as a control and as an image in the
// window's trash can, and what the painter and the tiled update put into
// the window's PixMap.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include <cstring>
#include <vector>

using namespace jux::testing;

namespace {

// A packed DIB of a header alone, followed by room for a colour table and
// bits, as the helpers read it.
struct FakeDib {
    win::BITMAPINFOHEADER h{};
    uint8_t rest[2048] = {};
    FakeDib(int32_t w, int32_t hgt, uint16_t bits, uint32_t used = 0, uint32_t compression = 0) {
        h.biSize = sizeof h;
        h.biWidth = w;
        h.biHeight = hgt;
        h.biPlanes = 1;
        h.biBitCount = bits;
        h.biCompression = compression;
        h.biClrUsed = used;
    }
};

TEST(PictureDib, ColoursTablesAndSizesOfMadeUpHeaders) {
    struct Case {
        uint16_t bits;
        uint32_t used, compression;
        uint32_t colours, table;
    };
    const Case cases[] = {
        {1, 0, 0, 2, 8},     {4, 0, 0, 16, 64},   {8, 0, 0, 256, 1024}, {24, 0, 0, 0, 0},
        {8, 5, 0, 5, 20},    {16, 0, 0, 0, 0},    {32, 0, 0, 0, 0},     {16, 0, 3, 0, 12},
        {32, 0, 3, 0, 12},   {24, 0, 3, 0, 0},
    };
    for (const Case &c : cases) {
        FakeDib d(3, 2, c.bits, c.used, c.compression);
        EXPECT_EQ(jux_dib_num_colors_(&d), c.colours) << c.bits << " bits, " << c.used << " used";
        EXPECT_EQ(jux_dib_palette_size_(&d), c.table) << c.bits << " bits, compression " << c.compression;
        EXPECT_EQ(jux_dib_bits_(&d), reinterpret_cast<char *>(&d) + 40 + c.table);
    }
    // 3 x 2 at 24 bits: rows of 9 bytes padded to 12.  The total writes the
    // size of the bits back into a header that had 0.
    FakeDib d(3, 2, 24);
    EXPECT_EQ(jux_dib_image_size_(&d), 24u);
    EXPECT_EQ(jux_dib_size_(&d), 40u + 24u);
    EXPECT_EQ(d.h.biSizeImage, 24u);
    d.h.biSizeImage = 100;  // a size given stays
    EXPECT_EQ(jux_dib_size_(&d), 140u);
    // Negative sizes and ones beyond 32 bits give no image.
    FakeDib negative(-3, 2, 24);
    EXPECT_EQ(jux_dib_image_size_(&negative), 0u);
    FakeDib huge(0x7FFFFFFF, 0x7FFFFFFF, 32);
    EXPECT_EQ(jux_dib_image_size_(&huge), 0u);
    for (auto v : {jux_dib_num_colors_(nullptr), jux_dib_palette_size_(nullptr), jux_dib_image_size_(nullptr),
                   jux_dib_size_(nullptr)})
        EXPECT_EQ(v, 0u);
    EXPECT_EQ(jux_dib_bits_(nullptr), nullptr);
    EXPECT_EQ(jux_dib_make_palette_(nullptr, 4), 0u);
}

// Whether a DIB may be drawn from a block of a given size.
TEST(PictureDib, OnlyAHeaderThatFitsItsBlockIsDrawn) {
    struct Case {
        const char *name;
        FakeDib dib;
        uint32_t size;
        int16_t fits;
    };
    const Case cases[] = {
        {"4 bits, exact", FakeDib(3, 2, 4), 40 + 64 + 8, 1},
        {"4 bits, one byte short", FakeDib(3, 2, 4), 40 + 64 + 7, 0},
        {"24 bits", FakeDib(3, 2, 24), 64, 1},
        {"negative width", FakeDib(-3, 2, 24), 1000, 0},
        {"negative height (top-down)", FakeDib(3, -2, 24), 1000, 0},
        {"zero width", FakeDib(0, 2, 24), 1000, 0},
        {"huge height", FakeDib(1, 0x10000, 8), 0xFFFFFFFF, 0},
        {"more colours than 4 bits name", FakeDib(3, 2, 4, 17), 2000, 0},
        {"8 bits, 256 colours used", FakeDib(1, 1, 8, 256), 40 + 1024 + 4, 1},
        {"colours beyond the block", FakeDib(1, 1, 8, 0x40000000), 0xFFFFFFFF, 0},
        {"2 bits per pixel", FakeDib(3, 2, 2), 2000, 0},
        {"block smaller than a header", FakeDib(3, 2, 24), 39, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(jux_dib_fits_(&c.dib, c.size), c.fits) << c.name;
    FakeDib big(3, 2, 24);
    big.h.biSize = 5000;  // a header that claims more than the block
    EXPECT_EQ(jux_dib_fits_(&big, 1000), 0);
    EXPECT_EQ(jux_dib_fits_(nullptr, 1000), 0);
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;
constexpr uint32_t kOdd = 0x123456, kTeal = 0x008080;

const win::host::ArtColor kColours[] = {{'r', kRed}, {'g', kGreen}, {'b', kBlue}, {'w', kWhite},
                                        {'k', kBlack}, {'o', kOdd},  {'t', kTeal}};
const char *const kRows4[] = {"rgbw", "kwrg", "bbrk"};
const char *const kRows8[] = {"otrgb", "kwwot"};
const char *const kTile[] = {"rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww",
                             "rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww", "rwwwwwwwww"};
const char *const kOther[] = {"gg", "gg"};
const win::host::PixelArt kArt4 = {4, 3, 4, kColours, 7, kRows4};
const win::host::PixelArt kArt8 = {5, 2, 8, kColours, 7, kRows8};
const win::host::PixelArt kArtTile = {10, 10, 4, kColours, 7, kTile};
const win::host::PixelArt kArtOther = {2, 2, 4, kColours, 7, kOther};

// A DIB whose header claims more colours than its block holds.
struct BadDib {
    win::BITMAPINFOHEADER h{sizeof(win::BITMAPINFOHEADER), 2, 2, 1, 8, 0, 0, 0, 0, 200, 0};
    uint8_t table[16] = {};
};
const BadDib kBad;

enum : uint16_t { kId4 = 601, kId8 = 602, kIdTile = 603, kIdOther = 604, kIdBad = 605, kIdMissing = 699 };

class Pictures : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const win::host::ResourceDef defs[] = {
            {win::RT_BITMAP, win::MAKEINTRESOURCE(kId4), &kArt4, nullptr, 0},
            {win::RT_BITMAP, win::MAKEINTRESOURCE(kId8), &kArt8, nullptr, 0},
            {win::RT_BITMAP, win::MAKEINTRESOURCE(kIdTile), &kArtTile, nullptr, 0},
            {win::RT_BITMAP, win::MAKEINTRESOURCE(kIdOther), &kArtOther, nullptr, 0},
            {win::RT_BITMAP, win::MAKEINTRESOURCE(kIdBad), nullptr, &kBad, sizeof kBad},
        };
        ASSERT_EQ(win::host::add_resources(jux_instance, defs, std::size(defs)), 1);
        w_ = make_window("ID-Pictures");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        blocks_ = win::host::live_global_blocks();
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    static Jux_Picture *pic(Dat_hdl h) { return static_cast<Jux_Picture *>(dat__tmp(h)); }
    Dat_hdl picture(uint32_t n1, uint32_t n2, int16_t bitmap_kind, Jux_bounds b, int16_t as_control = 1,
                    uint8_t look = 2) {
        Dat_hdl h = dat__new(sizeof(Jux_Picture), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Picture(h, "ID-Pic", top(), look, n1, n2, as_control, bitmap_kind, b, 1), h);
        return h;
    }
    bool in_group(Dat_hdl obj) const {
        Dat_hdl list = 0;
        JuxGetList(top(), &list);
        int16_t found = 0;
        obj_objs_find_(list, obj, &found);
        return found != 0;
    }
    void clear(uint32_t rgb = kWhite) {
        auto *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(w_)->pixmap));
        for (int16_t y = 0; y < 80; ++y)
            for (int16_t x = 0; x < 200; ++x)
                win::SetPixel(pm->pixmap.dc, x, y, win::RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    // The art's pixels at (x, y) of the PixMap: the first that differs,
    // as "x,y", or "" when all match.
    std::string differs(const win::host::PixelArt &art, int16_t x, int16_t y) const {
        for (int16_t r = 0; r < art.height; ++r)
            for (int16_t c = 0; c < art.width; ++c) {
                uint32_t want = 0;
                for (int i = 0; i < art.ncolors; ++i)
                    if (art.colors[i].key == art.rows[r][c]) want = art.colors[i].rgb;
                if (pixmap_at(w_, (int16_t)(x + c), (int16_t)(y + r)) != want)
                    return std::to_string(c) + "," + std::to_string(r);
            }
        return "";
    }
    Dat_hdl w_ = 0;
    int32_t blocks_ = 0;
};

// A palette of one entry per colour, with the flags given.
TEST_F(Pictures, ThePaletteHoldsTheColourTable) {
    FakeDib d(2, 2, 1);
    auto *q = reinterpret_cast<win::RGBQUAD *>(d.rest);
    q[0] = {0x10, 0x20, 0x30, 0};  // blue, green, red
    q[1] = {0xFF, 0x80, 0x00, 0};
    uint16_t pal = jux_dib_make_palette_(&d, 4);
    ASSERT_NE(pal, 0u);
    win::PALETTEENTRY e[2] = {};
    EXPECT_EQ(win::GetPaletteEntries(pal, 0, 2, e), 2u);
    EXPECT_EQ(e[0].peRed, 0x30);
    EXPECT_EQ(e[0].peBlue, 0x10);
    EXPECT_EQ(e[1].peGreen, 0x80);
    EXPECT_EQ(e[1].peFlags, 4);
    win::DeleteObject(pal);
}

// Equal names load the DIB resource once and free it once; two names load
// two; reloading releases what was loaded before; freeing gives all back.
TEST_F(Pictures, ResourcesAreLoadedAndFreedOnce) {
    Dat_hdl same = picture(kId4, kId4, 0, {0, 4, 0, 3});
    ASSERT_NE(pic(same)->pict1, 0u);
    EXPECT_EQ(pic(same)->pict2, pic(same)->pict1);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_ + 1);
    EXPECT_EQ(jux_free_(same), 1);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_);

    Dat_hdl two = picture(kId4, kId8, 0, {0, 4, 0, 3});
    EXPECT_NE(pic(two)->pict2, pic(two)->pict1);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_ + 2);
    ASSERT_EQ(JuxLoadPicture_(two, w_, kIdOther, 0, {}), 1);
    EXPECT_EQ(pic(two)->pict2, 0u);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_ + 1);
    EXPECT_EQ(jux_free_(two), 1);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_);

    // Bitmap kind: two device bitmaps, deleted with the picture.
    int32_t bitmaps = win::host::live_objects(win::OBJ_BITMAP);
    Dat_hdl bm = picture(kId4, kId8, 1, {0, 4, 0, 3});
    EXPECT_EQ(win::host::live_objects(win::OBJ_BITMAP), bitmaps + 2);
    ASSERT_EQ(JuxLoadPicture_(bm, w_, kIdOther, kIdMissing, {}), 1);
    EXPECT_EQ(win::host::live_objects(win::OBJ_BITMAP), bitmaps + 1);
    EXPECT_EQ(jux_free_(bm), 1);
    EXPECT_EQ(win::host::live_objects(win::OBJ_BITMAP), bitmaps);
}

// As a control a picture joins its container; as an image (as-control 0)
// it lives in the window's trash can, out of the container's list, and is
// freed with the window.
TEST_F(Pictures, AnImageLivesInTheWindowsTrash) {
    Dat_hdl ctl = picture(kId4, 0, 0, {0, 4, 0, 3});
    EXPECT_TRUE(in_group(ctl));
    Dat_hdl img = picture(kId8, 0, 0, {10, 15, 0, 2}, 0);
    EXPECT_FALSE(in_group(img));
    int16_t found = 0;
    ASSERT_EQ(JuxOutFound(w_, img, &found), 1);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(JuxNewIn(w_, img), 1);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(img, &owner), 1);
    EXPECT_EQ(owner, w_);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_ + 2);
    free_application();
    EXPECT_EQ(dat__peek(img), nullptr);
    EXPECT_EQ(win::host::live_global_blocks(), blocks_);
}

// The DIBs as they are drawn: every pixel of a 4-bit and an 8-bit
// picture, moved by the pitch; the second picture while the state is 2;
// a picture of a missing resource draws nothing and reports nothing.
TEST_F(Pictures, DibsAreDrawnPixelByPixel) {
    clear();
    Dat_hdl four = picture(kId4, kId8, 0, {10, 14, 5, 8});
    Dat_hdl eight = picture(kId8, 0, 0, {30, 35, 5, 7});
    ASSERT_EQ(JuxSetPitch(eight, 2, 1), 1);
    ASSERT_EQ(JuxUpdate(four), 1);
    ASSERT_EQ(JuxUpdate(eight), 1);
    EXPECT_EQ(differs(kArt4, 10, 5), "");
    EXPECT_EQ(differs(kArt8, 32, 6), "");
    EXPECT_EQ(pixmap_at(w_, 30, 5), kWhite);
    // The screen shows what the PixMap holds.
    EXPECT_EQ(screen_at(w_, 10, 5), kRed);
    widget_of(four)->state = 2;
    ASSERT_EQ(JuxUpdate(four), 1);
    EXPECT_EQ(differs(kArt8, 10, 5), "");
    // One palette for the picture, whatever the number of drawings, and
    // none left selected in the window.
    EXPECT_NE(pic(four)->palette, 0u);
    int32_t palettes = win::host::live_objects(win::OBJ_PAL);
    ASSERT_EQ(JuxUpdate(four), 1);
    EXPECT_EQ(win::host::live_objects(win::OBJ_PAL), palettes);
    EXPECT_EQ(rec(w_)->style.palette_selected, 0);
    jux_free_(four);
    EXPECT_EQ(win::host::live_objects(win::OBJ_PAL), palettes - 1);

    clear();
    Dat_hdl none = picture(kIdMissing, 0, 0, {50, 60, 5, 15});
    EXPECT_EQ(pic(none)->pict1, 0u);
    ASSERT_EQ(JuxUpdate(none), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 5), kWhite);
    EXPECT_EQ(count_reports("_N_Picture") + count_reports("jux_dib_draw_"), 0);
}

// A resource handle that is not one of the picture's draws nothing; a DIB
// whose header claims more than its resource holds is refused unread.
TEST_F(Pictures, ForeignHandlesAndBadHeadersDrawNothing) {
    clear();
    Dat_hdl a = picture(kId4, 0, 0, {10, 14, 5, 8});
    Dat_hdl b = picture(kId8, 0, 0, {30, 35, 5, 7});
    EXPECT_EQ(jux_dib_draw_(w_, a, pic(b)->pict1, 10, 5), 1);
    EXPECT_EQ(pixmap_at(w_, 10, 5), kWhite);
    EXPECT_EQ(jux_dib_draw_(w_, a, 0x7777, 10, 5), 1);
    EXPECT_EQ(pixmap_at(w_, 10, 5), kWhite);
    EXPECT_EQ(jux_dib_draw_(w_, a, pic(a)->pict1, 10, 5), 1);
    EXPECT_EQ(pixmap_at(w_, 10, 5), kRed);
    // Wrong classes for the window and the picture.
    EXPECT_EQ(jux_dib_draw_(a, a, pic(a)->pict1, 0, 0), 0);
    EXPECT_EQ(jux_dib_draw_(w_, w_, pic(a)->pict1, 0, 0), 0);

    Dat_hdl bad = picture(kIdBad, 0, 0, {60, 61, 5, 6});
    ASSERT_NE(pic(bad)->pict1, 0u);
    EXPECT_EQ(JuxUpdate(bad), 0);
    EXPECT_TRUE(logged("jux_dib_draw_", "the bitmap does not fit its resource!"));
    EXPECT_EQ(pixmap_at(w_, 60, 5), kWhite);
    EXPECT_EQ(win::GlobalFlags(pic(bad)->pict1) & win::GMEM_LOCKCOUNT, 0u);  // unlocked again
}

// A 10 x 10 picture tiled over 25 pixels: tiles at left, +10 and +20,
// clipped to the area, row after row; its bounds are kept; a device
// bitmap drawn inside the clip is stored in the window's picture store.
TEST_F(Pictures, TiledOverAnArea) {
    clear();
    Dat_hdl store = dat__new(sizeof(Jux_PixMap), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_PixMap(store, w_, 200, 0), store);
    rec(w_)->picture_pixmap = store;
    Dat_hdl p = picture(kIdTile, 0, 1, {0, 10, 0, 10});
    ASSERT_EQ(JuxSetMultiDraw(p, {100, 124, 20, 44}, 1), 1);
    Jux_bounds area = {};
    int16_t word = 0;
    ASSERT_EQ(JuxGetMultiDraw(p, &area, &word), 1);
    EXPECT_EQ(area.right, 124);
    EXPECT_EQ(word, 1);
    ASSERT_EQ(JuxUpdate(p), 1);
    std::vector<int16_t> red_columns;
    for (int16_t x = 95; x < 140; ++x)
        if (pixmap_at(w_, x, 25) == kRed) red_columns.push_back(x);
    EXPECT_EQ(red_columns, (std::vector<int16_t>{100, 110, 120}));
    for (int16_t y : {20, 30, 40, 44}) EXPECT_EQ(pixmap_at(w_, 120, y), kRed) << y;
    EXPECT_EQ(pixmap_at(w_, 125, 25), kWhite);  // clipped
    EXPECT_EQ(pixmap_at(w_, 120, 45), kWhite);
    EXPECT_EQ(pixmap_at(w_, 100, 19), kWhite);
    Jux_bounds b = {};
    ASSERT_EQ(JuxGetBounds(p, &b), 1);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.bottom, 10);
    EXPECT_EQ(pixmap_at(w_, 0, 0), kWhite);
    int16_t index = 0, stored = 0;
    ASSERT_EQ(JuxFindPict(rec(w_)->picture_pixmap, kIdTile, &index, &stored), 1);
    EXPECT_EQ(stored, 1);
    // Switched off, the picture is drawn once at its bounds.
    ASSERT_EQ(JuxSetMultiDraw(p, {100, 124, 20, 44}, 0), 1);
    ASSERT_EQ(JuxUpdate(p), 1);
    EXPECT_EQ(pixmap_at(w_, 0, 0), kRed);
}

// A picture without width covers nothing: drawn once, no endless walk.
TEST_F(Pictures, AnEmptyPictureIsNotTiled) {
    Dat_hdl p = picture(kIdTile, 0, 1, {5, 5, 0, 10});
    ASSERT_EQ(JuxSetMultiDraw(p, {0, 100, 0, 100}, 1), 1);
    EXPECT_EQ(JuxUpdate(p), 1);
}

TEST_F(Pictures, ClonesAndBadContainersAreRefused) {
    Dat_hdl p = picture(kId4, 0, 0, {0, 4, 0, 3});
    EXPECT_EQ(obj__clone(p), 0u);
    EXPECT_TRUE(logged("Picture", "cloning not implemented!"));
    Dat_hdl stack = alloc(JUX_TV_STACK);
    ASSERT_EQ(_N_Stack(stack, 0, 1), stack);
    Dat_hdl h = dat__new(sizeof(Jux_Picture), DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_Picture(h, "", stack, 0, kId4, 0, 1, 0, {0, 1, 0, 1}, 1), 0u);
    EXPECT_GT(count_reports("_N_Picture"), 0);
    EXPECT_EQ(JuxLoadPicture_(stack, w_, kId4, 0, {}), 0);
    EXPECT_EQ(JuxSetMultiDraw(stack, {}, 1), 0);
    jux_free_(stack);
}

}  // namespace
