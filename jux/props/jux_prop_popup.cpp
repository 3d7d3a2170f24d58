// The Widget part of an object, the one open pop-up list of the
// application (opened and closed only by JuxSetActive) with the native
// controls it covers, whether a control is the library's own, and the
// area over which a Picture is drawn tiled.
#include "jux_props_internal.h"

#include "jux_draw.h"

using namespace jux;

// The handle of the Widget object or part that the selection found.
static int16_t widget_of(Dat_hdl selected, Dat_hdl *out) {
    *out = selected;
    return 1;
}

// The tiled area and its switch (nonzero: JuxUpdate draws the picture
// side by side over the area); no redraw.
static int16_t set_multi_draw(Jux_Picture *p, Jux_bounds area, int16_t word) {
    p->multi_rect = area;
    p->multi_word = word;
    return 1;
}

static int16_t get_multi_draw(Jux_Picture *p, Jux_bounds *area, int16_t *word) {
    *area = p->multi_rect;
    *word = p->multi_word;
    return 1;
}

// ---------------------------------------------------------------------
// The open pop-up list

namespace {

bool meet(const Jux_bounds &a, const Jux_bounds &b) {
    return a.bottom >= b.top && b.bottom >= a.top && a.right >= b.left && b.right >= a.left;
}

int16_t switch_mode(Dat_hdl group, int16_t direction);

// One member of a group: a nested group walked, a native control that the
// list covers hidden (mode 1) or shown again.
Walk switch_member(Dat_hdl m, int16_t direction) {
    uint16_t t = typeval_of(m);
    if (t == JUX_TV_CTRLGROUP) return switch_mode(m, direction) ? Walk::Next : Walk::Fail;
    if (t != JUX_TV_EDITFIELD && t != JUX_TV_HSCROLLBAR && t != JUX_TV_VSCROLLBAR) return Walk::Next;
    int16_t visible = 0, mode = 0;
    if (!call(JuxGetVisible(m, &visible)) || !call(JuxGetMode(m, &mode))) return Walk::Fail;
    if (direction == 1) {
        Jux_Application *a = app();
        if (!visible || !a || !a->open_popup) return Walk::Next;
        auto *p = JUX_PTR_OF(Jux_PopLBox, a->open_popup);
        if (!p) return Walk::Fail;
        Jux_bounds u = {}, l = {};
        if (!call(JuxGetBoundsUpdate(m, &u)) || !call(JuxGetBounds(p->listbox, &l))) return Walk::Fail;
        if (!meet(u, l)) return Walk::Next;
        return call(JuxSetVisible(m, 0)) && call(JuxSetMode(m, 1)) ? Walk::Next : Walk::Fail;
    }
    if (direction == 0 && mode == 1 && !visible)
        return call(JuxSetVisible(m, 1)) && call(JuxSetMode(m, 0)) ? Walk::Next : Walk::Fail;
    return Walk::Next;
}

int16_t switch_mode(Dat_hdl group, int16_t direction) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(group, &list))) return 0;
    if (!list) return 1;
    return for_each(list, [&](Dat_hdl m) { return switch_member(m, direction); });
}

int16_t update_editfields(Dat_hdl group, const Jux_bounds &r) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(group, &list))) return 0;
    if (!list) return 1;
    if (!for_each(list, [&](Dat_hdl m) {
            if (typeval_of(m) != JUX_TV_CTRLGROUP) return Walk::Next;
            return update_editfields(m, r) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    return for_each(list, [&](Dat_hdl m) {
        if (typeval_of(m) != JUX_TV_EDITFIELD) return Walk::Next;
        Jux_bounds b = {};
        if (!call(JuxGetBounds(m, &b))) return Walk::Fail;
        if (!meet(r, b)) return Walk::Next;
        return call(JuxUpdate(m)) ? Walk::Next : Walk::Fail;
    });
}

// Opens or closes the list of a box: the window's content under the list
// (and its shadow) is kept in the Application's pop-up area while it is
// open, the native controls it covers are hidden meanwhile.  Closing a box
// that is not the open one only hides its list; opening the open one
// again does nothing.
int16_t set_active(Jux_PopLBox *p, int16_t open) {
    Dat_hdl me = self(p);
    Dat_hdl list = p->listbox, button = p->button;
    int16_t shadow = p->shadow;
    int16_t visible = 0;
    if (!call(JuxGetVisible(me, &visible))) return 0;
    if (!visible) return 1;
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(me, &window))) return 0;
    if (!window) return 1;
    Jux_Application *a = app();
    if (!a) return 1;
    if (!a->open_popup && !open) return 1;
    if (open && a->open_popup == me) return 1;
    if (!open && a->open_popup != me) return call(JuxSetVisible(list, 0));
    Jux_bounds r = {};
    if (!call(JuxGetBounds(list, &r))) return 0;
    if (shadow) {
        r.right = (int16_t)(r.right + shadow);
        r.bottom = (int16_t)(r.bottom + shadow);
    }
    r.right = (int16_t)(r.right + 2);
    r.bottom = (int16_t)(r.bottom + 2);
    Jux_UserCtrl *u = button ? JUX_PTR_OF(Jux_UserCtrl, button) : nullptr;
    if (button && !u) return 0;
    bool shows_selection = u && (u->user_word1 & 0x80);
    if (!call(jux_set_screenbuffer_(&a->screen_buffer, window))) return 0;
    auto *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    auto *pm = w->pixmap ? JUX_PTR_OF(Jux_PixMap, w->pixmap) : nullptr;
    if (!pm) JUX_FAIL("the window has no off-screen buffer: a pop-up list needs one");
    Jux_pixmap &buf = pm->pixmap;
    Dat_hdl group = w->ctrl_group;
    const int16_t width = (int16_t)(r.right - r.left), height = (int16_t)(r.bottom - r.top);
    if (open) {
        if (a->open_popup && !call(JuxSetActive(a->open_popup, 0))) return 0;
        a->open_popup = me;
        if (!call(jux_buffer_to_buffer_(&buf, &a->screen_buffer, r.left, r.right, r.top, r.bottom, 0, 0)) ||
            !call(jux_buffer_to_screen_(&buf, r.left, r.right, r.top, r.bottom, 1)) || !call(switch_mode(group, 1)) ||
            !call(JuxSetVisible(list, 1)))
            return 0;
        Dat_hdl widget = 0;
        if (!call(JuxGetWidget(list, &widget))) return 0;
        JUX_TRY(obj_objsapp_(a->drag_list, widget));
        JUX_TRY(obj_objsapp_(a->drag_list, list));
        return 1;
    }
    a->open_popup = 0;
    if (!call(jux_buffer_to_buffer_(&a->screen_buffer, &buf, 0, width, 0, height, r.left, r.top)) ||
        !call(jux_buffer_to_screen_(&buf, r.left, r.right, r.top, r.bottom, 1)) || !call(JuxValidRect_(r)) ||
        !call(JuxSetVisible(list, 0)))
        return 0;
    bool reset = false;
    u = button ? JUX_PTR_OF(Jux_UserCtrl, button) : nullptr;
    if (u && u->state != 0 && (u->user_word1 & 0x20)) {
        if (!call(JuxSetUState(button, 0)) || !call(JuxUpdate(button))) return 0;
        reset = true;
    }
    if (!shows_selection) {
        if (!call(jux_buffer_to_screen_(&a->screen_buffer, r.left, r.right, r.top, r.bottom, 0)) ||
            !call(JuxValidRect_(r)))
            return 0;
    }
    if (reset && !call(JuxUpdate(button))) return 0;
    return call(switch_mode(group, 0));
}

int16_t is_internal(Jux_Widget *g, int16_t *out) {
    *out = 0;
    auto *s = JUX_PTR_OF(Jux_Symbol, g->symbol);
    if (!s) return 0;
    void *p = nullptr;
    if (!call(JuxGetPtr(s->name, &p))) return 0;
    if (p && static_cast<const char *>(p)[0] == '_') *out = 1;
    return 1;
}

}  // namespace

namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetWidget{"JuxGetWidget", {JUX_TV_WIDGET}, common<widget_of>()};
OneClass<Jux_PopLBox, int16_t> JuxSetActive{"JuxSetActive", set_active};
OneClass<Jux_Widget, int16_t *> JuxIsInternal{"JuxIsInternal", is_internal};
OneClass<Jux_Picture, Jux_bounds, int16_t> JuxSetMultiDraw{"JuxSetMultiDraw", set_multi_draw};
OneClass<Jux_Picture, Jux_bounds *, int16_t *> JuxGetMultiDraw{"JuxGetMultiDraw", get_multi_draw};
}  // namespace jux::op

extern "C" int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetWidget(obj, out); }
extern "C" int16_t JuxSetActive(Dat_hdl poplbox, int16_t open) { return op::JuxSetActive(poplbox, open); }
extern "C" int16_t JuxIsInternal(Dat_hdl obj, int16_t *out) { return op::JuxIsInternal(obj, out); }

// Hides the native controls (edit fields, scroll bars) of a group tree
// that the open list covers (direction 1: mode 1), or shows again the ones
// it hid (direction 0).
extern "C" int16_t jux_switch_controlmode_(Dat_hdl group, int16_t direction) {
    JUX_NAMED("jux_switch_controlmode_");
    return switch_mode(group, direction);
}

// Redraws every edit field of a group tree that meets the rectangle.
extern "C" int16_t jux_update_editfields_ctrlgroup_(Dat_hdl group, int16_t left, int16_t right, int16_t top,
                                                    int16_t bottom) {
    JUX_NAMED("jux_update_editfields_ctrlgroup_");
    return update_editfields(group, {left, right, top, bottom});
}
extern "C" int16_t JuxSetMultiDraw(Dat_hdl picture, Jux_bounds area, int16_t word) {
    return op::JuxSetMultiDraw(picture, area, word);
}
extern "C" int16_t JuxGetMultiDraw(Dat_hdl picture, Jux_bounds *area, int16_t *word) {
    return op::JuxGetMultiDraw(picture, area, word);
}
