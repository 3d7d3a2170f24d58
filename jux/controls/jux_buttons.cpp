// Buttons: the push button with a caption (Button), the button drawn from
// three pictures (PictureButton), the control with a numbered state whose
// drawing belongs to its user (UserCtrl), the number with two arrow
// buttons (SpinButton), the check box and the radio button with its
// group.  Every one has a Widget and an Owner part (in that order), the
// Owner's owner being the window that holds it; the library's painters
// draw them, and none can be cloned.
#include "jux_controls_internal.h"

#include "jux_button_painters.h"
#include "jux_draw.h"
#include "win/windows.h"

using namespace jux;

namespace {

constexpr Obj_typeval kButtonParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

int16_t free_button(void *data);
int16_t free_pictbutton(void *data);
int16_t free_userctrl(void *data);
int16_t free_spin(void *data);
int16_t free_checkbox(void *data);
int16_t free_radio(void *data);

template <class R, int16_t (*Free)(void *)>
const ClassDef &def() {
    static const ClassDef d = class_def<R>(Free, clone_refused<R>, kButtonParents);
    return d;
}

// What every button's constructor is given besides its own arguments.
struct Given {
    const char *symbol;
    const char *info;
    Dat_hdl container;
    uint8_t look;
    Jux_bounds bounds;
    int16_t visible;
};

inline bool named(const char *symbol) { return symbol && *symbol; }

// The Widget part: the control itself as its owning control, no native
// window, enabled exactly when the symbol is not empty.
template <class R>
int16_t make_widget(R *r, const Given &c, int16_t takes_focus = 1, int16_t enabled = -1) {
    Dat_hdl me = self(r);
    const Jux_bounds &b = c.bounds;
    if (enabled < 0) enabled = named(c.symbol) ? 1 : 0;
    r->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, c.symbol, c.info ? c.info : "", c.container, c.look, me, 0, b.left, b.right, b.top,
                         b.bottom, takes_focus, c.visible, enabled);
    });
    JUX_TRY(r->widget);
    return 1;
}
template <class R>
int16_t make_owner(R *r, Dat_hdl window) {
    r->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(r->owner);
    return 1;
}

// A caption: a Text of the window that names the control (its focus
// frame marks the caption), in the window's font.
Dat_hdl make_caption(Dat_hdl window, const char *text, Dat_hdl control) {
    Dat_hdl t = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, text ? text : "", control); });
    if (!t) {
        callerr();
        return 0;
    }
    Dat_hdl font = 0;
    if (!call(JuxGetFont(window, &font)) || !call(JuxSetFont(t, font))) return 0;
    return t;
}

const Jux_System *system_rec() { return jux_system.data; }

// ---------------------------------------------------------------------
// Freeing: what each class owns.

int16_t free_button(void *data) {
    JUX_NAMED("_F_Button");
    if (!free_once(data)) return 1;
    auto *b = static_cast<Jux_Button *>(data);
    int16_t ok = free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
    if (!free_held(b->caption)) ok = 0;
    return ok;
}

int16_t free_userctrl(void *data) {
    JUX_NAMED("_F_UserCtrl");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

int16_t free_pictbutton(void *data) {
    JUX_NAMED("_F_PictureButton");
    if (!free_once(data)) return 1;
    auto *p = static_cast<Jux_PictureButton *>(data);
    int16_t ok = free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
    if (p->owns_pictures) {
        Dat_hdl picts[3] = {p->normal, p->pressed, p->dimmed};
        p->normal = p->pressed = p->dimmed = 0;
        for (int i = 0; i < 3; ++i) {
            Dat_hdl h = picts[i];
            // The same Picture may stand for two states: it is freed once.
            bool seen = false;
            for (int k = 0; k < i; ++k) seen |= picts[k] == h;
            if (!h || seen || !dat__peek(h)) continue;
            if (!jux_free_(h)) {
                callerr();
                ok = 0;
            }
        }
    }
    return ok;
}

int16_t free_spin(void *data) {
    JUX_NAMED("_F_SpinButton");
    if (!free_once(data)) return 1;
    auto *s = static_cast<Jux_SpinButton *>(data);
    int16_t ok = free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
    for (Dat_hdl *arrow : {&s->inc, &s->dec}) {
        Dat_hdl h = *arrow;
        *arrow = 0;
        if (h && dat__peek(h) && !jux_free_(h)) {
            callerr();
            ok = 0;
        }
    }
    return ok;
}

int16_t free_checkbox(void *data) {
    JUX_NAMED("_F_CheckBox");
    if (!free_once(data)) return 1;
    auto *c = static_cast<Jux_CheckBox *>(data);
    int16_t ok = 1;
    if (!free_held(c->caption)) ok = 0;
    if (!free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER})) ok = 0;
    return ok;
}

// A radio button leaves its group's list when it is freed; the list goes
// with the last button of the group, whichever that is, so that no button
// is left with a freed list.
int16_t free_radio(void *data) {
    JUX_NAMED("_F_RadioButton");
    if (!free_once(data)) return 1;
    auto *r = static_cast<Jux_RadioButton *>(data);
    int16_t ok = 1;
    if (!free_held(r->caption)) ok = 0;
    if (!free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER})) ok = 0;
    Dat_hdl group = r->group;
    r->group = 0;
    r->owns_group = 0;
    if (group && dat__peek(group)) {
        int16_t found = 0;
        if (!obj_objs_find_(group, self(r), &found) || (found && !obj_objsdel_(group, self(r)))) {
            callerr();
            return 0;
        }
        uint32_t left = 0;
        if (!obj_objs_num_(group, &left)) {
            callerr();
            return 0;
        }
        if (left == 0) {
            if (!obj_objsfree_(group)) {
                callerr();
                return 0;
            }
        } else {
            // The list passes to the first button that remains.
            Dat_hdl heir = 0;
            each(group, [&](Dat_hdl m) {
                heir = m;
                return Walk::Stop;
            });
            if (auto *h = heir ? static_cast<Jux_RadioButton *>(dat__peek(heir)) : nullptr;
                h && head(h)->typeval == JUX_TV_RADIOBUTTON)
                h->owns_group = 1;
        }
    }
    return ok;
}

// The class frame, the window and the checks every constructor starts
// with; the record or null after a call-trace line.
template <class R, int16_t (*Free)(void *)>
R *begin(Dat_hdl hdl, Dat_hdl container, Dat_hdl *window) {
    R *r = construct<R>(def<R, Free>(), hdl);
    if (!r) return nullptr;
    *window = window_of(container);
    if (!*window) return nullptr;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------
// Button

extern "C" Dat_hdl _N_Button(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                             int16_t corner_style, const char *caption, Jux_bounds b, int16_t visible) {
    JUX_NAMED("_N_Button");
    Dat_hdl window = 0;
    auto *r = begin<Jux_Button, free_button>(hdl, container, &window);
    if (!r) return 0;
    const Jux_System *sys = system_rec();
    int16_t min_height = sys ? sys->button_height : 16;
    if (b.bottom - b.top < min_height) b.bottom = (int16_t)(b.top + min_height);
    int16_t caption_height = win::GetSystemMetrics(win::SM_CYCAPTION);
    if (caption_height > 22 && caption_height + b.top + 2 > b.bottom) b.bottom = (int16_t)(b.top + caption_height + 2);
    r->flat = sys && sys->std_metrics ? 0 : 1;
    r->caption = make_caption(window, caption, hdl);
    if (!r->caption) return 0;
    switch (corner_style) {
    case 0: r->corner = 0; break;
    case 2: r->corner = 8; break;
    case 3: r->corner = 10; break;
    default: r->corner = 6; break;
    }
    Given c = {symbol, info, container, look, b, visible};
    if (!make_widget(r, c)) return 0;
    if (!call(JuxSetWantOffscreen(r->widget, 1)) || !call(JuxSetLoadOffscreen(r->widget, 1))) return 0;
    if (!make_owner(r, window)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    if (sys && sys->look[7]) {
        Jux_bounds f = {(int16_t)(b.left + 3), (int16_t)(b.right - 4), (int16_t)(b.top + 3), (int16_t)(b.bottom - 3)};
        if (!call(JuxSetBoundsFocus(hdl, f, 1))) return 0;
    }
    return hdl;
}
extern "C" int16_t _F_Button(void *data) { return free_button(data); }
extern "C" int16_t _C_Button(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_Button>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// UserCtrl

extern "C" Dat_hdl _N_UserCtrl(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                               int16_t nstates, uint32_t user_value, uint16_t word1, uint16_t word2,
                               int16_t counted, Jux_bounds b, int16_t visible) {
    JUX_NAMED("_N_UserCtrl");
    Dat_hdl window = 0;
    auto *r = begin<Jux_UserCtrl, free_userctrl>(hdl, container, &window);
    if (!r) return 0;
    r->user_value = user_value;
    r->user_word1 = word1;
    r->user_word2 = word2;
    r->library_drawn = 0;
    r->counted = counted;
    r->state = 0;
    r->prev_state = 0;
    r->nstates = nstates;
    r->click = 0;
    r->popup = 0;
    r->value_text = 0;
    r->spare = 0;
    Given c = {symbol, info, container, look, b, visible};
    if (!make_widget(r, c) || !make_owner(r, window)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    return hdl;
}
extern "C" int16_t _F_UserCtrl(void *data) { return free_userctrl(data); }
extern "C" int16_t _C_UserCtrl(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_UserCtrl>(newhdl, oldhdl, data);
}

// The library's own user controls (the buttons of pop-up list boxes and
// the tabs of notebook pages): drawn by the library, with an update
// rectangle one pixel larger than the control on every side.
extern "C" Dat_hdl jux_new_popup_button_(const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                                         int16_t nstates, uint32_t user_value, uint16_t word1, uint16_t word2,
                                         int16_t counted, Jux_bounds b, int16_t visible) {
    JUX_NAMED("jux_new_popup_button_");
    Dat_hdl h = make(Class<Jux_UserCtrl>::size, [&](Dat_hdl d) {
        return _N_UserCtrl(d, symbol, info, container, look, nstates, user_value, word1, word2, counted, b,
                           visible);
    });
    if (!h) {
        callerr();
        return 0;
    }
    Jux_bounds u = {(int16_t)(b.left - 1), (int16_t)(b.right + 1), (int16_t)(b.top - 1), (int16_t)(b.bottom + 1)};
    if (!call(JuxSetBoundsUpdate(h, u))) return 0;
    static_cast<Jux_UserCtrl *>(dat__tmp(h))->library_drawn = 1;
    return h;
}

// ---------------------------------------------------------------------
// PictureButton

extern "C" Dat_hdl _N_PictureButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                                    uint8_t look, Dat_hdl normal, Dat_hdl pressed, Dat_hdl dimmed,
                                    int16_t owns_pictures, Jux_bounds b, int16_t visible) {
    JUX_NAMED("_N_PictureButton");
    Dat_hdl window = 0;
    auto *r = begin<Jux_PictureButton, free_pictbutton>(hdl, container, &window);
    if (!r) return 0;
    r->normal = normal;
    r->pressed = pressed;
    r->dimmed = dimmed;
    r->owns_pictures = owns_pictures;
    Given c = {symbol, info, container, look, b, visible};
    if (!make_widget(r, c) || !make_owner(r, window)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    const Jux_System *sys = system_rec();
    if (!sys || sys->look[8]) {
        Jux_bounds f = {(int16_t)(b.left + 3), (int16_t)(b.right - 3), (int16_t)(b.top + 3), (int16_t)(b.bottom - 3)};
        if (!call(JuxSetBoundsFocus(hdl, f, 1))) return 0;
    }
    return hdl;
}
extern "C" int16_t _F_PictureButton(void *data) { return free_pictbutton(data); }
extern "C" int16_t _C_PictureButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_PictureButton>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// CheckBox

extern "C" Dat_hdl _N_CheckBox(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                               Dat_hdl picture, const char *caption, Jux_bounds b, int16_t visible) {
    JUX_NAMED("_N_CheckBox");
    Dat_hdl window = 0;
    auto *r = begin<Jux_CheckBox, free_checkbox>(hdl, container, &window);
    if (!r) return 0;
    r->caption = make_caption(window, caption, hdl);
    if (!r->caption) return 0;
    r->picture = picture;
    Given c = {symbol, info, container, look, b, visible};
    if (!make_widget(r, c)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    if (!call(JuxSetWantOffscreen(r->widget, 1))) return 0;
    if (!make_owner(r, window)) return 0;
    return hdl;
}
extern "C" int16_t _F_CheckBox(void *data) { return free_checkbox(data); }
extern "C" int16_t _C_CheckBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_CheckBox>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// RadioButton

extern "C" Dat_hdl _N_RadioButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                                  uint8_t look, Dat_hdl picture, const char *caption, Dat_hdl leader, Jux_bounds b,
                                  int16_t visible) {
    JUX_NAMED("_N_RadioButton");
    Dat_hdl window = 0;
    auto *r = begin<Jux_RadioButton, free_radio>(hdl, container, &window);
    if (!r) return 0;
    r->caption = make_caption(window, caption, hdl);
    if (!r->caption) return 0;
    r->picture = picture;
    if (leader) {
        auto *l = JUX_PTR_OF(Jux_RadioButton, leader);
        if (!l) {
            callerr();
            return 0;
        }
        r->owns_group = 0;
        r->group = l->group;
    } else {
        r->owns_group = 1;
        JUX_TRY(new_list_of_module(&r->group));
    }
    JUX_TRY(obj_objsapp_fast_(r->group, hdl));
    Given c = {symbol, info, container, look, b, visible};
    if (!make_widget(r, c)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    if (!call(JuxSetWantOffscreen(r->widget, 1))) return 0;
    if (!make_owner(r, window)) return 0;
    return hdl;
}
extern "C" int16_t _F_RadioButton(void *data) { return free_radio(data); }
extern "C" int16_t _C_RadioButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_RadioButton>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// SpinButton: a value within a range and two arrow buttons owned by it,
// the upper (or left) one to decrement, the lower (or right) one to
// increment.  The spin button itself takes no clicks; its arrows do.

namespace {

// One arrow: its normal, pressed and dimmed pictures (the bitmaps of the
// three ids, images in the window's trash) and the picture button that
// owns them, named like the spin button.
Dat_hdl make_arrow(Dat_hdl spin, const Given &c, uint32_t first_id, Jux_bounds box) {
    Dat_hdl picts[3] = {};
    for (int i = 0; i < 3; ++i) {
        uint32_t id = first_id + (uint32_t)i;
        picts[i] = make(Class<Jux_Picture>::size,
                        [&](Dat_hdl h) { return _N_Picture(h, "", c.container, c.look, id, id, 0, 1, box, c.visible); });
        if (!picts[i]) {
            callerr();
            return 0;
        }
    }
    Dat_hdl arrow = make(Class<Jux_PictureButton>::size, [&](Dat_hdl h) {
        return _N_PictureButton(h, c.symbol, c.info, c.container, c.look, picts[0], picts[1], picts[2], 1, box,
                                c.visible);
    });
    if (!arrow) {
        callerr();
        return 0;
    }
    if (!call(JuxSetOwner(arrow, spin))) return 0;
    return arrow;
}

}  // namespace

extern "C" Dat_hdl _N_SpinButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                                 int16_t vertical, int16_t minimum, int16_t maximum, int16_t value, Jux_bounds b,
                                 int16_t visible) {
    JUX_NAMED("_N_SpinButton");
    Dat_hdl window = 0;
    auto *r = begin<Jux_SpinButton, free_spin>(hdl, container, &window);
    if (!r) return 0;
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    r->value = value;
    r->minimum = minimum;
    r->maximum = maximum;
    Jux_bounds box = {b.left, (int16_t)(b.left + 16), b.top, (int16_t)(b.top + 16)};
    Jux_bounds whole = box;
    if (vertical)
        whole.bottom = (int16_t)(b.top + 32);
    else
        whole.right = (int16_t)(b.left + 32);
    Given c = {symbol, info, container, look, whole, visible};
    if (!make_widget(r, c, 0, 0) || !make_owner(r, window)) return 0;
    if (!call(JuxAppF(container, hdl))) return 0;
    r->dec = make_arrow(hdl, c, vertical ? 510 : 513, box);
    if (!r->dec) return 0;
    Jux_bounds second = box;
    if (vertical) {
        second.top = (int16_t)(box.top + 16);
        second.bottom = (int16_t)(box.bottom + 16);
    } else {
        second.left = (int16_t)(box.left + 16);
        second.right = (int16_t)(box.right + 16);
    }
    r->inc = make_arrow(hdl, c, vertical ? 516 : 519, second);
    if (!r->inc) return 0;
    if (!call(JuxSetDimmed(hdl, 0))) return 0;
    return hdl;
}
extern "C" int16_t _F_SpinButton(void *data) { return free_spin(data); }
extern "C" int16_t _C_SpinButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_SpinButton>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// Bringing the buttons up to date: they are drawn.

namespace {

template <class R>
int16_t update_drawn(R *r) {
    return call(JuxDraw(self(r)));
}

// A user control that lies wholly under the open pop-up list of its own
// pop-up box is not drawn over that list.
int16_t update_userctrl(Jux_UserCtrl *u) {
    Jux_Application *a = app();
    if (u->popup && a && a->open_popup) {
        Jux_bounds mine = {}, over = {};
        if (!call(JuxGetBounds(self(u), &mine)) || !call(JuxGetBounds(a->open_popup, &over))) return 0;
        if (JuxRectInRect_(&mine, &over)) return 1;
    }
    return call(JuxDraw(self(u)));
}

// A spin button brings its arrows up to date, the increment first.
int16_t update_spin(Jux_SpinButton *s) { return call(JuxUpdate(s->inc)) && call(JuxUpdate(s->dec)); }

}  // namespace

namespace jux {

void button_ops_init();

void buttons_init() {
    op::JuxUpdateSupport.add<update_drawn<Jux_Button>>();
    op::JuxUpdateSupport.add<update_drawn<Jux_PictureButton>>();
    op::JuxUpdateSupport.add<update_drawn<Jux_CheckBox>>();
    op::JuxUpdateSupport.add<update_drawn<Jux_RadioButton>>();
    op::JuxUpdateSupport.add<update_userctrl>();
    op::JuxUpdateSupport.add<update_spin>();
    button_painters_init();
    button_ops_init();
}

}  // namespace jux
