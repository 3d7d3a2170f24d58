// The whole-file load and save of the IDE's text files, and the names'
// rules of the construction window.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "kalmic_testing.h"
#include "my_test_support.h"
#include "my_text.h"

namespace fs = std::filesystem;
using kalmic::testing::read_file;
using kalmic::testing::write_file;
using my_test::str;

namespace {

// Checks the whole-file load and save against real files in a temporary folder, and the two name
// checks against tables of inputs. The file tests set the reason to -1 before their first call, so
// a reason that is never written shows up. After a save they read the file back and, where a stray
// temporary file could remain, compare the folder's sorted listing. The name tests touch no files
// and need no fixture.
class MyFile : public kalmic::testing::TempDirTest {
protected:
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (const auto &e : fs::directory_iterator(".")) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(MyFile, LoadsWholeFilesOfAnyBytes) {
    std::string big;
    // 251 shares no factor with a power of two, so the pattern never lines up with a read block. A
    // block that is lost or loaded twice changes the bytes that follow and fails the comparison.
    for (int i = 0; i < 300000; i++) big += static_cast<char>(i % 251);  // NUL bytes, CR, LF, 0x80..0xFA
    write_file("big.kmp", big);
    My_text t{};
    int16_t why = -1;
    ASSERT_EQ(my_file_load_("big.kmp", &t, &why), 1);
    EXPECT_EQ(why, MY_FILE_OK);
    EXPECT_EQ(str(t), big);
    // The closing NUL lies just past len and is not counted in it.
    EXPECT_EQ(t.data[t.len], 0);

    // t still holds the big text here, so the second load must leave nothing of it. An empty file
    // still gives a buffer, with the NUL at index 0, and not a null pointer.
    write_file("empty.kmp", "");
    ASSERT_EQ(my_file_load_("empty.kmp", &t, &why), 1);
    EXPECT_EQ(t.len, 0u);
    ASSERT_NE(t.data, nullptr);
    EXPECT_EQ(t.data[0], 0);
    my_text_free_(&t);
}

TEST_F(MyFile, LoadTellsWhyAFileCannotBeRead) {
    // A folder with a file's name exists but cannot be loaded, which is a different reason from a
    // missing file. A path through a missing folder counts as missing too.
    fs::create_directory("x.kmp");
    struct {
        const char *name;
        int16_t why;
    } cases[] = {{"none.kmp", MY_FILE_MISSING}, {"x.kmp", MY_FILE_NOT_REGULAR}, {"nodir/a.kmp", MY_FILE_MISSING}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        My_text t{};
        int16_t why = -1;
        EXPECT_EQ(my_file_load_(c.name, &t, &why), 0);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(t.len, 0u);
        my_text_free_(&t);
    }
}

TEST_F(MyFile, SaveReplacesTheFileWholeAndKeepsItsBits) {
    // The old text is longer than the new one, so a save that wrote over it without cutting the
    // file would leave a tail.
    write_file("a.kmp", "old text that is longer than the new one\n");
    chmod("a.kmp", 0640);
    int16_t why = -1;
    ASSERT_EQ(my_file_save_("a.kmp", "new\n", 4, &why), 1);
    EXPECT_EQ(why, MY_FILE_OK);
    EXPECT_EQ(read_file("a.kmp"), "new\n");
    struct stat st;
    ASSERT_EQ(stat("a.kmp", &st), 0);
    // The mask drops the file type and keeps the permission bits, which must still be the 0640 set
    // above.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.kmp"}));  // no temporary file stays

    // A new file is made; a symbolic link stays a link to the file it names.
    ASSERT_EQ(my_file_save_("b.kmp", "b", 1, &why), 1);
    EXPECT_EQ(read_file("b.kmp"), "b");
    // Putting a new file in place of the link itself would leave a.kmp with its old text and turn
    // link.kmp into a regular file. The checks below exclude both.
    fs::create_symlink("a.kmp", "link.kmp");
    ASSERT_EQ(my_file_save_("link.kmp", "via link", 8, &why), 1);
    EXPECT_TRUE(fs::is_symlink("link.kmp"));
    EXPECT_EQ(read_file("a.kmp"), "via link");
}

TEST_F(MyFile, SaveReplacesTheFileThatACaseBlindLoadFinds) {
    write_file("CMDFILE.7", "old\n");
    My_text t{};
    ASSERT_EQ(my_file_load_("cmdfile.7", &t, nullptr), 1);
    EXPECT_EQ(str(t), "old\n");
    // The save gets the lower-case name and must still write to CMDFILE.7. The listing shows that
    // no second file was made. A null reason pointer is accepted by both calls.
    ASSERT_EQ(my_file_save_("cmdfile.7", "new\n", 4, nullptr), 1);
    EXPECT_EQ(read_file("CMDFILE.7"), "new\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"CMDFILE.7"}));
    my_text_free_(&t);
}

TEST_F(MyFile, WhatMayNotBeWrittenStaysUntouched) {
    write_file("ro.kmp", "keep\r\n");
    fs::create_directory("x.kmp");
    fs::create_directory("rodir");
    write_file("rodir/f.kmp", "keep too\n");
    int16_t why = -1;
    EXPECT_EQ(my_file_save_("x.kmp", "y", 1, &why), 0);
    EXPECT_EQ(why, MY_FILE_NOT_REGULAR);
    EXPECT_TRUE(fs::is_directory("x.kmp"));
    EXPECT_EQ(my_file_save_("nodir/a.kmp", "y", 1, &why), 0);
    EXPECT_EQ(why, MY_FILE_MISSING);
    {
        my_test::ReadOnly ro("ro.kmp");
        if (!ro.ok()) GTEST_SKIP() << "a file cannot be made read-only here";
        EXPECT_EQ(my_file_save_("ro.kmp", "new", 3, &why), 0);
        EXPECT_EQ(why, MY_FILE_READ_ONLY);
    }
    EXPECT_EQ(read_file("ro.kmp"), "keep\r\n");
    {
        // A read-only folder: its file may be written, but no temporary
        // file can be made beside it.
        my_test::ReadOnly ro("rodir");
        // A skip leaves the test at once, so the checks after it do not run, while those before it
        // still count.
        if (!ro.ok()) GTEST_SKIP() << "a folder cannot be made read-only here";
        EXPECT_EQ(my_file_save_("rodir/f.kmp", "new", 3, &why), 0);
        EXPECT_EQ(why, MY_FILE_READ_ONLY);
    }
    EXPECT_EQ(read_file("rodir/f.kmp"), "keep too\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("rodir"), fs::directory_iterator()), 1);
}

TEST_F(MyFile, AFailingWriteLeavesTheOldFileWhole) {
    // A limit on the size of written files stands for a full disk.
    write_file("p.kmp", "the old project\n");
    // The size limit holds for a whole process and cannot be raised again without privileges, so a
    // child process takes it and the test process stays unlimited.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process at the limit. When it is ignored, the write
        // returns an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::string text(100000, 'x');
        int16_t why = -1;
        int16_t r = my_file_save_("p.kmp", text.data(), static_cast<uint32_t>(text.size()), &why);
        // The exit code carries the result to the parent, since a failed expectation in the child
        // would not reach it. _exit also keeps the child from running the exit handlers it shares
        // with the parent.
        _exit(r == 0 && why == MY_FILE_FAILED ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file("p.kmp"), "the old project\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"p.kmp"}));
}

// The limit is inclusive: a-b_C9 has exactly 6 characters and passes, while DBLONG1 has 7 and
// fails. A leading minus or underscore is accepted, a leading digit is not.
TEST(MyNames, FollowTheConstructionWindowsRules) {
    struct {
        const char *text;
        uint32_t max;
        int16_t ok;
    } cases[] = {
        {"Database", 8, 1}, {"a-b_C9", 6, 1}, {"_x", 8, 1},       {"-x", 8, 1},  {"Databases", 8, 0},
        {"", 8, 0},         {"1abc", 8, 0},   {"a b", 8, 0},      {"a.b", 8, 0}, {"a:b", 8, 0},
        {"a'b", 8, 0},      {"a/b", 8, 0},    {"\xC4nder", 8, 0}, {"DB1", 6, 1}, {"DBLONG1", 6, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(my_name_ok_(c.text, c.max), c.ok);
    }
    EXPECT_EQ(my_name_ok_(nullptr, 8), 0);
}

// At most three digits are read as a decimal number from 0 to 254. So 042 gives 42, not an octal
// value, and 0007 is refused for its length although its value would fit.
TEST(MyNames, ModuleNumbersAsTyped) {
    struct {
        const char *typed;
        int16_t ok, number;
    } cases[] = {
        {"7", 1, 7},   {"007", 1, 7},  {"042", 1, 42}, {"000", 1, 0}, {"0", 1, 0},  {"254", 1, 254}, {"255", 0, 0},
        {"999", 0, 0}, {"0007", 0, 0}, {"", 0, 0},     {"1a", 0, 0},  {"-1", 0, 0}, {" 7", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        int16_t n = -1;
        EXPECT_EQ(my_module_number_(c.typed, &n), c.ok);
        // The number is compared only after success; a refusal promises nothing about n.
        if (c.ok) {
            EXPECT_EQ(n, c.number);
        }
    }
}

}  // namespace
