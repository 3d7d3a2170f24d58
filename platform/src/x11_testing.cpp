/*
 * Gives each test its own Xvfb server and scratch folder, and the helpers to start programs and
 * drive them there. SetUp starts the server, learns its display number through a pipe and exports
 * DISPLAY, which later children inherit. Tests put the pids they spawn in started_; TearDown ends
 * those first, then the server, then removes the folder.
 */
#include "x11_testing.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "kalmic_testing.h"
#include "platform_testing.h"

// Passed to posix_spawnp so that children see the variables SetUp sets with setenv.
extern char **environ;

namespace x11_test {


bool have(const char *prog) {
    std::string cmd = std::string("command -v ") + prog + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Returns at once with the child's pid, or 0 if it could not be started. The caller has to reap
// the child, by wait_for or through started_.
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

// Gives the exit status, or -1 if a signal ended the child or time ran out. An ms below 10 allows
// no poll at all, so the child is killed at once.
int wait_for(pid_t pid, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // Without this wait the killed child would stay a zombie.
    waitpid(pid, nullptr, 0);
    return -1;
}

// Matches the beginning of a line, not all of it. The file is read afresh on each round because
// its writer may still be adding to it, and at least once even when ms is 0.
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
    // Xvfb takes a free display itself and writes its number to the pipe
    // once it accepts clients: tests starting at the same time never share
    // one.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char *> argv;
        for (const std::string &x : args) argv.push_back(const_cast<char *>(x.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child needs only the write end, which it inherits under the number given to
        // -displayfd.
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&xvfb_, argv[0], &fa, nullptr, argv.data(), environ) != 0) xvfb_ = 0;
        posix_spawn_file_actions_destroy(&fa);
    }
    // While this copy stayed open, a server that died would never show up as end of file on the
    // read end.
    close(fds[1]);
    std::string number;
    if (xvfb_) {
        // Up to 1000 polls of 10 ms, so a silent server is given up after about 10 s. Digits come
        // one byte at a time: '9', '9', newline gives "99".
        for (int i = 0; i < 1000; ++i) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char c = 0;
                if (read(fds[0], &c, 1) != 1 || c == '\n') break;
                number += c;
            } else if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {
                // waitpid has already reaped it, so the pid must not be signalled again.
                xvfb_ = 0;
                break;
            }
        }
    }
    close(fds[0]);
    // Reached on a timeout or on end of file before any digit.
    if (xvfb_ && number.empty()) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = 0;
    }
    display_ = ":" + number;
    ASSERT_NE(xvfb_, 0) << "no free display for Xvfb";
    // Set in this process too, for X calls made by the test itself as well as for spawned
    // programs.
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("KALMIC_HEADLESS");
    // The pid keeps test processes running side by side out of each other's folders.
    dir_ = ::testing::TempDir() + "plat_x11_" + std::to_string(getpid());
    // the programs' instance locks are the test's own: copies started by
    // other tests at the same time are no previous instance
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    mkdir(dir_.c_str(), 0755);
}

void XvfbTest::TearDown() {
    // Only a result of 0 means still running. A child that has exited is reaped by this call, and
    // one reaped earlier gives -1, so neither is signalled.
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

// True when the program exits with 0. If why is not null it receives the program's output, errors
// included, on success too.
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

// The assignment goes in front of the command, so it holds for the first program on the line only.
int XvfbTest::sh(const std::string &command, std::string *out) const {
    return kalmic::testing::run("DISPLAY=" + display_ + " " + command, out);
}

void XvfbTest::command(const std::string &line) const {
    // Appends, so earlier commands stay in the file; the stream is flushed and closed on return.
    std::ofstream out(dir_ + "/cmd", std::ios::app);
    out << line << "\n";
}

void XvfbTest::pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace x11_test
