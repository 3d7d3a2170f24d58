// The X11 backend under Xvfb: platform-demo's snapshot, and clicks and keys
// sent with xdotool.  Each test starts its own Xvfb on a free display and
// skips only when Xvfb (or xdotool) is not installed.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

// Asks the X window of that title to close as a window manager does
// (backend_x11_test_close.cpp: Xlib's names collide with the test framework's).
bool send_delete_window(const std::string &display, const std::string &title);
bool x_window_titled(const std::string &display, const std::string &title);
bool destroy_x_window(const std::string &display, const std::string &title);
// Besides moving the focus it installs, for the whole process, an Xlib error handler that ignores
// errors; with the default handler an error such as focusing a window that is not viewable would
// end the test program.
bool focus_x_window(const std::string &display, const std::string &title);
// Fills w, h and px only when it returns true. Pixels lie row by row, at index y * w + x, with the
// top byte masked off, so white reads 0xFFFFFF and black 0.
bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;

class X11 : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        demo_ = demo();
    }
    std::string demo_;
};

TEST_F(X11, DemoWritesItsSnapshotThroughTheX11Backend) {
    std::string png = dir_ + "/demo.png";
    std::string out;
    int st = kalmic::testing::run(demo_ + " --snapshot " + png + " 2>&1", &out);
    EXPECT_EQ(st, 0) << out;
    std::string bytes = kalmic::testing::read_file(png);
    // Must stop the test when it fails, since substr(1, 3) throws on an empty string. A PNG file
    // begins with one non-text byte and then the letters PNG, hence the offset 1.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(X11, ClicksAndKeysFromXdotoolReachTheWindows) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string log = dir_ + "/events.txt";
    pid_t demo = spawn({demo_}, log);
    ASSERT_NE(demo, 0);
    std::string out;
    // With --sync xdotool blocks until a visible window has exactly this title, the ^ and $
    // keeping out longer ones; timeout turns a window that never appears into a nonzero status
    // after 20 seconds.
    int found = kalmic::testing::run(
        "timeout 20 xdotool search --sync --onlyvisible --name '^Shapes$' >/dev/null 2>&1");
    ASSERT_EQ(found, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // (100,120) lies in the client of "Shapes" (client origin 44,63)
    EXPECT_EQ(kalmic::testing::run("xdotool mousemove 100 120 click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(kalmic::testing::run("xdotool key a"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(kalmic::testing::run("xdotool key q"), 0);
    int st = wait_for(demo, 10000);
    EXPECT_EQ(st, 0);
    std::string events = kalmic::testing::read_file(log);
    // The log gives client coordinates: 100 - 44 = 56 and 120 - 63 = 57. The two lines below look
    // for character codes, 97 for a and 113 for q.
    EXPECT_NE(events.find("click shapes 56 57"), std::string::npos) << events;
    EXPECT_NE(events.find("char shapes 97"), std::string::npos) << events;
    EXPECT_NE(events.find("char shapes 113"), std::string::npos) << events;
}


TEST_F(X11, ClosingTheXWindowSendsCloseToTheMainWindow) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string log = dir_ + "/events.txt";
    pid_t demo = spawn({demo_}, log);
    ASSERT_NE(demo, 0);
    ASSERT_EQ(kalmic::testing::run(
                  "timeout 20 xdotool search --sync --onlyvisible --name '^Shapes$' >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(send_delete_window(display_, "Shapes"));
    EXPECT_EQ(wait_for(demo, 10000), 0);
    std::string events = kalmic::testing::read_file(log);
    EXPECT_NE(events.find("close shapes"), std::string::npos) << events;  // the main window
}

// ---- The screen's window: its size, title, focus and end ----

TEST_F(X11, ResizingTheXWindowResizesTheScreenAndLeavesNoBlackArea) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string log = dir_ + "/events.txt";
    // The child takes its environment at the start, so the variable is set just around spawn. It
    // is removed before the first ASSERT can leave the test, and the second copy started below
    // does not see it.
    setenv("KALMIC_SHOW", "maximized", 1);
    pid_t demo = spawn({demo_}, log);
    unsetenv("KALMIC_SHOW");
    ASSERT_NE(demo, 0);
    std::string id;
    ASSERT_EQ(kalmic::testing::run("timeout 20 xdotool search --sync --onlyvisible --name '^Shapes$' 2>/dev/null",
                                   &id),
              0);
    id = id.substr(0, id.find('\n'));
    EXPECT_TRUE(x11_test::wait_for_line(log, "size shapes 1024 ", 5000)) << kalmic::testing::read_file(log);
    EXPECT_EQ(kalmic::testing::run("xdotool windowsize " + id + " 1200 900"), 0);
    // the maximized main window takes the new screen, and the program says so
    EXPECT_TRUE(x11_test::wait_for_line(log, "size shapes 1200 ", 5000)) << kalmic::testing::read_file(log);
    std::string events = kalmic::testing::read_file(log);
    EXPECT_NE(events.find("screen 1200 900"), std::string::npos) << events;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(grab_x_window(display_, "Shapes", &w, &h, &px));
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 900);
    // the part the screen gained shows the maximized window's white client
    int black = 0, white = 0;
    // Starts just right of the old width of 1024 and scans 170 columns by 120 rows (1200 - 1030 by
    // 900 - 780), which is 20400 pixels. None may be black and more than 10000 must be white,
    // which leaves room for other things drawn there.
    for (int y = 780; y < h; ++y)
        for (int x = 1030; x < w; ++x) {
            uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
            black += p == 0;
            white += p == 0xFFFFFF;
        }
    EXPECT_EQ(black, 0);
    EXPECT_GT(white, 100 * 100);
    // a second copy of the program sees the first and ends at once
    std::string out2 = dir_ + "/second.txt";
    pid_t second = spawn({demo_}, out2);
    EXPECT_EQ(wait_for(second, 10000), 0);
    EXPECT_EQ(kalmic::testing::read_file(out2), "previous instance\n");
    EXPECT_TRUE(send_delete_window(display_, "Shapes"));
    EXPECT_EQ(wait_for(demo, 10000), 0);
}

// Answers WM_CLOSE by quitting with code 5 instead of passing it to DefWindowProc, which on
// Windows destroys the window. The 5 comes back as wParam of WM_QUIT, so a test can tell that the
// quit came through here.
win::LRESULT closing_proc(win::HWND h, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    if (m == win::WM_CLOSE) {
        win::PostQuitMessage(5);
        return 0;
    }
    return win::DefWindowProc(h, m, wp, lp);
}

// Runs the message loop until WM_QUIT or ms; true at WM_QUIT.
bool loop_until_quit(int ms, win::MSG *m) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // PeekMessage returns at once when the queue is empty, so the deadline is looked at again
        // after each 10 ms sleep; GetMessage would block past it. On true, m still holds WM_QUIT
        // for the caller to read its wParam.
        while (win::PeekMessage(m, 0, 0, 0, win::PM_REMOVE)) {
            if (m->message == win::WM_QUIT) return true;
            win::TranslateMessage(m);
            win::DispatchMessage(m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Runs the message loop until cond holds or ms passed.
bool loop_until(int ms, const std::function<bool()> &cond) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    win::MSG m{};
    while (std::chrono::steady_clock::now() < until) {
        while (win::PeekMessage(&m, 0, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&m);
            win::DispatchMessage(&m);
        }
        // Checked only once the queue is drained, so the condition sees the effect of the messages
        // handled so far. It is asked once more after the deadline, in case it came true during
        // the last sleep.
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

TEST_F(X11, TheTitleFollowsTheMainWindowAndTheFocusActivatesTheProgram) {
    using namespace win;
    host::start();
    ASSERT_EQ(host::backend(), host::Backend::x11);
    WNDCLASS wc{};
    wc.lpfnWndProc = closing_proc;
    wc.lpszClassName = "Main";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND h = CreateWindow("Main", "One", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(loop_until(5000, [&] { return x_window_titled(display_, "One"); }));
    SetWindowText(h, "Two - project.kmp");
    EXPECT_TRUE(loop_until(5000, [&] { return x_window_titled(display_, "Two - project.kmp"); }));
    // the focus goes to the program's window, then away, then back
    host::log_messages(true);
    ASSERT_TRUE(focus_x_window(display_, "Two - project.kmp"));
    loop_until(300, [] { return false; });
    EXPECT_EQ(GetActiveWindow(), h);
    ASSERT_TRUE(focus_x_window(display_, ""));
    EXPECT_TRUE(loop_until(5000, [] { return GetActiveWindow() == 0; }));
    EXPECT_EQ(GetFocus(), 0);
    bool deactivated = false, toldApp = false;
    for (const host::LoggedMsg &lm : host::message_log()) {
        if (lm.hwnd == h && lm.message == WM_ACTIVATE && lm.wParam == WA_INACTIVE) deactivated = true;
        if (lm.hwnd == h && lm.message == WM_ACTIVATEAPP && lm.wParam == FALSE) toldApp = true;
    }
    EXPECT_TRUE(deactivated);
    EXPECT_TRUE(toldApp);
    ASSERT_TRUE(focus_x_window(display_, "Two - project.kmp"));
    EXPECT_TRUE(loop_until(5000, [&] { return GetActiveWindow() == h; }));
    EXPECT_EQ(GetFocus(), h);
    // a window destroyed by another client ends the program through WM_CLOSE
    ASSERT_TRUE(destroy_x_window(display_, "Two - project.kmp"));
    MSG m{};
    // The path checked is X destroy, WM_CLOSE, closing_proc, PostQuitMessage(5), WM_QUIT; the 5
    // shows that the close went through the window's procedure.
    EXPECT_TRUE(loop_until_quit(10000, &m));
    EXPECT_EQ(m.wParam, 5);
    host::shutdown();
}

// ---- The built-in controls under X with xdotool (platform-ctl-probe) ----

// Waits until the probe's output holds a line beginning with `prefix`;
// returns that line ("" after ms).
std::string wait_line(const std::string &file, const std::string &prefix, int ms = 10000) {
    // Polls every 20 ms, so the default of 10000 gives 500 reads and 100 gives 5; less than 20
    // gives none and returns the empty string at once.
    for (int i = 0; i < ms / 20; ++i) {
        std::string out = kalmic::testing::read_file(file);
        // The newline in front makes the prefix match only at the start of a line, and rfind takes
        // the latest such line. The file's first line has no newline before it and is compared
        // separately; a match there wins.
        size_t at = out.rfind("\n" + prefix);
        if (out.compare(0, prefix.size(), prefix) == 0)
            at = 0;
        else if (at != std::string::npos)
            ++at;
        if (at != std::string::npos) {
            // A line without its newline may be half written, so it is read again on the next
            // round.
            size_t end = out.find('\n', at);
            if (end != std::string::npos) return out.substr(at, end - at);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

// Skips the label and reads two numbers: "bar 40 60" gives {40, 60}. An empty line, as wait_line
// returns on a timeout, leaves {-1, -1}, which start() checks for on the bar.
std::pair<int, int> origin(const std::string &line) {
    int x = -1, y = -1;
    sscanf(line.c_str(), "%*s %d %d", &x, &y);
    return {x, y};
}

int xdo(const std::string &args) { return kalmic::testing::run("xdotool " + args + " >/dev/null 2>&1"); }

class X11Controls : public X11 {
protected:
    void SetUp() override {
        X11::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        probe_ = plat_test::bin_dir() + "/platform-ctl-probe";
        out_ = dir_ + "/probe.txt";
    }
    void TearDown() override {
        // Still set when a test ended before close_with_alt_f4() cleared it. The probe is then
        // killed and reaped before the base takes the rest down.
        if (pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        X11::TearDown();
    }
    // Starts the probe and waits for its X window.
    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), probe_);
        pid_ = spawn(args, out_);
        ASSERT_NE(pid_, 0);
        ASSERT_EQ(kalmic::testing::run(
                      "timeout 20 xdotool search --sync --onlyvisible --name '^Probe$' >/dev/null 2>&1"),
                  0);
        bar_ = origin(wait_line(out_, "bar "));
        edit_ = origin(wait_line(out_, "edit "));
        ASSERT_GE(bar_.first, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Alt+F4 ends the probe: WM_CLOSE, then status 0.
    void close_with_alt_f4() {
        EXPECT_EQ(xdo("mousemove 300 300 key alt+F4"), 0);
        int st = wait_for(pid_, 10000);
        // Tells TearDown that the probe is done with, so it does not signal a process number that
        // may since have been given to another.
        pid_ = 0;
        EXPECT_EQ(st, 0);
        EXPECT_EQ(wait_line(out_, "close", 100), "close") << kalmic::testing::read_file(out_);
    }
    std::string at(std::pair<int, int> o, int dx, int dy) {
        return std::to_string(o.first + dx) + " " + std::to_string(o.second + dy);
    }
    std::string probe_, out_;
    pid_t pid_ = 0;
    std::pair<int, int> bar_, edit_;
};

TEST_F(X11Controls, AThumbDragPrintsItsScrollCodesAndAltF4Closes) {
    start();
    // the thumb (position 50 of 0..100) lies at 100..116 of the bar
    std::string cmd = "mousemove " + at(bar_, 8, 108) + " mousedown 1";
    // Four moves of 10 pixels from the thumb's middle, 108, down to 148. The whole drag is one
    // xdotool command, and the pauses let the probe see the steps rather than a single jump.
    for (int dy = 10; dy <= 40; dy += 10) cmd += " sleep 0.05 mousemove " + at(bar_, 8, 108 + dy);
    cmd += " sleep 0.05 mouseup 1";
    EXPECT_EQ(xdo(cmd), 0);
    EXPECT_EQ(wait_line(out_, "vscroll SB_ENDSCROLL"), "vscroll SB_ENDSCROLL 0")
        << kalmic::testing::read_file(out_);
    std::string out = kalmic::testing::read_file(out_);
    // The bar advances about 0.6 positions per pixel: 10 pixels take it from 50 to 56, 40 pixels
    // to 74.
    EXPECT_NE(out.find("vscroll SB_THUMBTRACK 56\n"), std::string::npos) << out;
    // One search string for three lines, so they must follow each other directly: last track,
    // final position, end.
    EXPECT_NE(out.find("vscroll SB_THUMBTRACK 74\nvscroll SB_THUMBPOSITION 74\nvscroll SB_ENDSCROLL 0\n"),
              std::string::npos)
        << out;
    close_with_alt_f4();
}

TEST_F(X11Controls, AClickIntoTheEditAndTypedTextReachIt) {
    start();
    EXPECT_EQ(xdo("mousemove " + at(edit_, 20, 10) + " click 1"), 0);
    EXPECT_EQ(wait_line(out_, "EN_SETFOCUS"), "EN_SETFOCUS");
    EXPECT_EQ(xdo("type --delay 30 hello"), 0);
    EXPECT_EQ(wait_line(out_, "text hello"), "text hello") << kalmic::testing::read_file(out_);
    std::string out = kalmic::testing::read_file(out_);
    size_t first = out.find("EN_SETFOCUS");
    EXPECT_EQ(out.find("EN_SETFOCUS", first + 1), std::string::npos) << out;
    close_with_alt_f4();
}

TEST_F(X11Controls, ReturnAnswersTheBoxTheProgramOpened) {
    start({"--box"});
    EXPECT_EQ(wait_line(out_, "box-open"), "box-open");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(xdo("mousemove 300 300 key Return"), 0);
    // The space in the prefix keeps box-open from matching. 6 is IDYES, so Return picked Yes.
    EXPECT_EQ(wait_line(out_, "box "), "box 6") << kalmic::testing::read_file(out_);
    close_with_alt_f4();
}

// A window that never validates (its WM_PAINT draws nothing and leaves the
// region) keeps WM_PAINT coming, as on Windows; the X11 events must still be
// read meanwhile, so the window manager's close request arrives as WM_CLOSE.
win::LRESULT refusing_proc(win::HWND h, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    if (m == win::WM_PAINT) return 0;
    if (m == win::WM_CLOSE) {
        win::PostQuitMessage(7);
        return 0;
    }
    return win::DefWindowProc(h, m, wp, lp);
}

TEST_F(X11, EventsArriveWhileAWindowKeepsRefusingItsPaint) {
    using namespace win;
    host::start();
    ASSERT_EQ(host::backend(), host::Backend::x11);
    WNDCLASS wc{};
    wc.lpfnWndProc = refusing_proc;
    wc.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND h = CreateWindow("Refusing", "r", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    MSG m{};
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);  // the X window comes up
    bool sent = false;
    // Up to 200 tries 10 ms apart, about 2 seconds, ending at the first that finds the window. No
    // messages are pumped meanwhile, so the request is still unread when the paint below is made
    // pending.
    for (int i = 0; i < 200 && !(sent = send_delete_window(display_, "r")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(sent);
    InvalidateRect(h, nullptr, FALSE);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int paints = 0;
    bool quit = false;
    while (std::chrono::steady_clock::now() < until) {
        // GetMessage returns 0 only for WM_QUIT, and m then carries the exit code 7. The refused
        // paint keeps it supplied with messages, so it does not block and the deadline is reached
        // even if the close never comes.
        if (!GetMessage(&m, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (m.message == WM_PAINT) ++paints;
        DispatchMessage(&m);
    }
    EXPECT_TRUE(quit) << "the close request never arrived";
    EXPECT_EQ(m.wParam, 7);
    // Shows that the close request really had to compete with paints.
    EXPECT_GT(paints, 0);
    host::shutdown();
}

}  // namespace
