/* jux_controls: the control layer of the library: list boxes, text
 * fields, buttons, pictures, shapes, menus, notebooks, tool bars, fonts
 * and scroll bars, documents.  The classes here are the ones that are
 * built so far. */
#ifndef JUX_CONTROLS_H
#define JUX_CONTROLS_H

#include "jux_records.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* Fonts: face 0, 4, 5 to 19 and above 23 "System", 1 "FixedSys", 2 and 20
 * "Tms Rmn", 3 and 21 "MS Sans Serif", 22 "Courier New", 23 "Symbol";
 * style bit 0 bold, 1 italic, 2 underline.  A logical font given replaces
 * the one built from these.  The font goes into the trash can given (a
 * Window's Trash part) and is freed with it. */
Dat_hdl _N_Font(Dat_hdl hdl, Dat_hdl trash, uint16_t face, uint16_t style, int16_t height, int16_t width,
                const Jux_logfont *logfont);
int16_t _F_Font(void *data);
int16_t _C_Font(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* The face name of a face number. */
const char *jux_font_face_(uint16_t face);

/* A window's list of tool bars (it owns them). */
Dat_hdl _N_ToolBarLst(Dat_hdl hdl, Dat_hdl window);
int16_t _F_ToolBarLst(void *data);
int16_t _C_ToolBarLst(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxGetToolBarLst(Dat_hdl window, Dat_hdl *out);

/* Tool bars and the info panel: control groups in the window's own group,
 * not clipped.  A ToolBar joins its window's tool-bar list, invisible
 * until the window's controls are shown, over the given bounds or (null)
 * over the top 41 rows of the window's usable area; the group goes to
 * *group.  The InfoPanel covers the window's bottom rows (0, W - distance,
 * H - height, H with W and H the window's size) and replaces the window's
 * earlier panel; its TextField slot is the application's.  The hooks
 * JuxSetupToolBar_ and JuxSetupInfoPanel_ fill them; a 0 fails the
 * constructor and leaves the strip in place.  Neither can be cloned.
 * JuxGetToolBar: the window's first visible tool bar and its group (both
 * 0 when none); JuxGetInfoPanel: the window's panel and its text field;
 * the distance and the height take effect for the next panel made. */
Dat_hdl _N_ToolBar(Dat_hdl hdl, Dat_hdl list, const char *symbol, const Jux_bounds *bounds, Dat_hdl *group);
int16_t _F_ToolBar(void *data);
int16_t _C_ToolBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_InfoPanel(Dat_hdl hdl, Dat_hdl window);
int16_t _F_InfoPanel(void *data);
int16_t _C_InfoPanel(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxGetToolBar(Dat_hdl window, Dat_hdl *bar, Dat_hdl *group);
int16_t JuxGetInfoPanel(Dat_hdl window, Dat_hdl *panel, Dat_hdl *field);
int16_t JuxGetDistanceInfoPanel(Dat_hdl window, int16_t *out);
int16_t JuxSetDistanceInfoPanel(Dat_hdl window, int16_t value);
int16_t JuxGetVertSizeInfoPanel(Dat_hdl window, int16_t *out);
int16_t JuxSetVertSizeInfoPanel(Dat_hdl window, int16_t value);

/* Shapes: a Rect framed in a 3-D style (filled in the Application's
 * colour, or in its own when own_colour is set), a CRect of up to six
 * Colors (fill, border, two rings of light and dark edges; 0: not drawn),
 * a Line and a CLine from the bounds' (left, top) to (right, bottom), an
 * HLine and a VLine with their own end points.  The container is a Window
 * or a CtrlGroup; the shape is appended to it.  A CPoint keeps one pixel:
 * position and colour (an RGB value as GetPixel gives it). */
Dat_hdl _N_Rect(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds, uint8_t style,
                int16_t filled, int16_t own_colour, Dat_hdl colour, int16_t visible);
int16_t _F_Rect(void *data);
int16_t _C_Rect(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_CRect(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds, Dat_hdl fill,
                 Dat_hdl border, Dat_hdl light1, Dat_hdl light2, Dat_hdl dark1, Dat_hdl dark2, int16_t visible);
int16_t _F_CRect(void *data);
int16_t _C_CRect(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Line(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, Jux_bounds bounds,
                int16_t visible);
int16_t _F_Line(void *data);
int16_t _C_Line(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_CLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, Jux_bounds bounds, Dat_hdl colour,
                 int16_t visible);
int16_t _F_CLine(void *data);
int16_t _C_CLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_HLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, int16_t y, int16_t x1,
                 int16_t x2, int16_t visible);
int16_t _F_HLine(void *data);
int16_t _C_HLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_VLine(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, int16_t x, int16_t y1,
                 int16_t y2, int16_t visible);
int16_t _F_VLine(void *data);
int16_t _C_VLine(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_CPoint(Dat_hdl hdl, int16_t x, int16_t y, uint32_t colour);
int16_t _F_CPoint(void *data);
int16_t _C_CPoint(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Scroll bars.  A ScrollBar wraps a native "SCROLLBAR" child window of
 * the container's window: range 0 to 100, value 0, page step 10, line
 * step 1, thumb 10; the owning control (the bar itself or the form that
 * holds it) joins the container's list.  An HScrollBar is as high as
 * SM_CYHSCROLL from its top, a VScrollBar as wide as SM_CXVSCROLL from its
 * left.  None can be cloned. */
Dat_hdl _N_ScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                     Dat_hdl control, Jux_bounds bounds, int16_t vertical, int16_t visible);
int16_t _F_ScrollBar(void *data);
int16_t _C_ScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_HScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                      Jux_bounds bounds, int16_t visible);
int16_t _F_HScrollBar(void *data);
int16_t _C_HScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_VScrollBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                      Jux_bounds bounds, int16_t visible);
int16_t _F_VScrollBar(void *data);
int16_t _C_VScrollBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Coded texts of text fields.  A coded text is a sequence of pieces that
 * each begin with "%": "%:" and a run of plain characters (line feeds
 * belong to the runs), "%#tab" for a tab, "%#perc" for a percent sign,
 * and the format codes "%#<name>" or "%#<name>=<value>".
 * jux_tf_is_code_: 1 when the text, after any leading line feeds, begins
 * with "%#" or "%:".  jux_prepare_for_textfield_: codes the plain text of
 * a Text or string object in place (a coded text stays as it is; a coded
 * form longer than 64000 characters, or one a fixed string cannot hold,
 * is refused and the text stays plain).  jux_tf_expand_codes_: turns a
 * coded text back into plain text in place.  jux_str_to_long_: 1 and the
 * value when the whole text is a decimal number (a handle written as an
 * unsigned value reads back as its 32 bits), else 0; jux_long_to_str_
 * writes a value as decimal text (at most 12 bytes). */
int16_t jux_tf_is_code_(const char *text);
int16_t jux_prepare_for_textfield_(Dat_hdl text);
int16_t jux_tf_expand_codes_(char *text);
int16_t jux_str_to_long_(const char *text, int32_t *out);
int16_t jux_long_to_str_(int32_t value, char *buffer);

/* Menus.  A MenuBar (entered into the Application's list of menu bars)
 * wraps a native bar, a Menu one of its pop-ups (refused with "bad title"
 * when its title is empty), a MenuItem one command of the menu's pop-up,
 * or a separator line when its text begins with "-".  The mnemonic
 * position is the 1-based place of the character that gets the "&" (0 or
 * less, or beyond the text: none).  The last-item flag puts the menu into
 * its bar.  Every item takes an id from its bar: 2 to 32000 in order,
 * then from a counter shared by all bars that skips the ids the bar's
 * items hold.  Freeing a bar or a menu leaves its menus or items alive;
 * freeing an item takes its command out of the pop-up.  None can be
 * cloned. */
Dat_hdl _N_MenuBar(Dat_hdl hdl, Dat_hdl owner, const char *name);
int16_t _F_MenuBar(void *data);
int16_t _C_MenuBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Menu(Dat_hdl hdl, Dat_hdl bar, Dat_hdl owner, const char *title, int16_t mnemonic);
int16_t _F_Menu(void *data);
int16_t _C_Menu(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_MenuItem(Dat_hdl hdl, Dat_hdl menu, const char *text, char shortcut, int16_t mnemonic,
                    int16_t user_word1, int16_t user_word2, int16_t last);
int16_t _F_MenuItem(void *data);
int16_t _C_MenuItem(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t jux_next_menuid_(Dat_hdl menu, uint16_t *id);

/* Pictures: a bitmap resource of the program's instance shown as a
 * control (as_control set: appended to its container) or held as an
 * image in its window's trash can (as_control 0).  name1 is the normal
 * picture, name2 the one shown while the Widget state is 2; each an
 * integer resource id in the low word, 0 for none.  bitmap_kind set:
 * loaded with LoadBitmap; else as packed DIB resources, drawn under a
 * palette made once from the first drawn one's colour table.  A missing
 * resource leaves its picture 0 and draws nothing.  Pictures refuse to be
 * cloned. */
Dat_hdl _N_Picture(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, uint32_t name1,
                   uint32_t name2, int16_t as_control, int16_t bitmap_kind, Jux_bounds bounds, int16_t visible);
int16_t _F_Picture(void *data);
int16_t _C_Picture(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* Loads (or reloads) the picture's two resources; the bounds are not
 * used.  The resources loaded before are released first. */
int16_t JuxLoadPicture_(Dat_hdl picture, Dat_hdl window, uint32_t name1, uint32_t name2, Jux_bounds bounds);
/* Draws one of the picture's DIB resources (a handle of another object
 * draws nothing) with its top-left corner at (x, y) of the window's
 * drawing DC.  A DIB that does not fit its resource is refused. */
int16_t jux_dib_draw_(Dat_hdl window, Dat_hdl picture, uint16_t resource, int16_t x, int16_t y);

/* Packed DIBs (a BITMAPINFOHEADER, its colour table, its pixel bits), by
 * address; a null address gives 0.  The colour table holds biClrUsed
 * entries, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else none;
 * three masks (12 bytes) only for BI_BITFIELDS at 16 and 32 bits.
 * jux_dib_size_ writes a biSizeImage of 0 back as the computed size.
 * jux_dib_fits_ tells whether a DIB is one the library draws (1, 4, 8, 16,
 * 24 or 32 bits, positive sizes, no more colours than its bits can name)
 * and lies wholly within size bytes. */
uint32_t jux_dib_num_colors_(const void *dib);
uint32_t jux_dib_palette_size_(const void *dib);
void *jux_dib_bits_(void *dib);
uint32_t jux_dib_image_size_(const void *dib);
uint32_t jux_dib_size_(void *dib);
int16_t jux_dib_fits_(const void *dib, uint32_t size);
uint16_t jux_dib_make_palette_(const void *dib, uint8_t flags);
uint16_t jux_dib_to_bitmap_(uint16_t dc, uint16_t palette, const void *dib);
void *jux_lock_resource_(uint16_t resource);
int16_t jux_unlock_global_(uint16_t handle);

/* The mouse operations of the controls: a press (the Widget's state
 * 0 -> 2 and 1 -> 3, a text field's cursor, a list box's cell), a release
 * (2 -> 1 and 3 -> 0 with the state change; a double click when it comes
 * within the double-click time and 4 pixels of the last one), the double
 * click, and the list-box cell under the Application's drag position. */
int16_t JuxMouseDown(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxMouseUp(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxDblClick(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxHitXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *hit);

KALM_END_DECLS

#endif
