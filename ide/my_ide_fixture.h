// The IDE in-process on the headless screen: WinMain's steps before the
// event loop in a fresh folder, the platform's pump, and WinMain's steps
// after it.  Each test case runs in a process of its own.
#pragma once

#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "kalmic_testing.h"
#include "my_ide.h"

#include "dbg.h"
#include "obj.h"
#include "win/host.h"
#include "win/windows.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace my_test {

class IdeTest : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("KALMIC_HEADLESS", "1", 1);
        win::host::start_headless(1024, 768);
        // Boxes are answered (OK, or No for a question) and recorded.
        win::host::set_box_responder([](const win::host::BoxRecord &b) {
            return (int16_t)((b.style & 0xF) == win::MB_YESNO ? win::IDNO : win::IDOK);
        });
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
