// The handle check of every class body (the ptr statement), the call trace
// of every operation into "JuxTrace.txt", and the debug listings.
#include "jux_frame.h"

#include <algorithm>
#include <string>

using jux::dec;
using jux::hex;

extern "C" {
int16_t jux_trace_on = 0;
int16_t jux_trace_hook_on = 0;
int16_t jux_trace_maxdepth = 0;
}

namespace {

const char kBadPtr[] =
    "The object handle used in a ptr-statement was invalid. Detailed description  listed in DbgOut (please kill "
    "application)!";

const char *const kRecompileHint[] = {
    "This error can also occure if your C compiler",
    "thinks that an '.h' file describing your classes",
    "should still be valid while you have already edited",
    "or compiled it by the Kalmic compiler. In that",
    "case you should recompile the project with the C compiler!",
};

// The empty context line of the listings: one blank.
void empty_line() { dbg__text("", ""); }

// The trace line end, fixed at the first trace call.
const char *g_line_end = nullptr;

// Every line reaches the file at once: the trace is read while the program
// runs and must hold the calls up to a fatal error.
void trace_write(const std::string &line) {
    if (!jux_root.data || !jux_root.data->trace_file) return;
    uint32_t written = 0;
    bas__write(jux_root.data->trace_file, line.data(), (uint32_t)line.size(), &written);
    bas__flush(jux_root.data->trace_file);
}

// The class name of a live object; false when the object or its class
// name cannot be found (the lower layer has reported).
bool object_class_name(Dat_hdl obj, std::string *name) {
    uint16_t tv = jux::typeval_of(obj);
    if (!tv) return false;
    char buf[64] = "undefined";
    if (!obj_get_classname_(tv, buf)) return false;
    buf[sizeof buf - 1] = 0;
    *name = buf;
    return true;
}

}  // namespace

extern "C" void *jux_ptr_(Dat_hdl obj, const char *classname, uint16_t typeval, const char *file, int16_t line) {
    void *data = dat__tmp(obj);
    if (!data) {
        dbg__long("bad obj", (int32_t)obj);
    } else {
        uint16_t t = jux::head(data)->typeval;
        if (t == typeval) return data;
        dbg__long("Bad ptr(Class, obj, objp) statement for obj", (int32_t)obj);
        dbg__long("obj typeval   ", t);
        dbg__long("Class typeval ", typeval);
        empty_line();
        dbg__text("obj class     :", jux::class_name(t).c_str());
        dbg__text("Class class   :", jux::class_name(typeval).c_str());
        empty_line();
        dbg__long("obj module    ", t / 256);
        dbg__long("Class module  ", typeval / 256);
        empty_line();
        dbg__long("obj class nr  ", t % 256);
        dbg__long("Class class nr", typeval % 256);
        for (const char *l : kRecompileHint) dbg__text(l, "");
    }
    dbg__seterr(file, classname, kBadPtr, line);
    jux::seams().error_box(kBadPtr);
    return data;
}

extern "C" int16_t jux_trace_(const char *text, Dat_hdl obj) {
    if (!g_line_end) g_line_end = "\n";
    if (jux_trace_on) {
        int16_t depth = jux_root.data ? jux_root.data->nesting : 0;
        if (jux_trace_maxdepth == 0 || depth <= jux_trace_maxdepth) {
            std::string line(3 * (size_t)std::max(0, depth - 1), ' ');
            line += "[";
            line += text;
            if (obj) {
                std::string name;
                DBG_TRY(object_class_name(obj, &name), "jux_trace_");
                line += "." + name;
            }
            line += "] " + hex(obj) + g_line_end;
            trace_write(line);
        }
    }
    if (jux_trace_hook_on) {
        char buf[JUX_TRACE_HOOK_SIZE] = "";
        DBG_TRY(jux_users_trace_(buf), "jux_trace_");
        buf[JUX_TRACE_HOOK_SIZE - 1] = 0;
        if (buf[0]) trace_write(std::string(buf) + g_line_end);
    }
    return 1;
}

extern "C" int16_t jux_debug_obj_(Dat_hdl obj) {
    if (!obj) {
        dbg__text("object ", "-- noobj");
        return 1;
    }
    std::string name;
    DBG_TRY(object_class_name(obj, &name), "jux_debug_obj_");
    dbg__text(name.c_str(), (" : " + dec((int32_t)obj) + " --  0x" + hex(obj)).c_str());
    return 1;
}

extern "C" int16_t jux_debug_list_(Dat_hdl list, int32_t from, int32_t to) {
    uint32_t n = 0;
    DBG_TRY(obj_objs_num_(list, &n), "jux_debug_list_");
    int32_t count = (int32_t)n;
    dbg__long("##### START OF LIST", (int32_t)list);
    if (count == 0) {
        dbg__text("<empty list>", "");
    } else {
        if (to <= 0) to = count - 1;
        dbg__long("Number of Elements", count);
        dbg__long("Listing from enr", from);
        dbg__long("Listing to enr", to);
        // Entries outside the list are not listed.
        int32_t first = std::max(from, (int32_t)0), last = std::min(to, count - 1);
        for (int32_t i = first; i <= last; ++i) {
            Dat_hdl e = 0;
            DBG_TRY(obj_elem_(list, i, &e), "jux_debug_list_");
            std::string name = "-- noobj";
            if (e) DBG_TRY(object_class_name(e, &name), "jux_debug_list_");
            std::string number = "[";
            number.append(dec(i)).append("]");
            name.append(" : ").append(dec((int32_t)e)).append(" --  0x").append(hex(e));
            dbg__text(number.c_str(), name.c_str());
        }
    }
    dbg__long("##### END OF LIST", (int32_t)list);
    return 1;
}

extern "C" Dat_hdl jux_get_owner_(Dat_hdl obj) {
    Dat_hdl owner = 0;
    if (!JuxGetOwner(obj, &owner)) return 0;
    return owner;
}

extern "C" int16_t jux_syscall_(void) { return 1; }
