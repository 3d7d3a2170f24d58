// The control layer's classes and the bodies it adds to the operations of
// the other layers.
#include "jux_textfield_internal.h"

namespace jux {

// Gathers the start-up of the control classes in one call and their class records in one table.
// The first function runs the init function of every control family declared here, one after
// another; the second hands out a view of a constant table built from each class's record. The two
// share no state, so neither fills in or checks the other.
void shapes_init();
void scrollbar_init();
void menu_init();
void buttons_init();
void notebook_init();
void notebook_painters_init();
void textfield_init();
void listbox_init();
void popup_init();

void lboxinput_init();

// The init functions return nothing, so there is no result to test and no early way out: they run
// in the written order.
void controls_init() {
    lboxinput_init();
    shapes_init();
    scrollbar_init();
    menu_init();
    notebook_init();
    notebook_painters_init();
    textfield_init();
    buttons_init();
    listbox_init();
    popup_init();
}

// The array is static because the span only points at it; a local array would be gone when the
// caller reads it. The span's length comes from the initialiser, so no count is kept by hand.
std::span<const ClassInfo> controls_classes() {
    static constexpr ClassInfo kClasses[] = {
        class_info<Jux_Font>,   class_info<Jux_ToolBarLst>, class_info<Jux_Rect>,       class_info<Jux_CRect>,
        class_info<Jux_Line>,   class_info<Jux_CLine>,      class_info<Jux_HLine>,      class_info<Jux_VLine>,
        class_info<Jux_CPoint>, class_info<Jux_ScrollBar>,  class_info<Jux_HScrollBar>, class_info<Jux_VScrollBar>,
        class_info<Jux_MenuBar>, class_info<Jux_Menu>, class_info<Jux_MenuItem>, class_info<Jux_ToolBar>,
        class_info<Jux_InfoPanel>, class_info<Jux_NoteBook>, class_info<Jux_BookPage>, class_info<Jux_Picture>, class_info<Jux_ProgressBar>,
        class_info<Jux_TextField>, class_info<Jux_TextFieldExt>, class_info<Jux_SmartEdit>,
        class_info<Jux_EditField>, class_info<Jux_Bounds>,
        class_info<Jux_Button>, class_info<Jux_PictureButton>, class_info<Jux_UserCtrl>,
        class_info<Jux_CheckBox>, class_info<Jux_RadioButton>, class_info<Jux_SpinButton>,
        class_info<Jux_CheckBox>, class_info<Jux_RadioButton>,
        class_info<Jux_ListBox>, class_info<Jux_LBoxCol>, class_info<Jux_LBoxObj>, class_info<Jux_LBoxTitle>,
        class_info<Jux_PopLBox>, class_info<Jux_PopUpBox>, class_info<Jux_PullDownBox>,
    };
    return kClasses;
}

}  // namespace jux
