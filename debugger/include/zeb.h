/* zeb: the object-debugger interface of translated Kalmic programs.
 *
 * A program translated for debugging calls zeb__run at each break point
 * and zeb__sym to record the value of a symbol.  At a break the program's
 * state is written into the debugger folder (WIN.INI section "zeb", key
 * "path", default "c:\zeb"): "zebinfo" (the break points seen so far),
 * "zeblists.tmp", "zebtyps.tmp", "zebldata.tmp", "zebstr.tmp",
 * "zebobjs.tmp" and, last, "zebinit.tmp".  Then the debugger's window
 * (class "Zeb-Class") is signalled and the user is asked "Continue ?".
 * A No switches the interface off for the rest of the run.
 *
 * The window side goes through a host seam, so that a console program
 * links this library without the window layer:
 *   find_window(class)        the top-level window of that class, 0 = none
 *   active_window()           the active window, 0 = none
 *   post_message(w, m, wp, lp) posts a message (to window 0 too)
 *   ask_yes_no(text, caption, flags)
 *                             a message box; 1 for Yes, 0 for No
 * A host with windows installs its functions with zeb_set_host; a null
 * member (or zeb_set_host(0)) means the default: no window is found,
 * nothing is posted, and the question goes to the terminal as
 * "Continue ? [y/n]" (zeb_ask_terminal_) when neither DISPLAY nor
 * KALMIC_HEADLESS is set; otherwise it is answered Yes, so the program
 * goes on after each break.
 *
 * This header is plain C. */
#ifndef KALM_ZEB_H
#define KALM_ZEB_H

#include <stdio.h>

#include "kalm_base.h"

KALM_BEGIN_DECLS

/* The message posted to the debugger's window (WM_USER + 111) and the
 * flags of the "Continue ?" box (MB_YESNO | MB_TASKMODAL). */
#define ZEB_MSG_BREAK ((uint16_t)0x046F)
#define ZEB_MB_YESNO ((uint16_t)0x0004)
#define ZEB_MB_TASKMODAL ((uint16_t)0x2000)

typedef struct Zeb_host {
    uint16_t (*find_window)(const char *class_name);
    uint16_t (*active_window)(void);
    int16_t (*post_message)(uint16_t window, uint16_t message, uint16_t wparam, uint32_t lparam);
    int16_t (*ask_yes_no)(const char *text, const char *caption, uint16_t flags);
} Zeb_host;

/* Installs the host's window functions (copied); 0 restores the default. */
void zeb_set_host(const Zeb_host *host);

/* The console's question: writes the text and " [y/n] " to standard
 * output and reads a line from standard input; 1 for an answer that
 * begins with y or Y, 0 for n or N; anything else asks again; the end of
 * the input answers 1.  zeb_set_terminal_ points it at other streams
 * (0 for the standard ones). */
int16_t zeb_ask_terminal_(const char *text);
void zeb_set_terminal_(FILE *in, FILE *out);
/* 1 when the environment names a screen (DISPLAY or KALMIC_HEADLESS is
 * set and not empty), 0 when only the terminal can be asked. */
int16_t zeb_screen_named_(void);

/* 1 at program start; 0 once the user answered No: both entries then
 * return at once. */
extern int16_t ZebActive;

/* Records or updates a symbol (names are kept to 32 characters). */
void zeb__sym(const char *name, int32_t value);
/* The break-point entry. */
void zeb__run(const char *function, const char *file, int16_t line, int16_t mline, int32_t serial);

/* The steps of a break; each gives 1, or 0 after a report.  The zeb_app_
 * functions append their section to the text of "zebinit.tmp" that
 * zeb_write_interface_ is building and are called only from there. */
int16_t zeb_write_interface_(const char *function, const char *file, int16_t line, int16_t mline, int32_t serial,
                             int16_t breakpoints);
void zeb_signal_debugger_(void);
int16_t zeb_app_status_(void);
int16_t zeb_app_lists_(void);
int16_t zeb_app_classes_(void);
int16_t zeb_app_fors_(void);
int16_t zeb_app_objects_(void);
/* Writes the objects of one list to the two open files (4-byte handles,
 * 2-byte typevals) through buffers of capacity entries; *count gets their
 * number. */
int16_t zeb_save_listobjs_(uint32_t list, void *handles, void *typevals, uint32_t *hbuf, uint16_t *tbuf,
                           uint16_t capacity, uint32_t *count);

KALM_END_DECLS

#endif
