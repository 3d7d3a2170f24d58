/* The call trace of generated operations: with both trace switches of
 * the class library off no trace call is made; with either switch on
 * every operation and class body calls jux_trace_, and a failing trace
 * fails the operation.  This program stands in for the class library:
 * it defines jux_trace_ and the switches itself. */

#include <stdio.h>
#include "shapes.h"
#include "m1decl.h"

int16_t jux_trace_on = 0;
int16_t jux_trace_hook_on = 0;

static int calls = 0;
static int16_t trace_result = 1;

int16_t jux_trace_(const char *text, Dat_hdl obj)
{
	calls++;
	printf("  trace [%s] %s\n", text, obj ? "obj" : "0");
	return trace_result;
}

static void check(const char *what, int ok)
{
	printf("%-40s %s calls %d\n", what, ok ? "ok  " : "FAIL", calls);
	calls = 0;
}

int main(void)
{
	Obj c;
	int v = 0;
	if (!obj__config(1, 2) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	c = OBJ_NEW2(Circle, 2, 5);
	check("switches off: no trace call", OBJ_METH(Size, (c, &v)) && v == 2);
	jux_trace_on = 1;
	check("trace on: operation and class body", OBJ_METH(Size, (c, &v)) && v == 2);
	check("trace on: null handle", OBJ_METH(Size, (0, &v)));
	jux_trace_on = 0;
	jux_trace_hook_on = 1;
	check("hook on: operation and class body", OBJ_METH(Size, (c, &v)) && v == 2);
	trace_result = 0;
	check("failing trace fails the operation", !OBJ_METH(Size, (c, &v)));
	jux_trace_hook_on = 0;
	check("switches off again: no trace call", OBJ_METH(Size, (c, &v)) && v == 2);
	OBJ_FREE(c);
	check("shut-down", obj_uninitall_());
	return 0;
}
