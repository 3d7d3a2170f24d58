// What the library's upper layers (drawing, windows and events,
// properties, controls) share: typed bodies for the operation frame, the
// walks over object lists and the records of the port.  Internal.
#pragma once

#include "jux_classes.h"
#include "jux_draw_internal.h"
#include "jux_hooks.h"
#include "jux_ops_internal.h"
#include "jux_records.h"

#include "obj.h"

namespace jux::op {
// The class switch of JuxUpdate: each layer adds the bodies of its classes.
extern ClassFunction<> JuxUpdateSupport;
}  // namespace jux::op

namespace jux {

// The entry of a class body int16_t body(Record *, args...) in a class
// switch; of a listed class whose layer is not built yet (a call reaches
// the class's report); the common body of a one-class operation.
#define JUX_TYPED(typeval, classname, fn) ::jux::body_as<fn>((typeval), (classname))
#define JUX_NOT_BUILT(typeval, classname) ::jux::listed((typeval), (classname))
#define JUX_SINGLE(fn) ::jux::common<fn>()

// The typeval of an object without a class check (0 for a bad handle,
// after the handle layer's report).
inline uint16_t own_class(Dat_hdl obj) {
    void *d = obj ? dat__tmp(obj) : nullptr;
    return d ? head(d)->typeval : 0;
}

// Walks an object list with the for-each construct, reporting under
// fname: f(handle) returns Walk::Next, Walk::Stop or Walk::Fail.
template <class F>
int16_t walk(Dat_hdl list, const char *fname, F &&f, const Loc &l = Loc::current()) {
    if (!list) return 1;
    Named as(fname);
    return for_each(list, f, l);
}

// A new object list of the library's module; 0 after a report.
inline int16_t new_list_of_module(Dat_hdl *list) { return obj_objsnew_(list, JUX_MODULE); }

// A failing step writes the call-trace line under name and fails.
#define JUX_STEP(name, expr)   \
    do {                       \
        if (!(expr)) {         \
            DBG_CALLERR(name); \
            return 0;          \
        }                      \
    } while (0)

// A new object of a class: a fresh dat of the record's size and the
// class's constructor on it (the dat goes back when the constructor
// refuses).
template <class R, class Ctor>
Dat_hdl make_obj(const char *caller, Ctor &&ctor, const Loc &l = Loc::current()) {
    Named as(caller);
    return make((uint16_t)sizeof(R), ctor, l);
}

}  // namespace jux
