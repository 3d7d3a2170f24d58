// Lists of data blocks: block sizes, appending, deleting, copying, walking
// in both directions, resizing a block, and handles that are no list.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "dat_test_support.h"

namespace {

using kalmic::rttest::RtTest;
using Lines = std::vector<std::string>;
using Values = std::vector<uint32_t>;

class Dll : public RtTest {
protected:
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    Dat_hdl list() {
        Dat_hdl l = 0;
        EXPECT_EQ(dll_new_(&l), 1);
        return l;
    }

    // The list's blocks in order, with their value counts, after checking
    // every link forward and backward and the header's last block.
    std::vector<std::pair<Dat_hdl, int>> blocks(Dat_hdl l) {
        std::vector<std::pair<Dat_hdl, int>> out;
        // The walk starts at the header: dll_nextdata_ takes a header or a block and describes the
        // one behind it. prev starts there too, since the first block's back link names the
        // header.
        Dat_hdl b = l, prev = l;
        for (;;) {
            Dat_hdl next = 0;
            uint16_t used = 0;
            uint32_t *values = nullptr;
            EXPECT_EQ(dll_nextdata_(b, &next, &used, &values), 1);
            if (next == 0) {
                EXPECT_EQ(values, nullptr);
                break;
            }
            Dat_hdl back = 0;
            EXPECT_EQ(dll_prev_(next, &back, nullptr, nullptr), 1);
            EXPECT_EQ(back, prev) << "the back link of block " << out.size();
            EXPECT_GE(dat__size(next), used + 16) << "a block's dat holds its used bytes";
            // The marker lies in the dat's entry header, three 16-bit words in front of the data.
            EXPECT_EQ(((uint16_t *)dat__tmp(next))[-3], DAT_MARK_LIST);
            // A block that loses its last value is freed, so a linked block holds at least one
            // value of 4 bytes and at most 250.
            EXPECT_GE(used, 4);
            EXPECT_LE(used, 1000);
            out.push_back({next, used / 4});
            prev = b = next;
        }
        Dat_hdl last = 0;
        EXPECT_EQ(dll_last_(l, &last), 1);
        // An empty list names its own header as the last block.
        EXPECT_EQ(last, out.empty() ? l : out.back().first);
        return out;
    }

    Values values(Dat_hdl l) {
        Values out;
        // blocks() checks the links before any value is read. dll_next_ then gives the values of
        // the block it is passed, unlike dll_nextdata_, which gives those of the following one.
        for (auto &[b, n] : blocks(l)) {
            uint32_t *v = nullptr;
            EXPECT_EQ(dll_next_(b, nullptr, nullptr, &v), 1);
            out.insert(out.end(), v, v + n);
        }
        uint32_t bytes = 0;
        // The byte total comes from a walk of its own inside the library, so it cross-checks the
        // counts gathered here.
        EXPECT_EQ(dll_bytes_(l, &bytes), 1);
        EXPECT_EQ(bytes, out.size() * 4);
        return out;
    }

    static std::vector<int> counts(const std::vector<std::pair<Dat_hdl, int>> &bs) {
        std::vector<int> out;
        for (auto &b : bs) out.push_back(b.second);
        return out;
    }

    // Dats of one marker in use over all classes.
    static int live(uint16_t marker) {
        // Scans the tables directly instead of following links, so it also finds blocks that no
        // list reaches any more. Headers carry the list marker too: a list of n blocks counts n +
        // 1.
        int n = 0;
        for (int16_t c = 0; c < 6; c++) {
            Tbl_rec *t = dat__table(c);
            for (Tab_enr e = 2; e < (Tab_enr)t->count; e++) {
                // The entry begins with the size and the marker as 16-bit words, followed by the
                // 32-bit handle. An entry whose handle is 0 is not counted.
                uint16_t *hdr = (uint16_t *)tab__elem(t->entries, e);
                if (tbl_is_used_(t, e) && hdr[1] == marker && ((uint32_t *)hdr)[1] != 0) n++;
            }
        }
        return n;
    }
};

TEST_F(Dll, AnEmptyListIsItsOwnLastBlock) {
    Dat_hdl l = list();
    EXPECT_EQ(dat__size(l), 16);
    EXPECT_TRUE(blocks(l).empty());
    // The outputs start with values other than the expected ones, so a call that leaves them
    // untouched fails the test.
    uint32_t bytes = 7, user = 7;
    EXPECT_EQ(dll_bytes_(l, &bytes), 1);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(dll_get_user_(l, &user), 1);
    EXPECT_EQ(user, 0u);
    Dat_hdl next = 9, last = 0;
    uint16_t used = 9;
    uint32_t *v = (uint32_t *)&used;
    EXPECT_EQ(dll_nextdata_(l, &next, &used, &v), 1);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(dll_lastdata_(l, &last, &v), 1);
    EXPECT_EQ(last, l);
    EXPECT_EQ(v, nullptr);
    // In a header the bytes at the place of a block's used count belong to the last handle. step()
    // therefore reports 0 for a header instead of reading them.
    EXPECT_EQ(dll_next_(l, &next, &used, &v), 1);
    EXPECT_EQ(used, 0) << "a header has no used bytes";
    EXPECT_EQ(dll_free_(l), 1);
    EXPECT_EQ(dat_valid_(l), 0);
}

TEST_F(Dll, AppendingOneByOneFillsBlocksOf250) {
    Dat_hdl l = list();
    Values expect;
    ASSERT_EQ(dll_appval_(l, 100), 1);
    expect.push_back(100);
    auto bs = blocks(l);
    ASSERT_EQ(bs.size(), 1u);
    // A 16-byte block head and one value of 4 bytes.
    EXPECT_EQ(dat__size(bs[0].first), 20);
    // Adds 249 values to the first one, which makes exactly 250.
    for (uint32_t v = 101; v < 350; v++) {
        ASSERT_EQ(dll_appval_(l, v), 1);
        expect.push_back(v);
    }
    bs = blocks(l);
    ASSERT_EQ(counts(bs), std::vector<int>{250});
    // 16 + 250 * 4 bytes, the largest block. The check below expects class 5 in the top four bits
    // of its handle, the highest class that live() scans.
    EXPECT_EQ(dat__size(bs[0].first), 1016);
    EXPECT_EQ(bs[0].first >> 28, 5u);
    // Growing through five size classes left no old block behind.
    EXPECT_EQ(live(DAT_MARK_LIST), 2);
    // The full block has no room left, so append() skips growing it and links in a new block.
    ASSERT_EQ(dll_appval_(l, 350), 1);
    expect.push_back(350);
    bs = blocks(l);
    ASSERT_EQ(counts(bs), (std::vector<int>{250, 1}));
    EXPECT_EQ(dat__size(bs[1].first), 20);
    EXPECT_EQ(values(l), expect);
    Dat_hdl last = 0;
    uint32_t *v = nullptr;
    ASSERT_EQ(dll_lastdata_(l, &last, &v), 1);
    EXPECT_EQ(last, bs[1].first);
    EXPECT_EQ(v[0], 350u);
    EXPECT_TRUE(log().empty());
    ASSERT_EQ(dll_free_(l), 1);
    EXPECT_EQ(live(DAT_MARK_LIST), 0);
}

TEST_F(Dll, AppendingManyFillsTheLastBlockFirst) {
    Values in(600);
    for (uint32_t i = 0; i < 600; i++) in[i] = i * 3;
    Dat_hdl l = list();
    ASSERT_EQ(dll_app_(l, 600, in.data()), 1);
    EXPECT_EQ(counts(blocks(l)), (std::vector<int>{250, 250, 100}));
    // The last block holds 100 values and has room for 150. It is filled first, and the other 10
    // go into a new block.
    ASSERT_EQ(dll_app_(l, 160, in.data()), 1);
    EXPECT_EQ(counts(blocks(l)), (std::vector<int>{250, 250, 250, 10}));
    // A null pointer is accepted with a count of 0; only a positive count needs values.
    ASSERT_EQ(dll_app_(l, 0, nullptr), 1);
    Values expect = in;
    expect.insert(expect.end(), in.begin(), in.begin() + 160);
    EXPECT_EQ(values(l), expect);
    // Four data blocks and the header.
    EXPECT_EQ(live(DAT_MARK_LIST), 5);
    EXPECT_TRUE(log().empty());
}

TEST_F(Dll, DeleteTakesTheFirstOccurrence) {
    Dat_hdl l = list();
    Values in = {1, 2, 3, 2};
    ASSERT_EQ(dll_app_(l, 4, in.data()), 1);
    Dat_hdl block = 0, before = 9;
    int16_t pos = 9, freed = 9;
    // The 2 at index 1 goes and the later one stays. The values behind it move down, and the block
    // keeps its handle while its dat shrinks from 32 to 28 bytes.
    ASSERT_EQ(dll_del_(l, 2, &block, &before, &pos, &freed), 1);
    EXPECT_EQ(block, blocks(l)[0].first);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(values(l), (Values{1, 3, 2}));
    // A missing value is no error: the call still returns 1, and only position -1 tells that
    // nothing was deleted.
    ASSERT_EQ(dll_del_(l, 42, &block, &before, &pos, &freed), 1);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(freed, 0);
    int16_t found = 9;
    ASSERT_EQ(dll_find_(l, 3, &found), 1);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(dll_find_(l, 42, &found), 1);
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(log().empty());
}

TEST_F(Dll, DeletingABlocksLastValueFreesItAndMendsTheLinks) {
    Dat_hdl l = list();
    Values in(501);
    for (uint32_t i = 0; i < 501; i++) in[i] = i;
    // Gives blocks of 250, 250 and 1; the next append grows the last one to 2.
    ASSERT_EQ(dll_app_(l, 501, in.data()), 1);
    ASSERT_EQ(dll_appval_(l, 1000), 1);
    auto bs = blocks(l);
    ASSERT_EQ(counts(bs), (std::vector<int>{250, 250, 2}));
    // Empty the middle block: the blocks around it are linked together.
    for (uint32_t v = 250; v < 499; v++) {
        // Starts at 1 so that the call has to set it to 0. The loop takes 249 values and leaves
        // only 499 in the block.
        int16_t freed = 1;
        ASSERT_EQ(dll_del_(l, v, nullptr, nullptr, nullptr, &freed), 1);
        ASSERT_EQ(freed, 0);
    }
    Dat_hdl block = 0, before = 0;
    int16_t pos = 9, freed = 0;
    // block returns the handle of the block just freed, good only for comparing; before names the
    // block that was in front of it.
    ASSERT_EQ(dll_del_(l, 499, &block, &before, &pos, &freed), 1);
    EXPECT_EQ(block, bs[1].first);
    EXPECT_EQ(before, bs[0].first);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(dat_valid_(bs[1].first), 0);
    EXPECT_EQ(counts(blocks(l)), (std::vector<int>{250, 2}));
    // The last block, then the first: the header takes their place.
    ASSERT_EQ(dll_del_(l, 500, nullptr, nullptr, nullptr, nullptr), 1);
    // With no block behind it, the header's last handle falls back to the previous block, which
    // blocks() then checks.
    ASSERT_EQ(dll_del_(l, 1000, &block, &before, &pos, &freed), 1);
    EXPECT_EQ(before, bs[0].first);
    EXPECT_EQ(counts(blocks(l)), std::vector<int>{250});
    for (uint32_t v = 0; v < 250; v++) ASSERT_EQ(dll_del_(l, v, &block, &before, &pos, &freed), 1);
    // The first block had the header in front of it, so before is the list itself.
    EXPECT_EQ(before, l);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(blocks(l).empty());
    EXPECT_EQ(live(DAT_MARK_LIST), 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(Dll, DupAndCatCopyBlocks) {
    Dat_hdl a = list(), b = list();
    Values in(300);
    for (uint32_t i = 0; i < 300; i++) in[i] = i + 7;
    ASSERT_EQ(dll_app_(a, 300, in.data()), 1);
    ASSERT_EQ(dll_set_user_(a, 0x00282803), 1);
    Dat_hdl c = 0;
    ASSERT_EQ(dll_dup_(a, &c), 1);
    EXPECT_EQ(values(c), in);
    uint32_t user = 1;
    ASSERT_EQ(dll_get_user_(c, &user), 1);
    EXPECT_EQ(user, 0u) << "a copy's user value is 0";
    ASSERT_EQ(dll_appval_(c, 1), 1);
    EXPECT_EQ(values(a), in) << "the copy is independent";

    ASSERT_EQ(dll_cat_(b, a), 1);  // into an empty list
    // The source is duplicated and the copy's blocks are linked in, so a stays intact and can be
    // appended again.
    ASSERT_EQ(dll_cat_(b, a), 1);  // behind a full one
    Values twice = in;
    twice.insert(twice.end(), in.begin(), in.end());
    EXPECT_EQ(values(b), twice);
    // Blocks are not merged: the one with 50 values stays as it is, although it has room for 200
    // more.
    EXPECT_EQ(counts(blocks(b)), (std::vector<int>{250, 50, 250, 50}));
    EXPECT_EQ(values(a), in);
    Dat_hdl empty = list();
    ASSERT_EQ(dll_cat_(b, empty), 1);
    EXPECT_EQ(values(b), twice);
    EXPECT_TRUE(log().empty());

    EXPECT_EQ(dll_cat_(b, b), 0);
    // The expected lines carry N where the log has a line number, so edits to the library do not
    // break them.
    EXPECT_EQ(log(), Lines{"[dll.cpp:N, dll_cat_] it is illegal to use dllsrc == dlldst"});
    // Four headers; a and its copy have two blocks each.
    ASSERT_EQ(dll_clr_(b), 1);
    EXPECT_TRUE(blocks(b).empty());
    // The temporary header that each dll_cat_ makes for its copy would show up here if it were not
    // freed. The copy c still has two blocks after its extra value, 250 and 51.
    EXPECT_EQ(live(DAT_MARK_LIST), 4 + 2 + 2);
}

TEST_F(Dll, ResizeKeepsBothLinksOfAMovedBlock) {
    Values in(40);
    for (uint32_t i = 0; i < 40; i++) in[i] = i;
    Dat_hdl l = list(), tail = list();
    ASSERT_EQ(dll_app_(l, 30, in.data()), 1);
    ASSERT_EQ(dll_app_(tail, 10, in.data() + 30), 1);
    // Joining two lists is what gives two small blocks; appending all 40 values to one list would
    // put them into a single block.
    ASSERT_EQ(dll_cat_(l, tail), 1);
    auto bs = blocks(l);
    ASSERT_EQ(counts(bs), (std::vector<int>{30, 10}));

    // The first block is not the last: the next block's back link and the
    // header's next follow it into its new size class.
    uint32_t *v = nullptr;
    ASSERT_EQ(dll_next_(bs[0].first, nullptr, nullptr, &v), 1);
    Dat_hdl moved = 0;
    // The size counts value bytes without the 16-byte block head, hence a dat of 616. The values
    // pointer, when given, must be the block's own, or the call reports an error.
    ASSERT_EQ(dll_resize_(bs[0].first, v, 600, &moved), 1);
    EXPECT_NE(moved, bs[0].first);
    EXPECT_EQ(dat__size(moved), 616);
    EXPECT_EQ(dat_valid_(bs[0].first), 0);
    Dat_hdl back = 0;
    ASSERT_EQ(dll_prev_(bs[1].first, &back, nullptr, nullptr), 1);
    EXPECT_EQ(back, moved);

    // The last block: the header's last block follows it.
    Dat_hdl again = 0;
    // Nothing follows this block, so dll_resize_ walks the back links to the header and updates
    // its last handle.
    ASSERT_EQ(dll_resize_(bs[1].first, nullptr, 200, &again), 1);
    EXPECT_NE(again, bs[1].first);
    Dat_hdl last = 0;
    ASSERT_EQ(dll_last_(l, &last), 1);
    EXPECT_EQ(last, again);
    // blocks() checks every link in both directions; values() the sizes.
    auto now = blocks(l);
    EXPECT_EQ(now[0].first, moved);
    EXPECT_EQ(now[1].first, again);
    // The new value must follow the 40 bytes in use, not the end of the 216-byte dat.
    ASSERT_EQ(dll_appval_(l, 999), 1);
    in.push_back(999);
    EXPECT_EQ(values(l), in);

    Dat_hdl same = 0;
    ASSERT_EQ(dll_resize_(moved, nullptr, 1000, &same), 1);
    EXPECT_EQ(same, moved) << "within its class the block stays";
    // Refused: the header, more than 1000 bytes, less room than in use.
    struct Case {
        Dat_hdl block;
        uint16_t size;
    } refused[] = {{l, 100}, {again, 1004}, {moved, 36}};
    for (const Case &c : refused) {
        Dat_hdl out = 5;
        // A refusal is not a failure: the call returns 1 and writes no log line, and only the
        // handle 0 shows it. The 36 bytes are too few for the 30 values, which need 120.
        ASSERT_EQ(dll_resize_(c.block, nullptr, c.size, &out), 1);
        EXPECT_EQ(out, 0u);
    }
    EXPECT_EQ(values(l), in);
    EXPECT_TRUE(log().empty());
    // The headers of l and tail, two blocks in l and one in tail. The old places of the moved
    // blocks are no longer counted.
    EXPECT_EQ(live(DAT_MARK_LIST), 2 + 2 + 1);
}

TEST_F(Dll, HandlesThatNameNoListAreReported) {
    Dat_hdl l = list();
    ASSERT_EQ(dll_appval_(l, 5), 1);
    Dat_hdl block = blocks(l)[0].first;
    // A valid dat that is large enough for a list header, so its marker is the only thing that
    // rules it out.
    Dat_hdl object = dat__new(16, DAT_MARK_DATA, nullptr);
    Dat_hdl freed = list();
    ASSERT_EQ(dll_free_(freed), 1);
    char freed_line[32];
    std::snprintf(freed_line, sizeof freed_line, "bad dat: 0x%x", (unsigned)freed);
    new_log();
    // Each case pairs a call with the exact lines it must log. A data block in place of a list
    // gets its own text, a wrong marker gives "bad dll!", and a handle that names no dat gives a
    // call-trace line, except in dll_del_, which reports "bad dll!" there too.
    struct Case {
        const char *what;
        std::function<int16_t()> run;
        Lines lines;
    } cases[] = {
        {"a data block as list",
         [&] { return dll_appval_(block, 1); },
         {"[dll.cpp:N, dll_appval_] dll is invalid - maybe this is not the first dll-block?"}},
        {"a data block to dll_app_",
         [&] { return dll_app_(block, 1, (const uint32_t *)&l); },
         {"[dll.cpp:N, dll_app_] dll is invalid - maybe this is not the first dll-block?"}},
        {"a data block to dll_last_",
         [&] { return dll_last_(block, nullptr); },
         {"[dll.cpp:N, dll_last_] dll is invalid - maybe it is not the first dll-block?"}},
        {"a data block to dll_lastdata_",
         [&] { return dll_lastdata_(block, nullptr, nullptr); },
         {"[dll.cpp:N, dll_lastdata_] dll is invalid - maybe it is not the first dll-block?"}},
        {"an object as list",
         [&] { return dll_appval_(object, 1); },
         {"dll:" + std::to_string(object), "[dll.cpp:N, dll_appval_] bad dll!"}},
        {"a freed list to dll_del_",
         [&] { return dll_del_(freed, 1, nullptr, nullptr, nullptr, nullptr); },
         {freed_line, "[dat.cpp:N, dat__tmp] dat_free_() has already been called for this dat!",
          "[dll.cpp:N, dll_del_] bad dll!"}},
        {"a freed list to dll_find_",
         [&] { return dll_find_(freed, 1, nullptr); },
         {freed_line, "[dat.cpp:N, dat__tmp] dat_free_() has already been called for this dat!",
          "[dll.cpp:N, dll_find_] "}},
        {"the empty handle", [&] { return dll_free_(DAT_EMPTY); }, {"[dll.cpp:N, dll_free_] "}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), 0);
        // Each new_log() is expected to hold just the lines of its own case; the call before the
        // table drops the earlier ones.
        EXPECT_EQ(new_log(), c.lines);
    }
    // The refused calls must not have changed the real list.
    EXPECT_EQ(values(l), Values{5});
}

TEST_F(Dll, RandomChangesKeepTheListConsistent) {
    // The fixed seed repeats the same sequence in every run, so a failing step can be reproduced.
    std::mt19937 rnd(11);
    Dat_hdl l = list();
    Values model;
    for (int step = 0; step < 4000; step++) {
        // Of ten draws, 0 to 4 append one value, 5 appends many and 6 to 9 delete one.
        unsigned op = rnd() % 10;
        if (op < 5) {
            uint32_t v = rnd() % 400;
            ASSERT_EQ(dll_appval_(l, v), 1);
            model.push_back(v);
        } else if (op < 6) {
            // Up to 299 values: 0 tests the empty append, and more than 250 always needs another
            // block.
            Values more(rnd() % 300);
            for (uint32_t &v : more) v = rnd() % 400;
            ASSERT_EQ(dll_app_(l, (int16_t)more.size(), more.data()), 1);
            model.insert(model.end(), more.begin(), more.end());
        } else {
            // With only 400 different values, duplicates are common and deletes meet both present
            // and missing values.
            uint32_t v = rnd() % 400;
            int16_t pos = 0;
            ASSERT_EQ(dll_del_(l, v, nullptr, nullptr, &pos, nullptr), 1);
            // std::find gives the first match, the same one that dll_del_ removes; any other
            // choice would change the order of the duplicates.
            auto it = std::find(model.begin(), model.end(), v);
            ASSERT_EQ(pos == -1, it == model.end());
            if (it != model.end()) model.erase(it);
        }
        // The full comparison walks the whole list, so it runs only at every 200th step.
        if (step % 200 == 0) {
            ASSERT_EQ(values(l), model);
        }
    }
    ASSERT_EQ(values(l), model);
    size_t nblocks = blocks(l).size();
    // One dat for each linked block and one for the header: no step may leave a block behind.
    EXPECT_EQ(live(DAT_MARK_LIST), (int)nblocks + 1);
    EXPECT_TRUE(log().empty());
}

}  // namespace
