/*
 * Gives each test a temporary folder to work in and supplies the file, shell and golden-file
 * helpers the suites share. SetUp creates the folder, enters it and points the environment at it;
 * TearDown goes back and deletes it. The helpers take names as given, so relative ones fall in the
 * current folder.
 */
#include "kalmic_testing.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalmic::testing {

void TempDirTest::SetUp() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldcwd_ = buf;
    std::string tmpl = (std::filesystem::temp_directory_path() / "kalmic-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back('\0');
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    // Set before chdir, so that TearDown still removes the folder if entering it fails.
    dir_ = t.data();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    setenv("HOME", dir_.c_str(), 1);
    setenv("KALMIC_WININI", (dir_ + "/win.ini").c_str(), 1);
    setenv("KALMIC_DRIVE_C", dir_.c_str(), 1);
}

void TempDirTest::TearDown() {
    if (!oldcwd_.empty() && chdir(oldcwd_.c_str()) != 0) {
        // Nothing to do: the process ends after this test.
    }
    // Setting KALMIC_KEEP_TEST_DIRS to any value, even an empty one, keeps the folder for a look
    // afterwards.
    if (!dir_.empty() && !getenv("KALMIC_KEEP_TEST_DIRS")) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string TempDirTest::path(const std::string &name) const { return dir_ + "/" + name; }

std::string read_file(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

void write_file(const std::string &name, const std::string &bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> read_lines(const std::string &name) {
    std::vector<std::string> lines;
    std::string all = read_file(name), cur;
    for (char c : all) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps a last line that has no line end: "a\nb" gives two lines, "a\n" gives one, and an
    // empty file none.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

void set_mtime(const std::string &name, long seconds) {
    struct utimbuf t;
    t.actime = seconds;
    t.modtime = seconds;
    utime(name.c_str(), &t);
}

int run(const std::string &command, std::string *out) {
    FILE *p = popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    if (out) *out = text;
    // -1 stands for a command that did not exit normally, as when a signal ended it, and for a
    // failed popen above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool update_golden() {
    const char *v = getenv("KALMIC_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

void expect_golden(const std::string &path, const std::string &text) {
    if (update_golden()) {
        write_file(path, text);
        // write_file reports no error, so reading the file back is what reveals a failed write.
        EXPECT_EQ(read_file(path), text) << "cannot rewrite " << path;
        return;
    }
    // Checked first because read_file returns an empty text for a missing file, which would match
    // an empty result.
    ASSERT_TRUE(exists(path)) << path << " is missing (KALMIC_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(text, read_file(path)) << path;
}

}  // namespace kalmic::testing
