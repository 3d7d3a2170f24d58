/* jux_hooks: the functions that the library calls in the application.
 *
 * An application defines these under their fixed names and links them
 * with the library.  The library carries a default of each (it has nothing
 * to do and returns 1), so an application defines only the hooks it needs;
 * the one exception is JuxFileQuit_, whose default quits the program: it
 * clears the Application's no-quit flag and posts the quit message with
 * the exit code 0.
 *
 * A hook returns 1 for success; a 0 makes the library operation that
 * called it fail (after a call-trace line), except where noted.  "window"
 * is the Window the event belongs to, "control" a control (an object with
 * a Widget part); x and y are client coordinates.
 *
 * The free hook jux_users_gc_ and the trace hook jux_users_trace_ are
 * declared in jux.h. */
#ifndef JUX_HOOKS_H
#define JUX_HOOKS_H

#include "jux_records.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* File hooks.  JuxFileNew_ runs before the event loop reads its first
 * message (0: the loop is not entered).  The close handler runs
 * JuxFileQuit_ for the main window and JuxFileClose_ for every other one;
 * their results are ignored. */
int16_t JuxFileNew_(void);
int16_t JuxFileQuit_(void);
int16_t JuxFileClose_(void);

/* Menus: the owner of the MenuBar, the owner of the Menu, the MenuItem
 * (the missing ones null). */
int16_t JuxMsgMenu_(Dat_hdl bar_owner, Dat_hdl menu_owner, Dat_hdl item);

/* A control event ("state", "set", "key", "drag", "up", "down",
 * "page_up", "page_down", "thumb") with the control's symbol name. */
int16_t JuxMsgControl_(Dat_hdl window, Dat_hdl control, const char *symbol, const char *event, int32_t value1,
                       int32_t value2);

/* The mouse: a press that no control took (control null), a move, and the
 * tool-bar hit (control null once when the mouse leaves the controls). */
int16_t JuxMsgMouse_(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y);
int16_t JuxMsgMouseMove_(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y);
int16_t JuxMsgToolBarHit_(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y);

/* A key (the library's key code and the character); setting *used skips
 * the library's own handling of the key. */
int16_t JuxMsgKey_(Dat_hdl window, int16_t key, int16_t character, int16_t *used);

/* Drawing: after a window is drawn, and after every update of an object
 * that passed its visibility and window tests. */
int16_t JuxMsgUpdate_(Dat_hdl window);
int16_t JuxMsgUpdateCtrl_(Dat_hdl obj);

/* Activation (1 active, 0 inactive) and resizing (phase 1 before the
 * window is redrawn, 0 after it). */
int16_t JuxMsgActivate_(Dat_hdl window, int16_t active);
int16_t JuxMsgResize_(Dat_hdl window, int16_t phase);

/* A timer whose name does not begin with "_". */
int16_t JuxMsgTimer_(Dat_hdl window, Dat_hdl timer, const char *name, int32_t id);

int16_t JuxMsgDblClick_(Dat_hdl window, Dat_hdl control, int32_t value1, int32_t value2);

/* The application's own user controls: drawing, state changes and drags
 * (the user state, the hit values now and before, x, y and two further
 * values of the drag). */
int16_t JuxMsgDraw_(Dat_hdl window, Dat_hdl control, Jux_bounds bounds, int16_t user_state);
int16_t JuxMsgStateChanged_(Dat_hdl window, Dat_hdl control, int32_t kind, int16_t value, int16_t user_state);
int16_t JuxMsgMouseDrag_(Dat_hdl window, Dat_hdl control, int16_t user_state, int16_t hit_now, int16_t hit_before,
                         int16_t x, int16_t y, int16_t a, int16_t b);

/* After a control's press (a = 1, b = 0), after its release (a = 0,
 * b = 0), and with a = x, b = y when the button is released over an
 * object that did not receive the press. */
int16_t JuxMsgMouseUpDrag_(Dat_hdl control, int16_t a, int16_t b);

/* A click on an object that a text field shows: its window, the field,
 * the object, the click position, the object's rectangle and text line,
 * and the event name ("down" or "up"). */
int16_t JuxMsgPictOfTfHit_(Dat_hdl window, Dat_hdl field, Dat_hdl obj, int32_t x, int32_t y, int16_t left,
                           int16_t right, int16_t top, int16_t bottom, int32_t line, const char *event);

/* A "%#" code of a text field's text that the painter does not know
 * (0 makes the paint fail). */
int16_t JuxMsgDrawTextFieldSpecial_(Dat_hdl field, const char *code);

/* The Pause key, on every press and release. */
int16_t JuxUserBreak_(void);

/* Font selection while a print job runs (the library selects nothing and
 * ignores the result). */
int16_t JuxScalePrinterFont_(Dat_hdl font, Dat_hdl printed_obj, Jux_printjob *job);

/* Constructors of tool bars and info panels, and the opening of a window
 * group, let the application fill what they made. */
int16_t JuxSetupToolBar_(Dat_hdl toolbar);
int16_t JuxSetupInfoPanel_(Dat_hdl panel);
int16_t JuxCreateDocOwner_(Dat_hdl document);
int16_t JuxOpenWindows_(Dat_hdl group);

/* The application's own operations that the library calls by name: the
 * MenuBar's update runs MyUpdate once per Menu with the menu's owner, and
 * the opening of a window group loads the document into its owner. */
int16_t MyUpdate(Dat_hdl owner);
int16_t JuxLoadDoc(Dat_hdl owner, Dat_hdl document);

/* The hooks (the free and trace hooks included) that this program leaves
 * to the library's defaults: their names, in the order above, into
 * names[0 .. max - 1] (names may be null); the number of them. */
int16_t jux_default_hooks_(const char **names, int16_t max);

KALM_END_DECLS

#endif
