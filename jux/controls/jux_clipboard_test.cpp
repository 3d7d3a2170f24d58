// The clipboard of text fields and edit fields, the selection of a text
// field, and the edit menu's state.
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "jux_textfield_internal.h"

#include <cstring>
#include <string>

using namespace jux::testing;

namespace {

// Checks the clipboard, selection and edit menu of text and edit fields against a window built
// afresh for each test. A test writes coded text straight into a field, puts something on the
// clipboard where it needs to, runs one operation, and compares the field's text, the clipboard
// formats, the undo and redo strings and the running beep count. In the coded texts "%:" begins a
// plain run, "%#cs=0" is the caret, and a selection runs from the code that H() returns to
// "%#bc=00". The window must exist before a field is made, because a field's container is the
// window's control group.
class Clipboard : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Clip");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        f_ = field("");
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    // A constructor hands back the handle it was given when it succeeds. The check is an EXPECT
    // because an ASSERT cannot stand in a function that returns a value.
    Dat_hdl field(const char *text) {
        Dat_hdl h = dat__new(sizeof(Jux_TextField), DAT_MARK_DATA, nullptr);
        EXPECT_EQ(_N_TextField(h, "ID-TF", "", top(), 0, 0, text, 12, 14, 0, 0, 0, 1, 10, 300, 10, 60, 1), h);
        return h;
    }
    static Jux_TextField *tf(Dat_hdl f) { return static_cast<Jux_TextField *>(dat__tmp(f)); }
    static Jux_TextFieldExt *ext(Dat_hdl f) { return static_cast<Jux_TextFieldExt *>(dat__tmp(tf(f)->ext)); }
    static std::string text(Dat_hdl f) {
        char *s = nullptr;
        JuxGetPtr(tf(f)->text, reinterpret_cast<void **>(&s));
        return s ? s : "";
    }
    static std::string str(Dat_hdl s) {
        char *p = nullptr;
        if (!s) return "<none>";
        JuxGetPtr(s, reinterpret_cast<void **>(&p));
        return p ? p : "";
    }
    // Goes to the text object directly, so no undo copy is made and redo is not emptied: what a
    // test later finds there comes from the operation it ran.
    static void set_text(Dat_hdl f, const std::string &t) { JuxSetStr(tf(f)->text, t.c_str()); }
    static std::string H() { return jux::tf::bgcolor_code(); }
    // What the clipboard holds in a format ("<none>" when nothing).
    static std::string clip(win::UINT format) {
        win::OpenClipboard(0);
        std::string out = "<none>";
        // The block stays the clipboard's property, so it is unlocked after the copy but not
        // freed.
        if (uint16_t h = win::GetClipboardData(format)) {
            out = static_cast<const char *>(win::GlobalLock(h));
            win::GlobalUnlock(h);
        }
        win::CloseClipboard();
        return out;
    }
    static win::UINT coded() { return win::RegisterClipboardFormat("KalmicCodedText"); }
    // Leaves exactly one format on the clipboard. The emptying matters: a coded text left from an
    // earlier call would be preferred by a paste over the plain text put here.
    static void put(win::UINT format, const std::string &t) {
        win::OpenClipboard(0);
        win::EmptyClipboard();
        uint16_t h = win::GlobalAlloc(win::GMEM_MOVEABLE, (win::DWORD)(t.size() + 1));
        std::memcpy(win::GlobalLock(h), t.c_str(), t.size() + 1);
        win::GlobalUnlock(h);
        // From here the clipboard owns the block; freeing it as well would release it twice.
        win::SetClipboardData(format, h);
        win::CloseClipboard();
    }
    static int32_t beeps() { return win::host::counters().beeps; }
    // The stretch "a, tab, b" is selected, with x before it and c after it. The caret stands
    // inside the selection, just before the end code, so a copy has to drop it.
    std::string selected() const { return "%:x" + H() + "%:a%#tab%:b%#cs=0%#bc=00%:c"; }
    Dat_hdl w_ = 0, f_ = 0;
};

TEST_F(Clipboard, CopyGivesPlainTextAndTheCodedStretchAndLeavesTheField) {
    set_text(f_, selected());
    ASSERT_EQ(JuxCopyToClipBoard(f_), 1);
    EXPECT_EQ(clip(win::CF_TEXT), "a\tb");
    EXPECT_EQ(clip(coded()), "%:a%#tab%:b");
    EXPECT_EQ(text(f_), selected());
    // line feeds go out as CR LF
    set_text(f_, "%:x" + H() + "%:a\n" + H() + "%:b%#cs=0%#bc=00");
    // The start code is repeated after the line feed. The copy skips that inner code but keeps the
    // line feed, which becomes CR LF in the plain text only.
    ASSERT_EQ(JuxCopyToClipBoard(f_), 1);
    EXPECT_EQ(clip(win::CF_TEXT), "a\r\nb");
    EXPECT_EQ(clip(coded()), "%:a\n%:b");
}

TEST_F(Clipboard, CutLeavesTheCaretWhereTheSelectionWasAndKeepsUndo) {
    set_text(f_, selected());
    ext(f_)->redo = dat__new(sizeof(Jux_Str), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Str(ext(f_)->redo, "redo", 0), ext(f_)->redo);
    ASSERT_EQ(JuxCutToClipBoard(f_), 1);
    // The caret takes the place of everything from the start code to the end code, and the old
    // caret inside goes with the stretch; x and c remain on either side.
    EXPECT_EQ(text(f_), "%:x%#cs=0%:c");
    EXPECT_EQ(clip(coded()), "%:a%#tab%:b");
    EXPECT_EQ(str(ext(f_)->undo), selected());
    EXPECT_EQ(str(ext(f_)->redo), "redo") << "a cut keeps redo";
}

TEST_F(Clipboard, WithoutASelectionCopyAndCutBeepAndChangeNothing) {
    // A known text shows that a copy without a selection gives up before the clipboard is emptied.
    ASSERT_EQ(JuxSetClipBoardStr(app_, "before", nullptr), 1);
    set_text(f_, "%:ab%#cs=0");
    for (auto op : {JuxCopyToClipBoard, JuxCutToClipBoard}) {
        int32_t b = beeps();
        ASSERT_EQ(op(f_), 1);
        EXPECT_EQ(beeps(), b + 1);
        EXPECT_EQ(clip(win::CF_TEXT), "before");
        EXPECT_EQ(text(f_), "%:ab%#cs=0");
        EXPECT_EQ(ext(f_)->undo, 0u);
    }
    EXPECT_EQ(JuxCopyToClipBoard(0), 1);
}

// A block the clipboard cannot get: no success, nothing lost, no block
// left behind; a cut then keeps its text.
TEST_F(Clipboard, AClipboardThatCannotTakeTheTextIsNoSuccess) {
    ASSERT_EQ(JuxSetClipBoardStr(app_, "kept", nullptr), 1);
    int32_t blocks = win::host::live_global_blocks();
    win::host::fail_global_allocs(1);
    // Preset to a value the call does not write, so that the 0 below must come from the call.
    int16_t ok = 7;
    ASSERT_EQ(JuxSetClipBoardStr(app_, "new", &ok), 1);
    EXPECT_EQ(ok, 0);
    win::host::fail_global_allocs(0);
    // The clipboard is emptied before the new block is made, so the block of "kept" is gone and
    // the failed one adds nothing: one less than before.
    EXPECT_EQ(win::host::live_global_blocks(), blocks - 1) << "emptied, nothing leaked";
    set_text(f_, selected());
    win::host::fail_global_allocs(1);
    int32_t b = beeps();
    // A cut removes its stretch only after the copy succeeded, so a failed block ends in a beep
    // with text and selection unchanged.
    ASSERT_EQ(JuxCutToClipBoard(f_), 1);
    win::host::fail_global_allocs(0);
    EXPECT_EQ(text(f_), selected());
    EXPECT_EQ(beeps(), b + 1);
    ASSERT_EQ(JuxSetClipBoardStr(app_, "x", &ok), 1);
    EXPECT_EQ(ok, 1);
}

TEST_F(Clipboard, PasteTakesPlainTextCodedAndItsLineEndsMadeLineFeeds) {
    std::string h = H();
    struct Case {
        bool coded;
        std::string clip, before, after;
    } cases[] = {
        {false, "a%b", "%#cs=0", "%:a%#perc%:b%#cs=0"},
        {false, "a\r\nb\rc", "%#cs=0", "%:a\nb\nc%#cs=0"},
        {false, "%#dp=1%:x", "%#cs=0", "%#perc%:#dp=1%#perc%::x%#cs=0"},
        {true, "%:a%#cs=0%#tab" + h + "%:b%#bc=00", "%:x%#cs=0%:y", "%:xa%#tab%:b%#cs=0%:y"},
        {false, "Z", "%:x" + h + "%:ab%#cs=0%#bc=00%:c", "%:xZ%#cs=0%:c"},
        {false, "Z", "%:ab", "%:ab"},
    };
    // In the coded case the clipboard's own caret and selection codes are stripped and "%:a" joins
    // the run before it, giving "%:xa"; the new caret follows the inserted text. In the fifth case
    // Z replaces the selected ab. The last field has neither caret nor selection, hence no place
    // to insert, and the paste succeeds without a change.
    for (const Case &c : cases) {
        if (c.coded)
            put(coded(), c.clip);
        else
            put(win::CF_TEXT, c.clip);
        set_text(f_, c.before);
        ASSERT_EQ(JuxPasteFromClipBoard(f_), 1);
        EXPECT_EQ(text(f_), c.after) << c.clip;
    }
}

TEST_F(Clipboard, PasteEmptiesRedoAndKeepsUndo) {
    ext(f_)->redo = dat__new(sizeof(Jux_Str), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Str(ext(f_)->redo, "redo", 0), ext(f_)->redo);
    set_text(f_, "%:q%#cs=0");
    put(win::CF_TEXT, "r");
    ASSERT_EQ(JuxPasteFromClipBoard(f_), 1);
    // Unlike a cut, a paste frees the redo copy and clears its handle.
    EXPECT_EQ(ext(f_)->redo, 0u);
    EXPECT_EQ(str(ext(f_)->undo), "%:q%#cs=0");
}

// The limits: a plain text of 40000 bytes is taken, one more is refused;
// a coded text that would make the field 59999 bytes is taken, 60000 not.
// Percent signs count in their coded form.
TEST_F(Clipboard, PasteLimits) {
    struct Case {
        bool coded;
        std::string clip;
        bool taken;
    } cases[] = {
        {false, std::string(40000, 'a'), true},
        {false, std::string(40001, 'a'), false},
        {true, "%:" + std::string(59997, 'a'), true},
        {true, "%:" + std::string(59998, 'a'), false},
        {false, std::string(10000, '%'), false},
    };
    // The field's caret is taken out before the sizes are added, so the clipboard text alone
    // counts: 2 + 59997 = 59999 passes, 60000 does not. The 10000 percent signs are within the
    // plain limit, but each becomes the six bytes of "%#perc", which makes 60000.
    for (const Case &c : cases) {
        put(c.coded ? coded() : win::CF_TEXT, c.clip);
        set_text(f_, "%#cs=0");
        int32_t b = beeps();
        ASSERT_EQ(JuxPasteFromClipBoard(f_), 1);
        EXPECT_EQ(text(f_) != "%#cs=0", c.taken) << c.clip.size();
        EXPECT_EQ(beeps(), b + (c.taken ? 0 : 1)) << c.clip.size();
    }
}

TEST_F(Clipboard, EditFieldsUseTheirNativeControl) {
    Dat_hdl e = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(e, "ID-EF", "", top(), 0, 10, 200, 100, 120, 1), e);
    uint16_t hwnd = static_cast<Jux_EditField *>(dat__tmp(e))->hwnd;
    win::SetWindowText(hwnd, "native");
    // The message packs start 0 and end 32000 into its last argument, past the end of the text, so
    // all of it is selected; the native control copies and cuts only what is selected.
    win::SendMessage(hwnd, win::EM_SETSEL, 0, win::MAKELPARAM(0, 32000));
    ASSERT_EQ(JuxCopyToClipBoard(e), 1);
    EXPECT_EQ(clip(win::CF_TEXT), "native");
    ASSERT_EQ(JuxCutToClipBoard(e), 1);
    char buf[32] = {};
    win::GetWindowText(hwnd, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    ASSERT_EQ(JuxPasteFromClipBoard(e), 1);
    win::GetWindowText(hwnd, buf, sizeof buf);
    EXPECT_STREQ(buf, "native");
}

TEST_F(Clipboard, TheEditMenuStateOfTheFocusedControl) {
    int16_t f[6];
    auto info = [&] {
        // Filled with 9 so that a flag the call left unwritten would show.
        for (int16_t &x : f) x = 9;
        EXPECT_EQ(jux_get_editmenu_info_(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 1);
        return std::vector<int16_t>(f, f + 6);
    };
    using V = std::vector<int16_t>;
    rec(w_)->focused = f_;
    set_text(f_, "%#cs=0");
    ASSERT_EQ(JuxSetClipBoardStr(app_, "", nullptr), 1);
    EXPECT_EQ(info(), (V{0, 0, 0, 0, 0, 0}));
    set_text(f_, selected());
    put(win::CF_TEXT, "p");
    ext(f_)->undo = dat__new(sizeof(Jux_Str), DAT_MARK_DATA, nullptr);
    _N_Str(ext(f_)->undo, "u", 0);
    // In order: the clipboard has text, a selection end exists, the field has content, a flag that
    // is merely zeroed, an undo copy exists, no redo copy exists.
    EXPECT_EQ(info(), (V{1, 1, 1, 0, 1, 0}));
    put(coded(), "%#cs=0");
    EXPECT_EQ(info()[0], 0) << "a coded clipboard text without content";
    Dat_hdl e = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(e, "ID-EF", "", top(), 0, 10, 200, 100, 120, 1), e);
    // The window's edit field is looked at before the focus, so the answer is its fixed three
    // flags, and the text field's undo copy no longer counts.
    EXPECT_EQ(info(), (V{1, 1, 1, 0, 0, 0}));
}

// ---------------------------------------------------------------------
// The selection of a text field.

TEST_F(Clipboard, SelectingMarksTheStretchOnEveryLineAndDeselectingTakesItAway) {
    std::string h = H();
    struct Case {
        std::string before;
        int32_t first, last;
        std::string after;
    } cases[] = {
        {"%:abc%#cs=0", 0, -1, h + "%:abc%#cs=0%#bc=00"},
        {"%:ab\n%:cd%#cs=0", 0, -1, h + "%:ab\n" + h + "%:cd%#cs=0%#bc=00"},
        {"%:ab\ncd%#cs=0", 0, -1, h + "%:ab\n" + h + "%:cd%#cs=0%#bc=00"},
        {"%:abcd%#cs=0", 3, 4, "%:a" + h + "%:bc%#cs=0%#bc=00%:d"},
        {h + "%:abc%#cs=0%#bc=00", 0, 0, "%:abc%#cs=0"},
    };
    // Positions count the codes too, and the last one is included: in "%:abcd" the "%:" takes 0
    // and 1, so 3 to 4 is bc. A last position of -1 reaches to the end, and 0 to 0 removes the
    // selection.
    for (const Case &c : cases) {
        set_text(f_, c.before);
        ASSERT_EQ(jux::tf::select_range(f_, c.first, c.last, true), 1);
        EXPECT_EQ(text(f_), c.after) << c.before;
    }
    // a selected stretch is what a copy takes
    set_text(f_, "%:ab\n%:cd%#cs=0");
    ASSERT_EQ(jux::tf::select_range(f_, 0, -1, false), 1);
    ASSERT_EQ(JuxCopyToClipBoard(f_), 1);
    EXPECT_EQ(clip(win::CF_TEXT), "ab\r\ncd");
}

TEST_F(Clipboard, TheSelectionOperationsOfTextFieldsAndEditFields) {
    std::string h = H();
    set_text(f_, "%:abc%#cs=0");
    ASSERT_EQ(JuxSelectAll(f_), 1);
    EXPECT_EQ(text(f_), h + "%:abc%#cs=0%#bc=00");
    ASSERT_EQ(JuxDeselect(f_), 1);
    EXPECT_EQ(text(f_), "%:abc%#cs=0");
    Jux_pos pos{};
    // For a text field the two members carry the first and last position: 2 to 3 is ab, after the
    // two bytes of "%:".
    pos.lbox_col = 2;
    pos.lbox_line = 3;
    Dat_hdl shown = 7, cell = 7;
    ASSERT_EQ(JuxSelect(f_, pos, &shown, &cell), 1);
    EXPECT_EQ(text(f_), h + "%:ab%#cs=0%#bc=00%:c");
    EXPECT_EQ(shown, 7u) << "a text field writes neither output";
    Dat_hdl e = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(e, "ID-EF", "", top(), 0, 10, 200, 100, 120, 1), e);
    uint16_t hwnd = static_cast<Jux_EditField *>(dat__tmp(e))->hwnd;
    win::SetWindowText(hwnd, "all of it");
    ASSERT_EQ(JuxSelectAll(e), 1);
    ASSERT_EQ(JuxCopyToClipBoard(e), 1);
    EXPECT_EQ(clip(win::CF_TEXT), "all of it");
}

TEST_F(Clipboard, AClickIntoAnEditFieldGivesItsControlTheFocus) {
    Dat_hdl e = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(e, "ID-EF", "", top(), 0, 10, 200, 100, 120, 1), e);
    ASSERT_EQ(JuxUpdate(w_), 1);
    pump();
    uint16_t hwnd = static_cast<Jux_EditField *>(dat__tmp(e))->hwnd;
    // A point inside the field's bounds (10 to 200 across, 100 to 120 down) in window coordinates,
    // converted because the simulated click is given in screen coordinates.
    win::POINT p = {60, 110};
    win::ClientToScreen(rec(w_)->hwnd, &p);
    win::host::click(p.x, p.y);
    pump();
    EXPECT_EQ(win::GetFocus(), hwnd) << ::testing::PrintToString(log_lines());
}

}  // namespace
