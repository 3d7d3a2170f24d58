#!/usr/bin/env python3
"""Draws the IDE's bitmaps as the text pixel maps of ide/res/ (one file per
resource id, read by scripts/pixel_maps.cmake).

    python3 ide/res/draw_bitmaps.py ide/res

The pictures are made from a few shapes and a 5 x 7 letter font; each file
gets the palette of the colours it uses (at most 62 keys)."""
import os
import sys

KEYS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789."

# Colours of the system's look.
BLACK = 0x000000
WHITE = 0xFFFFFF
LIGHT = 0xC0C0C0
GRAY = 0x808080
DARK = 0x404040
NAVY = 0x000080
BLUE = 0x0000FF
TEAL = 0x008080
YELLOW = 0xFFFF00
OLIVE = 0x808000
RED = 0xFF0000
MAROON = 0x800000
GREEN = 0x00C000
PAPER = 0xFFFFF0


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def bevel(self, x0, y0, x1, y1, hi, lo):
        for x in range(x0, x1 + 1):
            self.set(x, y0, hi)
            self.set(x, y1, lo)
        for y in range(y0, y1 + 1):
            self.set(x0, y, hi)
            self.set(x1, y, lo)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch.upper(), FONT[" "])
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1, y + j * scale + scale - 1, c)
            x += 6 * scale

    def map(self, f):
        for y in range(self.h):
            for x in range(self.w):
                self.px[y][x] = f(x, y, self.px[y][x])

    def write(self, path, comment):
        colours = []
        for row in self.px:
            for c in row:
                if c not in colours:
                    colours.append(c)
        if len(colours) > len(KEYS):
            raise SystemExit(f"{path}: {len(colours)} colours, at most {len(KEYS)}")
        key = {c: KEYS[i] for i, c in enumerate(colours)}
        with open(path, "w") as f:
            f.write(f"# {comment}\n")
            for c in colours:
                f.write(f"colour {key[c]} {c:06X}\n")
            for row in self.px:
                f.write("".join(key[c] for c in row) + "\n")


FONT_ROWS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    " ": ["....."] * 7,
}
FONT = FONT_ROWS


def grey(c):
    """The dimmed look: every colour becomes a light or a middle gray."""
    r, g, b = (c >> 16) & 255, (c >> 8) & 255, c & 255
    lum = (r * 30 + g * 59 + b * 11) // 100
    return WHITE if lum > 200 else (LIGHT if lum > 150 else GRAY)


# ------------------------------------------------------------------ icons
# Each tool-bar symbol is drawn on a 15 x 14 field; the buttons put it in
# their face.

def sym_new(c, x, y):  # a sheet with a folded corner and a star
    c.rect(x + 2, y + 1, x + 10, y + 13, WHITE)
    c.frame(x + 2, y + 1, x + 10, y + 13, BLACK)
    c.line(x + 8, y + 1, x + 10, y + 3, BLACK)
    c.rect(x + 8, y + 2, x + 9, y + 3, LIGHT)
    for d in range(-2, 3):
        c.set(x + 12 + d, y + 3, YELLOW)
        c.set(x + 12, y + 3 + d, YELLOW)
    c.set(x + 11, y + 2, OLIVE)
    c.set(x + 13, y + 4, OLIVE)


def sym_open(c, x, y):  # an opened folder
    c.rect(x + 1, y + 4, x + 12, y + 12, OLIVE)
    c.rect(x + 1, y + 3, x + 5, y + 4, OLIVE)
    c.frame(x + 1, y + 3, x + 12, y + 12, BLACK)
    for k in range(7):
        c.line(x + 3 + k // 3, y + 7 + k // 2, x + 14 - k // 3, y + 7 + k // 2, YELLOW)
    c.line(x + 3, y + 7, x + 14, y + 7, BLACK)
    c.line(x + 14, y + 7, x + 12, y + 12, BLACK)
    c.line(x + 3, y + 7, x + 1, y + 12, BLACK)
    c.line(x + 9, y + 1, x + 12, y + 1, BLACK)
    c.line(x + 12, y + 1, x + 12, y + 3, BLACK)
    c.set(x + 13, y + 2, BLACK)
    c.set(x + 11, y + 2, BLACK)


def sym_settings(c, x, y):  # a list with check marks
    c.rect(x + 1, y + 1, x + 12, y + 13, WHITE)
    c.frame(x + 1, y + 1, x + 12, y + 13, BLACK)
    for row in range(3):
        yy = y + 3 + row * 3
        c.frame(x + 3, yy, x + 4, yy + 1, BLACK)
        c.line(x + 6, yy + 1, x + 10, yy + 1, NAVY)
    c.line(x + 3, y + 4, x + 4, y + 5, RED)
    c.line(x + 4, y + 5, x + 6, y + 2, RED)
    c.line(x + 3, y + 10, x + 4, y + 11, RED)
    c.line(x + 4, y + 11, x + 6, y + 8, RED)
    c.line(x + 11, y + 9, x + 14, y + 12, DARK)
    c.line(x + 10, y + 10, x + 13, y + 13, GRAY)


def sym_make(c, x, y):  # a hammer over a gear wheel
    c.disc(x + 5, y + 9, 4, GRAY)
    for dx, dy in ((0, -5), (0, 5), (-5, 0), (5, 0)):
        c.set(x + 5 + dx, y + 9 + dy, GRAY)
    c.disc(x + 5, y + 9, 1, LIGHT)
    c.line(x + 6, y + 6, x + 12, y + 0, MAROON)
    c.line(x + 7, y + 6, x + 13, y + 0, MAROON)
    c.rect(x + 10, y + 0, x + 14, y + 3, DARK)
    c.line(x + 10, y + 0, x + 14, y + 0, BLACK)
    c.set(x + 14, y + 4, DARK)


SYMBOLS = {"new": sym_new, "open": sym_open, "settings": sym_settings, "make": sym_make}


def button(kind, state, flat):
    """A 21 x 20 tool-bar picture: state normal, dimmed or pressed; flat for
    the compact layout (no raised face, a thin outline)."""
    c = Canvas(21, 20, LIGHT)
    dx = 1 if state == "pressed" else 0
    if flat:
        if state == "pressed":
            c.bevel(0, 0, 20, 19, GRAY, WHITE)
    else:
        c.frame(0, 0, 20, 19, BLACK)
        if state == "pressed":
            c.bevel(1, 1, 19, 18, GRAY, LIGHT)
        else:
            c.bevel(1, 1, 19, 18, WHITE, GRAY)
            c.line(2, 17, 18, 17, GRAY)
            c.line(18, 2, 18, 17, GRAY)
    SYMBOLS[kind](c, 3 + dx, 3 + dx)
    if state == "dimmed":
        c.map(lambda x, y, p: p if (x, y) in border(c) else grey(p))
    return c


def border(c):
    b = set()
    for x in range(c.w):
        b.add((x, 0))
        b.add((x, c.h - 1))
    for y in range(c.h):
        b.add((0, y))
        b.add((c.w - 1, y))
    return b


def switch(state, small):
    """The Show/Hide switch, 16 x 16: states 0 and 1 closed (a triangle to
    the right), 2 and 3 open (a triangle downwards); 1 and 3 pressed."""
    back = NAVY if small else LIGHT
    c = Canvas(16, 16, back)
    pressed = state in (1, 3)
    if pressed:
        c.bevel(0, 0, 15, 15, GRAY if not small else BLACK, WHITE)
    else:
        c.bevel(0, 0, 15, 15, WHITE, GRAY if not small else BLACK)
    face = YELLOW if small else BLACK
    o = 1 if pressed else 0
    if state < 2:
        for k in range(5):
            c.line(5 + k + o, 3 + k + o, 5 + k + o, 11 - k + o, face)
    else:
        for k in range(5):
            c.line(3 + k + o, 5 + k + o, 11 - k + o, 5 + k + o, face)
    return c


def marker():
    """The error marker in front of a message line: 15 x 13, a red disc with
    a white exclamation mark."""
    c = Canvas(15, 13, WHITE)
    c.disc(7, 6, 6, RED)
    c.rect(7, 2, 7, 7, WHITE)
    c.rect(6, 3, 8, 6, WHITE)
    c.rect(7, 9, 7, 10, WHITE)
    c.rect(6, 9, 8, 9, WHITE)
    return c


def entry_picture(master):
    """The pull-down's pictures, 15 x 12: the master entry a stack of
    sheets, a module one sheet."""
    c = Canvas(15, 12, WHITE)
    sheets = [(5, 0), (3, 2), (1, 4)] if master else [(3, 1)]
    for x, y in sheets:
        c.rect(x, y, x + 8, y + 7, PAPER)
        c.frame(x, y, x + 8, y + 7, BLUE if master else TEAL)
        c.line(x + 2, y + 3, x + 6, y + 3, GRAY)
        c.line(x + 2, y + 5, x + 6, y + 5, GRAY)
    return c


def gradient(w, h, top, bottom, steps):
    c = Canvas(w, h, top)

    def mix(a, b, t):
        return int(a + (b - a) * t)

    for y in range(h):
        t = round((y / max(h - 1, 1)) * (steps - 1)) / (steps - 1)
        col = (mix(top >> 16, bottom >> 16, t) << 16) | (mix((top >> 8) & 255, (bottom >> 8) & 255, t) << 8) | mix(
            top & 255, bottom & 255, t)
        for x in range(w):
            c.px[y][x] = col
    return c


def lower_background():
    """The picture at the left of the main window's lower strip, 340 x 90:
    a dark blue gradient (the status lines are white and green on it) with
    the product's name."""
    c = gradient(340, 90, 0x101850, 0x3050A0, 24)
    c.text(196, 6, "KALMIC", 0x6080C0, 2)
    c.text(197, 7, "KALMIC", 0xC0D0F0, 2)
    c.line(0, 0, 339, 0, 0x8090C0)
    return c


def about():
    """The About picture, 500 x 326."""
    c = gradient(500, 326, 0x102060, 0x70A0E0, 40)
    c.rect(20, 20, 479, 305, 0xF0F0F0)
    c.frame(20, 20, 479, 305, BLACK)
    c.bevel(21, 21, 478, 304, WHITE, GRAY)
    c.text(70, 60, "KALMIC", NAVY, 6)
    c.text(72, 62, "KALMIC", BLUE, 6)
    c.text(70, 140, "COMPILER 2.7.1", DARK, 3)
    c.text(70, 200, "OBJECT-ORIENTED C", TEAL, 2)
    c.text(70, 240, "CLICK TO CLOSE", GRAY, 2)
    for k in range(6):
        c.disc(420, 90, 30 - k * 5, [NAVY, BLUE, TEAL, GREEN, YELLOW, WHITE][k])
    return c


def dialog_background():
    """The construction and settings windows' background, 371 x 421: light
    gray with a faint raster and a band at the top."""
    c = Canvas(371, 421, LIGHT)
    for y in range(0, 421, 8):
        for x in range(0, 371, 8):
            c.set(x, y, 0xB8B8B8)
    c.rect(0, 0, 370, 3, 0x8090C0)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pics = {}
    pics[128] = (marker(), "the error marker of a message line")
    pics[130] = (entry_picture(True), "the pull-down's master entry")
    pics[131] = (entry_picture(False), "the pull-down's module entry")
    # Small (compact layout) and big tool-bar pictures: normal, dimmed, pressed.
    small = {"new": (138, 139, 140), "open": (132, 133, 134), "settings": (135, 136, 137), "make": (141, 142, 143)}
    big = {"new": 1027, "open": 1097, "settings": 1057, "make": 1091}
    for kind, ids in small.items():
        for state, rid in zip(("normal", "dimmed", "pressed"), ids):
            pics[rid] = (button(kind, state, True), f"tool bar, compact: {kind}, {state}")
    for kind, rid in big.items():
        for state, off in (("normal", 0), ("dimmed", 1), ("pressed", 2)):
            pics[rid + off] = (button(kind, state, False), f"tool bar: {kind}, {state}")
    for s in range(4):
        pics[530 + s] = (switch(s, False), f"Show/Hide switch, state {s}")
        pics[540 + s] = (switch(s, True), f"Show/Hide switch, compact, state {s}")
    pics[5002] = (about(), "the About window")
    pics[5003] = (lower_background(), "the main window's lower strip")
    pics[5004] = (dialog_background(), "the construction and settings windows")
    for rid, (canvas, comment) in sorted(pics.items()):
        canvas.write(os.path.join(out, f"{rid}.pix"), comment)


if __name__ == "__main__":
    main()
