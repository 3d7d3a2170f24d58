// The object runtime's C fixtures (runtime/obj_fixture_c) are what kalm
// writes from their sources (runtime/obj_fixture_c/src): the runtime's
// tests build and run that C without the translator, so any change of
// the generated C shows here first.  KALMIC_UPDATE_GOLDEN=1 writes the
// fixtures anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kalmic_testing.h"

namespace {

class FixtureC : public kalmic::testing::TempDirTest {};

TEST_F(FixtureC, IsWhatKalmWrites) {
    const std::string fixture = std::string(FIXTURE_C_DIR);
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(fixture + "/src"))
        std::filesystem::copy(e.path(), path(e.path().filename().string()), ec);
    const char *bin = getenv("KALMIC_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    std::string out;
    ASSERT_EQ(kalmic::testing::run(std::string(bin) + "/kalm -ecmdfile.1 2>&1", &out), 0) << out;
    for (const char *f : {"shapes.h", "shapes.c", "main.c", "m1decl.h", "tri_g2.h", "mod3_g2.c", "decl3_g2.h",
                          "base_g2.h", "mod2_g2.c", "main_g2.c", "decl2_g2.h"}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(kalmic::testing::exists(f)) << out;
        kalmic::testing::expect_golden(fixture + "/" + f, kalmic::testing::read_file(f));
    }
}

}  // namespace
