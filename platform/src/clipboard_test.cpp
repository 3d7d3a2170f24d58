// The clipboard of the headless screen: opening, owning, the data's life,
// registered formats, promised formats, refused data; and the text
// conversions the X11 selection uses.
#include <cstring>

#include "internal.h"
#include "platform_testing.h"

using namespace win;
using namespace plat_test;

namespace {

// Drives the clipboard through its public calls and judges it by returned handles, messages
// windows receive and the number of live global blocks. A block usually goes from text_block into
// SetClipboardData, which takes it over if it accepts it, and comes back as a string through
// read_text. Both clipboard calls need an open clipboard, so the tests bracket them with
// OpenClipboard and CloseClipboard, and g_handler lets a test answer as a window when the
// clipboard asks for promised data. The code page test stands apart and calls the conversion
// functions directly.
class Clipboard : public PlatformTest {
protected:
    // The size counts the ending zero, since SetClipboardData refuses a text block without one.
    // The block is the caller's until the clipboard accepts it.
    HGLOBAL text_block(const char *s) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(strlen(s) + 1));
        memcpy(GlobalLock(h), s, strlen(s) + 1);
        GlobalUnlock(h);
        return h;
    }
    std::string read_text(UINT fmt = CF_TEXT) {
        HANDLE h = GetClipboardData(fmt);
        if (!h) return "<none>";
        std::string s = static_cast<const char *>(GlobalLock(h));
        GlobalUnlock(h);
        return s;
    }
};

TEST_F(Clipboard, TextSetByOneWindowIsReadByAnotherAndFreedWhenEmptied) {
    HWND a = make_window("a", 0, 0, 80, 60), b = make_window("b", 100, 0, 80, 60);
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    EXPECT_TRUE(EmptyClipboard());
    // The literal is split because a hex escape takes every hex digit that follows: "\xdfe" would
    // swallow the e.
    HGLOBAL h = text_block(
        "Gr\xfc\xdf"
        "e \x80");
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    // GlobalFree returns the handle when it fails and 0 when it succeeds.
    EXPECT_EQ(GlobalFree(h), h) << "the clipboard holds the block now";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Formats are matched by exact number; CF_TEXT does not also provide CF_OEMTEXT.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_EQ(CountClipboardFormats(), 1);

    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(GetClipboardData(CF_TEXT), h);
    EXPECT_EQ(read_text(),
              "Gr\xfc\xdf"
              "e \x80");
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0);
    // Counted just before the emptying, with the log cleared, so the checks below see only what
    // EmptyClipboard frees and sends.
    int32_t blocks = host::live_global_blocks();
    host::clear_message_log();
    EXPECT_TRUE(EmptyClipboard());
    // The message goes to the previous owner, a, although b does the emptying; b then becomes
    // owner because it is the opener.
    EXPECT_EQ(names(a), seq({WM_DESTROYCLIPBOARD}));
    EXPECT_EQ(host::live_global_blocks(), blocks - 1);
    EXPECT_EQ(GlobalSize(h), 0u) << "the old handle is stale";
    EXPECT_EQ(GetClipboardOwner(), b);
    // The clipboard is still open here, so the 0 comes from the missing entry and not from the
    // closed state.
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, OnlyTheOpenerWorksOnItAndNothingWorksWhileItIsClosed) {
    HWND a = make_window("a", 0, 0, 80, 60), b = make_window("b", 100, 0, 80, 60);
    HGLOBAL h = text_block("x");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_FALSE(OpenClipboard(0x7777)) << "no such window";
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b));
    // A null window passes the window check but is still not the opener, so it is turned away like
    // b.
    EXPECT_FALSE(OpenClipboard(0));
    // Opening again does not nest: the single CloseClipboard below is enough to let b in.
    EXPECT_TRUE(OpenClipboard(a)) << "the opener itself";
    EXPECT_TRUE(CloseClipboard());
    // a window destroyed while it has the clipboard open closes it
    ASSERT_TRUE(OpenClipboard(b));
    DestroyWindow(b);
    EXPECT_EQ(GetOpenClipboardWindow(), 0);
    // This is the stronger check: GetOpenClipboardWindow also gives 0 for a dead opener, while
    // opening for a succeeds only if the clipboard was really closed.
    EXPECT_TRUE(OpenClipboard(a));
    CloseClipboard();
    EXPECT_EQ(GlobalFree(h), 0) << "refused data stays the caller's";
}

TEST_F(Clipboard, DataThatIsNoTextBlockIsRefusedAndStaysTheCallers) {
    HWND a = make_window("a", 0, 0, 80, 60);
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    HGLOBAL unended = GlobalAlloc(GMEM_MOVEABLE, 3);
    memcpy(GlobalLock(unended), "abc", 3);
    GlobalUnlock(unended);
    // One byte over the limit and zero-filled, so only the size check can refuse it.
    HGLOBAL huge = GlobalAlloc(GHND, 65537);  // zero-filled, so it is ended
    HGLOBAL fits = GlobalAlloc(GHND, 65536);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    UINT priv = RegisterClipboardFormat("Kalmic coded text");
    struct Case {
        const char *what;
        UINT fmt;
        HANDLE h;
    };
    // Registered formats, from 0xC000 up, are held to the same text rules as CF_TEXT. Format 0 is
    // refused before its data is looked at, which leaves the block free for the accepted call
    // below.
    const Case refused[] = {
        {"text without its zero", CF_TEXT, unended},
        {"private text without its zero", priv, unended},
        {"text beyond 64 KB", CF_TEXT, huge},
        {"a pen as a block", CF_TEXT, pen},
        {"a pen as a bitmap", CF_BITMAP, pen},
        {"a made-up handle", CF_TEXT, 0x7777},
        {"format 0", 0, fits},
    };
    for (const Case &c : refused) EXPECT_EQ(SetClipboardData(c.fmt, c.h), 0) << c.what;
    // Refused calls must leave no entry behind, not even an empty one.
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, fits), fits) << "exactly 64 KB";
    // If one block served two formats, emptying the clipboard would free it twice.
    EXPECT_EQ(SetClipboardData(priv, fits), 0) << "a block the clipboard holds for another format";
    CloseClipboard();
    EXPECT_EQ(GlobalFree(unended), 0);
    EXPECT_EQ(GlobalFree(huge), 0);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(Clipboard, ARegisteredFormatTravelsBesideTheTextAndSharesTheMessageTable) {
    UINT f = RegisterClipboardFormat("Kalmic coded text");
    EXPECT_GE(f, 0xC000);
    // Names are matched without regard to case, so both spellings give one number.
    EXPECT_EQ(RegisterClipboardFormat("KALMIC CODED TEXT"), f);
    EXPECT_EQ(RegisterWindowMessage("Kalmic coded text"), f);
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
    char name[8];
    // The 8-byte buffer takes 7 of the 17 characters and the ending zero.
    EXPECT_EQ(GetClipboardFormatName(f, name, sizeof name), 7);
    EXPECT_STREQ(name, "Kalmic ");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
    HWND a = make_window("a", 0, 0, 80, 60);
    OpenClipboard(a);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text_block("ab"));
    SetClipboardData(f, text_block("%:ab"));
    CloseClipboard();
    OpenClipboard(a);
    EXPECT_EQ(read_text(CF_TEXT), "ab");
    EXPECT_EQ(read_text(f), "%:ab");
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), f);
    // setting a format again replaces (and frees) its data
    int32_t blocks = host::live_global_blocks();
    // The count goes from two blocks to three and back to two. Without an EmptyClipboard first,
    // the CF_TEXT entry stays in place.
    SetClipboardData(f, text_block("%:cd"));
    EXPECT_EQ(host::live_global_blocks(), blocks);
    EXPECT_EQ(read_text(f), "%:cd");
    CloseClipboard();
}

TEST_F(Clipboard, APromisedFormatIsRenderedByItsOwnerWhenAskedOrBeforeItGoes) {
    HWND owner = make_window("owner", 0, 0, 80, 60), reader = make_window("reader", 100, 0, 80, 60);
    int renders = 0;
    g_handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (h == owner && m == WM_RENDERFORMAT) {
            ++renders;
            // The owner sets the data without opening, as the reader has the clipboard open;
            // SetClipboardData allows it because the owner is marked as rendering.
            SetClipboardData(UINT(wp), text_block("rendered"));
        }
        if (h == owner && m == WM_RENDERALLFORMATS) {
            OpenClipboard(owner);
            SetClipboardData(CF_TEXT, text_block("rendered at the end"));
            CloseClipboard();
        }
        return false;
    };
    OpenClipboard(owner);
    EmptyClipboard();
    // Null data records a promise, which already counts as available without being rendered.
    SetClipboardData(CF_TEXT, 0);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    OpenClipboard(reader);
    EXPECT_EQ(read_text(), "rendered");
    EXPECT_EQ(read_text(), "rendered");
    // The first read stored the rendered handle in the entry, so the second found it there.
    EXPECT_EQ(renders, 1);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, 0);  // the reader promises now; it is gone before rendering
    CloseClipboard();
    g_handler = nullptr;
    // Nobody answers WM_RENDERALLFORMATS for this window, so its entry still has no data and is
    // erased.
    DestroyWindow(reader);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "a promise nobody kept is dropped";
    // the owner renders what it promised when it is destroyed
    g_handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *) {
        // The clipboard is closed at this point; being the rendering owner is enough for the call
        // to be accepted.
        if (h == owner && m == WM_RENDERALLFORMATS) SetClipboardData(CF_TEXT, text_block("rendered at the end"));
        return false;
    };
    OpenClipboard(owner);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, 0);
    CloseClipboard();
    DestroyWindow(owner);
    // Rendered data outlives its owner, and a null window may open the clipboard to read it.
    OpenClipboard(0);
    EXPECT_EQ(read_text(), "rendered at the end");
    CloseClipboard();
}

TEST_F(Clipboard, TheEditControlCutsCopiesAndPastesThroughIt) {
    HWND parent = make_window("p", 0, 0, 300, 100);
    HWND edit = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 200, 20, parent, HMENU(3),
                             0, nullptr);
    ASSERT_NE(edit, 0);
    SetWindowText(edit,
                  "Gr\xfc\xdf"
                  "e Welt");
    // The low word is the start and the high word the end, so this selects the first five
    // characters.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 5));
    SendMessage(edit, WM_COPY, 0, 0);
    // The copy opens the clipboard for the edit window and empties it, which is what makes that
    // window the owner.
    EXPECT_EQ(GetClipboardOwner(), edit);
    OpenClipboard(parent);
    EXPECT_EQ(read_text(),
              "Gr\xfc\xdf"
              "e");
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text_block("Hallo"));
    CloseClipboard();
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 5));
    SendMessage(edit, WM_PASTE, 0, 0);
    char buf[32];
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "Hallo Welt");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(5, 10));
    SendMessage(edit, WM_CUT, 0, 0);
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "Hallo");
    OpenClipboard(parent);
    EXPECT_EQ(read_text(), " Welt");
    CloseClipboard();
    // with the clipboard held open elsewhere a cut keeps the text
    OpenClipboard(parent);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 5));
    // edit_put cannot open the clipboard while parent has it, and reports failure before touching
    // its contents.
    SendMessage(edit, WM_CUT, 0, 0);
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "Hallo");
    CloseClipboard();
}

TEST(Codepage, TextGoesBetween1252AndUtf8WithItsLineEnds) {
    using namespace win::detail;
    struct Case {
        std::string cp1252, utf8;
    };
    // Line ends here are CR LF on the 1252 side, because a lone LF would come back as CR LF and
    // fail the round trip.
    const Case both_ways[] = {
        {"Gr\xfc\xdf"
         "e \x80",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"\x93quoted\x94 \x85", "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\xa6"},
        {"", ""},
    };
    for (const Case &c : both_ways) {
        EXPECT_EQ(cp1252_to_utf8_lf(c.cp1252.data(), c.cp1252.size()), c.utf8) << c.cp1252;
        EXPECT_EQ(utf8_to_cp1252_crlf(c.utf8), c.cp1252) << c.utf8;
    }
    // These go one way only, since a '?' cannot be turned back. A bad byte costs one '?' and one
    // step: in "\xff\xc3x" the 0xC3 announces two bytes, but x does not continue it, so x is read
    // again as itself. The overlong pair decodes to 0x2F, below the two-byte minimum of 0x80, and
    // so gives two marks.
    const Case from_utf8[] = {
        {"a\r\nb", "a\nb"},
        {"a\r\nb", "a\r\nb"},                           // CR LF is not doubled
        {"\xe4?\xe9", "\xc3\xa4\xe4\xb8\xad\xc3\xa9"},  // a CJK character has no 1252 code
        {"??x", "\xff\xc3x"},                           // bytes that are no UTF-8
        {"??", "\xc0\xaf"},                             // an overlong form
        {"ab", std::string("ab\0cd", 5)},               // the text ends at a zero
    };
    for (const Case &c : from_utf8) EXPECT_EQ(utf8_to_cp1252_crlf(c.utf8), c.cp1252);
    // 0x80 is the euro sign, U+20AC, which lies above 0xFF and becomes '?'; the CR before the LF
    // is dropped.
    EXPECT_EQ(cp1252_to_latin1_lf("\xe4\x80\r\n", 4), "\xe4?\n");
    // In Latin-1, 0x85 is a control code, not the 1252 ellipsis, so it has no counterpart.
    EXPECT_EQ(latin1_to_cp1252_crlf("\xe4\x85\n"), "\xe4?\r\n");
}

}  // namespace
