// The X11 CLIPBOARD selection.  A hidden window of its own owns the
// selection while the program's clipboard holds data and answers TARGETS,
// TIMESTAMP and the text targets; asking another owner waits for its answer
// (and for the chunks of an incremental transfer) only up to a deadline, and
// leaves every other event queued for the backend.
#include "backend_x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace win::detail {

namespace {
// Lends the program's clipboard to other X clients and reads theirs, through properties and events
// tied to one hidden window. claim() takes or gives up ownership and notes it in own_ and
// owned_since_; handle() then passes requests to answer(), which has put() write the data before
// it sends the notice. Reading runs the other way: targets() and fetch() call convert(), which
// waits for the reply and leaves the bytes to read_property(). exit() has to run while the display
// connection is still open.
constexpr size_t kMaxIncoming = size_t(4) << 20;  // more than any text block needs

// Xlib's default handler ends the process on a protocol error. Answers are written to windows of
// other clients, which can vanish between their request and the reply. The handler is
// process-wide, so it covers the backend's other X calls too.
int ignore_errors(Display *, XErrorEvent *e) {
    // a requestor that went away, a property that vanished: not the program's fault
    dbg("X error %d ignored (request %d)", int(e->error_code), int(e->request_code));
    return 0;
}

void exit_hook() {
    if (BackendIf *b = backend_if()) b->clip_exit();
}
}  // namespace

X11Selection::X11Selection(Display *dpy) : dpy_(dpy) {
    XSetErrorHandler(ignore_errors);
    XSetWindowAttributes a{};
    // Without this mask no PropertyNotify arrives, and both server_time() and incremental reads
    // would run into their deadlines. Selection events need no mask.
    a.event_mask = PropertyChangeMask;
    win_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                         CWEventMask, &a);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    targets_ = XInternAtom(dpy_, "TARGETS", False);
    timestamp_ = XInternAtom(dpy_, "TIMESTAMP", False);
    multiple_ = XInternAtom(dpy_, "MULTIPLE", False);
    incr_ = XInternAtom(dpy_, "INCR", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    text_ = XInternAtom(dpy_, "TEXT", False);
    prop_ = XInternAtom(dpy_, "KALMIC_SELECTION", False);
    stamp_prop_ = XInternAtom(dpy_, "KALMIC_TIMESTAMP", False);
    manager_ = XInternAtom(dpy_, "CLIPBOARD_MANAGER", False);
    save_ = XInternAtom(dpy_, "SAVE_TARGETS", False);
    long units = XExtendedMaxRequestSize(dpy_);
    if (units <= 0) units = XMaxRequestSize(dpy_);
    // Request sizes count 4-byte units, and 256 bytes are kept back for the request's own header:
    // 65535 units give 65535 * 4 - 256 = 261884 bytes of data.
    max_put_ = size_t(units) * 4 - 256;
}

X11Selection::~X11Selection() {
    if (win_) XDestroyWindow(dpy_, win_);
}

int64_t X11Selection::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes only events of this type for the hidden window. Traffic for other windows also wakes
// poll(), so the loop looks again and recomputes the time left; a deadline already past still gets
// one look at the queue.
bool X11Selection::wait_event(int type, XEvent &ev, int64_t deadline) {
    for (;;) {
        if (XCheckTypedWindowEvent(dpy_, win_, type, &ev)) return true;
        int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

bool X11Selection::handle(XEvent &ev) {
    if (ev.xany.window != win_) return false;
    if (ev.type == SelectionRequest) {
        answer(ev.xselectionrequest);
    } else if (ev.type == SelectionClear && ev.xselectionclear.selection == clipboard_ && own_) {
        // The own_ test above keeps the SelectionClear that follows claim(false) from being
        // reported as a loss.
        own_ = false;
        clipboard_lost();
    }
    return true;  // late answers to requests that timed out end here too
}

BackendIf::Clip X11Selection::owner() {
    Window o = XGetSelectionOwner(dpy_, clipboard_);
    if (o == win_) return BackendIf::Clip::ours;
    if (o == None) return BackendIf::Clip::nobody;
    return BackendIf::Clip::foreign;
}

Time X11Selection::server_time() {
    // a zero-length append gives a PropertyNotify that carries the server's time
    XChangeProperty(dpy_, win_, stamp_prop_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(dpy_);
    int64_t deadline = now_ms() + 500;
    XEvent ev;
    while (wait_event(PropertyNotify, ev, deadline))
        if (ev.xproperty.atom == stamp_prop_) return ev.xproperty.time;
    // CurrentTime is 0, so after a timeout owned_since_ becomes 0 and answer() turns no request
    // away for its age.
    return CurrentTime;
}

void X11Selection::claim(bool own) {
    if (!own) {
        if (own_) XSetSelectionOwner(dpy_, clipboard_, None, server_time());
        own_ = false;
        XFlush(dpy_);
        return;
    }
    Time t = server_time();
    XSetSelectionOwner(dpy_, clipboard_, win_, t);
    // The server silently ignores a claim whose time is older than the last ownership change, so
    // the result is read back rather than assumed.
    own_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
    owned_since_ = t;
    static bool hooked = false;
    if (own_ && !hooked) {
        hooked = true;
        atexit(exit_hook);  // a program that ends without shutting down still answers
    }
}

// Reads and deletes prop_. A plain property has to fit in one read of kMaxIncoming bytes; a longer
// one gives false and stays until the next convert() deletes it.
bool X11Selection::read_property(std::string &out, Atom &type, int64_t deadline) {
    Atom t = None;
    int fmt = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy_, win_, prop_, 0, long(kMaxIncoming / 4), True, AnyPropertyType, &t, &fmt, &n,
                           &after, &data) != Success)
        return false;
    auto take = [&](std::string &into) {
        // Xlib returns format 32 items as longs, whatever their size: three atoms take 24 bytes
        // where a long has 8.
        size_t unit = fmt == 32 ? sizeof(long) : fmt == 16 ? sizeof(short) : 1;
        if (data && n) into.append(reinterpret_cast<const char *>(data), n * unit);
        if (data) XFree(data);
        data = nullptr;
    };
    if (t != incr_) {
        type = t;
        take(out);
        return after == 0;
    }
    // incremental: the owner writes chunk after chunk, each deleted as read,
    // and ends with an empty one
    take(out);
    // The INCR property holds only a size hint, not text. Deleting it with the read above is what
    // tells the owner to start sending.
    out.clear();
    for (;;) {
        XEvent ev;
        if (!wait_event(PropertyNotify, ev, deadline)) return false;
        // Each read deletes the property and so causes a notice of its own, with state
        // PropertyDelete.
        if (ev.xproperty.atom != prop_ || ev.xproperty.state != PropertyNewValue) continue;
        if (XGetWindowProperty(dpy_, win_, prop_, 0, long(kMaxIncoming / 4), True, AnyPropertyType, &t, &fmt, &n,
                               &after, &data) != Success)
            return false;
        if (t == None) {  // a notice from before the transfer began: no chunk yet
            if (data) XFree(data);
            data = nullptr;
            continue;
        }
        // The missing property was ruled out first because it also has n == 0 and would pass for
        // the empty chunk that ends the transfer.
        type = t;
        bool last = n == 0;
        take(out);
        if (last) return true;
        if (out.size() > kMaxIncoming) return false;
    }
}

bool X11Selection::convert(Atom selection, Atom target, std::string &out, Atom &type, int32_t ms) {
    int64_t deadline = now_ms() + ms;
    // Leftovers of an earlier, abandoned transfer must not be read as this answer.
    XDeleteProperty(dpy_, win_, prop_);
    XConvertSelection(dpy_, selection, target, prop_, win_, CurrentTime);
    XFlush(dpy_);
    XEvent ev;
    for (;;) {
        if (!wait_event(SelectionNotify, ev, deadline)) return false;
        // A late reply to an earlier request for another target is dropped here, and the wait goes
        // on under the same deadline.
        if (ev.xselection.selection == selection && ev.xselection.target == target) break;
    }
    if (ev.xselection.property == None) return false;
    out.clear();
    return read_property(out, type, deadline);
}

bool X11Selection::targets(std::vector<std::string> &out, int32_t ms) {
    std::string raw;
    Atom type = None;
    if (!convert(clipboard_, targets_, raw, type, ms) || type != XA_ATOM) return false;
    // Matches read_property(), which stores each atom as a whole long; memcpy avoids relying on
    // the string's alignment.
    size_t n = raw.size() / sizeof(long);
    std::vector<Atom> atoms(n);
    for (size_t i = 0; i < n; ++i) {
        long v = 0;
        memcpy(&v, raw.data() + i * sizeof(long), sizeof v);
        atoms[i] = Atom(v);
    }
    out.clear();
    for (Atom a : atoms) {
        if (a == None) continue;
        char *name = XGetAtomName(dpy_, a);
        if (!name) continue;
        out.push_back(name);
        XFree(name);
    }
    return true;
}

bool X11Selection::fetch(const std::string &target, std::string &out, int32_t ms) {
    Atom type = None;
    Atom t = XInternAtom(dpy_, target.c_str(), False);
    return convert(clipboard_, t, out, type, ms) && type != incr_;
}

bool X11Selection::put(Window requestor, Atom property, Atom target) {
    if (target == targets_) {
        std::vector<long> atoms{long(targets_), long(timestamp_)};
        for (const std::string &t : clipboard_targets())
            atoms.push_back(long(XInternAtom(dpy_, t.c_str(), False)));
        XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(atoms.data()), int(atoms.size()));
        return true;
    }
    if (target == timestamp_) {
        long t = long(owned_since_);
        XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&t), 1);
        return true;
    }
    char *name = XGetAtomName(dpy_, target);
    if (!name) return false;
    std::string bytes;
    bool ok = clipboard_export(name, bytes);
    XFree(name);
    // Data goes out in a single request, with no incremental sending, so larger text is refused.
    if (!ok || bytes.size() > max_put_) return false;
    // TEXT lets the owner choose the encoding, so the reply has to name the real type.
    Atom type = target == text_ ? utf8_ : target;
    XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()));
    return true;
}

void X11Selection::answer(const XSelectionRequestEvent &r) {
    XEvent re{};
    re.xselection.type = SelectionNotify;
    re.xselection.display = dpy_;
    re.xselection.requestor = r.requestor;
    re.xselection.selection = r.selection;
    re.xselection.target = r.target;
    re.xselection.time = r.time;
    // None means refusal and stays unless put() succeeds. The notice is sent either way, so the
    // requestor is not left waiting.
    re.xselection.property = None;
    Atom prop = r.property != None ? r.property : r.target;  // an old client names no property
    // A request stamped before the claim was meant for the previous owner.
    bool mine = own_ && r.selection == clipboard_ && (r.time == CurrentTime || r.time >= owned_since_);
    if (mine && r.target != multiple_ && put(r.requestor, prop, r.target)) re.xselection.property = prop;
    XSendEvent(dpy_, r.requestor, False, NoEventMask, &re);
    XFlush(dpy_);
}

void X11Selection::exit() {
    if (!own_) return;
    XEvent ev;
    // Brings in requests already sent to this window, so they are answered before ownership ends.
    XSync(dpy_, False);
    while (XCheckTypedWindowEvent(dpy_, win_, SelectionRequest, &ev)) answer(ev.xselectionrequest);
    // a clipboard manager keeps the data when it asks for it now
    if (XGetSelectionOwner(dpy_, manager_) != None) {
        int64_t deadline = now_ms() + 1000;
        XConvertSelection(dpy_, manager_, save_, prop_, win_, CurrentTime);
        XFlush(dpy_);
        for (;;) {
            // The manager asks for the data before it confirms the save, so requests have to be
            // served inside this wait.
            if (XCheckTypedWindowEvent(dpy_, win_, SelectionRequest, &ev)) {
                answer(ev.xselectionrequest);
                continue;
            }
            if (XCheckTypedWindowEvent(dpy_, win_, SelectionNotify, &ev) && ev.xselection.selection == manager_)
                break;
            int64_t left = deadline - now_ms();
            if (left <= 0) break;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(left));
        }
    }
    XSetSelectionOwner(dpy_, clipboard_, None, CurrentTime);
    // Makes a second call, such as the one from exit_hook(), return at once.
    own_ = false;
    XFlush(dpy_);
}

}  // namespace win::detail
