// The dialogue of eolswap and the rewriting of one file.
#include "eolswap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dbg.h"
#include "dbg_con.h"

namespace eolswap {

namespace {

constexpr unsigned char CR = 0x0D;
constexpr uint32_t kReadPiece = 1u << 20;  // the most one read asks for
constexpr const char *kBlanks = "         ";

const char *const kHelp[] = {
    "WPX CR/LF - Translator\n\n",
    "This simple converter can be used to convert your source files\n",
    "for your different text editors during cross platform developement.\n",
    "If you are using this tool often you should make a listfile\n",
    "listing each file of one 'kalmic' module. We have provided such\n",
    "listfiles for our JUX-module and our JUX-folders. To convert files\n",
    "or even a folder you have to move this files into the folder\n",
    "containing the translator.\n\n",
    "Convert: a) Mac (CR) ->  UNIX (LF)\n",
    "         b) UNIX(LF) ->  Mac  (CR)\n",
    "         c) CRLF     ->  UNIX (LF)\n",
    "         d) CRLF     ->  UNIX (LF)  ->  Mac (CR)\n\n",
    "         Please enter the type of conversion (a, b, c or d) :",
};

// Reads one line of any length, without its line end (LF, or CR LF from a
// DOS-made input file).  A typed line is a text: it ends at a zero byte,
// and the rest of that line is dropped.  The output is flushed first, so
// that a prompt is on the screen before the user types.  0 at the end of
// the input.
int16_t read_line(FILE *in, FILE *out, std::string &line) {
    fflush(out);
    line.clear();
    int c;
    bool any = false;
    bool ended = false;
    while ((c = getc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\0') ended = true;
        if (!ended) line.push_back(static_cast<char>(c));
    }
    if (!any) return 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 1;
}

// The file layer uses at most this many characters of a name.  A longer
// name is not opened at all: cut short, it could name another file.
constexpr size_t kMaxName = 1023;

Hdl open_rw(const std::string &name) {
    if (name.size() > kMaxName) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    return bas__open(name.c_str(), "rb+");
}

// Why a name could not be opened, when it names something that is there
// (a missing file needs no reason).
void say_why(FILE *out, const std::string &name, int err, bool always) {
    if (err != ENOENT && err != 0)
        fprintf(out, "%sSorry, can't open file '%s' (%s)\n", kBlanks, name.c_str(), strerror(err));
    else if (always)
        fprintf(out, "%sSorry, can't open file '%s'\n", kBlanks, name.c_str());
}

// Opens a file for reading and writing, as typed or else with ".M" appended
// (so a module's source file can be named without its extension).
Hdl open_source(FILE *out, std::string &name) {
    errno = 0;
    Hdl f = open_rw(name);
    if (f) return f;
    say_why(out, name, errno, false);
    name += ".M";
    errno = 0;
    f = open_rw(name);
    if (!f) say_why(out, name, errno, true);
    return f;
}

// True when the file at `target` is still the one whose status is `st`:
// the same file, of the same size and modification time.  *reason says
// what became of it otherwise.
bool still_the_same(const std::string &target, const struct stat &st, const char **reason) {
    struct stat now;
    if (stat(target.c_str(), &now) != 0) {
        *reason = "it was removed meanwhile";
        return false;
    }
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino || now.st_size != st.st_size ||
        now.st_mtim.tv_sec != st.st_mtim.tv_sec || now.st_mtim.tv_nsec != st.st_mtim.tv_nsec) {
        *reason = "another program changed it meanwhile";
        return false;
    }
    return true;
}

// Reads up to `room` bytes, in pieces, until the room is full or the file
// ends (*ended set).  0 on a read error.
int16_t read_full(Hdl f, char *buf, size_t room, size_t *got, bool *ended) {
    *got = 0;
    *ended = false;
    while (*got < room) {
        size_t left = room - *got;
        uint32_t piece = left < kReadPiece ? static_cast<uint32_t>(left) : kReadPiece;
        uint32_t count = 0;
        if (!bas__read(f, buf + *got, piece, &count)) return 0;
        if (count == 0) {
            *ended = true;
            break;
        }
        *got += count;
    }
    return 1;
}

int16_t write_all(int fd, const char *buf, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, buf, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        buf += n;
        len -= static_cast<size_t>(n);
    }
    return 1;
}

// The file system's name of a file named as the user names files (drive
// letters, backslashes, case-blind match of an existing file), with links
// resolved, so that the rewrite replaces the file itself and not a link.
int16_t real_name(const std::string &name, std::string &real) {
    std::vector<char> native(name.size() + 4096);
    while (!bas__native_name(name.c_str(), 0, native.data(), static_cast<uint32_t>(native.size()))) {
        if (native.size() > (1u << 24)) return 0;
        native.resize(native.size() * 2);
    }
    char *resolved = realpath(native.data(), nullptr);
    if (!resolved) return 0;
    real = resolved;
    free(resolved);
    return 1;
}

// A new, empty temporary file in the folder of `target`, readable by its
// creator only until it replaces the target.
int create_temp(const std::string &target, std::string &tmpname) {
    std::string folder = target.substr(0, target.rfind('/') + 1);
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; tries++) {
        tmpname = folder + ".eolswap-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
        int fd = open(tmpname.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Streams the open file through the file block into fd, converted.  A CR
// at the end of a block waits for the next block, where an LF may follow.
// Sets *read_failed when the file could not be read.
int16_t stream_converted(Session &s, Hdl f, int fd, bool *read_failed) {
    const bool pairs = s.letter == 'c' || s.letter == 'd';
    size_t carried = 0;
    for (;;) {
        size_t got = 0;
        bool ended = false;
        if (!read_full(f, s.file_block + carried, s.file_size - carried, &got, &ended)) {
            *read_failed = true;
            return 0;
        }
        size_t len = carried + got;
        bool hold = pairs && !ended && len > 0 && static_cast<unsigned char>(s.file_block[len - 1]) == CR;
        if (hold) len--;
        size_t outlen = convert(s.file_block, len, s.letter);
        if (!write_all(fd, s.file_block, outlen)) return 0;
        carried = 0;
        if (hold) {
            s.file_block[0] = static_cast<char>(CR);
            carried = 1;
        }
        if (ended) return 1;
    }
}

// Finds the file behind an opened name, which must be a regular file: a
// pipe or a device would never end when read, and a rewrite would put a
// plain file in its place.  On failure the file is closed and the message
// names it, followed by `outcome` (what became of it).
int16_t regular_file(FILE *out, Hdl f, const std::string &name, const char *outcome, std::string &target,
                     struct stat &st) {
    if (!real_name(name, target) || stat(target.c_str(), &st) != 0) {
        int err = errno;
        bas__close(f);
        DBG_CONERR(out, "regular_file", "can't find file '%s' again (%s); %s", name.c_str(), strerror(err),
                   outcome);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        bas__close(f);
        DBG_CONERR(out, "regular_file", "'%s' is not a regular file; %s", name.c_str(), outcome);
        return 0;
    }
    return 1;
}

int16_t convert_one(Session &s, std::string &name) {
    Hdl f = open_source(s.out, name);
    if (!f) return 0;
    std::string target;
    struct stat st;
    if (!regular_file(s.out, f, name, "it is left unchanged", target, st)) {
        DBG_CALLERR("convert_file");
        return 0;
    }
    std::string tmpname;
    int fd = create_temp(target, tmpname);
    if (fd < 0) {
        int err = errno;
        bas__close(f);
        DBG_CONERR(s.out, "convert_file", "can't write file '%s' (%s); it is left unchanged", name.c_str(),
                   strerror(err));
        return 0;
    }
    bool read_failed = false;
    int16_t ok = stream_converted(s, f, fd, &read_failed);
    int err = errno;
    const char *reason = nullptr;
    bas__close(f);
    if (ok) {
        // The owner can only be kept by a privileged user; the permission
        // bits are set after it, as a change of owner clears set-id bits.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not permitted: the file belongs to whoever rewrites it.
        }
        ok = fchmod(fd, st.st_mode & 07777) == 0;
        err = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = 0;
        err = errno;
    }
    // The text read must still be the file's: a save of another program
    // meanwhile is not overwritten, and a file removed is not made again.
    if (ok && s.before_replace) s.before_replace();
    if (ok && !still_the_same(target, st, &reason)) ok = 0;
    if (ok && rename(tmpname.c_str(), target.c_str()) != 0) {
        ok = 0;
        err = errno;
    }
    if (!ok) {
        unlink(tmpname.c_str());
        DBG_CONERR(s.out, "convert_file", "can't %s file '%s' (%s); it is left unchanged",
                   read_failed ? "read" : "write", name.c_str(), reason ? reason : strerror(err));
    }
    return ok;
}

}  // namespace

int16_t convert_file(Session &s, std::string &name) {
    int16_t ok = convert_one(s, name);
    if (!ok) s.failed = true;
    return ok;
}

namespace {

// Reads the whole list file into the list block, which grows as needed,
// and converts it.  *len receives the length of the list text.
int16_t read_list(Session &s, std::string &listname, size_t *len) {
    Hdl f = open_source(s.out, listname);
    if (!f) return 0;
    std::string target;
    struct stat st;
    if (!regular_file(s.out, f, listname, "nothing was converted", target, st)) {
        DBG_CALLERR("read_list");
        return 0;
    }
    *len = 0;
    for (;;) {
        if (*len == s.list_size) {
            uint32_t bigger = s.list_size <= 0x7FFFFFFFu ? s.list_size * 2 : 0;  // 0: no more room
            Memhdl mem = bigger ? bas__realloc(s.list_mem, s.list_block, s.list_size, bigger) : 0;
            char *block = mem ? static_cast<char *>(bas__lock(mem)) : nullptr;
            if (!block) {
                if (mem) {
                    // The old block is gone already: so is the list block.
                    bas__free(mem);
                    s.list_mem = 0;
                    s.list_block = nullptr;
                    s.list_size = 0;
                }
                bas__close(f);
                DBG_CONERR(s.out, "read_list", "not enough memory for the list file '%s'", listname.c_str());
                return 0;
            }
            s.list_mem = mem;
            s.list_block = block;
            s.list_size = bigger;
        }
        size_t got = 0;
        bool ended = false;
        if (!read_full(f, s.list_block + *len, s.list_size - *len, &got, &ended)) {
            bas__close(f);
            DBG_CONERR(s.out, "read_list", "can't read the list file '%s'", listname.c_str());
            return 0;
        }
        *len += got;
        if (ended) break;
    }
    bas__close(f);
    // The list text ends at its first zero byte: no name holds one.
    if (void *zero = std::memchr(s.list_block, 0, *len))
        *len = static_cast<size_t>(static_cast<char *>(zero) - s.list_block);
    *len = convert_list(s.list_block, *len);
    return 1;
}

}  // namespace

void convert_listfile(Session &s, std::string &listname) {
    size_t len = 0;
    if (!read_list(s, listname, &len)) {
        s.failed = true;
        return;
    }
    fputs(kBlanks, s.out);
    // Entries are copied out, as converting them reuses nothing of the
    // list block but the list must stay intact while they are converted.
    std::string entry;
    const char *text = s.list_block;
    size_t pos = 0;
    while (pos < len) {
        const void *lf = std::memchr(text + pos, '\n', len - pos);
        size_t stop = lf ? static_cast<size_t>(static_cast<const char *>(lf) - text) : len;
        if (stop > pos) {
            entry.assign(text + pos, stop - pos);
            convert_file(s, entry);
            fputc('.', s.out);
            fflush(s.out);
        }
        pos = stop + 1;
    }
}

namespace {

void free_blocks(Session &s) {
    if (s.file_mem) {
        bas__unlock(s.file_mem);
        bas__free(s.file_mem);
    }
    if (s.list_mem) {
        bas__unlock(s.list_mem);
        bas__free(s.list_mem);
    }
    s.file_mem = s.list_mem = 0;
    s.file_block = s.list_block = nullptr;
}

int16_t alloc_block(Memhdl *mem, char **block, uint32_t size) {
    *mem = bas__alloc(size);
    if (!*mem) return 0;
    *block = static_cast<char *>(bas__lock(*mem));
    return *block != nullptr;
}

}  // namespace

int run(FILE *in, FILE *out, uint32_t block_size) {
    for (const char *text : kHelp) fputs(text, out);
    std::string line;
    if (!read_line(in, out, line) || line.empty() || line[0] < 'a' || line[0] > 'd') return 0;
    dbg__init();

    Session s;
    s.out = out;
    s.letter = line[0];
    s.file_size = block_size < 2 ? 2 : block_size;
    s.list_size = kListBlockSize;
    if (!alloc_block(&s.list_mem, &s.list_block, s.list_size) ||
        !alloc_block(&s.file_mem, &s.file_block, s.file_size)) {
        free_blocks(s);
        DBG_CONERR(out, "main", "not enough memory; nothing was converted");
        return 1;
    }
    fputs("\n", out);
    for (;;) {
        fprintf(out, "\n%sEnter filename or !listfile :", kBlanks);
        if (!read_line(in, out, line) || line.empty()) break;
        if (line[0] == '!') {
            std::string listname = line.substr(1);
            convert_listfile(s, listname);
        } else {
            convert_file(s, line);
        }
    }
    free_blocks(s);
    fflush(out);
    return s.failed ? 1 : 0;
}

}  // namespace eolswap
