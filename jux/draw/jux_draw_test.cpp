// JuxDraw and its painters by pixels: the class switch and what JuxDraw
// keeps of the port; texts (font, focus frame and its marking, shadow,
// dimmed black); lines, rectangles and the group painter; the bitmap
// blitter.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include <functional>
#include <set>

using namespace jux::testing;

namespace {

class Draw : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Draw");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        red_ = colour(255, 0, 0);
        green_ = colour(0, 255, 0);
        blue_ = colour(0, 0, 255);
        clear();
        win::host::set_box_responder([](const win::host::BoxRecord &) -> int16_t { return win::IDOK; });
    }
    void TearDown() override {
        win::host::set_box_responder(nullptr);
        WindowTest::TearDown();
    }
    Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    }
    void clear() {
        JuxSetFgWhite();
        Jux_bounds b = {0, 199, 0, 99};
        JuxPaintRect(&b);
    }
    Dat_hdl text(const char *s, uint32_t ref = 0) {
        Dat_hdl t = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Text(t, w_, s, ref), t);
        return t;
    }
    // The window's top-level group, the container of the shapes.
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    Jux_Text *text_rec(Dat_hdl t) const { return static_cast<Jux_Text *>(dat__tmp(t)); }
    // The colours in a rectangle of the PixMap.
    std::set<uint32_t> colours_in(int16_t l, int16_t r, int16_t t, int16_t b) const {
        std::set<uint32_t> s;
        for (int16_t y = t; y <= b; ++y)
            for (int16_t x = l; x <= r; ++x) s.insert(pixmap_at(w_, x, y));
        return s;
    }
    uint32_t dots() const {
        uint32_t n = 0;
        obj_objs_num_(rec(w_)->focus_dots, &n);
        return n;
    }
    Dat_hdl first_dot() const {
        Dat_hdl d = 0;
        obj_elem_(rec(w_)->focus_dots, 0, &d);
        return d;
    }
    Dat_hdl w_ = 0, red_ = 0, green_ = 0, blue_ = 0;
};

// The log's reports, without the start-up's list of painters and bodies
// that other layers bring.
std::string reports() {
    std::string s;
    for (const std::string &l : log_lines())
        if (l.find("has no body in this program") == std::string::npos) s += l + "\n";
    return s;
}

// A row of the PixMap as characters: '#' black, '.' white, 'd' dark gray,
// 'w' any other.
std::string row_of(const std::function<uint32_t(int16_t)> &at, int16_t l, int16_t r) {
    std::string s;
    for (int16_t x = l; x <= r; ++x) {
        uint32_t p = at(x);
        s += p == 0 ? '#' : p == 0xFFFFFFu ? '.' : p == 0x808080u ? 'd' : '?';
    }
    return s;
}

TEST_F(Draw, TheClassSwitchAndWhatItRefuses) {
    EXPECT_EQ(JuxDraw(0), 1);
    // A class of the list whose painter is not in this program.
    Dat_hdl stack = alloc(JUX_TV_STACK);
    ASSERT_EQ(_N_Stack(stack, 0, 1), stack);
    EXPECT_EQ(JuxDraw(stack), 0);
    jux_free_(stack);
    // A freed handle.
    Dat_hdl t = text("gone");
    jux_free_(t);
    EXPECT_EQ(JuxDraw(t), 0);
    EXPECT_EQ(JuxUpdate(t), 0);
}

// An invisible control draws nothing and succeeds.
TEST_F(Draw, AnInvisibleShapeDrawsNothing) {
    Dat_hdl r = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(r, "", top(), 0, {10, 30, 10, 30}, 2, 1, 1, red_, 0), r) << reports();
    EXPECT_EQ(JuxDraw(r), 1);
    EXPECT_EQ(colours_in(0, 40, 0, 40), std::set<uint32_t>{0xFFFFFFu});
}

// JuxDraw gives the painter the object's dimmed state as the port's
// dimmed flag and puts the port's colour and flag back afterwards, also
// when the painter fails.
TEST_F(Draw, ThePortsColourAndDimmedFlagAreKeptOnEveryPath) {
    JuxSetFgColor(green_);
    Dat_hdl t = text("Dimmed");
    text_rec(t)->dimmed = 1;
    JuxMoveTo(10, 30);
    ASSERT_EQ(JuxDraw(t), 1);
    Dat_hdl cur = 0;
    int16_t dimmed = -1;
    JuxGetFgColor(&cur);
    jux_get_dimmed_drawing_(&dimmed);
    EXPECT_EQ(cur, green_);
    EXPECT_EQ(dimmed, 0);
    // Dimmed black is drawn as the dark-gray preset.
    std::set<uint32_t> seen = colours_in(5, 80, 10, 35);
    EXPECT_TRUE(seen.count(0x808080u));
    EXPECT_FALSE(seen.count(0u));

    // A painter that fails: the Text stands for an object without a
    // Widget part, so its focus frame cannot be asked for.
    Dat_hdl other = text("other");
    Dat_hdl bad = text("Bad", other);
    text_rec(bad)->dimmed = 1;
    JuxSetFgColor(blue_);
    EXPECT_EQ(JuxDraw(bad), 0);
    JuxGetFgColor(&cur);
    jux_get_dimmed_drawing_(&dimmed);
    EXPECT_EQ(cur, blue_);
    EXPECT_EQ(dimmed, 0);
    // Black after the failure is black again.
    clear();
    JuxSetFgBlack();
    Jux_bounds b = {0, 3, 0, 3};
    JuxPaintRect(&b);
    EXPECT_EQ(pixmap_at(w_, 1, 1), 0u);
}

// The Text's Font is selected for the text and the port's Font again
// afterwards; its shadow is drawn one pixel down and right; its own Color
// is used for the text.
TEST_F(Draw, TextFontShadowAndColour) {
    Dat_hdl before = 0;
    JuxSelectFont(rec(w_)->fonts[0]);
    JuxGetSelectedFont(&before);
    Dat_hdl big = dat__new(sizeof(Jux_Font), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Font(big, rec(w_)->trash, 3, 1, 24, 0, nullptr), big);
    Dat_hdl t = text("Shadow");
    text_rec(t)->font = big;
    text_rec(t)->shadow_colour = red_;
    text_rec(t)->colour = blue_;
    JuxMoveTo(10, 40);
    ASSERT_EQ(JuxDraw(t), 1);
    Dat_hdl after = 0;
    JuxGetSelectedFont(&after);
    EXPECT_EQ(after, before);
    std::set<uint32_t> seen = colours_in(5, 150, 5, 45);
    EXPECT_TRUE(seen.count(0xFF0000u));
    EXPECT_TRUE(seen.count(0x0000FFu));
    // The shadow's lowest row is one below the text's.
    int16_t low_red = -1, low_blue = -1;
    for (int16_t y = 5; y <= 45; ++y)
        for (int16_t x = 5; x <= 150; ++x) {
            if (pixmap_at(w_, x, y) == 0xFF0000u) low_red = y;
            if (pixmap_at(w_, x, y) == 0x0000FFu) low_blue = y;
        }
    EXPECT_EQ(low_red, low_blue + 1);
    EXPECT_LE(low_blue, 40);
}

// The focus marking: a dotted frame around the text while the window
// shows its focus, drawn once however often the text is painted, and the
// pixels under it painted back, into the PixMap and into the window,
// when the window no longer shows it.
TEST_F(Draw, AFocusedTextIsMarkedOnceAndUnmarkedEverywhere) {
    Dat_hdl t = text("Focused text");
    Jux_bounds size = {};
    ASSERT_EQ(JuxGetBounds(t, &size), 1);
    const int16_t x = 20, y = 40;
    Jux_bounds r = {(int16_t)(x - 3), (int16_t)(x + size.right + 3), (int16_t)(y - size.bottom - 2), (int16_t)y};
    rec(w_)->show_focus = 1;
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    EXPECT_EQ(text_rec(t)->focus_drawn, 1);
    auto pm = [&](int16_t yy) { return [&, yy](int16_t xx) { return pixmap_at(w_, xx, yy); }; };
    std::string top = row_of(pm(r.top), r.left, (int16_t)(r.left + 8));
    EXPECT_EQ(top, ".#.#.#.#.");
    EXPECT_EQ(row_of(pm(r.bottom), r.left, (int16_t)(r.left + 8)), ".#.#.#.#.");
    EXPECT_EQ(pixmap_at(w_, r.left, (int16_t)(r.top + 1)), 0u);
    uint32_t n = dots();
    Dat_hdl first = first_dot();
    EXPECT_GT(n, 20u);

    // Painted again: the probe sees the marking, nothing is saved anew.
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    EXPECT_EQ(dots(), n);
    EXPECT_EQ(first_dot(), first);

    // The screen shows the PixMap; unmarking restores both.
    Jux_PixMap *p = static_cast<Jux_PixMap *>(dat__tmp(rec(w_)->pixmap));
    ASSERT_EQ(jux_buffer_to_screen_(&p->pixmap, 0, (int16_t)(p->pixmap.width - 1), 0,
                                    (int16_t)(p->pixmap.height - 1), 0),
              1);
    EXPECT_EQ(screen_at(w_, (int16_t)(r.left + 1), r.top), 0u);
    rec(w_)->show_focus = 0;
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    EXPECT_EQ(text_rec(t)->focus_drawn, 0);
    EXPECT_EQ(pixmap_at(w_, (int16_t)(r.left + 1), r.top), 0xFFFFFFu);
    EXPECT_EQ(screen_at(w_, (int16_t)(r.left + 1), r.top), 0xFFFFFFu);
    EXPECT_EQ(screen_at(w_, r.left, (int16_t)(r.top + 1)), 0xFFFFFFu);
    EXPECT_EQ(dots(), 0u);
    // Painted once more without focus: nothing to take back.
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    EXPECT_EQ(pixmap_at(w_, (int16_t)(r.left + 1), r.top), 0xFFFFFFu);
}

// The focus frame comes from the object the Text stands for: its focus
// bounds when set, else its text-focus adjustments of the frame.
TEST_F(Draw, TheFocusFrameOfTheObjectTheTextStandsFor) {
    Dat_hdl owner = dat__new(sizeof(Jux_Line), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Line(owner, "", top(), 0, {0, 0, 0, 0}, 1), owner);
    Dat_hdl t = text("Label", owner);
    Jux_bounds size = {};
    ASSERT_EQ(JuxGetBounds(t, &size), 1);
    rec(w_)->show_focus = 1;

    ASSERT_EQ(JuxSetBoundsFocus(owner, {30, 60, 10, 30}, 1), 1);
    JuxMoveTo(100, 80);
    ASSERT_EQ(JuxDraw(t), 1);
    EXPECT_EQ(pixmap_at(w_, 31, 10), 0u);
    EXPECT_EQ(pixmap_at(w_, 31, 29), 0u);  // the bottom one row up
    EXPECT_EQ(pixmap_at(w_, 30, 11), 0u);
    EXPECT_EQ(pixmap_at(w_, 31, 30), 0xFFFFFFu);

    // Text-focus offsets, then a width and a height that fix the size.
    clear();
    rec(w_)->show_focus = 0;
    JuxDraw(t);
    rec(w_)->show_focus = 1;
    ASSERT_EQ(JuxSetBoundsFocus(owner, {30, 60, 10, 30}, 0), 1);
    ASSERT_EQ(JuxSetBoundsTxtFocus(owner, {-2, 2, -1, 1}, 0, 0, 1), 1);
    const int16_t x = 20, y = 60;
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    int16_t left = (int16_t)(x - 3 - 2), top = (int16_t)(y - size.bottom - 2 - 1);
    EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 1), top), 0u);
    EXPECT_EQ(pixmap_at(w_, left, (int16_t)(top + 1)), 0u);
    EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 1), (int16_t)(y + 1 + 1 - 1)), 0u);

    clear();
    rec(w_)->show_focus = 0;
    JuxDraw(t);
    rec(w_)->show_focus = 1;
    ASSERT_EQ(JuxSetBoundsTxtFocus(owner, {0, 0, 0, 0}, 40, 20, 1), 1);
    JuxMoveTo(x, y);
    ASSERT_EQ(JuxDraw(t), 1);
    left = (int16_t)(x - 3);
    top = (int16_t)(y - size.bottom - 2);
    EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 40), (int16_t)(top + 1)), 0u);  // right = left + 40
    EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 1), (int16_t)(top + 19)), 0u);  // bottom = top + 20, one up
}

// The line painters by look: 1 black, 2 dark gray with white beside, any
// other nothing; a CLine in its Color whatever its look.
TEST_F(Draw, LinesByLook) {
    struct Case {
        const char *name;
        std::function<Dat_hdl()> make;
        int16_t px, py;  // a pixel of the line
        int16_t bx, by;  // the pixel beside it
        uint32_t line, beside;
    };
    auto mk_line = [&](uint8_t look) {
        Dat_hdl h = dat__new(sizeof(Jux_Line), DAT_MARK_DATA, nullptr);
        return _N_Line(h, "", top(), look, {10, 50, 20, 20}, 1);
    };
    auto mk_h = [&](uint8_t look) {
        Dat_hdl h = dat__new(sizeof(Jux_HLine), DAT_MARK_DATA, nullptr);
        return _N_HLine(h, "", top(), look, 40, 10, 200, 1);
    };
    auto mk_v = [&](uint8_t look) {
        Dat_hdl h = dat__new(sizeof(Jux_VLine), DAT_MARK_DATA, nullptr);
        return _N_VLine(h, "", top(), look, 30, 5, 60, 1);
    };
    const Case cases[] = {
        {"Line look 1", [&] { return mk_line(1); }, 30, 20, 30, 21, 0u, 0xFFFFFFu},
        {"Line look 2", [&] { return mk_line(2); }, 30, 20, 30, 21, 0x808080u, 0xFFFFFFu + 0},
        {"Line look 3", [&] { return mk_line(3); }, 30, 20, 30, 21, 0xFFFFFFu, 0xFFFFFFu},
        {"HLine look 2 at y 40 and 41", [&] { return mk_h(2); }, 100, 40, 100, 41, 0x808080u, 0xFFFFFFu},
        {"HLine look 1", [&] { return mk_h(1); }, 200, 40, 100, 41, 0u, 0xFFFFFFu},
        {"HLine look 3", [&] { return mk_h(3); }, 100, 40, 100, 41, 0xFFFFFFu, 0xFFFFFFu},
        {"VLine look 2 at x 30 and 31", [&] { return mk_v(2); }, 30, 50, 31, 50, 0x808080u, 0xFFFFFFu},
        {"VLine look 1", [&] { return mk_v(1); }, 30, 60, 31, 50, 0u, 0xFFFFFFu},
    };
    for (const Case &c : cases) {
        clear();
        JuxSetFgColor(blue_);  // a blue ground beside the line tells white from untouched
        Jux_bounds g = {0, 199, 0, 99};
        JuxPaintRect(&g);
        Dat_hdl h = c.make();
        ASSERT_NE(h, 0u) << c.name;
        ASSERT_EQ(JuxDraw(h), 1) << c.name;
        uint32_t want_line = c.line == 0xFFFFFFu ? 0x0000FFu : c.line;
        uint32_t want_beside = c.beside;
        if (std::string(c.name).find("look 2") == std::string::npos) want_beside = 0x0000FFu;
        EXPECT_EQ(pixmap_at(w_, c.px, c.py), want_line) << c.name;
        EXPECT_EQ(pixmap_at(w_, c.bx, c.by), want_beside) << c.name;
        jux_free_(h);
    }
    // A CLine draws in its Color in every look (its look is 0).
    clear();
    Dat_hdl cl = dat__new(sizeof(Jux_CLine), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CLine(cl, "", top(), {5, 5, 5, 50}, red_, 1), cl);
    ASSERT_EQ(JuxDraw(cl), 1);
    EXPECT_EQ(pixmap_at(w_, 5, 50), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 5, 51), 0xFFFFFFu);
}

// A filled Rect takes the Application's colour unless its own-colour
// switch is set, also after JuxSetColor; an unfilled one sets no colour.
TEST_F(Draw, RectsFillInTheirColour) {
    Dat_hdl app_colour = 0;
    ASSERT_EQ(JuxGetColor(app_, &app_colour), 1);
    ASSERT_EQ(app_colour, rec(w_)->background);
    jux_application.data->update = 0;
    ASSERT_EQ(JuxSetColor(w_, green_), 1);
    jux_application.data->update = 1;

    Dat_hdl r1 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(r1, "", top(), 0, {10, 30, 10, 30}, 0, 1, 0, red_, 1), r1);
    jux_application.data->update = 0;  // the colour alone, no redraw
    ASSERT_EQ(JuxSetColor(r1, blue_), 1);
    jux_application.data->update = 1;
    clear();
    ASSERT_EQ(JuxDraw(r1), 1);
    EXPECT_EQ(pixmap_at(w_, 20, 20), 0x00FF00u);

    Dat_hdl r2 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(r2, "", top(), 0, {40, 60, 10, 30}, 2, 1, 1, red_, 1), r2);
    JuxSetFgColor(blue_);
    ASSERT_EQ(JuxDraw(r2), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 20), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 40, 10), 0x808080u);  // style 2's dark edge

    Dat_hdl r3 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(r3, "", top(), 0, {70, 90, 10, 30}, 0, 0, 1, red_, 1), r3);
    JuxSetFgColor(blue_);
    Dat_hdl before = 0, after = 0;
    JuxGetFgColor(&before);
    ASSERT_EQ(JuxDraw(r3), 1);
    JuxGetFgColor(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(pixmap_at(w_, 80, 20), 0xFFFFFFu);

    // The look is the frame's shape: look 1 rounds style 4 (radius 10 in
    // the normal look).
    jux_system.data->look[2] = 0;
    Dat_hdl r4 = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(r4, "", top(), 1, {100, 140, 10, 40}, 4, 0, 0, 0, 1), r4);
    clear();
    ASSERT_EQ(JuxDraw(r4), 1);
    EXPECT_EQ(pixmap_at(w_, 100, 10), 0xFFFFFFu);  // rounded corner
    EXPECT_EQ(pixmap_at(w_, 120, 10), 0u);
}

// A CRect: nothing without Colors, a dark edge alone takes no pixel, a
// frame, one bevel ring and the fill shrink the rest by 2 on every side.
TEST_F(Draw, CRectsOfUpToSixColours) {
    auto mk = [&](Dat_hdl fill, Dat_hdl border, Dat_hdl l1, Dat_hdl l2, Dat_hdl d1, Dat_hdl d2) {
        Dat_hdl h = dat__new(sizeof(Jux_CRect), DAT_MARK_DATA, nullptr);
        return _N_CRect(h, "", top(), 0, {10, 19, 10, 19}, fill, border, l1, l2, d1, d2, 1);
    };
    Dat_hdl none = mk(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(JuxDraw(none), 1);
    EXPECT_EQ(colours_in(0, 30, 0, 30), std::set<uint32_t>{0xFFFFFFu});
    Dat_hdl dark_only = mk(0, 0, 0, 0, red_, 0);
    ASSERT_EQ(JuxDraw(dark_only), 1);
    EXPECT_EQ(colours_in(0, 30, 0, 30), std::set<uint32_t>{0xFFFFFFu});

    Dat_hdl black = preset(0), white = preset(1);
    Dat_hdl full = mk(blue_, black, white, 0, red_, 0);
    ASSERT_EQ(JuxDraw(full), 1);
    EXPECT_EQ(pixmap_at(w_, 10, 10), 0u);
    EXPECT_EQ(pixmap_at(w_, 19, 19), 0u);
    EXPECT_EQ(pixmap_at(w_, 11, 11), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 11, 18), 0xFF0000u);  // the dark edge ends at (left, bottom)
    EXPECT_EQ(pixmap_at(w_, 18, 11), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 12, 12), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 17, 17), 0x0000FFu);

    // Two rings: the second lies inside the first.
    clear();
    Dat_hdl two = mk(0, 0, red_, green_, blue_, black);
    ASSERT_EQ(JuxDraw(two), 1);
    EXPECT_EQ(pixmap_at(w_, 10, 15), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 11, 15), 0x00FF00u);
    EXPECT_EQ(pixmap_at(w_, 19, 15), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 18, 15), 0u);
    EXPECT_EQ(pixmap_at(w_, 15, 15), 0xFFFFFFu);
}

// A group paints its members in list order with JuxDraw.
TEST_F(Draw, AGroupPaintsItsMembersInOrder) {
    Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g, "", 0, 0, w_, 0, 0, 199, 0, 99, 1), g);
    Dat_hdl a = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(a, "", g, 0, {10, 40, 10, 40}, 0, 1, 1, red_, 1), a);
    Dat_hdl b = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(b, "", g, 0, {30, 60, 30, 60}, 0, 1, 1, blue_, 1), b);
    ASSERT_EQ(JuxDraw(g), 1);
    EXPECT_EQ(pixmap_at(w_, 20, 20), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 35, 35), 0x0000FFu);  // the later member on top
    EXPECT_EQ(pixmap_at(w_, 50, 50), 0x0000FFu);
}

// jux_draw_bitmap_ copies the whole bitmap to (x, y).
TEST_F(Draw, ABitmapIsCopiedWhole) {
    uint16_t dc = jux_get_main_dc_(0);
    uint16_t bm = win::CreateCompatibleBitmap(dc, 6, 4);
    uint16_t mem = win::CreateCompatibleDC(dc);
    uint16_t old = win::SelectObject(mem, bm);
    win::RECT all = {0, 0, 6, 4};
    win::FillRect(mem, &all, static_cast<Jux_Color *>(dat__tmp(red_))->val.brush);
    win::SetPixel(mem, 5, 3, win::RGB(0, 0, 255));
    win::SelectObject(mem, old);
    win::DeleteDC(mem);
    ASSERT_EQ(jux_draw_bitmap_(dc, bm, 50, 20), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 20), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 55, 23), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 56, 23), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 55, 24), 0xFFFFFFu);
    EXPECT_EQ(jux_draw_bitmap_(dc, 0, 0, 0), 0);
    win::DeleteObject(bm);
}

}  // namespace
