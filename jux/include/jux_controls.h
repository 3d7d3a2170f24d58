/* jux_controls: the control layer of the library: list boxes, text
 * fields, buttons, pictures, shapes, menus, notebooks, tool bars, fonts
 * and scroll bars, documents.  The classes here are the ones that are
 * built so far. */
#ifndef JUX_CONTROLS_H
#define JUX_CONTROLS_H

#include "jux_ops.h"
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

/* Notebooks.  A NoteBook shows one of its pages, chosen by a tab in a
 * strip along the side mtab_pos ('b', 't', 'l' or 'r'; binding 1 is the
 * spiral-bound look, which has no left strip); its update bounds take in
 * the strip and must lie inside its group's.  The look record (null: the
 * defaults) gives the tab start, the 3-D flag and the colours.  Without a
 * background given the notebook makes one (a Rect of style 11, or a CRect
 * of the look's colours when it has a border colour) and frees it.  A
 * BookPage has a control group for its controls (shown only while its tab
 * is in front), a caption and a tab, a library-drawn UserCtrl of 3 states
 * (0 behind, 1 pressed, 2 in front; user value 10) owned by the page; the
 * first page made is in front.  Freeing a notebook frees its pages.
 * Neither can be cloned.  jux_state_changed_uctrl_bookpage_tab_: a tab
 * going from 1 to 2 turns its notebook to its page.
 * jux_draw_uctrl_bookpage_tab_: the painter of a tab in its state. */
Dat_hdl _N_NoteBook(Dat_hdl hdl, const char *symbol, Dat_hdl container, uint8_t look, uint8_t binding,
                    char mtab_pos, const Jux_nblook *look_record, Dat_hdl backdrop, Dat_hdl background,
                    int16_t tab_width, int16_t tab_height, int16_t tab_clip, Jux_bounds bounds, int16_t visible);
int16_t _F_NoteBook(void *data);
int16_t _C_NoteBook(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_BookPage(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, const char *caption,
                    int16_t tab_gap, Dat_hdl notebook);
int16_t _F_BookPage(void *data);
int16_t _C_BookPage(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t jux_state_changed_uctrl_bookpage_tab_(Dat_hdl tab, int32_t user_value, int16_t previous, int16_t state);
int16_t jux_draw_uctrl_bookpage_tab_(Dat_hdl tab, Jux_bounds bounds, int16_t state);
/* Buttons.  Each has a Widget and an Owner part (owner: the container's
 * window), joins its container's list and refuses to be cloned.
 * A Button is at least the System's minimum control height high (and the
 * caption height + 2 when the system caption is higher than 22); its
 * corner style 0, 1, 2, 3 rounds its corners by 0, 6, 8, 10 pixels, any
 * other by 6; its caption is a Text in the window's font.
 * A UserCtrl counts its state from 0; a click advances it, wrapping at
 * the number of states; the application draws it (JuxMsgDraw_) unless the
 * library made it (jux_new_popup_button_: the buttons of pop-up list boxes
 * and the tabs of notebook pages, with an update rectangle one pixel
 * larger on every side).
 * A PictureButton shows its normal, pressed or dimmed Picture; with
 * owns_pictures it frees them with itself.
 * A CheckBox and a RadioButton show a caption beside their box or circle
 * (and a picture object before it when one is given); radio buttons made
 * with a leader share the leader's group, in which one is on at a time. */
Dat_hdl _N_Button(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                  int16_t corner_style, const char *caption, Jux_bounds bounds, int16_t visible);
int16_t _F_Button(void *data);
int16_t _C_Button(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_UserCtrl(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                    int16_t nstates, uint32_t user_value, uint16_t word1, uint16_t word2, int16_t counted,
                    Jux_bounds bounds, int16_t visible);
int16_t _F_UserCtrl(void *data);
int16_t _C_UserCtrl(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl jux_new_popup_button_(const char *symbol, const char *info, Dat_hdl container, uint8_t look, int16_t nstates,
                              uint32_t user_value, uint16_t word1, uint16_t word2, int16_t counted, Jux_bounds bounds,
                              int16_t visible);
Dat_hdl _N_PictureButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                         Dat_hdl normal, Dat_hdl pressed, Dat_hdl dimmed, int16_t owns_pictures, Jux_bounds bounds,
                         int16_t visible);
int16_t _F_PictureButton(void *data);
int16_t _C_PictureButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* A SpinButton keeps a value within minimum and maximum beside two arrow
 * buttons 17 by 17 pixels at (left, top) of the bounds: up over down when
 * vertical (510-512 over 516-518), else left beside right (513-515,
 * 519-521); the upper or left arrow decrements, the other increments. */
Dat_hdl _N_SpinButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                      int16_t vertical, int16_t minimum, int16_t maximum, int16_t value, Jux_bounds bounds,
                      int16_t visible);
int16_t _F_SpinButton(void *data);
int16_t _C_SpinButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_CheckBox(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                    Dat_hdl picture, const char *caption, Jux_bounds bounds, int16_t visible);
int16_t _F_CheckBox(void *data);
int16_t _C_CheckBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_RadioButton(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                       Dat_hdl picture, const char *caption, Dat_hdl leader, Jux_bounds bounds, int16_t visible);
int16_t _F_RadioButton(void *data);
int16_t _C_RadioButton(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Progress bars: a sunken frame in the background colour with blocks in
 * the bar colour for the value's share of the maximum (JuxSetValue keeps
 * the value at most the maximum; JuxSetMax does not clamp).  A bottom of
 * 0 makes the bar 16 pixels high.  The Colors stay the caller's.  None can
 * be cloned. */
Dat_hdl _N_ProgressBar(Dat_hdl hdl, const char *symbol, const char *info, Dat_hdl container, uint8_t look,
                       int32_t value, int32_t maximum, Dat_hdl background, Dat_hdl bar, Jux_bounds bounds,
                       int16_t visible);
int16_t _F_ProgressBar(void *data);
int16_t _C_ProgressBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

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
/* List boxes.  A ListBox is a framed table of lines and columns: line i
 * is the i-th cell (LBoxObj) of every column (LBoxCol).  Its bottom
 * follows from the lines (top + line height x visible lines + 2, plus the
 * horizontal bar's height), its right edge is the one given less 1; the
 * vertical bar "_lbox_vscroll_" always exists (hidden in the window when
 * unwanted), the horizontal "_lbox_hscroll_" only when wanted.  A column
 * given a ListBox joins it; a cell owns nothing; the title widget draws
 * the title line of its partner list box.  Only a cell can be cloned (the
 * clone is the same cell). */
Dat_hdl _N_ListBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                   Dat_hdl backgrnd, Dat_hdl title_obj, int16_t title_offset, int16_t left, int16_t right,
                   int16_t top, int16_t bottom, int16_t line_height, int16_t vis_lines, int16_t hbar, int16_t vbar,
                   int16_t arrows, int16_t col_lines, int16_t row_lines, int16_t visible);
int16_t _F_ListBox(void *data);
int16_t _C_ListBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_LBoxCol(Dat_hdl hdl, Dat_hdl lbox, const char *title, int16_t width, int16_t aux1, int16_t aux2,
                   int16_t indent, int16_t highlight);
int16_t _F_LBoxCol(void *data);
int16_t _C_LBoxCol(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_LBoxObj(Dat_hdl hdl, Dat_hdl obj, uint32_t attr, Dat_hdl pict, Dat_hdl sel_pict, Dat_hdl owner);
int16_t _F_LBoxObj(void *data);
int16_t _C_LBoxObj(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_LBoxTitle(Dat_hdl hdl, Dat_hdl container, const char *info, Dat_hdl lbox, Dat_hdl title_obj,
                     int16_t visible);
int16_t _F_LBoxTitle(void *data);
int16_t _C_LBoxTitle(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* A column's cells replaced by one per object of the list (attribute: the
 * single one when not 0, else the list's at the same place); check marks
 * cleared except on the cells of a 0-ended array (which get one); the
 * horizontal bar's range after the columns' widths (15 pixels a step). */
int16_t JuxFillLBoxColumn(Dat_hdl column, Dat_hdl objects, uint32_t attr, Dat_hdl attrs, Dat_hdl pict,
                          Dat_hdl sel_pict);
int16_t JuxRemoveCheckMarks(Dat_hdl obj, const Dat_hdl *except, int16_t redraw);
int16_t JuxUpdateRangeHSBar(Dat_hdl lbox);

/* Lines.  None redraws: the caller redraws or scrolls.  A line text's
 * tab-separated fields go to the columns (at most 256 characters); fast 1
 * leaves the vertical range for JuxEndFast; trash 1 or 2 files the texts
 * made into the list box's StdTrash or FastTrash part (freed with their
 * line), 0 leaves them to the caller.  The line limit (JuxSetMaxSize)
 * cuts the oldest lines on appends and empty-line inserts.  A list box
 * holds at most 32767 lines beyond its visible ones: more is refused. */
int16_t JuxAppLine(Dat_hdl lbox, const Dat_hdl *objects, const uint32_t *attrs, int16_t fast);
int16_t JuxAppLine2(Dat_hdl lbox, const Dat_hdl *objects, const uint32_t *attrs, const Dat_hdl *picts,
                    const Dat_hdl *sel_picts, int16_t fast);
int16_t JuxAppLineStr(Dat_hdl lbox, const char *text, int16_t fast, uint8_t trash);
int16_t JuxAppLinesStr(Dat_hdl lbox, const char *const *texts, uint8_t trash);
int16_t JuxEndFast(Dat_hdl lbox);
int16_t JuxInsLine(Dat_hdl lbox, int32_t line, const Dat_hdl *objects, const uint32_t *attrs);
int16_t JuxInsLine2(Dat_hdl lbox, int32_t line, const Dat_hdl *objects, const uint32_t *attrs,
                    const Dat_hdl *picts, const Dat_hdl *sel_picts);
int16_t JuxInsStrLine(Dat_hdl lbox, int32_t line, const char *text, uint8_t trash);
int16_t JuxInsEmptyLines(Dat_hdl lbox, int32_t line, int32_t count, uint8_t trash);
int16_t JuxDelLine(Dat_hdl lbox, int32_t line, int16_t fast, int16_t *found);
int16_t jux_shrink_lbox_to_limit_(Dat_hdl lbox, int16_t fast, int32_t lines);
int16_t jux_listbox_trash_(Dat_hdl std_part, Dat_hdl fast_part, uint8_t mode, int16_t is_new, Dat_hdl obj);
int16_t JuxDel(Dat_hdl lst, Dat_hdl obj);

/* Selection and the visible area.  JuxSelect on a list box selects the
 * cell at (lbox_col, lbox_line) and gives its shown object and the cell
 * (nothing redrawn); JuxScrollVisArea makes the cell the only selected
 * one and scrolls it into view (no current line remains). */
int16_t JuxSelect(Dat_hdl obj, Jux_pos pos, Dat_hdl *shown, Dat_hdl *cell);
int16_t JuxDeselect(Dat_hdl obj);
int16_t JuxDeselectExcept(Dat_hdl obj, Dat_hdl shown, Dat_hdl cell);
int16_t JuxSelectAll(Dat_hdl obj);
int16_t JuxSelectListBoxXY(Dat_hdl lbox, int32_t column, int32_t line, int16_t *found);
int16_t JuxScrollVisArea(Dat_hdl lbox, Jux_pos pos);

/* Cell geometry: a column's x and width, the inner area as a clip, one
 * cell redrawn when it is visible; an identifier of a window looked up. */
int16_t jux_get_col_(Dat_hdl lbox, int16_t column, int16_t *x, int16_t *width);
int16_t jux_adjust_lboxclip_(Dat_hdl lbox, uint8_t look, Jux_bounds *b);
int16_t jux_redraw_lboxfield_(Dat_hdl lbox, int32_t line, int32_t column);
int16_t jux_find_id_(Dat_hdl window, int16_t number, Dat_hdl *id, Dat_hdl *named);

/* The mouse operations of the controls: a press (the Widget's state
 * 0 -> 2 and 1 -> 3, a text field's cursor, a list box's cell), a release
 * (2 -> 1 and 3 -> 0 with the state change; a double click when it comes
 * within the double-click time and 4 pixels of the last one), the double
 * click, and the list-box cell under the Application's drag position. */
int16_t JuxMouseDown(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxMouseUp(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxDblClick(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxHitXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *hit);

/* Text fields.  A TextField draws its text itself: plain (a label of
 * lines, no TextFieldExt part), formatted (coded text, no caret) or
 * editable (coded text with exactly one caret code "%#cs=0"; it takes the
 * focus).  The bar flags give it a VScrollBar right of it and an
 * HScrollBar under it (range 0 to 4000 pixels, steps w - w / 4 and 16).
 * A SmartEdit is an editable TextField inset (3, 3, 2, 2) in a filled
 * Rect, at least the System's smart-edit height (24) high; the text
 * object given (or a new one) becomes its field's Text.  An EditField
 * wraps a native "edit" control, at least 18 pixels high.  A Bounds is
 * where an object drawn inside a text stood (the painter's list). */
Dat_hdl _N_TextField(Dat_hdl hdl, const char *name, const char *info, Dat_hdl parent, uint8_t look,
                     Dat_hdl under_obj, const char *text, int16_t text_x, int16_t text_y, int16_t hbar,
                     int16_t vbar, int16_t plain, int16_t editable, int16_t left, int16_t right, int16_t top,
                     int16_t bottom, int16_t visible);
int16_t _F_TextField(void *data);
int16_t _C_TextField(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_TextFieldExt(Dat_hdl hdl);
int16_t _F_TextFieldExt(void *data);
int16_t _C_TextFieldExt(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_SmartEdit(Dat_hdl hdl, const char *name, const char *info, Dat_hdl parent, uint8_t look,
                     Dat_hdl text_obj, Dat_hdl frame, Dat_hdl frame_colour, int16_t multi_line, int16_t hbar,
                     int16_t vbar, int16_t x_offset, int16_t y_offset, int16_t left, int16_t right, int16_t top,
                     int16_t bottom, int16_t visible);
int16_t _F_SmartEdit(void *data);
int16_t _C_SmartEdit(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_EditField(Dat_hdl hdl, const char *name, const char *info, Dat_hdl parent, uint8_t look, int16_t left,
                     int16_t right, int16_t top, int16_t bottom, int16_t visible);
int16_t _F_EditField(void *data);
int16_t _C_EditField(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Bounds(Dat_hdl hdl, Dat_hdl obj, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t word1,
                  int16_t word2, int32_t line);
int16_t _F_Bounds(void *data);
int16_t _C_Bounds(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* The opening code of a selection: "%#bc=" and the handle of the
 * Application's highlight colour (at most 16 bytes). */
char *jux_tf_bgcolor_code_(char *buffer);
/* Runs of plain characters split into one run per character, and joined
 * again (one "%:" per run of a line), over count lines of a text object
 * from line from; jux_tf_split_visible_ joins the whole text and splits
 * the field's visible lines and margin lines around them. */
int16_t jux_tf_split_marks_(Dat_hdl text, int32_t from, int32_t count);
int16_t jux_tf_collapse_marks_(Dat_hdl text, int32_t from, int32_t count);
int16_t jux_tf_split_marks_line_(Dat_hdl text, int32_t line);
int16_t jux_tf_collapse_marks_line_(Dat_hdl text, int32_t line);
int16_t jux_tf_split_visible_(Dat_hdl field, Dat_hdl text, int16_t margin);

/* The editing engine of an editable text field: one key (a library key
 * code 0x1F4 left .. 0x1FA Tab, or a character code; 0 takes the
 * character) applied to the field's coded text.  Refused keys (Left at
 * the start, Right and Delete at the end, a result that would not fit the
 * 65000-byte work area) set *accepted to 0 and change nothing; 0 only
 * after a failing library step.  The Delete key is 0x2E with character 0;
 * 0x20 with character 0 (the key of the space bar) is ignored, its
 * character inserts the space.  With redraw the field is drawn again and
 * scrolled horizontally when the caret nears an edge (48 pixels a step). */
int16_t jux_msg_key_tf_(Dat_hdl window, Dat_hdl field, uint16_t key, uint8_t ch, int16_t redraw, int16_t pass_on,
                        int16_t *accepted);
/* Where a window x falls in one line of the field's coded text: the piece
 * after which the line reaches it (the line's start for x at the origin),
 * null with the whole line's width when none does. */
int16_t jux_tf_calc_hs_text_(Dat_hdl field, char *line, int16_t target, char **piece, char **second,
                             int16_t *width);
int16_t jux_tf_adjust_scrollpos_(Dat_hdl field);
/* The extra pixels between two lines of a text field. */
int16_t JuxSetDistance(Dat_hdl field, int16_t distance);
int16_t JuxGetDistance(Dat_hdl field, int16_t *out);
/* The painter of a text field and its cursor: one blink step (on, off) and
 * taking the cursor off. */
int16_t JuxDrawTF(Dat_hdl field, int16_t look, Jux_bounds bounds, int16_t dimmed);
int16_t jux_tf_idle_cursor_(Dat_hdl field);
int16_t jux_tf_hide_cursor_(Dat_hdl field);

/* The clipboard.  JuxOpenClipBoardStr opens it for the Application's
 * current window and gives its text block (the library's coded format
 * when it holds one, else CF_TEXT) and the text's address, valid until
 * JuxCloseClipBoardStr closes it again.  JuxSetClipBoardStr empties the
 * clipboard and gives it the text as CF_TEXT; success 1 only when the
 * clipboard took it.  Copy, cut and paste: an EditField's native control
 * does them; a TextField's selection goes to the clipboard as plain text
 * (CR LF line ends) and in coded form, and a paste takes the coded form
 * verbatim or else the plain text (at most 40000 bytes; the field's coded
 * text must stay below 60000 bytes).  Where nothing can be done the field
 * beeps; the result is still 1. */
int16_t JuxOpenClipBoardStr(Dat_hdl application, uint16_t *block, char **text);
int16_t JuxCloseClipBoardStr(Dat_hdl application, uint16_t block);
int16_t JuxSetClipBoardStr(Dat_hdl application, const char *text, int16_t *success);
int16_t JuxCopyToClipBoard(Dat_hdl obj);
int16_t JuxCutToClipBoard(Dat_hdl obj);
int16_t JuxPasteFromClipBoard(Dat_hdl obj);
/* The edit menu's state for the focused control: f1 paste, f2 cut and
 * copy (a selection), f3 select all and clear (text), f4 never set, f5
 * undo, f6 redo. */
int16_t jux_get_editmenu_info_(int16_t *f1, int16_t *f2, int16_t *f3, int16_t *f4, int16_t *f5, int16_t *f6);

/* Documents and their files.  A document's file is opened by its folder
 * and name ("/" between them); the records of a document file follow each
 * other with no header: raw data (the length given), class (2 bytes),
 * attributes (the object's block from byte 24: 0, 32, 96, 224, 480 or 992
 * bytes by size class), element count (4 bytes), least significant byte
 * first.  On a closed document they transfer nothing (count or success
 * 0).  Documents given one stream by JuxAssignDocuments share it; it
 * closes with the last of them. */
int16_t JuxOpenWindowGroup_(Dat_hdl group);
int16_t JuxOpenFile(Dat_hdl doc, const char *mode, char *error);
int16_t JuxOpen(Dat_hdl doc, const char *folder, const char *mode);
int16_t JuxClose(Dat_hdl doc);
int16_t JuxWriteData(Dat_hdl doc, const void *buf, uint32_t length, uint32_t *count);
int16_t JuxReadData(Dat_hdl doc, void *buf, uint32_t length, uint32_t *count);
int16_t JuxWriteClass(Dat_hdl doc, Dat_hdl obj, int16_t *success);
int16_t JuxReadClass(Dat_hdl doc, uint16_t *typeval, int16_t *success);
int16_t JuxWriteAttr(Dat_hdl doc, Dat_hdl obj, int16_t *success);
int16_t JuxReadAttr(Dat_hdl doc, Dat_hdl obj, int16_t *success);
int16_t JuxWriteElems(Dat_hdl doc, Dat_hdl list, int16_t *success);
int16_t JuxReadElems(Dat_hdl doc, int32_t *count, int16_t *success);
int16_t JuxSetHid(Dat_hdl doc, uint32_t value);
int16_t JuxGetHid(Dat_hdl doc, uint32_t *out);
int16_t JuxAssignDocuments(Dat_hdl dst, Dat_hdl src);

/* The file dialogs: the save dialog (the title and the proposed name) and
 * the open dialog over the FileSpec's file types.  A choice gives a new
 * Document (folder and file name) and the chosen flag 1; a cancel leaves
 * *doc as it was.  0 only when the owner window cannot be found. */
int16_t JuxDlgCreateDoc_(Dat_hdl file_kinds, const char *title, const char *proposed, Dat_hdl *doc, int16_t *chosen);
int16_t JuxDlgOpenDoc_(Dat_hdl file_kinds, Dat_hdl *doc, int16_t *chosen);
/* Sets the first count bytes of the buffer to 0 (nothing for count <= 0). */
void jux_clear_bytes_(void *buffer, int16_t count);

/* Pop-up and pull-down boxes: a library-drawn button (".popup_but" user
 * value 2, ".pulldown_but" user value 1) and a list (a ListBox part in the
 * window, invisible until opened; at most one is open in the
 * application).  A pop-up box's list is placed at the button (over it),
 * a pull-down box's where it is given; the list must fit the
 * Application's pop-up area.  Options: 0x40 a value field, 0x80 the
 * button shows the selected cell, 0x100 the list in black and white. */
Dat_hdl _N_PopLBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                   uint32_t button, int16_t vis, int16_t lh, int16_t shadow, Dat_hdl shadow_colour, int16_t arrows,
                   int16_t vbar, int16_t make_col, int16_t indent, int16_t bl, int16_t br, int16_t bt, int16_t bb,
                   int16_t ll, int16_t lr, int16_t lt, int16_t lb, int16_t visible);
int16_t _F_PopLBox(void *data);
int16_t _C_PopLBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_PopUpBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                    const char *caption, int16_t vis, int16_t lh, int16_t shadow, Dat_hdl shadow_colour,
                    int16_t arrows, int16_t options, int16_t unused, int16_t make_col, int16_t indent, int16_t bl,
                    int16_t br, int16_t bt, int16_t bb, int16_t ladj, int16_t radj, int16_t ll, int16_t lr,
                    int16_t lt, int16_t lb, int16_t visible);
int16_t _F_PopUpBox(void *data);
int16_t _C_PopUpBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_PullDownBox(Dat_hdl hdl, const char *ident, const char *info, Dat_hdl container, uint8_t look,
                       const char *caption, int16_t vis, int16_t lh, int16_t shadow, Dat_hdl shadow_colour,
                       int16_t vbar, int16_t arrows, int16_t options, int16_t unused, int16_t make_col,
                       int16_t indent, int16_t bl, int16_t br, int16_t bt, int16_t bb, int16_t ladj, int16_t radj,
                       int16_t ll, int16_t lr, int16_t lt, int16_t lb, int16_t visible);
int16_t _F_PullDownBox(void *data);
int16_t _C_PullDownBox(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxGetInfoPopLBox(Dat_hdl popup, Dat_hdl *button, Dat_hdl *lbox, int16_t *shadow, Dat_hdl *shadow_colour);
int16_t jux_set_pop_active_(Dat_hdl popup, int16_t user_value, int16_t open);
int16_t jux_state_changed_uctrl_poplbox_(Dat_hdl button, int32_t user_value, int16_t previous, int16_t state);
int16_t jux_draw_uctrl_poplbox_(Dat_hdl button, Jux_bounds bounds, int16_t state);

/* A picture button of a group with its three Pictures (ids, ids + d1,
 * ids + d2; kept in the window's trash), and a row of them: a names entry
 * "1" to "9" is a gap of that many pixels, the others name buttons that
 * stand step x, step y apart; the out arrays may be null. */
int16_t JuxCreatePictureButton(Dat_hdl group, const char *name, const char *text, int8_t look, uint32_t id1,
                               uint32_t id2, int16_t d1, int16_t d2, int16_t left, int16_t right, int16_t top,
                               int16_t bottom, Dat_hdl *out);
int16_t JuxCreatePictureButtons(Dat_hdl group, const char *const *names, const char *const *texts, int8_t look,
                                const uint32_t *ids1, const uint32_t *ids2, int16_t d1, int16_t d2, int16_t sx,
                                int16_t sy, int16_t left, int16_t right, int16_t top, int16_t bottom, Dat_hdl *outs);

KALM_END_DECLS

#endif
