// Hit testing, activation, the Window of a native window, the focused
// edit-field record of a window and the no-focus queries.
#include "jux_event_internal.h"

#include "win/windows.h"

using namespace jux;

static int16_t hit_widget(Jux_Widget *g, int16_t x, int16_t y, int16_t *hit) {
    *hit = g->visible && g->enabled && g->bounds.left <= x && x <= g->bounds.right && g->bounds.top <= y &&
           y <= g->bounds.bottom;
    return 1;
}
namespace jux::op {
Operation<int16_t, int16_t, int16_t *> JuxHit("JuxHit", {
                                                            JUX_TYPED(JUX_TV_WIDGET, "Widget", hit_widget),
                                                        });
}  // namespace jux::op

extern "C" int16_t JuxHit(Dat_hdl obj, int16_t x, int16_t y, int16_t *hit) {
    auto &op = jux::op::JuxHit;
    return op.run(
        obj, [&] { *hit = 0; }, x, y, hit);
}

// The Window whose native or frame handle is hwnd.  A Window being freed
// is passed over: the messages its destruction sends never find it.
// The Window found last: messages come in runs for one window, so the
// next lookup tries it first (it still has to be a live Window of that
// native handle, and not the one being freed).
static Dat_hdl g_last_window = 0;

extern "C" int16_t jux_winobj_(uint16_t hwnd, Dat_hdl *out) {
    *out = 0;
    Jux_Application *a = app();
    if (!a || !hwnd) return 1;
    if (g_last_window && g_last_window != jux_freed_window) {
        auto *d = static_cast<Jux_Window *>(dat__peek(g_last_window));
        if (d && d->hdr.typeval == JUX_TV_WINDOW && d->hwnd == hwnd && !(d->hdr.flags & JUX_FLAG_FREED)) {
            *out = g_last_window;
            return 1;
        }
    }
    // The list holds Windows only: each one's native handle (which is its
    // frame handle as well) is read from its record; anything else in the
    // list is reported by the handle check.
    JUX_NAMED("jux_winobj_");
    return each(a->windows, [&](Dat_hdl w) {
        if (w == jux_freed_window) return Walk::Next;
        void *d = dat__peek(w);
        if (!d || head(d)->typeval != JUX_TV_WINDOW) {
            if (!window_rec(w, "jux_winobj_")) return Walk::Fail;
            d = dat__tmp(w);
        }
        if (static_cast<Jux_Window *>(d)->hwnd == hwnd) {
            *out = w;
            g_last_window = w;
            return Walk::Stop;
        }
        return Walk::Next;
    });
}

extern "C" Dat_hdl jux_hwnd_to_window_(uint16_t hwnd) {
    Dat_hdl w = 0;
    return jux_winobj_(hwnd, &w) ? w : 0;
}

Dat_hdl jux::window_of_hwnd(uint16_t hwnd) {
    Jux_Application *a = app();
    if (!a) return 0;
    Dat_hdl w = 0;
    if (!JuxGetWindowObj(jux_application.hdl, hwnd, &w)) return 0;
    return w;
}

static int16_t activate(Jux_Window *w) {
    JUX_STEP("JuxActivate", JuxMsgUpdate(self(w)));
    return 1;
}
namespace jux::op {
Operation<> JuxActivate("JuxActivate", {JUX_TYPED(JUX_TV_WINDOW, "Window", activate)});
}  // namespace jux::op

extern "C" int16_t JuxActivate(Dat_hdl window) {
    auto &op = jux::op::JuxActivate;
    return op(window);
}

#define ACT_STEP(expr) JUX_STEP("jux_ev_activate_", expr)

extern "C" int16_t jux_ev_activate_(uint16_t hwnd, int16_t active) {
    Jux_Application *a = app();
    if (!a) return 1;
    Dat_hdl app_h = jux_application.hdl;
    Dat_hdl w = 0;
    ACT_STEP(JuxGetWindowObj(app_h, hwnd, &w));
    if (!w) return 1;
    if (!active) ACT_STEP(jux_destroy_timer_caret_(w));
    ACT_STEP(JuxSetHwnd(app_h, hwnd));
    if (active) {
        ACT_STEP(jux_create_timer_caret_(w));
        if (a->current_window) ACT_STEP(JuxActivate(a->current_window));
    }
    if (!active && a->open_popup) ACT_STEP(JuxSetActive(a->open_popup, 0));
    ACT_STEP(JuxMsgActivate(app_h, active));
    if (!active) ACT_STEP(JuxSetHwnd(app_h, 0));
    return 1;
}

// The blank record that JuxWin hands out while there is no current window.
static Jux_winrun g_blank_run = {};

static int16_t win_window(Jux_Window *w, Jux_winrun **out) {
    *out = &w->run;
    return 1;
}
static int16_t win_widget(Jux_Widget *g, Jux_winrun **out) {
    JUX_STEP("Widget", JuxWin(g->window, out));
    return 1;
}
static int16_t win_application(Jux_Application *a, Jux_winrun **out) {
    if (a->current_window) {
        JUX_STEP("Application", JuxWin(a->current_window, out));
        return 1;
    }
    g_blank_run.edit_field = 0;
    g_blank_run.edit_hwnd = 0;
    *out = &g_blank_run;
    return 1;
}
namespace jux::op {
Operation<Jux_winrun **> JuxWin("JuxWin", {
                                              JUX_TYPED(JUX_TV_APPLICATION, "Application", win_application),
                                              JUX_TYPED(JUX_TV_WINDOW, "Window", win_window),
                                              JUX_TYPED(JUX_TV_WIDGET, "Widget", win_widget),
                                          });
}  // namespace jux::op

extern "C" int16_t JuxWin(Dat_hdl obj, Jux_winrun **out) {
    auto &op = jux::op::JuxWin;
    return op(obj, out);
}

extern "C" int16_t jux_is_nofocusctrl_(Dat_hdl window, Dat_hdl control, int16_t *flag, uint8_t *state) {
    *flag = 0;
    Jux_Window *w = window_rec(window, "jux_is_nofocusctrl_");
    if (!w) {
        DBG_CALLERR("jux_is_nofocusctrl_");
        return 0;
    }
    return walk(w->nofocus, "jux_is_nofocusctrl_", [&](Dat_hdl g) {
        auto *r = JUX_PTR(Jux_Widget, g, "jux_is_nofocusctrl_", JUX_TV_WIDGET);
        if (!r) return Walk::Fail;
        if (r->control != control) return Walk::Next;
        *flag = 1;
        if (!JuxGetState(g, state)) {
            DBG_CALLERR("jux_is_nofocusctrl_");
            return Walk::Fail;
        }
        return Walk::Stop;
    });
}

extern "C" int16_t jux_is_any_nofocusctrl_active_(Dat_hdl window, int16_t *flag) {
    *flag = 0;
    Jux_Window *w = window_rec(window, "jux_is_any_nofocusctrl_active_");
    if (!w) {
        DBG_CALLERR("jux_is_any_nofocusctrl_active_");
        return 0;
    }
    return walk(w->nofocus, "jux_is_any_nofocusctrl_active_", [&](Dat_hdl g) {
        uint8_t s = 0;
        if (!JuxGetState(g, &s)) {
            DBG_CALLERR("jux_is_any_nofocusctrl_active_");
            return Walk::Fail;
        }
        if (s >= 1 && s <= 3) {
            *flag = 1;
            return Walk::Stop;
        }
        return Walk::Next;
    });
}
