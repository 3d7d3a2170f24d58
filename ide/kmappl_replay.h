// The IDE on the headless screen, started as a test replays what a user
// did under Xvfb: in a folder (drive C: of the file dialogs), with File
// New's main window, then File > Open... of Airport.KMP by a click on
// File, one on Open..., the name typed into the dialog and Return.
#ifndef KALMIC_KMAPPL_REPLAY_H
#define KALMIC_KMAPPL_REPLAY_H

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "jux_hooks.h"
#include "kalmic_testing.h"
#include "my_ide.h"
#include "win/host.h"
#include "win/windows.h"

namespace kmappl_replay {

// Where File and its Open... item are on the screen.
struct FileMenu {
    int file_x, bar_y, open_x, open_y;
};

// *app is the application object for my_shutdown_ (0 when the start
// failed).
inline ::testing::AssertionResult start_and_open(const std::string &folder, int16_t w, int16_t h, const FileMenu &at,
                                                 Dat_hdl *app) {
    *app = 0;
    if (chdir(folder.c_str()) != 0) return ::testing::AssertionFailure() << "cannot enter " << folder;
    setenv("KALMIC_DRIVE_C", folder.c_str(), 1);
    win::host::start_headless(w, h);
    char cmd[1] = {0};
    *app = my_startup_(1, 0, cmd, 1);
    if (!*app) return ::testing::AssertionFailure() << kalmic::testing::read_file(folder + "/dbgout.txt");
    if (JuxFileNew_() != 1) return ::testing::AssertionFailure() << "File New failed";
    win::host::pump_until_idle();
    bool typed = false;
    win::host::set_dialog_idle([&](win::HWND) {
        if (typed) return;
        typed = true;
        win::host::type_text("Airport.KMP");
        win::host::key_press(win::VK_RETURN, '\r');
    });
    win::host::click(at.file_x, at.bar_y);
    win::host::click(at.open_x, at.open_y);
    win::host::pump_until_idle();
    win::host::set_dialog_idle(nullptr);
    if (!typed) return ::testing::AssertionFailure() << "the open dialog did not come up";
    return ::testing::AssertionSuccess();
}

}  // namespace kmappl_replay

#endif
