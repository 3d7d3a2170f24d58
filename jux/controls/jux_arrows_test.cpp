// The spin buttons' arrow bitmaps registered at start-up: each a 17 x 17
// packed 4-bit DIB whose triangle points its way, pressed one pixel down
// and right, dimmed in dark gray with a white shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jux_window_testing.h"
#include "win/host.h"
#include "win/windows.h"

namespace {

using namespace win;
using jux::testing::WindowTest;

enum class Way { up, down, left, right };
// The order matters: the value of a state is its distance from the normal drawing's id, so 518
// (dimmed, 2) leads back to 516. Reordering these breaks that subtraction in the triangle test.
enum class State { normal, pressed, dimmed };
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kDark = 0x808080, kFace = 0xC0C0C0;

struct Arrow {
    WORD id;
    Way way;
    State state;
};
// Each direction holds three consecutive ids, normal first, then pressed, then dimmed, matching
// the values of State.
const Arrow kArrows[] = {
    {510, Way::up, State::normal},    {511, Way::up, State::pressed},    {512, Way::up, State::dimmed},
    {513, Way::left, State::normal},  {514, Way::left, State::pressed},  {515, Way::left, State::dimmed},
    {516, Way::down, State::normal},  {517, Way::down, State::pressed},  {518, Way::down, State::dimmed},
    {519, Way::right, State::normal}, {520, Way::right, State::pressed}, {521, Way::right, State::dimmed},
};

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The bitmap of a resource id, read back pixel by pixel (0xRRGGBB).
struct Picture {
    // A width of 0 means the bitmap could not be loaded. The pixels then stay 0, which equals
    // kBlack, so check the size before trusting a colour.
    int16_t width = 0, height = 0;
    uint32_t px[17][17] = {};
    uint32_t at(int x, int y) const { return px[y][x]; }
    // The pixels of a colour inside the face (the frame left out).
    Pixels face(uint32_t rgb) const {
        // 2 to 13 leaves out the frame at 0 and 16, the edge at 1 and the raised face's two-pixel
        // dark edge at 14 and 15, whose colours would otherwise be counted as part of the drawing.
        Pixels s;
        for (int y = 2; y <= 13; ++y)
            for (int x = 2; x <= 13; ++x)
                if (at(x, y) == rgb) s.insert({x, y});
        return s;
    }
};

Picture load(HINSTANCE inst, WORD id) {
    Picture p;
    HBITMAP bm = LoadBitmap(inst, MAKEINTRESOURCE(id));
    if (!bm) return p;
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    // The pixel array is fixed at 17 x 17, so a bitmap of another size reports only its width and
    // height.
    if (p.width == 17 && p.height == 17) {
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bm);
        for (int16_t y = 0; y < 17; ++y)
            for (int16_t x = 0; x < 17; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                // A COLORREF keeps red in its lowest byte; the channels are reordered here so that
                // pixels compare directly with the 0xRRGGBB constants.
                p.px[y][x] = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
            }
        // The bitmap has to leave the device context before DeleteObject, which fails on a bitmap
        // still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    DeleteObject(bm);
    return p;
}

Pixels shifted(const Pixels &s) {
    Pixels out;
    for (auto [x, y] : s) out.insert({x + 1, y + 1});
    return out;
}

// The triangle's pixel counts along the way it points, line by line from
// the tip: 1, 3, 5, ... rising by 2 on consecutive lines.
void expect_points(const Pixels &tri, Way way, const char *what) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(tri.empty()) << what;
    bool vertical = way == Way::up || way == Way::down;
    int counts[17] = {};
    // Up and down triangles are counted by row, left and right ones by column.
    for (auto [x, y] : tri) ++counts[vertical ? y : x];
    std::vector<int> lines;
    for (int i = 0; i < 17; ++i)
        if (counts[i]) lines.push_back(counts[i]);
    // Down and right have their tip at the highest coordinate, so counts read as 5, 3, 1 are
    // turned into 1, 3, 5.
    if (way == Way::down || way == Way::right) std::reverse(lines.begin(), lines.end());
    ASSERT_GE(lines.size(), 3u) << what;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], int(2 * i + 1)) << what << " line " << i;
    // lines of the triangle follow each other without a gap
    int first = -1, last = -1;
    for (int i = 0; i < 17; ++i)
        if (counts[i]) {
            if (first < 0) first = i;
            last = i;
        }
    EXPECT_EQ(last - first + 1, int(lines.size())) << what;
}

class ArrowBitmaps : public WindowTest {};

TEST_F(ArrowBitmaps, EachIdIsAPacked4BitDibOf17By17) {
    for (const Arrow &a : kArrows) {
        HRSRC r = FindResource(1, MAKEINTRESOURCE(a.id), RT_BITMAP);
        ASSERT_NE(r, 0) << a.id;
        HGLOBAL g = LoadResource(1, r);
        const auto *bi = static_cast<const BITMAPINFOHEADER *>(LockResource(g));
        ASSERT_NE(bi, nullptr) << a.id;
        EXPECT_EQ(bi->biWidth, 17) << a.id;
        EXPECT_EQ(bi->biHeight, 17) << a.id;
        EXPECT_EQ(bi->biBitCount, 4) << a.id;
        // A 40-byte header, 4 bytes per palette entry, then 17 rows of 12 bytes: 17 pixels of 4
        // bits are 68 bits, padded to 96. With 16 colours that is 40 + 64 + 204 = 308.
        EXPECT_EQ(SizeofResource(1, r), 40u + bi->biClrUsed * 4 + 17 * 12) << a.id;
        UnlockResource(g);
        FreeResource(g);
        Picture p = load(1, a.id);
        EXPECT_EQ(p.width, 17) << a.id;
        EXPECT_EQ(p.height, 17) << a.id;
    }
}

TEST_F(ArrowBitmaps, TrianglesPointTheirWayPressedMovesDownRightDimmedIsGrayWithAWhiteShadow) {
    for (const Arrow &a : kArrows) {
        std::string what = std::to_string(a.id);
        Picture p = load(1, a.id);
        ASSERT_EQ(p.width, 17) << what;
        // the normal drawing of the same direction
        Picture n = load(1, WORD(a.id - WORD(a.state)));
        // The normal drawing's triangle is the yardstick for all three states.
        Pixels tri = n.face(kBlack);
        expect_points(tri, a.way, what.c_str());
        // a black frame round a raised or a sunken face
        EXPECT_EQ(p.at(0, 0), kBlack) << what;
        EXPECT_EQ(p.at(16, 16), kBlack) << what;
        switch (a.state) {
        case State::normal:
            EXPECT_EQ(p.at(1, 1), kWhite) << what;
            EXPECT_EQ(p.at(15, 15), kDark) << what;
            EXPECT_EQ(p.at(14, 14), kDark) << what;
            // The face area is 12 x 12 = 144 pixels, so any third colour in it makes the sum fall
            // short.
            EXPECT_EQ(p.face(kBlack).size() + p.face(kFace).size(), 144u) << what << ": face and triangle only";
            break;
        case State::pressed:
            EXPECT_EQ(p.at(1, 1), kDark) << what;
            EXPECT_EQ(p.at(15, 15), kFace) << what;
            // This also requires the moved triangle to stay within 13, since face() sees nothing
            // beyond.
            EXPECT_EQ(p.face(kBlack), shifted(tri)) << what;
            break;
        case State::dimmed: {
            EXPECT_EQ(p.at(1, 1), kWhite) << what;
            EXPECT_EQ(p.at(15, 15), kDark) << what;
            EXPECT_TRUE(p.face(kBlack).empty()) << what;
            EXPECT_EQ(p.face(kDark), tri) << what;
            Pixels shadow;
            // The triangle covers its own shadow: if the tip is (8, 5) and the next row spans 7 to
            // 9, the tip's shadow at (9, 6) stays dark gray. Only shifted pixels outside the
            // triangle are white.
            for (auto xy : shifted(tri))
                if (!tri.count(xy)) shadow.insert(xy);
            EXPECT_EQ(p.face(kWhite), shadow) << what;
            break;
        }
        }
    }
}

TEST_F(ArrowBitmaps, TheProgramsOwnBitmapOfAnIdIsKept) {
    const char *const rows[] = {"#.", ".#"};
    const host::ArtColor colours[] = {{'.', 0xFFFFFF}, {'#', 0x0000FF}};
    const host::PixelArt own = {2, 2, 4, colours, 2, rows};
    const host::ResourceDef def = {RT_BITMAP, MAKEINTRESOURCE(517), &own, nullptr, 0};
    // This must come before the start-up call, which adds only the ids that the instance cannot
    // already find.
    ASSERT_EQ(host::add_resources(9, &def, 1), 1);
    ASSERT_EQ(jux_init_system_("JuxArrowTest", 9, 0, "", SW_SHOWNORMAL), 1);
    // The width alone tells the two apart: 2 for the program's bitmap, 17 for the library's.
    EXPECT_EQ(load(9, 517).width, 2);
    // The neighbouring ids are still filled in, because presence is decided id by id and not for
    // the whole set.
    EXPECT_EQ(load(9, 516).width, 17);
    EXPECT_EQ(load(9, 518).width, 17);
    EXPECT_EQ(load(1, 517).width, 17) << "another instance has the library's";
}

}  // namespace
