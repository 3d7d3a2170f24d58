// Menus: items by command and by position, the bar under the caption and
// the client it takes, the look of the bar, and the menu loop driven by the
// mouse and the keys (its messages, grayed items, mnemonics) and by a
// program that destroys what it tracks.
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// Builds a small File and Edit menu and checks it first through direct calls on menu handles, then
// through a live window. In the interactive tests input is queued with the host and
// pump_until_idle() runs it, so the modal menu loop runs inside that pump. A test gets control
// back during the loop only through g_handler, where WM_ENTERIDLE marks the moment to look at the
// screen or queue the next input. Results are then read from the message log, which is cleared
// just before the input so that setup traffic does not count.
constexpr UINT kNew = 2, kOpen = 3, kExit = 4, kUndo = 5, kCut = 7, kCopy = 8, kPaste = 9;

class Menus : public PlatformTest {
protected:
    // Zero until build() runs; a further build() overwrites them with new handles, as happens for
    // each case of the destruction test.
    HMENU bar = 0, file = 0, edit = 0;
    // Positions count the separator: in edit, Undo is 0, the separator 1, Cut 2, Copy 3 and Paste
    // 4. On the bar File is 0 and Edit is 1. The tests rely on this order.
    void build() {
        bar = CreateMenu();
        file = CreatePopupMenu();
        edit = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kNew, "&New");
        AppendMenu(file, MF_STRING, kOpen, "&Open...");
        AppendMenu(file, MF_STRING, kExit, "E&xit");
        AppendMenu(edit, MF_STRING | MF_GRAYED, kUndo, "&Undo");
        AppendMenu(edit, MF_SEPARATOR, 0, nullptr);
        AppendMenu(edit, MF_STRING, kCut, "Cu&t");
        AppendMenu(edit, MF_STRING, kCopy, "&Copy");
        AppendMenu(edit, MF_STRING, kPaste, "&Paste");
        AppendMenu(bar, MF_POPUP, file, "&File");
        AppendMenu(bar, MF_POPUP, edit, "&Edit");
    }
    // Pumps once the bar is attached, so pending creation and paint work is done before a test
    // clears the log or queues input.
    HWND window_with_bar() {
        build();
        HWND h = make_window("Bar", 20, 20, 300, 200);
        EXPECT_TRUE(SetMenu(h, bar));
        host::pump_until_idle();
        return h;
    }
    // Screen points: the bar's items, and the items of the pop-up under the first.
    POINT bar_point(HWND h, int16_t dx) {
        // The client's origin lies just below the bar. The bar is 18 pixels high, so 9 pixels
        // above the origin is its middle; the 4 steps over the window frame. dx 10 falls on File
        // and dx 54 on Edit.
        POINT p{0, 0};
        ClientToScreen(h, &p);
        RECT w;
        GetWindowRect(h, &w);
        return POINT{int16_t(w.left + 4 + dx), int16_t(p.y - 9)};
    }
    // dx is the left edge of the title, 0 for File and 44 for Edit, because a pop-up opens flush
    // with its title. The 1 skips the pop-up's border and the 9 goes to the middle of an 18-pixel
    // row: index 1 gives 1 + 18 + 9 = 28 pixels below the client's top. Each row above the wanted
    // one is counted as 18 pixels.
    POINT item_point(HWND h, int16_t dx, int16_t index) {
        POINT p{0, 0};
        ClientToScreen(h, &p);
        RECT w;
        GetWindowRect(h, &w);
        return POINT{int16_t(w.left + 4 + dx + 20), int16_t(p.y + 1 + index * 18 + 9)};
    }
    // Gathers the ids from the whole log, whatever window got them, so a command sent to the wrong
    // window or sent twice shows up too.
    std::vector<UINT> commands() const {
        std::vector<UINT> out;
        for (const auto &m : host::message_log())
            if (m.message == WM_COMMAND) out.push_back(m.wParam);
        return out;
    }
    // Keeps the order of arrival and drops other menu traffic such as WM_MENUSELECT and
    // WM_ENTERIDLE, whose number depends on how the loop runs.
    std::vector<std::string> menu_messages(HWND h) const {
        std::vector<std::string> out;
        for (const auto &m : host::message_log())
            if (m.hwnd == h &&
                (m.message == WM_INITMENU || m.message == WM_INITMENUPOPUP || m.message == WM_COMMAND))
                out.push_back(host::message_name(m.message));
        return out;
    }
};

TEST_F(Menus, ItemsAreFoundByCommandThroughThePopupsOrByPosition) {
    build();
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetSubMenu(bar, 1), edit);
    EXPECT_EQ(GetSubMenu(bar, 2), 0);
    EXPECT_EQ(GetMenuItemID(file, 1), kOpen);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFu) << "a pop-up has no id";
    char buf[16];
    // The length counts the ampersand but not the terminating null. The search starts at the bar,
    // though the item is in file.
    EXPECT_EQ(GetMenuString(bar, kOpen, buf, sizeof buf, MF_BYCOMMAND), 8);
    EXPECT_STREQ(buf, "&Open...");
    // A 4-byte buffer holds three characters and the null, so "&Edit" is cut to "&Ed" and 3 is
    // returned.
    EXPECT_EQ(GetMenuString(bar, 1, buf, 4, MF_BYPOSITION), 3);
    EXPECT_STREQ(buf, "&Ed");
    EXPECT_EQ(GetMenuState(bar, kUndo, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(MF_POPUP | (3 << 8))) << "its item count in the high byte";
    // enabling gives the state before
    EXPECT_EQ(EnableMenuItem(bar, kUndo, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, kUndo, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    // Masked because a pop-up's state also carries its item count in the high byte, 5 for edit.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    // ids and positions that are not there
    struct Bad {
        const char *what;
        UINT id;
        UINT flags;
    };
    const Bad bad[] = {{"no such command", 99, MF_BYCOMMAND},
                       {"past the end", 2, MF_BYPOSITION},
                       {"far past the end", 0xFFFF, MF_BYPOSITION}};
    // Each call has its own failure value: -1, 0xFFFF, 0 or FALSE. This runs before the real
    // deletions, which count on the menus still being whole.
    for (const Bad &b : bad) {
        EXPECT_EQ(EnableMenuItem(bar, b.id, b.flags | MF_GRAYED), -1) << b.what;
        EXPECT_EQ(GetMenuState(bar, b.id, b.flags), 0xFFFFu) << b.what;
        EXPECT_EQ(GetMenuString(bar, b.id, buf, sizeof buf, b.flags), 0) << b.what;
        EXPECT_FALSE(DeleteMenu(bar, b.id, b.flags)) << b.what;
    }
    EXPECT_EQ(GetMenuItemID(file, -1), 0xFFFFu);
    EXPECT_EQ(GetMenuItemCount(0x7777), -1);
    // deleting: by command inside a pop-up, by position with the pop-up it holds
    EXPECT_TRUE(DeleteMenu(bar, kNew, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(file), 2);
    // RemoveMenu only detaches the pop-up, so edit no longer goes with the bar and has to be
    // destroyed by its own handle below. DeleteMenu at position 0 then takes file along with its
    // item.
    EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(edit), 5) << "removed, not destroyed";
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(file), -1) << "the pop-up went with it";
    EXPECT_EQ(GetMenuItemCount(bar), 0);
    EXPECT_TRUE(DestroyMenu(edit));
    EXPECT_FALSE(DestroyMenu(edit));
}

TEST_F(Menus, WhatAMenuCannotHoldIsRefused) {
    build();
    HMENU inner = CreatePopupMenu();
    AppendMenu(file, MF_POPUP, inner, "&More");
    // file already holds inner, so this would close a cycle, and a walk down through the pop-ups,
    // as for a search by command, could go round without end.
    EXPECT_FALSE(AppendMenu(inner, MF_POPUP, file, "&Loop")) << "a pop-up that holds the menu";
    EXPECT_FALSE(AppendMenu(file, MF_POPUP, file, "&Self"));
    EXPECT_FALSE(AppendMenu(file, MF_POPUP, 0x7777, "&Nothing"));
    EXPECT_FALSE(AppendMenu(file, MF_STRING, 20, nullptr));
    EXPECT_FALSE(AppendMenu(file, MF_BITMAP, 21, "x"));
    EXPECT_FALSE(AppendMenu(file, MF_OWNERDRAW, 22, "x"));
    EXPECT_FALSE(AppendMenu(0x7777, MF_STRING, 23, "x"));
    // The three items of build() plus "&More": none of the refused calls left a partial item
    // behind.
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 30, "&First"));
    // By command, the new item goes in front of the one named. The order is now First, New, Open,
    // Before Exit, Exit, More, which puts id 31 at position 3.
    EXPECT_TRUE(InsertMenu(file, kExit, MF_BYCOMMAND | MF_STRING, 31, "Before E&xit"));
    EXPECT_EQ(GetMenuItemID(file, 0), 30u);
    EXPECT_EQ(GetMenuItemID(file, 3), 31u);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(inner), -1) << "destroyed with the menus that held it";
}

TEST_F(Menus, ABarTakesSmCyMenuOfTheClientAndGoesWithItsWindow) {
    build();
    std::vector<std::pair<WPARAM, LPARAM>> sizes;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
        if (m == WM_SIZE) sizes.push_back({wp, lp});
        return false;
    };
    HWND h = make_window("Bar", 20, 20, 300, 200);
    RECT before, after;
    GetClientRect(h, &before);
    // Drops the sizes recorded while the window was created, so the single entry expected below
    // can only come from SetMenu.
    sizes.clear();
    EXPECT_TRUE(SetMenu(h, bar));
    EXPECT_EQ(GetMenu(h), bar);
    GetClientRect(h, &after);
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 18);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(HIWORD(DWORD(sizes[0].second)), after.bottom);
    // the bar and its look, under the caption
    host::pump_until_idle();
    POINT c{0, 0};
    ClientToScreen(h, &c);
    RECT wr;
    GetWindowRect(h, &wr);
    int16_t barTop = int16_t(c.y - 18);
    EXPECT_EQ(host::screen_color(int16_t(wr.right - 10), int16_t(barTop - 1)), RGB(0, 0, 0))
        << "the caption's line";
    // The bar's 18 rows are 17 in the menu colour and one black line at c.y - 1. The column 10
    // pixels from the right edge is clear of both titles.
    for (int16_t y = barTop; y < c.y - 1; ++y)
        EXPECT_EQ(host::screen_color(int16_t(wr.right - 10), y), GetSysColor(COLOR_MENU)) << y;
    EXPECT_EQ(host::screen_color(int16_t(wr.right - 10), int16_t(c.y - 1)), RGB(0, 0, 0))
        << "the line above the client";
    RECT file_item{int16_t(wr.left + 4), barTop, int16_t(wr.left + 40), int16_t(c.y - 1)};
    EXPECT_GT(host::count_color(file_item, GetSysColor(COLOR_MENUTEXT)), 20) << "the title's text";
    // a grayed title in gray text
    EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED);
    RECT edit_item{int16_t(wr.left + 44), barTop, int16_t(wr.left + 90), int16_t(c.y - 1)};
    EXPECT_GT(host::count_color(edit_item, GetSysColor(COLOR_GRAYTEXT)), 20);
    // Gray text must replace the normal text, not be drawn over what is left of it.
    EXPECT_EQ(host::count_color(edit_item, GetSysColor(COLOR_MENUTEXT)), 0);
    // a press on the bar hits the menu
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(WORD(wr.left + 10), WORD(barTop + 5))), HTMENU);
    // refusals: a child, a made-up menu
    HWND child = make_window("", 0, 0, 20, 20, WS_CHILD | WS_VISIBLE, h);
    EXPECT_FALSE(SetMenu(child, file));
    EXPECT_FALSE(SetMenu(h, 0x7777));
    EXPECT_EQ(GetMenu(h), bar);
    EXPECT_EQ(CreateWindow("TestWnd0", "x", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0x7777, 0, nullptr), 0);
    // taking the bar away gives the room back
    sizes.clear();
    EXPECT_TRUE(SetMenu(h, 0));
    GetClientRect(h, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(GetMenuItemCount(bar), 2) << "SetMenu does not destroy the old bar";
    // destroying the bar while it shows leaves no stale bar; destroying the window destroys its bar
    SetMenu(h, bar);
    // Destroying a menu that is attached must also clear it from the window and give the 18 rows
    // back, or GetMenu would return a dead handle.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenu(h), 0);
    GetClientRect(h, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    HMENU other = CreateMenu();
    SetMenu(h, other);
    DestroyWindow(h);
    EXPECT_EQ(GetMenuItemCount(other), -1);
}

TEST_F(Menus, AClickOnATitleThenOnAnItemSendsTheMenuMessagesAndPostsItsCommand) {
    HWND h = window_with_bar();
    int idles = 0;
    bool popupShown = false;
    g_handler = [&](HWND hw, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
        if (hw == h && m == WM_ENTERIDLE) {
            EXPECT_EQ(wp, MSGF_MENU);
            // The low word of lParam is the window of the deepest open pop-up.
            HWND popup = HWND(LOWORD(DWORD(lp)));
            // The click is queued on the first idle only. By then the release of the opening click
            // has been handled; it fell on a title, which leaves the menu open.
            if (idles++ == 0) {
                // The pop-up is shown without activation, so the owner has to stay the active
                // window.
                popupShown = IsWindowVisible(popup) && GetActiveWindow() == h;
                // the pop-up lies under the title, on top; "Open..." gets the click
                POINT o = item_point(h, 0, 1);
                EXPECT_EQ(WindowFromPoint(o), popup);
                RECT pr;
                GetWindowRect(popup, &pr);
                EXPECT_GT(host::count_color(pr, GetSysColor(COLOR_MENUTEXT)), 60);
                host::click(o.x, o.y);
            }
        }
        return false;
    };
    host::clear_message_log();
    POINT f = bar_point(h, 10);
    host::click(f.x, f.y);
    host::pump_until_idle();
    EXPECT_TRUE(popupShown);
    // WM_COMMAND comes last because the loop posts it after it has closed the pop-ups and released
    // the capture.
    EXPECT_EQ(menu_messages(h), seq({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
    EXPECT_EQ(commands(), std::vector<UINT>{kOpen});
    for (const auto &m : host::message_log())
        if (m.message == WM_INITMENUPOPUP) {
            EXPECT_EQ(m.wParam, file);
            EXPECT_EQ(LOWORD(DWORD(m.lParam)), 0);
        }
    // the pop-up is gone and the client shows again
    POINT o = item_point(h, 0, 1);
    // The same point that hit the pop-up during the loop now hits the owner, so the pop-up window
    // is really gone.
    EXPECT_EQ(WindowFromPoint(o), h);
}

TEST_F(Menus, AGrayedItemCannotBeChosenAndEscapeLeavesWithoutACommand) {
    HWND h = window_with_bar();
    int idles = 0;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (hw == h && m == WM_ENTERIDLE) {
            // Each idle means the previous input left the loop running. The click on Undo chooses
            // nothing, the first Escape closes the pop-up, and the second ends the loop from the
            // bar, which gives exactly three.
            ++idles;
            if (idles == 1) {
                POINT u = item_point(h, 44, 0);  // Edit's Undo, grayed
                host::click(u.x, u.y);
            } else if (idles == 2) {
                host::key_press(VK_ESCAPE);  // the pop-up closes, the bar stays selected
            } else if (idles == 3) {
                host::key_press(VK_ESCAPE);
            }
        }
        return false;
    };
    host::clear_message_log();
    POINT e = bar_point(h, 54);
    host::click(e.x, e.y);
    host::pump_until_idle();
    EXPECT_EQ(idles, 3);
    EXPECT_EQ(commands(), std::vector<UINT>{});
    // A single WM_INITMENUPOPUP shows that neither the grayed click nor the first Escape opened
    // the pop-up again.
    EXPECT_EQ(menu_messages(h), seq({WM_INITMENU, WM_INITMENUPOPUP}));
}

TEST_F(Menus, TheKeysOpenMenusByMnemonicAltF10AndTheArrows) {
    window_with_bar();
    struct Case {
        const char *what;
        std::vector<std::pair<WPARAM, char>> keys;
        std::vector<UINT> commands;
    };
    // (vk, 0) presses a key; Alt is held between (VK_MENU, 'd') and (VK_MENU, 'u')
    const Case cases[] = {
        {"Alt+F, O", {{VK_MENU, 'd'}, {'F', 0}, {VK_MENU, 'u'}, {'O', 0}}, {kOpen}},
        {"Alt+E, P", {{VK_MENU, 'd'}, {'E', 0}, {VK_MENU, 'u'}, {'P', 0}}, {kPaste}},
        {"Alt alone, Down, Down, Enter", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, {kOpen}},
        // Down opens Edit on Undo (grayed, yet it can be selected); Down skips the separator
        {"F10, Right, Down, Down, Enter",
         {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
         {kCut}},
        {"Alt+E, U (grayed), Escape, Escape",
         {{VK_MENU, 'd'}, {'E', 0}, {VK_MENU, 'u'}, {'U', 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
         {}},
        {"Alt alone twice", {{VK_MENU, 0}, {VK_MENU, 0}}, {}},
        {"Alt+Q: no such menu", {{VK_MENU, 'd'}, {'Q', 0}, {VK_MENU, 'u'}}, {}},
    };
    // All keys of a case are queued before the pump, so the loop finds them waiting. In "Alt+F, O"
    // releasing Alt does not close the menu: the loop ends on that release only if Alt also went
    // down inside it. In "Alt alone twice" the second press does, so its release ends the loop.
    for (const Case &c : cases) {
        host::clear_message_log();
        // The counter runs on across the cases, so only the difference is compared.
        int32_t beeps = host::counters().beeps;
        for (auto [vk, how] : c.keys) {
            if (vk == VK_MENU && how == 'd')
                host::key_down(VK_MENU);
            else if (vk == VK_MENU && how == 'u')
                host::key_up(VK_MENU);
            else
                host::key_press(vk);
        }
        host::pump_until_idle();
        EXPECT_EQ(commands(), c.commands) << c.what;
        // The beep is checked only for cases whose label contains "no such", so the wording of the
        // label matters here.
        if (std::string(c.what).find("no such") != std::string::npos) {
            EXPECT_EQ(host::counters().beeps, beeps + 1) << c.what;
        }
        EXPECT_EQ(GetCapture(), 0) << c.what << ": the loop has ended";
    }
}

TEST_F(Menus, AMenuOrWindowDestroyedWhileItIsTrackedEndsTheLoop) {
    struct Case {
        const char *what;
        // Selects which object the handler destroys and at which message; the numbers are matched
        // in the handler below.
        int kind;
    };
    const Case cases[] = {{"the bar in WM_INITMENU", 0},
                          {"the pop-up in WM_INITMENUPOPUP", 1},
                          {"the bar while the pop-up is open", 2},
                          {"the window while the pop-up is open", 3}};
    for (const Case &c : cases) {
        HWND h = window_with_bar();
        HMENU b = bar, f = file;
        g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT *) {
            if (hw != h) return false;
            // WM_INITMENU is sent before the capture is taken and before a title is selected, so
            // the loop must find the bar gone without having started.
            if (c.kind == 0 && m == WM_INITMENU) DestroyMenu(b);
            // open_popup() looks the menu up again after this message and gives up, so no pop-up
            // window is made and the bar stays attached.
            if (c.kind == 1 && m == WM_INITMENUPOPUP) DestroyMenu(f);
            // Here a pop-up window is already open; the check after WM_ENTERIDLE ends the loop,
            // and its closing steps destroy that window.
            if (c.kind == 2 && m == WM_ENTERIDLE) DestroyMenu(b);
            if (c.kind == 3 && m == WM_ENTERIDLE) DestroyWindow(h);
            return false;
        };
        host::clear_message_log();
        POINT p = bar_point(h, 10);
        host::click(p.x, p.y);
        host::pump_until_idle();
        EXPECT_EQ(commands(), std::vector<UINT>{}) << c.what;
        EXPECT_EQ(GetCapture(), 0) << c.what;
        if (c.kind == 3)
            EXPECT_FALSE(IsWindow(h)) << c.what;
        else
            EXPECT_EQ(GetMenu(h), c.kind == 1 ? b : HMENU(0)) << c.what;
        // The handler refers to this iteration's locals, so it is dropped before they go and
        // before the window is destroyed.
        g_handler = nullptr;
        if (IsWindow(h)) DestroyWindow(h);
        // no pop-up is left on the screen
        HWND top = GetTopWindow(0);
        // A leftover pop-up would be the visible window at the top of the order.
        EXPECT_TRUE(top == 0 || !IsWindowVisible(top)) << c.what;
    }
}

}  // namespace
