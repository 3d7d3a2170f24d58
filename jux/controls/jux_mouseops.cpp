// The mouse operations of the controls: the press and the release that
// the window's walks hand a control, the double click that the release
// detects itself, and the list-box cell under the mouse.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <cstdlib>

using namespace jux;

// The window of the last press or release.
static Dat_hdl g_press_window = 0;

// Whether a Window is still open (a live Window, not being freed).
static bool window_open(Dat_hdl window) {
    if (!window || window == jux_freed_window) return false;
    auto *d = static_cast<Jux_objhead *>(dat__peek(window));
    return d && d->typeval == JUX_TV_WINDOW && !(d->flags & JUX_FLAG_FREED);
}

static bool takes_clicks(const Jux_Widget *g) { return !g->dimmed && g->enabled && g->visible; }

// Whether two rectangles overlap (touching edges count).
static bool overlap(const Jux_bounds &a, const Jux_bounds &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Closes the open pop-up list box (none open: nothing).
static int16_t close_popup(const char *caller) {
    Jux_Application *a = app();
    if (a && a->open_popup) JUX_STEP(caller, JuxSetActive(a->open_popup, 0));
    return 1;
}

// A user control's state, its previous one kept and, when its states are
// counted, kept below their number.
static void set_user_state(Jux_UserCtrl *u, int16_t state) {
    u->prev_state = u->state;
    if (u->counted && u->nstates > 0) {
        if (state < 0) state = 0;
        if (state > u->nstates - 1) state = (int16_t)(u->nstates - 1);
    }
    u->state = state;
}

// The redraw of the current window's menu bar after a release.
static int16_t redraw_menu_bar(const char *caller) {
    Jux_Window *w = current_window();
    if (w && w->menu_bar) JUX_STEP(caller, JuxUpdate(w->menu_bar));
    return 1;
}

// ---------------------------------------------------------------------
// Widget bodies.

static int16_t down_widget(Jux_Widget *g, int16_t x, int16_t y) {
    (void)x;
    (void)y;
    Dat_hdl control = g->control;
    if (own_class(control) == JUX_TV_USERCTRL) {
        auto *u = JUX_PTR(Jux_UserCtrl, control, "Widget", JUX_TV_USERCTRL);
        if (!u) return 0;
        if (u->state % 2 == 0) {
            if (!u->keep_popup) JUX_TRY(close_popup("Widget"));
            int16_t old = u->state;
            int16_t next = (int16_t)(old + 1);
            if (next >= u->nstates) next = u->no_wrap ? old : 0;
            u->click = 1;
            set_user_state(u, next);
            JUX_TRY(JuxMsgStateChanged(g->window, control, (int32_t)u->user_value, old, u->state));
        }
    } else {
        if (g->state == 0)
            g->state = 2;
        else if (g->state == 1)
            g->state = 3;
        JUX_TRY(close_popup("Widget"));
    }
    if (!window_open(g_press_window) || !dat__peek(control)) return 1;
    Jux_Application *a = app();
    Jux_Window *w = current_window();
    if (a && w && !a->print_active && w->pixmap) {
        auto *pm = JUX_PTR(Jux_PixMap, w->pixmap, "Widget", JUX_TV_PIXMAP);
        if (!pm) return 0;
        Jux_bounds r = g->update_bounds;
        if (own_class(control) == JUX_TV_POPLBOX) {
            r = {(int16_t)std::max(g->bounds.left, g->update_bounds.left),
                 (int16_t)std::min(g->bounds.right, g->update_bounds.right),
                 (int16_t)std::max(g->bounds.top, g->update_bounds.top),
                 (int16_t)std::min(g->bounds.bottom, g->update_bounds.bottom)};
            r = {(int16_t)std::max(0, r.left - 5), (int16_t)(r.right + 5), (int16_t)std::max(0, r.top - 5),
                 (int16_t)(r.bottom + 5)};
        }
        JUX_TRY(jux_screen_to_buffer_(&pm->pixmap, r.left, r.right, r.top, r.bottom, 1));
    }
    bool covered = false;
    if (a && a->open_popup && a->open_popup != control) {
        Jux_bounds pb = {};
        JUX_TRY(JuxGetBounds(a->open_popup, &pb));
        covered = overlap(g->bounds, pb);
    }
    if (!covered) JUX_TRY(JuxUpdate(control));
    JUX_TRY(JuxMsgMouseUpDrag_(control, 1, 0));
    return 1;
}

static int16_t up_widget(Jux_Widget *g, int16_t, int16_t) {
    Dat_hdl control = g->control;
    if (own_class(control) == JUX_TV_USERCTRL) {
        auto *u = JUX_PTR(Jux_UserCtrl, control, "Widget", JUX_TV_USERCTRL);
        if (!u) return 0;
        if (u->state % 2 == 0) return 1;
        int16_t old = u->state;
        int16_t next = (int16_t)(old + 1);
        if (next >= u->nstates) next = 0;
        u->click = 1;
        set_user_state(u, next);
        JUX_TRY(JuxStateChanged(control, (uint8_t)old, (uint8_t)u->state));
    } else {
        uint8_t old = g->state;
        if (old == 2)
            g->state = 1;
        else if (old == 3)
            g->state = 0;
        else
            return 1;
        JUX_TRY(JuxStateChanged(control, old, g->state));
    }
    if (window_open(g_press_window) && dat__peek(control)) JUX_TRY(JuxMsgMouseUpDrag_(control, 0, 0));
    return 1;
}

static int16_t dblclick_widget(Jux_Widget *g, int16_t x, int16_t y) {
    JUX_TRY(JuxMsgDblClick(g->window, g->control, x, y));
    return 1;
}

// ---------------------------------------------------------------------
// The operations.

namespace jux::op {
Operation<int16_t, int16_t> JuxMouseDown("JuxMouseDown", {
                                                             JUX_TYPED(JUX_TV_WIDGET, "Widget", down_widget),
                                                             listed(JUX_TV_TEXTFIELD, "TextField"),
                                                             listed(JUX_TV_LISTBOX, "ListBox"),
                                                         });
Operation<int16_t, int16_t> JuxMouseUp("JuxMouseUp", {
                                                         JUX_TYPED(JUX_TV_WIDGET, "Widget", up_widget),
                                                         listed(JUX_TV_LISTBOX, "ListBox"),
                                                         listed(JUX_TV_TEXTFIELD, "TextField"),
                                                     });
Operation<int16_t, int16_t> JuxDblClick("JuxDblClick", {
                                                           JUX_TYPED(JUX_TV_WIDGET, "Widget", dblclick_widget),
                                                           listed(JUX_TV_LISTBOX, "ListBox"),
                                                           listed(JUX_TV_TEXTFIELD, "TextField"),
                                                       });
}  // namespace jux::op

// The Widget of the selected part; null with *ok 0 after a report.
static Jux_Widget *selected_widget(Dat_hdl part, int16_t *ok, const char *caller) {
    *ok = 1;
    Dat_hdl widget = 0;
    if (!JuxGetWidget(part, &widget)) {
        DBG_CALLERR(caller);
        *ok = 0;
        return nullptr;
    }
    if (!widget) return nullptr;
    auto *g = JUX_PTR(Jux_Widget, widget, caller, JUX_TV_WIDGET);
    if (!g) *ok = 0;
    return g;
}

#define OP_STEP(name, expr) JUX_STEP(name, expr)

extern "C" int16_t JuxMouseDown(Dat_hdl obj, int16_t x, int16_t y) {
    const char *fn = "JuxMouseDown";
    auto &op = jux::op::JuxMouseDown;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    int16_t ok = 1;
    Jux_Widget *g = selected_widget(c.self(), &ok, fn);
    if (!g) return ok;
    if (!takes_clicks(g)) return 1;
    Dat_hdl widget = self(g);
    Jux_Application *a = app();
    if (!a) return 1;
    g_press_window = a->current_window;
    a->press_x = x;
    a->press_y = y;
    a->drag_x = x;
    a->drag_y = y;
    for (Dat_hdl h : {obj, widget}) {
        int16_t in = 0;
        OP_STEP(fn, obj_objs_find_(a->drag_list, h, &in));
        if (!in) OP_STEP(fn, obj_objsapp_(a->drag_list, h));
    }
    return op.dispatch(c, x, y);
}

extern "C" int16_t JuxMouseUp(Dat_hdl obj, int16_t x, int16_t y) {
    const char *fn = "JuxMouseUp";
    auto &op = jux::op::JuxMouseUp;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    int16_t ok = 1;
    Jux_Widget *g = selected_widget(c.self(), &ok, fn);
    if (!g) return ok;
    Jux_Application *a = app();
    if (!a) return 1;
    int16_t pressed = 0;
    OP_STEP(fn, obj_objs_find_(a->drag_list, self(g), &pressed));
    if (!pressed) {
        // Released over a control that did not get the press.
        OP_STEP(fn, JuxMsgMouseUpDrag_(obj, x, y));
        OP_STEP(fn, redraw_menu_bar(fn));
        return 1;
    }
    if (!takes_clicks(g)) return 1;
    g_press_window = a->current_window;
    int16_t prev_x = a->release_x, prev_y = a->release_y;
    a->release_x = x;
    a->release_y = y;
    a->drag_x = x;
    a->drag_y = y;
    if (!op.dispatch(c, x, y)) return 0;
    a = app();
    if (!a) return 1;
    uint32_t now = win::GetTickCount();
    if (a->current_window == g_press_window) {
        // Tick counts wrap at 2^32: the difference is taken modulo 2^32.
        uint32_t since = now - a->last_click;
        if (since < win::GetDoubleClickTime() && std::abs((int32_t)x - prev_x) < 5 &&
            std::abs((int32_t)y - prev_y) < 5 && dat__peek(obj))
            OP_STEP(fn, JuxDblClick(obj, x, y));
        OP_STEP(fn, redraw_menu_bar(fn));
    }
    if ((a = app())) a->last_click = now;
    return 1;
}

extern "C" int16_t JuxDblClick(Dat_hdl obj, int16_t x, int16_t y) {
    auto &op = jux::op::JuxDblClick;
    return op(obj, x, y);
}

// ---------------------------------------------------------------------
// The list-box cell under the Application's drag position (the last
// press, release or drag step).

static int16_t hitxy_listbox(Jux_ListBox *lb, int32_t *column, int32_t *line, int16_t *hit) {
    *column = 0;
    *line = 0;
    *hit = 0;
    auto *g = JUX_PTR(Jux_Widget, lb->widget, "ListBox", JUX_TV_WIDGET);
    if (!g) return 0;
    Jux_Application *a = app();
    if (!a || !takes_clicks(g)) return 1;
    int32_t rx = (int32_t)a->drag_x - (g->bounds.left + 5);
    int32_t ry = (int32_t)a->drag_y - (g->bounds.top + 1);
    if (lb->hscroll) {
        int32_t hv = 0;
        JUX_TRY(JuxGetValue(lb->hscroll, &hv));
        rx += hv * 15;
    }
    int32_t lh = lb->line_height > 0 ? lb->line_height : 1;
    int32_t c = 0, l = 0;
    int16_t found = 0;
    if (!lb->multi_col) {
        l = ry / lh;
        found = 1;
    } else {
        int32_t start = 2, index = 0;
        JUX_TRY(walk(lb->columns, "ListBox", [&](Dat_hdl col) {
            auto *cr = JUX_PTR(Jux_LBoxCol, col, "ListBox", JUX_TV_LBOXCOL);
            if (!cr) return Walk::Fail;
            if (rx < start) return Walk::Stop;
            int32_t right = start + cr->width;
            if (right >= rx) {
                c = index;
                l = ry / lh;
                found = 1;
                return Walk::Stop;
            }
            start = right;
            ++index;
            return Walk::Next;
        }));
    }
    if (!found || l < 0 || c < 0) return 1;
    if (lb->hscroll && ry >= (int32_t)lb->vis_lines * lh) return 1;
    *column = c;
    *line = l;
    *hit = 1;
    return 1;
}

namespace jux::op {
OneClass<Jux_ListBox, int32_t *, int32_t *, int16_t *> JuxHitXY{"JuxHitXY", hitxy_listbox};
}  // namespace jux::op

extern "C" int16_t JuxHitXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *hit) {
    auto &op = jux::op::JuxHitXY;
    return op(lbox, column, line, hit);
}
