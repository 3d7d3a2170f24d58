// The selection of a text field: the stretch between "%#bc=<highlight>"
// and "%#bc=00", the caret at its end, the opening code repeated after
// every line feed inside it so that each line shows its part; and the
// whole text of an edit field selected.
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "win/windows.h"

#include <algorithm>
#include <cstring>

using namespace jux;
using namespace jux::tf;

namespace jux::tf {

// first .. last are character offsets into the stored text (codes
// counted): the stretch from before first to after last.  last 0 takes
// the selection away, a negative last selects the whole text.
int16_t select_range(Dat_hdl field, int32_t first, int32_t last, bool redraw) {
    JUX_NAMED("TextField");
    auto *f = field_rec(field);
    JUX_TRY(f);
    char *s = nullptr;
    JUX_TRY(field_text(f, &s));
    std::string work = s;
    std::string open = bgcolor_code();
    // a marker after an inserted code keeps a run that goes on a run
    auto insert_code = [&](size_t at, const std::string &code) {
        bool run_follows = at < work.size() && work[at] != '%';
        work.insert(at, run_follows ? code + "%:" : code);
    };
    if (last > 0) {
        size_t n = work.size();
        size_t e = (size_t)std::clamp<int32_t>(last + 1, 0, (int32_t)n);
        size_t b = (size_t)std::clamp<int32_t>(first, 0, (int32_t)e);
        insert_code(e, "%#end!");
        insert_code(b, "%#beg!");
    }
    // every selection code goes, and for a new selection the caret code
    Toks t = tokens(work.c_str());
    long c = last != 0 ? find_caret(t) : -1;
    if (c >= 0) t.erase(t.begin() + c);
    long sb = -1, se = -1;
    strip_selection(t, sb, se);
    if (last < 0) {
        t.insert(t.begin(), Tok::of(open));
        t.push_back(Tok::of(kCaret));
        t.push_back(Tok::of(kSelEnd));
    } else if (last > 0) {
        Toks out;
        out.reserve(t.size() + 3);
        for (Tok &k : t) {
            if (k.is("%#beg!")) {
                out.push_back(Tok::of(open));
            } else if (k.is("%#end!")) {
                out.push_back(Tok::of(kCaret));
                out.push_back(Tok::of(kSelEnd));
            } else {
                out.push_back(std::move(k));
            }
        }
        t.swap(out);
    }
    // the opening code after every line feed of the stretch
    size_t i = 0;
    while (i < t.size() && !(t[i].kind == Tok::Code && t[i].code == open)) ++i;
    for (++i; i < t.size() && !t[i].is(kSelEnd); ++i)
        if (t[i].lf()) t.insert(t.begin() + (long)++i, Tok::of(open));
    std::string result = text_of(t);
    if (result.size() + 1 > kWorkArea) JUX_FAIL("the selection does not fit the work area");
    JUX_TRY(JuxSetStr(f->text, result.c_str()));
    if (redraw) JUX_TRY(JuxUpdate(field));
    return 1;
}

int16_t select_all_edit(Jux_EditField *e) {
    win::SendMessage(e->hwnd, win::EM_SETSEL, 0, win::MAKELPARAM(0, 32000));
    return 1;
}

}  // namespace jux::tf

// ---------------------------------------------------------------------
// The selection operations' bodies of text fields and edit fields.

namespace {

// JuxSelect of a text field: the range lbox_col .. lbox_line of its stored
// text, none for lbox_line 0, the whole text for a negative one; the fifth
// value asks for a redraw.  The two outputs are not written.
int16_t select_textfield(Jux_TextField *f, Jux_pos pos, Dat_hdl *, Dat_hdl *) {
    return select_range(self(f), pos.lbox_col, pos.lbox_line, pos.reserved2 != 0);
}
int16_t deselect_textfield(Jux_TextField *f) { return select_range(self(f), 0, 0, true); }
int16_t select_all_textfield(Jux_TextField *f) { return select_range(self(f), 0, -1, true); }

}  // namespace

namespace jux::op {
extern Operation<Jux_pos, Dat_hdl *, Dat_hdl *> JuxSelect;
extern Operation<> JuxDeselect;
extern Operation<> JuxSelectAll;
}  // namespace jux::op

namespace jux {

void textfield_select_init() {
    op::JuxSelect.add<select_textfield>();
    op::JuxDeselect.add<deselect_textfield>();
    op::JuxSelectAll.add<select_all_textfield>();
    op::JuxSelectAll.add<select_all_edit>();
}

}  // namespace jux
