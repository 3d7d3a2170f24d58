// Module dispatch code: external methods from declarations files, their
// lookup, the class lists and the dispatch prologue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kalmic_testing.h"
#include "module.h"
#include "pre_text.h"
#include "tab.h"

namespace {

// Checks the external-methods table and the generated dispatch text against exact expected
// strings. Each test starts with an empty table and a reset obj_file, with 1 as the own module
// number. Entries come either through read(), which runs the real parser on a file, or through
// add(), which bypasses it. Tests of the lookup and the dispatch writer then call array() to get
// the direct-access view, after the entries are in place.
class Module : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The table system must be up before tab_new_ can create the table; TearDown undoes these
        // steps in reverse order.
        ASSERT_EQ(tab_init_(), 1);
        ASSERT_EQ(tab_new_(40, 1, 16, "ext", nullptr, &ext), 1);
        // obj_file is global, so a flag set by one test, such as g2, would otherwise change the
        // text generated in the next.
        obj_file = Obj_filestate{};
        obj_file.module = 1;
    }
    void TearDown() override {
        // Runs also for tests that never called array(); spool is then still in its zeroed initial
        // state.
        tab_spool_end_(&spool);
        tab_free_(ext);
        tab_uninit_();
        TempDirTest::TearDown();
    }
    // Reads a declarations file with the given text into the table.
    int16_t read(const std::string &text, int16_t *parsed, uint32_t bufsize = 65000) {
        kalmic::testing::write_file("decl.h", text);
        Hdl f = bas__open("decl.h", "rb");
        EXPECT_NE(f, nullptr);
        int16_t r = obj_add_externals_(ext, bufsize, f, parsed);
        bas__close(f);
        return r;
    }
    std::vector<std::string> entries() {
        std::vector<std::string> v;
        Tab_enr n = 0;
        tab_elems_(ext, &n);
        for (Tab_enr i = 0; i < n; i++) v.push_back((const char *)tab__elem(ext, i));
        // Reads each record as a C string, which works because both ways of adding fill the rest
        // of the 40 bytes with zeros.
        return v;
    }
    const Tab_spool *array() {
        // Ends the previous view first, since a test may call array() twice and both calls share
        // the one spool member.
        tab_spool_end_(&spool);
        int16_t done = 0;
        EXPECT_EQ(tab_spool_beg_(ext, -1, &spool, &done), 1);
        return &spool;
    }
    void add(std::initializer_list<const char *> names) {
        for (const char *n : names) {
            char rec[40] = {0};
            // Copies at most 39 characters, so the last byte of rec stays zero.
            strncpy(rec, n, 39);
            // A failed ASSERT leaves only add(), not the calling test, which then goes on with
            // fewer entries.
            ASSERT_EQ(tab_app_(ext, rec), 1);
        }
    }
    Tab_hdl ext = 0;
    Tab_spool spool{};
};

TEST_F(Module, ExternalsFromADeclarationsFile) {
    int16_t parsed = 0;
    EXPECT_EQ(read("OBJ_DECLMETH(m3Draw,(Obj obj))\n/* supported: A */\n"
                   "OBJ_DECLNEW(A, (Obj obj))\nOBJ_DECLMETH(_O_m5Draw,(Obj obj))\nOBJ_DECLMETH(Plain,(Obj o))\n",
                   &parsed),
              1);
    EXPECT_EQ(parsed, 1);
    // OBJ_DECLNEW is passed over. "Plain" is stored although it has no module number, because that
    // form is tested only during the lookup, and "_O_" is kept as written.
    EXPECT_EQ(entries(), (std::vector<std::string>{"m3Draw", "_O_m5Draw", "Plain"}));
}

TEST_F(Module, ExternalsEdgeCases) {
    int16_t parsed = 0;
    EXPECT_EQ(read("/* nothing declared */\n", &parsed), 1);
    EXPECT_EQ(parsed, 1);
    EXPECT_TRUE(entries().empty());

    // The two lengths on either side of the limit: 39 characters still fit a 40-byte entry with
    // its zero, 40 do not.
    const std::string n39(39, 'a'), n40(40, 'b');
    EXPECT_EQ(read("OBJ_DECLMETH(" + n39 + ",(Obj obj))\n", &parsed), 1);
    EXPECT_EQ(entries(), std::vector<std::string>{n39});
    EXPECT_EQ(read("OBJ_DECLMETH(" + n40 + ",(Obj obj))\n", &parsed), 0);
    EXPECT_EQ(parsed, 0);
    EXPECT_NE(kalmic::testing::read_file("dbgout.txt").find("Methodname is too long!"), std::string::npos);

    // A name that runs to the end of the text.
    EXPECT_EQ(read("OBJ_DECLMETH(m2Tail", &parsed), 1);
    // Only the last entry is compared, because the 39-character name from above is still in the
    // table.
    EXPECT_EQ(entries().back(), "m2Tail");

    // A failed read: result 1, not parsed.
    Hdl w = bas__open("decl.h", "wb");
    // The handle is open for writing only, which is what makes the read fail.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(obj_add_externals_(ext, 65000, w, &parsed), 1);
    EXPECT_EQ(parsed, 0);
    bas__close(w);
}

TEST_F(Module, FindExternal) {
    // "move" and "mx1Draw" lack a digit after the "m", "Drawing" lacks the "m", and "m3Drawing"
    // has a longer name; only entries 1 and 3 fit "Draw".
    add({"move", "m12Draw", "Drawing", "_O_m5Draw", "m3Drawing", "mx1Draw"});
    const Tab_spool *a = array();
    int16_t mod = -1;
    int32_t pos = 0;
    ASSERT_EQ(obj_find_external_(a, "Draw", &mod, &pos), 1);
    EXPECT_EQ(mod, 12);
    EXPECT_EQ(pos, 1);
    // The caller has to step past a match to find the next one.
    pos++;
    ASSERT_EQ(obj_find_external_(a, "Draw", &mod, &pos), 1);
    EXPECT_EQ(mod, 5);
    EXPECT_EQ(pos, 3);
    pos++;
    EXPECT_EQ(obj_find_external_(a, "Draw", &mod, &pos), 0);
    pos = 0;
    ASSERT_EQ(obj_find_external_(a, "Drawing", &mod, &pos), 1);
    EXPECT_EQ(mod, 3);
    pos = 0;
    // "move" would match if an "m" without a module number were accepted.
    EXPECT_EQ(obj_find_external_(a, "ove", &mod, &pos), 0);
    // A start position beyond the six entries gives 0 at once instead of reading outside the
    // array.
    pos = 99;
    EXPECT_EQ(obj_find_external_(a, "Draw", &mod, &pos), 0);
}

// The writers copy the header unchanged, so any recognizable text would do here.
const char *HEADER = "OBJ_BEGMETH(Draw,(Obj obj, int x))\n\n\n";

TEST_F(Module, DispatchAcrossModules) {
    add({"m3Draw", "_O_m5Draw"});
    std::string m;
    // Two externals give _mod four elements (own, 3, 5, -1) and _cl three; the two classes give a
    // list of three with OBJ_NOCLASS.
    obj_write_dispatch_(array(), "Draw", HEADER, "obj, x", 2, "OB_Circle, OB_Square, ", &m);
    EXPECT_EQ(
        m, std::string("IMPORT Int _cl3_Draw[];\nIMPORT Int _cl5_Draw[];\n"
                       "VAR_APPL Int _cl1_Draw[3] = {OB_Circle, OB_Square, OBJ_NOCLASS};\n") +
               HEADER +
               "\tstatic Int _init = 0;\n"
               "\tstatic Int\t_mod[4] = {1,3,5,-1};\n"
               "\tstatic Int_ptr _cl[3];\n\n"
               "\tif (!_init) { Int_2ptr p = _cl; _init = 1;\n"
               "\t\t*p++ = (Int_ptr)_cl1_Draw;\n\t\t*p++ = (Int_ptr)_cl3_Draw;\n\t\t*p++ = (Int_ptr)_cl5_Draw;\n"
               "\t}\n"
               "\tswitch (obj__select(OBJ_FNAME, &obj, _cl, _mod))\n\t{\n"
               "\tcase 1: goto mstart;\n"
               "\tcase 3:\treturn (OBJ_METHC(m3Draw, (obj, x)));\n"
               "\tcase 5:\treturn (OBJ_METHC(m5Draw, (obj, x)));\n"
               "\tdefault: return (FA);\n\t}\nmstart:\n");

    // With g2 set, "m3Draw" is called as "_O_m3Draw" although its entry has no such prefix. The
    // trailing ", " of the arguments must vanish as well.
    obj_file.gen.g2 = 1;
    // The writers append, so the text of the first call has to go.
    m.clear();
    obj_write_dispatch_(array(), "Draw", HEADER, "obj, x, ", 0, "", &m);
    EXPECT_NE(m.find("VAR_APPL Int _cl1_Draw[1] = {OBJ_NOCLASS};\n"), std::string::npos);
    EXPECT_NE(m.find("\tcase 3:\treturn (OBJ_METHC(_O_m3Draw, (obj, x)));\n"), std::string::npos);
}

TEST_F(Module, DispatchWithoutExternals) {
    std::string m;
    // An empty table still yields the full prologue: _mod holds only the own number and -1, and
    // the own case is the only one.
    obj_write_dispatch_(array(), "Draw", HEADER, "obj", 1, "OB_A, ", &m);
    EXPECT_EQ(m.find("IMPORT"), std::string::npos);
    EXPECT_NE(m.find("\tstatic Int\t_mod[2] = {1,-1};\n\tstatic Int_ptr _cl[1];\n"), std::string::npos);
    EXPECT_NE(m.find("\t\t*p++ = (Int_ptr)_cl1_Draw;\n\t}\n"), std::string::npos);
    EXPECT_NE(m.find("\tcase 1: goto mstart;\n\tdefault: return (FA);\n"), std::string::npos);
}

// A "+" method in module 3 named Draw gets the class list that module 1's
// "IMPORT Int _cl3_Draw[];" names.
TEST_F(Module, ClassListOfAPlusMethod) {
    obj_file.module = 3;
    std::string m;
    obj_write_clslist_("m3Draw", "H\n", "obj", 2, "OB_Sq, OB_Tri, ", &m);
    // The prefix "m3" is stripped and the 3 comes back from obj_file.module, which gives
    // _cl3_Draw.
    EXPECT_EQ(m, "VAR_APPL Int _cl3_Draw[3] = {OB_Sq, OB_Tri, OBJ_NOCLASS};\nH\n");
    m.clear();
    // Only the digits directly after the "m" are removed: the run ends at the underscore, so
    // "0001" survives and the result has two underscores.
    obj_write_clslist_("m3_OX_0001", "", "obj", 0, "", &m);
    EXPECT_EQ(m, "VAR_APPL Int _cl3__OX_0001[1] = {OBJ_NOCLASS};\n");
}

}  // namespace
