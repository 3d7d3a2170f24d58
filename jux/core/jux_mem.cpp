// Memory blocks: Memory, the byte buffer of up to 65532 bytes that picks
// its storage by size (a fixed string's text area, an entry of one of the
// root's block tables, or a pooled Mem), and Mem, the pooled global block.
#include "jux_internal.h"

#include <cstring>

namespace jux {

static const ClassDef &mem_def() {
    static const ClassDef def = class_def<Jux_Mem>(_F_Mem, _C_Mem);
    return def;
}

static const ClassDef &memory_def() {
    static const ClassDef def = class_def<Jux_Memory>(_F_Memory, _C_Memory);
    return def;
}

static const uint32_t kTableCapacity[JUX_BLOCK_TABLES] = {2000, 4000, 8000, 16000, 32000};
static const uint32_t kLargest = 65532;

Jux_Root *root_or_report(const Loc &l) {
    if (jux_root.data) return jux_root.data;
    seterr("the root object JUX does not exist!", l);
    return nullptr;
}

Dat_hdl take_pooled_mem(bool (*fits)(uint32_t, uint32_t), uint32_t need, bool *failed) {
    *failed = false;
    Jux_Root *root = root_or_report();
    if (!root) {
        *failed = true;
        return 0;
    }
    Dat_hdl found = 0;
    if (!each(root->mem_blocks, [&](Dat_hdl h) {
            auto *m = static_cast<Jux_Mem *>(dat__tmp(h));
            if (!m || m->hdr.typeval != JUX_TV_MEM || m->in_use || !fits(m->size, need)) return Walk::Next;
            m->in_use = 1;
            found = h;
            return Walk::Stop;
        }))
        *failed = true;
    return found;
}

// Reuse: at least as large as needed and at most about a quarter larger.
static bool fits_new(uint32_t size, uint32_t need) { return need <= size && (size / 10) * 8 <= need; }
// A clone's block: exactly the size of the source's.
static bool fits_exact(uint32_t size, uint32_t need) { return size == need; }

// A new or pooled Mem of need bytes; 0 after a report.
static Dat_hdl get_mem(uint32_t need, bool (*fits)(uint32_t, uint32_t), void **data) {
    bool failed = false;
    Dat_hdl m = take_pooled_mem(fits, need, &failed);
    if (failed) return 0;
    if (!m) {
        m = make(sizeof(Jux_Mem), [&](Dat_hdl d) { return _N_Mem(d, need, data); });
        JUX_TRY(m);
        return m;
    }
    *data = static_cast<Jux_Mem *>(dat__tmp(m))->data;
    return m;
}

// Takes an entry of the root's block table i for the Memory; 0 after a
// report.
static int16_t take_table_entry(int32_t i, Jux_Memory *mo) {
    Jux_Root *root = root_or_report();
    if (!root) return 0;
    Tab_enr e = -1;
    void *p = tbl__use(&root->tables[i], &e);
    JUX_TRY(p);
    mo->table = i;
    mo->entry = e;
    mo->data = p;
    return 1;
}

// Gives the Memory (handle self) a fixed string of its capacity as
// storage; 0 after a report.
static int16_t take_string_storage(Dat_hdl self, Jux_Memory *mo) {
    Dat_hdl s = make_fixed_string(mo->capacity, "", self);
    if (!s) return 0;
    mo->str_part = s;
    void *p = nullptr;
    JUX_TRY(JuxGetPtr(s, &p));
    mo->data = p;
    return 1;
}

}  // namespace jux

using namespace jux;

extern "C" Dat_hdl _N_Mem(Dat_hdl hdl, uint32_t size, void **out) {
    JUX_NAMED("_N_Mem");
    auto *m = construct<Jux_Mem>(mem_def(), hdl);
    if (!m) return 0;
    uint64_t r = round4(size);
    if (r > 0xFFFFFFFCu) r = 0xFFFFFFFCu;
    m->size = (uint32_t)r;
    m->in_use = 1;
    m->global = bas__alloc(m->size);
    m->data = m->global ? bas__lock(m->global) : nullptr;
    if (out) *out = m->data;
    if (!m->data) {
        if (m->global) bas__free(m->global);
        m->global = 0;
        JUX_FAIL("Out of memory!");
    }
    Jux_Root *root = root_or_report();
    if (!root || !obj_objsapp_fast_(root->mem_blocks, hdl)) {
        if (root) callerr();
        bas__unlock(m->global);
        bas__free(m->global);
        m->global = 0;
        m->data = nullptr;
        if (out) *out = nullptr;
        return 0;
    }
    return hdl;
}

extern "C" int16_t _F_Mem(void *data) {
    if (!free_once(data)) return 1;
    auto *m = static_cast<Jux_Mem *>(data);
    if (m->global) {
        bas__unlock(m->global);
        bas__free(m->global);
    }
    m->global = 0;
    m->data = nullptr;
    return 1;
}

extern "C" int16_t _C_Mem(Dat_hdl newhdl, Dat_hdl, void *data) {
    JUX_NAMED("_C_Mem");
    clone_prologue(newhdl, data);
    auto *m = static_cast<Jux_Mem *>(data);
    const void *src = m->data;
    m->global = 0;
    m->data = nullptr;
    // The copy belongs to no Memory yet: it waits in the pool.
    m->in_use = 0;
    Memhdl g = bas__alloc(m->size);
    void *p = g ? bas__lock(g) : nullptr;
    if (!p) {
        if (g) bas__free(g);
        JUX_FAIL("Out of memory!");
    }
    if (src) std::memcpy(p, src, m->size);
    m->global = g;
    m->data = p;
    Jux_Root *root = root_or_report();
    if (!root) return 0;
    JUX_TRY(obj_objsapp_fast_(root->mem_blocks, newhdl));
    return 1;
}

extern "C" Dat_hdl _N_Memory(Dat_hdl hdl, uint32_t n, void **out) {
    JUX_NAMED("_N_Memory");
    auto *mo = construct<Jux_Memory>(memory_def(), hdl);
    if (!mo) return 0;
    mo->requested = n;
    mo->table = -1;
    mo->entry = -1;
    mo->str_part = 0;
    mo->mem_block = 0;
    uint64_t r = round4(n);  // wide: sizes near 0xFFFFFFFF must not wrap to 0
    if (r <= 980) {
        mo->capacity = fixed_capacity_for((uint32_t)r);
        if (!take_string_storage(hdl, mo)) return 0;
    } else if (r <= 32000) {
        int i = 0;
        while (kTableCapacity[i] < r) ++i;
        if (!take_table_entry(i, mo)) return 0;
        mo->capacity = kTableCapacity[i];
    } else if (r <= kLargest) {
        void *p = nullptr;
        Dat_hdl m = get_mem((uint32_t)r + 4, fits_new, &p);
        if (!m) return 0;
        mo->mem_block = m;
        mo->data = p;
        mo->capacity = (uint32_t)r;
    } else {
        JUX_FAIL("only 65532 bytes allowed");
    }
    if (out) *out = mo->data;
    return hdl;
}

extern "C" int16_t _F_Memory(void *data) {
    JUX_NAMED("_F_Memory");
    if (!free_once(data)) return 1;
    auto *mo = static_cast<Jux_Memory *>(data);
    if (mo->table >= 0 && mo->table < JUX_BLOCK_TABLES) {
        Jux_Root *root = root_or_report();
        if (!root) return 0;
        Tbl_rec *rec = &root->tables[mo->table];
        JUX_TRY(tbl_unuse_(rec, mo->entry));
        // Look for free entries again within the next three takes.
        if (rec->search > 3) rec->search = 3;
    } else if (mo->str_part) {
        JUX_TRY(jux_free_f_(mo->str_part));
    } else if (mo->mem_block) {
        auto *m = JUX_PTR(Jux_Mem, mo->mem_block, "_F_Memory", JUX_TV_MEM);
        if (!m) return 0;
        m->in_use = 0;  // back to the pool
    } else {
        JUX_FAIL("bad handle");
    }
    mo->table = -1;
    mo->entry = -1;
    mo->str_part = 0;
    mo->mem_block = 0;
    mo->data = nullptr;
    return 1;
}

extern "C" int16_t _C_Memory(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    JUX_NAMED("_C_Memory");
    clone_prologue(newhdl, data);
    auto *mo = static_cast<Jux_Memory *>(data);
    auto *src = static_cast<Jux_Memory *>(dat__tmp(oldhdl));
    // The copy names none of the source's storage until it has its own.
    int32_t table = mo->table;
    Dat_hdl str_part = mo->str_part, mem_block = mo->mem_block;
    mo->table = -1;
    mo->entry = -1;
    mo->str_part = 0;
    mo->mem_block = 0;
    mo->data = nullptr;
    JUX_TRY(src);
    if (table >= 0 && table < JUX_BLOCK_TABLES) {
        if (!take_table_entry(table, mo)) return 0;
    } else if (str_part) {
        if (!take_string_storage(newhdl, mo)) return 0;
    } else {
        if (!mem_block) JUX_FAIL("bad handle");
        void *p = nullptr;
        Dat_hdl m = get_mem(mo->capacity + 4, fits_exact, &p);
        if (!m) return 0;
        mo->mem_block = m;
        mo->data = p;
    }
    // The capacity and the byte behind it: a text that fills the capacity
    // keeps its terminator.
    if (src->data) std::memcpy(mo->data, src->data, (size_t)mo->capacity + 1);
    return 1;
}
