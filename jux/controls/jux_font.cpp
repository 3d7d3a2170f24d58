// Fonts: a native font made from a logical font, measured when made, and
// kept in a trash can (its window's) with which it is freed.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

// Builds, copies and frees font records that own a native font, and keeps a window's list of tool
// bars. A font's number and style bits, or a LOGFONT-like record given by the caller, fill its
// logfont; that record becomes the native font, which is then measured. Freeing has a fixed order:
// the font is first deselected, then deleted. The tool-bar list wraps an inner list object, whose
// bars must be freed before the list itself.
static const ClassDef &font_def() {
    static const ClassDef def = {
        JUX_TV_FONT, "_N_Font", _F_Font, _C_Font, kNoParents, (uint16_t)sizeof(Jux_Font), 0};
    return def;
}

// Numbers without a case, 0 included, give "System", so the result is never null.
extern "C" const char *jux_font_face_(uint16_t face) {
    switch (face) {
    case 1: return "FixedSys";
    case 2:
    case 20: return "Tms Rmn";
    case 3:
    case 21: return "MS Sans Serif";
    case 22: return "Courier New";
    case 23: return "Symbol";
    default: return "System";
    }
}

static win::LOGFONT to_win(const Jux_logfont &l) {
    win::LOGFONT w = {};
    w.lfHeight = l.height;
    w.lfWidth = l.width;
    w.lfEscapement = l.escapement;
    w.lfOrientation = l.orientation;
    w.lfWeight = l.weight;
    w.lfItalic = l.italic;
    w.lfUnderline = l.underline;
    w.lfStrikeOut = l.strike_out;
    w.lfCharSet = l.char_set;
    w.lfOutPrecision = l.out_precision;
    w.lfClipPrecision = l.clip_precision;
    w.lfQuality = l.quality;
    w.lfPitchAndFamily = l.pitch_and_family;
    std::memcpy(w.lfFaceName, l.face, sizeof w.lfFaceName);
    return w;
}

// Makes the native font and measures it in the drawing port's DC.
static void make_native(Jux_Font *f) {
    // The logfont keeps the requested size while height and width take the measured one, so a
    // later copy is made from the request and not from the measurement.
    win::LOGFONT lf = to_win(f->logfont);
    f->native = win::CreateFontIndirect(&lf);
    if (!f->native) return;
    uint16_t dc = jux_get_main_dc_(0);
    bool own_dc = false;
    if (!dc) {
        dc = win::GetDC(0);
        own_dc = true;
    }
    if (!dc) return;
    // The previous font must go back before the DC is released or used again: GDI does not delete
    // a font that is still selected in a DC.
    uint16_t old = win::SelectObject(dc, f->native);
    win::TEXTMETRIC tm = {};
    if (win::GetTextMetrics(dc, &tm)) {
        f->height = tm.tmHeight;
        f->width = tm.tmAveCharWidth;
    }
    if (old) win::SelectObject(dc, old);
    // Only the screen DC fetched here is released; the one from jux_get_main_dc_ is merely
    // borrowed.
    if (own_dc) win::ReleaseDC(0, dc);
}

extern "C" Dat_hdl _N_Font(Dat_hdl hdl, Dat_hdl trash, uint16_t face, uint16_t style, int16_t height,
                           int16_t width, const Jux_logfont *logfont) {
    auto *f = construct<Jux_Font>(font_def(), hdl);
    if (!f) return 0;
    f->face = face;
    f->height = height;
    f->width = width;
    f->style = style;
    f->trash = trash;
    // The font is made for the drawing port's window.
    f->window = app() ? app()->current_window : 0;
    Jux_logfont &l = f->logfont;
    l.height = height;
    l.width = width;
    // The style is a set of bits: style 5 (1 + 4) gives weight 700 and underline, without italic.
    l.weight = (style & 1) ? 700 : 400;
    l.italic = (style & 2) ? 1 : 0;
    l.underline = (style & 4) ? 1 : 0;
    l.char_set = face == 23 ? 2 : 0;
    l.quality = 2;
    copy_text(l.face, jux_font_face_(face), JUX_FACE_SIZE - 1);
    // A given logfont replaces all the values derived above, but face and style in the record
    // still hold the arguments.
    if (logfont) l = *logfont;
    make_native(f);
    JUX_STEP("_N_Font", JuxIn(trash, hdl));
    return hdl;
}

extern "C" int16_t _F_Font(void *data) {
    if (!free_once(data)) return 1;
    auto *f = static_cast<Jux_Font *>(data);
    Dat_hdl me = self(f);
    Jux_Window *port_w = port();
    // The port moves to its first font while this one still exists, unless this one is that first
    // font.
    if (port_w && port_w->selected_font == me && port_w->fonts[0] != me) JuxSelectFont(port_w->fonts[0]);
    if (!f->native) return 1;
    // The native font leaves every DC of its window that still has it
    // selected, so that it can be deleted.
    if (Jux_Window *w = f->window && own_class(f->window) == JUX_TV_WINDOW ? window_rec(f->window, "_F_Font")
                                                                           : nullptr) {
        if (w->selected_font == me) w->selected_font = 0;
        for (uint16_t dc : {w->own_dc, jux_get_window_dc_(f->window, 1)}) {
            if (!dc) continue;
            // Selecting the stock font reveals what the DC held: another font is put back, while
            // this one stays replaced by the stock font.
            uint16_t prev = win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
            if (prev && prev != f->native) win::SelectObject(dc, prev);
        }
    }
    win::DeleteObject(f->native);
    f->native = 0;
    return 1;
}

extern "C" int16_t _C_Font(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    auto *f = static_cast<Jux_Font *>(data);
    // The copy needs a native font of its own, since _F_Font deletes the one in its record; a
    // shared handle would be deleted twice.
    f->native = 0;
    win::LOGFONT lf = to_win(f->logfont);
    f->native = win::CreateFontIndirect(&lf);
    return 1;
}

// ---------------------------------------------------------------------
// The window's list of tool bars.

static const Obj_typeval kToolBarLstParents[] = {JUX_TV_LST, (Obj_typeval)JUX_NOCLASS};
static const ClassDef &toolbarlst_def() {
    static const ClassDef def = {JUX_TV_TOOLBARLST,
                                 "_N_ToolBarLst",
                                 _F_ToolBarLst,
                                 _C_ToolBarLst,
                                 kToolBarLstParents,
                                 (uint16_t)sizeof(Jux_ToolBarLst),
                                 0};
    return def;
}

extern "C" Dat_hdl _N_ToolBarLst(Dat_hdl hdl, Dat_hdl window) {
    auto *t = construct<Jux_ToolBarLst>(toolbarlst_def(), hdl);
    if (!t) return 0;
    JUX_STEP("_N_ToolBarLst", t->lst = make_obj<Jux_Lst>("_N_ToolBarLst", _N_Lst));
    t->window = window;
    return hdl;
}

// The list owns its tool bars: they go with it.
extern "C" int16_t _F_ToolBarLst(void *data) {
    if (!free_once(data)) return 1;
    auto *t = static_cast<Jux_ToolBarLst *>(data);
    if (auto *l = JUX_PTR(Jux_Lst, t->lst, "_F_ToolBarLst", JUX_TV_LST)) {
        // Element 0 is taken until none is left: with bars A and B, A goes, B moves to the front
        // and goes, and the third pass reads 0 and stops.
        for (;;) {
            Dat_hdl bar = 0;
            JUX_STEP("_F_ToolBarLst", obj_elem_(l->list, 0, &bar));
            if (!bar) break;
            JUX_STEP("_F_ToolBarLst", jux_free_(bar));
            int16_t still = 0;
            JUX_STEP("_F_ToolBarLst", obj_objs_find_(l->list, bar, &still));
            // A bar still listed after its free must be removed here, or the next pass would fetch
            // the same handle again.
            if (still) JUX_STEP("_F_ToolBarLst", obj_objsdel_(l->list, bar));
        }
    }
    JUX_STEP("_F_ToolBarLst", jux_free_(t->lst));
    t->lst = 0;
    return 1;
}

extern "C" int16_t _C_ToolBarLst(Dat_hdl newhdl, Dat_hdl, void *data) {
    clone_prologue(newhdl, data);
    DBG_SETERR("_C_ToolBarLst", "not implemented!");
    return 0;
}

static int16_t toolbarlst_of(Jux_Window *w, Dat_hdl *out) {
    *out = w->toolbar_list;
    return 1;
}
namespace jux::op {
SingleOperation<Dat_hdl *> JuxGetToolBarLst("JuxGetToolBarLst", {JUX_TV_WINDOW}, JUX_SINGLE(toolbarlst_of));
}  // namespace jux::op

extern "C" int16_t JuxGetToolBarLst(Dat_hdl window, Dat_hdl *out) {
    // The qualified name picks the operation object; the bare name would be this function itself.
    auto &op = jux::op::JuxGetToolBarLst;
    return op(window, out);
}
