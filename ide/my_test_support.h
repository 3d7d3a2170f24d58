// What the IDE's tests share: texts as strings, folders of files, the
// example module's command file, and files that may not be written (also
// for root, who writes any file whatever its bits).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "kalmic_testing.h"
#include "my_text.h"

namespace my_test {

inline std::string str(const My_text &t) { return t.data ? std::string(t.data, t.len) : std::string(); }

// The example module's command file: Database (DB, 7) uses Utils (UT),
// one include folder and two files, with the options at their start
// values.
inline const char *const kDatabaseCmdfile =
    "# Translating KM v2.7 Module 'Database' (DB/7)\n"
    "km -dd_DB.h -b65000 -g1 -ld_UT.h -m+7 \\\n"
    "-fincl \\\n"
    "db.m \\\n"
    "db.i\n"
    "# Module Compiled!\n";

// Files with their bytes, by their names below a folder ("sub/name").
using Folder = std::map<std::string, std::string>;

// The folder made, with the files and the folders they stand in.
inline void write_folder(const std::string &dir, const Folder &f) {
    std::filesystem::create_directories(dir);
    for (const auto &[name, bytes] : f) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
        kalmic::testing::write_file(dir + "/" + name, bytes);
    }
}

// Every regular file under a folder with its bytes, by its name below the
// folder after rel.
inline void files_under(const std::string &dir, const std::string &rel, Folder *out) {
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = dir + "/" + n;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            files_under(full, rel + n + "/", out);
        else
            (*out)[rel + n] = kalmic::testing::read_file(full);
    }
    closedir(d);
}

// Sets or clears the immutable flag: nothing changes the file or folder
// then, not even root.
inline bool set_immutable(const std::string &path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// A file or folder that this process may not write while the object
// lives: its write bits are taken away and, for root, it is made
// immutable.  ok() is false when that cannot be done here.
class ReadOnly {
public:
    explicit ReadOnly(std::string path) : path_(std::move(path)) {
        struct stat st;
        if (stat(path_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        chmod(path_.c_str(), mode_ & ~0222);
        immutable_ = geteuid() == 0 && set_immutable(path_, true);
        ok_ = geteuid() != 0 || immutable_;
    }
    ~ReadOnly() {
        if (immutable_) set_immutable(path_, false);
        chmod(path_.c_str(), mode_);
    }
    bool ok() const { return ok_; }

private:
    std::string path_;
    mode_t mode_ = 0644;
    bool immutable_ = false;
    bool ok_ = false;
};

}  // namespace my_test
