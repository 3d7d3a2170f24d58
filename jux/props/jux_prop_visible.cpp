// Visibility: showing and hiding objects and, for containers, everything
// inside them, down to the native windows; doing so while leaving given
// objects alone; whether an object is visible; and the want-to-be-visible
// flag through which a hidden group is shown at its next redraw.
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// The root's visibility exclusion list: the handles JuxSetVisible leaves
// alone while a JuxSetVisibleExcept runs.
static Dat_hdl exclusions() { return jux_root.data ? jux_root.data->vis_exclusions : 0; }

static int16_t excluded(Dat_hdl obj, int16_t *found, const Loc &l = Loc::current()) {
    *found = 0;
    Dat_hdl list = exclusions();
    return !list || call(obj_objs_find_(list, obj, found), l);
}

// ---------------------------------------------------------------------
// JuxSetVisible, class bodies

static int16_t visible_lst(Jux_Lst *l, int16_t v) {
    return for_each(l->list, [&](Dat_hdl m) {
        int16_t out = 0;
        if (!excluded(m, &out)) return Walk::Fail;
        if (!out && !call(JuxSetVisible(m, v))) return Walk::Fail;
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
    return call(JuxInvalidWindow_(self(w)));
}

static int16_t visible_widget(Jux_Widget *g, int16_t v) {
    g->visible = v;
    return call(JuxUpdate(g->control));
}

// The native edit control is shown or hidden and placed one pixel inside
// the field's bounds; the window's edit-field record follows it.
static int16_t visible_editfield(Jux_EditField *e, int16_t v) {
    Dat_hdl me = self(e);
    Jux_bounds b = {};
    Dat_hdl window = 0;
    if (!call(JuxGetBounds(me, &b)) || !call(JuxGetWindow(me, &window))) return 0;
    if (!window) return 1;
    auto *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    if (!call(JuxSetVisible(e->widget, v))) return 0;
    win::SetWindowPos(e->hwnd, 0, 0, 0, 0, 0, v ? win::SWP_SHOWWINDOW : win::SWP_HIDEWINDOW);
    win::MoveWindow(e->hwnd, (int16_t)(b.left + 1), (int16_t)(b.top + 1), (int16_t)(b.right - b.left - 2),
                    (int16_t)(b.bottom - b.top - 2), 1);
    Jux_Application *a = app();
    if (a && !a->print_active && w->update_nesting == 0 && w->pixmap) {
        auto *pm = JUX_PTR_OF(Jux_PixMap, w->pixmap);
        if (!pm || !call(jux_screen_to_buffer_(&pm->pixmap, b.left, b.right, b.top, b.bottom, 1))) return 0;
    }
    if (!v && w->run.edit_field == me) {
        w->run.edit_hwnd = 0;
        w->run.edit_field = 0;
    } else if (v && !w->run.edit_field) {
        w->run.edit_hwnd = e->hwnd;
        w->run.edit_field = me;
    }
    return 1;
}

// The native bar is shown or hidden; a shown one is taken out of the
// window's area that waits for repainting, so that the library's painting
// leaves it alone.
static int16_t visible_scrollbar(Jux_ScrollBar *s, int16_t v) {
    if (!v) {
        win::ShowScrollBar(s->hwnd, win::SB_CTL, 0);
    } else {
        Jux_bounds b = {};
        if (!call(JuxGetBounds(self(s), &b))) return 0;
        win::ShowScrollBar(s->hwnd, win::SB_CTL, 1);
        if (!call(JuxValidRect_(b))) return 0;
    }
    return call(JuxSetVisible(s->widget, v));
}

// A group: its own flag, then its members one level at a time by update
// priority; hidden, the window repaints the area it covered.  A notebook
// page's group is shown only while its tab is the front one (user state
// 2); hiding is never refused.
static int16_t visible_ctrlgroup(Jux_CtrlGroup *g, int16_t v) {
    Dat_hdl me = self(g);
    Jux_bounds b = {};
    if (!call(JuxGetBounds(me, &b))) return 0;
    if (g->want_visible) g->want_visible = 0;
    Dat_hdl partner = 0;
    if (!call(JuxGetPartner(me, &partner))) return 0;
    if (v && partner && typeval_of(partner) == JUX_TV_BOOKPAGE) {
        auto *page = JUX_PTR_OF(Jux_BookPage, partner);
        if (!page) return 0;
        int16_t state = 0, previous = 0;
        if (!call(JuxGetUState(page->tab, &state, &previous))) return 0;
        if (state != 2) return 1;
    }
    auto *w = JUX_PTR_OF(Jux_Widget, g->widget);
    if (!w) return 0;
    w->visible = v;
    Dat_hdl members = 0;
    if (!call(JuxGetList(me, &members))) return 0;
    if (!by_priority(members, [&](Dat_hdl m) { return JuxSetVisible(m, v); })) return 0;
    if (!v) return call(JuxInvalidRect_(b));
    return 1;
}

// ---------------------------------------------------------------------
// JuxSetVisibleExcept

// The exclusions one call adds: each handle once per addition, so that a
// nested call with the same exception leaves the outer call's in place.
class Exclusions {
public:
    explicit Exclusions(Dat_hdl list) : list_(list) {}
    Exclusions(const Exclusions &) = delete;
    Exclusions &operator=(const Exclusions &) = delete;
    // Removes every handle this call added, on every path.
    ~Exclusions() {
        for (Dat_hdl h : added_) remove_one(h);
    }
    // The object and its Widget part (a null object excludes nothing).
    int16_t add_with_widget(Dat_hdl obj, const Loc &l = Loc::current()) {
        if (!obj) return 1;
        Dat_hdl widget = 0;
        if (!call(JuxGetWidget(obj, &widget), l)) return 0;
        return add(obj, l) && add(widget, l);
    }

private:
    int16_t add(Dat_hdl h, const Loc &l) {
        if (!call(obj_objsapp_fast_(list_, h), l)) return 0;
        added_.push_back(h);
        return 1;
    }
    // The list holds h n times: all of them go, n - 1 come back.
    void remove_one(Dat_hdl h) {
        uint32_t n = 0;
        if (!for_each(list_, [&](Dat_hdl m) {
                if (m == h) ++n;
                return Walk::Next;
            }))
            return;
        if (n == 0 || !call(obj_objsdel_(list_, h))) return;
        for (uint32_t i = 1; i < n; ++i) call(obj_objsapp_fast_(list_, h));
    }

    Dat_hdl list_;
    std::vector<Dat_hdl> added_;
};

// An object, or every member of a Lst, shown or hidden except the given
// object, or except the members of the given Lst, with their Widget parts.
static int16_t visible_except(Dat_hdl obj, Dat_hdl exception, int16_t v) {
    Dat_hdl list = exclusions();
    if (!list) JUX_FAIL("the root object has no visibility exclusion list");
    Exclusions excl(list);
    if (typeval_of(obj) != JUX_TV_LST) {
        if (!excl.add_with_widget(exception)) return 0;
        return call(JuxSetVisible(obj, v));
    }
    auto *l = JUX_PTR_OF(Jux_Lst, obj);
    auto *except = JUX_PTR_OF(Jux_Lst, exception);
    if (!l || !except) return 0;
    if (!for_each(except->list, [&](Dat_hdl m) { return excl.add_with_widget(m) ? Walk::Next : Walk::Fail; }))
        return 0;
    return for_each(l->list, [&](Dat_hdl m) { return call(JuxSetVisible(m, v)) ? Walk::Next : Walk::Fail; });
}

// ---------------------------------------------------------------------
// JuxGetVisible and the want-to-be-visible flag

static int16_t get_visible_window(Jux_Window *w, int16_t *out) {
    *out = w->visible;
    return 1;
}

static int16_t get_visible_widget(Jux_Widget *g, int16_t *out) {
    *out = g->visible;
    return 1;
}

// Texts, cells and menu bars are always visible.
static int16_t get_visible_text(Jux_Text *, int16_t *) { return 1; }
static int16_t get_visible_cell(Jux_LBoxObj *, int16_t *) { return 1; }
static int16_t get_visible_menubar(Jux_MenuBar *, int16_t *) { return 1; }

// Visible when one of its windows is (and when it has none).
static int16_t get_visible_windowgroup(Jux_WindowGroup *g, int16_t *out) {
    Dat_hdl windows = 0;
    if (!call(JuxGetList(self(g), &windows))) return 0;
    return for_each(windows, [&](Dat_hdl w) {
        if (!call(JuxGetVisible(w, out))) return Walk::Fail;
        return *out == 1 ? Walk::Stop : Walk::Next;
    });
}

static int16_t set_want(Jux_CtrlGroup *g, int16_t v) {
    g->want_visible = v;
    return 1;
}

static int16_t get_want(Jux_CtrlGroup *g, int16_t *out) {
    *out = g->want_visible;
    return 1;
}

// A notebook page: its group (shown only while its tab is in front), then
// its own Widget, which redraws the tab.
static int16_t visible_bookpage(Jux_BookPage *p, int16_t v) {
    if (!call(JuxSetVisible(p->ctrl_group, v))) return 0;
    return call(JuxSetVisible(p->widget, v));
}

// A formatted field: its scroll bars first (those it has), then its own
// Widget.
static int16_t visible_textfield(Jux_TextField *f, int16_t v) {
    Dat_hdl widget = f->widget, hbar = 0, vbar = 0;
    if (f->ext) {
        auto *x = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
        if (!x) return 0;
        hbar = x->hbar;
        vbar = x->vbar;
    }
    if (hbar && !call(JuxSetVisible(hbar, v))) return 0;
    if (vbar && !call(JuxSetVisible(vbar, v))) return 0;
    return call(JuxSetVisible(widget, v));
}

// ---------------------------------------------------------------------

namespace jux::op {
Operation<int16_t> JuxSetVisible{"JuxSetVisible",
                                 {JUX_BODY(visible_lst), JUX_BODY(visible_window), JUX_BODY(visible_widget),
                                  JUX_BODY(visible_editfield), JUX_BODY(visible_scrollbar),
                                  listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_POPLBOX, "PopLBox"),
                                  JUX_BODY(visible_ctrlgroup), listed(JUX_TV_SPINBUTTON, "SpinButton"),
                                  JUX_BODY(visible_bookpage), JUX_BODY(visible_textfield)}};
SingleOperation<Dat_hdl, int16_t> JuxSetVisibleExcept{
    "JuxSetVisibleExcept",
    {JUX_TV_LST, JUX_TV_WIDGET, JUX_TV_EDITFIELD, JUX_TV_SCROLLBAR, JUX_TV_LISTBOX, JUX_TV_POPLBOX,
     JUX_TV_CTRLGROUP, JUX_TV_SPINBUTTON, JUX_TV_BOOKPAGE, JUX_TV_TEXTFIELD},
    common<visible_except>()};
Operation<int16_t *> JuxGetVisible{"JuxGetVisible",
                                   {JUX_BODY(get_visible_window), JUX_BODY(get_visible_widget),
                                    JUX_BODY(get_visible_text), JUX_BODY(get_visible_cell),
                                    JUX_BODY(get_visible_menubar), JUX_BODY(get_visible_windowgroup)}};
OneClass<Jux_CtrlGroup, int16_t> JuxSetWantToBeVisible{"JuxSetWantToBeVisible", set_want};
OneClass<Jux_CtrlGroup, int16_t *> JuxGetWantToBeVisible{"JuxGetWantToBeVisible", get_want};
}  // namespace jux::op

// JuxSetVisible: an object whose selected handle stands in the exclusion
// list is left as it is; every nested call is checked the same way.
extern "C" int16_t JuxSetVisible(Dat_hdl obj, int16_t value) {
    Call c = op::JuxSetVisible.select(obj);
    if (!c.go()) return c.result();
    int16_t out = 0;
    if (!excluded(c.self(), &out)) return 0;
    if (out) return 1;
    return op::JuxSetVisible.dispatch(c, value);
}

extern "C" int16_t JuxSetVisibleExcept(Dat_hdl obj, Dat_hdl exception, int16_t value) {
    return op::JuxSetVisibleExcept(obj, exception, value);
}
extern "C" int16_t JuxGetVisible(Dat_hdl obj, int16_t *out) {
    return op::JuxGetVisible.run(
        obj, [&] { *out = 1; }, out);
}
extern "C" int16_t JuxSetWantToBeVisible(Dat_hdl group, int16_t value) {
    return op::JuxSetWantToBeVisible(group, value);
}
extern "C" int16_t JuxGetWantToBeVisible(Dat_hdl group, int16_t *out) {
    return op::JuxGetWantToBeVisible(group, out);
}
