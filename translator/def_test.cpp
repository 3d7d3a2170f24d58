// The parser engine: constructors and their limits, compiling, matching
// (mini-grammars x texts -> consumed length, entries, first error), the
// -b/-b+ listings and the session walk.
#include "def.h"

#include <functional>
#include <string>
#include <vector>

#include "dbg.h"
#include "def_class.h"
#include "kalmic_testing.h"
#include "tab.h"

namespace {

using kalmic::testing::read_file;

// Heads the log once something has been written to it; the listing tests compare what follows.
const std::string kBanner = " ******** DBGOUT ********\n";

class DefTest : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(dbg__init(), 1);
        ASSERT_EQ(tab_init_(), 1);
        tab__blocklimit(32768);
    }
    // Gives the tables back, so that the leak check sees only the engine.
    void TearDown() override {
        tab_uninit_();
        TempDirTest::TearDown();
    }
    std::string log() const { return read_file(path("dbgout.txt")); }
    // Searches all that the test has logged so far, so a message from an earlier call in the same
    // test also counts as found.
    bool logged(const std::string &msg) const { return log().find(msg) != std::string::npos; }
};

// "depth:name" of every entry, blank-separated, in stack order.
std::string entries_of(const Def_stack &st) {
    std::string out;
    auto *e = (Def_entry *)bas__lock(st.mem);
    for (int32_t i = 0; i < st.count; ++i) {
        if (!out.empty()) out += ' ';
        out += std::to_string(e[i].depth) + ":" + e[i].rule->name;
    }
    bas__unlock(st.mem);
    return out;
}

using Grammar = std::function<bool(Def_tabs)>;

// Stops at the first constructor that refuses, because the grammars chain their calls with &&. A
// grammar that builds but names an unknown rule fails in def_newcode_ instead.
bool compile(const Grammar &g, Def_set *set) {
    Def_tabs tabs;
    if (!def_new_("tst", &tabs) || !g(tabs)) return false;
    uint32_t sizes;
    def_make_sizes_(500, 50, &sizes);
    return def_newcode_(tabs, sizes, set) == 1;
}

// Statements "a+b;" with commit positions; All also steps over bad
// characters one at a time, so that a run can meet several errors.
bool g_stmt(Def_tabs t, int16_t commit_sum, int16_t commit_stmt) {
    // The order of the calls matters: a sequence, repetition or list of alternatives finds just
    // the names defined before it. The last argument of a constructor hides the rule; Num is
    // hidden, so the digits inside it leave no entries either, although D itself is visible.
    return def_range_(t, "L", 1, 'a', 'z', 1) && def_range_(t, "D", 2, '0', '9', 0) &&
           def_orchar_(t, "SP", 3, " \t", 1) && def_rep_(t, "Word", 10, "L", 1, 100, 0) &&
           def_rep_(t, "Num", 11, "D", 1, 5, 1) && def_rep_(t, "S", 12, "SP", 1, 100, 1) &&
           def_or_(t, "Item", 13, "Word Num", 0) && def_equchar_(t, "PLUS", 14, '+', 1) &&
           def_equchar_(t, "SEMI", 15, ';', 1) &&
           def_seq_(t, "Sum", 20, "Item [S] PLUS [S] Item", commit_sum, 0) &&
           def_seq_(t, "Stmt", 21, "Sum [S] SEMI [S]", commit_stmt, 0) &&
           def_rep_(t, "Prog", 22, "Stmt", 1, 100, 0) && def_char_(t, "CH", 23, 1) &&
           def_or_(t, "Line", 24, "Stmt CH", 0) && def_rep_(t, "All", 25, "Line", 1, 1000, 0);
}

// Left recursion through a reference: E = E '+' A / A.
bool g_leftrec(Def_tabs t) {
    // E must be a reference, since Sx is defined further down and a reference may name a later
    // rule. On "a+b" the path E, Sx, P comes back to E at the same character, which fails there;
    // Sx then takes A, and the run consumes 1 character.
    return def_rec_(t, "E", 1, "Sx", 0) && def_range_(t, "A", 2, 'a', 'z', 0) &&
           def_equchar_(t, "PLUS", 3, '+', 1) && def_seq_(t, "P", 4, "E PLUS A", 0, 0) &&
           def_or_(t, "Sx", 5, "P A", 0);
}

// Nested groups as the translator's expressions are written: a group is
// tried as a list first and, when that fails, as one expression, so
// without kept results every level doubles the work. Unlike the
// translator's grammar the inner rules are visible here, so that kept
// results have entries to replay.
bool g_expr(Def_tabs t) {
    // Esym is a run of characters other than "(),", built from the negation !Esep. On "(a)" the
    // list form E1 fails for want of a comma, then E2 matches the same Expr again at the same
    // place, which is where a kept result is replayed.
    return def_orchar_(t, "Esep", 1, "(),", 1) && def_char_(t, "CH", 2, 1) &&
           def_not_(t, "!Esep", 3, "CH", "Esep", 1) && def_rep_(t, "Esym", 4, "!Esep", 1, 32000, 0) &&
           def_rec_(t, "Expr", 5, "_Expr", 0) && def_equchar_(t, "OP", 6, '(', 1) &&
           def_equchar_(t, "CL", 7, ')', 1) && def_equchar_(t, "KOMMA", 8, ',', 1) &&
           def_seq_(t, "Ek", 9, "Expr KOMMA", 0, 0) && def_rep_(t, "Eks", 10, "Ek", 1, 32000, 0) &&
           def_seq_(t, "Elist", 11, "Eks Expr", 0, 0) &&
           def_seq_(t, "E1", 12, "[Esym] OP Elist CL [Esym]", 0, 0) &&
           def_seq_(t, "E2", 13, "[Esym] OP Expr CL [Esym]", 0, 0) && def_seq_(t, "E3", 14, "Esym", 0, 0) &&
           def_or_(t, "_Expr", 15, "E1 E2 E3", 0) && def_seq_(t, "Top", 16, "Expr", 1, 0);
}

// One rule of each leaf kind, selected by a switch.
const char *kKeyword = "$new";
bool g_kinds(Def_tabs t) {
    // The switch value 2 selects Any, because indexes 0 and 1 belong to the built-in rules. Tail
    // covers the words from index 1 to the end of the table (-1), so of "new newlist list" it
    // leaves out "new". Tok must come first, as it is what fills that table.
    return def_char_(t, "Any", 1, 0) && def_equchar_(t, "X", 2, 'x', 0) && def_range_(t, "Hi", 3, 0x80, 0xFF, 0) &&
           def_orchar_(t, "Vowel", 4, "aeiou", 0) && def_notstr_(t, "NoStar", 5, "*/", 0) &&
           def_notchars_(t, "ToSemi", 6, ';', 0) && def_str_(t, "Kw", 7, kKeyword, 0) &&
           def_tokens_(t, "Tok", 8, "new newlist list", 0) && def_token_(t, "Tail", 9, 0, 0, t.strs, 1, -1, 0) &&
           def_rep_(t, "Runs", 10, "NoStar", 1, 32000, 0) &&
           def_switch_(t, "Top", 11, "Any X Hi Vowel Runs ToSemi Kw Tok Tail", 2, 0) &&
           def_not_(t, "Cons", 12, "Any", "Vowel", 0) && def_seq_(t, "Opt", 13, "[X] [Vowel]", 0, 0) &&
           def_rep_(t, "Many", 14, "X", 0, 3, 0) && def_rep_(t, "Zero", 15, "X", 0, 0, 0) &&
           def_equchar_(t, "Nul", 16, 0, 0) && def_range_(t, "All", 17, 0, 0xFF, 0) &&
           def_rep_(t, "Nuls", 18, "Nul", 0, 5, 0) && def_seq_(t, "XV", 19, "X Vowel", 1, 0) &&
           def_seq_(t, "KwX", 20, "Kw X", 2, 0);
}

// One run and what it must leave behind. The error code is compared just when errpos is not -1.
struct RunCase {
    const char *what;
    Grammar grammar;
    const char *top;
    std::string text;
    int32_t len;
    std::string entries;
    int32_t errpos;  // -1: none
    int16_t errcode;
};

std::vector<RunCase> run_cases() {
    // Builds a grammar with its two commit positions. They are captured by value, since the
    // returned function is called long after this lambda's parameters are gone.
    auto stmt = [](int16_t a, int16_t b) { return [=](Def_tabs t) { return g_stmt(t, a, b); }; };
    // A commit position counts the elements of a sequence from 1, and 0 turns recording off. For
    // "a + ;" with commit 3 in Sum, PLUS is element 3 and matches at offset 2; the last Item then
    // fails at offset 4, so the error is 4 with rule number 20. With commit 2 in Stmt, "a+b x"
    // fails at SEMI, offset 4, with number 21.
    return {
        {"empty text matches nothing", stmt(3, 2), "Prog", "", 0, "", -1, 0},
        {"hidden rules leave no entries, their contents neither", stmt(3, 2), "Prog", "ab+1;", 5,
         "5:Word 4:Item 4:Item 3:Sum 2:Stmt 1:Prog 0:Prog", -1, 0},
        {"separators and a second statement", stmt(3, 2), "Prog", "a + bc ;x+y;", 12,
         "5:Word 4:Item 5:Word 4:Item 3:Sum 2:Stmt 5:Word 4:Item 5:Word 4:Item 3:Sum 2:Stmt 1:Prog 0:Prog", -1, 0},
        {"commit 3: failure after the commit is an error", stmt(3, 0), "Prog", "a + ;", 0, "", 4, 20},
        {"commit 0 records nothing", stmt(0, 0), "Prog", "a + ;", 0, "", -1, 0},
        {"commit 1 records a failing first element", stmt(1, 0), "Prog", "+", 0, "", 0, 20},
        {"commit 2 after the first element", stmt(0, 2), "Prog", "a+b x", 0, "", 4, 21},
        {"only the first error is kept", stmt(3, 2), "All", "a+b;c+;d+;", 10,
         "6:Word 5:Item 6:Word 5:Item 4:Sum 3:Stmt 2:Line 2:Line 2:Line 2:Line 2:Line 2:Line 2:Line 1:All 0:All",
         6, 20},
        {"a rule that refers to itself at the same place stops", g_leftrec, "E", "a+b", 1, "3:A 2:Sx 1:E 0:E", -1,
         0},
        {"a group retried as the next alternative", g_expr, "Top", "(a)", 3,
         "8:Esym 7:E3 6:_Expr 5:Expr 4:E2 3:_Expr 2:Expr 1:Top 0:Top", -1, 0},
        {"switch runs its selected index", g_kinds, "Top", "x", 1, "2:Any 1:Top 0:Top", -1, 0},
        {"any character stops at the end", g_kinds, "Any", "", 0, "", -1, 0},
        {"one given character", g_kinds, "X", "xy", 1, "1:X 0:X", -1, 0},
        {"range compares unsigned", g_kinds, "Hi", "\xC0", 1, "1:Hi 0:Hi", -1, 0},
        {"range below", g_kinds, "Hi", "\x7F", 0, "", -1, 0},
        {"one of several characters", g_kinds, "Vowel", "e", 1, "1:Vowel 0:Vowel", -1, 0},
        {"one of several: not the end", g_kinds, "Vowel", "", 0, "", -1, 0},
        {"no start of a string: stops before it", g_kinds, "Runs", "ab*/c", 2, "2:NoStar 2:NoStar 1:Runs 0:Runs",
         -1, 0},
        {"no start of a string: a lone star passes", g_kinds, "Runs", "*a", 2, "2:NoStar 2:NoStar 1:Runs 0:Runs",
         -1, 0},
        {"run up to a character", g_kinds, "ToSemi", "ab;c", 2, "1:ToSemi 0:ToSemi", -1, 0},
        {"run up to a character: none at its start", g_kinds, "ToSemi", ";c", 0, "", -1, 0},
        {"run up to a character: to the end", g_kinds, "ToSemi", "abc", 3, "1:ToSemi 0:ToSemi", -1, 0},
        {"fixed string", g_kinds, "Kw", "$newer", 4, "1:Kw 0:Kw", -1, 0},
        {"fixed string: partial", g_kinds, "Kw", "$ne", 0, "", -1, 0},
        {"token list: the first word that is a prefix wins", g_kinds, "Tok", "newlist", 3, "1:Tok 0:Tok", -1, 0},
        {"token range to the end of the table", g_kinds, "Tail", "list", 4, "1:Tail 0:Tail", -1, 0},
        {"token range: words before the range are not tried", g_kinds, "Tail", "new(", 0, "", -1, 0},
        {"negation", g_kinds, "Cons", "b", 1, "2:Any 1:Cons 0:Cons", -1, 0},
        {"negation refuses", g_kinds, "Cons", "a", 0, "", -1, 0},
        {"optional elements that all match nothing: no match", g_kinds, "Opt", "z", 0, "", -1, 0},
        {"one optional element", g_kinds, "Opt", "a", 1, "2:Vowel 1:Opt 0:Opt", -1, 0},
        {"repetition stops at its maximum", g_kinds, "Many", "xxxxx", 3, "2:X 2:X 2:X 1:Many 0:Many", -1, 0},
        {"repetition with minimum 0 that matches nothing", g_kinds, "Many", "y", 0, "", -1, 0},
        {"repetition with maximum 0", g_kinds, "Zero", "x", 0, "", -1, 0},
        {"the terminator is no character of a rule", g_kinds, "Nuls", "", 0, "", -1, 0},
        {"the terminator is not in a full range", g_kinds, "All", "", 0, "", -1, 0},
        {"commit 1: a first element that fails at its first character", g_kinds, "XV", "a", 0, "", 0, 19},
        {"commit 1: the first element matches, the second fails", g_kinds, "XV", "xb", 0, "", 1, 19},
        {"a string that fails after its first character", g_kinds, "KwX", "$nex", 0, "", -1, 0},
        {"a string, then a character", g_kinds, "KwX", "$newx", 5, "2:Kw 2:X 1:KwX 0:KwX", -1, 0},
    };
}

class DefRunTest : public DefTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DefRunTest, ConsumedLengthEntriesAndError) {
    // The case outlives the run, which matters because the error position is a pointer into its
    // text.
    const RunCase &c = GetParam();
    Def_set set;
    ASSERT_TRUE(compile(c.grammar, &set)) << log();
    Def_stack st;
    // Returns 1 even when the text does not match: a failed match is a result of length 0, not a
    // failed run.
    ASSERT_EQ(def_new_stack_(&set, c.top, c.text.c_str(), &st), 1) << log();
    EXPECT_EQ(def_stack_len_(&st), c.len);
    EXPECT_EQ(entries_of(st), c.entries);
    if (c.errpos < 0) {
        EXPECT_EQ(def_stack_errpos_(&st), nullptr);
    } else {
        ASSERT_NE(def_stack_errpos_(&st), nullptr);
        // The error position is a pointer into the text, so subtracting the start gives the offset
        // the case lists.
        EXPECT_EQ(def_stack_errpos_(&st) - c.text.c_str(), c.errpos);
        EXPECT_EQ(def_stack_errcode_(&st), c.errcode);
    }
    EXPECT_EQ(def_free_stack_(&st), 1);
    EXPECT_EQ(def_free_(&set), 1);
    // A syntax error is handed back through the stack and leaves no line in the log.
    EXPECT_EQ(log(), "") << "nothing is logged by a run";
}

INSTANTIATE_TEST_SUITE_P(Cases, DefRunTest, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase> &i) {
                             // Test names may hold just letters, digits and underscores, so the
                             // index is used and not the description, which has blanks.
                             return "case" + std::to_string(i.index);
                         });

TEST_F(DefTest, TopRuleEntriesCoverTheConsumedText) {
    Def_set set;
    ASSERT_TRUE(compile([](Def_tabs t) { return g_stmt(t, 3, 2); }, &set));
    Def_stack st;
    // The statement takes trailing blanks through its last [S], so the two blanks at offsets 9 and
    // 10 are consumed and the match ends at 11, before "rest".
    const char *text = "a+b; c+d;  rest";
    ASSERT_EQ(def_run_(&set, "Prog", text, &st), 1);
    EXPECT_EQ(st.len, 11);
    auto *e = (Def_entry *)bas__lock(st.mem);
    ASSERT_GE(st.count, 2);
    EXPECT_EQ(e[st.count - 2].depth, 1);
    EXPECT_EQ(e[st.count - 1].depth, 0);
    // The top rule is recorded twice, at depth 1 and then at depth 0, and both entries span the
    // whole match.
    for (int i : {2, 1}) {
        EXPECT_EQ(e[st.count - i].text, text);
        EXPECT_EQ(e[st.count - i].len, 11);
        EXPECT_STREQ(e[st.count - i].rule->name, "Prog");
    }
    // The depth counts hidden rules too: L leaves no entry but still makes the sixth level.
    EXPECT_EQ(st.maxdepth, 6);  // Prog, Stmt, Sum, Item, Word, L
    bas__unlock(st.mem);
    def_free_stack_(&st);
    def_free_(&set);
}

// The hidden rule W suppresses its own entry at depth 1 and those of the visible L inside it,
// while depth 0 is recorded regardless. A session needs an entry at depth 1 and must refuse this
// result.
TEST_F(DefTest, HiddenTopRuleKeepsOnlyTheDepthZeroEntry) {
    Def_set set;
    ASSERT_TRUE(compile(
        [](Def_tabs t) { return def_range_(t, "L", 1, 'a', 'z', 0) && def_rep_(t, "W", 2, "L", 1, 9, 1); }, &set));
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "W", "abc", &st), 1);
    EXPECT_EQ(entries_of(st), "0:W");
    Def_session s;
    EXPECT_EQ(def_new_session_(set, st, "abc", &s), 0);
    EXPECT_TRUE(logged("result has no root entry!"));
    def_free_stack_(&st);
    def_free_(&set);
}

// The matcher's shortcuts (kept results of references, one-character
// rules decided by a table) must not change what a run records: with the
// trace option (-b+) every rule is matched in full, so both must agree.
TEST_F(DefTest, ShortcutsRecordWhatFullMatchingWould) {
    // Keeps the text, the set and both results of one case together, since the two runs must use
    // the same set and the same text buffer.
    struct Run {
        RunCase c;
        Def_set set;
        Def_stack fast, slow;
    };
    std::vector<Run> runs;
    // The list is filled completely before the first run. A later push_back could move the
    // strings, and the results hold pointers into them. The extra group texts carry dummy
    // expectations, because here the two runs are compared with each other.
    for (const RunCase &c : run_cases()) runs.push_back({c, {}, {}, {}});
    for (const char *text : {"f((a,b),g(c))x", "((((a))))", "(a,(b,(c,d)),e)y", "((a)(b))", "(((a,)", "x(a,b)y,"})
        runs.push_back({{"groups", g_expr, "Top", text, 0, "", -1, 0}, {}, {}, {}});
    for (Run &r : runs) {
        ASSERT_TRUE(compile(r.c.grammar, &r.set));
        ASSERT_EQ(def_run_(&r.set, r.c.top, r.c.text.c_str(), &r.fast), 1);
    }
    // The trace option is global, so the fast runs have to be finished before it is switched on.
    dbg__diag(2, 32);
    for (Run &r : runs) ASSERT_EQ(def_run_(&r.set, r.c.top, r.c.text.c_str(), &r.slow), 1);
    for (Run &r : runs) {
        EXPECT_EQ(r.fast.len, r.slow.len) << r.c.what << ": " << r.c.text;
        EXPECT_EQ(r.fast.maxdepth, r.slow.maxdepth) << r.c.what << ": " << r.c.text;
        EXPECT_EQ(entries_of(r.fast), entries_of(r.slow)) << r.c.what << ": " << r.c.text;
        // Comparing the raw pointers works because both runs read the same buffer.
        EXPECT_EQ(r.fast.errpos, r.slow.errpos) << r.c.what << ": " << r.c.text;
        EXPECT_EQ(r.fast.errcode, r.slow.errcode) << r.c.what << ": " << r.c.text;
        def_free_stack_(&r.fast);
        def_free_stack_(&r.slow);
        def_free_(&r.set);
    }
}

TEST_F(DefTest, NestedGroupsCostLinearTime) {
    Def_set set;
    ASSERT_TRUE(compile(g_expr, &set));
    // 300 groups around one letter, each tried first as a list and then as an expression. Doubling
    // at each level would mean 2^300 attempts, so the test checks the time simply by finishing.
    std::string text = std::string(300, '(') + "a" + std::string(300, ')');
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "Top", text.c_str(), &st), 1);
    EXPECT_EQ(st.len, (int32_t)text.size());
    def_free_stack_(&st);
    def_free_(&set);
}

// When the kept results reach their bound they start over: a group met
// after that is still matched in linear time, with the same entries.
TEST_F(DefTest, NestedGroupsAfterTheBoundOfKeptResults) {
    Def_set set;
    ASSERT_TRUE(compile(g_expr, &set));
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "(a),";
    // One outer group holds 1000 small groups, each followed by a comma, and then the 300-fold
    // nest as the last list element. Its closing run has 301 brackets, the last one for the outer
    // group.
    text = "(" + text + std::string(300, '(') + "a" + std::string(301, ')');
    Def_stack full;
    // The reference result is taken before the limit is lowered, and both runs must record the
    // same entries.
    ASSERT_EQ(def_run_(&set, "Top", text.c_str(), &full), 1);
    def_memo_limits_(0, 1024);
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "Top", text.c_str(), &st), 1);
    def_memo_limits_(0, 0);
    EXPECT_EQ(st.len, (int32_t)text.size());
    EXPECT_EQ(st.maxdepth, full.maxdepth);
    EXPECT_EQ(entries_of(st), entries_of(full));
    def_free_stack_(&st);
    def_free_stack_(&full);
    def_free_(&set);
}

TEST_F(DefTest, TooDeepNestingFailsTheRunCleanly) {
    Def_set set;
    ASSERT_TRUE(compile(g_expr, &set));
    // Unlike the 300 levels of the linear-time test, 20000 levels go past the depth the engine
    // allows, so the run must return 0 instead of exhausting the call stack.
    std::string text = std::string(20000, '(') + "a" + std::string(20000, ')');
    Def_stack st;
    EXPECT_EQ(def_new_stack_(&set, "Top", text.c_str(), &st), 0);
    EXPECT_TRUE(logged("] rule nesting too deep!\n"));
    // Each caller on the way out adds a line under its own name with an empty message, so the log
    // shows the path of the failure from def_run_ up to def_new_stack_.
    EXPECT_TRUE(logged(", def_run_] \n"));
    EXPECT_TRUE(logged(", def_new_stack_] \n"));
    // The set is still usable: every reference was restored.
    ASSERT_EQ(def_run_(&set, "Top", "(a)", &st), 1);
    EXPECT_EQ(st.len, 3);
    def_free_stack_(&st);
    def_free_(&set);
}

TEST_F(DefTest, SwitchThatSelectsItselfFailsTheRunCleanly) {
    Def_set set;
    ASSERT_TRUE(
        compile([](Def_tabs t) { return def_char_(t, "A", 1, 0) && def_switch_(t, "Sw", 2, "A", 3, 0); }, &set));
    Def_stack st;
    EXPECT_EQ(def_run_(&set, "Sw", "a", &st), 0);
    EXPECT_TRUE(logged("] rule nesting too deep!\n"));
    // The selection can be changed in a compiled set: the same set now selects A and matches.
    ASSERT_EQ(def_set_switch_(&set, "Sw", 2), 1);
    ASSERT_EQ(def_run_(&set, "Sw", "a", &st), 1);
    EXPECT_EQ(entries_of(st), "2:A 1:Sw 0:Sw");
    def_free_stack_(&st);
    def_free_(&set);
}

TEST_F(DefTest, RunFailures) {
    Def_set set;
    ASSERT_TRUE(compile(g_leftrec, &set));
    Def_stack st;
    EXPECT_EQ(def_run_(&set, "Nope", "a", &st), 0);
    EXPECT_TRUE(logged(", def_run_] symbol not found!\n"));
    // Makes the next allocation fail, and just that one: the run after it has to succeed with the
    // same set.
    bas__fail_next_allocs(1);
    EXPECT_EQ(def_run_(&set, "E", "a", &st), 0);
    EXPECT_TRUE(logged(", def_run_] allocmem() for tokentab failed!\n"));
    ASSERT_EQ(def_run_(&set, "E", "a", &st), 1);
    def_free_stack_(&st);
    def_free_(&set);
}

// The internal steps called on their own: a token range reads the words
// of its own set, matching and enlarging need a run in progress.
TEST_F(DefTest, InternalStepsOutsideARun) {
    Def_set a, b;
    ASSERT_TRUE(compile([](Def_tabs t) { return def_tokens_(t, "T", 1, "aa bb", 0); }, &a));
    ASSERT_TRUE(compile(
        [](Def_tabs t) { return def_tokens_(t, "Pad", 1, "q", 0) && def_tokens_(t, "T", 2, "x y z", 0); }, &b));
    // A complete run over set a comes first. The token check on set b afterwards must still read
    // b's words and not those of the last run.
    Def_stack st;
    ASSERT_EQ(def_run_(&a, "T", "bb", &st), 1);
    EXPECT_EQ(st.len, 2);
    def_free_stack_(&st);
    // Index 3 is T, after the two built-in rules and Pad.
    const Def_rule *tok = (const Def_rule *)b.rulespool.entries[3];
    ASSERT_EQ(tok->kind, DEF_TOKEN);
    Tab_enr word = -1;
    int32_t len = 0;
    EXPECT_EQ(def_check_token_(tok, "z", &word, &len), 1);
    // The word index counts from the start of the string table: q is 0, x 1, y 2 and z 3, although
    // z is the third word of T itself.
    EXPECT_EQ(word, 3);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(log(), "");
    // The run on set a has ended, so there is no result stack to write to. Both steps must notice
    // that and return 0.
    EXPECT_EQ(def__run(tok, "z", 0), 0);
    EXPECT_TRUE(logged(", def__run] no run in progress!\n"));
    EXPECT_EQ(def_resize_(), 0);
    EXPECT_TRUE(logged(", def_resize_] no run in progress!\n"));
    def_free_(&a);
    def_free_(&b);
}

TEST_F(DefTest, ResultStackGrowsFromTinySizes) {
    Def_tabs t;
    ASSERT_EQ(def_new_("tst", &t), 1);
    ASSERT_TRUE(g_stmt(t, 3, 2));
    uint32_t sizes;
    // The two sizes are packed into one 32-bit value with 16 bits for each, which is why 1 and 1
    // give 0x00010001.
    def_make_sizes_(1, 1, &sizes);
    EXPECT_EQ(sizes, 0x00010001u);
    Def_set set;
    ASSERT_EQ(def_newcode_(t, sizes, &set), 1);
    // One entry at the start and one more per growth step, so storing the 602 entries makes the
    // stack grow again and again.
    EXPECT_EQ(set.initsize, 1);
    EXPECT_EQ(set.growth, 1);
    std::string text;
    for (int i = 0; i < 100; ++i) text += "ab+c; ";
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "Prog", text.c_str(), &st), 1);
    EXPECT_EQ(st.len, 600);
    // Each "ab+c; " leaves six entries: Word and Item for both sides, then Sum and Stmt. The two
    // entries of Prog are added once, which gives 602.
    EXPECT_EQ(st.count, 100 * 6 + 2);
    def_free_stack_(&st);
    def_free_(&set);
}

TEST_F(DefTest, SwitchSelection) {
    Def_set set;
    ASSERT_TRUE(compile(g_kinds, &set));
    Def_stack st;
    // Index 5 is "Vowel" (two built-in rules come first).
    ASSERT_EQ(def_set_switch_(&set, "Top", 5), 1);
    ASSERT_EQ(def_run_(&set, "Top", "ox", &st), 1);
    EXPECT_EQ(entries_of(st), "2:Vowel 1:Top 0:Top");
    def_free_stack_(&st);
    // An index outside the table never matches.
    ASSERT_EQ(def_set_switch_(&set, "Top", 999), 1);
    ASSERT_EQ(def_run_(&set, "Top", "ox", &st), 1);
    EXPECT_EQ(st.len, 0);
    def_free_stack_(&st);
    EXPECT_EQ(def_set_switch_(&set, "Top", 0), 0);
    EXPECT_TRUE(logged(", def_set_switch_] switch_val = 0\n"));
    // Any exists, but it is no switch, and the setter reports it just like an unknown name.
    EXPECT_EQ(def_set_switch_(&set, "Any", 3), 0);
    EXPECT_TRUE(logged(", def_set_switch_] symbol not found\n"));
    EXPECT_EQ(def_set_switch_(&set, nullptr, 3), 0);
    // The result is the index in the pool and not the rule number: Top has number 11 but is the
    // eleventh rule after two built-in ones, so its index is 12.
    EXPECT_EQ(def_find_rule_(set.rulespool.entries, (Tab_enr)set.rulespool.count, "Top"), 12);
    EXPECT_EQ(def_find_rule_(set.rulespool.entries, (Tab_enr)set.rulespool.count, "top"), -1);
    def_free_(&set);
}

TEST_F(DefTest, FixedStringIsReadAtEveryRun) {
    // Static, so that the grammar function can use it without a capture and the pointer given to
    // def_str_ stays valid through all runs.
    static char kw[8] = "$new";
    Def_set set;
    ASSERT_TRUE(compile([](Def_tabs t) { return def_str_(t, "K", 1, kw, 0); }, &set));
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "K", "##new", &st), 1);
    EXPECT_EQ(st.len, 0);
    def_free_stack_(&st);
    // The new string differs in its first character too, so a choice by first character fixed at
    // compile time would wrongly reject this run.
    strcpy(kw, "##new");
    ASSERT_EQ(def_run_(&set, "K", "##new", &st), 1);
    EXPECT_EQ(st.len, 5);
    def_free_stack_(&st);
    kw[0] = 0;
    ASSERT_EQ(def_run_(&set, "K", "##new", &st), 1);
    EXPECT_EQ(st.len, 0) << "an empty string never matches";
    def_free_stack_(&st);
    def_free_(&set);
}

// ---- constructors and compiling -----------------------------------------

const Def_rec *rec_at(Def_tabs t, Tab_enr i) { return (const Def_rec *)tab__elem(t.defs, i); }

TEST_F(DefTest, NewSetHasTheTwoBuiltInRules) {
    Def_tabs t;
    ASSERT_EQ(def_new_("unused", &t), 1);
    Tab_enr n = 0;
    ASSERT_EQ(tab_elems_(t.defs, &n), 1);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(rec_at(t, 0)->name, "_def_kill_0_");
    // The built-in rules hold indexes 0 and 1 in each new set, which is why a grammar's own first
    // rule has index 2 throughout these tests.
    EXPECT_EQ(rec_at(t, 0)->no, -2);
    EXPECT_STREQ(rec_at(t, 1)->name, "_def_kill_noenr_");
    EXPECT_EQ(rec_at(t, 1)->no, -3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rec_at(t, i)->kind, DEF_CHAR);
        EXPECT_EQ(rec_at(t, i)->hide, 1);
    }
    Tab_info info;
    ASSERT_EQ(tab_info_(t.strs, &info), 1);
    EXPECT_EQ(info.bytes, 32);
    EXPECT_EQ(info.growage, 16);
}

TEST_F(DefTest, RuleTextsAreSplitAsWritten) {
    Def_tabs t;
    ASSERT_EQ(def_new_("tst", &t), 1);
    // In a sequence the opening bracket stays on the name as the mark of an optional element, and
    // the closing one is dropped. In a list of alternatives brackets are ordinary characters.
    ASSERT_EQ(def_seq_(t, "E1", 86, "[Esym] OP Elist CL [Esym]", 0, 1), 1);
    ASSERT_EQ(def_or_(t, "Alt", 1, "[Esym] OP", 0), 1);
    // A single blank separates names, so the second of two blanks becomes part of the next name,
    // while a blank at the end adds no empty name.
    ASSERT_EQ(def_seq_(t, "Two", 2, "A  B ", 0, 0), 1);
    // Rule names and the names in a rule text are both cut to 20 characters, so the two still
    // agree after the cut.
    ASSERT_EQ(def_seq_(t, "AVeryLongRuleNameOf25Chars", 3, "AVeryLongRuleNameOf25Chars_x", 0, 0), 1);
    struct {
        Tab_enr idx;
        std::vector<std::string> names;
    } expect[] = {{2, {"[Esym", "OP", "Elist", "CL", "[Esym"}},
                  {3, {"[Esym]", "OP"}},
                  {4, {"A", " B"}},
                  {5, {"AVeryLongRuleNameOf2"}}};
    for (auto &e : expect) {
        const Def_rec *r = rec_at(t, e.idx);
        ASSERT_EQ(r->v.list.count, (int16_t)e.names.size()) << e.idx;
        for (size_t k = 0; k < e.names.size(); ++k) EXPECT_EQ(r->v.list.names[k], e.names[k]);
    }
    EXPECT_STREQ(rec_at(t, 5)->name, "AVeryLongRuleNameOf2");
}

// A constructor call that must return 0, with a part of the message it has to log.
struct RefuseCase {
    const char *what;
    std::function<int16_t(Def_tabs)> call;
    std::string message;
};

TEST_F(DefTest, ConstructorLimits) {
    std::string names33;
    for (int i = 0; i < 33; ++i) names33 += "n" + std::to_string(i) + " ";
    const RefuseCase cases[] = {
        {"rule text of 704", [](Def_tabs t) { return def_seq_(t, "S", 1, std::string(704, 'a').c_str(), 0, 0); },
         "] str is to long!\n"},
        {"alternatives of 704", [](Def_tabs t) { return def_or_(t, "S", 1, std::string(704, 'a').c_str(), 0); },
         "] str is to long!\n"},
        {"word list of 1024", [](Def_tabs t) { return def_tokens_(t, "T", 1, std::string(1024, 'a').c_str(), 0); },
         "] str is to long!\n"},
        {"word of 20", [](Def_tabs t) { return def_tokens_(t, "T", 1, "ok abcdefghijklmnopqrst", 0); },
         ", def_strtab_app_] str 'abcdefghijklmnopqrst' is too long!\n"},
        {"33 characters, kind 9",
         [](Def_tabs t) { return def_orchar_(t, "O", 1, std::string(33, 'a').c_str(), 0); },
         "] values is to long!\n"},
        {"33 characters, kind 10",
         [](Def_tabs t) { return def_notstr_(t, "O", 1, std::string(33, 'a').c_str(), 0); },
         "] value is to long!\n"},
        {"33 names", [&](Def_tabs t) { return def_or_(t, "O", 1, names33.c_str(), 0); }, "too many names"},
        {"empty sequence", [](Def_tabs t) { return def_seq_(t, "S", 1, "", 0, 0); }, "sequence without elements!"},
        {"empty word list", [](Def_tabs t) { return def_tokens_(t, "T", 1, "", 0); }, "word list without words!"},
        {"no word", [](Def_tabs t) { return def_strtab_app_(t, nullptr); }, ", def_strtab_app_] no word!\n"},
    };
    for (const RefuseCase &c : cases) {
        // Each case gets fresh tables, so a count of 2 proves that the refused call left nothing
        // beside the built-in rules.
        Def_tabs t;
        ASSERT_EQ(def_new_("tst", &t), 1);
        EXPECT_EQ(c.call(t), 0) << c.what;
        EXPECT_TRUE(logged(c.message)) << c.what << "\n" << log();
        Tab_enr n = 0;
        tab_elems_(t.defs, &n);
        EXPECT_EQ(n, 2) << c.what << ": no record appended";
    }
    Def_tabs t;
    ASSERT_EQ(def_new_("tst", &t), 1);
    // The largest accepted sizes, each one below a refused case above: 703 characters of rule
    // text, 19 in a word and 32 in a character list.
    EXPECT_EQ(def_seq_(t, "S", 1, std::string(703, 'a').c_str(), 0, 0), 1);
    EXPECT_EQ(def_tokens_(t, "T", 1, "abcdefghijklmnopqrs", 0), 1);
    EXPECT_EQ(def_orchar_(t, "O", 1, std::string(32, 'a').c_str(), 0), 1);
    EXPECT_EQ(def_notstr_(t, "N", 1, std::string(32, 'a').c_str(), 0), 1);
    // Words appended before a refused word stay in the string table.
    EXPECT_EQ(def_tokens_(t, "U", 1, "aa bb ccccccccccccccccccccccccc", 0), 0);
    Tab_enr words = 0;
    tab_elems_(t.strs, &words);
    // One word comes from the 19-character list T, and two, aa and bb, from the refused list U.
    EXPECT_EQ(words, 3);
}

TEST_F(DefTest, StringTableEntrySizeIsSetOnce) {
    def_set_dessize_(20);
    // The first size stays in force: this second call has no effect until def_reset_dessize_ is
    // called.
    def_set_dessize_(32);
    Def_tabs t;
    ASSERT_EQ(def_new_("tst", &t), 1);
    Tab_info info;
    ASSERT_EQ(tab_info_(t.strs, &info), 1);
    EXPECT_EQ(info.bytes, 20);
    // Smaller entries come with a larger growth step: 25 entries of 20 bytes here, against 16
    // entries of 32 bytes by default.
    EXPECT_EQ(info.growage, 25);
    def_reset_dessize_();
    def_set_dessize_(8);
    ASSERT_EQ(def_new_("tst", &t), 1);
    // A word must fit its entry, NUL included.
    EXPECT_EQ(def_tokens_(t, "T", 1, "abcdefg abcdefgh", 0), 0);
    EXPECT_TRUE(logged("str 'abcdefgh' is too long!"));
}

struct CompileFailCase {
    const char *what;
    Grammar grammar;
    std::string message;
};

TEST_F(DefTest, UnknownNamesFailTheCompilation) {
    // The number after "Def." is the index of the rule that holds the unknown name, with the
    // built-in rules counted: the first own rule is 2. The constructors accept all these grammars;
    // the names are looked up when the set is compiled.
    const CompileFailCase cases[] = {
        {"a sequence names a later rule",
         [](Def_tabs t) { return def_seq_(t, "S", 1, "A", 0, 0) && def_char_(t, "A", 2, 0); },
         ", def_uname2unr_] Def. 2: 'A' not found!\n"},
        {"alternatives keep their brackets",
         [](Def_tabs t) { return def_char_(t, "A", 2, 0) && def_or_(t, "O", 1, "[A]", 0); },
         "Def. 3: '[A]' not found!\n"},
        {"two blanks give a name with a blank",
         [](Def_tabs t) { return def_char_(t, "A", 2, 0) && def_seq_(t, "S", 1, "A  A", 0, 0); },
         "Def. 3: ' A' not found!\n"},
        {"a rule cannot repeat itself", [](Def_tabs t) { return def_rep_(t, "R", 1, "R", 1, 2, 0); },
         "Def. 2: 'R' not found!\n"},
        {"negation", [](Def_tabs t) { return def_char_(t, "A", 2, 0) && def_not_(t, "N", 1, "A", "B", 0); },
         "Def. 3: 'B' not found!\n"},
        {"reference", [](Def_tabs t) { return def_rec_(t, "R", 1, "Nowhere", 0); },
         "Def. 2: 'Nowhere' not found!\n"},
        {"names are case-sensitive",
         [](Def_tabs t) { return def_char_(t, "A", 2, 0) && def_seq_(t, "S", 1, "a", 0, 0); },
         "Def. 3: 'a' not found!\n"},
    };
    for (const CompileFailCase &c : cases) {
        Def_set set;
        EXPECT_FALSE(compile(c.grammar, &set)) << c.what;
        EXPECT_TRUE(logged(c.message)) << c.what << "\n" << log();
        // The compiler adds a line of its own after the lookup has reported the name.
        EXPECT_TRUE(logged(", def_newcode_] \n")) << c.what;
    }
}

TEST_F(DefTest, CompiledRules) {
    Def_tabs t;
    ASSERT_EQ(def_new_("tst", &t), 1);
    ASSERT_TRUE(def_rec_(t, "Fwd", 1, "OP", 0) && def_char_(t, "Esym", 2, 0) && def_char_(t, "OP", 3, 0) &&
                def_seq_(t, "S", 4, "[Esym] OP", 5, 0));
    // Fourteen words fill the string table up to index 14.
    ASSERT_EQ(def_tokens_(t, "Pad", 5, "a b c d e f g h i j k l m n", 0), 1);
    ASSERT_EQ(def_tokens_(t, "T", 6, "new clone free", 0), 1);
    ASSERT_EQ(def_char_(t, "ABCDEFGHIJKLMNOPQRSTUVWXY", 7, 0), 1);
    ASSERT_EQ(def_rep_(t, "R", 8, "ABCDEFGHIJKLMNOPQRSTzzzzz", 1, 2, 0), 1);
    // Keeps the handle to check after compiling that the table behind it is gone.
    Tab_hdl defs = t.defs;
    Def_set set;
    uint32_t sizes;
    def_make_sizes_(500, 50, &sizes);
    ASSERT_EQ(def_newcode_(t, sizes, &set), 1) << log();
    EXPECT_EQ(set.initsize, 500);
    EXPECT_EQ(set.growth, 50);
    // Eight own rules after the two built-in ones. Their indexes run from Fwd at 2 to R at 9, and
    // the checks below use them.
    ASSERT_EQ(set.rulespool.count, 10u);
    auto rule = [&](int i) { return (const Def_rule *)set.rulespool.entries[i]; };
    EXPECT_EQ(rule(2)->kind, DEF_REC);
    // The forward reference is resolved to OP at index 4, which was defined two rules later.
    EXPECT_EQ(rule(2)->v.rec.idx, 4);
    EXPECT_EQ(rule(2)->v.rec.active, nullptr);
    EXPECT_EQ(rule(5)->v.list.sel, 5);
    ASSERT_EQ(rule(5)->v.list.count, 2);
    // A negative index marks an optional element: Esym stands at index 3 and is stored as -3,
    // while the required OP is stored as 4.
    EXPECT_EQ(rule(5)->v.list.idx[0], -3);
    EXPECT_EQ(rule(5)->v.list.idx[1], 4);
    EXPECT_EQ(rule(7)->kind, DEF_TOKEN);
    // Pad took the word indexes 0 to 13, so the three words of T run from 14 to 16.
    EXPECT_EQ(rule(7)->v.token.first, 14);
    EXPECT_EQ(rule(7)->v.token.last, 16);
    EXPECT_EQ(rule(7)->v.token.tab, set.strs);
    ASSERT_NE(rule(7)->v.token.slot, nullptr);
    // The slots begin at the rule's own first word and not at the start of the string table.
    EXPECT_STREQ((const char *)rule(7)->v.token.slot[0], "new");
    EXPECT_EQ(rule(9)->v.rep.idx, 8) << "names agree in their first 20 characters";
    // The definitions table went with the compilation.
    EXPECT_EQ(tab_check_hdl_(defs), 0);
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "T", "free", &st), 1);
    EXPECT_EQ(st.len, 4);
    def_free_stack_(&st);
    EXPECT_EQ(def_free_(&set), 1);
}

// ---- listings -------------------------------------------------------------

TEST_F(DefTest, ResultListingOfOptionB) {
    Def_set set;
    ASSERT_TRUE(compile([](Def_tabs t) { return g_stmt(t, 3, 2); }, &set));
    // Value 16 asks for the listing of results; the trace tests use 32 at the same place. It is
    // set after compiling, so the log holds just the runs.
    dbg__diag(2, 16);
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "Prog", "ab+1; c+d;", &st), 1);
    def_free_stack_(&st);
    // A text that does not match lists no entries.
    ASSERT_EQ(def_run_(&set, "Prog", "+", &st), 1);
    def_free_stack_(&st);
    const std::string listing = log();
    // The banner is checked and cut off here, so the golden file holds the listing alone.
    ASSERT_EQ(listing.compare(0, kBanner.size(), kBanner), 0) << listing;
    kalmic::testing::expect_golden(DEF_TESTDATA "/def_b_listing.txt", listing.substr(kBanner.size()));
    def_free_(&set);
}

TEST_F(DefTest, ResultListingCutsLongTexts) {
    Def_set set;
    ASSERT_TRUE(compile([](Def_tabs t) { return def_notchars_(t, "Line", 1, '\n', 0); }, &set));
    dbg__diag(2, 16);
    // No line end occurs in the text, so Line matches all 100 characters. The listing shows 79 of
    // them for each of the two entries.
    std::string text(100, 'x');
    Def_stack st;
    ASSERT_EQ(def_run_(&set, "Line", text.c_str(), &st), 1);
    def_free_stack_(&st);
    std::string x79(79, 'x');
    EXPECT_EQ(log(), kBanner + "\n\n--- DEF_DIAG_RES ---\n1:Line'" + x79 + "'\n0:Line'" + x79 +
                         "'\n--- end of DEF_DIAG_RES ---\n");
    def_free_(&set);
}

TEST_F(DefTest, CallTraceOfOptionBPlus) {
    Def_set set;
    ASSERT_TRUE(compile(g_leftrec, &set));
    dbg__diag(2, 32);
    Def_stack st;
    std::string text = "a+" + std::string(50, 'b');
    ASSERT_EQ(def_run_(&set, "E", text.c_str(), &st), 1);
    def_free_stack_(&st);
    // The trace shows at most 39 characters of the text at the place where a rule is tried.
    std::string t39 = text.substr(0, 39);
    // One line per attempt, with its level, in the order of the calls and including those that
    // fail. The inner E at level 4 is tried at the same character and goes no deeper, so PLUS is
    // not reached and A follows at level 3.
    EXPECT_EQ(log(),
              kBanner + "1<E>" + t39 + "\n2<Sx>" + t39 + "\n3<P>" + t39 + "\n4<E>" + t39 + "\n3<A>" + t39 + "\n");
    def_free_(&set);
}

// ---- sessions --------------------------------------------------------------

class DefSessionTest : public DefTest {
protected:
    // Parses the text and opens a session on the result. The text is not copied, so callers pass
    // string literals, which outlive the session.
    void open(const char *text) {
        text_ = text;
        ASSERT_TRUE(compile([](Def_tabs t) { return g_stmt(t, 3, 2); }, &set_));
        ASSERT_EQ(def_run_(&set_, "Prog", text_, &st_), 1);
        // A match of length 0 has no root entry, so it would fail here before the session is
        // opened.
        ASSERT_GT(st_.len, 0);
        ASSERT_EQ(def_new_session_(set_, st_, text_, &s_), 1);
    }
    void TearDown() override {
        // The session goes first, because it holds a lock on the memory that def_free_stack_ gives
        // back. If open() stopped early, levels is still null and there is no session to free.
        if (s_.levels) def_free_session_(&s_);
        def_free_stack_(&st_);
        def_free_(&set_);
        DefTest::TearDown();
    }
    std::string copy() {
        char buf[256];
        // The text is copied into the returned string before buf goes out of scope.
        return def_copy_(&s_, buf, sizeof buf) ? buf : "<null>";
    }
    std::string child(int16_t code) {
        char buf[256];
        return def_get_child_(&s_, code, buf, sizeof buf) ? buf : "<null>";
    }
    const char *text_ = nullptr;
    Def_set set_{};
    Def_stack st_{};
    Def_session s_{};
};

TEST_F(DefSessionTest, WalksChildrenByRuleNumber) {
    open("ab+1; c+d;");
    EXPECT_EQ(s_.level, 1);
    EXPECT_EQ(s_.nlevels, st_.maxdepth + 2);
    EXPECT_EQ(copy(), "ab+1; c+d;");
    ASSERT_EQ(def_first_(&s_, DEF_ANY), 1);
    EXPECT_EQ(copy(), "ab+1; ");
    ASSERT_EQ(def_next_(&s_, DEF_ANY), 1);
    EXPECT_EQ(copy(), "c+d;");
    EXPECT_EQ(def_next_(&s_, DEF_ANY), 0);
    EXPECT_EQ(copy(), "c+d;") << "the cursor stays on the last child";
    EXPECT_EQ(def_count_(&s_, 21), 2);
    EXPECT_EQ(copy(), "c+d;");
    // A search without a match moves the cursor to the start of the subtree, which is why the next
    // step sets it back to the root.
    EXPECT_EQ(def_count_(&s_, 20), 0) << "a grandchild is no child";
    ASSERT_EQ(def_first_(&s_, DEF_SELF), 1);
    EXPECT_EQ(copy(), "ab+1; c+d;");

    // Down into the first statement, its sum and the sum's items.
    ASSERT_EQ(def_down_(&s_, 21), 1);
    EXPECT_EQ(s_.level, 2);
    EXPECT_EQ(copy(), "ab+1; ");
    EXPECT_EQ(child(20), "ab+1");
    ASSERT_EQ(def_down_(&s_, 20), 1);
    EXPECT_EQ(def_count_(&s_, 13), 2);
    // Counting left the cursor on the second Item, the "1" after the plus sign.
    EXPECT_EQ(copy(), "1");
    ASSERT_EQ(def_first_(&s_, 13), 1);
    EXPECT_EQ(copy(), "ab");
    EXPECT_EQ(def_up_(&s_, 2), 1);
    EXPECT_EQ(s_.level, 1);

    char buf[64];
    EXPECT_STREQ(def_get_child2_(&s_, 21, 20, buf, sizeof buf), "ab+1");
    EXPECT_STREQ(def_get_child3_(&s_, 21, 20, 13, buf, sizeof buf), "ab");
    // The first two steps succeed and the third does not, so two levels have to be undone and the
    // buffer must come back empty.
    EXPECT_EQ(def_get_child3_(&s_, 21, 20, 99, buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(s_.level, 1) << "a failed step goes back up";
    int32_t len = 0;
    // The first sum begins where the whole text begins, so its position is the very pointer that
    // was parsed; the length 4 covers "ab+1".
    EXPECT_EQ(def_child_pos2_(&s_, 21, 20, &len), text_);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(def_child_pos_(&s_, 99, &len), nullptr);
    EXPECT_EQ(def__ref(&s_, "Sum"), 20);
    // Searching for a child that is not there is a normal outcome and logs nothing.
    EXPECT_EQ(log(), "");
}

TEST_F(DefSessionTest, ChildOfTheCursorItselfIsNotFound) {
    open("ab+1; c+d;");
    ASSERT_EQ(def_first_(&s_, 21), 1);
    EXPECT_EQ(child(21), "<null>") << "the cursor is itself the first child";
    // Entering the cursor makes the statement the current node, and its children can then be
    // found.
    ASSERT_NE(def_in_(&s_), 0);
    EXPECT_EQ(s_.level, 2);
    EXPECT_EQ(copy(), "ab+1; ") << "after entering, the node's own text";
    EXPECT_EQ(child(20), "ab+1");
    EXPECT_EQ(def_out_(&s_), 1);
    EXPECT_EQ(s_.level, 1);
}

TEST_F(DefSessionTest, CopyLimits) {
    open("abcdefghi+x; abcdefghij+x;");
    ASSERT_EQ(def_first_(&s_, DEF_SELF), 1);
    int32_t len = 0;
    EXPECT_EQ(def_pos_(&s_, &len), text_);
    EXPECT_EQ(len, 26);
    char buf[32];
    // The whole text has 26 characters, so 26 bytes leave no room for the NUL and 27 are just
    // enough.
    EXPECT_EQ(def_copy_(&s_, buf, 26), nullptr);
    EXPECT_STREQ(def_copy_(&s_, buf, 27), text_);

    char str[32] = "0123456789";
    ASSERT_EQ(def_first_(&s_, 21), 1);
    ASSERT_NE(def_in_(&s_), 0);
    // Ten characters present, nine appended and the NUL fill the 20 bytes exactly.
    EXPECT_EQ(def_cat_child2_(&s_, 20, 13, str, 20), 1);
    EXPECT_STREQ(str, "0123456789abcdefghi");
    def_out_(&s_);
    // Leaving the first statement brings back the cursor of level 1 unchanged, so the walk goes on
    // with the second one.
    ASSERT_EQ(def_next_(&s_, 21), 1);
    ASSERT_NE(def_in_(&s_), 0);
    str[10] = 0;
    EXPECT_EQ(def_cat_child2_(&s_, 20, 13, str, 20), 0) << "ten characters do not fit";
    EXPECT_STREQ(str, "0123456789");
    ASSERT_EQ(def_down_(&s_, 20), 1);
    ASSERT_EQ(def_first_(&s_, 13), 1);
    str[11] = 0;
    // Ten and ten characters with the NUL need 21 bytes, one more than the refused call above had.
    EXPECT_EQ(def_cat_copy_(&s_, str, 21), 1);
    EXPECT_STREQ(str, "0123456789abcdefghij");
}

TEST_F(DefSessionTest, NavigationFailures) {
    open("a+b;");
    EXPECT_EQ(def_up_(&s_, 1), 0);
    EXPECT_TRUE(logged(", def_up_] level is < 1\n"));
    EXPECT_EQ(s_.level, 1) << "the session stays usable";
    EXPECT_EQ(def_out_(&s_), 0);
    EXPECT_TRUE(logged(", def_out_] \n"));
    // Going up by -1 would mean level 2, which has not been entered.
    EXPECT_EQ(def_up_(&s_, -1), 0);
    EXPECT_EQ(def_down_(&s_, 99), 0);
    EXPECT_EQ(s_.level, 1);
    EXPECT_EQ(def__ref(&s_, "Nope"), 0);
    EXPECT_TRUE(logged(", def__ref] Nope\n"));
    // Entering the same node again and again ends at the last level.
    int16_t ok = 1;
    // The cursor is on the node after each entry, so def_in_ enters the root again and again. With
    // a maxdepth of 6 there are 8 levels: seven calls succeed and the eighth is refused.
    for (int i = 0; i < 100 && ok; ++i) ok = def_in_(&s_);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(s_.level, s_.nlevels);
    EXPECT_EQ(copy(), "a+b;");
}

TEST_F(DefTest, SessionOverAFailedParseIsRefused) {
    Def_set set;
    ASSERT_TRUE(compile([](Def_tabs t) { return g_stmt(t, 3, 2); }, &set));
    Def_stack st;
    // The run itself succeeds with an empty result; it is the session that refuses, since there is
    // no entry to serve as root.
    ASSERT_EQ(def_run_(&set, "Prog", ";", &st), 1);
    EXPECT_EQ(st.count, 0);
    Def_session s;
    EXPECT_EQ(def_new_session_(set, st, ";", &s), 0);
    EXPECT_TRUE(logged(", def_new_session_] result has no root entry!\n"));
    def_free_stack_(&st);
    def_free_(&set);
}

}  // namespace
