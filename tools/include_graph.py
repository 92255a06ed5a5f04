#!/usr/bin/env python3
"""The include graph of the folders of src/, and a check that it stacks.

The floors, lowest first; a folder may include its own floor and those below:
    core < config < render < gui < chips and machine < input < screens < app
The chips and the machine (video, king, sound, cdrom, machine) share a floor.

    tools/include_graph.py              every edge with its count of includes
    tools/include_graph.py --dot FILE   also writes the graph for Graphviz
    tools/include_graph.py --check      exit 1, listing each upward include
"""
import argparse
import collections
import pathlib
import re
import sys

FLOORS = [
    ["core"],
    ["config"],
    ["render"],
    ["gui"],
    ["video", "king", "sound", "cdrom", "machine"],
    ["input"],
    ["screens"],
    ["app"],
]
FLOOR = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')


def includes(src):
    """(from folder, to folder, file, line number, included path) for every
    include of another folder of src/."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or len(path.relative_to(src).parts) < 2:
            continue
        here = path.relative_to(src).parts[0]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) != here and (src / m.group(1)).is_dir():
                target = line.split('"')[1]
                yield here, m.group(1), path.relative_to(src), number, target


def upward(a, b):
    # A folder outside the floors is reported as such rather than ignored.
    return FLOOR.get(b, len(FLOORS)) > FLOOR.get(a, -1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--src", default=pathlib.Path(__file__).resolve().parent.parent / "src", type=pathlib.Path)
    parser.add_argument("--dot", type=pathlib.Path, help="write the graph in Graphviz form")
    parser.add_argument("--check", action="store_true", help="fail on an include that goes up a floor")
    args = parser.parse_args()

    found = list(includes(args.src))
    edges = collections.Counter((a, b) for a, b, *_ in found)
    unknown = sorted({f for a, b in edges for f in (a, b) if f not in FLOOR})
    if unknown:
        print("folders outside the floors: " + ", ".join(unknown))

    if args.check:
        bad = [i for i in found if upward(i[0], i[1])]
        for a, b, path, number, target in bad:
            print(f"src/{path}:{number}: {a} -> {b} ({target})")
        if bad or unknown:
            ups = sorted({(a, b) for a, b, *_ in bad})
            print(f"{len(bad)} upward includes over {len(ups)} edges: " + ", ".join(f"{a} -> {b}" for a, b in ups))
            return 1
        print(f"include floors: {sum(edges.values())} includes across folders, none upward")
        return 0

    for (a, b), count in sorted(edges.items(), key=lambda e: (FLOOR.get(e[0][0], 99), e[0])):
        print(f"{a:>8} -> {b:<8} {count:4}{'  UP' if upward(a, b) else ''}")
    if args.dot:
        with open(args.dot, "w") as out:
            out.write("digraph src {\n  rankdir=BT;\n")
            for folders in FLOORS:
                out.write("  { rank=same; " + " ".join(f'"{f}";' for f in folders) + " }\n")
            for (a, b), count in sorted(edges.items()):
                colour = ' color="red"' if upward(a, b) else ""
                out.write(f'  "{a}" -> "{b}" [label="{count}"{colour}];\n')
            out.write("}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
