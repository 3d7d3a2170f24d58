// Global memory: blocks known by 16-bit handles of the layer's handle
// table, so a freed handle fails instead of reaching another block.  Blocks
// never move; the table of their addresses lets the GDI calls that take a
// bare pointer (packed DIBs) find how much of a block lies behind it.
#include <cstring>
#include <map>
#include <new>

#include "internal.h"

namespace win::detail {

namespace {
constexpr DWORD kMaxBlock = 0x00FF0000;    // 16 MB less 64 KB
std::map<uintptr_t, HGLOBAL> g_addresses;  // start address -> block
int32_t g_fail_allocs = 0;

GlobalBlock *block(HGLOBAL h) { return get<GlobalBlock>(h); }

void forget_address(GlobalBlock *b) {
    if (b->data) g_addresses.erase(reinterpret_cast<uintptr_t>(b->data.get()));
}

bool fill(GlobalBlock *b, DWORD size) {
    if (size == 0) {
        b->data.reset();
        b->size = 0;
        return true;
    }
    b->data.reset(new (std::nothrow) uint8_t[size]());
    if (!b->data) return false;
    b->size = size;
    g_addresses[reinterpret_cast<uintptr_t>(b->data.get())] = b->h;
    return true;
}
}  // namespace

HGLOBAL global_new(const void *bytes, DWORD size, UINT flags) {
    if (size > kMaxBlock) return 0;
    auto *b = new GlobalBlock();
    b->flags = flags;
    HGLOBAL h = alloc_handle(b);
    if (!h) return 0;
    if (!fill(b, size)) {
        free_handle(h);
        return 0;
    }
    if (bytes && size) memcpy(b->data.get(), bytes, size);
    return h;
}

void global_discard(HGLOBAL h) {
    GlobalBlock *b = block(h);
    if (!b) return;
    forget_address(b);
    free_handle(h);
}

size_t memory_extent(const void *p) {
    if (!p) return 0;
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    auto it = g_addresses.upper_bound(a);
    if (it == g_addresses.begin()) return SIZE_MAX;
    --it;
    GlobalBlock *b = block(it->second);
    if (!b || !b->data) return SIZE_MAX;
    uintptr_t start = it->first;
    if (a >= start + b->size) return SIZE_MAX;
    return size_t(start + b->size - a);
}

void kernel_shutdown() {
    std::vector<HANDLE> hs;
    for_each_handle(
        Kind::memory, [](HANDLE h, void *v) { static_cast<std::vector<HANDLE> *>(v)->push_back(h); }, &hs);
    for (HANDLE h : hs) free_handle(h);
    g_addresses.clear();
    g_fail_allocs = 0;
}

}  // namespace win::detail

namespace win {
using namespace detail;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    ensure_started();
    if (g_fail_allocs > 0) {
        --g_fail_allocs;
        return 0;
    }
    // a fixed block of nothing cannot exist; a moveable one starts discarded
    if (bytes == 0 && !(flags & GMEM_MOVEABLE)) return 0;
    return global_new(nullptr, bytes, UINT(flags & ~GMEM_MODIFY));
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags) {
    GlobalBlock *b = block(h);
    if (!b || b->resource) return 0;
    if (flags & GMEM_MODIFY) {
        // only GMEM_DISCARDABLE may change, and only for a moveable block
        if (b->flags & GMEM_MOVEABLE) b->flags = UINT((b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE));
        return h;
    }
    if (bytes > kMaxBlock) return 0;
    if (bytes == 0) {
        // discards a moveable block that is not locked
        if (!(b->flags & GMEM_MOVEABLE) || b->locks > 0) return 0;
        forget_address(b);
        b->data.reset();
        b->size = 0;
        return h;
    }
    if (bytes == b->size) return h;
    // a locked block keeps its address, so it may shrink but not grow
    if (b->locks > 0 && bytes > b->size) return 0;
    if (bytes < b->size && b->data) {
        b->size = bytes;
        return h;
    }
    std::unique_ptr<uint8_t[]> old = std::move(b->data);
    DWORD oldSize = b->size;
    if (old) g_addresses.erase(reinterpret_cast<uintptr_t>(old.get()));
    if (!fill(b, bytes)) {
        b->data = std::move(old);
        b->size = oldSize;
        if (b->data) g_addresses[reinterpret_cast<uintptr_t>(b->data.get())] = h;
        return 0;
    }
    if (old) memcpy(b->data.get(), old.get(), std::min(oldSize, bytes));
    return h;
}

void *GlobalLock(HGLOBAL h) {
    GlobalBlock *b = block(h);
    if (!b || !b->data) return nullptr;
    if (b->locks < 255) ++b->locks;
    return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
    GlobalBlock *b = block(h);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    GlobalBlock *b = block(h);
    if (!b || b->locks > 0 || b->held || b->resource) return h;
    forget_address(b);
    free_handle(h);
    return 0;
}

DWORD GlobalSize(HGLOBAL h) {
    GlobalBlock *b = block(h);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL h) {
    GlobalBlock *b = block(h);
    if (!b) return 0;
    UINT f = UINT(b->locks & GMEM_LOCKCOUNT);
    if (b->flags & GMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
    if (!b->data && (b->flags & GMEM_MOVEABLE)) f |= GMEM_DISCARDED;
    return f;
}

}  // namespace win

namespace win::host {
using namespace win::detail;

void fail_global_allocs(int32_t n) { g_fail_allocs = std::max<int32_t>(n, 0); }

int32_t live_global_blocks() { return g_stats.live[int(Kind::memory)]; }

}  // namespace win::host
