// Clone attributes: CloneAttrObj (one set of flags by attribute number)
// and CloneAttrList (a set for a list and one for its elements), built
// from arrays of attribute numbers ended by a negative entry; and the
// record sizes of the collection classes.
#include "jux_ops_internal.h"

#include <cstddef>
#include <string>

using namespace jux;

namespace {

// A CloneAttrObj's record ends where its flags begin: the creator's block
// holds them (at least one, the class's size).
const ClassDef &obj_def() {
    static const ClassDef def = {Class<Jux_CloneAttrObj>::typeval,
                                 Class<Jux_CloneAttrObj>::new_name,
                                 _F_CloneAttrObj,
                                 _C_CloneAttrObj,
                                 kNoParents,
                                 (uint16_t)offsetof(Jux_CloneAttrObj, attr_flags),
                                 0};
    return def;
}
const ClassDef &list_def() {
    static const ClassDef def = class_def<Jux_CloneAttrList>(_F_CloneAttrList, _C_CloneAttrList);
    return def;
}

// Sets flags[k] = value for every number of the array before its negative
// end.  The array is read up to n + 1 entries; more than n numbers, or a
// number outside 0 .. n - 1, is reported under fname and nothing outside
// the flags is written.
bool apply(int16_t *flags, int16_t n, const int16_t *numbers, int16_t value, const char *array,
           const char *fname) {
    if (!numbers) return true;
    for (int32_t k = 0; k <= n; ++k) {
        int16_t num = numbers[k];
        if (num < 0) return true;
        if (k == n) break;
        if (num >= n) {
            dbg__long("attribute", num);
            dbg__long("attr_count", n);
            std::string msg = std::string("attribute number outside the ") + array + " range";
            DBG_SETERR(fname, msg.c_str());
            return false;
        }
        flags[num] = value;
    }
    std::string msg = std::string("missing -1 in ") + array + " array";
    DBG_SETERR(fname, msg.c_str());
    return false;
}

bool count_ok(int16_t n, int16_t max, const char *fname) {
    if (n >= 0 && n <= max) return true;
    dbg__long("attr_count", n);
    DBG_SETERR(fname, "the number of attributes does not fit the object");
    return false;
}

}  // namespace

extern "C" uint16_t jux_cloneattrobj_size_(int16_t count) {
    int32_t n = count > 0 ? count : 1;
    return (uint16_t)(offsetof(Jux_CloneAttrObj, attr_flags) + 2u * (uint32_t)n);
}

extern "C" Dat_hdl _N_CloneAttrObj(Dat_hdl hdl, int16_t count, const int16_t *numbers, int16_t value) {
    const char *fn = "_N_CloneAttrObj";
    auto *o = construct<Jux_CloneAttrObj>(obj_def(), hdl);
    if (!o) return 0;
    // The creator allocates the flags: never more than its block holds.
    int32_t room = ((int32_t)dat__size(hdl) - (int32_t)offsetof(Jux_CloneAttrObj, attr_flags)) / 2;
    if (!count_ok(count, (int16_t)(room < 0 ? 0 : room), fn)) return 0;
    o->attr_count = count;
    for (int16_t i = 0; i < count; ++i) o->attr_flags[i] = value == 0 ? 1 : 0;
    if (!apply(o->attr_flags, count, numbers, value, "cao_enums", fn)) return 0;
    return hdl;
}

extern "C" Dat_hdl _N_CloneAttrList(Dat_hdl hdl, int16_t count, const int16_t *numbers, int16_t value,
                                    const int16_t *elem_numbers) {
    const char *fn = "_N_CloneAttrList";
    auto *l = construct<Jux_CloneAttrList>(list_def(), hdl);
    if (!l) return 0;
    if (!count_ok(count, JUX_CLONEATTR_MAX, fn)) return 0;
    l->attr_count = count;
    for (int16_t i = 0; i < count; ++i) {
        l->attr_flags[i] = value == 0 ? 1 : 0;
        l->elem_flags[i] = 0;
    }
    if (!apply(l->attr_flags, count, numbers, value, "cal_enums", fn)) return 0;
    if (!apply(l->elem_flags, count, elem_numbers, 1, "calo_enums", fn)) return 0;
    return hdl;
}

extern "C" int16_t _F_CloneAttrObj(void *data) { return free_once(data), (int16_t)1; }
extern "C" int16_t _F_CloneAttrList(void *data) { return free_once(data), (int16_t)1; }
extern "C" int16_t _C_CloneAttrObj(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}
extern "C" int16_t _C_CloneAttrList(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

extern "C" int16_t *jux_cloneattrobj_flags_(Dat_hdl obj) {
    auto *o = JUX_PTR(Jux_CloneAttrObj, obj, "CloneAttrObj", JUX_TV_CLONEATTROBJ);
    return o ? o->attr_flags : nullptr;
}

extern "C" int16_t jux_cloneattrlist_flags_(Dat_hdl obj, int16_t **attr_flags, int16_t **elem_flags) {
    auto *l = JUX_PTR(Jux_CloneAttrList, obj, "CloneAttrList", JUX_TV_CLONEATTRLIST);
    if (!l) return 0;
    *attr_flags = l->attr_flags;
    *elem_flags = l->elem_flags;
    return 1;
}
