// The mouse operations of the controls: the press and the release that
// the window's walks hand a control, the double click that the release
// detects itself, and the list-box cell under the mouse.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace jux;

// The window of the last press or release.
static Dat_hdl g_press_window = 0;

// Whether a Window is still open (a live Window, not being freed).
static bool window_open(Dat_hdl window) {
    // A handle that names nothing gives a null record and counts as closed, as does a live object
    // of another class. The press and release bodies ask this after calling application code,
    // which may have closed the window.
    if (!window || window == jux_freed_window) return false;
    auto *d = static_cast<Jux_objhead *>(dat__peek(window));
    return d && d->typeval == JUX_TV_WINDOW && !(d->flags & JUX_FLAG_FREED);
}

// The one test for whether a control reacts to the mouse. The press, the release and the list-box
// hit test all use it, so a dimmed, disabled or hidden control is left alone by all three.
static bool takes_clicks(const Jux_Widget *g) { return !g->dimmed && g->enabled && g->visible; }

// Whether two rectangles overlap (touching edges count).
static bool overlap(const Jux_bounds &a, const Jux_bounds &b) {
    // The comparisons include equality: spans 10 to 20 and 20 to 30 count as overlapping. For the
    // redraw test in down_widget this errs towards not drawing.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Closes the open pop-up list box (none open: nothing).
static int16_t close_popup(const char *caller) {
    Jux_Application *a = app();
    if (a && a->open_popup) JUX_STEP(caller, JuxSetActive(a->open_popup, 0));
    return 1;
}


// The redraw of the current window's menu bar after a release.
static int16_t redraw_menu_bar(const char *caller) {
    Jux_Window *w = current_window();
    if (w && w->menu_bar) JUX_STEP(caller, JuxUpdate(w->menu_bar));
    return 1;
}

// ---------------------------------------------------------------------
// Widget bodies.

static int16_t down_widget(Jux_Widget *g, int16_t x, int16_t y) {
    (void)x;
    (void)y;
    // User controls step through their own numbered states, where even ones are at rest and odd
    // ones are held down. Other controls keep a small state in the widget: a press takes 0 to 2
    // and 1 to 3, and the release in up_widget takes 2 to 1 and 3 to 0, so two clicks return to
    // the start.
    Dat_hdl control = g->control;
    if (own_class(control) == JUX_TV_USERCTRL) {
        auto *u = JUX_PTR(Jux_UserCtrl, control, "Widget", JUX_TV_USERCTRL);
        if (!u) return 0;
        if (u->state % 2 == 0) {
            if (!u->popup) JUX_TRY(close_popup("Widget"));
            // With four states a press goes from 0 to 1 and the release from 1 to 2. If there is
            // no next state, as in state 2 of three, a counted control stays where it is and the
            // others go back to 0.
            int16_t old = u->state;
            int16_t next = (int16_t)(old + 1);
            if (next >= u->nstates) next = u->counted ? old : 0;
            u->click = 1;
            JUX_TRY(JuxSetUState(control, next));
            // The state change can run code that frees the control. The record is therefore looked
            // up again, and a missing one ends the press as a success.
            if (!(u = static_cast<Jux_UserCtrl *>(dat__peek(control)))) return 1;
            JUX_TRY(JuxMsgStateChanged(g->window, control, (int32_t)u->user_value, old, u->state));
        }
    } else {
        if (g->state == 0)
            g->state = 2;
        else if (g->state == 1)
            g->state = 3;
        JUX_TRY(close_popup("Widget"));
    }
    // The state-change message may have closed the window or freed the control. Nothing below may
    // draw in that case.
    if (!window_open(g_press_window) || !dat__peek(control)) return 1;
    Jux_Application *a = app();
    Jux_Window *w = current_window();
    if (a && w && !a->print_active && w->pixmap) {
        auto *pm = JUX_PTR(Jux_PixMap, w->pixmap, "Widget", JUX_TV_PIXMAP);
        if (!pm) return 0;
        // A pop-up list box uses just the part that its bounds and update bounds share, widened by
        // 5 on each side. The left and top stop at 0: a left edge of 3 becomes 0, not -2, while a
        // right edge of 50 becomes 55.
        Jux_bounds r = g->update_bounds;
        if (own_class(control) == JUX_TV_POPLBOX) {
            r = {(int16_t)std::max(g->bounds.left, g->update_bounds.left),
                 (int16_t)std::min(g->bounds.right, g->update_bounds.right),
                 (int16_t)std::max(g->bounds.top, g->update_bounds.top),
                 (int16_t)std::min(g->bounds.bottom, g->update_bounds.bottom)};
            r = {(int16_t)std::max(0, r.left - 5), (int16_t)(r.right + 5), (int16_t)std::max(0, r.top - 5),
                 (int16_t)(r.bottom + 5)};
        }
        JUX_TRY(jux_screen_to_buffer_(&pm->pixmap, r.left, r.right, r.top, r.bottom, 1));
    }
    // A user control with a pop-up does not close the open one, so another control's pop-up can
    // still lie over this control. The control is then not redrawn, as its drawing could land on
    // top of the pop-up.
    bool covered = false;
    if (a && a->open_popup && a->open_popup != control) {
        Jux_bounds pb = {};
        JUX_TRY(JuxGetBounds(a->open_popup, &pb));
        covered = overlap(g->bounds, pb);
    }
    if (!covered) JUX_TRY(JuxUpdate(control));
    JUX_TRY(JuxMsgMouseUpDrag_(control, 1, 0));
    return 1;
}

// Counterpart of down_widget: it finishes the step that the press began. A control that is not in
// a held state has nothing to finish, so it returns 1 without telling the application of a change.
static int16_t up_widget(Jux_Widget *g, int16_t, int16_t) {
    Dat_hdl control = g->control;
    if (own_class(control) == JUX_TV_USERCTRL) {
        auto *u = JUX_PTR(Jux_UserCtrl, control, "Widget", JUX_TV_USERCTRL);
        if (!u) return 0;
        if (u->state % 2 == 0) return 1;
        int16_t old = u->state;
        int16_t next = (int16_t)(old + 1);
        // Unlike the press, the release wraps to 0 whether or not the control is counted. With
        // four states, 3 is followed by 0.
        if (next >= u->nstates) next = 0;
        u->click = 1;
        JUX_TRY(JuxSetUState(control, next));
        if (!(u = static_cast<Jux_UserCtrl *>(dat__peek(control)))) return 1;
        JUX_TRY(JuxStateChanged(control, (uint8_t)old, (uint8_t)u->state));
    } else {
        uint8_t old = g->state;
        if (old == 2)
            g->state = 1;
        else if (old == 3)
            g->state = 0;
        else
            return 1;
        JUX_TRY(JuxStateChanged(control, old, g->state));
    }
    if (window_open(g_press_window) && dat__peek(control)) JUX_TRY(JuxMsgMouseUpDrag_(control, 0, 0));
    return 1;
}

static int16_t dblclick_widget(Jux_Widget *g, int16_t x, int16_t y) {
    JUX_TRY(JuxMsgDblClick(g->window, g->control, x, y));
    return 1;
}


// ---------------------------------------------------------------------
// TextField bodies: the cursor goes where the field is clicked, a click
// on an object the text shows goes to the application, a double click
// selects the word under the cursor.

namespace {

constexpr size_t kWorkArea = JUX_SCRATCH_SIZE;

// Null when the field has no extension, and also when the handle check refuses it. The mouse
// bodies take null on entry as nothing to do and return 1; after a call that may have freed
// things, down_textfield returns 0 for it.
Jux_TextFieldExt *ext_of(Jux_TextField *f) {
    return f->ext ? JUX_PTR(Jux_TextFieldExt, f->ext, "TextField", JUX_TV_TEXTFIELDEXT) : nullptr;
}

// Copies the text out, so the bodies can edit their copy without touching the stored text until
// store_text writes it back. A null pointer reads as an empty text.
int16_t text_of(Jux_TextField *f, std::string *out) {
    void *p = nullptr;
    JUX_TRY(JuxGetPtr(f->text, &p));
    *out = p ? static_cast<const char *>(p) : "";
    return 1;
}

// A text that would not fit the work area stays as it was.
int16_t store_text(Jux_TextField *f, const std::string &text) {
    // The extra 1 is for the terminating null. Returning 1 means the caller carries on as if
    // stored, so an edit that makes the text too long is dropped without an error.
    if (text.size() + 1 > kWorkArea) return 1;
    Dat_hdl field = self(f);
    JUX_TRY(JuxSetStr(f->text, text.c_str()));
    JUX_TRY(JuxUpdate(field));
    return 1;
}

// The code that opens a highlight in the field's text; "%#bc=00" closes it. up_textfield relies on
// getting the same string here to recognise an empty pair.
std::string highlight_start() {
    char code[24] = "";
    jux_tf_bgcolor_code_(code);
    return code;
}

// The object the text shows under the point, told to the application;
// *hit 1 when there was one.
int16_t drawn_object_hit(Jux_TextField *f, Jux_TextFieldExt *e, int16_t x, int16_t y, const char *event,
                         int16_t *hit) {
    *hit = 0;
    Dat_hdl field = self(f);
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(field, &window));
    // Edges belong to the object, and the walk stops at the first rectangle that contains the
    // point, so the order of the list decides between overlapping ones. If the application's hook
    // returns 0, the whole mouse operation fails.
    JUX_TRY(walk(e->drawn_objs, "TextField", [&](Dat_hdl b) {
        auto *r = JUX_PTR(Jux_Bounds, b, "TextField", JUX_TV_BOUNDS);
        if (!r) return Walk::Fail;
        if (x < r->left || x > r->right || y < r->top || y > r->bottom) return Walk::Next;
        *hit = 1;
        if (!JuxMsgPictOfTfHit_(window, field, r->obj, x, y, r->left, r->right, r->top, r->bottom, r->line,
                                event)) {
            DBG_CALLERR("TextField");
            return Walk::Fail;
        }
        return Walk::Stop;
    }));
    return 1;
}

// Where the text after n line feeds starts, npos when it has fewer.
size_t line_start(const std::string &text, int32_t n) {
    // Counts line feeds from the front. In "a\nb\nc", n = 0 gives 0, n = 1 gives 2, n = 2 gives 4,
    // and n = 3 gives npos because there are just two line feeds.
    size_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        at = text.find('\n', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

// Takes the cursor code out of a text: its text ("%#cs=0" when there is
// none) and where it stood (npos when none).
size_t take_cursor(std::string &text, std::string *code) {
    // The parser wants a writable buffer and reports the code's place as a pointer into it.
    // Working on a copy of equal length lets that pointer be turned into an offset that is valid
    // in the real text.
    std::string buf = text;
    char cs[33] = "";
    char *at = nullptr;
    jux_get_format_cs_(buf.data(), cs, &at);
    if (!at) {
        *code = "%#cs=0";
        return std::string::npos;
    }
    size_t pos = (size_t)(at - buf.data());
    *code = cs;
    text.erase(pos, code->size());
    return pos;
}

void strip_highlights(std::string &text) {
    // The highlight codes are taken out in place, which can leave the string object longer than
    // its text. Assigning from c_str() cuts it at the terminating null.
    std::string buf = text;
    char *s = nullptr, *e = nullptr;
    jux_strip_format_bc_(buf.data(), &s, &e);
    text = buf.c_str();
}

}  // namespace

// Moves the cursor code to the clicked place: find the line from y, take the old code out of the
// text, measure along the line to find the character, then insert the code there. A click on a
// drawn object goes to the application and leaves the cursor alone.
static int16_t down_textfield(Jux_TextField *f, int16_t x, int16_t y) {
    Jux_TextFieldExt *e = ext_of(f);
    if (!e) return 1;
    Dat_hdl field = self(f);
    e->scroll_to_caret = 1;
    Dat_hdl window = 0, caret = 0;
    JUX_TRY(JuxGetWindow(field, &window));
    JUX_TRY(JuxGetTimer(window, "_Caret", &caret));
    // The first press of a window without the cursor's timer starts it and
    // places the cursor as every press does.
    if (!caret) JUX_TRY(jux_create_timer_caret_(window));
    // Field and extension are looked up again after each call that may reach other code; the old
    // pointers must not be used past it. A field that has gone makes the press fail.
    if (!(f = static_cast<Jux_TextField *>(dat__peek(field))) || !(e = ext_of(f))) return 0;
    int16_t hit = 0;
    JUX_TRY(drawn_object_hit(f, e, x, y, "down", &hit));
    if (hit) return 1;
    if (!(f = static_cast<Jux_TextField *>(dat__peek(field))) || !(e = ext_of(f))) return 0;
    int16_t h = 0;
    JUX_TRY(JuxGetHeight(f->text, &h));
    // Adding h puts the first line one text height above text_y. With text_y 100, h 12 and
    // distance 4, y = 90 gives 2 / 16 = 0 and y = 105 gives 17 / 16 = 1. A line step that is not
    // positive is replaced by 1 to avoid dividing by zero.
    int32_t line = ((int32_t)y - f->text_y + h) / ((int32_t)h + f->distance > 0 ? h + f->distance : 1);
    if ((int32_t)y - f->text_y + h < 0 || line < 0) return 1;
    // So far the line counts from the top of the visible part; the field may be scrolled, and
    // line_start needs it counted from the start of the text.
    line += e->first_line;
    JUX_TRY(jux_tf_split_visible_(field, f->text, 2));
    std::string text;
    JUX_TRY(text_of(f, &text));
    strip_highlights(text);
    std::string code;
    // The old code must go before the place is measured, so that the offset found is valid for the
    // text it is inserted into. Keeping the code itself preserves whatever value it carried.
    take_cursor(text, &code);
    size_t start = line_start(text, line);
    if (start == std::string::npos) return 1;
    std::string buf = text;
    char *piece = nullptr, *second = nullptr;
    int16_t width = 0;
    JUX_TRY(jux_tf_calc_hs_text_(field, buf.data() + start, (int16_t)(x + 4), &piece, &second, &width));
    // A null piece means that the click was past the end of the line. The cursor then goes before
    // the line feed, or to the end of the text on the last line.
    size_t at = piece ? (size_t)(piece - buf.data()) : text.find('\n', start);
    if (at == std::string::npos) at = text.size();
    // Plain characters that follow a code need "%:" to open a run again. Before another code, a
    // line feed or the end of the text, the cursor code can stand alone.
    bool plain = at < text.size() && text[at] != '%' && text[at] != '\n';
    text.insert(at, plain ? code + "%:" : code);
    JUX_TRY(store_text(f, text));
    return 1;
}

static int16_t up_textfield(Jux_TextField *f, int16_t x, int16_t y) {
    Jux_TextFieldExt *e = ext_of(f);
    if (!e) return 1;
    int16_t hit = 0;
    JUX_TRY(drawn_object_hit(f, e, x, y, "up", &hit));
    if (hit) return 1;
    Dat_hdl field = self(f);
    if (!(f = static_cast<Jux_TextField *>(dat__peek(field)))) return 0;
    std::string text;
    JUX_TRY(text_of(f, &text));
    // An empty highlight (the mouse came back to where it started) is the
    // cursor again.
    std::string empty = highlight_start() + "%#bc=00";
    bool changed = false;
    // Each pass replaces one pair, so the loop ends when none is left. The flag avoids storing and
    // redrawing a text that did not change.
    for (size_t at; (at = text.find(empty)) != std::string::npos;) {
        text.replace(at, empty.size(), "%#cs=0");
        changed = true;
    }
    if (changed) JUX_TRY(store_text(f, text));
    return 1;
}

namespace {

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The pieces of a coded text: each begins with "%" (a run "%:..." of
// plain characters, or a code), the text before the first "%" a run of
// its own.
struct Piece {
    size_t begin, end;
    bool run;
};
// For example, "ab%:cd%#cs=0" gives "ab", "%:cd" and "%#cs=0", of which the first two are runs.
// Searching from at + 1 skips the percent sign that begins the current piece, so each round moves
// forward.
std::vector<Piece> pieces(const std::string &t) {
    std::vector<Piece> out;
    size_t at = 0;
    while (at < t.size()) {
        size_t next = t.find('%', at + 1);
        if (next == std::string::npos) next = t.size();
        bool run = t[at] != '%' || (at + 1 < t.size() && t[at + 1] == ':');
        out.push_back({at, next, run});
        at = next;
    }
    return out;
}
// Where a run's characters begin, past its "%:" if it has one. It is meant for runs; the offset
// would point into the middle of a code.
size_t text_start(const std::string &t, const Piece &p) { return t[p.begin] == '%' ? p.begin + 2 : p.begin; }

}  // namespace

// Replaces the cursor code with a pair of highlight codes around the word. The word is searched
// backwards and forwards from the cursor and may span several runs, but a code that is not a run
// ends it. Without a word at the cursor, the cursor is put back.
static int16_t dblclick_textfield(Jux_TextField *f, int16_t, int16_t) {
    Jux_TextFieldExt *e = ext_of(f);
    if (!e) return 1;
    Dat_hdl field = self(f);
    Dat_hdl widget = f->widget;
    JUX_TRY(jux_tf_collapse_marks_(f->text, 0, 32000));
    if (!(f = static_cast<Jux_TextField *>(dat__peek(field)))) return 0;
    std::string text;
    JUX_TRY(text_of(f, &text));
    strip_highlights(text);
    std::string code;
    size_t p = take_cursor(text, &code);
    // Without a cursor there is no place to look for a word. The text is stored without its
    // highlights, and no double click is passed to the widget.
    if (p == std::string::npos) {
        JUX_TRY(store_text(f, text));
        return 1;
    }
    std::vector<Piece> ps = pieces(text);
    // The piece the cursor stood before (the cursor stands between
    // pieces), and the word around it over the adjacent runs.
    size_t k = 0;
    while (k < ps.size() && ps[k].begin < p) ++k;
    // Take "%:ab c%:d" with the cursor removed at 6. Going back, c is a word character and the
    // blank is not, so start is 5. Going forward, the search skips "%:" and takes d, so end is 9.
    // The highlight covers "c%:d", the word cd across two runs.
    size_t start = p, end = p;
    bool start_at_run = false, end_at_run_end = false;
    for (size_t i = k; i-- > 0;) {
        const Piece &r = ps[i];
        if (!r.run) break;
        size_t ts = text_start(text, r);
        // If the word reaches back to the first character of the run, start moves to the run's
        // begin, before its "%:", and the previous piece is tried. Otherwise the word begins
        // inside this run and the search is over.
        size_t c = std::min(start, r.end);
        while (c > ts && word_char(text[c - 1])) --c;
        start = c;
        if (c > ts) break;
        start = r.begin;
        start_at_run = text[r.begin] == '%';
        if (!start_at_run) break;
    }
    for (size_t i = k; i < ps.size(); ++i) {
        const Piece &r = ps[i];
        if (!r.run) {
            end_at_run_end = true;
            break;
        }
        size_t c = std::max(end, text_start(text, r));
        while (c < r.end && word_char(text[c])) ++c;
        end = c;
        if (c < r.end) break;
        end_at_run_end = true;
    }
    if (k >= ps.size()) end_at_run_end = true;
    bool empty = true;
    // The range can hold run marks as well as word characters, so its length proves nothing. It is
    // a word if at least one word character lies in it.
    for (size_t i = start; i < end; ++i) empty &= !word_char(text[i]);
    if (empty) {
        text.insert(p, code);
    } else {
        // The search may have gone on into the run before, leaving start among plain characters.
        // Checking for "%:" at start tells whether the highlight code needs a "%:" of its own
        // behind it.
        if (start_at_run && start != p) start_at_run = text.compare(start, 2, "%:") == 0;
        // The end code goes in first, since inserting at start would shift the offset in end.
        text.insert(end, end_at_run_end ? "%#bc=00" : "%#bc=00%:");
        text.insert(start, start_at_run ? highlight_start() : highlight_start() + "%:");
    }
    JUX_TRY(store_text(f, text));
    // Storing the text redraws the field, so the widget is checked before use. Its own
    // double-click body then tells the application.
    if (dat__peek(widget)) JUX_TRY(JuxDblClick(widget, 0, 0));
    return 1;
}


// ---------------------------------------------------------------------
// ListBox bodies: a press selects the cell under the mouse (keeping the
// others with Shift and extended selection), a release reports "up" with
// the current cell, a double click reports that cell.

static int16_t lbox_name(Dat_hdl lb, const char **name) {
    *name = "";
    JUX_TRY(symbol_text(lb, name, "ListBox"));
    return 1;
}

static int16_t down_listbox(Jux_ListBox *lb, int16_t, int16_t) {
    Dat_hdl me = self(lb);
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(me, &window));
    uint16_t hwnd = 0;
    JUX_TRY(JuxGetHwnd(window, &hwnd));
    win::SetFocus(hwnd);
    int32_t v = 0, c = 0, l = 0;
    int16_t hit = 0;
    JUX_TRY(JuxGetValue(me, &v));
    JUX_TRY(JuxHitXY(me, &c, &l, &hit));
    Dat_hdl obj = 0, cell = 0;
    uint32_t attr = 0;
    int16_t sel = 0, check = 0;
    if (hit) {
        // A position inside the box may have no cell, for example below the last entry. It is then
        // treated as a miss.
        JUX_TRY(JuxGetLBoxObj(me, (int16_t)c, v + l, &obj, &attr, &cell, &sel, &check));
        if (!cell) hit = 0;
    }
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    Jux_Application *a = app();
    bool shift = a && a->shift;
    bool except = false;
    // The rest of the box is deselected when the selection is not being extended, when the box
    // allows one selection only, or when it is set to clear on a hit. A miss in this branch clears
    // everything.
    if ((!shift && !lb->auto_ext_sel) || !lb->multi_sel || (lb->auto_desel_lbox && hit)) {
        if (hit) {
            JUX_TRY(JuxDeselectExcept(me, obj, cell));
            except = true;
        } else {
            JUX_TRY(JuxDeselect(me));
        }
    } else if (lb->multi_sel && lb->auto_desel_col && hit) {
        Dat_hdl col = 0;
        JUX_TRY(JuxGetColumn(me, (int16_t)c, &col));
        JUX_TRY(JuxDeselectExcept(col, obj, cell));
        except = true;
    }
    if (!hit) return 1;
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    lb->anchor_line = v + l;
    lb->anchor_col = (int16_t)c;
    // Runs only if no JuxDeselectExcept call dealt with the cell. This is the extending case,
    // where pressing a selected cell again takes it out of the selection.
    if (!except) {
        int16_t set = 0;
        JUX_TRY(JuxSetLBoxObj(me, (int16_t)c, v + l, obj, attr, sel ? 0 : 1, check, &set));
    }
    JUX_TRY(JuxStateChanged(me, 0, 0));
    return 1;
}

static int16_t up_listbox(Jux_ListBox *lb, int16_t, int16_t) {
    Dat_hdl me = self(lb);
    // A negative line means that there is no current cell yet, so the one under the mouse is
    // taken. If there is none there either, the message below goes out with the negative line.
    if (lb->sel_line < 0) {
        int32_t v = 0, c = 0, l = 0;
        int16_t hit = 0;
        JUX_TRY(JuxGetValue(me, &v));
        JUX_TRY(JuxHitXY(me, &c, &l, &hit));
        if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
        if (hit) {
            lb->sel_line = v + l;
            lb->sel_col = (int16_t)c;
        }
    }
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(me, &window));
    const char *name = "";
    JUX_TRY(lbox_name(me, &name));
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    JUX_TRY(JuxMsgControl(window, me, name, "up", lb->sel_col, lb->sel_line));
    // Before the message a missing list box is an error; after it, the application may have freed
    // the box on purpose, so the release ends as a success.
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 1;
    if (lb->close_on_select) {
        Dat_hdl owner = 0;
        JUX_TRY(JuxGetOwner(me, &owner));
        if (own_class(owner) == JUX_TV_POPLBOX) JUX_TRY(JuxSetActive(owner, 0));
    }
    if (dat__peek(me)) JUX_TRY(JuxMsgMouseUpDrag_(me, 1, 0));
    return 1;
}

static int16_t dblclick_listbox(Jux_ListBox *lb, int16_t, int16_t) {
    // With no current cell there is nothing to report.
    if (lb->sel_line < 0) return 1;
    Dat_hdl me = self(lb);
    Dat_hdl window = 0;
    JUX_TRY(JuxGetWindow(me, &window));
    if (!(lb = static_cast<Jux_ListBox *>(dat__peek(me)))) return 0;
    JUX_TRY(JuxMsgDblClick(window, me, lb->sel_col, lb->sel_line));
    return 1;
}

// ---------------------------------------------------------------------
// The operations.

namespace jux::op {
Operation<int16_t, int16_t> JuxMouseDown("JuxMouseDown", {
                                                             JUX_TYPED(JUX_TV_WIDGET, "Widget", down_widget),
                                                             JUX_TYPED(JUX_TV_TEXTFIELD, "TextField",
                                                                       down_textfield),
                                                             JUX_TYPED(JUX_TV_LISTBOX, "ListBox", down_listbox),
                                                         });
Operation<int16_t, int16_t> JuxMouseUp("JuxMouseUp", {
                                                         JUX_TYPED(JUX_TV_WIDGET, "Widget", up_widget),
                                                         JUX_TYPED(JUX_TV_LISTBOX, "ListBox", up_listbox),
                                                         JUX_TYPED(JUX_TV_TEXTFIELD, "TextField", up_textfield),
                                                     });
// The bodies are chosen by class. Besides outside callers, JuxMouseUp runs this operation when it
// detects a double click, and the text field's body runs it again on its widget.
Operation<int16_t, int16_t> JuxDblClick("JuxDblClick", {
                                                           JUX_TYPED(JUX_TV_WIDGET, "Widget", dblclick_widget),
                                                           JUX_TYPED(JUX_TV_LISTBOX, "ListBox", dblclick_listbox),
                                                           JUX_TYPED(JUX_TV_TEXTFIELD, "TextField",
                                                                     dblclick_textfield),
                                                       });
}  // namespace jux::op

// The Widget of the selected part; null with *ok 0 after a report.
static Jux_Widget *selected_widget(Dat_hdl part, int16_t *ok, const char *caller) {
    *ok = 1;
    // A null result has two meanings, told apart by *ok: 1 when the part simply has no widget, 0
    // when a lookup failed. Callers can therefore return ok as their own result.
    Dat_hdl widget = 0;
    if (!JuxGetWidget(part, &widget)) {
        DBG_CALLERR(caller);
        *ok = 0;
        return nullptr;
    }
    if (!widget) return nullptr;
    auto *g = JUX_PTR(Jux_Widget, widget, caller, JUX_TV_WIDGET);
    if (!g) *ok = 0;
    return g;
}

#define OP_STEP(name, expr) JUX_STEP(name, expr)

// Checks that the control takes clicks, records the press in the Application and puts the control
// on the drag list before the class's body runs. The order matters: down_listbox reads drag_x and
// drag_y through JuxHitXY, and the bodies read g_press_window.
extern "C" int16_t JuxMouseDown(Dat_hdl obj, int16_t x, int16_t y) {
    const char *fn = "JuxMouseDown";
    auto &op = jux::op::JuxMouseDown;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    int16_t ok = 1;
    Jux_Widget *g = selected_widget(c.self(), &ok, fn);
    if (!g) return ok;
    if (!takes_clicks(g)) return 1;
    Dat_hdl widget = self(g);
    Jux_Application *a = app();
    if (!a) return 1;
    g_press_window = a->current_window;
    a->press_x = x;
    a->press_y = y;
    a->drag_x = x;
    a->drag_y = y;
    // Both the object and its widget are entered, each at most once. JuxMouseUp looks for the
    // widget in this list to tell whether this control got the press.
    for (Dat_hdl h : {obj, widget}) {
        int16_t in = 0;
        OP_STEP(fn, obj_objs_find_(a->drag_list, h, &in));
        if (!in) OP_STEP(fn, obj_objsapp_(a->drag_list, h));
    }
    return op.dispatch(c, x, y);
}

// A control on the drag list gets its class's release body and then, if the last release was close
// enough in time and place, a double click. Other controls only have the release passed on and the
// menu bar redrawn.
extern "C" int16_t JuxMouseUp(Dat_hdl obj, int16_t x, int16_t y) {
    const char *fn = "JuxMouseUp";
    auto &op = jux::op::JuxMouseUp;
    Call c = op.select(obj);
    if (!c.go()) return c.result();
    int16_t ok = 1;
    Jux_Widget *g = selected_widget(c.self(), &ok, fn);
    if (!g) return ok;
    Jux_Application *a = app();
    if (!a) return 1;
    int16_t pressed = 0;
    OP_STEP(fn, obj_objs_find_(a->drag_list, self(g), &pressed));
    if (!pressed) {
        // Released over a control that did not get the press.
        OP_STEP(fn, JuxMsgMouseUpDrag_(obj, x, y));
        OP_STEP(fn, redraw_menu_bar(fn));
        return 1;
    }
    if (!takes_clicks(g)) return 1;
    g_press_window = a->current_window;
    // The previous release must be read before the new position overwrites it, as the double-click
    // test compares the two.
    int16_t prev_x = a->release_x, prev_y = a->release_y;
    a->release_x = x;
    a->release_y = y;
    a->drag_x = x;
    a->drag_y = y;
    if (!op.dispatch(c, x, y)) return 0;
    // The body may have run application code, so the Application is fetched again instead of using
    // the old pointer.
    a = app();
    if (!a) return 1;
    uint32_t now = win::GetTickCount();
    // If another window became current during the release, neither the double click nor the menu
    // bar's redraw takes place, as both belong to the window of the release.
    if (a->current_window == g_press_window) {
        // Tick counts wrap at 2^32: the difference is taken modulo 2^32.
        uint32_t since = now - a->last_click;
        // Both distances must be below 5: releases at (100, 50) and (104, 52) make a double click,
        // while x = 105 does not. On the wrap, a last click at 0xFFFFFFF0 and a tick of 0x10 now
        // give 32 milliseconds.
        if (since < win::GetDoubleClickTime() && std::abs((int32_t)x - prev_x) < 5 &&
            std::abs((int32_t)y - prev_y) < 5 && dat__peek(obj))
            OP_STEP(fn, JuxDblClick(obj, x, y));
        OP_STEP(fn, redraw_menu_bar(fn));
    }
    // Written after the test above, which needs the time of the previous click. The Application is
    // fetched once more because the double click may have run application code.
    if ((a = app())) a->last_click = now;
    return 1;
}

extern "C" int16_t JuxDblClick(Dat_hdl obj, int16_t x, int16_t y) {
    auto &op = jux::op::JuxDblClick;
    return op(obj, x, y);
}

// ---------------------------------------------------------------------
// The list-box cell under the Application's drag position (the last
// press, release or drag step).

static int16_t hitxy_listbox(Jux_ListBox *lb, int32_t *column, int32_t *line, int16_t *hit) {
    *column = 0;
    *line = 0;
    *hit = 0;
    auto *g = JUX_PTR(Jux_Widget, lb->widget, "ListBox", JUX_TV_WIDGET);
    if (!g) return 0;
    Jux_Application *a = app();
    if (!a || !takes_clicks(g)) return 1;
    // The mouse position is made relative to the inside of the box, which starts 5 to the right of
    // and 1 below its bounds.
    int32_t rx = (int32_t)a->drag_x - (g->bounds.left + 5);
    int32_t ry = (int32_t)a->drag_y - (g->bounds.top + 1);
    if (lb->hscroll) {
        int32_t hv = 0;
        JUX_TRY(JuxGetValue(lb->hscroll, &hv));
        // One step of the horizontal scroll bar stands for 15 pixels, so a value of 2 adds 30 and
        // the columns can be measured as if unscrolled.
        rx += hv * 15;
    }
    int32_t lh = lb->line_height > 0 ? lb->line_height : 1;
    int32_t c = 0, l = 0;
    int16_t found = 0;
    if (!lb->multi_col) {
        l = ry / lh;
        found = 1;
    } else {
        // Columns are laid side by side from 2 onwards. With widths of 50 and 40 the first ends at
        // 52 and the second at 92, so rx = 52 is still column 0 and rx = 60 is column 1. Left of 2
        // or past the last column there is no hit.
        int32_t start = 2, index = 0;
        JUX_TRY(walk(lb->columns, "ListBox", [&](Dat_hdl col) {
            auto *cr = JUX_PTR(Jux_LBoxCol, col, "ListBox", JUX_TV_LBOXCOL);
            if (!cr) return Walk::Fail;
            if (rx < start) return Walk::Stop;
            int32_t right = start + cr->width;
            if (right >= rx) {
                c = index;
                l = ry / lh;
                found = 1;
                return Walk::Stop;
            }
            start = right;
            ++index;
            return Walk::Next;
        }));
    }
    if (!found || l < 0 || c < 0) return 1;
    // In a box with a horizontal scroll bar, the area below the visible lines is not part of a
    // cell. With 10 lines of height 16, ry = 160 is already a miss.
    if (lb->hscroll && ry >= (int32_t)lb->vis_lines * lh) return 1;
    *column = c;
    *line = l;
    *hit = 1;
    return 1;
}

namespace jux::op {
OneClass<Jux_ListBox, int32_t *, int32_t *, int16_t *> JuxHitXY{"JuxHitXY", hitxy_listbox};
}  // namespace jux::op

// A miss returns 1 with *hit 0, so callers must test hit and not just the result. The line counts
// from the first visible one; callers add the list box's value to get the real line.
extern "C" int16_t JuxHitXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *hit) {
    auto &op = jux::op::JuxHitXY;
    return op(lbox, column, line, hit);
}
