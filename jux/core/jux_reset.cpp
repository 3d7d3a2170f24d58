// JuxReset, JuxClear and JuxFindString: emptying a Stack, a Pipe or a
// list box, clearing the shown contents of the controls (their bodies come
// with their classes) and looking a text up in a list-box column.
#include "jux_ops_internal.h"
#include "jux_operations.h"

using namespace jux;

// A Stack keeps its first block and drops the others.
static int16_t reset_stack(Jux_Stack *s) { return drop_blocks(s, 1); }

// A Pipe that owns its contents frees them; any other only forgets them.
static int16_t reset_pipe(Jux_Pipe *p) {
    JUX_TRY(p->free_contents ? obj_freeall_f_(p->list) : obj_objsclr_(p->list));
    return 1;
}

// The search walks the column through the positional operations and
// compares the text of each cell's object (what JuxGet gives of a list box).
static int16_t find_string(Dat_hdl self, const char *text, int32_t column, int32_t *line, int16_t *found) {
    *found = 0;
    *line = 0;
    Jux_pos pos{};
    int16_t flag = 0;
    JUX_TRY(JuxFirst(self, &pos, &flag));
    if (!flag) return 1;
    if (column < 0) JUX_FAIL("bad ext");
    for (int32_t c = 0; c < column; ++c) {
        JUX_TRY(JuxNextCol(self, &pos, &flag));
        if (!flag) JUX_FAIL("bad ext");
    }
    // The positional walk gives each cell's shown object.
    uint32_t shown = 0;
    JUX_TRY(JuxGet(self, &pos, &shown));
    while (shown) {
        int16_t equal = 0;
        JUX_TRY(JuxEquStr(shown, text, &equal));
        if (equal) {
            *line = pos.lbox_line;
            *found = 1;
            return 1;
        }
        JUX_TRY(JuxGetNext(self, &pos, &shown));
    }
    return 1;
}

namespace jux::op {
// The controls' bodies come with their classes.
Operation<> JuxReset{"JuxReset", {body<reset_stack>(), listed(JUX_TV_LISTBOX, "ListBox"), body<reset_pipe>()}};
Operation<> JuxClear{"JuxClear",
                     {listed(JUX_TV_LISTBOX, "ListBox"), listed(JUX_TV_TEXTFIELD, "TextField"),
                      listed(JUX_TV_EDITFIELD, "EditField")}};
// The object a list-box cell shows: the list box's layer adds the body.
SingleOperation<Dat_hdl *> JuxGetTheObj{"JuxGetTheObj", {listed(JUX_TV_LBOXOBJ, "LBoxObj")}};
SingleOperation<const char *, int32_t, int32_t *, int16_t *> JuxFindString{"JuxFindString",
                                                                           {listed(JUX_TV_LISTBOX, "ListBox")},
                                                                           common<find_string>()};
}  // namespace jux::op

extern "C" int16_t JuxReset(Dat_hdl obj) { return op::JuxReset(obj); }
extern "C" int16_t JuxClear(Dat_hdl obj) { return op::JuxClear(obj); }
extern "C" int16_t JuxGetTheObj(Dat_hdl cell, Dat_hdl *out) { return op::JuxGetTheObj(cell, out); }
extern "C" int16_t JuxFindString(Dat_hdl lbox, const char *text, int32_t column, int32_t *line, int16_t *found) {
    return op::JuxFindString(lbox, text, column, line, found);
}
