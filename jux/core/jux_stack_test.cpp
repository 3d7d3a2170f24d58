// The Stack's class functions and its push and pull bodies.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace jux::testing;

namespace {

// Exercises the chain of Memory blocks behind a Stack, mostly with 100-byte blocks of 25 values so
// that block borders come early. Values go in and out through the push and pull bodies directly,
// while the tests read block count, fill and handles from the record. A registered Stack also
// appears on the root's registered_stacks, so those tests depend on the fixture's root.
class StackTest : public CoreTest {
protected:
    // Takes the size first and the registration second, the reverse of _N_Stack, and gives 0 when
    // the constructor refuses.
    Dat_hdl stack(int16_t kb, int16_t reg = 0) {
        Dat_hdl s = alloc(JUX_TV_STACK);
        return _N_Stack(s, reg, kb);
    }
    static Jux_Stack *rec(Dat_hdl s) { return static_cast<Jux_Stack *>(dat__tmp(s)); }
};

TEST_F(StackTest, BlockSizeFollowsTheMemoryCapacity) {
    struct Case {
        int16_t kb;
        uint32_t block_size;
        uint16_t per_block;
    } cases[] = {
        {0, 100, 25}, {1, 2000, 500}, {3, 4000, 1000}, {31, 32000, 8000}, {32, 32768, 8192},
    };
    for (auto c : cases) {
        Dat_hdl s = stack(c.kb);
        ASSERT_NE(s, 0u) << c.kb;
        EXPECT_EQ(rec(s)->block_size, c.block_size);
        EXPECT_EQ(rec(s)->per_block, c.per_block);
        EXPECT_EQ(rec(s)->nblocks, 1);
        EXPECT_EQ(jux_free_(s), 1);
    }
}

TEST_F(StackTest, BadBlockSizesAreRefused) {
    for (int16_t kb : {65, -1}) {
        Dat_hdl s = alloc(JUX_TV_STACK);
        EXPECT_EQ(_N_Stack(s, 0, kb), 0u);
        dat_free_(s);
    }
    EXPECT_EQ(count_reports("_N_Stack"), 2);
    EXPECT_TRUE(logged("_N_Stack", "kb_blocksize must be between 1..64."));
    Dat_hdl s = alloc(JUX_TV_STACK);
    // 64 passes the Stack's own range check, but 64 * 1024 = 65536 is more than a Memory allows,
    // so the refusal comes from there.
    EXPECT_EQ(_N_Stack(s, 0, 64), 0u);
    EXPECT_TRUE(logged("_N_Memory", "only 65532 bytes allowed"));
}

TEST_F(StackTest, TheTwentySixthPushStartsASecondBlock) {
    Dat_hdl s = stack(0);
    for (uint32_t v = 1; v <= 26; ++v) ASSERT_EQ(jux_stack_push_(s, v), 1);
    EXPECT_EQ(rec(s)->nblocks, 2);
    // The fill counts the values of the last block alone.
    EXPECT_EQ(rec(s)->fill, 1);
    Dat_hdl second = rec(s)->blocks[1];
    // Pulling 26 empties the second block but keeps it; the pull of 25 frees it and continues at
    // the end of the first.
    for (uint32_t v = 26; v >= 1; --v) {
        uint32_t got = 99;
        ASSERT_EQ(jux_stack_pull_(s, &got), 1);
        EXPECT_EQ(got, v);
    }
    EXPECT_EQ(dat_valid_(second), 0);
    uint32_t got = 99;
    EXPECT_EQ(jux_stack_pull_(s, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(jux_free_(s), 1);
}

TEST_F(StackTest, AFullStackRefusesThePushInsteadOfWritingPastItsArrays) {
    Dat_hdl s = stack(0);
    // Fills all 25 places of the last permitted block. The next push is refused before a new block
    // is made, so the block count does not change.
    for (uint32_t v = 1; v <= 25u * JUX_STACK_MAXBLOCKS; ++v) ASSERT_EQ(jux_stack_push_(s, v), 1);
    EXPECT_EQ(jux_stack_push_(s, 1), 0);
    EXPECT_EQ(rec(s)->nblocks, JUX_STACK_MAXBLOCKS);
    EXPECT_EQ(jux_free_(s), 1);
}

TEST_F(StackTest, CloneHasItsOwnBlocksAndRegistersWhenTheSourceDid) {
    Dat_hdl s = stack(0, 1);
    auto *reg = rec(jux_root.data->registered_stacks);
    // The root's own two Stacks are built unregistered, so this is the first entry.
    EXPECT_EQ(reg->fill, 1);
    // 30 values fill one block and put 5 in a second, so the clone has to copy both.
    for (uint32_t v = 1; v <= 30; ++v) jux_stack_push_(s, v);
    Dat_hdl c = obj__clone(s);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(reg->fill, 2);
    EXPECT_NE(rec(c)->blocks[0], rec(s)->blocks[0]);
    EXPECT_NE(rec(c)->blocks[1], rec(s)->blocks[1]);
    ASSERT_EQ(jux_free_(c), 1);
    uint32_t got = 0;
    ASSERT_EQ(jux_stack_pull_(s, &got), 1);
    EXPECT_EQ(got, 30u);  // the source is intact
    EXPECT_EQ(jux_free_(s), 1);
}

TEST_F(StackTest, RegistrationIsANestedPushOntoTheRegisteredStacks) {
    jux_trace_on = 1;
    Dat_hdl s = stack(0, 1);
    ASSERT_NE(s, 0u);
    Dat_hdl reg = jux_root.data->registered_stacks;
    uint32_t top = 0;
    // Takes the entry off again through the pull body, which shows that the handle itself was
    // pushed.
    ASSERT_EQ(jux_stack_pull_(reg, &top), 1);
    EXPECT_EQ(top, s);
    EXPECT_EQ(jux_root.data->nesting, 0);
    std::vector<std::string> trace = kalmic::testing::read_lines("JuxTrace.txt");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "[JuxPush.Stack] " + jux::hex(reg)), trace.end());
    jux_trace_on = 0;
    EXPECT_EQ(jux_free_(s), 1);
}

TEST_F(StackTest, PushAndPullRefuseAForeignObject) {
    Dat_hdl n = alloc(JUX_TV_NULL);
    ASSERT_EQ(_N_Null(n), n);
    uint32_t got = 5;
    EXPECT_EQ(jux_stack_push_(n, 1), 0);
    EXPECT_EQ(jux_stack_pull_(n, &got), 0);
    // The output is cleared before the handle is checked, so a refused pull also leaves 0.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(boxes().errors.size(), 2u);
    jux_free_(n);
}

}  // namespace
