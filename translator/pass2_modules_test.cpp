// Two modules of some size through the console program bin/kalm, in every
// option set: module 1 (testdata/pass2/farm: farm.i, farm.m) with four
// classes, parents two levels deep, fields of many C types, operations in
// normal and inline form, one without $call, $par, a list walked with
// $begfor, and a long operation name that -n shortens; module 2 (zoo.i,
// zoo.m) with its own three-level classes, fields the debugger
// description leaves out (bit field, function pointer, nested struct), and
// "+" methods (one in normal form, one inline) that add its classes to two
// operations of module 1, which reads its declarations with -l.  The C is
// compiled with gcc -std=gnu11 -Wall (no warning allowed), linked with the
// runtime and run; the generated text of the constructs is checked piece
// by piece in the plain set.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kalmic_cc.h"
#include "kalmic_testing.h"

using kalmic::testing::read_file;
using kalmic::testing::run;
using kalmic::testing::write_file;

namespace {

std::string fixture(const std::string &name) {
    return std::string(P2M_SOURCE_DIR) + "/translator/testdata/pass2/farm/" + name;
}

int kalm(const std::string &args, std::string *out) {
    return run(std::string(P2M_BINDIR) + "/kalm " + args + " 2>&1", out);
}

bool build(std::string *msg) { return kalmic::testing::compile_c("farm.c zoo.c", msg); }

// Translates both modules (module 2 first) with the options in a fresh
// subfolder, which stays the current folder.
void translate(const std::string &dir, const std::string &opts) {
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char *f : {"farm.i", "farm.m", "zoo.i", "zoo.m"}) write_file(f, read_file(fixture(f)));
    std::string out;
    ASSERT_EQ(kalm(opts + " -m2 -ddecl2.h zoo.i zoo.m", &out), 0) << out;
    ASSERT_EQ(kalm(opts + " -m1 -ddecl1.h -ldecl2.h farm.i farm.m", &out), 0) << out;
}

class Pass2Modules : public kalmic::testing::TempDirTest {};

TEST_F(Pass2Modules, CompileAndRunInEveryOptionSet) {
    const std::vector<std::string> sets = {
        "", "-g1", "-g2", "-g3", "-k", "-n10", "-n4", "-g2 -n10", "-g1 -g3", "-g2 -g3", "-g1 -g2 -k -n10"};
    int i = 0;
    for (const std::string &opts : sets) {
        SCOPED_TRACE("options '" + opts + "'");
        translate("set" + std::to_string(i++), opts);
        if (HasFatalFailure()) return;
        std::string msg, out;
        ASSERT_TRUE(build(&msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        EXPECT_EQ(run("./prog", &out), 0);
        kalmic::testing::expect_golden(fixture("expected.txt"), out);
        ASSERT_EQ(chdir(".."), 0);
    }
}

TEST_F(Pass2Modules, GeneratedPieces) {
    translate("plain", "-k");
    const std::string fh = read_file("farm.h"), fc = read_file("farm.c");
    const std::string zh = read_file("zoo.h"), zc = read_file("zoo.c");
    const std::string d1 = read_file("decl1.h"), d2 = read_file("decl2.h");
    const std::vector<std::pair<const std::string *, std::string>> pieces = {
        {&fh,
         "typedef enum {\nOB_Animal = 257  /* Module 1 */,\nOB_Mammal,\nOB_Dog,\nOB_Bird,\n"
         "OBJ_TYPES_1\n}Classes1;\n\n"},
        {&zh, "typedef enum {\nOB_Wild = 513  /* Module 2 */,\nOB_Big,\nOB_Lion,\nOBJ_TYPES_2\n}Classes2;\n\n"},
        // Nine fields: a line break after the 8th text, 4th and 8th offset, 6th size.
        {&fh,
         "#define _ZEBl_Animal {\"char name\", \"double weight\", \"unsigned short legs\", "
         "\"long long id\", \"char * tag\", \"float speed\", \"int scores\", \"int16_t flags\", \\\n"
         "\"uint32_t counter\", \"\"}\n#define _ZEBn_Animal 9\n"},
        {&fh, "STRUCTOFFS((_O_Animal STAR)0, id), \\\nSTRUCTOFFS((_O_Animal STAR)0, tag), "},
        {&fh, "(short)sizeof(((_O_Animal STAR)0)->speed), \\\n(short)sizeof(((_O_Animal STAR)0)->scores), "},
        {&fh,
         "OBJ_BEGDAT\nOBJ_DATPARENTS(1)\nchar breed[20];\n    unsigned char barks;\nOBJ_ENDDAT(Dog)\n"
         "#define _OP_Dog\t{OB_Mammal, OBJ_NOCLASS}\n#define _ZEBl_Dog {\"char breed\", \"unsigned char barks\", "
         "\"\"}\n"},
        // The bit field, the function pointer and the nested struct are left out.
        {&zh, "#define _ZEBl_Lion {\"int mane\", \"\"}\n#define _ZEBn_Lion 1\n"},
        {&fc, "OBJ_BEGNEW(Bird, (Obj obj)\n)\n"},
        {&d1, "OBJ_DECLNEW(Bird, (Obj obj)\n)\n"},
        {&d1, "OBJ_DECLNEW(Animal, (Obj obj, char *name, double weight ))\n"},
        // Normal form with $par over three classes, dispatched to module 2.
        {&fc, "OBJ_BEGCLASS(Speak, Dog, (int loud,Obj obj, char *buf, int n))\nOBJ_PTR(Dog, obj, objp);\n"},
        {&fc,
         "\nOBJ_BEGSUPP(Speak, (Obj _o_, int loud,Obj obj, char *buf, int n))\n"
         "\tOBJ_CLASS(Speak, Dog, (loud, obj, buf, n));\n\tOBJ_CLASS(Speak, Bird, (loud, obj, buf, n));\n"
         "\tOBJ_CLASS(Speak, Mammal, (loud, obj, buf, n));\nOBJ_ENDSUPP(Speak, (_o_, loud, obj, buf, n))\n\n"},
        {&fc,
         "IMPORT Int _cl2_Speak[];\nVAR_APPL Int _cl1_Speak[4] = {OB_Dog, OB_Bird, OB_Mammal, OBJ_NOCLASS};\n"
         "OBJ_BEGMETH(Speak,(Obj obj, char *buf, int n))\nint loud;\n\n\tstatic Int _init = 0;\n"
         "\tstatic Int\t_mod[3] = {1,2,-1};\n\tstatic Int_ptr _cl[2];\n\n"
         "\tif (!_init) { Int_2ptr p = _cl; _init = 1;\n\t\t*p++ = (Int_ptr)_cl1_Speak;\n"
         "\t\t*p++ = (Int_ptr)_cl2_Speak;\n\t}\n\tswitch (obj__select(OBJ_FNAME, &obj, _cl, _mod))\n\t{\n"
         "\tcase 1: goto mstart;\n\tcase 2:\treturn (OBJ_METHC(m2Speak, (obj, buf, n)));\n"
         "\tdefault: return (FA);\n\t}\nmstart:\n\t{\n"},
        {&fc, "OBJ_CALLSUPP(Speak, (obj, loud, obj, buf, n));\n\n\t}\nOBJ_ENDMETH\n\n"},
        // Inline form: no class or support function.
        {&fc,
         "\t{\n\n    \ndo {\nOBJ_PTR(Animal, obj, objp);\n*w = objp->weight;\n  \n} while "
         "(0)\n;\n\n\t}\nOBJ_ENDMETH\n\n"},
        // Without $call the plain body alone.
        {&fc, "mstart:\n\t{\n\n    *n = 7;\n\n\t}\nOBJ_ENDMETH\n\n"},
        // The "+" methods of module 2.
        {&zc, "OBJ_BEGCLASS(m2Speak, Big, (int loud,Obj obj, char *buf, int n))\nOBJ_PTR(Big, obj, objp);\n"},
        {&zc,
         "\nOBJ_BEGSUPPPL(m2Speak, (Obj _o_, int loud,Obj obj, char *buf, int n))\n"
         "\tOBJ_CLASS(m2Speak, Lion, (loud, obj, buf, n));\n\tOBJ_CLASS(m2Speak, Big, (loud, obj, buf, n));\n"
         "OBJ_ENDSUPPPL(m2Speak, (_o_, loud, obj, buf, n))\n\n"},
        {&zc,
         "VAR_APPL Int _cl2_Speak[3] = {OB_Lion, OB_Big, OBJ_NOCLASS};\n"
         "OBJ_BEGMETHPL(m2Speak,(Obj obj, char *buf, int n))\nint loud;\n\n\t{\n"},
        {&zc, "OBJ_CALLSUPP(m2Speak, (obj, loud, obj, buf, n));\n\n\t}\nOBJ_ENDMETHPL\n\n"},
        {&zc, "VAR_APPL Int _cl2_ComputeTheFeedingAmountForToday[2] = {OB_Lion, OBJ_NOCLASS};\n"},
        {&d2, "OBJ_DECLMETH(m2Speak,(Obj obj, char *buf, int n))\n/* supported: Lion, Big */\n\n"},
        {&d1, "OBJ_DECLMETH(Speak,(Obj obj, char *buf, int n))\n/* supported: Dog, Bird, Mammal */\n\n"},
    };
    for (const auto &p : pieces) EXPECT_NE(p.first->find(p.second), std::string::npos) << "missing:\n" << p.second;
    EXPECT_EQ(fc.find("OBJ_BEGCLASS(Count"), std::string::npos);
    EXPECT_EQ(fc.find("OBJ_BEGSUPP(Weigh"), std::string::npos);
}

TEST_F(Pass2Modules, ShortIdentifiersAcrossModules) {
    translate("n", "-k -n10");
    const std::string fc = read_file("farm.c"), zc = read_file("zoo.c");
    const std::string d1 = read_file("decl1.h"), d2 = read_file("decl2.h");
    EXPECT_NE(read_file("km_ident.01").find("0001:ComputeTheFeedingAmountForToday;\n"), std::string::npos);
    EXPECT_NE(d1.find("OBJ_DECLMETH(_OX_0001,(Obj obj, int *amount))\n"), std::string::npos) << d1;
    EXPECT_NE(d2.find("OBJ_DECLMETH(m2_OX_0001,(Obj obj, int *amount))\n"), std::string::npos) << d2;
    EXPECT_NE(fc.find("IMPORT Int _cl2__OX_0001[];\nVAR_APPL Int _cl1__OX_0001[2] = {OB_Dog, OBJ_NOCLASS};\n"
                      "OBJ_BEGMETH(_OX_0001,(Obj obj, int *amount))\n"),
              std::string::npos);
    EXPECT_NE(fc.find("\tcase 2:\treturn (OBJ_METHC(m2_OX_0001, (obj, amount)));\n"), std::string::npos);
    EXPECT_NE(zc.find("VAR_APPL Int _cl2__OX_0001[2] = {OB_Lion, OBJ_NOCLASS};\n"
                      "OBJ_BEGMETHPL(m2_OX_0001,(Obj obj, int *amount))\n"),
              std::string::npos);
    // Names within the limit stay as they are.
    EXPECT_NE(fc.find("OBJ_BEGMETH(Speak,(Obj obj, char *buf, int n))\n"), std::string::npos);
    EXPECT_NE(zc.find("OBJ_BEGMETHPL(m2Speak,"), std::string::npos);
}

}  // namespace
