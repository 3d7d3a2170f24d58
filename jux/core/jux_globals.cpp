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
    static const ClassDef def = {JUX_TV_GLOBALS, "_N_Globals", _F_Globals, _C_Globals, kNoParents,
                                 (uint16_t)sizeof(Jux_Globals), 0};
    return def;
}
const ClassDef &fast_def() {
    static const ClassDef def = {JUX_TV_FASTGLOBALS, "_N_FastGlobals", _F_FastGlobals, _C_FastGlobals, kNoParents,
                                 (uint16_t)sizeof(Jux_FastGlobals), 0};
    return def;
}

// An identifier as the registry stores it: its first 32 characters.  Every
// lookup uses the same cut, so a long identifier is found by the name it
// was registered with.
std::string key_of(const char *ident) {
    if (!ident) return std::string();
    return std::string(ident, strnlen(ident, kIdentMax));
}

// A name entry (a Str32: text, ref = the object, opt = the extra value).
FixedStr<32> *entry_of(Dat_hdl e) { return JUX_PTR(FixedStr<32>, e, "Str32", JUX_TV_STR32); }

Jux_Globals *globals_of(Dat_hdl g) { return static_cast<Jux_Globals *>(dat__tmp(g)); }

bool holds(Dat_hdl list, Dat_hdl obj, const char *fname, bool *failed) {
    int16_t found = 0;
    if (!obj_objs_find_(list, obj, &found)) {
        DBG_CALLERR(fname);
        *failed = true;
        return false;
    }
    return found != 0;
}

// The first name entry with the identifier's text (0 when none); false
// after a failing walk.
bool find_name(Dat_hdl names, const std::string &key, const char *fname, Dat_hdl *out) {
    *out = 0;
    return for_each(names, fname, [&](Dat_hdl e) {
        FixedStr<32> *s = entry_of(e);
        if (!s || key != s->text) return Walk::Next;
        *out = e;
        return Walk::Stop;
    });
}

// The clean-up pass: every name entry whose object has left the objects
// list goes.
bool clean_up(Dat_hdl g, const char *fname) {
    Jux_Globals *gl = globals_of(g);
    uint32_t nobj = 0, nnames = 0;
    if (!obj_objs_num_(gl->objects, &nobj) || !obj_objs_num_(gl->names, &nnames)) {
        DBG_CALLERR(fname);
        return false;
    }
    if (nobj >= nnames) return true;
    Dat_hdl objects = gl->objects, names = gl->names;
    bool failed = false;
    int16_t ok = for_each(names, fname, [&](Dat_hdl e) {
        FixedStr<32> *s = entry_of(e);
        if (!s) return Walk::Next;
        if (holds(objects, s->ref, fname, &failed)) return Walk::Next;
        if (failed) return Walk::Fail;
        if (!obj_objsdel_(names, e) || !jux_free_f_(e)) {
            DBG_CALLERR(fname);
            return Walk::Fail;
        }
        return Walk::Next;
    });
    return ok != 0;
}

int16_t create_body(Dat_hdl self, void *, const char *ident, Dat_hdl obj, uint32_t extra) {
    const char *fn = "Globals";
    std::string key = key_of(ident);
    std::string shown = ident ? ident : "";
    Jux_Globals *g = globals_of(self);
    Dat_hdl names = g->names, objects = g->objects;
    Dat_hdl same = 0;
    if (!find_name(names, key, fn, &same)) return 0;
    if (same) {
        std::string msg = "[JuxCreateGlobal] identifier '" + shown + "' already used!";
        DBG_SETERR(fn, msg.c_str());
        return 0;
    }
    bool failed = false;
    if (holds(objects, obj, fn, &failed)) {
        dbg__long("the_obj", (int32_t)obj);
        std::string msg = "[JuxCreateGlobal] 'the_obj' for identifier '" + shown + "' already used!";
        DBG_SETERR(fn, msg.c_str());
        return 0;
    }
    if (failed) return 0;
    // An entry left behind by an object of the same handle value goes.
    int16_t ok = for_each(names, fn, [&](Dat_hdl e) {
        FixedStr<32> *s = entry_of(e);
        if (!s || s->ref != obj) return Walk::Next;
        if (!obj_objsdel_(names, e) || !jux_free_f_(e)) {
            DBG_CALLERR(fn);
            return Walk::Fail;
        }
        return Walk::Stop;
    });
    if (!ok) return 0;
    Dat_hdl entry = make_fixed_string(32, key.c_str(), obj, fn);
    if (!entry) return 0;
    if (extra && !call(fn, [&] { return JuxSetOpt(entry, extra); })) {
        jux_free_f_(entry);
        return 0;
    }
    if (!obj_objsapp_fast_(names, entry)) {
        DBG_CALLERR(fn);
        jux_free_f_(entry);
        return 0;
    }
    if (!obj_objsapp_fast_(objects, obj)) {
        DBG_CALLERR(fn);
        obj_objsdel_(names, entry);
        jux_free_f_(entry);
        return 0;
    }
    g = globals_of(self);
    if (--g->countdown <= 0) {
        if (!clean_up(self, fn)) return 0;
        globals_of(self)->countdown = globals_of(self)->countdown_start;
    }
    return 1;
}

int16_t get_body(Dat_hdl self, void *, const char *ident, Dat_hdl *out, uint32_t *extra) {
    const char *fn = "Globals";
    Jux_Globals *g = globals_of(self);
    Dat_hdl e = 0;
    if (!find_name(g->names, key_of(ident), fn, &e)) return 0;
    if (!e) return 1;
    FixedStr<32> *s = entry_of(e);
    bool failed = false;
    if (holds(g->objects, s->ref, fn, &failed)) {
        *out = s->ref;
        *extra = s->opt;
        return 1;
    }
    if (failed) return 0;
    // The object is gone: so is its registration.
    return call(fn, [&] { return jux_free_(e); }) ? 1 : 0;
}

int16_t free_body(Dat_hdl self, void *, const char *ident) {
    const char *fn = "Globals";
    Jux_Globals *g = globals_of(self);
    Dat_hdl e = 0;
    if (!find_name(g->names, key_of(ident), fn, &e)) return 0;
    if (!e) return 1;
    // The object leaves the objects list (unless it is gone already);
    // the object itself stays alive.
    Dat_hdl obj = entry_of(e)->ref;
    bool failed = false;
    bool listed = holds(g->objects, obj, fn, &failed);
    if (failed) return 0;
    if ((listed && !obj_objsdel_(g->objects, obj)) || !jux_free_(e)) {
        DBG_CALLERR(fn);
        return 0;
    }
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

Dat_hdl bucket(void *data, const char *ident) {
    return static_cast<Jux_FastGlobals *>(data)->buckets[bucket_of(ident)];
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
    auto *g = construct<Jux_Globals>(globals_def(), hdl);
    if (!g) return 0;
    g->countdown = g->countdown_start = kCountdown;
    if (!obj_objsnew_(&g->objects, JUX_MODULE) || !obj_objsnew_(&g->names, JUX_MODULE)) {
        DBG_CALLERR("_N_Globals");
        return 0;
    }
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
    auto *f = construct<Jux_FastGlobals>(fast_def(), hdl);
    if (!f) return 0;
    for (int i = 0; i < JUX_GLOBALS_BUCKETS; ++i) {
        Dat_hdl g = make(sizeof(Jux_Globals), "_N_FastGlobals", [](Dat_hdl d) { return _N_Globals(d); });
        if (!g) {
            DBG_CALLERR("_N_FastGlobals");
            return 0;
        }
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
        if (h && !jux_free_f_(h)) {
            DBG_CALLERR("_F_FastGlobals");
            return 0;
        }
    }
    return 1;
}

extern "C" int16_t _C_FastGlobals(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return refuse_clone(data, "_C_FastGlobals");
}

// -- operations ---------------------------------------------------------------------

extern "C" int16_t JuxCreateGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl obj, uint32_t extra) {
    static const Operation<const char *, Dat_hdl, uint32_t> op(
        "JuxCreateGlobalExt",
        {JUX_BODY(JUX_TV_GLOBALS, "Globals", create_body),
         JUX_BODY(JUX_TV_FASTGLOBALS, "FastGlobals", ([](Dat_hdl, void *data, const char *id, Dat_hdl o, uint32_t x) {
                      Dat_hdl g = bucket(data, id);
                      return call("FastGlobals", [&] { return JuxCreateGlobalExt(g, id, o, x); }) ? (int16_t)1
                                                                                                 : (int16_t)0;
                  }))});
    return op(reg, ident, obj, extra);
}

extern "C" int16_t JuxCreateGlobal(Dat_hdl reg, const char *ident, Dat_hdl obj) {
    static const SingleOperation<const char *, Dat_hdl> op(
        "JuxCreateGlobal", {JUX_TV_GLOBALS, JUX_TV_FASTGLOBALS}, [](Dat_hdl self, const char *id, Dat_hdl o) {
            return call("JuxCreateGlobal", [&] { return JuxCreateGlobalExt(self, id, o, 0); }) ? (int16_t)1
                                                                                             : (int16_t)0;
        });
    return op(reg, ident, obj);
}

extern "C" int16_t JuxGetGlobalExt(Dat_hdl reg, const char *ident, Dat_hdl *out, uint32_t *extra) {
    static const Operation<const char *, Dat_hdl *, uint32_t *> op(
        "JuxGetGlobalExt",
        {JUX_BODY(JUX_TV_GLOBALS, "Globals", get_body),
         JUX_BODY(JUX_TV_FASTGLOBALS, "FastGlobals",
                  ([](Dat_hdl, void *data, const char *id, Dat_hdl *o, uint32_t *x) {
                      Dat_hdl g = bucket(data, id);
                      return call("FastGlobals", [&] { return JuxGetGlobalExt(g, id, o, x); }) ? (int16_t)1
                                                                                               : (int16_t)0;
                  }))});
    return op.run(
        reg,
        [&] {
            *out = 0;
            *extra = 0;
        },
        ident, out, extra);
}

extern "C" int16_t JuxGetGlobal(Dat_hdl reg, const char *ident, Dat_hdl *out) {
    static const SingleOperation<const char *, Dat_hdl *> op(
        "JuxGetGlobal", {JUX_TV_GLOBALS, JUX_TV_FASTGLOBALS}, [](Dat_hdl self, const char *id, Dat_hdl *o) {
            uint32_t extra = 0;
            return call("JuxGetGlobal", [&] { return JuxGetGlobalExt(self, id, o, &extra); }) ? (int16_t)1
                                                                                             : (int16_t)0;
        });
    return op(reg, ident, out);
}

extern "C" int16_t JuxFreeGlobal(Dat_hdl reg, const char *ident) {
    static const Operation<const char *> op(
        "JuxFreeGlobal", {JUX_BODY(JUX_TV_GLOBALS, "Globals", free_body),
                          JUX_BODY(JUX_TV_FASTGLOBALS, "FastGlobals", ([](Dat_hdl, void *data, const char *id) {
                                       Dat_hdl g = bucket(data, id);
                                       return call("FastGlobals", [&] { return JuxFreeGlobal(g, id); })
                                                  ? (int16_t)1
                                                  : (int16_t)0;
                                   }))});
    return op(reg, ident);
}
