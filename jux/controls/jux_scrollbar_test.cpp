// Scroll bars: their construction in both directions, the native bar they
// wrap, their free and their refused clone, and their update.
#include "jux_control_events.h"
#include "jux_controls.h"
#include "jux_window_testing.h"

#include "obj.h"

#include <algorithm>
#include <tuple>

using namespace jux::testing;

class ScrollBars : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Main");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    Dat_hdl top() { return rec(w_)->ctrl_group; }
    static Jux_ScrollBar *bar_of(Dat_hdl outer) {
        void *d = dat__tmp(outer);
        if (static_cast<Jux_objhead *>(d)->typeval == JUX_TV_SCROLLBAR) return static_cast<Jux_ScrollBar *>(d);
        return static_cast<Jux_ScrollBar *>(dat__tmp(static_cast<Jux_HScrollBar *>(d)->scrollbar));
    }
    // The ScrollBar part of a form.
    static Dat_hdl self_part(Dat_hdl outer) { return static_cast<Jux_HScrollBar *>(dat__tmp(outer))->scrollbar; }
    Dat_hdl hbar(Jux_bounds b, Dat_hdl container = 0, int16_t visible = 1) {
        Dat_hdl h = dat__new(sizeof(Jux_HScrollBar), DAT_MARK_DATA, nullptr);
        return _N_HScrollBar(h, "hbar", "info", container ? container : w_, 0, b, visible);
    }
    Dat_hdl vbar(Jux_bounds b, Dat_hdl container = 0, int16_t visible = 1) {
        Dat_hdl h = dat__new(sizeof(Jux_VScrollBar), DAT_MARK_DATA, nullptr);
        return _N_VScrollBar(h, "vbar", "info", container ? container : w_, 0, b, visible);
    }
    Dat_hdl w_ = 0;
};

// A new bar in either direction: one system metric thick, the default
// range, value, steps and thumb, the native bar in the window at the
// bounds, and the outer object (not its part) in the container's list.
TEST_F(ScrollBars, ConstructionInBothDirections) {
    win::host::set_system_metric(win::SM_CYHSCROLL, 16);
    win::host::set_system_metric(win::SM_CXVSCROLL, 17);
    struct Row {
        bool vertical;
        Jux_bounds given, placed;
    } rows[] = {
        {false, {10, 200, 50, 999}, {10, 200, 50, 66}},
        {true, {300, 1, 20, 220}, {300, 317, 20, 220}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.vertical ? "vertical" : "horizontal");
        Dat_hdl outer = row.vertical ? vbar(row.given) : hbar(row.given);
        ASSERT_NE(outer, 0u);
        Jux_ScrollBar *b = bar_of(outer);
        EXPECT_EQ(b->value, 0);
        EXPECT_EQ(b->minimum, 0);
        EXPECT_EQ(b->maximum, 100);
        EXPECT_EQ(b->page_step, 10);
        EXPECT_EQ(b->line_step, 1);
        EXPECT_EQ(b->thumb, 10);
        Jux_bounds got = {};
        ASSERT_EQ(JuxGetBounds(outer, &got), 1);
        EXPECT_EQ(got.left, row.placed.left);
        EXPECT_EQ(got.right, row.placed.right);
        EXPECT_EQ(got.top, row.placed.top);
        EXPECT_EQ(got.bottom, row.placed.bottom);

        ASSERT_NE(b->hwnd, 0);
        EXPECT_EQ(win::GetParent(b->hwnd), rec(w_)->hwnd);
        win::DWORD style = (win::DWORD)win::GetWindowLong(b->hwnd, win::GWL_STYLE);
        EXPECT_EQ((style & win::SBS_VERT) != 0, row.vertical);
        EXPECT_NE(style & win::WS_TABSTOP, 0u);
        EXPECT_TRUE(win::IsWindowVisible(b->hwnd));
        win::RECT r = {};
        win::GetWindowRect(b->hwnd, &r);
        EXPECT_EQ(r.right - r.left, row.placed.right - row.placed.left);
        EXPECT_EQ(r.bottom - r.top, row.placed.bottom - row.placed.top);
        int16_t lo = -1, hi = -1;
        win::GetScrollRange(b->hwnd, win::SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 100);

        uint32_t native = 0;
        ASSERT_EQ(JuxGetHdl(outer, &native), 1);
        EXPECT_EQ((uint16_t)native, b->hwnd);
        Dat_hdl owner = 0;
        ASSERT_EQ(JuxGetOwner(self_part(outer), &owner), 1);
        EXPECT_EQ(owner, outer);
        ASSERT_EQ(JuxGetOwner(outer, &owner), 1);
        Dat_hdl window = 0;
        ASSERT_EQ(JuxGetWindow(outer, &window), 1);
        EXPECT_EQ(window, w_);
        std::vector<Dat_hdl> m = members(top());
        EXPECT_NE(std::find(m.begin(), m.end(), outer), m.end());
        EXPECT_EQ(std::find(m.begin(), m.end(), self_part(outer)), m.end());
    }
}

// A hidden bar has a hidden native window; a bar in a nested group joins
// that group.
TEST_F(ScrollBars, HiddenAndNested) {
    Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g, "grp", 0, 1, w_, 0, 0, 300, 0, 300, 1), g);
    Dat_hdl b = vbar({5, 0, 5, 100}, g, 0);
    ASSERT_NE(b, 0u);
    EXPECT_FALSE(win::IsWindowVisible(bar_of(b)->hwnd));
    std::vector<Dat_hdl> m = members(g);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], b);
}

// A container that is no window or group, and a window that refuses the
// native child, give 0 with their reports.
TEST_F(ScrollBars, BadContainerAndRefusedNativeBar) {
    Dat_hdl colour = preset(0);
    EXPECT_EQ(hbar({0, 10, 0, 0}, colour), 0u);
    EXPECT_GT(count_reports("_N_HScrollBar"), 0);

    Dat_hdl h = dat__new(sizeof(Jux_ScrollBar), DAT_MARK_DATA, nullptr);
    uint16_t keep = rec(w_)->hwnd;
    rec(w_)->hwnd = 0xFFF0;  // no native window of that handle
    EXPECT_EQ(_N_ScrollBar(h, "x", "", w_, 0, h, {0, 10, 0, 10}, 0, 1), 0u);
    rec(w_)->hwnd = keep;
    EXPECT_TRUE(logged("_N_ScrollBar", "can't create scrollbar!"));
}

// Freeing a form frees its bar and destroys the native window once; the
// clone of each class is refused.
TEST_F(ScrollBars, FreeAndRefusedClone) {
    Dat_hdl b = hbar({0, 100, 0, 0});
    ASSERT_NE(b, 0u);
    uint16_t native = bar_of(b)->hwnd;
    Dat_hdl part = self_part(b);
    EXPECT_EQ(obj__clone(b), 0u);
    EXPECT_TRUE(logged("HScrollBar", "cloning not implemented!"));
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_FALSE(win::IsWindow(native));
    EXPECT_EQ(dat__tmp(part), nullptr);
    EXPECT_TRUE(members(top()).empty());
}

// The update places the native bar on the bar's bounds.
TEST_F(ScrollBars, UpdatePlacesTheNativeBar) {
    Dat_hdl b = vbar({20, 0, 30, 130});
    ASSERT_NE(b, 0u);
    Jux_ScrollBar *s = bar_of(b);
    win::MoveWindow(s->hwnd, 0, 0, 5, 5, 1);
    ASSERT_EQ(JuxUpdate(b), 1);
    win::RECT r = {};
    win::GetWindowRect(s->hwnd, &r);
    win::POINT p = {r.left, r.top};
    win::ScreenToClient(rec(w_)->hwnd, &p);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 30);
    EXPECT_EQ(r.bottom - r.top, 100);
}

// ---------------------------------------------------------------------
// Scroll messages through the window procedure.

class ScrollMessages : public ScrollBars {
protected:
    void SetUp() override {
        ScrollBars::SetUp();
        g_events.clear();
    }
    // A scroll message of a bar's native window to the window.
    void scroll(Dat_hdl outer, uint16_t code, int16_t pos, uint16_t message = win::WM_VSCROLL) {
        uint16_t native = bar_of(outer)->hwnd;
        win::SendMessage(rec(w_)->hwnd, message, code, (int32_t)(((uint32_t)native << 16) | (uint16_t)pos));
    }
    static int16_t native_pos(Dat_hdl outer) { return win::GetScrollPos(bar_of(outer)->hwnd, win::SB_CTL); }
};

// Every scroll code from a start value (range 0 to 100, steps 10 and 1):
// the value afterwards, on the bar and on its native window, and the
// events reported ("set" by the value's setter, then the scroll event).
TEST_F(ScrollMessages, EveryCode) {
    struct Row {
        const char *what;
        int16_t start;
        uint16_t code;
        int16_t pos;
        int16_t value;
        std::vector<Event> events;
    } rows[] = {
        {"page down to the maximum", 95, 3, 0, 100, {{"vbar", "set", 95, 100}, {"vbar", "page_down", 0, 0}}},
        {"page up", 50, 2, 0, 40, {{"vbar", "set", 50, 40}, {"vbar", "page_up", 0, 0}}},
        {"line down", 50, 1, 0, 51, {{"vbar", "set", 50, 51}, {"vbar", "down", 0, 0}}},
        {"line up", 50, 0, 0, 49, {{"vbar", "set", 50, 49}, {"vbar", "up", 0, 0}}},
        {"line up at the minimum", 0, 0, 0, 0, {}},
        {"page down at the maximum", 100, 3, 0, 100, {}},
        {"thumb", 30, 5, 70, 70, {{"vbar", "set", 30, 70}, {"vbar", "thumb", 70, 70}}},
        {"thumb to the same place", 30, 5, 30, 30, {{"vbar", "set", 30, 30}, {"vbar", "thumb", 30, 30}}},
        {"thumb beyond the maximum", 30, 5, 500, 100, {{"vbar", "set", 30, 100}, {"vbar", "thumb", 500, 500}}},
        {"top", 30, 6, 0, 0, {{"vbar", "set", 30, 0}, {"vbar", "thumb", 0, 0}}},
        {"bottom", 30, 7, 0, 100, {{"vbar", "set", 30, 100}, {"vbar", "thumb", 100, 100}}},
        {"bottom at the maximum", 100, 7, 0, 100, {}},
        {"thumb position", 30, 4, 80, 30, {}},
        {"end of scrolling", 30, 8, 0, 30, {}},
        {"unknown code", 30, 9, 60, 30, {}},
        {"code far above 8", 30, 0x7FFF, 60, 30, {}},
    };
    Dat_hdl b = vbar({300, 0, 10, 200});
    ASSERT_NE(b, 0u);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(JuxSetValue(b, row.start), 1);
        g_events.clear();
        scroll(b, row.code, row.pos);
        EXPECT_EQ(bar_of(b)->value, row.value);
        EXPECT_EQ(native_pos(b), row.value);
        EXPECT_EQ(g_events, row.events);
    }
}

// The steps set on a form reach its bar and drive the line and page
// codes; the thumb size is stored.
TEST_F(ScrollMessages, StepsAndThumbSize) {
    Dat_hdl b = hbar({0, 200, 300, 0});
    ASSERT_NE(b, 0u);
    ASSERT_EQ(JuxSetStep(b, 25, 0x10003), 1);  // the line step keeps its low 16 bits
    int32_t page = 0, line = 0;
    ASSERT_EQ(JuxGetStep(b, &page, &line), 1);
    EXPECT_EQ(page, 25);
    EXPECT_EQ(line, 3);
    scroll(b, win::SB_PAGEDOWN, 0, win::WM_HSCROLL);
    scroll(b, win::SB_LINEDOWN, 0, win::WM_HSCROLL);
    EXPECT_EQ(bar_of(b)->value, 28);
    ASSERT_EQ(JuxSetThumbSize(b, 7), 1);
    EXPECT_EQ(bar_of(b)->thumb, 7);
    Dat_hdl colour = preset(0);
    EXPECT_EQ(JuxSetStep(colour, 1, 1), 0);
}

// The message finds its bar through nested groups, also a bar after a
// nested group in the outer list, and a horizontal bar by WM_HSCROLL; a
// message of no bar of the window finds nothing.
TEST_F(ScrollMessages, FoundThroughNestedGroups) {
    Dat_hdl outer_group = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(outer_group, "g1", 0, 1, w_, 0, 0, 300, 0, 300, 1), outer_group);
    Dat_hdl inner = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(inner, "g2", outer_group, 1, w_, 0, 0, 300, 0, 300, 1), inner);
    Dat_hdl deep = vbar({10, 0, 10, 100}, inner);
    Dat_hdl after = hbar({10, 100, 150, 0}, outer_group);
    ASSERT_NE(deep, 0u);
    ASSERT_NE(after, 0u);

    scroll(deep, win::SB_LINEDOWN, 0);
    scroll(after, win::SB_PAGEDOWN, 0, win::WM_HSCROLL);
    win::SendMessage(rec(w_)->hwnd, win::WM_VSCROLL, win::SB_LINEDOWN, 0);  // the frame's own bar
    EXPECT_EQ(bar_of(deep)->value, 1);
    EXPECT_EQ(bar_of(after)->value, 10);
    EXPECT_EQ(g_events, (std::vector<Event>{{"vbar", "set", 0, 1},
                                            {"vbar", "down", 0, 0},
                                            {"hbar", "set", 0, 10},
                                            {"hbar", "page_down", 0, 0}}));
}

// A bar owned by a control of a class that has no value setter of its
// direction is refused with a report and keeps its value.
TEST_F(ScrollMessages, OwnerWithoutSetter) {
    Dat_hdl b = vbar({300, 0, 10, 200});
    ASSERT_NE(b, 0u);
    ASSERT_EQ(JuxSetOwner(b, top()), 1);
    EXPECT_EQ(jux_update_sbar_(b, win::SB_LINEDOWN, 0, 0), 0);
    EXPECT_EQ(bar_of(b)->value, 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_GT(count_reports("jux_update_sbar_"), 0);
}

// ---------------------------------------------------------------------
// Scroll groups.

class ScrollGroups : public ScrollMessages {
protected:
    Dat_hdl group(int16_t vertical, int16_t horizontal, Jux_bounds b = {10, 100, 10, 80}) {
        Dat_hdl h = dat__new(sizeof(Jux_ScrollGroup), DAT_MARK_DATA, nullptr);
        return _N_ScrollGroup(h, "sg", 0, w_, vertical, horizontal, 77, 0, b.left, b.right, b.top, b.bottom, 1);
    }
    static Jux_ScrollGroup *sg(Dat_hdl g) { return static_cast<Jux_ScrollGroup *>(dat__tmp(g)); }
    static Jux_bounds bounds(Dat_hdl obj) {
        Jux_bounds b = {};
        JuxGetBounds(obj, &b);
        return b;
    }
};

// The bars beside the group at (10, 100, 10, 80), with one or both.
TEST_F(ScrollGroups, BarsBesideTheGroup) {
    win::host::set_system_metric(win::SM_CYHSCROLL, 16);
    win::host::set_system_metric(win::SM_CXVSCROLL, 17);
    struct Row {
        int16_t vertical, horizontal;
        Jux_bounds vb, hb;
    } rows[] = {
        {1, 1, {105, 122, 8, 83}, {7, 105, 84, 100}},
        {1, 0, {105, 122, 8, 80}, {}},
        {0, 1, {}, {7, 100, 84, 100}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.vertical * 10 + row.horizontal);
        Dat_hdl g = group(row.vertical, row.horizontal);
        ASSERT_NE(g, 0u);
        Jux_ScrollGroup *r = sg(g);
        EXPECT_EQ(r->user_value, 77u);
        for (auto [bar, want, on] :
             {std::tuple{r->vscroll, row.vb, row.vertical}, std::tuple{r->hscroll, row.hb, row.horizontal}}) {
            if (!on) {
                EXPECT_EQ(bar, 0u);
                continue;
            }
            ASSERT_NE(bar, 0u);
            Jux_bounds b = bounds(bar);
            EXPECT_EQ(b.left, want.left);
            EXPECT_EQ(b.right, want.right);
            EXPECT_EQ(b.top, want.top);
            EXPECT_EQ(b.bottom, want.bottom);
            Dat_hdl partner = 0;
            ASSERT_EQ(JuxGetPartner(bar, &partner), 1);
            EXPECT_EQ(partner, g);
        }
        // The clip group in the window's group, updated exactly on the
        // bounds and clipping; the scrolled group inside it.
        Jux_bounds u = {};
        ASSERT_EQ(JuxGetBoundsUpdate(r->clip_group, &u), 1);
        EXPECT_EQ(u.left, 10);
        EXPECT_EQ(u.right, 100);
        EXPECT_EQ(u.top, 10);
        EXPECT_EQ(u.bottom, 80);
        EXPECT_EQ(static_cast<Jux_CtrlGroup *>(dat__tmp(r->clip_group))->clipping, 1);
        std::vector<Dat_hdl> inner = members(r->clip_group);
        ASSERT_EQ(inner.size(), 1u);
        EXPECT_EQ(inner[0], r->ctrl_group);
        std::vector<Dat_hdl> m = members(top());
        EXPECT_NE(std::find(m.begin(), m.end(), r->clip_group), m.end());
        ASSERT_EQ(jux_free_(g), 1);
    }
    EXPECT_EQ(count_reports("_F_ScrollGroup"), 0);
}

// The group's names: the bars carry "VSCR-" and "HSCR-" before it; the
// clip group is "_sgrp_clip_cgrp_".
TEST_F(ScrollGroups, Names) {
    Dat_hdl g = group(1, 1);
    ASSERT_NE(g, 0u);
    Dat_hdl found = 0;
    ASSERT_EQ(JuxFindSymbol(w_, "VSCR-sg", &found), 1);
    EXPECT_EQ(found, sg(g)->vscroll);
    ASSERT_EQ(JuxFindSymbol(w_, "HSCR-sg", &found), 1);
    EXPECT_EQ(found, sg(g)->hscroll);
    ASSERT_EQ(JuxFindSymbol(w_, "_sgrp_clip_cgrp_", &found), 1);
    EXPECT_EQ(found, sg(g)->clip_group);
}

// The value of a group is its vertical bar's: a value in the range moves
// the bar, and the update places the scrolled group at the bars' values;
// one outside changes nothing but is still reported.
TEST_F(ScrollGroups, ValueMovesTheScrolledGroup) {
    Dat_hdl g = group(1, 1);
    ASSERT_NE(g, 0u);
    ASSERT_EQ(JuxSetValue(sg(g)->hscroll, 4), 1);
    g_events.clear();
    ASSERT_EQ(JuxSetValue(g, 30), 1);
    int32_t v = 0;
    ASSERT_EQ(JuxGetValue(g, &v), 1);
    EXPECT_EQ(v, 30);
    Jux_bounds b = bounds(sg(g)->ctrl_group);
    EXPECT_EQ(b.top, 30);
    EXPECT_EQ(b.left, 4);
    EXPECT_EQ(b.right, 100);
    EXPECT_EQ(b.bottom, 80);
    EXPECT_EQ(g_events.back(), (Event{"sg", "set", 0, 30}));

    g_events.clear();
    ASSERT_EQ(JuxSetValue(g, 500), 1);
    ASSERT_EQ(JuxGetValue(g, &v), 1);
    EXPECT_EQ(v, 30);
    EXPECT_EQ(g_events, (std::vector<Event>{{"sg", "set", 30, 30}}));

    // A scroll message on the group's bar moves the group too.
    scroll(sg(g)->vscroll, win::SB_PAGEDOWN, 0);
    EXPECT_EQ(bounds(sg(g)->ctrl_group).top, 40);
    // The horizontal position through the horizontal bar.
    g_events.clear();
    ASSERT_EQ(JuxSetValueH(g, 9), 1);
    EXPECT_EQ(bounds(sg(g)->ctrl_group).left, 9);
    EXPECT_EQ(g_events.back(), (Event{"sg", "set", 4, 9}));
    g_events.clear();
    ASSERT_EQ(JuxSetValueH(g, 9), 1);
    ASSERT_EQ(JuxSetValueH(g, 101), 1);
    EXPECT_TRUE(g_events.empty());
}

// A group freed before its window, and one left to the window: neither
// reports, and the bars' native windows go.
TEST_F(ScrollGroups, FreedBeforeAndWithTheWindow) {
    Dat_hdl g = group(1, 1);
    ASSERT_NE(g, 0u);
    uint16_t vn = bar_of(sg(g)->vscroll)->hwnd;
    ASSERT_EQ(jux_free_(g), 1);
    EXPECT_FALSE(win::IsWindow(vn));
    EXPECT_TRUE(members(top()).empty());

    Dat_hdl kept = group(1, 0);
    ASSERT_NE(kept, 0u);
    rec(w_)->scrollgroup = kept;
    free_application();
    EXPECT_EQ(count_reports("_F_ScrollGroup"), 0);
    EXPECT_EQ(count_reports("jux_free_"), 0);
}

TEST_F(ScrollGroups, CloneRefused) {
    Dat_hdl g = group(0, 0);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(obj__clone(g), 0u);
    EXPECT_TRUE(logged("_C_ScrollGroup", "not supp!"));
}
