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

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

class TextFieldProbe : public x11_test::XvfbTest {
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
    std::string log = dir_ + "/probe.txt";
    pid_t probe = spawn({plat_test::bin_dir() + "/jux-textfield-probe", dir_}, log);
    ASSERT_NE(probe, 0);
    ASSERT_TRUE(wait_for_line(log, "at Smart", 10000)) << kalmic::testing::read_file(log);
    std::string id;
    ASSERT_EQ(sh("timeout 20 xdotool search --sync --onlyvisible --name '^Text field probe$' 2>/dev/null", &id),
              0);
    std::map<std::string, std::pair<int, int>> at;
    for (const auto &l : kalmic::testing::read_lines(log)) {
        if (l.rfind("at ", 0) != 0) continue;
        std::istringstream in(l.substr(3));
        std::string name;
        int x = 0, y = 0;
        in >> name >> x >> y;
        at[name] = {x, y};
    }
    ASSERT_EQ(at.size(), 2u);
    id = id.substr(0, id.find('\n'));
    pause(300);

    // typed into the edit field, selected whole and copied
    EXPECT_EQ(sh("xdotool mousemove --window " + id + " " + std::to_string(at["Edit"].first) + " " +
                 std::to_string(at["Edit"].second) + " click 1"),
              0);
    pause(200);
    EXPECT_EQ(sh("xdotool type --delay 60 'Grüße'"), 0);
    pause(300);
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

    command("quit");
    EXPECT_EQ(wait_for(probe, 10000), 0) << kalmic::testing::read_file(log);
}

}  // namespace
