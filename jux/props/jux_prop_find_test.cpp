// Finding objects, groups, owners and partners: the Owner part, a control
// connected with a menu item, the group that holds a control, the
// searches by native handle and by class, and the small flags.
#include "jux_props_fixtures.h"

using namespace jux::testing;

namespace {

using FindTest = PropsTest;

// Goes from the handle to the object, then through its JUX_TV_OWNER slot to the part itself. The
// tests need this for partner_kind, which JuxGetPartner does not return.
Jux_Owner *owner_part(Dat_hdl obj) {
    return static_cast<Jux_Owner *>(dat__tmp(*jux::part_slot(dat__tmp(obj), JUX_TV_OWNER)));
}

TEST_F(FindTest, TheOwnerPartKeepsOwnerPartnerAndFreeFlag) {
    Dat_hdl b = button(0, {1, 2, 3, 4});
    Dat_hdl out = 0;
    ASSERT_EQ(JuxGetOwner(b, &out), 1);
    EXPECT_EQ(out, window_);
    // set_owner stores the number without looking it up, so a made-up handle comes back unchanged.
    // The real owner is put back below.
    ASSERT_EQ(JuxSetOwner(b, 0x1234), 1);
    ASSERT_EQ(JuxGetOwner(b, &out), 1);
    EXPECT_EQ(out, 0x1234u);
    ASSERT_EQ(JuxSetOwner(b, window_), 1);
    ASSERT_EQ(JuxSetPartner(b, 0x99, 3), 1);
    ASSERT_EQ(JuxGetPartner(b, &out), 1);
    EXPECT_EQ(out, 0x99u);
    EXPECT_EQ(owner_part(b)->partner_kind, 3);
    // Partner and kind go back to 0, so the button does not keep a handle made up for the test.
    ASSERT_EQ(JuxSetPartner(b, 0, 0), 1);
    // Starting at 7 shows that the 0 read next was written by the getter.
    int16_t flag = 7;
    ASSERT_EQ(JuxGetFree(b, &flag), 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(JuxSetFree(b, 1), 1);
    ASSERT_EQ(JuxGetFree(b, &flag), 1);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(JuxSetFree(b, 0), 1);
    // A null handle: 1 and the caller's value.
    out = 5;
    EXPECT_EQ(JuxGetOwner(0, &out), 1);
    EXPECT_EQ(out, 5u);
}

TEST_F(FindTest, AConnectedButtonAndItemForgetEachOtherWhenOneIsFreed) {
    Dat_hdl item = menu_item();
    Dat_hdl b = button(0, {1, 2, 3, 4});
    // One call writes both Owner parts: the item's first, then the object's, each with kind 1. The
    // four checks below cover both halves of the link.
    ASSERT_EQ(JuxConnect(item, b), 1);
    EXPECT_EQ(owner_part(item)->partner, b);
    EXPECT_EQ(owner_part(item)->partner_kind, 1);
    EXPECT_EQ(owner_part(b)->partner, item);
    EXPECT_EQ(owner_part(b)->partner_kind, 1);
    ASSERT_EQ(jux_free_(b), 1);
    // The 5 must turn into 0: freeing the button has cleared the item's partner, and the getter
    // has written that out.
    Dat_hdl out = 5;
    ASSERT_EQ(JuxGetPartner(item, &out), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(jux_free_(item), 1);
}

TEST_F(FindTest, ConnectingAnObjectWithoutAnOwnerPartLinksNothing) {
    Dat_hdl item = menu_item();
    Dat_hdl lst = make(sizeof(Jux_Lst), _N_Lst);
    // connect asks the object for its partner before it links anything. A Lst fails that question,
    // so the item's own partner is still 0 afterwards.
    EXPECT_EQ(JuxConnect(item, lst), 0);
    // The refusal itself writes to the log, so the line count further down is taken only after it.
    EXPECT_NE(log_from(") is not supported!").size(), 0u);
    Dat_hdl out = 5;
    ASSERT_EQ(JuxGetPartner(item, &out), 1);
    EXPECT_EQ(out, 0u);
    // Nothing names the Lst, so both go without a report.
    size_t lines = log_lines().size();
    EXPECT_EQ(jux_free_(lst), 1);
    EXPECT_EQ(jux_free_(item), 1);
    EXPECT_EQ(log_lines().size(), lines);
}

TEST_F(FindTest, APartnerFreedBehindTheOwnersBackIsReportedNotFollowed) {
    // A one-sided link of kind 1: the button does not know the item.
    Dat_hdl item = menu_item();
    Dat_hdl b = button(0, {1, 2, 3, 4});
    // JuxSetPartner changes the item's part alone. Freeing the button therefore succeeds, yet
    // leaves the item naming a freed handle.
    ASSERT_EQ(JuxSetPartner(item, b, 1), 1);
    ASSERT_EQ(jux_free_(b), 1);
    EXPECT_EQ(jux_free_(item), 0);
    EXPECT_TRUE(logged("dat__tmp", "dat_free_() has already been called for this dat!"));
}

TEST_F(FindTest, TheGroupOfAControlByItsContainerOrByTheSearch) {
    Dat_hdl outer = group(0, {0, 200, 0, 200});
    Dat_hdl inner = group(outer, {10, 100, 10, 100});
    Dat_hdl in_inner = button(inner, {20, 30, 20, 30});
    // Made in the window (container: the top group), then also put into
    // the inner group: the search finds the inner group first.
    Dat_hdl moved = button(0, {40, 50, 40, 50});
    // The append changes the inner group's list but not the button's container, which is why the
    // two modes give different answers for this button below.
    ASSERT_EQ(JuxAppF(inner, moved), 1);
    Dat_hdl lonely = button(0, {60, 70, 60, 70});
    // The button still knows its window but is in no group's list, so the search runs through the
    // whole tree and finds nothing. The test frees it by hand at the end.
    ASSERT_EQ(
        obj_objsdel_(static_cast<Jux_Lst *>(dat__tmp(static_cast<Jux_CtrlGroup *>(dat__tmp(top_))->lst))->list,
                     lonely),
        1);
    struct Case {
        const char *what;
        Dat_hdl obj;
        int16_t direct;
        Dat_hdl group;
    } cases[] = {
        {"search, nested", in_inner, 0, inner},
        {"container, nested", in_inner, 1, inner},
        {"search finds the inner group", moved, 0, inner},
        {"container: the top group", moved, 1, top_},
        {"in no group", lonely, 0, 0},
        {"a window: its top group", window_, 0, top_},
        {"a group: itself", inner, 0, inner},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // JuxGetCtrlGroup clears the output before its body runs, so the button in no group must
        // give 0 and not 0x55.
        Dat_hdl out = 0x55;
        ASSERT_EQ(JuxGetCtrlGroup(c.obj, &out, c.direct), 1);
        EXPECT_EQ(out, c.group);
    }
    Dat_hdl parent = 5;
    ASSERT_EQ(JuxGetParentCtrlGroup(inner, &parent), 1);
    EXPECT_EQ(parent, outer);
    ASSERT_EQ(JuxGetParentCtrlGroup(top_, &parent), 1);
    EXPECT_EQ(parent, 0u);
    jux_free_(lonely);
}

TEST_F(FindTest, FindHdlLooksIntoNestedGroupsOnlyWhenRecursive) {
    Dat_hdl inner = group(0, {0, 200, 0, 200});
    Dat_hdl drawn = button(0, {1, 2, 3, 4});
    Dat_hdl top_bar = scroll_bar(0, {10, 26, 10, 90});
    Dat_hdl deep_bar = scroll_bar(inner, {40, 56, 10, 90});
    uint32_t top_h = static_cast<Jux_ScrollBar *>(dat__tmp(top_bar))->hwnd;
    uint32_t deep_h = static_cast<Jux_ScrollBar *>(dat__tmp(deep_bar))->hwnd;
    (void)drawn;
    struct Case {
        uint32_t h;
        int16_t recursive;
        Dat_hdl found;  // 0x77: the caller's value stays
    } cases[] = {
        {top_h, 0, top_bar}, {top_h, 1, top_bar}, {deep_h, 0, 0x77}, {deep_h, 1, deep_bar},
        {0x7777, 1, 0x77},   {0, 1, 0x77},  // the drawn button has native handle 0: no control is found for 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        Dat_hdl out = 0x77;
        // A search without a match still returns 1. For deep_h without recursion, the inner group
        // is compared by its own native handle but its list is not opened, so out keeps 0x77.
        ASSERT_EQ(JuxFindHdl(top_, c.h, c.recursive, &out), 1);
        EXPECT_EQ(out, c.found);
    }
}

TEST_F(FindTest, FindClassCollectsEveryMatchAtAnyDepthOnce) {
    Dat_hdl a = edit_field(0, {10, 60, 10, 30});
    Dat_hdl inner = group(0, {0, 300, 40, 200});
    Dat_hdl deeper = group(inner, {0, 300, 50, 200});
    Dat_hdl b = edit_field(deeper, {10, 60, 60, 80});
    button(inner, {1, 2, 3, 4});
    Dat_hdl result = 0;
    ASSERT_EQ(obj_objsnew_(&result, JUX_MODULE), 1);
    ASSERT_EQ(JuxFindClass(window_, JUX_TV_EDITFIELD, result), 0);  // a window is no group
    // The second round meets both fields again, and the append must leave out handles already in
    // the result. The order is depth first: a lies directly in the top group, b two groups further
    // down.
    for (int round = 0; round < 2; ++round) ASSERT_EQ(JuxFindClass(top_, JUX_TV_EDITFIELD, result), 1);
    std::vector<Dat_hdl> got;
    jux::for_each(result, [&](Dat_hdl h) {
        got.push_back(h);
        return jux::Walk::Next;
    });
    EXPECT_EQ(got, (std::vector<Dat_hdl>{a, b}));
    // Groups: collected, and searched into.
    ASSERT_EQ(obj_objsclr_(result), 1);
    ASSERT_EQ(JuxFindClass(top_, JUX_TV_CTRLGROUP, result), 1);
    // Only members are compared, not the group the search starts from: inner and deeper count,
    // top_ does not.
    EXPECT_EQ(count_of(result), 2u);
    obj_objsfree_(result);
}

TEST_F(FindTest, AGroupThatHoldsItselfEndsTheSearchesWithAReport) {
    Dat_hdl inner = group(0, {0, 100, 0, 100});
    Dat_hdl inner_list =
        static_cast<Jux_Lst *>(dat__tmp(static_cast<Jux_CtrlGroup *>(dat__tmp(inner))->lst))->list;
    // The group becomes a member of its own list, so a recursive search enters it again at each
    // level.
    ASSERT_EQ(obj_objsapp_fast_(inner_list, inner), 1);
    Dat_hdl out = 0x77;
    // Each level keeps its list walk open while it descends, until the nesting limit refuses
    // another. That failure passes up through the levels as Walk::Fail, and out is untouched
    // because nothing matched.
    EXPECT_EQ(JuxFindHdl(top_, 0x7777, 1, &out), 0);
    EXPECT_EQ(out, 0x77u);
    EXPECT_TRUE(logged("obj__forbeg", "for-constr. nested too deep (see obj__config item 5)!"));
    Dat_hdl result = 0;
    ASSERT_EQ(obj_objsnew_(&result, JUX_MODULE), 1);
    EXPECT_EQ(JuxFindClass(top_, JUX_TV_EDITFIELD, result), 0);
    Dat_hdl lonely = button(0, {1, 2, 3, 4});
    ASSERT_EQ(
        obj_objsdel_(static_cast<Jux_Lst *>(dat__tmp(static_cast<Jux_CtrlGroup *>(dat__tmp(top_))->lst))->list,
                     lonely),
        1);
    // With the button in no list, find_holder cannot stop early and runs into the loop as well.
    EXPECT_EQ(JuxGetCtrlGroup(lonely, &out, 0), 0);
    EXPECT_EQ(JuxSetVisible(top_, 0), 0);
    // The failed walks must have closed the loops they opened, or later walks would start with
    // fewer levels left.
    EXPECT_EQ(jux_root.data->nesting, 0);
    // Undoes the loop, so the tree can be walked to its end again.
    obj_objsdel_(inner_list, inner);
    obj_objsfree_(result);
    jux_free_(lonely);
}

TEST_F(FindTest, SmallFlagsOfWidgetsGroupsAndTexts) {
    Dat_hdl b = button(0, {1, 2, 3, 4});
    uint8_t mode = 9;
    ASSERT_EQ(JuxGetSelMode(b, &mode), 1);
    EXPECT_EQ(mode, 0);
    // 200 does not fit a signed byte, so this also shows that the mode stays unsigned.
    ASSERT_EQ(JuxSetSelMode(b, 200), 1);
    ASSERT_EQ(JuxGetSelMode(b, &mode), 1);
    EXPECT_EQ(mode, 200);
    EXPECT_EQ(widget(b)->abort_md, 1);
    ASSERT_EQ(JuxSetAbortMD(b, 0), 1);
    EXPECT_EQ(widget(b)->abort_md, 0);
    Dat_hdl g = group(0, {0, 10, 0, 10});
    ASSERT_EQ(JuxSetClipping(g, 0), 1);
    EXPECT_EQ(static_cast<Jux_CtrlGroup *>(dat__tmp(g))->clipping, 0);
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "x", 0); });
    ASSERT_EQ(JuxSetPitch(t, -3, 4), 1);
    int16_t x = 0, y = 0;
    ASSERT_EQ(JuxGetPitch(t, &x, &y), 1);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 4);
    jux_free_(t);
}

TEST_F(FindTest, DocumentMenuBarAndIdOfAWindow) {
    Dat_hdl doc = 0;
    ASSERT_EQ(JuxGetDocument(window_, &doc), 1);
    // The window passes the question to its window group, whose document here is the
    // application's.
    EXPECT_EQ(doc, jux_application.data->document);
    Dat_hdl bar = 5;
    ASSERT_EQ(JuxGetMenuBar(window_, &bar), 1);
    // No bar was set, which counts as success with 0 written over the 5.
    EXPECT_EQ(bar, 0u);
    // An item's id is its command id.
    Dat_hdl item = menu_item();
    int32_t id = 5;
    EXPECT_EQ(JuxGetId(item, &id), 1);
    // id_item narrows to int16_t before widening: 2 stays 2, while a stored 0xFFFF would read as
    // -1.
    EXPECT_EQ(id, 2);
    jux_free_(item);
}

}  // namespace
