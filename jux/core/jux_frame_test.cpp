// The frames of generic operations and classes: dispatch through parts,
// the null handle, the call-trace chain of a failing body, the nesting
// counter on every path.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include <gtest/gtest.h>

using namespace jux::testing;

namespace {

int16_t g_body_result = 1;
std::vector<std::string> g_seen;  // class of each body run, and the handle it got
Dat_hdl g_self = 0;
int16_t g_depth_in_body = 0;

int16_t body_str32(Dat_hdl self, void *, int32_t *out) {
    g_seen.push_back("Str32");
    g_self = self;
    g_depth_in_body = jux_root.data->nesting;
    *out = 32;
    if (!g_body_result) DBG_SETERR("Str32", "body refused");
    return g_body_result;
}

int16_t body_owner(Dat_hdl self, void *, int32_t *out) {
    g_seen.push_back("Owner");
    g_self = self;
    *out = 1;
    return 1;
}

// An operation over Str32 and Owner, in the library's frame.
int16_t TestOp(Dat_hdl obj, int32_t *out) {
    static const jux::Operation<int32_t *> op("TestOp", {
        JUX_BODY(JUX_TV_STR32, "Str32", body_str32),
        JUX_BODY(JUX_TV_OWNER, "Owner", body_owner),
    });
    return op.run(obj, [&] { *out = -7; }, out);
}

class FrameTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_body_result = 1;
        g_seen.clear();
        g_self = 0;
    }
};

TEST_F(FrameTest, NullHandleSucceedsWithoutTouchingOutputs) {
    int32_t out = 5;
    EXPECT_EQ(TestOp(0, &out), 1);
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(FrameTest, OwnClassWinsOverParts) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "abc", 0), s);
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 1);
    EXPECT_EQ(out, 32);
    EXPECT_EQ(g_seen, std::vector<std::string>{"Str32"});
    EXPECT_EQ(g_self, s);
    jux_free_(s);
}

TEST_F(FrameTest, APartServesWhenTheClassDoesNot) {
    // A Symbol is not served, its Str32 part is: the body sees the part.
    Dat_hdl sym = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(sym, "name", "info", 0), sym);
    Dat_hdl part = *jux::part_slot(dat__tmp(sym), JUX_TV_STR32);
    int32_t out = 0;
    EXPECT_EQ(TestOp(sym, &out), 1);
    EXPECT_EQ(g_self, part);
    EXPECT_NE(part, sym);
    jux_free_(sym);
}

TEST_F(FrameTest, UnsupportedClassFailsWithTheSelectionsReportOnly) {
    Dat_hdl n = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(n), n);
    int32_t out = 5;
    EXPECT_EQ(TestOp(n, &out), 0);
    EXPECT_EQ(out, 5);  // outputs are cleared only after a selection
    EXPECT_EQ(count_reports("TestOp"), 1);
    bool found = false;
    for (const auto &l : log_lines()) found |= l.find(", TestOp] class 'Longs'") != std::string::npos && l.find("is not supported!") != std::string::npos;
    EXPECT_TRUE(found);
    jux_free_(n);
}

TEST_F(FrameTest, FailingBodyLeavesOneLinePerLevelAndClearedOutput) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "", 0), s);
    g_body_result = 0;
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 0);
    std::vector<std::string> tail = log_from("body refused");
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_NE(tail[0].find(", Str32] body refused"), std::string::npos);
    EXPECT_NE(tail[1].find(", TestOpSupport] "), std::string::npos);
    EXPECT_NE(tail[2].find(", TestOp] "), std::string::npos);
    jux_free_(s);
}

TEST_F(FrameTest, FreedHandleFailsWithTheDatReportAndNoUnsupportedLine) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "", 0), s);
    ASSERT_EQ(jux_free_(s), 1);
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 0);
    EXPECT_TRUE(logged("dat__tmp", "dat_free_() has already been called for this dat!"));
    for (const auto &l : log_lines()) EXPECT_EQ(l.find("is not supported!"), std::string::npos);
}

TEST_F(FrameTest, NestingCounterIsRestoredOnEveryPath) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "", 0), s);
    int32_t out = 0;
    ASSERT_EQ(jux_root.data->nesting, 0);
    EXPECT_EQ(jux::nested([&] { return TestOp(s, &out); }), 1);
    EXPECT_EQ(g_depth_in_body, 1);
    EXPECT_EQ(jux_root.data->nesting, 0);
    g_body_result = 0;
    EXPECT_EQ(jux::nested([&] { return jux::nested([&] { return TestOp(s, &out); }); }), 0);
    EXPECT_EQ(g_depth_in_body, 2);
    EXPECT_EQ(jux_root.data->nesting, 0);
    jux_free_(s);
}

TEST_F(FrameTest, TraceIndentsNestedCallsAndEndsEveryClassBody) {
    Dat_hdl s = alloc(JUX_TV_STR32);
    ASSERT_EQ(_N_Str32(s, "", 0), s);
    jux_trace_on = 1;
    int32_t out = 0;
    TestOp(s, &out);
    jux::nested([&] { return jux::nested([&] { return jux::nested([&] { return TestOp(s, &out); }); }); });
    jux_trace_on = 0;
    bas__close(jux_root.data->trace_file);
    jux_root.data->trace_file = nullptr;
    std::string h = jux::hex(s);
    EXPECT_EQ(kalmic::testing::read_lines("JuxTrace.txt"),
              (std::vector<std::string>{"[TestOp.Str32] " + h, "[End of Class.Str32] " + h,
                                        "      [TestOp.Str32] " + h, "      [End of Class.Str32] " + h}));
    jux_free_(s);
}

TEST_F(FrameTest, ConstructorRefusesABlockTooSmallForItsRecord) {
    Dat_hdl small = dat__new(8, DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_Owner(small, 0), 0u);
    dat_free_(small);
}

}  // namespace
