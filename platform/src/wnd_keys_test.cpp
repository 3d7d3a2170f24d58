// System keys: what Alt, F10 and a missing focus make of key presses, the
// characters TranslateMessage adds, and Alt+F4.
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

class Keys : public PlatformTest {
protected:
    struct Got {
        UINT msg;
        WPARAM wp;
        bool alt;  // the context bit: Alt is down
        bool operator==(const Got &o) const { return msg == o.msg && wp == o.wp && alt == o.alt; }
    };
    void SetUp() override {
        PlatformTest::SetUp();
        g_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
            if (m >= WM_KEYDOWN && m <= WM_SYSCHAR && m != WM_DEADCHAR)
                got.push_back({m, wp, (DWORD(lp) & (1u << 29)) != 0});
            if (m == WM_CLOSE) closed.push_back(h);
            if (m == WM_SYSCOMMAND) syscommands.push_back(wp);
            return false;
        };
        main = make_window("Main", 20, 20, 300, 200);
        got.clear();
    }
    HWND main = 0;
    std::vector<Got> got;
    std::vector<HWND> closed;
    std::vector<WPARAM> syscommands;
};

TEST_F(Keys, AltFtenAndNoFocusMakeSystemKeys) {
    struct Case {
        const char *what;
        std::vector<std::pair<bool, WPARAM>> keys;  // down?, key
        bool focus;
        std::vector<Got> want;
    } cases[] = {
        {"a plain key",
         {{true, 'F'}, {false, 'F'}},
         true,
         {{WM_KEYDOWN, 'F', false}, {WM_CHAR, 'f', false}, {WM_KEYUP, 'F', false}}},
        {"Alt+F",
         {{true, VK_MENU}, {true, 'F'}, {false, 'F'}, {false, VK_MENU}},
         true,
         {{WM_SYSKEYDOWN, VK_MENU, true},
          {WM_SYSKEYDOWN, 'F', true},
          {WM_SYSCHAR, 'f', true},
          {WM_SYSKEYUP, 'F', true},
          {WM_SYSKEYUP, VK_MENU, false}}},
        {"F10",
         {{true, VK_F10}, {false, VK_F10}},
         true,
         {{WM_SYSKEYDOWN, VK_F10, false}, {WM_SYSKEYUP, VK_F10, false}}},
        {"Ctrl+Alt+F is no system key",
         {{true, VK_CONTROL}, {true, VK_MENU}, {true, 'F'}, {false, 'F'}, {false, VK_MENU}, {false, VK_CONTROL}},
         true,
         {{WM_KEYDOWN, VK_CONTROL, false},
          {WM_KEYDOWN, VK_MENU, true},
          {WM_KEYDOWN, 'F', true},
          {WM_CHAR, 6, true},
          {WM_KEYUP, 'F', true},
          {WM_KEYUP, VK_MENU, false},
          {WM_KEYUP, VK_CONTROL, false}}},
        {"no focus: to the active window",
         {{true, 'F'}, {false, 'F'}},
         false,
         {{WM_SYSKEYDOWN, 'F', false}, {WM_SYSCHAR, 'f', false}, {WM_SYSKEYUP, 'F', false}}},
    };
    for (const Case &c : cases) {
        SetFocus(c.focus ? main : 0);
        got.clear();
        for (auto [down, vk] : c.keys)
            if (down)
                host::key_down(vk);
            else
                host::key_up(vk);
        host::pump_until_idle();
        EXPECT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < std::min(got.size(), c.want.size()); ++i) {
            EXPECT_EQ(host::message_name(got[i].msg), host::message_name(c.want[i].msg)) << c.what << " #" << i;
            EXPECT_EQ(got[i].wp, c.want[i].wp) << c.what << " #" << i;
            EXPECT_EQ(got[i].alt, c.want[i].alt) << c.what << " #" << i;
        }
    }
    // Alt+F and F10 ask for the menu bar (the window has none, so nothing opens)
    EXPECT_EQ(syscommands, (std::vector<WPARAM>{SC_KEYMENU, SC_KEYMENU}));
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(Keys, AltF4ClosesTheTopLevelWindowAlsoFromAFocusedChild) {
    HWND child = make_window("", 10, 10, 50, 20, WS_CHILD | WS_VISIBLE, main);
    SetFocus(child);
    host::key_down(VK_MENU);
    host::key_press(VK_F4);
    host::key_up(VK_MENU);
    host::pump_until_idle();
    EXPECT_EQ(closed, (std::vector<HWND>{main}));
    EXPECT_EQ(syscommands, (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_FALSE(IsWindow(main));
    // F4 without Alt closes nothing
    HWND other = make_window("Other", 20, 20, 300, 200);
    host::key_press(VK_F4);
    host::pump_until_idle();
    EXPECT_TRUE(IsWindow(other));
}

}  // namespace

// GetAsyncKeyState reads the keys as the input arrives, before any
// message is taken from the queue: bit 15 while the key is down, bit 0
// once for a press since the last call.  GetKeyState follows the messages.
TEST_F(Keys, TheAsynchronousStateFollowsTheInputAsItArrives) {
    SetFocus(main);
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), 0);
    host::key_down(VK_PAUSE);
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), int16_t(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), int16_t(0x8000));
    EXPECT_EQ(GetKeyState(VK_PAUSE) & 0x8000, 0);
    host::key_up(VK_PAUSE);
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), 0);
    // Pressed and released between two calls: the press is still told.
    host::key_down(VK_PAUSE);
    host::key_up(VK_PAUSE);
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_PAUSE), 0);
    host::mouse_down(50, 50);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000);
    host::mouse_up(50, 50);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    host::pump_until_idle();
    EXPECT_EQ(got.size(), 4u);
}
