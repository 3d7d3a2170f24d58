// Values and states: the value of a control (a scroll bar's position, the
// first visible line of a list box, ...), its vertical and horizontal
// positions, the raw state byte of a control, the states of an
// application-drawn control, the scroll bars of a control, a list box's
// default value and a scroll bar's thumb size.  Setting values is in
// jux_prop_setvalue.cpp.
#include "jux_props_internal.h"

using namespace jux;

static int16_t value_progressbar(Jux_ProgressBar *p, int32_t *out) {
    *out = p->value;
    return 1;
}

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

// The vertical position: a vertical bar's own value.
static int16_t value_v_vscrollbar(Jux_VScrollBar *v, int32_t *out) { return call(JuxGetValue(self(v), out)); }

static int16_t set_state(Jux_Widget *g, uint8_t state) {
    g->state = state;
    return 1;
}
// A text field's bars are its extension's; a plain field has none.
static int16_t textfield_bars(Jux_TextField *f, Dat_hdl *hbar, Dat_hdl *vbar) {
    if (!f->ext) return 1;
    auto *x = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
    if (!x) return 0;
    *hbar = x->hbar;
    *vbar = x->vbar;
    return 1;
}
// A text field's value is its vertical bar's, 0 without one.
static int16_t value_textfield(Jux_TextField *f, int32_t *out) {
    Dat_hdl h = 0, v = 0;
    if (!textfield_bars(f, &h, &v)) return 0;
    return !v || call(JuxGetValue(v, out));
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

// The state before becomes the previous one; a counted control keeps its
// states below their number (a negative state is kept as given).
static int16_t set_ustate(Jux_UserCtrl *u, int16_t state) {
    u->prev_state = u->state;
    u->state = state;
    if (u->counted && state >= u->nstates) u->state = (int16_t)(u->nstates - 1);
    return 1;
}

// The scroll bars of a control: a plain Widget has none, a bar is its own.
static int16_t hbar_widget(Jux_Widget *, Dat_hdl *) { return 1; }
static int16_t hbar_hscrollbar(Jux_HScrollBar *h, Dat_hdl *out) {
    *out = self(h);
    return 1;
}
static int16_t hbar_textfield(Jux_TextField *f, Dat_hdl *out) {
    Dat_hdl v = 0;
    return textfield_bars(f, out, &v);
}
static int16_t vbar_widget(Jux_Widget *, Dat_hdl *) { return 1; }
static int16_t vbar_textfield(Jux_TextField *f, Dat_hdl *out) {
    Dat_hdl h = 0;
    return textfield_bars(f, &h, out);
}
static int16_t vbar_vscrollbar(Jux_VScrollBar *v, Dat_hdl *out) {
    *out = self(v);
    return 1;
}

static int16_t get_default_value(Jux_ListBox *b, int32_t *out) {
    *out = b->default_value;
    return 1;
}
static int16_t set_default_value(Jux_ListBox *b, int16_t value) {
    b->default_value = value;
    return 1;
}

static int16_t set_thumb_size(Jux_ScrollBar *s, int16_t size) {
    s->thumb = size;
    return 1;
}

namespace jux::op {
Operation<int32_t *> JuxGetValue{"JuxGetValue",
                                 {JUX_BODY(value_progressbar), listed(JUX_TV_LISTBOX, "ListBox"),
                                  JUX_BODY(value_scrollbar), listed(JUX_TV_CHECKBOX, "CheckBox"),
                                  listed(JUX_TV_SPINBUTTON, "SpinButton"),
                                  listed(JUX_TV_RADIOBUTTON, "RadioButton"), JUX_BODY(value_textfield),
                                  JUX_BODY(value_scrollgroup)}};
Operation<int32_t *> JuxGetValueH{"JuxGetValueH", {JUX_BODY(value_h_listbox), JUX_BODY(value_h_hscrollbar)}};
Operation<int32_t *> JuxGetValueV{"JuxGetValueV", {listed(JUX_TV_LISTBOX, "ListBox"), JUX_BODY(value_v_vscrollbar)}};
OneClass<Jux_Widget, uint8_t> JuxSetState{"JuxSetState", set_state};
OneClass<Jux_Widget, uint8_t *> JuxGetState{"JuxGetState", get_state};
OneClass<Jux_UserCtrl, int16_t> JuxSetUState{"JuxSetUState", set_ustate};
OneClass<Jux_UserCtrl, int16_t *, int16_t *> JuxGetUState{"JuxGetUState", get_ustate};
Operation<Dat_hdl *> JuxGetHScrollBar{"JuxGetHScrollBar",
                                      {JUX_BODY(hbar_widget), JUX_BODY(hbar_hscrollbar),
                                       listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_POPLBOX, "PopLBox"),
                                       JUX_BODY(hbar_textfield)}};
Operation<Dat_hdl *> JuxGetVScrollBar{"JuxGetVScrollBar",
                                      {JUX_BODY(vbar_widget), JUX_BODY(vbar_vscrollbar),
                                       listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_POPLBOX, "PopLBox"),
                                       JUX_BODY(vbar_textfield)}};
OneClass<Jux_ListBox, int32_t *> JuxGetDefaultValue{"JuxGetDefaultValue", get_default_value};
OneClass<Jux_ListBox, int16_t> JuxSetDefaultValue{"JuxSetDefaultValue", set_default_value};
OneClass<Jux_ScrollBar, int16_t> JuxSetThumbSize{"JuxSetThumbSize", set_thumb_size};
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
extern "C" int16_t JuxGetValueV(Dat_hdl obj, int32_t *out) { return op::JuxGetValueV(obj, out); }
extern "C" int16_t JuxSetState(Dat_hdl obj, uint8_t state) { return op::JuxSetState(obj, state); }
extern "C" int16_t JuxSetUState(Dat_hdl obj, int16_t state) { return op::JuxSetUState(obj, state); }
extern "C" int16_t JuxGetHScrollBar(Dat_hdl obj, Dat_hdl *out) {
    return op::JuxGetHScrollBar.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetVScrollBar(Dat_hdl obj, Dat_hdl *out) {
    return op::JuxGetVScrollBar.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetDefaultValue(Dat_hdl lbox, int32_t *out) { return op::JuxGetDefaultValue(lbox, out); }
extern "C" int16_t JuxSetDefaultValue(Dat_hdl lbox, int16_t value) { return op::JuxSetDefaultValue(lbox, value); }
extern "C" int16_t JuxSetThumbSize(Dat_hdl bar, int16_t size) { return op::JuxSetThumbSize(bar, size); }
