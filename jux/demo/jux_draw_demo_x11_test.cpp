// jux-draw-demo --print under Xvfb, as a user answers the print dialog
// with xdotool: OK gives one page whose pixels are the window's, four
// times as large; Cancel gives no page and no error text.
#include "kalmic_png.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

bool grab_x_window(const std::string &display, const std::string &title, int *w, int *h,
                   std::vector<uint32_t> *px);

namespace {

using x11_test::have;
using x11_test::spawn;
using x11_test::wait_for;
using x11_test::wait_for_line;

using kalmic::testing::Image;
using kalmic::testing::read_png;

class DrawDemo : public x11_test::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        print_dir_ = dir_ + "/print";
        setenv("HOME", dir_.c_str(), 1);
        setenv("KALMIC_WININI", (dir_ + "/win.ini").c_str(), 1);
        setenv("KALMIC_PRINT_DIR", print_dir_.c_str(), 1);
        unsetenv("KALMIC_PRINT_COMMAND");
        log_ = dir_ + "/demo.txt";
    }
    // The numbers behind the first line that begins with the text.
    std::vector<int> numbers(const std::string &start) {
        for (const std::string &l : kalmic::testing::read_lines(log_)) {
            if (l.rfind(start, 0) != 0) continue;
            std::vector<int> v;
            std::istringstream in(l.substr(start.size()));
            std::string word;
            while (in >> word)
                if (!word.empty() && (isdigit((unsigned char)word[0]) || word[0] == '-'))
                    v.push_back(std::stoi(word));
            return v;
        }
        return {};
    }
    bool has(const std::string &line) {
        for (const std::string &l : kalmic::testing::read_lines(log_))
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> pdfs() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto &e : std::filesystem::directory_iterator(print_dir_, ec)) out.push_back(e.path().filename());
        return out;
    }
    // Starts the demo and waits for the print dialog; the dialog's place
    // and its buttons' centres, and the window's client origin.
    pid_t start() {
        pid_t pid = spawn({plat_test::bin_dir() + "/jux-draw-demo", "--print"}, log_);
        started_.push_back(pid);
        EXPECT_TRUE(wait_for_line(log_, "print dialog", 20000)) << kalmic::testing::read_file(log_);
        dialog_ = numbers("print dialog");
        client_ = numbers("client");
        return pid;
    }
    std::string print_dir_, log_;
    std::vector<int> dialog_, client_;  // l t r b okx oky cancelx cancely; x y
};

TEST_F(DrawDemo, OkPrintsThePageOfTheWindow) {
    pid_t pid = start();
    ASSERT_EQ(dialog_.size(), 8u) << kalmic::testing::read_file(log_);
    ASSERT_EQ(client_.size(), 2u);
    Image screen;
    ASSERT_TRUE(grab_x_window(display_, "Jux draw demo", &screen.w, &screen.h, &screen.px));
    EXPECT_EQ(
        sh("xdotool mousemove " + std::to_string(dialog_[4]) + " " + std::to_string(dialog_[5]) + " click 1"), 0);
    EXPECT_EQ(wait_for(pid, 20000), 0) << kalmic::testing::read_file(log_);
    EXPECT_TRUE(has("print error: ")) << kalmic::testing::read_file(log_);
    ASSERT_EQ(pdfs(), std::vector<std::string>{"Jux draw demo.pdf"});
    if (!have("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(sh("pdftoppm -r 300 -png '" + print_dir_ + "/Jux draw demo.pdf' '" + dir_ + "/page' 2>&1"), 0);
    Image page;
    ASSERT_TRUE(read_png(dir_ + "/page-1.png", &page));
    // Client points on the shapes (fills, bevels, lines) and on the paper;
    // those the dialog covered on the screen are left out.
    const int probes[][2] = {{40, 360},  {110, 360}, {180, 360}, {530, 360}, {502, 332}, {25, 45},
                             {71, 45},   {300, 45},  {580, 45},  {10, 30},   {49, 59},   {80, 270},
                             {12, 242},  {230, 270}, {200, 250}, {40, 180},  {250, 180}, {300, 160},
                             {450, 215}, {420, 180}, {600, 300}, {620, 10},  {5, 320},   {350, 380}};
    int compared = 0;
    for (const auto &p : probes) {
        int sx = client_[0] + p[0], sy = client_[1] + p[1];
        if (sx >= dialog_[0] - 2 && sx <= dialog_[2] + 2 && sy >= dialog_[1] - 2 && sy <= dialog_[3] + 2) continue;
        uint32_t want = screen.at(sx, sy);
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = kalmic::testing::near_colour(page.at(4 * p[0] + dx, 4 * p[1] + dy), want);
        EXPECT_TRUE(found) << p[0] << "," << p[1] << " screen " << std::hex << want << " page "
                           << page.at(4 * p[0], 4 * p[1]);
        ++compared;
    }
    EXPECT_GE(compared, 12);
}

TEST_F(DrawDemo, CancelPrintsNothingAndTellsNoError) {
    pid_t pid = start();
    ASSERT_EQ(dialog_.size(), 8u) << kalmic::testing::read_file(log_);
    EXPECT_EQ(
        sh("xdotool mousemove " + std::to_string(dialog_[6]) + " " + std::to_string(dialog_[7]) + " click 1"), 0);
    EXPECT_EQ(wait_for(pid, 20000), 0) << kalmic::testing::read_file(log_);
    EXPECT_TRUE(has("print error: ")) << kalmic::testing::read_file(log_);
    EXPECT_TRUE(pdfs().empty());
}

}  // namespace
