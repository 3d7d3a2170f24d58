/* jux_records: the typevals and records of the library's drawing, window
 * and event, property and control classes.
 *
 * Every object is a dat whose data starts with the object header
 * (Jux_objhead, jux.h), then one part handle per parent class in slot
 * order, then the end mark 0xFFFFFFFF, then the class's own fields in
 * their order.  A reference to another object is that object's checked
 * 32-bit handle; a pointer into the object's own storage or to a
 * caller-owned record stays a native pointer.  Each record fits one data
 * block (at most JUX_BLOCK_MAX bytes); the checks at the end of this
 * header say so at compile time.
 *
 * Names used elsewhere for the same fields:
 *
 *   Application                 field here
 *   -------------------------   -----------------------------------------
 *   last position               drag_x, drag_y (one field)
 *   pressed-objects list        drag_list
 *   direct-drawing flag         print_active
 *   printing flag               print_active
 *   print-job field             print_job
 *   pop-up area                 screen_buffer (its bounds and bitmap)
 *   highlight-text colour       selected_text_colour (preset slot 1)
 *   focus-frame colour          text_colour (preset slot 0)
 *   current menu bar            main_menu_bar
 *   cancel flag                 error_shown
 *   no-quit-on-destroy flag     no_quit
 *   construction-window request app_words[1]
 *   quit-on-close flag (Window) is_main
 *
 *   System                      field here
 *   -------------------------   -----------------------------------------
 *   standard-metrics switch     std_metrics
 *   minimum control height      button_height
 *   default line distance       textfield_value
 *   minimum smart-edit height   smartedit_height
 *   minimum edit-field height   editfield_height
 *   button focus-frame switch   look[7]  (switch 8, the Button constructor)
 *   picture-button and notebook
 *     focus-frame switch        look[8]  (switch 9, always on)
 *   default-follows-focus       look[3]  (switch 4)
 *   full-copy flag              lbox_mouse
 *
 *   Window                      field here
 *   -------------------------   -----------------------------------------
 *   edit-field record           run.edit_field, run.edit_hwnd
 *   off-screen buffer flag      pixmap (0 = none)
 *   default font                fonts[0] (also window_font)
 *   control font                fonts[1]
 *   text-field font             fonts[2]
 *   edit-field font             fonts[3]
 *   list of saved pixels        focus_dots
 *   focus object                focused
 *   timers                      the root's timer list (Jux_Timer.window)
 */
#ifndef JUX_RECORDS_H
#define JUX_RECORDS_H

#include "jux.h"

#include <stdint.h>

KALM_BEGIN_DECLS

/* The largest data block a record may take. */
#define JUX_BLOCK_MAX 1016

/* ---------------------------------------------------------------------
 * Typevals (module 40).  Those of the core's classes are in jux.h and
 * jux_ops.h; the ones repeated here are the same values. */
#define JUX_TV_SYSTEM 0x2802
#define JUX_TV_APPLICATION 0x2803
#define JUX_TV_WINDOWGROUP 0x2805
#define JUX_TV_MENUBAR 0x2806
#define JUX_TV_MENU 0x2807
#define JUX_TV_MENUITEM 0x2808
#define JUX_TV_INFOPANEL 0x2809
#define JUX_TV_TOOLBAR 0x280A
#define JUX_TV_TOOLBARLST 0x280B
#define JUX_TV_CTRLGROUP 0x280C
#define JUX_TV_SCROLLGROUP 0x280D
#define JUX_TV_TIMER 0x2810
#define JUX_TV_DOCUMENT 0x2828
#define JUX_TV_FILESPEC 0x2829
#define JUX_TV_BOUNDS 0x2830
#define JUX_TV_RECT 0x2831
#define JUX_TV_CRECT 0x2832
#define JUX_TV_CPOINT 0x2833
#define JUX_TV_HLINE 0x2834
#define JUX_TV_VLINE 0x2835
#define JUX_TV_LINE 0x2836
#define JUX_TV_CLINE 0x2837
#define JUX_TV_PICTURE 0x2838
#define JUX_TV_PIXMAP 0x2839
#define JUX_TV_BUTTON 0x283A
#define JUX_TV_PICTUREBUTTON 0x283B
#define JUX_TV_USERCTRL 0x283C
#define JUX_TV_EDITFIELD 0x283D
#define JUX_TV_SMARTEDIT 0x283E
#define JUX_TV_TEXTFIELD 0x283F
#define JUX_TV_HSCROLLBAR 0x2840
#define JUX_TV_VSCROLLBAR 0x2841
#define JUX_TV_CHECKBOX 0x2842
#define JUX_TV_RADIOBUTTON 0x2843
#define JUX_TV_LISTBOX 0x2844
#define JUX_TV_LBOXCOL 0x2845
#define JUX_TV_LBOXOBJ 0x2846
#define JUX_TV_POPUPBOX 0x2847
#define JUX_TV_PULLDOWNBOX 0x2848
#define JUX_TV_SPINBUTTON 0x2849
#define JUX_TV_NOTEBOOK 0x284A
#define JUX_TV_BOOKPAGE 0x284B
#define JUX_TV_PROGRESSBAR 0x284C
#define JUX_TV_SCREEN 0x284D
#define JUX_TV_WIDGET 0x284F
#define JUX_TV_SCROLLBAR 0x2850
#define JUX_TV_POPLBOX 0x2851
#define JUX_TV_LBOXTITLE 0x2852
#define JUX_TV_TEXTFIELDEXT 0x2854

/* =====================================================================
 * Drawing and printing */

/* The pixmap record: a memory bitmap with its own DC; also used alone
 * (the Application's screen buffer). */
typedef struct Jux_pixmap {
    uint16_t bitmap;   /* the memory bitmap */
    uint16_t dc;       /* a memory DC with the bitmap selected */
    Jux_bounds bounds; /* 0, width - 1, 0, height - 1 */
    Dat_hdl window;    /* the Window it was made for (0: none) */
    int16_t width;
    int16_t height;
} Jux_pixmap;

/* One stored screen picture of a PixMap: its rectangle in the bitmap. */
typedef struct Jux_pictrect {
    int16_t x, width, top, bottom;
} Jux_pictrect;
#define JUX_PIXMAP_PICTURES 30

typedef struct Jux_PixMap {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl window;
    Jux_pixmap pixmap;
    int16_t used_height;  /* pixels of the bitmap taken by pictures, from the top */
    int16_t max_pictures; /* 30 */
    int16_t count;
    uint16_t ids[JUX_PIXMAP_PICTURES];
    Jux_pictrect rects[JUX_PIXMAP_PICTURES];
} Jux_PixMap;

typedef struct Jux_Screen {
    Jux_objhead hdr;
    uint32_t end;
} Jux_Screen;

/* The clip state (16 bytes) that the clip stack copies into the port
 * Window after every begin and end. */
typedef struct Jux_clipstate {
    uint16_t reserved; /* always 0 */
    uint16_t region;   /* the clip region, valid while clips are open */
    Jux_bounds rect;   /* the effective clip rectangle */
    uint32_t clipping; /* 1 from the first begin until the depth is 0 again */
} Jux_clipstate;

/* The caller-owned record of one print job. */
#define JUX_PRINT_TEXT 80
#define JUX_PRINT_NAME 50
typedef struct Jux_printjob {
    Dat_hdl window;
    Dat_hdl object; /* the object being printed */
    char document_name[JUX_PRINT_TEXT];
    int16_t error;
    char error_text[JUX_PRINT_TEXT];
    char device_string[JUX_PRINT_TEXT];
    char device_name[JUX_PRINT_NAME];
    char driver[JUX_PRINT_NAME];
    char port[JUX_PRINT_NAME];
    float x_factor;
    float y_factor;
    uint16_t printer_dc;
    uint16_t driver_library;
    int16_t saved_print_active;
    uint16_t devmode;
    uint16_t devnames;
} Jux_printjob;

/* =====================================================================
 * Windows and events */

typedef struct Jux_System {
    Jux_objhead hdr;
    uint32_t end;
    int16_t std_metrics; /* 1 when a vertical scroll bar is 17 pixels wide */
    int16_t look[12];    /* the twelve look switches; look[i] is switch i + 1 */
    int16_t smartedit_height;
    int16_t editfield_height;
    int16_t button_height;
    int16_t textfield_value;
    int16_t lbox_mouse;
} Jux_System;

typedef struct Jux_Application {
    Jux_objhead hdr;
    Dat_hdl fastglobals; /* owned part */
    Dat_hdl window;      /* the current window (not owned), 0 when none */
    Dat_hdl system;      /* owned part */
    uint32_t end;
    Dat_hdl owner;
    Dat_hdl current_window; /* the same Window as the slot, checked on use */
    Dat_hdl screen;
    Dat_hdl trash;
    Dat_hdl main_window;
    Dat_hdl windows;       /* object list: every Window, in creation order */
    Dat_hdl window_groups; /* object list */
    Dat_hdl menu_bars;     /* object list */
    Dat_hdl window_group;
    uint32_t creator_value;
    int16_t screenbuf_width;
    Dat_hdl document;
    uint8_t look;
    int16_t colour;
    int16_t press_x, press_y;
    int16_t release_x, release_y;
    int16_t drag_x, drag_y;
    int16_t button_down;
    Dat_hdl drag_list; /* object list */
    int16_t shift;
    uint32_t last_click;
    Jux_pixmap screen_buffer;
    Dat_hdl red, green, blue, light_yellow;
    Dat_hdl preset[6]; /* slots 0 black, 1 white, 2 gray, 3 light gray, 4 dark gray, 5 very dark gray */
    Dat_hdl highlight;
    Dat_hdl selected_text_colour; /* = preset[1] */
    Dat_hdl text_colour;          /* = preset[0] */
    Dat_hdl open_popup;
    Dat_hdl file_spec;
    Dat_hdl focused;
    Dat_hdl main_menu_bar;
    Dat_hdl modal_menu;
    Dat_hdl name;    /* Str100 */
    Dat_hdl version; /* Str32 */
    int16_t app_words[2];
    int16_t error_shown;
    int16_t no_quit;
    uint16_t instance;
    int16_t print_active;
    Dat_hdl pipe;
    Jux_printjob *print_job; /* the running job's caller-owned record, null when none */
    int16_t update;
    Dat_hdl disabled_lists; /* object list of object lists */
} Jux_Application;

/* The run of Window fields that JuxWin hands out. */
typedef struct Jux_winrun {
    uint16_t pen;        /* the pen selected into the port's DC, 0 before the first colour */
    uint32_t pen_colour; /* red + green * 256 in the low word, blue in the high word */
    int16_t client_height;
    Dat_hdl edit_field; /* the focused EditField, 0 when none */
    uint16_t edit_hwnd; /* its native edit window (the state word) */
} Jux_winrun;

/* Pen position, printing flag and printer DC of the drawing port. */
typedef struct Jux_portpos {
    int16_t pen_x, pen_y; /* unscaled */
    int16_t printing;
    uint16_t printer_dc;
} Jux_portpos;

/* Pen width, dimmed drawing and palettes of the drawing port. */
typedef struct Jux_portstyle {
    uint16_t pen_width;
    int16_t dimmed; /* while set, black is drawn as the dark-gray preset */
    int16_t palette_selected;
    uint16_t displaced_palette;
    uint16_t selected_palette;
} Jux_portstyle;

#define JUX_IDENT_SIZE 32 /* at most 31 characters and the NUL */

typedef struct Jux_Window {
    Jux_objhead hdr;
    Dat_hdl symbol;      /* Symbol part */
    Dat_hdl trash;       /* Trash part: objects that die with the window */
    Dat_hdl owner;       /* Owner part */
    Dat_hdl globals;     /* Globals part */
    Dat_hdl pipe;        /* Pipe part: deferred operations */
    Dat_hdl scrollgroup; /* ScrollGroup slot, 0 */
    uint32_t end;
    Dat_hdl toolbar_list;
    Dat_hdl info_panel;
    Jux_portpos pos;
    Dat_hdl focused;
    Dat_hdl ids; /* object list */
    int16_t is_main;
    Dat_hdl window_group;
    Dat_hdl menu_bar;
    Jux_winrun run;
    Jux_portstyle style;
    uint8_t look;
    uint8_t kind;
    int16_t modal;
    Dat_hdl background;
    Dat_hdl ctrl_group;
    Dat_hdl objects; /* object list */
    char ident[JUX_IDENT_SIZE];
    uint16_t hwnd;
    int16_t visible;
    int16_t draw_background;
    Dat_hdl default_obj;
    int16_t colour;
    int16_t load_offscreen_width;
    Jux_clipstate clip;
    Dat_hdl pixmap;
    int16_t update_nesting;
    Dat_hdl picture_pixmap;
    Dat_hdl current_colour;
    Dat_hdl window_font;
    int16_t min_width, min_height;
    int16_t max_width, max_height;
    uint16_t own_dc;
    Dat_hdl selected_font;
    Dat_hdl fonts[6];
    int16_t info_distance;
    int16_t info_height;
    Dat_hdl nofocus; /* object list: Widget parts of the no-focus controls */
    int16_t show_focus;
    Dat_hdl focus_dots; /* object list of CPoints: pixels under the focus dots */
} Jux_Window;

typedef struct Jux_WindowGroup {
    Jux_objhead hdr;
    Dat_hdl lst;      /* Lst part: the windows */
    Dat_hdl document; /* the Document (not owned) */
    uint32_t end;
    Dat_hdl file_spec;
    char name[JUX_IDENT_SIZE];
    int16_t value1, value2;
} Jux_WindowGroup;

typedef struct Jux_Widget {
    Jux_objhead hdr;
    Dat_hdl symbol; /* Symbol part */
    uint32_t end;
    Dat_hdl control;
    Dat_hdl window;
    Dat_hdl container; /* the CtrlGroup that holds the control */
    uint32_t native;
    Jux_bounds bounds;
    Jux_bounds update_bounds;
    uint8_t state;
    int16_t enabled;
    int16_t visible;
    uint8_t sel_mode;
    int16_t mode;
    int16_t dimmed;
    int16_t get_focus;
    int16_t abort_md;
    uint8_t look;
    int16_t upd_priority;
    int16_t focus_set;
    Jux_bounds focus_bounds;
    int16_t txtfocus_set;
    Jux_bounds txtfocus_bounds;
    int16_t txtfocus_width, txtfocus_height;
    int16_t want_offscreen;
    int16_t load_offscreen;
    int16_t set_focus;
} Jux_Widget;

typedef struct Jux_CtrlGroup {
    Jux_objhead hdr;
    Dat_hdl widget; /* Widget part */
    Dat_hdl owner;  /* Owner part */
    Dat_hdl lst;    /* Lst part: the controls */
    Dat_hdl window; /* the Window that holds the group (not owned) */
    uint32_t end;
    Dat_hdl focus_list; /* Lst: the window's Tab order (top-level group only) */
    int16_t want_visible;
    Dat_hdl parent_group;
    int16_t clipping;
} Jux_CtrlGroup;

typedef struct Jux_ScrollGroup {
    Jux_objhead hdr;
    Dat_hdl ctrl_group; /* the scrolled group */
    Dat_hdl hscroll;    /* 0 when none */
    Dat_hdl vscroll;    /* 0 when none */
    uint32_t end;
    uint32_t user_value;
    Dat_hdl clip_group;
    int16_t hextent, vextent; /* extents beyond a window's bounds */
} Jux_ScrollGroup;

#define JUX_NAME_SIZE 256 /* at most 255 characters and the NUL */

typedef struct Jux_Document {
    Jux_objhead hdr;
    Dat_hdl folder; /* Str part */
    Dat_hdl owner;  /* Owner part: the content object */
    uint32_t end;
    char name[JUX_NAME_SIZE];
    int16_t dialog_mark;
    int16_t dirty;
    int16_t open;
    int16_t spare;
    uint32_t file; /* number of the open stream in the library's table, 0: none */
    int16_t app_words[4];
    int32_t app_long;
    uint32_t hid;
} Jux_Document;

typedef struct Jux_FileSpec {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t value1, value2;
    char filter[JUX_NAME_SIZE];
} Jux_FileSpec;

#define JUX_TIMER_NAME 33
typedef struct Jux_Timer {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl window;
    uint32_t id;
    uint16_t period;
    int16_t user_value;
    char name[JUX_TIMER_NAME];
} Jux_Timer;

/* =====================================================================
 * Controls */

typedef struct Jux_ListBox {
    Jux_objhead hdr;
    Dat_hdl widget, owner, stdtrash, fasttrash;
    uint32_t end;
    Dat_hdl columns; /* object list of LBoxCol */
    Dat_hdl hscroll;
    Dat_hdl vscroll;
    Dat_hdl font;
    int16_t line_height;
    int16_t vis_lines;
    Dat_hdl backgrnd;
    Dat_hdl title;
    Dat_hdl title_obj;
    int16_t title_offset;
    Dat_hdl frame2;
    Dat_hdl frame1;
    int32_t sel_line;
    int16_t sel_col;
    int32_t anchor_line;
    int16_t anchor_col;
    int16_t multi_sel, auto_ext_sel, long_sel, multi_col, quick, auto_desel_col, auto_desel_lbox, clip,
        title_dirty, arrows, close_on_select, style_bw, col_lines, row_lines;
    int16_t vscroll_width;
    int16_t pitch_x, pitch_y;
    int32_t max_lines;
    int16_t max_extra;
    int16_t default_value;
    int16_t right_margin;
    /* The number of lines as the line operations keep it (the cells of
     * column 0), so that an append need not count a long list;
     * JUX_LBOX_LINES_UNKNOWN: counted anew when next asked for.  It sits
     * in what was the record's tail padding: the size stays 136. */
    uint16_t line_count;
} Jux_ListBox;
#define JUX_LBOX_LINES_UNKNOWN 0xFFFFu

typedef struct Jux_LBoxCol {
    Jux_objhead hdr;
    Dat_hdl text; /* Text part: the title */
    uint32_t end;
    Dat_hdl lbox;
    int16_t index;
    int16_t width;
    int16_t indent;
    int16_t aux1, aux2;
    Dat_hdl cells; /* object list of LBoxObj */
    Dat_hdl font;
    int16_t highlight;
    Dat_hdl color;
} Jux_LBoxCol;

typedef struct Jux_LBoxObj {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl owner;
    Dat_hdl obj;
    uint32_t attr;
    int16_t selected;
    Dat_hdl pict;
    Dat_hdl sel_pict;
    int16_t check;
} Jux_LBoxObj;

typedef struct Jux_LBoxTitle {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
} Jux_LBoxTitle;

typedef struct Jux_PopLBox {
    Jux_objhead hdr;
    Dat_hdl widget, owner, listbox;
    uint32_t end;
    int16_t shadow;
    Dat_hdl shadow_color;
    int16_t has_vscroll;
    Dat_hdl button;
    int16_t keep_open;
} Jux_PopLBox;

typedef struct Jux_PopUpBox {
    Jux_objhead hdr;
    Dat_hdl poplbox, owner;
    uint32_t end;
} Jux_PopUpBox;
typedef struct Jux_PullDownBox {
    Jux_objhead hdr;
    Dat_hdl poplbox, owner;
    uint32_t end;
} Jux_PullDownBox;

typedef struct Jux_TextField {
    Jux_objhead hdr;
    Dat_hdl widget, owner, text, ext; /* ext: TextFieldExt part, 0 for a plain field */
    uint32_t end;
    Dat_hdl under_obj;
    int16_t distance;
    int16_t text_x;
    int16_t text_y;
} Jux_TextField;

typedef struct Jux_TextFieldExt {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl caret_color;
    Dat_hdl font_in_use;
    int16_t caret_x;
    int16_t caret_top;
    int16_t caret_bottom;
    Dat_hdl undo;
    Dat_hdl redo;
    Dat_hdl caret_bg; /* object list of CPoints */
    int16_t tab_width;
    int16_t remembered_x;
    uint8_t mask;
    int16_t multi_line;
    int16_t scroll_to_caret;
    int16_t hl_right, hl_bottom, hl_top, hl_left;
    int16_t vis_lines;
    int16_t first_line;
    int16_t max_len;
    Dat_hdl last_valid;
    Dat_hdl hbar;
    Dat_hdl vbar;
    Dat_hdl drawn_objs; /* object list of Bounds */
} Jux_TextFieldExt;

typedef struct Jux_SmartEdit {
    Jux_objhead hdr;
    Dat_hdl textfield;
    uint32_t end;
    Dat_hdl frame;
} Jux_SmartEdit;

typedef struct Jux_EditField {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl text;
    uint16_t hwnd;
    int16_t setting;
} Jux_EditField;

/* A placed object of a text field (the class Bounds; Jux_bounds is the
 * rectangle record). */
typedef struct Jux_Bounds {
    Jux_objhead hdr;
    uint32_t end;
    Dat_hdl obj;
    int16_t left, right, top, bottom;
    int16_t word1, word2;
    int32_t line;
} Jux_Bounds;

typedef struct Jux_Button {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl caption;
    int16_t flat;
    int16_t corner;
} Jux_Button;

typedef struct Jux_PictureButton {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl normal, pressed, dimmed;
    int16_t owns_pictures;
} Jux_PictureButton;

typedef struct Jux_UserCtrl {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    uint32_t user_value;
    uint16_t user_word1, user_word2;
    int16_t library_drawn;
    int16_t counted;
    int16_t state;
    int16_t prev_state;
    int16_t nstates;
    int16_t click;
    Dat_hdl popup;
    Dat_hdl value_text;
    uint32_t spare;
    int16_t drag_hit; /* whether the last drag step was over the control */
} Jux_UserCtrl;
/* Other names of UserCtrl fields: the option word of a pop-up button
 * (0x20, 0x40, 0x80, 0x100) is user_word1; the no-wrap flag of the mouse
 * operations is counted and their changed flag is click; the pop-up flag
 * and the keep-pop-up flag both mean popup != 0. */

typedef struct Jux_SpinButton {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int16_t value, minimum, maximum;
    Dat_hdl inc, dec;
} Jux_SpinButton;

typedef struct Jux_CheckBox {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl picture;
    Dat_hdl caption;
} Jux_CheckBox;

typedef struct Jux_RadioButton {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl picture;
    Dat_hdl caption;
    Dat_hdl group; /* object list shared by the group */
    int16_t owns_group;
} Jux_RadioButton;

typedef struct Jux_Picture {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    uint32_t name1, name2;
    uint16_t pict1, pict2;
    int16_t pitch_x; /* the pitch word */
    int16_t pitch_y; /* the spare word */
    int16_t bitmap_kind;
    Jux_bounds multi_rect;
    int16_t multi_word;
    uint16_t palette; /* DIB kind: the palette made from its colour table, 0 until drawn */
} Jux_Picture;

typedef struct Jux_Rect {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int16_t own_colour;
    int16_t filled;
    Dat_hdl colour;
    uint8_t style;
} Jux_Rect;

typedef struct Jux_CRect {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl fill, border, light1, light2, dark1, dark2;
} Jux_CRect;

typedef struct Jux_Line {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
} Jux_Line;
typedef struct Jux_CLine {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    Dat_hdl colour;
} Jux_CLine;
typedef struct Jux_HLine {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int16_t x1, x2, y;
} Jux_HLine;
typedef struct Jux_VLine {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int16_t y1, y2, x;
} Jux_VLine;
typedef struct Jux_CPoint {
    Jux_objhead hdr;
    uint32_t end;
    uint32_t colour;
    int16_t x, y;
} Jux_CPoint;

typedef struct Jux_MenuBar {
    Jux_objhead hdr;
    Dat_hdl lst, owner;
    uint32_t end;
    int16_t changed; /* the native bar must be redrawn */
    uint16_t native;
    Dat_hdl window;
    char name[JUX_IDENT_SIZE];
    int16_t id_counter;
} Jux_MenuBar;

typedef struct Jux_Menu {
    Jux_objhead hdr;
    Dat_hdl title, lst, owner; /* Str32, Lst, Owner parts */
    uint32_t end;
    int16_t mnemonic;
    uint16_t native;
    Dat_hdl menu_bar;
    uint16_t position;
    int16_t dimmed;
} Jux_Menu;

typedef struct Jux_MenuItem {
    Jux_objhead hdr;
    Dat_hdl text, owner; /* Str32, Owner parts */
    uint32_t end;
    int16_t mnemonic;
    uint16_t id;
    int16_t separator;
    char shortcut;
    int16_t dimmed;
    int16_t user_word1, user_word2;
} Jux_MenuItem;

/* The look record of a NoteBook. */
typedef struct Jux_nblook {
    int16_t tab_start;
    int16_t frame3d;
    Dat_hdl page_colour, front_colour, pressed_colour, border_colour;
    Dat_hdl light1, dark1, light2, dark2;
} Jux_nblook;

typedef struct Jux_NoteBook {
    Jux_objhead hdr;
    Dat_hdl widget, owner, lst; /* lst: the pages; its current element is the page shown */
    uint32_t end;
    uint8_t binding;
    int16_t tab_width;
    int16_t tab_height;
    char mtab_pos; /* 'b', 't', 'l' or 'r' */
    int16_t tab_clip;
    int16_t owns_background;
    Dat_hdl background;
    Dat_hdl backdrop;
    Jux_nblook look;
} Jux_NoteBook;

typedef struct Jux_BookPage {
    Jux_objhead hdr;
    Dat_hdl owner, ctrl_group, widget, text;
    uint32_t end;
    Dat_hdl tab;
    int16_t tab_gap;
    int16_t back_shift;
    Dat_hdl page_list; /* object list */
} Jux_BookPage;

typedef struct Jux_ToolBarLst {
    Jux_objhead hdr;
    Dat_hdl lst;
    uint32_t end;
    Dat_hdl window;
} Jux_ToolBarLst;
typedef struct Jux_ToolBar {
    Jux_objhead hdr;
    Dat_hdl ctrl_group;
    uint32_t end;
} Jux_ToolBar;
typedef struct Jux_InfoPanel {
    Jux_objhead hdr;
    Dat_hdl ctrl_group, text_field;
    uint32_t end;
} Jux_InfoPanel;

typedef struct Jux_ProgressBar {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int32_t value;
    int32_t maximum;
    Dat_hdl background;
    Dat_hdl bar;
} Jux_ProgressBar;

/* The logical font handed to CreateFontIndirect (50 bytes). */
#define JUX_FACE_SIZE 32
typedef struct Jux_logfont {
    int16_t height, width, escapement, orientation, weight;
    uint8_t italic, underline, strike_out, char_set, out_precision, clip_precision, quality, pitch_and_family;
    char face[JUX_FACE_SIZE];
} Jux_logfont;

typedef struct Jux_Font {
    Jux_objhead hdr;
    uint32_t end;
    uint16_t face;
    int16_t width;  /* after creation: the average character width */
    int16_t height; /* after creation: the character height; 0 = unset */
    uint16_t style; /* bit 0 bold, bit 1 italic, bit 2 underline */
    Dat_hdl trash;  /* the Trash the font was put into (its Window's Trash part) */
    uint16_t native;
    Jux_logfont logfont;
    Dat_hdl window; /* the Window the font was made for */
} Jux_Font;

typedef struct Jux_ScrollBar {
    Jux_objhead hdr;
    Dat_hdl widget, owner;
    uint32_t end;
    int16_t value, minimum, maximum;
    int16_t page_step, line_step;
    int16_t thumb;
    uint16_t hwnd;
} Jux_ScrollBar;

typedef struct Jux_HScrollBar {
    Jux_objhead hdr;
    Dat_hdl scrollbar, owner;
    uint32_t end;
} Jux_HScrollBar;
typedef struct Jux_VScrollBar {
    Jux_objhead hdr;
    Dat_hdl scrollbar, owner;
    uint32_t end;
} Jux_VScrollBar;

/* ---------------------------------------------------------------------
 * Each record fits one data block. */
#define JUX_FITS_(T) typedef char jux_fits_##T[(sizeof(T) <= JUX_BLOCK_MAX) ? 1 : -1]
JUX_FITS_(Jux_PixMap);
JUX_FITS_(Jux_Screen);
JUX_FITS_(Jux_System);
JUX_FITS_(Jux_Application);
JUX_FITS_(Jux_Window);
JUX_FITS_(Jux_WindowGroup);
JUX_FITS_(Jux_Widget);
JUX_FITS_(Jux_CtrlGroup);
JUX_FITS_(Jux_ScrollGroup);
JUX_FITS_(Jux_Document);
JUX_FITS_(Jux_FileSpec);
JUX_FITS_(Jux_Timer);
JUX_FITS_(Jux_ListBox);
typedef char jux_listbox_is_136[(sizeof(Jux_ListBox) == 136) ? 1 : -1];
JUX_FITS_(Jux_LBoxCol);
JUX_FITS_(Jux_LBoxObj);
JUX_FITS_(Jux_LBoxTitle);
JUX_FITS_(Jux_PopLBox);
JUX_FITS_(Jux_PopUpBox);
JUX_FITS_(Jux_PullDownBox);
JUX_FITS_(Jux_TextField);
JUX_FITS_(Jux_TextFieldExt);
JUX_FITS_(Jux_SmartEdit);
JUX_FITS_(Jux_EditField);
JUX_FITS_(Jux_Bounds);
JUX_FITS_(Jux_Button);
JUX_FITS_(Jux_PictureButton);
JUX_FITS_(Jux_UserCtrl);
JUX_FITS_(Jux_SpinButton);
JUX_FITS_(Jux_CheckBox);
JUX_FITS_(Jux_RadioButton);
JUX_FITS_(Jux_Picture);
JUX_FITS_(Jux_Rect);
JUX_FITS_(Jux_CRect);
JUX_FITS_(Jux_Line);
JUX_FITS_(Jux_CLine);
JUX_FITS_(Jux_HLine);
JUX_FITS_(Jux_VLine);
JUX_FITS_(Jux_CPoint);
JUX_FITS_(Jux_MenuBar);
JUX_FITS_(Jux_Menu);
JUX_FITS_(Jux_MenuItem);
JUX_FITS_(Jux_NoteBook);
JUX_FITS_(Jux_BookPage);
JUX_FITS_(Jux_ToolBarLst);
JUX_FITS_(Jux_ToolBar);
JUX_FITS_(Jux_InfoPanel);
JUX_FITS_(Jux_ProgressBar);
JUX_FITS_(Jux_Font);
JUX_FITS_(Jux_ScrollBar);
JUX_FITS_(Jux_HScrollBar);
JUX_FITS_(Jux_VScrollBar);
/* The clip state is copied as 16 bytes; the logical font as 50. */
typedef char jux_clipstate_is_16[(sizeof(Jux_clipstate) == 16) ? 1 : -1];
typedef char jux_logfont_is_50[(sizeof(Jux_logfont) == 50) ? 1 : -1];

/* The Application and its System part, as the library reaches them (both
 * 0 while there is none). */
typedef struct Jux_appref {
    Dat_hdl hdl;
    Jux_Application *data;
} Jux_appref;
typedef struct Jux_sysref {
    Dat_hdl hdl;
    Jux_System *data;
} Jux_sysref;
extern Jux_appref jux_application;
extern Jux_sysref jux_system;

KALM_END_DECLS

#endif
