// The construction window in-process: its controls in both modes, the
// fields' checks as typed, the project and module creation with the files
// they write byte for byte, every refusal with its box, and the module
// pull-down's choice.
#include "my_ide_fixture.h"
#include "my_test_support.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

using namespace my_test;
using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

std::string text_of(Dat_hdl obj) {
    char t[64] = {};
    int32_t need = 0;
    if (!JuxGetText(obj, sizeof t, t, &need)) return "?";
    return t;
}

// The project the module tests open: master entry Update (cmdfile.999),
// module Utils (UT, 3).
const char *kProject = "Kalm Project v2.5 'Update' :30:374:50:205:\n"
                       "1:Update:cmdfile.999:Update All Modules\n"
                       "2:Utils:cmdfile.3:3:UT\n";
const char *kUtils = "# Translating KM v2.7 Module 'Utils' (UT/3)\n# Module Compiled!\n\n";
const char *kMaster = "# Translating Module 'Utils'\nkm -ecmdfile.3\n";

}  // namespace

class ConstructTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(file_new(&main_));
        win::host::clear_box_log();
    }
    // File New: the construction window, the current one.
    Dat_hdl open_window() {
        if (!JuxFileNew_()) return 0;
        pump();
        Dat_hdl w = jux_application.data->current_window;
        auto *r = static_cast<Jux_Window *>(dat__tmp(w));
        return r && std::strcmp(r->ident, "ID-WinNewProj") == 0 ? w : 0;
    }
    // File Open of a project file in the test's folder.
    void open_project(const std::string &name, const std::string &text) {
        write_file(path(name), text);
        ASSERT_NO_FATAL_FAILURE(file_open("C:\\" + name));
        ASSERT_NE(my_app.data->project, 0u);
        win::host::set_file_dialog_responder({});
    }
    Dat_hdl find(Dat_hdl w, const char *symbol) { return jux__find_symbol(w, 1, symbol); }
    // Typing into a field: a click into it, then the keys.
    void type(Dat_hdl w, const char *symbol, const std::string &keys) {
        click(w, symbol);
        win::host::type_text(keys);
        pump();
    }
    My_Doc *doc() { return static_cast<My_Doc *>(dat__tmp(my_app.data->project)); }
    // The window's MyDoc fields and the Create button's dimming.
    std::string state() {
        My_Doc *m = doc();
        if (!m) return "no doc";
        Dat_hdl w = jux_application.data->current_window;
        return std::string("mode ") + std::to_string(m->mode) + " name '" + m->name + "' shortcut '" + m->shortcut +
               "' number '" + m->number + "' create " + std::to_string(dimmed(find(w, "ID-ButCreate")));
    }
    Dat_hdl main_ = 0;
};

// No project open: Project on, Module dimmed, the module fields dimmed,
// Create dimmed, Cancel the default; the fields' limits.  Cancel closes
// the window's group and the application goes on.
TEST_F(ConstructTest, WithoutAProjectTheWindowCreatesAProject) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u) << log();
    EXPECT_EQ(window_groups(), 3u);
    EXPECT_EQ(title_of(w), "Project/Module - Construction");
    EXPECT_EQ(frame_of(w), (std::array<int16_t, 4>{100, 470, 100, 520}));
    int32_t on = -1;
    ASSERT_EQ(JuxGetValue(find(w, "ID-RadioProj"), &on), 1);
    EXPECT_EQ(on, 1);
    ASSERT_EQ(JuxGetValue(find(w, "ID-RadioModule"), &on), 1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(dimmed(find(w, "ID-RadioModule")), 1);
    EXPECT_EQ(dimmed(find(w, "ID-ButCreate")), 1);
    EXPECT_EQ(dimmed(find(w, "ID-ButCancel")), 0);
    EXPECT_EQ(dimmed(find(w, "ID-SmEditProjname")), 0);
    for (const char *s : {"ID-SmEditModname", "ID-SmEditShortcut", "ID-SmEditModnum"})
        EXPECT_EQ(dimmed(find(w, s)), 1) << s;
    Dat_hdl def = 0;
    ASSERT_EQ(JuxGetDefaultObj(w, &def), 1);
    EXPECT_EQ(def, find(w, "ID-ButCancel"));
    struct Limit {
        const char *symbol;
        int32_t max;
    };
    for (const Limit &l : {Limit{"ID-SmEditProjname", 8}, Limit{"ID-SmEditModname", 8},
                           Limit{"ID-SmEditShortcut", 6}, Limit{"ID-SmEditModnum", 3}}) {
        int32_t max = 0;
        ASSERT_EQ(JuxGetMax(find(w, l.symbol), &max), 1);
        EXPECT_EQ(max, l.max) << l.symbol;
    }
    EXPECT_EQ(state(), "mode 1 name '' shortcut '' number '' create 1");
    click(w, "ID-ButCancel");
    EXPECT_EQ(window_groups(), 2u) << log();
    EXPECT_FALSE(win::IsWindow(hwnd_of(main_)) == 0);
    EXPECT_EQ(my_app.data->project, 0u);
}

// With a project open the window starts in the Module mode; the radio
// buttons switch the mode and dim the other mode's fields, and the stored
// texts follow the fields of the mode shown.
TEST_F(ConstructTest, WithAProjectTheWindowCreatesAModule) {
    open_project("Proj.KMP", kProject);
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u) << log();
    int32_t on = -1;
    ASSERT_EQ(JuxGetValue(find(w, "ID-RadioModule"), &on), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(dimmed(find(w, "ID-RadioModule")), 0);
    EXPECT_EQ(dimmed(find(w, "ID-SmEditProjname")), 1);
    EXPECT_EQ(dimmed(find(w, "ID-SmEditModname")), 0);
    EXPECT_EQ(state(), "mode 0 name '' shortcut '' number '' create 1");
    type(w, "ID-SmEditModname", "Data");
    type(w, "ID-SmEditShortcut", "DB");
    EXPECT_EQ(state(), "mode 0 name 'Data' shortcut 'DB' number '' create 1");
    type(w, "ID-SmEditModnum", "7");
    EXPECT_EQ(state(), "mode 0 name 'Data' shortcut 'DB' number '7' create 0");
    // Project: the project field is empty, so is the name; Create dimmed.
    click(w, "ID-RadioProj");
    EXPECT_EQ(state(), "mode 1 name '' shortcut '' number '' create 1");
    EXPECT_EQ(dimmed(find(w, "ID-SmEditModname")), 1);
    EXPECT_EQ(dimmed(find(w, "ID-SmEditProjname")), 0);
    type(w, "ID-SmEditProjname", "Airport");
    EXPECT_EQ(state(), "mode 1 name 'Airport' shortcut '' number '' create 0");
    // Back: the module fields' texts again.
    click(w, "ID-RadioModule");
    EXPECT_EQ(state(), "mode 0 name 'Data' shortcut 'DB' number '7' create 0");
    EXPECT_TRUE(boxes().empty());
}

// The fields as typed: what the field shows, what is stored, the box.
TEST_F(ConstructTest, TheFieldsKeepToTheirRules) {
    open_project("Proj.KMP", kProject);
    struct Case {
        const char *symbol, *keys;
        const char *shown;   // the field's text afterwards
        const char *stored;  // name, shortcut or number
        bool box;            // "The module number must be between 0 and 254!"
    };
    const Case cases[] = {
        {"ID-SmEditModname", "1abc", "abc", "abc", false},          // no leading digit
        {"ID-SmEditModname", "Data base", "Database", "Database", false},  // no blank
        {"ID-SmEditModname", "ab:c?d", "abcd", "abcd", false},
        {"ID-SmEditModname", "Airport2x", "Airport2", "Airport2", false},  // eight at most
        {"ID-SmEditShortcut", "D9b", "D9b", "D9b", false},
        {"ID-SmEditShortcut", "9DB", "DB", "DB", false},
        {"ID-SmEditShortcut", "ABCDEFG", "ABCDEF", "ABCDEF", false},
        {"ID-SmEditModnum", "7", "7", "7", false},
        {"ID-SmEditModnum", "4a2", "42", "42", false},
        {"ID-SmEditModnum", "042", "042", "042", false},
        {"ID-SmEditModnum", "254", "254", "254", false},
        {"ID-SmEditModnum", "255", "255", "", true},
        {"ID-SmEditModnum", "2555", "255", "", true},
    };
    for (const Case &c : cases) {
        Dat_hdl w = open_window();
        ASSERT_NE(w, 0u) << log();
        win::host::clear_box_log();
        type(w, c.symbol, c.keys);
        EXPECT_EQ(text_of(find(w, c.symbol)), c.shown) << c.keys;
        My_Doc *m = doc();
        const char *stored = std::strcmp(c.symbol, "ID-SmEditModname") == 0    ? m->name
                             : std::strcmp(c.symbol, "ID-SmEditShortcut") == 0 ? m->shortcut
                                                                                 : m->number;
        EXPECT_STREQ(stored, c.stored) << c.keys;
        EXPECT_EQ(boxes_with("The module number must be between 0 and 254!") > 0, c.box) << c.keys;
        EXPECT_EQ(dimmed(find(w, "ID-ButCreate")), 1) << c.keys;
        win::SetActiveWindow(hwnd_of(w));
        ASSERT_EQ(JuxFileClose_(), 1);
        pump();
    }
    // The names' other characters are "-" and "_" (the key left of "=").
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    click(w, "ID-SmEditModname");
    win::host::key_press(0xBD, '_');
    win::host::type_text("a");
    win::host::key_press(0xBD, '-');
    win::host::type_text("b");
    pump();
    EXPECT_STREQ(doc()->name, "_a-b");
}

// Undo of a field: the undo copy comes back and the text replaced is kept
// for redo; a field without one is only redrawn; other objects are refused.
TEST_F(ConstructTest, TheUndoOfAFieldSwapsItsTexts) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    type(w, "ID-SmEditProjname", "ab");
    Dat_hdl f = find(w, "ID-SmEditProjname");
    ASSERT_EQ(MyTextFieldUndo_(f), 1);
    EXPECT_EQ(text_of(f), "a");
    ASSERT_EQ(MyTextFieldUndo_(f), 1) << "no undo copy now";
    EXPECT_EQ(text_of(f), "a");
    ASSERT_EQ(EditRedo_(f), 1);
    EXPECT_EQ(text_of(f), "ab");
    EXPECT_EQ(MyTextFieldUndo_(find(w, "ID-ButCancel")), 0);
    EXPECT_NE(log().find("not a text field"), std::string::npos);
}

// The example control maker: one button in the group.
TEST_F(ConstructTest, TheControlMakerAddsItsButton) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    auto *r = static_cast<Jux_Window *>(dat__tmp(w));
    ASSERT_EQ(JuxCreateControls_(r->ctrl_group), 1) << log();
    Dat_hdl b = find(w, "HelloButtonId");
    ASSERT_NE(b, 0u);
    EXPECT_EQ(text_of(b), "Hello!");
    Jux_bounds bb{};
    ASSERT_EQ(JuxGetBounds(b, &bb), 1);
    EXPECT_EQ(bb.left, 250);
    EXPECT_EQ(bb.right, 320);
    EXPECT_EQ(bb.top, 140);
    EXPECT_EQ(bb.bottom, 170);
}

// A project in an empty folder: the save dialog, the project file of two
// lines with the main window's frame, the empty master command file 999
// (998 beside a cmdfile.999 in either spelling); the window closes and the
// project is not opened.
TEST_F(ConstructTest, AProjectGetsItsFileAndItsMasterCommandFile) {
    struct Case {
        const char *present;  // a file there before, or ""
        const char *master;
    };
    for (const Case &c : {Case{"", "999"}, Case{"cmdfile.999", "998"}, Case{"CMDFILE.999", "998"}}) {
        SCOPED_TRACE(c.present);
        for (const auto &e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename() != "dbgout.txt") std::filesystem::remove_all(e.path());
        if (c.present[0]) write_file(path(c.present), "# Translating Module 'X'\nkm -ecmdfile.1\n");
        Dat_hdl w = open_window();
        ASSERT_NE(w, 0u) << log();
        type(w, "ID-SmEditProjname", "Airport");
        ASSERT_EQ(state(), "mode 1 name 'Airport' shortcut '' number '' create 0");
        win::host::clear_box_log();
        win::host::clear_file_dialog_log();
        answer_file_dialog("C:\\Airport.KMP");
        click(w, "ID-ButCreate");
        ASSERT_EQ(win::host::file_dialog_log().size(), 1u);
        const auto &call = win::host::file_dialog_log()[0].call;
        EXPECT_TRUE(call.save);
        EXPECT_EQ(call.title, "Save Project As");
        EXPECT_EQ(call.file, "Airport.KMP");
        Jux_bounds f{};
        ASSERT_EQ(JuxGetBoundsFrame(main_, &f), 1);
        std::string expected = "Kalm Project v2.5 'Update' :" + std::to_string(f.left) + ":" + std::to_string(f.right) +
                               ":" + std::to_string(f.top) + ":" + std::to_string(f.bottom) + ":\n1:Update:cmdfile." +
                               c.master + ":Update All Modules\n";
        EXPECT_EQ(read_file(path("Airport.KMP")), expected);
        EXPECT_TRUE(exists(path(std::string("cmdfile.") + c.master)));
        EXPECT_EQ(read_file(path(std::string("cmdfile.") + c.master)), "");
        if (c.present[0]) {
            EXPECT_EQ(read_file(path(c.present)), "# Translating Module 'X'\nkm -ecmdfile.1\n");
        }
        EXPECT_EQ(boxes(), std::vector<std::string>{"Information: The project file has been created and can\n now be "
                                                    "opened to add further Kalmic modules!"});
        EXPECT_EQ(window_groups(), 2u);
        EXPECT_EQ(my_app.data->project, 0u);
        EXPECT_STREQ(my_app.data->entry, "");
    }
}

// What keeps a project from being made: the dialog cancelled, every master
// number taken, a folder where nothing can be written.  Nothing is left
// behind, and the window stays open for another try.
TEST_F(ConstructTest, AProjectThatCannotBeMadeLeavesNothing) {
    std::filesystem::create_directory(path("ro"));
    ReadOnly ro(path("ro"));
    struct Case {
        const char *name;
        std::function<void()> prepare;
        win::host::FileDialogAnswer answer;
        const char *box;  // "" for none
        const char *project;
    };
    const Case cases[] = {
        {"cancel", [] {}, {win::host::FileDialogAnswer::cancel, "", 0}, "", "Airport.KMP"},
        {"every number taken",
         [this] {
             for (int k = 257; k <= 999; ++k) write_file(path("cmdfile." + std::to_string(k)), "");
         },
         {win::host::FileDialogAnswer::ok, "C:\\Airport.KMP", 0},
         "Error: Sorry, 'cmdfile.257' can not be created in the current directory!", "Airport.KMP"},
        {"a folder that may not be written", [] {}, {win::host::FileDialogAnswer::ok, "C:\\ro\\Airport.KMP", 0},
         "Error: Sorry, 'cmdfile.999' can not be created in the current directory!", "ro/Airport.KMP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).find("folder") != std::string::npos && !ro.ok()) continue;
        c.prepare();
        Dat_hdl w = open_window();
        ASSERT_NE(w, 0u) << log();
        type(w, "ID-SmEditProjname", "Airport");
        win::host::clear_box_log();
        auto answer = c.answer;
        win::host::set_file_dialog_responder([answer](const win::host::FileDialogCall &) { return answer; });
        click(w, "ID-ButCreate");
        EXPECT_FALSE(exists(path(c.project)));
        if (c.box[0]) {
            EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        } else {
            EXPECT_TRUE(boxes().empty());
        }
        EXPECT_EQ(window_groups(), 3u);
        EXPECT_EQ(state(), "mode 1 name 'Airport' shortcut '' number '' create 0");
        win::SetActiveWindow(hwnd_of(w));
        ASSERT_EQ(JuxFileClose_(), 1);
        pump();
    }
    if (!ro.ok()) GTEST_SKIP() << "a read-only folder cannot be made here";
}

namespace {

// The boxes' answers by their text: the master question and the question
// about a new master command file; OK for the others.
void answer_questions(bool into_master, bool new_master) {
    win::host::set_box_responder([=](const win::host::BoxRecord &b) -> int16_t {
        if (b.text.find("Do you want this module") != std::string::npos) return into_master ? win::IDYES : win::IDNO;
        if (b.text.find("Should a new cmdfile be created") != std::string::npos)
            return new_master ? win::IDYES : win::IDNO;
        return (b.style & 0xF) == win::MB_YESNO ? win::IDNO : win::IDOK;
    });
}

const char *kQuestion = "Question: Do you want this module to be translated from the master cmdfile 'Update' ?";
const char *kCreated = "Information: The module cmdfile has been created and the project file has been updated! "
                       "\nYou can now add i/m-filesto be translated by the module cmdfile!";

}  // namespace

class ModuleTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        write_file(path("cmdfile.3"), kUtils);
        write_file(path("cmdfile.999"), kMaster);
        open_project("Proj.KMP", kProject);
        ASSERT_STREQ(my_app.data->master_entry, "Update");
        base_ = window_groups();
    }
    // The window groups without the construction window's.
    uint32_t base_ = 0;
    // The window with the three module fields typed.
    Dat_hdl fill(const char *name, const char *shortcut, const char *number) {
        Dat_hdl w = open_window();
        if (!w) return 0;
        type(w, "ID-SmEditModname", name);
        type(w, "ID-SmEditShortcut", shortcut);
        type(w, "ID-SmEditModnum", number);
        win::host::clear_box_log();
        return w;
    }
    // The pull-down's entry names.
    std::vector<std::string> entries() { return column(list_of(my_app.data->pulldown), 0); }
};

// A module: its command file, its project line, and with Yes its block in
// the master command file; the window closes, the pull-down lists it.
TEST_F(ModuleTest, AModuleGetsItsFilesWithYesAndNo) {
    struct Case {
        const char *name, *shortcut, *number;
        bool yes;
        const char *file, *line;
    };
    const Case cases[] = {
        {"Database", "DB", "7", true, "cmdfile.7", "2:Database:cmdfile.7:7:DB\n"},
        {"Parser", "PA", "042", false, "cmdfile.42", "2:Parser:cmdfile.42:042:PA\n"},
        {"Zero", "Z0", "000", true, "cmdfile.0", "2:Zero:cmdfile.0:000:Z0\n"},
    };
    std::string project = kProject, master = kMaster;
    std::vector<std::string> names = {"Update", "Utils"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dat_hdl w = fill(c.name, c.shortcut, c.number);
        ASSERT_NE(w, 0u) << log();
        ASSERT_EQ(dimmed(find(w, "ID-ButCreate")), 0);
        answer_questions(c.yes, false);
        click(w, "ID-ButCreate");
        EXPECT_EQ(read_file(path(c.file)), std::string("# Translating KM v2.7 Module '") + c.name + "' (" + c.shortcut +
                                              "/" + c.number + ")\n# Module Compiled!\n\n");
        project += c.line;
        EXPECT_EQ(read_file(path("Proj.KMP")), project);
        if (c.yes)
            master += std::string("# Translating Module '") + c.name + "'\nkm -ecmdfile." +
                      std::string(c.file).substr(8) + "\n";
        EXPECT_EQ(read_file(path("cmdfile.999")), master);
        EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, kCreated}));
        EXPECT_EQ(window_groups(), base_);
        names.push_back(c.name);
        EXPECT_EQ(entries(), names);
    }
    EXPECT_EQ(read_file(path("cmdfile.3")), kUtils);
}

// The master command file gone: the question whether to make it anew; Yes
// makes it with the block alone, No leaves it missing.  Where it cannot be
// made (a folder of its name) the window stays open.
TEST_F(ModuleTest, AMissingMasterCommandFileIsMadeOnRequest) {
    const char *ask = "Question: Open failed for the cmdfile 'cmdfile.999' of 'Update'. Maybe it has been deleted or "
                      "locked. Should a new cmdfile be created ?";
    std::remove(path("cmdfile.999").c_str());
    Dat_hdl w = fill("Database", "DB", "7");
    ASSERT_NE(w, 0u);
    answer_questions(true, true);
    click(w, "ID-ButCreate");
    EXPECT_EQ(read_file(path("cmdfile.999")), "# Translating Module 'Database'\nkm -ecmdfile.7\n");
    EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, ask, kCreated}));
    EXPECT_EQ(win::host::box_log()[1].style & 0x300, 0x100u) << "No is the default";
    EXPECT_EQ(window_groups(), base_);

    std::remove(path("cmdfile.999").c_str());
    w = fill("Parser", "PA", "8");
    ASSERT_NE(w, 0u);
    answer_questions(true, false);
    click(w, "ID-ButCreate");
    EXPECT_FALSE(exists(path("cmdfile.999")));
    EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, ask, kCreated}));
    EXPECT_EQ(window_groups(), base_);

    std::filesystem::create_directory(path("cmdfile.999"));
    w = fill("Lexer", "LX", "9");
    ASSERT_NE(w, 0u);
    answer_questions(true, true);
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           kQuestion, ask, "Error: Sorry, 'cmdfile.999' can not be created in the current directory!"}));
    EXPECT_TRUE(std::filesystem::is_directory(path("cmdfile.999")));
    EXPECT_EQ(window_groups(), base_ + 1);
    // The module itself stands.
    EXPECT_TRUE(exists(path("cmdfile.9")));
    EXPECT_NE(read_file(path("Proj.KMP")).find("2:Lexer:cmdfile.9:9:LX\n"), std::string::npos);
}

// Every refusal: its box, nothing written, the window open with its fields.
TEST_F(ModuleTest, EveryRefusalShowsItsBoxAndWritesNothing) {
    struct Case {
        const char *what, *name, *shortcut, *number;
        std::function<void()> prepare, undo;
        const char *box;
        const char *file;  // the module's command file, which must not stay
    };
    const std::string project_path = path("Proj.KMP");
    const Case cases[] = {
        {"the master entry's name", "Update", "UP", "5", [] {}, [] {},
         "Error: A module with this name is already in the project! Please use another name.", "cmdfile.5"},
        {"a module's name", "Utils", "UX", "5", [] {}, [] {},
         "Error: A module with this name is already in the project! Please use another name.", "cmdfile.5"},
        {"a number in use", "Data", "DA", "3", [] {}, [] {},
         "Error: The module number has already been assigned to another module!\n Please delete this module before "
         "reusing this module number.",
         ""},
        {"a number in use, spelled in capitals", "Data", "DA", "05",
         [this] { write_file(path("CMDFILE.5"), "x"); }, [this] { std::remove(path("CMDFILE.5").c_str()); },
         "Error: The module number has already been assigned to another module!\n Please delete this module before "
         "reusing this module number.",
         ""},
        {"a shortcut in use", "Data", "UT", "5", [] {}, [] {},
         "Error: The module shortcut has already been assigned to another module!\n Please delete this module before "
         "reusing this module shortcut.",
         "cmdfile.5"},
        {"the project file gone", "Data", "DA", "5",
         [&] { std::rename(project_path.c_str(), path("gone").c_str()); },
         [&] { std::rename(path("gone").c_str(), project_path.c_str()); },
         "Error: Sorry, open failed for file 'Proj.KMP'!", "cmdfile.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        Dat_hdl w = fill(c.name, c.shortcut, c.number);
        ASSERT_NE(w, 0u) << log();
        std::string before = state();
        answer_questions(true, true);
        click(w, "ID-ButCreate");
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        c.undo();
        if (c.file[0]) {
            EXPECT_FALSE(exists(path(c.file)));
        }
        EXPECT_EQ(read_file(project_path), kProject);
        EXPECT_EQ(read_file(path("cmdfile.999")), kMaster);
        EXPECT_EQ(read_file(path("cmdfile.3")), kUtils);
        EXPECT_EQ(window_groups(), base_ + 1);
        EXPECT_EQ(state(), before);
        win::SetActiveWindow(hwnd_of(w));
        ASSERT_EQ(JuxFileClose_(), 1);
        pump();
    }
}

// The project line cannot be appended (the project file may not be
// written): the box says so, the new command file goes again, nothing is
// asked, and a second try after the file is writable again succeeds.
TEST_F(ModuleTest, AProjectLineThatCannotBeWrittenUndoesTheModule) {
    Dat_hdl w = fill("Data", "DA", "5");
    ASSERT_NE(w, 0u);
    answer_questions(true, true);
    {
        ReadOnly ro(path("Proj.KMP"));
        if (!ro.ok()) GTEST_SKIP() << "a read-only file cannot be made here";
        click(w, "ID-ButCreate");
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error: Sorry, open failed for file 'Proj.KMP'!"});
    EXPECT_FALSE(exists(path("cmdfile.5")));
    EXPECT_EQ(read_file(path("Proj.KMP")), kProject);
    EXPECT_EQ(read_file(path("cmdfile.999")), kMaster);
    EXPECT_EQ(window_groups(), base_ + 1);
    win::host::clear_box_log();
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, kCreated}));
    EXPECT_EQ(read_file(path("Proj.KMP")), std::string(kProject) + "2:Data:cmdfile.5:5:DA\n");
    EXPECT_EQ(window_groups(), base_);
}

// Another folder made current meanwhile (as a settings window's Append...
// does): the module goes into the project's folder all the same.
TEST_F(ModuleTest, TheModuleGoesIntoTheProjectsFolder) {
    std::filesystem::create_directory(path("src"));
    Dat_hdl w = fill("Data", "DA", "5");
    ASSERT_NE(w, 0u);
    ASSERT_EQ(chdir(path("src").c_str()), 0);
    answer_questions(true, true);
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, kCreated}));
    EXPECT_TRUE(exists(path("cmdfile.5")));
    EXPECT_TRUE(std::filesystem::is_empty(path("src")));
    EXPECT_EQ(read_file(path("Proj.KMP")), std::string(kProject) + "2:Data:cmdfile.5:5:DA\n");
    EXPECT_EQ(read_file(path("cmdfile.999")), std::string(kMaster) + "# Translating Module 'Data'\nkm -ecmdfile.5\n");
}

// Without a project the Module button cannot be chosen, so no module can
// be made.
TEST_F(ConstructTest, WithoutAProjectNoModuleCanBeMade) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    click(w, "ID-RadioModule");
    EXPECT_EQ(state(), "mode 1 name '' shortcut '' number '' create 1");
    type(w, "ID-SmEditModname", "Data");
    EXPECT_EQ(state(), "mode 1 name '' shortcut '' number '' create 1");
}

// A text pasted into a field is checked with the next key: a name that
// stays outside the rules after the undo is not stored, so Create stays
// dimmed.
TEST_F(ConstructTest, APastedNameOutsideTheRulesIsNotStored) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    click(w, "ID-SmEditProjname");
    int16_t ok = 0;
    ASSERT_EQ(JuxSetClipBoardStr(jux_application.hdl, "1ab", &ok), 1);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(EditPaste_(find(w, "ID-SmEditProjname")), 1) << log();
    win::host::type_text("c");
    pump();
    EXPECT_EQ(text_of(find(w, "ID-SmEditProjname")), "1ab");
    EXPECT_EQ(state(), "mode 1 name '' shortcut '' number '' create 1");
}

// Cancel (and the close after a Create) closes the construction window's
// group even while another window is the active one: the main window's
// group stays and the program goes on.
TEST_F(ConstructTest, CancelClosesOnlyTheConstructionWindow) {
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    win::SetActiveWindow(hwnd_of(main_));
    ASSERT_EQ(JuxMsgControl_(w, find(w, "ID-ButCancel"), "ID-ButCancel", "state", 0, 0), 1) << log();
    pump();
    EXPECT_EQ(window_groups(), 2u);
    EXPECT_NE(my_app.data->main_window, 0u);
    EXPECT_TRUE(win::IsWindow(hwnd_of(main_)));
    win::MSG msg{};
    bool quit = false;
    while (win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE)) quit |= msg.message == win::WM_QUIT;
    EXPECT_FALSE(quit);
}

// Files longer than the readers' 32000 bytes keep every byte when the
// module's line and block are appended.
TEST_F(ModuleTest, LongFilesKeepTheirTails) {
    std::string pad;
    for (int i = 0; i < 500; ++i) pad += "# " + std::string(98, 'a' + i % 26) + "\n";
    std::string project = read_file(path("Proj.KMP")) + pad + "2:Tail:cmdfile.9:9:TL\n";
    std::string master = std::string(kMaster) + pad;
    write_file(path("Proj.KMP"), project);
    write_file(path("cmdfile.999"), master);
    ASSERT_GT(project.size(), 40000u);
    Dat_hdl w = fill("Data", "DA", "5");
    ASSERT_NE(w, 0u);
    answer_questions(true, true);
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), (std::vector<std::string>{kQuestion, kCreated}));
    EXPECT_EQ(read_file(path("Proj.KMP")), project + "2:Data:cmdfile.5:5:DA\n");
    EXPECT_EQ(read_file(path("cmdfile.999")), master + "# Translating Module 'Data'\nkm -ecmdfile.5\n");
}

// A new project made while another is open: its files go into its own
// folder, and the open project stays the one the pull-down shows.
TEST_F(ModuleTest, ANewProjectLeavesTheOpenOneAsItIs) {
    std::filesystem::create_directory(path("other"));
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    click(w, "ID-RadioProj");
    type(w, "ID-SmEditProjname", "Other");
    answer_file_dialog("C:\\other\\Other.KMP");
    win::host::clear_box_log();
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Information: The project file has been created and can\n now be "
                                                "opened to add further Kalmic modules!"});
    EXPECT_EQ(read_file(path("other/Other.KMP")).substr(0, 28), "Kalm Project v2.5 'Update' :");
    EXPECT_TRUE(exists(path("other/cmdfile.999")));
    EXPECT_EQ(read_file(path("cmdfile.999")), kMaster);
    EXPECT_EQ(read_file(path("Proj.KMP")), kProject);
    EXPECT_EQ(window_groups(), base_);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Update", "Utils"}));
    char cwd[1024] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::filesystem::path(cwd), std::filesystem::path(dir_));
}

// The module's command file cannot be made (the project's folder may not
// be written): its box, and nothing else changes.
TEST_F(ModuleTest, ACommandFileThatCannotBeMadeIsRefused) {
    Dat_hdl w = fill("Data", "DA", "5");
    ASSERT_NE(w, 0u);
    answer_questions(true, true);
    {
        ReadOnly ro(dir_);
        if (!ro.ok()) GTEST_SKIP() << "a read-only folder cannot be made here";
        click(w, "ID-ButCreate");
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error: Sorry, 'cmdfile.5' can not be created in the current directory!"});
    EXPECT_FALSE(exists(path("cmdfile.5")));
    EXPECT_EQ(read_file(path("Proj.KMP")), kProject);
    EXPECT_EQ(read_file(path("cmdfile.999")), kMaster);
    EXPECT_EQ(window_groups(), base_ + 1);
}

// The project's folder removed while the IDE runs: Create says that the
// project file cannot be opened, and nothing is made anywhere else.
TEST_F(ConstructTest, ARemovedProjectFolderIsReported) {
    std::filesystem::create_directory(path("p"));
    write_file(path("p/Proj.KMP"), kProject);
    ASSERT_NO_FATAL_FAILURE(file_open("C:\\p\\Proj.KMP"));
    ASSERT_NE(my_app.data->project, 0u);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    Dat_hdl w = open_window();
    ASSERT_NE(w, 0u);
    type(w, "ID-SmEditModname", "Data");
    type(w, "ID-SmEditShortcut", "DA");
    type(w, "ID-SmEditModnum", "5");
    std::filesystem::remove_all(path("p"));
    win::host::clear_box_log();
    click(w, "ID-ButCreate");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error: Sorry, open failed for file 'Proj.KMP'!"});
    EXPECT_FALSE(exists(path("cmdfile.5")));
    EXPECT_FALSE(exists(path("p")));
}
