// The program's start: instance handle, previous instance from the lock of
// another running copy, command line and show command.  Copies of the
// program are forked children of the test.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "kalmic_testing.h"
#include "platform_testing.h"
#include "win/host.h"
#include "win/windows.h"

using namespace win;
// The environment as it stands when a copy is spawned, so what SetUp sets reaches the probe too.
extern char **environ;

namespace {

class Start : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // lock_folder takes this variable only when it names an existing folder; with the test's
        // own folder, copies meet only locks taken there.
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        unsetenv("KALMIC_SHOW");
        setenv("KALMIC_HEADLESS", "1", 1);
    }
};

// Runs fn in a forked copy that has not started the program yet.
int in_copy(const std::function<int()> &fn) {
    pid_t pid = fork();
    // _exit skips the exit handlers and stdio buffers inherited from the parent. Only the low 8
    // bits of the result come back, enough for show commands 0 to 9.
    if (pid == 0) _exit(fn());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The probe program (instance_probe.cpp): another program of its own, so
// its copies share a lock the test does not hold.
std::string probe() { return plat_test::bin_dir() + "/../tests/platform_instance_probe"; }

struct Copy {
    pid_t pid = 0;
    int in = -1;  // its standard input: closing it ends a holding copy
    FILE *out = nullptr;
    // Blocks until the copy prints. The probe prints after start_program has tried the lock, so a
    // line read means that step is over.
    std::string first_line() {
        char buf[256] = {};
        if (!out || !fgets(buf, sizeof buf, out)) return "";
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // The input must be closed before waitpid: a holding copy reads until end of input, and the
    // wait would otherwise never return.
    int end() {
        if (in >= 0) close(in);
        in = -1;
        if (out) fclose(out);
        out = nullptr;
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

Copy start_copy(const std::vector<std::string> &args) {
    int inp[2], outp[2];
    Copy c;
    if (pipe(inp) != 0 || pipe(outp) != 0) return c;
    std::vector<std::string> all{probe()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    for (std::string &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inp[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outp[1], 1);
    // If the copy kept the write end of its own input, it would never see that input end.
    posix_spawn_file_actions_addclose(&fa, inp[1]);
    posix_spawn_file_actions_addclose(&fa, outp[0]);
    posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(inp[0]);
    // With the parent's write end closed, fgets gets an end of file when a copy dies without
    // printing.
    close(outp[1]);
    c.in = inp[1];
    c.out = fdopen(outp[0], "r");
    return c;
}

int16_t g_seen_show = -1;
HINSTANCE g_seen_inst = 0, g_seen_prev = 0;
std::string g_seen_line;

int16_t test_winmain(HINSTANCE inst, HINSTANCE prev, LPSTR line, int16_t show) {
    g_seen_inst = inst;
    g_seen_prev = prev;
    g_seen_line = line;
    g_seen_show = show;
    return 42;
}

TEST_F(Start, ASecondCopySeesAPreviousInstanceWhileTheFirstRuns) {
    Copy first = start_copy({"hold", "one"});
    EXPECT_EQ(first.first_line(), "instance 1 previous 0 show 1 line hold one");
    // Started only after the first's line was read, so the lock is already taken and the outcome
    // does not depend on timing.
    Copy second = start_copy({"x"});
    EXPECT_EQ(second.first_line(), "instance 1 previous 1 show 1 line x");
    // The probe returns 3 when it got a previous instance, 0 otherwise.
    EXPECT_EQ(second.end(), 3);
    EXPECT_EQ(first.end(), 0);
    // end() waited for the first copy to exit, and its lock went with its descriptor.
    Copy third = start_copy({});
    EXPECT_EQ(third.first_line(), "instance 1 previous 0 show 1 line ") << "a copy that ended holds nothing";
    third.end();
}

TEST_F(Start, WinMainGetsTheStartArguments) {
    char prog[] = "prog", a[] = "-x", b[] = "file.kmp";
    char *argv[] = {prog, a, b, nullptr};
    EXPECT_EQ(host::run_winmain(test_winmain, 3, argv), 42);
    EXPECT_NE(g_seen_inst, 0);
    EXPECT_EQ(g_seen_prev, 0);
    EXPECT_EQ(g_seen_line, "-x file.kmp");
    EXPECT_EQ(g_seen_show, SW_SHOWNORMAL);
    struct stat st;
    // The name comes from /proc/self/exe, not from argv[0], which is "prog" here.
    EXPECT_EQ(stat((dir_ + "/kalmic-platform_instance_test.lock").c_str(), &st), 0);
    // the values stay what the start gave
    host::StartArgs again = host::start_program(0, nullptr);
    // The instance is still live and the start already done, so neither is made anew and the empty
    // arguments are ignored.
    EXPECT_EQ(again.instance, g_seen_inst);
    EXPECT_EQ(again.command_line, "-x file.kmp");
}

TEST_F(Start, WithoutARuntimeFolderTheLockLivesInTheHomeFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    // Only the first start in a process picks the lock folder, so this needs a process where no
    // earlier test started the program.
    host::start_program(0, nullptr);
    struct stat st;
    EXPECT_EQ(stat((dir_ + "/.kalmic/kalmic-platform_instance_test.lock").c_str(), &st), 0);
}

TEST_F(Start, TheShowCommandComesFromTheEnvironment) {
    // Words compare without case. "3" parses within 0 to SW_RESTORE; "12" lies above it and "huge"
    // has no digits, so both fall back to normal.
    struct Case {
        const char *value;
        int16_t show;
    } cases[] = {
        {nullptr, SW_SHOWNORMAL}, {"maximized", SW_SHOWMAXIMIZED}, {"Minimized", SW_SHOWMINNOACTIVE},
        {"hidden", SW_HIDE},      {"3", SW_SHOWMAXIMIZED},         {"12", SW_SHOWNORMAL},
        {"huge", SW_SHOWNORMAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // Each case needs a fresh copy because the show command is read once per process; the
        // variable set there leaves the parent's environment alone.
        int got = in_copy([&] {
            if (c.value) setenv("KALMIC_SHOW", c.value, 1);
            fclose(stderr);  // the refusal line of a wrong value is not this test's
            return int(host::start_program(0, nullptr).show);
        });
        EXPECT_EQ(got, c.show);
    }
}

TEST_F(Start, ALockThatCannotBeMadeMeansNoPreviousInstance) {
    unsetenv("XDG_RUNTIME_DIR");
    // A plain file in the folder's place makes make_folders fail; the start then reports it and
    // goes on without a lock.
    kalmic::testing::write_file(dir_ + "/.kalmic", "a file where the folder would be");
    testing::internal::CaptureStderr();
    host::StartArgs a = host::start_program(0, nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.previous, 0);
    EXPECT_NE(a.instance, 0);
    EXPECT_NE(err.find("instance lock"), std::string::npos) << err;
}

}  // namespace
