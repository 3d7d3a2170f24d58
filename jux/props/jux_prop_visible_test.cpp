// Visibility: groups shown and hidden level by level and by priority, the
// exclusions of JuxSetVisibleExcept, notebook pages, native edit fields
// and scroll bars, windows, and JuxGetVisible.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

class VisibleTest : public PropsTest {
protected:
    static int16_t shown(Dat_hdl obj) {
        int16_t v = -1;
        return JuxGetVisible(obj, &v) ? v : -1;
    }
    static Dat_hdl members_of(Dat_hdl g) {
        Dat_hdl l = 0;
        JuxGetList(g, &l);
        return l;
    }
    static Dat_hdl new_lst(std::initializer_list<Dat_hdl> members) {
        Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
        Dat_hdl l = 0;
        JuxGetList(lst, &l);
        for (Dat_hdl m : members) obj_objsapp_fast_(l, m);
        return lst;
    }
    // The window's area waiting for repainting.
    win::RECT update_rect() {
        win::RECT r = {};
        win::GetUpdateRect(rec(window_)->hwnd, &r, 0);
        return r;
    }
};

TEST_F(VisibleTest, HidingAGroupHidesEveryMemberDownTheTreeThenInvalidatesItsArea) {
    Dat_hdl g = group(0, {20, 120, 30, 130});
    Dat_hdl a = button(g, {25, 35, 35, 45});
    Dat_hdl inner = group(g, {40, 100, 50, 110});
    Dat_hdl b = button(inner, {45, 55, 55, 65});
    pump();
    win::ValidateRect(rec(window_)->hwnd, nullptr);
    asked();
    ASSERT_EQ(JuxSetVisible(g, 0), 1);
    for (Dat_hdl o : {g, a, inner, b}) EXPECT_EQ(shown(o), 0);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{a, b}));
    win::RECT r = update_rect();
    EXPECT_LE(r.left, 20);
    EXPECT_LE(r.top, 30);
    EXPECT_GE(r.right, 120);
    EXPECT_GE(r.bottom, 130);
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    for (Dat_hdl o : {g, a, inner, b}) EXPECT_EQ(shown(o), 1);
}

TEST_F(VisibleTest, MembersAreShownByPriorityAndOnlyWithin0To10) {
    Dat_hdl g = group(0, {0, 300, 0, 300}, 0);
    struct Member {
        int16_t priority;
        Dat_hdl h;
    } members[] = {{7, 0}, {2, 0}, {9, 0}, {11, 0}, {-1, 0}};
    for (Member &m : members) {
        m.h = button(g, {1, 2, 3, 4}, 0);
        ASSERT_EQ(JuxSetUpdPriority(m.h, m.priority), 1);
    }
    asked();
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{members[1].h, members[0].h, members[2].h}));
    EXPECT_EQ(shown(members[3].h), 0);
    EXPECT_EQ(shown(members[4].h), 0);
    // All at the default priority: list order.
    Dat_hdl g5 = group(0, {0, 300, 0, 300}, 0);
    Dat_hdl x = button(g5, {1, 2, 3, 4}, 0), y = button(g5, {1, 2, 3, 4}, 0);
    ASSERT_EQ(JuxSetVisible(g5, 1), 1);
    EXPECT_EQ(asked(), (std::vector<Dat_hdl>{x, y}));
}

// The priority walk reads each member's priority once for its passes, but
// a priority changed while it runs holds from then on: here showing the
// first member moves the others to 1 (a pass already done) and 8.
TEST_F(VisibleTest, APriorityChangedDuringTheWalkHoldsForTheLaterPasses) {
    Dat_hdl g = group(0, {0, 300, 0, 300}, 0);
    Dat_hdl a = button(g, {1, 2, 3, 4}, 0), b = button(g, {1, 2, 3, 4}, 0), c = button(g, {1, 2, 3, 4}, 0);
    ASSERT_EQ(JuxSetUpdPriority(a, 7), 1);
    ASSERT_EQ(JuxSetUpdPriority(b, 2), 1);
    ASSERT_EQ(JuxSetUpdPriority(c, 9), 1);
    std::vector<Dat_hdl> order;
    int16_t ok = jux::by_priority(members_of(g), [&](Dat_hdl m) -> int16_t {
        order.push_back(m);
        if (order.size() == 1) return JuxSetUpdPriority(a, 1) && JuxSetUpdPriority(c, 8);
        return 1;
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(order, (std::vector<Dat_hdl>{b, c}));
}

TEST_F(VisibleTest, AnExcludedControlKeepsItsStateInsideTheGroup) {
    Dat_hdl g = group(0, {0, 300, 0, 300});
    Dat_hdl keep = button(g, {1, 2, 3, 4});
    Dat_hdl other = button(g, {5, 6, 7, 8});
    ASSERT_EQ(JuxSetVisibleExcept(g, keep, 0), 1);
    EXPECT_EQ(shown(keep), 1);
    EXPECT_EQ(shown(other), 0);
    EXPECT_EQ(shown(g), 0);
    // A Lst of objects except a Lst of exceptions.
    Dat_hdl objs = new_lst({keep, other}), except = new_lst({other});
    ASSERT_EQ(JuxSetVisibleExcept(objs, except, 0), 1);
    EXPECT_EQ(shown(keep), 0);
    ASSERT_EQ(JuxSetVisibleExcept(objs, except, 1), 1);
    EXPECT_EQ(shown(keep), 1);
    EXPECT_EQ(shown(other), 0);
    // A null exception excludes nothing.
    ASSERT_EQ(JuxSetVisibleExcept(g, 0, 1), 1);
    EXPECT_EQ(shown(other), 1);
    for (Dat_hdl l : {objs, except}) {
        JuxClrLst(l);
        jux_free_(l);
    }
}

TEST_F(VisibleTest, ANestedExceptionWithTheSameObjectLeavesTheOuterOneInPlace) {
    // The outer call's exclusion of the control stands in the list while
    // an inner call excludes the same control again.
    Dat_hdl g = group(0, {0, 300, 0, 300});
    Dat_hdl keep = button(g, {1, 2, 3, 4});
    Dat_hdl keep_widget = 0;
    ASSERT_EQ(JuxGetWidget(keep, &keep_widget), 1);
    Dat_hdl list = jux_root.data->vis_exclusions;
    for (Dat_hdl h : {keep, keep_widget}) ASSERT_EQ(obj_objsapp_fast_(list, h), 1);
    ASSERT_EQ(JuxSetVisibleExcept(g, keep, 0), 1);
    EXPECT_EQ(count_of(list), 2u);
    for (Dat_hdl h : {keep, keep_widget}) {
        int16_t found = 0;
        ASSERT_EQ(obj_objs_find_(list, h, &found), 1);
        EXPECT_EQ(found, 1);
    }
    // So a later show still leaves it alone while the outer call runs.
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    EXPECT_EQ(shown(keep), 1);
    widget(keep)->visible = 0;
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    EXPECT_EQ(shown(keep), 0);
    for (Dat_hdl h : {keep, keep_widget}) ASSERT_EQ(obj_objsdel_(list, h), 1);
}

TEST_F(VisibleTest, AFailingExceptLeavesNoExclusionBehindAndChangesNothing) {
    Dat_hdl g = group(0, {0, 300, 0, 300});
    Dat_hdl a = button(g, {1, 2, 3, 4});
    // The second exception has no Widget part.
    Dat_hdl not_a_control = make(sizeof(Jux_Lst), _N_Lst);
    Dat_hdl objs = new_lst({a}), except = new_lst({a, not_a_control});
    EXPECT_EQ(JuxSetVisibleExcept(objs, except, 0), 0);
    EXPECT_EQ(exclusion_count(), 0u);
    EXPECT_EQ(shown(a), 1);
    // A Lst with an exception that is no Lst: the ptr statement's report.
    EXPECT_EQ(JuxSetVisibleExcept(objs, a, 0), 0);
    EXPECT_TRUE(logged("Lst",
                       "The object handle used in a ptr-statement was invalid. Detailed description  listed in "
                       "DbgOut (please kill application)!"));
    EXPECT_EQ(shown(a), 1);
    EXPECT_EQ(exclusion_count(), 0u);
    // And later calls are not left ignoring the control.
    ASSERT_EQ(JuxSetVisible(g, 0), 1);
    EXPECT_EQ(shown(a), 0);
    for (Dat_hdl l : {objs, except}) {
        JuxClrLst(l);
        jux_free_(l);
    }
    jux_free_(not_a_control);
}

TEST_F(VisibleTest, ANotebookPagesGroupIsShownOnlyWhileItsTabIsInFront) {
    Dat_hdl tab = user_ctrl(0, 1);
    Dat_hdl page = book_page(tab);
    Dat_hdl g = group(0, {0, 300, 0, 300}, 0);
    Dat_hdl m = button(g, {1, 2, 3, 4}, 0);
    ASSERT_EQ(JuxSetPartner(g, page, 0), 1);
    ASSERT_EQ(JuxSetWantToBeVisible(g, 1), 1);
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    EXPECT_EQ(shown(g), 0);
    EXPECT_EQ(shown(m), 0);
    int16_t want = 7;
    ASSERT_EQ(JuxGetWantToBeVisible(g, &want), 1);
    EXPECT_EQ(want, 0);  // cleared also by a refused show
    static_cast<Jux_UserCtrl *>(dat__tmp(tab))->state = 2;
    ASSERT_EQ(JuxSetVisible(g, 1), 1);
    EXPECT_EQ(shown(m), 1);
    static_cast<Jux_UserCtrl *>(dat__tmp(tab))->state = 0;
    ASSERT_EQ(JuxSetVisible(g, 0), 1);  // hiding is never refused
    EXPECT_EQ(shown(m), 0);
    ASSERT_EQ(JuxSetPartner(g, 0, 0), 1);
    jux_free_(page);
}

TEST_F(VisibleTest, AHiddenGroupThatWantsToBeVisibleIsShownByItsNextUpdate) {
    Dat_hdl g = group(0, {0, 300, 0, 300}, 0);
    ASSERT_EQ(JuxSetWantToBeVisible(g, 1), 1);
    updating(true);
    ASSERT_EQ(JuxUpdate(g), 1);
    updating(false);
    EXPECT_EQ(shown(g), 1);
    int16_t want = 7;
    ASSERT_EQ(JuxGetWantToBeVisible(g, &want), 1);
    EXPECT_EQ(want, 0);
}

TEST_F(VisibleTest, EditFieldsMoveTheirNativeWindowsAndTheWindowsEditFieldRecordFollows) {
    Dat_hdl e1 = edit_field(0, {20, 120, 30, 50}, 0);
    Dat_hdl e2 = edit_field(0, {20, 120, 60, 80}, 0);
    uint16_t h1 = static_cast<Jux_EditField *>(dat__tmp(e1))->hwnd;
    auto &run = rec(window_)->run;
    ASSERT_EQ(run.edit_field, 0u);
    struct Step {
        Dat_hdl field;
        int16_t v;
        Dat_hdl recorded;
    } steps[] = {
        {e1, 1, e1},  // shown while the record is empty: recorded
        {e2, 1, e1},  // another one shown: the record stays
        {e2, 0, e1},  // hiding one that is not recorded
        {e1, 0, 0},   // hiding the recorded one empties the record
        {e2, 1, e2},
    };
    for (const Step &s : steps) {
        ASSERT_EQ(JuxSetVisible(s.field, s.v), 1);
        uint16_t h = static_cast<Jux_EditField *>(dat__tmp(s.field))->hwnd;
        EXPECT_EQ(win::IsWindowVisible(h) ? 1 : 0, s.v);
        EXPECT_EQ(shown(s.field), s.v);
        EXPECT_EQ(run.edit_field, s.recorded);
        EXPECT_EQ(run.edit_hwnd, s.recorded ? static_cast<Jux_EditField *>(dat__tmp(s.recorded))->hwnd : 0);
    }
    // Placed one pixel inside the bounds: (left + 1, top + 1), right - left
    // - 2 wide, bottom - top - 2 high.
    win::RECT r = {};
    win::GetWindowRect(h1, &r);
    win::POINT p = {r.left, r.top};
    win::ScreenToClient(rec(window_)->hwnd, &p);
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 31);
    EXPECT_EQ(r.right - r.left, 98);
    EXPECT_EQ(r.bottom - r.top, 18);
}

TEST_F(VisibleTest, ANativeWindowDestroyedUnderItsControlIsNoCrash) {
    Dat_hdl e = edit_field(0, {20, 120, 30, 50});
    Dat_hdl bar = scroll_bar(0, {200, 216, 30, 130});
    win::DestroyWindow(static_cast<Jux_EditField *>(dat__tmp(e))->hwnd);
    win::DestroyWindow(static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd);
    EXPECT_EQ(JuxSetVisible(e, 0), 1);
    EXPECT_EQ(JuxSetVisible(bar, 0), 1);
    EXPECT_EQ(JuxSetBounds(bar, {0, 16, 0, 50}), 1);
    EXPECT_EQ(JuxSetRange(bar, 0, 10), 1);
    EXPECT_EQ(shown(e), 0);
    EXPECT_EQ(shown(bar), 0);
}

TEST_F(VisibleTest, ScrollBarsAndWindowsShowAndHideTheirNativeWindows) {
    Dat_hdl bar = scroll_bar(0, {200, 216, 30, 130});
    uint16_t hb = static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd;
    ASSERT_EQ(JuxSetVisible(bar, 0), 1);
    EXPECT_FALSE(win::IsWindowVisible(hb));
    EXPECT_EQ(shown(bar), 0);
    ASSERT_EQ(JuxSetVisible(bar, 1), 1);
    EXPECT_TRUE(win::IsWindowVisible(hb));
    EXPECT_EQ(shown(bar), 1);
    uint16_t hw = rec(window_)->hwnd;
    ASSERT_EQ(JuxSetVisible(window_, 0), 1);
    EXPECT_FALSE(win::IsWindowVisible(hw));
    EXPECT_EQ(shown(window_), 0);
    ASSERT_EQ(JuxSetVisible(window_, 1), 1);
    EXPECT_TRUE(win::IsWindowVisible(hw));
    EXPECT_EQ(shown(window_), 1);
}

TEST_F(VisibleTest, WhatIsAlwaysVisibleAndWhenAWindowGroupIs) {
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "x", 0); });
    Dat_hdl c = cell(0, 0);
    EXPECT_EQ(shown(t), 1);
    EXPECT_EQ(shown(c), 1);
    Dat_hdl wg = jux_application.data->window_group;
    EXPECT_EQ(shown(wg), 1);
    ASSERT_EQ(JuxSetVisible(window_, 0), 1);
    EXPECT_EQ(shown(wg), 0);
    Dat_hdl empty = make(sizeof(Jux_WindowGroup), [](Dat_hdl h) {
        return _N_WindowGroup(h, jux_application.data->document, 0, "empty", 0, 0);
    });
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(shown(empty), 1);
    // A control's spin-off: the getter clears to 1 only after a selection.
    int16_t v = 7;
    Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
    EXPECT_EQ(JuxGetVisible(lst, &v), 0);
    EXPECT_EQ(v, 7);
    jux_free_(lst);
    jux_free_(t);
    jux_free_(c);
}

}  // namespace
