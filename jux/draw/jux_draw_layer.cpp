// The drawing layer's classes and the bodies it adds to the core's size
// operations.
#include "jux_upper.h"

#include "jux_operations.h"

#include "win/windows.h"

using namespace jux;

static int16_t size_pixmap(Jux_PixMap *p, int32_t *width, int32_t *height) {
    *width = p->pixmap.width;
    *height = p->pixmap.height;
    return 1;
}

// The screen: its width and height in pixels from the screen's DC.
static int16_t eff_screen(Jux_Screen *, Jux_bounds *out) {
    uint16_t dc = win::GetDC(0);
    *out = {0, win::GetDeviceCaps(dc, win::HORZRES), 0, win::GetDeviceCaps(dc, win::VERTRES)};
    win::ReleaseDC(0, dc);
    return 1;
}

namespace jux {

void lbox_painter_init();

void draw_init() {
    lbox_painter_init();
    op::JuxGetSizeXY.add<size_pixmap>();
    op::JuxGetSizeEff.add<eff_screen>();
}

std::span<const ClassInfo> draw_classes() {
    static constexpr ClassInfo kClasses[] = {class_info<Jux_PixMap>, class_info<Jux_Screen>};
    return kClasses;
}

}  // namespace jux
