// DOS paths of the drives: C: and every drive X that has $KALMIC_DRIVE_X.
// A path is kept as its drive and its elements, "." and ".." already
// applied; ".." above a drive's root is refused, so a path never leaves its
// drive's folder.  Elements keep the spelling they have on disk once
// resolved.
#pragma once

#include <string>
#include <vector>

namespace win::detail {

struct DosPath {
    char drive = 'C';                // upper case
    std::vector<std::string> elems;  // folders (and a file) below the root
    bool operator==(const DosPath &o) const { return drive == o.drive && elems == o.elems; }
};

// The drives that exist: C and the letters with a non-empty $KALMIC_DRIVE_X.
std::vector<char> dos_drives();
// The folder of a drive, without a trailing '/' (except "/" itself).
std::string drive_folder_of(char drive);

// Parses text (a full path "X:\a\b", a drive-relative "\a", a name
// relative to base "a\..\b", "X:" alone) onto base.  '/' counts as '\'.
// False with a reason when ".." climbs above the root, the drive does not
// exist or an element holds a character DOS names cannot hold.
bool dos_parse(const std::string &text, const DosPath &base, DosPath *out, std::string *why);
// "C:\WORK\A.M"; the root is "C:\".
std::string dos_text(const DosPath &p);
// The Linux path; every existing element is found case-blind.
std::string dos_native(const DosPath &p);
// Gives every element the spelling it has on disk, as far as they exist.
void dos_resolve(DosPath *p);
// The DOS path of a Linux folder or file inside one of the drives (the
// innermost drive that holds it); false when no drive holds it.
bool dos_from_native(const std::string &native, DosPath *out);
// The current folder as a DOS path, or the root of C: when no drive holds it.
DosPath dos_cwd();
// True when text contains '*' or '?'.
bool has_wildcard(const std::string &text);
// DOS pattern matching, case-blind: '*' any run, '?' one character; "*.*"
// and "*" match every name; a pattern "*." matches names without a dot.
bool dos_match(const std::string &pattern, const std::string &name);
// Makes a folder and the folders above it (mode 0755); false with errno set.
bool make_folders(const std::string &folder);

}  // namespace win::detail
