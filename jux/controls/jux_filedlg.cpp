// The file dialogs: the save dialog names a file to be written, the open
// dialog picks an existing one; the choice comes back as a new Document
// with the file's folder and name.  The file types come from a FileSpec's
// filter text, pairs of description "," pattern separated or ended by "|".
// The dialogs share one dialog record and its buffers, so only one of them
// runs at a time.
#include "jux_controls_internal.h"

#include "win/windows.h"

#include <cstring>

using namespace jux;

namespace {

constexpr size_t kText = 256;  // 255 characters and the zero

struct DialogState {
    win::OPENFILENAME ofn;
    char file[kText];
    char title[kText];
    char dialog_title[kText];
    // The filter list: up to 255 characters, their zero and the zero that
    // ends the list.
    char filter[kText + 1];
};
DialogState g_dialog;

void copy_cut(char *dst, const char *src) {
    size_t n = src ? std::strlen(src) : 0;
    if (n > kText - 1) n = kText - 1;
    if (n) std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Every "," and "|" becomes a zero byte, and one more zero ends the list.
void make_filter_list(char *f) {
    size_t n = std::strlen(f);
    for (size_t i = 0; i < n; ++i)
        if (f[i] == ',' || f[i] == '|') f[i] = 0;
    f[n + 1] = 0;
}

int16_t run_dialog(bool save, Dat_hdl file_kinds, const char *title, const char *proposed, Dat_hdl *doc,
                   int16_t *chosen) {
    const char *name = save ? "JuxDlgCreateDoc_" : "JuxDlgOpenDoc_";
    JUX_NAMED(name);
    int16_t dummy = 0;
    if (!chosen) chosen = &dummy;
    *chosen = 0;
    DialogState &d = g_dialog;
    copy_cut(d.file, save ? proposed : "");
    copy_cut(d.title, save ? proposed : "");
    copy_cut(d.dialog_title, save ? title : "");
    auto *fs = file_kinds ? JUX_PTR_OF(Jux_FileSpec, file_kinds) : nullptr;
    if (file_kinds && !fs) {
        callerr();
        return 0;
    }
    std::memset(d.filter, 0, sizeof d.filter);
    copy_cut(d.filter, fs ? fs->filter : "");
    uint16_t owner = 0;
    if (!call(JuxGetHwnd(jux_application.hdl, &owner))) return 0;
    make_filter_list(d.filter);
    jux_clear_bytes_(&d.ofn, (int16_t)sizeof d.ofn);
    d.ofn.lStructSize = sizeof d.ofn;
    d.ofn.hwndOwner = owner;
    d.ofn.lpstrFilter = win::FarPtr(d.filter);
    d.ofn.nFilterIndex = 1;
    d.ofn.lpstrFile = win::FarPtr(d.file);
    d.ofn.nMaxFile = kText;
    d.ofn.lpstrFileTitle = win::FarPtr(d.title);
    d.ofn.nMaxFileTitle = kText;
    d.ofn.lpstrTitle = save ? win::FarPtr(d.dialog_title) : 0;
    d.ofn.Flags = save ? (win::OFN_OVERWRITEPROMPT | win::OFN_NOREADONLYRETURN)
                       : (win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST);
    int ok = save ? win::GetSaveFileName(&d.ofn) : win::GetOpenFileName(&d.ofn);
    if (!ok) return 1;
    // The folder is the path up to its last "/" (a drive's root gives
    // "C:"); a path without one has no folder.
    d.file[kText - 1] = 0;
    d.title[kText - 1] = 0;
    for (char *p = d.file; *p; ++p)
        if (*p == '\\') *p = '/';
    char folder[kText] = "";
    if (char *slash = std::strrchr(d.file, '/')) {
        size_t n = (size_t)(slash - d.file);
        std::memcpy(folder, d.file, n);
        folder[n] = 0;
    }
    Dat_hdl h = new_dat((uint16_t)sizeof(Jux_Document));
    if (h && !_N_Document(h, d.title, folder)) {
        dat_free_(h);
        h = 0;
    }
    if (doc) *doc = h;
    if (!h) return 1;
    *chosen = 1;
    if (save) JUX_PTR_OF(Jux_Document, h)->dialog_mark = 1;
    return 1;
}

}  // namespace

extern "C" {

void jux_clear_bytes_(void *buffer, int16_t count) {
    if (buffer && count > 0) std::memset(buffer, 0, (size_t)count);
}

int16_t JuxDlgCreateDoc_(Dat_hdl file_kinds, const char *title, const char *proposed, Dat_hdl *doc,
                         int16_t *chosen) {
    return run_dialog(true, file_kinds, title, proposed, doc, chosen);
}

int16_t JuxDlgOpenDoc_(Dat_hdl file_kinds, Dat_hdl *doc, int16_t *chosen) {
    return run_dialog(false, file_kinds, nullptr, nullptr, doc, chosen);
}

}  // extern "C"
