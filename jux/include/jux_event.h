/* jux_event: the window and event layer of the library.
 *
 * One window class serves every window of the application; its window
 * procedure WNDPROC finds the Window object of a native window and turns
 * the messages into the library's operations, which end in the
 * application's hooks (jux_hooks.h).  The Application names the current
 * window (the drawing port) and holds the windows, groups, colours and
 * the input state; Windows hold control groups of Widgets. */
#ifndef JUX_EVENT_H
#define JUX_EVENT_H

#include "jux_records.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* ---------------------------------------------------------------------
 * Process-wide values of the window layer. */
#define JUX_CLASS_NAME_SIZE 50 /* at most 49 characters and the NUL */
extern char jux_class_name[JUX_CLASS_NAME_SIZE];
extern uint16_t jux_instance;
extern int16_t jux_prev_instance;
extern int16_t jux_show_command;
extern int16_t jux_colour_display;
extern Dat_hdl jux_freed_window; /* the Window being freed */
extern int16_t jux_exit_code;
extern Dat_hdl jux_new_window; /* the Window under construction */
extern int16_t jux_first_window;

/* A copy of the message being dispatched (wParam and lParam as the
 * platform gives them: a 16-bit value and a 32-bit token). */
typedef struct Jux_msgcopy {
    uint16_t message;
    uint16_t wparam;
    int32_t lparam;
} Jux_msgcopy;
extern Jux_msgcopy jux_current_msg;
typedef struct Jux_point {
    int16_t x, y;
} Jux_point;
extern Jux_point jux_last_mouse;
typedef struct Jux_mousemove {
    uint16_t hwnd;
    int16_t x, y;
    uint16_t keys;
} Jux_mousemove;
extern Jux_mousemove jux_last_mousemove;

/* The library's key codes. */
#define JUX_KEY_LEFT 0x1F4
#define JUX_KEY_RIGHT 0x1F5
#define JUX_KEY_UP 0x1F6
#define JUX_KEY_DOWN 0x1F7
#define JUX_KEY_PAGEDOWN 0x1F8
#define JUX_KEY_PAGEUP 0x1F9
#define JUX_KEY_TAB 0x1FA

/* ---------------------------------------------------------------------
 * Start-up and the event loop. */
int16_t jux_init_system_(const char *name, uint16_t instance, uint16_t prev_instance, const char *cmdline,
                         int16_t show);
int16_t jux_eventloop_(void);
int16_t JuxStart(Dat_hdl application);
int16_t jux_execute_piped_op_(Dat_hdl window);

/* The window procedure of the library's window class. */
int32_t WNDPROC(uint16_t hwnd, uint16_t message, uint16_t wparam, int32_t lparam);

/* ---------------------------------------------------------------------
 * Classes. */
Dat_hdl _N_System(Dat_hdl hdl);
int16_t _F_System(void *data);
int16_t _C_System(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Application(Dat_hdl hdl, Dat_hdl owner, uint8_t look, const char *name, const char *version,
                       uint32_t creator_value, uint32_t filespec1, uint32_t filespec2, int16_t screenbuf_width);
int16_t _F_Application(void *data);
int16_t _C_Application(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Window(Dat_hdl hdl, Dat_hdl owner, Dat_hdl group, const char *ident, int16_t unused1, const char *title,
                  int16_t load_offscreen_width, int16_t modal, int16_t unused2, uint8_t kind, uint8_t look,
                  int16_t sysmenu, Dat_hdl background, uint16_t parent, int16_t left, int16_t right, int16_t top,
                  int16_t bottom);
int16_t jux_new_window_postinit_(Dat_hdl window);
int16_t _F_Window(void *data);
int16_t _C_Window(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_WindowGroup(Dat_hdl hdl, Dat_hdl document, Dat_hdl file_spec, const char *name, int16_t value1,
                       int16_t value2);
int16_t _F_WindowGroup(void *data);
int16_t _C_WindowGroup(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t jux_init_screenbuffer_(Jux_pixmap *rec, Dat_hdl window, int16_t width, int16_t height);
int16_t jux_set_screenbuffer_(Jux_pixmap *rec, Dat_hdl window);
int16_t jux_uninit_screenbuffer_(Jux_pixmap *rec);

Dat_hdl _N_Widget(Dat_hdl hdl, const char *name, const char *info, Dat_hdl container, uint8_t look,
                  Dat_hdl control, uint32_t native, int16_t left, int16_t right, int16_t top, int16_t bottom,
                  int16_t get_focus, int16_t visible, int16_t enabled);
int16_t _F_Widget(void *data);
int16_t _C_Widget(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_CtrlGroup(Dat_hdl hdl, const char *name, Dat_hdl container, int16_t nested, Dat_hdl window,
                     uint8_t look, int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t visible);
int16_t _F_CtrlGroup(void *data);
/* A scroll group: the clip group "_sgrp_clip_cgrp_" in the container (0:
 * the window's own group) clipped to the bounds, the scrolled group named
 * by the name inside it, and when asked a VScrollBar "VSCR-<name>" to the
 * right and an HScrollBar "HSCR-<name>" below, both partnered with the
 * scroll group.  The user value is kept for the creator. */
Dat_hdl _N_ScrollGroup(Dat_hdl hdl, const char *name, Dat_hdl container, Dat_hdl window, int16_t vertical,
                       int16_t horizontal, uint32_t user_value, uint8_t look, int16_t left, int16_t right,
                       int16_t top, int16_t bottom, int16_t visible);
int16_t _F_ScrollGroup(void *data);
int16_t _C_ScrollGroup(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_CtrlGroup(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_Document(Dat_hdl hdl, const char *name, const char *folder);
int16_t _F_Document(void *data);
int16_t _C_Document(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_FileSpec(Dat_hdl hdl, const char *filter, uint32_t value1, uint32_t value2);
int16_t _F_FileSpec(void *data);
int16_t _C_FileSpec(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* Rebuilding a window's Tab order, the Widget's mode word. */
int16_t JuxRefresh(Dat_hdl group);
int16_t JuxRefreshMacBookP(Dat_hdl group);
int16_t jux_rebuild_focuslist_(Dat_hdl group, Dat_hdl list, int16_t restrict_tabs);
int16_t JuxSetMode(Dat_hdl obj, int16_t mode);
int16_t JuxGetMode(Dat_hdl obj, int16_t *out);

/* ---------------------------------------------------------------------
 * Focus and symbols. */
int16_t JuxSetFocus(Dat_hdl obj, Dat_hdl control);
int16_t JuxGetFocus(Dat_hdl obj, Dat_hdl *out);
int16_t JuxCreateSymbol(Dat_hdl application, const char *name, const char *info, Dat_hdl named, Dat_hdl *out);
int16_t JuxFindSymbol(Dat_hdl obj, const char *name, Dat_hdl *out);
int16_t JuxGetSymbol(Dat_hdl obj, Dat_hdl *out);
int16_t JuxGetIdent(Dat_hdl obj, char *out);
int16_t JuxGetInfoText(Dat_hdl symbol, char *out);
int16_t JuxSetInfoText(Dat_hdl symbol, const char *text);
Dat_hdl jux__find_symbol(Dat_hdl window, int16_t quiet, const char *name);

/* ---------------------------------------------------------------------
 * Hit testing, activation and window lookup. */
int16_t JuxHit(Dat_hdl obj, int16_t x, int16_t y, int16_t *hit);
int16_t jux_ev_activate_(uint16_t hwnd, int16_t active);
int16_t JuxActivate(Dat_hdl window);
int16_t jux_winobj_(uint16_t hwnd, Dat_hdl *out);
Dat_hdl jux_hwnd_to_window_(uint16_t hwnd);
int16_t JuxWin(Dat_hdl obj, Jux_winrun **out);
int16_t jux_is_nofocusctrl_(Dat_hdl window, Dat_hdl control, int16_t *flag, uint8_t *state);
int16_t jux_is_any_nofocusctrl_active_(Dat_hdl window, int16_t *flag);

/* ---------------------------------------------------------------------
 * Timers. */
Dat_hdl _N_Timer(Dat_hdl hdl, Dat_hdl window, const char *name, uint16_t period, int16_t user_value);
int16_t _F_Timer(void *data);
int16_t _C_Timer(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t JuxKillTimer(Dat_hdl window, const char *name);
int16_t JuxGetTimer(Dat_hdl window, const char *name, Dat_hdl *out);
int16_t jux_create_timer_caret_(Dat_hdl window);
int16_t jux_destroy_timer_caret_(Dat_hdl window);
/* A scroll message of a scroll bar: the new value for the code, set on
 * the bar or its owning control, and the event reported. */
int16_t jux_update_sbar_(Dat_hdl bar, uint16_t code, int16_t pos1, int16_t pos2);
/* Finds the HScrollBar or VScrollBar of a group (nested groups walked)
 * whose native window sent the message and gives it the message. */
int16_t jux_on_sbar_ctrlgroup_(Dat_hdl group, uint16_t sbar_hwnd, uint16_t code, int16_t pos);

/* ---------------------------------------------------------------------
 * The library's message operations. */
int16_t JuxMsgControl(Dat_hdl window, Dat_hdl control, const char *symbol, const char *event, int32_t value1,
                      int32_t value2);
int16_t JuxMsgMouse(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y);
/* A chosen menu item: the menu of the bar whose id (its place in the bar)
 * is menu_id and its item of command id item_id go to JuxMsgMenu_ with the
 * bar's owner and the menu's (null for what is not found).  While a modal
 * window is current a menu other than the Application's modal menu
 * beeps; a menu id of 0 or less calls nothing. */
int16_t JuxMsgMenu(Dat_hdl bar, int16_t menu_id, int16_t item_id);
/* The item of a bar (its menus and their items in list order) whose
 * command id is id, and its menu's id; both 0 when none or for a null
 * bar. */
int16_t jux_menuinfo_(uint16_t id, Dat_hdl bar, Dat_hdl *item, int16_t *menu_id);
int16_t JuxMsgMouseMove(Dat_hdl window, Dat_hdl control, int32_t x, int32_t y);
int16_t JuxMsgUpdate(Dat_hdl window);
int16_t JuxMsgActivate(Dat_hdl window, int16_t active);
int16_t JuxMsgResize(Dat_hdl window);
int16_t JuxMsgDblClick(Dat_hdl window, Dat_hdl control, int32_t value1, int32_t value2);
int16_t JuxMsgTimer(Dat_hdl window, int32_t id);
int16_t JuxMsgDraw(Dat_hdl window, Dat_hdl control, Jux_bounds bounds, int16_t user_state);
int16_t JuxMsgStateChanged(Dat_hdl window, Dat_hdl control, int32_t kind, int16_t value, int16_t user_state);
int16_t JuxMsgMouseDrag(Dat_hdl window, Dat_hdl control, int16_t user_state, int16_t hit_now, int16_t hit_before,
                        int16_t x, int16_t y, int16_t a, int16_t b);
int16_t JuxSetCursor(Dat_hdl window, const char *name);
int16_t jux_msg_update_ctrlgroup_(Dat_hdl group);

/* ---------------------------------------------------------------------
 * Input: the key and mouse handlers of the window procedure, the walks
 * that hand a press, a move and a release to the controls of a window's
 * groups, the keyboard and the dragging. */
int16_t jux_on_key(uint16_t hwnd, uint16_t vk, uint16_t character, int16_t down, uint16_t repeat);
int16_t jux_on_char(uint16_t hwnd, uint8_t character, uint16_t repeat);
/* The last mouse move again, its position unchanged (the list box's
 * "_LBox" timer). */
int16_t jux_replay_mousemove_(void);
int16_t jux_handle_focus_(void);
int16_t jux_ev_content2_(Dat_hdl window, int16_t x, int16_t y);
int16_t jux_ev_check_ctrlgroup_(Dat_hdl group, int16_t x, int16_t y, int16_t *found);
int16_t jux_ev_mouse_move_cgrp_(Dat_hdl group, int16_t x, int16_t y, int16_t depth);
int16_t jux_ev_mouse_up_(uint16_t hwnd, int16_t x, int16_t y);
int16_t jux_ev_mouse_up_ctrlgroup_(Dat_hdl group, int16_t x, int16_t y, int16_t depth);
int16_t jux_release_buttons_(Dat_hdl window);

/* The end of a click that changed a control's state (the state before
 * and after): the focus follows, the class reacts, "state" is reported. */
int16_t JuxStateChanged(Dat_hdl obj, uint8_t previous, uint8_t now);

/* Keys: a key code (or a character, code and character equal) for the
 * current window's focused control; the Tab order; the cursor and page
 * keys per class; the error signal. */
int16_t JuxMsgKey(Dat_hdl obj, int16_t code, int16_t character);
int16_t jux_move_focus_(Dat_hdl window, int32_t step);
int16_t jux_virtkey_(Dat_hdl window, Dat_hdl control, int16_t code, int16_t *handled);
int16_t jux_beep_(Dat_hdl window);
/* The text cursor code "%#cs=..." of a text field's text: where it
 * stands (null when none) and the code up to the next "%", line end or
 * end (empty when none; code has room for 33 bytes). */
int16_t jux_get_format_cs_(char *text, char *code, char **position);
/* Deletes every highlight start code (of the Application's highlight
 * colour) and every highlight end code "%#bc=00" from the text, in
 * place; where the first of each stood (null when none). */
int16_t jux_strip_format_bc_(char *text, char **first_start, char **first_end);

/* Dragging: a move while the button is held, split into steps at most
 * six pixels apart, each given to the control's class; the points of a
 * line at most step pixels apart, appended to a list as CPoints. */
int16_t JuxMouseDrag(Dat_hdl control, int16_t x, int16_t y);
int16_t JuxMouseDragExecute(Dat_hdl control, int16_t old_x, int16_t old_y, int16_t new_x, int16_t new_y);
int16_t JuxCalcLine_(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t step, Dat_hdl list);

/* ---------------------------------------------------------------------
 * Message boxes (owned by the current window, task-modal). */
int16_t jux_message_box_(const char *text, const char *caption, uint32_t style);
int16_t JuxInfoBox_(const char *text);
int16_t JuxWarningBox_(const char *text);
int16_t JuxErrorBox_(const char *text);
int16_t JuxWarningOkCancel_(const char *text);
int16_t JuxQuestionYesNo_(const char *text);
int16_t JuxQuestionYesNoDefNo_(const char *text);
int16_t JuxQuestionOkCancel_(const char *text);
int16_t JuxQuestionYesNoCancel_(const char *text);
int16_t JuxQuestionYesNoCancelDefCancel_(const char *text);

KALM_END_DECLS

#endif
