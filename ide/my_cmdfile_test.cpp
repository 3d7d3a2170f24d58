// Command files as text: the module command file's builder and reader
// (every builder output reads back to its settings), the master command
// file, and the rewrites that creating and deleting modules make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalmic_testing.h"
#include "my_test_support.h"
#include "my_text.h"

using kalmic::testing::read_file;
using kalmic::testing::write_file;
using my_test::str;

namespace {

using Lines = std::vector<std::string>;

// The builder test expects this text and the reader test takes it as input, so a change to it
// moves both sides at once.
const std::string kExample = my_test::kDatabaseCmdfile;

// Copies the strings out, so the result stays valid after the list it came from is freed.
Lines lines(const My_texts &l) { return Lines(l.items, l.items + l.count); }

// Clears first, so one list can be filled again and again within a test. A failed ASSERT_EQ leaves
// only this function; the caller goes on with a partly filled list.
void fill(My_texts *l, const Lines &v) {
    my_texts_clear_(l);
    for (const auto &s : v) ASSERT_EQ(my_texts_add_(l, s.c_str()), 1);
}

// Settings in a form that compares.
struct Settings {
    // Zeroed, which is not the same as the starting options: opt_b is 0 here, and the builder
    // refuses that. Settings meant for building take their options from start_settings() or set
    // them all.
    My_cmd_options o{};
    // Compared element by element, so a reader that returned the right words in another order
    // would fail.
    Lines folders, used, files;
    bool operator==(const Settings &x) const {
        // Each option is named by hand. One added to My_cmd_options has to be added here and in
        // PrintTo, or the round trips will pass without looking at it.
        return o.opt_mplus == x.o.opt_mplus && o.opt_k == x.o.opt_k && o.opt_g1 == x.o.opt_g1 &&
               o.opt_i == x.o.opt_i && o.opt_g2 == x.o.opt_g2 && o.opt_g3 == x.o.opt_g3 &&
               o.opt_z1 == x.o.opt_z1 && o.opt_n == x.o.opt_n && o.opt_b == x.o.opt_b && folders == x.folders &&
               used == x.used && files == x.files;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Settings; elsewhere a failed comparison would print raw bytes.
void PrintTo(const Settings &s, std::ostream *os) {
    *os << "m+" << s.o.opt_mplus << " k" << s.o.opt_k << " g1" << s.o.opt_g1 << " i" << s.o.opt_i << " g2"
        << s.o.opt_g2 << " g3" << s.o.opt_g3 << " z1" << s.o.opt_z1 << " n" << s.o.opt_n << " b" << s.o.opt_b
        << " folders" << ::testing::PrintToString(s.folders) << " used" << ::testing::PrintToString(s.used)
        << " files" << ::testing::PrintToString(s.files);
}

// The builder cases show what these options are: -m+ and -g1 on, -b65000, everything else off.
Settings start_settings() {
    Settings s;
    my_cmd_options_start_(&s.o);
    return s;
}

// Checks the builder's return value against `expect` itself, so callers that want a refusal pass 0
// and ignore the text. EXPECT_EQ is used because ASSERT_EQ cannot return from a function with a
// result, and because both frees below must still run.
std::string build(const char *name, const char *sc, int16_t n, const Settings &s, int16_t expect = 1) {
    My_module_cmd c{};
    c.opt = s.o;
    fill(&c.folders, s.folders);
    fill(&c.used, s.used);
    fill(&c.files, s.files);
    My_text t{};
    EXPECT_EQ(my_cmdfile_build_module_(name, sc, n, &c, &t), expect);
    // Taken before the free below, which ends the life of the text's buffer.
    std::string out = str(t);
    my_text_free_(&t);
    my_module_cmd_free_(&c);
    return out;
}

// Reads a text over settings that start as `before`.
Settings read(const std::string &text, const Settings &before, int16_t *has_command = nullptr) {
    My_module_cmd c{};
    // The reader works on top of these options: without a command line it leaves them all, and a
    // "-b" without a usable number leaves the size.
    c.opt = before.o;
    fill(&c.files, {"stale.m"});  // the lists are filled afresh
    // The length goes along with the data, so a text may hold NUL bytes and needs no terminator.
    EXPECT_EQ(my_cmdfile_read_module_(text.data(), static_cast<uint32_t>(text.size()), &c, has_command), 1);
    Settings s;
    s.o = c.opt;
    s.folders = lines(c.folders);
    s.used = lines(c.used);
    s.files = lines(c.files);
    my_module_cmd_free_(&c);
    return s;
}

TEST(MyCmdfileNew, IsThreeLinesTheLastEmpty) {
    My_text t{};
    ASSERT_EQ(my_cmdfile_new_module_("Utils", "UT", "3", &t), 1);
    EXPECT_EQ(str(t), "# Translating KM v2.7 Module 'Utils' (UT/3)\n# Module Compiled!\n\n");
    // 44 bytes for the title line, 19 for the "Compiled" line and 1 for the empty line, line ends
    // counted.
    EXPECT_EQ(t.len, 64u);
    // The same My_text is used without a free in between: the builder replaces the content and
    // does not append to it.
    ASSERT_EQ(my_cmdfile_new_module_("Database", "DB", "007", &t), 1);  // the number as typed
    EXPECT_EQ(str(t), "# Translating KM v2.7 Module 'Database' (DB/007)\n# Module Compiled!\n\n");
    // It holds no command line: a reader keeps the options it had.
    Settings before = start_settings();
    // Set away from its starting value, so a reader that reset the options instead of keeping them
    // would be caught.
    before.o.opt_k = 1;
    // Neither 0 nor 1, so the check below also proves that the reader wrote the flag.
    int16_t has = -1;
    Settings after = read(str(t), before, &has);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(after, before);
    // Three refusals: a name that begins with a digit, the number 255 and an empty shortcut.
    EXPECT_EQ(my_cmdfile_new_module_("1Utils", "UT", "3", &t), 0);
    EXPECT_EQ(my_cmdfile_new_module_("Utils", "UT", "255", &t), 0);
    EXPECT_EQ(my_cmdfile_new_module_("Utils", "", "3", &t), 0);
    my_text_free_(&t);
}

TEST(MyCmdfileBuild, Cases) {
    Settings example = start_settings();
    example.folders = {"incl"};
    example.used = {"UT"};
    example.files = {"db.m", "db.i"};

    Settings all = example;  // every option, the identifier limit at spin value 11
    // The order here is that of the struct: mplus, k, g1, i, g2, g3, z1, n, b. The command line
    // has its own order: -n, -g2, -g3, -z1, -k, -b, -g1, -i, then the used modules and -m.
    all.o = {1, 1, 1, 1, 1, 1, 1, 22, 65000};
    Settings plain = example;  // -m7
    // This flag only chooses between "-m+7" and "-m7"; the 7 is the module number given to
    // build().
    plain.o.opt_mplus = 0;
    Settings none = example;  // no files: no command line, no folders
    // The used module goes with the command line too, so such a text does not read back to its
    // settings. The round trip below therefore has only file lists with entries.
    none.files.clear();
    Settings several = start_settings();
    several.used = {"UT", "XY"};
    // Each folder and each file gets a line of its own, folders first, and every line but the last
    // file's ends in a backslash.
    several.folders = {"incl", "src/inc"};
    several.files = {"src/a.i", "a.m"};
    several.o.opt_b = 120000;
    several.o.opt_g1 = 0;

    struct {
        const char *what;
        Settings s;
        std::string text;
    } cases[] = {
        {"example", example, kExample},
        {"every option, spin 11", all,
         "# Translating KM v2.7 Module 'Database' (DB/7)\n"
         "km -dd_DB.h -n22 -g2 -g3 -z1 -k -b65000 -g1 -i -ld_UT.h -m+7 \\\n"
         "-fincl \\\ndb.m \\\ndb.i\n# Module Compiled!\n"},
        {"-m7", plain,
         "# Translating KM v2.7 Module 'Database' (DB/7)\n"
         "km -dd_DB.h -b65000 -g1 -ld_UT.h -m7 \\\n-fincl \\\ndb.m \\\ndb.i\n# Module Compiled!\n"},
        {"no files", none, "# Translating KM v2.7 Module 'Database' (DB/7)\n# Module Compiled!\n"},
        {"several", several,
         "# Translating KM v2.7 Module 'Database' (DB/7)\n"
         "km -dd_DB.h -b120000 -ld_UT.h -ld_XY.h -m+7 \\\n-fincl \\\n-fsrc/inc \\\nsrc/a.i \\\na.m\n"
         "# Module Compiled!\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(build("Database", "DB", 7, c.s), c.text);
    }
}

TEST(MyCmdfileBuild, RefusesWhatWouldNotReadBack) {
    // Every case below starts from these settings and spoils one thing, so a refusal has one
    // cause.
    Settings ok = start_settings();
    ok.files = {"db.m"};
    struct {
        const char *what, *name, *sc;
        int16_t n;
        Settings s;
    } cases[] = {
        {"name", "1Data", "DB", 7, ok},
        {"shortcut", "Data", "D.B", 7, ok},
        {"no shortcut", "Data", "", 7, ok},
        {"number", "Data", "DB", 255, ok},
        {"negative number", "Data", "DB", -1, ok},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        build(c.name, c.sc, c.n, c.s, 0);
    }
    // Blanks, TABs, backslashes and line ends separate words for the reader, so "my file.m" would
    // come back as two words. "-x.m" would be taken for an option word, and an empty name would
    // leave no word at all.
    for (const Lines &files :
         std::vector<Lines>{{"my file.m"}, {"-x.m"}, {""}, {"a\\b.m"}, {"a\tb.m"}, {"a\nb.m"}}) {
        SCOPED_TRACE(files[0]);
        Settings s = ok;
        s.files = files;
        build("Data", "DB", 7, s, 0);
    }
    Settings s = ok;
    // "-fmy dir" would read back as the folder "my" and a separate word "dir".
    s.folders = {"my dir"};
    build("Data", "DB", 7, s, 0);
    s = ok;
    // A bare "-f" gives no folder when read, so an empty one would vanish.
    s.folders = {""};
    build("Data", "DB", 7, s, 0);
    s = ok;
    // The reader ends a shortcut at the first dot, as "-ld_AB.x.h" gives AB, so "U.T" would come
    // back as "U".
    s.used = {"U.T"};
    build("Data", "DB", 7, s, 0);
    s = ok;
    // "-b0" is passed over by the reader, which would then keep whatever size it had before.
    s.o.opt_b = 0;
    build("Data", "DB", 7, s, 0);
    // Back to a valid size, so that only opt_n can cause the next refusal.
    s.o.opt_b = 65000;
    s.o.opt_n = -2;
    build("Data", "DB", 7, s, 0);
}

TEST(MyCmdfileRead, TheExampleAndItsLineEnds) {
    Settings expect = start_settings();
    expect.folders = {"incl"};
    expect.used = {"UT"};
    expect.files = {"db.m", "db.i"};
    Settings other;  // the options read replace these
    // Every option differs from the expected one, so a single option left unread makes the
    // comparison fail.
    other.o = {0, 1, 0, 1, 1, 1, 1, 40, 1000};
    // Gives the text other line ends by putting `end` in place of each LF; all other characters
    // stay as they are.
    auto with_ends = [](std::string s, const char *end) {
        std::string out;
        for (char c : s) out += c == '\n' ? std::string(end) : std::string(1, c);
        return out;
    };
    for (const char *end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        int16_t has = -1;
        expect.o.opt_b = 65000;
        EXPECT_EQ(read(with_ends(kExample, end), other, &has), expect);
        EXPECT_EQ(has, 1);
    }
}

TEST(MyCmdfileRead, OptionsAreWords) {
    Settings before;
    // Everything is on and the size is unusual. A command line switches off each option it does
    // not name, while the size is the one value that survives, so 4321 in a case means that no
    // usable -b was read.
    before.o = {1, 1, 1, 1, 1, 1, 1, 22, 4321};
    auto opts = [](int16_t mplus, int16_t k, int16_t g1, int16_t i, int16_t g2, int16_t g3, int16_t z1, int16_t n,
                   int32_t b) { return My_cmd_options{mplus, k, g1, i, g2, g3, z1, n, b}; };
    struct {
        const char *line;
        My_cmd_options o;
    } cases[] = {
        {"km -dd_DB.h -m+7", opts(1, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"km -dd_DB.h -m7", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"kalm -k -g1 -i -g2 -g3 -z1 -n24 -b99 -m+1", opts(1, 1, 1, 1, 1, 1, 1, 24, 99)},
        // -b keeps the size without a number, -n is off without one.
        {"km -b -n -m1", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"km -bx -nabc -m1", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"km -b0 -n99999 -m1", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"km -b+ -m1", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        // A word that only holds an option's text is no option.
        {"km -dd_X-i.h -ld_A-k.h -m1 X-g1.m -kx", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        {"km -g1x -ii -z10 -g2,", opts(0, 0, 0, 0, 0, 0, 0, 0, 4321)},
        // TABs and backslashes are blanks.
        {"km\t-k\\-i  -m+3", opts(1, 1, 0, 1, 0, 0, 0, 0, 4321)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Settings r = read(std::string(c.line) + "\n", before);
        // Only the options are under test. Copying the result and replacing its options makes the
        // lists equal by construction, though words such as "-ld_A-k.h" do fill them.
        Settings e = r;
        e.o = c.o;
        EXPECT_EQ(r, e);
    }
}

TEST(MyCmdfileRead, FilesFoldersAndUsedModules) {
    const Settings start = start_settings();
    struct {
        const char *what;
        // A std::string because of the case with NUL bytes, which needs its explicit length of 20:
        // a plain literal would stop at the first NUL. The reader drops those bytes, so "d\0b.m"
        // becomes "db.m" and "-f\0inc" gives the folder "inc".
        std::string text;
        Lines folders, used, files;
    } cases[] = {
        // A command line that names its files itself keeps them.
        {"files on the command line",
         "km -m1 -ddecl.h classes.i shapes.i shapes.m\n",
         {},
         {},
         {"classes.i", "shapes.i", "shapes.m"}},
        {"continued lines",
         "km -m1 \\\n-fa \\\n  b.m   c.m \\\n-ld_UT.h \\\nd.i\n",
         {"a"},
         {"UT"},
         {"b.m", "c.m", "d.i"}},
        {"lines without a command",
         "db.m db2.m\n\t-fsrc\tx.i\n -flib\n",
         {"src", "lib"},
         {},
         {"db.m", "db2.m", "x.i"}},
        {"used modules", "km -ld_UT.h -ld_XY -ld_.h -ld_AB.x.h -m2\n", {}, {"UT", "XY", "AB"}, {}},
        // "-ld_" counts on the command line only; other option words are no files.
        {"other lines", "km -m2\n-ld_UT.h -g1 -e x.m\n", {}, {}, {"x.m"}},
        {"commands and comments", "q\nstop\nclean\n# a.m\n## b.m\n#\n\n", {}, {}, {}},
        // A comment that ends with "\" goes on in the next line, as the
        // translator reads it.
        {"continued comment", "# note \\\nhidden.m\nshown.m\n", {}, {}, {"shown.m"}},
        {"NUL bytes", std::string("km -m2 d\0b.m -f\0inc\n", 20), {"inc"}, {}, {"db.m"}},
        {"-f alone", "km -m2 -f\n", {}, {}, {}},
        {"second command line", "km -m2 a.m\nkm -m3 -ld_UT.h b.m\n", {}, {}, {"a.m", "b.m"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Settings r = read(c.text, start);
        EXPECT_EQ(r.folders, c.folders);
        EXPECT_EQ(r.used, c.used);
        EXPECT_EQ(r.files, c.files);
    }
}

TEST(MyCmdfileRead, UsedModulesOfTheProjectGetTheirMarks) {
    const std::string text = "km -dd_DB.h -ld_UT.h -ld_ZZ.h -ld_XY.h -m7 \\\ndb.m\n";
    My_module_cmd c{};
    // The flag for a command line is optional; a null pointer is accepted for it.
    ASSERT_EQ(my_cmdfile_read_module_(text.data(), static_cast<uint32_t>(text.size()), &c, nullptr), 1);
    // "ut" must stay unmarked, since shortcuts compare by case. ZZ is used in the text but is no
    // module of the project, and is passed over.
    const char *project[] = {"AB", "UT", "XY", "ut"};
    // Filled with -1 so that the zeros expected below prove that unused modules are written too.
    int16_t checked[4] = {-1, -1, -1, -1};
    my_cmdfile_mark_used_(&c, project, 4, checked);
    EXPECT_EQ(std::vector<int16_t>(checked, checked + 4), (std::vector<int16_t>{0, 1, 1, 0}));
    my_module_cmd_free_(&c);
}

TEST(MyCmdfileRead, EveryBuiltFileReadsBackToItsSettings) {
    // The lists hold words that resemble options or commands, such as "a-b", "X-i", "g1", "km" and
    // "q", and one file name with bytes above 0x7F. They must come back as plain names.
    const std::vector<Lines> folders = {{}, {"incl"}, {"src/inc", "a-b", "x"}};
    const std::vector<Lines> used = {{}, {"UT"}, {"UT", "X-i", "g1"}};
    const std::vector<Lines> files = {{"db.m"},
                                      {"db.m", "db.i"},
                                      {"src/X-i.m", "a.b.c.i", "\xE4\xF6.m", "km", "q"}};
    Settings other;
    other.o = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    int built = 0;
    // Seven options are on or off, so 128 masks cover every combination; bit 0 is mplus and bit 6
    // is z1.
    for (int mask = 0; mask < 128; mask++) {
        for (int16_t n : {0, 22, 24}) {
            for (int32_t b : {65000, 1, 0x40000000}) {
                Settings s;
                s.o = {int16_t(mask & 1),
                       int16_t((mask >> 1) & 1),
                       int16_t((mask >> 2) & 1),
                       int16_t((mask >> 3) & 1),
                       int16_t((mask >> 4) & 1),
                       int16_t((mask >> 5) & 1),
                       int16_t((mask >> 6) & 1),
                       n,
                       b};
                // The mask also picks the lists, as three base-3 digits. Mask 5 gives 5 % 3 = 2, 5
                // / 3 % 3 = 1 and 5 / 9 % 3 = 0: three folders, the used module UT and the file
                // db.m.
                s.folders = folders[mask % 3];
                s.used = used[(mask / 3) % 3];
                s.files = files[(mask / 9) % 3];
                // The module number follows the mask and so runs from 0 to 127, below the refused
                // 255.
                std::string text = build("Database", "DB", static_cast<int16_t>(mask % 255), s);
                SCOPED_TRACE(text);
                // Stops at the first mismatch, with the text in the trace, instead of reporting up
                // to 1152 of them.
                ASSERT_EQ(read(text, other), s);
                built++;
            }
        }
    }
    EXPECT_EQ(built, 128 * 9);
}

TEST(MyCmdfileRead, AnyNumberOfFiles) {
    Settings s = start_settings();
    // More files than a signed 16-bit count can hold. With at least 19 characters a name, the text
    // has to pass a million bytes.
    for (int i = 0; i < 60000; i++) s.files.push_back("src/module_file_" + std::to_string(i) + ".m");
    std::string text = build("Big", "BG", 9, s);
    EXPECT_GT(text.size(), 1000000u);
    // Read over zeroed options, so each value that is not zero must come from the text.
    EXPECT_EQ(read(text, Settings{}), s);
}

TEST(MyCmdfileMaster, ReadsPairs) {
    // A quoted name waits for a line with a dot, and the number is all that follows the first dot.
    // For "# 'A'", "km -e", "km -ecmdfile.2" the second line has no dot and drops A, so the third
    // finds no name waiting and nothing is stored. Another quoted line does not replace a waiting
    // name, and empty lines do not drop it.
    struct {
        const char *what;
        std::string text;
        Lines names, numbers;
    } cases[] = {
        {"one block", "# Translating Module 'Parser'\nkm -ecmdfile.12\n", {"Parser"}, {"12"}},
        {"two blocks, CR LF",
         "# Translating Module 'Utils'\r\nkm -ecmdfile.3\r\n# Translating Module 'Database'\r\nkm -ecmdfile.7\r\n",
         {"Utils", "Database"},
         {"3", "7"}},
        {"CR", "# Translating Module 'Utils'\rkm -ecmdfile.3\r", {"Utils"}, {"3"}},
        {"quoted line while a name is pending", "# 'A'\n# 'B'\nkm -ecmdfile.1\n", {"A"}, {"1"}},
        {"a line without . drops the name", "# 'A'\nkm -e\nkm -ecmdfile.2\n", {}, {}},
        {"nothing after .", "# 'A'\nkm -ecmdfile.\n# 'B'\nkm -ecmdfile.4\n", {"B"}, {"4"}},
        {"empty lines are passed over", "# 'A'\n\n\nkm -ecmdfile.3\n", {"A"}, {"3"}},
        {"one quote", "# Translating Module 'Open\nkm -ecmdfile.5", {"Open"}, {"5"}},
        {"empty name", "# ''\nkm -ecmdfile.5\n", {}, {}},
        {"lines before the first name", "km -ecmdfile.9\n# 'A'\nkm -ecmdfile.1\n", {"A"}, {"1"}},
        {"the text after the first .", "# 'A'\nkm -e./cmdfile.12 x\n", {"A"}, {"/cmdfile.12 x"}},
        {"empty", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        My_master_cmd m{};
        ASSERT_EQ(my_cmdfile_read_master_(c.text.data(), static_cast<uint32_t>(c.text.size()), &m), 1);
        // The two lists run in parallel: entry i of the numbers belongs to entry i of the names.
        EXPECT_EQ(lines(m.names), c.names);
        EXPECT_EQ(lines(m.numbers), c.numbers);
        my_master_cmd_free_(&m);
    }
}

TEST(MyCmdfileMaster, BuildsWhatReadsBack) {
    My_master_cmd m{};
    // A name with a blank is allowed here, because the quotes delimit it.
    fill(&m.names, {"Utils", "Database", "Data base"});
    fill(&m.numbers, {"3", "7", "12"});
    My_text t{};
    ASSERT_EQ(my_cmdfile_build_master_(&m, &t), 1);
    EXPECT_EQ(str(t),
              "# Translating Module 'Utils'\nkm -ecmdfile.3\n# Translating Module 'Database'\nkm -ecmdfile.7\n"
              "# Translating Module 'Data base'\nkm -ecmdfile.12\n");
    My_master_cmd back{};
    ASSERT_EQ(my_cmdfile_read_master_(t.data, t.len, &back), 1);
    EXPECT_EQ(lines(back.names), lines(m.names));
    EXPECT_EQ(lines(back.numbers), lines(m.numbers));

    // Empty lists are valid and give an empty text, which also shows that the earlier content of
    // `t` is replaced.
    fill(&m.names, {});
    fill(&m.numbers, {});
    ASSERT_EQ(my_cmdfile_build_master_(&m, &t), 1);
    EXPECT_EQ(str(t), "");
    // Pairs of a name and a number that would not survive reading: a quote ends the name early, a
    // line end splits the line, and an empty part leaves no pair.
    for (const Lines &bad :
         std::vector<Lines>{{"O'Neil", "3"}, {"", "3"}, {"A", ""}, {"A", "3\\"}, {"A\n", "3"}, {"A", "3\r"}}) {
        SCOPED_TRACE(bad[0] + " " + bad[1]);
        fill(&m.names, {bad[0]});
        fill(&m.numbers, {bad[1]});
        EXPECT_EQ(my_cmdfile_build_master_(&m, &t), 0);
    }
    // Two names with one number: lists of unequal length are refused.
    fill(&m.names, {"A", "B"});
    fill(&m.numbers, {"1"});
    EXPECT_EQ(my_cmdfile_build_master_(&m, &t), 0);
    my_master_cmd_free_(&m);
    my_master_cmd_free_(&back);
    my_text_free_(&t);
}

TEST(MyCmdfileRewrite, MasterBlocks) {
    const std::string utils = "# Translating Module 'Utils'\nkm -ecmdfile.3\n";
    const std::string db = "# Translating Module 'Database'\nkm -ecmdfile.7\n";
    My_text t{};
    // The new block always starts on a line of its own, so a missing last line end is supplied. CR
    // LF becomes LF in the old lines as well.
    struct {
        std::string in;
        std::string out;
    } adds[] = {
        {"", db},
        {utils, utils + db},
        {utils.substr(0, utils.size() - 1), utils + db},  // no line end at the end
        {"# Translating Module 'Utils'\r\nkm -ecmdfile.3\r\n", utils + db},
    };
    for (const auto &c : adds) {
        SCOPED_TRACE(c.in);
        ASSERT_EQ(my_cmdfile_add_block_(c.in.data(), static_cast<uint32_t>(c.in.size()), "Database", 7, &t), 1);
        EXPECT_EQ(str(t), c.out);
    }
    // The quote is refused here just as in the builder for the whole file.
    EXPECT_EQ(my_cmdfile_add_block_("", 0, "O'Neil", 7, &t), 0);

    // The whole name has to match, so "Data" leaves 'Database' alone, and a line that only
    // contains "# 'Utils'" further in starts no block. A block at the end may lack its last line
    // end or even its command line.
    struct {
        std::string in;
        const char *name;
        int16_t found;
        std::string out;
    } removals[] = {
        {utils + db, "Database", 1, utils},
        {db + utils, "Database", 1, utils},
        {utils + db, "Data", 0, utils + db},
        {"# Translating Module 'Utils'\r\nkm -ecmdfile.3\r\n" + db, "Utils", 1, db},
        {utils + "# Translating Module 'Database'\nkm -ecmdfile.7", "Database", 1, utils},
        {utils + "# Translating Module 'Database'", "Database", 1, utils},
        {"x # 'Utils'\nkm -ecmdfile.3\n" + utils, "Utils", 1, "x # 'Utils'\nkm -ecmdfile.3\n"},
    };
    for (const auto &c : removals) {
        SCOPED_TRACE(c.in);
        int16_t found = -1;
        // A name that is not there is no failure: the call still returns 1, `found` is 0 and the
        // text comes back unchanged.
        ASSERT_EQ(my_cmdfile_remove_block_(c.in.data(), static_cast<uint32_t>(c.in.size()), c.name, &t, &found),
                  1);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(str(t), c.out);
    }
    my_text_free_(&t);
}

TEST(MyCmdfileRewrite, UsesOfADeletedModule) {
    // The word must match as a whole, so DBX, XDB and the module's own "-dd_DB.h" stay. One blank
    // goes with each word: "-m3 -ld_DB.h" followed by a blank leaves "-m3" and that blank.
    struct {
        std::string in;
        uint32_t count;
        std::string out;
    } cases[] = {
        {"km -dd_UT.h -b65000 -g1 -ld_DB.h -m+3 \\\na.m\n", 1, "km -dd_UT.h -b65000 -g1 -m+3 \\\na.m\n"},
        {"km -ld_DB.h -ld_DB.h -ld_XY.h -m3\n", 2, "km -ld_XY.h -m3\n"},
        {"km -ld_DBX.h -ld_XDB.h -dd_DB.h -m3\n", 0, "km -ld_DBX.h -ld_XDB.h -dd_DB.h -m3\n"},
        {"km -m3 -ld_DB.h\na.m\n", 1, "km -m3\na.m\n"},
        {"km -m3 -ld_DB.h", 1, "km -m3"},
        {"km -m3 -ld_DB.h \r\na.m\r\n", 1, "km -m3 \na.m\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        My_text t{};
        // A value no case expects, so the count must be set even when nothing was dropped.
        uint32_t count = 99;
        ASSERT_EQ(my_cmdfile_drop_use_(c.in.data(), static_cast<uint32_t>(c.in.size()), "DB", &t, &count), 1);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(str(t), c.out);
        my_text_free_(&t);
    }
}

class MyCmdfileFile : public kalmic::testing::TempDirTest {};

TEST_F(MyCmdfileFile, RewritesReadWholeFilesAndLeaveUnwritableOnesAlone) {
    // Puts the second use more than 40000 bytes into the file; a rewrite that read only a first
    // part would miss it or cut the text off.
    const std::string long_list = std::string(40000, '#') + "\n";
    write_file("cmdfile.3", "# Translating KM v2.7 Module 'Utils' (UT/3)\r\nkm -ld_DB.h -m3 \\\r\na.m\r\n" +
                                long_list + "km -m3 -ld_DB.h -ld_XY.h\r\n");
    uint32_t count = 0;
    int16_t why = -1;
    ASSERT_EQ(my_cmdfile_delete_use_("cmdfile.3", "DB", &count, &why), 1);
    // One use before the long line and one after it.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(read_file("cmdfile.3"),
              "# Translating KM v2.7 Module 'Utils' (UT/3)\nkm -m3 \\\na.m\n" + long_list + "km -m3 -ld_XY.h\n");

    write_file("cmdfile.999", "# Translating Module 'Utils'\nkm -ecmdfile.3\n");
    // Appending comes first, so that the removal below has a block to leave behind.
    ASSERT_EQ(my_cmdfile_append_block_("cmdfile.999", "Database", 7, &why), 1);
    int16_t found = -1;
    ASSERT_EQ(my_cmdfile_delete_block_("cmdfile.999", "Utils", &found, &why), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(read_file("cmdfile.999"), "# Translating Module 'Database'\nkm -ecmdfile.7\n");

    // Nothing to change: the file is not written (CR LF stays).
    write_file("cmdfile.4", "km -m4\r\n");
    ASSERT_EQ(my_cmdfile_delete_use_("cmdfile.4", "DB", &count, &why), 1);
    // The variable still held 2 from the first file, so this also shows that the count is reset.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(read_file("cmdfile.4"), "km -m4\r\n");

    // A missing file is reported and not created, neither by appending here nor by deleting below.
    EXPECT_EQ(my_cmdfile_append_block_("cmdfile.998", "Database", 7, &why), 0);
    EXPECT_EQ(why, MY_FILE_MISSING);
    EXPECT_FALSE(kalmic::testing::exists("cmdfile.998"));
    EXPECT_EQ(my_cmdfile_delete_block_("cmdfile.998", "Utils", &found, &why), 0);
    EXPECT_EQ(why, MY_FILE_MISSING);

    const std::string ro_text = "km -ld_DB.h -m5\n";
    write_file("cmdfile.5", ro_text);
    // Made read-only only after its text is written, and held in a named object so that it lasts
    // through the checks below.
    my_test::ReadOnly ro("cmdfile.5");
    // This part comes last because a skip ends the test here; the checks above have run by then.
    if (!ro.ok()) GTEST_SKIP() << "a file cannot be made read-only here";
    EXPECT_EQ(my_cmdfile_delete_use_("cmdfile.5", "DB", &count, &why), 0);
    EXPECT_EQ(why, MY_FILE_READ_ONLY);
    // A refused rewrite must leave the old text whole, not emptied or half written.
    EXPECT_EQ(read_file("cmdfile.5"), ro_text);
}

}  // namespace
