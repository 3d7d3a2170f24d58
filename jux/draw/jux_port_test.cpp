// The drawing port: colours and pens, dimmed drawing, the device context,
// palettes, the preset colours and the colour scheme; clipping by pixels.
#include "jux_window_testing.h"

using namespace jux::testing;

class Port : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = make_window("ID-Main");
        pump();
        ASSERT_EQ(JuxSetHwnd(app_, rec(w_)->hwnd), 1);
    }
    // Fills a rectangle of the port in a Color.
    void fill(Dat_hdl colour, Jux_bounds b) {
        JuxSetFgColor(colour);
        JuxPaintRect(&b);
    }
    Dat_hdl w_ = 0;
};

// Slot 5 is half the button-shadow red (128) in all three components;
// slot 3 draws its pen in 200 but fills with the stock light-gray brush.
TEST_F(Port, PresetColoursAndTheirBrushes) {
    auto val = [&](int slot) { return static_cast<Jux_Color *>(dat__tmp(preset(slot)))->val; };
    EXPECT_EQ(val(5).red, 64);
    EXPECT_EQ(val(5).green, 64);
    EXPECT_EQ(val(5).blue, 64);
    EXPECT_EQ(val(3).red, 200);
    JuxSetFgLGray();
    EXPECT_EQ(rec(w_)->run.pen_colour, win::RGB(200, 200, 200));
    Jux_bounds b = {5, 9, 5, 9};
    JuxPaintRect(&b);
    EXPECT_EQ(pixmap_at(w_, 7, 7), 0xC0C0C0u);
    EXPECT_EQ(pixmap_at(w_, 10, 7), 0xFFFFFFu);  // right is inclusive, the next column untouched
    Jux_colorval v = {};
    JuxGetFgColorVal(&v);
    EXPECT_EQ(v.red, 200);
    EXPECT_EQ(jux_application.data->selected_text_colour, preset(1));
    EXPECT_EQ(jux_application.data->text_colour, preset(0));
}

TEST_F(Port, DimmedBlackIsDrawnAsSlotFourButAnotherBlackColorIsNot) {
    jux_set_dimmed_drawing_(1);
    JuxSetFgBlack();
    Dat_hdl cur = 0;
    JuxGetFgColor(&cur);
    EXPECT_EQ(cur, preset(4));
    Jux_bounds b = {0, 3, 0, 3};
    JuxPaintRect(&b);
    EXPECT_EQ(rec(w_)->run.pen_colour, win::GetSysColor(win::COLOR_BTNSHADOW));
    EXPECT_EQ(pixmap_at(w_, 1, 1), 0x404040u);  // the stock dark-gray brush
    Dat_hdl black = dat__new(sizeof(Jux_Color), DAT_MARK_DATA, nullptr);
    ASSERT_EQ(_N_Color(black, 0, 0, 0, 0, 0, 0, 0), black);
    JuxSetFgColor(black);
    JuxGetFgColor(&cur);
    EXPECT_EQ(cur, black);
    fill(black, {0, 3, 0, 3});
    EXPECT_EQ(pixmap_at(w_, 1, 1), 0u);
    jux_set_dimmed_drawing_(0);
    jux_free_(black);
}

TEST_F(Port, NullColourChangesNothingAndPensAreReplaced) {
    Jux_Window *r = rec(w_);
    JuxSetFgWhite();
    Dat_hdl before = r->current_colour;
    uint16_t pen = r->run.pen;
    JuxSetFgColor(0);
    EXPECT_EQ(r->current_colour, before);
    EXPECT_EQ(r->run.pen, pen);
    // The width goes into every later pen; replacing the pen leaves one
    // pen of the port alive.
    int32_t pens = win::host::counters().live_pens;
    JuxSetPenWidth(4);
    JuxSetFgBlack();
    win::LOGPEN lp = {};
    win::GetObject(r->run.pen, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnWidth.x, 4);
    JuxSetPenWidth(2);
    JuxSetFgWhite();
    EXPECT_EQ(win::host::counters().live_pens, pens);
    int16_t width = 0;
    JuxGetPenWidth(&width);
    EXPECT_EQ(width, 2);
}

// The drawing DC: the own DC for kind 2, else the PixMap's; kind 1 asks
// for the off-screen DC only; while a print job is active the PixMap is
// bypassed and a printing window draws into the printer DC.
TEST_F(Port, DeviceContextChoice) {
    Jux_Window *r = rec(w_);
    auto *pm = static_cast<Jux_PixMap *>(dat__tmp(r->pixmap));
    EXPECT_EQ(jux_get_window_dc_(w_, 2), r->own_dc);
    EXPECT_EQ(jux_get_window_dc_(w_, 0), pm->pixmap.dc);
    EXPECT_EQ(jux_get_window_dc_(w_, 1), pm->pixmap.dc);
    EXPECT_EQ(jux_get_main_dc_(0), pm->pixmap.dc);
    jux_application.data->print_active = 1;
    EXPECT_EQ(jux_get_window_dc_(w_, 0), r->own_dc);
    EXPECT_EQ(jux_get_window_dc_(w_, 1), 0);
    jux_application.data->print_active = 0;
    r->pos.printing = 1;
    r->pos.printer_dc = 4321;
    EXPECT_EQ(jux_get_window_dc_(w_, 0), 4321);
    EXPECT_EQ(jux_get_window_dc_(w_, 2), r->own_dc);
    r->pos.printing = 0;
    r->pos.printer_dc = 0;
    EXPECT_EQ(jux_get_window_dc_(0, 0), 0);  // reported, no DC
}

// Nested clips intersect; the end restores the outer one; an empty
// intersection draws nothing; the end at depth 0 is refused once.
TEST_F(Port, ClipNestingByPixels) {
    Dat_hdl red = jux_application.data->red;
    ASSERT_EQ(JuxBegClipRect_({10, 29, 10, 29}), 1);
    ASSERT_EQ(JuxBegClipRect_({20, 49, 20, 49}), 1);
    EXPECT_EQ(rec(w_)->clip.rect.left, 20);
    EXPECT_EQ(rec(w_)->clip.rect.right, 29);
    fill(red, {0, 99, 0, 99});
    ASSERT_EQ(JuxEndClipRect_(), 1);
    EXPECT_EQ(pixmap_at(w_, 25, 25), 0xFF0000u);
    fill(jux_application.data->blue, {0, 99, 0, 99});
    EXPECT_EQ(pixmap_at(w_, 15, 15), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 30, 25), 0xFFFFFFu);  // the outer clip ends at 29 as well
    // An inner rectangle outside the outer one clips everything away (the
    // pixels are read once no clip is open).
    ASSERT_EQ(JuxBegClipRect_({60, 70, 60, 70}), 1);
    fill(red, {0, 99, 0, 99});
    ASSERT_EQ(JuxEndClipRect_(), 1);
    ASSERT_EQ(JuxEndClipRect_(), 1);
    EXPECT_EQ(pixmap_at(w_, 15, 15), 0x0000FFu);
    EXPECT_EQ(pixmap_at(w_, 65, 65), 0xFFFFFFu);
    EXPECT_EQ(rec(w_)->clip.clipping, 0u);
    fill(red, {80, 85, 80, 85});
    EXPECT_EQ(pixmap_at(w_, 82, 82), 0xFF0000u);
    int n = count_reports("JuxEndClipRect_");
    EXPECT_EQ(JuxEndClipRect_(), 0);
    EXPECT_EQ(count_reports("JuxEndClipRect_"), n + 1);
    EXPECT_TRUE(logged("JuxEndClipRect_", "missing call to JuxBegClipRect_-function!"));
}

TEST_F(Port, TwentyOneNestedClipsAreRefused) {
    for (int i = 0; i < 20; ++i) ASSERT_EQ(JuxBegClipRect_({0, 99, 0, 99}), 1);
    EXPECT_EQ(JuxBegClipRect_({0, 99, 0, 99}), 0);
    EXPECT_TRUE(logged("JuxBegClipRect_", "too many nested clip rectangles: the limit is 20"));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(JuxEndClipRect_(), 1);
    int32_t regions = win::host::counters().live_regions;
    ASSERT_EQ(JuxBegClipRect_({0, 9, 0, 9}), 1);
    ASSERT_EQ(JuxEndClipRect_(), 1);
    EXPECT_EQ(win::host::counters().live_regions, regions);
}

TEST_F(Port, RectInRect) {
    Jux_bounds a = {10, 20, 30, 40}, b = {10, 20, 30, 40}, c = {11, 20, 30, 41};
    EXPECT_EQ(JuxRectInRect_(&a, &b), 1);
    EXPECT_EQ(JuxRectInRect_(&c, &a), 0);
    EXPECT_EQ(JuxRectInRect_(&a, &c), 0);
}

// The palette of a window: the first selection keeps the displaced
// palette for the deselection; the selected one cannot be deleted.
TEST_F(Port, PaletteSequence) {
    win::LOGPALETTE lp = {0x300, 1, {{10, 20, 30, 0}}};
    uint16_t p1 = win::CreatePalette(&lp), p2 = win::CreatePalette(&lp);
    uint16_t prev = 99;
    EXPECT_EQ(JuxSelectPalette_(w_, 0, 0, &prev), 1);
    EXPECT_EQ(prev, 0);
    ASSERT_EQ(JuxSelectPalette_(w_, p1, 1, &prev), 1);
    EXPECT_EQ(prev, 0);
    uint16_t displaced = rec(w_)->style.displaced_palette;
    EXPECT_NE(displaced, 0);
    ASSERT_EQ(JuxSelectPalette_(w_, p2, 0, &prev), 1);
    EXPECT_EQ(prev, p1);
    uint16_t got = 0;
    ASSERT_EQ(JuxGetPalette_(w_, &got), 1);
    EXPECT_EQ(got, p2);
    EXPECT_EQ(JuxDeletePalette_(w_, p2), 0);
    EXPECT_TRUE(
        logged("JuxDeletePalette_", "Please use JuxSelectPalette_ to deselect the palette before destroying!"));
    EXPECT_EQ(JuxDeletePalette_(w_, displaced), 1);
    EXPECT_EQ(JuxDeletePalette_(w_, p1), 1);
    ASSERT_EQ(JuxSelectPalette_(w_, 0, 0, &prev), 1);
    EXPECT_EQ(prev, p2);
    EXPECT_EQ(rec(w_)->style.palette_selected, 0);
    EXPECT_EQ(JuxDeletePalette_(w_, p2), 1);
    EXPECT_EQ(JuxGetPalette_(w_, &got), 1);
    EXPECT_EQ(got, 0);
}

// In black and white the gray presets draw white (2, 3) and black (4, 5);
// going back to colour leaves them so.
TEST_F(Port, BlackAndWhiteScheme) {
    ASSERT_EQ(JuxSetBW(app_, 1), 1);
    EXPECT_EQ(jux_application.data->colour, 0);
    for (int slot : {2, 3}) {
        fill(preset(slot), {0, 4, 0, 4});
        EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFFFFFFu) << slot;
        fill(jux_application.data->red, {0, 4, 0, 4});
    }
    for (int slot : {4, 5}) {
        fill(preset(slot), {0, 4, 0, 4});
        EXPECT_EQ(pixmap_at(w_, 2, 2), 0u) << slot;
    }
    ASSERT_EQ(JuxSetBW(app_, 0), 1);
    fill(preset(3), {0, 4, 0, 4});
    EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFFFFFFu);
    int16_t colour = 0;
    ASSERT_EQ(JuxIsColor(w_, &colour), 1);
    EXPECT_EQ(colour, 1);
}

// While a print job runs, fonts are left to the application's hook and
// rectangles are scaled by the truncated factors.
static int g_font_hook = 0;
extern "C" int16_t JuxScalePrinterFont_(Dat_hdl, Dat_hdl, Jux_printjob *) {
    ++g_font_hook;
    return 1;
}
TEST_F(Port, PrintJobScalesAndLeavesFontsToTheHook) {
    Jux_printjob job = {};
    job.window = w_;
    job.x_factor = 2.9f;
    job.y_factor = 2.0f;
    Dat_hdl before = rec(w_)->selected_font;
    jux_application.data->print_job = &job;
    JuxSelectFont(rec(w_)->fonts[1]);
    EXPECT_EQ(g_font_hook, 1);
    EXPECT_EQ(rec(w_)->selected_font, before);
    fill(jux_application.data->red, {1, 2, 1, 2});
    jux_application.data->print_job = nullptr;
    EXPECT_EQ(pixmap_at(w_, 2, 2), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 4, 4), 0xFF0000u);
    EXPECT_EQ(pixmap_at(w_, 5, 2), 0xFFFFFFu);
    EXPECT_EQ(pixmap_at(w_, 1, 1), 0xFFFFFFu);
}
