// Notebooks: a NoteBook shows one of its BookPages, each selected by a tab
// in a strip along one side (bottom, top, left or right).  A page is a
// control group for its controls, shown only while its tab is in front, a
// caption and a tab (a library-drawn UserCtrl of three states: 0 behind,
// 1 pressed, 2 in front, whose owner is the page).  The notebook makes a
// background shape for its page area unless it is given one.  Clicking a
// tab behind turns the notebook to its page; JuxSelect does so by
// program.  Neither class can be cloned.
#include "jux_controls_internal.h"

#include "jux_draw.h"

#include <string>

using namespace jux;

// Selection, whose notebook body is here (the operation is the list
// boxes').
namespace jux::op {
extern Operation<Jux_pos, Dat_hdl *, Dat_hdl *> JuxSelect;
}  // namespace jux::op

namespace {

constexpr Obj_typeval kBookParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_LST, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kPageParents[] = {JUX_TV_OWNER, JUX_TV_CTRLGROUP, JUX_TV_WIDGET, JUX_TV_TEXT,
                                        (Obj_typeval)JUX_NOCLASS};
// The user value of a notebook tab.
constexpr uint32_t kTabKind = 10;
// The update priorities of a page in front and of one behind.
constexpr int16_t kFront = 6, kBehind = 5;

template <class R>
int16_t clone_unsupported(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    std::string fn = std::string("_C_") + Class<R>::name;
    DBG_SETERR(fn.c_str(), "not impl.");
    return 0;
}

const ClassDef &book_def() {
    static const ClassDef def = class_def<Jux_NoteBook>(_F_NoteBook, _C_NoteBook, kBookParents);
    return def;
}
const ClassDef &page_def() {
    static const ClassDef def = class_def<Jux_BookPage>(_F_BookPage, _C_BookPage, kPageParents);
    return def;
}

bool known_side(char side) { return side == 'b' || side == 't' || side == 'l' || side == 'r'; }

// The look record of a notebook made without one: the Application's
// preset colours, standard metrics and black-and-white drawing taken into
// account.
Jux_nblook default_look() {
    Jux_Application *a = app();
    const Dat_hdl *p = a->preset;  // 0 black, 1 white, 2 gray, 3 light gray, 4 dark gray, 5 very dark gray
    bool std_metrics = jux_system.data && jux_system.data->std_metrics;
    Jux_nblook l = {};
    l.tab_start = 2;
    l.frame3d = 1;
    l.page_colour = p[3];
    l.front_colour = p[3];
    l.pressed_colour = p[2];
    l.border_colour = 0;
    l.light1 = std_metrics ? p[3] : p[1];
    l.dark1 = std_metrics ? p[0] : p[5];
    l.light2 = p[1];
    l.dark2 = std_metrics ? p[4] : p[2];
    if (!a->colour) {
        l.light1 = p[0];
        l.dark1 = p[1];
        l.dark2 = p[0];
    }
    return l;
}

void log_bounds(const Jux_bounds &b) {
    dbg__long("left", b.left);
    dbg__long("right", b.right);
    dbg__long("top", b.top);
    dbg__long("bottom", b.bottom);
}

// The tab of a page: where its page number n puts it along the strip.
Jux_bounds tab_rect(const Jux_NoteBook *nb, const Jux_bounds &b, int16_t n, int16_t gap) {
    int16_t w = nb->tab_width, h = nb->tab_height, s = nb->look.tab_start;
    bool spiral = nb->binding == 1;
    Jux_bounds r = b;
    switch (nb->mtab_pos) {
    case 'b': r.top = b.bottom, r.bottom = (int16_t)(b.bottom + h); break;
    case 't': r.top = (int16_t)(b.top - h), r.bottom = b.top; break;
    case 'l': r.right = b.left, r.left = (int16_t)(b.left - w); break;
    default: r.left = b.right, r.right = (int16_t)(b.right + w); break;
    }
    if (nb->mtab_pos == 'b' || nb->mtab_pos == 't') {
        r.right = (int16_t)(b.left + s + n * w - gap);
        r.left = (int16_t)(b.left + s + (n - 1) * w);
        if (nb->mtab_pos == 'b' && spiral && n == 1) r.left = (int16_t)(r.left + gap);
    } else {
        r.bottom = (int16_t)(b.top + s + n * h - gap);
        r.top = (int16_t)(b.top + s + (n - 1) * h);
        if (spiral) {
            r.top = (int16_t)(r.top + 15);
            r.bottom = (int16_t)(r.bottom + 15);
        }
    }
    return r;
}

// Takes an object out of a list when it is there.
int16_t leave(Dat_hdl list, Dat_hdl obj) {
    int16_t found = 0;
    if (!ok(obj_objs_find_(list, obj, &found))) return 0;
    return found ? ok(obj_objsdel_(list, obj)) : 1;
}

// The tab of a page, checked.
Jux_UserCtrl *tab_of(Dat_hdl page) {
    auto *p = JUX_PTR_OF(Jux_BookPage, page);
    return p ? JUX_PTR_OF(Jux_UserCtrl, p->tab) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------
// NoteBook

extern "C" Dat_hdl _N_NoteBook(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, uint8_t binding,
                               char mtab_pos, const Jux_nblook *look_record, Dat_hdl backdrop, Dat_hdl background,
                               int16_t tab_width, int16_t tab_height, int16_t tab_clip, Jux_bounds b,
                               int16_t visible) {
    JUX_NAMED("_N_NoteBook");
    auto *nb = construct<Jux_NoteBook>(book_def(), hdl);
    if (!nb) return 0;
    Dat_hdl window = window_of(container), group = 0;
    if (!window) return 0;
    if (!call(JuxGetCtrlGroup(container, &group, 1))) return 0;
    if (binding == 1 && mtab_pos == 'l')
        JUX_FAIL("Sorry, mtab_pos = 'l' (left) is not supported for spiralbind notebooks!");
    // A side the painters do not know is refused before anything is made
    // that they would walk.
    if (!known_side(mtab_pos)) JUX_FAIL("bad 'mtab_pos'");
    nb->look = look_record ? *look_record : default_look();
    nb->tab_width = tab_width;
    nb->tab_height = tab_height;
    nb->tab_clip = tab_clip;
    nb->binding = binding;
    JUX_TRY(nb->lst = make(Class<Jux_Lst>::size, [](Dat_hdl h) { return _N_Lst(h); }));
    JUX_TRY(nb->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
                return _N_Widget(h, symbol, "", container, look, hdl, 0, b.left, b.right, b.top, b.bottom, 0,
                                 visible, 0);
            }));
    if (!call(JuxSetWantOffscreen(nb->widget, 1))) return 0;
    if (!call(JuxSetLoadOffscreen(nb->widget, 0))) return 0;
    JUX_TRY(nb->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); }));
    if (!call(JuxAppF(container, hdl))) return 0;
    nb = JUX_PTR_OF(Jux_NoteBook, hdl);
    if (!nb) return 0;
    nb->mtab_pos = mtab_pos;
    nb->backdrop = backdrop;
    nb->owns_background = 0;
    // The update bounds take in the tab strip and must lie inside the
    // group's.
    Jux_bounds u = b;
    switch (mtab_pos) {
    case 'b': u.bottom = (int16_t)(b.bottom + tab_height + 10); break;
    case 't': u.top = (int16_t)(b.top - (tab_height + 10)); break;
    case 'l': u.left = (int16_t)(b.left - (tab_width + 10)); break;
    default: u.right = (int16_t)(b.right + tab_width + 10); break;
    }
    if (!call(JuxSetBoundsUpdate(hdl, u))) return 0;
    Jux_bounds g = {};
    if (!call(JuxGetBoundsUpdate(group, &g))) return 0;
    if (!JuxRectInRect_(&u, &g)) {
        jux_debug_obj_(hdl);
        log_bounds(u);
        jux_debug_obj_(group);
        log_bounds(g);
        JUX_FAIL("The update-bounds of your NoteBook-object has to be smaller\n"
                 "than the update-bounds of your notebooks CtrlGroup-object!");
    }
    Jux_nblook l = nb->look;
    if (!background) {
        Jux_Application *a = app();
        if (l.frame3d && !l.border_colour)
            background = make(Class<Jux_Rect>::size, [&](Dat_hdl h) {
                return _N_Rect(h, "", container, 0, b, 11, 1, 1, a->preset[3], visible);
            });
        else
            background = make(Class<Jux_CRect>::size, [&](Dat_hdl h) {
                return _N_CRect(h, "", container, 0, b, l.page_colour, l.border_colour, l.light1, l.light2, l.dark1,
                                l.dark2, visible);
            });
        JUX_TRY(background);
        nb = JUX_PTR_OF(Jux_NoteBook, hdl);
        if (!nb) return 0;
        nb->owns_background = 1;
    }
    nb->background = background;
    if (!call(JuxSetOwner(background, hdl))) return 0;
    return hdl;
}

// The pages go with the notebook (each with its tab and group), and the
// background it made.
extern "C" int16_t _F_NoteBook(void *data) {
    JUX_NAMED("_F_NoteBook");
    if (!free_once(data)) return 1;
    auto *nb = static_cast<Jux_NoteBook *>(data);
    int16_t ok_all = 1;
    if (auto *l = nb->lst ? static_cast<Jux_Lst *>(dat__peek(nb->lst)) : nullptr;
        l && l->hdr.typeval == JUX_TV_LST && l->list)
        if (!ok(obj_freeall_(l->list))) ok_all = 0;
    Dat_hdl background = nb->owns_background ? nb->background : 0;
    nb->background = 0;
    if (!free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_LST})) ok_all = 0;
    if (background && !ok(jux_free_(background))) ok_all = 0;
    return ok_all;
}

extern "C" int16_t _C_NoteBook(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_NoteBook>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// BookPage

extern "C" Dat_hdl _N_BookPage(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container,
                               const char *caption, int16_t tab_gap, Dat_hdl notebook) {
    JUX_NAMED("_N_BookPage");
    auto *pg = construct<Jux_BookPage>(page_def(), hdl);
    if (!pg) return 0;
    auto *nb = JUX_PTR_OF(Jux_NoteBook, notebook);
    if (!nb) return 0;
    if (!known_side(nb->mtab_pos)) JUX_FAIL("bad 'mtab_pos'");
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    uint8_t look = 0;
    Jux_bounds b = {};
    if (!call(JuxGetLook(notebook, &look))) return 0;
    if (!call(JuxGetBounds(notebook, &b))) return 0;
    std::string base = symbol ? symbol : "";
    Dat_hdl in = container == window ? JUX_PTR_OF(Jux_Window, window)->ctrl_group : container;
    Dat_hdl group = make(Class<Jux_CtrlGroup>::size, [&](Dat_hdl h) {
        return _N_CtrlGroup(h, (base + " cgrp").c_str(), in, 1, window, look, b.left, b.right, b.top, b.bottom, 0);
    });
    JUX_TRY(group);
    pg = JUX_PTR_OF(Jux_BookPage, hdl);
    if (!pg) return 0;
    pg->ctrl_group = group;
    if (!call(JuxSetPartner(group, hdl, 0))) return 0;
    if (!call(JuxSetClipping(group, 0))) return 0;
    pg->tab_gap = tab_gap;
    pg->back_shift = tab_gap;
    if (!call(JuxApp(notebook, hdl))) return 0;
    int32_t n = 0;
    if (!call(JuxElems(notebook, &n))) return 0;
    Jux_Window *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) return 0;
    Dat_hdl font = w->window_font;
    Dat_hdl text = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, caption, 0); });
    JUX_TRY(text);
    pg = JUX_PTR_OF(Jux_BookPage, hdl);
    if (!pg) return 0;
    pg->text = text;
    if (!call(JuxSetFont(text, font))) return 0;
    pg->widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, symbol, "", container, look, hdl, 0, b.left, b.right, b.top, b.bottom, 0, 1, 1);
    });
    JUX_TRY(pg->widget);
    pg->owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, notebook); });
    JUX_TRY(pg->owner);
    if (!call(JuxAppF(container, hdl))) return 0;
    Dat_hdl pages = 0;
    JUX_TRY(obj_objsnew_(&pages, JUX_MODULE));
    pg = JUX_PTR_OF(Jux_BookPage, hdl);
    if (!pg) return 0;
    pg->page_list = pages;
    JUX_TRY(obj_objsapp_fast_(pages, group));
    nb = JUX_PTR_OF(Jux_NoteBook, notebook);
    if (!nb) return 0;
    Jux_bounds r = tab_rect(nb, b, (int16_t)n, tab_gap);
    Dat_hdl tab = jux_new_popup_button_((base + " mtab").c_str(), info ? info : "", container, 0, 3, kTabKind,
                                        (uint16_t)(hdl & 0xFFFFu), (uint16_t)(hdl >> 16), 1, r, 1);
    if (!tab) {
        // The painters and the visibility of a page expect its tab: a page
        // without one leaves the notebook and its container.
        callerr();
        Dat_hdl nl = 0, cl = 0;
        if (JuxGetList(notebook, &nl) && nl) leave(nl, hdl);
        Dat_hdl cg = 0;
        if (JuxGetCtrlGroup(container, &cg, 1) && JuxGetList(cg, &cl) && cl) leave(cl, hdl);
        return 0;
    }
    pg = JUX_PTR_OF(Jux_BookPage, hdl);
    if (!pg) return 0;
    pg->tab = tab;
    if (!call(JuxSetWantOffscreen(tab, 0))) return 0;
    if (n == 1) {
        if (!call(JuxSetEnr(notebook, 0))) return 0;
        if (!call(JuxSetUState(tab, 2))) return 0;
        if (!call(JuxSetUpdPriority(hdl, kFront))) return 0;
        if (!call(JuxSetUpdPriority(tab, kFront))) return 0;
    }
    if (!call(JuxSetOwner(tab, hdl))) return 0;
    if (!call(JuxSetSelMode(tab, 1))) return 0;
    nb = JUX_PTR_OF(Jux_NoteBook, notebook);
    if (!nb) return 0;
    Jux_bounds focus = {-2, 0, (int16_t)(nb->mtab_pos == 't' ? -1 : 0), 1};
    if (!call(JuxSetBoundsTxtFocus(hdl, focus, (int16_t)(r.right - r.left - 6), 0, 1))) return 0;
    Jux_bounds ub = {(int16_t)(r.left - 20), (int16_t)(r.right + 20), r.top, r.bottom};
    if (!call(JuxSetBoundsUpdate(tab, ub))) return 0;
    return hdl;
}

extern "C" int16_t _F_BookPage(void *data) {
    JUX_NAMED("_F_BookPage");
    if (!free_once(data)) return 1;
    auto *pg = static_cast<Jux_BookPage *>(data);
    int16_t ok_all = 1;
    uint32_t n = 0;
    if (pg->page_list) {
        if (ok(obj_objs_num_(pg->page_list, &n)) && n) {
            if (!free_parts(data, {JUX_TV_CTRLGROUP})) ok_all = 0;
        }
        if (!ok(obj_objsfree_(pg->page_list))) ok_all = 0;
        pg->page_list = 0;
    }
    Dat_hdl tab = pg->tab;
    pg->tab = 0;
    if (!free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_TEXT})) ok_all = 0;
    if (tab && !ok(jux_free_(tab))) ok_all = 0;
    return ok_all;
}

extern "C" int16_t _C_BookPage(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_unsupported<Jux_BookPage>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// Turning to a page.

namespace {

// Every tab of the notebook behind (state 0, priority 5 with its page)
// but the one of the page given, which comes in front (state 2, priority
// 6 with its page).
int16_t bring_to_front(Dat_hdl notebook, Dat_hdl page) {
    Dat_hdl pages = 0;
    if (!call(JuxGetList(notebook, &pages))) return 0;
    if (!for_each(pages, [&](Dat_hdl p) {
            Jux_UserCtrl *t = tab_of(p);
            if (!t) return Walk::Fail;
            Dat_hdl tab = self(t);
            bool front = p == page;
            if (!call(JuxSetUState(tab, front ? 2 : 0))) return Walk::Fail;
            if (!call(JuxSetUpdPriority(p, front ? kFront : kBehind))) return Walk::Fail;
            if (!call(JuxSetUpdPriority(tab, front ? kFront : kBehind))) return Walk::Fail;
            return Walk::Next;
        }))
        return 0;
    return 1;
}

}  // namespace

extern "C" int16_t jux_state_changed_uctrl_bookpage_tab_(Dat_hdl tab, int32_t, int16_t previous, int16_t state) {
    JUX_NAMED("jux_state_changed_uctrl_bookpage_tab_");
    if (previous != 1 || state != 2) return 1;
    Dat_hdl page = 0, notebook = 0;
    if (!call(JuxGetOwner(tab, &page))) return 0;
    if (!call(JuxGetOwner(page, &notebook))) return 0;
    if (!JUX_PTR_OF(Jux_NoteBook, notebook)) return 0;
    if (!bring_to_front(notebook, page)) return 0;
    Jux_pos pos = {};
    pos.reserved2 = (int32_t)page;
    Dat_hdl shown = 0, group = 0;
    if (!call(JuxSelect(notebook, pos, &shown, &group))) return 0;
    if (Jux_Window *w = port()) {
        if (!call(JuxRefresh(w->ctrl_group))) return 0;
    }
    return 1;
}

// JuxSelect of a notebook: the page the position names (its fifth value,
// else column + line as the page number) comes in front: its tab in state
// 2 (so that visibility shows its group) and the tab before it behind,
// as a click does; the group shown before is hidden.
static int16_t select_notebook(Jux_NoteBook *nb, Jux_pos pos, Dat_hdl *page_out, Dat_hdl *group_out) {
    Dat_hdl me = self(nb);
    int32_t target = pos.lbox_col + pos.lbox_line;
    if (pos.reserved2) {
        if (!call(JuxFindObj(me, (Dat_hdl)pos.reserved2, &target))) return 0;
        if (target < 0) JUX_FAIL("the page is not one of the notebook's");
    }
    int32_t count = 0, current = 0;
    if (!call(JuxElems(me, &count))) return 0;
    if (target < 0 || target >= count) JUX_FAIL("no such page");
    if (!call(JuxGetEnr(me, &current))) return 0;
    if (target == current) return 1;
    Dat_hdl old_page = 0, page = 0;
    int16_t flag = 0;
    if (!call(JuxCurElem(me, &old_page, &flag))) return 0;
    if (!call(JuxElem(me, target, &page))) return 0;
    if (!bring_to_front(me, page)) return 0;
    if (old_page) {
        Dat_hdl og = 0;
        int16_t visible = 0;
        if (!call(JuxGetCtrlGroup(old_page, &og, 1))) return 0;
        if (!call(JuxGetVisible(og, &visible))) return 0;
        if (visible && !call(JuxSetVisible(og, 0))) return 0;
    }
    if (!call(JuxSetEnr(me, target))) return 0;
    Dat_hdl group = 0;
    if (!call(JuxGetCtrlGroup(page, &group, 1))) return 0;
    // The redraw shows the page; with updating switched off it does not
    // run, and the page is shown here so that its controls are there when
    // the updates come back.
    if (Jux_Application *a = app(); a && !a->update && !call(JuxSetVisible(page, 1))) return 0;
    if (!call(JuxUpdate(me))) return 0;
    *page_out = page;
    *group_out = group;
    return 1;
}

// ---------------------------------------------------------------------
// The bodies of the notebook classes in the operations of other layers.

// The backdrop behind the tab strip (cut to the strip's side of the
// notebook and to its update bounds), the page area, the spiral, the tabs
// of the pages behind, then the page in front with its controls.
static int16_t update_notebook(Jux_NoteBook *nb) {
    JUX_NAMED("NoteBook");
    Dat_hdl me = self(nb);
    Dat_hdl backdrop = nb->backdrop, background = nb->background;
    char side = nb->mtab_pos;
    if (backdrop) {
        Jux_bounds u = {}, n = {}, p = {};
        if (!call(JuxGetBoundsUpdate(me, &u))) return 0;
        if (!call(JuxGetBounds(me, &n))) return 0;
        if (!call(JuxGetBounds(backdrop, &p))) return 0;
        if (own_class(backdrop) == JUX_TV_PICTURE) {
            Jux_bounds area = {};
            int16_t set = 0;
            if (!call(JuxGetMultiDraw(backdrop, &area, &set))) return 0;
            if (set) p = area;
        }
        switch (side) {
        case 'b': p.top = (int16_t)(n.bottom + 1); break;
        case 'l': p.right = (int16_t)(n.left - 1); break;
        case 'r': p.left = (int16_t)(n.right + 1); break;
        case 't': p.bottom = (int16_t)(n.top - 1); break;
        default: break;
        }
        p.left = std::max(p.left, u.left);
        p.top = std::max(p.top, u.top);
        p.right = std::min(p.right, u.right);
        p.bottom = std::min(p.bottom, u.bottom);
        if (!call(JuxBegClipRect_(p))) return 0;
        int16_t done = JuxUpdate(backdrop);
        JuxEndClipRect_();
        if (!call(done)) return 0;
    }
    if (!call(JuxUpdate(background))) return 0;
    Dat_hdl current = 0;
    int16_t flag = 0;
    if (!call(JuxCurElem(me, &current, &flag))) return 0;
    if (!call(JuxDraw(me))) return 0;
    Dat_hdl pages = 0;
    if (!call(JuxGetList(me, &pages))) return 0;
    if (!for_each(pages, [&](Dat_hdl p) {
            if (p == current) return Walk::Next;
            return call(JuxUpdate(p)) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    return current ? call(JuxSetVisible(current, 1)) : 1;
}

static int16_t update_bookpage(Jux_BookPage *pg) {
    JUX_NAMED("BookPage");
    return call(JuxUpdate(pg->tab));
}

namespace jux {

void notebook_init() {
    op::JuxUpdateSupport.add<update_notebook>();
    op::JuxUpdateSupport.add<update_bookpage>();
    op::JuxSelect.add<select_notebook>();
}

}  // namespace jux
