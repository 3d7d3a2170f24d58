// Visibility: showing and hiding objects, down to their native windows.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// Whether the handle stands in the root's visibility exclusion list.
static int16_t excluded(Dat_hdl obj, int16_t *found, const char *caller) {
    *found = 0;
    if (!jux_root.data || !jux_root.data->vis_exclusions) return 1;
    if (!obj_objs_find_(jux_root.data->vis_exclusions, obj, found)) {
        DBG_CALLERR(caller);
        return 0;
    }
    return 1;
}

static int16_t visible_lst(Jux_Lst *l, int16_t v) {
    return walk(l->list, "Lst", [&](Dat_hdl m) {
        int16_t ex = 0;
        if (!excluded(m, &ex, "Lst")) return Walk::Fail;
        if (!ex && !JuxSetVisible(m, v)) {
            DBG_CALLERR("Lst");
            return Walk::Fail;
        }
        return Walk::Next;
    });
}

static int16_t visible_window(Jux_Window *w, int16_t v) {
    w->visible = v;
    if (!v) {
        win::ShowWindow(w->hwnd, win::SW_HIDE);
        return 1;
    }
    win::ShowWindow(w->hwnd, win::SW_SHOW);
    JUX_STEP("Window", JuxInvalidWindow_(self(w)));
    return 1;
}

static int16_t visible_widget(Jux_Widget *g, int16_t v) {
    g->visible = v;
    JUX_STEP("Widget", JuxUpdate(g->control));
    return 1;
}

// Shows or hides the members of a group: one pass when all have the
// default priority, else one pass per priority 0 to 10.
static int16_t visible_members(Dat_hdl list, int16_t v, const char *caller) {
    uint32_t n = 0, n5 = 0;
    if (list && !obj_objs_num_(list, &n)) {
        DBG_CALLERR(caller);
        return 0;
    }
    if (!walk(list, caller, [&](Dat_hdl m) {
            int16_t p = 5;
            if (!JuxGetUpdPriority(m, &p)) {
                DBG_CALLERR(caller);
                return Walk::Fail;
            }
            if (p == 5) ++n5;
            return Walk::Next;
        }))
        return 0;
    auto pass = [&](bool all, int16_t prio) {
        return walk(list, caller, [&](Dat_hdl m) {
            if (!all) {
                int16_t p = 5;
                if (!JuxGetUpdPriority(m, &p)) {
                    DBG_CALLERR(caller);
                    return Walk::Fail;
                }
                if (p != prio) return Walk::Next;
            }
            if (!JuxSetVisible(m, v)) {
                DBG_CALLERR(caller);
                return Walk::Fail;
            }
            return Walk::Next;
        });
    };
    if (n == n5) return pass(true, 0);
    for (int16_t p = 0; p <= 10; ++p)
        if (!pass(false, p)) return 0;
    return 1;
}

static int16_t visible_ctrlgroup(Jux_CtrlGroup *g, int16_t v) {
    Dat_hdl me = self(g);
    Jux_bounds b = {};
    JUX_STEP("CtrlGroup", JuxGetBounds(me, &b));
    g->want_visible = 0;
    Dat_hdl partner = 0;
    JUX_STEP("CtrlGroup", JuxGetPartner(me, &partner));
    if (v && partner && own_class(partner) == JUX_TV_BOOKPAGE) {
        auto *page = JUX_PTR(Jux_BookPage, partner, "CtrlGroup", JUX_TV_BOOKPAGE);
        if (!page) return 0;
        int16_t state = 0, prev = 0;
        JUX_STEP("CtrlGroup", JuxGetUState(page->tab, &state, &prev));
        if (state != 2) return 1;
    }
    auto *w = JUX_PTR(Jux_Widget, g->widget, "CtrlGroup", JUX_TV_WIDGET);
    if (!w) return 0;
    w->visible = v;
    auto *l = JUX_PTR(Jux_Lst, g->lst, "CtrlGroup", JUX_TV_LST);
    if (!l) return 0;
    JUX_STEP("CtrlGroup", visible_members(l->list, v, "CtrlGroup"));
    if (!v) JUX_STEP("CtrlGroup", JuxInvalidRect_(b));
    return 1;
}

// Every body first looks the selected handle up in the exclusion list: an
// excluded object is left as it is.
template <auto Fn>
struct UnlessExcluded;
template <class R, int16_t (*Fn)(R *, int16_t)>
struct UnlessExcluded<Fn> {
    static int16_t body(R *r, int16_t v) {
        int16_t ex = 0;
        if (!excluded(self(r), &ex, "JuxSetVisible")) return 0;
        return ex ? 1 : Fn(r, v);
    }
};
#define JUX_VISIBLE_BODY(tv, name, fn) JUX_TYPED(tv, name, UnlessExcluded<fn>::body)

namespace jux::op {
Operation<int16_t> JuxSetVisible("JuxSetVisible", {
        JUX_VISIBLE_BODY(JUX_TV_LST, "Lst", visible_lst),
        JUX_VISIBLE_BODY(JUX_TV_WINDOW, "Window", visible_window),
        JUX_VISIBLE_BODY(JUX_TV_WIDGET, "Widget", visible_widget),
        JUX_NOT_BUILT(JUX_TV_EDITFIELD, "EditField"),
        JUX_NOT_BUILT(JUX_TV_SCROLLBAR, "ScrollBar"),
        JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox"),
        JUX_NOT_BUILT(JUX_TV_POPLBOX, "PopLBox"),
        JUX_VISIBLE_BODY(JUX_TV_CTRLGROUP, "CtrlGroup", visible_ctrlgroup),
        JUX_NOT_BUILT(JUX_TV_SPINBUTTON, "SpinButton"),
        JUX_NOT_BUILT(JUX_TV_BOOKPAGE, "BookPage"),
        JUX_NOT_BUILT(JUX_TV_TEXTFIELD, "TextField"),
    });
}  // namespace jux::op

extern "C" int16_t JuxSetVisible(Dat_hdl obj, int16_t value) {
    auto &op = jux::op::JuxSetVisible;
    return op(obj, value);
}

static int16_t get_visible_window(Jux_Window *w, int16_t *out) {
    *out = w->visible;
    return 1;
}
static int16_t get_visible_widget(Jux_Widget *g, int16_t *out) {
    *out = g->visible;
    return 1;
}
static int16_t get_visible_always(Jux_objhead *, int16_t *) { return 1; }
static int16_t get_visible_windowgroup(Jux_WindowGroup *g, int16_t *out) {
    Dat_hdl list = 0;
    JUX_STEP("WindowGroup", JuxGetList(self(g), &list));
    return walk(list, "WindowGroup", [&](Dat_hdl w) {
        if (!JuxGetVisible(w, out)) {
            DBG_CALLERR("WindowGroup");
            return Walk::Fail;
        }
        return *out == 1 ? Walk::Stop : Walk::Next;
    });
}

namespace jux::op {
Operation<int16_t *> JuxGetVisible("JuxGetVisible", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", get_visible_window),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", get_visible_widget),
        JUX_TYPED(JUX_TV_TEXT, "Text", get_visible_always),
        JUX_TYPED(JUX_TV_LBOXOBJ, "LBoxObj", get_visible_always),
        JUX_TYPED(JUX_TV_MENUBAR, "MenuBar", get_visible_always),
        JUX_TYPED(JUX_TV_WINDOWGROUP, "WindowGroup", get_visible_windowgroup),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetVisible(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetVisible;
    return op.run(obj, [&] { *out = 1; }, out);
}

static int16_t set_want(Jux_CtrlGroup *g, int16_t v) {
    g->want_visible = v;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetWantToBeVisible("JuxSetWantToBeVisible", {JUX_TV_CTRLGROUP}, JUX_SINGLE(set_want));
}  // namespace jux::op

extern "C" int16_t JuxSetWantToBeVisible(Dat_hdl group, int16_t v) {
    auto &op = jux::op::JuxSetWantToBeVisible;
    return op(group, v);
}
static int16_t get_want(Jux_CtrlGroup *g, int16_t *out) {
    *out = g->want_visible;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetWantToBeVisible("JuxGetWantToBeVisible", {JUX_TV_CTRLGROUP}, JUX_SINGLE(get_want));
}  // namespace jux::op

extern "C" int16_t JuxGetWantToBeVisible(Dat_hdl group, int16_t *out) {
    auto &op = jux::op::JuxGetWantToBeVisible;
    return op(group, out);
}
