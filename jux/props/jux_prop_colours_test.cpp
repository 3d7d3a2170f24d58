// Colours and fonts: the colour decision over application, window and
// control; colour values and their brushes; what windows and rectangles
// redraw; handles that name no Color; font heights and quick drawing;
// shared colours and fonts outliving the objects they were given to.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

class Colours : public PropsTest {
protected:
    Dat_hdl colour(int16_t r, int16_t g, int16_t b, uint16_t brush2 = 0) {
        return make(sizeof(Jux_Color), [&](Dat_hdl h) { return _N_Color(h, r, g, b, brush2, 0, 0, 33); });
    }
    static Jux_colorval val(Dat_hdl c) { return static_cast<Jux_Color *>(dat__tmp(c))->val; }
    // A filled Rect in its own colour.
    Dat_hdl rect(Dat_hdl c, Jux_bounds b = {20, 60, 20, 60}) {
        return make(sizeof(Jux_Rect), [&](Dat_hdl h) { return _N_Rect(h, "ID-Rect", top_, 0, b, 0, 1, 1, c, 1); });
    }
};

TEST_F(Colours, ColourOnlyWhileTheApplicationAndTheWindowSaySo) {
    Dat_hdl c = make_control("ID-C", top_);
    Dat_hdl other = make_window("ID-Other");
    Dat_hdl c2 = make_control("ID-C2", rec(other)->ctrl_group);
    for (int16_t application : {0, 1})
        for (int16_t window : {0, 1}) {
            jux_application.data->colour = application;
            rec(window_)->colour = window;
            rec(other)->colour = 1;
            for (Dat_hdl obj : {window_, c}) {
                int16_t is = 7;
                ASSERT_EQ(JuxIsColor(obj, &is), 1);
                EXPECT_EQ(is, application && window) << application << window;
            }
            int16_t is = 7;
            ASSERT_EQ(JuxIsColor(c2, &is), 1);
            EXPECT_EQ(is, application);
            ASSERT_EQ(JuxIsColor(app_, &is), 1);
            EXPECT_EQ(is, application);
        }
}

// Red 300 is stored; the brush comes from RGB(44, 20, 10).  A second call
// deletes the first call's brush; the alternative brush, not the Color's
// own, is forgotten but not deleted; the palette value stays.
TEST_F(Colours, ColourValuesMakeOneBrushAndForgetTheAlternativeOne) {
    Dat_hdl c = colour(1, 2, 3, 555);
    EXPECT_EQ(val(c).brush, 0) << "a Color with an alternative brush makes none";
    int deleted = brushes().deleted;
    ASSERT_EQ(JuxSetColorVal(c, 300, 20, 10), 1);
    Jux_colorval v = val(c);
    EXPECT_EQ(v.red, 300);
    EXPECT_EQ(v.green, 20);
    EXPECT_EQ(v.blue, 10);
    EXPECT_EQ(v.palette, 33);
    EXPECT_EQ(v.brush2[0], 0);
    EXPECT_EQ(v.brush2[1], 0);
    ASSERT_NE(v.brush, 0);
    EXPECT_EQ(brushes().colours.back(), 44u | 20u << 8 | 10u << 16);
    EXPECT_EQ(brushes().deleted, deleted) << "the alternative brush is not the Color's";
    uint16_t first = v.brush;
    ASSERT_EQ(JuxSetColorVal(c, 0, 0, 255), 1);
    EXPECT_EQ(brushes().live.count(first), 0u);
    EXPECT_EQ(brushes().live.count(val(c).brush), 1u);
    EXPECT_EQ(brushes().deleted, deleted + 1);
    Jux_colorval out = {};
    ASSERT_EQ(JuxGetColorVal(c, &out), 1);
    EXPECT_EQ(out.blue, 255);
    // The one-value setter leaves a Color as it is.
    ASSERT_EQ(JuxSetColorValOS2(c, 0x123456), 1);
    EXPECT_EQ(val(c).blue, 255);
    EXPECT_EQ(val(c).brush, out.brush);
    EXPECT_TRUE(asked().empty()) << "a Color is not drawn";
}

// A window and a rectangle change their Color and are redrawn; the
// rectangle shows its new colour.
TEST_F(Colours, WindowsAndRectanglesAreRedrawnInTheirNewColour) {
    Dat_hdl c = colour(255, 0, 0);
    Dat_hdl r = rect(c);
    Dat_hdl bg = colour(200, 200, 200);
    ASSERT_EQ(JuxSetColor(window_, bg), 1);
    EXPECT_EQ(asked(), std::vector<Dat_hdl>{window_});
    ASSERT_EQ(JuxSetColorVal(r, 0, 0, 255), 1);
    ASSERT_EQ(JuxSetColorVal(window_, 10, 20, 30), 1);
    ASSERT_EQ(JuxSetColorValOS2(r, 7), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{r, window_, r}));
    EXPECT_EQ(val(c).blue, 255);
    EXPECT_EQ(val(bg).red, 10);
    Jux_colorval out = {};
    ASSERT_EQ(JuxGetColorVal(r, &out), 1);
    EXPECT_EQ(out.blue, 255);
}

// With the platform's brushes, the redrawn rectangle shows its new colour.
TEST_F(Colours, ARectangleShowsItsNewColour) {
    Jux_seams platform = {nullptr, nullptr, [](uint32_t rgb) -> uint16_t { return win::CreateSolidBrush(rgb); },
                          [](uint16_t obj) -> int16_t { return win::DeleteObject(obj); }};
    jux_set_seams_(&platform);
    Dat_hdl c = colour(255, 0, 0);
    Dat_hdl r = rect(c);
    updating(true);
    pump();
    ASSERT_EQ(JuxSetColorVal(r, 0, 200, 0), 1);
    pump();
    EXPECT_EQ(pixmap_at(window_, 40, 40), 0x00C800u);
    ASSERT_EQ(JuxSetColorVal(r, 0, 0, 200), 1);
    EXPECT_EQ(pixmap_at(window_, 40, 40), 0x0000C8u);
    updating(false);
}

// No Color, or a handle that names none: stored as given, reported by the
// readers that resolve it, the caller's record untouched.
TEST_F(Colours, HandlesThatNameNoColourAreReportedByTheirReaders) {
    Dat_hdl r = rect(0);
    Jux_colorval out;
    std::memset(&out, 0x5A, sizeof out);
    Jux_colorval before = out;
    EXPECT_EQ(JuxGetColorVal(r, &out), 0);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    Dat_hdl stale = colour(1, 1, 1);
    ASSERT_EQ(jux_free_(stale), 1);
    Dat_hdl text = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", 0); });
    for (Dat_hdl foreign : {stale, text}) {
        ASSERT_EQ(JuxSetColor(r, foreign), 1);
        ASSERT_EQ(JuxSetColor(window_, foreign), 1);
        Dat_hdl got = 0;
        ASSERT_EQ(JuxGetColor(r, &got), 1);
        EXPECT_EQ(got, foreign);
        EXPECT_EQ(JuxGetColorVal(r, &out), 0);
        EXPECT_EQ(JuxGetColorVal(window_, &out), 0);
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
        EXPECT_EQ(JuxSetColorVal(r, 1, 2, 3), 0);
    }
    ASSERT_EQ(JuxSetColor(window_, 0), 1);
    // A font handle that names no Font: stored, and reported where it is
    // read.
    ASSERT_EQ(JuxSetFont(text, stale), 1);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetFont(text, &got), 1);
    EXPECT_EQ(got, stale);
    int16_t height = 9;
    EXPECT_EQ(JuxGetHeight(stale, &height), 0);
    EXPECT_EQ(JuxGetHeight(text, &height), 0);
    EXPECT_EQ(height, 9);
    jux_free_(text);
}

TEST_F(Colours, TextsKeepColourAndShadowWithoutARedraw) {
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", 0); });
    Dat_hdl c = colour(1, 2, 3), s = colour(4, 5, 6);
    Dat_hdl got = 7;
    ASSERT_EQ(JuxGetColorShadow(t, &got), 1);
    EXPECT_EQ(got, 0u) << "no shadow colour yet";
    ASSERT_EQ(JuxSetColor(t, c), 1);
    ASSERT_EQ(JuxSetColorShadow(t, s), 1);
    ASSERT_EQ(JuxGetColor(t, &got), 1);
    EXPECT_EQ(got, c);
    ASSERT_EQ(JuxGetColorShadow(t, &got), 1);
    EXPECT_EQ(got, s);
    EXPECT_TRUE(asked().empty());
    jux_free_(t);
}

TEST_F(Colours, FontHeightsAndQuickDrawing) {
    Dat_hdl f = font(20);
    int16_t h = 0;
    ASSERT_EQ(JuxGetHeight(f, &h), 1);
    EXPECT_GT(h, 0);
    static_cast<Jux_Font *>(dat__tmp(f))->height = 0;
    ASSERT_EQ(JuxGetHeight(f, &h), 1);
    EXPECT_EQ(h, 12);
    h = 5;
    ASSERT_EQ(JuxGetHeight(0, &h), 1);
    EXPECT_EQ(h, 5);

    Dat_hdl lb = list_box({0, 100, 0, 100}, 0, 0);
    ASSERT_EQ(JuxSetQuick(lb, 0), 1);
    int16_t q = 7;
    ASSERT_EQ(JuxGetQuick(lb, &q), 1);
    EXPECT_EQ(q, 1) << "outside a print job";
    jux_application.data->print_active = 1;
    ASSERT_EQ(JuxGetQuick(lb, &q), 1);
    jux_application.data->print_active = 0;
    EXPECT_EQ(q, 0) << "during a print job";
}

// Colours and fonts are shared: freeing what they were given to leaves
// every one alive.
TEST_F(Colours, ColoursAndFontsOutliveWhatTheyWereGivenTo) {
    Dat_hdl c = colour(1, 2, 3), s = colour(4, 5, 6);
    Dat_hdl f = font(14);
    Dat_hdl r = rect(c);
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", 0); });
    ASSERT_EQ(JuxSetColor(t, c), 1);
    ASSERT_EQ(JuxSetColorShadow(t, s), 1);
    ASSERT_EQ(JuxSetFont(t, f), 1);
    Dat_hdl other = make_window("ID-Other");
    ASSERT_EQ(JuxSetFont(other, f), 1);
    ASSERT_EQ(JuxSetColor(other, s), 1);
    ASSERT_EQ(jux_free_(t), 1);
    ASSERT_EQ(jux_free_(r), 1);
    ASSERT_EQ(jux_free_(other), 1);
    for (Dat_hdl h : {c, s, f}) EXPECT_EQ(dat_valid_(h), 1);
    EXPECT_NE(val(c).brush, 0);
    EXPECT_EQ(brushes().live.count(val(c).brush), 1u);
}

}  // namespace
