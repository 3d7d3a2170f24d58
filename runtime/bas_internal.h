// Internal helpers of kalmbase shared between bas and dbg (C++ only).
#pragma once

#include <string>

// The Linux name of a DOS-style name (see bas__native_name); false only
// for a null name.
bool bas_native(const char *name, bool for_create, std::string *out);

// $HOME, or the user's home folder from the password file.
std::string bas_home_folder();
