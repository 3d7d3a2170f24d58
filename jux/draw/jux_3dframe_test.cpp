// The 3-D frames as golden maps: every style in the normal and the
// alternative look, with and without fill, over the corner radii, on one
// rectangle; one character per colour of the presets.  The maps live in
// testdata/frames (KALMIC_UPDATE_GOLDEN=1 rewrites them).
#include "jux_window_testing.h"

#include "kalmic_testing.h"

#include <cstdio>
#include <functional>

using namespace jux::testing;

namespace {

constexpr int16_t kW = 24, kH = 18;
constexpr Jux_bounds kRect = {2, 21, 2, 15};

class Frames : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Frames");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        blue_ = colour(0, 0, 255);
        red_ = colour(255, 0, 0);
    }
    void TearDown() override {
        jux_free_(blue_);
        jux_free_(red_);
        WindowTest::TearDown();
    }
    Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    }
    // The frame drawn over a blue ground with red current; one character
    // per colour: '.' the ground, 'F' the fill, '#' black, 'w' white,
    // 'd' the dark-gray pen and the gray brush, 'l' the light-gray pen,
    // 'g' the gray pen and the light-gray brush, 'v' the very dark gray
    // pen and the dark-gray brush.
    std::string draw(uint8_t style, uint8_t shape, int16_t fill, int16_t radius) {
        JuxSetFgColor(blue_);
        Jux_bounds all = {0, kW - 1, 0, kH - 1};
        JuxPaintRect(&all);
        JuxSetFgColor(red_);
        jux_draw_3dframe_(style, shape, fill, kRect, radius);
        std::string s;
        for (int16_t y = 0; y < kH; ++y) {
            for (int16_t x = 0; x < kW; ++x) {
                switch (pixmap_at(w_, x, y)) {
                case 0x0000FF: s += '.'; break;
                case 0xFF0000: s += 'F'; break;
                case 0x000000: s += '#'; break;
                case 0xFFFFFF: s += 'w'; break;
                case 0x808080: s += 'd'; break;
                case 0xC8C8C8: s += 'l'; break;
                case 0xC0C0C0: s += 'g'; break;
                case 0x404040: s += 'v'; break;
                default: s += '?'; break;
                }
            }
            s += '\n';
        }
        return s;
    }
    Dat_hdl w_ = 0, blue_ = 0, red_ = 0;
};

struct Row {
    uint8_t style;
    bool alternative;  // the System's frame-look switch
    uint8_t shape;     // 1 rounded
    int16_t fill;
    int16_t radius;
    // What the row must show besides its golden map (empty: nothing).
    std::function<void(const std::vector<std::string> &)> pin;

    std::string name() const {
        char b[64];
        std::snprintf(b, sizeof b, "s%02d_%s_%s_%s_r%d", style, alternative ? "alt" : "normal",
                      shape == 1 ? "round" : "square", fill ? "fill" : "nofill", radius);
        return b;
    }
};

// Style 1 leaves column R and row B alone.
void pin_groove(const std::vector<std::string> &m) {
    for (int y = kRect.top; y <= kRect.bottom; ++y) EXPECT_EQ(m[y][kRect.right], '.') << "row " << y;
    EXPECT_EQ(m[kRect.bottom].substr(kRect.left, kRect.right - kRect.left + 1),
              std::string(kRect.right - kRect.left + 1, '.'));
}
// A rounded shape with a bevel style gets a square black frame.
void pin_square_black(const std::vector<std::string> &m) {
    for (int x = kRect.left; x <= kRect.right; ++x) {
        EXPECT_EQ(m[kRect.top][x], '#');
        EXPECT_EQ(m[kRect.bottom][x], '#');
    }
    for (int y = kRect.top; y <= kRect.bottom; ++y) {
        EXPECT_EQ(m[y][kRect.left], '#');
        EXPECT_EQ(m[y][kRect.right], '#');
    }
    for (int x = kRect.left + 1; x < kRect.right; ++x)  // no bevel inside: the ground or the fill
        EXPECT_TRUE(m[kRect.top + 1][x] == '.' || m[kRect.top + 1][x] == 'F') << x;
}
// Nothing at all.
void pin_nothing(const std::vector<std::string> &m) {
    for (const std::string &l : m) EXPECT_EQ(l, std::string(kW, '.'));
}
// Style 4 at radius 0 with fill: the caller's colour inside (L+3 .. R-3),
// a black one-pixel frame on the outermost pixels.
void pin_button(const std::vector<std::string> &m) {
    EXPECT_EQ(m[kRect.top][kRect.left], '#');
    EXPECT_EQ(m[kRect.bottom][kRect.right], '#');
    EXPECT_EQ(m[kRect.top + 3][kRect.left + 3], 'F');
    EXPECT_EQ(m[kRect.bottom - 3][kRect.right - 3], 'F');
    EXPECT_NE(m[kRect.top + 2][kRect.left + 2], 'F');
}
// Style 6 at radius -2: the lines two pixels in from the right and
// bottom, the fill at full size.
void pin_field_inset(const std::vector<std::string> &m) {
    EXPECT_EQ(m[kRect.top][kRect.right - 3], 'd');
    EXPECT_EQ(m[kRect.top][kRect.right - 2], 'w');  // the corner where the light edge begins
    EXPECT_EQ(m[kRect.top][kRect.right - 1], '.');
    EXPECT_EQ(m[kRect.bottom - 2][kRect.left + 5], 'w');
    EXPECT_EQ(m[kRect.bottom - 1][kRect.left + 5], m[kRect.bottom - 1][kRect.left + 6]);
    EXPECT_NE(m[kRect.bottom - 1][kRect.left + 5], 'w');
}
// ... and with fill the fill keeps the full size.
void pin_field_inset_fill(const std::vector<std::string> &m) {
    pin_field_inset(m);
    EXPECT_EQ(m[kRect.bottom - 1][kRect.right - 1], 'F');
    EXPECT_EQ(m[kRect.bottom - 1][kRect.left + 5], 'F');
}

std::vector<std::string> lines_of(const std::string &s) {
    std::vector<std::string> v;
    size_t a = 0;
    for (size_t b; (b = s.find('\n', a)) != std::string::npos; a = b + 1) v.push_back(s.substr(a, b - a));
    return v;
}

std::vector<Row> rows() {
    std::vector<Row> v;
    for (uint8_t style = 0; style <= 12; ++style)
        for (bool alt : {false, true})
            for (int16_t fill : {0, 1})
                for (int16_t radius : {0, 1, 6, 10}) {
                    Row r = {style, alt, 0, fill, radius, {}};
                    if (style == 1) r.pin = pin_groove;
                    if ((style == 7 || style == 8) || (style == 0 && !fill)) r.pin = pin_nothing;
                    if (style == 4 && radius == 0 && fill) r.pin = pin_button;
                    v.push_back(r);
                }
    for (bool alt : {false, true})
        for (int16_t fill : {0, 1})
            v.push_back({6, alt, 0, fill, -2, alt ? nullptr : fill ? pin_field_inset_fill : pin_field_inset});
    for (uint8_t style : {2, 3, 4, 5, 6, 9, 10, 11})
        for (int16_t fill : {0, 1})
            for (int16_t radius : {6, 10})
                v.push_back(
                    {style, false, 1, fill, radius, style == 2 || style == 3 ? pin_square_black : nullptr});
    v.push_back({4, true, 1, 1, 10, {}});
    v.push_back({13, false, 0, 1, 0, pin_nothing});
    v.push_back({13, false, 1, 1, 0, pin_nothing});
    return v;
}

TEST_F(Frames, EveryStyleLookFillAndRadius) {
    const std::string dir = std::string(JUX_DRAW_TESTDATA) + "/frames/";
    for (const Row &r : rows()) {
        jux_system.data->look[2] = r.alternative ? 1 : 0;
        std::string map = draw(r.style, r.shape, r.fill, r.radius);
        kalmic::testing::expect_golden(dir + r.name() + ".txt", map);
        if (r.pin) {
            SCOPED_TRACE(r.name());
            r.pin(lines_of(map));
        }
    }
}

// With the frame-look switch every radius is 0; otherwise 1 draws as 2.
TEST_F(Frames, RadiusOneIsTwoAndTheAlternativeLookIsSquare) {
    jux_system.data->look[2] = 0;
    for (uint8_t style : {4, 5, 9}) {
        EXPECT_EQ(draw(style, 0, 1, 1), draw(style, 0, 1, 2)) << int(style);
        EXPECT_EQ(draw(style, 1, 1, 1), draw(style, 1, 1, 2)) << int(style);
    }
    for (uint8_t style : {4, 6, 9}) {
        jux_system.data->look[2] = 1;
        std::string alt = draw(style, 0, 1, 10);
        std::string alt0 = draw(style, 0, 1, 0);
        EXPECT_EQ(alt, alt0) << int(style);
    }
}

// The port's colour afterwards: the last one set (black after a button
// frame), or the colour the frame began with after the alternative-look
// styles 5, 9, 10 and 11.
TEST_F(Frames, TheColourLeftCurrent) {
    Dat_hdl cur = 0;
    jux_system.data->look[2] = 0;
    draw(4, 0, 1, 0);
    JuxGetFgColor(&cur);
    EXPECT_EQ(cur, preset(0));
    jux_system.data->look[2] = 1;
    for (uint8_t style : {5, 9, 10, 11}) {
        draw(style, 0, 1, 0);
        JuxGetFgColor(&cur);
        EXPECT_EQ(cur, red_) << int(style);
    }
}

}  // namespace
