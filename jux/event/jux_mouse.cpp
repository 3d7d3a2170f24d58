// The mouse in control groups: a press walks a window's groups to the
// control under the mouse, moves the focus and presses it (or tells the
// application that no control took it); a move tells every control under
// the mouse; a release goes to the pressed controls under the mouse, an
// open pop-up's list box first.
#include "jux_event_internal.h"

#include "jux_controls.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

Jux_Widget *jux::control_widget(Dat_hdl control, const char *caller) {
    Dat_hdl widget = 0;
    if (!JuxGetWidget(control, &widget)) {
        DBG_CALLERR(caller);
        return nullptr;
    }
    return JUX_PTR(Jux_Widget, widget, caller, JUX_TV_WIDGET);
}

namespace {

// An object list of the library's module that is freed when the walk
// ends, on every path.
class TempList {
public:
    TempList() = default;
    ~TempList() {
        if (list_) obj_objsfree_(list_);
    }
    TempList(const TempList &) = delete;
    TempList &operator=(const TempList &) = delete;
    int16_t make() { return new_list_of_module(&list_); }
    Dat_hdl get() const { return list_; }

private:
    Dat_hdl list_ = 0;
};

// The state of one walk: the first control hit, every control hit in
// walk order, and the group entered last (entered again, it is skipped).
struct WalkState {
    Dat_hdl first = 0;
    Dat_hdl hits = 0;
    Dat_hdl last_group = 0;
};

// Whether a symbol name belongs to the library's own part controls.
bool library_name(const char *name) { return name[0] == '_'; }

}  // namespace

// ---------------------------------------------------------------------
// Press.

#define PRESS_STEP(expr) JUX_STEP("jux_ev_check_ctrlgroup_", expr)

extern "C" int16_t jux_ev_check_ctrlgroup_(Dat_hdl group, int16_t x, int16_t y, int16_t *found) {
    const char *fn = "jux_ev_check_ctrlgroup_";
    Dat_hdl list = 0;
    PRESS_STEP(JuxGetList(group, &list));
    int16_t visible = 0, dimmed = 0;
    PRESS_STEP(JuxGetVisible(group, &visible));
    PRESS_STEP(JuxGetDimmed(group, &dimmed));
    if (!visible || dimmed) return 1;
    Dat_hdl app_h = jux_application.hdl;
    return walk(list, fn, [&](Dat_hdl e) {
        auto fail = [&] {
            DBG_CALLERR(fn);
            return Walk::Fail;
        };
        if (*found) return Walk::Stop;
        uint16_t c = own_class(e);
        if (!c || c == JUX_NOCLASS || c == JUX_TV_NOTEBOOK || c == JUX_TV_BOOKPAGE || c == JUX_TV_EDITFIELD)
            return Walk::Next;
        int16_t ev = 0, ed = 0;
        if (!JuxGetVisible(e, &ev) || !JuxGetDimmed(e, &ed)) return fail();
        if ((!ev || ed) && c != JUX_TV_VSCROLLBAR) return Walk::Next;
        if (c == JUX_TV_CTRLGROUP) return jux_ev_check_ctrlgroup_(e, x, y, found) ? Walk::Next : fail();
        int16_t hit = 0;
        if (!JuxHit(e, x, y, &hit)) return fail();
        if (!hit) return Walk::Next;
        if (c == JUX_TV_VSCROLLBAR) {
            // The bar of a list box whose own bar is hidden stands for
            // the list box.
            Dat_hdl owner = 0;
            if (!JuxGetOwner(e, &owner)) return fail();
            if (own_class(owner) == JUX_TV_LISTBOX) {
                auto *lb = JUX_PTR(Jux_ListBox, owner, fn, JUX_TV_LISTBOX);
                if (!lb) return Walk::Fail;
                int16_t bar_visible = 0;
                if (lb->vscroll && !JuxGetVisible(lb->vscroll, &bar_visible)) return fail();
                if (!bar_visible) e = owner;
            }
        }
        const char *name = "";
        if (!symbol_text(e, &name, fn)) return Walk::Fail;
        if (!std::strcmp(name, "_unused_")) return Walk::Next;
        Dat_hdl prev = 0;
        if (!JuxGetFocus(app_h, &prev) || !JuxSetFocus(app_h, e)) return fail();
        Jux_Application *a = app();
        if (!a) return Walk::Stop;
        bool only_redraw = false;
        if (own_class(e) == JUX_TV_TEXTFIELD && e != prev) {
            Jux_Window *cw = current_window();
            only_redraw = !cw || cw->focused != e;
        }
        if (only_redraw) {
            if (!JuxUpdate(e)) return fail();
        } else if (!JuxMouseDown(e, x, y)) {
            return fail();
        }
        if (!dat__peek(e)) return Walk::Stop;
        Jux_Widget *g = control_widget(e, fn);
        if (!g) return Walk::Fail;
        if (g->abort_md) {
            *found = 1;
            return Walk::Stop;
        }
        return Walk::Next;
    });
}

#define CONTENT_STEP(expr) JUX_STEP("jux_ev_content2_", expr)

extern "C" int16_t jux_ev_content2_(Dat_hdl window, int16_t x, int16_t y) {
    Jux_Application *a = app();
    if (!a) return 1;
    Dat_hdl app_h = jux_application.hdl;
    int16_t found = 0;
    bool popup_hit = false;
    if (Dat_hdl popup = a->open_popup) {
        int16_t hit = 0;
        CONTENT_STEP(JuxHit(popup, x, y, &hit));
        if (hit) {
            popup_hit = true;
            CONTENT_STEP(JuxSetFocus(app_h, popup));
            CONTENT_STEP(JuxMouseDown(popup, x, y));
        } else {
            auto *p = JUX_PTR(Jux_PopLBox, popup, "jux_ev_content2_", JUX_TV_POPLBOX);
            if (!p) return 0;
            CONTENT_STEP(JuxHit(p->listbox, x, y, &hit));
            if (hit) {
                popup_hit = true;
                CONTENT_STEP(JuxMouseDown(p->listbox, x, y));
                CONTENT_STEP(JuxSetFocus(app_h, p->listbox));
            }
        }
    }
    if (!popup_hit) {
        Jux_Window *w = window_rec(window, "jux_ev_content2_");
        if (!w) return 0;
        CONTENT_STEP(jux_ev_check_ctrlgroup_(w->ctrl_group, x, y, &found));
    }
    if (!found && app()) CONTENT_STEP(JuxMsgMouse(jux_application.hdl, 0, x, y));
    return 1;
}

// ---------------------------------------------------------------------
// Move.

static WalkState g_move;

#define MOVE_STEP(expr) JUX_STEP("jux_ev_mouse_move_cgrp_", expr)

// The hit test of one walk over a group's members: nested groups (and a
// notebook's group) one level deeper; a member under the mouse whose name
// is not the library's is recorded.
template <class Deeper>
static int16_t collect_hits(Dat_hdl list, WalkState &st, int16_t x, int16_t y, int16_t depth, const char *fn,
                            Deeper &&deeper, bool edit_fields_focus) {
    return walk(list, fn, [&](Dat_hdl e) {
        auto fail = [&] {
            DBG_CALLERR(fn);
            return Walk::Fail;
        };
        uint16_t c = own_class(e);
        if (c == JUX_TV_NOTEBOOK) {
            Dat_hdl cg = 0;
            if (!JuxGetCtrlGroup(e, &cg, 1)) return fail();
            return cg && !deeper(cg, depth + 1) ? fail() : Walk::Next;
        }
        if (c == JUX_TV_CTRLGROUP) return deeper(e, depth + 1) ? Walk::Next : fail();
        if (!c || c == JUX_NOCLASS || c == JUX_TV_BOOKPAGE) return Walk::Next;
        if (c == JUX_TV_EDITFIELD && !edit_fields_focus) return Walk::Next;
        int16_t hit = 0;
        if (!JuxHit(e, x, y, &hit)) return fail();
        if (!hit) return Walk::Next;
        if (c == JUX_TV_EDITFIELD) {
            // A release on an edit field gives it the focus of its window.
            Dat_hdl window = 0;
            if (!JuxGetWindow(e, &window) || !JuxSetFocus(window, e)) return fail();
            return Walk::Next;
        }
        const char *name = "";
        if (!symbol_text(e, &name, fn)) return Walk::Fail;
        if (library_name(name)) return Walk::Next;
        if (!st.first) st.first = e;
        if (!obj_objsapp_(st.hits, e)) return fail();
        return Walk::Next;
    });
}

// Delivers to the controls of a list in order, stopping after one whose
// Widget ends a mouse event there.
template <class F>
static int16_t deliver(Dat_hdl list, const char *fn, F &&f) {
    return walk(list, fn, [&](Dat_hdl control) {
        if (!f(control)) {
            DBG_CALLERR(fn);
            return Walk::Fail;
        }
        if (!dat__peek(control)) return Walk::Next;
        Jux_Widget *g = control_widget(control, fn);
        if (!g) return Walk::Fail;
        return g->abort_md ? Walk::Stop : Walk::Next;
    });
}

extern "C" int16_t jux_ev_mouse_move_cgrp_(Dat_hdl group, int16_t x, int16_t y, int16_t depth) {
    const char *fn = "jux_ev_mouse_move_cgrp_";
    TempList hits;
    if (depth == 0) {
        g_move = {};
        MOVE_STEP(hits.make());
        g_move.hits = hits.get();
    }
    int16_t visible = 0;
    MOVE_STEP(JuxGetVisible(group, &visible));
    Dat_hdl window = 0;
    MOVE_STEP(JuxGetWindow(group, &window));
    if (!visible || group == g_move.last_group) {
        if (depth == 0) MOVE_STEP(JuxMsgMouseMove_(window, 0, x, y));
        return 1;
    }
    g_move.last_group = group;
    Dat_hdl list = 0;
    MOVE_STEP(JuxGetList(group, &list));
    MOVE_STEP(collect_hits(
        list, g_move, x, y, depth, fn,
        [&](Dat_hdl inner, int16_t d) { return jux_ev_mouse_move_cgrp_(inner, x, y, d); }, false));
    if (depth > 0) return 1;
    Dat_hdl first = g_move.first;
    MOVE_STEP(deliver(hits.get(), fn, [&](Dat_hdl control) { return JuxMsgMouseMove(window, control, x, y); }));
    if (!first) {
        MOVE_STEP(toolbar_hit_left(window, x, y));
        MOVE_STEP(JuxSetCursor(window, "Arrow"));
    }
    return 1;
}

// ---------------------------------------------------------------------
// Release.

static WalkState g_up;

#define UP_STEP(expr) JUX_STEP("jux_ev_mouse_up_ctrlgroup_", expr)

// The list box under the mouse that takes the release first: of the
// group's list boxes (only the open pop-up's while one is open), the last
// visible one hit whose name is not the library's.
static int16_t first_list_box(Dat_hdl group, int16_t x, int16_t y, Dat_hdl *out) {
    const char *fn = "jux_ev_mouse_up_ctrlgroup_";
    TempList boxes;
    UP_STEP(boxes.make());
    UP_STEP(JuxFindClass(group, JUX_TV_LISTBOX, boxes.get()));
    Jux_Application *a = app();
    bool popup_open = a && a->open_popup;
    return walk(boxes.get(), fn, [&](Dat_hdl lb) {
        auto fail = [&] {
            DBG_CALLERR(fn);
            return Walk::Fail;
        };
        if (popup_open) {
            Dat_hdl owner = 0;
            if (!JuxGetOwner(lb, &owner)) return fail();
            if (own_class(owner) != JUX_TV_POPLBOX) return Walk::Next;
        }
        int16_t visible = 0, hit = 0;
        if (!JuxGetVisible(lb, &visible)) return fail();
        if (!visible) return Walk::Next;
        if (!JuxHit(lb, x, y, &hit)) return fail();
        if (!hit) return Walk::Next;
        const char *name = "";
        if (!symbol_text(lb, &name, fn)) return Walk::Fail;
        if (!library_name(name)) *out = lb;
        return Walk::Next;
    });
}

extern "C" int16_t jux_ev_mouse_up_ctrlgroup_(Dat_hdl group, int16_t x, int16_t y, int16_t depth) {
    const char *fn = "jux_ev_mouse_up_ctrlgroup_";
    Dat_hdl remembered = app() ? app()->current_window : 0;
    TempList hits;
    if (depth == 0) {
        g_up = {};
        UP_STEP(hits.make());
        g_up.hits = hits.get();
    }
    int16_t visible = 0;
    UP_STEP(JuxGetVisible(group, &visible));
    if (!visible || group == g_up.last_group) return 1;
    g_up.last_group = group;
    Dat_hdl list = 0, window = 0;
    UP_STEP(JuxGetList(group, &list));
    UP_STEP(JuxGetWindow(group, &window));
    UP_STEP(collect_hits(
        list, g_up, x, y, depth, fn,
        [&](Dat_hdl inner, int16_t d) { return jux_ev_mouse_up_ctrlgroup_(inner, x, y, d); }, true));
    if (depth > 0) return 1;
    Dat_hdl first = g_up.first;
    UP_STEP(first_list_box(group, x, y, &first));
    // The first control, then the others in walk order.
    TempList order;
    UP_STEP(order.make());
    if (first) UP_STEP(obj_objsapp_(order.get(), first));
    UP_STEP(walk(hits.get(), fn, [&](Dat_hdl c) {
        if (c != first && !obj_objsapp_(order.get(), c)) return Walk::Fail;
        return Walk::Next;
    }));
    UP_STEP(deliver(order.get(), fn, [&](Dat_hdl control) { return JuxMouseUp(control, x, y); }));
    if (!app()) return 1;
    UP_STEP(JuxSetFocus(jux_application.hdl, 0));
    Jux_Application *a = app();
    if (a && a->current_window == remembered && dat__peek(window)) UP_STEP(jux_release_buttons_(window));
    return 1;
}

#define MUP_STEP(expr) JUX_STEP("jux_ev_mouse_up_", expr)

extern "C" int16_t jux_ev_mouse_up_(uint16_t hwnd, int16_t x, int16_t y) {
    Jux_Application *a = app();
    if (!a) return 1;
    if (Dat_hdl current = a->current_window) {
        if (current == jux_freed_window) return 1;
        uint16_t native = 0;
        MUP_STEP(JuxGetHwnd(current, &native));
        if (native == hwnd) {
            Jux_Window *w = window_rec(current, "jux_ev_mouse_up_");
            if (!w) return 0;
            MUP_STEP(jux_ev_mouse_up_ctrlgroup_(w->ctrl_group, x, y, 0));
            a = app();
            if (!a) return 1;
            if (Dat_hdl popup = a->open_popup) {
                auto *p = JUX_PTR(Jux_PopLBox, popup, "jux_ev_mouse_up_", JUX_TV_POPLBOX);
                if (!p) return 0;
                if (!p->keep_open) MUP_STEP(JuxSetActive(popup, 0));
            }
        }
    }
    if ((a = app())) MUP_STEP(JuxEmpty(a->trash));
    return 1;
}

// A pressed button of the no-focus list (a tool-bar button released
// outside itself) springs back.
extern "C" int16_t jux_release_buttons_(Dat_hdl window) {
    const char *fn = "jux_release_buttons_";
    Jux_Window *w = window_rec(window, fn);
    if (!w) {
        DBG_CALLERR(fn);
        return 0;
    }
    return walk(w->nofocus, fn, [&](Dat_hdl widget) {
        auto *g = JUX_PTR(Jux_Widget, widget, fn, JUX_TV_WIDGET);
        if (!g) return Walk::Fail;
        uint8_t s = g->state;
        if (s == 0 || s == 4 || s == 6) return Walk::Next;
        uint16_t c = own_class(g->control);
        if (c != JUX_TV_BUTTON && c != JUX_TV_PICTUREBUTTON && c != JUX_TV_RADIOBUTTON) return Walk::Next;
        g->state = 0;
        if (!JuxUpdate(g->control)) {
            DBG_CALLERR(fn);
            return Walk::Fail;
        }
        return Walk::Next;
    });
}
