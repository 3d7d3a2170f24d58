// The example project examples/airport is what the IDE writes: its project
// file, its master command file and its modules' command files are the
// bytes the text layer makes for Utils (UT, 3) and Database (DB, 7), and
// they read back to those modules and settings.
#include <gtest/gtest.h>

#include <string>

#include "kalmic_testing.h"
#include "my_test_support.h"
#include "my_text.h"

using kalmic::testing::read_file;
using my_test::str;

namespace {

// Ties the airport example's files on disk to the text layer in both directions. One test builds
// the project, master and module texts from settings and compares them with the files byte for
// byte; the other reads the files and checks the settings that come out. The tests share only this
// directory, so either can run alone. A change to the builders' output, even one blank, needs the
// example's files changed with it.
const std::string kDir = AIRPORT_DIR;

// Starts from the default options, so a caller gives only the lists, and their order becomes the
// order in the text. A failed step is reported but does not stop the helper; the caller's
// comparison then fails too.
std::string module_cmdfile(const char *name, const char *sc, int16_t n, const std::vector<const char *> &used,
                           const std::vector<const char *> &folders, const std::vector<const char *> &files) {
    My_module_cmd c{};
    my_cmd_options_start_(&c.opt);
    for (auto u : used) EXPECT_EQ(my_texts_add_(&c.used, u), 1);
    for (auto f : folders) EXPECT_EQ(my_texts_add_(&c.folders, f), 1);
    for (auto f : files) EXPECT_EQ(my_texts_add_(&c.files, f), 1);
    My_text t{};
    EXPECT_EQ(my_cmdfile_build_module_(name, sc, n, &c, &t), 1);
    std::string s = str(t);
    my_text_free_(&t);
    my_module_cmd_free_(&c);
    return s;
}

TEST(MyAirport, IsTheProjectAsTheIdeWritesIt) {
    // The project: created at the start-up window's frame, then Utils and
    // Database added.
    My_bounds frame = {30, 374, 50, 205};
    My_text p{}, with_utils{}, both{};
    ASSERT_EQ(my_project_new_(&frame, 999, &p), 1);
    ASSERT_EQ(my_project_add_module_(p.data, p.len, "Utils", "3", "UT", &with_utils), 1);
    ASSERT_EQ(my_project_add_module_(with_utils.data, with_utils.len, "Database", "7", "DB", &both), 1);
    EXPECT_EQ(read_file(kDir + "/Airport.KMP"), str(both));

    My_text master{};
    // An empty text stands for a master file not yet written. The second call takes the first
    // one's result, which puts Utils' block before Database's as in the file.
    ASSERT_EQ(my_cmdfile_add_block_("", 0, "Utils", 3, &p), 1);
    ASSERT_EQ(my_cmdfile_add_block_(p.data, p.len, "Database", 7, &master), 1);
    EXPECT_EQ(read_file(kDir + "/cmdfile.999"), str(master));

    // With no used modules and no folders the command line is "km -dd_UT.h -b65000 -g1 -m+3",
    // followed by the two files on continued lines.
    EXPECT_EQ(read_file(kDir + "/cmdfile.3"), module_cmdfile("Utils", "UT", 3, {}, {}, {"ut.i", "ut.m"}));
    // The bytes are spelled out here so that one check does not depend on the builder; the next
    // comparison then holds the builder to the same file.
    EXPECT_EQ(read_file(kDir + "/cmdfile.7"),
              "# Translating KM v2.7 Module 'Database' (DB/7)\n"
              "km -dd_DB.h -b65000 -g1 -ld_UT.h -m+7 \\\n"
              "-fincl \\\n"
              "db.m \\\n"
              "db.i\n"
              "# Module Compiled!\n");
    EXPECT_EQ(read_file(kDir + "/cmdfile.7"),
              module_cmdfile("Database", "DB", 7, {"UT"}, {"incl"}, {"db.m", "db.i"}));
    my_text_free_(&p);
    my_text_free_(&with_utils);
    my_text_free_(&both);
    my_text_free_(&master);
}

TEST(MyAirport, ReadsBackToItsModules) {
    const std::string kmp = read_file(kDir + "/Airport.KMP");
    ASSERT_EQ(my_project_is_project_(kmp.data(), static_cast<uint32_t>(kmp.size())), 1);
    My_project p{};
    ASSERT_EQ(my_project_read_(kmp.data(), static_cast<uint32_t>(kmp.size()), MY_MIN_WIDTH, 155, &p), 1);
    EXPECT_STREQ(p.entry, "Update");
    EXPECT_STREQ(p.master_entry, "Update");
    EXPECT_EQ(p.bounds_valid, 1);
    EXPECT_EQ(p.bounds.left, 30);
    EXPECT_EQ(p.bounds.right, 374);
    EXPECT_EQ(p.bounds.top, 50);
    EXPECT_EQ(p.bounds.bottom, 205);
    // The counts are asserted, not just expected, because the lines after them index the lists.
    ASSERT_EQ(p.nmasters, 1u);
    EXPECT_EQ(p.masters[0].number, 999);
    ASSERT_EQ(p.nmodules, 2u);
    EXPECT_STREQ(p.modules[0].name, "Utils");
    EXPECT_STREQ(p.modules[0].shortcut, "UT");
    EXPECT_EQ(p.modules[0].number, 3);
    EXPECT_STREQ(p.modules[1].name, "Database");
    EXPECT_STREQ(p.modules[1].shortcut, "DB");
    EXPECT_EQ(p.modules[1].number, 7);

    const std::string master = read_file(kDir + "/cmdfile.999");
    My_master_cmd m{};
    ASSERT_EQ(my_cmdfile_read_master_(master.data(), static_cast<uint32_t>(master.size()), &m), 1);
    ASSERT_EQ(m.names.count, 2u);
    EXPECT_STREQ(m.names.items[0], "Utils");
    EXPECT_STREQ(m.numbers.items[0], "3");
    EXPECT_STREQ(m.names.items[1], "Database");
    EXPECT_STREQ(m.numbers.items[1], "7");

    const std::string db = read_file(kDir + "/cmdfile.7");
    My_module_cmd c{};
    // The reader changes the buffer size only when it finds a valid -b, so the settings need their
    // defaults first.
    my_cmd_options_start_(&c.opt);
    ASSERT_EQ(my_cmdfile_read_module_(db.data(), static_cast<uint32_t>(db.size()), &c, nullptr), 1);
    // Only Utils is offered: the word "-ld_UT.h" in Database's command reads back as "UT", equals
    // this shortcut and sets the flag.
    const char *shortcuts[] = {p.modules[0].shortcut};
    int16_t checked = 0;
    my_cmdfile_mark_used_(&c, shortcuts, 1, &checked);
    EXPECT_EQ(checked, 1);
    ASSERT_EQ(c.files.count, 2u);
    EXPECT_STREQ(c.files.items[0], "db.m");
    ASSERT_EQ(c.folders.count, 1u);
    EXPECT_STREQ(c.folders.items[0], "incl");
    my_module_cmd_free_(&c);
    my_master_cmd_free_(&m);
    my_project_free_(&p);
}

}  // namespace
