// List-box cells and selection queries: a cell read and written by its
// column and line (the column is element c of the list box's columns, the
// cell element l of that column's cells: a missing one is a 0 handle),
// the object a cell shows, and the selected cell, its position and text.
// JuxSetLBoxObj reports the change to the application as "state".
#include "jux_props_internal.h"

#include "jux_controls.h"
#include "jux_event.h"

#include <cstring>

using namespace jux;

namespace {

// The cell at (column, line); 0 when either is missing or negative.
int16_t cell_at(const Jux_ListBox *b, int32_t column, int32_t line, Dat_hdl *cell, Jux_LBoxObj **rec) {
    *cell = 0;
    *rec = nullptr;
    // A negative position counts as a missing cell, not as a failure. Callers therefore have three
    // outcomes to tell apart: 0 for an error, 1 with a null record for no such cell, and 1 with a
    // record.
    if (column < 0 || line < 0) return 1;
    Dat_hdl col = 0;
    if (!call(obj_elem_(b->columns, column, &col))) return 0;
    if (!col) return 1;
    auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
    if (!c) return 0;
    if (!call(obj_elem_(c->cells, line, cell))) return 0;
    if (!*cell) return 1;
    *rec = JUX_PTR_OF(Jux_LBoxObj, *cell);
    // A cell handle that yields no record is an error, so *cell can be nonzero although the call
    // returns 0.
    return *rec ? 1 : 0;
}

// The two selection modes keep their state in different places. With multiple selection each cell
// carries its own flag; otherwise the list box holds one position, sel_line -1 means none, and the
// flag in the cell is ignored.
bool is_selected(const Jux_ListBox *b, const Jux_LBoxObj *o, int32_t column, int32_t line) {
    if (b->multi_sel) return o->selected != 0;
    return b->sel_line != -1 && b->sel_col == column && b->sel_line == line;
}

int16_t get_lbox_obj(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr, Dat_hdl *cell,
                     int16_t *selected, int16_t *check) {
    *obj = 0;
    // This early return writes nothing but *obj, so a caller that may pass a negative position has
    // to preset the other outputs.
    if (line < 0 || column < 0) return 1;
    *selected = 0;
    Dat_hdl h = 0;
    Jux_LBoxObj *o = nullptr;
    if (!cell_at(b, column, line, &h, &o)) return 0;
    // For a missing cell *obj and *selected are 0, while *attr, *cell and *check keep what the
    // caller had in them.
    if (!o) return 1;
    *obj = o->obj;
    *attr = o->attr;
    *cell = h;
    *check = o->check;
    if (is_selected(b, o, column, line)) *selected = 1;
    return 1;
}

int16_t get_lbox_obj2(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr, Dat_hdl *cell,
                      Dat_hdl *pict, Dat_hdl *sel_pict, int16_t *selected, int16_t *check) {
    *obj = 0;
    *cell = 0;
    // Unlike get_lbox_obj, this one has already cleared *cell too, so a 0 there tells the caller
    // that no cell was found. The attribute, pictures and check mark are still left alone.
    if (line < 0 || column < 0) return 1;
    *selected = 0;
    Dat_hdl h = 0;
    Jux_LBoxObj *o = nullptr;
    if (!cell_at(b, column, line, &h, &o)) return 0;
    if (!o) return 1;
    *obj = o->obj;
    *attr = o->attr;
    *cell = h;
    *pict = o->pict;
    *sel_pict = o->sel_pict;
    *check = o->check;
    if (is_selected(b, o, column, line)) *selected = 1;
    return 1;
}

// The control that reports for a list box: the list box itself, or, when
// it belongs to a pop-up box, the outermost owner below the window.
int16_t reporting_control(Dat_hdl lbox, Dat_hdl *out) {
    *out = lbox;
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(lbox, &owner))) return 0;
    if (typeval_of(owner) != JUX_TV_POPLBOX) return 1;
    // Each step remembers the last owner that is not a window. For a list box in a pop-up box in a
    // group in a window, the group is reported. A chain that ends in 0 gives its last nonzero
    // owner.
    while (owner && typeval_of(owner) != JUX_TV_WINDOW) {
        *out = owner;
        Dat_hdl next = 0;
        if (!call(JuxGetOwner(owner, &next))) return 0;
        // An object that is its own owner would keep the loop running for ever.
        if (next == owner) break;
        owner = next;
    }
    return 1;
}

int16_t report_state(Jux_ListBox *b) {
    Dat_hdl lbox = self(b);
    Dat_hdl window = 0, control = 0, sym = 0;
    if (!call(JuxGetWindow(lbox, &window)) || !reporting_control(lbox, &control) ||
        !call(JuxGetSymbol(control, &sym)))
        return 0;
    // A control without a symbol, or whose symbol gives no name pointer, is reported under an
    // empty name and not treated as an error.
    const char *name = "";
    if (sym) {
        auto *s = JUX_PTR_OF(Jux_Symbol, sym);
        if (!s) return 0;
        void *p = nullptr;
        if (!call(JuxGetPtr(s->name, &p))) return 0;
        if (p) name = static_cast<const char *>(p);
    }
    // The record may have moved while the report ran: read it again.
    Jux_ListBox *now = JUX_PTR_OF(Jux_ListBox, lbox);
    if (!now) return 0;
    // The position is read from the list box after the change, so clearing the selection is
    // reported as line -1 together with the column of the cell just written.
    return call(JuxMsgControl(window, control, name, "state", (int32_t)now->sel_col, now->sel_line));
}

// Steps shared by both setters; *o is the changed cell (null: none).
int16_t store_cell(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr, int16_t selected,
                   int16_t check, int16_t *set, Jux_LBoxObj **o) {
    *o = nullptr;
    // The setters reject a negative position, where the getters quietly return 1. Both checks come
    // before *set is written, so it keeps its old value on this failure.
    if (line < 0) JUX_FAIL("num_line must be >= 0!");
    if (column < 0) JUX_FAIL("num_col must be >= 0!");
    *set = 0;
    Dat_hdl h = 0;
    if (!cell_at(b, column, line, &h, o)) return 0;
    // A missing cell is no error either: the result is 1, *set stays 0 and *o stays null, which
    // tells both setters to stop without redrawing.
    if (!*o) return 1;
    (*o)->obj = obj;
    (*o)->attr = attr;
    (*o)->check = check;
    if (b->multi_sel) {
        (*o)->selected = selected;
    } else {
        b->sel_col = column;
        b->sel_line = selected ? line : -1;
    }
    *set = 1;
    return 1;
}

int16_t set_lbox_obj(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr, int16_t selected,
                     int16_t check, int16_t *set) {
    Jux_LBoxObj *o = nullptr;
    if (!store_cell(b, column, line, obj, attr, selected, check, set, &o)) return 0;
    if (!o) return 1;
    // The mode and the handle are taken before the redraw because the record may move during it.
    // After that call b is no longer used, and the record is fetched again through the handle.
    bool single = !b->multi_sel;
    Dat_hdl lbox = self(b);
    if (!call(jux_redraw_lboxfield_(lbox, line, column))) return 0;
    // Only a single-selection list box sends the "state" message; with multiple selection the work
    // ends with the redraw.
    if (!single) return 1;
    Jux_ListBox *now = JUX_PTR_OF(Jux_ListBox, lbox);
    return now && report_state(now);
}

int16_t set_lbox_obj2(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr, Dat_hdl pict,
                      Dat_hdl sel_pict, int16_t selected, int16_t check, int16_t redraw, int16_t *set) {
    Jux_LBoxObj *o = nullptr;
    if (!store_cell(b, column, line, obj, attr, selected, check, set, &o)) return 0;
    if (!o) return 1;
    // The pictures are stored before the redraw so that it can show them. Unlike set_lbox_obj,
    // this setter sends no "state" message, and with redraw 0 a caller can fill many cells and
    // draw once afterwards.
    o->pict = pict;
    o->sel_pict = sel_pict;
    if (!redraw) return 1;
    return call(jux_redraw_lboxfield_(self(b), line, column));
}

int16_t get_the_obj_by_xy(Jux_ListBox *b, int16_t column, int32_t line, Dat_hdl *obj) {
    // JuxGetLBoxObj needs somewhere to put all its outputs; everything except the object is
    // discarded here.
    uint32_t attr = 0;
    Dat_hdl cell = 0;
    int16_t selected = 0, check = 0;
    return call(JuxGetLBoxObj(self(b), column, line, obj, &attr, &cell, &selected, &check));
}

// Changes the stored handle and nothing else: there is no redraw and no message, and the previous
// object is not freed here.
int16_t set_the_obj(Jux_LBoxObj *c, Dat_hdl obj) {
    c->obj = obj;
    return 1;
}

int16_t get_sel_xy(Jux_ListBox *b, int32_t *column, int32_t *line, int16_t *found) {
    *found = 0;
    if (!b->multi_sel) {
        // Without a selection *column and *line are left as they were, so callers must look at
        // *found first.
        if (b->sel_line == -1) return 1;
        *found = 1;
        *column = b->sel_col;
        *line = b->sel_line;
        return 1;
    }
    *column = 0;
    // Walks column by column and stops at the first selected cell, so a selection further left
    // wins over one higher up. If column 0 has three unselected cells and the second cell of
    // column 1 is selected, *line counts to 3, restarts at 0 and stops at 1, giving (1, 1).
    return for_each(b->columns, [&](Dat_hdl col) {
        auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
        if (!c) return Walk::Fail;
        *line = 0;
        // The inner walk succeeds both when it stops at a cell and when it runs out of cells, so
        // this flag is needed to tell the two apart.
        bool hit = false;
        if (!for_each(c->cells, [&](Dat_hdl cell) {
                auto *o = JUX_PTR_OF(Jux_LBoxObj, cell);
                if (!o) return Walk::Fail;
                if (o->selected) {
                    hit = true;
                    return Walk::Stop;
                }
                // Counts only the cells passed over, so at a hit *line is the index of that cell.
                // When nothing is selected the outputs hold leftover counts, with *found 0.
                ++*line;
                return Walk::Next;
            }))
            return Walk::Fail;
        if (hit) {
            *found = 1;
            return Walk::Stop;
        }
        ++*column;
        return Walk::Next;
    });
}

int16_t get_sel_obj(Jux_ListBox *b, Dat_hdl *cell) {
    *cell = 0;
    int32_t column = 0, line = 0;
    int16_t found = 0;
    if (!call(JuxGetSelXY(self(b), &column, &line, &found))) return 0;
    if (!found) return 1;
    Jux_LBoxObj *o = nullptr;
    // If the remembered position no longer has a cell, this still returns 1 and *cell is 0.
    return cell_at(b, column, line, cell, &o);
}

// The selected cell's text, cut to the buffer's size (with its NUL).
int16_t get_sel_str(Jux_ListBox *b, Dat_hdl *cell, char *text, int32_t size) {
    *cell = 0;
    // At least one byte is needed for the NUL. The text is emptied right after this check, so no
    // selection and a cell without an object both give an empty string and 1.
    if (!text || size <= 0) JUX_FAIL("no room for the text");
    text[0] = 0;
    if (!call(JuxGetSelObj(self(b), cell))) return 0;
    Dat_hdl shown = 0;
    if (*cell && !call(JuxGetTheObj(*cell, &shown))) return 0;
    if (!shown) return 1;
    int32_t len = 0;
    if (!call(JuxGetLen(shown, &len))) return 0;
    // JuxGetStr takes no size, so it may write into the caller's buffer only when the text and its
    // NUL fit. With size 5 a text of 4 characters goes straight in, while "hello" is read into a
    // temporary string and cut to "hell".
    if (len < size) return call(JuxGetStr(shown, text));
    std::string whole((size_t)len + 1, '\0');
    if (!call(JuxGetStr(shown, whole.data()))) return 0;
    std::memcpy(text, whole.data(), (size_t)size - 1);
    text[size - 1] = 0;
    return 1;
}

}  // namespace

namespace jux::op {
// Each operation ties a public name to a body that receives the record instead of the handle. The
// bodies above call each other through the public functions, so such inner calls go through the
// operation as well.
OneClass<Jux_ListBox, int16_t, int32_t, Dat_hdl *, uint32_t *, Dat_hdl *, int16_t *, int16_t *> JuxGetLBoxObj{
    "JuxGetLBoxObj", get_lbox_obj};
OneClass<Jux_ListBox, int16_t, int32_t, Dat_hdl *, uint32_t *, Dat_hdl *, Dat_hdl *, Dat_hdl *, int16_t *, int16_t *>
    JuxGetLBoxObj2{"JuxGetLBoxObj2", get_lbox_obj2};
OneClass<Jux_ListBox, int16_t, int32_t, Dat_hdl, uint32_t, int16_t, int16_t, int16_t *> JuxSetLBoxObj{
    "JuxSetLBoxObj", set_lbox_obj};
OneClass<Jux_ListBox, int16_t, int32_t, Dat_hdl, uint32_t, Dat_hdl, Dat_hdl, int16_t, int16_t, int16_t, int16_t *>
    JuxSetLBoxObj2{"JuxSetLBoxObj2", set_lbox_obj2};
OneClass<Jux_ListBox, int16_t, int32_t, Dat_hdl *> JuxGetTheObjByXY{"JuxGetTheObjByXY", get_the_obj_by_xy};
// The handle passed here is that of the cell itself, where the other operations in this group take
// the list box.
OneClass<Jux_LBoxObj, Dat_hdl> JuxSetTheObj{"JuxSetTheObj", set_the_obj};
OneClass<Jux_ListBox, int32_t *, int32_t *, int16_t *> JuxGetSelXY{"JuxGetSelXY", get_sel_xy};
OneClass<Jux_ListBox, Dat_hdl *> JuxGetSelObj{"JuxGetSelObj", get_sel_obj};
OneClass<Jux_ListBox, Dat_hdl *, char *, int32_t> JuxGetSelStr{"JuxGetSelStr", get_sel_str};
}  // namespace jux::op

extern "C" int16_t JuxGetLBoxObj(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr,
                                 Dat_hdl *cell, int16_t *selected, int16_t *check) {
    return op::JuxGetLBoxObj(lbox, column, line, obj, attr, cell, selected, check);
}
extern "C" int16_t JuxGetLBoxObj2(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr,
                                  Dat_hdl *cell, Dat_hdl *pict, Dat_hdl *sel_pict, int16_t *selected,
                                  int16_t *check) {
    return op::JuxGetLBoxObj2(lbox, column, line, obj, attr, cell, pict, sel_pict, selected, check);
}
extern "C" int16_t JuxSetLBoxObj(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr,
                                 int16_t selected, int16_t check, int16_t *set) {
    return op::JuxSetLBoxObj(lbox, column, line, obj, attr, selected, check, set);
}
extern "C" int16_t JuxSetLBoxObj2(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr,
                                  Dat_hdl pict, Dat_hdl sel_pict, int16_t selected, int16_t check, int16_t redraw,
                                  int16_t *set) {
    return op::JuxSetLBoxObj2(lbox, column, line, obj, attr, pict, sel_pict, selected, check, redraw, set);
}
extern "C" int16_t JuxGetTheObjByXY(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj) {
    return op::JuxGetTheObjByXY(lbox, column, line, obj);
}
extern "C" int16_t JuxSetTheObj(Dat_hdl cell, Dat_hdl obj) { return op::JuxSetTheObj(cell, obj); }
extern "C" int16_t JuxGetSelXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *found) {
    return op::JuxGetSelXY(lbox, column, line, found);
}
extern "C" int16_t JuxGetSelObj(Dat_hdl lbox, Dat_hdl *cell) { return op::JuxGetSelObj(lbox, cell); }
extern "C" int16_t JuxGetSelStr(Dat_hdl lbox, Dat_hdl *cell, char *text, int32_t size) {
    return op::JuxGetSelStr(lbox, cell, text, size);
}
