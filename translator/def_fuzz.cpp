// libFuzzer target of the parser engine: arbitrary bytes are parsed with a
// small fixed grammar in the shape of the translator's (call forms with
// balanced argument lists, keywords, commit positions, references), and
// the result is walked as a tree. Every parse must end with a length and
// an error position inside the text, and the walk must stay on entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg.h"
#include "def.h"
#include "tab.h"

namespace {

// Parses each input with a grammar compiled on the first call and aborts when a result breaks a
// rule of the engine. The first byte picks the top rule and may change the switch; the remaining
// bytes are the text. After a match a session walks the tree, then session and stack are released
// in that order. The compiled set is shared by all inputs, so the switch goes back to 2 before
// each return that follows a parse, or one input would affect the next.
Def_set g_set;
bool g_ready = false;

// Unlike assert, this stays active in builds with NDEBUG. The do-while form makes it one
// statement, so it can follow an if without braces.
#define CHECK(c)                                                                     \
    do {                                                                             \
        if (!(c)) {                                                                  \
            fprintf(stderr, "def_fuzz: check failed: %s (line %d)\n", #c, __LINE__); \
            abort();                                                                 \
        }                                                                            \
    } while (0)

bool build(Def_tabs t) {
    // Left points ahead to LeftAlt, whose first alternative LeftSeq begins with Left again. This
    // left recursion would never end unless the reference rule stopped it.
    return def_char_(t, "CH", 0, 1) && def_equchar_(t, "OP", 2, '(', 1) && def_equchar_(t, "CL", 3, ')', 1) &&
           def_equchar_(t, "KOMMA", 5, ',', 1) && def_orchar_(t, "Esep", 79, "(),", 1) &&
           def_not_(t, "!Esep", 80, "CH", "Esep", 1) && def_rep_(t, "Esym", 81, "!Esep", 1, 32000, 0) &&
           def_rec_(t, "Expr", 82, "_Expr", 0) && def_seq_(t, "Ek", 83, "Expr KOMMA", 0, 1) &&
           def_rep_(t, "Eks", 84, "Ek", 1, 32000, 1) && def_seq_(t, "Elist", 85, "Eks Expr", 0, 0) &&
           def_seq_(t, "E1", 86, "[Esym] OP Elist CL [Esym]", 0, 0) &&
           def_seq_(t, "E2", 87, "[Esym] OP Expr CL [Esym]", 0, 0) && def_seq_(t, "E3", 88, "Esym", 0, 1) &&
           def_or_(t, "_Expr", 89, "E1 E2 E3", 0) && def_str_(t, "SPECIAL", 6, "$", 1) &&
           def_range_(t, "SEPLOWER", 91, 1, 32, 1) && def_range_(t, "SEPUPPER", 90, 128, 255, 1) &&
           def_or_(t, "SEP", 7, "SEPLOWER SEPUPPER", 1) && def_rep_(t, "S", 8, "SEP", 1, 32000, 1) &&
           def_tokens_(t, "Token", 61, "newlist new clone free_f free ptr", 0) &&
           def_seq_(t, "Arg2", 43, "[S] KOMMA [S] Expr [S]", 0, 0) &&
           def_rep_(t, "Arg2s", 44, "Arg2", 1, 32000, 0) && def_seq_(t, "Args", 45, "Expr [S] [Arg2s] CL", 0, 0) &&
           def_seq_(t, "Elem", 62, "SPECIAL Token [S] OP Args", 5, 0) && def_notchars_(t, "Stuff", 64, '$', 0) &&
           def_str_(t, "Lone", 65, "$", 0) && def_or_(t, "Block", 66, "Stuff Elem Lone", 0) &&
           def_rep_(t, "Pass0", 67, "Block", 1, 32000, 0) && def_notstr_(t, "NoCmt", 20, "*/", 1) &&
           def_rep_(t, "Body", 21, "NoCmt", 0, 32000, 0) && def_seq_(t, "Cmt", 22, "OP Body CL", 2, 0) &&
           def_switch_(t, "Sw", 23, "Pass0 Cmt", 2, 0) && def_rec_(t, "Left", 24, "LeftAlt", 0) &&
           def_seq_(t, "LeftSeq", 25, "Left KOMMA Esym", 0, 0) && def_or_(t, "LeftAlt", 26, "LeftSeq Esym", 0);
}

void init() {
    dbg__disable_all();
    tab_init_();
    tab__blocklimit(32768);
    Def_tabs t;
    CHECK(def_new_("fuzz", &t));
    CHECK(build(t));
    uint32_t sizes;
    def_make_sizes_(500, 50, &sizes);
    CHECK(def_newcode_(t, sizes, &g_set));
    g_ready = true;
}

// Walks every node below the current level, checking the texts.
void walk(Def_session *s, const char *text, size_t textlen, int depth, long *visited) {
    // The limits bound recursion and time on large trees; the node count is shared by all levels
    // through the pointer. Returning here comes before any def_in_, so the caller's def_out_ still
    // fits.
    if (depth > 200 || *visited > 100000) return;
    if (!def_first_(s, DEF_ANY)) return;
    do {
        ++*visited;
        int32_t len = 0;
        const char *p = def_pos_(s, &len);
        // Entries are expected to be non-empty and to lie wholly inside the text.
        CHECK(p >= text && len > 0 && (size_t)(p - text) + (size_t)len <= textlen);
        char buf[64];
        char *c = def_copy_(s, buf, sizeof buf);
        // The copy needs room for its NUL: with 64 bytes, a length of 63 must succeed and 64 must
        // give null.
        CHECK((c != nullptr) == (len < (int32_t)sizeof buf));
        if (c) CHECK(memcmp(buf, p, (size_t)len) == 0 && buf[len] == 0);
        if (!def_in_(s)) return;
        walk(s, text, textlen, depth + 1, visited);
        // Goes back to the node that was entered, so that def_next_ continues with its siblings.
        CHECK(def_out_(s));
    } while (def_next_(s, DEF_ANY));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!g_ready) init();
    if (size == 0) return 0;
    static const char *tops[] = {"Pass0", "Sw", "Expr", "Left", "Cmt"};
    const char *top = tops[data[0] % 5];
    std::string text((const char *)data + 1, size - 1);
    // The input may contain a NUL, where the parser stops, so the checks use this length and not
    // size - 1.
    size_t textlen = strlen(text.c_str());
    // With bit 7 set the shifted value lies between 16 and 31, beyond the two names of Sw, so this
    // tries an index outside the list. The return value is ignored.
    if (data[0] & 0x80) def_set_switch_(&g_set, "Sw", (int16_t)((data[0] >> 3) & 0x3F));
    Def_stack st{};
    // A run fails only when the text nests deeper than the matcher allows.
    if (!def_run_(&g_set, top, text.c_str(), &st)) {
        // A shorter text cannot nest that deeply, so a failure on it is an error.
        CHECK(textlen >= 1000);
        def_set_switch_(&g_set, "Sw", 2);
        return 0;
    }
    CHECK(st.len >= 0 && (size_t)st.len <= textlen);
    // The end itself is allowed, as an error may be found at the closing NUL.
    if (st.errpos) CHECK(st.errpos >= text.c_str() && st.errpos <= text.c_str() + textlen);
    Def_session s;
    // A length of 0 means no match, so there is no tree to walk.
    if (st.len > 0 && def_new_session_(g_set, st, text.c_str(), &s)) {
        long visited = 0;
        char buf[16];
        def_copy_(&s, buf, sizeof buf);
        walk(&s, text.c_str(), textlen, 0, &visited);
        // Looks for a path by the rule numbers of Pass0, Block and Elem. Not every tree has one,
        // so the result is not checked.
        def_get_child3_(&s, 67, 66, 62, buf, sizeof buf);
        // The session holds the locked address of the stack's entries, so it ends before the stack
        // is freed.
        def_free_session_(&s);
    }
    def_free_stack_(&st);
    def_set_switch_(&g_set, "Sw", 2);
    return 0;
}
