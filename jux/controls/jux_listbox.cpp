// List boxes: the ListBox (a framed, scrollable table of lines and
// columns with an optional title line), its columns (LBoxCol), its cells
// (LBoxObj) and its title widget (LBoxTitle); filling a column from a list
// and clearing check marks; the horizontal bar's range after the columns'
// widths.  A list box holds no line array: line i is the i-th cell of
// every column's list.
#include "jux_lbox_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <algorithm>
#include <cstring>

using namespace jux;

namespace {

// The classes listed here are the ones whose parts free_listbox, free_column and free_title
// release through free_parts. A parent class added to a list needs its part released there as
// well.
constexpr Obj_typeval kListBoxParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, JUX_TV_STDTRASH, JUX_TV_FASTTRASH,
                                           (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kColumnParents[] = {JUX_TV_TEXT, (Obj_typeval)JUX_NOCLASS};
constexpr Obj_typeval kTitleParents[] = {JUX_TV_WIDGET, JUX_TV_OWNER, (Obj_typeval)JUX_NOCLASS};

int16_t free_listbox(void *data);
int16_t free_column(void *data);
int16_t free_title(void *data);
// A cell that goes leaves its list box's kept line count unknown: a line
// operation that frees cells sets the count again when it is done, and a
// cell freed by anything else is counted anew.
int16_t free_cell(void *data) {
    if (!free_once(data)) return 1;
    // The owner is the column, from which lbox_lines_unknown_of goes on to the list box.
    lbox_lines_unknown_of(static_cast<Jux_LBoxObj *>(data)->owner);
    return 1;
}

// The definition is a local static, built at the first call, so it doesn't depend on the order in
// which the program's globals are set up. Cells differ from the other three classes here in using
// clone_shared where those refuse cloning.
const ClassDef &listbox_def() {
    static const ClassDef d = class_def<Jux_ListBox>(free_listbox, clone_refused<Jux_ListBox>, kListBoxParents);
    return d;
}
const ClassDef &column_def() {
    static const ClassDef d = class_def<Jux_LBoxCol>(free_column, clone_refused<Jux_LBoxCol>, kColumnParents);
    return d;
}
const ClassDef &cell_def() {
    static const ClassDef d = class_def<Jux_LBoxObj>(free_cell, clone_shared);
    return d;
}
const ClassDef &title_def() {
    static const ClassDef d = class_def<Jux_LBoxTitle>(free_title, clone_refused<Jux_LBoxTitle>, kTitleParents);
    return d;
}

int16_t free_listbox(void *data) {
    JUX_NAMED("ListBox");
    if (!free_once(data)) return 1;
    auto *b = static_cast<Jux_ListBox *>(data);
    // A failed step is noted in ok and the rest is still released, so one bad part doesn't keep
    // the others alive.
    int16_t ok = 1;
    // The texts the line operations made (and the title widget) go with
    // the trash parts.
    if (b->stdtrash && !call(JuxEmpty(b->stdtrash))) ok = 0;
    if (b->fasttrash && !call(JuxEmpty(b->fasttrash))) ok = 0;
    // The handles move to locals and the fields are zeroed before the parts go, so that anything
    // looking at the record meanwhile finds 0 and not the handle of a freed object.
    Dat_hdl frame1 = b->frame1, frame2 = b->frame2, columns = b->columns, vscroll = b->vscroll,
            hscroll = b->hscroll;
    b->frame1 = b->frame2 = b->columns = b->vscroll = b->hscroll = 0;
    if (!free_parts(data, {JUX_TV_STDTRASH, JUX_TV_FASTTRASH, JUX_TV_WIDGET})) ok = 0;
    if (frame1 && !ok_free(frame1)) ok = 0;
    if (frame2 && !ok_free(frame2)) ok = 0;
    if (!free_parts(data, {JUX_TV_OWNER})) ok = 0;
    if (columns) {
        // Two steps: the first frees the elements and leaves an empty list, as fill_column relies
        // on when it refills one; the second frees the list itself.
        if (!call(obj_freeall_f_(columns)) || !call(obj_objsfree_(columns))) ok = 0;
    }
    if (vscroll && !ok_free(vscroll)) ok = 0;
    if (hscroll && !ok_free(hscroll)) ok = 0;
    return ok;
}

int16_t free_column(void *data) {
    JUX_NAMED("LBoxCol");
    if (!free_once(data)) return 1;
    auto *c = static_cast<Jux_LBoxCol *>(data);
    // Must come before the column's parts go, while its link to the list box can still be
    // followed.
    lbox_lines_unknown_of(c->lbox);
    int16_t ok = 1;
    Dat_hdl cells = c->cells;
    c->cells = 0;
    if (cells && (!call(obj_freeall_f_(cells)) || !call(obj_objsfree_(cells)))) ok = 0;
    if (!free_parts(data, {JUX_TV_TEXT})) ok = 0;
    return ok;
}

int16_t free_title(void *data) {
    JUX_NAMED("LBoxTitle");
    if (!free_once(data)) return 1;
    return free_parts(data, {JUX_TV_WIDGET, JUX_TV_OWNER});
}

// The Widget part of a scroll bar (a form's part's part) is told not to
// take the focus.
int16_t bar_takes_no_focus(Dat_hdl bar) {
    // No bar counts as success, as a list box made without hbar has none.
    if (!bar) return 1;
    Dat_hdl sb = 0;
    if (!call(JuxGetSBar(bar, &sb))) return 0;
    // When JuxGetSBar gives 0, the handle passed in is taken as the scroll bar itself; lbox_vbar
    // does the same.
    auto *s = JUX_PTR_OF(Jux_ScrollBar, sb ? sb : bar);
    if (!s) return 0;
    auto *w = JUX_PTR_OF(Jux_Widget, s->widget);
    if (!w) return 0;
    w->get_focus = 0;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------
// Shared helpers of the list box's sources.

namespace jux {

int16_t ok_free(Dat_hdl obj, const Loc &l) { return call(jux_free_(obj), l); }

int16_t list_count(Dat_hdl list, int32_t *n) {
    *n = 0;
    if (!list) return 1;
    uint32_t count = 0;
    if (!call(obj_objs_num_(list, &count))) return 0;
    *n = (int32_t)count;
    return 1;
}

Jux_ListBox *lbox_rec(Dat_hdl lbox) { return JUX_PTR_OF(Jux_ListBox, lbox); }

// A column that can't exist, by a negative number or a missing list, gives handle 0 with result 1;
// result 0 is kept for real failures. Callers need both tests. rec may be null when only the
// handle is wanted.
int16_t lbox_column(const Jux_ListBox *b, int32_t number, Dat_hdl *column, Jux_LBoxCol **rec) {
    *column = 0;
    if (rec) *rec = nullptr;
    if (number < 0 || !b->columns) return 1;
    if (!call(obj_elem_(b->columns, number, column))) return 0;
    if (*column && rec) {
        *rec = JUX_PTR_OF(Jux_LBoxCol, *column);
        if (!*rec) return 0;
    }
    return 1;
}

// Follows the contract of lbox_column, one level down: no cell at the line is success with a 0
// handle and a null record.
int16_t column_cell(const Jux_LBoxCol *c, int32_t line, Dat_hdl *cell, Jux_LBoxObj **rec) {
    *cell = 0;
    if (rec) *rec = nullptr;
    if (line < 0 || !c->cells) return 1;
    if (!call(obj_elem_(c->cells, line, cell))) return 0;
    if (*cell && rec) {
        *rec = JUX_PTR_OF(Jux_LBoxObj, *cell);
        if (!*rec) return 0;
    }
    return 1;
}

int16_t lbox_cell(const Jux_ListBox *b, int32_t column, int32_t line, Dat_hdl *cell, Jux_LBoxObj **rec) {
    *cell = 0;
    if (rec) *rec = nullptr;
    Dat_hdl col = 0;
    Jux_LBoxCol *c = nullptr;
    if (!lbox_column(b, column, &col, &c)) return 0;
    if (!c) return 1;
    return column_cell(c, line, cell, rec);
}

int16_t lbox_lines(Jux_ListBox *b, int32_t *n) {
    *n = 0;
    // The kept count is used while it is known; otherwise the cells of column 0 are counted and
    // the number is kept for the next call. A list box without columns has 0 lines. Code that
    // changes column 0's cells must therefore set the count or mark it unknown.
    if (b->line_count != JUX_LBOX_LINES_UNKNOWN) {
        *n = b->line_count;
        return 1;
    }
    Dat_hdl col = 0;
    Jux_LBoxCol *c = nullptr;
    if (!lbox_column(b, 0, &col, &c)) return 0;
    if (c && !list_count(c->cells, n)) return 0;
    lbox_keep_lines(b, *n);
    return 1;
}

void lbox_keep_lines(Jux_ListBox *b, int32_t n) {
    // The field has 16 bits. A count that doesn't fit below the unknown mark is stored as unknown
    // and so counted again at each request; a plain cast would turn 65537 lines into 1.
    b->line_count = n >= 0 && n < (int32_t)JUX_LBOX_LINES_UNKNOWN ? (uint16_t)n : (uint16_t)JUX_LBOX_LINES_UNKNOWN;
}

void lbox_lines_unknown(Jux_ListBox *b) { b->line_count = (uint16_t)JUX_LBOX_LINES_UNKNOWN; }

// Quiet: an owner that is gone (or was never a list box's) is passed over.
void lbox_lines_unknown_of(Dat_hdl owner) {
    // The owner may be a column or a list box. A column leads one step further to its list box,
    // and anything else, or a handle with no data behind it, ends the function without effect.
    void *d = dat__peek(owner);
    if (d && head(d)->typeval == JUX_TV_LBOXCOL) d = dat__peek(static_cast<Jux_LBoxCol *>(d)->lbox);
    if (d && head(d)->typeval == JUX_TV_LISTBOX) lbox_lines_unknown(static_cast<Jux_ListBox *>(d));
}

Jux_ScrollBar *lbox_vbar(const Jux_ListBox *b) {
    Dat_hdl sb = 0;
    if (!call(JuxGetSBar(b->vscroll, &sb))) return nullptr;
    return JUX_PTR_OF(Jux_ScrollBar, sb ? sb : b->vscroll);
}

int16_t lbox_fit_range(Jux_ListBox *b, int32_t n) {
    // With 30 lines of which 10 are visible the top line may go up to 20; with 6 lines the maximum
    // is 0 and nothing scrolls.
    int32_t max = std::max<int32_t>(0, n - b->vis_lines);
    if (!call(JuxSetRange(b->vscroll, 0, max))) return 0;
    Jux_ScrollBar *s = lbox_vbar(b);
    if (!s) return 0;
    // After lines have gone the bar may stand past its new end, say at 25 with a maximum of 20.
    // The value is pulled back to 20 and the Windows control is moved with it; the last argument 0
    // tells it not to redraw.
    if (s->value > s->maximum) {
        s->value = s->maximum;
        win::SetScrollPos(s->hwnd, win::SB_CTL, s->value, 0);
    }
    return 1;
}

int16_t lbox_grow_range(Jux_ListBox *b, int32_t n) {
    // Meant for added lines: when all lines fit, the range is left as it is and not shrunk, and
    // the bar's value isn't checked. After removals lbox_fit_range is the one to use.
    if (n <= b->vis_lines) return 1;
    return call(JuxSetRange(b->vscroll, 0, n - b->vis_lines));
}

int32_t lbox_after_limit(const Jux_ListBox *b, int32_t n) {
    // A max_lines of 0 or less means no limit. With max_lines 1000 and max_extra 100, a count of
    // 1000 stays, while 1001 gives 900, so that 100 more lines fit before the limit is passed
    // again.
    if (b->max_lines > 0 && n > b->max_lines) return std::max<int32_t>(0, b->max_lines - b->max_extra);
    return n;
}

int16_t lbox_lines_allowed(const Jux_ListBox *b, int32_t n) {
    // What is limited is the scroll range, not the line count itself. With the 32767 of the
    // message and 10 visible lines, 32777 lines pass and 32778 fail.
    if (n <= kMaxScrollLines + std::max<int32_t>(0, b->vis_lines)) return 1;
    JUX_FAIL("too many lines: the list box scrolls through at most 32767 lines beyond the visible ones");
}

int16_t lbox_quick(const Jux_ListBox *b) {
    Jux_Application *a = app();
    // The list box's own quick setting counts only while the application's print_active is set; at
    // other times, or without an application, the answer is 1 and callers redraw the whole box
    // once.
    if (a && a->print_active) return b->quick ? 1 : 0;
    return 1;
}

// The first visible line is kept nowhere but in the vertical bar, which is why a list box has that
// bar even when it isn't shown.
int16_t lbox_top(const Jux_ListBox *b, int32_t *top) { return call(JuxGetValue(b->vscroll, top)); }

int16_t columns_before(const Jux_ListBox *b, int32_t number, int32_t *x, int32_t *count) {
    *x = 0;
    *count = 0;
    if (!b->columns) return 1;
    int32_t i = 0;
    // Widths are added only for columns before the number, but the walk goes on to the end to
    // count them all. With widths 100, 80 and 60, number 2 gives x 180 and count 3; a number past
    // the end gives the total of 240.
    if (!each(b->columns, [&](Dat_hdl col) {
            if (i < number) {
                auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
                if (!c) return Walk::Fail;
                *x += c->width;
            }
            ++i;
            return Walk::Next;
        }))
        return 0;
    *count = i;
    return 1;
}

}  // namespace jux

// ---------------------------------------------------------------------
// Constructors

extern "C" Dat_hdl _N_ListBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                              Dat_hdl backgrnd, Dat_hdl title_obj, int16_t title_offset, int16_t left,
                              int16_t right, int16_t top, int16_t bottom, int16_t line_height, int16_t vis_lines,
                              int16_t hbar, int16_t vbar, int16_t arrows, int16_t col_lines, int16_t row_lines,
                              int16_t visible) {
    JUX_NAMED("_N_ListBox");
    (void)bottom;  // the bottom follows from the lines
    right = (int16_t)(right - 1);
    auto *b = construct<Jux_ListBox>(listbox_def(), hdl);
    if (!b) return 0;
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    const int16_t cx = (int16_t)win::GetSystemMetrics(win::SM_CXVSCROLL);
    const int16_t cy = (int16_t)win::GetSystemMetrics(win::SM_CYHSCROLL);
    b->line_height = line_height;
    b->vis_lines = vis_lines;
    b->title_obj = title_obj;
    b->title_offset = title_offset;
    // -1 marks that no line is selected, and the deselecting code tests this field for it; sel_col
    // alone says nothing.
    b->sel_line = -1;
    b->sel_col = 0;
    b->anchor_line = -1;
    b->anchor_col = 0;
    b->clip = 1;
    b->title_dirty = 1;
    b->arrows = arrows;
    b->col_lines = col_lines;
    b->row_lines = row_lines;
    b->vscroll_width = cx;
    // A true count and not the unknown mark: there are no columns yet. _N_LBoxCol marks it unknown
    // when it adds one.
    b->line_count = 0;
    if (!call(JuxSetBackgrnd(hdl, backgrnd))) return 0;
    // The record is fetched again by its handle after steps that make or attach other objects, so
    // no pointer is carried across them. A step added here should do the same.
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->stdtrash = make(Class<StdTrashRec>::size, [&](Dat_hdl h) { return _N_StdTrash(h, 0); });
    JUX_TRY(b->stdtrash);
    b->fasttrash = make(Class<FastTrashRec>::size, [&](Dat_hdl h) { return _N_FastTrash(h, 0); });
    JUX_TRY(b->fasttrash);
    if (title_obj) {
        Dat_hdl title = make(Class<Jux_LBoxTitle>::size,
                             [&](Dat_hdl h) { return _N_LBoxTitle(h, window, info, hdl, title_obj, visible); });
        JUX_TRY(title);
        b = JUX_PTR_OF(Jux_ListBox, hdl);
        if (!b) return 0;
        b->title = title;
        // The title widget goes into the standard trash, so free_listbox releases it by emptying
        // that trash. This is why the trash parts are made before the title.
        if (!call(JuxSetOwner(title_obj, hdl)) || !call(JuxIn(b->stdtrash, title))) return 0;
    }
    // The lines decide the height, with two pixels for the frame: 10 lines of 16 pixels and a
    // horizontal bar of 17 give 160 + 2 + 17 = 179, so a top of 50 leads to a bottom of 229.
    int16_t height = (int16_t)(line_height * vis_lines + 2 + (hbar ? cy : 0));
    Jux_bounds bounds = {left, right, top, (int16_t)(top + height)};
    b->font = jux_window_font_(JUX_PTR_OF(Jux_Window, window), 2);
    // The list must exist before the first column is made, because _N_LBoxCol appends to it.
    JUX_TRY(obj_objsnew_(&b->columns, JUX_MODULE));
    // A list box without a name is made disabled.
    int16_t enabled = ident && *ident ? 1 : 0;
    Dat_hdl widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, ident ? ident : "", "", container, look, hdl, 0, bounds.left, bounds.right, bounds.top,
                         bounds.bottom, 1, visible, enabled);
    });
    JUX_TRY(widget);
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->widget = widget;
    if (!call(JuxAppF(container, hdl))) return 0;
    Dat_hdl owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(owner);
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->owner = owner;
    uint8_t lk = 0;
    if (!call(JuxGetLook(hdl, &lk))) return 0;

    // The vertical bar: always made, hidden in the window when unwanted.
    Jux_bounds vb = bounds;
    vb.left = (int16_t)(vb.right - cx);
    if (hbar) vb.bottom = (int16_t)(vb.bottom - cy);
    Dat_hdl vcont = container;
    int16_t vvisible = visible;
    if (vbar) {
        if (lk == 2)
            ++vb.top;
        else
            ++vb.left;
        if (!hbar) ++vb.bottom;
        // A bar 17 pixels wide is shifted right by one more pixel; for look 1 the frame is widened
        // to match further down.
        if (cx == 17) {
            ++vb.left;
            ++vb.right;
        }
    } else {
        // An unwanted bar is still made, hidden and with width 0, because its value is the top
        // line that lbox_top reads and its range is what the line functions set.
        vcont = window;
        vvisible = 0;
        b->vscroll_width = 0;
    }
    Dat_hdl vscroll = make(Class<Jux_VScrollBar>::size,
                           [&](Dat_hdl h) { return _N_VScrollBar(h, "_lbox_vscroll_", "", vcont, look, vb, vvisible); });
    JUX_TRY(vscroll);
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->vscroll = vscroll;
    // The range starts empty as there are no lines yet. A page is one line less than the visible
    // ones, so paging through 10 visible lines moves by 9 and one line stays in view.
    if (!call(JuxSetOwner(vscroll, hdl)) || !call(JuxSetRange(vscroll, 0, 0)) ||
        !call(JuxSetStep(vscroll, vis_lines - 1, 1)))
        return 0;
    // The horizontal bar, when wanted, along the bottom left of the
    // vertical one.
    if (hbar) {
        Jux_bounds hb = bounds;
        hb.top = (int16_t)(hb.bottom - cy - 1);
        --hb.bottom;
        hb.right = (int16_t)(hb.right - b->vscroll_width + 1);
        hb.left = (int16_t)(hb.left + 2);
        Dat_hdl hscroll = make(Class<Jux_HScrollBar>::size, [&](Dat_hdl h) {
            return _N_HScrollBar(h, "_lbox_hscroll_", "", container, look, hb, visible);
        });
        JUX_TRY(hscroll);
        b = JUX_PTR_OF(Jux_ListBox, hdl);
        if (!b) return 0;
        b->hscroll = hscroll;
        // These are placeholders until a column is added: JuxUpdateRangeHSBar then derives range,
        // step and thumb from the widths.
        if (!call(JuxSetOwner(hscroll, hdl)) || !call(JuxSetRange(hscroll, 0, 0)) ||
            !call(JuxSetStep(hscroll, 1, 1)))
            return 0;
    }
    if (!bar_takes_no_focus(b->vscroll) || !bar_takes_no_focus(b->hscroll)) return 0;

    // The frames: frame1 around the list box (its bounds are the cells'
    // reference), frame2 one pixel larger at the top and the right for the
    // looks other than 1.
    Jux_bounds fb = bounds;
    if (b->vscroll_width > 0 && vbar && look == 1) {
        ++fb.right;
        if (cx == 17) ++fb.right;
    }
    // Without an application the frames get colour handle 0.
    Dat_hdl white = app() ? app()->preset[1] : 0;
    Dat_hdl frame1 = make(Class<Jux_Rect>::size,
                          [&](Dat_hdl h) { return _N_Rect(h, "", container, 1, fb, 6, 0, 0, white, 1); });
    JUX_TRY(frame1);
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->frame1 = frame1;
    if (!call(JuxSetOwner(frame1, hdl))) return 0;
    // Look 1 has a single frame, so frame2 is not made, and free_listbox tests the handle before
    // it frees it.
    if (look == 1) return hdl;
    // The initialiser's order is left, right, top, bottom, not the order of a Windows RECT.
    Jux_bounds f2 = {fb.left, (int16_t)(fb.right + 1), (int16_t)(fb.top - 1), fb.bottom};
    Dat_hdl frame2 =
        make(Class<Jux_Rect>::size, [&](Dat_hdl h) { return _N_Rect(h, "", container, 2, f2, 6, 0, 0, white, 1); });
    JUX_TRY(frame2);
    b = JUX_PTR_OF(Jux_ListBox, hdl);
    if (!b) return 0;
    b->frame2 = frame2;
    if (!call(JuxSetOwner(frame2, hdl))) return 0;
    return hdl;
}
extern "C" int16_t _F_ListBox(void *data) { return free_listbox(data); }
extern "C" int16_t _C_ListBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_ListBox>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_LBoxCol(Dat_hdl hdl, Dat_hdl lbox, const char *title, int16_t width, int16_t aux1,
                              int16_t aux2, int16_t indent, int16_t highlight) {
    JUX_NAMED("_N_LBoxCol");
    auto *c = construct<Jux_LBoxCol>(column_def(), hdl);
    if (!c) return 0;
    c->lbox = lbox;
    // Holds for a column whose owner is not a list box; it is returned complete below but joins no
    // column list.
    c->index = 0;
    c->width = width;
    c->indent = indent;
    c->aux1 = aux1;
    c->aux2 = aux2;
    c->highlight = highlight;
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(lbox, &window))) return 0;
    JUX_TRY(obj_objsnew_(&c->cells, JUX_MODULE));
    Dat_hdl text =
        make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, title ? title : "", hdl); });
    JUX_TRY(text);
    c = JUX_PTR_OF(Jux_LBoxCol, hdl);
    if (!c) return 0;
    c->text = text;
    if (typeval_of(lbox) != JUX_TV_LISTBOX) return hdl;
    Jux_ListBox *b = lbox_rec(lbox);
    if (!b) return 0;
    int32_t n = 0;
    if (!list_count(b->columns, &n)) return 0;
    // The count before the append is the new column's zero-based place, so the third column gets
    // 2. The selection code compares it with sel_col.
    c->index = (int16_t)n;
    lbox_lines_unknown(b);
    JUX_TRY(obj_objsapp_(b->columns, hdl));
    // Comes after the append, since the range is worked out by walking the column list and adding
    // up the widths.
    if (!call(JuxUpdateRangeHSBar(lbox))) return 0;
    return hdl;
}
extern "C" int16_t _F_LBoxCol(void *data) { return free_column(data); }
extern "C" int16_t _C_LBoxCol(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_LBoxCol>(newhdl, oldhdl, data);
}

extern "C" Dat_hdl _N_LBoxObj(Dat_hdl hdl, Dat_hdl obj, uint32_t attr, Dat_hdl pict, Dat_hdl sel_pict,
                              Dat_hdl owner) {
    JUX_NAMED("_N_LBoxObj");
    auto *c = construct<Jux_LBoxObj>(cell_def(), hdl);
    if (!c) return 0;
    // The cell stores the handles it is given and frees none of them. The owner is what lets
    // free_cell find the list box, so a cell in a column must be given that column here.
    c->owner = owner;
    c->obj = obj;
    c->attr = attr;
    c->pict = pict;
    c->sel_pict = sel_pict;
    c->selected = 0;
    c->check = 0;
    return hdl;
}
extern "C" int16_t _F_LBoxObj(void *data) { return free_cell(data); }
extern "C" int16_t _C_LBoxObj(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) { return clone_shared(newhdl, oldhdl, data); }

extern "C" Dat_hdl _N_LBoxTitle(Dat_hdl hdl, Dat_hdl container, const char *info, Dat_hdl lbox, Dat_hdl title_obj,
                                int16_t visible) {
    JUX_NAMED("_N_LBoxTitle");
    auto *t = construct<Jux_LBoxTitle>(title_def(), hdl);
    if (!t) return 0;
    Dat_hdl window = window_of(container);
    if (!window) return 0;
    // The handle in the name keeps the titles of several list boxes in one window apart.
    std::string name = "LBoxTitle-" + hex(hdl);
    Jux_bounds b = {};
    // The widget takes the title object's own rectangle, so the title must have its place before
    // the list box is made.
    if (!call(JuxGetBounds(title_obj, &b))) return 0;
    Dat_hdl widget = make(Class<Jux_Widget>::size, [&](Dat_hdl h) {
        return _N_Widget(h, name.c_str(), info ? info : "", container, 0, hdl, 0, b.left, b.right, b.top, b.bottom,
                         0, visible, 1);
    });
    JUX_TRY(widget);
    t = JUX_PTR_OF(Jux_LBoxTitle, hdl);
    if (!t) return 0;
    t->widget = widget;
    if (!call(JuxAppF(container, hdl))) return 0;
    Dat_hdl owner = make(Class<Jux_Owner>::size, [&](Dat_hdl h) { return _N_Owner(h, window); });
    JUX_TRY(owner);
    t = JUX_PTR_OF(Jux_LBoxTitle, hdl);
    if (!t) return 0;
    t->owner = owner;
    if (!call(JuxSetPartner(hdl, lbox, 0))) return 0;
    return hdl;
}
extern "C" int16_t _F_LBoxTitle(void *data) { return free_title(data); }
extern "C" int16_t _C_LBoxTitle(Dat_hdl newhdl, Dat_hdl oldhdl, void *data) {
    return clone_refused<Jux_LBoxTitle>(newhdl, oldhdl, data);
}

// ---------------------------------------------------------------------
// Whole-column operations

namespace {

// The old cells go (they own nothing); one new cell per object, with the
// single attribute, else the attribute at the same place, else 0.
int16_t fill_column(Jux_LBoxCol *c, Dat_hdl objects, uint32_t attr, Dat_hdl attrs, Dat_hdl pict, Dat_hdl sel_pict) {
    int32_t nobj = 0, nattr = 0;
    if (!list_count(objects, &nobj)) return 0;
    // A nonzero attr applies to every cell and the list in attrs is then not even counted.
    if (attr == 0 && attrs) {
        if (!list_count(attrs, &nattr)) return 0;
        // Checked before the old cells go, so lists of different length leave the column as it
        // was.
        if (nattr != nobj) {
            dbg__long("elements in l_attr:", nattr);
            dbg__long("elements in l_objects:", nobj);
            JUX_FAIL("You must use the same number of objects in both lists!");
        }
    }
    Dat_hdl me = self(c);
    // The first column's cells are the list box's lines: as many as it
    // may hold, and its kept count left to be counted anew.
    if (typeval_of(c->lbox) == JUX_TV_LISTBOX) {
        Jux_ListBox *b = lbox_rec(c->lbox);
        if (!b) return 0;
        Dat_hdl first = 0;
        if (!lbox_column(b, 0, &first)) return 0;
        // Other columns may be filled with any number of cells, as only the first one sets the
        // line count.
        if (first == me && !lbox_lines_allowed(b, nobj)) return 0;
        // Freed cells mark the count unknown as well, but a column that was empty frees none, so
        // it must be done here too.
        lbox_lines_unknown(b);
    }
    Dat_hdl cells = c->cells;
    // The cells go but the list stays and takes the new ones. From here on a failure leaves the
    // column with just the cells made so far.
    JUX_TRY(obj_freeall_f_(cells));
    int32_t i = 0;
    return each(objects, [&](Dat_hdl obj) {
        uint32_t a = attr;
        if (!a && attrs) {
            Dat_hdl v = 0;
            if (!call(obj_elem_(attrs, i, &v))) return Walk::Fail;
            // The element itself is the attribute value, not a handle to look up.
            a = v;
        }
        ++i;
        Dat_hdl cell = make(Class<Jux_LBoxObj>::size, [&](Dat_hdl h) { return _N_LBoxObj(h, obj, a, pict, sel_pict, me); });
        if (!ok(cell) || !ok(obj_objsapp_(cells, cell))) return Walk::Fail;
        return Walk::Next;
    });
}

bool excepted(const Dat_hdl *except, Dat_hdl cell) {
    // A null array excepts nothing; otherwise the array must end with a 0 handle, as the loop has
    // no other end.
    if (!except) return false;
    for (const Dat_hdl *e = except; *e; ++e)
        if (*e == cell) return true;
    return false;
}

int16_t uncheck_column(Jux_LBoxCol *c, const Dat_hdl *except, int16_t redraw) {
    if (!each(c->cells, [&](Dat_hdl cell) {
            auto *o = JUX_PTR_OF(Jux_LBoxObj, cell);
            if (!o) return Walk::Fail;
            // An excepted cell is not merely spared: its mark is set to 1 even if it had none
            // before.
            o->check = excepted(except, cell) ? 1 : 0;
            return Walk::Next;
        }))
        return 0;
    if (redraw && typeval_of(c->lbox) == JUX_TV_LISTBOX) return call(JuxUpdate(c->lbox));
    return 1;
}

int16_t uncheck_listbox(Jux_ListBox *b, const Dat_hdl *except, int16_t redraw) {
    Dat_hdl me = self(b);
    if (!each(b->columns, [&](Dat_hdl col) {
            // The columns are told not to redraw, so the list box is updated at most once, after
            // the last of them, and not once per column.
            return call(JuxRemoveCheckMarks(col, except, 0)) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    return redraw ? call(JuxUpdate(me)) : 1;
}

// The horizontal bar counts in steps of 15 pixels over the columns' width
// beyond the visible width.
int16_t update_range_hsbar(Jux_ListBox *b) {
    // Success without a bar lets _N_LBoxCol call this for any list box.
    if (!b->hscroll) return 1;
    Jux_bounds fb = {};
    if (!call(JuxGetBounds(b->frame1, &fb))) return 0;
    int32_t w = (int32_t)fb.right - fb.left;
    if (b->vscroll_width > 0) w -= win::GetSystemMetrics(win::SM_CXVSCROLL);
    int32_t total = 0, count = 0;
    if (!columns_before(b, INT32_MAX, &total, &count)) return 0;
    // With 300 visible pixels and columns of 750, m is 450 / 15 = 30 steps, p is 300 / 15 = 20,
    // and the thumb is 20 * 30 / 50 = 12. Columns that fit give m 0 and so a thumb of 0.
    int32_t m = total - w > 0 ? (total - w) / 15 : 0;
    int32_t p = w / 15;
    // Page and maximum both 0 (a narrow box whose columns fit): thumb 0.
    int32_t thumb = p + m ? (p * m) / (p + m) : 0;
    Dat_hdl hbar = b->hscroll;
    if (!call(JuxSetThumbSize(hbar, (int16_t)thumb))) return 0;
    int32_t lo = 0, hi = 0;
    if (!call(JuxGetRange(hbar, &lo, &hi))) return 0;
    // Range and step are set only when they differ from what the bar already has.
    if (hi != m && !call(JuxSetRange(hbar, 0, m))) return 0;
    int32_t first = 0, second = 0;
    if (!call(JuxGetStep(hbar, &first, &second))) return 0;
    // The page step is the visible width less a fifteenth, 300 - 20 = 280 in the example above.
    if (first != w - w / 15 && !call(JuxSetStep(hbar, w - w / 15, 1))) return 0;
    return call(JuxUpdate(hbar));
}

}  // namespace

namespace jux::op {
OneClass<Jux_LBoxCol, Dat_hdl, uint32_t, Dat_hdl, Dat_hdl, Dat_hdl> JuxFillLBoxColumn{"JuxFillLBoxColumn",
                                                                                       fill_column};
Operation<const Dat_hdl *, int16_t> JuxRemoveCheckMarks{"JuxRemoveCheckMarks",
                                                        {JUX_BODY(uncheck_column), JUX_BODY(uncheck_listbox)}};
OneClass<Jux_ListBox> JuxUpdateRangeHSBar{"JuxUpdateRangeHSBar", update_range_hsbar};
}  // namespace jux::op

extern "C" int16_t JuxFillLBoxColumn(Dat_hdl column, Dat_hdl objects, uint32_t attr, Dat_hdl attrs, Dat_hdl pict,
                                     Dat_hdl sel_pict) {
    return op::JuxFillLBoxColumn(column, objects, attr, attrs, pict, sel_pict);
}
// Pass redraw 0 when several columns are changed in a row, and update the list box once
// afterwards, as uncheck_listbox does.
extern "C" int16_t JuxRemoveCheckMarks(Dat_hdl obj, const Dat_hdl *except, int16_t redraw) {
    return op::JuxRemoveCheckMarks(obj, except, redraw);
}
extern "C" int16_t JuxUpdateRangeHSBar(Dat_hdl lbox) { return op::JuxUpdateRangeHSBar(lbox); }
