// The progress bar: what its constructor makes, its value and maximum,
// and its blocks as the painter puts them into the window's PixMap.
#include "jux_control_events.h"
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "jux_draw_internal.h"

#include <string>
#include <vector>

using namespace jux::testing;

namespace {

constexpr uint32_t kBlue = 0x0000FF, kYellow = 0xFFFF00;

class ProgressBars : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Progress");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        back_ = colour(255, 255, 0);
        bar_ = colour(0, 0, 255);
        g_events.clear();
    }
    void TearDown() override {
        WindowTest::TearDown();
        jux_free_(back_);
        jux_free_(bar_);
    }
    Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    static Jux_ProgressBar *bar(Dat_hdl h) { return static_cast<Jux_ProgressBar *>(dat__tmp(h)); }
    Dat_hdl make(int32_t value, int32_t maximum, Jux_bounds b, uint8_t look = 2) {
        Dat_hdl h = dat__new(sizeof(Jux_ProgressBar), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_ProgressBar(h, "ID-Bar", "info", top(), look, value, maximum, back_, bar_, b, 1), h);
        return h;
    }
    // The blue runs of a PixMap row between two columns: (first column,
    // width) of each.
    std::vector<std::pair<int16_t, int16_t>> runs(int16_t y, int16_t from, int16_t to) const {
        std::vector<std::pair<int16_t, int16_t>> r;
        for (int16_t x = from; x <= to; ++x) {
            if (pixmap_at(w_, x, y) != kBlue) continue;
            if (!r.empty() && r.back().first + r.back().second == x)
                ++r.back().second;
            else
                r.push_back({x, 1});
        }
        return r;
    }
    // The runs a bar of n blocks has from an inner left edge.
    static std::vector<std::pair<int16_t, int16_t>> blocks(int16_t left, int n) {
        std::vector<std::pair<int16_t, int16_t>> r;
        for (int i = 0; i < n; ++i) r.push_back({(int16_t)(left + 10 * i), 8});
        return r;
    }
    Dat_hdl w_ = 0, back_ = 0, bar_ = 0;
};

// A Widget and an Owner part naming the window, appended to its container,
// drawn through the off-screen buffer; a bottom of 0 makes it 16 high.
TEST_F(ProgressBars, TheConstructorMakesAControlSixteenHighWithoutABottom) {
    Dat_hdl p = make(3, 10, {20, 120, 100, 0});
    Jux_bounds b = {};
    ASSERT_EQ(JuxGetBounds(p, &b), 1);
    EXPECT_EQ(b.top, 100);
    EXPECT_EQ(b.bottom, 115);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(p, &owner), 1);
    EXPECT_EQ(owner, w_);
    Dat_hdl list = 0;
    int16_t found = 0;
    JuxGetList(top(), &list);
    obj_objs_find_(list, p, &found);
    EXPECT_EQ(found, 1);
    int16_t want = 0, load = 0;
    ASSERT_EQ(JuxGetWantOffscreen(p, &want), 1);
    ASSERT_EQ(JuxGetLoadOffscreen(p, &load), 1);
    EXPECT_EQ(want, 1);
    EXPECT_EQ(load, 1);
    EXPECT_EQ(bar(p)->background, back_);
    EXPECT_EQ(bar(p)->bar, bar_);
    int32_t v = 0, m = 0;
    ASSERT_EQ(JuxGetValue(p, &v), 1);
    ASSERT_EQ(JuxGetMax(p, &m), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(m, 10);
    Jux_bounds b2 = {};
    Dat_hdl q = make(0, 10, {20, 120, 30, 40});
    ASSERT_EQ(JuxGetBounds(q, &b2), 1);
    EXPECT_EQ(b2.bottom, 40);
    // Freed, the Colors stay the caller's.
    EXPECT_EQ(jux_free_(p), 1);
    EXPECT_NE(dat__peek(back_), nullptr);
    EXPECT_NE(dat__peek(bar_), nullptr);
}

// JuxSetValue keeps the value at most the maximum (a negative one stays)
// and reports "set"; JuxSetMax neither clamps nor redraws.
TEST_F(ProgressBars, TheValueIsAtMostTheMaximum) {
    Dat_hdl p = make(0, 100, {20, 120, 30, 45});
    struct Case {
        int32_t set, stored;
    };
    for (Case c : {Case{40, 40}, Case{100, 100}, Case{150, 100}, Case{-7, -7}}) {
        ASSERT_EQ(JuxSetValue(p, c.set), 1) << c.set;
        int32_t v = 0;
        ASSERT_EQ(JuxGetValue(p, &v), 1);
        EXPECT_EQ(v, c.stored) << c.set;
    }
    EXPECT_EQ(g_events.size(), 4u);
    EXPECT_EQ(g_events[2], (Event{"ID-Bar", "set", 100, 100}));
    EXPECT_EQ(g_events[3], (Event{"ID-Bar", "set", 100, -7}));
    ASSERT_EQ(JuxSetValue(p, 80), 1);
    jux::update_record().on = true;
    jux::update_record().asked.clear();
    ASSERT_EQ(JuxSetMax(p, 50), 1);
    EXPECT_TRUE(jux::update_record().asked.empty());
    jux::update_record().on = false;
    int32_t v = 0;
    ASSERT_EQ(JuxGetValue(p, &v), 1);
    EXPECT_EQ(v, 80);
}

// The blocks at 0, 50 and 100 percent for inner widths of 45 (at most 4
// blocks) and 100 (10 blocks): 8 pixels each, a new one every 10 from the
// inner left edge, inside the sunken frame in the background colour.
TEST_F(ProgressBars, BlocksForTheirShareOfTheInnerWidth) {
    struct Case {
        int16_t inner;
        int32_t value;
        int n;
    };
    const Case cases[] = {{45, 0, 0},  {45, 50, 2},  {45, 100, 4},
                          {100, 0, 0}, {100, 50, 5}, {100, 100, 10}};
    for (const Case &c : cases) {
        const int16_t left = 20, top = 30, bottom = 45;
        const auto right = (int16_t)(left + c.inner + 5);
        Dat_hdl p = make(c.value, 100, {left, right, top, bottom});
        ASSERT_EQ(JuxUpdate(p), 1);
        for (int16_t y : {(int16_t)(top + 2), (int16_t)(top + 8), (int16_t)(bottom - 2)})
            EXPECT_EQ(runs(y, left, right), blocks(left + 2, c.n)) << c.inner << " " << c.value << " y " << y;
        EXPECT_TRUE(runs((int16_t)(top + 1), left, right).empty());
        EXPECT_TRUE(runs((int16_t)(bottom - 1), left, right).empty());
        // The gaps and the inner area beyond the blocks are the background.
        EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 10), (int16_t)(top + 5)), kYellow) << "the first gap";
        EXPECT_EQ(pixmap_at(w_, (int16_t)(right - 3), (int16_t)(top + 5)), kYellow) << "the inner right";
        jux_free_(p);
    }
}

// What the painter must not do: overflow the product of a large value,
// draw beyond the frame for a value above the maximum (JuxSetMax lowered
// it afterwards), divide by a maximum of 0.
TEST_F(ProgressBars, LargeValuesAndBadMaximaStayInsideTheFrame) {
    struct Case {
        const char *name;
        int32_t value, maximum;
        int n;
    };
    const Case cases[] = {
        {"half of 60 million", 30000000, 60000000, 5},
        {"above the maximum", 300, 100, 10},
        {"maximum 0", 5, 0, 0},
        {"negative maximum", 5, -10, 0},
        {"negative value", -50, 100, 0},
    };
    const int16_t left = 20, right = 125, top = 50, bottom = 65;
    for (const Case &c : cases) {
        Dat_hdl p = make(0, 100, {left, right, top, bottom});
        bar(p)->value = c.value;
        ASSERT_EQ(JuxSetMax(p, c.maximum), 1);
        ASSERT_EQ(JuxUpdate(p), 1) << c.name;
        EXPECT_EQ(runs(top + 5, 0, 300), blocks(left + 2, c.n)) << c.name;
        EXPECT_EQ(pixmap_at(w_, (int16_t)(left + 1), (int16_t)(top + 5)), kYellow) << c.name;
        jux_free_(p);
    }
}

TEST_F(ProgressBars, ClonesAndBadContainersAreRefused) {
    Dat_hdl p = make(0, 100, {0, 50, 0, 0});
    EXPECT_EQ(obj__clone(p), 0u);
    EXPECT_TRUE(logged("ProgressBar", "cloning not implemented!"));
    Dat_hdl stack = alloc(JUX_TV_STACK);
    ASSERT_EQ(_N_Stack(stack, 0, 1), stack);
    Dat_hdl h = dat__new(sizeof(Jux_ProgressBar), DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_ProgressBar(h, "", "", stack, 0, 0, 1, 0, 0, {0, 1, 0, 1}, 1), 0u);
    EXPECT_GT(count_reports("_N_ProgressBar"), 0);
    EXPECT_EQ(JuxDraw3(stack, 2, {0, 1, 0, 1}, 0), 0);
    jux_free_(stack);
}

}  // namespace
