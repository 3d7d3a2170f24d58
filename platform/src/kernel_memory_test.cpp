// Global memory: the life of a block, lock counts, resizing, and the
// failures of stale, foreign and refused handles.
#include <cstring>

#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

class GlobalMemory : public PlatformTest {};

TEST_F(GlobalMemory, ABlockIsZeroedLockedUnlockedAndFreedAndItsHandleThenFails) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 100u);
    auto *p = static_cast<uint8_t *>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
    memcpy(p, "hello", 6);
    // a second lock gives the same address; the count goes up and down
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalFree(h), h) << "a locked block is not freed";
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";
    EXPECT_STREQ(static_cast<char *>(GlobalLock(h)), "hello");
    GlobalUnlock(h);
    EXPECT_EQ(host::live_global_blocks(), 1);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(host::live_global_blocks(), 0);
    // the freed handle fails everywhere, and the next block gets another one
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), 0);
    HGLOBAL h2 = GlobalAlloc(GMEM_FIXED, 10);
    EXPECT_NE(h2, h);
    EXPECT_EQ(GlobalFree(h2), 0);
}

TEST_F(GlobalMemory, RequestsWindowsRefusesAreRefused) {
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x00FF0001), 0) << "beyond 16 MB less 64 KB";
    // a moveable block of nothing exists, discarded
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFlags(empty) & GMEM_DISCARDED, GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(empty), 0);
    // handles of other kinds are no blocks
    HWND w = make_window("w", 0, 0, 50, 50);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    for (HANDLE other : {HANDLE(w), HANDLE(pen), HANDLE(0), HANDLE(0x7777)}) {
        EXPECT_EQ(GlobalLock(other), nullptr) << other;
        EXPECT_EQ(GlobalSize(other), 0u) << other;
        EXPECT_EQ(GlobalFree(other), other) << other;
    }
    EXPECT_TRUE(IsWindow(w));
    DeleteObject(pen);
    // memory running out
    host::fail_global_allocs(1);
    EXPECT_EQ(GlobalAlloc(GHND, 16), 0);
    HGLOBAL ok = GlobalAlloc(GHND, 16);
    EXPECT_NE(ok, 0);
    GlobalFree(ok);
}

TEST_F(GlobalMemory, ResizingKeepsTheContentsAndALockedBlockDoesNotGrow) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    memcpy(GlobalLock(h), "abc", 4);
    EXPECT_EQ(GlobalReAlloc(h, 4000, GMEM_MOVEABLE), 0) << "locked: its address must stay";
    EXPECT_EQ(GlobalSize(h), 4u);
    EXPECT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h) << "shrinking stays in place";
    EXPECT_EQ(GlobalSize(h), 2u);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    auto *p = static_cast<const char *>(GlobalLock(h));
    EXPECT_EQ(p[0], 'a');
    EXPECT_EQ(p[1], 'b');
    EXPECT_EQ(p[3999], 0);
    GlobalUnlock(h);
    // discarding and flag changes
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE | GMEM_MODIFY | GMEM_DISCARDABLE), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDABLE, GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(h), 0);
}

}  // namespace
