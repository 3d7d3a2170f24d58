// The console report of eolswap's build of the debug log.
#include "dbg_con.h"

#include <cstdarg>

void dbg__conerr(FILE *con, const char *filename, const char *funcname, int16_t lineno, const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    if (con) {
        fputs("         Sorry, ", con);
        vfprintf(con, format, args);
        fputc('\n', con);
        fflush(con);
    }
    // A log line never exceeds 511 characters, so this buffer holds all of
    // the message that can reach the log.
    char line[512];
    vsnprintf(line, sizeof line, format, again);
    va_end(again);
    va_end(args);
    dbg__seterr(filename, funcname, line, lineno);
}
