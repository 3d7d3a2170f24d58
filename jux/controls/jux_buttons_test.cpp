// Buttons: what their constructors make (heights, corners, focus frames,
// captions, parts and places), what their free functions release, the
// refused clones, the radio groups and the library's pop-up buttons.
#include "jux_controls.h"
#include "jux_window_testing.h"

#include "obj.h"

#include <algorithm>

using namespace jux::testing;

namespace {

class Buttons : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Buttons");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    static Dat_hdl fresh(uint16_t size) { return dat__new(size, DAT_MARK_DATA, nullptr); }
    Dat_hdl button(Jux_bounds b, int16_t corner = 1, const char *symbol = "ok", const char *caption = "OK") {
        return _N_Button(fresh(sizeof(Jux_Button)), symbol, "info", w_, 0, corner, caption, b, 1);
    }
    Dat_hdl radio(Dat_hdl leader, const char *symbol = "r") {
        return _N_RadioButton(fresh(sizeof(Jux_RadioButton)), symbol, "", w_, 0, 0, "radio", leader,
                              {10, 100, 10, 30}, 1);
    }
    template <class R>
    static R *rec_of(Dat_hdl h) {
        return static_cast<R *>(dat__tmp(h));
    }
    std::vector<Dat_hdl> members() {
        std::vector<Dat_hdl> out;
        int32_t n = 0;
        JuxElems(rec(w_)->ctrl_group, &n);
        for (int32_t i = 0; i < n; ++i) {
            Dat_hdl e = 0;
            JuxElem(rec(w_)->ctrl_group, i, &e);
            out.push_back(e);
        }
        return out;
    }
    static uint32_t count(Dat_hdl list) {
        uint32_t n = 0;
        obj_objs_num_(list, &n);
        return n;
    }
    bool member(Dat_hdl h) {
        std::vector<Dat_hdl> m = members();
        return std::find(m.begin(), m.end(), h) != m.end();
    }
    Dat_hdl w_ = 0;
};

// The height: raised to the minimum control height, then to the system
// caption height + 2 when that caption is higher than 22.
TEST_F(Buttons, HeightFollowsTheMinimumAndTheCaptionHeight) {
    struct Row {
        int16_t top, bottom, caption, want_bottom;
    } rows[] = {
        {20, 30, 22, 36},  // 10 high: the minimum of 16
        {20, 30, 26, 48},  // caption 26: top + 28
        {20, 60, 26, 60},  // high enough already
        {20, 40, 18, 40},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.caption);
        win::host::set_system_metric(win::SM_CYCAPTION, r.caption);
        Dat_hdl b = button({10, 80, r.top, r.bottom});
        ASSERT_NE(b, 0u);
        Jux_bounds got = {};
        ASSERT_EQ(JuxGetBounds(b, &got), 1);
        EXPECT_EQ(got.top, r.top);
        EXPECT_EQ(got.bottom, r.want_bottom);
    }
}

TEST_F(Buttons, CornerStylesAndFlatFrame) {
    const int16_t styles[] = {0, 1, 2, 3, 7}, corners[] = {0, 6, 8, 10, 6};
    for (int i = 0; i < 5; ++i) {
        Dat_hdl b = button({0, 50, 0, 20}, styles[i]);
        ASSERT_NE(b, 0u);
        EXPECT_EQ(rec_of<Jux_Button>(b)->corner, corners[i]) << styles[i];
    }
    for (int16_t std : {0, 1}) {
        jux_system.data->std_metrics = std;
        EXPECT_EQ(rec_of<Jux_Button>(button({0, 50, 0, 20}))->flat, std ? 0 : 1);
    }
}

// The caption is a Text of the window that names the button, in the
// window's font; a button without a symbol is shown but takes no clicks.
TEST_F(Buttons, CaptionPartsPlaceAndEnabled) {
    Dat_hdl b = button({5, 60, 5, 25});
    ASSERT_NE(b, 0u);
    auto *r = rec_of<Jux_Button>(b);
    char text[40] = {};
    ASSERT_EQ(JuxGetStr(r->caption, text), 1);
    EXPECT_STREQ(text, "OK");
    uint32_t ref = 0;
    ASSERT_EQ(JuxGetRef(r->caption, &ref), 1);
    EXPECT_EQ(ref, b);
    Dat_hdl font = 0, wfont = 0;
    JuxGetFont(r->caption, &font);
    JuxGetFont(w_, &wfont);
    EXPECT_EQ(font, wfont);
    Jux_Widget *g = widget_of(b);
    EXPECT_EQ(g->control, b);
    EXPECT_EQ(g->enabled, 1);
    EXPECT_EQ(g->get_focus, 1);
    EXPECT_EQ(g->want_offscreen, 1);
    EXPECT_EQ(g->load_offscreen, 1);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(b, &owner), 1);
    EXPECT_EQ(owner, w_);
    EXPECT_TRUE(member(b));
    EXPECT_EQ(widget_of(button({5, 60, 5, 25}, 1, ""))->enabled, 0);
}

// Focus frames: a Button's inside its bounds by 3, 4, 3, 3 while the
// button focus-frame switch is on (none while it is off); a
// PictureButton's by 3 on every side.
TEST_F(Buttons, FocusFrames) {
    jux_system.data->look[7] = 1;
    Jux_bounds f = {};
    int16_t set = 0;
    ASSERT_EQ(JuxGetBoundsFocus(button({10, 90, 20, 44}), &f, &set), 1);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(f.left, 13);
    EXPECT_EQ(f.right, 86);
    EXPECT_EQ(f.top, 23);
    EXPECT_EQ(f.bottom, 41);
    jux_system.data->look[7] = 0;
    ASSERT_EQ(JuxGetBoundsFocus(button({10, 90, 20, 44}), &f, &set), 1);
    EXPECT_EQ(set, 0);

    Dat_hdl p = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "p", "", w_, 0, 0, 0, 0, 0, {30, 46, 30, 46}, 1);
    ASSERT_NE(p, 0u);
    ASSERT_EQ(JuxGetBoundsFocus(p, &f, &set), 1);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(f.left, 33);
    EXPECT_EQ(f.right, 43);
    EXPECT_EQ(f.top, 33);
    EXPECT_EQ(f.bottom, 43);
}

// Freeing: a button takes its caption along; a picture button its
// pictures only when it owns them (a Picture named twice is freed once).
TEST_F(Buttons, FreeReleasesWhatIsOwned) {
    Dat_hdl b = button({0, 50, 0, 20});
    Dat_hdl caption = rec_of<Jux_Button>(b)->caption;
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_EQ(dat__peek(caption), nullptr);
    EXPECT_FALSE(member(b));

    auto text = [&] {
        Dat_hdl t = fresh(sizeof(Jux_Text));
        return _N_Text(t, w_, "picture", 0);
    };
    for (int16_t owns : {0, 1}) {
        SCOPED_TRACE(owns);
        Dat_hdl a = text(), c = text();
        Dat_hdl p = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "p", "", w_, 0, a, c, a, owns,
                                     {0, 16, 0, 16}, 1);
        ASSERT_NE(p, 0u);
        size_t lines = log_lines().size();
        ASSERT_EQ(jux_free_(p), 1);
        EXPECT_EQ(log_lines().size(), lines);
        EXPECT_EQ(dat__peek(a) != nullptr, owns == 0);
        EXPECT_EQ(dat__peek(c) != nullptr, owns == 0);
        if (!owns) {
            jux_free_(a);
            jux_free_(c);
        }
    }
}

// No button can be cloned.
TEST_F(Buttons, ClonesAreRefused) {
    Dat_hdl u = _N_UserCtrl(fresh(sizeof(Jux_UserCtrl)), "u", "", w_, 0, 3, 7, 1, 2, 0, {0, 10, 0, 10}, 1);
    Dat_hdl c = _N_CheckBox(fresh(sizeof(Jux_CheckBox)), "c", "", w_, 0, 0, "check", {0, 80, 30, 50}, 1);
    Dat_hdl p = _N_PictureButton(fresh(sizeof(Jux_PictureButton)), "p", "", w_, 0, 0, 0, 0, 0, {0, 16, 0, 16}, 1);
    struct Row {
        Dat_hdl obj;
        const char *name;
    } rows[] = {{button({0, 50, 0, 20}), "Button"}, {u, "UserCtrl"},       {c, "CheckBox"},
                {radio(0), "RadioButton"},          {p, "PictureButton"}};
    for (const Row &r : rows) {
        ASSERT_NE(r.obj, 0u) << r.name;
        EXPECT_EQ(obj__clone(r.obj), 0u) << r.name;
        EXPECT_TRUE(logged(r.name, "cloning not implemented!")) << r.name;
    }
}

// A user control keeps what it was given and starts in state 0; the
// library's pop-up button is library drawn with an update rectangle one
// pixel larger on every side.
TEST_F(Buttons, UserControlsAndPopupButtons) {
    Dat_hdl u = _N_UserCtrl(fresh(sizeof(Jux_UserCtrl)), "u", "", w_, 0, 3, 70000, 11, 22, 1, {5, 25, 5, 25}, 1);
    ASSERT_NE(u, 0u);
    auto *r = rec_of<Jux_UserCtrl>(u);
    EXPECT_EQ(r->nstates, 3);
    EXPECT_EQ(r->user_value, 70000u);
    EXPECT_EQ(r->user_word1, 11);
    EXPECT_EQ(r->user_word2, 22);
    EXPECT_EQ(r->counted, 1);
    EXPECT_EQ(r->state, 0);
    EXPECT_EQ(r->library_drawn, 0);
    EXPECT_EQ(r->popup, 0u);
    EXPECT_TRUE(member(u));

    Dat_hdl pb = jux_new_popup_button_(".popup_box", "", w_, 0, 2, 1, 0x20, 0, 0, {40, 60, 40, 56}, 1);
    ASSERT_NE(pb, 0u);
    EXPECT_EQ(rec_of<Jux_UserCtrl>(pb)->library_drawn, 1);
    EXPECT_EQ(rec_of<Jux_UserCtrl>(pb)->user_word1, 0x20);
    Jux_bounds ub = {};
    ASSERT_EQ(JuxGetBoundsUpdate(pb, &ub), 1);
    EXPECT_EQ(ub.left, 39);
    EXPECT_EQ(ub.right, 61);
    EXPECT_EQ(ub.top, 39);
    EXPECT_EQ(ub.bottom, 57);
}

// Radio buttons made with a leader share its list; the list passes on
// as buttons are freed, in any order, and goes with the last one.
TEST_F(Buttons, RadioGroupsShareOneListUntilTheLastButton) {
    Dat_hdl a = radio(0), b = radio(a), c = radio(a);
    ASSERT_TRUE(a && b && c);
    Dat_hdl list = rec_of<Jux_RadioButton>(a)->group;
    EXPECT_EQ(rec_of<Jux_RadioButton>(b)->group, list);
    EXPECT_EQ(rec_of<Jux_RadioButton>(c)->group, list);
    EXPECT_EQ(rec_of<Jux_RadioButton>(a)->owns_group, 1);
    EXPECT_EQ(rec_of<Jux_RadioButton>(b)->owns_group, 0);
    EXPECT_EQ(count(list), 3u);

    ASSERT_EQ(jux_free_(a), 1);  // the first one goes first
    ASSERT_NE(dat__peek(list), nullptr);
    EXPECT_EQ(count(list), 2u);
    EXPECT_EQ(rec_of<Jux_RadioButton>(b)->owns_group, 1);
    Dat_hdl d = radio(b);  // the group goes on
    ASSERT_NE(d, 0u);
    EXPECT_EQ(count(list), 3u);
    ASSERT_EQ(jux_free_(c), 1);
    ASSERT_EQ(jux_free_(b), 1);
    ASSERT_NE(dat__peek(list), nullptr);
    ASSERT_EQ(jux_free_(d), 1);
    EXPECT_EQ(dat__peek(list), nullptr);
}

// Bad input: a leader that is no radio button, a container that is no
// window or group; nothing is appended.
TEST_F(Buttons, BadLeaderAndBadContainer) {
    Dat_hdl b = button({0, 50, 0, 20});
    size_t before = members().size();
    EXPECT_EQ(radio(b), 0u);
    EXPECT_GT(count_reports("_N_RadioButton"), 0);
    EXPECT_EQ(members().size(), before);
    EXPECT_EQ(_N_Button(fresh(sizeof(Jux_Button)), "x", "", preset(0), 0, 1, "x", {0, 50, 0, 20}, 1), 0u);
    EXPECT_GT(count_reports("_N_Button"), 0);
    EXPECT_EQ(_N_CheckBox(fresh(sizeof(Jux_CheckBox)), "x", "", 0x7FFFFF, 0, 0, "x", {0, 50, 0, 20}, 1), 0u);
    EXPECT_GT(count_reports("_N_CheckBox"), 0);
}

}  // namespace
