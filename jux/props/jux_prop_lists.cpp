// List-box options and object lists: the option flags of a list box and
// the request to redraw its title line; the object lists of Lst parts,
// pipes and list-box columns (JuxGetList, the way into every walk over a
// list of the library), the Lst part of an object, emptying and freeing a
// Lst, its current element number and the position of an object in it; a
// list box's columns, its scroll bars and the pixel position of a column.
#include "jux_props_internal.h"

using namespace jux;

// ---------------------------------------------------------------------
// Object lists

static int16_t list_lboxcol(Jux_LBoxCol *c, Dat_hdl *out) {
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

// The Lst part the selection found (the object itself when it is a Lst).
static int16_t lst_of(Dat_hdl selected, Dat_hdl *out) {
    *out = selected;
    return 1;
}

static int16_t clr_lst(Jux_Lst *l) { return call(obj_objsclr_(l->list)); }

// The objects go through the runtime's free-all: the application's free
// hook is not called.
static int16_t free_lst_objs(Jux_Lst *l) { return call(obj_freeall_(l->list)); }
static int16_t free_lst_objs_fast(Jux_Lst *l) { return call(obj_freeall_f_(l->list)); }

static int16_t get_enr(Jux_Lst *l, int32_t *out) {
    *out = l->enr;
    return 1;
}

static int16_t set_enr(Jux_Lst *l, int32_t value) {
    l->enr = value;
    return 1;
}

// The number of members before the first occurrence of the object, -1
// when it is not in the list.
static int16_t find_obj(Jux_Lst *l, Dat_hdl obj, int32_t *position) {
    int32_t before = 0;
    bool found = false;
    if (!for_each(l->list, [&](Dat_hdl m) {
            if (m == obj) {
                found = true;
                return Walk::Stop;
            }
            ++before;
            return Walk::Next;
        }))
        return 0;
    *position = found ? before : -1;
    return 1;
}

// ---------------------------------------------------------------------
// List-box geometry

// The column of that number, 0 when the number lies outside the columns.
static int16_t get_column(Jux_ListBox *b, int16_t number, Dat_hdl *out) {
    Dat_hdl column = 0;
    if (number >= 0 && !call(obj_elem_(b->columns, (int32_t)number, &column))) return 0;
    *out = column;
    return 1;
}

// The column's left edge relative to the list box's: 5 pixels, the widths
// of the columns before it, less 15 pixels per step of the horizontal
// scroll value.
static int16_t get_hpos(Jux_LBoxCol *c, int32_t *position) {
    int16_t x = 5;
    for (int16_t i = 0; i < c->index; ++i) {
        Dat_hdl column = 0;
        if (!call(JuxGetColumn(c->lbox, i, &column))) return 0;
        if (!column) continue;
        auto *before = JUX_PTR_OF(Jux_LBoxCol, column);
        if (!before) return 0;
        x = (int16_t)(x + before->width);
    }
    int32_t scrolled = 0;
    if (!call(JuxGetValueH(c->lbox, &scrolled))) return 0;
    *position = (int32_t)x - 15 * scrolled;
    return 1;
}

// ---------------------------------------------------------------------

namespace jux::op {
OneClass<Jux_ListBox, int16_t> JuxSetAutoDeselCol{"JuxSetAutoDeselCol"};
OneClass<Jux_ListBox, int16_t *> JuxGetAutoDeselCol{"JuxGetAutoDeselCol"};
OneClass<Jux_ListBox, int16_t> JuxSetAutoDeselLBox{"JuxSetAutoDeselLBox"};
OneClass<Jux_ListBox, int16_t *> JuxGetAutoDeselLBox{"JuxGetAutoDeselLBox"};
OneClass<Jux_ListBox, int16_t> JuxSetAutoExtSel{"JuxSetAutoExtSel"};
OneClass<Jux_ListBox, int16_t *> JuxGetAutoExtSel{"JuxGetAutoExtSel"};
OneClass<Jux_ListBox, int16_t> JuxSetLongSel{"JuxSetLongSel"};
OneClass<Jux_ListBox, int16_t *> JuxGetLongSel{"JuxGetLongSel"};
OneClass<Jux_ListBox, int16_t> JuxSetMultiCol{"JuxSetMultiCol"};
OneClass<Jux_ListBox, int16_t *> JuxGetMultiCol{"JuxGetMultiCol"};
OneClass<Jux_ListBox, int16_t> JuxSetMultiSel{"JuxSetMultiSel"};
OneClass<Jux_ListBox, int16_t *> JuxGetMultiSel{"JuxGetMultiSel"};
OneClass<Jux_ListBox, int16_t> JuxSetStyleBW{"JuxSetStyleBW"};
OneClass<Jux_ListBox, int16_t *> JuxGetStyleBW{"JuxGetStyleBW"};
OneClass<Jux_ListBox> JuxRedrawTitle{"JuxRedrawTitle"};
Operation<Dat_hdl *> JuxGetList{"JuxGetList", {JUX_BODY(list_lboxcol), JUX_BODY(list_lst), JUX_BODY(list_pipe)}};
SingleOperation<Dat_hdl *> JuxGetLst{"JuxGetLst", {JUX_TV_LST}, common<lst_of>()};
OneClass<Jux_Lst> JuxClrLst{"JuxClrLst", clr_lst};
OneClass<Jux_Lst> JuxFreeLstObjs{"JuxFreeLstObjs", free_lst_objs};
OneClass<Jux_Lst> JuxFreeLstObjsFast{"JuxFreeLstObjsFast", free_lst_objs_fast};
OneClass<Jux_Lst, int32_t *> JuxGetEnr{"JuxGetEnr", get_enr};
OneClass<Jux_Lst, int32_t> JuxSetEnr{"JuxSetEnr", set_enr};
OneClass<Jux_Lst, Dat_hdl, int32_t *> JuxFindObj{"JuxFindObj", find_obj};
OneClass<Jux_ListBox, int16_t, Dat_hdl *> JuxGetColumn{"JuxGetColumn", get_column};
OneClass<Jux_ListBox, Dat_hdl *, Dat_hdl *> JuxGetSBars{"JuxGetSBars"};
OneClass<Jux_LBoxCol, int32_t *> JuxGetHPos{"JuxGetHPos", get_hpos};
}  // namespace jux::op

extern "C" int16_t JuxSetAutoDeselCol(Dat_hdl lbox, int16_t v) { return op::JuxSetAutoDeselCol(lbox, v); }
extern "C" int16_t JuxGetAutoDeselCol(Dat_hdl lbox, int16_t *out) { return op::JuxGetAutoDeselCol(lbox, out); }
extern "C" int16_t JuxSetAutoDeselLBox(Dat_hdl lbox, int16_t v) { return op::JuxSetAutoDeselLBox(lbox, v); }
extern "C" int16_t JuxGetAutoDeselLBox(Dat_hdl lbox, int16_t *out) { return op::JuxGetAutoDeselLBox(lbox, out); }
extern "C" int16_t JuxSetAutoExtSel(Dat_hdl lbox, int16_t v) { return op::JuxSetAutoExtSel(lbox, v); }
extern "C" int16_t JuxGetAutoExtSel(Dat_hdl lbox, int16_t *out) { return op::JuxGetAutoExtSel(lbox, out); }
extern "C" int16_t JuxSetLongSel(Dat_hdl lbox, int16_t v) { return op::JuxSetLongSel(lbox, v); }
extern "C" int16_t JuxGetLongSel(Dat_hdl lbox, int16_t *out) { return op::JuxGetLongSel(lbox, out); }
extern "C" int16_t JuxSetMultiCol(Dat_hdl lbox, int16_t v) { return op::JuxSetMultiCol(lbox, v); }
extern "C" int16_t JuxGetMultiCol(Dat_hdl lbox, int16_t *out) { return op::JuxGetMultiCol(lbox, out); }
extern "C" int16_t JuxSetMultiSel(Dat_hdl lbox, int16_t v) { return op::JuxSetMultiSel(lbox, v); }
extern "C" int16_t JuxGetMultiSel(Dat_hdl lbox, int16_t *out) { return op::JuxGetMultiSel(lbox, out); }
extern "C" int16_t JuxSetStyleBW(Dat_hdl lbox, int16_t v) { return op::JuxSetStyleBW(lbox, v); }
extern "C" int16_t JuxGetStyleBW(Dat_hdl lbox, int16_t *out) { return op::JuxGetStyleBW(lbox, out); }
extern "C" int16_t JuxRedrawTitle(Dat_hdl lbox) { return op::JuxRedrawTitle(lbox); }
extern "C" int16_t JuxGetList(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetList(obj, out); }
extern "C" int16_t JuxGetLst(Dat_hdl obj, Dat_hdl *out) { return op::JuxGetLst(obj, out); }
extern "C" int16_t JuxClrLst(Dat_hdl lst) { return op::JuxClrLst(lst); }
extern "C" int16_t JuxFreeLstObjs(Dat_hdl lst) { return op::JuxFreeLstObjs(lst); }
extern "C" int16_t JuxFreeLstObjsFast(Dat_hdl lst) { return op::JuxFreeLstObjsFast(lst); }
extern "C" int16_t JuxGetEnr(Dat_hdl lst, int32_t *out) { return op::JuxGetEnr(lst, out); }
extern "C" int16_t JuxSetEnr(Dat_hdl lst, int32_t value) { return op::JuxSetEnr(lst, value); }
extern "C" int16_t JuxFindObj(Dat_hdl lst, Dat_hdl obj, int32_t *position) {
    return op::JuxFindObj(lst, obj, position);
}
extern "C" int16_t JuxGetColumn(Dat_hdl lbox, int16_t number, Dat_hdl *out) {
    return op::JuxGetColumn(lbox, number, out);
}
extern "C" int16_t JuxGetSBars(Dat_hdl lbox, Dat_hdl *hbar, Dat_hdl *vbar) {
    return op::JuxGetSBars(lbox, hbar, vbar);
}
extern "C" int16_t JuxGetHPos(Dat_hdl column, int32_t *position) { return op::JuxGetHPos(column, position); }
