// A scroll bar's two steps (the page step first, the line step second)
// and its thumb size: stored without a redraw.
#include "jux_props_internal.h"

using namespace jux;

static int16_t set_step(Jux_ScrollBar *s, int32_t first, int32_t second) {
    s->page_step = lo16(first);
    s->line_step = lo16(second);
    return 1;
}

static int16_t get_step(Jux_ScrollBar *s, int32_t *first, int32_t *second) {
    *first = s->page_step;
    *second = s->line_step;
    return 1;
}

static int16_t set_thumb_size(Jux_ScrollBar *s, int16_t size) {
    s->thumb = size;
    return 1;
}

namespace jux::op {
OneClass<Jux_ScrollBar, int32_t, int32_t> JuxSetStep{"JuxSetStep", set_step};
OneClass<Jux_ScrollBar, int32_t *, int32_t *> JuxGetStep{"JuxGetStep", get_step};
OneClass<Jux_ScrollBar, int16_t> JuxSetThumbSize{"JuxSetThumbSize", set_thumb_size};
}  // namespace jux::op

extern "C" int16_t JuxSetStep(Dat_hdl bar, int32_t first, int32_t second) {
    return op::JuxSetStep(bar, first, second);
}
extern "C" int16_t JuxGetStep(Dat_hdl bar, int32_t *first, int32_t *second) {
    return op::JuxGetStep(bar, first, second);
}
extern "C" int16_t JuxSetThumbSize(Dat_hdl bar, int16_t size) { return op::JuxSetThumbSize(bar, size); }
