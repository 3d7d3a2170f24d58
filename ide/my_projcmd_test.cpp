// The Project menu's commands in-process: Make and Make Clean of the
// chosen entry (with a recording interpreter in the translator's place),
// Delete Module on a project's
// folder (what is removed, what each file becomes, the pull-down and the
// entry afterwards), the question declined, the refusal of an entry that
// is no module, the project's folder made current first, and files that
// may not be written.
#include "my_ide_fixture.h"
#include "my_ide_internal.h"
#include "my_test_support.h"

#include "jux_controls.h"
#include "jux_ops.h"
#include "kalm.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

using namespace my_test;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

// A project of four modules, the entry of its header chosen.  The project
// file, the master command file and the last module's command file have
// CR LF line ends.
Folder project_folder(const std::string &entry) {
    return {
        {"Airport.KMP", "Kalm Project v2.5 '" + entry +
                            "' :30:374:50:205:\r\n1:Update:cmdfile.999:Update All Modules\r\n"
                            "2:Utils:cmdfile.3:3:UT\r\n2:Data:cmdfile.5:5:DA\r\n2:Database:cmdfile.7:7:DB\r\n"
                            "2:Tower:cmdfile.9:9:TW\r\n"},
        {"cmdfile.999",
         "# Translating Module 'Utils'\r\nkm -ecmdfile.3\r\n# Translating Module 'Data'\r\nkm -ecmdfile.5\r\n"
         "# Translating Module 'Database'\r\nkm -ecmdfile.7\r\n# Translating Module 'Tower'\r\nkm "
         "-ecmdfile.9\r\n"},
        {"cmdfile.3",
         "# Translating KM v2.7 Module 'Utils' (UT/3)\nkm -dd_UT.h -b65000 -g1 -m+3 \\\nut.i \\\nut.m\n"
         "# Module Compiled!\n"},
        {"cmdfile.5",
         "# Translating KM v2.7 Module 'Data' (DA/5)\nkm -dd_DA.h -b65000 -g1 -ld_UT.h -m+5 \\\nda.m\n"
         "# Module Compiled!\n"},
        {"cmdfile.7",
         "# Translating KM v2.7 Module 'Database' (DB/7)\nkm -dd_DB.h -b65000 -g1 -ld_UT.h -ld_DA.h -m+7 \\\n"
         "-fincl \\\ndb.m \\\ndb.i\n# Module Compiled!\n"},
        {"cmdfile.9",
         "# Translating KM v2.7 Module 'Tower' (TW/9)\r\nkm -dd_TW.h -b65000 -g1 -ld_UT.h -ld_DB.h -ld_DA.h -m+9 "
         "\\\r\ntw.m\r\n# Module Compiled!\r\n"},
        {"kalmsym.5", "symbols of Data\n"},
        {"m5.exp", "expansions of Data\n"},
        {"kalmsym.7", "symbols of Database\n"},
        {"m7.exp", "expansions of Database\n"},
        {"db.m", "$meth x\n"},
        {"db.i", "$classes\n"},
        {"db.c", "/* db */\n"},
        {"d_DB.h", "/* DB */\n"},
    };
}

// The command lines the runner handed to the interpreter, each with the
// translator's Make Clean switch as it then stood.
std::vector<std::pair<std::string, int16_t>> g_runs;
int16_t record(char *line) {
    g_runs.emplace_back(line, KalmMakeClean);
    return 1;
}

Folder read_folder(const std::string &dir) {
    Folder f;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        f[e.path().filename().string()] = e.is_regular_file() ? read_file(e.path().string()) : "<folder>";
    return f;
}

}  // namespace

class ProjectCommandTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_EQ(JuxFileNew_(), 1) << log();
        pump();
        auto *bar = static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
        menu_ = bar->project_menu;
        items_ = *static_cast<My_MenuProject *>(dat__tmp(menu_));
    }
    void TearDown() override {
        my_set_command_fn_(nullptr);
        IdeTest::TearDown();
    }
    // Opens the project file of a folder as File Open does.
    void open(const std::string &folder) {
        ASSERT_NO_FATAL_FAILURE(file_open("C:\\" + folder + "\\Airport.KMP"));
        ASSERT_NE(my_app.data->project, 0u);
        win::host::clear_box_log();
    }
    // The Delete Module item chosen, the question answered.
    int16_t delete_module(bool yes) {
        answer_yes_no(yes);
        int16_t r = MyMenuHandler(menu_, items_.delete_module_item, 0, 0);
        pump();
        return r;
    }
    // The names of the project's module entries, in order.
    static std::vector<std::string> module_entries() {
        return str_texts(static_cast<My_Doc *>(dat__tmp(my_app.data->project))->modules);
    }
    // The pull-down's first column and its caption.
    static std::vector<std::string> pulldown_lines(std::string *caption) {
        Dat_hdl pd = my_app.data->pulldown;
        std::vector<std::string> lines = column(list_of(pd), 0);
        char c[64] = {};
        int32_t need = 0;
        JuxGetText(pd, sizeof c, c, &need);
        *caption = c;
        return lines;
    }

    Dat_hdl menu_ = 0;
    My_MenuProject items_{};
};

// The module of the header's entry deleted: its command file and
// translator files gone, its line, its master block and every use of its
// header gone, each rewritten file with LF line ends; its sources and
// generated files stay, and "Data" and "Database" do not touch each other.
TEST_F(ProjectCommandTest, DeleteModuleRewritesTheProjectsFolder) {
    struct Case {
        std::string entry;
        std::vector<std::string> removed;
        Folder changed;
        std::vector<std::string> modules, lines;
    };
    const Case cases[] = {
        {"Database",
         {"cmdfile.7", "kalmsym.7", "m7.exp"},
         {{"Airport.KMP",
           "Kalm Project v2.5 'Database' :30:374:50:205:\n1:Update:cmdfile.999:Update All Modules\n"
           "2:Utils:cmdfile.3:3:UT\n2:Data:cmdfile.5:5:DA\n2:Tower:cmdfile.9:9:TW\n"},
          {"cmdfile.999",
           "# Translating Module 'Utils'\nkm -ecmdfile.3\n# Translating Module 'Data'\nkm -ecmdfile.5\n"
           "# Translating Module 'Tower'\nkm -ecmdfile.9\n"},
          {"cmdfile.9",
           "# Translating KM v2.7 Module 'Tower' (TW/9)\nkm -dd_TW.h -b65000 -g1 -ld_UT.h -ld_DA.h -m+9 "
           "\\\ntw.m\n# Module Compiled!\n"}},
         {"Utils:cmdfile.3:UT", "Data:cmdfile.5:DA", "Tower:cmdfile.9:TW"},
         {"Update", "Utils", "Data", "Tower"}},
        {"Data",
         {"cmdfile.5", "kalmsym.5", "m5.exp"},
         {{"Airport.KMP",
           "Kalm Project v2.5 'Data' :30:374:50:205:\n1:Update:cmdfile.999:Update All Modules\n"
           "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n2:Tower:cmdfile.9:9:TW\n"},
          {"cmdfile.999",
           "# Translating Module 'Utils'\nkm -ecmdfile.3\n# Translating Module 'Database'\n"
           "km -ecmdfile.7\n# Translating Module 'Tower'\nkm -ecmdfile.9\n"},
          {"cmdfile.7",
           "# Translating KM v2.7 Module 'Database' (DB/7)\nkm -dd_DB.h -b65000 -g1 -ld_UT.h -m+7 \\\n"
           "-fincl \\\ndb.m \\\ndb.i\n# Module Compiled!\n"},
          {"cmdfile.9",
           "# Translating KM v2.7 Module 'Tower' (TW/9)\nkm -dd_TW.h -b65000 -g1 -ld_UT.h -ld_DB.h -m+9 "
           "\\\ntw.m\n# Module Compiled!\n"}},
         {"Utils:cmdfile.3:UT", "Database:cmdfile.7:DB", "Tower:cmdfile.9:TW"},
         {"Update", "Utils", "Database", "Tower"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string dir = "p_" + c.entry;
        write_folder(path(dir), project_folder(c.entry));
        open(dir);
        ASSERT_STREQ(my_app.data->entry, c.entry.c_str());
        size_t from = log().size();
        ASSERT_EQ(delete_module(true), 1) << log();

        Folder expected = project_folder(c.entry);
        for (const std::string &r : c.removed) expected.erase(r);
        for (const auto &[name, bytes] : c.changed) expected[name] = bytes;
        EXPECT_EQ(read_folder(path(dir)), expected);

        // One question, no other box; the walk over the entries ends
        // cleanly (no report of the walk's guard).
        ASSERT_EQ(win::host::box_log().size(), 1u);
        EXPECT_EQ(win::host::box_log()[0].text,
                  "Do you really want to destroy the cmdfile and all related entries\nof module '" + c.entry +
                      "' (this does not deletes any m/i files) ?");
        EXPECT_EQ(win::host::box_log()[0].caption, "Question");
        EXPECT_EQ(win::host::box_log()[0].style & win::MB_DEFBUTTON2, (uint32_t)win::MB_DEFBUTTON2);
        EXPECT_EQ(log_since(from), "");

        // The project's list, the pull-down and the entry follow: with no
        // line chosen in it, the pull-down shows its first entry, which is
        // now the entry.
        EXPECT_EQ(module_entries(), c.modules);
        std::string caption;
        EXPECT_EQ(pulldown_lines(&caption), c.lines);
        EXPECT_EQ(caption, "Update");
        EXPECT_STREQ(my_app.data->entry, "Update");
        int16_t dimmed = -1;
        ASSERT_EQ(JuxGetDimmed(my_app.data->pulldown, &dimmed), 1);
        EXPECT_EQ(dimmed, 0);
        // The Project menu follows the entry: the master entry cannot be
        // deleted.
        ASSERT_EQ(MyUpdate(menu_), 1);
        ASSERT_EQ(JuxGetDimmed(items_.delete_module_item, &dimmed), 1);
        EXPECT_EQ(dimmed, 1);
    }
}

// The entry after a deletion: the line that took the deleted one's place
// in the pull-down when a line was chosen there (the one before it for the
// last line); no line left, no entry and the pull-down dimmed.
TEST_F(ProjectCommandTest, DeleteModuleLeavesTheNextEntryChosen) {
    struct Case {
        const char *entry;
        int32_t chosen;  // the line chosen in the pull-down, -1 none
        std::string project;
        std::vector<std::string> lines;
        const char *after;
    };
    const std::string four = project_folder("Update")["Airport.KMP"];
    const Case cases[] = {
        {"Database", 3, four, {"Update", "Utils", "Data", "Tower"}, "Tower"},
        {"Tower", 4, four, {"Update", "Utils", "Data", "Database"}, "Database"},
        {"Utils", 1, four, {"Update", "Data", "Database", "Tower"}, "Data"},
        {"Solo", -1, "Kalm Project v2.5 'Solo' :30:374:50:205:\n2:Solo:cmdfile.1:1:SO\n", {}, ""},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string dir = "p" + std::to_string(k++);
        Folder f = project_folder("Update");
        f["Airport.KMP"] = c.project;
        write_folder(path(dir), f);
        open(dir);
        if (c.chosen >= 0) {
            Dat_hdl button = 0, list = 0, shadow_colour = 0;
            int16_t shadow = 0;
            ASSERT_EQ(JuxGetInfoPopLBox(my_app.data->pulldown, &button, &list, &shadow, &shadow_colour), 1);
            Jux_pos pos{};
            pos.pos_type = JUX_TV_LISTBOX;
            pos.lbox_line = c.chosen;
            Dat_hdl shown = 0, cell = 0;
            ASSERT_EQ(JuxSelect(list, pos, &shown, &cell), 1) << log();
            ASSERT_EQ(
                JuxMsgControl_(my_app.data->main_window, my_app.data->pulldown, "ID-PullExec", "state", 0, 2), 1)
                << log();
        }
        ASSERT_STREQ(my_app.data->entry, c.entry);
        ASSERT_EQ(delete_module(true), 1) << log();
        std::string caption;
        EXPECT_EQ(pulldown_lines(&caption), c.lines);
        EXPECT_EQ(caption, c.after[0] ? c.after : " ");
        EXPECT_STREQ(my_app.data->entry, c.after);
        int16_t dimmed = -1;
        ASSERT_EQ(JuxGetDimmed(my_app.data->pulldown, &dimmed), 1);
        EXPECT_EQ(dimmed, c.after[0] ? 0 : 1);
    }
}

// No deletes nothing; an entry that is no module (a master entry other
// than "Update", a name the project does not hold) is refused after the
// question; nothing in the folder changes.
TEST_F(ProjectCommandTest, DeleteModuleDeclinedOrRefusedChangesNothing) {
    struct Case {
        std::string entry;
        bool yes;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"Database", false, {"Question"}},
        {"Tests", true, {"Question", "Error"}},
        {"Ghost", true, {"Question", "Error"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string dir = "p_" + c.entry;
        Folder before = project_folder(c.entry);
        before["Airport.KMP"].insert(before["Airport.KMP"].find("2:Utils"), "1:Tests:cmdfile.998:Tests\r\n");
        before["cmdfile.998"] = "# Translating Module 'Database'\nkm -ecmdfile.7\n";
        write_folder(path(dir), before);
        open(dir);
        ASSERT_STREQ(my_app.data->entry, c.entry.c_str());
        ASSERT_EQ(delete_module(c.yes), 1) << log();
        EXPECT_EQ(read_folder(path(dir)), before);
        std::vector<std::string> captions;
        for (const auto &b : win::host::box_log()) captions.push_back(b.caption);
        EXPECT_EQ(captions, c.boxes);
        if (c.yes) {
            EXPECT_EQ(win::host::box_log().back().text, "Sorry, this is no module cmdfile!");
        }
        EXPECT_EQ(module_entries().size(), 4u);
        EXPECT_STREQ(my_app.data->entry, c.entry.c_str());
    }
}

// The files are those of the project's folder wherever the current folder
// is; a project's folder that is gone changes nothing elsewhere.
TEST_F(ProjectCommandTest, DeleteModuleWorksInTheProjectsFolder) {
    write_folder(path("proj"), project_folder("Database"));
    // Another folder with files of the same names.
    const Folder decoy = {{"cmdfile.7", "other 7\n"},
                          {"cmdfile.999", "# Translating Module 'Database'\nkm -ecmdfile.7\n"},
                          {"cmdfile.9", "km -ld_DB.h -m9 \\\nx.m\n"},
                          {"kalmsym.7", "other\n"}};
    write_folder(path("elsewhere"), decoy);
    open("proj");
    ASSERT_EQ(chdir(path("elsewhere").c_str()), 0);
    ASSERT_EQ(delete_module(true), 1) << log();
    EXPECT_EQ(read_folder(path("elsewhere")), decoy);
    Folder proj = read_folder(path("proj"));
    EXPECT_EQ(proj.count("cmdfile.7"), 0u);
    EXPECT_EQ(proj["Airport.KMP"].find("Database:"), std::string::npos);

    // The project's folder removed while the project is open.
    write_folder(path("gone"), project_folder("Tower"));
    open("gone");
    std::filesystem::remove_all(path("gone"));
    ASSERT_EQ(chdir(path("elsewhere").c_str()), 0);
    ASSERT_EQ(delete_module(true), 1) << log();
    EXPECT_EQ(read_folder(path("elsewhere")), decoy);
    ASSERT_EQ(win::host::box_log().size(), 2u);
    EXPECT_EQ(win::host::box_log()[1].caption, "Error");
    EXPECT_NE(win::host::box_log()[1].text.find("can't be made the current directory"), std::string::npos);
    EXPECT_STREQ(my_app.data->entry, "Tower");
}

// A file that may not be written stays as it is.  A project file that may
// not be written keeps the whole module (nothing is removed); a command
// file that may not be written keeps its text while the rest goes, and
// the user is told which files still name the module.
TEST_F(ProjectCommandTest, DeleteModuleLeavesFilesThatMayNotBeWritten) {
    write_folder(path("ro_project"), project_folder("Database"));
    open("ro_project");
    {
        ReadOnly ro(path("ro_project/Airport.KMP"));
        if (!ro.ok()) GTEST_SKIP() << "files cannot be made read-only here";
        ASSERT_EQ(delete_module(true), 1) << log();
    }
    EXPECT_EQ(read_folder(path("ro_project")), project_folder("Database"));
    ASSERT_EQ(win::host::box_log().size(), 2u);
    EXPECT_EQ(win::host::box_log()[1].text, "Sorry, open failed for file 'Airport.KMP'!");
    EXPECT_EQ(module_entries().size(), 4u);
    EXPECT_STREQ(my_app.data->entry, "Database");

    write_folder(path("ro_cmd"), project_folder("Database"));
    open("ro_cmd");
    {
        ReadOnly master(path("ro_cmd/cmdfile.999"));
        ReadOnly tower(path("ro_cmd/cmdfile.9"));
        ASSERT_EQ(delete_module(true), 1) << log();
    }
    Folder after = read_folder(path("ro_cmd"));
    EXPECT_EQ(after["cmdfile.999"], project_folder("Database")["cmdfile.999"]);
    EXPECT_EQ(after["cmdfile.9"], project_folder("Database")["cmdfile.9"]);
    EXPECT_EQ(after.count("cmdfile.7"), 0u);
    EXPECT_EQ(after["Airport.KMP"].find("Database:"), std::string::npos);
    ASSERT_EQ(win::host::box_log().size(), 2u);
    EXPECT_EQ(win::host::box_log()[1].text,
              "Sorry, module 'Database' is still named in files that can't be written: cmdfile.999, cmdfile.9!");
    EXPECT_STREQ(my_app.data->entry, "Update");
}

// Make and Make Clean run the command file of the entry chosen (Make Clean
// translating every file); with no entry nothing runs and the switch
// stays; after a deletion Make translates the entry that took the
// module's place.
TEST_F(ProjectCommandTest, MakeAndMakeCleanRunTheEntrysCommandFile) {
    write_folder(path("p"), project_folder("Database"));
    open("p");
    my_set_command_fn_(record);
    using Runs = std::vector<std::pair<std::string, int16_t>>;
    struct Case {
        const char *entry;
        bool clean;
        Runs runs;
    };
    const Case cases[] = {
        {"Database", false, {{"kalm -ecmdfile.7", 0}}},
        {"Database", true, {{"kalm -ecmdfile.7", 1}}},
        {"Update", true, {{"kalm -ecmdfile.999", 1}}},
        {"Utils", false, {{"kalm -ecmdfile.3", 0}}},
        {"", true, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.clean ? " clean" : ""));
        std::strcpy(my_app.data->entry, c.entry);
        my_app.data->make_clean = c.clean ? 0 : 1;
        g_runs.clear();
        ASSERT_EQ(MyMenuHandler(menu_, c.clean ? items_.make_clean_item : items_.make_item, 0, 0), 1) << log();
        EXPECT_EQ(g_runs, c.runs);
        EXPECT_EQ(my_app.data->make_clean, c.entry[0] ? (c.clean ? 1 : 0) : (c.clean ? 0 : 1));
    }

    // The tool bar's Make button is the Make item.
    std::strcpy(my_app.data->entry, "Utils");
    g_runs.clear();
    ASSERT_NO_FATAL_FAILURE(click_control(my_app.data->main_window, my_app.data->tb_big[3].button));
    EXPECT_EQ(g_runs, (Runs{{"kalm -ecmdfile.3", 0}}));

    std::strcpy(my_app.data->entry, "Database");
    ASSERT_EQ(delete_module(true), 1) << log();
    ASSERT_STREQ(my_app.data->entry, "Update");
    g_runs.clear();
    ASSERT_EQ(MyMenuHandler(menu_, items_.make_item, 0, 0), 1) << log();
    EXPECT_EQ(g_runs, (Runs{{"kalm -ecmdfile.999", 0}}));
}
