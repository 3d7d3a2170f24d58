// Window relations and native handles: which Window holds an object, the
// current window of the Application, the Window of a native window, the
// native handles of windows and controls.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// The data-segment selector of the program, the high word of a native
// handle.
static constexpr uint32_t kDataSegment = 0x1000u;

static int16_t get_enabled(Jux_Widget *w, int16_t *o) {
    *o = w->enabled;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetEnabled("JuxGetEnabled", {JUX_TV_WIDGET}, JUX_SINGLE(get_enabled));
}  // namespace jux::op

extern "C" int16_t JuxGetEnabled(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetEnabled;
    return op(obj, out);
}

static int16_t get_is_main(Jux_Window *w, int16_t *o) {
    *o = w->is_main;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetIsMain("JuxGetIsMain", {JUX_TV_WINDOW}, JUX_SINGLE(get_is_main));
}  // namespace jux::op

extern "C" int16_t JuxGetIsMain(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetIsMain;
    return op(obj, out);
}

static int16_t hwnd_application(Jux_Application *a, uint16_t *out) {
    *out = 0;
    if (!a->current_window) return 1;
    Jux_Window *w = window_rec(a->current_window, "Application");
    if (!w) return 0;
    *out = w->hwnd;
    return 1;
}
static int16_t hwnd_window(Jux_Window *w, uint16_t *out) {
    *out = w->hwnd;
    return 1;
}
static int16_t hwnd_widget(Jux_Widget *g, uint16_t *out) {
    Jux_Window *w = window_rec(g->window, "Widget");
    if (!w) return 0;
    *out = w->hwnd;
    return 1;
}

namespace jux::op {
Operation<uint16_t *> JuxGetHwnd("JuxGetHwnd", {
        JUX_TYPED(JUX_TV_APPLICATION, "Application", hwnd_application),
        JUX_TYPED(JUX_TV_WINDOW, "Window", hwnd_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", hwnd_widget),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetHwnd(Dat_hdl obj, uint16_t *out) {
    auto &op = jux::op::JuxGetHwnd;
    return op(obj, out);
}

// A window has no frame window of its own: the frame handle is the
// window's handle.
namespace jux::op {
Operation<uint16_t *> JuxGetHwndFrame("JuxGetHwndFrame", {
        JUX_TYPED(JUX_TV_APPLICATION, "Application", hwnd_application),
        JUX_TYPED(JUX_TV_WINDOW, "Window", hwnd_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", hwnd_widget),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetHwndFrame(Dat_hdl obj, uint16_t *out) {
    auto &op = jux::op::JuxGetHwndFrame;
    return op(obj, out);
}

static int16_t set_hwnd(Jux_Application *a, uint16_t hwnd) {
    a->window = 0;
    a->current_window = 0;
    Dat_hdl found = 0;
    if (!jux_winobj_(hwnd, &found)) return 0;
    a->window = found;
    if (found) {
        if (!window_rec(found, "JuxSetHwnd")) {
            a->window = 0;
            return 0;
        }
        a->current_window = found;
    }
    return 1;
}

static int16_t set_hwnd_body(Jux_Application *a, uint16_t h) {
    if (set_hwnd(a, h)) return 1;
    DBG_CALLERR("JuxSetHwnd");
    return 0;
}
namespace jux::op {
SingleOperation<uint16_t> JuxSetHwnd("JuxSetHwnd", {JUX_TV_APPLICATION}, JUX_SINGLE(set_hwnd_body));
}  // namespace jux::op

extern "C" int16_t JuxSetHwnd(Dat_hdl obj, uint16_t hwnd) {
    auto &op = jux::op::JuxSetHwnd;
    return op(obj, hwnd);
}

static int16_t window_obj(Jux_Application *, uint16_t h, Dat_hdl *o) {
    Dat_hdl found = 0;
    if (!jux_winobj_(h, &found)) {
        DBG_CALLERR("JuxGetWindowObj");
        return 0;
    }
    *o = found;
    return 1;
}
namespace jux::op {
SingleOperation<uint16_t, Dat_hdl *> JuxGetWindowObj("JuxGetWindowObj", {JUX_TV_APPLICATION},
                                                         JUX_SINGLE(window_obj));
}  // namespace jux::op

extern "C" int16_t JuxGetWindowObj(Dat_hdl obj, uint16_t hwnd, Dat_hdl *out) {
    auto &op = jux::op::JuxGetWindowObj;
    return op(obj, hwnd, out);
}

static int16_t hdl_window(Jux_Window *w, uint32_t *out) {
    *out = w->hwnd ? (kDataSegment << 16) | w->hwnd : 0;
    return 1;
}
static int16_t hdl_widget(Jux_Widget *g, uint32_t *out) {
    *out = g->native;
    return 1;
}

namespace jux::op {
Operation<uint32_t *> JuxGetHdl("JuxGetHdl", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", hdl_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", hdl_widget),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetHdl(Dat_hdl obj, uint32_t *out) {
    auto &op = jux::op::JuxGetHdl;
    return op.run(obj, [&] { *out = 0; }, out);
}

// The native handle a control that wraps a native window keeps.
uint32_t jux::native_handle(uint16_t hwnd) { return hwnd ? (kDataSegment << 16) | hwnd : 0; }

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
static int16_t window_lboxcol(Jux_LBoxCol *c, Dat_hdl *out) {
    JUX_STEP("LBoxCol", JuxGetWindow(c->lbox, out));
    return 1;
}

namespace jux::op {
Operation<Dat_hdl *> JuxGetWindow("JuxGetWindow", {
        JUX_TYPED(JUX_TV_MENUBAR, "MenuBar", window_menubar),
        JUX_TYPED(JUX_TV_WINDOW, "Window", window_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", window_widget),
        JUX_TYPED(JUX_TV_LBOXCOL, "LBoxCol", window_lboxcol),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetWindow(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetWindow;
    return op(obj, out);
}

static int16_t window_group(Jux_Window *w, Dat_hdl *o) {
    *o = w->window_group;
    return 1;
}
namespace jux::op {
Operation<Dat_hdl *> JuxGetWindowGroup("JuxGetWindowGroup", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", window_group),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetWindowGroup(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetWindowGroup;
    return op(obj, out);
}
