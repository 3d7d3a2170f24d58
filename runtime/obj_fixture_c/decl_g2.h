/* Declares the clone, free and constructor functions of Base, Kid, Tri and Quad, together with the
   methods _O_Size and _O_m3Size. */
OBJ_DECLCLONE(_C_Base)
OBJ_DECLFREE(_F_Base)
OBJ_DECLNEW(_N_Base, (Obj obj, int id ))
OBJ_DECLCLONE(_C_Kid)
OBJ_DECLFREE(_F_Kid)
OBJ_DECLNEW(_N_Kid, (Obj obj, int id, int age ))
OBJ_DECLMETH(_O_Size,(Obj obj, int *out))
/* supported: Base */

OBJ_DECLCLONE(_C_Tri)
OBJ_DECLFREE(_F_Tri)
OBJ_DECLNEW(_N_Tri, (Obj obj)
)
OBJ_DECLCLONE(_C_Quad)
OBJ_DECLFREE(_F_Quad)
OBJ_DECLNEW(_N_Quad, (Obj obj, int side ))
OBJ_DECLMETH(_O_m3Size,(Obj obj, int *out))
/* supported: Tri, Quad */

