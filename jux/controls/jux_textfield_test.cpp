// Text fields and edit fields: the three strengths, the SmartEdit and
// EditField geometry, the bars, freeing and cloning; the editing engine
// over every key; the painter and the cursor.
#include "jux_window_testing.h"

#include "jux_controls.h"
#include "jux_textfield_internal.h"

#include <cstring>
#include <string>

using namespace jux::testing;

namespace {

// Gives each test a window made current with JuxSetHwnd and a set of helpers. Fields are built
// straight into records on that window's ctrl_group, and the checks read those records directly,
// so a test can see internal state such as the coded text, the extension and the bars.
class TextFields : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Fields");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    // The caption metric belongs to the host and not to the window, and the geometry test leaves
    // it at 26. Setting it back to 0 here also covers a test that an ASSERT ended early; otherwise
    // later edit fields would get a different minimum height.
    void TearDown() override {
        win::host::set_system_metric(win::SM_CYCAPTION, 0);
        WindowTest::TearDown();
    }
    Dat_hdl top() const { return rec(w_)->ctrl_group; }
    static Dat_hdl fresh(size_t size) { return dat__new((uint16_t)size, DAT_MARK_DATA, nullptr); }
    // The cast is unchecked: the caller must name the record type that the handle was created for.
    template <class R>
    static R *of(Dat_hdl h) {
        return static_cast<R *>(dat__tmp(h));
    }
    // Note the order of the defaults: bounds first, then the two bars, then the text origin. The
    // check on the constructor's result is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    Dat_hdl field(const char *text, int16_t plain, int16_t editable, Jux_bounds b = {10, 210, 10, 60},
                  int16_t hbar = 0, int16_t vbar = 0, int16_t text_x = 12, int16_t text_y = 14) {
        Dat_hdl h = fresh(sizeof(Jux_TextField));
        EXPECT_EQ(_N_TextField(h, "ID-TF", "info", top(), 0, 0, text, text_x, text_y, hbar, vbar, plain, editable,
                               b.left, b.right, b.top, b.bottom, 1),
                  h);
        return h;
    }
    // Returns the stored coded form, not the visible characters, so the expected strings contain
    // their "%:" and "%#" codes. A null pointer reads as an empty string.
    static std::string text(Dat_hdl f) {
        char *s = nullptr;
        JuxGetPtr(of<Jux_TextField>(f)->text, reinterpret_cast<void **>(&s));
        return s ? s : "";
    }
    // Writes to the Text object behind the field's back. Nothing adds a caret here, so a test that
    // needs one must include "%#cs=0" in the string.
    static void set_text(Dat_hdl f, const std::string &t) { JuxSetStr(of<Jux_TextField>(f)->text, t.c_str()); }
    // Use this with formatted or editable fields; a plain field's ext is 0, so there is no record
    // to reach.
    static Jux_TextFieldExt *ext(Dat_hdl f) { return of<Jux_TextFieldExt>(of<Jux_TextField>(f)->ext); }
    // The code that opens a selection's highlight, asked from the engine so that no test spells
    // out its value. In the test strings "%#bc=00" closes the selection again.
    static std::string H() { return jux::tf::bgcolor_code(); }
    Dat_hdl w_ = 0;
};

// ---------------------------------------------------------------------
// Classes.

TEST_F(TextFields, TheThreeStrengths) {
    // The first row sets both plain and editable, and plain wins: no extension, no focus, text
    // untouched. In the other rows "a%b" becomes a run, a percent code and a second run, "%:a",
    // "%#perc", "%:b"; the editable field also gets the caret code in front.
    struct Case {
        const char *name;
        int16_t plain, editable;
        bool ext, caret_list, focus;
        const char *stored;
    } cases[] = {
        {"plain", 1, 1, false, false, false, "a%b"},
        {"formatted", 0, 0, true, false, false, "%:a%#perc%:b"},
        {"editable", 0, 1, true, true, true, "%#cs=0%:a%#perc%:b"},
    };
    for (const Case &c : cases) {
        Dat_hdl f = field("a%b", c.plain, c.editable, {10, 210, 10, 60}, 1, 1);
        auto *r = of<Jux_TextField>(f);
        EXPECT_EQ(r->ext != 0, c.ext) << c.name;
        EXPECT_EQ(text(f), c.stored) << c.name;
        int16_t focus = -1;
        ASSERT_EQ(JuxGetGetFocus(f, &focus), 1);
        EXPECT_EQ(focus, c.focus ? 1 : 0) << c.name;
        EXPECT_EQ(r->distance, 4);
        if (c.ext) {
            EXPECT_EQ(ext(f)->caret_bg != 0, c.caret_list) << c.name;
            EXPECT_EQ(ext(f)->tab_width, 40);
            // -30000 means that no caret column is remembered yet. Likewise 1000 visible lines is
            // the value before a paint has counted them, and a maximum of -1 means no limit.
            EXPECT_EQ(ext(f)->remembered_x, -30000);
            EXPECT_EQ(ext(f)->max_len, -1);
            EXPECT_EQ(ext(f)->vis_lines, 1000);
            EXPECT_NE(ext(f)->hbar, 0u) << "asked for";
        }
        Dat_hdl font = 0;
        JuxGetFont(r->text, &font);
        EXPECT_EQ(font, rec(w_)->fonts[2]) << c.name;
        EXPECT_EQ(jux_free_(f), 1);
    }
    // an editable text that has its caret gets no second one
    Dat_hdl f = field("%:ab%#cs=0", 0, 1);
    EXPECT_EQ(text(f), "%:ab%#cs=0");
}

TEST_F(TextFields, TheBarsStandBesideTheFieldWithTheirRangeAndSteps) {
    Dat_hdl f = field("", 0, 1, {10, 210, 10, 60}, 1, 1);
    int16_t vw = win::GetSystemMetrics(win::SM_CXVSCROLL), hh = win::GetSystemMetrics(win::SM_CYHSCROLL);
    Jux_bounds vb = {}, hb = {}, u = {};
    ASSERT_EQ(JuxGetBounds(ext(f)->vbar, &vb), 1);
    ASSERT_EQ(JuxGetBounds(ext(f)->hbar, &hb), 1);
    // The bars stand off the field's box of 10 to 210 by 10 to 60. The vertical one starts 5 to
    // the right (215) and runs from 2 above to 3 below (8 to 63); the horizontal one starts 3 to
    // the left (7), ends at the vertical bar's left edge (215) and lies 3 below (63).
    EXPECT_EQ(vb.left, 215);
    EXPECT_EQ(vb.right, 215 + vw);
    EXPECT_EQ(vb.top, 8);
    EXPECT_EQ(vb.bottom, 63);
    EXPECT_EQ(hb.left, 7);
    EXPECT_EQ(hb.right, 215);
    EXPECT_EQ(hb.top, 63);
    EXPECT_EQ(hb.bottom, 63 + hh);
    // The update bounds must take in the bars as well, or repainting the field would miss them:
    // the right edge is 210 plus the gap of 5 plus the bar's width, and the bottom follows the
    // same sum.
    ASSERT_EQ(JuxGetBoundsUpdate(f, &u), 1);
    EXPECT_EQ(u.right, 210 + vw + 5);
    EXPECT_EQ(u.bottom, 60 + hh + 5);
    int32_t mn = -1, mx = -1, page = 0, line = 0;
    ASSERT_EQ(JuxGetRange(ext(f)->hbar, &mn, &mx), 1);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 4000);
    ASSERT_EQ(JuxGetStep(ext(f)->hbar, &page, &line), 1);
    // A page step keeps a quarter of the view in sight: the field is 200 wide, so the step is 200
    // - 50 = 150.
    EXPECT_EQ(page, 200 - 200 / 4);
    EXPECT_EQ(line, 16);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(ext(f)->vbar, &owner), 1);
    EXPECT_EQ(owner, f);
    EXPECT_EQ(jux_free_(f), 1) << "the bars go with the field";
}

TEST_F(TextFields, HidingAFieldHidesItsBarsAndItsWidget) {
    Dat_hdl f = field("abc", 0, 1, {10, 210, 10, 60}, 1, 1);
    Dat_hdl plain = field("abc", 1, 0, {10, 210, 80, 100});
    // Hiding comes first and showing second, so both changes of state are exercised on a field
    // with bars and on a plain one without an extension.
    for (int16_t v : {0, 1}) {
        ASSERT_EQ(JuxSetVisible(f, v), 1) << v;
        ASSERT_EQ(JuxSetVisible(plain, v), 1) << v;
        int16_t shown = -1;
        ASSERT_EQ(JuxGetVisible(f, &shown), 1);
        EXPECT_EQ(shown, v);
        ASSERT_EQ(JuxGetVisible(plain, &shown), 1);
        EXPECT_EQ(shown, v);
        for (Dat_hdl bar : {ext(f)->hbar, ext(f)->vbar}) {
            ASSERT_EQ(JuxGetVisible(bar, &shown), 1);
            EXPECT_EQ(shown, v) << "the field's bars follow it";
        }
    }
    // The calls above are judged by their results; this also demands that none of them logged a
    // "has no body" line on the way.
    for (const std::string &line : log_lines()) EXPECT_EQ(line.find("has no body"), std::string::npos) << line;
}

TEST_F(TextFields, SmartEditAndEditFieldGeometry) {
    Dat_hdl s = fresh(sizeof(Jux_SmartEdit));
    // Top and bottom are both 30, so the asked height is zero and the frame must grow to 24,
    // ending at 54. The text field inside is inset by 3 at the sides and 2 above and below, which
    // gives 23 to 217 by 32 to 52.
    ASSERT_EQ(_N_SmartEdit(s, "ID-SE", "", top(), 0, 0, 0, 0, 0, 0, 0, 2, 1, 20, 220, 30, 30, 1), s);
    auto *se = of<Jux_SmartEdit>(s);
    Jux_bounds fb = {}, tb = {};
    ASSERT_EQ(JuxGetBounds(se->frame, &fb), 1);
    EXPECT_EQ(fb.bottom, 30 + 24) << "at least the smart-edit height";
    ASSERT_EQ(JuxGetBounds(se->textfield, &tb), 1);
    EXPECT_EQ(tb.left, 23);
    EXPECT_EQ(tb.right, 217);
    EXPECT_EQ(tb.top, 32);
    EXPECT_EQ(tb.bottom, 52);
    auto *tf = of<Jux_TextField>(se->textfield);
    EXPECT_EQ(tf->text_x, 20 + 3 + 2);
    EXPECT_EQ(tf->text_y, 30 + 2 + jux::tf::font_height(rec(w_)->fonts[2]) + 1);
    EXPECT_EQ(tf->under_obj, se->frame);
    EXPECT_EQ(text(se->textfield), "%#cs=0");
    EXPECT_EQ(ext(se->textfield)->multi_line, 0);
    // a text object given becomes the field's Text
    Dat_hdl t = fresh(sizeof(Jux_Text));
    // The given Text is not copied: the field holds the same handle, and its content is rewritten
    // in place into the coded form with the caret in front.
    ASSERT_EQ(_N_Text(t, w_, "a%b", 0), t);
    Dat_hdl s2 = fresh(sizeof(Jux_SmartEdit));
    ASSERT_EQ(_N_SmartEdit(s2, "ID-SE2", "", top(), 0, t, 0, 0, 1, 0, 0, 0, 0, 20, 220, 70, 100, 1), s2);
    EXPECT_EQ(of<Jux_TextField>(of<Jux_SmartEdit>(s2)->textfield)->text, t);
    EXPECT_EQ(text(of<Jux_SmartEdit>(s2)->textfield), "%#cs=0%:a%#perc%:b");

    // The minimum height depends on the caption metric. A field asked to be 1 high becomes 18 high
    // with a metric of 0 and 21 high with 26, while one of 40 is already tall enough and keeps its
    // bottom at 140.
    struct Case {
        int16_t caption, top, bottom, want_bottom;
    } cases[] = {{0, 100, 101, 118}, {26, 100, 101, 121}, {26, 100, 140, 140}};
    for (const Case &c : cases) {
        win::host::set_system_metric(win::SM_CYCAPTION, c.caption);
        Dat_hdl e = fresh(sizeof(Jux_EditField));
        ASSERT_EQ(_N_EditField(e, "ID-EF", "ignored", top(), 0, 10, 200, c.top, c.bottom, 1), e);
        Jux_bounds b = {};
        ASSERT_EQ(JuxGetBounds(e, &b), 1);
        EXPECT_EQ(b.bottom, c.want_bottom) << c.caption;
        EXPECT_EQ(rec(w_)->run.edit_field, e);
        EXPECT_EQ(rec(w_)->run.edit_hwnd, of<Jux_EditField>(e)->hwnd);
        EXPECT_TRUE(win::IsWindow(of<Jux_EditField>(e)->hwnd));
        // Taken before the free, because the record that holds it cannot be read afterwards and
        // the test still has to ask whether the native window is gone.
        uint16_t hwnd = of<Jux_EditField>(e)->hwnd;
        // unmoved and unpainted, the native control already covers the
        // field inside its frame: a click there reaches it
        win::RECT r = {};
        win::GetWindowRect(hwnd, &r);
        win::POINT corner = {r.left, r.top};
        // GetWindowRect answers in screen coordinates while the field's bounds are relative to the
        // client area, so the corner is converted before the two are compared.
        win::ScreenToClient(rec(w_)->hwnd, &corner);
        EXPECT_EQ(corner.x, b.left + 1) << c.caption;
        EXPECT_EQ(corner.y, b.top + 1) << c.caption;
        // The control lies 1 inside the frame on each side, so it is 2 smaller both ways: 188 wide
        // for a field from 10 to 200.
        EXPECT_EQ(r.right - r.left, b.right - b.left - 2) << c.caption;
        EXPECT_EQ(r.bottom - r.top, b.bottom - b.top - 2) << c.caption;
        EXPECT_EQ(win::ChildWindowFromPoint(rec(w_)->hwnd, {(int16_t)(b.left + 5), (int16_t)(b.top + 5)}), hwnd)
            << c.caption;
        EXPECT_EQ(jux_free_(e), 1);
        EXPECT_FALSE(win::IsWindow(hwnd));
        EXPECT_EQ(rec(w_)->run.edit_field, 0u) << "the window forgets the field";
    }
}

TEST_F(TextFields, FreeingTwiceAndCloning) {
    // a record already marked freed is left alone
    Dat_hdl f = field("x", 0, 1);
    auto *h = static_cast<Jux_objhead *>(dat__tmp(f));
    Dat_hdl text_part = of<Jux_TextField>(f)->text;
    // Setting the flag by hand imitates a record whose free has already run. The destructor must
    // then report success and leave the parts alone, since releasing them again would act on
    // handles that are no longer the field's.
    h->flags |= JUX_FLAG_FREED;
    EXPECT_EQ(_F_TextField(dat__tmp(f)), 1);
    EXPECT_EQ(of<Jux_TextField>(f)->text, text_part) << "a second free does nothing";
    // The flag is taken off again so that the real free below does its work and the field's parts
    // are released.
    h->flags &= (uint8_t)~JUX_FLAG_FREED;
    EXPECT_EQ(jux_free_(f), 1);
    Dat_hdl g = field("x", 0, 1);
    EXPECT_EQ(obj__clone(g), 0u);
    EXPECT_TRUE(logged("TextField", "cloning not implemented!"));
    Dat_hdl b = fresh(sizeof(Jux_Bounds));
    ASSERT_EQ(_N_Bounds(b, g, 1, 2, 3, 4, 0, 0, 7), b);
    EXPECT_EQ(of<Jux_Bounds>(b)->line, 7);
    EXPECT_EQ(jux_free_(b), 1);
}

TEST_F(TextFields, DistanceAndMaximumLength) {
    Dat_hdl f = field("ab", 0, 1);
    // Stands for a count left by an earlier paint. A new distance changes the height of a line, so
    // the count must fall back to 1000.
    ext(f)->vis_lines = 3;
    ASSERT_EQ(JuxSetDistance(f, 9), 1);
    int16_t d = 0;
    ASSERT_EQ(JuxGetDistance(f, &d), 1);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(ext(f)->vis_lines, 1000) << "recounted at the next paint";
    Dat_hdl plain = field("ab", 1, 0);
    ASSERT_EQ(JuxSetDistance(plain, 2), 1);
    EXPECT_EQ(of<Jux_TextField>(plain)->distance, 2);
    int32_t max = 0;
    ASSERT_EQ(JuxGetMax(plain, &max), 1);
    EXPECT_EQ(max, -1);
    // On a multi-line field the call succeeds but stores nothing, so callers cannot tell from the
    // result that the limit was ignored.
    ASSERT_EQ(JuxSetMax(f, 5), 1);
    ASSERT_EQ(JuxGetMax(f, &max), 1);
    EXPECT_EQ(max, -1) << "a multi-line field has no maximum";
    // Switched by hand, since the field helper builds multi-line fields and the maximum applies to
    // single-line ones.
    ext(f)->multi_line = 0;
    ASSERT_EQ(JuxSetMax(f, 300), 1);
    ASSERT_EQ(JuxGetMax(f, &max), 1);
    EXPECT_EQ(max, 300);
    // the update keeps the last text within the maximum, also above 255
    set_text(f, "%:" + std::string(300, 'a') + "%#cs=0");
    ASSERT_EQ(JuxUpdate(f), 1);
    std::string ok300 = text(f);
    set_text(f, "%:" + std::string(301, 'a') + "%#cs=0");
    int32_t beeps = win::host::counters().beeps;
    // With 301 letters the update still returns 1, but it puts back the last accepted text and
    // beeps once.
    ASSERT_EQ(JuxUpdate(f), 1);
    EXPECT_EQ(text(f), ok300);
    EXPECT_EQ(win::host::counters().beeps, beeps + 1);
}

TEST_F(TextFields, ClearingLeavesTheCaretOrNothing) {
    Dat_hdl f = field("abc", 0, 1), p = field("abc", 1, 0);
    ASSERT_EQ(JuxClear(f), 1);
    // The caret code has to survive clearing, because the engine leaves a text without a caret
    // unchanged and the field could no longer be typed into.
    EXPECT_EQ(text(f), "%#cs=0");
    ASSERT_EQ(JuxClear(p), 1);
    EXPECT_EQ(text(p), "");
}

// ---------------------------------------------------------------------
// The editing engine.

constexpr uint16_t L = 0x1F4, R = 0x1F5, U = 0x1F6, D = 0x1F7, TAB = 0x1FA, DEL = 0x2E;

TEST_F(TextFields, EveryKeyOfTheEngine) {
    std::string h = H();
    // Both strings show "xabc" with "ab" selected. One has the caret at the end of the selection
    // and the other has none, which shows that the engine can work from the selection's own
    // limits.
    std::string sel = "%:x" + h + "%:ab%#cs=0%#bc=00%:c";
    std::string sel_no_caret = "%:x" + h + "%:ab%#bc=00%:c";
    struct Case {
        std::string before;
        uint16_t key;
        // The character tells keys with the same code apart. DEL is 0x2E, which is also the
        // period: with ch '.' it types a period, with ch 0 it deletes. In the same way 0x20 with
        // ch 0 types nothing.
        uint8_t ch;
        std::string after;  // "=" for unchanged
        // Not the same as "the text changed". An ignored key and a Backspace at the start are
        // accepted with the text as it was; 0 is expected where Left, Right or Delete finds no
        // character to pass or remove in its direction.
        int16_t accepted;
    } cases[] = {
        // typing
        {"%#cs=0", 'a', 'a', "%:a%#cs=0", 1},
        {"%:a%#cs=0", 0, 'b', "%:ab%#cs=0", 1},
        {"%:ab%#cs=0", DEL, '.', "%:ab.%#cs=0", 1},
        {"%:ab%#cs=0", 0x20, 0, "=", 1},
        {"%:ab%#cs=0", 0x20, ' ', "%:ab %#cs=0", 1},
        {"%:ab%#cs=0", 0xFC, 0xFC, "%:ab\xFC%#cs=0", 1},
        {"%:ab%#cs=0", 13, 13, "%:ab\n%#cs=0", 1},
        {"%:ab\n%#cs=0", 'c', 'c', "%:ab\nc%#cs=0", 1},
        {"%:ab%#cs=0", TAB, 0, "%:ab%#tab%#cs=0", 1},
        {"%:ab%#cs=0", '%', '%', "%:ab%#perc%#cs=0", 1},
        {"%:ab", 'z', 'z', "=", 1},
        {sel, 'z', 'z', "%:xz%#cs=0%:c", 1},
        // ignored
        {"%:ab%#cs=0", 9, 9, "=", 1},
        {"%:ab%#cs=0", 0x103, 0, "=", 1},
        {"%:ab%#cs=0", 0x107, 0, "=", 1},
        {"%:ab%#cs=0", 0, 0, "=", 1},
        {"%:ab%#cs=0", 1, 1, "=", 1},
        {"%:ab%#cs=0", 0x1F9, 0, "=", 1},
        {"%:ab%#cs=0", 0x1F8, 0, "=", 1},
        // left
        {"%#cs=0%:a", L, 0, "=", 0},
        {"%:ab%#cs=0", L, 0, "%:a%#cs=0%:b", 1},
        {"%:a%#cs=0", L, 0, "%#cs=0%:a", 1},
        {"%:ab\n%#cs=0", L, 0, "%:ab%#cs=0\n", 1},
        {"%:a%#tab%#cs=0", L, 0, "%:a%#cs=0%#tab", 1},
        {"%:a%#fc=5%#cs=0", L, 0, "%#cs=0%:a%#fc=5", 1},
        {"%#fc=5%#cs=0%:a", L, 0, "=", 0},
        {sel, L, 0, "%:xa%#cs=0%:bc", 1},
        {sel_no_caret, L, 0, "%:x%#cs=0%:abc", 1},
        // right
        {"%:a%#cs=0", R, 0, "=", 0},
        {"%#cs=0%:ab", R, 0, "%:a%#cs=0%:b", 1},
        {"%:ab%#cs=0\n%:c", R, 0, "%:ab\n%#cs=0%:c", 1},
        {"%#cs=0%#perc%:a", R, 0, "%#perc%#cs=0%:a", 1},
        {"%#cs=0%#fc=5%:a", R, 0, "%#fc=5%:a%#cs=0", 1},
        {sel_no_caret, R, 0, "%:xab%#cs=0%:c", 1},
        // up and down at the ends
        {"%:ab%#cs=0", U, 0, "=", 1},
        {"%:ab%#cs=0", D, 0, "=", 1},
        // backspace
        {"%:ab%#cs=0", 8, 8, "%:a%#cs=0", 1},
        {"%#cs=0%:a", 8, 8, "=", 1},
        {"%:a\n%#cs=0%:b", 8, 8, "%:a%#cs=0%:b", 1},
        {"%:a%#fc=5%#cs=0", 8, 8, "%#cs=0%#fc=5", 1},
        {"%:a%#perc%#cs=0", 8, 8, "%:a%#cs=0", 1},
        {"%:a%#tab%#cs=0", 8, 8, "%:a%#cs=0", 1},
        {sel, 8, 8, "%:x%#cs=0%:c", 1},
        // lines around the caret's, and lines further away left as they are
        {"%:a\n%:b\n%#cs=0%:c\n%:d", 8, 8, "%:a\n%:b%#cs=0%:c\n%:d", 1},
        {"%:a\n%:b\n%:c%#cs=0\n%:d\n%:e", R, 0, "%:a\n%:b\n%:c\n%#cs=0%:d\n%:e", 1},
        {"%:a\nb\nc%#cs=0", 'x', 'x', "%:a\n%:b\ncx%#cs=0", 1},
        {"%:a\n%:b%#cs=0\n%:c\n%:d", D, 0, "%:a\n%:b\n%:c%#cs=0\n%:d", 1},
        // the Delete key
        {"%:ab", DEL, 0, "=", 1},
        {"%:a%#cs=0", DEL, 0, "=", 0},
        {"%:a%#cs=0%#fc=5", DEL, 0, "=", 0},
        {"%#cs=0%:ab", DEL, 0, "%#cs=0%:b", 1},
        {"%#cs=0\n%:b", DEL, 0, "%#cs=0%:b", 1},
        {"%#cs=0%#fc=5%:ab", DEL, 0, "%#fc=5%#cs=0%:b", 1},
        {sel, DEL, 0, "%:x%#cs=0%:c", 1},
    };
    // One field serves all rows; each row replaces the whole text, so no row depends on the result
    // of the one before.
    Dat_hdl f = field("", 0, 1);
    for (const Case &c : cases) {
        set_text(f, c.before);
        int16_t accepted = -1;
        ASSERT_EQ(jux_msg_key_tf_(w_, f, c.key, c.ch, 0, 1, &accepted), 1) << c.before;
        // Compares the coded bytes, so the division into runs counts too. Typing "x" into
        // "%:a\nb\nc" gives "%:a\n%:b\ncx": the same lines to the eye, but the run is now divided
        // before the line above the caret's. Format codes have no width, so Left from behind
        // "%:a%#fc=5" steps over the code and the letter together.
        EXPECT_EQ(text(f), c.after == "=" ? c.before : c.after)
            << c.before << " key " << c.key << " ch " << (int)c.ch;
        EXPECT_EQ(accepted, c.accepted) << c.before << " key " << c.key;
    }
}

// Up and down go to the piece under the caret's x (plus 4) on the next
// line, or to its end; tab stops count, "%#ts=" and "%#xa=" too.
TEST_F(TextFields, UpAndDownFollowTheCaretsColumnInAFixedFont) {
    Dat_hdl font = fresh(sizeof(Jux_Font));
    ASSERT_EQ(_N_Font(font, rec(w_)->trash, 22, 0, 16, 0, nullptr), font);
    Dat_hdl f = field("", 0, 1);
    ASSERT_EQ(JuxSetFont(of<Jux_TextField>(f)->text, font), 1);
    int16_t cw = jux::tf::text_width(font, "a", 1);
    // The engine looks for the piece at the caret's x plus 4. That lands in the intended column
    // while a character is wider than 4: from behind "ab" the target is 2 * cw + 4, which lies
    // within the third character, so the caret stops in front of it.
    ASSERT_GT(cw, 4);
    // The expected columns below rest on equal widths that simply add up, so this is checked
    // before any row is run.
    ASSERT_EQ(jux::tf::text_width(font, "aaaa", 4), 4 * cw) << "a fixed font";
    struct Case {
        std::string before;
        uint16_t key;
        std::string after;
    } cases[] = {
        {"%:abcd\n%:ab%#cs=0", U, "%:ab%#cs=0%:cd\n%:ab"},
        {"%:ab%#cs=0\n%:abcd", D, "%:ab\n%:ab%#cs=0%:cd"},
        {"%:abcd\n%:abcdef%#cs=0", U, "%:abcd%#cs=0\n%:abcdef"},
        {"%:a%#cs=0\n%:abc", D, "%:a\n%:a%#cs=0%:bc"},
        // the tab stop at 40: "a" after it lies right of the caret at 2 chars
        {"%#tab%:a\n%:ab%#cs=0", U, "%#cs=0%#tab%:a\n%:ab"},
        // a tab width of 0 moves nothing
        {"%#ts=0%#tab%:abc\n%:ab%#cs=0", U, "%#ts=0%#tab%:ab%#cs=0%:c\n%:ab"},
        // "%#xa=" moves x
        {"%:a%#xa=40%:b\n%:ab%#cs=0", U, "%:a%#cs=0%#xa=40%:b\n%:ab"},
    };
    for (const Case &c : cases) {
        set_text(f, c.before);
        // Makes the key work out the column from the text; a remembered x left in the field would
        // decide it instead.
        ext(f)->remembered_x = -30000;
        int16_t accepted = -1;
        ASSERT_EQ(jux_msg_key_tf_(w_, f, c.key, 0, 0, 1, &accepted), 1);
        EXPECT_EQ(text(f), c.after) << c.before;
        EXPECT_EQ(accepted, 1);
    }
    // the remembered x of a paint counts instead: the caret's column at x
    // of 3 characters from the text origin
    set_text(f, "%:abcd\n%:a%#cs=0");
    // The remembered x is a window coordinate, so the text origin is part of it. The caret stands
    // behind one letter, but Up goes to column 3 and stops between "abc" and "d".
    ext(f)->remembered_x = (int16_t)(of<Jux_TextField>(f)->text_x + 3 * cw);
    int16_t accepted = 0;
    ASSERT_EQ(jux_msg_key_tf_(w_, f, U, 0, 0, 1, &accepted), 1);
    EXPECT_EQ(text(f), "%:abc%#cs=0%:d\n%:a");
}

TEST_F(TextFields, AKeyWhoseResultWouldNotFitTheWorkAreaIsRefused) {
    Dat_hdl f = field("", 0, 1);
    // The size is 2 bytes for "%:", 64990 letters and 6 for the caret code. Typing "b" adds one
    // byte and makes 64999, which still fits with its terminating zero.
    std::string big = "%:" + std::string(64990, 'a') + "%#cs=0";  // 64998 bytes
    set_text(f, big);
    int16_t accepted = -1;
    ASSERT_EQ(jux_msg_key_tf_(w_, f, 'b', 'b', 0, 1, &accepted), 1);
    EXPECT_EQ(accepted, 1) << "64999 bytes and the zero fit";
    std::string fits = text(f);
    // A percent sign is stored as "%#perc", so this key needs 6 more bytes, 65005 in all. It is
    // refused as a whole and the text stays as it was.
    ASSERT_EQ(jux_msg_key_tf_(w_, f, '%', '%', 0, 1, &accepted), 1);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(text(f), fits);
}

TEST_F(TextFields, AKeyThroughTheWindowKeepsTheUndoCopyOrBeeps) {
    Dat_hdl f = field("%:ab%#cs=0", 0, 1);
    // JuxMsgKey is given the application and no field, so the target has to be the window's
    // focused object.
    rec(w_)->focused = f;
    ASSERT_EQ(JuxMsgKey(app_, 'c', 'c'), 1);
    EXPECT_EQ(text(f), "%:abc%#cs=0");
    ASSERT_NE(ext(f)->undo, 0u);
    char *u = nullptr;
    JuxGetPtr(ext(f)->undo, reinterpret_cast<void **>(&u));
    // The undo copy holds the text from before the key, caret position included.
    EXPECT_STREQ(u, "%:ab%#cs=0");
    int32_t beeps = win::host::counters().beeps;
    set_text(f, "%:abc%#cs=0");
    ASSERT_EQ(JuxMsgKey(app_, R, 0), 1);
    EXPECT_EQ(win::host::counters().beeps, beeps + 1) << "Right at the end is refused";
    JuxGetPtr(ext(f)->undo, reinterpret_cast<void **>(&u));
    // A refused key must not overwrite the copy, or the last real change could no longer be
    // undone.
    EXPECT_STREQ(u, "%:ab%#cs=0") << "the undo copy stays";
}

TEST_F(TextFields, StaleHandlesAndATextWithoutACaretAreHarmless) {
    Dat_hdl f = field("", 0, 1);
    // Removes the caret that creation put in, which leaves the engine no place to work at.
    set_text(f, "%:ab");
    int16_t accepted = -1;
    for (uint16_t k : {L, R, U, D, (uint16_t)8, DEL, (uint16_t)'x'}) {
        ASSERT_EQ(jux_msg_key_tf_(w_, f, k, k == DEL ? 0 : (uint8_t)k, 0, 1, &accepted), 1);
        EXPECT_EQ(text(f), "%:ab");
    }
    Dat_hdl plain = field("ab", 1, 0);
    // Here the call itself returns 0, for a field without an extension and below for a freed
    // handle, unlike a refused key, where it returns 1 and clears accepted.
    EXPECT_EQ(jux_msg_key_tf_(w_, plain, 'a', 'a', 0, 1, &accepted), 0);
    jux_free_(f);
    EXPECT_EQ(jux_msg_key_tf_(w_, f, 'a', 'a', 0, 1, &accepted), 0);
}

// Splitting the runs and joining them again gives the text back.
TEST_F(TextFields, SplitThenCollapseGivesTheTextBack) {
    const char *texts[] = {"%:ab%#cs=0\n%:cd", "%:abc%#tab%:d%#fc=5%:ef", "%:ab\ncd\n\n%:e", "%#cs=0"};
    for (const char *t : texts) {
        Dat_hdl s = fresh(sizeof(Jux_Str));
        ASSERT_EQ(_N_Str(s, t, 0), s);
        ASSERT_EQ(jux_tf_split_marks_(s, 0, 100), 1);
        char *p = nullptr;
        JuxGetPtr(s, reinterpret_cast<void **>(&p));
        // Copied before collapsing, because that call rewrites the object's text and the pointer
        // may not survive it.
        std::string split = p;
        // Reads as "if the text has the run %:ab, it must now be split into %:a%:b"; "%#cs=0" has
        // no such run and passes. Without this check the round trip would also succeed if neither
        // call did anything.
        EXPECT_EQ(std::string(t).find("%:ab") == std::string::npos || split.find("%:a%:b") != std::string::npos,
                  true)
            << split;
        ASSERT_EQ(jux_tf_collapse_marks_(s, 0, 100), 1);
        JuxGetPtr(s, reinterpret_cast<void **>(&p));
        EXPECT_STREQ(p, t);
        jux_free_(s);
    }
}

// ---------------------------------------------------------------------
// The painter.

class Painting : public TextFields {
protected:
    // The pixels of a rectangle of the window's client area on the screen.
    std::vector<uint32_t> pixels(int16_t l, int16_t r, int16_t t, int16_t b) const {
        // Both ends are included, so 0 to 120 by 2 to 26 gives 121 * 25 values, row by row. Two
        // areas compare equal when they have the same size and the same picture, wherever they
        // lie.
        std::vector<uint32_t> v;
        for (int16_t y = t; y <= b; ++y)
            for (int16_t x = l; x <= r; ++x) v.push_back(screen_at(w_, x, y));
        return v;
    }
    // The text origin is 14 below the field's top, whatever the top is. Fields painted at 0 and 40
    // therefore show the same text exactly 40 rows apart, which lets one serve as the reference
    // picture for the other.
    Dat_hdl painted(const char *text, int16_t editable, int16_t top, int16_t text_x = 5) {
        Dat_hdl f = field(text, 0, editable, {0, 300, top, (int16_t)(top + 30)}, 0, 0, text_x,
                          (int16_t)(top + 14));
        EXPECT_EQ(JuxUpdate(f), 1) << ::testing::PrintToString(log_lines());
        return f;
    }
};

TEST_F(Painting, APieceAfterATabStandsAtTheStop) {
    painted("%:ab%#tab%:X", 0, 0);
    // The text origin is 5 and the tab width 40, so the piece behind the tab belongs at 45. The
    // reference puts a lone X there, and the comparison starts at 45 to leave "ab" out.
    painted("%:X", 0, 40, 45);
    auto a = pixels(45, 120, 2, 26), b = pixels(45, 120, 42, 66);
    EXPECT_EQ(a, b);
    // and a tab width of 0 moves nothing
    painted("%#ts=0%#tab%:X", 0, 80);
    painted("%:X", 0, 120, 5);
    EXPECT_EQ(pixels(0, 120, 82, 106), pixels(0, 120, 122, 146));
}

TEST_F(Painting, TheMaskCharacterStandsForEveryCharacter) {
    Dat_hdl f = field("%:abc", 0, 0, {0, 300, 0, 30}, 0, 0, 5, 14);
    // Set after creation and before the first paint; the stored text stays "abc" and is compared
    // with a field that really holds three asterisks.
    ext(f)->mask = '*';
    ASSERT_EQ(JuxUpdate(f), 1);
    painted("%:***", 0, 40);
    EXPECT_EQ(pixels(0, 120, 2, 26), pixels(0, 120, 42, 66));
}

TEST_F(Painting, TheCursorShowsOnlyFocusedAndTwoBlinksRestoreEveryPixel) {
    Dat_hdl unfocused = painted("%:ab%#cs=0%:c", 1, 0);
    painted("%:abc", 0, 40);
    EXPECT_EQ(pixels(0, 120, 2, 26), pixels(0, 120, 42, 66)) << "no cursor unfocused";
    // -1 says that the last paint placed no cursor.
    EXPECT_EQ(ext(unfocused)->caret_x, -1);
    Dat_hdl f = field("%:ab%#cs=0%:c", 0, 1, {0, 300, 80, 110}, 0, 0, 5, 94);
    rec(w_)->focused = f;
    ASSERT_EQ(JuxUpdate(f), 1);
    int16_t cx = ext(f)->caret_x;
    ASSERT_GT(cx, 5);
    EXPECT_EQ(ext(f)->remembered_x, cx) << "the paint remembers the caret's x";
    auto on = pixels(0, 120, 80, 110);
    // Each call flips the cursor's state, so the first takes it away and the second must bring
    // back exactly the pixels of the paint.
    ASSERT_EQ(jux_tf_idle_cursor_(f), 1);
    auto off = pixels(0, 120, 80, 110);
    EXPECT_NE(on, off);
    painted("%:abc", 0, 120);
    EXPECT_EQ(off, pixels(0, 120, 120, 150)) << "off: the text alone";
    ASSERT_EQ(jux_tf_idle_cursor_(f), 1);
    EXPECT_EQ(pixels(0, 120, 80, 110), on);
    ASSERT_EQ(jux_tf_hide_cursor_(f), 1);
    EXPECT_EQ(pixels(0, 120, 80, 110), off);
    // a selection hides the cursor
    set_text(f, "%:a" + H() + "%:b%#cs=0%#bc=00%:c");
    ASSERT_EQ(JuxUpdate(f), 1);
    EXPECT_EQ(ext(f)->caret_x, -1);
}

TEST_F(Painting, AFontChangeRecountsTheLines) {
    Dat_hdl f = field("%:a\nb\nc\nd\ne", 0, 0, {0, 300, 0, 99}, 0, 0, 5, 14);
    ASSERT_EQ(JuxUpdate(f), 1);
    int16_t S = (int16_t)(jux::tf::font_height(rec(w_)->fonts[2]) + 4);
    // The line height is the font's height plus the default distance of 4. The division drops the
    // remainder and one line is added for the part left over: a line height of 20 would give 99 /
    // 20 + 1 = 5.
    EXPECT_EQ(ext(f)->vis_lines, 99 / S + 1);
    Dat_hdl big = fresh(sizeof(Jux_Font));
    ASSERT_EQ(_N_Font(big, rec(w_)->trash, 22, 0, 40, 0, nullptr), big);
    // The font is changed on the Text and not on the field, so the next paint has to notice the
    // change and count again.
    ASSERT_EQ(JuxSetFont(of<Jux_TextField>(f)->text, big), 1);
    ASSERT_EQ(JuxUpdate(f), 1);
    EXPECT_EQ(ext(f)->vis_lines, 99 / (jux::tf::font_height(big) + 4) + 1);
}

TEST_F(Painting, BadPiecesAndStaleHandlesAreReportedNotFollowed) {
    Dat_hdl gone = fresh(sizeof(Jux_Color));
    ASSERT_EQ(_N_Color(gone, 1, 2, 3, 0, 0, 0, 0), gone);
    jux_free_(gone);
    std::string stale = std::to_string(gone);
    // The handle of a freed Color is written into all three kinds of code. Such a code is left out
    // with a log entry and the paint still succeeds, as painted() checks.
    Dat_hdl f = painted(("%:a%#fc=" + stale + "%:b%#bc=" + stale + "%:c%#dp=" + stale + "%:d").c_str(), 0, 0);
    EXPECT_TRUE(logged("JuxDrawTF", "no Color in the text colour code: the code is left out"));
    EXPECT_TRUE(logged("JuxDrawTF", "no object to draw in the code: the code is left out"));
    set_text(f, "%:a%xyz");
    // A malformed piece, unlike a stale handle, makes the whole update fail. The paint after it
    // shows that the failure did not leave the clip open.
    EXPECT_EQ(JuxUpdate(f), 0);
    EXPECT_TRUE(logged("JuxDrawTF", "Bad string format!"));
    // the clip closed: the next paint draws normally
    set_text(f, "%:abc");
    EXPECT_EQ(JuxUpdate(f), 1);
    EXPECT_EQ(rec(w_)->clip.clipping, 0u);
}

TEST_F(Painting, AnObjectDrawnInTheTextIsRemembered) {
    Dat_hdl r = fresh(sizeof(Jux_Rect));
    ASSERT_EQ(_N_Rect(r, "", top(), 0, {200, 209, 200, 205}, 0, 1, 0, 0, 0), r);
    Dat_hdl f = painted(("%:ab%#dp=" + std::to_string(r) + "%:c").c_str(), 0, 0);
    uint32_t n = 0;
    ASSERT_EQ(obj_objs_num_(ext(f)->drawn_objs, &n), 1);
    ASSERT_EQ(n, 1u);
    Dat_hdl b = 0;
    ASSERT_EQ(obj_elem_(ext(f)->drawn_objs, 0, &b), 1);
    auto *br = of<Jux_Bounds>(b);
    EXPECT_EQ(br->obj, r);
    // The object's bottom is put 3 below the text origin of 14, and its width of 9 (200 to 209) is
    // kept.
    EXPECT_EQ(br->bottom, 17);
    EXPECT_EQ(br->right - br->left, 9);
    EXPECT_EQ(br->line, 0);
    Jux_bounds back = {};
    JuxGetBounds(r, &back);
    // The object is moved into the text just for the drawing; its own place must be restored, or
    // each paint would shift it for other users.
    EXPECT_EQ(back.left, 200) << "its own bounds come back";
    ASSERT_EQ(JuxUpdate(f), 1);
    ASSERT_EQ(obj_objs_num_(ext(f)->drawn_objs, &n), 1);
    EXPECT_EQ(n, 1u) << "each paint lists them anew";
}

// The window's "_Caret" timer blinks the focused field's cursor, not while
// the field shows a selection, and only in the current window.
TEST_F(Painting, TheCaretTimerBlinksTheFocusedField) {
    Dat_hdl f = field("%:ab%#cs=0", 0, 1, {0, 300, 0, 30}, 0, 0, 5, 14);
    rec(w_)->focused = f;
    ASSERT_EQ(JuxUpdate(f), 1);
    ASSERT_EQ(jux_create_timer_caret_(w_), 1);
    Dat_hdl timer = 0;
    ASSERT_EQ(JuxGetTimer(w_, "_Caret", &timer), 1);
    // The timer message carries the timer's id and not the object's handle, so the id is read from
    // the record. Sending the message directly makes each blink happen at a known moment, with no
    // waiting.
    int32_t id = (int32_t) static_cast<Jux_Timer *>(dat__tmp(timer))->id;
    auto on = pixels(0, 120, 0, 30);
    ASSERT_EQ(JuxMsgTimer(w_, id), 1);
    auto off = pixels(0, 120, 0, 30);
    EXPECT_NE(on, off);
    ASSERT_EQ(JuxMsgTimer(w_, id), 1);
    EXPECT_EQ(pixels(0, 120, 0, 30), on);
    // a selection: the timer leaves the field alone
    set_text(f, H() + "%:ab%#cs=0%#bc=00");
    ASSERT_EQ(JuxUpdate(f), 1);
    auto selected = pixels(0, 120, 0, 30);
    ASSERT_EQ(JuxMsgTimer(w_, id), 1);
    EXPECT_EQ(pixels(0, 120, 0, 30), selected);
}

}  // namespace
