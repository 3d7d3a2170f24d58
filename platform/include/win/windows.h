// Our Windows 3.x subset: the KERNEL, USER and GDI calls that the class
// library and the IDE make, under their Windows names, inside namespace
// win.  Handles are 16-bit values as on the original; every call checks its
// handles and fails the way Windows does (0 or the documented error value)
// for an invalid, stale or foreign handle.
//
// The layer keeps one virtual screen (32-bit pixels, default 1024x768,
// $KALMIC_SCREEN=WxH).  Every window draws onto it through its visible
// region, so reading the screen through a window's DC gives what is shown.
// How the screen reaches the user (X11 or headless for tests) is chosen at
// start, see win/host.h.
#pragma once

#include <cstdint>

namespace win {

// ---- Basic types (16-bit Windows widths) ----
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint16_t;
using BOOL = int16_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;
using ATOM = uint16_t;
using LPSTR = char *;
using LPCSTR = const char *;
// A far pointer kept inside a record whose size is fixed (DOCINFO,
// OPENFILENAME, PRINTDLG): the 32-bit token of PtrToLParam (FarPtr below).
// The layer reads such a pointer when the call starts, so set it right
// before the call.
using SEGPTR = DWORD;

using HANDLE = uint16_t;
using HWND = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HPEN = uint16_t;
using HBRUSH = uint16_t;
using HFONT = uint16_t;
using HBITMAP = uint16_t;
using HRGN = uint16_t;
using HPALETTE = uint16_t;
using HCURSOR = uint16_t;
using HICON = uint16_t;
using HMENU = uint16_t;
using HINSTANCE = uint16_t;
using HMODULE = uint16_t;
using HGLOBAL = uint16_t;
using HTASK = uint16_t;
using HRSRC = uint16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

// ---- Macros of the original as functions ----
constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD(v >> 16); }
constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return BYTE(v >> 8); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return LONG(DWORD(lo) | (DWORD(hi) << 16)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
// GetPixel and SetPixel outside the clip region, and failed colour calls
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(LPCSTR p) { return (uintptr_t(p) >> 16) == 0; }

// ---- Records ----
struct POINT {
    int16_t x, y;
};
struct RECT {
    int16_t left, top, right, bottom;
};
struct SIZE {
    int16_t cx, cy;
};

// MSG, LOGPEN and LOGBRUSH keep the field order of the original with
// natural alignment (their 32-bit fields stay aligned for the callers).
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int16_t x, y, cx, cy;
    UINT flags;
};

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS *lppos;
};

constexpr int LF_FACESIZE = 32;

#pragma pack(push, 1)
// 50 bytes, as the original: Fonts keep this record and hand it on as is.
struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 50, "LOGFONT is 50 bytes");
static_assert(sizeof(TEXTMETRIC) == 31, "TEXTMETRIC is 31 bytes");

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};
static_assert(sizeof(PAINTSTRUCT) == 32 && sizeof(MINMAXINFO) == 20 && sizeof(WINDOWPOS) == 14,
              "PAINTSTRUCT, MINMAXINFO and WINDOWPOS as the original");

struct BITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void *bmBits;
};

// Device-independent bitmaps: a packed DIB is the header, its colour table
// and the rows, bottom row first, each padded to 32 bits.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// ---- Window messages ----
inline constexpr UINT WM_NULL = UINT(0x0000);
inline constexpr UINT WM_CREATE = UINT(0x0001);
inline constexpr UINT WM_DESTROY = UINT(0x0002);
inline constexpr UINT WM_MOVE = UINT(0x0003);
inline constexpr UINT WM_SIZE = UINT(0x0005);
inline constexpr UINT WM_ACTIVATE = UINT(0x0006);
inline constexpr UINT WM_SETFOCUS = UINT(0x0007);
inline constexpr UINT WM_KILLFOCUS = UINT(0x0008);
inline constexpr UINT WM_ENABLE = UINT(0x000A);
inline constexpr UINT WM_SETREDRAW = UINT(0x000B);
inline constexpr UINT WM_SETTEXT = UINT(0x000C);
inline constexpr UINT WM_GETTEXT = UINT(0x000D);
inline constexpr UINT WM_GETTEXTLENGTH = UINT(0x000E);
inline constexpr UINT WM_PAINT = UINT(0x000F);
inline constexpr UINT WM_CLOSE = UINT(0x0010);
inline constexpr UINT WM_QUERYENDSESSION = UINT(0x0011);
inline constexpr UINT WM_QUIT = UINT(0x0012);
inline constexpr UINT WM_QUERYOPEN = UINT(0x0013);
inline constexpr UINT WM_ERASEBKGND = UINT(0x0014);
inline constexpr UINT WM_SYSCOLORCHANGE = UINT(0x0015);
inline constexpr UINT WM_ENDSESSION = UINT(0x0016);
inline constexpr UINT WM_SHOWWINDOW = UINT(0x0018);
inline constexpr UINT WM_ACTIVATEAPP = UINT(0x001C);
inline constexpr UINT WM_CANCELMODE = UINT(0x001F);
inline constexpr UINT WM_SETCURSOR = UINT(0x0020);
inline constexpr UINT WM_MOUSEACTIVATE = UINT(0x0021);
inline constexpr UINT WM_GETMINMAXINFO = UINT(0x0024);
inline constexpr UINT WM_PAINTICON = UINT(0x0026);
inline constexpr UINT WM_ICONERASEBKGND = UINT(0x0027);
inline constexpr UINT WM_SETFONT = UINT(0x0030);
inline constexpr UINT WM_GETFONT = UINT(0x0031);
inline constexpr UINT WM_WINDOWPOSCHANGING = UINT(0x0046);
inline constexpr UINT WM_WINDOWPOSCHANGED = UINT(0x0047);
inline constexpr UINT WM_NCCREATE = UINT(0x0081);
inline constexpr UINT WM_NCDESTROY = UINT(0x0082);
inline constexpr UINT WM_NCCALCSIZE = UINT(0x0083);
inline constexpr UINT WM_NCHITTEST = UINT(0x0084);
inline constexpr UINT WM_NCPAINT = UINT(0x0085);
inline constexpr UINT WM_NCACTIVATE = UINT(0x0086);
inline constexpr UINT WM_GETDLGCODE = UINT(0x0087);
inline constexpr UINT WM_NCMOUSEMOVE = UINT(0x00A0);
inline constexpr UINT WM_NCLBUTTONDOWN = UINT(0x00A1);
inline constexpr UINT WM_NCLBUTTONUP = UINT(0x00A2);
inline constexpr UINT WM_NCLBUTTONDBLCLK = UINT(0x00A3);
inline constexpr UINT WM_KEYDOWN = UINT(0x0100);
inline constexpr UINT WM_KEYUP = UINT(0x0101);
inline constexpr UINT WM_CHAR = UINT(0x0102);
inline constexpr UINT WM_DEADCHAR = UINT(0x0103);
inline constexpr UINT WM_SYSKEYDOWN = UINT(0x0104);
inline constexpr UINT WM_SYSKEYUP = UINT(0x0105);
inline constexpr UINT WM_SYSCHAR = UINT(0x0106);
inline constexpr UINT WM_INITDIALOG = UINT(0x0110);
inline constexpr UINT WM_COMMAND = UINT(0x0111);
inline constexpr UINT WM_SYSCOMMAND = UINT(0x0112);
inline constexpr UINT WM_TIMER = UINT(0x0113);
inline constexpr UINT WM_HSCROLL = UINT(0x0114);
inline constexpr UINT WM_VSCROLL = UINT(0x0115);
inline constexpr UINT WM_INITMENU = UINT(0x0116);
inline constexpr UINT WM_INITMENUPOPUP = UINT(0x0117);
inline constexpr UINT WM_MENUSELECT = UINT(0x011F);
inline constexpr UINT WM_MENUCHAR = UINT(0x0120);
inline constexpr UINT WM_ENTERIDLE = UINT(0x0121);
inline constexpr UINT WM_CTLCOLOR = UINT(0x0019);
inline constexpr UINT WM_MOUSEMOVE = UINT(0x0200);
inline constexpr UINT WM_LBUTTONDOWN = UINT(0x0201);
inline constexpr UINT WM_LBUTTONUP = UINT(0x0202);
inline constexpr UINT WM_LBUTTONDBLCLK = UINT(0x0203);
inline constexpr UINT WM_RBUTTONDOWN = UINT(0x0204);
inline constexpr UINT WM_RBUTTONUP = UINT(0x0205);
inline constexpr UINT WM_RBUTTONDBLCLK = UINT(0x0206);
inline constexpr UINT WM_MBUTTONDOWN = UINT(0x0207);
inline constexpr UINT WM_MBUTTONUP = UINT(0x0208);
inline constexpr UINT WM_MBUTTONDBLCLK = UINT(0x0209);
inline constexpr UINT WM_RENDERFORMAT = UINT(0x0305);
inline constexpr UINT WM_RENDERALLFORMATS = UINT(0x0306);
inline constexpr UINT WM_DESTROYCLIPBOARD = UINT(0x0307);
inline constexpr UINT WM_CUT = UINT(0x0300);
inline constexpr UINT WM_COPY = UINT(0x0301);
inline constexpr UINT WM_PASTE = UINT(0x0302);
inline constexpr UINT WM_CLEAR = UINT(0x0303);
inline constexpr UINT WM_UNDO = UINT(0x0304);
inline constexpr UINT WM_QUERYNEWPALETTE = UINT(0x030F);
inline constexpr UINT WM_PALETTEISCHANGING = UINT(0x0310);
inline constexpr UINT WM_PALETTECHANGED = UINT(0x0311);
inline constexpr UINT WM_USER = UINT(0x0400);

// Messages of the lists, drop-down lists and buttons of the layer's own
// dialogs (the common dialogs), with their notifications in WM_COMMAND
// (wParam the id, lParam MAKELONG(control, code)).
inline constexpr UINT LB_ADDSTRING = UINT(WM_USER + 1);
inline constexpr UINT LB_INSERTSTRING = UINT(WM_USER + 2);
inline constexpr UINT LB_DELETESTRING = UINT(WM_USER + 3);
inline constexpr UINT LB_RESETCONTENT = UINT(WM_USER + 5);
inline constexpr UINT LB_SETCURSEL = UINT(WM_USER + 7);
inline constexpr UINT LB_GETCURSEL = UINT(WM_USER + 9);
inline constexpr UINT LB_GETTEXT = UINT(WM_USER + 10);
inline constexpr UINT LB_GETTEXTLEN = UINT(WM_USER + 11);
inline constexpr UINT LB_GETCOUNT = UINT(WM_USER + 12);
inline constexpr UINT LB_SELECTSTRING = UINT(WM_USER + 13);
inline constexpr UINT LB_GETTOPINDEX = UINT(WM_USER + 15);
inline constexpr UINT LB_FINDSTRING = UINT(WM_USER + 16);
inline constexpr UINT LB_SETTOPINDEX = UINT(WM_USER + 24);
inline constexpr UINT LB_GETITEMRECT = UINT(WM_USER + 25);
inline constexpr UINT LB_GETITEMDATA = UINT(WM_USER + 26);
inline constexpr UINT LB_SETITEMDATA = UINT(WM_USER + 27);
inline constexpr LRESULT LB_ERR = LRESULT(-1);
inline constexpr WORD LBN_SELCHANGE = WORD(1);
inline constexpr WORD LBN_DBLCLK = WORD(2);
inline constexpr UINT CB_ADDSTRING = UINT(WM_USER + 3);
inline constexpr UINT CB_GETCOUNT = UINT(WM_USER + 6);
inline constexpr UINT CB_GETCURSEL = UINT(WM_USER + 7);
inline constexpr UINT CB_GETLBTEXT = UINT(WM_USER + 8);
inline constexpr UINT CB_GETLBTEXTLEN = UINT(WM_USER + 9);
inline constexpr UINT CB_RESETCONTENT = UINT(WM_USER + 11);
inline constexpr UINT CB_SETCURSEL = UINT(WM_USER + 14);
inline constexpr UINT CB_SHOWDROPDOWN = UINT(WM_USER + 15);
inline constexpr LRESULT CB_ERR = LRESULT(-1);
inline constexpr WORD CBN_SELCHANGE = WORD(1);
inline constexpr UINT BM_GETCHECK = UINT(WM_USER + 0);
inline constexpr UINT BM_SETCHECK = UINT(WM_USER + 1);
inline constexpr WORD BN_CLICKED = WORD(0);

// WM_HSCROLL and WM_VSCROLL codes (wParam; lParam is MAKELONG(position,
// scroll-bar window), the position meaning something only for
// SB_THUMBTRACK and SB_THUMBPOSITION), and the scroll-bar kinds of
// SetScrollPos and the other scroll-bar calls
inline constexpr WPARAM SB_LINEUP = WPARAM(0);
inline constexpr WPARAM SB_LINEDOWN = WPARAM(1);
inline constexpr WPARAM SB_PAGEUP = WPARAM(2);
inline constexpr WPARAM SB_PAGEDOWN = WPARAM(3);
inline constexpr WPARAM SB_THUMBPOSITION = WPARAM(4);
inline constexpr WPARAM SB_THUMBTRACK = WPARAM(5);
inline constexpr WPARAM SB_TOP = WPARAM(6);
inline constexpr WPARAM SB_BOTTOM = WPARAM(7);
inline constexpr WPARAM SB_ENDSCROLL = WPARAM(8);
inline constexpr int16_t SB_HORZ = int16_t(0);
inline constexpr int16_t SB_VERT = int16_t(1);
inline constexpr int16_t SB_CTL = int16_t(2);
inline constexpr int16_t SB_BOTH = int16_t(3);
// Styles of the "SCROLLBAR" class
inline constexpr DWORD SBS_HORZ = DWORD(0x0000);
inline constexpr DWORD SBS_VERT = DWORD(0x0001);

// Styles of the "edit" class
inline constexpr DWORD ES_LEFT = DWORD(0x0000);
inline constexpr DWORD ES_MULTILINE = DWORD(0x0004);
inline constexpr DWORD ES_UPPERCASE = DWORD(0x0008);
inline constexpr DWORD ES_LOWERCASE = DWORD(0x0010);
inline constexpr DWORD ES_PASSWORD = DWORD(0x0020);
inline constexpr DWORD ES_AUTOVSCROLL = DWORD(0x0040);
inline constexpr DWORD ES_AUTOHSCROLL = DWORD(0x0080);
inline constexpr DWORD ES_NOHIDESEL = DWORD(0x0100);
inline constexpr DWORD ES_READONLY = DWORD(0x0800);
// Edit messages
inline constexpr UINT EM_GETSEL = UINT(0x0400);
inline constexpr UINT EM_SETSEL = UINT(0x0401);
inline constexpr UINT EM_GETRECT = UINT(0x0402);
inline constexpr UINT EM_LINESCROLL = UINT(0x0406);
inline constexpr UINT EM_GETMODIFY = UINT(0x0408);
inline constexpr UINT EM_SETMODIFY = UINT(0x0409);
inline constexpr UINT EM_GETLINECOUNT = UINT(0x040A);
inline constexpr UINT EM_LINEINDEX = UINT(0x040B);
inline constexpr UINT EM_LINELENGTH = UINT(0x0411);
inline constexpr UINT EM_REPLACESEL = UINT(0x0412);
inline constexpr UINT EM_GETLINE = UINT(0x0414);
inline constexpr UINT EM_LIMITTEXT = UINT(0x0415);
inline constexpr UINT EM_CANUNDO = UINT(0x0416);
inline constexpr UINT EM_UNDO = UINT(0x0417);
inline constexpr UINT EM_LINEFROMCHAR = UINT(0x0419);
inline constexpr UINT EM_SETPASSWORDCHAR = UINT(0x041C);
inline constexpr UINT EM_EMPTYUNDOBUFFER = UINT(0x041D);
inline constexpr UINT EM_SETREADONLY = UINT(0x041F);
// Edit notifications (WM_COMMAND to the parent: wParam the control's id,
// lParam MAKELONG(edit window, code))
inline constexpr WORD EN_SETFOCUS = WORD(0x0100);
inline constexpr WORD EN_KILLFOCUS = WORD(0x0200);
inline constexpr WORD EN_CHANGE = WORD(0x0300);
inline constexpr WORD EN_UPDATE = WORD(0x0400);
inline constexpr WORD EN_ERRSPACE = WORD(0x0500);
inline constexpr WORD EN_MAXTEXT = WORD(0x0501);
inline constexpr WORD EN_HSCROLL = WORD(0x0601);
inline constexpr WORD EN_VSCROLL = WORD(0x0602);
// WM_CTLCOLOR kinds (lParam: MAKELONG(control, kind); wParam the DC)
inline constexpr WORD CTLCOLOR_MSGBOX = WORD(0);
inline constexpr WORD CTLCOLOR_EDIT = WORD(1);
inline constexpr WORD CTLCOLOR_LISTBOX = WORD(2);
inline constexpr WORD CTLCOLOR_BTN = WORD(3);
inline constexpr WORD CTLCOLOR_DLG = WORD(4);
inline constexpr WORD CTLCOLOR_SCROLLBAR = WORD(5);
inline constexpr WORD CTLCOLOR_STATIC = WORD(6);
// WM_GETDLGCODE results
inline constexpr LRESULT DLGC_WANTARROWS = LRESULT(0x0001);
inline constexpr LRESULT DLGC_WANTTAB = LRESULT(0x0002);
inline constexpr LRESULT DLGC_WANTALLKEYS = LRESULT(0x0004);
inline constexpr LRESULT DLGC_HASSETSEL = LRESULT(0x0008);
inline constexpr LRESULT DLGC_WANTCHARS = LRESULT(0x0080);

// WM_SIZE types, WM_ACTIVATE states, WM_MOUSEMOVE key states
inline constexpr WPARAM SIZE_RESTORED = WPARAM(0);
inline constexpr WPARAM SIZE_MINIMIZED = WPARAM(1);
inline constexpr WPARAM SIZE_MAXIMIZED = WPARAM(2);
inline constexpr WPARAM WA_INACTIVE = WPARAM(0);
inline constexpr WPARAM WA_ACTIVE = WPARAM(1);
inline constexpr WPARAM WA_CLICKACTIVE = WPARAM(2);
inline constexpr LRESULT MA_ACTIVATE = LRESULT(1);
inline constexpr LRESULT MA_ACTIVATEANDEAT = LRESULT(2);
inline constexpr LRESULT MA_NOACTIVATE = LRESULT(3);
inline constexpr LRESULT MA_NOACTIVATEANDEAT = LRESULT(4);
inline constexpr WPARAM MK_LBUTTON = WPARAM(0x0001);
inline constexpr WPARAM MK_RBUTTON = WPARAM(0x0002);
inline constexpr WPARAM MK_SHIFT = WPARAM(0x0004);
inline constexpr WPARAM MK_CONTROL = WPARAM(0x0008);
inline constexpr WPARAM MK_MBUTTON = WPARAM(0x0010);

// WM_NCHITTEST results
inline constexpr int16_t HTERROR = int16_t(-2);
inline constexpr int16_t HTTRANSPARENT = int16_t(-1);
inline constexpr int16_t HTNOWHERE = int16_t(0);
inline constexpr int16_t HTCLIENT = int16_t(1);
inline constexpr int16_t HTCAPTION = int16_t(2);
inline constexpr int16_t HTSYSMENU = int16_t(3);
inline constexpr int16_t HTGROWBOX = int16_t(4);
inline constexpr int16_t HTMENU = int16_t(5);
inline constexpr int16_t HTHSCROLL = int16_t(6);
inline constexpr int16_t HTVSCROLL = int16_t(7);
inline constexpr int16_t HTMINBUTTON = int16_t(8);
inline constexpr int16_t HTMAXBUTTON = int16_t(9);
inline constexpr int16_t HTLEFT = int16_t(10);
inline constexpr int16_t HTRIGHT = int16_t(11);
inline constexpr int16_t HTTOP = int16_t(12);
inline constexpr int16_t HTTOPLEFT = int16_t(13);
inline constexpr int16_t HTTOPRIGHT = int16_t(14);
inline constexpr int16_t HTBOTTOM = int16_t(15);
inline constexpr int16_t HTBOTTOMLEFT = int16_t(16);
inline constexpr int16_t HTBOTTOMRIGHT = int16_t(17);
inline constexpr int16_t HTBORDER = int16_t(18);

// WM_SYSCOMMAND codes
inline constexpr WPARAM SC_SIZE = WPARAM(0xF000);
inline constexpr WPARAM SC_MOVE = WPARAM(0xF010);
inline constexpr WPARAM SC_MINIMIZE = WPARAM(0xF020);
inline constexpr WPARAM SC_MAXIMIZE = WPARAM(0xF030);
inline constexpr WPARAM SC_CLOSE = WPARAM(0xF060);
inline constexpr WPARAM SC_RESTORE = WPARAM(0xF120);

// WM_SYSCOMMAND codes of the menu loop, WM_ENTERIDLE's reason
inline constexpr WPARAM SC_MOUSEMENU = WPARAM(0xF090);
inline constexpr WPARAM SC_KEYMENU = WPARAM(0xF100);
inline constexpr WPARAM MSGF_MENU = WPARAM(2);

// Menu flags (AppendMenu, EnableMenuItem, GetMenuState, DeleteMenu)
inline constexpr UINT MF_BYCOMMAND = UINT(0x0000);
inline constexpr UINT MF_BYPOSITION = UINT(0x0400);
inline constexpr UINT MF_STRING = UINT(0x0000);
inline constexpr UINT MF_ENABLED = UINT(0x0000);
inline constexpr UINT MF_GRAYED = UINT(0x0001);
inline constexpr UINT MF_DISABLED = UINT(0x0002);
inline constexpr UINT MF_BITMAP = UINT(0x0004);
inline constexpr UINT MF_UNCHECKED = UINT(0x0000);
inline constexpr UINT MF_CHECKED = UINT(0x0008);
inline constexpr UINT MF_POPUP = UINT(0x0010);
inline constexpr UINT MF_MENUBARBREAK = UINT(0x0020);
inline constexpr UINT MF_MENUBREAK = UINT(0x0040);
inline constexpr UINT MF_HILITE = UINT(0x0080);
inline constexpr UINT MF_OWNERDRAW = UINT(0x0100);
inline constexpr UINT MF_SEPARATOR = UINT(0x0800);
inline constexpr UINT MF_SYSMENU = UINT(0x2000);
inline constexpr UINT MF_HELP = UINT(0x4000);
inline constexpr UINT MF_MOUSESELECT = UINT(0x8000);

// ---- Window styles ----
inline constexpr DWORD WS_OVERLAPPED = DWORD(0x00000000);
inline constexpr DWORD WS_POPUP = DWORD(0x80000000);
inline constexpr DWORD WS_CHILD = DWORD(0x40000000);
inline constexpr DWORD WS_MINIMIZE = DWORD(0x20000000);
inline constexpr DWORD WS_VISIBLE = DWORD(0x10000000);
inline constexpr DWORD WS_DISABLED = DWORD(0x08000000);
inline constexpr DWORD WS_CLIPSIBLINGS = DWORD(0x04000000);
inline constexpr DWORD WS_CLIPCHILDREN = DWORD(0x02000000);
inline constexpr DWORD WS_MAXIMIZE = DWORD(0x01000000);
inline constexpr DWORD WS_CAPTION = DWORD(0x00C00000);
inline constexpr DWORD WS_BORDER = DWORD(0x00800000);
inline constexpr DWORD WS_DLGFRAME = DWORD(0x00400000);
inline constexpr DWORD WS_VSCROLL = DWORD(0x00200000);
inline constexpr DWORD WS_HSCROLL = DWORD(0x00100000);
inline constexpr DWORD WS_SYSMENU = DWORD(0x00080000);
inline constexpr DWORD WS_THICKFRAME = DWORD(0x00040000);
inline constexpr DWORD WS_GROUP = DWORD(0x00020000);
inline constexpr DWORD WS_TABSTOP = DWORD(0x00010000);
inline constexpr DWORD WS_MINIMIZEBOX = DWORD(0x00020000);
inline constexpr DWORD WS_MAXIMIZEBOX = DWORD(0x00010000);
inline constexpr DWORD WS_OVERLAPPEDWINDOW = DWORD(0x00CF0000);
inline constexpr DWORD WS_POPUPWINDOW = DWORD(0x80880000);
inline constexpr DWORD WS_EX_DLGMODALFRAME = DWORD(0x00000001);
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = DWORD(0x00000004);
inline constexpr DWORD WS_EX_TOPMOST = DWORD(0x00000008);
inline constexpr DWORD WS_EX_ACCEPTFILES = DWORD(0x00000010);
inline constexpr DWORD WS_EX_TRANSPARENT = DWORD(0x00000020);
// Class styles
inline constexpr UINT CS_VREDRAW = UINT(0x0001);
inline constexpr UINT CS_HREDRAW = UINT(0x0002);
inline constexpr UINT CS_KEYCVTWINDOW = UINT(0x0004);
inline constexpr UINT CS_DBLCLKS = UINT(0x0008);
inline constexpr UINT CS_OWNDC = UINT(0x0020);
inline constexpr UINT CS_CLASSDC = UINT(0x0040);
inline constexpr UINT CS_PARENTDC = UINT(0x0080);
inline constexpr UINT CS_NOKEYCVTWINDOW = UINT(0x0100);
inline constexpr UINT CS_SAVEBITS = UINT(0x0800);
inline constexpr UINT CS_BYTEALIGNCLIENT = UINT(0x1000);
inline constexpr UINT CS_BYTEALIGNWINDOW = UINT(0x2000);
inline constexpr UINT CS_GLOBALCLASS = UINT(0x4000);

constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);

// ShowWindow commands
inline constexpr int16_t SW_HIDE = int16_t(0);
inline constexpr int16_t SW_SHOWNORMAL = int16_t(1);
inline constexpr int16_t SW_NORMAL = int16_t(1);
inline constexpr int16_t SW_SHOWMINIMIZED = int16_t(2);
inline constexpr int16_t SW_SHOWMAXIMIZED = int16_t(3);
inline constexpr int16_t SW_MAXIMIZE = int16_t(3);
inline constexpr int16_t SW_SHOWNOACTIVATE = int16_t(4);
inline constexpr int16_t SW_SHOW = int16_t(5);
inline constexpr int16_t SW_MINIMIZE = int16_t(6);
inline constexpr int16_t SW_SHOWMINNOACTIVE = int16_t(7);
inline constexpr int16_t SW_SHOWNA = int16_t(8);
inline constexpr int16_t SW_RESTORE = int16_t(9);

// SetWindowPos flags and insert-after values
inline constexpr UINT SWP_NOSIZE = UINT(0x0001);
inline constexpr UINT SWP_NOMOVE = UINT(0x0002);
inline constexpr UINT SWP_NOZORDER = UINT(0x0004);
inline constexpr UINT SWP_NOREDRAW = UINT(0x0008);
inline constexpr UINT SWP_NOACTIVATE = UINT(0x0010);
inline constexpr UINT SWP_FRAMECHANGED = UINT(0x0020);
inline constexpr UINT SWP_SHOWWINDOW = UINT(0x0040);
inline constexpr UINT SWP_HIDEWINDOW = UINT(0x0080);
inline constexpr UINT SWP_NOCOPYBITS = UINT(0x0100);
inline constexpr UINT SWP_NOOWNERZORDER = UINT(0x0200);
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFF;    // (HWND)-1
constexpr HWND HWND_NOTOPMOST = 0xFFFE;  // (HWND)-2
constexpr HWND HWND_BROADCAST = 0xFFFF;

// GetWindow relations
inline constexpr UINT GW_HWNDFIRST = UINT(0);
inline constexpr UINT GW_HWNDLAST = UINT(1);
inline constexpr UINT GW_HWNDNEXT = UINT(2);
inline constexpr UINT GW_HWNDPREV = UINT(3);
inline constexpr UINT GW_OWNER = UINT(4);
inline constexpr UINT GW_CHILD = UINT(5);
// Window words and longs
inline constexpr int16_t GWL_WNDPROC = int16_t(-4);
inline constexpr int16_t GWW_HINSTANCE = int16_t(-6);
inline constexpr int16_t GWW_HWNDPARENT = int16_t(-8);
inline constexpr int16_t GWW_ID = int16_t(-12);
inline constexpr int16_t GWL_STYLE = int16_t(-16);
inline constexpr int16_t GWL_EXSTYLE = int16_t(-20);
inline constexpr int16_t GCW_HBRBACKGROUND = int16_t(-10);
inline constexpr int16_t GCW_HCURSOR = int16_t(-12);
inline constexpr int16_t GCW_HICON = int16_t(-14);
inline constexpr int16_t GCL_WNDPROC = int16_t(-24);
inline constexpr int16_t GCW_STYLE = int16_t(-26);

// PeekMessage options
inline constexpr UINT PM_NOREMOVE = UINT(0x0000);
inline constexpr UINT PM_REMOVE = UINT(0x0001);
inline constexpr UINT PM_NOYIELD = UINT(0x0002);

// RedrawWindow is not in 3.0; InvalidateRect/UpdateWindow are used.

// ---- System metrics ----
inline constexpr int16_t SM_CXSCREEN = int16_t(0);
inline constexpr int16_t SM_CYSCREEN = int16_t(1);
inline constexpr int16_t SM_CXVSCROLL = int16_t(2);
inline constexpr int16_t SM_CYHSCROLL = int16_t(3);
inline constexpr int16_t SM_CYCAPTION = int16_t(4);
inline constexpr int16_t SM_CXBORDER = int16_t(5);
inline constexpr int16_t SM_CYBORDER = int16_t(6);
inline constexpr int16_t SM_CXDLGFRAME = int16_t(7);
inline constexpr int16_t SM_CYDLGFRAME = int16_t(8);
inline constexpr int16_t SM_CYVTHUMB = int16_t(9);
inline constexpr int16_t SM_CXHTHUMB = int16_t(10);
inline constexpr int16_t SM_CXICON = int16_t(11);
inline constexpr int16_t SM_CYICON = int16_t(12);
inline constexpr int16_t SM_CXCURSOR = int16_t(13);
inline constexpr int16_t SM_CYCURSOR = int16_t(14);
inline constexpr int16_t SM_CYMENU = int16_t(15);
inline constexpr int16_t SM_CXFULLSCREEN = int16_t(16);
inline constexpr int16_t SM_CYFULLSCREEN = int16_t(17);
inline constexpr int16_t SM_CYKANJIWINDOW = int16_t(18);
inline constexpr int16_t SM_MOUSEPRESENT = int16_t(19);
inline constexpr int16_t SM_CYVSCROLL = int16_t(20);
inline constexpr int16_t SM_CXHSCROLL = int16_t(21);
inline constexpr int16_t SM_DEBUG = int16_t(22);
inline constexpr int16_t SM_SWAPBUTTON = int16_t(23);
inline constexpr int16_t SM_RESERVED1 = int16_t(24);
inline constexpr int16_t SM_RESERVED2 = int16_t(25);
inline constexpr int16_t SM_RESERVED3 = int16_t(26);
inline constexpr int16_t SM_RESERVED4 = int16_t(27);
inline constexpr int16_t SM_CXMIN = int16_t(28);
inline constexpr int16_t SM_CYMIN = int16_t(29);
inline constexpr int16_t SM_CXSIZE = int16_t(30);
inline constexpr int16_t SM_CYSIZE = int16_t(31);
inline constexpr int16_t SM_CXFRAME = int16_t(32);
inline constexpr int16_t SM_CYFRAME = int16_t(33);
inline constexpr int16_t SM_CXMINTRACK = int16_t(34);
inline constexpr int16_t SM_CYMINTRACK = int16_t(35);
inline constexpr int16_t SM_CXDOUBLECLK = int16_t(36);
inline constexpr int16_t SM_CYDOUBLECLK = int16_t(37);
inline constexpr int16_t SM_CXICONSPACING = int16_t(38);
inline constexpr int16_t SM_CYICONSPACING = int16_t(39);
inline constexpr int16_t SM_MENUDROPALIGNMENT = int16_t(40);
inline constexpr int16_t SM_PENWINDOWS = int16_t(41);
inline constexpr int16_t SM_DBCSENABLED = int16_t(42);
inline constexpr int16_t SM_CMETRICS = int16_t(43);

// ---- System colours ----
inline constexpr int16_t COLOR_SCROLLBAR = int16_t(0);
inline constexpr int16_t COLOR_BACKGROUND = int16_t(1);
inline constexpr int16_t COLOR_ACTIVECAPTION = int16_t(2);
inline constexpr int16_t COLOR_INACTIVECAPTION = int16_t(3);
inline constexpr int16_t COLOR_MENU = int16_t(4);
inline constexpr int16_t COLOR_WINDOW = int16_t(5);
inline constexpr int16_t COLOR_WINDOWFRAME = int16_t(6);
inline constexpr int16_t COLOR_MENUTEXT = int16_t(7);
inline constexpr int16_t COLOR_WINDOWTEXT = int16_t(8);
inline constexpr int16_t COLOR_CAPTIONTEXT = int16_t(9);
inline constexpr int16_t COLOR_ACTIVEBORDER = int16_t(10);
inline constexpr int16_t COLOR_INACTIVEBORDER = int16_t(11);
inline constexpr int16_t COLOR_APPWORKSPACE = int16_t(12);
inline constexpr int16_t COLOR_HIGHLIGHT = int16_t(13);
inline constexpr int16_t COLOR_HIGHLIGHTTEXT = int16_t(14);
inline constexpr int16_t COLOR_BTNFACE = int16_t(15);
inline constexpr int16_t COLOR_BTNSHADOW = int16_t(16);
inline constexpr int16_t COLOR_GRAYTEXT = int16_t(17);
inline constexpr int16_t COLOR_BTNTEXT = int16_t(18);
inline constexpr int16_t COLOR_INACTIVECAPTIONTEXT = int16_t(19);
inline constexpr int16_t COLOR_BTNHIGHLIGHT = int16_t(20);
inline constexpr int16_t COLOR_ENDCOLORS = int16_t(20);

// ---- Virtual keys ----
inline constexpr WPARAM VK_LBUTTON = WPARAM(0x01);
inline constexpr WPARAM VK_RBUTTON = WPARAM(0x02);
inline constexpr WPARAM VK_CANCEL = WPARAM(0x03);
inline constexpr WPARAM VK_MBUTTON = WPARAM(0x04);
inline constexpr WPARAM VK_BACK = WPARAM(0x08);
inline constexpr WPARAM VK_TAB = WPARAM(0x09);
inline constexpr WPARAM VK_CLEAR = WPARAM(0x0C);
inline constexpr WPARAM VK_RETURN = WPARAM(0x0D);
inline constexpr WPARAM VK_SHIFT = WPARAM(0x10);
inline constexpr WPARAM VK_CONTROL = WPARAM(0x11);
inline constexpr WPARAM VK_MENU = WPARAM(0x12);
inline constexpr WPARAM VK_PAUSE = WPARAM(0x13);
inline constexpr WPARAM VK_CAPITAL = WPARAM(0x14);
inline constexpr WPARAM VK_ESCAPE = WPARAM(0x1B);
inline constexpr WPARAM VK_SPACE = WPARAM(0x20);
inline constexpr WPARAM VK_PRIOR = WPARAM(0x21);
inline constexpr WPARAM VK_NEXT = WPARAM(0x22);
inline constexpr WPARAM VK_END = WPARAM(0x23);
inline constexpr WPARAM VK_HOME = WPARAM(0x24);
inline constexpr WPARAM VK_LEFT = WPARAM(0x25);
inline constexpr WPARAM VK_UP = WPARAM(0x26);
inline constexpr WPARAM VK_RIGHT = WPARAM(0x27);
inline constexpr WPARAM VK_DOWN = WPARAM(0x28);
inline constexpr WPARAM VK_SELECT = WPARAM(0x29);
inline constexpr WPARAM VK_PRINT = WPARAM(0x2A);
inline constexpr WPARAM VK_EXECUTE = WPARAM(0x2B);
inline constexpr WPARAM VK_SNAPSHOT = WPARAM(0x2C);
inline constexpr WPARAM VK_INSERT = WPARAM(0x2D);
inline constexpr WPARAM VK_DELETE = WPARAM(0x2E);
inline constexpr WPARAM VK_HELP = WPARAM(0x2F);
inline constexpr WPARAM VK_NUMPAD0 = WPARAM(0x60);
inline constexpr WPARAM VK_MULTIPLY = WPARAM(0x6A);
inline constexpr WPARAM VK_ADD = WPARAM(0x6B);
inline constexpr WPARAM VK_SEPARATOR = WPARAM(0x6C);
inline constexpr WPARAM VK_SUBTRACT = WPARAM(0x6D);
inline constexpr WPARAM VK_DECIMAL = WPARAM(0x6E);
inline constexpr WPARAM VK_DIVIDE = WPARAM(0x6F);
inline constexpr WPARAM VK_F1 = WPARAM(0x70);
inline constexpr WPARAM VK_F4 = WPARAM(0x73);
inline constexpr WPARAM VK_F10 = WPARAM(0x79);
inline constexpr WPARAM VK_F12 = WPARAM(0x7B);
inline constexpr WPARAM VK_NUMLOCK = WPARAM(0x90);
inline constexpr WPARAM VK_SCROLL = WPARAM(0x91);

// ---- Cursors and icons (resource ids of the system's) ----
inline LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline LPCSTR IDC_SIZE = MAKEINTRESOURCE(32640);
inline LPCSTR IDC_ICON = MAKEINTRESOURCE(32641);
inline LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

// MessageBox styles and results
inline constexpr UINT MB_OK = UINT(0x0000);
inline constexpr UINT MB_OKCANCEL = UINT(0x0001);
inline constexpr UINT MB_ABORTRETRYIGNORE = UINT(0x0002);
inline constexpr UINT MB_YESNOCANCEL = UINT(0x0003);
inline constexpr UINT MB_YESNO = UINT(0x0004);
inline constexpr UINT MB_RETRYCANCEL = UINT(0x0005);
inline constexpr UINT MB_ICONHAND = UINT(0x0010);
inline constexpr UINT MB_ICONSTOP = UINT(0x0010);
inline constexpr UINT MB_ICONQUESTION = UINT(0x0020);
inline constexpr UINT MB_ICONEXCLAMATION = UINT(0x0030);
inline constexpr UINT MB_ICONINFORMATION = UINT(0x0040);
inline constexpr UINT MB_ICONASTERISK = UINT(0x0040);
inline constexpr UINT MB_DEFBUTTON1 = UINT(0x0000);
inline constexpr UINT MB_DEFBUTTON2 = UINT(0x0100);
inline constexpr UINT MB_DEFBUTTON3 = UINT(0x0200);
inline constexpr UINT MB_APPLMODAL = UINT(0x0000);
inline constexpr UINT MB_SYSTEMMODAL = UINT(0x1000);
inline constexpr UINT MB_TASKMODAL = UINT(0x2000);
inline constexpr UINT MB_NOFOCUS = UINT(0x8000);
inline constexpr UINT MB_TYPEMASK = UINT(0x000F);
inline constexpr UINT MB_ICONMASK = UINT(0x00F0);
inline constexpr UINT MB_DEFMASK = UINT(0x0F00);
inline constexpr UINT MB_MODEMASK = UINT(0x3000);
inline constexpr int16_t IDOK = int16_t(1);
inline constexpr int16_t IDCANCEL = int16_t(2);
inline constexpr int16_t IDABORT = int16_t(3);
inline constexpr int16_t IDRETRY = int16_t(4);
inline constexpr int16_t IDIGNORE = int16_t(5);
inline constexpr int16_t IDYES = int16_t(6);
inline constexpr int16_t IDNO = int16_t(7);

// ---- GDI constants ----
// Stock objects
inline constexpr int16_t WHITE_BRUSH = int16_t(0);
inline constexpr int16_t LTGRAY_BRUSH = int16_t(1);
inline constexpr int16_t GRAY_BRUSH = int16_t(2);
inline constexpr int16_t DKGRAY_BRUSH = int16_t(3);
inline constexpr int16_t BLACK_BRUSH = int16_t(4);
inline constexpr int16_t NULL_BRUSH = int16_t(5);
inline constexpr int16_t HOLLOW_BRUSH = int16_t(5);
inline constexpr int16_t WHITE_PEN = int16_t(6);
inline constexpr int16_t BLACK_PEN = int16_t(7);
inline constexpr int16_t NULL_PEN = int16_t(8);
inline constexpr int16_t OEM_FIXED_FONT = int16_t(10);
inline constexpr int16_t ANSI_FIXED_FONT = int16_t(11);
inline constexpr int16_t ANSI_VAR_FONT = int16_t(12);
inline constexpr int16_t SYSTEM_FONT = int16_t(13);
inline constexpr int16_t DEVICE_DEFAULT_FONT = int16_t(14);
inline constexpr int16_t DEFAULT_PALETTE = int16_t(15);
inline constexpr int16_t SYSTEM_FIXED_FONT = int16_t(16);
// Pen styles
inline constexpr UINT PS_SOLID = UINT(0);
inline constexpr UINT PS_DASH = UINT(1);
inline constexpr UINT PS_DOT = UINT(2);
inline constexpr UINT PS_DASHDOT = UINT(3);
inline constexpr UINT PS_DASHDOTDOT = UINT(4);
inline constexpr UINT PS_NULL = UINT(5);
inline constexpr UINT PS_INSIDEFRAME = UINT(6);
// Brush styles and hatches
inline constexpr UINT BS_SOLID = UINT(0);
inline constexpr UINT BS_NULL = UINT(1);
inline constexpr UINT BS_HOLLOW = UINT(1);
inline constexpr UINT BS_HATCHED = UINT(2);
inline constexpr UINT BS_PATTERN = UINT(3);
inline constexpr int16_t HS_HORIZONTAL = int16_t(0);
inline constexpr int16_t HS_VERTICAL = int16_t(1);
inline constexpr int16_t HS_FDIAGONAL = int16_t(2);
inline constexpr int16_t HS_BDIAGONAL = int16_t(3);
inline constexpr int16_t HS_CROSS = int16_t(4);
inline constexpr int16_t HS_DIAGCROSS = int16_t(5);
// Background modes
inline constexpr int16_t TRANSPARENT = int16_t(1);
inline constexpr int16_t OPAQUE = int16_t(2);
// Binary raster operations (SetROP2)
inline constexpr int16_t R2_BLACK = int16_t(1);
inline constexpr int16_t R2_NOTMERGEPEN = int16_t(2);
inline constexpr int16_t R2_MASKNOTPEN = int16_t(3);
inline constexpr int16_t R2_NOTCOPYPEN = int16_t(4);
inline constexpr int16_t R2_MASKPENNOT = int16_t(5);
inline constexpr int16_t R2_NOT = int16_t(6);
inline constexpr int16_t R2_XORPEN = int16_t(7);
inline constexpr int16_t R2_NOTMASKPEN = int16_t(8);
inline constexpr int16_t R2_MASKPEN = int16_t(9);
inline constexpr int16_t R2_NOTXORPEN = int16_t(10);
inline constexpr int16_t R2_NOP = int16_t(11);
inline constexpr int16_t R2_MERGENOTPEN = int16_t(12);
inline constexpr int16_t R2_COPYPEN = int16_t(13);
inline constexpr int16_t R2_MERGEPENNOT = int16_t(14);
inline constexpr int16_t R2_MERGEPEN = int16_t(15);
inline constexpr int16_t R2_WHITE = int16_t(16);
// Ternary raster operations (BitBlt, PatBlt)
inline constexpr DWORD SRCCOPY = DWORD(0x00CC0020);
inline constexpr DWORD SRCPAINT = DWORD(0x00EE0086);
inline constexpr DWORD SRCAND = DWORD(0x008800C6);
inline constexpr DWORD SRCINVERT = DWORD(0x00660046);
inline constexpr DWORD SRCERASE = DWORD(0x00440328);
inline constexpr DWORD NOTSRCCOPY = DWORD(0x00330008);
inline constexpr DWORD NOTSRCERASE = DWORD(0x001100A6);
inline constexpr DWORD MERGECOPY = DWORD(0x00C000CA);
inline constexpr DWORD MERGEPAINT = DWORD(0x00BB0226);
inline constexpr DWORD PATCOPY = DWORD(0x00F00021);
inline constexpr DWORD PATPAINT = DWORD(0x00FB0A09);
inline constexpr DWORD PATINVERT = DWORD(0x005A0049);
inline constexpr DWORD DSTINVERT = DWORD(0x00550009);
inline constexpr DWORD BLACKNESS = DWORD(0x00000042);
inline constexpr DWORD WHITENESS = DWORD(0x00FF0062);
// Region results and CombineRgn modes
inline constexpr int16_t RGN_ERROR = int16_t(0);
inline constexpr int16_t ERROR = int16_t(0);
inline constexpr int16_t NULLREGION = int16_t(1);
inline constexpr int16_t SIMPLEREGION = int16_t(2);
inline constexpr int16_t COMPLEXREGION = int16_t(3);
inline constexpr int16_t RGN_AND = int16_t(1);
inline constexpr int16_t RGN_OR = int16_t(2);
inline constexpr int16_t RGN_XOR = int16_t(3);
inline constexpr int16_t RGN_DIFF = int16_t(4);
inline constexpr int16_t RGN_COPY = int16_t(5);
// Mapping modes (only MM_TEXT draws; the others are stored and reported)
inline constexpr int16_t MM_TEXT = int16_t(1);
inline constexpr int16_t MM_LOMETRIC = int16_t(2);
inline constexpr int16_t MM_HIMETRIC = int16_t(3);
inline constexpr int16_t MM_LOENGLISH = int16_t(4);
inline constexpr int16_t MM_HIENGLISH = int16_t(5);
inline constexpr int16_t MM_TWIPS = int16_t(6);
inline constexpr int16_t MM_ISOTROPIC = int16_t(7);
inline constexpr int16_t MM_ANISOTROPIC = int16_t(8);
// Text alignment
inline constexpr UINT TA_NOUPDATECP = UINT(0);
inline constexpr UINT TA_UPDATECP = UINT(1);
inline constexpr UINT TA_LEFT = UINT(0);
inline constexpr UINT TA_RIGHT = UINT(2);
inline constexpr UINT TA_CENTER = UINT(6);
inline constexpr UINT TA_TOP = UINT(0);
inline constexpr UINT TA_BOTTOM = UINT(8);
inline constexpr UINT TA_BASELINE = UINT(24);
// ExtTextOut options
inline constexpr UINT ETO_GRAYED = UINT(1);
inline constexpr UINT ETO_OPAQUE = UINT(2);
inline constexpr UINT ETO_CLIPPED = UINT(4);
// DrawText formats
inline constexpr UINT DT_TOP = UINT(0x0000);
inline constexpr UINT DT_LEFT = UINT(0x0000);
inline constexpr UINT DT_CENTER = UINT(0x0001);
inline constexpr UINT DT_RIGHT = UINT(0x0002);
inline constexpr UINT DT_VCENTER = UINT(0x0004);
inline constexpr UINT DT_BOTTOM = UINT(0x0008);
inline constexpr UINT DT_WORDBREAK = UINT(0x0010);
inline constexpr UINT DT_SINGLELINE = UINT(0x0020);
inline constexpr UINT DT_EXPANDTABS = UINT(0x0040);
inline constexpr UINT DT_NOCLIP = UINT(0x0100);
inline constexpr UINT DT_CALCRECT = UINT(0x0400);
inline constexpr UINT DT_NOPREFIX = UINT(0x0800);
// Font weights, character sets, pitches, families, qualities
inline constexpr int16_t FW_DONTCARE = int16_t(0);
inline constexpr int16_t FW_THIN = int16_t(100);
inline constexpr int16_t FW_LIGHT = int16_t(300);
inline constexpr int16_t FW_NORMAL = int16_t(400);
inline constexpr int16_t FW_MEDIUM = int16_t(500);
inline constexpr int16_t FW_SEMIBOLD = int16_t(600);
inline constexpr int16_t FW_BOLD = int16_t(700);
inline constexpr int16_t FW_HEAVY = int16_t(900);
inline constexpr BYTE ANSI_CHARSET = BYTE(0);
inline constexpr BYTE DEFAULT_CHARSET = BYTE(1);
inline constexpr BYTE SYMBOL_CHARSET = BYTE(2);
inline constexpr BYTE OEM_CHARSET = BYTE(255);
inline constexpr BYTE DEFAULT_PITCH = BYTE(0);
inline constexpr BYTE FIXED_PITCH = BYTE(1);
inline constexpr BYTE VARIABLE_PITCH = BYTE(2);
inline constexpr BYTE FF_DONTCARE = BYTE(0x00);
inline constexpr BYTE FF_ROMAN = BYTE(0x10);
inline constexpr BYTE FF_SWISS = BYTE(0x20);
inline constexpr BYTE FF_MODERN = BYTE(0x30);
inline constexpr BYTE FF_SCRIPT = BYTE(0x40);
inline constexpr BYTE FF_DECORATIVE = BYTE(0x50);
inline constexpr BYTE DEFAULT_QUALITY = BYTE(0);
inline constexpr BYTE DRAFT_QUALITY = BYTE(1);
inline constexpr BYTE PROOF_QUALITY = BYTE(2);
// TEXTMETRIC tmPitchAndFamily bit: set for a variable-pitch font (sic)
inline constexpr BYTE TMPF_FIXED_PITCH = BYTE(0x01);
// GetDeviceCaps indexes
inline constexpr int16_t DRIVERVERSION = int16_t(0);
inline constexpr int16_t TECHNOLOGY = int16_t(2);
inline constexpr int16_t HORZSIZE = int16_t(4);
inline constexpr int16_t VERTSIZE = int16_t(6);
inline constexpr int16_t HORZRES = int16_t(8);
inline constexpr int16_t VERTRES = int16_t(10);
inline constexpr int16_t BITSPIXEL = int16_t(12);
inline constexpr int16_t PLANES = int16_t(14);
inline constexpr int16_t NUMBRUSHES = int16_t(16);
inline constexpr int16_t NUMPENS = int16_t(18);
inline constexpr int16_t NUMFONTS = int16_t(22);
inline constexpr int16_t NUMCOLORS = int16_t(24);
inline constexpr int16_t ASPECTX = int16_t(40);
inline constexpr int16_t ASPECTY = int16_t(42);
inline constexpr int16_t ASPECTXY = int16_t(44);
inline constexpr int16_t LOGPIXELSX = int16_t(88);
inline constexpr int16_t LOGPIXELSY = int16_t(90);
inline constexpr int16_t RASTERCAPS = int16_t(38);
inline constexpr int16_t SIZEPALETTE = int16_t(104);
inline constexpr int16_t NUMRESERVED = int16_t(106);
inline constexpr int16_t COLORRES = int16_t(108);
inline constexpr int16_t DT_PLOTTER = int16_t(0);
inline constexpr int16_t DT_RASDISPLAY = int16_t(1);
inline constexpr int16_t DT_RASPRINTER = int16_t(2);
inline constexpr int16_t RC_BITBLT = int16_t(0x0001);
inline constexpr int16_t RC_BITMAP64 = int16_t(0x0008);
inline constexpr int16_t RC_PALETTE = int16_t(0x0100);
inline constexpr int16_t RC_STRETCHBLT = int16_t(0x0800);
inline constexpr int16_t RC_BANDING = int16_t(0x0002);
inline constexpr int16_t RC_SCALING = int16_t(0x0004);
inline constexpr int16_t RC_BIGFONT = int16_t(0x0400);
inline constexpr int16_t RC_DI_BITMAP = int16_t(0x0080);
inline constexpr int16_t RC_DIBTODEV = int16_t(0x0200);
// SelectPalette/RealizePalette error value
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
// GetObject kinds are implied by the handle; OBJ_ kinds for host counters:
inline constexpr int16_t OBJ_PEN = int16_t(1);
inline constexpr int16_t OBJ_BRUSH = int16_t(2);
inline constexpr int16_t OBJ_DC = int16_t(3);
inline constexpr int16_t OBJ_PAL = int16_t(5);
inline constexpr int16_t OBJ_FONT = int16_t(6);
inline constexpr int16_t OBJ_BITMAP = int16_t(7);
inline constexpr int16_t OBJ_REGION = int16_t(8);
inline constexpr int16_t OBJ_MEMDC = int16_t(10);
// Clipboard formats; registered formats are 0xC000 and above
inline constexpr UINT CF_TEXT = UINT(1);
inline constexpr UINT CF_BITMAP = UINT(2);
inline constexpr UINT CF_METAFILEPICT = UINT(3);
inline constexpr UINT CF_OEMTEXT = UINT(7);
inline constexpr UINT CF_DIB = UINT(8);
inline constexpr UINT CF_PALETTE = UINT(9);
inline constexpr UINT CF_PRIVATEFIRST = UINT(0x0200);

// Global memory (GlobalAlloc flags and GlobalFlags results)
inline constexpr UINT GMEM_FIXED = UINT(0x0000);
inline constexpr UINT GMEM_MOVEABLE = UINT(0x0002);
inline constexpr UINT GMEM_NOCOMPACT = UINT(0x0010);
inline constexpr UINT GMEM_NODISCARD = UINT(0x0020);
inline constexpr UINT GMEM_ZEROINIT = UINT(0x0040);
inline constexpr UINT GMEM_MODIFY = UINT(0x0080);
inline constexpr UINT GMEM_DISCARDABLE = UINT(0x0100);
inline constexpr UINT GMEM_NOT_BANKED = UINT(0x1000);
inline constexpr UINT GMEM_SHARE = UINT(0x2000);
inline constexpr UINT GMEM_DDESHARE = UINT(0x2000);
inline constexpr UINT GMEM_NOTIFY = UINT(0x4000);
inline constexpr UINT GMEM_DISCARDED = UINT(0x4000);
inline constexpr UINT GMEM_LOCKCOUNT = UINT(0x00FF);
inline constexpr UINT GHND = UINT(GMEM_MOVEABLE | GMEM_ZEROINIT);
inline constexpr UINT GPTR = UINT(GMEM_FIXED | GMEM_ZEROINIT);

// Resource types
inline LPCSTR RT_CURSOR = MAKEINTRESOURCE(1);
inline LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline LPCSTR RT_ICON = MAKEINTRESOURCE(3);
inline LPCSTR RT_MENU = MAKEINTRESOURCE(4);
inline LPCSTR RT_DIALOG = MAKEINTRESOURCE(5);
inline LPCSTR RT_STRING = MAKEINTRESOURCE(6);
inline LPCSTR RT_RCDATA = MAKEINTRESOURCE(10);
inline LPCSTR RT_GROUP_ICON = MAKEINTRESOURCE(14);
// DIB compressions, CreateDIBitmap's initialisation, colour-table kinds
inline constexpr DWORD BI_RGB = DWORD(0);
inline constexpr DWORD BI_RLE8 = DWORD(1);
inline constexpr DWORD BI_RLE4 = DWORD(2);
inline constexpr DWORD CBM_INIT = DWORD(4);
inline constexpr UINT DIB_RGB_COLORS = UINT(0);
inline constexpr UINT DIB_PAL_COLORS = UINT(1);

// ============================================================ KERNEL
// Global memory: blocks known by 16-bit handles.  A block does not move
// while it exists; the largest is 16 MB less 64 KB, as in enhanced mode.
// A stale or foreign handle fails: GlobalLock gives null, GlobalSize 0,
// GlobalFree gives the handle back, GlobalUnlock FALSE.  A moveable block
// of 0 bytes is allocated discarded (GlobalLock gives null).
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Resizes a block (GMEM_MODIFY changes only its flags); a locked block
// does not grow.  0 on failure, the block then stays as it was.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
void *GlobalLock(HGLOBAL h);
// FALSE once the lock count is back at 0 (and for a bad handle).
BOOL GlobalUnlock(HGLOBAL h);
// 0 on success; a locked block, one the clipboard holds and a bad handle
// are refused with the handle itself.
HGLOBAL GlobalFree(HGLOBAL h);
DWORD GlobalSize(HGLOBAL h);
// The lock count in the low byte, GMEM_DISCARDABLE and GMEM_DISCARDED.
UINT GlobalFlags(HGLOBAL h);

// Resources of a program (registered with host::add_resources, see
// win/host.h).  Names are integer ids (MAKEINTRESOURCE, or "#123") or names
// compared without case.  FindResource gives the resource's handle, 0 when
// the instance has none of that name and type; LoadResource a global block
// holding its bytes (loaded once, counted per LoadResource); FreeResource
// gives 0 when it released one use, nonzero for a bad handle.
HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE inst, HRSRC res);
void *LockResource(HGLOBAL h);
BOOL UnlockResource(HGLOBAL h);
BOOL FreeResource(HGLOBAL h);
DWORD SizeofResource(HINSTANCE inst, HRSRC res);

DWORD GetTickCount();
DWORD GetCurrentTime();
// The profile (WIN.INI), stored by the runtime's profile functions.
int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int16_t size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t def);
// Libraries.  The one library the layer knows is the driver of its built-in
// printer, "PDF.DRV" (see the printer below); every other name fails with
// 2 (file not found).  Handles below 32 are the loader's error codes.
HINSTANCE LoadLibrary(LPCSTR name);
void FreeLibrary(HINSTANCE lib);

// ============================================================ USER
// Classes
ATOM RegisterClass(const WNDCLASS *wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE inst);
BOOL GetClassInfo(HINSTANCE inst, LPCSTR className, WNDCLASS *out);
int16_t GetClassName(HWND hwnd, LPSTR buf, int16_t size);
WORD GetClassWord(HWND hwnd, int16_t index);
LONG GetClassLong(HWND hwnd, int16_t index);
WORD SetClassWord(HWND hwnd, int16_t index, WORD value);

// Windows
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width,
                  int16_t height, HWND parent, HMENU menu, HINSTANCE inst, void *param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                    int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE inst, void *param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int16_t cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags);
void BringWindowToTop(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
void GetWindowRect(HWND hwnd, RECT *r);
void GetClientRect(HWND hwnd, RECT *r);
void ClientToScreen(HWND hwnd, POINT *pt);
void ScreenToClient(HWND hwnd, POINT *pt);
void AdjustWindowRect(RECT *r, DWORD style, BOOL menu);
void AdjustWindowRectEx(RECT *r, DWORD style, BOOL menu, DWORD exStyle);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT rel);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
void SetWindowText(HWND hwnd, LPCSTR text);
int16_t GetWindowText(HWND hwnd, LPSTR buf, int16_t size);
int16_t GetWindowTextLength(HWND hwnd);
WORD GetWindowWord(HWND hwnd, int16_t index);
WORD SetWindowWord(HWND hwnd, int16_t index, WORD value);
LONG GetWindowLong(HWND hwnd, int16_t index);
LONG SetWindowLong(HWND hwnd, int16_t index, LONG value);
// The window procedure as a 32-bit value for Get/SetWindowLong(GWL_WNDPROC):
// a handle of the layer's procedure table, not an address.
WNDPROC WndProcFromLong(LONG value);
LONG WndProcToLong(WNDPROC proc);
// Far pointers in a 32-bit lParam (WM_CREATE, WM_GETMINMAXINFO,
// WM_WINDOWPOSCHANGING, WM_GETTEXT, ...): the layer registers the pointer
// and passes a 32-bit token; LParamToPtr gives the pointer back, or null
// for a token that is no pointer or that 4096 later registrations expired.
LPARAM PtrToLParam(const void *p);
void *LParamToPtr(LPARAM lParam);
template <class T>
T *LParamTo(LPARAM lParam) {
    return static_cast<T *>(LParamToPtr(lParam));
}
inline SEGPTR FarPtr(const void *p) { return SEGPTR(PtrToLParam(p)); }
int16_t GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int16_t id);
BOOL LockWindowUpdate(HWND hwnd);

// Activation, focus, capture
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
BOOL FlashWindow(HWND hwnd, BOOL invert);

// Messages
BOOL GetMessage(MSG *msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT remove);
void WaitMessage();
BOOL TranslateMessage(const MSG *msg);
LONG DispatchMessage(const MSG *msg);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();
UINT RegisterWindowMessage(LPCSTR name);

// Painting
BOOL InvalidateRect(HWND hwnd, const RECT *r, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT *r);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT *r, BOOL erase);
void UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT *ps);

// Timers
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// Caret
void CreateCaret(HWND hwnd, HBITMAP bitmap, int16_t width, int16_t height);
void DestroyCaret();
void HideCaret(HWND hwnd);
void ShowCaret(HWND hwnd);
void SetCaretPos(int16_t x, int16_t y);
void GetCaretPos(POINT *pt);
UINT GetCaretBlinkTime();
void SetCaretBlinkTime(UINT ms);

// Cursors and icons
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int16_t ShowCursor(BOOL show);
void GetCursorPos(POINT *pt);
void SetCursorPos(int16_t x, int16_t y);
// LoadIcon(0, IDI_x) gives the system's icons; with an instance, the
// program's RT_ICON resource as a 32x32 icon (loaded once: the same handle
// each time, not to be destroyed).  DrawIcon draws it through its mask.
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
BOOL DrawIcon(HDC hdc, int16_t x, int16_t y, HICON icon);

// Menus.  A menu bar (CreateMenu) shows under a top-level window's caption
// (SetMenu, or CreateWindow's menu): the client shrinks by SM_CYMENU.  Its
// pop-ups (CreatePopupMenu, appended with MF_POPUP) open when the bar is
// clicked, or with Alt, F10, Alt+letter; the loop that tracks the mouse
// and the keys sends WM_INITMENU first, WM_INITMENUPOPUP before each pop-up
// opens, WM_ENTERIDLE when it waits, and posts WM_COMMAND(id) after it
// ended.  Grayed and disabled items cannot be chosen.  Items are addressed
// by command (searched through the pop-ups too) or by position; a bad
// menu, id or position fails: FALSE, 0, or -1 where Windows says so.
// DestroyMenu destroys the pop-ups in the menu too; destroying a window
// destroys its menu bar.  Only text items and separators exist (MF_BITMAP
// and MF_OWNERDRAW fail); the bar is one line.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_GRAYED, MF_DISABLED or MF_ENABLED), -1 for no item.
int16_t EnableMenuItem(HMENU menu, UINT id, UINT flags);
int16_t GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int16_t position);
HMENU GetSubMenu(HMENU menu, int16_t position);
int16_t GetMenuString(HMENU menu, UINT id, LPSTR buf, int16_t size, UINT flags);
// The item's MF_ flags (a pop-up: its item count in the high byte), -1.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
void DrawMenuBar(HWND hwnd);

// Clipboard.  One window has it open at a time (OpenClipboard(0) opens it
// for no window).  SetClipboardData hands the block to the clipboard, which
// frees it at the next EmptyClipboard; a text block (CF_TEXT, CF_OEMTEXT,
// registered formats) must end with a zero within its 64 KB, else it is
// refused with 0.  A null handle promises the data: the owner gets
// WM_RENDERFORMAT when it is asked for.  Under X11 the program that set the
// clipboard owns the CLIPBOARD selection: CF_TEXT goes to the other
// programs as UTF-8 (or Latin-1) with LF line ends, a registered format as
// its bytes under the target "KALMIC_CF_<name>"; text another program owns
// comes back as Windows-1252 ('?' for what 1252 lacks) with CR LF, within
// about half a second, or GetClipboardData gives 0.  The handle
// GetClipboardData gives stays the clipboard's: lock it, never free it.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int16_t CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
// Shares its table with RegisterWindowMessage, as on Windows.
UINT RegisterClipboardFormat(LPCSTR name);
int16_t GetClipboardFormatName(UINT format, LPSTR buf, int16_t size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// Keyboard state
int16_t GetKeyState(int16_t vk);
int16_t GetAsyncKeyState(int16_t vk);

// Scroll bars.  Only SB_CTL (a window of the "SCROLLBAR" class) is served:
// the layer draws no frame scroll bars, so SB_HORZ and SB_VERT change
// nothing and read 0.  A position is kept inside the range (a reversed
// range counts from its smaller end).  SetScrollPos returns the old
// position and, with redraw, paints the bar before it returns.  A held
// arrow or page area repeats its code after 400 ms, then every 50 ms.
int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw);
int16_t GetScrollPos(HWND hwnd, int16_t bar);
void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int16_t bar, int16_t *minPos, int16_t *maxPos);
void ShowScrollBar(HWND hwnd, int16_t bar, BOOL show);

// Message boxes: a modal window of the layer with the caption, an icon,
// the word-wrapped text and the buttons of the style.  Enter presses the
// button with the focus (the default one at first), Escape answers
// IDCANCEL where there is a Cancel button and IDOK in a box with OK alone,
// the underlined letters answer their buttons.  MB_TASKMODAL (and
// MB_SYSTEMMODAL) disables every enabled top-level window while the box is
// up; otherwise the owner is disabled.  A WM_QUIT ends the box (result 0)
// and is posted again.  A box that can get no answer any more returns 0 at
// once with a line on standard error; see win/host.h for scripted answers.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// System
int16_t GetSystemMetrics(int16_t index);
COLORREF GetSysColor(int16_t index);
UINT GetDoubleClickTime();
void MessageBeep(UINT type);

// Rectangles
void SetRect(RECT *r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetRectEmpty(RECT *r);
void CopyRect(RECT *dst, const RECT *src);
void InflateRect(RECT *r, int16_t dx, int16_t dy);
void OffsetRect(RECT *r, int16_t dx, int16_t dy);
BOOL IntersectRect(RECT *dst, const RECT *a, const RECT *b);
BOOL UnionRect(RECT *dst, const RECT *a, const RECT *b);
BOOL IsRectEmpty(const RECT *r);
BOOL EqualRect(const RECT *a, const RECT *b);
BOOL PtInRect(const RECT *r, POINT pt);

// Painting helpers of USER that draw with GDI
int16_t FillRect(HDC hdc, const RECT *r, HBRUSH brush);
int16_t FrameRect(HDC hdc, const RECT *r, HBRUSH brush);
void InvertRect(HDC hdc, const RECT *r);
int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT *r, UINT format);

// Device contexts of windows
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int16_t ReleaseDC(HWND hwnd, HDC hdc);

// ============================================================ GDI
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int16_t SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int16_t saved);
int16_t GetDeviceCaps(HDC hdc, int16_t index);

HGDIOBJ GetStockObject(int16_t index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int16_t GetObject(HGDIOBJ obj, int16_t size, void *out);
BOOL UnrealizeObject(HGDIOBJ obj);

HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN *lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int16_t hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH *lb);
HBITMAP CreateBitmap(int16_t width, int16_t height, UINT planes, UINT bitsPerPixel, const void *bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int16_t width, int16_t height);
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void *bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void *bits);
// Packed DIBs of 1, 4, 8 or 24 bits per pixel, bottom-up, BI_RGB.  A header
// that is not such a DIB, or one that claims more than the block behind it
// holds (a global block or a locked resource), fails: 0.
// LoadBitmap makes a bitmap of the program's RT_BITMAP resource.
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage);
// Draws the DIB's rectangle (xSrc, ySrc counted from its bottom-left corner)
// at (x, y); bits holds the scan lines startScan .. startScan + scans - 1.
// The number of scan lines drawn from, 0 on failure.
int16_t SetDIBitsToDevice(HDC hdc, int16_t x, int16_t y, int16_t cx, int16_t cy, int16_t xSrc, int16_t ySrc,
                          UINT startScan, UINT scans, const void *bits, const BITMAPINFO *info, UINT usage);
int16_t SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scans, const void *bits, const BITMAPINFO *info,
                  UINT usage);

// Colours and modes
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int16_t SetBkMode(HDC hdc, int16_t mode);
int16_t GetBkMode(HDC hdc);
int16_t SetROP2(HDC hdc, int16_t mode);
int16_t GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int16_t SetMapMode(HDC hdc, int16_t mode);
int16_t GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int16_t x, int16_t y);
DWORD GetWindowOrg(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int16_t x, int16_t y);
DWORD GetViewportOrg(HDC hdc);
BOOL DPtoLP(HDC hdc, POINT *pts, int16_t count);
BOOL LPtoDP(HDC hdc, POINT *pts, int16_t count);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// Drawing
DWORD MoveTo(HDC hdc, int16_t x, int16_t y);
DWORD GetCurrentPosition(HDC hdc);
BOOL LineTo(HDC hdc, int16_t x, int16_t y);
BOOL Polyline(HDC hdc, const POINT *pts, int16_t count);
BOOL Polygon(HDC hdc, const POINT *pts, int16_t count);
BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL Ellipse(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL RoundRect(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t cornerW,
               int16_t cornerH);
COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color);
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y);
BOOL PatBlt(HDC hdc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);
BOOL BitBlt(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height, HDC src, int16_t sx, int16_t sy,
            DWORD rop);
BOOL StretchBlt(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height, HDC src, int16_t sx, int16_t sy,
                int16_t sw, int16_t sh, DWORD rop);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// Regions and clipping
HRGN CreateRectRgn(int16_t left, int16_t top, int16_t right, int16_t bottom);
HRGN CreateRectRgnIndirect(const RECT *r);
void SetRectRgn(HRGN rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t CombineRgn(HRGN dst, HRGN a, HRGN b, int16_t mode);
int16_t OffsetRgn(HRGN rgn, int16_t dx, int16_t dy);
int16_t GetRgnBox(HRGN rgn, RECT *r);
BOOL PtInRegion(HRGN rgn, int16_t x, int16_t y);
BOOL RectInRegion(HRGN rgn, const RECT *r);
BOOL EqualRgn(HRGN a, HRGN b);
int16_t SelectClipRgn(HDC hdc, HRGN rgn);
int16_t GetClipBox(HDC hdc, RECT *r);
int16_t IntersectClipRect(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t ExcludeClipRect(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL PtVisible(HDC hdc, int16_t x, int16_t y);
BOOL RectVisible(HDC hdc, const RECT *r);

// Text and fonts
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT *lf);
BOOL TextOut(HDC hdc, int16_t x, int16_t y, LPCSTR text, int16_t count);
BOOL ExtTextOut(HDC hdc, int16_t x, int16_t y, UINT options, const RECT *r, LPCSTR text, UINT count,
                const int16_t *dx);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC *tm);
int16_t GetTextFace(HDC hdc, int16_t size, LPSTR face);

// Palettes: the screen is true colour, so palettes hold entries that
// PALETTEINDEX colours look up, and realizing maps nothing.
HPALETTE CreatePalette(const LOGPALETTE *lp);
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL background);
UINT RealizePalette(HDC hdc);
int16_t UpdateColors(HDC hdc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY *out);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);

// ============================================================ Printing (GDI)
// The built-in printer "Kalmic PDF" with its driver "PDF" (library
// "PDF.DRV") draws every page with the same raster engine as the screen, on
// A4 at 300 dpi unless a DEVMODE or the profile asks otherwise, and writes
// each document as one PDF.  Its DC comes from
// CreateDC("PDF", "Kalmic PDF", port, devmode) or from PrintDlg.  The port
// "FILE:" (or any port ending in ':') is the folder $KALMIC_PRINT_DIR
// (default $HOME/.kalmic/print), where the file is the document name made
// safe (letters, digits, ". _ -" and blanks; others become '_') with ".pdf",
// numbered "-2", "-3", ... when the name is taken; another port, or the
// DOCINFO's output, names the file as a DOS path.  With
// $KALMIC_PRINT_COMMAND set (for example "lp -d office") the finished file
// is handed to that program as its last argument (no shell).
// Drawing reaches the page between StartPage and EndPage.
#pragma pack(push, 1)
struct DOCINFO {
    int16_t cbSize;  // 10
    SEGPTR lpszDocName;
    SEGPTR lpszOutput;  // 0: the port
};
#pragma pack(pop)
static_assert(sizeof(DOCINFO) == 10, "DOCINFO is 10 bytes");
// Results of StartDoc, EndPage and EndDoc below 0
inline constexpr int16_t SP_ERROR = int16_t(-1);
inline constexpr int16_t SP_APPABORT = int16_t(-2);
inline constexpr int16_t SP_USERABORT = int16_t(-3);
inline constexpr int16_t SP_OUTOFDISK = int16_t(-4);
inline constexpr int16_t SP_OUTOFMEMORY = int16_t(-5);
// EndPage asks it before the page is written; FALSE cancels the job.
using ABORTPROC = BOOL (*)(HDC hdc, int16_t code);

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init);
// A job number (1 and up), or SP_ERROR.
int16_t StartDoc(HDC hdc, const DOCINFO *di);
int16_t StartPage(HDC hdc);
int16_t EndPage(HDC hdc);
int16_t EndDoc(HDC hdc);
int16_t AbortDoc(HDC hdc);
int16_t SetAbortProc(HDC hdc, ABORTPROC proc);

// Printer settings (the driver's part is empty: dmDriverExtra 0)
constexpr int CCHDEVICENAME = 32;
#pragma pack(push, 1)
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    UINT dmSpecVersion;
    UINT dmDriverVersion;
    UINT dmSize;
    UINT dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;  // dots per inch when positive
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
};
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
#pragma pack(pop)
static_assert(sizeof(DEVMODE) == 68 && sizeof(DEVNAMES) == 8, "DEVMODE and DEVNAMES as the original");
inline constexpr UINT DM_SPECVERSION = UINT(0x030A);
inline constexpr DWORD DM_ORIENTATION = DWORD(0x0001);
inline constexpr DWORD DM_PAPERSIZE = DWORD(0x0002);
inline constexpr DWORD DM_PAPERLENGTH = DWORD(0x0004);
inline constexpr DWORD DM_PAPERWIDTH = DWORD(0x0008);
inline constexpr DWORD DM_SCALE = DWORD(0x0010);
inline constexpr DWORD DM_COPIES = DWORD(0x0100);
inline constexpr DWORD DM_DEFAULTSOURCE = DWORD(0x0200);
inline constexpr DWORD DM_PRINTQUALITY = DWORD(0x0400);
inline constexpr DWORD DM_COLOR = DWORD(0x0800);
inline constexpr DWORD DM_DUPLEX = DWORD(0x1000);
inline constexpr DWORD DM_YRESOLUTION = DWORD(0x2000);
inline constexpr DWORD DM_TTOPTION = DWORD(0x4000);
inline constexpr int16_t DMORIENT_PORTRAIT = int16_t(1);
inline constexpr int16_t DMORIENT_LANDSCAPE = int16_t(2);
inline constexpr int16_t DMPAPER_LETTER = int16_t(1);
inline constexpr int16_t DMPAPER_A4 = int16_t(9);
inline constexpr int16_t DMCOLOR_MONOCHROME = int16_t(1);
inline constexpr int16_t DMCOLOR_COLOR = int16_t(2);
inline constexpr WORD DN_DEFAULTPRN = WORD(0x0001);

// ============================================================ Common dialogs (COMMDLG)
// The layer's own modal dialogs in the Windows 3.1 layout.  A far pointer
// in their records is a SEGPTR (FarPtr); hooks and dialog templates are
// not supported (CDERR_NOHOOK, CDERR_FINDRESFAILURE or CDERR_NOTEMPLATE).
// After a 0 result CommDlgExtendedError gives the reason, 0 for a cancel.
DWORD CommDlgExtendedError();
inline constexpr DWORD CDERR_DIALOGFAILURE = DWORD(0xFFFF);
inline constexpr DWORD CDERR_STRUCTSIZE = DWORD(0x0001);
inline constexpr DWORD CDERR_INITIALIZATION = DWORD(0x0002);
inline constexpr DWORD CDERR_NOTEMPLATE = DWORD(0x0003);
inline constexpr DWORD CDERR_NOHINSTANCE = DWORD(0x0004);
inline constexpr DWORD CDERR_LOADSTRFAILURE = DWORD(0x0005);
inline constexpr DWORD CDERR_FINDRESFAILURE = DWORD(0x0006);
inline constexpr DWORD CDERR_LOADRESFAILURE = DWORD(0x0007);
inline constexpr DWORD CDERR_LOCKRESFAILURE = DWORD(0x0008);
inline constexpr DWORD CDERR_MEMALLOCFAILURE = DWORD(0x0009);
inline constexpr DWORD CDERR_MEMLOCKFAILURE = DWORD(0x000A);
inline constexpr DWORD CDERR_NOHOOK = DWORD(0x000B);
inline constexpr DWORD CDERR_REGISTERMSGFAIL = DWORD(0x000C);
inline constexpr DWORD PDERR_SETUPFAILURE = DWORD(0x1001);
inline constexpr DWORD PDERR_PARSEFAILURE = DWORD(0x1002);
inline constexpr DWORD PDERR_RETDEFFAILURE = DWORD(0x1003);
inline constexpr DWORD PDERR_LOADDRVFAILURE = DWORD(0x1004);
inline constexpr DWORD PDERR_GETDEVMODEFAIL = DWORD(0x1005);
inline constexpr DWORD PDERR_INITFAILURE = DWORD(0x1006);
inline constexpr DWORD PDERR_NODEVICES = DWORD(0x1007);
inline constexpr DWORD PDERR_NODEFAULTPRN = DWORD(0x1008);
inline constexpr DWORD PDERR_DNDMMISMATCH = DWORD(0x1009);
inline constexpr DWORD PDERR_CREATEICFAILURE = DWORD(0x100A);
inline constexpr DWORD PDERR_PRINTERNOTFOUND = DWORD(0x100B);
inline constexpr DWORD PDERR_DEFAULTDIFFERENT = DWORD(0x100C);
inline constexpr DWORD FNERR_SUBCLASSFAILURE = DWORD(0x3001);
inline constexpr DWORD FNERR_INVALIDFILENAME = DWORD(0x3002);
inline constexpr DWORD FNERR_BUFFERTOOSMALL = DWORD(0x3003);

// The print dialog.  The printer is the profile's default ([windows]
// device=name,driver,port, the driver and port also from [devices] name=
// driver,port); with no "device" key at all it is the built-in
// "Kalmic PDF,PDF,FILE:".  Shown, it names the printer and where the files
// go; OK gives hDevMode and hDevNames (global memory the caller frees)
// and, with PD_RETURNDC, the printer DC.
#pragma pack(push, 1)
struct PRINTDLG {
    DWORD lStructSize;  // 52
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    UINT nFromPage;
    UINT nToPage;
    UINT nMinPage;
    UINT nMaxPage;
    UINT nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    SEGPTR lpfnPrintHook;
    SEGPTR lpfnSetupHook;
    SEGPTR lpPrintTemplateName;
    SEGPTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
#pragma pack(pop)
static_assert(sizeof(PRINTDLG) == 52, "PRINTDLG is 52 bytes");
inline constexpr DWORD PD_ALLPAGES = DWORD(0x00000000);
inline constexpr DWORD PD_SELECTION = DWORD(0x00000001);
inline constexpr DWORD PD_PAGENUMS = DWORD(0x00000002);
inline constexpr DWORD PD_NOSELECTION = DWORD(0x00000004);
inline constexpr DWORD PD_NOPAGENUMS = DWORD(0x00000008);
inline constexpr DWORD PD_COLLATE = DWORD(0x00000010);
inline constexpr DWORD PD_PRINTTOFILE = DWORD(0x00000020);
inline constexpr DWORD PD_PRINTSETUP = DWORD(0x00000040);
inline constexpr DWORD PD_NOWARNING = DWORD(0x00000080);
inline constexpr DWORD PD_RETURNDC = DWORD(0x00000100);
inline constexpr DWORD PD_RETURNIC = DWORD(0x00000200);
inline constexpr DWORD PD_RETURNDEFAULT = DWORD(0x00000400);
inline constexpr DWORD PD_SHOWHELP = DWORD(0x00000800);
inline constexpr DWORD PD_ENABLEPRINTHOOK = DWORD(0x00001000);
inline constexpr DWORD PD_ENABLESETUPHOOK = DWORD(0x00002000);
inline constexpr DWORD PD_ENABLEPRINTTEMPLATE = DWORD(0x00004000);
inline constexpr DWORD PD_ENABLESETUPTEMPLATE = DWORD(0x00008000);
inline constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = DWORD(0x00010000);
inline constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = DWORD(0x00020000);
inline constexpr DWORD PD_USEDEVMODECOPIES = DWORD(0x00040000);
inline constexpr DWORD PD_DISABLEPRINTTOFILE = DWORD(0x00080000);
inline constexpr DWORD PD_HIDEPRINTTOFILE = DWORD(0x00100000);
BOOL PrintDlg(PRINTDLG *pd);

// The file dialogs: "File Name:" over the files that match the chosen
// type, "Directories:" with the current DOS path and its folders, the types
// of the filter list and the drives (C: and every X with $KALMIC_DRIVE_X).
// Names match their patterns case-blind and keep their spelling on disk.
// OK gives lpstrFile as a DOS path ("C:\WORK\x.m"), lpstrFileTitle,
// nFileOffset and nFileExtension, and makes the file's folder the current
// folder (unless OFN_NOCHANGEDIR); Cancel gives 0 with
// CommDlgExtendedError 0 and leaves the current folder.  A lpstrFile that
// cannot hold the path gives 0 with FNERR_BUFFERTOOSMALL and the size it
// needs in its first two bytes.  lpstrCustomFilter is not filled in.
#pragma pack(push, 1)
struct OPENFILENAME {
    DWORD lStructSize;  // 72
    HWND hwndOwner;
    HINSTANCE hInstance;
    SEGPTR lpstrFilter;  // pairs of description and pattern ("*.m;*.i"), ended by an empty string
    SEGPTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1 for the first pair
    SEGPTR lpstrFile;    // in: a file name, a pattern or empty; out: the DOS path
    DWORD nMaxFile;
    SEGPTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    SEGPTR lpstrInitialDir;
    SEGPTR lpstrTitle;
    DWORD Flags;
    UINT nFileOffset;
    UINT nFileExtension;
    SEGPTR lpstrDefExt;
    LPARAM lCustData;
    SEGPTR lpfnHook;
    SEGPTR lpTemplateName;
};
#pragma pack(pop)
static_assert(sizeof(OPENFILENAME) == 72, "OPENFILENAME is 72 bytes");
inline constexpr DWORD OFN_READONLY = DWORD(0x00000001);
inline constexpr DWORD OFN_OVERWRITEPROMPT = DWORD(0x00000002);
inline constexpr DWORD OFN_HIDEREADONLY = DWORD(0x00000004);
inline constexpr DWORD OFN_NOCHANGEDIR = DWORD(0x00000008);
inline constexpr DWORD OFN_SHOWHELP = DWORD(0x00000010);
inline constexpr DWORD OFN_ENABLEHOOK = DWORD(0x00000020);
inline constexpr DWORD OFN_ENABLETEMPLATE = DWORD(0x00000040);
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = DWORD(0x00000080);
inline constexpr DWORD OFN_NOVALIDATE = DWORD(0x00000100);
inline constexpr DWORD OFN_ALLOWMULTISELECT = DWORD(0x00000200);
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = DWORD(0x00000400);
inline constexpr DWORD OFN_PATHMUSTEXIST = DWORD(0x00000800);
inline constexpr DWORD OFN_FILEMUSTEXIST = DWORD(0x00001000);
inline constexpr DWORD OFN_CREATEPROMPT = DWORD(0x00002000);
inline constexpr DWORD OFN_SHAREAWARE = DWORD(0x00004000);
inline constexpr DWORD OFN_NOREADONLYRETURN = DWORD(0x00008000);
inline constexpr DWORD OFN_NOTESTFILECREATE = DWORD(0x00010000);
BOOL GetOpenFileName(OPENFILENAME *ofn);
BOOL GetSaveFileName(OPENFILENAME *ofn);

}  // namespace win
