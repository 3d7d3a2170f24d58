
/*
	Kalm 2.7.1 
	Declarations of Module 2
*/




/* File mod2_g2.m	*/

OBJ_DECLCLONE(_C_Base)
OBJ_DECLFREE(_F_Base)
OBJ_DECLNEW(_N_Base, (Obj obj, int id ))
OBJ_DECLCLONE(_C_Kid)
OBJ_DECLFREE(_F_Kid)
OBJ_DECLNEW(_N_Kid, (Obj obj, int id, int age ))
OBJ_DECLMETH(_O_Size,(Obj obj, int *out))
/* supported: Base */



/* File main_g2.m	*/

