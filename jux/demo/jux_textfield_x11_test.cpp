// The text-field probe under Xvfb, driven with xdotool and xclip: a word
// typed into the edit field, copied, reaches other programs; another
// program's text pasted into a smart edit comes back as the same text; a
// copied text-field selection reaches other programs as plain text; the
// open dialog, typed into, names the chosen file's folder and name.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "jux_probe_x11.h"

namespace {

using x11_test::have;
using x11_test::wait_for_line;

class TextFieldProbe : public probe_x11::ProbeTest {
protected:
    std::string clipboard() {
        std::string out;
        sh("timeout 5 xclip -o -selection clipboard 2>/dev/null", &out);
        return out;
    }
};

TEST_F(TextFieldProbe, ClipboardBothWaysAndTheOpenDialog) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!have("xclip")) GTEST_SKIP() << "xclip is not installed";
    mkdir((dir_ + "/WORK").c_str(), 0755);
    kalmic::testing::write_file(dir_ + "/WORK/A.TXT", "a");
    setenv("KALMIC_DRIVE_C", dir_.c_str(), 1);
    ASSERT_TRUE(start("jux-textfield-probe", "at Smart", "Text field probe"));
    const std::string &log = log_;
    std::map<std::string, probe_x11::Place> at = probe_x11::places(log, "at ");
    ASSERT_EQ(at.size(), 2u);
    pause(300);

    // typed into the edit field, selected whole and copied
    click_and_type(click_in_window(at["Edit"]), "'Grüße'", 60);
    command("text-edit");
    ASSERT_TRUE(wait_for_line(log, "edit ", 10000)) << kalmic::testing::read_file(log);
    command("copy-edit");
    ASSERT_TRUE(wait_for_line(log, "copied edit", 10000)) << kalmic::testing::read_file(log);
    EXPECT_EQ(clipboard(), "Grüße") << kalmic::testing::read_file(log);

    // another program's text pasted into the smart edit
    ASSERT_EQ(sh("printf 'a%%b\\tc' | xclip -i -selection clipboard >/dev/null 2>&1"), 0);
    pause(300);
    command("paste-smart");
    ASSERT_TRUE(wait_for_line(log, "pasted smart", 10000)) << kalmic::testing::read_file(log);
    command("text-smart");
    ASSERT_TRUE(wait_for_line(log, "smart ", 10000)) << kalmic::testing::read_file(log);
    EXPECT_NE(kalmic::testing::read_file(log).find("smart a%b\tc\n"), std::string::npos)
        << kalmic::testing::read_file(log);

    // the smart edit's selection goes out as plain text
    command("copy-smart");
    ASSERT_TRUE(wait_for_line(log, "copied smart", 10000)) << kalmic::testing::read_file(log);
    EXPECT_EQ(clipboard(), "a%b\tc");

    // the open dialog, typed into
    command("open");
    pause(1500);
    EXPECT_EQ(sh("xdotool type --delay 60 'C:\\WORK\\A.TXT'"), 0);
    EXPECT_EQ(sh("xdotool key --delay 60 Return"), 0);
    ASSERT_TRUE(wait_for_line(log, "doc ", 10000)) << kalmic::testing::read_file(log);
    EXPECT_NE(kalmic::testing::read_file(log).find("doc C:/WORK|A.TXT\n"), std::string::npos)
        << kalmic::testing::read_file(log);

    EXPECT_EQ(quit(), 0) << this->text();
}

}  // namespace
