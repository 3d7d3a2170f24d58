// What passes 0 and 1 write meets the object runtime's headers: a module
// that uses every object and list operation, the type switches and nested
// call forms is translated through all passes, compiled with gcc against
// kalmic.h, linked with the runtime and run, in several option sets.
#include <string>

#include "kalmic_cc.h"
#include "pass2_test_support.h"

using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

std::string fixture(const std::string &name) {
    return read_file(std::string(PRE_SOURCE_DIR) + "/translator/testdata/pre_run/" + name);
}

class TranslatedModule : public p2test::Pass2Test {};

TEST_F(TranslatedModule, EveryOperationCompilesAndRuns) {
    const std::string hsrc = fixture("lists.i");
    const std::string msrc = fixture("lists.m");
    ASSERT_FALSE(msrc.empty());
    struct Set {
        const char *name;
        p2test::Options o;
    } sets[5];
    sets[0].name = "plain";
    sets[1].name = "-g2";
    sets[1].o.gen.g2 = 1;
    sets[2].name = "-g1";
    sets[2].o.gen.g1 = 1;
    sets[3].name = "-k";
    sets[3].o.gen.k = 1;
    sets[4].name = "-g1 -g2 -g3";
    sets[4].o.gen.g1 = sets[4].o.gen.g2 = sets[4].o.gen.g3 = 1;
    for (const Set &set : sets) {
        SCOPED_TRACE(set.name);
        optn_ident_reset_();
        p2test::Run r = p2test::translate({{"lists.i", hsrc}, {"lists.m", msrc}}, set.o);
        ASSERT_TRUE(r.good);
        ASSERT_EQ(r.files.size(), 2u);
        ASSERT_EQ(r.files[0].ok, 1) << r.files[0].report;
        ASSERT_EQ(r.files[1].ok, 1) << r.files[1].report;
        // No "$" form is left for the C compiler.
        EXPECT_EQ(r.files[1].output.find('$'), std::string::npos);
        write_file("lists.h", r.files[0].output);
        write_file("lists.c", r.files[1].output);
        write_file("decl.h", r.decl);
        std::string msg;
        ASSERT_TRUE(kalmic::testing::compile_c("lists.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        std::string out;
        EXPECT_EQ(kalmic::testing::run("./prog", &out), 0);
        kalmic::testing::expect_golden(std::string(PRE_SOURCE_DIR) + "/translator/testdata/pre_run/lists.expected",
                                       out);
    }
}

}  // namespace
