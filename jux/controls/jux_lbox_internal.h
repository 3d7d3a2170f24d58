// What the list box's sources share: the line model (line i is the i-th
// cell of every column), the vertical range that follows the number of
// lines, and the redraw choice of the selection operations.  Internal.
#pragma once

#include "jux_controls_internal.h"

namespace jux {

// The vertical range is 16-bit: a list box holds at most this many lines
// beyond its visible ones.
constexpr int32_t kMaxScrollLines = 32767;

// Frees an object through the library's free path; false after the
// call-trace line.
int16_t ok_free(Dat_hdl obj, const Loc &l = Loc::current());
// The number of values of an object list, 0 for a null list.
int16_t list_count(Dat_hdl list, int32_t *n);
// The column at a number (0 when the number lies outside the columns),
// and its record (null with it).
int16_t lbox_column(const Jux_ListBox *b, int32_t number, Dat_hdl *column, Jux_LBoxCol **rec = nullptr);
// The cell of a column at a line, 0 when there is none; a negative line
// has none.
int16_t column_cell(const Jux_LBoxCol *c, int32_t line, Dat_hdl *cell, Jux_LBoxObj **rec = nullptr);
// The cell at (column, line), 0 when there is none.
int16_t lbox_cell(const Jux_ListBox *b, int32_t column, int32_t line, Dat_hdl *cell, Jux_LBoxObj **rec = nullptr);
// The number of lines: the cells of the first column (0 without columns).
// The count the line operations keep is given when it is known; else the
// cells are counted and the count kept.
int16_t lbox_lines(Jux_ListBox *b, int32_t *n);
// The kept line count set after a line operation (one that does not fit
// is left unknown), or marked unknown before the lines change in a way
// the operation does not follow.
void lbox_keep_lines(Jux_ListBox *b, int32_t n);
void lbox_lines_unknown(Jux_ListBox *b);
// The kept count of the list box that owns a cell or column (the
// ListBox, or the LBoxCol whose list box it is), marked unknown: a cell or
// a column is going.
void lbox_lines_unknown_of(Dat_hdl owner);
// The vertical range 0 .. max(0, n - vis_lines); a first visible line
// beyond it moves back to its end (quietly: the bar is not redrawn and
// nothing is reported).
int16_t lbox_fit_range(Jux_ListBox *b, int32_t n);
// The vertical range 0 .. n - vis_lines when n > vis_lines; otherwise left
// as it is.
int16_t lbox_grow_range(Jux_ListBox *b, int32_t n);
// Whether a list box would hold more lines than its 16-bit range can
// scroll through: 1 when n lines are allowed, else 0 after the report.
int16_t lbox_lines_allowed(const Jux_ListBox *b, int32_t n);
// The line count a list box ends with when n lines stand before its line
// limit is applied.
int32_t lbox_after_limit(const Jux_ListBox *b, int32_t n);
// The redraw choice: 1 = redraw the list box once, 0 = each changed cell.
// The stored quick flag counts only while the Application draws straight
// to the windows (printing); otherwise the list box is redrawn once.
int16_t lbox_quick(const Jux_ListBox *b);
// The first visible line (the vertical bar's value).
int16_t lbox_top(const Jux_ListBox *b, int32_t *top);
// The record of a list box, null after the handle check's report.
Jux_ListBox *lbox_rec(Dat_hdl lbox);
// The vertical ScrollBar record of a list box.
Jux_ScrollBar *lbox_vbar(const Jux_ListBox *b);
// The sum of the widths of the columns before a column number (all of
// them when the number lies beyond), and the number of columns.
int16_t columns_before(const Jux_ListBox *b, int32_t number, int32_t *x, int32_t *count);

}  // namespace jux
