/* jux_props: the property operations of the library: each reads or sets
 * one property of an object and, where the change is visible, redraws it.
 * Every one is a generic operation: a null object succeeds without
 * effect, an object is served through its own class or the first part of
 * a served class, and the result is 1, or 0 after a call-trace line. */
#ifndef JUX_PROPS_H
#define JUX_PROPS_H

#include "jux_records.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* Bounds and sizes.  Bounds are inclusive of right and bottom, except a
 * Window's (its client area at its screen position) and its frame bounds,
 * which keep the exclusive right and bottom of Windows rectangles. */
int16_t JuxGetBoundsFrame(Dat_hdl window, Jux_bounds *out);
int16_t JuxGetBounds(Dat_hdl obj, Jux_bounds *out);
int16_t JuxSetBoundsUpdate(Dat_hdl obj, Jux_bounds b);
int16_t JuxGetBoundsUpdate(Dat_hdl obj, Jux_bounds *out);
int16_t JuxSetBoundsXYNoUpd(Dat_hdl field, Jux_bounds b, int16_t x, int16_t y);
int16_t JuxSetBoundsXY(Dat_hdl field, Jux_bounds b, int16_t x, int16_t y);
int16_t JuxSetBounds(Dat_hdl obj, Jux_bounds b);
int16_t JuxSetBoundsNoUpd(Dat_hdl obj, Jux_bounds b);
int16_t JuxSetMinSize(Dat_hdl window, int32_t width, int32_t height);
int16_t JuxSetMaxSize(Dat_hdl obj, int32_t a, int32_t b);
int16_t JuxGetMaxSize(Dat_hdl obj, int32_t *a, int32_t *b);
int16_t JuxSetMax(Dat_hdl obj, int32_t value);
int16_t JuxGetMax(Dat_hdl obj, int32_t *out);
int16_t JuxSetUpdPriority(Dat_hdl obj, int16_t priority);
int16_t JuxGetUpdPriority(Dat_hdl obj, int16_t *out);

/* Values and states. */
int16_t JuxGetValue(Dat_hdl obj, int32_t *out);
int16_t JuxGetValueH(Dat_hdl obj, int32_t *out);
/* Sets a control's value (a scroll bar's position is clamped into its
 * range) and reports "set" with the value before and after. */
int16_t JuxSetValue(Dat_hdl obj, int32_t value);
/* The vertical position of a list box, text field or scroll group. */
int16_t JuxSetValueV(Dat_hdl obj, int32_t value);
/* The horizontal position through the horizontal scroll bar; reports
 * "set" only when it changed. */
int16_t JuxSetValueH(Dat_hdl obj, int32_t value);
/* A scroll bar's steps: the page step first, the line step second (low
 * 16 bits kept), given back sign-extended; its thumb size.  No redraw. */
int16_t JuxSetStep(Dat_hdl bar, int32_t first, int32_t second);
int16_t JuxGetStep(Dat_hdl bar, int32_t *first, int32_t *second);
int16_t JuxSetThumbSize(Dat_hdl bar, int16_t size);
int16_t JuxGetValueV(Dat_hdl obj, int32_t *out);
/* The state byte of a control's Widget part (no redraw). */
int16_t JuxSetState(Dat_hdl obj, uint8_t state);
int16_t JuxGetState(Dat_hdl obj, uint8_t *out);
/* An application-drawn control's state: the one before becomes the
 * previous state; a counted control keeps its states below their number. */
int16_t JuxSetUState(Dat_hdl obj, int16_t state);
int16_t JuxGetUState(Dat_hdl obj, int16_t *current, int16_t *previous);
/* The scroll bars of a control (0 when it has none); a list box's default
 * value (read by its pop-up button's drawing). */
int16_t JuxGetHScrollBar(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetVScrollBar(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetDefaultValue(Dat_hdl lbox, int32_t *out);
int16_t JuxSetDefaultValue(Dat_hdl lbox, int16_t value);

/* Texts.  JuxGetText empties the buffer first; size 0 means 255.  A text
 * of 64000 characters or more fails with "size of text > 63K"; a text
 * longer than size leaves the buffer empty and gives its length in
 * needed (call again with a buffer of needed + 1 bytes); otherwise the
 * text is copied with its terminator and needed is 0.  A text field's
 * codes are expanded.  JuxSetText redraws a control whose text changed. */
int16_t JuxGetText(Dat_hdl obj, int32_t size, char *buffer, int32_t *needed);
int16_t JuxSetText(Dat_hdl obj, const char *text);

/* Fonts (shared: never copied, freed or owned by what they are given to);
 * the character height of a font (12 when its metrics gave none); a list
 * box's quick-drawing flag, which reads 1 except during direct drawing (a
 * print job). */
int16_t JuxSetFont(Dat_hdl obj, Dat_hdl font);
int16_t JuxGetFont(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetHeight(Dat_hdl font, int16_t *out);
int16_t JuxSetQuick(Dat_hdl lbox, int16_t flag);
int16_t JuxGetQuick(Dat_hdl lbox, int16_t *out);

/* List-box options and object lists. */
int16_t JuxSetAutoDeselCol(Dat_hdl lbox, int16_t value);
int16_t JuxGetAutoDeselCol(Dat_hdl lbox, int16_t *out);
int16_t JuxSetAutoDeselLBox(Dat_hdl lbox, int16_t value);
int16_t JuxGetAutoDeselLBox(Dat_hdl lbox, int16_t *out);
int16_t JuxSetAutoExtSel(Dat_hdl lbox, int16_t value);
int16_t JuxGetAutoExtSel(Dat_hdl lbox, int16_t *out);
int16_t JuxSetLongSel(Dat_hdl lbox, int16_t value);
int16_t JuxGetLongSel(Dat_hdl lbox, int16_t *out);
int16_t JuxSetMultiCol(Dat_hdl lbox, int16_t value);
int16_t JuxGetMultiCol(Dat_hdl lbox, int16_t *out);
int16_t JuxSetMultiSel(Dat_hdl lbox, int16_t value);
int16_t JuxGetMultiSel(Dat_hdl lbox, int16_t *out);
int16_t JuxSetStyleBW(Dat_hdl lbox, int16_t value);
int16_t JuxGetStyleBW(Dat_hdl lbox, int16_t *out);
int16_t JuxRedrawTitle(Dat_hdl lbox);
int16_t JuxGetList(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetLst(Dat_hdl obj, Dat_hdl *out);
int16_t JuxClrLst(Dat_hdl lst);
int16_t JuxFreeLstObjs(Dat_hdl lst);
int16_t JuxFreeLstObjsFast(Dat_hdl lst);
int16_t JuxGetEnr(Dat_hdl lst, int32_t *out);
int16_t JuxSetEnr(Dat_hdl lst, int32_t value);
int16_t JuxFindObj(Dat_hdl lst, Dat_hdl obj, int32_t *position);
int16_t JuxGetColumn(Dat_hdl lbox, int16_t number, Dat_hdl *out);
int16_t JuxGetSBars(Dat_hdl lbox, Dat_hdl *hbar, Dat_hdl *vbar);
int16_t JuxGetHPos(Dat_hdl column, int32_t *position);

/* List-box cells by column and line (a missing or negative one reads as
 * the 0 handle), the object of a cell, and the selected cell.
 * JuxSetLBoxObj redraws the cell and, with a single selection, reports
 * "state" with the selected column and line; JuxGetSelStr cuts the text
 * to the buffer's size. */
int16_t JuxGetLBoxObj(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr, Dat_hdl *cell,
                      int16_t *selected, int16_t *check);
int16_t JuxGetLBoxObj2(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj, uint32_t *attr, Dat_hdl *cell,
                       Dat_hdl *pict, Dat_hdl *sel_pict, int16_t *selected, int16_t *check);
int16_t JuxSetLBoxObj(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr, int16_t selected,
                      int16_t check, int16_t *set);
int16_t JuxSetLBoxObj2(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl obj, uint32_t attr, Dat_hdl pict,
                       Dat_hdl sel_pict, int16_t selected, int16_t check, int16_t redraw, int16_t *set);
int16_t JuxGetTheObjByXY(Dat_hdl lbox, int16_t column, int32_t line, Dat_hdl *obj);
int16_t JuxSetTheObj(Dat_hdl cell, Dat_hdl obj);
int16_t JuxGetSelXY(Dat_hdl lbox, int32_t *column, int32_t *line, int16_t *found);
int16_t JuxGetSelObj(Dat_hdl lbox, Dat_hdl *cell);
int16_t JuxGetSelStr(Dat_hdl lbox, Dat_hdl *cell, char *text, int32_t size);

/* Window relations and native handles.  A native handle is the window
 * handle in the low word, 0 in the high word. */
int16_t JuxGetEnabled(Dat_hdl obj, int16_t *out);
int16_t JuxGetIsMain(Dat_hdl window, int16_t *out);
int16_t JuxGetHwndFrame(Dat_hdl obj, uint16_t *out);
int16_t JuxGetHwnd(Dat_hdl obj, uint16_t *out);
int16_t JuxSetHwnd(Dat_hdl application, uint16_t hwnd);
int16_t JuxGetWindowObj(Dat_hdl application, uint16_t hwnd, Dat_hdl *out);
int16_t JuxGetHdl(Dat_hdl obj, uint32_t *out);
int16_t JuxGetSBar(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetWindow(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetWindowGroup(Dat_hdl window, Dat_hdl *out);
int16_t JuxSetRange(Dat_hdl bar, int32_t minimum, int32_t maximum);
int16_t JuxGetRange(Dat_hdl bar, int32_t *minimum, int32_t *maximum);

/* The Widget part of an object; the open pop-up list box (a PopLBox; 0
 * closes). */
int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetActive(Dat_hdl poplbox, int16_t open);
/* Whether a control is the library's own (its symbol begins with "_");
 * the native controls of a group tree that the open list covers hidden
 * (direction 1) or shown again (0); the edit fields meeting a rectangle
 * redrawn. */
int16_t JuxIsInternal(Dat_hdl obj, int16_t *out);
int16_t jux_switch_controlmode_(Dat_hdl group, int16_t direction);
int16_t jux_update_editfields_ctrlgroup_(Dat_hdl group, int16_t left, int16_t right, int16_t top, int16_t bottom);
/* A Picture's tiled area and its switch (nonzero: drawn side by side and
 * row after row over the area, clipped to it); no redraw. */
int16_t JuxSetMultiDraw(Dat_hdl picture, Jux_bounds area, int16_t word);
int16_t JuxGetMultiDraw(Dat_hdl picture, Jux_bounds *area, int16_t *word);

/* Dimming: a dimmed control is drawn grey and ignores the mouse; a group
 * dims its members, a composite control its sub-controls.  NoUpd stores
 * the flag without a redraw (a group: its members only).  ById dims the
 * object an identifier names among the application's or window's
 * symbols (none: nothing happens). */
int16_t JuxGetDimmed(Dat_hdl obj, int16_t *out);
int16_t JuxSetDimmed(Dat_hdl obj, int16_t flag);
int16_t JuxSetDimmedNoUpd(Dat_hdl obj, int16_t flag);
int16_t JuxSetDimmedById(Dat_hdl owner, const char *ident, int16_t flag);

/* Dirty flags of documents and menu bars, reached also through a window
 * (its group's document), the application (its current window), a menu
 * (its bar) and a menu item (its menu).  No redraw. */
int16_t JuxSetDirty(Dat_hdl obj);
int16_t JuxClrDirty(Dat_hdl obj);
int16_t JuxGetDirty(Dat_hdl obj, int16_t *out);

/* The default object of a window (a Button, PictureButton or UserCtrl; 0
 * keeps it); the look (0: the container's, along the groups to the window
 * and the application); focus flags; colour mode; the background flag. */
int16_t JuxSetDefaultObj(Dat_hdl window, Dat_hdl obj);
int16_t JuxGetDefaultObj(Dat_hdl window, Dat_hdl *out);
int16_t JuxGetLook(Dat_hdl obj, uint8_t *out);
int16_t JuxSetLook(Dat_hdl obj, uint8_t look);
int16_t JuxSetGetFocus(Dat_hdl obj, int16_t flag);
int16_t JuxGetGetFocus(Dat_hdl obj, int16_t *out);
int16_t JuxGetSetFocus(Dat_hdl obj, int16_t *out);
int16_t JuxSetSetFocus(Dat_hdl obj, int16_t flag);
int16_t JuxIsColor(Dat_hdl obj, int16_t *out);
int16_t JuxSetBW(Dat_hdl application, int16_t flag);
int16_t JuxGetDrawBkGrnd(Dat_hdl window, int16_t *out);
int16_t JuxSetDrawBkGrnd(Dat_hdl window, int16_t flag);

/* Owners, partners, groups and the searches through them. */
int16_t JuxSetOwner(Dat_hdl obj, Dat_hdl owner);
int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind);
int16_t JuxGetPartner(Dat_hdl obj, Dat_hdl *out);
int16_t JuxConnect(Dat_hdl item, Dat_hdl obj);
int16_t JuxSetFree(Dat_hdl obj, int16_t flag);
int16_t JuxGetFree(Dat_hdl obj, int16_t *out);
int16_t JuxGetCtrlGroup(Dat_hdl obj, Dat_hdl *out, int16_t direct);
int16_t JuxGetParentCtrlGroup(Dat_hdl group, Dat_hdl *out);
int16_t JuxGetScrollGroup(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetClipping(Dat_hdl group, int16_t flag);
int16_t JuxFindHdl(Dat_hdl group, uint32_t native, int16_t recursive, Dat_hdl *out);
int16_t JuxFindClass(Dat_hdl group, uint16_t typeval, Dat_hdl result);
int16_t JuxSetSelMode(Dat_hdl obj, uint8_t mode);
int16_t JuxGetSelMode(Dat_hdl obj, uint8_t *out);
int16_t JuxSetAbortMD(Dat_hdl obj, int16_t flag);
int16_t JuxGetDocument(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetPitch(Dat_hdl obj, int16_t x, int16_t y);
int16_t JuxGetPitch(Dat_hdl obj, int16_t *x, int16_t *y);
int16_t JuxSetMenuBar(Dat_hdl window, Dat_hdl bar);
int16_t JuxGetMenuBar(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetId(Dat_hdl obj, int32_t *out);

/* Visibility. */
int16_t JuxSetVisible(Dat_hdl obj, int16_t value);
int16_t JuxSetVisibleExcept(Dat_hdl obj, Dat_hdl exception, int16_t value);
int16_t JuxGetVisible(Dat_hdl obj, int16_t *out);
int16_t JuxSetWantToBeVisible(Dat_hdl group, int16_t value);
int16_t JuxGetWantToBeVisible(Dat_hdl group, int16_t *out);

/* Focus frames of a control (its Widget part): the rectangle of a
 * button's focus frame, and the offsets, width and height by which the
 * text painter adjusts the frame around the control's text; each with a
 * flag that says whether it is set. */
int16_t JuxSetBoundsFocus(Dat_hdl obj, Jux_bounds b, int16_t flag);
int16_t JuxGetBoundsFocus(Dat_hdl obj, Jux_bounds *out, int16_t *flag);
int16_t JuxSetBoundsTxtFocus(Dat_hdl obj, Jux_bounds offsets, int16_t width, int16_t height, int16_t flag);
int16_t JuxGetBoundsTxtFocus(Dat_hdl obj, Jux_bounds *offsets, int16_t *width, int16_t *height, int16_t *flag);

/* The Color an object is drawn in (shared handles, never owned); setting
 * a Window's or a Rect's redraws it.  The values of a Color (a Window's
 * and a Rect's through their Color, and redrawn): red, green and blue as
 * given, the solid brush made from their low 8 bits, the alternative
 * brush forgotten; the one-value setter leaves a Color as it is.  The
 * shadow colour of texts; a list box's background (a Color or a Picture,
 * which it then owns) and the picture of a list-box cell. */
int16_t JuxSetColor(Dat_hdl obj, Dat_hdl colour);
int16_t JuxGetColor(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetColorVal(Dat_hdl obj, Jux_colorval *out);
int16_t JuxSetColorVal(Dat_hdl obj, int16_t red, int16_t green, int16_t blue);
int16_t JuxSetColorValOS2(Dat_hdl obj, uint32_t value);
int16_t JuxSetColorShadow(Dat_hdl obj, Dat_hdl colour);
int16_t JuxGetColorShadow(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetBackgrnd(Dat_hdl obj, Dat_hdl background);
int16_t JuxGetBackgrnd(Dat_hdl cell, Dat_hdl *out);

KALM_END_DECLS

#endif
