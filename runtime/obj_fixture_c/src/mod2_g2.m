$include "base_g2.h"
#include "decl2_g2.h"
#include "decl3_g2.h"

$new Base(int id)
	objp->id = id;
$clone
$free
$

$new Kid(int id, int age)
	@Base = $new(Base, id);
	objp->age = age;
$clone
$free
$

/* Size: Base's body here, Tri's and Quad's in module 3. */
$meth Size(Obj obj, int *out)
	*out = 0;
	$support(Base);
	$call(obj);
$class Base *out = 100 + objp->id;
$
