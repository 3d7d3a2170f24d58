// WIN.INI access.  The profile file is the runtime's: its functions read
// and write it, and this layer only adapts the Windows calls to them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "internal.h"

extern "C" {
int16_t bas__get_profile_string(const char *section, const char *key, const char *def, char *buf, int16_t size);
int16_t bas__write_profile_string(const char *section, const char *key, const char *value);
}

namespace win {

int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int16_t size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    if (!section || !key) return 0;  // key lists are not needed by the programs
    int16_t n = bas__get_profile_string(section, key, def ? def : "", buf, size);
    buf[size - 1] = 0;
    return n > 0 ? int16_t(strlen(buf)) : int16_t(strlen(buf));
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section) return FALSE;
    return bas__write_profile_string(section, key, value) ? TRUE : FALSE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t def) {
    char buf[32];
    GetProfileString(section, key, "", buf, sizeof buf);
    if (!buf[0]) return UINT(def);
    char *end = nullptr;
    long v = strtol(buf, &end, 10);
    if (end == buf) return 0;  // as the original: a value without digits is 0
    return UINT(v & 0xFFFF);
}

}  // namespace win
