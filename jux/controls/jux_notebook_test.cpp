// Notebooks: update bounds against the group's, where the tabs of the
// pages lie on each side, the refusals, the background made or given, a
// click on a tab and JuxSelect turning the notebook, freeing, and the
// pixels of a tab in front and of the spiral binding.
#include "jux_window_testing.h"

#include "jux_controls.h"

#include <string>

using namespace jux::testing;
using namespace win;

namespace {

// Fixture for the tests below: it holds one window, w_, and helpers that build notebooks and pages
// in it. The helpers use plain handles and free nothing themselves. A constructor that refuses
// returns 0, so a test has to check a handle before it reads the record behind it.
class NoteBooks : public WindowTest {
protected:
    // The base class goes first because make_window needs what it sets up. The window has to exist
    // before its hwnd can be read out of its record for JuxSetHwnd.
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Book", 8, 20, 620, 20, 520);
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        // Message boxes are answered with IDOK, so a test that provokes a report does not need a
        // user to close one.
        host::set_box_responder([](const host::BoxRecord &) -> int16_t { return IDOK; });
    }
    // The responder is kept outside the fixture, so it would carry over into the next test if it
    // were not cleared. The base teardown runs last, mirroring SetUp.
    void TearDown() override {
        host::set_box_responder(nullptr);
        WindowTest::TearDown();
    }
    // The block is only raw storage. The _N_ constructor it is passed to fills it in and gives the
    // same handle back, or 0. The size is cut to 16 bits, so a record has to stay below 65536
    // bytes.
    static Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }
    // Reads the class through the common head, so it works for an object whose class is not yet
    // known.
    static uint16_t class_of(Dat_hdl h) { return static_cast<Jux_objhead *>(dat__tmp(h))->typeval; }
    // The cast is unchecked: asking for the wrong record type reads foreign fields. Where the
    // class is itself in question, assert class_of first, as the background test does.
    template <class R>
    static R *of(Dat_hdl h) {
        return static_cast<R *>(dat__tmp(h));
    }
    // Jux_bounds is written left, right, top, bottom, so the default page area is 290 wide and 160
    // high. A container of 0 stands for the window w_. The result is 0 when the notebook is
    // refused.
    Dat_hdl book(char side, uint8_t binding = 0, Jux_bounds b = {10, 300, 40, 200}, int16_t tab_w = 60,
                 int16_t tab_h = 20, const Jux_nblook *look = nullptr, Dat_hdl background = 0,
                 Dat_hdl container = 0) {
        return _N_NoteBook(fresh(sizeof(Jux_NoteBook)), "ID-NB", container ? container : w_, 2, binding, side,
                           look, 0, background, tab_w, tab_h, 0, b, 1);
    }
    // The symbol is built from the caption, so pages of one notebook need different captions to
    // have different symbols. Pages are numbered in the order they are made, starting at 0.
    Dat_hdl page(Dat_hdl nb, const char *caption, int16_t gap = 3) {
        std::string sym = std::string("ID-P-") + caption;
        return _N_BookPage(fresh(sizeof(Jux_BookPage)), sym.c_str(), "info", w_, caption, gap, nb);
    }
    // Read straight from the page record, so the handle has to be fetched while the page still
    // exists.
    static Dat_hdl tab(Dat_hdl p) { return of<Jux_BookPage>(p)->tab; }
    static Dat_hdl group(Dat_hdl p) { return of<Jux_BookPage>(p)->ctrl_group; }
    static Jux_bounds bounds_of(Dat_hdl o) {
        Jux_bounds b = {};
        EXPECT_EQ(JuxGetBounds(o, &b), 1);
        return b;
    }
    // The tab's Widget state: 2 is the tab in front, 0 one behind. Starting from -1 keeps a failed
    // call from passing for state 0.
    static int16_t ustate(Dat_hdl t) {
        int16_t s = -1, prev = -1;
        EXPECT_EQ(JuxGetUState(t, &s, &prev), 1);
        return s;
    }
    static int16_t visible(Dat_hdl o) {
        int16_t v = -1;
        EXPECT_EQ(JuxGetVisible(o, &v), 1);
        return v;
    }
    // The number of the page in front, counted from 0; -1 means the call failed.
    static int32_t current(Dat_hdl nb) {
        int32_t n = -1;
        EXPECT_EQ(JuxGetEnr(nb, &n), 1);
        return n;
    }
    bool in_list(Dat_hdl container, Dat_hdl obj) const {
        Dat_hdl list = 0;
        JuxGetList(container, &list);
        int16_t found = 0;
        obj_objs_find_(list, obj, &found);
        return found != 0;
    }
    Dat_hdl w_ = 0;
};

// The arguments follow the order of Jux_bounds: left, right, top, bottom. EXPECT rather than
// ASSERT lets one run report all four edges, and the text names the case that failed.
void expect_bounds(const Jux_bounds &b, int16_t l, int16_t r, int16_t t, int16_t bo, const std::string &what) {
    EXPECT_EQ(b.left, l) << what;
    EXPECT_EQ(b.right, r) << what;
    EXPECT_EQ(b.top, t) << what;
    EXPECT_EQ(b.bottom, bo) << what;
}

// The update bounds reach past the page on the tab side by the tab size plus 10. With a bottom
// strip of 20 that gives 200 + 20 + 10 = 230.
TEST_F(NoteBooks, UpdateBoundsTakeInTheTabStripAndMustFitTheGroup) {
    Dat_hdl nb = book('b');
    ASSERT_NE(nb, 0u);
    Jux_bounds u = {};
    ASSERT_EQ(JuxGetBoundsUpdate(nb, &u), 1);
    expect_bounds(u, 10, 300, 40, 230, "bottom strip");
    // A group whose update bounds end at 229 refuses it; at 230 it fits.
    struct Case {
        int16_t bottom;
        bool fits;
    };
    // Tries both sides of the limit: the notebook needs 230, so 229 is one short and 230 fits
    // exactly, as equal edges are allowed.
    for (Case c : {Case{229, false}, Case{230, true}}) {
        Dat_hdl g = fresh(sizeof(Jux_CtrlGroup));
        ASSERT_EQ(_N_CtrlGroup(g, "ID-G", w_, 1, w_, 0, 0, 400, 0, 300, 1), g);
        ASSERT_EQ(JuxSetBoundsUpdate(g, {0, 400, 0, c.bottom}), 1);
        size_t before = log_lines().size();
        Dat_hdl made = book('b', 0, {10, 300, 40, 200}, 60, 20, nullptr, 0, g);
        EXPECT_EQ(made != 0, c.fits) << c.bottom;
        // The log is not cleared between the passes. The first adds one report and the second must
        // add none, so the count is 1 both times.
        EXPECT_EQ(count_reports("_N_NoteBook"), 1) << c.bottom << ": the one refusal, at 229";
        if (!c.fits) {
            // The report's two lines.
            EXPECT_TRUE(logged("_N_NoteBook", "The update-bounds of your NoteBook-object has to be smaller"));
            EXPECT_TRUE(has_line("than the update-bounds of your notebooks CtrlGroup-object!"));
            EXPECT_GT(log_lines().size(), before + 8) << "both objects and rectangles are logged";
        }
    }
    struct Side {
        char side;
        Jux_bounds update;
    };
    // The tab size plus 10 goes on the strip's side only: top 40 - 20 - 10 = 10, left 100 - 60 -
    // 10 = 30, right 300 + 60 + 10 = 370. The pages start at x = 100 here because a left strip
    // from x = 10 would reach -60, outside the group.
    const Side sides[] = {{'t', {100, 300, 10, 200}}, {'l', {30, 300, 40, 200}}, {'r', {100, 370, 40, 200}}};
    for (const Side &s : sides) {
        Dat_hdl g = fresh(sizeof(Jux_CtrlGroup));
        ASSERT_EQ(_N_CtrlGroup(g, "ID-G", w_, 1, w_, 0, 0, 500, 0, 400, 1), g);
        ASSERT_EQ(JuxSetBoundsUpdate(g, {0, 500, 0, 400}), 1);
        Dat_hdl o = book(s.side, 0, {100, 300, 40, 200}, 60, 20, nullptr, 0, g);
        ASSERT_NE(o, 0u) << s.side;
        ASSERT_EQ(JuxGetBoundsUpdate(o, &u), 1);
        expect_bounds(u, s.update.left, s.update.right, s.update.top, s.update.bottom, std::string(1, s.side));
    }
}

// With tabs 60 wide and a gap of 3, tab n (from 0) starts at 10 + 2 + 60n and is 60 - 3 = 57 wide.
// So the second runs from 72 to 129 and the third starts at 132.
TEST_F(NoteBooks, TabsLieAlongTheirStrip) {
    Dat_hdl nb = book('b');
    Dat_hdl p1 = page(nb, "One"), p2 = page(nb, "Two"), p3 = page(nb, "Three");
    expect_bounds(bounds_of(tab(p1)), 12, 69, 200, 220, "page 1");
    expect_bounds(bounds_of(tab(p2)), 72, 129, 200, 220, "page 2");
    expect_bounds(bounds_of(tab(p3)), 132, 189, 200, 220, "page 3");
    Jux_bounds u = {};
    ASSERT_EQ(JuxGetBoundsUpdate(tab(p2), &u), 1);
    expect_bounds(u, 52, 149, 200, 220, "a tab's update bounds are 20 wider on each side");
    auto *t = of<Jux_UserCtrl>(tab(p2));
    EXPECT_EQ(t->user_value, 10u);
    // A handle has 32 bits and a user word 16, so the page is split: the low half is in
    // user_word1, the high half in user_word2. A handle 0x00012345 would be stored as 0x2345 and
    // 0x0001. The cast before the shift keeps the arithmetic unsigned.
    EXPECT_EQ(((uint32_t)t->user_word2 << 16) | t->user_word1, p2) << "the user words hold the page";
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(tab(p2), &owner), 1);
    EXPECT_EQ(owner, p2);
    // Spiral-bound: the first tab starts one gap further.
    Dat_hdl spiral = book('b', 1);
    // Only the start moves, from 12 to 15. The right edge stays at 69, so the first tab is
    // narrower and the second lies where it does without a spiral.
    expect_bounds(bounds_of(tab(page(spiral, "A"))), 15, 69, 200, 220, "spiral page 1");
    expect_bounds(bounds_of(tab(page(spiral, "B"))), 72, 129, 200, 220, "spiral page 2");
    // A right strip: tabs down the right edge, 15 lower when spiral-bound.
    Dat_hdl g = fresh(sizeof(Jux_CtrlGroup));
    // A right strip 40 wide needs update bounds up to 300 + 40 + 10 = 350, which this group's 500
    // leaves room for.
    ASSERT_EQ(_N_CtrlGroup(g, "ID-G", w_, 1, w_, 0, 0, 500, 0, 400, 1), g);
    ASSERT_EQ(JuxSetBoundsUpdate(g, {0, 500, 0, 400}), 1);
    for (uint8_t binding : {0, 1}) {
        Dat_hdl r = book('r', binding, {10, 300, 40, 200}, 40, 25, nullptr, 0, g);
        page(r, "A", 4);
        Dat_hdl second = page(r, "B", 4);
        int16_t down = binding ? 15 : 0;
        // The same rule turned downwards, with height 25 and gap 4: the second tab starts at 40 +
        // 2 + 25 = 67 and ends at 67 + 25 - 4 = 88. Spiral-bound it runs from 82 to 103.
        expect_bounds(bounds_of(tab(second)), 300, 340, (int16_t)(67 + down), (int16_t)(92 - 4 + down),
                      binding ? "right, spiral" : "right");
    }
}

TEST_F(NoteBooks, SidesThePaintersDoNotKnowAreRefusedBeforeAnythingIsMade) {
    Dat_hdl list = 0;
    ASSERT_EQ(JuxGetList(rec(w_)->ctrl_group, &list), 1);
    // The group's list is counted around both refusals, before the valid notebook further down
    // joins it, so a half-made object left in the list would show as a difference.
    uint32_t before = 0, after = 0;
    obj_objs_num_(list, &before);
    EXPECT_EQ(book('l', 1), 0u);
    EXPECT_TRUE(logged("_N_NoteBook", "Sorry, mtab_pos = 'l' (left) is not supported for spiralbind notebooks!"));
    EXPECT_EQ(book('x'), 0u);
    EXPECT_TRUE(logged("_N_NoteBook", "bad 'mtab_pos'"));
    obj_objs_num_(list, &after);
    EXPECT_EQ(after, before) << "nothing joined the window's group";
    // A page of a notebook whose side was broken afterwards.
    Dat_hdl nb = book('b');
    // The constructor refuses such a side, so the field is overwritten directly to reach the check
    // that _N_BookPage makes for itself.
    of<Jux_NoteBook>(nb)->mtab_pos = 'q';
    EXPECT_EQ(page(nb, "One"), 0u);
    EXPECT_TRUE(logged("_N_BookPage", "bad 'mtab_pos'"));
    int32_t pages = -1;
    // The refused page must not have been added to the notebook, so the count stays 0; the -1 it
    // starts from would betray a call that wrote nothing.
    ASSERT_EQ(JuxElems(nb, &pages), 1);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(page(w_, "Two"), 0u) << "not a notebook";
    EXPECT_EQ(obj__clone(nb), 0u);
    EXPECT_TRUE(logged("_C_NoteBook", "not impl."));
}

TEST_F(NoteBooks, TheBackgroundIsMadeOrGiven) {
    Dat_hdl nb = book('b');
    auto *r = of<Jux_NoteBook>(nb);
    EXPECT_EQ(r->owns_background, 1);
    // The class is asserted before the cast to Jux_Rect, which would otherwise read the fields of
    // some other record.
    ASSERT_EQ(class_of(r->background), JUX_TV_RECT);
    auto *rect = of<Jux_Rect>(r->background);
    EXPECT_EQ(rect->style, 11);
    EXPECT_EQ(rect->colour, preset(3));
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(r->background, &owner), 1);
    EXPECT_EQ(owner, nb);
    EXPECT_EQ(r->look.tab_start, 2);
    EXPECT_EQ(r->look.page_colour, preset(3));
    // A look record with a border colour: a CRect of its colours.
    Jux_nblook look = r->look;
    look.border_colour = preset(0);
    Dat_hdl framed = book('b', 0, {10, 300, 40, 200}, 60, 20, &look);
    Dat_hdl bg = of<Jux_NoteBook>(framed)->background;
    ASSERT_EQ(class_of(bg), JUX_TV_CRECT);
    EXPECT_EQ(of<Jux_CRect>(bg)->border, preset(0));
    EXPECT_EQ(of<Jux_CRect>(bg)->fill, look.page_colour);
    // A given background stays when the notebook goes; a made one goes.
    Dat_hdl given = make_control("ID-Back", w_);
    Dat_hdl with_given = book('b', 0, {10, 300, 40, 200}, 60, 20, nullptr, given);
    EXPECT_EQ(of<Jux_NoteBook>(with_given)->owns_background, 0);
    ASSERT_EQ(jux_free_(with_given), 1);
    // dat__peek gives null for a freed handle, so it can be asked about objects that may be gone,
    // where reading a record could not.
    EXPECT_NE(dat__peek(given), nullptr);
    // The handles are collected before the notebook is freed, as afterwards neither its record nor
    // the page's can be read. The background, the page, its tab and its group must all go with it.
    Dat_hdl made = of<Jux_NoteBook>(nb)->background;
    Dat_hdl p = page(nb, "One");
    Dat_hdl t = tab(p), g = group(p);
    ASSERT_EQ(jux_free_(nb), 1);
    for (Dat_hdl h : {made, p, t, g}) EXPECT_EQ(dat__peek(h), nullptr);
}

TEST_F(NoteBooks, TheFirstPageIsInFrontAndAClickTurnsToAnother) {
    Dat_hdl nb = book('b');
    Dat_hdl p1 = page(nb, "One"), p2 = page(nb, "Two");
    // A control inside the second page's group, made to see that turning to that page shows the
    // contents along with the group.
    Dat_hdl inside = make_control("ID-In2", group(p2));
    // The window's group has to be visible first, or the pages' visibility could not be told apart
    // by which one is in front.
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    EXPECT_EQ(current(nb), 0);
    EXPECT_EQ(ustate(tab(p1)), 2);
    EXPECT_EQ(ustate(tab(p2)), 0);
    EXPECT_EQ(visible(group(p1)), 1);
    EXPECT_EQ(visible(group(p2)), 0) << "a page behind keeps its group hidden";
    int16_t prio = 0;
    ASSERT_EQ(JuxGetUpdPriority(p1, &prio), 1);
    EXPECT_EQ(prio, 6);
    // The click on tab 2 ends with its state going from 1 to 2.
    ASSERT_EQ(JuxSetUState(tab(p2), 2), 1);
    ASSERT_EQ(JuxMsgStateChanged(w_, tab(p2), 10, 1, 2), 1);
    EXPECT_EQ(ustate(tab(p1)), 0);
    EXPECT_EQ(ustate(tab(p2)), 2);
    EXPECT_EQ(current(nb), 1);
    EXPECT_EQ(visible(group(p1)), 0);
    EXPECT_EQ(visible(group(p2)), 1);
    EXPECT_EQ(visible(inside), 1);
    // The update priority follows the page in front: the page left behind drops from 6 to 5, and
    // the new front tab has 6.
    ASSERT_EQ(JuxGetUpdPriority(p1, &prio), 1);
    EXPECT_EQ(prio, 5);
    ASSERT_EQ(JuxGetUpdPriority(tab(p2), &prio), 1);
    EXPECT_EQ(prio, 6);
    Dat_hdl g = 0;
    ASSERT_EQ(JuxGetCtrlGroup(nb, &g, 1), 1);
    EXPECT_EQ(g, group(p2)) << "the notebook's group is its current page's";
    // A state change other than 1 to 2 does nothing.
    ASSERT_EQ(JuxMsgStateChanged(w_, tab(p1), 10, 0, 1), 1);
    EXPECT_EQ(current(nb), 1);
    // Puts the tab back into the state of one behind, so the mouse click that follows starts from
    // 0.
    ASSERT_EQ(JuxSetUState(tab(p1), 0), 1);
    // A click with the mouse on tab 1 turns back; one on the tab in front
    // changes nothing.
    for (Dat_hdl t : {tab(p1), tab(p1)}) {
        Jux_bounds b = bounds_of(t);
        // A point 10 in and 5 down: with tab 1 at 12 to 69 and 200 to 220, that is (22, 205). The
        // WORD casts fit each coordinate into its half of the LPARAM.
        LPARAM at = MAKELPARAM((WORD)(b.left + 10), (WORD)(b.top + 5));
        SendMessage(rec(w_)->hwnd, WM_LBUTTONDOWN, 0, at);
        SendMessage(rec(w_)->hwnd, WM_LBUTTONUP, 0, at);
        pump();
        EXPECT_EQ(current(nb), 0);
        EXPECT_EQ(ustate(tab(p1)), 2);
        EXPECT_EQ(ustate(tab(p2)), 0);
        EXPECT_EQ(visible(group(p1)), 1);
        EXPECT_EQ(visible(group(p2)), 0);
    }
}

TEST_F(NoteBooks, SelectTurnsThePageWithItsTabs) {
    Dat_hdl nb = book('b');
    Dat_hdl p1 = page(nb, "One"), p2 = page(nb, "Two"), p3 = page(nb, "Three");
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    Jux_pos pos = {};
    pos.lbox_col = 1;
    pos.lbox_line = 1;
    Dat_hdl shown = 0, g = 0;
    ASSERT_EQ(JuxSelect(nb, pos, &shown, &g), 1);
    EXPECT_EQ(shown, p3);
    EXPECT_EQ(g, group(p3));
    EXPECT_EQ(ustate(tab(p3)), 2) << "the new page's tab comes in front";
    EXPECT_EQ(ustate(tab(p1)), 0) << "the old one goes behind";
    EXPECT_EQ(visible(group(p3)), 1);
    EXPECT_EQ(visible(group(p1)), 0);
    // By page object; a page of another notebook is refused.
    pos = {};
    // A page handle in reserved2 picks the page directly; the column and line are left at 0.
    pos.reserved2 = (int32_t)p2;
    ASSERT_EQ(JuxSelect(nb, pos, &shown, &g), 1);
    EXPECT_EQ(current(nb), 1);
    Dat_hdl other = book('b');
    pos.reserved2 = (int32_t)page(other, "X");
    // A marker value: the refused call must leave the output as it was, and the current page too.
    shown = 7;
    EXPECT_EQ(JuxSelect(nb, pos, &shown, &g), 0);
    EXPECT_EQ(shown, 7u);
    EXPECT_EQ(current(nb), 1);
    pos = {};
    // Past the end of three pages, so the selection is refused.
    pos.lbox_col = 9;
    EXPECT_EQ(JuxSelect(nb, pos, &shown, &g), 0);
    // With updating switched off the new page's group is shown all the
    // same, ready for the next redraw.
    jux_application.data->update = 0;
    pos = {};
    ASSERT_EQ(JuxSelect(nb, pos, &shown, &g), 1);
    jux_application.data->update = 1;
    EXPECT_EQ(visible(group(p1)), 1);
    EXPECT_EQ(visible(group(p2)), 0);
}

TEST_F(NoteBooks, AFreedNotebookLeavesNoPressedTabBehind) {
    Dat_hdl nb = book('b');
    Dat_hdl p = page(nb, "One"), t = tab(p);
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    // The bounds are read while the tab exists; the mouse messages after the free still need them.
    Jux_bounds b = bounds_of(t);
    HWND h = rec(w_)->hwnd;
    // The button goes down on the tab and the notebook is freed before it comes up. The move and
    // release then reach a window whose pressed control is gone, and must not touch it.
    SendMessage(h, WM_LBUTTONDOWN, 0, MAKELPARAM((WORD)(b.left + 5), (WORD)(b.top + 5)));
    ASSERT_EQ(jux_free_(nb), 1);
    EXPECT_EQ(dat__peek(t), nullptr);
    SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM((WORD)(b.left + 6), (WORD)(b.top + 5)));
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM((WORD)(b.left + 6), (WORD)(b.top + 5)));
    pump();
}

// The tab in front, on a top strip with overlap 3 and a frame colour:
// its frame 3 pixels above and 3 beside its bounds down to their bottom,
// its face 3 pixels into the page.
TEST_F(NoteBooks, TheTabInFrontOverlapsThePage) {
    // A throwaway notebook supplies the default look, which is copied by value; the test then
    // changes three fields.
    Jux_nblook look = of<Jux_NoteBook>(book('b'))->look;
    look.tab_start = 3;
    look.border_colour = preset(0);
    look.front_colour = jux_application.data->red;
    Dat_hdl nb = book('t', 0, {40, 300, 100, 250}, 60, 20, &look);
    ASSERT_NE(nb, 0u);
    Dat_hdl p = page(nb, "One");
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    Jux_bounds b = bounds_of(tab(p));
    // Paints the window, so the pixels read below are those of the new look.
    ASSERT_EQ(JuxUpdate(w_), 1);
    const uint32_t black = 0x000000, red = 0xFF0000;
    struct Px {
        const char *what;
        int16_t x, y;
        uint32_t colour;
    };
    // The casts are needed because int16_t arithmetic yields int, which a braced initialiser will
    // not narrow.
    const Px pixels[] = {
        {"frame, top left", (int16_t)(b.left - 3), (int16_t)(b.top - 3), black},
        {"frame, top right", (int16_t)(b.right + 3), (int16_t)(b.top - 3), black},
        {"frame, left side at the bounds' bottom", (int16_t)(b.left - 3), b.bottom, black},
        {"frame, right side at the bounds' bottom", (int16_t)(b.right + 3), b.bottom, black},
        {"face inside", (int16_t)((b.left + b.right) / 2), (int16_t)(b.top + 2), red},
        {"face 3 below the bounds", (int16_t)((b.left + b.right) / 2), (int16_t)(b.bottom + 3), red},
    };
    for (const Px &px : pixels) EXPECT_EQ(pixmap_at(w_, px.x, px.y), px.colour) << px.what;
    // One pixel past the last face row, which pins the overlap at exactly 3.
    EXPECT_NE(pixmap_at(w_, (int16_t)((b.left + b.right) / 2), (int16_t)(b.bottom + 4)), red)
        << "the face ends 3 below the bounds";
}

TEST_F(NoteBooks, TheSpiralBindingAndThePageEdges) {
    Dat_hdl nb = book('b', 1, {40, 300, 60, 200});
    ASSERT_NE(nb, 0u);
    page(nb, "One");
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    ASSERT_EQ(JuxUpdate(w_), 1);
    // Packs a preset colour as 0xRRGGBB, the form pixmap_at returns.
    auto rgb = [&](int slot) {
        Jux_Color *c = of<Jux_Color>(preset(slot));
        return ((uint32_t)c->val.red << 16) | ((uint32_t)c->val.green << 8) | c->val.blue;
    };
    // The notebook's bounds again; they have to match the ones passed to book above.
    const int16_t L = 40, R = 300, T = 60, B = 200;
    struct Px {
        const char *what;
        int16_t x, y;
        uint32_t colour;
    };
    // Rings repeat every 20 pixels from T + 8: the white row is at 68 and then at 88, with light
    // gray one row and dark gray two rows below it.
    const Px pixels[] = {
        {"ring 1, white", (int16_t)(L - 10), (int16_t)(T + 8), rgb(1)},
        {"ring 1, light gray", (int16_t)(L - 5), (int16_t)(T + 9), rgb(3)},
        {"ring 1, dark gray", (int16_t)(L - 5), (int16_t)(T + 10), rgb(4)},
        {"ring 2, white", (int16_t)(L - 10), (int16_t)(T + 28), rgb(1)},
        {"ring's end", (int16_t)(L + 10), (int16_t)(T + 30), rgb(4)},
        {"first page edge, right", (int16_t)(R + 2), (int16_t)(T + 20), rgb(4)},
        {"first page edge, light", (int16_t)(R + 1), (int16_t)(T + 20), rgb(3)},
        {"last page edge, bottom", (int16_t)(R - 20), (int16_t)(B + 12), rgb(4)},
        {"last page edge, below it", (int16_t)(R - 20), (int16_t)(B + 13), rgb(3)},
    };
    for (const Px &px : pixels) EXPECT_EQ(pixmap_at(w_, px.x, px.y), px.colour) << px.what;
    // The last ring starts at T + 128 (the next would reach within 10
    // pixels of the bottom).
    EXPECT_EQ(pixmap_at(w_, (int16_t)(L - 5), (int16_t)(T + 129)), rgb(3));
    // Rings start at T + 8 + 20n, so n = 6 gives T + 128 = 188. An eighth would start at 208, past
    // the bottom at 200, and its light gray row would be at T + 149.
    EXPECT_NE(pixmap_at(w_, (int16_t)(L - 5), (int16_t)(T + 149)), rgb(3));
}

}  // namespace

namespace {

// Tabs of no or negative size are made and drawn without harm.
TEST_F(NoteBooks, TabsOfNoSizeAreDrawnWithoutHarm) {
    // The size serves as both width and height. Two pages are made per notebook, so the second tab
    // is placed after a step of zero or a negative one.
    for (int16_t size : {0, -5}) {
        Dat_hdl nb = book('b', 0, {10, 300, 40, 200}, size, size);
        ASSERT_NE(nb, 0u) << size;
        ASSERT_NE(page(nb, "One"), 0u) << size;
        ASSERT_NE(page(nb, "Two"), 0u) << size;
    }
    // Both notebooks are still in the window, so the single update below draws the two sizes
    // together.
    ASSERT_EQ(JuxSetVisible(rec(w_)->ctrl_group, 1), 1);
    EXPECT_EQ(JuxUpdate(w_), 1);
}

}  // namespace
