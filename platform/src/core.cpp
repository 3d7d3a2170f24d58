// The handle table, counters and the far-pointer table.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "internal.h"

namespace win::detail {

// ---------------------------------------------------------------- handles
// Handles are 16-bit.  They are handed out round-robin, so a freed handle
// comes back only after all others were used: a stale handle fails instead
// of reaching a new object.
namespace {
// Lets 16-bit handles and 32-bit message parameters stand for real pointers, and holds the
// live-object counters, debug output and rectangle helpers. alloc_handle gives an object to the
// slot table, which owns it until free_handle deletes it; the lookups in between only lend the
// pointer. Far pointers go through a separate ring of slots that owns nothing, so the caller must
// keep the data alive while a token is in use. The tables are plain globals without locks.
struct Slot {
    Obj *obj = nullptr;
};
Slot g_slots[65536];
// The last handle given out; the search steps first, so the first handle is 0x21.
uint32_t g_next = 0x20;
int32_t g_used = 0;
}  // namespace

HANDLE alloc_handle(Obj *o) {
    // Ownership passes even on failure: o is deleted and the caller must not use it again. The cap
    // of 0xFF00 lies below the 0xFFD0 usable values (0x20 to 0xFFEF), so the search below always
    // ends.
    if (g_used >= 0xFF00) {
        delete o;
        return 0;
    }
    for (;;) {
        g_next = (g_next + 1) & 0xFFFF;
        // 0 is no handle; 0xFFF0 and above are the special HWND values
        if (g_next < 0x20 || g_next >= 0xFFF0) {
            g_next = 0x1F;
            continue;
        }
        if (!g_slots[g_next].obj) break;
    }
    g_slots[g_next].obj = o;
    o->h = HANDLE(g_next);
    ++g_used;
    if (!o->stock) count_live(o->kind, +1);
    return o->h;
}

void free_handle(HANDLE h) {
    Obj *o = g_slots[h].obj;
    if (!o) return;
    // The slot is emptied before the delete, so that a lookup from the destructor finds nothing.
    g_slots[h].obj = nullptr;
    --g_used;
    if (!o->stock) count_live(o->kind, -1);
    delete o;
}

Obj *lookup_any(HANDLE h) { return h ? g_slots[h].obj : nullptr; }
Obj *lookup(HANDLE h, Kind k) {
    Obj *o = lookup_any(h);
    return (o && o->kind == k) ? o : nullptr;
}
void for_each_handle(Kind k, void (*fn)(HANDLE, void *), void *ctx) {
    for (uint32_t i = 1; i < 65536; ++i)
        if (g_slots[i].obj && g_slots[i].obj->kind == k) fn(HANDLE(i), ctx);
}

// ---------------------------------------------------------------- counters
Stats g_stats;
void count_live(Kind k, int d) { g_stats.live[int(k)] += d; }

void dbg(const char *fmt, ...) {
    static int on = -1;
    // The variable is read once, and only its presence counts: even a value of 0 turns the output
    // on.
    if (on < 0) on = getenv("KALMIC_PLATFORM_DEBUG") != nullptr;
    if (!on) return;
    va_list ap;
    va_start(ap, fmt);
    fputs("platform: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
}

}  // namespace win::detail

namespace win {
using namespace detail;

// ---------------------------------------------------------------- far pointers
namespace {
constexpr uint32_t kFarSlots = 4096;
struct FarSlot {
    const void *p = nullptr;
    uint32_t gen = 0;
};
FarSlot g_far[kFarSlots];
uint32_t g_far_next = 0;
uint32_t g_far_gen = 1;
}  // namespace

// Token: bit 30 set, generation (14 bits) in bits 12..25, slot in bits 0..11.
LPARAM PtrToLParam(const void *p) {
    if (!p) return 0;
    uint32_t slot = g_far_next++ % kFarSlots;
    // The generation changes with the last slot of a round, so a slot never gets the same one
    // twice running. The first token is 0x40001000: generation 1, slot 0. After 0x3FFF it returns
    // to 1, leaving 0 to unused slots.
    if (slot == kFarSlots - 1) g_far_gen = (g_far_gen % 0x3FFF) + 1;
    g_far[slot].p = p;
    g_far[slot].gen = g_far_gen;
    return LPARAM(0x40000000u | (g_far_gen << 12) | slot);
}

void *LParamToPtr(LPARAM lp) {
    uint32_t v = uint32_t(lp);
    if ((v & 0xC0000000u) != 0x40000000u) return nullptr;
    uint32_t slot = v & 0xFFF, gen = (v >> 12) & 0x3FFF;
    // The slot has been reused by a conversion 4096 or more later, so the old token gives null
    // instead of a foreign pointer.
    if (g_far[slot].gen != gen) return nullptr;
    return const_cast<void *>(g_far[slot].p);
}

// ---------------------------------------------------------------- rectangles
void SetRect(RECT *r, int16_t l, int16_t t, int16_t rt, int16_t b) {
    if (r) *r = RECT{l, t, rt, b};
}
void SetRectEmpty(RECT *r) {
    if (r) *r = RECT{0, 0, 0, 0};
}
void CopyRect(RECT *d, const RECT *s) {
    if (d && s) *d = *s;
}
void InflateRect(RECT *r, int16_t dx, int16_t dy) {
    if (r) *r = RECT{int16_t(r->left - dx), int16_t(r->top - dy), int16_t(r->right + dx), int16_t(r->bottom + dy)};
}
void OffsetRect(RECT *r, int16_t dx, int16_t dy) {
    if (r) *r = RECT{int16_t(r->left + dx), int16_t(r->top + dy), int16_t(r->right + dx), int16_t(r->bottom + dy)};
}
BOOL IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL IntersectRect(RECT *d, const RECT *a, const RECT *b) {
    if (!d) return FALSE;
    if (!a || !b) {
        SetRectEmpty(d);
        return FALSE;
    }
    R i = from_rect(*a).inter(from_rect(*b));
    if (i.empty()) {
        SetRectEmpty(d);
        return FALSE;
    }
    *d = to_rect(i);
    return TRUE;
}
BOOL UnionRect(RECT *d, const RECT *a, const RECT *b) {
    if (!d || !a || !b) return FALSE;
    // An empty rectangle adds nothing, wherever it lies; counting its corner would stretch the
    // union.
    if (IsRectEmpty(a)) {
        *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
        return !IsRectEmpty(d);
    }
    if (IsRectEmpty(b)) {
        *d = *a;
        return TRUE;
    }
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
    return TRUE;
}
BOOL EqualRect(const RECT *a, const RECT *b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// Right and bottom are exclusive: {0, 0, 10, 10} holds (9, 9) but not (10, 9).
BOOL PtInRect(const RECT *r, POINT pt) {
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

}  // namespace win
