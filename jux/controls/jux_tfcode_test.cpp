// Coded texts: one table of plain texts and their coded forms, read both
// ways; texts coded already; where the coded text is stored; the decimal
// values of the codes.
#include "jux_core_doubles.h"

#include "jux_controls.h"

#include <gtest/gtest.h>

#include <string>

using namespace jux::testing;

namespace {

struct Coding {
    const char *plain;
    const char *coded;
};

// Every row codes to its second text, and that expands to the first.
const Coding kCodings[] = {
    {"a%b\tc", "%:a%#perc%:b%#tab%:c"},
    {"", ""},
    {"one\ntwo", "%:one\ntwo"},
    {"%%", "%#perc%#perc"},
    {"\t\tx\t", "%#tab%#tab%:x%#tab"},
    {"100%\n", "%:100%#perc%:\n"},
    {"x\n\n%", "%:x\n\n%#perc"},
    {"#:=", "%:#:="},
};

class TextCoding : public CoreTest {
protected:
    static Dat_hdl str(const char *text) {
        Dat_hdl h = alloc(JUX_TV_STR);
        EXPECT_EQ(_N_Str(h, text, 0), h);
        return h;
    }
    static Dat_hdl text(const char *t) {
        Dat_hdl h = alloc(JUX_TV_TEXT);
        EXPECT_EQ(_N_Text(h, 0, t, 0), h);
        return h;
    }
    static std::string read(Dat_hdl h) {
        void *p = nullptr;
        EXPECT_EQ(JuxGetPtr(h, &p), 1);
        return p ? static_cast<const char *>(p) : "";
    }
    static int32_t capacity(Dat_hdl h) {
        int32_t n = 0;
        EXPECT_EQ(JuxGetSize(h, &n), 1);
        return n;
    }
};

TEST_F(TextCoding, PreparesAndExpandsEveryTextOfTheTable) {
    for (const Coding &c : kCodings) {
        SCOPED_TRACE(c.coded);
        for (Dat_hdl h : {str32(c.plain), str(c.plain), text(c.plain)}) {
            ASSERT_EQ(jux_prepare_for_textfield_(h), 1);
            std::string coded = read(h);
            EXPECT_EQ(coded, c.coded);
            EXPECT_EQ(jux_tf_is_code_(coded.c_str()), *c.plain ? 1 : 0);
            // A second preparation leaves the coded text alone.
            ASSERT_EQ(jux_prepare_for_textfield_(h), 1);
            EXPECT_EQ(read(h), c.coded);
            EXPECT_EQ(jux_tf_expand_codes_(coded.data()), 1);
            EXPECT_STREQ(coded.c_str(), c.plain);
        }
    }
}

TEST_F(TextCoding, TellsCodedTextsFromPlainOnes) {
    const struct {
        const char *text;
        int16_t coded;
    } cases[] = {
        {"%#cs=0", 1}, {"%:", 1}, {"\n\n%#tab", 1}, {"\n%:abc", 1}, {"", 0},
        {"\n", 0},     {"%x", 0}, {"a%:b", 0},      {" %:a", 0},    {"\r\n%:a", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(jux_tf_is_code_(c.text), c.coded) << c.text;
    EXPECT_EQ(jux_tf_is_code_(nullptr), 0);

    // A text that begins with a line feed and "%:" is coded already.
    Dat_hdl h = str("\n%:a%b");
    ASSERT_EQ(jux_prepare_for_textfield_(h), 1);
    EXPECT_EQ(read(h), "\n%:a%b");
}

// Codes of the application, the caret and the selection go with their
// values; a value ends at the next "%" or line feed, so a tab, a percent
// sign or a line break behind a code is kept.
TEST_F(TextCoding, ExpandingDropsCodesWithTheirValues) {
    const Coding cases[] = {
        {"abc", "%#bc=12%:ab%#cs=0%:c"},
        {"\tx", "%#cs=0%#tab%:x"},
        {"%", "%#dp=123%#perc"},
        {"", "%#bc=00"},
        {"a b", "%:a%#xa=5%#ya=3%#ts=20%#fc=77%: b"},
        {"x", "%#beg!%:x%#end!"},
        {"q", "%#my_own_code=with value%:q"},
        {"%x", "%x"},  // a "%" that starts no piece stays
        {"a\nb", "%:a%#cs=0\nb"},
        {"\n\n", "%#fc=3\n%#bc=00\n"},
    };
    for (const Coding &c : cases) {
        std::string t = c.coded;
        ASSERT_EQ(jux_tf_expand_codes_(t.data()), 1);
        EXPECT_STREQ(t.c_str(), c.plain) << c.coded;
    }
    EXPECT_EQ(jux_tf_expand_codes_(nullptr), 0);
    EXPECT_TRUE(logged("jux_tf_expand_codes_", "no text given"));
}

// A coded text that fits keeps the object's capacity; a Str or a Text
// grows to it; a fixed string that cannot hold it, and a coded text of
// more than 64000 characters, are refused with the plain text kept.
TEST_F(TextCoding, StoresTheCodedTextWhereItFits) {
    Dat_hdl s = str32("ab");
    ASSERT_EQ(jux_prepare_for_textfield_(s), 1);
    EXPECT_EQ(read(s), "%:ab");
    EXPECT_EQ(capacity(s), 32);

    const std::string thirty(30, '%');
    Dat_hdl full = str32(thirty.c_str());
    EXPECT_EQ(jux_prepare_for_textfield_(full), 0);
    EXPECT_EQ(read(full), thirty);
    EXPECT_TRUE(logged("jux_prepare_for_textfield_", "Sorry, the string isn't able to store the coded text"));

    Dat_hdl t = text(thirty.c_str());
    ASSERT_EQ(jux_prepare_for_textfield_(t), 1);
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += "%#perc";
    EXPECT_EQ(read(t), expected);
    EXPECT_GE(capacity(t), 180);

    Dat_hdl big = str(std::string(2000, 'a').c_str());
    int32_t before = capacity(big);
    ASSERT_EQ(jux_prepare_for_textfield_(big), 1);
    EXPECT_EQ(read(big), "%:" + std::string(2000, 'a'));
    EXPECT_GE(capacity(big), 2002);
    EXPECT_GE(capacity(big), before);

    // 10667 percent signs code to 64002 characters: refused.
    const std::string many(10667, '%');
    Dat_hdl over = str(many.c_str());
    EXPECT_EQ(jux_prepare_for_textfield_(over), 0);
    EXPECT_EQ(read(over), many);
    EXPECT_TRUE(logged("jux_prepare_for_textfield_", "Sorry, the coded text would be longer than 64000 bytes"));
    // 10666 give exactly 63996.
    Dat_hdl under = str(std::string(10666, '%').c_str());
    ASSERT_EQ(jux_prepare_for_textfield_(under), 1);
    EXPECT_EQ(read(under).size(), 63996u);

    EXPECT_EQ(jux_prepare_for_textfield_(0), 1);
    Dat_hdl stale = str("x");
    ASSERT_EQ(jux_free_(stale), 1);
    EXPECT_EQ(jux_prepare_for_textfield_(stale), 0);
}

TEST_F(TextCoding, ReadsAndWritesDecimalValues) {
    const struct {
        const char *text;
        int16_t ok;
        int32_t value;
    } cases[] = {
        {"0", 1, 0},
        {"00", 1, 0},
        {"12", 1, 12},
        {"-40", 1, -40},
        {"2147483647", 1, INT32_MAX},
        {"-2147483648", 1, INT32_MIN},
        {"4294967295", 1, -1},
        {"4294967296", 0, 0},
        {"-2147483649", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"12a", 0, 0},
        {" 1", 0, 0},
        {"+1", 0, 0},
    };
    for (const auto &c : cases) {
        int32_t v = 77;
        EXPECT_EQ(jux_str_to_long_(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 77) << c.text;
    }
    char buf[12];
    for (int32_t v : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        ASSERT_EQ(jux_long_to_str_(v, buf), 1);
        int32_t back = 0;
        ASSERT_EQ(jux_str_to_long_(buf, &back), 1) << buf;
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(jux_long_to_str_(-2147483647 - 1, buf), 1);
    EXPECT_STREQ(buf, "-2147483648");
}

}  // namespace
