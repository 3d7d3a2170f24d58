// tbl: tabs whose entries can be given back and handed out again.
//
// A bitmap of free flags (a set bit = the entry was given back) is kept in
// flag blocks of 320 flags; the owner's record holds a working copy of one
// block.  Beside the flag tab the layer keeps, per tbl, one bit per flag
// block that is set while the block may hold a free flag, so that a search
// skips the blocks without one instead of loading each of them.

#include "tbl.h"

#include <cstring>
#include <vector>

#include "dbg.h"

namespace {

constexpr uint32_t kFlagsPerBlock = 320;

// A flag block as the flag tab stores it: ten words of flags, then its number.
struct FlagBlock {
    uint32_t words[10];
    uint32_t number;
};
static_assert(sizeof(FlagBlock) == 44, "flag block is 44 bytes");

// Per entry tab: which flag blocks may hold a free flag.
std::vector<std::vector<uint64_t>> &summaries() {
    static std::vector<std::vector<uint64_t>> s;
    return s;
}

std::vector<uint64_t> &summary_of(const Tbl_rec *rec) {
    std::vector<std::vector<uint64_t>> &s = summaries();
    if (rec->entries >= s.size()) s.resize((size_t)rec->entries + 1);
    return s[rec->entries];
}

void mark_block(const Tbl_rec *rec, uint32_t b, bool maybe_free) {
    std::vector<uint64_t> &sum = summary_of(rec);
    if (b / 64 >= sum.size()) sum.resize(b / 64 + 1, 0);
    if (maybe_free)
        sum[b / 64] |= (uint64_t)1 << (b % 64);
    else
        sum[b / 64] &= ~((uint64_t)1 << (b % 64));
}

// The next block at or after `from` (and below `end`) that may hold a free flag.
int64_t next_marked(const Tbl_rec *rec, uint32_t from, uint32_t end) {
    std::vector<uint64_t> &sum = summary_of(rec);
    uint32_t b = from;
    while (b < end) {
        uint32_t w = b / 64;
        if (w >= sum.size()) return -1;
        uint64_t bits = sum[w] >> (b % 64);
        if (bits != 0) {
            uint32_t found = b + (uint32_t)__builtin_ctzll(bits);
            return found < end ? (int64_t)found : -1;
        }
        b = (w + 1) * 64;
    }
    return -1;
}

bool cache_empty(const Tbl_rec *rec) {
    for (int i = 0; i < 10; i++)
        if (rec->cache[i] != 0) return false;
    return true;
}

// Writes the cached block back to its slot of the flag tab.
bool write_back(Tbl_rec *rec, const char *func) {
    if (rec->flags == 0) return true;
    FlagBlock *slot = (FlagBlock *)tab__elem(rec->flags, (Tab_enr)rec->cacheno);
    if (slot == nullptr) {
        DBG_CALLERR(func);
        return false;
    }
    std::memcpy(slot->words, rec->cache, sizeof slot->words);
    slot->number = rec->cacheno;
    mark_block(rec, rec->cacheno, !cache_empty(rec));
    return true;
}

// Makes block b the cached one (writing the cached one back first).
bool load_block(Tbl_rec *rec, uint32_t b, const char *func) {
    if (b == rec->cacheno) return true;
    if (rec->flags == 0) {
        dbg__long("enr", (int32_t)(b * kFlagsPerBlock));
        DBG_SETERR(func, "enr too large");
        return false;
    }
    if (!write_back(rec, func)) return false;
    FlagBlock *slot = (FlagBlock *)tab__elem(rec->flags, (Tab_enr)b);
    if (slot == nullptr) {
        DBG_CALLERR(func);
        return false;
    }
    std::memcpy(rec->cache, slot->words, sizeof rec->cache);
    rec->cacheno = b;
    return true;
}

// Takes the lowest free flag of the cached block; -1 when it has none.
Tab_enr take_from_cache(Tbl_rec *rec) {
    for (uint32_t w = 0; w < 10; w++) {
        uint32_t word = rec->cache[w];
        if (word != 0) {
            uint32_t bit = (uint32_t)__builtin_ctz(word);
            rec->cache[w] = word & ~(1u << bit);
            return (Tab_enr)(rec->cacheno * kFlagsPerBlock + w * 32 + bit);
        }
    }
    return -1;
}

// Loads the first block of [from, end) that yields a free flag and takes it.
bool search_range(Tbl_rec *rec, uint32_t from, uint32_t end, Tab_enr *found) {
    for (;;) {
        int64_t b = next_marked(rec, from, end);
        if (b < 0) return true;
        if (!load_block(rec, (uint32_t)b, "tbl_find_free_")) return false;
        *found = take_from_cache(rec);
        if (*found >= 0) return true;
        mark_block(rec, (uint32_t)b, false);
        from = (uint32_t)b + 1;
    }
}

bool locate(Tbl_rec *rec, Tab_enr n, const char *func) {
    if (rec == nullptr || n < 0 || (uint32_t)n >= rec->count) {
        dbg__long("enr", n);
        DBG_SETERR(func, "enr too large");
        return false;
    }
    return load_block(rec, (uint32_t)n / kFlagsPerBlock, func);
}

}  // namespace

extern "C" {

int16_t tbl_new_(int16_t bytes, int16_t align, int16_t growage, const char *group, Tab_resizefunc callback,
                 Tbl_rec *rec) {
    if (rec == nullptr) {
        DBG_SETERR("tbl_new_", "bad (unused) hdl");
        return 0;
    }
    std::memset(rec, 0, sizeof *rec);
    DBG_TRY(tab_new_(bytes, align, growage, group, callback, &rec->entries), "tbl_new_");
    summary_of(rec).clear();
    return 1;
}

int16_t tbl_free_(Tbl_rec *rec) {
    if (rec == nullptr) {
        DBG_SETERR("tbl_free_", "bad (unused) hdl");
        return 0;
    }
    DBG_TRY(tab_free_(rec->entries), "tbl_free_");
    summary_of(rec).clear();
    if (rec->flags != 0 && !tab_free_(rec->flags)) {
        DBG_CALLERR("tbl_free_");
        return 0;
    }
    rec->flags = 0;
    rec->blocks = 0;
    return 1;
}

void *tbl__app(Tbl_rec *rec) {
    if (rec == nullptr) {
        DBG_SETERR("tbl__app", "bad (unused) hdl");
        return nullptr;
    }
    void *entry = tab__app(rec->entries, nullptr);
    if (entry == nullptr) {
        DBG_CALLERR("tbl__app");
        return nullptr;
    }
    rec->count++;
    if (rec->count > kFlagsPerBlock && rec->flags == 0) {
        if (!tab_new_(44, 0, 5, "tbl", nullptr, &rec->flags)) {
            rec->flags = 0;
            DBG_CALLERR("tbl__app");
            return nullptr;
        }
        FlagBlock block0;
        std::memcpy(block0.words, rec->cache, sizeof block0.words);
        block0.number = 0;
        DBG_TRY(tab_app_(rec->flags, &block0), "tbl__app");
        rec->blocks = 1;
    }
    if (rec->flags != 0 && rec->count > kFlagsPerBlock * rec->blocks) {
        FlagBlock clear;
        std::memset(&clear, 0, sizeof clear);
        clear.number = rec->blocks;
        DBG_TRY(tab_app_(rec->flags, &clear), "tbl__app");
        rec->blocks++;
    }
    return entry;
}

int16_t tbl_app_(Tbl_rec *rec) {
    if (tbl__app(rec) == nullptr) {
        DBG_CALLERR("tbl_app_");
        return 0;
    }
    return 1;
}

int16_t tbl_find_free_(Tbl_rec *rec, Tab_enr *out) {
    if (rec == nullptr) {
        DBG_SETERR("tbl_find_free_", "bad (unused) hdl");
        return 0;
    }
    Tab_enr found = take_from_cache(rec);
    if (found < 0 && rec->flags != 0) {
        uint32_t start = rec->cacheno;
        if (!write_back(rec, "tbl_find_free_")) return 0;
        // The blocks after the cached one, then those before it.
        if (!search_range(rec, start + 1, rec->blocks, &found)) return 0;
        if (found < 0 && !search_range(rec, 0, start, &found)) return 0;
    }
    if (out != nullptr) *out = found;
    return 1;
}

void *tbl__use(Tbl_rec *rec, Tab_enr *out) {
    if (rec == nullptr) {
        DBG_SETERR("tbl__use", "bad (unused) hdl");
        return nullptr;
    }
    if (rec->search == 0) {
        Tab_enr n = -1;
        DBG_TRY(tbl_find_free_(rec, &n), "tbl__use");
        if (n >= 0) {
            void *entry = tab__elem(rec->entries, n);
            if (entry == nullptr) {
                DBG_CALLERR("tbl__use");
                return nullptr;
            }
            if (out != nullptr) *out = n;
            return entry;
        }
        rec->search = rec->count / 4 + 160;
    }
    Tab_enr n = (Tab_enr)rec->count;
    void *entry = tbl__app(rec);
    if (entry == nullptr) {
        DBG_CALLERR("tbl__use");
        return nullptr;
    }
    if (out != nullptr) *out = n;
    return entry;
}

int16_t tbl_unuse_(Tbl_rec *rec, Tab_enr n) {
    if (!locate(rec, n, "tbl_unuse_")) return 0;
    uint32_t i = (uint32_t)n % kFlagsPerBlock;
    rec->cache[i / 32] |= 1u << (i % 32);
    if (rec->flags != 0) mark_block(rec, rec->cacheno, true);
    if (rec->search != 0) rec->search--;
    return 1;
}

int16_t tbl_is_used_(Tbl_rec *rec, Tab_enr n) {
    if (!locate(rec, n, "tbl_is_used_")) return 0;
    uint32_t i = (uint32_t)n % kFlagsPerBlock;
    return (rec->cache[i / 32] & (1u << (i % 32))) == 0 ? 1 : 0;
}

}  // extern "C"
