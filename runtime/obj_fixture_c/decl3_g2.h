
/*
	Kalm 2.7.1 
	Declarations of Module 3
*/




/* File mod3_g2.m	*/

OBJ_DECLCLONE(_C_Tri)
OBJ_DECLFREE(_F_Tri)
OBJ_DECLNEW(_N_Tri, (Obj obj)
)
OBJ_DECLCLONE(_C_Quad)
OBJ_DECLFREE(_F_Quad)
OBJ_DECLNEW(_N_Quad, (Obj obj, int side ))
OBJ_DECLMETH(_O_m3Size,(Obj obj, int *out))
/* supported: Tri, Quad */



