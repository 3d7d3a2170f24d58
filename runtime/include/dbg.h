/* dbg: the debug log.  Every layer reports programming errors here: the
 * function that detects a fault writes one line with dbg__seterr, every
 * caller on the way up one more with dbg__callerr. */
#ifndef KALM_DBG_H
#define KALM_DBG_H

#include "kalm_base.h"

KALM_BEGIN_DECLS

/* Fatal-error hook: receives the finished first error line (without its
 * line end) and the log file name; its result is ignored. */
typedef int16_t (*Dbg_fatalfunc)(const char *line, const char *logname);

int16_t dbg__init(void);
char *dbg__outputdev(const char *file);
void dbg__set_fatal(Dbg_fatalfunc fatalfunc);
void dbg__disable(void);
void dbg__disable_all(void);
int16_t dbg__is_err(void);
int16_t dbg__diag(int16_t module, int16_t status);
void dbg__out(const char *str);
void dbg__long(const char *text, int32_t value);
void dbg__text(const char *str, const char *str2);
void dbg__seterr(const char *filename, const char *funcname, const char *errtxt, int16_t lineno);
void dbg__callerr(const char *filename, const char *funcname, int16_t lineno);

/* Global state of the log, readable by tests and by the object debugger. */
extern int16_t DbgIsOut;
extern int16_t DbgIsFatal;
extern int16_t DbgDisable;
extern int16_t DbgDisableAll;
extern char DbgPath[512];
extern const char *DbgOut;

/* Report helpers: the source file is the reporting file's own name (the
 * path as given to the compiler where it has no __FILE_NAME__). */
#ifdef __FILE_NAME__
#define DBG__FILE __FILE_NAME__
#else
#define DBG__FILE __FILE__
#endif
#define DBG_SETERR(funcname, errtxt) dbg__seterr(DBG__FILE, (funcname), (errtxt), (int16_t)__LINE__)
#define DBG_CALLERR(funcname) dbg__callerr(DBG__FILE, (funcname), (int16_t)__LINE__)
/* The propagation of a failure in one line: when expr is 0, the
 * call-trace line under funcname, and the enclosing function returns 0
 * (0, false or null, whatever it returns). */
#define DBG_TRY(expr, funcname)    \
    do {                           \
        if (!(expr)) {             \
            DBG_CALLERR(funcname); \
            return 0;              \
        }                          \
    } while (0)

KALM_END_DECLS

#endif
