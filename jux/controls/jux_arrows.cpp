// The spin buttons' arrow bitmaps.  They are drawn as text in res/ (a file
// per resource id) and compiled into the table jux_arrow_bitmaps; at
// start-up each is registered for the program's instance unless the
// program brings a bitmap of that id itself.
#include "jux_controls_internal.h"

#include "win/host.h"
#include "win/windows.h"

#include <cstddef>
#include <vector>

extern const win::host::ResourceDef jux_arrow_bitmaps[];
extern const size_t jux_arrow_bitmaps_count;

namespace jux {

int16_t add_arrow_bitmaps(uint16_t instance) {
    std::vector<win::host::ResourceDef> missing;
    for (size_t i = 0; i < jux_arrow_bitmaps_count; ++i) {
        const win::host::ResourceDef &d = jux_arrow_bitmaps[i];
        if (!win::FindResource(instance, d.name, d.type)) missing.push_back(d);
    }
    if (missing.empty()) return 1;
    if (!win::host::add_resources(instance, missing.data(), missing.size())) {
        DBG_SETERR("jux_init_system_", "the arrow bitmaps could not be registered");
        return 0;
    }
    return 1;
}

}  // namespace jux
