// The settings windows in-process: a module's window filled from its
// command file, dimmed until it lists a file; the rule for the files and
// folders that Append... takes; the second window's identifier limit up
// to the saved file; the master window's sequence; Cancel and a command
// file that may not be written.
#include "my_ide_fixture.h"
#include "my_test_support.h"

#include "jux_controls.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

using namespace my_test;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

using Lines = std::vector<std::string>;

const char *const kProject =
    "Kalm Project v2.5 'Update' :30:374:50:205:\n"
    "1:Update:cmdfile.999:Update All Modules\n"
    "2:Utils:cmdfile.3:3:UT\n"
    "2:Database:cmdfile.7:7:DB\n"
    "2:Parser:cmdfile.12:012:PA\n";
// Utils as created: no command line yet.
const char *const kUtilsNew = "# Translating KM v2.7 Module 'Utils' (UT/3)\n# Module Compiled!\n\n";
const char *const kDatabase = kDatabaseCmdfile;
const char *const kMaster =
    "# Translating Module 'Utils'\nkm -ecmdfile.3\n# Translating Module 'Database'\nkm -ecmdfile.7\n";
const char *const kWriteFailed = "Open of cmdfile failed (maybe write protected)!";
#define LONG_NAME "a_module_file_whose_name_is_longer_than_sixty_three_characters_long.m"
const char *const kOutside =
    "Sorry, all source files must be in the same folder as your cmdfile or below this folder!";

std::string text_of(Dat_hdl obj) {
    char buf[512] = {};
    int32_t need = 0;
    JuxGetText(obj, sizeof buf, buf, &need);
    return buf;
}

int32_t value(Dat_hdl obj) {
    int32_t v = -1;
    return JuxGetValue(obj, &v) ? v : -1;
}

int32_t selected(Dat_hdl list) {
    int32_t c = 0, l = 0;
    int16_t found = 0;
    JuxGetSelXY(list, &c, &l, &found);
    return found ? l : -1;
}

}  // namespace

class SettingsTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        // Boxes are answered as the fixture answers them; the fatal-error
        // box of a failing step is counted.
        win::host::set_box_responder([this](const win::host::BoxRecord &b) {
            if (b.text.find("fatal programming error") != std::string::npos) ++fatal_;
            return (int16_t)((b.style & 0xF) == win::MB_YESNO ? win::IDNO : win::IDOK);
        });
        ASSERT_EQ(JuxFileNew_(), 1) << log();
        pump();
        for (const char *d : {"P", "P/src", "P/src/inc", "P2", "other"}) mkdir(path(d).c_str(), 0755);
        write_file(path("P/Demo.KMP"), kProject);
        write_file(path("P/cmdfile.3"), kUtilsNew);
        write_file(path("P/cmdfile.7"), kDatabase);
        write_file(path("P/cmdfile.999"), kMaster);
        for (const char *f : {"P/a.m", "P/b.i", "P/db.m", "P/src/s.m", "P/src/inc/c.i", "P/src/inc/d.i", "P2/x.m",
                              "other/y.m", "P/my file.m", "P/src/" LONG_NAME})
            write_file(path(f), "\n");
        ASSERT_NO_FATAL_FAILURE(file_open("C:\\P\\Demo.KMP"));
        ASSERT_NE(my_app.data->project, 0u);
        win::host::clear_box_log();
    }
    void TearDown() override {
        EXPECT_EQ(fatal_, 0) << log();
        win::host::set_file_dialog_responder(nullptr);
        IdeTest::TearDown();
    }
    // The window of that identifier, 0 when none is open.
    static Dat_hdl window(const char *ident) {
        Dat_hdl found = 0;
        uint32_t n = 0;
        obj_objs_num_(jux_application.data->windows, &n);
        for (uint32_t i = 0; i < n; ++i) {
            Dat_hdl w = 0;
            obj_elem_(jux_application.data->windows, (int32_t)i, &w);
            auto *r = static_cast<Jux_Window *>(dat__tmp(w));
            if (r && std::strcmp(r->ident, ident) == 0) found = w;
        }
        return found;
    }
    static uint32_t windows() {
        uint32_t n = 0;
        obj_objs_num_(jux_application.data->windows, &n);
        return n;
    }
    // The check marks of a list's lines.
    static std::vector<int16_t> checks(Dat_hdl list) {
        std::vector<int16_t> out;
        for (const Cell &c : cells(list, 0)) out.push_back(c.check);
        return out;
    }
    // The include folders the Application holds.
    static Lines folders() { return str_texts(my_app.data->objects); }
    // Project > Settings... for the entry.
    Dat_hdl open(const char *entry) {
        std::strcpy(my_app.data->entry, entry);
        auto *bar = static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
        Dat_hdl menu = bar->project_menu;
        auto *p = static_cast<My_MenuProject *>(dat__tmp(menu));
        EXPECT_EQ(MyMenuHandler(menu, p->settings_item, my_app.data->menubar, 0), 1) << log();
        pump();
        return window("ID-WinSettings");
    }
    static Dat_hdl ctl(Dat_hdl w, const char *symbol) {
        Dat_hdl found = 0;
        EXPECT_EQ(JuxFindSymbol(w, symbol, &found), 1);
        return found;
    }
    // An event of a control as the library reports it to the control hook.
    int16_t event(Dat_hdl w, const char *symbol, const char *ev = "state", int32_t v1 = 0, int32_t v2 = 0) {
        int16_t r = JuxMsgControl_(w, ctl(w, symbol), symbol, ev, v1, v2);
        pump();
        return r;
    }
    // A check box clicked to the value.
    int16_t check(Dat_hdl w, const char *symbol, int16_t v) {
        EXPECT_EQ(JuxSetValue(ctl(w, symbol), v), 1);
        return event(w, symbol);
    }
    // A line of a list clicked.
    int16_t pick(Dat_hdl w, const char *symbol, int32_t line) {
        Dat_hdl l = ctl(w, symbol);
        int16_t found = 0;
        EXPECT_EQ(JuxSelectListBoxXY(l, 0, line, &found), 1);
        EXPECT_EQ(found, 1);
        return event(w, symbol, "up", 0, line);
    }
    Lines files(Dat_hdl w) { return column(ctl(w, "ID-SetLBox"), 0); }
    // The mouse pressed on a pull-down box's button, moved onto a line of
    // its list and released there.
    void press_and_release(Dat_hdl w, const char *box, int32_t line) {
        uint16_t hwnd = 0;
        ASSERT_EQ(JuxGetHwnd(w, &hwnd), 1);
        Dat_hdl button = 0, list = 0, colour = 0;
        int16_t shadow = 0;
        ASSERT_EQ(JuxGetInfoPopLBox(ctl(w, box), &button, &list, &shadow, &colour), 1);
        Jux_bounds bb{};
        ASSERT_EQ(JuxGetBounds(button, &bb), 1);
        win::POINT p{(int16_t)(bb.left + 8), (int16_t)(bb.top + 10)};
        win::ClientToScreen(hwnd, &p);
        win::host::mouse_move(p.x, p.y);
        win::host::mouse_down(p.x, p.y);
        pump();
        int16_t shown = 0;
        ASSERT_EQ(JuxGetVisible(list, &shown), 1);
        EXPECT_EQ(shown, 1) << log();
        Jux_bounds lb{};
        ASSERT_EQ(JuxGetBounds(list, &lb), 1);
        win::POINT q{(int16_t)(lb.left + 8), (int16_t)(lb.top + 16 * line + 9)};
        win::ClientToScreen(hwnd, &q);
        win::host::mouse_move(q.x, q.y);
        pump();
        win::host::mouse_up(q.x, q.y);
        pump();
        ASSERT_EQ(JuxGetVisible(list, &shown), 1);
        EXPECT_EQ(shown, 0) << log();
    }
    int fatal_ = 0;
};

// Settings... for a module: the title, its files, the other modules with
// the used one checked, the options and the include folders of its
// command file.
TEST_F(SettingsTest, AModuleWindowShowsItsCommandFile) {
    my_app.data->opt_k = 1;  // read from the file: off
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    EXPECT_EQ(title_of(w), "Module Cmdfile for 'Database' - Settings");
    EXPECT_EQ(frame_of(w), (std::array<int16_t, 4>{100, 470, 100, 520}));
    Dat_hdl def = 0;
    ASSERT_EQ(JuxGetDefaultObj(w, &def), 1);
    EXPECT_EQ(def, ctl(w, "ID-ButSetCancel"));
    EXPECT_EQ(files(w), (Lines{"db.m", "db.i"}));
    EXPECT_EQ(selected(ctl(w, "ID-SetLBox")), 0);
    Dat_hdl used = list_of(ctl(w, "ID-SetPullUsedMod"));
    EXPECT_EQ(column(used, 0), (Lines{"Utils", "Parser"}));
    EXPECT_EQ(column(used, 1), (Lines{"3", "12"}));
    EXPECT_EQ(checks(used), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(folders(), (Lines{"incl"}));
    struct {
        const char *symbol, *caption;
        int32_t value;
    } boxes[] = {{"ID-CBSetOptK", "kill line numbers (-k)", 0},
                 {"ID-CBSetOptG1", "generate simple code (-g1)", 1},
                 {"ID-CBSetOptI", "ignore modification times (-i)", 0},
                 {"ID-CBSetOptMPlus", "create exp files (-m+)", 1}};
    for (const auto &b : boxes) {
        EXPECT_EQ(value(ctl(w, b.symbol)), b.value) << b.symbol;
        EXPECT_EQ(dimmed(ctl(w, b.symbol)), 0) << b.symbol;
    }
    EXPECT_EQ(my_app.data->opt_k, 0);
    struct {
        const char *symbol, *caption;
    } buttons[] = {{"ID-ButSetCancel", "Cancel"}, {"ID-ButSetSaveMod", "Save"}, {"ID-ButSetMoreMod", "More..."},
                   {"ID-ButSetAppF", "Append..."}, {"ID-ButSetRem", "Remove"}};
    for (const auto &b : buttons) EXPECT_EQ(text_of(ctl(w, b.symbol)), b.caption) << b.symbol;
    EXPECT_EQ(text_of(ctl(w, "ID-SetPullUsedMod")), "Used Modules");
    // A check box's click sets its option at once.
    ASSERT_EQ(check(w, "ID-CBSetOptI", 1), 1);
    EXPECT_EQ(my_app.data->opt_i, 1);
    // The "Used Modules" list: a click on a line sets or clears its mark.
    ASSERT_EQ(event(w, "ID-SetPullUsedMod", "up", 0, 1), 1);
    ASSERT_EQ(event(w, "ID-SetPullUsedMod", "up", 0, 0), 1);
    ASSERT_EQ(event(w, "ID-SetPullUsedMod", "state", 0, 0), 1);
    EXPECT_EQ(checks(used), (std::vector<int16_t>{0, 1}));
    // Only one module window at a time.
    EXPECT_EQ(MyDialogBox_(0), 1);
    uint32_t n = windows();
    EXPECT_EQ(MyDialogBox_(0), 1);
    EXPECT_EQ(windows(), n);
    // Save writes what the window shows.
    ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
    EXPECT_EQ(window("ID-WinSettings"), 0u);
    EXPECT_EQ(read_file(path("P/cmdfile.7")),
              "# Translating KM v2.7 Module 'Database' (DB/7)\n"
              "km -dd_DB.h -b65000 -g1 -i -ld_PA.h -m+7 \\\n-fincl \\\ndb.m \\\ndb.i\n# Module Compiled!\n");
    EXPECT_TRUE(win::host::box_log().empty()) << win::host::box_log()[0].text;
}

// Dimmed until a file: a new module's window shows no file, and its
// options, "Used Modules", Save and Remove are dimmed; Append... of a file
// enables them, removing the last file dims them again.
TEST_F(SettingsTest, AModuleWithoutFilesIsDimmedUntilAFileIsAppended) {
    Dat_hdl w = open("Utils");
    ASSERT_NE(w, 0u) << log();
    const char *follow[] = {"ID-CBSetOptK", "ID-CBSetOptG1", "ID-CBSetOptI", "ID-CBSetOptMPlus",
                            "ID-SetPullUsedMod", "ID-ButSetSaveMod"};
    auto expect_dimmed = [&](int16_t d) {
        for (const char *s : follow) EXPECT_EQ(dimmed(ctl(w, s)), d) << s;
    };
    EXPECT_EQ(files(w), Lines{});
    expect_dimmed(1);
    EXPECT_EQ(dimmed(ctl(w, "ID-ButSetRem")), 1);
    EXPECT_EQ(dimmed(ctl(w, "ID-ButSetAppF")), 0);
    // A cancelled dialog adds nothing.
    answer_file_dialog("");
    ASSERT_EQ(event(w, "ID-ButSetAppF"), 1);
    expect_dimmed(1);
    answer_file_dialog("C:\\P\\a.m");
    ASSERT_EQ(event(w, "ID-ButSetAppF"), 1) << log();
    EXPECT_EQ(files(w), Lines{"a.m"});
    expect_dimmed(0);
    EXPECT_EQ(dimmed(ctl(w, "ID-ButSetRem")), 0);
    ASSERT_EQ(pick(w, "ID-SetLBox", 0), 1);
    ASSERT_EQ(event(w, "ID-ButSetRem"), 1) << log();
    EXPECT_EQ(files(w), Lines{});
    expect_dimmed(1);
    EXPECT_EQ(dimmed(ctl(w, "ID-ButSetRem")), 1);
    // The filter names method and include files; the dialog started in
    // the project's folder, which stays the current one after it.
    ASSERT_FALSE(win::host::file_dialog_log().empty());
    const auto &call = win::host::file_dialog_log().back().call;
    ASSERT_EQ(call.filters.size(), 2u);
    EXPECT_EQ(call.filters[0].first, "Method File (*.M)");
    EXPECT_EQ(call.filters[1].second, "*.i");
    char cwd[1024] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), path("P"));
}

// The path rule of Append...: files in the project's folder or below it,
// by their path from there; anything else is refused with its box; a
// listed path is not listed twice.  The second window takes the folder.
TEST_F(SettingsTest, AppendTakesFilesOfTheProjectsFolderTree) {
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    struct {
        const char *dos;
        Lines files;
        const char *box;  // the box shown, or none
    } cases[] = {
        {"C:\\P\\a.m", {"db.m", "db.i", "a.m"}, nullptr},
        {"C:\\P\\src\\s.m", {"db.m", "db.i", "a.m", "src/s.m"}, nullptr},
        {"C:\\P\\src\\inc\\c.i", {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"}, nullptr},
        {"C:\\other\\y.m", {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"}, kOutside},
        {"C:\\P2\\x.m", {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"}, kOutside},  // beside P, not below it
        {"C:\\P\\src\\s.m", {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"}, nullptr},
        {"C:\\P\\db.m", {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"}, nullptr},
        // A blank would split the name in the command file.
        {"C:\\P\\my file.m",
         {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i"},
         "Sorry, 'my file.m' can not be written to a cmdfile: names with blanks or a leading '-' are not allowed!"},
        // A long name is taken whole.
        {"C:\\P\\src\\" LONG_NAME, {"db.m", "db.i", "a.m", "src/s.m", "src/inc/c.i", "src/" LONG_NAME}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dos);
        win::host::clear_box_log();
        answer_file_dialog(c.dos);
        ASSERT_EQ(event(w, "ID-ButSetAppF"), 1) << log();
        EXPECT_EQ(files(w), c.files);
        EXPECT_EQ(win::host::box_log().size(), c.box ? 1u : 0u);
        if (c.box && !win::host::box_log().empty()) {
            EXPECT_EQ(win::host::box_log()[0].text, c.box);
        }
    }
    // The second window: include folders.
    ASSERT_EQ(event(w, "ID-ButSetMoreMod"), 1) << log();
    Dat_hdl m = window("ID-WinSettingsMore");
    ASSERT_NE(m, 0u);
    Dat_hdl list = ctl(m, "ID-SetLBoxMore");
    EXPECT_EQ(column(list, 0), Lines{"incl"});
    struct {
        const char *dos;
        Lines folders;
        int boxes;
    } more[] = {
        {"C:\\P\\src\\inc\\c.i", {"incl", "src/inc"}, 0},
        {"C:\\P\\src\\inc\\d.i", {"incl", "src/inc"}, 0},
        {"C:\\P\\b.i", {"incl", "src/inc"}, 0},  // a file of the project's folder adds no folder
        {"C:\\other\\y.m", {"incl", "src/inc"}, 1},
    };
    for (const auto &c : more) {
        SCOPED_TRACE(c.dos);
        win::host::clear_box_log();
        answer_file_dialog(c.dos);
        ASSERT_EQ(event(m, "ID-ButSetAppFMore"), 1) << log();
        EXPECT_EQ(column(list, 0), c.folders);
        EXPECT_EQ(boxes_with(kOutside), c.boxes);
    }
    EXPECT_EQ(win::host::file_dialog_log().back().call.filters.size(), 1u);
    // Cancel keeps the application's folders; Ok takes them.
    ASSERT_EQ(event(m, "ID-ButSetCancelMore"), 1);
    EXPECT_EQ(window("ID-WinSettingsMore"), 0u);
    EXPECT_EQ(folders(), Lines{"incl"});
    EXPECT_NE(window("ID-WinSettings"), 0u);
}

// The identifier limit: switched on, the spin button shows 11 and the
// field 22; the spin raised to 12 shows 24, Ok stores 24, Save writes
// "-n24 " with the second window's options and folders.
TEST_F(SettingsTest, TheIdentifierLimitGoesFromTheSecondWindowToTheFile) {
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    ASSERT_EQ(event(w, "ID-ButSetMoreMod"), 1) << log();
    Dat_hdl m = window("ID-WinSettingsMore");
    ASSERT_NE(m, 0u);
    EXPECT_EQ(title_of(m), "Module Cmdfile for 'Database' - Settings 2");
    Dat_hdl spin = ctl(m, "ID-SpinOptN"), field = my_app.data->n_text;
    EXPECT_EQ(my_app.data->n_spin, spin);
    ASSERT_NE(field, 0u);
    for (const char *s : {"ID-CBSetOptG2", "ID-CBSetOptG3", "ID-CBSetOptZ1", "ID-CBSetOptN"})
        EXPECT_EQ(value(ctl(m, s)), 0) << s;
    EXPECT_EQ(text_of(field), "0");
    EXPECT_EQ(dimmed(spin), 1);
    EXPECT_EQ(dimmed(field), 1);
    ASSERT_EQ(check(m, "ID-CBSetOptN", 1), 1) << log();
    EXPECT_EQ(value(spin), 11);
    EXPECT_EQ(text_of(field), "22");
    EXPECT_EQ(dimmed(spin), 0);
    EXPECT_EQ(dimmed(field), 0);
    ASSERT_EQ(JuxSetValue(spin, 12), 1);
    ASSERT_EQ(event(m, "ID-SpinOptN"), 1);
    EXPECT_EQ(text_of(field), "24");
    ASSERT_EQ(check(m, "ID-CBSetOptZ1", 1), 1);
    answer_file_dialog("C:\\P\\src\\inc\\c.i");
    ASSERT_EQ(event(m, "ID-ButSetAppFMore"), 1) << log();
    // The application holds nothing of it before Ok.
    EXPECT_EQ(my_app.data->opt_n, 0);
    EXPECT_EQ(my_app.data->opt_z1, 0);
    ASSERT_EQ(event(m, "ID-ButSetOkMore"), 1) << log();
    EXPECT_EQ(window("ID-WinSettingsMore"), 0u);
    EXPECT_EQ(my_app.data->opt_n, 24);
    EXPECT_EQ(my_app.data->opt_z1, 1);
    EXPECT_EQ(my_app.data->n_text, 0u);
    EXPECT_EQ(folders(), (Lines{"incl", "src/inc"}));
    ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
    EXPECT_EQ(read_file(path("P/cmdfile.7")),
              "# Translating KM v2.7 Module 'Database' (DB/7)\n"
              "km -dd_DB.h -n24 -z1 -b65000 -g1 -ld_UT.h -m+7 \\\n-fincl \\\n-fsrc/inc \\\ndb.m \\\ndb.i\n"
              "# Module Compiled!\n");
    // Opened again, the second window shows what the file says.
    w = open("Database");
    ASSERT_NE(w, 0u);
    ASSERT_EQ(event(w, "ID-ButSetMoreMod"), 1);
    m = window("ID-WinSettingsMore");
    ASSERT_NE(m, 0u);
    EXPECT_EQ(value(ctl(m, "ID-CBSetOptN")), 1);
    EXPECT_EQ(value(ctl(m, "ID-SpinOptN")), 12);
    EXPECT_EQ(text_of(my_app.data->n_text), "24");
    // Switched off, the limit is 0.
    ASSERT_EQ(check(m, "ID-CBSetOptN", 0), 1);
    EXPECT_EQ(text_of(my_app.data->n_text), "0");
    EXPECT_EQ(dimmed(ctl(m, "ID-SpinOptN")), 1);
    ASSERT_EQ(event(m, "ID-ButSetOkMore"), 1);
    EXPECT_EQ(my_app.data->opt_n, 0);
}

// The master window: the sequence of the master command file, Append of
// the module chosen in "Modules" (once), Up and Down, Save.
TEST_F(SettingsTest, TheMasterWindowEditsTheSequence) {
    Dat_hdl w = open("Update");
    ASSERT_NE(w, 0u) << log();
    EXPECT_EQ(title_of(w), "Master Cmdfile for 'Update' - Settings");
    Dat_hdl list = ctl(w, "ID-SetLBox"), pull = ctl(w, "ID-SetPull");
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database"}));
    EXPECT_EQ(column(list, 1), (Lines{"3", "7"}));
    Dat_hdl col0 = 0;
    ASSERT_EQ(JuxGetColumn(list, 0, &col0), 1);
    EXPECT_EQ(text_of(col0), "Translation Seq.");
    EXPECT_EQ(column(list_of(pull), 0), (Lines{"Utils", "Database", "Parser"}));
    EXPECT_EQ(column(list_of(pull), 1), (Lines{"3", "7", "12"}));
    EXPECT_EQ(text_of(pull), "Utils");
    EXPECT_EQ(selected(list), 0);
    // Up on the first line, Down on the last change nothing.
    ASSERT_EQ(event(w, "ID-ButSetUp"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database"}));
    // Appending a module already listed changes nothing.
    ASSERT_EQ(event(w, "ID-ButSetApp"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database"}));
    press_and_release(w, "ID-SetPull", 2);
    EXPECT_EQ(text_of(pull), "Parser");
    press_and_release(w, "ID-SetPull", 1);
    EXPECT_EQ(text_of(pull), "Database");
    ASSERT_EQ(pick(w, "ID-SetPull", 2), 1) << log();
    EXPECT_EQ(text_of(pull), "Parser");
    ASSERT_EQ(event(w, "ID-ButSetApp"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database", "Parser"}));
    EXPECT_EQ(column(list, 1), (Lines{"3", "7", "12"}));
    ASSERT_EQ(pick(w, "ID-SetLBox", 2), 1);
    ASSERT_EQ(event(w, "ID-ButSetDown"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database", "Parser"}));
    ASSERT_EQ(event(w, "ID-ButSetUp"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Parser", "Database"}));
    EXPECT_EQ(column(list, 1), (Lines{"3", "12", "7"}));
    EXPECT_EQ(selected(list), 1);
    ASSERT_EQ(event(w, "ID-ButSetUp"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Parser", "Utils", "Database"}));
    EXPECT_EQ(selected(list), 0);
    ASSERT_EQ(event(w, "ID-ButSetDown"), 1) << log();
    ASSERT_EQ(event(w, "ID-ButSetDown"), 1) << log();
    EXPECT_EQ(column(list, 0), (Lines{"Utils", "Database", "Parser"}));
    EXPECT_EQ(selected(list), 2);
    ASSERT_EQ(event(w, "ID-ButSetSaveMaster"), 1) << log();
    EXPECT_EQ(window("ID-WinSettings"), 0u);
    EXPECT_EQ(read_file(path("P/cmdfile.999")),
              std::string(kMaster) + "# Translating Module 'Parser'\nkm -ecmdfile.12\n");
    // Remove takes the selected line; the emptied list dims its buttons.
    w = open("Update");
    ASSERT_NE(w, 0u);
    list = ctl(w, "ID-SetLBox");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(event(w, "ID-ButSetRem"), 1) << log();
    EXPECT_EQ(column(list, 0), Lines{});
    for (const char *s : {"ID-ButSetRem", "ID-ButSetUp", "ID-ButSetDown"}) EXPECT_EQ(dimmed(ctl(w, s)), 1) << s;
    ASSERT_EQ(event(w, "ID-ButSetSaveMaster"), 1) << log();
    EXPECT_EQ(read_file(path("P/cmdfile.999")), "");
}

// Cancel frees the settings window only: the main window, its group and
// the command file stay.
TEST_F(SettingsTest, CancelClosesOnlyTheSettingsWindow) {
    uint32_t before = windows();
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    ASSERT_EQ(pick(w, "ID-SetLBox", 0), 1);
    ASSERT_EQ(event(w, "ID-ButSetRem"), 1);
    ASSERT_EQ(event(w, "ID-ButSetCancel"), 1) << log();
    EXPECT_EQ(windows(), before);
    EXPECT_NE(my_app.data->main_window, 0u);
    EXPECT_EQ(read_file(path("P/cmdfile.7")), kDatabase);
    // An entry the project does not have opens nothing.
    EXPECT_EQ(open("Nothing"), 0u);
    EXPECT_EQ(windows(), before);
}

// A command file that may not be written: the box, the window stays, the
// file is as it was.
TEST_F(SettingsTest, ACommandFileThatMayNotBeWrittenStaysAsItWas) {
    ReadOnly ro7(path("P/cmdfile.7")), ro999(path("P/cmdfile.999"));
    if (!ro7.ok() || !ro999.ok()) GTEST_SKIP() << "a file cannot be made read-only here";
    for (const char *entry : {"Database", "Update"}) {
        SCOPED_TRACE(entry);
        win::host::clear_box_log();
        Dat_hdl w = open(entry);
        ASSERT_NE(w, 0u) << log();
        ASSERT_EQ(event(w, "ID-ButSetRem"), 1);
        ASSERT_EQ(event(w, std::strcmp(entry, "Update") ? "ID-ButSetSaveMod" : "ID-ButSetSaveMaster"), 1) << log();
        EXPECT_EQ(boxes_with(kWriteFailed), 1);
        EXPECT_EQ(window("ID-WinSettings"), w);
        ASSERT_EQ(event(w, "ID-ButSetCancel"), 1);
    }
    EXPECT_EQ(read_file(path("P/cmdfile.7")), kDatabase);
    EXPECT_EQ(read_file(path("P/cmdfile.999")), kMaster);
}

// Real clicks on the screen: a line of the file list and Remove, the
// "Used Modules" list, the second window's limit, Save.
TEST_F(SettingsTest, ClicksOnTheScreenEditAndSaveTheModule) {
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    uint16_t hwnd = 0;
    ASSERT_EQ(JuxGetHwnd(w, &hwnd), 1);
    auto click = [&](Dat_hdl obj, int16_t dy) {
        Jux_bounds b{};
        ASSERT_EQ(JuxGetBounds(obj, &b), 1);
        win::POINT p{(int16_t)(b.left + 8), (int16_t)(b.top + dy)};
        win::ClientToScreen(hwnd, &p);
        win::host::click(p.x, p.y);
        pump();
    };
    Dat_hdl list = ctl(w, "ID-SetLBox");
    click(list, 16 + 9);  // the second line
    EXPECT_EQ(selected(list), 1) << log();
    click(ctl(w, "ID-ButSetRem"), 10);
    EXPECT_EQ(files(w), Lines{"db.m"}) << log();
    // "Used Modules": pressed, the button opens the list; the release over
    // a line sets or clears its mark and closes the list (Utils was
    // checked, Parser not).
    Dat_hdl used = list_of(ctl(w, "ID-SetPullUsedMod"));
    auto choose = [&](int32_t line) { press_and_release(w, "ID-SetPullUsedMod", line); };
    choose(1);
    EXPECT_EQ(checks(used), (std::vector<int16_t>{1, 1})) << log();
    choose(0);
    EXPECT_EQ(checks(used), (std::vector<int16_t>{0, 1})) << log();
    // The second window: the limit's check box, then the spin button's
    // right arrow.
    click(ctl(w, "ID-ButSetMoreMod"), 10);
    Dat_hdl m = window("ID-WinSettingsMore");
    ASSERT_NE(m, 0u) << log();
    ASSERT_EQ(JuxGetHwnd(m, &hwnd), 1);
    click(ctl(m, "ID-CBSetOptN"), 8);
    EXPECT_EQ(text_of(my_app.data->n_text), "22") << log();
    Jux_bounds sb{};
    ASSERT_EQ(JuxGetBounds(ctl(m, "ID-SpinOptN"), &sb), 1);
    win::POINT p{(int16_t)(sb.left + 24), (int16_t)(sb.top + 8)};
    win::ClientToScreen(hwnd, &p);
    win::host::click(p.x, p.y);
    pump();
    EXPECT_EQ(value(ctl(m, "ID-SpinOptN")), 12);
    EXPECT_EQ(text_of(my_app.data->n_text), "24") << log();
    click(ctl(m, "ID-ButSetOkMore"), 10);
    EXPECT_EQ(window("ID-WinSettingsMore"), 0u) << log();
    EXPECT_EQ(my_app.data->opt_n, 24);
    ASSERT_EQ(JuxGetHwnd(w, &hwnd), 1);
    click(ctl(w, "ID-ButSetSaveMod"), 10);
    EXPECT_EQ(window("ID-WinSettings"), 0u) << log();
    EXPECT_EQ(read_file(path("P/cmdfile.7")),
              "# Translating KM v2.7 Module 'Database' (DB/7)\n"
              "km -dd_DB.h -n24 -b65000 -g1 -ld_PA.h -m+7 \\\n-fincl \\\ndb.m\n# Module Compiled!\n");
}

// Command files that are missing, a folder, CR-ended, with NUL bytes or
// 1 MB long: the window opens with what can be read (dimmed without a
// file), or, for more files than a list holds, a box instead of the
// window; the file stays as it was.
TEST_F(SettingsTest, OddCommandFilesOpenWithWhatTheyHold) {
    std::string long_comment = "# " + std::string(1 << 20, 'x') + "\n";
    std::string many = "# Translating KM v2.7 Module 'Parser' (PA/012)\nkm -dd_PA.h -b65000 -m12 \\\n";
    for (int i = 0; i < 40000; ++i) many += "f" + std::to_string(i) + ".m \\\n";
    many += "last.m\n# Module Compiled!\n";
    struct {
        const char *what;
        std::string text;  // "" for no file, "/" for a folder
        Lines files;
        int boxes;
    } cases[] = {
        {"missing", "", {}, 0},
        {"a folder", "/", {}, 0},
        {"CR ends", "# Translating KM v2.7 Module 'Parser' (PA/012)\rkm -dd_PA.h -b65000 -m12 \\\ra.m \\\rb.i\r", {"a.m", "b.i"}, 0},
        {"NUL bytes", std::string("km -dd_PA.h -m12 \\\na\0.m\n", 24), {"a.m"}, 0},
        {"1 MB of comment", long_comment + "km -m12 a.m\n", {"a.m"}, 0},
        {"more files than a list holds", many, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = path("P/cmdfile.12");
        std::filesystem::remove_all(file);
        if (c.text == "/")
            mkdir(file.c_str(), 0755);
        else if (!c.text.empty())
            write_file(file, c.text);
        win::host::clear_box_log();
        Dat_hdl w = open("Parser");
        EXPECT_EQ((int)win::host::box_log().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(boxes_with("'cmdfile.12' lists more files or folders than its settings window can show!"), 1);
            EXPECT_EQ(read_file(file), c.text);
            continue;
        }
        ASSERT_NE(w, 0u) << log();
        EXPECT_EQ(files(w), c.files);
        EXPECT_EQ(dimmed(ctl(w, "ID-ButSetSaveMod")), c.files.empty() ? 1 : 0);
        ASSERT_EQ(event(w, "ID-ButSetCancel"), 1);
        if (!c.text.empty() && c.text != "/") {
            EXPECT_EQ(read_file(file), c.text);
        }
    }
    // A folder in place of the command file is not replaced by Save.
    std::filesystem::remove_all(path("P/cmdfile.12"));
    write_file(path("P/cmdfile.12"), "km -m12 a.m\n");
    Dat_hdl w = open("Parser");
    ASSERT_NE(w, 0u);
    std::filesystem::remove(path("P/cmdfile.12"));
    mkdir(path("P/cmdfile.12").c_str(), 0755);
    win::host::clear_box_log();
    ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
    EXPECT_EQ(boxes_with(kWriteFailed), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path("P/cmdfile.12")));
}

// The project's folder renamed while a window is open: Save tells so and
// writes nowhere; Settings... opens nothing.
TEST_F(SettingsTest, ARenamedProjectFolderIsNotWrittenElsewhere) {
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    ASSERT_EQ(event(w, "ID-ButSetRem"), 1);
    std::filesystem::rename(path("P"), path("Q"));
    win::host::clear_box_log();
    ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
    EXPECT_EQ(boxes_with("Sorry, the project's folder '" + path("P") + "' can't be made the current directory!"), 1);
    EXPECT_EQ(window("ID-WinSettings"), w);
    EXPECT_EQ(read_file(path("Q/cmdfile.7")), kDatabase);
    EXPECT_FALSE(kalmic::testing::exists(path("cmdfile.7")));
    ASSERT_EQ(event(w, "ID-ButSetCancel"), 1);
    win::host::clear_box_log();
    EXPECT_EQ(open("Database"), 0u);
    EXPECT_EQ(win::host::box_log().size(), 1u);
}

// Return presses the default button, Cancel: the window goes, nothing is
// reported.
TEST_F(SettingsTest, ReturnPressesCancel) {
    Dat_hdl w = open("Database");
    ASSERT_NE(w, 0u) << log();
    win::host::key_press(win::VK_RETURN);
    pump();
    EXPECT_EQ(window("ID-WinSettings"), 0u) << log();
    EXPECT_EQ(read_file(path("P/cmdfile.7")), kDatabase);
}

// The open dialog itself (no responder): it lists the method files of the
// project's folder, the name typed into it and Enter append the file.
TEST_F(SettingsTest, TheOpenDialogAppendsTheTypedFile) {
    win::host::set_file_dialog_responder(nullptr);
    Dat_hdl w = open("Utils");
    ASSERT_NE(w, 0u) << log();
    Lines listed;
    int steps = 0;
    win::host::set_dialog_idle([&](win::HWND dlg) {
        if (steps++) return;
        win::HWND files = win::GetDlgItem(dlg, win::host::kFileList);
        int32_t n = win::SendMessage(files, win::LB_GETCOUNT, 0, 0);
        for (int32_t i = 0; i < n; ++i) {
            char name[64] = {};
            win::SendMessage(files, win::LB_GETTEXT, (uint16_t)i, win::FarPtr(name));
            listed.push_back(name);
        }
        win::host::type_text("src\\s.m");
        win::host::key_press(win::VK_RETURN);
    });
    ASSERT_EQ(event(w, "ID-ButSetAppF"), 1) << log();
    win::host::set_dialog_idle(nullptr);
    EXPECT_EQ(listed, (Lines{"a.m", "db.m", "my file.m"}));
    EXPECT_EQ(files(w), Lines{"src/s.m"});
    EXPECT_EQ(dimmed(ctl(w, "ID-ButSetSaveMod")), 0);
    ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
    EXPECT_EQ(read_file(path("P/cmdfile.3")),
              "# Translating KM v2.7 Module 'Utils' (UT/3)\nkm -dd_UT.h -b65000 -g1 -m+3 \\\nsrc/s.m\n# Module Compiled!\n");
}

// A limit the command file gives stays as it is when Ok is pressed without
// the spin button being used: odd or large.
TEST_F(SettingsTest, ALimitOfTheFileStaysUntilTheSpinButtonIsUsed) {
    for (int n : {23, 300, 32766}) {
        SCOPED_TRACE(n);
        std::string text = "# Translating KM v2.7 Module 'Database' (DB/7)\nkm -dd_DB.h -n" + std::to_string(n) +
                           " -b65000 -g1 -m+7 \\\ndb.m\n# Module Compiled!\n";
        write_file(path("P/cmdfile.7"), text);
        Dat_hdl w = open("Database");
        ASSERT_NE(w, 0u) << log();
        ASSERT_EQ(event(w, "ID-ButSetMoreMod"), 1);
        Dat_hdl m = window("ID-WinSettingsMore");
        ASSERT_NE(m, 0u);
        EXPECT_EQ(text_of(my_app.data->n_text), std::to_string(n));
        EXPECT_EQ(value(ctl(m, "ID-SpinOptN")), n / 2);
        ASSERT_EQ(event(m, "ID-ButSetOkMore"), 1);
        EXPECT_EQ(my_app.data->opt_n, n);
        ASSERT_EQ(event(w, "ID-ButSetSaveMod"), 1) << log();
        EXPECT_EQ(read_file(path("P/cmdfile.7")), text);
    }
    // Used, the spin button sets twice its value.
    Dat_hdl w = open("Database");
    ASSERT_EQ(event(w, "ID-ButSetMoreMod"), 1);
    Dat_hdl m = window("ID-WinSettingsMore");
    ASSERT_NE(m, 0u);
    ASSERT_EQ(JuxSetValue(ctl(m, "ID-SpinOptN"), 40), 1);
    ASSERT_EQ(event(m, "ID-SpinOptN"), 1);
    ASSERT_EQ(event(m, "ID-ButSetOkMore"), 1);
    EXPECT_EQ(my_app.data->opt_n, 80);
}
