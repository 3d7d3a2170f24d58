// The buttons in the library's operations: the spin button's geometry,
// arrows and range, the end of a click on each class (JuxStateChanged),
// their values, dimming, captions, fonts and visibility.
#include "jux_controls.h"
#include "jux_draw_internal.h"
#include "jux_window_testing.h"

#include "obj.h"

#include <string>
#include <vector>

using namespace jux::testing;

namespace {

struct Event {
    Dat_hdl control;
    std::string symbol, event;
    int32_t v1, v2;
};
std::vector<Event> g_events;
struct Change {
    Dat_hdl control;
    int16_t previous, now;
};
std::vector<Change> g_changes;

}  // namespace

extern "C" int16_t JuxMsgControl_(Dat_hdl, Dat_hdl control, const char *symbol, const char *event, int32_t v1,
                                  int32_t v2) {
    g_events.push_back({control, symbol, event, v1, v2});
    return 1;
}
extern "C" int16_t JuxMsgStateChanged_(Dat_hdl, Dat_hdl control, int32_t, int16_t previous, int16_t now) {
    g_changes.push_back({control, previous, now});
    return 1;
}

namespace {

class ButtonOps : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-ButtonOps");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
        g_events.clear();
        g_changes.clear();
    }
    static Dat_hdl fresh(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }
    Dat_hdl spin(int16_t vertical, int16_t lo, int16_t hi, int16_t value, int16_t x = 100, int16_t y = 20) {
        return _N_SpinButton(fresh(sizeof(Jux_SpinButton)), "spin", "", w_, 2, vertical, lo, hi, value,
                             {x, 0, y, 0}, 1);
    }
    Dat_hdl radio(Dat_hdl leader, const char *name) {
        return _N_RadioButton(fresh(sizeof(Jux_RadioButton)), name, "", w_, 2, 0, name, leader, {10, 90, 10, 30}, 1);
    }
    Dat_hdl button(const char *name = "push") {
        return _N_Button(fresh(sizeof(Jux_Button)), name, "", w_, 2, 1, "Push", {10, 90, 40, 60}, 1);
    }
    static Jux_SpinButton *spin_rec(Dat_hdl s) { return static_cast<Jux_SpinButton *>(dat__tmp(s)); }
    static uint8_t state(Dat_hdl obj) {
        uint8_t s = 0xEE;
        JuxGetState(obj, &s);
        return s;
    }
    static int16_t dimmed(Dat_hdl obj) {
        int16_t d = -1;
        JuxGetDimmed(obj, &d);
        return d;
    }
    static int32_t value(Dat_hdl obj) {
        int32_t v = -99;
        JuxGetValue(obj, &v);
        return v;
    }
    static Jux_bounds bounds(Dat_hdl obj) {
        Jux_bounds b = {};
        JuxGetBounds(obj, &b);
        return b;
    }
    // The end of a click, as the mouse code runs it: the state it left.
    static int16_t click(Dat_hdl obj, uint8_t before, uint8_t after) {
        widget_of(obj)->state = after;
        return JuxStateChanged(obj, before, after);
    }
    Dat_hdl w_ = 0;
};

// A spin button starts within its range; vertical at (100, 20) it takes
// x 100 to 116 and y 20 to 52, the decrement arrow (510-512) over the
// increment arrow (516-518); horizontal the arrows stand side by side
// (513-515, 519-521).  The arrows belong to the spin button and are
// dimmed while the value sits at their end of the range.
TEST_F(ButtonOps, SpinButtonGeometryArrowsAndRange) {
    struct Row {
        int16_t vertical, value, want;
        Jux_bounds whole, dec, inc;
        uint32_t dec_id, inc_id;
    } rows[] = {
        {1, 50, 10, {100, 116, 20, 52}, {100, 116, 20, 36}, {100, 116, 36, 52}, 510, 516},
        {1, -5, 0, {100, 116, 20, 52}, {100, 116, 20, 36}, {100, 116, 36, 52}, 510, 516},
        {0, 4, 4, {100, 132, 20, 36}, {100, 116, 20, 36}, {116, 132, 20, 36}, 513, 519},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        Dat_hdl s = spin(r.vertical, 0, 10, r.value);
        ASSERT_NE(s, 0u);
        Jux_SpinButton *sp = spin_rec(s);
        EXPECT_EQ(value(s), r.want);
        Jux_bounds got = bounds(s);
        EXPECT_EQ(got.left, r.whole.left);
        EXPECT_EQ(got.right, r.whole.right);
        EXPECT_EQ(got.top, r.whole.top);
        EXPECT_EQ(got.bottom, r.whole.bottom);
        for (auto [arrow, want, id] : {std::tuple{sp->dec, r.dec, r.dec_id}, std::tuple{sp->inc, r.inc, r.inc_id}}) {
            Jux_bounds a = bounds(arrow);
            EXPECT_EQ(a.left, want.left);
            EXPECT_EQ(a.right, want.right);
            EXPECT_EQ(a.top, want.top);
            EXPECT_EQ(a.bottom, want.bottom);
            auto *pb = static_cast<Jux_PictureButton *>(dat__tmp(arrow));
            EXPECT_EQ(pb->owns_pictures, 1);
            Dat_hdl picts[3] = {pb->normal, pb->pressed, pb->dimmed};
            for (uint32_t i = 0; i < 3; ++i) {
                auto *p = static_cast<Jux_Picture *>(dat__tmp(picts[i]));
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->name1, id + i);
                EXPECT_EQ(p->name2, id + i);
                EXPECT_NE(p->pict1, 0) << "the bitmap is loaded";
            }
            Dat_hdl owner = 0;
            JuxGetOwner(arrow, &owner);
            EXPECT_EQ(owner, s);
        }
        EXPECT_EQ(widget_of(s)->enabled, 0);
        EXPECT_EQ(widget_of(s)->get_focus, 0);
        EXPECT_EQ(dimmed(sp->dec), r.want == 0 ? 1 : 0);
        EXPECT_EQ(dimmed(sp->inc), r.want == 10 ? 1 : 0);
    }
}

// The arrows step the value: increment on 4 gives 5 and reports "set",
// decrement gives 3; the value then moves through JuxSetValue, which
// keeps the range and the arrows' dimming.
TEST_F(ButtonOps, SpinArrowsStepTheValue) {
    Dat_hdl s = spin(1, 0, 10, 4);
    Jux_SpinButton *sp = spin_rec(s);
    ASSERT_EQ(click(sp->inc, 2, 1), 1);
    EXPECT_EQ(value(s), 5);
    EXPECT_EQ(state(sp->inc), 0);
    bool set = false;
    for (const Event &e : g_events) set |= e.control == s && e.event == "set" && e.v1 == 4 && e.v2 == 5;
    EXPECT_TRUE(set);
    ASSERT_EQ(click(sp->dec, 2, 1), 1);
    ASSERT_EQ(click(sp->dec, 2, 1), 1);
    EXPECT_EQ(value(s), 3);

    ASSERT_EQ(JuxSetValue(s, 70000), 1);  // its low 16 bits, 4464: the maximum
    EXPECT_EQ(value(s), 10);
    EXPECT_EQ(dimmed(sp->inc), 1);
    ASSERT_EQ(JuxSetValue(s, 9), 1);
    EXPECT_EQ(dimmed(sp->inc), 0);
    ASSERT_EQ(JuxSetValue(s, -3), 1);
    EXPECT_EQ(value(s), 0);
    EXPECT_EQ(dimmed(sp->dec), 1);
    // Dimmed and enabled again: the arrow at the end stays dimmed.
    ASSERT_EQ(JuxSetDimmed(s, 1), 1);
    EXPECT_EQ(dimmed(sp->inc), 1);
    ASSERT_EQ(JuxSetDimmed(s, 0), 1);
    EXPECT_EQ(dimmed(sp->inc), 0);
    EXPECT_EQ(dimmed(sp->dec), 1);
    // Hidden and shown with its arrows; freed with them and their pictures.
    ASSERT_EQ(JuxSetVisible(s, 0), 1);
    int16_t v = 1;
    JuxGetVisible(sp->inc, &v);
    EXPECT_EQ(v, 0);
    JuxGetVisible(sp->dec, &v);
    EXPECT_EQ(v, 0);
    Dat_hdl arrow = sp->inc;
    Dat_hdl pict = static_cast<Jux_PictureButton *>(dat__tmp(arrow))->normal;
    ASSERT_EQ(jux_free_(s), 1);
    EXPECT_EQ(dat__peek(arrow), nullptr);
    EXPECT_EQ(dat__peek(pict), nullptr);
}

// A spin button is brought up to date through its arrows, the increment
// arrow first.
TEST_F(ButtonOps, SpinUpdateDrawsTheIncrementArrowFirst) {
    Dat_hdl s = spin(1, 0, 10, 4);
    Jux_SpinButton *sp = spin_rec(s);
    jux::update_record().asked.clear();
    jux::update_record().on = true;
    EXPECT_EQ(JuxUpdate(s), 1);
    jux::update_record().on = false;
    EXPECT_EQ(jux::update_record().asked, (std::vector<Dat_hdl>{s, sp->inc, sp->dec}));
}

// A push button that goes from 2 to 1 ends in state 0 and the
// application hears "state" with the values 0 and 0.
TEST_F(ButtonOps, PushButtonsSpringBack) {
    Dat_hdl b = button();
    ASSERT_EQ(click(b, 2, 1), 1);
    EXPECT_EQ(state(b), 0);
    ASSERT_FALSE(g_events.empty());
    const Event &e = g_events.back();
    EXPECT_EQ(e.control, b);
    EXPECT_EQ(e.symbol, "push");
    EXPECT_EQ(e.event, "state");
    EXPECT_EQ(e.v1, 0);
    EXPECT_EQ(e.v2, 0);
}

// Three radio buttons of one group: selecting the third turns the first
// two off; clicking the selected one leaves it on.  JuxSetValue selects
// with 1 only.
TEST_F(ButtonOps, RadioGroupsHaveOneButtonOn) {
    Dat_hdl a = radio(0, "a"), b = radio(a, "b"), c = radio(a, "c");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(JuxSetValue(a, 1), 1);
    widget_of(b)->state = 1;  // a state the group should not have
    ASSERT_EQ(click(c, 0, 1), 1);
    EXPECT_EQ(state(a), 0);
    EXPECT_EQ(state(b), 0);
    EXPECT_EQ(state(c), 1);
    ASSERT_EQ(click(c, 1, 0), 1);  // a click on the button that was on
    EXPECT_EQ(state(c), 1);
    EXPECT_EQ(value(c), 1);
    EXPECT_EQ(value(a), 0);
    ASSERT_EQ(JuxSetValue(a, 2), 1);
    EXPECT_EQ(state(a), 0);
    ASSERT_EQ(JuxSetValue(b, 1), 1);
    EXPECT_EQ(state(b), 1);
    EXPECT_EQ(state(c), 0);
}

// A check box's value is its state: any other value than 0 checks it;
// its state 2 (pressed) is no value.
TEST_F(ButtonOps, CheckBoxValues) {
    Dat_hdl cb = _N_CheckBox(fresh(sizeof(Jux_CheckBox)), "cb", "", w_, 2, 0, "check", {10, 90, 70, 90}, 1);
    ASSERT_NE(cb, 0u);
    ASSERT_EQ(JuxSetValue(cb, 5), 1);
    EXPECT_EQ(state(cb), 1);
    EXPECT_EQ(value(cb), 1);
    ASSERT_EQ(JuxSetValue(cb, 0), 1);
    EXPECT_EQ(state(cb), 0);
    widget_of(cb)->state = 2;
    EXPECT_EQ(value(cb), 0);
}

// A user control of 3 states at state 0 reports the previous state 2.
TEST_F(ButtonOps, UserControlsReportTheirPreviousState) {
    Dat_hdl u = _N_UserCtrl(fresh(sizeof(Jux_UserCtrl)), "u", "", w_, 0, 3, 9, 0, 0, 0, {100, 120, 100, 120}, 1);
    ASSERT_EQ(JuxStateChanged(u, 0, 0), 1);
    ASSERT_EQ(g_changes.size(), 1u);
    EXPECT_EQ(g_changes[0].previous, 2);
    EXPECT_EQ(g_changes[0].now, 0);
}

// A button that takes no focus (a tool-bar button) reports "state" and
// leaves the window's focused control where it was; one that takes it
// gets it.
TEST_F(ButtonOps, ANoFocusButtonKeepsTheFocus) {
    Dat_hdl keep = button("keep"), nofocus = button("tool"), takes = button("takes");
    rec(w_)->focused = keep;
    ASSERT_EQ(JuxSetSetFocus(nofocus, 0), 1);
    ASSERT_EQ(click(nofocus, 2, 1), 1);
    EXPECT_EQ(rec(w_)->focused, keep);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back().symbol, "tool");
    EXPECT_EQ(g_events.back().event, "state");
    ASSERT_EQ(click(takes, 2, 1), 1);
    EXPECT_EQ(rec(w_)->focused, takes);
}

// A pressed button dimmed and enabled again is released; its caption's
// text and font are the button's.
TEST_F(ButtonOps, DimmingCaptionsAndFonts) {
    Dat_hdl b = button();
    widget_of(b)->state = 2;
    ASSERT_EQ(JuxSetDimmed(b, 1), 1);
    EXPECT_EQ(state(b), 2);
    ASSERT_EQ(JuxSetDimmed(b, 0), 1);
    EXPECT_EQ(state(b), 0);
    EXPECT_EQ(dimmed(b), 0);

    ASSERT_EQ(JuxSetText(b, "Again"), 1);
    char text[40] = {};
    int32_t needed = 0;
    ASSERT_EQ(JuxGetText(b, sizeof text - 1, text, &needed), 1);
    EXPECT_STREQ(text, "Again");

    Dat_hdl font = _N_Font(fresh(sizeof(Jux_Font)), rec(w_)->trash, 3, 1, 20, 0, nullptr);
    ASSERT_NE(font, 0u);
    Dat_hdl cb = _N_CheckBox(fresh(sizeof(Jux_CheckBox)), "cb", "", w_, 2, 0, "check", {10, 90, 70, 90}, 1);
    Dat_hdl r = radio(0, "r");
    struct Row {
        Dat_hdl obj, caption;
    } rows[] = {{b, static_cast<Jux_Button *>(dat__tmp(b))->caption},
                {cb, static_cast<Jux_CheckBox *>(dat__tmp(cb))->caption},
                {r, static_cast<Jux_RadioButton *>(dat__tmp(r))->caption}};
    for (const Row &row : rows) {
        ASSERT_EQ(JuxSetFont(row.obj, font), 1);
        Dat_hdl got = 0;
        JuxGetFont(row.caption, &got);
        EXPECT_EQ(got, font);
    }
}

// Bad input: a stale button and an object of another class reach the
// state change's report; nothing is reported to the application.
TEST_F(ButtonOps, StaleAndForeignObjects) {
    Dat_hdl b = button();
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_EQ(JuxStateChanged(b, 2, 1), 0);
    EXPECT_EQ(JuxStateChanged(preset(0), 2, 1), 0);
    EXPECT_TRUE(g_events.empty());
}

}  // namespace
