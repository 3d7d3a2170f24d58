// The Kalmic grammar on its own: what each top rule records, and the
// error code of every committed rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kalmic_testing.h"
#include "pre.h"
#include "tab.h"

namespace {

// Runs single top rules of the grammar over short texts and compares what the parse recorded: the
// matched pieces through entries, or the error code and its place through errcode. Both helpers
// build the grammar with obj_beg_precompile_, parse into a stack of their own using obj_set, and
// read that stack before it is freed. SetUp calls tab_init_ before a grammar is built, and
// TearDown ends the precompile. Two tests look at the data behind the grammar instead, the rule
// table and the keyword buffers.
class Grammar : public kalmic::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(tab_init_(), 1);
        def_set_dessize_(20);
    }
    // The result of obj_end_precompile_ is not checked, because RuleTableAsDefined never begins a
    // precompile. It runs before the base class does its own teardown.
    void TearDown() override {
        obj_end_precompile_();
        TempDirTest::TearDown();
    }
    // The recorded entries as "depth:name 'text'" for the visible rules
    // given, in stack order.
    std::string entries(const char *special, const char *top, const std::string &text,
                        std::initializer_list<const char *> names, Def_stack *out = nullptr) {
        // Tests call this helper repeatedly without ending the precompile in between, so they also
        // rely on a new begin replacing the grammar of the previous one.
        EXPECT_EQ(obj_beg_precompile_(special), 1);
        Def_stack st;
        EXPECT_EQ(def_new_stack_(&obj_set, top, text.c_str(), &st), 1);
        std::string r;
        Def_entry *e = (Def_entry *)bas__lock(st.mem);
        // A piece is recorded before the rule that contains it, so ExprArguments at depth 4 comes
        // out ahead of its Pass0elem at depth 3. The text is taken with its length, since it ends
        // in the middle of the input.
        for (int32_t i = 0; e && i < st.count; i++)
            for (const char *n : names)
                if (strcmp(e[i].rule->name, n) == 0)
                    r += std::to_string(e[i].depth) + ":" + n + " '" + std::string(e[i].text, (size_t)e[i].len) +
                         "' ";
        if (e) bas__unlock(st.mem);
        // When out is given, the stack goes to the caller, who then has to free it.
        if (out)
            *out = st;
        else
            def_free_stack_(&st);
        return r;
    }
    int16_t errcode(const char *top, const std::string &text, std::string *at = nullptr) {
        EXPECT_EQ(obj_beg_precompile_("$"), 1);
        Def_stack st;
        EXPECT_EQ(def_new_stack_(&obj_set, top, text.c_str(), &st), 1);
        // The error position decides whether there was an error; the code is read only then, and 0
        // stands for none.
        int16_t code = def_stack_errpos_(&st) ? def_stack_errcode_(&st) : 0;
        // Copied into the string before the stack is freed, and left untouched when there is no
        // error.
        if (at && def_stack_errpos_(&st)) *at = def_stack_errpos_(&st);
        def_free_stack_(&st);
        return code;
    }
};

TEST_F(Grammar, RuleTableAsDefined) {
    Obj_ruledef rules[128];
    // The room of 128 must stay above the rule count, because the checks below index the table by
    // the returned n.
    int n = obj_grammar_rules_("$", rules, 128);
    EXPECT_EQ(n, 101);
    EXPECT_STREQ(rules[0].name, "CH");
    EXPECT_STREQ(rules[n - 1].name, "Pass1");
    EXPECT_EQ(rules[n - 1].nr, 78);
    // A longer special string adds NotSpecial before Pass0Stuff.
    Obj_ruledef other[128];
    EXPECT_EQ(obj_grammar_rules_("##", other, 128), 102);
    bool seen = false;
    for (int i = 0; i < 102; i++)
        if (strcmp(other[i].name, "NotSpecial") == 0) {
            seen = true;
            EXPECT_EQ(other[i].nr, 63);
            EXPECT_STREQ(other[i + 1].name, "Pass0Stuff");
        }
    EXPECT_TRUE(seen);
    // Every rule name is unique and fits the engine's 20 characters.
    for (int i = 0; i < n; i++) {
        EXPECT_LE(strlen(rules[i].name), 20u);
        for (int j = i + 1; j < n; j++) EXPECT_STRNE(rules[i].name, rules[j].name);
    }
}

TEST_F(Grammar, KeywordsFollowTheSpecialString) {
    ASSERT_EQ(obj_beg_precompile_("##"), 1);
    EXPECT_STREQ(obj_keywords[0], "##");
    EXPECT_STREQ(obj_keywords[1], "##new");
    EXPECT_STREQ(obj_keywords[4], "##meth");
    EXPECT_STREQ(obj_keywords[13], "##default");
    ASSERT_EQ(obj_end_precompile_(), 1);
    ASSERT_EQ(obj_beg_precompile_("$"), 1);
    EXPECT_STREQ(obj_keywords[11], "$switch");
    // Twelve characters fit, thirteen do not.
    ASSERT_EQ(obj_beg_precompile_("abcdefghijkl"), 1);
    // 12 plus 7 characters make 19, and the terminator fills the last of the 20 bytes.
    EXPECT_STREQ(obj_keywords[13], "abcdefghijkldefault");
    EXPECT_EQ(obj_beg_precompile_("abcdefghijklm"), 0);
}

TEST_F(Grammar, WhatTheTopRulesRecord) {
    // The depths show the nesting: Point lies under ExprArguments and ExprArg at depth 6, while 1
    // and 2 lie one level deeper, under ExprArg2s and ExprArg2.
    EXPECT_EQ(entries("$", "Pass0", "$new(Point, 1, 2)", {"Pass0token", "Expr", "ExprArguments", "Pass0elem"}),
              "4:Pass0token 'new' 6:Expr 'Point' 7:Expr '1' 7:Expr '2' 4:ExprArguments 'Point, 1, 2)' "
              "3:Pass0elem '$new(Point, 1, 2)' ");
    // No parenthesis after the word: no call form in pass 0, ObjNew in
    // pass 2.
    const std::string obj_new = "$new Point(int x) a; $clone b; $free c; $";
    EXPECT_EQ(entries("$", "Pass0", obj_new, {"Pass0elem"}), "");
    // The class name sits directly in ObjNew at depth 4. The names int and x reach depth 8 through
    // NewArgs, Args, Arg and then Typ or Var.
    EXPECT_EQ(entries("$", "Pass2", obj_new, {"Sym", "Stuff", "Stuff2", "Stuff3", "ObjNew"}),
              "4:Sym 'Point' 8:Sym 'int' 8:Sym 'x' 4:Stuff 'a; ' 4:Stuff2 ' b; ' 4:Stuff3 ' c; ' "
              "3:ObjNew '$new Point(int x) a; $clone b; $free c; $' ");
    // The blank after the last $ is part of the recorded Switch, since that rule ends in a
    // required separator.
    EXPECT_EQ(entries("$", "Pass1", "$switchp (obj) $case(Circle) a; $default b; $ ",
                      {"P", "Var", "Typ", "Case", "Default", "Switch"}),
              "4:P 'p' 4:Var 'obj' 6:Typ 'Circle' 5:Case '$case(Circle) a; ' 4:Default '$default b; ' "
              "3:Switch '$switchp (obj) $case(Circle) a; $default b; $ ' ");
    // Words are prefixes in list order: newlist before new, free_f before free.
    EXPECT_EQ(entries("$", "Pass0", "$newlist(l) $free_f(o) $freeobjs_f(l)", {"Pass0token"}),
              "4:Pass0token 'newlist' 4:Pass0token 'free_f' 4:Pass0token 'freeobjs_f' ");
    // Markers and other high bytes are separators between tokens.
    EXPECT_EQ(entries("$", "Pass2", "$classes A,\xC0\xB0\xB0\xB0\xB0\xB0\xB1\nB\xE9 $", {"Sym"}),
              "6:Sym 'A' 6:Sym 'B' ");
}

TEST_F(Grammar, SpecialStringOfTwoCharacters) {
    // "#" alone is a letter then; the special string is not.
    EXPECT_EQ(entries("##", "Pass2", "##classes a#b, c##", {"Sym"}), "6:Sym 'a#b' 6:Sym 'c' ");
    // ptr is one level deeper than the plain text because it lies inside Pass0elem. No
    // SPECIALVISIBLE appears, as the single # stays within Pass0Stuff.
    EXPECT_EQ(entries("##", "Pass0", "x ##ptr(a, b) # y", {"Pass0token", "Pass0Stuff", "SPECIALVISIBLE"}),
              "3:Pass0Stuff 'x ' 4:Pass0token 'ptr' 3:Pass0Stuff ' # y' ");
    // With "$", "$" inside a name ends it (and the list).
    EXPECT_EQ(entries("$", "Pass2", "$classes a$b $", {"Sym"}), "6:Sym 'a' ");
}

TEST_F(Grammar, ErrorCodeOfEveryCommittedRule) {
    // The field at holds the rest of the text from the error position, so it shows which element
    // failed. For "$ptr(a, f(b)+g(x))" it starts at a, because ExprArguments fails as a whole.
    struct Case {
        const char *top;
        const char *text;
        int16_t code;
        const char *at;
    } cases[] = {
        {"Pass2", "$meth Draw(Obj obj)\n$par int x;\n$ ", 40, "int x;\n$ "},
        {"Pass2", "$meth Draw(Obj obj)\n $call obj;\n$ ", 41, "obj;\n$ "},
        {"Pass2", "$meth Draw(Obj obj)\n $support Circle;\n$ ", 48, "Circle;\n$ "},
        {"Pass2", "$new Point(int x) a; $free b; $clone c; $", 51, "$free b; $clone c; $"},
        {"Pass2", "$meth Draw Obj obj) $", 54, "Obj obj) $"},
        {"Pass2", "$classes ;", 57, ";"},
        {"Pass2", "$dat ;x $", 58, ";x $"},
        {"Pass2", "$dat Circle : ; int r; $", 93, "; int r; $"},
        {"Pass0", "$ptr(a, f(b)+g(x))", 62, "a, f(b)+g(x))"},
        {"Pass1", "$switch(o) $case x; $", 72, "x; $"},
        // Before the commitment point nothing is recorded.
        {"Pass0", "$ptr x", 0, ""},
        {"Pass1", "$switch(o) x $", 0, ""},
        {"Pass2", "$dat Circle int r; $", 0, ""},
    };
    for (const Case &c : cases) {
        // Fresh for each case, as errcode does not clear it; the cases with code 0 expect it to be
        // still empty.
        std::string at;
        EXPECT_EQ(errcode(c.top, c.text, &at), c.code) << c.text;
        EXPECT_EQ(at, c.at) << c.text;
    }
}

}  // namespace
