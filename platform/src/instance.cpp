// Instances and libraries: the program's instance handle with the
// previous-instance value and the show command it starts with, and the
// libraries LoadLibrary knows (the built-in printer's driver only).
//
// A second copy of the same program sees a previous instance: the first
// copy holds a lock on "kalmic-<program>.lock" in $XDG_RUNTIME_DIR (else in
// $HOME/.kalmic) for as long as it runs.
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dospath.h"
#include "internal.h"

namespace win::detail {

struct Module : Obj {
    static constexpr Kind kKind = Kind::module;
    Module() : Obj(kKind) {}
    std::string name;  // "PDF.DRV", or the program's name
    int32_t uses = 0;
    bool program = false;
};

namespace {

struct ProgramStart {
    bool done = false;
    host::StartArgs args{};
    int lock_fd = -1;
};
ProgramStart g_start;

std::string program_name() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string("program");
    size_t slash = exe.find_last_of('/');
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    // a name fit for a file name of its own
    for (char &c : name)
        if (!isalnum((unsigned char)c) && c != '-' && c != '_' && c != '.') c = '_';
    return name.empty() ? std::string("program") : name;
}

std::string lock_folder() {
    const char *xdg = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (xdg && *xdg && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
    const char *h = getenv("HOME");
    return std::string(h && *h ? h : ".") + "/.kalmic";
}

// True when another copy holds the lock; the lock stays ours otherwise.
bool previous_copy_runs(int *fdOut) {
    std::string folder = lock_folder();
    if (!make_folders(folder)) {
        fprintf(stderr, "kalmic: cannot make \"%s\" for the instance lock: %s\n", folder.c_str(), strerror(errno));
        return false;
    }
    std::string file = folder + "/kalmic-" + program_name() + ".lock";
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fprintf(stderr, "kalmic: cannot open the instance lock \"%s\": %s\n", file.c_str(), strerror(errno));
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *fdOut = fd;
        return false;
    }
    bool held = errno == EWOULDBLOCK;
    close(fd);
    return held;
}

int16_t show_command() {
    const char *e = getenv("KALMIC_SHOW");
    if (!e || !*e) return SW_SHOWNORMAL;
    if (!strcasecmp(e, "normal")) return SW_SHOWNORMAL;
    if (!strcasecmp(e, "maximized")) return SW_SHOWMAXIMIZED;
    if (!strcasecmp(e, "minimized")) return SW_SHOWMINNOACTIVE;
    if (!strcasecmp(e, "hidden")) return SW_HIDE;
    char *end = nullptr;
    long v = strtol(e, &end, 10);
    if (end && !*end && v >= 0 && v <= SW_RESTORE) return int16_t(v);
    fprintf(stderr,
            "kalmic: KALMIC_SHOW=\"%s\" is none of normal, maximized, minimized, hidden, 0 to 9; "
            "the program starts normal\n",
            e);
    return SW_SHOWNORMAL;
}

Module *module_named(const char *name) {
    struct Found {
        const char *name;
        Module *m;
    } f{name, nullptr};
    for_each_handle(
        Kind::module,
        [](HANDLE h, void *ctx) {
            auto *fd = static_cast<Found *>(ctx);
            Module *m = get<Module>(h);
            if (m && !m->program && strcasecmp(m->name.c_str(), fd->name) == 0) fd->m = m;
        },
        &f);
    return f.m;
}

}  // namespace

void modules_shutdown() {
    std::vector<HANDLE> hs;
    for_each_handle(
        Kind::module, [](HANDLE h, void *v) { static_cast<std::vector<HANDLE> *>(v)->push_back(h); }, &hs);
    for (HANDLE h : hs) free_handle(h);
    // the program's instance goes with the layer; the lock stays for the process
    g_start.args.instance = 0;
    g_start.args.previous = 0;
}

}  // namespace win::detail

namespace win {
using namespace detail;

HINSTANCE LoadLibrary(LPCSTR name) {
    ensure_started();
    if (!name || !*name) return 2;
    std::string n = name;
    // a name without an extension means a ".DLL"
    if (n.find('.') == std::string::npos) n += ".DLL";
    if (strcasecmp(n.c_str(), "PDF.DRV") != 0) return 2;  // file not found
    if (Module *m = module_named("PDF.DRV")) {
        ++m->uses;
        return m->h;
    }
    auto *m = new Module();
    m->name = "PDF.DRV";
    m->uses = 1;
    HANDLE h = alloc_handle(m);
    return h ? h : HINSTANCE(8);  // out of memory
}

void FreeLibrary(HINSTANCE lib) {
    if (lib < 32) return;
    Module *m = get<Module>(lib);
    if (!m || m->program) return;
    if (--m->uses <= 0) free_handle(lib);
}

}  // namespace win

namespace win::host {
using namespace win::detail;

StartArgs start_program(int argc, char **argv) {
    ensure_started();
    if (!g_start.done) {
        g_start.done = true;
        g_start.args.show = show_command();
        std::string line;
        for (int i = 1; i < argc; ++i) {
            if (i > 1) line += ' ';
            line += argv[i] ? argv[i] : "";
        }
        g_start.args.command_line = line;
        g_start.args.previous_runs = previous_copy_runs(&g_start.lock_fd);
    }
    if (!g_start.args.instance || !get<Module>(g_start.args.instance)) {
        auto *m = new Module();
        m->name = program_name();
        m->program = true;
        g_start.args.instance = alloc_handle(m);
        g_start.args.previous = 0;
        if (g_start.args.previous_runs) {
            // the other copy's instance: a value of its own, never 0
            auto *o = new Module();
            o->name = m->name;
            o->program = true;
            g_start.args.previous = alloc_handle(o);
        }
    }
    return g_start.args;
}

int run_winmain(WinMainProc winMain, int argc, char **argv) {
    StartArgs a = start_program(argc, argv);
    std::vector<char> line(a.command_line.begin(), a.command_line.end());
    line.push_back(0);
    return winMain(a.instance, a.previous, line.data(), a.show);
}

}  // namespace win::host
