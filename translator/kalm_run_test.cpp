// Compile-and-run tests: Kalmic modules translated with the console
// program bin/kalm, compiled with gcc -std=gnu11 -Wall against kalmic.h,
// linked with the runtime (kalmrt, kalmbase), run, and their output
// compared.  The generated C of these modules compiles without a single
// warning in every option set, so any warning fails the test.
//
// Also the console program itself: its exit status, the second run that
// translates nothing, standard-input command lines, bad input.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kalmic_cc.h"
#include "kalmic_testing.h"

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::run;
using kalmic::testing::set_mtime;
using kalmic::testing::write_file;

namespace {

std::string kalm_bin() { return std::string(KALM_BINDIR) + "/kalm"; }

std::string testdata(const std::string &name) {
    return std::string(KALM_SOURCE_DIR) + "/translator/testdata/kalm/" + name;
}

// Copies the named files of a fixture folder into the current folder.
void copy_in(const std::string &dir, const std::vector<std::string> &files) {
    for (const std::string &f : files) write_file(f, read_file(dir + "/" + f));
}

// Runs kalm with the arguments; its standard output in *out.
int kalm(const std::string &args, std::string *out, const std::string &input = "") {
    std::string cmd = kalm_bin() + " " + args;
    if (!input.empty()) {
        write_file("stdin.txt", input);
        cmd += " < stdin.txt";
    }
    return run(cmd + " 2>stderr.txt", out);
}

// Compiles and links the C files with the runtime into ./prog; gcc's
// messages in *msg.
bool build(const std::string &files, std::string *msg) { return kalmic::testing::compile_c(files, msg); }

class KalmRun : public kalmic::testing::TempDirTest {};

const std::vector<std::string> kOptionSets = {"", "-g1", "-g2", "-g3", "-k", "-n3"};

// Runs ./prog and compares its output with the golden file.
void run_and_compare(const std::string &golden) {
    std::string out;
    EXPECT_EQ(run("./prog", &out), 0);
    kalmic::testing::expect_golden(golden, out);
}

TEST_F(KalmRun, ShapesExampleInEveryOptionSet) {
    const std::string ex = std::string(KALM_SOURCE_DIR) + "/examples/shapes";
    const std::string expected = ex + "/expected.txt";
    for (const std::string &opt : kOptionSets) {
        SCOPED_TRACE("option set '" + opt + "'");
        std::string dir = "set" + opt;
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        copy_in(ex, {"classes.i", "shapes.i", "shapes.m"});
        std::string out, msg;
        EXPECT_EQ(kalm(opt + " -m1 -ddecl.h classes.i shapes.i shapes.m", &out), 0) << out;
        ASSERT_TRUE(build("shapes.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        run_and_compare(expected);
        ASSERT_EQ(chdir(".."), 0);
    }
}

TEST_F(KalmRun, ShapesExampleThroughItsCommandFile) {
    const std::string ex = std::string(KALM_SOURCE_DIR) + "/examples/shapes";
    copy_in(ex, {"classes.i", "shapes.i", "shapes.m", "cmdfile.1"});
    std::string out, msg;
    ASSERT_EQ(kalm("-ecmdfile.1", &out), 0) << out;
    EXPECT_EQ(out,
              "> kalm -ecmdfile.1\n"
              "> # The shapes example: module 1, its include files before its method file.\n"
              "> km -m1 -ddecl.h classes.i shapes.i shapes.m\n");
    ASSERT_TRUE(build("shapes.c", &msg)) << msg;
    run_and_compare(ex + "/expected.txt");

    // The second run, all files older than their outputs: nothing is
    // translated and nothing written.
    for (const char *f : {"classes.i", "shapes.i", "shapes.m", "cmdfile.1"}) set_mtime(f, 100000);
    const char *outputs[] = {"classes.h", "shapes.h", "shapes.c", "kalmsym.1", "decl.h"};
    for (const char *f : outputs) set_mtime(f, 200000);
    std::vector<std::string> before;
    for (const char *f : outputs) before.push_back(read_file(f));
    ASSERT_EQ(kalm("-ecmdfile.1", &out), 0);
    EXPECT_NE(out.find("no new files -> no translation...\n"), std::string::npos) << out;
    for (size_t i = 0; i < std::size(outputs); i++) {
        struct stat st;
        ASSERT_EQ(stat(outputs[i], &st), 0);
        EXPECT_EQ(st.st_mtime, 200000) << outputs[i];
        EXPECT_EQ(read_file(outputs[i]), before[i]) << outputs[i];
    }
    EXPECT_FALSE(exists("km_ident.01"));
    // Make Clean translates all the same.
    ASSERT_EQ(kalm("--clean -ecmdfile.1", &out), 0);
    EXPECT_EQ(out.find("no new files"), std::string::npos) << out;
}

TEST_F(KalmRun, TwoModulesWithPlusMethodInEveryOptionSet) {
    const std::vector<std::string> files = {"base.i",   "base.m",    "more.i",   "more.m",
                                            "cmdfile.", "cmdfile.1", "cmdfile.2"};
    const std::string expected = testdata("twomod/expected.txt");
    for (const std::string &opt : kOptionSets) {
        SCOPED_TRACE("option set '" + opt + "'");
        std::string dir = "set" + opt;
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        copy_in(testdata("twomod"), files);
        std::string out, msg;
        if (opt.empty()) {
            // The master command file runs module 2, then module 1 with -l.
            EXPECT_EQ(kalm("-ecmdfile.", &out), 0) << out;
        } else {
            EXPECT_EQ(kalm(opt + " -m2 -ddecl2.h more.i more.m", &out), 0) << out;
            EXPECT_EQ(kalm(opt + " -m1 -ddecl1.h -ldecl2.h base.i base.m", &out), 0) << out;
        }
        ASSERT_TRUE(build("base.c more.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        run_and_compare(expected);
        if (opt == "-n3") {
            // One identifier file serves both modules.
            std::string id = read_file("km_ident.01");
            EXPECT_NE(id.find(":Draw;\n"), std::string::npos) << id;
        }
        ASSERT_EQ(chdir(".."), 0);
    }
}

// A class list split over $support statements, an inline $call between
// if and else, and with -z1 a declarations file whose name holds the name
// of an include file ("d_data.h", "data.h"): valid Kalmic that compiles
// without a warning and runs in every option set.
TEST_F(KalmRun, SupportFormsInEveryOptionSet) {
    std::vector<std::string> sets = kOptionSets;
    for (const char *z : {"-z1", "-z1 -g2", "-z1 -n3"}) sets.push_back(z);
    const std::string expected = testdata("forms/expected.txt");
    for (const std::string &opt : sets) {
        SCOPED_TRACE("option set '" + opt + "'");
        std::string dir = "set" + opt;
        for (char &c : dir)
            if (c == ' ') c = '_';
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        copy_in(testdata("forms"), {"cls.i", "data.i", "forms.m"});
        std::string out, msg;
        EXPECT_EQ(kalm(opt + " -m1 -dd_data.h cls.i data.i forms.m", &out), 0) << out;
        ASSERT_TRUE(build("forms.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        run_and_compare(expected);
        ASSERT_EQ(chdir(".."), 0);
    }
}

// Two modules with -z1 from a clean folder, in one Make: module 1's
// dispatch calls module 2's "+" method, whose declaration is inserted
// from module 2's declarations file; module 2 includes module 1's
// declarations, which do not exist yet when it is translated: it
// includes them whole, says so, and the program builds.  Once they exist,
// a retranslation inserts only what the file uses.
TEST_F(KalmRun, TwoModulesIncrementalFromACleanFolder) {
    const std::vector<std::string> files = {"cls1.i", "base.i",   "base.m",    "cls2.i",   "more.i",
                                            "more.m", "cmdfile.", "cmdfile.1", "cmdfile.2"};
    const std::string expected = testdata("z1mod/expected.txt");
    const std::string note =
        "more.m : include file 'decl1.h' not found: included whole, without incremental declarations\n";
    // The declarations inserted into a ".c" text for one include file.
    auto inserted = [](const std::string &c, const std::string &include) {
        size_t b = c.find("DECLARATIONS OF FILE '" + include + "' */\n");
        size_t e = b == std::string::npos ? b : c.find("/* END OF INCREMENTAL COMPILING */", b);
        return e == std::string::npos ? std::string() : c.substr(b, e - b);
    };
    for (const std::string opt : {"", "-g2", "-n3", "-g2 -n3"}) {
        SCOPED_TRACE("option set '-z1 " + opt + "'");
        std::string dir = "set" + opt;
        for (char &c : dir)
            if (c == ' ') c = '_';
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        copy_in(testdata("z1mod"), files);
        std::string out, msg;
        if (opt.empty()) {
            EXPECT_EQ(kalm("-ecmdfile.", &out), 0) << out;
        } else {
            EXPECT_EQ(kalm("-z1 " + opt + " -m2 -ddecl2.h cls2.i more.i more.m", &out), 0) << out;
            std::string out1;
            EXPECT_EQ(kalm("-z1 " + opt + " -m1 -ddecl1.h -ldecl2.h cls1.i base.i base.m", &out1), 0) << out1;
            out += out1;
        }
        EXPECT_NE(out.find(note), std::string::npos) << out;
        EXPECT_NE(read_file("more.c").find("\n#include \"decl1.h\""), std::string::npos);
        EXPECT_NE(inserted(read_file("base.c"), "decl2.h").find("OBJ_DECLMETH("), std::string::npos);
        ASSERT_TRUE(build("base.c more.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        run_and_compare(expected);

        // Translated again with module 1's declarations there.
        set_mtime("more.m", 4000000000u);
        EXPECT_EQ(kalm("-z1 " + opt + " -m2 -ddecl2.h cls2.i more.i more.m", &out), 0) << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << out;
        EXPECT_NE(inserted(read_file("more.c"), "decl1.h").find("OBJ_DECLMETH("), std::string::npos);
        ASSERT_TRUE(build("base.c more.c", &msg)) << msg;
        EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
        run_and_compare(expected);
        ASSERT_EQ(chdir(".."), 0);
    }
}

TEST_F(KalmRun, NewerDeclarationsOfTheOtherModuleRetranslate) {
    copy_in(testdata("twomod"), {"base.i", "base.m", "more.i", "more.m", "cmdfile.", "cmdfile.1", "cmdfile.2"});
    std::string out;
    ASSERT_EQ(kalm("-ecmdfile.", &out), 0) << out;
    for (const char *f : {"base.i", "base.m", "more.i", "more.m"}) set_mtime(f, 100000);
    for (const char *f : {"base.h", "base.c", "more.h", "more.c", "kalmsym.1", "kalmsym.2", "decl1.h"})
        set_mtime(f, 200000);
    // decl2.h (the -l file of module 1) is newer than module 1's symbol file.
    set_mtime("decl2.h", 300000);
    ASSERT_EQ(kalm("-ecmdfile.1", &out), 0) << out;
    EXPECT_EQ(out.find("no new files"), std::string::npos) << out;
    struct stat st;
    ASSERT_EQ(stat("base.c", &st), 0);
    EXPECT_NE(st.st_mtime, 200000);
}

TEST_F(KalmRun, UnsupportedClassIsReportedOnce) {
    copy_in(testdata("unsupported"), {"odd.i", "odd.m"});
    std::string out, msg;
    ASSERT_EQ(kalm("-m1 -ddecl.h odd.i odd.m", &out), 0) << out;
    ASSERT_TRUE(build("odd.c", &msg)) << msg;
    EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
    run_and_compare(testdata("unsupported/expected.txt"));
    std::vector<std::string> lines = kalmic::testing::read_lines("dbgout.txt");
    int unsupported = 0;
    for (const std::string &l : lines)
        if (l.find("not supported") != std::string::npos) {
            unsupported++;
            EXPECT_NE(l.find("class 'Brick'"), std::string::npos) << l;
        }
    EXPECT_EQ(unsupported, 1) << read_file("dbgout.txt");
}

TEST_F(KalmRun, ConsoleExitStatusAndHelp) {
    std::string out;
    EXPECT_EQ(kalm("--help", &out), 0);
    EXPECT_EQ(out.rfind("Usage: kalm", 0), 0u) << out;

    // A syntax error: the line itself succeeds, the error line makes the
    // exit status 1; the source stays, its output is removed.
    write_file("bad.i", "$classes Box $\n$dat Box;\n    int x;\n");
    write_file("bad.h", "stale");
    EXPECT_EQ(kalm("-m1 -ddecl.h bad.i", &out), 1);
    EXPECT_NE(out.find("[Kalmic] bad.i"), std::string::npos) << out;
    EXPECT_TRUE(exists("bad.i"));
    EXPECT_FALSE(exists("bad.h"));

    struct Case {
        const char *args, *line;
    } cases[] = {
        {"-m300 a.m", "[Kalmic] option -m0..999 expected:-m300\n"},
        {"missing.m -ddecl.h", "[Kalmic] open failed for file:missing.m\n"},
        {"-enone.1", "[Kalmic] open failed for file: none.1\n"},
        {"-x", "[Kalmic] filename must have an extender (.i or .m):-x\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(kalm(c.args, &out), 1);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
}

TEST_F(KalmRun, CommandLinesFromStandardInput) {
    write_file("a.txt", "A");
    write_file("b.txt", "B");
    std::string out;
    EXPECT_EQ(kalm("", &out, "cat a.txt b.txt > ab.txt\nrm a.txt\nkm\nq\nrm b.txt\n"), 0) << out;
    EXPECT_EQ(out, "\nKalm 2.7.1 \n\n> cat a.txt b.txt > ab.txt\n> rm a.txt\n> km\n");
    EXPECT_EQ(read_file("ab.txt"), "AB");
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_TRUE(exists("b.txt"));

    // A number names a command file; one failing line fails the run and
    // the lines after it still run.
    write_file("cmdfile.3", "rm b.txt\n");
    EXPECT_EQ(kalm("", &out, "gcc x.c\n3\n"), 1);
    EXPECT_NE(out.find("> gcc x.c\n[Kalmic] commandlines must start with 'km' or 'kalm':gcc\n"
                       "> kalm -ecmdfile.3\n> rm b.txt\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(exists("b.txt"));

    // DOS line ends: the CR is no part of the line, so "q" still ends the
    // input and a leading "!" with a number still names a command file.
    write_file("c.txt", "C");
    write_file("cmdfile.6", "rm c.txt\n");
    EXPECT_EQ(kalm("", &out, "!6\r\nq\r\nrm b.txt\r\n"), 0) << out;
    EXPECT_EQ(out, "\nKalm 2.7.1 \n\n> kalm -ecmdfile.6\n> rm c.txt\n");
    EXPECT_FALSE(exists("c.txt"));
}

TEST_F(KalmRun, CtrlCIsAUserBreak) {
    // The first line of the command file is longer than the pipe that
    // takes the output (two pages), so kalm waits in printing it until
    // the pipe is read; once a page of it is queued, Ctrl-C arrives while
    // it waits, and the file stops before its second line.  The break is
    // no success: the exit status is 1.
    const std::string comment = "# " + std::string(6000, 'c');
    write_file("x.txt", "x");
    write_file("cmdfile.5", comment + "\nrm x.txt\n");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[0], F_SETPIPE_SZ, 8192), 8192);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::string bin = kalm_bin();
        execl(bin.c_str(), "kalm", "-ecmdfile.5", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    for (int waited = 0, queued = 0; queued < 4096; waited++) {
        ASSERT_LT(waited, 10000) << "kalm never filled its output pipe";
        ASSERT_EQ(ioctl(fds[0], FIONREAD, &queued), 0);
        usleep(1000);
    }
    ASSERT_EQ(kill(pid, SIGINT), 0);
    usleep(50000);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(out, "> kalm -ecmdfile.5\n> " + comment + "\nUser break!\n");
    EXPECT_TRUE(exists("x.txt"));
}

TEST_F(KalmRun, OddBytesInACommandFile) {
    write_file("x.txt", "x");
    // NUL, DEL, high bytes and control characters are no part of the
    // command language: they vanish, and the rest still runs.
    static const char text[] = "r\0m\x7f \xc3\xa9x.txt\x07\n#\x01 done\n";
    write_file("cmdfile.4", std::string(text, sizeof text - 1));
    std::string out;
    EXPECT_EQ(kalm("-ecmdfile.4", &out), 0) << out;
    EXPECT_FALSE(exists("x.txt"));
    EXPECT_EQ(out, "> kalm -ecmdfile.4\n> rm x.txt\n> # done\n");
}

}  // namespace
