#include "x11_testing.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "kalmic_testing.h"
#include "platform_testing.h"

extern char **environ;

namespace x11_test {

namespace {
bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}
}  // namespace

bool have(const char *prog) {
    std::string cmd = std::string("command -v ") + prog + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

pid_t spawn(const std::vector<std::string> &args, const std::string &out) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

int wait_for(pid_t pid, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

bool wait_for_line(const std::string &file, const std::string &start, int ms) {
    for (int i = 0; i <= ms / 10; ++i) {
        for (const std::string &l : kalmic::testing::read_lines(file))
            if (l.compare(0, start.size(), start) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void XvfbTest::SetUp() {
    if (!have("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    for (int n = 90 + int(getpid() % 50); n < 400; ++n) {
        if (exists("/tmp/.X11-unix/X" + std::to_string(n)) || exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        display_ = ":" + std::to_string(n);
        xvfb_ = spawn({"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "/dev/null");
        ASSERT_NE(xvfb_, 0);
        bool alive = true;
        for (int i = 0; i < 500 && !exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {
                alive = false;
                break;
            }
        }
        // another test may have taken the display meanwhile: ours then ends
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (alive && waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) alive = false;
        if (!alive) {
            xvfb_ = 0;
            continue;
        }
        if (exists("/tmp/.X11-unix/X" + std::to_string(n))) break;
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = 0;
    }
    ASSERT_NE(xvfb_, 0) << "no free display for Xvfb";
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("KALMIC_HEADLESS");
    dir_ = ::testing::TempDir() + "plat_x11_" + std::to_string(getpid());
    // the programs' instance locks are the test's own: copies started by
    // other tests at the same time are no previous instance
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    mkdir(dir_.c_str(), 0755);
}

void XvfbTest::TearDown() {
    for (pid_t p : started_)
        if (waitpid(p, nullptr, WNOHANG) == 0) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    if (xvfb_) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
    if (!dir_.empty()) system(("rm -rf " + dir_).c_str());
}

std::string XvfbTest::probe() const { return plat_test::bin_dir() + "/platform-probe"; }
std::string XvfbTest::demo() const { return plat_test::bin_dir() + "/platform-demo"; }

bool XvfbTest::grab(const std::string &title, const std::string &png, int x, int y, int w, int h,
                    std::string *why) const {
    std::string cmd = plat_test::bin_dir() + "/x11-grab --wait 5000 --title '" + title + "'";
    if (w > 0)
        cmd += " --area " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
               std::to_string(h);
    std::string out;
    bool ok = sh(cmd + " '" + png + "' 2>&1", &out) == 0;
    if (why) *why = out;
    return ok;
}

int XvfbTest::sh(const std::string &command, std::string *out) const {
    return kalmic::testing::run("DISPLAY=" + display_ + " " + command, out);
}

void XvfbTest::command(const std::string &line) const {
    std::ofstream out(dir_ + "/cmd", std::ios::app);
    out << line << "\n";
}

void XvfbTest::pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace x11_test
