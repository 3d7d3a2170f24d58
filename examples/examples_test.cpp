// The sample projects as a user runs them: "kalm -e<command file>" in a
// copy of the project's folder (its master command file when it has
// several modules), the generated C compiled and linked with the runtime,
// the program run and its output compared with expected.txt.  The work
// folder (build/examples-run/<project>) is kept, output.txt in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "kalmic_cc.h"
#include "kalmic_testing.h"

namespace fs = std::filesystem;
using kalmic::testing::run;

namespace {

struct Project {
    const char *name;
    const char *cmdfile;
};

void PrintTo(const Project &p, std::ostream *os) { *os << p.name << " " << p.cmdfile; }

class Example : public ::testing::TestWithParam<Project> {};

TEST_P(Example, TranslatesCompilesAndRuns) {
    const std::string src = std::string(EXAMPLES_SOURCE_DIR) + "/" + GetParam().name;
    const std::string work = std::string(EXAMPLES_WORKDIR) + "/" + GetParam().name;
    std::error_code ec;
    fs::remove_all(work, ec);
    ASSERT_TRUE(fs::create_directories(work, ec)) << work;
    for (const auto &e : fs::directory_iterator(src))
        fs::copy(e.path(), work + "/" + e.path().filename().string(), fs::copy_options::recursive, ec);
    ASSERT_EQ(chdir(work.c_str()), 0);
    setenv("HOME", work.c_str(), 1);

    const char *bin = getenv("KALMIC_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    std::string out, msg;
    ASSERT_EQ(run(std::string(bin) + "/kalm -e" + GetParam().cmdfile + " 2>&1", &out), 0) << out;
    ASSERT_TRUE(kalmic::testing::compile_c("*.c", &msg)) << msg;
    EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
    EXPECT_EQ(run("./prog > output.txt"), 0);
    kalmic::testing::expect_golden(src + "/expected.txt", kalmic::testing::read_file("output.txt"));
}

INSTANTIATE_TEST_SUITE_P(Projects, Example,
                         ::testing::Values(Project{"shapes", "cmdfile.1"}, Project{"airport", "cmdfile.999"}),
                         [](const ::testing::TestParamInfo<Project> &p) { return std::string(p.param.name); });

}  // namespace
