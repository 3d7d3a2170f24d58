// Memory handles, DOS names on Linux, files and folders.
#include "bas.h"

#include "kalmic_testing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using kalmic::testing::exists;
using kalmic::testing::read_file;
using kalmic::testing::write_file;

// Exercises the runtime layer in three groups: memory handles with the copy and string helpers,
// the mapping of DOS names to real paths, and streams and folders built on that mapping. The
// BasFiles tests work with real files in a temporary folder and compare what the layer reports
// with what is on disk. The tests share process-wide state: the count of allocations to refuse,
// the application name, the environment and the current folder. A test that changes one of these
// affects the calls that follow it.
std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// ---- memory ----

TEST(BasMemory, LockGivesTheBlockAndFreeEndsTheHandle) {
    Memhdl m = bas__alloc(100);
    ASSERT_NE(m, 0u);
    char *p = (char *)bas__lock(m);
    ASSERT_NE(p, nullptr);
    std::memset(p, 'x', 100);
    EXPECT_EQ(bas__lock(m), p);  // blocks do not move
    // Two locks are held here, so the third unlock is the surplus one.
    bas__unlock(m);
    bas__unlock(m);
    bas__unlock(m);  // one unlock too many changes nothing
    EXPECT_EQ(bas__lock(m), p);
    bas__free(m);  // ends every lock

    // The freed handle, a reused entry's old handle and made-up handles
    // are refused.
    EXPECT_EQ(bas__lock(m), nullptr);
    // The new block may take over the freed entry, yet its handle must differ, or the old handle
    // would reach the new block.
    Memhdl again = bas__alloc(10);
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, m);
    EXPECT_EQ(bas__lock(m), nullptr);
    EXPECT_NE(bas__lock(again), nullptr);
    for (Memhdl bad : {0u, 0xFFFFFFFFu, 0x00FFFFFFu, again + 1}) EXPECT_EQ(bas__lock(bad), nullptr) << bad;
    // If a stale free were matched by entry alone, it would end the block that now belongs to
    // again.
    bas__free(m);  // a second free of the same handle is harmless
    EXPECT_NE(bas__lock(again), nullptr);
    bas__free(again);
}

TEST(BasMemory, FailNextAllocsRefusesExactlyThatMany) {
    bas__fail_next_allocs(2);
    EXPECT_EQ(bas__alloc(8), 0u);
    EXPECT_EQ(bas__alloc(8), 0u);
    // The third request succeeds, which also shows that no refusal is left over for later tests.
    Memhdl m = bas__alloc(8);
    EXPECT_NE(m, 0u);
    bas__free(m);
}

TEST(BasMemory, ReallocKeepsTheBytesThatFit) {
    Memhdl m = bas__alloc(8);
    char *p = (char *)bas__lock(m);
    std::memcpy(p, "abcdefgh", 8);
    // The block is still locked, which doesn't stop the move: the contents go to a new handle and
    // the old one ends. Only the first 8 bytes are compared, as nothing is promised about the
    // added ones.
    Memhdl grown = bas__realloc(m, p, 8, 16);
    ASSERT_NE(grown, 0u);
    EXPECT_EQ(bas__lock(m), nullptr);  // the old block is gone
    char *g = (char *)bas__lock(grown);
    EXPECT_EQ(std::string(g, 8), "abcdefgh");

    Memhdl shrunk = bas__realloc(grown, g, 16, 3);
    // The smaller of the two sizes is copied, here 3 of 16 bytes.
    ASSERT_NE(shrunk, 0u);
    EXPECT_EQ(std::string((char *)bas__lock(shrunk), 3), "abc");

    // Refused: the old block stays as it was.
    bas__fail_next_allocs(1);
    // A null pointer is accepted for the old data. A caller must keep the old handle until the
    // result is known to be nonzero, because a refusal leaves that block alive.
    EXPECT_EQ(bas__realloc(shrunk, nullptr, 3, 100), 0u);
    EXPECT_EQ(std::string((char *)bas__lock(shrunk), 3), "abc");

    // An old size beyond the block copies only what the block holds.
    Memhdl big = bas__realloc(shrunk, nullptr, 5000, 6000);
    ASSERT_NE(big, 0u);
    EXPECT_EQ(std::string((char *)bas__lock(big), 3), "abc");
    EXPECT_EQ(bas__realloc(shrunk, nullptr, 3, 4), 0u);  // stale handle
    bas__free(big);
}

TEST(BasMemory, CopiesAndNames) {
    char buf[16] = "abcdef";
    // The source comes first and the destination second, the reverse of memcpy. Each byte is read
    // after the previous one was written, so the 'a' at index 0 spreads through indexes 1 to 5.
    bas__memcpy(buf, buf + 1, 5);  // forward, byte by byte
    EXPECT_STREQ(buf, "aaaaaa");
    std::strcpy(buf, "abcdef");
    // Copies "cdef" down to the start and leaves the old "ef" behind it. The result is the
    // destination, the second argument.
    EXPECT_EQ(bas__memcpy(buf + 2, buf, 4), buf);
    EXPECT_STREQ(buf, "cdefef");

    uint32_t src[3] = {1, 2, 3}, dst[3] = {0, 0, 9};
    // The count is in 32-bit elements, not bytes, so the 9 in the third element survives.
    bas__longcopy(src, dst, 2);
    EXPECT_EQ(dst[0], 1u);
    EXPECT_EQ(dst[1], 2u);
    EXPECT_EQ(dst[2], 9u);
    // A null source copies nothing and leaves the destination as it was.
    bas__longcopy(nullptr, dst, 2);
    EXPECT_EQ(dst[0], 1u);

    char out[8];
    std::memset(out, 'x', sizeof out);
    // Here the destination comes first. Byte n is set to zero for short and long sources alike, so
    // the destination needs n + 1 bytes, 4 in this case.
    EXPECT_STREQ(bas__strncpy(out, "abcdef", 3), "abc");
    EXPECT_EQ(out[3], '\0');
    std::memset(out, 'x', sizeof out);
    EXPECT_STREQ(bas__strncpy(out, "ab", 3), "ab");
    EXPECT_EQ(out[3], '\0');

    // A null argument asks for the current name without changing it. The first answer is the
    // initial name, so this holds only while nothing earlier in the process has set another.
    EXPECT_STREQ(bas__applname(nullptr), "APPLNAME");
    EXPECT_STREQ(bas__applname("Kalmic"), "Kalmic");
    EXPECT_STREQ(bas__applname(nullptr), "Kalmic");
    // A name of 40 characters is cut to 31.
    EXPECT_STREQ(bas__applname(std::string(40, 'n').c_str()), std::string(31, 'n').c_str());
}

TEST(BasMemory, LengthByteStrings) {
    unsigned char p[8];
    char c[8];
    // The size counts the length byte, so 4 bytes hold at most three characters.
    EXPECT_EQ(bas__cstr2pstr("abc", p, 4), 1);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(std::memcmp(p + 1, "abc", 3), 0);
    EXPECT_EQ(bas__pstr2cstr(p, c, 4), 1);
    EXPECT_STREQ(c, "abc");
    // Four characters need 5 bytes. The refusal stores length 0, so p holds an empty string and
    // not the previous "abc".
    EXPECT_EQ(bas__cstr2pstr("abcd", p, 4), 0);
    EXPECT_EQ(p[0], 0);
    const unsigned char five[] = {5, 'a', 'b', 'c', 'd', 'e'};
    // The old text shows that a refusal clears the destination: five characters and a terminator
    // need 6 bytes, but only 5 are offered.
    std::strcpy(c, "old");
    EXPECT_EQ(bas__pstr2cstr(five, c, 5), 0);
    EXPECT_STREQ(c, "");
}

// ---- names ----

class BasFiles : public kalmic::testing::TempDirTest {
protected:
    std::string native(const char *name, int16_t for_create = 0) {
        char out[2048];
        if (!bas__native_name(name, for_create, out, sizeof out)) return "<none>";
        return out;
    }
    // The path is placed between single quotes for the shell, so it must not contain one. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void mkdirs(const std::string &rel) { ASSERT_EQ(kalmic::testing::run("mkdir -p '" + path(rel) + "'"), 0); }
};

TEST_F(BasFiles, NativeNamesMapDrivesSeparatorsAndCase) {
    mkdirs("Dir/SUB");
    write_file(path("Dir/SUB/File.TXT"), "x");
    write_file(path("Dir/SUB/exact.txt"), "y");
    setenv("KALMIC_DRIVE_D", path("Dir").c_str(), 1);
    unsetenv("KALMIC_DRIVE_E");

    // Each path component is matched case-blind until one isn't found, and the rest is kept as
    // given: dir/missing/x.txt becomes Dir/missing/x.txt. With for_create set, the last component
    // isn't searched for, so FILE.TXT stays beside an existing File.TXT. Names with a drive become
    // absolute, others stay relative.
    struct Case {
        const char *name;
        int16_t for_create;
        std::string result;
    } cases[] = {
        {"dir\\sub\\file.txt", 0, "Dir/SUB/File.TXT"},
        {"DIR/SUB/FILE.TXT", 0, "Dir/SUB/File.TXT"},
        {"Dir/SUB/exact.txt", 0, "Dir/SUB/exact.txt"},
        {"dir\\sub\\new.txt", 0, "Dir/SUB/new.txt"},    // missing: as given
        {"DIR\\SUB\\FILE.TXT", 1, "Dir/SUB/FILE.TXT"},  // created under the given name
        {"dir/missing/x.txt", 0, "Dir/missing/x.txt"},
        {"c:\\dir\\sub\\file.txt", 0, path("Dir/SUB/File.TXT")},
        {"C:/Dir", 0, path("Dir")},
        {"c:", 0, dir_},
        {"d:\\sub\\FILE.txt", 0, path("Dir/SUB/File.TXT")},
        {"d:sub", 0, path("Dir/SUB")},
        {"e:\\x.y", 1, dir_ + "/.kalmic/drive_e/x.y"},  // default folder of a drive
        {"", 0, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(native(c.name, c.for_create), c.result) << c.name;

    char small[8];
    // The given name would fit into 8 bytes, but the converted path doesn't, and it is refused
    // instead of cut.
    EXPECT_EQ(bas__native_name("c:\\dir", 0, small, sizeof small), 0);
    EXPECT_EQ(bas__native_name(nullptr, 0, small, sizeof small), 0);
}

// ---- files ----

TEST_F(BasFiles, OpenFindsTheFileCaseBlindAndCreateUsesTheGivenName) {
    mkdirs("dir/sub");
    write_file(path("dir/sub/file.txt"), "content");
    Hdl f = bas__open("DIR\\SUB\\FILE.TXT", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16];
    // The preset 99 shows that the read itself stores the count.
    uint32_t n = 99;
    EXPECT_EQ(bas__read(f, buf, sizeof buf, &n), 1);
    EXPECT_EQ(std::string(buf, n), "content");
    EXPECT_EQ(bas__read(f, buf, sizeof buf, &n), 1);  // end of file is no error
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(bas__close(f), 0);
    EXPECT_EQ(bas__open("dir/sub/none.txt", "rb"), nullptr);

    EXPECT_EQ(bas__create("dir/sub/New.Txt", 0, 0), 1);
    EXPECT_TRUE(exists(path("dir/sub/New.Txt")));
    EXPECT_EQ(read_file(path("dir/sub/New.Txt")), "");
    EXPECT_EQ(bas__create("nofolder/x.txt", 0, 0), 0);

    // Only the opening of an existing file as it is finds it case-blind:
    // writing, appending, creating and removing use the exact name and
    // never reach the file of another name.
    Hdl u = bas__open("dir/SUB/FILE.txt", "rb+");
    // The mode "rb+" needs an existing file and keeps its contents, so it is searched case-blind
    // like "rb".
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(bas__close(u), 0);
    // The order of the modes matters: "wb" leaves "new" in FILE.TXT, "ab" adds to it and gives
    // "newnew", and "w+" empties it again.
    for (const char *mode : {"wb", "ab", "w+"}) {
        Hdl w = bas__open("dir/sub/FILE.TXT", mode);
        ASSERT_NE(w, nullptr) << mode;
        EXPECT_EQ(bas__write(w, "new", 3, &n), 1);
        EXPECT_EQ(bas__close(w), 0);
        EXPECT_EQ(read_file(path("dir/sub/file.txt")), "content") << mode;
        EXPECT_EQ(read_file(path("dir/sub/FILE.TXT")), mode[0] == 'a' ? "newnew" : "new") << mode;
    }
    EXPECT_EQ(bas__create("dir/sub/File.txt", 0, 0), 1);
    EXPECT_EQ(read_file(path("dir/sub/file.txt")), "content");
    EXPECT_EQ(bas__remove("DIR/SUB/FILE.TXT"), 0);  // the folders are found case-blind
    EXPECT_EQ(bas__remove("dir/sub/File.txt"), 0);
    // Only file.txt is left now, and a name that differs in case doesn't remove it.
    EXPECT_EQ(bas__remove("dir/sub/FILE.txt"), -1);
    EXPECT_EQ(read_file(path("dir/sub/file.txt")), "content");
}

TEST_F(BasFiles, ReadAndWriteMoveTheWholeLength) {
    std::string bytes(200000, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes. Bytes 65536 apart differ
    // too, as the term grows by 261 or 262 and so shifts the byte by 5 or 6. A length or offset
    // cut to 16 bits would therefore show.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (char)(i * 7 + i / 251);
    Hdl w = bas__open("big.bin", "wb");
    ASSERT_NE(w, nullptr);
    uint32_t n = 0;
    // Both lengths lie above 65535, so a 16-bit count would lose part of them: 70000 would become
    // 4464.
    EXPECT_EQ(bas__write(w, bytes.data(), 70000, &n), 1);
    EXPECT_EQ(n, 70000u);
    EXPECT_EQ(bas__write(w, bytes.data() + 70000, 130000, &n), 1);
    EXPECT_EQ(n, 130000u);
    // A null pointer is fine when no bytes are asked for.
    EXPECT_EQ(bas__write(w, nullptr, 0, &n), 1);
    EXPECT_EQ(bas__close(w), 0);
    EXPECT_TRUE(read_file(path("big.bin")) == bytes);

    Hdl r = bas__open("big.bin", "rb");
    ASSERT_NE(r, nullptr);
    std::string in(200000, '\0');
    EXPECT_EQ(bas__read(r, in.data(), 65536, &n), 1);
    EXPECT_EQ(n, 65536u);
    // Only 134464 bytes are left, so the count, not the result, tells the caller that the file
    // ended.
    EXPECT_EQ(bas__read(r, in.data() + 65536, 200000, &n), 1);  // the end: fewer bytes, no failure
    EXPECT_EQ(n, 200000u - 65536u);
    EXPECT_TRUE(in == bytes);
    bas__close(r);

    // A write the disk does not take whole is no success.
    Hdl full = bas__open("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // The device /dev/full refuses written data for lack of space. The failure has to show in this
    // call, not only at close.
    EXPECT_EQ(bas__write(full, bytes.data(), 70000, &n), 0);
    EXPECT_LT(n, 70000u);
    bas__close(full);
    // Nor is a read that fails.
    Hdl dir = bas__open(".", "rb");
    // Linux lets a folder be opened for reading but fails the read itself, which separates a read
    // error from a plain end of file.
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(bas__read(dir, in.data(), 100, &n), 0);
    bas__close(dir);
}

TEST_F(BasFiles, NamesLongerThanTheLayerTakesAreRefused) {
    // A path of `len` characters in folders of at most 200 characters.
    auto long_path = [this](size_t len) {
        std::string p = dir_;
        // Each turn adds 200 characters and stops while 1 to 200 are left for the last name, which
        // keeps it below the usual limit of 255. From a folder of 20 characters, 1023 is reached
        // with five folders (1020), a slash and two characters.
        while (p.size() + 201 < len) {
            p += "/" + std::string(199, 'd');
            mkdir(p.c_str(), 0755);
        }
        return p + "/" + std::string(len - p.size() - 1, 'n');
    };
    // The first 1023 characters of the long name name another file, which
    // is neither opened, written, created nor removed.
    std::string cut = long_path(1023);
    std::string name = cut + "x";
    ASSERT_EQ(cut.size(), 1023u);
    write_file(cut, "keep");
    // The shorter file must really exist, or a name cut to 1023 characters would fail as missing
    // and the checks below would prove nothing.
    ASSERT_EQ(read_file(cut), "keep");
    char out[4096];
    // Cleared so that ENAMETOOLONG can only come from the next call.
    errno = 0;
    EXPECT_EQ(bas__open(name.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(bas__open(name.c_str(), "wb"), nullptr);
    EXPECT_EQ(bas__open_read(name.c_str(), 0, nullptr), nullptr);
    EXPECT_EQ(bas__create(name.c_str(), 0, 0), 0);
    EXPECT_EQ(bas__remove(name.c_str()), -1);
    uint32_t t = 0;
    EXPECT_EQ(bas__filetime(name.c_str(), &t), 0);
    // The output buffer is large enough, so it is the length of the name that causes the refusal.
    EXPECT_EQ(bas__native_name(name.c_str(), 0, out, sizeof out), 0);
    EXPECT_EQ(read_file(cut), "keep");
    // bas__chdir takes 1022 characters.
    std::string folder = long_path(1020);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // The limit applies to the whole argument, not to the folder taken from it: 1020 + 4
    // characters are refused, while 1020 + 2 are accepted below.
    EXPECT_EQ(bas__chdir((folder + "/xyz").c_str()), 0);
    EXPECT_EQ(cwd(), dir_);
    EXPECT_EQ(bas__chdir((folder + "/x").c_str()), 1);
    EXPECT_EQ(cwd(), folder);
    // 1023 characters are used.
    EXPECT_EQ(bas__native_name(cut.c_str(), 0, out, sizeof out), 1);
    Hdl f = bas__open(cut.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    bas__close(f);
    std::string log = read_file(path("dbgout.txt"));
    EXPECT_NE(log.find("file name longer than 1023 characters refused!"), std::string::npos) << log;
    EXPECT_NE(log.find("path longer than 1022 characters refused!"), std::string::npos) << log;
}

TEST_F(BasFiles, OpenReadTakesRegularFilesOnly) {
    write_file(path("Text.txt"), "abc");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    mkdirs("folder");
    // With exact set, a name that differs only in case counts as missing. The file type has to be
    // settled without waiting, as an ordinary open of a pipe for reading blocks until a writer
    // appears.
    struct Case {
        const char *name;
        int16_t exact, why;
    } cases[] = {
        {"Text.txt", 1, BAS_OPEN_OK},           {"text.TXT", 0, BAS_OPEN_OK},
        {"text.TXT", 1, BAS_OPEN_MISSING},      {"none", 0, BAS_OPEN_MISSING},
        {"pipe", 0, BAS_OPEN_NOT_REGULAR},  // at once, no writer needed
        {"/dev/zero", 0, BAS_OPEN_NOT_REGULAR}, {"folder", 1, BAS_OPEN_NOT_REGULAR},
    };
    for (const Case &c : cases) {
        // The preset -1 shows that the reason is stored on success as well.
        int16_t why = -1;
        Hdl f = bas__open_read(c.name, c.exact, &why);
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(f != nullptr, c.why == BAS_OPEN_OK) << c.name;
        if (f) {
            char buf[8];
            uint32_t n = 0;
            EXPECT_EQ(bas__read(f, buf, sizeof buf, &n), 1);
            EXPECT_EQ(std::string(buf, n), "abc");
            EXPECT_EQ(bas__close(f), 0);
        }
    }
    // Root can read the file whatever its mode, so the denied case can't be produced there.
    if (geteuid() != 0) {
        chmod(path("Text.txt").c_str(), 0);
        int16_t why = -1;
        EXPECT_EQ(bas__open_read("Text.txt", 1, &why), nullptr);
        EXPECT_EQ(why, BAS_OPEN_FAILED);
        EXPECT_EQ(errno, EACCES);
    }
}

TEST_F(BasFiles, BadStreamsAreRefused) {
    write_file(path("f.txt"), "abc");
    Hdl r = bas__open("f.txt", "rb");
    ASSERT_NE(r, nullptr);
    // The preset 7 shows that a failed write resets the count.
    uint32_t n = 7;
    EXPECT_EQ(bas__write(r, "x", 1, &n), 0);  // opened for reading
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(bas__close(r), 0);

    // A closed or made-up handle never reaches the C library.
    char buf[4];
    int fake = 0;
    // The list covers a stream already closed, an address that was never a stream, and null. The
    // layer has to recognise them without reading through the pointer.
    for (Hdl bad : {r, (Hdl)&fake, (Hdl) nullptr}) {
        EXPECT_EQ(bas__read(bad, buf, 4, &n), 0);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(bas__write(bad, "x", 1, &n), 0);
        EXPECT_NE(bas__close(bad), 0);
    }
}

TEST_F(BasFiles, FlushShowsTheWrittenBytesWhileTheStreamIsOpen) {
    Hdl w = bas__open("log.txt", "wb");
    ASSERT_NE(w, nullptr);
    uint32_t n = 0;
    ASSERT_EQ(bas__write(w, "line\n", 5, &n), 1);
    EXPECT_EQ(bas__flush(w), 1);
    // The file is read through its own path while w is open, so bytes still held in the stream's
    // buffer would be missing.
    EXPECT_EQ(read_file(path("log.txt")), "line\n");
    EXPECT_EQ(bas__close(w), 0);
    EXPECT_EQ(bas__flush(w), 0);  // closed
    EXPECT_EQ(bas__flush(nullptr), 0);
}

TEST_F(BasFiles, RemoveAndFiletime) {
    write_file(path("Old.txt"), "x");
    // A fixed time allows an exact comparison, in seconds since 1970.
    kalmic::testing::set_mtime(path("Old.txt"), 1000000000);
    uint32_t t = 0;
    EXPECT_EQ(bas__filetime("old.TXT", &t), 1);
    EXPECT_EQ(t, 1000000000u);
    EXPECT_EQ(bas__filetime("missing.txt", &t), 0);
    EXPECT_EQ(bas__remove("c:\\OLD.TXT"), -1);  // removed under its exact name only
    EXPECT_TRUE(exists(path("Old.txt")));
    EXPECT_EQ(bas__remove("c:\\Old.txt"), 0);
    EXPECT_FALSE(exists(path("Old.txt")));
    EXPECT_EQ(bas__remove("Old.txt"), -1);

    // bas__err copies the current errno to bas_lasterr, so it must be called before anything else
    // can change errno.
    errno = ENOENT;
    bas__err();
    EXPECT_EQ(bas_lasterr, ENOENT);
}

// ---- folders ----

TEST_F(BasFiles, ChdirTakesTheFolderOfAFilePath) {
    mkdirs("work/deep");
    // The cases share the current folder, so each starts where the one before ended and their
    // order matters. After work/deep, "../DEEP/file" goes up and back down, and "../../x" returns
    // to the top. The last component is dropped without having to exist. A missing folder gives 0
    // and leaves the current one in place.
    struct Case {
        const char *arg;
        int16_t result;
        std::string folder;  // relative to the test folder, "" for itself
    } cases[] = {
        {"file.txt", 1, ""},  // a bare file name changes nothing
        {"c:/work/file.txt", 1, "work"},
        {"c:\\WORK\\DEEP\\x", 1, "work/deep"},
        {"../DEEP/file", 1, "work/deep"},  // relative to the current folder
        {"../../x", 1, ""},
        {"c:x", 1, ""},  // the drive's own folder
        {"c:/missing/x", 0, ""},
        {"work/x", 1, "work"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bas__chdir(c.arg), c.result) << c.arg;
        EXPECT_EQ(cwd(), c.folder.empty() ? dir_ : path(c.folder)) << c.arg;
    }
    // For a file directly under the root the folder is "/" and not an empty name.
    EXPECT_EQ(bas__chdir("/x"), 1);
    EXPECT_EQ(cwd(), "/");
}

TEST_F(BasFiles, GetcwdIsBoundedBySize) {
    char buf[4096];
    EXPECT_EQ(bas__getcwd(bas__open_curdir(), (int16_t)sizeof buf, buf), 1);
    EXPECT_EQ(std::string(buf), dir_);
    std::memset(buf, 'x', sizeof buf);
    // Size 4 gives three characters and the terminator, and the cut still counts as success. Size
    // 0 has no room for a terminator and is refused.
    EXPECT_EQ(bas__getcwd(nullptr, 4, buf), 1);
    EXPECT_EQ(std::string(buf), dir_.substr(0, 3));
    EXPECT_EQ(bas__getcwd(nullptr, 0, buf), 0);
    bas__closedir(nullptr);
}

TEST_F(BasFiles, OpenZebdirUsesTheProfile) {
    mkdirs("zeb");
    mkdirs("other");
    EXPECT_EQ(bas__open_zebdir(), 1);  // no profile: c:\zeb
    EXPECT_EQ(cwd(), path("zeb"));

    ASSERT_EQ(bas__write_profile_string("zeb", "path", "c:\\Other"), 1);
    EXPECT_EQ(bas__open_zebdir(), 1);
    EXPECT_EQ(cwd(), path("other"));

    ASSERT_EQ(bas__write_profile_string("zeb", "path", "c:\\none"), 1);
    // The result doesn't reveal the missing folder, and the process stays in the previous one, so
    // a caller has to check the current folder itself.
    EXPECT_EQ(bas__open_zebdir(), 1);  // 1 also when the folder is missing
    EXPECT_EQ(cwd(), path("other"));
}

}  // namespace
