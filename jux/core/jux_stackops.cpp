// The generic operations on a Stack and on a Pipe's queue: push, pull,
// push-unique and delete; and the positional operations on a Stack (the
// ListBox's bodies come with the list box).
#include "jux_ops_internal.h"

using namespace jux;

namespace {

// Where a position names an element of the stack.
bool valid_pos(const Jux_Stack *s, const Jux_pos *p) {
    if (p->stack_block < 0 || p->stack_block >= (int32_t)s->nblocks) return false;
    if (p->stack_index < 0 || p->stack_index >= (int32_t)s->per_block) return false;
    if (p->stack_block == s->nblocks - 1 && p->stack_index >= (int32_t)s->fill) return false;
    return true;
}

// The element a valid position names; null after a report for any other
// position.
uint32_t *element(const Jux_Stack *s, const Jux_pos *p, Dat_hdl stack) {
    if (!valid_pos(s, p)) {
        dbg__long("stack", (int32_t)stack);
        dbg__long("stack_block", p->stack_block);
        dbg__long("stack_index", p->stack_index);
        DBG_SETERR("Stack", "the position names no element of the stack!");
        return nullptr;
    }
    uint32_t *v = block_values(s, (uint16_t)p->stack_block);
    if (!v) {
        DBG_CALLERR("Stack");
        return nullptr;
    }
    return v + p->stack_index;
}

bool refuse_zero(uint32_t value, const char *fname) {
    if (value) return true;
    DBG_SETERR(fname, "Sorry, the_obj must be a valid object.");
    return false;
}

int16_t push_stack(Dat_hdl self, void *, uint32_t value) { return jux_stack_push_(self, value); }

int16_t push_pipe(Dat_hdl, void *data, uint32_t value) {
    if (!obj_objsapp_(static_cast<Jux_Pipe *>(data)->list, value)) {
        DBG_CALLERR("Pipe");
        return 0;
    }
    return 1;
}

// The pull writes its own call-trace line under "Stack" when a block
// cannot be freed or read.
int16_t pull_stack(Dat_hdl self, void *, uint32_t *value) { return jux_stack_pull_(self, value); }

int16_t pull_pipe(Dat_hdl, void *data, uint32_t *value) {
    Dat_hdl list = static_cast<Jux_Pipe *>(data)->list;
    uint32_t n = 0;
    Dat_hdl h = 0;
    if (!obj_objs_num_(list, &n) || (n && (!obj_elem_(list, 0, &h) || !obj_objsdel_(list, h)))) {
        DBG_CALLERR("Pipe");
        return 0;
    }
    *value = h;
    return 1;
}

// -- positions --------------------------------------------------------------

void start(Jux_pos *p, Dat_hdl self) {
    *p = Jux_pos{};
    p->pos_type = typeval_of(self);
}

int16_t first_stack(Dat_hdl self, void *data, Jux_pos *p, int16_t *flag) {
    auto *s = static_cast<Jux_Stack *>(data);
    start(p, self);
    *flag = s->fill > 0 || s->nblocks > 1;
    return 1;
}

int16_t last_stack(Dat_hdl self, void *data, Jux_pos *p, int16_t *flag) {
    auto *s = static_cast<Jux_Stack *>(data);
    start(p, self);
    p->stack_block = (int16_t)(s->nblocks - 1);
    p->stack_index = (int16_t)(s->fill - 1);
    *flag = 1;
    if (s->fill == 0) {
        if (p->stack_block <= 0) {
            *flag = 0;
        } else {
            p->stack_block--;
            p->stack_index = (int16_t)(s->per_block - 1);
        }
    }
    return 1;
}

int16_t valid_stack(Dat_hdl, void *data, Jux_pos *p, int16_t *flag) {
    *flag = valid_pos(static_cast<Jux_Stack *>(data), p);
    return 1;
}

int16_t next_stack(Dat_hdl self, void *data, Jux_pos *p, int16_t *flag) {
    auto *s = static_cast<Jux_Stack *>(data);
    // A position outside the stack's blocks does not move.
    if (p->stack_block < 0 || p->stack_block >= (int32_t)s->nblocks || p->stack_index < -1 ||
        p->stack_index >= (int32_t)s->per_block)
        return 1;
    if (p->stack_block == s->nblocks - 1) {
        if (p->stack_index + 1 < (int32_t)s->fill) {
            p->stack_index++;
            *flag = 1;
        }
        return 1;
    }
    if (p->stack_index + 1 < (int32_t)s->per_block) {
        p->stack_index++;
        *flag = 1;
        return 1;
    }
    // On to element 0 of the next block; when that block holds nothing
    // (the last one, emptied by a pull), the position stays where it was.
    Jux_pos saved = *p;
    p->stack_index = -1;
    p->stack_block++;
    if (!call("Stack", [&] { return JuxNext(self, p, flag); })) {
        *p = saved;
        return 0;
    }
    if (!*flag) *p = saved;
    return 1;
}

int16_t get_stack(Dat_hdl self, void *data, Jux_pos *p, uint32_t *out) {
    uint32_t *e = element(static_cast<Jux_Stack *>(data), p, self);
    if (!e) return 0;
    *out = *e;
    return 1;
}

int16_t set_stack(Dat_hdl self, void *data, Jux_pos *p, uint32_t v) {
    uint32_t *e = element(static_cast<Jux_Stack *>(data), p, self);
    if (!e) return 0;
    *e = v;
    return 1;
}

}  // namespace

extern "C" int16_t JuxPush(Dat_hdl obj, uint32_t value) {
    static const Operation<uint32_t> op("JuxPush", {
                                                       JUX_BODY(JUX_TV_STACK, "Stack", push_stack),
                                                       JUX_BODY(JUX_TV_PIPE, "Pipe", push_pipe),
                                                   });
    return op.run(obj, [&] { return refuse_zero(value, "JuxPush"); }, value);
}

extern "C" int16_t JuxPull(Dat_hdl obj, uint32_t *value) {
    static const Operation<uint32_t *> op("JuxPull", {
                                                         JUX_BODY(JUX_TV_STACK, "Stack", pull_stack),
                                                         JUX_BODY(JUX_TV_PIPE, "Pipe", pull_pipe),
                                                     });
    return op.run(obj, [&] { *value = 0; }, value);
}

extern "C" int16_t JuxPushUnique(Dat_hdl stack, uint32_t value, int16_t *flag) {
    static const Operation<uint32_t, int16_t *> op(
        "JuxPushUnique", {JUX_BODY(JUX_TV_STACK, "Stack", [](Dat_hdl self, void *, uint32_t v, int16_t *f) -> int16_t {
            Jux_pos pos{};
            int16_t found = 0;
            if (!call("JuxPushUnique", [&] { return JuxFind(self, v, &pos, &found); })) return 0;
            if (found) {
                *f = 0;
                return 1;
            }
            if (!call("JuxPushUnique", [&] { return JuxPush(self, v); })) return 0;
            *f = 1;
            return 1;
        })});
    return op.run(stack, [&] { return refuse_zero(value, "JuxPushUnique"); }, value, flag);
}

extern "C" int16_t JuxDelete(Dat_hdl stack, Jux_pos *pos, int16_t *flag) {
    static const Operation<Jux_pos *, int16_t *> op(
        "JuxDelete", {JUX_BODY(JUX_TV_STACK, "Stack", [](Dat_hdl self, void *, Jux_pos *p, int16_t *f) -> int16_t {
            const char *fn = "JuxDelete";
            if (!call(fn, [&] { return JuxIsValidPos(self, p, f); })) return 0;
            if (!*f) return 1;
            uint32_t v = 0;
            if (!call(fn, [&] { return JuxPull(self, &v); })) return 0;
            // A newest value 0 (written with JuxSet) fills no hole: the flag
            // tells a filled hole only.
            if (!v) {
                *f = 0;
                return 1;
            }
            if (!call(fn, [&] { return JuxIsValidPos(self, p, f); })) return 0;
            if (!*f) return 1;
            return call(fn, [&] { return JuxSet(self, p, v); }) ? 1 : 0;
        })});
    return op(stack, pos, flag);
}

// -- positional operations --------------------------------------------------

using PosOp = Operation<Jux_pos *, int16_t *>;

// The positions of a stack are served here; a list box's are not yet.
#define JUX_POS_BODIES(stack_fn) \
    JUX_BODY(JUX_TV_STACK, "Stack", stack_fn), JUX_BODY(JUX_TV_LISTBOX, "ListBox", later_body)

// Runs a positional operation; *flag is 0 whenever it does not get to a body.
static int16_t run_pos(const PosOp &op, Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return op.run(obj, [&] { *flag = 0; }, pos, flag);
}

extern "C" int16_t JuxFirst(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const PosOp op("JuxFirst", {JUX_POS_BODIES(first_stack)});
    return run_pos(op, obj, pos, flag);
}

extern "C" int16_t JuxLast(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const PosOp op("JuxLast", {JUX_POS_BODIES(last_stack)});
    return run_pos(op, obj, pos, flag);
}

extern "C" int16_t JuxIsValidPos(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const PosOp op("JuxIsValidPos", {JUX_POS_BODIES(valid_stack)});
    return run_pos(op, obj, pos, flag);
}

extern "C" int16_t JuxNext(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const PosOp op("JuxNext", {JUX_POS_BODIES(next_stack)});
    return run_pos(op, obj, pos, flag);
}

// Columns belong to list boxes, whose body is not here yet.
static int16_t col_not_here(Dat_hdl self, Jux_pos *, int16_t *f) {
    *f = 0;
    return body_not_here(dat__tmp(self));
}

extern "C" int16_t JuxNextCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const SingleOperation<Jux_pos *, int16_t *> op("JuxNextCol", {JUX_TV_LISTBOX}, col_not_here);
    return op(obj, pos, flag);
}

extern "C" int16_t JuxPrevCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    static const SingleOperation<Jux_pos *, int16_t *> op("JuxPrevCol", {JUX_TV_LISTBOX}, col_not_here);
    return op(obj, pos, flag);
}

extern "C" int16_t JuxGet(Dat_hdl obj, Jux_pos *pos, uint32_t *value) {
    static const Operation<Jux_pos *, uint32_t *> op("JuxGet", {JUX_POS_BODIES(get_stack)});
    return op(obj, pos, value);
}

extern "C" int16_t JuxSet(Dat_hdl obj, Jux_pos *pos, uint32_t value) {
    static const SingleOperation<Jux_pos *, uint32_t> op(
        "JuxSet", {JUX_TV_STACK}, [](Dat_hdl self, Jux_pos *p, uint32_t v) -> int16_t {
            auto *s = JUX_PTR(Jux_Stack, self, "Stack", JUX_TV_STACK);
            if (!s) return 0;
            return set_stack(self, s, p, v);
        });
    return op(obj, pos, value);
}

// First/Next, then the element (0 when there is none).
template <int16_t (*Move)(Dat_hdl, Jux_pos *, int16_t *)>
static int16_t get_moved(Dat_hdl self, Jux_pos *p, uint32_t *out, const char *fn) {
    int16_t f = 0;
    if (!call(fn, [&] { return Move(self, p, &f); })) return 0;
    *out = 0;
    if (f && !call(fn, [&] { return JuxGet(self, p, out); })) return 0;
    return 1;
}
template <int16_t (*Move)(Dat_hdl, Jux_pos *, int16_t *)>
static int16_t set_moved(Dat_hdl self, Jux_pos *p, uint32_t v, const char *fn) {
    int16_t f = 0;
    if (!call(fn, [&] { return Move(self, p, &f); })) return 0;
    if (f && !call(fn, [&] { return JuxSet(self, p, v); })) return 0;
    return 1;
}

extern "C" int16_t JuxGetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t *value) {
    static const SingleOperation<Jux_pos *, uint32_t *> op(
        "JuxGetFirst", {JUX_TV_STACK, JUX_TV_LISTBOX},
        [](Dat_hdl self, Jux_pos *p, uint32_t *o) { return get_moved<JuxFirst>(self, p, o, "JuxGetFirst"); });
    return op(obj, pos, value);
}

extern "C" int16_t JuxGetNext(Dat_hdl obj, Jux_pos *pos, uint32_t *value) {
    static const SingleOperation<Jux_pos *, uint32_t *> op(
        "JuxGetNext", {JUX_TV_STACK, JUX_TV_LISTBOX},
        [](Dat_hdl self, Jux_pos *p, uint32_t *o) { return get_moved<JuxNext>(self, p, o, "JuxGetNext"); });
    return op(obj, pos, value);
}

extern "C" int16_t JuxSetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t value) {
    static const SingleOperation<Jux_pos *, uint32_t> op(
        "JuxSetFirst", {JUX_TV_STACK},
        [](Dat_hdl self, Jux_pos *p, uint32_t v) { return set_moved<JuxFirst>(self, p, v, "JuxSetFirst"); });
    return op(obj, pos, value);
}

extern "C" int16_t JuxSetNext(Dat_hdl obj, Jux_pos *pos, uint32_t value) {
    static const SingleOperation<Jux_pos *, uint32_t> op(
        "JuxSetNext", {JUX_TV_STACK},
        [](Dat_hdl self, Jux_pos *p, uint32_t v) { return set_moved<JuxNext>(self, p, v, "JuxSetNext"); });
    return op(obj, pos, value);
}

// The search from the position on: the element at the position first.
static int16_t find_from(Dat_hdl self, uint32_t v, Jux_pos *p, int16_t *f) {
    *f = 0;
    auto *s = JUX_PTR(Jux_Stack, self, "Stack", JUX_TV_STACK);
    if (!s) return 0;
    if (!valid_pos(s, p)) return 1;
    uint16_t last = (uint16_t)(s->nblocks - 1);
    uint16_t b = (uint16_t)p->stack_block, i = (uint16_t)p->stack_index;
    for (;;) {
        uint32_t *values = block_values(s, b);
        if (!values) {
            DBG_CALLERR("JuxFindNext");
            return 0;
        }
        uint16_t end = b == last ? s->fill : s->per_block;
        for (; i < end; ++i) {
            if (values[i] == v) {
                p->stack_block = (int16_t)b;
                p->stack_index = (int16_t)i;
                *f = 1;
                return 1;
            }
        }
        if (b == last) {
            // One past the last element.
            p->stack_block = (int16_t)b;
            p->stack_index = (int16_t)end;
            return 1;
        }
        if (b + 1 == last && s->fill == 0) {
            // The last block, emptied by a pull, holds nothing.
            p->stack_block = (int16_t)last;
            p->stack_index = 0;
            return 1;
        }
        ++b;
        i = 0;
    }
}

extern "C" int16_t JuxFindNext(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag) {
    static const SingleOperation<uint32_t, Jux_pos *, int16_t *> op("JuxFindNext", {JUX_TV_STACK}, find_from);
    return op(obj, value, pos, flag);
}

extern "C" int16_t JuxFind(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag) {
    static const SingleOperation<uint32_t, Jux_pos *, int16_t *> op(
        "JuxFind", {JUX_TV_STACK}, [](Dat_hdl self, uint32_t v, Jux_pos *p, int16_t *f) -> int16_t {
            if (!call("JuxFind", [&] { return JuxFirst(self, p, f); })) return 0;
            if (!*f) return 1;
            return call("JuxFind", [&] { return JuxFindNext(self, v, p, f); }) ? 1 : 0;
        });
    return op(obj, value, pos, flag);
}
