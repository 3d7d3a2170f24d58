// Fonts: the faces the programs name are mapped to the DejaVu faces and
// rendered by FreeType without anti-aliasing, so text is crisp and pixel
// tests are exact.  Text is 8-bit; bytes 0x80 to 0xFF are Windows-1252.
//
// Face table (names compared without case):
//
//   name                                   DejaVu face   kind
//   "System"                               Sans Bold     raster, cell 16 only
//   "FixedSys", "Terminal"                 Sans Mono     raster, cell 15 only
//   "Tms Rmn", "MS Serif", "Roman"         Serif         raster
//   "Times New Roman"                      Serif         outline
//   "MS Sans Serif", "Helv", "Symbol"      Sans          raster
//   "Arial", "MS Shell Dlg"                Sans          outline
//   "Courier"                              Sans Mono     raster
//   "Courier New"                          Sans Mono     outline
//   any other name                         by pitch and family: fixed pitch
//                                          or FF_MODERN Mono, FF_ROMAN
//                                          Serif, else Sans; outline
//
// Weight 600 and above takes the bold face (the System face is always
// bold), italic the oblique or italic face.
//
// Heights: a positive lfHeight is the cell height (ascent + descent), a
// negative one the character height (the em, without internal leading),
// 0 the face default, a cell of 16.  Raster faces come in the cell heights
// 13, 16, 20, 24, 29 and 37 as the original's screen fonts did: a request
// takes the largest that is not higher, or 13 when all are (a character
// height is compared with the character height each cell gets).  The glyphs are
// the largest DejaVu size whose ascent plus descent fits the cell; the
// descent takes up what is left, so the cell is exactly the height asked.
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <strings.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "internal.h"

namespace win::detail {

namespace {

FT_Library g_ft = nullptr;
std::map<std::string, std::unique_ptr<FontFace>> g_faces;
std::map<std::string, std::string> g_files;

enum Family { sans, serif, mono };
struct FaceRule {
    const char *name;
    Family family;
    bool raster;
    int16_t only_cell;  // raster faces with a single size
    bool bold;
};
const FaceRule kRules[] = {
    {"System", sans, true, 16, true},
    {"FixedSys", mono, true, 15, false},
    {"Terminal", mono, true, 15, false},
    {"Tms Rmn", serif, true, 0, false},
    {"MS Serif", serif, true, 0, false},
    {"Roman", serif, true, 0, false},
    {"Times New Roman", serif, false, 0, false},
    {"MS Sans Serif", sans, true, 0, false},
    {"Helv", sans, true, 0, false},
    {"Symbol", sans, true, 0, false},
    {"Arial", sans, false, 0, false},
    {"MS Shell Dlg", sans, false, 0, false},
    {"Courier", mono, true, 0, false},
    {"Courier New", mono, false, 0, false},
};
const int16_t kRasterCells[] = {13, 16, 20, 24, 29, 37};

const uint16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t unicode_of(uint8_t ch) { return (ch >= 0x80 && ch < 0xA0) ? kCp1252[ch - 0x80] : ch; }

const char *kFallbackDir = "/usr/share/fonts/truetype/dejavu/";

std::string face_file(Family fam, bool bold, bool italic) {
    std::string key = std::to_string(int(fam)) + (bold ? "b" : "") + (italic ? "i" : "");
    auto it = g_files.find(key);
    if (it != g_files.end()) return it->second;
    const char *family = fam == serif ? "DejaVu Serif" : fam == mono ? "DejaVu Sans Mono" : "DejaVu Sans";
    std::string file;
    // The DejaVu files where Debian puts them; fontconfig finds them
    // elsewhere (its start-up costs a third of a second, so only then).
    static const char *names[3][4] = {
        {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
        {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
        {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
         "DejaVuSansMono-BoldOblique.ttf"}};
    std::string fixed = std::string(kFallbackDir) + names[fam][(bold ? 1 : 0) + (italic ? 2 : 0)];
    if (FILE *f = fopen(fixed.c_str(), "rb")) {
        fclose(f);
        file = fixed;
    } else if (FcInit()) {
        FcPattern *pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
        FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern *m = FcFontMatch(nullptr, pat, &res);
        if (m) {
            FcChar8 *f = nullptr, *fam2 = nullptr;
            if (FcPatternGetString(m, FC_FAMILY, 0, &fam2) == FcResultMatch && fam2 &&
                strcasecmp(reinterpret_cast<char *>(fam2), family) == 0 &&
                FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && f)
                file = reinterpret_cast<char *>(f);
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    if (file.empty()) file = fixed;
    g_files[key] = file;
    return file;
}

// The size from which the search for a cell's glyph size starts: no
// size above it fits (ascent plus descent is at least the scaled height
// of the face), so a cell of 32767 needs a few steps, not thousands.
int32_t first_size(FT_Face f, int32_t cell) {
    int32_t units = int32_t(f->ascender) - int32_t(f->descender);
    if (units <= 0 || f->units_per_EM == 0) return cell;
    int64_t px = int64_t(cell) * f->units_per_EM / units + 2;
    return int32_t(std::min<int64_t>(px, cell));
}

int32_t metric_height(FT_Face f, int32_t px, int32_t &asc, int32_t &desc) {
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(px));
    asc = int32_t((f->size->metrics.ascender + 63) >> 6);
    desc = int32_t((-f->size->metrics.descender + 63) >> 6);
    return asc + desc;
}

}  // namespace

// The character height (pixel size of the glyphs) that a raster cell of
// this face file gets: the largest size whose ascent plus descent fits.
static int32_t raster_char_height(const std::string &file, int32_t cell) {
    static std::map<std::string, int32_t> known;
    std::string key = file + "|" + std::to_string(cell);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0) g_ft = nullptr;
    FT_Face face = nullptr;
    int32_t px = cell;
    if (g_ft && FT_New_Face(g_ft, file.c_str(), 0, &face) == 0) {
        int32_t asc = 0, desc = 0;
        for (; px > 3; --px)
            if (metric_height(face, px, asc, desc) <= cell) break;
        FT_Done_Face(face);
    }
    return known[key] = px;
}

FontFace *font_face(Font *font) {
    if (!font) return nullptr;
    if (font->face) return font->face;
    const LOGFONT &lf = font->lf;
    char name[LF_FACESIZE + 1] = {};
    memcpy(name, lf.lfFaceName, LF_FACESIZE);
    const FaceRule *rule = nullptr;
    for (const FaceRule &r : kRules)
        if (strcasecmp(r.name, name) == 0) {
            rule = &r;
            break;
        }
    Family fam = sans;
    bool raster = false;
    int16_t only = 0;
    bool bold = lf.lfWeight >= 600;
    if (rule) {
        fam = rule->family;
        raster = rule->raster;
        only = rule->only_cell;
        if (rule->bold) bold = true;
    } else {
        BYTE pitch = lf.lfPitchAndFamily & 0x03, family = lf.lfPitchAndFamily & 0xF0;
        fam = (pitch == FIXED_PITCH || family == FF_MODERN) ? mono : family == FF_ROMAN ? serif : sans;
    }
    bool italic = lf.lfItalic != 0;
    // the height rule
    int32_t cell = 0, em = 0;
    if (lf.lfHeight > 0)
        cell = lf.lfHeight;
    else if (lf.lfHeight < 0)
        em = -int32_t(lf.lfHeight);
    else
        cell = 16;
    std::string file = face_file(fam, bold, italic);
    if (raster) {
        int32_t pick = kRasterCells[0];
        for (int16_t c : kRasterCells)
            if (em ? raster_char_height(file, c) <= em : c <= cell) pick = c;
        cell = only ? only : pick;
        em = 0;
    }
    std::string key = file + "|" + std::to_string(cell) + "|" + std::to_string(em) + "|" +
                      std::to_string(lf.lfUnderline ? 1 : 0) + std::to_string(lf.lfStrikeOut ? 1 : 0) + "|" +
                      std::to_string(lf.lfCharSet) + "|" + std::to_string(lf.lfWeight);
    auto it = g_faces.find(key);
    if (it != g_faces.end()) return font->face = it->second.get();

    auto ff = std::make_unique<FontFace>();
    ff->file = file;
    ff->mapped = name;
    ff->weight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
    ff->italic = italic;
    ff->underline = lf.lfUnderline != 0;
    ff->strike = lf.lfStrikeOut != 0;
    ff->fixed = fam == mono;
    ff->charset = lf.lfCharSet;
    FT_Face face = nullptr;
    if (!g_ft && FT_Init_FreeType(&g_ft) != 0) g_ft = nullptr;
    if (g_ft && FT_New_Face(g_ft, file.c_str(), 0, &face) != 0) face = nullptr;
    ff->ft_face = face;
    if (face) {
        int32_t asc = 0, desc = 0;
        if (em) {
            ff->pixel_size = em;
            metric_height(face, em, asc, desc);
            ff->ascent = asc;
            ff->descent = desc;
        } else {
            int32_t px = first_size(face, cell);
            for (; px > 3; --px)
                if (metric_height(face, px, asc, desc) <= cell) break;
            metric_height(face, px, asc, desc);
            ff->pixel_size = px;
            ff->ascent = asc;
            ff->descent = cell - asc;
        }
        ff->height = ff->ascent + ff->descent;
        ff->internal_leading = std::max<int32_t>(0, ff->height - ff->pixel_size);
    } else {
        // no font file: fixed 8-pixel boxes keep layout and tests going
        ff->height = cell ? cell : em;
        ff->ascent = ff->height * 4 / 5;
        ff->descent = ff->height - ff->ascent;
        dbg("font file missing: %s", file.c_str());
    }
    // Measured only: the bitmaps are made when the glyphs are drawn.
    const Glyph &x = glyph(ff.get(), 'x');
    ff->ave_width = x.advance;
    int32_t mx = 0;
    for (int c = 0x20; c < 0x100; ++c) mx = std::max(mx, glyph(ff.get(), uint8_t(c)).advance);
    ff->max_width = mx;
    FontFace *raw = ff.get();
    g_faces[key] = std::move(ff);
    return font->face = raw;
}

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// Loads the outline of a glyph at the face's size; false when it has none.
bool load_outline(FontFace *ff, uint8_t ch) {
    FT_Face face = static_cast<FT_Face>(ff->ft_face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(ff->pixel_size));
    FT_UInt gi = FT_Get_Char_Index(face, unicode_of(ch));
    if (gi == 0) gi = FT_Get_Char_Index(face, '?');
    return FT_Load_Glyph(face, gi, kLoadFlags) == 0;
}

// Lets go of every bitmap of the face.
void drop_bits(FontFace *ff) {
    for (Glyph &g : ff->glyphs) {
        g.bits.reset();
        g.rendered = false;
    }
    ff->bits_bytes = 0;
}

}  // namespace

const Glyph &glyph(FontFace *ff, uint8_t ch) {
    Glyph &g = ff->glyphs[ch];
    if (ff->have[ch]) return g;
    ff->have[ch] = true;
    if (!ff->ft_face) {
        g.advance = ch < 0x20 ? 0 : std::max<int32_t>(1, ff->height / 2);
        return g;
    }
    if (ch < 0x20) {  // control characters take no room
        g.advance = 0;
        return g;
    }
    if (load_outline(ff, ch)) {
        FT_GlyphSlot s = static_cast<FT_Face>(ff->ft_face)->glyph;
        g.advance = int32_t((s->advance.x + 32) >> 6);
        // Where its bitmap will lie, from the outline (the bitmap, once
        // made, gives the exact box).
        if (s->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&s->outline, &box);
            g.left = int32_t(box.xMin >> 6);
            g.top = int32_t((box.yMax + 63) >> 6);
            g.w = int32_t(((box.xMax + 63) >> 6) - (box.xMin >> 6));
            g.h = int32_t(g.top - (box.yMin >> 6));
        }
    }
    return g;
}

const Glyph *glyph_bits(FontFace *ff, uint8_t ch) {
    glyph(ff, ch);
    Glyph &g = ff->glyphs[ch];
    if (g.rendered) return &g;
    if (g.too_large) return nullptr;
    if (!ff->ft_face || ch < 0x20 || !load_outline(ff, ch)) {
        g.rendered = true;
        return &g;
    }
    FT_GlyphSlot s = static_cast<FT_Face>(ff->ft_face)->glyph;
    // The size of the bitmap before FreeType makes it: a glyph of a huge
    // font is refused instead of rendered.
    size_t need = 0;
    if (s->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&s->outline, &box);
        uint64_t w = uint64_t((box.xMax + 63) >> 6) - uint64_t(box.xMin >> 6) + 1;
        uint64_t h = uint64_t((box.yMax + 63) >> 6) - uint64_t(box.yMin >> 6) + 1;
        need = size_t(std::min<uint64_t>(((w + 7) / 8) * h, uint64_t(SIZE_MAX / 2)));
    }
    if (need > kFaceBitsBudget) {
        g.too_large = true;
        return nullptr;
    }
    if (FT_Render_Glyph(s, FT_RENDER_MODE_MONO) != 0) {
        g.rendered = true;
        return &g;
    }
    int32_t w = int32_t(s->bitmap.width), h = int32_t(s->bitmap.rows);
    int32_t pitch = (w + 7) / 8;
    size_t bytes = size_t(pitch) * size_t(h);
    if (bytes > kFaceBitsBudget) {
        g.too_large = true;
        return nullptr;
    }
    if (ff->bits_bytes + bytes > kFaceBitsBudget) drop_bits(ff);
    std::unique_ptr<uint8_t[]> bits;
    if (bytes) {
        bits.reset(new (std::nothrow) uint8_t[bytes]());
        if (!bits) return nullptr;  // no memory: not drawn, asked again next time
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t *row = s->bitmap.buffer + y * s->bitmap.pitch;
        uint8_t *out = bits.get() + size_t(y) * size_t(pitch);
        if (s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            memcpy(out, row, size_t(pitch));
        } else {
            for (int32_t x = 0; x < w; ++x)
                if (row[x] >= 128) out[x >> 3] = uint8_t(out[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.w = w;
    g.h = h;
    g.pitch = pitch;
    g.bits = std::move(bits);
    g.rendered = true;
    ff->bits_bytes += bytes;
    return &g;
}

int32_t text_width(FontFace *ff, const char *s, int32_t n) {
    int32_t w = 0;
    for (int32_t i = 0; i < n; ++i) w += glyph(ff, uint8_t(s[i])).advance;
    return w;
}

static void glyph_px(const Target &t, const Glyph &g, int32_t gx, int32_t gy, uint32_t px) {
    if (g.w == 0 || g.h == 0 || !g.bits) return;
    each_visible_piece(t, R{gx, gy, gx + g.w, gy + g.h}, [&](const R &c) {
        for (int32_t y = c.t; y < c.b; ++y) {
            const uint8_t *bits = g.bits.get() + size_t(y - gy) * size_t(g.pitch);
            uint32_t *row = t.surf.px + size_t(y) * size_t(t.surf.w);
            for (int32_t x = c.l; x < c.r; ++x) {
                int32_t b = x - gx;
                if (bits[b >> 3] & (0x80 >> (b & 7))) row[x] = px;
            }
        }
    });
}

bool text_px(const Target &t, FontFace *ff, int32_t x, int32_t y, const char *s, int32_t n, uint32_t px) {
    int32_t base = y + ff->ascent;
    int32_t pen = x;
    bool all = true;
    R surf{0, 0, t.surf.w, t.surf.h};
    for (int32_t i = 0; i < n; ++i) {
        const Glyph &m = glyph(ff, uint8_t(s[i]));
        // A glyph whose box lies wholly outside the surface is not
        // rendered: its advance is all that counts.
        int64_t gl = int64_t(pen) + m.left - 1, gt = int64_t(base) - m.top - 1;
        bool outside = gl >= surf.r || gl + m.w + 2 <= 0 || gt >= surf.b || gt + m.h + 2 <= 0;
        if (!outside) {
            const Glyph *g = glyph_bits(ff, uint8_t(s[i]));
            if (g)
                glyph_px(t, *g, pen + g->left, base - g->top, px);
            else
                all = false;
        }
        pen += m.advance;
    }
    if (ff->underline) fill_px(t, R{x, base + 1, pen, base + 2}, px);
    if (ff->strike) {
        int32_t sy = base - ff->ascent / 3;
        fill_px(t, R{x, sy, pen, sy + 1}, px);
    }
    return all;
}

void fonts_shutdown() {
    for (auto &kv : g_faces)
        if (kv.second->ft_face) FT_Done_Face(static_cast<FT_Face>(kv.second->ft_face));
    g_faces.clear();
    if (g_ft) FT_Done_FreeType(g_ft);
    g_ft = nullptr;
}

}  // namespace win::detail

namespace win {
using namespace detail;

HFONT CreateFontIndirect(const LOGFONT *lf) {
    ensure_started();
    if (!lf) return 0;
    auto *f = new Font();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return alloc_handle(f);
}

HFONT CreateFont(int16_t height, int16_t width, int16_t esc, int16_t orient, int16_t weight, BYTE italic,
                 BYTE underline, BYTE strike, BYTE charset, BYTE outp, BYTE clipp, BYTE quality, BYTE pitch,
                 LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = esc;
    lf.lfOrientation = orient;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = outp;
    lf.lfClipPrecision = clipp;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitch;
    if (face) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

static FontFace *dc_face(DC *dc) {
    Font *f = get<Font>(dc->s.font);
    if (!f) f = stock_system_font();
    return font_face(f);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC *tm) {
    DC *dc = get<DC>(hdc);
    if (!dc || !tm) return FALSE;
    FontFace *ff = dc_face(dc);
    if (!ff) return FALSE;
    memset(tm, 0, sizeof *tm);
    // The 16-bit fields of a huge font hold as much as they can.
    auto clamp16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
    tm->tmHeight = clamp16(ff->height);
    tm->tmAscent = clamp16(ff->ascent);
    tm->tmDescent = clamp16(ff->descent);
    tm->tmInternalLeading = clamp16(ff->internal_leading);
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = clamp16(ff->ave_width);
    tm->tmMaxCharWidth = clamp16(ff->max_width);
    tm->tmWeight = ff->weight;
    tm->tmItalic = ff->italic;
    tm->tmUnderlined = ff->underline;
    tm->tmStruckOut = ff->strike;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x80;
    tm->tmBreakChar = 0x20;
    // the bit is set for a variable-pitch font, as on the original
    tm->tmPitchAndFamily = BYTE((ff->fixed ? FF_MODERN : FF_SWISS) | (ff->fixed ? 0 : TMPF_FIXED_PITCH));
    tm->tmCharSet = ff->charset;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

int16_t GetTextFace(HDC hdc, int16_t size, LPSTR face) {
    DC *dc = get<DC>(hdc);
    if (!dc || !face || size <= 0) return 0;
    Font *f = get<Font>(dc->s.font);
    if (!f) return 0;
    size_t n = strnlen(f->lf.lfFaceName, LF_FACESIZE);
    n = std::min<size_t>(n, size_t(size - 1));
    memcpy(face, f->lf.lfFaceName, n);
    face[n] = 0;
    return int16_t(n);
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t n) {
    DC *dc = get<DC>(hdc);
    if (!dc || (!text && n > 0)) return 0;
    FontFace *ff = dc_face(dc);
    if (!ff) return 0;
    if (n < 0) n = 0;
    // A width beyond 16 bits is the most the word holds, not a wrapped one.
    int32_t w = std::min<int32_t>(text_width(ff, text, n), 0xFFFF);
    return DWORD(MAKELONG(WORD(w), WORD(std::min<int32_t>(ff->height, 0xFFFF))));
}

static BOOL text_out(HDC hdc, int16_t x, int16_t y, UINT opts, const RECT *rc, LPCSTR s, int32_t n,
                     const int16_t *dx) {
    Target t;
    DC *dc = get<DC>(hdc);
    if (!dc || !dc_target(dc, t)) return FALSE;
    if (!s && n > 0) return FALSE;
    if (n < 0) n = 0;
    FontFace *ff = dc_face(dc);
    if (!ff) return FALSE;
    int32_t w = 0;
    if (dx)
        for (int32_t i = 0; i < n; ++i) w += dx[i];
    else
        w = text_width(ff, s, n);
    int32_t lx = x, ly = y;
    UINT al = dc->s.align;
    if (al & TA_UPDATECP) {
        lx = dc->s.cur.x;
        ly = dc->s.cur.y;
    }
    if ((al & TA_CENTER) == TA_CENTER)
        lx -= w / 2;
    else if (al & TA_RIGHT)
        lx -= w;
    if ((al & TA_BASELINE) == TA_BASELINE)
        ly -= ff->ascent;
    else if (al & TA_BOTTOM)
        ly -= ff->height;
    if (al & TA_UPDATECP) {
        int32_t nx = ((al & TA_CENTER) == TA_CENTER) ? dc->s.cur.x : (al & TA_RIGHT) ? lx : lx + w;
        dc->s.cur.x = int16_t(nx);
    }
    Rgn clipped;
    Target tt = t;
    if (rc && (opts & ETO_CLIPPED)) {
        clipped = t.clip->inter(from_rect(*rc).offset(t.ox, t.oy));
        tt.clip = &clipped;
    }
    if (rc && (opts & ETO_OPAQUE)) fill_px(t, from_rect(*rc).offset(t.ox, t.oy), resolve_color(dc, dc->s.bk));
    int32_t sx = lx + t.ox, sy = ly + t.oy;
    if (dc->s.bkmode == OPAQUE) fill_px(tt, R{sx, sy, sx + w, sy + ff->height}, resolve_color(dc, dc->s.bk));
    uint32_t col = resolve_color(dc, dc->s.text);
    // FALSE when a glyph is larger than its face may hold in memory.
    bool drawn = true;
    if (!dx) {
        drawn = text_px(tt, ff, sx, sy, s, n, col);
    } else {
        int32_t pen = sx;
        for (int32_t i = 0; i < n; ++i) {
            drawn = text_px(tt, ff, pen, sy, s + i, 1, col) && drawn;
            pen += dx[i];
        }
    }
    return drawn ? TRUE : FALSE;
}

BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR s, int16_t n) {
    return text_out(hdc, x, y, 0, nullptr, s, n, nullptr);
}

BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT opts, const RECT *rc, LPCSTR s, UINT n, const int16_t *dx) {
    return text_out(hdc, x, y, opts, rc, s, int32_t(std::min<UINT>(n, 0x7FFF)), dx);
}

// DrawText: single lines or lines broken at line ends (and at spaces with
// DT_WORDBREAK), aligned in the rectangle; "&" marks the next character as
// a mnemonic (underlined) unless DT_NOPREFIX.  Returns the text height.
int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT *rc, UINT fmt) {
    DC *dc = get<DC>(hdc);
    if (!dc || !text || !rc) return 0;
    FontFace *ff = dc_face(dc);
    if (!ff) return 0;
    std::string s = count < 0 ? std::string(text) : std::string(text, strnlen(text, size_t(count)));
    if (fmt & DT_EXPANDTABS) {
        std::string o;
        for (char c : s)
            if (c == '\t')
                o += "        ";
            else
                o += c;
        s = o;
    }
    struct Line {
        std::string text;
        int32_t ul = -1;
    };
    std::vector<Line> lines;
    int32_t maxw = rc->right - rc->left;
    auto strip = [&](const std::string &in) {
        Line l;
        if (fmt & DT_NOPREFIX) {
            l.text = in;
            return l;
        }
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '&' && i + 1 < in.size()) {
                ++i;
                if (in[i] != '&') l.ul = int32_t(l.text.size());
            }
            l.text += in[i];
        }
        return l;
    };
    std::vector<std::string> raw;
    if (fmt & DT_SINGLELINE)
        raw.push_back(s);
    else {
        size_t st = 0;
        for (size_t i = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == '\n') {
                std::string part = s.substr(st, i - st);
                if (!part.empty() && part.back() == '\r') part.pop_back();
                raw.push_back(part);
                st = i + 1;
            }
    }
    for (const std::string &r : raw) {
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE)) {
            lines.push_back(strip(r));
            continue;
        }
        std::string cur;
        size_t i = 0;
        while (i < r.size()) {
            size_t j = r.find(' ', i);
            std::string word = r.substr(i, j == std::string::npos ? std::string::npos : j - i);
            std::string cand = cur.empty() ? word : cur + " " + word;
            Line lc = strip(cand);
            if (!cur.empty() && text_width(ff, lc.text.data(), int32_t(lc.text.size())) > maxw) {
                lines.push_back(strip(cur));
                cur = word;
            } else {
                cur = cand;
            }
            if (j == std::string::npos) break;
            i = j + 1;
        }
        lines.push_back(strip(cur));
    }
    int32_t lh = ff->height;
    int32_t total = lh * int32_t(lines.size());
    if (fmt & DT_CALCRECT) {
        int32_t w = 0;
        for (const Line &l : lines) w = std::max(w, text_width(ff, l.text.data(), int32_t(l.text.size())));
        rc->right = int16_t(rc->left + w);
        rc->bottom = int16_t(rc->top + total);
        return int16_t(total);
    }
    int32_t y = rc->top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER)
            y = rc->top + ((rc->bottom - rc->top) - lh) / 2;
        else if (fmt & DT_BOTTOM)
            y = rc->bottom - lh;
    }
    UINT oldAlign = dc->s.align;
    dc->s.align = TA_LEFT | TA_TOP;
    for (const Line &l : lines) {
        int32_t w = text_width(ff, l.text.data(), int32_t(l.text.size()));
        int32_t x = rc->left;
        if (fmt & DT_CENTER)
            x = rc->left + (maxw - w) / 2;
        else if (fmt & DT_RIGHT)
            x = rc->right - w;
        text_out(hdc, int16_t(x), int16_t(y), (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED, rc, l.text.data(),
                 int32_t(l.text.size()), nullptr);
        if (l.ul >= 0) {
            Target t;
            if (dc_target(dc, t)) {
                int32_t ux = x + text_width(ff, l.text.data(), l.ul) + t.ox;
                int32_t uw = glyph(ff, uint8_t(l.text[size_t(l.ul)])).advance;
                int32_t uy = y + ff->ascent + 1 + t.oy;
                fill_px(t, R{ux, uy, ux + uw, uy + 1}, resolve_color(dc, dc->s.text));
            }
        }
        y += lh;
    }
    dc->s.align = oldAlign;
    return int16_t(total);
}

}  // namespace win
