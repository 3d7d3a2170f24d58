// The for-each construct of the library's own code and the report of a
// string that cannot hold a text.
#include "jux_ops_internal.h"

namespace jux {

int16_t for_each_begin(Dat_hdl list, const Site &s) {
    int16_t lv = obj__forbeg(list);
    if (!lv) callerr_at(s, fname());
    return lv;
}

// One step of the loop at level lv, as the translator's for-each does it:
// the next value of the current block, else the next block.
int16_t for_each_step(int16_t lv, const Site &s, Dat_hdl *out) {
    Obj_forrec *r = &obj_forrecs[lv];
    for (;;) {
        if (r->aborted) return 2;
        if (r->remaining == 0) {
            if (!obj_for_(&r->block, &r->remaining, &r->values)) {
                obj_fornest = (int16_t)(lv - 1);
                callerr_at(s, fname());
                return 0;
            }
            if (!r->values) return 2;
            r->index = 0;
            continue;
        }
        r->remaining--;
        *out = r->values[r->index++];
        r->valid = 1;
        if (obj_fornest != lv) {
            seterr_at(s, fname(), "return inside for-constr.!");
            obj_fornest = (int16_t)(lv - 1);
            return 0;
        }
        return 1;
    }
}

void for_each_end(int16_t lv) { obj_fornest = (int16_t)(lv - 1); }

void report_too_long(Dat_hdl obj, int64_t len, const int64_t *len_src, int64_t maxsize, const char *text,
                     const Loc &l) {
    dbg__long("obj = ", (int32_t)obj);
    dbg__long("len = ", (int32_t)len);
    if (len_src) dbg__long("len_src = ", (int32_t)*len_src);
    dbg__long("maxsize = ", (int32_t)maxsize);
    if (text) dbg__text("str = ", text);
    seterr(len_src ? "Sorry, the string 'obj' isn't able to store 'len + len_src' bytes"
                   : "Sorry, the string 'obj' isn't able to store 'len' bytes",
           l);
}

}  // namespace jux
