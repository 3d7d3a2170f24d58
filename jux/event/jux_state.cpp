// State changes: the end of a click that changed a button-like control's
// state.  The window's focus moves to the control (or to its nearest
// owner in the Tab order), the control's class reacts, a control that
// never takes the focus from a click gives it back, and the application
// hears "state".
#include "jux_event_internal.h"

using namespace jux;

// A plain Widget: redrawn when its state changed.
static int16_t state_widget(Jux_Widget *g, uint8_t previous, uint8_t now) {
    if (previous != now) JUX_TRY(JuxUpdate(g->control));
    return 1;
}

// A user control: the application (or the library's own pop-up buttons
// and notebook tabs) hears of the user state and the one before it.
static int16_t state_userctrl(Jux_UserCtrl *u, uint8_t, uint8_t) {
    Dat_hdl me = self(u);
    int16_t s = u->state, n = u->nstates;
    int16_t previous = s == 0 ? (int16_t)(n - 1) : (s > 0 && s < n ? (int16_t)(s - 1) : 0);
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(me, &window));
    JUX_TRY(JuxMsgStateChanged(window, me, (int32_t)u->user_value, previous, s));
    Jux_Application *a = app();
    if (a && a->current_window && dat__peek(me)) JUX_TRY(JuxUpdate(me));
    return 1;
}

namespace jux::op {
Operation<uint8_t, uint8_t> JuxStateChanged("JuxStateChanged",
                                            {
                                                listed(JUX_TV_RADIOBUTTON, "RadioButton"),
                                                listed(JUX_TV_BUTTON, "Button"),
                                                listed(JUX_TV_PICTUREBUTTON, "PictureButton"),
                                                JUX_TYPED(JUX_TV_WIDGET, "Widget", state_widget),
                                                JUX_TYPED(JUX_TV_USERCTRL, "UserCtrl", state_userctrl),
                                            });
}  // namespace jux::op

#define SC_STEP(expr) JUX_STEP("JuxStateChanged", expr)

extern "C" int16_t JuxStateChanged(Dat_hdl obj, uint8_t previous, uint8_t now) {
    auto &op = jux::op::JuxStateChanged;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    Dat_hdl part = c.self();
    Dat_hdl control = part;
    if (own_class(part) == JUX_TV_WIDGET) control = static_cast<Jux_Widget *>(c.record())->control;
    Dat_hdl window = 0;
    SC_STEP(JuxGetWindow(control, &window));
    if (!window) return 1;
    Jux_Window *w = window_rec(window, "JuxStateChanged");
    if (!w) return 0;
    Dat_hdl old = w->focused;
    int16_t sets = 1;
    SC_STEP(JuxGetSetFocus(control, &sets));
    SC_STEP(JuxRefresh(w->ctrl_group));
    auto *top = JUX_PTR(Jux_CtrlGroup, w->ctrl_group, "JuxStateChanged", JUX_TV_CTRLGROUP);
    if (!top) return 0;
    if (w->focused != control) {
        if (sets) w->focused = 0;
        if (old && dat__peek(old)) SC_STEP(JuxUpdate(old));
    }
    // The control, or its nearest owner, that is in the Tab order.
    Dat_hdl reported = control;
    while (reported) {
        int32_t pos = -1;
        SC_STEP(JuxFindObj(top->focus_list, reported, &pos));
        if (pos >= 0) {
            SC_STEP(JuxSetEnr(top->focus_list, pos));
            w->focused = reported;
            break;
        }
        Dat_hdl owner = 0;
        SC_STEP(JuxGetOwner(reported, &owner));
        reported = owner;
    }
    SC_STEP(op.dispatch(c, previous, now));
    if (!(w = window_rec(window, "JuxStateChanged"))) return 0;
    const char *name = "";
    if (dat__peek(part)) SC_STEP(symbol_text(part, &name, "JuxStateChanged"));
    if (!sets) {
        w->focused = old;
        int32_t pos = -1;
        if (old) SC_STEP(JuxFindObj(top->focus_list, old, &pos));
        if (pos >= 0) SC_STEP(JuxSetEnr(top->focus_list, pos));
    }
    SC_STEP(JuxMsgControl(window, reported, name, "state", 0, 0));
    return 1;
}
