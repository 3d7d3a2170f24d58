// Checked data handles: size classes, generations, the handle check with
// its reports, resizing, copying, compacting and made-up handles.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "dat_test_support.h"

namespace {

using kalmic::rttest::RtTest;
using Lines = std::vector<std::string>;

// Gives the form the reports use: lower case without padding, so 0 becomes "0x0". The longest
// result, "0x" with eight digits and the terminator, takes 11 of the 16 bytes.
std::string hex(Dat_hdl h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", (unsigned)h);
    return buf;
}
// The log prints decimal values as signed 32-bit numbers, so a handle with bit 31 set has to come
// out negative here too. 0x7E000002 gives 2113929218.
std::string dec(Dat_hdl h) { return std::to_string((int32_t)h); }
// A handle packs three fields: the class in bits 28 to 31, the generation in bits 24 to 27 and the
// entry number in the low 24 bits. 0x3E00FFFF is class 3, generation 14, entry 65535.
unsigned cls(Dat_hdl h) { return h >> 28; }
unsigned gen(Dat_hdl h) { return (h >> 24) & 15; }

// The stored own handle in front of a dat's data.
uint32_t &stored(void *data) { return ((uint32_t *)data)[-1]; }

// Runs each test on tables that SetUp has just started, which is why tests can expect exact
// generations and counts. The helpers work on the handle's fields and on the 8-byte header in
// front of the data: the marker lies 6 bytes before the data, the dat's own handle 4 bytes before
// it.
class Dat : public RtTest {
protected:
    // A failed allocation is recorded but does not stop the test, and the caller gets 0. When data
    // is given, it receives the address of the dat's bytes.
    Dat_hdl make(uint16_t size, uint16_t marker = DAT_MARK_DATA, void **data = nullptr) {
        Dat_hdl h = dat__new(size, marker, data);
        EXPECT_NE(h, 0u);
        return h;
    }
    // A freed dat whose entry another dat now has.  The class table appends
    // until enough entries were given back, then searches and reuses.
    std::pair<Dat_hdl, Dat_hdl> reused() {
        Dat_hdl old = make(8);
        EXPECT_EQ(dat_free_(old), 1);
        std::vector<Dat_hdl> filler;
        // The fillers stay live, so each round has to take another entry. Both dats have 8 bytes
        // and so share class 0, which makes equal low 24 bits mean the same entry. After 1000
        // rounds without a match the test fails and the second handle is 0.
        for (int i = 0; i < 1000; i++) {
            Dat_hdl h = make(8);
            if ((h & 0xFFFFFF) == (old & 0xFFFFFF)) return {old, h};
            filler.push_back(h);
            if (i < 200) {
                EXPECT_EQ(dat_free_(make(8)), 1);  // wears the search counter down
            }
        }
        ADD_FAILURE() << "the entry was never reused";
        return {old, 0};
    }
    // Dats of the class table in use, reserved entries left out.
    int live(int c, uint16_t marker) {
        Tbl_rec *t = dat__table((int16_t)c);
        int n = 0;
        // Starts at 2 because entries 0 and 1 are reserved. Unused entries are skipped before
        // their header is read.
        for (Tab_enr e = 2; e < (Tab_enr)t->count; e++) {
            if (!tbl_is_used_(t, e)) continue;
            uint16_t *hdr = (uint16_t *)tab__elem(t->entries, e);
            // hdr[1] is the marker at byte 2 of the entry, and the second 32-bit word is the
            // stored own handle at byte 4.
            if (hdr[1] == marker && ((uint32_t *)hdr)[1] != 0) n++;
        }
        return n;
    }
};

TEST_F(Dat, SizesChooseTheSmallestClass) {
    struct Case {
        uint16_t size;
        // The pairs sit on both sides of each class limit. A class c entry has 32 << c bytes, 8 of
        // them header, so the capacities are 24, 56, 120, 248, 504 and 1016. 56 bytes still fit
        // class 1, while 57 need class 2.
        unsigned cls;
    } cases[] = {{0, 0},   {24, 0},  {25, 1},  {56, 1},  {57, 2},  {120, 2},
                 {121, 3}, {248, 3}, {249, 4}, {504, 4}, {505, 5}, {1016, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        Dat_hdl h = make(c.size);
        EXPECT_EQ(cls(h), c.cls);
        EXPECT_GE(h & 0xFFFFFF, 2u) << "entries 0 and 1 are reserved";
        EXPECT_EQ(dat__size(h), c.size);
        void *p = dat__tmp(h);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, c.size);  // the whole capacity is the dat's own
        uint16_t size = 0;
        EXPECT_EQ(dat__info(h, &size), p);
        EXPECT_EQ(size, c.size);
    }
    EXPECT_TRUE(log().empty());
    // 1016 bytes is the largest capacity, so one byte more is refused with handle 0 and a report.
    EXPECT_EQ(dat__new(1017, DAT_MARK_DATA, nullptr), 0u);
    EXPECT_EQ(log(), Lines{"[dat.cpp:N, dat__new] size too big!"});
}

TEST_F(Dat, GenerationsCountDownFrom14) {
    std::vector<unsigned> gens;
    for (int i = 0; i < 16; i++) gens.push_back(gen(make(10)));
    // After 1 the counter goes to 15 and not to 0, so the 15 values 1 to 15 are in use and the
    // sixteenth dat has 14 again.
    EXPECT_EQ(gens, (std::vector<unsigned>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 14}));
    // Copies draw from a counter of their own.
    Dat_hdl copy = 0;
    // The source is the seventeenth dat made, yet its copy starts at 14, which shows that copying
    // does not continue the counter of new dats.
    ASSERT_EQ(dat_dup_(make(10), &copy), 1);
    EXPECT_EQ(gen(copy), 14u);
    // Source and destination may be the same variable; the new handle replaces the old one in it.
    ASSERT_EQ(dat_dup_(copy, &copy), 1);
    EXPECT_EQ(gen(copy), 13u);
}

TEST_F(Dat, TheEmptyHandleIsAcceptedSilently) {
    uint16_t size = 9;
    EXPECT_EQ(dat__tmp(DAT_EMPTY), nullptr);
    EXPECT_EQ(dat__size(DAT_EMPTY), 0);
    // Freeing the empty handle counts as success, while dat_valid_ below still says it is no live
    // dat. It differs from handle 0, which is reported as a bad dat.
    EXPECT_EQ(dat_free_(DAT_EMPTY), 1);
    EXPECT_EQ(dat__info(DAT_EMPTY, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(dat_valid_(DAT_EMPTY), 0);
    Dat_hdl h = DAT_EMPTY;
    ASSERT_EQ(dat_compact_(&h), 1);
    EXPECT_EQ(h, DAT_EMPTY);
    EXPECT_TRUE(log().empty());
    // Resizing it makes a new dat with marker 0.
    ASSERT_EQ(dat_resize_(DAT_EMPTY, 40, &h), 1);
    EXPECT_EQ(cls(h), 1u);
    EXPECT_EQ(((uint16_t *)dat__tmp(h))[-3], 0);
}

// Every report of the layer, rendered: hexadecimal handles are context
// lines of two texts ("bad dat: 0x..."), decimal ones context lines of a
// value ("bad dat:123"), and each report ends in one error line.
TEST_F(Dat, ReportsAreRenderedExactly) {
    struct Case {
        const char *what;
        std::function<Lines()> run;  // does it, returns the lines expected
    };
    Case cases[] = {
        {"freed handle",
         [&] {
             Dat_hdl h = make(8);
             dat_free_(h);
             EXPECT_EQ(dat__tmp(h), nullptr);
             return Lines{"bad dat: " + hex(h),
                          "[dat.cpp:N, dat__tmp] dat_free_() has already been called for this dat!"};
         }},
        {"reused handle",
         [&] {
             auto [old, fresh] = reused();
             // Marks everything logged so far as read, so that only the report of the next call is
             // compared.
             new_log();
             EXPECT_EQ(dat__tmp(old), nullptr);
             return Lines{"bad dat: " + hex(old), "The actual owner of this data is 'dat' " + hex(fresh),
                          "[dat.cpp:N, dat__tmp] You have reused an old handle or someone has overwritten the "
                          "free-flag table!"};
         }},
        {"class field 6",
         [&] {
             // Class field 6 is one past the last class, 5. The report splits the handle into
             // table 6 and entry 2.
             EXPECT_EQ(dat__tmp(0x6E000002u), nullptr);
             return Lines{"bad dat: 0x6e000002", "dat table (illegal value!):6", "dat enr:2",
                          "[dat.cpp:N, dat__tmp[]] Parts of the header of the data object have been overwritten!"};
         }},
        {"entry beyond the table",
         [&] {
             EXPECT_EQ(dat__tmp(0x3E00FFFFu), nullptr);
             return Lines{"bad dat: 0x3e00ffff",
                          "[dat.cpp:N, dat__tmp[]] dat_free_() has eventually been called for this dat!"};
         }},
        {"reserved entry",
         [&] {
             EXPECT_EQ(dat__tmp(0), nullptr);
             return Lines{"bad dat: 0x0",
                          "[dat.cpp:N, dat__tmp[]] dat_free_() has eventually been called for this dat!"};
         }},
        {"overwritten owner",
         [&] {
             void *p = nullptr;
             Dat_hdl h = make(8, DAT_MARK_DATA, &p);
             // Class field 15 has no table, so this value cannot be the handle of another dat. The
             // check therefore reports an overwritten header and not a reused handle.
             stored(p) = 0xF1000005u;
             EXPECT_EQ(dat__tmp(h), nullptr);
             // Puts the right owner back, so the entry is consistent again for the cases that
             // follow in the same tables.
             stored(p) = h;
             return Lines{"bad dat: " + hex(h), "The actual owner of this data is 'dat' 0xf1000005",
                          "[dat.cpp:N, dat__tmp[]] This owner handle can't exist, so parts of the header of the "
                          "data object must have been overwritten!"};
         }},
        {"info on a freed handle",
         [&] {
             Dat_hdl h = make(8);
             dat_free_(h);
             uint16_t size = 1;
             EXPECT_EQ(dat__info(h, &size), nullptr);
             EXPECT_EQ(size, 0);
             return Lines{"bad dat:" + dec(h),
                          "[dat.cpp:N, dat__tmp] dat_free_() has already been called for this dat!"};
         }},
        {"info on a reused handle",
         [&] {
             auto [old, fresh] = reused();
             new_log();
             // The size pointer may be null. dat__info reports handles in decimal, where dat__tmp
             // reports them in hexadecimal.
             EXPECT_EQ(dat__info(old, nullptr), nullptr);
             return Lines{"bad dat:" + dec(old), "The actual owner of this data is 'dat':" + dec(fresh),
                          "[dat.cpp:N, dat__tmp] You have used an old reused handle!"};
         }},
        {"double free",
         [&] {
             Dat_hdl h = make(8);
             EXPECT_EQ(dat_free_(h), 1);
             EXPECT_EQ(dat_free_(h), 0);
             return Lines{"bad dat:" + dec(h),
                          "[dat.cpp:N, dat_free_] dat_free_() has already been called for this dat!"};
         }},
        {"free of a reused handle",
         [&] {
             auto [old, fresh] = reused();
             new_log();
             EXPECT_EQ(dat_free_(old), 0);
             // The refused free must leave the entry's new owner alive.
             EXPECT_EQ(dat_valid_(fresh), 1);
             return Lines{"bad dat:" + dec(old), "The actual owner of this data is 'dat':" + dec(fresh),
                          "[dat.cpp:N, dat_free_] You have reused an old handle!"};
         }},
        {"free with class field 9",
         [&] {
             EXPECT_EQ(dat_free_(0x9E000002u), 0);
             return Lines{"bad dat: 0x9e000002", "dat table (illegal value!):9", "dat enr:2",
                          "[dat.cpp:N, dat_free_] Parts of the header of the data object have been overwritten!"};
         }},
        {"resize with class field 7",
         [&] {
             Dat_hdl out = 5;
             EXPECT_EQ(dat_resize_(0x7E000002u, 10, &out), 0);
             // A failed resize leaves the output handle alone, so the 5 put there beforehand
             // survives.
             EXPECT_EQ(out, 5u);
             return Lines{"dat:" + dec(0x7E000002u), "[dat.cpp:N, dat_resize_] bad dat"};
         }},
        {"resize of a freed handle",
         [&] {
             Dat_hdl h = make(8);
             dat_free_(h);
             Dat_hdl out = 5;
             // Two layers report here: the handle check gives the cause, then dat_resize_ adds a
             // line of its own with an empty text.
             EXPECT_EQ(dat_resize_(h, 100, &out), 0);
             return Lines{"bad dat: " + hex(h),
                          "[dat.cpp:N, dat__tmp] dat_free_() has already been called for this dat!",
                          "[dat.cpp:N, dat_resize_] "};
         }},
        {"unused tab handle",
         [&] {
             EXPECT_EQ(tab_check_hdl_(4000), 0);
             return Lines{"hdl:4000", "[tab.cpp:N, tab_check_hdl_] bad (unused) hdl"};
         }},
        {"unchecked mode",
         [&] {
             // Switching to checked mode succeeds without a line in the log; only the request for
             // unchecked mode is refused and reported.
             EXPECT_EQ(dat__set_unchecked(0), 1);
             EXPECT_EQ(dat__set_unchecked(1), 0);
             return Lines{
                 "[dat.cpp:N, dat__set_unchecked] unchecked dat handles are not supported on this platform!"};
         }},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_log();
        Lines expected = c.run();
        // Compares the whole list, so an extra or missing line fails the case as well as a wrong
        // one.
        EXPECT_EQ(new_log(), expected);
    }
}

TEST_F(Dat, ResizeWithinTheClassKeepsTheHandleAndAcrossItMovesTheDat) {
    void *p = nullptr;
    Dat_hdl h = make(20, DAT_MARK_DATA, &p);
    for (int i = 0; i < 20; i++) ((unsigned char *)p)[i] = (unsigned char)(i + 1);
    Dat_hdl out = 0;
    ASSERT_EQ(dat_resize_(h, 24, &out), 1);
    EXPECT_EQ(out, h);
    EXPECT_EQ(dat__size(h), 24);
    // Shrinking to 4 and growing back to 20 stays in class 0 and does not clear bytes 4 to 19,
    // which the loop below still expects to find.
    ASSERT_EQ(dat_resize_(h, 4, &out), 1);
    EXPECT_EQ(out, h) << "shrinking stays in place";
    ASSERT_EQ(dat_resize_(h, 20, &out), 1);
    // 25 bytes exceed the 24 of class 0, so the dat moves to class 1 and gets a new handle. The
    // caller has to go on with out, as h is no longer valid.
    ASSERT_EQ(dat_resize_(h, 25, &out), 1);
    EXPECT_EQ(cls(out), 1u);
    EXPECT_EQ(dat__size(out), 25);
    unsigned char *q = (unsigned char *)dat__tmp(out);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 20; i++) EXPECT_EQ(q[i], i + 1);
    EXPECT_EQ(((uint16_t *)q)[-3], DAT_MARK_DATA) << "the marker moves along";
    EXPECT_TRUE(log().empty());
    // The old dat was given back.
    EXPECT_EQ(dat_valid_(h), 0);
    EXPECT_EQ(live(0, DAT_MARK_DATA), 0);
    EXPECT_EQ(live(1, DAT_MARK_DATA), 1);
    // Too big: refused, the dat stays as it was.
    EXPECT_EQ(dat_resize_(out, 1017, &h), 0);
    EXPECT_EQ(dat_valid_(out), 1);
    EXPECT_EQ(log(), (Lines{"[dat.cpp:N, dat__new] size too big!", "[dat.cpp:N, dat_resize_] "}));
}

TEST_F(Dat, CompactMovesIntoTheSmallestClass) {
    Dat_hdl h = make(100);
    Dat_hdl same = h;
    ASSERT_EQ(dat_compact_(&same), 1);
    EXPECT_EQ(same, h) << "100 bytes need class 2";
    std::memcpy(dat__tmp(h), "compact", 8);
    // 30 bytes would fit class 1, but resizing does not move a dat to a smaller class. It stays in
    // class 2 until dat_compact_ is called.
    ASSERT_EQ(dat_resize_(h, 30, &same), 1);
    ASSERT_EQ(same, h);
    ASSERT_EQ(dat_compact_(&same), 1);
    EXPECT_EQ(cls(same), 1u);
    EXPECT_STREQ((char *)dat__tmp(same), "compact");
    EXPECT_EQ(dat_valid_(h), 0);
    ASSERT_EQ(dat_resize_(same, 3, &same), 1);
    ASSERT_EQ(dat_compact_(&same), 1);
    EXPECT_EQ(cls(same), 0u);
    // Each move gave its old entry back, so nothing is left in the classes passed on the way from
    // 2 to 0.
    EXPECT_EQ(live(1, DAT_MARK_DATA) + live(2, DAT_MARK_DATA), 0);
    EXPECT_TRUE(log().empty());
}

TEST_F(Dat, CopyMakesTheDestinationTheSourcesTwin) {
    void *sp = nullptr;
    Dat_hdl src = make(40, 0x1234, &sp);
    std::memset(sp, 7, 40);
    Dat_hdl dst = make(10);
    Dat_hdl old = dst;
    // The 10-byte destination is in class 0 and cannot take 40 bytes, so it is replaced: dst
    // receives a new handle and the old one becomes invalid. The marker comes from the source.
    ASSERT_EQ(dat_copy_(src, &dst), 1);
    EXPECT_NE(dst, old);
    EXPECT_EQ(dat_valid_(old), 0);
    EXPECT_EQ(dat__size(dst), 40);
    EXPECT_EQ(std::memcmp(dat__tmp(dst), sp, 40), 0);
    EXPECT_EQ(((uint16_t *)dat__tmp(dst))[-3], 0x1234);
    // Copy and compact: a 20-byte source into a class-2 destination.
    Dat_hdl small = make(20);
    std::memset(dat__tmp(small), 3, 20);
    Dat_hdl big = make(100);
    // The destination ends in class 0, the smallest for 20 bytes, although it had a class 2 entry
    // before.
    ASSERT_EQ(dat_copycomp_(small, &big), 1);
    EXPECT_EQ(cls(big), 0u);
    EXPECT_EQ(((unsigned char *)dat__tmp(big))[19], 3);
    // Copy into the empty handle creates the destination.
    Dat_hdl none = DAT_EMPTY;
    ASSERT_EQ(dat_copy_(small, &none), 1);
    EXPECT_EQ(dat__size(none), 20);
    EXPECT_TRUE(log().empty());
}

TEST_F(Dat, MadeUpHandlesNeverReachAnotherDat) {
    std::map<Dat_hdl, void *> alive;
    std::mt19937 rnd(3);
    for (int i = 0; i < 3000; i++) {
        void *p = nullptr;
        // The remainder gives sizes from 0 to 1016, so each request fits a class. Freeing one dat
        // in every third round leaves 2000 of the 3000 live, with given-back entries among them.
        Dat_hdl h = make((uint16_t)(rnd() % 1017), DAT_MARK_DATA, &p);
        alive[h] = p;
        if (i % 3 == 0) {
            auto it = alive.begin();
            std::advance(it, rnd() % alive.size());
            ASSERT_EQ(dat_free_(it->first), 1);
            alive.erase(it);
        }
    }
    // Thousands of the handles below are bad, and each report would open and write the log file.
    // The return values are checked instead.
    dbg__disable_all();
    for (int i = 0; i < 20000; i++) {
        // Random values, and live handles with one field changed.
        Dat_hdl h = rnd();
        if (i % 2) {
            auto it = alive.begin();
            std::advance(it, rnd() % alive.size());
            // Flips a single bit: 0 to 23 change the entry number, 24 to 27 the generation, 28 to
            // 31 the class.
            h = it->first ^ (1u << (rnd() % 32));
        }
        // A changed or random value may happen to be another live handle, so the map decides what
        // to expect, not the way the value was made.
        bool is_live = alive.count(h) != 0;
        void *p = dat__tmp(h);
        ASSERT_EQ(p != nullptr, is_live) << hex(h);
        if (is_live) {
            ASSERT_EQ(p, alive[h]);
        }
        ASSERT_EQ(dat_valid_(h), is_live ? 1 : 0);
        uint16_t size = 0;
        ASSERT_EQ(dat__info(h, &size), p);
        Dat_hdl out = 0;
        if (!is_live) {
            ASSERT_EQ(dat_free_(h), h == DAT_EMPTY ? 1 : 0);
            ASSERT_EQ(dat_dup_(h, &out), 0);
            // 2000 is above the largest capacity, so this fails even for the empty handle, which a
            // resize to a fitting size would turn into a new dat.
            ASSERT_EQ(dat_resize_(h, 2000, &out), 0);
        }
    }
    // None of the refused calls may have freed or moved a live dat.
    for (auto &[h, p] : alive) ASSERT_EQ(dat__tmp(h), p);
}

TEST_F(Dat, ManyLiveDatsKeepTheirAddresses) {
    std::vector<std::pair<Dat_hdl, void *>> all;
    for (int i = 0; i < 60000; i++) {
        void *p = nullptr;
        // Every seventh dat goes to class 5 and the others to class 0: 8572 and 51428 of the
        // 60000.
        Dat_hdl h = make((uint16_t)(i % 7 == 0 ? 600 : 12), DAT_MARK_DATA, &p);
        // Each dat holds its own handle, so two dats sharing memory would show up as a wrong value
        // in the second loop.
        std::memcpy(p, &h, 4);
        all.push_back({h, p});
    }
    for (auto &[h, p] : all) {
        ASSERT_EQ(dat__tmp(h), p);
        ASSERT_EQ(std::memcmp(p, &h, 4), 0);
    }
    // The last index, 59999, leaves remainder 2 when divided by 7, so this entry number belongs to
    // class 0.
    EXPECT_GT(all.back().first & 0xFFFFFF, 512u) << "beyond the class table's first block";
    EXPECT_EQ(live(0, DAT_MARK_DATA) + live(5, DAT_MARK_DATA), 60000);
}

TEST_F(Dat, BlocksOfAnyCapacityAreFound) {
    // Blocks chained under another block limit hold 20000 / 32 = 625
    // entries, so blocks start at entry numbers that are no powers of two.
    std::vector<std::pair<Dat_hdl, void *>> all;
    uint32_t limits[] = {20000, 32768, 1000};
    for (uint32_t limit : limits) {
        // Takes effect on the running tables, so class 0 collects blocks made under all three
        // limits. SetUp sets the limit to 32768 again for the next test.
        tab__blocklimit(limit);
        for (int i = 0; i < 1500; i++) {
            void *p = nullptr;
            Dat_hdl h = make(20, DAT_MARK_DATA, &p);
            std::memcpy(p, &h, 4);
            all.push_back({h, p});
        }
    }
    Tbl_rec *t = dat__table(0);
    for (auto &[h, p] : all) {
        ASSERT_EQ(dat__tmp(h), p);
        // Finds the entry a second way, by its number through tab__elem; the data begins 8 bytes
        // in, behind the header.
        ASSERT_EQ((char *)tab__elem(t->entries, (Tab_enr)(h & 0xFFFFFF)) + 8, p);
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(Dat, OutOfMemoryIsReportedAndRecovered) {
    // Fill class 5's first block (16 entries) so that the next dat chains.
    std::vector<Dat_hdl> hs;
    // Two of the 16 entries are reserved, so 14 dats fill the block and the fifteenth needs a new
    // one.
    for (int i = 0; i < 14; i++) hs.push_back(make(1000));
    bas__fail_next_allocs(1);
    EXPECT_EQ(dat__new(1000, DAT_MARK_DATA, nullptr), 0u);
    Lines lines = log();
    ASSERT_FALSE(lines.empty());
    // Only the first and last lines are fixed: the layer where the allocation failed reports
    // first, dat__new last and with an empty text.
    EXPECT_EQ(lines[0], "[tab.cpp:N, tab_new_] Out of memory!");
    EXPECT_EQ(lines.back(), "[dat.cpp:N, dat__new] ");
    // Only one allocation was set to fail, so the same request now succeeds, and the dats made
    // before it must still be reachable.
    Dat_hdl h = make(1000);
    EXPECT_NE(dat__tmp(h), nullptr);
    for (Dat_hdl x : hs) EXPECT_NE(dat__tmp(x), nullptr);
}

TEST_F(Dat, ShutDownAndStartAgain) {
    Dat_hdl h = make(8);
    ASSERT_EQ(dat_uninit_(), 1);
    EXPECT_EQ(dat__new(8, 0, nullptr), 0u);
    // at() throws when nothing was logged, so a missing report fails the test instead of reading
    // past the end.
    EXPECT_EQ(message(new_log().at(0)), "dat_init_() has not been called!");
    dbg__disable_all();
    // A handle from before the shut-down is refused while the layer is stopped.
    EXPECT_EQ(dat__tmp(h), nullptr);
    ASSERT_EQ(dat_init_(nullptr), 1);
    EXPECT_NE(dat__tmp(make(8)), nullptr);
    // There are tables for classes 0 to 5 only; asking for another gives null.
    EXPECT_EQ(dat__table(6), nullptr);
}

}  // namespace
