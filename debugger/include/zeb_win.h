/* zeb_win: the object-debugger interface's host seam (zeb.h) served by
 * the platform layer (library kalmzeb_win, which links kalmwin).
 * zeb_use_platform installs FindWindow, GetActiveWindow and PostMessage
 * of the platform for the signal to the "Zeb-Class" window, and asks the
 * "Continue ?" question with MessageBox (caption "ZEB", no owner,
 * MB_YESNO | MB_TASKMODAL): only No switches the interface off, a box
 * that got no answer lets the program go on.  Where the platform cannot
 * start (neither DISPLAY nor KALMIC_HEADLESS) the terminal is asked as by
 * the console programs.  A function given instead (text, caption, MB_
 * flags; 1 for Yes) answers in place of the box.  Plain C. */
#ifndef KALM_ZEB_WIN_H
#define KALM_ZEB_WIN_H

#include "zeb.h"

KALM_BEGIN_DECLS

void zeb_use_platform(int16_t (*ask_yes_no)(const char *text, const char *caption, uint16_t flags));

KALM_END_DECLS

#endif
