// Clone attributes.
#include "jux_ops_testing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jux::testing;

namespace {

class CloneAttrTest : public CoreTest {};

TEST_F(CloneAttrTest, FlagsFromNumberArrays) {
    struct Case {
        int16_t n;
        std::vector<int16_t> numbers;
        int16_t value;
        bool ok;
        std::vector<int16_t> flags;
    };
    // Flags start as the opposite of value and the listed numbers are set to value: {0, 3} with
    // value 0 turns 1 1 1 1 into 0 1 1 0. In the sixth row the third entry, 7, is where the end
    // had to be, so it counts as a missing -1 and not as a number out of range.
    const Case cases[] = {
        {4, {2, -1}, 1, true, {0, 0, 1, 0}},
        {4, {0, 3, -1}, 0, true, {0, 1, 1, 0}},
        {4, {-1}, 0, true, {1, 1, 1, 1}},
        {4, {-1}, 1, true, {0, 0, 0, 0}},
        {2, {0, 1, 1, -1}, 1, false, {}},  // no end within N + 1 entries
        {2, {0, 1, 7, 7, 7}, 1, false, {}},
        {3, {5, -1}, 1, false, {}},  // outside the flags
        {0, {-1}, 1, true, {}},
    };
    for (const Case &c : cases) {
        // A count of 0 still gets a block with room for one flag.
        Dat_hdl h = dat__new(jux_cloneattrobj_size_(c.n), DAT_MARK_DATA, nullptr);
        Dat_hdl r = _N_CloneAttrObj(h, c.n, c.numbers.data(), c.value);
        EXPECT_EQ(r != 0, c.ok) << c.n << " " << c.numbers.size();
        // A refused array may already have changed some flags, so they are not compared.
        if (!c.ok) continue;
        int16_t *flags = jux_cloneattrobj_flags_(h);
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(std::vector<int16_t>(flags, flags + c.n), c.flags);
    }
    EXPECT_TRUE(logged("_N_CloneAttrObj", "missing -1 in cao_enums array"));
    EXPECT_TRUE(logged("_N_CloneAttrObj", "attribute number outside the cao_enums range"));
    // A count beyond the block the creator made.
    Dat_hdl small = dat__new(jux_cloneattrobj_size_(2), DAT_MARK_DATA, nullptr);
    const int16_t none[] = {-1};
    // The block has room for two flags, so a count of 400 is refused before any flag is written.
    EXPECT_EQ(_N_CloneAttrObj(small, 400, none, 1), 0u);
}

TEST_F(CloneAttrTest, ListAndElementFlags) {
    const int16_t list[] = {1, -1}, elems[] = {0, 2, -1}, bad[] = {0, 1, 2, 2, -1};
    // The value applies to the list's flags only: 0 clears number 1 and leaves 1 0 1. Element
    // flags start at 0 and the listed numbers are set to 1, here 0 and 2.
    Dat_hdl h = _N_CloneAttrList(new_obj(JUX_TV_CLONEATTRLIST), 3, list, 0, elems);
    ASSERT_NE(h, 0u);
    int16_t *a = nullptr, *e = nullptr;
    ASSERT_EQ(jux_cloneattrlist_flags_(h, &a, &e), 1);
    EXPECT_EQ(std::vector<int16_t>(a, a + 3), std::vector<int16_t>({1, 0, 1}));
    EXPECT_EQ(std::vector<int16_t>(e, e + 3), std::vector<int16_t>({1, 0, 1}));
    const int16_t none[] = {-1};
    Dat_hdl empty = _N_CloneAttrList(new_obj(JUX_TV_CLONEATTRLIST), 3, none, 0, none);
    ASSERT_EQ(jux_cloneattrlist_flags_(empty, &a, &e), 1);
    EXPECT_EQ(std::vector<int16_t>(e, e + 3), std::vector<int16_t>({0, 0, 0}));
    // For a count of 3 the fourth entry must be negative; bad has a 2 there.
    EXPECT_EQ(_N_CloneAttrList(new_obj(JUX_TV_CLONEATTRLIST), 3, bad, 1, none), 0u);
    EXPECT_TRUE(logged("_N_CloneAttrList", "missing -1 in cal_enums array"));
    EXPECT_EQ(_N_CloneAttrList(new_obj(JUX_TV_CLONEATTRLIST), 3, none, 1, bad), 0u);
    EXPECT_TRUE(logged("_N_CloneAttrList", "missing -1 in calo_enums array"));
    // 31 is one more than JUX_CLONEATTR_MAX, the fixed size of both flag arrays.
    EXPECT_EQ(_N_CloneAttrList(new_obj(JUX_TV_CLONEATTRLIST), 31, none, 1, none), 0u);
    // The accessors check the class.
    EXPECT_EQ(jux_cloneattrobj_flags_(h), nullptr);
    EXPECT_EQ(jux_cloneattrlist_flags_(make_str("x"), &a, &e), 0);
}

}  // namespace
