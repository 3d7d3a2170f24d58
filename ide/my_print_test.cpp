// The print functions and the message list: the stream of lines across
// calls, the joins and their cut, error lines with the marker and the
// run's first error, the line limit, and bad input.
#include "my_make_fixture.h"

#include "jux_props.h"

using namespace my_test;

namespace {

// One case: texts printed one after the other (a case of several joined
// texts names them with a leading "+"), the list's lines afterwards.
struct StreamCase {
    const char *name;
    std::vector<std::string> prints;
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(MessageListTest, TheStreamOfLinesAcrossCalls) {
    const StreamCase cases[] = {
        {"an empty text sets the flag only", {""}, {}},
        {"a second empty text is a blank line", {"", ""}, {""}},
        {"the run's opening at the start", {"\n\nStarting translation...\n"}, {"", "Starting translation..."}},
        {"a word, then two LFs and a word", {"one\n", "\n\ntwo\n"}, {"one", "", "", "two"}},
        {"a third empty text is another blank line", {"", "", ""}, {"", ""}},
        {"a trailing LF ends the line only", {"a\n", "b\n"}, {"a", "b"}},
        {"a line without LF", {"a", "b"}, {"a", "b"}},
        {"several LFs in one text", {"a\n\n\n\nb"}, {"a", "", "", "b"}},
        {"the echo shows the bare command", {"> kalm -ecmdfile.7\n"}, {"kalm -ecmdfile.7"}},
        {"two '>' show one", {">> x\n"}, {"> x"}},
        {"two '>' before a bracket: a plain line", {">> [x] y\n"}, {"> [x] y"}},
        {"one leading blank goes", {"  two blanks\n"}, {" two blanks"}},
        {"TABs become blanks", {"a\tb\t\tc\n"}, {"a b  c"}},
        {"joined texts", {"+", "ab", "c\nd", "\n"}, {"abc", "d"}},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (!c.prints.empty() && c.prints[0] == "+") {
            ASSERT_EQ(c.prints.size(), 4u);
            my_print_msg3_(c.prints[1].c_str(), c.prints[2].c_str(), c.prints[3].c_str());
        } else {
            for (const std::string &p : c.prints) my_print_msg_(p.c_str());
        }
        EXPECT_EQ(texts(), c.lines);
        EXPECT_EQ(my_app.data->error_count, 0);
    }
}

// The joined text holds at most 32000 characters: what lies beyond is not
// printed.  Each join function takes every text it is given.
TEST_F(MessageListTest, JoinsAreCutAt32000Characters) {
    fresh();
    std::string big(31995, 'x');
    my_print_msg2_(big.c_str(), "\nAB\nCD\n");
    // 31995 + "\nAB\nC": the piece "C" is the last one printed.
    std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], std::string(256, 'x'));  // a plain line shows its first 256 characters
    EXPECT_EQ(t[1], "AB");
    EXPECT_EQ(t[2], "C");
    fresh();
    my_print_msg4_("a", "b", "c", "d\n");
    my_print_msg2_("e", "f\n");
    my_print_msg3_(nullptr, "g", "\n");
    EXPECT_EQ(texts(), (std::vector<std::string>{"abcd", "ef", "g"}));
}

// Error lines: counted, red, the message after the first "]" and one
// blank; a message naming a source line moves 20 pixels right behind the
// one marker; the run's first error is kept for the result line.
TEST_F(MessageListTest, ErrorLinesAreCountedAndTheFirstIsKept) {
    struct Case {
        const char *line;
        const char *shown;
        bool marker;
        const char *first;  // error_text after this line alone
    };
    const Case cases[] = {
        {"[Kalmic] c:/src/hello.m Line 12: undeclared x", "c:/src/hello.m Line 12: undeclared x", true,
         "Error 1 of 1 at hello.m Line 12"},
        {"> [pre] a b.m Line 3: y", "a b.m Line 3: y", true, "Error 1 of 1 at b.m Line 3"},
        {"[x] ./m.m   Line 4: z", "./m.m   Line 4: z", true, "Error 1 of 1 at m.m   Line 4"},
        {"[x]m.m Line 5", "m.m Line 5", true, "Error 1 of 1 at m.m Line 5"},
        {"[x]  Line 9: at the start", " Line 9: at the start", true, "Error 1 of 1 at  Line 9"},
        {"[Kalmic] An error occured!", "An error occured!", false, "An error occured!"},
        {"[]", "", false, ""},
        {"[x] c:/a/very_long_file_name_that_goes_on_and_on_and_on.m Line 77: e", nullptr, true,
         "Error 1 of 1 at very_long_file_name_that_goes_on_and_on_"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        fresh();
        my_print_msg2_(c.line, "\n");
        ASSERT_EQ(count(), 1);
        ListLine l = line(0);
        if (c.shown) {
            EXPECT_EQ(l.text, c.shown);
        }
        EXPECT_TRUE(l.red);
        EXPECT_EQ(l.pict != 0, c.marker);
        EXPECT_EQ(l.pitch_x, c.marker ? 20 : 0);
        if (c.marker) {
            EXPECT_EQ(l.pict, my_app.data->marker);
        }
        EXPECT_EQ(my_app.data->error_count, 1);
        EXPECT_STREQ(my_app.data->error_text, c.first);
    }
    // Plain lines that look almost like error lines.
    fresh();
    my_print_msg_("[no close\nx [a] b\n");
    EXPECT_EQ(texts(), (std::vector<std::string>{"[no close", "x [a] b"}));
    EXPECT_EQ(my_app.data->error_count, 0);
    EXPECT_FALSE(line(0).red);
    // Later errors leave the first alone; every source-line error shows
    // the same marker.
    fresh();
    my_print_msg_("[k] a/one.m Line 1: e\n[k] plain error\n[k] b/two.m Line 2: f\n");
    EXPECT_EQ(my_app.data->error_count, 3);
    EXPECT_STREQ(my_app.data->error_text, "Error 1 of 1 at one.m Line 1");
    EXPECT_EQ(line(0).pict, line(2).pict);
    EXPECT_EQ(line(1).pict, 0u);
}

// The list keeps 100 lines: the 101st drops the oldest, with the text the
// list made for it (an error line's too); the marker stays, and the list
// shows its newest line.
TEST_F(MessageListTest, TheHundredAndFirstLineDropsTheOldest) {
    fresh();
    ASSERT_EQ(JuxSetVisible(list_, 1), 1);
    my_print_msg_("[k] a/first.m Line 1: e\n");
    Dat_hdl first_text = line(0).shown, marker = my_app.data->marker;
    ASSERT_NE(marker, 0u);
    for (int i = 2; i <= 100; ++i) my_print_msg_(("line " + std::to_string(i) + "\n").c_str());
    ASSERT_EQ(count(), 100);
    EXPECT_NE(dat__peek(first_text), nullptr);
    Dat_hdl second_text = line(1).shown;
    my_print_msg_("line 101\n");
    EXPECT_EQ(count(), 100);
    EXPECT_EQ(line(0).text, "line 2");
    EXPECT_EQ(line(99).text, "line 101");
    EXPECT_EQ(dat__peek(first_text), nullptr);
    EXPECT_NE(dat__peek(marker), nullptr);
    my_print_msg_("line 102\n");
    EXPECT_EQ(dat__peek(second_text), nullptr);
    EXPECT_EQ(line(99).text, "line 102");
    // Scrolled to the end: the last line is the visible area's last.
    auto *b = my::live<Jux_ListBox>(list_);
    ASSERT_NE(b, nullptr);
    int32_t top = -1;
    ASSERT_EQ(JuxGetValueV(list_, &top), 1);
    EXPECT_EQ(top + b->vis_lines - 1, 99);
    // A new error line after the first one's was dropped shows the same
    // marker.
    my_print_msg_("[k] c/again.m Line 3: e\n");
    EXPECT_EQ(line(99).pict, marker);
    // The vertical bar's range follows the lines, also at the limit.
    Dat_hdl vbar = 0;
    int32_t min = -1, max = -1;
    ASSERT_EQ(JuxGetVScrollBar(list_, &vbar), 1);
    ASSERT_EQ(JuxGetRange(vbar, &min, &max), 1);
    EXPECT_EQ(max, 100 - b->vis_lines);
    fresh();
    for (int i = 0; i < 10; ++i) my_print_msg_("x\n");
    ASSERT_EQ(JuxGetRange(vbar, &min, &max), 1);
    EXPECT_EQ(max, 10 - b->vis_lines);
    for (int i = 0; i < 100; ++i) my_print_msg_("y\n");
    ASSERT_EQ(JuxGetRange(vbar, &min, &max), 1);
    EXPECT_EQ(max, 100 - b->vis_lines);
}

// Without the application object's list nothing is shown and nothing
// fails.
TEST_F(MessageListTest, WithoutTheListLinesAreDropped) {
    fresh();
    Dat_hdl list = my_app.data->msg_list;
    my_app.data->msg_list = 0;
    my_print_msg_("[k] x.m Line 1: e\nplain\n");
    EXPECT_EQ(my_print_compiler_msg_("y"), 1);
    my_app.data->msg_list = list;
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(my_app.data->error_count, 0);
}

// Bad input: a line of 100 KB and every byte 0x80 to 0xFF.  The line is
// printed (cut to the line buffer's 32989 characters), an error line of
// that size keeps its text and leaves error_text within 255 characters,
// and the next lines come as ever.
TEST_F(MessageListTest, HugeLinesAndHighBytes) {
    fresh();
    std::string huge(100 * 1024, 'h');
    my_print_msg_((huge + "\nnext\n").c_str());
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c) high += (char)c;
    my_print_msg_((high + "\n").c_str());
    std::string error = "[k] " + std::string(100 * 1024, 'e') + "\n";
    my_print_msg_(error.c_str());
    std::string error_line = "[k] " + high + " Line 7: " + high + "\n";
    my_print_msg_(error_line.c_str());
    my_print_msg_("after\n");
    std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], std::string(256, 'h'));
    EXPECT_EQ(t[1], "next");
    EXPECT_EQ(t[2], high);
    EXPECT_EQ(t[3], std::string(32989 - 4, 'e'));
    EXPECT_EQ(t[4], high + " Line 7: " + high);
    EXPECT_EQ(t[5], "after");
    EXPECT_EQ(my_app.data->error_count, 2);
    EXPECT_EQ(std::strlen(my_app.data->error_text), 255u);
    EXPECT_EQ(std::string(my_app.data->error_text), std::string(255, 'e'));
    // The second error line names a source line whose "file" is the high
    // bytes.
    fresh();
    my_print_msg_(error_line.c_str());
    EXPECT_EQ(std::string(my_app.data->error_text), "Error 1 of 1 at " + high.substr(0, 40));
}

// The count after "Error 1 of " goes into error_text in place: a text
// that fills its 255 characters stays within them, and the result line
// shows it whole.
TEST_F(MessageListTest, TheErrorCountKeepsTheTextWithin255Characters) {
    fresh();
    std::string tail(300, 'y');
    my_print_msg_(("[k] Error 1 of  " + tail + "\n").c_str());
    EXPECT_EQ(std::strlen(my_app.data->error_text), 255u);
    for (int i = 0; i < 11; ++i) my_print_msg_("[k] more\n");
    EXPECT_EQ(my_app.data->error_count, 12);
    ASSERT_EQ(kalmplus_disp_all_("", "00:00:01", 1, 1), 1) << log();
    std::string expect = ("Error 1 of 12 " + tail).substr(0, 255);
    EXPECT_EQ(std::string(my_app.data->error_text), expect);
    EXPECT_EQ(field_text(my_app.data->result_text), expect);
    EXPECT_EQ(field_text(my_app.data->result_shadow), expect);
    EXPECT_EQ(colour_of(my_app.data->result_text), jux_application.data->red);
}
// The marker and the error lines' texts go with the list when the main
// window is freed, each once, without a report.
TEST_F(MessageListTest, TheMarkerGoesWithTheList) {
    my_print_msg_("[k] a/b.m Line 3: x\n[k] plain\n");
    Dat_hdl marker = my_app.data->marker, text = line(0).shown, plain = line(1).shown;
    ASSERT_NE(marker, 0u);
    size_t from = log().size();
    ASSERT_EQ(my_free_window_(my_app.data->main_window), 1);
    EXPECT_EQ(log_since(from), "");
    EXPECT_EQ(dat__peek(marker), nullptr);
    EXPECT_EQ(dat__peek(text), nullptr);
    EXPECT_EQ(dat__peek(plain), nullptr);
    EXPECT_EQ(my_app.data->marker, 0u);
    EXPECT_EQ(my_app.data->msg_list, 0u);
    // Prints without the list are dropped.
    my_print_msg_("[k] c/d.m Line 4: y\n");
    EXPECT_EQ(my_app.data->marker, 0u);
}
