#!/usr/bin/env python3
"""Draws the pictures of the boot-CD, about and pad configuration screens.

Writes src/screens/screens_pictures/*.png; the build embeds them.
The key rectangles and the pad button spots are read from the core's own
tables, so the pictures always match what the screens hit-test and mark.
Everything is drawn here from rectangles, discs and a 5x7 letter grid.

    python3 tools/pictures/screens_pictures.py
"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "src", "screens", "screens_pictures")
KEY = (255, 0, 255)  # the colour key: transparent once loaded


class Canvas:
    def __init__(self, width, height, fill=KEY):
        self.width, self.height = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def put(self, x, y, rgb, cover=1.0):
        if 0 <= x < self.width and 0 <= y < self.height and cover > 0:
            p = self.px[y * self.width + x]
            if cover >= 1.0 or tuple(p) == KEY:
                # Edges next to the key stay hard: blending into magenta
                # would leave a pink fringe once the key is cut out.
                if cover >= 0.5:
                    p[:] = rgb
            else:
                p[:] = [round(a + (b - a) * cover) for a, b in zip(p, rgb)]

    def rect(self, x, y, w, h, rgb):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, rgb)

    def frame(self, x, y, w, h, rgb):
        self.rect(x, y, w, 1, rgb)
        self.rect(x, y + h - 1, w, 1, rgb)
        self.rect(x, y, 1, h, rgb)
        self.rect(x + w - 1, y, 1, h, rgb)

    def disc(self, cx, cy, r, rgb):
        """A filled disc with 4x4 supersampled edges."""
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                n = 0
                for sy in range(4):
                    for sx in range(4):
                        dx = xx + (sx + 0.5) / 4 - cx
                        dy = yy + (sy + 0.5) / 4 - cy
                        n += dx * dx + dy * dy <= r * r
                self.put(xx, yy, rgb, n / 16)

    def capsule(self, x, y, w, h, rgb):
        r = h / 2
        self.rect(int(x + r), y, int(w - 2 * r), h, rgb)
        self.disc(x + r, y + r, r, rgb)
        self.disc(x + w - r, y + r, r, rgb)

    def text(self, x, y, s, scale, rgb):
        for ch in s:
            rows = GLYPHS.get(ch)
            if rows:
                for ry, row in enumerate(rows):
                    for rx, bit in enumerate(row):
                        if bit == "#":
                            self.rect(x + rx * scale, y + ry * scale, scale, scale, rgb)
            x += 6 * scale
        return x

    def png(self, alpha):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for p in self.px[y * self.width:(y + 1) * self.width]:
                raw += bytes(p)
                if alpha:
                    raw.append(0 if tuple(p) == KEY else 255)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6 if alpha else 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "-": [".....", ".....", ".....", "####.", ".....", ".....", "....."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    " ": [],
}


def read_table(path, pattern):
    with open(os.path.join(ROOT, path)) as f:
        return [tuple(int(v) for v in m) for m in re.findall(pattern, f.read())]


def key_rects():
    rows = read_table("src/screens/config/keyboard_keys.cpp",
                      r"\{(\d+), (\d+), (\d+), (\d+), (\d+)\},\s*//")
    if len(rows) != 97:
        sys.exit("keyboard_keys.cpp: expected 97 keys, found %d" % len(rows))
    return rows


def pad_spots():
    rows = read_table("src/screens/config/pad_layout.cpp", r"\{(\d+), (\d+)\},\s*// (?:[A-Z]+)")
    if len(rows) != 12:
        sys.exit("pad_layout.cpp: expected 12 button spots, found %d" % len(rows))
    return [None] + rows  # by ActionCode index 1 to 12


def keyboard_picture():
    c = Canvas(647, 236)
    c.rect(6, 8, 635, 220, (58, 60, 66))
    c.frame(6, 8, 635, 220, (30, 30, 34))
    c.rect(8, 10, 631, 2, (96, 98, 106))
    for x, y, w, h, _ in key_rects():
        c.rect(x - 1, y - 1, w + 2, h + 2, (24, 24, 28))
        c.rect(x, y, w, h, (200, 202, 208))
        c.rect(x, y, w, 1, (236, 238, 242))
        c.rect(x, y + h - 2, w, 2, (150, 152, 160))
    # Three status lamps above the keypad, as on most boards.
    for i in range(3):
        c.disc(548 + 26 * i, 32, 3, (90, 200, 110))
    return c


def pad_picture():
    c = Canvas(384, 182)
    body, edge, dark = (226, 226, 230), (140, 140, 150), (70, 72, 80)
    # Two grips joined by a bridge.
    c.disc(76, 96, 74, edge)
    c.disc(306, 88, 74, edge)
    c.rect(76, 40, 230, 110, edge)
    c.disc(76, 96, 71, body)
    c.disc(306, 88, 71, body)
    c.rect(76, 43, 230, 104, body)
    s = pad_spots()
    # The direction cross around UP, DOWN, LEFT and RIGHT.
    ux, uy = s[8]
    dx, dy = s[6]
    lx, ly = s[5]
    rx, ry = s[7]
    cx = (lx + rx) // 2
    c.rect(cx - 12, uy - 14, 24, dy - uy + 28, dark)
    c.rect(lx - 14, ly - 12, rx - lx + 28, 24, dark)
    for (x, y) in (s[5], s[6], s[7], s[8]):
        c.disc(x, y, 4, (110, 112, 122))
    # SELECT and RUN.
    for (x, y) in (s[2], s[1]):
        c.capsule(x - 12, y - 5, 24, 10, dark)
    # Buttons I to VI.
    for i in (3, 4, 9, 10, 11, 12):
        x, y = s[i]
        c.disc(x, y, 13, dark)
        c.disc(x, y, 10, (200, 60, 70) if i in (3, 4) else (60, 64, 74))
    c.text(150, 150, "PC-FX", 2, dark)
    return c


def about_logo():
    c = Canvas(443, 160)
    c.capsule(12, 20, 419, 120, (24, 34, 70))
    c.capsule(18, 26, 407, 108, (40, 60, 120))
    x = c.text(58, 46, "PC-FX", 10, (240, 240, 250))
    c.rect(58, 124, x - 58 - 10, 4, (220, 60, 70))
    return c


def icon_strip():
    """Icons n = 1..7 at texels (39, 18n - 15), 11 x 14 each."""
    c = Canvas(256, 256)
    for n in range(1, 8):
        x, y = 39, 18 * n - 15
        if n == 4:  # eject: a triangle over a bar
            for row in range(6):
                c.rect(x + 5 - row, y + 2 + row, 2 * row + 1, 1, (230, 230, 236))
            c.rect(x, y + 10, 11, 2, (230, 230, 236))
        else:  # a disc
            c.disc(x + 5.5, y + 7, 5, (200, 204, 214))
            c.disc(x + 5.5, y + 7, 1.5, KEY)
    return c



def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = [
        ("pad.png", pad_picture().png(alpha=True)),
        ("keyboard.png", keyboard_picture().png(alpha=True)),
        ("about_logo.png", about_logo().png(alpha=False)),
        ("boot_cd_icons.png", icon_strip().png(alpha=False)),
    ]
    for file, data in pictures:
        with open(os.path.join(OUT, file), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
