// kmappl under Xvfb as a user builds the example project airport with it:
// xdotool clicks and types where a user would, in an empty folder that
// holds only the example's sources.  After every step the folder holds
// exactly the files the IDE writes by then, byte for byte: the project
// file, the master command file and the modules' command files.  Waits go
// by the screen: an action is done when the display has changed and then
// stayed still.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_png.h"
#include "kmappl_e2e_screen.h"
#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;
using kalmic::testing::read_file;
using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;

const std::string kExample = AIRPORT_DIR;
const char *const kSources[] = {"ut.i", "ut.m", "db.i", "db.m", "incl/airport.h"};

// The texts the IDE writes.  The main window starts with its frame at
// (30, 50) to (374, 205), the header of a new project names that frame.
const std::string kHeader = "Kalm Project v2.5 'Update' :30:374:50:205:\n";
const std::string kMasterLine = "1:Update:cmdfile.999:Update All Modules\n";
const std::string kUtilsLine = "2:Utils:cmdfile.3:3:UT\n";
const std::string kDatabaseLine = "2:Database:cmdfile.7:7:DB\n";
const std::string kUtilsNew = "# Translating KM v2.7 Module 'Utils' (UT/3)\n# Module Compiled!\n\n";
const std::string kDatabaseNew = "# Translating KM v2.7 Module 'Database' (DB/7)\n# Module Compiled!\n\n";
const std::string kUtilsBlock = "# Translating Module 'Utils'\nkm -ecmdfile.3\n";
const std::string kDatabaseBlock = "# Translating Module 'Database'\nkm -ecmdfile.7\n";
const std::string kUtilsSaved =
    "# Translating KM v2.7 Module 'Utils' (UT/3)\n"
    "km -dd_UT.h -b65000 -g1 -m+3 \\\n"
    "ut.i \\\n"
    "ut.m\n"
    "# Module Compiled!\n";
const std::string kDatabaseSaved =
    "# Translating KM v2.7 Module 'Database' (DB/7)\n"
    "km -dd_DB.h -b65000 -g1 -ld_UT.h -m+7 \\\n"
    "-fincl \\\n"
    "db.m \\\n"
    "db.i\n"
    "# Module Compiled!\n";

// Every regular file under dir by its relative name, the debug log and
// the library's call trace aside.
Files folder_files(const std::string &dir) {
    Files out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), dir).string();
        if (rel == "dbgout.txt" || rel == "JuxTrace.txt") continue;
        out[rel] = read_file(it->path().string());
    }
    return out;
}

// What differs between two folders, for a failure's message.
std::string differences(const Files &got, const Files &want) {
    std::string d;
    for (const auto &[name, bytes] : want) {
        auto g = got.find(name);
        if (g == got.end())
            d += "  missing: " + name + "\n";
        else if (g->second != bytes)
            d += "  " + name + " differs:\n----- written\n" + g->second + "----- expected\n" + bytes + "-----\n";
    }
    for (const auto &[name, bytes] : got)
        if (!want.count(name)) d += "  not expected: " + name + "\n";
    return d;
}

class KmapplTour : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        project_ = dir_ + "/airport";
        fs::create_directories(project_ + "/incl");
        for (const char *s : kSources) fs::copy_file(kExample + "/" + s, project_ + "/" + s);
        want_ = folder_files(project_);
        // The file dialogs start in drive C:, the project's folder; the
        // IDE's settings stay in the test's folder.
        setenv("KALMIC_DRIVE_C", project_.c_str(), 1);
        setenv("HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        x_.close();
        XvfbTest::TearDown();
    }

    // ---- The screen ----
    std::vector<uint32_t> screen() { return x_.pixels(display_, kW, kH); }
    // Waits until the screen differs from before and then stays the same
    // for a quarter of a second; false when it does not change within ms.
    bool settle(const std::vector<uint32_t> &before, int ms = 10000) {
        auto t0 = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        };
        std::vector<uint32_t> last = screen();
        while (last == before) {
            if (elapsed() > ms) return false;
            pause(40);
            last = screen();
        }
        for (int still = 0; still < 6 && elapsed() < ms + 5000;) {
            pause(40);
            std::vector<uint32_t> now = screen();
            still = now == last ? still + 1 : 0;
            last.swap(now);
        }
        return true;
    }
    int xdo(const std::string &args) const { return sh("xdotool " + args + " >/dev/null 2>&1"); }
    // One user action, done when the screen has shown its effect.
    void act(const std::string &what, const std::string &xdo_args) {
        std::vector<uint32_t> before = screen();
        ASSERT_EQ(xdo(xdo_args), 0) << what;
        EXPECT_TRUE(settle(before)) << what << ": the screen did not change";
    }
    void click(const std::string &what, int x, int y) {
        act(what, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    void key(const std::string &what, const std::string &keys) { act(what, "key " + keys); }
    void type(const std::string &what, const std::string &text) { act(what, "type --delay 40 '" + text + "'"); }
    // A menu's title, then its item.
    void menu(const std::string &what, int title_x, int item_y) {
        click(what + " (its menu)", title_x, kBarY);
        click(what, title_x + 10, item_y);
    }
    // An entry of the module pull-down, chosen as a user does: the arrow
    // pressed, the line under the mouse when it is let go.
    void choose_entry(const std::string &name, int line) {
        act("the pull-down opened for " + name, "mousemove " + std::to_string(kPullX) + " " +
                                                     std::to_string(kPullY) + " mousedown 1");
        act("the pull-down's line " + name, "mousemove " + std::to_string(kPullX - 50) + " " +
                                                std::to_string(kPullLine0 + line * kPullLineH) + " mouseup 1");
    }
    bool wait_title(const std::string &title, int ms) {
        for (int t = 0; t < ms; t += 100) {
            if (sh("xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1") == 0) return true;
            pause(100);
        }
        return false;
    }
    // Waits until a file has exactly these bytes.
    bool wait_file(const std::string &name, const std::string &bytes, int ms = 10000) {
        for (int t = 0; t < ms; t += 50) {
            if (kalmic::testing::exists(project_ + "/" + name) && read_file(project_ + "/" + name) == bytes) return true;
            pause(50);
        }
        return false;
    }
    // The folder holds exactly the files of want_.
    void expect_folder(const std::string &step) {
        Files got = folder_files(project_);
        EXPECT_TRUE(got == want_) << "after " << step << ":\n"
                                  << differences(got, want_) << read_file(project_ + "/dbgout.txt");
    }

    static constexpr int kW = 1024, kH = 768;
    // The main window's menu bar; the module pull-down's arrow and lines.
    static constexpr int kBarY = 82, kFileX = 44, kProjectX = 150;
    static constexpr int kNewY = 101, kOpenY = 119, kExitY = 137;
    static constexpr int kPullX = 350, kPullY = 103, kPullLine0 = 126, kPullLineH = 18;
    static constexpr int kSwitchX = 47, kSwitchY = 133;
    // The construction window lies at (100, 100), its client area from
    // (104, 123).
    static constexpr int kProjNameX = 334, kProjNameY = 189;
    static constexpr int kModNameX = 334, kModNameY = 265, kShortcutX = 319, kShortcutY = 325;
    static constexpr int kNumberX = 299, kNumberY = 385, kCreateX = 364, kCreateY = 480;

    e2e::XScreen x_;
    std::string project_;
    Files want_;
};

TEST_F(KmapplTour, BuildsTheAirportProjectFileByFile) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_EQ(chdir(project_.c_str()), 0);
    pid_t ide = spawn({std::string(KMAPPL_BIN)}, dir_ + "/kmappl.txt");
    ASSERT_NE(ide, 0);
    started_.push_back(ide);
    ASSERT_TRUE(wait_title("Kalmic Compiler", 20000));
    settle({}, 5000);
    expect_folder("the start");

    // File > New with no project open: the construction window in its
    // project mode.  The name typed, Create, the save dialog's proposed
    // name taken with Enter: the project file of the main window's frame
    // and its empty master command file; the box is answered.
    menu("File > New", kFileX, kNewY);
    click("the project's name field", kProjNameX, kProjNameY);
    type("the project's name", "Airport");
    click("Create", kCreateX, kCreateY);
    key("the save dialog's proposed Airport.KMP", "Return");
    want_["Airport.KMP"] = kHeader + kMasterLine;
    want_["cmdfile.999"] = "";
    EXPECT_TRUE(wait_file("Airport.KMP", want_["Airport.KMP"]));
    key("the box that says the project was made", "Return");
    expect_folder("File > New of the project");

    // File > Open... of the project, typed into the dialog.
    menu("File > Open...", kFileX, kOpenY);
    type("the project's name", "Airport.KMP");
    xdo("key Return");
    ASSERT_TRUE(wait_title("Kalmic Compiler - Airport.KMP", 10000)) << read_file(project_ + "/dbgout.txt");
    settle({}, 3000);
    expect_folder("File > Open...");

    // Each module through File > New in the module mode: its command file
    // of three lines, its line in the project file; Yes to the question
    // adds its block to the master command file.
    struct Module {
        const char *name, *shortcut, *number, *cmdfile;
        const std::string &line, &created, &block;
    };
    const Module modules[] = {{"Utils", "UT", "3", "cmdfile.3", kUtilsLine, kUtilsNew, kUtilsBlock},
                              {"Database", "DB", "7", "cmdfile.7", kDatabaseLine, kDatabaseNew, kDatabaseBlock}};
    for (const Module &m : modules) {
        std::string step = std::string("File > New of the module ") + m.name;
        menu(step, kFileX, kNewY);
        click("the module's name field", kModNameX, kModNameY);
        type("the module's name", m.name);
        click("the module's shortcut field", kShortcutX, kShortcutY);
        type("the module's shortcut", m.shortcut);
        click("the module's number field", kNumberX, kNumberY);
        type("the module's number", m.number);
        click("Create", kCreateX, kCreateY);
        want_[m.cmdfile] = m.created;
        want_["Airport.KMP"] += m.line;
        EXPECT_TRUE(wait_file("Airport.KMP", want_["Airport.KMP"])) << step;
        key("Yes to the master command file's question", "y");
        want_["cmdfile.999"] += m.block;
        EXPECT_TRUE(wait_file("cmdfile.999", want_["cmdfile.999"])) << step;
        key("the box that says the module was made", "Return");
        expect_folder(step);
    }
    EXPECT_EQ(want_["cmdfile.3"].size(), 64u);

    // File > Exit: the program ends with 0; the header names the entry
    // and the window's frame as they are.
    menu("File > Exit", kFileX, kExitY);
    EXPECT_EQ(wait_for(ide, 10000), 0);
    expect_folder("File > Exit");
}

}  // namespace
