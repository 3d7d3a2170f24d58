// Stand-ins used while the translator is built without pass 2 (no
// pass2*.cpp in this folder): the precompile driver links, runs passes 0
// and 1, and refuses pass 2 with a call-trace line.
#include "dbg.h"
#include "pre.h"

int16_t obj_sess_pass2_(uint32_t, Def_session *, int16_t, Obj_text *, Obj_text *, Obj_text *,
                        int16_t *)
{
    DBG_SETERR("obj_sess_pass2_", "pass 2 is not part of this build!");
    return 0;
}

int16_t optn_make_ident(char *, int16_t)
{
    return 0;
}
