// The signal to the debugger's window through the platform layer (headless).

#include <gtest/gtest.h>

#include <string>

#include "kalmic.h"
#include "kalmic_testing.h"
#include "win/host.h"
#include "win/windows.h"
#include "zeb_win.h"

namespace {

// Runs real breaks against the platform layer without a screen and looks at what reaches its
// message queues and message boxes. Each test installs the platform host, either with its own
// answering function or with the layer's box, and then calls zeb__run. The posted message is taken
// from the queue afterwards, and the answer shows in ZebActive. Box answers must be queued before
// the break that uses them.
std::string asked;
int16_t answer_no(const char *text, const char *caption, uint16_t flags) {
    asked = std::string(text) + "|" + caption + "|" + std::to_string(flags);
    return 0;
}

class ZebWin : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The layer starts before the runtime and is shut down after it, so it is there for every
        // break.
        win::host::start_headless(640, 480);
        obj__config(1, 2);
        ASSERT_EQ(obj_initall_(), 1);
    }
    void TearDown() override {
        obj_uninitall_();
        win::host::shutdown();
        TempDirTest::TearDown();
    }
};

TEST_F(ZebWin, BreakPostsToTheDebuggerWindowWithTheActiveWindow) {
    win::WNDCLASS wc = {};
    wc.lpfnWndProc = win::DefWindowProc;
    wc.lpszClassName = "Zeb-Class";
    ASSERT_NE(win::RegisterClass(&wc), 0);
    wc.lpszClassName = "App";
    ASSERT_NE(win::RegisterClass(&wc), 0);
    win::HWND zeb = win::CreateWindow("Zeb-Class", "ZEB", win::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0,
                                      nullptr);
    win::HWND app = win::CreateWindow("App", "App", win::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(zeb && app);
    win::ShowWindow(app, win::SW_SHOW);
    // The program's window is made the active one, so that the handle in the message differs from
    // the window that receives it.
    win::SetActiveWindow(app);
    const win::HWND active = win::GetActiveWindow();
    ASSERT_NE(active, 0);
    zeb_use_platform(answer_no);
    zeb__run("main", "a.c", 3, 1, 0);
    win::MSG msg = {};
    // Both filter limits are 0x46F, so other messages waiting for the window cannot be mistaken
    // for the signal.
    ASSERT_TRUE(win::PeekMessage(&msg, zeb, 0x46F, 0x46F, win::PM_REMOVE));
    EXPECT_EQ(msg.hwnd, zeb);
    EXPECT_EQ(msg.wParam, 0);
    EXPECT_EQ((uint32_t)msg.lParam, (uint32_t)active);
    EXPECT_EQ(asked, "Continue ?|ZEB|" + std::to_string(0x2004));
    EXPECT_EQ(ZebActive, 0);
}

// Without a debugger window the message is posted all the same, to window
// 0, so it lands in the program's own queue.
TEST_F(ZebWin, TheQuestionIsAMessageBoxAndOnlyNoSwitchesOff) {
    zeb_use_platform(nullptr);
    // One queued answer serves one box; the second break below finds none.
    win::host::queue_box_answer(win::IDYES);
    zeb__run("main", "a.c", 3, 1, 0);
    EXPECT_EQ(ZebActive, 1);
    ::testing::internal::CaptureStderr();  // a box that gets no answer goes on
    zeb__run("main", "a.c", 3, 1, 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"ZEB\""), std::string::npos);
    EXPECT_EQ(ZebActive, 1);
    win::host::queue_box_answer(win::IDNO);
    zeb__run("main", "a.c", 3, 1, 2);
    EXPECT_EQ(ZebActive, 0);
    const auto &log = win::host::box_log();
    ASSERT_EQ(log.size(), 3u);
    for (const auto &b : log) {
        EXPECT_EQ(b.owner, 0);
        EXPECT_EQ(b.caption, "ZEB");
        EXPECT_EQ(b.text, "Continue ?");
        // The same value, 0x2004, that the test above sees as a number in its own answering
        // function.
        EXPECT_EQ(b.style, win::UINT(win::MB_YESNO | win::MB_TASKMODAL));
    }
    EXPECT_EQ(log[0].answer, win::IDYES);
    // An unanswered box is logged with 0, which is not IDNO, so the program went on.
    EXPECT_EQ(log[1].answer, 0);
    EXPECT_EQ(log[2].answer, win::IDNO);
}

TEST_F(ZebWin, NoDebuggerWindowIsNoErrorAndTheMessageIsStillPosted) {
    zeb_use_platform(nullptr);
    win::host::queue_box_answer(win::IDYES);
    zeb__run("main", "a.c", 3, 1, 0);
    EXPECT_EQ(ZebActive, 1);
    // No log file at all: the missing window was not reported as a failure.
    EXPECT_FALSE(kalmic::testing::exists(path("dbgout.txt")));
    win::MSG msg = {};
    ASSERT_TRUE(win::PeekMessage(&msg, 0, 0x46F, 0x46F, win::PM_REMOVE));
    EXPECT_EQ(msg.hwnd, 0);
    EXPECT_EQ(msg.wParam, 0);
    EXPECT_EQ((uint32_t)msg.lParam, (uint32_t)win::GetActiveWindow());
}

}  // namespace
