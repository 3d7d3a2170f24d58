// The two frames every piece of the library is written in: the frame of a
// generic operation (trace, null handle, class selection, class switch,
// per-class bodies) and the frame of a class (constructor, free and clone
// prologues, registration on first use).  Internal to the library.
//
// A generic operation with a class switch:
//
//   static int16_t size_str(Dat_hdl self, void *data, int32_t *out) {
//       *out = (int32_t) static_cast<Jux_Str *>(data)->size;
//       return 1;
//   }
//   extern "C" int16_t JuxGetSize(Dat_hdl obj, int32_t *out) {
//       static const jux::Operation<int32_t *> op("JuxGetSize", {
//           JUX_BODY(JUX_TV_STR, "Str", size_str),
//           ...
//       });
//       return op(obj, out);
//   }
//
// A class:
//
//   static const jux::ClassDef def = {JUX_TV_OWNER, "_N_Owner", _F_Owner, _C_Owner,
//                                     jux::kNoParents, sizeof(Jux_Owner), 0};
//   extern "C" Dat_hdl _N_Owner(Dat_hdl hdl, Dat_hdl owner) {
//       auto *o = jux::construct<Jux_Owner>(def, hdl);
//       if (!o) return 0;
//       o->owner = owner;
//       return hdl;
//   }
//   extern "C" int16_t _F_Owner(void *data) {
//       if (!jux::free_once(data)) return 1;
//       ...release what the object owns...
//   }
//
// A nested generic call from a body: jux::nested([&] { return JuxGetSize(m, &n); }).
#pragma once

#include "jux.h"
#include "jux_runtime.h"

#include "dbg.h"
#include "str.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace jux {

inline Jux_objhead *head(void *data) { return static_cast<Jux_objhead *>(data); }
// The runtime's object header: own handle at 0, parent-list reference at 4,
// typeval at 8, flags at 10, part handles from 12.
static_assert(sizeof(Jux_objhead) == 12 && offsetof(Jux_objhead, parents) == 4 &&
              offsetof(Jux_objhead, typeval) == 8 && offsetof(Jux_objhead, flags) == 10);

// The typeval of a live object, 0 when the handle does not resolve (the
// dat check has reported).
uint16_t typeval_of(Dat_hdl obj);

// ---------------------------------------------------------------------
// Nesting.  Library code that calls a generic operation from inside an
// operation or a class body raises the root's nesting counter for the
// time of the call, so that the call trace indents the nested operation.
// The guard lowers it again on every path out of the call.
class Nest {
public:
    Nest() noexcept;
    ~Nest();
    Nest(const Nest &) = delete;
    Nest &operator=(const Nest &) = delete;

private:
    Dat_hdl root_;
};

// Runs f() with the nesting counter raised: nested([&] { return JuxX(...); }).
template <class F>
auto nested(F &&f) -> decltype(f()) {
    Nest guard;
    return f();
}

// The ptr statement for code that must not go on with a foreign object:
// jux_ptr_ (which reports a bad or foreign handle), then null unless the
// object is of the expected class.
void *checked_ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line);
template <class T>
T *ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line) {
    return static_cast<T *>(checked_ptr(obj, classname, typeval, file, line));
}
#define JUX_PTR(T, obj, classname, typeval) jux::ptr<T>((obj), (classname), (typeval), __FILE_NAME__, (int16_t)__LINE__)

// ---------------------------------------------------------------------
// The generic-operation frame.
//
// Selection holds the per-operation static data: the operation's name, its
// class list (ended by 0xFFFF), the module list {40, 0xFFFF} and the class
// list references, filled on the first call.  select() runs the first four
// steps of every operation:
//   1. jux_trace_(name, handle); a failing trace: call-trace line under
//      "unknown function", result 0;
//   2. a null handle: result 1, nothing done;
//   3. the once-fill of the class list references;
//   4. obj__select over the object and its parts; the handle then names
//      the object or part whose class the operation serves.
class Selection {
public:
    enum Outcome { Fail = 0, Done = 1, Go = 2 };

    Selection(const char *name, std::initializer_list<uint16_t> classes)
        : Selection(name, std::vector<uint16_t>(classes)) {}
    Selection(const char *name, const std::vector<uint16_t> &classes);
    Outcome select(Dat_hdl &obj) const;
    const char *name() const { return name_; }

private:
    const char *name_;
    std::vector<Obj_typeval> classes_;
    Obj_typeval mod_[2] = {JUX_MODULE, (Obj_typeval)JUX_NOCLASS};
    mutable Obj_typeval *cl_[1] = {nullptr};
    mutable int16_t init_ = 0;
};

// One class of an operation with a class switch: its typeval, its name (the
// name of the ptr statement and of its call-trace lines) and its body.  The
// body gets the handle the selection arrived at, the object's data as the
// ptr statement gave it, and the operation's arguments.
template <class... A>
struct ClassBody {
    uint16_t typeval;
    const char *classname;
    int16_t (*body)(Dat_hdl self, void *data, A... args);
    const char *file;
    int16_t line;
};
#define JUX_BODY(typeval, classname, fn) {(typeval), (classname), (fn), __FILE_NAME__, (int16_t)__LINE__}

// A generic operation with a class switch Jux<Op>Support.  After the
// selection the switch resolves the handle and branches on its typeval:
// a listed class runs its body (ptr statement, the body, "End of Class"
// trace); 0xFFFF succeeds without effect; any other typeval is reported
// "$class missed!" under the switch's name.  A failing body gives a
// call-trace line under the switch's name, and the operation one under its
// own.
template <class... A>
class Operation {
public:
    Operation(const char *name, std::initializer_list<ClassBody<A...>> bodies)
        : selection_(name, typevals(bodies)), support_(std::string(name) + "Support"), bodies_(bodies) {}

    int16_t operator()(Dat_hdl obj, A... args) const {
        return run(obj, [] {}, args...);
    }

    // The same, with the operation's out values cleared after the
    // selection (a getter that clears its output first).  A clear step
    // that returns a value is an argument check: 0 ends the operation
    // with 0 (the step has reported).
    template <class Clear>
    int16_t run(Dat_hdl obj, Clear &&clear, A... args) const {
        switch (selection_.select(obj)) {
        case Selection::Fail: return 0;
        case Selection::Done: return 1;
        case Selection::Go: break;
        }
        if constexpr (std::is_void_v<decltype(clear())>) clear();
        else if (!clear()) return 0;
        if (!support(obj, args...)) {
            DBG_CALLERR(selection_.name());
            return 0;
        }
        return 1;
    }

private:
    static std::vector<uint16_t> typevals(std::initializer_list<ClassBody<A...>> bodies) {
        std::vector<uint16_t> tv;
        for (const auto &b : bodies) tv.push_back(b.typeval);
        return tv;
    }
    int16_t support(Dat_hdl obj, A... args) const {
        const char *sname = support_.c_str();
        void *data = dat__tmp(obj);
        if (!data) {
            DBG_CALLERR(sname);
            return 0;
        }
        uint16_t tv = head(data)->typeval;
        if (tv == JUX_NOCLASS) return 1;
        for (const auto &b : bodies_) {
            if (b.typeval != tv) continue;
            if (!class_body(b, obj, args...)) {
                DBG_CALLERR(sname);
                return 0;
            }
            return 1;
        }
        DBG_SETERR(sname, "$class missed!");
        return 0;
    }

    static int16_t class_body(const ClassBody<A...> &b, Dat_hdl obj, A... args) {
        void *data = checked_ptr(obj, b.classname, b.typeval, b.file, b.line);
        if (!data) return 0;
        if (!b.body(obj, data, args...)) return 0;
        if (!jux_trace_("End of Class", obj)) {
            DBG_CALLERR(b.classname);
            return 0;
        }
        return 1;
    }

    Selection selection_;
    std::string support_;
    std::vector<ClassBody<A...>> bodies_;
};

// A generic operation with one body for all its classes, run right after
// the selection, without a ptr statement of its own and without the
// "End of Class" line.  The body writes its own report lines.
template <class... A>
class SingleOperation {
public:
    using Body = int16_t (*)(Dat_hdl self, A... args);
    SingleOperation(const char *name, std::initializer_list<uint16_t> classes, Body body)
        : selection_(name, classes), body_(body) {}

    int16_t operator()(Dat_hdl obj, A... args) const {
        switch (selection_.select(obj)) {
        case Selection::Fail: return 0;
        case Selection::Done: return 1;
        case Selection::Go: break;
        }
        return body_(obj, args...);
    }

private:
    Selection selection_;
    Body body_;
};

// ---------------------------------------------------------------------
// The class frame.
//
// A ClassDef describes one class: typeval, constructor name ("_N_Str32"),
// free and clone functions, the typevals of its parents in slot order and
// its data record type.  construct() runs the prologue of every
// constructor: resolve the caller's dat, check that it can hold the
// record, store the own handle, register the class on first use, fill the
// header (typeval, flags 0, parent list, part slots, end mark).
struct ClassDef {
    uint16_t typeval;
    const char *new_name;
    Obj_freefunc free_fn;
    Obj_clonefunc clone_fn;
    const Obj_typeval *parents; // parent typevals in slot order, ended by 0xFFFF
    uint16_t size;              // size of the data record
    mutable int16_t registered; // the class record's flag: 0 until the first construction
};
inline constexpr Obj_typeval kNoParents[] = {(Obj_typeval)JUX_NOCLASS};

// The prologue of _N_<Class>; the object's data, or null after a report
// under the constructor's name.
void *construct(const ClassDef &cls, Dat_hdl hdl);
template <class T>
T *construct(const ClassDef &cls, Dat_hdl hdl) {
    return static_cast<T *>(construct(cls, hdl));
}

// The prologue of _F_<Class>: false when the free function has already run
// for this object (the caller returns 1), else marks it freed.
inline bool free_once(void *data) {
    Jux_objhead *h = head(data);
    if (h->flags & JUX_FLAG_FREED) return false;
    h->flags |= JUX_FLAG_FREED;
    return true;
}

// The prologue of _C_<Class>: the copy takes its own handle.
inline void clone_prologue(Dat_hdl newhdl, void *data) { head(data)->own = newhdl; }

// The part slot of a parent in an object's data (null when the class has
// no such parent).
Dat_hdl *part_slot(void *data, uint16_t parent);

// A fresh dat for an object of the given class size (marker 0xABCD); 0
// after a report under the caller's name.
Dat_hdl new_dat(uint16_t size, const char *caller);

// Creates an object: a fresh dat of the record's size, then the class's
// constructor on it.  When the constructor refuses, the dat is given back
// (nothing else refers to it yet) and 0 results.
template <class Ctor>
Dat_hdl make(uint16_t size, const char *caller, Ctor &&ctor) {
    Dat_hdl h = new_dat(size, caller);
    if (!h) return 0;
    if (!ctor(h)) {
        dat_free_(h);
        return 0;
    }
    return h;
}

// Creates the fixed-capacity string (capacity 32 .. 980) or the Str that
// fits capacity characters, as the Text and Memory pick them; 0 after a
// report.
Dat_hdl make_string(uint32_t capacity, const char *text, uint32_t ref, const char *caller);
// The smallest fixed capacity of 32, 64, 100, 128, 200, 460, 980 that holds
// n characters; 0 beyond 980.
uint32_t fixed_capacity_for(uint32_t n);

// Walks an object list in order: f(handle) for every value; stops with 0
// when f returns 0.  A failing block step gives a call-trace line under
// the caller's name.
template <class F>
int16_t each(Dat_hdl list, const char *caller, F &&f) {
    Dat_hdl block = list;
    for (;;) {
        uint16_t remaining = 0;
        uint32_t *values = nullptr;
        if (!obj_for_(&block, &remaining, &values)) {
            DBG_CALLERR(caller);
            return 0;
        }
        if (!values) return 1;
        for (uint16_t i = 0; i < remaining; ++i)
            if (!f(static_cast<Dat_hdl>(values[i]))) return 0;
    }
}

// The for-each construct over an object list: f(handle) for every value,
// through the runtime's loop records, so that the walk stays in step when
// f deletes from or appends to the list.  f returns Walk::Next, Walk::Stop
// (leave the loop) or Walk::Fail.  A loop whose nesting was broken inside
// it reports "return inside for-constr.!" under fname; a failing step
// gives a call-trace line under fname.  Result 1, or 0.
enum class Walk { Fail = 0, Next = 1, Stop = 2 };
int16_t for_each_begin(Dat_hdl list, const char *fname);
int16_t for_each_step(int16_t level, const char *fname, Dat_hdl *out);  // 1 value, 2 end, 0 fail
void for_each_end(int16_t level);
template <class F>
int16_t for_each(Dat_hdl list, const char *fname, F &&f) {
    int16_t lv = for_each_begin(list, fname);
    if (!lv) return 0;
    for (;;) {
        Dat_hdl v = 0;
        int16_t st = for_each_step(lv, fname, &v);
        if (st == 0) return 0;
        if (st == 2) break;
        Walk w = f(v);
        if (w == Walk::Fail) {
            for_each_end(lv);
            return 0;
        }
        if (w == Walk::Stop) break;
    }
    for_each_end(lv);
    return 1;
}

// Text of a number: decimal, signed; or lower-case hexadecimal of the 32
// bits.
std::string dec(int32_t v);
std::string hex(uint32_t v);
// The class name of a typeval ("undefined" when unknown).
std::string class_name(uint16_t typeval);

// The seams (message boxes and brushes) in force.
const Jux_seams &seams();

}  // namespace jux
