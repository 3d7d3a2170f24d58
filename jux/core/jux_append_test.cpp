// Generic append and element access.
#include "jux_ops_testing.h"

#include <gtest/gtest.h>

using namespace jux::testing;

namespace {

class AppendTest : public CoreTest {
protected:
    static Jux_Lst *rec(Dat_hdl l) { return static_cast<Jux_Lst *>(dat__tmp(l)); }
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
    EXPECT_EQ(JuxApp(l, a), 1);
    EXPECT_EQ(elems(l), 1);
    EXPECT_EQ(JuxAppF(l, a), 1);
    EXPECT_EQ(elems(l), 2);
    EXPECT_EQ(JuxApp(make_str("x"), a), 0);
}

TEST_F(AppendTest, ElementsByPosition) {
    Dat_hdl l = make_lst();
    Dat_hdl objs[3] = {make_str("a"), make_str("b"), make_str("c")};
    for (Dat_hdl h : objs) ASSERT_EQ(JuxAppF(l, h), 1);
    struct Case { int32_t pos; Dat_hdl want; };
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
    rec(l)->enr = 4;
    EXPECT_EQ(JuxCurElem(l, &out, &flag), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(rec(l)->enr, 4);
    Dat_hdl objs[3] = {make_str("a"), make_str("b"), make_str("c")};
    for (Dat_hdl h : objs) ASSERT_EQ(JuxAppF(l, h), 1);
    struct Case { int32_t enr; Dat_hdl want; int16_t flag; int32_t after; };
    const Case cases[] = {{-1, objs[2], 1, 2}, {1, objs[1], 0, 1}, {7, objs[2], 1, 2}, {-5, 0, 0, -5}};
    for (const Case &c : cases) {
        rec(l)->enr = c.enr;
        EXPECT_EQ(JuxCurElem(l, &out, &flag), 1);
        EXPECT_EQ(out, c.want) << c.enr;
        EXPECT_EQ(flag, c.flag) << c.enr;
        EXPECT_EQ(rec(l)->enr, c.after) << c.enr;
    }
}

}  // namespace
