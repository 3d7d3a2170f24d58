// The Application and its System part as the library reaches them.
#include "jux_records.h"

Jux_appref jux_application = {0, nullptr};
Jux_sysref jux_system = {0, nullptr};
