// Every property operation built so far, one row each, against the frame:
// every output preset to a marker, a null handle gives 1 and leaves the
// markers; a core Stack (no class or part any of them serves) gives 0,
// leaves the markers and writes the selection's one report; with the trace
// on, the call's first trace line names the operation.
#include "jux_ops_testing.h"

#include "jux_props.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace jux::testing;

namespace {

// One sink for the output arguments of the rows, grouped by type. A row passes addresses inside
// it, so one comparison of the whole struct shows whether a call wrote anything. A row may use a
// member twice, as JuxGetLBoxObj2 does with h[0] and h[1], because these tests expect no write at
// all.
struct Out {
    int16_t s[4];
    uint16_t u16;
    uint8_t u8;
    int32_t l[2];
    uint32_t u32;
    Dat_hdl h[2];
    // An array of one element, so that m.b passes as a pointer without an address operator.
    Jux_bounds b[1];
    char text[16];
    Jux_colorval val[1];
};

// The function pointer has the same type for every operation, although their argument lists
// differ: the lambda behind it supplies the remaining arguments. The name must be spelled exactly
// as the operation reports itself, since two tests look for it in the output.
struct Row {
    const char *name;
    int16_t (*call)(Dat_hdl obj, Out &m);
};

// ROW(JuxGetMax, &m.l[0]) becomes the pair "JuxGetMax" and a lambda that returns JuxGetMax(o,
// &m.l[0]). The arguments are evaluated inside the lambda, so they have to use its parameter name
// m. The ## drops the comma when there are no further arguments, as for JuxRedrawTitle, and rows
// that pass only inputs leave m unused.
#define ROW(op, ...)                                                                             \
    {                                                                                            \
#op, [](Dat_hdl o, [[maybe_unused]] Out & m) -> int16_t { return op(o, ##__VA_ARGS__); } \
    }

// At namespace scope the lambdas can name it without a capture; a lambda with a capture would not
// convert to the function pointer in Row.
const Jux_bounds kB = {1, 2, 3, 4};

// The input values are mere fillers, since the tests use only a null handle or a Stack, which none
// of these operations serves. In a new row, point each output into m: a write to any other place
// would escape the check of the markers.
const Row kRows[] = {
    // Bounds and sizes
    ROW(JuxGetBoundsFrame, m.b),
    ROW(JuxGetBounds, m.b),
    ROW(JuxSetBoundsUpdate, kB),
    ROW(JuxGetBoundsUpdate, m.b),
    ROW(JuxSetBoundsXYNoUpd, kB, 1, 2),
    ROW(JuxSetBoundsXY, kB, 1, 2),
    ROW(JuxSetBounds, kB),
    ROW(JuxSetBoundsNoUpd, kB),
    ROW(JuxSetMinSize, 1, 2),
    ROW(JuxSetMaxSize, 1, 2),
    ROW(JuxGetMaxSize, &m.l[0], &m.l[1]),
    ROW(JuxSetMax, 1),
    ROW(JuxGetMax, &m.l[0]),
    ROW(JuxSetUpdPriority, 1),
    ROW(JuxGetUpdPriority, &m.s[0]),
    // Values, states and fonts
    ROW(JuxGetValue, &m.l[0]),
    ROW(JuxGetValueH, &m.l[0]),
    ROW(JuxGetState, &m.u8),
    ROW(JuxGetUState, &m.s[0], &m.s[1]),
    ROW(JuxSetFont, 0),
    ROW(JuxGetFont, &m.h[0]),
    // List-box options and object lists
    ROW(JuxSetAutoDeselCol, 1),
    ROW(JuxGetAutoDeselCol, &m.s[0]),
    ROW(JuxSetAutoDeselLBox, 1),
    ROW(JuxGetAutoDeselLBox, &m.s[0]),
    ROW(JuxSetAutoExtSel, 1),
    ROW(JuxGetAutoExtSel, &m.s[0]),
    ROW(JuxSetLongSel, 1),
    ROW(JuxGetLongSel, &m.s[0]),
    ROW(JuxSetMultiCol, 1),
    ROW(JuxGetMultiCol, &m.s[0]),
    ROW(JuxSetMultiSel, 1),
    ROW(JuxGetMultiSel, &m.s[0]),
    ROW(JuxSetStyleBW, 1),
    ROW(JuxGetStyleBW, &m.s[0]),
    ROW(JuxRedrawTitle),
    ROW(JuxGetList, &m.h[0]),
    ROW(JuxGetLst, &m.h[0]),
    ROW(JuxClrLst),
    ROW(JuxFreeLstObjs),
    ROW(JuxFreeLstObjsFast),
    ROW(JuxGetEnr, &m.l[0]),
    ROW(JuxSetEnr, 1),
    ROW(JuxFindObj, 0, &m.l[0]),
    ROW(JuxGetColumn, 0, &m.h[0]),
    ROW(JuxGetSBars, &m.h[0], &m.h[1]),
    ROW(JuxGetHPos, &m.l[0]),
    // List-box cells and selection queries
    ROW(JuxGetLBoxObj, 0, 0, &m.h[0], &m.u32, &m.h[1], &m.s[0], &m.s[1]),
    ROW(JuxGetLBoxObj2, 0, 0, &m.h[0], &m.u32, &m.h[1], &m.h[0], &m.h[1], &m.s[0], &m.s[1]),
    ROW(JuxSetLBoxObj, 0, 0, 0, 0, 1, 0, &m.s[0]),
    ROW(JuxSetLBoxObj2, 0, 0, 0, 0, 0, 0, 1, 0, 1, &m.s[0]),
    ROW(JuxGetTheObjByXY, 0, 0, &m.h[0]),
    ROW(JuxGetTheObj, &m.h[0]),
    ROW(JuxSetTheObj, 0),
    ROW(JuxGetSelXY, &m.l[0], &m.l[1], &m.s[0]),
    ROW(JuxGetSelObj, &m.h[0]),
    ROW(JuxGetSelStr, &m.h[0], m.text, (int32_t)sizeof m.text),
    // Window relations and native handles
    ROW(JuxGetEnabled, &m.s[0]),
    ROW(JuxGetIsMain, &m.s[0]),
    ROW(JuxGetHwndFrame, &m.u16),
    ROW(JuxGetHwnd, &m.u16),
    ROW(JuxSetHwnd, 1),
    ROW(JuxGetWindowObj, 1, &m.h[0]),
    ROW(JuxGetHdl, &m.u32),
    ROW(JuxGetSBar, &m.h[0]),
    ROW(JuxGetWindow, &m.h[0]),
    ROW(JuxGetWindowGroup, &m.h[0]),
    ROW(JuxSetRange, 0, 10),
    ROW(JuxGetRange, &m.l[0], &m.l[1]),
    // The Widget part and the open pop-up
    ROW(JuxGetWidget, &m.h[0]),
    ROW(JuxSetActive, 1),
    ROW(JuxIsInternal, &m.s[0]),
    ROW(JuxSetMultiDraw, kB, 1),
    ROW(JuxGetMultiDraw, m.b, &m.s[0]),
    // Dimming, look, focus flags and frames, colours, the background flag
    ROW(JuxGetDimmed, &m.s[0]),
    ROW(JuxGetLook, &m.u8),
    ROW(JuxSetLook, 1),
    ROW(JuxGetGetFocus, &m.s[0]),
    ROW(JuxGetSetFocus, &m.s[0]),
    ROW(JuxSetSetFocus, 1),
    ROW(JuxIsColor, &m.s[0]),
    ROW(JuxSetBW, 1),
    ROW(JuxGetDrawBkGrnd, &m.s[0]),
    ROW(JuxSetDrawBkGrnd, 1),
    ROW(JuxSetBoundsFocus, kB, 1),
    ROW(JuxGetBoundsFocus, m.b, &m.s[0]),
    ROW(JuxSetBoundsTxtFocus, kB, 1, 2, 1),
    ROW(JuxGetBoundsTxtFocus, m.b, &m.s[0], &m.s[1], &m.s[2]),
    ROW(JuxSetColor, 0),
    ROW(JuxGetColor, &m.h[0]),
    // Owners, partners, groups and the searches through them
    ROW(JuxSetOwner, 0),
    ROW(JuxGetOwner, &m.h[0]),
    ROW(JuxSetPartner, 0, 0),
    ROW(JuxGetPartner, &m.h[0]),
    ROW(JuxConnect, 0),
    ROW(JuxSetFree, 1),
    ROW(JuxGetFree, &m.s[0]),
    ROW(JuxGetCtrlGroup, &m.h[0], 0),
    ROW(JuxGetParentCtrlGroup, &m.h[0]),
    ROW(JuxGetScrollGroup, &m.h[0]),
    ROW(JuxSetClipping, 1),
    ROW(JuxFindHdl, 1, 1, &m.h[0]),
    ROW(JuxFindClass, JUX_TV_WIDGET, 0),
    ROW(JuxSetSelMode, 1),
    ROW(JuxGetSelMode, &m.u8),
    ROW(JuxSetAbortMD, 1),
    ROW(JuxGetDocument, &m.h[0]),
    ROW(JuxSetPitch, 1, 2),
    ROW(JuxGetPitch, &m.s[0], &m.s[1]),
    ROW(JuxSetMenuBar, 0),
    ROW(JuxGetMenuBar, &m.h[0]),
    ROW(JuxGetId, &m.l[0]),
    // Dimming
    ROW(JuxSetDimmed, 1),
    ROW(JuxSetDimmedNoUpd, 1),
    ROW(JuxSetDimmedById, "ID-X", 1),
    // Values and states
    ROW(JuxSetValue, 1),
    ROW(JuxSetValueV, 1),
    ROW(JuxSetValueH, 1),
    ROW(JuxGetValueV, &m.l[0]),
    ROW(JuxSetState, 1),
    ROW(JuxSetUState, 1),
    ROW(JuxGetHScrollBar, &m.h[0]),
    ROW(JuxGetVScrollBar, &m.h[0]),
    ROW(JuxGetDefaultValue, &m.l[0]),
    ROW(JuxSetDefaultValue, 1),
    ROW(JuxSetThumbSize, 1),
    // Texts and steps
    ROW(JuxGetText, 10, m.text, &m.l[0]),
    ROW(JuxSetText, "x"),
    ROW(JuxSetStep, 1, 2),
    ROW(JuxGetStep, &m.l[0], &m.l[1]),
    // Colours
    ROW(JuxGetColorVal, m.val),
    ROW(JuxSetColorVal, 1, 2, 3),
    ROW(JuxSetColorValOS2, 1),
    ROW(JuxSetColorShadow, 0),
    ROW(JuxGetColorShadow, &m.h[0]),
    ROW(JuxSetBackgrnd, 0),
    ROW(JuxGetBackgrnd, &m.h[0]),
    // Fonts and quick drawing
    ROW(JuxGetHeight, &m.s[0]),
    ROW(JuxSetQuick, 1),
    ROW(JuxGetQuick, &m.s[0]),
    // Default object, look and focus
    ROW(JuxSetDefaultObj, 0),
    ROW(JuxGetDefaultObj, &m.h[0]),
    ROW(JuxSetGetFocus, 1),
    // Dirty flags
    ROW(JuxSetDirty),
    ROW(JuxClrDirty),
    ROW(JuxGetDirty, &m.s[0]),
    // Visibility
    ROW(JuxSetVisible, 1),
    ROW(JuxSetVisibleExcept, 0, 1),
    ROW(JuxGetVisible, &m.s[0]),
    ROW(JuxSetWantToBeVisible, 1),
    ROW(JuxGetWantToBeVisible, &m.s[0]),
    // Colours and focus frames
    ROW(JuxSetColor, 0),
    ROW(JuxGetColor, &m.h[0]),
    ROW(JuxSetBoundsFocus, kB, 1),
    ROW(JuxGetBoundsFocus, m.b, &m.s[0]),
    ROW(JuxSetBoundsTxtFocus, kB, 1, 2, 1),
    ROW(JuxGetBoundsTxtFocus, m.b, &m.s[0], &m.s[1], &m.s[2]),
};

// Fills the object byte by byte, padding included, so that intact can compare it with memcmp; Out
// must therefore stay a plain struct without constructors or owning members. The marker is not
// zero, so an operation that clears its output is noticed too: an int16_t starts as 0xA5A5, and
// storing 0 there changes it.
Out marked() {
    Out m;
    std::memset(&m, 0xA5, sizeof m);
    return m;
}
// Compares with a freshly marked object rather than a list of expected members, so a write to the
// wrong member is found as well as one to the right member.
bool intact(const Out &m) {
    Out ref = marked();
    return std::memcmp(&m, &ref, sizeof m) == 0;
}

// The test framework builds a new fixture for each test, so each test has its own Stack, while all
// rows within one test share it.
class Inventory : public CoreTest {
protected:
    // The base class goes first, then the doubles, and only then the object, so that the Stack is
    // created with the doubles already in place.
    void SetUp() override {
        CoreTest::SetUp();
        install_doubles();
        stack_ = make_stack();
        // A fatal failure here keeps the test body from running, so no row is ever called with a
        // handle that is 0 by accident; TearDown still runs.
        ASSERT_NE(stack_, 0u);
    }
    void TearDown() override {
        // Switched off first, so that freeing the Stack and the base class's own teardown add
        // nothing to the trace.
        jux_trace_on = 0;
        jux_free_(stack_);
        CoreTest::TearDown();
    }
    Dat_hdl stack_ = 0;
};

TEST_F(Inventory, ANullHandleGivesOneAndLeavesTheOutputs) {
    for (const Row &r : kRows) {
        Out m = marked();
        // Counted afresh for each row, because the log may already hold lines and only those added
        // by this call matter.
        size_t lines = log_lines().size();
        // The checks do not stop the loop: one run lists every row that fails, and the name after
        // each check tells which one it was.
        EXPECT_EQ(r.call(0, m), 1) << r.name;
        EXPECT_TRUE(intact(m)) << r.name;
        EXPECT_EQ(log_lines().size(), lines) << r.name;
    }
}

TEST_F(Inventory, AnObjectNoneOfThemServesGivesZeroAndTheSelectionsReportOnly) {
    for (const Row &r : kRows) {
        Out m = marked();
        size_t lines = log_lines().size();
        EXPECT_EQ(r.call(stack_, m), 0) << r.name;
        EXPECT_TRUE(intact(m)) << r.name;
        std::vector<std::string> now = log_lines();
        // This one must be fatal: back() below needs at least one line, and with a different count
        // the last line might not be the report of this call. The rows after a failing one are
        // then not tried.
        ASSERT_EQ(now.size(), lines + 1) << r.name;
        const std::string &l = now.back();
        const std::string tail = ") is not supported!";
        // The length is tested first because the subtraction is unsigned: for a line shorter than
        // the 19 characters of the tail it would wrap round to a huge start position.
        EXPECT_TRUE(l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) << l;
        // The delimiters on both sides make the match exact. Without the closing bracket,
        // JuxSetBounds would also be found in a report that names JuxSetBoundsXY.
        EXPECT_NE(l.find(std::string(", ") + r.name + "] "), std::string::npos) << l;
    }
}

TEST_F(Inventory, TheFirstTraceLineOfACallNamesTheOperation) {
    // Built once, since the class name and the handle are the same for all rows; a full line reads
    // like "[JuxGetMax.Stack] " followed by the handle in hex.
    const std::string expected_tail = ".Stack] " + jux::hex(stack_);
    for (const Row &r : kRows) {
        // The length before the call marks where its own lines will begin. The trace file may only
        // grow in between: substr throws if the start lies beyond the end.
        size_t before = kalmic::testing::read_file("JuxTrace.txt").size();
        Out m = marked();
        // Tracing is on for this one call only, so the first line added belongs to the operation
        // itself. Its result is ignored here.
        jux_trace_on = 1;
        r.call(stack_, m);
        jux_trace_on = 0;
        std::string added = kalmic::testing::read_file("JuxTrace.txt").substr(before);
        // Without a newline find gives npos and the whole addition is taken; if nothing was
        // written, first is empty and the comparison fails in the normal way.
        std::string first = added.substr(0, added.find('\n'));
        EXPECT_EQ(first, std::string("[") + r.name + expected_tail) << r.name;
    }
}

}  // namespace
