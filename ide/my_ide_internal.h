// What the IDE's sources share: the library's frame, the IDE's class
// traits and small helpers.
#pragma once

#include "jux_classes.h"
#include "jux_frame.h"
#include "jux_hooks.h"
#include "my_ide.h"

#include <cstring>
#include <string>

JUX_CLASS(My_Application, MY_TV_APPLICATION, "MyApplication");
JUX_CLASS(My_MainDoc, MY_TV_MAINDOC, "MyMainDoc");
JUX_CLASS(My_Doc, MY_TV_DOC, "MyDoc");
JUX_CLASS(My_MenuBar, MY_TV_MENUBAR, "MyMenuBar");
JUX_CLASS(My_MenuFile, MY_TV_MENUFILE, "MenuFile");
JUX_CLASS(My_MenuEdit, MY_TV_MENUEDIT, "MenuEdit");
JUX_CLASS(My_MenuHelp, MY_TV_MENUHELP, "MenuHelp");
JUX_CLASS(My_MenuProject, MY_TV_MENUPROJECT, "MenuProject");

namespace my {

// Copies at most max characters and terminates.
inline void copy(char *dst, const char *src, size_t max) {
    size_t n = 0;
    if (src)
        while (n < max && src[n]) ++n;
    std::memcpy(dst, src ? src : "", n);
    dst[n] = 0;
}

// The application's state, null while there is no application object.
inline My_Application *app() { return my_app.data; }

// The record of a live object of the class, null (quietly) otherwise.
template <class R>
R *live(Dat_hdl h) {
    void *d = h ? dat__peek(h) : nullptr;
    if (!d || jux::head(d)->own != h || jux::head(d)->typeval != jux::Class<R>::typeval) return nullptr;
    return static_cast<R *>(d);
}

// Frees every object of a list (the list stays).
int16_t free_objects(Dat_hdl list);
// A new Str with the text, appended to the list.
int16_t append_str(Dat_hdl list, const char *text);
// The text of a Str (empty for 0).
std::string str_text(Dat_hdl str);

}  // namespace my

// ------------------------------------------- messages and the translation run
extern "C" {
// The print stream starts afresh (as after the list is cleared).
void my_print_reset_(void);
// The print and progress functions become the translator's host.
void my_install_translator_host_(void);
// While a run holds the thread: the window brought up to date and the
// Pause key read.
void my_live_update_(void);
// The command interpreter the runner hands its lines to (null: the
// translator's kalm_command_); tests put a recording one in its place.
typedef int16_t (*My_command_fn)(char *line);
void my_set_command_fn_(My_command_fn fn);
}
