// tab: growable tables of fixed-size entries.
//
// Every tab is described by a 54-byte header.  Headers of the header table
// itself (group "___") live in the master block of 64970 bytes: a slot
// count, 1203 slots of 54 bytes and the packed group name "___".  All other
// headers are entries of the header table (tab 1); handle 1203 + k names its
// entry k.  The header keeps the record's size, so the far pointers of the
// record are stored as 32-bit handles: the block field names the side slot
// that holds the block's address (the tab's own handle), the callback field
// indexes the table of resize callbacks, and last/next header are handles.
//
// Beside the headers the layer keeps, per handle, the block address, the
// locks really held on the block and, for the first tab of a chain, where
// each sub-tab starts, so that finding entry n does not walk the chain.

#include "tab.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "bas.h"
#include "dbg.h"

namespace {

#pragma pack(push, 1)
struct TabHdr {
    uint32_t block;     // side slot of the block address (the own handle)
    uint16_t next;      // following sub-tab; 0 for the last
    uint16_t first;     // in a chained sub-tab, the chain's first tab
    uint32_t memory;    // Memhdl of the block
    uint16_t own;       // this header's handle
    uint32_t count;     // entries in use in this sub-tab
    uint16_t bytes;     // bytes per entry as requested
    uint16_t size;      // bytes per entry as stored
    int16_t growage;    // entries added on enlarging; 0 = never enlarged
    uint32_t capacity;  // entries the block holds
    uint32_t group;     // packed group name
    uint16_t inuse;     // 1 while the tab exists
    uint16_t aligned;   // 1 when entries are kept at multiples of 4
    uint16_t locks;     // lock count restored on a new block
    uint32_t limit;     // block limit in force at creation
    uint32_t callback;  // index into the callback table + 1; 0 = none
    uint32_t last;      // in a first tab: handle of the last sub-tab; 0 = not set
    uint32_t nexthdr;   // handle of the following sub-tab's header
};
#pragma pack(pop)
static_assert(sizeof(TabHdr) == 54, "tab header is 54 bytes");

constexpr uint32_t kMasterSlots = 1203;
constexpr uint32_t kMasterBytes = 4 + kMasterSlots * 54 + 4;  // 64970
constexpr uint32_t kMaxHandle = 0xFFFF;
constexpr Tab_hdl kHeaderTable = 1;

struct Side {
    TabHdr *hdr = nullptr;  // the header record
    unsigned char *block = nullptr;
    int32_t locked = 0;  // locks held on the block right now
    bool live = false;   // the handle names a tab in use
    // Only for the first tab of a chain:
    uint32_t total = 0;            // entries over the whole chain
    std::vector<Tab_hdl> subs;     // the chain's sub-tabs, the first one included
    std::vector<uint32_t> starts;  // entry number of each sub-tab's entry 0
    size_t hint = 0;               // the sub-tab found last
};

struct State {
    bool initialised = false;
    uint32_t blocklimit = 32000;
    Tab_nomemfunc nomem = nullptr;
    int32_t spoollimit = 4096;
    Memhdl master_mem = 0;
    unsigned char *master = nullptr;
    std::vector<Side> side;
    std::vector<Tab_resizefunc> callbacks;
    std::set<uint32_t> free_entries;  // header-table entries whose in-use is 0
};

State &st() {
    static State s;
    return s;
}

int16_t nomem_default(void) { return 0; }

Side *side_of(Tab_hdl h) {
    State &s = st();
    if (h == 0 || h >= s.side.size()) return nullptr;
    return &s.side[h];
}

// The side record of a live tab, or null.
Side *live(Tab_hdl h) {
    Side *sd = side_of(h);
    return (sd != nullptr && sd->live) ? sd : nullptr;
}

Side &ensure_side(Tab_hdl h) {
    State &s = st();
    if (h >= s.side.size()) s.side.resize((size_t)h + 1);
    return s.side[h];
}

uint32_t callback_index(Tab_resizefunc cb) {
    if (cb == nullptr) return 0;
    std::vector<Tab_resizefunc> &cbs = st().callbacks;
    for (size_t i = 0; i < cbs.size(); i++)
        if (cbs[i] == cb) return (uint32_t)i + 1;
    cbs.push_back(cb);
    return (uint32_t)cbs.size();
}

Tab_resizefunc callback_of(const TabHdr *hdr) {
    std::vector<Tab_resizefunc> &cbs = st().callbacks;
    if (hdr->callback == 0 || hdr->callback > cbs.size()) return nullptr;
    return cbs[hdr->callback - 1];
}

void unpack_group(uint32_t group, char name[5]) {
    std::memcpy(name, &group, 4);
    name[4] = 0;
}

TabHdr *master_slot(uint32_t k) { return (TabHdr *)(st().master + 4 + k * 54); }

uint32_t master_count() {
    uint32_t n;
    std::memcpy(&n, st().master, 4);
    return n;
}

void set_master_count(uint32_t n) { std::memcpy(st().master, &n, 4); }

// Allocates and locks a block, asking the out-of-memory callback for
// another try while it says so.
bool alloc_block(uint32_t bytes, Memhdl *mem, unsigned char **addr) {
    for (;;) {
        Memhdl m = bas__alloc(bytes);
        if (m != 0) {
            void *p = bas__lock(m);
            if (p != nullptr) {
                *mem = m;
                *addr = (unsigned char *)p;
                return true;
            }
            bas__free(m);
        }
        Tab_nomemfunc f = st().nomem;
        if (f == nullptr || f() == 0) return false;
    }
}

void lock_to(Side &sd, const TabHdr *hdr, int32_t count) {
    while (sd.locked < count) {
        void *p = bas__lock(hdr->memory);
        if (p == nullptr) break;
        sd.block = (unsigned char *)p;
        sd.locked++;
    }
}

// The entry's address inside one sub-tab.
inline void *entry_at(const Side &sd, const TabHdr *hdr, uint32_t n) { return sd.block + (size_t)n * hdr->size; }

// Finds entry n of a chain; null when the number is beyond the last entry.
void *find_entry(Side *sd, Tab_enr n) {
    TabHdr *hdr = sd->hdr;
    if (n < 0) return nullptr;
    uint32_t un = (uint32_t)n;
    if (hdr->first != 0) {
        // A sub-tab named directly: walk from it.
        for (;;) {
            if (un < hdr->count) return entry_at(*sd, hdr, un);
            un -= hdr->count;
            sd = live(hdr->next);
            if (sd == nullptr) return nullptr;
            hdr = sd->hdr;
        }
    }
    if (un < hdr->count) return entry_at(*sd, hdr, un);
    if (un >= sd->total) return nullptr;
    // Lookups tend to stay in one sub-tab: try the one found last first.
    size_t i = sd->hint;
    const std::vector<uint32_t> &starts = sd->starts;
    if (i >= starts.size() || un < starts[i] || (i + 1 < starts.size() && un >= starts[i + 1])) {
        i = (size_t)(std::upper_bound(starts.begin(), starts.end(), un) - starts.begin()) - 1;
        sd->hint = i;
    }
    Side &sub = st().side[sd->subs[i]];
    return entry_at(sub, sub.hdr, un - sd->starts[i]);
}

// The side record of a live tab; otherwise the handle is reported and the
// operation gets its call-trace line.
Side *checked(Tab_hdl tab, const char *func) {
    Side *sd = live(tab);
    if (sd == nullptr) {
        tab_check_hdl_(tab);
        DBG_CALLERR(func);
    }
    return sd;
}

}  // namespace

extern "C" {

int16_t tab_init_(void) {
    State &s = st();
    if (s.initialised) return 1;
    s.nomem = nomem_default;
    unsigned char *addr = nullptr;
    Memhdl mem = 0;
    if (!alloc_block(kMasterBytes, &mem, &addr)) {
        DBG_SETERR("tab_init_", "Out of memory!");
        return 0;
    }
    s.master_mem = mem;
    s.master = addr;
    std::memset(addr, 0, kMasterBytes);
    for (uint32_t k = 0; k < kMasterSlots; k++) master_slot(k)->inuse = 0;
    set_master_count(1);
    uint32_t group;
    tab_groupname2long_("___", &group);
    std::memcpy(addr + kMasterBytes - 4, &group, 4);
    s.initialised = true;
    Tab_hdl h = 0;
    if (!tab_new_(54, 1, 0, "___", nullptr, &h)) {
        s.initialised = false;
        bas__free(mem);
        s.master = nullptr;
        s.master_mem = 0;
        DBG_CALLERR("tab_init_");
        return 0;
    }
    return 1;
}

// Shut-down gives every block back: the tabs still in use, the header
// table's blocks and the master block.  A later tab_init_ starts afresh.
int16_t tab_uninit_(void) {
    State &s = st();
    if (!s.initialised) return 1;
    for (size_t h = kMasterSlots; h < s.side.size(); h++)
        if (s.side[h].live && s.side[h].hdr->first == 0) tab_free_((Tab_hdl)h);
    for (size_t h = 1; h < kMasterSlots && h < s.side.size(); h++)
        if (s.side[h].live) bas__free(s.side[h].hdr->memory);
    bas__free(s.master_mem);
    uint32_t limit = s.blocklimit;
    s = State();
    s.blocklimit = limit;
    return 1;
}

uint32_t tab__blocklimit(uint32_t newlimit) {
    uint32_t old = st().blocklimit;
    st().blocklimit = newlimit;
    return old;
}

void tab__nomemfunc(Tab_nomemfunc func) { st().nomem = func; }

int16_t tab_groupname2long_(const char *name, uint32_t *out) {
    if (name == nullptr || name[0] == 0) {
        DBG_SETERR("tab_groupname2long_", "groupname has no characters");
        return 0;
    }
    size_t len = std::strlen(name);
    if (len > 3) {
        DBG_SETERR("tab_groupname2long_", "groupname exceeds 3 characters");
        return 0;
    }
    char bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, name, len);
    uint32_t packed;
    std::memcpy(&packed, bytes, 4);
    if (out != nullptr) *out = packed;
    return 1;
}

int16_t tab_check_hdl_(Tab_hdl tab) {
    if (live(tab) != nullptr) return 1;
    dbg__long("hdl", (int32_t)tab);
    DBG_SETERR("tab_check_hdl_", "bad (unused) hdl");
    return 0;
}

int16_t tab_app_hdr_(Tab_hdl *out, void *header) {
    State &s = st();
    if (header == nullptr || s.master == nullptr) {
        DBG_SETERR("tab_app_hdr_", "bad (unused) hdl");
        return 0;
    }
    TabHdr *given = (TabHdr *)header;
    if (given->inuse != 0 && bas__lock(given->memory) == nullptr) {
        // A header whose block cannot be reached would name a tab without entries.
        DBG_SETERR("tab_app_hdr_", "tab not locked!");
        return 0;
    }
    if (given->inuse != 0) bas__unlock(given->memory);
    uint32_t handle;
    TabHdr *slot;
    uint32_t group_master;
    std::memcpy(&group_master, s.master + kMasterBytes - 4, 4);
    if (given->group == group_master) {
        uint32_t k = master_count();
        if (k >= kMasterSlots) {
            DBG_SETERR("tab_app_hdr_", "no more master tables available");
            return 0;
        }
        slot = master_slot(k);
        std::memcpy(slot, given, sizeof(TabHdr));
        set_master_count(k + 1);
        handle = k;
    } else {
        Side *table = live(kHeaderTable);
        if (table == nullptr) {
            DBG_SETERR("tab_app_hdr_", "bad (unused) hdl");
            return 0;
        }
        if (!s.free_entries.empty()) {
            uint32_t k = *s.free_entries.begin();
            s.free_entries.erase(s.free_entries.begin());
            handle = kMasterSlots + k;
            slot = (TabHdr *)find_entry(table, (Tab_enr)k);
            std::memcpy(slot, given, sizeof(TabHdr));
            slot->last = handle;
        } else {
            Tab_enr k = 0;
            tab_elems_(kHeaderTable, &k);
            if ((uint32_t)k + kMasterSlots > kMaxHandle) {
                DBG_SETERR("tab_app_hdr_", "no more table handles available");
                return 0;
            }
            slot = (TabHdr *)tab__app(kHeaderTable, given);
            if (slot == nullptr) {
                DBG_CALLERR("tab_app_hdr_");
                return 0;
            }
            handle = kMasterSlots + (uint32_t)k;
        }
    }
    slot->own = (uint16_t)handle;
    slot->block = handle;
    Side &sd = ensure_side((Tab_hdl)handle);
    sd.hdr = slot;
    sd.live = slot->inuse != 0;
    // The block address comes from the memory layer; a lock and an unlock
    // read it without changing the count.
    void *p = bas__lock(slot->memory);
    bas__unlock(slot->memory);
    sd.block = (unsigned char *)p;
    sd.locked = p != nullptr ? 1 : 0;
    sd.total = slot->count;
    sd.subs.assign(1, (Tab_hdl)handle);
    sd.starts.assign(1, 0);
    sd.hint = 0;
    if (out != nullptr) *out = (Tab_hdl)handle;
    return 1;
}

int16_t tab_new_(int16_t bytes, int16_t align, int16_t growage, const char *group, Tab_resizefunc callback,
                 Tab_hdl *out) {
    State &s = st();
    if (!s.initialised && !tab_init_()) {
        DBG_CALLERR("tab_new_");
        return 0;
    }
    if (bytes <= 0 || (int64_t)bytes >= (int64_t)s.blocklimit - 10) {
        DBG_SETERR("tab_new_", "bad bytes_per_entry");
        return 0;
    }
    if (growage < 0) {
        DBG_SETERR("tab_new_", "bad growage");
        return 0;
    }
    uint32_t packed = 0;
    DBG_TRY(tab_groupname2long_(group, &packed), "tab_new_");
    uint16_t size = (uint16_t)bytes;
    if (bytes % 4 == 0)
        align = 1;
    else if (align)
        size = (uint16_t)((bytes + 3) & ~3);
    else
        align = 0;
    uint32_t capacity = growage > 0 ? (uint32_t)growage : s.blocklimit / size;
    if ((uint64_t)capacity * size > s.blocklimit) {
        DBG_SETERR("tab_new_", "Blocklimit too low to support 'growage'! Use tab__blocklimit().");
        return 0;
    }
    Memhdl mem = 0;
    unsigned char *addr = nullptr;
    if (!alloc_block(capacity * size, &mem, &addr)) {
        DBG_SETERR("tab_new_", "Out of memory!");
        return 0;
    }
    TabHdr hdr;
    std::memset(&hdr, 0, sizeof hdr);
    hdr.memory = mem;
    hdr.count = 0;
    hdr.bytes = (uint16_t)bytes;
    hdr.size = size;
    hdr.growage = growage;
    hdr.capacity = capacity;
    hdr.group = packed;
    hdr.inuse = 1;
    hdr.aligned = (uint16_t)align;
    hdr.locks = 1;
    hdr.limit = s.blocklimit;
    hdr.callback = callback_index(callback);
    Tab_hdl h = 0;
    if (!tab_app_hdr_(&h, &hdr)) {
        bas__free(mem);
        DBG_CALLERR("tab_new_");
        return 0;
    }
    if (out != nullptr) *out = h;
    return 1;
}

int16_t tab_free_(Tab_hdl tab) {
    DBG_TRY(tab_check_hdl_(tab), "tab_free_");
    if (tab < kMasterSlots) {
        // Master slots hold the header table: every tab's header is in it.
        dbg__long("hdl", (int32_t)tab);
        DBG_SETERR("tab_free_", "the header table can't be freed");
        return 0;
    }
    if (live(tab)->hdr->first != 0) {
        // A chained sub-tab (tab_access_ gives its handle in .next) is part
        // of its chain's first tab, which still indexes it.
        dbg__long("hdl", (int32_t)tab);
        dbg__long("first", (int32_t)live(tab)->hdr->first);
        DBG_SETERR("tab_free_", "hdl is a chained sub-tab: free the chain's first tab");
        return 0;
    }
    State &s = st();
    Tab_hdl h = tab;
    while (h != 0) {
        Side *sd = live(h);
        if (sd == nullptr) break;
        TabHdr *hdr = sd->hdr;
        Tab_hdl next = hdr->next;
        hdr->inuse = 0;
        bas__unlock(hdr->memory);
        bas__free(hdr->memory);
        sd->live = false;
        sd->block = nullptr;
        sd->locked = 0;
        sd->total = 0;
        sd->subs.clear();
        sd->starts.clear();
        sd->hint = 0;
        if (h >= kMasterSlots) s.free_entries.insert((uint32_t)h - kMasterSlots);
        h = next;
    }
    return 1;
}

void *tab__app(Tab_hdl tab, const void *data) {
    Side *fs = checked(tab, "tab__app");
    if (fs == nullptr) return nullptr;
    if (fs->hdr->first != 0) {
        // Appending goes to the chain, whichever of its sub-tabs is named.
        tab = fs->hdr->first;
        fs = live(tab);
        if (fs == nullptr) {
            tab_check_hdl_(tab);
            DBG_CALLERR("tab__app");
            return nullptr;
        }
    }
    State &s = st();
    TabHdr *first = fs->hdr;
    Tab_hdl lh = first->last != 0 ? (Tab_hdl)first->last : tab;
    if (first->last == 0) first->last = tab;
    for (;;) {
        Side *ls = live(lh);
        if (ls == nullptr) {
            tab_check_hdl_(lh);
            DBG_CALLERR("tab__app");
            return nullptr;
        }
        TabHdr *last = ls->hdr;
        if (last->count < last->capacity) {
            void *entry = entry_at(*ls, last, last->count);
            if (data != nullptr) std::memcpy(entry, data, last->bytes);
            last->count++;
            s.side[tab].total++;
            return entry;
        }
        if (last->next != 0) {
            lh = last->next;
            first->last = lh;
            continue;
        }
        if (last->growage > 0 &&
            ((uint64_t)last->capacity + (uint64_t)last->growage) * last->size <= last->limit) {
            uint32_t newcap = last->capacity + (uint32_t)last->growage;
            Memhdl mem = bas__alloc(newcap * last->size);
            void *addr = mem != 0 ? bas__lock(mem) : nullptr;
            if (addr != nullptr) {
                Tab_resizefunc cb = callback_of(last);
                if (cb != nullptr && cb(tab, ls->block, addr) == 0) {
                    bas__free(mem);
                    DBG_CALLERR("tab__app");
                    return nullptr;
                }
                std::memcpy(addr, ls->block, (size_t)last->count * last->size);
                bas__free(last->memory);  // ends every lock, then frees
                last->memory = mem;
                last->capacity = newcap;
                ls->block = (unsigned char *)addr;
                ls->locked = 1;
                lock_to(*ls, last, last->locks);
                continue;
            }
            if (mem != 0) bas__free(mem);
            // No room for the larger block: chain instead.
        }
        char name[5];
        unpack_group(last->group, name);
        Tab_hdl nh = 0;
        uint16_t locks = last->locks;
        if (!tab_new_((int16_t)last->bytes, (int16_t)last->aligned, last->growage, name, callback_of(last), &nh)) {
            DBG_CALLERR("tab__app");
            return nullptr;
        }
        // tab_new_ may have appended to the header table: look everything up again.
        fs = &s.side[tab];
        first = fs->hdr;
        ls = &s.side[lh];
        last = ls->hdr;
        Side &ns = s.side[nh];
        last->next = nh;
        last->nexthdr = nh;
        first->last = nh;
        ns.hdr->first = tab;
        ns.hdr->locks = locks;
        lock_to(ns, ns.hdr, locks);
        fs->starts.push_back(fs->total);
        fs->subs.push_back(nh);
        lh = nh;
    }
}

int16_t tab_app_(Tab_hdl tab, const void *data) {
    if (tab__app(tab, data) == nullptr) {
        DBG_CALLERR("tab_app_");
        return 0;
    }
    return 1;
}

void *tab__elem(Tab_hdl tab, Tab_enr n) {
    Side *sd = checked(tab, "tab__elem");
    if (sd == nullptr) return nullptr;
    void *p = find_entry(sd, n);
    if (p == nullptr) DBG_SETERR("tab__elem", "enr too large");
    return p;
}

int16_t tab_elems_(Tab_hdl tab, Tab_enr *out) {
    Side *sd = checked(tab, "tab_elems_");
    if (sd == nullptr) return 0;
    uint32_t total = 0;
    if (sd->hdr->first == 0) {
        total = sd->total;
    } else {
        for (Side *p = sd; p != nullptr; p = p->hdr->next ? live(p->hdr->next) : nullptr) total += p->hdr->count;
    }
    if (out != nullptr) *out = (Tab_enr)total;
    return 1;
}

int16_t tab_access_(Tab_hdl tab, Tab_access *out) {
    Side *sd = checked(tab, "tab_access_");
    if (sd == nullptr) return 0;
    if (sd->locked <= 0) {
        DBG_SETERR("tab_access_", "tab not locked!");
        return 0;
    }
    if (out != nullptr) {
        out->block = sd->block;
        out->count = sd->hdr->count;
        out->next = sd->hdr->next;
        out->first = sd->hdr->first;
        out->bytes = sd->hdr->bytes;
        out->size = sd->hdr->size;
    }
    return 1;
}

int16_t tab_info_(Tab_hdl tab, Tab_info *out) {
    Side *sd = checked(tab, "tab_info_");
    if (sd == nullptr) return 0;
    if (out != nullptr) {
        out->count = sd->hdr->count;
        out->bytes = sd->hdr->bytes;
        out->growage = sd->hdr->growage;
        out->align = (int16_t)sd->hdr->aligned;
        out->group = sd->hdr->group;
        out->callback = callback_of(sd->hdr);
    }
    return 1;
}

static int16_t lock_chain(Tab_hdl tab, bool lock, const char *func) {
    Side *sd = checked(tab, func);
    if (sd == nullptr) return 0;
    while (sd != nullptr) {
        TabHdr *hdr = sd->hdr;
        if (lock) {
            void *p = bas__lock(hdr->memory);
            if (p == nullptr) {
                DBG_SETERR(func, "tab not locked!");
                return 0;
            }
            sd->block = (unsigned char *)p;
            sd->locked++;
        } else if (sd->locked > 0) {
            bas__unlock(hdr->memory);
            sd->locked--;
        }
        sd = hdr->next != 0 ? live(hdr->next) : nullptr;
    }
    return 1;
}

int16_t tab_lock_(Tab_hdl tab) { return lock_chain(tab, true, "tab_lock_"); }

int16_t tab_unlock_(Tab_hdl tab) { return lock_chain(tab, false, "tab_unlock_"); }

static Tab_ghdl group_from(uint32_t after, uint32_t packed) {
    State &s = st();
    for (size_t h = after + 1; h < s.side.size(); h++) {
        const Side &sd = s.side[h];
        if (sd.live && sd.hdr->first == 0 && sd.hdr->group == packed) return (Tab_ghdl)h;
    }
    return 0;
}

int16_t tab_first_of_group_(const char *name, Tab_ghdl *out) {
    uint32_t packed = 0;
    DBG_TRY(tab_groupname2long_(name, &packed), "tab_first_of_group_");
    if (out != nullptr) *out = group_from(0, packed);
    return 1;
}

int16_t tab_next_of_group_(Tab_hdl tab, Tab_ghdl *out) {
    Side *sd = checked(tab, "tab_next_of_group_");
    if (sd == nullptr) return 0;
    if (out != nullptr) *out = group_from(tab, sd->hdr->group);
    return 1;
}

int16_t tab_spool_beg_(Tab_hdl tab, int32_t limit, Tab_spool *spool, int16_t *done) {
    if (done != nullptr) *done = 0;
    Side *sd = live(tab);
    if (sd == nullptr || spool == nullptr) {
        tab_check_hdl_(tab);
        DBG_CALLERR("tab_spool_beg_");
        return 0;
    }
    Tab_enr count = 0;
    tab_elems_(tab, &count);
    spool->count = (uint32_t)count;
    spool->memory = 0;
    spool->entries = nullptr;
    if (limit == 0) limit = st().spoollimit;
    if (limit != -1 && limit <= count) return 1;
    Memhdl mem = bas__alloc(((uint32_t)count + 1) * (uint32_t)sizeof(void *));
    void **arr = mem != 0 ? (void **)bas__lock(mem) : nullptr;
    if (arr == nullptr) {
        if (mem != 0) bas__free(mem);
        return 1;
    }
    for (Tab_enr i = 0; i < count; i++) arr[i] = find_entry(sd, i);
    arr[count] = nullptr;
    spool->memory = mem;
    spool->entries = arr;
    if (done != nullptr) *done = 1;
    return 1;
}

int16_t tab_spool_end_(Tab_spool *spool) {
    if (spool == nullptr) return 1;
    if (spool->entries != nullptr) bas__free(spool->memory);
    spool->entries = nullptr;
    spool->memory = 0;
    return 1;
}

}  // extern "C"
