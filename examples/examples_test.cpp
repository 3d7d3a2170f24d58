// The sample projects as a user runs them: "kalm -ecmdfile.1" in a copy
// of the project's folder, the generated C compiled and linked with the
// runtime, the program run and its output compared with expected.txt.
// The work folder (build/examples-run/<project>) is kept, output.txt in
// it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kalmic_cc.h"
#include "kalmic_testing.h"

namespace fs = std::filesystem;
using kalmic::testing::run;

namespace {

class Example : public ::testing::TestWithParam<const char *> {};

TEST_P(Example, TranslatesCompilesAndRuns)
{
    const std::string src = std::string(EXAMPLES_SOURCE_DIR) + "/" + GetParam();
    const std::string work = std::string(EXAMPLES_WORKDIR) + "/" + GetParam();
    std::error_code ec;
    fs::remove_all(work, ec);
    ASSERT_TRUE(fs::create_directories(work, ec)) << work;
    for (const auto &e : fs::directory_iterator(src))
        fs::copy(e.path(), work + "/" + e.path().filename().string(), ec);
    ASSERT_EQ(chdir(work.c_str()), 0);
    setenv("HOME", work.c_str(), 1);

    const char *bin = getenv("KALMIC_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    std::string out, msg;
    ASSERT_EQ(run(std::string(bin) + "/kalm -ecmdfile.1 2>&1", &out), 0) << out;
    ASSERT_TRUE(kalmic::testing::compile_c("*.c", &msg)) << msg;
    EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
    EXPECT_EQ(run("./prog > output.txt"), 0);
    kalmic::testing::expect_golden(src + "/expected.txt", kalmic::testing::read_file("output.txt"));
}

INSTANTIATE_TEST_SUITE_P(Projects, Example, ::testing::Values("shapes"),
                         [](const ::testing::TestParamInfo<const char *> &p) { return std::string(p.param); });

}  // namespace
