// Growable tables: sizes and capacities, chaining and enlarging, headers,
// spooling, groups and bad handles.
#include <cstring>
#include <vector>

#include "dat_test_support.h"

namespace {

using kalmic::rttest::RtTest;
using Lines = std::vector<std::string>;

// Runs the growable tables through creation, growth, lookup and release, comparing results and the
// log of reports with exact expectations. A tab takes entries into one block until the block limit
// stops it, then chains further sub-tabs, each with a handle of its own. The tests therefore pick
// entry sizes that fill a block after a few appends and look on both sides of the boundary. The
// block limit, the log and the callbacks' globals are shared state, so the order of calls within a
// test matters.
class Tab : public RtTest {
protected:
    // A derived constructor runs after the base one and before googletest calls SetUp, so the flag
    // is already in place by then.
    Tab() { start_dat_ = false; }

    // Returns the handle by value, which rules out ASSERT_ macros here since they need a void
    // function. A refused call is recorded as a failure and the test goes on, with 0 if nothing
    // was stored.
    Tab_hdl make(int16_t bytes, int16_t align, int16_t growage, const char *group = "abc",
                 Tab_resizefunc cb = nullptr) {
        Tab_hdl h = 0;
        EXPECT_EQ(tab_new_(bytes, align, growage, group, cb, &h), 1);
        return h;
    }

    // The result is a snapshot of one sub-tab: its count and next don't cover the whole chain, and
    // it must be fetched again after an append.
    Tab_access access(Tab_hdl h) {
        Tab_access a{};
        EXPECT_EQ(tab_access_(h, &a), 1);
        return a;
    }

    // Counts entries over the whole chain, unlike the count from access(). Starting at -1 keeps a
    // failed call from looking like an empty tab.
    Tab_enr elems(Tab_hdl h) {
        Tab_enr n = -1;
        EXPECT_EQ(tab_elems_(h, &n), 1);
        return n;
    }
};

TEST_F(Tab, StoredSizeAndCapacityFollowTheAlignFlagAndTheBlockLimit) {
    struct Case {
        int16_t bytes, align, growage;
        uint16_t size;      // stored
        int16_t aligned;    // align flag kept
        uint32_t capacity;  // entries before a second sub-tab is chained
    } cases[] = {
        {6, 0, 0, 6, 0, 32768 / 6}, {6, 1, 0, 8, 1, 32768 / 8},
        {8, 0, 0, 8, 1, 32768 / 8},  // a multiple of 4 is always aligned
        {1, 0, 0, 1, 0, 32768},      // the capacity is 32 bits wide
        {2004, 1, 16, 2004, 1, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        Tab_hdl h = make(c.bytes, c.align, c.growage);
        Tab_access a = access(h);
        EXPECT_EQ(a.bytes, (uint16_t)c.bytes);
        EXPECT_EQ(a.size, c.size);
        Tab_info info{};
        ASSERT_EQ(tab_info_(h, &info), 1);
        EXPECT_EQ(info.align, c.aligned);
        EXPECT_EQ(info.growage, c.growage);
        // A null entry still takes up a slot, so the tab can be filled without data. For 6 bytes
        // unaligned that is 5461 appends, and 4096 once the size is rounded up to 8.
        for (uint32_t i = 0; i < c.capacity; i++) ASSERT_NE(tab__app(h, nullptr), nullptr);
        EXPECT_EQ(access(h).next, 0) << "full, not yet chained";
        // With growage 0 one more entry must chain. The growage 16 case stops when full: 16 * 2004
        // = 32064 bytes is its first allotment.
        if (c.growage == 0) {
            ASSERT_NE(tab__app(h, nullptr), nullptr);
            EXPECT_NE(access(h).next, 0);
        }
        EXPECT_EQ(tab_free_(h), 1);
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(Tab, RefusesBadArguments) {
    // Each row breaks one rule. The limit matters in the growage row: 16 * 2004 = 32064 bytes
    // exceeds 32000 but fits in 32768.
    struct Case {
        uint32_t limit;
        int16_t bytes, align, growage;
        const char *group;
        const char *report;
    } cases[] = {
        {32768, 32760, 0, 0, "abc", "bad bytes_per_entry"},
        {32768, 0, 0, 0, "abc", "bad bytes_per_entry"},
        {32768, -4, 0, 0, "abc", "bad bytes_per_entry"},
        {32768, 8, 0, -1, "abc", "bad growage"},
        {32000, 2004, 1, 16, "abc", "Blocklimit too low to support 'growage'! Use tab__blocklimit()."},
        {32768, 8, 0, 0, "", "groupname has no characters"},
        {32768, 8, 0, 0, nullptr, "groupname has no characters"},
        {32768, 8, 0, 0, "abcd", "groupname exceeds 3 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        tab__blocklimit(c.limit);
        // 77 is a marker: a refused call must leave the caller's handle untouched.
        Tab_hdl h = 77;
        EXPECT_EQ(tab_new_(c.bytes, c.align, c.growage, c.group, nullptr, &h), 0);
        EXPECT_EQ(h, 77);
        std::vector<std::string> lines = new_log();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(message(lines[0]), c.report);
    }
    // The last row left 32768 in force already; setting it here keeps the check valid if rows are
    // added or reordered.
    tab__blocklimit(32768);
    EXPECT_NE(make(2004, 1, 16), 0) << "the larger limit holds 16 entries of 2004 bytes";
}

TEST_F(Tab, EntriesAreNumberedAcrossTheChain) {
    Tab_hdl h = make(6, 0, 0);
    // With 5461 entries per sub-tab, 12000 entries span three: 0 to 5460, 5461 to 10921, and 10922
    // to 11999. The first two bytes hold the index, low byte first, so a misplaced entry shows up.
    for (uint16_t i = 0; i < 12000; i++) {
        unsigned char e[6] = {(unsigned char)i, (unsigned char)(i >> 8), 0xA5, 0, 0, 0};
        ASSERT_EQ(tab_app_(h, e), 1);
    }
    EXPECT_EQ(elems(h), 12000);
    Tab_access first = access(h);
    ASSERT_NE(first.next, 0);
    // Entry 5461 is entry 0 of the second sub-tab.
    Tab_access second = access(first.next);
    EXPECT_EQ(second.first, h);
    EXPECT_EQ(tab__elem(h, 5461), second.block);
    // The numbers are the first and last entries of the sub-tabs, plus a neighbour, where an error
    // in splitting an index would appear.
    for (Tab_enr n : {0, 1, 5460, 5461, 5462, 10921, 10922, 11999}) {
        unsigned char *e = (unsigned char *)tab__elem(h, n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e[0] | (e[1] << 8), n);
        EXPECT_EQ(e[2], 0xA5);
    }
    EXPECT_TRUE(log().empty());
    // The valid range is 0 to 11999. Both misses return null and add one log line each.
    EXPECT_EQ(tab__elem(h, 12000), nullptr);
    EXPECT_EQ(tab__elem(h, -1), nullptr);
    std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[tab.cpp:N, tab__elem] enr too large");
}

// The resize callback is a plain function pointer and can't capture test locals, so it leaves its
// arguments in these globals.
Tab_hdl seen_tab;
void *seen_old, *seen_new;
int calls;
int16_t refuse = 0;
// Returning 1 accepts the move to the new block, and 0 refuses it.
int16_t on_resize(Tab_hdl tab, void *oldblock, void *newblock) {
    seen_tab = tab;
    seen_old = oldblock;
    seen_new = newblock;
    calls++;
    return refuse ? 0 : 1;
}

TEST_F(Tab, GrowsItsBlockThenChains) {
    // Growage 8 enlarges in steps of 8 while the block fits the limit: 16 * 2004 = 32064 fits in
    // 32768, but 24 * 2004 = 48096 does not, so the next step chains.
    Tab_hdl h = make(2004, 1, 8, "grw", on_resize);
    std::vector<char> e(2004);
    for (int i = 0; i < 8; i++) {
        e[0] = (char)i;
        ASSERT_EQ(tab_app_(h, e.data()), 1);
    }
    // Must be read before the ninth append, which replaces the block; the callback has to be given
    // this same address.
    void *before = access(h).block;
    EXPECT_EQ(calls, 0);
    e[0] = 8;
    ASSERT_EQ(tab_app_(h, e.data()), 1);  // the 9th entry enlarges to 16
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_tab, h);
    EXPECT_EQ(seen_old, before);
    EXPECT_EQ(seen_new, access(h).block);
    EXPECT_EQ(access(h).next, 0);
    for (int i = 9; i < 16; i++) {
        e[0] = (char)i;
        ASSERT_EQ(tab_app_(h, e.data()), 1);
    }
    EXPECT_EQ(access(h).next, 0);
    e[0] = 16;
    ASSERT_EQ(tab_app_(h, e.data()), 1);  // the 17th chains a sub-tab of 8
    Tab_hdl sub = access(h).next;
    ASSERT_NE(sub, 0);
    EXPECT_EQ(access(sub).count, 1u);
    // Chaining leaves existing entries where they are, so the callback isn't called again.
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 17; i++) EXPECT_EQ(*(char *)tab__elem(h, i), (char)i);

    // A callback that refuses the move makes the append fail.
    Tab_hdl r = make(2004, 1, 8, "grw", on_resize);
    for (int i = 0; i < 8; i++) ASSERT_EQ(tab_app_(r, nullptr), 1);
    refuse = 1;
    EXPECT_EQ(tab__app(r, nullptr), nullptr);
    // The refused append leaves the count at 8, with no half-added entry.
    EXPECT_EQ(elems(r), 8);
    EXPECT_EQ(log(), std::vector<std::string>{"[tab.cpp:N, tab__app] "});
}

TEST_F(Tab, FreedHeadersAreReusedLowestFirst) {
    Tab_hdl a = make(4, 0, 0), b = make(4, 0, 0), c = make(4, 0, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_GE(a, 1203);
    ASSERT_EQ(tab_free_(c), 1);
    ASSERT_EQ(tab_free_(a), 1);
    // a was freed after c, and both orders of freeing would look alike otherwise only by luck: the
    // lowest free handle wins, not the first one freed.
    EXPECT_EQ(make(4, 0, 0), a);
    EXPECT_EQ(make(4, 0, 0), c);
    // A chained tab gives back every sub-tab's header.
    Tab_hdl big = make(16384, 0, 0);
    for (int i = 0; i < 5; i++) ASSERT_EQ(tab_app_(big, nullptr), 1);
    Tab_hdl sub = access(big).next;
    ASSERT_NE(sub, 0);
    ASSERT_EQ(tab_free_(big), 1);
    EXPECT_EQ(tab_check_hdl_(sub), 0);
    EXPECT_EQ(make(4, 0, 0), big);
}

// A chained sub-tab's handle is no tab of its own: freeing it would free
// the tail of a chain its first tab still indexes, and the reused header
// would let the first tab reach another tab's entries.
TEST_F(Tab, AChainedSubTabCannotBeFreedOnItsOwn) {
    Tab_hdl big = make(16384, 0, 0);
    // The third entry, number 2, is the first one in the chained sub-tab.
    for (int i = 0; i < 3; i++) ASSERT_EQ(tab_app_(big, nullptr), 1);
    Tab_hdl sub = access(big).next;
    ASSERT_NE(sub, 0);
    // Fills the entry with a pattern, so that any later reuse of its memory would be noticed.
    std::memset(tab__elem(big, 2), 0x5A, 16384);
    EXPECT_EQ(tab_free_(sub), 0);
    EXPECT_EQ(new_log(), (Lines{"hdl:" + std::to_string(sub), "first:" + std::to_string(big),
                                "[tab.cpp:N, tab_free_] hdl is a chained sub-tab: free the chain's first tab"}));
    EXPECT_EQ(tab_check_hdl_(sub), 1);
    // A new tab gets a header of its own, and the chain is whole.
    Tab_hdl other = make(4, 0, 0);
    EXPECT_NE(other, sub);
    ASSERT_EQ(tab_app_(other, "wxyz"), 1);
    EXPECT_EQ(elems(big), 3);
    // The sub-tab has room for two entries, so this append goes into it and needs no new header.
    ASSERT_EQ(tab_app_(big, nullptr), 1);
    EXPECT_EQ(elems(other), 1);
    EXPECT_EQ(((unsigned char *)tab__elem(big, 2))[16383], 0x5A);
    EXPECT_TRUE(new_log().empty());
    ASSERT_EQ(tab_free_(big), 1);
    EXPECT_EQ(tab_check_hdl_(sub), 0);
}

TEST_F(Tab, TheHeaderTableChainsIntoMasterSlots) {
    Tab_hdl first = 0, last = 0;
    // 32000 / 56 headers fit the header table's first block (the block
    // limit at start-up; the 54-byte header is stored aligned to 56).
    for (int i = 0; i < 700; i++) {
        // 32000 / 56 gives 571 headers, so 700 tabs are sure to push the header table into a
        // second sub-tab while handles stay consecutive.
        last = make(4, 0, 0);
        if (i == 0) first = last;
    }
    EXPECT_EQ(last, first + 699);
    Tab_access headers = access(1);
    EXPECT_EQ(headers.size, 56);
    EXPECT_EQ(headers.count, 32000u / 56);
    EXPECT_EQ(headers.next, 2) << "the header table's second sub-tab is master slot 2";
    for (Tab_hdl h = first; h <= last; h++) ASSERT_EQ(tab_app_(h, "abcd"), 1);
    // The last tab's header lies beyond the first 571, so this lookup goes through the chained
    // part of the header table.
    EXPECT_EQ(std::memcmp(tab__elem(last, 0), "abcd", 4), 0);
    EXPECT_TRUE(log().empty());
}

TEST_F(Tab, BadHandlesAreReportedAndNeverUsed) {
    Tab_hdl freed = make(8, 0, 0);
    ASSERT_EQ(tab_free_(freed), 1);
    // Zero, the number just below the first ordinary handle 1203, a freed handle, and one far
    // above those in use.
    for (Tab_hdl h : {(Tab_hdl)0, (Tab_hdl)1202, freed, (Tab_hdl)60000}) {
        SCOPED_TRACE(h);
        Tab_enr n = 5;
        EXPECT_EQ(tab__elem(h, 0), nullptr);
        EXPECT_EQ(tab__app(h, nullptr), nullptr);
        EXPECT_EQ(tab_elems_(h, &n), 0);
        EXPECT_EQ(tab_free_(h), 0);
        EXPECT_EQ(tab_lock_(h), 0);
        std::vector<std::string> lines = new_log();
        // Five calls leave three lines each: the handle, the report from the check, and the
        // calling function's own line.
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[0], "hdl:" + std::to_string(h));
        EXPECT_EQ(lines[1], "[tab.cpp:N, tab_check_hdl_] bad (unused) hdl");
        EXPECT_EQ(lines[2], "[tab.cpp:N, tab__elem] ");
    }
    // The header table holds every header: it is never freed.
    EXPECT_EQ(tab_free_(1), 0);
    std::vector<std::string> lines = new_log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "hdl:1");
    EXPECT_EQ(message(lines[1]), "the header table can't be freed");
    EXPECT_EQ(tab_check_hdl_(1), 1);
    // A header record whose block is no memory block is not stored.
    unsigned char header[54] = {0};
    header[32] = 1;  // the in-use field
    Tab_hdl h = 0;
    EXPECT_EQ(tab_app_hdr_(&h, header), 0);
    EXPECT_EQ(new_log(), Lines{"[tab.cpp:N, tab_app_hdr_] tab not locked!"});
}

TEST_F(Tab, LockingAndAccess) {
    Tab_hdl h = make(8, 0, 0);
    // A new tab starts out locked, so it has to be unlocked before access can be refused.
    ASSERT_EQ(tab_unlock_(h), 1);
    Tab_access a{};
    EXPECT_EQ(tab_access_(h, &a), 0);
    EXPECT_EQ(new_log(), std::vector<std::string>{"[tab.cpp:N, tab_access_] tab not locked!"});
    ASSERT_EQ(tab_lock_(h), 1);
    ASSERT_EQ(tab_access_(h, &a), 1);
    EXPECT_NE(a.block, nullptr);
    EXPECT_EQ(a.count, 0u);
}

TEST_F(Tab, SpoolGivesEveryEntryAddressBelowTheLimit) {
    Tab_hdl h = make(4000, 0, 0);
    for (int i = 0; i < 20; i++) ASSERT_EQ(tab_app_(h, nullptr), 1);  // 8 per sub-tab
    struct Case {
        int32_t limit;
        // Spooling needs the count to be strictly below the limit: with 20 entries, 21 spools and
        // 20 doesn't. Both 0 and -1 mean no limit.
        int16_t done;
    } cases[] = {{0, 1}, {21, 1}, {20, 0}, {5, 0}, {-1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        Tab_spool sp{};
        int16_t done = 7;
        // The return value is 1 either way; only done tells whether the address array exists, so
        // callers must test it before using entries.
        ASSERT_EQ(tab_spool_beg_(h, c.limit, &sp, &done), 1);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(sp.count, 20u);
        if (c.done) {
            ASSERT_NE(sp.entries, nullptr);
            for (int i = 0; i < 20; i++) EXPECT_EQ(sp.entries[i], tab__elem(h, i));
        } else {
            EXPECT_EQ(sp.entries, nullptr);
        }
        EXPECT_EQ(tab_spool_end_(&sp), 1);
        EXPECT_EQ(sp.entries, nullptr);
    }
    // No memory for the array: not spooled, still a success.
    Tab_spool sp{};
    int16_t done = 7;
    // The limit of -1 rules out a refusal by size, leaving the failed allocation as the only
    // cause.
    bas__fail_next_allocs(1);
    ASSERT_EQ(tab_spool_beg_(h, -1, &sp, &done), 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(sp.entries, nullptr);
    EXPECT_TRUE(log().empty());
}

TEST_F(Tab, GroupsAreFoundInHandleOrder) {
    uint32_t packed = 0;
    ASSERT_EQ(tab_groupname2long_("ab", &packed), 1);
    // Comparing bytes rather than the integer keeps the check independent of byte order; a short
    // name is padded with zeros.
    EXPECT_EQ(std::memcmp(&packed, "ab\0\0", 4), 0);
    Tab_hdl a = make(4, 0, 0, "grp");
    make(4, 0, 0, "oth");
    Tab_hdl b = make(4, 0, 0, "grp");
    Tab_ghdl g = 99;
    ASSERT_EQ(tab_first_of_group_("grp", &g), 1);
    EXPECT_EQ(g, a);
    // The same variable serves as input and output. The search skips the "oth" tab between the
    // two, and handle 0 marks the end.
    ASSERT_EQ(tab_next_of_group_(g, &g), 1);
    EXPECT_EQ(g, b);
    ASSERT_EQ(tab_next_of_group_(g, &g), 1);
    EXPECT_EQ(g, 0);
    ASSERT_EQ(tab_first_of_group_("___", &g), 1);
    EXPECT_EQ(g, 1) << "the header table";
    ASSERT_EQ(tab_first_of_group_("non", &g), 1);
    EXPECT_EQ(g, 0);
}

int16_t nomem_tries = 0;
// Returns nonzero on its first call to ask for another try, and 0 afterwards to give up.
int16_t nomem_once(void) { return nomem_tries++ == 0 ? 1 : 0; }

TEST_F(Tab, OutOfMemoryAsksTheCallback) {
    Tab_hdl h = 0;
    bas__fail_next_allocs(1);
    EXPECT_EQ(tab_new_(8, 0, 0, "mem", nullptr, &h), 0);
    EXPECT_EQ(new_log(), std::vector<std::string>{"[tab.cpp:N, tab_new_] Out of memory!"});
    tab__nomemfunc(nomem_once);
    // Just one allocation fails, so the retry granted by the callback succeeds.
    bas__fail_next_allocs(1);
    EXPECT_EQ(tab_new_(8, 0, 0, "mem", nullptr, &h), 1) << "the callback asked for another try";
    EXPECT_EQ(nomem_tries, 1);
    // Chaining without memory fails the append and keeps the entries.
    Tab_hdl t = make(16000, 0, 0);
    ASSERT_EQ(tab_app_(t, nullptr), 1);
    ASSERT_EQ(tab_app_(t, nullptr), 1);
    // nomem_tries is already 1, so the callback now declines and the third entry, which needs a
    // new sub-tab, fails. The log shows tab_new_ failing first, then tab__app.
    bas__fail_next_allocs(1);
    EXPECT_EQ(tab__app(t, nullptr), nullptr);
    EXPECT_EQ(elems(t), 2);
    EXPECT_EQ(new_log(),
              (std::vector<std::string>{"[tab.cpp:N, tab_new_] Out of memory!", "[tab.cpp:N, tab__app] "}));
    // The failed append left the chain usable: the same call succeeds once memory is available.
    EXPECT_NE(tab__app(t, nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(Tab, ShutDownGivesEverythingBackAndStartsAfresh) {
    Tab_hdl h = make(8, 0, 0);
    // A block holds 4096 entries of 8 bytes, so the shutdown also has a chained sub-tab to
    // release.
    for (int i = 0; i < 5000; i++) ASSERT_EQ(tab_app_(h, nullptr), 1);
    ASSERT_EQ(tab_uninit_(), 1);
    dbg__disable_all();
    // After shutdown an old handle must give null, and even the header table's handle 1 is invalid
    // until tab_init_ runs again.
    EXPECT_EQ(tab__elem(h, 0), nullptr);
    EXPECT_EQ(tab_check_hdl_(1), 0);
    ASSERT_EQ(tab_init_(), 1);
    EXPECT_EQ(make(8, 0, 0), 1203);
    EXPECT_EQ(tab_check_hdl_(1), 1);
}

}  // namespace
