// String operations and sizes.
#include "jux_ops_testing.h"

#include "obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace jux::testing;

namespace {

class StrOpsTest : public CoreTest {};

std::string chars(size_t n, char c = 'a') {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (char)(c + i % 26);
    return s;
}

int32_t size_of(Dat_hdl obj) {
    int32_t n = -1;
    JuxGetSize(obj, &n);
    return n;
}

// JuxSetStr on one object after another: the result, the text kept, and
// the class of the storage (the part of a Text) or a Str's size.
TEST_F(StrOpsTest, SetStrAcrossStr32StrAndText) {
    struct Step {
        size_t len;
        int16_t result;
        size_t kept;
        uint16_t part_tv;
        int32_t size;
    };
    struct Case {
        const char *name;
        Dat_hdl (*make)();
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Str32",
         [] { return make_fixed(32, ""); },
         {{10, 1, 10, JUX_TV_STR32, 32}, {32, 1, 32, JUX_TV_STR32, 32}, {40, 0, 32, JUX_TV_STR32, 32}}},
        {"Str",
         [] { return make_str(""); },
         {{32, 1, 32, JUX_TV_STR, 32},
          {33, 1, 33, JUX_TV_STR, 64},
          {150, 1, 150, JUX_TV_STR, 200},
          {10, 1, 10, JUX_TV_STR, 200}}},
        {"Text",
         [] { return make_text(""); },
         {{150, 1, 150, JUX_TV_STR200, 200},
          {10, 1, 10, JUX_TV_STR32, 32},
          {1000, 1, 1000, JUX_TV_STR, 2000},
          {32, 1, 32, JUX_TV_STR32, 32}}},
    };
    for (const Case &c : cases) {
        Dat_hdl obj = c.make();
        ASSERT_NE(obj, 0u) << c.name;
        for (const Step &s : c.steps) {
            std::string text = chars(s.len);
            EXPECT_EQ(JuxSetStr(obj, text.c_str()), s.result) << c.name << " " << s.len;
            EXPECT_EQ(text_of(obj), text.substr(0, s.kept)) << c.name << " " << s.len;
            Dat_hdl storage = tv_of(obj) == JUX_TV_TEXT ? part_of(obj) : obj;
            EXPECT_EQ(tv_of(storage), s.part_tv) << c.name << " " << s.len;
            EXPECT_EQ(size_of(obj), s.size) << c.name << " " << s.len;
        }
        EXPECT_EQ(jux_free_(obj), 1);
    }
    // The one refusal (40 characters into a Str32) wrote its lines.
    EXPECT_EQ(count_reports("JuxSetStr"), 1);
    EXPECT_TRUE(logged("JuxSetStr", "Sorry, the string 'obj' isn't able to store 'len' bytes"));
    // The report names the operation's own source, not the shared helper
    // that writes it.
    EXPECT_EQ(report_line("JuxSetStr", "Sorry, the string 'obj' isn't able to store 'len' bytes")
                  .rfind("[jux_strops.cpp:", 0),
              0u);
    EXPECT_TRUE(has_line("len = :40"));
    EXPECT_TRUE(has_line("maxsize = :32"));
    EXPECT_TRUE(has_line("str =  " + chars(40)));
}

// Through a Symbol the Str32 part is set: the report names the part.
TEST_F(StrOpsTest, ATextTooLongForAPartIsReportedUnderThePart) {
    Dat_hdl sym = _N_Symbol(new_obj(JUX_TV_SYMBOL), "name", "", 0);
    Dat_hdl part = 0;
    ASSERT_EQ(JuxGetStrObj(sym, &part), 1);
    ASSERT_NE(part, sym);
    EXPECT_EQ(JuxSetStr(sym, chars(40).c_str()), 0);
    EXPECT_TRUE(has_line("obj = :" + std::to_string((int32_t)part)));
    EXPECT_FALSE(has_line("obj = :" + std::to_string((int32_t)sym)));
    EXPECT_EQ(text_of(sym), chars(32));
}

TEST_F(StrOpsTest, SetStrKeepsAStrWhoseNewTextNoMemoryHolds) {
    Dat_hdl s = make_str("keep me");
    auto *d = static_cast<Jux_Str *>(dat__tmp(s));
    Dat_hdl mem = d->mem;
    std::string huge(70000, 'x');
    EXPECT_EQ(JuxSetStr(s, huge.c_str()), 0);
    EXPECT_TRUE(logged("_N_Memory", "only 65532 bytes allowed"));
    EXPECT_EQ(d->mem, mem);
    EXPECT_EQ(dat_valid_(mem), 1);
    EXPECT_EQ(text_of(s), "keep me");
    // The same for a Text: it keeps its part and its text.
    Dat_hdl t = make_text("old text");
    Dat_hdl part = part_of(t);
    EXPECT_EQ(JuxSetStr(t, huge.c_str()), 0);
    EXPECT_EQ(part_of(t), part);
    EXPECT_EQ(text_of(t), "old text");
}

TEST_F(StrOpsTest, SetStrWithTheObjectsOwnText) {
    Dat_hdl s = make_fixed(64, "abcdef");
    void *p = nullptr;
    ASSERT_EQ(JuxGetPtr(s, &p), 1);
    EXPECT_EQ(JuxSetStr(s, static_cast<char *>(p) + 2), 1);
    EXPECT_EQ(text_of(s), "cdef");
}

TEST_F(StrOpsTest, AssignComparesCapacities) {
    Dat_hdl s64 = make_fixed(64, "abc"), s32 = make_fixed(32, "xy");
    EXPECT_EQ(JuxAssign(s32, s64), 0);
    EXPECT_TRUE(logged("JuxAssign", "Sorry, the string 'obj' isn't able to store 'len' bytes"));
    EXPECT_TRUE(has_line("len = :64"));
    EXPECT_EQ(text_of(s32), "xy");
    EXPECT_EQ(JuxAssign(s64, s32), 1);
    EXPECT_EQ(text_of(s64), "xy");
    EXPECT_EQ(JuxAssign(s64, s64), 1);
    EXPECT_EQ(text_of(s64), "xy");
    // A Text and a Str take the source's capacity.
    Dat_hdl t = make_text("t"), s = make_str("s");
    Dat_hdl s460 = make_fixed(460, "four sixty");
    EXPECT_EQ(JuxAssign(t, s460), 1);
    EXPECT_EQ(tv_of(part_of(t)), JUX_TV_STR460);
    EXPECT_EQ(text_of(t), "four sixty");
    EXPECT_EQ(JuxAssign(s, s460), 1);
    EXPECT_EQ(size_of(s), 460);
    EXPECT_EQ(text_of(s), "four sixty");
    // A Text from its own string part.
    EXPECT_EQ(JuxAssign(t, part_of(t)), 1);
    EXPECT_EQ(text_of(t), "four sixty");
}

TEST_F(StrOpsTest, ConcatAndInsert) {
    Dat_hdl s32 = make_fixed(32, chars(30));
    Dat_hdl two = make_fixed(32, "XY"), three = make_fixed(32, "XYZ");
    EXPECT_EQ(JuxConcat(s32, three), 0);
    EXPECT_TRUE(logged("JuxConcat", "Sorry, the string 'obj' isn't able to store 'len + len_src' bytes"));
    EXPECT_EQ(report_line("JuxConcat", "Sorry, the string 'obj' isn't able to store 'len + len_src' bytes")
                  .rfind("[jux_strops.cpp:", 0),
              0u);
    EXPECT_TRUE(has_line("len = :30"));
    EXPECT_TRUE(has_line("len_src = :3"));
    EXPECT_EQ(text_of(s32), chars(30));
    EXPECT_EQ(JuxConcat(s32, two), 1);
    EXPECT_EQ(text_of(s32), chars(30) + "XY");

    struct Case {
        const char *start;
        int32_t pos;
        const char *ins;
        int16_t result;
        const char *end;
    };
    const Case cases[] = {
        {"world", 0, "hello ", 1, "hello world"},
        {"hello", 5, " world", 1, "hello world"},
        {"held", 2, "llo wor", 1, "hello world"},
        {"abc", 4, "x", 0, "abc"},           // beyond the text: refused, unchanged
        {"abc", 65536 + 1, "x", 1, "axbc"},  // only the low 16 bits count
    };
    for (const Case &c : cases) {
        for (Dat_hdl obj : {make_fixed(32, c.start), make_str(c.start), make_text(c.start)}) {
            EXPECT_EQ(JuxInsString(obj, c.pos, c.ins), c.result) << c.start << " " << c.pos;
            EXPECT_EQ(text_of(obj), c.end) << c.start << " " << c.pos;
        }
    }
    EXPECT_TRUE(logged("JuxInsString", "Sorry, the position 'pos' lies beyond the text"));
    // Growth: a Str and a Text take the longer text; a fixed string refuses.
    std::string long_text = chars(300);
    for (Dat_hdl obj : {make_str("ab"), make_text("ab")}) {
        EXPECT_EQ(JuxInsString(obj, 1, long_text.c_str()), 1);
        EXPECT_EQ(text_of(obj), "a" + long_text + "b");
    }
    Dat_hdl f = make_fixed(100, "ab");
    EXPECT_EQ(JuxInsString(f, 1, long_text.c_str()), 0);
    EXPECT_EQ(text_of(f), "ab");
}

// JuxConcat measures its source with JuxGetLen, which serves the string
// classes only: a Memory source is refused and the destination unchanged.
TEST_F(StrOpsTest, ConcatRefusesASourceOfNoStringClass) {
    Dat_hdl dst = make_str("ab");
    void *bytes = nullptr;
    Dat_hdl mem = _N_Memory(new_obj(JUX_TV_MEMORY), 40, &bytes);
    ASSERT_NE(mem, 0u);
    std::memcpy(bytes, "mem", 4);
    EXPECT_EQ(JuxConcat(dst, mem), 0);
    bool reported = false;
    for (const auto &l : log_lines()) reported |= l.find(", JuxGetLen] ") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(text_of(dst), "ab");
}

// The bytes of a Memory need not end with a terminator: a source that
// is a Memory gives at most its capacity.
TEST_F(StrOpsTest, AMemorySourceIsReadUpToItsCapacity) {
    void *b1 = nullptr, *b2 = nullptr;
    Dat_hdl m1 = _N_Memory(new_obj(JUX_TV_MEMORY), 1024, &b1);
    Dat_hdl m2 = _N_Memory(new_obj(JUX_TV_MEMORY), 1024, &b2);
    ASSERT_NE(m1, 0u);
    ASSERT_NE(m2, 0u);
    int32_t cap = 0;
    ASSERT_EQ(JuxGetSize(m1, &cap), 1);
    std::memset(b1, 'x', (size_t)cap);
    std::memset(b2, 'y', (size_t)cap);
    Dat_hdl dst = make_str("");
    EXPECT_EQ(JuxAssign(dst, m1), 1);
    EXPECT_EQ(text_of(dst), std::string((size_t)cap, 'x'));
    int16_t equal = 0;
    EXPECT_EQ(JuxEqual(dst, m1, &equal), 1);
    EXPECT_EQ(equal, 1);
    Dat_hdl ins = make_str("ab");
    EXPECT_EQ(JuxIns(ins, 1, m1), 1);
    EXPECT_EQ(text_of(ins), "a" + std::string((size_t)cap, 'x') + "b");
}

TEST_F(StrOpsTest, ConcatAndInsertOfAnObjectIntoItself) {
    for (Dat_hdl obj : {make_fixed(32, "abc"), make_str("abc"), make_text("abc")}) {
        EXPECT_EQ(JuxConcat(obj, obj), 1);
        EXPECT_EQ(text_of(obj), "abcabc");
        EXPECT_EQ(JuxIns(obj, 1, obj), 1);
        EXPECT_EQ(text_of(obj), "aabcabcbcabc");
    }
    // A Str that must grow for its own text.
    std::string t = chars(30);
    Dat_hdl s = make_str(t);
    EXPECT_EQ(JuxConcat(s, s), 1);
    EXPECT_EQ(text_of(s), t + t);
}

TEST_F(StrOpsTest, ComparisonLengthAndCopies) {
    Dat_hdl s = make_fixed(32, "Hello");
    int16_t f = 9;
    EXPECT_EQ(JuxEquStr(s, "Hello", &f), 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(JuxEquStr(s, "hello", &f), 1);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(JuxEquStr(s, "Hell", &f), 1);
    EXPECT_EQ(f, 0);
    Dat_hdl e = make_str("");
    EXPECT_EQ(JuxEquStr(e, "", &f), 1);
    EXPECT_EQ(f, 1);
    Dat_hdl t = make_text("Hello");
    EXPECT_EQ(JuxEqual(t, s, &f), 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(JuxEqual(s, 0, &f), 1);  // no second text: not equal
    EXPECT_EQ(f, 0);
    int32_t len = 0;
    EXPECT_EQ(JuxGetLen(t, &len), 1);
    EXPECT_EQ(len, 5);
    char buf[8] = "zzzzzzz";
    EXPECT_EQ(JuxGetStr(t, buf), 1);
    EXPECT_STREQ(buf, "Hello");
    Dat_hdl part = 0;
    EXPECT_EQ(JuxGetStrObj(t, &part), 1);
    EXPECT_EQ(part, part_of(t));
    // A Symbol reaches its Str32 part.
    Dat_hdl sym = _N_Symbol(new_obj(JUX_TV_SYMBOL), "name", "info", 77);
    uint32_t ref = 0;
    EXPECT_EQ(JuxGetRef(sym, &ref), 1);
    EXPECT_EQ(ref, 77u);
    EXPECT_EQ(JuxSetOpt(sym, 5), 1);
    uint32_t opt = 0;
    EXPECT_EQ(JuxGetOpt(sym, &opt), 1);
    EXPECT_EQ(opt, 5u);
    EXPECT_EQ(JuxSetRef(t, 12), 1);
    EXPECT_EQ(JuxGetRef(part_of(t), &ref), 1);
    EXPECT_EQ(ref, 12u);
    EXPECT_EQ(JuxClr(t), 1);
    EXPECT_EQ(text_of(t), "");
    EXPECT_EQ(size_of(t), 32);
    // A class the string operations do not serve.
    Dat_hdl stack = make_stack();
    EXPECT_EQ(JuxGetLen(stack, &len), 0);
    EXPECT_EQ(JuxSetStr(stack, "x"), 0);
    // A null handle succeeds and writes nothing.
    len = 42;
    EXPECT_EQ(JuxGetLen(0, &len), 1);
    EXPECT_EQ(len, 42);
}

TEST_F(StrOpsTest, ExchangeEndsExchangedOrUnchanged) {
    struct Case {
        uint32_t cap1;
        const char *t1;
        uint32_t cap2;
        const char *t2;
        int16_t result;
    };
    std::string forty = chars(40);
    const Case cases[] = {
        {32, "abc", 64, "hello", 1},
        {32, "abc", 64, forty.c_str(), 0},  // the Str32 cannot take 40 characters
        {0, "a Str", 980, "a Str980", 1},
        {64, forty.c_str(), 0, "x", 1},
    };
    for (const Case &c : cases) {
        Dat_hdl a = c.cap1 ? make_fixed(c.cap1, c.t1) : make_str(c.t1);
        Dat_hdl b = c.cap2 ? make_fixed(c.cap2, c.t2) : make_str(c.t2);
        EXPECT_EQ(JuxExchange(jux_null, a, b), c.result) << c.t1;
        EXPECT_EQ(text_of(a), c.result ? c.t2 : c.t1);
        EXPECT_EQ(text_of(b), c.result ? c.t1 : c.t2);
    }
    // Two Texts go through the temporary Str980 and two assignments: the
    // first takes the second's capacity, the second the temporary's.
    Dat_hdl t1 = make_text("abc"), t2 = make_text(chars(40));
    EXPECT_EQ(JuxExchange(jux_null, t1, t2), 1);
    EXPECT_EQ(text_of(t1), chars(40));
    EXPECT_EQ(text_of(t2), "abc");
    EXPECT_EQ(tv_of(part_of(t1)), JUX_TV_STR64);
    EXPECT_EQ(tv_of(part_of(t2)), JUX_TV_STR980);
    // A Str takes the capacity of the Str980 it is assigned from.
    Dat_hdl s = make_str("short"), big = make_fixed(980, "nine eighty");
    EXPECT_EQ(JuxExchange(jux_null, s, big), 1);
    EXPECT_EQ(text_of(s), "nine eighty");
    EXPECT_EQ(text_of(big), "short");
    EXPECT_GE(size_of(s), 980);
    // A null string exchanges nothing and fails nothing.
    size_t lines = log_lines().size();
    EXPECT_EQ(JuxExchange(jux_null, 0, 0), 1);
    EXPECT_EQ(JuxExchange(jux_null, s, 0), 1);
    EXPECT_EQ(text_of(s), "nine eighty");
    EXPECT_EQ(log_lines().size(), lines);
}

TEST_F(StrOpsTest, TextHelpers) {
    EXPECT_EQ(jux_str_count_char_("a\tb\tc\t", '\t'), 3);
    EXPECT_EQ(jux_str_count_char_("", 'x'), 0);
    struct Case {
        std::string text;
        size_t at;
        int32_t count;
        std::string end;
    };
    std::string big(70000, 'x');
    const Case cases[] = {
        {"abcdef", 2, 2, "abef"},      {"abcdef", 2, 0, "abcdef"},
        {"abcdef", 2, 100, "ab"},      {"ab" + big + "cd", 2, 70000, "abcd"},
        {"ab" + big, 1, 1000000, "a"},
    };
    for (const Case &c : cases) {
        std::string buf = c.text;
        char *p = &buf[c.at];
        EXPECT_EQ(jux_str_delch_long_(p, c.count), p);
        EXPECT_EQ(std::string(buf.c_str()), c.end);
    }
}

// -- sizes ------------------------------------------------------------------------

TEST_F(StrOpsTest, SizesOfStringsAndMemory) {
    EXPECT_EQ(size_of(make_fixed(256, "")), 256);
    EXPECT_EQ(size_of(make_str("")), 32);
    void *p = nullptr;
    Dat_hdl m = _N_Memory(new_obj(JUX_TV_MEMORY), 33, &p);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(size_of(m), 64);
    int32_t used = 0;
    EXPECT_EQ(JuxGetUsedBytes(m, &used), 1);
    EXPECT_EQ(used, 33);
    EXPECT_EQ(JuxGetUsedBytes(make_str(""), &used), 0);
}

TEST_F(StrOpsTest, SetSizeOfAStr) {
    Dat_hdl s = make_str(chars(10));
    Dat_hdl mem = static_cast<Jux_Str *>(dat__tmp(s))->mem;
    EXPECT_EQ(JuxSetSize(s, 30), 1);  // rounds to 32: nothing changes
    EXPECT_EQ(static_cast<Jux_Str *>(dat__tmp(s))->mem, mem);
    EXPECT_EQ(JuxSetSize(s, 5), 1);  // 8: new storage, the text cut to 8
    EXPECT_NE(static_cast<Jux_Str *>(dat__tmp(s))->mem, mem);
    EXPECT_EQ(dat_valid_(mem), 0);
    EXPECT_EQ(size_of(s), 32);
    EXPECT_EQ(text_of(s), chars(8));
    EXPECT_EQ(JuxSetSize(s, 0), 1);
    EXPECT_EQ(text_of(s), "");
    EXPECT_EQ(JuxSetSize(s, -1), 0);
    EXPECT_TRUE(logged("JuxSetSize", "argument 'size' must be >= 0"));
    // A size no Memory holds: the Str keeps its storage and text.
    EXPECT_EQ(JuxSetStr(s, "still here"), 1);
    EXPECT_EQ(JuxSetSize(s, 70000), 0);
    EXPECT_EQ(text_of(s), "still here");
    EXPECT_EQ(size_of(s), 32);
    // Compact: the smallest storage for the text.
    EXPECT_EQ(JuxSetStr(s, chars(150).c_str()), 1);
    EXPECT_EQ(JuxSetStr(s, chars(10).c_str()), 1);
    EXPECT_EQ(size_of(s), 200);
    EXPECT_EQ(JuxCompact(s), 1);
    EXPECT_EQ(size_of(s), 32);
    EXPECT_EQ(text_of(s), chars(10));
}

TEST_F(StrOpsTest, SetSizeOfAText) {
    struct Case {
        int32_t size;
        uint16_t tv;
        int32_t cap;
    };
    const Case cases[] = {
        {256, JUX_TV_STR460, 460}, {200, JUX_TV_STR200, 200}, {201, JUX_TV_STR460, 460},
        {981, JUX_TV_STR, 2000},   {33, JUX_TV_STR64, 64},    {0, JUX_TV_STR32, 32},
    };
    for (const Case &c : cases) {
        Dat_hdl t = make_text("abc", 9);
        EXPECT_EQ(JuxSetSize(t, c.size), 1) << c.size;
        EXPECT_EQ(tv_of(part_of(t)), c.tv) << c.size;
        EXPECT_EQ(size_of(t), c.cap) << c.size;
        EXPECT_EQ(text_of(t), "abc") << c.size;
    }
    // Its own capacity: the part stays.
    Dat_hdl t = make_text(chars(40), 7);
    ASSERT_EQ(JuxSetOpt(t, 3), 1);
    Dat_hdl part = part_of(t);
    EXPECT_EQ(JuxSetSize(t, 64), 1);
    EXPECT_EQ(part_of(t), part);
    // Down to 32: the first 32 characters and the ref move, opt does not.
    EXPECT_EQ(JuxSetSize(t, 32), 1);
    EXPECT_EQ(text_of(t), chars(32));
    uint32_t ref = 0, opt = 9;
    EXPECT_EQ(JuxGetRef(t, &ref), 1);
    EXPECT_EQ(JuxGetOpt(t, &opt), 1);
    EXPECT_EQ(ref, 7u);
    EXPECT_EQ(opt, 0u);
    EXPECT_EQ(dat_valid_(part), 0);
    // A size no Memory holds leaves the Text as it was.
    part = part_of(t);
    EXPECT_EQ(JuxSetSize(t, 70000), 0);
    EXPECT_EQ(part_of(t), part);
    EXPECT_EQ(text_of(t), chars(32));
    // Compact of a Text of 32 characters: a Str64 (32 + 1).
    EXPECT_EQ(JuxCompact(t), 1);
    EXPECT_EQ(tv_of(part_of(t)), JUX_TV_STR64);
}

// The geometry operations serve windows and pixmaps (the window layer's
// tests show them); a string is refused, a null handle does nothing.
TEST_F(StrOpsTest, GeometryOfAStringIsRefused) {
    int32_t x = 5, y = 6;
    EXPECT_EQ(JuxGetSizeXY(make_str(""), &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(JuxGetSizeXY(0, &x, &y), 1);
}

}  // namespace
