// Named globals: Globals, a registry of objects by identifier, and
// FastGlobals, which spreads its identifiers over 26 Globals by their
// first letter; and the five operations on them.
#include "jux_ops_internal.h"

#include <cstring>
#include <string>

using namespace jux;

namespace {

const int16_t kCountdown = 50;
const size_t kIdentMax = 32;

const ClassDef &globals_def() {
    static const ClassDef def = class_def<Jux_Globals>(_F_Globals, _C_Globals);
    return def;
}
const ClassDef &fast_def() {
    static const ClassDef def = class_def<Jux_FastGlobals>(_F_FastGlobals, _C_FastGlobals);
    return def;
}

// An identifier fits a name entry when it has at most 32 characters.  A
// longer one is refused at registration and found by no lookup: cutting it
// would make two names that share their first 32 characters one.
bool fits(const char *ident) { return !ident || strnlen(ident, kIdentMax + 1) <= kIdentMax; }
std::string key_of(const char *ident) { return ident ? std::string(ident) : std::string(); }

// A name entry (a Str32: text, ref = the object, opt = the extra value).
FixedStr<32> *entry_of(Dat_hdl e) { return JUX_PTR_OF(FixedStr<32>, e); }

bool holds(Dat_hdl list, Dat_hdl obj, bool *failed) {
    int16_t found = 0;
    if (!ok(obj_objs_find_(list, obj, &found))) {
        *failed = true;
        return false;
    }
    return found != 0;
}

// The first name entry with the identifier's text (0 when none); false
// after a failing walk.
bool find_name(Dat_hdl names, const std::string &key, Dat_hdl *out) {
    *out = 0;
    return for_each(names, [&](Dat_hdl e) {
        FixedStr<32> *s = entry_of(e);
        if (!s || key != s->text) return Walk::Next;
        *out = e;
        return Walk::Stop;
    });
}

// Takes a name entry out of the names list and frees it.
bool drop(Dat_hdl names, Dat_hdl e) { return ok(obj_objsdel_(names, e)) && ok(jux_free_f_(e)); }

// The clean-up pass: every name entry whose object has left the objects
// list goes.
bool clean_up(Jux_Globals *gl) {
    uint32_t nobj = 0, nnames = 0;
    JUX_TRY(obj_objs_num_(gl->objects, &nobj));
    JUX_TRY(obj_objs_num_(gl->names, &nnames));
    if (nobj >= nnames) return true;
    Dat_hdl objects = gl->objects, names = gl->names;
    bool failed = false;
    return for_each(names, [&](Dat_hdl e) {
        FixedStr<32> *s = entry_of(e);
        if (!s) return Walk::Next;
        if (holds(objects, s->ref, &failed)) return Walk::Next;
        if (failed) return Walk::Fail;
        return drop(names, e) ? Walk::Next : Walk::Fail;
    });
}

int16_t create_body(Jux_Globals *g, const char *ident, Dat_hdl obj, uint32_t extra) {
    std::string key = key_of(ident);
    if (!fits(ident)) {
        std::string msg = "[JuxCreateGlobal] identifier '" + key + "' is longer than 32 characters!";
        JUX_FAIL(msg.c_str());
    }
    Dat_hdl names = g->names, objects = g->objects;
    Dat_hdl same = 0;
    if (!find_name(names, key, &same)) return 0;
    if (same) {
        std::string msg = "[JuxCreateGlobal] identifier '" + key + "' already used!";
        JUX_FAIL(msg.c_str());
    }
    bool failed = false;
    if (holds(objects, obj, &failed)) {
        dbg__long("the_obj", (int32_t)obj);
        std::string msg = "[JuxCreateGlobal] 'the_obj' for identifier '" + key + "' already used!";
        JUX_FAIL(msg.c_str());
    }
    if (failed) return 0;
    // An entry left behind by an object of the same handle value goes.
    if (!for_each(names, [&](Dat_hdl e) {
            FixedStr<32> *s = entry_of(e);
            if (!s || s->ref != obj) return Walk::Next;
            return drop(names, e) ? Walk::Stop : Walk::Fail;
        }))
        return 0;
    Dat_hdl entry = make_fixed_string(32, key.c_str(), obj);
    if (!entry) return 0;
    if (extra && !ok(JuxSetOpt(entry, extra))) {
        jux_free_f_(entry);
        return 0;
    }
    if (!ok(obj_objsapp_fast_(names, entry))) {
        jux_free_f_(entry);
        return 0;
    }
    if (!ok(obj_objsapp_fast_(objects, obj))) {
        obj_objsdel_(names, entry);
        jux_free_f_(entry);
        return 0;
    }
    if (--g->countdown <= 0) {
        if (!clean_up(g)) return 0;
        g->countdown = g->countdown_start;
    }
    return 1;
}

int16_t get_body(Jux_Globals *g, const char *ident, Dat_hdl *out, uint32_t *extra) {
    if (!fits(ident)) return 1;
    Dat_hdl e = 0;
    if (!find_name(g->names, key_of(ident), &e)) return 0;
    if (!e) return 1;
    FixedStr<32> *s = entry_of(e);
    bool failed = false;
    if (holds(g->objects, s->ref, &failed)) {
        *out = s->ref;
        *extra = s->opt;
        return 1;
    }
    if (failed) return 0;
    // The object is gone: so is its registration.
    JUX_TRY(jux_free_(e));
    return 1;
}

int16_t free_body(Jux_Globals *g, const char *ident) {
    if (!fits(ident)) return 1;
    Dat_hdl e = 0;
    if (!find_name(g->names, key_of(ident), &e)) return 0;
    if (!e) return 1;
    // The object leaves the objects list (unless it is gone already);
    // the object itself stays alive.
    Dat_hdl obj = entry_of(e)->ref;
    bool failed = false;
    bool listed = holds(g->objects, obj, &failed);
    if (failed) return 0;
    if (listed) JUX_TRY(obj_objsdel_(g->objects, obj));
    JUX_TRY(jux_free_(e));
    return 1;
}

// The bucket of an identifier: its first letter, either case; any other
// character modulo 25.
int bucket_of(const char *ident) {
    unsigned char c = ident ? (unsigned char)ident[0] : 0;
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return c % 25;
}

Dat_hdl bucket(const Jux_FastGlobals *f, const char *ident) { return f->buckets[bucket_of(ident)]; }

// The FastGlobals bodies: the same operation on the identifier's bucket.
int16_t fast_create(Jux_FastGlobals *f, const char *id, Dat_hdl o, uint32_t x) {
    JUX_TRY(JuxCreateGlobalExt(bucket(f, id), id, o, x));
    return 1;
}
int16_t fast_get(Jux_FastGlobals *f, const char *id, Dat_hdl *o, uint32_t *x) {
    JUX_TRY(JuxGetGlobalExt(bucket(f, id), id, o, x));
    return 1;
}
int16_t fast_free(Jux_FastGlobals *f, const char *id) {
    JUX_TRY(JuxFreeGlobal(bucket(f, id), id));
    return 1;
}

// The operations without a value of their own.
int16_t create(Dat_hdl self, const char *id, Dat_hdl o) {
    JUX_TRY(JuxCreateGlobalExt(self, id, o, 0));
    return 1;
}
int16_t get(Dat_hdl self, const char *id, Dat_hdl *o) {
    uint32_t extra = 0;
    JUX_TRY(JuxGetGlobalExt(self, id, o, &extra));
    return 1;
}

// A refused clone still names the source's storage: it is marked freed so
// that freeing it releases nothing.
int16_t refuse_clone(void *data, const char *fname) {
    head(data)->flags |= JUX_FLAG_FREED;
    DBG_SETERR(fname, "not useful");
    return 0;
}

}  // namespace

// -- classes ---------------------------------------------------------------------

extern "C" Dat_hdl _N_Globals(Dat_hdl hdl) {
    JUX_NAMED("_N_Globals");
    auto *g = construct<Jux_Globals>(globals_def(), hdl);
    if (!g) return 0;
    g->countdown = g->countdown_start = kCountdown;
    JUX_TRY(obj_objsnew_(&g->objects, JUX_MODULE));
    JUX_TRY(obj_objsnew_(&g->names, JUX_MODULE));
    return hdl;
}

extern "C" int16_t _F_Globals(void *data) {
    if (!free_once(data)) return 1;
    auto *g = static_cast<Jux_Globals *>(data);
    Dat_hdl objects = g->objects, names = g->names;
    g->objects = g->names = 0;
    if ((objects && !obj_objsfree_(objects)) || (names && (!obj_freeall_f_(names) || !obj_objsfree_(names)))) {
        DBG_CALLERR("_F_Globals");
        return 0;
    }
    return 1;
}

extern "C" int16_t _C_Globals(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return refuse_clone(data, "_C_Globals");
}

extern "C" Dat_hdl _N_FastGlobals(Dat_hdl hdl) {
    JUX_NAMED("_N_FastGlobals");
    auto *f = construct<Jux_FastGlobals>(fast_def(), hdl);
    if (!f) return 0;
    for (int i = 0; i < JUX_GLOBALS_BUCKETS; ++i) {
        Dat_hdl g = make(sizeof(Jux_Globals), [](Dat_hdl d) { return _N_Globals(d); });
        JUX_TRY(g);
        static_cast<Jux_FastGlobals *>(dat__tmp(hdl))->buckets[i] = g;
    }
    return hdl;
}

extern "C" int16_t _F_FastGlobals(void *data) {
    if (!free_once(data)) return 1;
    auto *f = static_cast<Jux_FastGlobals *>(data);
    for (Dat_hdl &g : f->buckets) {
        Dat_hdl h = g;
        g = 0;
        if (h) DBG_TRY(jux_free_f_(h), "_F_FastGlobals");
    }
    return 1;
}

extern "C" int16_t _C_FastGlobals(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return refuse_clone(data, "_C_FastGlobals");
}

// -- operations ---------------------------------------------------------------------

namespace jux::op {
Operation<const char *, Dat_hdl, uint32_t> JuxCreateGlobalExt{"JuxCreateGlobalExt",
                                                              {body<create_body>(), body<fast_create>()}};
SingleOperation<const char *, Dat_hdl> JuxCreateGlobal{"JuxCreateGlobal",
                                                       {JUX_TV_GLOBALS, JUX_TV_FASTGLOBALS},
                                                       common<create>()};
Operation<const char *, Dat_hdl *, uint32_t *> JuxGetGlobalExt{"JuxGetGlobalExt",
                                                               {body<get_body>(), body<fast_get>()}};
SingleOperation<const char *, Dat_hdl *> JuxGetGlobal{"JuxGetGlobal",
                                                      {JUX_TV_GLOBALS, JUX_TV_FASTGLOBALS},
                                                      common<get>()};
Operation<const char *> JuxFreeGlobal{"JuxFreeGlobal", {body<free_body>(), body<fast_free>()}};
}  // namespace jux::op

extern "C" int16_t JuxCreateGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl obj, uint32_t extra) {
    return op::JuxCreateGlobalExt(reg, ident, obj, extra);
}
extern "C" int16_t JuxCreateGlobal(Dat_hdl reg, const char *ident, Dat_hdl obj) {
    return op::JuxCreateGlobal(reg, ident, obj);
}
extern "C" int16_t JuxGetGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl *out, uint32_t *extra) {
    return op::JuxGetGlobalExt.run(
        reg,
        [&] {
            *out = 0;
            *extra = 0;
        },
        ident, out, extra);
}
extern "C" int16_t JuxGetGlobal(Dat_hdl reg, const char *ident, Dat_hdl *out) {
    return op::JuxGetGlobal(reg, ident, out);
}
extern "C" int16_t JuxFreeGlobal(Dat_hdl reg, const char *ident) { return op::JuxFreeGlobal(reg, ident); }
