// The program icon of the layer's own programs (resource 1).
#pragma once

#include "win/host.h"

extern const win::host::PixelArt kAppIcon;
