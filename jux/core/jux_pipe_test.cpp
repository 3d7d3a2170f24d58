// Pipes and deferred operations.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jux::testing;

namespace {

// Drives a Pipe through the public push, pull, count and reset calls, then looks behind them at
// the list it keeps. Each test makes its own pipe, so nothing carries over between them. Two kinds
// of entry share that list: plain object handles from JuxPush and named operation records from
// JuxPushOperation, and the tests check how each pull treats them. An empty pipe is not an error:
// a pull succeeds and reports through its output that nothing came.
class PipeTest : public CoreTest {
protected:
    static Dat_hdl list_of(Dat_hdl pipe) { return static_cast<Jux_Pipe *>(dat__tmp(pipe))->list; }
    // Reads the record names in queue order without pulling, so a test can check what a selective
    // pull left behind and where.
    static std::vector<std::string> names(Dat_hdl pipe) {
        std::vector<std::string> out;
        jux::each(list_of(pipe), [&](Dat_hdl h) {
            out.push_back(static_cast<Jux_Operation *>(dat__tmp(h))->name);
            return jux::Walk::Next;
        });
        return out;
    }
    // The number lands in the record's value6, the field the tests tell records apart by; the
    // object argument is a plain 1. The assertion sits in a void helper, so a failure ends the
    // helper but not the calling test.
    static void queue(Dat_hdl pipe, const char *name, uintptr_t v6) {
        ASSERT_EQ(JuxPushOperation(pipe, name, 1, 0, 0, 0, 0, v6, 0), 1);
    }
};

TEST_F(PipeTest, FirstInFirstOut) {
    Dat_hdl p = make_pipe();
    Dat_hdl a = make_str("A"), b = make_str("B"), c = make_str("C");
    // The second push of b reports success although it adds nothing, and b keeps its first place:
    // the pulls below give a, b, c.
    for (Dat_hdl h : {a, b, c, b}) ASSERT_EQ(JuxPush(p, h), 1);
    EXPECT_EQ(count_of(list_of(p)), 3u);  // b queued once
    for (Dat_hdl h : {a, b, c}) {
        uint32_t got = 0;
        ASSERT_EQ(JuxPull(p, &got), 1);
        EXPECT_EQ(got, h);
    }
    // The 9 proves that a pull from an empty pipe writes 0 instead of leaving the variable alone.
    uint32_t got = 9;
    EXPECT_EQ(JuxPull(p, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(JuxPush(p, 0), 0);
    EXPECT_TRUE(logged("JuxPush", "Sorry, the_obj must be a valid object."));
}

TEST_F(PipeTest, OperationRecordsKeepTheArgumentOrder) {
    Dat_hdl p = make_pipe();
    Dat_hdl h = make_str("target");
    ASSERT_EQ(JuxPushOperation(p, "JuxUpdate", h, 1, 2, 3, 4, 5, 6), 1);
    // Eight characters longer than a record's name keeps: the pull below gives back the first 32.
    std::string forty(40, 'n');
    static const char texts[] = "a text the record carries";
    ASSERT_EQ(JuxPushOperation(p, forty.c_str(), h, (uintptr_t)texts, 0, 0, 0, 0, 0), 1);
    Jux_oprec r{};
    int16_t flag = 0;
    ASSERT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(r.name, "JuxUpdate");
    const uintptr_t got[] = {r.value1, r.value2, r.value3, r.value4, r.value5, r.value6, r.value7};
    // The record does not store the arguments in call order. After the object, the call passes 1
    // to 6; the third and fourth come back as value2 and value3, the first and second as value4
    // and value5, and the last two stay at the end.
    const uintptr_t want[] = {h, 3, 4, 1, 2, 5, 6};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << "value" << i + 1;
    ASSERT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_EQ(std::string(r.name), std::string(32, 'n'));
    EXPECT_EQ(reinterpret_cast<const char *>(r.value4), texts);  // a pointer comes back whole
    // Both records are gone by now, so the call still returns 1 and flag alone tells that no
    // record was delivered.
    ASSERT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(count_of(list_of(p)), 0u);
    // Pulling a record does not free the object it refers to.
    EXPECT_EQ(dat_valid_(h), 1);
}

TEST_F(PipeTest, SpecificOperations) {
    struct Case {
        const char *name;
        uint32_t value;
        int32_t count;
    };
    // A record counts when its name or its value matches, not only when both do. JuxUpdate with 7
    // gives 3: two records by name, and JuxSetLBoxObj by its 7. A value of 0 selects nothing,
    // since juxupdate with 0 gives 0 although one record holds 0; that case also shows that names
    // are compared with case.
    const Case cases[] = {
        {"JuxUpdate", 0, 2}, {"", 7, 2},          {"JuxSetLBoxObj", 7, 2},
        {"", 0, 0},          {"juxupdate", 0, 0}, {"JuxUpdate", 7, 3},
    };
    Dat_hdl p = make_pipe();
    queue(p, "JuxSetLBoxObj", 7);
    queue(p, "JuxUpdate", 7);
    queue(p, "JuxUpdate", 0);
    for (const Case &c : cases) {
        int32_t n = -1;
        EXPECT_EQ(JuxCountSpecificOperations(p, c.name, c.value, &n), 1);
        EXPECT_EQ(n, c.count) << c.name << " " << c.value;
    }
    Jux_oprec r{};
    int16_t flag = 9;
    // No match is a success with flag 0, and the list keeps its records and their order.
    EXPECT_EQ(JuxPullSpecificOperation(p, "JuxNothing", 3, &flag, &r), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(names(p), std::vector<std::string>({"JuxSetLBoxObj", "JuxUpdate", "JuxUpdate"}));
    // Two records hold a 7; the older one is taken.
    EXPECT_EQ(JuxPullSpecificOperation(p, "", 7, &flag, &r), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(r.name, "JuxSetLBoxObj");
    EXPECT_EQ(names(p), std::vector<std::string>({"JuxUpdate", "JuxUpdate"}));
}

TEST_F(PipeTest, ASpecificPullFromTheMiddle) {
    Dat_hdl p = make_pipe();
    queue(p, "first", 1);
    queue(p, "middle", 2);
    queue(p, "last", 3);
    Dat_hdl middle = 0;
    // Positions count from 0, so this is the second record. Its handle has to be fetched while it
    // is still queued, to check afterwards that the pull freed it.
    obj_elem_(list_of(p), 1, &middle);
    Jux_oprec r{};
    int16_t flag = 0;
    EXPECT_EQ(JuxPullSpecificOperation(p, "middle", 0, &flag, &r), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(r.value6, 2u);
    EXPECT_EQ(dat_valid_(middle), 0);
    EXPECT_EQ(names(p), std::vector<std::string>({"first", "last"}));
    // A plain pull then takes the oldest remaining record.
    EXPECT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_STREQ(r.name, "first");
    EXPECT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_STREQ(r.name, "last");
}

TEST_F(PipeTest, AQueuedObjectThatIsNoOperationIsRefusedAndStays) {
    Dat_hdl p = make_pipe();
    Dat_hdl foreign = make_fixed(32, "not an operation");
    queue(p, "JuxUpdate", 0);
    // JuxPush takes any valid object, so a pipe can hold entries that are no operation records.
    ASSERT_EQ(JuxPush(p, foreign), 1);
    queue(p, "JuxUpdate", 0);
    int32_t n = 0;
    // Counting steps over the foreign object and goes on to the record behind it, where pulling
    // stops at it.
    EXPECT_EQ(JuxCountSpecificOperations(p, "JuxUpdate", 0, &n), 1);
    EXPECT_EQ(n, 2);
    Jux_oprec r{};
    int16_t flag = 0;
    EXPECT_EQ(JuxPullOperation(p, &flag, &r), 1);
    // The Str32 at the head refuses the pull, with the ptr statement's
    // report, and stays at the head: the pipe is as it was.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(JuxPullOperation(p, &flag, &r), 0);
        // The successful pull before the loop set flag, so the refused one must have cleared it.
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(count_of(list_of(p)), 2u);
        Dat_hdl head = 0;
        ASSERT_EQ(obj_elem_(list_of(p), 0, &head), 1);
        EXPECT_EQ(head, foreign);
    }
    EXPECT_TRUE(logged("Operation",
                       "The object handle used in a ptr-statement was invalid. Detailed description  "
                       "listed in DbgOut (please kill application)!"));
    EXPECT_EQ(dat_valid_(foreign), 1);  // nothing was freed
    EXPECT_EQ(text_of(foreign), "not an operation");
    // A plain pull takes it out; then the operation behind it comes.
    uint32_t got = 0;
    // JuxPull hands out the bare handle without asking for its class, which is what unblocks the
    // pipe.
    EXPECT_EQ(JuxPull(p, &got), 1);
    EXPECT_EQ(got, foreign);
    EXPECT_EQ(JuxPullOperation(p, &flag, &r), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(r.name, "JuxUpdate");
    // A handle that is no pipe at all.
    EXPECT_EQ(JuxPushOperation(foreign, "x", 1, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(PipeTest, ResetForgetsOrFreesTheContents) {
    // With 0 the pipe forgets its objects and they stay valid; with 1 the reset frees them. Both
    // ways the list itself survives, and the pull at the end finds an ordinary empty pipe.
    for (int16_t owns : {0, 1}) {
        Dat_hdl p = make_pipe(owns);
        Dat_hdl a = make_str("a"), b = make_str("b");
        ASSERT_EQ(JuxPush(p, a), 1);
        ASSERT_EQ(JuxPush(p, b), 1);
        EXPECT_EQ(JuxReset(p), 1);
        EXPECT_EQ(count_of(list_of(p)), 0u);
        EXPECT_EQ(dat_valid_(a), owns ? 0 : 1);
        EXPECT_EQ(dat_valid_(b), owns ? 0 : 1);
        uint32_t got = 9;
        EXPECT_EQ(JuxPull(p, &got), 1);
        EXPECT_EQ(got, 0u);
    }
}

}  // namespace
