// The main window as the user meets it, in-process on the headless screen:
// its place and first pixels, the mouse over the tool bar, the Show/Hide
// switch's state pictures and its drag steps, the info panel at a resize,
// the saved bounds of a project, every menu item's command and the edit
// commands on a native edit field.
#include "my_ide_fixture.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace my_test;
using kalmic::testing::write_file;

namespace {

std::string text_of(Dat_hdl field) {
    char buf[128] = {};
    int32_t need = 0;
    if (!JuxGetText(field, sizeof buf - 1, buf, &need)) return "?";
    return buf;
}

const char kAirport[] =
    "Kalm Project v2.5 'Update' :\n1:Update:cmdfile.999:Update All Modules\n"
    "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n";

}  // namespace

class MainTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(file_new(&window_));
        ASSERT_EQ(JuxGetHwnd(window_, &hwnd_), 1);
        Dat_hdl owner = 0;
        ASSERT_EQ(JuxGetOwner(window_, &owner), 1);
        main_ = owner;
    }
    My_MainWindow *main_rec() const { return static_cast<My_MainWindow *>(dat__tmp(main_)); }
    // A point of the window's client area on the screen.
    win::POINT screen(int16_t x, int16_t y) const {
        win::POINT p{x, y};
        win::ClientToScreen(hwnd_, &p);
        return p;
    }
    // The centre of a control on the screen.
    win::POINT centre(Dat_hdl control) const {
        Jux_bounds b{};
        EXPECT_EQ(JuxGetBounds(control, &b), 1);
        return screen((int16_t)((b.left + b.right) / 2), (int16_t)((b.top + b.bottom) / 2));
    }
    Dat_hdl info_field() const {
        Dat_hdl panel = 0, field = 0;
        EXPECT_EQ(JuxGetInfoPanel(window_, &panel, &field), 1);
        return field;
    }
    void open_project(const std::string &name, const std::string &text) {
        write_file(path(name), text);
        file_open("C:\\" + name);
    }
    Jux_bounds frame() const {
        Jux_bounds f{};
        EXPECT_EQ(JuxGetBoundsFrame(window_, &f), 1);
        return f;
    }
    Dat_hdl window_ = 0, main_ = 0;
    uint16_t hwnd_ = 0;
};

// The first frame: (30, 50) to (374, 205) with a caption of 20 and a menu
// bar of 18 rows, so the client starts at (34, 91); the caption in the
// active colour, the bar in the menu colour; the pull-down's caption a
// blank, dimmed; the compact layout's small tool-bar pictures and the
// picture behind the tool bar.
TEST_F(MainTest, TheFirstFrameStandsAt30_50WithItsCaptionAndMenuBar) {
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYCAPTION), 20);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CYMENU), 18);
    win::RECT r{};
    win::GetWindowRect(hwnd_, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 374);
    EXPECT_EQ(r.bottom, 205);
    win::POINT o = screen(0, 0);
    EXPECT_EQ(o.x, 34);
    EXPECT_EQ(o.y, 50 + 3 + 20 + 18);
    // Down a column right of the title and the menu titles: the caption's
    // rows between its border lines, then the bar's.
    const win::COLORREF caption = win::GetSysColor(win::COLOR_ACTIVECAPTION),
                        menu = win::GetSysColor(win::COLOR_MENU);
    int off = 0;
    for (int16_t y = 54; y < 72; ++y) off += win::host::screen_color(300, y) != caption;
    for (int16_t y = 73; y < 90; ++y) off += win::host::screen_color(300, y) != menu;
    EXPECT_EQ(off, 0);
    EXPECT_NE(win::host::screen_color(300, 72), caption);
    EXPECT_NE(win::host::screen_color(300, 90), menu);

    Dat_hdl pd = my_app.data->pulldown;
    Dat_hdl button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0, dimmed = 0;
    ASSERT_EQ(JuxGetInfoPopLBox(pd, &button, &list, &shadow, &shadow_colour), 1);
    auto *u = static_cast<Jux_UserCtrl *>(dat__tmp(button));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(text_of(u->value_text), " ");
    ASSERT_EQ(JuxGetDimmed(pd, &dimmed), 1);
    EXPECT_EQ(dimmed, 1);
    for (int k = 0; k < 4; ++k) {
        auto *b = static_cast<Jux_PictureButton *>(dat__tmp(my_app.data->tb_big[k].button));
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(b->normal, my_app.data->tb_small[k].normal) << k;
        EXPECT_EQ(b->pressed, my_app.data->tb_small[k].pressed) << k;
        EXPECT_EQ(b->dimmed, my_app.data->tb_small[k].dimmed) << k;
    }
    int16_t shown = 0;
    ASSERT_EQ(JuxGetVisible(my_app.data->tb_picture, &shown), 1);
    EXPECT_EQ(shown, 1);
}

// One pixel wider the buttons take their own (big) pictures and the tool
// bar's picture goes; back at the first frame the small ones return.
TEST_F(MainTest, TheToolBarsPicturesFollowTheLayout) {
    Jux_bounds f = frame();
    for (int16_t extra : {1, 0}) {
        Jux_bounds b = f;
        b.right = (int16_t)(b.right + extra);
        ASSERT_EQ(JuxSetSizeRect(window_, b), 1) << log();
        pump();
        ASSERT_EQ(my_app.data->compact, extra ? 0 : 1);
        const My_tbrec *want = extra ? my_app.data->tb_big : my_app.data->tb_small;
        for (int k = 0; k < 4; ++k) {
            auto *pb = static_cast<Jux_PictureButton *>(dat__tmp(my_app.data->tb_big[k].button));
            ASSERT_NE(pb, nullptr);
            EXPECT_EQ(pb->normal, want[k].normal) << extra << " " << k;
            EXPECT_EQ(pb->pressed, want[k].pressed) << extra << " " << k;
            EXPECT_EQ(pb->dimmed, want[k].dimmed) << extra << " " << k;
        }
        int16_t shown = -1;
        ASSERT_EQ(JuxGetVisible(my_app.data->tb_picture, &shown), 1);
        EXPECT_EQ(shown, extra ? 0 : 1) << extra;
    }
}

// The mouse over the tool bar: each button's info text in the info panel
// (in black), the pull-down's over the pull-down; the same button again
// keeps it; a dimmed button (Make before a project is open) shows nothing;
// off every control the panel's text is empty.
TEST_F(MainTest, TheMouseOverTheToolBarShowsTheInfoTexts) {
    Dat_hdl field = info_field();
    ASSERT_NE(field, 0u);
    auto hover = [&](win::POINT p) {
        win::host::mouse_move((int16_t)p.x, (int16_t)p.y);
        pump();
        return text_of(field);
    };
    EXPECT_EQ(hover(centre(my_app.data->tb_big[0].button)), "Create Project or Module...");
    EXPECT_EQ(hover(centre(my_app.data->tb_big[3].button)), "") << "Make is dimmed";
    // With the project open and the Project menu updated (as opening a
    // menu does), no button is dimmed.
    open_project("Airport.KMP", kAirport);
    auto *bar = static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
    ASSERT_EQ(MyUpdate(bar->project_menu), 1);
    pump();
    struct Case {
        Dat_hdl control;
        const char *info;
    };
    Dat_hdl pd_button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0;
    ASSERT_EQ(JuxGetInfoPopLBox(my_app.data->pulldown, &pd_button, &list, &shadow, &shadow_colour), 1);
    const Case cases[] = {
        {my_app.data->tb_big[0].button, "Create Project or Module..."},
        {my_app.data->tb_big[1].button, "Open Project (.KMP)..."},
        {my_app.data->tb_big[2].button, "Settings..."},
        {my_app.data->tb_big[3].button, "Make"},
        {my_app.data->tb_big[3].button, "Make"},
        {pd_button, "Select Files to Compile"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hover(centre(c.control)), c.info);
        Dat_hdl colour = 0;
        ASSERT_EQ(JuxGetColor(field, &colour), 1);
        EXPECT_EQ(colour, jux_application.data->preset[0]) << c.info;
    }
    // Off the tool bar, over the window's blue panel.
    EXPECT_EQ(hover(screen(150, 60)), "");
}


// The Show/Hide switch's pictures: state s shows bitmap 540 + s in the
// compact layout and 530 + s in the normal one, at the bounds the library
// gives; the other seven are hidden.  A state the switch cannot have hides
// all eight.
TEST_F(MainTest, TheSwitchShowsOneStatePictureAtATime) {
    const Jux_bounds at{5, 21, 34, 50};
    Jux_bounds f = frame();
    for (int16_t compact : {1, 0}) {
        Jux_bounds b = f;
        b.right = (int16_t)(b.right + (compact ? 0 : 1));
        ASSERT_EQ(JuxSetSizeRect(window_, b), 1) << log();
        pump();
        ASSERT_EQ(my_app.data->compact, compact);
        for (int16_t s = 0; s < 5; ++s) {
            ASSERT_EQ(JuxMsgDraw_(window_, 0, at, s), 1) << log();
            My_MainWindow m = *main_rec();
            for (int k = 0; k < 8; ++k) {
                Dat_hdl p = k < 4 ? m.states[k] : m.small_states[k - 4];
                bool want = s < 4 && k == (compact ? 4 + s : s);
                int16_t shown = -1;
                ASSERT_EQ(JuxGetVisible(p, &shown), 1);
                EXPECT_EQ(shown, want ? 1 : 0) << compact << " " << s << " " << k;
                auto *pic = static_cast<Jux_Picture *>(dat__tmp(p));
                EXPECT_EQ(pic->name1, (uint32_t)(k < 4 ? 530 + k : 540 + k - 4));
                if (!want) continue;
                Jux_bounds pb{};
                ASSERT_EQ(JuxGetBounds(p, &pb), 1);
                EXPECT_EQ(pb.left, at.left);
                EXPECT_EQ(pb.right, at.right);
                EXPECT_EQ(pb.top, at.top);
                EXPECT_EQ(pb.bottom, at.bottom);
            }
        }
    }
    // No object, or no main window's owner: nothing to draw.
    EXPECT_EQ(JuxMsgDraw_(0, 0, at, 1), 1);
}

// A drag over the Show/Hide switch steps it: up while the first direction
// value is set, down otherwise, nothing when both values are the same;
// never below 0 nor above its last state 3 (a state 4 would show no
// picture at all).  The switch is drawn again with the picture of its new
// state.
TEST_F(MainTest, DraggingOverTheSwitchStepsItsStateAndPicture) {
    Dat_hdl sw = my_app.data->msg_switch;
    struct Case {
        int16_t state, a, b, next;
    };
    const Case cases[] = {
        {0, 1, 0, 1}, {1, 1, 0, 2}, {2, 1, 0, 3}, {3, 0, 1, 2}, {2, 0, 1, 1},
        {1, 0, 1, 0}, {0, 0, 1, 0}, {2, 1, 1, 2}, {2, 0, 0, 2}, {3, 1, 0, 3},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(JuxSetUState(sw, c.state), 1);
        ASSERT_EQ(JuxMsgDraw_(window_, 0, Jux_bounds{5, 21, 34, 50}, c.state), 1);
        ASSERT_EQ(JuxMsgMouseDrag_(window_, sw, c.state, c.a, c.b, 0, 0, 0, 0), 1) << log();
        pump();
        int16_t now = -1, prev = -1;
        ASSERT_EQ(JuxGetUState(sw, &now, &prev), 1);
        EXPECT_EQ(now, c.next) << c.state << " " << c.a << c.b;
        int16_t shown = -1;
        ASSERT_EQ(JuxGetVisible(main_rec()->small_states[c.next], &shown), 1);
        EXPECT_EQ(shown, 1) << c.state << " " << c.a << c.b;
    }
}

// At every resize the info panel is built anew at the new width: its text
// empty, the progress bar full (1 of 1) again.
TEST_F(MainTest, AResizeBuildsTheInfoPanelAnew) {
    Dat_hdl field = info_field();
    ASSERT_EQ(JuxSetStr(field, "Make"), 1);
    auto *w = static_cast<Jux_Window *>(dat__tmp(window_));
    Dat_hdl bar = 0;
    ASSERT_EQ(JuxGetGlobal(w->globals, "InfoPanel [ProgressBar]", &bar), 1);
    ASSERT_EQ(JuxSetValue(bar, 0), 1);
    Jux_bounds f = frame();
    f.right = (int16_t)(f.right + 100);
    ASSERT_EQ(JuxSetSizeRect(window_, f), 1) << log();
    pump();
    Dat_hdl field2 = info_field();
    ASSERT_NE(field2, 0u);
    EXPECT_EQ(text_of(field2), "");
    w = static_cast<Jux_Window *>(dat__tmp(window_));
    Dat_hdl bar2 = 0;
    ASSERT_EQ(JuxGetGlobal(w->globals, "InfoPanel [ProgressBar]", &bar2), 1);
    int32_t value = -1, max = -1;
    ASSERT_EQ(JuxGetValue(bar2, &value), 1);
    ASSERT_EQ(JuxGetMax(bar2, &max), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(max, 1);
    // Both follow the new width: the text field ends 125 pixels and the
    // bar 10 pixels before the right edge.
    Jux_bounds u{}, fb{}, bb{};
    ASSERT_EQ(JuxGetSizeEff(window_, &u), 1);
    ASSERT_EQ(JuxGetBounds(field2, &fb), 1);
    ASSERT_EQ(JuxGetBounds(bar2, &bb), 1);
    EXPECT_EQ(fb.right, u.right - 125);
    EXPECT_EQ(bb.right, u.right - 10);
    EXPECT_EQ(bb.left, u.right - 103);
}

// A project's saved bounds move the window once, at its File Open; one
// opened while the message list is shown closes the list first.  Opening
// a project without bounds afterwards leaves the window where it is.
TEST_F(MainTest, SavedBoundsAreAppliedOnceAtFileOpen) {
    Dat_hdl sw = my_app.data->msg_switch;
    ASSERT_EQ(JuxSetUState(sw, 2), 1);
    ASSERT_EQ(JuxMsgStateChanged_(window_, sw, 1, 0, 2), 1) << log();
    pump();
    ASSERT_EQ(my_app.data->msgs_open, 1);
    open_project("Placed.KMP", "Kalm Project v2.5 'Utils' :40:420:60:280:\n1:Update:cmdfile.999:Update All Modules\n"
                               "2:Utils:cmdfile.3:3:UT\n");
    Jux_bounds f = frame();
    EXPECT_EQ(f.left, 40);
    EXPECT_EQ(f.right, 420);
    EXPECT_EQ(f.top, 60);
    EXPECT_EQ(f.bottom, 280);
    EXPECT_EQ(my_app.data->bounds_valid, 0);
    EXPECT_EQ(my_app.data->msgs_open, 0);
    int16_t visible = 1, s = -1, prev = -1;
    ASSERT_EQ(JuxGetVisible(my_app.data->msg_list, &visible), 1);
    EXPECT_EQ(visible, 0);
    ASSERT_EQ(JuxGetUState(sw, &s, &prev), 1);
    EXPECT_EQ(s, 0);
    EXPECT_STREQ(my_app.data->entry, "Utils");
    // The user moves the window; the next project has no bounds.
    Jux_bounds moved{50, 450, 70, 300};
    ASSERT_EQ(JuxSetSizeRect(window_, moved), 1);
    pump();
    open_project("Airport.KMP", kAirport);
    f = frame();
    EXPECT_EQ(f.left, 50);
    EXPECT_EQ(f.right, 450);
    EXPECT_EQ(f.top, 70);
    EXPECT_EQ(f.bottom, 300);
    EXPECT_STREQ(my_app.data->entry, "Update");
}

// Every item of the bar does its command through the menu handler: New
// opens the construction window's group, Open... the chosen project, About
// the About window, Exit quits with 0; the Edit items work on the focused
// field the handler is given, here a native edit field: Delete takes only
// the selection, Undo brings it back, Redo does nothing, Select All then
// Copy, Cut and Paste move the whole text through the clipboard.
TEST_F(MainTest, EveryItemDoesItsCommand) {
    My_MenuBar b = *static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
    My_MenuFile file = *static_cast<My_MenuFile *>(dat__tmp(b.file_menu));
    My_MenuEdit edit = *static_cast<My_MenuEdit *>(dat__tmp(b.edit_menu));
    My_MenuHelp help = *static_cast<My_MenuHelp *>(dat__tmp(b.help_menu));
    auto ident_of_current = [] {
        auto *w = static_cast<Jux_Window *>(dat__tmp(jux_application.data->current_window));
        return std::string(w ? w->ident : "");
    };

    ASSERT_EQ(window_groups(), 2u);
    ASSERT_EQ(MyMenuHandler(b.file_menu, file.new_item, b.menubar, 0), 1) << log();
    pump();
    EXPECT_EQ(window_groups(), 3u);
    EXPECT_EQ(ident_of_current(), "ID-WinNewProj");
    ASSERT_EQ(JuxFileClose_(), 1);
    pump();
    ASSERT_EQ(window_groups(), 2u);

    write_file(path("Airport.KMP"), kAirport);
    answer_file_dialog("C:\\Airport.KMP");
    ASSERT_EQ(MyMenuHandler(b.file_menu, file.open_item, b.menubar, 0), 1) << log();
    pump();
    EXPECT_EQ(title_of(window_), "Kalmic Compiler - Airport.KMP");

    ASSERT_EQ(MyMenuHandler(b.help_menu, help.about_item, b.menubar, 0), 1) << log();
    pump();
    EXPECT_EQ(ident_of_current(), "About");
    ASSERT_EQ(JuxFileClose_(), 1);
    pump();

    Dat_hdl w = make_window("ID-Edit", "Edit", 400, 700, 300, 400);
    ASSERT_NE(w, 0u);
    Dat_hdl ef = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(ef, "ID-EF", "", w, 0, 10, 200, 10, 30, 1), ef) << log();
    uint16_t native = static_cast<Jux_EditField *>(dat__tmp(ef))->hwnd;
    auto shown = [&] {
        char buf[64] = {};
        win::GetWindowText(native, buf, sizeof buf);
        return std::string(buf);
    };
    auto run = [&](Dat_hdl item) { return MyMenuHandler(b.edit_menu, item, b.menubar, ef); };
    win::SetWindowText(native, "native");
    win::SendMessage(native, win::EM_SETSEL, 0, win::MAKELPARAM(0, 3));
    ASSERT_EQ(run(edit.delete_item), 1) << log();
    EXPECT_EQ(shown(), "ive");
    ASSERT_EQ(run(edit.undo_item), 1) << log();
    EXPECT_EQ(shown(), "native");
    ASSERT_EQ(run(edit.redo_item), 1) << log();
    EXPECT_EQ(shown(), "native");
    ASSERT_EQ(run(edit.select_all_item), 1) << log();
    win::DWORD sel = (win::DWORD)win::SendMessage(native, win::EM_GETSEL, 0, 0);
    EXPECT_EQ(win::LOWORD(sel), 0);
    EXPECT_EQ(win::HIWORD(sel), 6);
    ASSERT_EQ(run(edit.copy_item), 1) << log();
    ASSERT_EQ(run(edit.cut_item), 1) << log();
    EXPECT_EQ(shown(), "");
    ASSERT_EQ(run(edit.paste_item), 1) << log();
    ASSERT_EQ(run(edit.paste_item), 1) << log();
    EXPECT_EQ(shown(), "nativenative");

    ASSERT_EQ(MyMenuHandler(b.file_menu, file.exit_item, b.menubar, 0), 1) << log();
    win::MSG msg{};
    bool quit = false;
    while (win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE))
        if (msg.message == win::WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 0u);
        }
    EXPECT_TRUE(quit);
}

// The menu hook hands the handler the field the Edit commands work on:
// the window's focused edit field, else the focused TextField, else none.
TEST_F(MainTest, TheMenuHookFindsTheFocusedField) {
    My_MenuBar b = *static_cast<My_MenuBar *>(dat__tmp(my_app.data->menubar));
    My_MenuEdit edit = *static_cast<My_MenuEdit *>(dat__tmp(b.edit_menu));
    Dat_hdl tf = dat__new(jux_class_size_(JUX_TV_TEXTFIELD), DAT_MARK_DATA, 0);
    ASSERT_EQ(_N_TextField(tf, "ID-Field", "", window_, 0, 0, "typed", 5, 15, 0, 0, 0, 1, 0, 200, 40, 60, 1), tf)
        << log();
    // No focus: Delete reaches no field.
    ASSERT_EQ(JuxMsgMenu_(my_app.data->menubar, b.edit_menu, edit.delete_item), 1) << log();
    EXPECT_EQ(text_of(tf), "typed");
    ASSERT_EQ(JuxSetFocus(window_, tf), 1) << log();
    Dat_hdl focused = 0;
    ASSERT_EQ(JuxGetFocus(jux_application.hdl, &focused), 1);
    ASSERT_EQ(focused, tf);
    ASSERT_EQ(JuxMsgMenu_(my_app.data->menubar, b.edit_menu, edit.delete_item), 1) << log();
    EXPECT_EQ(text_of(tf), "");
    // The window's edit field comes first.
    ASSERT_EQ(JuxSetStr(tf, "typed"), 1);
    Dat_hdl ef = dat__new(sizeof(Jux_EditField), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_EditField(ef, "ID-EF", "", window_, 0, 10, 200, 70, 90, 1), ef) << log();
    uint16_t native = static_cast<Jux_EditField *>(dat__tmp(ef))->hwnd;
    win::SetWindowText(native, "edit");
    win::SendMessage(native, win::EM_SETSEL, 0, win::MAKELPARAM(0, 2));
    ASSERT_EQ(JuxSetFocus(window_, ef), 1) << log();
    ASSERT_EQ(static_cast<Jux_Window *>(dat__tmp(window_))->run.edit_field, ef);
    ASSERT_EQ(JuxMsgMenu_(my_app.data->menubar, b.edit_menu, edit.delete_item), 1) << log();
    char buf[16] = {};
    win::GetWindowText(native, buf, sizeof buf);
    EXPECT_STREQ(buf, "it");
    EXPECT_EQ(text_of(tf), "typed");
}
