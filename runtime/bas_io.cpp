// bas: files and folders under DOS-style names.
//
// Every name that reaches the file system goes through bas__native_name:
// '\' becomes '/', a leading drive "X:" becomes the folder of
// $KALMIC_DRIVE_X (default $HOME/.kalmic/drive_x), and when the exact name
// does not exist its elements are looked up case-blind, one folder at a
// time.  A file that is created keeps its last element exactly as given.
// Names are never upper-cased on disk.
//
// The same mapping serves bas__open, bas__create, bas__remove,
// bas__filetime and bas__chdir.  The case-blind search only ever finds an
// existing file that is opened as it is: the "r" modes of bas__open,
// bas__open_read and bas__filetime.  Creating, truncating, appending and
// removing use the exact name, so that they never reach a file of another
// name.
// bas__getcwd gives the Linux folder with '/' separators, which maps back
// onto itself.
//
// Names are used up to 1023 characters (1022 for bas__chdir); a longer
// one is refused with a report in the debug log, never cut: cut short it
// would name another file.
#include "bas.h"
#include "bas_internal.h"
#include "dbg.h"
#include "str.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

int16_t bas_lasterr = 0;

namespace {

constexpr size_t kMaxName = 1023;  // names are used up to this many characters

// True when the name is short enough for the file layer; a longer one is
// reported and refused with errno ENAMETOOLONG.
bool name_fits(const char *func, const char *name, size_t max) {
    if (name == nullptr || strnlen(name, max + 1) <= max) return true;
    DBG_SETERR(func, max == kMaxName ? "file name longer than 1023 characters refused!"
                                     : "path longer than 1022 characters refused!");
    dbg__text("name", std::string(name, 200).c_str());
    errno = ENAMETOOLONG;
    return false;
}

// Modes that open an existing file as it is ("r", "rb", "rb+", ...);
// every other mode creates or truncates a file, or appends to it.
bool reading_mode(const char *mode) { return mode[0] == 'r'; }


// Streams handed out by bas__open: a handle that is not here is refused.
std::unordered_set<FILE *> &open_streams() {
    static std::unordered_set<FILE *> streams;
    return streams;
}

bool known_stream(Hdl stream) { return stream != nullptr && open_streams().count((FILE *)stream) != 0; }

// Registers a stream that the file layer made.
Hdl remember(FILE *f) {
    if (f != nullptr) open_streams().insert(f);
    return f;
}

bool path_exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string drive_folder(char letter) {
    char var[] = "KALMIC_DRIVE_X";
    var[sizeof var - 2] = (char)std::toupper((unsigned char)letter);
    const char *env = std::getenv(var);
    std::string folder;
    if (env != nullptr && *env != '\0')
        folder = env;
    else
        folder = bas_home_folder() + "/.kalmic/drive_" + (char)std::tolower((unsigned char)letter);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool has_drive(const std::string &name) {
    return name.size() >= 2 && std::isalpha((unsigned char)name[0]) && name[1] == ':';
}

// The DOS name with '/' separators and the drive replaced by its folder.
std::string unix_form(const char *name) {
    std::string n(name);
    for (char &c : n)
        if (c == '\\') c = '/';
    if (!has_drive(n)) return n;
    std::string path = drive_folder(n[0]);
    std::string rest = n.substr(2);
    if (!rest.empty()) {
        if (rest[0] != '/' && path != "/") path += '/';
        path += rest;
    }
    return path;
}

std::string join(const std::string &folder, const std::string &elem) {
    if (folder.empty()) return elem;
    if (folder.back() == '/') return folder + elem;
    return folder + "/" + elem;
}

// The entry of a folder whose name equals elem case-blind; the smallest
// such name when several do, so the choice does not depend on the order
// of the folder.
bool find_caseblind(const std::string &folder, const std::string &elem, std::string *found) {
    DIR *d = opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) return false;
    bool any = false;
    while (struct dirent *ent = readdir(d)) {
        if (strcasecmp(ent->d_name, elem.c_str()) != 0) continue;
        if (!any || std::strcmp(ent->d_name, found->c_str()) < 0) *found = ent->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

// Looks the elements of path up one by one; an element whose exact name
// is missing is taken from a case-blind match in its folder.  With
// keep_last the last element stays as given.  Once an element matches
// nothing, the rest is kept as given.
std::string resolve_caseblind(const std::string &path, bool keep_last) {
    std::vector<std::string> elems;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) elems.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::string cur = (!path.empty() && path[0] == '/') ? "/" : "";
    bool lost = false;
    for (size_t i = 0; i < elems.size(); i++) {
        const std::string &e = elems[i];
        std::string next = join(cur, e);
        bool last = (i + 1 == elems.size());
        if (lost || e == "." || e == ".." || (last && keep_last) || path_exists(next)) {
            cur = next;
            continue;
        }
        std::string found;
        if (find_caseblind(cur, e, &found)) {
            cur = join(cur, found);
        } else {
            cur = next;
            lost = true;
        }
    }
    if (path.size() > 1 && path.back() == '/') cur += '/';
    return cur;
}

std::string parent_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string bas_home_folder() {
    const char *home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    struct passwd *pw = getpwuid(getuid());
    if (pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return ".";
}

// The mapped name as a string; false when the name is null.
bool bas_native(const char *name, bool for_create, std::string *out) {
    if (name == nullptr) return false;
    std::string path = unix_form(name);
    if (path.empty()) {
        *out = path;
        return true;
    }
    bool exact = for_create ? path_exists(parent_of(path)) : path_exists(path);
    *out = exact ? path : resolve_caseblind(path, for_create);
    return true;
}

// The mapped name of a file call: false when the name is null or too long
// (reported under the call's name).
static bool call_path(const char *func, const char *name, bool for_create, std::string *out) {
    return name_fits(func, name, kMaxName) && bas_native(name, for_create, out);
}

extern "C" {

int16_t bas__native_name(const char *name, int16_t for_create, char *out, uint32_t size) {
    std::string path;
    if (out == nullptr || size == 0 || !call_path("bas__native_name", name, for_create != 0, &path)) return 0;
    if (path.size() + 1 > size) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

Hdl bas__open(const char *name, const char *mode) {
    std::string path;
    if (mode == nullptr) return nullptr;
    char m[10];
    str__ncpy(m, mode, 9);
    if (!call_path("bas__open", name, !reading_mode(m), &path)) return nullptr;
    return remember(std::fopen(path.c_str(), m));
}

Hdl bas__open_read(const char *name, int16_t exact, int16_t *why) {
    int16_t dummy = 0;
    if (why == nullptr) why = &dummy;
    *why = BAS_OPEN_FAILED;
    std::string path;
    if (!call_path("bas__open_read", name, exact != 0, &path)) return nullptr;
    // Without O_NONBLOCK the open of a pipe would wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) *why = BAS_OPEN_MISSING;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        errno = err;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        *why = BAS_OPEN_NOT_REGULAR;
        errno = EINVAL;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    FILE *f = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, "rb");
    if (f == nullptr) {
        close(fd);
        return nullptr;
    }
    *why = BAS_OPEN_OK;
    return remember(f);
}

int16_t bas__create(const char *name, uint32_t creator, uint32_t type) {
    (void)creator;
    (void)type;
    std::string path;
    if (!call_path("bas__create", name, true, &path)) return 0;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    return std::fclose(f) == 0;
}

int16_t bas__close(Hdl stream) {
    if (!known_stream(stream)) return EOF;
    open_streams().erase((FILE *)stream);
    return (int16_t)std::fclose((FILE *)stream);
}

int16_t bas__read(Hdl stream, void *buf, uint32_t length, uint32_t *count) {
    if (count != nullptr) *count = 0;
    if (!known_stream(stream) || (buf == nullptr && length != 0)) return 0;
    FILE *f = (FILE *)stream;
    // The whole length: fread goes on until it has it, the file ends or
    // the stream fails.  A failure after some bytes is a failure all the
    // same: the count alone would look like the end of the file.
    size_t n = length ? std::fread(buf, 1, length, f) : 0;
    if (count != nullptr) *count = (uint32_t)n;
    return !std::ferror(f);
}

int16_t bas__write(Hdl stream, const void *buf, uint32_t length, uint32_t *count) {
    if (count != nullptr) *count = 0;
    if (!known_stream(stream) || (buf == nullptr && length != 0)) return 0;
    size_t n = length ? std::fwrite(buf, 1, length, (FILE *)stream) : 0;
    if (count != nullptr) *count = (uint32_t)n;
    return n == length;
}

int16_t bas__flush(Hdl stream) {
    if (!known_stream(stream)) return 0;
    return std::fflush((FILE *)stream) == 0;
}

int16_t bas__remove(const char *name) {
    std::string path;
    if (!call_path("bas__remove", name, true, &path)) return -1;
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

int16_t bas__filetime(const char *name, uint32_t *time) {
    std::string path;
    struct stat st;
    if (!call_path("bas__filetime", name, false, &path) || stat(path.c_str(), &st) != 0) return 0;
    if (time != nullptr) *time = (uint32_t)st.st_mtime;
    return 1;
}

void bas__err(void) { bas_lasterr = (int16_t)errno; }

int16_t bas__chdir(const char *path) {
    if (path == nullptr || !name_fits("bas__chdir", path, kMaxName - 1)) return 0;
    std::string p(path);
    for (char &c : p)
        if (c == '\\') c = '/';
    size_t slash = p.find_last_of('/');
    std::string folder;
    if (slash == std::string::npos) {
        if (!has_drive(p)) return 1;  // a bare file name: nothing to change
        folder = p.substr(0, 2);
        folder += '/';
    } else {
        folder = p.substr(0, slash);
        if (folder.empty())
            folder.push_back('/');
        else if (folder.size() == 2 && has_drive(folder))
            folder += "/";
    }
    std::string native;
    if (!bas_native(folder.c_str(), false, &native)) return 0;
    return chdir(native.c_str()) == 0;
}

int16_t bas__getcwd(Hdl dir, int16_t size, char *buf) {
    (void)dir;
    if (buf == nullptr || size <= 0) return 0;
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) {
            buf[0] = '\0';
            return 0;
        }
        cwd.resize(cwd.size() * 2);
    }
    str__ncpy(buf, cwd.data(), (int16_t)(size - 1));
    str__chrepl(buf, '\\', '/');
    return 1;
}

Hdl bas__open_curdir(void) { return nullptr; }

void bas__closedir(Hdl dir) { (void)dir; }

int16_t bas__zebdir_name(char *out, uint32_t size) {
    char zeb[1024];
    bas__get_profile_string("zeb", "path", "c:\\zeb", zeb, (int16_t)sizeof zeb);
    return bas__native_name(zeb, 0, out, size);
}

int16_t bas__open_zebdir(void) {
    char zeb[1024];
    if (bas__zebdir_name(zeb, sizeof zeb) && chdir(zeb) != 0) {
        // A missing zeb folder leaves the current folder as it is.
    }
    return 1;
}

int16_t bas__cstr2pstr(const char *src, unsigned char *dst, int16_t maxsize) {
    if (dst == nullptr) return 0;
    size_t len = src ? std::strlen(src) : 0;
    if (src == nullptr || maxsize <= 0 || len >= (size_t)maxsize || len > 255) {
        dst[0] = 0;
        return 0;
    }
    dst[0] = (unsigned char)len;
    std::memcpy(dst + 1, src, len);
    return 1;
}

int16_t bas__pstr2cstr(const unsigned char *src, char *dst, int16_t maxsize) {
    if (dst == nullptr) return 0;
    if (src == nullptr || src[0] >= maxsize) {
        if (maxsize > 0) dst[0] = '\0';
        return 0;
    }
    std::memcpy(dst, src + 1, src[0]);
    dst[src[0]] = '\0';
    return 1;
}

}  // extern "C"
