// bas: global memory blocks.  A Memhdl names an entry of the handle table
// below: the entry number plus one in bits 0 to 23 and a reuse counter in
// bits 24 to 31, so a freed or made-up handle is refused instead of
// reaching foreign memory.  Blocks do not move; a lock gives the address
// and counts, the free ends every lock.
#include "bas.h"
#include "str.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct MemEntry {
    void *addr = nullptr;
    uint32_t size = 0;
    uint32_t locks = 0;
    uint8_t reuse = 0;
    bool used = false;
};

constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

// The tables live for the whole process and are never destroyed: blocks may
// be freed from other static destructors, and blocks still allocated at exit
// stay reachable.
std::vector<MemEntry> &mem_table() {
    static auto *table = new std::vector<MemEntry>;
    return *table;
}

std::vector<uint32_t> &mem_free_entries() {
    static auto *entries = new std::vector<uint32_t>;
    return *entries;
}

int32_t fail_allocs = 0;

char appl_name[32] = "APPLNAME";

// The live entry a handle names, null for anything else.
MemEntry *mem_entry(Memhdl mem) {
    uint32_t index = mem & kIndexMask;
    std::vector<MemEntry> &table = mem_table();
    if (index == 0 || index > table.size()) return nullptr;
    MemEntry &e = table[index - 1];
    if (!e.used || e.reuse != (uint8_t)(mem >> kIndexBits)) return nullptr;
    return &e;
}

}  // namespace

extern "C" {

void bas__fail_next_allocs(int32_t n) { fail_allocs = n > 0 ? n : 0; }

Memhdl bas__alloc(uint32_t size) {
    if (fail_allocs > 0) {
        fail_allocs--;
        return 0;
    }
    std::vector<MemEntry> &table = mem_table();
    std::vector<uint32_t> &free_entries = mem_free_entries();
    if (free_entries.empty() && table.size() >= kIndexMask) return 0;
    void *addr = std::calloc(size ? size : 1, 1);
    if (addr == nullptr) return 0;
    uint32_t index;
    if (!free_entries.empty()) {
        index = free_entries.back();
        free_entries.pop_back();
    } else {
        table.emplace_back();
        index = (uint32_t)table.size();
    }
    MemEntry &e = table[index - 1];
    e.addr = addr;
    e.size = size;
    e.locks = 0;
    e.used = true;
    return ((uint32_t)e.reuse << kIndexBits) | index;
}

void bas__free(Memhdl mem) {
    MemEntry *e = mem_entry(mem);
    if (e == nullptr) return;
    std::free(e->addr);
    e->addr = nullptr;
    e->size = 0;
    e->locks = 0;
    e->used = false;
    e->reuse++;
    mem_free_entries().push_back(mem & kIndexMask);
}

void *bas__lock(Memhdl mem) {
    MemEntry *e = mem_entry(mem);
    if (e == nullptr) return nullptr;
    e->locks++;
    return e->addr;
}

void bas__unlock(Memhdl mem) {
    MemEntry *e = mem_entry(mem);
    if (e != nullptr && e->locks > 0) e->locks--;
}

Memhdl bas__realloc(Memhdl mem, void *addr, uint32_t oldsize, uint32_t newsize) {
    MemEntry *old = mem_entry(mem);
    if (old == nullptr) return 0;
    Memhdl fresh = bas__alloc(newsize);
    if (fresh == 0) return 0;
    old = mem_entry(mem);  // the table may have grown
    // The bytes come from the old block itself: never more than it holds,
    // whatever address or size the caller passes.
    uint32_t count = oldsize < newsize ? oldsize : newsize;
    if (count > old->size) count = old->size;
    (void)addr;
    void *dst = bas__lock(fresh);
    std::memcpy(dst, old->addr, count);
    bas__unlock(fresh);
    bas__unlock(mem);
    bas__free(mem);
    return fresh;
}

void *bas__memcpy(const void *src, void *dst, uint32_t count) {
    if (src == nullptr || dst == nullptr || count == 0) return dst;
    const unsigned char *s = (const unsigned char *)src;
    unsigned char *d = (unsigned char *)dst;
    if (d <= s || d >= s + count) {
        // A forward copy and memmove agree unless the destination starts
        // inside the source.
        std::memmove(d, s, count);
    } else {
        for (uint32_t i = 0; i < count; i++) d[i] = s[i];
    }
    return dst;
}

void bas__longcopy(const void *src, void *dst, uint16_t count) {
    if (src == nullptr || dst == nullptr) return;
    bas__memcpy(src, dst, (uint32_t)count * 4u);
}

char *bas__strncpy(char *dst, const char *src, int16_t n) {
    if (dst == nullptr) return dst;
    return str__ncpy(dst, src, n);
}

char *bas__applname(const char *newname) {
    if (newname != nullptr) bas__strncpy(appl_name, newname, (int16_t)(sizeof appl_name - 1));
    return appl_name;
}

}  // extern "C"
