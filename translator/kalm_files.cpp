// The translator's file helpers: whole-file loading and saving, file
// times, extension changes, line ends, and the translator's large blocks.
#include <cstring>

#include "dbg.h"
#include "kalm.h"

namespace {

// The piece in which a file of unknown length is read.
constexpr uint32_t kChunk = 32768;

}  // namespace

extern "C" {

void *kalm_alloc_(uint32_t size, Memhdl *mem)
{
    *mem = bas__alloc(size ? size : 1);
    if (!*mem)
        return nullptr;
    void *p = bas__lock(*mem);
    if (!p) {
        bas__free(*mem);
        *mem = 0;
    }
    return p;
}

void kalm_free_(Memhdl *mem)
{
    if (mem && *mem) {
        bas__unlock(*mem);
        bas__free(*mem);
        *mem = 0;
    }
}

Hdl kalm_open_load_(const char *name, int16_t report)
{
    if (KalmVerbose)
        kalm_print3_("loading '", name, "'...\n");
    Hdl f = bas__open(name, "rb");
    if (!f && report)
        kalm_print3_("[Kalmic] open failed for file:", name, "\n");
    return f;
}

char *kalm_read_all_(Hdl file, Memhdl *mem, uint32_t *len)
{
    uint32_t cap = 65536, used = 0;
    char *buf = (char *)kalm_alloc_(cap, mem);
    if (!buf)
        return nullptr;
    for (;;) {
        if (cap - used < kChunk + 1) {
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
        if (count < kChunk)
            break;
    }
    buf[used] = 0;
    *len = used;
    return buf;
}

int16_t kalm_load_(const char *name, int16_t report, int16_t trim, Hdl folder, char *buf,
                   uint32_t size, uint32_t *len)
{
    (void)folder;  // names are resolved against the current folder
    *len = 0;
    if (size >= 1)
        buf[0] = 0;
    Hdl f = kalm_open_load_(name, report);
    if (!f)
        return 0;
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
        unsigned char last = (unsigned char)buf[got - 1];
        if (last < 0x20 && last != '\t' && last != '\n' && last != '\r')
            got--;
    }
    buf[got] = 0;
    *len = got;
    return 1;
}

int16_t kalm_save_(const char *name, uint32_t creator, uint32_t type, Hdl folder, const char *buf,
                   uint32_t len)
{
    (void)folder;
    if (KalmVerbose)
        kalm_print3_("saving '", name, "'...\n");
    Hdl f = bas__create(name, creator, type) ? bas__open(name, "wb") : nullptr;
    if (!f) {
        kalm_print3_("[Kalmic] open (write-mode) failed for file:", name, "\n");
        return 0;
    }
    uint32_t done = 0;
    while (done < len) {
        uint32_t n = len - done < kChunk ? len - done : kChunk;
        uint32_t count = 0;
        if (!bas__write(f, buf + done, n, &count) || count != n) {
            bas__close(f);
            // A half-written output would pass the next time check as
            // up to date: it goes.
            bas__remove(name);
            kalm_print3_("[Kalmic] writing failed for file:", name, "\n");
            return 0;
        }
        done += n;
    }
    if (bas__close(f) != 0) {  // the last bytes are written on close
        bas__remove(name);
        kalm_print3_("[Kalmic] writing failed for file:", name, "\n");
        return 0;
    }
    return 1;
}

int16_t kalm_filetime_(const char *name, Hdl folder, uint32_t *time)
{
    (void)folder;
    *time = 0;
    if (!bas__filetime(name, time)) {
        *time = 0;
        return 0;
    }
    return 1;
}

void kalm_chext_(char *name, const char *lower, const char *upper)
{
    static const char *const exts[] = {".c", ".C", ".m", ".M", ".h", ".H", ".i", ".I", ".t", ".T"};
    for (int i = 0; i < 10; i++) {
        const char *with = (i % 2) ? upper : lower;
        for (char *p = strstr(name, exts[i]); p; p = strstr(p + 2, exts[i]))
            memcpy(p, with, 2);
    }
}

void kalm_lineends_(char *text)
{
    char *first = strpbrk(text, "\r\n");
    if (!first || *first == '\n')
        return;
    char *w = text;
    if (first[1] == '\n') {
        for (const char *r = text; *r; r++) {
            if (r[0] == '\r' && r[1] == '\n')
                continue;  // the LF follows
            *w++ = *r;
        }
        *w = 0;
    }
    for (char *p = text; *p; p++)
        if (*p == '\r')
            *p = '\n';
}

}  // extern "C"
