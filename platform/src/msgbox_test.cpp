// MessageBox: the answers of keys and clicks for each style, scripting and
// the log, modality, WM_QUIT, and boxes that can get no answer.
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// MessageBox does not return until it is answered, so the tests act in one of two ways: they queue
// keys or answers before the call, or install a responder, which runs while the box is up.
class MsgBox : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        main = make_window("Main", 20, 20, 300, 200);
    }
    HWND main = 0;
};

// The boxes of the class library, each with Enter, Escape, Y and N typed
// before it opens (0: the key does nothing, and with no more input the
// box ends without an answer).
TEST_F(MsgBox, EachStyleAnswersEnterEscapeYAndNAsWindowsDoes) {
    // The styles are written as the raw numbers. 0x131 is type 1 (OK and Cancel), icon 0x30 and
    // default 0x100 (the second button), so Enter gives IDCANCEL.
    struct Case {
        const char *name;
        UINT style;
        int16_t enter, escape, y, n;
    } cases[] = {
        {"info", 0x40, IDOK, IDOK, 0, 0},
        {"warning", 0x30, IDOK, IDOK, 0, 0},
        {"error", 0x10, IDOK, IDOK, 0, 0},
        {"warning ok cancel", 0x131, IDCANCEL, IDCANCEL, 0, 0},
        {"question yes no", 0x24, IDYES, 0, IDYES, IDNO},
        {"question yes no, no default", 0x124, IDNO, 0, IDYES, IDNO},
        {"question ok cancel", 0x121, IDCANCEL, IDCANCEL, 0, 0},
        {"question yes no cancel", 0x23, IDYES, IDCANCEL, IDYES, IDNO},
        {"question yes no cancel, cancel default", 0x223, IDCANCEL, IDCANCEL, IDYES, IDNO},
    };
    // Both halves are needed: Enter and Escape act through the virtual key in WM_KEYDOWN, while Y
    // and N answer only through the character in WM_CHAR.
    struct Key {
        WPARAM vk;
        char ch;
    } keys[] = {{VK_RETURN, '\r'}, {VK_ESCAPE, 27}, {'Y', 'y'}, {'N', 'n'}};
    for (const Case &c : cases) {
        int16_t want[] = {c.enter, c.escape, c.y, c.n};
        for (int k = 0; k < 4; ++k) {
            host::key_press(keys[k].vk, keys[k].ch);
            testing::internal::CaptureStderr();
            int16_t got = MessageBox(main, "text", "Caption", c.style | MB_TASKMODAL);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(got, want[k]) << c.name << ", key " << k;
            // The box writes to stderr when it ends unanswered, so the output must be empty
            // exactly where an answer is expected.
            EXPECT_EQ(err.empty(), want[k] != 0) << c.name << ", key " << k << ": " << err;
            // Removes what is left of the key's input so that it cannot reach the next box.
            host::pump_until_idle();
        }
    }
}

TEST_F(MsgBox, TheLogHoldsOwnerCaptionTextStyleAndAnswer) {
    host::queue_box_answer(IDNO);
    EXPECT_EQ(MessageBox(0, "Continue ?", "ZEB", MB_YESNO | MB_TASKMODAL), IDNO);
    // The queued answer was used up by the first box, so this one decides the second. It runs
    // after the box is shown and before its loop starts, which is why the window is already
    // visible and active.
    host::set_box_responder([](const host::BoxRecord &r) {
        EXPECT_TRUE(IsWindow(r.box));
        EXPECT_TRUE(IsWindowVisible(r.box));
        EXPECT_EQ(GetActiveWindow(), r.box);
        char cap[32];
        GetWindowText(r.box, cap, sizeof cap);
        EXPECT_STREQ(cap, "Question");
        return r.text == "Save?" ? IDYES : IDNO;
    });
    EXPECT_EQ(MessageBox(main, "Save?", "Question", MB_YESNO | MB_ICONQUESTION), IDYES);
    const auto &log = host::box_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].owner, 0);
    EXPECT_EQ(log[0].caption, "ZEB");
    EXPECT_EQ(log[0].text, "Continue ?");
    EXPECT_EQ(log[0].style, UINT(MB_YESNO | MB_TASKMODAL));
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[1].owner, main);
    EXPECT_EQ(log[1].caption, "Question");
    EXPECT_EQ(log[1].answer, IDYES);
    // The handle is set only while the box is up and reset to 0 at the end.
    EXPECT_EQ(log[1].box, 0);  // gone
    host::clear_box_log();
    EXPECT_TRUE(host::box_log().empty());
}

TEST_F(MsgBox, ClicksOnAButtonAnswerAndAPressMovedOffDoesNot) {
    // The responder only queues mouse input and returns 0, which is no answer; the box's own loop
    // then handles the clicks as it would a user's.
    host::set_box_responder([](const host::BoxRecord &r) {
        RECT no = host::box_button_rect(r.box, IDNO);
        RECT yes = host::box_button_rect(r.box, IDYES);
        EXPECT_FALSE(IsRectEmpty(&no));
        RECT cancel = host::box_button_rect(r.box, IDCANCEL);
        EXPECT_TRUE(IsRectEmpty(&cancel));
        // pressed on Yes, let go beside it: nothing; then a click on No
        host::mouse_move(int16_t(yes.left + 5), int16_t(yes.top + 5));
        host::mouse_down(int16_t(yes.left + 5), int16_t(yes.top + 5));
        // Twenty pixels left of Yes is off the button. The captured mouse still brings the release
        // to the box, which drops the press without answering.
        host::mouse_up(int16_t(yes.left - 20), int16_t(yes.top + 5));
        host::click(int16_t(no.left + 5), int16_t(no.top + 5));
        return int16_t(0);
    });
    EXPECT_EQ(MessageBox(main, "Sure?", "Question", MB_YESNO), IDNO);
}

TEST_F(MsgBox, TabMovesTheDefaultAndAltWithTheLetterAnswers) {
    // Tab moves the focus from Yes, index 0, to No, index 1, and Enter answers with the focused
    // button.
    host::key_press(VK_TAB, '\t');
    host::key_press(VK_RETURN, '\r');
    EXPECT_EQ(MessageBox(main, "t", "c", MB_YESNO), IDNO);
    // With Alt held the letter arrives as WM_SYSCHAR instead of WM_CHAR, so this covers the other
    // path to the mnemonics.
    host::key_down(VK_MENU);
    host::key_press('R', 'r');
    host::key_up(VK_MENU);
    EXPECT_EQ(MessageBox(main, "t", "c", MB_ABORTRETRYIGNORE), IDRETRY);
    // Alt+F4 is the close command: Cancel where there is one
    host::key_down(VK_MENU);
    host::key_press(VK_F4);
    host::key_up(VK_MENU);
    EXPECT_EQ(MessageBox(main, "t", "c", MB_RETRYCANCEL), IDCANCEL);
    // The close command must end at the box and leave its owner alone.
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(MsgBox, TaskModalDisablesTheTasksWindowsAndEnablesExactlyThose) {
    HWND other = make_window("Other", 200, 200, 200, 150);
    HWND off = make_window("Off", 250, 250, 100, 100);
    // Disabled beforehand, so the box must neither list it nor enable it at the end.
    EnableWindow(off, FALSE);
    // Starts as true so that the checks for false fail if the responder never runs.
    bool during[3] = {true, true, true};
    host::set_box_responder([&](const host::BoxRecord &) {
        during[0] = IsWindowEnabled(main);
        during[1] = IsWindowEnabled(other);
        during[2] = IsWindowEnabled(off);
        return int16_t(IDOK);
    });
    EXPECT_EQ(MessageBox(0, "t", "c", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(during[0]);
    EXPECT_FALSE(during[1]);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(off));
    // application modal: the owner alone
    MessageBox(other, "t", "c", MB_OK);
    EXPECT_TRUE(during[0]);
    EXPECT_FALSE(during[1]);
    EXPECT_TRUE(IsWindowEnabled(other));
    // without an owner nothing is disabled
    MessageBox(0, "t", "c", MB_OK);
    EXPECT_TRUE(during[0] && during[1]);
}

TEST_F(MsgBox, AQuitEndsTheBoxAndIsPostedAgainAndMessagesToNoWindowWait) {
    // Posted before the box opens, so the box's loop is the first to meet it and has to set it
    // aside rather than lose it.
    PostMessage(0, WM_USER + 5, 1, 2);
    host::set_box_responder([](const host::BoxRecord &) {
        PostQuitMessage(3);
        return int16_t(0);
    });
    // A quit is no answer, so the result is 0, yet the disabled windows must be enabled again.
    EXPECT_EQ(MessageBox(main, "t", "c", MB_YESNO | MB_TASKMODAL), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1);
    // GetMessage returns FALSE for WM_QUIT; the code 3 must have survived being taken out and
    // posted again.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(MsgBox, ABoxThatCanGetNoAnswerReturnsAtOnceAndSaysSo) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(main, "Nobody answers", "Lonely", MB_YESNO), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Lonely\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"Nobody answers\""), std::string::npos) << err;
    // a timer alone keeps no box waiting for ever
    SetTimer(main, 1, 1000, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(main, "t", "Timer", MB_OK), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Timer\""), std::string::npos) << err;
    // a scripted answer that is no button of the box is not taken
    host::queue_box_answer(IDYES);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(main, "t", "Wrong", MB_OK), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no button"), std::string::npos) << err;
}

TEST_F(MsgBox, NullCaptionIsErrorAndNullTextIsEmpty) {
    host::queue_box_answer(IDOK);
    // 0x7777 stands for a handle that is no window.
    EXPECT_EQ(MessageBox(0x7777, nullptr, nullptr, MB_OK), IDOK);
    const auto &log = host::box_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Error");
    EXPECT_EQ(log[0].text, "");
    EXPECT_EQ(log[0].owner, 0);  // a stale owner counts as none
}

TEST_F(MsgBox, TheBoxShowsItsIconTextAndMarkedDefaultButton) {
    int32_t red = 0, blackInYes = 0, blackInNo = 0;
    host::set_box_responder([&](const host::BoxRecord &r) {
        RECT wr;
        GetWindowRect(r.box, &wr);
        red = host::count_color(wr, RGB(255, 0, 0));
        RECT yes = host::box_button_rect(r.box, IDYES), no = host::box_button_rect(r.box, IDNO);
        blackInYes = host::count_color(yes, RGB(0, 0, 0));
        blackInNo = host::count_color(no, RGB(0, 0, 0));
        return int16_t(IDYES);
    });
    MessageBox(main, "Stop", "Error", MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2);
    // A disc 32 pixels across covers about 800 pixels, and the white cross takes away fewer than
    // 100, so 300 leaves ample room.
    EXPECT_GT(red, 300);               // the stop sign
    // Both buttons have the same size, so the inner outline tells them apart: in a button of 64 by
    // 24 it runs around 62 by 22 and adds 164 black pixels.
    EXPECT_GT(blackInNo, blackInYes);  // No, the default, has the second outline
}

}  // namespace
