/*
	A Kalmic program in the shape that kalm generates for debugging: the
	classes of the runtime's shapes fixture (module 1), a symbol, and a
	break inside a $begfor walk over a list.  After the break it prints
	the text of "zebinit.tmp" and every other file of the debugger
	folder as hex bytes, and the answer the debugger interface got.
*/

#define OBJ_MODULENO	1
#define USE_ZEB

#define __KALM__

#include <stdio.h>
#include "shapes.h"
#include "m1decl.h"
#include "bas.h"
#include "zeb.h"

/* The break as kalm writes it for a ZEB marker in line 7 of the module;
 * the line directive stands for the generated file's own name. */
#line 20 "src\\walk.c"
static int16_t break_in_walk(Obj list)
{
	Obj o;
	int n = 0;
	OBJ_BEGFOR(list, o)
		if (++n == 2 && o) ZEB_BREAK(7);
	OBJ_ENDFOR(o);
	return 1;
}
#line 33 "main.c"

static void print_file(const char *folder, const char *name, int as_text)
{
	char path[1200];
	unsigned char buf[4096];
	size_t n, i;
	FILE *f;
	snprintf(path, sizeof path, "%s/%s", folder, name);
	f = fopen(path, "rb");
	if (!f) { printf("%s: missing\n", name); return; }
	n = fread(buf, 1, sizeof buf, f);
	fclose(f);
	printf("%s: %u bytes\n", name, (unsigned)n);
	if (as_text) {
		/* The zero byte is shown as \0: the comparison takes text only. */
		for (i = 0; i < n; i++)
			if (buf[i]) putchar(buf[i]); else printf("\\0");
		printf("\n");
		return;
	}
	for (i = 0; i < n; i++)
		printf("%02x%s", buf[i], (i % 16 == 15 || i + 1 == n) ? "\n" : " ");
}

int main(void)
{
	Obj c, r, list = 0;
	char folder[1024];

	if (!obj__config(1, 2) || !obj_initall_()) { printf("start-up failed\n"); return 1; }
	c = OBJ_NEW2(Circle, 2, 5);
	r = OBJ_NEW3(Ring, 3, 7, 4);
	if (!c || !r || !OBJ_NEWLIST(list) || !OBJ_APP(list, c) || !OBJ_APP(list, r)) {
		printf("construction failed\n");
		return 1;
	}
	zeb__sym("radius", 5);
	zeb__sym("the_longest_name_here", -1);
	if (!break_in_walk(list)) { printf("walk failed\n"); return 1; }
	if (!bas__zebdir_name(folder, sizeof folder)) { printf("no folder\n"); return 1; }
	print_file(folder, "zebinit.tmp", 1);
	print_file(folder, "zebinfo", 0);
	print_file(folder, "zeblists.tmp", 0);
	print_file(folder, "zebtyps.tmp", 0);
	print_file(folder, "zebldata.tmp", 0);
	print_file(folder, "zebstr.tmp", 0);
	print_file(folder, "zebobjs.tmp", 0);
	printf("active %d, log %s\n", (int)ZebActive, dbg__is_err() ? "written" : "empty");
	return 0;
}
