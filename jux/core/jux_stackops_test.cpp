// The generic Stack operations, positions on a Stack and JuxReset.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jux::testing;

namespace {

class StackOpsTest : public CoreTest {
protected:
    // Gives the tests the raw record, so that block counts and fill can be checked next to what
    // the operations return.
    static Jux_Stack *rec(Dat_hdl s) { return static_cast<Jux_Stack *>(dat__tmp(s)); }
    // A Stack of 0 KB whose blocks take only per values each.
    static Dat_hdl small_stack(uint16_t per) {
        Dat_hdl s = make_stack(0);
        // The limit has to be lowered before the first push, since every block/index position is
        // worked out from it. Small blocks let a handful of values cross a block border.
        rec(s)->per_block = per;
        return s;
    }
    static void push_all(Dat_hdl s, std::initializer_list<uint32_t> values) {
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        for (uint32_t v : values) ASSERT_EQ(JuxPush(s, v), 1);
    }
    // Collects the values from oldest to newest. The loop ends at the first 0, so a stack with a
    // stored 0 is seen only up to that point.
    static std::vector<uint32_t> walk(Dat_hdl s) {
        std::vector<uint32_t> out;
        Jux_pos pos{};
        uint32_t v = 0;
        EXPECT_EQ(JuxGetFirst(s, &pos, &v), 1);
        while (v) {
            out.push_back(v);
            EXPECT_EQ(JuxGetNext(s, &pos, &v), 1);
        }
        return out;
    }
};

TEST_F(StackOpsTest, TwentySixPushesAndPulls) {
    Dat_hdl s = make_stack(0);
    for (uint32_t v = 1; v <= 26; ++v) ASSERT_EQ(JuxPush(s, v * 10), 1);
    // A block of this stack cannot hold all 26 values, so a second one must have been added.
    EXPECT_EQ(rec(s)->nblocks, 2);
    // The handle is noted now because the record no longer lists the block once the pulls have
    // given it up.
    Dat_hdl second = rec(s)->blocks[1];
    for (uint32_t v = 26; v >= 1; --v) {
        uint32_t got = 0;
        ASSERT_EQ(JuxPull(s, &got), 1);
        EXPECT_EQ(got, v * 10);
    }
    EXPECT_EQ(dat_valid_(second), 0);
    // The value starts at 99 so that the 0 from an empty stack is seen to be written.
    uint32_t got = 99;
    EXPECT_EQ(JuxPull(s, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(rec(s)->nblocks, 1);
    EXPECT_EQ(JuxPush(s, 0), 0);
    EXPECT_TRUE(logged("JuxPush", "Sorry, the_obj must be a valid object."));
    // A null handle succeeds and leaves the value alone.
    got = 5;
    EXPECT_EQ(JuxPull(0, &got), 1);
    EXPECT_EQ(got, 5u);
    // A class that neither Stack nor Pipe is.
    EXPECT_EQ(JuxPush(make_str("x"), 1), 0);
}

TEST_F(StackOpsTest, APushBeyondTheLastBlockIsRefused) {
    Dat_hdl s = small_stack(1);
    // With one value per block, the number of pushes equals the number of blocks, and the block
    // limit is reached quickly.
    for (uint32_t v = 1; v <= JUX_STACK_MAXBLOCKS; ++v) ASSERT_EQ(JuxPush(s, v), 1);
    EXPECT_EQ(JuxPush(s, 999), 0);
    EXPECT_TRUE(logged("Stack", "the stack is full (120 blocks)!"));
    EXPECT_EQ(rec(s)->nblocks, JUX_STACK_MAXBLOCKS);
    uint32_t got = 0;
    EXPECT_EQ(JuxPull(s, &got), 1);
    // The values run from 1 upwards, so the newest equals the block limit. Getting it back shows
    // that the refused 999 left no trace.
    EXPECT_EQ(got, (uint32_t)JUX_STACK_MAXBLOCKS);
}

TEST_F(StackOpsTest, PushUniqueAndDelete) {
    Dat_hdl s = make_stack(0);
    int16_t flag = 9;
    EXPECT_EQ(JuxPushUnique(s, 7, &flag), 1);
    EXPECT_EQ(flag, 1);
    // The duplicate is a success with flag 0; the walk below confirms that 7 is stored only once.
    EXPECT_EQ(JuxPushUnique(s, 7, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(walk(s), std::vector<uint32_t>({7}));
    EXPECT_EQ(JuxPushUnique(s, 0, &flag), 0);
    EXPECT_TRUE(logged("JuxPushUnique", "Sorry, the_obj must be a valid object."));

    struct Case {
        int16_t index;
        int16_t flag;
        std::vector<uint32_t> left;
    };
    // The flag tells whether a hole was filled, not whether an element went away: index 2 loses C
    // but gives 0.
    const Case cases[] = {
        {0, 1, {'C', 'B'}},       // the oldest: the newest fills the hole
        {1, 1, {'A', 'C'}},       // the middle one
        {2, 0, {'A', 'B'}},       // the newest: the pull has removed it
        {3, 0, {'A', 'B', 'C'}},  // no element there
    };
    for (const Case &c : cases) {
        // Each case gets a new stack, since a deletion changes both length and order.
        Dat_hdl t = make_stack(0);
        push_all(t, {'A', 'B', 'C'});
        Jux_pos pos{};
        pos.stack_index = c.index;
        flag = 9;
        EXPECT_EQ(JuxDelete(t, &pos, &flag), 1) << c.index;
        EXPECT_EQ(flag, c.flag) << c.index;
        EXPECT_EQ(walk(t), c.left) << c.index;
    }
    // A newest value 0 comes off and fills nothing: flag 0.
    Dat_hdl z = make_stack(0);
    push_all(z, {'A', 'B'});
    Jux_pos last{};
    ASSERT_EQ(JuxLast(z, &last, &flag), 1);
    // JuxSet is the way to get a 0 into the stack, as JuxPush refuses it. The delete at 0/0 then
    // pulls that 0 and leaves A in place.
    ASSERT_EQ(JuxSet(z, &last, 0), 1);
    Jux_pos first{};
    flag = 9;
    EXPECT_EQ(JuxDelete(z, &first, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(walk(z), std::vector<uint32_t>({'A'}));
}

TEST_F(StackOpsTest, FirstLastAndNextAcrossBlocks) {
    Dat_hdl s = small_stack(4);
    Jux_pos pos{};
    int16_t flag = 9;
    uint32_t v = 9;
    // On an empty stack the moves and the search all return 1 with flag 0; only the flag tells
    // that there is nothing.
    EXPECT_EQ(JuxFirst(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(JuxLast(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(JuxGetFirst(s, &pos, &v), 1);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(JuxFind(s, 1, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);

    // Four values fill block 0 and the fifth becomes 1/0, so the steps below cross the border from
    // 0/3.
    push_all(s, {1, 2, 3, 4, 5});
    EXPECT_EQ(JuxLast(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.pos_type, JUX_TV_STACK);
    EXPECT_EQ(pos.stack_block, 1);
    EXPECT_EQ(pos.stack_index, 0);
    // From the last element of a full block on to the next block.
    pos = Jux_pos{};
    pos.stack_index = 3;
    EXPECT_EQ(JuxNext(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.stack_block, 1);
    EXPECT_EQ(pos.stack_index, 0);
    // From the last element: it stays.
    EXPECT_EQ(JuxNext(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(pos.stack_block, 1);
    EXPECT_EQ(pos.stack_index, 0);

    // One pull empties the last block, which stays.
    ASSERT_EQ(JuxPull(s, &v), 1);
    EXPECT_EQ(rec(s)->nblocks, 2);
    EXPECT_EQ(JuxLast(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.stack_block, 0);
    EXPECT_EQ(pos.stack_index, 3);
    // Next from there finds nothing and leaves a valid position.
    EXPECT_EQ(JuxNext(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(pos.stack_block, 0);
    EXPECT_EQ(pos.stack_index, 3);
    EXPECT_EQ(JuxIsValidPos(s, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(walk(s), std::vector<uint32_t>({1, 2, 3, 4}));
}

TEST_F(StackOpsTest, ValidPositionsAndChecks) {
    Dat_hdl s = small_stack(4);
    push_all(s, {1, 2, 3, 4, 5});
    struct Case {
        int16_t block, index, valid;
    };
    // Block 0 holds 1 to 4 and block 1 only 5. So 0/3 is the last slot of a full block, 1/1 lies
    // behind fill, and the others miss the stack by one coordinate.
    const Case cases[] = {{0, 0, 1},  {0, 3, 1}, {1, 0, 1},  {1, 1, 0},
                          {0, -1, 0}, {2, 0, 0}, {-1, 0, 0}, {0, 4, 0}};
    for (const Case &c : cases) {
        Jux_pos pos{};
        pos.stack_block = c.block;
        pos.stack_index = c.index;
        int16_t flag = 9;
        EXPECT_EQ(JuxIsValidPos(s, &pos, &flag), 1);
        EXPECT_EQ(flag, c.valid) << c.block << "/" << c.index;
        uint32_t v = 77;
        // JuxGet and JuxSet return 1 exactly where the position is valid, so the same column
        // serves as their expected result.
        EXPECT_EQ(JuxGet(s, &pos, &v), c.valid) << c.block << "/" << c.index;
        // The written value depends on the index alone: 0/0 gets 100, 0/3 gets 103 and 1/0 gets
        // 100 again, which the walk at the end shows.
        EXPECT_EQ(JuxSet(s, &pos, 100 + c.index), c.valid);
        if (!c.valid) {
            EXPECT_EQ(v, 77u);
        }
    }
    EXPECT_TRUE(logged("Stack", "the position names no element of the stack!"));
    EXPECT_EQ(walk(s), std::vector<uint32_t>({100, 2, 3, 103, 100}));
}

TEST_F(StackOpsTest, FindAndSetAlongTheStack) {
    Dat_hdl s = small_stack(4);
    // The blocks hold 1 2 3 4 and 5 6 5, so the two fives stand at 1/0 and 1/2.
    push_all(s, {1, 2, 3, 4, 5, 6, 5});
    Jux_pos pos{};
    int16_t flag = 0;
    EXPECT_EQ(JuxFind(s, 6, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.stack_block, 1);
    EXPECT_EQ(pos.stack_index, 1);
    EXPECT_EQ(JuxFindNext(s, 6, &pos, &flag), 1);  // the same element again
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.stack_index, 1);
    EXPECT_EQ(JuxFind(s, 5, &pos, &flag), 1);
    EXPECT_EQ(pos.stack_index, 0);
    // Without this step JuxFindNext would return the five at 1/0 again.
    EXPECT_EQ(JuxNext(s, &pos, &flag), 1);
    EXPECT_EQ(JuxFindNext(s, 5, &pos, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pos.stack_index, 2);
    EXPECT_EQ(JuxFind(s, 42, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);
    // Block 5 does not exist; the search answers with flag 0 and no failure.
    pos.stack_block = 5;
    EXPECT_EQ(JuxFindNext(s, 1, &pos, &flag), 1);
    EXPECT_EQ(flag, 0);

    // The position still names block 5 here, which does not matter because JuxSetFirst starts it
    // over.
    EXPECT_EQ(JuxSetFirst(s, &pos, 11), 1);
    EXPECT_EQ(JuxSetNext(s, &pos, 22), 1);
    EXPECT_EQ(walk(s), std::vector<uint32_t>({11, 22, 3, 4, 5, 6, 5}));
    Dat_hdl empty = make_stack(0);
    // There is no first element to overwrite: the call succeeds and the stack stays empty.
    EXPECT_EQ(JuxSetFirst(empty, &pos, 11), 1);
    EXPECT_EQ(walk(empty), std::vector<uint32_t>());
}

TEST_F(StackOpsTest, ResetKeepsTheFirstBlock) {
    Dat_hdl s = small_stack(2);
    // Five values in blocks of two make three blocks, so the reset has two to release.
    push_all(s, {1, 2, 3, 4, 5});
    ASSERT_EQ(rec(s)->nblocks, 3);
    Dat_hdl first = rec(s)->blocks[0], b1 = rec(s)->blocks[1], b2 = rec(s)->blocks[2];
    EXPECT_EQ(JuxReset(s), 1);
    EXPECT_EQ(dat_valid_(b1), 0);
    EXPECT_EQ(dat_valid_(b2), 0);
    EXPECT_EQ(rec(s)->blocks[0], first);
    EXPECT_EQ(rec(s)->nblocks, 1);
    EXPECT_EQ(rec(s)->fill, 0);
    // A second reset finds only the first block and must not free it, since later pushes go on
    // using it.
    EXPECT_EQ(JuxReset(s), 1);
    EXPECT_EQ(dat_valid_(first), 1);
    EXPECT_EQ(walk(s), std::vector<uint32_t>());
    push_all(s, {8});
    EXPECT_EQ(walk(s), std::vector<uint32_t>({8}));
}

TEST_F(StackOpsTest, ListBoxPositionsWaitForTheListBox) {
    // A stale handle and another class are refused without touching the flag.
    Dat_hdl s = make_stack(0);
    // Freeing the stack turns s into a stale handle for the call below.
    ASSERT_EQ(jux_free_(s), 1);
    Jux_pos pos{};
    int16_t flag = 5;
    EXPECT_EQ(JuxFirst(s, &pos, &flag), 0);
    // The handle is refused before the step that clears the flag, so the 5 is still there.
    EXPECT_EQ(flag, 5);
    EXPECT_EQ(JuxNextCol(make_stack(0), &pos, &flag), 0);
    EXPECT_EQ(JuxFindString(make_stack(0), "x", 0, nullptr, nullptr), 0);
}

}  // namespace
