// Documents and their files: a window group opened on its document through
// the application's hooks, the document's stream opened and closed, and
// the records a document file is made of (raw data, class, attributes,
// element counts), written and read at the stream's position with no
// header and no framing, least significant byte first.
//
// A document's file field is a number in the library's table of open
// streams (0: none).  Documents that share a stream (JuxAssignDocuments)
// count in the table's row, and the stream closes with the last of them.
#include "jux_controls_internal.h"

#include "bas.h"
#include "obj.h"

#include <cstring>
#include <string>
#include <vector>

using namespace jux;

namespace {

struct OpenStream {
    Hdl stream = nullptr;
    int32_t users = 0;  // documents open on it; 0: the row is free
};
std::vector<OpenStream> &streams() {
    static std::vector<OpenStream> table;
    return table;
}

// The row of a file number, null when the number names no open stream.
OpenStream *stream_row(uint32_t file) {
    auto &t = streams();
    if (file == 0 || file > t.size()) return nullptr;
    OpenStream &r = t[file - 1];
    return r.users > 0 ? &r : nullptr;
}

uint32_t add_stream(Hdl stream) {
    auto &t = streams();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].users == 0) {
            t[i] = {stream, 1};
            return (uint32_t)(i + 1);
        }
    t.push_back({stream, 1});
    return (uint32_t)t.size();
}

// One document less on the stream; the last one closes it.
void release_stream(uint32_t file) {
    OpenStream *r = stream_row(file);
    if (!r) return;
    if (--r->users == 0) {
        if (r->stream) bas__close(r->stream);
        r->stream = nullptr;
    }
}

// The stream of an open document, null when it is closed.
Hdl stream_of(const Jux_Document *d) {
    if (!d->open) return nullptr;
    OpenStream *r = stream_row(d->file);
    return r ? r->stream : nullptr;
}

// The block capacity of a dat from its handle's size class: 24, 56, 120,
// 248, 504 or 1016 bytes.
uint32_t block_capacity(Dat_hdl h) {
    uint32_t cls = h >> 28;
    if (cls > 5) return 0;
    return (32u << cls) - 8u;
}

int16_t open_file(Jux_Document *d, const char *mode, char *error) {
    if (error) *error = 0;
    std::string path;
    char *folder = nullptr;
    if (!call(JuxGetPtr(d->folder, reinterpret_cast<void **>(&folder)))) return 0;
    if (folder && *folder) {
        path = folder;
        if (path.back() != '/') path += '/';
    }
    path += d->name;
    if (d->open) {
        if (error) std::strcpy(error, "file already opened");
        return 1;
    }
    Hdl s = bas__open(path.c_str(), mode ? mode : "rb");
    if (!s) {
        if (error) std::strcpy(error, "can't open file");
        return 1;
    }
    d->file = add_stream(s);
    d->open = 1;
    return 1;
}

int16_t doc_open_file(Jux_Document *d, const char *mode, char *error) { return open_file(d, mode, error); }

int16_t doc_open(Jux_Document *d, const char *, const char *mode) {
    if (d->open) JUX_FAIL("Document already opened!");
    Hdl s = bas__open(d->name, mode ? mode : "rb");
    if (!s) return 1;
    d->file = add_stream(s);
    d->open = 1;
    return 1;
}

int16_t doc_close(Jux_Document *d) {
    if (!d->open) return 1;
    release_stream(d->file);
    d->open = 0;
    return 1;
}

int16_t doc_write_data(Jux_Document *d, const void *buf, uint32_t length, uint32_t *count) {
    if (count) *count = 0;
    Hdl s = stream_of(d);
    if (!s || !buf) return 1;
    uint32_t n = 0;
    bas__write(s, buf, length, &n);
    if (count) *count = n;
    return 1;
}

int16_t doc_read_data(Jux_Document *d, void *buf, uint32_t length, uint32_t *count) {
    if (count) *count = 0;
    Hdl s = stream_of(d);
    if (!s || !buf) return 1;
    uint32_t n = 0;
    bas__read(s, buf, length, &n);
    if (count) *count = n;
    return 1;
}

// Writes or reads exactly one record of n bytes; success only for all n.
int16_t put(Jux_Document *d, const void *buf, uint32_t n, int16_t *success) {
    *success = 0;
    Hdl s = stream_of(d);
    if (!s) return 1;
    uint32_t done = 0;
    if (bas__write(s, buf, n, &done) && done == n) *success = 1;
    return 1;
}
int16_t get(Jux_Document *d, void *buf, uint32_t n, int16_t *success) {
    *success = 0;
    Hdl s = stream_of(d);
    if (!s) return 1;
    uint32_t done = 0;
    if (bas__read(s, buf, n, &done) && done == n) *success = 1;
    return 1;
}

int16_t doc_write_class(Jux_Document *d, Dat_hdl obj, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    *success = 0;
    if (!stream_of(d)) return 1;
    uint16_t tv = typeval_of(obj);
    if (!tv) JUX_FAIL("bad object");
    uint8_t b[2] = {(uint8_t)(tv & 0xFF), (uint8_t)(tv >> 8)};
    return put(d, b, 2, success);
}

int16_t doc_read_class(Jux_Document *d, uint16_t *typeval, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    uint8_t b[2] = {0, 0};
    if (!get(d, b, 2, success)) return 0;
    if (*success && typeval) *typeval = (uint16_t)(b[0] | (b[1] << 8));
    return 1;
}

// The attribute bytes of an object: from byte 24 to the end of its block.
int16_t attr_bytes(Dat_hdl obj, char **data, uint32_t *n) {
    char *p = static_cast<char *>(dat__tmp(obj));
    if (!p) JUX_FAIL("bad object");
    uint32_t cap = block_capacity(obj);
    *data = p + 24;
    *n = cap > 24 ? cap - 24 : 0;
    return 1;
}

int16_t doc_write_attr(Jux_Document *d, Dat_hdl obj, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    *success = 0;
    if (!stream_of(d)) return 1;
    char *p = nullptr;
    uint32_t n = 0;
    if (!attr_bytes(obj, &p, &n)) return 0;
    if (n == 0) {
        *success = 1;
        return 1;
    }
    return put(d, p, n, success);
}

int16_t doc_read_attr(Jux_Document *d, Dat_hdl obj, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    *success = 0;
    if (!stream_of(d)) return 1;
    char *p = nullptr;
    uint32_t n = 0;
    if (!attr_bytes(obj, &p, &n)) return 0;
    if (n == 0) {
        *success = 1;
        return 1;
    }
    // Read into a copy first: a file that ends early leaves the object as
    // it was.
    std::vector<char> tmp(n);
    if (!get(d, tmp.data(), n, success)) return 0;
    if (*success) std::memcpy(p, tmp.data(), n);
    return 1;
}

int16_t doc_write_elems(Jux_Document *d, Dat_hdl list, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    *success = 0;
    if (!stream_of(d)) return 1;
    uint32_t count = 0;
    JUX_TRY(obj_objs_num_(list, &count));
    uint8_t b[4] = {(uint8_t)count, (uint8_t)(count >> 8), (uint8_t)(count >> 16), (uint8_t)(count >> 24)};
    return put(d, b, 4, success);
}

int16_t doc_read_elems(Jux_Document *d, int32_t *count, int16_t *success) {
    int16_t dummy = 0;
    if (!success) success = &dummy;
    uint8_t b[4] = {0, 0, 0, 0};
    if (!get(d, b, 4, success)) return 0;
    if (*success && count) *count = (int32_t)((uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) |
                                              ((uint32_t)b[3] << 24));
    return 1;
}

int16_t doc_set_hid(Jux_Document *d, uint32_t value) {
    d->hid = value;
    return 1;
}
int16_t doc_get_hid(Jux_Document *d, uint32_t *out) {
    if (out) *out = d->hid;
    return 1;
}

// The destination takes the source's name, marks, open state and stream;
// its folder, owner and hid stay.  A stream the destination held is given
// up, the source's gains one user.
int16_t doc_assign(Jux_Document *d, Dat_hdl source) {
    auto *s = JUX_PTR_OF(Jux_Document, source);
    if (!s) {
        callerr();
        return 0;
    }
    if (s == d) return 1;
    uint32_t old_file = d->file;
    int16_t old_open = d->open;
    if (s->open && stream_row(s->file)) ++stream_row(s->file)->users;
    if (old_open) release_stream(old_file);
    std::memcpy(d->name, s->name, sizeof d->name);
    d->dialog_mark = s->dialog_mark;
    d->dirty = s->dirty;
    d->open = s->open;
    d->spare = s->spare;
    d->file = s->file;
    std::memcpy(d->app_words, s->app_words, sizeof d->app_words);
    d->app_long = s->app_long;
    return 1;
}

}  // namespace

namespace jux::op {
OneClass<Jux_Document, const char *, char *> JuxOpenFile{"JuxOpenFile", doc_open_file};
OneClass<Jux_Document, const char *, const char *> JuxOpen{"JuxOpen", doc_open};
OneClass<Jux_Document> JuxClose{"JuxClose", doc_close};
OneClass<Jux_Document, const void *, uint32_t, uint32_t *> JuxWriteData{"JuxWriteData", doc_write_data};
OneClass<Jux_Document, void *, uint32_t, uint32_t *> JuxReadData{"JuxReadData", doc_read_data};
OneClass<Jux_Document, Dat_hdl, int16_t *> JuxWriteClass{"JuxWriteClass", doc_write_class};
OneClass<Jux_Document, uint16_t *, int16_t *> JuxReadClass{"JuxReadClass", doc_read_class};
OneClass<Jux_Document, Dat_hdl, int16_t *> JuxWriteAttr{"JuxWriteAttr", doc_write_attr};
OneClass<Jux_Document, Dat_hdl, int16_t *> JuxReadAttr{"JuxReadAttr", doc_read_attr};
OneClass<Jux_Document, Dat_hdl, int16_t *> JuxWriteElems{"JuxWriteElems", doc_write_elems};
OneClass<Jux_Document, int32_t *, int16_t *> JuxReadElems{"JuxReadElems", doc_read_elems};
OneClass<Jux_Document, uint32_t> JuxSetHid{"JuxSetHid", doc_set_hid};
OneClass<Jux_Document, uint32_t *> JuxGetHid{"JuxGetHid", doc_get_hid};
OneClass<Jux_Document, Dat_hdl> JuxAssignDocuments{"JuxAssignDocuments", doc_assign};
}  // namespace jux::op

extern "C" {

int16_t JuxOpenWindowGroup_(Dat_hdl group) {
    JUX_NAMED("JuxOpenWindowGroup_");
    Dat_hdl doc = 0;
    if (!call(JuxGetDocument(group, &doc))) return 0;
    if (!doc) return 1;
    if (!call(JuxCreateDocOwner_(doc))) return 0;
    Dat_hdl owner = 0;
    if (!call(JuxGetOwner(doc, &owner))) return 0;
    if (!call(JuxLoadDoc(owner, doc))) return 0;
    if (!call(JuxOpenWindows_(group))) return 0;
    return 1;
}

int16_t JuxOpenFile(Dat_hdl doc, const char *mode, char *error) {
    if (error) *error = 0;
    return op::JuxOpenFile(doc, mode, error);
}
int16_t JuxOpen(Dat_hdl doc, const char *folder, const char *mode) { return op::JuxOpen(doc, folder, mode); }
int16_t JuxClose(Dat_hdl doc) { return op::JuxClose(doc); }
int16_t JuxWriteData(Dat_hdl doc, const void *buf, uint32_t length, uint32_t *count) {
    if (count) *count = 0;
    return op::JuxWriteData(doc, buf, length, count);
}
int16_t JuxReadData(Dat_hdl doc, void *buf, uint32_t length, uint32_t *count) {
    if (count) *count = 0;
    return op::JuxReadData(doc, buf, length, count);
}
int16_t JuxWriteClass(Dat_hdl doc, Dat_hdl obj, int16_t *success) {
    if (success) *success = 0;
    return op::JuxWriteClass(doc, obj, success);
}
int16_t JuxReadClass(Dat_hdl doc, uint16_t *typeval, int16_t *success) {
    if (success) *success = 0;
    return op::JuxReadClass(doc, typeval, success);
}
int16_t JuxWriteAttr(Dat_hdl doc, Dat_hdl obj, int16_t *success) {
    if (success) *success = 0;
    return op::JuxWriteAttr(doc, obj, success);
}
int16_t JuxReadAttr(Dat_hdl doc, Dat_hdl obj, int16_t *success) {
    if (success) *success = 0;
    return op::JuxReadAttr(doc, obj, success);
}
int16_t JuxWriteElems(Dat_hdl doc, Dat_hdl list, int16_t *success) {
    if (success) *success = 0;
    return op::JuxWriteElems(doc, list, success);
}
int16_t JuxReadElems(Dat_hdl doc, int32_t *count, int16_t *success) {
    if (success) *success = 0;
    return op::JuxReadElems(doc, count, success);
}
int16_t JuxSetHid(Dat_hdl doc, uint32_t value) { return op::JuxSetHid(doc, value); }
int16_t JuxGetHid(Dat_hdl doc, uint32_t *out) { return op::JuxGetHid(doc, out); }
int16_t JuxAssignDocuments(Dat_hdl dst, Dat_hdl src) { return op::JuxAssignDocuments(dst, src); }

}  // extern "C"
