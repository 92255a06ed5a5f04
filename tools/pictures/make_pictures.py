#!/usr/bin/env python3
"""Draws the menus' two built-in pictures as 128x128 RGB PNG files, with
0xFF00FF (magenta) for the transparent pixels:

  icons.png          the GUI's small pictures; the inline icons lie at fixed
                     places: 0 the check mark (0,72) 8x8, 1 the arrow (0,88)
                     7x14, 2 the disc (0,117) 11x11; the drop-down mark of
                     the list buttons at (16,72) 9x5
  backdrop_logo.png  the logo three times in white on black, tiled by the
                     backdrop behind the menus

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

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB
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


def icons():
    rows = canvas(KEY)
    plot(rows, 0, 72, CHECK, WHITE)
    plot(rows, 0, 88, ARROW, WHITE)
    disc(rows, 0, 117, 11)
    plot(rows, 16, 72, DROP, WHITE)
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "screens", "pictures")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "icons.png"), icons())
    write_png(os.path.join(out, "backdrop_logo.png"), logo())


if __name__ == "__main__":
    main()
