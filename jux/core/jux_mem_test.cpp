// Memory blocks: storage by size, the 65532-byte limit, the Mem pool.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace jux::testing;

namespace {

// Exercises Memory and the pooled Mem behind its large blocks. A requested size is rounded up to a
// multiple of 4 and decides the storage: a fixed string, an entry of a root block table or a Mem.
// The tests create, clone and free such blocks, then read the records, the root's tables and its
// list of Mems to see where the storage came from and went. Freeing a large Memory only clears its
// Mem's in_use, so later requests in a test depend on the earlier ones.
class MemTest : public CoreTest {
protected:
    Dat_hdl memory(uint32_t n, void **p = nullptr) {
        void *dummy = nullptr;
        Dat_hdl m = alloc(JUX_TV_MEMORY);
        return _N_Memory(m, n, p ? p : &dummy);
    }
    static Jux_Memory *rec(Dat_hdl m) { return static_cast<Jux_Memory *>(dat__tmp(m)); }
    static Jux_Mem *mem_rec(Dat_hdl m) { return static_cast<Jux_Mem *>(dat__tmp(m)); }
    static uint32_t pool_size() {
        uint32_t n = 0;
        obj_objs_num_(jux_root.data->mem_blocks, &n);
        return n;
    }
};

TEST_F(MemTest, StorageFollowsTheRoundedSize) {
    enum Kind { Str, Table, Pool };
    // The sizes sit around the limits between storages. 981 rounds to 984, which no fixed string
    // holds, so it takes table 0 with its full 2000 bytes; 8001 rounds to 8004 and skips the 8000
    // table; 32001 becomes a Mem whose capacity is the rounded 32004.
    struct Case {
        uint32_t n;
        Kind kind;
        uint32_t capacity;
        uint16_t str_tv;
        int32_t table;
    } cases[] = {
        {0, Str, 32, JUX_TV_STR32, -1},     {33, Str, 64, JUX_TV_STR64, -1},    {98, Str, 100, JUX_TV_STR100, -1},
        {201, Str, 460, JUX_TV_STR460, -1}, {980, Str, 980, JUX_TV_STR980, -1}, {981, Table, 2000, 0, 0},
        {4000, Table, 4000, 0, 1},          {8001, Table, 16000, 0, 3},         {32000, Table, 32000, 0, 4},
        {32001, Pool, 32004, 0, -1},        {65532, Pool, 65532, 0, -1},
    };
    for (auto c : cases) {
        void *p = nullptr;
        Dat_hdl m = memory(c.n, &p);
        ASSERT_NE(m, 0u) << c.n;
        Jux_Memory *r = rec(m);
        EXPECT_EQ(r->capacity, c.capacity) << c.n;
        EXPECT_EQ(r->requested, c.n);
        EXPECT_EQ(r->data, p);
        EXPECT_EQ(r->table, c.table) << c.n;
        // Table and Pool rows have no str_part, so a constant handle is looked at instead, and its
        // typeval has to equal the 0 in their str_tv.
        EXPECT_EQ(jux::typeval_of(r->str_part ? r->str_part : 0x01000001u) == c.str_tv, true) << c.n;
        if (c.kind == Pool) {
            ASSERT_NE(r->mem_block, 0u);
            EXPECT_GE(mem_rec(r->mem_block)->size, c.capacity + 4);
        }
        int32_t size = 0;
        ASSERT_EQ(JuxGetSize(m, &size), 1);
        EXPECT_EQ((uint32_t)size, c.capacity);
        void *q = nullptr;
        ASSERT_EQ(JuxGetPtr(m, &q), 1);
        EXPECT_EQ(q, p);
        std::memset(p, 'a', (size_t)c.capacity + 1);  // the storage holds its capacity and a terminator
        EXPECT_EQ(jux_free_(m), 1);
    }
}

TEST_F(MemTest, SizesBeyondTheLimitAreRefused) {
    // 65533 rounds to 65536, just over the limit. For the last two, adding 3 in 32 bits would wrap
    // and round to 0, which would pass as a tiny string, so the rounding has to be done in 64
    // bits.
    for (uint32_t n : {65533u, 70000u, 0xFFFFFFFFu, 0xFFFFFFFDu}) {
        Dat_hdl m = alloc(JUX_TV_MEMORY);
        void *p = reinterpret_cast<void *>(1);
        EXPECT_EQ(_N_Memory(m, n, &p), 0u) << n;
        dat_free_(m);
    }
    EXPECT_EQ(count_reports("_N_Memory"), 4);
    EXPECT_TRUE(logged("_N_Memory", "only 65532 bytes allowed"));
}

TEST_F(MemTest, FreedLargeBlocksArePooledAndReusedWhenTheyFit) {
    Dat_hdl big = memory(60000);
    Dat_hdl mem = rec(big)->mem_block;
    EXPECT_EQ(mem_rec(mem)->size, 60004u);
    uint32_t before = pool_size();
    ASSERT_EQ(jux_free_(big), 1);
    EXPECT_EQ(pool_size(), before);  // the Mem stays in the pool
    EXPECT_EQ(mem_rec(mem)->in_use, 0);

    Dat_hdl small = memory(47000);  // 6000 * 8 = 48000 exceeds 47004: a new Mem
    EXPECT_NE(rec(small)->mem_block, mem);
    Dat_hdl table = memory(30000);  // a "32K" entry; the pool is left alone
    EXPECT_EQ(rec(table)->table, 4);
    EXPECT_EQ(mem_rec(mem)->in_use, 0);
    Dat_hdl fits = memory(48000);  // 48004 <= 60004 and 48000 <= 48004
    EXPECT_EQ(rec(fits)->mem_block, mem);
    EXPECT_EQ(mem_rec(mem)->in_use, 1);
    for (Dat_hdl h : {small, table, fits}) jux_free_(h);
}

TEST_F(MemTest, OfTwoFittingPooledBlocksTheFirstIsTaken) {
    Dat_hdl a = memory(40000), b = memory(40000);
    Dat_hdl ma = rec(a)->mem_block, mb = rec(b)->mem_block;
    jux_free_(b);
    jux_free_(a);
    Dat_hdl c = memory(40000);
    // The pool is searched in the order in which the Mems were created, not freed: ma comes first
    // in the list although b was released first.
    EXPECT_EQ(rec(c)->mem_block, ma);
    EXPECT_NE(ma, mb);
    jux_free_(c);
}

TEST_F(MemTest, CloneCopiesTheCapacityAndTheTerminator) {
    for (uint32_t n : {32u, 2000u, 40000u}) {
        void *p = nullptr;
        Dat_hdl m = memory(n, &p);
        uint32_t cap = rec(m)->capacity;
        std::memset(p, 'z', cap);
        static_cast<char *>(p)[cap] = 0;
        // The three sizes cover a string, a table entry and a Mem. The clone copies cap + 1 bytes,
        // so the zero at p[cap] comes along and ends the text read below.
        Dat_hdl c = obj__clone(m);
        ASSERT_NE(c, 0u) << n;
        Jux_Memory *rc = rec(c);
        EXPECT_NE(rc->data, p);
        EXPECT_EQ(rc->capacity, cap);
        EXPECT_EQ(std::string(static_cast<char *>(rc->data)), std::string(cap, 'z'));
        jux_free_(m);
        EXPECT_EQ(std::string(static_cast<char *>(rec(c)->data)), std::string(cap, 'z'));
        jux_free_(c);
    }
}

TEST_F(MemTest, FreeOfATableBlockLowersTheSearchCounter) {
    Dat_hdl m = memory(1500);
    Tbl_rec *t = &jux_root.data->tables[0];
    // The free only caps the counter at 3, so it has to start above that for the change to show.
    t->search = 10;
    ASSERT_EQ(jux_free_(m), 1);
    EXPECT_EQ(t->search, 3u);
}

TEST_F(MemTest, SecondFreeReleasesNothing) {
    Dat_hdl m = memory(1500);
    void *d = dat__tmp(m);
    Tab_enr entry = rec(m)->entry;
    Tbl_rec *t = &jux_root.data->tables[0];
    EXPECT_EQ(_F_Memory(d), 1);
    EXPECT_EQ(tbl_is_used_(t, entry), 0);
    EXPECT_EQ(tbl_find_free_(t, &entry), 1);  // claim the entry again
    // free_once ends this call with 1 before it reaches the storage. The entry number had to be
    // saved earlier, since the first call set the record's own to -1.
    EXPECT_EQ(_F_Memory(d), 1);
    EXPECT_EQ(tbl_is_used_(t, entry), 1);  // not given back a second time
    dat_free_(m);
}

TEST_F(MemTest, ClonedMemWaitsInThePool) {
    Dat_hdl big = memory(50000);
    Dat_hdl mem = rec(big)->mem_block;
    Dat_hdl copy = obj__clone(mem);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(mem_rec(copy)->in_use, 0);
    EXPECT_NE(mem_rec(copy)->data, mem_rec(mem)->data);
    // The request needs 50004 bytes. The original Mem has that size but is in use, so the search
    // passes it and takes the clone.
    Dat_hdl next = memory(50000);
    EXPECT_EQ(rec(next)->mem_block, copy);
    jux_free_(big);
    jux_free_(next);
}

TEST_F(MemTest, MemoryWithoutStorageIsReportedOnFree) {
    Dat_hdl m = memory(100);
    Jux_Memory *r = rec(m);
    ASSERT_EQ(jux_free_f_(r->str_part), 1);
    // With no string, table entry or Mem left in the record, the free reaches its last branch and
    // reports.
    r->str_part = 0;
    EXPECT_EQ(jux_free_(m), 0);
    EXPECT_TRUE(logged("_F_Memory", "bad handle"));
}

}  // namespace

namespace {

TEST_F(MemTest, GlobalBlockThatCannotBeHadIsOutOfMemory) {
    uint32_t before = pool_size();
    // No pooled block may fit here, or the request would be met without an allocation. The Mem
    // joins the root's list only after its block is locked, so the failure leaves the pool count
    // unchanged.
    bas__fail_next_allocs(1);
    Dat_hdl m = alloc(JUX_TV_MEMORY);
    void *p = nullptr;
    EXPECT_EQ(_N_Memory(m, 40000, &p), 0u);
    EXPECT_TRUE(logged("_N_Mem", "Out of memory!"));
    EXPECT_EQ(pool_size(), before);
    dat_free_(m);
}

}  // namespace
