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

/* The menu bar and its four menus: the library's MenuBar and Menu are
 * their parts, the items their fields. */
typedef struct My_MenuBar {
    Jux_objhead hdr;
    Dat_hdl menubar; /* MenuBar part */
    uint32_t end;
    Dat_hdl file_menu, edit_menu, help_menu, project_menu;
} My_MenuBar;
typedef struct My_MenuFile {
    Jux_objhead hdr;
    Dat_hdl menu; /* Menu part */
    uint32_t end;
    Dat_hdl new_item, open_item, exit_item;
} My_MenuFile;
typedef struct My_MenuEdit {
    Jux_objhead hdr;
    Dat_hdl menu;
    uint32_t end;
    Dat_hdl undo_item, redo_item, cut_item, copy_item, paste_item, delete_item, select_all_item;
} My_MenuEdit;
typedef struct My_MenuHelp {
    Jux_objhead hdr;
    Dat_hdl menu;
    uint32_t end;
    Dat_hdl about_item;
} My_MenuHelp;
typedef struct My_MenuProject {
    Jux_objhead hdr;
    Dat_hdl menu;
    uint32_t end;
    Dat_hdl make_item, make_clean_item, settings_item, delete_module_item;
} My_MenuProject;

/* The main window: its Window part is the window; eight pictures of the
 * Show/Hide switch, one per state, for the normal and the compact
 * layout. */
typedef struct My_MainWindow {
    Jux_objhead hdr;
    Dat_hdl window; /* Window part */
    Dat_hdl owner;  /* Owner part */
    uint32_t end;
    Dat_hdl states[4];
    Dat_hdl small_states[4];
} My_MainWindow;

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

/* ------------------------------------------------------- main window */
/* The main window on the window group: the Window part's handle goes to
 * *window (the handle the other parts use as the main window). */
Dat_hdl _N_MyMainWindow(Dat_hdl hdl, Dat_hdl owner, Dat_hdl group, const char *ident, const char *title,
                        int16_t offscreen, int16_t modal, uint8_t kind, uint8_t look, int16_t sysmenu,
                        Dat_hdl background, Jux_bounds bounds, Dat_hdl *window);
int16_t _F_MyMainWindow(void *data);
int16_t _C_MyMainWindow(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* Frees every window of a group, the first last. */
int16_t JuxCloseWindows_(Dat_hdl group);
/* The tool bar's buttons get their small (compact layout) or their
 * normal pictures. */
int16_t my_set_tool_pictures_(int16_t small);
/* The module pull-down "ID-PullExec" made in a tool bar's control group,
 * and made again there after the window's old one is freed. */
int16_t jux_setup_pullexec_(Dat_hdl container);
int16_t my_rebuild_pullexec_(Dat_hdl window, Dat_hdl tb_group);
/* Looks an entry up in the open project: a module (*module 1, its
 * shortcut, the number of its command file as *suffix) or a master entry
 * (*module 0, its command file's number); *suffix empty when the project
 * has no such entry.  Without a current entry nothing is changed.
 * shortcut holds 7 bytes, suffix 4. */
int16_t jux_is_module_exec_(const char *entry, char *shortcut, int16_t *module, char *suffix);

/* ------------------------------------------------ file and edit commands */
int16_t FileSave_(void);
int16_t FileSaveAs_(void);
int16_t JuxFileSaveAs_(Dat_hdl document);
/* The edit commands on the focused EditField or TextField (0: no work). */
int16_t EditUndo_(Dat_hdl field);
int16_t EditRedo_(Dat_hdl field);
int16_t EditCut_(Dat_hdl field);
int16_t EditCopy_(Dat_hdl field);
int16_t EditPaste_(Dat_hdl field);
int16_t EditClear_(Dat_hdl field);
int16_t EditSelAll_(Dat_hdl field);

/* ------------------------------------------------------------- menus */
Dat_hdl _N_MyMenuBar(Dat_hdl hdl);
int16_t _F_MyMenuBar(void *data);
int16_t _C_MyMenuBar(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
Dat_hdl _N_MenuFile(Dat_hdl hdl);
Dat_hdl _N_MenuEdit(Dat_hdl hdl);
Dat_hdl _N_MenuHelp(Dat_hdl hdl);
Dat_hdl _N_MenuProject(Dat_hdl hdl);
int16_t _F_MenuFile(void *data);
int16_t _F_MenuEdit(void *data);
int16_t _F_MenuHelp(void *data);
int16_t _F_MenuProject(void *data);
int16_t _C_MenuFile(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_MenuEdit(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_MenuHelp(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
int16_t _C_MenuProject(Dat_hdl newhdl, Dat_hdl oldhdl, void *data);
/* The menu handler: the chosen item of one of the four menus (source: the
 * menu bar's owner; focus: the text field the Edit commands work on, or
 * 0). */
int16_t MyMenuHandler(Dat_hdl menu, Dat_hdl item, Dat_hdl source, Dat_hdl focus);
/* The Project menu's commands. */
int16_t MyMenuHandlerProject_(Dat_hdl menu, Dat_hdl item, Dat_hdl source, Dat_hdl focus);
/* Dims (flag 0) or enables Make, Make Clean and Settings... */
int16_t MyMainDocEnable_(Dat_hdl window, int16_t flag);
/* File Open: the header of the open project rewritten, then the open
 * dialog and the chosen project's window group. */
int16_t FileOpen_(void);
/* The question prefix + the document's name + "' ?" (Yes: *answer 1);
 * nothing is asked for a document without a name. */
int16_t save_question(Dat_hdl document, const char *prefix, int16_t *answer);
/* Prints the current window on one page. */
int16_t FilePrint_(void);
/* The About window. */
int16_t JuxAboutDialog_(void);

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

/* ---------------------------------------------- construction window */
/* The controls of the construction window "ID-WinNewProj" on the MyDoc
 * it works on (project_open: that MyDoc is an open project's, so the
 * Module mode is offered); its name, shortcut and number cleared, its mode
 * 1 (project) while there is no entry, else 0 (module). */
int16_t my_fill_construction_window_(Dat_hdl window, Dat_hdl doc, int16_t project_open);
/* Undoes a TextField's or SmartEdit's last edit (its undo copy comes
 * back, its text becomes the redo copy); without an undo copy it only
 * redraws. */
int16_t MyTextFieldUndo_(Dat_hdl field);
/* Adds a button "Hello!" ("HelloButtonId") at (250, 320, 140, 170) to the
 * group. */
int16_t JuxCreateControls_(Dat_hdl group);

/* ------------------------------------------------- settings windows */
/* The settings window of the current entry's command file: the module
 * window "ID-WinSettings" (more 0, for a module), its second window
 * "ID-WinSettingsMore" (more 1) or the master window "ID-WinSettings"
 * (more 0, for the master entry); nothing for an entry the open project
 * does not have, or while a window of that kind is open. */
int16_t MyDialogBox_(int16_t more);
/* The control events of the settings windows (the control hook's
 * arguments). */
int16_t MyMsgControlDlgSet_(Dat_hdl window, Dat_hdl control, const char *symbol, const char *event, int32_t value1,
                            int32_t value2);

/* ------------------------------------------- messages and the translation run */
/* The print functions the translator prints through: one text, or two,
 * three or four texts joined (at most 32000 characters).  The text is cut
 * at its LFs into lines of the message list "ID-LBoxMsg" (one stream
 * across calls: the first empty piece after a line is swallowed, the
 * next one is a blank line); error lines ("[...] message") are counted
 * in error_count, shown in red and the run's first kept in error_text.
 * Without the application object or the list a line is dropped. */
void my_print_msg_(const char *text);
void my_print_msg2_(const char *a, const char *b);
void my_print_msg3_(const char *a, const char *b, const char *c);
void my_print_msg4_(const char *a, const char *b, const char *c, const char *d);
/* Appends one line to the message list and shows it. */
int16_t my_print_compiler_msg_(const char *line);
/* Make (make_clean 0) or Make Clean (1) of an entry of the open project:
 * "kalm -ecmdfile.<n>" of the entry's command file, the status and result
 * lines ("Done" in green, else the first error in red); 1 also when there
 * is nothing to do. */
int16_t kalmplus__execute_(const char *entry);
/* Runs one command line in the translator ("q"/"quit": nothing; a leading
 * "!" or a "!" after a command-file number: Make Clean; a number 1 to 999:
 * that command file). */
void kalmplus_run_cmdline_(char *line);
/* The translator's progress: the status line ("Scanning [mm:ss]...",
 * "Compiling [mm:ss] 'file'", "IC [...]"), the result line while errors
 * come, and the info panel's progress bar. */
int16_t kalmplus_disp_all_(const char *file, const char *elapsed, int16_t value, int16_t max);

KALM_END_DECLS

#endif
