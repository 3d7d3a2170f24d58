// The ptr statement, the call trace, the debug listings, the free path and
// the free watch.
#include "jux_core_doubles.h"
#include "jux_frame.h"

#include "obj.h"

#include <gtest/gtest.h>

using namespace jux::testing;
using kalmic::testing::read_lines;

namespace {

// Runs the ptr check, the call trace, the listings and the free functions on real objects and
// compares what they leave behind: the debug log, the lines of "JuxTrace.txt" and the recorded
// boxes. The order inside a test matters, because log reports, boxes and hook calls add up until
// the test looks at them. Several tests steer the code through globals (the jux_trace_ switches,
// the root's nesting, the jux_zebfree array), others through the doubles' hooks() and boxes(). The
// text below repeats the message of jux_ptr_ word for word, so a change there must be made here
// too.
const char kBadPtr[] =
    "The object handle used in a ptr-statement was invalid. Detailed description  listed in DbgOut (please kill "
    "application)!";

class TraceTest : public CoreTest {};

// A matching typeval returns before the first log call, so the pointer is the one dat__tmp gives
// and no box is raised.
TEST_F(TraceTest, PtrOfTheExpectedClassIsSilent) {
    Dat_hdl s = str32();
    EXPECT_EQ(jux_ptr_(s, "Str32", JUX_TV_STR32, "x.m", 1), dat__tmp(s));
    EXPECT_TRUE(boxes().errors.empty());
    jux_free_(s);
}

// Without data jux_ptr_ cannot compare classes: it logs only "bad obj", sets the error and gives
// the null pointer back.
TEST_F(TraceTest, PtrOfAFreedHandleReportsAndGivesNull) {
    Dat_hdl s = str32();
    ASSERT_EQ(jux_free_(s), 1);
    EXPECT_EQ(jux_ptr_(s, "Str32", JUX_TV_STR32, "x.m", 7), nullptr);
    // Three lines are expected: the runtime's own complaint about the stale handle, the "bad obj"
    // line, and the error line with file, line and class.
    std::vector<std::string> tail = log_from("dat_free_() has already been called");
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[1], "bad obj:" + std::to_string((int32_t)s));
    EXPECT_EQ(tail[2], std::string("[x.m:7, Str32] ") + kBadPtr);
    EXPECT_EQ(boxes().errors, std::vector<std::string>{kBadPtr});
}

TEST_F(TraceTest, PtrOfAnotherClassListsBothClassesAndGivesTheData) {
    Dat_hdl s = str32();
    // 0x283A is 10298 = 40 * 256 + 58, while Str32 has 10268 = 40 * 256 + 28. The module is the
    // same and the class number differs, which is what the listing splits out. The data comes back
    // in spite of the error.
    EXPECT_EQ(jux_ptr_(s, "Button", 0x283A, "b.m", 12), dat__tmp(s));
    std::string d = std::to_string((int32_t)s);
    // dbg__long puts a colon between text and number, dbg__text a blank between its two texts.
    // That is why an empty line reads " " and each hint line ends in a blank.
    EXPECT_EQ(log_from("Bad ptr("), (std::vector<std::string>{
                                        "Bad ptr(Class, obj, objp) statement for obj:" + d,
                                        "obj typeval   :10268",
                                        "Class typeval :10298",
                                        " ",
                                        "obj class     : Str32",
                                        "Class class   : Button",
                                        " ",
                                        "obj module    :40",
                                        "Class module  :40",
                                        " ",
                                        "obj class nr  :28",
                                        "Class class nr:58",
                                        "This error can also occure if your C compiler ",
                                        "thinks that an '.h' file describing your classes ",
                                        "should still be valid while you have already edited ",
                                        "or compiled it by the Kalmic compiler. In that ",
                                        "case you should recompile the project with the C compiler! ",
                                        std::string("[b.m:12, Button] ") + kBadPtr,
                                    }));
    EXPECT_EQ(boxes().errors.size(), 1u);
    jux_free_(s);
}

TEST_F(TraceTest, TraceIsOffByDefaultAndWritesNothing) {
    Dat_hdl s = str32();
    EXPECT_EQ(jux_trace_("JuxDraw", s), 1);
    EXPECT_TRUE(trace().empty());
    jux_free_(s);
}

TEST_F(TraceTest, TraceLineOfANullHandle) {
    jux_trace_on = 1;
    // Handle 0 skips the class name lookup, so the line has no ".Class" part and ends in the bare
    // hex 0.
    EXPECT_EQ(jux_trace_("JuxDraw", 0), 1);
    // The line is in the file while the root keeps it open.
    EXPECT_EQ(read_lines("JuxTrace.txt"), std::vector<std::string>{"[JuxDraw] 0"});
    EXPECT_EQ(trace(), std::vector<std::string>{"[JuxDraw] 0"});
}

// A limit of 0 means no limit; otherwise a call is written while its depth is at most the limit.
// With limit 2, depth 3 is dropped and depth 2 is written.
TEST_F(TraceTest, DepthLimitLeavesOutDeeperCalls) {
    Dat_hdl s = str32();
    jux_trace_on = 1;
    struct Case {
        int16_t limit;
        int16_t depth;
        bool written;
    } cases[] = {
        {2, 3, false},
        {2, 2, true},
        {0, 3, true},
        {0, 0, true},
    };
    std::vector<std::string> expected;
    for (auto c : cases) {
        jux_trace_maxdepth = c.limit;
        jux_root.data->nesting = c.depth;
        EXPECT_EQ(jux_trace_("JuxDraw", s), 1);
        // The indent is three blanks for each level below the first: depth 2 gives 3 blanks, depth
        // 3 gives 6, and depths 0 and 1 give none.
        if (c.written)
            expected.push_back(std::string(3 * (c.depth > 1 ? c.depth - 1 : 0), ' ') + "[JuxDraw.Str32] " +
                               jux::hex(s));
    }
    // The depth was set by hand, so it goes back to 0 before other calls run.
    jux_root.data->nesting = 0;
    EXPECT_EQ(trace(), expected);
    jux_free_(s);
}

// The class name is looked up before the line is written, so a stale handle ends the call with 0
// and one report under "jux_trace_".
TEST_F(TraceTest, TraceOfAStaleHandleFails) {
    Dat_hdl s = str32();
    jux_free_(s);
    jux_trace_on = 1;
    EXPECT_EQ(jux_trace_("JuxDraw", s), 0);
    EXPECT_EQ(count_reports("jux_trace_"), 1);
}

// The hook runs after the trace line is written. JuxA gives two lines, JuxB one because the hook's
// text is empty, and JuxC still has its line although the failing hook turns the result into 0.
TEST_F(TraceTest, HookAddsItsLineAndItsFailureFailsTheTrace) {
    jux_trace_on = 1;
    jux_trace_hook_on = 1;
    hooks().trace_text = "from the hook";
    EXPECT_EQ(jux_trace_("JuxA", 0), 1);
    hooks().trace_text = "";
    EXPECT_EQ(jux_trace_("JuxB", 0), 1);
    hooks().trace_result = 0;
    EXPECT_EQ(jux_trace_("JuxC", 0), 0);
    EXPECT_EQ(hooks().trace_calls, 3);
    EXPECT_EQ(count_reports("jux_trace_"), 1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"[JuxA] 0", "from the hook", "[JuxB] 0", "[JuxC] 0"}));
}

// Both texts carry a blank of their own next to the one dbg__text adds, hence two blanks before
// "-- noobj" and before the colon. Handle 0 counts as success, not as an error.
TEST_F(TraceTest, DebugObjLines) {
    Dat_hdl s = str32();
    EXPECT_EQ(jux_debug_obj_(0), 1);
    EXPECT_EQ(jux_debug_obj_(s), 1);
    EXPECT_TRUE(has_line("object  -- noobj"));
    EXPECT_TRUE(has_line("Str32  : " + std::to_string((int32_t)s) + " --  0x" + jux::hex(s)));
    jux_free_(s);
}

// An empty list takes its own branch: no element count and no range, only the marker between start
// and end.
TEST_F(TraceTest, DebugListOfAnEmptyList) {
    Dat_hdl l = 0;
    ASSERT_EQ(obj_objsnew_(&l, 40), 1);
    EXPECT_EQ(jux_debug_list_(l, 0, 0), 1);
    std::string d = std::to_string((int32_t)l);
    EXPECT_EQ(log_from("##### START"),
              (std::vector<std::string>{"##### START OF LIST:" + d, "<empty list> ", "##### END OF LIST:" + d}));
    obj_objsfree_(l);
}

TEST_F(TraceTest, DebugListFromOneEntryToTheLast) {
    Dat_hdl l = 0;
    ASSERT_EQ(obj_objsnew_(&l, 40), 1);
    Dat_hdl a = str32(), b = str32(), c = str32();
    for (Dat_hdl h : {a, b, c}) ASSERT_EQ(obj_objsapp_fast_(l, h), 1);
    // Entries count from 0, and an end of 0 or less means the last entry: with three entries 0
    // becomes 2, so entries 1 and 2 are listed and a is left out.
    EXPECT_EQ(jux_debug_list_(l, 1, 0), 1);
    auto entry = [](int n, Dat_hdl h) {
        return "[" + std::to_string(n) + "] Str32 : " + std::to_string((int32_t)h) + " --  0x" + jux::hex(h);
    };
    std::string d = std::to_string((int32_t)l);
    EXPECT_EQ(log_from("##### START"),
              (std::vector<std::string>{"##### START OF LIST:" + d, "Number of Elements:3", "Listing from enr:1",
                                        "Listing to enr:2", entry(1, b), entry(2, c), "##### END OF LIST:" + d}));
    // Freeing the list does not free the objects in it, so they are freed one by one afterwards.
    obj_objsfree_(l);
    for (Dat_hdl h : {a, b, c}) jux_free_(h);
}

// The hook is asked before anything else happens, even for handle 0, and its refusal makes both
// free functions return 0. The report counts run on through the test, so the stale free at the end
// raises "jux_free_" from 1 to 2.
TEST_F(TraceTest, FreePathCallsTheHookFirst) {
    Dat_hdl s = str32();
    EXPECT_EQ(jux_free_(0), 1);
    EXPECT_EQ(hooks().gc_objects, std::vector<Dat_hdl>{0});
    hooks().gc_result = 0;
    EXPECT_EQ(jux_free_(s), 0);
    EXPECT_EQ(jux_free_f_(s), 0);
    EXPECT_EQ(dat_valid_(s), 1);  // the hook refused: nothing freed
    EXPECT_EQ(count_reports("jux_free_"), 1);
    EXPECT_EQ(count_reports("jux_free_f_"), 1);
    hooks().gc_result = 1;
    EXPECT_EQ(jux_free_f_(s), 1);
    EXPECT_EQ(dat_valid_(s), 0);
    EXPECT_EQ(jux_free_(s), 0);  // stale: the runtime reports
    EXPECT_EQ(count_reports("jux_free_"), 2);
}

TEST_F(TraceTest, FreeWatchAsksOnlyAboutWatchedHandles) {
    Dat_hdl s = str32(), t = str32();
    EXPECT_EQ(jux_zebfree_ask_(s), 0);  // empty watch: no question
    EXPECT_TRUE(boxes().questions.empty());
    // An entry pairs a handle with a typeval, and both must fit unless the typeval is 0. t is a
    // Str32, so this entry raises no question.
    jux_zebfree[0] = {t, JUX_TV_STR64};  // another class: not this one
    jux_zebfree[1] = {s, 0};             // any class
    // One answer for each question in turn; the answer becomes the result of jux_zebfree_ask_.
    boxes().answers = {1, 0};
    EXPECT_EQ(jux_zebfree_ask_(s), 1);
    EXPECT_EQ(jux_zebfree_ask_(s), 0);
    EXPECT_EQ(jux_zebfree_ask_(t), 0);
    ASSERT_EQ(boxes().questions.size(), 2u);
    // The number in the text is the array index counted from 0: s stands in entry 1.
    EXPECT_EQ(
        boxes().questions[0],
        "A free you want to inspect has been called. The object handle is '" + std::to_string((int32_t)s) +
            "'. It is the '1. element in the jux_zebfree array. This object is of class 'Str32'. Do you want "
            "to debug this object?");
    // The array is global and would otherwise keep naming handles that are freed next.
    jux_zebfree[0] = {};
    jux_zebfree[1] = {};
    jux_free_(s);
    jux_free_(t);
}

TEST_F(TraceTest, OwnerLookupAndSyscall) {
    Dat_hdl o = alloc(JUX_TV_OWNER);
    // 1234 is just a number, not an object made here: the lookup hands back the stored value as it
    // is. For handle 0 the lookup fails and gives 0.
    ASSERT_EQ(_N_Owner(o, 1234), o);
    EXPECT_EQ(jux_get_owner_(o), 1234u);
    EXPECT_EQ(jux_get_owner_(0), 0u);
    EXPECT_EQ(jux_syscall_(), 1);
    jux_free_(o);
}

}  // namespace
