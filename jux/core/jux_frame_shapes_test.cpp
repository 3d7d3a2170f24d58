// The shapes of the library's operations and how each ends a call: the
// frame's failure cases one by one (trace, null handle, selection, a class
// the switch misses, the no-class typeval, a failing body, a related object
// of another class, the "End of Class" line), the one-class operation with
// its ptr statement, the frame split into select and dispatch, the nesting
// after a deep failure, and the 16-bit store.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

using namespace jux::testing;

namespace {

int g_runs = 0;         // bodies run
int16_t g_result = 1;   // what the bodies return
Dat_hdl g_related = 0;  // the object the related-object body checks
int16_t g_deepest = 0;  // the nesting seen by the deepest call

int16_t str32_body(jux::FixedStr<32> *, int32_t *out) {
    ++g_runs;
    if (!g_result) JUX_FAIL("body refused");
    *out = 32;
    return 1;
}
int16_t owner_body(Jux_Owner *o, int32_t *out) {
    ++g_runs;
    *out = (int32_t)o->owner;
    return g_result;
}
// A body that hands a related object to the ptr statement as an Owner.
int16_t related_body(jux::FixedStr<32> *, int32_t *out) {
    ++g_runs;
    auto *o = JUX_PTR_OF(Jux_Owner, g_related);
    if (!o) return 0;
    *out = (int32_t)o->owner;
    return 1;
}

jux::Operation<int32_t *> Both{"Both", {JUX_BODY(str32_body), JUX_BODY(owner_body)}};
jux::Operation<int32_t *> OnlyStr32{"OnlyStr32", {JUX_BODY(str32_body)}};
jux::Operation<int32_t *> Related{"Related", {JUX_BODY(related_body)}};
jux::OneClass<Jux_Owner, int32_t *> GetOwnerOne{"GetOwnerOne", owner_body};
jux::OneClass<jux::FixedStr<32>, int32_t *> Str32One{"Str32One", str32_body};
jux::OneClass<Jux_Longs, int32_t *> LongsLater{"LongsLater"};
int16_t longs_capacity(Jux_Longs *l, int32_t *out) {
    *out = l->capacity;
    return 1;
}
int16_t selected(Dat_hdl self, int32_t *out) {
    ++g_runs;
    *out = (int32_t)self;
    return 1;
}
jux::SingleOperation<int32_t *> SelectOnly{"SelectOnly", {JUX_TV_STR32, JUX_TV_OWNER}, jux::common<selected>()};

// A clearing getter and one that does not clear, over the same bodies.
int16_t BothClearing(Dat_hdl obj, int32_t *out) {
    return Both.run(
        obj, [&] { *out = 0; }, out);
}

// A chain: each Lst's body runs the operation on the Lst's first member;
// the last one, without members, refuses.
int16_t deep_body(Jux_Lst *l, int32_t *out);
jux::Operation<int32_t *> Deep{"Deep", {JUX_BODY(deep_body)}};
int16_t deep_body(Jux_Lst *l, int32_t *out) {
    Dat_hdl first = 0;
    JUX_TRY(obj_elem_(l->list, 0, &first));
    if (!first) {
        g_deepest = jux_root.data->nesting;
        JUX_FAIL("no member");
    }
    if (!jux::call(Deep(first, out))) return 0;
    return 1;
}

class FrameShapes : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        install_doubles();
        g_runs = 0;
        g_result = 1;
        g_related = 0;
    }
    void TearDown() override {
        jux_trace_on = 0;
        jux_trace_hook_on = 0;
        CoreTest::TearDown();
    }
    Dat_hdl owner(Dat_hdl of) {
        Dat_hdl o = alloc(JUX_TV_OWNER);
        EXPECT_EQ(_N_Owner(o, of), o);
        return o;
    }
};

// The frame's cases that end a call before any body: every shape gives the
// same result and leaves the caller's output alone.
TEST_F(FrameShapes, ACallEndsBeforeTheBodyTheSameWayInEveryShape) {
    using Call = int16_t (*)(Dat_hdl, int32_t *);
    struct Shape {
        const char *name;
        Call call;
    } shapes[] = {
        {"Both", [](Dat_hdl o, int32_t *out) { return Both(o, out); }},
        {"BothClearing", BothClearing},
        {"GetOwnerOne", [](Dat_hdl o, int32_t *out) { return GetOwnerOne(o, out); }},
        {"SelectOnly", [](Dat_hdl o, int32_t *out) { return SelectOnly(o, out); }},
    };
    Dat_hdl longs = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(longs), longs);
    for (const Shape &sh : shapes) {
        SCOPED_TRACE(sh.name);
        int32_t out = 77;
        // A null handle: 1, nothing written, nothing logged.
        size_t start = log_lines().size();
        EXPECT_EQ(sh.call(0, &out), 1);
        EXPECT_EQ(out, 77);
        EXPECT_EQ(log_lines().size(), start);
        // No served class: 0 and only the selection's report.
        EXPECT_EQ(sh.call(longs, &out), 0);
        EXPECT_EQ(out, 77);
        std::vector<std::string> lines = log_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(") is not supported!"), std::string::npos) << lines.back();
        // The entry trace fails (its hook refuses): the trace's line, then
        // a call-trace line under "unknown function"; no selection.
        jux_trace_hook_on = 1;
        hooks().trace_result = 0;
        size_t before = log_lines().size();
        EXPECT_EQ(sh.call(longs, &out), 0);
        jux_trace_hook_on = 0;
        hooks().trace_result = 1;
        lines = log_lines();
        ASSERT_EQ(lines.size(), before + 2);
        EXPECT_NE(lines[before].find(", jux_trace_] "), std::string::npos) << lines[before];
        EXPECT_NE(lines.back().find(", unknown function] "), std::string::npos) << lines.back();
        EXPECT_EQ(out, 77);
    }
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(jux_root.data->nesting, 0);
    jux_free_(longs);
}

TEST_F(FrameShapes, AClassTheSwitchDoesNotHoldIsMissed) {
    // The selection of an operation that serves Owners handed to the switch
    // of one that serves Str32 only.
    Dat_hdl o = owner(0);
    int32_t out = 5;
    {
        jux::Call c = Both.select(o);
        ASSERT_TRUE(c.go());
        EXPECT_EQ(OnlyStr32.dispatch(c, &out), 0);
    }
    EXPECT_TRUE(logged("OnlyStr32Support", "$class missed!"));
    std::vector<std::string> tail = log_from("$class missed!");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_NE(tail[1].find(", OnlyStr32] "), std::string::npos);
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(out, 5);
    jux_free_(o);
}

TEST_F(FrameShapes, TheNoClassTypevalSucceedsWithoutABody) {
    Dat_hdl s = str32();
    int32_t out = 5;
    size_t start = log_lines().size();
    {
        jux::Call c = Both.select(s);
        ASSERT_TRUE(c.go());
        jux::head(c.record())->typeval = JUX_NOCLASS;
        EXPECT_EQ(Both.dispatch(c, &out), 1);
        jux::head(c.record())->typeval = JUX_TV_STR32;
    }
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(log_lines().size(), start);
    jux_free_(s);
}

TEST_F(FrameShapes, AClearingGetterLeavesZeroWhenTheBodyFailsTheOtherTheCallersValue) {
    // The Str32 body refuses before it writes.
    Dat_hdl s = str32();
    g_result = 0;
    int32_t cleared = 9, kept = 9;
    EXPECT_EQ(BothClearing(s, &cleared), 0);
    EXPECT_EQ(Both(s, &kept), 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(kept, 9);
    // The Owner body stores, then fails: what it stored stays.
    Dat_hdl o = owner(0x1234);
    cleared = 9;
    EXPECT_EQ(BothClearing(o, &cleared), 0);
    EXPECT_EQ(cleared, 0x1234);
    jux_free_(o);
    jux_free_(s);
}

TEST_F(FrameShapes, ARelatedObjectOfAnotherClassEndsTheBodyAfterThePtrReport) {
    Dat_hdl s = str32(), other = str32();
    g_related = other;
    int32_t out = 5;
    EXPECT_EQ(Related(s, &out), 0);
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(has_line("Bad ptr(Class, obj, objp) statement for obj:" + std::to_string((int32_t)other)));
    EXPECT_EQ(boxes().errors.size(), 1u);
    // The ptr statement's report under the class it names, then the switch
    // and the operation.
    std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[lines.size() - 3].find(", Owner] The object handle used in a ptr-statement was invalid."),
              std::string::npos)
        << lines[lines.size() - 3];
    EXPECT_NE(lines[lines.size() - 2].find(", RelatedSupport] "), std::string::npos);
    EXPECT_NE(lines[lines.size() - 1].find(", Related] "), std::string::npos);
    jux_free_(s);
    jux_free_(other);
}

TEST_F(FrameShapes, AFailingEndOfClassLineFailsTheCallUnderTheClass) {
    Dat_hdl s = str32();
    jux_trace_hook_on = 1;
    hooks().trace_fail_at = 2;  // 1: the entry line, 2: "End of Class"
    int32_t out = 0;
    EXPECT_EQ(Both(s, &out), 0);
    EXPECT_EQ(g_runs, 1);
    EXPECT_EQ(out, 32);  // what the body stored stays
    std::vector<std::string> lines = log_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[lines.size() - 3].find(", Str32] "), std::string::npos) << lines[lines.size() - 3];
    EXPECT_NE(lines[lines.size() - 2].find(", BothSupport] "), std::string::npos);
    EXPECT_NE(lines[lines.size() - 1].find(", Both] "), std::string::npos);
    jux_free_(s);
}

TEST_F(FrameShapes, ADeepFailureLeavesOneLinePerLevelAndTheNestingAsItWas) {
    // Five Lsts, each the first member of the one before.
    std::vector<Dat_hdl> lsts;
    for (int i = 0; i < 5; ++i) lsts.push_back(make_lst());
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(obj_objsapp_(static_cast<Jux_Lst *>(dat__tmp(lsts[i]))->list, lsts[i + 1]), 1);
    int32_t out = 0;
    jux_root.data->nesting = 3;  // a caller already three levels deep
    EXPECT_EQ(Deep(lsts[0], &out), 0);
    EXPECT_EQ(jux_root.data->nesting, 3);
    EXPECT_EQ(g_deepest, 3 + 5);
    std::vector<std::string> tail = log_from("no member");
    // The deepest class's refusal, then its switch and operation; on every
    // level above, the class that made the call, its switch, its operation.
    ASSERT_EQ(tail.size(), 3u + 3 * 4);
    for (int level = 0; level < 5; ++level) {
        EXPECT_NE(tail[3 * level].find(", Lst] "), std::string::npos) << tail[3 * level];
        EXPECT_NE(tail[1 + 3 * level].find(", DeepSupport] "), std::string::npos);
        EXPECT_NE(tail[2 + 3 * level].find(", Deep] "), std::string::npos);
    }
    jux_root.data->nesting = 0;
    for (Dat_hdl l : lsts) jux_free_(l);
}

TEST_F(FrameShapes, AOneClassOperationServesThroughAPartWithoutAnEndOfClassLine) {
    // A Symbol is served through its Str32 part.
    Dat_hdl sym = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(sym, "name", "", 0), sym);
    Dat_hdl part = *jux::part_slot(dat__tmp(sym), JUX_TV_STR32);
    int32_t out = 0;
    jux_trace_on = 1;
    EXPECT_EQ(Str32One(sym, &out), 1);
    jux_trace_on = 0;
    EXPECT_EQ(out, 32);
    // The entry line names the object given; the body works on the part.
    EXPECT_EQ(trace(), (std::vector<std::string>{"[Str32One.Symbol] " + jux::hex(sym)}));
    EXPECT_EQ(jux::typeval_of(part), JUX_TV_STR32);
    jux_free_(sym);
}

TEST_F(FrameShapes, StepsBetweenSelectionAndSwitchRunOnTheSelectedPart) {
    Dat_hdl sym = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(sym, "name", "", 0), sym);
    Dat_hdl part = *jux::part_slot(dat__tmp(sym), JUX_TV_STR32);
    int32_t out = 0;
    {
        jux::Call c = Both.select(sym);
        ASSERT_TRUE(c.go());
        EXPECT_EQ(c.self(), part);
        EXPECT_EQ(jux_root.data->nesting, 1);  // the call is one level
        EXPECT_EQ(Both.dispatch(c, &out), 1);
    }
    EXPECT_EQ(jux_root.data->nesting, 0);
    EXPECT_EQ(out, 32);
    // A step that frees the object: the switch reports the handle and does
    // not run the body.
    {
        jux::Call c = Both.select(sym);
        ASSERT_TRUE(c.go());
        ASSERT_EQ(jux_free_(sym), 1);
        EXPECT_EQ(Both.dispatch(c, &out), 0);
    }
    EXPECT_EQ(g_runs, 1);
    EXPECT_TRUE(logged("dat__tmp", "dat_free_() has already been called for this dat!"));
    std::vector<std::string> lines = log_lines();
    EXPECT_NE(lines.back().find(", Both] "), std::string::npos) << lines.back();
}

TEST_F(FrameShapes, AOneClassOperationWithoutItsBodyIsRefusedUntilTheLayerAddsIt) {
    Dat_hdl l = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(l), l);
    int32_t out = 5;
    EXPECT_EQ(LongsLater(l, &out), 0);
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(logged("LongsLater",
                       "the class 'Longs' (0x282a) has no body in this program (its layer is not "
                       "built or not started)"));
    EXPECT_EQ(jux::check_bodies(), 0);
    EXPECT_EQ(LongsLater.add<longs_capacity>(), 1);
    EXPECT_EQ(LongsLater.add<longs_capacity>(), 0);  // the first one stays
    EXPECT_EQ(LongsLater(l, &out), 1);
    EXPECT_EQ(out, 120);
    jux_free_(l);
}

TEST(FrameLo16, KeepsTheLowSixteenBitsAsASignedValue) {
    struct Case {
        int32_t in;
        int16_t out;
    } cases[] = {
        {0, 0},         {70000, 4464},   {-1, -1},    {65535, -1},
        {32767, 32767}, {32768, -32768}, {-65536, 0}, {0x12345678, 0x5678},
    };
    for (const Case &c : cases) EXPECT_EQ(jux::lo16(c.in), c.out) << c.in;
}

}  // namespace
