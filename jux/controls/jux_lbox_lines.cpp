// List-box lines: appending, inserting and deleting lines (one cell per
// column), the vertical range that follows the number of lines, the line
// limit that cuts the oldest lines, and the trash parts that hold the
// texts a line operation made.  None of them redraws the lines.
#include "jux_lbox_internal.h"

#include "dll.h"

#include <algorithm>
#include <cstring>

using namespace jux;

namespace {

// What one line is made of: the objects (or the tab-separated fields of a
// text, which become new Texts), the attributes and the pictures, one
// element per column (null arrays: 0).
struct LineSource {
    const Dat_hdl *objects = nullptr;
    const uint32_t *attrs = nullptr;
    const Dat_hdl *picts = nullptr;
    const Dat_hdl *sel_picts = nullptr;
    const char *text = nullptr;  // the fields, when objects is null
    uint8_t trash = 0;
    bool clear_font = false;  // the new texts take the column's or the list box's font
};

// The fields of a line text: at most its first 256 characters, split at
// the tabs.
constexpr size_t kLineText = 256;
struct Fields {
    char buf[kLineText + 1] = {};
    std::vector<const char *> at;
    explicit Fields(const char *text) {
        size_t n = text ? strnlen(text, kLineText) : 0;
        if (n) std::memcpy(buf, text, n);
        buf[n] = 0;
        at.push_back(buf);
        for (size_t i = 0; i < n; ++i)
            if (buf[i] == '\t') {
                buf[i] = 0;
                at.push_back(buf + i + 1);
            }
    }
    const char *field(size_t i) const { return i < at.size() ? at[i] : ""; }
};

// The cell of column i of a new line; a text made for it is filed by the
// trash mode.
Dat_hdl make_cell(Jux_ListBox *b, Dat_hdl window, const LineSource &src, const Fields *fields, size_t i) {
    Dat_hdl lbox = self(b);
    Dat_hdl shown = 0;
    if (src.objects) {
        shown = src.objects[i];
    } else {
        shown = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, fields->field(i), 0); });
        if (!ok(shown)) return 0;
        if (src.clear_font && !call(JuxSetFont(shown, 0))) return 0;
        if (!call(jux_listbox_trash_(b->stdtrash, b->fasttrash, src.trash, 1, shown))) return 0;
    }
    uint32_t attr = src.attrs ? src.attrs[i] : 0;
    Dat_hdl pict = src.picts ? src.picts[i] : 0;
    Dat_hdl sel = src.sel_picts ? src.sel_picts[i] : 0;
    Dat_hdl cell =
        make(Class<Jux_LBoxObj>::size, [&](Dat_hdl h) { return _N_LBoxObj(h, shown, attr, pict, sel, lbox); });
    if (!ok(cell)) return 0;
    return cell;
}

// Each column's cell of a new line, placed by put(cells, cell).
template <class Put>
int16_t make_line(Jux_ListBox *b, const LineSource &src, Put &&put) {
    Dat_hdl window = 0;
    if (!call(JuxGetWindow(self(b), &window))) return 0;
    Fields fields(src.objects ? nullptr : src.text);
    size_t i = 0;
    return each(b->columns, [&](Dat_hdl col) {
        auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
        if (!c) return Walk::Fail;
        Dat_hdl cell = make_cell(b, window, src, &fields, i++);
        if (!cell || !put(c->cells, cell)) return Walk::Fail;
        return Walk::Next;
    });
}

// Appends one line, then the range (unless fast) and the line limit.  The
// line count is the one the list box keeps: a long list is not walked.
int16_t append_line(Jux_ListBox *b, const LineSource &src, int16_t fast) {
    int32_t n = 0;
    if (!lbox_lines(b, &n)) return 0;
    if (b->columns) {
        Dat_hdl first = 0;
        if (!lbox_column(b, 0, &first)) return 0;
        if (first && !lbox_lines_allowed(b, lbox_after_limit(b, n + 1))) return 0;
    }
    // Every column gains one cell, so column 0 (the line count) holds one
    // more than before.  A failure midway leaves the count to be taken
    // anew.
    bool put_any = false;
    lbox_lines_unknown(b);
    if (!make_line(b, src, [&](Dat_hdl cells, Dat_hdl cell) {
            put_any = true;
            return ok(obj_objsapp_fast_(cells, cell));
        }))
        return 0;
    if (put_any) ++n;
    lbox_keep_lines(b, n);
    if (!fast && !lbox_grow_range(b, n)) return 0;
    return call(jux_shrink_lbox_to_limit_(self(b), fast, n));
}

int16_t app_line(Jux_ListBox *b, const Dat_hdl *objects, const uint32_t *attrs, int16_t fast) {
    LineSource src;
    src.objects = objects;
    src.attrs = attrs;
    if (!objects) JUX_FAIL("no objects given");
    return append_line(b, src, fast);
}

int16_t app_line2(Jux_ListBox *b, const Dat_hdl *objects, const uint32_t *attrs, const Dat_hdl *picts,
                  const Dat_hdl *sel_picts, int16_t fast) {
    if (!objects) JUX_FAIL("no objects given");
    LineSource src;
    src.objects = objects;
    src.attrs = attrs;
    src.picts = picts;
    src.sel_picts = sel_picts;
    return append_line(b, src, fast);
}

// A column has no lines of its own: a line goes to the list box.
int16_t app_line2_column(Jux_LBoxCol *, const Dat_hdl *, const uint32_t *, const Dat_hdl *, const Dat_hdl *,
                         int16_t) {
    JUX_FAIL("lines are appended to the list box, not to one of its columns");
}

int16_t app_line_str(Jux_ListBox *b, const char *text, int16_t fast, uint8_t trash) {
    LineSource src;
    src.text = text ? text : "";
    src.trash = trash;
    src.clear_font = true;
    return append_line(b, src, fast);
}

int16_t app_lines_str(Jux_ListBox *b, const char *const *texts, uint8_t trash) {
    Dat_hdl me = self(b);
    for (const char *const *t = texts; t && *t; ++t)
        if (!call(JuxAppLineStr(me, *t, 1, trash))) return 0;
    return call(JuxEndFast(me));
}

int16_t end_fast(Jux_ListBox *b) {
    int32_t n = 0;
    if (!lbox_lines(b, &n)) return 0;
    return lbox_fit_range(b, n);
}

// Inserts one line in front of an existing line; a line at or past the
// end (or a negative one) makes nothing.
int16_t insert_line(Jux_ListBox *b, int32_t line, const LineSource &src) {
    int32_t n = 0;
    if (!lbox_lines(b, &n)) return 0;
    if (line < 0 || line >= n) return 1;
    if (!lbox_lines_allowed(b, n + 1)) return 0;
    lbox_lines_unknown(b);
    if (!make_line(b, src,
                   [&](Dat_hdl cells, Dat_hdl cell) { return call(jux_insert_obj_(cells, line, cell)); }))
        return 0;
    lbox_keep_lines(b, n + 1);
    return lbox_grow_range(b, n + 1);
}

int16_t ins_line(Jux_ListBox *b, int32_t line, const Dat_hdl *objects, const uint32_t *attrs) {
    if (!objects) JUX_FAIL("no objects given");
    LineSource src;
    src.objects = objects;
    src.attrs = attrs;
    return insert_line(b, line, src);
}

int16_t ins_line2(Jux_ListBox *b, int32_t line, const Dat_hdl *objects, const uint32_t *attrs,
                  const Dat_hdl *picts, const Dat_hdl *sel_picts) {
    if (!objects) JUX_FAIL("no objects given");
    LineSource src;
    src.objects = objects;
    src.attrs = attrs;
    src.picts = picts;
    src.sel_picts = sel_picts;
    return insert_line(b, line, src);
}

int16_t ins_str_line(Jux_ListBox *b, int32_t line, const char *text, uint8_t trash) {
    LineSource src;
    src.text = text ? text : "";
    src.trash = trash;
    return insert_line(b, line, src);
}

// count empty lines in front of an existing line, then the range and the
// line limit.
int16_t ins_empty_lines(Jux_ListBox *b, int32_t line, int32_t count, uint8_t trash) {
    Dat_hdl me = self(b);
    int32_t n = 0;
    if (!lbox_lines(b, &n)) return 0;
    if (count > 0 && line >= 0 && line < n) {
        if (!lbox_lines_allowed(b, count) || !lbox_lines_allowed(b, lbox_after_limit(b, n + count))) return 0;
        Dat_hdl window = 0;
        if (!call(JuxGetWindow(me, &window))) return 0;
        Dat_hdl temp = 0;
        JUX_TRY(obj_objsnew_(&temp, JUX_MODULE));
        lbox_lines_unknown(b);
        int16_t done = each(b->columns, [&](Dat_hdl col) {
            auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
            if (!c) return Walk::Fail;
            for (int32_t k = 0; k < count; ++k) {
                Dat_hdl text = make(Class<Jux_Text>::size, [&](Dat_hdl h) { return _N_Text(h, window, "", 0); });
                if (!ok(text) || !call(jux_listbox_trash_(b->stdtrash, b->fasttrash, trash, 1, text)))
                    return Walk::Fail;
                Dat_hdl cell =
                    make(Class<Jux_LBoxObj>::size, [&](Dat_hdl h) { return _N_LBoxObj(h, text, 0, 0, 0, me); });
                if (!ok(cell) || !ok(obj_objsapp_fast_(temp, cell))) return Walk::Fail;
            }
            if (!call(jux_insert_(c->cells, line, temp)) || !ok(obj_objsclr_(temp))) return Walk::Fail;
            return Walk::Next;
        });
        JUX_TRY(obj_objsfree_(temp));
        if (!done) return 0;
        n += count;
        lbox_keep_lines(b, n);
    }
    if (!lbox_grow_range(b, n)) return 0;
    return call(jux_shrink_lbox_to_limit_(me, 0, n));
}

// A pop-up box whose button shows the selected cell shows its text (cut
// to 127 characters), the empty text without a selection.
int16_t show_selection_in_popup(Dat_hdl lbox) {
    // Most list boxes are no pop-up's: their Owner part, read as it is,
    // says so without an operation.
    if (auto *b = static_cast<Jux_ListBox *>(dat__peek(lbox)))
        if (void *d = dat__peek(b->owner); d && head(d)->typeval == JUX_TV_OWNER) {
            void *o = dat__peek(static_cast<Jux_Owner *>(d)->owner);
            if (!o || head(o)->typeval != JUX_TV_POPLBOX) return 1;
        }
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(lbox, &owner))) return 0;
    if (typeval_of(owner) != JUX_TV_POPLBOX) return 1;
    auto *p = JUX_PTR_OF(Jux_PopLBox, owner);
    if (!p) return 0;
    auto *u = p->button ? JUX_PTR_OF(Jux_UserCtrl, p->button) : nullptr;
    if (!u || !(u->user_word1 & 0x80)) return 1;
    char text[128] = {};
    Dat_hdl cell = 0;
    if (!call(JuxGetSelStr(lbox, &cell, text, sizeof text))) return 0;
    return call(JuxSetText(owner, text));
}

// True when a running for-each loop walks the list.
bool walked(Dat_hdl list) {
    if (!obj_forrecs || !list) return false;
    int16_t n = obj_fornest < obj_formax ? obj_fornest : (int16_t)(obj_formax - 1);
    for (int16_t lv = 1; lv <= n; ++lv)
        if (obj_forrecs[lv].list == list) return true;
    return false;
}

// Takes the first occurrence of a value out of a list (one step of the
// list layer, which stops there); false after a call-trace line.
bool take_out(Dat_hdl list, Dat_hdl v, bool *found) {
    Dat_hdl block = 0, before = 0;
    int16_t p = -1, freed = 0;
    if (!ok(dll_del_(list, v, &block, &before, &p, &freed))) return false;
    *found = p >= 0;
    return true;
}

// The list of a trash part (StdTrash or FastTrash).
Dat_hdl trash_list(Dat_hdl part) {
    auto *h = static_cast<Jux_TrashHolder *>(dat__peek(part));
    auto *t = h ? static_cast<Jux_Trash *>(dat__peek(h->trash)) : nullptr;
    return t ? t->list : 0;
}

// Frees an object that stood in one list only, which it has been taken
// out of: the free path need not look for it in every list.
int16_t free_taken(Dat_hdl obj, bool fast) {
    if (auto *d = dat__peek(obj)) head(d)->flags &= (uint8_t)~OBJ_FLAG_INLIST;
    return call(fast ? jux_free_f_(obj) : jux_free_(obj));
}

// Deletes one line: each column's cell goes, and the shown object with it
// when the list box made it (it stands in one of its trash parts).  The
// cells and the made texts stand in one list each (a column's, a trash
// part's): each is taken out at its place and freed, so that deleting the
// oldest line of a long list costs the same as of a short one.  While a
// loop walks one of those lists the free path's own search is used.
int16_t del_line(Jux_ListBox *b, int32_t line, int16_t fast, int16_t *found) {
    *found = 1;
    // Whether the line exists follows from the kept line count, or while
    // that is not known is asked of column 0 at the line itself; the list
    // is counted only when the range or the selection needs it and the
    // count is not known, so that cutting the oldest line of a long list
    // in fast mode costs the same as of a short one.
    bool exists = false;
    int32_t before = b->line_count == JUX_LBOX_LINES_UNKNOWN ? -1 : b->line_count;
    if (before >= 0) {
        exists = line >= 0 && line < before;
    } else if (line >= 0) {
        Dat_hdl col0 = 0, cell0 = 0;
        Jux_LBoxCol *c0 = nullptr;
        if (!lbox_column(b, 0, &col0, &c0)) return 0;
        if (c0 && !column_cell(c0, line, &cell0)) return 0;
        exists = cell0 != 0;
    }
    Dat_hdl std_list = trash_list(b->stdtrash), fast_list = trash_list(b->fasttrash);
    bool direct = !walked(std_list) && !walked(fast_list);
    if (!exists) {
        *found = 0;
    } else if (!each(b->columns, [&](Dat_hdl col) {
                   auto *c = JUX_PTR_OF(Jux_LBoxCol, col);
                   if (!c) return Walk::Fail;
                   Dat_hdl cell = 0;
                   Jux_LBoxObj *o = nullptr;
                   if (!column_cell(c, line, &cell, &o)) return Walk::Fail;
                   if (!o) return Walk::Next;
                   bool by_place = direct && !walked(c->cells);
                   if (Dat_hdl shown = o->obj) {
                       if (by_place && std_list && fast_list) {
                           bool in_std = false, in_fast = false;
                           if (!take_out(std_list, shown, &in_std)) return Walk::Fail;
                           if (!in_std && !take_out(fast_list, shown, &in_fast)) return Walk::Fail;
                           if ((in_std || in_fast) && !free_taken(shown, in_fast)) return Walk::Fail;
                       } else {
                           int16_t in_std = 0, in_fast = 0;
                           if (!call(JuxOutFound(b->stdtrash, shown, &in_std))) return Walk::Fail;
                           if (!in_std && !call(JuxOutFound(b->fasttrash, shown, &in_fast))) return Walk::Fail;
                           if (in_std && !call(jux_free_(shown))) return Walk::Fail;
                           if (in_fast && !call(jux_free_f_(shown))) return Walk::Fail;
                       }
                   }
                   if (by_place) {
                       bool taken = false;
                       if (!take_out(c->cells, cell, &taken)) return Walk::Fail;
                       return free_taken(cell, false) ? Walk::Next : Walk::Fail;
                   }
                   return call(jux_free_(cell)) ? Walk::Next : Walk::Fail;
               })) {
        return 0;
    }
    // The freed cells left the kept count unknown: one line less than
    // before, when it was known.
    if (exists && before > 0) lbox_keep_lines(b, before - 1);
    if (!fast || b->sel_line >= 0) {
        int32_t n = 0;
        if (!lbox_lines(b, &n)) return 0;
        if (*found && !fast && !lbox_fit_range(b, n)) return 0;
        if (b->sel_line >= n && b->sel_line >= 0) --b->sel_line;
    }
    return show_selection_in_popup(self(b));
}

// The line limit: the oldest lines go, down to max_lines - max_extra.
int16_t shrink_to_limit(Jux_ListBox *b, int16_t fast, int32_t n) {
    if (b->max_lines <= 0 || n <= b->max_lines) return 1;
    Dat_hdl me = self(b);
    int32_t k = std::min<int32_t>(n, n - b->max_lines + std::max<int16_t>(b->max_extra, 0));
    for (int32_t i = 0; i < k; ++i) {
        int16_t found = 0;
        if (!call(JuxDelLine(me, 0, 1, &found))) return 0;
        if (!found) break;
    }
    return fast ? 1 : call(JuxEndFast(me));
}

int16_t del_lst(Jux_Lst *l, Dat_hdl obj) { return ok(obj_objsdel_(l->list, obj)); }

}  // namespace

namespace jux::op {
OneClass<Jux_ListBox, const Dat_hdl *, const uint32_t *, int16_t> JuxAppLine{"JuxAppLine", app_line};
Operation<const Dat_hdl *, const uint32_t *, const Dat_hdl *, const Dat_hdl *, int16_t> JuxAppLine2{
    "JuxAppLine2", {JUX_BODY(app_line2_column), JUX_BODY(app_line2)}};
OneClass<Jux_ListBox, const char *, int16_t, uint8_t> JuxAppLineStr{"JuxAppLineStr", app_line_str};
OneClass<Jux_ListBox, const char *const *, uint8_t> JuxAppLinesStr{"JuxAppLinesStr", app_lines_str};
OneClass<Jux_ListBox> JuxEndFast{"JuxEndFast", end_fast};
OneClass<Jux_ListBox, int32_t, const Dat_hdl *, const uint32_t *> JuxInsLine{"JuxInsLine", ins_line};
OneClass<Jux_ListBox, int32_t, const Dat_hdl *, const uint32_t *, const Dat_hdl *, const Dat_hdl *> JuxInsLine2{
    "JuxInsLine2", ins_line2};
OneClass<Jux_ListBox, int32_t, const char *, uint8_t> JuxInsStrLine{"JuxInsStrLine", ins_str_line};
OneClass<Jux_ListBox, int32_t, int32_t, uint8_t> JuxInsEmptyLines{"JuxInsEmptyLines", ins_empty_lines};
OneClass<Jux_ListBox, int32_t, int16_t, int16_t *> JuxDelLine{"JuxDelLine", del_line};
OneClass<Jux_Lst, Dat_hdl> JuxDel{"JuxDel", del_lst};
}  // namespace jux::op

extern "C" int16_t JuxAppLine(Dat_hdl lbox, const Dat_hdl *objects, const uint32_t *attrs, int16_t fast) {
    return op::JuxAppLine(lbox, objects, attrs, fast);
}
extern "C" int16_t JuxAppLine2(Dat_hdl lbox, const Dat_hdl *objects, const uint32_t *attrs, const Dat_hdl *picts,
                               const Dat_hdl *sel_picts, int16_t fast) {
    return op::JuxAppLine2(lbox, objects, attrs, picts, sel_picts, fast);
}
extern "C" int16_t JuxAppLineStr(Dat_hdl lbox, const char *text, int16_t fast, uint8_t trash) {
    return op::JuxAppLineStr(lbox, text, fast, trash);
}
extern "C" int16_t JuxAppLinesStr(Dat_hdl lbox, const char *const *texts, uint8_t trash) {
    return op::JuxAppLinesStr(lbox, texts, trash);
}
extern "C" int16_t JuxEndFast(Dat_hdl lbox) { return op::JuxEndFast(lbox); }
extern "C" int16_t JuxInsLine(Dat_hdl lbox, int32_t line, const Dat_hdl *objects, const uint32_t *attrs) {
    return op::JuxInsLine(lbox, line, objects, attrs);
}
extern "C" int16_t JuxInsLine2(Dat_hdl lbox, int32_t line, const Dat_hdl *objects, const uint32_t *attrs,
                               const Dat_hdl *picts, const Dat_hdl *sel_picts) {
    return op::JuxInsLine2(lbox, line, objects, attrs, picts, sel_picts);
}
extern "C" int16_t JuxInsStrLine(Dat_hdl lbox, int32_t line, const char *text, uint8_t trash) {
    return op::JuxInsStrLine(lbox, line, text, trash);
}
extern "C" int16_t JuxInsEmptyLines(Dat_hdl lbox, int32_t line, int32_t count, uint8_t trash) {
    return op::JuxInsEmptyLines(lbox, line, count, trash);
}
extern "C" int16_t JuxDelLine(Dat_hdl lbox, int32_t line, int16_t fast, int16_t *found) {
    int16_t scratch = 0;
    return op::JuxDelLine(lbox, line, fast, found ? found : &scratch);
}
extern "C" int16_t JuxDel(Dat_hdl lst, Dat_hdl obj) { return op::JuxDel(lst, obj); }

extern "C" int16_t jux_shrink_lbox_to_limit_(Dat_hdl lbox, int16_t fast, int32_t lines) {
    JUX_NAMED("jux_shrink_lbox_to_limit_");
    Jux_ListBox *b = lbox_rec(lbox);
    if (!b) {
        callerr();
        return 0;
    }
    return shrink_to_limit(b, fast, lines);
}

extern "C" int16_t jux_listbox_trash_(Dat_hdl std_part, Dat_hdl fast_part, uint8_t mode, int16_t is_new,
                                      Dat_hdl obj) {
    JUX_NAMED("jux_listbox_trash_");
    if (mode == 1) return call(is_new ? JuxNewInStd(std_part, obj) : JuxInStd(std_part, obj));
    if (mode == 2) return call(is_new ? JuxNewInFast(fast_part, obj) : JuxInFast(fast_part, obj));
    return 1;
}
