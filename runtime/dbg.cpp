// dbg: the debug log.  Each line is built in one buffer, appended to the
// log file in the start folder and, when the zeb folder is another folder,
// to "DbgOut" there.  Files are reached by full paths, so a write never
// changes the current folder.
#include "dbg.h"

#include "bas.h"
#include "bas_internal.h"
#include "str.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int16_t DbgIsOut = 0;
int16_t DbgIsFatal = 0;
int16_t DbgDisable = 0;
int16_t DbgDisableAll = 0;
char DbgPath[512] = "";
const char *DbgOut = "dbgout.txt";

namespace {

constexpr size_t kLineMax = 511;  // characters of a line before its line end

char Dbgstr[kLineMax + 2];  // the line, its line end and the terminator
size_t dbg_len = 0;
char out_name[256];         // the log's name once dbg__outputdev set one
bool log_created = false;   // the log file was created in this run
bool copy_created = false;  // the zeb folder's copy was created in this run
bool first = true;          // the banner is still to be written
Dbg_fatalfunc DbgFatal = nullptr;
const char *const fname_unknown = "unknown function";

constexpr int16_t kDiagModules = 51;
int16_t diag_switch[kDiagModules];
bool diag_init = false;

void line_start() {
    dbg_len = 0;
    Dbgstr[0] = '\0';
}

// Appends as much of text as the 511 characters of a line leave room for.
void line_add(const char *text) {
    if (text == nullptr) return;
    while (dbg_len < kLineMax && *text != '\0') Dbgstr[dbg_len++] = *text++;
    Dbgstr[dbg_len] = '\0';
}

void line_add_num(int32_t value) {
    char num[16];
    str__l2str(value, 10, num);
    line_add(num);
}

// "[" file ":" line ", " function "] ", the head of every report.
void line_report_head(const char *filename, const char *funcname, int16_t lineno) {
    line_start();
    line_add("[");
    line_add(filename);
    line_add(":");
    line_add_num(lineno);
    line_add(", ");
    line_add(funcname ? funcname : fname_unknown);
    line_add("] ");
}

// The line end goes behind the text even when the text fills the line.
void line_write() {
    Dbgstr[dbg_len] = '\n';
    Dbgstr[dbg_len + 1] = '\0';
    char line[sizeof Dbgstr];
    std::memcpy(line, Dbgstr, dbg_len + 2);
    dbg__out(line);
}

bool is_absolute(const char *name) {
    return name[0] == '/' || name[0] == '\\' ||
           (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':');
}

// The real folder of a path, empty when it does not exist.
std::string real_folder(const char *path) {
    char real[PATH_MAX];
    struct stat st;
    if (realpath(path, real) == nullptr || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return real;
}

// Appends the bytes to a file, creating it anew first when asked; false
// when the file could not be opened.
bool append_to(const std::string &file, const char *bytes, bool fresh) {
    FILE *f = std::fopen(file.c_str(), fresh ? "wb" : "ab");
    if (f == nullptr) return false;
    std::fwrite(bytes, 1, std::strlen(bytes), f);
    std::fclose(f);
    return true;
}

void write_to_files(const char *str) {
    // The log: DbgOut in DbgPath (the current folder when dbg__init did
    // not run or DbgPath is gone).
    std::string base = real_folder(DbgPath[0] ? DbgPath : ".");
    if (base.empty()) base = real_folder(".");
    std::string logname;
    if (is_absolute(DbgOut) || base.empty())
        logname = DbgOut;
    else
        logname = base + "/" + DbgOut;
    std::string log;
    if (!bas_native(logname.c_str(), true, &log)) return;

    // Each file is started anew by the first write of the run that reaches
    // it, and only once: a log that cannot be created leaves the copy
    // growing line by line.
    if (!log_created) {
        FILE *f = std::fopen(log.c_str(), "wb");
        if (f != nullptr) {
            log_created = true;
            std::fclose(f);
        }
    }
    append_to(log, str, false);

    // The copy: "DbgOut" in the zeb folder, unless that folder is missing
    // or is the log's own folder.
    if (base.empty()) return;
    char zeb[1024];
    if (!bas__zebdir_name(zeb, sizeof zeb)) return;
    std::string zebreal = real_folder(zeb);
    if (zebreal.empty() || zebreal == base) return;
    if (append_to(zebreal + "/DbgOut", str, !copy_created)) copy_created = true;
}

}  // namespace

extern "C" {

int16_t dbg__init(void) {
    Hdl dir = bas__open_curdir();
    DbgPath[0] = '\0';
    return bas__getcwd(dir, (int16_t)sizeof DbgPath, DbgPath);
}

char *dbg__outputdev(const char *file) {
    DbgIsOut = 0;
    DbgIsFatal = 0;
    if (file != nullptr && std::strlen(file) < sizeof out_name) {
        std::memmove(out_name, file, std::strlen(file) + 1);  // may be DbgOut itself
        DbgOut = out_name;
    }
    return (char *)DbgOut;
}

void dbg__set_fatal(Dbg_fatalfunc fatalfunc) { DbgFatal = fatalfunc; }

void dbg__disable(void) { DbgDisable = 1; }

void dbg__disable_all(void) { DbgDisableAll = 1; }

int16_t dbg__is_err(void) { return DbgIsOut; }

int16_t dbg__diag(int16_t module, int16_t status) {
    if (!diag_init) {
        for (int16_t &s : diag_switch) s = 2;
        diag_init = true;
    }
    if (module < 0 || module >= kDiagModules) return 0;
    int16_t old = diag_switch[module];
    if (status >= 16) diag_switch[module] = (int16_t)(old | status);
    return old;
}

void dbg__out(const char *str) {
    if (first) {
        first = false;
        dbg__out(" ******** DBGOUT ********\n");
    }
    DbgIsOut = 1;
    if (str == nullptr || *str == '\0' || DbgOut == nullptr) return;
    write_to_files(str);
}

void dbg__long(const char *text, int32_t value) {
    line_start();
    line_add(text);
    line_add(":");
    line_add_num(value);
    if (!DbgDisable && !DbgDisableAll) line_write();
}

void dbg__text(const char *str, const char *str2) {
    line_start();
    line_add(str);
    line_add(" ");
    line_add(str2);
    if (!DbgDisable && !DbgDisableAll) line_write();
}

void dbg__seterr(const char *filename, const char *funcname, const char *errtxt, int16_t lineno) {
    line_report_head(filename, funcname, lineno);
    line_add(errtxt);
    // The hook gets its own copy of the first error line: it may log
    // again (a message box runs a nested message loop), which reuses the
    // line buffer.  The line is in the log before the hook runs.
    char first_line[sizeof Dbgstr];
    std::memcpy(first_line, Dbgstr, dbg_len + 1);
    if (!DbgDisableAll) line_write();
    if (!DbgIsFatal) {
        DbgIsFatal = 1;
        if (DbgFatal != nullptr) {
            char logname[sizeof out_name];
            str__ncpy(logname, DbgOut ? DbgOut : "", (int16_t)(sizeof logname - 1));
            DbgFatal(first_line, logname);
        }
    }
}

void dbg__callerr(const char *filename, const char *funcname, int16_t lineno) {
    DbgIsFatal = 1;
    line_report_head(filename, funcname, lineno);
    if (!DbgDisableAll) line_write();
}

}  // extern "C"
