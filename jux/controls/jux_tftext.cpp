// The coded text of a text field as the editing engine, the painter and
// the clipboard see it: pieces and tokens, the caret and selection codes,
// runs split into one per character and joined again, and the measuring of
// text in a field's font.
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <algorithm>
#include <cstring>

using namespace jux;

namespace jux::tf {

// Field text is one string in which '%' opens a code and "%:" marks plain characters. tokens
// parses it into a list, empty for null, and serialize, the common end of text_of and split_text,
// writes a list back as text. rewrite_lines makes this round trip for a range of lines in a stored
// text, and the exported split and collapse calls are built on it. strip_selection searches for
// the code that bgcolor_code forms from the application's highlight value, so both depend on that
// setting.
Toks tokens(const char *text) {
    Toks t;
    if (!text) return t;
    size_t n = std::strlen(text);
    t.reserve(n);
    for (size_t i = 0; i < n;) {
        // At the last character text[i + 1] is the terminating zero, so a final lone '%' fails
        // this test and becomes a code of its own.
        if (text[i] == '%' && text[i + 1] == ':') {
            t.push_back(Tok::marker());
            i += 2;
        } else if (text[i] == '%') {
            // A code has no end mark: it runs to the next '%', a line feed or the end. "%#tabx" is
            // therefore one code, while "%#tab%:x" is a code, a marker and the character x.
            size_t j = i + 1;
            while (j < n && text[j] != '%' && text[j] != '\n') ++j;
            t.push_back(Tok::of(std::string(text + i, j - i)));
            i = j;
        } else {
            t.push_back(Tok::chr(text[i++]));
        }
    }
    return t;
}

namespace {

// The serialization: with join, one marker per run of a line; without,
// every marker kept.  Either way a plain character that follows a code or
// starts the text gets a marker, and an empty marker goes.
std::string serialize(const Toks &t, bool join) {
    std::string out;
    out.reserve(t.size() + 16);
    // run_open: a marker was written on this line and no code since. need_marker: the next plain
    // character would be misread without one. emitted_piece stays set once a marker or code has
    // been written.
    bool run_open = false, need_marker = true, emitted_piece = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const Tok &k = t[i];
        switch (k.kind) {
            case Tok::Marker: {
                size_t j = i + 1;
                while (j < t.size() && t[j].kind == Tok::Marker) ++j;
                // A line feed is a Char too, so a marker in front of one is kept; one before a
                // code or the end of the text goes.
                if (j >= t.size() || t[j].kind != Tok::Char) break;  // empty
                if (join && run_open) break;
                out += "%:";
                run_open = true;
                need_marker = false;
                emitted_piece = true;
                i = j - 1;
                break;
            }
            case Tok::Code:
                out += k.code;
                run_open = false;
                need_marker = true;
                emitted_piece = true;
                break;
            case Tok::Char:
                if (k.c == '\n') {
                    out += '\n';
                    run_open = false;
                    // Once a piece exists, the next line may start without a marker and continues
                    // it: "%:ab\ncd" stays as it is. With nothing written yet the marker is still
                    // due, so "\nab" becomes "\n%:ab".
                    need_marker = !emitted_piece;
                    break;
                }
                if (need_marker) {
                    out += "%:";
                    run_open = true;
                    need_marker = false;
                    emitted_piece = true;
                }
                out += k.c;
                break;
        }
    }
    return out;
}

}  // namespace

std::string text_of(const Toks &t) { return serialize(t, true); }
std::string split_text(const Toks &t) {
    // Every plain character but a line feed behind a marker of its own.
    // The characters that begin a line without a marker continue the run
    // of the line before and stay as they are.
    Toks s;
    s.reserve(t.size() * 2);
    bool continuing = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const Tok &k = t[i];
        // A line feed at index 0 has no run before it to continue, so the characters after it
        // still get their markers. "%:ab\ncd" gives "%:a%:b\ncd", but "\nab" gives "\n%:a%:b".
        if (k.lf())
            continuing = i > 0;
        else if (k.kind != Tok::Char)
            continuing = false;
        if (k.kind == Tok::Char && !k.lf() && !continuing && !(i > 0 && t[i - 1].kind == Tok::Marker))
            s.push_back(Tok::marker());
        s.push_back(k);
    }
    return serialize(s, false);
}

bool is_caret(const Tok &k) { return k.kind == Tok::Code && k.code.compare(0, 5, "%#cs=") == 0; }

long find_caret(const Toks &t) {
    for (size_t i = 0; i < t.size(); ++i)
        if (is_caret(t[i])) return (long)i;
    return -1;
}

// Removes the selection codes from t and reports where they stood, as indexes into the stripped
// list, or -1 when absent. For a, start, b, end, c the list becomes a, b, c with sb = 1 and se =
// 2. The first code of each kind sets the position; repeats are just dropped.
void strip_selection(Toks &t, long &sb, long &se) {
    std::string start = bgcolor_code();
    sb = se = -1;
    Toks out;
    out.reserve(t.size());
    for (Tok &k : t) {
        if (k.kind == Tok::Code && k.code == start) {
            if (sb < 0) sb = (long)out.size();
            continue;
        }
        if (k.is(kSelEnd)) {
            if (se < 0) se = (long)out.size();
            continue;
        }
        out.push_back(std::move(k));
    }
    t.swap(out);
}

// "a\tb%" becomes "%:a%#tab%:b%#perc". A code closes the run, because characters directly behind
// it would be read as part of the code. Line feeds pass through inside a run.
std::string encode_plain(const std::string &plain) {
    std::string out;
    out.reserve(plain.size() + plain.size() / 8 + 8);
    bool in_run = false;
    for (char c : plain) {
        if (c == '%') {
            out += "%#perc";
            in_run = false;
        } else if (c == '\t') {
            out += "%#tab";
            in_run = false;
        } else {
            if (!in_run) out += "%:";
            in_run = true;
            out += c;
        }
    }
    return out;
}

// The reverse of encode_plain: markers and codes other than tab and percent leave nothing in the
// result.
std::string plain_of(const Toks &t) {
    std::string out;
    out.reserve(t.size());
    for (const Tok &k : t) {
        if (k.kind == Tok::Char)
            out += k.c;
        else if (k.is("%#tab"))
            out += '\t';
        else if (k.is("%#perc"))
            out += '%';
    }
    return out;
}

Jux_TextField *field_rec(Dat_hdl field) { return JUX_PTR_OF(Jux_TextField, field); }
Jux_TextFieldExt *ext_rec(const Jux_TextField *f) {
    if (!f || !f->ext) return nullptr;
    return JUX_PTR_OF(Jux_TextFieldExt, f->ext);
}

// A null string is handed out as an empty literal, so callers can read *out without a check after
// a result of 1 but must not write through it.
int16_t field_text(const Jux_TextField *f, char **out) {
    *out = nullptr;
    if (!call(JuxGetPtr(f->text, reinterpret_cast<void **>(out)))) return 0;
    if (!*out) *out = const_cast<char *>("");
    return 1;
}

// Takes the text's own font first, then the font of the current port's window; 0 when neither
// gives one.
Dat_hdl field_font(const Jux_TextField *f) {
    Dat_hdl font = 0;
    if (auto *t = static_cast<Jux_Text *>(dat__peek(f->text))) font = t->font;
    if (!font)
        if (Jux_Window *w = port()) font = w->window_font;
    return font;
}

// Measuring needs the font selected, and the selection is shared state, so the earlier font is
// selected again afterwards. With font 0 the current selection is measured and left alone.
int16_t text_width(Dat_hdl font, const char *s, size_t n) {
    if (!n) return 0;
    Dat_hdl remembered = 0;
    JuxGetSelectedFont(&remembered);
    if (font) JuxSelectFont(font);
    uint16_t dc = jux_get_main_dc_(0);
    int32_t w = 0;
    // Long runs are measured in pieces the platform's 16-bit count takes.
    while (n) {
        // 20000 characters are measured as 8000, 8000 and 4000, and summed in 32 bits before the
        // result is narrowed.
        size_t k = std::min<size_t>(n, 8000);
        w += (int16_t)(win::GetTextExtent(dc, s, (int16_t)k) & 0xFFFF);
        s += k;
        n -= k;
    }
    if (font) JuxSelectFont(remembered);
    return clamp16(w);
}

// Falls back to 12 for a missing handle, a record of another class or a height of 0, so the result
// is never 0.
int16_t font_height(Dat_hdl font) {
    auto *f = font ? static_cast<Jux_Font *>(dat__peek(font)) : nullptr;
    if (f && f->hdr.typeval == JUX_TV_FONT && f->height) return f->height;
    return 12;
}

std::string bgcolor_code() {
    uint32_t h = jux_application.data ? jux_application.data->highlight : 0;
    return "%#bc=" + std::to_string(h);
}

}  // namespace jux::tf

using namespace jux::tf;

namespace {

// The lines [from, from + count) of a text object rewritten by f.
template <class F>
int16_t rewrite_lines(Dat_hdl text, int32_t from, int32_t count, F &&f) {
    // A copy is edited, not the stored bytes, since JuxSetStr replaces the text that s points
    // into.
    char *s = nullptr;
    JUX_TRY(JuxGetPtr(text, reinterpret_cast<void **>(&s)));
    if (!s || count <= 0) return 1;
    std::string all = s;
    size_t begin = 0;
    // After the loop begin is the start of line from, or npos when the text has fewer lines, which
    // counts as success with nothing to do.
    for (int32_t i = 0; i < from && begin != std::string::npos; ++i) {
        begin = all.find('\n', begin);
        if (begin != std::string::npos) ++begin;
    }
    if (begin == std::string::npos) return 1;
    // end lands behind the last line's own line feed. For "a\nb\nc" with from = 1 and count = 1,
    // begin is 2 and end is 4, so f gets "b\n".
    size_t end = begin;
    for (int32_t i = 0; i < count && end != std::string::npos; ++i) {
        end = all.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    if (end == std::string::npos) end = all.size();
    // f sees the range on its own, without the run of the line before: a first line "cd" comes
    // back from text_of as "%:cd".
    std::string part = f(all.substr(begin, end - begin));
    std::string result = all.substr(0, begin) + part + all.substr(end);
    if (result == all) return 1;
    JUX_TRY(JuxSetStr(text, result.c_str()));
    return 1;
}

}  // namespace

extern "C" {

char *jux_tf_bgcolor_code_(char *buffer) {
    if (!buffer) return buffer;
    std::string c = bgcolor_code();
    // The buffer must hold 16 bytes: five characters of prefix, up to ten digits and the
    // terminating zero.
    std::memcpy(buffer, c.c_str(), c.size() + 1);
    return buffer;
}

int16_t jux_tf_split_marks_(Dat_hdl text, int32_t from, int32_t count) {
    JUX_NAMED("jux_tf_split_marks_");
    return rewrite_lines(text, from, count, [](const std::string &s) { return split_text(tokens(s.c_str())); });
}
int16_t jux_tf_collapse_marks_(Dat_hdl text, int32_t from, int32_t count) {
    JUX_NAMED("jux_tf_collapse_marks_");
    return rewrite_lines(text, from, count, [](const std::string &s) { return text_of(tokens(s.c_str())); });
}
int16_t jux_tf_split_marks_line_(Dat_hdl text, int32_t line) {
    JUX_NAMED("jux_tf_split_marks_line_");
    return jux_tf_split_marks_(text, line, 1);
}
int16_t jux_tf_collapse_marks_line_(Dat_hdl text, int32_t line) {
    JUX_NAMED("jux_tf_collapse_marks_line_");
    return jux_tf_collapse_marks_(text, line, 1);
}

// Joins every run, then splits the visible lines and margin lines above
// and below them.
int16_t jux_tf_split_visible_(Dat_hdl field, Dat_hdl text, int16_t margin) {
    JUX_NAMED("jux_tf_split_visible_");
    auto *f = field_rec(field);
    JUX_TRY(f);
    auto *e = ext_rec(f);
    JUX_TRY(e);
    // Joining has to come first: it undoes the split of lines that were visible earlier, and run
    // afterwards it would undo the new split too.
    JUX_TRY(jux_tf_collapse_marks_(text, 0, 32000));
    int32_t skip = e->first_line - margin;
    if (skip < 0) skip = 0;
    JUX_TRY(jux_tf_split_marks_(text, skip, e->vis_lines + 2 * margin));
    return 1;
}

}  // extern "C"
