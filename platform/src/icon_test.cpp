// Minimized windows: the icon along the bottom of the screen with its
// title, how it is painted, the slots of several icons, and the double
// click that restores a window to where it was.
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

const char *const kRows[] = {
    "  ####  ", " #RRRR# ", "#RRRRRR#", "#RRGGRR#", "#RRGGRR#", "#RRRRRR#", " #RRRR# ", "  ####  ",
};
const host::ArtColor kColors[] = {{' ', host::kClear}, {'#', 0x000000}, {'R', 0xFF0000}, {'G', 0x00FF00}};
const host::PixelArt kArt = {8, 8, 4, kColors, 4, kRows};

class Icons : public PlatformTest {
protected:
    HICON icon = 0;
    void SetUp() override {
        PlatformTest::SetUp();
        const host::ResourceDef def = {RT_ICON, MAKEINTRESOURCE(1), &kArt, nullptr, 0};
        ASSERT_EQ(host::add_resources(0x51, &def, 1), 1);
        icon = LoadIcon(0x51, MAKEINTRESOURCE(1));
        ASSERT_NE(icon, 0);
    }
    HWND iconic_window(const char *title, int16_t x = 100) {
        HWND h = make_window(title, x, 60, 240, 160);
        SetClassWord(h, GCW_HICON, icon);
        host::pump_until_idle();
        return h;
    }
    std::vector<std::pair<WPARAM, LPARAM>> sizes_of(HWND h) const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto &m : host::message_log())
            if (m.hwnd == h && m.message == WM_SIZE) out.push_back({m.wParam, m.lParam});
        return out;
    }
};

TEST_F(Icons, AMinimizedWindowIsItsIconWithItsTitleAndADoubleClickRestoresIt) {
    HWND h = iconic_window("Shapes");
    RECT before, client;
    GetWindowRect(h, &before);
    GetClientRect(h, &client);
    host::clear_message_log();
    ShowWindow(h, SW_MINIMIZE);
    host::pump_until_idle();
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(sizes_of(h), (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_MINIMIZED, 0}}));
    RECT slot;
    GetWindowRect(h, &slot);
    EXPECT_EQ(slot.left, 0);
    EXPECT_EQ(slot.bottom, host::screen_height()) << "along the bottom of the screen";
    auto log = names(h);
    EXPECT_NE(std::find(log.begin(), log.end(), "0x0027"), log.end()) << "WM_ICONERASEBKGND";
    EXPECT_NE(std::find(log.begin(), log.end(), "0x0026"), log.end()) << "WM_PAINTICON";
    EXPECT_EQ(std::find(log.begin(), log.end(), "WM_PAINT"), log.end()) << "the program draws no client";
    // the icon at the top of its slot, drawn through its mask on the desktop
    POINT o{0, 0};
    ClientToScreen(h, &o);
    COLORREF desk = GetSysColor(COLOR_BACKGROUND);
    EXPECT_EQ(host::screen_color(o.x, o.y), desk) << "transparent corner";
    EXPECT_EQ(host::screen_color(int16_t(o.x + 1), int16_t(o.y + 1)), RGB(0, 0, 0));
    EXPECT_EQ(host::screen_color(int16_t(o.x + 2), int16_t(o.y + 2)), RGB(255, 0, 0));
    EXPECT_EQ(host::screen_color(int16_t(o.x + 3), int16_t(o.y + 3)), RGB(0, 255, 0));
    // its title below it, in the window text colour (it is not active)
    RECT title{slot.left, int16_t(o.y + 34), slot.right, slot.bottom};
    EXPECT_GT(host::count_color(title, GetSysColor(COLOR_WINDOWTEXT)), 15);
    // where the window was, the desktop shows
    EXPECT_EQ(host::screen_color(int16_t(before.left + 50), int16_t(before.top + 60)), desk);
    // a double click on the icon brings the window back as it was
    host::clear_message_log();
    host::click(int16_t(o.x + 4), int16_t(o.y + 4));
    host::click(int16_t(o.x + 4), int16_t(o.y + 4));
    host::pump_until_idle();
    EXPECT_FALSE(IsIconic(h));
    RECT after;
    GetWindowRect(h, &after);
    EXPECT_TRUE(EqualRect(&after, &before));
    auto sizes = sizes_of(h);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().first, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(DWORD(sizes.back().second)), client.right);
    EXPECT_EQ(HIWORD(DWORD(sizes.back().second)), client.bottom);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_NE(host::screen_color(int16_t(before.left + 50), int16_t(before.top + 60)), desk);
}

TEST_F(Icons, IconsTakeSlotsOfTheirOwnAndAClassWithoutIconPaintsItsOwn) {
    HWND a = iconic_window("A", 20), b = iconic_window("B", 300);
    HWND plain = make_window("plain", 60, 200, 200, 100, 0, 0, CS_HREDRAW);  // a class of no icon
    bool paintedIconic = false;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (hw == plain && m == WM_PAINT && IsIconic(plain)) paintedIconic = true;
        return false;
    };
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    ShowWindow(plain, SW_SHOWMINIMIZED);
    host::pump_until_idle();
    RECT ra, rb, rp;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    GetWindowRect(plain, &rp);
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(rb.left, ra.right);
    EXPECT_EQ(rp.left, rb.right);
    EXPECT_TRUE(paintedIconic);
    // a window minimized while maximized comes back maximized
    ShowWindow(a, SW_RESTORE);
    ShowWindow(a, SW_SHOWMAXIMIZED);
    RECT maxed;
    GetWindowRect(a, &maxed);
    ShowWindow(a, SW_MINIMIZE);
    host::clear_message_log();
    ShowWindow(a, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(a));
    RECT back;
    GetWindowRect(a, &back);
    EXPECT_TRUE(EqualRect(&back, &maxed));
    EXPECT_EQ(sizes_of(a).back().first, SIZE_MAXIMIZED);
    // showing an icon leaves it an icon
    ShowWindow(b, SW_SHOW);
    EXPECT_TRUE(IsIconic(b));
}

}  // namespace
