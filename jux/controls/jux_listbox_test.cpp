// List boxes: their layout over the scroll-bar metrics and looks, lines
// and the line limit, cells and the selection queries, the selection
// operations and the visible area, the layout for new bounds, the core's
// positional and clearing operations on them, and list insertion.
#include "jux_control_events.h"
#include "jux_controls.h"
#include "jux_draw_internal.h"
#include "jux_window_testing.h"

#include "bas.h"
#include "obj.h"

#include "kalmic_testing.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace jux::testing;
using ::testing::ElementsAre;

namespace {

// Fixture for the list box tests. SetUp gives every test a fresh window w_ and an empty event
// list; lbox, column and fill then build a box step by step, and the static helpers read it back
// through the public calls. The helpers check that a call succeeded but leave the judging of
// values to the test.
class ListBoxes : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // g_events is shared between tests, so events from an earlier one would break checks such
        // as g_events.empty().
        g_events.clear();
        w_ = make_window("ID-Main");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    void TearDown() override {
        // Tests switch the update record on and don't switch it off again. Assigning a default
        // record here stops the recording and drops the handles it collected before the base class
        // takes the window down.
        jux::update_record() = {};
        WindowTest::TearDown();
    }
    // The defaults give a box with look 1, a vertical bar and no horizontal bar, arrows or
    // separators. A container of 0 stands for the window w_, which lbox puts in its place.
    struct Opts {
        int16_t hbar = 0, vbar = 1, arrows = 0, col_lines = 0, row_lines = 0;
        uint8_t look = 1;
        Dat_hdl container = 0;
    };
    // The block is allocated first and then constructed in place by _N_ListBox. The bottom in b
    // has no influence on the result, because the box works it out from lh and vis; callers
    // usually pass 0 for it.
    Dat_hdl lbox(Jux_bounds b, int16_t lh, int16_t vis, Opts o) {
        Dat_hdl h = dat__new(sizeof(Jux_ListBox), DAT_MARK_DATA, nullptr);
        return _N_ListBox(h, "LB", "info", o.container ? o.container : w_, o.look, 0, 0, 0, b.left, b.right,
                          b.top, b.bottom, lh, vis, o.hbar, o.vbar, o.arrows, o.col_lines, o.row_lines, 1);
    }
    // With these defaults the box runs from top 100 to bottom 134: two lines of 16 pixels and 2
    // pixels more.
    Dat_hdl lbox(int16_t vis = 2, int16_t lh = 16) { return lbox({10, 300, 100, 0}, lh, vis, Opts{}); }
    // With lb 0 the column belongs to no list box, and the caller then has to free it. Columns
    // number themselves in the order they are made, so the order of these calls fixes the column
    // indices used in the tests.
    static Dat_hdl column(Dat_hdl lb, int16_t width, const char *title = "T", int16_t highlight = 1) {
        Dat_hdl h = dat__new(sizeof(Jux_LBoxCol), DAT_MARK_DATA, nullptr);
        return _N_LBoxCol(h, lb, title, width, 0, 0, 2, highlight);
    }
    // Gives the raw structure, not a copy. Tests read fields through it and also write some, such
    // as sel_line or multi_sel, to set up a state without the events and redraws that the public
    // calls may bring.
    static Jux_ListBox *lb(Dat_hdl h) { return static_cast<Jux_ListBox *>(dat__tmp(h)); }
    static Jux_bounds bounds(Dat_hdl h) {
        Jux_bounds b = {};
        EXPECT_EQ(JuxGetBounds(h, &b), 1);
        return b;
    }
    static int32_t lines(Dat_hdl h) {
        // Starts at -1, which is no valid count, so a call that reports success without writing
        // the result still shows up as a wrong value.
        int32_t n = -1;
        EXPECT_EQ(JuxElems(h, &n), 1);
        return n;
    }
    static std::string text(Dat_hdl h, int16_t col, int32_t line) {
        Dat_hdl obj = 0;
        EXPECT_EQ(JuxGetTheObjByXY(h, col, line, &obj), 1);
        if (!obj) return "<none>";
        char buf[400] = {};
        EXPECT_EQ(JuxGetStr(obj, buf), 1);
        return buf;
    }
    // Reads the range from the vertical scroll bar itself, not from the list box's line count, so
    // it shows whether the box has passed a change of its lines on to the bar. For n lines and v
    // visible ones the expected upper end is n - v, but at least 0.
    static std::pair<int32_t, int32_t> vrange(Dat_hdl h) {
        int32_t lo = -9, hi = -9;
        EXPECT_EQ(JuxGetRange(lb(h)->vscroll, &lo, &hi), 1);
        return {lo, hi};
    }
    // The value of a list box is its first visible line.
    static int32_t top(Dat_hdl h) {
        int32_t v = -9;
        EXPECT_EQ(JuxGetValue(h, &v), 1);
        return v;
    }
    // n lines "0", "1", ... appended (fast, then JuxEndFast).
    static void fill(Dat_hdl h, int32_t n, uint8_t trash = 1) {
        // The lines hold no tab, so the number lands in column 0 and further columns get empty
        // texts. The appends are fast and leave the scroll range alone until JuxEndFast. A failing
        // ASSERT returns from this helper only; the calling test goes on.
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(JuxAppLineStr(h, std::to_string(i).c_str(), 1, trash), 1);
        ASSERT_EQ(JuxEndFast(h), 1);
    }
    // A list box of vis visible lines, with cols columns 50 pixels wide
    // and n lines filled in.
    Dat_hdl filled(int16_t vis, int cols, int32_t n) {
        Dat_hdl h = lbox(vis);
        // The columns come before the lines, because an append makes cells for the columns that
        // exist at that moment.
        for (int i = 0; i < cols; ++i) column(h, 50);
        fill(h, n);
        return h;
    }
    // Counts how often a redraw of h was asked for since the record was last reset. The test has
    // to set update_record().on first, and must reset the record if earlier redraws are not to
    // count.
    int redraws_of(Dat_hdl h) const {
        const auto &a = jux::update_record().asked;
        return (int)std::count(a.begin(), a.end(), h);
    }
    Dat_hdl w_ = 0;
};

bool same(const Jux_bounds &a, const Jux_bounds &b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
std::string show(const Jux_bounds &b) {
    // Prints left, right, top, bottom, the same order as the braces in the tests' Jux_bounds, so a
    // failure message can be compared with the expected row directly.
    return std::to_string(b.left) + "," + std::to_string(b.right) + "," + std::to_string(b.top) + "," +
           std::to_string(b.bottom);
}

// ---------------------------------------------------------------------
// Layout

// The bottom follows from the lines, the right edge is one less; the bars
// and frames sit by the metrics and the look; an unwanted vertical bar is
// hidden in the window and leaves no width.
TEST_F(ListBoxes, LayoutOverMetricsLooksAndBars) {
    // The height of the horizontal bar stays at 16 for all rows; it is what takes the bottom from
    // 134 to 150 in the rows with hbar 1.
    win::host::set_system_metric(win::SM_CYHSCROLL, 16);
    // First row: the bottom is 100 + 2 * 16 + 2 = 134 and the right edge 300 - 1 = 299. With look
    // 1 a bar of 17 instead of 16 keeps its left edge at 284 and grows to the right, to 301, and
    // frame1 grows with it. With look 2 the bar starts one pixel lower and further left, at 283,
    // and frame1 stays within the box.
    struct Row {
        int16_t cx;
        uint8_t look;
        int16_t vbar, hbar;
        Jux_bounds box, vb, frame1;
        bool frame2;
        Jux_bounds hb;
    } rows[] = {
        {16, 1, 1, 0, {10, 299, 100, 134}, {284, 300, 100, 135}, {10, 300, 100, 134}, false, {}},
        {17, 1, 1, 0, {10, 299, 100, 134}, {284, 301, 100, 135}, {10, 301, 100, 134}, false, {}},
        {16, 2, 1, 1, {10, 299, 100, 150}, {283, 299, 101, 134}, {10, 299, 100, 150}, true, {12, 284, 133, 149}},
        {17, 2, 1, 0, {10, 299, 100, 134}, {283, 300, 101, 135}, {10, 299, 100, 134}, true, {}},
        {16, 1, 0, 0, {10, 299, 100, 134}, {283, 299, 100, 134}, {10, 299, 100, 134}, false, {}},
        {16, 1, 0, 1, {10, 299, 100, 150}, {283, 299, 100, 134}, {10, 299, 100, 150}, false, {12, 300, 133, 149}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("cx " + std::to_string(r.cx) + " look " + std::to_string(r.look) + " vbar " +
                     std::to_string(r.vbar) + " hbar " + std::to_string(r.hbar));
        // The metric has to be set before the box is made, since the constructor lays out the bar
        // by it and keeps the width in vscroll_width.
        win::host::set_system_metric(win::SM_CXVSCROLL, r.cx);
        Opts o;
        o.look = r.look;
        o.vbar = r.vbar;
        o.hbar = r.hbar;
        // The bottom of 999 is far from any expected one, so a bottom of 134 or 150 shows that the
        // passed value is not used.
        Dat_hdl h = lbox({10, 300, 100, 999}, 16, 2, o);
        ASSERT_NE(h, 0u);
        Jux_ListBox *b = lb(h);
        EXPECT_TRUE(same(bounds(h), r.box)) << show(bounds(h));
        EXPECT_TRUE(same(bounds(b->vscroll), r.vb)) << show(bounds(b->vscroll));
        EXPECT_TRUE(same(bounds(b->frame1), r.frame1)) << show(bounds(b->frame1));
        // An unwanted bar still has bounds 16 pixels wide, 283 to 299, but vscroll_width is 0.
        // Code that needs the space the bar takes must go by this field and not by the bar's
        // bounds.
        EXPECT_EQ(b->vscroll_width, r.vbar ? r.cx : 0);
        int16_t visible = 0;
        ASSERT_EQ(JuxGetVisible(b->vscroll, &visible), 1);
        EXPECT_EQ(visible, r.vbar);
        EXPECT_EQ(b->frame2 != 0, r.frame2);
        if (r.frame2) {
            Jux_bounds f1 = bounds(b->frame1);
            // The second frame of look 2 lies one pixel further right and one higher than the
            // first: for frame1 {10, 299, 100, 150} it is {10, 300, 99, 150}.
            EXPECT_TRUE(same(bounds(b->frame2), {f1.left, (int16_t)(f1.right + 1), (int16_t)(f1.top - 1), f1.bottom}));
        }
        EXPECT_EQ(b->hscroll != 0, r.hbar != 0);
        // There are no columns yet, so nothing can be scrolled sideways: the maximum is 0 and both
        // steps are 1.
        if (r.hbar) {
            EXPECT_TRUE(same(bounds(b->hscroll), r.hb)) << show(bounds(b->hscroll));
            int32_t first = 0, second = 0, lo = -1, hi = -1;
            ASSERT_EQ(JuxGetStep(b->hscroll, &first, &second), 1);
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 1);
            ASSERT_EQ(JuxGetRange(b->hscroll, &lo, &hi), 1);
            EXPECT_EQ(hi, 0);
        }
        int32_t first = 0, second = 0;
        ASSERT_EQ(JuxGetStep(b->vscroll, &first, &second), 1);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(vrange(h), std::make_pair(0, 0));
        Dat_hdl owner = 0;
        ASSERT_EQ(JuxGetOwner(b->vscroll, &owner), 1);
        EXPECT_EQ(owner, h);
        // A sel_line of -1 means that nothing is selected.
        EXPECT_EQ(b->sel_line, -1);
        EXPECT_EQ(b->clip, 1);
        ASSERT_EQ(jux_free_(h), 1);
    }
}

// A wanted vertical bar joins the list box's group; an unwanted one the
// window's own group, hidden.
TEST_F(ListBoxes, AnUnwantedVerticalBarIsHiddenInTheWindow) {
    Dat_hdl g = dat__new(sizeof(Jux_CtrlGroup), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_CtrlGroup(g, "grp", 0, 1, w_, 0, 0, 400, 0, 300, 1), g);
    Opts with, without;
    // Both boxes get the same container and differ in vbar alone, so a difference in where their
    // bars end up can come from nothing else.
    with.container = without.container = g;
    without.vbar = 0;
    Dat_hdl a = lbox({10, 100, 10, 0}, 16, 3, with), b = lbox({10, 100, 60, 0}, 16, 3, without);
    // members gives a list as it is at the time of the call, so both lists are taken after both
    // boxes exist.
    std::vector<Dat_hdl> in_group = members(g), in_window = members(rec(w_)->ctrl_group);
    auto has = [](const std::vector<Dat_hdl> &v, Dat_hdl x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    EXPECT_TRUE(has(in_group, lb(a)->vscroll));
    EXPECT_TRUE(has(in_window, lb(b)->vscroll));
    EXPECT_FALSE(has(in_group, lb(b)->vscroll));
    EXPECT_TRUE(has(in_group, a));
}

TEST_F(ListBoxes, ColumnsNumberThemselvesAndAForeignOwnerKeepsAColumnAlone) {
    Dat_hdl h = lbox();
    Dat_hdl c0 = column(h, 90), c1 = column(h, 60);
    // The index is the number of columns the box already had: 0 for the first, 1 for the second.
    EXPECT_EQ(static_cast<Jux_LBoxCol *>(dat__tmp(c1))->index, 1);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetColumn(h, 0, &got), 1);
    EXPECT_EQ(got, c0);
    // A column without a list box starts at index 0 and is not counted in h. Freeing h would not
    // reach it either, which is why the test frees it itself.
    Dat_hdl alone = column(0, 50);
    ASSERT_NE(alone, 0u);
    EXPECT_EQ(static_cast<Jux_LBoxCol *>(dat__tmp(alone))->index, 0);
    int32_t n = 0;
    ASSERT_EQ(JuxElems(h, &n), 1);
    EXPECT_EQ(n, 0);
    jux_free_(alone);
}

// Freeing frees what the list box made (its texts), not the objects the
// application showed; cloning gives the same cell, refuses the others.
TEST_F(ListBoxes, FreeAndClone) {
    Dat_hdl h = lbox();
    column(h, 50);
    ASSERT_EQ(JuxAppLineStr(h, "made", 0, 1), 1);
    Dat_hdl made = 0;
    ASSERT_EQ(JuxGetTheObjByXY(h, 0, 0, &made), 1);
    Dat_hdl own = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(own, w_, "own", 0), own);
    // JuxAppLine takes an array with one object per column; with a single column the address of
    // one handle will do.
    ASSERT_EQ(JuxAppLine(h, &own, nullptr, 0), 1);
    Dat_hdl cell = 0;
    uint32_t attr = 0;
    Dat_hdl obj = 0;
    int16_t sel = 0, check = 0;
    ASSERT_EQ(JuxGetLBoxObj(h, 0, 1, &obj, &attr, &cell, &sel, &check), 1);
    // The runtime gives a clone its own block: a cell showing the same
    // object with the same attribute.
    Dat_hdl copy = obj__clone(cell);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(static_cast<Jux_LBoxObj *>(dat__tmp(copy))->obj, own);
    // The header of a clone must carry the clone's own handle. Had it been copied from the source
    // along with the rest, the copy would pass for the original cell.
    EXPECT_EQ(static_cast<Jux_objhead *>(dat__tmp(copy))->own, copy);
    // Freeing the copied cell must not free the object it shows: own is still needed by the cell
    // in h and is looked up again below.
    jux_free_(copy);
    EXPECT_EQ(obj__clone(h), 0u);
    EXPECT_TRUE(logged("ListBox", "cloning not implemented!"));
    ASSERT_EQ(jux_free_(h), 1);
    // dat__peek gives null for a handle that has been freed, so it can be asked about objects that
    // may be gone.
    EXPECT_EQ(dat__peek(made), nullptr);
    EXPECT_NE(dat__peek(own), nullptr);
    jux_free_(own);
}

// ---------------------------------------------------------------------
// Lines

TEST_F(ListBoxes, TheLineLimitCutsTheOldestLinesOnAppendsAndEmptyInserts) {
    struct Row {
        // When an append takes the box over max_lines, it is cut to max_lines - extra. With 100
        // and 10 the 101st line leaves 90, so the next appends have room before another cut. A
        // maximum of 0 means no limit.
        int32_t max_lines, extra, appended, left;
    } rows[] = {{100, 0, 101, 100}, {100, 10, 101, 90}, {0, 0, 150, 150}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.max_lines) + "/" + std::to_string(r.extra));
        Dat_hdl h = lbox(10);
        column(h, 50);
        // Mind the order: the extra lines to cut come first, the maximum second.
        ASSERT_EQ(JuxSetMaxSize(h, r.extra, r.max_lines), 1);
        fill(h, r.appended);
        EXPECT_EQ(lines(h), r.left);
        // The lines are numbered from 0, so the first one left tells how many were cut: with 101
        // appended and 90 left it is "11".
        EXPECT_EQ(text(h, 0, 0), std::to_string(r.appended - r.left));
        EXPECT_EQ(vrange(h), std::make_pair(0, r.left - 10));
        jux_free_(h);
    }
    // Inserted lines do not cut; empty inserted lines do.
    Dat_hdl h = lbox(10);
    column(h, 50);
    ASSERT_EQ(JuxSetMaxSize(h, 0, 5), 1);
    fill(h, 5);
    ASSERT_EQ(JuxInsStrLine(h, 0, "x", 1), 1);
    EXPECT_EQ(lines(h), 6);
    // The box is already one over its limit of 5. Three empty lines would make 9, and this call
    // cuts back to 5.
    ASSERT_EQ(JuxInsEmptyLines(h, 1, 3, 1), 1);
    EXPECT_EQ(lines(h), 5);
}

TEST_F(ListBoxes, ALineTextFillsTheColumnsByItsTabs) {
    Dat_hdl h = lbox();
    column(h, 50);
    column(h, 50);
    column(h, 50);
    // Longer than a cell keeps: 300 characters go in and the check below expects the first 256.
    std::string long_text(300, 'a');
    ASSERT_EQ(JuxAppLineStr(h, "a\tb", 0, 1), 1);
    // Four pieces for three columns: "d" has no column to go to and is dropped. In the line
    // before, the third column has no piece and gets an empty text, not a missing one.
    ASSERT_EQ(JuxAppLineStr(h, "a\tb\tc\td", 0, 1), 1);
    ASSERT_EQ(JuxAppLineStr(h, long_text.c_str(), 0, 1), 1);
    EXPECT_EQ(text(h, 0, 0), "a");
    EXPECT_EQ(text(h, 1, 0), "b");
    EXPECT_EQ(text(h, 2, 0), "");
    EXPECT_EQ(text(h, 2, 1), "c");
    EXPECT_EQ(text(h, 0, 1), "a");
    EXPECT_EQ(text(h, 0, 2), std::string(256, 'a'));
    // The texts take the column's or the list box's font.
    Dat_hdl t = 0, f = 1;
    ASSERT_EQ(JuxGetTheObjByXY(h, 0, 0, &t), 1);
    ASSERT_EQ(JuxGetFont(t, &f), 1);
    EXPECT_EQ(f, 0u);
}

TEST_F(ListBoxes, FastAppendsLeaveTheRangeForEndFast) {
    Dat_hdl h = lbox(2);
    column(h, 50);
    // Five lines with two visible ones would give the range 0 to 3, but a fast append leaves the
    // bar untouched, which saves the work on each line of a long list.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(JuxAppLineStr(h, "x", 1, 2), 1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 0));
    ASSERT_EQ(JuxEndFast(h), 1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 3));
    // The array ends with a null pointer. This call brings the range up to date itself: seven
    // lines less two visible ones give 5 without a JuxEndFast. An array with nothing but the null
    // is accepted and adds no line.
    const char *texts[] = {"p", "q", nullptr};
    ASSERT_EQ(JuxAppLinesStr(h, texts, 1), 1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 5));
    const char *none[] = {nullptr};
    ASSERT_EQ(JuxAppLinesStr(h, none, 1), 1);
    EXPECT_EQ(lines(h), 7);
}

// Deleting: every column's cell of the line goes, also in a box of
// several columns; the range and the first visible line follow; the
// selection of the last line moves up.
TEST_F(ListBoxes, DeletingLines) {
    Dat_hdl h = filled(2, 3, 4);
    // With four lines and two visible ones, 2 is the end of the range. Deleting a line shortens
    // the range to 1, so the first visible line has to move up with it.
    ASSERT_EQ(JuxSetValue(h, 2), 1);
    lb(h)->sel_line = 3;
    int16_t found = 0;
    ASSERT_EQ(JuxDelLine(h, 3, 0, &found), 1);
    EXPECT_EQ(found, 1);
    for (int16_t c = 0; c < 3; ++c) {
        Dat_hdl col = 0;
        int32_t n = 0;
        ASSERT_EQ(JuxGetColumn(h, c, &col), 1);
        ASSERT_EQ(JuxElems(col, &n), 1);
        EXPECT_EQ(n, 3) << c;
    }
    EXPECT_EQ(lb(h)->sel_line, 2);
    EXPECT_EQ(vrange(h), std::make_pair(0, 1));
    EXPECT_EQ(top(h), 1);
    for (int32_t bad : {-1, 3, 1 << 30}) {
        ASSERT_EQ(JuxDelLine(h, bad, 0, &found), 1);
        EXPECT_EQ(found, 0) << bad;
    }
    EXPECT_EQ(lines(h), 3);
    // Without a selection it stays without one.
    lb(h)->sel_line = -1;
    // Moving the selection up must not apply to -1, or a box without a selection would be left
    // with an impossible line.
    ASSERT_EQ(JuxDelLine(h, 0, 0, &found), 1);
    EXPECT_EQ(lb(h)->sel_line, -1);
}

// An insertion at or past the end adds no line and makes nothing; the
// application's objects shown in a deleted line stay.
TEST_F(ListBoxes, InsertingLines) {
    Dat_hdl h = filled(2, 1, 3);
    // Position 3 equals the number of lines and so is already past the end: an insertion there is
    // no append. All three calls report success and leave the box alone.
    for (int32_t at : {3, 7, -1}) ASSERT_EQ(JuxInsStrLine(h, at, "new", 1), 1);
    EXPECT_EQ(lines(h), 3);
    ASSERT_EQ(JuxInsStrLine(h, 1, "new", 1), 1);
    EXPECT_EQ(text(h, 0, 1), "new");
    EXPECT_EQ(text(h, 0, 2), "1");
    ASSERT_EQ(JuxInsEmptyLines(h, 0, 2, 2), 1);
    EXPECT_EQ(lines(h), 6);
    EXPECT_EQ(text(h, 0, 0), "");
    EXPECT_EQ(vrange(h), std::make_pair(0, 4));
    Dat_hdl own = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(own, w_, "own", 0), own);
    ASSERT_EQ(JuxInsLine(h, 0, &own, nullptr), 1);
    int16_t found = 0;
    ASSERT_EQ(JuxDelLine(h, 0, 0, &found), 1);
    EXPECT_NE(dat__peek(own), nullptr);
    jux_free_(own);
}

// The vertical range is 16-bit: a list box holds at most 32767 lines
// beyond the visible ones.
TEST_F(ListBoxes, MoreLinesThanTheRangeScrollsThroughAreRefused) {
    Dat_hdl h = lbox(2);
    column(h, 50);
    // One text is shown in all the lines. The box doesn't own it, so it may stand in many cells,
    // and the test frees it once, after the box.
    Dat_hdl t = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(t, w_, "x", 0), t);
    // 32769 is 32767 lines to scroll through plus the two visible ones, the most that this box
    // takes. The next append returns 0 and must leave the count as it is.
    for (int32_t i = 0; i < 32769; ++i) ASSERT_EQ(JuxAppLine(h, &t, nullptr, 1), 1) << i;
    EXPECT_EQ(JuxAppLine(h, &t, nullptr, 1), 0);
    EXPECT_EQ(lines(h), 32769);
    ASSERT_EQ(JuxEndFast(h), 1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 32767));
    // The check applies to inserted lines as well; without it they would take the range past its
    // 16-bit end.
    EXPECT_EQ(JuxInsEmptyLines(h, 0, 1, 1), 0);
    EXPECT_EQ(lines(h), 32769);
    // Filling the first column is held to the same bound, and a refused
    // fill keeps the old cells; another column's cells are no lines.
    Dat_hdl many = 0;
    ASSERT_EQ(obj_objsnew_(&many, JUX_MODULE), 1);
    for (int32_t i = 0; i < 32770; ++i) ASSERT_EQ(obj_objsapp_fast_(many, t), 1);
    Dat_hdl col0 = 0;
    ASSERT_EQ(JuxGetColumn(h, 0, &col0), 1);
    EXPECT_EQ(JuxFillLBoxColumn(col0, many, 1, 0, 0, 0), 0);
    EXPECT_TRUE(logged("JuxFillLBoxColumn",
                       "too many lines: the list box scrolls through at most 32767 lines beyond the visible ones"));
    EXPECT_EQ(lines(h), 32769);
    // This second column is filled with 32770 cells, one more than column 0 could take. That works
    // because the line count is that of column 0's cells.
    Dat_hdl col1 = column(h, 50);
    EXPECT_EQ(JuxFillLBoxColumn(col1, many, 1, 0, 0, 0), 1);
    obj_objsfree_(many);
    jux_free_(h);
    jux_free_(t);
}

TEST_F(ListBoxes, FillingAColumnReplacesAndFreesItsCells) {
    Dat_hdl h = lbox();
    Dat_hdl col = column(h, 50);
    fill(h, 2);
    Dat_hdl old = 0;
    // The cell's handle is kept so that the test can see later that the fill freed it.
    ASSERT_EQ(obj_elem_(static_cast<Jux_LBoxCol *>(dat__tmp(col))->cells, 0, &old), 1);
    Dat_hdl objs = 0, attrs = 0;
    ASSERT_EQ(obj_objsnew_(&objs, JUX_MODULE), 1);
    ASSERT_EQ(obj_objsnew_(&attrs, JUX_MODULE), 1);
    Dat_hdl a = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(a, w_, "A", 0), a);
    ASSERT_EQ(obj_objsapp_(objs, a), 1);
    // Different counts: refused unless a single attribute is given.
    EXPECT_EQ(JuxFillLBoxColumn(col, objs, 0, attrs, 0, 0), 0);
    EXPECT_TRUE(logged("JuxFillLBoxColumn", "You must use the same number of objects in both lists!"));
    // The attribute 7 now stands for the whole column and the attribute list is passed over, so
    // the counts no longer need to match. The one new cell replaces the two old ones and the box
    // is left with one line.
    ASSERT_EQ(JuxFillLBoxColumn(col, objs, 7, attrs, 0, 0), 1);
    EXPECT_EQ(dat__peek(old), nullptr);
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t sel = 0, check = 0;
    ASSERT_EQ(JuxGetLBoxObj(h, 0, 0, &obj, &attr, &cell, &sel, &check), 1);
    EXPECT_EQ(obj, a);
    EXPECT_EQ(attr, 7u);
    EXPECT_EQ(static_cast<Jux_LBoxObj *>(dat__tmp(cell))->owner, col);
    EXPECT_EQ(lines(h), 1);
    obj_objsfree_(objs);
    obj_objsfree_(attrs);
}

// The list box keeps its line count so that an append does not count a
// long list: after every change of the lines, by its own operations or by
// a cell or column freed from outside, the count it goes by is the number
// of column 0's cells, and the range that JuxEndFast sets follows it.
TEST_F(ListBoxes, TheKeptLineCountFollowsEveryChangeOfTheLines) {
    Dat_hdl h = lbox(2);
    Dat_hdl cols[3] = {column(h, 50), column(h, 50), column(h, 50)};
    // Counts the cells of a column directly from its list, independent of the count that the list
    // box keeps.
    auto cells_of = [](Dat_hdl col) {
        uint32_t n = 0;
        EXPECT_EQ(obj_objs_num_(static_cast<Jux_LBoxCol *>(dat__tmp(col))->cells, &n), 1);
        return (int32_t)n;
    };
    auto cell_at = [](Dat_hdl col, int32_t line) {
        Dat_hdl cell = 0;
        EXPECT_EQ(obj_elem_(static_cast<Jux_LBoxCol *>(dat__tmp(col))->cells, line, &cell), 1);
        return cell;
    };
    Dat_hdl t = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(t, w_, "t", 0), t);
    // One handle for each of the three columns, as JuxAppLine expects; the same text may stand in
    // all of them.
    Dat_hdl objs3[3] = {t, t, t};
    Dat_hdl two = 0;
    ASSERT_EQ(obj_objsnew_(&two, JUX_MODULE), 1);
    Dat_hdl t2 = dat__new(sizeof(Jux_Text), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Text(t2, w_, "t2", 0), t2);
    ASSERT_EQ(obj_objsapp_(two, t), 1);
    ASSERT_EQ(obj_objsapp_(two, t2), 1);
    int16_t found = 0;
    // The steps build on each other, so their order matters, and lines is the count expected after
    // each. The least obvious is "column 0 freed": column 1 has six cells after the fast delete,
    // loses one to jux_free_ and gains one by the append. When column 0 goes, column 1 takes its
    // place, and the box jumps from 3 lines to 6.
    struct Step {
        const char *what;
        std::function<int16_t()> run;
        int32_t lines;
    } steps[] = {
        {"fast appends", [&] { return (int16_t)(JuxAppLineStr(h, "a", 1, 1) && JuxAppLineStr(h, "b", 1, 2)); }, 2},
        {"an append of objects", [&] { return JuxAppLine(h, objs3, nullptr, 0); }, 3},
        {"an insert", [&] { return JuxInsStrLine(h, 1, "i", 1); }, 4},
        {"an insert past the end", [&] { return JuxInsStrLine(h, 9, "i", 1); }, 4},
        {"empty inserts", [&] { return JuxInsEmptyLines(h, 0, 3, 1); }, 7},
        {"a fast delete", [&] { return JuxDelLine(h, 0, 1, &found); }, 6},
        {"a delete of no line", [&] { return JuxDelLine(h, 6, 0, &found); }, 6},
        {"a cell of column 0 freed", [&] { return jux_free_(cell_at(cols[0], 2)); }, 5},
        {"a cell of column 1 freed", [&] { return jux_free_(cell_at(cols[1], 2)); }, 5},
        {"column 0 filled", [&] { return JuxFillLBoxColumn(cols[0], two, 1, 0, 0, 0); }, 2},
        {"another column filled", [&] { return JuxFillLBoxColumn(cols[2], two, 1, 0, 0, 0); }, 2},
        {"an append", [&] { return JuxAppLineStr(h, "c", 0, 1); }, 3},
        {"column 0 freed", [&] { return jux_free_(cols[0]); }, 6},
        {"an append to the rest", [&] { return JuxAppLineStr(h, "d", 1, 1); }, 7},
        {"clear", [&] { return JuxClear(h); }, 0},
        {"an append after clear", [&] { return JuxAppLineStr(h, "e", 1, 1); }, 1},
        {"reset", [&] { return JuxReset(h); }, 0},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        ASSERT_EQ(st.run(), 1);
        ASSERT_EQ(JuxEndFast(h), 1);
        Dat_hdl first = 0;
        // Column 0 is looked up again at each step, as freeing a column moves the next one into
        // its place. After the reset there is none, and the count must be 0.
        ASSERT_EQ(JuxGetColumn(h, 0, &first), 1);
        EXPECT_EQ(first ? cells_of(first) : 0, st.lines);
        // The kept count may be marked as unknown and is then not compared. The cells and the
        // scroll range are checked in either case.
        if (lb(h)->line_count != JUX_LBOX_LINES_UNKNOWN) {
            EXPECT_EQ(lb(h)->line_count, st.lines);
        }
        // The box shows two lines, so the range ends at lines - 2; for one line or none it stays
        // at 0 and does not go negative.
        EXPECT_EQ(vrange(h), std::make_pair(0, std::max(0, st.lines - 2)));
    }
    // A line limit goes by the count after a cell freed from outside: five
    // lines, one freed, one appended is five again and cuts nothing.
    Dat_hdl col = column(h, 50);
    ASSERT_EQ(JuxSetMaxSize(h, 0, 5), 1);
    fill(h, 5);
    // Were the count still 5 after this, the append would seem to make 6 and the limit would cut
    // line "0". The check of the first text below would show it.
    ASSERT_EQ(jux_free_(cell_at(col, 4)), 1);
    ASSERT_EQ(JuxAppLineStr(h, "x", 1, 1), 1);
    EXPECT_EQ(lines(h), 5);
    EXPECT_EQ(text(h, 0, 0), "0");
    // The box goes first because its cells still show the texts; the list and the texts are the
    // test's own and are freed by it.
    jux_free_(h);
    obj_objsfree_(two);
    jux_free_(t);
    jux_free_(t2);
}

TEST_F(ListBoxes, CheckMarksAreClearedButOnTheExceptions) {
    Dat_hdl h = filled(2, 2, 2);
    Dat_hdl cells[4] = {};
    for (int i = 0; i < 4; ++i) {
        Dat_hdl obj = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        ASSERT_EQ(JuxGetLBoxObj(h, (int16_t)(i / 2), i % 2, &obj, &attr, &cells[i], &sel, &check), 1);
        static_cast<Jux_LBoxObj *>(dat__tmp(cells[i]))->check = 1;
    }
    // The exceptions are cells, not the objects they show, and the list ends with 0. cells[3] has
    // its mark taken away first and still ends with 1: an excepted cell is given the mark, not
    // just left as it was.
    const Dat_hdl except[] = {cells[3], 0};
    static_cast<Jux_LBoxObj *>(dat__tmp(cells[3]))->check = 0;
    ASSERT_EQ(JuxRemoveCheckMarks(h, except, 0), 1);
    std::vector<int16_t> checks;
    for (Dat_hdl c : cells) checks.push_back(static_cast<Jux_LBoxObj *>(dat__tmp(c))->check);
    EXPECT_THAT(checks, ElementsAre(0, 0, 0, 1));
}

// ---------------------------------------------------------------------
// Cells and the selection queries

TEST_F(ListBoxes, CellsByColumnAndLine) {
    Dat_hdl h = filled(2, 2, 3);
    // The outputs start at 5, so the checks can tell a value the call wrote from one it left
    // alone.
    Dat_hdl obj = 5, cell = 5;
    uint32_t attr = 5;
    int16_t sel = 5, check = 5, set = 5;
    // A negative line: object 0, the rest as it was.
    ASSERT_EQ(JuxGetLBoxObj(h, 0, -1, &obj, &attr, &cell, &sel, &check), 1);
    EXPECT_EQ(obj, 0u);
    EXPECT_EQ(sel, 5);
    EXPECT_EQ(cell, 5u);
    // Past the last line the selection state is written as 0 too, whereas a negative line leaves
    // it at 5. Both calls succeed, so a caller has to look at the object to know whether there is
    // a cell.
    ASSERT_EQ(JuxGetLBoxObj(h, 0, 99, &obj, &attr, &cell, &sel, &check), 1);
    EXPECT_EQ(obj, 0u);
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(JuxSetLBoxObj(h, 0, -1, 0, 0, 1, 0, &set), 0);
    EXPECT_TRUE(logged("JuxSetLBoxObj", "num_line must be >= 0!"));
    EXPECT_EQ(JuxSetLBoxObj(h, -1, 0, 0, 0, 1, 0, &set), 0);
    EXPECT_TRUE(logged("JuxSetLBoxObj", "num_col must be >= 0!"));
    // A column that doesn't exist is no error, unlike a negative one: the call returns 1 with set
    // at 0, and no event is sent.
    ASSERT_EQ(JuxSetLBoxObj(h, 5, 0, 0, 0, 1, 0, &set), 1);
    EXPECT_EQ(set, 0);
    EXPECT_TRUE(g_events.empty());
    // Single selection: the set cell becomes the selection, reported.
    Dat_hdl t = 0;
    ASSERT_EQ(JuxGetTheObjByXY(h, 1, 2, &t), 1);
    // After the object come the attribute 42, the selection 1 and the check mark 1. The event
    // carries the column and then the line of the new selection.
    ASSERT_EQ(JuxSetLBoxObj(h, 1, 2, t, 42, 1, 1, &set), 1);
    EXPECT_EQ(set, 1);
    EXPECT_THAT(g_events, ElementsAre(Event{"LB", "state", 1, 2}));
    ASSERT_EQ(JuxGetLBoxObj(h, 1, 2, &obj, &attr, &cell, &sel, &check), 1);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(attr, 42u);
    EXPECT_EQ(check, 1);
    ASSERT_EQ(JuxGetLBoxObj(h, 0, 2, &obj, &attr, &cell, &sel, &check), 1);
    EXPECT_EQ(sel, 0);
    // A different cell, (0, 0), is set as not selected, and with single selection that ends the
    // selection at (1, 2) as well. The event reports this as column 0 and line -1.
    ASSERT_EQ(JuxSetLBoxObj(h, 0, 0, t, 0, 0, 0, &set), 1);
    EXPECT_EQ(lb(h)->sel_line, -1);
    EXPECT_EQ(g_events.back(), (Event{"LB", "state", 0, -1}));
    char buf[8] = "zz";
    // Without a selection the call still succeeds; it gives cell 0 and empties the buffer, so the
    // old "zz" is not taken for a text.
    ASSERT_EQ(JuxGetSelStr(h, &cell, buf, sizeof buf), 1);
    EXPECT_EQ(cell, 0u);
    EXPECT_STREQ(buf, "");
}

TEST_F(ListBoxes, SelectionQueries) {
    Dat_hdl h = lbox();
    for (int i = 0; i < 3; ++i) column(h, 50);
    fill(h, 6);
    ASSERT_EQ(JuxSetMultiSel(h, 1), 1);
    int16_t set = 0, found = 0;
    Dat_hdl t = 0;
    ASSERT_EQ(JuxGetTheObjByXY(h, 2, 0, &t), 1);
    ASSERT_EQ(JuxSetLBoxObj(h, 2, 0, t, 0, 1, 0, &set), 1);
    ASSERT_EQ(JuxGetTheObjByXY(h, 1, 4, &t), 1);
    ASSERT_EQ(JuxSetLBoxObj(h, 1, 4, t, 0, 1, 0, &set), 1);
    EXPECT_TRUE(g_events.empty()) << "a multiple selection reports nothing";
    int32_t col = -1, line = -1;
    ASSERT_EQ(JuxGetSelXY(h, &col, &line, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(line, 4);
    // The text, cut to the buffer.
    ASSERT_EQ(JuxSetStr(t, "abcdefghij"), 1);
    Dat_hdl cell = 0;
    char buf[5] = {};
    // The size includes the closing zero: a buffer of 5 takes four characters, "abcd".
    ASSERT_EQ(JuxGetSelStr(h, &cell, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "abcd");
    ASSERT_EQ(JuxSetMultiSel(h, 0), 1);
    lb(h)->sel_line = -1;
    // Without a selection only found tells the result. The column keeps its 77, so a caller must
    // not use it before looking at found.
    col = line = 77;
    ASSERT_EQ(JuxGetSelXY(h, &col, &line, &found), 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(col, 77);
}

// ---------------------------------------------------------------------
// Selection and the visible area

TEST_F(ListBoxes, ColumnPlaces) {
    Dat_hdl h = lbox();
    column(h, 90);
    column(h, 60);
    // The text area of a column is 5 pixels narrower than the column: 90 gives 85 and 60 gives 55,
    // the second starting where the first ends. Column 2 does not exist and still gets a place, at
    // 155 with a width of 50.
    struct Row {
        int16_t col;
        int16_t x, w;
    } rows[] = {{0, 0, 85}, {1, 90, 55}, {2, 155, 50}};
    for (const Row &r : rows) {
        int16_t x = -1, w = -1;
        ASSERT_EQ(jux_get_col_(h, r.col, &x, &w), 1);
        EXPECT_EQ(x, r.x) << r.col;
        EXPECT_EQ(w, r.w) << r.col;
    }
    ASSERT_EQ(JuxSetBW(app_, 1), 1);
    int16_t x = -1, w = -1;
    ASSERT_EQ(jux_get_col_(h, 0, &x, &w), 1);
    // With black and white set the text area loses its first pixel: it starts at 1 and is 84 wide,
    // so its right end stays where it was.
    EXPECT_EQ(x, 1);
    EXPECT_EQ(w, 84);
}

TEST_F(ListBoxes, SelectAndDeselect) {
    Dat_hdl h = filled(3, 2, 5);
    Jux_pos pos{};
    pos.lbox_col = 1;
    pos.lbox_line = 9;
    Dat_hdl shown = 7, cell = 7;
    ASSERT_EQ(JuxSelect(h, pos, &shown, &cell), 1);
    EXPECT_EQ(cell, 7u);
    EXPECT_EQ(lb(h)->sel_line, -1);
    int16_t found = 1;
    ASSERT_EQ(JuxSelectListBoxXY(h, 1, 9, &found), 1);
    EXPECT_EQ(found, 0);
    pos.lbox_line = -1;
    EXPECT_EQ(JuxSelect(h, pos, &shown, &cell), 0);
    EXPECT_TRUE(logged("ListBox", "pos.lbox_line < 0"));
    ASSERT_EQ(JuxSelectListBoxXY(h, 1, 2, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(lb(h)->sel_line, 2);
    EXPECT_EQ(lb(h)->sel_col, 1);
    // A column that does not hold the selection keeps it; the one that
    // holds it clears it and redraws that cell alone.
    jux::update_record().on = true;
    Dat_hdl c0 = 0, c1 = 0;
    JuxGetColumn(h, 0, &c0);
    JuxGetColumn(h, 1, &c1);
    ASSERT_EQ(JuxDeselect(c0), 1);
    EXPECT_EQ(lb(h)->sel_line, 2);
    EXPECT_EQ(redraws_of(h), 0);
    ASSERT_EQ(JuxDeselect(c1), 1);
    EXPECT_EQ(lb(h)->sel_line, -1);
    EXPECT_EQ(redraws_of(h), 1);
}

// The redraw choice: once for the whole list box while the Application
// draws through the pixmaps (quick), one per changed cell while it prints
// with quick 0.
TEST_F(ListBoxes, DeselectingSeveralCellsRedrawsOnceOrPerCell) {
    Dat_hdl h = filled(5, 2, 5);
    ASSERT_EQ(JuxSetMultiSel(h, 1), 1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "per cell" : "once");
        int16_t found = 0;
        ASSERT_EQ(JuxSelectListBoxXY(h, 0, 1, &found), 1);
        ASSERT_EQ(JuxSelectListBoxXY(h, 1, 3, &found), 1);
        // The two selections above may ask for redraws too. Resetting the record here leaves only
        // those of JuxDeselect to count; the reset also turns the recording off, so it is turned
        // on again.
        jux::update_record() = {};
        jux::update_record().on = true;
        // Pass 0 stands for drawing as usual, pass 1 for printing. The flag belongs to the whole
        // application and is put back right after the call, before anything else runs.
        jux::app()->print_active = (int16_t)pass;
        ASSERT_EQ(JuxDeselect(h), 1);
        jux::app()->print_active = 0;
        // Two cells were selected: one redraw of the box in the first pass, one for each cell in
        // the second.
        EXPECT_EQ(redraws_of(h), pass ? 2 : 1);
        int32_t c = 0, l = 0;
        ASSERT_EQ(JuxGetSelXY(h, &c, &l, &found), 1);
        EXPECT_EQ(found, 0);
    }
    // Keeping one cell: the others go.
    int16_t found = 0;
    ASSERT_EQ(JuxSelectListBoxXY(h, 0, 1, &found), 1);
    ASSERT_EQ(JuxSelectListBoxXY(h, 1, 3, &found), 1);
    Dat_hdl keep = 0;
    // JuxDeselectExcept is told which cell to keep by the object it shows, not by the cell's
    // handle. With 0 for the object, as in the second call, no cell is kept.
    ASSERT_EQ(JuxGetTheObjByXY(h, 1, 3, &keep), 1);
    ASSERT_EQ(JuxDeselectExcept(h, keep, 0), 1);
    int32_t c = 0, l = 0;
    ASSERT_EQ(JuxGetSelXY(h, &c, &l, &found), 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(l, 3);
    ASSERT_EQ(JuxDeselectExcept(h, 0, 0), 1);
    ASSERT_EQ(JuxGetSelXY(h, &c, &l, &found), 1);
    EXPECT_EQ(found, 0);
}

TEST_F(ListBoxes, ScrollingACellIntoView) {
    Dat_hdl h = filled(10, 1, 40);
    Jux_pos pos{};
    pos.lbox_line = 25;
    ASSERT_EQ(JuxScrollVisArea(h, pos), 1);
    EXPECT_EQ(top(h), 16);
    EXPECT_EQ(lb(h)->sel_line, -1) << "no current line remains";
    pos.lbox_line = 3;
    ASSERT_EQ(JuxScrollVisArea(h, pos), 1);
    EXPECT_EQ(top(h), 3);
    // Already visible: one redraw of the list box.
    jux::update_record().on = true;
    pos.lbox_line = 5;
    ASSERT_EQ(JuxScrollVisArea(h, pos), 1);
    EXPECT_EQ(top(h), 3);
    EXPECT_EQ(redraws_of(h), 1);
    // Not a cell: nothing.
    pos.lbox_line = 40;
    ASSERT_EQ(JuxScrollVisArea(h, pos), 1);
    EXPECT_EQ(top(h), 3);
}

// A column wider than the box shows its left edge.
TEST_F(ListBoxes, AWideColumnIsScrolledToItsLeftEdge) {
    Opts o;
    o.hbar = 1;
    o.vbar = 0;
    Dat_hdl h = lbox({0, 301, 10, 0}, 16, 4, o);
    column(h, 100);
    column(h, 600);
    fill(h, 2);
    // 20 steps of 15 pixels scroll the view 300 pixels in, so the left edge of column 1, at 100,
    // is out of sight. To bring it back the box has to scroll left.
    ASSERT_EQ(JuxSetValueH(h, 20), 1);
    Jux_pos pos{};
    pos.lbox_col = 1;
    ASSERT_EQ(JuxScrollVisArea(h, pos), 1);
    int32_t hv = 0;
    ASSERT_EQ(JuxGetValueH(h, &hv), 1);
    // Whole steps only: 100 / 15 gives 6, a scroll of 90 pixels. Rounding up to 7 would put the
    // view at 105 and cut off the column's first pixels.
    EXPECT_EQ(hv, 100 / 15);
}

// ---------------------------------------------------------------------
// Layout for new bounds

TEST_F(ListBoxes, NewBoundsLayTheLinesOutAgain) {
    Dat_hdl h = filled(2, 1, 10);
    // Ten lines, two of them visible: 8 is the end of the range, so any growth of the box must
    // move the first visible line.
    ASSERT_EQ(JuxSetValue(h, 8), 1);
    Jux_bounds b = bounds(h);
    Jux_bounds vb = bounds(lb(h)->vscroll);
    b.bottom = (int16_t)(b.bottom + 3 * 16);
    ASSERT_EQ(JuxSetBounds(h, b), 1);
    // 48 pixels more are three more lines. With five visible the range ends at 10 - 5 = 5, and the
    // first line goes from 8 to 5 to keep the view filled.
    EXPECT_EQ(lb(h)->vis_lines, 5);
    EXPECT_EQ(top(h), 5) << "scrolled to its end, it starts three lines earlier";
    EXPECT_EQ(vrange(h), std::make_pair(0, 5));
    EXPECT_EQ(bounds(lb(h)->vscroll).bottom, vb.bottom + 48);
    EXPECT_EQ(bounds(lb(h)->frame1).bottom, bounds(h).bottom);
    // Room for twelve lines and the 2 pixels the layout adds. The ten lines all fit, so both the
    // range and the first visible line go to 0.
    b.bottom = (int16_t)(b.top + 16 * 12 + 2);
    ASSERT_EQ(JuxSetBounds(h, b), 1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 0));
    EXPECT_EQ(top(h), 0);
    // The number of visible lines depends on the line height. A height of 0 can give none, so the
    // call fails and logs the reason.
    lb(h)->line_height = 0;
    EXPECT_EQ(JuxSetBounds(h, b), 0);
    EXPECT_TRUE(logged("ListBox", "the list box's line height is 0: no lines to lay out"));
}

TEST_F(ListBoxes, TheHorizontalRangeFollowsTheColumns) {
    Opts o;
    o.hbar = 1;
    o.vbar = 0;
    Dat_hdl h = lbox({0, 301, 10, 0}, 16, 4, o);
    column(h, 300);
    column(h, 300);
    Dat_hdl hbar = lb(h)->hscroll;
    int32_t lo = -1, hi = -1, first = 0, second = 0;
    ASSERT_EQ(JuxGetRange(hbar, &lo, &hi), 1);
    // The columns are 600 pixels wide together and the box about 300, which leaves 300 pixels to
    // scroll: 20 steps of 15. No lines are needed for this; adding the columns is enough to set
    // the range.
    EXPECT_EQ(hi, 20);
    ASSERT_EQ(JuxGetStep(hbar, &first, &second), 1);
    EXPECT_EQ(first, 280);
    Dat_hdl sb = 0;
    ASSERT_EQ(JuxGetSBar(hbar, &sb), 1);
    EXPECT_EQ(static_cast<Jux_ScrollBar *>(dat__tmp(sb))->thumb, 10);
    // Narrower than a step, its columns fitting: page and maximum 0.
    Dat_hdl n = lbox({0, 11, 200, 0}, 16, 2, o);
    column(n, 5);
    ASSERT_EQ(JuxGetSBar(lb(n)->hscroll, &sb), 1);
    EXPECT_EQ(static_cast<Jux_ScrollBar *>(dat__tmp(sb))->thumb, 0);
}

// ---------------------------------------------------------------------
// Painting

// 5 visible lines with row separators: 4 dotted lines between them.
TEST_F(ListBoxes, RowSeparatorsLieBetweenTheVisibleLines) {
    Opts o;
    o.row_lines = 1;
    Dat_hdl h = lbox({10, 200, 20, 0}, 16, 5, o);
    column(h, 150);
    fill(h, 8);
    ASSERT_EQ(JuxUpdate(h), 1);
    Jux_bounds f = bounds(lb(h)->frame1);
    // A row counts as dotted with more than 20 black pixels, more than a one-digit text has in a
    // single row. The scan starts inside the frame and ends 20 pixels before its right edge, away
    // from the scroll bar.
    auto dotted = [&](int16_t y) {
        int black = 0;
        for (int16_t x = (int16_t)(f.left + 2); x < f.right - 20; ++x) black += pixmap_at(w_, x, y) == 0;
        return black > 20;
    };
    std::vector<int> rows;
    // Row k is the lower edge of visible line k. The fifth is the bottom of the last line, where
    // no separator belongs.
    for (int16_t k = 1; k <= 5; ++k) rows.push_back(dotted((int16_t)(f.top + 1 + 16 * k)) ? 1 : 0);
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 1, 0}));
}

// The selection's background lies only in a column that has the
// highlight: with MultiCol a cell of the other column is selected without
// one.
// The painter by its pixels, as a golden map: cells in the fonts and
// colours of their texts, of their columns and of the list box, mixed from
// cell to cell and column to column, with pictures, a selected picture, a
// check mark, a two-line text, the selection, both more-lines arrows and
// the row and column separators.  The map names each colour in the order
// it first appears and lists them on top.
TEST_F(ListBoxes, APaintOfMixedFontsColoursAndPicturesKeepsItsPixels) {
    // The fonts are made under the window's trash and the test frees none of them itself.
    auto font = [&](uint16_t face, uint16_t style, int16_t height) {
        Dat_hdl f = dat__new(sizeof(Jux_Font), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_Font(f, rec(w_)->trash, face, style, height, 0, nullptr), f);
        return f;
    };
    Dat_hdl bold = font(3, 1, 12), big = font(2, 0, 16), fixed = font(22, 0, 10);
    Jux_Application *a = jux_application.data;
    auto rect = [&](Dat_hdl fill, int16_t w) {
        Dat_hdl r = dat__new(sizeof(Jux_CRect), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_CRect(r, "", w_, 1, {0, w, 0, 9}, fill, 0, 0, 0, 0, 0, 1), r);
        return r;
    };
    // Eight lines over three columns: the second column in a font of its
    // own without highlight, the third in a colour of its own.
    auto make = [&](int16_t top) {
        // Each box is 5 * 16 + 2 = 82 pixels high. With tops at 20, 130 and 240 they end at 102,
        // 212 and 322, so no box paints over another before the maps are taken.
        Opts o;
        o.row_lines = 1;
        o.col_lines = 1;
        o.arrows = 1;
        Dat_hdl h = lbox({10, 280, top, 0}, 16, 5, o);
        column(h, 80);
        Dat_hdl c1 = column(h, 90, "T", 0), c2 = column(h, 90);
        static_cast<Jux_LBoxCol *>(dat__tmp(c1))->font = fixed;
        static_cast<Jux_LBoxCol *>(dat__tmp(c2))->color = a->green;
        for (int i = 0; i < 8; ++i) {
            std::string t = "a" + std::to_string(i) + "\tb" + std::to_string(i) + "\tc" + std::to_string(i);
            // The carriage return makes this the two-line text, in the column with a colour of its
            // own.
            if (i == 3) t = "a3\tb3\tup\rdown";
            EXPECT_EQ(JuxAppLineStr(h, t.c_str(), 0, 1), 1);
        }
        return h;
    };
    auto cell = [&](Dat_hdl h, int16_t col, int32_t line) {
        Dat_hdl obj = 0, c = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        EXPECT_EQ(JuxGetLBoxObj(h, col, line, &obj, &attr, &c, &sel, &check), 1);
        return static_cast<Jux_LBoxObj *>(dat__tmp(c));
    };
    auto text_at = [&](Dat_hdl h, int16_t col, int32_t line) {
        return static_cast<Jux_Text *>(dat__tmp(cell(h, col, line)->obj));
    };
    // Texts with their own font, colour and pitch; pictures, a selected
    // picture and a check mark.
    auto dress = [&](Dat_hdl h) {
        text_at(h, 0, 2)->font = big;
        text_at(h, 0, 2)->colour = a->red;
        text_at(h, 1, 4)->colour = a->blue;
        text_at(h, 1, 4)->pitch[0] = 3;
        text_at(h, 1, 4)->pitch[1] = 1;
        text_at(h, 2, 5)->font = bold;
        text_at(h, 2, 2)->colour = a->blue;
        for (int32_t line = 1; line <= 4; ++line) cell(h, 0, line)->pict = rect(a->blue, 10);
        cell(h, 0, 2)->sel_pict = rect(a->red, 12);
        cell(h, 2, 4)->pict = rect(a->light_yellow, 30);
        cell(h, 0, 5)->check = 1;
    };
    // The scan covers the frame and one pixel around it, row by row, so painting just outside the
    // frame shows as well. Naming starts anew with each map: the same letter can mean different
    // colours in two sections, and the list on top of each has to be read with it. After 36
    // colours the names run out and "?" is used.
    auto map = [&](Dat_hdl h) {
        Jux_bounds f = bounds(lb(h)->frame1);
        std::string legend, body;
        std::vector<uint32_t> seen;
        const std::string names = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int16_t y = (int16_t)(f.top - 1); y <= f.bottom + 1; ++y) {
            for (int16_t x = (int16_t)(f.left - 1); x <= f.right + 1; ++x) {
                uint32_t px = pixmap_at(w_, x, y);
                size_t i = std::find(seen.begin(), seen.end(), px) - seen.begin();
                // A new colour is added at index i itself, so the name taken in the next statement
                // is already its own.
                if (i == seen.size()) seen.push_back(px);
                body += i < names.size() ? names[i] : '?';
            }
            body += '\n';
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "%c %06x\n", i < names.size() ? names[i] : '?', (unsigned)seen[i]);
            legend += line;
        }
        return legend + body;
    };
    // One selection (the cell with a selected picture), scrolled by a line
    // so that both arrows show.
    Dat_hdl one = make(20);
    dress(one);
    int16_t found = 0;
    ASSERT_EQ(JuxSelectListBoxXY(one, 0, 2, &found), 1);
    // Eight lines with five visible give a range of 0 to 3; 1 lies strictly between, so neither
    // arrow is left out.
    ASSERT_EQ(JuxSetValue(one, 1), 1);
    ASSERT_EQ(JuxUpdate(one), 1);
    // Several selected cells: the selected picture, a highlighted text of
    // its own colour, a highlighted plain text, a cell of the column
    // without highlight.
    Dat_hdl several = make(130);
    dress(several);
    // The flags are written directly, which avoids depending on the selection calls and gives the
    // exact set of cells to paint.
    lb(several)->multi_sel = 1;
    for (auto [col, line] : {std::pair{0, 2}, {2, 2}, {0, 3}, {1, 3}}) cell(several, (int16_t)col, line)->selected = 1;
    ASSERT_EQ(JuxSetValue(several, 1), 1);
    ASSERT_EQ(JuxUpdate(several), 1);
    // Dimmed: black drawn dark gray, the separators too.
    Dat_hdl dimmed = make(240);
    dress(dimmed);
    ASSERT_EQ(JuxSelectListBoxXY(dimmed, 0, 1, &found), 1);
    ASSERT_EQ(JuxSetDimmed(dimmed, 1), 1);
    ASSERT_EQ(JuxUpdate(dimmed), 1);
    // The maps are made here, after all three paints, and compared as one text. A change in one
    // box's painting therefore fails the whole comparison, and the section titles tell which it
    // was.
    kalmic::testing::expect_golden(std::string(JUX_CONTROLS_TESTDATA) + "/listbox_mixed_paint.txt",
                                   "one selection\n" + map(one) + "several selected cells\n" + map(several) +
                                       "dimmed\n" + map(dimmed));
    jux_free_(one);
    jux_free_(several);
    jux_free_(dimmed);
}

TEST_F(ListBoxes, NoSelectionBackgroundInAColumnWithoutHighlight) {
    Dat_hdl h = lbox({10, 300, 20, 0}, 16, 3, Opts{});
    column(h, 120, "A", 0);
    column(h, 120, "B", 1);
    fill(h, 3);
    ASSERT_EQ(JuxSetMultiCol(h, 1), 1);
    ASSERT_EQ(JuxSetBackgrnd(h, jux::app()->preset[1]), 1);
    const Jux_colorval &hv = static_cast<Jux_Color *>(dat__tmp(jux::app()->highlight))->val;
    // Packed as 0xRRGGBB, the form in which pixmap_at gives a pixel: red in bits 16 to 23, blue in
    // the lowest eight.
    const uint32_t highlight = ((uint32_t)hv.red << 16) | ((uint32_t)hv.green << 8) | hv.blue;
    Jux_bounds f = bounds(lb(h)->frame1);
    int16_t y = (int16_t)(f.top + 8);
    auto marked_at = [&](int16_t x) { return pixmap_at(w_, x, y) == highlight; };
    int16_t found = 0;
    ASSERT_EQ(JuxSelectListBoxXY(h, 1, 0, &found), 1);
    ASSERT_EQ(JuxUpdate(h), 1);
    EXPECT_TRUE(marked_at((int16_t)(f.left + 120 + 100)));
    EXPECT_FALSE(marked_at((int16_t)(f.left + 100)));
    // The selection moves to the column without highlight. Neither point may then show the
    // background: not the new cell, and not the old one in column 1 either.
    ASSERT_EQ(JuxSelectListBoxXY(h, 0, 0, &found), 1);
    ASSERT_EQ(JuxUpdate(h), 1);
    EXPECT_FALSE(marked_at((int16_t)(f.left + 100)));
    EXPECT_FALSE(marked_at((int16_t)(f.left + 120 + 100)));
}

// Two horizontal steps (15 pixels each) move every column, its texts and
// its separator, 30 pixels to the left.
TEST_F(ListBoxes, TwoHorizontalStepsMoveEveryColumnThirtyPixelsLeft) {
    Opts o;
    o.hbar = 1;
    o.vbar = 0;
    o.col_lines = 1;
    Dat_hdl h = lbox({10, 211, 20, 0}, 16, 3, o);
    column(h, 120);
    column(h, 120);
    column(h, 120);
    ASSERT_EQ(JuxAppLineStr(h, "Wide\tMiddle\tLast", 1, 1), 1);
    ASSERT_EQ(JuxAppLineStr(h, "MMMM\tWWWW\tXXXX", 1, 1), 1);
    ASSERT_EQ(JuxEndFast(h), 1);
    ASSERT_EQ(JuxSetBackgrnd(h, jux::app()->preset[1]), 1);
    Jux_bounds f = bounds(lb(h)->frame1);
    // Two pixels are left out on both sides, so the frame, which doesn't scroll, stays out of the
    // comparison.
    const int16_t left = (int16_t)(f.left + 2), right = (int16_t)(f.right - 2);
    const int16_t top = (int16_t)(f.top + 1), bottom = (int16_t)(f.top + 1 + 3 * 16);
    auto image = [&] {
        std::vector<std::vector<uint32_t>> rows;
        for (int16_t y = top; y < bottom; ++y) {
            std::vector<uint32_t> row;
            for (int16_t x = left; x < right; ++x) row.push_back(pixmap_at(w_, x, y));
            rows.push_back(row);
        }
        return rows;
    };
    ASSERT_EQ(JuxUpdate(h), 1);
    const auto before = image();
    ASSERT_EQ(JuxSetValueH(h, 2), 1);
    ASSERT_EQ(JuxUpdate(h), 1);
    const auto after = image();
    int ink = 0, moved = 0, differ = 0;
    const size_t width = before[0].size();
    for (size_t y = 0; y < before.size(); ++y) {
        // The pixel at x after scrolling was at x + 30 before. The last 30 columns are left out,
        // as what comes into view there was not in the first image.
        for (size_t x = 0; x + 30 < width; ++x) {
            ink += before[y][x + 30] == 0;
            moved += before[y][x + 30] != after[y][x];
            differ += before[y][x] != after[y][x];
        }
    }
    // Two blank images would also match perfectly. Enough black pixels here, and enough changed
    // ones below, show that there was something to compare and that it moved.
    EXPECT_GT(ink, 50) << "texts and separators to compare";
    EXPECT_EQ(moved, 0) << "every pixel 30 to the left";
    EXPECT_GT(differ, 50) << "the view did move";
}

// A carriage return splits a cell's text into two lines, the pair
// centred in the line where the single line would be.
TEST_F(ListBoxes, ACarriageReturnDrawsTwoCentredLines) {
    // One line of 48 pixels, high enough for two lines of text within a single cell.
    Dat_hdl h = lbox({10, 200, 20, 0}, 48, 1, Opts{});
    column(h, 150);
    ASSERT_EQ(JuxAppLineStr(h, "Hg", 1, 1), 1);
    ASSERT_EQ(JuxEndFast(h), 1);
    ASSERT_EQ(JuxSetBackgrnd(h, jux::app()->preset[1]), 1);
    Jux_bounds f = bounds(lb(h)->frame1);
    const int16_t top = (int16_t)(f.top + 1);
    // The rows of the line that hold ink, and the first column's x range.
    auto ink_rows = [&] {
        std::vector<int> rows;
        for (int16_t y = top; y < top + 48; ++y) {
            bool ink = false;
            // Stops at the first black pixel, since only whether the row has ink matters. The
            // range ends inside the column of 150 pixels, clear of the frame and the scroll bar.
            for (int16_t x = (int16_t)(f.left + 2); x < f.left + 140 && !ink; ++x) ink = pixmap_at(w_, x, y) == 0;
            if (ink) rows.push_back(y - top);
        }
        return rows;
    };
    ASSERT_EQ(JuxUpdate(h), 1);
    const std::vector<int> one = ink_rows();
    ASSERT_FALSE(one.empty());
    Dat_hdl cell = 0;
    ASSERT_EQ(JuxGetTheObjByXY(h, 0, 0, &cell), 1);
    // The variable holds the text object that the cell shows, so the new text is set on the object
    // and the cell itself stays as it is.
    ASSERT_EQ(JuxSetText(cell, "Hg\rHg"), 1);
    ASSERT_EQ(JuxUpdate(h), 1);
    const std::vector<int> two = ink_rows();
    ASSERT_EQ(two.size(), 2 * one.size()) << "two lines, no character for the CR";
    // Two bands of the same shape, the second a line's height lower.
    std::vector<int> first(two.begin(), two.begin() + (long)one.size());
    std::vector<int> second(two.begin() + (long)one.size(), two.end());
    // The distance between the first inked rows of the two bands. The loop below demands the same
    // distance for all their rows, so both lines must have been drawn whole and alike.
    const int shift = second[0] - first[0];
    EXPECT_GT(shift, one.back() - one.front()) << "the lines do not overlap";
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(first[i] - first[0], one[i] - one[0]);
        EXPECT_EQ(second[i] - first[i], shift);
    }
    // The pair's middle is the single line's middle (to a pixel).
    const double mid_one = (one.front() + one.back()) / 2.0, mid_two = (two.front() + two.back()) / 2.0;
    EXPECT_NEAR(mid_two, mid_one, 1.0);
}

// The scroll arrows: the down arrow (36 black pixels in rows of 1, 3, ..
// 11) on the last visible line only below the maximum, the up arrow on
// the first only above 0.
TEST_F(ListBoxes, TheDownArrowOnlyBelowTheMaximumAndTheUpArrowOnlyAboveZero) {
    Opts o;
    o.arrows = 1;
    Dat_hdl h = lbox({10, 200, 20, 0}, 16, 3, o);
    column(h, 150);
    fill(h, 10);
    ASSERT_EQ(vrange(h), std::make_pair(0, 7));
    ASSERT_EQ(JuxSetBackgrnd(h, jux::app()->preset[1]), 1);
    Jux_bounds f = bounds(lb(h)->frame1);
    // The arrows stand at the right end of the text area, so the width of the vertical bar is
    // taken off before looking for them.
    const int16_t inner_right = (int16_t)(f.right - 1 - lb(h)->vscroll_width);
    // Black pixels near the right edge of the visible line r.
    auto arrow_pixels = [&](int16_t r) {
        int black = 0;
        const int16_t y0 = (int16_t)(f.top + 1 + 16 * r);
        for (int16_t y = (int16_t)(y0 + 1); y < y0 + 16; ++y)
            for (int16_t x = (int16_t)(inner_right - 20); x < inner_right; ++x) black += pixmap_at(w_, x, y) == 0;
        return black;
    };
    struct Case {
        int32_t value;
        int up, down;
    };
    // Ten lines with three visible end the range at 7. At 0 there is nothing above and at 7
    // nothing below; 6 is the last value that still shows the down arrow. The middle line must
    // stay free of arrows throughout.
    for (Case c : {Case{0, 0, 36}, Case{3, 36, 36}, Case{6, 36, 36}, Case{7, 36, 0}}) {
        ASSERT_EQ(JuxSetValue(h, c.value), 1);
        ASSERT_EQ(JuxUpdate(h), 1);
        EXPECT_EQ(arrow_pixels(0), c.up) << "value " << c.value;
        EXPECT_EQ(arrow_pixels(1), 0) << "value " << c.value;
        EXPECT_EQ(arrow_pixels(2), c.down) << "value " << c.value;
    }
    // Multiple selection draws no arrows.
    ASSERT_EQ(JuxSetValue(h, 3), 1);
    lb(h)->multi_sel = 1;
    ASSERT_EQ(JuxUpdate(h), 1);
    EXPECT_EQ(arrow_pixels(0) + arrow_pixels(2), 0);
}

// ---------------------------------------------------------------------
// The core's operations

TEST_F(ListBoxes, PositionsWalkTheCells) {
    Dat_hdl h = lbox();
    Jux_pos p{};
    int16_t flag = 1;
    // Without columns there is no first or last cell. The calls still return 1, and flag says
    // whether p holds a position.
    ASSERT_EQ(JuxFirst(h, &p, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxLast(h, &p, &flag), 1);
    EXPECT_EQ(flag, 0);
    column(h, 50);
    column(h, 50);
    fill(h, 3);
    ASSERT_EQ(JuxLast(h, &p, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(p.lbox_col, 1);
    EXPECT_EQ(p.lbox_line, 2);
    // A move that fails leaves p where it was: after JuxNext and JuxNextCol have failed at column
    // 1, JuxPrevCol still finds column 0 on the same line.
    ASSERT_EQ(JuxNext(h, &p, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxNextCol(h, &p, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxPrevCol(h, &p, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(p.lbox_line, 2);
    ASSERT_EQ(JuxPrevCol(h, &p, &flag), 1);
    EXPECT_EQ(flag, 0);
    uint32_t v = 0;
    ASSERT_EQ(JuxGet(h, &p, &v), 1);
    char buf[8] = {};
    ASSERT_EQ(JuxGetStr((Dat_hdl)v, buf), 1);
    EXPECT_STREQ(buf, "2");
    p.lbox_line = 7;
    // Set to 9 first, so that the 0 below must have been written: a position without a cell gives
    // 0 and no error.
    v = 9;
    ASSERT_EQ(JuxGet(h, &p, &v), 1);
    EXPECT_EQ(v, 0u);
    for (int32_t bad : {-1, 3}) {
        p.lbox_line = bad;
        ASSERT_EQ(JuxIsValidPos(h, &p, &flag), 1);
        EXPECT_EQ(flag, 0) << bad;
    }
    int32_t line = -1;
    int16_t found = 0;
    ASSERT_EQ(JuxFindString(h, "1", 0, &line, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(line, 1);
    ASSERT_EQ(JuxFindString(h, "1", 1, &line, &found), 1);
    EXPECT_EQ(found, 0);
    // An ext of 2 is refused and logged, unlike 0 and 1, with which the call returns 1 even when
    // the string isn't found.
    EXPECT_EQ(JuxFindString(h, "1", 2, &line, &found), 0);
    EXPECT_TRUE(logged("JuxFindString", "bad ext"));
}

// Clear keeps the columns and the title, Reset frees the columns too.
TEST_F(ListBoxes, ClearAndReset) {
    Dat_hdl title = dat__new(sizeof(Jux_Rect), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Rect(title, "", w_, 1, {10, 300, 80, 99}, 6, 0, 0, 0, 1), title);
    Dat_hdl h = dat__new(sizeof(Jux_ListBox), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_ListBox(h, "LB", "", w_, 1, 0, title, 0, 10, 300, 100, 0, 16, 3, 0, 1, 0, 0, 0, 1), h);
    // The box's own title handle is read back and followed from here, to see that clearing the
    // lines doesn't take the title along.
    Dat_hdl tw = lb(h)->title;
    ASSERT_NE(tw, 0u);
    column(h, 50);
    fill(h, 6);
    Dat_hdl made = 0;
    ASSERT_EQ(JuxGetTheObjByXY(h, 0, 0, &made), 1);
    // The box is scrolled and given a selection first; otherwise the checks for 0 and -1 after
    // JuxClear would hold without it doing anything.
    ASSERT_EQ(JuxSetValue(h, 2), 1);
    lb(h)->sel_line = 1;
    ASSERT_EQ(JuxClear(h), 1);
    EXPECT_EQ(lines(h), 0);
    EXPECT_EQ(lb(h)->sel_line, -1);
    EXPECT_EQ(vrange(h), std::make_pair(0, 0));
    EXPECT_EQ(top(h), 0);
    EXPECT_EQ(dat__peek(made), nullptr);
    EXPECT_NE(dat__peek(tw), nullptr);
    Dat_hdl col = 0;
    ASSERT_EQ(JuxGetColumn(h, 0, &col), 1);
    EXPECT_NE(col, 0u);
    ASSERT_EQ(JuxReset(h), 1);
    ASSERT_EQ(JuxGetColumn(h, 0, &col), 1);
    EXPECT_EQ(col, 0u);
    ASSERT_EQ(jux_free_(h), 1);
}

// ---------------------------------------------------------------------
// List insertion

class Insertion : public ListBoxes {
protected:
    // Five plain objects that the tests name by their index here, 0 to 4, so that the order of a
    // list can be written as a row of numbers.
    std::vector<Dat_hdl> objs;
    void SetUp() override {
        ListBoxes::SetUp();
        for (int i = 0; i < 5; ++i) {
            Dat_hdl o = dat__new(sizeof(Jux_Owner), DAT_MARK_DATA, nullptr);
            ASSERT_EQ(_N_Owner(o, 0), o);
            objs.push_back(o);
        }
    }
    // The list holds handles only. Freeing it with obj_objsfree_ leaves the objects alone, so the
    // same five serve one list after another.
    Dat_hdl list_of(std::initializer_list<int> idx) {
        Dat_hdl l = 0;
        EXPECT_EQ(obj_objsnew_(&l, JUX_MODULE), 1);
        for (int i : idx) obj_objsapp_(l, objs[i]);
        return l;
    }
    std::vector<int> order(Dat_hdl l) {
        std::vector<int> out;
        uint32_t n = 0;
        obj_objs_num_(l, &n);
        for (uint32_t i = 0; i < n; ++i) {
            Dat_hdl v = 0;
            obj_elem_(l, (int32_t)i, &v);
            // Turns each handle back into its index. A handle that isn't one of the five gives 5,
            // which no expected order contains.
            out.push_back((int)(std::find(objs.begin(), objs.end(), v) - objs.begin()));
        }
        return out;
    }
};

TEST_F(Insertion, InFrontOfAPosition) {
    // A, B, C = 0, 1, 2; x, y = 3, 4.
    struct Row {
        // A position of -1 counts as the front, like 0. Position 3 is the length of the list and
        // lies past its last element: the call returns 1 but inserts nothing, so this is no way to
        // append.
        int32_t at;
        std::vector<int> want;
    } rows[] = {{1, {0, 3, 4, 1, 2}}, {0, {3, 4, 0, 1, 2}}, {-1, {3, 4, 0, 1, 2}}, {3, {0, 1, 2}}};
    for (const Row &r : rows) {
        Dat_hdl l = list_of({0, 1, 2}), src = list_of({3, 4});
        ASSERT_EQ(jux_insert_(l, r.at, src), 1);
        EXPECT_EQ(order(l), r.want) << r.at;
        EXPECT_EQ(order(src), (std::vector<int>{3, 4}));
        obj_objsfree_(l);
        obj_objsfree_(src);
    }
    // In an empty list position 0 is past the end too, so the list stays empty.
    Dat_hdl empty = list_of({}), src = list_of({3});
    ASSERT_EQ(jux_insert_(empty, 0, src), 1);
    EXPECT_TRUE(order(empty).empty());
    ASSERT_EQ(jux_insert_obj_(src, 0, objs[4]), 1);
    EXPECT_EQ(order(src), (std::vector<int>{4, 3}));
}

TEST_F(Insertion, AListInAWalkIsRefusedAndAFailureChangesNothing) {
    Dat_hdl l = list_of({0, 1, 2}), src = list_of({3});
    // Starts at 1, so the 0 expected below must come from the refused call inside the walks.
    int16_t r = 1;
    // Both lists are being walked when the insertion is tried. Each walk stops after its first
    // element, so there is a single attempt.
    jux::for_each(l, [&](Dat_hdl) {
        jux::for_each(src, [&](Dat_hdl) {
            r = jux_insert_(l, 1, src);
            return jux::Walk::Stop;
        });
        return jux::Walk::Stop;
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(logged("jux_insert_", "You can not use jux_insert_ on lists used by begfor!"));
    EXPECT_EQ(order(l), (std::vector<int>{0, 1, 2}));
    for (int fail = 1; fail <= 3; ++fail) {
        // The allocations are made to fail for this one call. The count goes back to 0 right after
        // it, before order and the checks need memory themselves.
        bas__fail_next_allocs(fail);
        int16_t done = jux_insert_(l, 1, src);
        bas__fail_next_allocs(0);
        std::vector<int> got = order(l);
        if (done)
            EXPECT_EQ(got, (std::vector<int>{0, 3, 1, 2}));
        else
            EXPECT_EQ(got, (std::vector<int>{0, 1, 2})) << fail;
        // After a success the list holds the new element, and another round would insert it twice
        // and no longer match either order. Until then a failed call must have left all three
        // elements in place.
        if (done) break;
    }
}

}  // namespace
