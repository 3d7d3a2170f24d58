// Owners and partners, control groups and the searches through them, and
// the lists of Lst parts.
#include "jux_props_internal.h"

using namespace jux;

// Follows the links between objects: owner and partner, the control group around a control, the
// document behind a window, and the members of object lists. The group searches go depth first,
// using walk over a group's list and calling themselves for nested groups; the callback's Walk
// value continues, ends or fails the walk. A widget's group is found by starting at its window's
// top group, so that path runs through several of the entry points here. Handlers return 0 on
// failure, and "not found" is a success told by the result value or by an untouched result.
static int16_t set_owner(Jux_Owner *o, Dat_hdl owner) {
    // Only this side of the link is written; the owner object and the partner field are not
    // touched.
    o->owner = owner;
    return 1;
}
namespace jux::op {
SingleOperation<Dat_hdl> JuxSetOwner("JuxSetOwner", {JUX_TV_OWNER}, JUX_SINGLE(set_owner));
}  // namespace jux::op

extern "C" int16_t JuxSetOwner(Dat_hdl obj, Dat_hdl owner) {
    auto &op = jux::op::JuxSetOwner;
    return op(obj, owner);
}
static int16_t get_partner(Jux_Owner *o, Dat_hdl *out) {
    *out = o->partner;
    return 1;
}
namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetPartner("JuxGetPartner", {JUX_TV_OWNER}, JUX_SINGLE(get_partner));
}  // namespace jux::op

extern "C" int16_t JuxGetPartner(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetPartner;
    return op(obj, out);
}
// The handle of the Widget object or part that the selection found.
static int16_t widget_of(Dat_hdl selected, Dat_hdl *o) {
    *o = selected;
    return 1;
}
namespace jux::op {
// This handler takes the selected handle itself, where the JUX_SINGLE handlers take a pointer to
// the record.
SingleOperation<Dat_hdl *> JuxGetWidget("JuxGetWidget", {JUX_TV_WIDGET}, common<widget_of>());
}  // namespace jux::op

extern "C" int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetWidget;
    return op(obj, out);
}

// ---------------------------------------------------------------------
// Control groups.

// The group of g's tree whose list holds t (depth first), into *o.
static int16_t find_holder(Dat_hdl g, Dat_hdl t, Dat_hdl *o, const char *caller) {
    Dat_hdl list = 0;
    JUX_STEP(caller, JuxGetList(g, &list));
    return walk(list, caller, [&](Dat_hdl m) {
        // The member is compared before it is entered, so a nested group is itself found in its
        // parent. If top holds A and G, and G holds B, a search for B gives G and a search for G
        // gives top.
        if (m == t) {
            *o = g;
            return Walk::Stop;
        }
        if (own_class(m) == JUX_TV_CTRLGROUP) {
            if (!find_holder(m, t, o, caller)) return Walk::Fail;
            // A result other than 0 is the sign that the nested search succeeded, so *o must be 0
            // when the outermost call begins; JuxGetCtrlGroup sees to that.
            if (*o) return Walk::Stop;
        }
        return Walk::Next;
    });
}

// A group answers with itself, not with the group around it; JuxGetParentCtrlGroup gives that one.
// The direct switch makes no difference here.
static int16_t ctrlgroup_group(Jux_CtrlGroup *g, Dat_hdl *out, int16_t) {
    *out = self(g);
    return 1;
}
static int16_t ctrlgroup_window(Jux_Window *w, Dat_hdl *out, int16_t) {
    *out = w->ctrl_group;
    return 1;
}
// With direct set, the stored container is returned as it is. Otherwise the window's group tree is
// searched for the group whose list really holds the control.
static int16_t ctrlgroup_widget(Jux_Widget *g, Dat_hdl *out, int16_t direct) {
    if (direct) {
        *out = g->container;
        return 1;
    }
    Dat_hdl window = 0;
    JUX_STEP("Widget", JuxGetWindow(self(g), &window));
    // A widget without a window gets 0 as its group, and the call still succeeds.
    if (!window) return 1;
    Dat_hdl top = 0;
    JUX_STEP("Widget", JuxGetCtrlGroup(window, &top, 0));
    // The search uses the control's handle, because that is what the member lists are compared
    // with, not the Widget part's. A control that is not in the tree leaves the answer at 0.
    JUX_STEP("Widget", find_holder(top, g->control, out, "Widget"));
    return 1;
}

namespace jux::op {
Operation<Dat_hdl *, int16_t> JuxGetCtrlGroup("JuxGetCtrlGroup", {
        JUX_TYPED(JUX_TV_CTRLGROUP, "CtrlGroup", ctrlgroup_group),
        JUX_TYPED(JUX_TV_WINDOW, "Window", ctrlgroup_window),
        JUX_NOT_BUILT(JUX_TV_NOTEBOOK, "NoteBook"),
        JUX_TYPED(JUX_TV_WIDGET, "Widget", ctrlgroup_widget),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetCtrlGroup(Dat_hdl obj, Dat_hdl *out, int16_t direct) {
    auto &op = jux::op::JuxGetCtrlGroup;
    // The zero serves both the widget without a window and find_holder, which reads a nonzero *out
    // as "found".
    return op.run(obj, [&] { *out = 0; }, out, direct);
}

static int16_t parent_group(Jux_CtrlGroup *g, Dat_hdl *out) {
    *out = g->parent_group;
    return 1;
}
namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetParentCtrlGroup("JuxGetParentCtrlGroup", {JUX_TV_CTRLGROUP}, JUX_SINGLE(parent_group));
}  // namespace jux::op

extern "C" int16_t JuxGetParentCtrlGroup(Dat_hdl group, Dat_hdl *out) {
    auto &op = jux::op::JuxGetParentCtrlGroup;
    return op(group, out);
}

static int16_t set_clipping(Jux_CtrlGroup *g, int16_t flag) {
    g->clipping = flag;
    return 1;
}
namespace jux::op {
SingleOperation<int16_t> JuxSetClipping("JuxSetClipping", {JUX_TV_CTRLGROUP}, JUX_SINGLE(set_clipping));
}  // namespace jux::op

extern "C" int16_t JuxSetClipping(Dat_hdl group, int16_t flag) {
    auto &op = jux::op::JuxSetClipping;
    return op(group, flag);
}

// Returns the first match in depth-first order, with a group compared before its members. Without
// a match *out is not written here, so the caller clears it beforehand, as the nested call does
// with found. With recursive 0 only direct members are compared.
static int16_t find_hdl(Jux_CtrlGroup *g, uint32_t h, int16_t recursive, Dat_hdl *out) {
    auto *l = JUX_PTR(Jux_Lst, g->lst, "JuxFindHdl", JUX_TV_LST);
    if (!l) return 0;
    return walk(l->list, "JuxFindHdl", [&](Dat_hdl m) {
        uint32_t native = 0;
        // One member whose native handle cannot be read fails the whole search, even if a later
        // member would match.
        if (!JuxGetHdl(m, &native)) {
            DBG_CALLERR("JuxFindHdl");
            return Walk::Fail;
        }
        if (native == h) {
            *out = m;
            return Walk::Stop;
        }
        if (recursive && own_class(m) == JUX_TV_CTRLGROUP) {
            Dat_hdl found = 0;
            if (!JuxFindHdl(m, h, recursive, &found)) {
                DBG_CALLERR("JuxFindHdl");
                return Walk::Fail;
            }
            if (found) {
                *out = found;
                return Walk::Stop;
            }
        }
        return Walk::Next;
    });
}
namespace jux::op {
SingleOperation<uint32_t, int16_t, Dat_hdl *> JuxFindHdl("JuxFindHdl", {JUX_TV_CTRLGROUP},
                                                                   JUX_SINGLE(find_hdl));
}  // namespace jux::op

extern "C" int16_t JuxFindHdl(Dat_hdl group, uint32_t native, int16_t recursive, Dat_hdl *out) {
    auto &op = jux::op::JuxFindHdl;
    return op(group, native, recursive, out);
}

// Appends to the caller's list without emptying it, which lets the nested calls collect into the
// same result. The starting group is not added, and after a failure the objects found so far stay
// in the list.
static int16_t find_class_body(Jux_CtrlGroup *g, uint16_t tv, Dat_hdl result) {
    auto *l = JUX_PTR(Jux_Lst, g->lst, "JuxFindClass", JUX_TV_LST);
    if (!l) return 0;
    return walk(l->list, "JuxFindClass", [&](Dat_hdl m) {
        uint16_t c = own_class(m);
        if (c == tv && !obj_objsapp_(result, m)) {
            DBG_CALLERR("JuxFindClass");
            return Walk::Fail;
        }
        // A separate test, not an else: when the class sought is the control group itself, a
        // nested group is first appended and then searched too. If the start holds G1 and G1 holds
        // G2, the result is G1, G2.
        if (c == JUX_TV_CTRLGROUP && !JuxFindClass(m, tv, result)) {
            DBG_CALLERR("JuxFindClass");
            return Walk::Fail;
        }
        return Walk::Next;
    });
}
namespace jux::op {
SingleOperation<uint16_t, Dat_hdl> JuxFindClass("JuxFindClass", {JUX_TV_CTRLGROUP}, JUX_SINGLE(find_class_body));
}  // namespace jux::op

extern "C" int16_t JuxFindClass(Dat_hdl group, uint16_t typeval, Dat_hdl result) {
    auto &op = jux::op::JuxFindClass;
    return op(group, typeval, result);
}

// The document is recorded in the window group, so a window passes the question on.
static int16_t document_window(Jux_Window *w, Dat_hdl *out) {
    JUX_STEP("Window", JuxGetDocument(w->window_group, out));
    return 1;
}
static int16_t document_group(Jux_WindowGroup *g, Dat_hdl *out) {
    *out = g->document;
    return 1;
}
namespace jux::op {
Operation<Dat_hdl *> JuxGetDocument("JuxGetDocument", {
        JUX_TYPED(JUX_TV_WINDOW, "Window", document_window),
        JUX_TYPED(JUX_TV_WINDOWGROUP, "WindowGroup", document_group),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetDocument(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetDocument;
    return op(obj, out);
}

// ---------------------------------------------------------------------
// Lists.

static int16_t list_column(Jux_LBoxCol *c, Dat_hdl *out) {
    *out = c->cells;
    return 1;
}
static int16_t list_lst(Jux_Lst *l, Dat_hdl *out) {
    *out = l->list;
    return 1;
}
static int16_t list_pipe(Jux_Pipe *p, Dat_hdl *out) {
    *out = p->list;
    return 1;
}
namespace jux::op {
Operation<Dat_hdl *> JuxGetList("JuxGetList", {
        JUX_TYPED(JUX_TV_LBOXCOL, "LBoxCol", list_column),
        JUX_TYPED(JUX_TV_LST, "Lst", list_lst),
        JUX_TYPED(JUX_TV_PIPE, "Pipe", list_pipe),
    });
}  // namespace jux::op

extern "C" int16_t JuxGetList(Dat_hdl obj, Dat_hdl *out) {
    auto &op = jux::op::JuxGetList;
    return op(obj, out);
}

static int16_t clr_lst(Jux_Lst *l) {
    // A Lst whose list handle is 0 counts as already empty and succeeds. The enr field is not
    // reset.
    if (l->list) JUX_STEP("JuxClrLst", obj_objsclr_(l->list));
    return 1;
}
namespace jux::op {
SingleOperation<> JuxClrLst("JuxClrLst", {JUX_TV_LST}, JUX_SINGLE(clr_lst));
}  // namespace jux::op

extern "C" int16_t JuxClrLst(Dat_hdl lst) {
    auto &op = jux::op::JuxClrLst;
    return op(lst);
}

static int16_t get_enr(Jux_Lst *l, int32_t *out) {
    *out = l->enr;
    return 1;
}
namespace jux::op {
SingleOperation<int32_t *> JuxGetEnr("JuxGetEnr", {JUX_TV_LST}, JUX_SINGLE(get_enr));
}  // namespace jux::op

extern "C" int16_t JuxGetEnr(Dat_hdl lst, int32_t *out) {
    auto &op = jux::op::JuxGetEnr;
    return op(lst, out);
}
static int16_t set_enr(Jux_Lst *l, int32_t v) {
    // Stored without comparing it with the length of the list.
    l->enr = v;
    return 1;
}
namespace jux::op {
SingleOperation<int32_t> JuxSetEnr("JuxSetEnr", {JUX_TV_LST}, JUX_SINGLE(set_enr));
}  // namespace jux::op

extern "C" int16_t JuxSetEnr(Dat_hdl lst, int32_t value) {
    auto &op = jux::op::JuxSetEnr;
    return op(lst, value);
}

// The position counts from 0 and names the first occurrence. In the list A, B, C, a search for B
// stops with n = 1; a missing object ends with n = 3, and found turns that into -1. A failed walk
// returns 0 and leaves *pos unwritten.
static int16_t find_obj(Jux_Lst *l, Dat_hdl obj, int32_t *pos) {
    int32_t n = 0;
    bool found = false;
    if (!walk(l->list, "JuxFindObj", [&](Dat_hdl m) {
            if (m == obj) {
                found = true;
                return Walk::Stop;
            }
            ++n;
            return Walk::Next;
        }))
        return 0;
    *pos = found ? n : -1;
    return 1;
}
namespace jux::op {
SingleOperation<Dat_hdl, int32_t *> JuxFindObj("JuxFindObj", {JUX_TV_LST}, JUX_SINGLE(find_obj));
}  // namespace jux::op

// A missing object is not an error, so callers have to test the position for -1 as well as the
// return value.
extern "C" int16_t JuxFindObj(Dat_hdl lst, Dat_hdl obj, int32_t *position) {
    auto &op = jux::op::JuxFindObj;
    return op(lst, obj, position);
}

// The column-title line of a list box is drawn by its next paint.
namespace jux::op {
Operation<> JuxRedrawTitle("JuxRedrawTitle", {JUX_NOT_BUILT(JUX_TV_LISTBOX, "ListBox")});
}  // namespace jux::op

extern "C" int16_t JuxRedrawTitle(Dat_hdl lbox) {
    auto &op = jux::op::JuxRedrawTitle;
    return op(lbox);
}
