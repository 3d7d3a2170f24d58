// What the core uses of the object runtime: class registration and object
// construction, the class selection of generic operations, parent parts,
// free and clone, object lists.  Internal to the library.
#pragma once

#include "jux.h"

#include "obj.h"

typedef int16_t Obj_typeval;  // typevals in class and parent lists, -1 == 0xFFFF
