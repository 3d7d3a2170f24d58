// The X11 CLIPBOARD selection for the X11 backend: owning it for the
// program's clipboard, answering the other programs' requests, and asking
// the owner when another program holds it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "internal.h"

namespace win::detail {

class X11Selection {
public:
    explicit X11Selection(Display *dpy);
    ~X11Selection();
    // Takes the events of the selection's own window; false for others.
    bool handle(XEvent &ev);
    BackendIf::Clip owner();
    void claim(bool own);
    bool targets(std::vector<std::string> &out, int32_t ms);
    bool fetch(const std::string &target, std::string &out, int32_t ms);
    void exit();

private:
    bool wait_event(int type, XEvent &ev, int64_t deadline);
    bool convert(Atom selection, Atom target, std::string &out, Atom &type, int32_t ms);
    bool read_property(std::string &out, Atom &type, int64_t deadline);
    void answer(const XSelectionRequestEvent &r);
    bool put(Window requestor, Atom property, Atom target);
    Time server_time();
    int64_t now_ms() const;

    Display *dpy_;
    Window win_ = 0;
    Atom clipboard_, targets_, timestamp_, multiple_, incr_, utf8_, text_, prop_, stamp_prop_, manager_, save_;
    Time owned_since_ = 0;
    bool own_ = false;
    size_t max_put_ = 0;
};

}  // namespace win::detail
