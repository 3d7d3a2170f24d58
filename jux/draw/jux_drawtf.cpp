// The painters of text fields and edit fields, and the text cursor.
//
// A plain text field draws its lines one line height apart.  A field with
// an extension draws its coded text row by row from the first visible
// line: plain runs (as the mask character when one is set), tab stops,
// colours and backgrounds, relative moves, objects drawn inside the text
// (each one remembered as a Bounds), the caret code, and any other code
// through the application's hook; then it places the cursor and brings its
// scroll bars up to date.  The cursor blinks by saving the pixels under it
// (on) and painting them back (off).
#include "jux_draw_internal.h"
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "jux_hooks.h"
#include "obj.h"

#include <cstring>
#include <string>

using namespace jux;
using namespace jux::tf;

namespace {

// Vets a handle that came as a number out of the text: 0, a handle with no record, another class
// and a freed Color all give false.
bool is_colour(Dat_hdl h) {
    auto *c = h ? static_cast<Jux_objhead *>(dat__peek(h)) : nullptr;
    return c && c->typeval == JUX_TV_COLOR && !(c->flags & JUX_FLAG_FREED);
}

// A string shorter than the prefix simply does not match.
bool starts(const std::string &s, size_t at, const char *p) { return s.compare(at, std::strlen(p), p) == 0; }

// Reads the number behind a code's prefix, so skip is 5 for "%#fc=". With nothing behind the
// prefix, or no number, *ok is false and the result 0, which makes a malformed relative move a
// move by nothing.
int32_t value_of(const std::string &piece, size_t skip, bool *ok) {
    int32_t v = 0;
    *ok = piece.size() > skip && jux_str_to_long_(piece.c_str() + skip, &v);
    return *ok ? v : 0;
}

// Frees the objects of a list and empties it.
int16_t empty_list(Dat_hdl list) {
    // A field without the list counts as done, so callers need not test for it first.
    if (!list) return 1;
    return ok(obj_freeall_f_(list));
}

// Draws the cursor (when its list of saved pixels is empty, or it has no
// list) or takes it off (paints the saved pixels back).  direct: to the
// window itself, not to its off-screen pixmap.
int16_t blink(Jux_TextField *f, bool direct) {
    auto *e = ext_rec(f);
    if (!e) return 1;
    Jux_bounds b = {};
    if (!call(JuxGetBounds(self(f), &b))) return 0;
    // A negative caret_x means that the last paint placed no cursor; one scrolled out to the left
    // or right of the field is not drawn either.
    if (e->caret_x < 0 || e->caret_x < b.left || e->caret_x > b.right) return 1;
    Jux_Application *a = app();
    int16_t was = a ? a->print_active : 0;
    // print_active is switched only for the drawing below and put back before the result is looked
    // at, so a failed drawing cannot leave it set.
    if (a && direct) a->print_active = 1;
    int16_t r = 1;
    JuxSetFgColor(e->caret_color);
    if (e->caret_bg) {
        // The number of saved pixels is the cursor's on/off state: 0 means off, so draw and save,
        // anything else means on, so paint back. Successive calls therefore alternate.
        uint32_t n = 0;
        obj_objs_num_(e->caret_bg, &n);
        if (n == 0) {
            // The cursor is cut to the field's height, so that a row standing partly outside does
            // not put cursor pixels beyond the bounds.
            int16_t top = std::max(e->caret_top, b.top), bottom = std::min(e->caret_bottom, b.bottom);
            r = JuxDrawLineDotIncSave_(e->caret_x, top, e->caret_x, bottom, 1, e->caret_bg);
        } else {
            // Emptying the list is what marks the cursor as off. If painting back fails the list
            // is kept, and the state stays "on".
            r = JuxDrawCPoints_(e->caret_bg) && empty_list(e->caret_bg);
        }
    } else {
        JuxDrawLine(e->caret_x, e->caret_top, e->caret_x, e->caret_bottom);
    }
    JuxSetFgBlack();
    if (a) a->print_active = was;
    if (!r) callerr();
    return r;
}

// The state of one paint. One Painter serves all visible rows, so a text colour or background set
// in one row stays in force in the rows below it; the x position and the tab width start afresh in
// each row.
struct Painter {
    Jux_TextField *f;
    Jux_TextFieldExt *e;
    Dat_hdl me;
    Dat_hdl font;
    int16_t fh = 12, S = 16;
    // The horizontal scroll bar's value, by which every row starts further left; 0 without a bar.
    int32_t H = 0;
    bool focused = false;
    Dat_hdl colour = 0;  // the current text colour
    Dat_hdl bg = 0;      // the current background, 0: none
    int16_t caret_x = -1, caret_top = 0, caret_bottom = 0;
    bool failed = false;

    // Fills the strip behind a run, one line height tall, so that rows join without a gap. With fh
    // 12, distance 4, no hl_ adjustments and y 100 it reaches from 87 to 102; the next row, at y
    // 116, starts at 103.
    void background(int32_t x, int32_t width, int32_t y) {
        if (!bg || !is_colour(bg)) return;
        Jux_Application *a = app();
        // The highlight colour marks a selection and shows only while the field has the focus;
        // other backgrounds are painted regardless.
        if (bg == a->highlight && !focused) return;
        Jux_bounds r = {clamp16(x + e->hl_left), clamp16(x + width + e->hl_right),
                        clamp16(y - fh - f->distance / 2 + 1 + e->hl_top),
                        clamp16(y + f->distance / 2 + e->hl_bottom)};
        JuxSetFgColor(bg);
        JuxPaintRect(&r);
        // The caller draws its text next, so the port must be back on the text colour.
        JuxSetFgColor(colour);
    }
    bool highlighted() const { return bg && bg == app()->highlight && focused; }

    // Draws one run and moves x, a reference, to its end, which is how the pieces of a row line
    // up.
    void text(const std::string &plain, int32_t &x, int32_t y) {
        std::string s = plain;
        // Masking comes before measuring, so that the background, the following pieces and the
        // cursor fit the characters really drawn.
        if (e->mask)
            for (char &c : s) c = (char)e->mask;
        int16_t w = text_width(font, s.data(), s.size());
        background(x, w, y);
        // Has to follow background(), which leaves the port on the normal text colour.
        if (highlighted()) JuxSetFgColor(app()->selected_text_colour);
        JuxDrawStringXY(clamp16(x), clamp16(y), s.c_str());
        JuxSetFgColor(colour);
        x += w;
    }

    // One row: the pieces of a line, split at "%" (the text before the
    // first "%" continues a run of the line before).
    bool row(const std::string &line, int32_t line_no, int32_t y) {
        int32_t x = f->text_x - H;
        int32_t tab = e->tab_width;
        size_t pos = 0;
        while (pos < line.size()) {
            // When the piece itself starts with '%', the search begins one character later, or it
            // would find the same '%' and never advance. "ab%#tab%:cd" splits into "ab", "%#tab"
            // and "%:cd".
            size_t next = line.find('%', pos + (line[pos] == '%' ? 1 : 0));
            if (next == std::string::npos) next = line.size();
            std::string piece = line.substr(pos, next - pos);
            pos = next;
            if (piece[0] != '%') {
                text(piece, x, y);
                continue;
            }
            // "%:" ends a code and brings back plain text; with nothing behind it, it draws
            // nothing.
            if (starts(piece, 0, "%:")) {
                if (piece.size() > 2) text(piece.substr(2), x, y);
                continue;
            }
            // A '%' followed by neither ':' nor '#' fails the whole paint, whereas a bad colour or
            // object code is only logged and left out.
            if (!starts(piece, 0, "%#")) {
                dbg__text("str:", piece.c_str());
                DBG_SETERR("JuxDrawTF", "Bad string format!");
                return false;
            }
            bool ok = false;
            if (piece == "%#tab") {
                int32_t nx = x;
                // Tab stops count from text_x in unscrolled coordinates, hence H added and taken
                // off again. With text_x 10, H 0 and tab 50, x 75 goes to 110; x 60, already on a
                // stop, also moves on to 110. A width of 0 or less leaves x alone.
                if (tab > 0) nx = ((x + H - f->text_x) / tab + 1) * tab + f->text_x - H;
                // The gap is filled too, so a background or selection runs through the tab.
                background(x, nx - x, y);
                x = nx;
            } else if (starts(piece, 0, "%#ts=")) {
                // Changes the local width only, so it holds to the end of this row.
                int32_t v = value_of(piece, 5, &ok);
                if (ok) tab = v;
            } else if (piece == "%#perc") {
                // The text is split at every '%', so a literal percent sign needs a code of its
                // own.
                text("%", x, y);
            } else if (starts(piece, 0, "%#xa=")) {
                x += value_of(piece, 5, &ok);
            } else if (starts(piece, 0, "%#ya=")) {
                // y is this row's own copy: the shift ends with the row and does not move the rows
                // below.
                y += value_of(piece, 5, &ok);
            } else if (starts(piece, 0, "%#cs=")) {
                // Only notes the place, shifted by the code's number and one font height tall;
                // draw_tf draws the cursor once all rows are painted. A later caret code replaces
                // an earlier one.
                caret_x = clamp16(x + value_of(piece, 5, &ok));
                caret_top = clamp16(y - fh);
                caret_bottom = clamp16(y);
            } else if (starts(piece, 0, "%#fc=")) {
                Dat_hdl c = (Dat_hdl)value_of(piece, 5, &ok);
                if (ok && is_colour(c)) {
                    colour = c;
                    JuxSetFgColor(colour);
                } else {
                    dbg__text("str:", piece.c_str());
                    DBG_SETERR("JuxDrawTF", "no Color in the text colour code: the code is left out");
                }
            } else if (starts(piece, 0, "%#bc=")) {
                Dat_hdl c = (Dat_hdl)value_of(piece, 5, &ok);
                // Unlike the text colour, 0 is valid here and switches the background off.
                if (ok && (c == 0 || is_colour(c))) {
                    bg = c;
                } else {
                    dbg__text("str:", piece.c_str());
                    DBG_SETERR("JuxDrawTF", "no Color in the background code: the code is left out");
                }
            } else if (starts(piece, 0, "%#dp=")) {
                if (!drawn_object(piece, x, y, line_no)) return false;
            } else if (starts(piece, 0, "%#beg!") || starts(piece, 0, "%#end!")) {
                // transient markers of a selection: never drawn
            } else {
                if (!JuxMsgDrawTextFieldSpecial_(me, piece.c_str())) {
                    DBG_CALLERR("JuxDrawTF");
                    return false;
                }
                // The hook may have drawn in a colour of its own.
                JuxSetFgColor(colour);
            }
        }
        return true;
    }

    // Draws an object inside the row by giving it temporary bounds. x comes by value, so the row
    // does not advance past the object by itself.
    bool drawn_object(const std::string &piece, int32_t x, int32_t y, int32_t line_no) {
        bool ok = false;
        Dat_hdl obj = (Dat_hdl)value_of(piece, 5, &ok);
        auto *h = ok && obj ? static_cast<Jux_objhead *>(dat__peek(obj)) : nullptr;
        // The handle comes from the text, so it is checked before use. The field itself is refused
        // because drawing it would paint this same text again without end.
        if (!h || (h->flags & JUX_FLAG_FREED) || obj == me) {
            dbg__text("str:", piece.c_str());
            DBG_SETERR("JuxDrawTF", "no object to draw in the code: the code is left out");
            return true;
        }
        Jux_bounds o = {};
        if (!JuxGetBounds(obj, &o)) {
            DBG_CALLERR("JuxDrawTF");
            return false;
        }
        // The object keeps its size and stands with its bottom on y: bounds of 5..25 by 5..15
        // drawn at x 50, y 40 become 50..70 by 30..40.
        Jux_bounds nb = {clamp16(x), clamp16(x + o.right - o.left), clamp16(y - (o.bottom - o.top)), clamp16(y)};
        // The third step puts the object's own bounds back; when any step fails, the restore is
        // tried once more before giving up.
        if (!JuxSetBoundsNoUpd(obj, nb) || !JuxDraw(obj) || !JuxSetBoundsNoUpd(obj, o)) {
            JuxSetBoundsNoUpd(obj, o);
            DBG_CALLERR("JuxDrawTF");
            return false;
        }
        // The record keeps where the object was drawn and its line, counted from the start of the
        // text and not from the first visible row.
        Dat_hdl rec = make(Class<Jux_Bounds>::size, [&](Dat_hdl hd) {
            return _N_Bounds(hd, obj, nb.left, nb.right, nb.top, nb.bottom, 0, 0, line_no);
        });
        e = ext_rec(f);
        if (!rec || !obj_objsapp_fast_(e->drawn_objs, rec)) {
            // A record that did not get into the list has no owner, so it is freed here.
            if (rec) jux_free_(rec);
            DBG_CALLERR("JuxDrawTF");
            return false;
        }
        JuxSetFgColor(colour);
        return true;
    }
};

// Always gives at least one line: "" gives one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::string> split_lines(const char *s) {
    std::vector<std::string> lines;
    const char *p = s;
    for (;;) {
        const char *nl = std::strchr(p, '\n');
        if (!nl) {
            lines.emplace_back(p);
            break;
        }
        lines.emplace_back(p, (size_t)(nl - p));
        p = nl + 1;
    }
    return lines;
}

int16_t draw_plain(Jux_TextField *f, Dat_hdl font, int16_t S) {
    // Drawn first, so that the text lies on top of it.
    if (f->under_obj && !call(JuxDraw(f->under_obj))) return 0;
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    auto *t = static_cast<Jux_Text *>(dat__peek(f->text));
    Dat_hdl colour = t && t->colour ? t->colour : app()->preset[0];
    JuxSetFgColor(colour);
    if (font) JuxSelectFont(font);
    int32_t y = f->text_y + 3;
    for (const std::string &l : split_lines(s)) {
        JuxDrawStringXY(f->text_x, clamp16(y), l.c_str());
        y += S;
    }
    return 1;
}

// The steps of a field with an extension between the clip's begin and end.
int16_t draw_coded(Painter &p, const Jux_bounds &bounds, bool *cursor_drawn) {
    Jux_TextField *f = p.f;
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    Jux_TextFieldExt *e = p.e;
    // The rows append to this list, so the records of the previous paint must go first.
    if (!empty_list(e->drawn_objs)) return 0;
    int32_t first = e->first_line, count = e->vis_lines;
    int32_t y = f->text_y + 3;
    // the first visible line, then one row per line
    const char *line = s;
    // If the text has fewer lines than first_line, line ends up null and no row is drawn.
    for (int32_t k = 0; k < first && line; ++k) {
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    for (int32_t k = 0; k < count && line; ++k) {
        const char *nl = std::strchr(line, '\n');
        std::string one = nl ? std::string(line, (size_t)(nl - line)) : std::string(line);
        if (!p.row(text_of(tokens(one.c_str())), first + k, y)) return 0;
        y += p.S;
        line = nl ? nl + 1 : nullptr;
    }
    e = ext_rec(f);
    // Stays -1 when no drawn row held a caret code, for instance with the caret scrolled out of
    // view, and blink() then draws nothing.
    e->caret_x = p.caret_x;
    e->caret_top = p.caret_top;
    e->caret_bottom = p.caret_bottom;
    (void)bounds;
    *cursor_drawn = true;
    return 1;
}

// Without an extension draw_plain does it all. Otherwise the order matters: drop the old cursor
// pixels, draw the object underneath, settle the visible lines and the scroll position, paint the
// rows, then the cursor, and last the scroll bars, which need the final line numbers.
int16_t draw_tf(Jux_TextField *f, int16_t, Jux_bounds bounds, int16_t) {
    Dat_hdl me = self(f);
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(me, &window))) return 0;
    Dat_hdl saved_font = 0;
    JuxGetSelectedFont(&saved_font);
    Dat_hdl font = field_font(f);
    if (font) JuxSelectFont(font);
    int16_t fh = font_height(font);
    int16_t S = (int16_t)(fh + f->distance);
    if (!f->ext) {
        int16_t r = draw_plain(f, font, S);
        JuxSelectFont(saved_font);
        return r;
    }
    auto *e = ext_rec(f);
    if (!e) return 0;
    Painter p{f, e, me, font, fh, S};
    if (e->hbar && !call(JuxGetValue(e->hbar, &p.H))) return 0;
    Dat_hdl focus = 0;
    if (!call(JuxGetFocus(window, &focus))) return 0;
    p.focused = focus == me;
    // The saved pixels belong to the old picture, so they are dropped and not painted back. The
    // empty list also makes the later blink() draw the cursor instead of taking it off.
    if (!empty_list(e->caret_bg)) return 0;
    if (f->under_obj && !call(JuxDraw(f->under_obj))) return 0;
    // The records are looked up again after foreign drawing code has run, and the Painter's copies
    // are renewed with them.
    f = JUX_PTR_OF(Jux_TextField, me);
    e = ext_rec(f);
    p.f = f;
    p.e = e;
    int16_t takes_focus = 0;
    if (!call(JuxGetGetFocus(me, &takes_focus))) return 0;
    if (font != e->font_in_use) {
        e->font_in_use = font;
        // 1000 or more means "not yet known" and makes the next step count the rows anew;
        // otherwise the count of an earlier paint is kept.
        e->vis_lines = 1000;
    }
    // A height of 100 with S 16 gives 6 whole rows; a field that takes no focus gets a seventh for
    // the part left over.
    if (e->vis_lines >= 1000) e->vis_lines = (int16_t)((bounds.bottom - bounds.top) / (S > 0 ? S : 1) + (takes_focus ? 0 : 1));
    if (!call(jux_prepare_for_textfield_(f->text))) return 0;
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    auto *t = static_cast<Jux_Text *>(dat__peek(f->text));
    p.colour = t && t->colour ? t->colour : app()->preset[0];
    JuxSetFgColor(p.colour);
    // A text holding the selection's end marker shows its selection and no cursor.
    bool show_cursor = p.focused && !std::strstr(s, kSelEnd);
    if (e->scroll_to_caret && show_cursor) {
        const char *c = std::strstr(s, "%#cs");
        if (c) {
            int32_t line = 0;
            for (const char *q = s; q < c; ++q)
                if (*q == '\n') ++line;
            if (line < e->first_line)
                e->first_line = (int16_t)line;
            else if (line >= e->first_line + e->vis_lines)
                e->first_line = (int16_t)(line - e->vis_lines + 1);
        }
        // The request is used up only when a cursor is shown; until then it stays pending.
        e->scroll_to_caret = 0;
    }
    if (takes_focus && !call(JuxBegClipRect_(bounds))) return 0;
    bool done = false;
    int16_t ok = draw_coded(p, bounds, &done);
    f = JUX_PTR_OF(Jux_TextField, me);
    e = ext_rec(f);
    if (ok && show_cursor && e->caret_x >= 0) {
        // drawn into the same target as the rest of the paint, so that the
        // pixels it saves are the new ones
        ok = blink(f, false);
        // A remembered_x of -30000 or below stands for none and takes the cursor's present x; any
        // other value is kept.
        if (e->remembered_x <= -30000) e->remembered_x = e->caret_x;
    }
    // Keeps jux_tf_idle_cursor_ from blinking until a later paint places the cursor again.
    if (!show_cursor && e) e->caret_x = -1;
    JuxSetFgBlack();
    if (takes_focus) JuxEndClipRect_();  // closed on every path
    if (ok && e->vbar) {
        int32_t total = 1;
        for (const char *q = s; *q; ++q)
            if (*q == '\n') ++total;
        // The bar's range is the number of possible first lines: 30 lines with 7 visible give
        // 0..23, and a text that fits gives 0.
        int32_t maximum = total - e->vis_lines;
        if (maximum < 0) maximum = 0;
        int32_t mn = 0, mx = 0, first = 0, second = 0, v = 0;
        Dat_hdl bar = e->vbar;
        int16_t count = e->vis_lines, line0 = e->first_line;
        // Range, steps and value are set only where they differ, and the first failing call ends
        // the chain. With 7 visible rows the steps are 6 and 1.
        ok = call(JuxGetRange(bar, &mn, &mx)) && (mn == 0 && mx == maximum ? 1 : call(JuxSetRange(bar, 0, maximum))) &&
             call(JuxSetThumbSize(bar, count)) && call(JuxGetStep(bar, &first, &second)) &&
             (first == count - 1 ? 1 : call(JuxSetStep(bar, count - 1, 1))) && call(JuxGetValue(bar, &v)) &&
             (v == line0 ? 1 : call(JuxSetValue(bar, line0))) && call(JuxUpdate(bar));
    }
    e = ext_rec(JUX_PTR_OF(Jux_TextField, me));
    if (ok && e && e->hbar)
        ok = call(JuxSetThumbSize(e->hbar, (int16_t)(bounds.right - bounds.left))) && call(JuxUpdate(e->hbar));
    JuxSelectFont(saved_font);
    return ok;
}

// The EditField's frame around its native edit control.
int16_t draw_editfield(Jux_EditField *, int16_t look, Jux_bounds b, int16_t) {
    // Look 2 draws its frame 2 pixels outside the bounds on each side, so 10..50 becomes 8..52;
    // any other look gets a plain frame whose right and bottom edges lie one pixel inside.
    if (look == 2) {
        JuxSetFgWhite();
        Jux_bounds w = {(int16_t)(b.left - 2), (int16_t)(b.right + 2), (int16_t)(b.top - 2), (int16_t)(b.bottom + 2)};
        jux_draw_3dframe_(6, 0, 1, w, 10);
        return 1;
    }
    Jux_bounds r = {b.left, (int16_t)(b.right - 1), b.top, (int16_t)(b.bottom - 1)};
    JuxFrameRect(&r);
    return 1;
}

// JuxDraw of a text field: its painter.
int16_t draw_textfield(Jux_TextField *f, int16_t look, Jux_bounds b, int16_t dimmed) {
    // Goes through the JuxDrawTF operation and not straight to draw_tf, so JuxDraw and direct
    // callers take the same way.
    return call(JuxDrawTF(self(f), look, b, dimmed));
}

}  // namespace

namespace jux::op {
extern Operation<int16_t, Jux_bounds, int16_t> JuxDraw;
OneClass<Jux_TextField, int16_t, Jux_bounds, int16_t> JuxDrawTF{"JuxDrawTF", draw_tf};
}  // namespace jux::op

extern "C" {

int16_t JuxDrawTF(Dat_hdl field, int16_t look, Jux_bounds bounds, int16_t dimmed) {
    return op::JuxDrawTF(field, look, bounds, dimmed);
}

// Each call flips the cursor, on or off, straight in the window; a field without an extension
// succeeds with nothing done.
int16_t jux_tf_idle_cursor_(Dat_hdl field) {
    JUX_NAMED("jux_tf_idle_cursor_");
    auto *f = field_rec(field);
    JUX_TRY(f);
    JUX_TRY(blink(f, true));
    return 1;
}

// Only ever takes the cursor off: where nothing is saved it is already off and the call succeeds,
// so it can be repeated without turning the cursor on.
int16_t jux_tf_hide_cursor_(Dat_hdl field) {
    JUX_NAMED("jux_tf_hide_cursor_");
    auto *f = field_rec(field);
    JUX_TRY(f);
    auto *e = ext_rec(f);
    if (!e || !e->caret_bg) return 1;
    uint32_t n = 0;
    JUX_TRY(obj_objs_num_(e->caret_bg, &n));
    if (!n) return 1;
    Jux_Application *a = app();
    int16_t was = a ? a->print_active : 0;
    if (a) a->print_active = 1;
    int16_t r = JuxDrawCPoints_(e->caret_bg) && empty_list(e->caret_bg);
    // Put back before the result is tested, since JUX_TRY may leave the function.
    if (a) a->print_active = was;
    JUX_TRY(r);
    return 1;
}

}  // extern "C"

namespace jux {

// Enters the two painters of this file into JuxDraw's class switch, so it has to run before
// JuxDraw is asked for a text field or edit field.
void textfield_draw_init() {
    op::JuxDraw.add<draw_textfield>();
    op::JuxDraw.add<draw_editfield>();
}

}  // namespace jux
