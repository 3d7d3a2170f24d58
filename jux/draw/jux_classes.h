// The class traits of the upper layers' classes: record, typeval, name.
// Internal.
#pragma once

#include "jux_frame.h"
#include "jux_records.h"

// Ties a record type at compile time to the type value and the name of its class. Code that is
// given only a record type, as when button_painters_init adds draw_through for Jux_Button, can
// find the class from it. The record, the value and the string on one line must belong together,
// because painters cast an object to the record once its type value matches.
JUX_CLASS(Jux_PixMap, JUX_TV_PIXMAP, "PixMap");
JUX_CLASS(Jux_Screen, JUX_TV_SCREEN, "Screen");
JUX_CLASS(Jux_System, JUX_TV_SYSTEM, "System");
JUX_CLASS(Jux_Application, JUX_TV_APPLICATION, "Application");
JUX_CLASS(Jux_Window, JUX_TV_WINDOW, "Window");
JUX_CLASS(Jux_WindowGroup, JUX_TV_WINDOWGROUP, "WindowGroup");
JUX_CLASS(Jux_Widget, JUX_TV_WIDGET, "Widget");
JUX_CLASS(Jux_CtrlGroup, JUX_TV_CTRLGROUP, "CtrlGroup");
JUX_CLASS(Jux_Document, JUX_TV_DOCUMENT, "Document");
JUX_CLASS(Jux_FileSpec, JUX_TV_FILESPEC, "FileSpec");
JUX_CLASS(Jux_Timer, JUX_TV_TIMER, "Timer");
// caption_height compares an object's type value with this one before it reads the height, and
// returns 0 on a mismatch.
JUX_CLASS(Jux_Font, JUX_TV_FONT, "Font");
JUX_CLASS(Jux_ToolBarLst, JUX_TV_TOOLBARLST, "ToolBarLst");
JUX_CLASS(Jux_ToolBar, JUX_TV_TOOLBAR, "ToolBar");
JUX_CLASS(Jux_InfoPanel, JUX_TV_INFOPANEL, "InfoPanel");
JUX_CLASS(Jux_Rect, JUX_TV_RECT, "Rect");
JUX_CLASS(Jux_CRect, JUX_TV_CRECT, "CRect");
JUX_CLASS(Jux_Line, JUX_TV_LINE, "Line");
JUX_CLASS(Jux_CLine, JUX_TV_CLINE, "CLine");
JUX_CLASS(Jux_HLine, JUX_TV_HLINE, "HLine");
JUX_CLASS(Jux_VLine, JUX_TV_VLINE, "VLine");
JUX_CLASS(Jux_CPoint, JUX_TV_CPOINT, "CPoint");
// The classes of the controls layer, declared with their records; their
// constructors come with the layer.
JUX_CLASS(Jux_ScrollGroup, JUX_TV_SCROLLGROUP, "ScrollGroup");
JUX_CLASS(Jux_MenuBar, JUX_TV_MENUBAR, "MenuBar");
JUX_CLASS(Jux_Menu, JUX_TV_MENU, "Menu");
JUX_CLASS(Jux_MenuItem, JUX_TV_MENUITEM, "MenuItem");
JUX_CLASS(Jux_ListBox, JUX_TV_LISTBOX, "ListBox");
JUX_CLASS(Jux_LBoxCol, JUX_TV_LBOXCOL, "LBoxCol");
JUX_CLASS(Jux_LBoxObj, JUX_TV_LBOXOBJ, "LBoxObj");
JUX_CLASS(Jux_LBoxTitle, JUX_TV_LBOXTITLE, "LBoxTitle");
JUX_CLASS(Jux_PopLBox, JUX_TV_POPLBOX, "PopLBox");
JUX_CLASS(Jux_PopUpBox, JUX_TV_POPUPBOX, "PopUpBox");
JUX_CLASS(Jux_PullDownBox, JUX_TV_PULLDOWNBOX, "PullDownBox");
JUX_CLASS(Jux_TextField, JUX_TV_TEXTFIELD, "TextField");
JUX_CLASS(Jux_TextFieldExt, JUX_TV_TEXTFIELDEXT, "TextFieldExt");
JUX_CLASS(Jux_EditField, JUX_TV_EDITFIELD, "EditField");
// Button, PictureButton and UserCtrl share the operation JuxDraw1, which holds one body for each
// of the three records.
JUX_CLASS(Jux_Button, JUX_TV_BUTTON, "Button");
JUX_CLASS(Jux_PictureButton, JUX_TV_PICTUREBUTTON, "PictureButton");
JUX_CLASS(Jux_UserCtrl, JUX_TV_USERCTRL, "UserCtrl");
JUX_CLASS(Jux_SpinButton, JUX_TV_SPINBUTTON, "SpinButton");
JUX_CLASS(Jux_CheckBox, JUX_TV_CHECKBOX, "CheckBox");
JUX_CLASS(Jux_RadioButton, JUX_TV_RADIOBUTTON, "RadioButton");
// picture_bitmap returns 0 for an object whose type value differs from this one, so a picture
// button then draws no bitmap.
JUX_CLASS(Jux_Picture, JUX_TV_PICTURE, "Picture");
JUX_CLASS(Jux_ProgressBar, JUX_TV_PROGRESSBAR, "ProgressBar");
JUX_CLASS(Jux_ScrollBar, JUX_TV_SCROLLBAR, "ScrollBar");
JUX_CLASS(Jux_HScrollBar, JUX_TV_HSCROLLBAR, "HScrollBar");
JUX_CLASS(Jux_VScrollBar, JUX_TV_VSCROLLBAR, "VScrollBar");
JUX_CLASS(Jux_NoteBook, JUX_TV_NOTEBOOK, "NoteBook");
JUX_CLASS(Jux_BookPage, JUX_TV_BOOKPAGE, "BookPage");
