// DOS paths on the drives' folders: parsing with "." and "..", the way back
// from a Linux path, case-blind matching of names and patterns.
#include "dospath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Turns DOS path text into a drive letter and a list of name elements, and maps such paths to and
// from Linux paths. dos_parse starts from a base path such as the one dos_cwd gives; dos_text
// writes the result back as DOS text and dos_native as a Linux path. dos_from_native goes the
// other way by finding which drive's folder contains a path. The drive folders are read from the
// environment on each call, so nothing is cached between calls.
extern "C" int16_t bas__native_name(const char *name, int16_t for_create, char *out, uint32_t size);

namespace win::detail {

namespace {

std::string home() {
    const char *h = getenv("HOME");
    return h && *h ? h : ".";
}

std::string real(const std::string &p) {
    char buf[PATH_MAX];
    if (!realpath(p.c_str(), buf)) return std::string();
    return buf;
}

// The control range test comes first because strchr would also find the terminating NUL. Bytes
// from 0x80 up pass, so non-ASCII names are accepted.
bool bad_char(unsigned char c) { return c < 0x20 || strchr("<>:\"/\\|?*", c) != nullptr; }

}  // namespace

std::string drive_folder_of(char drive) {
    char var[] = "KALMIC_DRIVE_X";
    // sizeof counts the NUL, so size minus 2 is the index of the final X, which the drive letter
    // replaces.
    var[sizeof var - 2] = char(toupper((unsigned char)drive));
    const char *env = getenv(var);
    std::string f = env && *env ? std::string(env)
                                : home() + "/.kalmic/drive_" + char(tolower((unsigned char)drive));
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

std::vector<char> dos_drives() {
    std::vector<char> out;
    for (char c = 'A'; c <= 'Z'; ++c) {
        char var[] = "KALMIC_DRIVE_X";
        var[sizeof var - 2] = c;
        const char *env = getenv(var);
        // C is listed even without a variable, since drive_folder_of has a default folder for it;
        // other letters need a non-empty variable.
        if (c == 'C' || (env && *env)) out.push_back(c);
    }
    return out;
}

// Works on a copy of the base and writes *out only on success, so a failed parse leaves it
// unchanged. With base C:\A\B, "..\X" gives C:\A\X, "\X" gives C:\X and an empty text gives the
// base itself.
bool dos_parse(const std::string &text, const DosPath &base, DosPath *out, std::string *why) {
    std::string t = text;
    for (char &c : t)
        if (c == '/') c = '\\';
    DosPath p = base;
    size_t i = 0;
    if (t.size() >= 2 && isalpha((unsigned char)t[0]) && t[1] == ':') {
        char d = char(toupper((unsigned char)t[0]));
        bool known = false;
        for (char k : dos_drives()) known = known || k == d;
        if (!known) {
            if (why) *why = std::string("there is no drive ") + d + ":";
            return false;
        }
        // A drive without a backslash keeps the base's elements only when it is the base's drive:
        // from C:\A, "C:X" is C:\A\X but "D:X" is D:\X.
        if (d != p.drive) p.elems.clear();
        p.drive = d;
        i = 2;
    }
    if (i < t.size() && t[i] == '\\') {
        p.elems.clear();
        ++i;
    }
    while (i <= t.size()) {
        size_t e = t.find('\\', i);
        if (e == std::string::npos) e = t.size();
        std::string el = t.substr(i, e - i);
        i = e + 1;
        if (el.empty() || el == ".") continue;
        if (el == "..") {
            if (p.elems.empty()) {
                if (why) *why = "the path climbs above the root of drive " + std::string(1, p.drive) + ":";
                return false;
            }
            p.elems.pop_back();
            continue;
        }
        // trailing blanks and dots are not part of a DOS name
        while (!el.empty() && (el.back() == ' ')) el.pop_back();
        for (unsigned char c : el)
            if (bad_char(c)) {
                if (why) *why = "\"" + el + "\" is not a valid name";
                return false;
            }
        // Checked after the blanks are stripped, so ".. " cannot slip through as a parent element:
        // it becomes ".." here and is refused, as is "...".
        if (el.empty() || el.find_first_not_of('.') == std::string::npos) {
            if (why) *why = "\"" + el + "\" is not a valid name";
            return false;
        }
        p.elems.push_back(el);
    }
    *out = p;
    return true;
}

std::string dos_text(const DosPath &p) {
    std::string s(1, p.drive);
    s += ":\\";
    for (size_t i = 0; i < p.elems.size(); ++i) {
        if (i) s += '\\';
        s += p.elems[i];
    }
    return s;
}

std::string dos_native(const DosPath &p) {
    std::string folder = drive_folder_of(p.drive);
    std::string out = folder;
    // the elements are checked already: no "..", no separators
    std::string rel;
    for (const std::string &e : p.elems) rel += "/" + e;
    if (rel.empty()) return out;
    char buf[4096];
    std::string dos = std::string(1, p.drive) + ":" + rel;
    for (char &c : dos)
        if (c == '/') c = '\\';
    if (bas__native_name(dos.c_str(), 0, buf, sizeof buf)) return buf;
    // A root folder of "/" is dropped because rel already begins with a slash.
    return (folder == "/" ? "" : folder) + rel;
}

// Replaces each element by the spelling found on disk, walking down from the drive's folder. It
// stops at the first element that has no match or whose folder can't be opened; earlier elements
// stay corrected and the rest keep their spelling.
void dos_resolve(DosPath *p) {
    std::string cur = drive_folder_of(p->drive);
    for (std::string &e : p->elems) {
        std::string next = (cur == "/" ? "" : cur) + "/" + e;
        struct stat st;
        // An exact match wins over names differing only in case. lstat also accepts a dangling
        // symbolic link.
        if (lstat(next.c_str(), &st) == 0) {
            cur = next;
            continue;
        }
        DIR *d = opendir(cur.c_str());
        if (!d) return;
        // readdir gives no fixed order, so of several names differing only in case the smallest by
        // strcmp is taken, which keeps the result stable.
        std::string found;
        while (struct dirent *ent = readdir(d))
            if (strcasecmp(ent->d_name, e.c_str()) == 0 &&
                (found.empty() || strcmp(ent->d_name, found.c_str()) < 0))
                found = ent->d_name;
        closedir(d);
        if (found.empty()) return;
        e = found;
        cur = (cur == "/" ? "" : cur) + "/" + e;
    }
}

// Both sides go through realpath, so symbolic links don't hide a match, but the path must exist.
// Returns false and leaves *out alone when no drive contains it.
bool dos_from_native(const std::string &native, DosPath *out) {
    std::string r = real(native);
    if (r.empty()) return false;
    size_t best = 0;
    bool any = false;
    for (char d : dos_drives()) {
        std::string root = real(drive_folder_of(d));
        if (root.empty()) continue;
        // The character after the root must be a slash, or /data/c2 would count as inside /data/c.
        bool inside = r == root ||
                      (r.compare(0, root.size(), root) == 0 && (root == "/" || r[root.size()] == '/'));
        // The longest root wins: with C on /a and D on /a/b, the path /a/b/x becomes D:\x. For
        // equal roots the earlier letter stays.
        if (!inside || (any && root.size() <= best)) continue;
        any = true;
        best = root.size();
        out->drive = d;
        out->elems.clear();
        std::string rest = r.substr(root == "/" ? 1 : root.size());
        size_t i = 0;
        while (i < rest.size()) {
            size_t e = rest.find('/', i);
            if (e == std::string::npos) e = rest.size();
            if (e > i) out->elems.push_back(rest.substr(i, e - i));
            i = e + 1;
        }
    }
    return any;
}

DosPath dos_cwd() {
    DosPath p;
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) && dos_from_native(buf, &p)) return p;
    return DosPath{};
}

bool has_wildcard(const std::string &t) { return t.find_first_of("*?") != std::string::npos; }

// Matches the whole name, ignoring case. A star tries each possible rest of the name by recursion:
// for "a*c" and "abc" the rest "c" is tried at "b", fails, then succeeds at "c".
static bool match_from(const char *p, const char *n) {
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char *s = n; *s; ++s)
                if (match_from(p + 1, s)) return true;
            // The loop above stops before the end of the name, so the empty rest is tried here.
            return match_from(p + 1, n + strlen(n));
        }
        if (!*n) return false;
        if (*p != '?' && tolower((unsigned char)*p) != tolower((unsigned char)*n)) return false;
        ++n;
    }
    return !*n;
}

bool dos_match(const std::string &pattern, const std::string &name) {
    // "*.*" means all names, including those without a dot such as README, which match_from would
    // refuse.
    if (pattern == "*.*" || pattern == "*") return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, "*.") == 0 && pattern.size() == 2)
        return name.find('.') == std::string::npos;
    return match_from(pattern.c_str(), name.c_str());
}

// Creates missing parents first, by recursion. On failure errno tells the reason, and parents
// already made are left in place.
bool make_folders(const std::string &folder) {
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    size_t slash = folder.find_last_of('/');
    // A slash at position 0 is skipped, since the parent of "/x" is the root and its text would be
    // empty.
    if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash))) return false;
    if (mkdir(folder.c_str(), 0755) == 0) return true;
    // The folder may have appeared since the stat above, made by another process or, for "a/b/",
    // by the recursive call for "a/b"; that counts as success.
    if (errno == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    return false;
}

}  // namespace win::detail
