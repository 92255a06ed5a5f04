#!/usr/bin/env python3
"""Draws the menus' two built-in pictures as 128x128 RGB PNG files, with
0xFF00FF (magenta) for the transparent pixels, and the toolkit's cursor:

  icons.png          the GUI's small pictures; the inline icons lie at fixed
                     places: 0 the check mark (0,72) 8x8, 1 the arrow (0,88)
                     7x14, 2 the disc (0,117) 11x11; the drop-down mark of
                     the list buttons at (16,72) 9x5; the video page's row
                     icons, 18x18 each: contrast (3,3), gamma (35,3), filter
                     (99,3), brightness (67,27), zoom (99,27), colour (67,51),
                     scanlines (99,51), screen mode (99,75)
  backdrop_logo.png  the logo three times in white on black, tiled by the
                     backdrop behind the menus
  cursor.png         128x64, written to src/gui/pictures: the pointer arrow in
                     the top-left 32x32 of its left half, tip at (0,0), and in
                     the right half its opacity as grey (the toolkit loads it
                     with the alpha-from-the-right-half flag)

Run from anywhere: python3 tools/pictures/make_pictures.py [output folder]
(default: src/screens/pictures). Only the standard library is used."""
import os
import struct
import sys
import zlib

SIZE = 128
KEY = (0xFF, 0x00, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)


def canvas(fill):
    return [[fill for _ in range(SIZE)] for _ in range(SIZE)]


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    width, height = len(rows[0]), len(rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def plot(rows, x0, y0, pattern, colour):
    """pattern: strings, '#' sets a pixel."""
    for dy, line in enumerate(pattern):
        for dx, c in enumerate(line):
            if c == "#":
                rows[y0 + dy][x0 + dx] = colour


CHECK = [
    ".......#",
    "......##",
    "#....##.",
    "##..##..",
    ".####...",
    "..##....",
    "........",
    "........",
]

ARROW = [
    "#......",
    "##.....",
    "###....",
    "####...",
    "#####..",
    "######.",
    "#######",
    "#######",
    "######.",
    "#####..",
    "####...",
    "###....",
    "##.....",
    "#......",
]

DROP = [
    "#########",
    ".#######.",
    "..#####..",
    "...###...",
    "....#....",
]


def disc(rows, x0, y0, size):
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
            if d <= r and d >= 1.6:
                rows[y0 + y][x0 + x] = WHITE


# A blocky "FX" of 5x7 cells, each cell a square of the given scale.
LOGO = [
    "#####.#...#",
    "#.....#...#",
    "#......#.#.",
    "####....#..",
    "#......#.#.",
    "#.....#...#",
    "#.....#...#",
]


ICON = 18
GREY = (0x90, 0x90, 0x90)


def put(rows, x0, y0, x, y, colour):
    if 0 <= x < ICON and 0 <= y < ICON:
        rows[y0 + y][x0 + x] = colour


def ring(rows, x0, y0, cx, cy, r, colour, width=1.4):
    for y in range(ICON):
        for x in range(ICON):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if abs(d - r) <= width / 2:
                put(rows, x0, y0, x, y, colour)


def filled(rows, x0, y0, cx, cy, r, colour, keep=lambda x, y: True):
    for y in range(ICON):
        for x in range(ICON):
            if ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 <= r and keep(x, y):
                put(rows, x0, y0, x, y, colour)


def box(rows, x0, y0, left, top, right, bottom, colour):
    for x in range(left, right + 1):
        put(rows, x0, y0, x, top, colour)
        put(rows, x0, y0, x, bottom, colour)
    for y in range(top, bottom + 1):
        put(rows, x0, y0, left, y, colour)
        put(rows, x0, y0, right, y, colour)


def icon_contrast(rows, x0, y0):
    ring(rows, x0, y0, 9, 9, 7.5, WHITE)
    filled(rows, x0, y0, 9, 9, 6.5, WHITE, lambda x, y: x < 9)


def icon_gamma(rows, x0, y0):
    box(rows, x0, y0, 1, 1, 16, 16, GREY)
    for x in range(2, 16):
        y = 15 - round(13 * ((x - 2) / 13.0) ** 0.45)
        put(rows, x0, y0, x, y, WHITE)
        put(rows, x0, y0, x, y + 1, WHITE)


def icon_filter(rows, x0, y0):
    # hard steps on the left, a smooth ramp on the right
    for y in range(2, 16):
        for x in range(1, 17):
            if x < 8:
                v = 0x40 if (x // 3 + y // 3) % 2 else 0xFF
            else:
                v = 0x40 + (0xFF - 0x40) * (x - 8) // 8
            put(rows, x0, y0, x, y, (v, v, v))


def icon_brightness(rows, x0, y0):
    filled(rows, x0, y0, 9, 9, 4, WHITE)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
        for k in (6, 7) if dx and dy else (6, 7, 8):
            put(rows, x0, y0, 9 + dx * k - (dx < 0), 9 + dy * k - (dy < 0), WHITE)


def icon_zoom(rows, x0, y0):
    ring(rows, x0, y0, 7, 7, 5, WHITE, 1.6)
    for k in range(4):
        for w in range(2):
            put(rows, x0, y0, 11 + k + w, 12 + k, WHITE)
            put(rows, x0, y0, 12 + k + w, 12 + k, WHITE)


def icon_colour(rows, x0, y0):
    filled(rows, x0, y0, 9, 6.5, 4.5, (0xF0, 0x30, 0x30))
    filled(rows, x0, y0, 6, 11.5, 4.5, (0x30, 0xE0, 0x30))
    filled(rows, x0, y0, 12, 11.5, 4.5, (0x30, 0x60, 0xF0))


def icon_scanlines(rows, x0, y0):
    for y in range(2, 16, 3):
        for x in range(1, 17):
            put(rows, x0, y0, x, y, WHITE)
            put(rows, x0, y0, x, y + 1, GREY)


def icon_screen_mode(rows, x0, y0):
    box(rows, x0, y0, 1, 2, 16, 12, WHITE)
    box(rows, x0, y0, 2, 3, 15, 11, GREY)
    for x in range(7, 11):
        put(rows, x0, y0, x, 13, WHITE)
    for x in range(5, 13):
        put(rows, x0, y0, x, 14, WHITE)


VIDEO_ICONS = (
    (3, 3, icon_contrast),
    (35, 3, icon_gamma),
    (99, 3, icon_filter),
    (67, 27, icon_brightness),
    (99, 27, icon_zoom),
    (67, 51, icon_colour),
    (99, 51, icon_scanlines),
    (99, 75, icon_screen_mode),
)


def icons():
    rows = canvas(KEY)
    plot(rows, 0, 72, CHECK, WHITE)
    plot(rows, 0, 88, ARROW, WHITE)
    disc(rows, 0, 117, 11)
    plot(rows, 16, 72, DROP, WHITE)
    for x0, y0, draw in VIDEO_ICONS:
        draw(rows, x0, y0)
    return rows


def logo():
    rows = canvas(KEY)
    scale = 3
    w, h = len(LOGO[0]) * scale + 6, len(LOGO) * scale + 6
    for (bx, by) in ((4, 6), (46, 50), (88, 94)):
        for y in range(h):
            for x in range(w):
                rows[(by + y) % SIZE][(bx + x) % SIZE] = BLACK
        for cy, line in enumerate(LOGO):
            for cx, c in enumerate(line):
                if c != "#":
                    continue
                for y in range(scale):
                    for x in range(scale):
                        rows[(by + 3 + cy * scale + y) % SIZE][(bx + 3 + cx * scale + x) % SIZE] = WHITE
    return rows


# The pointer: 'X' outline, 'o' fill.
CURSOR = [
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooooooX.",
    "XooooooXXXXX",
    "XoooXooX....",
    "XooXXooX....",
    "XoX..XooX...",
    "XX...XooX...",
    "X.....XooX..",
    "......XooX..",
    ".......XX...",
]


def cursor():
    rows = [[KEY for _ in range(128)] for _ in range(64)]
    for y, line in enumerate(CURSOR):
        for x, c in enumerate(line):
            if c == ".":
                continue
            rows[y][x] = BLACK if c == "X" else WHITE
            rows[y][64 + x] = WHITE  # fully opaque
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "screens", "pictures")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "icons.png"), icons())
    write_png(os.path.join(out, "backdrop_logo.png"), logo())
    gui = os.path.join(here, "..", "..", "src", "gui", "pictures") if len(sys.argv) <= 1 else out
    os.makedirs(gui, exist_ok=True)
    write_png(os.path.join(gui, "cursor.png"), cursor())


if __name__ == "__main__":
    main()
