// Window relations and native handles: the current window and the window
// lookups, native handles of windows and controls, which Window holds an
// object, and the range of a scroll bar.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

using WindowRelations = PropsTest;

TEST_F(WindowRelations, TheApplicationsHandleIsTheCurrentWindowsAndNoneWithoutOne) {
    uint16_t hwnd = rec(window_)->hwnd;
    Dat_hdl b = button(0, {10, 20, 10, 20});
    for (auto get : {JuxGetHwnd, JuxGetHwndFrame}) {
        uint16_t h = 7;
        ASSERT_EQ(get(app_, &h), 1);
        EXPECT_EQ(h, hwnd);  // the new window is current
        ASSERT_EQ(get(window_, &h), 1);
        EXPECT_EQ(h, hwnd);
        ASSERT_EQ(get(b, &h), 1);
        EXPECT_EQ(h, hwnd);
    }
    // A handle no window of the application has: no current window, 1.
    ASSERT_EQ(JuxSetHwnd(app_, 0x7777), 1);
    EXPECT_EQ(jux_application.data->current_window, 0u);
    EXPECT_EQ(jux_application.data->window, 0u);
    uint16_t h = 7;
    ASSERT_EQ(JuxGetHwnd(app_, &h), 1);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(JuxSetHwnd(app_, hwnd), 1);
    EXPECT_EQ(jux_application.data->current_window, window_);
    EXPECT_EQ(jux_application.data->window, window_);
}

TEST_F(WindowRelations, TheWindowOfANativeHandleLeavesTheCurrentWindowAlone) {
    Dat_hdl second = make_window("ID-Second");
    ASSERT_NE(second, 0u);
    Dat_hdl out = 5;
    ASSERT_EQ(JuxGetWindowObj(app_, rec(window_)->hwnd, &out), 1);
    EXPECT_EQ(out, window_);
    EXPECT_EQ(jux_application.data->current_window, second);
    ASSERT_EQ(JuxGetWindowObj(app_, 0x7777, &out), 1);
    EXPECT_EQ(out, 0u);
}

TEST_F(WindowRelations, NativeHandlesAreTheWindowHandleInTheLowWord) {
    Dat_hdl b = button(0, {10, 20, 10, 20});
    Dat_hdl bar = scroll_bar(0, {30, 46, 10, 90});
    uint32_t h = 5;
    ASSERT_EQ(JuxGetHdl(window_, &h), 1);
    EXPECT_EQ(h, (uint32_t)rec(window_)->hwnd);
    ASSERT_EQ(JuxGetHdl(b, &h), 1);
    EXPECT_EQ(h, 0u);  // drawn by the library
    ASSERT_EQ(JuxGetHdl(bar, &h), 1);
    EXPECT_EQ(h, (uint32_t) static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd);
    // Cleared after the selection: a column is no window and no widget.
    Dat_hdl col = column(list_box({1, 50, 1, 50}, 0, 0), 10);
    h = 5;
    EXPECT_EQ(JuxGetHdl(col, &h), 0);
    EXPECT_EQ(h, 5u);
}

TEST_F(WindowRelations, TheWindowOfAnObject) {
    Dat_hdl g = group(0, {0, 100, 0, 100});
    Dat_hdl b = button(g, {10, 20, 10, 20});
    Dat_hdl lb = list_box({1, 50, 1, 50}, 0, 0);
    Dat_hdl col = column(lb, 10);
    for (Dat_hdl obj : {window_, g, b, lb, col}) {
        Dat_hdl w = 0;
        ASSERT_EQ(JuxGetWindow(obj, &w), 1);
        EXPECT_EQ(w, window_);
    }
    Dat_hdl wg = 0;
    ASSERT_EQ(JuxGetWindowGroup(window_, &wg), 1);
    EXPECT_EQ(wg, jux_application.data->window_group);
    int16_t main = 7;
    ASSERT_EQ(JuxGetIsMain(window_, &main), 1);
    EXPECT_EQ(main, 1);
    // A button has no Window part: the selection's report, 0, the output
    // as it was.
    main = 7;
    EXPECT_EQ(JuxGetIsMain(b, &main), 0);
    EXPECT_EQ(main, 7);
    EXPECT_NE(log_lines().back().find(") is not supported!"), std::string::npos);
}

TEST_F(WindowRelations, ARangeKeepsTheLow16BitsAndRepaintsOnlyAVisibleBar) {
    Dat_hdl shown = scroll_bar(0, {30, 46, 10, 90});
    Dat_hdl hidden = scroll_bar(0, {60, 76, 10, 90});
    // The library's flag says hidden; the native window is still shown, so
    // only the redraw flag keeps it from painting.
    widget(hidden)->visible = 0;
    pump();
    for (Dat_hdl bar : {shown, hidden}) {
        uint16_t hwnd = static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd;
        win::host::clear_message_log();
        win::host::log_messages(true);
        ASSERT_EQ(JuxSetRange(bar, 0, 70000), 1);
        win::host::log_messages(false);
        int paints = 0;
        for (const auto &m : win::host::message_log()) paints += m.hwnd == hwnd && m.message == win::WM_PAINT;
        EXPECT_EQ(paints, bar == shown ? 1 : 0);
        int32_t lo = 7, hi = 7;
        ASSERT_EQ(JuxGetRange(bar, &lo, &hi), 1);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 4464);
        int16_t nlo = 0, nhi = 0;
        win::GetScrollRange(hwnd, win::SB_CTL, &nlo, &nhi);
        EXPECT_EQ(nhi, 4464);
    }
    ASSERT_EQ(JuxSetRange(shown, -70000, -1), 1);
    int32_t lo = 0, hi = 0;
    JuxGetRange(shown, &lo, &hi);
    EXPECT_EQ(lo, -4464);  // the low 16 bits of -70000, sign-extended
    EXPECT_EQ(hi, -1);
}

TEST_F(WindowRelations, AFreedCurrentWindowIsNoLongerFound) {
    uint16_t hwnd = rec(window_)->hwnd;
    ASSERT_EQ(jux_free_(window_), 1);
    window_ = 0;
    Dat_hdl out = 5;
    ASSERT_EQ(JuxGetWindowObj(app_, hwnd, &out), 1);
    EXPECT_EQ(out, 0u);
    uint16_t h = 7;
    ASSERT_EQ(JuxGetHwnd(app_, &h), 1);
    EXPECT_EQ(h, 0);
}

}  // namespace
