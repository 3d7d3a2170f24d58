// The getters of values and states, and the fonts of windows and texts.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

using ValuesTest = PropsTest;

TEST_F(ValuesTest, ValuesAreGivenSignExtendedAndClearedBeforeTheBody) {
    Dat_hdl bar = scroll_bar(0, {0, 16, 0, 100});
    static_cast<Jux_ScrollBar *>(dat__tmp(bar))->value = -5;
    int32_t v = 7;
    ASSERT_EQ(JuxGetValue(bar, &v), 1);
    EXPECT_EQ(v, -5);
    // A list box's horizontal position: its bar's value, 0 without a bar.
    Dat_hdl with = list_box({0, 100, 0, 100}, bar, 0), without = list_box({0, 100, 0, 100}, 0, 0);
    ASSERT_EQ(JuxGetValueH(with, &v), 1);
    EXPECT_EQ(v, -5);
    v = 7;
    ASSERT_EQ(JuxGetValueH(without, &v), 1);
    EXPECT_EQ(v, 0);
    // A list box's own value is its vertical bar's.
    static_cast<Jux_ListBox *>(dat__tmp(with))->vscroll = bar;
    v = 7;
    ASSERT_EQ(JuxGetValue(with, &v), 1);
    EXPECT_EQ(v, -5);
}

TEST_F(ValuesTest, StatesOfWidgetsAndUserControls) {
    Dat_hdl b = button(0, {1, 2, 3, 4});
    widget(b)->state = 3;
    uint8_t s = 0;
    ASSERT_EQ(JuxGetState(b, &s), 1);
    EXPECT_EQ(s, 3);
    Dat_hdl u = user_ctrl(0, 4, 2);
    int16_t cur = 0, prev = 0;
    ASSERT_EQ(JuxGetUState(u, &cur, &prev), 1);
    EXPECT_EQ(cur, 4);
    EXPECT_EQ(prev, 2);
    cur = prev = 9;
    EXPECT_EQ(JuxGetUState(b, &cur, &prev), 0);
    EXPECT_EQ(cur, 9);
}

TEST_F(ValuesTest, AWindowsFontIsAReferenceTheWindowNeitherFreesNorGivesToOlderTexts) {
    Dat_hdl other = make_window("ID-Other");
    Dat_hdl shared = make(sizeof(Jux_Font),
                          [&](Dat_hdl h) { return _N_Font(h, rec(other)->trash, 3, 0, 20, 0, nullptr); });
    Dat_hdl before = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "x", 0); });
    Dat_hdl text_font = 0;
    ASSERT_EQ(JuxGetFont(before, &text_font), 1);
    Dat_hdl own = rec(window_)->fonts[0];
    ASSERT_EQ(JuxSetFont(window_, shared), 1);
    Dat_hdl got = 0;
    ASSERT_EQ(JuxGetFont(window_, &got), 1);
    EXPECT_EQ(got, shared);
    ASSERT_EQ(JuxGetFont(before, &got), 1);
    EXPECT_EQ(got, text_font);
    jux_free_(before);
    // The window frees the fonts it made, not the one it was given.
    ASSERT_EQ(jux_free_(window_), 1);
    window_ = 0;
    EXPECT_EQ(dat_valid_(own), 0);
    EXPECT_EQ(dat_valid_(shared), 1);
    // A button's caption is a field, not a part: not served.
    Dat_hdl b = button(rec(other)->ctrl_group, {1, 2, 3, 4});
    got = 5;
    EXPECT_EQ(JuxGetFont(b, &got), 0);
    EXPECT_EQ(got, 5u);
}

}  // namespace

// ---------------------------------------------------------------------
// Setting values, and the "set" events they report.

namespace {

struct Event {
    Dat_hdl window, control;
    std::string name, event;
    int32_t before, after;
    bool operator==(const Event &) const = default;
};
std::vector<Event> g_events;
int16_t g_hook_result = 1;

}  // namespace

extern "C" int16_t JuxMsgControl_(Dat_hdl window, Dat_hdl control, const char *name, const char *event,
                                  int32_t before, int32_t after) {
    g_events.push_back({window, control, name ? name : "", event ? event : "", before, after});
    return g_hook_result;
}

namespace {

class SetValues : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        g_events.clear();
        g_hook_result = 1;
    }
    static std::vector<Event> events() {
        std::vector<Event> e = g_events;
        g_events.clear();
        return e;
    }
    static int32_t value(Dat_hdl obj) {
        int32_t v = 77;
        EXPECT_EQ(JuxGetValue(obj, &v), 1);
        return v;
    }
};

void PrintTo(const Event &e, std::ostream *os) {
    *os << "{" << e.window << ", " << e.control << ", \"" << e.name << "\", \"" << e.event << "\", " << e.before
        << ", " << e.after << "}";
}

// A scroll bar's value is clamped into its range and reported with the
// value before; the native bar follows.
TEST_F(SetValues, AScrollBarClampsAndReportsEveryChange) {
    Dat_hdl bar = scroll_bar(0, {30, 46, 10, 90});
    ASSERT_EQ(JuxSetRange(bar, 0, 100), 1);
    const struct {
        int32_t given, stored;
    } cases[] = {{50, 50}, {500, 100}, {-5, 0}, {0, 0}, {70000, 100}, {-70000, 0}, {65536 + 30, 30}};
    int32_t before = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(JuxSetValue(bar, c.given), 1);
        EXPECT_EQ(events(), (std::vector<Event>{{window_, bar, "_unused_", "set", before, c.stored}}));
        EXPECT_EQ(value(bar), c.stored);
        EXPECT_EQ(win::GetScrollPos(static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd, win::SB_CTL), c.stored);
        before = c.stored;
    }
    // A hook that refuses makes the operation fail after the value is set.
    g_hook_result = 0;
    EXPECT_EQ(JuxSetValue(bar, 40), 0);
    EXPECT_EQ(value(bar), 40);
}

// The native bar is redrawn only while the library shows it.
TEST_F(SetValues, OnlyAVisibleBarIsRepainted) {
    Dat_hdl shown = scroll_bar(0, {30, 46, 10, 90});
    Dat_hdl hidden = scroll_bar(0, {60, 76, 10, 90});
    for (Dat_hdl bar : {shown, hidden}) ASSERT_EQ(JuxSetRange(bar, 0, 100), 1);
    widget(hidden)->visible = 0;
    pump();
    for (Dat_hdl bar : {shown, hidden}) {
        uint16_t hwnd = static_cast<Jux_ScrollBar *>(dat__tmp(bar))->hwnd;
        win::host::clear_message_log();
        win::host::log_messages(true);
        ASSERT_EQ(JuxSetValue(bar, 33), 1);
        pump();
        win::host::log_messages(false);
        int paints = 0;
        for (const auto &m : win::host::message_log()) paints += m.hwnd == hwnd && m.message == win::WM_PAINT;
        EXPECT_EQ(paints, bar == shown ? 1 : 0);
        EXPECT_EQ(win::GetScrollPos(hwnd, win::SB_CTL), 33);
    }
}

// A scroll group moves its vertical bar (whose own "set" comes first);
// out of range it still reports, old = new.  Its horizontal position
// reports only a change within the range.
TEST_F(SetValues, AScrollGroupReportsAsItsBarsMove) {
    Dat_hdl sg = make(sizeof(Jux_ScrollGroup), [&](Dat_hdl h) {
        return _N_ScrollGroup(h, "ID-SG", 0, window_, 1, 1, 0, 0, 10, 200, 10, 200, 1);
    });
    ASSERT_NE(sg, 0u);
    Dat_hdl vbar = 0, hbar = 0;
    ASSERT_EQ(JuxGetVScrollBar(sg, &vbar), 1);
    ASSERT_EQ(JuxGetHScrollBar(sg, &hbar), 1);
    ASSERT_TRUE(vbar && hbar && vbar != hbar);
    auto *s = static_cast<Jux_ScrollGroup *>(dat__tmp(sg));
    EXPECT_EQ(vbar, s->vscroll);
    EXPECT_EQ(hbar, s->hscroll);
    ASSERT_EQ(JuxSetValue(sg, 5), 1);
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].control, vbar);
    EXPECT_EQ((std::pair{e[0].before, e[0].after}), (std::pair{0, 5}));
    EXPECT_EQ(e[1].control, sg);
    EXPECT_EQ(e[1].event, "set");
    EXPECT_EQ((std::pair{e[1].before, e[1].after}), (std::pair{0, 5}));
    ASSERT_EQ(JuxSetValue(sg, 500), 1);
    e = events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ((std::pair{e[0].before, e[0].after}), (std::pair{5, 5}));
    ASSERT_EQ(JuxSetValueV(sg, 6), 1);
    EXPECT_EQ(value(sg), 6);
    events();

    ASSERT_EQ(JuxSetValueH(sg, 500), 1);
    ASSERT_EQ(JuxSetValueH(sg, 0), 1);
    EXPECT_TRUE(events().empty()) << "out of range or unchanged: no report";
    ASSERT_EQ(JuxSetValueH(sg, 7), 1);
    e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].control, hbar);
    EXPECT_EQ(e[1].control, sg);
    EXPECT_EQ((std::pair{e[1].before, e[1].after}), (std::pair{0, 7}));
    int32_t h = 0;
    ASSERT_EQ(JuxGetValueH(hbar, &h), 1);
    EXPECT_EQ(h, 7);
    jux_free_(sg);
}

TEST_F(SetValues, UserStatesAndStates) {
    Dat_hdl u = user_ctrl(0, 2, 0);
    auto *r = static_cast<Jux_UserCtrl *>(dat__tmp(u));
    r->counted = 1;
    r->nstates = 3;
    const struct {
        int16_t given, current, previous;
    } cases[] = {{1, 1, 2}, {3, 2, 1}, {9, 2, 2}, {-4, -4, 2}, {0, 0, -4}};
    for (const auto &c : cases) {
        ASSERT_EQ(JuxSetUState(u, c.given), 1);
        int16_t cur = 0, prev = 0;
        ASSERT_EQ(JuxGetUState(u, &cur, &prev), 1);
        EXPECT_EQ(cur, c.current) << c.given;
        EXPECT_EQ(prev, c.previous) << c.given;
    }
    r->counted = 0;
    ASSERT_EQ(JuxSetUState(u, 9), 1);
    EXPECT_EQ(r->state, 9);
    ASSERT_EQ(JuxSetState(u, 5), 1);
    uint8_t s = 0;
    ASSERT_EQ(JuxGetState(u, &s), 1);
    EXPECT_EQ(s, 5);
    EXPECT_TRUE(asked().empty());
    EXPECT_TRUE(events().empty());
}

// The scroll bars of a control: a plain Widget has none (the output is
// cleared), a bar is its own; the vertical position of a bar.
TEST_F(SetValues, ScrollBarsOfControls) {
    Dat_hdl c = make_control("ID-C", top_);
    Dat_hdl out = 7;
    ASSERT_EQ(JuxGetHScrollBar(c, &out), 1);
    EXPECT_EQ(out, 0u);
    out = 7;
    ASSERT_EQ(JuxGetVScrollBar(c, &out), 1);
    EXPECT_EQ(out, 0u);
    Dat_hdl v = make(sizeof(Jux_VScrollBar), [&](Dat_hdl h) {
        return _N_VScrollBar(h, "ID-V", "", top_, 0, {100, 116, 10, 100}, 1);
    });
    ASSERT_EQ(JuxGetVScrollBar(v, &out), 1);
    EXPECT_EQ(out, v);
    ASSERT_EQ(JuxSetValue(v, 12), 1);
    int32_t pos = 0;
    ASSERT_EQ(JuxGetValueV(v, &pos), 1);
    EXPECT_EQ(pos, 12);
    // Not cleared on failure: a Widget has no vertical position.
    pos = 9;
    EXPECT_EQ(JuxGetValueV(c, &pos), 0);
    EXPECT_EQ(pos, 9);
}

}  // namespace

namespace {

// A text field scrolls through its extension's vertical bar: the first
// visible line follows and the next paint no longer scrolls to the
// caret.  A field without the bar, or a plain one, reports old = new.
TEST_F(SetValues, ATextFieldScrollsThroughItsExtensionsBar) {
    auto make_field = [&](int16_t plain, int16_t vbar) {
        return make(sizeof(Jux_TextField), [&](Dat_hdl h) {
            return _N_TextField(h, "ID-TF", "", top_, 0, 0, "a\nb\nc", 12, 12, 0, vbar, plain, 1, 10, 200, 10,
                                60, 1);
        });
    };
    Dat_hdl tf = make_field(0, 1);
    ASSERT_NE(tf, 0u);
    auto *x = static_cast<Jux_TextFieldExt *>(dat__tmp(static_cast<Jux_TextField *>(dat__tmp(tf))->ext));
    Dat_hdl bar = 0;
    ASSERT_EQ(JuxGetVScrollBar(tf, &bar), 1);
    EXPECT_EQ(bar, x->vbar);
    ASSERT_NE(bar, 0u);
    ASSERT_EQ(JuxSetRange(bar, 0, 10), 1);
    asked();
    ASSERT_EQ(JuxSetValue(tf, 4), 1);
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].control, bar);
    EXPECT_EQ(e[1], (Event{window_, tf, "ID-TF", "set", 0, 4}));
    EXPECT_EQ(x->first_line, 4);
    EXPECT_EQ(x->scroll_to_caret, 0);
    EXPECT_EQ(value(tf), 4);
    std::vector<Dat_hdl> redrawn = asked();
    EXPECT_EQ(redrawn.back(), tf);
    x->scroll_to_caret = 1;
    ASSERT_EQ(JuxSetValue(tf, 11), 1);
    EXPECT_EQ(events(), (std::vector<Event>{{window_, tf, "ID-TF", "set", 4, 4}}));
    EXPECT_EQ(x->scroll_to_caret, 1) << "out of range: nothing stored";

    for (Dat_hdl other : {make_field(0, 0), make_field(1, 1)}) {
        ASSERT_NE(other, 0u);
        ASSERT_EQ(JuxSetValue(other, 3), 1);
        EXPECT_EQ(events(), (std::vector<Event>{{window_, other, "ID-TF", "set", 0, 0}}));
        Dat_hdl none = 7;
        ASSERT_EQ(JuxGetVScrollBar(other, &none), 1);
        EXPECT_EQ(none, 0u);
        ASSERT_EQ(JuxSetValueH(other, 3), 1);
        EXPECT_TRUE(events().empty());
        jux_free_(other);
    }
    jux_free_(tf);
}

}  // namespace

namespace {

// A progress bar holds at most its maximum and any value below it, and is
// redrawn; each setting is reported.
TEST_F(SetValues, AProgressBarHoldsItsMaximumAndNegativeValues) {
    Dat_hdl pb = make(sizeof(Jux_ProgressBar), [&](Dat_hdl h) {
        return _N_ProgressBar(h, "ID-PB", "", top_, 0, 0, 100, 0, 0, {10, 200, 10, 30}, 1);
    });
    ASSERT_NE(pb, 0u);
    const struct {
        int32_t given, stored;
    } cases[] = {{150, 100}, {-5, -5}, {100, 100}, {-70000, -70000}, {99, 99}};
    int32_t before = 0;
    for (const auto &c : cases) {
        asked();
        ASSERT_EQ(JuxSetValue(pb, c.given), 1);
        EXPECT_EQ(value(pb), c.stored) << c.given;
        EXPECT_EQ(events(), (std::vector<Event>{{window_, pb, "ID-PB", "set", before, c.stored}})) << c.given;
        EXPECT_EQ(asked(), std::vector<Dat_hdl>{pb});
        before = c.stored;
    }
    jux_free_(pb);
}

}  // namespace

namespace {

// Check boxes, radio buttons and spin buttons: what each value stores and
// reports.
TEST_F(SetValues, CheckBoxesRadioButtonsAndSpinButtons) {
    Dat_hdl box = make(sizeof(Jux_CheckBox), [&](Dat_hdl h) {
        return _N_CheckBox(h, "ID-Box", "", top_, 0, 0, "Box", {10, 80, 10, 26}, 1);
    });
    ASSERT_NE(box, 0u);
    ASSERT_EQ(JuxSetValue(box, 7), 1);
    EXPECT_EQ(value(box), 1);
    EXPECT_EQ(events(), (std::vector<Event>{{window_, box, "ID-Box", "set", 0, 1}}));
    ASSERT_EQ(JuxSetValue(box, 0), 1);
    EXPECT_EQ(value(box), 0);
    events();

    Dat_hdl r[3] = {};
    for (int i = 0; i < 3; ++i) {
        r[i] = make(sizeof(Jux_RadioButton), [&](Dat_hdl h) {
            return _N_RadioButton(h, "ID-R", "", top_, 0, 0, "R", i ? r[0] : 0,
                                  {10, 80, (int16_t)(40 + 20 * i), (int16_t)(56 + 20 * i)}, 1);
        });
        ASSERT_NE(r[i], 0u);
    }
    ASSERT_EQ(JuxSetValue(r[1], 1), 1);
    ASSERT_EQ(JuxSetValue(r[2], 1), 1);
    EXPECT_EQ((std::vector<int32_t>{value(r[0]), value(r[1]), value(r[2])}), (std::vector<int32_t>{0, 0, 1}));
    events();
    asked();
    ASSERT_EQ(JuxSetValue(r[2], 0), 1);
    ASSERT_EQ(JuxSetValue(r[0], 5), 1);
    EXPECT_EQ((std::vector<int32_t>{value(r[0]), value(r[1]), value(r[2])}), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(events(), (std::vector<Event>{{window_, r[2], "ID-R", "set", 1, 1}, {window_, r[0], "ID-R", "set", 0, 0}}));
    EXPECT_TRUE(asked().empty()) << "any value but 1 changes nothing";
    ASSERT_EQ(JuxSetValue(r[0], 1), 1);
    EXPECT_EQ((std::vector<int32_t>{value(r[0]), value(r[1]), value(r[2])}), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(asked().size(), 3u) << "every member of the group is redrawn";

    // From 0 to 12 in 0..10: 10 held, the increment arrow dimmed, the
    // decrement arrow enabled.
    Dat_hdl s = make(sizeof(Jux_SpinButton), [&](Dat_hdl h) {
        return _N_SpinButton(h, "ID-Spin", "", top_, 0, 1, 0, 10, 0, {100, 116, 10, 40}, 1);
    });
    ASSERT_NE(s, 0u);
    auto *sr = static_cast<Jux_SpinButton *>(dat__tmp(s));
    int16_t d = 0;
    ASSERT_EQ(JuxGetDimmed(sr->dec, &d), 1);
    EXPECT_EQ(d, 1) << "a new spin button at its minimum";
    events();
    ASSERT_EQ(JuxSetValue(s, 12), 1);
    EXPECT_EQ(value(s), 10);
    EXPECT_EQ(events().back(), (Event{window_, s, "ID-Spin", "set", 0, 10}));
    ASSERT_EQ(JuxGetDimmed(sr->inc, &d), 1);
    EXPECT_EQ(d, 1);
    ASSERT_EQ(JuxGetDimmed(sr->dec, &d), 1);
    EXPECT_EQ(d, 0);
    ASSERT_EQ(JuxSetValue(s, -3), 1);
    EXPECT_EQ(value(s), 0);
    ASSERT_EQ(JuxGetDimmed(sr->inc, &d), 1);
    EXPECT_EQ(d, 0);
    ASSERT_EQ(JuxGetDimmed(sr->dec, &d), 1);
    EXPECT_EQ(d, 1);
    for (Dat_hdl h : {box, r[0], r[1], r[2], s}) jux_free_(h);
}

}  // namespace

namespace {

// A list box moves its vertical bar (whose own "set" comes first); out of
// the bar's range nothing moves and "set" reports old = new.
TEST_F(SetValues, AListBoxReportsItsBarsSetFirst) {
    Dat_hdl lb = make(sizeof(Jux_ListBox), [&](Dat_hdl h) {
        return _N_ListBox(h, "ID-LB", "", top_, 0, 0, 0, 0, 10, 200, 10, 200, 16, 10, 0, 1, 0, 0, 0, 1);
    });
    ASSERT_NE(lb, 0u);
    Dat_hdl bar = static_cast<Jux_ListBox *>(dat__tmp(lb))->vscroll;
    ASSERT_NE(bar, 0u);
    ASSERT_EQ(JuxSetRange(bar, 0, 20), 1);
    events();
    ASSERT_EQ(JuxSetValue(lb, 5), 1);
    std::vector<Event> e = events();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].control, bar);
    EXPECT_EQ((std::pair{e[0].before, e[0].after}), (std::pair{0, 5}));
    EXPECT_EQ(e[1], (Event{window_, lb, "ID-LB", "set", 0, 5}));
    for (int32_t out : {21, -1}) {
        ASSERT_EQ(JuxSetValue(lb, out), 1);
        EXPECT_EQ(events(), (std::vector<Event>{{window_, lb, "ID-LB", "set", 5, 5}})) << out;
    }
    EXPECT_EQ(value(lb), 5);
    jux_free_(lb);
}

}  // namespace
