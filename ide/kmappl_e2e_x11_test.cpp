// kmappl under Xvfb as a user builds the example project airport with it:
// xdotool clicks and types where a user would, in an empty folder that
// holds only the example's sources: File > New of the project and its
// save dialog, File > Open..., File > New of Utils and Database (Yes to
// the master command file), each module chosen in the pull-down with
// Settings..., its files appended through the open dialog (Database also
// its used module and, through More..., its include folder), Save; the
// Show/Hide switch, Make of Update and of Database, Make Clean, Delete
// Module of Database, File > Exit.  After every step the folder holds
// exactly the files the IDE writes by then, byte for byte: the project
// file, the master command file and the modules' command files (before
// the Makes the very files of examples/airport), and for each Make what
// bin/kalm writes on a copy; the C of the first Make compiles and runs as
// the example expects.  Waits go by the screen: an action is done
// when the display has changed and then stayed still.  The Makes are then
// replayed in-process on the headless screen, where the message list's
// lines are read and checked; its pixels there equal the display's grab.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "jux_controls.h"
#include "jux_ops.h"
#include "kalmic_cc.h"
#include "kalmic_png.h"
#include "kalmic_testing.h"
#include "kmappl_e2e_screen.h"
#include "kmappl_replay.h"
#include "my_ide_fixture.h"
#include "my_test_support.h"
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

// The texts the IDE writes.  The header of a new project names the main
// window's frame as the display shows it (at the start (30, 50) to (374,
// 205), as in examples/airport).
std::string header(const std::string &entry, const int frame[4]) {
    std::string h = "Kalm Project v2.5 '" + entry + "' :";
    for (int k = 0; k < 4; ++k) h += std::to_string(frame[k]) + ":";
    return h + "\n";
}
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
const std::string kDatabaseSaved = my_test::kDatabaseCmdfile;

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

// The console translator's lines as the message list shows them: the
// command echo and every line without its "> ".
std::vector<std::string> listed(const std::string &console) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < console.size()) {
        size_t end = console.find('\n', at);
        if (end == std::string::npos) end = console.size();
        std::string line = console.substr(at, end - at);
        if (line.compare(0, 2, "> ") == 0) line.erase(0, 2);
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

// The lines of the message list.
std::vector<std::string> list_lines(Dat_hdl list) {
    std::vector<std::string> out;
    int32_t n = 0;
    if (!JuxElems(list, &n)) return out;
    for (int32_t i = 0; i < n; ++i) {
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        char t[256] = {};
        int32_t need = 0;
        if (JuxGetLBoxObj(list, 0, i, &obj, &attr, &cell, &sel, &check) && obj) JuxGetText(obj, sizeof t, t, &need);
        out.push_back(t);
    }
    return out;
}

// One Make of the tour: the entry's line in the pull-down, the menu item,
// what the console translator printed for it, the display's grab after it.
struct Make {
    std::string what;
    int line, item_y;
    std::string console, grab;
};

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
    // Waits until the screen differs from before and then stays still for
    // 0.4 seconds (long enough for the box or window that a step opens to
    // be up on a busy machine); false when it does not change within ms.
    // Still means that no more pixels change than a text field's blinking
    // caret does.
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
        auto still_since = elapsed();
        while (elapsed() - still_since < 400 && elapsed() < ms + 5000) {
            pause(40);
            std::vector<uint32_t> now = screen();
            if (changed(now, last) > kCaretPixels) still_since = elapsed();
            last.swap(now);
        }
        return true;
    }
    static size_t changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
        if (a.size() != b.size()) return a.size() + b.size();
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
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
    // The frame of the one window on the display's desktop: the smallest
    // rectangle (right and bottom exclusive) that holds every pixel not of
    // the desktop's colour.
    bool frame_on_screen(int frame[4]) {
        std::vector<uint32_t> px = screen();
        if (px.empty()) return false;
        const uint32_t desktop = px.back();
        int l = kW, r = -1, t = kH, b = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[size_t(y) * kW + x] != desktop) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y),
                                                       b = std::max(b, y);
        if (r < 0) return false;
        frame[0] = l, frame[1] = r + 1, frame[2] = t, frame[3] = b + 1;
        return true;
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
    // A copy of the project's folder as the IDE left it (its logs aside).
    void copy_project(const std::string &to) const {
        fs::create_directories(to);
        for (const auto &[name, bytes] : folder_files(project_)) {
            fs::create_directories(fs::path(to + "/" + name).parent_path());
            kalmic::testing::write_file(to + "/" + name, bytes);
        }
    }
    // The console translator in a folder; its exit status.
    static int kalm(const std::string &folder, const std::string &args, std::string *out) {
        return kalmic::testing::run("cd '" + folder + "' && " + plat_test::bin_dir() + "/kalm " + args + " 2>&1", out);
    }
    // Waits until the folder holds exactly the files of want_.
    bool wait_folder(int ms = 20000) {
        for (int t = 0; t < ms; t += 100) {
            if (folder_files(project_) == want_) return true;
            pause(100);
        }
        return false;
    }
    // Project > Make or Make Clean of the chosen entry: the folder ends as
    // want, and the screen has shown the run's end.
    void make(const std::string &what, int item_y, const Files &want) {
        want_ = want;
        menu(what, kProjectX, item_y);
        EXPECT_TRUE(wait_folder()) << what;
        settle({}, 3000);
        expect_folder(what);
    }
    // The IDE in-process on a headless screen of the display's size, in
    // the folder as the tour had it before its Makes: the same input from
    // the start to each Make (File > Open... with the name typed into the
    // dialog, the Show/Hide switch, the entry chosen in the pull-down, the
    // menu item), then the list's lines and its part of the screen against
    // the display's grab.
    void replay(const std::string &folder, const std::vector<Make> &makes) {
        Dat_hdl app = 0;
        ASSERT_TRUE(kmappl_replay::start_and_open(folder, kW, kH, {kFileX, kBarY, kFileX + 10, kOpenY}, &app));
        win::host::click(kSwitchX, kSwitchY);
        win::host::pump_until_idle();
        Dat_hdl list = my_app.data->msg_list;
        std::vector<std::string> want;
        for (size_t k = 0; k < makes.size(); ++k) {
            const Make &m = makes[k];
            // A second between the steps, as the user's take: the headless
            // clock stands still, and two clicks close in time and place
            // would make a double click.
            win::host::advance_clock(1000);
            win::host::mouse_move(kPullX, kPullY);
            win::host::mouse_down(kPullX, kPullY);
            win::host::pump_until_idle();
            const int16_t y = (int16_t)(kPullLine0 + m.line * kPullLineH);
            win::host::mouse_move(kPullX - 50, y);
            win::host::mouse_up(kPullX - 50, y);
            win::host::pump_until_idle();
            win::host::advance_clock(1000);
            win::host::click(kProjectX, kBarY);
            win::host::click(kProjectX + 10, (int16_t)m.item_y);
            win::host::pump_until_idle();
            // The stream of lines: the first run opens with one blank
            // line, each later one with two (the last run's line ended,
            // then the run's own two LFs).
            want.insert(want.end(), k == 0 ? 1 : 2, "");
            want.push_back("Starting translation...");
            for (const std::string &l : listed(m.console)) want.push_back(l);
            EXPECT_EQ(list_lines(list), want) << m.what;

            kalmic::testing::Image grabbed;
            ASSERT_TRUE(kalmic::testing::read_png(m.grab, &grabbed)) << m.grab;
            Jux_bounds b{};
            ASSERT_EQ(JuxGetBounds(list, &b), 1);
            uint16_t hwnd = 0;
            ASSERT_EQ(JuxGetHwnd(my_app.data->main_window, &hwnd), 1);
            win::POINT tl{b.left, b.top}, br{b.right, b.bottom};
            win::ClientToScreen(hwnd, &tl);
            win::ClientToScreen(hwnd, &br);
            int differ = 0, first_x = -1, first_y = -1;
            for (int16_t yy = (int16_t)tl.y; yy <= br.y; ++yy)
                for (int16_t xx = (int16_t)tl.x; xx <= br.x; ++xx)
                    if ((win::host::screen_pixel(xx, yy) & 0xFFFFFF) != grabbed.at(xx, yy)) {
                        if (!differ++) first_x = xx, first_y = yy;
                    }
            EXPECT_EQ(differ, 0) << m.what << ": the list's pixels differ from the display's, first at " << first_x
                                 << ", " << first_y;
            EXPECT_GT(br.x - tl.x, 200) << "the list is open";
        }
        EXPECT_EQ(my_shutdown_(app), 1);
        win::host::shutdown();
    }
    // The folder holds exactly the files of want_.
    void expect_folder(const std::string &step) {
        Files got = folder_files(project_);
        EXPECT_TRUE(got == want_) << "after " << step << ":\n"
                                  << differences(got, want_) << read_file(project_ + "/dbgout.txt");
    }

    static constexpr int kW = 1024, kH = 768;
    // The most pixels a blinking caret changes.
    static constexpr size_t kCaretPixels = 64;
    static constexpr const char *kTitle = "Kalmic Compiler - Airport.KMP";
    // The main window's menu bar; the module pull-down's arrow and lines.
    static constexpr int kBarY = 82, kFileX = 44, kProjectX = 150;
    static constexpr int kNewY = 101, kOpenY = 119, kExitY = 137;
    static constexpr int kPullX = 350, kPullY = 103, kPullLine0 = 126, kPullLineH = 18;
    static constexpr int kSwitchX = 47, kSwitchY = 133;
    static constexpr int kMakeY = 100, kMakeCleanY = 118, kDeleteY = 144, kSettingsY = 162;
    // The construction window and the settings windows lie at (100, 100),
    // their client area from (104, 123).
    static constexpr int kProjNameX = 334, kProjNameY = 189;
    static constexpr int kModNameX = 334, kModNameY = 265, kShortcutX = 319, kShortcutY = 325;
    static constexpr int kNumberX = 299, kNumberY = 385, kCreateX = 364, kCreateY = 480;
    static constexpr int kAppendX = 399, kAppendY = 165, kSaveX = 286, kSaveY = 480, kMoreX = 156, kMoreY = 480;
    static constexpr int kUsedX = 449, kUsedY = 253, kUsedLine0 = 276;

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
    // The main window's frame on the display: left, right, top, bottom.
    int frame[4] = {};
    ASSERT_TRUE(frame_on_screen(frame));
    EXPECT_EQ(frame[0], 30);
    EXPECT_EQ(frame[2], 50);
    const std::string new_header = header("Update", frame);

    // File > New with no project open: the construction window in its
    // project mode.  The name typed, Create, the save dialog's proposed
    // name taken with Enter: the project file of the main window's frame
    // and its empty master command file; the box is answered.
    menu("File > New", kFileX, kNewY);
    click("the project's name field", kProjNameX, kProjNameY);
    type("the project's name", "Airport");
    click("Create", kCreateX, kCreateY);
    key("the save dialog's proposed Airport.KMP", "Return");
    want_["Airport.KMP"] = new_header + kMasterLine;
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

    // Utils chosen in the pull-down: Settings..., its two files through
    // Append... and the open dialog, Save.
    choose_entry("Utils", 1);
    menu("Project > Settings... of Utils", kProjectX, kSettingsY);
    for (const char *file : {"ut.i", "ut.m"}) {
        click("Append...", kAppendX, kAppendY);
        type("the file's name", file);
        key("the open dialog's OK", "Return");
    }
    click("Save", kSaveX, kSaveY);
    want_["cmdfile.3"] = kUtilsSaved;
    EXPECT_TRUE(wait_file("cmdfile.3", kUtilsSaved));
    expect_folder("Save of Utils' settings");

    // Database: its files, Utils checked among the used modules, the
    // include folder incl through More... and its Append... there.
    choose_entry("Database", 2);
    menu("Project > Settings... of Database", kProjectX, kSettingsY);
    for (const char *file : {"db.m", "db.i"}) {
        click("Append...", kAppendX, kAppendY);
        type("the file's name", file);
        key("the open dialog's OK", "Return");
    }
    act("the used modules opened", "mousemove " + std::to_string(kUsedX) + " " + std::to_string(kUsedY) +
                                       " mousedown 1");
    act("Utils checked", "mousemove " + std::to_string(kUsedX - 40) + " " + std::to_string(kUsedLine0) +
                             " mouseup 1");
    click("More...", kMoreX, kMoreY);
    click("Append... of the include folders", kAppendX, kAppendY);
    type("the include file's folder", "incl");
    key("into the folder", "Return");
    type("the include file", "airport.h");
    key("the open dialog's OK", "Return");
    click("Ok", kSaveX, kSaveY);
    click("Save", kSaveX, kSaveY);
    want_["cmdfile.7"] = kDatabaseSaved;
    EXPECT_TRUE(wait_file("cmdfile.7", kDatabaseSaved));
    expect_folder("Save of Database's settings");

    // What the IDE wrote is the example project as it is kept.
    for (const char *name : {"Airport.KMP", "cmdfile.999", "cmdfile.3", "cmdfile.7"})
        EXPECT_EQ(want_[name], read_file(kExample + "/" + name)) << name;

    // Show/Hide opens the message list (the window grows); nothing is
    // written.
    click("the Show/Hide switch", kSwitchX, kSwitchY);
    expect_folder("Show/Hide");
    int open_frame[4] = {};
    ASSERT_TRUE(frame_on_screen(open_frame));
    EXPECT_GT(open_frame[3], frame[3]) << "the window has grown";
    // The state the Makes start from, for the translator on a copy and for
    // the headless replay.
    const std::string before_make = dir_ + "/before-make";
    copy_project(before_make);

    // Make of "Update": both modules through the master command file,
    // the files bin/kalm writes on a copy of the folder.
    const std::string copy = dir_ + "/kalm";
    copy_project(copy);
    std::string console;
    ASSERT_EQ(kalm(copy, "-ecmdfile.999", &console), 0) << console;
    choose_entry("Update", 0);
    make("Project > Make of Update", kMakeY, folder_files(copy));
    EXPECT_TRUE(grab(kTitle, dir_ + "/make-update.png"));
    {
        // The C the IDE's Make wrote compiles, links with the runtime and
        // runs as the example expects.
        const std::string program = dir_ + "/program";
        copy_project(program);
        ASSERT_EQ(chdir(program.c_str()), 0);
        std::string msg, out;
        EXPECT_TRUE(kalmic::testing::compile_c("*.c", &msg)) << msg;
        EXPECT_EQ(kalmic::testing::run("./prog", &out), 0);
        EXPECT_EQ(out, read_file(kExample + "/expected.txt"));
        ASSERT_EQ(chdir(project_.c_str()), 0);
    }

    // Make of Database: nothing is newer than its output.
    std::string console_database, console_clean;
    ASSERT_EQ(kalm(copy, "-ecmdfile.7", &console_database), 0) << console_database;
    choose_entry("Database", 2);
    make("Project > Make of Database", kMakeY, want_);
    EXPECT_TRUE(grab(kTitle, dir_ + "/make-database.png"));

    // Make Clean of Database translates its files again: the same bytes,
    // written anew.
    ASSERT_EQ(kalm(copy, "--clean -ecmdfile.7", &console_clean), 0) << console_clean;
    const auto written = fs::last_write_time(project_ + "/db.c");
    make("Project > Make Clean of Database", kMakeCleanY, folder_files(copy));
    EXPECT_GT(fs::last_write_time(project_ + "/db.c"), written) << "db.c is written again";
    EXPECT_TRUE(grab(kTitle, dir_ + "/make-clean.png"));

    // Delete Module of Database, Yes to its question: its command file,
    // symbol and expansion files go, its line leaves the project file and
    // its block the master command file; what it translated stays.
    menu("Project > Delete Module of Database", kProjectX, kDeleteY);
    key("Yes to the question", "y");
    for (const char *gone : {"cmdfile.7", "kalmsym.7", "m7.exp"}) want_.erase(gone);
    want_["Airport.KMP"] = new_header + kMasterLine + kUtilsLine;
    want_["cmdfile.999"] = kUtilsBlock;
    EXPECT_TRUE(wait_folder());
    expect_folder("Delete Module");

    // File > Exit: the program ends with 0; the header names the entry
    // the pull-down shows now and the window's frame with the list open.
    menu("File > Exit", kFileX, kExitY);
    EXPECT_EQ(wait_for(ide, 10000), 0);
    want_["Airport.KMP"].replace(0, new_header.size(), header("Utils", open_frame));
    expect_folder("File > Exit");

    // The same Makes replayed in-process on the headless screen from the
    // folder as it was before them: the list's lines are the run's opening
    // and what the console translator printed, and the list shows on the
    // headless screen exactly as the display showed it.
    std::vector<Make> makes = {{"Make of Update", 0, kMakeY, console, dir_ + "/make-update.png"},
                               {"Make of Database", 2, kMakeY, console_database, dir_ + "/make-database.png"},
                               {"Make Clean of Database", 2, kMakeCleanY, console_clean, dir_ + "/make-clean.png"}};
    replay(before_make, makes);
}

// The pull-down as the tour uses it, in-process: the arrow pressed opens
// the list, the release over a line chooses that entry (the list reports
// the line before it selects it).
using PullDown = my_test::IdeTest;

TEST_F(PullDown, ChoosesTheLineReleasedOver) {
    ASSERT_EQ(JuxFileNew_(), 1) << log();
    pump();
    kalmic::testing::write_file(path("Airport.KMP"), read_file(kExample + "/Airport.KMP"));
    win::host::set_file_dialog_responder([](const win::host::FileDialogCall &) {
        return win::host::FileDialogAnswer{win::host::FileDialogAnswer::ok, "C:\\Airport.KMP", 0};
    });
    ASSERT_EQ(FileOpen_(), 1) << log();
    pump();
    struct Case {
        int line;
        const char *entry;
    };
    for (const Case &c : {Case{1, "Utils"}, Case{2, "Database"}, Case{0, "Update"}}) {
        Dat_hdl button = 0, list = 0, shadow_colour = 0;
        int16_t shadow = 0, open = 0;
        ASSERT_EQ(JuxGetInfoPopLBox(my_app.data->pulldown, &button, &list, &shadow, &shadow_colour), 1);
        win::host::mouse_move(350, 103);
        win::host::mouse_down(350, 103);
        pump();
        ASSERT_EQ(JuxGetVisible(list, &open), 1);
        EXPECT_EQ(open, 1) << c.entry;
        const int16_t y = (int16_t)(126 + 18 * c.line);
        win::host::mouse_move(300, y);
        pump();
        win::host::mouse_up(300, y);
        pump();
        EXPECT_STREQ(my_app.data->entry, c.entry);
        EXPECT_STREQ(my_app.data->master_entry, "Update");
        ASSERT_EQ(JuxGetVisible(list, &open), 1);
        EXPECT_EQ(open, 0) << c.entry;
    }
}

}  // namespace
