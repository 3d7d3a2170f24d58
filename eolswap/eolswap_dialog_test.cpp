// The program itself: its dialogue driven through pipes with the exact
// bytes it prints, list runs, the ".M" retry, large files, rewrites that
// fail, and one run in a real terminal.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kalmic_testing.h"

namespace {

namespace fs = std::filesystem;
using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

const std::string kHead =
    "WPX CR/LF - Translator\n\n"
    "This simple converter can be used to convert your source files\n"
    "for your different text editors during cross platform developement.\n"
    "If you are using this tool often you should make a listfile\n"
    "listing each file of one 'kalmic' module. We have provided such\n"
    "listfiles for our JUX-module and our JUX-folders. To convert files\n"
    "or even a folder you have to move this files into the folder\n"
    "containing the translator.\n\n"
    "Convert: a) Mac (CR) ->  UNIX (LF)\n"
    "         b) UNIX(LF) ->  Mac  (CR)\n"
    "         c) CRLF     ->  UNIX (LF)\n"
    "         d) CRLF     ->  UNIX (LF)  ->  Mac (CR)\n\n"
    "         Please enter the type of conversion (a, b, c or d) :";
// What follows the chosen letter, and each file prompt.
const std::string kStart = kHead + "\n";
const std::string kPrompt = "\n         Enter filename or !listfile :";
const std::string kBlanks = "         ";

std::string sorry_open(const std::string &name) { return "         Sorry, can't open file '" + name + "'\n"; }

std::string program() {
    const char *bin = getenv("KALMIC_TEST_BIN");
    return std::string(bin ? bin : "bin") + "/eolswap";
}

struct Options {
    bool as_nobody = false;    // run without root's rights
    rlim_t max_file_size = 0;  // limit the size of files it writes
};

class EolswapProgram : public kalmic::testing::TempDirTest {
protected:
    // Starts the program with pipes as its standard input and output.
    bool spawn(const Options &opt = {}) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[0]);
            close(to_child[1]);
            close(from_child[0]);
            close(from_child[1]);
            if (opt.max_file_size) {
                signal(SIGXFSZ, SIG_IGN);  // the write fails instead
                struct rlimit lim = {opt.max_file_size, opt.max_file_size};
                setrlimit(RLIMIT_FSIZE, &lim);
            }
            std::string bin = program();
            // 126: nobody cannot be, or cannot reach the program.
            if (opt.as_nobody && (setgid(65534) != 0 || setuid(65534) != 0 || access(bin.c_str(), X_OK) != 0))
                _exit(126);
            execl(bin.c_str(), bin.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        in_ = to_child[1];
        out_ = from_child[0];
        output_.clear();
        return pid_ > 0;
    }

    // Reads the rest of the output and gives the exit code.
    int collect() {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Closes the program's input and waits for its end.
    int finish() {
        close(in_);
        return collect();
    }

    // Runs the program with `input` on its standard input (written while
    // the output is read); its output lands in output_.
    int run(const std::string &input, const Options &opt = {}) {
        if (!spawn(opt)) return -1;
        std::thread writer([this, &input] {
            size_t done = 0;
            while (done < input.size()) {
                ssize_t n = write(in_, input.data() + done, input.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            close(in_);
        });
        int rc = collect();
        writer.join();
        return rc;
    }

    // Waits (at most ten seconds) until the output ends with `text`.
    bool expect(const std::string &text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.size() < text.size() ||
               output_.compare(output_.size() - text.size(), text.size(), text) != 0) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                    .count());
            struct pollfd p = {out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return false;
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            output_.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    void send(const std::string &line) { ASSERT_EQ(write(in_, line.data(), line.size()), (ssize_t)line.size()); }

    // The names in the test folder, apart from the log.
    std::vector<std::string> names(const std::string &folder = ".") {
        std::vector<std::string> all;
        for (const auto &e : fs::directory_iterator(folder)) {
            std::string n = e.path().filename().string();
            if (n != "dbgout.txt") all.push_back(n);
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    std::string output_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

TEST_F(EolswapProgram, DialogueForOneFileIsExact) {
    struct {
        const char *input, *before, *after;
    } cases[] = {
        {"c\nf.txt\n\n", "x\r\ny\r", "x\ny\r"},
        // Only the first character of the answer counts; input lines may
        // end in CR LF.
        {"axyz\r\nf.txt\r\n\r\n", "x\ry\r\n", "x\ny\n\n"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.input);
        write_file("f.txt", t.before);
        ASSERT_EQ(run(t.input), 0);
        EXPECT_EQ(output_, kStart + kPrompt + kPrompt);
        EXPECT_EQ(read_file("f.txt"), t.after);
        // Nothing failed, so there is no debug log.
        EXPECT_EQ(names(), std::vector<std::string>{"f.txt"});
        EXPECT_FALSE(exists("dbgout.txt"));
    }
}

TEST_F(EolswapProgram, PromptsReachAPipeBeforeTheAnswer) {
    // Each answer is sent only once its prompt has arrived: a prompt left
    // in a buffer would stop the dialogue here.
    write_file("f.txt", "x\r\n");
    write_file("a.m", "1\r\n");
    write_file("two.lst", "a.m\nnone\n");
    ASSERT_TRUE(spawn());
    ASSERT_TRUE(expect(kHead)) << output_;
    send("c\n");
    ASSERT_TRUE(expect(kStart + kPrompt)) << output_;
    send("f.txt\n");
    ASSERT_TRUE(expect(kPrompt + kPrompt)) << output_;
    EXPECT_EQ(read_file("f.txt"), "x\n");
    send("!two.lst\n");
    ASSERT_TRUE(expect(kPrompt + kBlanks + "." + sorry_open("none.M") + "." + kPrompt)) << output_;
    send("\n");
    EXPECT_EQ(finish(), 1);  // "none" could not be converted
}

TEST_F(EolswapProgram, AnswerOtherThanAToDEndsAtOnce) {
    for (const char *answer : {"", "\n", "A\n", "C\n", "e\n", " a\n"}) {
        SCOPED_TRACE(answer);
        write_file("f.txt", "x\r\n");
        EXPECT_EQ(run(std::string(answer) + "f.txt\n\n"), 0);
        EXPECT_EQ(output_, kHead);
        EXPECT_EQ(read_file("f.txt"), "x\r\n");
        EXPECT_EQ(names(), std::vector<std::string>{"f.txt"});
    }
}

TEST_F(EolswapProgram, EndOfInputEndsTheDialogue) {
    ASSERT_EQ(run("b\n"), 0);
    EXPECT_EQ(output_, kStart + kPrompt);
}

TEST_F(EolswapProgram, MissingNameIsRetriedWithDotM) {
    write_file("prog.M", "a\r\nb\r\n");
    write_file("lower.m", "c\r\n");
    // A typed line ends at a zero byte, as every text does.
    ASSERT_EQ(run("d\nprog\nnone\nlower\n" + std::string("none\0tail\n", 10) + "\n"), 1);
    EXPECT_EQ(output_, kStart + kPrompt + kPrompt + sorry_open("none.M") + kPrompt + kPrompt +
                           sorry_open("none.M") + kPrompt);
    EXPECT_EQ(read_file("prog.M"), "a\rb\r");
    // The extension is found whatever its case.
    EXPECT_EQ(read_file("lower.m"), "c\r");
    EXPECT_FALSE(exists("none.M"));
}

TEST_F(EolswapProgram, ListRunWithAnyLineEnds) {
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        write_file("a.m", "1\r\n2\r\n");
        write_file("b.m", "3\r\n");
        write_file("files.lst", std::string("a.m") + eol + eol + "b.m" + eol);
        ASSERT_EQ(run("c\n!files.lst\n\n"), 0);
        EXPECT_EQ(output_, kStart + kPrompt + kBlanks + ".." + kPrompt);
        EXPECT_EQ(read_file("a.m"), "1\n2\n");
        EXPECT_EQ(read_file("b.m"), "3\n");
        EXPECT_EQ(read_file("files.lst"), std::string("a.m") + eol + eol + "b.m" + eol);
    }
}

TEST_F(EolswapProgram, ListEntriesThatCannotBeOpened) {
    write_file("a.m", "1\r\n");
    write_file("files.lst", "a.m\nnope\n\x1a");
    // The list is found with ".M" too, and its 0x1A ends as a blank entry.
    write_file("mods.M", "a.m\n");
    ASSERT_EQ(run("c\n!files.lst\n!mods\n\n"), 1);
    EXPECT_EQ(output_, kStart + kPrompt + kBlanks + "." + sorry_open("nope.M") + "." + sorry_open(" .M") + "." +
                           kPrompt + kBlanks + "." + kPrompt);
}

TEST_F(EolswapProgram, EmptyAndMissingListFiles) {
    write_file("empty.lst", "");
    // A file read before must not lend its text to a list that is missing.
    write_file("names", "victim\r\n");
    write_file("victim", "v\r\n");
    ASSERT_EQ(run("c\n!empty.lst\nnames\n!missing\n\n"), 1);
    EXPECT_EQ(output_, kStart + kPrompt + kBlanks + kPrompt + kPrompt + sorry_open("missing.M") + kPrompt);
    EXPECT_EQ(read_file("names"), "victim\n");
    EXPECT_EQ(read_file("victim"), "v\r\n");
}

TEST_F(EolswapProgram, LongNamesAndLongListEntries) {
    std::string folder(120, 'd');
    std::string name = folder + "/" + std::string(200, 'n') + ".txt";
    fs::create_directory(folder);
    write_file(name, "x\r\n");
    write_file("long.lst", name + "\r\n");
    ASSERT_EQ(run("c\n" + name + "\n\n"), 0);
    EXPECT_EQ(output_, kStart + kPrompt + kPrompt);
    EXPECT_EQ(read_file(name), "x\n");
    write_file(name, "y\r\n");
    ASSERT_EQ(run("a\n!long.lst\n\n"), 0);
    EXPECT_EQ(output_, kStart + kPrompt + kBlanks + "." + kPrompt);
    EXPECT_EQ(read_file(name), "y\n\n");
}

TEST_F(EolswapProgram, NameLongerThanTheFileLayerTakesIsNotCut) {
    // The first 1023 characters of the typed name name a file of their own.
    std::string prefix;
    for (char c : {'d', 'e', 'f', 'g'}) {
        prefix += std::string(250, c);
        fs::create_directory(prefix);
        prefix += "/";
    }
    prefix += std::string(1023 - prefix.size(), 'n');
    ASSERT_EQ(prefix.size(), 1023u);
    write_file(prefix, "x\r\n");
    std::string name = prefix + std::string(80, 'z');
    ASSERT_EQ(run("c\n" + name + "\n\n"), 1);
    EXPECT_EQ(output_, kStart + kPrompt + "         Sorry, can't open file '" + name + "' (File name too long)\n" +
                           "         Sorry, can't open file '" + name + ".M' (File name too long)\n" + kPrompt);
    EXPECT_EQ(read_file(prefix), "x\r\n");
}

TEST_F(EolswapProgram, LargeFileWithZeroBytesIsConvertedWhole) {
    std::string text, expected;
    const std::string line = "some text of a line, and a 0x1A: \x1a, and a lone CR: \r.";
    const std::string line_c = "some text of a line, and a 0x1A:  , and a lone CR: \r.";
    while (text.size() < 5 * 1024 * 1024) {
        text += line + "\r\n";
        expected += line_c + "\n";
        if (text.size() > 2 * 1024 * 1024 && text.size() < 2 * 1024 * 1024 + 200) {
            text.push_back('\0');
            expected.push_back('\0');
        }
    }
    text += "\r";
    expected += "\r";
    write_file("big.txt", text);
    ASSERT_EQ(run("c\nbig.txt\n\n"), 0);
    EXPECT_EQ(output_, kStart + kPrompt + kPrompt);
    std::string got = read_file("big.txt");
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(EolswapProgram, RewriteKeepsPermissionsAndLinks) {
    write_file("real.txt", "x\r\n");
    chmod("real.txt", 0640);
    fs::create_symlink("real.txt", "link.txt");
    ASSERT_EQ(run("c\nlink.txt\n\n"), 0);
    EXPECT_EQ(output_, kStart + kPrompt + kPrompt);
    EXPECT_EQ(read_file("real.txt"), "x\n");
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    struct stat st;
    ASSERT_EQ(stat("real.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// Sets or clears the immutable flag of a folder: nothing can be created in
// it, not even by root.  False when the file system or the rights do not
// allow it.
bool set_immutable(const char *path, bool on) {
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// Root writes whatever the mode bits say: for root the path is made
// immutable (true), or else the program is to run as nobody, who may still
// enter the test's folder.  Nothing to do for another user (false).
bool refuse_root(const char *path, Options &opt) {
    if (geteuid() != 0) return false;
    if (set_immutable(path, true)) return true;
    opt.as_nobody = true;
    chmod(".", 0711);
    return false;
}

TEST_F(EolswapProgram, RewriteIntoReadOnlyFolderFailsCleanly) {
    fs::create_directory("ro");
    write_file("ro/f.txt", "x\r\ny\r\n");
    chmod("ro/f.txt", 0666);  // the file itself may be written
    chmod("ro", 0555);
    Options opt;
    bool immutable = refuse_root("ro", opt);
    int rc = run("c\nro/f.txt\n\n", opt);
    if (immutable) set_immutable("ro", false);
    chmod("ro", 0755);
    if (opt.as_nobody && rc == 126) GTEST_SKIP() << "the folder cannot be made read-only for root";
    ASSERT_EQ(rc, 1);
    const std::string reason = immutable ? "Operation not permitted" : "Permission denied";
    EXPECT_EQ(output_, kStart + kPrompt + "         Sorry, can't write file 'ro/f.txt' (" + reason +
                           "); it is left unchanged\n" + kPrompt);
    EXPECT_EQ(read_file("ro/f.txt"), "x\r\ny\r\n");
    EXPECT_EQ(names("ro"), std::vector<std::string>{"f.txt"});
}

TEST_F(EolswapProgram, FileThatCannotBeOpenedIsNamedWithItsReason) {
    // The file is there but may not be written: the reason is given for
    // the file itself before ".M" is tried, and the exit status is 1.
    write_file("ro.txt", "x\r\n");
    chmod("ro.txt", 0444);
    Options opt;
    bool immutable = refuse_root("ro.txt", opt);
    int rc = run("c\nro.txt\n\n", opt);
    if (immutable) set_immutable("ro.txt", false);
    if (opt.as_nobody && rc == 126) GTEST_SKIP() << "the file cannot be made read-only for root";
    EXPECT_EQ(rc, 1);
    const std::string reason = immutable ? "Operation not permitted" : "Permission denied";
    EXPECT_EQ(output_, kStart + kPrompt + "         Sorry, can't open file 'ro.txt' (" + reason + ")\n" +
                           sorry_open("ro.txt.M") + kPrompt);
    EXPECT_EQ(read_file("ro.txt"), "x\r\n");
}

TEST_F(EolswapProgram, ExitStatusSaysWhetherEveryFileWasConverted) {
    write_file("a.txt", "a\r\n");
    write_file("ok.lst", "a.txt\n");
    write_file("bad.lst", "a.txt\nnone\n");
    struct {
        const char *input;
        int rc;
    } cases[] = {
        {"c\na.txt\n!ok.lst\n\n", 0},
        {"c\na.txt\nnone\na.txt\n\n", 1},
        {"c\n!bad.lst\n\n", 1},
        {"c\n!missing.lst\n\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run(c.input), c.rc) << output_;
    }
}

TEST_F(EolswapProgram, FailedWriteLeavesTheFileAndRemovesTheTemporary) {
    std::string text;
    while (text.size() < 200000) text += "line\r\n";
    write_file("f.txt", text);
    write_file("g.txt", "g\r\n");
    Options opt;
    opt.max_file_size = 100000;  // writes past this size fail
    ASSERT_EQ(run("c\nf.txt\ng.txt\n\n", opt), 1);
    EXPECT_EQ(output_, kStart + kPrompt +
                           "         Sorry, can't write file 'f.txt' (File too large); it is left unchanged\n" +
                           kPrompt + kPrompt);
    EXPECT_TRUE(read_file("f.txt") == text);
    // The dialogue goes on with the next file.
    EXPECT_EQ(read_file("g.txt"), "g\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"f.txt", "g.txt"}));
    // The failure is in the debug log too, as an error report after the
    // banner.
    EXPECT_THAT(read_file("dbgout.txt"),
                testing::MatchesRegex(" \\*{8} DBGOUT \\*{8}\n\\[eolswap\\.cpp:[0-9]+, convert_file\\] "
                                      "can't write file 'f\\.txt' \\(File too large\\); it is left unchanged\n"));
}

TEST_F(EolswapProgram, NotARegularFileIsLeftAlone) {
    fs::create_directory("folder.M");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(run("c\nfolder\nfifo\n!fifo\n\n"), 1);
    // A folder cannot be opened for writing at all; a pipe can, but it is
    // not replaced by a file, nor read as a list (it would never end).
    EXPECT_EQ(output_, kStart + kPrompt + "         Sorry, can't open file 'folder.M' (Is a directory)\n" +
                           kPrompt + "         Sorry, 'fifo' is not a regular file; it is left unchanged\n" +
                           kPrompt + "         Sorry, 'fifo' is not a regular file; nothing was converted\n" +
                           kPrompt);
    EXPECT_TRUE(fs::is_directory("folder.M"));
    EXPECT_TRUE(fs::is_fifo("fifo"));
}

// A real terminal: the prompts must be on the screen while the program
// waits for the answer, and the dots of a list run appear.
class EolswapTerminal : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (kalmic::testing::run("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        tmux_ = "tmux -S '" + path("tmux.sock") + "' ";
    }
    void TearDown() override {
        if (!tmux_.empty()) kalmic::testing::run(tmux_ + "kill-server >/dev/null 2>&1");
        TempDirTest::TearDown();
    }
    std::string screen() {
        std::string out;
        kalmic::testing::run(tmux_ + "capture-pane -p -t eol 2>/dev/null", &out);
        return out;
    }
    // Waits until the screen shows `text` for the count-th time.
    bool wait_for(const std::string &text, int count = 1) {
        for (int i = 0; i < 200; i++) {
            std::string s = screen();
            int seen = 0;
            for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) seen++;
            if (seen >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void type(const std::string &keys) {
        kalmic::testing::run(tmux_ + "send-keys -t eol -l '" + keys + "'");
        kalmic::testing::run(tmux_ + "send-keys -t eol Enter");
    }
    std::string tmux_;
};

TEST_F(EolswapTerminal, PromptsAppearBeforeInput) {
    write_file("f.txt", "x\r\ny\r\n");
    write_file("a.m", "1\r\n");
    write_file("b.m", "2\r\n");
    write_file("two.lst", "a.m\nb.m\n");
    std::string cmd = tmux_ + "new-session -d -s eol -x 120 -y 60 \"cd '" + dir_ + "' && '" + program() +
                      "'; echo EOLSWAP-ENDED; sleep 60\"";
    ASSERT_EQ(kalmic::testing::run("env -u TMUX TERM=xterm " + cmd), 0);
    ASSERT_TRUE(wait_for("Please enter the type of conversion (a, b, c or d) :")) << screen();
    type("c");
    ASSERT_TRUE(wait_for("Enter filename or !listfile :")) << screen();
    type("f.txt");
    ASSERT_TRUE(wait_for("Enter filename or !listfile :", 2)) << screen();
    EXPECT_EQ(read_file("f.txt"), "x\ny\n");
    type("!two.lst");
    ASSERT_TRUE(wait_for("         ..")) << screen();
    ASSERT_TRUE(wait_for("Enter filename or !listfile :", 3)) << screen();
    EXPECT_EQ(read_file("b.m"), "2\n");
    type("");
    ASSERT_TRUE(wait_for("EOLSWAP-ENDED")) << screen();
}

}  // namespace
