
/*
	Kalm 2.7.1 
	Declarations of Module 1
*/




/* File shapes.m	*/

OBJ_DECLCLONE(Shape)
OBJ_DECLFREE(Shape)
OBJ_DECLNEW(Shape, (Obj obj, int id, char *tag ))
OBJ_DECLCLONE(Circle)
OBJ_DECLFREE(Circle)
OBJ_DECLNEW(Circle, (Obj obj, int id, int r ))
OBJ_DECLCLONE(Ring)
OBJ_DECLFREE(Ring)
OBJ_DECLNEW(Ring, (Obj obj, int id, int r, int inner ))
OBJ_DECLMETH(Size,(Obj obj, int *out))
/* supported: Shape, Circle, Ring */

OBJ_DECLMETH(Ident,(Obj obj, int *out))
/* supported: Shape */

OBJ_DECLMETH(Area,(Obj obj, int *out))
/* supported: Circle, Ring */



/* File main.m	*/

