// The debug log: line forms, the banner, the hook, the zeb copy and the
// current folder.  Every test runs in its own process, so the log starts
// fresh in each.
#include "dbg.h"

#include "bas.h"
#include "kalmic_testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::read_lines;
using kalmic::testing::write_file;

// The banner comes once with the first output, not once per file name: a log renamed afterwards
// starts without it.
const std::string kBanner = " ******** DBGOUT ********\n";

class DbgTest : public kalmic::testing::TempDirTest {
protected:
    // The base class prepares the folder first, because the tests expect DbgPath to equal dir_
    // once dbg__init has run.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(dbg__init(), 1);
    }
    // Reads the file anew on each call, so a test can compare after every write. It knows only the
    // default name; after a rename the test reads the new path itself.
    std::string log() const { return read_file(path("dbgout.txt")); }
};

// Holds copies of the hook's arguments, so a test can compare them after the hook has returned.
struct HookCall {
    std::string line, logname;
    int16_t fatal_flag;
};
// Global because the hook is a plain function that gets no context pointer. Tests that count calls
// clear it first.
std::vector<HookCall> hook_calls;

int16_t record_hook(const char *line, const char *logname) {
    hook_calls.push_back({line, logname, DbgIsFatal});
    return 0;
}

TEST_F(DbgTest, FirstReportStartsTheFileWithTheBanner) {
    // The old content must be gone afterwards: the first write of a run replaces the file instead
    // of appending to it.
    write_file(path("dbgout.txt"), "left from the last run\n");
    dbg__seterr("dat.c", "dat__tmp", "bad dat!", 120);
    dbg__callerr("dll.c", "dll_app_", 77);
    dbg__long("hdl", -1203);
    dbg__text("name", "value");
    // A null function name is printed as "unknown function", and the line number is printed with
    // its sign.
    dbg__seterr("x.c", nullptr, "second", -3);
    EXPECT_EQ(log(), kBanner +
                         "[dat.c:120, dat__tmp] bad dat!\n"
                         "[dll.c:77, dll_app_] \n"
                         "hdl:-1203\n"
                         "name value\n"
                         "[x.c:-3, unknown function] second\n");
    EXPECT_STREQ(DbgPath, dir_.c_str());
}

TEST_F(DbgTest, ReportMacrosNameTheSourceFileAndLine) {
    // The macro must stay on the very next line, or the expected number no longer matches.
    int line = __LINE__ + 1;
    DBG_SETERR("here", "msg");
    EXPECT_EQ(log(), kBanner + "[dbg_test.cpp:" + std::to_string(line) + ", here] msg\n");
}

TEST_F(DbgTest, EmptyFirstWriteGivesOnlyTheBanner) {
    EXPECT_EQ(dbg__is_err(), 0);
    // Even an empty write counts as the first one: it brings out the banner and turns dbg__is_err
    // from 0 to 1.
    dbg__out("");
    EXPECT_EQ(log(), kBanner);
    EXPECT_EQ(dbg__is_err(), 1);
    // dbg__out adds no line end of its own, so the two calls together make one line.
    dbg__out("raw text without line end");
    dbg__out("\n");
    EXPECT_EQ(log(), kBanner + "raw text without line end\n");
}

TEST_F(DbgTest, LongLinesAreCutAt511CharactersAndKeepTheirLineEnd) {
    std::string msg(600, 'm');
    dbg__seterr("f.c", "fn", msg.c_str(), 1);
    dbg__text(std::string(300, 'a').c_str(), std::string(300, 'b').c_str());
    dbg__long(std::string(520, 'v').c_str(), 5);
    dbg__out("next\n");
    std::vector<std::string> lines = read_lines(path("dbgout.txt"));
    // The banner, three cut lines and "next". If a cut also took the line end, lines would run
    // together and the count would be lower.
    ASSERT_EQ(lines.size(), 5u);
    std::string head = "[f.c:1, fn] ";
    // The head takes 12 characters, so 499 of the 600 m's remain.
    EXPECT_EQ(lines[1], head + std::string(511 - head.size(), 'm'));
    // 300 a's, the space and 210 b's make 511; the last 90 b's are lost.
    EXPECT_EQ(lines[2], std::string(300, 'a') + " " + std::string(210, 'b'));
    // The name alone fills the line, so the colon and the number are cut off.
    EXPECT_EQ(lines[3], std::string(511, 'v'));
    EXPECT_EQ(lines[4], "next");
}

TEST_F(DbgTest, HookRunsOnceWithTheFirstLineAndTheLogName) {
    hook_calls.clear();
    dbg__set_fatal(record_hook);
    dbg__seterr("a.c", "f", "first", 1);
    dbg__seterr("a.c", "f", "second", 2);
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].line, "[a.c:1, f] first");
    EXPECT_EQ(hook_calls[0].logname, "dbgout.txt");
    EXPECT_EQ(hook_calls[0].fatal_flag, 1);  // set before the hook runs

    // A new episode: the hook may run once more, and the log is clean.
    EXPECT_EQ(dbg__is_err(), 1);
    // A null name keeps the current file name and returns it, but still resets the error state.
    EXPECT_STREQ(dbg__outputdev(nullptr), "dbgout.txt");
    EXPECT_EQ(dbg__is_err(), 0);
    dbg__seterr("a.c", "f", "third", 3);
    ASSERT_EQ(hook_calls.size(), 2u);
    EXPECT_EQ(hook_calls[1].line, "[a.c:3, f] third");
}

TEST_F(DbgTest, CallerrBeforeAnyErrorSilencesTheHook) {
    hook_calls.clear();
    dbg__set_fatal(record_hook);
    // The call-trace line comes first and uses up the hook's one chance without calling it, so the
    // error that follows does not reach the hook either.
    dbg__callerr("a.c", "f", 1);
    dbg__seterr("a.c", "f", "late", 2);
    EXPECT_TRUE(hook_calls.empty());
    // The reset arms the hook again, and the next error calls it.
    dbg__outputdev(nullptr);
    dbg__seterr("a.c", "f", "again", 3);
    EXPECT_EQ(hook_calls.size(), 1u);
}

// A hook that logs again, as a message box's nested message loop may.
std::string seen_in_hook;
// Logs before it reads its own arguments: if the nested calls overwrote the outer line,
// seen_in_hook would show it.
int16_t reentrant_hook(const char *line, const char *logname) {
    dbg__seterr("box.c", "nested", "from inside the hook", 9);
    dbg__long("nested value", 42);
    seen_in_hook = std::string(line) + "|" + logname;
    return 1;
}

TEST_F(DbgTest, ReentrantHookKeepsTheFirstErrorLine) {
    dbg__set_fatal(reentrant_hook);
    dbg__seterr("a.c", "outer", "the first error", 5);
    EXPECT_EQ(seen_in_hook, "[a.c:5, outer] the first error|dbgout.txt");
    // The outer line stands before the nested ones, so it is written before the hook runs. The
    // nested error does not call the hook a second time, which would recurse.
    EXPECT_EQ(log(), kBanner +
                         "[a.c:5, outer] the first error\n"
                         "[box.c:9, nested] from inside the hook\n"
                         "nested value:42\n");
}

TEST_F(DbgTest, DisableAllWritesNothingButStillCallsTheHook) {
    hook_calls.clear();
    dbg__set_fatal(record_hook);
    dbg__disable_all();
    dbg__seterr("a.c", "f", "hidden", 1);
    dbg__callerr("a.c", "f", 2);
    dbg__long("v", 1);
    dbg__text("t", "u");
    EXPECT_EQ(hook_calls.size(), 1u);
    EXPECT_FALSE(exists(path("dbgout.txt")));
    // Stays 0 although an error was reported and the hook ran, since nothing was written.
    EXPECT_EQ(dbg__is_err(), 0);
}

TEST_F(DbgTest, DisableSuppressesOnlyContextLines) {
    dbg__disable();
    dbg__seterr("a.c", "f", "shown", 1);
    dbg__long("v", 1);
    dbg__text("t", "u");
    dbg__callerr("a.c", "g", 2);
    // The lines of dbg__long and dbg__text are dropped; error and call-trace lines remain.
    EXPECT_EQ(log(), kBanner + "[a.c:1, f] shown\n[a.c:2, g] \n");
}

TEST_F(DbgTest, WriteLeavesTheCurrentFolderAlone) {
    ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
    // Changes folder after dbg__init, so the start folder and the current folder differ when the
    // first line is written.
    ASSERT_EQ(chdir(path("sub").c_str()), 0);
    dbg__seterr("a.c", "f", "m", 1);
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), path("sub"));
    EXPECT_EQ(log(), kBanner + "[a.c:1, f] m\n");  // in the start folder
    EXPECT_FALSE(exists(path("sub/dbgout.txt")));
}

TEST_F(DbgTest, CopiesEveryLineToDbgOutInTheDefaultZebFolder) {
    // Without a [zeb] entry the folder is c:\zeb, on drive C: here.
    ASSERT_EQ(mkdir(path("zeb").c_str(), 0777), 0);
    write_file(path("zeb/DbgOut"), "old copy\n");
    dbg__seterr("a.c", "f", "m", 1);
    dbg__text("t", "u");
    std::string expect = kBanner + "[a.c:1, f] m\nt u\n";
    EXPECT_EQ(read_file(path("zeb/DbgOut")), expect);
    EXPECT_EQ(log(), expect);

    // The copy keeps its fixed name when the log is renamed.
    dbg__outputdev("dbgout");
    dbg__text("after", "rename");
    EXPECT_EQ(read_file(path("dbgout")), "after rename\n");
    EXPECT_EQ(read_file(path("zeb/DbgOut")), expect + "after rename\n");
}

TEST_F(DbgTest, CopyKeepsEveryLineWhenTheLogCannotBeCreated) {
    ASSERT_EQ(mkdir(path("zeb").c_str(), 0777), 0);
    write_file(path("zeb/DbgOut"), "old copy\n");
    // The folder does not exist, so opening the log fails on every write. A copy that was
    // restarted each time would end up with only the last line.
    dbg__outputdev("no-such-folder/dbgout.txt");
    dbg__seterr("a.c", "f", "first", 1);
    dbg__callerr("b.c", "g", 2);
    dbg__text("third", "line");
    EXPECT_FALSE(exists(path("no-such-folder")));
    EXPECT_EQ(read_file(path("zeb/DbgOut")), kBanner + "[a.c:1, f] first\n[b.c:2, g] \nthird line\n");
}

TEST_F(DbgTest, ZebFolderFromTheProfileFoundCaseBlind) {
    ASSERT_EQ(mkdir(path("Debug").c_str(), 0777), 0);
    // The profile spells the folder DEBUG while it is Debug on disk, so the lookup has to ignore
    // case.
    write_file(path("win.ini"), "[windows]\ndevice=none\n\n[zeb]\npath=C:\\DEBUG\n");
    dbg__text("t", "u");
    EXPECT_EQ(read_file(path("Debug/DbgOut")), kBanner + "t u\n");
}

TEST_F(DbgTest, NoCopyWhenZebFolderIsMissingOrTheStartFolder) {
    dbg__text("missing", "zeb");
    EXPECT_FALSE(exists(path("zeb/DbgOut")));

    // Here the zeb folder is the start folder itself, and no second file may appear beside the
    // log.
    write_file(path("win.ini"), "[zeb]\npath=" + dir_ + "\n");
    dbg__text("zeb is", "start");
    EXPECT_FALSE(exists(path("DbgOut")));
    EXPECT_EQ(log(), kBanner + "missing zeb\nzeb is start\n");
}

TEST_F(DbgTest, OutputdevBoundsTheName) {
    std::string long_name(300, 'n');
    EXPECT_STREQ(dbg__outputdev(long_name.c_str()), "dbgout.txt");  // refused, the old name stays
    std::string fits(255, 'k');
    EXPECT_STREQ(dbg__outputdev(fits.c_str()), fits.c_str());
    EXPECT_STREQ(DbgOut, fits.c_str());
    // Source and target are the same buffer here, and the name must survive that.
    EXPECT_STREQ(dbg__outputdev(DbgOut), fits.c_str());  // its own buffer
}

// Each call returns the value from before the call. Switch 5 starts at 2; 3 leaves it alone, 16
// makes it 18 and 32 makes it 50. Switches 0 and 50 are the ends of the range, and numbers outside
// it give 0.
TEST(DbgDiag, SwitchesStartAtTwoAndCollectFlagsFrom16On) {
    EXPECT_EQ(dbg__diag(51, 16), 0);
    EXPECT_EQ(dbg__diag(-1, 16), 0);
    EXPECT_EQ(dbg__diag(5, 3), 2);
    EXPECT_EQ(dbg__diag(5, 0), 2);
    EXPECT_EQ(dbg__diag(5, 16), 2);
    EXPECT_EQ(dbg__diag(5, 0), 18);
    EXPECT_EQ(dbg__diag(5, 32), 18);
    EXPECT_EQ(dbg__diag(5, 0), 50);
    EXPECT_EQ(dbg__diag(0, 0), 2);
    EXPECT_EQ(dbg__diag(50, 0), 2);
}

TEST(DbgWithoutInit, LogGoesToTheCurrentFolder) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char tmpl[] = "/tmp/kalmic-dbg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_EQ(chdir(tmpl), 0);
    setenv("HOME", tmpl, 1);
    // Names a profile that does not exist in the new folder, so no [zeb] entry is found.
    setenv("KALMIC_WININI", (std::string(tmpl) + "/win.ini").c_str(), 1);
    dbg__text("no", "init");
    EXPECT_EQ(read_file(std::string(tmpl) + "/dbgout.txt"), kBanner + "no init\n");
    kalmic::testing::run(std::string("rm -rf ") + tmpl);
}

}  // namespace
