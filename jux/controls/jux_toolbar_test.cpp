// Tool bars and the info panel: where their strips lie, the hooks that
// fill them, the window's queries and settings, replacing and freeing.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include <vector>

using namespace jux::testing;
using namespace win;

namespace {

// Builds tool bars and info panels in a test window and checks their strips, the window's state
// and the log. The constructors call the two setup hooks defined here, which record each handle in
// these lists and return g_hook_result, so a test can make a constructor fail at its last step.
// g_panel_field is the text field the panel hook hands over. These globals are shared by all the
// tests, and SetUp resets them before it makes the window.
std::vector<Dat_hdl> g_bars, g_panels;
int16_t g_hook_result = 1;
Dat_hdl g_panel_field = 0;

}  // namespace

extern "C" int16_t JuxSetupToolBar_(Dat_hdl bar) {
    g_bars.push_back(bar);
    return g_hook_result;
}
extern "C" int16_t JuxSetupInfoPanel_(Dat_hdl panel) {
    g_panels.push_back(panel);
    // The constructor clears text_field just before it calls the hook, so a field set here stays
    // in the panel.
    static_cast<Jux_InfoPanel *>(dat__tmp(panel))->text_field = g_panel_field;
    return g_hook_result;
}

namespace {

class ToolBars : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_bars.clear();
        g_panels.clear();
        g_hook_result = 1;
        g_panel_field = 0;
        w_ = make_window("ID-Bars");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        RECT r = {};
        GetClientRect(rec(w_)->hwnd, &r);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        width_ = r.right;
        height_ = r.bottom;
    }
    // Gives the bare block that a constructor builds its object in; the size must be that of the
    // record to be built.
    static Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }
    Dat_hdl toolbar(const Jux_bounds *b = nullptr, Dat_hdl *group = nullptr) {
        Dat_hdl g = 0;
        return _N_ToolBar(fresh(sizeof(Jux_ToolBar)), rec(w_)->toolbar_list, "ID-Tools", b, group ? group : &g);
    }
    Dat_hdl panel() { return _N_InfoPanel(fresh(sizeof(Jux_InfoPanel)), w_); }
    static Jux_bounds bounds_of(Dat_hdl obj) {
        Jux_bounds b = {};
        EXPECT_EQ(JuxGetBounds(obj, &b), 1);
        return b;
    }
    // Also called with panels, so it relies on ctrl_group lying at the same offset in Jux_ToolBar
    // and Jux_InfoPanel.
    static Dat_hdl group_of(Dat_hdl strip) { return static_cast<Jux_ToolBar *>(dat__tmp(strip))->ctrl_group; }
    // Looks in the list of the window's own control group, where make_strip puts a strip; a failed
    // lookup leaves found at 0 and reads as absent.
    bool in_window_group(Dat_hdl obj) const {
        Dat_hdl list = 0;
        JuxGetList(rec(w_)->ctrl_group, &list);
        int16_t found = 0;
        obj_objs_find_(list, obj, &found);
        return found != 0;
    }
    Dat_hdl w_ = 0;
    int16_t width_ = 0, height_ = 0;
};

// The order is left, right, top, bottom, as in Jux_bounds, not that of a RECT.
void expect_bounds(const Jux_bounds &b, int16_t l, int16_t r, int16_t t, int16_t bo) {
    EXPECT_EQ(b.left, l);
    EXPECT_EQ(b.right, r);
    EXPECT_EQ(b.top, t);
    EXPECT_EQ(b.bottom, bo);
}

TEST_F(ToolBars, ABarWithoutBoundsCoversTheTopOfTheUsableArea) {
    Dat_hdl group = 0;
    Dat_hdl bar = toolbar(nullptr, &group);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(group, group_of(bar));
    // Comparing the whole list also catches a second call of the hook or a call with another
    // handle.
    EXPECT_EQ(g_bars, std::vector<Dat_hdl>{bar}) << "the hook runs once, last";
    // The strip is 41 pixels high with an inclusive bottom: top 0 plus 40.
    expect_bounds(bounds_of(bar), 0, width_, 0, 40);
    EXPECT_TRUE(in_window_group(group));
    EXPECT_EQ(static_cast<Jux_CtrlGroup *>(dat__tmp(group))->clipping, 0);
    Dat_hdl list = 0;
    ASSERT_EQ(JuxGetList(rec(w_)->toolbar_list, &list), 1);
    Dat_hdl first = 0;
    ASSERT_EQ(obj_elem_(list, 0, &first), 1);
    EXPECT_EQ(first, bar);
    // Given bounds are taken as they are.
    const Jux_bounds b = {5, 300, 45, 70};
    Dat_hdl second = toolbar(&b);
    expect_bounds(bounds_of(second), 5, 300, 45, 70);
}

TEST_F(ToolBars, TheFirstVisibleBarIsTheWindowsToolBar) {
    Dat_hdl a = toolbar(), b = toolbar();
    // The outputs start at 7 so that the zeros below prove they were written.
    Dat_hdl bar = 7, group = 7;
    ASSERT_EQ(JuxGetToolBar(w_, &bar, &group), 1);
    EXPECT_EQ(bar, 0u) << "every bar starts hidden";
    EXPECT_EQ(group, 0u);
    ASSERT_EQ(JuxSetVisible(b, 1), 1);
    ASSERT_EQ(JuxGetToolBar(w_, &bar, &group), 1);
    EXPECT_EQ(bar, b);
    EXPECT_EQ(group, group_of(b));
    // Both bars are visible now, and the one added to the list first wins, whichever was shown
    // first.
    ASSERT_EQ(JuxSetVisible(a, 1), 1);
    ASSERT_EQ(JuxGetToolBar(w_, &bar, &group), 1);
    EXPECT_EQ(bar, a);
}

TEST_F(ToolBars, AHooksZeroFailsTheConstructorAndLeavesTheStrip) {
    g_hook_result = 0;
    Dat_hdl bar = fresh(sizeof(Jux_ToolBar)), g = 0;
    // g is filled before the hook runs, so the strip can be examined although the constructor
    // returns 0.
    EXPECT_EQ(_N_ToolBar(bar, rec(w_)->toolbar_list, "ID-Tools", nullptr, &g), 0u);
    EXPECT_EQ(count_reports("_N_ToolBar"), 1);
    EXPECT_TRUE(in_window_group(g));
    Dat_hdl list = 0, first = 0;
    JuxGetList(rec(w_)->toolbar_list, &list);
    obj_elem_(list, 0, &first);
    EXPECT_EQ(first, bar) << "the bar stays in the window's list";
    Dat_hdl p = fresh(sizeof(Jux_InfoPanel));
    EXPECT_EQ(_N_InfoPanel(p, w_), 0u);
    EXPECT_EQ(count_reports("_N_InfoPanel"), 1);
    // The window takes the panel's handle before the hook is called, so a failing hook leaves it
    // set.
    EXPECT_EQ(rec(w_)->info_panel, p);
    // Not a tool-bar list, not a window.
    g_hook_result = 1;
    // With the hook succeeding again, the 0 can come only from the handle check on the wrong
    // class.
    EXPECT_EQ(_N_ToolBar(fresh(sizeof(Jux_ToolBar)), w_, "x", nullptr, &g), 0u);
    EXPECT_EQ(_N_InfoPanel(fresh(sizeof(Jux_InfoPanel)), rec(w_)->toolbar_list), 0u);
}

TEST_F(ToolBars, ThePanelLiesAtTheBottomAndASecondOneReplacesIt) {
    g_panel_field = make_control("ID-Info", w_);
    Dat_hdl first = panel();
    ASSERT_NE(first, 0u);
    // A new window starts with a panel height of 15 and a distance of 0, so the strip spans the
    // full width.
    expect_bounds(bounds_of(first), 0, width_, (int16_t)(height_ - 15), height_);
    EXPECT_TRUE(in_window_group(group_of(first)));
    int16_t visible = 0;
    ASSERT_EQ(JuxGetVisible(first, &visible), 1);
    EXPECT_EQ(visible, 1);
    Dat_hdl p = 0, field = 0;
    ASSERT_EQ(JuxGetInfoPanel(w_, &p, &field), 1);
    EXPECT_EQ(p, first);
    EXPECT_EQ(field, g_panel_field);
    // The distance and the height take effect for the next panel.
    ASSERT_EQ(JuxSetDistanceInfoPanel(w_, 20), 1);
    ASSERT_EQ(JuxSetVertSizeInfoPanel(w_, 19), 1);
    int16_t d = 0, v = 0;
    ASSERT_EQ(JuxGetDistanceInfoPanel(w_, &d), 1);
    ASSERT_EQ(JuxGetVertSizeInfoPanel(w_, &v), 1);
    EXPECT_EQ(d, 20);
    EXPECT_EQ(v, 19);
    // The setters only store values in the window; an existing strip is not moved.
    expect_bounds(bounds_of(first), 0, width_, (int16_t)(height_ - 15), height_);
    Dat_hdl second = panel();
    ASSERT_NE(second, 0u);
    // In a client area of 300 by 200 this would be left 0, right 280, top 181 and bottom 200.
    expect_bounds(bounds_of(second), 0, (int16_t)(width_ - 20), (int16_t)(height_ - 19), height_);
    // The constructor frees the earlier panel before it makes the new strip. That panel's
    // text_field is cleared first, so the control is not freed with it and can serve the second
    // panel.
    EXPECT_EQ(dat__peek(first), nullptr) << "the first panel is freed";
    EXPECT_EQ(rec(w_)->info_panel, second);
    // Freeing the panel leaves the window without it.
    ASSERT_EQ(jux_free_(second), 1);
    ASSERT_EQ(JuxGetInfoPanel(w_, &p, &field), 1);
    EXPECT_EQ(p, 0u);
    EXPECT_EQ(field, 0u);
}

TEST_F(ToolBars, ANullWindowLeavesTheOutputsAndOnlyAWindowIsServed) {
    // Each output has a value of its own, so a written or swapped one shows.
    Dat_hdl bar = 7, group = 8, p = 9, field = 10;
    int16_t d = 11, v = 12;
    EXPECT_EQ(JuxGetToolBar(0, &bar, &group), 1);
    EXPECT_EQ(JuxGetInfoPanel(0, &p, &field), 1);
    EXPECT_EQ(JuxGetDistanceInfoPanel(0, &d), 1);
    EXPECT_EQ(JuxGetVertSizeInfoPanel(0, &v), 1);
    EXPECT_EQ(JuxSetDistanceInfoPanel(0, 3), 1);
    EXPECT_EQ(JuxSetVertSizeInfoPanel(0, 3), 1);
    EXPECT_EQ(bar, 7u);
    EXPECT_EQ(group, 8u);
    EXPECT_EQ(p, 9u);
    EXPECT_EQ(field, 10u);
    EXPECT_EQ(d, 11);
    EXPECT_EQ(v, 12);
    // With a real window the absence of a panel is an answer: both outputs become 0, unlike the
    // null handle above.
    EXPECT_EQ(JuxGetInfoPanel(w_, &p, &field), 1);
    EXPECT_EQ(p, 0u) << "no panel yet";
    EXPECT_EQ(field, 0u);
    // A handle of another class fails with 0, and the outputs keep their values.
    EXPECT_EQ(JuxGetToolBar(rec(w_)->toolbar_list, &bar, &group), 0);
    EXPECT_EQ(bar, 7u);
}

TEST_F(ToolBars, ClonesAreRefusedAndTheWindowFreesItsStrips) {
    Dat_hdl bar = toolbar(), p = panel();
    EXPECT_EQ(obj__clone(bar), 0u);
    EXPECT_EQ(obj__clone(p), 0u);
    EXPECT_TRUE(logged("_C_ToolBar", "not implemented!"));
    EXPECT_TRUE(logged("_C_InfoPanel", "not implemented!"));
    // The group handles must be read now, because the records that hold them are gone once the
    // window is freed.
    Dat_hdl bar_group = group_of(bar), panel_group = group_of(p);
    // Counted after the refused clones, which write to the log themselves, so that only lines from
    // the free would change the number.
    size_t lines = log_lines().size();
    ASSERT_EQ(jux_free_(w_), 1);
    EXPECT_EQ(log_lines().size(), lines) << "freed without a report";
    for (Dat_hdl h : {bar, p, bar_group, panel_group}) EXPECT_EQ(dat__peek(h), nullptr);
}

}  // namespace
