// Deferred operations: the Operation record and the four operations that
// queue Operations in a Pipe and take them out again.
#include "jux_ops_internal.h"

#include <cstring>

using namespace jux;

namespace {

const ClassDef &operation_def() {
    static const ClassDef def = class_def<Jux_Operation>(_F_Operation, _C_Operation);
    return def;
}

void copy_out(const Jux_Operation *op, Jux_oprec *rec) {
    std::memcpy(rec->name, op->name, sizeof rec->name);
    rec->value1 = op->value1;
    rec->value2 = op->value2;
    rec->value3 = op->value3;
    rec->value4 = op->value4;
    rec->value5 = op->value5;
    rec->value6 = op->value6;
    rec->value7 = op->value7;
}

bool matches(const Jux_Operation *op, const char *name, uint32_t v) {
    if (name && name[0] && str__equ(name, op->name)) return true;
    return v != 0 && (uint32_t)op->value6 == v;
}

// A queued handle as an Operation; a foreign object has been reported by
// the ptr statement and gives null: nothing of it is read or freed.
Jux_Operation *operation_of(Dat_hdl h) { return JUX_PTR_OF(Jux_Operation, h); }

}  // namespace

extern "C" Dat_hdl _N_Operation(Dat_hdl hdl, const char *name, uintptr_t a1, uintptr_t a2, uintptr_t a3,
                                uintptr_t a4, uintptr_t a5, uintptr_t a6, uintptr_t a7) {
    auto *op = construct<Jux_Operation>(operation_def(), hdl);
    if (!op) return 0;
    size_t n = name ? strnlen(name, JUX_OPNAME_SIZE - 2) : 0;
    if (n) std::memcpy(op->name, name, n);
    op->name[n] = 0;
    op->value1 = a1;
    op->value4 = a2;
    op->value5 = a3;
    op->value2 = a4;
    op->value3 = a5;
    op->value6 = a6;
    op->value7 = a7;
    return hdl;
}

extern "C" int16_t _F_Operation(void *data) { return free_once(data), (int16_t)1; }

extern "C" int16_t _C_Operation(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    return 1;
}

// The four operations serve the Pipe only: the selection has found one,
// and every body gets its record.

static int16_t push_operation(Jux_Pipe *p, const char *n, uintptr_t v1, uintptr_t v2, uintptr_t v3, uintptr_t v4,
                              uintptr_t v5, uintptr_t v6, uintptr_t v7) {
    Dat_hdl h = make(sizeof(Jux_Operation),
                     [&](Dat_hdl d) { return _N_Operation(d, n, v1, v2, v3, v4, v5, v6, v7); });
    JUX_TRY(h);
    if (!ok(JuxPush(self(p), h))) {
        jux_free_f_(h);  // never queued: nobody else frees it
        return 0;
    }
    return 1;
}

// The oldest handle is looked at before it is taken out: a queued object
// that is no Operation is reported by the ptr statement and refuses the
// pull, and the pipe keeps it where it is (a plain JuxPull takes it out).
static int16_t pull_operation(Jux_Pipe *p, int16_t *f, Jux_oprec *r) {
    *f = 0;
    Dat_hdl oldest = 0;
    JUX_TRY(obj_elem_(p->list, 0, &oldest));
    if (!oldest) return 1;
    const Jux_Operation *o = operation_of(oldest);
    JUX_TRY(o);
    copy_out(o, r);
    uint32_t h = 0;
    JUX_TRY(JuxPull(self(p), &h));
    *f = 1;
    JUX_TRY(jux_free_f_(h));
    return 1;
}

static int16_t count_specific(Jux_Pipe *p, const char *n, uint32_t v, int32_t *c) {
    *c = 0;
    return for_each(p->list, [&](Dat_hdl h) {
        // A queued object that is no Operation is reported and skipped.
        if (const Jux_Operation *o = operation_of(h); o && matches(o, n, v)) ++*c;
        return Walk::Next;
    });
}

static int16_t pull_specific(Jux_Pipe *p, const char *n, uint32_t v, int16_t *f, Jux_oprec *r) {
    *f = 0;
    Dat_hdl list = p->list;
    return for_each(list, [&](Dat_hdl h) {
        const Jux_Operation *o = operation_of(h);
        if (!o || !matches(o, n, v)) return Walk::Next;
        copy_out(o, r);
        *f = 1;
        if (!ok(obj_objsdel_(list, h)) || !ok(jux_free_f_(h))) return Walk::Fail;
        return Walk::Stop;
    });
}

namespace jux::op {
SingleOperation<const char *, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t>
    JuxPushOperation{"JuxPushOperation", {JUX_TV_PIPE}, common<push_operation>()};
SingleOperation<int16_t *, Jux_oprec *> JuxPullOperation{"JuxPullOperation",
                                                         {JUX_TV_PIPE},
                                                         common<pull_operation>()};
SingleOperation<const char *, uint32_t, int32_t *> JuxCountSpecificOperations{"JuxCountSpecificOperations",
                                                                              {JUX_TV_PIPE},
                                                                              common<count_specific>()};
SingleOperation<const char *, uint32_t, int16_t *, Jux_oprec *> JuxPullSpecificOperation{
    "JuxPullSpecificOperation",
    {JUX_TV_PIPE},
    common<pull_specific>()};
}  // namespace jux::op

extern "C" int16_t JuxPushOperation(Dat_hdl pipe, const char *name, uintptr_t a1, uintptr_t a2, uintptr_t a3,
                                    uintptr_t a4, uintptr_t a5, uintptr_t a6, uintptr_t a7) {
    return op::JuxPushOperation(pipe, name, a1, a2, a3, a4, a5, a6, a7);
}
extern "C" int16_t JuxPullOperation(Dat_hdl pipe, int16_t *flag, Jux_oprec *rec) {
    return op::JuxPullOperation(pipe, flag, rec);
}
extern "C" int16_t JuxCountSpecificOperations(Dat_hdl pipe, const char *name, uint32_t value, int32_t *count) {
    return op::JuxCountSpecificOperations(pipe, name, value, count);
}
extern "C" int16_t JuxPullSpecificOperation(Dat_hdl pipe, const char *name, uint32_t value, int16_t *flag,
                                            Jux_oprec *rec) {
    return op::JuxPullSpecificOperation(pipe, name, value, flag, rec);
}
