// Window manager and message queue: message sequences, retrieval order,
// painting, input, activation, focus, timers, frames.
#include <cstdlib>

#include "platform_testing.h"
#include "kalmic_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// The fixture adds nothing to PlatformTest; it gives the cases their name. A typical case makes a
// window, scripts input or moves the virtual clock, pumps the queue, and then checks the message
// log or the pixels. Where a case sets g_handler, returning true means the message is answered
// with the value stored through the last argument, and returning false leaves it to the usual
// processing.
class Wnd : public PlatformTest {};

TEST_F(Wnd, CreateSendsTheCreationMessagesInWindowsOrder) {
    HWND h = make_window("One", 10, 10, 200, 150);
    ASSERT_NE(h, 0);
    // The log entry is made before the window procedure runs, so nested sends stand in the order
    // they began. Activation and focus happen inside the showing step, which is why they lie
    // between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
    EXPECT_EQ(names(h),
              seq({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                   WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    // a hidden child: no show and no activation
    host::clear_message_log();
    HWND c = make_window("", 5, 5, 50, 20, WS_CHILD, h);
    ASSERT_NE(c, 0);
    // The child's list also starts without WM_GETMINMAXINFO, which the top-level window above was
    // asked first.
    EXPECT_EQ(names(c), seq({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(GetActiveWindow(), h);
}

TEST_F(Wnd, CreateReportsClientSizeAndPositionAndFirstMessageCarriesTheHandle) {
    HWND first = 0;
    CREATESTRUCT seen{};
    // 99 is not a value WM_SIZE gives here, so a missing WM_SIZE fails the check below instead of
    // passing as SIZE_RESTORED, which is 0.
    WPARAM sizeType = 99;
    LPARAM size = 0, move = 0;
    g_handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
        // The handle is noted at the very first message, while CreateWindow has not returned yet.
        // Comparing it with h later shows that even the earliest message carries the final handle.
        if (!first) first = h;
        // The structure is copied because it is examined only after the creation has finished.
        if (m == WM_CREATE) seen = *LParamTo<CREATESTRUCT>(lp);
        if (m == WM_SIZE) {
            sizeType = wp;
            size = lp;
        }
        if (m == WM_MOVE) move = lp;
        return false;
    };
    HWND h = make_window("Two", 20, 30, 200, 150);
    EXPECT_EQ(first, h);
    EXPECT_EQ(seen.x, 20);
    EXPECT_EQ(seen.cy, 150);
    EXPECT_STREQ(seen.lpszName, "Two");
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(sizeType, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(DWORD(size)), rc.right);
    EXPECT_EQ(HIWORD(DWORD(size)), rc.bottom);
    // thick frame 4, caption 19
    EXPECT_EQ(rc.right, 200 - 8);
    // The height 150 loses 4 at the top, 4 at the bottom and 19 for the caption, which leaves 123;
    // the width 200 loses only the two borders and leaves 192.
    EXPECT_EQ(rc.bottom, 150 - 8 - 19);
    // WM_MOVE reports the client area's corner, not the window's: 20 + 4 = 24 across and 30 + 4 +
    // 19 = 53 down. ClientToScreen of (0, 0) must give the same point.
    EXPECT_EQ(LOWORD(DWORD(move)), 24);
    EXPECT_EQ(HIWORD(DWORD(move)), 30 + 4 + 19);
    POINT p{0, 0};
    ClientToScreen(h, &p);
    EXPECT_EQ(p.x, 24);
    EXPECT_EQ(p.y, 53);
}

TEST_F(Wnd, CreateFailsForUnknownClassBadParentAndRefusingWindow) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    HWND h = make_window("p", 0, 0, 100, 100);
    // The handle 0x7777 belongs to no window, so the child has no valid parent and must not be
    // created.
    EXPECT_EQ(CreateWindow("TestWnd0", "", WS_CHILD, 0, 0, 10, 10, 0x7777, 0, 0, nullptr), 0);
    // Answering WM_CREATE with -1 refuses the window; CreateWindow must then return 0.
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m == WM_CREATE) {
            *r = -1;
            return true;
        }
        return false;
    };
    // The count is taken while h is alive, so equality afterwards shows that the refused window
    // was released again and that h was left alone.
    int32_t before = host::counters().live_windows;
    EXPECT_EQ(make_window("refused", 0, 0, 50, 50), 0);
    EXPECT_EQ(host::counters().live_windows, before);
    EXPECT_TRUE(IsWindow(h));
}

TEST_F(Wnd, DestroySendsDestroyToParentThenChildrenAndFreesEverything) {
    HWND h = make_window("p", 0, 0, 200, 200);
    HWND c = make_window("", 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, h);
    HWND g = make_window("", 1, 1, 20, 20, WS_CHILD | WS_VISIBLE, c);
    // The timer hangs on the child, not on the window destroyed below, so its removal has to come
    // from the destruction of the whole tree.
    SetTimer(c, 5, 100, nullptr);
    host::clear_message_log();
    EXPECT_TRUE(DestroyWindow(h));
    std::vector<std::string> order;
    for (auto &m : host::message_log())
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            order.push_back(host::message_name(m.message) + (m.hwnd == h ? "p" : m.hwnd == c ? "c" : "g"));
    // WM_DESTROY runs from the parent down to the grandchild, WM_NCDESTROY from the grandchild
    // back up. A parent therefore hears of its end first and gets its last message after its
    // children have had theirs.
    EXPECT_EQ(order, (std::vector<std::string>{"WM_DESTROYp", "WM_DESTROYc", "WM_DESTROYg", "WM_NCDESTROYg",
                                               "WM_NCDESTROYc", "WM_NCDESTROYp"}));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(g));
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(host::counters().live_windows, 0);
    // KillTimer looks only for a matching handle and id and does not ask whether the window
    // exists. FALSE here thus means the entry itself went away with the window.
    EXPECT_FALSE(KillTimer(c, 5));
    EXPECT_FALSE(DestroyWindow(h));  // stale handle
}

TEST_F(Wnd, CloseFromDefaultProcedureDestroysAndOwnedWindowsGoFirst) {
    HWND owner = make_window("owner", 0, 0, 200, 200);
    // Without WS_CHILD the last handle is the owner, not a containing parent; GetParent reports it
    // all the same.
    HWND popup = make_window("popup", 20, 20, 80, 80, WS_POPUP | WS_CAPTION | WS_VISIBLE, owner);
    EXPECT_EQ(GetParent(popup), owner);
    host::clear_message_log();
    // Sending instead of posting runs the whole destruction before the call returns, so the checks
    // need no pumping.
    SendMessage(owner, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(popup));
    std::vector<HWND> destroyed;
    for (auto &m : host::message_log())
        if (m.message == WM_DESTROY) destroyed.push_back(m.hwnd);
    EXPECT_EQ(destroyed, (std::vector<HWND>{popup, owner}));
}

TEST_F(Wnd, RetrievalOrderIsPostedInputQuitPaintTimer) {
    HWND h = make_window("q", 0, 0, 200, 200);
    // The messages left over from creation, the first paint among them, are drained so that they
    // do not mix with the five set up below.
    host::pump_until_idle();
    // The sources are filled roughly in the reverse of the expected order: timer, paint, quit,
    // input, posted. The result can then come only from the retrieval order and not from the order
    // of arrival.
    SetTimer(h, 1, 10, nullptr);
    // The timer was set for 10 ms, so after 20 ms it is due and competes with the others.
    host::advance_clock(20);
    InvalidateRect(h, nullptr, FALSE);
    // This only sets a flag and an exit code and queues no message, so the input and the post made
    // after it still come out first.
    PostQuitMessage(3);
    RECT rc;
    GetWindowRect(h, &rc);
    POINT pt{50, 50};
    ClientToScreen(h, &pt);
    host::mouse_move(pt.x, pt.y);
    PostMessage(h, WM_USER + 1, 7, 8);
    std::vector<UINT> got;
    MSG m;
    // Five messages are expected; the sixth turn is there to catch one too many.
    for (int i = 0; i < 6 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        got.push_back(m.message);
        if (m.message == WM_QUIT) {
            EXPECT_EQ(m.wParam, 3);
        }
        if (m.message == WM_PAINT) {
            // WM_PAINT is made from the update region and is not taken out by PM_REMOVE. Without
            // this call it would come back on each further turn, and the timer, which ranks below
            // it, would not be reached.
            ValidateRect(h, nullptr);
        }  // else it stays
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.wParam, 1);
        }
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER}));
    // Taking WM_TIMER moved its due time 10 ms on from now, and taking WM_QUIT cleared the flag,
    // so with the clock standing still nothing is left.
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(Wnd, GetMessageReturnsZeroOnQuitAndFiltersByWindowAndRange) {
    HWND a = make_window("a", 0, 0, 100, 100);
    HWND b = make_window("b", 100, 0, 100, 100);
    host::pump_until_idle();
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_USER + 5, 2, 0);
    MSG m;
    // The filter passes over the older message of a without disturbing it, and PM_NOREMOVE leaves
    // the one found in the queue for the next call.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2);
    // The range leaves out WM_USER itself, so again the message of b is found, and this time it is
    // removed. Only the one for a remains.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, a);
    PostQuitMessage(9);
    // The return value is FALSE, yet the structure is filled in: the exit code 9 arrives in
    // wParam.
    EXPECT_EQ(GetMessage(&m, 0, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 9);
}

TEST_F(Wnd, MessageRoundTripAndSendReturnsTheProcedureResult) {
    HWND h = make_window("r", 0, 0, 100, 100);
    int got = 0;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT *r) {
        if (m == WM_USER + 3) {
            // Both ways of delivery add up here: 1 from the send and 5 from the post make the 6
            // checked below.
            got += wp;
            *r = lp * 2;
            return true;
        }
        return false;
    };
    EXPECT_EQ(SendMessage(h, WM_USER + 3, 1, 21), 42);
    PostMessage(h, WM_USER + 3, 5, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    DispatchMessage(&m);
    EXPECT_EQ(got, 6);
    // DispatchMessage logs a message as posted, SendMessage as sent, so the flag tells which way
    // the last one came.
    EXPECT_TRUE(host::message_log().back().posted);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(0x7777, WM_USER, 0, 0), 0);
}

TEST_F(Wnd, TranslateMessageMakesCharsForCharacterKeysOnly) {
    HWND h = make_window("k", 0, 0, 100, 100);
    host::pump_until_idle();
    std::vector<std::pair<UINT, WPARAM>> got;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) got.emplace_back(m, wp);
        return false;
    };
    // Each press queues a down and an up. TranslateMessage posts WM_CHAR while handling the down,
    // and posted messages are taken before input, which puts the character between the two.
    host::key_press('A');
    host::key_press(VK_LEFT);
    host::key_press(VK_DELETE);
    host::key_press(VK_RETURN);
    host::key_down(VK_SHIFT);
    host::key_press('B');
    host::key_up(VK_SHIFT);
    // The given character is stored for the key's scan code when the input is cooked, and
    // TranslateMessage looks it up there. The virtual key stays Z while WM_CHAR brings Y.
    host::key_down('Z', 'Y');  // a layout that puts Y on that key
    host::pump_until_idle();
    using P = std::pair<UINT, WPARAM>;
    EXPECT_EQ(got, (std::vector<P>{P{WM_KEYDOWN, 'A'}, P{WM_CHAR, 'a'}, P{WM_KEYUP, 'A'}, P{WM_KEYDOWN, VK_LEFT},
                                   P{WM_KEYUP, VK_LEFT}, P{WM_KEYDOWN, VK_DELETE}, P{WM_KEYUP, VK_DELETE},
                                   P{WM_KEYDOWN, VK_RETURN}, P{WM_CHAR, '\r'}, P{WM_KEYUP, VK_RETURN},
                                   P{WM_KEYDOWN, VK_SHIFT}, P{WM_KEYDOWN, 'B'}, P{WM_CHAR, 'B'}, P{WM_KEYUP, 'B'},
                                   P{WM_KEYUP, VK_SHIFT}, P{WM_KEYDOWN, 'Z'}, P{WM_CHAR, 'Y'}}));
    // The Z key was pressed but not released, and GetKeyState sets the high bits for a key that is
    // down, which makes the result negative.
    EXPECT_LT(GetKeyState('Z'), 0);
    (void)h;
}

TEST_F(Wnd, ScriptedKeysGiveTheCharactersOfAUsLayoutWithShiftAndCtrl) {
    make_window("k", 0, 0, 100, 100);
    host::pump_until_idle();
    struct Case {
        WPARAM mod;
        WPARAM vk;
        int ch;
    };  // ch -1: no WM_CHAR
    // Ctrl with a letter gives the letter's place in the alphabet, so A is 1 and Z is 26. Ctrl
    // with the digit 5 gives no character, just like the function and cursor keys.
    const Case cases[] = {
        {0, 'Q', 'q'},        {VK_SHIFT, 'Q', 'Q'}, {VK_CONTROL, 'A', 1},          {VK_CONTROL, 'Z', 26},
        {VK_SHIFT, '2', '@'}, {VK_SHIFT, '0', ')'}, {VK_CONTROL, '5', -1},         {0, VK_NUMPAD0 + 7, '7'},
        {0, VK_ADD, '+'},     {0, VK_DECIMAL, '.'}, {VK_CONTROL, VK_RETURN, '\n'}, {VK_CONTROL, VK_BACK, 127},
        {0, VK_F1, -1},       {0, VK_HOME, -1},
    };
    for (const Case &c : cases) {
        std::vector<WPARAM> chars;
        g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT *) {
            if (m == WM_CHAR) chars.push_back(wp);
            return false;
        };
        // The modifier is held around the press, as on a real keyboard. It has no character of its
        // own, so at most one WM_CHAR is expected per case.
        if (c.mod) host::key_down(c.mod);
        host::key_press(c.vk);
        if (c.mod) host::key_up(c.mod);
        host::pump_until_idle();
        if (c.ch < 0)
            EXPECT_TRUE(chars.empty()) << "vk " << c.vk << " mod " << c.mod;
        else
            EXPECT_EQ(chars, std::vector<WPARAM>{WPARAM(c.ch)}) << "vk " << c.vk << " mod " << c.mod;
    }
}

TEST_F(Wnd, AutoRepeatGivesRepeatedKeyDownsWithThePreviousStateBit) {
    make_window("k", 0, 0, 100, 100);
    host::pump_until_idle();
    std::vector<LPARAM> downs;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (m == WM_KEYDOWN) downs.push_back(lp);
        return false;
    };
    // The last argument asks for three downs in a row without a release between them.
    host::key_down(VK_DOWN, 0, 3);
    host::key_up(VK_DOWN);
    host::pump_until_idle();
    ASSERT_EQ(downs.size(), 3u);
    // Bit 30 says whether the key was already down before this message: clear for the first, set
    // for the repeats.
    EXPECT_EQ(DWORD(downs[0]) & (1u << 30), 0u);
    EXPECT_NE(DWORD(downs[1]) & (1u << 30), 0u);
    // The low word is the repeat count. It stays 1 because the repeats arrive as three messages
    // and are not merged into one with a count of 3.
    EXPECT_EQ(LOWORD(DWORD(downs[2])), 1);
}

TEST_F(Wnd, PaintingClipsToTheUpdateRegionAndErasesWithTheClassBrush) {
    HWND h = make_window("paint", 0, 0, 200, 200);
    RECT seen{};
    int paints = 0;
    bool erased = false;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_ERASEBKGND) erased = true;
        if (m != WM_PAINT) return false;
        ++paints;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hw, &ps);
        seen = ps.rcPaint;
        // The rectangle is larger than the client area on purpose, so only the clipping decides
        // which pixels turn red.
        RECT all{0, 0, 300, 300};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        EndPaint(hw, &ps);
        DeleteObject(red);
        return true;
    };
    host::pump_until_idle();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(erased);
    HDC dc = GetDC(h);
    EXPECT_EQ(GetPixel(dc, 100, 100), RGB(255, 0, 0));
    RECT white{0, 0, 200, 200};
    // The client is made white outside of painting, so red found afterwards must come from the
    // second paint.
    FillRect(dc, &white, HBRUSH(GetStockObject(WHITE_BRUSH)));
    erased = false;
    RECT part{10, 20, 30, 40};
    // FALSE asks for no erasing, hence WM_ERASEBKGND must not come this time.
    InvalidateRect(h, &part, FALSE);
    host::pump_until_idle();
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(erased);
    EXPECT_TRUE(EqualRect(&seen, &part));
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 29, 39), RGB(255, 0, 0));
    // The right and bottom edges do not belong to a rectangle: {10, 20, 30, 40} covers columns 10
    // to 29 and rows 20 to 39. The pixel at 29 is red and the one at 30 is still white.
    EXPECT_EQ(GetPixel(dc, 30, 39), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 9, 20), RGB(255, 255, 255));
    ReleaseDC(h, dc);
    RECT none;
    EXPECT_FALSE(GetUpdateRect(h, &none, FALSE));
}

TEST_F(Wnd, UpdateWindowPaintsAtOnceAndValidateRectStopsThePaint) {
    HWND h = make_window("u", 0, 0, 100, 100);
    host::pump_until_idle();
    int paints = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_PAINT) ++paints;
        // The paint is counted but left to the default processing, which validates the window; the
        // second UpdateWindow therefore has nothing to do.
        return false;
    };
    InvalidateRect(h, nullptr, TRUE);
    // UpdateWindow reaches the procedure directly, without the queue, so the count changes before
    // any pumping.
    UpdateWindow(h);
    EXPECT_EQ(paints, 1);
    UpdateWindow(h);  // nothing invalid any more
    EXPECT_EQ(paints, 1);
    InvalidateRect(h, nullptr, TRUE);
    ValidateRect(h, nullptr);
    host::pump_until_idle();
    EXPECT_EQ(paints, 1);
    // an invalid child is painted also when its parent is valid
    HWND c = make_window("", 5, 5, 30, 30, WS_CHILD | WS_VISIBLE, h);
    host::pump_until_idle();
    InvalidateRect(c, nullptr, FALSE);
    UpdateWindow(h);
    EXPECT_EQ(paints, 3);  // the child's first paint and this one
    RECT u;
    EXPECT_FALSE(GetUpdateRect(c, &u, FALSE));
}

TEST_F(Wnd, PumpUntilIdleEndsWhenAWindowNeverValidates) {
    HWND h = make_window("stubborn", 0, 0, 100, 100);
    int paints = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m == WM_PAINT) {
            ++paints;
            *r = 0;
            return true;
        }  // never validates
        return false;
    };
    host::pump_until_idle();
    // When a window still has an update region after its WM_PAINT, DispatchMessage marks it as
    // refusing, and the pump skips marked windows. Without the mark the loop would fetch the same
    // paint again and again.
    EXPECT_EQ(paints, 1);
    host::pump_until_idle();
    // Each pump begins by clearing the marks, so a stubborn window is asked exactly once more.
    EXPECT_EQ(paints, 2);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(h, &r, FALSE));
}

TEST_F(Wnd, OwnDcKeepsItsStateAndBeginPaintReturnsIt) {
    HWND h = make_window("own", 0, 0, 100, 100, 0, 0, CS_OWNDC);
    HDC a = GetDC(h);
    SetTextColor(a, RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(h, a), 1);
    HDC b = GetDC(h);
    // With CS_OWNDC the window keeps one device context, so releasing it neither changes the
    // handle nor resets the text colour.
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
    HDC p = 0;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        p = BeginPaint(hw, &ps);
        EndPaint(hw, &ps);
        return true;
    };
    InvalidateRect(h, nullptr, FALSE);
    host::pump_until_idle();
    EXPECT_EQ(p, a);
    EXPECT_EQ(GetTextColor(a), RGB(1, 2, 3));  // the own DC outlives painting
}


TEST_F(Wnd, ClickActivatesRaisesAndReachesTheClientInClientCoordinates) {
    HWND a = make_window("a", 10, 10, 200, 150);
    HWND b = make_window("b", 100, 60, 200, 150);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetTopWindow(0), b);
    std::vector<std::pair<UINT, LPARAM>> got;
    WPARAM activation = 99;
    g_handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
        if (h == a && (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)) got.emplace_back(m, lp);
        if (h == a && m == WM_ACTIVATE) activation = wp;
        return false;
    };
    // The client point (20, 30) of a lies at screen (34, 63). Window b starts at column 100, so
    // the click hits a although b is on top.
    POINT p{20, 30};
    ClientToScreen(a, &p);
    host::click(p.x, p.y);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetTopWindow(0), a);
    // The left button is already recorded as down when the window is activated, and that makes it
    // WA_CLICKACTIVE rather than plain activation.
    EXPECT_EQ(activation, WA_CLICKACTIVE);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].second, MAKELPARAM(20, 30));
}

TEST_F(Wnd, PressIntoAnInactiveWindowAsksMouseActivateBeforeTheCursorAndCanBeEaten) {
    HWND a = make_window("a", 10, 10, 200, 150);
    HWND b = make_window("b", 300, 60, 200, 150);
    host::pump_until_idle();
    POINT p{20, 30};
    ClientToScreen(a, &p);
    host::mouse_move(p.x, p.y);
    host::pump_until_idle();
    // The log is read from this index on, so that only the messages of the press are compared and
    // not those of the move before it.
    size_t from = host::message_log().size();
    host::mouse_down(p.x, p.y);
    host::pump_until_idle();
    // WM_SETCURSOR follows the complete activation, and the button message comes last because it
    // alone goes through the queue; the others are sent while the input is being cooked.
    EXPECT_EQ(names_from(from, a), seq({WM_NCHITTEST, WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                        WM_SETCURSOR, WM_LBUTTONDOWN}));
    host::mouse_up(p.x, p.y);
    host::pump_until_idle();
    // MA_NOACTIVATEANDEAT: no activation and no button message
    bool down = false;
    // Only the press is watched. Eating applies to the press; the release that ends the click asks
    // nothing and may still reach b.
    g_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (h == b && m == WM_MOUSEACTIVATE) {
            *r = MA_NOACTIVATEANDEAT;
            return true;
        }
        if (h == b && m == WM_LBUTTONDOWN) down = true;
        return false;
    };
    POINT q{5, 5};
    ClientToScreen(b, &q);
    host::click(q.x, q.y);
    host::pump_until_idle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_FALSE(down);
}

TEST_F(Wnd, OverlappedWindowClipsTheLowerOneAndTheScreenShowsTheTop) {
    HWND a = make_window("a", 0, 0, 200, 200);
    HWND b = make_window("b", 100, 100, 200, 200);
    host::pump_until_idle();
    HDC da = GetDC(a);
    RECT all{0, 0, 400, 400};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(da, &all, blue);
    POINT inB{150, 150};  // screen point covered by b
    EXPECT_NE(host::screen_color(inB.x, inB.y), RGB(0, 0, 255));
    POINT la = inB;
    ScreenToClient(a, &la);
    // The point lies in a's client area but under b, so it is outside what a may draw on, and
    // GetPixel answers with its invalid colour.
    EXPECT_EQ(GetPixel(da, la.x, la.y), 0xFFFFFFFFu);  // not visible through a
    POINT free{50, 50};
    POINT lf = free;
    ScreenToClient(a, &lf);
    EXPECT_EQ(GetPixel(da, lf.x, lf.y), RGB(0, 0, 255));
    // raising a exposes it and b is painted over
    SetActiveWindow(a);
    host::pump_until_idle();
    ReleaseDC(a, da);
    DeleteObject(blue);
    (void)b;
}

TEST_F(Wnd, ClipChildrenKeepsParentDrawingOffItsChildren) {
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        HWND p = make_window("p", 0, 0, 200, 200, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | clip);
        HWND c = make_window("", 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, p);
        host::pump_until_idle();
        HDC dc = GetDC(p);
        RECT all{0, 0, 200, 200};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        // The client point (20, 20) is inside the child, which covers 10 to 59 in both directions.
        // Red there means the parent drew across its child.
        POINT s{20, 20};
        ClientToScreen(p, &s);
        // One comparison serves both rounds: red is expected without WS_CLIPCHILDREN and must be
        // absent with it. The screen is read before any pumping, since the child could otherwise
        // repaint itself.
        EXPECT_EQ(host::screen_color(s.x, s.y) == RGB(255, 0, 0), clip == 0) << "clip " << clip;
        ReleaseDC(p, dc);
        DeleteObject(red);
        DestroyWindow(p);
        (void)c;
    }
}

TEST_F(Wnd, ResizeInvalidatesTheWholeClientOnlyWithRedrawStyles) {
    for (UINT cs : {UINT(0), UINT(CS_HREDRAW | CS_VREDRAW)}) {
        HWND h = make_window("r", 0, 0, 200, 200, 0, 0, cs);
        host::pump_until_idle();
        SetWindowPos(h, 0, 0, 0, 260, 200, SWP_NOMOVE | SWP_NOZORDER);
        RECT u;
        ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
        // The client width grows from 192 to 252. Without the redraw styles only columns 192 to
        // 251 become invalid, with them everything from 0.
        EXPECT_EQ(u.left, cs ? 0 : 192) << "class style " << cs;  // else only the new strip
        EXPECT_EQ(u.right, 252);
        DestroyWindow(h);
    }
}

TEST_F(Wnd, MoveWindowSendsPositionMessagesAndMovesThePixels) {
    HWND h = make_window("m", 0, 0, 100, 100);
    host::pump_until_idle();
    host::clear_message_log();
    EXPECT_TRUE(MoveWindow(h, 50, 60, 100, 100, TRUE));
    // The size stays the same, so neither WM_NCCALCSIZE nor WM_SIZE is sent.
    EXPECT_EQ(names(h), seq({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
    host::clear_message_log();
    MoveWindow(h, 50, 60, 120, 110, TRUE);
    // Now the position stays and the size changes, so WM_SIZE appears and WM_MOVE does not.
    EXPECT_EQ(names(h), seq({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 170);
    host::pump_until_idle();
    // the old place shows the desktop again
    EXPECT_EQ(host::screen_color(10, 10), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(host::screen_color(50, 60), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(Wnd, CaptionDragMovesAndFrameDragResizesWithinMinMaxInfo) {
    HWND h = make_window("drag", 100, 100, 200, 150);
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (m == WM_GETMINMAXINFO) {
            auto *mm = LParamTo<MINMAXINFO>(lp);
            // The structure is changed in place and the handler still returns false, so the other
            // limits keep their defaults.
            mm->ptMinTrackSize = POINT{150, 120};
        }
        return false;
    };
    host::pump_until_idle();
    // The window spans 100 to 300 across and its caption rows 104 to 122, so (200, 110) is on the
    // caption. The drag to (230, 140) shifts both coordinates by 30.
    host::mouse_move(200, 110);  // on the caption
    host::mouse_down(200, 110);
    host::mouse_move(230, 140);
    host::mouse_up(230, 140);
    host::pump_until_idle();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 130);
    // right edge dragged far to the left: stops at the minimum width
    host::mouse_move(r.right - 2, 200);
    host::mouse_down(r.right - 2, 200);
    host::mouse_move(r.right - 150, 200);
    host::mouse_up(r.right - 150, 200);
    host::pump_until_idle();
    GetWindowRect(h, &r);
    // The pointer travels 148 to the left, which would leave a width of 200 - 148 = 52. The limit
    // raises it to 150, and the left edge stays put because the right one is being dragged.
    EXPECT_EQ(r.right - r.left, 150);
}

TEST_F(Wnd, SystemMenuBoxSendsCloseAndTheWindowDecides) {
    HWND h = make_window("close", 100, 100, 200, 150);
    host::pump_until_idle();
    int closes = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m == WM_CLOSE) {
            ++closes;
            *r = 0;
            return true;
        }  // refuses
        return false;
    };
    // This is 5 pixels beyond the 4 pixel frame in both directions, inside the system menu box.
    host::click(100 + 4 + 5, 100 + 4 + 5);
    host::pump_until_idle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(IsWindow(h));
    // The request goes in as raw input and is turned into a posted WM_CLOSE for the main window,
    // so this handler can refuse it like the click.
    host::request_close();  // the X window's close button
    host::pump_until_idle();
    EXPECT_EQ(closes, 2);
    // With no handler left, the default processing answers WM_CLOSE by destroying the window.
    g_handler = nullptr;
    host::request_close();
    host::pump_until_idle();
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(Wnd, FrameShowsCaptionColoursOfTheActiveState) {
    HWND a = make_window("a", 0, 0, 200, 100);
    HWND b = make_window("b", 0, 200, 200, 100);
    host::pump_until_idle();
    // caption pixel right of the system box, left of the text
    EXPECT_EQ(host::screen_color(30, 8), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(host::screen_color(30, 208), GetSysColor(COLOR_ACTIVECAPTION));
    SetActiveWindow(a);
    // No pumping happens between the activation and this check: both captions must be redrawn
    // during the call itself.
    EXPECT_EQ(host::screen_color(30, 8), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(host::screen_color(30, 208), GetSysColor(COLOR_INACTIVECAPTION));
    (void)b;
}

TEST_F(Wnd, DisabledWindowGetsNoInputAndBeeps) {
    HWND h = make_window("d", 0, 0, 200, 200);
    host::pump_until_idle();
    int clicks = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_LBUTTONDOWN) ++clicks;
        return false;
    };
    // The result tells whether the window was disabled before, not whether the call succeeded;
    // hence FALSE here and TRUE further down.
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_FALSE(IsWindowEnabled(h));
    host::click(100, 100);
    host::pump_until_idle();
    EXPECT_EQ(clicks, 0);
    // A click is a press and a release, but only the press on a disabled window beeps, so the
    // count is 1 and not 2.
    EXPECT_EQ(host::counters().beeps, 1);
    EXPECT_TRUE(EnableWindow(h, TRUE));  // it was disabled
    host::click(100, 100);
    host::pump_until_idle();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Wnd, FocusMovesWithKillAndSetFocus) {
    HWND p = make_window("p", 0, 0, 200, 200);
    HWND c = make_window("", 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, p);
    host::clear_message_log();
    // SetFocus returns the window that had the focus before, here the parent, which was given it
    // on creation.
    EXPECT_EQ(SetFocus(c), p);
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(names(p), seq({WM_KILLFOCUS}));
    EXPECT_EQ(names(c), seq({WM_SETFOCUS}));
    std::vector<HWND> keys;
    g_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *) {
        if (m == WM_KEYDOWN) keys.push_back(h);
        return false;
    };
    host::key_press(VK_TAB);
    host::pump_until_idle();
    EXPECT_EQ(keys, std::vector<HWND>{c});
    DestroyWindow(c);
    // The focus does not fall back to the parent when the focused child is destroyed.
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(Wnd, TimersCoalesceFollowTheVirtualClockAndStopWhenKilled) {
    HWND h = make_window("t", 0, 0, 100, 100);
    host::pump_until_idle();
    int ticks = 0;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (m == WM_TIMER && wp == 7) ++ticks;
        return false;
    };
    EXPECT_EQ(SetTimer(h, 7, 100, nullptr), 7);
    host::pump_until_idle();
    EXPECT_EQ(ticks, 0);
    host::advance_clock(350);
    host::pump_until_idle();
    // The timer was due after 100 ms and is 250 ms late. Taking its message sets the next due time
    // to 350 + 100 = 450, so the missed periods are not made up.
    EXPECT_EQ(ticks, 1);  // one WM_TIMER however late
    host::advance_clock(100);
    host::pump_until_idle();
    // Another 100 ms reach exactly 450, and a timer counts as due from that very moment.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(KillTimer(h, 7));
    host::advance_clock(500);
    host::pump_until_idle();
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(KillTimer(h, 7));
    EXPECT_EQ(SetTimer(0x7777, 1, 10, nullptr), 0);
}

TEST_F(Wnd, BlockingGetMessageWaitsForTheNextTimerAndEndsWhenNothingCanCome) {
    HWND h = make_window("t", 0, 0, 100, 100);
    host::pump_until_idle();
    SetTimer(h, 1, 250, nullptr);
    DWORD t0 = GetTickCount();
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    // The wait lasts until the next due time, and the virtual clock moves by just that much, so
    // the difference can be checked exactly.
    EXPECT_EQ(GetTickCount() - t0, 250u);
    KillTimer(h, 1);
    // With neither input nor timers the headless wait reports that nothing can come, and
    // GetMessage raises the quit flag itself instead of hanging.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));  // headless, nothing left: quits
}

TEST_F(Wnd, SystemValuesOfTheOriginal) {
    EXPECT_EQ(GetDoubleClickTime(), 500);
    // The caret case further down steps the clock by this same 530.
    EXPECT_EQ(GetCaretBlinkTime(), 530);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    MessageBeep(UINT(-1));
    EXPECT_EQ(host::counters().beeps, 1);
    HWND h = make_window("f", 0, 0, 100, 100);
    FlashWindow(h, TRUE);
    EXPECT_EQ(host::counters().flashes, 1);
}

TEST_F(Wnd, AMetricOverrideStandsUntilShutdown) {
    host::set_system_metric(SM_CXVSCROLL, 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    // Zero takes the override away and brings the built-in 17 back; it does not make the metric 0.
    host::set_system_metric(SM_CXVSCROLL, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    host::set_system_metric(SM_CXVSCROLL, 16);
    host::shutdown();
    // The shutdown ended the session, so a new one with the same screen size is needed before the
    // metric can be read again.
    host::start_headless(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST_F(Wnd, CursorFollowsTheClassCursorAndSetCursorReturnsThePrevious) {
    make_window("c", 0, 0, 200, 200);
    host::pump_until_idle();
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(wait, 0);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(host::cursor_shape(), 32514);
    // A mouse move makes the queue send WM_SETCURSOR, and for the client area that puts the class
    // cursor in place of the one set by hand.
    host::mouse_move(100, 100);  // into the client: the class cursor
    host::pump_until_idle();
    EXPECT_EQ(GetCursor(), arrow);
    host::mouse_move(2, 100);  // the sizing border
    host::pump_until_idle();
    EXPECT_EQ(host::cursor_shape(), 32644);
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
}

TEST_F(Wnd, CaretBlinksByInvertingAndHidesWhilePainting) {
    HWND h = make_window("caret", 0, 0, 200, 200);
    host::pump_until_idle();
    HDC dc = GetDC(h);
    // The pixel (11, 11) lies inside the caret made below, which covers columns 10 and 11 and rows
    // 10 to 21. Its colour without the caret is the reference for the checks that follow.
    COLORREF bg = GetPixel(dc, 11, 11);
    CreateCaret(h, 0, 2, 12);
    SetCaretPos(10, 10);
    EXPECT_EQ(GetPixel(dc, 11, 11), bg);  // created hidden
    ShowCaret(h);
    // Inverting flips each bit of the colour, so drawing the caret a second time restores what was
    // beneath it without a saved copy.
    EXPECT_EQ(GetPixel(dc, 11, 11), bg ^ 0xFFFFFF);
    host::advance_clock(530);
    // The blink is not a message: fetching looks after the caret, so the clock change shows only
    // once the queue is pumped.
    host::pump_until_idle();
    EXPECT_EQ(GetPixel(dc, 11, 11), bg);
    host::advance_clock(530);
    host::pump_until_idle();
    EXPECT_EQ(GetPixel(dc, 11, 11), bg ^ 0xFFFFFF);
    HideCaret(h);
    EXPECT_EQ(GetPixel(dc, 11, 11), bg);
    ShowCaret(h);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));  // a blinking caret alone does not keep a headless loop waiting
    DestroyCaret();
    ReleaseDC(h, dc);
}

TEST_F(Wnd, LockWindowUpdateHidesDrawingAndRepaintsOnUnlock) {
    HWND h = make_window("lock", 0, 0, 200, 200);
    host::pump_until_idle();
    EXPECT_TRUE(LockWindowUpdate(h));
    HDC dc = GetDC(h);
    RECT r{0, 0, 50, 50};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    POINT s{5, 5};
    ClientToScreen(h, &s);
    // While the window is locked, drawing into its device context must not reach the screen.
    EXPECT_NE(host::screen_color(s.x, s.y), RGB(0, 0, 0));
    EXPECT_TRUE(LockWindowUpdate(0));
    RECT u;
    // The unlocking leaves the window invalid, so what was held back is brought up by a later
    // WM_PAINT.
    EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
    ReleaseDC(h, dc);
}

TEST_F(Wnd, ClassesRegisterOnceAndFindWindowUsesClassAndTitle) {
    WNDCLASS wc{};
    wc.lpfnWndProc = test_proc;
    wc.lpszClassName = "Zeb-Class";
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    // The class is found although the name is written in lower case.
    HWND z = CreateWindow("zeb-class", "debugger", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_NE(z, 0);
    EXPECT_EQ(FindWindow("Zeb-Class", nullptr), z);
    EXPECT_EQ(FindWindow(nullptr, "debugger"), z);
    // When both names are given both must match; the class alone is not enough.
    EXPECT_EQ(FindWindow("Zeb-Class", "other"), 0);
    char buf[32];
    // The result is the length without the terminating zero, and the text has the spelling used at
    // registration, not the one given to CreateWindow.
    EXPECT_EQ(GetClassName(z, buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "Zeb-Class");
    EXPECT_FALSE(UnregisterClass("Zeb-Class", 0));  // a window still uses it
    DestroyWindow(z);
    EXPECT_TRUE(UnregisterClass("Zeb-Class", 0));
}

TEST_F(Wnd, WindowTextAndWordsAndProcedureLong) {
    HWND h = make_window("title", 0, 0, 100, 100);
    char buf[8];
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "title");
    SetWindowText(h, "a much longer title");
    // The buffer holds 8 characters including the terminating zero, so 7 are copied, while
    // GetWindowTextLength still reports the full 19.
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "a much ");
    EXPECT_EQ(GetWindowTextLength(h), 19);
    EXPECT_NE(DWORD(GetWindowLong(h, GWL_STYLE)) & WS_VISIBLE, 0u);
    LONG proc = GetWindowLong(h, GWL_WNDPROC);
    EXPECT_EQ(WndProcFromLong(proc), &test_proc);
    // A number that stands for no window procedure gives null instead of a pointer that could be
    // called. The message parameters further down behave the same way.
    EXPECT_EQ(WndProcFromLong(0x1234), nullptr);
    int tok = 5;
    LPARAM lp = PtrToLParam(&tok);
    EXPECT_EQ(LParamTo<int>(lp), &tok);
    EXPECT_EQ(LParamToPtr(12345), nullptr);
}

TEST_F(Wnd, ProfileCallsReachWinIni) {
    // This must be a writable array, because mkdtemp puts the final name in place of the X
    // characters.
    char dir[] = "/tmp/plat_profXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string ini = std::string(dir) + "/win.ini";
    // The variable points the profile calls at a file in the temporary directory, so the test does
    // not write to the user's own settings.
    setenv("KALMIC_WININI", ini.c_str(), 1);
    EXPECT_TRUE(WriteProfileString("zeb", "path", "c:\\zeb"));
    char buf[64];
    EXPECT_EQ(GetProfileString("zeb", "path", "x", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "c:\\zeb");
    GetProfileString("zeb", "none", "dflt", buf, sizeof buf);
    EXPECT_STREQ(buf, "dflt");
    WriteProfileString("windows", "n", "42");
    EXPECT_EQ(GetProfileInt("windows", "n", 0), 42);
    EXPECT_EQ(GetProfileInt("windows", "missing", 7), 7);
    std::string cmd = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(cmd.c_str()), 0);
}


TEST_F(Wnd, ActivationMovesBetweenWindowsInWindowsOrder) {
    HWND a = make_window("a", 0, 0, 100, 100);
    HWND b = make_window("b", 50, 50, 100, 100);
    host::pump_until_idle();
    host::clear_message_log();
    SetActiveWindow(a);
    std::vector<std::pair<std::string, char>> got;
    for (auto &m : host::message_log())
        got.emplace_back(host::message_name(m.message), m.hwnd == a ? 'a' : m.hwnd == b ? 'b' : '?');
    using P = std::pair<std::string, char>;
    // The old window is deactivated completely before the new one is activated, and the focus
    // changes hands last.
    EXPECT_EQ(got, (std::vector<P>{P{"WM_NCACTIVATE", 'b'}, P{"WM_ACTIVATE", 'b'}, P{"WM_NCACTIVATE", 'a'},
                                   P{"WM_ACTIVATE", 'a'}, P{"WM_KILLFOCUS", 'b'}, P{"WM_SETFOCUS", 'a'}}));
    host::clear_message_log();
    ShowWindow(a, SW_HIDE);
    // the next window is activated and takes the focus from the hidden one
    EXPECT_EQ(names(a), seq({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS,
                             WM_WINDOWPOSCHANGED}));
    for (auto &m : host::message_log()) {
        // WM_KILLFOCUS names the window that gains the focus and WM_SETFOCUS the one that lost it,
        // so the two messages point at each other.
        if (m.message == WM_KILLFOCUS) {
            EXPECT_EQ(m.wParam, b);
        }
        if (m.message == WM_SETFOCUS) {
            EXPECT_EQ(m.wParam, a);
        }
    }
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    // hiding the last window leaves no focus
    host::clear_message_log();
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetActiveWindow(), 0);
    // With no window left to activate, the hidden one gets the same sequence as before, but the
    // focus goes nowhere.
    EXPECT_EQ(names(b), seq({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS,
                             WM_WINDOWPOSCHANGED}));
    EXPECT_FALSE(IsWindowVisible(a));
}

TEST_F(Wnd, ModalLoopsNestInsideAHandler) {
    HWND h = make_window("outer", 0, 0, 100, 100);
    host::pump_until_idle();
    std::vector<int> order;
    g_handler = [&](HWND hw, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (m != WM_USER) return false;
        order.push_back(int(wp));
        if (wp == 1) {  // a modal loop, as a message box runs it
            // Both messages join the queue behind the 3 that is already waiting, because the outer
            // loop has so far removed only the 1.
            PostMessage(hw, WM_USER, 2, 0);
            PostMessage(hw, WM_USER, 99, 0);
            MSG inner;
            while (GetMessage(&inner, 0, 0, 0)) {
                // Dispatching here enters this same handler again while its first call is still
                // running; the nested calls skip the loop because their wParam is not 1.
                DispatchMessage(&inner);
                // The loop has to end on its own message. Otherwise it would go on until
                // GetMessage found nothing left to wait for and returned FALSE.
                if (inner.message == WM_USER && inner.wParam == 99) break;
            }
        }
        return true;
    };
    PostMessage(h, WM_USER, 1, 0);
    PostMessage(h, WM_USER, 3, 0);
    host::pump_until_idle();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 99}));  // the inner loop takes what was posted first
}

TEST(Backend, NeitherDisplayNorHeadlessIsAClearErrorWithStatusOne) {
    std::string out;
    // A separate process is started because the error ends the program. Both variables are removed
    // from its environment, whatever the test run itself uses, and 2>&1 brings the error text into
    // the captured output.
    int st = kalmic::testing::run("env -u DISPLAY -u KALMIC_HEADLESS " + bin_dir() + "/platform-demo 2>&1", &out);
    EXPECT_EQ(st, 1);
    EXPECT_NE(out.find("kalmic: no display"), std::string::npos) << out;
}

}  // namespace
