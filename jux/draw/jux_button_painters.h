// The painters of the button classes, added to JuxDraw by the control
// layer that builds those classes.  Internal.
#pragma once

namespace jux {
void button_painters_init();
}  // namespace jux
