// Named globals.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <string>

using namespace jux::testing;

namespace {

// Exercises the named-global registries: objects are registered under an identifier, looked up,
// removed and refused, mostly on a plain Globals and partly on a FastGlobals that spreads its
// entries over buckets. The tests use the public calls and then read the record behind the handle,
// where names and objects are two lists that have to stay equal in length. A registry does not own
// what it lists, so some tests free an object or a registry and check what remains of the other.
class GlobalsTest : public CoreTest {
protected:
    static Dat_hdl globals() { return _N_Globals(new_obj(JUX_TV_GLOBALS)); }
    static Dat_hdl fast_globals() { return _N_FastGlobals(new_obj(JUX_TV_FASTGLOBALS)); }
    static Jux_Globals *rec(Dat_hdl g) { return static_cast<Jux_Globals *>(dat__tmp(g)); }
    // An unregistered identifier gives 0 here, because the lookup itself still succeeds with 1.
    // Starting at 99 makes a lookup that writes nothing differ from one that finds no object.
    static Dat_hdl get(Dat_hdl g, const std::string &id) {
        Dat_hdl out = 99;
        EXPECT_EQ(JuxGetGlobal(g, id.c_str(), &out), 1) << id;
        return out;
    }
};

TEST_F(GlobalsTest, DuplicatesAreRefused) {
    Dat_hdl g = globals();
    Dat_hdl a = make_str("a"), b = make_str("b");
    EXPECT_EQ(JuxCreateGlobal(g, "InfoPanel [ProgressBar]", a), 1);
    EXPECT_EQ(JuxCreateGlobal(g, "InfoPanel [ProgressBar]", b), 0);
    EXPECT_TRUE(logged("Globals", "[JuxCreateGlobal] identifier 'InfoPanel [ProgressBar]' already used!"));
    EXPECT_EQ(get(g, "InfoPanel [ProgressBar]"), a);
    // The identifier is new, but a already stands under the InfoPanel name, and one registry takes
    // an object only once. The refusal has to leave both lists at 1 entry.
    EXPECT_EQ(JuxCreateGlobal(g, "Second", a), 0);
    EXPECT_TRUE(has_line("the_obj:" + std::to_string((int32_t)a)));
    EXPECT_TRUE(logged("Globals", "[JuxCreateGlobal] 'the_obj' for identifier 'Second' already used!"));
    EXPECT_EQ(get(g, "Second"), 0u);
    EXPECT_EQ(count_of(rec(g)->names), 1u);
    EXPECT_EQ(count_of(rec(g)->objects), 1u);
    EXPECT_EQ(get(g, "not registered"), 0u);
    // Identifiers are compared exactly.
    EXPECT_EQ(get(g, "infopanel [progressbar]"), 0u);
}

TEST_F(GlobalsTest, ExtraValuesAndRemoval) {
    Dat_hdl g = globals();
    Dat_hdl a = make_str("a");
    EXPECT_EQ(JuxCreateGlobalExt(g, "A", a, 1234), 1);
    Dat_hdl out = 0;
    uint32_t extra = 0;
    EXPECT_EQ(JuxGetGlobalExt(g, "A", &out, &extra), 1);
    EXPECT_EQ(out, a);
    EXPECT_EQ(extra, 1234u);
    EXPECT_EQ(JuxFreeGlobal(g, "A"), 1);
    EXPECT_EQ(dat_valid_(a), 1);
    // out and extra still hold a and 1234 from the earlier lookup, so the zeros show that a miss
    // overwrites both.
    EXPECT_EQ(JuxGetGlobalExt(g, "A", &out, &extra), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(JuxFreeGlobal(g, "A"), 1);  // nothing to remove
    EXPECT_EQ(count_of(rec(g)->names), 0u);
    EXPECT_EQ(count_of(rec(g)->objects), 0u);
}

TEST_F(GlobalsTest, AFreedObjectLosesItsRegistration) {
    Dat_hdl g = globals();
    Dat_hdl a = make_str("a"), b = make_str("b"), c = make_str("c");
    ASSERT_EQ(JuxCreateGlobal(g, "A", a), 1);
    ASSERT_EQ(JuxCreateGlobal(g, "B", b), 1);
    ASSERT_EQ(JuxCreateGlobal(g, "C", c), 1);
    ASSERT_EQ(jux_free_(b), 1);  // the middle one of three
    // Freeing b does not touch the registry, so its entry is still counted. The lookup of B then
    // drops the dead entry, which takes the count from 3 to 2.
    EXPECT_EQ(count_of(rec(g)->names), 3u);
    EXPECT_EQ(get(g, "B"), 0u);
    EXPECT_EQ(count_of(rec(g)->names), 2u);
    EXPECT_EQ(get(g, "A"), a);
    EXPECT_EQ(get(g, "C"), c);
    Dat_hdl d = make_str("d");
    EXPECT_EQ(JuxCreateGlobal(g, "B", d), 1);
    EXPECT_EQ(get(g, "B"), d);
}

TEST_F(GlobalsTest, TheFiftiethRegistrationCleansUp) {
    Dat_hdl g = globals();
    EXPECT_EQ(rec(g)->countdown, 50);
    std::vector<Dat_hdl> objs;
    for (int i = 0; i < 49; ++i) {
        objs.push_back(make_fixed(32, "o"));
        ASSERT_EQ(JuxCreateGlobal(g, ("id" + std::to_string(i)).c_str(), objs.back()), 1);
    }
    EXPECT_EQ(rec(g)->countdown, 1);
    // Three gone: the first, one in the middle and the last.
    for (int i : {0, 24, 48}) ASSERT_EQ(jux_free_(objs[i]), 1);
    EXPECT_EQ(count_of(rec(g)->names), 49u);
    // This registration uses up the countdown and triggers the sweep: 49 entries less 3 dead ones
    // plus the new one give 47, and the countdown starts again at 50.
    ASSERT_EQ(JuxCreateGlobal(g, "id49", make_fixed(32, "o")), 1);
    EXPECT_EQ(count_of(rec(g)->names), 47u);
    EXPECT_EQ(count_of(rec(g)->objects), 47u);
    EXPECT_EQ(rec(g)->countdown, 50);
    EXPECT_EQ(get(g, "id23"), objs[23]);
    EXPECT_EQ(get(g, "id25"), objs[25]);
}

TEST_F(GlobalsTest, IdentifiersLongerThanAnEntryHoldsAreRefused) {
    // 32 characters are stored whole; 33 and more are refused at the
    // registration and found by no lookup, so that two names sharing their
    // first 32 characters never meet in one entry.
    Dat_hdl g = globals();
    std::string s32(32, 'L'), forty = s32 + "-forty--", other = s32 + "-other--";
    Dat_hdl a = make_str("a"), b = make_str("b"), c = make_str("c");
    ASSERT_EQ(JuxCreateGlobal(g, s32.c_str(), a), 1);
    EXPECT_EQ(get(g, s32), a);
    EXPECT_EQ(JuxCreateGlobal(g, forty.c_str(), b), 0);
    EXPECT_TRUE(logged("Globals", "[JuxCreateGlobal] identifier '" + forty + "' is longer than 32 characters!"));
    EXPECT_EQ(JuxCreateGlobal(g, other.c_str(), c), 0);
    EXPECT_EQ(count_of(rec(g)->names), 1u);
    EXPECT_EQ(count_of(rec(g)->objects), 1u);
    EXPECT_EQ(get(g, forty), 0u);  // not the 32-character registration
    // Removing an unknown name counts as success, so only the lookup that follows shows that s32
    // was not removed in its place.
    EXPECT_EQ(JuxFreeGlobal(g, forty.c_str()), 1);
    EXPECT_EQ(get(g, s32), a);
    // Through a FastGlobals the same.
    Dat_hdl f = fast_globals();
    EXPECT_EQ(JuxCreateGlobal(f, forty.c_str(), b), 0);
    EXPECT_EQ(get(f, forty), 0u);
}

TEST_F(GlobalsTest, FastGlobalsBuckets) {
    Dat_hdl f = fast_globals();
    auto *fg = static_cast<Jux_FastGlobals *>(dat__tmp(f));
    Dat_hdl a = make_str("a"), b = make_str("b"), c = make_str("c");
    EXPECT_EQ(JuxCreateGlobal(f, "abc", a), 1);
    EXPECT_EQ(JuxCreateGlobal(f, "Abc", b), 1);
    EXPECT_EQ(JuxCreateGlobal(f, "1x", c), 1);
    // abc and Abc land in the same bucket yet remain two identifiers, so the exact comparison has
    // to happen inside the bucket.
    EXPECT_EQ(count_of(rec(fg->buckets[0])->names), 2u);
    EXPECT_EQ(count_of(rec(fg->buckets[24])->names), 1u);  // '1' is 49, 49 % 25 = 24
    EXPECT_EQ(get(f, "abc"), a);
    EXPECT_EQ(get(f, "Abc"), b);
    EXPECT_EQ(get(f, "1x"), c);
    EXPECT_EQ(JuxCreateGlobal(f, "abc", c), 0);
    EXPECT_EQ(JuxFreeGlobal(f, "Abc"), 1);
    EXPECT_EQ(get(f, "Abc"), 0u);
    // Read before the free, because fg points to the record of f. The bucket goes with its
    // FastGlobals, while a, which was only registered, stays valid.
    Dat_hdl bucket0 = fg->buckets[0];
    EXPECT_EQ(jux_free_(f), 1);
    EXPECT_EQ(dat_valid_(bucket0), 0);
    EXPECT_EQ(dat_valid_(a), 1);
}

TEST_F(GlobalsTest, RegistriesRefuseToClone) {
    Dat_hdl g = globals();
    ASSERT_EQ(JuxCreateGlobal(g, "A", make_str("a")), 1);
    EXPECT_EQ(obj__clone(g), 0u);
    EXPECT_TRUE(logged("_C_Globals", "not useful"));
    EXPECT_EQ(obj__clone(fast_globals()), 0u);
    EXPECT_TRUE(logged("_C_FastGlobals", "not useful"));
    EXPECT_NE(get(g, "A"), 0u);  // the source keeps its registrations
    // The 5 has to survive both calls: a handle of another class fails with 0, a zero handle
    // passes with 1, and neither changes out.
    Dat_hdl out = 5;
    EXPECT_EQ(JuxGetGlobal(make_str("x"), "A", &out), 0);
    EXPECT_EQ(JuxGetGlobal(0, "A", &out), 1);
    EXPECT_EQ(out, 5u);
}

}  // namespace
