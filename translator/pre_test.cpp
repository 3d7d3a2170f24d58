// The precompile driver with the Kalmic grammar: -p0 and -p1 texts,
// the error report of every committed rule, and texts at the buffer limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kalmic_testing.h"
#include "pre.h"
#include "tab.h"

namespace {

// Runs short source texts through the precompile driver and compares the output, the success flag
// and the one-line report with expected texts. Nearly all cases go through obj_precompile_text_,
// which begins a run, translates one file and ends the run again, so no compiled grammar is left
// over from the case before. The pass number decides what is seen: 0 includes the preparation
// rewrites, 1 takes the source as it stands, and -1 goes on to pass 2 unless upto stops it. A
// translation error is a normal result with ok cleared, distinct from result 0, which means that
// the driver itself failed.
class Precompile : public kalmic::testing::TempDirTest {
protected:
    // The runtime's tables and the word size must be set before a test builds a grammar. A failed
    // assertion here keeps the test body from running, so no case works on missing tables.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(tab_init_(), 1);
        def_set_dessize_(20);
    }
    // The pass argument overrides o.pass, and o is a copy, so a caller can reuse one option set
    // for several passes. Result 1 is demanded even for sources with errors. Cases that expect
    // result 0 must therefore call obj_precompile_text_ themselves.
    Obj_run_result run(const std::string &src, int16_t pass, Obj_run_options o = {}) {
        o.pass = pass;
        Obj_run_result r = obj_precompile_text_(src, o);
        EXPECT_EQ(r.result, 1) << src;
        return r;
    }
};

// ------------------------------------------------------------- -p0 texts

TEST_F(Precompile, Pass0GoldenMethodFile) {
    const std::string src = R"K(/* Shapes: lists and parents */
$use..win;
int Fill(Obj l, Obj o)
{
    $newlist(l);
    $app(l, $new(Point, 1, 2));
    ..title = 0;  x = @Widget;
    $begfor(l, o)
        $free(o);
    $endfor(l);
    if ($elems(l) > 1) ZEB;
    $$Draw(o, 1);
    $reset($del(l, o)); $app(l, a); $app(l, b);
    s = "cost: 5$ (or more)";
    $include "shapes.h"
}
)K";
    const std::string expect = R"K(

int Fill(Obj l, Obj o)  /*3*/
{  /*4*/
    OBJ_NEWLIST(l);  /*5*/
    OBJ_APP(l, OBJ_NEW2(Point, 1, 2));  /*6*/
    win->title = 0;  x = OBJ_PAR(win, Widget);  /*7*/
    OBJ_BEGFOR(l, o)  /*8*/
        OBJ_FREE(o);  /*9*/
    OBJ_ENDFOR(l);  /*10*/
    if (OBJ_NUM(l) > 1) ZEB_BREAK(11);  /*11*/
    OBJ_METH(Draw, (o, 1));  /*12*/
    (OBJ_DEL(l, o)); OBJ_APP(l, a); OBJ_APP(l, b);  /*13*/
    s = "cost: 5$ (or more)";  /*14*/
    #include "shapes.h"  /*15*/
}  /*16*/
)K";
    Obj_run_result r = run(src, 0);
    EXPECT_EQ(r.ok, 1);
    // A run without errors leaves the report empty, since begin_file clears its first byte and
    // only an error writes to it.
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(r.output, expect);

    // -k, and include files, keep no line comments.
    Obj_run_options k;
    k.gen.k = 1;
    r = run("$ptr(Circle, o);\nx;\n", 0, k);
    EXPECT_EQ(r.output, "OBJ_PTR(Circle, o);\nx;\n");
    Obj_run_options inc;
    inc.include = 1;
    r = run("$ptr(Circle, o);\nx;\n", 0, inc);
    EXPECT_EQ(r.output, "OBJ_PTR(Circle, o);\nx;\n");
}

// With -g2 class names get the _O_ prefix, $typeval uses OB_ instead, and $new passes a second _N_
// name. The digit in OBJ_NEW counts the arguments after the class, with nested commas left out:
// f(a,b) is one argument and gives OBJ_NEW1. Words whose two expected texts are equal do not
// depend on the option.
TEST_F(Precompile, Pass0EveryWord) {
    struct Case {
        const char *src, *plain, *g2;
    } cases[] = {
        {"$ptr(Circle, o)", "OBJ_PTR(Circle, o)", "OBJ_PTR(_O_Circle, o)"},
        {"$ptype (Circle)", "OBJ_PTYPE(Circle)", "OBJ_PTYPE(_O_Circle)"},
        {"$typeval(Circle)", "OBJ_ENUM_(Circle)", "OBJ_ENUM_(OB_Circle)"},
        {"$new(Point, 1, 2)", "OBJ_NEW2(Point, 1, 2)", "OBJ_NEW2(_O_Point, _N_Point, 1, 2)"},
        {"$new( Point )", "OBJ_NEW0( Point )", "OBJ_NEW0(_O_Point, _N_Point)"},
        {"$new(Point,f(a,b))", "OBJ_NEW1(Point,f(a,b))", "OBJ_NEW1(_O_Point, _N_Point,f(a,b))"},
        {"$elems(list)", "OBJ_NUM(list)", "OBJ_NUM(list)"},
        {"$reset(x)", "(x)", "(x)"},
        {"$meth(Draw, (o))", "OBJ_METH(Draw, (o))", "OBJ_METH(_O_Draw, (o))"},
        {"$ptr( Circle , o)", "OBJ_PTR( Circle , o)", "OBJ_PTR( _O_Circle , o)"},
        {"$valid(1)", "OBJ_ISVALID(1)", "OBJ_ISVALID(1)"},
        {"$elem(l, 2)", "OBJ_ELEM(l, 2)", "OBJ_ELEM(l, 2)"},
        {"$cloneobjs(l, v)", "OBJ_CLONEOBJS(l, v)", "OBJ_CLONEOBJS(l, v)"},
        {"$serr(\"x\")", "OBJ__SERR(\"x\")", "OBJ__SERR(\"x\")"},
        {"$free(o)", "OBJ_FREE(o)", "OBJ_FREE(o)"},
        {"$free_f(o)", "OBJ_FREE_F(o)", "OBJ_FREE_F(o)"},
        {"$clone(o)", "OBJ_CLONE(o)", "OBJ_CLONE(o)"},
        {"$dat(Circle)", "OBJ_DAT(Circle)", "OBJ_DAT(Circle)"},
        {"$type(o)", "OBJ_TYPE(o)", "OBJ_TYPE(o)"},
        {"$begfor(l, o)", "OBJ_BEGFOR(l, o)", "OBJ_BEGFOR(l, o)"},
        {"$endfor(l)", "OBJ_ENDFOR(l)", "OBJ_ENDFOR(l)"},
        {"$del(l, o)", "OBJ_DEL(l, o)", "OBJ_DEL(l, o)"},
        {"$app(l, o)", "OBJ_APP(l, o)", "OBJ_APP(l, o)"},
        {"$app_f(l, o)", "OBJ_APP_F(l, o)", "OBJ_APP_F(l, o)"},
        {"$newlist(l)", "OBJ_NEWLIST(l)", "OBJ_NEWLIST(l)"},
        {"$clonelist(l)", "OBJ_CLONELIST(l)", "OBJ_CLONELIST(l)"},
        {"$freelist(l)", "OBJ_FREELIST(l)", "OBJ_FREELIST(l)"},
        {"$freeobjs(l)", "OBJ_FREEOBJS(l)", "OBJ_FREEOBJS(l)"},
        {"$freeobjs_f(l)", "OBJ_FREEOBJS_F(l)", "OBJ_FREEOBJS_F(l)"},
        {"$clrlist(l)", "OBJ_CLRLIST(l)", "OBJ_CLRLIST(l)"},
        {"$catlist(l, m)", "OBJ_CATLIST(l, m)", "OBJ_CATLIST(l, m)"},
        {"$find(l, o)", "OBJ_FIND(l, o)", "OBJ_FIND(l, o)"},
        {"$hdl(p)", "OBJ_HDL(p)", "OBJ_HDL(p)"},
        // No call forms: kept for pass 2, or as text.
        {"$meth Draw(Obj obj)", "$meth Draw(Obj obj)", "$meth Draw(Obj obj)"},
        {"a $ b; $unknown(x); $newx(y)", "a $ b; $unknown(x); $newx(y)", "a $ b; $unknown(x); $newx(y)"},
        {"$$", "$$", "$$"},
        {"$", "$", "$"},
    };
    Obj_run_options g2;
    g2.gen.g2 = 1;
    g2.gen.k = 1;
    Obj_run_options plain;
    plain.gen.k = 1;
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.src, 0, plain).output, c.plain) << c.src;
        EXPECT_EQ(run(c.src, 0, g2).output, c.g2) << c.src;
    }
}

// Nested forms are the reason for the rounds: the last case is four calls deep, and the outer ones
// are rewritten first. The loop ends only with a round that reports no change.
TEST_F(Precompile, Pass0RepeatsUntilNothingIsLeft) {
    Obj_run_options o;
    o.gen.k = 1;
    struct Case {
        const char *src, *out;
    } cases[] = {
        {"$ptr($ptr(a, b), c)", "OBJ_PTR(OBJ_PTR(a, b), c)"},
        // The rewrites of one round cancel in length: "$reset(" loses 7
        // characters and the two "$app(" gain 7.
        {"$reset($del(l, o)); $app(l, a); $app(l, b);", "(OBJ_DEL(l, o)); OBJ_APP(l, a); OBJ_APP(l, b);"},
        {"$free($ptr(Circle, $elem(l, $elems(l))))", "OBJ_FREE(OBJ_PTR(Circle, OBJ_ELEM(l, OBJ_NUM(l))))"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.src, 0, o).output, c.out) << c.src;
}

TEST_F(Precompile, Pass0MethodListTags) {
    Obj_run_options o;
    o.gen.z1 = 1;
    o.gen.k = 1;
    // Circle is used twice, once with blanks around it, and gives a single U line, so tags are
    // squeezed and listed once. The $$Draw call is first turned into a $meth form and then yields
    // the M line.
    Obj_run_result r = run("$new(Point, 1, 2); $ptr(Circle, o); $ptype( Circle ); $$Draw(o); $ptr(Point,p)", 0, o);
    EXPECT_EQ(r.output,
              "OBJ_NEW2(Point, 1, 2); OBJ_PTR(Circle, o); OBJ_PTYPE( Circle ); OBJ_METH(Draw, (o)); "
              "OBJ_PTR(Point,p)\n##BEG_INCR_COMP\nM:Draw\nN:Point\nU:Point\nU:Circle\n##END_INCR_COMP\n");
    // Include files get no incremental block.
    o.include = 1;
    r = run("$ptr(Circle, o)", 0, o);
    EXPECT_EQ(r.output, "OBJ_PTR(Circle, o)");
    // $include is marked for incremental translation.
    o.include = 0;
    // With an empty method list the block still has its two frame lines. The blank line before it
    // comes from the newline that end_file writes in front of the block.
    r = run("$include \"a.h\"\n", 0, o);
    EXPECT_EQ(r.output, "%#include \"a.h\"\n\n##BEG_INCR_COMP\n##END_INCR_COMP\n");
}

TEST_F(Precompile, OtherSpecialString) {
    Obj_run_options o;
    o.special = "##";
    o.gen.k = 1;
    // Under another special string "$" is ordinary text, so $ptr(a) stays, and so does a lone "##"
    // that opens no call form.
    EXPECT_EQ(run("##ptr(Circle, o) + $ptr(a) ## x", 0, o).output, "OBJ_PTR(Circle, o) + $ptr(a) ## x");
    EXPECT_EQ(run("##switch(o) ##case(Circle) n=1; ## x", 1, o).output,
              "OBJ_BEGSWITCH(o)\nOBJ_CASE(Circle) n=1; OBJ_ENDSWITCH\nx");
    // Keywords must fit their buffers.
    o.special = "0123456789abc";
    // A special string that the driver refuses gives result 0, so these two calls bypass run(),
    // which would count that as a test failure.
    Obj_run_result r = obj_precompile_text_("x", o);
    EXPECT_EQ(r.result, 0);
    o.special = "";
    r = obj_precompile_text_("x", o);
    EXPECT_EQ(r.result, 0);
}

// ------------------------------------------------------------- -p1 texts

TEST_F(Precompile, Pass1Goldens) {
    struct Case {
        const char *src, *out;
        int16_t g2;
    } cases[] = {
        {"$switch(o) $case(Circle) n=1; $default n=0; $ ",
         "OBJ_BEGSWITCH(o)\nOBJ_CASE(Circle) n=1; OBJ_ENDSWITCH_DEF_BEG\n n=0; OBJ_ENDSWITCH_DEF_END\n", 0},
        {"$switchp(o) $case(Circle) r=op->r; $ ",
         "OBJ_BEGSWITCHP(o, op)\nOBJ_CASE(Circle) r=OBJ_CAST(Circle,op)->r; OBJ_ENDSWITCHP(op)\n", 0},
        {"$switch (o)\n  $case (Circle) a;\n  $case(Square) b;\n$\nnext;",
         "OBJ_BEGSWITCH(o)\nOBJ_CASE(Circle) a;\n  OBJ_CASE(Square) b;\nOBJ_ENDSWITCH\nnext;", 0},
        {"$switchp (obj) $case(Circle) objptr = objp; $default b; $ ",
         "OBJ_BEGSWITCHP(obj, objp)\nOBJ_CASE(Circle) OBJ_CAST(Circle,objp)tr = OBJ_CAST(Circle,objp); "
         "OBJ_ENDSWITCHP_DEF_BEG\n b; OBJ_ENDSWITCHP_DEF_END(objp)\n",
         0},
        {"$switch(o) $case(Circle *) a; $ ", "OBJ_BEGSWITCH(o)\nOBJ_CASE(Circle *) a; OBJ_ENDSWITCH\n", 0},
        {"$switch(o) $case(Circle *) a; $ ", "OBJ_BEGSWITCH(o)\nOBJ_CASE(OB_Circle*) a; OBJ_ENDSWITCH\n", 1},
        {"$switchp(o) $case(Circle) op->r; $case(_OX_0001) op; $ ",
         "OBJ_BEGSWITCHP(o, op)\nOBJ_CASE(OB_Circle) OBJ_CAST(_O_Circle,op)->r; OBJ_CASE(OB__OX_0001) "
         "OBJ_CAST(_OX_0001,op); OBJ_ENDSWITCHP(op)\n",
         1},
        // An "@" of the body becomes the cast as well.
        {"$switchp(o) $case(Circle) f(\"a@b\"); $ ",
         "OBJ_BEGSWITCHP(o, op)\nOBJ_CASE(Circle) f(\"aOBJ_CAST(Circle,op)b\"); OBJ_ENDSWITCHP(op)\n", 0},
        // Not a switch: kept as text.
        {"$switch o $case(Circle) a; $ ", "$switch o $case(Circle) a; $ ", 0},
        {"$switch(o) $case(C) $ptr(C, o); $ ", "$switch(o) $case(C) $ptr(C, o); $ ", 0},
        {"$switch(o) $case(C) a; $", "$switch(o) $case(C) a; $", 0},
        // Comments are not stripped with -p1 alone.
        {"/* $switch */ x;\n", "/* $switch */ x;\n", 0},
    };
    for (const Case &c : cases) {
        Obj_run_options o;
        o.gen.g2 = c.g2;
        Obj_run_result r = run(c.src, 1, o);
        EXPECT_EQ(r.output, c.out) << c.src;
        EXPECT_EQ(r.ok, 1) << c.src;
    }
    Obj_run_options z;
    z.gen.z1 = 1;
    // Only the $switchp cases are entered in the method list: Circle and Sq appear, while Tri of
    // the plain $switch does not. The blanks in "( Sq )" are dropped from the output as well as
    // from the tag.
    Obj_run_result r = run("$switchp(o) $case(Circle) a; $case( Sq ) b; $ $switch(p) $case(Tri) c; $ ", 1, z);
    EXPECT_EQ(r.output,
              "OBJ_BEGSWITCHP(o, op)\nOBJ_CASE(Circle) a; OBJ_CASE(Sq) b; OBJ_ENDSWITCHP(op)\n"
              "OBJ_BEGSWITCH(p)\nOBJ_CASE(Tri) c; OBJ_ENDSWITCH\n"
              "\n##BEG_INCR_COMP\nU:Circle\nU:Sq\n##END_INCR_COMP\n");
}

TEST_F(Precompile, PreparationPass0AndPass1Together) {
    const std::string src = R"K(/* draws every shape */
void DrawAll(Obj l, Obj o)
{
    $begfor(l, o)
        $switchp(o)
        $case(Circle) r = op->r; /* radius */
        $case(Square) s = op->side;
        $default ZEB;
        $
    $endfor(l);
}
)K";
    const std::string expect = R"K(
void DrawAll(Obj l, Obj o)  /*2*/
{  /*3*/
    OBJ_BEGFOR(l, o)  /*4*/
        OBJ_BEGSWITCHP(o, op)
OBJ_CASE(Circle) r = OBJ_CAST(Circle,op)->r;   /*6*/
        OBJ_CASE(Square) s = OBJ_CAST(Square,op)->side;  /*7*/
        OBJ_ENDSWITCHP_DEF_BEG
 ZEB_BREAK(8);  /*8*/
        OBJ_ENDSWITCHP_DEF_END(op)
OBJ_ENDFOR(l);  /*10*/
}  /*11*/
)K";
    Obj_run_options o;
    // The stop after pass 1 needs pass -1. With pass 1 alone the preparation and pass 0 would be
    // skipped, and the $begfor and ZEB forms would remain.
    o.upto = OBJ_UPTO_P1;
    Obj_run_result r = run(src, -1, o);
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(r.output, expect);
}

// --------------------------------------------------------- error reports

TEST_F(Precompile, EveryCommittedRuleReportsItsLine) {
    struct Case {
        const char *src;
        const char *report;
    } cases[] = {
        {"$meth Draw(Obj obj)\n$par int x;\n n=0;\n$ ", "  Line 2: error in $par statement 'int x; n=0;$ '"},
        {"$meth Draw(Obj obj)\n $call obj;\n$ ", "  Line 2: error in $call statement 'obj;$ '"},
        {"$meth Draw(Obj obj)\n $support Circle;\n$ ", "  Line 2: error in $support statement 'Circle;$ '"},
        {"$new Point(int x) a; $free b; $clone c; $\n",
         "  Line 1: error in $new construct ($clone or $free in wrong order?) '$free b; $clone c; $'"},
        {"x;\n$meth Draw Obj obj) $\n", "  Line 2: error in $meth construct 'Obj obj) $'"},
        {"$classes ;\n", "  Line 1: error in $classes construct ';'"},
        {"a;\nb;\n$dat ;x $\n", "  Line 3: error in $dat construct ';x $'"},
        {"$dat Circle : ; int r; $\n", "  Line 1: missing parents in $dat construct '; int r; $'"},
        {"y;\nx = $ptr(a, f(b)+g(x));\n", "  Line 2: missing arguments for $Cmd 'a, f(b)+g(x));'"},
        {"$switch(o) $case x; $\n", "  Line 1: bad arguments for $case 'x; $'"},
        {"$use..win x;\n", "  Line 1: syntax error in $use..Symb; directive '$use..win x;'"},
        {"a;\nb; $foo b;\n", "  Line 2: unmatching $ '$foo b;'"},
        // An error on a last line without a newline names that line.
        {"a;\nb;\nx = $ptr(a, f(b)+g(x));", "  Line 3: missing arguments for $Cmd 'a, f(b)+g(x));'"},
    };
    for (const Case &c : cases) {
        Obj_run_result r = run(c.src, -1);
        EXPECT_EQ(r.ok, 0) << c.src;
        EXPECT_EQ(r.report, c.report) << c.src;
    }
}

TEST_F(Precompile, AnErrorInPass0EndsTheFile) {
    // Both lines are wrong, but only the pass 0 error is reported, because it stops the file
    // before pass 1 parses the $case. The second line shows up merely as the tail of the excerpt.
    Obj_run_result r = run("$ptr(a, f(b)+g(x));\n$switch(o) $case x; $\n", -1);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.report, "  Line 1: missing arguments for $Cmd 'a, f(b)+g(x));$switch(o) $case x; $'");
    // With -p1 alone the pass-1 error is the file's.
    r = run("$switch(o) $case x; $\n", 1);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.report, "  Line 1: bad arguments for $case 'x; $'");
}

TEST_F(Precompile, ErrorWithoutReportBufferStillStopsTheFile) {
    // The driver is called directly here, so the test has to begin and end the run itself. Without
    // the begin step obj_precompile_ returns 0 at once.
    ASSERT_EQ(obj_beg_precompile_("$"), 1);
    char out[1000] = "old";
    Obj_precomp a{};
    a.fname = "x.m";
    a.source = "$ptr(a, f(b)+g(x));\n";
    a.bufsize = 1000;
    a.pass = -1;
    a.upto = -1;
    a.output = out;
    a.outsize = sizeof out;
    a.nlimit = 98;
    // The output, ok and incr start with stale values, so the checks below prove that the driver
    // resets them on the error path too.
    int16_t ok = 7;
    char *incr = out;
    EXPECT_EQ(obj_precompile_(&a, &incr, &ok), 1);
    EXPECT_EQ(ok, 0);
    // obj_file is global and is reset by the next file's begin_file, so the error flag can still
    // be read after the call returns.
    EXPECT_EQ(obj_file.error, 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(incr, nullptr);
    EXPECT_EQ(obj_end_precompile_(), 1);
}

// ------------------------------------------------------- texts and limits

TEST_F(Precompile, HighBytesAndContinuedLinesSurvive) {
    // The literal is split before the "e" because a hex escape takes in as many hex digits as
    // follow, and "\x9Fe" would be one escape. The bytes above 0x7F must not be treated as
    // separators.
    const std::string src =
        "s = \"Gr\xC3\xBC\xC3\x9F"
        "e\"; c = '\xE9'; /* x\n */\xB1;\n"
        "#define TWO(a) \\\n  $ptr(Circle, a)\nint y;\n";
    const std::string expect =
        "s = \"Gr\xC3\xBC\xC3\x9F"
        "e\"; c = '\xE9';   /*1*/ \xB1;  /*2*/\n"
        "#define TWO(a) \\\n  OBJ_PTR(Circle, a)  /*4*/\nint y;  /*5*/\n";
    Obj_run_result r = run(src, 0);
    EXPECT_EQ(r.output, expect);
}

TEST_F(Precompile, TextsAtTheBufferLimitFailTheFile) {
    // Markers, and rewrites that expand, may outgrow the buffer: the file
    // fails with a report and no output, never a cut text.
    Obj_run_options o;
    o.bufsize = 400;
    std::string lines;
    for (int i = 0; i < 40; i++) lines += "a;\n";
    Obj_run_result r = run(lines, -1, o);  // 120 bytes, 400 with markers
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.report.rfind("  Line ", 0), 0u);
    EXPECT_NE(r.report.find("text too long for the buffer size (option -b)"), std::string::npos);

    std::string pars;
    for (int i = 0; i < 30; i++) pars += "@P";  // each becomes OBJ_PAR(objp, P)
    // The 60 bytes of source fit easily, but each "@P" grows to 16 characters, so 30 of them need
    // 480 where 399 and the closing NUL are available.
    r = run(pars, 0, o);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
    // The excerpt starts where the text stopped fitting.
    const std::string head = "  Line 1: text too long for the buffer size (option -b) '";
    ASSERT_EQ(r.report.rfind(head, 0), 0u);
    // The source is short enough for the excerpt to reach its end, so the excerpt must be a tail
    // of pars. Its length is taken from the report, which keeps the test independent of how many
    // rewrites fitted.
    EXPECT_EQ(pars.substr(pars.size() - (r.report.size() - head.size() - 1)) + "'", r.report.substr(head.size()));

    std::string calls;
    for (int i = 0; i < 30; i++) calls += "$typeval(Circ);";
    o.gen.g2 = 1;
    r = run(calls, 0, o);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");

    // Just below the limit it fits.
    o.gen.g2 = 0;
    o.bufsize = 1000;
    r = run(calls, 0, o);
    EXPECT_EQ(r.ok, 1);
    // Thirty calls of 16 characters give 480, well within 1000. Nothing is added for a line
    // comment, as the source has no newline.
    EXPECT_EQ(r.output.size(), 30 * std::string("OBJ_ENUM_(Circ);").size());

    // A source longer than the buffer.
    o.bufsize = 100;
    // The length check in prepare comes before the test whether pass 0 runs, so it also holds for
    // -p1 alone.
    r = run(std::string(150, 'x'), 1, o);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
}

TEST_F(Precompile, ManyBlocksAreNotCut) {
    // A repetition holds at most 32000 blocks; a text of more fails
    // instead of losing what the parse did not reach.
    Obj_run_options o;
    o.gen.k = 1;
    Obj_run_result r = run(std::string(31000, '$'), 0, o);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, std::string(31000, '$'));
    // At 40000 bytes the text fits the default buffer of 65000, so this is not a full buffer. The
    // top rule stops at its block limit, and the driver reports the text left over with the same
    // "too long" code.
    r = run(std::string(40000, '$'), 0, o);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.report.rfind("  Line 1: text too long for the buffer size (option -b) '$$$", 0), 0u);
}

TEST_F(Precompile, DeepParenthesesAreTheFilesError) {
    // The matcher refuses this text, and deep_nesting then finds the place where the depth passes
    // 500, which makes it an error of the file with result 1. The parenthesis of $ptr counts as
    // the first level, so the excerpt begins inside the long run and shows nothing but
    // parentheses.
    std::string deep = "x;\ny = $ptr(" + std::string(5000, '(') + "a" + std::string(5000, ')') + ");\n";
    Obj_run_result r = run(deep, 0);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.report, "  Line 2: parentheses nested too deeply '" + std::string(79, '(') + "'");
    // Deep but parsable nesting stays a normal text.
    std::string fine = "$ptr(" + std::string(100, '(') + "a" + std::string(100, ')') + ")";
    Obj_run_options o;
    o.gen.k = 1;
    // substr(4) removes "$ptr", so the 101 levels of parentheses must come through unchanged.
    EXPECT_EQ(run(fine, 0, o).output, "OBJ_PTR" + fine.substr(4));
}

TEST_F(Precompile, EmptySource) {
    // An empty text is never parsed: the rounds of passes 0 and 1 end before their first parse,
    // and pass 2 returns early. With -p2 too the result is therefore an empty output and not an
    // error.
    for (int16_t pass : {-1, 0, 1, 2}) {
        Obj_run_result r = run("", pass);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.output, "");
    }
}

}  // namespace
