// The shape primitives by pixels: one table of exact cases drawn into a
// window's PixMap (rectangles, lines in both directions, dotted lines and
// frames, pixels, the print scale), the ovals and rounded rectangles by
// their bounding boxes, and the dotted lines that are taken back.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include <functional>

using namespace jux::testing;

namespace {

class Prims : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Prims");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        clear();
        JuxSetFgBlack();
    }
    void TearDown() override {
        jux_application.data->print_job = nullptr;
        WindowTest::TearDown();
    }
    // White over the top-left of the PixMap.
    void clear(int16_t w = 80, int16_t h = 40) {
        JuxSetFgWhite();
        Jux_bounds b = {0, (int16_t)(w - 1), 0, (int16_t)(h - 1)};
        JuxPaintRect(&b);
    }
    // Rows of the PixMap's top-left: '#' black, '.' white, '?' any other.
    std::string map(int16_t w, int16_t h) const {
        std::string s;
        for (int16_t y = 0; y < h; ++y) {
            for (int16_t x = 0; x < w; ++x) {
                uint32_t p = pixmap_at(w_, x, y);
                s += p == 0 ? '#' : p == 0xFFFFFFu ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }
    // The bounding box of the black pixels in the top-left 80 x 40.
    Jux_bounds black_box() const {
        Jux_bounds b = {INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN};
        for (int16_t y = 0; y < 40; ++y)
            for (int16_t x = 0; x < 80; ++x)
                if (pixmap_at(w_, x, y) == 0) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    void print_scale(float fx, float fy) {
        job_ = {};
        job_.x_factor = fx;
        job_.y_factor = fy;
        jux_application.data->print_job = &job_;
    }
    Dat_hdl w_ = 0;
    Jux_printjob job_ = {};
};

std::string rows(std::initializer_list<const char *> r) {
    std::string s;
    for (const char *l : r) (s += l) += '\n';
    return s;
}

struct PixelCase {
    const char *name;
    float scale;  // 0: no print job
    std::function<void()> draw;
    int16_t w, h;
    std::string expected;
};

const int16_t kXo[] = {0, 1, 3}, kYo[] = {0, 0, 1};

TEST_F(Prims, ExactPixels) {
    auto r = [](int16_t l, int16_t rr, int16_t t, int16_t b) { return Jux_bounds{l, rr, t, b}; };
    const PixelCase cases[] = {
        {"a one-pixel rectangle fills one pixel", 0,
         [&] {
             auto b = r(2, 2, 1, 1);
             JuxPaintRect(&b);
         },
         5, 3, rows({".....", "..#..", "....."})},
        {"a 3 x 3 frame leaves its centre", 0,
         [&] {
             auto b = r(1, 3, 0, 2);
             JuxFrameRect(&b);
         },
         5, 3, rows({".###.", ".#.#.", ".###."})},
        {"a line upwards stops one short of its end", 0, [] { JuxDrawLine(10, 5, 10, 2); }, 12, 7,
         rows({"............", "............", "............", "............", "..........#.", "..........#.",
               "............"})},
        {"a line downwards includes its end", 0, [] { JuxDrawLine(1, 1, 1, 3); }, 3, 5,
         rows({"...", ".#.", ".#.", ".#.", "..."})},
        {"a line to the right includes its end", 0, [] { JuxDrawLine(1, 1, 4, 1); }, 6, 3,
         rows({"......", ".####.", "......"})},
        {"a line to the left stops one short of its end", 0, [] { JuxDrawLine(4, 1, 1, 1); }, 6, 3,
         rows({"......", "...##.", "......"})},
        {"a diagonal line ends one step on in x", 0, [] { JuxDrawLine(0, 0, 3, 3); }, 5, 4,
         rows({"#....", ".#...", "..#..", "...#."})},
        {"JuxLineTo sets its end point", 0,
         [] {
             JuxMoveTo(1, 1);
             JuxLineTo(4, 1);
             JuxLineTo(4, 3);
         },
         6, 4, rows({"......", ".####.", "....#.", "....#."})},
        {"a polyline of one point only moves", 0,
         [] {
             int16_t x[] = {2}, y[] = {1};
             JuxDrawPolyLine_(1, x, y);
         },
         4, 3, rows({"....", "....", "...."})},
        {"a polyline of three points", 0,
         [] {
             int16_t x[] = {0, 3, 3}, y[] = {0, 0, 2};
             JuxDrawPolyLine_(3, x, y);
         },
         5, 3, rows({"####.", "...#.", "...#."})},
        {"two lines from arrays", 0,
         [] {
             int16_t x1[] = {0, 4}, y1[] = {0, 0}, x2[] = {2, 4}, y2[] = {0, 2};
             JuxDrawLines_(2, x1, y1, x2, y2);
         },
         6, 3, rows({"###.#.", "....#.", "....#."})},
        {"dots of step 1", 0, [] { JuxDrawLineDotStep_(0, 0, 6, 0, 1); }, 8, 1, rows({"#######."})},
        {"dots of step 2", 0, [] { JuxDrawLineDotStep_(0, 0, 6, 0, 2); }, 8, 1, rows({"#.#.#.#."})},
        {"dots of step 3", 0, [] { JuxDrawLineDotStep_(0, 0, 7, 0, 3); }, 8, 1, rows({"#..#..#."})},
        {"dots walk from the smaller end", 0, [] { JuxDrawLineDotStep_(6, 0, 1, 0, 2); }, 8, 1,
         rows({".#.#.#.."})},
        {"dotted down a column", 0, [] { JuxDrawLineDot_(1, 4, 1, 0); }, 3, 5,
         rows({".#.", "...", ".#.", "...", ".#."})},
        {"the dotted line of 0 to 5 sets 0, 2 and 4", 0, [] { JuxDrawLineDot_(0, 0, 5, 0); }, 7, 1,
         rows({"#.#.#.."})},
        {"a dotted diagonal draws nothing", 0, [] { JuxDrawLineDot_(0, 0, 3, 3); }, 4, 4,
         rows({"....", "....", "....", "...."})},
        {"a dotted point is one pixel", 0, [] { JuxDrawLineDot_(2, 1, 2, 1); }, 4, 3,
         rows({"....", "..#.", "...."})},
        {"a step of 0 sets every pixel", 0, [] { JuxDrawLineDotStep_(0, 0, 3, 0, 0); }, 5, 1, rows({"####."})},
        {"a negative step sets every pixel", 0, [] { JuxDrawLineDotStep_(0, 0, 3, 0, -4); }, 5, 1,
         rows({"####."})},
        {"a dotted 5 x 5 frame sets its corners", 0,
         [&] {
             auto b = r(0, 4, 0, 4);
             JuxFrameRectDot(&b);
         },
         5, 5, rows({"#.#.#", ".....", "#...#", ".....", "#.#.#"})},
        {"the dotted sides leave the corners", 0,
         [&] {
             auto b = r(0, 4, 0, 4);
             JuxFrameRectDotSides(&b);
         },
         5, 5, rows({".#.#.", "#...#", ".....", "#...#", ".#.#."})},
        {"pixels at offsets", 0, [] { JuxSetPixels(3, 1, 1, kXo, kYo); }, 6, 3,
         rows({"......", ".##...", "....#."})},
        {"a negative count of pixels draws nothing", 0, [] { JuxSetPixels(-2, 1, 1, kXo, kYo); }, 4, 3,
         rows({"....", "....", "...."})},
        {"a negative count of lines draws nothing", 0,
         [] {
             int16_t a[] = {0}, b[] = {1};
             JuxDrawLines_(-1, a, a, b, b);
             JuxDrawPolyLine_(-3, a, b);
         },
         3, 3, rows({"...", "...", "..."})},
        // The print scale: each point once, before the +1 of the edges.
        {"a rectangle at 4.0 fills 4 to 8", 4.0f,
         [&] {
             auto b = r(1, 2, 1, 2);
             JuxPaintRect(&b);
         },
         10, 10,
         rows({"..........", "..........", "..........", "..........", "....#####.", "....#####.", "....#####.",
               "....#####.", "....#####.", ".........."})},
        {"a rectangle at 2.9 is scaled by 2", 2.9f,
         [&] {
             auto b = r(1, 2, 0, 1);
             JuxPaintRect(&b);
         },
         7, 4, rows({"..###..", "..###..", "..###..", "......."})},
        {"a frame at 2.9", 2.9f,
         [&] {
             auto b = r(1, 2, 0, 1);
             JuxFrameRect(&b);
         },
         7, 4, rows({"..###..", "..#.#..", "..###..", "......."})},
        {"a line at 4.0 includes its scaled end", 4.0f, [] { JuxDrawLine(1, 0, 2, 0); }, 11, 1,
         rows({"....#####.."})},
        {"dots at 4.0 are spaced by the scaled step", 4.0f, [] { JuxDrawLineDot_(0, 0, 4, 0); }, 18, 1,
         rows({"#.......#.......#."})},
        {"offsets are added after scaling", 4.0f, [] { JuxSetPixels(3, 1, 0, kXo, kYo); }, 9, 2,
         rows({"....##...", ".......#."})},
        {"a pixel at 2.9", 2.9f, [] { JuxSetPixel(2, 1); }, 6, 3, rows({"......", "......", "....#."})},
        {"the pen position is scaled once", 4.0f,
         [] {
             JuxMoveTo(1, 0);
             JuxLineTo(2, 0);
         },
         10, 1, rows({"....#####."})},
    };
    for (const PixelCase &c : cases) {
        jux_application.data->print_job = nullptr;
        clear();
        JuxSetFgBlack();
        if (c.scale) print_scale(c.scale, c.scale);
        c.draw();
        jux_application.data->print_job = nullptr;
        EXPECT_EQ(map(c.w, c.h), c.expected) << c.name;
    }
}

// Stored pen positions stay unscaled while the DC's pen moves scaled.
TEST_F(Prims, PenPositionsAreKeptUnscaled) {
    print_scale(4.0f, 4.0f);
    JuxMoveTo(3, 2);
    int16_t x = 0, y = 0;
    JuxGetPenPos(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    JuxLineTo(5, 2);
    JuxGetPenPos(&x, &y);
    EXPECT_EQ(x, 5);
    JuxDrawLine(0, 0, 1, 1);
    JuxGetPenPos(&x, &y);
    EXPECT_EQ(x, 5);  // JuxDrawLine leaves the stored position
}

// A scaled coordinate beyond the 16-bit range is clamped: a line to x 9000
// at 4.0 still runs right across the PixMap (a wrapped 36000 would go
// left, off it).
TEST_F(Prims, ScaledCoordinatesClampInsteadOfWrapping) {
    print_scale(4.0f, 4.0f);
    JuxDrawLine(0, 1, 9000, 1);
    Jux_bounds b = {0, 8999, 1, 1};
    JuxSetFgBlack();
    jux_application.data->print_job = nullptr;
    EXPECT_EQ(pixmap_at(w_, 0, 4), 0u);
    EXPECT_EQ(pixmap_at(w_, 79, 4), 0u);
    clear();
    print_scale(4.0f, 4.0f);
    JuxSetFgBlack();
    JuxPaintRect(&b);  // right edge 35996 clamps to 32767
    jux_application.data->print_job = nullptr;
    EXPECT_EQ(pixmap_at(w_, 60, 4), 0u);
    // A clip rectangle scaled past the range clamps too: what lies in it
    // is drawn (a wrapped right edge would clip everything away).
    clear();
    print_scale(4.0f, 4.0f);
    ASSERT_EQ(JuxBegClipRect_({0, 9000, 0, 9000}), 1);
    JuxSetFgBlack();
    Jux_bounds small = {1, 2, 1, 2};
    JuxPaintRect(&small);
    EXPECT_EQ(JuxEndClipRect_(), 1);
    jux_application.data->print_job = nullptr;
    EXPECT_EQ(pixmap_at(w_, 6, 6), 0u);
}

// Ovals and rounded rectangles are the platform's shapes: their boxes and
// symmetry, not every pixel.
TEST_F(Prims, OvalsAndRoundedRectanglesByTheirBoxes) {
    Jux_bounds b = {10, 30, 5, 21};
    JuxPaintOval(&b);
    Jux_bounds o = black_box();
    EXPECT_EQ(o.left, 10);
    EXPECT_EQ(o.top, 5);
    EXPECT_EQ(o.right, 29);  // one pixel narrower and lower than JuxPaintRect's
    EXPECT_EQ(o.bottom, 20);
    for (int16_t y = 5; y <= 20; ++y)
        for (int16_t dx = 0; dx < 10; ++dx)
            EXPECT_EQ(pixmap_at(w_, (int16_t)(10 + dx), y), pixmap_at(w_, (int16_t)(29 - dx), y))
                << dx << "," << y;

    clear();
    JuxSetFgBlack();
    JuxFrameOval(&b);
    EXPECT_EQ(pixmap_at(w_, 20, 13), 0xFFFFFFu);  // hollow inside
    EXPECT_EQ(pixmap_at(w_, 10, 13), 0u);
    EXPECT_EQ(black_box().right, 29);

    clear();
    JuxSetFgBlack();
    JuxPaintRoundRect(&b, 6, 6);
    Jux_bounds rr = black_box();
    EXPECT_EQ(rr.left, 10);
    EXPECT_EQ(rr.right, 30);
    EXPECT_EQ(rr.top, 5);
    EXPECT_EQ(rr.bottom, 21);
    EXPECT_EQ(pixmap_at(w_, 10, 5), 0xFFFFFFu);  // the corner is rounded off
    EXPECT_EQ(pixmap_at(w_, 20, 13), 0u);

    // While printing the rectangle is scaled, the corners are not: with
    // corners of 6 the top edge is straight from x + 4 on; scaled corners
    // (24) would still be curving there.
    clear();
    JuxSetFgBlack();
    Jux_bounds s = {2, 6, 1, 4};
    print_scale(4.0f, 4.0f);
    JuxPaintRoundRect(&s, 6, 6);
    jux_application.data->print_job = nullptr;
    Jux_bounds sb = black_box();
    EXPECT_EQ(sb.left, 8);
    EXPECT_EQ(sb.right, 24);
    EXPECT_EQ(sb.top, 4);
    EXPECT_EQ(sb.bottom, 16);
    EXPECT_EQ(pixmap_at(w_, 14, 4), 0u);

    // JuxFrameRoundRect draws as given also while printing.
    clear();
    JuxSetFgBlack();
    print_scale(4.0f, 4.0f);
    JuxFrameRoundRect(&b, 6, 6);
    jux_application.data->print_job = nullptr;
    Jux_bounds fb = black_box();
    EXPECT_EQ(fb.left, 10);
    EXPECT_EQ(fb.right, 30);
    EXPECT_EQ(fb.bottom, 21);
    EXPECT_EQ(pixmap_at(w_, 20, 13), 0xFFFFFFu);
}

// A saved dotted frame puts back exactly what was there, pixel by pixel,
// in any colour; the list holds one CPoint per dot.
TEST_F(Prims, SavedDotsPaintBackWhatWasThere) {
    Dat_hdl red = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Color(red, 255, 0, 0, 0, 0, 0, 0), red);
    JuxSetFgColor(red);
    Jux_bounds half = {0, 9, 0, 19};
    JuxPaintRect(&half);
    std::vector<uint32_t> before;
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x) before.push_back(pixmap_at(w_, x, y));
    Dat_hdl list = 0;
    ASSERT_EQ(obj_objsnew_(&list, 40), 1);
    JuxSetFgBlack();
    Jux_bounds b = {2, 15, 3, 12};
    ASSERT_EQ(JuxFrameRectDotSidesIncSave_(&b, list), 1);
    uint32_t n = 0;
    obj_objs_num_(list, &n);
    EXPECT_EQ(n, 6u + 6u + 4u + 4u);  // 3..13 and 4..10, every second pixel
    EXPECT_EQ(pixmap_at(w_, 3, 3), 0u);
    ASSERT_EQ(JuxDrawCPoints_(list), 1);
    std::vector<uint32_t> after;
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x) after.push_back(pixmap_at(w_, x, y));
    EXPECT_EQ(after, before);

    // The same with the corner dots, and the save of one dotted line.
    obj_freeall_(list);
    ASSERT_EQ(JuxFrameRectDotIncSave_(&b, list), 1);
    ASSERT_EQ(JuxDrawLineDotIncSave_(18, 0, 18, 19, 3, list), 1);
    ASSERT_EQ(JuxDrawCPoints_(list), 1);
    after.clear();
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x) after.push_back(pixmap_at(w_, x, y));
    EXPECT_EQ(after, before);
    obj_freeall_(list);
    obj_objsfree_(list);
    jux_free_(red);
}

// A save whose append fails stops there with its report: the dots drawn
// before stay drawn and listed, the one that could not be kept is not
// drawn.
TEST_F(Prims, ASaveThatCannotAppendStopsWithItsReport) {
    Dat_hdl list = 0, gone = 0;
    ASSERT_EQ(obj_objsnew_(&list, 40), 1);
    ASSERT_EQ(obj_objsnew_(&gone, 40), 1);
    ASSERT_EQ(JuxDrawLineDotIncSave_(0, 0, 4, 0, 2, list), 1);
    uint32_t n = 0;
    obj_objs_num_(list, &n);
    EXPECT_EQ(n, 3u);
    obj_objsfree_(gone);
    EXPECT_EQ(JuxDrawLineDotIncSave_(0, 2, 10, 2, 2, gone), 0);
    EXPECT_GT(count_reports("JuxDrawLineDotIncSave_"), 0);
    EXPECT_EQ(pixmap_at(w_, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 2, 0), 0u);
    EXPECT_EQ(JuxDrawCPoints_(list), 1);
    EXPECT_EQ(pixmap_at(w_, 2, 0), 0xFFFFFFu);
    obj_freeall_(list);
    obj_objsfree_(list);
}

// Text: y is the bottom of the text cell.
TEST_F(Prims, TextStandsOnItsBottomLine) {
    Dat_hdl font = rec(w_)->fonts[0];
    ASSERT_NE(font, 0u);
    JuxSelectFont(font);
    int16_t h = static_cast<Jux_Font *>(dat__tmp(font))->height;
    ASSERT_GT(h, 0);
    JuxMoveTo(2, (int16_t)(h + 5));
    JuxDrawString("WWW");
    Jux_bounds t = black_box();
    EXPECT_GE(t.top, 5);
    EXPECT_LE(t.bottom, h + 5);
    EXPECT_GE(t.left, 2);
}

// A stale current Color or selected Font draws nothing and is reported.
TEST_F(Prims, AStaleColorDrawsNothing) {
    win::host::set_box_responder([](const win::host::BoxRecord &) -> int16_t { return win::IDOK; });
    Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Color(c, 0, 0, 0, 0, 0, 0, 0), c);
    JuxSetFgColor(c);
    jux_free_(c);
    Jux_bounds b = {0, 5, 0, 5};
    JuxPaintRect(&b);
    JuxFrameRect(&b);
    EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFFFFFFu);
    EXPECT_GT(count_reports("JuxPaintRect"), 0);
    // A stale selected Font: the text is not drawn, the handle reported.
    Dat_hdl f = dat__new(sizeof(Jux_Font), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Font(f, rec(w_)->trash, 3, 0, 12, 0, nullptr), f);
    JuxSetFgBlack();
    jux_free_(f);  // a Font's free selects another one; a stale one in the port is made by hand
    rec(w_)->selected_font = f;
    int reports = count_reports("Font");
    JuxDrawStringXY(5, 20, "gone");
    EXPECT_EQ(pixmap_at(w_, 6, 15), 0xFFFFFFu);
    bool none = true;
    for (int16_t y = 0; y < 25; ++y)
        for (int16_t x = 0; x < 60; ++x) none &= pixmap_at(w_, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(none);
    EXPECT_GT(count_reports("Font"), reports);
    rec(w_)->selected_font = 0;
    win::host::set_box_responder(nullptr);
}

}  // namespace
