/* jux_draw: the drawing layer of the library.
 *
 * All drawing goes to one drawing port, the Application's current Window:
 * its current Color with the pen and text colour made from it, the pen
 * width, the pen position, the selected Font, the dimmed-drawing flag, the
 * palette it selected and its copy of the clip state.  While the Window
 * has an off-screen PixMap, drawing goes there and JuxUpdate copies the
 * finished area to the screen.  Device contexts, bitmaps, pens and
 * palettes are 16-bit handles of the Windows layer. */
#ifndef JUX_DRAW_H
#define JUX_DRAW_H

#include "jux_records.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* ---------------------------------------------------------------------
 * The drawing port: colour and pen (no failure result; without a current
 * window they do nothing). */
void JuxSetFgColor(Dat_hdl colour);
void JuxSetFgBlack(void);
void JuxSetFgWhite(void);
void JuxSetFgGray(void);
void JuxSetFgLGray(void);
void JuxSetFgDGray(void);
void JuxSetFgVDGray(void);
void JuxGetFgColor(Dat_hdl *out);
void JuxGetFgColorVal(Jux_colorval *out);
void JuxSetPenWidth(int16_t width);
void JuxGetPenWidth(int16_t *out);
void jux_set_dimmed_drawing_(int16_t flag);
void jux_get_dimmed_drawing_(int16_t *out);

/* Fonts: while a print job runs the application's JuxScalePrinterFont_
 * selects instead. */
void JuxSelectFont(Dat_hdl font);
void JuxGetSelectedFont(Dat_hdl *out);

/* Palettes of a Window (1, or 0 on failure). */
int16_t JuxGetPalette_(Dat_hdl window, uint16_t *out);
int16_t JuxSetPalette_(Dat_hdl colour, uint16_t palette, uint16_t *old);
int16_t JuxSelectPalette_(Dat_hdl window, uint16_t palette, int16_t realize, uint16_t *previous);
int16_t jux_realize_palette_(Dat_hdl window);
int16_t JuxDeletePalette_(Dat_hdl window, uint16_t palette);

/* The black-and-white scheme: white into the gray and light-gray slots,
 * black into the dark ones; nothing in colour mode. */
int16_t jux_copy_color_scheme_(void);

/* The device context to draw into: kind 2 the window's own DC; else the
 * printer DC while the window prints, the PixMap's DC while it has one
 * and no print job is active, else the own DC (kind 0) or 0 (kind 1).
 * jux_get_main_dc_ is the same for the port. */
uint16_t jux_get_window_dc_(Dat_hdl window, int16_t kind);
uint16_t jux_get_main_dc_(int16_t kind);

/* ---------------------------------------------------------------------
 * Primitives (inclusive bounds; scaled while a print job runs, except
 * JuxFrameRoundRect, the corner sizes and JuxSetPixels' offsets).  A
 * pixel save list is an object list of CPoints that the saving dotted
 * lines fill and JuxDrawCPoints_ paints back; the caller owns it. */
void JuxPaintRect(const Jux_bounds *r);
void JuxFrameRect(const Jux_bounds *r);
void JuxFrameRectDot(const Jux_bounds *r);
void JuxFrameRectDotSides(const Jux_bounds *r);
int16_t JuxFrameRectDotIncSave_(const Jux_bounds *r, Dat_hdl list);
int16_t JuxFrameRectDotSidesIncSave_(const Jux_bounds *r, Dat_hdl list);
void JuxPaintOval(const Jux_bounds *r);
void JuxFrameOval(const Jux_bounds *r);
void JuxPaintRoundRect(const Jux_bounds *r, int16_t corner_w, int16_t corner_h);
void JuxFrameRoundRect(const Jux_bounds *r, int16_t corner_w, int16_t corner_h);
uint32_t JuxGetPixel(int16_t x, int16_t y);
void JuxSetPixel(int16_t x, int16_t y);
void JuxSetPixelColor(int16_t x, int16_t y, uint32_t colour);
void JuxSetPixels(int16_t count, int16_t x, int16_t y, const int16_t *xoffs, const int16_t *yoffs);
int16_t JuxDrawCPoints_(Dat_hdl list);
void JuxMoveTo(int16_t x, int16_t y);
void JuxGetPenPos(int16_t *x, int16_t *y);
void JuxLineTo(int16_t x, int16_t y);
void JuxDrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void JuxDrawLines_(int16_t count, const int16_t *x1, const int16_t *y1, const int16_t *x2, const int16_t *y2);
void JuxDrawPolyLine_(int16_t count, const int16_t *x, const int16_t *y);
int16_t JuxDrawLineDotStep_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step);
int16_t JuxDrawLineDot_(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t JuxDrawLineDotIncSave_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step, Dat_hdl list);
int16_t JuxDrawLineDotSave_(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Dat_hdl list);
void JuxDrawStringXY(int16_t x, int16_t y, const char *text);
void JuxDrawString(const char *text);

/* The bevelled frames of the 3-D look: style 0 to 12, shape 1 rounded,
 * fill non-zero to fill the inside in the current colour, the corner
 * radius of the rounded styles. */
void jux_draw_3dframe_(uint8_t style, uint8_t shape, int16_t fill, Jux_bounds b, int16_t radius);

/* ---------------------------------------------------------------------
 * Clipping and validation. */
int16_t JuxRectInRect_(const Jux_bounds *a, const Jux_bounds *b);
int16_t JuxBegClipRect_(Jux_bounds r);
int16_t JuxEndClipRect_(void);
int16_t JuxValidRect_(Jux_bounds r);
int16_t JuxInvalidRect_(Jux_bounds r);
int16_t JuxValidWindow_(Dat_hdl window);
int16_t JuxInvalidWindow_(Dat_hdl window);

/* ---------------------------------------------------------------------
 * Pixmap records and screen copies (1, or 0 on failure). */
int16_t jux_new_pixmap_(Jux_pixmap *rec, Dat_hdl window, int16_t width, int16_t height);
int16_t jux_free_pixmap_(Jux_pixmap *rec);
int16_t jux_screen_to_buffer_(Jux_pixmap *rec, int16_t left, int16_t right, int16_t top, int16_t bottom,
                              int16_t keep_place);
int16_t jux_buffer_to_screen_(Jux_pixmap *rec, int16_t left, int16_t right, int16_t top, int16_t bottom,
                              int16_t keep_place);
int16_t jux_buffer_to_buffer_(Jux_pixmap *src, Jux_pixmap *dst, int16_t left, int16_t right, int16_t top,
                              int16_t bottom, int16_t x, int16_t y);

/* ---------------------------------------------------------------------
 * The PixMap and Screen classes, the picture store, the off-screen
 * bracket and flags. */
Dat_hdl _N_PixMap(Dat_hdl hdl, Dat_hdl window, int16_t width, int16_t height);
int16_t _F_PixMap(void *data);
int16_t _C_PixMap(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Screen(Dat_hdl hdl);
int16_t _F_Screen(void *data);
int16_t _C_Screen(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxFindPict(Dat_hdl pixmap, uint16_t id, int16_t *index, int16_t *found);
int16_t JuxCopyFromScreen(Dat_hdl obj, uint16_t id, int16_t left, int16_t right, int16_t top, int16_t bottom,
                          int16_t *found);
int16_t JuxCopyToScreen(Dat_hdl obj, uint16_t id, int16_t left, int16_t right, int16_t top, int16_t bottom,
                        int16_t *found);
int16_t JuxBegOffscreen(Dat_hdl window, int16_t *flag);
int16_t JuxBegOffscreenRect(Dat_hdl window, Jux_bounds rect, int16_t *flag);
int16_t JuxEndOffscreen(Dat_hdl window);
int16_t JuxSetWantOffscreen(Dat_hdl obj, int16_t flag);
int16_t JuxSetLoadOffscreen(Dat_hdl obj, int16_t flag);
int16_t JuxGetWantOffscreen(Dat_hdl obj, int16_t *flag);
int16_t JuxGetLoadOffscreen(Dat_hdl obj, int16_t *flag);
int16_t jux_redraw_systemctrls_(Dat_hdl window);

/* ---------------------------------------------------------------------
 * Printing a Window into the default printer's page, scaled by the job's
 * factors: JuxBegPrint; per page JuxBegPrintPage, JuxPrint (a Window, a
 * CtrlGroup or a Lst of objects), JuxEndPrintPage; always JuxEndPrint,
 * which hands back the job's error text (empty when it printed).  The
 * job record is the caller's, kept alive until JuxEndPrint; its failures
 * are in its error flag and text, not in the results. */
int16_t JuxBegPrint(Dat_hdl window, const char *name, float x_factor, float y_factor, Jux_printjob *job);
int16_t JuxBegPrintPage(Dat_hdl window, Jux_printjob *job);
int16_t JuxPrint(Dat_hdl obj, Dat_hdl window, Jux_printjob *job);
int16_t JuxEndPrintPage(Dat_hdl window, Jux_printjob *job);
int16_t JuxEndPrint(Dat_hdl window, Jux_printjob *job, char **text);
int16_t jux_cleanup_printer_(Jux_printjob *job);

/* ---------------------------------------------------------------------
 * Painting: the window background, and JuxUpdate, which brings an
 * object's appearance on the screen up to date. */
int16_t JuxDrawBackgrnd(Dat_hdl window, Jux_bounds bounds);
/* Paints one object through the painter of its class (nothing for an
 * invisible one); the port's colour and dimmed flag are kept. */
int16_t JuxDraw(Dat_hdl obj);
/* Copies a whole device-dependent bitmap to (x, y) of a DC. */
int16_t jux_draw_bitmap_(uint16_t dc, uint16_t bitmap, int16_t x, int16_t y);
/* The painter of progress bars (and notebooks): look, bounds and dimmed
 * flag as JuxDraw hands them over.  A bar's blocks cover its share of the
 * inner width, clamped to 0 to 100 percent; a maximum of 0 or less draws
 * the frame alone. */
int16_t JuxDraw3(Dat_hdl obj, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t JuxUpdate(Dat_hdl obj);
/* The list-box painter, the title line of a list box, and a two-pixel
 * check mark at (x, y), white when the flag is set, else black. */
int16_t JuxDrawLB(Dat_hdl lbox, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t jux_print_lbox_title_(Dat_hdl window, Dat_hdl lbox);
void jux_draw_checkmark_(int16_t x, int16_t y, int16_t white);

/* ---------------------------------------------------------------------
 * The painters of the buttons, radio buttons and check boxes (look,
 * bounds and dimmed flag as JuxDraw hands them over), and the caption of
 * a button-like control in its state colours: moved by press_offset while
 * pressed, in the look-1 colours for look 1, else with the first shadow
 * that applies (normal, pressed, dimmed, each with its use flag) and the
 * pressed text colour while pressed.  The caption keeps its own colour
 * and shadow, and the port window's show-focus flag is clear afterwards,
 * also when a step fails.  Colour arguments are Color handles, 0 none. */
int16_t JuxDraw1(Dat_hdl obj, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t JuxDraw4(Dat_hdl obj, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t JuxDrawCB(Dat_hdl obj, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t jux_draw_control_text_(Dat_hdl control, Dat_hdl caption, int16_t x, int16_t y, int16_t look, int16_t pressed,
                               int16_t dimmed, int16_t press_offset, Dat_hdl normal_shadow, Dat_hdl pressed_shadow,
                               Dat_hdl dimmed_shadow, Dat_hdl pressed_colour, Dat_hdl look1_colour,
                               Dat_hdl look1_pressed_colour, int16_t use_normal, int16_t use_pressed,
                               int16_t use_dimmed);

KALM_END_DECLS

#endif
