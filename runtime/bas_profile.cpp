// bas: the profile file (WIN.INI).  The file is the one named by
// $KALMIC_WININI, by default $HOME/.kalmic/win.ini.  Sections and keys are
// found case-blind; blanks around keys and values do not count, and one
// pair of quotes around a value is dropped.  A missing file gives the
// defaults; writing creates it (and its folder) and keeps every other
// line as it was.
#include "bas.h"
#include "str.h"
#include "bas_internal.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string profile_file() {
    const char *env = std::getenv("KALMIC_WININI");
    if (env != nullptr && *env != '\0') return env;
    return bas_home_folder() + "/.kalmic/win.ini";
}

// The file as lines without their line ends (a CR before the LF is kept
// with the line and ignored when parsing).
bool read_lines(const std::string &file, std::vector<std::string> *lines) {
    FILE *f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    size_t start = 0;
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos) nl = all.size();
        lines->push_back(all.substr(start, nl - start));
        start = nl + 1;
    }
    return true;
}

std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) e--;
    return s.substr(b, e - b);
}

// What one line of the file is.
struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string name;   // section or key name
    std::string value;  // value of a key
};

Line parse_line(const std::string &raw) {
    Line l;
    std::string t = trim(raw);
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string::npos) return l;
        l.kind = Line::kSection;
        l.name = trim(t.substr(1, close - 1));
        return l;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::kKey;
    l.name = trim(t.substr(0, eq));
    l.value = trim(t.substr(eq + 1));
    if (l.value.size() >= 2 && (l.value[0] == '"' || l.value[0] == '\'') && l.value.back() == l.value[0])
        l.value = l.value.substr(1, l.value.size() - 2);
    return l;
}

// Index of the first section header after line h (or the line count).
size_t next_header_after(const std::vector<std::string> &lines, size_t h) {
    for (size_t i = h + 1; i < lines.size(); i++)
        if (parse_line(lines[i]).kind == Line::kSection) return i;
    return lines.size();
}

bool same_name(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Copies a list of names, each ended by a zero byte, with one more zero
// byte at the end; a list that does not fit is cut and ends with two zero
// bytes.  Returns the count without the final zero byte.
int16_t copy_list(const std::vector<std::string> &names, char *buf, int16_t size) {
    if (size < 2) {
        if (size == 1) buf[0] = '\0';
        return 0;
    }
    size_t pos = 0, room = (size_t)size - 1;
    for (const std::string &n : names) {
        if (pos + n.size() + 1 > room) {
            size_t take = room > pos + 1 ? room - pos - 1 : 0;
            std::memcpy(buf + pos, n.data(), take);
            pos += take;
            buf[pos++] = '\0';
            buf[pos] = '\0';
            return (int16_t)(size - 2);
        }
        std::memcpy(buf + pos, n.c_str(), n.size() + 1);
        pos += n.size() + 1;
    }
    buf[pos] = '\0';
    return (int16_t)pos;
}

bool make_folder_of(const std::string &file) {
    size_t slash = file.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return true;
    std::string folder = file.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!make_folder_of(folder)) return false;
    return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Writes the lines to a fresh file beside the profile and puts it in the
// profile's place, so a failed write never leaves half a file.
bool write_lines(const std::string &file, const std::vector<std::string> &lines) {
    if (!make_folder_of(file)) return false;
    std::string tmp = file + ".tmp" + std::to_string((long)getpid());
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (const std::string &l : lines)
        ok = ok && std::fwrite(l.data(), 1, l.size(), f) == l.size() && std::fputc('\n', f) != EOF;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        // Follow a symbolic link so the link itself stays.
        char real[4096];
        std::string target = realpath(file.c_str(), real) ? std::string(real) : file;
        ok = std::rename(tmp.c_str(), target.c_str()) == 0;
    }
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

extern "C" {

int16_t bas__get_profile_string(const char *section, const char *key, const char *def, char *buf, int16_t size) {
    if (buf == nullptr || size <= 0) return 0;
    std::vector<std::string> lines;
    read_lines(profile_file(), &lines);

    std::vector<std::string> names;
    bool in_section = false;
    for (const std::string &raw : lines) {
        Line l = parse_line(raw);
        if (l.kind == Line::kSection) {
            in_section = section != nullptr && same_name(l.name, section);
            if (section == nullptr) names.push_back(l.name);
        } else if (l.kind == Line::kKey && in_section) {
            if (key == nullptr) {
                names.push_back(l.name);
            } else if (same_name(l.name, key)) {
                return (int16_t)std::strlen(str__ncpy(buf, l.value.c_str(), (int16_t)(size - 1)));
            }
        }
    }
    if (section == nullptr || key == nullptr) return copy_list(names, buf, size);
    return (int16_t)std::strlen(str__ncpy(buf, def ? def : "", (int16_t)(size - 1)));
}

int16_t bas__write_profile_string(const char *section, const char *key, const char *value) {
    if (section == nullptr) return 0;
    std::string file = profile_file();
    std::vector<std::string> lines;
    read_lines(file, &lines);

    const size_t none = std::string::npos;
    std::vector<bool> dropped(lines.size(), false);
    // A new key goes after the last key of the first section of that name.
    size_t first_header = none, first_end = none, insert_at = none, found = none;
    bool in_section = false, any_dropped = false;
    for (size_t i = 0; i < lines.size(); i++) {
        Line l = parse_line(lines[i]);
        if (l.kind == Line::kSection) {
            in_section = same_name(l.name, section);
            if (in_section && first_header == none) {
                first_header = i;
                insert_at = i + 1;
                first_end = next_header_after(lines, i);
            }
        } else if (in_section && l.kind == Line::kKey) {
            if (found == none && key != nullptr && same_name(l.name, key)) found = i;
            if (i < first_end) insert_at = i + 1;
        }
        if (in_section && key == nullptr) dropped[i] = any_dropped = true;
    }

    if (key == nullptr) {
        if (!any_dropped) return 1;  // no such section
    } else if (found != none) {
        if (value == nullptr) {
            dropped[found] = any_dropped = true;
        } else {
            lines[found] = lines[found].substr(0, lines[found].find('=') + 1) + value;
        }
    } else {
        if (value == nullptr) return 1;  // no such key
        std::string entry = std::string(key) + "=" + value;
        if (first_header == none) {
            if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
            lines.push_back(std::string("[") + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + (long)insert_at, entry);
        }
        dropped.resize(lines.size(), false);
    }
    if (any_dropped) {
        std::vector<std::string> kept;
        for (size_t i = 0; i < lines.size(); i++)
            if (!dropped[i]) kept.push_back(lines[i]);
        lines.swap(kept);
    }
    return write_lines(file, lines);
}

}  // extern "C"
