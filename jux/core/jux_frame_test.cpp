// The frames of generic operations and classes: dispatch through parts,
// the null handle, the call-trace chain of a failing body, the nesting
// counted by the frame, bodies added by a layer and the start-up check,
// the call sites in reports, the parts of a class freed and cloned in one
// call.
#include "jux_ops_testing.h"
#include "jux_records.h"

#include "obj.h"

#include <gtest/gtest.h>

using namespace jux::testing;

namespace {

int16_t g_body_result = 1;
std::vector<std::string> g_seen;  // class of each body run
Dat_hdl g_self = 0;
int16_t g_depth_in_body = 0;

int16_t body_str32(jux::FixedStr<32> *s, int32_t *out) {
    g_seen.push_back("Str32");
    g_self = jux::self(s);
    g_depth_in_body = jux_root.data->nesting;
    *out = 32;
    if (!g_body_result) JUX_FAIL("body refused");
    return 1;
}

int16_t body_owner(Jux_Owner *o, int32_t *out) {
    g_seen.push_back("Owner");
    g_self = jux::self(o);
    *out = 1;
    return 1;
}

int g_after_calls = 0;
int16_t after_step(Dat_hdl, int32_t *out) {
    ++g_after_calls;
    *out += 1000;
    return 1;
}

// An operation over Str32 and Owner, in the library's frame, and one that
// lists Longs, whose body a "layer" adds.
jux::Operation<int32_t *> TestOpFrame{"TestOp", {jux::body<body_str32>(), jux::body<body_owner>()}};
jux::Operation<int32_t *> LayeredFrame{"Layered", {jux::body<body_owner>(), jux::listed<Jux_Longs>()}, after_step};

int16_t TestOp(Dat_hdl obj, int32_t *out) {
    return TestOpFrame.run(
        obj, [&] { *out = -7; }, out);
}

int16_t longs_body(Jux_Longs *l, int32_t *out) {
    *out = l->capacity;
    return 1;
}
int16_t other_longs_body(Jux_Longs *, int32_t *out) {
    *out = -1;
    return 1;
}

class FrameTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_body_result = 1;
        g_seen.clear();
        g_self = 0;
        g_after_calls = 0;
    }
};

TEST_F(FrameTest, NullHandleSucceedsWithoutTouchingOutputs) {
    int32_t out = 5;
    EXPECT_EQ(TestOp(0, &out), 1);
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(FrameTest, OwnClassWinsOverParts) {
    Dat_hdl s = str32("abc");
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 1);
    EXPECT_EQ(out, 32);
    EXPECT_EQ(g_seen, std::vector<std::string>{"Str32"});
    EXPECT_EQ(g_self, s);
    jux_free_(s);
}

TEST_F(FrameTest, APartServesWhenTheClassDoesNot) {
    // A Symbol is not served, its Str32 part is: the body sees the part,
    // also on the calls that find the way remembered.
    Dat_hdl sym = alloc(JUX_TV_SYMBOL), other = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(sym, "name", "info", 0), sym);
    ASSERT_EQ(_N_Symbol(other, "other", "", 0), other);
    Dat_hdl part = *jux::part_slot(dat__tmp(sym), JUX_TV_STR32);
    Dat_hdl other_part = *jux::part_slot(dat__tmp(other), JUX_TV_STR32);
    for (int round = 0; round < 2; ++round) {
        int32_t out = 0;
        EXPECT_EQ(TestOp(sym, &out), 1);
        EXPECT_EQ(g_self, part);
        EXPECT_EQ(TestOp(other, &out), 1);
        EXPECT_EQ(g_self, other_part);
    }
    // A Symbol whose part is gone: the selection's own reports, every time.
    ASSERT_EQ(jux_free_(part), 1);
    int32_t out = 0;
    EXPECT_EQ(TestOp(sym, &out), 0);
    EXPECT_EQ(TestOp(sym, &out), 0);
    EXPECT_EQ(count_reports("dat__tmp"), 2);
    jux_free_(other);
}

// Objects of several classes in turn (as the members of a group come):
// each is served through its own class or its part on every round, and a
// Symbol whose part is replaced is served through the new one.
TEST_F(FrameTest, SeveralClassesInTurnEachFindTheirWay) {
    Dat_hdl s = str32("x");
    Dat_hdl sym = alloc(JUX_TV_SYMBOL);
    ASSERT_EQ(_N_Symbol(sym, "name", "", 0), sym);
    Dat_hdl text = alloc(JUX_TV_TEXT);
    ASSERT_EQ(_N_Text(text, 0, "text", 0), text);
    Dat_hdl owner = alloc(JUX_TV_OWNER);
    ASSERT_EQ(_N_Owner(owner, 0), owner);
    Dat_hdl longs = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(longs), longs);
    Dat_hdl sym_part = *jux::part_slot(dat__tmp(sym), JUX_TV_STR32);
    Dat_hdl text_part = *jux::part_slot(dat__tmp(text), JUX_TV_TEXT_STRSLOT);
    for (int round = 0; round < 3; ++round) {
        int32_t out = 0;
        EXPECT_EQ(TestOp(text, &out), 1);
        EXPECT_EQ(g_self, text_part);
        EXPECT_EQ(TestOp(s, &out), 1);
        EXPECT_EQ(g_self, s);
        EXPECT_EQ(TestOp(sym, &out), 1);
        EXPECT_EQ(g_self, sym_part);
        EXPECT_EQ(TestOp(owner, &out), 1);
        EXPECT_EQ(g_self, owner);
        EXPECT_EQ(TestOp(longs, &out), 0);  // not served, on every round
        if (round == 1) {
            // The part replaced by another string object of the same class.
            Dat_hdl fresh = str32("y");
            *jux::part_slot(dat__tmp(sym), JUX_TV_STR32) = fresh;
            jux_free_(sym_part);
            sym_part = fresh;
        }
    }
    EXPECT_EQ(count_reports("TestOp"), 3);
    for (Dat_hdl h : {s, sym, text, owner, longs}) jux_free_(h);
}

TEST_F(FrameTest, UnsupportedClassFailsWithTheSelectionsReportOnly) {
    Dat_hdl n = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(n), n);
    int32_t out = 5;
    EXPECT_EQ(TestOp(n, &out), 0);
    EXPECT_EQ(out, 5);  // outputs are cleared only after a selection
    EXPECT_EQ(count_reports("TestOp"), 1);
    bool found = false;
    for (const auto &l : log_lines())
        found |= l.find(", TestOp] class 'Longs'") != std::string::npos &&
                 l.find("is not supported!") != std::string::npos;
    EXPECT_TRUE(found);
    jux_free_(n);
}

TEST_F(FrameTest, FailingBodyLeavesOneLinePerLevelAtTheOperationsOwnLines) {
    Dat_hdl s = str32();
    g_body_result = 0;
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 0);
    std::vector<std::string> tail = log_from("body refused");
    ASSERT_EQ(tail.size(), 3u);
    // Every line names this file: the body's line, then the operation's.
    EXPECT_EQ(tail[0].rfind("[jux_frame_test.cpp:", 0), 0u) << tail[0];
    EXPECT_NE(tail[0].find(", Str32] body refused"), std::string::npos);
    EXPECT_EQ(tail[1].rfind("[jux_frame_test.cpp:", 0), 0u) << tail[1];
    EXPECT_NE(tail[1].find(", TestOpSupport] "), std::string::npos);
    EXPECT_EQ(tail[2].rfind("[jux_frame_test.cpp:", 0), 0u) << tail[2];
    EXPECT_NE(tail[2].find(", TestOp] "), std::string::npos);
    jux_free_(s);
}

TEST_F(FrameTest, FreedHandleFailsWithTheDatReportAndNoUnsupportedLine) {
    Dat_hdl s = str32();
    ASSERT_EQ(jux_free_(s), 1);
    int32_t out = 0;
    EXPECT_EQ(TestOp(s, &out), 0);
    EXPECT_TRUE(logged("dat__tmp", "dat_free_() has already been called for this dat!"));
    for (const auto &l : log_lines()) EXPECT_EQ(l.find("is not supported!"), std::string::npos);
}

TEST_F(FrameTest, TheFrameCountsTheNestingOnEveryPath) {
    Dat_hdl s = str32();
    int32_t out = 0;
    ASSERT_EQ(jux_root.data->nesting, 0);
    EXPECT_EQ(TestOp(s, &out), 1);
    EXPECT_EQ(g_depth_in_body, 1);  // a top-level call is level 1
    EXPECT_EQ(jux_root.data->nesting, 0);
    g_body_result = 0;
    EXPECT_EQ(TestOp(s, &out), 0);
    EXPECT_EQ(jux_root.data->nesting, 0);
    EXPECT_EQ(TestOp(0, &out), 1);
    EXPECT_EQ(jux_root.data->nesting, 0);
    jux_free_(s);
}

TEST_F(FrameTest, ARealNestedCallIsIndentedInTheTrace) {
    // JuxSetStr on a Text runs JuxSetSize and JuxGetSize on it, and
    // JuxSetStr on its string part: each nested call one level deeper.
    Dat_hdl t = make_text("");
    Dat_hdl old = part_of(t);
    jux_trace_on = 1;
    ASSERT_EQ(JuxSetStr(t, "hello"), 1);
    jux_trace_on = 0;
    Dat_hdl part = part_of(t);
    std::string ht = jux::hex(t), ho = jux::hex(old), hp = jux::hex(part);
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "[JuxSetStr.Text] " + ht,
                           "   [JuxSetSize.Text] " + ht,
                           "      [JuxGetSize.Text] " + ht,
                           "      [End of Class.Str32] " + ho,
                           "      [JuxGetPtr.Text] " + ht,
                           "      [JuxGetRef.Text] " + ht,
                           "      [End of Class.Str32] " + ho,
                           "   [End of Class.Text] " + ht,
                           "   [JuxSetStr.Str32] " + hp,
                           "   [End of Class.Str32] " + hp,
                           "[End of Class.Text] " + ht,
                       }));
    EXPECT_EQ(text_of(t), "hello");
    EXPECT_EQ(jux_root.data->nesting, 0);
}

TEST_F(FrameTest, ALayerAddsItsBodyOnceAndTheCheckNamesWhatIsMissing) {
    Dat_hdl l = alloc(JUX_TV_LONGS);
    ASSERT_EQ(_N_Longs(l), l);
    int32_t out = 0;
    // Before the layer: the call is refused with a report, never run.
    EXPECT_EQ(LayeredFrame(l, &out), 0);
    EXPECT_TRUE(
        logged("LayeredSupport",
               "the class 'Longs' (0x282a) has no body in this program (its layer is not built or not started)"));
    EXPECT_EQ(jux::check_bodies(), 0);
    EXPECT_GE(count_reports("LayeredSupport"), 2);

    static bool added = false;
    auto layer_init = [] { added = LayeredFrame.add<longs_body>() == 1; };
    const jux::Layer layers[] = {{"test layer", layer_init, nullptr}};
    jux::start_layers(layers);
    EXPECT_TRUE(added);
    jux::start_layers(layers);  // once per program: no second registration
    EXPECT_EQ(count_reports("test layer"), 0);
    EXPECT_EQ(LayeredFrame(l, &out), 1);
    EXPECT_EQ(out, 120 + 1000);  // the body, then the common step
    EXPECT_EQ(g_after_calls, 1);

    // A second body for the class, and one for a class the operation does
    // not list, are refused with a report; the first body stays.
    EXPECT_EQ(LayeredFrame.add<other_longs_body>(), 0);
    EXPECT_EQ(LayeredFrame.add<body_str32>(), 0);
    EXPECT_TRUE(logged("unknown function",
                       "the body for the class 'Longs' (0x282a) of LayeredSupport: the class has "
                       "its body already; the second one is not taken"));
    EXPECT_TRUE(logged("unknown function",
                       "the body for the class 'Str32' (0x281c) of LayeredSupport: the class is "
                       "not in the operation's class list"));
    EXPECT_EQ(LayeredFrame(l, &out), 1);
    EXPECT_EQ(out, 1120);
    jux_free_(l);
}

TEST_F(FrameTest, TheRootsStartUpNamesEveryClassWithoutABody) {
    // The core alone: the start-up has named every class that has no body
    // in this program, once each, and the root stands.  (The operations are
    // named here, so that this program links them.)
    EXPECT_NE(jux_root.hdl, 0u);
    Jux_pos pos{};
    int16_t flag = 0;
    Dat_hdl shown = 0;
    EXPECT_EQ(JuxReset(0) + JuxClear(0) + JuxNextCol(0, &pos, &flag) + JuxGetTheObj(0, &shown), 4);
    // The list box's layer and the text fields' layer give these their
    // bodies: none of their classes is named.
    for (const char *op : {"JuxResetSupport", "JuxClearSupport", "JuxNextCol", "JuxGetTheObj"})
        EXPECT_EQ(count_reports(op), 0) << op;
    // The Window's fonts are added by the test's Window stand-in.
    EXPECT_EQ(count_reports("jux_window_font_"), 0);
}

TEST_F(FrameTest, ConstructorRefusesABlockTooSmallForItsRecord) {
    Dat_hdl small = dat__new(8, DAT_MARK_DATA, nullptr);
    EXPECT_EQ(_N_Owner(small, 0), 0u);
    dat_free_(small);
}

TEST_F(FrameTest, ClassSizesComeFromTheClassTables) {
    struct Case {
        uint16_t tv;
        uint16_t size;
    } cases[] = {
        {JUX_TV_JUX, sizeof(Jux_Root)},
        {JUX_TV_STR980, sizeof(jux::FixedStr<980>)},
        {JUX_TV_STDTRASH, sizeof(Jux_TrashHolder)},
        {JUX_TV_OPERATION, sizeof(Jux_Operation)},
        {JUX_TV_CLONEATTROBJ, jux_cloneattrobj_size_(1)},
        {JUX_TV_WINDOW, sizeof(Jux_Window)},
        {0x2899, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(jux_class_size_(c.tv), c.size) << std::hex << c.tv;
    EXPECT_EQ(jux::class_name(JUX_TV_FASTTRASH), "FastTrash");
}

// A class with three owned parts, in the class frame.
struct Triple {
    Jux_objhead hdr;
    Dat_hdl parts[3];
    uint32_t end;
};
int16_t free_triple(void *data);
int16_t clone_triple(Dat_hdl newhdl, Dat_hdl, void *data) {
    jux::clone_prologue(newhdl, data);
    return jux::clone_parts(data, {JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100});
}
const Obj_typeval kTripleParents[] = {JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100, (Obj_typeval)JUX_NOCLASS};
const jux::ClassDef kTriple = {0x2898, "_N_Triple", free_triple, clone_triple, kTripleParents, sizeof(Triple), 0};
int16_t free_triple(void *data) {
    if (!jux::free_once(data)) return 1;
    return jux::free_parts(data, {JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR100});
}

Dat_hdl make_triple() {
    Dat_hdl h = dat__new(sizeof(Triple), DAT_MARK_DATA, nullptr);
    auto *t = jux::construct<Triple>(kTriple, h);
    if (!t) return 0;
    t->parts[0] = jux::make_fixed_string(32, "one", 0);
    t->parts[1] = jux::make_fixed_string(64, "two", 0);
    t->parts[2] = jux::make_fixed_string(100, "three", 0);
    return h;
}

TEST_F(FrameTest, EveryPartOfAClassIsFreedAndClonedInOneCall) {
    Dat_hdl t = make_triple();
    ASSERT_NE(t, 0u);
    Triple before = *static_cast<Triple *>(dat__tmp(t));
    Dat_hdl copy = obj__clone(t);
    ASSERT_NE(copy, 0u);
    auto *c = static_cast<Triple *>(dat__tmp(copy));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(c->parts[i], before.parts[i]);
        EXPECT_EQ(dat_valid_(c->parts[i]), 1);
    }
    Triple copied = *c;
    ASSERT_EQ(jux_free_(t), 1);
    for (Dat_hdl p : before.parts) EXPECT_EQ(dat_valid_(p), 0);
    for (Dat_hdl p : copied.parts) EXPECT_EQ(dat_valid_(p), 1);  // the copy's own
    ASSERT_EQ(jux_free_(copy), 1);
    for (Dat_hdl p : copied.parts) EXPECT_EQ(dat_valid_(p), 0);

    // A part that cannot be freed is reported; the others go all the same.
    Dat_hdl u = make_triple();
    Triple parts = *static_cast<Triple *>(dat__tmp(u));
    ASSERT_EQ(jux_free_(parts.parts[1]), 1);
    EXPECT_EQ(jux_free_(u), 0);
    EXPECT_EQ(dat_valid_(parts.parts[0]), 0);
    EXPECT_EQ(dat_valid_(parts.parts[2]), 0);
}

// An operation over Str64 and Str100: a Triple answers through its second
// slot, unless its first slot holds a served part.
int16_t seen_cap(void *rec, int32_t *out) {
    *out = (int32_t)jux::fixed_string_capacity(jux::head(rec)->typeval);
    g_self = jux::head(rec)->own;
    return 1;
}
jux::SingleOperation<int32_t *> CapFrame{"Cap", {JUX_TV_STR64, JUX_TV_STR100}, jux::common<seen_cap>()};

TEST_F(FrameTest, TheRememberedWayHoldsOnlyWhileThePartsInFrontAreTheSame) {
    Dat_hdl a = make_triple(), b = make_triple();
    auto *bt = static_cast<Triple *>(dat__tmp(b));
    std::swap(bt->parts[0], bt->parts[2]);  // b: a Str100 in front
    Dat_hdl a_second = static_cast<Triple *>(dat__tmp(a))->parts[1];
    Dat_hdl b_first = bt->parts[0];
    struct Step {
        Dat_hdl obj, part;
        int32_t cap;
    } steps[] = {
        {a, a_second, 64}, {a, a_second, 64}, {b, b_first, 100}, {a, a_second, 64}, {b, b_first, 100},
    };
    for (const Step &st : steps) {
        int32_t cap = 0;
        EXPECT_EQ(CapFrame(st.obj, &cap), 1);
        EXPECT_EQ(cap, st.cap);
        EXPECT_EQ(g_self, st.part);
    }
    jux_free_(a);
    jux_free_(b);
}

}  // namespace
