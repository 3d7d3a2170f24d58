// The generic operations on a Stack and on a Pipe's queue: push, pull,
// push-unique and delete; and the positional operations on a Stack (the
// ListBox's bodies come with the list box).
#include "jux_ops_internal.h"
#include "jux_operations.h"

using namespace jux;

namespace {

// Where a position names an element of the stack.
bool valid_pos(const Jux_Stack *s, const Jux_pos *p) {
    // The comparisons are made in signed 32-bit, so a negative coordinate is caught by the first
    // test and never wraps into a large block number.
    if (p->stack_block < 0 || p->stack_block >= (int32_t)s->nblocks) return false;
    if (p->stack_index < 0 || p->stack_index >= (int32_t)s->per_block) return false;
    // Only the last block may be partly filled, so fill bounds that block and per_block bounds the
    // others. With per_block 4 and five elements, nblocks is 2 and fill is 1: 0/3 and 1/0 are
    // valid, 1/1 is not.
    if (p->stack_block == s->nblocks - 1 && p->stack_index >= (int32_t)s->fill) return false;
    return true;
}

// The element a valid position names; null after a report for any other
// position.
uint32_t *element(const Jux_Stack *s, const Jux_pos *p) {
    // The handle and both coordinates are logged ahead of the failure, so the report shows which
    // position was refused.
    if (!valid_pos(s, p)) {
        dbg__long("stack", (int32_t)self(s));
        dbg__long("stack_block", p->stack_block);
        dbg__long("stack_index", p->stack_index);
        JUX_FAIL("the position names no element of the stack!");
    }
    uint32_t *v = block_values(s, (uint16_t)p->stack_block);
    // A block whose values cannot be reached also ends in null, so callers have a single failure
    // value to test.
    JUX_TRY(v);
    return v + p->stack_index;
}

// The argument check of the pushes: a value 0 is no object.
bool refuse_zero(uint32_t value) {
    // True lets the operation go on to its body; the failure branch ends it with 0 before anything
    // is stored.
    if (value) return true;
    JUX_FAIL("Sorry, the_obj must be a valid object.");
}

int16_t push_stack(Jux_Stack *s, uint32_t value) { return jux_stack_push_(self(s), value); }

int16_t push_pipe(Jux_Pipe *p, uint32_t value) {
    JUX_TRY(obj_objsapp_(p->list, value));
    return 1;
}

// The pull writes its own call-trace line under "Stack" when a block
// cannot be freed or read.
int16_t pull_stack(Jux_Stack *s, uint32_t *value) { return jux_stack_pull_(self(s), value); }

int16_t pull_pipe(Jux_Pipe *p, uint32_t *value) {
    uint32_t n = 0;
    Dat_hdl h = 0;
    // An empty queue is no error: h stays 0 and the pull succeeds with the value 0.
    JUX_TRY(obj_objs_num_(p->list, &n));
    if (n) {
        // The front element is read before it is deleted, because the deletion goes by the
        // element's handle and not by its index.
        JUX_TRY(obj_elem_(p->list, 0, &h));
        JUX_TRY(obj_objsdel_(p->list, h));
    }
    *value = h;
    return 1;
}

// -- positions --------------------------------------------------------------

void start(Jux_pos *p, Dat_hdl self) {
    *p = Jux_pos{};
    p->pos_type = typeval_of(self);
}

int16_t first_stack(Jux_Stack *s, Jux_pos *p, int16_t *flag) {
    // The position is set to 0/0 even when the stack is empty, so only the flag tells whether an
    // element is there. The flag also looks at nblocks because a pull can leave an empty last
    // block behind full ones.
    start(p, self(s));
    *flag = s->fill > 0 || s->nblocks > 1;
    return 1;
}

int16_t last_stack(Jux_Stack *s, Jux_pos *p, int16_t *flag) {
    start(p, self(s));
    p->stack_block = (int16_t)(s->nblocks - 1);
    // With fill 0 this gives index -1, which the branch below corrects or reports as empty.
    p->stack_index = (int16_t)(s->fill - 1);
    *flag = 1;
    if (s->fill == 0) {
        // A single empty block means an empty stack, and the position stays at 0/-1. Otherwise the
        // block before is full and its last slot holds the newest element: with per_block 4, five
        // pushes and one pull, 1/-1 becomes 0/3.
        if (p->stack_block <= 0) {
            *flag = 0;
        } else {
            p->stack_block--;
            p->stack_index = (int16_t)(s->per_block - 1);
        }
    }
    return 1;
}

int16_t valid_stack(Jux_Stack *s, Jux_pos *p, int16_t *flag) {
    *flag = valid_pos(s, p);
    // An invalid position is an answer here and not a failure: the call returns 1 and logs
    // nothing, unlike element().
    return 1;
}

// The body only ever raises the flag; it relies on positional() having cleared it. Index -1 is
// accepted as the place just before a block's first element, which the step across blocks below
// makes use of.
int16_t next_stack(Jux_Stack *s, Jux_pos *p, int16_t *flag) {
    // A position outside the stack's blocks does not move.
    if (p->stack_block < 0 || p->stack_block >= (int32_t)s->nblocks || p->stack_index < -1 ||
        p->stack_index >= (int32_t)s->per_block)
        return 1;
    if (p->stack_block == s->nblocks - 1) {
        // In the last block the step is bounded by fill: with fill 3, index 1 moves to 2, and
        // index 2 stays with the flag at 0.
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
    // The position is put just before the next block, and the nested JuxNext then steps onto index
    // 0, applying the fill or per_block limit that belongs to that block.
    p->stack_index = -1;
    p->stack_block++;
    if (!ok(JuxNext(self(s), p, flag))) {
        *p = saved;
        return 0;
    }
    // Without the restore a caller would be left with a position such as 1/-1, which JuxIsValidPos
    // rejects. Restored, it still names the last element.
    if (!*flag) *p = saved;
    return 1;
}

int16_t get_stack(Jux_Stack *s, Jux_pos *p, uint32_t *out) {
    uint32_t *e = element(s, p);
    // element() has already reported the bad position, so this only passes the failure on; the
    // caller's value is not written.
    if (!e) return 0;
    *out = *e;
    return 1;
}

// Unlike a push this accepts the value 0, so a 0 can stand inside a stack. JuxGetNext and
// JuxDelete then treat it in a special way.
int16_t set_stack(Jux_Stack *s, Jux_pos *p, uint32_t v) {
    uint32_t *e = element(s, p);
    if (!e) return 0;
    *e = v;
    return 1;
}

int16_t push_unique(Jux_Stack *s, uint32_t v, int16_t *f) {
    Jux_pos pos{};
    int16_t found = 0;
    // The search runs through the stack from its first element, so the cost of a unique push grows
    // with the stack.
    JUX_TRY(JuxFind(self(s), v, &pos, &found));
    if (found) {
        *f = 0;
        return 1;
    }
    // The flag is raised only after the push has succeeded; when the stack is full the call fails
    // before that.
    JUX_TRY(JuxPush(self(s), v));
    *f = 1;
    return 1;
}

// Deletion pulls the newest element and writes it into the hole, so nothing is shifted but the
// order changes: deleting index 0 of A, B, C leaves C, B.
int16_t delete_at(Jux_Stack *s, Jux_pos *p, int16_t *f) {
    Dat_hdl me = self(s);
    // Checked before the pull, since otherwise an invalid position would cost the stack its newest
    // element.
    JUX_TRY(JuxIsValidPos(me, p, f));
    if (!*f) return 1;
    uint32_t v = 0;
    JUX_TRY(JuxPull(me, &v));
    // A newest value 0 (written with JuxSet) fills no hole: the flag tells
    // a filled hole only.
    if (!v) {
        *f = 0;
        return 1;
    }
    // The stack is now one shorter. If the position named the newest element, the pull has already
    // removed it and the position is no longer valid: the element is gone, yet the flag is 0.
    JUX_TRY(JuxIsValidPos(me, p, f));
    if (!*f) return 1;
    JUX_TRY(JuxSet(me, p, v));
    return 1;
}

}  // namespace

// First/Next, then the element (0 when there is none).
template <int16_t (*Move)(Dat_hdl, Jux_pos *, int16_t *)>
static int16_t get_moved(Dat_hdl self, Jux_pos *p, uint32_t *out) {
    int16_t f = 0;
    JUX_TRY(Move(self, p, &f));
    *out = 0;
    // When the move finds nothing the call still succeeds with 0. A loop that runs until 0
    // therefore also stops at an element whose stored value is 0.
    if (f) JUX_TRY(JuxGet(self, p, out));
    return 1;
}
template <int16_t (*Move)(Dat_hdl, Jux_pos *, int16_t *)>
static int16_t set_moved(Dat_hdl self, Jux_pos *p, uint32_t v) {
    int16_t f = 0;
    JUX_TRY(Move(self, p, &f));
    // When there is no element to move to, nothing is written and the result is still 1.
    if (f) JUX_TRY(JuxSet(self, p, v));
    return 1;
}

// The search from the position on: the element at the position first.
static int16_t find_from(Jux_Stack *s, uint32_t v, Jux_pos *p, int16_t *f) {
    *f = 0;
    // An invalid start counts as not found, and the position is left as it came.
    if (!valid_pos(s, p)) return 1;
    uint16_t last = (uint16_t)(s->nblocks - 1);
    uint16_t b = (uint16_t)p->stack_block, i = (uint16_t)p->stack_index;
    for (;;) {
        uint32_t *values = block_values(s, b);
        JUX_TRY(values);
        // Every block before the last is searched to per_block, the last one only to fill, because
        // the slots behind fill hold no elements.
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
            // With per_block 4 and seven elements, a failed search ends at 1/3. That is not a
            // valid position, so another JuxFindNext from there finds nothing.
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
        // Only the first block is entered in the middle; the following ones are searched from
        // index 0.
        i = 0;
    }
}

static int16_t find(Dat_hdl self, uint32_t v, Jux_pos *p, int16_t *f) {
    // JuxFirst overwrites the caller's position, so whatever it held before has no influence on
    // the search.
    JUX_TRY(JuxFirst(self, p, f));
    if (!*f) return 1;
    JUX_TRY(JuxFindNext(self, v, p, f));
    return 1;
}

static int16_t set_body(Jux_Stack *s, Jux_pos *p, uint32_t v) { return set_stack(s, p, v); }

// -- the operations ---------------------------------------------------------

namespace jux::op {
// A body serves the class of its first parameter, and a handle of another class is refused:
// JuxPush on a Str returns 0.
Operation<uint32_t> JuxPush{"JuxPush", {body<push_stack>(), body<push_pipe>()}};
Operation<uint32_t *> JuxPull{"JuxPull", {body<pull_stack>(), body<pull_pipe>()}};
Operation<uint32_t, int16_t *> JuxPushUnique{"JuxPushUnique", {body<push_unique>()}};
Operation<Jux_pos *, int16_t *> JuxDelete{"JuxDelete", {body<delete_at>()}};
// The positions of a Stack are served here; a ListBox's bodies come with
// the list box.
Operation<Jux_pos *, int16_t *> JuxFirst{"JuxFirst", {body<first_stack>(), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<Jux_pos *, int16_t *> JuxLast{"JuxLast", {body<last_stack>(), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<Jux_pos *, int16_t *> JuxIsValidPos{"JuxIsValidPos",
                                              {body<valid_stack>(), listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<Jux_pos *, int16_t *> JuxNext{"JuxNext", {body<next_stack>(), listed(JUX_TV_LISTBOX, "ListBox")}};
// Only the ListBox is listed for the column moves, so a Stack is refused here.
SingleOperation<Jux_pos *, int16_t *> JuxNextCol{"JuxNextCol", {listed(JUX_TV_LISTBOX, "ListBox")}};
SingleOperation<Jux_pos *, int16_t *> JuxPrevCol{"JuxPrevCol", {listed(JUX_TV_LISTBOX, "ListBox")}};
Operation<Jux_pos *, uint32_t *> JuxGet{"JuxGet", {body<get_stack>(), listed(JUX_TV_LISTBOX, "ListBox")}};
SingleOperation<Jux_pos *, uint32_t> JuxSet{"JuxSet", {JUX_TV_STACK}, common<set_body>()};
// The leading :: picks the global C function; inside this namespace the plain name would mean the
// operation object.
SingleOperation<Jux_pos *, uint32_t *> JuxGetFirst{"JuxGetFirst",
                                                   {JUX_TV_STACK, listed(JUX_TV_LISTBOX, "ListBox")},
                                                   common<get_moved<::JuxFirst>>()};
SingleOperation<Jux_pos *, uint32_t *> JuxGetNext{"JuxGetNext",
                                                  {JUX_TV_STACK, listed(JUX_TV_LISTBOX, "ListBox")},
                                                  common<get_moved<::JuxNext>>()};
SingleOperation<Jux_pos *, uint32_t> JuxSetFirst{"JuxSetFirst", {JUX_TV_STACK}, common<set_moved<::JuxFirst>>()};
SingleOperation<Jux_pos *, uint32_t> JuxSetNext{"JuxSetNext", {JUX_TV_STACK}, common<set_moved<::JuxNext>>()};
SingleOperation<uint32_t, Jux_pos *, int16_t *> JuxFindNext{"JuxFindNext", {JUX_TV_STACK}, common<find_from>()};
SingleOperation<uint32_t, Jux_pos *, int16_t *> JuxFind{"JuxFind", {JUX_TV_STACK}, common<find>()};
}  // namespace jux::op

extern "C" int16_t JuxPush(Dat_hdl obj, uint32_t value) {
    return op::JuxPush.run(
        obj, [&] { return refuse_zero(value); }, value);
}
// The value is cleared before the body runs, so a pull that fails there leaves 0. A null handle
// succeeds without reaching this step and leaves the value alone.
extern "C" int16_t JuxPull(Dat_hdl obj, uint32_t *value) {
    return op::JuxPull.run(
        obj, [&] { *value = 0; }, value);
}
extern "C" int16_t JuxPushUnique(Dat_hdl stack, uint32_t value, int16_t *flag) {
    return op::JuxPushUnique.run(
        stack, [&] { return refuse_zero(value); }, value, flag);
}
// No flag is preset here, because the first step of delete_at, JuxIsValidPos, writes it.
extern "C" int16_t JuxDelete(Dat_hdl stack, Jux_pos *pos, int16_t *flag) {
    return op::JuxDelete(stack, pos, flag);
}

// A positional operation's flag is 0 whenever it does not get to a body.
template <class Op>
static int16_t positional(Op &op, Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    // The clearing step runs once the handle and its class have been accepted; with a stale handle
    // the caller's flag keeps its old value.
    return op.run(
        obj, [&] { *flag = 0; }, pos, flag);
}
extern "C" int16_t JuxFirst(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxFirst, obj, pos, flag);
}
extern "C" int16_t JuxLast(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxLast, obj, pos, flag);
}
extern "C" int16_t JuxIsValidPos(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxIsValidPos, obj, pos, flag);
}
extern "C" int16_t JuxNext(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxNext, obj, pos, flag);
}
extern "C" int16_t JuxNextCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxNextCol, obj, pos, flag);
}
extern "C" int16_t JuxPrevCol(Dat_hdl obj, Jux_pos *pos, int16_t *flag) {
    return positional(op::JuxPrevCol, obj, pos, flag);
}
// The value is not preset, so after a refused position it still holds what the caller put there.
extern "C" int16_t JuxGet(Dat_hdl obj, Jux_pos *pos, uint32_t *value) { return op::JuxGet(obj, pos, value); }
extern "C" int16_t JuxSet(Dat_hdl obj, Jux_pos *pos, uint32_t value) { return op::JuxSet(obj, pos, value); }
extern "C" int16_t JuxGetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t *value) {
    return op::JuxGetFirst(obj, pos, value);
}
extern "C" int16_t JuxGetNext(Dat_hdl obj, Jux_pos *pos, uint32_t *value) {
    return op::JuxGetNext(obj, pos, value);
}
extern "C" int16_t JuxSetFirst(Dat_hdl obj, Jux_pos *pos, uint32_t value) {
    return op::JuxSetFirst(obj, pos, value);
}
extern "C" int16_t JuxSetNext(Dat_hdl obj, Jux_pos *pos, uint32_t value) {
    return op::JuxSetNext(obj, pos, value);
}
// The search includes the element at the position. To go on to a further match, call JuxNext first
// and test its flag: at the last element JuxNext does not move, and the same match would be found
// again.
extern "C" int16_t JuxFindNext(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag) {
    return op::JuxFindNext(obj, value, pos, flag);
}
extern "C" int16_t JuxFind(Dat_hdl obj, uint32_t value, Jux_pos *pos, int16_t *flag) {
    return op::JuxFind(obj, value, pos, flag);
}
