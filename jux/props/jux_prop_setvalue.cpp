// Setting values: a scroll bar's position (clamped into its range and
// handed to the native bar), the vertical and horizontal positions of the
// controls that scroll.  JuxSetValue and JuxSetValueH report the change to
// the application as the control event "set".
#include "jux_props_internal.h"

#include "jux_event.h"
#include "win/windows.h"

using namespace jux;

namespace {

// The text of an object's symbol, "" when it has none.
int16_t symbol_text(Dat_hdl obj, const char **out) {
    *out = "";
    Dat_hdl sym = 0;
    if (!call(JuxGetSymbol(obj, &sym))) return 0;
    if (!sym) return 1;
    auto *s = JUX_PTR_OF(Jux_Symbol, sym);
    if (!s) return 0;
    void *p = nullptr;
    if (!call(JuxGetPtr(s->name, &p))) return 0;
    if (p) *out = static_cast<const char *>(p);
    return 1;
}

// The "set" event of a control, with the value before and after.
int16_t report_set(Dat_hdl obj, int32_t before, int32_t after) {
    const char *name = "";
    Dat_hdl window = 0;
    if (!symbol_text(obj, &name) || !call(JuxGetWindow(obj, &window))) return 0;
    return call(JuxMsgControl(window, obj, name, "set", before, after));
}

// A progress bar's value is at most its maximum (no lower bound); the bar
// is redrawn.
int16_t set_progressbar(Jux_ProgressBar *p, int32_t v) {
    p->value = v > p->maximum ? p->maximum : v;
    return call(JuxUpdate(self(p)));
}

// The position clamped into the range; a partner (the group the bar
// scrolls) is brought up to date.  The bar itself is not redrawn.
int16_t set_scrollbar(Jux_ScrollBar *s, int32_t v) {
    int16_t visible = 0;
    if (!call(JuxGetVisible(self(s), &visible))) return 0;
    int16_t value = lo16(v);
    if (value > s->maximum) value = s->maximum;
    if (value < s->minimum) value = s->minimum;
    s->value = value;
    win::SetScrollPos(s->hwnd, win::SB_CTL, s->value, visible ? 1 : 0);
    // The partner is the owning control's: a form's own, not its part's.
    auto *w = JUX_PTR_OF(Jux_Widget, s->widget);
    if (!w) return 0;
    Dat_hdl partner = 0;
    if (!call(JuxGetPartner(w->control ? w->control : self(s), &partner))) return 0;
    if (partner && !call(JuxUpdate(partner))) return 0;
    return 1;
}

int16_t set_value_common(Dat_hdl obj, int32_t v);

// A scroll group moves its vertical bar when the value lies in the bar's
// range and differs from its value, then brings the group up to date.
int16_t set_scrollgroup(Jux_ScrollGroup *g, int32_t v) {
    if (!g->vscroll) return 1;
    int32_t lo = 0, hi = 0, old = 0;
    if (!call(JuxGetRange(g->vscroll, &lo, &hi))) return 0;
    if (v < lo || v > hi) return 1;
    if (!call(JuxGetValue(g->vscroll, &old))) return 0;
    if (old == v) return 1;
    if (!call(JuxSetValue(g->vscroll, v))) return 0;
    return call(JuxUpdate(self(g)));
}

// The horizontal position through the horizontal bar: a value outside
// its range, or the one it has, changes nothing and reports nothing.
int16_t set_h_through(Dat_hdl obj, Dat_hdl hbar, int32_t v) {
    if (!hbar) return 1;
    int32_t lo = 0, hi = 0, old = 0;
    if (!call(JuxGetRange(hbar, &lo, &hi))) return 0;
    if (v < lo || v > hi) return 1;
    if (!call(JuxGetValue(hbar, &old))) return 0;
    if (old == v) return 1;
    if (!call(JuxSetValue(hbar, v)) || !call(JuxUpdate(obj))) return 0;
    return report_set(obj, old, v);
}

int16_t set_h_scrollgroup(Jux_ScrollGroup *g, int32_t v) { return set_h_through(self(g), g->hscroll, v); }

// A text field scrolls through its extension's bars; a plain field, and
// a formatted one without the bar, have nothing to move (its "set" then
// reports old = new).
Jux_TextFieldExt *extension_of(Jux_TextField *f) {
    if (!f->ext) return nullptr;
    return JUX_PTR_OF(Jux_TextFieldExt, f->ext);
}

// The first visible line follows the vertical bar, and the next paint
// no longer scrolls to the caret.
int16_t set_textfield(Jux_TextField *f, int32_t v) {
    Dat_hdl me = self(f);
    if (f->ext && !extension_of(f)) return 0;
    Jux_TextFieldExt *x = extension_of(f);
    if (!x || !x->vbar) return 1;
    Dat_hdl ext = f->ext, bar = x->vbar;
    int32_t lo = 0, hi = 0, old = 0;
    if (!call(JuxGetRange(bar, &lo, &hi))) return 0;
    if (v < lo || v > hi) return 1;
    if (!call(JuxGetValue(bar, &old))) return 0;
    if (old == v) return 1;
    if (!call(JuxSetValue(bar, v))) return 0;
    x = JUX_PTR_OF(Jux_TextFieldExt, ext);
    if (!x) return 0;
    x->scroll_to_caret = 0;
    x->first_line = lo16(v);
    return call(JuxUpdate(me));
}

int16_t set_h_textfield(Jux_TextField *f, int32_t v) {
    if (f->ext && !extension_of(f)) return 0;
    Jux_TextFieldExt *x = extension_of(f);
    return set_h_through(self(f), x ? x->hbar : 0, v);
}

}  // namespace

namespace jux::op {
Operation<int32_t> JuxSetValue{"JuxSetValue",
                               {JUX_BODY(set_progressbar), listed(JUX_TV_LISTBOX, "ListBox"),
                                JUX_BODY(set_textfield), JUX_BODY(set_scrollbar),
                                listed(JUX_TV_CHECKBOX, "CheckBox"), listed(JUX_TV_RADIOBUTTON, "RadioButton"),
                                JUX_BODY(set_scrollgroup), listed(JUX_TV_SPINBUTTON, "SpinButton")}};
SingleOperation<int32_t> JuxSetValueV{"JuxSetValueV",
                                      {JUX_TV_LISTBOX, JUX_TV_TEXTFIELD, JUX_TV_SCROLLGROUP},
                                      common<set_value_common>()};
Operation<int32_t> JuxSetValueH{"JuxSetValueH",
                                {listed(JUX_TV_LISTBOX, "ListBox"), JUX_BODY(set_h_textfield),
                                 JUX_BODY(set_h_scrollgroup)}};
}  // namespace jux::op

namespace {
// The vertical position of the three scrolling classes is their value.
int16_t set_value_common(Dat_hdl obj, int32_t v) { return call(JuxSetValue(obj, v)); }
}  // namespace

// The selection first (its trace line and report name the operation),
// then the value before, the class's body, and the report, also when
// nothing changed.  The report names the control as the caller gave it.
extern "C" int16_t JuxSetValue(Dat_hdl obj, int32_t v) {
    auto &op = op::JuxSetValue;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    int32_t before = 0;
    if (!call(JuxGetValue(obj, &before))) return 0;
    if (!op.dispatch(c, v)) return 0;
    int32_t after = 0;
    if (!call(JuxGetValue(obj, &after))) return 0;
    return report_set(obj, before, after);
}
extern "C" int16_t JuxSetValueV(Dat_hdl obj, int32_t v) { return op::JuxSetValueV(obj, v); }
extern "C" int16_t JuxSetValueH(Dat_hdl obj, int32_t v) { return op::JuxSetValueH(obj, v); }
