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

// ---------------------------------------------------------------------
// Text fields and edit fields.

namespace {

class FieldTexts : public PropsTest {
protected:
    Dat_hdl field(const char *text, int16_t plain, int16_t editable, int16_t vbar = 0) {
        return make(sizeof(Jux_TextField), [&](Dat_hdl h) {
            return _N_TextField(h, "ID-TF", "", top_, 0, 0, text, 12, 12, 0, vbar, plain, editable, 10, 200, 10,
                                60, 1);
        });
    }
    Dat_hdl edit() {
        return make(sizeof(Jux_EditField),
                    [&](Dat_hdl h) { return _N_EditField(h, "ID-EF", "", top_, 0, 10, 200, 80, 100, 1); });
    }
    static std::string text_of(Dat_hdl obj) {
        char buf[300] = {};
        int32_t needed = -1;
        EXPECT_EQ(JuxGetText(obj, 299, buf, &needed), 1);
        EXPECT_EQ(needed, 0);
        return buf;
    }
    static std::string stored(Dat_hdl tf) {
        void *p = nullptr;
        JuxGetPtr(static_cast<Jux_TextField *>(dat__tmp(tf))->text, &p);
        return p ? static_cast<const char *>(p) : "";
    }
};

// A plain field keeps its text verbatim; a formatted or editable one
// keeps it coded and gives it back plain.  An equal text is no change.
TEST_F(FieldTexts, TextFieldsGiveTheirTextsBackPlain) {
    const struct {
        int16_t plain, editable;
        const char *stored;
    } kinds[] = {{1, 0, "a%b\tc"}, {0, 0, "%:a%#perc%:b%#tab%:c"}, {0, 1, "%#cs=0%:a%#perc%:b%#tab%:c"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.stored);
        Dat_hdl tf = field("a%b\tc", k.plain, k.editable);
        ASSERT_NE(tf, 0u);
        EXPECT_EQ(stored(tf), k.stored);
        EXPECT_EQ(text_of(tf), "a%b\tc");
        asked();
        ASSERT_EQ(JuxSetText(tf, "a%b\tc"), 1);
        EXPECT_TRUE(asked().empty()) << "the same text";
        EXPECT_EQ(stored(tf), k.stored);
        ASSERT_EQ(JuxSetText(tf, "x%\ny"), 1);
        EXPECT_EQ(asked(), std::vector<Dat_hdl>{tf});
        EXPECT_EQ(stored(tf), k.plain ? "x%\ny" : k.editable ? "%#cs=0%:x%#perc%:\ny" : "%:x%#perc%:\ny");
        EXPECT_EQ(text_of(tf), "x%\ny");
        // A text whose coded form would not fit is refused; the field
        // keeps its text.
        if (!k.plain) {
            EXPECT_EQ(JuxSetText(tf, std::string(20000, '%').c_str()), 0);
            EXPECT_EQ(text_of(tf), "x%\ny");
        }
        jux_free_(tf);
    }
}

// An edit field's text is its native control's; setting it shows it
// there, an equal text changes nothing.
TEST_F(FieldTexts, AnEditFieldsTextIsItsNativeControls) {
    Dat_hdl ef = edit();
    ASSERT_NE(ef, 0u);
    uint16_t hwnd = static_cast<Jux_EditField *>(dat__tmp(ef))->hwnd;
    ASSERT_EQ(JuxSetText(ef, "xyz"), 1);
    char buf[40] = {};
    win::GetWindowText(hwnd, buf, sizeof buf);
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(text_of(ef), "xyz");
    EXPECT_EQ(static_cast<Jux_EditField *>(dat__tmp(ef))->setting, 0);
    // What the user typed since is replaced by the text set.
    win::SetWindowText(hwnd, "typed");
    EXPECT_EQ(text_of(ef), "typed");
    ASSERT_EQ(JuxSetText(ef, "xyz"), 1);
    EXPECT_EQ(text_of(ef), "xyz");
    win::host::clear_message_log();
    win::host::log_messages(true);
    ASSERT_EQ(JuxSetText(ef, "xyz"), 1);
    win::host::log_messages(false);
    int settexts = 0;
    for (const auto &m : win::host::message_log()) settexts += m.hwnd == hwnd && m.message == win::WM_SETTEXT;
    EXPECT_EQ(settexts, 0) << "the field's own text is unchanged";
    jux_free_(ef);
}

}  // namespace

namespace {

// A new window paints its background; the flag is stored as given and
// nothing is redrawn.
TEST_F(Texts, TheBackgroundFlagOfAWindow) {
    int16_t f = 7;
    ASSERT_EQ(JuxGetDrawBkGrnd(window_, &f), 1);
    EXPECT_EQ(f, 1);
    ASSERT_EQ(JuxSetDrawBkGrnd(window_, 0), 1);
    ASSERT_EQ(JuxGetDrawBkGrnd(window_, &f), 1);
    EXPECT_EQ(f, 0);
    EXPECT_TRUE(asked().empty());
}

}  // namespace
