// Texts through the scratch buffer: sizes, the length given back, texts
// too long for the buffer; window captions; the colour scheme switch.
#include "jux_props_fixtures.h"

#include <cstring>

using namespace jux::testing;

namespace {

using Texts = PropsTest;

// A buffer of 70000 bytes marked with 'z' beyond what a call may write.
struct Buffer {
    std::string bytes = std::string(70000, 'z');
    char *data() { return bytes.data(); }
};

TEST_F(Texts, SizesAndNeededLengths) {
    const struct {
        size_t length;
        int32_t size;
        bool copied;
    } cases[] = {
        {255, 0, true}, {256, 0, false}, {10, 10, true}, {11, 10, false}, {0, 5, true}, {63999, 64000, true},
        {300, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, text.c_str(), 0); });
        ASSERT_NE(t, 0u);
        Buffer b;
        int32_t needed = -7;
        ASSERT_EQ(JuxGetText(t, c.size, b.data(), &needed), 1);
        if (c.copied) {
            EXPECT_EQ(needed, 0);
            EXPECT_EQ(std::string(b.data()), text);
            EXPECT_EQ(b.bytes[c.length + 1], 'z') << "no more than the text and its terminator";
        } else {
            EXPECT_EQ(needed, (int32_t)c.length);
            EXPECT_EQ(b.bytes[0], 0);
            EXPECT_EQ(b.bytes[1], 'z');
        }
        jux_free_(t);
    }
}

// 64000 characters and more are refused before anything is copied, the
// length unwritten; a text longer than the 65000-byte scratch buffer too.
TEST_F(Texts, TextsTooLongAreRefusedBeforeAnyCopy) {
    for (size_t length : {64000u, 65500u}) {
        SCOPED_TRACE(length);
        std::string text(length, 'b');
        Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "", 0); });
        ASSERT_EQ(JuxSetStr(t, text.c_str()), 1);
        Buffer b;
        int32_t needed = -7;
        size_t lines = log_lines().size();
        EXPECT_EQ(JuxGetText(t, 65000, b.data(), &needed), 0);
        EXPECT_EQ(needed, -7);
        EXPECT_EQ(b.bytes[0], 0);
        EXPECT_EQ(b.bytes[1], 'z');
        EXPECT_TRUE(logged("JuxGetText", "size of text > 63K"));
        EXPECT_EQ(log_lines().size(), lines + 1);
        jux_free_(t);
    }
}

TEST_F(Texts, NullsStaleHandlesAndMissingBuffers) {
    Buffer b;
    int32_t needed = -7;
    ASSERT_EQ(JuxGetText(0, 10, b.data(), &needed), 1);
    EXPECT_EQ(b.bytes[0], 'z');
    EXPECT_EQ(needed, -7);
    Dat_hdl t = make(sizeof(Jux_Text), [&](Dat_hdl h) { return _N_Text(h, window_, "x", 0); });
    EXPECT_EQ(JuxGetText(t, 10, nullptr, &needed), 0);
    EXPECT_EQ(JuxGetText(t, 10, b.data(), nullptr), 0);
    EXPECT_EQ(JuxSetText(t, nullptr), 0);
    EXPECT_TRUE(logged("JuxSetText", "no text given"));
    ASSERT_EQ(JuxSetText(t, "yz"), 1);
    ASSERT_EQ(JuxGetText(t, 10, b.data(), &needed), 1);
    EXPECT_STREQ(b.data(), "yz");
    jux_free_(t);
    EXPECT_EQ(JuxGetText(t, 10, b.data(), &needed), 0);
    EXPECT_EQ(JuxSetText(t, "q"), 0);
}

TEST_F(Texts, AWindowsTextIsItsCaption) {
    ASSERT_EQ(JuxSetText(window_, "Caption 1"), 1);
    char buf[40] = {};
    win::GetWindowText(rec(window_)->hwnd, buf, sizeof buf);
    EXPECT_STREQ(buf, "Caption 1");
    Buffer b;
    int32_t needed = -7;
    ASSERT_EQ(JuxGetText(window_, 0, b.data(), &needed), 1);
    EXPECT_STREQ(b.data(), "Caption 1");
    EXPECT_TRUE(asked().empty()) << "no redraw by the library";
}

// Black and white and back: the colour flag, what JuxIsColor says, and
// the grey presets made white and black.
TEST_F(Texts, TheColourSchemeSwitchesBothWays) {
    auto rgb = [](Dat_hdl c) {
        auto *r = static_cast<Jux_Color *>(dat__tmp(c));
        return (uint32_t)r->val.red << 16 | (uint32_t)r->val.green << 8 | r->val.blue;
    };
    Dat_hdl c = make_control("ID-C", top_);
    int16_t is = 7;
    EXPECT_NE(rgb(preset(2)), 0xFFFFFFu);
    ASSERT_EQ(JuxSetBW(app_, 1), 1);
    EXPECT_EQ(jux_application.data->colour, 0);
    ASSERT_EQ(JuxIsColor(c, &is), 1);
    EXPECT_EQ(is, 0);
    const uint32_t expected[6] = {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb(preset(i)), expected[i]) << i;
    ASSERT_EQ(JuxSetBW(app_, 0), 1);
    EXPECT_EQ(jux_application.data->colour, 1);
    ASSERT_EQ(JuxIsColor(c, &is), 1);
    EXPECT_EQ(is, 1);
    ASSERT_EQ(JuxSetBW(app_, -2), 1);
    EXPECT_EQ(jux_application.data->colour, 0);
    EXPECT_TRUE(asked().empty());
}

}  // namespace
