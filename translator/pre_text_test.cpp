// Line markers, comment stripping, the preparation rewrites and the error
// reports, each on small texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pre_text.h"

namespace {

// The marker of a line: "@00000" and the digits, bit 7 set in every byte.
std::string M(int line) {
    std::string m = "@00000" + std::to_string(line);
    for (char &c : m) c = (char)(c | 0x80);
    return m;
}

class PreText : public ::testing::Test {
protected:
    void SetUp() override {
        obj_file = Obj_filestate{};
        strcpy(obj_file.symbol, "objp");
        obj_file.nlimit = 98;
        obj_file.report = report_;
        obj_file.reportsize = sizeof report_;
        report_[0] = 0;
        ASSERT_EQ(obj_methlist_init_(), 1);
        obj_methlist_clear_();
    }
    void TearDown() override { obj_methlist_free_(); }

    using Step = int16_t (*)(const char *, Obj_text *);
    std::string run(Step step, const std::string &in, uint32_t size = 4096) {
        buf_.assign(size, '\0');
        Obj_text t;
        obj_text_init_(&t, buf_.data(), size);
        step(in.c_str(), &t);
        full_ = t.full;
        return std::string(t.buf, t.len);
    }
    static std::string comments(std::string text) {
        obj_marks_to_comments_(text.data());
        return text.c_str();
    }

    char report_[5000];
    std::vector<char> buf_;
    int16_t full_ = 0;
};

TEST_F(PreText, MarkersStandBeforeEveryNewlineAndCommentsGo) {
    struct Case {
        const char *src;
        std::string marked;
    } cases[] = {
        {"a = 1; /* c */\nb\n", "a = 1; " + M(1) + "\nb" + M(2) + "\n"},
        // A comment over lines 3 to 5 leaves its markers side by side.
        {"1\n2\nx /* a\nb\nc */ y;\n", "1" + M(1) + "\n2" + M(2) + "\nx " + M(3) + M(4) + " y;" + M(5) + "\n"},
        {"\nx\n", M(1) + "\nx" + M(2) + "\n"},
        // "//" is no comment; literals get no special treatment.
        {"a; // b\n", "a; // b" + M(1) + "\n"},
        {"s = \"/*\"; t = 1; /* */\n", "s = \"" + M(1) + "\n"},
        {"no newline", "no newline"},
        {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(run(obj_mark_lines_, c.src), c.marked) << c.src;
    EXPECT_EQ(M(12), "\xC0\xB0\xB0\xB0\xB0\xB0\xB1\xB2");
}

TEST_F(PreText, MarkersBecomeLineCommentsOfTheSameLength) {
    struct Case {
        const char *src;
        const char *out;
    } cases[] = {
        {"a = 1; /* c */\n", "a = 1;   /*1*/\n"},
        {"1\n2\nx /* a\nb\nc */ y;\n", "1  /*1*/\n2  /*2*/\nx   /*4*/ y;  /*5*/\n"},
        {"1\n2\nx; /* a\nb\nc */\n", "1  /*1*/\n2  /*2*/\nx;   /*5*/\n"},
        // An empty line (and a first line that is empty) keeps no comment.
        {"\nx\n\ny\n", "\nx  /*2*/\n\ny  /*4*/\n"},
        // A line that a one-line comment fills alone keeps none either.
        {"/* head */\nint x;\n", "\nint x;  /*2*/\n"},
        // A comment over several lines from a line's start: the first
        // marker stands after the newline, the last of the run after a
        // marker, and that one is converted.
        {"/* head\n   text */\nint x;\n", "  /*2*/\nint x;  /*3*/\n"},
        {"a;\n/* b\nc\n*/ z;\n", "a;  /*1*/\n  /*3*/ z;  /*4*/\n"},
        // A continued line keeps its backslash last (also before a DOS
        // line end).
        {"#define X a \\\n  b\nint y;\n", "#define X a \\\n  b  /*2*/\nint y;  /*3*/\n"},
        {"#define X a \\  \n  b\n", "#define X a \\  \n  b  /*2*/\n"},
        {"#define X a \\\r\n  b\r\n", "#define X a \\\r\n  b\r  /*2*/\n"},
    };
    for (const Case &c : cases) {
        std::string marked = run(obj_mark_lines_, c.src);
        std::string out = comments(marked);
        EXPECT_EQ(out, c.out) << c.src;
    }
    std::string marked = run(obj_mark_lines_, "line one\n");
    EXPECT_EQ(comments(marked).size(), marked.size());
}

TEST_F(PreText, HighBytesOfTheSourcePassThrough) {
    // UTF-8 and Latin-1 text in literals, digit-like bytes after a comment
    // that ended a line, and bytes that look like the start of a marker.
    struct Case {
        std::string src;
        std::string comments;
        std::string stripped;
    } cases[] = {
        {"s = \"Gr\xC3\xBC\xC3\x9F"
         "e\";\n",
         "s = \"Gr\xC3\xBC\xC3\x9F"
         "e\";  /*1*/\n",
         "s = \"Gr\xC3\xBC\xC3\x9F"
         "e\";\n"},
        {"c = '\xE9';\n", "c = '\xE9';  /*1*/\n", "c = '\xE9';\n"},
        {"x /* a\n*/\xB1y;\n", "x   /*1*/ \xB1y;  /*2*/\n", "x  \xB1y;\n"},
        {"t = \"\xC0\xB0\xB0\";\n", "t = \"\xC0\xB0\xB0\";  /*1*/\n", "t = \"\xC0\xB0\xB0\";\n"},
        {"u = \"\xB2\xB3\";\n", "u = \"\xB2\xB3\";  /*1*/\n", "u = \"\xB2\xB3\";\n"},
    };
    for (const Case &c : cases) {
        std::string marked = run(obj_mark_lines_, c.src);
        EXPECT_EQ(comments(marked), c.comments) << c.src;
        obj_strip_marks_(marked.data());
        EXPECT_EQ(std::string(marked.c_str()), c.stripped) << c.src;
    }
}

TEST_F(PreText, LineOfAPosition) {
    std::string marked = run(obj_mark_lines_, "a\n/* x\n y */ b\nc\nlast");
    const char *t = marked.c_str();
    EXPECT_EQ(obj_line_of_(t, t), 1);
    EXPECT_EQ(obj_line_of_(t, strchr(t, 'b')), 3);
    EXPECT_EQ(obj_line_of_(t, strchr(t, 'c')), 4);
    // The last line has no newline and no marker of its own.
    EXPECT_EQ(obj_line_of_(t, strstr(t, "last")), 5);
    // Unmarked text: the newlines count.
    const char *u = "one\ntwo\nthree";
    EXPECT_EQ(obj_line_of_(u, strstr(u, "two")), 2);
    EXPECT_EQ(obj_line_of_(u, strstr(u, "three")), 3);
    EXPECT_EQ(obj_count_lines_(u, u + 4), 2);
    char room[200] = "one\ntwo";
    EXPECT_EQ(obj_count_lines_(room, room + 100), 0);  // beyond the text's end
}

TEST_F(PreText, InsertBreaksRewrites) {
    struct Case {
        const char *src;
        const char *out;
        int16_t g2;
    } cases[] = {
        {"$use..win;..title = 0;", "win->title = 0;", 0},
        {"$use..win;x = ..a; $use..; ..b", "x = win->a;  objp->b", 0},
        {"x = ..y;", "x = objp->y;", 0},
        {"f(1..2); a...b; s..t", "f(1..2); a...b; sobjp->t", 0},
        {"..9 ..", "..9 ..", 0},
        {"@Widget", "OBJ_PAR(objp, Widget)", 0},
        {"@Widget", "OBJ_PAR(objp, OB_Widget)", 1},
        {"x = @Bounds.left;", "x = OBJ_PAR(objp, Bounds).left;", 0},
        {"a @ b", "a OBJ_PAR(objp, ) b", 0},
        // "@" and ".." are rewritten inside literals as well.
        {"s = \"a@b ..c\";", "s = \"aOBJ_PAR(objp, b) objp->c\";", 0},
        {"ZEB;", "ZEB_BREAK(1);", 0},
        {"ZEB", "ZEB_BREAK(1)", 0},
        {" ZEB ;", " ZEB_BREAK(1) ;", 0},
        {"ZEB(", "ZEB(", 0},
        {"ZEB (", "ZEB_BREAK(1) (", 0},
        {"ZEBRA;", "ZEBRA;", 0},
        {"XZEB;", "XZEB;", 0},
        {"_ZEB;", "_ZEB;", 0},
        {"ZEB_x;", "ZEB_x;", 0},
    };
    for (const Case &c : cases) {
        SetUp();
        obj_file.gen.g2 = c.g2;
        EXPECT_EQ(run(obj_insert_breaks_, c.src), c.out) << c.src;
        EXPECT_EQ(obj_file.error, 0) << c.src;
    }
    // The break names the line of its marker.
    SetUp();
    std::string marked = run(obj_mark_lines_, "a;\nb;\nc;\nd;\ne;\nf;\nZEB;\n");
    std::string out = run(obj_insert_breaks_, marked);
    obj_strip_marks_(out.data());
    EXPECT_EQ(std::string(out.c_str()), "a;\nb;\nc;\nd;\ne;\nf;\nZEB_BREAK(7);\n");
}

TEST_F(PreText, UseDirectiveSymbols) {
    std::string id40(40, 'w');
    std::string out = run(obj_insert_breaks_, "$use.." + id40 + ";..x");
    EXPECT_EQ(out, std::string(31, 'w') + "->x");
    std::string id122(122, 'v');
    SetUp();
    EXPECT_EQ(run(obj_insert_breaks_, "$use.." + id122 + ";"), "");
    EXPECT_EQ(obj_file.error, 0);
    SetUp();
    run(obj_insert_breaks_, "$use.." + id122 + "v;");
    EXPECT_EQ(obj_file.error, 1);
}

TEST_F(PreText, UseDirectiveErrorsStopTheStep) {
    struct Case {
        std::string src;
        std::string report;
    } cases[] = {
        {"a;\n$use.. win; b", "  Line 2: syntax error in $use..Symb; directive '$use.. win; b'"},
        {"$use..win x", "  Line 1: syntax error in $use..Symb; directive '$use..win x'"},
        {"$use..", "  Line 1: syntax error in $use..Symb; directive '$use..'"},
    };
    for (const Case &c : cases) {
        SetUp();
        std::string out = run(obj_insert_breaks_, c.src);
        EXPECT_EQ(obj_file.error, 1);
        EXPECT_EQ(std::string(report_), c.report);
        EXPECT_EQ(out.find("win"), std::string::npos);
    }
}

TEST_F(PreText, MethodCallsAndIncludes) {
    struct Case {
        std::string src;
        std::string out;
        int16_t g2, z1;
    } cases[] = {
        {"$$Draw(w, x);", "OBJ_METH(Draw, (w, x));", 0, 0},
        {"$$Draw(w, x);", "OBJ_METH(_O_Draw, (w, x));", 1, 0},
        {"r = $$Area (o) + 1;", "r = OBJ_METH(Area , (o) + 1);", 0, 0},
        // The name fits 79 characters; a longer one is no method call.
        {"$$" + std::string(79, 'n') + "(x);", "OBJ_METH(" + std::string(79, 'n') + ", (x));", 0, 0},
        {"$$" + std::string(80, 'n') + "(x);", "$$" + std::string(80, 'n') + "(x);", 0, 0},
        {"$$Draw(x)", "$$Draw(x)", 0, 0},
        {"$include \"a.h\"", "#include \"a.h\"", 0, 0},
        {"$include \"a.h\"", "%#include \"a.h\"", 0, 1},
        {"$ptr(a, b)", "$ptr(a, b)", 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        obj_file.gen.g2 = c.g2;
        obj_file.gen.z1 = c.z1;
        EXPECT_EQ(run(obj_meth_names_, c.src), c.out) << c.src;
    }
    SetUp();
    obj_file.gen.z1 = 1;
    run(obj_meth_names_, "$$Draw(a); $$ Draw (b); $$Area(c);");
    EXPECT_STREQ(obj_methlist_(), "M:Draw\nM:Area\n");
}

TEST_F(PreText, ErrorReports) {
    struct Case {
        int16_t code;
        const char *message;
    } cases[] = {
        {40, "error in $par statement"},
        {41, "error in $call statement"},
        {48, "error in $support statement"},
        {51, "error in $new construct ($clone or $free in wrong order?)"},
        {54, "error in $meth construct"},
        {57, "error in $classes construct"},
        {58, "error in $dat construct"},
        {62, "missing arguments for $Cmd"},
        {72, "bad arguments for $case"},
        {74, "error in $switch construct"},
        {93, "missing parents in $dat construct"},
        {1000, "syntax error in $use..Symb; directive"},
        {1001, "unmatching $"},
        {1002, "class is not defined in this module"},
        {1003, "supported class is not implemented"},
        {1004, "text too long for the buffer size (option -b)"},
        {1005, "more than 254 classes in this module"},
        {1006, "class name is too long (at most 31 characters)"},
        {1007, "parentheses nested too deeply"},
        {1008, "$call without $support"},
        {77, "Error 77"},
        {-3, "Error -3"},
    };
    for (const Case &c : cases) {
        SetUp();
        obj_error_(c.code, 12, "$par int x;");
        EXPECT_EQ(obj_file.error, 1);
        EXPECT_EQ(std::string(report_), std::string("  Line 12: ") + c.message + " '$par int x;'");
    }
    // At most 79 characters, without newlines and markers; CR becomes LF.
    SetUp();
    std::string ex = "a\nb" + M(3) + "c\rd" + std::string(100, 'x');
    obj_error_(62, 3, ex.c_str());
    std::string expect = "abc\nd" + std::string(79 - 4 - 1 - M(3).size() - 1, 'x');
    EXPECT_EQ(std::string(report_), "  Line 3: missing arguments for $Cmd '" + expect + "'");
    // A marker that the limit cuts leaves no bytes behind.
    SetUp();
    std::string cut = std::string(76, 'y') + M(4) + "zz";
    obj_error_(62, 4, cut.c_str());
    EXPECT_EQ(std::string(report_), "  Line 4: missing arguments for $Cmd '" + std::string(76, 'y') + "'");
    // Without a report buffer only the flag is set.
    SetUp();
    obj_file.report = nullptr;
    obj_error_(40, 1, "x");
    EXPECT_EQ(obj_file.error, 1);
    EXPECT_STREQ(report_, "");
}

TEST_F(PreText, TextsNeverOverrunTheirBuffer) {
    // Line markers make a text longer; one that outgrows the buffer is
    // marked full and keeps no partial tail.
    std::string src(40, '\n');
    std::string out = run(obj_mark_lines_, src, 200);
    EXPECT_EQ(full_, 1);
    EXPECT_LT(out.size(), 200u);
    out = run(obj_mark_lines_, src, 2000);
    EXPECT_EQ(full_, 0);
    std::string many(300, '@');
    out = run(obj_insert_breaks_, many, 1000);
    EXPECT_EQ(full_, 1);
}

TEST_F(PreText, MethodListHoldsEachLineOnce) {
    EXPECT_EQ(obj_methlist_add_("U:", " Circle ", 8), 1);
    EXPECT_EQ(obj_methlist_add_("U:", "Circle", 6), 1);
    EXPECT_EQ(obj_methlist_add_("U:", "MyCircle", 8), 1);
    EXPECT_EQ(obj_methlist_add_("N:", "Circle", 6), 1);
    EXPECT_STREQ(obj_methlist_(), "U:Circle\nU:MyCircle\nN:Circle\n");
}

TEST_F(PreText, IdentifierCharactersAreAscii) {
    EXPECT_EQ(obj_is_identchar_('a'), 1);
    EXPECT_EQ(obj_is_identchar_('Z'), 1);
    EXPECT_EQ(obj_is_identchar_('5'), 1);
    EXPECT_EQ(obj_is_identchar_('_'), 1);
    EXPECT_EQ(obj_is_identchar_('$'), 0);
    EXPECT_EQ(obj_is_identchar_((char)0xE9), 0);
    EXPECT_EQ(obj_is_identchar_((char)0xC0), 0);
}

}  // namespace
