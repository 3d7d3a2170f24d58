// JuxReset, JuxClear and JuxFindString: emptying a Stack, a Pipe or a
// list box, clearing the shown contents of the controls (their bodies come
// with their classes) and looking a text up in a list-box column.
#include "jux_ops_internal.h"

using namespace jux;

namespace {

// A Stack keeps its first block and drops the others.
int16_t reset_stack(Dat_hdl, void *data) { return drop_blocks(static_cast<Jux_Stack *>(data), 1, "Stack"); }

// A Pipe that owns its contents frees them; any other only forgets them.
int16_t reset_pipe(Dat_hdl, void *data) {
    auto *p = static_cast<Jux_Pipe *>(data);
    if (!(p->free_contents ? obj_freeall_f_(p->list) : obj_objsclr_(p->list))) {
        DBG_CALLERR("Pipe");
        return 0;
    }
    return 1;
}

}  // namespace

extern "C" int16_t JuxReset(Dat_hdl obj) {
    static const Operation<> op("JuxReset", {
                                                JUX_BODY(JUX_TV_STACK, "Stack", reset_stack),
                                                JUX_BODY(JUX_TV_LISTBOX, "ListBox", later_body),
                                                JUX_BODY(JUX_TV_PIPE, "Pipe", reset_pipe),
                                            });
    return op(obj);
}

extern "C" int16_t JuxClear(Dat_hdl obj) {
    static const Operation<> op("JuxClear", {
                                                JUX_BODY(JUX_TV_LISTBOX, "ListBox", later_body),
                                                JUX_BODY(JUX_TV_TEXTFIELD, "TextField", later_body),
                                                JUX_BODY(JUX_TV_EDITFIELD, "EditField", later_body),
                                            });
    return op(obj);
}

// The object a list-box cell shows: the list box's layer defines it; until
// then a cell is reported as unsupported.
extern "C" __attribute__((weak)) int16_t JuxGetTheObj(Dat_hdl, Dat_hdl *) {
    return obj_unsupported_("JuxGetTheObj");
}

// The search walks the column through the positional operations and
// compares the text of each cell's object.
static int16_t find_string(Dat_hdl self, const char *text, int32_t column, int32_t *line, int16_t *found) {
    const char *fn = "JuxFindString";
    *found = 0;
    *line = 0;
    Jux_pos pos{};
    int16_t flag = 0;
    if (!call(fn, [&] { return JuxFirst(self, &pos, &flag); })) return 0;
    if (!flag) return 1;
    if (column < 0) {
        DBG_SETERR(fn, "bad ext");
        return 0;
    }
    for (int32_t c = 0; c < column; ++c) {
        if (!call(fn, [&] { return JuxNextCol(self, &pos, &flag); })) return 0;
        if (!flag) {
            DBG_SETERR(fn, "bad ext");
            return 0;
        }
    }
    uint32_t cell = 0;
    if (!call(fn, [&] { return JuxGet(self, &pos, &cell); })) return 0;
    while (cell) {
        Dat_hdl shown = 0;
        if (!call(fn, [&] { return JuxGetTheObj(cell, &shown); })) return 0;
        int16_t equal = 0;
        if (!call(fn, [&] { return JuxEquStr(shown, text, &equal); })) return 0;
        if (equal) {
            *line = pos.lbox_line;
            *found = 1;
            return 1;
        }
        if (!call(fn, [&] { return JuxGetNext(self, &pos, &cell); })) return 0;
    }
    return 1;
}

extern "C" int16_t JuxFindString(Dat_hdl lbox, const char *text, int32_t column, int32_t *line, int16_t *found) {
    static const SingleOperation<const char *, int32_t, int32_t *, int16_t *> op("JuxFindString",
                                                                                 {JUX_TV_LISTBOX}, find_string);
    return op(lbox, text, column, line, found);
}
