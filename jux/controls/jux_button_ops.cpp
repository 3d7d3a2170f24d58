// The buttons in the operations of the other layers: their state changes
// at the end of a click, their dimming, values, captions and fonts, and
// the spin button's visibility.
#include "jux_controls_internal.h"

#include "jux_props_internal.h"

using namespace jux;

namespace jux::op {
extern Operation<int16_t> JuxSetDimmed;
extern Operation<Dat_hdl> JuxSetFont;
extern Operation<TextSource *> JuxGetText;
extern Operation<const char *> JuxSetText;
extern Operation<int16_t> JuxSetVisible;
extern Operation<int32_t> JuxSetValue;
extern Operation<int32_t *> JuxGetValue;
}  // namespace jux::op

namespace {

// ---------------------------------------------------------------------
// State changes: a push button springs back; the arrows of a spin button
// step its value; a radio button stays on and turns the others of its
// group off.

int16_t spring_back(Dat_hdl button) { return call(JuxSetState(button, 0)) && call(JuxUpdate(button)); }

int16_t state_button(Jux_Button *b, uint8_t, uint8_t now) { return now == 1 ? spring_back(self(b)) : 1; }

int16_t state_pictbutton(Jux_PictureButton *p, uint8_t, uint8_t now) {
    Dat_hdl me = self(p);
    if (now != 1) return 1;
    if (!spring_back(me)) return 0;
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(me, &owner))) return 0;
    if (own_class(owner) != JUX_TV_SPINBUTTON) return 1;
    auto *s = JUX_PTR_OF(Jux_SpinButton, owner);
    if (!s) return 0;
    int32_t value = 0;
    if (!call(JuxGetValue(owner, &value))) return 0;
    return call(JuxSetValue(owner, s->inc == me ? value + 1 : value - 1));
}

int16_t state_radio(Jux_RadioButton *r, uint8_t, uint8_t now) {
    Dat_hdl me = self(r);
    if (now == 0) return call(JuxSetState(me, 1)) && call(JuxUpdate(me));
    if (now != 1) return 1;
    if (!for_each(r->group, [&](Dat_hdl m) {
            if (m == me) return Walk::Next;
            return call(JuxSetState(m, 0)) && call(JuxUpdate(m)) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    return call(JuxUpdate(me));
}

// ---------------------------------------------------------------------
// Dimming.

// A button partnered with a menu item dims the item too (the link cut
// meanwhile, so that the item does not dim the button back, and restored
// also when the item's dimming fails); a button enabled again is
// released.
template <class R>
int16_t dim_button(R *b, int16_t flag) {
    Dat_hdl me = self(b), widget = b->widget;
    Dat_hdl partner = 0;
    int16_t was = 0;
    if (!call(JuxGetPartner(me, &partner)) || !call(JuxGetDimmed(widget, &was))) return 0;
    if (own_class(partner) == JUX_TV_MENUITEM && !call(dim_partner(partner, me, flag))) return 0;
    if (was && !flag && !call(JuxSetState(me, 0))) return 0;
    return call(JuxSetDimmed(widget, flag));
}

// A spin button dims both arrows; enabled, it keeps the arrow dimmed that
// would leave the range.
int16_t dim_spin(Jux_SpinButton *s, int16_t flag) {
    auto *g = JUX_PTR_OF(Jux_Widget, s->widget);
    if (!g) return 0;
    g->dimmed = flag;
    if (!call(JuxSetDimmed(s->inc, flag)) || !call(JuxSetDimmed(s->dec, flag))) return 0;
    if (flag) return 1;
    if (s->value <= s->minimum && !call(JuxSetDimmed(s->dec, 1))) return 0;
    if (s->value >= s->maximum && !call(JuxSetDimmed(s->inc, 1))) return 0;
    return 1;
}

// ---------------------------------------------------------------------
// Values.

int16_t value_checkbox(Jux_CheckBox *c, int32_t *out) {
    uint8_t st = 0;
    if (!call(JuxGetState(self(c), &st))) return 0;
    *out = st == 1 ? 1 : 0;
    return 1;
}
int16_t value_radio(Jux_RadioButton *r, int32_t *out) {
    uint8_t st = 0;
    if (!call(JuxGetState(self(r), &st))) return 0;
    *out = st == 1 ? 1 : 0;
    return 1;
}
int16_t value_spin(Jux_SpinButton *s, int32_t *out) {
    *out = s->value;
    return 1;
}

int16_t set_checkbox(Jux_CheckBox *c, int32_t v) {
    Dat_hdl me = self(c);
    return call(JuxSetState(me, v ? 1 : 0)) && call(JuxUpdate(me));
}

// Only 1 selects a radio button, and turns the others of its group off;
// a radio button is released only by selecting another one.
int16_t set_radio(Jux_RadioButton *r, int32_t v) {
    Dat_hdl me = self(r);
    if (v != 1) return 1;
    if (!call(JuxSetState(me, 1))) return 0;
    return for_each(r->group, [&](Dat_hdl m) {
        if (m != me && !call(JuxSetState(m, 0))) return Walk::Fail;
        return call(JuxUpdate(m)) ? Walk::Next : Walk::Fail;
    });
}

// The value is kept within the range; an arrow is dimmed exactly while
// the value sits at its end of the range.
int16_t set_spin(Jux_SpinButton *s, int32_t v) {
    int16_t old = s->value;
    int16_t value = lo16(v);
    if (value > s->maximum) value = s->maximum;
    if (value < s->minimum) value = s->minimum;
    s->value = value;
    if (old == v) return 1;
    if (v <= s->minimum) {
        if (!call(JuxSetDimmed(s->dec, 1))) return 0;
    } else if (old <= s->minimum && !call(JuxSetDimmed(s->dec, 0))) {
        return 0;
    }
    if (value >= s->maximum) {
        if (!call(JuxSetDimmed(s->inc, 1))) return 0;
    } else if (old >= s->maximum && !call(JuxSetDimmed(s->inc, 0))) {
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------
// Captions and fonts.

int16_t text_button(Jux_Button *b, TextSource *src) { return object_text(b->caption, src); }
int16_t set_text_button(Jux_Button *b, const char *text) {
    return call(JuxSetText(b->caption, text)) && call(JuxUpdate(self(b)));
}
int16_t font_button(Jux_Button *b, Dat_hdl font) { return call(JuxSetFont(b->caption, font)); }
int16_t font_checkbox(Jux_CheckBox *c, Dat_hdl font) { return call(JuxSetFont(c->caption, font)); }
int16_t font_radio(Jux_RadioButton *r, Dat_hdl font) { return call(JuxSetFont(r->caption, font)); }

// A spin button is shown and hidden with its arrows.
int16_t visible_spin(Jux_SpinButton *s, int16_t v) {
    return call(JuxSetVisible(s->dec, v)) && call(JuxSetVisible(s->inc, v));
}

}  // namespace

namespace jux {

void button_ops_init() {
    op::JuxStateChanged.add<state_radio>();
    op::JuxStateChanged.add<state_button>();
    op::JuxStateChanged.add<state_pictbutton>();
    op::JuxSetDimmed.add<dim_button<Jux_PictureButton>>();
    op::JuxSetDimmed.add<dim_button<Jux_Button>>();
    op::JuxSetDimmed.add<dim_spin>();
    op::JuxGetValue.add<value_checkbox>();
    op::JuxGetValue.add<value_spin>();
    op::JuxGetValue.add<value_radio>();
    op::JuxSetValue.add<set_checkbox>();
    op::JuxSetValue.add<set_radio>();
    op::JuxSetValue.add<set_spin>();
    op::JuxGetText.add<text_button>();
    op::JuxSetText.add<set_text_button>();
    op::JuxSetFont.add<font_button>();
    op::JuxSetFont.add<font_checkbox>();
    op::JuxSetFont.add<font_radio>();
    op::JuxSetVisible.add<visible_spin>();
}

}  // namespace jux
