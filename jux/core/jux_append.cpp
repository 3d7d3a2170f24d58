// Generic append and element access: JuxApp, JuxAppF, JuxCurElem,
// JuxElems and JuxElem over a Lst and over the containers of the upper
// layers (their bodies come with their classes).
#include "jux_ops_internal.h"
#include "jux_operations.h"

using namespace jux;

namespace {

int16_t app_lst(Jux_Lst *l, Dat_hdl obj) {
    JUX_TRY(obj_objsapp_(l->list, obj));
    return 1;
}
int16_t appf_lst(Jux_Lst *l, Dat_hdl obj) {
    JUX_TRY(obj_objsapp_fast_(l->list, obj));
    return 1;
}

int16_t elems_lst(Jux_Lst *l, int32_t *count) {
    uint32_t n = 0;
    JUX_TRY(obj_objs_num_(l->list, &n));
    *count = (int32_t)n;
    return 1;
}

int16_t elem_lst(Jux_Lst *l, int32_t pos, Dat_hdl *out) {
    JUX_TRY(obj_elem_(l->list, pos, out));
    return 1;
}

// The element at the list's current position; a position of -1 or beyond
// the end moves to the last element and sets the flag.
int16_t cur_elem_lst(Jux_Lst *l, Dat_hdl *o, int16_t *f) {
    *f = 0;
    *o = 0;
    uint32_t n = 0;
    JUX_TRY(obj_objs_num_(l->list, &n));
    if (n == 0) return 1;
    if (l->enr == -1 || (l->enr >= 0 && (uint32_t)l->enr >= n)) {
        l->enr = (int32_t)(n - 1);
        *f = 1;
    }
    JUX_TRY(obj_elem_(l->list, l->enr, o));
    return 1;
}

}  // namespace

// The containers of the upper layers get their bodies with their classes;
// the CtrlGroup's JuxAppF appends to its Lst part, which any layer can do
// here already.
static int16_t appf_group(void *rec, Dat_hdl obj) {
    Dat_hdl *slot = part_slot(rec, JUX_TV_LST);
    Dat_hdl lst = slot ? *slot : 0;
    if (!lst) JUX_FAIL("the group has no Lst part");
    JUX_TRY(JuxAppF(lst, obj));
    return 1;
}

namespace jux::op {
Operation<Dat_hdl> JuxApp{"JuxApp",
                          {body<app_lst>(), listed(JUX_TV_WINDOW, "Window"),
                           listed(JUX_TV_CTRLGROUP, "CtrlGroup")}};
Operation<Dat_hdl> JuxAppF{"JuxAppF",
                           {body<appf_lst>(), listed(JUX_TV_WINDOW, "Window"),
                            body_as<appf_group>(JUX_TV_CTRLGROUP, "CtrlGroup")}};
Operation<Dat_hdl *, int16_t *> JuxCurElem{"JuxCurElem", {body<cur_elem_lst>()}};
Operation<int32_t *> JuxElems{"JuxElems",
                              {body<elems_lst>(), listed(JUX_TV_WINDOW, "Window"),
                               listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_LBOXCOL, "LBoxCol")}};
Operation<int32_t, Dat_hdl *> JuxElem{"JuxElem", {body<elem_lst>(), listed(JUX_TV_WINDOW, "Window")}};
}  // namespace jux::op

extern "C" int16_t JuxApp(Dat_hdl container, Dat_hdl obj) { return op::JuxApp(container, obj); }
extern "C" int16_t JuxAppF(Dat_hdl container, Dat_hdl obj) { return op::JuxAppF(container, obj); }
extern "C" int16_t JuxCurElem(Dat_hdl lst, Dat_hdl *out, int16_t *flag) { return op::JuxCurElem(lst, out, flag); }
extern "C" int16_t JuxElems(Dat_hdl container, int32_t *count) { return op::JuxElems(container, count); }
extern "C" int16_t JuxElem(Dat_hdl container, int32_t position, Dat_hdl *out) {
    return op::JuxElem(container, position, out);
}
