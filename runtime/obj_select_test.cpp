// The dispatch search of generated operations with its record of the last
// result: the record gives the same object or part again only while the
// object's class and the parts in front of the remembered one are the
// same; anything else is searched, and reported, as without it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalmic.h"
#include "kalmic_testing.h"

namespace {

int16_t free_fn(void *data) { return obj__freeparts(data); }
int16_t clone_fn(Dat_hdl n, Dat_hdl, void *data) {
    OBJ__HDR(data)->own = n;
    return obj__cloneparts(data);
}

// A class with the given part slots (the slot typevals name the slots; the
// part objects in them may be of other classes, as a Text's string part).
struct Cls {
    uint16_t tv;
    std::vector<int16_t> parents;
    int16_t registered = 0;
    std::string name;
    Cls(uint16_t t, std::vector<int16_t> p, const char *n) : tv(t), parents(std::move(p)), name(n) {
        parents.push_back(-1);
    }
    Dat_hdl make(std::vector<Dat_hdl> parts = {}) {
        uint16_t n = (uint16_t)(parents.size() - 1);
        uint16_t size = (uint16_t)(sizeof(Obj_header) + 4 * (n + 1) + 4);
        Dat_hdl h = dat__new(size, DAT_MARK_DATA, nullptr);
        if (!obj__construct(h, &registered, parents.data(), tv, free_fn, clone_fn, name.c_str(), size, n, 0,
                            nullptr, nullptr, nullptr))
            return 0;
        for (size_t i = 0; i < parts.size(); i++) OBJ__PARTS(dat__tmp(h))[i] = parts[i];
        return h;
    }
};

class Select : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        obj__config(1, 45);
        ASSERT_EQ(obj_initall_(), 1);
    }
    void TearDown() override {
        obj_uninitall_();
        TempDirTest::TearDown();
    }
    // One call's search with the operation's record.
    int16_t search(Dat_hdl *obj) {
        Obj_selmemo *m = &memo;
        return obj__select_fast("Op", obj, cl, mod, &m);
    }
    size_t log_count(const std::string &text) {
        std::string s = kalmic::testing::read_file("dbgout.txt");
        size_t n = 0;
        for (size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + 1)) n++;
        return n;
    }

    // Holder: a first slot whose part is a Plain or a Served, then a
    // Widget.  The operation serves Served and Widget.
    Cls holder{0x2810, {0x2811, 0x2812}, "_N_Holder"};
    Cls plain{0x2813, {}, "_N_Plain"};
    Cls served{0x2814, {}, "_N_Served"};
    Cls widget{0x2812, {}, "_N_Widget"};
    int16_t classes[3] = {0x2814, 0x2812, -1};
    int16_t *cl[1] = {classes};
    int16_t mod[2] = {40, -1};
    Obj_selmemo memo{};
};

TEST_F(Select, TheRecordFollowsThePartsInFrontOfTheRememberedOne) {
    Dat_hdl w1 = widget.make(), w2 = widget.make(), w3 = widget.make();
    Dat_hdl a = holder.make({plain.make(), w1});
    Dat_hdl b = holder.make({served.make(), w2});  // its first part is served
    Dat_hdl c = holder.make({0, w3});              // an empty first slot
    Dat_hdl b_first = OBJ__PARTS(dat__tmp(b))[0];
    struct Step {
        Dat_hdl obj;
        Dat_hdl expect;
    } steps[] = {{a, w1}, {a, w1}, {b, b_first}, {b, b_first}, {a, w1}, {c, w3}, {a, w1}, {c, w3}};
    for (const Step &s : steps) {
        Dat_hdl h = s.obj;
        EXPECT_EQ(search(&h), 40);
        EXPECT_EQ(h, s.expect) << std::hex << s.obj;
    }
    // The own class: the object itself, again and again.
    Dat_hdl own = served.make();
    for (int i = 0; i < 2; i++) {
        Dat_hdl h = own;
        EXPECT_EQ(search(&h), 40);
        EXPECT_EQ(h, own);
    }
}

TEST_F(Select, AClassFoundDeeperIsSearchedEveryTime) {
    // Outer's one part is a Holder, whose Widget is served: two levels.
    Cls outer{0x2815, {0x2810}, "_N_Outer"};
    Dat_hdl w1 = widget.make(), w2 = widget.make();
    Dat_hdl o1 = outer.make({holder.make({plain.make(), w1})});
    Dat_hdl o2 = outer.make({holder.make({plain.make(), w2})});
    Dat_hdl o3 = outer.make({served.make()});  // now the first level serves
    Dat_hdl o3_first = OBJ__PARTS(dat__tmp(o3))[0];
    struct Step {
        Dat_hdl obj, expect;
    } steps[] = {{o1, w1}, {o1, w1}, {o2, w2}, {o3, o3_first}, {o1, w1}, {o3, o3_first}};
    for (const Step &s : steps) {
        Dat_hdl h = s.obj;
        EXPECT_EQ(search(&h), 40);
        EXPECT_EQ(h, s.expect);
    }
}

TEST_F(Select, AStalePartIsReportedOnceAsWithoutTheRecord) {
    Dat_hdl w = widget.make(), p = plain.make();
    Dat_hdl a = holder.make({p, w});
    Dat_hdl h = a;
    ASSERT_EQ(search(&h), 40);
    ASSERT_EQ(h, w);
    ASSERT_EQ(obj_free_(w), 1);
    for (int i = 1; i <= 2; i++) {
        h = a;
        EXPECT_EQ(search(&h), -1);
        EXPECT_EQ(log_count("dat_free_() has already been called for this dat!"), (size_t)i);
    }
    // A new Widget in the slot is found again.
    Dat_hdl w2 = widget.make();
    OBJ__PARTS(dat__tmp(a))[1] = w2;
    h = a;
    EXPECT_EQ(search(&h), 40);
    EXPECT_EQ(h, w2);
}

}  // namespace
