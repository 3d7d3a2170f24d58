// Trash cans.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jux::testing;

namespace {

// Fills cans with small objects, runs one operation and then checks three things: which handles
// are still valid, which lists still hold them, and which objects the free hook has seen. Most
// checks read the records directly through the helpers here, so the tests depend on the fields of
// Jux_Trash. Tests that look at the hook clear its record after the setup and before the call
// under test. Where the kind matters, the same steps run for 0 (standard) and 1 (fast).
class TrashTest : public CoreTest {
protected:
    static Dat_hdl can(int16_t kind) { return _N_Trash(new_obj(JUX_TV_TRASH), kind, 0); }
    // Looks the record up anew at each use, so no test keeps a pointer across calls that allocate
    // or free.
    static Jux_Trash *rec(Dat_hdl t) { return static_cast<Jux_Trash *>(dat__tmp(t)); }
    static Dat_hdl list_of(Dat_hdl t) { return rec(t)->list; }
    static Dat_hdl lst_list(Dat_hdl l) { return static_cast<Jux_Lst *>(dat__tmp(l))->list; }
    // Whether the free hook has seen the object (nested frees of parts
    // run it too).
    static bool hooked(Dat_hdl obj) {
        for (Dat_hdl h : hooks().gc_objects)
            if (h == obj) return true;
        return false;
    }
    static bool holds(Dat_hdl list, Dat_hdl obj) {
        // Starts at 0, so a failed search counts as not held.
        int16_t f = 0;
        obj_objs_find_(list, obj, &f);
        return f != 0;
    }
};

// Follows one count: a put in twice with JuxIn gives 1, JuxNewIn adds a duplicate and gives 2, and
// JuxOutFound removes both entries at once and gives 0. Taking out b, which is not there, changes
// nothing and is no error.
TEST_F(TrashTest, InAndNewIn) {
    Dat_hdl t = can(0);
    int16_t in_root = 0;
    obj_objs_find_(jux_root.data->trash_cans, t, &in_root);
    EXPECT_EQ(in_root, 1);
    Dat_hdl a = make_str("a");
    EXPECT_EQ(JuxIn(t, a), 1);
    EXPECT_EQ(JuxIn(t, a), 1);
    EXPECT_EQ(count_of(list_of(t)), 1u);
    EXPECT_EQ(JuxNewIn(t, a), 1);
    EXPECT_EQ(count_of(list_of(t)), 2u);
    // 9 is neither result, so a call that did not write the flag would show.
    int16_t found = 9;
    Dat_hdl b = make_str("b");
    EXPECT_EQ(JuxOutFound(t, b, &found), 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(JuxOut(t, b), 1);
    EXPECT_EQ(count_of(list_of(t)), 2u);
    EXPECT_EQ(JuxOutFound(t, a, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(count_of(list_of(t)), 0u);
    EXPECT_EQ(JuxNewIn(t, b), 1);
    EXPECT_EQ(JuxAllOut(t), 1);
    EXPECT_EQ(count_of(list_of(t)), 0u);
    // Taking everything out does not free: b is still valid.
    EXPECT_EQ(dat_valid_(b), 1);
}

TEST_F(TrashTest, EmptyingSkipsTheFreeHook) {
    for (int16_t kind : {0, 1}) {
        Dat_hdl t = can(kind);
        // A second list holding the same objects is what makes the two ways of freeing differ
        // visibly.
        Dat_hdl other = make_lst();
        Dat_hdl a = make_str("a"), b = make_str("b");
        for (Dat_hdl h : {a, b}) {
            ASSERT_EQ(JuxNewIn(t, h), 1);
            ASSERT_EQ(obj_objsapp_fast_(lst_list(other), h), 1);
        }
        // Cleared after the setup, so only calls made by the emptying itself can be found.
        hooks().gc_objects.clear();
        EXPECT_EQ(JuxEmpty(t), 1);
        EXPECT_FALSE(hooked(a) || hooked(b));
        EXPECT_EQ(dat_valid_(a), 0);
        EXPECT_EQ(dat_valid_(b), 0);
        EXPECT_EQ(count_of(list_of(t)), 0u);
        // The standard free takes them out of every list; the fast one
        // leaves the other list alone.
        EXPECT_EQ(count_of(lst_list(other)), kind == 0 ? 0u : 2u) << kind;
        // After the fast free this list still names two freed objects, so the handles are dropped
        // before anything else meets them.
        obj_objsclr_(lst_list(other));
    }
}

// The selected object stands between two others, to show that the neighbours keep their entries
// and are not freed. Unlike JuxEmpty, the call must reach the free hook.
TEST_F(TrashTest, EmptySelRunsTheHook) {
    for (int16_t kind : {0, 1}) {
        Dat_hdl t = can(kind);
        Dat_hdl other = make_lst();
        Dat_hdl a = make_str("a"), b = make_str("b"), c = make_str("c");
        for (Dat_hdl h : {a, b, c}) ASSERT_EQ(JuxNewIn(t, h), 1);
        ASSERT_EQ(obj_objsapp_fast_(lst_list(other), b), 1);
        hooks().gc_objects.clear();
        EXPECT_EQ(JuxEmptySel(t, b), 1);
        ASSERT_FALSE(hooks().gc_objects.empty());
        // The object itself must come first; frees of its parts may follow, so the length of the
        // record is not checked.
        EXPECT_EQ(hooks().gc_objects.front(), b);
        EXPECT_FALSE(hooked(a) || hooked(c));
        EXPECT_EQ(dat_valid_(b), 0);
        EXPECT_TRUE(holds(list_of(t), a) && holds(list_of(t), c));
        EXPECT_EQ(count_of(list_of(t)), 2u);
        // Kind 0 also clears the entry in the other list, kind 1 leaves it there: 0 against 1.
        EXPECT_EQ(count_of(lst_list(other)), kind == 0 ? 0u : 1u);
        obj_objsclr_(lst_list(other));
        // An object not in the can is left alone.
        Dat_hdl d = make_str("d");
        // Success without a free: the count in the can did not drop, so d was not in it.
        EXPECT_EQ(JuxEmptySel(t, d), 1);
        EXPECT_EQ(dat_valid_(d), 1);
    }
}

TEST_F(TrashTest, EmptyClassFreesExactlyThatClass) {
    // The match in the middle of three, at both ends, and a class that
    // only stands as a part (a Symbol's Str32).
    struct Case {
        std::vector<uint16_t> classes;
        uint16_t tv;
        std::vector<bool> left;
    };
    // left says for each object whether it survives. In the fourth case the two Symbols stay
    // although each contains a Str32, because only the class of the listed object counts. The
    // third case frees every entry, so the walk must cope with a list that shrinks under it.
    const Case cases[] = {
        {{JUX_TV_STR64, JUX_TV_STR32, JUX_TV_STR64}, JUX_TV_STR32, {true, false, true}},
        {{JUX_TV_STR32, JUX_TV_STR64, JUX_TV_STR32}, JUX_TV_STR32, {false, true, false}},
        {{JUX_TV_STR32, JUX_TV_STR32, JUX_TV_STR32}, JUX_TV_STR32, {false, false, false}},
        {{JUX_TV_SYMBOL, JUX_TV_STR32, JUX_TV_SYMBOL}, JUX_TV_STR32, {true, false, true}},
        {{JUX_TV_STR32, JUX_TV_SYMBOL, JUX_TV_STR32}, JUX_TV_SYMBOL, {true, false, true}},
    };
    for (const Case &c : cases) {
        // Even in a fast can the freed objects must vanish from the list, since JuxEmptyClass uses
        // the standard free for both kinds.
        Dat_hdl t = can(1);
        std::vector<Dat_hdl> objs;
        for (uint16_t tv : c.classes) {
            // A Symbol has its own constructor; the other classes are fixed strings of 32 or 64.
            Dat_hdl h = tv == JUX_TV_SYMBOL ? _N_Symbol(new_obj(JUX_TV_SYMBOL), "s", "", 0)
                                            : make_fixed(tv == JUX_TV_STR32 ? 32 : 64, "x");
            objs.push_back(h);
            ASSERT_EQ(JuxNewIn(t, h), 1);
        }
        hooks().gc_objects.clear();
        EXPECT_EQ(JuxEmptyClass(t, c.tv), 1);
        uint32_t kept = 0;
        for (size_t i = 0; i < objs.size(); ++i) {
            // Three views of the same fact: a survivor is valid, still listed and unseen by the
            // hook, and a freed object is none of these.
            EXPECT_EQ(dat_valid_(objs[i]) != 0, c.left[i]) << i;
            EXPECT_EQ(holds(list_of(t), objs[i]), c.left[i]) << i;
            EXPECT_EQ(hooked(objs[i]), !c.left[i]) << i;
            // A bool adds 0 or 1, so kept becomes the number of survivors: 2 for {true, false,
            // true}.
            kept += c.left[i];
        }
        EXPECT_EQ(count_of(list_of(t)), kept);
    }
}

TEST_F(TrashTest, TrashInMovesAndKeepsTheStandardKind) {
    struct Case {
        int16_t target, source, kind;
    };
    // Target kind, source kind and the kind expected in the target. A standard can on either side
    // makes the result 0; only two fast cans give 1.
    const Case cases[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const Case &c : cases) {
        Dat_hdl t = can(c.target), s = can(c.source);
        Dat_hdl a = make_str("a"), b = make_str("b");
        ASSERT_EQ(JuxNewIn(t, a), 1);
        ASSERT_EQ(JuxNewIn(s, b), 1);
        EXPECT_EQ(JuxTrashIn(t, s), 1);
        EXPECT_EQ(rec(t)->kind, c.kind);
        // One object from each can: the target ends with 2 and the source with 0, so this is a
        // move and not a copy.
        EXPECT_EQ(count_of(list_of(t)), 2u);
        EXPECT_EQ(count_of(list_of(s)), 0u);
    }
    // A can moved into itself keeps its objects.
    Dat_hdl t = can(0);
    // One object is enough to notice a self-move that doubles the list (2) or clears it (0).
    ASSERT_EQ(JuxNewIn(t, make_str("x")), 1);
    EXPECT_EQ(JuxTrashIn(t, t), 1);
    EXPECT_EQ(count_of(list_of(t)), 1u);
    // Only a Trash itself, not a holder with a Trash part.
    Dat_hdl holder = _N_StdTrash(new_obj(JUX_TV_STDTRASH), 0);
    // The refusal comes before any list is touched, so the count of the target stays 1.
    EXPECT_EQ(JuxTrashIn(t, holder), 0);
    EXPECT_TRUE(logged("JuxTrashIn", "Sorry, only the trash of a trashcan can be moved into another trashcan"));
    EXPECT_EQ(count_of(list_of(t)), 1u);
}

// Runs the forwarding operations of both holders and checks them on the Trash inside, whose handle
// the first calls fetch.
TEST_F(TrashTest, StdAndFastHolders) {
    Dat_hdl st = _N_StdTrash(new_obj(JUX_TV_STDTRASH), 0);
    Dat_hdl ft = _N_FastTrash(new_obj(JUX_TV_FASTTRASH), 0);
    ASSERT_NE(st, 0u);
    ASSERT_NE(ft, 0u);
    Dat_hdl part = 0, trash = 0;
    EXPECT_EQ(JuxGetStdObj(st, &part, &trash), 1);
    EXPECT_EQ(part, st);
    EXPECT_EQ(rec(trash)->kind, 0);
    Dat_hdl ftrash = 0;
    EXPECT_EQ(JuxGetFastObj(ft, &part, &ftrash), 1);
    EXPECT_EQ(rec(ftrash)->kind, 1);
    // The failed call must leave trash as it was: the counts below still read the Trash of st
    // through it.
    EXPECT_EQ(JuxGetStdObj(ft, &part, &trash), 0);  // no StdTrash part

    Dat_hdl a = make_str("a"), b = make_str("b");
    EXPECT_EQ(JuxInStd(st, a), 1);
    EXPECT_EQ(JuxInStd(st, a), 1);
    EXPECT_EQ(JuxNewInStd(st, b), 1);
    // a went in twice but counts once, and b makes 2.
    EXPECT_EQ(count_of(list_of(trash)), 2u);
    // b leaves before the emptying, so only a is freed and b can be used again with the fast
    // holder.
    EXPECT_EQ(JuxOutStd(st, b), 1);
    EXPECT_EQ(JuxEmptyStd(st), 1);
    EXPECT_EQ(dat_valid_(a), 0);
    EXPECT_EQ(dat_valid_(b), 1);
    // The entries of b run 1, 2, 0, 1, 0, 1, so it is listed exactly once when JuxEmptyFast frees
    // it.
    EXPECT_EQ(JuxInFast(ft, b), 1);
    EXPECT_EQ(JuxNewInFast(ft, b), 1);
    EXPECT_EQ(JuxAllOutFast(ft), 1);
    EXPECT_EQ(JuxNewInFast(ft, b), 1);
    EXPECT_EQ(JuxOutFast(ft, b), 1);
    EXPECT_EQ(JuxNewInFast(ft, b), 1);
    EXPECT_EQ(JuxEmptyFast(ft), 1);
    EXPECT_EQ(dat_valid_(b), 0);
    // The operation has a body only for FastTrash, so a StdTrash gives 0.
    EXPECT_EQ(JuxEmptyFast(st), 0);
    // The holder's free frees its Trash part, not the objects in it.
    Dat_hdl c = make_str("c");
    ASSERT_EQ(JuxInStd(st, c), 1);
    EXPECT_EQ(jux_free_(st), 1);
    EXPECT_EQ(dat_valid_(trash), 0);
    EXPECT_EQ(dat_valid_(c), 1);
}

// The clone needs a list of its own with the same objects in it, and its own entry in the root's
// trash_cans.
TEST_F(TrashTest, ACloneListsTheSameObjects) {
    Dat_hdl t = can(0);
    Dat_hdl a = make_str("a");
    ASSERT_EQ(JuxNewIn(t, a), 1);
    Dat_hdl c = obj__clone(t);
    ASSERT_NE(c, 0u);
    EXPECT_NE(list_of(c), list_of(t));
    EXPECT_TRUE(holds(list_of(c), a));
    int16_t in_root = 0;
    obj_objs_find_(jux_root.data->trash_cans, c, &in_root);
    EXPECT_EQ(in_root, 1);
    // Freeing the clone drops its list only: the object stays valid and the source still lists it.
    // With a shared list the last check would fail.
    EXPECT_EQ(jux_free_(c), 1);
    EXPECT_EQ(dat_valid_(a), 1);
    EXPECT_TRUE(holds(list_of(t), a));
}

}  // namespace
