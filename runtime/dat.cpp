// dat: small data blocks named by checked 32-bit handles.
//
// Each size class keeps its entries in a tbl whose tab never moves an entry
// (growage 0), in a chain of blocks (sub-tabs).  Beside it the layer keeps a
// page table per class: the address of every page of 2^shift entries, where
// the page size is the largest power of two that divides the first entry
// number of every block of the chain, so a page never straddles two blocks.
// Checking a handle is then one class test, two indexed loads and one
// comparison, however many dats are alive and however long the chain has
// grown.  Entries 0 and 1 of every class are reserved; their stored handle
// is one that no handle of a class 0..5 can equal.

#include "dat.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dbg.h"
#include "tbl.h"

namespace {

constexpr int kClasses = 6;
constexpr uint32_t kEntryMask = 0x00FFFFFFu;
constexpr uint32_t kMaxEntries = 0x01000000u;

// The 8-byte header in front of every dat's data.
struct EntryHdr {
    uint16_t size;
    uint16_t marker;
    uint32_t handle;
};
static_assert(sizeof(EntryHdr) == 8, "entry header is 8 bytes");

// The stored handle of a reserved entry: class 15 never passes the class test.
constexpr uint32_t kReserved = 0xFFFFFFFFu;

struct ClassMap {
    unsigned char **pages = nullptr;  // address of entry page << shift
    uint32_t count = 0;               // entries the class ever handed out
    uint32_t shift = 23;
    uint32_t mask = (1u << 23) - 1;
    std::vector<unsigned char *> store;
};

struct State {
    bool initialised = false;
    Tbl_rec table[kClasses];
    ClassMap map[kClasses];
    uint16_t gen_new = 14;  // generations of dat__new
    uint16_t gen_dup = 14;  // generations of dat_dup_
};

State g;

inline uint32_t class_of(Dat_hdl h) { return h >> 28; }
inline uint32_t entry_of(Dat_hdl h) { return h & kEntryMask; }
inline uint16_t capacity_of(uint32_t cls) { return (uint16_t)((32u << cls) - 8u); }

// The entry of number n < count of class c.
inline EntryHdr *entry_in(const ClassMap &m, uint32_t c, uint32_t n) {
    return (EntryHdr *)(m.pages[n >> m.shift] + ((size_t)(n & m.mask) << (5 + c)));
}

// The entry of a handle that names a dat in use with this very handle; null
// otherwise.  The check every data access goes through.
inline EntryHdr *live_entry(Dat_hdl h) {
    uint32_t c = class_of(h);
    if (c >= kClasses) return nullptr;
    const ClassMap &m = g.map[c];
    uint32_t n = entry_of(h);
    if (n >= m.count) return nullptr;
    EntryHdr *e = entry_in(m, c, n);
    return e->handle == h ? e : nullptr;
}

// Records the address of the class's next entry (number m.count).  A block
// that starts inside a page makes the pages smaller: the new page size
// divides the start of every block seen so far.
void add_entry(uint32_t c, unsigned char *addr) {
    ClassMap &m = g.map[c];
    uint32_t n = m.count;
    if ((n & m.mask) == 0) {
        m.store.push_back(addr);
    } else if ((unsigned char *)entry_in(m, c, n) != addr) {
        m.shift = (uint32_t)__builtin_ctz(n);
        m.mask = (1u << m.shift) - 1;
        m.store.clear();
        for (uint32_t k = 0; k <= (n >> m.shift); k++)
            m.store.push_back((unsigned char *)tab__elem(g.table[c].entries, (Tab_enr)(k << m.shift)));
    }
    m.pages = m.store.data();
    m.count = n + 1;
}

int class_for(uint32_t size) {
    for (int c = 0; c < kClasses; c++)
        if (size <= capacity_of((uint32_t)c)) return c;
    return -1;
}

uint16_t next_generation(uint16_t *counter) {
    int16_t v = (int16_t)(*counter - 1);
    if (v < 0) v = 14;
    *counter = (uint16_t)v;
    return (uint16_t)(v + 1);
}

void hex_text(Dat_hdl h, char *buf, size_t size) { std::snprintf(buf, size, "0x%x", (unsigned)h); }

// A context line with a handle in hexadecimal: "<text> 0x<hex>".
void hex_line(const char *text, Dat_hdl h) {
    char buf[16];
    hex_text(h, buf, sizeof buf);
    dbg__text(text, buf);
}

// Finds the entry of a handle without comparing generations.  A class field
// above 5, a reserved entry number or one beyond the table is reported with
// the texts of the handle check, under the given function name.
EntryHdr *locate(Dat_hdl h, const char *func) {
    uint32_t c = class_of(h);
    uint32_t n = entry_of(h);
    if (c >= kClasses) {
        hex_line("bad dat:", h);
        dbg__long("dat table (illegal value!)", (int32_t)c);
        dbg__long("dat enr", (int32_t)n);
        DBG_SETERR(func, "Parts of the header of the data object have been overwritten!");
        return nullptr;
    }
    const ClassMap &m = g.map[c];
    if (n < 2 || n >= m.count) {
        hex_line("bad dat:", h);
        DBG_SETERR(func, "dat_free_() has eventually been called for this dat!");
        return nullptr;
    }
    return entry_in(m, c, n);
}

// Whether the entry belongs to the handle; otherwise the mismatch is
// reported with decimal context lines under `func`.
bool owned_by(const EntryHdr *e, Dat_hdl h, const char *func, const char *reused) {
    if (e->handle == h) return true;
    dbg__long("bad dat", (int32_t)h);
    if (e->handle == 0) {
        DBG_SETERR(func, "dat_free_() has already been called for this dat!");
    } else {
        dbg__long("The actual owner of this data is 'dat'", (int32_t)e->handle);
        DBG_SETERR(func, reused);
    }
    return false;
}

// The report of dat__tmp for a handle that failed the fast check.
__attribute__((noinline, cold)) void *tmp_slow(Dat_hdl h) {
    if (h == DAT_EMPTY) return nullptr;
    EntryHdr *e = locate(h, "dat__tmp[]");
    if (e == nullptr) return nullptr;
    if (e->handle == h) return e + 1;
    hex_line("bad dat:", h);
    if (e->handle == 0) {
        DBG_SETERR("dat__tmp", "dat_free_() has already been called for this dat!");
        return nullptr;
    }
    hex_line("The actual owner of this data is 'dat'", e->handle);
    if (class_of(e->handle) >= kClasses)
        DBG_SETERR("dat__tmp[]",
                   "This owner handle can't exist, so parts of the header of the data object must have been "
                   "overwritten!");
    else
        DBG_SETERR("dat__tmp", "You have reused an old handle or someone has overwritten the free-flag table!");
    return nullptr;
}

// Takes an entry of a class and gives it a handle.
Dat_hdl alloc_in(int c, uint16_t size, uint16_t marker, uint16_t *counter, void **data, const char *func) {
    if (!g.initialised) {
        DBG_SETERR(func, "dat_init_() has not been called!");
        return 0;
    }
    Tab_enr n = -1;
    void *p = tbl__use(&g.table[c], &n);
    if (p == nullptr) {
        DBG_CALLERR(func);
        return 0;
    }
    if ((uint32_t)n >= kMaxEntries) {
        // The entry number would run into the generation bits.
        tbl_unuse_(&g.table[c], n);
        DBG_SETERR(func, "too many dats of one size!");
        return 0;
    }
    ClassMap &m = g.map[c];
    while (m.count <= (uint32_t)n) {
        // Entries are appended one by one; any appended behind the layer's
        // back are looked up.
        void *q = m.count == (uint32_t)n ? p : tab__elem(g.table[c].entries, (Tab_enr)m.count);
        add_entry((uint32_t)c, (unsigned char *)q);
    }
    EntryHdr *e = (EntryHdr *)p;
    uint16_t gen = next_generation(counter);
    e->size = size;
    e->marker = marker;
    e->handle = ((uint32_t)c << 28) | ((uint32_t)gen << 24) | (uint32_t)n;
    if (data != nullptr) *data = e + 1;
    return e->handle;
}

Dat_hdl new_dat(uint16_t size, uint16_t marker, uint16_t *counter, void **data, const char *func) {
    int c = class_for(size);
    if (c < 0) {
        DBG_SETERR(func, "size too big!");
        return 0;
    }
    return alloc_in(c, size, marker, counter, data, func);
}

}  // namespace

extern "C" {

int16_t dat_init_(Tab_resizefunc callback) {
    if (g.initialised) return 1;
    uint32_t old = tab__blocklimit(16384);
    for (int c = 0; c < kClasses; c++) {
        char name[3] = {'d', (char)('0' + c), 0};
        if (!tbl_new_((int16_t)(32 << c), 1, 0, name, callback, &g.table[c])) {
            tab__blocklimit(old);
            DBG_CALLERR("dat_init_");
            return 0;
        }
        g.map[c] = ClassMap();
        for (int k = 0; k < 2; k++) {
            Tab_enr n = -1;
            EntryHdr *e = (EntryHdr *)tbl__use(&g.table[c], &n);
            if (e == nullptr) {
                tab__blocklimit(old);
                DBG_CALLERR("dat_init_");
                return 0;
            }
            std::memset(e, 0, sizeof *e);
            e->handle = kReserved;
            add_entry((uint32_t)c, (unsigned char *)e);
        }
    }
    tab__blocklimit(old);
    g.initialised = true;
    return 1;
}

int16_t dat_uninit_(void) {
    if (!g.initialised) return 1;
    g.initialised = false;
    for (int c = 0; c < kClasses; c++) {
        g.map[c] = ClassMap();
        DBG_TRY(tbl_free_(&g.table[c]), "dat_uninit_");
    }
    return 1;
}

int16_t dat__set_unchecked(int16_t on) {
    if (on == 0) return 1;
    // An unchecked handle would be the entry's address, which does not fit
    // into 32 bits here: handles stay checked.
    DBG_SETERR("dat__set_unchecked", "unchecked dat handles are not supported on this platform!");
    return 0;
}

Tbl_rec *dat__table(int16_t cls) {
    if (!g.initialised || cls < 0 || cls >= kClasses) return nullptr;
    return &g.table[cls];
}

Dat_hdl dat__new(uint16_t size, uint16_t marker, void **data) {
    return new_dat(size, marker, &g.gen_new, data, "dat__new");
}

void *dat__tmp(Dat_hdl hdl) {
    EntryHdr *e = live_entry(hdl);
    return e != nullptr ? e + 1 : tmp_slow(hdl);
}

void *dat__info(Dat_hdl hdl, uint16_t *size) {
    if (EntryHdr *e = live_entry(hdl)) {
        if (size != nullptr) *size = e->size;
        return e + 1;
    }
    if (size != nullptr) *size = 0;
    if (hdl == DAT_EMPTY) return nullptr;
    EntryHdr *e = locate(hdl, "dat__tmp[]");
    if (e == nullptr || !owned_by(e, hdl, "dat__tmp", "You have used an old reused handle!")) return nullptr;
    if (size != nullptr) *size = e->size;
    return e + 1;
}

uint16_t dat__size(Dat_hdl hdl) {
    if (hdl == DAT_EMPTY) return 0;
    EntryHdr *e = locate(hdl, "dat__size");
    return e != nullptr ? e->size : 0;
}

int16_t dat_free_(Dat_hdl hdl) {
    if (hdl == DAT_EMPTY) return 1;
    EntryHdr *e = locate(hdl, "dat_free_");
    if (e == nullptr || !owned_by(e, hdl, "dat_free_", "You have reused an old handle!")) return 0;
    e->handle = 0;
    DBG_TRY(tbl_unuse_(&g.table[class_of(hdl)], (Tab_enr)entry_of(hdl)), "dat_free_");
    return 1;
}

int16_t dat_resize_(Dat_hdl hdl, uint16_t size, Dat_hdl *out) {
    if (class_of(hdl) >= kClasses) {
        dbg__long("dat", (int32_t)hdl);
        DBG_SETERR("dat_resize_", "bad dat");
        return 0;
    }
    if (hdl == DAT_EMPTY) {
        Dat_hdl fresh = dat__new(size, 0, nullptr);
        if (fresh == 0) {
            DBG_CALLERR("dat_resize_");
            return 0;
        }
        if (out != nullptr) *out = fresh;
        return 1;
    }
    // The header is written to: the handle must name the live dat.
    void *data = dat__tmp(hdl);
    if (data == nullptr) {
        DBG_CALLERR("dat_resize_");
        return 0;
    }
    EntryHdr *e = (EntryHdr *)data - 1;
    if (size <= capacity_of(class_of(hdl))) {
        e->size = size;
        if (out != nullptr) *out = hdl;
        return 1;
    }
    void *to = nullptr;
    Dat_hdl fresh = dat__new(size, 0, &to);
    if (fresh == 0) {
        DBG_CALLERR("dat_resize_");
        return 0;
    }
    EntryHdr *ne = (EntryHdr *)to - 1;
    ne->marker = e->marker;
    std::memcpy(to, data, e->size);
    // The moved dat replaces the old one, which is given back.
    if (!dat_free_(hdl)) {
        dat_free_(fresh);
        DBG_CALLERR("dat_resize_");
        return 0;
    }
    if (out != nullptr) *out = fresh;
    return 1;
}

int16_t dat_dup_(Dat_hdl hdl, Dat_hdl *out) {
    if (out != nullptr) *out = 0;
    void *data = dat__tmp(hdl);
    if (data == nullptr) {
        DBG_CALLERR("dat_dup_");
        return 0;
    }
    EntryHdr *e = (EntryHdr *)data - 1;
    void *to = nullptr;
    Dat_hdl fresh = new_dat(e->size, e->marker, &g.gen_dup, &to, "dat_dup_");
    if (fresh == 0) {
        DBG_CALLERR("dat_dup_");
        return 0;
    }
    std::memcpy(to, data, e->size);
    if (out != nullptr) *out = fresh;
    return 1;
}

int16_t dat_copy_(Dat_hdl src, Dat_hdl *dst) {
    if (dst == nullptr) {
        DBG_SETERR("dat_copy_", "bad dat");
        return 0;
    }
    uint16_t size = dat__size(src);
    if (size != dat__size(*dst) && !dat_resize_(*dst, size, dst)) {
        DBG_CALLERR("dat_copy_");
        return 0;
    }
    uint16_t ssize = 0, dsize = 0;
    void *s = dat__info(src, &ssize);
    if (s == nullptr && src != DAT_EMPTY) {
        DBG_CALLERR("dat_copy_");
        return 0;
    }
    void *d = dat__info(*dst, &dsize);
    if (d == nullptr && *dst != DAT_EMPTY) {
        DBG_CALLERR("dat_copy_");
        return 0;
    }
    if (ssize != dsize) {
        DBG_SETERR("dat_copy_", "unequal sizes!");
        return 0;
    }
    if (ssize == 0) return 1;
    ((EntryHdr *)d - 1)->marker = ((EntryHdr *)s - 1)->marker;
    std::memmove(d, s, ssize);
    return 1;
}

int16_t dat_compact_(Dat_hdl *hdl) {
    if (hdl == nullptr) {
        DBG_SETERR("dat_compact_", "bad dat");
        return 0;
    }
    if (*hdl == DAT_EMPTY) return 1;
    void *data = dat__tmp(*hdl);
    if (data == nullptr) {
        DBG_CALLERR("dat_compact_");
        return 0;
    }
    EntryHdr *e = (EntryHdr *)data - 1;
    uint32_t c = class_of(*hdl);
    if (c == 0 || e->size > capacity_of(c - 1)) return 1;
    void *to = nullptr;
    Dat_hdl fresh = dat__new(e->size, 0, &to);
    if (fresh == 0) {
        DBG_CALLERR("dat_compact_");
        return 0;
    }
    ((EntryHdr *)to - 1)->marker = e->marker;
    std::memcpy(to, data, e->size);
    if (!dat_free_(*hdl)) {
        dat_free_(fresh);
        DBG_CALLERR("dat_compact_");
        return 0;
    }
    *hdl = fresh;
    return 1;
}

int16_t dat_copycomp_(Dat_hdl src, Dat_hdl *dst) {
    DBG_TRY(dat_copy_(src, dst) && dat_compact_(dst), "dat_copycomp_");
    return 1;
}

int16_t dat_valid_(Dat_hdl hdl) { return live_entry(hdl) != nullptr ? 1 : 0; }

void *dat__peek(Dat_hdl hdl) {
    EntryHdr *e = live_entry(hdl);
    return e != nullptr ? e + 1 : nullptr;
}

}  // extern "C"
