// The layers of the library and the core's class table.
//
// Every layer has a row here: its name, its init function (which adds the
// layer's bodies to the operations that list its classes; null when the
// layer has none to add) and its class table.  The root's start-up
// (_N_JUX) runs the init functions in this order and then checks that
// every listed class has its body.  A layer's row names its init function
// and class table directly, so linking the library links every layer: an
// init function is never left to static initialisation, which the linker
// drops when nothing else pulls its file in.
#include "jux_internal.h"

namespace jux {

std::span<const ClassInfo> core_classes() {
    static constexpr ClassInfo kClasses[] = {
        class_info<Jux_Root>,         class_info<Jux_Null>,          class_info<Jux_Class>,
        class_info<Jux_Lst>,          class_info<Jux_Container>,     class_info<Jux_Owner>,
        class_info<Jux_Id>,           class_info<Jux_Color>,         class_info<Jux_Text>,
        class_info<Jux_Symbol>,       class_info<Jux_Longs>,         class_info<Jux_Pipe>,
        class_info<Jux_Mem>,          class_info<Jux_Memory>,        class_info<Jux_Stack>,
        class_info<Jux_Str>,          class_info<FixedStr<32>>,      class_info<FixedStr<64>>,
        class_info<FixedStr<100>>,    class_info<FixedStr<128>>,     class_info<FixedStr<200>>,
        class_info<FixedStr<256>>,    class_info<FixedStr<460>>,     class_info<FixedStr<980>>,
        class_info<Jux_Operation>,    class_info<Jux_Trash>,         class_info<StdTrashRec>,
        class_info<FastTrashRec>,     class_info<Jux_Globals>,       class_info<Jux_FastGlobals>,
        class_info<Jux_CloneAttrObj>, class_info<Jux_CloneAttrList>,
    };
    return kClasses;
}

// The upper layers' init functions and class tables (each in its layer).
void draw_init();
std::span<const ClassInfo> draw_classes();
void event_init();
std::span<const ClassInfo> event_classes();
std::span<const ClassInfo> props_classes();
void controls_init();
std::span<const ClassInfo> controls_classes();

std::span<const Layer> library_layers() {
    static constexpr Layer kLayers[] = {
        // The core's bodies stand in its operations' definitions.
        {"core", nullptr, core_classes},
        {"draw", draw_init, draw_classes},
        {"event", event_init, event_classes},
        {"props", nullptr, props_classes},
        {"controls", controls_init, controls_classes},
    };
    return kLayers;
}

}  // namespace jux
