// The default object, the look along the containers, and the no-focus
// list.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

// Adds a control that is refused as default object, and two readers that expect their getter to
// succeed and hand back its value.
class Look : public PropsTest {
protected:
    Dat_hdl check_box() {
        return make(sizeof(Jux_CheckBox), [&](Dat_hdl h) {
            return _N_CheckBox(h, "ID-Check", "", top_, 0, 0, "Check", {0, 60, 0, 16}, 1);
        });
    }
    Dat_hdl default_obj() const {
        // A start value that is not expected as a handle, so a getter that returned 1 without
        // writing would show up in the comparison.
        Dat_hdl d = 7;
        EXPECT_EQ(JuxGetDefaultObj(window_, &d), 1);
        return d;
    }
    static uint8_t look(Dat_hdl obj) {
        uint8_t l = 99;
        EXPECT_EQ(JuxGetLook(obj, &l), 1);
        return l;
    }
};

TEST_F(Look, OnlyButtonsBecomeTheDefaultObject) {
    // This switch decides how JuxSetDefaultObj ends: nonzero moves the focus to the object, 0
    // redraws it. It lives in the shared system record, hence the saved value that is put back at
    // the end.
    int16_t &follows = jux_system.data->look[3];
    int16_t old_follows = follows;
    follows = 0;
    Dat_hdl user = user_ctrl(0, 0);
    ASSERT_EQ(JuxSetDefaultObj(window_, user), 1);
    EXPECT_EQ(default_obj(), user);
    EXPECT_EQ(asked(), std::vector<Dat_hdl>{user}) << "redrawn with its default frame";

    Dat_hdl box = check_box();
    // The class is checked before anything is stored, so a refused object leaves the earlier
    // default in place.
    EXPECT_EQ(JuxSetDefaultObj(window_, box), 0);
    EXPECT_TRUE(logged("JuxSetDefaultObj", "Sorry, only buttons can be used as default-control"));
    EXPECT_EQ(default_obj(), user);
    // A Widget with a button's record behind it is not a button.
    Dat_hdl w = 0;
    ASSERT_EQ(JuxGetWidget(user, &w), 1);
    EXPECT_EQ(JuxSetDefaultObj(window_, w), 0);

    // No object means no class check and no store, but the call still goes on to JuxUpdate with 0,
    // which has to succeed for the result to be 1.
    ASSERT_EQ(JuxSetDefaultObj(window_, 0), 1);
    EXPECT_EQ(default_obj(), user) << "0 keeps the default";

    Dat_hdl gone = user_ctrl(0, 0);
    ASSERT_EQ(jux_free_(gone), 1);
    // The handle of a freed control yields no record, so the call fails before the store.
    EXPECT_EQ(JuxSetDefaultObj(window_, gone), 0);
    EXPECT_EQ(default_obj(), user);
    EXPECT_EQ(JuxSetDefaultObj(box, user), 0) << "a check box has no default object";

    // While the default follows the focus, the focus goes to it.
    follows = 1;
    // A fresh control, so that both the stored default and the window's focus must change to pass.
    Dat_hdl other = user_ctrl(0, 0);
    ASSERT_EQ(JuxSetDefaultObj(window_, other), 1);
    EXPECT_EQ(default_obj(), other);
    EXPECT_EQ(rec(window_)->focused, other);
    follows = old_follows;
}

// The look of a control: its own, else its group's, along the groups to
// the window and the application.
TEST_F(Look, TheLookComesAlongTheContainers) {
    // The first nonzero look from left to right wins. In the third case the control has 0 and
    // inner has 4, so 4 is expected and the window's 3 is not reached. In the last case all are 0,
    // and the result is 1 because JuxSetLook stores 1 for an application given 0.
    const struct {
        uint8_t control, inner, outer, window, application, expected;
    } cases[] = {
        {0, 0, 0, 3, 5, 3}, {0, 0, 0, 0, 5, 5}, {0, 4, 0, 3, 5, 4},
        {0, 0, 6, 3, 5, 6}, {2, 4, 6, 3, 5, 2}, {0, 0, 0, 0, 0, 1},
    };
    // outer has no parent group, so its walk goes on to the window; inner goes to outer first.
    Dat_hdl outer = group(0, {0, 300, 0, 300});
    Dat_hdl inner = group(outer, {0, 200, 0, 200});
    Dat_hdl c = make_control("ID-C", inner);
    uint8_t old_app = jux_application.data->look;
    for (const auto &k : cases) {
        ASSERT_EQ(JuxSetLook(c, k.control), 1);
        ASSERT_EQ(JuxSetLook(inner, k.inner), 1);
        ASSERT_EQ(JuxSetLook(outer, k.outer), 1);
        ASSERT_EQ(JuxSetLook(window_, k.window), 1);
        ASSERT_EQ(JuxSetLook(app_, k.application), 1);
        EXPECT_EQ(look(c), k.expected) << (int)k.control << " " << (int)k.inner << " " << (int)k.outer << " "
                                       << (int)k.window << " " << (int)k.application;
    }
    // Written straight into the record, because JuxSetLook would turn a saved 0 into 1.
    jux_application.data->look = old_app;
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "t", 0); });
    // Texts and cells answer with a constant of their class, 1 and 2, without asking a container.
    EXPECT_EQ(look(t), 1);
    EXPECT_EQ(look(cell(0, 0)), 2);
    jux_free_(t);
}

TEST_F(Look, TheNoFocusListHoldsAControlOnce) {
    Dat_hdl c = make_control("ID-C", top_);
    Dat_hdl w = 0;
    ASSERT_EQ(JuxGetWidget(c, &w), 1);
    Dat_hdl list = rec(window_)->nofocus;
    ASSERT_EQ(JuxSetSetFocus(c, 0), 1);
    // The second call finds the Widget part already listed and appends nothing, so the count stays
    // at 1.
    ASSERT_EQ(JuxSetSetFocus(c, 0), 1);
    EXPECT_EQ(count_of(list), 1u);
    int16_t in = 0;
    ASSERT_EQ(obj_objs_find_(list, w, &in), 1);
    EXPECT_EQ(in, 1) << "the list holds the Widget part";
    int16_t f = 7;
    ASSERT_EQ(JuxGetSetFocus(c, &f), 1);
    EXPECT_EQ(f, 0);
    // A nonzero flag takes the entry out again.
    ASSERT_EQ(JuxSetSetFocus(c, 1), 1);
    EXPECT_EQ(count_of(list), 0u);
    // This flag is separate from the one above: it is only stored in the Widget and does not touch
    // the no-focus list.
    ASSERT_EQ(JuxSetGetFocus(c, 0), 1);
    ASSERT_EQ(JuxGetGetFocus(c, &f), 1);
    EXPECT_EQ(f, 0);
}

}  // namespace
