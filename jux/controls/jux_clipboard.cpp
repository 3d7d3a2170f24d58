// The text clipboard.  An EditField's native control copies, cuts and
// pastes itself.  A TextField puts its selection on the clipboard twice:
// as plain text (CF_TEXT, the codes expanded, CR LF line ends) for other
// programs, and in coded form under the library's own registered format,
// so that a copy between text fields keeps every code.  A paste takes the
// coded form verbatim when the clipboard has it, else the plain text (CR
// LF and a lone CR made line feeds), coded like a typed text; a plain text
// that begins like a code is still plain text.  The Application opens the
// clipboard for its current window only within one call.
//
// Also here: the edit menu's state (what can be cut, copied, pasted,
// undone and redone) of the focused field.
#include "jux_textfield_internal.h"

#include "jux_draw.h"
#include "obj.h"
#include "win/windows.h"

#include <cstring>

using namespace jux;
using namespace jux::tf;

namespace {

constexpr int32_t kPlainLimit = 40000;  // bytes of plain text a paste takes
constexpr int32_t kFieldLimit = 60000;  // bytes of a field's coded text after a paste, exclusive

win::UINT coded_format() {
    static win::UINT format = 0;
    if (!format) format = win::RegisterClipboardFormat("KalmicCodedText");
    return format;
}

uint16_t clip_window() {
    Jux_Application *a = app();
    if (!a || !a->current_window) return 0;
    auto *w = static_cast<Jux_Window *>(dat__peek(a->current_window));
    return w && w->hdr.typeval == JUX_TV_WINDOW ? w->hwnd : 0;
}

// One text block of the clipboard, its address valid until the close.
struct ClipText {
    uint16_t block = 0;
    const char *text = nullptr;
    bool coded = false;
};

// Opens the clipboard and finds its text: the library's coded format
// first, else CF_TEXT.
ClipText open_text() {
    ClipText c;
    win::OpenClipboard(clip_window());
    if (win::UINT f = coded_format(); f && win::IsClipboardFormatAvailable(f)) {
        c.block = win::GetClipboardData(f);
        c.coded = c.block != 0;
    }
    if (!c.block) c.block = win::GetClipboardData(win::CF_TEXT);
    if (c.block) c.text = static_cast<const char *>(win::GlobalLock(c.block));
    if (!c.text) c.coded = false;
    return c;
}
void close_text(const ClipText &c) {
    if (c.block) win::GlobalUnlock(c.block);
    win::CloseClipboard();
}

// A global block holding a text with its zero; 0 when none can be made.
uint16_t text_block(const std::string &text) {
    uint16_t h = win::GlobalAlloc(0x0040 | win::GMEM_MOVEABLE, (win::DWORD)(text.size() + 1));
    if (!h) return 0;
    void *p = win::GlobalLock(h);
    if (!p) {
        win::GlobalFree(h);
        return 0;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    win::GlobalUnlock(h);
    return h;
}

// Empties the clipboard and hands it the texts given (format, text); true
// only when the clipboard took every one.  A block the clipboard refused
// is freed.
bool set_texts(std::initializer_list<std::pair<win::UINT, const std::string *>> texts) {
    if (!win::OpenClipboard(clip_window())) return false;
    bool ok = win::EmptyClipboard() != 0;
    for (const auto &[format, text] : texts) {
        if (!ok) break;
        uint16_t h = text_block(*text);
        if (!h || !win::SetClipboardData(format, h)) {
            if (h) win::GlobalFree(h);
            ok = false;
        }
    }
    win::CloseClipboard();
    return ok;
}

int16_t open_str(Jux_Application *, uint16_t *block, char **text) {
    if (block) *block = 0;
    if (text) *text = nullptr;
    ClipText c = open_text();
    if (block) *block = c.block;
    if (text) *text = const_cast<char *>(c.text);
    return 1;
}
int16_t close_str(Jux_Application *, uint16_t block) {
    if (block) win::GlobalUnlock(block);
    win::CloseClipboard();
    return 1;
}
int16_t set_str(Jux_Application *, const char *text, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    *success = 0;
    std::string t = text ? text : "";
    *success = set_texts({{win::CF_TEXT, &t}}) ? 1 : 0;
    return 1;
}

// The plain text of a coded stretch with CR LF line ends.
std::string plain_crlf(const Toks &t) {
    std::string p = plain_of(t), out;
    out.reserve(p.size() + p.size() / 16);
    for (char c : p) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The selected stretch of a text field: the tokens between the first
// selection start and the first end after it (without the caret and the
// selection codes), and where they stand.
struct Stretch {
    bool found = false;
    size_t start = 0, end = 0;  // the start code's index, the end code's index
    Toks coded;
};
Stretch selected(const Toks &t) {
    Stretch s;
    std::string open = bgcolor_code();
    size_t i = 0;
    while (i < t.size() && !(t[i].kind == Tok::Code && t[i].code == open)) ++i;
    if (i == t.size()) return s;
    size_t j = i + 1;
    while (j < t.size() && !t[j].is(kSelEnd)) ++j;
    if (j == t.size()) return s;
    s.found = true;
    s.start = i;
    s.end = j;
    for (size_t k = i + 1; k < j; ++k) {
        if (is_caret(t[k]) || (t[k].kind == Tok::Code && t[k].code == open) || t[k].is(kSelEnd)) continue;
        s.coded.push_back(t[k]);
    }
    return s;
}

// Copies the selection: true when the clipboard took it.
bool copy_selection(const Toks &t, Stretch *out = nullptr) {
    Stretch s = selected(t);
    if (out) *out = s;
    if (!s.found) return false;
    std::string coded = text_of(s.coded), plain = plain_crlf(s.coded);
    win::UINT f = coded_format();
    if (!f) return set_texts({{win::CF_TEXT, &plain}});
    return set_texts({{win::CF_TEXT, &plain}, {f, &coded}});
}

int16_t beep_field(Jux_TextField *f) {
    Dat_hdl w = 0;
    if (!call(JuxGetWindow(self(f), &w))) return 0;
    jux_beep_(w);
    return 1;
}

// The field's text is stored, the caret's remembered x forgotten, and the
// field drawn and scrolled to its caret.
int16_t store_and_show(Dat_hdl me, const std::string &text) {
    auto *f = JUX_PTR_OF(Jux_TextField, me);
    if (!f) return 0;
    if (!call(JuxSetStr(f->text, text.c_str()))) return 0;
    if (auto *e = ext_rec(f)) e->remembered_x = -30000;
    if (!call(JuxUpdate(me))) return 0;
    return call(jux_tf_adjust_scrollpos_(me));
}

// The text before the change becomes the undo copy.
int16_t keep_undo(Dat_hdl me, const std::string &before) {
    Dat_hdl copy = make(Class<Jux_Str>::size, [&](Dat_hdl h) { return _N_Str(h, before.c_str(), 0); });
    if (!ok(copy)) return 0;
    auto *e = ext_rec(JUX_PTR_OF(Jux_TextField, me));
    if (!e) {
        jux_free_f_(copy);
        return 1;
    }
    Dat_hdl old = e->undo;
    e->undo = copy;
    return ok(jux_free_f_(old));
}

int16_t copy_textfield(Jux_TextField *f) {
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    if (!copy_selection(tokens(s))) return beep_field(f);
    return 1;
}

int16_t cut_textfield(Jux_TextField *f) {
    Dat_hdl me = self(f);
    char *s = nullptr;
    if (!field_text(f, &s)) return 0;
    std::string before = s;
    Toks t = tokens(s);
    Stretch st;
    if (!copy_selection(t, &st)) return beep_field(f);
    if (!keep_undo(me, before)) return 0;
    // The stretch goes with its two codes; the caret stands where it was,
    // and nowhere else.
    Toks out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == st.start) {
            out.push_back(Tok::of(kCaret));
            i = st.end;
            continue;
        }
        if (is_caret(t[i])) continue;
        out.push_back(t[i]);
    }
    return store_and_show(me, text_of(out));
}

// The clipboard's plain text with its line ends made line feeds.
std::string unix_lines(const char *text) {
    std::string out;
    for (const char *p = text; *p; ++p) {
        if (*p == '\r') {
            out += '\n';
            if (p[1] == '\n') ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int16_t paste_textfield(Jux_TextField *f) {
    Dat_hdl me = self(f);
    ClipText c = open_text();
    bool refused = false;
    int16_t result = 1;
    auto finish = [&]() {
        close_text(c);
        if (refused) {
            auto *again = JUX_PTR_OF(Jux_TextField, me);
            if (again && !beep_field(again)) return (int16_t)0;
        }
        return result;
    };
    if (!c.text || !*c.text) return finish();
    char *s = nullptr;
    if (!field_text(f, &s)) {
        result = 0;
        return finish();
    }
    std::string before = s;
    Toks work = tokens(s);
    long caret = find_caret(work);
    if (caret >= 0) work.erase(work.begin() + caret);
    long sb = -1, se = -1;
    strip_selection(work, sb, se);
    long at = -1;
    if (sb >= 0 && se >= sb) {
        work.erase(work.begin() + sb, work.begin() + se);
        at = sb;
    } else if (caret >= 0) {
        at = caret;
    }
    if (at < 0) return finish();
    Toks ins;
    if (c.coded) {
        ins = tokens(c.text);
    } else {
        std::string plain = unix_lines(c.text);
        if ((int32_t)std::strlen(c.text) > kPlainLimit) {
            refused = true;
            return finish();
        }
        ins = tokens(encode_plain(plain).c_str());
    }
    long ic = find_caret(ins);
    while (ic >= 0) {
        ins.erase(ins.begin() + ic);
        ic = find_caret(ins);
    }
    long isb = -1, ise = -1;
    strip_selection(ins, isb, ise);
    std::string work_text = text_of(work), ins_text = text_of(ins);
    if ((int64_t)work_text.size() + (int64_t)ins_text.size() >= kFieldLimit) {
        refused = true;
        return finish();
    }
    ins.push_back(Tok::of(kCaret));
    work.insert(work.begin() + at, ins.begin(), ins.end());
    if (!keep_undo(me, before)) {
        result = 0;
        return finish();
    }
    if (auto *e = ext_rec(JUX_PTR_OF(Jux_TextField, me))) {
        Dat_hdl redo = e->redo;
        e->redo = 0;
        if (!ok(jux_free_f_(redo))) {
            result = 0;
            return finish();
        }
    }
    // stored while the clipboard is still open: its text stays valid
    if (!store_and_show(me, text_of(work))) result = 0;
    return finish();
}

int16_t copy_editfield(Jux_EditField *e) {
    win::SendMessage(e->hwnd, win::WM_COPY, 0, 0);
    return 1;
}
int16_t cut_editfield(Jux_EditField *e) {
    win::SendMessage(e->hwnd, win::WM_CUT, 0, 0);
    return 1;
}
int16_t paste_editfield(Jux_EditField *e) {
    win::SendMessage(e->hwnd, win::WM_PASTE, 0, 0);
    return 1;
}

}  // namespace

namespace jux::op {
OneClass<Jux_Application, uint16_t *, char **> JuxOpenClipBoardStr{"JuxOpenClipBoardStr", open_str};
OneClass<Jux_Application, uint16_t> JuxCloseClipBoardStr{"JuxCloseClipBoardStr", close_str};
OneClass<Jux_Application, const char *, int16_t *> JuxSetClipBoardStr{"JuxSetClipBoardStr", set_str};
Operation<> JuxCopyToClipBoard{"JuxCopyToClipBoard", {JUX_BODY(copy_editfield), JUX_BODY(copy_textfield)}};
Operation<> JuxCutToClipBoard{"JuxCutToClipBoard", {JUX_BODY(cut_editfield), JUX_BODY(cut_textfield)}};
Operation<> JuxPasteFromClipBoard{"JuxPasteFromClipBoard", {JUX_BODY(paste_editfield), JUX_BODY(paste_textfield)}};
}  // namespace jux::op

extern "C" {

int16_t JuxOpenClipBoardStr(Dat_hdl application, uint16_t *block, char **text) {
    if (block) *block = 0;
    if (text) *text = nullptr;
    return op::JuxOpenClipBoardStr(application, block, text);
}
int16_t JuxCloseClipBoardStr(Dat_hdl application, uint16_t block) {
    return op::JuxCloseClipBoardStr(application, block);
}
int16_t JuxSetClipBoardStr(Dat_hdl application, const char *text, int16_t *success) {
    if (success) *success = 0;
    return op::JuxSetClipBoardStr(application, text, success);
}
int16_t JuxCopyToClipBoard(Dat_hdl obj) { return op::JuxCopyToClipBoard(obj); }
int16_t JuxCutToClipBoard(Dat_hdl obj) { return op::JuxCutToClipBoard(obj); }
int16_t JuxPasteFromClipBoard(Dat_hdl obj) { return op::JuxPasteFromClipBoard(obj); }

int16_t jux_get_editmenu_info_(int16_t *f1, int16_t *f2, int16_t *f3, int16_t *f4, int16_t *f5, int16_t *f6) {
    JUX_NAMED("jux_get_editmenu_info_");
    int16_t dummy[6];
    int16_t *f[6] = {f1 ? f1 : &dummy[0], f2 ? f2 : &dummy[1], f3 ? f3 : &dummy[2],
                     f4 ? f4 : &dummy[3], f5 ? f5 : &dummy[4], f6 ? f6 : &dummy[5]};
    for (int16_t *p : f) *p = 0;
    Jux_Application *a = app();
    if (!a || !a->current_window) return 1;
    Jux_winrun *run = nullptr;
    Dat_hdl focus = 0;
    {
        Nest level;
        JUX_TRY(JuxWin(jux_application.hdl, &run));
        JUX_TRY(JuxGetFocus(jux_application.hdl, &focus));
    }
    if (!run) return 1;
    if (run->edit_field && typeval_of(run->edit_field) == JUX_TV_EDITFIELD) {
        *f[0] = *f[1] = *f[2] = 1;
        return 1;
    }
    if (!focus || typeval_of(focus) != JUX_TV_TEXTFIELD) return 1;
    auto *tf = JUX_PTR_OF(Jux_TextField, focus);
    JUX_TRY(tf);
    auto *e = ext_rec(tf);
    if (!e) return 1;
    char *s = nullptr;
    JUX_TRY(field_text(tf, &s));
    auto has_content = [](const char *t) {
        return std::strstr(t, "%#perc") || std::strstr(t, "%#dp=") || std::strstr(t, "%#tab") ||
               std::strstr(t, "%:") || std::strchr(t, '\n');
    };
    if (has_content(s)) *f[2] = 1;
    if (std::strstr(s, kSelEnd)) *f[1] = 1;
    if (e->undo) *f[4] = 1;
    if (e->redo) *f[5] = 1;
    ClipText c = open_text();
    if (c.text) *f[0] = c.coded ? (has_content(c.text) ? 1 : 0) : (*c.text ? 1 : 0);
    close_text(c);
    return 1;
}

}  // extern "C"
