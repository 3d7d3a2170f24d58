// Values and states: the value of a control (a scroll bar's position, the
// first visible line of a list box, ...), its horizontal position, the raw
// state byte of a control and the states of an application-drawn control.
#include "jux_props_internal.h"

using namespace jux;

// A scroll bar keeps its value in 16 bits: given sign-extended.
static int16_t value_scrollbar(Jux_ScrollBar *s, int32_t *out) {
    *out = s->value;
    return 1;
}

// A scroll group's value is its vertical bar's.
static int16_t value_scrollgroup(Jux_ScrollGroup *g, int32_t *out) { return call(JuxGetValue(g->vscroll, out)); }

// A horizontal bar's horizontal position is its value.
static int16_t value_h_hscrollbar(Jux_HScrollBar *h, int32_t *out) { return call(JuxGetValue(self(h), out)); }

// A list box's horizontal position is its horizontal bar's value, 0
// without one.
static int16_t value_h_listbox(Jux_ListBox *b, int32_t *out) {
    if (!b->hscroll) return 1;
    return call(JuxGetValue(b->hscroll, out));
}

static int16_t get_state(Jux_Widget *g, uint8_t *out) {
    *out = g->state;
    return 1;
}

// The current state, then the one before the last change.
static int16_t get_ustate(Jux_UserCtrl *u, int16_t *current, int16_t *previous) {
    *current = u->state;
    *previous = u->prev_state;
    return 1;
}

namespace jux::op {
Operation<int32_t *> JuxGetValue{"JuxGetValue",
                                 {listed(JUX_TV_PROGRESSBAR, "ProgressBar"), listed(JUX_TV_LISTBOX, "ListBox"),
                                  JUX_BODY(value_scrollbar), listed(JUX_TV_CHECKBOX, "CheckBox"),
                                  listed(JUX_TV_SPINBUTTON, "SpinButton"),
                                  listed(JUX_TV_RADIOBUTTON, "RadioButton"), listed(JUX_TV_TEXTFIELD, "TextField"),
                                  JUX_BODY(value_scrollgroup)}};
Operation<int32_t *> JuxGetValueH{"JuxGetValueH", {JUX_BODY(value_h_listbox), JUX_BODY(value_h_hscrollbar)}};
OneClass<Jux_Widget, uint8_t *> JuxGetState{"JuxGetState", get_state};
OneClass<Jux_UserCtrl, int16_t *, int16_t *> JuxGetUState{"JuxGetUState", get_ustate};
}  // namespace jux::op

extern "C" int16_t JuxGetValue(Dat_hdl obj, int32_t *out) {
    return op::JuxGetValue.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetValueH(Dat_hdl obj, int32_t *out) {
    return op::JuxGetValueH.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetState(Dat_hdl obj, uint8_t *out) { return op::JuxGetState(obj, out); }
extern "C" int16_t JuxGetUState(Dat_hdl obj, int16_t *current, int16_t *previous) {
    return op::JuxGetUState(obj, current, previous);
}
