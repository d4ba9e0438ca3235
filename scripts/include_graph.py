#!/usr/bin/env python3
"""The include graph of src/ between folders: each folder's level (0 for a folder that includes no
other, else one more than the highest folder it includes), the includes that close a cycle (they run
upward: the folder included stands on the one including it), and the files that reach into the
main window's class from outside its folder.

Usage: scripts/include_graph.py [--check] [SRC]   (src/ by default)
With --check it fails (status 1) on any cycle, on a file outside src/ui and src/main.cpp that
includes ui/form1.h, and on src/cli including anything of src/ui.
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
# Folders that are layers of their own inside another folder.
NESTED = ("runtime/toolkit", "runtime/headless", "runtime/qt", "core/count", "core/search",
          "core/batch", "core/run", "core/quadratic", "core/primes")


def folder_of(path):
    """The folder a source path (relative to src/) belongs to: "main" for src/main.cpp."""
    for nested in NESTED:
        if path.startswith(nested + "/"):
            return nested
    head, _, rest = path.partition("/")
    return head if rest else "main"


def read_graph(src):
    files = {}
    for root, _, names in os.walk(src):
        for name in names:
            if name.endswith((".cpp", ".h")):
                full = os.path.join(root, name)
                rel = os.path.relpath(full, src)
                with open(full, encoding="utf-8") as f:
                    files[rel] = [i for i in INCLUDE.findall(f.read())
                                  if os.path.exists(os.path.join(src, i))]
    return files


def strongly_connected(nodes, edges):
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            out.append(part)

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    src = args[0] if args else "src"
    files = read_graph(src)
    edges, by_edge = defaultdict(set), defaultdict(list)
    nodes = {folder_of(p) for p in files}
    for path, includes in files.items():
        a = folder_of(path)
        for inc in includes:
            b = folder_of(inc)
            if a != b:
                edges[a].add(b)
                by_edge[(a, b)].append(f"{path} -> {inc}")
    parts = strongly_connected(nodes, edges)
    component = {v: i for i, part in enumerate(parts) for v in part}
    # Tarjan gives the components in reverse topological order: levels follow in one pass.
    level = {}
    for i, part in enumerate(parts):
        below = [level[component[w]] for v in part for w in edges[v] if component[w] != i]
        level[i] = 1 + max(below) if below else 0
    print(f"{len(nodes)} folders on {1 + max(level.values())} levels")
    for lv in range(max(level.values()), -1, -1):
        names = sorted(v for v in nodes if level[component[v]] == lv)
        print(f"  level {lv}: {' '.join(names)}")
    faults = []
    for part in parts:
        if len(part) > 1:
            faults.append("cycle between " + ", ".join(sorted(part)) + ":")
            for a in sorted(part):
                for b in sorted(edges[a]):
                    if b in part:
                        faults.extend("    " + e for e in by_edge[(a, b)])
    for path, includes in sorted(files.items()):
        if "ui/form1.h" in includes and folder_of(path) not in ("ui", "main"):
            faults.append(f"outside the window's folder: {path} -> ui/form1.h")
        if folder_of(path) == "cli":
            faults.extend(f"the command line reaches into the window: {path} -> {i}"
                          for i in includes if i.startswith("ui/"))
    for f in faults:
        print(f)
    if not faults:
        print("no cycle; ui/form1.h only in src/ui and src/main.cpp; src/cli includes nothing of src/ui")
    return 1 if check and faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
