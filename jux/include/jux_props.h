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

/* Window relations and native handles. */
int16_t JuxGetEnabled(Dat_hdl obj, int16_t *out);
int16_t JuxGetIsMain(Dat_hdl window, int16_t *out);
int16_t JuxGetHwnd(Dat_hdl obj, uint16_t *out);
int16_t JuxGetHwndFrame(Dat_hdl obj, uint16_t *out);
int16_t JuxSetHwnd(Dat_hdl application, uint16_t hwnd);
int16_t JuxGetWindowObj(Dat_hdl application, uint16_t hwnd, Dat_hdl *out);
int16_t JuxGetHdl(Dat_hdl obj, uint32_t *out);
int16_t JuxGetWindow(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetWindowGroup(Dat_hdl window, Dat_hdl *out);

/* Bounds and sizes (inclusive bounds; a Window's are its client area at
 * its screen position). */
int16_t JuxGetBounds(Dat_hdl obj, Jux_bounds *out);
int16_t JuxSetBounds(Dat_hdl obj, Jux_bounds b);
int16_t JuxSetBoundsNoUpd(Dat_hdl obj, Jux_bounds b);
int16_t JuxGetBoundsUpdate(Dat_hdl obj, Jux_bounds *out);
int16_t JuxSetBoundsUpdate(Dat_hdl obj, Jux_bounds b);
int16_t JuxSetMinSize(Dat_hdl window, int32_t width, int32_t height);
int16_t JuxSetMaxSize(Dat_hdl obj, int32_t a, int32_t b);
int16_t JuxGetMaxSize(Dat_hdl obj, int32_t *a, int32_t *b);
int16_t JuxGetUpdPriority(Dat_hdl obj, int16_t *out);
int16_t JuxSetUpdPriority(Dat_hdl obj, int16_t priority);

/* Visibility. */
int16_t JuxGetVisible(Dat_hdl obj, int16_t *out);
int16_t JuxSetVisible(Dat_hdl obj, int16_t value);
int16_t JuxGetWantToBeVisible(Dat_hdl group, int16_t *out);
int16_t JuxSetWantToBeVisible(Dat_hdl group, int16_t value);

/* Dimming, look, focus flags, state. */
int16_t JuxGetDimmed(Dat_hdl obj, int16_t *out);
int16_t JuxGetLook(Dat_hdl obj, uint8_t *out);
int16_t JuxSetLook(Dat_hdl obj, uint8_t look);
int16_t JuxGetGetFocus(Dat_hdl obj, int16_t *out);
int16_t JuxGetSetFocus(Dat_hdl obj, int16_t *out);
int16_t JuxSetSetFocus(Dat_hdl obj, int16_t flag);
int16_t JuxGetState(Dat_hdl obj, uint8_t *out);
int16_t JuxIsColor(Dat_hdl obj, int16_t *out);
int16_t JuxSetBW(Dat_hdl application, int16_t flag);
int16_t JuxGetDrawBkGrnd(Dat_hdl window, int16_t *out);
int16_t JuxSetDrawBkGrnd(Dat_hdl window, int16_t flag);

/* Owners, partners, groups and lists. */
int16_t JuxGetOwner(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetOwner(Dat_hdl obj, Dat_hdl owner);
int16_t JuxGetPartner(Dat_hdl obj, Dat_hdl *out);
int16_t JuxSetPartner(Dat_hdl obj, Dat_hdl partner, int16_t kind);
int16_t JuxGetWidget(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetCtrlGroup(Dat_hdl obj, Dat_hdl *out, int16_t direct);
int16_t JuxGetParentCtrlGroup(Dat_hdl group, Dat_hdl *out);
int16_t JuxSetClipping(Dat_hdl group, int16_t flag);
int16_t JuxFindHdl(Dat_hdl group, uint32_t native, int16_t recursive, Dat_hdl *out);
int16_t JuxFindClass(Dat_hdl group, uint16_t typeval, Dat_hdl result);
int16_t JuxGetDocument(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetList(Dat_hdl obj, Dat_hdl *out);
int16_t JuxClrLst(Dat_hdl lst);
int16_t JuxGetEnr(Dat_hdl lst, int32_t *out);
int16_t JuxSetEnr(Dat_hdl lst, int32_t value);
int16_t JuxFindObj(Dat_hdl lst, Dat_hdl obj, int32_t *position);

int16_t JuxGetUState(Dat_hdl obj, int16_t *current, int16_t *previous);
int16_t JuxRedrawTitle(Dat_hdl lbox);

/* The open pop-up list box (a PopLBox; 0 closes). */
int16_t JuxSetActive(Dat_hdl poplbox, int16_t open);

/* Focus frames of a control (its Widget part): the rectangle of a
 * button's focus frame, and the offsets, width and height by which the
 * text painter adjusts the frame around the control's text; each with a
 * flag that says whether it is set. */
int16_t JuxSetBoundsFocus(Dat_hdl obj, Jux_bounds b, int16_t flag);
int16_t JuxGetBoundsFocus(Dat_hdl obj, Jux_bounds *out, int16_t *flag);
int16_t JuxSetBoundsTxtFocus(Dat_hdl obj, Jux_bounds offsets, int16_t width, int16_t height, int16_t flag);
int16_t JuxGetBoundsTxtFocus(Dat_hdl obj, Jux_bounds *offsets, int16_t *width, int16_t *height, int16_t *flag);

/* The Color an object is drawn in (shared handles, never owned); setting
 * a Window's or a Rect's redraws it. */
int16_t JuxSetColor(Dat_hdl obj, Dat_hdl colour);
int16_t JuxGetColor(Dat_hdl obj, Dat_hdl *out);

KALM_END_DECLS

#endif
