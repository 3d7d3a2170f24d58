// The file dialog under Xvfb, typed into with xdotool through the
// platform-commdlg-probe program: a folder, then a file; Escape; a box
// that keeps the dialog.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

// Drives a file dialog in a child process with synthetic keys and judges it by the lines the child
// writes to a text file. SetUp builds a small drive in the test's folder, points the environment
// at it and enters it, so the child has to be started afterwards. Each test starts the probe,
// waits for its idle line before typing, since keys sent earlier could be lost, and reads the
// final output once the child has ended.
class X11FileDialog : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        drive_ = dir_ + "/drive";
        mkdir(drive_.c_str(), 0755);
        mkdir((drive_ + "/sub").c_str(), 0755);
        for (const char *f : {"a.m", "B.M", "c.i", "sub/x.m"}) kalmic::testing::write_file(drive_ + "/" + f, "x");
        setenv("HOME", dir_.c_str(), 1);
        setenv("KALMIC_DRIVE_C", drive_.c_str(), 1);
        setenv("KALMIC_WININI", (dir_ + "/win.ini").c_str(), 1);
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        ASSERT_EQ(chdir(drive_.c_str()), 0);
        out_ = dir_ + "/probe.txt";
    }
    // The process leaves the test's drive before the base class tears down its own part.
    void TearDown() override {
        if (chdir(old_.c_str()) != 0) {
            // the process ends after the test
        }
        XvfbTest::TearDown();
    }
    pid_t start(const std::vector<std::string> &args = {}) {
        std::vector<std::string> all{plat_test::bin_dir() + "/platform-commdlg-probe"};
        all.insert(all.end(), args.begin(), args.end());
        pid_t pid = spawn(all, out_);
        started_.push_back(pid);
        return pid;
    }
    int xdo(const std::string &args) { return sh("xdotool " + args + " >/dev/null 2>&1"); }
    std::string out() { return kalmic::testing::read_file(out_); }
    std::string drive_, old_, out_;
};

TEST_F(X11FileDialog, TypingAFolderAndAFileChoosesItAndEscapeCancels) {
    pid_t pid = start();
    ASSERT_TRUE(wait_for_line(out_, "idle C:\\ files", 20000)) << out();
    // the keys reach the window under the pointer: the screen's window
    EXPECT_EQ(xdo("mousemove 3 3"), 0);
    EXPECT_EQ(xdo("type --delay 20 sub"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    ASSERT_TRUE(wait_for_line(out_, "idle C:\\sub files", 10000)) << out();
    EXPECT_EQ(xdo("type --delay 20 x.m"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    EXPECT_EQ(wait_for(pid, 10000), 0);
    std::string o = out();
    // The newline right after B.M proves that c.i is filtered out, and B.M itself that the pattern
    // ignores case.
    EXPECT_NE(o.find("idle C:\\ files a.m B.M\n"), std::string::npos) << o;
    EXPECT_NE(o.find("idle C:\\sub files x.m\n"), std::string::npos) << o;
    // The current directory of the process has followed the dialog into sub.
    EXPECT_NE(o.find("file C:\\sub\\x.m title x.m cwd " + drive_ + "/sub\n"), std::string::npos) << o;
    // Escape: nothing chosen, the folder stays
    pid = start();
    ASSERT_TRUE(wait_for_line(out_, "idle C:\\ files", 20000)) << out();
    EXPECT_EQ(xdo("mousemove 3 3 key Escape"), 0);
    EXPECT_EQ(wait_for(pid, 10000), 0);
    EXPECT_NE(out().find("cancel cwd " + drive_ + " error 0\n"), std::string::npos) << out();
}

TEST_F(X11FileDialog, ABoxOfTheFlagsComesUpAndKeepsTheDialog) {
    pid_t pid = start({"--save"});
    ASSERT_TRUE(wait_for_line(out_, "idle C:\\ files", 20000)) << out();
    EXPECT_EQ(xdo("mousemove 3 3"), 0);
    EXPECT_EQ(xdo("type --delay 20 a.m"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    // "C:\a.m already exists": N answers No, the dialog stays for another name
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(xdo("key n"), 0);
    // A fixed pause lets the box close, so that the next name goes to the dialog and not to the
    // box.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The result checked below is exactly C:\new.m, so this typing has to replace the refused a.m,
    // not add to it.
    EXPECT_EQ(xdo("type --delay 20 new.m"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    EXPECT_EQ(wait_for(pid, 10000), 0);
    std::string o = out();
    EXPECT_NE(o.find("file C:\\new.m title new.m"), std::string::npos) << o;
    EXPECT_NE(o.find("box C:\\a.m already exists.\nDo you want to replace it?\n"), std::string::npos) << o;
}

}  // namespace
