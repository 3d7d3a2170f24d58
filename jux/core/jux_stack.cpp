// The Stack of 32-bit values in a chain of equal Memory blocks: its class
// functions and its bodies of pushing (the root keeps two Stacks, and a
// registered Stack stands on the root's registered-stacks Stack).
#include "jux_internal.h"

namespace jux {

static const ClassDef &stack_def() {
    static const ClassDef def = class_def<Jux_Stack>(_F_Stack, _C_Stack);
    return def;
}

// The values of block i (the bytes of its Memory).
uint32_t *block_values(const Jux_Stack *s, uint16_t i) {
    auto *m = static_cast<Jux_Memory *>(dat__tmp(s->blocks[i]));
    return m ? static_cast<uint32_t *>(m->data) : nullptr;
}

static Dat_hdl new_block(uint32_t bytes) {
    void *p = nullptr;
    Dat_hdl m = make(sizeof(Jux_Memory), [&](Dat_hdl d) { return _N_Memory(d, bytes, &p); });
    JUX_TRY(m);
    return m;
}

// Puts the Stack on the root's registered-stacks Stack, by the generic
// push (traced like every nested call).
static int16_t register_stack(Dat_hdl stack) {
    Jux_Root *root = root_or_report();
    if (!root) return 0;
    JUX_TRY(JuxPush(root->registered_stacks, stack));
    return 1;
}

}  // namespace jux

using namespace jux;

extern "C" Dat_hdl _N_Stack(Dat_hdl hdl, int16_t reg, int16_t kb) {
    JUX_NAMED("_N_Stack");
    auto *s = construct<Jux_Stack>(stack_def(), hdl);
    if (!s) return 0;
    if (kb < 0 || kb > 64) JUX_FAIL("kb_blocksize must be between 1..64.");
    s->block_size = kb ? (uint32_t)kb * 1024u : 100u;
    Dat_hdl first = new_block(s->block_size);
    if (!first) return 0;
    s->blocks[0] = first;
    s->nblocks = 1;
    int32_t size = 0;
    JUX_TRY(JuxGetSize(first, &size));
    s->block_size = (uint32_t)size;
    s->per_block = (uint16_t)(s->block_size / 4);
    s->registered = reg;
    if (reg && !register_stack(hdl)) return 0;
    s->nblocks = 1;
    s->fill = 0;
    return hdl;
}

int16_t jux::drop_blocks(Jux_Stack *s, uint16_t keep) {
    while (s->nblocks > keep) {
        Dat_hdl b = s->blocks[s->nblocks - 1];
        JUX_TRY(jux_free_f_(b));
        s->blocks[--s->nblocks] = 0;
    }
    s->fill = 0;
    return 1;
}

extern "C" int16_t _F_Stack(void *data) {
    JUX_NAMED("_F_Stack");
    if (!free_once(data)) return 1;
    return drop_blocks(static_cast<Jux_Stack *>(data), 0);
}

extern "C" int16_t _C_Stack(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Stack");
    clone_prologue(newhdl, data);
    auto *s = static_cast<Jux_Stack *>(data);
    // The copy holds only the blocks already cloned, so that a failure
    // never lets it free the source's blocks.
    uint16_t n = s->nblocks > JUX_STACK_MAXBLOCKS ? JUX_STACK_MAXBLOCKS : s->nblocks;
    Dat_hdl src[JUX_STACK_MAXBLOCKS];
    for (uint16_t i = 0; i < n; ++i) src[i] = s->blocks[i], s->blocks[i] = 0;
    s->nblocks = 0;
    for (uint16_t i = 0; i < n; ++i) {
        Dat_hdl c = obj__clone(src[i]);
        JUX_TRY(c);
        s->blocks[i] = c;
        s->nblocks = i + 1;
    }
    if (s->registered && !register_stack(newhdl)) return 0;
    return 1;
}

extern "C" int16_t jux_stack_push_(Dat_hdl stack, uint32_t value) {
    JUX_NAMED("Stack");
    auto *s = JUX_PTR_OF(Jux_Stack, stack);
    if (!s) return 0;
    if (s->fill >= s->per_block) {
        if (s->nblocks >= JUX_STACK_MAXBLOCKS) {
            dbg__long("stack", (int32_t)stack);
            JUX_FAIL("the stack is full (120 blocks)!");
        }
        Dat_hdl b = new_block(s->block_size);
        if (!b) return 0;
        s->blocks[s->nblocks++] = b;
        s->fill = 0;
    }
    uint32_t *values = s->nblocks ? block_values(s, s->nblocks - 1) : nullptr;
    JUX_TRY(values);
    values[s->fill++] = value;
    return 1;
}

extern "C" int16_t jux_stack_pull_(Dat_hdl stack, uint32_t *value) {
    JUX_NAMED("Stack");
    *value = 0;
    auto *s = JUX_PTR_OF(Jux_Stack, stack);
    if (!s) return 0;
    while (s->fill == 0 && s->nblocks > 1) {
        Dat_hdl b = s->blocks[--s->nblocks];
        s->blocks[s->nblocks] = 0;
        JUX_TRY(jux_free_f_(b));
        s->fill = s->per_block;
    }
    if (s->fill == 0) return 1;
    uint32_t *values = block_values(s, s->nblocks - 1);
    JUX_TRY(values);
    *value = values[--s->fill];
    return 1;
}
