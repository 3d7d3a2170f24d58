// The message list and the print functions: everything the translator
// prints arrives here as text, is cut into lines at its LFs and appended
// to the main window's list "ID-LBoxMsg", which always shows its newest
// line.  Error lines ("[...] message") are counted, shown in red (with
// the one marker picture when they name a source line) and the run's
// first one is kept for the result line.
#include "my_ide_internal.h"

#include "jux_controls.h"
#include "jux_props.h"

#include <cstring>

using namespace jux;
using my::app;

namespace {

// The joined texts of the two-, three- and four-text prints (at most
// 32000 characters), and the line being printed.  They are the IDE's own:
// a library call made while a line is appended may use the root's
// scratch buffer, which must not be the text still being cut.
constexpr size_t kJoinMax = 32000;
constexpr size_t kLineMax = 32989;
char join_buf[kJoinMax + 1];
char line_buf[kLineMax + 1];
// The piece before was an empty one (the stream's state between calls).
int16_t line_empty = 0;

// Appends at most room characters of text to the join buffer.
void join(size_t &len, const char *text) {
    if (!text) return;
    size_t room = kJoinMax - len;
    size_t n = strnlen(text, room);
    std::memcpy(join_buf + len, text, n);
    len += n;
    join_buf[len] = 0;
}

void print_joined(const char *const *texts, int n) {
    size_t len = 0;
    join_buf[0] = 0;
    for (int i = 0; i < n; ++i) join(len, texts[i]);
    my_print_msg_(join_buf);
}

// The message of an error line (after an optional ">" and one optional
// blank, "[" ... "]"): the text after the first "]" without one blank
// that follows; null for a plain line.
const char *error_message(const char *line) {
    const char *p = line;
    if (*p == '>') ++p;
    if (*p == ' ') ++p;
    if (*p != '[') return nullptr;
    const char *close = std::strchr(p, ']');
    if (!close) return nullptr;
    const char *m = close + 1;
    if (*m == ' ') ++m;
    return m;
}

// The run's first error for the result line: for a message naming a
// source line the file's name (from the last "/" or blank before
// " Line ") and the line, at most 40 characters cut at the first ":";
// else the message itself, at most 255 characters.
void first_error(My_Application *a, const char *msg) {
    const char *at = std::strstr(msg, " Line ");
    if (!at) {
        my::copy(a->error_text, msg, sizeof a->error_text - 1);
        return;
    }
    const char *q = at;
    while (q > msg && *q == ' ') --q;
    const char *begin = msg;
    for (const char *r = q; r > msg;) {
        --r;
        if (*r == '/' || *r == ' ') {
            begin = r + 1;
            break;
        }
    }
    char place[41];
    my::copy(place, begin, 40);
    if (char *colon = std::strchr(place, ':')) *colon = 0;
    static const char kHead[] = "Error 1 of 1 at ";
    std::memcpy(a->error_text, kHead, sizeof kHead);
    std::strcat(a->error_text, place);
}

// The marker shown in front of every error line that names a source line:
// made once, owned by the list, kept in its trash.
int16_t marker_of(Dat_hdl list, Dat_hdl window, Dat_hdl *marker) {
    My_Application *a = app();
    if (a->marker && dat__peek(a->marker)) {
        *marker = a->marker;
        return 1;
    }
    Dat_hdl m = make(jux_class_size_(JUX_TV_PICTURE), [&](Dat_hdl h) {
        return _N_Picture(h, "", window, 2, 128, 0, 0, 0, Jux_bounds{2, 17, 2, 15}, 1);
    });
    JUX_TRY(m);
    JUX_TRY(JuxSetPitch(m, -1, 1));
    JUX_TRY(JuxSetOwner(m, list));
    JUX_TRY(JuxIn(list, m));
    app()->marker = m;
    *marker = m;
    return 1;
}

int16_t append_error(Dat_hdl list, const char *msg) {
    My_Application *a = app();
    a->error_count++;
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(list, &window));
    Dat_hdl text = make(jux_class_size_(JUX_TV_TEXT), [&](Dat_hdl h) { return _N_Text(h, window, msg, 0); });
    JUX_TRY(text);
    JUX_TRY(JuxSetColor(text, jux_application.data->red));
    bool names_line = std::strstr(msg, " Line ") != nullptr;
    Dat_hdl marker = 0;
    if (names_line) {
        JUX_TRY(JuxSetPitch(text, 20, 0));
        JUX_TRY(marker_of(list, window, &marker));
    }
    a = app();
    if (!a->error_text[0]) first_error(a, msg);
    // In the list's trash, the text goes with its line when the line
    // limit drops it; the marker is no line's text and stays.
    JUX_TRY(JuxIn(list, text));
    Dat_hdl objects[1] = {text};
    uint32_t attrs[1] = {0};
    Dat_hdl picts[1] = {marker};
    JUX_TRY(JuxAppLine2(list, objects, attrs, picts, nullptr, 1));
    return 1;
}

}  // namespace

extern "C" void my_print_reset_(void) { line_empty = 0; }

extern "C" void my_print_msg2_(const char *a, const char *b) {
    const char *t[] = {a, b};
    print_joined(t, 2);
}

extern "C" void my_print_msg3_(const char *a, const char *b, const char *c) {
    const char *t[] = {a, b, c};
    print_joined(t, 3);
}

extern "C" void my_print_msg4_(const char *a, const char *b, const char *c, const char *d) {
    const char *t[] = {a, b, c, d};
    print_joined(t, 4);
}

extern "C" void my_print_msg_(const char *text) {
    if (!text) text = "";
    // The text may be the join buffer itself; the line buffer is another.
    const char *p = text;
    for (;;) {
        const char *lf = std::strchr(p, '\n');
        size_t n = lf ? (size_t)(lf - p) : std::strlen(p);
        if (n) {
            size_t k = n < kLineMax ? n : kLineMax;
            std::memcpy(line_buf, p, k);
            line_buf[k] = 0;
            my_print_compiler_msg_(line_buf);
            line_empty = 0;
        } else if (line_empty) {
            // Every empty piece after the one that ended a line is a
            // blank line, as on a console.
            my_print_compiler_msg_(" ");
        } else {
            line_empty = 1;
        }
        if (!lf) break;
        p = lf + 1;
    }
}

extern "C" int16_t my_print_compiler_msg_(const char *line) {
    JUX_NAMED("my_print_compiler_msg_");
    My_Application *a = app();
    if (!a || !a->msg_list || !line) return 1;
    Dat_hdl list = a->msg_list;
    // The line's kind is taken from the line as printed; what is shown
    // leaves out its ">" and its first blank.
    const char *msg = error_message(line);
    if (*line == '>') ++line;
    if (*line == ' ') ++line;
    int32_t before = 0;
    JUX_TRY(JuxElems(list, &before));
    if (msg) {
        if (!append_error(list, msg)) return 0;
    } else {
        // One column: a TAB would start a field that is never shown, so
        // every TAB becomes a blank.
        static char plain[kLineMax + 1];
        size_t n = strnlen(line, kLineMax);
        for (size_t i = 0; i < n; ++i) plain[i] = line[i] == '\t' ? ' ' : line[i];
        plain[n] = 0;
        JUX_TRY(JuxAppLineStr(list, plain, 1, 2));
    }
    // The line went in without the vertical range, which follows the
    // number of lines: set once here, after the oldest line was dropped,
    // and not at all while the list stays at its limit.
    int32_t lines = 0;
    JUX_TRY(JuxElems(list, &lines));
    if (lines != before) JUX_TRY(JuxEndFast(list));
    if (lines > 0) {
        Jux_pos pos{};
        pos.lbox_col = 0;
        pos.lbox_line = lines - 1;
        JUX_TRY(JuxScrollVisArea(list, pos));
    }
    my_live_update_();
    return 1;
}
