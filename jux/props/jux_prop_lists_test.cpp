// Object lists and list-box geometry: the lists of Lsts, pipes, groups and
// columns, the Lst part, emptying and freeing, positions of objects, the
// columns of a list box and their pixel positions.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

using ListsTest = PropsTest;

// Folds two outcomes into 0: a failed JuxGetList and an object whose list handle is 0. Tests that
// go on to use the result therefore need an object that does have a list.
Dat_hdl list_of(Dat_hdl obj) {
    Dat_hdl l = 0;
    return JuxGetList(obj, &l) ? l : 0;
}

TEST_F(ListsTest, FindObjGivesTheFirstPlaceOrMinusOne) {
    Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
    Dat_hdl a = make(sizeof(Jux_Lst), _N_Lst), b = make(sizeof(Jux_Lst), _N_Lst);
    // Starts at 7, so the -1 expected below must have been written by the call. Not finding an
    // object is a success (return 1), not a failure.
    int32_t pos = 7;
    ASSERT_EQ(JuxFindObj(lst, a, &pos), 1);
    EXPECT_EQ(pos, -1);  // empty
    Dat_hdl l = list_of(lst);
    // The member a is appended twice, at places 0 and 2. The search must report 0 for it, b is at
    // 1, and window_ was never appended.
    for (Dat_hdl m : {a, b, a}) ASSERT_EQ(obj_objsapp_fast_(l, m), 1);
    struct Case {
        Dat_hdl obj;
        int32_t pos;
    } cases[] = {{a, 0}, {b, 1}, {window_, -1}};
    for (const Case &c : cases) {
        ASSERT_EQ(JuxFindObj(lst, c.obj, &pos), 1);
        EXPECT_EQ(pos, c.pos);
    }
    // Emptying leaves a and b live, so each is freed once below through its own handle, although a
    // was listed twice.
    ASSERT_EQ(JuxClrLst(lst), 1);
    for (Dat_hdl o : {lst, a, b}) jux_free_(o);
}

TEST_F(ListsTest, TheListOfAnObjectAndItsLstPart) {
    Dat_hdl g = group(0, {0, 10, 0, 10});
    Dat_hdl b = button(g, {1, 2, 3, 4});
    auto *gr = static_cast<Jux_CtrlGroup *>(dat__tmp(g));
    Dat_hdl lst = 0;
    ASSERT_EQ(JuxGetLst(g, &lst), 1);
    EXPECT_EQ(lst, gr->lst);  // the part, not the group
    // The same variable is input and output here: asked about a Lst, JuxGetLst answers with that
    // Lst itself.
    ASSERT_EQ(JuxGetLst(lst, &lst), 1);
    EXPECT_EQ(lst, gr->lst);
    Dat_hdl l = list_of(g);
    EXPECT_EQ(l, static_cast<Jux_Lst *>(dat__tmp(gr->lst))->list);
    // Creating the button with g as its group has already entered it in the group's list.
    EXPECT_EQ(count_of(l), 1u);
    Dat_hdl pipe = make(sizeof(Jux_Pipe), [](Dat_hdl h) { return _N_Pipe(h, 0); });
    EXPECT_EQ(list_of(pipe), static_cast<Jux_Pipe *>(dat__tmp(pipe))->list);
    Dat_hdl col = column(list_box({1, 50, 1, 50}, 0, 0), 10);
    EXPECT_EQ(list_of(col), static_cast<Jux_LBoxCol *>(dat__tmp(col))->cells);
    // A button has no list: the selection's report, and JuxGetLst writes
    // nothing of its own.
    lst = 5;
    size_t lines = log_lines().size();
    EXPECT_EQ(JuxGetLst(b, &lst), 0);
    EXPECT_EQ(lst, 5u);
    EXPECT_EQ(log_lines().size(), lines + 1);
    jux_free_(pipe);
}

TEST_F(ListsTest, EmptyingKeepsTheMembersFreeingGoesWithoutTheFreeHook) {
    for (auto op : {JuxClrLst, JuxFreeLstObjs, JuxFreeLstObjsFast}) {
        Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
        Dat_hdl m = make(sizeof(Jux_Lst), _N_Lst);
        ASSERT_EQ(obj_objsapp_(list_of(lst), m), 1);
        // Read after the append, so that the comparison below covers the operation under test
        // alone.
        int gc = hooks().gc_calls;
        ASSERT_EQ(op(lst), 1);
        EXPECT_EQ(count_of(list_of(lst)), 0u);
        // Only JuxClrLst leaves the member valid; the other two free it. That is why m is freed by
        // hand below for JuxClrLst alone, as its handle is dead otherwise.
        EXPECT_EQ(dat_valid_(m), op == JuxClrLst ? 1 : 0);
        EXPECT_EQ(hooks().gc_calls, gc);
        if (op == JuxClrLst) jux_free_(m);
        jux_free_(lst);
    }
}

TEST_F(ListsTest, TheCurrentElementNumber) {
    Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
    int32_t n = 7;
    ASSERT_EQ(JuxSetEnr(lst, -1), 1);
    ASSERT_EQ(JuxGetEnr(lst, &n), 1);
    EXPECT_EQ(n, -1);
    // The Lst is empty, yet -1 and 100000 both come back unchanged: the number is not checked
    // against the members. 100000 also needs more than 16 bits.
    ASSERT_EQ(JuxSetEnr(lst, 100000), 1);
    ASSERT_EQ(JuxGetEnr(lst, &n), 1);
    EXPECT_EQ(n, 100000);
    jux_free_(lst);
}

TEST_F(ListsTest, ColumnsByNumberAndTheirPixelPositions) {
    Dat_hdl bar = scroll_bar(0, {0, 100, 300, 316});
    Dat_hdl lb = list_box({10, 400, 10, 300}, bar, 0);
    Dat_hdl cols[3] = {column(lb, 100), column(lb, 80), column(lb, 50)};
    struct Get {
        int16_t number;
        Dat_hdl column;
    } gets[] = {{-1, 0}, {0, cols[0]}, {2, cols[2]}, {3, 0}};
    for (const Get &g : gets) {
        // Columns count from 0. The numbers -1 and 3 lie outside the three columns but still
        // succeed, and 0 must replace this 5.
        Dat_hdl out = 5;
        ASSERT_EQ(JuxGetColumn(lb, g.number, &out), 1);
        EXPECT_EQ(out, g.column) << g.number;
    }
    // A position is 5 plus the widths of the columns before it, less the scrolled distance. Column
    // 2 at scroll value 3 gives 5 + 100 + 80 - 45 = 140, so a step works out at 15 pixels; column
    // 1 unscrolled gives 5 + 100 = 105.
    struct Pos {
        int column;
        int16_t scroll;
        int32_t x;
    } positions[] = {{0, 0, 5}, {2, 3, 5 + 180 - 45}, {1, 0, 105}};
    for (const Pos &p : positions) {
        static_cast<Jux_ScrollBar *>(dat__tmp(bar))->value = p.scroll;
        int32_t x = 0;
        ASSERT_EQ(JuxGetHPos(cols[p.column], &x), 1);
        EXPECT_EQ(x, p.x) << p.column;
    }
    // Without a horizontal bar the position is not scrolled.
    static_cast<Jux_ListBox *>(dat__tmp(lb))->hscroll = 0;
    int32_t x = 0;
    ASSERT_EQ(JuxGetHPos(cols[2], &x), 1);
    EXPECT_EQ(x, 185);
}

TEST_F(ListsTest, AColumnOfAFreedListBoxIsReported) {
    Dat_hdl lb = list_box({10, 400, 10, 300}, 0, 0);
    column(lb, 100);
    Dat_hdl second = column(lb, 80);
    ASSERT_EQ(jux_free_(lb), 1);
    // The failing call must leave the caller's variable alone, so 7 has to survive.
    int32_t x = 7;
    EXPECT_EQ(JuxGetHPos(second, &x), 0);
    EXPECT_EQ(x, 7);
    EXPECT_TRUE(logged("dat__tmp", "dat_free_() has already been called for this dat!"));
}

}  // namespace
