// The application's hooks: an application defines only the ones it needs;
// the library's defaults stand for the others.
#include "jux_hooks.h"

#include "win/host.h"
#include "win/windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// This program's own key hook replaces the library's default.
static int key_calls = 0;
extern "C" int16_t JuxMsgKey_(Dat_hdl, int16_t, int16_t, int16_t *used) {
    ++key_calls;
    *used = 1;
    return 0;
}

TEST(JuxHooks, TheApplicationsHookReplacesTheDefault) {
    int16_t used = 0;
    EXPECT_EQ(JuxMsgKey_(1, 0x1F4, 0, &used), 0);
    EXPECT_EQ(key_calls, 1);
    EXPECT_EQ(used, 1);
}

TEST(JuxHooks, DefaultsHaveNothingToDoAndSucceed) {
    Jux_bounds b = {0, 1, 0, 1};
    Jux_printjob job = {};
    const int16_t results[] = {
        JuxFileNew_(),
        JuxFileClose_(),
        JuxMsgMenu_(0, 0, 0),
        JuxMsgControl_(0, 0, "s", "state", 0, 0),
        JuxMsgMouse_(0, 0, 1, 2),
        JuxMsgMouseMove_(0, 0, 1, 2),
        JuxMsgToolBarHit_(0, 0, 1, 2),
        JuxMsgUpdate_(0),
        JuxMsgUpdateCtrl_(0),
        JuxMsgActivate_(0, 1),
        JuxMsgResize_(0, 1),
        JuxMsgTimer_(0, 0, "t", 1),
        JuxMsgDblClick_(0, 0, 0, 0),
        JuxMsgDraw_(0, 0, b, 0),
        JuxMsgStateChanged_(0, 0, 0, 0, 0),
        JuxMsgMouseDrag_(0, 0, 0, 0, 0, 0, 0, 0, 0),
        JuxMsgMouseUpDrag_(0, 1, 0),
        JuxMsgPictOfTfHit_(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "down"),
        JuxMsgDrawTextFieldSpecial_(0, "%#xx"),
        JuxUserBreak_(),
        JuxScalePrinterFont_(0, 0, &job),
        JuxSetupToolBar_(0),
        JuxSetupInfoPanel_(0),
        JuxCreateDocOwner_(0),
        JuxOpenWindows_(0),
        MyUpdate(0),
        JuxLoadDoc(0, 0),
        jux_users_gc_(0),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) EXPECT_EQ(results[i], 1) << "hook " << i;
    char buffer[8] = "x";
    EXPECT_EQ(jux_users_trace_(buffer), 1);
    EXPECT_EQ(buffer[0], 0);
}

// The quit default clears the no-quit flag and posts the quit message
// with the exit code 0.
TEST(JuxHooks, QuitDefaultQuits) {
    win::host::start_headless(320, 240);
    Jux_Application app = {};
    app.no_quit = 1;
    jux_application.data = &app;
    EXPECT_EQ(JuxFileQuit_(), 1);
    EXPECT_EQ(app.no_quit, 0);
    win::MSG msg = {};
    ASSERT_TRUE(win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_QUIT);
    EXPECT_EQ(msg.wParam, 0);
    jux_application.data = nullptr;
    win::host::shutdown();
}

// The hooks this program serves by the defaults: not its own key hook (nor
// what the test doubles define), the others by name, once each.
TEST(JuxHooks, TheDefaultsInUseAreNamed) {
    const char *names[40] = {};
    int16_t n = jux_default_hooks_(names, 40);
    ASSERT_GT(n, 20);
    ASSERT_LE(n, 31);
    std::set<std::string> seen;
    for (int16_t i = 0; i < n; ++i) seen.insert(names[i]);
    EXPECT_EQ(seen.size(), (size_t)n);
    EXPECT_FALSE(seen.count("JuxMsgKey_"));
    EXPECT_TRUE(seen.count("JuxFileNew_"));
    EXPECT_TRUE(seen.count("JuxOpenWindows_"));
    // A short array takes the first names; the count stays.
    const char *two[2] = {};
    EXPECT_EQ(jux_default_hooks_(two, 2), n);
    EXPECT_STREQ(two[0], names[0]);
    EXPECT_STREQ(two[1], names[1]);
    EXPECT_EQ(jux_default_hooks_(nullptr, 0), n);
}
