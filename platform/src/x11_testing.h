// Helpers of the tests that run under Xvfb: a display of their own, the
// probe program and the processes they start.  A test skips only when Xvfb
// (or a tool it needs) is not installed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace x11_test {

bool have(const char *prog);
// Starts a program with its standard output in the file (standard error to
// /dev/null); 0 when it cannot be started.
pid_t spawn(const std::vector<std::string> &args, const std::string &out);
// Waits up to ms for the process; its exit status, or -1 after killing it.
int wait_for(pid_t pid, int ms);
// Waits up to ms until the file holds a line that begins with the text.
bool wait_for_line(const std::string &file, const std::string &start, int ms);

// A fresh Xvfb on a free display for each test, DISPLAY set to it, a folder
// of the test's own; both are removed at the end.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The programs the tests run and talk to.
    std::string probe() const;
    std::string demo() const;
    // Saves what the display shows of the top-level window of that title
    // (the area in its own coordinates; w = 0: all of it) as a PNG with
    // x11-grab; false, with the tool's words in *why, when it cannot.
    bool grab(const std::string &title, const std::string &png, int x = 0, int y = 0, int w = 0, int h = 0,
              std::string *why = nullptr) const;
    // Runs a shell command with DISPLAY set; exit status, stdout into *out.
    int sh(const std::string &command, std::string *out = nullptr) const;
    // Appends a line to the file "cmd" of the test's folder, which a probe
    // program reads on its poll timer.
    void command(const std::string &line) const;
    static void pause(int ms);
    std::string display_, dir_;
    pid_t xvfb_ = 0;
    std::vector<pid_t> started_;  // killed at the end when still running
};

}  // namespace x11_test
