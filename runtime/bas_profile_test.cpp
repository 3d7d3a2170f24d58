// The profile file (WIN.INI).
#include "bas.h"

#include "kalmic_testing.h"

#include <cstdlib>
#include <string>

namespace {

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

// Checks the profile functions from both sides: get() asks through the layer, while ini() reads
// the raw bytes of win.ini, so a test can prove both the answer and the text left on disk. Tests
// prepare the file with write_file or let the write function build it, then compare. KALMIC_WININI
// decides which file the layer uses, so a test that changes it redirects every later call.
class Profile : public kalmic::testing::TempDirTest {
protected:
    // The size must not exceed the 256 bytes of buf. The returned count has to equal the length up
    // to the first NUL, so key and section lists, which contain NULs, can't go through this
    // helper. The default "<def>" tells a missing key from an empty value.
    std::string get(const char *section, const char *key, const char *def = "<def>", int16_t size = 256) {
        char buf[256];
        int16_t n = bas__get_profile_string(section, key, def, buf, size);
        EXPECT_EQ((size_t)n, std::string(buf).size());
        return buf;
    }
    std::string ini() { return read_file(path("win.ini")); }
};

TEST_F(Profile, MissingFileGivesDefaults) {
    EXPECT_EQ(get("zeb", "path", "c:\\zeb"), "c:\\zeb");
    EXPECT_EQ(get("zeb", "path", nullptr), "");
    EXPECT_FALSE(exists(path("win.ini")));
}

TEST_F(Profile, ReadsSectionsAndKeysCaseBlind) {
    write_file(path("win.ini"),
               "; comment\r\n"
               "[windows]\r\n"
               "device = HP LaserJet,hppcl,LPT1: \r\n"
               "[ZEB]\n"
               "Path=\"c:\\debug dir\"\n"
               "empty=\n"
               "noequals\n"
               "[devices]\n"
               "path=wrong section\n");
    // The blanks around the equals sign and the trailing blank and carriage return are all
    // stripped.
    EXPECT_EQ(get("Windows", "DEVICE"), "HP LaserJet,hppcl,LPT1:");
    EXPECT_EQ(get("zeb", "path"), "c:\\debug dir");  // one pair of quotes dropped
    EXPECT_EQ(get("zeb", "empty"), "");
    EXPECT_EQ(get("zeb", "noequals"), "<def>");
    EXPECT_EQ(get("nosuch", "path"), "<def>");
    // Size 5 leaves four characters and the terminator. The quote is dropped before the cut, or
    // the result would start with it.
    EXPECT_EQ(get("zeb", "path", "", 5), "c:\\d");  // cut to size - 1
}

TEST_F(Profile, ListsKeysAndSections) {
    write_file(path("win.ini"), "[a]\nx=1\ny=2\n[b]\nz=3\n");
    char buf[64];
    // A null key lists the keys, each ended by a NUL, with one more NUL after the last. The count
    // leaves that last one out: "x\0y\0" gives 4, so n + 1 covers the list.
    int16_t n = bas__get_profile_string("a", nullptr, "", buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n + 1), std::string("x\0y\0\0", 5));
    n = bas__get_profile_string(nullptr, nullptr, "", buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n + 1), std::string("a\0b\0\0", 5));
}

TEST_F(Profile, WritingCreatesTheFileAndKeepsEverythingElse) {
    // The default file is $HOME/.kalmic/win.ini; its folder is created.
    unsetenv("KALMIC_WININI");
    EXPECT_EQ(bas__write_profile_string("zeb", "path", "c:\\zeb2"), 1);
    EXPECT_EQ(read_file(path(".kalmic/win.ini")), "[zeb]\npath=c:\\zeb2\n");
    EXPECT_EQ(get("zeb", "path"), "c:\\zeb2");

    setenv("KALMIC_WININI", path("win.ini").c_str(), 1);
    write_file(path("win.ini"),
               "; keep me\n"
               "[windows]\n"
               "device=PS\n"
               "\n"
               "[Zeb]\n"
               "PATH = old\n"
               "other=1\n"
               "\n"
               "[devices]\n"
               "PS=x\n");
    // The line keeps its own spelling up to the equals sign and only what follows is replaced:
    // "PATH = old" becomes "PATH =new".
    EXPECT_EQ(bas__write_profile_string("zeb", "path", "new"), 1);
    // A new key goes before the blank line that ends its section, not after it.
    EXPECT_EQ(bas__write_profile_string("zeb", "added", "2"), 1);
    EXPECT_EQ(bas__write_profile_string("fresh", "k", "v"), 1);
    EXPECT_EQ(ini(),
              "; keep me\n"
              "[windows]\n"
              "device=PS\n"
              "\n"
              "[Zeb]\n"
              "PATH =new\n"
              "other=1\n"
              "added=2\n"
              "\n"
              "[devices]\n"
              "PS=x\n"
              "\n"
              "[fresh]\n"
              "k=v\n");

    // A null value removes the key, a null key the whole section.
    EXPECT_EQ(bas__write_profile_string("zeb", "other", nullptr), 1);
    // The section goes with its trailing blank line, and removing a section that doesn't exist
    // also counts as success.
    EXPECT_EQ(bas__write_profile_string("devices", nullptr, nullptr), 1);
    EXPECT_EQ(bas__write_profile_string("nosuch", nullptr, nullptr), 1);
    EXPECT_EQ(ini(),
              "; keep me\n"
              "[windows]\n"
              "device=PS\n"
              "\n"
              "[Zeb]\n"
              "PATH =new\n"
              "added=2\n"
              "\n"
              "[fresh]\n"
              "k=v\n");
    EXPECT_EQ(bas__write_profile_string(nullptr, "k", "v"), 0);
}

TEST_F(Profile, UnwritableFileIsAFailureAndLosesNothing) {
    write_file(path("win.ini"), "[a]\nx=1\n");
    // A path below a plain file can't be created, so the write has to fail.
    setenv("KALMIC_WININI", path("nofolder-file/sub/win.ini").c_str(), 1);
    write_file(path("nofolder-file"), "a plain file where a folder should be");
    EXPECT_EQ(bas__write_profile_string("a", "x", "2"), 0);
    setenv("KALMIC_WININI", path("win.ini").c_str(), 1);
    EXPECT_EQ(ini(), "[a]\nx=1\n");
}

}  // namespace
