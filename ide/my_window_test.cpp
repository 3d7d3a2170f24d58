// The IDE in-process: the start with its main window, File New, File
// Open of a project, the windows' groups, and the layout.
#include "my_ide_fixture.h"

#include "jux_controls.h"
#include "jux_draw.h"
#include "jux_ops.h"
#include "kalmic_testing.h"

#include <gtest/gtest.h>

using namespace my_test;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

namespace {

bool quit_posted() {
    win::MSG msg{};
    bool quit = false;
    while (win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE)) quit |= msg.message == win::WM_QUIT;
    return quit;
}

std::string airport() { return read_file(AIRPORT_DIR "/Airport.KMP"); }

}  // namespace

class MainWindowTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(file_new(&window_));
    }
    Dat_hdl window_ = 0;
};

TEST_F(MainWindowTest, TheStartShowsTheMainWindow) {
    EXPECT_EQ(window_groups(), 2u);
    // Every class of every operation has its body: the start-up check
    // reports nothing.
    EXPECT_EQ(log().find("has no body"), std::string::npos) << log();
    auto *w = static_cast<Jux_Window *>(dat__tmp(window_));
    EXPECT_STREQ(w->ident, "ID-MainWindow");
    EXPECT_EQ(title_of(window_), "Kalmic Compiler");
    Jux_bounds f{};
    ASSERT_EQ(JuxGetBoundsFrame(window_, &f), 1);
    int16_t mw = 0, mh = 0;
    my_min_window_size_(&mw, &mh);
    EXPECT_EQ(f.left, 30);
    EXPECT_EQ(f.top, 50);
    EXPECT_EQ(f.right, 30 + mw);
    EXPECT_EQ(f.bottom, 50 + mh);
    My_Application *a = my_app.data;
    EXPECT_EQ(a->compact, 1);
    EXPECT_EQ(a->msgs_open, 0);
    EXPECT_EQ(a->main_doc != 0, true);
    for (Dat_hdl t : {a->status_shadow, a->status_text, a->result_shadow, a->result_text}) {
        char buf[32] = "x";
        int32_t need = 0;
        ASSERT_EQ(JuxGetText(t, 31, buf, &need), 1);
        EXPECT_STREQ(buf, "");
    }
    // The Project menu's items are greyed on the window's bar.
    uint16_t hwnd = w->hwnd;
    uint16_t bar = win::GetMenu(hwnd);
    ASSERT_NE(bar, 0);
    uint16_t project = win::GetSubMenu(bar, 2);
    for (int16_t pos : {0, 1, 3, 4})
        EXPECT_TRUE(win::GetMenuState(project, (uint16_t)pos, win::MF_BYPOSITION) & win::MF_GRAYED) << pos;
    // The pixels: the lower strip's dark blue picture in the compact layout,
    // and the Show/Hide switch as its compact picture of state 0.
    auto at = [&](int16_t x, int16_t y) {
        win::POINT p{x, y};
        win::ClientToScreen(hwnd, &p);
        return win::host::screen_pixel((int16_t)p.x, (int16_t)p.y);
    };
    uint32_t strip = at(200, 27 + 60);
    EXPECT_GT(strip & 0xFF, ((strip >> 16) & 0xFF) + 0x30) << std::hex << strip;
    Dat_hdl owner = 0;
    ASSERT_EQ(JuxGetOwner(window_, &owner), 1);
    auto *m = static_cast<My_MainWindow *>(dat__tmp(owner));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->hdr.typeval, MY_TV_MAINWINDOW);
    {
        int16_t shown = 0;
        ASSERT_EQ(JuxGetVisible(m->small_states[0], &shown), 1);
        EXPECT_EQ(shown, 1);
        for (int i = 1; i < 4; ++i) {
            ASSERT_EQ(JuxGetVisible(m->small_states[i], &shown), 1);
            EXPECT_EQ(shown, 0) << i;
        }
    }
    // The tool bar's four buttons, partnered with their items: Settings...
    // and Make dimmed with theirs, New and Open... not.
    int16_t expect[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(a->tb_big[k].button, 0u) << k;
        int16_t d = -1;
        ASSERT_EQ(JuxGetDimmed(a->tb_big[k].button, &d), 1);
        EXPECT_EQ(d, expect[k]) << k;
    }
}

// File New again opens the construction window's group; closing that
// window closes its group; closing the main group quits with 0.
TEST_F(MainWindowTest, TheGroupsOpenAndClose) {
    ASSERT_EQ(JuxFileNew_(), 1) << log();
    pump();
    EXPECT_EQ(window_groups(), 3u);
    Dat_hdl construction = jux_application.data->current_window;
    auto *cw = static_cast<Jux_Window *>(dat__tmp(construction));
    ASSERT_NE(cw, nullptr);
    EXPECT_STREQ(cw->ident, "ID-WinNewProj");
    win::SetActiveWindow(cw->hwnd);
    ASSERT_EQ(JuxFileClose_(), 1) << log();
    pump();
    EXPECT_EQ(window_groups(), 2u);
    EXPECT_FALSE(quit_posted());
    // The About window goes alone.
    ASSERT_EQ(JuxAboutDialog_(), 1);
    pump();
    Dat_hdl about = jux_application.data->current_window;
    auto *aw = static_cast<Jux_Window *>(dat__tmp(about));
    ASSERT_STREQ(aw->ident, "About");
    win::SetActiveWindow(aw->hwnd);
    ASSERT_EQ(JuxFileClose_(), 1);
    pump();
    EXPECT_EQ(window_groups(), 2u);
    EXPECT_NE(my_app.data->main_window, 0u);
    EXPECT_FALSE(quit_posted());
    // The main window's group: the program quits.
    auto *mw = static_cast<Jux_Window *>(dat__tmp(window_));
    win::SetActiveWindow(mw->hwnd);
    ASSERT_EQ(JuxFileClose_(), 1) << log();
    EXPECT_EQ(window_groups(), 1u);
    EXPECT_TRUE(quit_posted());
    EXPECT_EQ(jux_application.data->no_quit, 0);
}

TEST_F(MainWindowTest, AChangedDocumentAsks) {
    Dat_hdl doc = 0;
    ASSERT_EQ(JuxGetDocument(window_, &doc), 1);
    ASSERT_EQ(JuxSetDirty(doc), 1);
    // No (keep the changes) leads to the save dialog; it is cancelled.
    answer_file_dialog("");
    auto *mw = static_cast<Jux_Window *>(dat__tmp(window_));
    win::SetActiveWindow(mw->hwnd);
    ASSERT_EQ(JuxFileClose_(), 1) << log();
    EXPECT_EQ(boxes_with("Do you want to discard changes to file 'Untitled.kmp' ?"), 1);
}

// File Open through the dialog: the project's title, entry and bounds.
TEST_F(MainWindowTest, FileOpenReadsTheProject) {
    std::string text = airport();
    ASSERT_FALSE(text.empty());
    write_file(path("Airport.KMP"), text);
    ASSERT_NO_FATAL_FAILURE(file_open("C:\\Airport.KMP"));
    EXPECT_EQ(title_of(window_), "Kalmic Compiler - Airport.KMP");
    EXPECT_STREQ(my_app.data->entry, "Update");
    EXPECT_STREQ(my_app.data->master_entry, "Update");
    EXPECT_NE(my_app.data->project, 0u);
    EXPECT_EQ(my_app.data->bounds_valid, 0);
    EXPECT_EQ(frame_of(window_), (std::array<int16_t, 4>{30, 374, 50, 205}));
    // Quitting writes the header back with the window's place; the rest of
    // the file stays.
    ASSERT_EQ(MySaveProject_(), 1);
    EXPECT_EQ(read_file(path("Airport.KMP")), text);
}

// The layout: the first frame is compact, one pixel wider is not; the
// resize hook's second call changes nothing.
TEST_F(MainWindowTest, TheLayoutFollowsTheSize) {
    Jux_bounds f{};
    ASSERT_EQ(JuxGetBoundsFrame(window_, &f), 1);
    EXPECT_EQ(my_app.data->compact, 1);
    Jux_bounds wider = f;
    wider.right = (int16_t)(wider.right + 1);
    ASSERT_EQ(JuxSetSizeRect(window_, wider), 1) << log();
    pump();
    EXPECT_EQ(my_app.data->compact, 0);
    int16_t visible = 1;
    ASSERT_EQ(JuxGetVisible(my_app.data->bg_picture, &visible), 1);
    EXPECT_EQ(visible, 0);
    ASSERT_EQ(JuxSetSizeRect(window_, f), 1);
    pump();
    EXPECT_EQ(my_app.data->compact, 1);
    ASSERT_EQ(JuxGetVisible(my_app.data->bg_picture, &visible), 1);
    EXPECT_EQ(visible, 1);
    My_Application before = *my_app.data;
    EXPECT_EQ(JuxMsgResize_(window_, 0), 1);
    EXPECT_EQ(std::memcmp(&before, my_app.data, sizeof before), 0);
}

// The message list: hidden at the start; the Show/Hide switch opens it
// (the window grows to 221) and closes it (back to 155); near the first
// frame (+50) the list closes at a resize, at +66 it stays.
TEST_F(MainWindowTest, TheSwitchOpensAndClosesTheMessageList) {
    My_Application *a = my_app.data;
    ASSERT_NE(a->msg_list, 0u);
    EXPECT_EQ(jux__find_symbol(window_, 1, "ID-LBoxMsg"), a->msg_list);
    int16_t visible = 1;
    ASSERT_EQ(JuxGetVisible(a->msg_list, &visible), 1);
    EXPECT_EQ(visible, 0);
    // Lines go in and the limit drops the oldest beyond 100.
    for (int i = 0; i < 105; ++i) ASSERT_EQ(JuxAppLineStr(a->msg_list, ("line " + std::to_string(i)).c_str(), 0, 1), 1);
    int32_t lines = 0;
    ASSERT_EQ(JuxElems(a->msg_list, &lines), 1) << log();
    EXPECT_EQ(lines, 100);

    Jux_bounds f0{};
    ASSERT_EQ(JuxGetBoundsFrame(window_, &f0), 1);
    auto open = [&](int16_t state) {
        ASSERT_EQ(JuxSetUState(my_app.data->msg_switch, state), 1);
        ASSERT_EQ(JuxMsgStateChanged_(window_, my_app.data->msg_switch, 1, 0, state), 1) << log();
        pump();
    };
    auto frame_height = [&] {
        Jux_bounds f{};
        JuxGetBoundsFrame(window_, &f);
        return f.bottom - f.top;
    };
    open(2);
    EXPECT_EQ(my_app.data->msgs_open, 1);
    EXPECT_EQ(frame_height(), 221);
    ASSERT_EQ(JuxGetVisible(my_app.data->msg_list, &visible), 1);
    EXPECT_EQ(visible, 1);
    // The lower strip sits under the list's horizontal bar.
    Jux_bounds lower{};
    ASSERT_EQ(JuxGetBounds(my_app.data->lower_group, &lower), 1);
    EXPECT_GT(lower.top, 40);
    open(0);
    EXPECT_EQ(my_app.data->msgs_open, 0);
    EXPECT_EQ(frame_height(), 155);
    ASSERT_EQ(JuxGetVisible(my_app.data->msg_list, &visible), 1);
    EXPECT_EQ(visible, 0);

    struct Case {
        int16_t extra;
        int16_t stays_open;
    };
    for (Case c : {Case{50, 0}, Case{66, 1}}) {
        open(2);
        ASSERT_EQ(my_app.data->msgs_open, 1) << c.extra;
        Jux_bounds f = f0;
        f.right = (int16_t)(f.right + 1);
        f.bottom = (int16_t)(f.bottom + c.extra);
        ASSERT_EQ(JuxSetMinSize(window_, 0, 0), 1);
        ASSERT_EQ(JuxSetSizeRect(window_, f), 1) << log();
        pump();
        EXPECT_EQ(frame_height(), 155 + c.extra) << c.extra;
        EXPECT_EQ(my_app.data->msgs_open, c.stays_open) << c.extra;
        ASSERT_EQ(JuxGetVisible(my_app.data->msg_list, &visible), 1);
        EXPECT_EQ(visible, c.stays_open) << c.extra;
        int16_t s = -1, prev = -1;
        ASSERT_EQ(JuxGetUState(my_app.data->msg_switch, &s, &prev), 1);
        EXPECT_EQ(s, c.stays_open ? 2 : 0) << c.extra;
        if (c.stays_open) open(0);
    }
}

// The module pull-down: blank and dimmed with no project; after File
// Open the project's master and modules in order, undimmed, entry the
// header's; a chosen module becomes the entry, the master left becomes
// the master entry; a resize builds it again with the chosen entry.
TEST_F(MainWindowTest, ThePullDownListsTheProjectsEntries) {
    auto pull_state = [&](int32_t *lines, int16_t *dimmed, Dat_hdl *list) {
        // The one pull-down of the window: its symbol names the box's
        // PopLBox part.
        Dat_hdl pd = my_app.data->pulldown;
        auto *box = static_cast<Jux_objhead *>(dat__tmp(pd));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(jux__find_symbol(window_, 1, "ID-PullExec"), *obj__parslot(box, JUX_TV_POPLBOX));
        Dat_hdl button = 0, shadow_colour = 0;
        int16_t shadow = 0;
        ASSERT_EQ(JuxGetInfoPopLBox(pd, &button, list, &shadow, &shadow_colour), 1);
        ASSERT_EQ(JuxElems(*list, lines), 1);
        ASSERT_EQ(JuxGetDimmed(pd, dimmed), 1);
    };
    auto cell_text = [&](Dat_hdl list, int16_t col, int32_t line) {
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        char t[64] = {};
        int32_t need = 0;
        if (!JuxGetLBoxObj(list, col, line, &obj, &attr, &cell, &sel, &check) || !obj) return std::string("?");
        JuxGetText(obj, sizeof t, t, &need);
        return std::string(t);
    };
    int32_t lines = -1;
    int16_t dimmed = -1;
    Dat_hdl list = 0;
    pull_state(&lines, &dimmed, &list);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(dimmed, 1);
    EXPECT_STREQ(my_app.data->entry, "");

    write_file(path("Airport.KMP"), airport());
    ASSERT_NO_FATAL_FAILURE(file_open("C:\\Airport.KMP"));
    pull_state(&lines, &dimmed, &list);
    EXPECT_EQ(dimmed, 0);
    ASSERT_EQ(lines, 3);
    const char *names[3][2] = {{"Update", "999"}, {"Utils", "3"}, {"Database", "7"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cell_text(list, 0, i), names[i][0]) << i;
        EXPECT_EQ(cell_text(list, 1, i), names[i][1]) << i;
    }
    EXPECT_STREQ(my_app.data->entry, "Update");
    // Each line's first cell: the entry's picture in front (130 for the
    // master entry, 131 for a module, 15 x 12, look 2, pitch 2, 2) and the
    // name 22 pixels right of it; the number's cell has no picture.
    const uint32_t bitmap[3] = {130, 131, 131};
    Dat_hdl seen[2] = {0, 0};
    for (int i = 0; i < 3; ++i) {
        Dat_hdl obj = 0, cell = 0;
        uint32_t attr = 0;
        int16_t sel = 0, check = 0;
        ASSERT_EQ(JuxGetLBoxObj(list, 0, i, &obj, &attr, &cell, &sel, &check), 1) << log();
        auto *c = static_cast<Jux_LBoxObj *>(dat__tmp(cell));
        ASSERT_NE(c, nullptr) << i;
        auto *p = static_cast<Jux_Picture *>(dat__tmp(c->pict));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->name1, bitmap[i]) << i;
        EXPECT_NE(p->pict1, 0) << "the bitmap is loaded " << i;
        int16_t x = -1, y = -1;
        ASSERT_EQ(JuxGetPitch(c->pict, &x, &y), 1);
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 2);
        Jux_bounds pb{};
        ASSERT_EQ(JuxGetBounds(c->pict, &pb), 1) << log();
        EXPECT_EQ(pb.right - pb.left, 15) << i;
        EXPECT_EQ(pb.bottom - pb.top, 12) << i;
        uint8_t look = 0;
        ASSERT_EQ(JuxGetLook(c->pict, &look), 1);
        EXPECT_EQ(look, 2);
        // One picture per kind, shared by the lines.
        Dat_hdl &first = seen[bitmap[i] - 130];
        if (!first) first = c->pict;
        EXPECT_EQ(c->pict, first) << i;
        ASSERT_EQ(JuxGetPitch(obj, &x, &y), 1);
        EXPECT_EQ(x, 22) << i;
        EXPECT_EQ(y, 0) << i;
        ASSERT_EQ(JuxGetLBoxObj(list, 1, i, &obj, &attr, &cell, &sel, &check), 1);
        c = static_cast<Jux_LBoxObj *>(dat__tmp(cell));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->pict, 0) << i;
    }

    {
        // Opened, the first line shows the master entry's picture at the
        // list's left: pixels there that are not the list's white.
        Dat_hdl poplbox = *obj__parslot(static_cast<Jux_objhead *>(dat__tmp(my_app.data->pulldown)), JUX_TV_POPLBOX);
        ASSERT_EQ(jux_set_pop_active_(poplbox, 0, 1), 1) << log();
        pump();
        Jux_bounds lb{};
        ASSERT_EQ(JuxGetBounds(list, &lb), 1);
        auto *w = static_cast<Jux_Window *>(dat__tmp(window_));
        ASSERT_NE(w, nullptr);
        int marked = 0;
        for (int16_t y = (int16_t)(lb.top + 2); y < lb.top + 16; ++y)
            for (int16_t x = (int16_t)(lb.left + 2); x < lb.left + 18; ++x) {
                win::POINT q{x, y};
                win::ClientToScreen(w->hwnd, &q);
                if ((win::host::screen_pixel((int16_t)q.x, (int16_t)q.y) & 0xFFFFFF) != 0xFFFFFF) ++marked;
            }
        EXPECT_GT(marked, 10) << "the entry's picture is drawn";
        ASSERT_EQ(jux_set_pop_active_(poplbox, 0, 0), 1) << log();
        pump();
    }

    // Choosing "Database".
    Jux_pos pos{};
    pos.pos_type = JUX_TV_LISTBOX;
    pos.lbox_col = 0;
    pos.lbox_line = 2;
    Dat_hdl shown = 0, cell = 0;
    ASSERT_EQ(JuxSelect(list, pos, &shown, &cell), 1) << log();
    ASSERT_EQ(JuxMsgControl_(window_, my_app.data->pulldown, "ID-PullExec", "state", 0, 2), 1) << log();
    EXPECT_STREQ(my_app.data->entry, "Database");
    EXPECT_STREQ(my_app.data->master_entry, "Update");
    // "set" and other windows' controls change nothing.
    ASSERT_EQ(JuxMsgControl_(window_, my_app.data->pulldown, "ID-PullExec", "set", 0, 0), 1);
    EXPECT_STREQ(my_app.data->entry, "Database");

    Jux_bounds f{};
    ASSERT_EQ(JuxGetBoundsFrame(window_, &f), 1);
    f.right = (int16_t)(f.right + 40);
    ASSERT_EQ(JuxSetSizeRect(window_, f), 1) << log();
    pump();
    pull_state(&lines, &dimmed, &list);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(dimmed, 0);
    EXPECT_STREQ(my_app.data->entry, "Database");
}
