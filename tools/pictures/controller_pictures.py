#!/usr/bin/env python3
"""Draws the host's two game-controller pictures and writes their label
regions as a C++ table, so that the picture and the regions always agree.

  host/input/controller_pictures/controller.png       the standard layout:
      sticks, triggers, shoulders, d-pad, four face buttons, back, start
      and guide
  host/input/controller_pictures/controller_flat.png  the same pad without
      sticks and triggers
  host/input/controller_layout.h                      the regions of both

Both pictures are 400x240 RGBA, transparent around the pad. A region names
its input by the name the host gives it, has a label area beside the pad
(the left column's labels end at its right edge, the right column's begin
at its left edge) and a leader line from that edge to the control.

    python3 tools/pictures/controller_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screens_pictures import Canvas  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "host", "input", "controller_pictures")
LAYOUT = os.path.join(ROOT, "host", "input", "controller_layout.h")

WIDTH, HEIGHT = 400, 240
LEFT_EDGE, RIGHT_EDGE = 104, 296  # where the label columns meet the pad
LABEL_HEIGHT = 16

BODY = (58, 60, 70)
RIM = (150, 154, 168)
DARK = (28, 29, 34)
PART = (96, 99, 112)
LIGHT = (200, 204, 214)
FACE = {"A": (70, 190, 90), "B": (210, 70, 70), "X": (70, 120, 220), "Y": (220, 190, 60)}

LETTERS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
}

# Controls: centre points the leader lines end at.
DPAD = (146, 104)
FACE_AT = {"Y": (254, 84), "X": (234, 104), "B": (274, 104), "A": (254, 124)}
LEFT_STICK, RIGHT_STICK = (176, 150), (224, 150)
BACK, START, GUIDE = (184, 92), (216, 92), (200, 72)


def body(c, sticks):
    for cx, cy, r in ((146, 110, 56), (254, 110, 56), (136, 150, 42), (264, 150, 42)):
        c.disc(cx, cy, r + 3, RIM)
    c.rect(146, 51, 108, 118, RIM)
    for cx, cy, r in ((146, 110, 56), (254, 110, 56), (136, 150, 42), (264, 150, 42)):
        c.disc(cx, cy, r, BODY)
    c.rect(146, 54, 108, 112, BODY)
    if sticks:
        for x, y in (LEFT_STICK, RIGHT_STICK):
            c.disc(x, y, 16, DARK)
            c.disc(x, y, 12, PART)
            c.disc(x, y, 7, RIM)


def shoulders(c, triggers):
    if triggers:
        c.capsule(118, 24, 44, 14, PART)
        c.capsule(238, 24, 44, 14, PART)
    c.capsule(108, 40, 62, 12, RIM)
    c.capsule(230, 40, 62, 12, RIM)


def controls(c):
    x, y = DPAD
    c.rect(x - 18, y - 6, 36, 12, DARK)
    c.rect(x - 6, y - 18, 12, 36, DARK)
    for name, (fx, fy) in FACE_AT.items():
        c.disc(fx, fy, 9, FACE[name])
        for ry, row in enumerate(LETTERS[name]):
            for rx, bit in enumerate(row):
                if bit == "#":
                    c.rect(fx - 1 + rx - 1, fy - 2 + ry, 1, 1, DARK)
    for bx, by in (BACK, START):
        c.capsule(bx - 7, by - 3, 14, 6, LIGHT)
    c.disc(GUIDE[0], GUIDE[1], 8, LIGHT)
    c.disc(GUIDE[0], GUIDE[1], 5, PART)


# (input name, column, label centre y, control point). Column "L" labels end
# at LEFT_EDGE, "R" labels start at RIGHT_EDGE, "T" is centred above the pad.
FULL = [
    ("LEFT TRIGGER", "L", 14, (140, 31)),
    ("LEFT SHOULDER", "L", 36, (116, 46)),
    ("BACK", "L", 62, BACK),
    ("D-PAD", "L", 104, (DPAD[0] - 18, DPAD[1])),
    ("LEFT STICK", "L", 170, (LEFT_STICK[0] - 12, LEFT_STICK[1] + 4)),
    ("LEFT X", "L", 192, (LEFT_STICK[0] - 8, LEFT_STICK[1] + 12)),
    ("LEFT Y", "L", 214, (LEFT_STICK[0], LEFT_STICK[1] + 16)),
    ("GUIDE", "T", 8, (GUIDE[0], GUIDE[1] - 8)),
    ("RIGHT TRIGGER", "R", 14, (260, 31)),
    ("RIGHT SHOULDER", "R", 36, (284, 46)),
    ("START", "R", 58, START),
    ("Y", "R", 80, (FACE_AT["Y"][0] + 9, FACE_AT["Y"][1])),
    ("X", "R", 102, (FACE_AT["X"][0], FACE_AT["X"][1] - 9)),
    ("B", "R", 124, (FACE_AT["B"][0] + 9, FACE_AT["B"][1])),
    ("A", "R", 146, (FACE_AT["A"][0] + 9, FACE_AT["A"][1])),
    ("RIGHT STICK", "R", 170, (RIGHT_STICK[0] + 12, RIGHT_STICK[1] + 4)),
    ("RIGHT X", "R", 192, (RIGHT_STICK[0] + 8, RIGHT_STICK[1] + 12)),
    ("RIGHT Y", "R", 214, (RIGHT_STICK[0], RIGHT_STICK[1] + 16)),
]
STICKS_AND_TRIGGERS = {"LEFT TRIGGER", "RIGHT TRIGGER", "LEFT STICK", "LEFT X", "LEFT Y", "RIGHT STICK",
                       "RIGHT X", "RIGHT Y"}
FLAT = [r for r in FULL if r[0] not in STICKS_AND_TRIGGERS]


def region(name, column, y, point):
    """(name, left, top, right, bottom, alignment, points)"""
    top, bottom = y - LABEL_HEIGHT // 2, y + LABEL_HEIGHT // 2
    if column == "L":
        return name, 0, top, LEFT_EDGE, bottom, 2, [(LEFT_EDGE, y), point]
    if column == "R":
        return name, RIGHT_EDGE, top, WIDTH, bottom, 1, [(RIGHT_EDGE, y), point]
    return name, 150, top, 250, bottom, 0, [(200, bottom), point]


def picture(sticks):
    c = Canvas(WIDTH, HEIGHT)
    shoulders(c, sticks)
    body(c, sticks)
    controls(c)
    return c


def table(name, rows):
    lines = ["const ControllerRegion %s[] = {" % name]
    for n, l, t, r, b, align, points in (region(*row) for row in rows):
        pts = ", ".join("{%d, %d}" % p for p in points)
        lines.append('    {"%s", %d, %d, %d, %d, %d, {%s}, %d},' % (n, l, t, r, b, align, pts, len(points)))
    lines.append("};")
    return "\n".join(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, sticks in (("controller.png", True), ("controller_flat.png", False)):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(picture(sticks).png(True))
    header = "\n".join([
        "// Made by tools/pictures/controller_pictures.py with the pictures in controller_pictures/:",
        "// the label regions of the two controller pictures, in picture pixels.",
        "#pragma once",
        '#include "core/types.h"',
        "",
        "struct ControllerRegion {",
        "    const char *input;  // the input's name",
        "    i32 left, top, right, bottom;",
        "    u32 alignment;",
        "    i32 points[5][2];",
        "    u32 pointCount;",
        "};",
        "",
        "constexpr i32 kControllerPictureWidth = %d, kControllerPictureHeight = %d;" % (WIDTH, HEIGHT),
        "",
        table("kControllerRegionsFull", FULL),
        "",
        table("kControllerRegionsFlat", FLAT),
        "",
    ])
    with open(LAYOUT, "w") as f:
        f.write(header)


if __name__ == "__main__":
    main()
