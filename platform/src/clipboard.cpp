// The clipboard: one open window at a time, an owner, and one data handle
// per format.  Headless it lives in the program; under X11 the program
// that last set data owns the CLIPBOARD selection (the backend answers the
// other programs' requests from clipboard_export) and text that another
// program owns is fetched and converted when it is asked for.
#include <chrono>
#include <cstring>

#include "internal.h"
#include "wm.h"

namespace win::detail {

namespace {

constexpr DWORD kTextMax = 65536;  // a text block: one segment, its zero included
constexpr int32_t kWaitMs = 500;   // how long another program may take to answer
const char kPrivatePrefix[] = "KALMIC_CF_";

struct Entry {
    UINT format;
    HANDLE data;  // 0: rendered by the owner on request (WM_RENDERFORMAT)
};

struct ClipState {
    bool open = false;
    HWND opener = 0;
    HWND owner = 0;
    bool changed = false;        // emptied or set since it was opened
    std::vector<Entry> entries;  // the program's own data
    std::vector<Entry> fetched;  // another program's data, converted; freed at the next open
    bool have_targets = false;   // the foreign owner's targets, asked once per opening
    std::vector<std::string> targets;
    HWND rendering = 0;  // the owner while it renders a format
};
ClipState g_clip;

bool is_text_format(UINT f) { return f == CF_TEXT || f == CF_OEMTEXT || f >= 0xC000; }

// The program's format name behind a registered format, "" for others.
std::string format_name(UINT f) {
    if (f < 0xC000) return "";
    size_t i = size_t(f - 0xC000);
    return i < g_wm.registered_msgs.size() ? g_wm.registered_msgs[i] : "";
}

void free_data(UINT format, HANDLE h) {
    if (!h) return;
    if (format == CF_BITMAP || format == CF_PALETTE) {
        DeleteObject(h);
        return;
    }
    if (GlobalBlock *b = get<GlobalBlock>(h)) {
        b->held = false;
        global_discard(h);
    }
}

void free_entries(std::vector<Entry> &v) {
    for (const Entry &e : v) free_data(e.format, e.data);
    v.clear();
}

Entry *find(std::vector<Entry> &v, UINT f) {
    for (Entry &e : v)
        if (e.format == f) return &e;
    return nullptr;
}

// The bytes of a text block up to its zero.
bool text_of(HANDLE h, const char *&s, size_t &n) {
    GlobalBlock *b = get<GlobalBlock>(h);
    if (!b || !b->data) return false;
    s = reinterpret_cast<const char *>(b->data.get());
    n = strnlen(s, b->size);
    return true;
}

// The targets under which another program offers what the format holds.
std::vector<std::string> targets_of(UINT f) {
    if (f == CF_TEXT) return {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
    std::string name = format_name(f);
    if (!name.empty()) return {kPrivatePrefix + name};
    return {};
}

BackendIf::Clip owner_kind() { return backend_if()->clip_owner(); }

// One call waits at most kWaitMs for another program, however many
// questions it asks.
int64_t g_deadline = 0;
int64_t clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void start_wait() { g_deadline = clock_ms() + kWaitMs; }
int32_t left() { return int32_t(std::max<int64_t>(0, g_deadline - clock_ms())); }

bool foreign_targets(std::vector<std::string> &out) {
    if (g_clip.open && g_clip.have_targets) {
        out = g_clip.targets;
        return true;
    }
    out.clear();
    bool ok = left() > 0 && backend_if()->clip_targets(out, left());
    if (g_clip.open) {
        g_clip.have_targets = true;
        g_clip.targets = ok ? out : std::vector<std::string>{};
    }
    return ok;
}

bool foreign_has(UINT f) {
    std::vector<std::string> t;
    if (!foreign_targets(t)) return false;
    for (const std::string &want : targets_of(f))
        for (const std::string &have : t)
            if (have == want) return true;
    return false;
}

// Another program's data as a block of the clipboard, converted to the
// program's text; 0 when it has none, does not answer in time or sends
// more than a text block holds.
HANDLE fetch_foreign(UINT f) {
    if (Entry *e = find(g_clip.fetched, f)) return e->data;
    std::string bytes, text;
    bool got = false;
    if (f == CF_TEXT) {
        std::vector<std::string> t;
        foreign_targets(t);
        auto offers = [&](const char *name) {
            for (const std::string &s : t)
                if (s == name) return true;
            return t.empty();  // an owner that lists nothing may still convert
        };
        if (offers("UTF8_STRING") && left() > 0 && backend_if()->clip_fetch("UTF8_STRING", bytes, left())) {
            text = utf8_to_cp1252_crlf(bytes);
            got = true;
        } else if (offers("STRING") && left() > 0 && backend_if()->clip_fetch("STRING", bytes, left())) {
            text = latin1_to_cp1252_crlf(bytes);
            got = true;
        }
    } else {
        std::string name = format_name(f);
        if (!name.empty() && left() > 0 && backend_if()->clip_fetch(kPrivatePrefix + name, bytes, left())) {
            text = std::string(bytes.c_str(), strnlen(bytes.data(), bytes.size()));
            got = true;
        }
    }
    if (!got) return 0;
    if (text.size() + 1 > kTextMax) {
        dbg("GetClipboardData: the other program's text (%zu bytes) does not fit 64 KB", text.size());
        return 0;
    }
    HGLOBAL h = global_new(text.c_str(), DWORD(text.size() + 1), GMEM_MOVEABLE);
    if (!h) return 0;
    get<GlobalBlock>(h)->held = true;
    g_clip.fetched.push_back(Entry{f, h});
    return h;
}

// Asks the owner to render a format it promised; the handle it set, or 0.
HANDLE render(Entry &e) {
    HWND owner = g_clip.owner;
    if (!IsWindow(owner) || g_clip.rendering) return 0;
    UINT f = e.format;
    g_clip.rendering = owner;
    send(owner, WM_RENDERFORMAT, WPARAM(f), 0);
    g_clip.rendering = 0;
    Entry *now = find(g_clip.entries, f);
    return now ? now->data : 0;
}

// The edit control's cut, copy and paste.
bool edit_put(HWND owner, const std::string &text) {
    if (text.size() + 1 > kTextMax || !OpenClipboard(owner)) return false;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    bool ok = false;
    if (void *p = GlobalLock(h)) {
        memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        EmptyClipboard();
        ok = SetClipboardData(CF_TEXT, h) != 0;
    }
    if (!ok && h) GlobalFree(h);
    CloseClipboard();
    return ok;
}

bool edit_get(HWND owner, std::string &text) {
    if (!OpenClipboard(owner)) return false;
    HANDLE h = GetClipboardData(CF_TEXT);
    const char *s = nullptr;
    size_t n = 0;
    bool ok = text_of(h, s, n);
    if (ok) text.assign(s, n);
    CloseClipboard();
    return ok;
}

}  // namespace

void clipboard_register() { set_clipboard_text(ClipboardText{edit_put, edit_get}); }

std::vector<std::string> clipboard_targets() {
    std::vector<std::string> out;
    for (const Entry &e : g_clip.entries)
        for (const std::string &t : targets_of(e.format)) out.push_back(t);
    return out;
}

bool clipboard_export(const std::string &target, std::string &bytes) {
    for (Entry &e : g_clip.entries) {
        std::vector<std::string> ts = targets_of(e.format);
        if (std::find(ts.begin(), ts.end(), target) == ts.end()) continue;
        HANDLE h = e.data ? e.data : render(e);
        const char *s = nullptr;
        size_t n = 0;
        if (!text_of(h, s, n)) return false;
        if (e.format != CF_TEXT)
            bytes.assign(s, n);
        else if (target == "STRING")
            bytes = cp1252_to_latin1_lf(s, n);
        else
            bytes = cp1252_to_utf8_lf(s, n);
        return true;
    }
    return false;
}

void clipboard_lost() {
    // Another program set the clipboard: what this one held is gone, as
    // after an EmptyClipboard of another task.  A program in the middle of
    // setting new data claims the selection again when it closes.
    if (g_clip.open && g_clip.changed) return;
    HWND old = g_clip.owner;
    free_entries(g_clip.entries);
    g_clip.owner = 0;
    if (IsWindow(old)) send(old, WM_DESTROYCLIPBOARD, 0, 0);
}

void clipboard_window_gone(HWND h) {
    if (g_clip.owner == h) {
        // the formats it promised are rendered now or never
        bool delayed = false;
        for (const Entry &e : g_clip.entries) delayed = delayed || !e.data;
        if (delayed) {
            g_clip.rendering = h;
            send(h, WM_RENDERALLFORMATS, 0, 0);
            g_clip.rendering = 0;
        }
        auto &v = g_clip.entries;
        v.erase(std::remove_if(v.begin(), v.end(), [](const Entry &e) { return !e.data; }), v.end());
        g_clip.owner = 0;
    }
    if (g_clip.open && g_clip.opener == h) CloseClipboard();
}

void clipboard_shutdown() {
    if (BackendIf *b = backend_if()) b->clip_exit();
    free_entries(g_clip.entries);
    free_entries(g_clip.fetched);
    g_clip = ClipState{};
}

}  // namespace win::detail

namespace win {
using namespace detail;

BOOL OpenClipboard(HWND h) {
    ensure_started();
    if (h && !IsWindow(h)) return FALSE;
    if (g_clip.open) return g_clip.opener == h ? TRUE : FALSE;
    // the blocks fetched for the last opening are not used any more
    free_entries(g_clip.fetched);
    g_clip.open = true;
    g_clip.opener = h;
    g_clip.changed = false;
    g_clip.have_targets = false;
    g_clip.targets.clear();
    return TRUE;
}

BOOL CloseClipboard() {
    if (!g_clip.open) return FALSE;
    g_clip.open = false;
    g_clip.opener = 0;
    if (g_clip.changed) backend_if()->clip_claim(!g_clip.entries.empty());
    g_clip.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_clip.open) return FALSE;
    HWND old = g_clip.owner;
    free_entries(g_clip.entries);
    free_entries(g_clip.fetched);
    g_clip.have_targets = false;
    g_clip.owner = g_clip.opener;
    g_clip.changed = true;
    if (IsWindow(old)) send(old, WM_DESTROYCLIPBOARD, 0, 0);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    bool rendering = g_clip.rendering && g_clip.rendering == g_clip.owner;
    if (!g_clip.open && !rendering) return 0;
    if (format == 0) return 0;
    if (data) {
        if (format == CF_BITMAP) {
            if (!get<Bitmap>(data)) return 0;
        } else if (format == CF_PALETTE) {
            if (!get<Palette>(data)) return 0;
        } else {
            GlobalBlock *b = get<GlobalBlock>(data);
            if (!b || b->resource) return 0;
            if (is_text_format(format)) {
                // a text the programs can read: one segment, ended by a zero
                if (b->size > kTextMax || !b->data || !memchr(b->data.get(), 0, b->size)) return 0;
            }
            if (b->held && !find(g_clip.entries, format)) return 0;  // already another format's
        }
    } else if (rendering) {
        return 0;  // rendering must give the data itself
    }
    if (Entry *e = find(g_clip.entries, format)) {
        if (e->data != data) free_data(format, e->data);
        e->data = data;
    } else {
        g_clip.entries.push_back(Entry{format, data});
    }
    if (GlobalBlock *b = get<GlobalBlock>(data)) b->held = true;
    if (!rendering) g_clip.changed = true;
    return data ? data : HANDLE(0);
}

HANDLE GetClipboardData(UINT format) {
    if (!g_clip.open || format == 0) return 0;
    switch (owner_kind()) {
    case BackendIf::Clip::local:
    case BackendIf::Clip::ours: {
        Entry *e = find(g_clip.entries, format);
        if (!e) return 0;
        return e->data ? e->data : render(*e);
    }
    case BackendIf::Clip::foreign: start_wait(); return fetch_foreign(format);
    case BackendIf::Clip::nobody: return 0;
    }
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ensure_started();
    if (format == 0) return FALSE;
    switch (owner_kind()) {
    case BackendIf::Clip::local:
    case BackendIf::Clip::ours: return find(g_clip.entries, format) ? TRUE : FALSE;
    case BackendIf::Clip::foreign: start_wait(); return foreign_has(format) ? TRUE : FALSE;
    case BackendIf::Clip::nobody: return FALSE;
    }
    return FALSE;
}

int16_t CountClipboardFormats() {
    ensure_started();
    switch (owner_kind()) {
    case BackendIf::Clip::local:
    case BackendIf::Clip::ours: return int16_t(g_clip.entries.size());
    case BackendIf::Clip::foreign: {
        start_wait();
        int16_t n = 0;
        if (foreign_has(CF_TEXT)) ++n;
        for (size_t i = 0; i < g_wm.registered_msgs.size(); ++i)
            if (foreign_has(UINT(0xC000 + i))) ++n;
        return n;
    }
    case BackendIf::Clip::nobody: return 0;
    }
    return 0;
}

UINT EnumClipboardFormats(UINT format) {
    if (!g_clip.open) return 0;
    std::vector<UINT> all;
    switch (owner_kind()) {
    case BackendIf::Clip::local:
    case BackendIf::Clip::ours:
        for (const Entry &e : g_clip.entries) all.push_back(e.format);
        break;
    case BackendIf::Clip::foreign:
        start_wait();
        if (foreign_has(CF_TEXT)) all.push_back(CF_TEXT);
        for (size_t i = 0; i < g_wm.registered_msgs.size(); ++i)
            if (foreign_has(UINT(0xC000 + i))) all.push_back(UINT(0xC000 + i));
        break;
    case BackendIf::Clip::nobody: break;
    }
    if (format == 0) return all.empty() ? 0 : all.front();
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == format) return all[i + 1];
    return 0;
}

UINT RegisterClipboardFormat(LPCSTR name) {
    // one table with the registered window messages, as Windows' atoms
    return RegisterWindowMessage(name);
}

int16_t GetClipboardFormatName(UINT format, LPSTR buf, int16_t size) {
    std::string name = format_name(format);
    if (name.empty() || !buf || size <= 0) return 0;
    size_t n = std::min<size_t>(name.size(), size_t(size - 1));
    memcpy(buf, name.data(), n);
    buf[n] = 0;
    return int16_t(n);
}

HWND GetClipboardOwner() { return IsWindow(g_clip.owner) ? g_clip.owner : 0; }
HWND GetOpenClipboardWindow() { return g_clip.open && IsWindow(g_clip.opener) ? g_clip.opener : 0; }

}  // namespace win
