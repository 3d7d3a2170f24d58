// The "edit" class: typing and notifications, caret keys and selection,
// undo, limits, the clipboard messages, the mouse, painting at once and
// multi-line text.
#include <cstring>

#include "internal.h"
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// A parent with a single-line edit (ES_AUTOHSCROLL, id 7) of 200 x 20 at
// (10, 10) of its client; the parent records the notifications.
class EditTest : public PlatformTest {
protected:
    // The handler keeps only WM_COMMAND messages that a child control sent to the parent. Tests
    // add to this base setup and may install another handler later, as the last test does.
    void SetUp() override {
        PlatformTest::SetUp();
        g_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
            // In 16-bit Windows, lParam carries the control's handle in its low word and the
            // notification code in its high word. A zero handle means a menu or accelerator, so
            // those are skipped.
            if (h == parent && m == WM_COMMAND && HWND(LOWORD(DWORD(lp))) != 0) {
                EXPECT_EQ(wp, 7);
                codes.push_back(HIWORD(DWORD(lp)));
            }
            return false;
        };
        parent = make_window("Parent", 20, 20, 400, 300);
        edit = make_edit(ES_AUTOHSCROLL);
        // Creation may already have notified the parent. Clearing here lets a test compare the
        // whole list with what its own steps caused.
        codes.clear();
    }
    // The installed clipboard functions outlive a single edit, so an empty pair is put back before
    // the base class tears down. Otherwise one test's functions would still be in place for the
    // next.
    void TearDown() override {
        detail::set_clipboard_text(detail::ClipboardText{});
        PlatformTest::TearDown();
    }
    // Extra edits share the id 7, which the handler checks, and the same corner as the first edit.
    // They therefore overlap it, and the tests reach them by focus or by message, not with the
    // mouse.
    HWND make_edit(DWORD style, int16_t w = 200, int16_t h = 20) {
        return CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent, HMENU(7), 0, nullptr);
    }
    // A handle of 0 stands for the fixture's own edit, as in sel() and at(). The buffer cuts the
    // text at 511 characters, so a test of longer text needs a larger one.
    std::string text(HWND h = 0) {
        char buf[512];
        GetWindowText(h ? h : edit, buf, sizeof buf);
        return buf;
    }
    // The lower index comes first whichever way the selection was made, so this pair cannot tell
    // at which end the caret stands.
    std::pair<int, int> sel(HWND h = 0) {
        DWORD s = DWORD(SendMessage(h ? h : edit, EM_GETSEL, 0, 0));
        return {LOWORD(s), HIWORD(s)};
    }
    // The order matters: setting the text moves the selection to 0,0, so the wanted selection must
    // follow it. Setting the text also empties the undo buffer and adds notifications to codes.
    void set(const char *t, int a, int b) {
        SetWindowText(edit, t);
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(WORD(a), WORD(b)));
    }
    // The modifier is held for the whole run of keys and released before the messages are pumped.
    // A mod of 0 means no modifier. The keys go to the window with the focus, so the caller sets
    // that first.
    void keys(const std::vector<WPARAM> &vks, WPARAM mod = 0) {
        if (mod) host::key_down(mod);
        for (WPARAM vk : vks) host::key_press(vk);
        if (mod) host::key_up(mod);
        host::pump_until_idle();
    }
    // The host's mouse calls take screen coordinates, while the tests think in the edit's client
    // coordinates.
    POINT at(int16_t x, int16_t y, HWND h = 0) {
        POINT p{x, y};
        ClientToScreen(h ? h : edit, &p);
        return p;
    }
    HWND parent = 0, edit = 0;
    // Notification codes in order of arrival, from whichever edit of the parent sent them.
    std::vector<WORD> codes;
};

TEST_F(EditTest, AClickAndTypingNotifyTheParentAndChangeTheText) {
    POINT p = at(20, 10);
    host::click(p.x, p.y);
    host::pump_until_idle();
    EXPECT_EQ(GetFocus(), edit);
    host::type_text("hello");
    host::pump_until_idle();
    EXPECT_EQ(text(), "hello");
    // The full expected list has 11 entries: one EN_SETFOCUS, then an EN_UPDATE and EN_CHANGE pair
    // for each of the five letters. Comparing whole lists also catches extra or reordered
    // notifications.
    std::vector<WORD> want{EN_SETFOCUS};
    for (int i = 0; i < 5; ++i) {
        want.push_back(EN_UPDATE);
        want.push_back(EN_CHANGE);
    }
    EXPECT_EQ(codes, want);
    EXPECT_EQ(GetWindowTextLength(edit), 5);
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    codes.clear();
    // SetFocus notifies before it returns, so nothing is pumped here.
    SetFocus(parent);
    EXPECT_EQ(codes, (std::vector<WORD>{EN_KILLFOCUS}));
}

TEST_F(EditTest, SetWindowTextReplacesTheTextNotifiesAndPaintsAtOnce) {
    RECT r;
    GetWindowRect(edit, &r);
    // With no text and no focus there is no black in the edit at all. That baseline is what lets
    // the later counts stand for drawn letters.
    EXPECT_EQ(host::count_color(r, RGB(0, 0, 0)), 0);
    SetWindowText(edit, "Kalmic");
    EXPECT_EQ(codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_GT(host::count_color(r, RGB(0, 0, 0)), 20);  // drawn before any message is read
    EXPECT_EQ(text(), "Kalmic");
    EXPECT_EQ(sel(), std::make_pair(0, 0));
    // Text set by the program does not count as a modification, unlike typed text, and cannot be
    // undone.
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    // and it keeps its place when it is moved
    MoveWindow(edit, 10, 100, 200, 20, TRUE);
    // The rectangle is in screen coordinates and must be read again after the move, or the count
    // would look at the old place.
    GetWindowRect(edit, &r);
    EXPECT_GT(host::count_color(r, RGB(0, 0, 0)), 20);
}

TEST_F(EditTest, CaretKeysMoveDeleteAndSelect) {
    struct Case {
        const char *what;
        int a, b;  // the selection before
        std::vector<WPARAM> vks;
        WPARAM mod;
        const char *text;
        // The selection afterwards, lower index first: Shift+Left twice from 5 gives {3, 5}
        // although the caret went left.
        std::pair<int, int> sel;
    } cases[] = {
        {"Home", 5, 5, {VK_HOME}, 0, "hello world", {0, 0}},
        {"End", 2, 2, {VK_END}, 0, "hello world", {11, 11}},
        {"Left", 5, 5, {VK_LEFT, VK_LEFT}, 0, "hello world", {3, 3}},
        {"Right at the end", 11, 11, {VK_RIGHT}, 0, "hello world", {11, 11}},
        {"Left at the start", 0, 0, {VK_LEFT}, 0, "hello world", {0, 0}},
        {"Shift+Left", 5, 5, {VK_LEFT, VK_LEFT}, VK_SHIFT, "hello world", {3, 5}},
        {"Shift+End", 6, 6, {VK_END}, VK_SHIFT, "hello world", {6, 11}},
        {"Left ends a selection at its start", 2, 8, {VK_LEFT}, 0, "hello world", {2, 2}},
        {"Ctrl+Right", 0, 0, {VK_RIGHT}, VK_CONTROL, "hello world", {6, 6}},
        {"Ctrl+Left", 11, 11, {VK_LEFT}, VK_CONTROL, "hello world", {6, 6}},
        {"Up acts as Left on one line", 5, 5, {VK_UP}, 0, "hello world", {4, 4}},
        {"Delete", 0, 0, {VK_DELETE}, 0, "ello world", {0, 0}},
        {"Delete at the end", 11, 11, {VK_DELETE}, 0, "hello world", {11, 11}},
        {"Backspace", 5, 5, {VK_BACK}, 0, "hell world", {4, 4}},
        {"Backspace at the start", 0, 0, {VK_BACK}, 0, "hello world", {0, 0}},
        {"Delete a selection", 0, 6, {VK_DELETE}, 0, "world", {0, 0}},
        {"Backspace a selection", 5, 11, {VK_BACK}, 0, "hello", {5, 5}},
    };
    SetFocus(edit);
    // Each round sets text and selection afresh, so the cases do not depend on their order.
    for (const Case &c : cases) {
        set("hello world", c.a, c.b);
        keys(c.vks, c.mod);
        EXPECT_EQ(text(), c.text) << c.what;
        EXPECT_EQ(sel(), c.sel) << c.what;
    }
}

TEST_F(EditTest, TypingReplacesTheSelectionAndControlCharactersAreNotText) {
    SetFocus(edit);
    set("hello world", 0, 5);
    // The first letter replaces the five selected characters and the other two go in at the caret,
    // which ends at 3.
    host::type_text("bye");
    // The second argument is the character the key yields. A single-line edit takes in neither
    // tab, return nor escape, while the multi-line test below turns a return into a line end.
    host::key_press(VK_TAB, '\t');
    host::key_press(VK_RETURN, '\r');
    host::key_press(VK_ESCAPE, 27);
    host::pump_until_idle();
    EXPECT_EQ(text(), "bye world");
    EXPECT_EQ(sel(), std::make_pair(3, 3));
}

TEST_F(EditTest, UndoTakesBackTheLastStepAndASecondUndoRedoesIt) {
    SetFocus(edit);
    host::type_text("abc");
    host::pump_until_idle();
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(edit, WM_UNDO, 0, 0));  // the typed run is one step
    EXPECT_EQ(text(), "");
    // Undo swaps the text with the saved step, so undoing again brings "abc" back. WM_UNDO and
    // EM_UNDO act on the same buffer.
    EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(text(), "abc");
    // deleting is a step of its own, and a caret move ends a step
    keys({VK_BACK, VK_BACK});
    EXPECT_EQ(text(), "a");
    // The two Backspaces make one step, so a single undo goes from "a" straight back to "abc".
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(), "abc");
    keys({VK_HOME});
    host::type_text("x");
    keys({VK_END});
    host::type_text("y");
    host::pump_until_idle();
    EXPECT_EQ(text(), "xabcy");
    // Home and End separate the two letters into steps, so only the "y" goes. The "x" stays,
    // because the buffer holds one step.
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(), "xabc");
    // Alt+Backspace undoes too
    host::key_down(VK_MENU);
    // The last action was an undo, so this one works as a redo and the "y" returns.
    host::key_press(VK_BACK);
    host::key_up(VK_MENU);
    host::pump_until_idle();
    EXPECT_EQ(text(), "xabcy");
    SetWindowText(edit, "new");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, WM_UNDO, 0, 0));
    EXPECT_EQ(text(), "new");
    SendMessage(edit, EM_REPLACESEL, 0, PtrToLParam("x"));
    SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, SetSelClearAndReplaceSel) {
    struct Case {
        int a, b;
        std::pair<int, int> sel;
    } cases[] = {
        {0, -1, {0, 11}},                       // all
        {2, 5, {2, 5}},       {5, 2, {2, 5}},   // either order
        {3, 400, {3, 11}},                      // past the end: the end
        {400, 400, {11, 11}}, {-1, 4, {7, 7}},  // -1: no selection, the caret stays
    };
    for (const Case &c : cases) {
        SetWindowText(edit, "hello world");
        // Parking the caret at 7 first gives the case with a start of -1 something to keep: it
        // must end at {7, 7}, not at 0.
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(WORD(7), WORD(7)));
        // Start and end travel as 16-bit words, so -1 arrives as 0xFFFF. As an end it reaches the
        // end of the text; as a start it drops the selection.
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(WORD(c.a), WORD(c.b)));
        EXPECT_EQ(sel(), c.sel) << c.a << "," << c.b;
    }
    set("hello world", 5, 11);
    SendMessage(edit, WM_CLEAR, 0, 0);  // the selection only
    EXPECT_EQ(text(), "hello");
    SendMessage(edit, WM_CLEAR, 0, 0);  // nothing selected: nothing
    EXPECT_EQ(text(), "hello");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0));
    SendMessage(edit, EM_REPLACESEL, 0, PtrToLParam("oh, "));
    EXPECT_EQ(text(), "oh, hello");
    // The caret lands behind the four inserted characters.
    EXPECT_EQ(sel(), std::make_pair(4, 4));
}

TEST_F(EditTest, TheLimitCutsWhatIsTypedButNotWhatIsSet) {
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    SetFocus(edit);
    codes.clear();
    host::type_text("abcdefg");
    host::pump_until_idle();
    EXPECT_EQ(text(), "abcde");
    int maxtext = 0;
    for (WORD c : codes) maxtext += c == EN_MAXTEXT;
    // Five of the seven letters fit, and each of the two refused ones sends its own EN_MAXTEXT.
    EXPECT_EQ(maxtext, 2);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 3));
    // Three of the five characters stay, which leaves room for two: "XY" goes in between "a" and
    // "de", and "ZW" is cut off.
    SendMessage(edit, EM_REPLACESEL, 0, PtrToLParam("XYZW"));  // room for the two selected
    EXPECT_EQ(text(), "aXYde");
    SetWindowText(edit, "longer than five");
    EXPECT_EQ(text(), "longer than five");
    // more than the edit can hold at all is refused
    std::string huge(40000, 'x');
    codes.clear();
    EXPECT_FALSE(SendMessage(edit, WM_SETTEXT, 0, PtrToLParam(huge.c_str())));
    EXPECT_EQ(text(), "longer than five");
    // A refused text leaves the old one whole and sends EN_ERRSPACE alone, with no EN_UPDATE or
    // EN_CHANGE.
    EXPECT_EQ(codes, (std::vector<WORD>{EN_ERRSPACE}));
}

TEST_F(EditTest, WithoutAutoHScrollTypingStopsAtTheRightEdge) {
    HWND narrow = make_edit(0, 40);
    SetFocus(narrow);
    codes.clear();
    host::type_text("wwwwwwwwwwwwwwww");
    host::pump_until_idle();
    std::string t = text(narrow);
    // How many letters fit in 40 pixels depends on the font, so the test asks only for more than
    // none and fewer than the 16 typed.
    EXPECT_GT(t.size(), 0u);
    EXPECT_LT(t.size(), 16u);
    // Running out of width is reported with the same code as running into the text limit.
    EXPECT_EQ(codes.back(), EN_MAXTEXT);
    // with ES_AUTOHSCROLL it scrolls: the caret stays inside
    SetFocus(edit);
    host::type_text(std::string(100, 'w'));
    host::pump_until_idle();
    EXPECT_EQ(text().size(), 100u);
    POINT c;
    GetCaretPos(&c);
    EXPECT_GE(c.x, 0);
    EXPECT_LT(c.x, 200);
    keys({VK_HOME});
    GetCaretPos(&c);
    // Home scrolls back to the start, where the text begins one pixel inside the edit. The mouse
    // test relies on the same margin.
    EXPECT_EQ(c.x, 1);
}

TEST_F(EditTest, GetTextFillsOnlyWhatTheBufferHolds) {
    SetWindowText(edit, "hello");
    char buf[8];
    // The filler shows which bytes the edit wrote.
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 0, PtrToLParam(buf)), 0);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 1, PtrToLParam(buf)), 0);
    EXPECT_EQ(buf[0], 0);
    // The size includes the closing zero but the result does not: a size of 4 gives "hel", a zero
    // in buf[3] and a return value of 3, with buf[4] untouched.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 4, PtrToLParam(buf)), 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(buf[4], '#');
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 8, 0), 0);
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 5);
}

// The clipboard is another module's: the edit reaches it through the two
// functions that module installs.
std::string g_board;
// When false, both functions below fail and leave the board and the caller's text as they were.
bool g_board_open = true;
bool put_text(HWND, const std::string &t) {
    if (!g_board_open) return false;
    g_board = t;
    return true;
}
bool get_text(HWND, std::string &t) {
    if (!g_board_open) return false;
    t = g_board;
    return true;
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheInstalledClipboard) {
    set("hello world", 0, 5);
    detail::set_clipboard_text(detail::ClipboardText{});
    SendMessage(edit, WM_CUT, 0, 0);  // no clipboard: the text stays
    EXPECT_EQ(text(), "hello world");
    detail::set_clipboard_text(detail::ClipboardText{put_text, get_text});
    g_board_open = true;
    SendMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(g_board, "hello");
    EXPECT_EQ(text(), "hello world");
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(text(), " world");
    // The cut removed the text before the caret, so the caret is moved to the end of " world" for
    // the paste to append.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(6, 6));
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text(), " worldhello");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text(), " world");
    // a single line takes the first line of the clipboard
    g_board = "one\r\ntwo";
    // The undo left the caret at 6, so "one" is appended; the line end and "two" are dropped.
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text(), " worldone");
    // a clipboard that refuses keeps the selection
    g_board_open = false;
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 6));
    // The text may be deleted only once the clipboard has taken it. Here it refuses, so " world"
    // must stay.
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(text(), " worldone");
    // the keys of Windows 3.x and the control characters
    g_board_open = true;
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 6));
    host::key_down(VK_CONTROL);
    host::key_press(VK_INSERT);
    host::key_up(VK_CONTROL);
    host::pump_until_idle();
    EXPECT_EQ(g_board, " world");
    host::key_down(VK_SHIFT);
    // Shift+Delete cuts, where Delete alone would only remove. The caret is left at 0, so the
    // Ctrl+V below puts " world" back in front of "one".
    host::key_press(VK_DELETE);
    host::key_up(VK_SHIFT);
    host::pump_until_idle();
    EXPECT_EQ(text(), "one");
    host::key_down(VK_CONTROL);
    host::key_press('V');
    host::key_up(VK_CONTROL);
    host::pump_until_idle();
    EXPECT_EQ(text(), " worldone");
    // a password edit gives nothing away
    HWND pw = make_edit(ES_PASSWORD | ES_AUTOHSCROLL);
    SetWindowText(pw, "secret");
    SendMessage(pw, EM_SETSEL, 0, MAKELONG(0, WORD(-1)));
    // The board still holds " world" from the keys above. Emptying it makes any leaked password
    // visible.
    g_board = "";
    SendMessage(pw, WM_COPY, 0, 0);
    EXPECT_EQ(g_board, "");
}

TEST_F(EditTest, TheMouseSetsTheCaretAndSelects) {
    SetWindowText(edit, "hello world");
    // x = 1 is where the first letter starts, and x = 190 lies beyond the last letter, so it maps
    // to index 11.
    POINT start = at(1, 10), end = at(190, 10);
    host::click(start.x, start.y);
    host::pump_until_idle();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(sel(), std::make_pair(0, 0));
    // a drag from the start to far right selects all (presses apart in
    // time, so that none is a double click)
    host::advance_clock(1000);
    host::mouse_down(start.x, start.y);
    host::mouse_move(end.x, end.y);
    host::mouse_up(end.x, end.y);
    host::pump_until_idle();
    EXPECT_EQ(sel(), std::make_pair(0, 11));
    // Shift+click extends from the anchor
    host::advance_clock(1000);
    host::click(start.x, start.y);
    host::advance_clock(1000);
    host::key_down(VK_SHIFT);
    host::click(end.x, end.y);
    host::key_up(VK_SHIFT);
    host::pump_until_idle();
    EXPECT_EQ(sel(), std::make_pair(0, 11));
    // a double click selects the word
    HDC dc = GetDC(edit);
    // The width of "hello wo" plus the one-pixel margin gives a point inside "world", whatever the
    // font's widths. This needs the edit to draw with the font its device context starts with.
    POINT w = at(int16_t(1 + LOWORD(GetTextExtent(dc, "hello wo", 8))), 10);
    ReleaseDC(edit, dc);
    host::advance_clock(1000);
    // The clock does not advance between these two clicks at one point, so they count as a double
    // click.
    host::click(w.x, w.y);
    host::click(w.x, w.y);
    host::pump_until_idle();
    EXPECT_EQ(sel(), std::make_pair(6, 11));
}

TEST_F(EditTest, TheSelectionShowsInTheHighlightColourOnlyWithTheFocus) {
    SetWindowText(edit, "hello world");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, WORD(-1)));
    RECT r;
    GetWindowRect(edit, &r);
    EXPECT_EQ(host::count_color(r, GetSysColor(COLOR_HIGHLIGHT)), 0);
    SetFocus(edit);
    // The focus change itself repaints the edit; no message is pumped before counting.
    EXPECT_GT(host::count_color(r, GetSysColor(COLOR_HIGHLIGHT)), 50);
    SetFocus(parent);
    EXPECT_EQ(host::count_color(r, GetSysColor(COLOR_HIGHLIGHT)), 0);
}

TEST_F(EditTest, MultiLineTextBreaksAtLineEndsAndUpAndDownKeepTheColumn) {
    HWND ml = make_edit(ES_MULTILINE | ES_AUTOVSCROLL, 200, 100);
    SetFocus(ml);
    host::type_text("second");
    host::key_press(VK_RETURN, '\r');
    host::type_text("second line");
    host::pump_until_idle();
    EXPECT_EQ(text(ml), "second\r\nsecond line");
    EXPECT_EQ(SendMessage(ml, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(ml, EM_LINEINDEX, 1, 0), 8);
    EXPECT_EQ(SendMessage(ml, EM_LINEINDEX, 2, 0), -1);
    // The argument is a character index, not a line number: 9 lies in the second line, which has
    // 11 characters.
    EXPECT_EQ(SendMessage(ml, EM_LINELENGTH, 9, 0), 11);
    EXPECT_EQ(SendMessage(ml, EM_LINEFROMCHAR, 3, 0), 0);
    SendMessage(ml, EM_SETSEL, 0, MAKELONG(11, 11));  // "sec|ond line"
    // Index 11 is column 3 of the line starting at 8, so Up goes to 3 and Down returns to 11.
    host::key_press(VK_UP);
    host::pump_until_idle();
    EXPECT_EQ(sel(ml), std::make_pair(3, 3));
    host::key_press(VK_DOWN);
    host::pump_until_idle();
    EXPECT_EQ(sel(ml), std::make_pair(11, 11));
    // a line end is one step for the caret and for Backspace
    SendMessage(ml, EM_SETSEL, 0, MAKELONG(8, 8));
    host::key_press(VK_LEFT);
    host::pump_until_idle();
    EXPECT_EQ(sel(ml), std::make_pair(6, 6));
    SendMessage(ml, EM_SETSEL, 0, MAKELONG(8, 8));
    // Backspace at 8 removes both characters of the line end, so 19 characters become 17 in one
    // line.
    host::key_press(VK_BACK, '\b');
    host::pump_until_idle();
    EXPECT_EQ(text(ml), "secondsecond line");
    char line[32] = {};
    WORD size = 31;
    // EM_GETLINE reads the room available from the first word of the buffer, then overwrites it
    // with text. The string below is built from the count, so it needs no closing zero.
    memcpy(line, &size, sizeof size);
    EXPECT_EQ(SendMessage(ml, EM_GETLINE, 0, PtrToLParam(line)), 17);
    EXPECT_EQ(std::string(line, 17), "secondsecond line");
}

TEST_F(EditTest, AParentThatDestroysTheEditOnChangeIsSafe) {
    // This replaces the fixture's handler, so codes records nothing here.
    g_handler = [this](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        // The edit is destroyed inside its own notification, while its handling of the typed
        // letter is still running. After it notifies the parent, the edit must not assume that its
        // window still exists.
        if (h == parent && m == WM_COMMAND && HIWORD(DWORD(lp)) == EN_CHANGE) DestroyWindow(edit);
        return false;
    };
    SetFocus(edit);
    host::type_text("ab");
    host::pump_until_idle();
    EXPECT_FALSE(IsWindow(edit));
    // Destroying the window with the focus leaves no window focused, so the "b" finds no edit to
    // go to.
    EXPECT_EQ(GetFocus(), 0);
}

}  // namespace
