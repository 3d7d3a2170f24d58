// Pass 2: the file head, class lists, class data and their debugger
// descriptions, constructor blocks, generic operations in normal and
// inline form, "+" methods, identifier shortening, and the errors.
#include <string>

#include "pass2_test_support.h"

namespace {

using p2test::FileResult;
using p2test::Options;

// Fixture of the tests below. Tests of one source go through k(), tests of several files or of a
// failed run call p2test::translate themselves, and tests of single helper functions call them
// directly after setting obj_file where needed.
class Pass2 : public p2test::Pass2Test {
protected:
    // The generated text of a method file of module 1 with -k (no line
    // comments) and the given switches.
    FileResult k(const std::string &src, Options o = {}, p2test::Run *all = nullptr) {
        // o is a copy, so the switch set here doesn't reach the caller's Options, and a test can
        // go on changing and reusing its own object between calls.
        o.gen.k = 1;
        return one(src, o, all);
    }
};

// Compared character by character, including the blank before the first line break. MHEAD below is
// built from this string at start-up, so HEAD has to stay defined above it.
const std::string HEAD = "\n/*\n\tCreated with Kalm 2.7.1 \n\tMethods & Types\n*/\n\n";
// The head of a method file of module 1 without -g or -z switches. Tests with another module or
// such switches spell out the lines that differ or search for pieces of the output.
const std::string MHEAD = HEAD + "#define OBJ_MODULENO\t1\n\n#define __KALM__\n\n";

bool has(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }

// ---------------------------------------------------------- file heads

TEST_F(Pass2, FileHeadsOfMethodAndIncludeFiles) {
    EXPECT_EQ(k("int a;\n").output, MHEAD + "int a;\n");
    Options o;
    o.gen.g2 = o.gen.g3 = o.gen.z1 = 1;
    o.module = 7;
    FileResult r = k("x", o);
    // The head contains no small x, so the first one found is the source text itself and the cut
    // leaves exactly the head.
    EXPECT_EQ(r.output.substr(0, r.output.find("x")),
              HEAD +
                  "#define OBJ_MODULENO\t7\n\n#define __KALM__\n\n"
                  "#ifndef USE_SIMPLE_KM_MACROS\n#define USE_SIMPLE_KM_MACROS /* option -g2 */\n#endif\n\n"
                  "#ifndef USE_NO_ZEB\n#define USE_NO_ZEB /* option -g3 */\n#endif\n\n"
                  "#ifndef USE_INCR_COMP\n#define USE_INCR_COMP /* option -z */\n#endif\n\n");

    // An include file gets a guard instead of the module number. The guard name is the file name
    // without directory and extension: src/Parts.i gives _INCL_Parts.
    p2test::Run run = p2test::translate({{"src/Parts.i", "int b;\n"}}, {});
    ASSERT_TRUE(run.good);
    EXPECT_EQ(run.files[0].output,
              HEAD + "#ifndef _INCL_Parts\n#define _INCL_Parts\n\nint b;\n\n\n#endif /* of _INCL_Parts */\n\n");
}

// ---------------------------------------------------------- class lists

TEST_F(Pass2, ClassListEnumeratesAndFillsTheClassTable) {
    p2test::Run run;
    // The first class gets an explicit value, module * 256 + 1, here 257; the C enum counts on
    // from there, so OB_B is 258, OB_C is 259 and the closing OBJ_TYPES_1 is 260. For module 0
    // below the same rule starts at 1.
    FileResult r = k("$classes A, B\n C $", {}, &run);
    EXPECT_EQ(r.output,
              MHEAD + "typedef enum {\nOB_A = 257  /* Module 1 */,\nOB_B,\nOB_C,\nOBJ_TYPES_1\n}Classes1;\n\n");
    EXPECT_EQ(run.classes, (std::vector<std::string>{"A", "B", "C"}));
    Options o;
    o.module = 0;
    EXPECT_TRUE(has(k("$classes X $", o).output, "OB_X = 1  /* Module 0 */,\nOBJ_TYPES_0\n}Classes0;"));
}

// A module numbers its classes 1 to 254; the 255th would reach into the
// typevals of the next module.
TEST_F(Pass2, ClassListRefusesMoreThan254Classes) {
    // Builds a list of n classes named C<from> onwards. The start number keeps the names of two
    // files distinct, so that they add up in the table. The comma after the last name is accepted
    // by the translator.
    auto list = [](int from, int n) {
        std::string s = "$classes";
        for (int i = from; i < from + n; i++) s += " C" + std::to_string(i) + ",";
        return s + " $\n";
    };
    // The limit counts the classes of the whole run, not of one list: 200 from a.i and 54 from b.i
    // make 254. In module 1 they take the values 257 to 510 and OBJ_TYPES_1 is 511, the last value
    // below 2 * 256.
    p2test::Run run = p2test::translate({{"a.i", list(0, 200)}, {"b.i", list(200, 54)}}, {});
    ASSERT_TRUE(run.good);
    EXPECT_EQ(run.files[1].ok, 1);
    EXPECT_EQ(run.classes.size(), 254u);

    run = p2test::translate({{"a.i", list(0, 200)}, {"b.i", "\n\n" + list(200, 55)}}, {});
    ASSERT_TRUE(run.good);
    EXPECT_EQ(run.files[0].ok, 1);
    EXPECT_EQ(run.files[1].ok, 0);
    EXPECT_EQ(run.files[1].report, "  Line 3: more than 254 classes in this module 'C254'");
    // A refused list is taken back as a whole: the 54 names that still had room are not kept, and
    // only those of a.i remain.
    EXPECT_EQ(run.classes.size(), 200u);
}

// A class-table record holds 31 characters and the terminator.
TEST_F(Pass2, ClassNamesOf32CharactersAreRefused) {
    const std::string n31(31, 'k');
    p2test::Run run;
    FileResult r = k("$classes " + n31 + " $", {}, &run);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(run.classes, std::vector<std::string>{n31});

    r = k("\n$classes A,\n " + n31 + "x $", {}, &run);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.report, "  Line 3: class name is too long (at most 31 characters) '" + n31 + "x'");
    EXPECT_TRUE(run.classes.empty());
}

// ---------------------------------------------------------- class data

TEST_F(Pass2, ClassDataWithParentsAndDescription) {
    // The body is copied as written, while the description is built anew from type and field,
    // which is why "char *name" becomes "char * name". The parent list and the three field tables
    // each have a closing entry (OBJ_NOCLASS, an empty text or 0), which the count in _ZEBn_
    // leaves out: two fields give 2.
    FileResult r = k("$dat Circle : Shape, Named;\n int r;\n char *name; $");
    EXPECT_EQ(
        r.output,
        MHEAD +
            "OBJ_BEGDAT\nOBJ_DATPARENTS(2)\nint r;\n char *name; OBJ_ENDDAT(Circle)\n"
            "#define _OP_Circle\t{OB_Shape, OB_Named, OBJ_NOCLASS}\n"
            "#define _ZEBl_Circle {\"int r\", \"char * name\", \"\"}\n"
            "#define _ZEBn_Circle 2\n"
            "#define _ZEBo_Circle {STRUCTOFFS((_O_Circle STAR)0, r), STRUCTOFFS((_O_Circle STAR)0, name),  0}\n"
            "#define _ZEBs_Circle {(short)sizeof(((_O_Circle STAR)0)->r), "
            "(short)sizeof(((_O_Circle STAR)0)->name),  0}\n");
}

TEST_F(Pass2, ClassDataEdgeCases) {
    // No parents, no ";" in the body.
    FileResult r = k("$dat N $");
    EXPECT_TRUE(has(r.output, "OBJ_DATPARENTS(0)\n"));
    EXPECT_TRUE(has(r.output, "#define _OP_N\t{OBJ_NOCLASS}"));
    EXPECT_TRUE(
        has(r.output, "#define _ZEBl_N {\"\"}\n#define _ZEBn_N 0\n#define _ZEBo_N { 0}\n#define _ZEBs_N { 0}\n"));

    // Nine fields: a line break after every 8th text, 4th offset and 6th
    // size, so before the ninth text, the fifth offset and the seventh size.
    std::string body;
    // Fields a to i. The three tables break at different places because their entries differ in
    // length: texts after h, offsets after d and h, sizes after f.
    for (char c = 'a'; c <= 'i'; c++) body += std::string(" int ") + c + ";";
    r = k("$dat N " + body + " $");
    EXPECT_TRUE(has(r.output, "\"int h\", \\\n\"int i\", \"\"}"));
    EXPECT_TRUE(has(r.output, "STRUCTOFFS((_O_N STAR)0, d), \\\nSTRUCTOFFS((_O_N STAR)0, e), "));
    EXPECT_TRUE(has(r.output, "STRUCTOFFS((_O_N STAR)0, h), \\\nSTRUCTOFFS((_O_N STAR)0, i),  0}"));
    EXPECT_TRUE(has(r.output, "(short)sizeof(((_O_N STAR)0)->f), \\\n(short)sizeof(((_O_N STAR)0)->g), "));
    // Exactly eight fields: the break stands before the closing entry.
    body.clear();
    // The break depends on the number of entries written and not on whether another field follows,
    // so after h it comes even though just the closing entry is left.
    for (char c = 'a'; c <= 'h'; c++) body += std::string(" int ") + c + ";";
    r = k("$dat N " + body + " $");
    EXPECT_TRUE(has(r.output, "\"int h\", \\\n\"\"}\n"));

    // -g1: the offsets are set by an initialiser.
    Options o;
    o.gen.g1 = 1;
    // With -g1 the offsets are assigned at run time, once, under the static flag _ini_. The
    // assignment after the last field sets the closing 0, here at index 2 for two fields. The
    // constructor block has to define the array and run this macro; see the -g1 part of
    // ConstructorWithoutArgumentsAndSwitches.
    r = k("$dat N int a; char b; $", o);
    EXPECT_TRUE(has(r.output,
                    "#define _OBJi_N { static char _ini_ = (char)0; if (!_ini_) { _ini_ = (char)1; \\\n"
                    "\t_O_oN[0] = STRUCTOFFS((_O_N STAR)0, a);\\\n"
                    "\t_O_oN[1] = STRUCTOFFS((_O_N STAR)0, b);\\\n"
                    "\t_O_oN[2] = 0; }}\n"));
    EXPECT_FALSE(has(r.output, "_ZEBo_"));

    // -g2 writes the data type's name; -g3 no description.
    o = {};
    // The data type's name is the class name with _O_ in front; a name that already starts with
    // _OX_ is used unchanged.
    o.gen.g2 = 1;
    EXPECT_TRUE(has(k("$dat N int a; $", o).output, "OBJ_ENDDAT(_O_N)\n"));
    EXPECT_TRUE(has(k("$dat _OX_N int a; $", o).output, "OBJ_ENDDAT(_OX_N)\n"));
    o = {};
    o.gen.g3 = 1;
    r = k("$dat N int a; $", o);
    EXPECT_TRUE(has(r.output, "OBJ_ENDDAT(N)\n#define _OP_N\t{OBJ_NOCLASS}"));
    EXPECT_FALSE(has(r.output, "_ZEBl_"));
}

// Fields the description cannot name (bit fields, function pointers,
// members of nested structs) are left out of it; the generated C compiles
// (the golden module test compiles one of each).
TEST_F(Pass2, DescriptionLeavesOutFieldsItCannotName) {
    // C allows neither sizeof nor an offset for a bit field. The nested struct is left out
    // together with its own name, and z after it must still be found, so the semicolons inside the
    // braces and the comma between the parameters of cb may not end a field.
    FileResult r = k(
        "$dat N int a; unsigned f : 3; int (*cb)(int x, int y); "
        "struct { int p; union { int q; } u; } in; int z; $");
    EXPECT_TRUE(has(r.output, "#define _ZEBl_N {\"int a\", \"int z\", \"\"}\n#define _ZEBn_N 2\n"));
    EXPECT_TRUE(has(r.output, "STRUCTOFFS((_O_N STAR)0, a), STRUCTOFFS((_O_N STAR)0, z),  0}"));
}

// Checks how one declaration is divided into type and field name. The result is 1 when the field
// can go into the description. A bit field returns 0 but still delivers both parts; a function
// pointer or a blank declaration returns 0 and leaves both empty.
TEST_F(Pass2, SplitField) {
    struct Case {
        const char *decl, *type, *field;
        int16_t described;
    };
    // Array bounds are dropped from the field name, leading white space is skipped, and a run of
    // blanks or tabs inside the type becomes one blank. OBJ_DAT(Circle) is described as Obj,
    // without the class.
    const Case cases[] = {
        {"char *name", "char *", "name", 1},
        {"int a[10]", "int", "a", 1},
        {"\n\tint m[2][3]", "int", "m", 1},
        {"unsigned f : 3", "unsigned", "f", 0},
        {"  unsigned\t\tlong  x", "unsigned long", "x", 1},
        {"OBJ_DAT(Circle) c", "Obj", "c", 1},
        {"int (*cb)(int n)", "", "", 0},
        {"   ", "", "", 0},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that both start empty: a value left over from the previous
        // case can't hide or fake a result.
        std::string type, field;
        EXPECT_EQ(obj_split_field_(c.decl, &type, &field), c.described) << c.decl;
        EXPECT_EQ(type, c.type) << c.decl;
        EXPECT_EQ(field, c.field) << c.decl;
    }
    char t[] = "abcdef";
    // Reverses the first n characters in place: with 4, abcd becomes dcba, and ef behind them
    // stays.
    obj_reverse_n_(t, 4);
    EXPECT_STREQ(t, "dcbaef");
}

TEST_F(Pass2, DataBodyOver32000CharactersFailsTheRun) {
    std::string body(32001, ' ');
    // One letter in front, so that the body is not just white space.
    body[0] = 'i';
    p2test::Run run = p2test::translate({{"x.i", "$dat N " + body + " $"}}, {});
    // This stops the whole run: good is false and the file's result is 0. An error in the source,
    // by contrast, leaves result at 1 and clears ok, as ErrorsReportTheLineAndFailTheFile shows.
    EXPECT_FALSE(run.good);
    ASSERT_EQ(run.files.size(), 1u);
    EXPECT_EQ(run.files[0].result, 0);
}

// ------------------------------------------------------- constructors

TEST_F(Pass2, ConstructorBlock) {
    p2test::Run run;
    // The source order is new, clone, free, but the output order is clone, free, the field tables,
    // then new. The tables take their contents from the _ZEB macros that the $dat construct of the
    // same class writes. "Obj obj" is put in front of the constructor's own parameters.
    FileResult r = k("$new Point(int x) a=x; $clone b; $free c; $", {}, &run);
    EXPECT_EQ(r.output, MHEAD +
                            "OBJ_BEGCLONE(Point, _C_Point, \"_C_Point\")\n b; OBJ_ENDCLONE(Point)\n\n\n"
                            "OBJ_BEGFREE(Point, _F_Point, \"_F_Point\")\n c; OBJ_ENDFREE(Point)\n\n\n"
                            "VAR_APPL short _O_nPoint = _ZEBn_Point;\n"
                            "VAR_APPL long _O_oPoint[] = _ZEBo_Point;\n"
                            "VAR_APPL Char_ptr OBJ_FAR _O_lPoint[] = _ZEBl_Point;\n"
                            "VAR_APPL short OBJ_FAR _O_sPoint[] = _ZEBs_Point;\n"
                            "OBJ_BEGNEW(Point, (Obj obj, int x ))\na=x; OBJ_ENDNEW(Point)\n");
    EXPECT_EQ(run.decl, "OBJ_DECLCLONE(Point)\nOBJ_DECLFREE(Point)\nOBJ_DECLNEW(Point, (Obj obj, int x ))\n");

    Options o;
    o.gen.g2 = 1;
    // A line break in the parameter list becomes a blank, which together with the blank already
    // there gives two between "int x," and "int y". With -g2 the declarations carry the function
    // names _C_, _F_ and _N_ instead of the class name.
    r = k("$new Point(int x,\n int y) a=x; $clone b; $free c; $", o, &run);
    EXPECT_TRUE(has(r.output, "OBJ_BEGCLONE(_O_Point, _C_Point, \"_C_Point\")\n"));
    EXPECT_TRUE(has(r.output,
                    "OBJ_BEGNEW(_O_Point, OB_Point, _OP_Point, _N_Point, _C_Point, _F_Point, "
                    "\"_N_Point\", _O_nPoint, _O_oPoint, _O_lPoint, _O_sPoint, \n"
                    "(Obj obj, int x,  int y ))\na=x; OBJ_ENDNEW(Point)\n"));
    EXPECT_EQ(
        run.decl,
        "OBJ_DECLCLONE(_C_Point)\nOBJ_DECLFREE(_F_Point)\nOBJ_DECLNEW(_N_Point, (Obj obj, int x,  int y ))\n");
}

TEST_F(Pass2, ConstructorWithoutArgumentsAndSwitches) {
    p2test::Run run;
    // Without parameters no comma may follow "Obj obj", and the closing parenthesis of the macro
    // call moves to the next line. Empty $clone and $free parts are accepted.
    FileResult r = k("$new E() e; $clone $free $", {}, &run);
    EXPECT_TRUE(has(r.output, "OBJ_BEGNEW(E, (Obj obj)\n)\ne; OBJ_ENDNEW(E)\n"));
    EXPECT_TRUE(has(run.decl, "OBJ_DECLNEW(E, (Obj obj)\n)\n"));

    Options o;
    o.gen.g1 = 1;
    // With -g1 the offset array has no initialiser and needs one element more than there are
    // fields, for the closing 0. _OBJi_E fills it at the start of the constructor. It expands to a
    // statement, so the constructor's body gets braces of its own; otherwise declarations in it
    // would follow a statement, which older C refuses.
    r = k("$new E(int a) e; $clone $free $", o);
    EXPECT_TRUE(has(r.output, "VAR_APPL long _O_oE[_ZEBn_E + 1];\n"));
    EXPECT_TRUE(has(r.output, "OBJ_BEGNEW(E, (Obj obj, int a ))\n _OBJi_E\n{\ne; \n}\nOBJ_ENDNEW(E)\n"));

    o = {};
    o.gen.g2 = o.gen.g3 = 1;
    // With -g3 there is no description, so the four table definitions disappear and so do their
    // names in the OBJ_BEGNEW arguments, which -g2 alone would list.
    r = k("$new E(int a) e; $clone $free $", o);
    EXPECT_FALSE(has(r.output, "VAR_APPL"));
    EXPECT_TRUE(has(r.output, "OBJ_BEGNEW(_O_E, OB_E, _OP_E, _N_E, _C_E, _F_E, \"_N_E\", (Obj obj, int a ))\n"));

    o = {};
    o.gen.z1 = 1;
    r = k("$new E(int a) e; $clone $free $", o);
    EXPECT_TRUE(has(r.output, "##BEG_INCR_COMP\nC:E\nU:E\n##END_INCR_COMP\n"));
}

// ----------------------------------------------------------- $meth

const char *DRAW =
    "$meth Draw(Obj obj, int x)\n$par(int a);\n n = 0;\n $support(Circle, Square);\n"
    " $call(obj);\n$class Circle r = 1;\n$class Square s = 2;\n$ ";

// The dispatch text expected in a module 1 method that is not a "+" method and has no externals.
// _cl is filled once, under _init, with the address of the module's class list; _mod holds the
// module number and ends with -1. The id appears in the name of that class list and nowhere else.
const std::string PROLOGUE1(const std::string &id) {
    return "\tstatic Int _init = 0;\n\tstatic Int\t_mod[2] = {1,-1};\n\tstatic Int_ptr _cl[1];\n\n"
           "\tif (!_init) { Int_2ptr p = _cl; _init = 1;\n\t\t*p++ = (Int_ptr)_cl1_" +
           id +
           ";\n\t}\n\tswitch (obj__select(OBJ_FNAME, &obj, _cl, _mod))\n\t{\n\tcase 1: goto mstart;\n"
           "\tdefault: return (FA);\n\t}\nmstart:\n";
}

TEST_F(Pass2, GenericOperationNormalForm) {
    p2test::Run run;
    // Class functions come first, then the support function that refers to them, the class list,
    // and last the method. The $par variable a is local to the method, so it is passed on ahead of
    // the method's own parameters. The support function takes one more argument in front, _o_, the
    // object given to $call: hence (obj, a, obj, x). The class list has one element per supported
    // class plus OBJ_NOCLASS.
    FileResult r = k(DRAW, {}, &run);
    EXPECT_EQ(r.ok, 1) << r.report;
    EXPECT_EQ(run.decl, "OBJ_DECLMETH(Draw,(Obj obj, int x))\n/* supported: Circle, Square */\n\n");
    EXPECT_EQ(r.output,
              MHEAD +
                  "OBJ_BEGCLASS(Draw, Circle, (int a,Obj obj, int x))\nOBJ_PTR(Circle, obj, objp);\nr = 1;\n"
                  "OBJ_ENDCLASS\n\n"
                  "OBJ_BEGCLASS(Draw, Square, (int a,Obj obj, int x))\nOBJ_PTR(Square, obj, objp);\ns = 2;\n"
                  "OBJ_ENDCLASS\n\n"
                  "\nOBJ_BEGSUPP(Draw, (Obj _o_, int a,Obj obj, int x))\n"
                  "\tOBJ_CLASS(Draw, Circle, (a, obj, x));\n\tOBJ_CLASS(Draw, Square, (a, obj, x));\n"
                  "OBJ_ENDSUPP(Draw, (_o_, a, obj, x))\n\n"
                  "VAR_APPL Int _cl1_Draw[3] = {OB_Circle, OB_Square, OBJ_NOCLASS};\n"
                  "OBJ_BEGMETH(Draw,(Obj obj, int x))\nint a;\n\n" +
                  PROLOGUE1("Draw") +
                  "\t{\n\n n = 0;\n \n OBJ_CALLSUPP(Draw, (obj, a, obj, x));\n\n\t}\nOBJ_ENDMETH\n\n");
}

TEST_F(Pass2, GenericOperationWithG2) {
    Options o;
    o.gen.g2 = 1;
    p2test::Run run;
    // The class list in front fills the class table, from which the -g2 names of the class
    // functions get their number: Circle is first and gets _100, Square is second and gets _101.
    FileResult r = k(std::string("$classes Circle, Square $\n") + DRAW, o, &run);
    EXPECT_EQ(r.ok, 1) << r.report;
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(_O_Draw,(Obj obj, int x))\n"));
    for (const char *piece : {
             "OBJ_BEGMETH(_O_Draw, \"Draw\",(Obj obj, int x))",
             "OBJ_BEGCLASS(_O_Draw_100, Circle, \"Circle\", (int a,Obj obj, int x))",
             "OBJ_PTR(_O_Circle, obj, objp);",
             "OBJ_BEGSUPP(_O_Draw_supp, \"DrawSupport\", (Obj _o_, int a,Obj obj, int x))",
             "\tOBJ_CLASS(_O_Draw_101, OB_Square, (a, obj, x));",
             "OBJ_ENDSUPP(Draw, (_o_, a, obj, x))",
             "OBJ_CALLSUPP(_O_Draw_supp, (obj, a, obj, x))",
         })
        EXPECT_TRUE(has(r.output, piece)) << piece;
}

// Without a class table (no $classes in the module) the -g2 names of the
// class functions and the support entries differ: a literal rule, kept.
TEST_F(Pass2, G2WithoutClassTableKeepsTheLiteralNames) {
    Options o;
    o.gen.g2 = 1;
    FileResult r = k(DRAW, o);
    EXPECT_EQ(r.ok, 1) << r.report;
    EXPECT_TRUE(has(r.output, "OBJ_BEGCLASS(_O_DrawCircle, Circle, \"Circle\", "));
    EXPECT_TRUE(has(r.output, "\tOBJ_CLASS(_O_Draw_100, OB_Circle, (a, obj, x));"));
    EXPECT_TRUE(has(r.output, "\tOBJ_CLASS(_O_Draw_100, OB_Square, (a, obj, x));"));
}

TEST_F(Pass2, GenericOperationInlineForm) {
    // One $call and one supported class clause: the clause's text replaces the $call, and no class
    // or support function is written. The class list is still needed, because the dispatch code
    // points to it.
    FileResult r = k("$meth Area(Obj obj)\n$support(Circle);\n $call(obj);\n$class Circle r = 3;\n$ ");
    EXPECT_EQ(
        r.output,
        MHEAD +
            "VAR_APPL Int _cl1_Area[2] = {OB_Circle, OBJ_NOCLASS};\n"
            "OBJ_BEGMETH(Area,(Obj obj))\n\n\n" +
            PROLOGUE1("Area") +
            "\t{\n\n \ndo {\nOBJ_PTR(Circle, obj, objp);\nr = 3;\n  \n} while (0)\n;\n\n\t}\nOBJ_ENDMETH\n\n");
}

// Which form a construct takes: the inline test and the plain body.
TEST_F(Pass2, FormOfTheConstruct) {
    // Both flags false means the plain form, where the $class text is dropped. No case sets both,
    // since a construct takes one form.
    struct Case {
        const char *src;
        bool inlined, normal;
    };
    const Case cases[] = {
        // No $call: only the plain text, no class or support function.
        {"$meth M(Obj obj) a; $support(A); $class A x; $ ", false, false},
        // Two class clauses, both supported: normal form.
        {"$meth M(Obj obj) $support(A, B); $call(obj); $class A x; $class B y; $ ", false, true},
        // Two calls: normal form.
        {"$meth M(Obj obj) $support(A); $call(obj); $call(obj); $class A x; $ ", false, true},
        // The class occurs as a substring of the supported comment: inline
        // (a literal rule, kept).
        {"$meth M(Obj obj) $support(Abc); $call(obj); $class Ab x; $ ", true, false},
        // One call and one class clause that no $support names: normal form,
        // no error 1003 (the class was never supported).
        {"$meth M(Obj obj) $support(); $call(obj); $class A x; $ ", false, true},
    };
    for (const Case &c : cases) {
        FileResult r = k(c.src);
        EXPECT_EQ(r.ok, 1) << c.src << r.report;
        // The do block marks the inline form. Class functions and the support function mark the
        // normal form and must appear together or not at all, so both are checked against the same
        // flag.
        EXPECT_EQ(has(r.output, "\ndo {\nOBJ_PTR("), c.inlined) << c.src;
        EXPECT_EQ(has(r.output, "OBJ_BEGCLASS("), c.normal) << c.src;
        EXPECT_EQ(has(r.output, "OBJ_BEGSUPP("), c.normal) << c.src;
    }
    FileResult r = k("$meth M(Obj obj) a; $support(A); $class A x; $ ");
    EXPECT_TRUE(has(r.output, "mstart:\n\t{\na;  \n\t}\nOBJ_ENDMETH\n\n"));

    // An empty $support(): an empty comment, a support function without
    // classes and an empty class list.
    p2test::Run run;
    r = k("$meth M(Obj obj) $support(); $call(obj); $class A x; $ ", {}, &run);
    EXPECT_EQ(run.decl, "OBJ_DECLMETH(M,(Obj obj))\n/* supported: */\n\n");
    EXPECT_TRUE(has(r.output, "\nOBJ_BEGSUPP(M, (Obj _o_, Obj obj))\nOBJ_ENDSUPP(M, (_o_, obj))\n\n"));
    EXPECT_TRUE(has(r.output, "VAR_APPL Int _cl1_M[1] = {OBJ_NOCLASS};\n"));
}

// A class list split over several $support statements gives the one
// support function that the $call names, holding every class: the same
// function as the joined statement.
TEST_F(Pass2, SupportStatementsAddToOneSupportFunction) {
    // Cuts the support function out of the output, from its OBJ_BEGSUPP to the empty line after
    // OBJ_ENDSUPP. The search texts are also the beginnings of the OBJ_BEGSUPPPL and OBJ_ENDSUPPPL
    // names of "+" methods, so these are found too. Returns an empty string if either end is
    // missing.
    auto supp = [](const std::string &out) {
        size_t b = out.find("\nOBJ_BEGSUPP");
        size_t e = out.find("\n\n", out.find("OBJ_ENDSUPP", b));
        return b == std::string::npos || e == std::string::npos ? std::string() : out.substr(b, e + 2 - b);
    };
    struct Case {
        const char *split, *joined;
        Options o;
    };
    Options g2;
    g2.gen.g2 = 1;
    Options plus;
    plus.module = 3;
    const Case cases[] = {
        {"$meth M(Obj obj) $support(A); x; $support(B, C); $call(obj); $class A a; $class B b; $class C c; $ ",
         "$meth M(Obj obj) $support(A, B, C); $call(obj); $class A a; $class B b; $class C c; $ ",
         {}},
        {"$classes A, B, C $\n$meth M(Obj obj) $support(A); $support(B); $support(C); $call(obj); "
         "$class A a; $class B b; $class C c; $ ",
         "$classes A, B, C $\n$meth M(Obj obj) $support(A, B, C); $call(obj); $class A a; $class B b; "
         "$class C c; $ ",
         g2},
        {"$meth+ M(Obj obj) $support(A); $support(B); $call(obj); $class A a; $class B b; $ ",
         "$meth+ M(Obj obj) $support(A, B); $call(obj); $class A a; $class B b; $ ", plus},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.split);
        FileResult split = k(c.split, c.o), joined = k(c.joined, c.o);
        EXPECT_EQ(split.ok, 1) << split.report;
        const std::string s = supp(split.output);
        // Needed before the comparison: if neither output had a support function, two empty
        // strings would be equal and the test would pass.
        EXPECT_NE(s, "");
        EXPECT_EQ(s, supp(joined.output));
        // The piece starts with a line break and the first OBJ_BEGSUPP stands at index 1; a search
        // from index 2 passes over it and finds just a second one.
        EXPECT_EQ(s.find("OBJ_BEGSUPP", 2), std::string::npos) << s;
    }
}

// The inline form is one statement: it may be the body of if ... else.
TEST_F(Pass2, InlineCallIsOneStatement) {
    // The semicolon of the source's $call ends the do ... while (0). A plain block in braces
    // followed by that semicolon would be two statements, and the else would no longer belong to
    // the if.
    FileResult r = k("$meth Area(Obj obj) $support(C); if (x) $call(obj); else y = 0; $class C r = 3; $ ");
    EXPECT_TRUE(has(r.output, " if (x) \ndo {\nOBJ_PTR(C, obj, objp);\nr = 3;   \n} while (0)\n; else y = 0; "))
        << r.output;
}

TEST_F(Pass2, PlusMethod) {
    Options o;
    o.module = 3;
    p2test::Run run;
    FileResult r = k("$meth+ Draw(Obj obj) $support(Sq, Tri); $call(obj); $class Sq a; $class Tri b; $ ", o, &run);
    EXPECT_EQ(r.ok, 1) << r.report;
    // Besides the method m3Draw, the run delivers an empty $meth without the "+" under the plain
    // name Draw, with the same parameters.
    EXPECT_EQ(run.expansion, "$meth Draw (Obj obj)\n$\n\n");
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(m3Draw,(Obj obj))\n"));
    EXPECT_TRUE(has(r.output, "\nOBJ_BEGSUPPPL(m3Draw, (Obj _o_, Obj obj))\n"));
    EXPECT_TRUE(has(r.output, "OBJ_ENDSUPPPL(m3Draw, (_o_, obj))\n\n"));
    EXPECT_TRUE(has(r.output,
                    "VAR_APPL Int _cl3_Draw[3] = {OB_Sq, OB_Tri, OBJ_NOCLASS};\n"
                    "OBJ_BEGMETHPL(m3Draw,(Obj obj))\n\n\n\t{\n OBJ_CALLSUPP(m3Draw, (obj, obj)); \n\t}\n"
                    "OBJ_ENDMETHPL\n\n"));
    // A "+" method contains no dispatch of its own; it goes straight to its support function. The
    // plain method does the selection and calls the "+" methods, as IncrementalTagsOfAMethod
    // shows.
    EXPECT_FALSE(has(r.output, "obj__select"));

    o.gen.g2 = 1;
    // The -g2 prefix goes in front of the module prefix, while the name given as a string stays
    // m3Draw.
    r = k("$meth+ Draw(Obj obj) $support(Sq); $call(obj); $class Sq a; $ ", o, &run);
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(_O_m3Draw,(Obj obj))\n"));
    EXPECT_TRUE(has(r.output, "OBJ_BEGMETHPL(_O_m3Draw, \"m3Draw\",(Obj obj))"));
}

TEST_F(Pass2, IncrementalTagsOfAMethod) {
    Options o;
    o.gen.z1 = 1;
    FileResult r = k("$meth Draw(Obj obj) $support(A, B); $call(obj); $class A x; $class B y; $ ", o);
    EXPECT_TRUE(has(r.output, "##BEG_INCR_COMP\nI:Draw\nU:A\nU:B\n##END_INCR_COMP\n"));

    // The dispatch calls the other modules' "+" methods: each is a method
    // the file calls, under the name of its declaration.
    o.externals = {"m3Draw", "_O_m12Draw", "m4Drawing"};
    // An external belongs to Draw if, after an optional _O_ and the m with its module number,
    // exactly the method name is left. m3Draw and _O_m12Draw match, the latter listed without _O_;
    // m4Drawing does not, although it begins the same way.
    r = k("$meth Draw(Obj obj) $support(A); $call(obj); $class A x; $ ", o);
    EXPECT_TRUE(has(r.output, "##BEG_INCR_COMP\nI:Draw\nM:m3Draw\nM:m12Draw\nU:A\n##END_INCR_COMP\n")) << r.output;
    o.nlimit = 3;
    o.externals = {"m3_OX_0001"};
    // Draw has four characters and the limit is 3, so the method is known as _OX_0001, and the
    // external has to be matched by this short name.
    r = k("$meth Draw(Obj obj) $support(A); $call(obj); $class A x; $ ", o);
    EXPECT_TRUE(has(r.output, "OBJ_METHC(m3_OX_0001, (obj))"));
    EXPECT_TRUE(has(r.output, "\nM:m3_OX_0001\n")) << r.output;
}

// ------------------------------------------------ identifier shortening

TEST_F(Pass2, MakeIdent) {
    // optn_make_ident is called here without a translator run, so the limit it reads from obj_file
    // must be set by hand. Names of more than five characters are replaced.
    obj_file.nlimit = 5;
    char a[40] = "Rectangle";
    EXPECT_EQ(optn_make_ident(a, 0), 1);
    EXPECT_STREQ(a, "_OX_0001");
    // The text starts with a hexadecimal counter, followed by one entry per name. The counter at
    // the front still reads 1 although number 1 is used up: the new value is written there on
    // detach, as the next test shows.
    EXPECT_EQ(std::string(optn_ident_text_()), "00000001.0001:Rectangle;\n");
    // The module prefix is ignored in the lookup and dropped from the result, so the existing
    // entry for Rectangle is found and no new number is used.
    char b[40] = "m7Rectangle";
    EXPECT_EQ(optn_make_ident(b, 0), 1);
    EXPECT_STREQ(b, "_OX_0001");
    // The identifier ends at the blank. Its five characters are within the limit, so the result is
    // 0 and no number is used, but the text behind the identifier is still cut off.
    char c[40] = "Short more";
    EXPECT_EQ(optn_make_ident(c, 0), 0);
    EXPECT_STREQ(c, "Short");
    char d[40] = "Short";
    // A second argument of 1 forces a short name even within the limit. Two numbers are then in
    // use, so the counter stands at 3.
    EXPECT_EQ(optn_make_ident(d, 1), 1);
    EXPECT_STREQ(d, "_OX_0002");
    EXPECT_EQ(optn_ident_counter_(), 3u);
}

TEST_F(Pass2, IdentifierFileAttachAndDetach) {
    obj_file.nlimit = 3;
    char buf[200] = "000000ff.00fe:Known;\n";
    // The buffer becomes the identifier text. The counter is read from its first eight digits,
    // hexadecimal ff or 255, and the size passed leaves room for new entries. Known is already
    // listed and keeps 00fe; Fresh gets the next number, 00ff.
    ASSERT_EQ(optn_ident_attach_(buf, sizeof buf), 1);
    EXPECT_EQ(optn_ident_counter_(), 255u);
    char a[40] = "Known";
    EXPECT_EQ(optn_make_ident(a, 0), 1);
    EXPECT_STREQ(a, "_OX_00fe");
    char b[40] = "Fresh";
    EXPECT_EQ(optn_make_ident(b, 0), 1);
    EXPECT_STREQ(b, "_OX_00ff");
    // Detaching writes the counter back to the front, now 100 hexadecimal, so that a later attach
    // goes on after 00ff.
    ASSERT_EQ(optn_ident_detach_(), 1);
    EXPECT_STREQ(buf, "00000100.00fe:Known;\n00ff:Fresh;\n");

    char empty[64] = "";
    // An empty text is a valid start and gets a counter of 1. A text without a proper counter is
    // refused below and left as it was.
    ASSERT_EQ(optn_ident_attach_(empty, sizeof empty), 1);
    EXPECT_STREQ(empty, "00000001.");
    optn_ident_detach_();
    char bad[64] = "xyz";
    EXPECT_EQ(optn_ident_attach_(bad, sizeof bad), 0);
    EXPECT_STREQ(bad, "xyz");
}

TEST_F(Pass2, IdentifierTextLimit) {
    obj_file.nlimit = 3;
    std::string big = "00000001." + std::string(64900, 'x');
    // The attached memory is used until the detach, so the vector must live that long and must not
    // be resized in between.
    std::vector<char> buf(big.begin(), big.end());
    buf.resize(65000, 0);
    ASSERT_EQ(optn_ident_attach_(buf.data(), (uint32_t)buf.size()), 1);
    char a[40] = "LongName";
    // The text has 9 + 64900 = 64909 characters. The entry "0001:LongName;" with its line break
    // needs 15 more and would fit into the 65000 bytes, yet it is refused. The name then stays
    // long and the result is 0, the same as for a name that needs no shortening.
    EXPECT_EQ(optn_make_ident(a, 0), 0);
    EXPECT_STREQ(a, "LongName");
    optn_ident_detach_();
}

// With -n a method is called by its short identifier; a "+" method keeps
// its module prefix in front of it.
TEST_F(Pass2, ShortIdentifiersOfMethods) {
    Options o;
    o.nlimit = 3;
    p2test::Run run;
    FileResult r = k("$meth Draw(Obj obj) $support(A); $call(obj); $class A x; $ ", o, &run);
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(_OX_0001,(Obj obj))\n"));
    EXPECT_TRUE(has(r.output, "VAR_APPL Int _cl1__OX_0001[2]"));
    o.module = 3;
    r = k("$meth+ Draw(Obj obj) $support(A); $call(obj); $class A x; $ ", o, &run);
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(m3_OX_0001,(Obj obj))\n"));
    EXPECT_TRUE(has(r.output, "VAR_APPL Int _cl3__OX_0001[2]"));
    EXPECT_TRUE(has(r.output, "OBJ_BEGMETHPL(m3_OX_0001,(Obj obj))"));
    o.gen.g2 = 1;
    r = k("$meth+ Draw(Obj obj) $support(A); $call(obj); $class A x; $ ", o, &run);
    EXPECT_TRUE(has(run.decl, "OBJ_DECLMETH(_O_m3_OX_0001,(Obj obj))\n"));
    // The bare name Draw is recorded, without m3 or _O_, so the prefixed forms share one entry and
    // one number.
    EXPECT_EQ(std::string(optn_ident_text_()), "00000001.0001:Draw;\n");
}

// ------------------------------------------------------------ errors

TEST_F(Pass2, ErrorsReportTheLineAndFailTheFile) {
    struct Case {
        const char *src, *report;
    };
    const Case cases[] = {
        {"$classes A $\n$meth M(Obj obj)\n $support(A,\n B); $call(obj); $class A x; $class B y; $ ",
         "  Line 3: class is not defined in this module 'B'"},
        {"$meth M(Obj obj)\n $support(A);\n\n $support(B); $call(obj); $class B y; $class C z; $ ",
         "  Line 4: supported class is not implemented 'A'"},
        {"int a;\n$meth M(Obj obj) $call(obj); $class A x; $class B y; $ ",
         "  Line 2: $call without $support 'M'"},
        {"a;\nb; $ x", "  Line 2: unmatching $ '$ x'"},
        {"a;\n$foo(x) b;", "  Line 2: unmatching $ '$foo(x) b;'"},
        {"$classes A B $\n$dat A\n int a;\n", "  Line 4: error in $dat construct ''"},
        {"$meth M(Obj obj)\n $par int a; $ ", "  Line 2: error in $par statement 'int a; $ '"},
    };
    for (const Case &c : cases) {
        FileResult r = k(c.src);
        EXPECT_EQ(r.result, 1) << c.src;
        EXPECT_EQ(r.ok, 0) << c.src;
        EXPECT_EQ(r.report, c.report) << c.src;
    }
}

// A construct whose generated text outgrows the buffer size (-b) fails the
// file with the driver's report instead of a cut text.
TEST_F(Pass2, ConstructLongerThanTheBufferSize) {
    Options o;
    o.bufsize = 600;
    FileResult r = k("int a;\n$meth Draw(Obj obj) $support(A, B); $call(obj); $class A x; $class B y; $ ", o);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.ok, 0);
    // 56 is the length of the expected text; what the report adds after it is not compared.
    EXPECT_EQ(r.report.substr(0, 56), "  Line 2: text too long for the buffer size (option -b) ");
}

// A failed construct writes nothing of itself; the file is failed (the
// translator main then deletes its output).
TEST_F(Pass2, FailedConstructLeavesNoCode) {
    // C is in the class table and B is not, so the error comes after a valid class was accepted.
    // Even so, no class function may be left in the output, not even the one for C.
    FileResult r = k("$classes A, C $\n$meth M(Obj obj) $support(C, B); $call(obj); $class B x; $class C y; $ ");
    EXPECT_EQ(r.ok, 0);
    EXPECT_FALSE(has(r.output, "OBJ_BEGMETH"));
    EXPECT_FALSE(has(r.output, "OBJ_BEGCLASS"));
}

}  // namespace
