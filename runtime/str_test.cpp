// String and number helpers.
#include "str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StrNumbers, WritesNumbersInEveryWidth) {
    struct Case {
        int width;  // 32, 16 or 8
        int32_t num;
        int16_t radix;
        const char *text;  // null: the conversion fails
    } cases[] = {
        {32, INT32_MIN, 10, "-2147483648"},
        {32, 255, 16, "ff"},
        {32, 0, 2, "0"},
        {32, -1, 16, "ffffffff"},
        {32, -5, 2, "11111111111111111111111111111011"},
        {32, 2147483647, 10, "2147483647"},
        {32, 10, 17, nullptr},
        {32, 10, 1, nullptr},
        {16, -1, 16, "ffff"},
        {16, -32768, 10, "-32768"},
        {16, 4660, 16, "1234"},
        {16, 1, 17, nullptr},
        {8, 200, 10, "200"},
        {8, 255, 2, "11111111"},
        {8, 0, 16, "0"},
    };
    for (const Case &c : cases) {
        char buf[40] = "untouched";
        int16_t ok = c.width == 32   ? str__l2str(c.num, c.radix, buf)
                     : c.width == 16 ? str__i2str((int16_t)c.num, c.radix, buf)
                                     : str__c2str((uint8_t)c.num, c.radix, buf);
        SCOPED_TRACE(std::to_string(c.width) + " bits, " + std::to_string(c.num) + " radix " +
                     std::to_string(c.radix));
        if (c.text == nullptr) {
            EXPECT_EQ(ok, 0);
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_STREQ(buf, c.text);
        }
    }
    EXPECT_EQ(str__l2str(1, 10, nullptr), 0);
    EXPECT_EQ(str__i2str(1, 10, nullptr), 0);
    EXPECT_EQ(str__c2str(1, 10, nullptr), 0);
}

TEST(StrNumbers, ReadsNumbersWithTheirRules) {
    struct Case {
        const char *text;
        int16_t radix;
        int16_t ok;
        int32_t value;  // the out value, also the part read on failure
    } cases[] = {
        {"  -42", 10, 1, -42},    {"+ 7", 10, 1, 7},  {"12 ", 10, 0, 0},  // a trailing blank is no digit
        {"1x2", 10, 0, 2},                                                // read from the end: 2 was read before x
        {"ff", 16, 1, 255},       {"FF", 16, 1, 255}, {"1f", 10, 1, 25},  // digits are not compared with the radix
        {"", 10, 0, 0},           {"  - ", 10, 0, 0}, {"-2147483648", 10, 1, INT32_MIN},
        {"4294967297", 10, 1, 1},  // wraps at 32 bits
        {"101", 2, 1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        int32_t v = 12345;
        EXPECT_EQ(str__str2l(c.text, c.radix, &v), c.ok);
        EXPECT_EQ(v, c.value);
    }
    int32_t v = 7;
    EXPECT_EQ(str__str2l(nullptr, 10, &v), 0);

    int16_t i = 0;
    EXPECT_EQ(str__str2i("65537", 10, &i), 1);  // wraps at 16 bits
    EXPECT_EQ(i, 1);
    EXPECT_EQ(str__str2i("-1", 10, &i), 1);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(str__str2i("ffff", 16, &i), 1);
    EXPECT_EQ(i, -1);
    uint8_t c = 0;
    EXPECT_EQ(str__str2c("300", 10, &c), 1);  // wraps at 8 bits
    EXPECT_EQ(c, 44);
    EXPECT_EQ(str__str2c(" 7f", 16, &c), 1);
    EXPECT_EQ(c, 0x7f);
    EXPECT_EQ(str__str2c("g", 16, &c), 0);
}

TEST(StrNumbers, NumcatAppendsOrLeavesTheText) {
    char buf[40] = "n=";
    EXPECT_EQ(str__numcat(buf, -12, 10), 1);
    EXPECT_STREQ(buf, "n=-12");
    EXPECT_EQ(str__numcat(buf, 255, 16), 1);
    EXPECT_STREQ(buf, "n=-12ff");
    EXPECT_EQ(str__numcat(buf, 5, 17), 0);
    EXPECT_STREQ(buf, "n=-12ff");
}

TEST(StrSubst, FollowsTheScanRules) {
    struct Case {
        const char *text, *search, *repl, *result;
    } cases[] = {
        {"aaa", "a", "b", "bab"},  // the character after a replacement never starts a match
        {"aaa", "a", "", "aa"},    // an empty replacement removes the first occurrence only
        {"abcabc", "bc", "XYZ", "aXYZaXYZ"},
        {"ab", "a", "aa", "aab"},  // the inserted text is not scanned again
        {"a", "abc", "x", "a"},    // shorter than the search text
        {"abc", "", "x", "abc"},   // an empty search text never matches
        {"xyx", "x", "ZZ", "ZZyZZ"},
        {"abab", "ab", "c", "cab"},  // the a after the first c is skipped
        {"aab", "ab", "c", "ac"},
    };
    for (const Case &c : cases) {
        char buf[64];
        std::strcpy(buf, c.text);
        SCOPED_TRACE(std::string(c.text) + " / " + c.search + " / " + c.repl);
        EXPECT_EQ(str__subst(buf, c.search, c.repl), buf);
        EXPECT_STREQ(buf, c.result);

        // The bounded form gives the same result when the buffer is just
        // large enough, and refuses one byte less.
        size_t need = std::strlen(c.result) + 1;
        if (need < std::strlen(c.text) + 1) need = std::strlen(c.text) + 1;
        char exact[64];
        std::strcpy(exact, c.text);
        EXPECT_EQ(str__subst_b(exact, (uint32_t)need, c.search, c.repl), 1);
        EXPECT_STREQ(exact, c.result);
        if (std::strlen(c.result) > std::strlen(c.text)) {
            std::strcpy(exact, c.text);
            EXPECT_EQ(str__subst_b(exact, (uint32_t)need - 1, c.search, c.repl), 0);
            EXPECT_STREQ(exact, c.text);
        }
    }
}

TEST(StrInsertDelete, MoveTheRestOfTheString) {
    char buf[32] = "hello world";
    EXPECT_EQ(str__ins(buf + 5, ","), buf + 5);
    EXPECT_STREQ(buf, "hello, world");
    str__delch(buf + 5, 1);
    EXPECT_STREQ(buf, "hello world");
    str__delch(buf + 5, 6);  // exactly the rest
    EXPECT_STREQ(buf, "hello");
    str__delch(buf + 2, 100);
    EXPECT_STREQ(buf, "he");
    str__delch(buf, 0);
    EXPECT_STREQ(buf, "he");

    char small[8] = "abc";
    EXPECT_EQ(str__ins_b(small, sizeof small, small + 1, "1234"), 1);
    EXPECT_STREQ(small, "a1234bc");
    EXPECT_EQ(str__ins_b(small, sizeof small, small, "x"), 0);  // 9 bytes needed
    EXPECT_STREQ(small, "a1234bc");
    char wide[16] = "ab";
    EXPECT_EQ(str__ins_b(wide, sizeof wide, wide + 5, "x"), 0);  // behind the terminator
    EXPECT_STREQ(wide, "ab");
}

TEST(StrFields, GetcolCountsSeparators) {
    char dst[16];
    EXPECT_STREQ(str__getcol("a;b;c", ';', 1, dst), "b");
    EXPECT_STREQ(str__getcol("a;b;c", ';', 0, dst), "a");
    EXPECT_STREQ(str__getcol("a;b;c", ';', 2, dst), "c");
    EXPECT_EQ(str__getcol("a;b;c", ';', 3, dst), nullptr);
    EXPECT_STREQ(str__getcol(";x", ';', 0, dst), "");
    EXPECT_STREQ(str__getcol("a;", ';', 1, dst), "");
}

TEST(StrBasics, CopyCompareSearchAndReplace) {
    char buf[32];
    str__ncpy(buf, "abcdef", 3);
    EXPECT_STREQ(buf, "abc");
    std::memset(buf, 'x', sizeof buf);
    str__ncpy(buf, "ab", 3);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(buf[3], '\0');  // the terminator at position n is always stored

    str__cpy(buf, "ab");
    str__cat(buf, "cd");
    str__catch(buf, 'e');
    str__catnl(buf, "f");
    EXPECT_STREQ(buf, "abcdef\n");
    EXPECT_EQ(str__len(buf), 7);
    EXPECT_EQ(str__lenlong(buf), 7u);
    EXPECT_EQ(str__equ("ab", "ab"), 1);
    EXPECT_EQ(str__equ("ab", "abc"), 0);

    EXPECT_EQ(str__ch(buf, 'c'), buf + 2);
    EXPECT_EQ(str__ch(buf, 'z'), nullptr);
    EXPECT_EQ(str__ch(buf, '\0'), nullptr);  // the terminator is never found
    EXPECT_EQ(str__str(buf, "de"), buf + 3);
    EXPECT_EQ(str__str(buf, ""), nullptr);
    EXPECT_EQ(str__str(buf, "xy"), nullptr);

    str__chrepl(buf, '\n', '.');
    EXPECT_STREQ(buf, "abcdef.");
    str__reverse_str(buf, 3);
    EXPECT_STREQ(buf, "cbadef.");
}

TEST(StrBasics, Eolswap2nlKeepsLoneCarriageReturns) {
    char buf[32] = "a\r\nb\rc\r\r\nd\n";
    str__eolswap2nl(buf);
    EXPECT_STREQ(buf, "a\nb\rc\r\nd\n");
}

}  // namespace
