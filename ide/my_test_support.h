// What the text layer's tests share: texts as strings, and files that may
// not be written (also for root, who writes any file whatever its bits).
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "my_text.h"

namespace my_test {

inline std::string str(const My_text &t) { return t.data ? std::string(t.data, t.len) : std::string(); }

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
