// The getters of values and states, and the fonts of windows and texts.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

using ValuesTest = PropsTest;

TEST_F(ValuesTest, ValuesAreGivenSignExtendedAndClearedBeforeTheBody) {
    Dat_hdl bar = scroll_bar(0, {0, 16, 0, 100});
    static_cast<Jux_ScrollBar *>(dat__tmp(bar))->value = -5;
    int32_t v = 7;
    ASSERT_EQ(JuxGetValue(bar, &v), 1);
    EXPECT_EQ(v, -5);
    // A list box's horizontal position: its bar's value, 0 without a bar.
    Dat_hdl with = list_box({0, 100, 0, 100}, bar, 0), without = list_box({0, 100, 0, 100}, 0, 0);
    ASSERT_EQ(JuxGetValueH(with, &v), 1);
    EXPECT_EQ(v, -5);
    v = 7;
    ASSERT_EQ(JuxGetValueH(without, &v), 1);
    EXPECT_EQ(v, 0);
    // A list box's own value comes with its layer: cleared, then refused.
    v = 7;
    EXPECT_EQ(JuxGetValue(with, &v), 0);
    EXPECT_EQ(v, 0);
}

TEST_F(ValuesTest, StatesOfWidgetsAndUserControls) {
    Dat_hdl b = button(0, {1, 2, 3, 4});
    widget(b)->state = 3;
    uint8_t s = 0;
    ASSERT_EQ(JuxGetState(b, &s), 1);
    EXPECT_EQ(s, 3);
    Dat_hdl u = user_ctrl(0, 4, 2);
    int16_t cur = 0, prev = 0;
    ASSERT_EQ(JuxGetUState(u, &cur, &prev), 1);
    EXPECT_EQ(cur, 4);
    EXPECT_EQ(prev, 2);
    cur = prev = 9;
    EXPECT_EQ(JuxGetUState(b, &cur, &prev), 0);
    EXPECT_EQ(cur, 9);
}

TEST_F(ValuesTest, AWindowsFontIsAReferenceTheWindowNeitherFreesNorGivesToOlderTexts) {
    Dat_hdl other = make_window("ID-Other");
    Dat_hdl shared = make(sizeof(Jux_Font),
                          [&](Dat_hdl h) { return _N_Font(h, rec(other)->trash, 3, 0, 20, 0, nullptr); });
    Dat_hdl before = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "x", 0); });
    Dat_hdl text_font = 0;
    ASSERT_EQ(JuxGetFont(before, &text_font), 1);
    Dat_hdl own = rec(window_)->fonts[0];
    ASSERT_EQ(JuxSetFont(window_, shared), 1);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetFont(window_, &got), 1);
    EXPECT_EQ(got, shared);
    ASSERT_EQ(JuxGetFont(before, &got), 1);
    EXPECT_EQ(got, text_font);
    jux_free_(before);
    // The window frees the fonts it made, not the one it was given.
    ASSERT_EQ(jux_free_(window_), 1);
    window_ = 0;
    EXPECT_EQ(dat_valid_(own), 0);
    EXPECT_EQ(dat_valid_(shared), 1);
    // A button's caption is a field, not a part: not served.
    Dat_hdl b = button(rec(other)->ctrl_group, {1, 2, 3, 4});
    got = 5;
    EXPECT_EQ(JuxGetFont(b, &got), 0);
    EXPECT_EQ(got, 5u);
}

}  // namespace
