// Generic append and element access: JuxApp, JuxAppF, JuxCurElem,
// JuxElems and JuxElem over a Lst and over the containers of the upper
// layers (their bodies come with their classes).
#include "jux_ops_internal.h"

using namespace jux;

namespace {

Dat_hdl list_of(void *data) { return static_cast<Jux_Lst *>(data)->list; }

int16_t step(int16_t ok, const char *caller) {
    if (!ok) DBG_CALLERR(caller);
    return ok ? 1 : 0;
}

int16_t app_lst(Dat_hdl, void *data, Dat_hdl obj) { return step(obj_objsapp_(list_of(data), obj), "Lst"); }
int16_t appf_lst(Dat_hdl, void *data, Dat_hdl obj) { return step(obj_objsapp_fast_(list_of(data), obj), "Lst"); }

// A CtrlGroup appends to its Lst part without touching the control.
int16_t appf_group(Dat_hdl, void *data, Dat_hdl obj) {
    Dat_hdl *slot = part_slot(data, JUX_TV_LST);
    Dat_hdl lst = slot ? *slot : 0;
    if (!lst) {
        DBG_SETERR("CtrlGroup", "the group has no Lst part");
        return 0;
    }
    return call("CtrlGroup", [&] { return JuxAppF(lst, obj); }) ? 1 : 0;
}

int16_t elems_lst(Dat_hdl, void *data, int32_t *count) {
    uint32_t n = 0;
    if (!step(obj_objs_num_(list_of(data), &n), "Lst")) return 0;
    *count = (int32_t)n;
    return 1;
}

int16_t elem_lst(Dat_hdl, void *data, int32_t pos, Dat_hdl *out) {
    return step(obj_elem_(list_of(data), pos, out), "Lst");
}

}  // namespace

extern "C" int16_t JuxApp(Dat_hdl container, Dat_hdl obj) {
    static const Operation<Dat_hdl> op("JuxApp", {
                                                     JUX_BODY(JUX_TV_LST, "Lst", app_lst),
                                                     JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                     JUX_BODY(JUX_TV_CTRLGROUP, "CtrlGroup", later_body),
                                                 });
    return op(container, obj);
}

extern "C" int16_t JuxAppF(Dat_hdl container, Dat_hdl obj) {
    static const Operation<Dat_hdl> op("JuxAppF", {
                                                      JUX_BODY(JUX_TV_LST, "Lst", appf_lst),
                                                      JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                      JUX_BODY(JUX_TV_CTRLGROUP, "CtrlGroup", appf_group),
                                                  });
    return op(container, obj);
}

extern "C" int16_t JuxCurElem(Dat_hdl lst, Dat_hdl *out, int16_t *flag) {
    static const Operation<Dat_hdl *, int16_t *> op(
        "JuxCurElem", {JUX_BODY(JUX_TV_LST, "Lst", [](Dat_hdl self, void *data, Dat_hdl *o, int16_t *f) -> int16_t {
            *f = 0;
            *o = 0;
            uint32_t n = 0;
            if (!step(obj_objs_num_(list_of(data), &n), "Lst")) return 0;
            if (n == 0) return 1;
            auto *l = static_cast<Jux_Lst *>(dat__tmp(self));
            if (l->enr == -1 || (l->enr >= 0 && (uint32_t)l->enr >= n)) {
                l->enr = (int32_t)(n - 1);
                *f = 1;
            }
            return step(obj_elem_(l->list, l->enr, o), "Lst");
        })});
    return op(lst, out, flag);
}

extern "C" int16_t JuxElems(Dat_hdl container, int32_t *count) {
    static const Operation<int32_t *> op("JuxElems", {
                                                         JUX_BODY(JUX_TV_LST, "Lst", elems_lst),
                                                         JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                         JUX_BODY(JUX_TV_LISTBOX, "ListBox", later_body),
                                                         JUX_BODY(JUX_TV_LBOXCOL, "LBoxCol", later_body),
                                                     });
    return op(container, count);
}

extern "C" int16_t JuxElem(Dat_hdl container, int32_t position, Dat_hdl *out) {
    static const Operation<int32_t, Dat_hdl *> op("JuxElem", {
                                                                 JUX_BODY(JUX_TV_LST, "Lst", elem_lst),
                                                                 JUX_BODY(JUX_TV_WINDOW, "Window", later_body),
                                                             });
    return op(container, position, out);
}
