// The probe programs under Xvfb: a probe is started in the test's folder,
// prints where its controls are ("<prefix><name> x y" or "<prefix>x y")
// and a line for every command it carries out; a test finds its window by
// title, clicks and types with xdotool and reads the probe's lines.
#ifndef KALMIC_JUX_PROBE_X11_H
#define KALMIC_JUX_PROBE_X11_H

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "x11_testing.h"

namespace probe_x11 {

using Place = std::pair<int, int>;

// Every "<prefix><name> x y" line of the log, by name (a later line wins).
inline std::map<std::string, Place> places(const std::string &log, const std::string &prefix) {
    std::map<std::string, Place> at;
    for (const auto &l : kalmic::testing::read_lines(log)) {
        if (l.rfind(prefix, 0) != 0) continue;
        std::istringstream in(l.substr(prefix.size()));
        std::string name;
        int x = 0, y = 0;
        in >> name >> x >> y;
        at[name] = {x, y};
    }
    return at;
}

// The last "<prefix>x y" line of the log; (0, 0) without one.
inline Place place(const std::string &log, const std::string &prefix) {
    Place p{0, 0};
    for (const auto &l : kalmic::testing::read_lines(log)) {
        if (l.rfind(prefix, 0) != 0) continue;
        std::istringstream in(l.substr(prefix.size()));
        in >> p.first >> p.second;
    }
    return p;
}

class ProbeTest : public x11_test::XvfbTest {
protected:
    // Starts build/bin/<program> on the test's folder, waits for the line
    // that says its controls are placed, then for its window of that title.
    ::testing::AssertionResult start(const std::string &program, const std::string &ready, const std::string &title) {
        log_ = dir_ + "/probe.txt";
        pid_ = x11_test::spawn({plat_test::bin_dir() + "/" + program, dir_}, log_);
        if (!pid_) return ::testing::AssertionFailure() << program << " did not start";
        if (!x11_test::wait_for_line(log_, ready, 10000))
            return ::testing::AssertionFailure() << "no \"" << ready << "\" line:\n" << text();
        std::string id;
        if (sh("timeout 20 xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null", &id) != 0)
            return ::testing::AssertionFailure() << "no window \"" << title << "\"";
        window_ = id.substr(0, id.find('\n'));
        return ::testing::AssertionSuccess();
    }
    // The xdotool command of one click at (x, y) of the probe's window.
    std::string click_in_window(Place at) const {
        return "xdotool mousemove --window " + window_ + " " + std::to_string(at.first) + " " +
               std::to_string(at.second) + " click 1";
    }
    // A click (an xdotool command), then the keys typed; the probe gets
    // time to take each.
    void click_and_type(const std::string &click, const std::string &keys, int delay = 50) const {
        EXPECT_EQ(sh(click), 0);
        pause(200);
        EXPECT_EQ(sh("xdotool type --delay " + std::to_string(delay) + " " + keys), 0);
        pause(300);
    }
    // Waits for a line of the probe that begins with the text.
    ::testing::AssertionResult line(const std::string &start) const {
        if (x11_test::wait_for_line(log_, start, 10000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << start << "\" line:\n" << text();
    }
    // Sends a command and waits for the line that answers it.
    ::testing::AssertionResult ask(const std::string &cmd, const std::string &answer) const {
        command(cmd);
        return line(answer);
    }
    std::string text() const { return kalmic::testing::read_file(log_); }
    // The probe's exit status after "quit".
    int quit() const {
        command("quit");
        return x11_test::wait_for(pid_, 10000);
    }
    pid_t pid_ = 0;
    std::string log_, window_;
};

}  // namespace probe_x11

#endif
