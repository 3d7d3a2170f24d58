// The IDE's menus: the bar as it shows, which items are enabled, what
// each item does; the edit commands, the save question, printing, the
// About window, the info panel and the tool-bar hover, the entries'
// lookup and the drag steps.
#include "my_ide_fixture.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

using namespace my_test;
using kalmic::testing::write_file;

namespace {

My_MenuBar *bar_rec() { return static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar)); }
template <class R>
R *menu_rec(Dat_hdl h) {
    return static_cast<R *>(dat__tmp(h));
}
uint16_t native_bar() {
    auto *b = static_cast<Jux_MenuBar *>(dat__tmp(bar_rec()->menubar));
    return b ? b->native : 0;
}

}  // namespace

// The bar: File, Edit, Project, Help with their mnemonics, each menu's
// items in order with theirs.
TEST_F(IdeTest, TheMenuBarShowsFourMenusWithTheirItems) {
    uint16_t bar = native_bar();
    ASSERT_NE(bar, 0);
    struct Menu {
        const char *title;
        std::vector<std::string> items;  // "-" a separator
    };
    std::vector<Menu> menus = {
        {"&File", {"&New", "&Open...", "E&xit"}},
        {"&Edit", {"&Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}},
        {"&Project", {"&Make", "Make Clean", "-", "Delete Module", "Settings..."}},
        {"&Help", {"&About..."}},
    };
    ASSERT_EQ(win::GetMenuItemCount(bar), 4);
    for (int16_t i = 0; i < 4; ++i) {
        char buf[64] = {};
        win::GetMenuString(bar, (uint16_t)i, buf, sizeof buf, win::MF_BYPOSITION);
        EXPECT_STREQ(buf, menus[i].title);
        uint16_t sub = win::GetSubMenu(bar, i);
        ASSERT_NE(sub, 0) << i;
        ASSERT_EQ(win::GetMenuItemCount(sub), (int16_t)menus[i].items.size()) << menus[i].title;
        for (int16_t k = 0; k < (int16_t)menus[i].items.size(); ++k) {
            char item[64] = {};
            win::GetMenuString(sub, (uint16_t)k, item, sizeof item, win::MF_BYPOSITION);
            if (menus[i].items[k] == "-")
                EXPECT_TRUE(win::GetMenuState(sub, (uint16_t)k, win::MF_BYPOSITION) & win::MF_SEPARATOR);
            else
                EXPECT_EQ(item, menus[i].items[k]);
        }
    }
    // The menu objects keep their items (the separators are not kept),
    // each field the item of its text.
    auto item_text = [](Dat_hdl item) {
        auto *it = static_cast<Jux_MenuItem *>(dat__tmp(item));
        Dat_hdl menu = 0;
        if (!it || !JuxGetOwner(item, &menu)) return std::string("?");
        auto *m = static_cast<Jux_Menu *>(dat__tmp(menu));
        char t[64] = {};
        if (m) win::GetMenuString(m->native, it->id, t, sizeof t, win::MF_BYCOMMAND);
        return std::string(t);
    };
    My_MenuProject p = *menu_rec<My_MenuProject>(bar_rec()->project_menu);
    EXPECT_EQ(item_text(p.make_item), "&Make");
    EXPECT_EQ(item_text(p.make_clean_item), "Make Clean");
    EXPECT_EQ(item_text(p.settings_item), "Settings...");
    EXPECT_EQ(item_text(p.delete_module_item), "Delete Module");
    auto *f = menu_rec<My_MenuFile>(bar_rec()->file_menu);
    EXPECT_TRUE(f->new_item && f->open_item && f->exit_item);
    auto *e = menu_rec<My_MenuEdit>(bar_rec()->edit_menu);
    EXPECT_TRUE(e->undo_item && e->redo_item && e->cut_item && e->copy_item && e->paste_item && e->delete_item &&
                e->select_all_item);
    EXPECT_EQ(jux_application.data->main_menu_bar, bar_rec()->menubar);
}

// Which items are enabled: the Project menu by the entry, the Edit and
// Project menus dimmed whole while the bar belongs to no window.
TEST_F(IdeTest, TheDimmingFollowsTheEntryAndTheWindow) {
    My_MenuBar b = *bar_rec();
    My_MenuProject p = *menu_rec<My_MenuProject>(b.project_menu);
    // No window yet.
    for (Dat_hdl m : {b.file_menu, b.edit_menu, b.project_menu, b.help_menu}) ASSERT_EQ(MyUpdate(m), 1);
    EXPECT_EQ(dimmed(b.edit_menu), 1);
    EXPECT_EQ(dimmed(b.project_menu), 1);
    EXPECT_EQ(dimmed(b.file_menu), 0);
    EXPECT_EQ(dimmed(b.help_menu), 0);
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    ASSERT_EQ(JuxSetMenuBar(w, b.menubar), 1);
    struct Case {
        const char *entry;
        int16_t make, make_clean, settings, delete_module;
    };
    for (const Case &c : {Case{"", 1, 1, 1, 1}, Case{"Update", 0, 0, 0, 1}, Case{"Utils", 0, 0, 0, 0}}) {
        std::strcpy(my_app.data->entry, c.entry);
        ASSERT_EQ(MyUpdate(b.project_menu), 1);
        EXPECT_EQ(dimmed(b.project_menu), 0) << c.entry;
        EXPECT_EQ(dimmed(p.make_item), c.make) << c.entry;
        EXPECT_EQ(dimmed(p.make_clean_item), c.make_clean) << c.entry;
        EXPECT_EQ(dimmed(p.settings_item), c.settings) << c.entry;
        EXPECT_EQ(dimmed(p.delete_module_item), c.delete_module) << c.entry;
    }
    // Make, Make Clean and Settings... also follow the main document's
    // switch.
    ASSERT_EQ(MyMainDocEnable_(w, 0), 1);
    EXPECT_EQ(dimmed(p.make_item), 1);
    EXPECT_EQ(dimmed(p.settings_item), 1);
    EXPECT_EQ(dimmed(p.delete_module_item), 0);
    // Other classes are not served; a null menu is no work.
    EXPECT_EQ(MyUpdate(0), 1);
    EXPECT_EQ(MyUpdate(w), 0);
    EXPECT_EQ(MyMenuHandler(0, 0, 0, 0), 1);
    EXPECT_EQ(MyMenuHandler(w, 0, 0, 0), 0);
}

// The Help item opens the About window; a click into it closes it.  An
// item that is not the menu's does nothing.  Exit quits.
TEST_F(IdeTest, TheItemsDoTheirCommands) {
    My_MenuBar b = *bar_rec();
    My_MenuHelp h = *menu_rec<My_MenuHelp>(b.help_menu);
    My_MenuFile f = *menu_rec<My_MenuFile>(b.file_menu);
    uint32_t before = 0;
    ASSERT_EQ(obj_objs_num_(jux_application.data->windows, &before), 1);
    EXPECT_EQ(MyMenuHandler(b.help_menu, f.open_item, b.menubar, 0), 1);
    uint32_t n = 0;
    ASSERT_EQ(obj_objs_num_(jux_application.data->windows, &n), 1);
    EXPECT_EQ(n, before);
    ASSERT_EQ(JuxMsgMenu_(my_app.data->menubar, b.help_menu, h.about_item), 1);
    pump();
    Dat_hdl about = jux_application.data->current_window;
    auto *w = static_cast<Jux_Window *>(dat__tmp(about));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->ident, "About");
    uint16_t hwnd = w->hwnd;
    ASSERT_EQ(JuxMsgMouse_(about, 0, 20, 20), 1);
    EXPECT_FALSE(win::IsWindow(hwnd));
    // Open with the dialog cancelled opens nothing; Exit ends the loop.
    win::host::set_file_dialog_responder(
        [](const win::host::FileDialogCall &) { return win::host::FileDialogAnswer{win::host::FileDialogAnswer::cancel, "", 0}; });
    EXPECT_EQ(MyMenuHandler(b.file_menu, f.open_item, b.menubar, 0), 1);
    EXPECT_EQ(MyMenuHandler(b.file_menu, f.exit_item, b.menubar, 0), 1);
    win::MSG msg{};
    bool quit = false;
    while (win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE)) quit |= msg.message == win::WM_QUIT;
    EXPECT_TRUE(quit);
}

// Undo and Redo swap a text field's text with its saved one; Delete
// empties it; a null field is no work, another class is refused.
TEST_F(IdeTest, TheEditCommandsOnATextField) {
    Dat_hdl w = make_window("ID-Edit", "Edit");
    Dat_hdl tf = dat__new(jux_class_size_(JUX_TV_TEXTFIELD), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_TextField(tf, "ID-Field", "", w, 0, 0, "new", 5, 15, 0, 0, 0, 1, 0, 200, 0, 30, 1), tf);
    auto text = [&] {
        char buf[64] = {};
        int32_t need = 0;
        JuxGetText(tf, 63, buf, &need);
        return std::string(buf);
    };
    auto *t = static_cast<Jux_TextField *>(dat__tmp(tf));
    auto *e = static_cast<Jux_TextFieldExt *>(dat__tmp(t->ext));
    ASSERT_NE(e, nullptr);
    // Without a saved text Undo only redraws.
    EXPECT_EQ(EditUndo_(tf), 1);
    EXPECT_EQ(text(), "new");
    Dat_hdl old = dat__new(jux_class_size_(JUX_TV_STR), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Str(old, "old", 0), old);
    e->undo = old;
    EXPECT_EQ(EditUndo_(tf), 1);
    EXPECT_EQ(text(), "old");
    e = static_cast<Jux_TextFieldExt *>(dat__tmp(t->ext));
    EXPECT_EQ(e->undo, 0u);
    EXPECT_NE(e->redo, 0u);
    EXPECT_EQ(EditRedo_(tf), 1);
    EXPECT_EQ(text(), "new");
    EXPECT_EQ(EditUndo_(tf), 1);
    EXPECT_EQ(text(), "old");
    EXPECT_EQ(EditClear_(tf), 1);
    EXPECT_EQ(text(), "");
    // Select All then Cut takes the whole text; Paste brings it back.
    ASSERT_EQ(JuxSetStr(tf, "all of it"), 1);
    EXPECT_EQ(EditSelAll_(tf), 1) << log();
    EXPECT_EQ(EditCut_(tf), 1) << log();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(EditPaste_(tf), 1) << log();
    EXPECT_EQ(text(), "all of it");
    for (auto cmd : {EditUndo_, EditRedo_, EditCut_, EditCopy_, EditPaste_, EditClear_, EditSelAll_})
        EXPECT_EQ(cmd(0), 1);
    EXPECT_EQ(EditUndo_(w), 0);
    EXPECT_NE(log().find("Method was called with an unsupported type!"), std::string::npos);
}

TEST_F(IdeTest, TheSaveQuestionNamesTheDocument) {
    Dat_hdl untitled = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Document(untitled, "", ""), untitled);
    int16_t answer = 7;
    EXPECT_EQ(save_question(untitled, "Do you want to discard changes to file '", &answer), 1);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(win::host::box_log().empty());
    Dat_hdl named = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Document(named, "Airport.KMP", ""), named);
    win::host::queue_box_answer(win::IDYES);
    EXPECT_EQ(save_question(named, "Do you want to discard changes to file '", &answer), 1);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(win::host::box_log().size(), 1u);
    EXPECT_EQ(win::host::box_log()[0].text, "Do you want to discard changes to file 'Airport.KMP' ?");
    EXPECT_EQ(win::host::box_log()[0].caption, "Question");
    EXPECT_EQ(win::host::box_log()[0].style & win::MB_DEFMASK, win::MB_DEFBUTTON2);
    jux_free_(named);
    jux_free_(untitled);
}

// The print command prints the current window on one page named after
// its title.
TEST_F(IdeTest, PrintingTheWindowGivesItsPage) {
    std::string dir = path("print");
    mkdir(dir.c_str(), 0755);
    setenv("KALMIC_PRINT_DIR", dir.c_str(), 1);
    win::host::set_print_dialog_responder(
        [](const win::host::PrintDialogCall &) { return win::host::PrintDialogAnswer{}; });
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    ASSERT_NE(w, 0u);
    pump();
    ASSERT_EQ(FilePrint_(), 1) << log();
    EXPECT_TRUE(kalmic::testing::exists(dir + "/Kalmic Compiler.pdf"));
    EXPECT_TRUE(win::host::box_log().empty());
    win::host::set_print_dialog_responder(nullptr);
}

// The info panel: a text field for the info texts and a full progress
// bar, made anew at every call; the hover shows a control's info text.
TEST_F(IdeTest, TheInfoPanelAndTheHover) {
    Dat_hdl w = make_window("ID-MainWindow", "Kalmic Compiler");
    Dat_hdl panel = dat__new(jux_class_size_(JUX_TV_INFOPANEL), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_InfoPanel(panel, w), panel) << log();
    Dat_hdl p = 0, field = 0;
    ASSERT_EQ(JuxGetInfoPanel(w, &p, &field), 1);
    ASSERT_NE(field, 0u);
    auto *wr = static_cast<Jux_Window *>(dat__tmp(w));
    Dat_hdl bar = 0;
    ASSERT_EQ(JuxGetGlobal(wr->globals, "InfoPanel [ProgressBar]", &bar), 1);
    ASSERT_NE(bar, 0u);
    int32_t value = 0;
    ASSERT_EQ(JuxGetValue(bar, &value), 1);
    EXPECT_EQ(value, 1);
    Dat_hdl button = dat__new(jux_class_size_(JUX_TV_BUTTON), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Button(button, "ID-B", "Make", w, 0, 0, "B", Jux_bounds{5, 40, 5, 20}, 1), button);
    auto shown = [&] {
        char buf[80] = {};
        int32_t need = 0;
        JuxGetText(field, 79, buf, &need);
        return std::string(buf);
    };
    EXPECT_EQ(JuxMsgToolBarHit_(w, button, 10, 10), 1);
    EXPECT_EQ(shown(), "Make");
    EXPECT_EQ(JuxMsgToolBarHit_(w, button, 11, 10), 1);
    EXPECT_EQ(shown(), "Make");
    EXPECT_EQ(JuxMsgToolBarHit_(w, 0, 200, 10), 1);
    EXPECT_EQ(shown(), "");
    // Made anew: the text field is empty, the bar full again.
    ASSERT_EQ(JuxSetValue(bar, 0), 1);
    ASSERT_EQ(JuxSetupInfoPanel_(panel), 1) << log();
    Dat_hdl bar2 = 0;
    ASSERT_EQ(JuxGetGlobal(wr->globals, "InfoPanel [ProgressBar]", &bar2), 1);
    ASSERT_EQ(JuxGetValue(bar2, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(JuxSetupInfoPanel_(0), 1);
}

TEST_F(IdeTest, TheEntriesOfTheOpenProject) {
    write_file(path("p.kmp"),
               "Kalm Project v2.5 'Update' :30:374:50:205:\n1:Update:cmdfile.999:Update All Modules\n"
               "2:Utils:cmdfile.3:3:UT\n2:Update:cmdfile.12:12:UP\n");
    Dat_hdl d = dat__new(sizeof(Jux_Document), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_Document(d, "p.kmp", ""), d);
    ASSERT_EQ(JuxCreateDocOwner_(d), 1);
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(d, &owner), 1);
    ASSERT_EQ(JuxLoadDoc(owner, d), 1);
    my_app.data->project = owner;
    struct Case {
        const char *entry;
        const char *shortcut;
        int16_t module;
        const char *suffix;
    };
    // A module of the master entry's name is found as the module.
    for (const Case &c : {Case{"Utils", "UT", 1, "3"}, Case{"Update", "UP", 1, "12"}, Case{"Nothing", "", 0, ""}}) {
        char sc[8] = "";
        int16_t module = 9;
        char suffix[8] = "x";
        ASSERT_EQ(jux_is_module_exec_(c.entry, sc, &module, suffix), 1);
        EXPECT_STREQ(sc, c.shortcut) << c.entry;
        EXPECT_EQ(module, c.module) << c.entry;
        EXPECT_STREQ(suffix, c.suffix) << c.entry;
    }
    // Without a current entry nothing is looked up.
    my_app.data->entry[0] = 0;
    int16_t module = 9;
    ASSERT_EQ(jux_is_module_exec_("Utils", nullptr, &module, nullptr), 1);
    EXPECT_EQ(module, 9);
    jux_free_(d);
}

// The drag steps of a user control.
TEST_F(IdeTest, DraggingStepsAUserControl) {
    Dat_hdl w = make_window("ID-W", "W");
    struct Case {
        int16_t counted, state, a, b, next;
    };
    for (const Case &c : {Case{0, 1, 1, 0, 2}, Case{0, 2, 0, 1, 1}, Case{0, 0, 0, 1, 0}, Case{1, 3, 0, 1, 3},
                          Case{0, 3, 0, 1, 2}, Case{0, 1, 1, 1, 1}}) {
        Dat_hdl u = dat__new(jux_class_size_(JUX_TV_USERCTRL), DAT_MARK_DATA, 0);
        ASSERT_EQ(_N_UserCtrl(u, "ID-U", "", w, 0, 4, 1, 0, 0, c.counted, Jux_bounds{5, 21, 5, 21}, 1), u);
        ASSERT_EQ(JuxSetUState(u, c.state), 1);
        ASSERT_EQ(JuxMsgMouseDrag_(w, u, c.state, c.a, c.b, 0, 0, 0, 0), 1);
        int16_t now = -1, prev = 0;
        ASSERT_EQ(JuxGetUState(u, &now, &prev), 1);
        EXPECT_EQ(now, c.next) << c.counted << " " << c.state << " " << c.a << c.b;
        jux_free_(u);
    }
}
