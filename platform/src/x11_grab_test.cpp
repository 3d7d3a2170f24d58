// x11-grab, the tests' screen grab: the window's pixels and a part of them
// as another client reads them, and its refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_png.h"
#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

// Starts a probe program on a private X display and checks the external grab program against
// pixels that grab_x_window reads inside the test process. That in-process read is the reference:
// the saved whole window must equal it, and the saved area must equal the matching rectangle of
// it. The refusals are then run as shell commands and judged by exit status and message.
bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using kalmic::testing::Image;
using kalmic::testing::read_png;

class X11Grab : public x11_test::XvfbTest {};

TEST_F(X11Grab, SavesTheWindowOrAnAreaOfItAndRefusesWhatItCannotGrab) {
    std::string out = dir_ + "/probe.txt";
    // TearDown stops whatever is in started_, so the probe goes away even when an ASSERT below
    // ends the test early.
    started_.push_back(x11_test::spawn({probe(), "menu"}, out));
    ASSERT_TRUE(x11_test::wait_for_line(out, "ready", 10000));
    pause(300);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(grab_x_window(display_, "Probe", &w, &h, &px));

    std::string why;
    // A width of 0 makes grab leave out --area, so the whole window is saved.
    ASSERT_TRUE(grab("Probe", dir_ + "/all.png", 0, 0, 0, 0, &why)) << why;
    Image all;
    ASSERT_TRUE(read_png(dir_ + "/all.png", &all));
    EXPECT_EQ(all.w, w);
    EXPECT_EQ(all.h, h);
    EXPECT_TRUE(all.px == px);

    // The probe's window at (40, 40), 400 x 300: its caption and menu bar
    // are in the area, pixel for pixel.
    ASSERT_TRUE(grab("Probe", dir_ + "/part.png", 40, 40, 400, 300, &why)) << why;
    Image part;
    ASSERT_TRUE(read_png(dir_ + "/part.png", &part));
    // These have to be ASSERTs, since the loops below index the image as 400 x 300.
    ASSERT_EQ(part.w, 400);
    ASSERT_EQ(part.h, 300);
    int differ = 0, colours = 0;
    uint32_t first = part.px[0];
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Area pixel (0, 0) is window pixel (40, 40), which in a window 1024 wide is index 40
            // * 1024 + 40 = 41000.
            differ += part.at(x, y) != px[size_t(y + 40) * size_t(w) + size_t(x + 40)];
            // Counts pixels unlike the first one, not distinct colours; a blank area would give 0.
            colours += part.at(x, y) != first;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(colours, 1000) << "the window's frame, caption and bar";

    struct Refused {
        std::string args, says;
    };
    // In the second case 1000 + 100 passes 1024 and 700 + 100 passes 768.
    const Refused refused[] = {
        {"--title 'No such window' " + dir_ + "/x.png", "no window titled \"No such window\""},
        {"--title Probe --area 1000 700 100 100 " + dir_ + "/x.png", "is not wholly inside the window (1024x768)"},
        {"--area 0 0 0 10 " + dir_ + "/x.png", "--area takes X Y W H"},
        {"--title Probe " + dir_ + "/no/such/folder/x.png", "cannot write"},
        {"--frame " + dir_ + "/x.png", "unknown option"},
        {"", "no output file"},
    };
    for (const Refused &r : refused) {
        std::string said;
        EXPECT_EQ(sh(plat_test::bin_dir() + "/x11-grab " + r.args + " 2>&1", &said), 1) << r.args;
        EXPECT_NE(said.find(r.says), std::string::npos) << r.args << ": " << said;
    }
    // A refused grab must not leave an output file behind.
    EXPECT_FALSE(kalmic::testing::exists(dir_ + "/x.png"));
    std::string said;
    EXPECT_EQ(kalmic::testing::run("DISPLAY=:9999 " + plat_test::bin_dir() + "/x11-grab " + dir_ + "/x.png 2>&1", &said), 1);
    EXPECT_NE(said.find("cannot open display \":9999\""), std::string::npos) << said;
}

}  // namespace
