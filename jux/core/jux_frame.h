// The frames every piece of the library is written in: the class traits,
// the frame of a generic operation (trace, nesting, null handle, class
// selection, class switch, typed per-class bodies, an optional common
// step), the frame of a class (constructor, free and clone prologues,
// registration on first use), the bodies that the library's layers add to
// operations at start-up, and the helpers that report failures.  Internal
// to the library.
//
// A class is declared once, where its record is known:
//
//   JUX_CLASS(Jux_Owner, JUX_TV_OWNER, "Owner");
//
// A generic operation with a class switch; each body is a typed function
// whose class follows from its record type:
//
//   static int16_t size_str(Jux_Str *s, int32_t *out) {
//       *out = (int32_t)s->size;
//       return 1;
//   }
//   namespace jux::op {
//   Operation<int32_t *> JuxGetSize{"JuxGetSize", {body<size_str>(), listed(JUX_TV_WINDOW, "Window")}};
//   }
//   extern "C" int16_t JuxGetSize(Dat_hdl obj, int32_t *out) { return jux::op::JuxGetSize(obj, out); }
//
// A class the operation lists without a body here gets its body from the
// layer that builds the class, in that layer's init function (run by the
// root's start-up, see jux_layers.cpp):
//
//   jux::op::JuxGetSize.add<size_window>();
//
// The shapes of the library's operations:
//   - Operation<A...>: a class switch, one JUX_BODY(fn) per class in the
//     order the operation names them (listed(...) for a class whose layer
//     adds its body); select() and dispatch() split it where the operation
//     has steps of its own between the selection and the switch;
//   - OneClass<Rec, A...>: one class, the ptr statement under the
//     operation's name, the body on the record, no "End of Class" line;
//   - SingleOperation<A...>: one body for several classes, or only the
//     selection (a body that takes the selected handle).
//
// Inside a body a nested generic call is an ordinary call (the frame
// counts the nesting); if (!call(JuxGetLen(obj, &n))) return 0 propagates
// a failure with a call-trace line under the name that is reporting (the
// class of the running body, the operation, or what JUX_NAMED set);
// JUX_TRY does the same for the runtime's steps.  Walks over object lists
// go through for_each, the priority order of a group's members through
// by_priority, and a 32-bit argument stored in a 16-bit field through
// lo16.
#pragma once

#include "jux.h"
#include "jux_runtime.h"

#include "dbg.h"
#include "str.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <source_location>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// The update priority of a control (the properties layer), which the
// priority walk reads.
extern "C" int16_t JuxGetUpdPriority(Dat_hdl obj, int16_t *out);

namespace jux {

inline Jux_objhead *head(void *data) { return static_cast<Jux_objhead *>(data); }
inline const Jux_objhead *head(const void *data) { return static_cast<const Jux_objhead *>(data); }
// The runtime's object header: own handle at 0, parent-list reference at 4,
// typeval at 8, flags at 10, part handles from 12.
static_assert(sizeof(Jux_objhead) == 12 && offsetof(Jux_objhead, parents) == 4 &&
              offsetof(Jux_objhead, typeval) == 8 && offsetof(Jux_objhead, flags) == 10);

// The handle of the object whose record r is (its own-handle field).
template <class R>
Dat_hdl self(const R *r) {
    return head(static_cast<const void *>(r))->own;
}

// The typeval of a live object, 0 when the handle does not resolve (the
// dat check has reported).
uint16_t typeval_of(Dat_hdl obj);

// ---------------------------------------------------------------------
// Reports.  A report line names the source line it is written for: the
// helpers take the caller's std::source_location, so a line written by a
// shared helper names the operation's own line.
using Loc = std::source_location;

constexpr const char *base_name(const char *path) {
    const char *b = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/') b = p + 1;
    return b;
}

// A source position as the log writes it: the file's own name and the line.
struct Site {
    const char *file = "";
    int16_t line = 0;
};
constexpr Site site_of(const Loc &l) { return {base_name(l.file_name()), (int16_t)l.line()}; }

// The name under which the running code reports: the class of the running
// body, the operation, or the name JUX_NAMED gave the enclosing function.
// Each frame sets it once, so a report never spells it again.
inline const char *g_fname = "unknown function";
inline const char *fname() { return g_fname; }
class Named {
public:
    explicit Named(const char *name) noexcept : old_(g_fname) { g_fname = name; }
    ~Named() { g_fname = old_; }
    Named(const Named &) = delete;
    Named &operator=(const Named &) = delete;

private:
    const char *old_;
};
#define JUX_NAMED(name) ::jux::Named jux_named_guard_(name)

// A report line "[file:line, name] msg" and a call-trace line "[file:line,
// name] " for the given site.
inline void seterr_at(const Site &s, const char *name, const char *msg) { dbg__seterr(s.file, name, msg, s.line); }
inline void callerr_at(const Site &s, const char *name) { dbg__callerr(s.file, name, s.line); }
inline void seterr(const char *msg, const Loc &l = Loc::current()) { seterr_at(site_of(l), fname(), msg); }
inline void callerr(const Loc &l = Loc::current()) { callerr_at(site_of(l), fname()); }

// One line each: a failing step adds its call-trace line under the
// reporting name and the function fails (returns 0); a refusal reports
// the message and fails.
#define JUX_TRY(expr) DBG_TRY((expr), ::jux::fname())
#define JUX_FAIL(msg)                      \
    do {                                   \
        DBG_SETERR(::jux::fname(), (msg)); \
        return 0;                          \
    } while (0)
// The value of a step that may fail: false after its call-trace line.
inline bool ok(int64_t result, const Loc &l = Loc::current()) {
    if (result) return true;
    callerr(l);
    return false;
}
// A nested call of a generic operation from an operation or a body:
//
//   if (!call(JuxGetBounds(self(w), &b))) return 0;
//
// false after the call-trace line of the caller (the reporting name at the
// caller's source line), so a failure leaves one line per level.
inline bool call(int16_t result, const Loc &l = Loc::current()) {
    if (result) return true;
    callerr(l);
    return false;
}

// The low 16 bits of a 32-bit argument, as the 16-bit fields store it
// (70000 becomes 4464, -1 stays -1).
constexpr int16_t lo16(int32_t v) { return (int16_t)(uint16_t)((uint32_t)v & 0xFFFFu); }

// ---------------------------------------------------------------------
// Class traits.  JUX_CLASS declares a class once: its record type, typeval
// and name (the constructor's registration name is "_N_" and the name).
// The record's size is the size of the class's objects unless
// JUX_CLASS_SIZED gives another.  The declaration stands at namespace
// scope, outside any namespace.
template <class R>
struct Class;
#define JUX_CLASS_SIZED(Record, Typeval, Name, Size)        \
    template <>                                             \
    struct jux::Class<Record> {                             \
        static constexpr uint16_t typeval = (Typeval);      \
        static constexpr const char *name = Name;           \
        static constexpr const char *new_name = "_N_" Name; \
        static constexpr uint16_t size = (uint16_t)(Size);  \
    }
#define JUX_CLASS(Record, Typeval, Name) JUX_CLASS_SIZED(Record, Typeval, Name, sizeof(Record))

// A row of a layer's class table: what jux_class_size_ and the reports use.
struct ClassInfo {
    uint16_t typeval;
    const char *name;
    uint16_t size;
};
template <class R>
inline constexpr ClassInfo class_info = {Class<R>::typeval, Class<R>::name, Class<R>::size};

// The class table row of a typeval over every layer (null when no layer
// declares it).
const ClassInfo *find_class(uint16_t typeval);
// The class name of a typeval: its layer's name, else the name the class
// was registered with, else "undefined".
std::string class_name(uint16_t typeval);

// ---------------------------------------------------------------------
// Layers.  Each layer of the library (core, drawing, windows and events,
// properties, controls) has a table of its classes and may have an init
// function, which adds its bodies to the operations that list its classes.
// The root's start-up runs the init functions (each once per program) and
// then checks that every class every operation lists has its body; the
// library's layer table is in jux_layers.cpp.
struct Layer {
    const char *name;
    void (*init)();                           // null: nothing to add
    std::span<const ClassInfo> (*classes)();  // the layer's class table
};
std::span<const Layer> library_layers();
std::span<const ClassInfo> core_classes();
// Runs the init functions not run yet, then check_bodies; 1 when every
// listed class has its body, else 0 (each gap has been reported).
int16_t start_layers(std::span<const Layer> layers);
// Reports every class an operation lists that has no body, and every
// class an operation lists twice; 1 when there is none.
int16_t check_bodies();

// ---------------------------------------------------------------------
// Nesting.  Entering a generic operation raises the root's nesting
// counter and leaving lowers it again, on every path, so that top-level
// calls run at level 1 and the trace indents each nested call by one
// level more.
class Nest {
public:
    Nest() noexcept : root_(jux_root.hdl) {
        if (root_ && jux_root.data) ++jux_root.data->nesting;
    }
    ~Nest() {
        // The root may have been freed (or another made) during the call:
        // lower only the counter that was raised.
        if (root_ && jux_root.hdl == root_ && jux_root.data) --jux_root.data->nesting;
    }
    Nest(const Nest &) = delete;
    Nest &operator=(const Nest &) = delete;

private:
    Dat_hdl root_;
};

// The ptr statement for code that must not go on with a foreign object:
// jux_ptr_ (which reports a bad or foreign handle), then null unless the
// object is of the expected class.
void *checked_ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line);
template <class T>
T *ptr(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line) {
    return static_cast<T *>(checked_ptr(obj, classname, typeval, file, line));
}
#define JUX_PTR(T, obj, classname, typeval) \
    jux::ptr<T>((obj), (classname), (typeval), __FILE_NAME__, (int16_t)__LINE__)
// The same with the class of the record: JUX_PTR_OF(Jux_Pipe, h).
#define JUX_PTR_OF(T, obj) JUX_PTR(T, (obj), ::jux::Class<T>::name, ::jux::Class<T>::typeval)

// ---------------------------------------------------------------------
// Bodies.
//
// Entry is one class of an operation's list: its typeval, its name (the
// name its body reports under) and its body, which gets the object's
// record and the operation's arguments; a null body is one that the
// class's layer adds at start-up.
template <class... A>
struct Entry {
    uint16_t typeval = 0;
    const char *classname = nullptr;
    int16_t (*run)(void *record, A... args) = nullptr;
    Site site;
};

// A class listed without a body: listed(JUX_TV_LISTBOX, "ListBox").
struct Listed {
    uint16_t typeval;
    const char *classname;
    Listed(uint16_t tv, const char *name = nullptr) : typeval(tv), classname(name) {}  // NOLINT: a typeval lists
    template <class... A>
    operator Entry<A...>() const {  // NOLINT: a listed class is an entry without a body
        return {typeval, classname, nullptr, {}};
    }
};
inline Listed listed(uint16_t typeval, const char *classname) { return {typeval, classname}; }
template <class R>
Listed listed() {
    return {Class<R>::typeval, Class<R>::name};
}

// What a body's signature tells: int16_t (Record *, args...).
template <class F>
struct BodySig : BodySig<decltype(&F::operator())> {};
template <class R, class... A>
struct BodySig<int16_t (*)(R *, A...)> {
    using Record = R;
    using EntryType = Entry<A...>;
    template <auto Fn>
    static int16_t run(void *rec, A... args) {
        return Fn(static_cast<R *>(rec), args...);
    }
};
template <class C, class R, class... A>
struct BodySig<int16_t (C::*)(R *, A...) const> : BodySig<int16_t (*)(R *, A...)> {};

// The entry of a body; its class follows from its record type, or is
// given when several classes share the record (the string classes).
template <auto Fn>
auto body(const Loc &l = Loc::current()) {
    using S = BodySig<decltype(Fn)>;
    using R = std::remove_cv_t<typename S::Record>;
    return typename S::EntryType{Class<R>::typeval, Class<R>::name, &S::template run<Fn>, site_of(l)};
}
template <auto Fn>
auto body_as(uint16_t typeval, const char *classname, const Loc &l = Loc::current()) {
    using S = BodySig<decltype(Fn)>;
    return typename S::EntryType{typeval, classname, &S::template run<Fn>, site_of(l)};
}
// The entry of a body in a class list: JUX_BODY(get_bounds_widget), where
// int16_t get_bounds_widget(Jux_Widget *, Jux_bounds *out).
#define JUX_BODY(fn) ::jux::body<fn>()

// Every table of bodies (the class switches, the common bodies of the
// one-class operations, the class functions) is known to the start-up
// check.
class BodyTable {
public:
    const char *name() const { return name_; }
    const Site &site() const { return site_; }
    // Reports the classes without a body (and the ones listed twice); the
    // number of them.
    virtual int gaps() const = 0;
    static const BodyTable *first() { return first_; }
    const BodyTable *next() const { return next_; }
    // The report of a class that has no body in this program, under the
    // table's name; 0.
    static int16_t not_built(const char *name, const Site &site, uint16_t typeval, const char *classname);
    static std::string shown_name(uint16_t typeval, const char *classname);

protected:
    // Tables are kept in the order they are made: a unit's in the order it
    // defines them.
    BodyTable(const char *name, const Site &site) : name_(name), site_(site) {
        *tail_ = this;
        tail_ = &next_;
    }
    ~BodyTable() = default;
    BodyTable(const BodyTable &) = delete;
    BodyTable &operator=(const BodyTable &) = delete;
    // The reports of add(): a class not listed, a body given twice.
    int16_t refuse_add(const Site &at, uint16_t typeval, const char *why) const;

private:
    const char *name_;
    Site site_;
    const BodyTable *next_ = nullptr;
    static inline const BodyTable *first_ = nullptr;
    static inline const BodyTable **tail_ = &first_;
};

// A class switch: the entries of the listed classes, found by typeval.
template <class... A>
class Switch : public BodyTable {
public:
    using EntryT = Entry<A...>;
    Switch(const char *name, std::initializer_list<EntryT> entries, const Site &site)
        : BodyTable(name, site), entries_(entries) {}

    const EntryT *find(uint16_t typeval) const {
        for (const EntryT &e : entries_)
            if (e.typeval == typeval) return &e;
        return nullptr;
    }
    const std::vector<EntryT> &entries() const { return entries_; }

    // Adds the body of one listed class: 1, or 0 after a report when the
    // class is not listed or has its body already (the first one stays).
    int16_t add_entry(const EntryT &e, const Site &at) {
        for (EntryT &mine : entries_) {
            if (mine.typeval != e.typeval) continue;
            if (mine.run) return refuse_add(at, e.typeval, "has its body already; the second one is not taken");
            mine.run = e.run;
            mine.site = at;
            if (!mine.classname) mine.classname = e.classname;
            return 1;
        }
        return refuse_add(at, e.typeval, "is not in the operation's class list");
    }
    template <auto Fn>
    int16_t add(const Loc &l = Loc::current()) {
        return add_entry(body<Fn>(l), site_of(l));
    }
    template <auto Fn>
    int16_t add_as(uint16_t typeval, const char *classname, const Loc &l = Loc::current()) {
        return add_entry(body_as<Fn>(typeval, classname, l), site_of(l));
    }

    int gaps() const override {
        int n = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const EntryT &e = entries_[i];
            bool twice = false;
            for (size_t k = 0; k < i; ++k) twice |= entries_[k].typeval == e.typeval;
            if (twice) {
                std::string msg = "the class " + shown_name(e.typeval, e.classname) + " is listed twice";
                seterr_at(site(), name(), msg.c_str());
                ++n;
            } else if (!e.run) {
                not_built(name(), site(), e.typeval, e.classname);
                ++n;
            }
        }
        return n;
    }

private:
    std::vector<EntryT> entries_;
};

// A class function: a per-class function of the library's own code (no
// trace, no selection), run on an object's record by its class; the
// classes' layers add the bodies.
template <class... A>
class ClassFunction : public Switch<A...> {
public:
    ClassFunction(const char *name, std::initializer_list<Entry<A...>> entries, const Loc &l = Loc::current())
        : Switch<A...>(name, entries, site_of(l)) {}
    // The body of the record's class: its result, or 0 after a report
    // when the class is not listed or has no body in this program.
    int16_t operator()(void *record, A... args) const {
        uint16_t tv = head(record)->typeval;
        const Entry<A...> *e = this->find(tv);
        if (!e) {
            std::string msg = "the class " + BodyTable::shown_name(tv, nullptr) + " is not served";
            seterr_at(this->site(), this->name(), msg.c_str());
            return 0;
        }
        if (!e->run) return BodyTable::not_built(this->name(), this->site(), e->typeval, e->classname);
        JUX_NAMED(this->name());
        return e->run(record, args...);
    }
};

// ---------------------------------------------------------------------
// The generic-operation frame.
//
// Selection holds the per-operation data of the runtime's class selection
// (the class list ended by 0xFFFF, the module list {40, 0xFFFF}, the class
// list references, filled on the first call) and a memo of its last
// result: an object of the same class as the last one reaches the same
// object or part again without the search, the object's own class or a
// part in one slot of the first level (the classes of the slots in front
// of it are checked too).  select() runs the first steps of every
// operation:
//   1. jux_trace_(name, handle); a failing trace: call-trace line under
//      "unknown function", result 0;
//   2. a null handle: result 1, nothing done;
//   3. the once-fill of the class list references;
//   4. the class selection over the object and its parts; the handle then
//      names the object or part whose class the operation serves, and
//      *record its data.
class Selection {
public:
    enum Outcome { Fail = 0, Done = 1, Go = 2 };
    // module: the module whose classes the list names (the library's own
    // by default; an application's operations name its module).
    Selection(const char *name, std::vector<uint16_t> classes, const Site &site, uint16_t module = JUX_MODULE);

    Outcome select(Dat_hdl &obj, void *&record) const {
        if ((jux_trace_on | jux_trace_hook_on) && !jux_trace_(name_, obj)) {
            callerr_at(site_, "unknown function");
            return Fail;
        }
        if (!obj) return Done;
        if (void *d = dat__peek(obj)) {
            const Jux_objhead *h = head(d);
            const Memo *m = h->own == obj ? find_memo(h->typeval) : nullptr;
            if (m && m->slot == kItself) {
                record = d;
                return Go;
            }
            if (m && m->slot >= 0) {
                if (void *p = memo_part(*m, d, obj)) {
                    record = p;
                    return Go;
                }
            }
        }
        return search(obj, record);
    }
    const char *name() const { return name_; }

private:
    static constexpr int kBefore = 4;  // slots in front of a remembered part
    static constexpr int16_t kItself = -1, kDeeper = -2;
    struct Memo {
        uint16_t typeval = 0;    // the object's class, 0: nothing remembered
        int16_t slot = kItself;  // kItself, kDeeper (searched every time) or the part slot
        uint16_t part_typeval = 0;
        uint16_t before[kBefore] = {};  // the classes of the slots in front (0: empty)
    };
    // The memos of the last few classes the operation served, so that
    // objects of several classes in turn (the members of a group) each
    // find their way again.
    static constexpr int kMemos = 8;
    const Memo *find_memo(uint16_t typeval) const {
        if (!typeval) return nullptr;
        for (const Memo &m : memos_)
            if (m.typeval == typeval) return &m;
        return nullptr;
    }
    // The memo of a class: its own, else the one remembered longest ago.
    Memo &memo_to_fill(uint16_t typeval) const {
        if (const Memo *m = find_memo(typeval)) return const_cast<Memo &>(*m);
        Memo &m = memos_[next_memo_];
        next_memo_ = (uint8_t)((next_memo_ + 1) % kMemos);
        return m;
    }
    void *memo_part(const Memo &m, void *data, Dat_hdl &obj) const;
    Outcome search(Dat_hdl &obj, void *&record) const;

    const char *name_;
    Site site_;
    std::vector<Obj_typeval> classes_;
    Obj_typeval mod_[2] = {JUX_MODULE, (Obj_typeval)JUX_NOCLASS};
    mutable Obj_typeval *cl_[1] = {nullptr};
    mutable int16_t init_ = 0;
    mutable Memo memos_[kMemos];
    mutable uint8_t next_memo_ = 0;
};

// One call of an operation, from its selection on: it raises the nesting
// level and makes the operation the reporting name for as long as it
// lives, and holds what the selection found.  go() is false when the call
// is over (result() is then 1 for a null handle, 0 after a failed trace or
// selection).
class Call {
public:
    Call(const Selection &selection, Dat_hdl obj) : named_(selection.name()), obj_(obj) {
        outcome_ = selection.select(obj_, rec_);
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    bool go() const { return outcome_ == Selection::Go; }
    int16_t result() const { return outcome_ == Selection::Done ? 1 : 0; }
    // The object or part that is served, and its record.
    Dat_hdl self() const { return obj_; }
    void *record() const { return rec_; }

private:
    Nest level_;
    Named named_;
    Dat_hdl obj_;
    void *rec_ = nullptr;
    Selection::Outcome outcome_ = Selection::Fail;
};

// What an argument check or an output clearing may be: a function that
// returns nothing, or one whose false ends the operation with 0.
template <class F>
bool run_step(F &&f) {
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        return true;
    } else {
        return static_cast<bool>(f());
    }
}
struct NoStep {
    void operator()() const {}
};

// The module of an application's own operation: Operation<A...> op{"MyX",
// Module{41}, {JUX_BODY(...), ...}} selects among that module's classes.
struct Module {
    uint16_t number;
};

// A generic operation with a class switch Jux<Op>Support.  After the
// selection the switch branches on the typeval of the object or part
// selected: a listed class runs its body on the record ("End of Class"
// trace after it); 0xFFFF succeeds without effect; any other typeval is
// reported "$class missed!" under the switch's name.  A listed class whose
// body no layer has added is reported when it is called.  A failing body
// gives a call-trace line under the switch's name, and the operation one
// under its own.  An optional common step runs after a successful body,
// under the operation's name, with the handle and the arguments.
template <class... A>
class Operation {
public:
    using After = int16_t (*)(Dat_hdl self, A... args);
    Operation(const char *name, std::initializer_list<Entry<A...>> entries, After after = nullptr,
              const Loc &l = Loc::current())
        : support_name_(std::string(name) + "Support"),
          switch_(support_name_.c_str(), entries, site_of(l)),
          selection_(name, typevals(entries), site_of(l)),
          after_(after),
          site_(site_of(l)) {}
    Operation(const char *name, Module module, std::initializer_list<Entry<A...>> entries, After after = nullptr,
              const Loc &l = Loc::current())
        : support_name_(std::string(name) + "Support"),
          switch_(support_name_.c_str(), entries, site_of(l)),
          selection_(name, typevals(entries), site_of(l), module.number),
          after_(after),
          site_(site_of(l)) {}

    int16_t operator()(Dat_hdl obj, A... args) const { return run(obj, NoStep{}, args...); }

    // The same with a step after the selection (a getter that clears its
    // outputs, an argument check).
    template <class Step>
    int16_t run(Dat_hdl obj, Step &&step, A... args) const {
        Call c = select(obj);
        if (!c.go()) return c.result();
        if (!run_step(step)) return 0;
        return finish(c.self(), c.record(), args...);
    }

    // The frame in two halves, for an operation with steps of its own
    // between the selection and the class switch:
    //
    //   Call c = op.select(obj);            // trace, nesting, null, selection
    //   if (!c.go()) return c.result();
    //   ... steps on c.self() ...
    //   return op.dispatch(c, args...);     // switch, body, common step
    //
    // dispatch() finds the object's record again, so a step that freed the
    // object is reported, not followed.
    Call select(Dat_hdl obj) const { return Call(selection_, obj); }
    int16_t dispatch(const Call &c, A... args) const {
        void *rec = dat__tmp(c.self());
        if (!rec) {
            callerr_at(site_, selection_.name());
            return 0;
        }
        return finish(c.self(), rec, args...);
    }

    template <auto Fn>
    int16_t add(const Loc &l = Loc::current()) {
        return switch_.template add<Fn>(l);
    }
    template <auto Fn>
    int16_t add_as(uint16_t typeval, const char *classname, const Loc &l = Loc::current()) {
        return switch_.template add_as<Fn>(typeval, classname, l);
    }
    const char *name() const { return selection_.name(); }

private:
    static std::vector<uint16_t> typevals(std::initializer_list<Entry<A...>> entries) {
        std::vector<uint16_t> tv;
        for (const auto &e : entries) tv.push_back(e.typeval);
        return tv;
    }
    int16_t finish(Dat_hdl obj, void *rec, A... args) const {
        if (!support(obj, rec, args...)) {
            callerr_at(site_, selection_.name());
            return 0;
        }
        if (after_ && !after_(obj, args...)) return 0;
        return 1;
    }
    int16_t support(Dat_hdl obj, void *rec, A... args) const {
        const char *sname = support_name_.c_str();
        uint16_t tv = head(rec)->typeval;
        if (tv == JUX_NOCLASS) return 1;
        const Entry<A...> *e = switch_.find(tv);
        if (!e) {
            seterr_at(site_, sname, "$class missed!");
            return 0;
        }
        if (!e->run) return BodyTable::not_built(sname, site_, e->typeval, e->classname);
        int16_t r;
        {
            Named in_class(e->classname);
            r = e->run(rec, args...);
            if (r && (jux_trace_on | jux_trace_hook_on) && !jux_trace_("End of Class", obj)) {
                callerr_at(e->site, e->classname);
                r = 0;
            }
        }
        if (!r) callerr_at(site_, sname);
        return r;
    }

    std::string support_name_;
    Switch<A...> switch_;
    Selection selection_;
    After after_;
    Site site_;
};

// The common body of an operation without a class switch: either
// int16_t (Record *, args...), which gets the selected object's record, or
// int16_t (Dat_hdl self, args...), which gets its handle.
template <class... A>
struct Common {
    int16_t (*run)(Dat_hdl self, void *record, A... args) = nullptr;
    Site site;
};
template <class F>
struct CommonSig : CommonSig<decltype(&F::operator())> {};
template <class R, class... A>
struct CommonSig<int16_t (*)(R, A...)> {
    using CommonType = Common<A...>;
    template <auto Fn>
    static int16_t run(Dat_hdl self, void *rec, A... args) {
        if constexpr (std::is_same_v<R, Dat_hdl>) {
            (void)rec;
            return Fn(self, args...);
        } else {
            (void)self;
            return Fn(static_cast<R>(rec), args...);
        }
    }
};
template <class C, class R, class... A>
struct CommonSig<int16_t (C::*)(R, A...) const> : CommonSig<int16_t (*)(R, A...)> {};
template <auto Fn>
auto common(const Loc &l = Loc::current()) {
    using S = CommonSig<decltype(Fn)>;
    return typename S::CommonType{&S::template run<Fn>, site_of(l)};
}

// A generic operation with one body for all its classes (the one-class
// operations), run right after the selection under the operation's name,
// without a ptr statement (the selection has found a listed class) and
// without the "End of Class" line.  Without a body here, the layer of its
// classes adds it at start-up.
template <class... A>
class SingleOperation : public BodyTable {
public:
    SingleOperation(const char *name, std::initializer_list<Listed> classes, Common<A...> body = {},
                    const Loc &l = Loc::current())
        : BodyTable(name, site_of(l)),
          classes_(classes),
          selection_(name, typevals(classes), site_of(l)),
          body_(body) {}

    int16_t operator()(Dat_hdl obj, A... args) const { return run(obj, NoStep{}, args...); }
    template <class Step>
    int16_t run(Dat_hdl obj, Step &&step, A... args) const {
        Call c(selection_, obj);
        if (!c.go()) return c.result();
        if (!run_step(step)) return 0;
        if (!body_.run) {
            uint16_t tv = head(c.record())->typeval;
            return not_built(name(), site(), tv, classname_of(tv));
        }
        return body_.run(c.self(), c.record(), args...);
    }

    // The common body, from the layer of the operation's classes: 1, or 0
    // after a report when there is one already.
    template <auto Fn>
    int16_t add(const Loc &l = Loc::current()) {
        if (body_.run)
            return refuse_add(site_of(l), classes_.empty() ? 0 : classes_[0].typeval,
                              "has its body already; the second one is not taken");
        body_ = common<Fn>(l);
        return 1;
    }

    int gaps() const override {
        if (body_.run) return 0;
        for (const Listed &c : classes_) not_built(name(), site(), c.typeval, c.classname);
        return (int)classes_.size();
    }

private:
    static std::vector<uint16_t> typevals(std::initializer_list<Listed> classes) {
        std::vector<uint16_t> tv;
        for (const auto &c : classes) tv.push_back(c.typeval);
        return tv;
    }
    const char *classname_of(uint16_t tv) const {
        for (const Listed &c : classes_)
            if (c.typeval == tv) return c.classname;
        return nullptr;
    }

    std::vector<Listed> classes_;
    Selection selection_;
    Common<A...> body_;
};

// A one-class operation: the selection over its one class, the ptr
// statement under the operation's name, then its body on the record,
// without the "End of Class" line.  The body is a typed function
// int16_t (Rec *, args...):
//
//   static int16_t get_enabled(Jux_Widget *w, int16_t *out) { *out = w->enabled; return 1; }
//   OneClass<Jux_Widget, int16_t *> JuxGetEnabled{"JuxGetEnabled", get_enabled};
//
// Without a body here (a class of a layer still to come) the class's layer
// adds it at start-up: JuxGetHPos.add<get_hpos>().
template <class Rec, class... A>
class OneClass : public BodyTable {
public:
    using Body = int16_t (*)(Rec *record, A... args);
    explicit OneClass(const char *name, Body body = nullptr, const Loc &l = Loc::current())
        : BodyTable(name, site_of(l)), selection_(name, {Class<Rec>::typeval}, site_of(l)), body_(body) {}

    int16_t operator()(Dat_hdl obj, A... args) const { return run(obj, NoStep{}, args...); }
    // The same with a step after the selection (a getter that clears its
    // outputs first).
    template <class Step>
    int16_t run(Dat_hdl obj, Step &&step, A... args) const {
        Call c(selection_, obj);
        if (!c.go()) return c.result();
        if (!run_step(step)) return 0;
        return run_rest(c, args...);
    }

    // The body, from the layer of the class: 1, or 0 after a report when
    // there is one already.
    template <auto Fn>
    int16_t add(const Loc &l = Loc::current()) {
        if (body_)
            return refuse_add(site_of(l), Class<Rec>::typeval,
                              "has its body already; the second one is not taken");
        body_ = Fn;
        return 1;
    }

    int gaps() const override {
        if (body_) return 0;
        not_built(name(), site(), Class<Rec>::typeval, Class<Rec>::name);
        return 1;
    }

private:
    // The ptr statement and the body.  The selected record is of the class
    // (the selection found it); only a foreign one goes through jux_ptr_,
    // which reports it.
    int16_t run_rest(const Call &c, A... args) const {
        if (!body_) return not_built(name(), site(), Class<Rec>::typeval, Class<Rec>::name);
        void *rec = c.record();
        if (head(rec)->typeval != Class<Rec>::typeval) {
            checked_ptr(c.self(), name(), Class<Rec>::typeval, site().file, site().line);
            return 0;
        }
        return body_(static_cast<Rec *>(rec), args...);
    }

    Selection selection_;
    Body body_;
};

// ---------------------------------------------------------------------
// The class frame.
//
// A ClassDef describes one class: typeval, constructor name ("_N_Str32"),
// free and clone functions, the typevals of its parents in slot order and
// its record size; class_def<Record>() takes typeval, name and size from
// the class's traits.  construct() runs the prologue of every constructor:
// resolve the caller's dat, check that it can hold the record, store the
// own handle, register the class on first use, fill the header (typeval,
// flags 0, parent list, part slots, end mark), clear the record's fields.
struct ClassDef {
    uint16_t typeval;
    const char *new_name;
    Obj_freefunc free_fn;
    Obj_clonefunc clone_fn;
    const Obj_typeval *parents;  // parent typevals in slot order, ended by 0xFFFF
    uint16_t size;               // size of the data record
    mutable int16_t registered;  // the class record's flag: 0 until the first construction
};
inline constexpr Obj_typeval kNoParents[] = {(Obj_typeval)JUX_NOCLASS};
template <class R>
constexpr ClassDef class_def(Obj_freefunc free_fn, Obj_clonefunc clone_fn,
                             const Obj_typeval *parents = kNoParents) {
    return {Class<R>::typeval, Class<R>::new_name, free_fn, clone_fn, parents, Class<R>::size, 0};
}

// The prologue of _N_<Class>; the object's data, or null after a report
// under the constructor's name.
void *construct(const ClassDef &cls, Dat_hdl hdl, const Loc &l = Loc::current());
template <class T>
T *construct(const ClassDef &cls, Dat_hdl hdl, const Loc &l = Loc::current()) {
    return static_cast<T *>(construct(cls, hdl, l));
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

// The parts an object owns, in the given slots: freed through the
// library's free path, every one of them also when an earlier one fails;
// the slots are cleared first.  The caller has run free_once.  1, or 0
// after a call-trace line for each part that could not be freed.
int16_t free_parts(void *data, std::initializer_list<uint16_t> parents, const Loc &l = Loc::current());
// The parts of a copy replaced by their clones, in order; a slot holds 0
// until its clone exists, and a failure clears the slots not cloned yet,
// so that the copy never frees or shares the source's parts.  1, or 0
// after a call-trace line.
int16_t clone_parts(void *data, std::initializer_list<uint16_t> parents, const Loc &l = Loc::current());

// A fresh dat for an object of the given class size (marker 0xABCD); 0
// after a report under the reporting name.
Dat_hdl new_dat(uint16_t size, const Loc &l = Loc::current());

// Creates an object: a fresh dat of the record's size, then the class's
// constructor on it.  When the constructor refuses, the dat is given back
// (nothing else refers to it yet) and 0 results.
template <class Ctor>
Dat_hdl make(uint16_t size, Ctor &&ctor, const Loc &l = Loc::current()) {
    Dat_hdl h = new_dat(size, l);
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
Dat_hdl make_string(uint32_t capacity, const char *text, uint32_t ref, const Loc &l = Loc::current());
// The smallest fixed capacity of 32, 64, 100, 128, 200, 460, 980 that holds
// n characters; 0 beyond 980.
uint32_t fixed_capacity_for(uint32_t n);

// ---------------------------------------------------------------------
// Object lists.
//
// each(): the values of a list in order, read block by block (the
// runtime's walk); f(handle) returns Walk::Next, Walk::Stop or Walk::Fail.
// A failing block step gives a call-trace line under the reporting name.
// A walk whose f changes the list uses for_each.
using Walk = obj::Walk;
template <class F>
int16_t each(Dat_hdl list, F &&f, const Loc &l = Loc::current()) {
    return obj::walk_values(
        list, fname(), [&](uint32_t v) { return f(static_cast<Dat_hdl>(v)); }, l);
}

// The for-each construct over an object list: f(handle) for every value,
// through the runtime's loop records, so that the walk stays in step when
// f deletes from or appends to the list.  f returns Walk::Next, Walk::Stop
// (leave the loop) or Walk::Fail.  A loop whose nesting was broken inside
// it reports "return inside for-constr.!"; a failing step gives a
// call-trace line.  Result 1, or 0.
int16_t for_each_begin(Dat_hdl list, const Site &s);
int16_t for_each_step(int16_t level, const Site &s, Dat_hdl *out);  // 1 value, 2 end, 0 fail
void for_each_end(int16_t level);
// The common step inline: the next value of the current block while the
// loop is the innermost one and its list stands; the rest (the next
// block, the end, a broken nesting) in for_each_step.
inline int16_t for_each_next(int16_t level, const Site &s, Dat_hdl *out) {
    Obj_forrec *r = &obj_forrecs[level];
    if (r->remaining && !r->aborted && obj_fornest == level) {
        r->remaining--;
        *out = r->values[r->index++];
        r->valid = 1;
        return 1;
    }
    return for_each_step(level, s, out);
}
template <class F>
int16_t for_each(Dat_hdl list, F &&f, const Loc &l = Loc::current()) {
    Site s = site_of(l);
    int16_t lv = for_each_begin(list, s);
    if (!lv) return 0;
    for (;;) {
        Dat_hdl v = 0;
        int16_t st = for_each_next(lv, s, &v);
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

// Every change of an update priority through JuxSetUpdPriority counts
// here, so that the priority walk knows whether the priorities it has read
// are still the members' own.
inline uint32_t g_priority_changes = 0;

// The members of a group's list in the order of their update priorities
// (JuxGetUpdPriority): a first walk asks every member; when each has the
// default priority 5, one walk in list order; otherwise eleven walks, for
// the priorities 0 to 10, each in list order, so that a member whose
// priority lies outside 0 to 10 is left out.  A pass takes a member's
// priority from the first walk while the member is the one that walk saw
// at its place and no priority has changed since (nor is the call trace
// on, which shows every ask); otherwise it asks the member again.
// f(member) is a nested operation: when it fails, the walk ends there with
// a call-trace line of the caller and the result is 0; members done keep
// what f did.
template <class F>
int16_t by_priority(Dat_hdl list, F &&f, const Loc &l = Loc::current()) {
    uint32_t count = 0;
    if (!call(obj_objs_num_(list, &count), l)) return 0;
    auto priority_of = [&](Dat_hdl m, int16_t *p) { return call(JuxGetUpdPriority(m, p), l); };
    struct Seen {
        Dat_hdl member;
        int16_t priority;
    };
    std::vector<Seen> seen;
    seen.reserve(count);
    uint32_t at_default = 0;
    const uint32_t changes = g_priority_changes;
    if (!for_each(
            list,
            [&](Dat_hdl m) {
                int16_t p = 0;
                if (!priority_of(m, &p)) return Walk::Fail;
                seen.push_back({m, p});
                if (p == 5) ++at_default;
                return Walk::Next;
            },
            l))
        return 0;
    auto apply = [&](Dat_hdl m) { return call(f(m), l) ? Walk::Next : Walk::Fail; };
    if (at_default == seen.size()) return for_each(list, apply, l);
    for (int16_t pass = 0; pass <= 10; ++pass) {
        size_t at = 0;
        if (!for_each(
                list,
                [&](Dat_hdl m) {
                    int16_t p = 0;
                    bool known = at < seen.size() && seen[at].member == m && changes == g_priority_changes &&
                                 !(jux_trace_on | jux_trace_hook_on);
                    ++at;
                    if (known)
                        p = seen[at - 1].priority;
                    else if (!priority_of(m, &p))
                        return Walk::Fail;
                    return p == pass ? apply(m) : Walk::Next;
                },
                l))
            return 0;
    }
    return 1;
}

// Text of a number: decimal, signed; or lower-case hexadecimal of the 32
// bits.
std::string dec(int32_t v);
std::string hex(uint32_t v);

// The seams (message boxes and brushes) in force.
const Jux_seams &seams();

}  // namespace jux
