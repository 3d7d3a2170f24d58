// The root object JUX of a Jux application: the module count, the block
// tables of the memory blocks, the Null object, the root object lists, two
// Stacks, the scratch block, the nesting counter and the trace file.
#include "jux_internal.h"

extern "C" {
Jux_rootref jux_root = {0, nullptr};
Dat_hdl jux_null = 0;
}

namespace jux {

static const ClassDef &root_def() {
    static const ClassDef def = class_def<Jux_Root>(_F_JUX, _C_JUX);
    return def;
}

struct BlockTable {
    const char *name;
    int16_t bytes;
    int16_t growage;
};
static const BlockTable kTables[JUX_BLOCK_TABLES] = {
    {"2K", 2004, 16}, {"4K", 4004, 8}, {"8K", 8004, 4}, {"16K", 16004, 2}, {"32K", 32004, 1},
};

// Memory blocks keep the addresses of their table entries: a block table
// must never move its entries (it chains further blocks instead).
static int16_t refuse_move(Tab_hdl, void *, void *) {
    DBG_SETERR("_N_JUX", "Resize not supported!");
    return 0;
}

}  // namespace jux

using namespace jux;

extern "C" Dat_hdl _N_JUX(Dat_hdl hdl, int32_t modules) {
    JUX_NAMED("_N_JUX");
    auto *r = construct<Jux_Root>(root_def(), hdl);
    if (!r) return 0;
    if (modules < 1 || modules > 255) JUX_FAIL("the argument 'modules' must be 1..255");
    jux_root.hdl = hdl;
    jux_root.data = r;

    uint32_t old_limit = tab__blocklimit(32600);
    for (int i = 0; i < JUX_BLOCK_TABLES; ++i) {
        if (!tbl_new_(kTables[i].bytes, 1, kTables[i].growage, kTables[i].name, refuse_move, &r->tables[i])) {
            callerr();
            if (old_limit > 32600) tab__blocklimit(old_limit);
            return 0;
        }
    }
    if (old_limit > 32600) tab__blocklimit(old_limit);

    r->modules = (int16_t)modules;

    jux_null = make(sizeof(Jux_Null), [](Dat_hdl d) { return _N_Null(d); });
    if (!jux_null) return 0;

    Dat_hdl *lists[] = {&r->timers, &r->mem_blocks, &r->symbols, &r->trash_cans, &r->vis_exclusions};
    for (Dat_hdl *l : lists) {
        if (!obj_objsnew_(l, JUX_MODULE)) {
            *l = 0;
            callerr();
            return 0;
        }
    }

    r->registered_stacks = make(sizeof(Jux_Stack), [](Dat_hdl d) { return _N_Stack(d, 0, 31); });
    if (!r->registered_stacks) return 0;
    r->second_stack = make(sizeof(Jux_Stack), [](Dat_hdl d) { return _N_Stack(d, 0, 3); });
    if (!r->second_stack) return 0;

    r->scratch_mem = bas__alloc(JUX_SCRATCH_SIZE);
    r->scratch = r->scratch_mem ? static_cast<char *>(bas__lock(r->scratch_mem)) : nullptr;
    if (!r->scratch) {
        if (r->scratch_mem) bas__free(r->scratch_mem);
        r->scratch_mem = 0;
        JUX_FAIL("Out of memory!");
    }
    r->reserved[0] = r->reserved[1] = r->reserved[2] = 0;
    r->nesting = 0;

    // Every start truncates the trace file, also while tracing is off; a
    // folder that refuses the file only loses the trace.
    r->trace_file = bas__open("JuxTrace.txt", "wb");

    // The layers add their bodies to the operations; a class an operation
    // lists without a body has been reported, and the root stands all the
    // same: what the program has runs, the rest is refused at its call.
    start_layers(library_layers());
    return hdl;
}

extern "C" int16_t _F_JUX(void *data) {
    JUX_NAMED("_F_JUX");
    if (!free_once(data)) return 1;
    auto *r = static_cast<Jux_Root *>(data);
    auto fail = [](const Loc &l = Loc::current()) {
        callerr(l);
        return (int16_t)0;
    };
    // Object lists with their objects: the objects first, then the list.
    auto free_all = [](Dat_hdl *list) {
        if (!*list) return true;
        if (!obj_freeall_(*list) || !obj_objsfree_(*list)) return false;
        *list = 0;
        return true;
    };
    auto free_list = [](Dat_hdl *list) {
        if (!*list) return true;
        if (!obj_objsfree_(*list)) return false;
        *list = 0;
        return true;
    };
    if (!free_all(&r->trash_cans) || !free_all(&r->symbols)) return fail();
    if (!free_list(&r->vis_exclusions) || !free_list(&r->timers)) return fail();

    if (jux_null) {
        if (!jux_free_(jux_null)) return fail();
        jux_null = 0;
    }
    if (r->second_stack) {
        if (!jux_free_f_(r->second_stack)) return fail();
        r->second_stack = 0;
    }
    if (r->registered_stacks) {
        if (!jux_free_f_(r->registered_stacks)) return fail();
        r->registered_stacks = 0;
    }
    if (!free_all(&r->mem_blocks)) return fail();

    if (r->trace_file) bas__close(r->trace_file);
    r->trace_file = nullptr;
    if (r->scratch_mem) {
        bas__unlock(r->scratch_mem);
        bas__free(r->scratch_mem);
    }
    r->scratch_mem = 0;
    r->scratch = nullptr;
    for (int i = 0; i < JUX_BLOCK_TABLES; ++i) {
        if (r->tables[i].entries && !tbl_free_(&r->tables[i])) return fail();
        r->tables[i].entries = 0;
    }
    if (jux_root.data == r) {
        jux_root.hdl = 0;
        jux_root.data = nullptr;
    }
    return 1;
}

extern "C" int16_t _C_JUX(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    // The refused copy holds the root's lists, tables and files: mark it
    // freed, so that freeing it releases nothing of the root.
    head(data)->flags |= JUX_FLAG_FREED;
    DBG_SETERR("_C_JUX", "Cloning impossible.");
    return 0;
}
