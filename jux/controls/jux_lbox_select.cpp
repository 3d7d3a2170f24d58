// The selection operations (JuxSelect, JuxDeselect, JuxDeselectExcept,
// JuxSelectAll, JuxSelectListBoxXY, JuxScrollVisArea) with the list box's
// and its columns' bodies (a text field, an edit field and a notebook add
// theirs with their classes), and the cell geometry: a column's place, the
// inner area of the frame and the redraw of one cell.
#include "jux_lbox_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <algorithm>

using namespace jux;

namespace {

// ---------------------------------------------------------------------
// Selection

int16_t select_listbox(Jux_ListBox *b, Jux_pos pos, Dat_hdl *shown, Dat_hdl *cell_out) {
    // A negative column or line is reported as a failure, while a position at which lbox_cell
    // finds no cell ends with result 1 and leaves shown, cell_out and the selection as they were.
    // Callers tell the two apart by presetting their handles to 0, as select_xy does.
    if (pos.lbox_col < 0) JUX_FAIL("pos.lbox_col < 0");
    if (pos.lbox_line < 0) JUX_FAIL("pos.lbox_line < 0");
    Dat_hdl cell = 0;
    Jux_LBoxObj *o = nullptr;
    if (!lbox_cell(b, pos.lbox_col, pos.lbox_line, &cell, &o)) return 0;
    if (!o) return 1;
    // With multi_sel the flag in the cell carries the selection and earlier cells keep theirs;
    // without it sel_line and sel_col alone do. Both modes record the position, and nothing is
    // redrawn here, so that is left to the caller.
    if (b->multi_sel) o->selected = 1;
    b->sel_line = pos.lbox_line;
    b->sel_col = lo16(pos.lbox_col);
    if (shown) *shown = o->obj;
    if (cell_out) *cell_out = cell;
    return 1;
}

// Which cells a deselection keeps: the given cell, else the cells that
// show the given object, else none.
struct Kept {
    // A given cell outranks a given object: if two cells show the same object and cell names the
    // first, the second is not kept.
    Dat_hdl shown = 0, cell = 0;
    bool operator()(Dat_hdl c, const Jux_LBoxObj *o) const {
        if (cell) return c == cell;
        if (shown) return o->obj == shown;
        return false;
    }
};

// The selected cells of a column cleared but the kept ones; each redrawn
// alone, or the list box once at the end (quick).
int16_t clear_column_cells(Jux_LBoxCol *c, Jux_ListBox *b, const Kept &kept) {
    int16_t quick = lbox_quick(b);
    int32_t line = 0;
    Dat_hdl lbox = self(b);
    if (!each(c->cells, [&](Dat_hdl cell) {
            auto *o = JUX_PTR_OF(Jux_LBoxObj, cell);
            if (!o) return Walk::Fail;
            if (o->selected && !kept(cell, o)) {
                o->selected = 0;
                // The flag is cleared before the redraw, so the painter already finds the cell
                // unselected. Lines outside the visible range cost little, because redraw_field
                // returns early for them.
                if (!quick && !call(jux_redraw_lboxfield_(lbox, line, c->index))) return Walk::Fail;
            }
            // Unselected and kept cells are counted too, since the redraw needs the cell's place
            // in the list and not its place among the cleared ones.
            ++line;
            return Walk::Next;
        }))
        return 0;
    return quick ? call(JuxUpdate(lbox)) : 1;
}

// Every selected cell of every column cleared but the kept ones, the list
// box redrawn once.
int16_t clear_all_cells(Jux_ListBox *b, const Kept &kept) {
    if (!each(b->columns, [&](Dat_hdl col) {
            auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
            if (!c) return Walk::Fail;
            return each(c->cells, [&](Dat_hdl cell) {
                       auto *o = JUX_PTR_OF(Jux_LBoxObj, cell);
                       if (!o) return Walk::Fail;
                       // Flags change without any redraw here; the one update after the walk shows
                       // them all. The inner walk's result is turned into a Walk value so that a
                       // failure in one column also ends the outer walk.
                       if (!kept(cell, o)) o->selected = 0;
                       return Walk::Next;
                   })
                       ? Walk::Next
                       : Walk::Fail;
        }))
        return 0;
    return call(JuxUpdate(self(b)));
}

// Without multi_sel, resetting the position is the whole deselection and one update shows it. With
// multi_sel the flags must go as well: in one pass with one update when lbox_quick allows, else
// through JuxDeselect on the columns, which lands in deselect_column and redraws cell by cell.
int16_t deselect_listbox(Jux_ListBox *b) {
    b->sel_line = -1;
    b->sel_col = 0;
    Dat_hdl me = self(b);
    if (!b->multi_sel) return call(JuxUpdate(me));
    if (lbox_quick(b)) return clear_all_cells(b, Kept{});
    return each(b->columns, [](Dat_hdl col) { return call(JuxDeselect(col)) ? Walk::Next : Walk::Fail; });
}

// The list box of a column: null with result 1 when it has none; a
// foreign owner is not served.
int16_t column_lbox(const Jux_LBoxCol *c, Jux_ListBox **out) {
    *out = nullptr;
    // Success with a null list box means there is nothing to do, so callers must test the result
    // first and the pointer second.
    if (!c->lbox) return 1;
    if (typeval_of(c->lbox) != JUX_TV_LISTBOX) JUX_FAIL("the column's owner is not a ListBox: not supported");
    *out = lbox_rec(c->lbox);
    return *out ? 1 : 0;
}

// A single selection held by the column: cleared, and its cell redrawn.
int16_t clear_single(Jux_LBoxCol *c, Jux_ListBox *b) {
    // A selection that lies in another column is left alone, and that counts as success.
    if (b->sel_line == -1 || b->sel_col != c->index) return 1;
    // The line is saved because the redraw needs it, and sel_line is reset before the redraw so
    // that the cell is painted unselected. sel_col may stay, as -1 in sel_line already means that
    // nothing is selected.
    int32_t line = b->sel_line;
    b->sel_line = -1;
    return call(jux_redraw_lboxfield_(self(b), line, c->index));
}

int16_t deselect_column(Jux_LBoxCol *c) {
    Jux_ListBox *b = nullptr;
    if (!column_lbox(c, &b)) return 0;
    if (!b) return 1;
    if (b->multi_sel) return clear_column_cells(c, b, Kept{});
    return clear_single(c, b);
}

int16_t deselect_except_listbox(Jux_ListBox *b, Dat_hdl shown, Dat_hdl cell) {
    b->sel_line = -1;
    b->sel_col = 0;
    if (!b->multi_sel) return 1;
    if (lbox_quick(b)) return clear_all_cells(b, Kept{shown, cell});
    // The columns are reached through the operation again, so each one runs deselect_except_column
    // and, multi_sel being set, clear_column_cells with the same kept cells.
    return each(b->columns, [&](Dat_hdl col) {
        return call(JuxDeselectExcept(col, shown, cell)) ? Walk::Next : Walk::Fail;
    });
}

int16_t deselect_except_column(Jux_LBoxCol *c, Dat_hdl shown, Dat_hdl cell) {
    Jux_ListBox *b = nullptr;
    if (!column_lbox(c, &b)) return 0;
    if (!b) return 1;
    Kept kept{shown, cell};
    if (b->multi_sel) return clear_column_cells(c, b, kept);
    if (b->sel_line == -1 || b->sel_col != c->index) return 1;
    // With neither an object nor a cell given nothing can be kept, so the lookup is skipped.
    // Otherwise the cell at sel_line is fetched and compared; if the line has no cell, the
    // selection is cleared like one that doesn't match.
    if (shown || cell) {
        Dat_hdl sel = 0;
        Jux_LBoxObj *o = nullptr;
        if (!column_cell(c, b->sel_line, &sel, &o)) return 0;
        if (o && kept(sel, o)) return 1;
    }
    return clear_single(c, b);
}

int16_t select_xy(Jux_ListBox *b, int32_t column, int32_t line, int16_t *found) {
    *found = 0;
    Jux_pos pos{};
    pos.lbox_col = column;
    pos.lbox_line = line;
    // The preset 0 is what makes found work: selecting at a place without a cell succeeds but
    // writes no handle, so cell is still 0 afterwards.
    Dat_hdl shown = 0, cell = 0;
    if (!call(JuxSelect(self(b), pos, &shown, &cell))) return 0;
    *found = cell ? 1 : 0;
    return 1;
}

// The cell becomes the only selected one; the lines and columns scroll so
// that it is in view.
int16_t scroll_vis_area(Jux_ListBox *b, Jux_pos pos) {
    Dat_hdl me = self(b);
    int16_t valid = 0;
    if (!call(JuxIsValidPos(me, &pos, &valid))) return 0;
    // An invalid position is no error: nothing is selected or scrolled.
    if (!valid) return 1;
    Jux_bounds bounds = {};
    int32_t top = 0, hval = 0;
    if (!call(JuxGetBounds(me, &bounds)) || !lbox_top(b, &top) || !call(JuxGetValueH(me, &hval))) return 0;
    // Negative values are raised to 0, because select_listbox fails on them.
    pos.lbox_col = std::max<int32_t>(pos.lbox_col, 0);
    pos.lbox_line = std::max<int32_t>(pos.lbox_line, 0);
    Dat_hdl shown = 0, cell = 0;
    if (!call(JuxSelect(me, pos, &shown, &cell)) || !call(JuxDeselectExcept(me, shown, cell))) return 0;
    bool changed = false;
    int32_t new_top = top;
    if (pos.lbox_line < top) new_top = pos.lbox_line;
    if (pos.lbox_line >= top + b->vis_lines) new_top = pos.lbox_line - b->vis_lines + 1;
    if (new_top != top) {
        if (!call(JuxSetValueV(me, new_top))) return 0;
        changed = true;
    }
    int32_t x = 0, count = 0;
    // INT32_MAX lies past every column, so this call serves to count them all. The x it gives is
    // overwritten by the second call, which stops adding at the target column.
    if (!columns_before(b, INT32_MAX, &x, &count)) return 0;
    // A column past the end becomes the last one. In a list box without columns the target is 0,
    // lbox_column then gives a null record, and the width is taken as 0.
    int32_t target = std::min<int32_t>(pos.lbox_col, std::max<int32_t>(count - 1, 0));
    Dat_hdl col = 0;
    Jux_LBoxCol *c = nullptr;
    if (!columns_before(b, target, &x, &count) || !lbox_column(b, target, &col, &c)) return 0;
    int32_t w = c ? c->width : 0;
    // Both values are in the horizontal bar's steps of 15 pixels: left aligns the column's left
    // edge with the view, right brings its right edge in. With x 300, width 150 and a view of 200,
    // left is 20 and right is 250 / 15 = 16; a bar at 0 moves to 16, a bar at 30 moves back to 20.
    int32_t left = x / 15;
    int32_t right = (x + w - ((int32_t)bounds.right - bounds.left)) / 15;
    // A column wider than the view can't show both edges. Setting right to 0 switches off the
    // second rule below, so only a move back to the left edge remains.
    if (left < right) right = 0;
    int32_t nv = hval;
    if (left < hval) nv = left;
    if (hval < right) nv = right;
    if (nv != hval) return call(JuxSetValueH(me, nv));
    // The explicit update is made only when neither bar was given a new value.
    if (!changed) return call(JuxUpdate(me));
    return 1;
}

// ---------------------------------------------------------------------
// Cell geometry

// The inner area of the frame: the cells' clip.
int16_t inner_area(const Jux_ListBox *b, uint8_t look, Jux_bounds *out) {
    Jux_bounds f = {};
    if (!call(JuxGetBounds(b->frame1, &f))) return 0;
    f.top = (int16_t)(f.top + 1);
    f.bottom = (int16_t)(f.bottom - 1);
    // The vertical bar's width is 0 in a list box made without one, so the subtraction needs no
    // test; the horizontal bar's height does, as it comes from the system.
    f.right = (int16_t)(f.right - 1 - b->vscroll_width);
    if (b->hscroll) f.bottom = (int16_t)(f.bottom - win::GetSystemMetrics(win::SM_CYHSCROLL));
    if (look == 1) f.left = (int16_t)(f.left + 1);
    if (look == 2) f.left = (int16_t)(f.left + 2);
    *out = f;
    return 1;
}

// The rectangle is cut down in place to its overlap with the inner area. It can come out empty,
// with left at or past right, and redraw_field tests for that.
int16_t adjust_clip(Jux_ListBox *b, uint8_t look, Jux_bounds *r) {
    Jux_bounds in = {};
    if (!inner_area(b, look, &in)) return 0;
    r->left = std::max(r->left, in.left);
    r->top = std::max(r->top, in.top);
    r->right = std::min(r->right, in.right);
    r->bottom = std::min(r->bottom, in.bottom);
    return 1;
}

int16_t column_place(Jux_ListBox *b, int16_t column, int16_t *x, int16_t *width) {
    int32_t before = 0, count = 0;
    if (!columns_before(b, column, &before, &count)) return 0;
    if (column < 0 || column >= count) {
        // Past the last column: beyond all of them.
        Dat_hdl last = 0;
        Jux_LBoxCol *c = nullptr;
        // With columns of 100, 80 and 60 pixels, column 3 gets x 240 + 5 = 245 and width 60 - 10 =
        // 50. A negative column lands here too, with nothing summed before it. Without columns the
        // record is null and the width becomes -10.
        if (!lbox_column(b, count - 1, &last, &c)) return 0;
        *x = (int16_t)(before + 5);
        *width = (int16_t)((c ? c->width : 0) - 10);
        return 1;
    }
    Dat_hdl col = 0;
    Jux_LBoxCol *c = nullptr;
    // Five pixels at the right of a column stay free: in the same example column 1 gets x 100 and
    // width 75.
    if (!lbox_column(b, column, &col, &c) || !c) return 0;
    *x = (int16_t)before;
    *width = (int16_t)(c->width - 5);
    int16_t colour = 1;
    if (!call(JuxIsColor(self(b), &colour))) return 0;
    // On a display without colour the left edge moves in by one pixel; the width shrinks with it,
    // so the right edge stays where it was.
    if (!colour) {
        ++*x;
        --*width;
    }
    return 1;
}

// One cell redrawn through a clip on its rectangle; the painter's own clip
// is off meanwhile.  The clip and the flag are back on every path.
int16_t redraw_field(Jux_ListBox *b, int32_t line, int32_t column) {
    Dat_hdl me = self(b);
    int32_t top = 0;
    if (!lbox_top(b, &top)) return 0;
    // A line scrolled out of view has nothing to paint and counts as success, so callers may pass
    // any line without checking.
    if (line < top || line >= top + b->vis_lines) return 1;
    Jux_bounds r = {};
    if (!call(JuxGetBounds(b->frame1, &r))) return 0;
    int16_t ftop = r.top;
    r.right = (int16_t)(r.right - b->vscroll_width);
    r.top = (int16_t)(ftop + (line - top) * b->line_height + 1);
    r.bottom = (int16_t)(r.top + b->line_height);
    r.left = (int16_t)(r.left + 1);
    if (b->multi_col) {
        int32_t hval = 0;
        if (!call(JuxGetValueH(me, &hval))) return 0;
        r.left = (int16_t)(r.left - hval * 15);
        r.right = (int16_t)(r.right - hval * 15);
    }
    uint8_t look = 0;
    if (!call(JuxGetLook(me, &look))) return 0;
    if (look == 2) r.left = (int16_t)(r.left + 1);
    if (b->multi_col) {
        int16_t x = 0, w = 0;
        if (!call(jux_get_col_(me, lo16(column), &x, &w))) return 0;
        r.left = (int16_t)(r.left + x);
        // The right edge is set anew from the column's width, so the frame's right edge serves
        // only a list box without multi_col, where the cell takes the whole width.
        r.right = (int16_t)(r.left + w);
    }
    if (b->long_sel) return call(JuxUpdate(me));
    if (!adjust_clip(b, look, &r)) return 0;
    // A cell scrolled out sideways leaves an empty rectangle; returning here means that no clip
    // has been opened yet.
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    if (!call(JuxBegClipRect_(r))) return 0;
    b->clip = 0;
    // The result is kept and not returned at once, because the flag and the clip must be put back
    // after a failed update too. The record is then looked up again by its handle, and the flag is
    // set only if it is still there.
    int16_t drawn = call(JuxUpdate(me));
    if (Jux_ListBox *again = static_cast<Jux_ListBox *>(dat__peek(me))) again->clip = 1;
    int16_t closed = call(JuxEndClipRect_());
    return drawn && closed;
}

}  // namespace

namespace jux::op {
Operation<Jux_pos, Dat_hdl *, Dat_hdl *> JuxSelect{
    "JuxSelect",
    {JUX_BODY(select_listbox), listed(JUX_TV_NOTEBOOK, "NoteBook"), listed(JUX_TV_TEXTFIELD, "TextField")}};
// The object's class picks the body, which is why deselect_listbox can hand a column's handle to
// the same operation and reach deselect_column.
Operation<> JuxDeselect{
    "JuxDeselect",
    {JUX_BODY(deselect_listbox), JUX_BODY(deselect_column), listed(JUX_TV_TEXTFIELD, "TextField")}};
Operation<Dat_hdl, Dat_hdl> JuxDeselectExcept{"JuxDeselectExcept",
                                              {JUX_BODY(deselect_except_listbox), JUX_BODY(deselect_except_column)}};
Operation<> JuxSelectAll{"JuxSelectAll", {listed(JUX_TV_EDITFIELD, "EditField"), listed(JUX_TV_TEXTFIELD, "TextField")}};
OneClass<Jux_ListBox, int32_t, int32_t, int16_t *> JuxSelectListBoxXY{"JuxSelectListBoxXY", select_xy};
OneClass<Jux_ListBox, Jux_pos> JuxScrollVisArea{"JuxScrollVisArea", scroll_vis_area};
}  // namespace jux::op

// The op:: prefix matters in these entries: without it the name would mean the C function itself,
// which would then call itself.
extern "C" int16_t JuxSelect(Dat_hdl obj, Jux_pos pos, Dat_hdl *shown, Dat_hdl *cell) {
    return op::JuxSelect(obj, pos, shown, cell);
}
extern "C" int16_t JuxDeselect(Dat_hdl obj) { return op::JuxDeselect(obj); }
extern "C" int16_t JuxDeselectExcept(Dat_hdl obj, Dat_hdl shown, Dat_hdl cell) {
    return op::JuxDeselectExcept(obj, shown, cell);
}
extern "C" int16_t JuxSelectAll(Dat_hdl obj) { return op::JuxSelectAll(obj); }
extern "C" int16_t JuxSelectListBoxXY(Dat_hdl lbox, int32_t column, int32_t line, int16_t *found) {
    // select_xy writes its result without a test, so a caller that passes null gets this local in
    // its place.
    int16_t scratch = 0;
    return op::JuxSelectListBoxXY(lbox, column, line, found ? found : &scratch);
}
extern "C" int16_t JuxScrollVisArea(Dat_hdl lbox, Jux_pos pos) { return op::JuxScrollVisArea(lbox, pos); }

extern "C" int16_t jux_get_col_(Dat_hdl lbox, int16_t column, int16_t *x, int16_t *width) {
    JUX_NAMED("jux_get_col_");
    Jux_ListBox *b = lbox_rec(lbox);
    if (!b || !column_place(b, column, x, width)) {
        callerr();
        return 0;
    }
    return 1;
}

extern "C" int16_t jux_adjust_lboxclip_(Dat_hdl lbox, uint8_t look, Jux_bounds *r) {
    JUX_NAMED("jux_adjust_lboxclip_");
    Jux_ListBox *b = lbox_rec(lbox);
    if (!b || !adjust_clip(b, look, r)) {
        callerr();
        return 0;
    }
    return 1;
}

extern "C" int16_t jux_redraw_lboxfield_(Dat_hdl lbox, int32_t line, int32_t column) {
    JUX_NAMED("jux_redraw_lboxfield_");
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(lbox, &window))) return 0;
    Jux_ListBox *b = lbox_rec(lbox);
    if (!b || !redraw_field(b, line, column)) {
        callerr();
        return 0;
    }
    return 1;
}

// The first Id of the window's list with the number (its fourth value),
// and the object it names (its first value); both 0 when none matches.
extern "C" int16_t jux_find_id_(Dat_hdl window, int16_t number, Dat_hdl *id, Dat_hdl *named) {
    JUX_NAMED("jux_find_id_");
    *id = 0;
    *named = 0;
    auto *w = JUX_PTR_OF(Jux_Window, window);
    if (!w) {
        callerr();
        return 0;
    }
    if (!w->ids) return 1;
    // The walk stops at the first match, so of several Ids with the same number the earliest in
    // the list wins.
    return for_each(w->ids, [&](Dat_hdl h) {
        auto *i = JUX_PTR_OF(Jux_Id, h);
        if (!i) return Walk::Fail;
        if (i->value4 != number) return Walk::Next;
        *id = h;
        *named = i->value1;
        return Walk::Stop;
    });
}
