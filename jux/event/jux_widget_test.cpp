// Widgets, control groups and the focus list, symbols and focus, the look
// switches, and JuxUpdate's groups and failures.
#include "jux_window_testing.h"

#include <gmock/gmock.h>

using namespace jux::testing;
using ::testing::ElementsAre;

static int16_t g_update_hook = 1;
static int g_update_hook_calls = 0;
extern "C" int16_t JuxMsgUpdate_(Dat_hdl) {
    ++g_update_hook_calls;
    return g_update_hook;
}

class Groups : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Main");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    Dat_hdl control(const char *name, Dat_hdl container, int16_t get_focus = 1, int16_t visible = 1) {
        return make_control(name, container, get_focus, visible);
    }
    // A group nested in a container group.
    Dat_hdl nested(const char *name, Dat_hdl container) {
        Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
        return _N_CtrlGroup(g, name, container, 1, w_, 0, 0, 200, 0, 200, 1);
    }
    Jux_Widget *widget(Dat_hdl obj) { return widget_of(obj); }
    Dat_hdl top() { return rec(w_)->ctrl_group; }
    std::vector<Dat_hdl> focus_order() {
        return members(static_cast<Jux_CtrlGroup *>(dat__tmp(top()))->focus_list);
    }
    Dat_hdl w_ = 0;
};

TEST_F(Groups, WidgetUpdateBoundsAndTheUnusedSymbol) {
    Dat_hdl g = dat__new(sizeof(Jux_Widget), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Widget(g, "", "", w_, 0, g, 0, 3, 50, 5, 20, 1, 1, 0), g);
    auto *r = static_cast<Jux_Widget *>(dat__tmp(g));
    EXPECT_EQ(r->update_bounds.left, 0);
    EXPECT_EQ(r->update_bounds.right, 60);
    EXPECT_EQ(r->update_bounds.top, 0);
    EXPECT_EQ(r->update_bounds.bottom, 30);
    EXPECT_EQ(r->container, top());
    EXPECT_EQ(r->window, w_);
    char ident[33] = "";
    ASSERT_EQ(JuxGetIdent(g, ident), 1);
    EXPECT_STREQ(ident, "_unused_");
    int16_t hit = 1;
    ASSERT_EQ(JuxHit(g, 10, 10, &hit), 1);
    EXPECT_EQ(hit, 0);  // a control without a name is never hit
}

TEST_F(Groups, HitTestIncludesTheEdgesOnly) {
    Dat_hdl g = dat__new(sizeof(Jux_Widget), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Widget(g, "ID-W", "", w_, 0, g, 0, 10, 20, 30, 40, 1, 1, 1), g);
    struct P {
        int16_t x, y, hit;
    } pts[] = {{10, 30, 1}, {20, 40, 1}, {21, 35, 0}, {15, 29, 0}};
    for (const P &p : pts) {
        int16_t hit = 9;
        ASSERT_EQ(JuxHit(g, p.x, p.y, &hit), 1);
        EXPECT_EQ(hit, p.hit) << p.x << "," << p.y;
    }
    static_cast<Jux_Widget *>(dat__tmp(g))->visible = 0;
    int16_t hit = 9;
    ASSERT_EQ(JuxHit(g, 15, 35, &hit), 1);
    EXPECT_EQ(hit, 0);
}

// The Tab order is the depth-first order of the controls, nested groups
// included; hidden, dimmed and non-focus controls stay out; the focused
// control keeps its place when the list is rebuilt.
TEST_F(Groups, FocusListOrderOverNestedGroups) {
    Dat_hdl a = control("ID-A", w_);
    Dat_hdl inner = nested("ID-Inner", top());
    Dat_hdl b = control("ID-B", inner);
    Dat_hdl deeper = nested("ID-Deeper", inner);
    Dat_hdl c = control("ID-C", deeper);
    Dat_hdl hidden = control("ID-Hidden", inner, 1, 0);
    Dat_hdl nofocus = control("ID-NoFocus", w_, 0);
    Dat_hdl d = control("ID-D", w_);
    (void)hidden;
    (void)nofocus;
    ASSERT_NE(d, 0u);
    EXPECT_EQ(widget(b)->container, inner);
    EXPECT_EQ(widget(a)->container, top());
    ASSERT_EQ(JuxRefresh(top()), 1);
    EXPECT_THAT(focus_order(), ElementsAre(a, b, c, d));
    int before = control_updates(c);
    ASSERT_EQ(JuxSetFocus(w_, c), 1);
    EXPECT_EQ(rec(w_)->focused, c);
    EXPECT_EQ(control_updates(c), before + 1);
    // Giving the focus to the control that has it redraws nothing.
    ASSERT_EQ(JuxSetFocus(w_, c), 1);
    EXPECT_EQ(control_updates(c), before + 1);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetFocus(app_, &got), 1);
    EXPECT_EQ(got, c);
    widget(b)->dimmed = 1;
    ASSERT_EQ(JuxRefresh(inner), 1);
    EXPECT_THAT(focus_order(), ElementsAre(a, c, d));
    int32_t enr = -1;
    ASSERT_EQ(JuxGetEnr(static_cast<Jux_CtrlGroup *>(dat__tmp(top()))->focus_list, &enr), 1);
    EXPECT_EQ(enr, 1);  // c kept its place
    // Freeing a nested group frees its controls and rebuilds the list.
    ASSERT_EQ(jux_free_(deeper), 1);
    EXPECT_FALSE(dat_valid_(c));
    EXPECT_THAT(focus_order(), ElementsAre(a, d));
}

TEST_F(Groups, FocusOnAControlOutsideTheTabOrder) {
    Dat_hdl a = control("ID-A", w_);
    Dat_hdl off = control("ID-Off", w_, 0);
    ASSERT_EQ(JuxSetFocus(w_, a), 1);
    ASSERT_EQ(JuxSetFocus(w_, off), 1);
    EXPECT_EQ(rec(w_)->focused, 0u);
    EXPECT_EQ(jux_application.data->focused, off);
    // A control whose sets-focus switch is 0 changes nothing at all.
    ASSERT_EQ(JuxSetSetFocus(a, 0), 1);
    ASSERT_EQ(JuxSetSetFocus(a, 0), 1);
    uint32_t n = 0;
    ASSERT_EQ(obj_objs_num_(rec(w_)->nofocus, &n), 1);
    EXPECT_EQ(n, 1u);
    ASSERT_EQ(JuxSetFocus(w_, a), 1);
    EXPECT_EQ(jux_application.data->focused, off);
    int16_t flag = 0;
    uint8_t state = 9;
    ASSERT_EQ(jux_is_nofocusctrl_(w_, a, &flag, &state), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(JuxSetSetFocus(a, 1), 1);
    ASSERT_EQ(obj_objs_num_(rec(w_)->nofocus, &n), 1);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(JuxSetFocus(app_, 0), 1);
    Dat_hdl got = 9;
    ASSERT_EQ(JuxGetFocus(app_, &got), 1);
    EXPECT_EQ(got, rec(w_)->focused);
}

// Symbols: the Application finds the first of a name, a Window its own.
TEST_F(Groups, SymbolsByApplicationAndByWindow) {
    Dat_hdl first = control("ID-Same", w_);
    Dat_hdl v = make_window("ID-Other");
    pump();
    Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g, "ID-Same", 0, 0, v, 0, 0, 9, 0, 9, 1), g);
    Dat_hdl found = 0;
    ASSERT_EQ(JuxFindSymbol(app_, "ID-Same", &found), 1);
    EXPECT_EQ(found, first);
    ASSERT_EQ(JuxFindSymbol(v, "ID-Same", &found), 1);
    EXPECT_EQ(found, g);
    ASSERT_EQ(JuxFindSymbol(app_, "ID-None", &found), 1);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(jux__find_symbol(v, 1, "ID-None"), 0u);
    int lines = (int)log_lines().size();
    EXPECT_EQ(jux__find_symbol(v, 1, "ID-None"), 0u);
    EXPECT_EQ((int)log_lines().size(), lines);
    EXPECT_EQ(jux__find_symbol(v, 0, "ID-None"), 0u);
    EXPECT_TRUE(logged("[jux__find_symbol]", "wrong FINDCTRL(symbol) statement"));
    EXPECT_TRUE(has_line("symbol: ID-None"));
    Dat_hdl sym = 0;
    ASSERT_EQ(JuxGetSymbol(first, &sym), 1);
    ASSERT_EQ(JuxSetInfoText(sym, std::string(40, 'i').c_str()), 1);
    char info[40] = "";
    ASSERT_EQ(JuxGetInfoText(sym, info), 1);
    EXPECT_EQ(std::string(info), std::string(32, 'i'));
}

// A failing update body leaves neither the update nesting raised nor a
// clip open, so the window reaches the screen again.
TEST_F(Groups, AFailingUpdateRestoresNestingAndClips) {
    Dat_hdl inner = nested("ID-Inner", top());
    (void)inner;
    g_update_hook = 0;
    EXPECT_EQ(JuxUpdate(w_), 0);
    g_update_hook = 1;
    EXPECT_EQ(rec(w_)->update_nesting, 0);
    EXPECT_EQ(rec(w_)->clip.clipping, 0u);
    EXPECT_EQ(JuxEndClipRect_(), 0);  // nothing open
    int32_t before = win::host::counters().bitblts;
    ASSERT_EQ(JuxUpdate(w_), 1);
    EXPECT_EQ(win::host::counters().bitblts - before, 1);
}

// An invisible group that wants to be visible is shown by its update.
TEST_F(Groups, AHiddenGroupThatWantsToBeVisibleIsShown) {
    Dat_hdl g = nested("ID-G", top());
    ASSERT_EQ(JuxSetVisible(g, 0), 1);
    ASSERT_EQ(JuxSetWantToBeVisible(g, 1), 1);
    ASSERT_EQ(JuxUpdate(g), 1);
    int16_t visible = 0, want = 1;
    ASSERT_EQ(JuxGetVisible(g, &visible), 1);
    ASSERT_EQ(JuxGetWantToBeVisible(g, &want), 1);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(want, 0);
}

// The look switches follow the width of a vertical scroll bar.
TEST(LookSwitches, StandardMetricsTurnThemAllOn) {
    struct Row {
        int16_t width;
        int16_t std;
        int16_t look[12];
    } rows[] = {
        {17, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {16, 0, {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1}},
    };
    for (const Row &row : rows) {
        win::host::start_headless(320, 240);
        win::host::set_system_metric(win::SM_CXVSCROLL, row.width);
        ASSERT_EQ(obj__config(1, 45), 1);
        ASSERT_EQ(obj_initall_(), 1);
        Dat_hdl s = dat__new(sizeof(Jux_System), DAT_MARK_DATA, nullptr);
        ASSERT_EQ(_N_System(s), s);
        EXPECT_EQ(jux_system.data->std_metrics, row.std);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(jux_system.data->look[i], row.look[i]) << row.width << " switch " << i + 1;
        EXPECT_EQ(jux_system.data->smartedit_height, 24);
        EXPECT_EQ(jux_system.data->button_height, 16);
        obj_free_(s);
        obj_uninitall_();
        win::host::shutdown();
    }
}

// In black and white the Application's look is 1 whatever its creator
// gave.
TEST(ApplicationLook, BlackAndWhiteGivesLookOne) {
    win::host::start_headless(320, 240);
    ASSERT_EQ(obj__config(1, 45), 1);
    ASSERT_EQ(obj_initall_(), 1);
    Dat_hdl root = dat__new(jux_class_size_(JUX_TV_JUX), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_JUX(root, 45), root);
    ASSERT_EQ(jux_init_system_("BW", 1, 0, "", 1), 1);
    jux_colour_display = 0;
    Dat_hdl a = dat__new(sizeof(Jux_Application), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Application(a, 0, 3, "BW", "1", 0, 0, 0, 100), a);
    uint8_t look = 0;
    ASSERT_EQ(JuxGetLook(a, &look), 1);
    EXPECT_EQ(look, 1);
    ASSERT_EQ(jux_free_(a), 1);
    jux_free_(root);
    obj_uninitall_();
    win::host::shutdown();
}
