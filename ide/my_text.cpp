// The IDE's text buffers and lists, the names' rules, and the whole-file
// load and save of its project and command files.
#include "my_text.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bas.h"
#include "dbg.h"
#include "my_text_internal.h"

namespace my {

// Appends len bytes and keeps a zero after them that t->len does not count. Length and buffer
// change only once growth has succeeded, so a false return leaves the text as it was.
bool put(My_text *t, const char *bytes, uint32_t len) {
    // Subtracting keeps the test itself from overflowing. With t->len at 10 the largest len let
    // through is 4294967284, which makes need exactly UINT32_MAX.
    if (len > UINT32_MAX - 1 - t->len) return false;
    uint32_t need = t->len + len + 1;
    if (need > t->cap) {
        // Doubling from 64 keeps repeated appends cheap: a need of 100 gives 128. Above half the
        // 32-bit range doubling would wrap, so the capacity becomes need itself.
        uint32_t cap = t->cap < 64 ? 64 : t->cap;
        while (cap < need) cap = cap > UINT32_MAX / 2 ? need : cap * 2;
        // The result gets its own variable because a failed realloc leaves the old block alive,
        // still owned by t.
        char *grown = static_cast<char *>(realloc(t->data, cap));
        if (!grown) return false;
        t->data = grown;
        t->cap = cap;
    }
    // bytes may be null when len is 0, and memcpy must not be given a null pointer.
    if (len) memcpy(t->data + t->len, bytes, len);
    t->len += len;
    t->data[t->len] = 0;
    return true;
}

bool put(My_text *t, std::string_view s) { return put(t, s.data(), static_cast<uint32_t>(s.size())); }

// Replaces the content rather than appending, and reports errors under func, the name the caller
// passes in.
bool take(My_text *t, const std::string &s, const char *func) {
    if (s.size() > UINT32_MAX - 1) {
        DBG_SETERR(func, "text too long!");
        return false;
    }
    t->len = 0;
    if (!put(t, s.data(), static_cast<uint32_t>(s.size()))) {
        DBG_SETERR(func, "no memory for the text!");
        return false;
    }
    return true;
}

// Both "\r\n" and a lone "\r" become one "\n", so "a\r\nb\rc" gives "a\nb\nc". The result is never
// longer than the input, so the reserve suffices.
std::string lf_text(const char *bytes, uint32_t len) {
    std::string s;
    s.reserve(len);
    for (uint32_t i = 0; i < len; i++) {
        if (bytes[i] == '\r') {
            s += '\n';
            if (i + 1 < len && bytes[i + 1] == '\n') i++;
        } else {
            s += bytes[i];
        }
    }
    return s;
}

// The views point into text and hold only while its bytes live. "a\n\nb\n" gives "a", "" and "b":
// an empty line counts, but the final newline opens no further line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// max is inclusive. A digit may not come first, though a hyphen or underscore may.
bool name_ok(std::string_view s, size_t max, bool may_be_empty) {
    if (s.empty()) return may_be_empty;
    if (s.size() > max || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!name_char(c)) return false;
    return true;
}

bool digits(std::string_view s, size_t min, size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace my

namespace {

// The piece in which a file of unknown length is read.
constexpr uint32_t kChunk = 65536;

// The Linux path of a name; an existing file is found case-blind.
bool native(const char *name, std::string *path) {
    std::vector<char> buf(4096);
    if (!bas__native_name(name, 0, buf.data(), static_cast<uint32_t>(buf.size()))) return false;
    *path = buf.data();
    return true;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always take "/"
// and a name after it.
std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: a symbolic link is followed to the file it
// names, also when that does not exist yet.
bool follow_links(std::string *target) {
    // The limit ends a ring of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        // A failed lstat also ends the walk with success, which lets a save create the file a
        // dangling link names.
        if (lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> to(PATH_MAX + 1);
        ssize_t n = readlink(target->c_str(), to.data(), to.size() - 1);
        if (n <= 0) return false;
        // readlink writes no closing zero, so the length comes from n. A relative link counts from
        // the link's own folder: "/a/b" pointing to "c/d" becomes "/a/c/d".
        std::string next(to.data(), static_cast<size_t>(n));
        *target = next[0] == '/' ? next : folder_of(*target) + "/" + next;
    }
    return false;
}

// One write may take only part of the bytes, so the loop goes on from where it stopped. A result
// of zero counts as failure, or the loop could spin.
bool write_all(int fd, const char *buf, uint32_t len) {
    while (len > 0) {
        ssize_t n = write(fd, buf, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        len -= static_cast<uint32_t>(n);
    }
    return true;
}

// Gives 1 only for MY_FILE_OK, so load and save can store the reason and return in one statement.
// why may be null.
int16_t set_why(int16_t *why, int16_t value) {
    if (why) *why = value;
    return value == MY_FILE_OK;
}

}  // namespace

// Empties out first, so a file that cannot be opened leaves no old content behind. out itself must
// not be null.
bool my::load(const char *name, My_text *out, int16_t *why) {
    out->len = 0;
    if (out->data) out->data[0] = 0;
    int16_t open_why = 0;
    Hdl f = name ? bas__open_read(name, 0, &open_why) : nullptr;
    if (!f) {
        return set_why(why, open_why == BAS_OPEN_MISSING       ? MY_FILE_MISSING
                            : open_why == BAS_OPEN_NOT_REGULAR ? MY_FILE_NOT_REGULAR
                                                               : MY_FILE_FAILED);
    }
    std::vector<char> chunk(kChunk);
    bool good = true;
    for (;;) {
        uint32_t count = 0;
        if (!bas__read(f, chunk.data(), kChunk, &count)) {
            good = false;
            break;
        }
        if (count && !put(out, chunk.data(), count)) {
            good = false;
            break;
        }
        // A short piece marks the end. A file of 70000 bytes takes reads of 65536 and 4464; one of
        // exactly 65536 needs a second read that gives 0.
        if (count < kChunk) break;
    }
    bas__close(f);
    if (!good) {
        // Pieces already added are dropped, so the caller never gets half a file.
        out->len = 0;
        if (out->data) out->data[0] = 0;
        return set_why(why, MY_FILE_FAILED);
    }
    // An empty file added nothing, so a fresh text still has no buffer. Putting zero bytes
    // allocates one, and success always leaves data non-null.
    if (!out->data && !put(out, "", 0)) return set_why(why, MY_FILE_FAILED);
    return set_why(why, MY_FILE_OK);
}

// Writes a temporary file beside the target and renames it last, so a failure on the way leaves
// the old content untouched.
bool my::save(const char *name, const char *bytes, uint32_t len, int16_t *why) {
    std::string target;
    if (!name || !native(name, &target) || !follow_links(&target)) return set_why(why, MY_FILE_FAILED);
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    // Only ENOENT means a new file; after any other error it is unknown what stands there.
    if (!existed && errno != ENOENT) return set_why(why, MY_FILE_FAILED);
    if (existed && !S_ISREG(st.st_mode)) return set_why(why, MY_FILE_NOT_REGULAR);
    if (existed) {
        // Only a file this user may write is replaced: the rename alone
        // would replace a read-only file of a writable folder.
        int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return set_why(why, errno == EACCES || errno == EPERM || errno == EROFS ? MY_FILE_READ_ONLY
                                                                                    : MY_FILE_FAILED);
        // Opened without O_TRUNC and closed at once, the file keeps its content.
        close(fd);
    } else {
        struct stat dir;
        if (stat(folder_of(target).c_str(), &dir) != 0) return set_why(why, MY_FILE_MISSING);
    }
    // The temporary file: hidden, in the same folder, so that the rename
    // replaces the file in one step.
    std::string base = target.substr(target.rfind('/') + 1);
    // The temporary name is eight characters longer than base, so a long base is swapped for a
    // short one to stay within the usual limit of 255.
    if (base.size() > 200) base = "kmp";
    std::string tmp = folder_of(target) + "/." + base + ".XXXXXX";
    // mkostemp fills in the X's in place, so tmp then holds the real name for the rename and the
    // unlink.
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        return set_why(why,
                       errno == EACCES || errno == EPERM || errno == EROFS ? MY_FILE_READ_ONLY : MY_FILE_FAILED);
    }
    // The mask can only be read by setting it, hence the second call to put it back. mkostemp
    // ignores it for wider modes and creates the file as 0600.
    mode_t mask = umask(0);
    umask(mask);
    if (existed && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not permitted: the file belongs to whoever saves it.
    }
    // Comes after fchown, which may clear the set-user-ID and set-group-ID bits. A new file under
    // mask 022 gets 0644.
    bool good = fchmod(fd, existed ? (st.st_mode & 07777) : (0666 & ~mask)) == 0;
    good = good && write_all(fd, bytes, len);
    // close stands first so that it runs even after a failed write, and its own error still stops
    // the rename.
    good = close(fd) == 0 && good;
    good = good && rename(tmp.c_str(), target.c_str()) == 0;
    if (!good) {
        unlink(tmp.c_str());
        return set_why(why, MY_FILE_FAILED);
    }
    return set_why(why, MY_FILE_OK);
}

extern "C" {

void my_text_free_(My_text *t) {
    if (!t) return;
    free(t->data);
    *t = My_text{};
}

// Null bytes are accepted with len 0 and give an empty text. bytes must not lie in t's own buffer,
// which put may move or copy over.
int16_t my_text_set_(My_text *t, const char *bytes, uint32_t len) {
    if (!t || (!bytes && len)) {
        DBG_SETERR("my_text_set_", "no text!");
        return 0;
    }
    t->len = 0;
    if (!my::put(t, bytes, len)) {
        DBG_SETERR("my_text_set_", "no memory for the text!");
        return 0;
    }
    return 1;
}

// The list owns a copy of text, so the caller keeps its own. A failure leaves count and the
// existing items as they were.
int16_t my_texts_add_(My_texts *l, const char *text) {
    if (!l || !text) {
        DBG_SETERR("my_texts_add_", "no list or no text!");
        return 0;
    }
    if (l->count == l->cap) {
        // Capacities run 8, 16, 32 and so on. The first test below catches a doubling that wrapped
        // to 0, the second a byte size beyond 32 bits.
        uint32_t cap = l->cap < 8 ? 8 : l->cap * 2;
        if (cap <= l->cap || cap > UINT32_MAX / sizeof(char *)) {
            DBG_SETERR("my_texts_add_", "list too long!");
            return 0;
        }
        char **grown = static_cast<char **>(realloc(l->items, cap * sizeof(char *)));
        if (!grown) {
            DBG_SETERR("my_texts_add_", "no memory for the list!");
            return 0;
        }
        l->items = grown;
        l->cap = cap;
    }
    size_t n = strlen(text);
    char *copy = static_cast<char *>(malloc(n + 1));
    if (!copy) {
        DBG_SETERR("my_texts_add_", "no memory for the text!");
        return 0;
    }
    memcpy(copy, text, n + 1);
    l->items[l->count++] = copy;
    return 1;
}

// Frees the strings but keeps the array and its capacity for the next adds.
void my_texts_clear_(My_texts *l) {
    if (!l) return;
    for (uint32_t i = 0; i < l->count; i++) free(l->items[i]);
    l->count = 0;
}

void my_texts_free_(My_texts *l) {
    if (!l) return;
    my_texts_clear_(l);
    free(l->items);
    *l = My_texts{};
}

int16_t my_file_load_(const char *name, My_text *out, int16_t *why) {
    if (!out) return set_why(why, MY_FILE_FAILED);
    return my::load(name, out, why);
}

int16_t my_file_save_(const char *name, const char *bytes, uint32_t len, int16_t *why) {
    if (!bytes && len) return set_why(why, MY_FILE_FAILED);
    return my::save(name, bytes ? bytes : "", len, why);
}

int16_t my_name_ok_(const char *text, uint32_t max) { return text && my::name_ok(text, max, false); }

// "7" and "007" both give 7; "255", "-1" and "" are refused. number may be null when only the
// check is wanted.
int16_t my_module_number_(const char *typed, int16_t *number) {
    // At most three digits reach atoi, so it cannot overflow or meet a sign or a space.
    if (!typed || !my::digits(typed, 1, 3)) return 0;
    int value = atoi(typed);
    if (value > 254) return 0;
    if (number) *number = static_cast<int16_t>(value);
    return 1;
}

}  // extern "C"
