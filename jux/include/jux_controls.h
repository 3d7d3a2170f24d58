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

KALM_END_DECLS

#endif
