// Whole generated files of pass 2 against golden files: a small module
// in every option set, and two modules with a "+" method dispatched across
// them.  The generated C is compiled with gcc against kalmic.h; the plain
// and the cross-module translations are linked with the runtime and run.
#include <cstdlib>
#include <string>

#include "kalmic_cc.h"
#include "module.h"
#include "pass2_test_support.h"

using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

// Compiles the C files in the current folder; the compiler's messages in
// *msg.  With link, links them with the runtime into ./prog.
bool compile(const std::string &files, bool link, std::string *msg, const std::string &flags = "") {
    using kalmic::testing::CcMode;
    return kalmic::testing::compile_c(files, msg, link ? CcMode::Link : CcMode::Object, flags);
}

// The declarations header of a module as the translator main frames it.
std::string decl_header(int module, const std::string &file, const std::string &decl) {
    return std::string("\n/*\n\t") + obj_version_line_() + "\n\tDeclarations of Module " + std::to_string(module) +
           "\n*/\n\n\n/* File " + file + "\t*/\n\n" + decl + "\n\n";
}

struct OptionSet {
    const char *name;
    p2test::Options o;
};

std::vector<OptionSet> option_sets() {
    std::vector<OptionSet> v(6);
    const char *names[] = {"plain", "g1", "g2", "g3", "k", "n"};
    for (size_t i = 0; i < v.size(); i++) v[i].name = names[i];
    v[1].o.gen.g1 = 1;
    v[2].o.gen.g2 = 1;
    v[3].o.gen.g3 = 1;
    v[4].o.gen.k = 1;
    v[5].o.nlimit = 4;  // "Area" and "Move" stay, "Count" is shortened
    return v;
}

class Golden : public p2test::Pass2Test {};

TEST_F(Golden, SmallModuleInEveryOptionSet) {
    const std::string hsrc = read_file(p2test::testdata("shapes.i"));
    const std::string msrc = read_file(p2test::testdata("shapes.m"));
    ASSERT_FALSE(hsrc.empty());
    for (const OptionSet &set : option_sets()) {
        SCOPED_TRACE(set.name);
        optn_ident_reset_();
        p2test::Run r = p2test::translate({{"shapes.i", hsrc}, {"shapes.m", msrc}}, set.o);
        ASSERT_TRUE(r.good);
        ASSERT_EQ(r.files.size(), 2u);
        EXPECT_EQ(r.files[0].ok, 1) << r.files[0].report;
        EXPECT_EQ(r.files[1].ok, 1) << r.files[1].report;
        EXPECT_EQ(r.classes, (std::vector<std::string>{"Shape", "Circle"}));
        const std::string tag = std::string("shapes.") + set.name;
        p2test::expect_golden(tag + ".h", r.files[0].output);
        p2test::expect_golden(tag + ".c", r.files[1].output);
        p2test::expect_golden(tag + ".decl", r.decl);

        // The generated C and kalmic.h agree.
        write_file("shapes.h", r.files[0].output);
        write_file("shapes.c", r.files[1].output);
        std::string msg;
        EXPECT_TRUE(compile("shapes.c", false, &msg)) << msg;
        EXPECT_EQ(msg.find("error"), std::string::npos) << msg;
    }
}

// Switches together: the generated C still compiles against kalmic.h.
TEST_F(Golden, CombinedSwitchesCompile) {
    const std::string hsrc = read_file(p2test::testdata("shapes.i"));
    const std::string msrc = read_file(p2test::testdata("shapes.m"));
    p2test::Options sets[3];
    sets[0].gen.g1 = sets[0].gen.g2 = 1;
    sets[1].gen.g2 = sets[1].gen.g3 = 1;
    sets[2].gen.g1 = sets[2].gen.g2 = sets[2].gen.k = 1;
    sets[2].nlimit = 3;
    for (const p2test::Options &o : sets) {
        optn_ident_reset_();
        p2test::Run r = p2test::translate({{"shapes.i", hsrc}, {"shapes.m", msrc}}, o);
        ASSERT_TRUE(r.good);
        write_file("shapes.h", r.files[0].output);
        write_file("shapes.c", r.files[1].output);
        std::string msg;
        EXPECT_TRUE(compile("shapes.c", false, &msg)) << msg;
    }
}

TEST_F(Golden, SmallModuleRuns) {
    const std::string hsrc = read_file(p2test::testdata("shapes.i"));
    const std::string msrc = read_file(p2test::testdata("shapes.m"));
    p2test::Run r = p2test::translate({{"shapes.i", hsrc}, {"shapes.m", msrc}}, {});
    ASSERT_TRUE(r.good);
    write_file("shapes.h", r.files[0].output);
    write_file("shapes.c", r.files[1].output);
    write_file("decl.h", decl_header(1, "shapes.m", r.decl));
    write_file("run.c", read_file(p2test::testdata("run.c")));
    std::string msg;
    ASSERT_TRUE(compile("shapes.c run.c", true, &msg)) << msg;
    std::string out;
    EXPECT_EQ(kalmic::testing::run("./prog", &out), 0);
    p2test::expect_golden("run.expected", out);
}

// Two modules: module 2 adds the class Square to the operation Draw that
// module 1 defines; module 1 learns of it from module 2's declarations
// header (-l) and dispatches Square objects to module 2's method.
void two_modules(const p2test::Options &base, const std::string &tag, const std::string &flags = "") {
    const std::string dir = "twomod/";
    auto src = [&](const char *n) { return read_file(p2test::testdata(dir + n)); };

    p2test::Options o2 = base;
    o2.module = 2;
    p2test::Run m2 = p2test::translate({{"more.i", src("more.i")}, {"more.m", src("more.m")}}, o2);
    ASSERT_TRUE(m2.good);
    for (const auto &f : m2.files) ASSERT_EQ(f.ok, 1) << f.report;
    write_file("decl2.h", decl_header(2, "more.m", m2.decl));

    // -l decl2.h: the external methods of module 1's run.
    Tab_hdl ext = 0;
    ASSERT_EQ(tab_new_(40, 1, 16, "ext", nullptr, &ext), 1);
    Hdl f = bas__open("decl2.h", "rb");
    ASSERT_NE(f, nullptr);
    int16_t parsed = 0;
    ASSERT_EQ(obj_add_externals_(ext, base.bufsize, f, &parsed), 1);
    bas__close(f);
    ASSERT_EQ(parsed, 1);
    p2test::Options o1 = base;
    o1.module = 1;
    Tab_enr n = 0;
    tab_elems_(ext, &n);
    for (Tab_enr i = 0; i < n; i++) o1.externals.push_back((const char *)tab__elem(ext, i));
    tab_free_(ext);
    p2test::Run m1 = p2test::translate({{"base.i", src("base.i")}, {"base.m", src("base.m")}}, o1);
    ASSERT_TRUE(m1.good);
    for (const auto &f1 : m1.files) ASSERT_EQ(f1.ok, 1) << f1.report;
    write_file("decl1.h", decl_header(1, "base.m", m1.decl));

    p2test::expect_golden(dir + "more." + tag + ".c", m2.files[1].output);
    p2test::expect_golden(dir + "more." + tag + ".decl", m2.decl);
    p2test::expect_golden(dir + "more." + tag + ".exp", m2.expansion);
    p2test::expect_golden(dir + "base." + tag + ".c", m1.files[1].output);

    write_file("more.h", m2.files[0].output);
    write_file("more.c", m2.files[1].output);
    write_file("base.h", m1.files[0].output);
    write_file("base.c", m1.files[1].output);
    write_file("run.c", src("run.c"));
    std::string msg;
    ASSERT_TRUE(compile("base.c more.c run.c", true, &msg, flags)) << msg;
    std::string out;
    EXPECT_EQ(kalmic::testing::run("./prog", &out), 0);
    p2test::expect_golden(dir + "run.expected", out);
}

TEST_F(Golden, PlusMethodDispatchedAcrossModules) { two_modules({}, "plain"); }

// With -g2 the translator writes the prefixed names itself; the modules
// meet under the same names.
TEST_F(Golden, PlusMethodDispatchedAcrossModulesWithG2) {
    p2test::Options o;
    o.gen.g2 = 1;
    two_modules(o, "g2", "-DUSE_SIMPLE_KM_MACROS");
}

// With -n the "+" method keeps its module prefix in front of the short
// identifier: its function, its declaration and its class list keep the
// names that module 1's dispatch uses.
TEST_F(Golden, PlusMethodDispatchedAcrossModulesWithShortIdentifiers) {
    p2test::Options o;
    o.nlimit = 3;
    two_modules(o, "n", "-DDRAW=_O__OX_0001");
    EXPECT_NE(std::string(optn_ident_text_()).find(":Draw;\n"), std::string::npos);
}

}  // namespace
