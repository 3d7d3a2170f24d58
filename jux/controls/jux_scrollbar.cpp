// Scroll bars: a ScrollBar wraps a native "SCROLLBAR" child window and
// keeps its position, range and steps; HScrollBar and VScrollBar are its
// horizontal and vertical forms, one system-metric thick, which join their
// container in its place.  The scroll bars refuse to be cloned.
#include "jux_controls_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

using namespace jux;

namespace {

// Builds native scroll bars as layered objects. A form's constructor fixes the bar's thickness and
// makes a ScrollBar part, which creates the child window, sets the default values, adds its Widget
// and Owner parts and appends the form to the container. Freeing runs down the same layers, from
// form to bar to native window. An update moves the native window to the stored bounds and then
// copies its picture into the current window's PixMap.
constexpr Obj_typeval kBarParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
// A form lists the ScrollBar where a bar lists the Widget: it has no Widget of its own, and its
// bounds and look lie one level deeper.
constexpr Obj_typeval kFormParents[] = {JUX_TV_SCROLLBAR, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

int16_t free_bar(void *data);
template <class R>
int16_t free_form(void *data);
const ClassDef &bar_def() {
    static const ClassDef def = class_def<Jux_ScrollBar>(free_bar, clone_refused<Jux_ScrollBar>, kBarParents);
    return def;
}
template <class R>
const ClassDef &form_def() {
    static const ClassDef def = class_def<R>(free_form<R>, clone_refused<R>, kFormParents);
    return def;
}

int16_t free_bar(void *data) {
    JUX_NAMED("ScrollBar");
    // A repeated free ends here and still returns 1, so the window is destroyed and the parts are
    // freed once.
    if (!free_once(data)) return 1;
    auto *b = static_cast<Jux_ScrollBar *>(data);
    if (b->hwnd) win::DestroyWindow(b->hwnd);
    b->hwnd = 0;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

template <class R>
int16_t free_form(void *data) {
    JUX_NAMED(Class<R>::name);
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_SCROLLBAR, JUX_TV_OWNER});
}

// The bar's range and position handed to its native control.
void to_native(const Jux_ScrollBar *b, int16_t visible) {
    // The range goes first because Windows clamps a position to the current range: 40 set against
    // a range of 0 to 0 would end up as 0.
    win::SetScrollRange(b->hwnd, win::SB_CTL, b->minimum, b->maximum, visible ? 1 : 0);
    win::SetScrollPos(b->hwnd, win::SB_CTL, b->value, visible ? 1 : 0);
}

// A horizontal or vertical form: the bounds one system metric thick, the
// ScrollBar part with the form as its owning control, the Owner part.
template <class R>
Dat_hdl make_form(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look, Jux_bounds b,
                  int16_t visible, int16_t vertical) {
    JUX_NAMED(Class<R>::new_name);
    R *r = construct<R>(form_def<R>(), hdl);
    if (!r) return 0;
    // Looked up before any part is made, so a bad container fails without creating a native bar.
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    // The caller's right or bottom is overwritten: a vertical bar with left 300 and a metric of 17
    // gets right 317.
    if (vertical)
        b.right = (int16_t)(b.left + win::GetSystemMetrics(win::SM_CXVSCROLL));
    else
        b.bottom = (int16_t)(b.top + win::GetSystemMetrics(win::SM_CYHSCROLL));
    // Passing hdl as the control makes the bar's constructor append the form, not the part, to the
    // container.
    r->scrollbar = make(Class<Jux_ScrollBar>::size, [&](Dat_hdl h) {
        return _N_ScrollBar(h, symbol, info, container, look, hdl, b, vertical, visible);
    });
    JUX_TRY(r->scrollbar);
    r->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(r->owner);
    // The bar's Owner part was made with the window; the form now takes its place, while the form
    // itself stays owned by the window.
    if (!call(JuxSetOwner(r->scrollbar, hdl))) return 0;
    return hdl;
}

// JuxUpdate of a scroll bar: the native bar is placed on its bounds and
// its picture taken into the window's PixMap, so that the copy to the
// screen puts it back.
int16_t update_bar(Jux_ScrollBar *b) {
    Jux_bounds r = {};
    if (!call(JuxGetBounds(self(b), &r))) return 0;
    // MoveWindow wants a size, not edges: left 20, right 37, top 30, bottom 130 give 17 by 100.
    win::MoveWindow(b->hwnd, r.left, r.top, (int16_t)(r.right - r.left), (int16_t)(r.bottom - r.top), 1);
    Jux_Application *a = app();
    if (a->print_active) return 1;
    uint8_t look = 0;
    if (!call(JuxGetLook(self(b), &look))) return 0;
    // Only the captured area shrinks by a pixel; r is a local copy and the native bar has already
    // been placed at full size.
    if (look == 2) {
        --r.right;
        --r.bottom;
    }
    Jux_Window *cur = port();
    auto *pm = cur && cur->pixmap ? JUX_PTR_OF(Jux_PixMap, cur->pixmap) : nullptr;
    // Without a current window or PixMap there is nothing to copy into, which counts as success.
    if (!pm) return 1;
    if (!call(jux_screen_to_buffer_(&pm->pixmap, r.left, r.right, r.top, r.bottom, 1))) return 0;
    return 1;
}

}  // namespace

extern "C" Dat_hdl _N_ScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                                Dat_hdl control, Jux_bounds b, int16_t vertical, int16_t visible) {
    JUX_NAMED("_N_ScrollBar");
    auto *s = construct<Jux_ScrollBar>(bar_def(), hdl);
    if (!s) return 0;
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    Jux_Window *w = JUX_PTR_OF(Jux_Window, window);
    s->minimum = 0;
    s->maximum = 100;
    s->value = s->minimum;
    s->line_step = 1;
    s->page_step = 10;
    s->thumb = (int16_t)((s->maximum - s->minimum) / 10);
    win::DWORD style = win::WS_CHILD | win::WS_TABSTOP | (visible ? win::WS_VISIBLE : 0) |
                       (vertical ? win::SBS_VERT : win::SBS_HORZ);
    // Only the length comes from the bounds here; the thickness is left to CW_USEDEFAULT until
    // update_bar sets both.
    int16_t width = vertical ? win::CW_USEDEFAULT : (int16_t)(b.right - b.left);
    int16_t height = vertical ? (int16_t)(b.bottom - b.top) : win::CW_USEDEFAULT;
    s->hwnd = win::CreateWindowEx(0, "SCROLLBAR", "", style, b.left, b.top, width, height, w->hwnd, 0,
                                  jux_instance, nullptr);
    if (!s->hwnd) JUX_FAIL("can't create scrollbar!");
    // A null or empty symbol gives a disabled bar.
    int16_t enabled = symbol && *symbol ? 1 : 0;
    s->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, symbol, info ? info : "", container, look, control, s->hwnd, b.left, b.right, b.top,
                         b.bottom, 1, visible, enabled);
    });
    JUX_TRY(s->widget);
    s->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(s->owner);
    // For a bar without a form, the caller passes the bar's own handle as control.
    if (!call(JuxAppF(container, control))) return 0;
    to_native(s, visible);
    return hdl;
}
extern "C" int16_t _F_ScrollBar(void *data) { return free_bar(data); }
extern "C" int16_t _C_ScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_ScrollBar>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_HScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                                 uint8_t look, Jux_bounds b, int16_t visible) {
    return make_form<Jux_HScrollBar>(hdl, symbol, info, container, look, b, visible, 0);
}
extern "C" int16_t _F_HScrollBar(void *data) { return free_form<Jux_HScrollBar>(data); }
extern "C" int16_t _C_HScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_HScrollBar>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_VScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                                 uint8_t look, Jux_bounds b, int16_t visible) {
    return make_form<Jux_VScrollBar>(hdl, symbol, info, container, look, b, visible, 1);
}
extern "C" int16_t _F_VScrollBar(void *data) { return free_form<Jux_VScrollBar>(data); }
extern "C" int16_t _C_VScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_VScrollBar>(newhdl, oldhdl, data);
}

namespace jux {

// Only the bar's class is registered; forms are updated through their ScrollBar part.
void scrollbar_init() { op::JuxUpdateSupport.add<update_bar>(); }

}  // namespace jux
