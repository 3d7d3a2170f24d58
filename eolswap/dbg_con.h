/* dbg_con: the report function that only eolswap's build of the debug log
 * has.  A console tool cannot leave a failure to the log alone: the user
 * sitting at the console must learn that a file was not converted. */
#ifndef EOLSWAP_DBG_CON_H
#define EOLSWAP_DBG_CON_H

#include <stdio.h>

#include "dbg.h"

KALM_BEGIN_DECLS

/* Shows "         Sorry, <message>\n" on the console `con` (flushed) and
 * writes the message as an error report "[<filename>:<lineno>, <funcname>]
 * <message>" to the debug log, as dbg__seterr does.  The message is
 * formatted as by printf; it may be of any length on the console, the log
 * line is cut as every log line is. */
void dbg__conerr(FILE *con, const char *filename, const char *funcname, int16_t lineno, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

#define DBG_CONERR(con, funcname, ...) \
    dbg__conerr((con), __FILE_NAME__, (funcname), (int16_t)__LINE__, __VA_ARGS__)

KALM_END_DECLS

#endif
