// JuxUpdate with content: groups of shapes drawn into the PixMap and
// copied to the screen once, in the order of their update priorities,
// cut by the clips of nested groups.
#include "jux_window_testing.h"

#include "jux_controls.h"

using namespace jux::testing;

namespace {

class Update : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Update", 8, 40, 640, 40, 440);
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        red_ = colour(255, 0, 0);
        blue_ = colour(0, 0, 255);
    }
    Dat_hdl colour(int16_t r, int16_t g, int16_t b) {
        Dat_hdl c = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Color(c, r, g, b, 0, 0, 0, 0), c);
        return c;
    }
    Dat_hdl group(Dat_hdl container, Jux_bounds b, int16_t visible = 1) {
        Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_CtrlGroup(g, "", container, 1, w_, 0, b.left, b.right, b.top, b.bottom, visible), g);
        return g;
    }
    // A filled rectangle (style 0) in its own colour.
    Dat_hdl filled(Dat_hdl container, Jux_bounds b, Dat_hdl colour) {
        Dat_hdl r = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Rect(r, "", container, 0, b, 0, 1, 1, colour, 1), r);
        return r;
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    Dat_hdl w_ = 0, red_ = 0, blue_ = 0;
};

// A group of 300 shapes reaches the screen in one copy, of the group's
// update bounds cut to the PixMap.
TEST_F(Update, AGroupOf300ShapesIsCopiedOnce) {
    Jux_PixMap *pm = static_cast<Jux_PixMap *>(dat__tmp(rec(w_)->pixmap));
    int16_t pw = pm->pixmap.width, ph = pm->pixmap.height;
    Dat_hdl g = group(top(), {20, (int16_t)(pw + 50), 20, (int16_t)(ph + 50)});
    for (int i = 0; i < 300; ++i) {
        int16_t x = (int16_t)(20 + (i % 30) * 12), y = (int16_t)(20 + (i / 30) * 12);
        filled(g, {x, (int16_t)(x + 9), y, (int16_t)(y + 9)}, i % 2 ? red_ : blue_);
    }
    Jux_bounds u = {};
    ASSERT_EQ(JuxGetBoundsUpdate(g, &u), 1);
    // Something in the PixMap outside the update bounds must not be copied.
    JuxSetFgColor(red_);
    Jux_bounds outside = {0, 3, 0, 3};
    JuxPaintRect(&outside);
    int32_t before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(g), 1);
    EXPECT_EQ(win::host::counters().bitblts - before, 1);
    EXPECT_EQ(screen_at(w_, 25, 25), 0x0000FFu);
    EXPECT_EQ(screen_at(w_, 37, 25), 0xFF0000u);
    EXPECT_EQ(screen_at(w_, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFF0000u);
    EXPECT_EQ(screen_at(w_, u.left, 30), 0xFFFFFFu);  // left of the first shape, inside the copy
    // A shape partly outside the PixMap is copied up to its last column.
    Dat_hdl edge = filled(top(), {(int16_t)(pw - 5), (int16_t)(pw + 40), 300, 310}, red_);
    before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(edge), 1);
    EXPECT_EQ(win::host::counters().bitblts - before, 1);
    EXPECT_EQ(screen_at(w_, (int16_t)(pw - 1), 305), 0xFF0000u);
}

// Priorities: 3 before 7 whatever the list order; 11 is left out as soon
// as any member's priority is not 5; with all at 5 the list order holds.
TEST_F(Update, MembersInTheOrderOfTheirPriorities) {
    Dat_hdl g = group(top(), {0, 200, 0, 200});
    Dat_hdl seven = filled(g, {10, 40, 10, 40}, red_);
    Dat_hdl three = filled(g, {30, 60, 30, 60}, blue_);
    ASSERT_EQ(JuxSetUpdPriority(seven, 7), 1);
    ASSERT_EQ(JuxSetUpdPriority(three, 3), 1);
    Dat_hdl eleven = filled(g, {100, 120, 100, 120}, red_);
    ASSERT_EQ(JuxSetUpdPriority(eleven, 11), 1);
    ASSERT_EQ(JuxUpdate(g), 1);
    EXPECT_EQ(pixmap_at(w_, 35, 35), 0xFF0000u);  // 7 drawn last, on top
    EXPECT_EQ(pixmap_at(w_, 50, 50), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 110, 110), 0xFFFFFFu);

    Dat_hdl h = group(top(), {300, 500, 0, 200});
    Dat_hdl a = filled(h, {310, 340, 10, 40}, red_);
    Dat_hdl b = filled(h, {330, 360, 30, 60}, blue_);
    (void)a;
    (void)b;
    ASSERT_EQ(JuxUpdate(h), 1);
    EXPECT_EQ(pixmap_at(w_, 335, 35), 0x0000FFu);  // list order: the later on top
}

// A shape in a nested clipping group is cut to the group's update bounds,
// by pixels, whether the group or the shape alone is updated.
TEST_F(Update, ANestedClippingGroupCutsItsShapes) {
    Dat_hdl g = group(top(), {50, 80, 50, 80});
    ASSERT_EQ(JuxSetBoundsUpdate(g, {50, 80, 50, 80}), 1);
    Dat_hdl r = filled(g, {30, 100, 30, 100}, red_);
    ASSERT_EQ(JuxUpdate(r), 1);
    EXPECT_EQ(pixmap_at(w_, 50, 50), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 80, 80), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 49, 60), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 81, 60), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 60, 81), 0xFFFFFFu);
    // The group's own update clips the same way; clipping is over after it.
    Dat_hdl other = filled(g, {30, 100, 30, 100}, blue_);
    (void)other;
    ASSERT_EQ(JuxUpdate(g), 1);
    EXPECT_EQ(pixmap_at(w_, 60, 60), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 40, 60), 0xFFFFFFu);
    EXPECT_EQ(rec(w_)->clip.clipping, 0u);
    JuxSetFgColor(red_);
    Jux_bounds free_rect = {0, 5, 0, 5};
    JuxPaintRect(&free_rect);
    EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFF0000u);
}

// An invisible group draws nothing, unless it wants to be visible: then
// it is shown (and drawn).  With the update switch off nothing is drawn.
TEST_F(Update, InvisibleGroupsAndTheUpdateSwitch) {
    Dat_hdl g = group(top(), {0, 100, 0, 100}, 0);
    filled(g, {10, 20, 10, 20}, red_);
    ASSERT_EQ(JuxUpdate(g), 1);
    EXPECT_EQ(pixmap_at(w_, 15, 15), 0xFFFFFFu);
    ASSERT_EQ(JuxSetWantToBeVisible(g, 1), 1);
    ASSERT_EQ(JuxUpdate(g), 1);
    int16_t visible = 0;
    ASSERT_EQ(JuxGetVisible(g, &visible), 1);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(pixmap_at(w_, 15, 15), 0xFF0000u);

    Dat_hdl later = filled(top(), {200, 220, 10, 20}, blue_);
    jux_application.data->update = 0;
    int32_t before = win::host::counters().bitblts;
    EXPECT_EQ(JuxUpdate(later), 1);
    EXPECT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(pixmap_at(w_, 210, 15), 0xFFFFFFu);
    EXPECT_EQ(win::host::counters().bitblts, before);
    jux_application.data->update = 1;
}

// The window's own update draws its background and its shapes and copies
// the whole PixMap.
TEST_F(Update, TheWindowDrawsItsShapes) {
    filled(w_, {10, 30, 10, 30}, red_);
    Dat_hdl l = dat__new(sizeof(Jux_HLine), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_HLine(l, "", w_, 1, 50, 10, 100, 1), l);
    ASSERT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(screen_at(w_, 20, 20), 0xFF0000u);
    EXPECT_EQ(screen_at(w_, 50, 50), 0u);
    EXPECT_EQ(screen_at(w_, 50, 51), 0xFFFFFFu);
}

}  // namespace
