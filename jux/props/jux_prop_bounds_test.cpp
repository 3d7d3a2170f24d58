// Bounds and sizes: moving controls with their update areas and native
// windows, the bounds of windows, texts and list-box cells, size limits
// and the update priority.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

// Compares the four edges exactly. The members come in the order left, right, top, bottom, unlike
// the left, top, right, bottom of a Windows RECT, and the brace initializers below follow that
// order.
bool same(const Jux_bounds &a, const Jux_bounds &b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
std::string show(const Jux_bounds &b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.right) + ", " + std::to_string(b.top) + ", " +
           std::to_string(b.bottom) + ")";
}

// The rectangle of a native child window in its parent's client area.
Jux_bounds native_rect(uint16_t hwnd) {
    // GetWindowRect answers in screen coordinates, so only the top left corner is converted to the
    // parent's client area. The unchanged width and height are then added to it, which saves
    // converting the second corner.
    win::RECT r = {};
    win::GetWindowRect(hwnd, &r);
    win::POINT tl = {r.left, r.top};
    win::ScreenToClient(win::GetParent(hwnd), &tl);
    return {tl.x, (int16_t)(tl.x + r.right - r.left), tl.y, (int16_t)(tl.y + r.bottom - r.top)};
}

using BoundsTest = PropsTest;

// The expected update areas can be worked out by hand. A button made at {50, 150, 60, 90} gets an
// update area 10 wider on each side, {40, 160, 50, 100}, and moving it to {20, 120, 30, 70} gives
// {10, 130, 20, 80}. With update area {48, 153, 59, 95} the margins are 2, 3, 1 and 5, so {10, 20,
// 30, 40} gives {8, 23, 29, 45}. For the negative target, left is first raised from -5 to 0, then
// 0 - 10 is raised to 0 again in the update area.
TEST_F(BoundsTest, SetBoundsKeepsTheUpdateMarginsAndClampsLeftAndTop) {
    struct Case {
        const char *what;
        Jux_bounds made;
        Jux_bounds update;  // given after construction; left 0 = as made
        Jux_bounds to;
        Jux_bounds bounds, update_after;
    } cases[] = {
        {"made 10 away from the edges",
         {50, 150, 60, 90},
         {},
         {20, 120, 30, 70},
         {20, 120, 30, 70},
         {10, 130, 20, 80}},
        {"negative left and top", {50, 150, 60, 90}, {}, {-5, 100, -8, 50}, {0, 100, 0, 50}, {0, 110, 0, 60}},
        {"made near the edge: margins 4 and 3",
         {4, 50, 3, 40},
         {},
         {100, 150, 200, 240},
         {100, 150, 200, 240},
         {96, 160, 197, 250}},
        {"update area of its own",
         {50, 150, 60, 90},
         {48, 153, 59, 95},
         {10, 20, 30, 40},
         {10, 20, 30, 40},
         {8, 23, 29, 45}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dat_hdl b = button(0, c.made);
        ASSERT_NE(b, 0u);
        if (c.update.left) {
            ASSERT_EQ(JuxSetBoundsUpdate(b, c.update), 1);
        }
        // The result is dropped on purpose: redraw requests noted while the button was made must
        // not be mixed with those of JuxSetBounds, which the last check of the loop compares with
        // exactly one entry.
        asked();
        ASSERT_EQ(JuxSetBounds(b, c.to), 1);
        Jux_bounds got = {}, upd = {};
        ASSERT_EQ(JuxGetBounds(b, &got), 1);
        ASSERT_EQ(JuxGetBoundsUpdate(b, &upd), 1);
        EXPECT_TRUE(same(got, c.bounds)) << show(got);
        EXPECT_TRUE(same(upd, c.update_after)) << show(upd);
        EXPECT_EQ(asked(), std::vector<Dat_hdl>{b});  // the Widget body redraws the control
    }
}

// Only JuxSetBounds clamps the bounds and carries the update area along. The NoUpd body is a plain
// assignment, so -5 and -7 survive and the update area stays where construction put it, 10 around
// the old bounds.
TEST_F(BoundsTest, SetBoundsNoUpdStoresAsGivenAndRedrawsNothing) {
    Dat_hdl b = button(0, {50, 150, 60, 90});
    asked();
    ASSERT_EQ(JuxSetBoundsNoUpd(b, {-5, 10, -7, 20}), 1);
    Jux_bounds got = {}, upd = {};
    JuxGetBounds(b, &got);
    JuxGetBoundsUpdate(b, &upd);
    EXPECT_TRUE(same(got, {-5, 10, -7, 20})) << show(got);
    EXPECT_TRUE(same(upd, {40, 160, 50, 100})) << show(upd);
    EXPECT_TRUE(asked().empty());
    // The update area alone: a negative left or top becomes 0.
    ASSERT_EQ(JuxSetBoundsUpdate(b, {-3, 30, -1, 40}), 1);
    JuxGetBoundsUpdate(b, &upd);
    EXPECT_TRUE(same(upd, {0, 30, 0, 40})) << show(upd);
}

// Scroll bars and edit fields have bodies of their own, which store the bounds and then call
// MoveWindow. Both the native rectangle and the stored bounds are checked, because either could
// change without the other.
TEST_F(BoundsTest, NativeControlsMoveTheirWindowsWithoutARedrawOfTheirOwn) {
    Dat_hdl bar = scroll_bar(0, {100, 116, 10, 90});
    Dat_hdl edit = edit_field(0, {200, 300, 10, 30});
    ASSERT_NE(bar, 0u);
    ASSERT_NE(edit, 0u);
    asked();
    ASSERT_EQ(JuxSetBounds(bar, {10, 25, 40, 200}), 1);
    // Width right - left and height bottom - top: 15 x 160 at (10, 40).
    Jux_bounds r = native_rect(static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd);
    EXPECT_TRUE(same(r, {10, 25, 40, 200})) << show(r);
    Jux_bounds got = {};
    JuxGetBounds(bar, &got);
    EXPECT_TRUE(same(got, {10, 25, 40, 200})) << show(got);
    // The left edge is clamped before the class body runs, so the native window gets 0 as well.
    // The right edge stays at 96, which makes the field 96 wide instead of the requested 100.
    ASSERT_EQ(JuxSetBounds(edit, {-4, 96, 50, 70}), 1);
    r = native_rect(static_cast<Jux_EditField *>(dat__tmp(edit))->hwnd);
    EXPECT_TRUE(same(r, {0, 96, 50, 70})) << show(r);
    EXPECT_TRUE(asked().empty());
}

// The list-box body of JuxSetBoundsNoUpd refuses before storing anything, so the old bounds must
// still be readable after the logged failure.
TEST_F(BoundsTest, AListBoxRefusesBoundsWithoutItsLayout) {
    Dat_hdl lb = list_box({10, 100, 10, 100}, 0, 0);
    ASSERT_NE(lb, 0u);
    EXPECT_EQ(JuxSetBoundsNoUpd(lb, {0, 1, 0, 1}), 0);
    EXPECT_TRUE(logged("ListBox", "Use JuxSetBounds instead!"));
    Jux_bounds got = {};
    JuxGetBounds(lb, &got);
    EXPECT_TRUE(same(got, {10, 100, 10, 100})) << show(got);
}

// The expected values are taken from Windows at run time, since the thickness of borders and
// caption differs between systems. A client rectangle starts at 0, 0, so its right and bottom are
// the client width and height.
TEST_F(BoundsTest, AWindowsBoundsAreItsClientAreaAtItsScreenPlaceAndItsFrameAsWindowsGivesIt) {
    uint16_t hwnd = rec(window_)->hwnd;
    win::RECT wr = {}, cr = {};
    win::GetWindowRect(hwnd, &wr);
    win::GetClientRect(hwnd, &cr);
    Jux_bounds b = {}, f = {};
    ASSERT_EQ(JuxGetBounds(window_, &b), 1);
    ASSERT_EQ(JuxGetBoundsFrame(window_, &f), 1);
    EXPECT_TRUE(same(b, {wr.left, (int16_t)(wr.left + cr.right), wr.top, (int16_t)(wr.top + cr.bottom)}))
        << show(b);
    EXPECT_EQ(b.right - b.left, cr.right);
    EXPECT_TRUE(same(f, {wr.left, wr.right, wr.top, wr.bottom})) << show(f);
}

TEST_F(BoundsTest, ATextIsMeasuredInItsFontOrTheWindowsAndWithoutEitherLeavesTheOutput) {
    Dat_hdl f = font(0);
    ASSERT_NE(f, 0u);
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "abc", 0); });
    ASSERT_NE(t, 0u);
    ASSERT_EQ(JuxSetFont(t, f), 1);
    auto *fr = static_cast<Jux_Font *>(dat__tmp(f));
    // Measures the same string independently of the code under test. The old font is selected back
    // before the device context is released.
    win::HDC dc = win::GetDC(0);
    win::HGDIOBJ old = win::SelectObject(dc, fr->native);
    // GetTextExtent packs the width into the low word and the height into the high word.
    int16_t width = (int16_t)(win::GetTextExtent(dc, "abc", 3) & 0xFFFF);
    win::SelectObject(dc, old);
    win::ReleaseDC(0, dc);
    // -1 in each member makes a call that writes nothing distinguishable from one that writes
    // zeros.
    Jux_bounds b = {-1, -1, -1, -1};
    ASSERT_EQ(JuxGetBounds(t, &b), 1);
    EXPECT_TRUE(same(b, {0, (int16_t)(width - 1), 0, (int16_t)(fr->height - 2)})) << show(b);
    // The window's default font stands in for a Text without one.
    ASSERT_EQ(JuxSetFont(t, 0), 1);
    // bounds_text looks for the substitute font in the current window, not in the Text's owner, so
    // this step relies on window_ being current.
    ASSERT_EQ(JuxSetFont(window_, f), 1);
    b = {-1, -1, -1, -1};
    ASSERT_EQ(JuxGetBounds(t, &b), 1);
    EXPECT_EQ(b.bottom, fr->height - 2);
    // Neither: 1, nothing written.
    ASSERT_EQ(JuxSetFont(window_, 0), 1);
    b = {-1, -1, -1, -1};
    ASSERT_EQ(JuxGetBounds(t, &b), 1);
    EXPECT_TRUE(same(b, {-1, -1, -1, -1})) << show(b);
    jux_free_(t);
}

TEST_F(BoundsTest, ACellTextIsMeasuredInABorrowedFontWhichItGivesBack) {
    Dat_hdl tall = font(30), small = font(8);
    ASSERT_NE(tall, 0u);
    int16_t tall_h = static_cast<Jux_Font *>(dat__tmp(tall))->height;
    int16_t small_h = static_cast<Jux_Font *>(dat__tmp(small))->height;
    // The bottom edge is the font height less 2 and is the only sign of which font was borrowed;
    // with equal heights the list-box and column cases could not be told apart.
    ASSERT_NE(tall_h, small_h);
    Dat_hdl lb = list_box({10, 200, 10, 200}, 0, tall);
    Dat_hdl col = column(lb, 80, small);
    // Gives each case a Text of its own, because the loop frees it. The font is set to 0 since a
    // Text with its own font would be measured in that one and nothing would be borrowed.
    auto text = [&] {
        Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "cell", 0); });
        JuxSetFont(t, 0);
        return t;
    };
    Dat_hdl pict = button(0, {1, 2, 3, 4});
    Dat_hdl shown = button(0, {5, 6, 7, 8});
    int16_t control_h = static_cast<Jux_Font *>(dat__tmp(rec(window_)->fonts[1]))->height;
    struct Case {
        const char *what;
        Dat_hdl owner, obj, pict;
        int16_t bottom;
    } cases[] = {
        {"the list box's font", lb, text(), 0, (int16_t)(tall_h - 2)},
        {"the column's font", col, text(), 0, (int16_t)(small_h - 2)},
        {"another owner: the window's control font", shown, text(), 0, (int16_t)(control_h - 2)},
        {"a picture first", lb, text(), pict, 4},
        {"an object that is no text", lb, shown, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dat_hdl cl = cell(c.owner, c.obj);
        static_cast<Jux_LBoxObj *>(dat__tmp(cl))->pict = c.pict;
        Jux_bounds b = {};
        ASSERT_EQ(JuxGetBounds(cl, &b), 1);
        EXPECT_EQ(b.bottom, c.bottom);
        if (jux::typeval_of(c.obj) == JUX_TV_TEXT) {
            // Starts at 1 so that the 0 expected below must have been written by JuxGetFont.
            Dat_hdl after = 1;
            ASSERT_EQ(JuxGetFont(c.obj, &after), 1);
            EXPECT_EQ(after, 0u);  // the borrowed font is given back
            jux_free_(c.obj);
        }
        jux_free_(cl);
    }
}

// The limits are stored as 16-bit values: 70000 - 65536 = 4464, and 65535 has the bit pattern of
// -1, which is what comes back when it is widened to 32 bits.
TEST_F(BoundsTest, SizeLimitsKeepTheLow16BitsAndGiveThemSignExtended) {
    ASSERT_EQ(JuxSetMinSize(window_, 70000, -1), 1);
    EXPECT_EQ(rec(window_)->min_width, 4464);
    EXPECT_EQ(rec(window_)->min_height, -1);
    ASSERT_EQ(JuxSetMaxSize(window_, 65535, 300), 1);
    int32_t w = 7, h = 7;
    ASSERT_EQ(JuxGetMaxSize(window_, &w, &h), 1);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, 300);
    // No Window part: the outputs are left; a list box keeps its extra
    // lines in 16 bits and its line limit in 32.
    Dat_hdl b = button(0, {1, 2, 3, 4});
    w = h = 7;
    EXPECT_EQ(JuxGetMaxSize(b, &w, &h), 0);
    EXPECT_EQ(w, 7);
    Dat_hdl lb = list_box({10, 100, 10, 100}, 0, 0);
    ASSERT_EQ(JuxSetMaxSize(lb, 65535, 70000), 1);
    ASSERT_EQ(JuxGetMaxSize(lb, &w, &h), 1);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, 70000);
}

TEST_F(BoundsTest, UpdatePriorityIsFiveUntilSetAndRedrawsNothing) {
    Dat_hdl b = button(0, {1, 2, 3, 4});
    int16_t p = 0;
    ASSERT_EQ(JuxGetUpdPriority(b, &p), 1);
    EXPECT_EQ(p, 5);
    asked();
    ASSERT_EQ(JuxSetUpdPriority(b, -3), 1);
    ASSERT_EQ(JuxGetUpdPriority(b, &p), 1);
    EXPECT_EQ(p, -3);
    EXPECT_TRUE(asked().empty());
}

}  // namespace
