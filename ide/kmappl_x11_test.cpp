// kmappl under Xvfb, as a user drives it with xdotool: it starts in a
// fixture folder, File > Open... and the project's name typed into the
// dialog open the project (the window is found by its new title); the
// button pressed on the module pull-down opens its list, and what the display shows of the
// main window then equals, pixel for pixel, the headless screen after the
// same input given to the IDE in-process; File > Exit ends it
// with 0 and the project's header holds the window's place.  A second
// kmappl on the display ends at once with 0, with no window and no debug
// log.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "jux_controls.h"
#include "jux_event.h"
#include "jux_hooks.h"
#include "jux_props.h"
#include "kalmic_png.h"
#include "kalmic_testing.h"
#include "kmappl_replay.h"
#include "my_ide.h"
#include "win/host.h"
#include "win/windows.h"
#include "x11_testing.h"

bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;

// The main window lies at (30, 50): a frame of 4 and the caption of 19,
// then the menu bar from y = 73; File's title at x 44, its items 18 rows
// apart from y 101.
constexpr int kFileX = 44, kBarY = 82, kItemX = 54, kOpenY = 119, kExitY = 137;
// Where the display shows that a step has come: File's pop-up (white
// between its items, over the window's blue strip) and the open dialog's
// caption at the screen's top left (over the grey desktop).
constexpr int kPopupX = 110, kPopupY = 128, kDialogX = 100, kDialogY = 16;
constexpr uint32_t kMenuWhite = 0xFFFFFF, kCaptionBlue = 0x000080;

const char kFixture[] =
    "Kalm Project v2.5 'Update' :\n1:Update:cmdfile.999:Update All Modules\n"
    "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n";

// What the headless replay found: the main window's place on the screen,
// the point of the pull-down that opens its list while the button is held
// down, the window's title and whether the list opened.
struct Replay {
    win::RECT main{};
    win::POINT pull{};
    std::string title;
    int16_t list_open = 0;
};

// The IDE in-process on a headless screen of the X window's size, in a
// folder with the fixture: WinMain's start, File New, then the user's
// steps as input: the clicks on File and Open..., the name typed into the
// open dialog and Enter, the button pressed on the pull-down.  The screen's
// part under the main window goes to png then; the button let go, the
// layer is shut down again.
void replay(const std::string &folder, const std::string &png, Replay *r) {
    Dat_hdl app = 0;
    ASSERT_TRUE(kmappl_replay::start_and_open(folder, 1024, 768, {kFileX, kBarY, kItemX, kOpenY}, &app));
    Dat_hdl window = my_app.data->main_window;
    uint16_t hwnd = 0;
    ASSERT_EQ(JuxGetHwnd(window, &hwnd), 1);
    char title[128] = {};
    win::GetWindowText(hwnd, title, sizeof title);
    r->title = title;
    Dat_hdl button = 0, list = 0, shadow_colour = 0;
    int16_t shadow = 0;
    ASSERT_EQ(JuxGetInfoPopLBox(my_app.data->pulldown, &button, &list, &shadow, &shadow_colour), 1);
    Jux_bounds pb{};
    ASSERT_EQ(JuxGetBounds(button, &pb), 1);
    win::POINT p{(int16_t)((pb.left + pb.right) / 2), (int16_t)((pb.top + pb.bottom) / 2)};
    win::ClientToScreen(hwnd, &p);
    r->pull = p;
    win::host::mouse_move((int16_t)p.x, (int16_t)p.y);
    win::host::mouse_down((int16_t)p.x, (int16_t)p.y);
    win::host::pump_until_idle();
    ASSERT_EQ(JuxGetVisible(list, &r->list_open), 1);
    win::GetWindowRect(hwnd, &r->main);
    EXPECT_EQ(win::host::snapshot_png(png, r->main), 1);
    // Let go over the button: the list closes, nothing is chosen.
    win::host::mouse_up((int16_t)p.x, (int16_t)p.y);
    win::host::pump_until_idle();
    int16_t still = 1;
    ASSERT_EQ(JuxGetVisible(list, &still), 1);
    EXPECT_EQ(still, 0);
    EXPECT_STREQ(my_app.data->entry, "Update");
    EXPECT_EQ(my_shutdown_(app), 1);
    win::host::shutdown();
}

class Kmappl : public x11_test::XvfbTest {
protected:
    int xdo(const std::string &args) { return sh("xdotool " + args + " >/dev/null 2>&1"); }
    // Waits until the screen's X window has the title; boxes that the
    // start may show are answered with Return on the way.
    bool wait_title(const std::string &title, int ms, bool answer_boxes) {
        for (int t = 0; t < ms; t += 300) {
            if (sh("xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1") == 0) return true;
            if (answer_boxes) xdo("key Return");
            pause(300);
        }
        return false;
    }
    // Waits until the X window of the title shows the colour at (x, y)
    // (shown false: any other colour).
    bool wait_shown(const std::string &title, int x, int y, uint32_t rgb, int ms, bool shown = true) {
        for (int t = 0; t <= ms; t += 50) {
            int w = 0, h = 0;
            std::vector<uint32_t> px;
            if (grab_x_window(display_, title, &w, &h, &px) && x < w && y < h &&
                (px[size_t(y) * size_t(w) + size_t(x)] == rgb) == shown)
                return true;
            pause(50);
        }
        return false;
    }
    // A click on File's title, then, once its pop-up shows, on the item.
    void file_menu(const std::string &title, int item_y) {
        EXPECT_EQ(xdo("mousemove " + std::to_string(kFileX) + " " + std::to_string(kBarY) + " click 1"), 0);
        EXPECT_TRUE(wait_shown(title, kPopupX, kPopupY, kMenuWhite, 10000)) << "File's pop-up shows";
        EXPECT_EQ(xdo("mousemove " + std::to_string(kItemX) + " " + std::to_string(item_y) + " click 1"), 0);
    }
    std::string kmappl() const { return std::string(KMAPPL_BIN); }
};

TEST_F(Kmappl, OpensAProjectAndQuitsWithItsPlaceInTheHeader) {
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string project = dir_ + "/proj";
    ASSERT_EQ(mkdir(project.c_str(), 0755), 0);
    kalmic::testing::write_file(project + "/Airport.KMP", kFixture);
    // First the same steps headless, in-process, in a folder of their own.
    std::string again = dir_ + "/replay";
    ASSERT_EQ(mkdir(again.c_str(), 0755), 0);
    kalmic::testing::write_file(again + "/Airport.KMP", kFixture);
    Replay r;
    replay(again, dir_ + "/replay.png", &r);
    if (HasFatalFailure()) return;
    EXPECT_EQ(r.title, "Kalmic Compiler - Airport.KMP");
    EXPECT_EQ(r.list_open, 1) << "the click opens the pull-down's list";
    EXPECT_EQ(r.main.left, 30);
    EXPECT_EQ(r.main.top, 50);

    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("KALMIC_DRIVE_C", project.c_str(), 1);
    ASSERT_EQ(chdir(project.c_str()), 0);
    pid_t ide = spawn({kmappl()}, dir_ + "/kmappl.txt");
    ASSERT_NE(ide, 0);
    started_.push_back(ide);
    if (!wait_title("Kalmic Compiler", 20000, true)) {
        std::string names;
        sh("xdotool search --name '' getwindowname %@ 2>&1", &names);
        FAIL() << "no window on " << display_ << " (kmappl " << (waitpid(ide, nullptr, WNOHANG) == 0 ? "runs" : "ended")
               << "); windows: " << names << "; output: " << kalmic::testing::read_file(dir_ + "/kmappl.txt");
    }
    // painted: the menu bar right of its titles
    if (!wait_shown("Kalmic Compiler", 300, 80, kMenuWhite, 10000)) {
        grab("Kalmic Compiler", ::testing::TempDir() + "kmappl_start_" + std::to_string(getpid()) + ".png");
        FAIL() << "the main window is not painted: " << kalmic::testing::read_file(project + "/dbgout.txt");
    }

    // A second kmappl ends at once: no window, no log.
    std::string second = dir_ + "/second";
    ASSERT_EQ(mkdir(second.c_str(), 0755), 0);
    ASSERT_EQ(chdir(second.c_str()), 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t other = spawn({kmappl()}, dir_ + "/second.txt");
    ASSERT_NE(other, 0);
    EXPECT_EQ(wait_for(other, 5000), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count(),
              3000);
    EXPECT_FALSE(kalmic::testing::exists(second + "/dbgout.txt"));
    ASSERT_EQ(chdir(project.c_str()), 0);

    // File > Open..., the name typed once the dialog shows, Enter.
    file_menu("Kalmic Compiler", kOpenY);
    EXPECT_TRUE(wait_shown("Kalmic Compiler", kDialogX, kDialogY, kCaptionBlue, 10000)) << "the open dialog shows";
    EXPECT_EQ(xdo("type --delay 30 Airport.KMP"), 0);
    EXPECT_EQ(xdo("key Return"), 0);
    ASSERT_TRUE(wait_title("Kalmic Compiler - Airport.KMP", 10000, false))
        << kalmic::testing::read_file(project + "/dbgout.txt");
    pause(300);

    // The pull-down pressed opens its list: the display shows the main
    // window as the headless screen did.
    EXPECT_EQ(xdo("mousemove " + std::to_string(r.pull.x) + " " + std::to_string(r.pull.y) + " mousedown 1"), 0);
    // (the display may take a moment to draw it: grabbed again until it
    // matches, for up to 5 s)
    kalmic::testing::Image shown, expected;
    ASSERT_TRUE(kalmic::testing::read_png(dir_ + "/replay.png", &expected));
    int differ = -1, fx = -1, fy = -1;
    std::string why;
    for (int t = 0; t < 5000 && differ != 0; t += 250) {
        pause(250);
        ASSERT_TRUE(grab("Kalmic Compiler - Airport.KMP", dir_ + "/grab.png", r.main.left, r.main.top,
                         r.main.right - r.main.left, r.main.bottom - r.main.top, &why))
            << why;
        ASSERT_TRUE(kalmic::testing::read_png(dir_ + "/grab.png", &shown));
        ASSERT_EQ(shown.w, expected.w);
        ASSERT_EQ(shown.h, expected.h);
        differ = 0;
        for (int y = 0; y < shown.h; ++y)
            for (int x = 0; x < shown.w; ++x)
                if (shown.at(x, y) != expected.at(x, y) && !differ++) fx = x, fy = y;
    }
    EXPECT_EQ(differ, 0) << "first at (" << fx << ", " << fy << "): " << std::hex << shown.at(fx, fy) << " shown, "
                         << expected.at(fx, fy) << " headless; both kept as " << ::testing::TempDir()
                         << "kmappl_grab.png and kmappl_replay.png";
    if (differ)
        system(("cp " + dir_ + "/grab.png " + ::testing::TempDir() + "kmappl_grab.png; cp " + dir_ + "/replay.png " +
                ::testing::TempDir() + "kmappl_replay.png")
                   .c_str());
    // Let go over the button: the list (white behind its lines) closes
    // again.
    EXPECT_EQ(xdo("mouseup 1"), 0);
    EXPECT_TRUE(wait_shown("Kalmic Compiler - Airport.KMP", 300, 150, kMenuWhite, 10000, false));

    // File > Exit: the program ends with 0; the header holds the place.
    file_menu("Kalmic Compiler - Airport.KMP", kExitY);
    EXPECT_EQ(wait_for(ide, 10000), 0);
    auto lines = kalmic::testing::read_lines(project + "/Airport.KMP");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Kalm Project v2.5 'Update' :30:374:50:205:");
    EXPECT_EQ(lines[3], "2:Database:cmdfile.7:7:DB");
}

}  // namespace
