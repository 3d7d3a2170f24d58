// The translation run in-process: the translator's start in the main
// window, the command runner's forms (with a recording interpreter in
// the translator's place), the status and result lines, the progress bar,
// Make of the example project against the console translator, and the
// Pause key.
#include "my_make_fixture.h"
#include "my_test_support.h"

#include "jux_props.h"
#include "kalm.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace my_test;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

// What the runner handed to the interpreter, and what the interpreter
// does meanwhile (print, report progress).
struct Recorded {
    std::string line;
    int16_t make_clean;
    int16_t user_break;
    int16_t depth;
};
std::vector<Recorded> g_commands;
std::function<void()> g_during;

int16_t record(char *line) {
    g_commands.push_back(Recorded{line, KalmMakeClean, KalmUserBreak, KalmDepth});
    if (g_during) g_during();
    return 1;
}

void copy_tree(const std::string &from, const std::string &to) {
    Folder files;
    files_under(from, "", &files);
    write_folder(to, files);
}

}  // namespace

class MakeTest : public MessageListTest {
protected:
    void SetUp() override {
        MessageListTest::SetUp();
        g_commands.clear();
        g_during = nullptr;
    }
    void TearDown() override {
        my_set_command_fn_(nullptr);
        g_during = nullptr;
        MessageListTest::TearDown();
    }
    // Opens a project of the folder C:\<dir> through the open dialog.
    void open_project(const std::string &dir, const std::string &file) {
        std::string dos = "C:\\" + (dir.empty() ? "" : dir + "\\") + file;
        win::host::set_file_dialog_responder([dos](const win::host::FileDialogCall &) {
            return win::host::FileDialogAnswer{win::host::FileDialogAnswer::ok, dos, 0};
        });
        ASSERT_EQ(FileOpen_(), 1) << log();
        pump();
        ASSERT_NE(my_app.data->project, 0u);
    }
    Dat_hdl bar() const {
        auto *w = static_cast<Jux_Window *>(dat__tmp(window_));
        Dat_hdl b = 0;
        JuxGetGlobal(w->globals, "InfoPanel [ProgressBar]", &b);
        return b;
    }
    std::pair<int32_t, int32_t> bar_state() const {
        int32_t v = -1, m = -1;
        JuxGetValue(bar(), &v);
        JuxGetMax(bar(), &m);
        return {v, m};
    }
    std::string status() const { return field_text(my_app.data->status_text); }
    std::string result() const { return field_text(my_app.data->result_text); }
    void expect_pairs_alike() const {
        EXPECT_EQ(field_text(my_app.data->status_shadow), status());
        EXPECT_EQ(field_text(my_app.data->result_shadow), result());
    }
};

// The translator starts with the main window: its version lines are gone
// from the list, and the stream starts afresh, so the first Make opens
// with one blank line.  The translator prints into the list.
TEST_F(MakeTest, TheTranslatorStartsWithTheMainWindow) {
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(my_app.data->error_count, 0);
    EXPECT_EQ(kalmplus__execute_(""), 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "Starting translation..."}));
    kalm_print3_("[Kalmic] ", "a.m Line 2: x", "\n");
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(line(2).red);
    // Not a project: nothing runs.
    my_set_command_fn_(record);
    EXPECT_EQ(kalmplus__execute_("Update"), 1);
    EXPECT_TRUE(g_commands.empty());
}

// The runner's command forms: what is echoed, what reaches the
// interpreter, and whether it is a Make Clean.
TEST_F(MakeTest, TheRunnersCommandForms) {
    struct Case {
        const char *given;
        int16_t make_clean;  // the application's switch
        const char *passed;  // null: nothing echoed or run
        int16_t clean;
    };
    const Case cases[] = {
        {"q", 0, nullptr, 0},
        {"quit", 1, nullptr, 0},
        {"7", 0, "kalm -ecmdfile.7", 0},
        {"7", 1, "kalm -ecmdfile.7", 1},
        {"999", 0, "kalm -ecmdfile.999", 0},
        {"!12", 0, "kalm -ecmdfile.12", 1},
        {"3!", 0, "kalm -ecmdfile.3", 1},
        {"3!x", 0, "kalm -ecmdfile.3", 1},
        {"1000", 0, "1000", 0},
        {"12a", 0, "12a", 0},
        {"1 2", 0, "1 2", 0},
        {"0", 0, "0", 0},
        {"007", 0, "007", 0},
        {"!", 0, "", 1},
        {"km -m1 a.m\nkm -m2 b.m", 0, "km -m1 a.m", 0},
        {"kalm -ecmdfile.3", 0, "kalm -ecmdfile.3", 0},
        {"rm x", 0, "rm x", 0},
    };
    my_set_command_fn_(record);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        fresh();
        g_commands.clear();
        my_app.data->make_clean = c.make_clean;
        KalmUserBreak = 1;
        KalmDepth = 3;
        std::string buf = c.given;
        buf.resize(64);
        kalmplus_run_cmdline_(buf.data());
        if (!c.passed) {
            EXPECT_TRUE(g_commands.empty());
            EXPECT_EQ(count(), 0);
            continue;
        }
        ASSERT_EQ(g_commands.size(), 1u);
        EXPECT_EQ(g_commands[0].line, c.passed);
        EXPECT_EQ(g_commands[0].make_clean, c.clean);
        EXPECT_EQ(g_commands[0].user_break, 0);
        EXPECT_EQ(g_commands[0].depth, 0);
        // The echo ("> " and the command) shows the bare command.
        EXPECT_EQ(texts(), (std::vector<std::string>{c.passed}));
    }
    // The real interpreter: a line of one word does nothing; one it does
    // not know is reported.
    my_set_command_fn_(nullptr);
    for (const char *given : {"1000", "1000 x"}) {
        SCOPED_TRACE(given);
        fresh();
        std::string buf = given;
        buf.resize(64);
        kalmplus_run_cmdline_(buf.data());
        if (std::strchr(given, ' ')) {
            ASSERT_EQ(count(), 2);
            EXPECT_EQ(line(1).text, "commandlines must start with 'km' or 'kalm':1000");
            EXPECT_EQ(my_app.data->error_count, 1);
        } else {
            EXPECT_EQ(texts(), (std::vector<std::string>{"1000"}));
            EXPECT_EQ(my_app.data->error_count, 0);
        }
    }
}

// The status line after each progress call: its kind, the minutes and
// seconds, the file (shortened in the compact layout), the bracket
// brought up to date by a call without a file.
TEST_F(MakeTest, TheStatusLineFollowsTheProgress) {
    struct Call {
        const char *file;
        const char *time;
        int16_t compiling, count;
        int16_t compact;
        const char *status;
    };
    const Call calls[] = {
        {"C:/PRJ/SRC/MOD/FILE.M", "00:01:23", 1, 1, 1, "Compiling [01:23] 'c:/.../mod/file.m'"},
        {"c:/a/b/file.m", "00:00:05", 1, 1, 1, "Compiling [00:05] 'c:/.../b/file.m'"},
        {"c:/a/file.m", "00:00:05", 1, 1, 1, "Compiling [00:05] 'c:/a/file.m'"},
        {"C:/A/FILE.M", "00:00:05", 1, 1, 1, "Compiling [00:05] 'c:/a/file.m'"},
        {"FILE.M", "00:00:05", 1, 1, 1, "Compiling [00:05] 'file.m'"},
        {"/x/y/z/w.m", "00:00:05", 1, 1, 1, "Compiling [00:05] '/.../z/w.m'"},
        {"C:/PRJ/SRC/MOD/FILE.M", "00:00:05", 1, 1, 0, "Compiling [00:05] 'C:/PRJ/SRC/MOD/FILE.M'"},
        {"C:/PRJ/SRC/MOD/FILE.M", "00:00:05", 1, -2, 1, "IC [00:05] 'c:/.../mod/file.m'"},
        {"C:/PRJ/SRC/MOD/FILE.M", "00:00:07", 0, 1, 1, "Scanning [00:07]..."},
        {"", "00:02:09", 0, 1, 1, "Scanning [02:09]..."},
        {"", "", 0, 1, 1, "Scanning [02:09]..."},
        {"c:/a/file.m", "", 1, 1, 1, "Scanning [02:09]..."},
        {"c:/a/file.m", "01:01:01", 1, 1, 1, "Compiling [01:01] 'c:/a/file.m'"},
        {"", "00:00:42", 1, 1, 1, "Compiling [00:42] 'c:/a/file.m'"},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(std::string(c.file) + " " + c.time);
        KalmCompiling = c.compiling;
        KalmFileCount = c.count;
        my_app.data->compact = c.compact;
        ASSERT_EQ(kalmplus_disp_all_(c.file, c.time, 3, 7), 1) << log();
        EXPECT_EQ(status(), c.status);
        expect_pairs_alike();
        EXPECT_EQ(bar_state(), (std::pair<int32_t, int32_t>{3, 7}));
    }
    // A file name is kept to 127 characters.
    std::string longname = "c:/" + std::string(200, 'q') + ".m";
    my_app.data->compact = 0;
    ASSERT_EQ(kalmplus_disp_all_(longname.c_str(), "00:00:01", 1, 1), 1);
    EXPECT_EQ(status(), "Compiling [00:01] '" + longname.substr(0, 127) + "'");
    KalmCompiling = 0;
    KalmFileCount = 0;
}

// Make of an entry: the command of its command file, "Done" in green with
// the bar full; errors give the first in red with the run's count; a run
// that handled files ends with the elapsed time in the bracket.
TEST_F(MakeTest, MakeShowsDoneOrTheFirstError) {
    write_file(path("Airport.KMP"), read_file(AIRPORT_DIR "/Airport.KMP"));
    open_project("", "Airport.KMP");
    my_set_command_fn_(record);
    Jux_Application *ja = jux_application.data;

    // Module 7 without errors: the blank line, the opening, the echo.
    my_app.data->make_clean = 0;
    fresh();
    ASSERT_EQ(JuxSetValue(bar(), 0), 1);
    ASSERT_EQ(kalmplus__execute_("Database"), 1) << log();
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].line, "kalm -ecmdfile.7");
    EXPECT_EQ(g_commands[0].make_clean, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "Starting translation...", "kalm -ecmdfile.7"}));
    EXPECT_EQ(status(), "Checking dependencies of module 'Database'...");
    EXPECT_EQ(result(), "Done");
    EXPECT_EQ(colour_of(my_app.data->result_text), ja->green);
    expect_pairs_alike();
    auto [v, m] = bar_state();
    EXPECT_EQ(v, m);

    // Make Clean of the master entry with two errors and files handled
    // 3661 seconds long.
    my_app.data->make_clean = 1;
    g_commands.clear();
    g_during = [] {
        KalmStartTime = kalm_now_() - 3661;
        KalmCompiling = 1;
        KalmFileCount = 1;
        kalmplus_disp_all_("c:/src/hello.m", "00:00:01", 1, 2);
        kalm_print_("[Kalmic] c:/src/hello.m Line 12: undeclared x\n");
        kalm_print_("[Kalmic] c:/src/other.m Line 3: y\n");
    };
    ASSERT_EQ(kalmplus__execute_("Update"), 1) << log();
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].line, "kalm -ecmdfile.999");
    EXPECT_EQ(g_commands[0].make_clean, 1);
    EXPECT_EQ(my_app.data->error_count, 2);
    EXPECT_EQ(result(), "Error 1 of 2 at hello.m Line 12");
    EXPECT_EQ(colour_of(my_app.data->result_text), ja->red);
    EXPECT_EQ(status(), "Compiling [01:01] 'c:/src/hello.m'");
    expect_pairs_alike();
    EXPECT_EQ(bar_state(), (std::pair<int32_t, int32_t>{1, 1}));
    EXPECT_EQ(KalmFileCount, 0);

    // The next run starts its errors afresh: Done again, green.
    g_during = nullptr;
    ASSERT_EQ(kalmplus__execute_("Utils"), 1);
    EXPECT_EQ(g_commands.back().line, "kalm -ecmdfile.3");
    EXPECT_EQ(result(), "Done");
    EXPECT_EQ(colour_of(my_app.data->result_text), ja->green);

    // An entry the project does not list: nothing runs.
    size_t before = g_commands.size();
    EXPECT_EQ(kalmplus__execute_("Data"), 1);
    EXPECT_EQ(g_commands.size(), before);
    KalmCompiling = 0;
}

// A Make whose project folder went away translates nothing and says so.
TEST_F(MakeTest, AProjectFolderThatWentAwayIsAnError) {
    mkdir(path("gone").c_str(), 0755);
    write_file(path("gone/Airport.KMP"), read_file(AIRPORT_DIR "/Airport.KMP"));
    open_project("gone", "Airport.KMP");
    my_set_command_fn_(record);
    ASSERT_EQ(std::system(("rm -rf '" + path("gone") + "'").c_str()), 0);
    ASSERT_EQ(kalmplus__execute_("Utils"), 1);
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(my_app.data->error_count, 1);
    EXPECT_EQ(result(), "the project's folder cannot be made current: nothing is translated");
    EXPECT_EQ(colour_of(my_app.data->result_text), jux_application.data->red);
}

// Make of the example in-process writes what the console translator
// writes on a copy, byte for byte; a second Make (nothing new) and a
// Make Clean write the same again.
TEST_F(MakeTest, MakeOfTheExampleIsTheConsoleTranslatorsRun) {
    copy_tree(AIRPORT_DIR, path("ide"));
    copy_tree(AIRPORT_DIR, path("console"));
    std::map<std::string, std::string> source;
    files_under(path("ide"), "", &source);
    open_project("ide", "Airport.KMP");
    my_app.data->make_clean = 0;
    ASSERT_EQ(kalmplus__execute_("Update"), 1) << log();
    EXPECT_EQ(my_app.data->error_count, 0) << my_app.data->error_text;
    EXPECT_EQ(result(), "Done");
    // The status line keeps the last file's line with the run's final
    // minutes and seconds.
    EXPECT_EQ(status().rfind("Compiling [", 0), 0u) << status();
    EXPECT_EQ(status().substr(status().size() - 8), "] 'db.m'") << status();
    EXPECT_EQ(status().size(), std::string("Compiling [00:00] 'db.m'").size()) << status();
    std::string out;
    ASSERT_EQ(kalmic::testing::run("cd '" + path("console") + "' && " KALM_BIN " -ecmdfile.999", &out), 0) << out;

    auto written = [&](const std::string &dir) {
        std::map<std::string, std::string> all, made;
        files_under(dir, "", &all);
        for (auto &[name, bytes] : all)
            if (!source.count(name) && name.rfind("dbgout", 0) != 0) made[name] = bytes;
        return made;
    };
    std::map<std::string, std::string> ide = written(path("ide")), console = written(path("console"));
    EXPECT_GE(ide.size(), 10u);
    EXPECT_EQ(ide, console);
    for (const auto &[name, bytes] : console) EXPECT_EQ(ide[name], bytes) << name;

    // The list holds the lines the console printed, without the echo's
    // "> " (the first piece of the console's output is the runner's echo).
    std::vector<std::string> t = texts();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[2], "kalm -ecmdfile.999");
    EXPECT_NE(std::find(t.begin(), t.end(), "km -ecmdfile.7"), t.end());

    // A second Make finds nothing to do and changes nothing; Make Clean
    // writes the same bytes again.
    ASSERT_EQ(kalmplus__execute_("Update"), 1);
    // Every file up to date: no progress, so the status line still says
    // what the run began with.
    EXPECT_EQ(status(), "Checking dependencies of module 'Update'...");
    EXPECT_EQ(result(), "Done");
    EXPECT_EQ(written(path("ide")), ide);
    my_app.data->make_clean = 1;
    ASSERT_EQ(kalmplus__execute_("Update"), 1);
    EXPECT_EQ(result(), "Done");
    EXPECT_EQ(written(path("ide")), ide);
}

// Pause during a command file: the translator finishes the line it runs
// and stops before the next ("User break!").  Nothing is dispatched
// meanwhile; the key is read as it arrives.
TEST_F(MakeTest, PauseStopsTheCommandFileBeforeItsNextLine) {
    copy_tree(AIRPORT_DIR, path("ide"));
    open_project("ide", "Airport.KMP");
    my_app.data->make_clean = 1;
    // The key goes down while the first module's command file is echoed.
    static bool pressed;
    pressed = false;
    kalm_set_host_(
        [](const char *text) {
            if (!pressed && std::strstr(text, "km -ecmdfile.3")) {
                pressed = true;
                win::host::key_down(win::VK_PAUSE);
                win::host::key_up(win::VK_PAUSE);
            }
            my_print_msg_(text);
        },
        [](const char *f, const char *t, int16_t v, int16_t m) { kalmplus_disp_all_(f, t, v, m); });
    ASSERT_EQ(kalmplus__execute_("Update"), 1) << log();
    my_install_translator_host_();
    std::vector<std::string> t = texts();
    auto at = [&](const std::string &s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    ASSERT_LT(at("km -ecmdfile.3"), (long)t.size());
    ASSERT_LT(at("User break!"), (long)t.size()) << ::testing::PrintToString(t);
    // The line that ran was the one echoed; the next did not run.
    EXPECT_EQ(at("User break!"), at("km -ecmdfile.3") + 1);
    EXPECT_EQ(at("km -ecmdfile.7"), (long)t.size());
    EXPECT_EQ(KalmUserBreak, 1);
    // The key's message waits in the queue; the next command starts
    // without the break.
    my_set_command_fn_(record);
    ASSERT_EQ(kalmplus__execute_("Utils"), 1);
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.back().user_break, 0);
}
