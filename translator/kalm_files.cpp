// The translator's file helpers: whole-file loading and saving, file
// times, extension changes, line ends, and the translator's large blocks.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "kalm.h"

namespace {

// The piece in which a file of unknown length is read.
constexpr uint32_t kChunk = 32768;

// Both failure messages depend on the flags: with exact set and report 0 every failed open is
// silent, as for an output that may not exist yet. Without exact, a pipe or device is named even
// when report is 0. The handle is passed back as it came, so a caller tests it before reading.
Hdl open_for_load(const char *name, int16_t report, int16_t exact) {
    if (KalmVerbose) kalm_print3_("loading '", name, "'...\n");
    int16_t why = 0;
    Hdl f = bas__open_read(name, exact, &why);
    if (!f && why == BAS_OPEN_NOT_REGULAR && (report || !exact))
        kalm_print3_("[Kalmic] not a regular file:", name, "\n");
    else if (!f && report)
        kalm_print3_("[Kalmic] open failed for file:", name, "\n");
    return f;
}

// Takes over the open handle and closes it on success and on failure, so callers must not close it
// again. *len is written only on success; the callers set it to 0 beforehand.
int16_t load_into(Hdl f, const char *name, int16_t trim, char *buf, uint32_t size, uint32_t *len) {
    // Two bytes are held back, one for the closing NUL and one to detect overflow. With size 100
    // the room is 98 and 99 bytes are asked for: getting 99 means the file is too long, while 98
    // still fit, with the NUL at buf[98].
    uint32_t room = size >= 2 ? size - 2 : 0;
    uint32_t got = 0;
    // One byte more than the room shows a file that does not fit.
    int16_t good = size >= 2 && bas__read(f, buf, room + 1 < size ? room + 1 : room, &got);
    if (!good) {
        bas__close(f);
        buf[0] = 0;
        kalm_print3_("[Kalmic] read failed for file:", name, "\n");
        return 0;
    }
    bas__close(f);
    if (got > room) {
        buf[0] = 0;
        kalm_print3_("[Kalmic] file does not fit into the buffer (raise -b):", name, "\n");
        return 0;
    }
    if (trim && got > 0) {
        // Drops at most one trailing control byte, such as a Ctrl-Z end mark; tabs and line ends
        // stay because they belong to the text.
        unsigned char last = (unsigned char)buf[got - 1];
        if (last < 0x20 && last != '\t' && last != '\n' && last != '\r') got--;
    }
    buf[got] = 0;
    *len = got;
    return 1;
}

// The Linux path of a name as the translator reads it (output 0) or
// writes it (output 1); false when it cannot be mapped.
bool native_path(const char *name, int16_t output, std::string &path) {
    // The buffer grows from 4096 to 16384 to 65536 bytes while the mapping fails, then gives up. A
    // name over 1023 bytes is not retried at all, since a larger buffer is not expected to help
    // it.
    std::vector<char> buf(4096);
    while (!bas__native_name(name, output, buf.data(), (uint32_t)buf.size())) {
        if (buf.size() >= (1u << 16) || strlen(name) > 1023) return false;
        buf.resize(buf.size() * 4);
    }
    path = buf.data();
    return true;
}

// The result can always be joined with "/" and a name: "x.h" gives ".", "/x.h" gives "/",
// "real/x.h" gives "real".
std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the name's path, a symbolic link followed to
// the file it names (also when that does not exist yet).
bool save_target(const char *name, std::string &target) {
    if (!native_path(name, 1, target)) return false;
    // Renaming onto a link would replace the link itself, so the chain is followed first. A path
    // that lstat cannot find counts as the target, which lets a save create it. The hop limit ends
    // a loop of links.
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> to(PATH_MAX + 1);
        ssize_t n = readlink(target.c_str(), to.data(), to.size() - 1);
        if (n <= 0) return false;
        std::string next(to.data(), (size_t)n);
        // A relative link counts from the folder that holds it, not from the current one: "d/x.h"
        // pointing to "../y.h" becomes "d/../y.h".
        target = next[0] == '/' ? next : folder_of(target) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// write may accept only part of the data, so the loop goes on from where it stopped; an
// interrupted call is repeated.
bool write_all(int fd, const char *buf, uint32_t len) {
    while (len > 0) {
        ssize_t n = write(fd, buf, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        len -= (uint32_t)n;
    }
    return true;
}

}  // namespace

extern "C" {

// Gives either a locked block and its handle or nullptr with *mem 0, so a failed call leaves
// nothing to free. Size 0 still gets a one-byte block.
void *kalm_alloc_(uint32_t size, Memhdl *mem) {
    *mem = bas__alloc(size ? size : 1);
    if (!*mem) return nullptr;
    void *p = bas__lock(*mem);
    if (!p) {
        bas__free(*mem);
        *mem = 0;
    }
    return p;
}

// Clearing the handle makes a second call harmless.
void kalm_free_(Memhdl *mem) {
    if (mem && *mem) {
        bas__unlock(*mem);
        bas__free(*mem);
        *mem = 0;
    }
}

Hdl kalm_open_load_(const char *name, int16_t report) { return open_for_load(name, report, 0); }

Hdl kalm_open_output_(const char *name, int16_t report) { return open_for_load(name, report, 1); }

// A null failed text silences ordinary open failures, but something that is not a regular file is
// still reported.
Hdl kalm_open_regular_(const char *name, const char *failed) {
    int16_t why = 0;
    Hdl f = bas__open_read(name, 0, &why);
    if (!f) {
        if (why == BAS_OPEN_NOT_REGULAR)
            kalm_print3_("[Kalmic] not a regular file:", name, "\n");
        else if (failed)
            kalm_print3_(failed, name, "\n");
    }
    return f;
}

// Reads to the end of a file whose length is not known beforehand. On success the caller owns the
// block through *mem and frees it with kalm_free_; on failure *mem is 0. The handle stays open
// either way.
char *kalm_read_all_(Hdl file, Memhdl *mem, uint32_t *len) {
    uint32_t cap = 65536, used = 0;
    char *buf = (char *)kalm_alloc_(cap, mem);
    if (!buf) return nullptr;
    for (;;) {
        // Keeps room for a whole piece plus the NUL. After the first full piece 32768 bytes are
        // left, one too few, so the block doubles to 131072.
        if (cap - used < kChunk + 1) {
            // Checked before doubling, so cap stops at 0x80000000; doubling that would wrap to 0
            // in 32 bits.
            if (cap > 0x40000000u) {  // 1 GB: no text of ours
                kalm_free_(mem);
                return nullptr;
            }
            Memhdl bigger = 0;
            char *nb = (char *)kalm_alloc_(cap * 2, &bigger);
            if (!nb) {
                kalm_free_(mem);
                return nullptr;
            }
            memcpy(nb, buf, used);
            kalm_free_(mem);
            *mem = bigger;
            buf = nb;
            cap *= 2;
        }
        uint32_t count = 0;
        if (!bas__read(file, buf + used, kChunk, &count)) {
            kalm_free_(mem);
            return nullptr;
        }
        used += count;
        // A piece that comes back short marks the end of the file.
        if (count < kChunk) break;
    }
    buf[used] = 0;
    *len = used;
    return buf;
}

int16_t kalm_load_(const char *name, int16_t report, int16_t trim, Hdl folder, char *buf, uint32_t size,
                   uint32_t *len) {
    (void)folder;  // names are resolved against the current folder
    *len = 0;
    // Leaves an empty text for a caller when the open fails.
    if (size >= 1) buf[0] = 0;
    Hdl f = kalm_open_load_(name, report);
    return f ? load_into(f, name, trim, buf, size, len) : 0;
}

int16_t kalm_load_output_(const char *name, int16_t report, int16_t trim, char *buf, uint32_t size,
                          uint32_t *len) {
    *len = 0;
    if (size >= 1) buf[0] = 0;
    Hdl f = kalm_open_output_(name, report);
    return f ? load_into(f, name, trim, buf, size, len) : 0;
}

// Writes a temporary file and renames it over the target only once every byte is written and the
// file closed. Until then the old file is untouched, so a failed save or a killed run leaves it
// whole.
int16_t kalm_save_(const char *name, uint32_t creator, uint32_t type, Hdl folder, const char *buf, uint32_t len) {
    (void)creator;  // no file types on this platform
    (void)type;
    (void)folder;
    if (KalmVerbose) kalm_print3_("saving '", name, "'...\n");
    std::string target;
    if (!save_target(name, target)) {
        kalm_print3_("[Kalmic] open (write-mode) failed for file:", name, "\n");
        return 0;
    }
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        kalm_print3_("[Kalmic] not a regular file:", name, "\n");
        return 0;
    }
    // The temporary file: hidden, in the same folder, so that the rename
    // replaces the file in one step.
    std::string base = target.substr(target.rfind('/') + 1);
    // The temporary name adds eight characters to the base, which could push a long name past the
    // file system's limit.
    if (base.size() > 200) base = "kalm";
    std::string tmp = folder_of(target) + "/." + base + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        kalm_print3_("[Kalmic] open (write-mode) failed for file:", name, "\n");
        return 0;
    }
    if (existed) {
        // Kept where the user may: the owner only by a privileged user, the
        // permission bits after it, as a change of owner clears set-id bits.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not permitted: the file belongs to whoever translates.
        }
    }
    // The mask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    // mkostemp creates the file with mode 0600, so the mode must be set explicitly: a mask of 022
    // gives a new file 0644.
    bool good = fchmod(fd, existed ? (st.st_mode & 07777) : (0666 & ~mask)) == 0;
    good = good && write_all(fd, buf, len);
    // close stands first in the expression so that it also runs after a failed write; its own
    // error counts as a failed save.
    good = close(fd) == 0 && good;
    good = good && rename(tmp.c_str(), target.c_str()) == 0;
    if (!good) {
        unlink(tmp.c_str());
        kalm_print3_("[Kalmic] writing failed for file:", name, "\n");
        return 0;
    }
    return 1;
}

int16_t kalm_filetime_(const char *name, Hdl folder, uint32_t *time) {
    (void)folder;
    *time = 0;
    if (!bas__filetime(name, time)) {
        *time = 0;
        return 0;
    }
    return 1;
}

// The output flag selects the same name mapping that loading or saving uses. A failed lookup
// leaves the stamp at zero.
int16_t kalm_stamp_(const char *name, int16_t output, Kalm_stamp *stamp) {
    stamp->sec = 0;
    stamp->nsec = 0;
    std::string path;
    struct stat st;
    if (!native_path(name, output, path) || stat(path.c_str(), &st) != 0) return 0;
    stamp->sec = (int64_t)st.st_mtim.tv_sec;
    stamp->nsec = (int32_t)st.st_mtim.tv_nsec;
    return 1;
}

// Equal stamps are not newer; nanoseconds decide within the same second.
int16_t kalm_stamp_newer_(const Kalm_stamp *a, const Kalm_stamp *b) {
    return a->sec > b->sec || (a->sec == b->sec && a->nsec > b->nsec);
}

int16_t kalm_outdated_(const char *source, const char *output) {
    Kalm_stamp src, out;
    // A missing source or output counts as outdated. With both present, a source at 1000000.5 s
    // against an output at 1000000.2 s gives 1, and equal times give 0.
    if (!kalm_stamp_(source, 0, &src) || !kalm_stamp_(output, 1, &out)) return 1;
    return kalm_stamp_newer_(&src, &out);
}

int16_t kalm_same_file_(const char *output, const char *input) {
    std::string a, b;
    struct stat sa, sb;
    // Comparing device and inode catches other spellings and links, such as "./shapes.m" for
    // "shapes.m". If either file is missing the answer is 0.
    return native_path(output, 1, a) && native_path(input, 0, b) && stat(a.c_str(), &sa) == 0 &&
           stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void kalm_chext_(char *name, const char *lower, const char *upper) {
    static const char *const exts[] = {".c", ".C", ".m", ".M", ".h", ".H", ".i", ".I", ".t", ".T"};
    for (int i = 0; i < 10; i++) {
        // Odd entries of the table are the capital forms, so "A.M" takes upper and "a.m" takes
        // lower. Two bytes are overwritten in place, so the name keeps its length and both
        // replacements need at least two characters.
        const char *with = (i % 2) ? upper : lower;
        for (char *p = strstr(name, exts[i]); p; p = strstr(p + 2, exts[i])) memcpy(p, with, 2);
    }
}

void kalm_lineends_(char *text) {
    char *first = strpbrk(text, "\r\n");
    // The first line end decides: a text that starts with LF ends, or has none, is left as it is.
    if (!first || *first == '\n') return;
    char *w = text;
    // For CR LF text the CRs before an LF are squeezed out in place, which works because w never
    // passes r. The last loop then turns each remaining CR into LF, so "a\r\nb\rc" becomes
    // "a\nb\nc".
    if (first[1] == '\n') {
        for (const char *r = text; *r; r++) {
            if (r[0] == '\r' && r[1] == '\n') continue;  // the LF follows
            *w++ = *r;
        }
        *w = 0;
    }
    for (char *p = text; *p; p++)
        if (*p == '\r') *p = '\n';
}

}  // extern "C"
