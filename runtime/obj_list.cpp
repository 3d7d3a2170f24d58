// obj: object lists, their per-module registries and the for-each records.
//
// An object list is a dll of object handles whose user value holds the
// module field (high 16 bits) and the class field (low 16 bits).  Every
// list stands in exactly one registry: the mixed registry when its module
// field is 0xFFFF, else its module's, so that freeing an object can take
// it out of every list that may hold it.  Registries are checked for room
// before anything is stored in them.

#include "obj_internal.h"

#include <cstdio>

#include "bas.h"
#include "dbg.h"

Obj_forrec *obj_forrecs = nullptr;
int16_t obj_fornest = 0;
int16_t obj_formax = 0;

Dat_hdl *obj_mixedlists = nullptr;
uint16_t obj_mixedcount = 0;
Dat_hdl **obj_modlists = nullptr;
uint16_t *obj_modcount = nullptr;
uint16_t *obj_modsused = nullptr;

using namespace obj_rt;

namespace {

constexpr uint16_t kMixed = 0xFFFF;

inline uint16_t module_field(uint32_t user) { return (uint16_t)(user >> 16); }
inline uint16_t class_field(uint32_t user) { return (uint16_t)user; }
inline uint32_t make_user(uint16_t module, uint16_t cls) { return ((uint32_t)module << 16) | cls; }

bool started(const char *func) {
    if (g.initialised) return true;
    DBG_SETERR(func, "object runtime not started (use obj_initall_())!");
    return false;
}

// Running loops: records 1 to the nesting count (never beyond the array).
int16_t running_loops() {
    if (!obj_forrecs) return 0;
    return obj_fornest < obj_formax ? obj_fornest : (int16_t)(obj_formax - 1);
}

// Counts a warning of the object lists; true when it is to be written.
bool warning() {
    if (!(obj_warnflags & 1)) return false;
    uint16_t old = obj_warncount;
    if (obj_warncount < 0xFFFF) obj_warncount++;
    return old < 100;
}

void warn_deleted(Dat_hdl list, Dat_hdl obj) {
    if (!warning()) return;
    dbg__text("\nKalm warning: ", "The actual object in $begfor-endfor is invalid!");
    dbg__text("Reason: ", "You have perf. a $free/del() on an actual $begfor-endfor object.\n");
    dbg__long("objs", (int32_t)list);
    dbg__long("obj", (int32_t)obj);
    dbg__text(" ", "\n");
}

// A clear or free of a list stops the loops that walk it.
void abort_loops(Dat_hdl list) {
    int16_t n = running_loops();
    for (int16_t lv = 1; lv <= n; lv++) {
        Obj_forrec *r = &obj_forrecs[lv];
        if (r->list != list) continue;
        r->aborted = 1;
        r->valid = 0;
        if (warning()) {
            dbg__text("\nKalmic warning: ", "The actual object in $begfor-endfor is invalid!");
            dbg__text("Reason: ", "You have performed a $clrobjs() on an list that is used by a for.\n");
            dbg__long("List", (int32_t)list);
            dbg__text(" ", "\n");
        }
    }
}

// Room of a module's registry at its creation: its per-module limit.
uint16_t module_limit(uint16_t m) {
    int32_t limit = obj_modlimits ? obj_modlimits[m & 0xFF] : obj_deflistlimit;
    if (limit < 1) limit = 1;
    if (limit > 0xFFFF) limit = 0xFFFF;
    return (uint16_t)limit;
}

// Stores a list in the registry of its module field.
int16_t register_list(Dat_hdl list, uint16_t module, const char *func) {
    if (module == kMixed) {
        if (obj_mixedcount >= OBJ_MIXED_MAX) {
            DBG_SETERR(func, "more than 16380 module-mixed lists!");
            return 0;
        }
        obj_mixedlists[obj_mixedcount++] = list;
        return 1;
    }
    DBG_TRY(obj_objsprepare_((int16_t)module), func);
    if (obj_modcount[module] >= g.modcap[module]) {
        dbg__long("module", module);
        dbg__long("lists", obj_modcount[module]);
        DBG_SETERR(func, "more lists of one module than its limit (obj__config item 7)!");
        return 0;
    }
    obj_modlists[module][obj_modcount[module]++] = list;
    return 1;
}

// Room left in the registry that a list with this module field goes to.
bool registry_has_room(uint16_t module) {
    if (module == kMixed) return obj_mixedcount < OBJ_MIXED_MAX;
    if (module >= g.modules) return true;  // obj_objsprepare_ reports it
    if (!obj_modlists[module]) return true;
    return obj_modcount[module] < g.modcap[module];
}

// Searches one registry, in the current direction; the index or -1.
int32_t search(const Dat_hdl *reg, uint16_t count, Dat_hdl list) {
    if (g.direction == 1) {
        for (int32_t p = 0; p < count; p++) {
            if (reg[p] != list) continue;
            if (count - 1 - p > count / 2) g.direction = 0;
            return p;
        }
    } else {
        for (int32_t p = (int32_t)count - 1; p >= 0; p--) {
            if (reg[p] != list) continue;
            if (p > count / 2) g.direction = 1;
            return p;
        }
    }
    return -1;
}

bool remove_from(Dat_hdl *reg, uint16_t *count, Dat_hdl list) {
    int32_t p = search(reg, *count, list);
    if (p < 0) return false;
    reg[p] = reg[--*count];
    return true;
}

bool get_user(Dat_hdl list, uint32_t *user, const char *func) {
    if (dll_get_user_(list, user)) return true;
    DBG_CALLERR(func);
    return false;
}

bool set_user(Dat_hdl list, uint32_t user, const char *func) {
    if (dll_set_user_(list, user)) return true;
    DBG_CALLERR(func);
    return false;
}

// Resolves an object that goes into or out of a list.
Obj_header *list_object(Dat_hdl obj, const char *func) {
    Obj_header *hd = resolve_object(obj);
    DBG_TRY(hd, func);
    if (!header_is_object(obj, hd)) {
        DBG_SETERR(func, kNoObject);
        return nullptr;
    }
    return hd;
}

// Removes every occurrence of obj (typeval t) from list and keeps the
// running loops over the list in step.
int16_t delete_all(Dat_hdl list, Dat_hdl obj, uint16_t t, const char *func) {
    uint32_t user = 0;
    if (!get_user(list, &user, func)) return 0;
    uint16_t cls = class_field(user);
    if (cls != 0xFFFF && cls != t) return 1;
    for (;;) {
        Dat_hdl block = 0, before = 0;
        int16_t p = 0, freed = 0;
        DBG_TRY(dll_del_(list, obj, &block, &before, &p, &freed), func);
        if (p < 0) return 1;
        int16_t n = running_loops();
        for (int16_t lv = 1; lv <= n; lv++) {
            Obj_forrec *r = &obj_forrecs[lv];
            if (r->block != block) continue;
            if (p < r->index) {
                r->index--;
                if (p == r->index) {
                    r->valid = 0;
                    warn_deleted(list, obj);
                }
            } else {
                r->remaining--;
            }
            if (freed) {
                r->block = before;
                if (p != r->index) {
                    r->valid = 0;
                    warn_deleted(list, obj);
                }
            }
        }
    }
}

}  // namespace

int16_t obj_objsprepare_(int16_t module) {
    if (!started("obj_objsprepare_")) return 0;
    uint16_t m = (uint16_t)module;
    if (m >= g.modules) {
        dbg__long("module", module);
        dbg__long("obj_maxmodules", obj_maxmodules);
        DBG_SETERR("obj_objsprepare_", "Please use obj__config() to increase the number of supported modules!");
        return 0;
    }
    if (obj_modlists[m]) return 1;
    uint16_t limit = module_limit(m);
    Dat_hdl *reg = (Dat_hdl *)g.modblocks[m].alloc((uint32_t)limit * 4);
    if (!reg) {
        DBG_SETERR("obj_objsprepare_", "no memory for the module's list registry!");
        return 0;
    }
    obj_modlists[m] = reg;
    obj_modcount[m] = 0;
    g.modcap[m] = limit;
    obj_modsused[g.modsusedcount++] = m;
    obj_modsused[g.modsusedcount] = OBJ_TYPE_NONE;
    return 1;
}

int16_t obj_objsnew_(Dat_hdl *list, int16_t module) {
    if (!started("obj_objsnew_")) return 0;
    uint16_t m = (uint16_t)module;
    if (m != kMixed && !obj_objsprepare_(module)) {
        DBG_CALLERR("obj_objsnew_");
        return 0;
    }
    if (!registry_has_room(m)) {
        // Checked before the list exists, so a refused list leaves nothing behind.
        register_list(0, m, "obj_objsnew_");
        return 0;
    }
    DBG_TRY(dll_new_(list), "obj_objsnew_");
    if (!set_user(*list, make_user(m, 0), "obj_objsnew_") || !register_list(*list, m, "obj_objsnew_")) return 0;
    return 1;
}

int16_t obj_objsremove_(Dat_hdl list) {
    if (!started("obj_objsremove_")) return 0;
    uint32_t user = 0;
    if (!get_user(list, &user, "obj_objsremove_")) return 0;
    uint16_t m = module_field(user);
    if (m != kMixed && m < g.modules && obj_modlists[m] && remove_from(obj_modlists[m], &obj_modcount[m], list))
        return 1;
    if (remove_from(obj_mixedlists, &obj_mixedcount, list)) return 1;
    DBG_SETERR("obj_objsremove_", "The handle objs can't be found in the list!");
    return 0;
}

int16_t obj_objsfree_(Dat_hdl list) {
    DBG_TRY(obj_objsremove_(list) && dll_free_(list), "obj_objsfree_");
    abort_loops(list);
    return 1;
}

int16_t obj_objsclr_(Dat_hdl list) {
    uint32_t user = 0;
    DBG_TRY(dll_clr_(list) && dll_get_user_(list, &user) && dll_set_user_(list, user & 0xFFFF0000u),
            "obj_objsclr_");
    abort_loops(list);
    return 1;
}

int16_t obj_objsclone_(Dat_hdl *list) {
    if (*list == DAT_EMPTY) return 1;
    if (!started("obj_objsclone_")) return 0;
    uint32_t user = 0;
    Dat_hdl copy = 0;
    if (!get_user(*list, &user, "obj_objsclone_")) return 0;
    DBG_TRY(dll_dup_(*list, &copy) && dll_set_user_(copy, user), "obj_objsclone_");
    *list = copy;
    // The copy goes to the registry of its module field: that one needs room.
    if (!registry_has_room(module_field(user))) {
        DBG_SETERR("obj_objsclone_", "obj_init_(..,max_groups,..) must be greater!");
        return 0;
    }
    return register_list(copy, module_field(user), "obj_objsclone_");
}

int16_t obj_objscat_(Dat_hdl dst, Dat_hdl src) {
    uint32_t ud = 0, us = 0;
    if (!get_user(dst, &ud, "obj_objscat_") || !get_user(src, &us, "obj_objscat_")) return 0;
    uint16_t cd = class_field(ud), cs = class_field(us);
    uint16_t cls = cd == cs ? cd : (cd == 0 ? cs : (cs == 0 ? cd : 0xFFFF));
    uint16_t md = module_field(ud), ms = module_field(us);
    // A destination that becomes module-mixed needs room in the mixed
    // registry: refused before anything is appended or moved, so both
    // lists stay as they were.
    if (md != ms && md != kMixed && !registry_has_room(kMixed)) {
        register_list(0, kMixed, "obj_objscat_");
        return 0;
    }
    DBG_TRY(dll_cat_(dst, src), "obj_objscat_");
    if (md != ms) {
        DBG_TRY(obj_objsremove_(dst), "obj_objscat_");
        md = kMixed;
        if (!register_list(dst, kMixed, "obj_objscat_")) return 0;
    }
    return set_user(dst, make_user(md, cls), "obj_objscat_");
}

int16_t obj_objsapp_(Dat_hdl list, Dat_hdl obj) {
    int16_t found = 0;
    DBG_TRY(dll_find_(list, obj, &found), "obj_objsapp_");
    if (found) return 1;
    DBG_TRY(obj_objsapp_fast_(list, obj), "obj_objsapp_");
    return 1;
}

int16_t obj_objsapp_fast_(Dat_hdl list, Dat_hdl obj) {
    const char *func = "obj_objsapp_fast_";
    if (!started(func)) return 0;
    Obj_header *hd = list_object(obj, func);
    if (!hd) return 0;
    hd->flags |= OBJ_FLAG_INLIST;
    uint16_t t = hd->typeval, om = (uint16_t)(t >> 8);

    int16_t loops = running_loops(), first = 0;
    for (int16_t lv = 1; lv <= loops && !first; lv++)
        if (obj_forrecs[lv].list == list) first = lv;

    uint32_t user = 0;
    if (!get_user(list, &user, func)) return 0;
    uint16_t cls = class_field(user), m = module_field(user);
    uint16_t ncls = (cls == 0xFFFF || cls == t) ? cls : (cls == 0 ? t : 0xFFFF);
    uint16_t nm = m;
    if (m != om && m != kMixed) {
        nm = ncls == 0xFFFF ? kMixed : om;
        if (!registry_has_room(nm)) {
            // Refused before the list leaves its registry.
            register_list(0, nm, func);
            return 0;
        }
        DBG_TRY(obj_objsremove_(list), func);
        if (!register_list(list, nm, func)) return 0;
    }
    uint32_t nuser = make_user(nm, ncls);
    if (nuser != user && !set_user(list, nuser, func)) return 0;

    if (!first) {
        DBG_TRY(dll_appval_(list, obj), func);
        return 1;
    }
    Dat_hdl oldlast = 0, newlast = 0;
    uint32_t *newvalues = nullptr;
    uint16_t oldused = 0;
    DBG_TRY(dll_last_(list, &oldlast), func);
    if (oldlast != list) {
        Dat_hdl next = 0;
        uint32_t *values = nullptr;
        DBG_TRY(dll_next_(oldlast, &next, &oldused, &values), func);
    }
    DBG_TRY(dll_appval_(list, obj) && dll_lastdata_(list, &newlast, &newvalues), func);
    // The value went into the former last block (maybe moved) unless that
    // block was full or the list was empty: then a new block was started,
    // which the walk reaches in turn.
    bool same = oldlast != list && oldused + 4 <= 1000;
    if (same) {
        for (int16_t lv = first; lv <= loops; lv++) {
            Obj_forrec *r = &obj_forrecs[lv];
            if (r->list != list || r->block != oldlast) continue;
            r->block = newlast;
            r->values = newvalues;
            r->remaining++;
        }
    }
    return 1;
}

int16_t obj_objsdel_(Dat_hdl list, Dat_hdl obj) {
    uint32_t user = 0;
    if (!get_user(list, &user, "obj_objsdel_")) return 0;
    uint16_t t = 0xFFFF;
    if (class_field(user) != 0xFFFF) {
        Obj_header *hd = resolve_object(obj);
        DBG_TRY(hd, "obj_objsdel_");
        t = hd->typeval;
    }
    return delete_all(list, obj, t, "obj_objsdel_");
}

int16_t obj_objs_find_(Dat_hdl list, Dat_hdl obj, int16_t *found) {
    DBG_TRY(dll_find_(list, obj, found), "obj_objs_find_");
    return 1;
}

int16_t obj_objs_num_(Dat_hdl list, uint32_t *count) {
    uint32_t bytes = 0;
    DBG_TRY(dll_bytes_(list, &bytes), "obj_objs_num_");
    *count = bytes / 4;
    return 1;
}

int16_t obj_objsfreeobj(Dat_hdl obj) {
    const char *func = "obj_objsfreeobj";
    if (!started(func)) return 0;
    Obj_header *hd = list_object(obj, func);
    if (!hd) return 0;
    uint16_t t = hd->typeval, m = (uint16_t)(t >> 8);
    for (uint16_t i = 0; i < obj_mixedcount; i++) {
        if (!delete_all(obj_mixedlists[i], obj, t, func)) return 0;
    }
    if (m < g.modules && obj_modlists[m]) {
        for (uint16_t i = 0; i < obj_modcount[m]; i++)
            if (!delete_all(obj_modlists[m][i], obj, t, func)) return 0;
    }
    return 1;
}

int16_t obj_for_(Dat_hdl *block, uint16_t *remaining, uint32_t **values) {
    if (*block == 0 || *block == DAT_EMPTY) {
        *values = nullptr;
        *remaining = 0;
        return 1;
    }
    Dat_hdl next = 0;
    uint16_t used = 0;
    uint32_t *v = nullptr;
    DBG_TRY(dll_nextdata_(*block, &next, &used, &v), "obj_for_");
    *block = next;
    *values = v;
    *remaining = v ? (uint16_t)(used / 4) : 0;
    return 1;
}

int16_t obj_elem_(Dat_hdl list, int32_t position, Dat_hdl *obj) {
    *obj = 0;
    if (position < 0) return 1;
    return obj::walk_blocks(list, "obj_elem_", [&](uint32_t *values, uint16_t n) {
        if (position >= n) {
            position -= n;
            return obj::Walk::Next;
        }
        *obj = values[position];
        return obj::Walk::Stop;
    });
}

int16_t obj_forvalid_(int16_t level) {
    if (level < 0 || level >= running_loops()) return 0;
    return (int16_t)obj_forrecs[level + 1].valid;
}

int16_t obj__forbeg(Dat_hdl list) {
    if (!obj_forrecs) {
        DBG_SETERR("obj__forbeg", "object runtime not started (use obj_initall_())!");
        return 0;
    }
    if (obj_fornest < 0 || obj_fornest + 1 >= obj_formax) {
        dbg__long("for-constr. levels", obj_fornest);
        DBG_SETERR("obj__forbeg", "for-constr. nested too deep (see obj__config item 5)!");
        return 0;
    }
    int16_t lv = ++obj_fornest;
    Obj_forrec *r = &obj_forrecs[lv];
    r->list = list;
    r->block = list;
    r->values = nullptr;
    r->remaining = 0;
    r->index = 0;
    r->aborted = 0;
    r->valid = 0;
    return lv;
}
