// Finding objects, groups, owners and partners: the Owner part's owner,
// partner and free flag, the connection of a control with a menu item, the
// control group that holds a control, the searches through the nested
// groups of a window by native handle and by class, the document and menu
// bar of a window, command ids, and small flags of widgets, groups and
// texts (selection mode, AbortMD, clipping, pitch).
#include "jux_props_internal.h"

#include "win/windows.h"

using namespace jux;

// ---------------------------------------------------------------------
// The Owner part

static int16_t set_owner(Jux_Owner *o, Dat_hdl owner) {
    o->owner = owner;
    return 1;
}

static int16_t get_owner(Jux_Owner *o, Dat_hdl *out) {
    *out = o->owner;
    return 1;
}

static int16_t set_partner(Jux_Owner *o, Dat_hdl partner, int16_t kind) {
    o->partner_kind = kind;
    o->partner = partner;
    return 1;
}

static int16_t get_partner(Jux_Owner *o, Dat_hdl *out) {
    *out = o->partner;
    return 1;
}

static int16_t set_free(Jux_Owner *o, int16_t flag) {
    o->free = flag;
    return 1;
}

static int16_t get_free(Jux_Owner *o, int16_t *out) {
    *out = o->free;
    return 1;
}

// The item and the object name each other with kind 1, so that freeing
// either makes the other forget it.  An object without an Owner part
// could not forget the item, which would then name a freed object: it is
// refused before anything is linked.
static int16_t connect(Jux_MenuItem *item, Dat_hdl obj) {
    Dat_hdl probe = 0;
    if (!call(JuxGetPartner(obj, &probe))) return 0;
    if (!call(JuxSetPartner(self(item), obj, 1))) return 0;
    return call(JuxSetPartner(obj, self(item), 1));
}

// ---------------------------------------------------------------------
// JuxGetCtrlGroup

// The group of g's tree whose list holds t, depth first in list order,
// into *out (which the caller has cleared).
static int16_t find_holder(Dat_hdl g, Dat_hdl t, Dat_hdl *out) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(g, &list))) return 0;
    return for_each(list, [&](Dat_hdl m) {
        if (m == t) {
            *out = g;
            return Walk::Stop;
        }
        if (typeval_of(m) == JUX_TV_CTRLGROUP) {
            if (!call(find_holder(m, t, out))) return Walk::Fail;
            if (*out) return Walk::Stop;
        }
        return Walk::Next;
    });
}

static int16_t ctrlgroup_group(Jux_CtrlGroup *g, Dat_hdl *out, int16_t) {
    *out = self(g);
    return 1;
}

static int16_t ctrlgroup_window(Jux_Window *w, Dat_hdl *out, int16_t) {
    *out = w->ctrl_group;
    return 1;
}

// Direct: the group the control was made in; else the group of the
// window's tree that holds the control.
// The group of the page shown; a notebook without pages leaves 0.
static int16_t ctrlgroup_notebook(Jux_NoteBook *nb, Dat_hdl *out, int16_t direct) {
    Dat_hdl page = 0;
    int16_t flag = 0;
    if (!call(JuxCurElem(self(nb), &page, &flag))) return 0;
    return page ? call(JuxGetCtrlGroup(page, out, direct)) : 1;
}

static int16_t ctrlgroup_widget(Jux_Widget *g, Dat_hdl *out, int16_t direct) {
    if (direct) {
        *out = g->container;
        return 1;
    }
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(self(g), &window))) return 0;
    if (!window) return 1;
    Dat_hdl top = 0;
    if (!call(JuxGetCtrlGroup(window, &top, 0))) return 0;
    return call(find_holder(top, g->control, out));
}

// ---------------------------------------------------------------------
// Control groups

static int16_t get_parent_group(Jux_CtrlGroup *g, Dat_hdl *out) {
    *out = g->parent_group;
    return 1;
}

static int16_t scroll_group_of(Dat_hdl selected, Dat_hdl *out) {
    *out = selected;
    return 1;
}

static int16_t set_clipping(Jux_CtrlGroup *g, int16_t flag) {
    g->clipping = flag;
    return 1;
}

// The member of the group (or, recursively, of its nested groups) whose
// native handle is h; the output is written only on a match.  No control
// has the native handle 0 (drawn controls keep 0 there): it finds nothing.
static int16_t find_hdl(Jux_CtrlGroup *g, uint32_t h, int16_t recursive, Dat_hdl *out) {
    if (!h) return 1;
    Dat_hdl list = 0;
    if (!call(JuxGetList(self(g), &list))) return 0;
    return for_each(list, [&](Dat_hdl m) {
        uint32_t native = 0;
        if (!call(JuxGetHdl(m, &native))) return Walk::Fail;
        if (native == h) {
            *out = m;
            return Walk::Stop;
        }
        if (recursive && typeval_of(m) == JUX_TV_CTRLGROUP) {
            Dat_hdl found = 0;
            if (!call(JuxFindHdl(m, h, recursive, &found))) return Walk::Fail;
            if (found) {
                *out = found;
                return Walk::Stop;
            }
        }
        return Walk::Next;
    });
}

// Every member of the class at any depth, in depth-first list order,
// appended to the result unless it is there already.
static int16_t find_class_members(Jux_CtrlGroup *g, uint16_t typeval, Dat_hdl result) {
    Dat_hdl list = 0;
    if (!call(JuxGetList(self(g), &list))) return 0;
    return for_each(list, [&](Dat_hdl m) {
        uint16_t t = typeval_of(m);
        if (t == typeval && !call(obj_objsapp_(result, m))) return Walk::Fail;
        if (t == JUX_TV_CTRLGROUP && !call(JuxFindClass(m, typeval, result))) return Walk::Fail;
        return Walk::Next;
    });
}

// ---------------------------------------------------------------------
// Widget flags

static int16_t set_sel_mode(Jux_Widget *g, uint8_t mode) {
    g->sel_mode = mode;
    return 1;
}

static int16_t get_sel_mode(Jux_Widget *g, uint8_t *out) {
    *out = g->sel_mode;
    return 1;
}

static int16_t set_abort_md(Jux_Widget *g, int16_t flag) {
    g->abort_md = flag;
    return 1;
}

// ---------------------------------------------------------------------
// Documents, pitch and menu bars

static int16_t document_window(Jux_Window *w, Dat_hdl *out) { return call(JuxGetDocument(w->window_group, out)); }

static int16_t document_windowgroup(Jux_WindowGroup *g, Dat_hdl *out) {
    *out = g->document;
    return 1;
}

static int16_t set_pitch_text(Jux_Text *t, int16_t x, int16_t y) {
    t->pitch[0] = x;
    t->pitch[1] = y;
    return 1;
}

static int16_t get_pitch_text(Jux_Text *t, int16_t *x, int16_t *y) {
    *x = t->pitch[0];
    *y = t->pitch[1];
    return 1;
}

// The window shows the bar: each names the other and the native bar goes
// under the window's caption.  A bar the window showed before, and a
// window the bar was attached to before, no longer name it.
static int16_t set_menubar(Jux_Window *w, Dat_hdl bar) {
    Dat_hdl me = self(w);
    auto *b = JUX_PTR_OF(Jux_MenuBar, bar);
    if (!b) return 0;
    if (b->window && b->window != me)
        if (auto *old = static_cast<Jux_Window *>(dat__peek(b->window));
            old && old->hdr.typeval == JUX_TV_WINDOW && old->menu_bar == bar) {
            old->menu_bar = 0;
            if (old->hwnd && win::GetMenu(old->hwnd) == b->native) win::SetMenu(old->hwnd, 0);
        }
    if (w->menu_bar && w->menu_bar != bar)
        if (auto *prev = static_cast<Jux_MenuBar *>(dat__peek(w->menu_bar));
            prev && prev->hdr.typeval == JUX_TV_MENUBAR && prev->window == me)
            prev->window = 0;
    w->menu_bar = bar;
    b->window = me;
    win::SetMenu(w->hwnd, b->native);
    return call(JuxUpdate(bar));
}

static int16_t set_pitch_picture(Jux_Picture *p, int16_t x, int16_t y) {
    p->pitch_x = x;
    p->pitch_y = y;
    return 1;
}

static int16_t get_pitch_picture(Jux_Picture *p, int16_t *x, int16_t *y) {
    *x = p->pitch_x;
    *y = p->pitch_y;
    return 1;
}

static int16_t menubar_window(Jux_Window *w, Dat_hdl *out) {
    *out = w->menu_bar;
    return 1;
}

static int16_t menubar_menu(Jux_Menu *m, Dat_hdl *out) {
    *out = m->menu_bar;
    return 1;
}

static int16_t id_menu(Jux_Menu *m, int32_t *out) {
    *out = (int16_t)m->position;
    return 1;
}

static int16_t id_item(Jux_MenuItem *it, int32_t *out) {
    *out = (int16_t)it->id;
    return 1;
}

// ---------------------------------------------------------------------

namespace jux::op {
OneClass<Jux_Owner, Dat_hdl> JuxSetOwner{"JuxSetOwner", set_owner};
OneClass<Jux_Owner, Dat_hdl *> JuxGetOwner{"JuxGetOwner", get_owner};
OneClass<Jux_Owner, Dat_hdl, int16_t> JuxSetPartner{"JuxSetPartner", set_partner};
OneClass<Jux_Owner, Dat_hdl *> JuxGetPartner{"JuxGetPartner", get_partner};
OneClass<Jux_MenuItem, Dat_hdl> JuxConnect{"JuxConnect", connect};
OneClass<Jux_Owner, int16_t> JuxSetFree{"JuxSetFree", set_free};
OneClass<Jux_Owner, int16_t *> JuxGetFree{"JuxGetFree", get_free};
Operation<Dat_hdl *, int16_t> JuxGetCtrlGroup{"JuxGetCtrlGroup",
                                              {JUX_BODY(ctrlgroup_group), JUX_BODY(ctrlgroup_window),
                                               JUX_BODY(ctrlgroup_notebook), JUX_BODY(ctrlgroup_widget)}};
OneClass<Jux_CtrlGroup, Dat_hdl *> JuxGetParentCtrlGroup{"JuxGetParentCtrlGroup", get_parent_group};
SingleOperation<Dat_hdl *> JuxGetScrollGroup{"JuxGetScrollGroup", {JUX_TV_SCROLLGROUP}, common<scroll_group_of>()};
OneClass<Jux_CtrlGroup, int16_t> JuxSetClipping{"JuxSetClipping", set_clipping};
OneClass<Jux_CtrlGroup, uint32_t, int16_t, Dat_hdl *> JuxFindHdl{"JuxFindHdl", find_hdl};
OneClass<Jux_CtrlGroup, uint16_t, Dat_hdl> JuxFindClass{"JuxFindClass", find_class_members};
OneClass<Jux_Widget, uint8_t> JuxSetSelMode{"JuxSetSelMode", set_sel_mode};
OneClass<Jux_Widget, uint8_t *> JuxGetSelMode{"JuxGetSelMode", get_sel_mode};
OneClass<Jux_Widget, int16_t> JuxSetAbortMD{"JuxSetAbortMD", set_abort_md};
Operation<Dat_hdl *> JuxGetDocument{"JuxGetDocument", {JUX_BODY(document_window), JUX_BODY(document_windowgroup)}};
Operation<int16_t, int16_t> JuxSetPitch{"JuxSetPitch",
                                        {JUX_BODY(set_pitch_text), JUX_BODY(set_pitch_picture),
                                         listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_POPLBOX, "PopLBox")}};
Operation<int16_t *, int16_t *> JuxGetPitch{"JuxGetPitch",
                                            {JUX_BODY(get_pitch_text), JUX_BODY(get_pitch_picture),
                                             listed(JUX_TV_LISTBOX, "ListBox"),
                                             listed(JUX_TV_POPLBOX, "PopLBox")}};
OneClass<Jux_Window, Dat_hdl> JuxSetMenuBar{"JuxSetMenuBar", set_menubar};
Operation<Dat_hdl *> JuxGetMenuBar{"JuxGetMenuBar", {JUX_BODY(menubar_window), JUX_BODY(menubar_menu)}};
Operation<int32_t *> JuxGetId{"JuxGetId", {JUX_BODY(id_menu), JUX_BODY(id_item)}};
}  // namespace jux::op

extern "C" int16_t JuxSetOwner(Dat_hdl obj, Dat_hdl owner) { return op::JuxSetOwner(obj, owner); }
extern "C" int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetOwner(obj, out); }
extern "C" int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind) {
    return op::JuxSetPartner(obj, partner, kind);
}
extern "C" int16_t JuxGetPartner(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetPartner(obj, out); }
extern "C" int16_t JuxConnect(Dat_hdl item, Dat_hdl obj) { return op::JuxConnect(item, obj); }
extern "C" int16_t JuxSetFree(Dat_hdl obj, int16_t flag) { return op::JuxSetFree(obj, flag); }
extern "C" int16_t JuxGetFree(Dat_hdl obj, int16_t *out) { return op::JuxGetFree(obj, out); }
extern "C" int16_t JuxGetCtrlGroup(Dat_hdl obj, Dat_hdl *out, int16_t direct) {
    return op::JuxGetCtrlGroup.run(
        obj, [&] { *out = 0; }, out, direct);
}
extern "C" int16_t JuxGetParentCtrlGroup(Dat_hdl group, Dat_hdl *out) {
    return op::JuxGetParentCtrlGroup(group, out);
}
extern "C" int16_t JuxGetScrollGroup(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetScrollGroup(obj, out); }
extern "C" int16_t JuxSetClipping(Dat_hdl group, int16_t flag) { return op::JuxSetClipping(group, flag); }
extern "C" int16_t JuxFindHdl(Dat_hdl group, uint32_t native, int16_t recursive, Dat_hdl *out) {
    return op::JuxFindHdl(group, native, recursive, out);
}
extern "C" int16_t JuxFindClass(Dat_hdl group, uint16_t typeval, Dat_hdl result) {
    return op::JuxFindClass(group, typeval, result);
}
extern "C" int16_t JuxSetSelMode(Dat_hdl obj, uint8_t mode) { return op::JuxSetSelMode(obj, mode); }
extern "C" int16_t JuxGetSelMode(Dat_hdl obj, uint8_t *out) { return op::JuxGetSelMode(obj, out); }
extern "C" int16_t JuxSetAbortMD(Dat_hdl obj, int16_t flag) { return op::JuxSetAbortMD(obj, flag); }
extern "C" int16_t JuxGetDocument(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetDocument(obj, out); }
extern "C" int16_t JuxSetPitch(Dat_hdl obj, int16_t x, int16_t y) { return op::JuxSetPitch(obj, x, y); }
extern "C" int16_t JuxGetPitch(Dat_hdl obj, int16_t *x, int16_t *y) { return op::JuxGetPitch(obj, x, y); }
extern "C" int16_t JuxSetMenuBar(Dat_hdl window, Dat_hdl bar) { return op::JuxSetMenuBar(window, bar); }
extern "C" int16_t JuxGetMenuBar(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetMenuBar(obj, out); }
extern "C" int16_t JuxGetId(Dat_hdl obj, int32_t *out) {
    return op::JuxGetId.run(
        obj, [&] { *out = 0; }, out);
}
