/* zeb_win: the object-debugger interface's host seam (zeb.h) served by
 * the platform layer (library kalmzeb_win, which links kalmwin).
 * zeb_use_platform installs FindWindow, GetActiveWindow and PostMessage
 * of the platform for the signal to the "Zeb-Class" window.  The layer
 * has no message box, so the "Continue ?" question goes to the function
 * given (text, caption, MB_ flags; 1 for Yes); 0 keeps the default, which
 * answers Yes.  Plain C. */
#ifndef KALM_ZEB_WIN_H
#define KALM_ZEB_WIN_H

#include "zeb.h"

KALM_BEGIN_DECLS

void zeb_use_platform(int16_t (*ask_yes_no)(const char *text, const char *caption, uint16_t flags));

KALM_END_DECLS

#endif
