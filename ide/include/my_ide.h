/* my_ide: the IDE kmappl on the class library.
 *
 * The IDE's classes are classes of module 41: the application object
 * MyApplication (its part is the library's Application), the document
 * owners MyMainDoc (the untitled document behind the main window) and
 * MyDoc (a project file, and the untitled document of the construction
 * window).  Every IDE function reaches the application's state through
 * my_app.  The IDE's hooks replace the library's defaults (jux_hooks.h);
 * its own generic operations JuxLoadDoc and JuxSaveDoc serve the two
 * owner classes.
 *
 * Results: 1 for success, 0 after a call-trace line in the debug log. */
#ifndef KALM_MY_IDE_H
#define KALM_MY_IDE_H

#include "jux_records.h"
#include "my_text.h"

#include <stdint.h>

KALM_BEGIN_DECLS

#define MY_MODULE 41
#define MY_TV_APPLICATION 0x2901
#define MY_TV_MAINWINDOW 0x2902
#define MY_TV_MAINDOC 0x2903
#define MY_TV_DOC 0x2904
#define MY_TV_MENUBAR 0x2905
#define MY_TV_MENUFILE 0x2906
#define MY_TV_MENUEDIT 0x2907
#define MY_TV_MENUHELP 0x2908
#define MY_TV_MENUPROJECT 0x2909

/* A tool-bar button and its three pictures. */
typedef struct My_tbrec {
    Dat_hdl button;
    Dat_hdl normal, dimmed, pressed;
} My_tbrec;

typedef struct My_Application {
    Jux_objhead hdr;
    Dat_hdl application; /* Application part */
    uint32_t end;
    Dat_hdl menubar;
    Dat_hdl bg_color;
    Dat_hdl main_doc;
    Dat_hdl main_window;
    Dat_hdl project;
    uint16_t error_count;
    Dat_hdl marker;
    Dat_hdl msg_list;
    Dat_hdl status_text;
    Dat_hdl status_shadow;
    Dat_hdl result_text;
    Dat_hdl result_shadow;
    Dat_hdl msg_switch;
    Dat_hdl win_rect;
    Dat_hdl info_rect;
    int16_t make_clean;
    char error_text[256];
    char entry[MY_ENTRY_SIZE];
    char master_entry[MY_ENTRY_SIZE];
    Dat_hdl toolbar;
    Dat_hdl lower_group;
    Dat_hdl msg_group;
    Dat_hdl bg_picture;
    Dat_hdl tb_picture;
    Dat_hdl tb_rect;
    Dat_hdl pulldown;
    Dat_hdl status_font;
    int16_t msgs_open;
    int16_t compact;
    My_tbrec tb_big[4];
    My_tbrec tb_small[4];
    Dat_hdl white_color;
    int16_t opt_mplus;
    int16_t opt_k;
    int16_t opt_g1;
    int16_t opt_i;
    int16_t opt_g2;
    int16_t opt_g3;
    int16_t opt_z1;
    int16_t opt_n;
    int32_t opt_b;
    Jux_bounds saved_bounds;
    int16_t bounds_valid;
    Jux_bounds min_frame;
    Dat_hdl objects; /* object list of module 41 */
    Dat_hdl n_text;
    Dat_hdl n_spin;
} My_Application;

#define MY_PRODUCT_SIZE 32
#define MY_VERSION_SIZE 20

typedef struct My_MainDoc {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl document;
    char product[MY_PRODUCT_SIZE];
    char version[MY_VERSION_SIZE];
    Dat_hdl objects; /* object list of module 41 */
} My_MainDoc;

typedef struct My_Doc {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl document;
    Dat_hdl folder;  /* Str: the project's folder, "/" as separator */
    Dat_hdl modules; /* object list of Str: name:cmdfile.n[:shortcut] */
    Dat_hdl masters; /* object list of Str: name:cmdfile.n */
    Dat_hdl module_group;
    Dat_hdl project_group;
    int16_t mode; /* 1 create a project, 0 create a module */
    char name[16];
    char shortcut[8];
    char number[6];
} My_Doc;

/* The one application object (both 0 while there is none). */
typedef struct My_appref {
    Dat_hdl hdl;
    My_Application *data;
} My_appref;
extern My_appref my_app;

/* The free watch of the free hook: handles ended by a null handle (the
 * IDE keeps it empty). */
#define MY_FREE_WATCH_MAX 16
extern Dat_hdl my_free_watch[MY_FREE_WATCH_MAX + 1];

/* A Document that File New made (an untitled document, never loaded). */
#define MY_DOC_UNTITLED 1

/* ------------------------------------------------------------- classes */
Dat_hdl _N_MyApplication(Dat_hdl hdl);
int16_t _F_MyApplication(void *data);
int16_t _C_MyApplication(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_MyMainDoc(Dat_hdl hdl, Dat_hdl document);
int16_t _F_MyMainDoc(void *data);
int16_t _C_MyMainDoc(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_MyDoc(Dat_hdl hdl, Dat_hdl document);
int16_t _F_MyDoc(void *data);
int16_t _C_MyDoc(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);

/* --------------------------------------------------------- program */
/* The program's main function: the library, the runtime, the root and
 * the application object, the event loop, and all of it undone again;
 * the exit code (0 at once when another kmappl runs). */
int16_t WinMain(uint16_t instance, uint16_t prev_instance, char *cmdline, int16_t show);
/* WinMain's steps before the event loop (the library, the runtime, the
 * root and the application object): the application object's handle, 0
 * for a second kmappl or after a call-trace line; and its steps after
 * the loop (both objects freed, the runtime uninitialised). */
Dat_hdl my_startup_(uint16_t instance, uint16_t prev_instance, char *cmdline, int16_t show);
int16_t my_shutdown_(Dat_hdl app);
/* Makes a window current and frees it. */
int16_t my_free_window_(Dat_hdl window);

/* The fatal-error hook of the debug log: once per run, at its first
 * error report. */
int16_t jux_watchdog_(const char *line, const char *logname);

/* The hooks that this program leaves to the library's defaults, each
 * named in a context line of the debug log; the number of them. */
int16_t my_check_hooks_(void);

/* ------------------------------------------------ documents and projects */
/* The generic operations over MyMainDoc and MyDoc (a null owner does
 * nothing): loading reads a project file into its MyDoc; saving writes
 * nothing (the project file changes only through its own rewrites). */
int16_t JuxSaveDoc(Dat_hdl owner, Dat_hdl document);

/* Rewrites the open project's header with the current entry and the main
 * window's frame; the rest of the file stays byte for byte.  1 also when
 * there is no project or its file cannot be written (nothing changes). */
int16_t MySaveProject_(void);
/* Makes the open project's folder the current folder. */
int16_t my_chdir_project_(void);
/* The main window's minimum width and height. */
void my_min_window_size_(int16_t *width, int16_t *height);
/* The file name of a Document: its folder and its name. */
int16_t my_doc_path_(Dat_hdl document, char *buf, uint32_t size);

KALM_END_DECLS

#endif
