// Window relations and native handles: which Window holds an object, the
// Application's current window (the drawing port), the Window of a native
// window, the native handles of windows and controls, the enabled and
// main-window flags, and the range of a scroll bar.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

static int16_t get_enabled(Jux_Widget *g, int16_t *out) {
    *out = g->enabled;
    return 1;
}

static int16_t get_is_main(Jux_Window *w, int16_t *out) {
    *out = w->is_main;
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetHwnd and JuxGetHwndFrame: a window has no frame window of its own,
// so both give the window's handle.

static int16_t hwnd_application(Jux_Application *a, uint16_t *out) {
    if (!a->current_window) {
        *out = 0;
        return 1;
    }
    auto *w = JUX_PTR_OF(Jux_Window, a->current_window);
    if (!w) return 0;
    *out = w->hwnd;
    return 1;
}

static int16_t hwnd_window(Jux_Window *w, uint16_t *out) {
    *out = w->hwnd;
    return 1;
}

static int16_t hwnd_widget(Jux_Widget *g, uint16_t *out) {
    auto *w = JUX_PTR_OF(Jux_Window, g->window);
    if (!w) return 0;
    *out = w->hwnd;
    return 1;
}

// ---------------------------------------------------------------------
// JuxSetHwnd and JuxGetWindowObj

// The current window becomes the Window of the native window, or none:
// the slot and the current window are emptied first, so a failing lookup
// leaves none.
static int16_t set_hwnd(Jux_Application *a, uint16_t hwnd) {
    a->window = 0;
    a->current_window = 0;
    if (!call(jux_winobj_(hwnd, &a->window))) return 0;
    if (!a->window) return 1;
    if (!JUX_PTR_OF(Jux_Window, a->window)) {
        a->window = 0;
        return 0;
    }
    a->current_window = a->window;
    return 1;
}

static int16_t get_window_obj(Jux_Application *, uint16_t hwnd, Dat_hdl *out) {
    Dat_hdl found = 0;
    if (!call(jux_winobj_(hwnd, &found))) return 0;
    *out = found;
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetHdl

static int16_t hdl_window(Jux_Window *w, uint32_t *out) {
    *out = native_handle(w->hwnd);
    return 1;
}

static int16_t hdl_widget(Jux_Widget *g, uint32_t *out) {
    *out = g->native;
    return 1;
}

// ---------------------------------------------------------------------
// JuxGetWindow and JuxGetWindowGroup

static int16_t window_menubar(Jux_MenuBar *m, Dat_hdl *out) {
    *out = m->window;
    return 1;
}

static int16_t window_window(Jux_Window *w, Dat_hdl *out) {
    *out = self(w);
    return 1;
}

static int16_t window_widget(Jux_Widget *g, Dat_hdl *out) {
    *out = g->window;
    return 1;
}

static int16_t window_lboxcol(Jux_LBoxCol *c, Dat_hdl *out) { return call(JuxGetWindow(c->lbox, out)); }

static int16_t window_group(Jux_Window *w, Dat_hdl *out) {
    *out = w->window_group;
    return 1;
}

// ---------------------------------------------------------------------
// The range of a scroll bar: the low 16 bits of both limits; the native
// bar is redrawn only while the scroll bar is visible.

static int16_t set_range(Jux_ScrollBar *s, int32_t minimum, int32_t maximum) {
    int16_t visible = 0;
    if (!call(JuxGetVisible(self(s), &visible))) return 0;
    s->minimum = lo16(minimum);
    s->maximum = lo16(maximum);
    win::SetScrollRange(s->hwnd, win::SB_CTL, s->minimum, s->maximum, visible ? 1 : 0);
    return 1;
}

// The ScrollBar part of a bar: the bar itself, or the part of a form.
static int16_t sbar_scrollbar(Jux_ScrollBar *s, Dat_hdl *out) {
    *out = self(s);
    return 1;
}
static int16_t sbar_vscrollbar(Jux_VScrollBar *v, Dat_hdl *out) {
    *out = v->scrollbar;
    return 1;
}
static int16_t sbar_hscrollbar(Jux_HScrollBar *h, Dat_hdl *out) {
    *out = h->scrollbar;
    return 1;
}

static int16_t get_range(Jux_ScrollBar *s, int32_t *minimum, int32_t *maximum) {
    *minimum = s->minimum;
    *maximum = s->maximum;
    return 1;
}

// ---------------------------------------------------------------------

namespace jux::op {
OneClass<Jux_Widget, int16_t *> JuxGetEnabled{"JuxGetEnabled", get_enabled};
OneClass<Jux_Window, int16_t *> JuxGetIsMain{"JuxGetIsMain", get_is_main};
Operation<uint16_t *> JuxGetHwndFrame{"JuxGetHwndFrame",
                                      {JUX_BODY(hwnd_application), JUX_BODY(hwnd_window), JUX_BODY(hwnd_widget)}};
Operation<uint16_t *> JuxGetHwnd{"JuxGetHwnd",
                                 {JUX_BODY(hwnd_application), JUX_BODY(hwnd_window), JUX_BODY(hwnd_widget)}};
OneClass<Jux_Application, uint16_t> JuxSetHwnd{"JuxSetHwnd", set_hwnd};
OneClass<Jux_Application, uint16_t, Dat_hdl *> JuxGetWindowObj{"JuxGetWindowObj", get_window_obj};
Operation<uint32_t *> JuxGetHdl{"JuxGetHdl", {JUX_BODY(hdl_window), JUX_BODY(hdl_widget)}};
Operation<Dat_hdl *> JuxGetSBar{"JuxGetSBar",
                                {JUX_BODY(sbar_scrollbar), JUX_BODY(sbar_vscrollbar), JUX_BODY(sbar_hscrollbar)}};
Operation<Dat_hdl *> JuxGetWindow{"JuxGetWindow",
                                  {JUX_BODY(window_menubar), JUX_BODY(window_window), JUX_BODY(window_widget),
                                   JUX_BODY(window_lboxcol)}};
Operation<Dat_hdl *> JuxGetWindowGroup{"JuxGetWindowGroup", {JUX_BODY(window_group)}};
OneClass<Jux_ScrollBar, int32_t, int32_t> JuxSetRange{"JuxSetRange", set_range};
OneClass<Jux_ScrollBar, int32_t *, int32_t *> JuxGetRange{"JuxGetRange", get_range};
}  // namespace jux::op

extern "C" int16_t JuxGetEnabled(Dat_hdl obj, int16_t *out) { return op::JuxGetEnabled(obj, out); }
extern "C" int16_t JuxGetIsMain(Dat_hdl window, int16_t *out) {
    return op::JuxGetIsMain.run(
        window, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetHwndFrame(Dat_hdl obj, uint16_t *out) { return op::JuxGetHwndFrame(obj, out); }
extern "C" int16_t JuxGetHwnd(Dat_hdl obj, uint16_t *out) { return op::JuxGetHwnd(obj, out); }
extern "C" int16_t JuxSetHwnd(Dat_hdl application, uint16_t hwnd) { return op::JuxSetHwnd(application, hwnd); }
extern "C" int16_t JuxGetWindowObj(Dat_hdl application, uint16_t hwnd, Dat_hdl *out) {
    return op::JuxGetWindowObj(application, hwnd, out);
}
extern "C" int16_t JuxGetHdl(Dat_hdl obj, uint32_t *out) {
    return op::JuxGetHdl.run(
        obj, [&] { *out = 0; }, out);
}
extern "C" int16_t JuxGetSBar(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetSBar(obj, out); }
extern "C" int16_t JuxGetWindow(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetWindow(obj, out); }
extern "C" int16_t JuxGetWindowGroup(Dat_hdl window, Dat_hdl *out) { return op::JuxGetWindowGroup(window, out); }
extern "C" int16_t JuxSetRange(Dat_hdl bar, int32_t minimum, int32_t maximum) {
    return op::JuxSetRange(bar, minimum, maximum);
}
extern "C" int16_t JuxGetRange(Dat_hdl bar, int32_t *minimum, int32_t *maximum) {
    return op::JuxGetRange(bar, minimum, maximum);
}
