// The class traits of the upper layers' classes: record, typeval, name.
// Internal.
#pragma once

#include "jux_frame.h"
#include "jux_records.h"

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
JUX_CLASS(Jux_Font, JUX_TV_FONT, "Font");
JUX_CLASS(Jux_ToolBarLst, JUX_TV_TOOLBARLST, "ToolBarLst");
JUX_CLASS(Jux_Rect, JUX_TV_RECT, "Rect");
JUX_CLASS(Jux_CRect, JUX_TV_CRECT, "CRect");
JUX_CLASS(Jux_Line, JUX_TV_LINE, "Line");
JUX_CLASS(Jux_CLine, JUX_TV_CLINE, "CLine");
JUX_CLASS(Jux_HLine, JUX_TV_HLINE, "HLine");
JUX_CLASS(Jux_VLine, JUX_TV_VLINE, "VLine");
JUX_CLASS(Jux_CPoint, JUX_TV_CPOINT, "CPoint");
