// The default object of a window (the button that Enter presses), the
// look of the application, windows and controls with its inheritance
// along the containers, the two focus flags of a control (in the Tab
// order; may take the focus at all) and its two focus frames (where a
// button draws its focus frame; the adjustments of the frame around a
// control's text).
#include "jux_props_internal.h"

using namespace jux;

// ---------------------------------------------------------------------
// Default object.

// Only a push button, a picture button or an application-drawn control
// becomes the default object (its own class, not a part's); an object of
// no class is accepted without being stored, 0 keeps the default.  Then
// the focus follows when the system says so, else the object is redrawn
// with its default frame.
static int16_t set_default_obj(Jux_Window *w, Dat_hdl obj) {
    if (obj) {
        void *d = dat__tmp(obj);
        if (!d) JUX_FAIL("the default object is no live object");
        switch (head(d)->typeval) {
        case JUX_TV_BUTTON:
        case JUX_TV_PICTUREBUTTON:
        case JUX_TV_USERCTRL:
            w->default_obj = obj;
            break;
        case JUX_NOCLASS:
            break;
        default:
            JUX_FAIL("Sorry, only buttons can be used as default-control");
        }
    }
    if (jux_system.data && jux_system.data->look[3]) return call(JuxSetFocus(self(w), obj));
    return call(JuxUpdate(obj));
}
static int16_t get_default_obj(Jux_Window *w, Dat_hdl *out) {
    *out = w->default_obj;
    return 1;
}

// ---------------------------------------------------------------------
// Look.

static int16_t set_look_application(Jux_Application *a, uint8_t look) {
    a->look = look ? look : 1;
    return 1;
}
static int16_t set_look_window(Jux_Window *w, uint8_t look) {
    w->look = look;
    return 1;
}
static int16_t set_look_widget(Jux_Widget *g, uint8_t look) {
    g->look = look;
    return 1;
}

static int16_t look_application(Jux_Application *a, uint8_t *out) {
    *out = a->look;
    return 1;
}
static int16_t look_window(Jux_Window *w, uint8_t *out) {
    if (w->look || !app())
        *out = w->look;
    else
        *out = app()->look;
    return 1;
}
// A look of 0 is the container's.  A control group answers through its
// own Widget, whose container is the group itself: from there the look
// comes from the group's parent group, or from the window for a top
// group, so that every walk ends at the application.
static int16_t look_widget(Jux_Widget *g, uint8_t *out) {
    if (g->look) {
        *out = g->look;
        return 1;
    }
    Dat_hdl from = g->container;
    if (g->container == g->control && own_class(g->control) == JUX_TV_CTRLGROUP) {
        auto *group = JUX_PTR_OF(Jux_CtrlGroup, g->control);
        if (!group) return 0;
        from = group->parent_group && group->parent_group != g->control ? group->parent_group : g->window;
    }
    return call(JuxGetLook(from, out));
}
static int16_t look_text(Jux_Text *, uint8_t *out) {
    *out = 1;
    return 1;
}
static int16_t look_cell(Jux_LBoxObj *, uint8_t *out) {
    *out = 2;
    return 1;
}

// ---------------------------------------------------------------------
// Focus flags.

static int16_t set_getfocus(Jux_Widget *g, int16_t flag) {
    g->get_focus = flag;
    return 1;
}
static int16_t get_getfocus(Jux_Widget *g, int16_t *out) {
    *out = g->get_focus;
    return 1;
}
static int16_t get_setfocus(Jux_Widget *g, int16_t *out) {
    *out = g->set_focus;
    return 1;
}
// The window's no-focus list holds the Widget parts of the controls whose
// SetFocus flag is 0, each once.
static int16_t set_setfocus(Jux_Widget *g, int16_t flag) {
    if (!g->window) return 1;
    Jux_Window *w = window_rec(g->window, "JuxSetSetFocus");
    if (!w) return 0;
    g->set_focus = flag;
    int16_t in = 0;
    if (!call(obj_objs_find_(w->nofocus, self(g), &in))) return 0;
    if (flag && in && !call(obj_objsdel_(w->nofocus, self(g)))) return 0;
    if (!flag && !in && !call(obj_objsapp_(w->nofocus, self(g)))) return 0;
    return 1;
}

// ---------------------------------------------------------------------
// Focus frames: stored without a redraw.

static int16_t set_bounds_focus(Jux_Widget *g, Jux_bounds b, int16_t flag) {
    g->focus_bounds = b;
    g->focus_set = flag;
    return 1;
}
static int16_t get_bounds_focus(Jux_Widget *g, Jux_bounds *out, int16_t *flag) {
    *out = g->focus_bounds;
    *flag = g->focus_set;
    return 1;
}
static int16_t set_bounds_txtfocus(Jux_Widget *g, Jux_bounds offsets, int16_t width, int16_t height,
                                   int16_t flag) {
    g->txtfocus_bounds = offsets;
    g->txtfocus_width = width;
    g->txtfocus_height = height;
    g->txtfocus_set = flag;
    return 1;
}
static int16_t get_bounds_txtfocus(Jux_Widget *g, Jux_bounds *offsets, int16_t *width, int16_t *height,
                                   int16_t *flag) {
    *offsets = g->txtfocus_bounds;
    *width = g->txtfocus_width;
    *height = g->txtfocus_height;
    *flag = g->txtfocus_set;
    return 1;
}

namespace jux::op {
OneClass<Jux_Window, Dat_hdl> JuxSetDefaultObj{"JuxSetDefaultObj", set_default_obj};
OneClass<Jux_Window, Dat_hdl *> JuxGetDefaultObj{"JuxGetDefaultObj", get_default_obj};
Operation<uint8_t> JuxSetLook{
    "JuxSetLook", {JUX_BODY(set_look_application), JUX_BODY(set_look_window), JUX_BODY(set_look_widget)}};
Operation<uint8_t *> JuxGetLook{"JuxGetLook",
                                {JUX_BODY(look_application), JUX_BODY(look_window), JUX_BODY(look_widget),
                                 JUX_BODY(look_text), JUX_BODY(look_cell)}};
OneClass<Jux_Widget, int16_t> JuxSetGetFocus{"JuxSetGetFocus", set_getfocus};
OneClass<Jux_Widget, int16_t *> JuxGetGetFocus{"JuxGetGetFocus", get_getfocus};
OneClass<Jux_Widget, int16_t> JuxSetSetFocus{"JuxSetSetFocus", set_setfocus};
OneClass<Jux_Widget, int16_t *> JuxGetSetFocus{"JuxGetSetFocus", get_setfocus};
OneClass<Jux_Widget, Jux_bounds, int16_t> JuxSetBoundsFocus{"JuxSetBoundsFocus", set_bounds_focus};
OneClass<Jux_Widget, Jux_bounds *, int16_t *> JuxGetBoundsFocus{"JuxGetBoundsFocus", get_bounds_focus};
OneClass<Jux_Widget, Jux_bounds, int16_t, int16_t, int16_t> JuxSetBoundsTxtFocus{"JuxSetBoundsTxtFocus",
                                                                                 set_bounds_txtfocus};
OneClass<Jux_Widget, Jux_bounds *, int16_t *, int16_t *, int16_t *> JuxGetBoundsTxtFocus{"JuxGetBoundsTxtFocus",
                                                                                         get_bounds_txtfocus};
}  // namespace jux::op

extern "C" int16_t JuxSetDefaultObj(Dat_hdl window, Dat_hdl obj) { return op::JuxSetDefaultObj(window, obj); }
extern "C" int16_t JuxGetDefaultObj(Dat_hdl window, Dat_hdl *out) { return op::JuxGetDefaultObj(window, out); }
extern "C" int16_t JuxSetLook(Dat_hdl obj, uint8_t look) { return op::JuxSetLook(obj, look); }
extern "C" int16_t JuxGetLook(Dat_hdl obj, uint8_t *out) { return op::JuxGetLook(obj, out); }
extern "C" int16_t JuxSetGetFocus(Dat_hdl obj, int16_t flag) { return op::JuxSetGetFocus(obj, flag); }
extern "C" int16_t JuxGetGetFocus(Dat_hdl obj, int16_t *out) { return op::JuxGetGetFocus(obj, out); }
extern "C" int16_t JuxSetSetFocus(Dat_hdl obj, int16_t flag) { return op::JuxSetSetFocus(obj, flag); }
extern "C" int16_t JuxGetSetFocus(Dat_hdl obj, int16_t *out) { return op::JuxGetSetFocus(obj, out); }
extern "C" int16_t JuxSetBoundsFocus(Dat_hdl obj, Jux_bounds b, int16_t flag) {
    return op::JuxSetBoundsFocus(obj, b, flag);
}
extern "C" int16_t JuxGetBoundsFocus(Dat_hdl obj, Jux_bounds *out, int16_t *flag) {
    return op::JuxGetBoundsFocus(obj, out, flag);
}
extern "C" int16_t JuxSetBoundsTxtFocus(Dat_hdl obj, Jux_bounds offsets, int16_t width, int16_t height,
                                        int16_t flag) {
    return op::JuxSetBoundsTxtFocus(obj, offsets, width, height, flag);
}
extern "C" int16_t JuxGetBoundsTxtFocus(Dat_hdl obj, Jux_bounds *offsets, int16_t *width, int16_t *height,
                                        int16_t *flag) {
    return op::JuxGetBoundsTxtFocus(obj, offsets, width, height, flag);
}
