// Reusable-entry tables: appending first, the search counter, flag blocks
// and the search order, checked against a plain model of the bitmap.
#include <random>
#include <set>
#include <vector>

#include "dat_test_support.h"

namespace {

using kalmic::rttest::RtTest;

// Each case gets a new, empty tbl of 12-byte entries in rec_. The tests read its search counter,
// cached block number and flag tab directly, and sometimes set the counter.
class Tbl : public RtTest {
protected:
    Tbl() { start_dat_ = false; }
    void SetUp() override {
        RtTest::SetUp();
        ASSERT_EQ(tbl_new_(12, 0, 0, "tst", nullptr, &rec_), 1);
    }
    // The pointer returned must be the address of the entry whose number came back, so pointer and
    // number can't drift apart unseen.
    Tab_enr use() {
        Tab_enr n = -1;
        void *p = tbl__use(&rec_, &n);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(p, tab__elem(rec_.entries, n));
        return n;
    }
    void use_n(int n) {
        for (int i = 0; i < n; i++) use();
    }
    Tbl_rec rec_{};
};

TEST_F(Tbl, AppendsUntilTheSearchCounterRunsOut) {
    EXPECT_EQ(use(), 0);
    EXPECT_EQ(use(), 1);
    EXPECT_EQ(use(), 2);
    EXPECT_EQ(tbl_unuse_(&rec_, 1), 1);
    EXPECT_EQ(tbl_is_used_(&rec_, 1), 0);
    EXPECT_EQ(tbl_is_used_(&rec_, 2), 1);
    // The first request searched an empty table, so the counter became 0 / 4 + 160 = 160. While it
    // isn't zero, requests append without looking at the bitmap, so free entry 1 is passed over
    // here.
    EXPECT_EQ(use(), 3) << "the first search found nothing and set the counter";
    EXPECT_EQ(rec_.search, 159u) << "set to 160 by the first request, less one give-back";
    // As many entries given back as the counter was set to: the next
    // request reuses the lowest free entry.
    use_n(300);
    // Entries 100 to 258 are 159 give-backs, which take the counter from 159 to exactly 0. The
    // table has 304 entries by now, so every flag still fits in the record's own block.
    for (Tab_enr n = 100; n < 259; n++) ASSERT_EQ(tbl_unuse_(&rec_, n), 1);
    EXPECT_EQ(rec_.search, 0u);
    EXPECT_EQ(use(), 1);
    EXPECT_EQ(use(), 100);
    EXPECT_EQ(tbl_is_used_(&rec_, 100), 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(Tbl, FlagBlocksComeEvery320Entries) {
    use_n(320);
    EXPECT_EQ(rec_.flags, 0);
    use();
    // The 321st entry creates the flag tab: block 0 is copied from the record, then a clear block
    // 1 is added because 321 > 320.
    ASSERT_NE(rec_.flags, 0);
    EXPECT_EQ(rec_.blocks, 2u);
    Tab_info info{};
    ASSERT_EQ(tab_info_(rec_.flags, &info), 1);
    uint32_t tbl = 0;
    tab_groupname2long_("tbl", &tbl);
    EXPECT_EQ(info.group, tbl);
    EXPECT_EQ(info.bytes, 44);
    EXPECT_EQ(info.growage, 5);
    use_n(319);
    EXPECT_EQ(rec_.blocks, 2u);
    use();
    EXPECT_EQ(rec_.blocks, 3u) << "the 641st entry";
}

TEST_F(Tbl, SearchStartsBehindTheCachedBlockAndWraps) {
    use_n(5 * 320);
    // Forces a search on the next request; the counter left by the first append would make it
    // append instead. Give-backs leave a zero counter at zero.
    rec_.search = 0;
    ASSERT_EQ(tbl_unuse_(&rec_, 10), 1);           // block 0
    ASSERT_EQ(tbl_unuse_(&rec_, 3 * 320 + 7), 1);  // block 3
    // Loading block 2 writes block 3 back first, so its flag for entry 967 must survive in the
    // flag tab.
    ASSERT_EQ(tbl_is_used_(&rec_, 2 * 320), 1);    // caches block 2
    EXPECT_EQ(rec_.cacheno, 2u);
    EXPECT_EQ(use(), 3 * 320 + 7);
    EXPECT_EQ(use(), 10);
    EXPECT_EQ(rec_.cacheno, 0u);
    EXPECT_EQ(rec_.search, 0u);
    EXPECT_EQ(use(), 5 * 320) << "nothing free: append";
    // The search ran with 1600 entries, before the append: 1600 / 4 + 160 = 560.
    EXPECT_EQ(rec_.search, (5u * 320 + 0) / 4 + 160);
}

TEST_F(Tbl, NumbersOutsideTheTableAreRefused) {
    use_n(3);
    // With three entries the valid numbers are 0 to 2, so 3 is the first one refused. The return
    // value 0 alone would also mean a free entry in tbl_is_used_, hence the check of the log.
    EXPECT_EQ(tbl_unuse_(&rec_, 3), 0);
    EXPECT_EQ(tbl_is_used_(&rec_, -1), 0);
    EXPECT_EQ(new_log(), (std::vector<std::string>{"enr:3", "[tbl.cpp:N, tbl_unuse_] enr too large", "enr:-1",
                                                   "[tbl.cpp:N, tbl_is_used_] enr too large"}));
}

// The bitmap as the table keeps it, entry by entry: a search takes the
// lowest free flag of the cached block, then of the blocks after it, then
// of those before it.
struct Model {
    std::vector<bool> free;
    uint32_t cached = 0, search = 0;

    // Rounds up, so 321 entries make 2 blocks.
    uint32_t blocks() const { return ((uint32_t)free.size() + 319) / 320; }
    bool take_from(uint32_t b, Tab_enr *out) {
        for (uint32_t e = b * 320; e < (b + 1) * 320 && e < free.size(); e++)
            if (free[e]) {
                free[e] = false;
                *out = (Tab_enr)e;
                return true;
            }
        return false;
    }
    Tab_enr use() {
        Tab_enr n = -1;
        if (search == 0) {
            if (take_from(cached, &n)) return n;
            uint32_t start = cached;
            for (uint32_t b = start + 1; b < blocks(); b++)
                if (take_from(b, &n)) {
                    cached = b;
                    return n;
                }
            for (uint32_t b = 0; b < start; b++)
                if (take_from(b, &n)) {
                    cached = b;
                    return n;
                }
            // Taken before push_back, because tbl__use also sets the counter from the count before
            // the append.
            search = (uint32_t)free.size() / 4 + 160;
        }
        free.push_back(false);
        return (Tab_enr)free.size() - 1;
    }
    void unuse(Tab_enr n) {
        free[n] = true;
        // Giving back an entry loads its block, which moves the start of the next search.
        cached = (uint32_t)n / 320;
        if (search) search--;
    }
};

TEST_F(Tbl, HandsOutWhatTheBitmapModelHandsOut) {
    Model m;
    // The fixed seed makes a failing step repeatable.
    std::mt19937 rnd(7);
    std::set<Tab_enr> used;
    for (int step = 0; step < 60000; step++) {
        bool give_back = !used.empty() && rnd() % 100 < (step < 20000 ? 30 : 55);
        if (give_back) {
            // Mostly recent entries, sometimes old ones far away.
            auto it = used.lower_bound((Tab_enr)(rnd() % (m.free.size() + 1)));
            if (it == used.end()) it = used.begin();
            Tab_enr n = *it;
            used.erase(it);
            ASSERT_EQ(tbl_unuse_(&rec_, n), 1);
            m.unuse(n);
        } else {
            Tab_enr expect = m.use();
            ASSERT_EQ(use(), expect) << "step " << step;
            ASSERT_TRUE(used.insert(expect).second);
        }
        // Compared at each step, so a wrong counter shows before it changes which entry is handed
        // out.
        ASSERT_EQ(rec_.search, m.search);
    }
    // Comes last because asking about each entry moves the table's cached block, which the model
    // does not follow.
    for (Tab_enr n = 0; n < (Tab_enr)m.free.size(); n++) ASSERT_EQ(tbl_is_used_(&rec_, n), m.free[n] ? 0 : 1);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(tbl_free_(&rec_), 1);
}

}  // namespace
