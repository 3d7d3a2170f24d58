// The IDE in-process on the headless screen: WinMain's steps before the
// event loop in a fresh folder, the platform's pump, and WinMain's steps
// after it.  Each test case runs in a process of its own.
#pragma once

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_ops.h"
#include "jux_props.h"
#include "kalmic_testing.h"
#include "my_ide.h"

#include "dbg.h"
#include "obj.h"
#include "win/host.h"
#include "win/windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace my_test {

class IdeTest : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("KALMIC_HEADLESS", "1", 1);
        win::host::start_headless(1024, 768);
        // Boxes are answered (OK, or No for a question) and recorded.
        answer_yes_no(false);
        app_ = my_startup_(1, 0, cmdline_, 1);
        ASSERT_NE(app_, 0u) << log();
        win::host::clear_box_log();
    }
    void TearDown() override {
        if (app_) {
            EXPECT_EQ(my_shutdown_(app_), 1) << log();
        }
        app_ = 0;
        win::host::set_box_responder({});
        TempDirTest::TearDown();
    }
    static void pump() { win::host::pump_until_idle(); }
    // The debug log written so far, and what was written since a length of
    // it.
    // (The translator's start in the main window moves the log from
    // dbgout.txt to dbgout.)
    std::string log() const {
        return kalmic::testing::read_file(path("dbgout.txt")) + kalmic::testing::read_file(path("dbgout"));
    }
    std::string log_since(size_t from) const {
        std::string l = log();
        return from < l.size() ? l.substr(from) : std::string();
    }
    // The number of message boxes shown whose text holds part.
    static int boxes_with(const std::string &part) {
        int n = 0;
        for (const auto &b : win::host::box_log()) n += b.text.find(part) != std::string::npos;
        return n;
    }
    // The message boxes shown so far, each as "caption: text".
    static std::vector<std::string> boxes() {
        std::vector<std::string> v;
        for (const auto &b : win::host::box_log()) v.push_back(b.caption + ": " + b.text);
        return v;
    }
    // Boxes from now on: a question answered Yes or No, any other box OK.
    static void answer_yes_no(bool yes) {
        win::host::set_box_responder([yes](const win::host::BoxRecord &b) {
            if ((b.style & 0xF) == win::MB_YESNO) return (int16_t)(yes ? win::IDYES : win::IDNO);
            return (int16_t)win::IDOK;
        });
    }
    // The open dialog from now on chooses this DOS path ("" cancels it).
    static void answer_file_dialog(const std::string &dos) {
        win::host::set_file_dialog_responder([dos](const win::host::FileDialogCall &) {
            using A = win::host::FileDialogAnswer;
            return dos.empty() ? A{A::cancel, "", 0} : A{A::ok, dos, 0};
        });
    }
    // File Open with the open dialog choosing the DOS path.
    void file_open(const std::string &dos) {
        answer_file_dialog(dos);
        ASSERT_EQ(FileOpen_(), 1) << log();
        pump();
    }
    // File New at the start: the main window.
    void file_new(Dat_hdl *main_window) {
        ASSERT_EQ(JuxFileNew_(), 1) << log();
        pump();
        *main_window = my_app.data->main_window;
        ASSERT_NE(*main_window, 0u);
    }
    // The number of the application's window groups.
    static uint32_t window_groups() {
        uint32_t n = 0;
        obj_objs_num_(jux_application.data->window_groups, &n);
        return n;
    }
    static uint16_t hwnd_of(Dat_hdl window) {
        uint16_t h = 0;
        JuxGetHwnd(window, &h);
        return h;
    }
    // A window's title as the screen shows it.
    static std::string title_of(Dat_hdl window) {
        char t[256] = {};
        win::GetWindowText(hwnd_of(window), t, sizeof t);
        return t;
    }
    // A window's frame as left, right, top, bottom.
    static std::array<int16_t, 4> frame_of(Dat_hdl window) {
        Jux_bounds f{};
        EXPECT_EQ(JuxGetBoundsFrame(window, &f), 1);
        return {f.left, f.right, f.top, f.bottom};
    }
    // Whether a control is dimmed (-1 when it cannot say).
    static int16_t dimmed(Dat_hdl obj) {
        int16_t d = -1;
        return JuxGetDimmed(obj, &d) ? d : -1;
    }
    // The texts of a list of Str objects (the include folders, a
    // project's entries), in order.
    static std::vector<std::string> str_texts(Dat_hdl objs) {
        std::vector<std::string> out;
        uint32_t n = 0;
        obj_objs_num_(objs, &n);
        for (uint32_t i = 0; i < n; ++i) {
            Dat_hdl s = 0;
            obj_elem_(objs, (int32_t)i, &s);
            char buf[256] = {};
            JuxGetStr(s, buf);
            out.push_back(buf);
        }
        return out;
    }
    // The list of a pull-down box.
    static Dat_hdl list_of(Dat_hdl box) {
        Dat_hdl button = 0, list = 0, colour = 0;
        int16_t shadow = 0;
        JuxGetInfoPopLBox(box, &button, &list, &shadow, &colour);
        return list;
    }
    // A list box's column, line by line: each cell's object and check mark
    // (none for a cell the list cannot give).
    struct Cell {
        Dat_hdl obj = 0;
        int16_t check = 0;
    };
    static std::vector<Cell> cells(Dat_hdl list, int16_t col) {
        std::vector<Cell> out;
        int32_t n = 0;
        JuxElems(list, &n);
        for (int32_t i = 0; i < n; ++i) {
            Dat_hdl obj = 0, cell = 0;
            uint32_t attr = 0;
            int16_t sel = 0, check = 0;
            if (!JuxGetLBoxObj(list, col, i, &obj, &attr, &cell, &sel, &check)) obj = 0, check = 0;
            out.push_back(Cell{obj, check});
        }
        return out;
    }
    // The texts of a column ("" for a cell without one).
    static std::vector<std::string> column(Dat_hdl list, int16_t col) {
        std::vector<std::string> out;
        for (const Cell &c : cells(list, col)) {
            char t[512] = {};
            int32_t need = 0;
            if (c.obj) JuxGetText(c.obj, sizeof t, t, &need);
            out.push_back(t);
        }
        return out;
    }
    // A click at the middle of a control of a window, as the user makes it.
    static void click_control(Dat_hdl window, Dat_hdl control) {
        ASSERT_NE(control, 0u);
        Jux_bounds b{};
        ASSERT_EQ(JuxGetBounds(control, &b), 1);
        uint16_t hwnd = 0;
        ASSERT_EQ(JuxGetHwnd(window, &hwnd), 1);
        win::POINT p{(int16_t)((b.left + b.right) / 2), (int16_t)((b.top + b.bottom) / 2)};
        win::ClientToScreen(hwnd, &p);
        win::host::click((int16_t)p.x, (int16_t)p.y);
        pump();
    }
    // The same for the control of that symbol.
    static void click(Dat_hdl window, const char *symbol) {
        Dat_hdl c = jux__find_symbol(window, 1, symbol);
        ASSERT_NE(c, 0u) << symbol;
        click_control(window, c);
    }
    // A plain Window of the application's group.
    static Dat_hdl make_window(const char *ident, const char *title, int16_t left = 30, int16_t right = 374,
                               int16_t top = 50, int16_t bottom = 205) {
        Dat_hdl w = dat__new(sizeof(Jux_Window), DAT_MARK_DATA, 0);
        if (!w) return 0;
        Dat_hdl made = _N_Window(w, 0, jux_application.data->window_group, ident, 1, title, 0, 0, 0, 8, 0, 1,
                                 jux_application.data->preset[3], 0, left, right, top, bottom);
        return made ? w : 0;
    }

    Dat_hdl app_ = 0;
    char cmdline_[1] = {0};
};

}  // namespace my_test
