// The "SCROLLBAR" class: the scroll messages of mouse and keys, auto-repeat
// on the virtual clock, thumb tracking, the picture, and bad ranges.
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// One scroll message as the parent got it. The handler in SetUp takes it apart: the code is
// wParam, the position is the low word of lParam read as signed, the bar's handle is the high
// word. The tick count is stored too, so that auto-repeat can be measured.
struct Scroll {
    UINT msg;
    WPARAM code;
    int16_t pos;
    HWND bar;
    DWORD time;
};

// A parent window and a vertical bar of 17 x 217 at (10, 10) of its
// client, range 0..100, position 50: arrows 17 long, the thumb (17) moves
// over 168 pixels from 16, so it starts at 16 + pos * 168 / 100.
class ScrollBarTest : public PlatformTest {
protected:
    // Builds the state the tests start from: both windows made, range and position set, the queue
    // drained and the record empty.
    void SetUp() override {
        PlatformTest::SetUp();
        g_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
            if (h == parent && (m == WM_VSCROLL || m == WM_HSCROLL)) {
                got.push_back(Scroll{m, wp, int16_t(LOWORD(DWORD(lp))), HWND(HIWORD(DWORD(lp))), GetTickCount()});
                // The record is stored before the callback runs, so a callback that destroys the
                // bar still leaves its message in the list.
                if (on_scroll) on_scroll(got.back());
            }
            return false;
        };
        parent = make_window("Parent", 20, 20, 300, 300);
        // CW_USEDEFAULT as the width leaves the thickness to the class. The pixel positions in the
        // tests count on 17 for it.
        bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, CW_USEDEFAULT, 217, parent,
                           HMENU(5), 0, nullptr);
        ASSERT_NE(bar, 0);
        SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
        SetScrollPos(bar, SB_CTL, 50, TRUE);
        host::pump_until_idle();
        // Drops whatever creation and the first position may have sent, so that a test sees its
        // own messages alone.
        got.clear();
    }
    // Screen coordinates of a point of the bar's client.
    POINT at(int16_t x, int16_t y, HWND h = 0) {
        POINT p{x, y};
        // Without a handle the point belongs to the vertical bar; the test of the horizontal bar
        // passes its own window.
        ClientToScreen(h ? h : bar, &p);
        return p;
    }
    // Takes client coordinates of the bar, because the host's mouse works in those of the screen.
    // It pumps before it returns, so the messages are in the record when the caller looks.
    void click(int16_t x, int16_t y) {
        POINT p = at(x, y);
        host::click(p.x, p.y);
        host::pump_until_idle();
    }
    std::vector<WPARAM> codes() const {
        std::vector<WPARAM> c;
        for (const Scroll &s : got) c.push_back(s.code);
        return c;
    }
    // Reads the screen without pumping first. A test can thus prove that a call painted before it
    // returned.
    COLORREF px(int16_t x, int16_t y) {
        POINT p = at(x, y);
        return host::screen_color(p.x, p.y);
    }
    HWND parent = 0, bar = 0;
    std::vector<Scroll> got;
    // Lets a test play the parent that reacts to scrolling. It runs inside the handler, while the
    // bar is still sending its message.
    std::function<void(const Scroll &)> on_scroll;
};

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kFace = RGB(192, 192, 192);

TEST_F(ScrollBarTest, DefaultThicknessIsTheSystemsAndANewRangeIsEmpty) {
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(r.bottom - r.top, 217);
    HWND hb = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 120, CW_USEDEFAULT, parent, 0, 0, nullptr);
    GetWindowRect(hb, &r);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYHSCROLL));
    // Both start at 9, so reading 0 proves that the call wrote them.
    int16_t lo = 9, hi = 9;
    GetScrollRange(hb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(GetScrollPos(hb, SB_CTL), 0);
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasSendTheirCodeThenEndScroll) {
    struct Case {
        const char *what;
        int16_t y;
        WPARAM code;
    } cases[] = {
        {"up arrow", 8, SB_LINEUP},
        {"down arrow", 208, SB_LINEDOWN},
        {"page above the thumb (at 100)", 60, SB_PAGEUP},
        {"page below the thumb", 160, SB_PAGEDOWN},
    };
    // The thumb covers rows 100 to 116 and the down arrow begins at 217 - 17 = 200. So 8 and 208
    // hit the arrows, while 60 and 160 hit the page areas on either side of the thumb.
    for (const Case &c : cases) {
        got.clear();
        click(8, c.y);
        EXPECT_EQ(codes(), (std::vector<WPARAM>{c.code, SB_ENDSCROLL})) << c.what;
        for (const Scroll &s : got) {
            EXPECT_EQ(s.msg, WM_VSCROLL) << c.what;
            EXPECT_EQ(s.bar, bar) << c.what;
        }
    }
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);  // the parent moves the thumb, not the bar
}

TEST_F(ScrollBarTest, AHeldPageAreaRepeatsAfter400msThenEvery50ms) {
    POINT p = at(8, 160);
    host::mouse_move(p.x, p.y);
    host::mouse_down(p.x, p.y);
    host::pump_until_idle();
    // Taken after the first message has been pumped. The virtual clock stands still until it is
    // advanced, so that message counts as time 0.
    DWORD t0 = GetTickCount();
    // Sixty steps of 10 ms make 600 ms. Pumping after each small step gives a repeat the time at
    // which it falls due; one large jump would blur the times.
    for (int i = 0; i < 60; ++i) {
        host::advance_clock(10);
        host::pump_until_idle();
    }
    host::mouse_up(p.x, p.y);
    host::pump_until_idle();
    std::vector<DWORD> times;
    for (const Scroll &s : got)
        if (s.code == SB_PAGEDOWN) times.push_back(s.time - t0);
    EXPECT_EQ(times, (std::vector<DWORD>{0, 400, 450, 500, 550, 600}));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, PagingStopsWhenTheThumbReachesTheMouse) {
    // the parent moves the thumb by 10 per page: at 80 the thumb (150..166)
    // lies under the mouse at y 160, after three pages
    on_scroll = [this](const Scroll &s) {
        // With positions 60 and 70 the thumb is still above the mouse: 70 puts it at 16 + 117 =
        // 133, so it ends at 149. Position 80 gives 16 + 134 = 150, and row 160 is covered.
        if (s.code == SB_PAGEDOWN) SetScrollPos(bar, SB_CTL, int16_t(GetScrollPos(bar, SB_CTL) + 10), TRUE);
    };
    POINT p = at(8, 160);
    host::mouse_move(p.x, p.y);
    host::mouse_down(p.x, p.y);
    // A whole second of holding would give far more than three pages at the repeat rate, so the
    // count below shows that the paging really stopped.
    for (int i = 0; i < 100; ++i) {
        host::advance_clock(10);
        host::pump_until_idle();
    }
    host::mouse_up(p.x, p.y);
    host::pump_until_idle();
    int pages = 0;
    for (const Scroll &s : got) pages += s.code == SB_PAGEDOWN;
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
    EXPECT_EQ(got.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksPositionsThenReportsTheLastOne) {
    // the thumb starts at 100; taken at 108 and moved 40 px in steps of 10
    POINT p = at(8, 108);
    host::mouse_move(p.x, p.y);
    host::mouse_down(p.x, p.y);
    // The position is rounded to the nearest: 10 pixels down the thumb is 94 from the start of its
    // way, and 94 * 100 / 168 = 55.95 gives 56. After 40 pixels, 124 * 100 / 168 = 73.8 gives 74.
    for (int16_t dy = 10; dy <= 40; dy = int16_t(dy + 10)) host::mouse_move(p.x, int16_t(p.y + dy));
    host::mouse_up(p.x, int16_t(p.y + 40));
    host::pump_until_idle();
    std::vector<std::pair<WPARAM, int16_t>> seen;
    // The position counts for the two thumb codes alone; for the others -1 stands in, so that the
    // comparison doesn't depend on it.
    for (const Scroll &s : got)
        seen.push_back({s.code, (s.code == SB_THUMBTRACK || s.code == SB_THUMBPOSITION) ? s.pos : int16_t(-1)});
    EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, int16_t>>{{SB_THUMBTRACK, 56},
                                                             {SB_THUMBTRACK, 62},
                                                             {SB_THUMBTRACK, 68},
                                                             {SB_THUMBTRACK, 74},
                                                             {SB_THUMBPOSITION, 74},
                                                             {SB_ENDSCROLL, -1}}));
    // This parent doesn't answer the messages, so the bar keeps its old position after the drag.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
}

TEST_F(ScrollBarTest, SetScrollPosWithRedrawPaintsArrowsAndThumbAtOnce) {
    // The call returns the position before the change.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 75, TRUE), 50);
    // no pumping: the thumb is on the screen already, at 16 + 75 * 168 / 100
    int16_t t = 142;
    // The thumb is 17 long, so its outline lies on rows 142 and 158, with the highlight one row
    // inside.
    EXPECT_EQ(px(8, t), kBlack);
    EXPECT_EQ(px(8, int16_t(t + 16)), kBlack);
    EXPECT_EQ(px(8, int16_t(t + 1)), kWhite);  // the thumb's highlight
    EXPECT_EQ(px(8, int16_t(t + 8)), kFace);
    EXPECT_EQ(px(0, int16_t(t + 8)), kBlack);             // the bar's outline
    EXPECT_EQ(px(8, 100), GetSysColor(COLOR_SCROLLBAR));  // where it was
    EXPECT_EQ(px(8, 116), GetSysColor(COLOR_SCROLLBAR));
    // the arrows: outlines, highlights and black tips pointing outwards
    EXPECT_EQ(px(8, 16), kBlack);
    EXPECT_EQ(px(8, 1), kWhite);
    // An arrow is four rows high and grows by one pixel on each side per row. At its tip column 5
    // is still face; three rows further the black reaches from 8 - 3 = 5.
    EXPECT_EQ(px(8, 6), kBlack);  // tip of the up arrow
    EXPECT_EQ(px(5, 6), kFace);
    EXPECT_EQ(px(5, 9), kBlack);    // its widest row
    EXPECT_EQ(px(8, 209), kBlack);  // tip of the down arrow
    EXPECT_EQ(px(5, 209), kFace);
    EXPECT_EQ(px(5, 206), kBlack);
}

TEST_F(ScrollBarTest, CursorKeysScrollWhenTheBarHasTheFocus) {
    struct Case {
        WPARAM vk;
        WPARAM code;
    } cases[] = {
        {VK_UP, SB_LINEUP},    {VK_LEFT, SB_LINEUP},   {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN},
        {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM},
    };
    // The left and right keys work on this vertical bar too, like up and down.
    SetFocus(bar);
    for (const Case &c : cases) {
        got.clear();
        host::key_press(c.vk);
        host::pump_until_idle();
        EXPECT_EQ(codes(), (std::vector<WPARAM>{c.code, SB_ENDSCROLL})) << c.vk;
    }
    got.clear();
    // With the focus on the parent the same key must leave the bar alone.
    SetFocus(parent);
    host::key_press(VK_DOWN);
    host::pump_until_idle();
    EXPECT_TRUE(got.empty());
}

TEST_F(ScrollBarTest, ADisabledBarIsGrayedWithoutThumbAndTakesNoInput) {
    EnableWindow(bar, FALSE);
    // There is no pumping between EnableWindow and this read, so the change of state has to paint
    // at once.
    EXPECT_EQ(px(8, 6), GetSysColor(COLOR_BTNSHADOW));    // the arrow's tip
    EXPECT_EQ(px(8, 100), GetSysColor(COLOR_SCROLLBAR));  // no thumb
    click(8, 8);
    // Row 108 is the middle of the place where the thumb would be; without it the click must not
    // page either.
    click(8, 108);
    EXPECT_TRUE(got.empty());
    EnableWindow(bar, TRUE);
    EXPECT_EQ(px(8, 6), kBlack);
    EXPECT_EQ(px(8, 100), kBlack);
}

TEST_F(ScrollBarTest, MoveWindowAndShowScrollBarPaintAtOnce) {
    // The way of the thumb is the bar's length less 49, that is 16 for each arrow and 17 for the
    // thumb: 217 - 49 = 168 before, 100 - 49 = 51 now. Position 50 gives 16 + 25 = 41, the half
    // pixel being dropped.
    MoveWindow(bar, 100, 20, 17, 100, TRUE);
    // arrows 17, thumb over 51 pixels from 16: position 50 is at 41
    EXPECT_EQ(px(8, 41), kBlack);
    EXPECT_EQ(px(8, 42), kWhite);
    ShowScrollBar(bar, SB_CTL, FALSE);
    EXPECT_FALSE(IsWindowVisible(bar));
    ShowScrollBar(bar, SB_CTL, TRUE);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(px(8, 41), kBlack);
}

TEST_F(ScrollBarTest, HorizontalBarSendsHScroll) {
    HWND hb = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 40, 240, 200, CW_USEDEFAULT, parent,
                           0, 0, nullptr);
    SetScrollRange(hb, SB_CTL, 0, 10, TRUE);
    // In a bar 200 long the right arrow covers columns 183 to 199, so 195 hits it. It reports
    // SB_LINEDOWN, as the down arrow does.
    POINT p = at(195, 8, hb);
    host::click(p.x, p.y);
    host::pump_until_idle();
    // Stops the test here when the count is wrong, since the lines below index the vector.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_HSCROLL);
    EXPECT_EQ(got[0].code, SB_LINEDOWN);
    EXPECT_EQ(got[0].bar, hb);
}

TEST_F(ScrollBarTest, RangesAndPositionsOutOfOrderStayInsideTheRange) {
    struct Case {
        int16_t lo, hi, pos, expect;
    } cases[] = {
        {0, 100, 150, 100},
        {0, 100, -5, 0},
        {10, 0, 50, 10},  // reversed: counted from the smaller end
        {10, 0, -1, 0},
        {-32768, 32767, 32767, 32767},  // wider than 16 bits can count
        {-32768, 32767, -32768, -32768},
        {5, 5, 9, 5},
    };
    // The limits must come back as they were given, even reversed, while the position is held
    // between the smaller and the larger. The widest range spans 65535 steps, more than an int16_t
    // holds, so the arithmetic needs a wider type.
    for (const Case &c : cases) {
        SetScrollRange(bar, SB_CTL, c.lo, c.hi, TRUE);
        SetScrollPos(bar, SB_CTL, c.pos, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.expect) << c.lo << ".." << c.hi << " " << c.pos;
        int16_t lo = 0, hi = 0;
        GetScrollRange(bar, SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    // the widest range at its top puts the thumb at the end of its way
    SetScrollRange(bar, SB_CTL, -32768, 32767, FALSE);
    SetScrollPos(bar, SB_CTL, 32767, TRUE);
    // At the top of the range the thumb starts at 16 + 168 = 184 and ends at 200, the first row of
    // the down arrow.
    EXPECT_EQ(px(8, 184), kBlack);
    EXPECT_EQ(px(8, 200), kBlack);
    // an empty range has no thumb
    SetScrollRange(bar, SB_CTL, 5, 5, TRUE);
    EXPECT_EQ(px(8, 108), GetSysColor(COLOR_SCROLLBAR));
}

TEST_F(ScrollBarTest, OtherWindowsAndBarKindsReadZeroAndChangeNothing) {
    // The parent isn't a scroll bar and SB_VERT doesn't mean the control itself, so both calls
    // must answer 0 and leave position 50 as it was.
    EXPECT_EQ(SetScrollPos(parent, SB_CTL, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(parent, SB_CTL), 0);
    EXPECT_EQ(SetScrollPos(bar, SB_VERT, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    EXPECT_EQ(GetScrollPos(0x7777, SB_CTL), 0);
    int16_t lo = 1, hi = 1;
    GetScrollRange(0x7777, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    // Null pointers must be accepted; the test passes here by getting on to the next line.
    GetScrollRange(bar, SB_CTL, nullptr, nullptr);
    ShowScrollBar(parent, SB_CTL, FALSE);
    EXPECT_TRUE(IsWindowVisible(parent));
    DestroyWindow(bar);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ScrollBarTest, AParentThatDestroysTheBarWhileItScrollsIsSafe) {
    // The bar goes away in the middle of sending its first message, so its procedure returns into
    // a window that no longer exists.
    on_scroll = [this](const Scroll &) { DestroyWindow(bar); };
    POINT p = at(8, 8);
    host::mouse_move(p.x, p.y);
    host::mouse_down(p.x, p.y);
    host::pump_until_idle();
    // Well past the 400 ms of the first repeat, so a timer that outlived the bar would show as a
    // second code.
    host::advance_clock(500);
    host::mouse_up(p.x, p.y);
    host::pump_until_idle();
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(GetCapture(), 0);
    // Neither a repeat nor SB_ENDSCROLL may follow the one message.
    EXPECT_EQ(codes(), (std::vector<WPARAM>{SB_LINEUP}));
}

}  // namespace
