// The button painters by their pixels: the push button's faces, caption
// and default frame, the picture button's pictures, the user control's
// hook, the caption helper's colours, and the radio buttons and check
// boxes in every state of both looks as golden maps (testdata/buttons;
// KALMIC_UPDATE_GOLDEN=1 rewrites them).
#include "jux_controls.h"
#include "jux_ops_testing.h"
#include "jux_window_testing.h"

#include "kalmic_testing.h"

#include <string>
#include <vector>

using namespace jux::testing;

namespace {

struct DrawCall {
    Dat_hdl control;
    Jux_bounds b;
    int16_t state;
};
std::vector<DrawCall> g_draws;

}  // namespace

extern "C" int16_t JuxMsgDraw_(Dat_hdl, Dat_hdl control, Jux_bounds b, int16_t state) {
    g_draws.push_back({control, b, state});
    return 1;
}

namespace {

class Painters : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Painters");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        blue_ = colour(0, 0, 255);
        g_draws.clear();
    }
    void TearDown() override {
        jux_free_(blue_);
        WindowTest::TearDown();
    }
    Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    }
    static Dat_hdl fresh(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }
    // The area painted blue, then the control drawn on it.
    void ground(Jux_bounds area = {0, 199, 0, 99}) {
        JuxSetFgColor(blue_);
        JuxPaintRect(&area);
    }
    // One character per colour of a pixmap area: '.' the blue ground, '#'
    // black, 'w' white, 'd' dark gray, 'l' the light-gray pen (the preset's
    // 200) and 'g' its brush (the stock light gray).
    std::string map(Jux_bounds a) {
        std::string s;
        for (int16_t y = a.top; y <= a.bottom; ++y) {
            for (int16_t x = a.left; x <= a.right; ++x) {
                switch (pixmap_at(w_, x, y)) {
                case 0x0000FF: s += '.'; break;
                case 0x000000: s += '#'; break;
                case 0xFFFFFF: s += 'w'; break;
                case 0x808080: s += 'd'; break;
                case 0xC8C8C8: s += 'l'; break;
                case 0xC0C0C0: s += 'g'; break;
                default: s += '?'; break;
                }
            }
            s += '\n';
        }
        return s;
    }
    static char at(const std::string &m, int width, int x, int y) { return m[(size_t)y * (width + 1) + x]; }
    Jux_Widget *g(Dat_hdl obj) { return widget_of(obj); }
    Dat_hdl button(Jux_bounds b, const char *caption = "H", uint8_t look = 2) {
        Dat_hdl h = _N_Button(fresh(sizeof(Jux_Button)), "b", "", w_, look, 1, caption, b, 1);
        EXPECT_NE(h, 0u);
        return h;
    }
    Dat_hdl w_ = 0, blue_ = 0;
};

// ---------------------------------------------------------------------
// Radio buttons and check boxes: every state in both looks, without a
// caption, as golden maps of the 14 by 17 pixels the circle and the box
// take; the Part's marks pinned on top.

TEST_F(Painters, RadioButtonsAndCheckBoxesInEveryStateAndLook) {
    const std::string dir = std::string(JUX_DRAW_TESTDATA) + "/buttons/";
    const Jux_bounds at_ = {10, 40, 10, 30};
    const Jux_bounds area = {10, 23, 10, 27};
    Dat_hdl radio = _N_RadioButton(fresh(sizeof(Jux_RadioButton)), "r", "", w_, 1, 0, "", 0, at_, 1);
    Dat_hdl box = _N_CheckBox(fresh(sizeof(Jux_CheckBox)), "c", "", w_, 1, 0, "", at_, 1);
    ASSERT_TRUE(radio && box);
    for (uint8_t look : {1, 2})
        for (uint8_t state = 0; state < 4; ++state)
            for (Dat_hdl obj : {radio, box}) {
                const char *kind = obj == radio ? "radio" : "check";
                std::string name = std::string(kind) + "_look" + std::to_string(look) + "_state" + std::to_string(state);
                SCOPED_TRACE(name);
                ground();
                ASSERT_EQ(JuxSetLook(obj, look), 1);
                g(obj)->state = state;
                JuxSetVisible(obj == radio ? box : radio, 0);
                JuxSetVisible(obj, 1);
                ASSERT_EQ(JuxDraw(obj), 1);
                std::string m = map(area);
                kalmic::testing::expect_golden(dir + name + ".txt", m);
                const int W = area.right - area.left + 1;
                // Offsets from the circle's corner (left, top + 2) and the box.
                auto c = [&](int x, int y) { return at(m, W, x, y + 2); };
                if (obj == radio && look == 2) {
                    EXPECT_EQ(c(2, 8), state >= 2 ? 'l' : 'w') << "the face F2";
                    EXPECT_EQ(c(12, 6), 'w') << "W2";
                    EXPECT_EQ(c(0, 6), 'd') << "D2";
                    EXPECT_EQ(c(1, 6), '#') << "K2";
                    EXPECT_EQ(c(6, 6), state % 2 ? '#' : (state == 2 ? 'g' : 'w')) << "the dot";
                    EXPECT_EQ(c(5, 3), state % 2 ? 'd' : (state == 2 ? 'g' : 'w')) << "O2";
                }
                if (obj == radio && look == 1) {
                    EXPECT_EQ(c(1, 7), '#') << "A1";
                    EXPECT_EQ(c(6, 1), '#') << "A1 over C1";
                    EXPECT_EQ(c(2, 7), state >= 2 ? '#' : 'w') << "B1";
                    EXPECT_EQ(c(6, 6), state % 2 ? '#' : 'w') << "the dot";
                    EXPECT_EQ(c(4, 4), 'w');
                }
                if (obj == box && look == 1) {
                    EXPECT_EQ(c(0, 0), '#') << "the frame";
                    EXPECT_EQ(c(13, 13), '#');
                    EXPECT_EQ(c(1, 5), state >= 2 ? '#' : 'w') << "the second frame";
                    EXPECT_EQ(c(6, 6), state % 2 ? '#' : 'w') << "the cross";
                }
                if (obj == box && look == 2) {
                    EXPECT_EQ(c(3, 3), state >= 2 ? 'g' : 'w') << "the face";
                    EXPECT_EQ(at(m, W, 2 + 1, 4 + 3), state % 2 ? '#' : (state >= 2 ? 'g' : 'w')) << "the check";
                    EXPECT_EQ(at(m, W, 13, 5), '.') << "look 2 box is 12 wide";
                }
            }
}

// A caption stands 20 pixels right of the box; its line follows the font
// height: a height of 20 puts it 3 pixels lower than one of 14.  A text
// is drawn its font's height above its line, so the line is the lowest
// row of the same glyphs plus the height given.
TEST_F(Painters, BoxCaptionsFollowTheirFontHeight) {
    Dat_hdl radio = _N_RadioButton(fresh(sizeof(Jux_RadioButton)), "r", "", w_, 2, 0, "H", 0, {10, 80, 10, 40}, 1);
    ASSERT_NE(radio, 0u);
    auto *t = static_cast<Jux_Text *>(dat__tmp(static_cast<Jux_RadioButton *>(dat__tmp(radio))->caption));
    auto *f = static_cast<Jux_Font *>(dat__tmp(t->font));
    int16_t keep = f->height;
    auto lowest = [&](int16_t height) {
        f->height = height;
        ground();
        EXPECT_EQ(JuxDraw(radio), 1);
        int lowest_row = -1, leftmost = 999;
        for (int16_t y = 0; y < 60; ++y)
            for (int16_t x = 25; x < 80; ++x)
                if (pixmap_at(w_, x, y) == 0x000000) {
                    lowest_row = y;
                    leftmost = std::min<int>(leftmost, x);
                }
        return std::pair{lowest_row + height, leftmost};
    };
    auto [y14, x14] = lowest(14);
    auto [y20, x20] = lowest(20);
    f->height = keep;
    EXPECT_EQ(y20 - y14, 3);
    EXPECT_GE(x14, 30);
    EXPECT_EQ(x14, x20);
}

// ---------------------------------------------------------------------
// Push buttons.

// Look 1: released a white face with a black caption, pressed a black
// face with a white one.
TEST_F(Painters, LookOneButtonFacesAndCaptions) {
    Dat_hdl b = button({20, 80, 20, 50}, "HHHH", 1);
    for (uint8_t state : {0, 2}) {
        SCOPED_TRACE(int(state));
        ground();
        g(b)->state = state;
        ASSERT_EQ(JuxDraw(b), 1);
        uint32_t face = state ? 0x000000 : 0xFFFFFF, text = state ? 0xFFFFFF : 0x000000;
        EXPECT_EQ(pixmap_at(w_, 25, 24), face);
        int caption = 0;
        for (int16_t y = 21; y < 50; ++y)
            for (int16_t x = 21; x < 80; ++x) caption += pixmap_at(w_, x, y) == text;
        EXPECT_GT(caption, 10) << "the caption in the other colour";
    }
}

// The caption of a dimmed button gets a white shadow one pixel down and
// right; a normal or pressed one gets none.  The caption keeps its own
// colour and shadow afterwards.
TEST_F(Painters, OnlyADimmedCaptionHasAShadow) {
    Dat_hdl b = button({20, 100, 20, 50}, "HHHH");
    Dat_hdl caption = static_cast<Jux_Button *>(dat__tmp(b))->caption;
    auto *t = static_cast<Jux_Text *>(dat__tmp(caption));
    struct Row {
        uint8_t state;
        int16_t dimmed;
        bool shadow;
    } rows[] = {{0, 0, false}, {2, 0, false}, {0, 1, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dimmed * 10 + r.state);
        g(b)->state = r.state;
        g(b)->dimmed = r.dimmed;
        ground();
        ASSERT_EQ(JuxDraw(b), 1);
        int white = 0;
        for (int16_t y = 25; y < 46; ++y)
            for (int16_t x = 30; x < 90; ++x) white += pixmap_at(w_, x, y) == 0xFFFFFF;
        EXPECT_EQ(white > 0, r.shadow);
        EXPECT_EQ(t->colour, 0u);
        EXPECT_EQ(t->shadow_colour, 0u);
    }
}

// The caption's line: top + (height - h) / 2 + h + 2, one less from a
// caption height h of 18 on: h 13 -> 23, 17 -> 25, 18 -> 25 on a button
// 30 high.  Measured as the lowest caption row of the same glyphs plus
// the font height (a text is drawn that far above its line).
TEST_F(Painters, CaptionLineByCaptionHeight) {
    Dat_hdl b = button({20, 100, 20, 50}, "HH");
    auto *t = static_cast<Jux_Text *>(dat__tmp(static_cast<Jux_Button *>(dat__tmp(b))->caption));
    auto *f = static_cast<Jux_Font *>(dat__tmp(t->font));
    int16_t keep = f->height;
    auto lowest = [&](int16_t h) {
        f->height = (int16_t)(h + 2);  // a Text is its font's height less 2
        ground();
        EXPECT_EQ(JuxDraw(b), 1);
        int row = -1;
        for (int16_t y = 21; y < 50; ++y)
            for (int16_t x = 22; x < 98; ++x)
                if (pixmap_at(w_, x, y) == 0x000000) row = y;
        return row + h + 2;
    };
    int y13 = lowest(13), y17 = lowest(17), y18 = lowest(18);
    f->height = keep;
    EXPECT_EQ(y17 - y13, 2);
    EXPECT_EQ(y18, y17);
}

// The window's default button gets a black frame: with the frame-look
// switch the bounds themselves (none while pressed); otherwise a border
// two pixels wide outside them with clipped corners, one pixel further in
// with the default-inset switch.
TEST_F(Painters, DefaultButtonFrameInBothFrameLooks) {
    Dat_hdl b = button({40, 100, 40, 64}, "");
    rec(w_)->default_obj = b;
    struct Row {
        int16_t frame_look, inset;
        uint8_t state;
        // black expected at these points, relative to (left, top)
        std::vector<std::pair<int, int>> black, not_black;
    } rows[] = {
        {1, 0, 0, {{0, 0}, {60, 24}}, {{-1, 0}}},
        {1, 0, 2, {}, {{-1, 0}, {0, -1}}},
        {0, 0, 0, {{-1, 0}, {0, -1}, {61, 24}, {60, 25}}, {{-1, -1}, {61, 25}}},
        {0, 1, 0, {{0, 1}, {1, 0}, {60, 23}}, {{0, 0}, {-1, 0}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.frame_look * 100 + r.inset * 10 + r.state);
        jux_system.data->look[2] = r.frame_look;
        jux_system.data->look[11] = r.inset;
        g(b)->state = r.state;
        ground();
        ASSERT_EQ(JuxDraw(b), 1);
        for (auto [x, y] : r.black) EXPECT_EQ(pixmap_at(w_, (int16_t)(40 + x), (int16_t)(40 + y)), 0u) << x << "," << y;
        for (auto [x, y] : r.not_black)
            EXPECT_NE(pixmap_at(w_, (int16_t)(40 + x), (int16_t)(40 + y)), 0u) << x << "," << y;
    }
    rec(w_)->default_obj = 0;
}

// The caption helper keeps the caption's colour and shadow and clears the
// window's show-focus flag also when drawing the caption fails.
TEST_F(Painters, CaptionHelperRestoresOnEveryPath) {
    Dat_hdl b = button({20, 100, 20, 50}, "HH");
    Dat_hdl red = colour(255, 0, 0);
    Dat_hdl caption = _N_Text(fresh(sizeof(Jux_Text)), w_, "x", red);  // names a Color: no focus bounds
    ASSERT_NE(caption, 0u);
    auto *t = static_cast<Jux_Text *>(dat__tmp(caption));
    t->colour = red;
    t->shadow_colour = blue_;
    rec(w_)->focused = b;
    for (int16_t look : {1, 2}) {
        SCOPED_TRACE(look);
        EXPECT_EQ(jux_draw_control_text_(b, caption, 30, 40, look, 1, 0, 1, preset(1), preset(1), preset(1), preset(4),
                                         preset(0), preset(1), 1, 1, 1),
                  0);
        EXPECT_GT(count_reports("jux_draw_control_text_"), 0);
        EXPECT_EQ(t->colour, red);
        EXPECT_EQ(t->shadow_colour, blue_);
        EXPECT_EQ(rec(w_)->show_focus, 0);
    }
    rec(w_)->focused = 0;
    jux_free_(caption);
    jux_free_(red);
}

// ---------------------------------------------------------------------
// Picture buttons and user controls.

// A picture button blits the bitmap of its state's picture at its top
// left; while dimmed without a dimmed picture it draws no bitmap.
TEST_F(Painters, PictureButtonsBlitTheirStatesPicture) {
    auto picture = [&](uint32_t id) {
        return _N_Picture(fresh(sizeof(Jux_Picture)), "", w_, 0, id, id, 0, 1, {50, 66, 50, 66}, 1);
    };
    Dat_hdl normal = picture(516), pressed = picture(517);
    ASSERT_TRUE(normal && pressed);
    Dat_hdl p = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "p", "", w_, 2, normal, pressed, 0, 1,
                                 {50, 66, 50, 66}, 1);
    ASSERT_NE(p, 0u);
    // The down arrow: its triangle's top row is black at (5, 7) released
    // and at (6, 8) pressed (one pixel down and right).
    ground();
    ASSERT_EQ(JuxDraw(p), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 50), 0u) << "the frame";
    std::string released = map({50, 66, 50, 66});
    g(p)->state = 2;
    ground();
    ASSERT_EQ(JuxDraw(p), 1);
    std::string down = map({50, 66, 50, 66});
    EXPECT_NE(released, down);
    g(p)->state = 0;
    g(p)->dimmed = 1;
    ground();
    ASSERT_EQ(JuxDraw(p), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 50), 0x0000FFu) << "no dimmed picture: nothing";

    // A picture whose bitmap is missing draws nothing and reports nothing;
    // so does one of the DIB kind whose resource is missing.
    for (int16_t bitmap_kind : {1, 0}) {
        Dat_hdl missing =
            _N_Picture(fresh(sizeof(Jux_Picture)), "", w_, 0, 9999, 9999, 0, bitmap_kind, {80, 96, 50, 66}, 1);
        ASSERT_NE(missing, 0u);
        Dat_hdl q = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "q", "", w_, 2, missing, missing, missing, 1,
                                     {80, 96, 50, 66}, 1);
        ASSERT_NE(q, 0u);
        ground();
        size_t lines = log_lines().size();
        ASSERT_EQ(JuxDraw(q), 1);
        EXPECT_EQ(log_lines().size(), lines);
        EXPECT_EQ(pixmap_at(w_, 80, 50), 0x0000FFu);
        ASSERT_EQ(jux_free_(q), 1);
    }
    // A DIB-kind picture is drawn as a DIB.
    Dat_hdl dib = _N_Picture(fresh(sizeof(Jux_Picture)), "", w_, 0, 516, 516, 0, 0, {110, 126, 50, 66}, 1);
    Dat_hdl d = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "d", "", w_, 2, dib, dib, dib, 1,
                                 {110, 126, 50, 66}, 1);
    ASSERT_TRUE(dib && d);
    ground();
    ASSERT_EQ(JuxDraw(d), 1);
    EXPECT_EQ(map({110, 126, 50, 66}), released);
}

// A user control is painted by the application's hook with its bounds
// and user state.
TEST_F(Painters, UserControlsGoToTheDrawHook) {
    Dat_hdl u = _N_UserCtrl(fresh(sizeof(Jux_UserCtrl)), "u", "", w_, 0, 3, 5, 0, 0, 0, {5, 25, 6, 26}, 1);
    ASSERT_NE(u, 0u);
    static_cast<Jux_UserCtrl *>(dat__tmp(u))->state = 2;
    ASSERT_EQ(JuxDraw(u), 1);
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].control, u);
    EXPECT_EQ(g_draws[0].b.left, 5);
    EXPECT_EQ(g_draws[0].b.bottom, 26);
    EXPECT_EQ(g_draws[0].state, 2);
}

// Bad input: a painter given another class's object, or a stale handle.
TEST_F(Painters, ForeignAndStaleObjects) {
    Dat_hdl b = button({20, 100, 20, 50});
    EXPECT_EQ(JuxDraw4(b, 2, {0, 10, 0, 10}, 0), 0);
    EXPECT_EQ(JuxDrawCB(preset(0), 2, {0, 10, 0, 10}, 0), 0);
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_EQ(JuxDraw1(b, 2, {0, 10, 0, 10}, 0), 0);
}

}  // namespace

namespace {

// The painters as operations: a null handle gives 1 and reports nothing;
// an object none of them serves (a Stack) gives 0 with the selection's
// one report under the painter's name.
TEST_F(Painters, InventoryOfThePainters) {
    struct Row {
        const char *name;
        int16_t (*fn)(Dat_hdl, int16_t, Jux_bounds, int16_t);
    } rows[] = {{"JuxDraw1", JuxDraw1}, {"JuxDraw4", JuxDraw4}, {"JuxDrawCB", JuxDrawCB}};
    Dat_hdl stack = make_stack();
    ASSERT_NE(stack, 0u);
    for (const Row &r : rows) {
        size_t lines = log_lines().size();
        EXPECT_EQ(r.fn(0, 2, {0, 10, 0, 10}, 0), 1) << r.name;
        EXPECT_EQ(log_lines().size(), lines) << r.name;
        EXPECT_EQ(r.fn(stack, 2, {0, 10, 0, 10}, 0), 0) << r.name;
        std::vector<std::string> now = log_lines();
        ASSERT_EQ(now.size(), lines + 1) << r.name;
        EXPECT_NE(now.back().find(std::string(", ") + r.name + "] "), std::string::npos) << now.back();
        EXPECT_NE(now.back().find("is not supported!"), std::string::npos) << now.back();
    }
    jux_free_(stack);
}

}  // namespace
