// dll: lists of 32-bit values kept in a chain of dats.
//
// The header is a 16-byte dat (prev 0, next, user, last); the data blocks
// are dats of a 16-byte block head and up to 250 values.  All blocks carry
// the marker 0x1234.  Every block is reached through its checked handle,
// and a block's used bytes are checked against its dat's size before its
// values are touched.

#include "dll.h"

#include <cstring>

#include "dbg.h"

namespace {

constexpr uint16_t kMaxValueBytes = 1000;
constexpr uint16_t kHead = 16;

struct Head {       // the list header
    uint32_t prev;  // always 0
    uint32_t next;  // first data block; 0 when empty
    uint32_t user;
    uint32_t last;  // last data block; the header itself when empty
};

struct Block {  // the head of a data block
    uint32_t prev;
    uint32_t next;
    uint32_t unused;
    uint16_t used;
    uint16_t unused2;
    uint32_t *values() { return (uint32_t *)(this + 1); }
};
static_assert(sizeof(Head) == 16 && sizeof(Block) == 16, "block heads are 16 bytes");

const char *const kNotFirst = "dll is invalid - maybe this is not the first dll-block?";
const char *const kNotFirst2 = "dll is invalid - maybe it is not the first dll-block?";

// Resolves a list block (header or data block) through the checked access
// dat__tmp, which reports a handle that names no dat.  A dat that is not a
// list block, or whose used bytes do not fit into it, is reported "bad
// dll!".  A handle that names no dat gives a call-trace line, or the report
// `fail` when one is given.
void *resolve(Dat_hdl h, const char *func, const char *fail = nullptr) {
    void *p = dat__tmp(h);
    if (p == nullptr) {
        if (fail != nullptr)
            DBG_SETERR(func, fail);
        else
            DBG_CALLERR(func);
        return nullptr;
    }
    // The dat's entry header in front of the data: size, marker, handle.
    const uint16_t size = ((const uint16_t *)p)[-4];
    const uint16_t marker = ((const uint16_t *)p)[-3];
    const Block *b = (const Block *)p;
    bool ok = marker == DAT_MARK_LIST && size >= kHead;
    if (ok && b->prev != 0) ok = b->used <= size - kHead && b->used % 4 == 0;
    if (!ok) {
        dbg__long("dll", (int32_t)h);
        DBG_SETERR(func, "bad dll!");
        return nullptr;
    }
    return p;
}

Block *block_of(Dat_hdl h, const char *func) {
    Block *b = (Block *)resolve(h, func);
    if (b != nullptr && b->prev == 0) {
        dbg__long("dll", (int32_t)h);
        DBG_SETERR(func, "bad dll!");
        return nullptr;
    }
    return b;
}

// Resolves a list header; a data block is reported with the given text.
Head *header_of(Dat_hdl list, const char *func, const char *text = kNotFirst) {
    Head *hd = (Head *)resolve(list, func);
    if (hd != nullptr && hd->prev != 0) {
        DBG_SETERR(func, text);
        return nullptr;
    }
    return hd;
}

// The `next` field of a header or a data block: both keep it at offset 4.
uint32_t *next_field(Dat_hdl h, const char *func) {
    void *p = resolve(h, func);
    return p != nullptr ? &((Block *)p)->next : nullptr;
}

// A new data block of n values behind `prev`.
Dat_hdl new_block(Dat_hdl prev, int16_t n, const uint32_t *values, const char *func) {
    void *p = nullptr;
    Dat_hdl h = dat__new((uint16_t)(kHead + 4 * n), DAT_MARK_LIST, &p);
    if (h == 0) {
        DBG_CALLERR(func);
        return 0;
    }
    Block *b = (Block *)p;
    b->prev = prev;
    b->next = 0;
    b->used = (uint16_t)(4 * n);
    b->unused2 = 0;
    std::memcpy(b->values(), values, 4u * (uint32_t)n);
    return h;
}

// Links a new block behind the list's last block.
bool link_last(Dat_hdl list, Head *hd, Dat_hdl block, const char *func) {
    uint32_t *next = hd->last == list ? &hd->next : next_field(hd->last, func);
    if (next == nullptr) return false;
    *next = block;
    hd->last = block;
    return true;
}

// Grows the last block by n values; a block that moved into another size
// class is linked in under its new handle.
bool grow_last(Dat_hdl list, Head *hd, Block *b, int16_t n, const uint32_t *values, const char *func) {
    Dat_hdl old = hd->last;
    Dat_hdl moved = 0;
    DBG_TRY(dat_resize_(old, (uint16_t)(kHead + b->used + 4 * n), &moved), func);
    if (moved != old) {
        b = (Block *)dat__tmp(moved);
        if (b == nullptr) {
            DBG_CALLERR(func);
            return false;
        }
        uint32_t *next = b->prev == list ? &hd->next : next_field(b->prev, func);
        if (next == nullptr) return false;
        *next = moved;
        hd->last = moved;
    }
    std::memcpy(b->values() + b->used / 4, values, 4u * (uint32_t)n);
    b->used = (uint16_t)(b->used + 4 * n);
    return true;
}

int16_t append(Dat_hdl list, int16_t count, const uint32_t *values, const char *func) {
    Head *hd = header_of(list, func);
    if (hd == nullptr) return 0;
    if (hd->last != list && count > 0) {
        Block *b = block_of(hd->last, func);
        if (b == nullptr) return 0;
        int16_t room = (int16_t)((kMaxValueBytes - b->used) / 4);
        int16_t n = count < room ? count : room;
        if (n > 0) {
            if (!grow_last(list, hd, b, n, values, func)) return 0;
            values += n;
            count = (int16_t)(count - n);
        }
    }
    while (count > 0) {
        int16_t n = count < 250 ? count : 250;
        Dat_hdl prev = hd->last;
        Dat_hdl b = new_block(prev, n, values, func);
        if (b == 0 || !link_last(list, hd, b, func)) return 0;
        values += n;
        count = (int16_t)(count - n);
    }
    return 1;
}

// Frees the data blocks from `first` on, following the next links.
bool free_blocks(Dat_hdl first, const char *func) {
    Dat_hdl h = first;
    while (h != 0) {
        Block *b = block_of(h, func);
        if (b == nullptr) return false;
        Dat_hdl next = b->next;
        DBG_TRY(dat_free_(h), func);
        h = next;
    }
    return true;
}

}  // namespace

extern "C" {

int16_t dll_init_(void) { return 1; }

int16_t dll_new_(Dat_hdl *list) {
    void *p = nullptr;
    Dat_hdl h = dat__new(16, DAT_MARK_LIST, &p);
    if (h == 0) {
        DBG_CALLERR("dll_new_");
        return 0;
    }
    Head *hd = (Head *)p;
    hd->prev = 0;
    hd->next = 0;
    hd->user = 0;
    hd->last = h;
    if (list != nullptr) *list = h;
    return 1;
}

int16_t dll_free_(Dat_hdl list) {
    Head *hd = header_of(list, "dll_free_");
    if (hd == nullptr) return 0;
    if (!free_blocks(hd->next, "dll_free_")) return 0;
    DBG_TRY(dat_free_(list), "dll_free_");
    return 1;
}

int16_t dll_clr_(Dat_hdl list) {
    Head *hd = header_of(list, "dll_clr_");
    if (hd == nullptr) return 0;
    Dat_hdl first = hd->next;
    // The header is emptied first: a failure below leaves a consistent list.
    hd->next = 0;
    hd->last = list;
    return free_blocks(first, "dll_clr_") ? 1 : 0;
}

int16_t dll_appval_(Dat_hdl list, uint32_t value) { return append(list, 1, &value, "dll_appval_"); }

int16_t dll_app_(Dat_hdl list, int16_t count, const uint32_t *values) {
    if (count > 0 && values == nullptr) {
        DBG_SETERR("dll_app_", "bad dll!");
        return 0;
    }
    return append(list, count, values, "dll_app_");
}

int16_t dll_del_(Dat_hdl list, uint32_t value, Dat_hdl *block, Dat_hdl *before, int16_t *position,
                 int16_t *freed) {
    Dat_hdl b_, be_;
    int16_t p_, f_;
    if (block == nullptr) block = &b_;
    if (before == nullptr) before = &be_;
    if (position == nullptr) position = &p_;
    if (freed == nullptr) freed = &f_;
    *position = 0;
    *freed = 0;
    *block = 0;
    *before = 0;
    Head *hd = (Head *)resolve(list, "dll_del_", "bad dll!");
    if (hd == nullptr) return 0;
    if (hd->prev != 0) {
        dbg__long("dll", (int32_t)list);
        DBG_SETERR("dll_del_", "bad dll!");
        return 0;
    }
    for (Dat_hdl h = hd->next; h != 0;) {
        Block *b = block_of(h, "dll_del_");
        if (b == nullptr) return 0;
        uint16_t n = b->used / 4;
        uint32_t *v = b->values();
        for (uint16_t i = 0; i < n; i++) {
            if (v[i] != value) continue;
            *block = h;
            *position = (int16_t)i;
            if (n > 1) {
                std::memmove(v + i, v + i + 1, 4u * (uint32_t)(n - 1 - i));
                b->used = (uint16_t)(b->used - 4);
                Dat_hdl same = 0;
                DBG_TRY(dat_resize_(h, (uint16_t)(dat__size(h) - 4), &same), "dll_del_");
                return 1;
            }
            // The block's last value: unlink it, then free it.
            Dat_hdl prev = b->prev;
            Dat_hdl next = b->next;
            if (next != 0) {
                Block *nb = block_of(next, "dll_del_");
                if (nb == nullptr) return 0;
                nb->prev = prev;
            } else {
                hd->last = prev;
            }
            uint32_t *pn = prev == list ? &hd->next : next_field(prev, "dll_del_");
            if (pn == nullptr) return 0;
            *pn = next;
            *before = prev;
            DBG_TRY(dat_free_(h), "dll_del_");
            *freed = 1;
            return 1;
        }
        h = b->next;
    }
    *position = -1;
    return 1;
}

int16_t dll_find_(Dat_hdl list, uint32_t value, int16_t *found) {
    if (found != nullptr) *found = 0;
    Head *hd = header_of(list, "dll_find_");
    if (hd == nullptr) return 0;
    for (Dat_hdl h = hd->next; h != 0;) {
        Block *b = block_of(h, "dll_find_");
        if (b == nullptr) return 0;
        uint16_t n = b->used / 4;
        const uint32_t *v = b->values();
        for (uint16_t i = 0; i < n; i++) {
            if (v[i] == value) {
                if (found != nullptr) *found = 1;
                return 1;
            }
        }
        h = b->next;
    }
    return 1;
}

int16_t dll_bytes_(Dat_hdl list, uint32_t *total) {
    if (total != nullptr) *total = 0;
    Head *hd = header_of(list, "dll_bytes_");
    if (hd == nullptr) return 0;
    uint32_t sum = 0;
    for (Dat_hdl h = hd->next; h != 0;) {
        Block *b = block_of(h, "dll_bytes_");
        if (b == nullptr) return 0;
        sum += b->used;
        h = b->next;
    }
    if (total != nullptr) *total = sum;
    return 1;
}

int16_t dll_dup_(Dat_hdl list, Dat_hdl *copy) {
    Head *hd = header_of(list, "dll_dup_");
    if (hd == nullptr) return 0;
    Dat_hdl nl = 0;
    DBG_TRY(dll_new_(&nl), "dll_dup_");
    Head *nh = (Head *)dat__tmp(nl);
    for (Dat_hdl h = hd->next; h != 0;) {
        Block *b = block_of(h, "dll_dup_");
        Dat_hdl c = 0;
        if (b == nullptr || !dat_dup_(h, &c)) {
            if (b != nullptr) DBG_CALLERR("dll_dup_");
            dll_free_(nl);  // the copy made so far is given back
            return 0;
        }
        Dat_hdl next = b->next;
        Block *cb = (Block *)dat__tmp(c);
        cb->prev = nh->last;
        cb->next = 0;
        uint32_t *pn = nh->last == nl ? &nh->next : &((Block *)dat__tmp(nh->last))->next;
        *pn = c;
        nh->last = c;
        h = next;
    }
    if (copy != nullptr) *copy = nl;
    return 1;
}

int16_t dll_cat_(Dat_hdl dst, Dat_hdl src) {
    if (dst == src) {
        DBG_SETERR("dll_cat_", "it is illegal to use dllsrc == dlldst");
        return 0;
    }
    Head *dh = header_of(dst, "dll_cat_");
    if (dh == nullptr) return 0;
    Head *sh = header_of(src, "dll_cat_");
    if (sh == nullptr) return 0;
    if (sh->next == 0) return 1;
    Dat_hdl copy = 0;
    DBG_TRY(dll_dup_(src, &copy), "dll_cat_");
    Head *ch = (Head *)dat__tmp(copy);
    Block *first = (Block *)dat__tmp(ch->next);
    uint32_t *pn = dh->last == dst ? &dh->next : next_field(dh->last, "dll_cat_");
    if (pn == nullptr) {
        dll_free_(copy);
        return 0;
    }
    first->prev = dh->last;
    *pn = ch->next;
    dh->last = ch->last;
    DBG_TRY(dat_free_(copy), "dll_cat_");
    return 1;
}

static int16_t step(Dat_hdl block, bool forward, Dat_hdl *link, uint16_t *used, uint32_t **values,
                    const char *func) {
    if (link != nullptr) *link = 0;
    if (used != nullptr) *used = 0;
    if (values != nullptr) *values = nullptr;
    Block *b = (Block *)resolve(block, func);
    if (b == nullptr) return 0;
    if (link != nullptr) *link = forward ? b->next : b->prev;
    if (b->prev != 0) {
        if (used != nullptr) *used = b->used;
        if (values != nullptr) *values = b->values();
    }
    return 1;
}

int16_t dll_next_(Dat_hdl block, Dat_hdl *next, uint16_t *used, uint32_t **values) {
    return step(block, true, next, used, values, "dll_next_");
}

int16_t dll_prev_(Dat_hdl block, Dat_hdl *prev, uint16_t *used, uint32_t **values) {
    return step(block, false, prev, used, values, "dll_prev_");
}

int16_t dll_nextdata_(Dat_hdl block, Dat_hdl *next, uint16_t *used, uint32_t **values) {
    if (next != nullptr) *next = 0;
    if (used != nullptr) *used = 0;
    if (values != nullptr) *values = nullptr;
    Block *b = (Block *)resolve(block, "dll_nextdata_");
    if (b == nullptr) return 0;
    if (b->next == 0) return 1;
    Dat_hdl n = b->next;
    Block *nb = block_of(n, "dll_nextdata_");
    if (nb == nullptr) return 0;
    if (next != nullptr) *next = n;
    if (used != nullptr) *used = nb->used;
    if (values != nullptr) *values = nb->values();
    return 1;
}

int16_t dll_last_(Dat_hdl list, Dat_hdl *block) {
    Head *hd = header_of(list, "dll_last_", kNotFirst2);
    if (hd == nullptr) return 0;
    if (block != nullptr) *block = hd->last;
    return 1;
}

int16_t dll_lastdata_(Dat_hdl list, Dat_hdl *block, uint32_t **values) {
    if (values != nullptr) *values = nullptr;
    Head *hd = header_of(list, "dll_lastdata_", kNotFirst2);
    if (hd == nullptr) return 0;
    if (block != nullptr) *block = hd->last;
    if (hd->last != list) {
        Block *b = block_of(hd->last, "dll_lastdata_");
        if (b == nullptr) return 0;
        if (values != nullptr) *values = b->values();
    }
    return 1;
}

int16_t dll_set_user_(Dat_hdl list, uint32_t value) {
    Head *hd = header_of(list, "dll_set_user_");
    if (hd == nullptr) return 0;
    hd->user = value;
    return 1;
}

int16_t dll_get_user_(Dat_hdl list, uint32_t *value) {
    Head *hd = header_of(list, "dll_get_user_");
    if (hd == nullptr) return 0;
    if (value != nullptr) *value = hd->user;
    return 1;
}

int16_t dll_resize_(Dat_hdl block, uint32_t *values, uint16_t size, Dat_hdl *out) {
    Block *b = (Block *)resolve(block, "dll_resize_");
    if (b == nullptr) return 0;
    if (values != nullptr && values != b->values()) {
        dbg__long("dll", (int32_t)block);
        DBG_SETERR("dll_resize_", "bad dll!");
        return 0;
    }
    // A header, more than a full block, or less room than the values in
    // use is refused.
    if (b->prev == 0 || size > kMaxValueBytes || size < b->used) {
        if (out != nullptr) *out = 0;
        return 1;
    }
    Dat_hdl prev = b->prev;
    Dat_hdl next = b->next;
    Dat_hdl moved = 0;
    DBG_TRY(dat_resize_(block, (uint16_t)(kHead + size), &moved), "dll_resize_");
    if (out != nullptr) *out = moved;
    if (moved == block) return 1;
    // Relink the moved block on both sides.
    uint32_t *pn = next_field(prev, "dll_resize_");
    if (pn == nullptr) return 0;
    *pn = moved;
    if (next != 0) {
        Block *nb = block_of(next, "dll_resize_");
        if (nb == nullptr) return 0;
        nb->prev = moved;
    } else {
        // The last block: find the header by walking back.
        Dat_hdl h = prev;
        for (;;) {
            Block *pb = (Block *)resolve(h, "dll_resize_");
            if (pb == nullptr) return 0;
            if (pb->prev == 0) {
                ((Head *)pb)->last = moved;
                break;
            }
            h = pb->prev;
        }
    }
    return 1;
}

}  // extern "C"
