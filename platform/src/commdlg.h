// What the common dialogs share: the extended error of the last call.
#pragma once

#include "internal.h"

namespace win::detail {

void commdlg_set_error(DWORD code);

}  // namespace win::detail
