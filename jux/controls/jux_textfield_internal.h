// What the text fields share: the classes SmartEdit and Bounds, the coded
// text as pieces, and the measuring of text in a field's font.  Internal.
#pragma once

#include "jux_controls_internal.h"

#include <string>
#include <vector>

JUX_CLASS(Jux_SmartEdit, JUX_TV_SMARTEDIT, "SmartEdit");
JUX_CLASS(Jux_Bounds, JUX_TV_BOUNDS, "Bounds");

namespace jux::tf {

// The caret code and the end of a selection.
inline constexpr const char *kCaret = "%#cs=0";
inline constexpr const char *kSelEnd = "%#bc=00";

// The largest text the editing work area (the root's 65000-byte scratch)
// holds, with its terminating zero.
inline constexpr size_t kWorkArea = 65000;

// One token of a coded text: a run marker "%:", one plain character (line
// feeds included) or a code ("%#..." with its value, which ends at the
// next "%", line feed or the end; a "%" that starts no known piece is kept
// as a code of its own so that nothing is lost).
struct Tok {
    enum Kind : uint8_t { Marker, Char, Code } kind;
    char c = 0;        // Char
    std::string code;  // Code: the whole piece
    static Tok marker() { return {Marker, 0, {}}; }
    static Tok chr(char ch) { return {Char, ch, {}}; }
    static Tok of(std::string text) { return {Code, 0, std::move(text)}; }
    bool is(const char *text) const { return kind == Code && code == text; }
    bool printing() const { return kind == Char || (kind == Code && (code == "%#tab" || code == "%#perc")); }
    bool lf() const { return kind == Char && c == '\n'; }
};
using Toks = std::vector<Tok>;

Toks tokens(const char *text);
// The text of the tokens, every plain character that follows a code (or
// starts the text) behind a run marker, and then joined: one marker per
// run, no empty marker.
std::string text_of(const Toks &t);
// The text with every plain character but a line feed behind a marker of
// its own (the runs split).
std::string split_text(const Toks &t);

// The first caret code ("%#cs=" and its value), -1 when none.
bool is_caret(const Tok &k);
long find_caret(const Toks &t);
// Takes the selection codes out; sb and se are where the first start and
// the first end stood (-1 when none).
void strip_selection(Toks &t, long &sb, long &se);
// The coded form of a plain text (runs behind "%:", "%#tab", "%#perc").
std::string encode_plain(const std::string &plain);
// The plain text of coded tokens: characters, tabs and percent signs.
std::string plain_of(const Toks &t);

// The field's records; null after a report.
Jux_TextField *field_rec(Dat_hdl field);
Jux_TextFieldExt *ext_rec(const Jux_TextField *f);
// The field's coded text (its Text part's string).
int16_t field_text(const Jux_TextField *f, char **out);
// The font a field's text is drawn in (its Text's font, else the port's
// window font), 0 when none.
Dat_hdl field_font(const Jux_TextField *f);
// Width in pixels of n characters in a font (the port's DC).
int16_t text_width(Dat_hdl font, const char *s, size_t n);
int16_t font_height(Dat_hdl font);
// The selection's opening code: "%#bc=" and the highlight colour's handle.
std::string bgcolor_code();
// The selection of a text field: characters first .. last of its stored
// text (codes counted), none for last 0, the whole text for last < 0.
int16_t select_range(Dat_hdl field, int32_t first, int32_t last, bool redraw);
int16_t select_all_edit(Jux_EditField *e);
// The window of an object, 0 after a call-trace line.
using ::jux::window_of;

}  // namespace jux::tf
