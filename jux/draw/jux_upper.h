// What the library's upper layers (drawing, windows and events,
// properties, controls) share: typed bodies for the operation frame, the
// walks over object lists and the records of the port.  Internal.
#pragma once

#include "jux_draw_internal.h"
#include "jux_hooks.h"
#include "jux_ops_internal.h"
#include "jux_records.h"

#include "obj.h"

namespace jux {

// A class body of a record type: int16_t body(Record *, args...).  Its
// entry in a class switch is JUX_TYPED(typeval, "Class", body).
template <auto Fn>
struct Typed;
template <class R, class... A, int16_t (*Fn)(R *, A...)>
struct Typed<Fn> {
    static int16_t run(Dat_hdl, void *data, A... args) { return Fn(static_cast<R *>(data), args...); }
    // The body of a one-class operation: the selection has found the
    // class, so the record is the selected object's data.
    static int16_t single(Dat_hdl self, A... args) { return Fn(static_cast<R *>(dat__tmp(self)), args...); }
};
#define JUX_TYPED(typeval, classname, fn) JUX_BODY(typeval, classname, (&::jux::Typed<fn>::run))
#define JUX_SINGLE(fn) (&::jux::Typed<fn>::single)
// A class that an operation lists and whose layer is not built yet: a
// call reaches the class's report.
#define JUX_NOT_BUILT(typeval, classname) JUX_BODY(typeval, classname, ::jux::later_body)

// The handle of the object whose record r is.
template <class R>
Dat_hdl self(const R *r) {
    return reinterpret_cast<const Jux_objhead *>(r)->own;
}

// The typeval of an object without a class check (0 for a bad handle,
// after the handle layer's report).
inline uint16_t own_class(Dat_hdl obj) {
    void *d = obj ? dat__tmp(obj) : nullptr;
    return d ? head(d)->typeval : 0;
}

// Walks an object list with the for-each construct: f(handle) returns
// Walk::Next, Walk::Stop or Walk::Fail.
template <class F>
int16_t walk(Dat_hdl list, const char *fname, F &&f) {
    if (!list) return 1;
    return for_each(list, fname, f);
}

// A new object list of the library's module; 0 after a report.
inline int16_t new_list_of_module(Dat_hdl *list) { return obj_objsnew_(list, JUX_MODULE); }

// A failing step writes the call-trace line under name and fails.
#define JUX_STEP(name, expr)        \
    do {                            \
        if (!(expr)) {              \
            DBG_CALLERR(name);      \
            return 0;               \
        }                           \
    } while (0)

// A new object of a class: a fresh dat of the record's size and the
// class's constructor on it (the dat goes back when the constructor
// refuses).
template <class R, class Ctor>
Dat_hdl make_obj(const char *caller, Ctor &&ctor) {
    return make((uint16_t)sizeof(R), caller, ctor);
}

}  // namespace jux
