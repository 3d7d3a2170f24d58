// Generic append and element access.
#include "jux_ops_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace jux::testing;

namespace {

// The helpers reach under the public calls: the tests check the returned handle and also the
// position a Lst record keeps.
class AppendTest : public CoreTest {
protected:
    // Gives the Lst record behind the handle, so a test can plant a current position in enr and
    // read it back. The tests fetch the pointer anew for each access and don't hold it across
    // calls.
    static Jux_Lst *rec(Dat_hdl l) { return static_cast<Jux_Lst *>(dat__tmp(l)); }
    // The count starts at -1, which no list can have, so a refused JuxElems also shows up in the
    // caller's comparison.
    static int32_t elems(Dat_hdl c) {
        int32_t n = -1;
        EXPECT_EQ(JuxElems(c, &n), 1);
        return n;
    }
};

TEST_F(AppendTest, AppAndAppF) {
    Dat_hdl l = make_lst();
    Dat_hdl a = make_str("a");
    EXPECT_EQ(JuxApp(l, a), 1);
    // Appending the same object again succeeds but adds nothing, so the count stays at 1; JuxAppF
    // below does add the duplicate and brings it to 2.
    EXPECT_EQ(JuxApp(l, a), 1);
    EXPECT_EQ(elems(l), 1);
    EXPECT_EQ(JuxAppF(l, a), 1);
    EXPECT_EQ(elems(l), 2);
    // A String has no entry in JuxApp's table of classes, so the call is refused with 0.
    EXPECT_EQ(JuxApp(make_str("x"), a), 0);
}

TEST_F(AppendTest, ElementsByPosition) {
    Dat_hdl l = make_lst();
    Dat_hdl objs[3] = {make_str("a"), make_str("b"), make_str("c")};
    for (Dat_hdl h : objs) ASSERT_EQ(JuxAppF(l, h), 1);
    struct Case {
        int32_t pos;
        Dat_hdl want;
    };
    // A position outside 0 .. 2 is no error: the call still returns 1 and hands out handle 0.
    // Starting out at 99 proves that this 0 was written.
    const Case cases[] = {{0, objs[0]}, {2, objs[2]}, {-1, 0}, {3, 0}};
    for (const Case &c : cases) {
        Dat_hdl out = 99;
        EXPECT_EQ(JuxElem(l, c.pos, &out), 1);
        EXPECT_EQ(out, c.want) << c.pos;
    }
}

TEST_F(AppendTest, CurElemMovesAnIndexOutsideTheList) {
    Dat_hdl l = make_lst();
    Dat_hdl out = 9;
    int16_t flag = 9;
    // With no elements the call returns before it corrects the position, so enr keeps its 4 and
    // the flag is 0.
    rec(l)->enr = 4;
    EXPECT_EQ(JuxCurElem(l, &out, &flag), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(rec(l)->enr, 4);
    Dat_hdl objs[3] = {make_str("a"), make_str("b"), make_str("c")};
    for (Dat_hdl h : objs) ASSERT_EQ(JuxAppF(l, h), 1);
    struct Case {
        int32_t enr;
        Dat_hdl want;
        int16_t flag;
        int32_t after;
    };
    // With three elements, -1 and 7 both move to index 2 and set the flag. Only -1 is special
    // among the negatives: -5 is left in place and yields handle 0 with the flag clear.
    const Case cases[] = {{-1, objs[2], 1, 2}, {1, objs[1], 0, 1}, {7, objs[2], 1, 2}, {-5, 0, 0, -5}};
    for (const Case &c : cases) {
        rec(l)->enr = c.enr;
        EXPECT_EQ(JuxCurElem(l, &out, &flag), 1);
        EXPECT_EQ(out, c.want) << c.enr;
        EXPECT_EQ(flag, c.flag) << c.enr;
        EXPECT_EQ(rec(l)->enr, c.after) << c.enr;
    }
}

// Every operation of the collections with a handle of a freed object:
// refused, nothing written.
TEST_F(AppendTest, EveryOperationRefusesAStaleHandle) {
    Dat_hdl h = make_str("gone");
    ASSERT_EQ(jux_free_(h), 1);
    // The outputs start at 7 so that a write by a refused operation can be seen after the loop.
    uint32_t u = 7;
    int32_t i = 7;
    int16_t f = 7;
    Dat_hdl d = 7;
    Jux_pos pos{};
    Jux_oprec rec{};
    char buf[8] = "";
    Jux_bounds b{};
    const std::vector<std::function<int16_t()>> ops = {
        [&] { return JuxGetRef(h, &u); },
        [&] { return JuxSetOpt(h, 1); },
        [&] { return JuxEquStr(h, "x", &f); },
        [&] { return JuxEqual(h, h, &f); },
        [&] { return JuxGetLen(h, &i); },
        [&] { return JuxGetStr(h, buf); },
        [&] { return JuxClr(h); },
        [&] { return JuxSetStr(h, "x"); },
        [&] { return JuxAssign(h, h); },
        [&] { return JuxConcat(h, h); },
        [&] { return JuxInsString(h, 0, "x"); },
        [&] { return JuxCompact(h); },
        [&] { return JuxExchange(h, h, h); },
        [&] { return JuxGetUsedBytes(h, &i); },
        [&] { return JuxSetSize(h, 4); },
        [&] { return JuxGetSizeEff(h, &b); },
        [&] { return JuxPush(h, 1); },
        [&] { return JuxPull(h, &u); },
        [&] { return JuxPushUnique(h, 1, &f); },
        [&] { return JuxDelete(h, &pos, &f); },
        [&] { return JuxFirst(h, &pos, &f); },
        [&] { return JuxGet(h, &pos, &u); },
        [&] { return JuxSet(h, &pos, 1); },
        [&] { return JuxFind(h, 1, &pos, &f); },
        [&] { return JuxPushOperation(h, "x", 1, 0, 0, 0, 0, 0, 0); },
        [&] { return JuxPullOperation(h, &f, &rec); },
        [&] { return JuxCountSpecificOperations(h, "x", 0, &i); },
        [&] { return JuxEmpty(h); },
        [&] { return JuxIn(h, h); },
        [&] { return JuxTrashIn(h, h); },
        [&] { return JuxEmptyClass(h, 1); },
        [&] { return JuxCreateGlobal(h, "x", h); },
        [&] { return JuxGetGlobal(h, "x", &d); },
        [&] { return JuxFreeGlobal(h, "x"); },
        [&] { return JuxApp(h, h); },
        [&] { return JuxCurElem(h, &d, &f); },
        [&] { return JuxElems(h, &i); },
        [&] { return JuxElem(h, 0, &d); },
        [&] { return JuxReset(h); },
        [&] { return JuxClear(h); },
        [&] { return JuxFindString(h, "x", 0, &i, &f); },
    };
    // A failure prints k, the index of the operation in the list above, counted from 0.
    for (size_t k = 0; k < ops.size(); ++k) EXPECT_EQ(ops[k](), 0) << k;
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(d, 7u);
    // This accessor returns a pointer instead of a status, so it can't join the list and is
    // checked separately.
    EXPECT_EQ(jux_cloneattrobj_flags_(h), nullptr);
}

}  // namespace
