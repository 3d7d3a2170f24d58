// The list box's and its columns' and cells' bodies of the other layers'
// operations: the option flags, fonts, colours, pitch, visibility, values,
// bounds and the line limit; the core's element, reset and clear and
// positional operations; and the list box's layout for new bounds.
#include "jux_lbox_internal.h"

#include "jux_operations.h"
#include "win/windows.h"

#include <algorithm>

using namespace jux;

namespace jux::op {
// The operations of the property layer that list the list box's classes.
extern OneClass<Jux_ListBox, int16_t> JuxSetAutoDeselCol, JuxSetAutoDeselLBox, JuxSetAutoExtSel, JuxSetLongSel,
    JuxSetMultiCol, JuxSetMultiSel, JuxSetStyleBW;
extern OneClass<Jux_ListBox, int16_t *> JuxGetAutoDeselCol, JuxGetAutoDeselLBox, JuxGetAutoExtSel, JuxGetLongSel,
    JuxGetMultiCol, JuxGetMultiSel, JuxGetStyleBW;
extern OneClass<Jux_ListBox> JuxRedrawTitle;
extern OneClass<Jux_ListBox, Dat_hdl *, Dat_hdl *> JuxGetSBars;
// The template arguments are what a body receives after its record pointer, so the bodies below
// must match them exactly: Operation<Dat_hdl> takes a body (Jux_ListBox *, Dat_hdl), and a getter
// gets a pointer to write through.
extern Operation<Dat_hdl> JuxSetFont, JuxSetColor;
extern Operation<Dat_hdl *> JuxGetColor;
extern Operation<int16_t, int16_t> JuxSetPitch;
extern Operation<int16_t *, int16_t *> JuxGetPitch;
extern Operation<int16_t> JuxSetVisible;
extern Operation<int32_t *> JuxGetValue;
extern Operation<int32_t> JuxSetValue, JuxSetValueH;
extern Operation<Jux_bounds> JuxSetBounds;
extern Operation<int32_t, int32_t> JuxSetMaxSize;
extern Operation<int32_t *, int32_t *> JuxGetMaxSize;
extern Operation<Dat_hdl> JuxSetBackgrnd;
extern Operation<int32_t *> JuxGetValueV;
extern Operation<Dat_hdl *> JuxGetHScrollBar, JuxGetVScrollBar;
extern Operation<int16_t> JuxSetDimmed;
}  // namespace jux::op

namespace {

// ---------------------------------------------------------------------
// The operations that only store a field of the record and give it back:
// put<&Rec::field> and give<&Rec::field> are their bodies, in the field's
// own type; put2 and give2 do two fields in the width the operation passes
// (a narrower field keeps the low bits).
template <class>
struct member;
// Takes a pointer to member apart into the record that owns the field and the field's type. The
// primary template has no body, so anything but a pointer to member fails to compile.
template <class V, class R>
struct member<V R::*> {
    using record = R;
    using type = V;
};
template <auto F>
using record_of = typename member<decltype(F)>::record;
template <auto F>
using field_of = typename member<decltype(F)>::type;

// The record and value types follow from F alone, so put<&Jux_LBoxCol::font> already takes a
// Jux_LBoxCol *. It only stores: nothing is repainted and no owner is set, so an operation that
// needs either must have a body of its own.
template <auto F, class R = record_of<F>, class V = field_of<F>>
int16_t put(R *r, V v) {
    r->*F = v;
    return 1;
}
template <auto F, class R = record_of<F>, class V = field_of<F>>
int16_t give(R *r, V *out) {
    *out = r->*F;
    return 1;
}
// V comes first because it can't be derived: it is the width of the operation's parameters, not of
// the fields. JuxSetMaxSize(h, 0, 30000), for example, runs with V = int32_t and leaves 0 in
// max_extra and 30000 in max_lines.
template <class V, auto F, auto G, class R = record_of<F>>
int16_t put2(R *r, V a, V b) {
    r->*F = static_cast<field_of<F>>(a);
    r->*G = static_cast<field_of<G>>(b);
    return 1;
}
template <class V, auto F, auto G, class R = record_of<F>>
int16_t give2(R *r, V *a, V *b) {
    *a = r->*F;
    *b = r->*G;
    return 1;
}

// ---------------------------------------------------------------------
// Option flags: stored and given as they are; LongSel clears MultiSel,
// MultiCol clears LongSel.
template <int16_t Jux_ListBox::*F>
int16_t set_flag(Jux_ListBox *b, int16_t v) {
    // Decided at compile time, so the other flags' bodies hold nothing but the store. The clearing
    // does not depend on v: passing 0 for long_sel clears multi_sel as well.
    if constexpr (F == &Jux_ListBox::long_sel) b->multi_sel = 0;
    if constexpr (F == &Jux_ListBox::multi_col) b->long_sel = 0;
    return put<F>(b, v);
}
// Paints nothing itself. Callers set the mark first and then make the call that updates or changes
// the box, as set_value_h_listbox does with JuxUpdate.
int16_t redraw_title(Jux_ListBox *b) {
    b->title_dirty = 1;
    return 1;
}

// ---------------------------------------------------------------------
// Colours

// A cell colours the object it shows.
int16_t set_colour_cell(Jux_LBoxObj *c, Dat_hdl colour) { return c->obj ? call(JuxSetColor(c->obj, colour)) : 1; }
// For a cell without an object this succeeds and leaves *out as it was, so the caller has to
// preset it.
int16_t get_colour_cell(Jux_LBoxObj *c, Dat_hdl *out) { return c->obj ? call(JuxGetColor(c->obj, out)) : 1; }
// The background when it is a Color (or none); a picture is no colour.
int16_t get_colour_listbox(Jux_ListBox *b, Dat_hdl *out) {
    *out = (!b->backgrnd || typeval_of(b->backgrnd) == JUX_TV_COLOR) ? b->backgrnd : 0;
    // A picture and no background both give 0 with success; the caller can't tell them apart from
    // this result.
    return 1;
}

// ---------------------------------------------------------------------
// Visibility: the title, the bars (the vertical one shown only when it is
// wanted) and the Widget part.
int16_t visible_listbox(Jux_ListBox *b, int16_t v) {
    Dat_hdl me = self(b);
    if (b->title_obj) {
        if (!call(JuxRedrawTitle(me)) || !call(JuxSetVisible(b->title_obj, v))) return 0;
    }
    // Hiding always reaches the bar, but showing is skipped while vscroll_width is 0, so making
    // the whole box visible doesn't bring up an unwanted bar.
    if ((!v || b->vscroll_width != 0) && !call(JuxSetVisible(b->vscroll, v))) return 0;
    if (b->hscroll && !call(JuxSetVisible(b->hscroll, v))) return 0;
    if (b->title && !call(JuxSetVisible(b->title, v))) return 0;
    // A failure in any step above returns at once, and the parts already switched keep their new
    // visibility.
    return call(JuxSetVisible(b->widget, v));
}

// ---------------------------------------------------------------------
// Values: the first visible line is the vertical bar's value (given for
// both GetValue and GetValueV).
int16_t value_listbox(Jux_ListBox *b, int32_t *out) { return call(JuxGetValue(b->vscroll, out)); }

int16_t set_value_listbox(Jux_ListBox *b, int32_t v) {
    int32_t lo = 0, hi = 0, old = 0;
    if (!call(JuxGetRange(b->vscroll, &lo, &hi))) return 0;
    // A value outside the bar's range is ignored with success, not clamped. With 30,000 lines and
    // 30 visible the range is 0 to 29,970: 29,970 scrolls to the last page, 29,971 changes
    // nothing.
    if (v < lo || v > hi) return 1;
    if (!call(JuxGetValue(b->vscroll, &old))) return 0;
    // The same value returns before the paint, so this operation can't be used to force a redraw.
    if (old == v) return 1;
    Dat_hdl me = self(b);
    // The bar must hold the new value before the update, because the first visible line is read
    // from it.
    if (!call(JuxSetValue(b->vscroll, v))) return 0;
    return call(JuxUpdate(me));
}

// The horizontal position through the horizontal bar; the title line
// moves with it.
int16_t set_value_h_listbox(Jux_ListBox *b, int32_t v) {
    Dat_hdl me = self(b);
    if (!b->hscroll) return 1;
    Dat_hdl hbar = b->hscroll;
    int32_t lo = 0, hi = 0, old = 0;
    if (!call(JuxGetRange(hbar, &lo, &hi))) return 0;
    if (v < lo || v > hi) return 1;
    if (!call(JuxGetValue(hbar, &old))) return 0;
    if (old == v) return 1;
    // The title is marked between the move and the update, so that the paint finds both the new
    // position and the mark.
    if (!call(JuxSetValue(hbar, v)) || !call(JuxRedrawTitle(me)) || !call(JuxUpdate(me))) return 0;
    Dat_hdl window = 0, sym = 0;
    if (!call(JuxGetWindow(me, &window)) || !call(JuxGetSymbol(me, &sym))) return 0;
    // A list box without a symbol, or whose symbol has no name text, sends an empty name, never a
    // null pointer. A symbol whose record can't be reached is a failure instead.
    const char *name = "";
    if (sym) {
        auto *s = JUX_PTR_OF(Jux_Symbol, sym);
        void *p = nullptr;
        if (!s || !call(JuxGetPtr(s->name, &p))) return 0;
        if (p) name = static_cast<const char *>(p);
    }
    // Reached only when the position really changed; the message carries the old and the new
    // value, and its result becomes the result of the whole operation. The vertical counterpart
    // sends no message.
    return call(JuxMsgControl(window, me, name, "set", old, v));
}

// ---------------------------------------------------------------------
// Bounds: the layout done again for the new bounds.
Jux_bounds shifted(const Jux_bounds &r, const Jux_bounds &o, const Jux_bounds &b) {
    // Each edge keeps its distance from the same edge of the outer bounds, so the inner rectangle
    // stretches along with them. With the outer right edge going from 110 to 210 and left staying
    // at 10, a bar at 100 to 116 becomes 100 to 216; the caller then restores its width.
    return {(int16_t)(r.left - o.left + b.left), (int16_t)(r.right - o.right + b.right),
            (int16_t)(r.top - o.top + b.top), (int16_t)(r.bottom - o.bottom + b.bottom)};
}

int16_t set_bounds_listbox(Jux_ListBox *b, Jux_bounds nb) {
    // The line height divides the available height below, so 0 must be stopped here, before
    // anything has been changed.
    if (b->line_height <= 0) JUX_FAIL("the list box's line height is 0: no lines to lay out");
    Dat_hdl me = self(b);
    Jux_bounds o = {};
    // The old bounds must be read before the widget gets the new ones: every shift below is
    // measured against them.
    if (!call(JuxGetBounds(b->widget, &o))) return 0;
    int16_t h = b->hscroll ? (int16_t)win::GetSystemMetrics(win::SM_CYHSCROLL) : 0;
    // Only whole lines count. For a height of 482 and lines of 16, (482 - 2) / 16 gives 30; with a
    // horizontal bar 17 high, 463 / 16 gives 28 and the rest stays unused.
    b->vis_lines = (int16_t)((nb.bottom - h - 2 - nb.top) / b->line_height);
    if (!call(JuxSetBoundsNoUpd(b->widget, nb))) return 0;
    for (Dat_hdl frame : {b->frame1, b->frame2}) {
        if (!frame) continue;
        Jux_bounds f = {};
        if (!call(JuxGetBounds(frame, &f)) || !call(JuxSetBoundsNoUpd(frame, shifted(f, o, nb)))) return 0;
    }
    Jux_bounds v = {};
    if (!call(JuxGetBounds(b->vscroll, &v))) return 0;
    int16_t vwidth = (int16_t)(v.right - v.left);
    Jux_bounds nv = shifted(v, o, nb);
    // Undoes the stretching: the right edge follows the box and the old width is measured back
    // from it, so 100 to 216 with a width of 16 becomes 200 to 216.
    nv.left = (int16_t)(nv.right - vwidth);
    if (!call(JuxSetBounds(b->vscroll, nv))) return 0;
    int32_t n = 0, top = 0;
    if (!lbox_lines(b, &n)) return 0;
    // The highest value is the top line that still fills the box: 100 lines with 30 visible give 0
    // to 70. When all lines fit, the range is 0 to 0.
    if (!call(JuxSetRange(b->vscroll, 0, b->vis_lines < n ? n - b->vis_lines : 0))) return 0;
    if (!lbox_top(b, &top)) return 0;
    // A box that grew may show empty rows below its last line. With 100 lines, 30 visible and the
    // top at 80, only 20 lines are left, so the top goes back to 70; with fewer lines than rows it
    // goes to 0.
    if (b->vis_lines > n - top && !call(JuxSetValueV(me, std::max<int32_t>(0, n - b->vis_lines)))) return 0;
    if (b->hscroll) {
        Jux_bounds hb = {};
        if (!call(JuxGetBounds(b->hscroll, &hb))) return 0;
        int16_t hheight = (int16_t)(hb.bottom - hb.top);
        Jux_bounds nh = shifted(hb, o, nb);
        // As with the vertical bar, the bottom edge follows the box and the old height is kept.
        nh.top = (int16_t)(nh.bottom - hheight);
        // The horizontal position starts again at 0 after a layout. If it wasn't 0 before,
        // set_value_h_listbox also repaints and sends its "set" message.
        if (!call(JuxSetBounds(b->hscroll, nh)) || !call(JuxUpdateRangeHSBar(me)) || !call(JuxSetValueH(me, 0)))
            return 0;
    }
    return 1;
}

// The background: a Color is filled, any other object becomes the list
// box's (drawn as the background); a cell's is its picture.
int16_t set_backgrnd_listbox(Jux_ListBox *b, Dat_hdl obj) {
    Dat_hdl me = self(b);
    b->backgrnd = obj;
    // A Color is only referred to; the list box becomes the owner of other objects alone.
    if (!obj || typeval_of(obj) == JUX_TV_COLOR) return 1;
    return call(JuxSetOwner(obj, me));
}
// Dimming: the bars, the title line, then the Widget part.
int16_t dimmed_listbox(Jux_ListBox *b, int16_t v) {
    Dat_hdl me = self(b);
    Dat_hdl h = b->hscroll, vs = b->vscroll, widget = b->widget;
    if ((h && !call(JuxSetDimmed(h, v))) || (vs && !call(JuxSetDimmed(vs, v)))) return 0;
    if (!call(JuxRedrawTitle(me))) return 0;
    return call(JuxSetDimmed(widget, v));
}

// ---------------------------------------------------------------------
// The core's operations

int16_t elems_listbox(Jux_ListBox *b, int32_t *count) {
    // The first column's count stands for the whole box. Without columns the call succeeds and
    // *count is not written, so callers preset it to 0.
    Dat_hdl col = 0;
    if (!lbox_column(b, 0, &col)) return 0;
    return col ? call(JuxElems(col, count)) : 1;
}
int16_t elems_column(Jux_LBoxCol *c, int32_t *count) { return list_count(c->cells, count); }

// Clear: no selection, the texts the list box made freed (the title
// widget survives), every column without cells, the vertical bar at 0.
int16_t clear_listbox(Jux_ListBox *b) {
    Dat_hdl me = self(b);
    // Line numbers start at 0, so -1 means no line; the column fields just go back to 0.
    b->sel_line = -1;
    b->sel_col = 0;
    b->anchor_line = -1;
    b->anchor_col = 0;
    Dat_hdl title = b->title;
    // Emptying stdtrash frees what it holds, so the title is taken out first and put back
    // afterwards, to be held there again.
    if (title && !call(JuxOutStd(b->stdtrash, title))) return 0;
    if (!call(JuxEmpty(b->stdtrash)) || !call(JuxEmpty(b->fasttrash))) return 0;
    if (title && !call(JuxInStd(b->stdtrash, title))) return 0;
    // Frees the cells but keeps the column records, so lines can be appended again without new
    // columns.
    if (!for_each(b->columns, [](Dat_hdl col) {
            auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
            return c && ok(obj_freeall_f_(c->cells)) ? Walk::Next : Walk::Fail;
        }))
        return 0;
    lbox_keep_lines(b, 0);
    // With 30 visible lines the steps are 29 and 1: the larger one leaves one line of the previous
    // view in sight.
    if (!call(JuxSetRange(b->vscroll, 0, 0)) || !call(JuxSetValue(b->vscroll, 0)) ||
        !call(JuxSetStep(b->vscroll, b->vis_lines - 1, 1)))
        return 0;
    return call(JuxUpdate(me));
}

// Reset: Clear, then the columns go too.
int16_t reset_listbox(Jux_ListBox *b) {
    Dat_hdl me = self(b);
    // Has to come before the columns are freed, since Clear walks them to free their cells. It
    // also does the only repaint; none follows the removal of the columns.
    if (!call(JuxClear(me))) return 0;
    JUX_TRY(obj_freeall_f_(b->columns));
    lbox_keep_lines(b, 0);
    if (b->hscroll && (!call(JuxSetRange(b->hscroll, 0, 0)) || !call(JuxSetStep(b->hscroll, 1, 1)))) return 0;
    return 1;
}

// The number of lines (cells) of a column: 0, and no record, when the
// list box has no such column.
int16_t column_lines(const Jux_ListBox *b, int32_t number, int32_t *n, Jux_LBoxCol **rec) {
    *n = 0;
    Dat_hdl col = 0;
    if (!lbox_column(b, number, &col, rec)) return 0;
    // A missing column is a success with n = 0; a return of 0 is kept for real failures. Callers
    // start with a null record and test it to tell a missing column from an empty one.
    return *rec ? list_count((*rec)->cells, n) : 1;
}

int16_t valid_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    if (p->lbox_col < 0 || p->lbox_line < 0) return 1;
    Jux_LBoxCol *c = nullptr;
    int32_t n = 0;
    if (!column_lines(b, p->lbox_col, &n, &c)) return 0;
    *flag = p->lbox_line < n ? 1 : 0;
    return 1;
}
int16_t first_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    *p = Jux_pos{};
    p->pos_type = JUX_TV_LISTBOX;
    // In an empty box the position is still filled in, but *flag stays 0, so callers must go by
    // the flag.
    return valid_listbox(b, p, flag);
}
int16_t last_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    *p = Jux_pos{};
    p->pos_type = JUX_TV_LISTBOX;
    int32_t cols = 0;
    if (!list_count(b->columns, &cols)) return 0;
    if (!cols) return 1;
    // Set before the cells are counted: if the last column is empty, the position names that
    // column while *flag stays 0. Earlier columns are not searched.
    p->lbox_col = cols - 1;
    Jux_LBoxCol *c = nullptr;
    int32_t n = 0;
    if (!column_lines(b, cols - 1, &n, &c)) return 0;
    if (n > 0) {
        p->lbox_line = n - 1;
        *flag = 1;
    }
    return 1;
}
int16_t next_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    Jux_LBoxCol *c = nullptr;
    int32_t n = 0;
    if (!column_lines(b, p->lbox_col, &n, &c)) return 0;
    if (c && p->lbox_line + 1 < n) {
        ++p->lbox_line;
        *flag = 1;
    }
    return 1;
}
int16_t next_col_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    int32_t cols = 0;
    if (!list_count(b->columns, &cols)) return 0;
    if (p->lbox_col + 1 < cols) {
        ++p->lbox_col;
        p->lbox_line = 0;
        *flag = 1;
    }
    return 1;
}
int16_t prev_col_listbox(Jux_ListBox *b, Jux_pos *p, int16_t *flag) {
    *flag = 0;
    int32_t cols = 0;
    if (!list_count(b->columns, &cols)) return 0;
    // The second test keeps a position too far right from landing on a missing column: with 3
    // columns, 3 steps back to 2, but 4 is left alone.
    if (p->lbox_col > 0 && p->lbox_col - 1 < cols) {
        // Unlike the step to the next column, the line is kept, so in a shorter column it may not
        // exist; JuxIsValidPos can tell.
        --p->lbox_col;
        *flag = 1;
    }
    return 1;
}
int16_t get_listbox(Jux_ListBox *b, Jux_pos *p, uint32_t *out) {
    Dat_hdl col = 0;
    Jux_LBoxCol *c = nullptr;
    if (!lbox_column(b, p->lbox_col, &col, &c)) return 0;
    // Without such a column *out is not written, whereas a column that yields no cell record gives
    // 0.
    if (!c) return 1;
    Dat_hdl cell = 0;
    Jux_LBoxObj *o = nullptr;
    if (!column_cell(c, p->lbox_line, &cell, &o)) return 0;
    *out = o ? o->obj : 0;
    return 1;
}

}  // namespace

namespace jux {

// Ties the bodies above to their operations. One operation may get several bodies, told apart by
// the record type they take, as JuxSetFont does for list boxes and columns.
void listbox_init() {
    op::JuxSetAutoDeselCol.add<set_flag<&Jux_ListBox::auto_desel_col>>();
    op::JuxGetAutoDeselCol.add<give<&Jux_ListBox::auto_desel_col>>();
    op::JuxSetAutoDeselLBox.add<set_flag<&Jux_ListBox::auto_desel_lbox>>();
    op::JuxGetAutoDeselLBox.add<give<&Jux_ListBox::auto_desel_lbox>>();
    op::JuxSetAutoExtSel.add<set_flag<&Jux_ListBox::auto_ext_sel>>();
    op::JuxGetAutoExtSel.add<give<&Jux_ListBox::auto_ext_sel>>();
    op::JuxSetLongSel.add<set_flag<&Jux_ListBox::long_sel>>();
    op::JuxGetLongSel.add<give<&Jux_ListBox::long_sel>>();
    op::JuxSetMultiCol.add<set_flag<&Jux_ListBox::multi_col>>();
    op::JuxGetMultiCol.add<give<&Jux_ListBox::multi_col>>();
    op::JuxSetMultiSel.add<set_flag<&Jux_ListBox::multi_sel>>();
    op::JuxGetMultiSel.add<give<&Jux_ListBox::multi_sel>>();
    op::JuxSetStyleBW.add<set_flag<&Jux_ListBox::style_bw>>();
    op::JuxGetStyleBW.add<give<&Jux_ListBox::style_bw>>();
    op::JuxRedrawTitle.add<redraw_title>();
    // The horizontal bar comes first, and is 0 for a box that has none.
    op::JuxGetSBars.add<give2<Dat_hdl, &Jux_ListBox::hscroll, &Jux_ListBox::vscroll>>();
    op::JuxSetFont.add<put<&Jux_ListBox::font>>();
    op::JuxSetFont.add<put<&Jux_LBoxCol::font>>();
    op::JuxSetColor.add<set_colour_cell>();
    op::JuxSetColor.add<put<&Jux_LBoxCol::color>>();
    // For a list box the colour and the background are one field, so JuxSetColor and
    // JuxSetBackgrnd replace each other's value.
    op::JuxSetColor.add<put<&Jux_ListBox::backgrnd>>();
    op::JuxGetColor.add<get_colour_cell>();
    op::JuxGetColor.add<give<&Jux_LBoxCol::color>>();
    op::JuxGetColor.add<get_colour_listbox>();
    op::JuxSetPitch.add<put2<int16_t, &Jux_ListBox::pitch_x, &Jux_ListBox::pitch_y>>();
    op::JuxGetPitch.add<give2<int16_t, &Jux_ListBox::pitch_x, &Jux_ListBox::pitch_y>>();
    op::JuxSetVisible.add<visible_listbox>();
    op::JuxGetValue.add<value_listbox>();
    op::JuxSetValue.add<set_value_listbox>();
    op::JuxSetValueH.add<set_value_h_listbox>();
    op::JuxSetBounds.add<set_bounds_listbox>();
    // Only the limits are stored; setting a lower one cuts no lines at this point.
    op::JuxSetMaxSize.add<put2<int32_t, &Jux_ListBox::max_extra, &Jux_ListBox::max_lines>>();
    op::JuxGetMaxSize.add<give2<int32_t, &Jux_ListBox::max_extra, &Jux_ListBox::max_lines>>();
    op::JuxElems.add<elems_listbox>();
    op::JuxElems.add<elems_column>();
    op::JuxClear.add<clear_listbox>();
    op::JuxReset.add<reset_listbox>();
    op::JuxFirst.add<first_listbox>();
    op::JuxLast.add<last_listbox>();
    op::JuxIsValidPos.add<valid_listbox>();
    op::JuxNext.add<next_listbox>();
    op::JuxNextCol.add<next_col_listbox>();
    op::JuxPrevCol.add<prev_col_listbox>();
    op::JuxGet.add<get_listbox>();
    op::JuxGetTheObj.add<give<&Jux_LBoxObj::obj>>();
    op::JuxSetBackgrnd.add<set_backgrnd_listbox>();
    // A cell just stores its picture, without the ownership step that set_backgrnd_listbox does
    // for the box.
    op::JuxSetBackgrnd.add<put<&Jux_LBoxObj::pict>>();
    op::JuxGetValueV.add<value_listbox>();
    op::JuxGetHScrollBar.add<give<&Jux_ListBox::hscroll>>();
    op::JuxGetVScrollBar.add<give<&Jux_ListBox::vscroll>>();
    op::JuxSetDimmed.add<dimmed_listbox>();
}

}  // namespace jux
