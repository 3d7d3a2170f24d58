// The screen's size and the display's focus, headless: a new screen size
// reaches the metrics, maximized windows and every pixel; the focus going
// away and coming back deactivates and activates the program.
#include "platform_testing.h"

using namespace win;

namespace {

class Screen : public plat_test::PlatformTest {};

TEST_F(Screen, ANewSizeReachesTheMetricsTheMaximizedWindowsAndEveryPixel) {
    HWND big = make_window("Big", 10, 10, 300, 200);
    HWND small = make_window("Small", 40, 40, 120, 90);
    ShowWindow(big, SW_SHOWMAXIMIZED);
    host::pump_until_idle();
    host::clear_message_log();
    host::resize_screen(800, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640) << "the queue takes the new size";
    host::pump_until_idle();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(host::screen_width(), 800);
    // the maximized window got WM_SIZE with the new client size
    RECT rc;
    GetClientRect(big, &rc);
    EXPECT_EQ(rc.right, 800);
    bool sized = false;
    for (const host::LoggedMsg &m : host::message_log())
        if (m.hwnd == big && m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED && LOWORD(DWORD(m.lParam)) == 800)
            sized = true;
    EXPECT_TRUE(sized);
    // the other window keeps its place and size
    RECT wr;
    GetWindowRect(small, &wr);
    EXPECT_EQ(wr.left, 40);
    EXPECT_EQ(wr.right - wr.left, 120);
    // nothing black is left: the gained part shows the maximized window
    RECT gained{640, 480, 800, 600};
    EXPECT_EQ(host::count_color(gained, RGB(0, 0, 0)), 0);
    EXPECT_EQ(host::count_color(gained, GetSysColor(COLOR_WINDOW)), 160 * 120);
    // smaller again: the window shrinks with the screen
    host::resize_screen(500, 400);
    host::pump_until_idle();
    GetClientRect(big, &rc);
    EXPECT_EQ(rc.right, 500);
    // sizes out of range are brought into it
    host::resize_screen(10, 20000);
    host::pump_until_idle();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 64);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 8192);
}

TEST_F(Screen, TheDisplaysFocusDeactivatesAndActivatesTheProgram) {
    HWND a = make_window("A", 10, 10, 200, 150);
    HWND b = make_window("B", 100, 100, 200, 150);
    HWND child = make_window("", 5, 5, 50, 20, WS_CHILD | WS_VISIBLE, b);
    SetFocus(child);
    host::pump_until_idle();
    ASSERT_EQ(GetActiveWindow(), b);
    host::clear_message_log();
    host::focus_display(false);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
    auto has = [&](HWND h, UINT msg, WPARAM wp) {
        for (const host::LoggedMsg &m : host::message_log())
            if (m.hwnd == h && m.message == msg && m.wParam == wp) return true;
        return false;
    };
    EXPECT_TRUE(has(b, WM_NCACTIVATE, FALSE));
    EXPECT_TRUE(has(b, WM_ACTIVATE, WA_INACTIVE));
    EXPECT_TRUE(has(a, WM_ACTIVATEAPP, FALSE));
    EXPECT_TRUE(has(b, WM_ACTIVATEAPP, FALSE));
    EXPECT_TRUE(has(child, WM_KILLFOCUS, 0));
    host::focus_display(false);  // twice: nothing more
    host::clear_message_log();
    host::pump_until_idle();
    EXPECT_TRUE(host::message_log().empty());
    host::focus_display(true);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), child) << "the focus it had comes back";
    EXPECT_TRUE(has(a, WM_ACTIVATEAPP, TRUE));
    EXPECT_TRUE(has(b, WM_ACTIVATE, WA_ACTIVE));
    // a key while the program counts as inactive: the display gave it the keys
    host::focus_display(false);
    host::key_press('X', 'x');
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), b);
    // the window that was active is gone when the focus comes back: the next one
    host::focus_display(false);
    host::pump_until_idle();
    DestroyWindow(b);
    host::focus_display(true);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), a);
}

}  // namespace
