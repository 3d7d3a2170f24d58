// Widgets (the part every control has), control groups with the window's
// focus list, documents and their files' kinds.
#include "jux_event_internal.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// Builds and frees the widget part that holds a control's bounds and switches, the groups that
// list controls, and documents with their file kinds. A group makes its own widget, owner and
// member list; a group that is not nested also gets a focus list. That list is rebuilt by walking
// the group's members recursively, when a refresh is asked for or another group of the window is
// freed. Refreshing a nested group goes through its window to the top group. Documents own a
// content object and a folder string, and can be cloned, unlike widgets and groups.
static const Obj_typeval kWidgetParents[] = {JUX_TV_SYMBOL, (Obj_typeval)JUX_NOCLASS};
static const ClassDef &widget_def() {
    static const ClassDef def = {
        JUX_TV_WIDGET, "_N_Widget", _F_Widget, _C_Widget, kWidgetParents, (uint16_t)sizeof(Jux_Widget), 0};
    return def;
}

// The container may be a window or a group. A window is replaced by its top group, so the
// container field ends up naming a group; a group passes on the window it belongs to. Other
// classes fail.
extern "C" Dat_hdl _N_Widget(Dat_hdl hdl, const char *name, const char *info, Dat_hdl container, uint8_t look,
                             Dat_hdl control, uint32_t native, int16_t left, int16_t right, int16_t top,
                             int16_t bottom, int16_t get_focus, int16_t visible, int16_t enabled) {
    auto *g = construct<Jux_Widget>(widget_def(), hdl);
    if (!g) return 0;
    g->control = control;
    g->native = native;
    g->bounds = {left, right, top, bottom};
    g->container = container;
    if (own_class(container) == JUX_TV_WINDOW) {
        g->window = container;
        Dat_hdl top_group = 0;
        JUX_STEP("_N_Widget", JuxGetCtrlGroup(container, &top_group, 1));
        g->container = top_group;
    } else {
        auto *c = JUX_PTR(Jux_CtrlGroup, container, "_N_Widget", JUX_TV_CTRLGROUP);
        if (!c) {
            DBG_CALLERR("_N_Widget");
            return 0;
        }
        g->window = c->window;
    }
    g->state = 0;
    g->enabled = enabled;
    g->visible = visible;
    g->sel_mode = 0;
    g->mode = 0;
    g->dimmed = 0;
    g->get_focus = get_focus;
    g->abort_md = 1;
    g->look = look;
    g->upd_priority = 5;
    g->focus_set = 0;
    g->txtfocus_set = 0;
    g->want_offscreen = 0;
    g->load_offscreen = 1;
    g->set_focus = 1;
    // The update area is the bounds widened by 10 on each side, with left and top held at 0 or
    // more. Bounds of left 3, right 50, top 5, bottom 20 give 0, 60, 0, 30.
    g->update_bounds = {(int16_t)(left - 10), (int16_t)(right + 10), (int16_t)(top - 10), (int16_t)(bottom + 10)};
    if (g->update_bounds.left < 0) g->update_bounds.left = 0;
    if (g->update_bounds.top < 0) g->update_bounds.top = 0;
    // A null or empty name still gets a symbol, under a stand-by name, so the rest of the code can
    // count on the widget having one.
    const char *sym = name && *name ? name : "_unused_";
    JUX_STEP("_N_Widget", JuxCreateSymbol(jux_application.hdl, sym, info ? info : "", control, &g->symbol));
    return hdl;
}

extern "C" int16_t _F_Widget(void *data) {
    if (!free_once(data)) return 1;
    auto *g = static_cast<Jux_Widget *>(data);
    // The window and the application may both name this control as focused. Both are cleared, or
    // they would keep the handle of a freed control. The class is checked first because the window
    // handle may no longer name a window.
    if (g->window && own_class(g->window) == JUX_TV_WINDOW)
        if (Jux_Window *w = window_rec(g->window, "_F_Widget"); w && w->focused == g->control) w->focused = 0;
    if (Jux_Application *a = app(); a && a->focused == g->control) a->focused = 0;
    JUX_STEP("_F_Widget", jux_free_(g->symbol));
    g->symbol = 0;
    return 1;
}

// Widgets cannot be copied: the call sets an error and returns 0.
extern "C" int16_t _C_Widget(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_Widget", "cloning not implemented!");
    return 0;
}

// ---------------------------------------------------------------------
// Control groups.

static const Obj_typeval kGroupParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_LST, JUX_TV_WINDOW,
                                            (Obj_typeval)JUX_NOCLASS};
static const ClassDef &group_def() {
    static const ClassDef def = {JUX_TV_CTRLGROUP,
                                 "_N_CtrlGroup",
                                 _F_CtrlGroup,
                                 _C_CtrlGroup,
                                 kGroupParents,
                                 (uint16_t)sizeof(Jux_CtrlGroup),
                                 0};
    return def;
}

#define GROUP_STEP(expr) JUX_STEP("_N_CtrlGroup", expr)

// A nested group joins its container's member list and has no focus list. One that is not nested
// gets a focus list and no parent, and its container argument has no effect.
extern "C" Dat_hdl _N_CtrlGroup(Dat_hdl hdl, const char *name, Dat_hdl container, int16_t nested, Dat_hdl window,
                                uint8_t look, int16_t left, int16_t right, int16_t top, int16_t bottom,
                                int16_t visible) {
    auto *g = construct<Jux_CtrlGroup>(group_def(), hdl);
    if (!g) return 0;
    Jux_Window *w = window_rec(window, "_N_CtrlGroup");
    if (!w) {
        DBG_CALLERR("_N_CtrlGroup");
        return 0;
    }
    // This must be set before the widget is made: the group passes itself as the widget's
    // container, and _N_Widget reads the window from the group's record.
    g->window = window;
    // A group without a name starts disabled.
    int16_t enabled = name && *name ? 1 : 0;
    GROUP_STEP(g->widget = make_obj<Jux_Widget>("_N_CtrlGroup", [&](Dat_hdl h) {
                   return _N_Widget(h, name, "", hdl, look, hdl, 0, left, right, top, bottom, 0, visible, enabled);
               }));
    // These two calls turn round the defaults that _N_Widget has just set.
    GROUP_STEP(JuxSetWantOffscreen(g->widget, 1));
    GROUP_STEP(JuxSetLoadOffscreen(g->widget, 0));
    // Naming the window as owner is what lets an enclosing group recognise this one as a member to
    // free with itself.
    GROUP_STEP(g->owner = make_obj<Jux_Owner>("_N_CtrlGroup", [&](Dat_hdl h) { return _N_Owner(h, window); }));
    GROUP_STEP(g->lst = make_obj<Jux_Lst>("_N_CtrlGroup", _N_Lst));
    g->focus_list = 0;
    g->clipping = 1;
    // A nested group given no container goes into the window's top group.
    if (!container) container = w->ctrl_group;
    if (!nested) {
        GROUP_STEP(g->focus_list = make_obj<Jux_Lst>("_N_CtrlGroup", _N_Lst));
        g->parent_group = 0;
    } else {
        GROUP_STEP(JuxApp(container, hdl));
        g->parent_group = container;
    }
    g->want_visible = 0;
    return hdl;
}

#define FREEG_STEP(expr) JUX_STEP("_F_CtrlGroup", expr)

// Frees the members owned by the window, then the group's own parts, and last brings the window's
// focus list up to date.
extern "C" int16_t _F_CtrlGroup(void *data) {
    if (!free_once(data)) return 1;
    auto *g = static_cast<Jux_CtrlGroup *>(data);
    Dat_hdl me = self(g);
    // The members the window owns go with the group; the free takes each
    // out of the list, so the walk starts over after every one.
    if (auto *l = JUX_PTR(Jux_Lst, g->lst, "_F_CtrlGroup", JUX_TV_LST)) {
        for (bool again = true; again;) {
            again = false;
            Dat_hdl found = 0;
            FREEG_STEP(walk(l->list, "_F_CtrlGroup", [&](Dat_hdl m) {
                Dat_hdl owner = 0;
                void *md = dat__tmp(m);
                // A member without an owner part keeps owner 0, so it is passed over and not freed
                // here.
                if (md && part_slot(md, JUX_TV_OWNER) && !JuxGetOwner(m, &owner)) return Walk::Fail;
                if (owner && owner == g->window) {
                    found = m;
                    return Walk::Stop;
                }
                return Walk::Next;
            }));
            if (found) {
                FREEG_STEP(jux_free_(found));
                int16_t still = 0;
                // A member still listed after its free would be met again by the next walk, so it
                // is taken out by hand.
                FREEG_STEP(obj_objs_find_(l->list, found, &still));
                if (still) FREEG_STEP(obj_objsdel_(l->list, found));
                again = true;
            }
        }
    }
    FREEG_STEP(jux_free_(g->widget));
    FREEG_STEP(jux_free_(g->owner));
    FREEG_STEP(jux_free_(g->lst));
    FREEG_STEP(jux_free_(g->focus_list));
    g->widget = g->owner = g->lst = g->focus_list = 0;
    if (g->window && own_class(g->window) == JUX_TV_WINDOW) {
        Jux_Window *w = window_rec(g->window, "_F_CtrlGroup");
        // The top group's focus list may still name controls that went with this group, so it is
        // rebuilt. The top group skips this for itself, since its own focus list has just been
        // freed.
        if (w && w->ctrl_group && w->ctrl_group != me) FREEG_STEP(jux_rebuild_focuslist_(w->ctrl_group, 0, 0));
    }
    return 1;
}

extern "C" int16_t _C_CtrlGroup(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_CtrlGroup", "cloning not implemented!");
    return 0;
}

// ---------------------------------------------------------------------
// The focus list: the Tab order of the whole window, depth first through
// the nested groups, hidden notebook pages left out.

#define FOCUS_STEP(expr) JUX_STEP("jux_rebuild_focuslist_", expr)

// Adds the controls of a list to the focus list, calling itself for a group in the place where the
// group stands. A list of A, a group holding B and C, then D gives A, B, C, D. The groups
// themselves are not added, and a failure at any depth ends the whole walk.
static int16_t collect_focus(Dat_hdl focus, Dat_hdl list) {
    return walk(list, "jux_rebuild_focuslist_", [&](Dat_hdl e) {
        auto fail = [] {
            DBG_CALLERR("jux_rebuild_focuslist_");
            return Walk::Fail;
        };
        if (own_class(e) == JUX_TV_CTRLGROUP) {
            Dat_hdl partner = 0;
            if (!JuxGetPartner(e, &partner)) return fail();
            if (partner && own_class(partner) == JUX_TV_BOOKPAGE) {
                auto *page = JUX_PTR(Jux_BookPage, partner, "jux_rebuild_focuslist_", JUX_TV_BOOKPAGE);
                if (!page) return Walk::Fail;
                int16_t state = 0, prev = 0;
                if (!JuxGetUState(page->tab, &state, &prev)) return fail();
                // Leaving here skips the page's whole group, including the groups nested in it.
                if (state != 2) return Walk::Next;
            }
            Dat_hdl inner = 0;
            if (!JuxGetList(e, &inner)) return fail();
            return collect_focus(focus, inner) ? Walk::Next : Walk::Fail;
        }
        int16_t takes = 0, dimmed = 0, visible = 0;
        if (!JuxGetGetFocus(e, &takes) || !JuxGetDimmed(e, &dimmed) || !JuxGetVisible(e, &visible)) return fail();
        // A control must take the focus, be visible and not be dimmed; failing one of these keeps
        // it out of the Tab order without being an error.
        if (takes && !dimmed && visible && !JuxApp(focus, e)) return fail();
        return Walk::Next;
    });
}

extern "C" int16_t jux_rebuild_focuslist_(Dat_hdl group, Dat_hdl, int16_t restrict_tabs) {
    auto *g = JUX_PTR(Jux_CtrlGroup, group, "jux_rebuild_focuslist_", JUX_TV_CTRLGROUP);
    if (!g) {
        DBG_CALLERR("jux_rebuild_focuslist_");
        return 0;
    }
    // Nested groups have no focus list, so for them there is nothing to do and the call succeeds.
    if (!g->focus_list) return 1;
    Dat_hdl list = 0;
    FOCUS_STEP(JuxGetList(group, &list));
    int32_t enr = -1;
    FOCUS_STEP(JuxGetEnr(g->focus_list, &enr));
    // The current control is remembered by handle, not by position, because positions may shift in
    // the rebuild. It has to be read before the list is cleared.
    Dat_hdl remembered = 0;
    if (enr >= 0) FOCUS_STEP(JuxElem(g->focus_list, enr, &remembered));
    FOCUS_STEP(JuxClrLst(g->focus_list));
    FOCUS_STEP(collect_focus(g->focus_list, list));
    if (restrict_tabs) {
        Dat_hdl flist = 0;
        FOCUS_STEP(JuxGetList(g->focus_list, &flist));
        FOCUS_STEP(walk(flist, "jux_rebuild_focuslist_", [&](Dat_hdl e) {
            // The restricted list keeps user controls whose ident contains "mtab" after a space.
            // "ID-Edit mtab" stays, while "ID-mtab" goes because the space is part of the search.
            bool keep = false;
            if (own_class(e) == JUX_TV_USERCTRL) {
                char ident[33] = "";
                if (!JuxGetIdent(e, ident)) return Walk::Fail;
                keep = std::strstr(ident, " mtab") != nullptr;
            }
            if (!keep && !obj_objsdel_(flist, e)) return Walk::Fail;
            return Walk::Next;
        }));
    }
    // The search comes after the filter, so the position counts in the final list. With A, B, C, D
    // and C current at 2, dimming B leaves A, C, D and C is found at 1. If the control is gone,
    // the position falls back to 0.
    int32_t pos = -1;
    FOCUS_STEP(JuxFindObj(g->focus_list, remembered, &pos));
    FOCUS_STEP(JuxSetEnr(g->focus_list, pos >= 0 ? pos : 0));
    return 1;
}

// Works from any group of the window: the rebuild is always done on the window's top group. A
// group without a window has nothing to refresh and succeeds.
static int16_t refresh(Jux_CtrlGroup *g, int16_t restrict_tabs) {
    Dat_hdl window = 0;
    JUX_STEP("CtrlGroup", JuxGetWindow(self(g), &window));
    if (!window) return 1;
    Dat_hdl top = 0;
    JUX_STEP("CtrlGroup", JuxGetCtrlGroup(window, &top, 1));
    JUX_STEP("CtrlGroup", jux_rebuild_focuslist_(top, 0, restrict_tabs));
    return 1;
}
static int16_t refresh_plain(Jux_CtrlGroup *g) { return refresh(g, 0); }
// The restriction is not stored. The next plain refresh, or the rebuild after a nested group is
// freed, brings the full Tab order back.
static int16_t refresh_tabs(Jux_CtrlGroup *g) { return refresh(g, 1); }

namespace jux::op {
Operation<> JuxRefresh("JuxRefresh", {JUX_TYPED(JUX_TV_CTRLGROUP, "CtrlGroup", refresh_plain)});
}  // namespace jux::op

extern "C" int16_t JuxRefresh(Dat_hdl group) {
    auto &op = jux::op::JuxRefresh;
    return op(group);
}
namespace jux::op {
Operation<> JuxRefreshMacBookP("JuxRefreshMacBookP", {JUX_TYPED(JUX_TV_CTRLGROUP, "CtrlGroup", refresh_tabs)});
}  // namespace jux::op

extern "C" int16_t JuxRefreshMacBookP(Dat_hdl group) {
    auto &op = jux::op::JuxRefreshMacBookP;
    return op(group);
}

// Stores the value as given, with no range check and no redraw.
static int16_t set_mode(Jux_Widget *g, int16_t mode) {
    g->mode = mode;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetMode("JuxSetMode", {JUX_TV_WIDGET}, JUX_SINGLE(set_mode));
}  // namespace jux::op

extern "C" int16_t JuxSetMode(Dat_hdl obj, int16_t mode) {
    auto &op = jux::op::JuxSetMode;
    return op(obj, mode);
}
static int16_t get_mode(Jux_Widget *g, int16_t *out) {
    *out = g->mode;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t *> JuxGetMode("JuxGetMode", {JUX_TV_WIDGET}, JUX_SINGLE(get_mode));
}  // namespace jux::op

extern "C" int16_t JuxGetMode(Dat_hdl obj, int16_t *out) {
    auto &op = jux::op::JuxGetMode;
    return op(obj, out);
}

// ---------------------------------------------------------------------
// Documents and the kinds of their files.

static const Obj_typeval kDocParents[] = {JUX_TV_STR, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};
static const ClassDef &doc_def() {
    static const ClassDef def = {
        JUX_TV_DOCUMENT, "_N_Document", _F_Document, _C_Document, kDocParents, (uint16_t)sizeof(Jux_Document), 0};
    return def;
}

// The owner starts with no content object. Whatever it names later belongs to the document and is
// freed with it, unlike a group's owner, which names the window the group lives in.
extern "C" Dat_hdl _N_Document(Dat_hdl hdl, const char *name, const char *folder) {
    auto *d = construct<Jux_Document>(doc_def(), hdl);
    if (!d) return 0;
    JUX_STEP("_N_Document", d->folder = make_obj<Jux_Str>("_N_Document", [&](Dat_hdl h) {
                                return _N_Str(h, folder ? folder : "", hdl);
                            }));
    JUX_STEP("_N_Document",
             d->owner = make_obj<Jux_Owner>("_N_Document", [](Dat_hdl h) { return _N_Owner(h, 0); }));
    copy_text(d->name, name, JUX_NAME_SIZE - 1);
    return hdl;
}

extern "C" int16_t _F_Document(void *data) {
    if (!free_once(data)) return 1;
    auto *d = static_cast<Jux_Document *>(data);
    Dat_hdl content = 0;
    // The content is reachable through the owner alone, so its handle is read before the owner is
    // freed.
    JUX_STEP("_F_Document", JuxGetOwner(d->owner, &content));
    JUX_STEP("_F_Document", jux_free_(content));
    JUX_STEP("_F_Document", jux_free_(d->owner));
    JUX_STEP("_F_Document", jux_free_(d->folder));
    d->owner = d->folder = 0;
    return 1;
}

// The copy gets a clone of the content object, an Owner naming it and a
// clone of the folder; a failure leaves the copy without the parts not
// made, so that it never frees the source's.
extern "C" int16_t _C_Document(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *d = static_cast<Jux_Document *>(data);
    Dat_hdl content = 0;
    // The handles in the new record are still the source's. They are saved and set to 0 before the
    // first step that can fail.
    Dat_hdl src_owner = d->owner, src_folder = d->folder;
    d->owner = d->folder = 0;
    JUX_STEP("_C_Document", JuxGetOwner(src_owner, &content));
    Dat_hdl copy = 0;
    // A document without content is copied with an owner that names 0.
    if (content) JUX_STEP("_C_Document", copy = obj__clone(content));
    JUX_STEP("_C_Document",
             d->owner = make_obj<Jux_Owner>("_C_Document", [&](Dat_hdl h) { return _N_Owner(h, copy); }));
    JUX_STEP("_C_Document", d->folder = obj__clone(src_folder));
    return 1;
}

static const ClassDef &filespec_def() {
    static const ClassDef def = {
        JUX_TV_FILESPEC, "_N_FileSpec", _F_FileSpec, _C_FileSpec, kNoParents, (uint16_t)sizeof(Jux_FileSpec), 0};
    return def;
}

extern "C" Dat_hdl _N_FileSpec(Dat_hdl hdl, const char *filter, uint32_t value1, uint32_t value2) {
    auto *f = construct<Jux_FileSpec>(filespec_def(), hdl);
    if (!f) return 0;
    copy_text(f->filter, filter, JUX_NAME_SIZE - 1);
    f->value1 = value1;
    f->value2 = value2;
    return hdl;
}

// The record holds no handles to other objects, so there are no parts to free.
extern "C" int16_t _F_FileSpec(void *data) {
    free_once(data);
    return 1;
}

// The filter text and both values lie in the record itself, so nothing beyond the common clone
// step is needed.
extern "C" int16_t _C_FileSpec(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}
