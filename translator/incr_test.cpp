// Incremental translation: the file key, changed data classes and
// declarations, declaration extraction, finishing and refreshing a
// translation; and whole command lines with -z1 through the console
// program kalm, with explicit file times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "incr.h"
#include "kalmic_cc.h"
#include "kalmic_testing.h"

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::run;
using kalmic::testing::set_mtime;
using kalmic::testing::write_file;

namespace {

// Fixture for calling the translation functions directly. obj_incr is a program-wide global, so
// the fixture lends it a class-reference text for one test at a time; obj_incremental_comp_
// returns 0 when that pointer is null.
class Incr : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        obj_incr.clref = &clref;
        obj_incr.g2 = 0;
    }
    // Both global fields go back to their idle values before the fixture dies. clref is a member,
    // so leaving obj_incr.clref set would leave the global pointing into a destroyed object, and a
    // g2 left at 1 would make later tests search for prefixed names.
    void TearDown() override {
        obj_incr.clref = nullptr;
        obj_incr.g2 = 0;
        TempDirTest::TearDown();
    }
    std::string clref;
    // Left default-constructed where a test keeps its headers in the current directory; the test
    // of the search order builds a filled one itself.
    Obj_incr_lists lists;
};

// A translated header with two data blocks, like pass 2 writes them.
const std::string kHeader =
    "\n#ifndef _INCL_shapes\n#define _INCL_shapes\n\n"
    "typedef enum {\nOB_Point = 257  /* Module 1 */,\nOB_Circle,\nOBJ_TYPES_1\n}Classes1;\n\n\n\n"
    "OBJ_BEGDAT\nOBJ_DATPARENTS(0)\n;\n    int x;\nOBJ_ENDDAT(Point)\n"
    "#define _OP_Point\t{OBJ_NOCLASS}\n#define _ZEBn_Point 1\n\n\n"
    "OBJ_BEGDAT\nOBJ_DATPARENTS(1)\nint r;\nOBJ_ENDDAT(Circle)\n"
    "#define _OP_Circle\t{OB_Point, OBJ_NOCLASS}\n\n\n\n#endif /* of _INCL_shapes */\n\n";

// Exactly what extract_data appends for "U:Point": the block through OBJ_ENDDAT(Point) and its
// line end, the definitions after it through the first empty line, then one more LF. The two
// define lines are therefore followed by two empty lines.
const std::string kPointBlock =
    "OBJ_BEGDAT\nOBJ_DATPARENTS(0)\n;\n    int x;\nOBJ_ENDDAT(Point)\n"
    "#define _OP_Point\t{OBJ_NOCLASS}\n#define _ZEBn_Point 1\n\n\n";
// kHeader has three empty lines after the Circle definitions, but copying stops after the first
// and adds one LF, so two remain here. Comparing with this constant checks that stop as well as
// the text.
const std::string kCircleBlock =
    "OBJ_BEGDAT\nOBJ_DATPARENTS(1)\nint r;\nOBJ_ENDDAT(Circle)\n"
    "#define _OP_Circle\t{OB_Point, OBJ_NOCLASS}\n\n\n";

// The constructor of Tri has no arguments and is written on two lines. Extraction ends a
// declaration at the first ")\n", which would cut this one before its last parenthesis, so
// obj_incremental_extract_ first joins the two lines into ") )".
const std::string kDecl =
    "\n/*\n\tKalm 2.7.1 \n\tDeclarations of Module 1\n*/\n\n\n\n\n/* File shapes.m\t*/\n\n"
    "OBJ_DECLCLONE(Point)\nOBJ_DECLFREE(Point)\nOBJ_DECLNEW(Point, (Obj obj, int x ))\n"
    "OBJ_DECLNEW(Tri, (Obj obj)\n)\n"
    "OBJ_DECLMETH(Area,(Obj obj, int *out))\n/* supported: Circle, Point */\n\n";

// The key is the last path element, upper-cased and cut at its first dot: "a/b/Draw.old.m" gives
// "Draw.old.m" and then "[DRAW]". A path ending in "/" has an empty last element and so gives
// "[]". Files of the same base name in different folders share a key too.
TEST_F(Incr, FileKey) {
    struct Case {
        const char *path, *key;
    } cases[] = {
        {"src/shapes.m", "[SHAPES]"},
        {"a/b/Draw.old.m", "[DRAW]"},
        {"plain", "[PLAIN]"},
        {"x_1-z.T", "[X_1-Z]"},
        {"dir.d/", "[]"},
    };
    for (const Case &c : cases) EXPECT_EQ(obj_incl_key_(c.path), c.key) << c.path;
    // Two names that differ only in case share one key: it is the format
    // of the reference files.
    EXPECT_EQ(obj_incl_key_("Shapes.m"), obj_incl_key_("sHAPES.M"));
    EXPECT_EQ(obj_incl_base_("a/b/c.m"), "c.m");
}

// Each row gives an old and a new header text and the class names expected in changed, one per
// line. A class counts when its block differs, is new or has gone; text outside the blocks does
// not matter, and the names come without the _O_ prefix.
TEST_F(Incr, ScanDatListsChangedNewAndRemovedClasses) {
    struct Case {
        const char *what;
        std::string oldh, newh, changed;
    } cases[] = {
        {"same blocks, other text", kHeader, "/* more */\n" + kHeader + "int extra;\n", ""},
        {"field added to Circle", kHeader,
         [] {
             std::string h = kHeader;
             // The 6 is the length of "int r;", so the field g is put in behind r and inside the
             // Circle block. The Point block stays the same and must not be reported.
             h.replace(h.find("int r;"), 6, "int r;\nint g;");
             return h;
         }(),
         "Circle\n"},
        {"new header", "", kHeader, "Point\nCircle\n"},
        {"Circle removed", kHeader, kPointBlock, "Circle\n"},
        {"_O_ names (-g2)", "OBJ_BEGDAT\nint a;\nOBJ_ENDDAT(_O_A)\n", "OBJ_BEGDAT\nint b;\nOBJ_ENDDAT(_O_A)\n",
         "A\n"},
        {"a definition after the block does not count", kHeader,
         [] {
             std::string h = kHeader;
             // The 13 characters are "_ZEBn_Point 1". They stand behind OBJ_ENDDAT(Point), outside
             // the compared block, so the new value 2 must leave changed empty.
             h.replace(h.find("_ZEBn_Point 1"), 13, "_ZEBn_Point 2");
             return h;
         }(),
         ""},
    };
    for (const Case &c : cases) {
        std::string changed;
        EXPECT_EQ(kalm_scan_dat_("shapes.i", c.oldh, c.newh, changed), 1) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
    }
    // A class listed by two include files is listed once.
    std::string changed = "Circle\n";
    // Circle is missing from the new text and would be reported, but changed already holds it from
    // an earlier include file. The call must add to that text without clearing it and without
    // repeating the name.
    kalm_scan_dat_("more.i", kHeader, kPointBlock, changed);
    EXPECT_EQ(changed, "Circle\n");
}

// An OBJ_BEGDAT without its OBJ_ENDDAT makes the comparison impossible, so the result is 0 whether
// the broken text is the old header or the new one.
TEST_F(Incr, ScanDatRefusesABlockWithoutEnd) {
    for (bool in_old : {false, true}) {
        std::string changed, broken = "OBJ_BEGDAT\nint a;\n";
        EXPECT_EQ(kalm_scan_dat_("bad.i", in_old ? broken : kHeader, in_old ? kHeader : broken, changed), 0);
    }
}

TEST_F(Incr, DeclLines) {
    // A second file's section follows the one of shapes.m. Its method Other occurs in none of the
    // new texts, yet no row expects "M:Other": the comparison must keep to the section of the
    // named file.
    const std::string prev = kDecl + "/* File other.m\t*/\n\nOBJ_DECLMETH(Other,(Obj o))\n\n";
    // Constructors are reported as "N:" and methods as "M:". The second and third rows drop the
    // clone and free lines of Point without any tag for them, and the row for new.m shows that _N_
    // and _O_ are taken off the names.
    struct Case {
        const char *what, *name;
        std::string newdecl, changed;
    } cases[] = {
        {"unchanged", "shapes.m",
         "OBJ_DECLCLONE(Point)\nOBJ_DECLFREE(Point)\nOBJ_DECLNEW(Point, (Obj obj, int x ))\n"
         "OBJ_DECLNEW(Tri, (Obj obj)\n)\nOBJ_DECLMETH(Area,(Obj obj, int *out))\n",
         ""},
        {"constructor argument and method changed", "shapes.m",
         "OBJ_DECLNEW(Point, (Obj obj, int x, int y ))\nOBJ_DECLNEW(Tri, (Obj obj)\n)\n"
         "OBJ_DECLMETH(Area,(Obj obj, long *out))\nOBJ_DECLMETH(Size,(Obj obj))\n",
         "N:Point\nM:Area\nM:Size\n"},
        {"method removed", "shapes.m", "OBJ_DECLNEW(Point, (Obj obj, int x ))\nOBJ_DECLNEW(Tri, (Obj obj)\n)\n",
         "M:Area\n"},
        {"new file: everything", "new.m", "OBJ_DECLNEW(_N_Q, (Obj obj))\nOBJ_DECLMETH(_O_Go,(Obj obj))\n",
         "N:Q\nM:Go\n"},
    };
    for (const Case &c : cases) {
        std::string changed;
        kalm_decl_lines_(c.name, prev, c.newdecl, changed);
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

// All ".c" files here are newer than their sources, so file times alone ask for no translation
// except for new.m, which has no ".c". Any other need of 1 in the table has to come from the class
// references.
TEST_F(Incr, NeedTakesAChangedClassAnywhereInTheFileList) {
    for (const char *f : {"abc.m", "p.m", "q.m", "new.m", "bare.m"}) {
        write_file(f, "x");
        set_mtime(f, 100000);
    }
    for (const char *f : {"abc.c", "p.c", "q.c", "bare.c"}) {
        write_file(f, "x");
        set_mtime(f, 200000);
    }
    Kalm_incr z;
    // Entries as obj_incremental_comp_ writes them: file key, class names, "@". The last two
    // follow each other without an empty line, and neither q.m nor bare.m has an entry. For p.m
    // the name "C" must not match, although the entry of abc.m contains it.
    z.clref = "\n[ABC]\nABC\n@\n\n[P]\nPoint\n@\n[NEW]\n@\n";
    struct Case {
        const char *file, *changed;
        int16_t need;
    } cases[] = {
        {"abc.m", "C\n", 1},                                    // "C\n" occurs in the line "ABC\n"
        {"abc.m", "AB\n", 0},                                   // the LF belongs to the match
        {"p.m", "C\nPoint\n", 1},                               // the last list, up to the end
        {"p.m", "C\n", 0},        {"bare.m", "C\nPoint\n", 0},  // no entry: its time decides
        {"q.m", "", 0},           {"new.m", "", 1},             // its ".c" is missing
    };
    for (const Case &c : cases) {
        z.changed.clear();
        // Splits the row's text into names and adds them without their LF. A non-empty text must
        // end in LF, otherwise strchr returns null and the string would be built from an invalid
        // range.
        for (const char *l = c.changed; *l;) {
            const char *nl = strchr(l, '\n');
            z.changed.add(std::string(l, nl));
            l = nl + 1;
        }
        EXPECT_EQ(kalm_incr_need_(z, c.file), c.need) << c.file << " / " << c.changed;
    }
    // The source is now newer than q.c (300000 against 200000), which is reason enough to
    // translate it although no class is listed as changed.
    set_mtime("q.m", 300000);
    EXPECT_EQ(kalm_incr_need_(z, "q.m"), 1);
}

// Shows the marking protocol: a tag whose declaration was found gets a lower-case letter, one that
// was not found keeps its upper-case letter. That lets obj_incremental_comp_ offer the same tags
// to one header after another without inserting a declaration twice.
TEST_F(Incr, ExtractPicksEachTagOnce) {
    std::string tags = "##BEG_INCR_COMP\nU:Circle\nU:Nobody\nC:Point\nN:Tri\nM:Area\nI:Gone\n\n";
    std::string out;
    EXPECT_EQ(obj_incremental_extract_(0, kHeader + kDecl, tags, out), 1);
    // The order follows the passes of the extraction, U, C, N, M, I, and not the order in the
    // source. For Point the constructor line is copied from kDecl, while the clone and free lines
    // are built from the class name; Tri has an "N:" tag and gets its constructor alone.
    EXPECT_EQ(out, kCircleBlock +
                       "OBJ_DECLNEW(Point, (Obj obj, int x ))\nOBJ_DECLCLONE(Point)\n"
                       "OBJ_DECLFREE(Point)\nOBJ_DECLNEW(Tri, (Obj obj) )\n"
                       "OBJ_DECLMETH(Area,(Obj obj, int *out))\n");
    // Nobody and Gone are declared nowhere in the source and stay upper-case, ready for another
    // header. The "##BEG_INCR_COMP" line is no tag, since its second character is not a colon.
    EXPECT_EQ(tags, "##BEG_INCR_COMP\nu:Circle\nU:Nobody\nc:Point\nn:Tri\nm:Area\nI:Gone\n\n");
    EXPECT_EQ(clref, "Circle\nPoint\nTri\n");
    // Satisfied tags are not looked for again; flag 1 leaves the
    // class references alone.
    out.clear();
    obj_incremental_extract_(1, kHeader + kDecl, tags, out);
    EXPECT_EQ(out, "");
    tags = "U:Point\n";
    obj_incremental_extract_(1, kHeader, tags, out);
    EXPECT_EQ(out, kPointBlock);
    EXPECT_EQ(clref, "Circle\nPoint\nTri\n");
}

// With g2 set the tags keep plain names and the search adds the prefix: _O_ for data and methods,
// _N_ for constructors. A method tag that already starts with _OX_ is searched as it stands.
// Copying after the data block ends before the "#include" line, as a line starting with "#i" or
// "#e" stops it.
TEST_F(Incr, ExtractWithPrefixedNames) {
    obj_incr.g2 = 1;
    const std::string src =
        "OBJ_BEGDAT\nint a;\nOBJ_ENDDAT(_O_A)\n#define _OP__O_A x\n#include \"z.h\"\n"
        "OBJ_DECLNEW(_N_A, (Obj obj ))\nOBJ_DECLMETH(_O_Go,(Obj o))\nOBJ_DECLMETH(_OX_0001,(Obj o))\n";
    std::string tags = "U:A\nC:A\nM:Go\nM:_OX_0001\n", out;
    obj_incremental_extract_(0, src, tags, out);
    EXPECT_EQ(out,
              "OBJ_BEGDAT\nint a;\nOBJ_ENDDAT(_O_A)\n#define _OP__O_A x\n\n"
              "OBJ_DECLNEW(_N_A, (Obj obj ))\nOBJ_DECLCLONE(_C_A)\nOBJ_DECLFREE(_F_A)\n"
              "OBJ_DECLMETH(_O_Go,(Obj o))\nOBJ_DECLMETH(_OX_0001,(Obj o))\n");
}

// A translation before it is finished: "%#include" marks a header to pick from, and the tags
// between the two "##" lines say what is needed. The first line is an ordinary include and has to
// survive. Point has both "N:" and "C:", so drop_covered_news removes the "N:" line before
// extraction.
const std::string kTrans =
    "#include \"kalmic.h\"  /*3*/\n%#include \"shapes.h\"  /*4*/\n%#include <decl.h>\n"
    "%#include \"more.h\"\nint main(void) { return 0; }\n"
    "\n##BEG_INCR_COMP\nU:Circle\nN:Point\nC:Point\nM:Area\n##END_INCR_COMP\n";

TEST_F(Incr, CompReplacesEveryMarker) {
    write_file("shapes.h", kHeader);
    write_file("more.h", "\r\n" + kCircleBlock);  // Circle again: already satisfied
    std::string trans = kTrans, block, msg;
    // The entry of this file stands in the middle with an outdated class, so the test sees that it
    // alone is cut out and that its replacement goes to the end.
    clref = "\n[DRAW]\nPoint\n@\n[SHAPES]\nOld\n@\n[Z]\n@\n";
    ASSERT_EQ(obj_incremental_comp_("src/shapes.t", trans, kDecl, "decl.h", lists, block, 65000, msg), 1);
    EXPECT_EQ(msg, "");
    const std::string b = "\n/* BEGIN INCREMENTAL COMPILING - DECLARATIONS OF FILE '";
    const std::string e = "/* END OF INCREMENTAL COMPILING */\n\n";
    EXPECT_EQ(trans, "#include \"kalmic.h\"  /*3*/\n" + b + "shapes.h' */\n" + kCircleBlock + e + "  /*4*/\n" + b +
                         "decl.h' */\n" +
                         "OBJ_DECLNEW(Point, (Obj obj, int x ))\nOBJ_DECLCLONE(Point)\n"
                         "OBJ_DECLFREE(Point)\nOBJ_DECLMETH(Area,(Obj obj, int *out))\n" +
                         e + "\n" + b + "more.h' */\n" + e + "\nint main(void) { return 0; }\n\n");
    EXPECT_EQ(block, "##BEG_INCR_COMP\nu:Circle\nc:Point\nm:Area\n\n");
    // The old block goes from its tag through its "@"; the LF after it
    // stays.
    EXPECT_EQ(clref, "\n[DRAW]\nPoint\n@\n\n[Z]\n@\n[SHAPES]\nCircle\nPoint\n@\n");
}

TEST_F(Incr, CompWithoutBlockOrWithMissingInclude) {
    std::string trans = "int x;\n", block, msg;
    ASSERT_EQ(obj_incremental_comp_("a.t", trans, kDecl, "decl.h", lists, block, 65000, msg), 1);
    EXPECT_EQ(trans, "int x;\n");
    // A file without a tag block still gets an entry, an empty one. That differs from having no
    // entry, where class changes cannot be looked up.
    EXPECT_EQ(clref, "[A]\n@\n");

    // Include files found nowhere (a header another module writes later
    // in the same Make) stay whole "#include" lines; the others are still
    // inserted.
    trans = kTrans;
    ASSERT_EQ(obj_incremental_comp_("a.t", trans, kDecl, "decl.h", lists, block, 65000, msg), 1);
    EXPECT_EQ(msg, "");
    // Names are kept in the order of their markers. The list is how the caller learns of headers
    // that were left whole, because msg is cleared for them and the result is 1.
    EXPECT_EQ(obj_incr.whole, (std::vector<std::string>{"shapes.h", "more.h"}));
    const std::string b = "\n/* BEGIN INCREMENTAL COMPILING - DECLARATIONS OF FILE '";
    EXPECT_EQ(trans,
              "#include \"kalmic.h\"  /*3*/\n#include \"shapes.h\"  /*4*/\n" + b + "decl.h' */\n" +
                  "OBJ_DECLNEW(Point, (Obj obj, int x ))\nOBJ_DECLCLONE(Point)\n"
                  "OBJ_DECLFREE(Point)\nOBJ_DECLMETH(Area,(Obj obj, int *out))\n"
                  "/* END OF INCREMENTAL COMPILING */\n\n\n#include \"more.h\"\nint main(void) { return 0; }\n\n");
    // Circle could only have come from one of the two absent headers, so its tag stays upper-case;
    // decl.h still satisfied the other two.
    EXPECT_EQ(block, "##BEG_INCR_COMP\nU:Circle\nc:Point\nm:Area\n\n");
    EXPECT_EQ(clref, "\n[A]\nPoint\n@\n");

    // One that is there but cannot be used still ends the work.
    mkdir("shapes.h", 0755);
    trans = kTrans;
    // The result is 1 although the work stopped, so callers must look at msg as well as at the
    // result. A folder counts as found but unreadable, which is why shapes.h is not turned into a
    // whole include. The list in obj_incr.whole is empty because each call clears it at the start.
    ASSERT_EQ(obj_incremental_comp_("a.t", trans, kDecl, "decl.h", lists, block, 65000, msg), 1);
    EXPECT_EQ(msg, " : Read failed for include file 'shapes.h'!");
    EXPECT_TRUE(obj_incr.whole.empty());
    std::string incl;
    EXPECT_EQ(obj_incremental_load_("never.h", 65000, lists, incl, msg), 1);
    EXPECT_EQ(msg,
              " : Open failed for include file 'never.h'! Use -frelpath/folder to access the "
              "folder of this file!");

    // The tag block is cut off before markers are searched, so the search for a closing quote
    // cannot run on into it. Nothing closes this marker, which sets msg.
    trans = "%#include \"never.h\n##BEG_INCR_COMP\n##END_INCR_COMP\n";
    obj_incremental_comp_("a.t", trans, kDecl, "decl.h", lists, block, 65000, msg);
    EXPECT_NE(msg, "");
}

// The declarations text stands for an include name only when that is the
// declarations file's own name; a name that merely occurs in it is
// another file, read as such.
TEST_F(Incr, DeclarationsTextOnlyForTheDeclarationsFilesOwnName) {
    write_file("zoo.h", kHeader);
    write_file("d_zoo.h.bak", kHeader);
    struct Case {
        const char *declname, *include;
        bool decltext;
    } cases[] = {
        {"d_zoo.h", "zoo.h", false},           {"d_zoo.h", "d_zoo.h", true}, {"inc/d_zoo.h", "d_zoo.h", true},
        {"inc\\d_zoo.h", "inc/d_zoo.h", true}, {"D_Zoo.H", "d_zoo.h", true}, {"d_zoo.h", "d_zoo.h.bak", false},
    };
    // The two possible sources do not overlap: Area is declared in kDecl alone and the Circle
    // block stands in kHeader alone. Which of the two turns up in trans tells which text was used,
    // and the other must be absent.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.declname) + " " + c.include);
        std::string trans = std::string("%#include \"") + c.include +
                            "\"\n##BEG_INCR_COMP\nU:Circle\nI:Area\n##END_INCR_COMP\n";
        std::string block, msg;
        ASSERT_EQ(obj_incremental_comp_("a.t", trans, kDecl, c.declname, lists, block, 65000, msg), 1);
        EXPECT_EQ(msg, "");
        EXPECT_EQ(trans.find("OBJ_DECLMETH(Area,(Obj obj, int *out))\n") != std::string::npos, c.decltext)
            << trans;
        EXPECT_EQ(trans.find("OBJ_ENDDAT(Circle)") != std::string::npos, !c.decltext) << trans;
    }
}

// Names are tried in a fixed order: as given, listed files containing the name, sources of
// non-zero kind with ".i" turned into ".h", then the folders. For deep.h the first three give
// nothing and "nowhere" has no such file, so inc/deep.h is read.
TEST_F(Incr, LoadSearchesLFilesSourcesAndFolders) {
    mkdir("inc", 0755);
    mkdir("lib", 0755);
    // Holds both a CR LF pair and a lone CR; each must come out as a single LF. The file has 12
    // bytes before that conversion.
    write_file("inc/deep.h", "folder\r\nx\ry\n");
    write_file("lib/ext.h", "lfile");
    write_file("lib/mine.h", "source");
    const char *sources[] = {"lib/mine.i", "lib/m.m"};
    const int16_t kinds[] = {1, 0};
    const char *lfiles[] = {"lib/ext.h"};
    const char *folders[] = {"nowhere", "inc"};
    Obj_incr_lists l{2, sources, kinds, 1, lfiles, 2, folders};
    struct Case {
        const char *name, *text;
    } cases[] = {{"deep.h", "folder\nx\ny\n"}, {"ext.h", "lfile"}, {"mine.h", "source"}};
    for (const Case &c : cases) {
        std::string incl, msg;
        EXPECT_EQ(obj_incremental_load_(c.name, 65000, l, incl, msg), 1);
        EXPECT_EQ(msg, "") << c.name;
        EXPECT_EQ(incl, c.text) << c.name;
    }
    std::string incl, msg;
    // The limit is the buffer size less 2 and applies to the raw length: 12 bytes are more than 6.
    // The text is refused before any of it is copied, so incl stays empty.
    obj_incremental_load_("deep.h", 8, l, incl, msg);
    EXPECT_NE(msg.find("longer than the buffer size"), std::string::npos) << msg;
    EXPECT_EQ(incl, "");
}

TEST_F(Incr, UpdRefreshesInsertedDeclarations) {
    write_file("shapes.h", kHeader);
    std::string trans = kTrans, block, msg;
    write_file("more.h", "");
    ASSERT_EQ(obj_incremental_comp_("shapes.t", trans, kDecl, "decl.h", lists, block, 65000, msg), 1);
    // An entry runs from its "@" and key to the next "@" or the end. "U:Point" belongs to another
    // file, so no Point block may appear in the refreshed text.
    std::string mref = "@[X]\nU:Point\n@[SHAPES]\nU:Circle\nN:Point\nC:Point\nM:Area\n";
    const std::string mref0 = mref;

    // The header gets a field in Circle: the inserted block follows.
    std::string h = kHeader;
    h.replace(h.find("int r;"), 6, "int r;\nint g;");
    write_file("shapes.h", h);
    std::string c = trans;
    ASSERT_EQ(obj_incremental_upd_("shapes.t", c, kDecl, "decl.h", lists, mref, 65000, msg), 1);
    EXPECT_EQ(msg, "");
    std::string expected = trans;
    expected.replace(expected.find("int r;"), 6, "int r;\nint g;");
    // The stored tags still hold "N:Point" beside "C:Point": its
    // declaration comes a second time.
    expected.replace(expected.find("OBJ_DECLFREE(Point)\n"), 20,
                     "OBJ_DECLFREE(Point)\nOBJ_DECLNEW(Point, (Obj obj, int x ))\n");
    EXPECT_EQ(c, expected);
    EXPECT_EQ(mref, mref0);
    // Twice gives the same text.
    std::string again = c;
    // The text between the begin line and the end line is removed before the fresh declarations go
    // in, so repeating the call replaces them and does not pile them up.
    obj_incremental_upd_("shapes.t", again, kDecl, "decl.h", lists, mref, 65000, msg);
    EXPECT_EQ(again, c);
    // A file without an entry is left alone.
    std::string other = c;
    // Without an entry in mref the function returns before it touches the text, so the empty
    // declarations text passed here cannot wipe out the inserted blocks.
    obj_incremental_upd_("none.t", other, "", "decl.h", lists, mref, 65000, msg);
    EXPECT_EQ(other, c);
}

// ---------------------------------------------------------------- kalm -z1

std::string kalm_bin() { return std::string(INCR_BINDIR) + "/kalm"; }

int kalm(const std::string &args, std::string *out) { return run(kalm_bin() + " " + args + " 2>stderr.txt", out); }

// Gives -1 for a file that does not exist. rewritten() compares with 200000, so a ".c" that has
// gone missing is listed there as well.
long mtime(const std::string &name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? (long)st.st_mtime : -1;
}

// A module of an include file with classes A, B, C and method files that
// use one class each, every file translated once and then given old times.
class IncrRun : public kalmic::testing::TempDirTest {
protected:
    const std::string cmd = "-z1 -m3 -ddecl3.h data.i a.m b.m c1.m c2.m";
    const std::vector<std::string> methods = {"a.m", "b.m", "c1.m", "c2.m"};

    // The caller supplies the fields of C; A and B stay the same. Changing the argument thus
    // changes one class's data block and nothing else in the header.
    std::string data(const std::string &cfields) const {
        return "$classes A, B, C $\n\n$dat A;\n    int a;\n$\n\n$dat B;\n    int b;\n$\n\n"
               "$dat C;\n" +
               cfields + "$\n";
    }
    static std::string method(const std::string &fn, const std::string &cls) {
        return "$include \"data.h\"\n\nint " + fn + "(Obj o)\n{\n    return $ptr(" + cls + ", o) != 0;\n}\n";
    }
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("data.i", data("    int c;\n"));
        write_file("a.m", method("fa", "A"));
        write_file("b.m", method("fb", "B"));
        write_file("c1.m", method("fc1", "C"));
        write_file("c2.m", method("fc2", "C"));
        std::string out;
        ASSERT_EQ(kalm(cmd, &out), 0) << out;
        age();
    }
    // Sources at 100000, every output at 200000.
    void age() {
        // Makes all outputs newer than all sources, so by time nothing is due. Tests then raise
        // single files to 300000, and an output no longer at 200000 shows that the run wrote it.
        // Fixed times avoid depending on how fast the runs follow each other.
        for (const char *f : {"data.i", "a.m", "b.m", "c1.m", "c2.m"}) set_mtime(f, 100000);
        for (const char *f :
             {"data.h", "a.c", "b.c", "c1.c", "c2.c", "decl3.h", "kalmsym.3", "km_clref.3", "km_ref.3"})
            set_mtime(f, 200000);
    }
    // The method files whose ".c" was written by the last run.
    std::vector<std::string> rewritten() const {
        std::vector<std::string> r;
        for (const std::string &m : methods) {
            std::string c = m.substr(0, m.size() - 1) + "c";
            if (mtime(c) != 200000) r.push_back(m);
        }
        return r;
    }
    void no_t_files() const {
        for (const std::string &m : methods) EXPECT_FALSE(exists(m.substr(0, m.size() - 1) + "t")) << m;
    }
};

TEST_F(IncrRun, FirstRunWritesReferencesAndNoTFiles) {
    // In "[A]\nA\n@" the bracketed part is the key of the file a.m and the line below it is the
    // class A. km_clref.3 lists class names for deciding what to translate; km_ref.3 keeps the
    // full tags for refreshing a ".c" text later.
    EXPECT_EQ(read_file("km_clref.3"), "[A]\nA\n@\n[B]\nB\n@\n[C1]\nC\n@\n[C2]\nC\n@\n");
    EXPECT_EQ(read_file("km_ref.3"), "@[A]\nU:A\n@[B]\nU:B\n@[C1]\nU:C\n@[C2]\nU:C\n");
    no_t_files();
    std::string c = read_file("c1.c");
    EXPECT_EQ(c.find("%#include"), std::string::npos);
    EXPECT_EQ(c.find("##BEG_INCR_COMP"), std::string::npos);
    EXPECT_NE(c.find("/* BEGIN INCREMENTAL COMPILING - DECLARATIONS OF FILE 'data.h' */\n"
                     "OBJ_BEGDAT"),
              std::string::npos);
    EXPECT_NE(c.find("OBJ_ENDDAT(C)"), std::string::npos);
    EXPECT_EQ(c.find("OBJ_ENDDAT(A)"), std::string::npos);
}

// The newer data.i has to be translated again, but its data blocks come out the same, so no class
// is changed and the four method files keep their old ".c".
TEST_F(IncrRun, IncludeChangeWithoutDataChangeRetranslatesNoMethodFile) {
    write_file("data.i", "/* a comment only */\n" + data("    int c;\n"));
    set_mtime("data.i", 300000);
    std::string out;
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), std::vector<std::string>{}) << out;
    no_t_files();
}

TEST_F(IncrRun, FieldAddedToCRetranslatesExactlyTheFilesOfC) {
    const std::string a = read_file("a.c");
    write_file("data.i", data("    int c;\n    int more;\n"));
    set_mtime("data.i", 300000);
    std::string out;
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), (std::vector<std::string>{"c1.m", "c2.m"})) << out;
    EXPECT_NE(read_file("c2.c").find("int more;"), std::string::npos);
    EXPECT_EQ(read_file("a.c"), a);
    no_t_files();
    // Each retranslated file's block moved to the end; the LFs that
    // followed the removed blocks stay.
    EXPECT_EQ(read_file("km_clref.3"), "[A]\nA\n@\n[B]\nB\n@\n\n\n[C1]\nC\n@\n[C2]\nC\n@\n");
    EXPECT_EQ(read_file("km_ref.3"), "@[A]\nU:A\n@[B]\nU:B\n@[C1]\nU:C\n@[C2]\nU:C\n");
    // And a method file changed on its own is translated by its time.
    age();
    // Class data is unchanged since the last run, so b.m is translated for its own time and no
    // other method file follows.
    set_mtime("b.m", 300000);
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), std::vector<std::string>{"b.m"});
    // A method file that has no references recorded is translated by
    // its time only.
    std::string clref = read_file("km_clref.3");
    // The 7 characters are "[A]", LF, "A", LF and "@", the whole entry of a.m. The LF behind it
    // stays, as it does when an entry is replaced.
    clref.erase(clref.find("[A]"), 7);
    write_file("km_clref.3", clref);
    age();
    write_file("data.i", data("    int c;\n"));
    set_mtime("data.i", 300000);
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), (std::vector<std::string>{"c1.m", "c2.m"})) << out;
}

// Only a.m is newer, yet all four files must be translated, since one reference file without the
// other cannot tell what depends on what. The expected texts have no stray empty lines, unlike
// after a partial run, so both files were built anew.
TEST_F(IncrRun, MissingReferenceFileForcesAFullTranslation) {
    for (const char *ref : {"km_ref.3", "km_clref.3"}) {
        SCOPED_TRACE(ref);
        age();
        ASSERT_EQ(unlink(ref), 0);
        set_mtime("a.m", 300000);
        std::string out;
        ASSERT_EQ(kalm(cmd, &out), 0) << out;
        EXPECT_EQ(rewritten(), methods);
        EXPECT_EQ(read_file("km_ref.3"), "@[A]\nU:A\n@[B]\nU:B\n@[C1]\nU:C\n@[C2]\nU:C\n");
        EXPECT_EQ(read_file("km_clref.3"), "[A]\nA\n@\n[B]\nB\n@\n[C1]\nC\n@\n[C2]\nC\n@\n");
        no_t_files();
    }
}

TEST_F(IncrRun, FailedCommandLineLeavesNoTFileAndForgetsTheReferences) {
    // Without -d the command line fails after every file was translated.
    write_file("data.i", data("    int c;\n    int more;\n"));
    set_mtime("data.i", 300000);
    std::string out;
    EXPECT_NE(kalm("-z1 -m3 data.i a.m b.m c1.m c2.m", &out), 0);
    EXPECT_NE(out.find("[Kalmic] missing -d option for decl-file!\n"), std::string::npos) << out;
    no_t_files();
    EXPECT_FALSE(exists("km_ref.3"));
    EXPECT_FALSE(exists("km_clref.3"));
    // The header was saved, but the next command line translates
    // everything all the same.
    age();
    // After age() the times of data.i and its header no longer reveal the added field, and a.m is
    // the one file that looks out of date. Full translation follows from the absent reference
    // files, which is how c1.c still gets the field.
    set_mtime("a.m", 300000);
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), methods);
    EXPECT_NE(read_file("c1.c").find("int more;"), std::string::npos);
}

TEST_F(IncrRun, SyntaxErrorLeavesNoTFileAndTheOthersFinish) {
    write_file("b.m", "$include \"data.h\"\nint fb(Obj o) { return $ptr(B, o; }\n");
    set_mtime("b.m", 300000);
    set_mtime("a.m", 300000);
    std::string out;
    EXPECT_EQ(kalm(cmd, &out), 1) << out;  // an error line was printed
    EXPECT_NE(out.find("[Kalmic] b.m"), std::string::npos) << out;
    // SetUp had produced a b.c, so the failed run must have removed it; a stale translation does
    // not stay behind to be compiled.
    EXPECT_FALSE(exists("b.c"));
    EXPECT_NE(mtime("a.c"), 200000);
    no_t_files();
}

TEST_F(IncrRun, ChangedMethodDeclarationUpdatesItsCallers) {
    // b.m calls a method of a.m and takes its declaration from the
    // module's declarations header.
    write_file("a.m", method("fa", "A") +
                          "\n$meth Fa(Obj obj, int k)\n    $support(A);\n"
                          "    $call(obj);\n$class A objp->a = k;\n$\n");
    write_file("b.m",
               "$include \"decl3.h\"\n" + method("fb", "B") + "int callb(Obj o) { $$Fa(o, 1); return 0; }\n");
    // c1.m calls F: its tag "M:F" occurs in the changed line "M:Fa".
    write_file("c1.m", method("fc1", "C") + "int callf(Obj o) { $$F(o); return 0; }\n");
    set_mtime("a.m", 300000);
    set_mtime("b.m", 300000);
    set_mtime("c1.m", 300000);
    std::string out;
    ASSERT_EQ(kalm(cmd, &out), 0) << out;
    EXPECT_NE(read_file("b.c").find("DECLARATIONS OF FILE 'decl3.h' */\n"
                                    "OBJ_DECLMETH(Fa,(Obj obj, int k))\n"
                                    "/* END OF INCREMENTAL COMPILING */"),
              std::string::npos)
        << read_file("b.c");
    age();
    const std::string b_before = read_file("b.c");

    // Fa gets a second argument: a.m is translated, b.c is updated in place.
    std::string a = read_file("a.m");
    // The 6 characters are "int k)". Only the declaration of Fa changes, no data block, so a.m is
    // the one file due by time and its callers have to be reached through their method tags.
    a.replace(a.find("int k)"), 6, "int k, int j)");
    write_file("a.m", a);
    set_mtime("a.m", 300000);
    ASSERT_EQ(kalm(cmd + " -v", &out), 0) << out;
    EXPECT_NE(out.find("incremental compiling...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("checking 'a.m...\nloading 'a.t'...\nIC extracting declarations...\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("checking 'b.m...\nloading 'b.c'...\nIC updating declarations...\n"), std::string::npos)
        << out;
    // c2.m is checked and the next output is already the cleanup: it calls no method, so its ".c"
    // is neither loaded nor saved.
    EXPECT_NE(out.find("checking 'c1.m...\nloading 'c1.c'...\nIC updating declarations...\n"
                       "saving 'c1.c'...\nchecking 'c2.m...\ncleanup"),
              std::string::npos)
        << out;
    std::string expected = b_before;
    expected.replace(expected.find("(Obj obj, int k))"), 17, "(Obj obj, int k, int j))");
    EXPECT_EQ(read_file("b.c"), expected);
    // b.m and c1.m are listed because their ".c" files were saved after an update in place, not
    // because they were translated again. The comparison before this shows that b.c differs in the
    // one declaration alone.
    EXPECT_EQ(rewritten(), (std::vector<std::string>{"a.m", "b.m", "c1.m"}));
    no_t_files();
}

TEST_F(IncrRun, PrefixedNamesWithG2) {
    std::string out;
    // The outputs of SetUp were made without prefixes, so everything is first translated anew with
    // -g2. Otherwise the second run would compare plain names with prefixed ones.
    ASSERT_EQ(kalm("--clean -g2 " + cmd, &out), 0) << out;
    write_file("data.i", data("    int c;\n    int more;\n"));
    age();
    set_mtime("data.i", 300000);
    ASSERT_EQ(kalm("-g2 " + cmd, &out), 0) << out;
    EXPECT_EQ(rewritten(), (std::vector<std::string>{"c1.m", "c2.m"})) << out;
    EXPECT_NE(read_file("c1.c").find("int more;\nOBJ_ENDDAT(_O_C)\n"), std::string::npos);
}

// The shapes example, translated with -z1, compiles and runs as it does
// without (its class list is an include file of its own, included whole).
TEST_F(IncrRun, ShapesExampleCompilesAndRunsWithZ1) {
    const std::string ex = std::string(INCR_SOURCE_DIR) + "/examples/shapes";
    for (const char *f : {"classes.i", "shapes.i", "shapes.m"}) write_file(f, read_file(ex + "/" + f));
    std::string out, msg;
    ASSERT_EQ(kalm("-z1 -m1 -ddecl.h classes.i shapes.i shapes.m", &out), 0) << out;
    EXPECT_FALSE(exists("shapes.t"));
    // Extraction must have brought in all the declarations the C text uses, or this fails.
    // Warnings count as failures too, and the program's output is then compared with the stored
    // expected text.
    ASSERT_TRUE(kalmic::testing::compile_c("shapes.c", &msg)) << msg;
    EXPECT_EQ(msg.find("warning"), std::string::npos) << msg;
    ASSERT_EQ(run("./prog", &out), 0);
    kalmic::testing::expect_golden(ex + "/expected.txt", out);
}

}  // namespace
