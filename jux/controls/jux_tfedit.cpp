// The editing engine of an editable text field: keys move the caret code
// "%#cs=0" through the coded text, insert pieces before it and delete the
// piece before or after it, or the selection between "%#bc=<highlight>"
// and "%#bc=00".  Every key works on a copy of the text as tokens (one per
// plain character, so the caret steps character by character anywhere in
// the text); the result is stored with one run marker per run.  A key
// whose result would not fit the 65000-byte work area is refused.
//
// Also here: the line distance, the measuring of a line for a horizontal
// position, the horizontal scroll that keeps the caret in view, the
// maximum length, the bounds of a field with its origin, and clearing.
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "jux_operations.h"
#include "win/windows.h"

#include <cstring>

using namespace jux;
using namespace jux::tf;

namespace {

constexpr uint16_t kLeft = 0x1F4, kRight = 0x1F5, kUp = 0x1F6, kDown = 0x1F7, kPageDown = 0x1F8, kPageUp = 0x1F9,
                   kTab = 0x1FA;

Tok caret_tok() { return Tok::of(kCaret); }

// The x offset (relative to the text origin, scroll offset included) that
// tokens [from, to) add on a line whose tab width starts at tab.
struct Measure {
    Measure(Dat_hdl f, int16_t t) : font(f), tab(t) {}
    Dat_hdl font;
    int16_t tab;
    int32_t x = 0;
    std::string run;
    void flush() {
        if (!run.empty()) x += text_width(font, run.data(), run.size());
        run.clear();
    }
    // Adds one token; false for a token that adds nothing (non-printing
    // and not a move).
    void add(const Tok &k) {
        if (k.kind == Tok::Char) {
            run += k.c;
            return;
        }
        if (k.kind != Tok::Code) return;
        flush();
        if (k.code == "%#tab") {
            if (tab > 0) x = (x / tab + 1) * tab;  // a tab width of 0 moves nothing
        } else if (k.code == "%#perc") {
            x += text_width(font, "%", 1);
        } else if (k.code.compare(0, 5, "%#ts=") == 0) {
            int32_t v = 0;
            if (jux_str_to_long_(k.code.c_str() + 5, &v)) tab = (int16_t)v;
        } else if (k.code.compare(0, 5, "%#xa=") == 0) {
            int32_t v = 0;
            if (jux_str_to_long_(k.code.c_str() + 5, &v)) x += v;
        }
    }
};

// The token range of line n: [begin, end) without its line feed; false
// when the text has fewer lines.
bool line_range(const Toks &t, long n, size_t &begin, size_t &end) {
    long line = 0;
    begin = 0;
    for (size_t i = 0; i < t.size() && line < n; ++i)
        if (t[i].lf()) {
            ++line;
            begin = i + 1;
        }
    if (line < n) return false;
    end = begin;
    while (end < t.size() && !t[end].lf()) ++end;
    return true;
}

long line_of(const Toks &t, size_t at) {
    long n = 0;
    for (size_t i = 0; i < at && i < t.size(); ++i)
        if (t[i].lf()) ++n;
    return n;
}

// The scroll offset of the field (the horizontal bar's value).
int16_t scroll_offset(const Jux_TextFieldExt *e, int32_t *h) {
    *h = 0;
    if (e->hbar) return call(JuxGetValue(e->hbar, h));
    return 1;
}

// Where in line [begin, end) the target x falls: the index of the first
// printing piece after which x reaches the target (begin for a target at
// or before the line's start), or end when none does.
size_t place_in_line(const Toks &t, size_t begin, size_t end, int32_t target, Dat_hdl font, int16_t tab) {
    Measure m(font, tab);
    if (target <= 0) return begin;
    for (size_t i = begin; i < end; ++i) {
        if (t[i].kind == Tok::Marker) continue;
        m.add(t[i]);
        m.flush();
        if (t[i].printing() && m.x >= target) return i;
        if (t[i].kind == Tok::Code && t[i].code.compare(0, 5, "%#xa=") == 0 && m.x >= target) return i;
    }
    return end;
}

// The caret's x relative to the text origin with the scroll offset.
int32_t caret_x(const Toks &t, size_t caret, Dat_hdl font, int16_t tab) {
    size_t begin = caret;
    while (begin > 0 && !t[begin - 1].lf()) --begin;
    Measure m(font, tab);
    for (size_t i = begin; i < caret; ++i) m.add(t[i]);
    m.flush();
    return m.x;
}

// The previous (dir -1) or next (dir 1) token from i that is no marker;
// -1 when there is none.
long neighbour(const Toks &t, long i, int dir) {
    for (long j = i; j >= 0 && j < (long)t.size(); j += dir)
        if (t[j].kind != Tok::Marker) return j;
    return -1;
}

struct KeyResult {
    bool changed = false;
    bool refused = false;
};

// Moves the caret left or right over printing pieces and line feeds;
// non-printing codes are stepped over on the way.  Refused at either end.
KeyResult move_horizontal(Toks &t, long caret, int dir) {
    t.erase(t.begin() + caret);
    long j = dir < 0 ? neighbour(t, caret - 1, -1) : neighbour(t, caret, 1);
    while (j >= 0 && t[j].kind == Tok::Code && !t[j].printing()) j = neighbour(t, j + dir, dir);
    if (j < 0) return {false, true};
    long at = dir < 0 ? j : j + 1;
    t.insert(t.begin() + at, caret_tok());
    return {true, false};
}

// Backspace at the caret: the piece before it goes (a line feed joins two
// lines); non-printing codes are stepped over and stay after the caret.
KeyResult backspace(Toks &t, long caret) {
    long j = neighbour(t, caret - 1, -1);
    while (j >= 0 && t[j].kind == Tok::Code && !t[j].printing()) j = neighbour(t, j - 1, -1);
    if (j < 0) return {};
    t.erase(t.begin() + caret);
    t.erase(t.begin() + j);
    t.insert(t.begin() + j, caret_tok());
    return {true, false};
}

// The Delete key: the piece after the caret goes; the caret stands after
// the non-printing codes stepped over.  Refused at the end of the text.
KeyResult delete_next(Toks &t, long caret) {
    long j = neighbour(t, caret + 1, 1);
    while (j >= 0 && t[j].kind == Tok::Code && !t[j].printing()) j = neighbour(t, j + 1, 1);
    if (j < 0) return {false, true};
    t.erase(t.begin() + j);
    t.insert(t.begin() + j, caret_tok());
    t.erase(t.begin() + caret);
    return {true, false};
}

// The pieces to insert for an inserting key.
Toks piece_for(uint16_t key, uint8_t ch) {
    if (key == kTab) return {Tok::of("%#tab")};
    if (ch == '%') return {Tok::of("%#perc")};
    if (ch == 13) return {Tok::chr('\n')};
    return {Tok::chr((char)ch)};
}

struct Engine {
    Jux_TextField *f;
    Jux_TextFieldExt *e;
    Toks t;

    // Inserting keys and Backspace or Delete over a selection: the caret
    // and the selection codes go, the selected stretch is deleted, and the
    // piece (if any) with the caret after it stands where the caret or the
    // selection was.
    KeyResult replace(const Toks &piece) {
        long caret = find_caret(t);
        if (caret >= 0) t.erase(t.begin() + caret);
        long sb = -1, se = -1;
        strip_selection(t, sb, se);
        long at = -1;
        if (sb >= 0 && se >= sb) {
            t.erase(t.begin() + sb, t.begin() + se);
            at = sb;
        } else if (caret >= 0) {
            at = caret;
        }
        if (at < 0) return {};
        Toks ins = piece;
        ins.push_back(caret_tok());
        t.insert(t.begin() + at, ins.begin(), ins.end());
        return {true, false};
    }

    bool has_selection() const {
        std::string start = bgcolor_code();
        bool s = false;
        for (const Tok &k : t) {
            if (k.kind == Tok::Code && k.code == start) s = true;
            if (s && k.is(kSelEnd)) return true;
        }
        return false;
    }

    KeyResult arrow(uint16_t key, Dat_hdl font) {
        long sb = -1, se = -1;
        size_t before = t.size();
        strip_selection(t, sb, se);
        bool had_selection = t.size() != before;
        long caret = find_caret(t);
        if (caret < 0) {
            if (!had_selection) return {};
            long at = (key == kLeft || key == kUp) ? sb : se;
            if (at < 0) at = sb >= 0 ? sb : se;
            if (at < 0) at = 0;
            if (at > (long)t.size()) at = (long)t.size();
            t.insert(t.begin() + at, caret_tok());
            return {true, false};
        }
        if (key == kLeft || key == kRight) {
            KeyResult r = move_horizontal(t, caret, key == kLeft ? -1 : 1);
            if (r.refused && had_selection) {
                // the highlight is gone even where the caret cannot move
                t.insert(t.begin() + caret, caret_tok());
                return {true, false};
            }
            return r;
        }
        long line = line_of(t, (size_t)caret);
        long target_line = key == kUp ? line - 1 : line + 1;
        size_t b = 0, en = 0;
        if (target_line < 0 || !line_range(t, target_line, b, en)) return {had_selection, false};
        int32_t h = 0;
        scroll_offset(e, &h);
        int32_t target;
        if (e->remembered_x > -30000)
            target = e->remembered_x - f->text_x + 4 + h;
        else
            target = caret_x(t, (size_t)caret, font, e->tab_width) + 4;
        t.erase(t.begin() + caret);
        if ((size_t)caret < b) {
            --b;
            --en;
        }
        size_t at = place_in_line(t, b, en, target, font, e->tab_width);
        t.insert(t.begin() + (long)at, caret_tok());
        return {true, false};
    }

    KeyResult apply(uint16_t key, uint8_t ch, Dat_hdl font) {
        // the code of the key; a character alone gives its own code
        uint16_t code = key ? key : ch;
        if (code == kLeft || code == kRight || code == kUp || code == kDown) return arrow(code, font);
        if (code == kPageDown || code == kPageUp) return {};
        if (code == kTab) return replace(piece_for(kTab, 0));
        if (code == 0x2E && ch == 0) {  // the Delete key
            if (has_selection()) return replace({});
            long caret = find_caret(t);
            if (caret < 0) return {};
            return delete_next(t, caret);
        }
        if (code > 0xFF) return {};
        uint8_t c = ch ? ch : (uint8_t)code;
        if (c == 8) {
            if (has_selection()) return replace({});
            long caret = find_caret(t);
            if (caret < 0) return {};
            return backspace(t, caret);
        }
        if (c < 32 && c != 13) return {};
        return replace(piece_for(0, c));
    }
};

}  // namespace

extern "C" {

int16_t jux_msg_key_tf_(Dat_hdl window, Dat_hdl field, uint16_t key, uint8_t ch, int16_t redraw, int16_t pass_on,
                        int16_t *accepted) {
    JUX_NAMED("jux_msg_key_tf_");
    (void)window;
    (void)pass_on;
    int16_t dummy = 0;
    if (!accepted) accepted = &dummy;
    *accepted = 1;
    auto *f = field_rec(field);
    JUX_TRY(f);
    auto *e = ext_rec(f);
    if (!e) JUX_FAIL("the text field has no extension");
    e->scroll_to_caret = 1;
    if (ch == 9 || key == 0x103 || key == 0x107 || (key == 0 && ch == 0)) return 1;
    if (key == 0x20 && ch == 0) return 1;  // the key of the space bar; its character follows
    char *s = nullptr;
    JUX_TRY(field_text(f, &s));
    // Without a selection a key reaches no further than the line before
    // the caret's and the line after it: only those are taken apart.
    size_t n = std::strlen(s), from = 0, to = n;
    if (const char *c = std::strstr(s, "%#cs=");
        c && !std::strstr(s, bgcolor_code().c_str()) && !std::strstr(s, kSelEnd)) {
        size_t at = (size_t)(c - s);
        size_t line_start = at;
        while (line_start > 0 && s[line_start - 1] != '\n') --line_start;
        from = line_start;
        if (from > 0) {
            --from;
            while (from > 0 && s[from - 1] != '\n') --from;
        }
        const char *end = std::strchr(c, '\n');
        if (end) {
            const char *next = std::strchr(end + 1, '\n');
            to = next ? (size_t)(next - s) : n;
        }
    }
    Engine eng{f, e, tokens(std::string(s + from, to - from).c_str())};
    KeyResult r = eng.apply(key, ch, field_font(f));
    if (r.refused) {
        *accepted = 0;
        return 1;
    }
    if (!r.changed) return 1;
    std::string result = std::string(s, from) + text_of(eng.t) + std::string(s + to, n - to);
    if (result.size() + 1 > kWorkArea) {
        *accepted = 0;
        return 1;
    }
    JUX_TRY(JuxSetStr(f->text, result.c_str()));
    if (redraw) {
        e = ext_rec(field_rec(field));
        JUX_TRY(e);
        e->remembered_x = -30000;
        JUX_TRY(JuxUpdate(field));
        JUX_TRY(jux_tf_adjust_scrollpos_(field));
    }
    return 1;
}

int16_t jux_tf_calc_hs_text_(Dat_hdl field, char *line, int16_t target, char **piece, char **second,
                             int16_t *width) {
    JUX_NAMED("jux_tf_calc_hs_text_");
    if (piece) *piece = nullptr;
    if (second) *second = nullptr;
    if (width) *width = 0;
    auto *f = field_rec(field);
    JUX_TRY(f);
    auto *e = ext_rec(f);
    JUX_TRY(e);
    if (!line) return 1;
    int32_t h = 0;
    JUX_TRY(scroll_offset(e, &h));
    int32_t t = target - f->text_x + h;
    const char *end = std::strchr(line, '\n');
    std::string l = end ? std::string(line, (size_t)(end - line)) : std::string(line);
    Measure m(field_font(f), e->tab_width);
    // The pieces of the line: the text before the first "%", then one per
    // "%".
    size_t pos = 0;
    if (t == 0) {
        if (piece) *piece = line;
        return 1;
    }
    while (pos < l.size()) {
        size_t next = l.find('%', pos + 1);
        if (next == std::string::npos) next = l.size();
        std::string p = l.substr(pos, next - pos);
        Toks k = tokens(p.c_str());
        for (const Tok &x : k) m.add(x);
        m.flush();
        if (t >= 0 && m.x >= t) {
            if (piece) *piece = line + pos;
            if (width) *width = clamp16(m.x);
            return 1;
        }
        pos = next;
    }
    if (width) *width = clamp16(m.x);
    return 1;
}

int16_t jux_tf_adjust_scrollpos_(Dat_hdl field) {
    JUX_NAMED("jux_tf_adjust_scrollpos_");
    auto *f = field_rec(field);
    JUX_TRY(f);
    auto *e = ext_rec(f);
    if (!e || !e->hbar) return 1;
    Jux_bounds b = {};
    JUX_TRY(JuxGetBounds(field, &b));
    int32_t v = 0;
    JUX_TRY(JuxGetValue(e->hbar, &v));
    int32_t nv = v;
    if (v != 0 && e->remembered_x < b.left + 20)
        nv = v - 48;
    else if (e->remembered_x > b.right - 20)
        nv = v + 48;
    if (nv == v) return 1;
    JUX_TRY(JuxSetValue(e->hbar, nv < 0 ? 0 : nv));
    e = ext_rec(field_rec(field));
    e->remembered_x = -30000;
    JUX_TRY(JuxUpdate(field));
    return 1;
}

}  // extern "C"

// ---------------------------------------------------------------------
// Operations on text fields.

namespace {

int16_t set_distance(Jux_TextField *f, int16_t d) {
    f->distance = d;
    if (auto *e = f->ext ? JUX_PTR_OF(Jux_TextFieldExt, f->ext) : nullptr) e->vis_lines = 1000;
    return 1;
}
int16_t get_distance(Jux_TextField *f, int16_t *out) {
    if (out) *out = f->distance;
    return 1;
}

int16_t set_max_textfield(Jux_TextField *f, int32_t v) {
    auto *e = f->ext ? JUX_PTR_OF(Jux_TextFieldExt, f->ext) : nullptr;
    if (!e) return 1;
    e->max_len = e->multi_line ? (int16_t)-1 : lo16(v);
    if (e->max_len != -1 && !e->last_valid) {
        Dat_hdl s = make(Class<Jux_Str>::size, [](Dat_hdl h) { return _N_Str(h, "", 0); });
        JUX_TRY(s);
        e = JUX_PTR_OF(Jux_TextFieldExt, f->ext);
        e->last_valid = s;
    }
    return 1;
}
int16_t get_max_textfield(Jux_TextField *f, int32_t *out) {
    auto *e = f->ext ? JUX_PTR_OF(Jux_TextFieldExt, f->ext) : nullptr;
    if (out) *out = e ? (int32_t)e->max_len : -1;
    return 1;
}

// The length of the text as plain text: every character, tab and percent
// sign of the coded text.
int32_t plain_length(const char *s) {
    if (!jux_tf_is_code_(s)) return (int32_t)std::strlen(s);
    int32_t n = 0;
    for (const Tok &k : tokens(s))
        if (k.printing()) ++n;
    return n;
}

// JuxUpdate of a text field: over its maximum length the text goes back to
// the last one within it (with the error signal), else that copy follows
// the text; then the field is drawn.
int16_t update_textfield(Jux_TextField *f) {
    int32_t max = -1;
    if (!call(JuxGetMax(self(f), &max))) return 0;
    auto *e = f->ext ? JUX_PTR_OF(Jux_TextFieldExt, f->ext) : nullptr;
    if (max >= 0 && e && e->last_valid) {
        char *s = nullptr;
        if (!field_text(f, &s)) return 0;
        if (plain_length(s) > max) {
            if (!call(JuxAssign(f->text, e->last_valid))) return 0;
            jux_beep_(window_of(self(f)));
        } else if (!call(JuxAssign(e->last_valid, f->text))) {
            return 0;
        }
    }
    return call(JuxDraw(self(f)));
}

int16_t update_editfield(Jux_EditField *e) {
    JuxSetFgBlack();
    if (!call(JuxDraw(self(e)))) return 0;
    int16_t visible = 0;
    if (!call(JuxGetVisible(self(e), &visible))) return 0;
    if (visible) {
        Jux_bounds b = {};
        if (!call(JuxGetBounds(self(e), &b))) return 0;
        win::SetWindowPos(e->hwnd, 0, 0, 0, 0, 0, win::SWP_SHOWWINDOW);
        win::MoveWindow(e->hwnd, (int16_t)(b.left + 1), (int16_t)(b.top + 1), (int16_t)(b.right - b.left - 2),
                        (int16_t)(b.bottom - b.top - 2), 1);
    }
    return 1;
}

// JuxClear: a coded text becomes the caret code alone, a plain one empty;
// an edit field deletes its selection.
int16_t clear_textfield(Jux_TextField *f) {
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    if (*s) {
        if (jux_tf_is_code_(s)) {
            if (!call(JuxSetStr(f->text, kCaret))) return 0;
        } else if (!call(JuxClr(f->text))) {
            return 0;
        }
    }
    return call(JuxUpdate(self(f)));
}
int16_t clear_editfield(Jux_EditField *e) {
    win::SendMessage(e->hwnd, win::WM_CLEAR, 0, 0);
    return 1;
}

// The field's bounds and text origin; an under-object moves with it.
int16_t set_bounds_xy_noupd(Jux_TextField *f, Jux_bounds b, int16_t x, int16_t y) {
    Dat_hdl me = self(f);
    Jux_bounds o = {};
    if (!call(JuxGetBounds(me, &o))) return 0;
    if (!call(JuxSetBoundsNoUpd(me, b))) return 0;
    f = JUX_PTR_OF(Jux_TextField, me);
    if (f->under_obj) {
        Jux_bounds u = {};
        if (!call(JuxGetBounds(f->under_obj, &u))) return 0;
        Jux_bounds nu = {(int16_t)(u.left + b.left - o.left), (int16_t)(u.right + b.right - o.right),
                         (int16_t)(u.top + b.top - o.top), (int16_t)(u.bottom + b.bottom - o.bottom)};
        if (!call(JuxSetBounds(f->under_obj, nu))) return 0;
    }
    f = JUX_PTR_OF(Jux_TextField, me);
    f->text_x = x;
    f->text_y = y;
    return 1;
}
int16_t set_bounds_xy(Jux_TextField *f, Jux_bounds b, int16_t x, int16_t y) {
    Dat_hdl me = self(f);
    if (!call(JuxSetBoundsXYNoUpd(me, b, x, y))) return 0;
    return call(JuxUpdate(me));
}

// A key for the focused text field (the window's key handling): the
// engine applies it to the text; an accepted key leaves the text before it
// as the field's undo copy, a refused one beeps.
int16_t key_textfield(Jux_TextField *f, Dat_hdl window, int16_t code, int16_t character, int16_t *handled) {
    Dat_hdl me = self(f);
    if (handled) *handled = 1;
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    Dat_hdl before = make(Class<Jux_Str>::size, [&](Dat_hdl h) { return _N_Str(h, s, 0); });
    if (!ok(before)) return 0;
    int16_t accepted = 0;
    if (!call(jux_msg_key_tf_(window, me, (uint16_t)code, (uint8_t)character, 1, 1, &accepted))) {
        jux_free_f_(before);
        return 0;
    }
    f = JUX_PTR_OF(Jux_TextField, me);
    auto *e = f ? ext_rec(f) : nullptr;
    if (accepted && e) {
        Dat_hdl old = e->undo;
        e->undo = before;
        if (!ok(jux_free_f_(old))) return 0;
        return 1;
    }
    jux_free_f_(before);
    jux_beep_(window);
    return 1;
}

}  // namespace

namespace jux::op {
extern ClassFunction<Dat_hdl, int16_t, int16_t, int16_t *> jux_key_class_step;
OneClass<Jux_TextField, int16_t> JuxSetDistance{"JuxSetDistance", set_distance};
OneClass<Jux_TextField, int16_t *> JuxGetDistance{"JuxGetDistance", get_distance};
extern OneClass<Jux_TextField, Jux_bounds, int16_t, int16_t> JuxSetBoundsXYNoUpd;
extern OneClass<Jux_TextField, Jux_bounds, int16_t, int16_t> JuxSetBoundsXY;
extern Operation<int32_t> JuxSetMax;
extern Operation<int32_t *> JuxGetMax;
}  // namespace jux::op

extern "C" int16_t JuxSetDistance(Dat_hdl field, int16_t distance) { return op::JuxSetDistance(field, distance); }
extern "C" int16_t JuxGetDistance(Dat_hdl field, int16_t *out) { return op::JuxGetDistance(field, out); }

namespace jux {

void textfield_draw_init();
void textfield_select_init();

void textfield_init() {
    op::JuxUpdateSupport.add<update_textfield>();
    op::JuxUpdateSupport.add<update_editfield>();
    op::JuxClear.add<clear_textfield>();
    op::JuxClear.add<clear_editfield>();
    op::JuxSetMax.add<set_max_textfield>();
    op::JuxGetMax.add<get_max_textfield>();
    op::JuxSetBoundsXYNoUpd.add<set_bounds_xy_noupd>();
    op::JuxSetBoundsXY.add<set_bounds_xy>();
    op::jux_key_class_step.add<key_textfield>();
    textfield_draw_init();
    textfield_select_init();
}

}  // namespace jux
