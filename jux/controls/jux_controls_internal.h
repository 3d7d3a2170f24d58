// What the control layer shares.  Internal.
#pragma once

#include "jux_controls.h"
#include "jux_event_internal.h"
