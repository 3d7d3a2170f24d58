// Tests of the object-debugger interface: symbols, break points, the
// folder and the signal, and the bytes of every file of the debugger
// folder for a small set of classes, lists and objects.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kalmic.h"
#include "kalmic_testing.h"
#include "zeb.h"

namespace {

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

// What the host seam was asked.
struct Calls {
    std::vector<std::string> found;
    std::vector<std::vector<uint32_t>> posts;
    std::vector<std::string> questions;
    // What the next question returns: 1 goes on, 0 switches the debugger interface off. A test
    // sets it before the break.
    int16_t answer = 1;
};
Calls calls;

// The fixed handle 0x2A must turn up again as the window of the posted message, which ties the
// search to the post.
uint16_t find_window(const char *cls) {
    calls.found.push_back(cls);
    return 0x2A;
}
uint16_t active_window() { return 0x77; }
// The four arguments are widened to one vector, so that a test compares a whole message at once.
int16_t post_message(uint16_t w, uint16_t m, uint16_t wp, uint32_t lp) {
    calls.posts.push_back({w, m, wp, lp});
    return 1;
}
int16_t ask_yes_no(const char *text, const char *caption, uint16_t flags) {
    calls.questions.push_back(std::string(text) + "|" + caption + "|" + std::to_string(flags));
    return calls.answer;
}

std::string cwd() {
    char b[4096];
    return getcwd(b, sizeof b) ? b : "";
}

// Builds the bytes by shifting, lowest first, so the expected file contents do not depend on the
// machine's byte order: 258 gives 02 01 00 00.
std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; i++) s.push_back((char)((v >> (8 * i)) & 0xFF));
    return s;
}
std::string le16(uint16_t v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }

// The section "@name" of a zebinit text, "" when it has none.
std::string section(const std::string &text, const std::string &name) {
    size_t b = text.find("@" + name + "\n{\n");
    if (b == std::string::npos) return "";
    size_t e = text.find("}\n\n", b);
    // The 3 takes in the closing brace and both line ends, so a comparison also covers the empty
    // line after a section.
    return text.substr(b, e + 3 - b);
}

// Gives each test its own temporary folder, an empty record of host calls and a runtime started
// with modules 0 and 1. The folder serves as drive C:, so the default c:\zeb is its subfolder zeb.
class Zeb : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        calls = Calls();
        Zeb_host host = {find_window, active_window, post_message, ask_yes_no};
        zeb_set_host(&host);
        // The module count must be set before start-up, as a started runtime refuses it.
        obj__config(1, 2);
        ASSERT_EQ(obj_initall_(), 1);
        zebdir_ = path("zeb");
    }
    // The runtime is ended while its folder is still there, in the reverse order of the start.
    void TearDown() override {
        obj_uninitall_();
        TempDirTest::TearDown();
    }
    std::string zeb(const std::string &name) const { return zebdir_ + "/" + name; }
    std::string init() const { return read_file(zeb("zebinit.tmp")); }
    std::string log() const { return read_file(path("dbgout.txt")); }
    std::string zebdir_;
};

// ---------------------------------------------------------------------
// Symbols.

TEST_F(Zeb, SymbolsShortNamesCutAndUpdate) {
    const std::string long40 = "a_name_of_forty_characters_0123456789abc";
    zeb__sym("counter", 5);
    zeb__sym("averyverylongname", 1);  // 17 characters: abcdefg_000
    zeb__sym("elevenchars", 3);        // 11 characters: its own short name
    zeb__sym(long40.c_str(), 2);
    zeb__sym("counter", 9);
    zeb__sym(long40.c_str(), -4);  // the same name again, updated (kept cut to 32)
    zeb__run("main", "m.c", 1, 1, 0);
    // Only names longer than 11 characters are cut, to seven characters, an underscore and a
    // counter. elevenchars uses up no number, so the next long name gets 001. An updated symbol
    // keeps its place and its short name, which is why counter still comes first, with 9.
    EXPECT_EQ(section(init(), "SYMBOLS"),
              "@SYMBOLS\n{\n"
              "\t#counter.9.counter;\n"
              "\t#averyve_000.1.averyverylongname;\n"
              "\t#elevenchars.3.elevenchars;\n"
              "\t#a_name__001.-4." +
                  long40.substr(0, 32) +
                  ";\n"
                  "}\n\n");
}

TEST_F(Zeb, ShortNameCounterFromThousandTakesThreeDigits) {
    // Even long_symbol_0 has 13 characters, so every name takes a number and the counter equals i.
    for (int i = 0; i <= 1000; i++) zeb__sym(("long_symbol_" + std::to_string(i)).c_str(), i);
    zeb__run("main", "m.c", 1, 1, 0);
    std::string s = section(init(), "SYMBOLS");
    EXPECT_NE(s.find("\t#long_sy_999.999.long_symbol_999;\n"), std::string::npos);
    // Counter 1000 keeps only its first three digits, so this short name equals that of symbol
    // 100; the value and the full name tell the two apart.
    EXPECT_NE(s.find("\t#long_sy_100.1000.long_symbol_1000;\n"), std::string::npos);
}

TEST_F(Zeb, NoSymbolsNoWalksWritesNeitherSection) {
    zeb__run("main", "m.c", 1, 1, 0);
    EXPECT_EQ(section(init(), "SYMBOLS"), "");
    EXPECT_EQ(section(init(), "FORS"), "");
    // Shows that the file was written, since a missing file would make the two checks above pass
    // as well.
    EXPECT_NE(section(init(), "STATUS"), "");
}

// ---------------------------------------------------------------------
// Break points, the folder and the signal.

TEST_F(Zeb, MissingPathKeyWritesDefaultFolderAndRestoresCurrentFolder) {
    const std::string before = cwd();
    zeb__run("main", "m.c", 12, 3, 7);
    EXPECT_EQ(cwd(), before);
    char value[64] = {};
    // The default "none" would come back if the break had not written the key.
    bas__get_profile_string("zeb", "path", "none", value, sizeof value);
    EXPECT_STREQ(value, "c:\\zeb");
    EXPECT_TRUE(exists(zeb("zebinfo")));
    EXPECT_TRUE(exists(zeb("zebinit.tmp")));
}

TEST_F(Zeb, PathKeyNamesTheFolder) {
    mkdir(path("dbg").c_str(), 0777);
    // The key is in capitals and the folder in small letters: the existing folder must be found
    // whatever the case.
    bas__write_profile_string("zeb", "path", "C:\\DBG");
    zeb__run("main", "m.c", 12, 3, 7);
    EXPECT_TRUE(exists(path("dbg/zebinit.tmp")));
    EXPECT_FALSE(exists(zeb("zebinit.tmp")));
}

TEST_F(Zeb, BreakPointRecordsAndSignal) {
    // The arguments are the function, the file, the line in the generated file, the line in the
    // module and a serial number.
    zeb__run("main", "src/dir/a.c", 10, 3, 1);
    zeb__run("other", "a.c", 10, 4, 2);    // same base name and line: same break point
    zeb__run("main", "x\\b.c", 10, 5, 3);  // another file
    const std::string rec1 = std::string("a.c\tmain\t10\t3\tyes") + std::string(100 - 17, '\0');
    const std::string rec2 = std::string("b.c\tmain\t10\t5\tyes") + std::string(100 - 17, '\0');
    EXPECT_EQ(read_file(zeb("zebinfo")), rec1 + rec2);
    // The section describes the latest break and keeps the file name as it was given, while the
    // record holds the base name only. BREAKPOINTS counts the records, not the breaks.
    EXPECT_EQ(section(init(), "BREAK"),
              "@BREAK\n{\n\t$LINE=10;\n\t$MLINE=5;\n\t$FUNCTION=main;\n\t$FILE=x\\b.c;\n"
              "\t$SERIAL=3;\n\t$BREAKPOINTS=2;\n}\n\n");
    // A break point that is already recorded still signals and asks, hence three posts for two
    // records.
    ASSERT_EQ(calls.posts.size(), 3u);
    EXPECT_EQ(calls.found[0], "Zeb-Class");
    // The message carries the active window 0x77 as its last parameter, so that the receiver
    // learns which window the program had in front.
    EXPECT_EQ(calls.posts[0], (std::vector<uint32_t>{0x2A, 0x46F, 0, 0x77}));
    EXPECT_EQ(calls.questions[0], "Continue ?|ZEB|" + std::to_string(0x2004));
    EXPECT_EQ(ZebActive, 1);
}

TEST_F(Zeb, LongBaseNameIsCutTo32) {
    const std::string name(40, 'f');
    zeb__run("fn", ("d/" + name).c_str(), 1, 1, 0);
    zeb__run("fn", name.c_str(), 1, 1, 0);
    std::string info = read_file(zeb("zebinfo"));
    // One record for two breaks: the name is cut before the search too, otherwise the second break
    // would not match and would append another record.
    ASSERT_EQ(info.size(), 100u);
    // Building the string from c_str stops at the first zero and so drops the padding.
    EXPECT_EQ(std::string(info.c_str()), name.substr(0, 32) + "\tfn\t1\t1\tyes");
}

// A long function name is cut so that the record keeps all its fields:
// the break point is recognised again and can be switched off.
TEST_F(Zeb, LongFunctionNameKeepsTheRecordsFields) {
    const std::string file(32, 'f'), function(200, 'g');
    zeb__run(function.c_str(), file.c_str(), 12345, -32000, 0);
    zeb__run(function.c_str(), file.c_str(), 12345, -32000, 1);
    std::string info = read_file(zeb("zebinfo"));
    ASSERT_EQ(info.size(), 100u);
    const std::string tail = "\t12345\t-32000\tyes";
    // The text may take 99 of the 100 bytes, as a zero must follow. The file name and its tab take
    // 33 and the tail 17, which leaves 49 characters for the function name.
    const std::string text = file + "\t" + function.substr(0, 99 - 33 - tail.size()) + tail;
    ASSERT_EQ(text.size(), 99u);
    EXPECT_EQ(std::string(info.c_str()), text);
    EXPECT_NE(section(init(), "BREAK").find("\t$BREAKPOINTS=1;\n"), std::string::npos) << init();
    // Only the record is cut; the init file gives the function name with all its 200 characters.
    EXPECT_NE(init().find("\t$FUNCTION=" + function + ";\n"), std::string::npos);
    // The debugger switches it off in the record's last field.
    info.replace(text.size() - 3, 3, "no\0", 3);
    write_file(zeb("zebinfo"), info);
    // Forgets the first two breaks, so that the checks below see the third alone.
    calls = Calls();
    zeb__run(function.c_str(), file.c_str(), 12345, -32000, 2);
    EXPECT_TRUE(calls.questions.empty());
    EXPECT_EQ(read_file(zeb("zebinfo")), info);
}

TEST_F(Zeb, SwitchedOffBreakPointDoesNothing) {
    mkdir(zebdir_.c_str(), 0777);
    // The text has 16 characters and ends at the zero set in the next line. The x bytes behind it
    // must neither disturb the reading of "no" nor be changed by the break.
    std::string rec = std::string("a.c\tmain\t10\t3\tno") + std::string(100 - 16, 'x');
    rec[16] = '\0';
    write_file(zeb("zebinfo"), rec);
    const std::string before = cwd();
    zeb__run("main", "a.c", 10, 3, 1);
    EXPECT_EQ(cwd(), before);
    EXPECT_FALSE(exists(zeb("zebinit.tmp")));
    EXPECT_TRUE(calls.questions.empty());
    EXPECT_TRUE(calls.posts.empty());
    EXPECT_EQ(read_file(zeb("zebinfo")), rec);
}

TEST_F(Zeb, NoStopsBothEntries) {
    calls.answer = 0;
    zeb__sym("before", 1);
    zeb__run("main", "a.c", 10, 3, 1);
    EXPECT_EQ(ZebActive, 0);
    ASSERT_EQ(calls.questions.size(), 1u);
    // Removed so that its absence after the next break proves that nothing was written.
    bas__remove(zeb("zebinit.tmp").c_str());
    zeb__sym("after", 2);
    zeb__run("main", "b.c", 11, 3, 2);
    EXPECT_FALSE(exists(zeb("zebinit.tmp")));
    // Still the single record of a.c: while switched off, a break does not even record its break
    // point.
    EXPECT_EQ(read_file(zeb("zebinfo")).size(), 100u);
    EXPECT_EQ(calls.questions.size(), 1u);
    // Switched on again by hand, the symbol given while off is not there.
    ZebActive = 1;
    calls.answer = 1;
    zeb__run("main", "a.c", 10, 3, 3);
    EXPECT_EQ(section(init(), "SYMBOLS"), "@SYMBOLS\n{\n\t#before.1.before;\n}\n\n");
}

// The default host: with a display or the headless screen the program
// goes on; a console program with neither asks the terminal.
TEST_F(Zeb, DefaultHostAsksTheTerminalOnlyWithoutDisplay) {
    zeb_set_host(nullptr);
    // Kept for the end of the test, because the variable belongs to the whole process and later
    // tests would see the change.
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    FILE *in = tmpfile(), *out = tmpfile();
    // The answer waits during the headless break as well; had that break read it, ZebActive would
    // already be 0 there.
    fputs("n\n", in);
    rewind(in);
    zeb_set_terminal_(in, out);
    setenv("KALMIC_HEADLESS", "1", 1);
    zeb__run("main", "a.c", 10, 3, 1);
    EXPECT_EQ(ZebActive, 1);
    EXPECT_TRUE(exists(zeb("zebinit.tmp")));
    unsetenv("KALMIC_HEADLESS");
    unsetenv("DISPLAY");
    zeb__run("main", "a.c", 10, 3, 2);
    EXPECT_EQ(ZebActive, 0);
    rewind(out);
    char buf[64] = {};
    fread(buf, 1, sizeof buf - 1, out);
    // Exactly one prompt in the output, so the headless break wrote none.
    EXPECT_STREQ(buf, "Continue ? [y/n] ");
    zeb_set_terminal_(nullptr, nullptr);
    fclose(in);
    fclose(out);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

TEST_F(Zeb, TerminalAnswersYNAskAgainAndTheEndOfInputGoesOn) {
    const std::string longLine = std::string(300, 'q') + "\nn\n";
    struct Case {
        const char *input;
        int16_t answer;
        // How many prompts the input leads to. "maybe", the empty line and "yes" make three; "x"
        // without a line end makes two, the second meeting the end of the input, which counts as
        // yes.
        int asked;
    } cases[] = {
        {"y\n", 1, 1},
        {"Y\n", 1, 1},
        {"  n\n", 0, 1},
        {"No\n", 0, 1},
        {"maybe\n\nyes\n", 1, 3},
        {"", 1, 1},
        {"x", 1, 2},               // a last line without its end, then the end
        {longLine.c_str(), 0, 2},  // one answer however long the line
    };
    for (const Case &c : cases) {
        FILE *in = tmpfile(), *out = tmpfile();
        fputs(c.input, in);
        rewind(in);
        zeb_set_terminal_(in, out);
        EXPECT_EQ(zeb_ask_terminal_("Continue ?"), c.answer) << c.input;
        rewind(out);
        std::string text;
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
        int asked = 0;
        // The search goes on one character behind the start of each match, otherwise it would find
        // the same prompt for ever.
        for (size_t p = 0; (p = text.find("Continue ? [y/n] ", p)) != std::string::npos; ++p) ++asked;
        EXPECT_EQ(asked, c.asked) << c.input;
        fclose(in);
        fclose(out);
    }
    zeb_set_terminal_(nullptr, nullptr);
}

// Every failure at a break: the folder comes back, the debugger is not
// signalled, "zebinit.tmp" is not written, the log names the failure.
TEST_F(Zeb, FailuresRestoreTheFolder) {
    struct Case {
        const char *what;
        const char *message;
    };
    const Case cases[] = {
        {"zebinfo is a folder", "Can't open zebinfo file for append"},
        {"zeblists.tmp is a folder", "can't create file"},
        {"zebstr.tmp is a folder", "can't create file"},
        {"no memory for the text", "can't allocate 64K memory"},
        {"destroyed type field", "type-field of object has been destroyed!"},
        {"folder cannot be made", "can't change to the debugger folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, numbered by its place in the table, so that files
        // left by one case cannot affect the next.
        const std::string root = path(std::string("case") + std::to_string(&c - cases));
        mkdir(root.c_str(), 0777);
        const std::string dir = root + "/zeb";
        mkdir(dir.c_str(), 0777);
        // The folder as the program names it: the part of the path below the temporary folder
        // follows the drive, as in C:\case0\zeb.
        std::string dos = "C:\\" + root.substr(dir_.size() + 1) + "\\zeb";
        bas__write_profile_string("zeb", "path", dos.c_str());
        Dat_hdl bad = 0;
        const std::string what = c.what;
        // A folder that bears the file's name makes opening it for writing fail, whatever the
        // user's rights.
        if (what == "zebinfo is a folder") mkdir((dir + "/zebinfo").c_str(), 0777);
        if (what == "zeblists.tmp is a folder") mkdir((dir + "/zeblists.tmp").c_str(), 0777);
        if (what == "zebstr.tmp is a folder") mkdir((dir + "/zebstr.tmp").c_str(), 0777);
        if (what == "folder cannot be made") {
            write_file(root + "/file", "x");
            // Replaces the last three characters, giving C:\case5\file\zeb. As file is a plain
            // file, no folder can be made or entered below it.
            bas__write_profile_string("zeb", "path", (dos.substr(0, dos.size() - 3) + "file\\zeb").c_str());
        }
        if (what == "destroyed type field") {
            void *d = nullptr;
            bad = dat__new(16, DAT_MARK_DATA, &d);
            ASSERT_NE(bad, 0u);
            OBJ__HDR(d)->typeval = 0x0200;  // 2 modules: typevals stay below 512
        }
        // Set right before the break, so that no allocation of the preparation uses up the
        // failure.
        if (what == "no memory for the text") bas__fail_next_allocs(1);
        const std::string before = cwd();
        calls = Calls();
        zeb__run("main", "a.c", 10, 3, 1);
        // Takes back a failure that was not used, which would otherwise hit a later allocation.
        bas__fail_next_allocs(0);
        EXPECT_EQ(cwd(), before);
        EXPECT_FALSE(exists(dir + "/zebinit.tmp"));
        EXPECT_TRUE(calls.posts.empty());
        EXPECT_TRUE(calls.questions.empty());
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
        // The damaged object must go, or the next case would fail because of it and not for its
        // own reason.
        if (bad) dat_free_(bad);
    }
    EXPECT_NE(log().find("bad obj:"), std::string::npos);
    EXPECT_NE(log().find("typenr =:512"), std::string::npos) << log();
}

// ---------------------------------------------------------------------
// The files of a small scene: module 1 has the class Point (typeval 257,
// no parts, a description of two attributes) and Plain (258, one Point
// part, no description); module 0 has no class.

struct PointRec {
    // x lies at offset 16 and y at 20, as point_offsets says; the two must be changed together. In
    // both records end follows the part handles, of which Point has none.
    Obj_header hd;
    uint32_t end;
    int32_t x;
    int16_t y;
};
struct PlainRec {
    Obj_header hd;
    uint32_t point;
    uint32_t end;
};

const int16_t point_parents[] = {-1};
// A list of typevals closed by -1. The 257 comes back as the entry of 258 in the PARENTS section.
const int16_t plain_parents[] = {257, -1};
long point_offsets[] = {16, 20};
short point_sizes[] = {4, 2};
const char *point_names[] = {"x", "y"};
int16_t point_registered = 0, plain_registered = 0;

int16_t free_parts(void *data) { return obj__freeparts(data); }
int16_t clone_parts(Dat_hdl n, Dat_hdl, void *data) {
    // The copy's header is given the new handle before its parts are cloned.
    OBJ__HDR(data)->own = n;
    return obj__cloneparts(data);
}

Dat_hdl make_point(int32_t x, int16_t y) {
    Dat_hdl h = obj__alloc(sizeof(PointRec));
    PointRec *p = (PointRec *)obj__construct(h, &point_registered, point_parents, 257, free_parts, clone_parts,
                                             "_N_Point", sizeof(PointRec), 0, 2, point_offsets, point_names,
                                             point_sizes);
    // A failed construction gives 0, which the assertions of the tests catch.
    if (!p) return 0;
    p->x = x;
    p->y = y;
    return h;
}

Dat_hdl make_plain(Dat_hdl point) {
    Dat_hdl h = obj__alloc(sizeof(PlainRec));
    // One part, no attributes and therefore no tables. The class is named PlainNew here and
    // _N_Point above; the init file is expected to show both without these additions, as Plain and
    // Point.
    PlainRec *p = (PlainRec *)obj__construct(h, &plain_registered, plain_parents, 258, free_parts, clone_parts,
                                             "PlainNew", sizeof(PlainRec), 1, 0, nullptr, nullptr, nullptr);
    if (!p) return 0;
    p->point = point;
    return h;
}

TEST_F(Zeb, FilesOfASmallScene) {
    // The objects file follows this order of creation: p1, p2, then q.
    Dat_hdl p1 = make_point(7, -2), p2 = make_point(1, 2);
    Dat_hdl q = make_plain(p2);
    ASSERT_TRUE(p1 && p2 && q);
    Dat_hdl mixed = 0, a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(obj_objsnew_(&mixed, -1) && obj_objsnew_(&a, 0) && obj_objsnew_(&b, 1) && obj_objsnew_(&c, 1) &&
                obj_objsnew_(&d, 1));
    // Only b and c get objects. q is in both lists, so its handle and typeval are expected twice
    // in the files below.
    ASSERT_TRUE(obj_objsapp_(b, p1) && obj_objsapp_(b, q) && obj_objsapp_(c, q));
    zeb__run("main", "scene.c", 40, 2, 99);
    ASSERT_EQ(log(), "");

    EXPECT_EQ(read_file(zeb("zeblists.tmp")), le32(p1) + le32(q) + le32(q));
    // Runs parallel to zeblists.tmp: entry i is the typeval of the object whose handle is entry i
    // there.
    EXPECT_EQ(read_file(zeb("zebtyps.tmp")), le16(257) + le16(258) + le16(258));
    // The low word of a list's user value is its class field: 0 while
    // empty, the typeval of its objects while they are of one class,
    // 0xFFFF once classes are mixed.
    auto rec = [](Dat_hdl l, uint32_t first, uint32_t n, uint16_t user) {
        return le32(l) + le32(first) + le32(n) + le16(user);
    };
    // The second field is the index of the list's first object in zeblists.tmp. The two objects of
    // b take 0 and 1, so c starts at 2 with one object; empty lists have 0 there. The lists come
    // in the order of their creation.
    EXPECT_EQ(read_file(zeb("zebldata.tmp")),
              rec(mixed, 0, 0, 0) + rec(a, 0, 0, 0) + rec(b, 0, 2, 0) + rec(c, 2, 1, 258) + rec(d, 0, 0, 0));

    // Offsets, sizes and names of the attributes, one text per class, each closed by a zero byte.
    // A class without a description still has its empty braces.
    const std::string point_text = std::string("{16;20;}.{4;2;}.{x;y;};") + '\0';
    const std::string plain_text = std::string("{}.{}.{};") + '\0';
    EXPECT_EQ(read_file(zeb("zebstr.tmp")), point_text + plain_text);

    auto object = [](Dat_hdl h) {
        const unsigned char *data = (const unsigned char *)dat__tmp(h);
        return std::string((const char *)data, sizeof(PointRec));
    };
    // Each object has its handle, typeval, size, number of parts and a zero word, then the
    // contents. A Point is followed by its raw bytes. Plain has no description, so its size is
    // given as 0 and only the handle of its part p2 follows.
    EXPECT_EQ(read_file(zeb("zebobjs.tmp")),
              le32(p1) + le16(257) + le16(sizeof(PointRec)) + le16(0) + le16(0) + object(p1) +  //
                  le32(p2) + le16(257) + le16(sizeof(PointRec)) + le16(0) + le16(0) + object(p2) + le32(q) +
                  le16(258) + le16(0) + le16(1) + le16(0) + le32(p2));

    // In CLASSES the numbers after a name are the size, the count of attributes and the place of
    // the description in zebstr.tmp. The text of Point takes 24 bytes with its zero, so that of
    // Plain starts at 24. The whole file ends with one zero byte.
    const std::string expected = std::string("@BREAK\n{\n\t$LINE=40;\n\t$MLINE=2;\n\t$FUNCTION=main;\n") +
                                 "\t$FILE=scene.c;\n\t$SERIAL=99;\n\t$BREAKPOINTS=1;\n}\n\n"
                                 "@STATUS\n{\n\t$WARNINGS=0;\n\t$ERRORS=NO;\n\t$FORS=0;\n\t$MAXFORS=100;\n"
                                 "\t$LISTS=5;\n\t$MAXLISTS=5000;\n\t$MAXMODULES=2;\n}\n\n"
                                 "@CLASSES\n{\n\t$1{\n\t\t#257.Point." +
                                 std::to_string(sizeof(PointRec)) + ".2.0;\n\t\t#258.Plain.0.0." +
                                 std::to_string(point_text.size()) +
                                 ";\n\t}\n}\n\n"
                                 "@PARENTS\n{\n\t#257.{};\n\t#258.{257;};\n}\n\n" +
                                 '\0';
    EXPECT_EQ(read_file(zeb("zebinit.tmp")), expected);
}

// A module count configured after start-up is refused; and a break reads
// the tables as start-up made them, whatever the variable says.
TEST_F(Zeb, ModuleCountAfterStartUpIsRefusedAndNotTrusted) {
    EXPECT_EQ(obj__config(1, 45), 0);
    EXPECT_EQ(obj_maxmodules, 2);
    Dat_hdl list = 0;
    ASSERT_TRUE(obj_objsnew_(&list, 1));
    Dat_hdl p = make_point(3, 4);
    ASSERT_TRUE(p && obj_objsapp_(list, p));
    obj_maxmodules = 45;  // written over by hand
    zeb__run("main", "m.c", 1, 1, 0);
    // Put back before the checks and the end of the test, since the runtime is still to be shut
    // down with the count it was started with.
    obj_maxmodules = 2;
    EXPECT_NE(section(init(), "STATUS").find("\t$LISTS=1;\n"), std::string::npos) << init();
    EXPECT_EQ(read_file(zeb("zeblists.tmp")), le32(p));
    // Only module 1 has a registered class, so one entry is expected although the variable said 45
    // during the break.
    EXPECT_EQ(section(init(), "PARENTS"), "@PARENTS\n{\n\t#257.{};\n}\n\n");
}

TEST_F(Zeb, ListOf300ObjectsAndARunningWalk) {
    Dat_hdl list = 0;
    ASSERT_TRUE(obj_objsnew_(&list, 1));
    std::vector<Dat_hdl> objs;
    std::string handles, typevals;
    for (int i = 0; i < 300; i++) {
        Dat_hdl p = make_point(i, 0);
        // Handles and typevals are gathered while the list is filled, so the expected files keep
        // the order of appending.
        ASSERT_TRUE(p && obj_objsapp_fast_(list, p));
        handles += le32(p);
        typevals += le16(257);
        objs.push_back(p);
    }
    // A walk that has taken its second object, as a break inside
    // $begfor ... $endfor sees it.
    int16_t lv = obj__forbeg(list);
    ASSERT_EQ(lv, 1);
    Obj_forrec *r = &obj_forrecs[lv];
    // Fetches the walk's first block of objects, which the loop head of a real walk would do.
    ASSERT_TRUE(obj_for_(&r->block, &r->remaining, &r->values));
    // The index counts the objects already taken: with 2 the current one is objs[1], the handle
    // expected in the FORS section.
    r->index = 2;
    r->valid = 1;
    zeb__run("main", "walk.c", 5, 1, 0);
    // Ends the walk by hand, as no loop end runs here and the nesting count would stay at 1.
    obj_fornest = 0;
    EXPECT_EQ(read_file(zeb("zeblists.tmp")), handles);
    EXPECT_EQ(read_file(zeb("zebtyps.tmp")), typevals);
    // One list that starts at index 0, with 300 objects of the single class 257.
    EXPECT_EQ(read_file(zeb("zebldata.tmp")), le32(list) + le32(0) + le32(300) + le16(257));
    EXPECT_EQ(section(init(), "FORS"), "@FORS\n{\n\t#1." + std::to_string(objs[1]) + "." + std::to_string(list) +
                                           ".NOTABORTED.VALID;\n}\n\n");
    EXPECT_NE(section(init(), "STATUS").find("\t$FORS=1;\n"), std::string::npos);
}

}  // namespace
