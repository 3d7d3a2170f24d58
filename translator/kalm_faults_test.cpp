// The translator's files under faults: names of another case beside the
// module's files, a declarations file that names a source, NUL bytes in a
// source, pipes and devices where files belong, edits within the second
// of a translation, and runs that die or meet a full disk while writing.
// After every failure the folder holds the old files or the new ones,
// whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "kalm.h"
#include "kalmic_testing.h"
#include "tab.h"

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::set_mtime;
using kalmic::testing::write_file;

namespace {

std::string printed;
void capture(const char *text) { printed += text; }

const std::string kExample = std::string(KALM_SOURCE_DIR) + "/examples/shapes/";
const std::vector<std::string> kSources = {"classes.i", "shapes.i", "shapes.m"};
const std::vector<std::string> kOutputs = {"classes.h", "shapes.h", "shapes.c", "decl.h", "kalmsym.1"};
const char kLine[] = "km -m1 -ddecl.h classes.i shapes.i shapes.m";

// Sets a file's modification time to the nanosecond.
void set_mtime_ns(const std::string &name, time_t sec, long nsec) {
    struct timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), t, 0), 0) << name;
}

// Every name in the current folder.
std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    std::string out;
    kalmic::testing::run("ls -A1", &out);
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        names.push_back(out.substr(at, nl - at));
    return names;
}

class KalmFaults : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        printed.clear();
        kalm_set_host_(capture, nullptr);
        ASSERT_EQ(tab_init_(), 1);
        char *argv[] = {(char *)"kalm"};
        ASSERT_EQ(softmain_(1, argv), 1);
    }
    int16_t cmd(const std::string &line) {
        std::string buf = line;
        KalmCleanAll = 0;
        KalmDepth = 0;
        KalmUserBreak = 0;
        KalmMakeClean = 0;
        KalmError = 0;
        printed.clear();
        return kalm_command_(buf.data());
    }
    void example() {
        for (const std::string &f : kSources) write_file(f, read_file(kExample + f));
    }
};

TEST_F(KalmFaults, FilesOfAnotherCaseAreNeitherTakenNorTouched) {
    // The user's own files whose names differ from the module's files only
    // in case, all newer than the sources.
    example();
    const std::map<std::string, std::string> own = {{"CLASSES.H", "own classes header\n"},
                                                    {"SHAPES.H", "own header\n"},
                                                    {"SHAPES.C", "own C file\n"},
                                                    {"DECL.H", "own declarations\n"},
                                                    {"KALMSYM.1", std::string(32, 'k')}};
    for (const auto &[name, text] : own) {
        write_file(name, text);
        set_mtime(name, 2000000000);
    }
    auto own_files_kept = [&] {
        for (const auto &[name, text] : own) EXPECT_EQ(read_file(name), text) << name;
    };

    // They do not make the module's missing outputs up to date.
    EXPECT_EQ(cmd(kLine), 1) << printed;
    EXPECT_EQ(printed, "");
    for (const std::string &f : kOutputs) EXPECT_TRUE(exists(f)) << f;
    own_files_kept();
    EXPECT_EQ(cmd(kLine), 1);
    EXPECT_EQ(printed, "no new files -> no translation...\n");

    // A syntax error removes the module's output, not the other file.
    write_file("shapes.m", read_file("shapes.m") + "$meth Broken(\n");
    set_mtime("shapes.m", 2100000000);
    EXPECT_EQ(cmd(kLine), 1);
    EXPECT_NE(printed.find("[Kalmic] shapes.m"), std::string::npos) << printed;
    EXPECT_FALSE(exists("shapes.c"));
    own_files_kept();

    // "rm" and "cat" in a command file: the exact name only.
    write_file("cmdfile.2", "rm shapes.h\nrm classes.H\ncat shapes.i > decl.H\n");
    EXPECT_EQ(cmd("km -ecmdfile.2"), 1) << printed;
    EXPECT_FALSE(exists("shapes.h"));
    EXPECT_TRUE(exists("classes.h"));
    EXPECT_EQ(read_file("decl.H"), read_file("shapes.i"));
    own_files_kept();
}

TEST_F(KalmFaults, DeclarationsFileNamingASourceIsRefused) {
    example();
    ASSERT_EQ(symlink("shapes.i", "link.h"), 0);
    for (const char *decl : {"shapes.m", "classes.i", "./shapes.m", "link.h"}) {
        SCOPED_TRACE(decl);
        EXPECT_EQ(cmd(std::string("km -m1 -d") + decl + " classes.i shapes.i shapes.m"), 0);
        EXPECT_EQ(printed, std::string("[Kalmic] declarations file is one of the sources:") + decl + "\n");
        for (const std::string &f : kSources) EXPECT_EQ(read_file(f), read_file(kExample + f)) << f;
        EXPECT_FALSE(exists("shapes.c"));
    }
}

TEST_F(KalmFaults, NulByteInASourceIsReportedWithItsLine) {
    struct Case {
        const char *file;  // the source that gets the NUL byte
        size_t after;      // inserted after this text of it
        const char *line;  // the line printed
        const char *gone;  // the output of that source, removed
    } cases[] = {
        {"shapes.m", 0, "[Kalmic] shapes.m  Line 58: NUL byte in the source\n", "shapes.c"},
        {"classes.i", 1, "[Kalmic] classes.i  Line 1: NUL byte in the source\n", "classes.h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        example();
        ASSERT_EQ(cmd(kLine), 1) << printed;
        std::string text = read_file(c.file);
        size_t at = c.after ? c.after : text.find("int main");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, 1, '\0');
        write_file(c.file, text);
        KalmMakeClean = 1;
        std::string line = kLine;
        printed.clear();
        EXPECT_EQ(kalm_command_(line.data()), 1);
        KalmMakeClean = 0;
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
        EXPECT_FALSE(exists(c.gone));
        EXPECT_EQ(read_file(c.file), text);
    }
}

TEST_F(KalmFaults, PipesAndDevicesWhereFilesBelong) {
    // The old code waited on a pipe for ever: this stops a hang.
    alarm(10);
    example();
    ASSERT_EQ(mkfifo("pipe.m", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.1", 0600), 0);
    ASSERT_EQ(mkfifo("out.txt", 0600), 0);
    write_file("a.txt", "A");
    struct Case {
        std::string line, printed;
    } cases[] = {
        {"km -m1 -ddecl.h pipe.m", "[Kalmic] not a regular file:pipe.m\n"},
        {"km -epipe.1", "[Kalmic] not a regular file:pipe.1\n"},
        {"km -lpipe.1 -m1 -ddecl.h shapes.m", "[Kalmic] not a regular file:pipe.1\n"},
        {"cat /dev/zero > z.txt", "[Kalmic] not a regular file:/dev/zero\n? cat /dev/zero \n"},
        {"cat a.txt pipe.m > z.txt", "[Kalmic] not a regular file:pipe.m\n? cat a.txt pipe.m \n"},
        {"cat a.txt > out.txt", "[Kalmic] not a regular file:out.txt\n? cat a.txt \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cmd(c.line), 0);
        EXPECT_EQ(printed, c.printed);
    }
    EXPECT_LE(read_file("z.txt").size(), 1u);
    struct stat st;
    ASSERT_EQ(stat("out.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // An output that is a pipe is not replaced either.
    ASSERT_EQ(mkfifo("shapes.c", 0600), 0);
    EXPECT_EQ(cmd(kLine), 0);
    EXPECT_NE(printed.find("[Kalmic] not a regular file:shapes.c\n"), std::string::npos) << printed;
    ASSERT_EQ(stat("shapes.c", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    alarm(0);
}

TEST_F(KalmFaults, EditInTheSecondOfTheTranslationIsSeen) {
    example();
    ASSERT_EQ(cmd(kLine), 1) << printed;
    for (const std::string &f : kSources) set_mtime_ns(f, 1000000, 100000000);
    for (const std::string &f : kOutputs) set_mtime_ns(f, 1000000, 200000000);
    EXPECT_EQ(cmd(kLine), 1);
    EXPECT_EQ(printed, "no new files -> no translation...\n");

    // Edited 0.3 s after its output was written, in the same second.
    write_file("shapes.m", read_file("shapes.m") + "int edited;\n");
    set_mtime_ns("shapes.m", 1000000, 500000000);
    EXPECT_EQ(cmd(kLine), 1);
    EXPECT_EQ(printed, "");
    EXPECT_NE(read_file("shapes.c").find("int edited;"), std::string::npos);

    const char *srcs[] = {"classes.i", "shapes.i", "shapes.m"};
    int16_t kinds[] = {1, 1, 0};
    unsigned char need[3];
    int16_t all = 0, inc = 0;
    for (const std::string &f : kOutputs) set_mtime_ns(f, 1000000, 200000000);
    set_mtime_ns("shapes.m", 1000000, 100000000);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 3, nullptr, 0, &all, &inc, need), 0);
    // An include file newer than its header and the symbol file by 1 ns.
    set_mtime_ns("shapes.i", 1000000, 200000001);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 3, nullptr, 0, &all, &inc, need), 1);
    EXPECT_EQ(inc, 1);
    set_mtime_ns("shapes.i", 1000000, 100000000);
    // An -l file newer than the symbol file within its second.
    write_file("other.h", "");
    set_mtime_ns("other.h", 1000000, 300000000);
    const char *l[] = {"other.h"};
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 3, l, 1, &all, &inc, need), 1);
    EXPECT_EQ(all, 1);
}

TEST_F(KalmFaults, FailedSaveKeepsTheOldFileWhole) {
    // The disk takes no more than 1000 bytes of a file: the save fails,
    // the old file stays, no temporary file is left.
    write_file("big.c", "old text\n");
    chmod("big.c", 0640);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old, lim;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    lim = old;
    lim.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    std::string big(5000, 'n');
    EXPECT_EQ(kalm_save_("big.c", 0, 0, nullptr, big.data(), (uint32_t)big.size()), 0);
    EXPECT_EQ(printed, "[Kalmic] writing failed for file:big.c\n");
    EXPECT_EQ(read_file("big.c"), "old text\n");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"big.c"});
    // A save that fits replaces the file and keeps its permission bits.
    EXPECT_EQ(kalm_save_("big.c", 0, 0, nullptr, big.data(), 900), 1);
    EXPECT_EQ(read_file("big.c"), big.substr(0, 900));
    struct stat st;
    ASSERT_EQ(stat("big.c", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    // A save through a symbolic link replaces the file it names; the link
    // stays a link.
    mkdir("real", 0755);
    write_file("real/x.h", "old");
    ASSERT_EQ(symlink("real/x.h", "x.h"), 0);
    EXPECT_EQ(kalm_save_("x.h", 0, 0, nullptr, "new", 3), 1);
    EXPECT_EQ(read_file("real/x.h"), "new");
    ASSERT_EQ(lstat("x.h", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// ---------------------------------------------------------------- bin/kalm

std::string kalm_bin() { return std::string(KALM_BINDIR) + "/kalm"; }

// Runs bin/kalm with the words in the current folder; the files it
// writes may be at most `limit` bytes (0: no limit).  Beyond it kalm is
// killed at the write (SIGXFSZ), or, with `ignore`, the write fails as on
// a full disk.  Its output in *out; the wait status is returned.
int run_kalm(const std::vector<std::string> &words, rlim_t limit, bool ignore, std::string *out) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open("../kalm-out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        if (ignore) signal(SIGXFSZ, SIG_IGN);
        if (limit) {
            struct rlimit lim = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        std::string bin = kalm_bin();
        std::vector<char *> argv = {(char *)"kalm"};
        for (const std::string &w : words) argv.push_back((char *)w.c_str());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    *out = read_file("../kalm-out.txt");
    return status;
}

TEST_F(KalmFaults, RunKilledOrStoppedAtAWriteLeavesWholeFiles) {
    const std::vector<std::string> words = {"-m1", "-ddecl.h", "classes.i", "shapes.i", "shapes.m"};
    // The new outputs: the sources with an empty first line, which moves
    // every line-number comment.
    std::map<std::string, std::string> after;
    {
        mkdir("new", 0755);
        ASSERT_EQ(chdir("new"), 0);
        for (const std::string &f : kSources) write_file(f, "\n" + read_file(kExample + f));
        std::string out;
        ASSERT_EQ(run_kalm(words, 0, false, &out), 0) << out;
        for (const std::string &f : kOutputs) after[f] = read_file(f);
        ASSERT_EQ(chdir(".."), 0);
    }
    struct Case {
        rlim_t limit;
        bool ignore;
    } cases[] = {{300, false}, {2000, false}, {4000, false}, {300, true}, {4000, true}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + (c.ignore ? ", full disk" : ", killed"));
        std::string dir = "case" + std::to_string(n++);
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        example();
        std::string out;
        ASSERT_EQ(run_kalm(words, 0, false, &out), 0) << out;
        std::map<std::string, std::string> before;
        for (const std::string &f : kOutputs) {
            before[f] = read_file(f);
            set_mtime(f, 1000000);
        }
        for (const std::string &f : kSources) {
            write_file(f, "\n" + read_file(kExample + f));
            set_mtime(f, 2000000);
        }

        int status = run_kalm(words, c.limit, c.ignore, &out);
        if (c.ignore) {
            ASSERT_TRUE(WIFEXITED(status)) << out;
            EXPECT_EQ(WEXITSTATUS(status), 1) << out;
            EXPECT_NE(out.find("[Kalmic] writing failed for file:"), std::string::npos) << out;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << out;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        for (const std::string &f : kOutputs) {
            std::string now = read_file(f);
            EXPECT_TRUE(now == before[f] || now == after[f]) << f << " is cut: " << now.size();
        }
        // Only the temporary file of the write that was cut can be left,
        // and only by a run that was killed.
        for (const std::string &name : folder_names()) {
            bool known = name == "cmdfile.1" || name == "dbgout";
            for (const std::string &f : kSources) known = known || name == f;
            for (const std::string &f : kOutputs)
                known = known || name == f || (!c.ignore && name.rfind("." + f + ".", 0) == 0);
            EXPECT_TRUE(known) << name;
        }
        // The next run finishes the work.
        ASSERT_EQ(run_kalm(words, 0, false, &out), 0) << out;
        EXPECT_EQ(out.find("no new files"), std::string::npos) << out;
        for (const std::string &f : kOutputs) EXPECT_TRUE(read_file(f) == after[f]) << f;
        ASSERT_EQ(chdir(".."), 0);
    }
}

TEST_F(KalmFaults, ConsoleExitsOneForANulByte) {
    example();
    std::string text = read_file("shapes.m");
    text.insert(text.find("int main"), 1, '\0');
    write_file("shapes.m", text);
    std::string out;
    const std::vector<std::string> words = {"-m1", "-ddecl.h", "classes.i", "shapes.i", "shapes.m"};
    int status = run_kalm(words, 0, false, &out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("[Kalmic] shapes.m  Line 58: NUL byte in the source\n"), std::string::npos) << out;
    EXPECT_FALSE(exists("shapes.c"));
}

}  // namespace
