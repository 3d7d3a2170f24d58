// State of the object runtime shared by obj.cpp and obj_list.cpp.
#pragma once

#include <vector>

#include "kalmic.h"
#include "obj.h"

namespace obj_rt {

// A block of global memory, allocated and locked for the runtime's life.
struct Block {
    Memhdl mem = 0;
    void *addr = nullptr;
    void *alloc(uint32_t bytes);  // zero-filled; null when refused
    void release();
};

struct State {
    bool initialised = false;
    uint32_t modules = 0;  // obj_maxmodules at start-up
    Block modlimits, forrecs, mixed, modlists, modblockmem, modcount, modsused;
    Block freemem, clonemem, namemem, parentmem, levelmem[2];
    Block *modblocks = nullptr;    // per module: the registry's memory
    std::vector<uint16_t> modcap;  // per module: room of its registry
    uint16_t modsusedcount = 0;
    Obj_freefunc *freefuncs = nullptr;
    Obj_clonefunc *clonefuncs = nullptr;
    const char **names = nullptr;
    const int16_t **parents = nullptr;
    Tab_hdl zebtab = 0;
    std::vector<const void *> zebrefs;
    Dat_hdl *level[2] = {nullptr, nullptr};  // the dispatch search's two levels
    uint32_t dispatchsize = 0;
    int16_t direction = 1;  // registry search: 1 from the first entry, 0 from the last
};

extern State g;

constexpr const char *kNoObject = "bad obj (no object header or typ > maxmodules)!";

// Entries of each class table.
inline uint32_t table_size() { return g.modules * 256u; }
bool typeval_in_range(uint32_t t);
Obj_header *resolve_object(Dat_hdl h);
// The block's own-handle field names it and its typeval lies in the tables.
bool header_is_object(Dat_hdl h, const Obj_header *hd);

}  // namespace obj_rt
