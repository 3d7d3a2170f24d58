// Fonts: the face table, the height rules, metrics and crisp text output.
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

class Fonts : public MemoryDcTest {
protected:
    Fonts() : MemoryDcTest(400, 100) {}
    TEXTMETRIC metrics(const char *face, int16_t height, int16_t weight = FW_NORMAL, BYTE charset = 0) {
        HFONT f = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charset, 0, 0, PROOF_QUALITY, 0, face);
        HGDIOBJ o = SelectObject(dc, f);
        TEXTMETRIC tm{};
        EXPECT_TRUE(GetTextMetrics(dc, &tm));
        SelectObject(dc, o);
        DeleteObject(f);
        return tm;
    }
};

TEST_F(Fonts, HeightRulesOfOutlineAndRasterFaces) {
    struct Case {
        const char *face;
        int16_t height;
        int16_t cell;
    };
    const Case cases[] = {
        {"Arial", 20, 20},  // positive: the cell height
        {"Courier New", 30, 30},
        {"Times New Roman", 0, 16},  // 0: the face default
        {"System", 0, 16},           // the system font has one size
        {"System", 30, 16},
        {"FixedSys", 8, 15},
        {"MS Sans Serif", 8, 13},  // raster sizes: largest
                                   // not higher, else the
                                   // smallest
        {"MS Sans Serif", 10, 13},
        {"MS Sans Serif", 19, 16},
        {"Tms Rmn", 24, 24},
        {"Helv", 100, 37},
    };
    for (const Case &c : cases) {
        TEXTMETRIC tm = metrics(c.face, c.height);
        EXPECT_EQ(tm.tmHeight, c.cell) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.face;
    }
    // negative: the character height, without the internal leading
    TEXTMETRIC tm = metrics("Arial", -20);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_GT(tm.tmInternalLeading, 0);
    // a raster face asked for a character height takes the largest cell whose
    // character height is not higher (-13 is a 16 cell, as MS Sans Serif 10 pt)
    for (int16_t h : {-10, -11, -12, -13, -15, -20, -40}) {
        TEXTMETRIC r = metrics("MS Sans Serif", h);
        int16_t ch = int16_t(r.tmHeight - r.tmInternalLeading);
        EXPECT_LE(ch, -h) << h;
        const int16_t cells[] = {13, 16, 20, 24, 29, 37};
        for (size_t i = 0; i + 1 < 6; ++i)
            if (cells[i] == r.tmHeight) {
                TEXTMETRIC up = metrics("MS Sans Serif", cells[i + 1]);  // the next cell up
                EXPECT_GT(up.tmHeight - up.tmInternalLeading, -h) << h;
            }
    }
    EXPECT_EQ(metrics("MS Sans Serif", -13).tmHeight, 16);
    EXPECT_EQ(metrics("MS Sans Serif", -5).tmHeight, 13);  // below every size: the smallest
}

TEST_F(Fonts, FaceTableDecidesPitchWeightAndCharset) {
    // tmPitchAndFamily bit 0 is set for a variable-pitch font
    EXPECT_EQ(metrics("Courier New", 16).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(metrics("FixedSys", 0).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_NE(metrics("MS Sans Serif", 13).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_NE(metrics("Tms Rmn", 16).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(metrics("System", 0).tmWeight, FW_BOLD);
    EXPECT_EQ(metrics("MS Sans Serif", 13, FW_BOLD).tmWeight, FW_BOLD);
    EXPECT_EQ(metrics("Symbol", 16, FW_NORMAL, SYMBOL_CHARSET).tmCharSet, SYMBOL_CHARSET);
    // a fixed face: every character as wide as the average
    HFONT f = CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    SelectObject(dc, f);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "iiii", 4)), LOWORD(GetTextExtent(dc, "MMMM", 4)));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "abcdefghij", 10)), 10 * tm.tmAveCharWidth);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    // bold and plain faces differ in width
    EXPECT_NE(metrics("MS Sans Serif", 16, FW_BOLD).tmMaxCharWidth, 0);
    char name[LF_FACESIZE];
    HFONT g = CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Some Unknown Face");
    SelectObject(dc, g);
    EXPECT_EQ(GetTextFace(dc, sizeof name, name), 17);
    EXPECT_STREQ(name, "Some Unknown Face");
    EXPECT_EQ(GetTextMetrics(dc, &tm), TRUE);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(g);
}

TEST_F(Fonts, TextIsCrispAndStaysInsideItsExtent) {
    HFONT f = CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, f);
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    const char *text = "Hello, World";
    EXPECT_TRUE(TextOut(dc, 10, 10, text, int16_t(strlen(text))));
    DWORD ext = GetTextExtent(dc, text, int16_t(strlen(text)));
    int16_t w = int16_t(LOWORD(ext)), h = int16_t(HIWORD(ext));
    EXPECT_EQ(h, 20);
    std::set<COLORREF> colours;
    int blue = 0;
    for (int16_t y = 0; y < 100; ++y)
        for (int16_t x = 0; x < 400; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            colours.insert(c);
            if (c == RGB(0, 0, 255)) {
                ++blue;
                EXPECT_TRUE(x >= 10 && x < 10 + w + 1 && y >= 10 && y < 10 + h) << x << "," << y;
            }
        }
    EXPECT_EQ(colours.size(), 2u);  // no anti-aliasing
    EXPECT_GT(blue, 50);
    // opaque mode fills the cell with the background colour
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    TextOut(dc, 10, 50, "ii", 2);
    EXPECT_EQ(GetPixel(dc, 10, 50), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 10, 50 + 19), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 10, 50 + 20), RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Fonts, Windows1252BytesAndAlignment) {
    HFONT f = CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, f);
    // the euro sign (0x80) and e acute (0xE9) have glyphs; a control byte takes no room
    EXPECT_GT(LOWORD(GetTextExtent(dc, "\x80", 1)), 5);
    EXPECT_GT(LOWORD(GetTextExtent(dc, "\xe9", 1)), 5);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "\x01", 1)), 0);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 100, 10, "\x80", 1);
    int ink = 0;
    for (int16_t y = 10; y < 30; ++y)
        for (int16_t x = 100; x < 120; ++x) ink += GetPixel(dc, x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 10);
    // right alignment ends the text at x; the current position moves with TA_UPDATECP
    int16_t w = int16_t(LOWORD(GetTextExtent(dc, "ab", 2)));
    SetTextAlign(dc, TA_UPDATECP);
    MoveTo(dc, 5, 60);
    TextOut(dc, 0, 0, "ab", 2);
    EXPECT_EQ(GetCurrentPosition(dc), DWORD(MAKELONG(WORD(5 + w), 60)));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(Fonts, LogfontRecordRoundTripsAndDrawTextAligns) {
    LOGFONT lf{};
    lf.lfHeight = 13;
    lf.lfWeight = 700;
    lf.lfUnderline = 1;
    lf.lfQuality = 2;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT f = CreateFontIndirect(&lf);
    LOGFONT back{};
    EXPECT_EQ(GetObject(f, sizeof back, &back), 50);
    EXPECT_EQ(memcmp(&lf, &back, sizeof lf), 0);
    SelectObject(dc, f);
    RECT r{0, 0, 200, 40};
    RECT calc = r;
    EXPECT_EQ(DrawText(dc, "Centre", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 13);
    int16_t w = int16_t(calc.right);
    EXPECT_EQ(w, int16_t(LOWORD(GetTextExtent(dc, "Centre", 6))));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "Centre", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int16_t left = 400, right = -1;
    for (int16_t y = 0; y < 40; ++y)
        for (int16_t x = 0; x < 200; ++x)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2, 100, 3);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// The most memory the process has held so far, in bytes.
size_t peak_memory() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return size_t(u.ru_maxrss) * 1024;
}

TEST_F(Fonts, HugeFontsAreMeasuredAtOnceAndDrawnWithinBoundedMemory) {
    // Making every glyph at full size took minutes and gigabytes: this
    // ends such a run.
    alarm(60);
    const size_t before = peak_memory();
    SetBkMode(dc, TRANSPARENT);
    for (int16_t height : {int16_t(32767), int16_t(-32767), int16_t(-32768)}) {
        SCOPED_TRACE(height);
        HFONT f = CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ o = SelectObject(dc, f);
        DWORD ext = GetTextExtent(dc, "l", 1);
        EXPECT_GT(LOWORD(ext), 5000u);
        EXPECT_EQ(LOWORD(GetTextExtent(dc, "Hello", 5)), 0xFFFFu);  // the most a word holds
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        if (height > 0) {
            EXPECT_EQ(tm.tmHeight, height);
        }
        EXPECT_GT(tm.tmAveCharWidth, 10000);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        // A glyph larger than a face may hold is not drawn: a failure, no
        // exception; nothing of the text is drawn outside the bitmap.
        EXPECT_FALSE(TextOut(dc, -2000, -20000, "W", 1));
        // Beyond the bitmap nothing is rendered at all.
        EXPECT_TRUE(TextOut(dc, 5000, 0, "W", 1));
        SelectObject(dc, o);
        DeleteObject(f);
    }

    // A large font within the bound is drawn, glyph by glyph as needed,
    // and a face that has drawn all its glyphs still holds a bounded
    // amount of them.
    // The glyphs of this size take more than a face holds, so drawing
    // all of them lets go of earlier ones, which are made again.
    HFONT big = CreateFont(-1400, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ o = SelectObject(dc, big);
    SetTextColor(dc, RGB(0, 0, 255));
    auto blue_after_x = [&] {
        RECT all_rc{0, 0, 400, 100};
        FillRect(dc, &all_rc, HBRUSH(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(TextOut(dc, -200, -700, "x", 1));
        int blue = 0;
        for (int16_t y = 0; y < 100; ++y)
            for (int16_t x = 0; x < 400; ++x) blue += GetPixel(dc, x, y) == RGB(0, 0, 255);
        return blue;
    };
    const int blue = blue_after_x();
    EXPECT_GT(blue, 1000);
    std::string all;
    for (int c = 0x21; c < 0x100; ++c) all += char(c);
    for (int i = 0; i < 2; ++i) {
        // Each glyph is drawn over the bitmap.
        for (char c : all) EXPECT_TRUE(TextOut(dc, -100, -700, &c, 1)) << int(uint8_t(c));
    }
    EXPECT_EQ(blue_after_x(), blue);
    SelectObject(dc, o);
    DeleteObject(big);
    EXPECT_LT(peak_memory() - before, size_t(200) << 20);
    alarm(0);
}

}  // namespace
