// The root object JUX: construction, its limits, its free and its refusal
// to be cloned.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include "obj.h"
#include "tab.h"

#include <gtest/gtest.h>

using namespace jux::testing;

namespace {

// Checks the life of the root object on the one the fixture has already built with 45 modules.
// Since jux_root and jux_null are global, a test that needs a fresh start frees that root before
// it calls _N_JUX again. The remaining tests inspect what the constructor built, or what _F_JUX
// and _C_JUX release and leave alone.
class RootTest : public CoreTest {};

TEST_F(RootTest, ConstructionFillsTheRoot) {
    ASSERT_NE(jux_root.hdl, 0u);
    Jux_Root *r = jux_root.data;
    EXPECT_EQ(r->modules, 45);
    EXPECT_NE(jux_null, 0u);
    EXPECT_EQ(jux::typeval_of(jux_null), JUX_TV_NULL);
    for (Dat_hdl l : {r->symbols, r->trash_cans, r->mem_blocks, r->timers, r->vis_exclusions}) {
        uint32_t user = 0;
        ASSERT_EQ(dll_get_user_(l, &user), 1);
        EXPECT_EQ(user >> 16, 40u);  // object lists of module 40
    }
    EXPECT_EQ(jux::typeval_of(r->registered_stacks), JUX_TV_STACK);
    auto *reg = static_cast<Jux_Stack *>(dat__tmp(r->registered_stacks));
    auto *second = static_cast<Jux_Stack *>(dat__tmp(r->second_stack));
    // The root asks for 31 * 1024 = 31744 bytes, but _N_Stack then stores the capacity its Memory
    // reports: 32000, four less than the 32004 of the table entry. In the same way 3072 becomes
    // 4000.
    EXPECT_EQ(reg->block_size, 32000u);    // 31 KB: a "32K" entry
    EXPECT_EQ(second->block_size, 4000u);  // 3 KB: a "4K" entry
    EXPECT_NE(r->scratch, nullptr);
    EXPECT_EQ(r->nesting, 0);
    EXPECT_TRUE(kalmic::testing::exists("JuxTrace.txt"));
    EXPECT_EQ(jux_class_size_(JUX_TV_JUX), sizeof(Jux_Root));
}

TEST_F(RootTest, ModulesOutsideTheRangeAreRefused) {
    // These values lie just outside both ends of 1..255, plus 0. The range is checked before
    // jux_root is set, so the fixture's root stays the current one.
    for (int32_t m : {0, 256, -1}) {
        Dat_hdl h = alloc(JUX_TV_JUX);
        EXPECT_EQ(_N_JUX(h, m), 0u) << m;
        dat_free_(h);
    }
    EXPECT_TRUE(logged("_N_JUX", "the argument 'modules' must be 1..255"));
}

TEST_F(RootTest, FreeReleasesEverythingOnceAndCallsTheHookForNull) {
    // Both globals are cleared by the free, so the handles are saved first.
    Dat_hdl root = jux_root.hdl, null_obj = jux_null;
    // Drops what the hooks recorded so far, so that index 0 is the first object of this free.
    hooks() = Hooks{};
    ASSERT_EQ(jux_free_(root), 1);
    EXPECT_EQ(jux_root.hdl, 0u);
    EXPECT_EQ(jux_root.data, nullptr);
    EXPECT_EQ(jux_null, 0u);
    // The hook saw the root and then the Null object.
    ASSERT_GE(hooks().gc_objects.size(), 2u);
    EXPECT_EQ(hooks().gc_objects[0], root);
    EXPECT_EQ(hooks().gc_objects[1], null_obj);
    EXPECT_EQ(dat_valid_(null_obj), 0);
}

TEST_F(RootTest, FreeTakesTheObjectsOfTheSymbolAndTrashListsAndThePool) {
    Jux_Root *r = jux_root.data;
    Dat_hdl sym = alloc(JUX_TV_SYMBOL), mem = alloc(JUX_TV_MEMORY), kept = alloc(JUX_TV_NULL);
    ASSERT_EQ(_N_Symbol(sym, "ID-Main", "", 0), sym);
    ASSERT_EQ(obj_objsapp_fast_(r->symbols, sym), 1);
    void *p = nullptr;
    // 50000 bytes exceed the largest table entry of 32004, so the Memory uses a separate block.
    // Its handle is read before mem is freed.
    ASSERT_EQ(_N_Memory(mem, 50000, &p), mem);
    Dat_hdl pooled = static_cast<Jux_Memory *>(dat__tmp(mem))->mem_block;
    ASSERT_EQ(_N_Null(kept), kept);
    ASSERT_EQ(obj_objsapp_fast_(r->timers, kept), 1);  // the timer list is freed without its objects
    ASSERT_EQ(jux_free_(mem), 1);
    ASSERT_EQ(jux_free_(jux_root.hdl), 1);
    EXPECT_EQ(dat_valid_(sym), 0);
    EXPECT_EQ(dat_valid_(pooled), 0);
    EXPECT_EQ(dat_valid_(kept), 1);
    dat_free_(kept);
}

TEST_F(RootTest, SecondFreeOfTheSameDataDoesNothing) {
    void *data = jux_root.data;
    Dat_hdl keep = jux_root.hdl;
    // Calling _F_JUX directly leaves the data in place, so the second call can still find the mark
    // free_once set and return 1 at once. The handle is then given back by hand.
    EXPECT_EQ(_F_JUX(data), 1);
    EXPECT_EQ(jux_root.hdl, 0u);
    EXPECT_EQ(_F_JUX(data), 1);
    dat_free_(keep);
}

TEST_F(RootTest, CloningIsRefusedAndTheCopyReleasesNothing) {
    EXPECT_EQ(obj__clone(jux_root.hdl), 0u);
    EXPECT_TRUE(logged("_C_JUX", "Cloning impossible."));
    // The root still works after the refused copy.
    Dat_hdl m = alloc(JUX_TV_MEMORY);
    void *p = nullptr;
    // At 3000 bytes the Memory needs an entry of the root's 4K table, which the refused copy also
    // referred to.
    EXPECT_EQ(_N_Memory(m, 3000, &p), m);
    EXPECT_EQ(jux_free_(m), 1);
}

// The table block limit afterwards is the larger of the old one and 32600.
TEST_F(RootTest, BlockLimitAfterConstruction) {
    ASSERT_EQ(jux_free_(jux_root.hdl), 1);
    struct Case {
        uint32_t before, after;
    } cases[] = {{32768, 32768}, {32000, 32600}};
    // A limit of 32768 is lowered to 32600 for building the tables and then restored; 32000 is
    // raised and stays at 32600.
    for (auto c : cases) {
        tab__blocklimit(c.before);
        Dat_hdl h = alloc(JUX_TV_JUX);
        ASSERT_EQ(_N_JUX(h, 45), h);
        // tab__blocklimit returns the limit it replaces, so setting the expected value also reads
        // the current one.
        EXPECT_EQ(tab__blocklimit(c.after), c.after) << c.before;
        ASSERT_EQ(jux_free_(h), 1);
    }
}

TEST_F(RootTest, EveryStartTruncatesTheTraceFile) {
    ASSERT_EQ(jux_free_(jux_root.hdl), 1);
    // The old root is freed first, which closes its trace file; the text written here must be gone
    // once the next root opens it.
    kalmic::testing::write_file("JuxTrace.txt", "old trace\n");
    Dat_hdl h = alloc(JUX_TV_JUX);
    ASSERT_EQ(_N_JUX(h, 45), h);
    EXPECT_EQ(kalmic::testing::read_file("JuxTrace.txt"), "");
}

}  // namespace
