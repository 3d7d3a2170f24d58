// The project file as text: the mark, the header and entry lines, the
// line ends, the parse limit, and the rewrites of the header and of the
// module lines, on texts and on files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kalmic_testing.h"
#include "my_test_support.h"
#include "my_text.h"

using kalmic::testing::read_file;
using kalmic::testing::write_file;
using my_test::str;

namespace {

// The main window's minimum: 344 wide, 155 + caption 20 + menu 18 - 38.
constexpr int16_t kMinW = 344, kMinH = 155;

// 543 wide and 399 high, so both exceed the minimum and the bounds read back unchanged.
const std::string kHeader = "Kalm Project v2.5 'Update' :120:663:80:479:";

// Copies of what a read gives, with the entries as text, so that a test can compare whole lists
// and need not free anything.
struct Read {
    std::string entry, master_entry;
    int16_t valid = 0;
    My_bounds b{};
    std::vector<std::string> masters, modules;
};

// Reads text into a fresh project and expects success, also for texts with bad lines, since the
// reader skips those and does not fail.
Read read(const std::string &text) {
    My_project p{};
    Read r;
    EXPECT_EQ(my_project_read_(text.data(), static_cast<uint32_t>(text.size()), kMinW, kMinH, &p), 1);
    r.entry = p.entry;
    r.master_entry = p.master_entry;
    r.valid = p.bounds_valid;
    r.b = p.bounds;
    char buf[64];
    for (uint32_t i = 0; i < p.nmasters; i++) {
        // Flag 0 leaves the shortcut out for masters; flag 1 below adds ":" and the shortcut where
        // the line had one.
        EXPECT_EQ(my_project_entry_text_(&p.masters[i], 0, buf, sizeof buf), 1);
        r.masters.push_back(buf);
    }
    for (uint32_t i = 0; i < p.nmodules; i++) {
        EXPECT_EQ(my_project_entry_text_(&p.modules[i], 1, buf, sizeof buf), 1);
        r.modules.push_back(buf);
    }
    // The strings in r are copies, so the project can be freed before r is returned.
    my_project_free_(&p);
    return r;
}

using Lines = std::vector<std::string>;

// The mark is 12 bytes long: after 37 other bytes it ends at byte 49 and counts, after 38 it is
// cut and does not. Case matters, and a NUL in place of the space breaks the mark.
TEST(MyProjectMark, LiesInTheFirst49Bytes) {
    struct {
        std::string text;
        int16_t is;
    } cases[] = {
        {kHeader + "\n", 1},
        {std::string(37, 'x') + "Kalm Project", 1},  // ends at byte 49
        {std::string(38, 'x') + "Kalm Project", 0},  // ends at byte 50
        {std::string(60, 'x') + "Kalm Project v2.5 'Update' :1:2:3:4:\n", 0},
        {std::string("\0\0\0", 3) + kHeader, 1},  // NUL bytes before it are bytes like others
        {std::string("Kalm\0Project", 12), 0},
        {"Kalm Proj", 0},
        {"", 0},
        {"kalm project v2.5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The length is passed explicitly, so the cases with NUL bytes reach the function whole.
        EXPECT_EQ(my_project_is_project_(c.text.data(), static_cast<uint32_t>(c.text.size())), c.is);
    }
}

TEST(MyProjectHeader, EntryAndBounds) {
    // e60 goes into the header and e49 is what must come back. Both live to the end of the test,
    // which the pointer from e49.c_str() in the table relies on.
    const std::string e49(49, 'e'), e60(60, 'e');
    // A row with valid 0 has empty bounds, so the four comparisons below also check that a refused
    // header leaves zeros and not the numbers read so far. In ":1:400:2:" the fourth field is
    // there but empty, which is why it fails.
    struct {
        std::string line;
        const char *entry;
        int16_t valid;
        My_bounds b;
    } cases[] = {
        {kHeader, "Update", 1, {120, 663, 80, 479}},
        // Widened and heightened to the minimum.
        {"Kalm Project v2.5 'Update' :0:100:0:50:", "Update", 1, {0, 344, 0, 155}},
        {"Kalm Project v2.5 'Database' :-20:500:-5:300:", "Database", 1, {-20, 500, -5, 300}},
        {"Kalm Project v2.5 'Update' :-32768:32767:-32768:32767:", "Update", 1, {-32768, 32767, -32768, 32767}},
        {"Kalm Project v2.5 :1:400:2:300:", "Update", 1, {1, 400, 2, 300}},  // no "'"
        {"Kalm Project v2.5 'Utils :1:400:2:300:", "Utils :1:400:2:300:", 1, {1, 400, 2, 300}},
        {"Kalm Project v2.5 '' :1:400:2:300:", "", 1, {1, 400, 2, 300}},
        {"Kalm Project v2.5 'a:b' :1:400:2:300:", "a:b", 1, {1, 400, 2, 300}},  // the entry's ":" shifts nothing
        {"Kalm Project v2.5 '" + e60 + "' :1:400:2:300:", e49.c_str(), 1, {1, 400, 2, 300}},
        {"Kalm Project v2.5 'Update' :1:400:2:", "Update", 0, {}},  // three numbers
        {"Kalm Project v2.5 'Update' :1:400:2:abc:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :1:99999:2:300:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :-40000:400:2:300:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :1:400::300:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :+1:400:2:300:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' : 1:400:2:300:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :1:400:2:3e2:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :-:400:2:300:", "Update", 0, {}},
        // The minimum would leave 16 bits: no bounds.
        {"Kalm Project v2.5 'Update' :0:400:32700:32710:", "Update", 0, {}},
        {"Kalm Project v2.5 'Update' :32700:32710:0:400:", "Update", 0, {}},
        {"Kalm Project v2.5 'Up\0date' :1:400:2:300:", "Up", 1, {1, 400, 2, 300}},
    };
    // (The NUL case needs its length.)
    cases[std::size(cases) - 1].line = std::string("Kalm Project v2.5 'Up\0date' :1:400:2:300:", 41);
    // The last row was assigned again above because a literal turned into a std::string ends at
    // its first NUL. With the length 41 the bytes after the NUL are there, and the test shows that
    // they are cut from the entry but do not disturb the bounds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Read r = read(c.line);
        EXPECT_EQ(r.entry, c.entry);
        // For the row from -32768 to 32767 the width is 65535, which shows that the minimum is
        // compared in more than 16 bits.
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.b.left, c.b.left);
        EXPECT_EQ(r.b.right, c.b.right);
        EXPECT_EQ(r.b.top, c.b.top);
        EXPECT_EQ(r.b.bottom, c.b.bottom);
        // The text is a header without further lines, so nothing may end up in the lists.
        EXPECT_TRUE(r.masters.empty() && r.modules.empty());
    }
}

TEST(MyProjectLines, MasterAndModuleLines) {
    // Long enough to show that a master line has no length limit of its own; the description is
    // not kept.
    const std::string desc(280, 'd');
    // A row with null in both columns is a line that the reader must pass over. Most of these
    // differ from a good line in one place, so each points to one check in read_entry() or
    // entry_line().
    struct {
        std::string line;
        const char *master;  // the entry it gives, null for none
        // The expected text ends in ":" when the shortcut is present but empty, and has no second
        // colon when the field is missing. The typed number, such as 007, does not appear in it.
        const char *module;
    } cases[] = {
        {"1:Update:cmdfile.999:Update All Modules", "Update:cmdfile.999", nullptr},
        {"2:Database:cmdfile.7:007:DB", nullptr, "Database:cmdfile.7:DB"},
        {"2:Database:cmdfile.7:7", nullptr, "Database:cmdfile.7"},
        {"2:Database:cmdfile.7:7:", nullptr, "Database:cmdfile.7:"},
        {"2:Utils:cmdfile.3:3:UT", nullptr, "Utils:cmdfile.3:UT"},
        {"2:a-b_c:cmdfile.0:000:x-Y_1", nullptr, "a-b_c:cmdfile.0:x-Y_1"},
        {"1:Update:cmdfile.999:" + desc, "Update:cmdfile.999", nullptr},  // over 255 characters, read whole
        {"1:Update:cmdfile.999:", "Update:cmdfile.999", nullptr},
        // Two colons after the tag are needed.
        {"2:Database:cmdfile.7", nullptr, nullptr},
        {"1:Update:cmdfile.999", nullptr, nullptr},
        {"2:Database", nullptr, nullptr},
        // The command file: "cmdfile." and 1 to 3 digits, nothing else.
        {"2:Database:cmdfile.7 -x:7:DB", nullptr, nullptr},
        {"2:Database:cmdfile.../x:7:DB", nullptr, nullptr},
        {"2:Database:cmdfile.1234:1234:DB", nullptr, nullptr},
        {"2:Database:cmdfile.:7:DB", nullptr, nullptr},
        {"2:Database:CMDFILE.7:7:DB", nullptr, nullptr},
        {"2:Database:/etc/cmdfile.7:7:DB", nullptr, nullptr},
        {"1:Update:cmdfile.99x:Update All Modules", nullptr, nullptr},
        // Names and shortcuts of the construction window's characters.
        {"2:1Base:cmdfile.7:7:DB", nullptr, nullptr},
        {"2:Data base:cmdfile.7:7:DB", nullptr, nullptr},
        {"2:Databases:cmdfile.7:7:DB", nullptr, nullptr},
        {"2::cmdfile.7:7:DB", nullptr, nullptr},
        {"2:Database:cmdfile.7:7:D.B", nullptr, nullptr},
        {"2:Database:cmdfile.7:7:DBLONG1", nullptr, nullptr},
        {"2:Database:cmdfile.7:7:1DB", nullptr, nullptr},
        {"2:Database:cmdfile.7:7:DB:x", nullptr, nullptr},
        {"1:Up date:cmdfile.999:Update All Modules", nullptr, nullptr},
        {std::string("2:Data\0:cmdfile.7:7:DB", 22), nullptr, nullptr},
        // Other first characters.
        {"12:Update:cmdfile.999:x", nullptr, nullptr},
        {"1Update:cmdfile.999:x", nullptr, nullptr},
        {"3:Update:cmdfile.999:x", nullptr, nullptr},
        {" 2:Database:cmdfile.7:7:DB", nullptr, nullptr},
        {"# 2:Database:cmdfile.7:7:DB", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The line stands after a good header because the first line is read as the header
        // whatever it holds.
        Read r = read(kHeader + "\n" + c.line + "\n");
        // The null test is needed, since a std::string must not be built from a null pointer.
        EXPECT_EQ(r.masters, c.master ? Lines{c.master} : Lines{});
        EXPECT_EQ(r.modules, c.module ? Lines{c.module} : Lines{});
        // A refused line must not disturb the header that was read before it.
        EXPECT_EQ(r.entry, "Update");
    }
}

TEST(MyProjectLines, NumbersLinesAndMasterEntry) {
    // Counted from 0 the lines are: header 0, master 1, empty 2, Utils 3, junk 4, Database 5,
    // Utils 6. The empty line and the junk give no entry but still move the numbers.
    const std::string text = kHeader +
                             "\n1:Update:cmdfile.999:Update All Modules\n\n2:Utils:cmdfile.3:3:UT\n"
                             "junk\n2:Database:cmdfile.7:007:DB\n2:Utils:cmdfile.3:3:UT\n";
    My_project p{};
    ASSERT_EQ(my_project_read_(text.data(), static_cast<uint32_t>(text.size()), kMinW, kMinH, &p), 1);
    // The master line has the same name as the entry in the header, which is what fills
    // master_entry.
    EXPECT_STREQ(p.master_entry, "Update");
    ASSERT_EQ(p.nmasters, 1u);
    EXPECT_EQ(p.masters[0].number, 999);
    EXPECT_EQ(p.masters[0].line, 1u);
    ASSERT_EQ(p.nmodules, 3u);  // in file order, duplicates too
    EXPECT_STREQ(p.modules[0].name, "Utils");
    EXPECT_EQ(p.modules[0].line, 3u);
    EXPECT_STREQ(p.modules[1].name, "Database");
    EXPECT_STREQ(p.modules[1].cmdfile, "cmdfile.7");
    // 7 comes from "cmdfile.7"; the typed 007 in the same line is not used.
    EXPECT_EQ(p.modules[1].number, 7);
    EXPECT_STREQ(p.modules[1].shortcut, "DB");
    EXPECT_EQ(p.modules[1].line, 5u);
    EXPECT_STREQ(p.modules[2].name, "Utils");

    // A second read starts afresh; a master line of another name than the
    // entry is no master entry.
    const std::string other = "Kalm Project v2.5 'Database' :1:400:2:300:\n1:Update:cmdfile.999:x\n";
    // p still holds the lists of the first read and is not freed in between: the reader does that
    // itself. The count of 0 modules shows that none of the three old ones is left.
    ASSERT_EQ(my_project_read_(other.data(), static_cast<uint32_t>(other.size()), kMinW, kMinH, &p), 1);
    EXPECT_STREQ(p.master_entry, "");
    EXPECT_EQ(p.nmasters, 1u);
    EXPECT_EQ(p.nmodules, 0u);
    my_project_free_(&p);

    // "Database:cmdfile.7" has 18 characters and needs 19 bytes with its NUL, so 8 are too few.
    // The buffer must then be empty, not hold the first seven characters.
    char small[8];
    // Built by hand and zeroed, so has_shortcut is 0 and flag 1 adds no shortcut to the text.
    My_project_entry e{};
    strcpy(e.name, "Database");
    strcpy(e.cmdfile, "cmdfile.7");
    EXPECT_EQ(my_project_entry_text_(&e, 1, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST(MyProjectLines, LfCrLfAndCrReadAlike) {
    const Lines lines = {kHeader, "1:Update:cmdfile.999:Update All Modules", "2:Utils:cmdfile.3:3:UT",
                         "2:Database:cmdfile.7:7:DB"};
    // The last ending puts an empty line between any two lines, which must not change the entries
    // or the bounds.
    for (const char *end : {"\n", "\r\n", "\r", "\n\r", "\r\n\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        std::string text;
        for (const auto &l : lines) text += l + end;
        // With false the last line end is taken off, so the last module line runs to the end of
        // the text and must still be read. strlen(end) removes all bytes of the ending, up to
        // four.
        for (bool last : {true, false}) {
            Read r = read(last ? text : text.substr(0, text.size() - strlen(end)));
            EXPECT_EQ(r.entry, "Update");
            EXPECT_EQ(r.valid, 1);
            EXPECT_EQ(r.b.right, 663);
            EXPECT_EQ(r.b.bottom, 479);
            EXPECT_EQ(r.masters, Lines{"Update:cmdfile.999"});
            EXPECT_EQ(r.modules, (Lines{"Utils:cmdfile.3:UT", "Database:cmdfile.7:DB"}));
        }
    }
    // A header-only file without LF.
    Read r = read(kHeader);
    EXPECT_EQ(r.entry, "Update");
    EXPECT_EQ(r.valid, 1);
    // An empty first line is the header: it holds no "'".
    r = read("\n" + kHeader + "\n2:Utils:cmdfile.3:3:UT\n");
    EXPECT_EQ(r.entry, "Update");
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.modules, Lines{"Utils:cmdfile.3:UT"});
}

TEST(MyProjectLines, OnlyLinesWithinTheFirst32000BytesCount) {
    std::string text = kHeader + "\n2:Utils:cmdfile.3:3:UT\n";
    const std::string filler = "# " + std::string(97, 'f') + "\n";  // 100 bytes, passed over
    while (text.size() + filler.size() <= 31000) text += filler;
    text += "2:Data:cmdfile.9:9:DA\n";  // ends before byte 32000
    // Cut at byte 32000 the next line would read as the module "Database"
    // with the shortcut "D".
    while (text.size() < 32000 - 24) text += "\n";
    text += "2:Database:cmdfile.7:7:DB\n2:After:cmdfile.8:8:AF\n";
    // Guards the arithmetic above: if the header or a line changes its length, this fails here
    // instead of the test silently checking another cut.
    ASSERT_EQ(text.substr(31976, 24), "2:Database:cmdfile.7:7:D");
    Read r = read(text);
    // Neither "Database" with the shortcut "D" nor "After" may show up. The reader goes back to
    // the last line end before the limit and drops the cut line whole.
    EXPECT_EQ(r.modules, (Lines{"Utils:cmdfile.3:UT", "Data:cmdfile.9:DA"}));

    // A line that ends exactly at byte 32000 is read.
    std::string exact = kHeader + "\n";
    // 23 is the length of the Edge line with its LF. With 44 bytes of header the padding is 31933,
    // so that LF is byte 32000 and the region ends on a complete line.
    exact += std::string(32000 - exact.size() - 23, '\n') + "2:Edge:cmdfile.5:5:EDG\n" + "2:Next:cmdfile.6:6:NX\n";
    // The Next line must start right after the limit; otherwise the case would not test the
    // boundary.
    ASSERT_EQ(exact.find("2:Next"), 32000u);
    EXPECT_EQ(read(exact).modules, Lines{"Edge:cmdfile.5:EDG"});
}

TEST(MyProjectWrite, HeaderAndNewProject) {
    My_text t{};
    My_bounds b = {120, 663, 80, 479};
    ASSERT_EQ(my_project_header_("Update", &b, &t), 1);
    EXPECT_EQ(str(t), kHeader);
    // Negative edges are written with their sign. The writer does not apply any minimum; that
    // happens when the header is read.
    My_bounds neg = {-5, 339, -30, 200};
    ASSERT_EQ(my_project_header_(std::string(60, 'e').c_str(), &neg, &t), 1);
    // The entry of 60 characters is cut to 49, the same length that the reader keeps, so a header
    // that was written reads back the same.
    EXPECT_EQ(str(t), "Kalm Project v2.5 '" + std::string(49, 'e') + "' :-5:339:-30:200:");
    ASSERT_EQ(my_project_new_(&b, 999, &t), 1);
    EXPECT_EQ(str(t), kHeader + "\n1:Update:cmdfile.999:Update All Modules\n");
    EXPECT_EQ(my_project_is_project_(t.data, t.len), 1);
    // Reading the new text back ties writer and reader together: the master line is accepted, and
    // its name matches the entry.
    Read r = read(str(t));
    EXPECT_EQ(r.master_entry, "Update");
    EXPECT_EQ(r.masters, Lines{"Update:cmdfile.999"});
    // 999 is the last number that fits the three digits of a command file, so 1000 is refused.
    EXPECT_EQ(my_project_new_(&b, 1000, &t), 0);
    my_text_free_(&t);
}

TEST(MyProjectWrite, SetHeaderKeepsEveryOtherLine) {
    // Exactly the minimum of 344 by 155, so these bounds would also read back unchanged.
    My_bounds b = {30, 374, 50, 205};
    const std::string nh = "Kalm Project v2.5 'Database' :30:374:50:205:";
    // The tail lies beyond the 32000 bytes that the reader looks at. A rewrite that used the
    // reader's cut text would lose it.
    const std::string tail = std::string(40000, 't') + "\n2:Late:cmdfile.9:9:LT\n";
    // Besides the header, the expected texts differ from the input in line ends alone: CR LF and
    // CR become LF. Lines that the reader refuses, such as "9:kept" and "2:bad line", are kept,
    // and so is a NUL byte.
    struct {
        std::string in, out;
    } cases[] = {
        {kHeader + "\n1:Update:cmdfile.999:Update All Modules\n# kept\n9:kept\n2:bad line\n",
         nh + "\n1:Update:cmdfile.999:Update All Modules\n# kept\n9:kept\n2:bad line\n"},
        {kHeader + "\r\n2:Utils:cmdfile.3:3:UT\r\n\r\n", nh + "\n2:Utils:cmdfile.3:3:UT\n\n"},
        {kHeader + "\r2:Utils:cmdfile.3:3:UT\r", nh + "\n2:Utils:cmdfile.3:3:UT\n"},
        {kHeader, nh},  // a header alone, without LF, stays without
        {kHeader + "\n", nh + "\n"},
        {"", nh},
        {"\n" + kHeader + "\n", nh + "\n" + kHeader + "\n"},  // the first line is the header
        {kHeader + "\n" + tail, nh + "\n" + tail},            // every byte after byte 32000 too
        {kHeader + std::string("\n\0x\n", 4), nh + std::string("\n\0x\n", 4)},
    };
    for (const auto &c : cases) {
        // Cut to 80 characters so that a failure does not print the 40000 of the tail.
        SCOPED_TRACE(c.in.substr(0, 80));
        My_text t{};
        ASSERT_EQ(my_project_set_header_(c.in.data(), static_cast<uint32_t>(c.in.size()), "Database", &b, &t), 1);
        EXPECT_EQ(str(t), c.out);
        my_text_free_(&t);
    }
}

TEST(MyProjectWrite, AddAndRemoveModuleLines) {
    const std::string base = kHeader + "\n1:Update:cmdfile.999:Update All Modules\n";
    My_text t{};
    ASSERT_EQ(my_project_add_module_(base.data(), static_cast<uint32_t>(base.size()), "Database", "042", "DB", &t),
              1);
    // The command file gets the plain number 42, while the number field keeps the zeros as typed.
    EXPECT_EQ(str(t), base + "2:Database:cmdfile.42:042:DB\n");
    // A file that does not end with a line end gets one first: the new line
    // does not join the header.
    ASSERT_EQ(
        my_project_add_module_(kHeader.data(), static_cast<uint32_t>(kHeader.size()), "Utils", "3", "UT", &t), 1);
    EXPECT_EQ(str(t), kHeader + "\n2:Utils:cmdfile.3:3:UT\n");
    // Reading back shows that the module line is a line of its own and not part of the header.
    EXPECT_EQ(read(str(t)).modules, Lines{"Utils:cmdfile.3:UT"});
    const std::string crlf = kHeader + "\r\n2:Utils:cmdfile.3:3:UT\r\n";
    ASSERT_EQ(my_project_add_module_(crlf.data(), static_cast<uint32_t>(crlf.size()), "Db", "7", "DB", &t), 1);
    // Adding a line also turns the CR LF of the existing lines into LF.
    EXPECT_EQ(str(t), kHeader + "\n2:Utils:cmdfile.3:3:UT\n2:Db:cmdfile.7:7:DB\n");
    // In turn: a name that starts with a digit, a number out of range, an empty shortcut, a colon
    // in the shortcut, and a number that is none. The reader accepts the empty shortcut in a file,
    // but it cannot be added.
    for (auto bad : std::vector<std::vector<const char *>>{{"1Data", "7", "DB"},
                                                           {"Data", "255", "DB"},
                                                           {"Data", "7", ""},
                                                           {"Data", "7", "D:B"},
                                                           {"Data", "x", "DB"}}) {
        SCOPED_TRACE(std::string(bad[0]) + " " + bad[1] + " " + bad[2]);
        EXPECT_EQ(my_project_add_module_(base.data(), static_cast<uint32_t>(base.size()), bad[0], bad[1], bad[2],
                                         &t),
                  0);
    }

    // "Data" and "Database" stand side by side in the first two rows, and "Dat" is searched later,
    // to show that the whole name must match and not just its start. The last row asks for the
    // name of a master line, which must stay because its tag is 1.
    struct {
        std::string in;
        const char *name;
        int16_t found;
        std::string out;
    } removals[] = {
        {base + "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n2:Data:cmdfile.8:8:DA\n", "Data", 1,
         base + "2:Utils:cmdfile.3:3:UT\n2:Database:cmdfile.7:7:DB\n"},
        {base + "2:Data:cmdfile.8:8:DA\n2:Database:cmdfile.7:7:DB\n", "Database", 1,
         base + "2:Data:cmdfile.8:8:DA\n"},
        // CR LF in, LF out; the lines keep their order.
        {kHeader + "\r\n2:Utils:cmdfile.3:3:UT\r\n2:Database:cmdfile.7:7:DB\r\n# x\r\n", "Utils", 1,
         kHeader + "\n2:Database:cmdfile.7:7:DB\n# x\n"},
        // A line the reader does not take is no module's line.
        {base + "2:Database:junk\n2:Database:cmdfile.7:7:DB\n", "Database", 1, base + "2:Database:junk\n"},
        // The last line without LF: the line before keeps none either.
        {base + "2:Database:cmdfile.7:7:DB", "Database", 1, base.substr(0, base.size() - 1)},
        {base + "2:Database:cmdfile.7:7:DB\n", "Dat", 0, base + "2:Database:cmdfile.7:7:DB\n"},
        {"2:Database:cmdfile.7:7:DB\n", "Database", 0, "2:Database:cmdfile.7:7:DB\n"},  // the header is none
        {"Kalm Project v2.5 'Update' :1:2:3:4:\n1:Update:cmdfile.999:x\n", "Update", 0,
         "Kalm Project v2.5 'Update' :1:2:3:4:\n1:Update:cmdfile.999:x\n"},
    };
    for (const auto &c : removals) {
        SCOPED_TRACE(c.in);
        // Starts at -1, which is neither answer, so a call that does not set it is noticed.
        int16_t found = -1;
        ASSERT_EQ(my_project_remove_module_(c.in.data(), static_cast<uint32_t>(c.in.size()), c.name, &t, &found),
                  1);
        EXPECT_EQ(found, c.found);
        // With found 0 the text must still come back complete. In the row without a final LF, the
        // LF before the removed line goes with it, so the result ends without one.
        EXPECT_EQ(str(t), c.out);
    }
    my_text_free_(&t);
}

class MyProjectFile : public kalmic::testing::TempDirTest {};

TEST_F(MyProjectFile, RewritesKeepTheWholeFile) {
    // Longer than the part the reader looks at, and with CR LF, so the test covers both the full
    // length and the line ends in files.
    const std::string tail = std::string(50000, 'x') + "\r\n2:Late:cmdfile.9:9:LT\r\n";
    write_file("Airport.KMP", kHeader + "\r\n2:Utils:cmdfile.3:3:UT\r\n" + tail);
    My_bounds b = {30, 374, 50, 205};
    int16_t why = -1;
    ASSERT_EQ(my_project_save_header_("Airport.KMP", "Utils", &b, &why), 1);
    EXPECT_EQ(why, MY_FILE_OK);
    const std::string saved = read_file("Airport.KMP");
    // The line ends after the long line change as well, so the rewrite works on the whole file and
    // not just on the parsed start.
    EXPECT_EQ(saved, "Kalm Project v2.5 'Utils' :30:374:50:205:\n2:Utils:cmdfile.3:3:UT\n" +
                         std::string(50000, 'x') + "\n2:Late:cmdfile.9:9:LT\n");

    ASSERT_EQ(my_project_append_module_("Airport.KMP", "Database", "7", "DB", &why), 1);
    // The module goes after the Late line, at the very end of the file. Nothing before it changes,
    // since the first save has already left LF throughout.
    EXPECT_EQ(read_file("Airport.KMP"), saved + "2:Database:cmdfile.7:7:DB\n");
    int16_t found = -1;
    ASSERT_EQ(my_project_delete_module_("Airport.KMP", "Utils", &found, &why), 1);
    EXPECT_EQ(found, 1);
    // The Utils line is gone, but the header still names 'Utils' as its entry: deleting a module
    // does not touch the header.
    EXPECT_EQ(read_file("Airport.KMP"), "Kalm Project v2.5 'Utils' :30:374:50:205:\n" + std::string(50000, 'x') +
                                            "\n2:Late:cmdfile.9:9:LT\n2:Database:cmdfile.7:7:DB\n");
}

TEST_F(MyProjectFile, WhatCannotBeRewrittenStaysAsItWas) {
    My_bounds b = {30, 374, 50, 205};
    int16_t why = -1, found = -1;
    EXPECT_EQ(my_project_save_header_("none.kmp", "Update", &b, &why), 0);
    EXPECT_EQ(why, MY_FILE_MISSING);
    // A failed save must not create the file either.
    EXPECT_FALSE(kalmic::testing::exists("none.kmp"));
    // A directory under the project's name exists but is no regular file, which gives a reason
    // different from a missing one.
    std::filesystem::create_directory("x.kmp");
    EXPECT_EQ(my_project_save_header_("x.kmp", "Update", &b, &why), 0);
    EXPECT_EQ(why, MY_FILE_NOT_REGULAR);

    // A module that is not there: nothing is written, CR LF stays.
    const std::string crlf = kHeader + "\r\n2:Utils:cmdfile.3:3:UT\r\n";
    write_file("p.kmp", crlf);
    // This returns 1 because a missing module is no error. The CR LF in the file is the proof that
    // nothing was written: a rewrite would have left LF.
    ASSERT_EQ(my_project_delete_module_("p.kmp", "Database", &found, &why), 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(read_file("p.kmp"), crlf);
    // The name starts with a digit, so the refusal comes from the check of the new line and not
    // from the file. The reason is then MY_FILE_FAILED, and the file keeps its bytes.
    EXPECT_EQ(my_project_append_module_("p.kmp", "9bad", "7", "DB", &why), 0);
    EXPECT_EQ(why, MY_FILE_FAILED);
    EXPECT_EQ(read_file("p.kmp"), crlf);

    my_test::ReadOnly ro("p.kmp");
    // The checks above have run by now, so a skip here leaves out just the read-only part.
    if (!ro.ok()) GTEST_SKIP() << "a file cannot be made read-only here";
    EXPECT_EQ(my_project_save_header_("p.kmp", "Utils", &b, &why), 0);
    EXPECT_EQ(why, MY_FILE_READ_ONLY);
    EXPECT_EQ(my_project_append_module_("p.kmp", "Database", "7", "DB", &why), 0);
    // Utils is in the file, so this delete has something to write and must run into the
    // protection. A name that is not there would not test that.
    EXPECT_EQ(my_project_delete_module_("p.kmp", "Utils", &found, &why), 0);
    EXPECT_EQ(why, MY_FILE_READ_ONLY);
    // After three refused rewrites the bytes, including the CR LF, are the ones written at the
    // start.
    EXPECT_EQ(read_file("p.kmp"), crlf);
}

}  // namespace
