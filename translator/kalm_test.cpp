// Tests of the translator driver: command interpreter, options, command
// files with their folder stack, the file helpers, and the translator
// main's decisions and files.  The translator prints into a captured text.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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

class Kalm : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        printed.clear();
        kalm_set_host_(capture, nullptr);
        ASSERT_EQ(tab_init_(), 1);
        char *argv[] = {(char *)"kalm"};
        ASSERT_EQ(softmain_(1, argv), 1);
        KalmError = 0;
    }
    // Runs one command line (a copy, which the interpreter splits), each
    // as the first line of a fresh command file: KalmCleanAll, which a
    // missing declarations file sets, starts cleared.
    int16_t cmd(const std::string &line) {
        std::string buf = line;
        KalmCleanAll = 0;
        KalmDepth = 0;
        KalmUserBreak = 0;
        KalmMakeClean = 0;
        return kalm_command_(buf.data());
    }
    // The shapes example of the project as a module of one include file
    // and one method file: its class list and its data in shapes.i.
    void shapes() {
        std::string src = std::string(KALM_SOURCE_DIR) + "/examples/shapes/";
        write_file("shapes.i", read_file(src + "classes.i") + read_file(src + "shapes.i"));
        write_file("shapes.m", read_file(src + "shapes.m"));
    }
};

const char kShapes[] = "km -m1 -ddecl.h shapes.i shapes.m";

// ------------------------------------------------------------ interpreter

TEST_F(Kalm, InterpreterWordsAndRefusals) {
    struct Case {
        const char *line;
        int16_t result;
        const char *out;
    } cases[] = {
        {"", 1, ""},
        {"km", 1, ""},
        {"   km", 1, ""},
        {"rm", 1, ""},
        {"kalmx -v a.m", 0, "[Kalmic] commandlines must start with 'km' or 'kalm':kalmx\n"},
        {"  gcc a.c", 0, "[Kalmic] commandlines must start with 'km' or 'kalm':gcc\n"},
        {"km -vx", 0, "[Kalmic] filename must have an extender (.i or .m):-vx\n"},
        {"  km   -vx", 0, "[Kalmic] filename must have an extender (.i or .m):-vx\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        printed.clear();
        EXPECT_EQ(cmd(c.line), c.result);
        EXPECT_EQ(printed, c.out);
    }
    // The main with one word prints the version line.
    printed.clear();
    char *one[] = {(char *)"km"};
    EXPECT_EQ(kalm_(1, one), 1);
    EXPECT_EQ(printed, "\nKalm 2.7.1 \n\n");
}

TEST_F(Kalm, TooManyWordsAreRefused) {
    std::string line = "km";
    for (int i = 0; i < 270; i++) line += " a.m";
    EXPECT_EQ(cmd(line), 0);
    EXPECT_EQ(printed, "[Kalmic] commandline has more than 270 words!\n");
    EXPECT_EQ(KalmError, 1);
}

TEST_F(Kalm, RmDeletesAndNeverFails) {
    write_file("gone.c", "x");
    EXPECT_EQ(cmd("rm gone.c"), 1);
    EXPECT_FALSE(exists("gone.c"));
    EXPECT_EQ(cmd("rm gone.c"), 1);
    EXPECT_EQ(printed, "");
    // A long name is taken whole, never cut to another file's name.
    std::string dir(200, 'd'), base(100, 'f');
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string longname = dir + "/" + base;
    std::string cut = longname.substr(0, 255);
    write_file(longname, "x");
    write_file(cut, "keep");
    EXPECT_EQ(cmd("rm " + longname + " more"), 1);
    EXPECT_FALSE(exists(longname));
    EXPECT_EQ(read_file(cut), "keep");
}

TEST_F(Kalm, CatJoinsWholeFiles) {
    // Sources longer than 64 KB are copied whole.
    std::string big(100000, 'b');
    write_file("a.txt", "first\n");
    write_file("b.txt", big);
    write_file("out.txt", "old contents that must go");
    EXPECT_EQ(cmd("cat a.txt b.txt > out.txt"), 1);
    EXPECT_EQ(read_file("out.txt"), "first\n" + big);
    EXPECT_EQ(cmd("cat a.txt >out.txt"), 1);
    EXPECT_EQ(read_file("out.txt"), "first\n");
    EXPECT_EQ(printed, "");

    struct Case {
        const char *line, *out;
    } cases[] = {
        {"cat a.txt b.txt", "? cat a.txt b.txt\n"},
        {"cat a.txt >", "? cat a.txt \n"},
        {"cat missing.txt > out.txt", "[Kalmic] open failed for file:missing.txt\n? cat missing.txt \n"},
        // A destination that is one of the sources is refused, not emptied.
        {"cat b.txt a.txt > ./a.txt",
         "[Kalmic] cat-file is one of its sources:./a.txt\n"
         "? cat b.txt a.txt \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        printed.clear();
        EXPECT_EQ(cmd(c.line), 0);
        EXPECT_EQ(printed, c.out);
    }
    EXPECT_EQ(read_file("a.txt"), "first\n");
}

// ------------------------------------------------------------ options

TEST_F(Kalm, OptionsSetTheirSettings) {
    Tab_hdl ext = 0;
    ASSERT_EQ(tab_new_(40, 1, 16, "ext", nullptr, &ext), 1);
    std::vector<std::string> words = {"km",  "-b4000", "-m+12",    "-n40",  "-s#",     "-p1", "-g1", "-g2",
                                      "-g3", "-k17",   "-ddecl.h", "-fsub", "-fother", "x.M", "y.i", "z.I"};
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    Kalm_settings s;
    kalm_default_settings_(&s);
    int16_t stop = 1, done = 1;
    ASSERT_EQ(kalm_options_((int16_t)argv.size(), argv.data(), &s, ext, &stop, &done), 1);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(s.bufsize, 4000u);
    EXPECT_EQ(s.module, 12);
    EXPECT_EQ(s.expfile, 1);
    EXPECT_EQ(s.nlimit, 40);
    EXPECT_STREQ(s.special, "#");
    EXPECT_EQ(s.pass, 1);
    EXPECT_EQ(s.gen.g1 + s.gen.g2 + s.gen.g3 + s.gen.k, 4);
    EXPECT_STREQ(s.declname, "decl.h");
    ASSERT_EQ(s.nfolders, 2);
    EXPECT_STREQ(s.folders[1], "other");
    ASSERT_EQ(s.nsources, 3);
    EXPECT_STREQ(s.sources[0], "x.M");
    EXPECT_EQ(s.kinds[0], 0);
    EXPECT_EQ(s.kinds[1], 1);
    EXPECT_EQ(s.kinds[2], 1);

    // -m without "+" has no expansion file.
    std::string m = "-m12";
    char *two[] = {(char *)"km", m.data()};
    kalm_default_settings_(&s);
    ASSERT_EQ(kalm_options_(2, two, &s, ext, &stop, &done), 1);
    EXPECT_EQ(s.module, 12);
    EXPECT_EQ(s.expfile, 0);
    tab_free_(ext);
}

TEST_F(Kalm, RefusedOptionsFailTheLine) {
    struct Case {
        const char *line, *out;
    } cases[] = {
        {"km -m255 a.m", "[Kalmic] option -m0..999 expected:-m255\n"},
        {"km -m70000 a.m", "[Kalmic] option -m0..999 expected:-m70000\n"},
        {"km -m-1 a.m", "[Kalmic] option -m0..999 expected:-m-1\n"},
        {"km -mx a.m", "[Kalmic] option -m0..999 expected:-mx\n"},
        {"km -m+ a.m", "[Kalmic] option -m0..999 expected:-m+\n"},
        {"km -b12k a.m", "[Kalmic] option -bValue expected:-b12k\n"},
        {"km -nfew a.m", "[Kalmic] option -nValue expected:-nfew\n"},
        {"km -s12345678901234567890 a.m",
         "[Kalmic] special string must have 1 to 12 characters:-s12345678901234567890\n"},
        {"km a", "[Kalmic] filename must have an extender (.i or .m):a\n"},
        {"km .m", "[Kalmic] filename must have an extender (.i or .m):.m\n"},
        {"km a.c", "[Kalmic] filename must have an extender (.i or .m):a.c\n"},
        {"km -lnone.h a.m", "[Kalmic] open failed for -l file:none.h\n"},
        {"km -enone.1", "[Kalmic] open failed for file: none.1\n"},
        // Unusable names: only the debug log hears of them.
        {"km -d1decl.h a.m", ""},
        {"km -l\\decl.h a.m", ""},
        {"km -e9cmd", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        printed.clear();
        EXPECT_EQ(cmd(c.line), 0);
        EXPECT_EQ(printed, c.out);
    }
    std::string d = read_file("dbgout");
    EXPECT_NE(d.find("[Kalmic] filename starts with illegal char:"), std::string::npos) << d;
}

TEST_F(Kalm, SpecialStringTheGrammarCannotTakeIsRefused) {
    // The grammar takes 1 to 12 characters: the option refuses the rest
    // with its own line, before anything is written.
    shapes();
    for (const char *line :
         {"km -s -m1 -ddecl.h shapes.i shapes.m", "km -s1234567890123 -m1 -ddecl.h shapes.i shapes.m",
          "km -s1234567890123456789 -m1 -ddecl.h shapes.i shapes.m"}) {
        SCOPED_TRACE(line);
        printed.clear();
        EXPECT_EQ(cmd(line), 0);
        std::string word = std::string(line).substr(3, std::string(line).find(' ', 3) - 3);
        EXPECT_EQ(printed, "[Kalmic] special string must have 1 to 12 characters:" + word + "\n");
        for (const char *f : {"shapes.h", "shapes.c", "decl.h", "kalmsym.1"}) EXPECT_FALSE(exists(f)) << f;
    }
    printed.clear();
    EXPECT_EQ(cmd("km -s123456789012 -m1 -ddecl.h shapes.i shapes.m"), 1) << printed;
}

TEST_F(Kalm, CommandFileEndsTheParse) {
    // Sources before -e are not translated, words after it not looked at.
    write_file("cmd.1", "rm x.txt\n");
    write_file("x.txt", "x");
    EXPECT_EQ(cmd("km missing.m -ecmd.1 -qqq nofile.c"), 1);
    EXPECT_EQ(printed, "> rm x.txt\n");
    EXPECT_FALSE(exists("x.txt"));
}

TEST_F(Kalm, VerboseLines) {
    // Every load is announced before its open, whether the file is there
    // or not; the lines come in the order of the steps.
    shapes();
    ASSERT_EQ(cmd("km -v -m1 -ddecl.h shapes.i shapes.m"), 1) << printed;
    EXPECT_EQ(printed,
              "loading 'decl.h'...\n"
              "allocating buffers...\n"
              "loading 'km_ident.01'...\n"
              "loading 'shapes.i'...\n"
              "saving 'shapes.h'...\n"
              "saving 'kalmsym.1'...\n"
              "loading 'shapes.m'...\n"
              "saving 'shapes.c'...\n"
              "saving 'decl.h'...\n"
              "cleanup memory and saving files...\n");
    // A changed include file: the old header is loaded to compare (and,
    // unchanged, not saved), the method file follows.
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) set_mtime(f, 2000);
    set_mtime("shapes.m", 1000);
    set_mtime("shapes.i", 3000);
    printed.clear();
    ASSERT_EQ(cmd("km -v -m1 -ddecl.h shapes.i shapes.m"), 1) << printed;
    EXPECT_EQ(printed,
              "loading 'decl.h'...\n"
              "allocating buffers...\n"
              "loading 'km_ident.01'...\n"
              "loading 'shapes.i'...\n"
              "loading 'shapes.h'...\n"
              "saving 'kalmsym.1'...\n"
              "loading 'shapes.m'...\n"
              "saving 'shapes.c'...\n"
              "cleanup memory and saving files...\n");
    // A changed method file only: the classes come from the symbol file.
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) set_mtime(f, 4000);
    set_mtime("shapes.i", 1000);
    set_mtime("shapes.m", 5000);
    printed.clear();
    ASSERT_EQ(cmd("km -v -m1 -ddecl.h shapes.i shapes.m"), 1) << printed;
    EXPECT_EQ(printed.rfind("loading 'decl.h'...\n"
                            "allocating buffers...\n"
                            "loading 'km_ident.01'...\n"
                            "loading 'kalmsym.1'...\n"
                            "saving 'kalmsym.1'...\n"
                            "loading 'shapes.m'...\n",
                            0),
              0u)
        << printed;
    // Verbose belongs to its command line.
    set_mtime("shapes.m", 6000);
    printed.clear();
    ASSERT_EQ(cmd("km -m1 -ddecl.h shapes.i shapes.m"), 1);
    EXPECT_EQ(printed.find("loading"), std::string::npos) << printed;
}

TEST_F(Kalm, ArraysAreBounded) {
    std::string sources = "km";
    for (int i = 0; i < 261; i++) sources += " f" + std::to_string(i) + ".m";
    EXPECT_EQ(cmd(sources), 0);
    EXPECT_EQ(printed, "[Kalmic] more than 260 source files:f260.m\n");
    printed.clear();
    std::string folders = "km";
    for (int i = 0; i < 33; i++) folders += " -fdir" + std::to_string(i);
    EXPECT_EQ(cmd(folders), 0);
    EXPECT_EQ(printed, "[Kalmic] more than 32 -f folders:-fdir32\n");
}

// ------------------------------------------------------------ command files

TEST_F(Kalm, CommandFileLines) {
    // "=" and "^" and odd bytes vanish, continued lines are joined, runs
    // of blanks collapse, "##" lines are silent, "#" lines are shown.
    write_file("a.txt", "A");
    write_file("b.txt", "B");
    write_file("cmdfile.1",
               "## silent\r\n# shown\r\ncat a.txt \\\r\n   b.txt =>\x01 \xff out.txt\r\n\r\nq \nrm^ a.txt\nq\nrm "
               "b.txt\n");
    EXPECT_EQ(cmd("kalm -ecmdfile.1"), 1);
    EXPECT_EQ(printed, "> # shown\n> cat a.txt b.txt > out.txt\n> q \n> rm a.txt\n> q\n");
    EXPECT_EQ(read_file("out.txt"), "AB");
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_TRUE(exists("b.txt"));
}

TEST_F(Kalm, CommandFileStopCleanAndFailure) {
    write_file("stop.1", "clean\nstop\nrm x\n");
    KalmCleanAll = 0;
    EXPECT_EQ(cmd("km -estop.1"), 1);
    EXPECT_EQ(KalmCleanAll, 1);
    EXPECT_EQ(KalmError, 1);  // "stop" ends the file and marks the error
    EXPECT_EQ(printed, "> clean\n> stop\n");

    printed.clear();
    KalmError = 0;
    write_file("fail.1", "gcc x.c\nrm b\n");
    EXPECT_EQ(cmd("km -efail.1"), 0);
    EXPECT_EQ(printed,
              "> gcc x.c\n[Kalmic] commandlines must start with 'km' or 'kalm':gcc\n"
              "[Kalmic] execute failed for cmdfile: fail.1\n");
    EXPECT_EQ(KalmError, 1);
}

TEST_F(Kalm, LongCommandFileRunsWhole) {
    // Past 7998 bytes nothing is dropped: the last line runs whole.
    std::string text;
    while (text.size() < 9000) text += "# a comment line that only fills the file\n";
    text += "rm lastfile.txt\n";
    write_file("long.1", text);
    write_file("lastfile.txt", "x");
    EXPECT_EQ(cmd("km -elong.1"), 1);
    EXPECT_FALSE(exists("lastfile.txt"));
}

TEST_F(Kalm, CommandFilesRunInTheirFolderAndNest) {
    mkdir("sub", 0755);
    mkdir("sub/deeper", 0755);
    write_file("sub/cmd.1", "km -edeeper/cmd.2\nrm here.txt\n");
    write_file("sub/deeper/cmd.2", "rm there.txt\n");
    write_file("sub/here.txt", "x");
    write_file("sub/deeper/there.txt", "x");
    write_file("here.txt", "stays");
    EXPECT_EQ(cmd("km -esub/cmd.1"), 1);
    EXPECT_FALSE(exists("sub/here.txt"));
    EXPECT_FALSE(exists("sub/deeper/there.txt"));
    EXPECT_TRUE(exists("here.txt"));
    EXPECT_EQ(KalmDepth, 0);
    // The current folder is back where it was.
    write_file("probe.txt", "x");
    EXPECT_TRUE(exists(path("probe.txt")));
}

TEST_F(Kalm, NestingBeyondTwentyIsRefused) {
    write_file("self.1", "km -eself.1\n");
    EXPECT_EQ(cmd("km -eself.1"), 0);
    EXPECT_NE(printed.find("[Kalmic] command files nested more than 20 deep: 'self.1'\n"), std::string::npos);
    EXPECT_EQ(KalmDepth, 0);
}

TEST_F(Kalm, UserBreakStopsBeforeTheNextLine) {
    write_file("brk.1", "rm a\nrm b\n");
    std::string line = "km -ebrk.1";
    KalmUserBreak = 1;
    KalmDepth = 0;
    EXPECT_EQ(kalm_command_(line.data()), 1);
    EXPECT_EQ(printed, "User break!\n");
}

// ------------------------------------------------------------ files

TEST_F(Kalm, ExtensionsAndLineEnds) {
    struct Ext {
        const char *in, *lo, *up, *out;
    } exts[] = {
        {"a.i", ".h", ".H", "a.h"}, {"A.I", ".h", ".H", "A.H"},
        {"x.m", ".c", ".C", "x.c"}, {"d.mod/x.m", ".c", ".C", "d.cod/x.c"},
        {"x.c", ".m", ".M", "x.m"}, {"x.t", ".c", ".C", "x.c"},
    };
    for (const Ext &e : exts) {
        std::string n = e.in;
        kalm_chext_(n.data(), e.lo, e.up);
        EXPECT_EQ(n, e.out) << e.in;
    }
    struct Le {
        const char *in, *out;
    } les[] = {
        {"a\r\nb\r\nc\rd", "a\nb\nc\nd"},
        {"a\nb\r\nc", "a\nb\r\nc"},
        {"a\rb\r", "a\nb\n"},
        {"none", "none"},
    };
    for (const Le &l : les) {
        std::string t = l.in;
        kalm_lineends_(t.data());
        EXPECT_EQ(std::string(t.c_str()), l.out);
    }
}

TEST_F(Kalm, LoadTrimsAndNeverCuts) {
    char buf[64];
    uint32_t len = 0;
    write_file("z.txt", "text\x1a");
    ASSERT_EQ(kalm_load_("z.txt", 1, 1, nullptr, buf, sizeof buf, &len), 1);
    EXPECT_STREQ(buf, "text");
    EXPECT_EQ(len, 4u);
    ASSERT_EQ(kalm_load_("z.txt", 1, 0, nullptr, buf, sizeof buf, &len), 1);
    EXPECT_EQ(len, 5u);
    // A file of exactly size - 2 bytes fits; one more does not.
    write_file("fit.txt", std::string(62, 'f'));
    EXPECT_EQ(kalm_load_("fit.txt", 1, 0, nullptr, buf, sizeof buf, &len), 1);
    write_file("big.txt", std::string(63, 'f'));
    printed.clear();
    EXPECT_EQ(kalm_load_("big.txt", 1, 0, nullptr, buf, sizeof buf, &len), 0);
    EXPECT_EQ(printed, "[Kalmic] file does not fit into the buffer (raise -b):big.txt\n");
    printed.clear();
    EXPECT_EQ(kalm_load_("none.txt", 0, 0, nullptr, buf, sizeof buf, &len), 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(kalm_load_("none.txt", 1, 0, nullptr, buf, sizeof buf, &len), 0);
    EXPECT_EQ(printed, "[Kalmic] open failed for file:none.txt\n");
    printed.clear();
    mkdir("adir", 0755);
    EXPECT_EQ(kalm_load_("adir", 1, 0, nullptr, buf, sizeof buf, &len), 0);
    EXPECT_EQ(printed, "[Kalmic] not a regular file:adir\n");

    printed.clear();
    EXPECT_EQ(kalm_save_("nofolder/x.c", 0, 0, nullptr, "x", 1), 0);
    EXPECT_EQ(printed, "[Kalmic] open (write-mode) failed for file:nofolder/x.c\n");
    // Something that is no regular file is never replaced: the link to a
    // device stays, and so does the device.
    ASSERT_EQ(symlink("/dev/full", "full.c"), 0);
    printed.clear();
    EXPECT_EQ(kalm_save_("full.c", 0, 0, nullptr, "int x;\n", 7), 0);
    EXPECT_EQ(printed, "[Kalmic] not a regular file:full.c\n");
    struct stat st;
    EXPECT_EQ(lstat("full.c", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Saving more than 64 KB writes every byte.
    std::string big(200000, 'q');
    EXPECT_EQ(kalm_save_("big.c", 0, 0, nullptr, big.data(), (uint32_t)big.size()), 1);
    EXPECT_EQ(read_file("big.c"), big);

    uint32_t t = 7;
    EXPECT_EQ(kalm_filetime_("none.txt", nullptr, &t), 0);
    EXPECT_EQ(t, 0u);
    set_mtime("z.txt", 1000000);
    EXPECT_EQ(kalm_filetime_("z.txt", nullptr, &t), 1);
    EXPECT_EQ(t, 1000000u);
}

TEST_F(Kalm, ElapsedTimeText) {
    char t[32];
    kalm_format_elapsed_(3661, t, sizeof t);
    EXPECT_STREQ(t, "01:01:01");
    kalm_format_elapsed_(83, t, sizeof t);
    EXPECT_STREQ(t, "00:01:23");
    kalm_format_elapsed_(360000, t, sizeof t);
    EXPECT_STREQ(t, "100:00:00");
}

TEST_F(Kalm, ShorthandLines) {
    struct Case {
        const char *line, *full;
        int16_t clean;
    };
    for (const Case &c : {Case{"7", "kalm -ecmdfile.7", 0}, Case{"!12", "kalm -ecmdfile.12", 1},
                          Case{"3!x", "kalm -ecmdfile.3", 1}, Case{"1000", "1000", 0}, Case{"12a", "12a", 0},
                          Case{"0", "0", 0}, Case{"!km -v x.m", "km -v x.m", 1}, Case{"km a!b", "km a!b", 0}}) {
        KalmMakeClean = 0;
        char out[64];
        EXPECT_EQ(kalm_shorthand_(c.line, out, sizeof out), 1) << c.line;
        EXPECT_STREQ(out, c.full) << c.line;
        EXPECT_EQ(KalmMakeClean, c.clean) << c.line;
    }
    KalmMakeClean = 0;
    // A full line that does not fit is refused, never cut.
    char small[8] = "xxxxxxx";
    EXPECT_EQ(kalm_shorthand_("7", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

// ------------------------------------------------------------ the main

TEST_F(Kalm, TimeCheckDecides) {
    shapes();
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    const char *srcs[] = {"shapes.i", "shapes.m"};
    int16_t kinds[] = {1, 0};
    unsigned char need[2];
    int16_t all = 0, inc = 0;
    // Everything older than its output.
    for (const char *f : {"shapes.i", "shapes.m"}) set_mtime(f, 1000);
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) set_mtime(f, 2000);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, nullptr, 0, &all, &inc, need), 0);
    // Same second: not newer.
    set_mtime("shapes.m", 2000);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, nullptr, 0, &all, &inc, need), 0);
    set_mtime("shapes.m", 2001);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, nullptr, 0, &all, &inc, need), 1);
    EXPECT_EQ(need[1], 1);
    EXPECT_EQ(all + inc, 0);
    set_mtime("shapes.m", 1000);
    // An include newer than its header but not than the symbol file.
    set_mtime("shapes.h", 1500);
    set_mtime("shapes.i", 1800);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, nullptr, 0, &all, &inc, need), 0);
    set_mtime("shapes.i", 2500);
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, nullptr, 0, &all, &inc, need), 1);
    EXPECT_EQ(inc, 1);
    set_mtime("shapes.i", 1000);
    // An -l file newer than the symbol file, or missing.
    write_file("other.h", "");
    set_mtime("other.h", 3000);
    const char *l[] = {"other.h"};
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, l, 1, &all, &inc, need), 1);
    EXPECT_EQ(all, 1);
    KalmIgnoreTimes = 1;
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, l, 1, &all, &inc, need), 0);
    KalmIgnoreTimes = 0;
    const char *gone[] = {"gone.h"};
    EXPECT_EQ(kalm_check_newer_(1, srcs, kinds, 2, gone, 1, &all, &inc, need), 1);
    EXPECT_EQ(all, 1);
}

TEST_F(Kalm, SecondRunTranslatesNothing) {
    shapes();
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    for (const char *f : {"shapes.i", "shapes.m"}) set_mtime(f, 1000);
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) set_mtime(f, 2000);
    printed.clear();
    ASSERT_EQ(cmd(kShapes), 1);
    EXPECT_EQ(printed, "no new files -> no translation...\n");
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) {
        uint32_t t = 0;
        kalm_filetime_(f, nullptr, &t);
        EXPECT_EQ(t, 2000u) << f;
    }
    // Without the declarations file everything is translated again.
    std::string decl = read_file("decl.h");
    remove("decl.h");
    printed.clear();
    ASSERT_EQ(cmd(kShapes), 1);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(read_file("decl.h"), decl);
}

TEST_F(Kalm, UnchangedHeaderAndKeptDeclarations) {
    shapes();
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    std::string decl = read_file("decl.h");
    EXPECT_NE(decl.find("\n\tDeclarations of Module 1\n*/\n\n\n"), std::string::npos);
    EXPECT_NE(decl.find("/* File shapes.m\t*/\n\n"), std::string::npos);
    // A changed include file whose header comes out the same keeps the
    // header and its time; the method file is translated again.
    for (const char *f : {"shapes.h", "shapes.c", "kalmsym.1", "decl.h"}) set_mtime(f, 2000);
    set_mtime("shapes.m", 1000);
    set_mtime("shapes.i", 3000);
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    uint32_t t = 0;
    kalm_filetime_("shapes.h", nullptr, &t);
    EXPECT_EQ(t, 2000u);
    kalm_filetime_("shapes.c", nullptr, &t);
    EXPECT_NE(t, 2000u);
    EXPECT_EQ(read_file("decl.h"), decl);

    // Two method files, one up to date: its block comes from the old
    // declarations file.
    write_file("extra.m",
               "#include \"kalmic.h\"\n$include \"shapes.h\"\n"
               "$meth Size(Obj obj, int *n)\n    $support(Point);\n    $call(obj);\n"
               "$class Point *n = 1;\n$\n");
    ASSERT_EQ(cmd("km -m1 -ddecl.h shapes.i shapes.m extra.m"), 1) << printed;
    std::string both = read_file("decl.h");
    size_t size = both.find("OBJ_DECLMETH(Size");
    ASSERT_NE(size, std::string::npos) << both;
    for (const char *f : {"shapes.h", "shapes.c", "extra.c", "kalmsym.1", "decl.h"}) set_mtime(f, 5000);
    for (const char *f : {"shapes.i", "shapes.m"}) set_mtime(f, 1000);
    set_mtime("extra.m", 1000);
    set_mtime("shapes.m", 6000);
    ASSERT_EQ(cmd("km -m1 -ddecl.h shapes.i shapes.m extra.m"), 1) << printed;
    EXPECT_EQ(read_file("decl.h"), both);
    kalm_filetime_("extra.c", nullptr, &t);
    EXPECT_EQ(t, 5000u);
    kalm_filetime_("shapes.c", nullptr, &t);
    EXPECT_NE(t, 5000u);
}

TEST_F(Kalm, SyntaxErrorRemovesTheOutputOnly) {
    shapes();
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    write_file("shapes.i", "$classes Point $\n$dat Point;\n    int x;\n");
    printed.clear();
    KalmMakeClean = 0;
    std::string line = kShapes;
    KalmCleanAll = 1;
    EXPECT_EQ(kalm_command_(line.data()), 1);  // errors do not fail the line
    KalmCleanAll = 0;
    EXPECT_FALSE(exists("shapes.h"));
    EXPECT_TRUE(exists("shapes.i"));
    EXPECT_NE(printed.find("[Kalmic] shapes.i"), std::string::npos) << printed;
}

TEST_F(Kalm, SymbolFileRecords) {
    shapes();
    ASSERT_EQ(cmd(kShapes), 1) << printed;
    std::string sym = read_file("kalmsym.1");
    ASSERT_EQ(sym.size(), 64u);
    EXPECT_STREQ(sym.data(), "Point");
    EXPECT_STREQ(sym.data() + 32, "Circle");

    // 256 records with the include file up to date: refused before the
    // first method file.
    std::string many;
    for (int i = 0; i < 256; i++) {
        char rec[32] = {0};
        snprintf(rec, sizeof rec, "C%d", i);
        many.append(rec, 32);
    }
    write_file("kalmsym.1", many);
    for (const char *f : {"shapes.i", "shapes.m"}) set_mtime(f, 1000);
    for (const char *f : {"shapes.h", "kalmsym.1", "decl.h"}) set_mtime(f, 2000);
    remove("shapes.c");
    printed.clear();
    EXPECT_EQ(cmd(kShapes), 0);
    EXPECT_EQ(printed, "[Kalmic] the module has more than 255 classes:kalmsym.1\n");
    EXPECT_FALSE(exists("shapes.c"));
}

// The class list may stand in a method file, and a module may have no
// method file: the symbol file is saved once the classes are known, so
// the second run translates nothing.
TEST_F(Kalm, SymbolFileOfClassesFromAMethodFileOrWithoutOne) {
    struct Case {
        const char *line;
        std::vector<const char *> outputs;
    };
    write_file("solo.m",
               "#include \"kalmic.h\"\n$classes Box, Bag $\n$dat Box;\n    int x;\n$\n"
               "int one(void) { return OB_Bag - OB_Box; }\n");
    write_file("only.i", "$classes Cup $\n$dat Cup;\n    int y;\n$\n");
    const Case cases[] = {
        {"km -m2 -dsolo_d.h solo.m", {"solo.c", "solo_d.h"}},
        {"km -m3 -donly_d.h only.i", {"only.h", "only_d.h"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        printed.clear();
        ASSERT_EQ(cmd(c.line), 1) << printed;
        const std::string sym = std::string("kalmsym.") + c.line[5];
        const std::string recs = read_file(sym);
        ASSERT_TRUE(exists(sym)) << printed;
        EXPECT_STREQ(recs.data(), c.line[5] == '2' ? "Box" : "Cup");
        set_mtime(c.line[5] == '2' ? "solo.m" : "only.i", 1000);
        set_mtime(sym, 2000);
        for (const char *f : c.outputs) set_mtime(f, 2000);
        printed.clear();
        ASSERT_EQ(cmd(c.line), 1);
        EXPECT_EQ(printed, "no new files -> no translation...\n");
    }
    EXPECT_EQ(read_file("kalmsym.2").size(), 64u);
}

TEST_F(Kalm, MissingDeclarationsOption) {
    shapes();
    EXPECT_EQ(cmd("km -m1 shapes.i shapes.m"), 0);
    EXPECT_EQ(printed, "[Kalmic] missing -d option for decl-file!\n");
    EXPECT_TRUE(exists("shapes.c"));  // noticed only after the files

    // A long declarations name is used whole: the file its first 180
    // characters name is not overwritten.
    std::string name = std::string(190, 'd') + ".h";
    std::string cut = name.substr(0, 180);
    write_file(cut, "keep");
    printed.clear();
    EXPECT_EQ(cmd("km -m1 -d" + name + " shapes.i shapes.m"), 1) << printed;
    EXPECT_NE(read_file(name).find("Declarations of Module 1"), std::string::npos);
    EXPECT_EQ(read_file(cut), "keep");
}

TEST_F(Kalm, IdentifierAndExpansionFiles) {
    shapes();
    ASSERT_EQ(cmd("km -m+1 -n4 -ddecl.h shapes.i shapes.m"), 1) << printed;
    std::string id = read_file("km_ident.01");
    ASSERT_GT(id.size(), 9u);
    EXPECT_EQ(id.substr(8, 1), ".");
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), 8u);
    EXPECT_NE(id.find(":Where;\n"), std::string::npos) << id;
    std::string exp = read_file("m1.exp");
    EXPECT_EQ(exp.rfind("\n/*\n\tKalm 2.7.1 \n\tExpansion Templates for Module 1\n*/\n\n", 0), 0u);
    // Without -m+ no expansion file is written.
    remove("m1.exp");
    KalmMakeClean = 1;
    std::string line = "km -m1 -ddecl.h shapes.i shapes.m";
    ASSERT_EQ(kalm_command_(line.data()), 1);
    EXPECT_FALSE(exists("m1.exp"));
}

TEST_F(Kalm, FailedReleaseSaveFailsTheLine) {
    // The identifier file cannot be written (a folder holds its name):
    // the line fails instead of losing the short names.
    shapes();
    ASSERT_EQ(symlink("nofolder/ident", "km_ident.01"), 0);
    std::string line = "km -m1 -n4 -ddecl.h shapes.i shapes.m";
    printed.clear();
    EXPECT_EQ(cmd(line), 0);
    EXPECT_NE(printed.find("[Kalmic] open (write-mode) failed for file:km_ident.01\n"), std::string::npos)
        << printed;
    EXPECT_TRUE(exists("shapes.c"));
    // An identifier file that cannot be read is never overwritten.
    remove("km_ident.01");
    remove("shapes.c");
    mkdir("km_ident.01", 0755);
    printed.clear();
    EXPECT_EQ(cmd(line), 0);
    EXPECT_EQ(printed, "[Kalmic] not a regular file:km_ident.01\n");
}

TEST_F(Kalm, OversizedSourceIsRefused) {
    shapes();
    // The padding comes first: a text cut anywhere loses the code.
    std::string m;
    while (m.size() < 70000) m += "/* padding of a long source file, kept as a comment */\n";
    m += read_file("shapes.m");
    write_file("shapes.m", m);
    EXPECT_EQ(cmd(kShapes), 0);
    EXPECT_NE(printed.find("[Kalmic] file does not fit into the buffer (raise -b):shapes.m\n"), std::string::npos)
        << printed;
    EXPECT_FALSE(exists("shapes.c"));
    printed.clear();
    EXPECT_EQ(cmd("km -b400000 -m1 -ddecl.h shapes.i shapes.m"), 1) << printed;
    EXPECT_NE(read_file("shapes.c").find("int main("), std::string::npos);
}

}  // namespace
